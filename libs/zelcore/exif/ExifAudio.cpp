// Sound recordings of pictures: a WAVE file embedded in the stream-data APP2
// segments of a JPEG file, or a separate file named by RelatedSoundFile.
#include "libs/zelcore/QxExif.h"
#include "libs/zelcore/exif/ExifFile.h"
#include "libs/zelcore/exif/ExifTags.h"
#include "libs/zelcore/util/FileRefs.h"
#include "libs/zelcore/util/FilePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zel::exif;

namespace {

constexpr uint16_t kApp2 = 0xFFE2;
// Offsets from an APP2 marker: segment type, stream index, the stream's
// bytes, and the WAVE file inside the first segment of a sound stream.
constexpr uint64_t kTypeAt = 10;
constexpr uint64_t kIndexAt = 11;
constexpr uint64_t kStreamAt = 17;
constexpr uint64_t kWaveAt = 45;

bool app0OrApp1(uint16_t m) { return m == 0xFFE0 || m == 0xFFE1; }

struct App2 {
  uint64_t at = 0;       // the marker
  uint16_t length = 0;   // counts its own two bytes
  uint8_t type = 0;      // 1 contents list, 2 stream data, 0 too short to say
  uint64_t end() const { return at + 2 + length; }
  // Whether `count` bytes from `offset` (from the marker) lie inside the segment.
  bool holds(uint64_t offset, uint64_t count) const { return offset + count <= 2 + uint64_t{length}; }
};

// The APP2 segment at `at`; false when there is none there or it does not
// lie wholly inside the file.
bool readApp2(const ExifFile& file, uint64_t at, App2* seg) {
  uint16_t m = 0, length = 0;
  if (!file.marker(at, &m) || m != kApp2 || !file.marker(at + 2, &length) || length < 2) return false;
  if (!file.contains(at, 2 + uint64_t{length})) return false;
  seg->at = at;
  seg->length = length;
  seg->type = 0;
  if (seg->holds(kTypeAt, 1) && !file.read(at + kTypeAt, &seg->type, 1)) return false;
  return true;
}

bool startsWave(const ExifFile& file, const App2& seg) {
  uint8_t head[12];
  return seg.type == 2 && seg.holds(kWaveAt, 12) && file.read(seg.at + kWaveAt, head, 12) &&
         std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

bool startsRiff(const ExifFile& file, const App2& seg) {
  uint8_t head[4];
  return seg.type == 2 && seg.holds(kWaveAt, 4) && file.read(seg.at + kWaveAt, head, 4) &&
         std::memcmp(head, "RIFF", 4) == 0;
}

// A new sound file; never replaces one that exists.
int createSoundFile(const std::string& path) {
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) zel::util::setTypeCreator(path, FourCharCode("????"), FourCharCode("WAVE"));
  return fd;
}

bool copyRange(const ExifFile& file, uint64_t offset, uint64_t count, int fd, std::vector<uint8_t>& buffer) {
  while (count > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(count, buffer.size()));
    if (!file.read(offset, buffer.data(), n) || !writeAll(fd, buffer.data(), n)) return false;
    offset += n;
    count -= n;
  }
  return true;
}

// The embedded sound's segments into `fd`: the first from its "RIFF", the
// following ones of the same stream whole. False when the picture holds no
// sound or a segment is damaged.
bool copyEmbeddedSound(const ExifFile& file, int fd) {
  uint64_t at = findJpegSegment(file, kApp2, app0OrApp1);
  if (at == 0) return false;
  std::vector<uint8_t> buffer(65536);
  bool started = false;
  uint16_t stream = 0;
  uint16_t m = 0;
  while (file.marker(at, &m) && m == kApp2) {
    App2 seg;
    if (!readApp2(file, at, &seg)) return false;
    if (seg.type == 2) {
      uint8_t index[2];
      if (!seg.holds(kIndexAt, 2) || !file.read(seg.at + kIndexAt, index, 2)) return false;
      const uint16_t thisStream = get16(index, true);
      if (startsRiff(file, seg)) {
        stream = thisStream;
        started = true;
        if (!copyRange(file, seg.at + kWaveAt, seg.end() - (seg.at + kWaveAt), fd, buffer)) return false;
      } else if (started && thisStream == stream) {
        if (!seg.holds(kStreamAt, 0)) return false;
        if (!copyRange(file, seg.at + kStreamAt, seg.end() - (seg.at + kStreamAt), fd, buffer)) return false;
      }
    }
    at = seg.end();
  }
  return started;
}

