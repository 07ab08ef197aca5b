// Opening TIFF files named by a file specification, with libtiff's messages
// kept per handle instead of printed.
#pragma once

#include "platform/files/MacTypes.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <tiffio.h>
#include <utility>
#include <vector>

namespace zel::tiff {

// What libtiff said while a handle was open: never printed, never fatal.
struct Messages {
  int errors = 0;
  int warnings = 0;
  std::string lastError;
  std::string lastWarning;
};

// The descriptor libtiff's file procedures work on, with the bytes written
// one after another kept back until a run of them is worth a system call:
// the file as libtiff sees it is the descriptor's bytes, then `run` (written
// but not yet handed to the kernel) from `runAt`, where the descriptor
// stands; `at` is libtiff's place in the file, the run's end while there is
// a run.
struct FileAccess {
  int fd = -1;
  std::vector<char> run;
  off_t runAt = 0, at = 0;
  // Hands the run to the kernel: false when it could not be written.
  bool flush();
};

// One open TIFF file. Closing writes pending directories (write modes).
class TiffFile {
 public:
  TiffFile() = default;
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;
  TiffFile(TiffFile&& other) noexcept
      : tif_(std::exchange(other.tif_, nullptr)),
        access_(std::move(other.access_)),
        messages_(std::move(other.messages_)),
        outer_(std::exchange(other.outer_, nullptr)),
        current_(std::exchange(other.current_, false)) {}
  TiffFile& operator=(TiffFile&&) = delete;
  ~TiffFile();

  TIFF* get() const { return tif_; }
  explicit operator bool() const { return tif_ != nullptr; }
  const Messages& messages() const { return *messages_; }
  // Closes the handle; false when flushing what was written failed.
  bool close();

 private:
  friend TiffFile qxTiffOpenSpec(FSSpec* spec, const char* mode);
  TIFF* tif_ = nullptr;
  std::unique_ptr<FileAccess> access_;
  std::unique_ptr<Messages> messages_ = std::make_unique<Messages>();
  Messages* outer_ = nullptr;  // the handle open around this one, if any
  bool current_ = false;       // messages without a handle go to this one
};

// The library's way to open a TIFF file by its spec. Mode: "r" read,
// "r+" read and write, "w" create (a new file gets the running program's
// creator and type 'TIFF'; an existing one is neither deleted nor truncated),
// "a" append a directory, followed by libtiff's letters ("b", "l", ...).
// Any other mode, a bad spec or a file that libtiff cannot take: no handle.
TiffFile qxTiffOpenSpec(FSSpec* spec, const char* mode);

// The module's copies of the utilities' path and creator calls.
int16_t tifUtilGetFullPathFromFSSpec_OSX(FSSpec* spec, char* path);
uint8_t tifUtilGetApCreater(OSType* creator);

}  // namespace zel::tiff
