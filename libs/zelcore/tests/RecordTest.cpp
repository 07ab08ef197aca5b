/*
 * Checks image records and their palettes by calling the qxZel functions and comparing fields,
 * pixels and numeric statuses with fixed expected values. Pixel data lives in blocks that the
 * memory layer counts, so several tests read the disk block count before and after a call to show
 * that nothing is leaked or taken too early. Pixels are reached through rowOf, one row at a time.
 * The tests expect the library to be already started, and those that call qxZelTerm start it again
 * before they end.
 */
#include "libs/zelcore/tests/ZelTestSupport.h"

using namespace zeltest;

namespace {

struct GeometryCase {
  // Modes 1 to 11 are valid; 0 and 12 serve as the refused neighbours in later tests.
  int16_t mode;
  int32_t width, height;
  // rowBytes is width times bits, rounded up to a multiple of 4 bytes. rowsPerBlock is how many
  // whole rows fit in 131072 bytes, and blockCount is the height divided by that, rounded up. For
  // mode 10 at 1000 x 500: 1000 * 6 = 6000 bytes, 131072 / 6000 gives 21 rows, and 500 rows need
  // 24 blocks. A row never straddles two blocks.
  int32_t rowBytes, rowsPerBlock, blockCount;
  // Stored bits per pixel. Modes 2 and 3 have 16 palette entries yet still take a full byte per
  // pixel.
  uint16_t bits;
};

// Mode -> row bytes -> blocks, for a 1000 x 500 image and the boundary sizes.
const GeometryCase kGeometry[] = {
    {1, 1000, 500, 128, 1024, 1, 1},     {2, 1000, 500, 1000, 131, 4, 8},   {3, 1000, 500, 1000, 131, 4, 8},
    {4, 1000, 500, 1000, 131, 4, 8},     {5, 1000, 500, 1000, 131, 4, 8},   {6, 1000, 500, 4000, 32, 16, 32},
    {7, 1000, 500, 4000, 32, 16, 32},    {8, 1000, 500, 4000, 32, 16, 32},  {9, 1000, 500, 4000, 32, 16, 32},
    {10, 1000, 500, 6000, 21, 24, 48},   {11, 1000, 500, 2000, 65, 8, 16},  {1, 1, 1, 4, 32768, 1, 1},
    {1, 33, 70000, 8, 16384, 5, 1},      {8, 32767, 2, 131068, 1, 2, 32},   {10, 21845, 3, 131072, 1, 3, 48},
    {11, 32767, 1, 65536, 2, 1, 16},     {4, 3, 1, 4, 32768, 1, 8},
};

TEST_F(ZelTest, GeometryOfEveryMode) {
  for (const auto& c : kGeometry) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " width " + std::to_string(c.width));
    // Taken anew for each case, so the checks below measure this image alone.
    uint32_t before = blockCounts(qxMemGetDiskBlockCount);
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(qxZelCreate(&image, c.mode, c.width, c.height, 300, 200, nullptr), 0);
    EXPECT_EQ(image->mode, c.mode);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->xResolution, 300);
    EXPECT_EQ(image->yResolution, 200);
    EXPECT_EQ(image->rowBytes, c.rowBytes);
    EXPECT_EQ(image->rowsPerBlock, c.rowsPerBlock);
    EXPECT_EQ(image->blockCount, c.blockCount);
    EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount) - before, static_cast<uint32_t>(c.blockCount));
    // Modes 1 to 5 and 11 get a palette even though the caller passes none; modes 6 to 10 have
    // none.
    EXPECT_EQ(image->palette != nullptr, c.mode <= 5 || c.mode == 11);
    EXPECT_EQ(image->sourceFormat, 0);
    EXPECT_EQ(image->maskLink, nullptr);
    uint16_t bits = 0;
    EXPECT_EQ(qxZelGetBitCountByType(c.mode, &bits), 0);
    EXPECT_EQ(bits, c.bits);
    qxZelRelease(image);
    EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), before);
  }
}

