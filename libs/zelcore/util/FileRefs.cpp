#include "libs/zelcore/util/FileRefs.h"

#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace zel::util {

namespace {

// Reference number n is entry n - 1; -1 marks a free entry. The library is
// called from one thread at a time, so the table needs no lock.
std::vector<int>& refTable() {
  static std::vector<int> table;
  return table;
}

constexpr const char* kCreatorAttr = "user.mac.creator";
constexpr const char* kTypeAttr = "user.mac.type";

void putCode(OSType code, char out[4]) {
  out[0] = static_cast<char>(code >> 24);
  out[1] = static_cast<char>(code >> 16);
  out[2] = static_cast<char>(code >> 8);
  out[3] = static_cast<char>(code);
}

}  // namespace

int descriptorOf(int16_t refNum) {
  auto& t = refTable();
  if (refNum < 1 || static_cast<std::size_t>(refNum) > t.size()) return -1;
  return t[static_cast<std::size_t>(refNum) - 1];
}

int16_t registerDescriptor(int fd) {
  auto& t = refTable();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] < 0) {
      t[i] = fd;
      return static_cast<int16_t>(i + 1);
    }
  if (t.size() >= static_cast<std::size_t>(INT16_MAX)) {
    ::close(fd);
    return 0;
  }
  t.push_back(fd);
  return static_cast<int16_t>(t.size());
}

bool closeRef(int16_t refNum) {
  int fd = descriptorOf(refNum);
  if (fd < 0) return false;
  refTable()[static_cast<std::size_t>(refNum) - 1] = -1;
  return ::close(fd) == 0;
}

bool readAt(int16_t refNum, int64_t position, std::size_t count, void* buffer) {
  int fd = descriptorOf(refNum);
  if (fd < 0 || position < 0 || (count && !buffer)) return false;
  auto* p = static_cast<char*>(buffer);
  while (count > 0) {
    ssize_t n = ::pread(fd, p, count, position);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    position += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool writeAt(int16_t refNum, int64_t position, std::size_t count, const void* data) {
  int fd = descriptorOf(refNum);
  if (fd < 0 || position < 0 || (count && !data)) return false;
  const auto* p = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t n = ::pwrite(fd, p, count, position);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    position += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

int64_t fileLength(int16_t refNum) {
  int fd = descriptorOf(refNum);
  struct stat st{};
  if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

bool setLength(int16_t refNum, int64_t length) {
  int fd = descriptorOf(refNum);
  if (fd < 0 || length < 0) return false;
  while (::ftruncate(fd, length) != 0)
    if (errno != EINTR) return false;
  return true;
}

std::string programName() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "zelcore";
  buf[n] = 0;
  std::string name = suite::files::fileName(buf);
  return name.empty() ? std::string("zelcore") : name;
}

// Linux programs have no signature of their own; the first four bytes of
// the program's name stand in for it (padded with blanks), so that each
// program recognises its own temp files.
OSType programCreator() {
  std::string name = programName();
  char code[4] = {' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < 4 && i < name.size(); ++i) code[i] = name[i];
  return FourCharCode(code);
}

bool setTypeCreator(const std::string& path, OSType creator, OSType type) {
  char c[4], t[4];
  putCode(creator, c);
  putCode(type, t);
  return ::setxattr(path.c_str(), kCreatorAttr, c, 4, 0) == 0 && ::setxattr(path.c_str(), kTypeAttr, t, 4, 0) == 0;
}

bool readCreator(const std::string& path, OSType* creator, bool* supported) {
  char c[4];
  ssize_t n = ::getxattr(path.c_str(), kCreatorAttr, c, sizeof c);
  if (supported) *supported = !(n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP));
  if (n != 4) return false;
  if (creator) *creator = FourCharCode(c);
  return true;
}

std::string fromPascal(const unsigned char* name) {
  if (!name) return {};
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

bool toPascal(const std::string& text, unsigned char* out) {
  if (!out || text.size() > 255) return false;
  out[0] = static_cast<unsigned char>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
  return true;
}

std::string defaultTempBase() { return suite::files::joinPath(suite::files::cacheFolder(), programName()); }

std::string applicationFolder() { return suite::bundle::resourcesFolder("zelcore"); }

}  // namespace zel::util
