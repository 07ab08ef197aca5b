// PICT files whose content is drawn: compressed QuickTime (JPEG) images and
// text open with their pixels.

#include "libs/zelcore/tests/FileSupport.h"
#include "platform/quickdraw/tests/QuickTimeFixture.h"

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

// A picture file: 512 zero bytes, then frame (0, 0, 30, 60), a 16 x 8 JPEG
// placed at (10, 5) and the text "Hi" at (40, 25).
std::string pictureFile() {
  const std::vector<uint8_t> qt = qdtest::quickTimeImageData(qdtest::twoColourJpeg(16, 8), 16, 8);
  Bytes p;
  p.raw(std::string(512, '\0'));
  p.w16(0).w16(0).w16(0).w16(30).w16(60).w16(0x0011).w16(0x02FF);
  p.op(0x0C00).w16(-2).w16(0).w32(72u << 16).w32(72u << 16).w16(0).w16(0).w16(30).w16(60).w32(0);
  p.op(0x8200).w32(uint32_t(qt.size())).raw(std::string(qt.begin(), qt.end()));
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