TEST_F(ZelTest, SizesThatCannotBeStoredAreRefusedBeforeAnyBlockIsTaken) {
  // Status 2007 covers two separate limits. A width of 32768 fails even in mode 1, where a row
  // would need just 4096 bytes, so the width itself is capped at 32767. In mode 10, 21846 pixels
  // need 131076 bytes, 4 more than a block holds, while 21845 still fits. A width or height below
  // 1 gives 2008, and an unknown mode gives 2003.
  struct Refused {
    int16_t mode;
    int32_t width, height;
    int16_t status;
  } cases[] = {
      {8, 32768, 10, 2007},  {1, 32768, 1, 2007}, {10, 21846, 1, 2007}, {8, 0, 10, 2008}, {8, -5, 10, 2008},
      {8, 10, 0, 2008},      {8, 10, -1, 2008},   {0, 10, 10, 2003},    {12, 10, 10, 2003},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    // A non-null marker that is never dereferenced. With a null start, a refused call that stores
    // null could not be told from one that leaves the output alone.
    QX_ZEL_TAG* sentinel = reinterpret_cast<QX_ZEL_TAG*>(0x1);
    QX_ZEL_TAG* out = sentinel;
    EXPECT_EQ(qxZelCreate(&out, c.mode, c.width, c.height, 72, 72, nullptr), c.status);
    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 0u);
  }
  uint16_t bits = 99;
  EXPECT_EQ(qxZelGetBitCountByType(12, &bits), 2003);
  EXPECT_EQ(bits, 99);
}

TEST_F(ZelTest, NewBilevelPixelReadsWhite) {
  QX_ZEL_TAG* image = nullptr;
  ASSERT_EQ(qxZelCreate(&image, 1, 1, 1, 72, 72, nullptr), 0);
  EXPECT_EQ(image->rowBytes, 4);
  EXPECT_EQ(image->rowsPerBlock, 32768);
  EXPECT_EQ(image->blockCount, 1);
  const uint8_t* row = rowOf(image, 0, false);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row[0] & 0x80);  // the bit is set: palette entry 1
  ASSERT_EQ(image->palette->count, 2);
  // Colours are packed as three bytes per entry, so entry 1 starts at byte 3.
  const uint8_t* white = image->palette->colors + 3;
  EXPECT_EQ(white[0], 255);
  EXPECT_EQ(white[1], 255);
  EXPECT_EQ(white[2], 255);
  qxZelRelease(image);
}

TEST_F(ZelTest, PaletteGivenToCreateIsCopiedOnlyForPaletteModes) {
  QX_PALETTE_TAG* pal = nullptr;
  ASSERT_EQ(qxZelCreateStdPal(5, &pal), 0);
  QX_ZEL_TAG* rgb = nullptr;
  ASSERT_EQ(qxZelCreate(&rgb, 6, 4, 4, 72, 72, pal), 0);
  EXPECT_EQ(rgb->palette, nullptr);
  QX_ZEL_TAG* indexed = nullptr;
  ASSERT_EQ(qxZelCreate(&indexed, 5, 4, 4, 72, 72, pal), 0);
  ASSERT_NE(indexed->palette, nullptr);
  // Both the record and its colour array must be new ones, because the image and the caller's
  // palette are released separately below.
  EXPECT_NE(indexed->palette, pal);
  EXPECT_NE(indexed->palette->colors, pal->colors);
  EXPECT_EQ(std::memcmp(indexed->palette->colors, pal->colors, 768), 0);
  qxZelRelease(rgb);
  qxZelRelease(indexed);
  qxZelReleasePal(pal);
}

// --- Palettes ---

std::vector<uint8_t> entry(const QX_PALETTE_TAG* p, int i) { return {p->colors + 3 * i, p->colors + 3 * i + 3}; }
using RGB = std::vector<uint8_t>;

