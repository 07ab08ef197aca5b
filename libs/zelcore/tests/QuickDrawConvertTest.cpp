// Pixel maps, regions and picture handles to and from records.

#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/quickdraw/QdConvert.h"
#include "libs/zelcore/tests/FileSupport.h"
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

namespace zeltest {
namespace {

class QuickDrawConvertTest : public ZelTest {};

// Owners matter here because a failed ASSERT returns from the test at once, and a release written
// at the end would be skipped.
struct FreeRgn {
  void operator()(OpaqueRgnHandle* r) const { DisposeRgn(r); }
};
using Rgn = std::unique_ptr<OpaqueRgnHandle, FreeRgn>;
struct FreePixMap {
  void operator()(PixMap* m) const { DisposePixMap(m); }
};
// A handle is a char**, so the unique_ptr below is declared on char*, which makes its stored
// pointer the handle itself.
struct FreeHandle {
  void operator()(char** h) const { DisposeHandle(h); }
};
using Pic = std::unique_ptr<char*, FreeHandle>;

constexpr uint8_t kQuickDrawAll[3] = {0xFF, 0xFF, 0xFF};

Image colourful(int32_t w, int32_t h) {
  Image image = makeImage(QX_MODE_RGB, w, h);
  // Byte 0 of each pixel stays 0 and the other three differ from one another, so swapped channels
  // show: at x = 1, y = 2 bytes 5, 6 and 7 are 207, 244 and 25.
  paintBytes(image.get(), [](int32_t k, int32_t y) { return k % 4 == 0 ? 0 : (k * 37 + y * 11) & 0xFF; });
  return image;
}

TEST_F(QuickDrawConvertTest, RectangleRegionMaskRegionRoundTrip) {
  Rgn region(NewRgn());
  SetRectRgn(region.get(), 10, 10, 20, 20);
  QX_ZEL_TAG* made = nullptr;
  // Inside the region the mask is 0, outside 255. The right and bottom edges do not belong: 10 to
  // 20 covers pixels 10 to 19.
  ASSERT_EQ(qxConvertRgnToMask(region.get(), 40, 30, &made), 0);
  Image mask(made);
  EXPECT_EQ(mask->mode, QX_MODE_GRAY256);
  EXPECT_EQ(mask->xResolution, 72);
  for (int32_t y = 0; y < 30; ++y) {
    const auto row = storedRow(mask.get(), y);
    for (int32_t x = 0; x < 40; ++x)
      ASSERT_EQ(row[x], (y >= 10 && y < 20 && x >= 10 && x < 20) ? 0 : 255) << x << "," << y;
  }
  RgnHandle back = nullptr;
  ASSERT_EQ(qxConvertMaskToRgn(mask.get(), &back), 0);
  Rgn owned(back);
  EXPECT_TRUE(EqualRgn(back, region.get()));
  QdRect bounds{};
  EXPECT_EQ(qxGetRgnBounds(back, &bounds), 1);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.right, 20);
  EXPECT_EQ(qxGetRgnBounds(nullptr, &bounds), 0);
  // The result says whether there is a region: a null rectangle still gives 1, a null region 0.
  EXPECT_EQ(qxGetRgnBounds(back, nullptr), 1);

  // An odd shape: a ring reaching past the mask's edge survives exactly, and
  // only value 0 counts as inside.
  Rgn outer(NewRgn()), hole(NewRgn()), ring(NewRgn());
  // The arguments run left, top, right, bottom. Against the 25 x 20 mask the ring's left, right
  // and bottom edges, at -5, 30 and 25, lie beyond the border; its top, at 2, lies inside.
  SetRectRgn(outer.get(), -5, 2, 30, 25);
  SetRectRgn(hole.get(), 5, 8, 15, 12);
  DiffRgn(outer.get(), hole.get(), ring.get());
  ASSERT_EQ(qxConvertRgnToMask(ring.get(), 25, 20, &made), 0);
  Image ringMask(made);
  // Row 9 crosses the hole: columns 0 to 4 and 15 to 24 are inside the ring, 5 to 14 are not.
  auto row = storedRow(ringMask.get(), 9);
  row[0] = 1;  // not selected: no longer inside
  setStoredRow(ringMask.get(), 9, row);
  ASSERT_EQ(qxConvertMaskToRgn(ringMask.get(), &back), 0);
  Rgn ringBack(back);
  Rgn expected(NewRgn()), clip(NewRgn()), dot(NewRgn());
  SetRectRgn(clip.get(), 0, 0, 25, 20);
  // What should come back is the ring cut to the mask's bounds, less the single pixel at column 0,
  // row 9 that was set to 1.
  SectRgn(ring.get(), clip.get(), expected.get());
  SetRectRgn(dot.get(), 0, 9, 1, 10);
  DiffRgn(expected.get(), dot.get(), expected.get());
  EXPECT_TRUE(EqualRgn(back, expected.get()));