// A related sound file's name is a plain name in the picture's folder.
bool plainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

extern "C" {

QX_API uint8_t qxHasAudioInside(FSSpec* spec) {
  ExifFile file(spec);
  if (!file.isOpen()) return 0;
  uint64_t at = findJpegSegment(file, kApp2, app0OrApp1);
  if (at == 0) return 0;
  App2 seg;
  while (readApp2(file, at, &seg)) {
    if (startsWave(file, seg)) return 1;
    at = seg.end();
  }
  return 0;
}

QX_API uint8_t qxCopyAudioToFile(FSSpec* picture, FSSpec* sound) {
  ExifFile file(picture);
  if (!file.isOpen()) return 0;
  const std::string path = zel::util::specPath(sound);
  const int fd = createSoundFile(path);
  if (fd < 0) return 0;
  bool ok = copyEmbeddedSound(file, fd);
  if (::close(fd) != 0) ok = false;
  if (!ok) ::unlink(path.c_str());
  return ok ? 1 : 0;
}

QX_API uint8_t qxHasParalellAudioFile(FSSpec* spec, StringPtr name) {
  if (!name) return 0;
  ExifFile file(spec);
  TiffLayout layout;
  uint64_t exifIFD = 0;
  if (!file.isOpen() || !findTiffLayout(file, &layout) || !findExifIFD(file, layout, &exifIFD)) return 0;
  const uint16_t count = ifdEntryCount(file, layout, exifIFD);
  for (uint32_t i = 0; i < count; ++i) {
    IfdEntry e;
    if (!ifdEntry(file, layout, exifIFD, i, &e)) return 0;
    if (e.tag != 0xA004 || e.valueNumber == 0 || e.type >= 13) continue;
    // The value with its terminating zero byte must fit a counted string.
    const uint64_t size = uint64_t{kTypeSize[e.type]} * e.count;
    if (size == 0 || size > 256) continue;
    uint8_t bytes[256];
    if (!file.read(layout.base + e.valueNumber, bytes, static_cast<size_t>(size))) continue;
    name[0] = static_cast<unsigned char>(size - 1);
    std::memcpy(name + 1, bytes, static_cast<size_t>(size - 1));
    return 1;
  }
  return 0;
}

QX_API uint8_t qxGetRelatedAudioFile(FSSpec* picture, FSSpec* sound) {
  Str255 counted{};
  if (!qxHasParalellAudioFile(picture, counted)) return 0;
  const std::string name(reinterpret_cast<const char*>(counted + 1), counted[0]);
  if (!plainFileName(name)) return 0;
  const std::filesystem::path folder = std::filesystem::path(zel::util::specPath(picture)).parent_path();
  std::error_code ec;
  std::filesystem::path found;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string() == name) {
      found = entry.path();
      break;
    }
  }
  if (found.empty()) return 0;
  FSSpec sourceSpec{};
  if (FSPathMakeSpec(found.c_str(), &sourceSpec) != noErr) return 0;
  ExifFile source(&sourceSpec);
  if (!source.isOpen()) return 0;
  const std::string path = zel::util::specPath(sound);
  const int fd = createSoundFile(path);
  if (fd < 0) return 0;
  std::vector<uint8_t> buffer(524288);
  bool ok = copyRange(source, 0, source.size(), fd, buffer);
  if (::close(fd) != 0) ok = false;
  if (!ok) ::unlink(path.c_str());
  return ok ? 1 : 0;
}

}  // extern "C"
