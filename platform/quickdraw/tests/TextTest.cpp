// Text in offscreen worlds: font numbers map to installed families, strings
// land at the pen on the baseline and move it by their width, styles change
// the ink, and clipping and transfer modes hold.

#include "platform/quickdraw/Text.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace qd {
namespace {

class TextTest : public suite::test::SandboxTest {};

// The ink's bounding box: pixels that are no longer white.
Rect inked(const GWorld& w, uint32_t background = 0x00FFFFFF) {
  Rect r{w.height(), w.width(), 0, 0};
  for (int32_t y = 0; y < w.height(); ++y)
    for (int32_t x = 0; x < w.width(); ++x)
      if (w.pixel(x, y) != background)
        r.top = std::min(r.top, y), r.left = std::min(r.left, x), r.bottom = std::max(r.bottom, y + 1),
        r.right = std::max(r.right, x + 1);
  return r;
}

int64_t darkness(const GWorld& w) {
  int64_t sum = 0;
  for (int32_t y = 0; y < w.height(); ++y)
    for (int32_t x = 0; x < w.width(); ++x) sum += 255 - (w.pixel(x, y) & 0xFF);
  return sum;
}

TEST_F(TextTest, ClassicNumbersMapToInstalledFamilies) {
  EXPECT_EQ(GetFNum("Times"), times);
  EXPECT_EQ(GetFNum("helvetica"), helvetica);
  EXPECT_EQ(GetFNum("Monaco"), monaco);
  EXPECT_EQ(fontName(courier), "Courier");
  for (int16_t n : {systemFont, geneva, newYork, monaco, times, helvetica, courier})
    EXPECT_FALSE(installedFamily(n).empty()) << n;
  // A serif, a sans and a monospaced number do not all land on one family.
  EXPECT_NE(installedFamily(times), installedFamily(helvetica));
  EXPECT_NE(installedFamily(helvetica), installedFamily(courier));
  // Names never seen get numbers of their own, stable from then on.
  const int16_t n = GetFNum("Some Unknown Face");
  EXPECT_GE(n, 1024);
  EXPECT_EQ(GetFNum("some unknown face"), n);
  EXPECT_FALSE(installedFamily(n).empty());  // drawn in the default family
  setFontName(300, "Courier");
  EXPECT_EQ(installedFamily(300), installedFamily(courier));
}

TEST_F(TextTest, DrawStringSitsOnTheBaselineAndMovesThePen) {
  auto w = GWorld::create(200, 60);
  ASSERT_TRUE(w);
  TextFont(*w, helvetica);
  TextSize(*w, 24);
  w->moveTo(10, 40);
  const int32_t width = StringWidth(*w, "Hxg");
  DrawString(*w, "Hxg");
  EXPECT_EQ(w->penX, 10 + width);
  EXPECT_EQ(w->penY, 40);
  const Rect ink = inked(*w);
  const FontInfo info = GetFontInfo(*w);
  EXPECT_GE(ink.left, 9);
  EXPECT_LE(ink.right, 10 + width + 2);
  EXPECT_LT(ink.top, 40 - 12);          // the H stands above the baseline
  EXPECT_GT(ink.bottom, 41);            // the g hangs below it
  EXPECT_GE(ink.top, 40 - info.ascent - 1);
  EXPECT_LE(ink.bottom, 40 + info.descent + 1);
  EXPECT_GT(info.ascent, 15);
  EXPECT_GT(info.descent, 2);
  EXPECT_GT(info.widMax, 10);
}

TEST_F(TextTest, SizesAndStylesChangeWidthAndInk) {
  TextStyle plain{times, 12, normal, srcOr};
  TextStyle big = plain;
  big.size = 36;
  EXPECT_GT(textWidth(big, "Quick"), 2 * textWidth(plain, "Quick"));
  EXPECT_EQ(textWidth(plain, ""), 0);
  TextStyle ext = plain, cond = plain;
  ext.face = extend, cond.face = condense;
  EXPECT_EQ(textWidth(ext, "abcd"), textWidth(plain, "abcd") + 4);
  EXPECT_EQ(textWidth(cond, "abcd"), textWidth(plain, "abcd") - 4);
  // Monospaced digits and letters share one advance.
  const TextStyle mono{courier, 20, normal, srcOr};
  EXPECT_EQ(textWidth(mono, "iiii"), textWidth(mono, "WWWW"));
  // Size 0 is the default 12.
  TextStyle zero = plain;
  zero.size = 0;
  EXPECT_EQ(textWidth(zero, "Quick"), textWidth(plain, "Quick"));

  // Bold and underline add ink; the underline spans the advance.
  struct Case {
    uint8_t face;
  };
  auto inkOf = [](uint8_t face) {
    auto w = GWorld::create(200, 50);
    drawText(*w, TextStyle{helvetica, 24, face, srcOr}, 5, 30, "Imaging");
    return darkness(*w);
  };
  const int64_t base = inkOf(normal);
  EXPECT_GT(base, 0);
  for (uint8_t face : {uint8_t(bold), uint8_t(underline), uint8_t(outline), uint8_t(shadow)})
    EXPECT_NE(inkOf(face), base) << int(face);
  EXPECT_GT(inkOf(bold), base);
  EXPECT_GT(inkOf(underline), base);
  auto w = GWorld::create(200, 50);
  drawText(*w, TextStyle{helvetica, 24, underline, srcOr}, 5, 30, "Imaging");
  const int32_t adv = textWidth(TextStyle{helvetica, 24, underline, srcOr}, "Imaging");
  int dark = 0;
  for (int32_t x = 5; x < 5 + adv; ++x) dark += (w->pixel(x, 31) & 0xFF) < 128;
  EXPECT_GE(dark, adv - 1);
  // Italic leans: the ink of an upright I is narrower than a slanted one.
  auto widthOf = [](uint8_t face) {
    auto v = GWorld::create(100, 60);
    drawText(*v, TextStyle{helvetica, 40, face, srcOr}, 20, 50, "I");
    return inked(*v).width();
  };
  EXPECT_GT(widthOf(italic), widthOf(normal));
}

TEST_F(TextTest, InkClipAndModes) {
  auto w = GWorld::create(120, 40);
  w->foreColor = {0xFFFF, 0, 0};
  w->setClip(Region(Rect{0, 0, 40, 30}));
  TextSize(*w, 20);
  w->moveTo(2, 30);
  DrawString(*w, "MMMMMM");
  const Rect ink = inked(*w);
  EXPECT_LE(ink.right, 30);
  bool sawRed = false;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 30; ++x) sawRed |= w->pixel(x, y) == 0x00FF0000u;
  EXPECT_TRUE(sawRed);

