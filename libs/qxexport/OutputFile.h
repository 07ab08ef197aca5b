// An output file of a writer, closed when it goes away; and the destination
// of a whole write, which only ever shows a complete document.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <cstdio>
#include <memory>
#include <string>

namespace suite::files {
class PendingFile;
}

namespace qxexport {

class OutputFile {
 public:
  // Opens `path` with the fopen `mode`; status() is EM_ERR_OPEN when the file
  // cannot be opened or created.
  OutputFile(const char* path, const char* mode);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool ok() const { return file_ != nullptr; }
  int32_t status() const { return file_ ? EM_OK : EM_ERR_OPEN; }
  std::FILE* get() const { return file_; }

  // Closes now; EM_ERR_WRITE when a write failed or the data could not be
  // flushed (a full disk, a file-size limit).
  int32_t close();

 private:
  std::FILE* file_ = nullptr;
};

// Writers open their file several times (header, body, tail) and not every
// write checks its result, so a failed write or close of any output file is
// also remembered here, until the next reset. EM_WriteDoc resets it before a
// document and reads it after.
void resetWriteFailures();
bool writeFailed();
void noteWriteFailure();

// Where one document is written. A regular file (or a new name) is written
// under a temporary name in the same folder and renamed over the target when
// the whole document is there, so a failure leaves the old file (or nothing)
// behind; a replaced file keeps its permissions, and a link to it stays. A
// device or pipe is written in place. A folder package (`folder` true) is
// built the same way under a temporary folder name.
class Destination {
 public:
  Destination(const char* path, bool folder);
  ~Destination();  // removes the temporary file or folder unless committed
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  // EM_OK, or EM_ERR_OPEN when no temporary name can be made in the folder.
  int32_t status() const { return status_; }
  // The path the writers write to.
  const char* writePath() const { return writing_.c_str(); }
  // Puts the written document in place: EM_OK or EM_ERR_WRITE.
  int32_t commit();

 private:
  std::string target_;
  std::string writing_;
  std::unique_ptr<suite::files::PendingFile> pending_;
  bool inPlace_ = false;
  int32_t status_ = EM_OK;
};

// The name a document being written will finally have: `path` itself, unless
// `path` is the temporary name of the Destination being written. Writers that
// name side files after the document (picture folders) ask for it.
std::string finalPathOf(const char* path);

}  // namespace qxexport