  Image grey8 = makeImage(QX_MODE_RGB, 4, 4);
  EXPECT_EQ(qxConvertMaskToRgn(grey8.get(), &back), QX_QD_ERR_NOT_MASK);
}

TEST_F(QuickDrawConvertTest, PixelMapsToRecords) {
  // A 4-bit map with a 16-grey table into mode 2: the values are the indexes.
  std::vector<uint8_t> pixels = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  QX_PALETTE_TAG* greys = nullptr;
  ASSERT_EQ(qxZelCreateStdPal(QX_MODE_GRAY16LEVEL, &greys), 0);
  CTabHandle table = nullptr;
  ASSERT_EQ(zel::qdconv::xCreateLogicalCTable(greys, nullptr, &table), 0);
  // The colour table is used after this release, so it must not lean on the palette's memory.
  qxZelReleasePal(greys);
  PixMap map{};
  map.baseAddr = reinterpret_cast<Ptr>(pixels.data());
  // The top bit of rowBytes marks a pixel map as opposed to a plain bitmap; the rest is the row
  // length, 4 bytes for 8 pixels of 4 bits.
  map.rowBytes = static_cast<int16_t>(0x8000 | 4);
  map.bounds = {0, 0, 2, 8};
  map.pixelSize = 4;
  map.cmpCount = 1;
  map.cmpSize = 4;
  map.pmTable = table;
  QX_ZEL_TAG* made = nullptr;
  ASSERT_EQ(qxConvertPixMapToZel(&map, &made, 0, 0, QX_MODE_GRAY16LEVEL, nullptr), 0);
  Image grey(made);
  EXPECT_EQ(grey->mode, QX_MODE_GRAY16LEVEL);
  EXPECT_EQ(grey->xResolution, 72);  // 0 means the default
  // The high half of a byte is the left pixel: 0xAB, the second byte of row 1, gives 10 and 11 at
  // x = 2 and 3.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(storedRow(grey.get(), y)[x], y * 8 + x);
  DisposeHandle(table);

  // A 32-bit map: mode 9 as is, or converted into mode 8; a record round trip.
  Image source = colourful(5, 3);
  PixMap* raw = nullptr;
  ASSERT_EQ(qxConvertZelToPixMap(source.get(), &raw), 0);
  std::unique_ptr<PixMap, FreePixMap> pm(raw);
  EXPECT_EQ(pm->pixelSize, 32);
  EXPECT_EQ(pm->rowBytes & 0x8000, 0x8000);
  // Resolutions in a pixel map are 16.16 fixed point, so 72 sits in the upper half.
  EXPECT_EQ(pm->hRes, 72 << 16);
  EXPECT_EQ(pm->pmTable, nullptr);
  for (uint16_t target : {QX_MODE_ARGB, QX_MODE_RGB}) {
    // The resolution passed in wins over the 72 in the map; 0, as above, would select the default.
    ASSERT_EQ(qxConvertPixMapToZel(pm.get(), &made, 150, 300, target, nullptr), 0);
    Image back(made);
    EXPECT_EQ(back->mode, target);
    EXPECT_EQ(back->yResolution, 300);
    EXPECT_EQ(firstDifference(rgbOf(back.get()), rgbOf(source.get()), kQuickDrawAll), -1);
  }
  // Palette images keep their indexes and colours.
  Image pal = makeImage(QX_MODE_PAL256, 7, 2);
  paintBytes(pal.get(), [](int32_t k, int32_t y) { return k * 30 + y; });
  ASSERT_EQ(qxConvertZelToPixMap(pal.get(), &raw), 0);
  std::unique_ptr<PixMap, FreePixMap> palMap(raw);
  EXPECT_EQ(palMap->pixelSize, 8);
  EXPECT_EQ(zel::qdconv::tableEntries(palMap->pmTable), 256);
  ASSERT_EQ(qxConvertPixMapToZel(palMap.get(), &made, 72, 72, QX_MODE_PAL256, nullptr), 0);
  Image palBack(made);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(storedRow(palBack.get(), y)[x], storedRow(pal.get(), y)[x]);

  // Sizes without a mode, null arguments; the palette is consumed either way.
  map.pixelSize = 16;
  QX_PALETTE_TAG* consumed = nullptr;
  ASSERT_EQ(qxZelCreateStdPal(QX_MODE_PAL256, &consumed), 0);
  EXPECT_EQ(qxConvertPixMapToZel(&map, &made, 0, 0, 5, consumed), QX_ZEL_ERR_BAD_MODE);
  EXPECT_EQ(qxConvertPixMapToZel(nullptr, &made, 0, 0, 5, nullptr), QX_ZEL_ERR_NULL_ARG);
  EXPECT_EQ(qxConvertZelToPixMap(nullptr, &raw), QX_ZEL_ERR_NULL_ARG);
  // Rows that cannot hold the bounds are refused.
  map.pixelSize = 8;
  map.pmTable = nullptr;
  // Two bytes a row hold two 8-bit pixels, but the bounds still ask for 8.
  map.rowBytes = static_cast<int16_t>(0x8000 | 2);
  EXPECT_NE(qxConvertPixMapToZel(&map, &made, 0, 0, 5, nullptr), 0);
}

TEST_F(QuickDrawConvertTest, PictureHandleRoundTrips) {
  for (int16_t mode : {QX_MODE_BILEVEL, QX_MODE_GRAY16LEVEL, QX_MODE_GRAY256, QX_MODE_PAL256, QX_MODE_RGB, QX_MODE_ARGB}) {
    SCOPED_TRACE(mode);
    Image source = makeImage(mode, 23, 9);
    paintBytes(source.get(), [&](int32_t k, int32_t y) {
      // Sixteen-level records need values below 16, and for ARGB the first byte of each pixel is
      // set to 0.
      if (mode == QX_MODE_GRAY16LEVEL) return (k + y) & 15;
      if (mode == QX_MODE_ARGB && k % 4 == 0) return 0;
      return (k * 53 + y * 7) & 0xFF;
    });
    source->xResolution = 200, source->yResolution = 100;
    PicHandle picture = nullptr;
    ASSERT_EQ(qxConvertZelToPicHandle(source.get(), 23, 9, &picture, nullptr), 0);
    Pic owned(picture);
    const size_t size = GetHandleSize(picture);
    // Picture data has an even length, and its first two bytes repeat the low 16 bits of that
    // length, high byte first. A larger picture therefore wraps: 70,000 bytes would store 4464.
    EXPECT_EQ(size % 2, 0u);
    EXPECT_EQ(static_cast<uint8_t>((*picture)[0]) << 8 | static_cast<uint8_t>((*picture)[1]), int(size & 0xFFFF));
    // The frame covers the whole image.
    const qd::Rect frame = qd::pictureFrame({reinterpret_cast<const uint8_t*>(*picture), size});
    EXPECT_EQ(frame, (qd::Rect{0, 0, 9, 23}));
    QX_ZEL_TAG* made = nullptr;
    ASSERT_EQ(qxConvertPicHanldeToZEL(picture, 0, 0, &made), 0);  // 0 x 0: the picture's frame
    Image back(made);
    EXPECT_EQ(back->width, 23);
    EXPECT_EQ(back->height, 9);
    EXPECT_EQ(back->xResolution, 200);
    EXPECT_EQ(firstDifference(rgbOf(back.get()), rgbOf(source.get()), kQuickDrawAll), -1);
    // An RGB source comes back as ARGB with its colours unchanged. For GRAY16LEVEL and PAL256 the
    // returned mode is left open, and the colour comparison above is the check.
    const int16_t expected = mode == QX_MODE_RGB ? int16_t{QX_MODE_ARGB} : mode;
    if (mode != QX_MODE_GRAY16LEVEL && mode != QX_MODE_PAL256) {
      EXPECT_EQ(back->mode, expected);
    }
  }
}

TEST_F(QuickDrawConvertTest, SixteenBitPicturesOpenAsModeNine) {
  // 0x9A of a 2 x 1 map of 16-bit pixels, unpacked: pure red, pure blue.
  const std::vector<uint8_t> bytes = {
      0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0x00, 0x11, 0x02, 0xFF,
      0x00, 0x9A, 0, 0, 0, 0xFF, 0x80, 0x04, 0, 0, 0, 0, 0, 1, 0, 2,
      0, 0, 0, 1, 0, 0, 0, 0, 0, 0x48, 0, 0, 0, 0x48, 0, 0, 0, 16, 0, 16, 0, 3, 0, 5,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0,
      0x7C, 0x00, 0x00, 0x1F, 0x00, 0xFF};
  Pic picture(NewHandleWithData(bytes.data(), bytes.size()));
  QX_ZEL_TAG* made = nullptr;
  ASSERT_EQ(qxConvertPicHanldeToZEL(picture.get(), 0, 0, &made), 0);
  Image image(made);
  EXPECT_EQ(image->mode, QX_MODE_ARGB);
  uint8_t rgb[3];
  qxZelGetPixelRGB(image.get(), 0, 0, rgb);
  // Five bits a channel: 0x7C00 has red at 31, and moving it up to eight bits gives 31 x 8 = 248,
  // not 255.
  EXPECT_EQ(rgb[0], 248);
  EXPECT_EQ(rgb[2], 0);
  qxZelGetPixelRGB(image.get(), 1, 0, rgb);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[2], 248);
}