  // srcXor twice gives the world back; srcBic paints the back colour.
  auto x = GWorld::create(80, 30);
  TextSize(*x, 24);
  x->fillRect(x->bounds(), {0x8000, 0x8000, 0x8000});
  const uint32_t grey = x->pixel(0, 0);
  TextMode(*x, srcXor);
  drawText(*x, x->text, 5, 22, "Xo");
  EXPECT_NE(inked(*x, grey).width(), 0);
  drawText(*x, x->text, 5, 22, "Xo");
  EXPECT_TRUE(inked(*x, grey).empty());
  TextMode(*x, srcBic);
  x->backColor = {0, 0, 0xFFFF};
  drawText(*x, x->text, 5, 22, "Xo");
  bool sawBlue = false;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t c = 0; c < 80; ++c) sawBlue |= (x->pixel(c, y) & 0xFF) > 0xE0 && (x->pixel(c, y) >> 16) < 0x20;
  EXPECT_TRUE(sawBlue);
}

TEST_F(TextTest, OddInputDrawsSafely) {
  auto w = GWorld::create(50, 20);
  ASSERT_TRUE(w);
  auto pixels = [&] {
    std::vector<uint32_t> all;
    for (int32_t y = 0; y < w->height(); ++y)
      for (int32_t x = 0; x < w->width(); ++x) all.push_back(w->pixel(x, y));
    return all;
  };
  const auto white = pixels();

  // Far outside the world: nothing drawn, the pen still moves by the width.
  w->moveTo(-1000, -1000);
  const int32_t farWidth = StringWidth(*w, "far away");
  EXPECT_GT(farWidth, 0);
  DrawString(*w, "far away");
  EXPECT_EQ(pixels(), white);
  EXPECT_EQ(w->penX, -1000 + farWidth);

  // Each malformed byte stands for one replacement character.
  w->moveTo(5, 15);
  const std::string malformed("\xFF\xC3", 2);
  EXPECT_EQ(StringWidth(*w, malformed), StringWidth(*w, "\uFFFD\uFFFD"));
  DrawString(*w, malformed);
  EXPECT_EQ(w->penX, 5 + StringWidth(*w, "\uFFFD\uFFFD"));

  // Control characters neither draw nor move the pen.
  const auto before = pixels();
  const int32_t penBefore = w->penX;
  DrawString(*w, "\r\n\t");
  EXPECT_EQ(pixels(), before);
  EXPECT_EQ(w->penX, penBefore);

  // A size below one draws at the default size of 12.
  TextSize(*w, 12);
  const int32_t at12 = StringWidth(*w, "x");
  TextSize(*w, -5);
  EXPECT_EQ(StringWidth(*w, "x"), at12);

  // A huge size is measured but not drawn: no bitmap of hundreds of megabytes.
  TextSize(*w, 30000);
  w->moveTo(5, 15);
  const auto beforeHuge = pixels();
  const int32_t hugeWidth = StringWidth(*w, "x");
  EXPECT_GT(hugeWidth, 1000);
  DrawString(*w, "x");
  EXPECT_EQ(pixels(), beforeHuge);
  EXPECT_EQ(w->penX, 5 + hugeWidth);
}

