// Writing a file whole: a temporary file beside the destination, renamed
// over it only when complete, so a failure leaves the destination as it was.
// Shared by the document editor and the page writers.
#pragma once

#include "platform/pdf/PDF.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace suite::pdf::detail {

inline void fail(Error* error, ErrorCode code, std::string message) {
  if (error) *error = Error{code, std::move(message)};
}

inline std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

inline std::string nameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A temporary file beside the destination, renamed over it by commit().
// Anything not committed is removed.
class PendingFile {
 public:
  explicit PendingFile(const std::string& dest) : dest_(dest) {
    std::string pattern = folderOf(dest) + "/." + nameOf(dest) + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) {
      error_ = std::strerror(errno);
      return;
    }
    ::fchmod(fd, 0644 & ~currentUmask());
    temp_.assign(buf.data());
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
      error_ = std::strerror(errno);
      ::close(fd);
    }
  }
  ~PendingFile() {
    if (file_) std::fclose(file_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  FILE* file() const { return file_; }
  const std::string& error() const { return error_; }

  // Asked before the rename with the complete temporary file: false keeps
  // the destination as it was, with `why` saying what is wrong.
  using Verifier = std::function<bool(const std::string& temporary, std::string* why)>;

  // A write that failed on the way (a full disk, a quota) leaves the stream's
  // error flag set even when the last flush has nothing left to write, so
  // the flag is asked as well as the flush, the sync and the close.
  bool commit(const Verifier& verify = {}) {
    if (!file_) return false;
    errno = 0;
    bool ok = std::ferror(file_) == 0;
    ok = std::fflush(file_) == 0 && ok;
    ok = ok && std::ferror(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    const int savedErrno = errno;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    if (!ok) {
      error_ = std::string("the file could not be written completely: ") +
               std::strerror(savedErrno != 0 ? savedErrno : EIO);
      return false;
    }
    if (verify) {
      std::string why;
      if (!verify(temp_, &why)) {
        error_ = "the written file is not sound: " + why;
        return false;
      }
    }
    if (::rename(temp_.c_str(), dest_.c_str()) != 0) {
      error_ = std::strerror(errno);
      return false;
    }
    temp_.clear();
    return true;
  }

 private:
  static mode_t currentUmask() {
    const mode_t m = ::umask(0022);
    ::umask(m);
    return m;
  }
  std::string dest_;
  std::string temp_;
  FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace suite::pdf::detail