// In the mode 5 palette, entries 0 to 15 are fixed colours, 16 to 231 a 6 x 6 x 6 colour cube, 232
// to 254 grays in steps of 11, and 255 is white. Mode 2 holds 16 grays in steps of 17, and in mode
// 11 the gray equals the index.
TEST_F(ZelTest, StandardPalettes) {
  QX_PALETTE_TAG* p = nullptr;
  ASSERT_EQ(qxZelCreateStdPal(5, &p), 0);
  EXPECT_EQ(p->count, 256);
  EXPECT_EQ(entry(p, 1), (RGB{0, 0, 0x80}));
  EXPECT_EQ(entry(p, 7), (RGB{0xC0, 0xC0, 0xC0}));
  EXPECT_EQ(entry(p, 16), (RGB{0, 0, 0}));
  EXPECT_EQ(entry(p, 17), (RGB{0, 0, 50}));
  // Cube index is 16 + 36 * red + 6 * green + blue, here 111. Steps 2, 3 and 5 map to the levels
  // 101, 152 and 254.
  EXPECT_EQ(entry(p, 16 + 36 * 2 + 6 * 3 + 5), (RGB{101, 152, 254}));
  EXPECT_EQ(entry(p, 231), (RGB{254, 254, 254}));
  EXPECT_EQ(entry(p, 232), (RGB{0, 0, 0}));
  EXPECT_EQ(entry(p, 233), (RGB{11, 11, 11}));
  EXPECT_EQ(entry(p, 254), (RGB{242, 242, 242}));
  EXPECT_EQ(entry(p, 255), (RGB{255, 255, 255}));
  qxZelReleasePal(p);

  ASSERT_EQ(qxZelCreateStdPal(3, &p), 0);
  EXPECT_EQ(p->count, 16);
  EXPECT_EQ(entry(p, 12), (RGB{0xFF, 0, 0}));
  EXPECT_EQ(entry(p, 15), (RGB{255, 255, 255}));
  qxZelReleasePal(p);

  ASSERT_EQ(qxZelCreateStdPal(2, &p), 0);
  EXPECT_EQ(p->count, 16);
  EXPECT_EQ(entry(p, 3), (RGB{51, 51, 51}));
  EXPECT_EQ(entry(p, 15), (RGB{255, 255, 255}));
  qxZelReleasePal(p);

  ASSERT_EQ(qxZelCreateStdPal(11, &p), 0);
  EXPECT_EQ(p->count, 256);
  EXPECT_EQ(entry(p, 200), (RGB{200, 200, 200}));
  qxZelReleasePal(p);

  QX_PALETTE_TAG* untouched = nullptr;
  // A valid mode that has no palette gives 2013, whereas an unknown mode gives 2003. None of them
  // writes the output pointer.
  for (int16_t mode : {6, 7, 8, 9, 10}) EXPECT_EQ(qxZelCreateStdPal(mode, &untouched), 2013) << mode;
  EXPECT_EQ(qxZelCreateStdPal(0, &untouched), 2003);
  EXPECT_EQ(qxZelCreateStdPal(12, &untouched), 2003);
  EXPECT_EQ(untouched, nullptr);
}

TEST_F(ZelTest, InitPalClearsTheCallersCountThenWritesTheStandardEntries) {
  QX_PALETTE_TAG* p = nullptr;
  ASSERT_EQ(qxZelCreatePal(&p), 0);
  EXPECT_EQ(p->count, 256);
  // The filler 7 shows which bytes get written. With the count lowered to 4, the call may touch
  // the first 12 bytes and no more, although the array has room for 256 entries.
  std::memset(p->colors, 7, 768);
  p->count = 4;
  EXPECT_EQ(qxZelInitPal(1, p), 0);  // two standard entries, then black up to the count
  EXPECT_EQ(entry(p, 0), (RGB{0, 0, 0}));
  EXPECT_EQ(entry(p, 1), (RGB{255, 255, 255}));
  EXPECT_EQ(entry(p, 3), (RGB{0, 0, 0}));
  EXPECT_EQ(entry(p, 4), (RGB{7, 7, 7}));  // past the count: not touched
  EXPECT_EQ(qxZelInitPal(8, p), 2003);
  EXPECT_EQ(entry(p, 1), (RGB{0, 0, 0}));  // cleared before the refusal
  EXPECT_EQ(qxZelInitPal(4, nullptr), 2005);
  // Kept so that the array can be put back before the release; otherwise the palette would be
  // released without it.
  uint8_t* colors = p->colors;
  p->colors = nullptr;
  EXPECT_EQ(qxZelInitPal(4, p), 2005);
  p->colors = colors;
  qxZelReleasePal(p);
  EXPECT_EQ(qxZelReleasePal(nullptr), 0);
}

