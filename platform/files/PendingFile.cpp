#include "platform/files/PendingFile.h"

#include "platform/files/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

namespace suite::files {
namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0022);
  ::umask(mask);
  return mask;
}

// Free names are looked for this many times before giving up.
constexpr int kNameAttempts = 100;
constexpr int kRandomLetters = 6;

// Six letters or digits, as mkstemp(3) puts in place of its XXXXXX.
std::string randomPart() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 engine{std::random_device{}()};
  std::string part(kRandomLetters, 'X');
  for (char& c : part) c = kLetters[engine() % (sizeof kLetters - 1)];
  return part;
}

// "<folder>/.<name>." for a temporary name with `suffixBytes` after its
// random part, the name cut so that the whole fits in one file name.
std::string hiddenPrefix(const std::string& destination, std::size_t suffixBytes) {
  constexpr std::size_t kNameMax = NAME_MAX;
  constexpr std::size_t kAround = 2 + kRandomLetters;  // the two dots and the random part
  std::string name = nameOf(destination);
  const std::size_t room = kNameMax > kAround + suffixBytes ? kNameMax - kAround - suffixBytes : 1;
  if (name.size() > room) name.resize(room);
  return folderOf(destination) + "/." + name + ".";
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name nothing has in `prefix`'s folder: "<prefix><random><suffix>".
std::string freeName(const std::string& prefix, const std::string& suffix) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = prefix + randomPart() + suffix;
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
  }
  return {};
}

}  // namespace

PendingFile::PendingFile(std::string destination, PendingFileOptions options)
    : destination_(std::move(destination)), options_(std::move(options)) {
  const std::string folder = folderOf(destination_);
  const std::string prefix = hiddenPrefix(destination_, options_.suffix.size());
  const mode_t mode = options_.lessUmask ? options_.mode & ~currentUmask() : options_.mode;
  using Make = PendingFileOptions::Make;
  if (options_.make == Make::file) {
    const std::string pattern = prefix + "XXXXXX" + options_.suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemps(name.data(), static_cast<int>(options_.suffix.size()));
    if (fd < 0) {
      fail(std::strerror(errno), errno);
      return;
    }
    temporary_.assign(name.data());
    fd_ = fd;
    if (::fchmod(fd_, mode) != 0) fail(std::strerror(errno), errno);
    return;
  }
  struct stat st {};
  const int number = ::stat(folder.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (number != 0) {
    fail(std::strerror(number), number);
    return;
  }
  if (options_.make == Make::nothing) {
    temporary_ = freeName(prefix, options_.suffix);
    if (temporary_.empty()) fail(std::strerror(EEXIST), EEXIST);
    return;
  }
  // A folder: made exclusively, so a name taken meanwhile is tried again.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = prefix + randomPart() + options_.suffix;
    if (::mkdir(candidate.c_str(), 0700) == 0) {
      temporary_ = candidate;
      if (::chmod(temporary_.c_str(), mode) != 0) fail(std::strerror(errno), errno);
      return;
    }
    if (errno != EEXIST) break;
  }
  fail(std::strerror(errno), errno);
}

PendingFile::~PendingFile() { removeTemporary(); }

void PendingFile::removeTemporary() {
  if (file_) std::fclose(file_);
  else if (fd_ >= 0) ::close(fd_);
  file_ = nullptr;
  fd_ = -1;
  // Whatever is there: the file, or the folder with all that was written into it.
  std::error_code ignored;
  if (!temporary_.empty()) std::filesystem::remove_all(temporary_, ignored);
  temporary_.clear();
}

void PendingFile::fail(const std::string& what, int number) {
  error_ = what;
  errno_ = number;
  // A temporary file that failed on the way is never renamed.
  removeTemporary();
}

bool PendingFile::place() {
  struct stat st {};
  if (!isFolder(temporary_) || ::lstat(destination_.c_str(), &st) != 0) {
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0) return false;
    temporary_.clear();
    return true;
  }
  // A folder cannot be renamed over one with content: what is there goes
  // aside first and comes back if the new one cannot take its place.
  constexpr const char* kAsideSuffix = ".old";
  const std::string aside = freeName(hiddenPrefix(destination_, std::strlen(kAsideSuffix)), kAsideSuffix);
  if (aside.empty()) {
    errno = EEXIST;
    return false;
  }
  if (::rename(destination_.c_str(), aside.c_str()) != 0) return false;
  if (::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    const int number = errno;
    ::rename(aside.c_str(), destination_.c_str());
    errno = number;
    return false;
  }
  temporary_.clear();
  std::error_code ignored;
  std::filesystem::remove_all(aside, ignored);
  return true;
}

std::FILE* PendingFile::file() {
  if (!file_ && fd_ >= 0) {
    file_ = ::fdopen(fd_, "wb");
    if (!file_) fail(std::strerror(errno), errno);
  }
  return file_;
}

int PendingFile::releaseDescriptor() {
  const int fd = fd_;
  fd_ = -1;
  file_ = nullptr;
  return fd;
}

void PendingFile::closeDescriptor() {
  if (file_) std::fclose(file_);
  else if (fd_ >= 0) ::close(fd_);
  file_ = nullptr;
  fd_ = -1;
}

bool PendingFile::commit(const Verifier& verify, Sync sync) {
  if (!isOpen()) {
    if (error_.empty()) error_ = std::strerror(EBADF);
    if (errno_ == 0) errno_ = EBADF;
    return false;
  }
  errno = 0;
  bool ok = true;
  int number = seams::injectedWriteFailure(destination_);
  if (number != 0) {
    ok = false;
    if (file_) std::fclose(file_);
    else if (fd_ >= 0) ::close(fd_);
    file_ = nullptr;
    fd_ = -1;
  } else if (file_) {
    const bool failedOnTheWay = std::ferror(file_) != 0;
    ok = !failedOnTheWay;
    ok = std::fflush(file_) == 0 && ok;
    ok = ok && std::ferror(file_) == 0 && (sync == Sync::no || ::fsync(::fileno(file_)) == 0);
    number = errno;
    // A write that failed on the way left only the stream's flag, not why:
    // one more byte written to the file (which is thrown away) says it,
    // "No space left on device" rather than a bare I/O error.
    if (failedOnTheWay && number == 0 && ::write(::fileno(file_), "", 1) < 0) number = errno;
    ok = std::fclose(file_) == 0 && ok;
    if (number == 0) number = errno;
    file_ = nullptr;
    fd_ = -1;
  } else if (fd_ >= 0) {
    ok = sync == Sync::no || ::fsync(fd_) == 0;
    number = errno;
    ok = ::close(fd_) == 0 && ok;
    if (number == 0) number = errno;
    fd_ = -1;
  }
  if (!ok) {
    if (number == 0) number = EIO;
    fail(std::string("the file could not be written completely: ") + std::strerror(number), number);
    return false;
  }
  if (verify) {
    std::string why;
    if (!verify(temporary_, &why)) {
      fail("the written file is not sound: " + why, 0);
      return false;
    }
  }
  if (options_.keepDestinationMode) {
    struct stat st {};
    if (::stat(destination_.c_str(), &st) == 0 && ::chmod(temporary_.c_str(), st.st_mode & 07777) != 0) {
      fail(std::strerror(errno), errno);
      return false;
    }
  }
  if (!place()) {
    fail(std::strerror(errno), errno);
    return false;
  }
  return true;
}

}  // namespace suite::files
