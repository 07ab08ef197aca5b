#include "libs/qxexport/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

namespace qxexport {

namespace {

bool gFailed = false;
std::string gWriting;  // the temporary name being written, if any
std::string gFinal;    // the name it will get

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string randomWord() {
  static std::mt19937_64 engine{std::random_device{}()};
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string w(8, 'a');
  for (char& c : w) c = letters[engine() % (sizeof letters - 1)];
  return w;
}

void removeTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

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

Destination::Destination(const char* path, bool folder) : target_(path ? path : ""), folder_(folder) {
  if (target_.empty()) {
    status_ = EM_ERR_OPEN;
    return;
  }
  // A link is followed, so the file it names is replaced and the link stays.
  struct stat st {};
  bool existed = false;
  if (::stat(target_.c_str(), &st) == 0) {
    existed = S_ISREG(st.st_mode);
    if (!folder_ && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      inPlace_ = true;  // a device or a pipe: nothing to rename
      writing_ = target_;
      return;
    }
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  const std::string dir = folderOf(target_);
  std::string base = baseOf(target_);
  if (base.size() > 200) base.resize(200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The package writer adds ".rtfd" to a name without it: give it one.
    std::string candidate = dir + "/." + base + "." + randomWord() + (folder_ ? ".rtfd" : ".tmp");
    if (folder_) {
      if (::mkdir(candidate.c_str(), 0777) == 0) {
        writing_ = std::move(candidate);
        break;
      }
    } else {
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        // A replaced file keeps its permissions.
        if (existed) ::fchmod(fd, st.st_mode & 07777);
        ::close(fd);
        writing_ = std::move(candidate);
        break;
      }
    }
    if (errno != EEXIST) break;
  }
  if (writing_.empty()) {
    status_ = EM_ERR_OPEN;
    return;
  }
  gWriting = writing_;
  gFinal = target_;
}

Destination::~Destination() {
  if (!writing_.empty() && !inPlace_) {
    gWriting.clear();
    gFinal.clear();
    if (!committed_) removeTree(writing_);
  }
}

int32_t Destination::commit() {
  if (status_ != EM_OK) return status_;
  if (inPlace_) return EM_OK;
  if (!folder_) {
    if (std::rename(writing_.c_str(), target_.c_str()) != 0) return EM_ERR_WRITE;
    committed_ = true;
    return EM_OK;
  }
  // A package folder: an existing one is moved aside first, as a folder
  // with content cannot be renamed over.
  struct stat st {};
  std::string aside;
  if (::lstat(target_.c_str(), &st) == 0) {
    aside = folderOf(target_) + "/." + baseOf(target_) + "." + randomWord() + ".old";
    if (std::rename(target_.c_str(), aside.c_str()) != 0) return EM_ERR_WRITE;
  }
  if (std::rename(writing_.c_str(), target_.c_str()) != 0) {
    if (!aside.empty()) std::rename(aside.c_str(), target_.c_str());
    return EM_ERR_WRITE;
  }
  committed_ = true;
  if (!aside.empty()) removeTree(aside);
  return EM_OK;
}

std::string finalPathOf(const char* path) {
  if (!path) return {};
  if (!gWriting.empty() && gWriting == path) return gFinal;
  return path;
}

}  // namespace qxexport
