// Helpers of the Exif tests: TIFF data with chosen IFD entries in either byte
// order, wrapped in a JPEG APP1 segment or written as a TIFF file.
#pragma once

#include "libs/zelcore/QxExif.h"
#include "libs/zelcore/tests/FileSupport.h"

#include <optional>

namespace zeltest {

using Bytes = std::vector<uint8_t>;

struct RawEntry {
  RawEntry(uint16_t t, uint16_t ty, uint32_t n, Bytes v) : tag(t), type(ty), count(n), value(std::move(v)) {}
  RawEntry(uint16_t t, uint16_t ty, uint32_t n, Bytes v, uint32_t at)
      : tag(t), type(ty), count(n), value(std::move(v)), offset(at) {}
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  Bytes value;                     // the value's bytes in the file's order
  std::optional<uint32_t> offset;  // forces the value field (an offset from the TIFF header)
};

class TiffData {
 public:
  explicit TiffData(bool bigEndian) : big_(bigEndian) {}

  Bytes u16(uint16_t v) const { return big_ ? Bytes{uint8_t(v >> 8), uint8_t(v)} : Bytes{uint8_t(v), uint8_t(v >> 8)}; }
  Bytes u32(uint32_t v) const {
    Bytes b(4);
    for (int i = 0; i < 4; ++i) b[big_ ? 3 - i : i] = uint8_t(v >> (8 * i));
    return b;
  }
  Bytes rational(uint32_t n, uint32_t d) const {
    Bytes b = u32(n);
    Bytes e = u32(d);
    b.insert(b.end(), e.begin(), e.end());
    return b;
  }
  Bytes shorts(std::initializer_list<uint16_t> values) const {
    Bytes b;
    for (uint16_t v : values) {
      Bytes e = u16(v);
      b.insert(b.end(), e.begin(), e.end());
    }
    return b;
  }
  static Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

  std::vector<RawEntry> first;  // the first IFD (the Exif IFD pointer is added)
  std::vector<RawEntry> exif;   // the Exif IFD
  uint32_t firstIFD = 8;        // offset of the first IFD
  bool exifPointer = true;

  // Header, first IFD, Exif IFD, then the out-of-line values.
  Bytes build() const {
    const uint32_t firstEntries = uint32_t(first.size()) + (exifPointer ? 1 : 0);
    const uint32_t exifAt = firstIFD + 2 + 12 * firstEntries + 4;
    uint32_t dataAt = exifAt + 2 + 12 * uint32_t(exif.size()) + 4;
    Bytes out = big_ ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    append(out, u16(42));
    append(out, u32(firstIFD));
    out.resize(firstIFD, 0);
    Bytes data;
    auto entries = [&](const std::vector<RawEntry>& list, const RawEntry* extra) {
      append(out, u16(uint16_t(list.size() + (extra ? 1 : 0))));
      auto one = [&](const RawEntry& e) {
        append(out, u16(e.tag));
        append(out, u16(e.type));
        append(out, u32(e.count));
        if (e.offset) {
          append(out, u32(*e.offset));
        } else if (e.value.size() <= 4) {
          Bytes v = e.value;
          v.resize(4, 0);
          append(out, v);
        } else {
          append(out, u32(dataAt + uint32_t(data.size())));
          append(data, e.value);
        }
      };
      for (const auto& e : list) one(e);
      if (extra) one(*extra);
      append(out, u32(0));
    };
    RawEntry pointer{0x8769, 4, 1, u32(exifAt)};
    entries(first, exifPointer ? &pointer : nullptr);
    entries(exif, nullptr);
    append(out, data);
    return out;
  }

  static void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

 private:
  bool big_;
};

// A JPEG marker segment: marker, big-endian length (counting itself), payload.
inline Bytes segment(uint16_t marker, const Bytes& payload) {
  const size_t length = payload.size() + 2;
  Bytes s{uint8_t(marker >> 8), uint8_t(marker), uint8_t(length >> 8), uint8_t(length)};
  TiffData::append(s, payload);
  return s;
}

inline Bytes exifSegment(const Bytes& tiff) {
  Bytes payload{'E', 'x', 'i', 'f', 0, 0};
  TiffData::append(payload, tiff);
  return segment(0xFFE1, payload);
}

// Start of image, the `before` segments, the Exif segment, end of image.
inline Bytes jpegWith(const Bytes& tiff, const std::vector<Bytes>& before = {}) {
  Bytes out{0xFF, 0xD8};
  for (const auto& s : before) TiffData::append(out, s);
  TiffData::append(out, exifSegment(tiff));
  TiffData::append(out, Bytes{0xFF, 0xD9});
  return out;
}

inline std::string writeBytes(const suite::test::Sandbox& sandbox, const std::string& name, const Bytes& bytes) {
  return sandbox.write(name, std::string(bytes.begin(), bytes.end()));
}

inline std::string counted(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// A record read by qxGetExifInfo, its blocks disposed at the end.
struct ExifRecord {
  QX_EXIF_INFO info{};
  int16_t status = 0;
  explicit ExifRecord(const std::string& path) {
    FSSpec spec = specOf(path);
    status = qxGetExifInfo(&spec, &info);
  }
  ~ExifRecord() { qxDisposeExifInfo(&info); }
  ExifRecord(const ExifRecord&) = delete;
  ExifRecord& operator=(const ExifRecord&) = delete;
};

}  // namespace zeltest
