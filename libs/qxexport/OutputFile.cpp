#include "libs/qxexport/OutputFile.h"

#include "platform/files/PendingFile.h"

#include <sys/stat.h>

#include <cstdlib>

namespace qxexport {

namespace {

bool gFailed = false;
std::string gWriting;  // the temporary name being written, if any
std::string gFinal;    // the name it will get

}  // namespace

OutputFile::OutputFile(const char* path, const char* mode) {
  if (path && mode) file_ = std::fopen(path, mode);
}

OutputFile::~OutputFile() { close(); }

int32_t OutputFile::close() {
  if (!file_) return EM_OK;
  const bool failed = std::ferror(file_) != 0;
  const int r = std::fclose(file_);
  file_ = nullptr;
  if (failed || r != 0) {
    noteWriteFailure();
    return EM_ERR_WRITE;
  }
  return EM_OK;
}

void resetWriteFailures() { gFailed = false; }
bool writeFailed() { return gFailed; }
void noteWriteFailure() { gFailed = true; }

Destination::Destination(const char* path, bool folder) : target_(path ? path : "") {
  if (target_.empty()) {
    status_ = EM_ERR_OPEN;
    return;
  }
  // A link is followed, so the file it names is replaced and the link stays.
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (!folder && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      inPlace_ = true;  // a device or a pipe: nothing to rename
      writing_ = target_;
      return;
    }
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  using suite::files::PendingFileOptions;
  PendingFileOptions options;
  // As the writers' own files and folders would be, less the umask.
  options.mode = folder ? 0777 : 0666;
  // The package writer adds ".rtfd" to a name without it: give it one.
  options.suffix = folder ? ".rtfd" : ".tmp";
  options.make = folder ? PendingFileOptions::Make::folder : PendingFileOptions::Make::file;
  options.keepDestinationMode = !folder;
  pending_ = std::make_unique<suite::files::PendingFile>(target_, options);
  if (!pending_->isOpen()) {
    pending_.reset();
    status_ = EM_ERR_OPEN;
    return;
  }
  // The writers open the file by its name, once per part.
  pending_->closeDescriptor();
  writing_ = pending_->temporaryPath();
  gWriting = writing_;
  gFinal = target_;
}

Destination::~Destination() {
  if (pending_) {
    gWriting.clear();
    gFinal.clear();
  }
}

int32_t Destination::commit() {
  if (status_ != EM_OK) return status_;
  if (inPlace_) return EM_OK;
  return pending_->commit(suite::files::PendingFile::Sync::no) ? EM_OK : EM_ERR_WRITE;
}

std::string finalPathOf(const char* path) {
  if (!path) return {};
  if (!gWriting.empty() && gWriting == path) return gFinal;
  return path;
}

}  // namespace qxexport
