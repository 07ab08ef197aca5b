// The offscreen layer: region algebra, painting through the clip, scaled and
// masked blits of every depth, PackBits, opcode sizing and the picture
// player on well-formed and damaged pictures.

#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

TEST(Region, Algebra) {
  const Region a(Rect{0, 0, 10, 10}), b(Rect{5, 5, 15, 15});
  EXPECT_EQ(a.unite(b).bounds(), (Rect{0, 0, 15, 15}));
  EXPECT_EQ(a.intersect(b).bounds(), (Rect{5, 5, 10, 10}));
  const Region d = a.subtract(b);
  // contains takes the horizontal position first, while Rect lists its top first.
  EXPECT_TRUE(d.contains(1, 1));
  EXPECT_FALSE(d.contains(7, 7));
  EXPECT_TRUE(a.intersect(Region(Rect{20, 20, 30, 30})).empty());
  // The horizontal shift comes first, so 3 moves left and right while 4 moves top and bottom.
  EXPECT_EQ(a.offset(3, 4).bounds(), (Rect{4, 3, 14, 13}));
  const Rect two[] = {{0, 0, 1, 1}, {5, 5, 6, 6}};
  EXPECT_EQ(Region::fromRects(two).rects().size(), 2u);
  // Zero height makes the region empty although the width is 6.
  EXPECT_TRUE(Region(Rect{3, 3, 3, 9}).empty());
}

TEST(GWorld, PaintingStaysInsideTheClip) {
  auto w = GWorld::create(20, 10);
  ASSERT_TRUE(w);
  // A new world starts out white.
  EXPECT_EQ(w->pixel(0, 0), 0x00FFFFFFu);
  w->setClip(Region(Rect{0, 0, 10, 10}));
  // Columns 2 to 17 are asked for but the clip ends at 10, so x = 5 turns black and x = 12 stays
  // white.
  w->paintRect({2, 2, 8, 18});
  EXPECT_EQ(w->pixel(5, 5), 0u);
  EXPECT_EQ(w->pixel(12, 5), 0x00FFFFFFu);
  w->setClip(Region(w->bounds()));
  w->invertRect({0, 0, 1, 1});
  EXPECT_EQ(w->pixel(0, 0), 0u);
  w->foreColor = {0xFFFF, 0, 0};
  w->moveTo(0, 9);
  w->lineTo(19, 9);
  EXPECT_EQ(w->pixel(10, 9), 0x00FF0000u);
  w->paintRect({-5, -5, 100, 100});  // clipped to the world
  // A world without width is refused with a null result.
  EXPECT_FALSE(GWorld::create(0, 5));
}