// The mode sets the size of the result, not the source's count: mode 1 takes two entries out of
// 256, while mode 3 yields 256 from a source of 16 and leaves the rest black.
TEST_F(ZelTest, GeneralPalSizesTheCopyByMode) {
  QX_PALETTE_TAG* big = nullptr;
  ASSERT_EQ(qxZelCreateStdPal(5, &big), 0);
  QX_PALETTE_TAG* two = nullptr;
  ASSERT_EQ(qxZelGeneralPal(1, big, &two), 0);
  EXPECT_EQ(two->count, 2);
  EXPECT_EQ(entry(two, 1), entry(big, 1));

  QX_PALETTE_TAG* sixteen = nullptr;
  ASSERT_EQ(qxZelCreateStdPal(3, &sixteen), 0);
  QX_PALETTE_TAG* wide = nullptr;
  ASSERT_EQ(qxZelGeneralPal(3, sixteen, &wide), 0);
  EXPECT_EQ(wide->count, 256);
  EXPECT_EQ(entry(wide, 15), (RGB{255, 255, 255}));
  for (int i = 16; i < 256; ++i) ASSERT_EQ(entry(wide, i), (RGB{0, 0, 0})) << i;

  QX_PALETTE_TAG* none = nullptr;
  // Here modes without a palette and unknown modes share status 2003, unlike qxZelCreateStdPal,
  // which answers 2013 for the former.
  for (int16_t mode : {0, 6, 7, 8, 9, 12}) EXPECT_EQ(qxZelGeneralPal(mode, big, &none), 2003) << mode;
  EXPECT_EQ(none, nullptr);
  for (auto* p : {big, two, sixteen, wide}) qxZelReleasePal(p);
}

// --- Copies ---

// Fills a mode-4 image with value (x * 3 + y * 7) & 255.
void paintGray(QX_ZEL_TAG* image) {
  for (int32_t y = 0; y < image->height; ++y) {
    // The row is fetched again for each y because the next one may lie in another block. The last
    // argument is true where the caller writes through the pointer and false where it just reads.
    uint8_t* row = rowOf(image, y, true);
    for (int32_t x = 0; x < image->width; ++x) row[x] = static_cast<uint8_t>(x * 3 + y * 7);
  }
}

TEST_F(ZelTest, GenerateClipsTheRectangle) {
  QX_ZEL_TAG* src = nullptr;
  ASSERT_EQ(qxZelCreate(&src, 4, 10, 10, 150, 100, nullptr), 0);
  paintGray(src);
  // Right and bottom edges belong to the rectangle. Clipped to the image this is columns 0 to 3,
  // hence a width of 4.
  tagRECT corner{-5, -5, 3, 3};
  QX_ZEL_TAG* out = nullptr;
  ASSERT_EQ(qxZelGenerate(src, &out, &corner), 0);
  EXPECT_EQ(out->width, 4);
  EXPECT_EQ(out->height, 4);
  EXPECT_EQ(out->xResolution, 150);
  EXPECT_EQ(out->yResolution, 100);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rowOf(out, y, false)[x], static_cast<uint8_t>(x * 3 + y * 7));
  qxZelRelease(out);

  tagRECT inner{2, 5, 8, 6};
  ASSERT_EQ(qxZelGenerate(src, &out, &inner), 0);
  EXPECT_EQ(out->width, 7);
  EXPECT_EQ(out->height, 2);
  // Column 6 of row 1 in the result is source pixel (8, 6), since the rectangle starts at (2, 5):
  // 24 + 42 = 66.
  EXPECT_EQ(rowOf(out, 1, false)[6], static_cast<uint8_t>(8 * 3 + 6 * 7));
  qxZelRelease(out);

  tagRECT outside{20, 20, 30, 30};
  // Cleared because it still holds the address of the released image, which would make the null
  // check below meaningless.
  out = nullptr;
  EXPECT_EQ(qxZelGenerate(src, &out, &outside), 2013);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(qxZelGenerate(nullptr, &out, nullptr), 2002);
  qxZelRelease(src);
}

