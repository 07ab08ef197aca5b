// The routing table of the file calls: one row per file format, naming the
// routines that read, inspect, thumbnail, write and page through that format.
// A format's own code is reached only through its row; a missing routine
// makes the operation answer 4013 (or go to the system-image bridge where the
// file calls say so).
//
// Every row's routines take the same arguments; a format whose routine takes
// fewer (the GIF reader takes no progress callback, some writers take no
// options) gets a small adapter in its row.
#pragma once

#include "libs/zelcore/QxFile.h"

#include <span>

namespace zel::file {

using InfoReader = int16_t (*)(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
using Reader = int16_t (*)(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                           char* userData);
using ThumbnailReader = int16_t (*)(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);
using Writer = int16_t (*)(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                           int32_t start, int32_t end, char* userData);
using PageCounter = int16_t (*)(FSSpec* spec, uint16_t* pageCount);
using PageReader = int16_t (*)(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                               char* userData, int16_t pageIndex);
// The preview step after a successful save: (file, image, file type, preview
// width, height). A file type of 0 (saves through the system-image bridge)
// means: keep the type the file has.
using PreviewAdder = void (*)(FSSpec* spec, QX_ZEL_TAG* image, OSType fileType, int32_t width, int32_t height);

struct FormatRow {
  int16_t code;
  OSType fileType;          // the type a saved file gets ('BMP ', 'GIF ', ...); 0: none of its own
  bool needsGifSwitch;      // handled only while qxEnableGIFSupport is on
  InfoReader info;
  Reader open;              // null: qxOpenFile goes to the system-image bridge
  ThumbnailReader thumbnail;
  Writer save;              // null: qxSaveFile goes to the system-image bridge
  PageCounter pageCount;
  PageReader openPage;
  int16_t pageFormat;       // the code stamped into a page read by openPage
  Writer append;
};

// The system-image bridge: the fallback reader and writer.
struct SystemBridge {
  Reader open;
  Writer save;
};

// The table (FormatTable.cpp).
std::span<const FormatRow> formatRows();
const SystemBridge& systemBridge();
PreviewAdder previewAdder();

// The row of a format code; null when the table has none.
const FormatRow* findRow(int16_t code);
// Whether the library's GIF reader and writer are on.
bool gifSupported();
void setGifSupport(bool on);

}  // namespace zel::file

namespace zel::file {
// The size of the preview picture a save adds: 201 pixels on the longer side
// (the width when the sides are equal), the other side in proportion.
void previewSize(const QX_ZEL_TAG* image, int32_t* width, int32_t* height);
}  // namespace zel::file
