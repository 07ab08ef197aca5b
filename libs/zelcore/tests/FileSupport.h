// Helpers of the image-file tests: file specs, reference PPM files and the
// colours of a decoded record.
#pragma once

#include "libs/zelcore/tests/ImageSupport.h"

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sstream>

namespace zeltest {

inline FSSpec specOf(const std::string& path) {
  FSSpec spec{};
  FSPathMakeSpec(path.c_str(), &spec);
  return spec;
}

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Rgb {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // R, G, B, row after row
};

// A binary PPM (P6, maxval 255), comments allowed.
inline Rgb readPpm(const std::string& path) {
  const std::string bytes = fileBytes(path);
  size_t pos = 2;
  auto number = [&]() {
    for (;;) {
      while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
      if (pos < bytes.size() && bytes[pos] == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
        continue;
      }
      break;
    }
    int v = 0;
    while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) v = v * 10 + (bytes[pos++] - '0');
    return v;
  };
  Rgb out;
  EXPECT_EQ(bytes.substr(0, 2), "P6") << path;
  out.width = number();
  out.height = number();
  EXPECT_EQ(number(), 255) << path;
  ++pos;
  out.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
  EXPECT_EQ(out.pixels.size(), size_t(out.width) * out.height * 3) << path;
  return out;
}

// The colours of every pixel of a record.
inline Rgb rgbOf(QX_ZEL_TAG* image) {
  Rgb out;
  out.width = image->width;
  out.height = image->height;
  std::vector<uint8_t> row(size_t(image->width) * 3);
  for (int32_t y = 0; y < image->height; ++y) {
    EXPECT_EQ(qxZelGet24bitHorLine(image, 0, image->width - 1, y, row.data()), 0);
    out.pixels.insert(out.pixels.end(), row.begin(), row.end());
  }
  return out;
}

// Index of the first differing byte, or -1; `mask` is applied to both sides
// per channel (R, G, B).
inline long firstDifference(const Rgb& a, const Rgb& b, const uint8_t mask[3]) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if ((a.pixels[i] & mask[i % 3]) != (b.pixels[i] & mask[i % 3])) return static_cast<long>(i);
  return -1;
}

// Files written while this lives cannot grow past `bytes` (writes beyond fail
// as on a full disk).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int);
};

inline std::string fixturePath(const std::string& name) {
  return suite::test::fixture("libs/zelcore/tests/fixtures/" + name);
}

}  // namespace zeltest
