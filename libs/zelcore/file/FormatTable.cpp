// The file formats the file calls know. Each format has its own row (and its
// own include line); a format without a row answers 4013 to every operation
// (or goes to the system-image bridge where the file calls say so). Rows and
// include lines are kept apart by comment lines, so that each format's change
// stays a hunk of its own.

#include "libs/zelcore/file/Dispatch.h"
#include "libs/zelcore/preview/Preview.h"

// Bitmap files.
#include "libs/zelcore/QxBmp.h"
// GIF files.
#include "libs/zelcore/QxGif.h"
// JPEG files.
#include "libs/zelcore/QxJpeg.h"
// PNG files.
#include "libs/zelcore/QxPng.h"
// TIFF files.
#include "libs/zelcore/QxTiff.h"
// PCX and DCX files.
#include "libs/zelcore/QxPcx.h"
// PICT files.
#include "libs/zelcore/QxPict.h"
// The system-image bridge.
#include "libs/zelcore/QxImageKit.h"

#include <array>

namespace zel::file {

namespace {

constexpr OSType type(const char (&code)[5]) {
  return static_cast<OSType>(static_cast<uint8_t>(code[0])) << 24 | static_cast<OSType>(static_cast<uint8_t>(code[1])) << 16 |
         static_cast<OSType>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint8_t>(code[3]);
}

int16_t openGif(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC, int32_t, int32_t, char*) {
  return qxOpenGIFFile(spec, image);
}
int16_t openPict(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC, int32_t, int32_t, char*) {
  return qxOpenSimplePICTFile(spec, image);
}
int16_t savePict(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC, int32_t, int32_t,
                 char*) {
  return qxSavePICTFile(spec, image, options);
}
int16_t saveGif(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC, int32_t, int32_t,
                char*) {
  return qxSaveGIFFile(spec, image, options);
}
int16_t saveThroughBridge(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                          int32_t start, int32_t end, char* userData) {
  return qxImageKitSave(spec, image, QX_FILE_UNKNOWN, options, proc, start, end, userData);
}
int16_t savePng(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG*, QX_PROGRESS_PROC proc, int32_t start,
                int32_t end, char* userData) {
  return qxSavePNGFile(spec, image, proc, start, end, userData);
}

// TIFF files: the writers take no progress callback.
int16_t saveTiff(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC, int32_t, int32_t,
                 char*) {
  return qxSaveTiffFile(spec, image, options);
}
int16_t appendTiff(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC, int32_t, int32_t,
                   char*) {
  return qxAppendTiffFile(spec, image, options);
}

// code, file type, GIF switch, information, open, thumbnail, save, page count, page, page format, append
const std::array kRows{
    // Bitmap files.
    FormatRow{QX_FILE_BMP, type("BMP "), false, qxGetBmpInfo, qxOpenBMPFile, qxGetThumbnailFromBMPFile, qxSaveBMPFile,
              nullptr, nullptr, 0, nullptr},
    // GIF files, only while the GIF switch is on.
    FormatRow{QX_FILE_GIF, type("GIF "), true, qxGetGIFInfo, openGif, qxGetThumbnailFromGIFFile, saveGif, nullptr,
              nullptr, 0, nullptr},
    // JPEG files ('JPEG').
    FormatRow{QX_FILE_JPEG, type("JPEG"), false, qxGetJPGInfo, qxOpenJPGFile, qxGetThumbnailFromJpgFile,
              qxSaveJPGFile, nullptr, nullptr, 0, nullptr},
    // PNG files ('PNGf').
    FormatRow{QX_FILE_PNG, type("PNGf"), false, qxGetPNGInfo, qxOpenPNGFile, qxGetThumbnailFromPNGFile, savePng,
              nullptr, nullptr, 0, nullptr},
    // TIFF files ('TIFF'): also page count, page reading (pages stamped 5) and appending.
    FormatRow{QX_FILE_TIFF, type("TIFF"), false, qxGetTiffInfo, qxOpenTiffFile, qxGetThumbnailFromTIFFFile, saveTiff,
              qxTiffGetPageNumber, qxTiffGetIndexPage, QX_FILE_TIFF, appendTiff},
    // PCX files ('PCX ').
    FormatRow{QX_FILE_PCX, type("PCX "), false, qxGetPcxInfo, qxOpenPcxFile, qxGetThumbnailFromPcxFile,
              qxSavePcxFile, nullptr, nullptr, 0, nullptr},
    // DCX files: no information, open or thumbnail routine (qxOpenFile goes to the bridge, saving too);
    // page count, page reading (pages stamped 10) and appending.
    FormatRow{QX_FILE_DCX, type("DCX "), false, nullptr, nullptr, nullptr, nullptr, qxGetDCXPageNum,
              qxGetIndexDCXPage, QX_FILE_PCX, qxAppendPcxFile},
    // PICT files ('PICT'): the thumbnail routine is qxGetThumbnailFromPictFile.
    FormatRow{QX_FILE_PICT, type("PICT"), false, qxGetPICTInfo, openPict, qxGetThumbnailFromPictFile, savePict,
              nullptr, nullptr, 0, nullptr},
};

// The system-image bridge: the reader and writer of every format without its
// own (open, save).
const SystemBridge kBridge{qxImageKitOpen, saveThroughBridge};

// The preview resources a save adds to the file (while previews are on).
const PreviewAdder kPreview = zel::preview::addPreviewAfterSave;

}  // namespace

std::span<const FormatRow> formatRows() { return kRows; }
const SystemBridge& systemBridge() { return kBridge; }
PreviewAdder previewAdder() { return kPreview; }

}  // namespace zel::file