TEST(CopyBits, DepthsScalingAndMask) {
  // A 4-pixel row at each depth: indexes 0, 1, 2, 3 of a grey ramp.
  const std::vector<RGBColor> ramp = {{0, 0, 0}, {0x5555, 0x5555, 0x5555}, {0xAAAA, 0xAAAA, 0xAAAA}, {0xFFFF, 0xFFFF, 0xFFFF}};
  struct Case {
    int16_t depth;
    std::vector<uint8_t> row;
  };
  // All three rows spell the indexes 0, 1, 2, 3: 0x1B is 00 01 10 11 in two-bit steps, and 0x01
  // 0x23 holds one index per half byte.
  const Case cases[] = {{2, {0x1B}}, {4, {0x01, 0x23}}, {8, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    auto w = GWorld::create(8, 2);
    PixelMap map;
    map.data = c.row.data();
    map.rowBytes = static_cast<int32_t>(c.row.size());
    map.bounds = {0, 0, 1, 4};
    map.depth = c.depth;
    map.colors = ramp;
    // Doubles the map in both directions, so columns 2 and 3 show index 1 and columns 6 and 7 show
    // index 3.
    ASSERT_TRUE(copyBits(map, map.bounds, *w, {0, 0, 2, 8}, srcCopy, nullptr));
    EXPECT_EQ(w->pixel(2, 1), 0x00555555u) << c.depth;
    EXPECT_EQ(w->pixel(7, 0), 0x00FFFFFFu) << c.depth;
    EXPECT_EQ(w->pixel(0, 0), 0u) << c.depth;
  }
  // 16 and 32 bits; a 1-bit map without colours is black on white.
  const uint8_t p16[] = {0x7C, 0x00};
  const uint8_t p32[] = {0, 1, 2, 3};
  const uint8_t p1[] = {0x80};
  auto w = GWorld::create(3, 1);
  PixelMap m16{p16, 2, {0, 0, 1, 1}, 16, {}}, m32{p32, 4, {0, 0, 1, 1}, 32, {}}, m1{p1, 1, {0, 0, 1, 2}, 1, {}};
  ASSERT_TRUE(copyBits(m16, m16.bounds, *w, {0, 0, 1, 1}, srcCopy, nullptr));
  ASSERT_TRUE(copyBits(m32, m32.bounds, *w, {0, 1, 1, 2}, srcCopy, nullptr));
  // Five-bit red at its maximum, 31, is expected as 0xF8: shifted up by three with the low bits
  // left at zero.
  EXPECT_EQ(w->pixel(0, 0), 0x00F80000u);
  // The first of the four bytes does not reach the colour.
  EXPECT_EQ(w->pixel(1, 0), 0x00010203u);
  const Region mask(Rect{0, 2, 1, 3});
  // Stretches source column 1, the clear second bit of 0x80, over all three columns, while the
  // mask lets only column 2 through.
  ASSERT_TRUE(copyBits(m1, {0, 1, 1, 2}, *w, {0, 0, 1, 3}, srcCopy, &mask));
  EXPECT_EQ(w->pixel(2, 0), 0x00FFFFFFu);  // bit 1 is clear
  EXPECT_EQ(w->pixel(0, 0), 0x00F80000u);  // outside the mask
  // Rows that do not cover the bounds are refused.
  PixelMap narrow{p1, 1, {0, 0, 1, 9}, 1, {}};
  // Nine one-bit pixels need two bytes, but the row has one.
  EXPECT_FALSE(copyBits(narrow, narrow.bounds, *w, {0, 0, 1, 3}, srcCopy, nullptr));
}

TEST(PackBits, RoundTripAndLimits) {
  // Mixes runs and literals; the 300 nines exceed the 129 repeats one run can hold, so the packer
  // has to split them.
  std::vector<uint8_t> data = {1, 1, 1, 1, 2, 3, 4, 4, 5};
  data.insert(data.end(), 300, 9);
  const std::vector<uint8_t> packed = packBits(data);
  std::vector<uint8_t> back(data.size());
  EXPECT_EQ(unpackBits(packed, back.data(), int64_t(back.size())), int64_t(data.size()));
  EXPECT_EQ(back, data);
  // -128 repeats 129 times.
  const uint8_t run[] = {0x80, 7};
  std::vector<uint8_t> out(200);
  EXPECT_EQ(unpackBits(run, out.data(), 200), 129);
  // The run needs 129 bytes and only 100 are allowed, which is an error rather than a shortened
  // result.
  EXPECT_EQ(unpackBits(run, out.data(), 100), -1);
  // A count of 5 announces six literal bytes and only two follow.
  const uint8_t cut[] = {5, 1, 2};
  EXPECT_EQ(unpackBits(cut, out.data(), 200), -1);
  // 0xFF is -1, which means two copies; with two-byte units the pair 12 34 is repeated as a whole
  // and fills 4 bytes.
  const uint8_t units[] = {0xFF, 0x12, 0x34};
  EXPECT_EQ(unpackBits(units, out.data(), 200, 2), 4);
  EXPECT_EQ(out[2], 0x12);
  EXPECT_EQ(out[3], 0x34);
}

TEST(Opcodes, Sizes) {
  // The same bytes read as 5 for a 16-bit length and as 0x00050000 for a 32-bit one.
  const uint8_t len[] = {0x00, 0x05, 0, 0, 0, 0, 0};
  EXPECT_EQ(opcodeDataSize(0x0030, len), 8);
  EXPECT_EQ(opcodeDataSize(0x00A0, len), 2);
  // Two more than the 5 in the data, since the fixed words ahead of the variable part count too.
  EXPECT_EQ(opcodeDataSize(0x00A5, len), 7);
  EXPECT_EQ(opcodeDataSize(0x0075, len), 5);
  EXPECT_EQ(opcodeDataSize(0x0C01, len), 24);
  EXPECT_EQ(opcodeDataSize(0x02FF, len), 0);
  EXPECT_EQ(opcodeDataSize(0x00D0, len), 4 + 0x00050000);
  EXPECT_EQ(opcodeDataSize(0x0090, len), -1);
  EXPECT_EQ(opcodeDataSize(0x00A1, len), -1);
  // With just one byte of data the length cannot be read; that gives -2, distinct from the -1
  // above.
  EXPECT_EQ(opcodeDataSize(0x00A5, std::span<const uint8_t>(len, 1)), -2);
}

// A version-2 picture: frame 0,0,4,4, a red rectangle and a 1-bit bitmap.
std::vector<uint8_t> smallPicture() {
  std::vector<uint8_t> p = {0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0x00, 0x11, 0x02, 0xFF,
                            0x00, 0x1A, 0xFF, 0xFF, 0, 0, 0, 0,          // red foreground
                            0x00, 0x31, 0, 0, 0, 0, 0, 2, 0, 4,          // paint rect top half
                            0x00, 0x90, 0x00, 0x02, 0, 2, 0, 0, 0, 4, 0, 16,  // bitmap rows 2..4, 16 wide
                            0, 2, 0, 0, 0, 4, 0, 16, 0, 2, 0, 0, 0, 4, 0, 16, 0, 0,
                            0xA0, 0x00, 0x50, 0x00, 0x00, 0xFF};
  return p;
}

TEST(Picture, DrawsVectorsAndBits) {
  auto w = GWorld::create(8, 8);
  const auto pic = smallPicture();
  ASSERT_EQ(pictureVersion(pic), 2);
  // The 4 by 4 frame is drawn at twice its size, so picture row 2 lands on world rows 4 and 5, and
  // row 3 on 6 and 7.
  ASSERT_EQ(drawPicture(pic, *w, {0, 0, 8, 8}), pictOk);
  EXPECT_EQ(w->pixel(3, 1), 0x00FF0000u);
  EXPECT_EQ(w->pixel(0, 4), 0u);           // bit 0 of row 2 set
  EXPECT_EQ(w->pixel(2, 4), 0x00FFFFFFu);  // bit 1 clear
  EXPECT_EQ(w->pixel(0, 6), 0x00FFFFFFu);  // row 3 is 0x50: bit 0 clear, bit 1 set
  EXPECT_EQ(w->pixel(2, 6), 0u);
}

TEST(Picture, EveryTruncationGivesAStatus) {
  const auto pic = smallPicture();
  // Tries each proper prefix, the empty one included. Any defined status will do; the point is
  // that a cut at any byte returns normally.
  for (size_t n = 0; n < pic.size(); ++n) {
    auto w = GWorld::create(8, 8);
    const int16_t st = drawPicture(std::span<const uint8_t>(pic.data(), n), *w, {0, 0, 8, 8});
    EXPECT_TRUE(st >= pictOk && st <= pictNoMemory) << n;
  }
  // A colour table of more than 256 entries and a bounds width of 0.
  std::vector<uint8_t> px = {0x80, 0x04, 0, 0, 0, 0, 0, 1, 0, 1};
  px.resize(2 + 8 + 36, 0);
  px[2 + 8 + 24 + 1 - 2 + 2] = 8;  // pixelSize 8 (offset of pixelSize inside the 46 bytes)
  // The last two bytes hold the entry count less one: 0x0100 stands for 257 entries, one over the
  // limit.
  std::vector<uint8_t> ct = {0, 0, 0, 0, 0, 0, 0x01, 0x00};
  px.insert(px.end(), ct.begin(), ct.end());
  // Supplies the data for all 257 entries, so the refusal is not merely due to missing bytes.
  px.resize(px.size() + 257 * 8 + 18, 0);
  PixelOpcode out;
  EXPECT_EQ(parsePixelOpcode(0x98, px, &out), pictBadPixelData);
  // Left and right are both 5, so the bounds have no width.
  std::vector<uint8_t> zero = {0x00, 0x02, 0, 0, 0, 5, 0, 1, 0, 5};
  zero.resize(zero.size() + 18 + 4, 0);
  EXPECT_EQ(parsePixelOpcode(0x90, zero, &out), pictBadPixelData);
}

}  // namespace
}  // namespace qd