TEST_F(QuickDrawConvertTest, TrueColourPicturesScaleAndClip) {
  Image source = colourful(10, 6);
  PicHandle picture = nullptr;
  ASSERT_EQ(qxConvertZelToPicHandleTrueClr(source.get(), 20, 12, &picture, nullptr), 0);
  Pic owned(picture);
  QX_ZEL_TAG* made = nullptr;
  ASSERT_EQ(qxConvertPicHanldeToZEL(picture, 0, 0, &made), 0);
  Image big(made);
  ASSERT_EQ(big->width, 20);
  ASSERT_EQ(big->height, 12);
  uint8_t a[3], b[3];
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      qxZelGetPixelRGB(big.get(), x, y, a);
      // Doubling turns each source pixel into a 2 x 2 block, so x = 7, y = 5 must show source
      // pixel 3, 2.
      qxZelGetPixelRGB(source.get(), x / 2, y / 2, b);
      ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << x << "," << y;
    }
  // Through a clip region: outside it the picture leaves the world white.
  Rgn clip(NewRgn());
  SetRectRgn(clip.get(), 0, 0, 5, 3);
  ASSERT_EQ(qxConvertZelToPicHandleTrueClr(source.get(), 10, 6, &picture, clip.get()), 0);
  Pic clipped(picture);
  // With the size passed in, the record spans the full 10 x 6 and has pixels outside the 5 x 3
  // clip to look at, such as 7, 4 below.
  ASSERT_EQ(qxConvertPicHanldeToZEL(picture, 10, 6, &made), 0);
  Image part(made);
  qxZelGetPixelRGB(part.get(), 2, 1, a);
  qxZelGetPixelRGB(source.get(), 2, 1, b);
  EXPECT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]);
  qxZelGetPixelRGB(part.get(), 7, 4, a);
  EXPECT_TRUE(a[0] == 255 && a[1] == 255 && a[2] == 255);
}