// A version-2 picture, frame 0,0,40,100: a font name bound to number 300
// ("Courier"), that font at 20, red, long text "Hi" at (10, 30), then "Hi"
// again 40 pixels to the right.
std::vector<uint8_t> textPicture() {
  std::vector<uint8_t> p = {0, 0, 0, 0, 0, 0, 0, 40, 0, 100, 0x00, 0x11, 0x02, 0xFF,
                            0x00, 0x2C, 0x00, 0x0A, 0x01, 0x2C, 7, 'C', 'o', 'u', 'r', 'i', 'e', 'r',
                            0x00, 0x03, 0x01, 0x2C,                 // font 300
                            0x00, 0x0D, 0x00, 20,                   // size 20
                            0x00, 0x1A, 0xFF, 0xFF, 0, 0, 0, 0,     // red
                            0x00, 0x28, 0, 30, 0, 10, 2, 'H', 'i', 0,  // at h 10, v 30; pad
                            0x00, 0x29, 40, 2, 'H', 'i',            // 40 to the right
                            0x00, 0xFF};
  return p;
}

TEST_F(TextTest, PicturesDrawTheirText) {
  const auto pic = textPicture();
  auto w = GWorld::create(100, 40);
  w->text.size = 9;
  ASSERT_EQ(drawPicture(pic, *w, {0, 0, 40, 100}), pictOk);
  EXPECT_EQ(w->text.size, 9);  // the world's own text state is kept
  EXPECT_EQ(fontName(300), "Courier");
  const Rect ink = inked(*w);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 9);
  EXPECT_LT(ink.left, 16);
  EXPECT_GT(ink.right, 52);  // the second run starts at 50
  EXPECT_LE(ink.bottom, 32);
  EXPECT_GT(ink.top, 10);
  int reds = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 100; ++x) reds += w->pixel(x, y) == 0x00FF0000u;
  EXPECT_GT(reds, 10);
  // Drawn twice as large, the text grows with it.
  auto big = GWorld::create(200, 80);
  ASSERT_EQ(drawPicture(pic, *big, {0, 0, 80, 200}), pictOk);
  const Rect bigInk = inked(*big);
  EXPECT_GT(bigInk.height(), ink.height() * 3 / 2);
  EXPECT_GE(bigInk.left, 19);
  // Every cut of the picture draws safely and answers a status.
  for (size_t n = 0; n < pic.size(); ++n) {
    auto v = GWorld::create(100, 40);
    const int16_t st = drawPicture(std::span<const uint8_t>(pic.data(), n), *v, {0, 0, 40, 100});
    EXPECT_TRUE(st >= pictOk && st <= pictNoMemory) << n;
  }
}

TEST(MacRoman, ConvertsToUtf8) {
  const uint8_t bytes[] = {'A', 0x80, 0x8E, 0xA5, 0xD2, 0xDB, 0xFF};
  EXPECT_EQ(macRomanToUtf8(bytes), "A\xC3\x84\xC3\xA9\xE2\x80\xA2\xE2\x80\x9C\xE2\x82\xAC\xCB\x87");
}

}  // namespace
}  // namespace qd