namespace qd {
namespace {

TEST(RegionBytes, RoundTripAndDamage) {
  // A rectangle is 10 bytes; an L shape, a ring and two separate blocks keep
  // their exact pixels through the scan-line form.
  EXPECT_EQ(regionToBytes(Region(Rect{1, 2, 3, 4})).size(), 10u);
  const Region l = Region(Rect{0, 0, 10, 4}).unite(Region(Rect{6, 0, 10, 10}));
  // Its lines are expected at 0, 5, 15 and 20. Those at 5 and 15 hold the same points, 5 and 15,
  // which first open the hole and then close it.
  const Region ring = Region(Rect{0, 0, 20, 20}).subtract(Region(Rect{5, 5, 15, 15}));
  // The empty rows between the blocks need a line of their own that switches the first block off.
  const Region apart = Region(Rect{0, 0, 2, 2}).unite(Region(Rect{10, 10, 12, 12}));
  for (const Region& r : {l, ring, apart, Region()}) {
    const auto bytes = regionToBytes(r);
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(size_t(bytes[0] << 8 | bytes[1]), bytes.size());
    Region back;
    size_t used = 0;
    ASSERT_TRUE(regionFromBytes(bytes, &back, &used));
    EXPECT_EQ(used, bytes.size());
    // Empty differences both ways show equal areas, however the rectangles were cut.
    EXPECT_TRUE(back.subtract(r).empty() && r.subtract(back).empty());
    // Every cut is refused, never read past.
    for (size_t n = 0; n + 1 < bytes.size(); ++n) {
      Region cut;
      // A shortened span either lacks the 10-byte header or is smaller than the size the header
      // states.
      EXPECT_FALSE(regionFromBytes(std::span<const uint8_t>(bytes.data(), n), &cut)) << n;
    }
  }
}

TEST(RegionHandles, CApi) {
  RgnHandle a = NewRgn(), b = NewRgn(), c = NewRgn();
  EXPECT_TRUE(EmptyRgn(a));
  // The coordinates go left, top, right, bottom here, unlike the top-first order of QdRect.
  SetRectRgn(a, 0, 0, 10, 10);
  const QdRect r{5, 5, 15, 15};
  RectRgn(b, &r);
  UnionRgn(a, b, c);
  QdRect bounds;
  GetRegionBounds(c, &bounds);
  EXPECT_EQ(bounds.bottom, 15);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_TRUE(PtInRgn(12, 12, c));
  // The point (12,2) lies within the union's bounding box but in neither square, so this tells the
  // shape from its bounds.
  EXPECT_FALSE(PtInRgn(12, 2, c));
  SectRgn(a, b, c);
  GetRegionBounds(c, &bounds);
  EXPECT_EQ(bounds.top, 5);
  EXPECT_EQ(bounds.right, 10);
  // Subtracting a region from itself empties c, which also shows that the destination's earlier
  // content is replaced.
  DiffRgn(a, a, c);
  EXPECT_TRUE(EmptyRgn(c));
  CopyRgn(a, c);
  EXPECT_TRUE(EqualRgn(a, c));
  // Moves c by one pixel and keeps its size, so EqualRgn has to notice position as well as extent.
  OffsetRgn(c, 1, 0);
  EXPECT_FALSE(EqualRgn(a, c));
  DisposeRgn(a), DisposeRgn(b), DisposeRgn(c);
  // Disposing of a null handle has to be harmless.
  DisposeRgn(nullptr);
}

TEST(CopyDeepMask, BlackDrawsWhiteKeepsGreyBlends) {
  auto w = GWorld::create(3, 1);
  const uint8_t red[12] = {0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0};
  // One mask byte per pixel; the fourth only pads the row to 4 bytes.
  const uint8_t mask[4] = {0, 255, 128, 0};
  PixelMap src{red, 12, {0, 0, 1, 3}, 32, {}};
  PixelMap m{mask, 4, {0, 0, 1, 3}, 8, {}};
  ASSERT_TRUE(copyDeepMask(src, m, {0, 0, 1, 3}, {0, 0, 1, 3}, *w, {0, 0, 1, 3}, srcCopy, nullptr));
  EXPECT_EQ(w->pixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(w->pixel(1, 0), 0x00FFFFFFu);
  const uint32_t mid = w->pixel(2, 0);
  // Red is full in both the source and the white world, so blending leaves it at 0xFF. Blue goes
  // from 255 towards 0 and should end near the middle; the range allows for rounding.
  EXPECT_EQ(mid >> 16, 0xFFu);
  EXPECT_GT(mid & 0xFF, 0x70u);
  EXPECT_LT(mid & 0xFF, 0x90u);
  // A mask rectangle of another size is refused.
  EXPECT_FALSE(copyDeepMask(src, m, {0, 0, 1, 3}, {0, 0, 1, 2}, *w, {0, 0, 1, 3}, srcCopy, nullptr));
}

}  // namespace
}  // namespace qd
