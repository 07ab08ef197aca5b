// Pages written straight from their rows as TIFF, PNG or JPEG, a row at a
// time, with no decoded copy of the page: the scan path's own writers.
#pragma once

#include "libs/feedcore/FKImage.h"
#include "platform/files/Files.h"

#include <optional>
#include <string>

namespace feedcore {

struct FKWriteSettings {
  std::string writer;  // "TIFF", "PNG" or "JPEG"
  int dpiWidth = 0;    // 0: none stored
  int dpiHeight = 0;
  int quality = 0;     // JPEG 1..100; 0: the writer's default
  enum class TiffCompression { none, lzw, packBits };
  TiffCompression compression = TiffCompression::none;
};

// Whether `writer` is one FKWritePage writes.
bool FKWritesDirectly(const std::string& writer);

// Writes the page to `file` through a hidden temporary beside it, renamed
// into place only when every write and the close succeeded; a failed write
// leaves nothing behind. One-bit pages stay one bit (JPEG: 8-bit grey), one
// sample is grey, three or four are RGB (the fourth dropped), 16-bit samples
// keep their high byte. noErr, or the file system's error (ioErr when the
// encoder failed, paramErr for a page of no shape).
OSErr FKWritePage(const FKPage& page, const std::string& file, const FKWriteSettings& settings);

}  // namespace feedcore