TEST_F(ZelTest, GenerateShiftsBilevelRowsToAnyStartColumn) {
  QX_ZEL_TAG* src = nullptr;
  ASSERT_EQ(qxZelCreate(&src, 1, 45, 3, 72, 72, nullptr), 0);
  // Sets every third column, moved along by one from row to row. As 3 does not divide 8, a result
  // that is off by a bit, a whole byte or one row no longer matches.
  auto bit = [](int x, int y) { return ((x * 5 + y) % 3) == 0; };
  for (int y = 0; y < 3; ++y) {
    uint8_t* row = rowOf(src, y, true);
    // New rows are white, with all bits set, and the loop below can only set bits, so the row has
    // to be cleared first.
    std::memset(row, 0, static_cast<size_t>(src->rowBytes));
    for (int x = 0; x < 45; ++x)
      if (bit(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  // Starts 0 and 8 fall on byte boundaries and need no bit shift; the others do. Start 13 leaves
  // 32 pixels, which fill the 4-byte row exactly, so there the check of the bits past the width
  // has nothing to test.
  for (int left : {0, 1, 3, 7, 8, 13}) {
    SCOPED_TRACE(left);
    tagRECT r{left, 0, 44, 2};
    QX_ZEL_TAG* out = nullptr;
    ASSERT_EQ(qxZelGenerate(src, &out, &r), 0);
    ASSERT_EQ(out->width, 45 - left);
    for (int y = 0; y < 3; ++y) {
      const uint8_t* row = rowOf(out, y, false);
      for (int x = 0; x < out->width; ++x)
        ASSERT_EQ((row[x / 8] >> (7 - x % 8)) & 1, bit(x + left, y) ? 1 : 0) << x << "," << y;
      // The bits past the width keep the white of a new row.
      for (int x = out->width; x < out->rowBytes * 8; ++x) ASSERT_EQ((row[x / 8] >> (7 - x % 8)) & 1, 1);
    }
    qxZelRelease(out);
  }
  qxZelRelease(src);
}

TEST_F(ZelTest, GenerateCarriesTheMaskLinkClipped) {
  QX_ZEL_TAG* src = nullptr;
  ASSERT_EQ(qxZelCreate(&src, 8, 10, 10, 72, 72, nullptr), 0);
  ASSERT_EQ(qxZelCreate(&src->maskLink, 4, 10, 10, 72, 72, nullptr), 0);
  paintGray(src->maskLink);
  // Reaches past the right edge: columns 4 to 9 and rows 2 to 5 remain, so the mask must come out
  // 6 x 4, cut by the same rectangle as the image.
  tagRECT r{4, 2, 20, 5};
  QX_ZEL_TAG* out = nullptr;
  ASSERT_EQ(qxZelGenerate(src, &out, &r), 0);
  ASSERT_NE(out->maskLink, nullptr);
  EXPECT_NE(out->maskLink, src->maskLink);
  EXPECT_EQ(out->maskLink->width, 6);
  EXPECT_EQ(out->maskLink->height, 4);
  EXPECT_EQ(rowOf(out->maskLink, 0, false)[0], static_cast<uint8_t>(4 * 3 + 2 * 7));
  EXPECT_EQ(rowOf(out->maskLink, 3, false)[5], static_cast<uint8_t>(9 * 3 + 5 * 7));
  qxZelRelease(out);
  qxZelRelease(src);
  // The masks are never released by name, so a count of zero shows that each went with its image.
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 0u);
}

TEST_F(ZelTest, GenerateWithoutOutputLeavesNothingBehind) {
  QX_ZEL_TAG* src = nullptr;
  ASSERT_EQ(qxZelCreate(&src, 8, 100, 100, 72, 72, nullptr), 0);
  uint32_t before = blockCounts(qxMemGetDiskBlockCount);
  // A null output is accepted with status 0, and whatever blocks the call takes must be given back
  // before it returns.
  EXPECT_EQ(qxZelGenerate(src, nullptr, nullptr), 0);
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), before);
  qxZelRelease(src);
}

