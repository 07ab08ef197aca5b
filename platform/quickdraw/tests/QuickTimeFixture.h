// A compressed QuickTime image for picture tests: a JPEG whose left half is
// red and right half blue, and the data of the compressed-image opcode that
// places it at (10, 5) through its matrix.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace qdtest {

inline std::vector<uint8_t> twoColourJpeg(int w, int h) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    const bool left = x < w / 2;
    row[3 * x] = left ? 255 : 0, row[3 * x + 1] = 0, row[3 * x + 2] = left ? 0 : 255;
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

// The data of opcode 0x8200 (after its length) for a w x h JPEG.
inline std::vector<uint8_t> quickTimeImageData(const std::vector<uint8_t>& jpeg, int16_t w, int16_t h) {
  std::vector<uint8_t> data;
  auto w16 = [&](int32_t v) { data.push_back(uint8_t(v >> 8)), data.push_back(uint8_t(v)); };
  auto w32 = [&](uint32_t v) { w16(int32_t(v >> 16)), w16(int32_t(v & 0xFFFF)); };
  w16(0);                                       // version
  const uint32_t matrix[9] = {0x10000, 0, 0, 0, 0x10000, 0, 10u << 16, 5u << 16, 0x40000000};
  for (uint32_t m : matrix) w32(m);
  w32(0);                                       // matte size
  for (int i = 0; i < 4; ++i) w16(0);           // matte rect
  w16(0x0040);                                  // mode
  w16(0), w16(0), w16(h), w16(w);               // source rect
  w32(0);                                       // accuracy
  w32(0);                                       // mask size
  // Image description.
  w32(86);
  data.insert(data.end(), {'j', 'p', 'e', 'g'});
  w32(0), w16(0), w16(0), w16(0), w16(0), w32(0), w32(0), w32(0);
  w16(w), w16(h), w32(72u << 16), w32(72u << 16), w32(static_cast<uint32_t>(jpeg.size())), w16(1);
  data.resize(data.size() + 32, 0);             // name
  w16(24), w16(-1);
  data.insert(data.end(), jpeg.begin(), jpeg.end());
  return data;
}

}  // namespace qdtest
