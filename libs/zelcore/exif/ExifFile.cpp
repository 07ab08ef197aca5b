#include "libs/zelcore/exif/ExifFile.h"

#include "libs/zelcore/util/FilePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::exif {

ExifFile::ExifFile(const FSSpec* spec) {
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  struct stat st{};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  size_ = static_cast<uint64_t>(st.st_size);
}

ExifFile::~ExifFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool ExifFile::read(uint64_t offset, void* out, std::size_t count) const {
  if (fd_ < 0 || !contains(offset, count)) return false;
  auto* to = static_cast<uint8_t*>(out);
  while (count > 0) {
    const ssize_t got = ::pread(fd_, to, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

bool ExifFile::marker(uint64_t offset, uint16_t* value) const {
  uint8_t b[2];
  if (!read(offset, b, 2)) return false;
  *value = get16(b, true);
  return true;
}

uint16_t get16(const uint8_t* b, bool big) {
  return big ? static_cast<uint16_t>(b[0] << 8 | b[1]) : static_cast<uint16_t>(b[1] << 8 | b[0]);
}

uint32_t get32(const uint8_t* b, bool big) {
  return big ? uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]
             : uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
}

void put16(uint8_t* b, uint16_t v, bool big) {
  b[big ? 0 : 1] = static_cast<uint8_t>(v >> 8);
  b[big ? 1 : 0] = static_cast<uint8_t>(v);
}

void put32(uint8_t* b, uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) b[big ? 3 - i : i] = static_cast<uint8_t>(v >> (8 * i));
}

int16_t exifFileFormat(const ExifFile& file) {
  uint8_t b[2] = {0xFF, 0xFF};
  if (!file.read(0, b, 2)) b[0] = b[1] = 0xFF;
  if (b[0] == 0x0A) return 10;
  if (b[0] == 'B' && b[1] == 'M') return 1;
  if (b[0] == 0xFF && b[1] == 0xD8) return 2;
  if ((b[0] == 'M' && b[1] == 'M') || (b[0] == 'I' && b[1] == 'I')) return 5;
  if (file.read(522, b, 2) && b[0] == 0x00 && b[1] == 0x11) return 6;
  return 0;
}

uint64_t findJpegSegment(const ExifFile& file, uint16_t wanted, bool (*skippable)(uint16_t)) {
  uint16_t m = 0;
  if (!file.marker(0, &m) || m != 0xFFD8) return 0;
  uint64_t at = 2;
  // Each step moves forward by at least 4 bytes, so the walk ends at the end
  // of the file at the latest.
  for (;;) {
    if (!file.marker(at, &m)) return 0;
    if (m == wanted) return at;
    if (!skippable(m)) return 0;
    uint16_t length = 0;
    if (!file.marker(at + 2, &length) || length < 2) return 0;
    at += 2 + uint64_t{length};
  }
}

bool writeAll(int fd, const uint8_t* data, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

namespace {

bool app0OrApp2(uint16_t m) { return m == 0xFFE0 || m == 0xFFE2; }

// Byte order, the number 42 (not checked) and the first IFD's offset.
bool readTiffHeader(const ExifFile& file, uint64_t base, TiffLayout* layout) {
  uint8_t h[8];
  if (!file.read(base, h, 8)) return false;
  if (h[0] == 'M' && h[1] == 'M') layout->bigEndian = true;
  else if (h[0] == 'I' && h[1] == 'I') layout->bigEndian = false;
  else return false;
  layout->base = base;
  layout->firstIFD = base + get32(h + 4, layout->bigEndian);
  return true;
}

}  // namespace

bool findTiffLayout(const ExifFile& file, TiffLayout* layout) {
  const int16_t format = exifFileFormat(file);
  if (format == 5) return readTiffHeader(file, 0, layout);
  if (format != 2) return false;
  const uint64_t app1 = findJpegSegment(file, 0xFFE1, app0OrApp2);
  if (app1 == 0) return false;
  uint8_t id[5];
  if (!file.read(app1 + 4, id, 5) || std::memcmp(id, "Exif\0", 5) != 0) return false;
  return readTiffHeader(file, app1 + 10, layout);
}

uint16_t ifdEntryCount(const ExifFile& file, const TiffLayout& layout, uint64_t ifd) {
  uint8_t b[2];
  if (!file.read(ifd, b, 2)) return 0;
  return get16(b, layout.bigEndian);
}

bool ifdEntry(const ExifFile& file, const TiffLayout& layout, uint64_t ifd, uint32_t i, IfdEntry* entry) {
  uint8_t b[12];
  if (!file.read(ifd + 2 + 12 * uint64_t{i}, b, 12)) return false;
  entry->tag = get16(b, layout.bigEndian);
  entry->type = get16(b + 2, layout.bigEndian);
  entry->count = get32(b + 4, layout.bigEndian);
  std::memcpy(entry->value, b + 8, 4);
  entry->valueNumber = get32(b + 8, layout.bigEndian);
  return true;
}

bool findIfdEntry(const ExifFile& file, const TiffLayout& layout, uint64_t ifd, uint16_t tag, IfdEntry* entry) {
  const uint16_t count = ifdEntryCount(file, layout, ifd);
  for (uint32_t i = 0; i < count; ++i) {
    if (!ifdEntry(file, layout, ifd, i, entry)) return false;
    if (entry->tag == tag) return true;
  }
  return false;
}

bool findExifIFD(const ExifFile& file, const TiffLayout& layout, uint64_t* exifIFD) {
  IfdEntry e;
  if (!findIfdEntry(file, layout, layout.firstIFD, 0x8769, &e)) return false;
  *exifIFD = layout.base + e.valueNumber;
  return true;
}

}  // namespace zel::exif
