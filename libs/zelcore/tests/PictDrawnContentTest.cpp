// PICT files whose content is drawn: compressed QuickTime (JPEG) images and
// text open with their pixels.

#include "libs/zelcore/tests/FileSupport.h"

#include <cstdio>
#include <jpeglib.h>

namespace zeltest {
namespace {

class PictDrawnContentTest : public ZelTest {};

struct Bytes {
  std::string b;
  Bytes& w16(int32_t v) {
    b.push_back(char(v >> 8)), b.push_back(char(v));
    return *this;
  }
  Bytes& w32(uint32_t v) { return w16(int32_t(v >> 16)).w16(int32_t(v & 0xFFFF)); }
  Bytes& op(uint16_t v) {
    if (b.size() & 1) b.push_back(0);
    return w16(v);
  }
  Bytes& raw(const std::string& s) {
    b += s;
    return *this;
  }
};

std::string jpegOf(int w, int h) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(w), c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(w) * 3);
  for (int x = 0; x < w; ++x) row[3 * x] = x < w / 2 ? 255 : 0, row[3 * x + 2] = x < w / 2 ? 0 : 255;
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

// A picture file: 512 zero bytes, then frame (0, 0, 30, 60), a 16 x 8 JPEG
// placed at (10, 5) and the text "Hi" at (40, 25).
std::string pictureFile() {
  const std::string jpeg = jpegOf(16, 8);
  Bytes qt;
  qt.w16(0);
  for (uint32_t m : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 10u << 16, 5u << 16, 0x40000000u}) qt.w32(m);
  qt.w32(0).w16(0).w16(0).w16(0).w16(0).w16(0x40).w16(0).w16(0).w16(8).w16(16).w32(0).w32(0);
  qt.w32(86).raw("jpeg").w32(0).w16(0).w16(0).w16(0).w16(0).w32(0).w32(0).w32(0);
  qt.w16(16).w16(8).w32(72u << 16).w32(72u << 16).w32(uint32_t(jpeg.size())).w16(1);
  qt.raw(std::string(32, '\0')).w16(24).w16(-1).raw(jpeg);
  Bytes p;
  p.raw(std::string(512, '\0'));
  p.w16(0).w16(0).w16(0).w16(30).w16(60).w16(0x0011).w16(0x02FF);
  p.op(0x0C00).w16(-2).w16(0).w32(72u << 16).w32(72u << 16).w16(0).w16(0).w16(30).w16(60).w32(0);
  p.op(0x8200).w32(uint32_t(qt.b.size())).raw(qt.b);
  p.op(0x000D).w16(16);
  p.op(0x0028).w16(25).w16(40).raw(std::string("\x02Hi", 3));
  p.op(0x00FF);
  return p.b;
}

TEST_F(PictDrawnContentTest, QuickTimeJpegAndTextOpenWithTheirPixels) {
  FSSpec spec = specOf(sandbox.write("qt.pict", pictureFile()));
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetFileInfo(&spec, &info), 0);
  EXPECT_EQ(info.mode, 8);
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  EXPECT_EQ(image->mode, 9);
  ASSERT_EQ(image->width, 60);
  ASSERT_EQ(image->height, 30);
  uint8_t rgb[3];
  qxZelGetPixelRGB(image.get(), 12, 8, rgb);
  EXPECT_GT(rgb[0], 200);
  EXPECT_LT(rgb[2], 60);
  qxZelGetPixelRGB(image.get(), 23, 9, rgb);
  EXPECT_LT(rgb[0], 60);
  EXPECT_GT(rgb[2], 200);
  qxZelGetPixelRGB(image.get(), 3, 3, rgb);
  EXPECT_EQ(rgb[0] & rgb[1] & rgb[2], 255);
  // The text's ink lies right of its origin and above its baseline.
  int dark = 0;
  for (int32_t y = 10; y < 27; ++y)
    for (int32_t x = 38; x < 60; ++x) {
      qxZelGetPixelRGB(image.get(), x, y, rgb);
      dark += rgb[0] < 100;
    }
  EXPECT_GT(dark, 10);
}

}  // namespace
}  // namespace zeltest