TEST_F(QuickDrawConvertTest, DamagedPictureHandlesGiveAStatus) {
  Image source = colourful(12, 5);
  PicHandle picture = nullptr;
  ASSERT_EQ(qxConvertZelToPicHandle(source.get(), 12, 5, &picture, nullptr), 0);
  Pic owned(picture);
  const size_t size = GetHandleSize(picture);
  for (size_t n = 0; n < size; n += 3) {
    // Each round copies the first n bytes into a handle of its own; n = 0 is an empty picture, and
    // the whole one is not tried.
    Pic cut(NewHandleWithData(*picture, n));
    QX_ZEL_TAG* made = nullptr;
    const int16_t st = qxConvertPicHanldeToZEL(cut.get(), 12, 5, &made);
    // Some cuts may still convert; then the record is the caller's and must be released.
    if (st == 0) qxZelRelease(made);
  }
  QX_ZEL_TAG* made = nullptr;
  EXPECT_EQ(qxConvertPicHanldeToZEL(nullptr, 1, 1, &made), QX_ZEL_ERR_NULL_ARG);
  EXPECT_EQ(qxConvertZelToPicHandle(nullptr, 1, 1, &picture, nullptr), QX_ZEL_ERR_NULL_ARG);
}

}  // namespace
}  // namespace zeltest
