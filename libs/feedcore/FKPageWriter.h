// Pages written straight from their rows as TIFF, PNG or JPEG, a row at a
// time, with no decoded copy of the page: the scan path's own writers.
#pragma once

#include "libs/feedcore/FKImage.h"
#include "platform/files/Files.h"
#include "platform/files/PendingFile.h"

#include <cstddef>
#include <cstdint>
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

// A page written to its file while its bytes arrive, in any order: an
// uncompressed TIFF whose rows have their places in the file from the start,
// so that a scan goes to the disk as it is read and is never held whole.
// Bytes of the page that nothing puts read as zero, as in a page buffer
// cleared first. The file is a hidden temporary beside `file` until commit().
class FKTiffPageStream {
 public:
  // Whether a page of this shape is written so with these settings: TIFF
  // without compression, the page's rows already in their stored form
  // (one-bit, 8-bit grey, 8-bit RGB).
  static bool takes(const FKPage& shape, const FKWriteSettings& settings);

  FKTiffPageStream(const FKPage& shape, const std::string& file, const FKWriteSettings& settings);
  FKTiffPageStream(const FKTiffPageStream&) = delete;
  FKTiffPageStream& operator=(const FKTiffPageStream&) = delete;

  // False when the temporary could not be made (status() says why).
  bool isOpen() const { return pending_.isOpen() && fd_ >= 0; }
  const std::string& file() const { return pending_.destination(); }
  // Bytes [at, at + n) of the page's packed rows; what falls past the page
  // is cut. A failed write is kept for status() and commit().
  void put(size_t at, const uint8_t* bytes, size_t n);
  // noErr, or the first failure so far.
  OSErr status() const { return error_; }
  // Writes the directory, closes the file and renames it into place: noErr,
  // or the first failure (the temporary then goes and nothing is named).
  OSErr commit();

 private:
  void fail(int number);

  FKPage shape_;  // rows empty
  FKWriteSettings settings_;
  size_t rowBytes_ = 0;
  size_t pageBytes_ = 0;
  suite::files::PendingFile pending_;
  int fd_ = -1;
  OSErr error_ = noErr;
};

}  // namespace feedcore
