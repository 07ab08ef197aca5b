// The file formats the file calls know. Each format fills its own row; a
// format that is not built yet has no row, and every operation on it answers
// 4013 (or goes to the system-image bridge where the file calls say so).

#include "libs/zelcore/QxBmp.h"
#include "libs/zelcore/QxGif.h"
#include "libs/zelcore/file/Dispatch.h"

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
int16_t saveGif(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC, int32_t, int32_t,
                char*) {
  return qxSaveGIFFile(spec, image, options);
}

// code, file type, GIF switch, information, open, thumbnail, save, page count, page, page format, append
const std::array kRows{
    FormatRow{QX_FILE_BMP, type("BMP "), false, qxGetBmpInfo, qxOpenBMPFile, qxGetThumbnailFromBMPFile, qxSaveBMPFile,
              nullptr, nullptr, 0, nullptr},
    FormatRow{QX_FILE_GIF, type("GIF "), true, qxGetGIFInfo, openGif, qxGetThumbnailFromGIFFile, saveGif, nullptr,
              nullptr, 0, nullptr},
};

// No bridge yet: formats without a reader of their own answer 4013.
const SystemBridge kBridge{nullptr, nullptr};

// The preview resources of saved files are not built yet.
const PreviewAdder kPreview = nullptr;

}  // namespace

std::span<const FormatRow> formatRows() { return kRows; }
const SystemBridge& systemBridge() { return kBridge; }
PreviewAdder previewAdder() { return kPreview; }

}  // namespace zel::file