TEST_F(ZelTest, CopyIsWholeAndIndependentEvenWhenPaging) {
  // Four slots are fewer than the 8 blocks of a single image, so source and copy cannot both stay
  // in memory while rows are copied.
  restartWithSlots(4);
  QX_ZEL_TAG* src = nullptr;
  ASSERT_EQ(qxZelCreate(&src, 4, 1000, 1000, 96, 96, nullptr), 0);  // 8 blocks
  paintGray(src);
  // Given a value other than the default, as is maskLink below, to show that qxZelCopy carries
  // over neither. qxZelGenerate, in contrast, does take the mask along.
  src->sourceFormat = 5;
  ASSERT_EQ(qxZelCreate(&src->maskLink, 4, 1000, 1000, 96, 96, nullptr), 0);
  QX_ZEL_TAG* copy = nullptr;
  ASSERT_EQ(qxZelCopy(src, &copy), 0);
  EXPECT_EQ(copy->sourceFormat, 0);
  EXPECT_EQ(copy->maskLink, nullptr);
  ASSERT_NE(copy->palette, src->palette);
  EXPECT_EQ(std::memcmp(copy->palette->colors, src->palette->colors, 768), 0);
  for (int32_t y = 0; y < 1000; ++y) {
    const uint8_t* row = rowOf(copy, y, false);
    for (int32_t x = 0; x < 1000; x += 37) ASSERT_EQ(row[x], static_cast<uint8_t>(x * 3 + y * 7)) << x << "," << y;
  }
  // Source pixel (0, 0) was painted 0, so a 1 showing up there would mean that the two images
  // share a block.
  rowOf(copy, 0, true)[0] = 1;
  EXPECT_EQ(rowOf(src, 0, false)[0], 0);
  // The variable still owns the copy here. The release that follows relies on the refused call
  // leaving it unchanged.
  EXPECT_EQ(qxZelCopy(nullptr, &copy), 2002);
  qxZelRelease(copy);
  qxZelRelease(src);
}

TEST_F(ZelTest, ReleaseFreesTheMaskLinkWithTheRecord) {
  QX_ZEL_TAG* image = nullptr;
  ASSERT_EQ(qxZelCreate(&image, 8, 500, 500, 72, 72, nullptr), 0);
  ASSERT_EQ(qxZelCreate(&image->maskLink, 4, 500, 500, 72, 72, nullptr), 0);
  EXPECT_GT(blockCounts(qxMemGetDiskBlockCount), 0u);
  EXPECT_EQ(qxZelRelease(image), 0);
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 0u);
  EXPECT_EQ(qxZelRelease(nullptr), 0);
}

// --- Lifecycle ---

TEST_F(ZelTest, LifecycleStatuses) {
  // Already started by the time the test body runs, so a second start is refused.
  EXPECT_EQ(qxZelInit(nullptr), 1001);
  EXPECT_EQ(qxScrBaseInit(0), 3006);
  EXPECT_EQ(qxScrBaseEnableGamma(1, 22, 18, 10), 0);
  EXPECT_EQ(qxZelTerm(), 0);
  EXPECT_EQ(qxZelTerm(), 1003);
  EXPECT_EQ(qxScrBaseEnableGamma(1, 22, 18, 10), 3007);
  QX_ZEL_TAG* image = nullptr;
  EXPECT_EQ(qxZelCreate(&image, 8, 10, 10, 72, 72, nullptr), 1003);
  // Neither entry function starts the library: the qxZelInit after them returns 0, not the 1001 of
  // a repeated start.
  EXPECT_EQ(ZEL_MainEntry(), 0);
  EXPECT_EQ(ZEL_InitFunction(nullptr), 0);
  EXPECT_EQ(qxZelInit(nullptr), 0);
}

TEST_F(ZelTest, SecondStartKeepsTheLiveTempFiles) {
  QX_ZEL_TAG* image = nullptr;
  ASSERT_EQ(qxZelCreate(&image, 8, 100, 100, 72, 72, nullptr), 0);
  auto files = filesIn(defaultTempFolder());
  // At 400 bytes a row, 327 rows fit in a block, so this image takes one block and one file.
  ASSERT_EQ(files.size(), 1u);
  // The refusal has to come before any sweep of old temp files, or the live image would lose its
  // data.
  EXPECT_EQ(qxZelInit(nullptr), 1001);
  EXPECT_EQ(filesIn(defaultTempFolder()), files);
  qxZelRelease(image);
}

TEST_F(ZelTest, StartSweepsStaleTempFilesOfThisProgram) {
  // The sweep is part of a successful start, so the library must be stopped before the stale file
  // is planted.
  ASSERT_EQ(qxZelTerm(), 0);
  FSSpec stale{};
  // The not-found result is the expected one: the name must be free, and the spec is still filled
  // in for the create call below.
  ASSERT_EQ(FSMakeSpecInFolder(defaultTempFolder().c_str(), "qx1.tmp", &stale), fnfErr);
  int16_t ref = 0;
  ASSERT_TRUE(qxUtilCreateFile(&stale, 10, &ref));  // a file as the block memory makes them
  qxUtilClose(ref);
  ASSERT_EQ(qxZelInit(nullptr), 0);
  EXPECT_TRUE(filesIn(defaultTempFolder()).empty());
}

}  // namespace
