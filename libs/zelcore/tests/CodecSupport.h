// Helpers of the JPEG and PNG tests: binary PNM references (P5 grey, P6
// colour) and a record's pixels in the same form.
#pragma once

#include "libs/zelcore/tests/FileSupport.h"

namespace zeltest {

struct Pnm {
  int channels = 0;  // 1 (P5) or 3 (P6)
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};

inline Pnm readPnm(const std::string& path) {
  const std::string bytes = fileBytes(path);
  Pnm out;
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) {
    ADD_FAILURE() << path << " is not a binary PNM";
    return out;
  }
  out.channels = bytes[1] == '5' ? 1 : 3;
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
  out.width = number();
  out.height = number();
  EXPECT_EQ(number(), 255) << path;
  ++pos;
  out.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
  EXPECT_EQ(out.pixels.size(), size_t(out.width) * out.height * out.channels) << path;
  return out;
}

// The record's pixels as grey bytes (mode 4) or R, G, B (other modes).
inline Pnm pnmOf(QX_ZEL_TAG* image) {
  Pnm out;
  out.width = image->width;
  out.height = image->height;
  if (image->mode == QX_MODE_GRAY256) {
    out.channels = 1;
    for (int32_t y = 0; y < image->height; ++y) {
      const auto row = storedRow(image, y);
      out.pixels.insert(out.pixels.end(), row.begin(), row.begin() + image->width);
    }
  } else {
    out.channels = 3;
    out.pixels = rgbOf(image).pixels;
  }
  return out;
}

inline Image openWith(int16_t (*reader)(FSSpec*, QX_ZEL_TAG**, QX_PROGRESS_PROC, int32_t, int32_t, char*),
                      const std::string& path, int16_t expected = 0) {
  FSSpec spec = specOf(path);
  QX_ZEL_TAG* raw = nullptr;
  EXPECT_EQ(reader(&spec, &raw, nullptr, 0, 100, nullptr), expected) << path;
  return Image(raw);
}

// Progress reports of one call.
struct ProgressLog {
  std::vector<int32_t> positions;
  static int16_t record(int32_t current, int32_t, int32_t, void* user) {
    static_cast<ProgressLog*>(user)->positions.push_back(current);
    return 0;
  }
};

}  // namespace zeltest
