// The picture player's shapes, patterns and QuickTime JPEG images.

#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/QuickTime.h"
#include "platform/quickdraw/tests/QuickTimeFixture.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <random>

namespace qd {
namespace {

// A version-2 picture of the given frame around the opcode bytes.
class Pict {
 public:
  Pict(int16_t bottom, int16_t right) {
    bytes_ = {0, 0, 0, 0, 0, 0};
    w16(bottom), w16(right);
    w16(0x0011), w16(0x02FF);
  }
  Pict& op(uint16_t code) {
    if (bytes_.size() & 1) bytes_.push_back(0);
    return w16(code);
  }
  Pict& w16(int32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Pict& w32(uint32_t v) { return w16(static_cast<int32_t>(v >> 16)).w16(static_cast<int32_t>(v & 0xFFFF)); }
  Pict& rect(int16_t t, int16_t l, int16_t b, int16_t r) { return w16(t).w16(l).w16(b).w16(r); }
  Pict& raw(const std::vector<uint8_t>& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  std::vector<uint8_t> end() {
    op(0x00FF);
    return bytes_;
  }

 private:
  std::vector<uint8_t> bytes_;
};

constexpr uint32_t kWhite = 0x00FFFFFF, kBlack = 0;

TEST(Shapes, PatternsPolygonsArcsAndRoundRects) {
  const std::vector<uint8_t> checker = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  const std::vector<uint8_t> solid(8, 0xFF);
  Pict p(40, 40);
  p.op(0x0009).raw(checker).op(0x0031).rect(0, 0, 8, 8);      // checker paint
  p.op(0x0009).raw(solid);
  p.op(0x000B).w16(10).w16(10).op(0x0041).rect(10, 0, 20, 20);  // round rect
  p.op(0x0071).w16(22).rect(20, 20, 39, 39).w16(20).w16(20).w16(39).w16(20).w16(39).w16(39);  // triangle
  p.op(0x0061).rect(0, 20, 20, 40).w16(0).w16(90);            // top-right quarter
  // A dither colour pattern is sized and passed over; drawing goes on.
  p.op(0x0013).w16(2).raw(solid).w16(0xFFFF).w16(0).w16(0);
  p.op(0x0031).rect(30, 0, 32, 4);
  const auto pic = p.end();
  auto w = GWorld::create(40, 40);
  ASSERT_EQ(drawPicture(pic, *w, {0, 0, 40, 40}), pictOk);
  EXPECT_EQ(w->pixel(0, 0), kBlack);
  EXPECT_EQ(w->pixel(1, 0), kWhite);
  EXPECT_EQ(w->pixel(1, 1), kBlack);
  EXPECT_EQ(w->pixel(0, 10), kWhite);   // rounded corner
  EXPECT_EQ(w->pixel(10, 15), kBlack);  // middle of the round rect
  EXPECT_EQ(w->pixel(19, 10), kWhite);
  EXPECT_EQ(w->pixel(25, 35), kBlack);  // inside the triangle
  EXPECT_EQ(w->pixel(37, 22), kWhite);  // beside it
  EXPECT_EQ(w->pixel(36, 4), kBlack);   // the arc's quarter
  EXPECT_EQ(w->pixel(24, 4), kWhite);
  EXPECT_EQ(w->pixel(36, 16), kWhite);
  EXPECT_EQ(w->pixel(2, 31), kBlack);   // after the colour pattern
  // The world's own pen state is back.
  EXPECT_EQ(w->penPat[0], 0xFF);
  // Every cut draws safely.
  for (size_t n = 0; n < pic.size(); ++n) {
    auto v = GWorld::create(40, 40);
    const int16_t st = drawPicture(std::span<const uint8_t>(pic.data(), n), *v, {0, 0, 40, 40});
    EXPECT_TRUE(st >= pictOk && st <= pictNoMemory) << n;
  }
}

TEST(Shapes, PixelPatternsPaintTheirColours) {
  Pict p(8, 8);
  p.op(0x0013).w16(1).raw(std::vector<uint8_t>(8, 0xFF));
  p.w16(0x8002).rect(0, 0, 2, 2).w16(0).w16(0).w32(0).w32(72u << 16).w32(72u << 16);
  p.w16(0).w16(8).w16(1).w16(8).w32(0).w32(0).w32(0);
  p.w32(0).w16(0).w16(1).w16(0).w16(0xFFFF).w16(0).w16(0).w16(1).w16(0).w16(0).w16(0xFFFF);
  p.raw({0, 1, 1, 0});
  p.op(0x0031).rect(0, 0, 4, 8);
  p.op(0x0009).raw(std::vector<uint8_t>(8, 0xFF)).op(0x0031).rect(4, 0, 8, 8);
  const auto pic = p.end();
  auto w = GWorld::create(8, 8);
  ASSERT_EQ(drawPicture(pic, *w, {0, 0, 8, 8}), pictOk);
  EXPECT_EQ(w->pixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(w->pixel(1, 0), 0x000000FFu);
  EXPECT_EQ(w->pixel(0, 1), 0x000000FFu);
  EXPECT_EQ(w->pixel(3, 3), 0x00FF0000u);
  EXPECT_EQ(w->pixel(3, 5), kBlack);  // a plain pattern replaces the colour one
}

TEST(Shapes, FramesAndErase) {
  Pict p(20, 20);
  p.op(0x0031).rect(0, 0, 20, 20);   // all black
  p.op(0x0032).rect(2, 2, 18, 18);   // erase: white inside
  p.op(0x0050).rect(2, 2, 18, 18);   // frame oval
  p.op(0x0070).w16(22).rect(0, 0, 0, 0).w16(10).w16(5).w16(10).w16(15).w16(15).w16(15);  // frame poly (lines)
  const auto pic = p.end();
  auto w = GWorld::create(20, 20);
  ASSERT_EQ(drawPicture(pic, *w, {0, 0, 20, 20}), pictOk);
  EXPECT_EQ(w->pixel(0, 0), kBlack);
  EXPECT_EQ(w->pixel(10, 13), kWhite);  // inside the frame
  EXPECT_EQ(w->pixel(10, 2), kBlack);   // top of the oval's frame
  EXPECT_EQ(w->pixel(3, 3), kWhite);    // corner outside the oval
  EXPECT_EQ(w->pixel(8, 10), kBlack);   // on the polygon's first edge
  EXPECT_EQ(w->pixel(15, 12), kBlack);  // on its second edge
}

using qdtest::twoColourJpeg;

std::vector<uint8_t> quickTimePicture(const std::vector<uint8_t>& jpeg, int16_t w, int16_t h) {
  const std::vector<uint8_t> data = qdtest::quickTimeImageData(jpeg, w, h);
  Pict p(30, 40);
  p.op(0x8200).w32(static_cast<uint32_t>(data.size())).raw(data);
  return p.end();
}

TEST(QuickTime, JpegImagesAreDrawnWhereTheMatrixPlacesThem) {
  const auto pic = quickTimePicture(twoColourJpeg(16, 8), 16, 8);
  auto w = GWorld::create(40, 30);
  ASSERT_EQ(drawPicture(pic, *w, {0, 0, 30, 40}), pictOk);
  auto near = [](uint32_t px, uint32_t want) {
    for (int s = 0; s <= 16; s += 8)
      if (std::abs(int(px >> s & 0xFF) - int(want >> s & 0xFF)) > 40) return false;
    return true;
  };
  EXPECT_TRUE(near(w->pixel(12, 8), 0xFF0000)) << std::hex << w->pixel(12, 8);
  EXPECT_TRUE(near(w->pixel(23, 9), 0x0000FF)) << std::hex << w->pixel(23, 9);
  EXPECT_EQ(w->pixel(5, 3), kWhite);
  EXPECT_EQ(w->pixel(30, 20), kWhite);
  // Drawn at twice the size, the image doubles with the picture.
  auto big = GWorld::create(80, 60);
  ASSERT_EQ(drawPicture(pic, *big, {0, 0, 60, 80}), pictOk);
  EXPECT_TRUE(near(big->pixel(24, 16), 0xFF0000));
  EXPECT_TRUE(near(big->pixel(48, 24), 0x0000FF));

  // Damaged JPEG data draws nothing and the picture still ends well; every
  // cut of the picture answers a status.
  std::vector<uint8_t> bad = twoColourJpeg(16, 8);
  bad.resize(bad.size() / 3);
  for (size_t i = 20; i < bad.size(); i += 5) bad[i] ^= 0x5A;
  auto v = GWorld::create(40, 30);
  const auto broken = quickTimePicture(bad, 16, 8);
  EXPECT_EQ(drawPicture(broken, *v, {0, 0, 30, 40}), pictOk);
  for (size_t n = 0; n < pic.size(); n += 7) {
    auto u = GWorld::create(40, 30);
    const int16_t st = drawPicture(std::span<const uint8_t>(pic.data(), n), *u, {0, 0, 30, 40});
    EXPECT_TRUE(st >= pictOk && st <= pictNoMemory) << n;
  }
  DecodedImage out;
  EXPECT_FALSE(decodeJpeg(std::span<const uint8_t>(bad.data(), 3), &out));
}

}  // namespace
}  // namespace qd

namespace qd {
namespace {

// Pictures with every kind of opcode the player draws, damaged at random
// (a fixed seed): every one draws within the world or answers a status. The
// text in them reaches fontconfig: a private home.
class PictureDamage : public suite::test::SandboxTest {};

TEST_F(PictureDamage, RandomDamageNeverEscapes) {
  const std::vector<uint8_t> solid(8, 0xFF);
  Pict p(40, 40);
  p.op(0x0001).w16(28).rect(0, 0, 40, 40).w16(0).w16(0).w16(40).w16(0x7FFF).w16(40).w16(0).w16(40).w16(0x7FFF).w16(0x7FFF);
  p.op(0x0009).raw(solid).op(0x000B).w16(6).w16(6).op(0x0041).rect(1, 1, 30, 30);
  p.op(0x0071).w16(22).rect(0, 0, 39, 39).w16(0).w16(0).w16(39).w16(0).w16(39).w16(39);
  p.op(0x0061).rect(0, 0, 40, 40).w16(45).w16(-120);
  p.op(0x0022).w16(5).w16(5).w16(0x0A0A).op(0x0023).w16(0xF6F6);
  p.op(0x0013).w16(1).raw(solid).w16(0x8002).rect(0, 0, 2, 8).raw(std::vector<uint8_t>(36, 0));
  p.raw({0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0}).raw({0x40, 0x40, 0x02, 0x02});
  p.op(0x0028).w16(20).w16(3).raw({3, 'a', 'b', 'c'});
  auto base = p.end();
  const auto qt = quickTimePicture(twoColourJpeg(16, 8), 16, 8);
  std::mt19937 random(20261216);
  for (const auto& picture : {base, qt}) {
    auto w = GWorld::create(40, 40);
    ASSERT_EQ(drawPicture(picture, *w, {0, 0, 40, 40}), pictOk);
    for (int round = 0; round < 1500; ++round) {
      std::vector<uint8_t> bad = picture;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f) bad[12 + random() % (bad.size() - 12)] = static_cast<uint8_t>(random());
      if (random() % 4 == 0) bad.resize(12 + random() % (bad.size() - 12));
      auto v = GWorld::create(40, 40);
      const int16_t st = drawPicture(bad, *v, {0, 0, 40, 40});
      EXPECT_TRUE(st >= pictOk && st <= pictNoMemory);
    }
  }
}

}  // namespace
}  // namespace qd
