// Character work images: decoding choices by size, full-size and sampled
// copies, quarter turns, transposition, byte map, gradient codes and the
// smoothed enlargement.
#include "libs/glyphon/Kernel/features/tests/FeatureTestUtil.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <cstdlib>
#include <random>

using featuretest::imageFromRows;
using featuretest::pixel;
using featuretest::rowsOf;

namespace {

class FeaturesCharImageTest : public featuretest::BankTest {};

// One size to decode: e is the longer side minus one, as the rectangle runs from 0 to e inclusive.
struct DecodeCase {
    int e;
    int result;
    int bottom; // stated bottom row of the decoded image
};

// A square rectangle whose longer side minus one is e, on a page with a thick
// diagonal, decoded with enlargement allowed.
TEST_F(FeaturesCharImageTest, DecodeChoosesEnlargementCopyOrSamplingBySize)
{
    // The page is larger than the largest case, so the refusal at e = 1472 comes from the size and
    // not from leaving the page.
    kerneltest::BinaryPage page(1480, 1480);
    // The diagonal is two pixels wide because thin ink can vanish when it is smoothed, and a
    // decode that loses its ink fails.
    for (int i = 0; i < 1479; ++i) {
        page.set(i, i);
        page.set(i + 1, i);
    }
    // The cases sit on both sides of each limit: factor 4 up to e = 19, 3 up to 29, 2 up to 39, a
    // plain copy up to 183, every 4th pixel up to 735, every 8th up to 1471, then refusal.
    // Enlargement by k ends at row k * (e + 1) - 1, so e = 19 gives 79, while sampling ends at e /
    // f, so e = 184 gives 46.
    const DecodeCase cases[] = {
        {19, 1, 4 * 20 - 1},   {20, 1, 3 * 21 - 1},   {29, 1, 3 * 30 - 1}, {30, 1, 2 * 31 - 1},
        {39, 1, 2 * 40 - 1},   {40, 1, 40},           {183, 1, 183},       {184, 1, 184 / 4},
        {735, 1, 735 / 4},     {736, 1, 736 / 8},     {1471, 1, 1471 / 8}, {1472, -2, -1},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.e);
        OCR_CHAR_IMAGE im{};
        // A value no decode produces: the refused case expects it back, which shows that the
        // target was not written.
        im.coord.bottom = -1;
        EXPECT_EQ(seg_rectangle_decode(&page.image, 0, 0, c.e, c.e, &im, 1), c.result);
        EXPECT_EQ(im.coord.bottom, c.bottom);
        EXPECT_EQ(im.coord.top, 0);
        // The left column is a bit offset inside the first byte, so it cannot exceed 7.
        EXPECT_LE(im.coord.left, 7);
    }
    // Without enlargement a small rectangle is copied as it stands.
    OCR_CHAR_IMAGE im{};
    EXPECT_EQ(seg_rectangle_decode(&page.image, 0, 0, 19, 19, &im, 0), 1);
    EXPECT_EQ(im.coord.bottom, 19);
    EXPECT_EQ(im.coord.right - im.coord.left, 19);
}

TEST_F(FeaturesCharImageTest, RectanglesOutsideThePageAreRefusedAndTheTargetKept)
{
    kerneltest::BinaryPage page(64, 32);
    page.fill(0, 0, 63, 31);
    // Left, top, right, bottom. In turn: left and top below zero, right before left, bottom before
    // top, then right and bottom one past the last column and row.
    const int rects[][4] = {{-1, 0, 5, 5}, {0, -1, 5, 5}, {5, 0, 4, 5}, {0, 5, 5, 4}, {0, 0, 64, 5}, {0, 0, 5, 32}};
    for (const auto& r : rects) {
        OCR_CHAR_IMAGE im{};
        // Marks the bits and coordinates so that a write before the refusal would show.
        im.bits[0] = 0x5A;
        im.coord = OCR_COORDINATE{1, 0, 2, 3};
        EXPECT_EQ(seg_rectangle_decode(&page.image, r[0], r[1], r[2], r[3], &im, 1), -2);
        EXPECT_EQ(im.bits[0], 0x5A);
        EXPECT_EQ(im.coord.right, 2);
    }
    // The last column and row are inside.
    OCR_CHAR_IMAGE im{};
    EXPECT_EQ(seg_rectangle_decode(&page.image, 50, 20, 63, 31, &im, 0), 1);
}

TEST_F(FeaturesCharImageTest, FullSizeCopyKeepsTheBitOffsetAndClearsOutsideTheColumns)
{
    // Column 13 is bit 5 of its byte, and the copy keeps that offset: 18 columns become 5..22 and
    // take three bytes a row. Rows 2..9 become 0..7.
    kerneltest::BinaryPage page(64, 16);
    page.fill(0, 0, 63, 15);
    OCR_CHAR_IMAGE im{};
    // Starting from all ones shows that the decoder itself clears the bits outside the rectangle
    // and the padding.
    std::memset(im.bits, 0xFF, sizeof im.bits);
    ASSERT_EQ(seg_rectangle_decode(&page.image, 13, 2, 30, 9, &im, 0), 1);
    EXPECT_EQ(im.coord.left, 5);
    EXPECT_EQ(im.coord.right, 22);
    EXPECT_EQ(im.coord.bottom, 7);
    EXPECT_EQ(im.row_bytes, 3);
    EXPECT_EQ(im.col_bytes, 1);
    for (int y = 0; y <= 7; ++y) {
        EXPECT_EQ(im.bits[y * 3] & 0xF8, 0) << y;   // first 5 bits cleared
        EXPECT_EQ(im.bits[y * 3] & 0x07, 0x07) << y; // the rectangle's own pixels kept
        // The third byte holds pixels 16..23, of which 16..22 belong to the rectangle, so just its
        // last bit is cleared.
        EXPECT_EQ(im.bits[y * 3 + 2], 0xFE) << y;    // right of pixel 22 cleared
    }
    // Eight further rows of three bytes follow the image and must be white as well.
    for (int i = 8 * 3; i < 16 * 3; ++i)
        EXPECT_EQ(im.bits[i], 0) << "padding byte " << i;
}

// With step 4 from row 3, rows 3 and 7 are taken and row 11 would lie past the bottom at 10. The
// image still states rows 0..2, so row 2 has to be blank and not left over from the earlier
// contents.
TEST_F(FeaturesCharImageTest, SampledCopyStatesOneRowMoreThanItSamples)
{
    kerneltest::BinaryPage page(64, 16);
    page.fill(0, 3, 63, 10);
    OCR_CHAR_IMAGE im{};
    std::memset(im.bits, 0xFF, sizeof im.bits);
    ASSERT_EQ(get_condensed_image(&page.image, 0, 3, 40, 10, 4, &im), 1);
    EXPECT_EQ(im.coord.bottom, 2);
    EXPECT_EQ(im.coord.right, 10);
    EXPECT_EQ(im.row_bytes, 2);
    EXPECT_EQ(im.bits[0], 0xFF); // row 3
    EXPECT_EQ(im.bits[2], 0xFF); // row 7
    EXPECT_EQ(im.bits[4], 0);    // stated but not sampled
    EXPECT_EQ(im.bits[5], 0);
}

// The last argument is the step: 8 takes one pixel from each source byte, 4 takes two and 2 takes
// four. Success is 0 here, unlike the decoders, which return 1.
TEST_F(FeaturesCharImageTest, RowSamplerTakesSinglePixels)
{
    const uint8_t src[8] = {0x80, 0x08, 0x00, 0x88, 0x7F, 0xF7, 0x80, 0x01};
    uint8_t out[2] = {};
    EXPECT_EQ(get_condensed_image_row(out, src, 1, 0, 8), 0);
    EXPECT_EQ(out[0], 0x80 | 0x10 | 0x04 | 0x02); // bytes 0, 3, 5, 6 have their first pixel
    EXPECT_EQ(get_condensed_image_row(out, src, 2, 0, 4), 0);
    EXPECT_EQ(out[0], 0b10010011); // positions 0 and 4 of bytes 0..3
    EXPECT_EQ(get_condensed_image_row(out, src, 1, 0, 2), 0);
    EXPECT_EQ(out[0], 0b10000010); // positions 0, 2, 4, 6 of bytes 0..1
    // A step of 3 is refused with 1. The filler shows that the first output byte is cleared
    // nevertheless.
    out[0] = 0xAA;
    EXPECT_EQ(get_condensed_image_row(out, src, 1, 0, 3), 1);
    EXPECT_EQ(out[0], 0);
}

// The ten columns start at offset 3, so the right edge is column 12. A pixel (x, y) moves to (y,
// right - x), which takes (12, 0) to (0, 0). Width and height swap, and the new image starts at
// column 0.
TEST_F(FeaturesCharImageTest, CounterClockwiseTurnOfTheExample)
{
    std::vector<std::string> rows(6, std::string(10, '.'));
    rows[0][9] = '#'; // old pixel (12, 0)
    OCR_CHAR_IMAGE im = imageFromRows(rows, 3);
    ASSERT_EQ(cch_rotate_image(CCH_ROTATE_CCW, &im), 1);
    EXPECT_EQ(im.coord.left, 0);
    EXPECT_EQ(im.coord.right, 5);
    EXPECT_EQ(im.coord.bottom, 9);
    EXPECT_EQ(im.row_bytes, 1);
    EXPECT_EQ(im.col_bytes, 2);
    EXPECT_TRUE(pixel(im, 0, 0));
    // Counting all black pixels also catches stray ink that the single position check would miss.
    int black = 0;
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 5; ++x)
            black += pixel(im, x, y);
    EXPECT_EQ(black, 1);
}

TEST_F(FeaturesCharImageTest, QuarterTurnsMoveEveryPixelAsStated)
{
    std::mt19937 rng(5);
    for (int trial = 0; trial < 20; ++trial) {
        // Random offsets and sizes cover widths and heights that do not end on a byte boundary.
        // The fixed seed makes a failing trial repeatable.
        const int left = static_cast<int>(rng() % 8);
        const int w = 1 + static_cast<int>(rng() % 60), h = 1 + static_cast<int>(rng() % 60);
        std::vector<std::string> rows(h, std::string(w, '.'));
        for (auto& r : rows)
            for (char& c : r)
                c = rng() % 3 == 0 ? '#' : '.';
        const OCR_CHAR_IMAGE old = imageFromRows(rows, left);
        const int L = old.coord.left, R = old.coord.right, B = old.coord.bottom;
        const int Bb = B / 8;

        OCR_CHAR_IMAGE ccw = old;
        ASSERT_EQ(cch_rotate_image(CCH_ROTATE_CCW, &ccw), 1);
        OCR_CHAR_IMAGE cw = old;
        ASSERT_EQ(cch_rotate_image(CCH_ROTATE_CW, &cw), 1);
        OCR_CHAR_IMAGE twice = ccw;
        ASSERT_EQ(cch_rotate_image(CCH_ROTATE_CCW, &twice), 1);
        // The clockwise turn lines the old top row up with the end of a byte, so the free columns
        // are on the left. With B = 5 the image occupies columns 2..7.
        EXPECT_EQ(cw.coord.left, 8 * Bb + 7 - B);
        EXPECT_EQ(twice.coord.right - twice.coord.left, R - L);
        for (int y = 0; y <= B; ++y) {
            for (int x = L; x <= R; ++x) {
                const bool v = pixel(old, x, y);
                ASSERT_EQ(pixel(ccw, y, R - x), v) << trial;
                ASSERT_EQ(pixel(cw, 8 * Bb + 7 - y, x - L), v) << trial;
                ASSERT_EQ(pixel(twice, R - x, B - y), v) << trial; // point reflection
            }
        }
    }
}

TEST_F(FeaturesCharImageTest, UnknownTurnLeavesTheImage)
{
    OCR_CHAR_IMAGE im = imageFromRows({"#..", ".#.", "..#", "##."});
    const OCR_CHAR_IMAGE before = im;
    // The argument is a turn code and not an angle, so 90 is unknown: the call returns 0 and the
    // whole structure must stay the same.
    EXPECT_EQ(cch_rotate_image(90, &im), 0);
    EXPECT_EQ(std::memcmp(&im, &before, sizeof im), 0);
}

TEST_F(FeaturesCharImageTest, TranspositionAndByteMapFollowThePixels)
{
    std::mt19937 rng(9);
    std::vector<std::string> rows(37, std::string(45, '.'));
    for (auto& r : rows)
        for (char& c : r)
            c = rng() % 2 ? '#' : '.';
    // Offset 3 plus 45 columns fills six bytes a row, and 37 rows round up to five bytes a column.
    // The loops below therefore also compare the padding rows 37..39 of the transposed image.
    const OCR_CHAR_IMAGE im = imageFromRows(rows, 3);
    uint8_t turned[OCR_CHAR_IMAGE_BYTES];
    std::memset(turned, 0xEE, sizeof turned);
    ASSERT_EQ(transfer_image(&im, turned), turned);
    // The filler 7 is neither of the two values the byte map uses, so untouched entries can be
    // told from white pixels.
    std::vector<uint8_t> map(RECOG_MAP_BYTES, 7);
    cut_decode(&im, map.data());
    for (int x = 0; x < 8 * im.row_bytes; ++x) {
        for (int y = 0; y < 8 * im.col_bytes; ++y) {
            const bool v = pixel(im, x, y);
            // In the transposed image each source column x is a row of col_bytes bytes, with y
            // counted from the highest bit.
            ASSERT_EQ(((turned[x * im.col_bytes + y / 8] >> (7 - y % 8)) & 1) != 0, v);
            if (y <= im.coord.bottom) {
                ASSERT_EQ(map[RECOG_MAP_STRIDE * y + x], v ? 1 : 0);
            }
        }
    }
    EXPECT_EQ(map[RECOG_MAP_STRIDE * 38], 7); // nothing written below the image
}

// Nine characters read row by row. The code is 7 * gx + gy + 24, where gx is black on the right
// minus black on the left and gy black above minus black below; corners count in both. 255 means
// no direction.
struct GradientCase {
    const char* rows; // 3 x 3, centre included
    int code;
};

TEST_F(FeaturesCharImageTest, GradientCodesOfKnownNeighbourhoods)
{
    // One neighbour or none, and seven or eight, give no direction. Six balanced ones give code
    // 24, whose length in the T feature's table is 0, so it adds nothing there.
    const GradientCase cases[] = {
        {"..#..#..#", 7 * 3 + 0 + 24},  // right column: gx 3
        {"###......", 7 * 0 + 3 + 24},  // top row: gy 3
        {"#..#..#..", 7 * -3 + 0 + 24}, // left column
        {"......###", 7 * 0 - 3 + 24},  // bottom row
        {"..#..#...", 7 * 2 + 1 + 24},  // upper right and right: gx 2, gy 1
        {".#.#.....", 7 * -1 + 1 + 24}, // above and left
        {"##.##....", 7 * -2 + 2 + 24}, // centre does not count
        {"#........", 255},             // one neighbour
        {"###...###", 7 * 0 + 0 + 24},  // six neighbours, balanced
        {"###.#####", 255},             // seven neighbours
        {"####.####", 255},             // eight neighbours
        {"....#....", 255},             // none
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(c.rows);
        std::vector<uint8_t> map(RECOG_MAP_BYTES, 0);
        // The pattern is placed at rows and columns 5..7, so its centre is (6, 6), the position
        // read back below.
        for (int i = 0; i < 9; ++i)
            map[RECOG_MAP_STRIDE * (5 + i / 3) + 5 + i % 3] = c.rows[i] == '#';
        // Without this reset the map of the previous case would count as still valid and would be
        // returned instead of a new one.
        recog_gradient_calculated = 0;
        ASSERT_EQ(calculate_gradient_for_T_feature(nullptr, map.data(), 0, 20, 0, 20), 1);
        EXPECT_EQ(recog_TxTyb[RECOG_MAP_STRIDE * 6 + 6], c.code);
    }
}

// The rectangle starts at column 5 and is copied at full size with that offset, so the ink corner
// at page pixel (10, 10) lands in column 10, row 5 of the map.
TEST_F(FeaturesCharImageTest, GradientMapIsComputedOncePerDecodedCharacter)
{
    kerneltest::BinaryPage page(64, 64);
    page.fill(10, 10, 30, 30);
    OCR_CHAR ch{};
    ch.ori_coord = OCR_COORDINATE{5, 5, 50, 50};
    ch.nType = 2;
    ASSERT_EQ(char_decode(&page.image, &ch, &char_image), 1);
    std::memset(recog_image, 0, RECOG_MAP_BYTES);
    cut_decode(&char_image, recog_image);
    ASSERT_EQ(calculate_gradient_for_T_feature(&char_image, recog_image, 0, 45, 0, 45), 1);
    const std::vector<uint8_t> first(recog_TxTyb, recog_TxTyb + RECOG_MAP_BYTES);
    EXPECT_NE(first[RECOG_MAP_STRIDE * 5 + 10], 255); // the box's corner has a direction
    // A much smaller area is asked for, yet the full earlier map must come back: the flag decides
    // whether the map is computed, not the area. Code that changes the pixels must therefore reset
    // the flag.
    ASSERT_EQ(calculate_gradient_for_T_feature(&char_image, recog_image, 0, 3, 0, 3), 1);
    EXPECT_EQ(std::vector<uint8_t>(recog_TxTyb, recog_TxTyb + RECOG_MAP_BYTES), first);
    // A new decode invalidates it.
    ASSERT_EQ(char_decode(&page.image, &ch, &char_image), 1);
    EXPECT_EQ(recog_gradient_calculated, 0);
}

// ---- Smoothed enlargement ----

// Enlarges a one-byte-a-pixel source (white margin of 2 included) by k.
std::vector<uint8_t> smooth(const std::vector<std::string>& rows, int k, int& dw)
{
    // The width comes from the first row, so rows must not be empty and all strings must have the
    // same length.
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    std::vector<uint8_t> src(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src[y * w + x] = rows[y][x] == '#';
    // Handed back to the caller, who needs the enlarged width as the row stride when indexing the
    // result.
    dw = k * w;
    std::vector<uint8_t> dst(static_cast<size_t>(dw * k * h), 0);
    Smooth_Edge(src.data(), w, h, dst.data(), dw, k * h);
    return dst;
}

TEST_F(FeaturesCharImageTest, IsolatedPixelPerFactor)
{
    // The ink is at (2, 2), so its enlarged cell starts at (2k, 2k). It disappears at factor 2,
    // becomes a plus at 3 and a 2 x 2 block at 4.
    const std::vector<std::string> rows = {".....", ".....", "..#..", ".....", "....."};
    struct {
        int k;
        std::vector<std::string> cell;
    } cases[] = {
        {2, {"..", ".."}},
        {3, {".#.", "###", ".#."}},
        {4, {"....", ".##.", ".##.", "...."}},
    };
    for (const auto& c : cases) {
        int dw = 0;
        const auto dst = smooth(rows, c.k, dw);
        int black = 0;
        for (uint8_t v : dst)
            black += v;
        int expected = 0;
        for (int y = 0; y < c.k; ++y)
            for (int x = 0; x < c.k; ++x) {
                const bool b = c.cell[y][x] == '#';
                expected += b;
                EXPECT_EQ(dst[(2 * c.k + y) * dw + 2 * c.k + x], b) << c.k << " " << x << "," << y;
            }
        // The total over the whole target shows that no ink was added outside the pixel's own
        // cell.
        EXPECT_EQ(black, expected) << c.k;
    }
}

TEST_F(FeaturesCharImageTest, ConvexCornerLosesItsTriangle)
{
    // Black pixel at (3, 3) with its upper-right neighbour black.
    const std::vector<std::string> rows = {".......", ".......", "....#..", "...#...", ".......", ".......",
                                           "......."};
    int dw = 0;
    const auto dst = smooth(rows, 4, dw);
    // Source pixel (3, 3) starts at 12 when enlarged by 4, so at() takes coordinates inside its
    // cell.
    auto at = [&](int x, int y) { return dst[(12 + y) * dw + 12 + x]; };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(1, 0), 0);
    EXPECT_EQ(at(0, 1), 0);
    // The cell is not cut alike on both sides: (0, 2) turns white, while (2, 0), on the side of
    // the black neighbour, stays black.
    EXPECT_EQ(at(0, 2), 0);
    EXPECT_EQ(at(2, 0), 1);
    EXPECT_EQ(at(1, 1), 1);
}

TEST_F(FeaturesCharImageTest, ConcaveCornerGetsOnePixelByRuleFive)
{
    // White pixel at (3, 3) with its left and upper neighbours black.
    const std::vector<std::string> rows = {".......", ".......", "...#...", "..#....", ".......", ".......",
                                           "......."};
    // The filled corner is one pixel whatever the factor, and it is the pixel of the white cell
    // nearest to both black neighbours.
    for (int k : {2, 3, 4}) {
        int dw = 0;
        const auto dst = smooth(rows, k, dw);
        int black = 0;
        for (int y = 0; y < k; ++y)
            for (int x = 0; x < k; ++x)
                black += dst[(3 * k + y) * dw + 3 * k + x];
        EXPECT_EQ(black, 1) << k;
        EXPECT_EQ(dst[(3 * k) * dw + 3 * k], 1) << k;
    }
}

TEST_F(FeaturesCharImageTest, ConcaveCornerTriangleIsWalkedFromItsFirstPoint)
{
    // White pixel at (3, 3) with its left, upper and right neighbours black:
    // its upper-left corner falls to the last rule, the fill (0, 1)-(2, 0),
    // which paints (0, 1), (0, 0), (1, 0), (2, 0) but not (1, 1).
    const std::vector<std::string> rows = {".......", ".......", "...#...", "..#.#..", ".......", ".......",
                                           "......."};
    int dw = 0;
    const auto dst = smooth(rows, 4, dw);
    auto at = [&](int x, int y) { return dst[(12 + y) * dw + 12 + x]; };
    // Collects the cell as text, printed with a failed check to show the shape that was painted.
    std::string cell;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            cell += at(x, y) ? '#' : '.';
    EXPECT_EQ(at(0, 0), 1) << cell;
    EXPECT_EQ(at(1, 0), 1) << cell;
    EXPECT_EQ(at(2, 0), 1) << cell;
    EXPECT_EQ(at(0, 1), 1) << cell;
    EXPECT_EQ(at(1, 1), 0) << cell;
    EXPECT_EQ(at(0, 2), 0) << cell;
}

TEST_F(FeaturesCharImageTest, EnlargedDiagonalStrokeHasNoStairSteps)
{
    // A stroke two pixels wide at 45 degrees, 16 rows high.
    kerneltest::BinaryPage page(64, 32);
    // The second pixel of the last row is in column 20, so the rectangle is 17 wide and 16 high.
    // The width sets e = 16 and factor 4, and 16 rows become 64.
    for (int i = 0; i < 16; ++i) {
        page.set(4 + i, 4 + i);
        page.set(5 + i, 4 + i);
    }
    OCR_CHAR_IMAGE im{};
    ASSERT_EQ(seg_rectangle_decode(&page.image, 4, 4, 20, 19, &im, 1), 1); // e = 16: factor 4
    ASSERT_EQ(im.coord.bottom, 63);
    // Plain block enlargement would move both edges by 4 every 4th row and
    // not at all in between. Away from the rounded ends of the stroke, the
    // smoothed edges advance by exactly one pixel a row, like the stroke.
    auto edges = [&](int y, int& first, int& last) {
        // A row without ink leaves both at -1, which the checks on step and width below would then
        // report.
        first = last = -1;
        for (int x = 0; x <= im.coord.right; ++x)
            if (pixel(im, x, y)) {
                if (first < 0)
                    first = x;
                last = x;
            }
    };
    int f0 = 0, l0 = 0;
    edges(3, f0, l0);
    // Rows 0..2 and 61..63 are left out as the rounded ends; row 3 is the start for the
    // differences.
    for (int y = 4; y <= 60; ++y) {
        int f = 0, l = 0;
        edges(y, f, l);
        EXPECT_EQ(f - f0, 1) << y;
        EXPECT_EQ(l - l0, 1) << y;
        // The difference of 6 means seven pixels of ink, one less than the eight that two source
        // pixels would fill as plain blocks.
        EXPECT_EQ(l - f, 6) << y; // constant stroke width
        f0 = f;
        l0 = l;
    }
}

TEST_F(FeaturesCharImageTest, EnlargementTakesOnlyTheRectanglesColumnsAndKeepsBlankRows)
{
    kerneltest::BinaryPage page(32, 32);
    // The ink goes on to the left and right of the rectangle within the same page byte, so
    // neighbouring columns could slip in if whole bytes were taken.
    page.fill(0, 5, 31, 9); // ink across the whole page width, rows 5..9
    OCR_CHAR_IMAGE im{};
    ASSERT_EQ(seg_rectangle_decode(&page.image, 2, 0, 5, 9, &im, 1), 1); // inside one byte, k = 4
    EXPECT_EQ(im.coord.left, 0);
    EXPECT_EQ(im.coord.right, 15); // 4 columns x 4
    EXPECT_EQ(im.coord.bottom, 39);
    EXPECT_EQ(im.col_bytes, 5);
    // Five blank source rows become 20 blank rows at the top, which must be kept and not trimmed.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x <= 15; ++x)
            ASSERT_FALSE(pixel(im, x, y)) << x << "," << y;
    // Image pixel (8, 30) comes from column 2, row 7 of the rectangle, well inside the ink.
    EXPECT_TRUE(pixel(im, 8, 30));
}

// The result is -2, as for a rectangle outside the page, but here the target is cleared instead of
// kept. A caller cannot count on the old image after a failure.
TEST_F(FeaturesCharImageTest, FailedEnlargementReportsAnErrorAndClearsTheTarget)
{
    kerneltest::BinaryPage page(64, 64);
    page.set(20, 20); // a dot: vanishes at factor 2
    OCR_CHAR ch{};
    ch.ori_coord = OCR_COORDINATE{2, 2, 36, 36}; // e = 34: factor 2
    // Type 1 allows enlargement, and type 2 below does not, so the same dot survives there as a
    // plain copy with bottom 36 - 2 = 34.
    ch.nType = 1;
    OCR_CHAR_IMAGE im{};
    std::memset(im.bits, 0xFF, sizeof im.bits);
    im.coord = OCR_COORDINATE{3, 0, 50, 60};
    EXPECT_EQ(char_decode(&page.image, &ch, &im), -2);
    for (uint8_t b : im.bits)
        ASSERT_EQ(b, 0);
    EXPECT_EQ(im.coord.right, 0);
    EXPECT_EQ(im.coord.bottom, 0);
    // The same rectangle of another type is copied at full size.
    ch.nType = 2;
    EXPECT_EQ(char_decode(&page.image, &ch, &im), 1);
    EXPECT_EQ(im.coord.bottom, 34);
}

// Random rectangles on a random page: every decode keeps the image's
// invariants, and a full-size copy holds exactly the page's pixels.
TEST_F(FeaturesCharImageTest, DecodedImagesKeepTheirInvariants)
{
    kerneltest::BinaryPage page(400, 300);
    std::mt19937 rng(11);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (rng() % 4 == 0)
                page.set(x, y);
    int sampled = 0, copied = 0, enlarged = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int left = static_cast<int>(rng() % 400), top = static_cast<int>(rng() % 300);
        // Cutting the far corner to the page keeps each rectangle valid, and the spans stay below
        // 250. Sampling by 4 is thus reached here, sampling by 8 is not.
        const int right = std::min(399, left + static_cast<int>(rng() % 250));
        const int bottom = std::min(299, top + static_cast<int>(rng() % 250));
        const int enlarge = static_cast<int>(rng() % 2);
        OCR_CHAR_IMAGE im{};
        std::memset(im.bits, 0xA5, sizeof im.bits);
        const int r = seg_rectangle_decode(&page.image, left, top, right, bottom, &im, enlarge);
        // A refusal is accepted because small random patches may lose their ink when enlarged;
        // such trials are skipped.
        ASSERT_TRUE(r == 1 || r == -2) << trial;
        if (r != 1)
            continue;
        SCOPED_TRACE(trial);
        ASSERT_EQ(im.coord.top, 0);
        ASSERT_GE(im.coord.left, 0);
        ASSERT_LE(im.coord.left, 7);
        ASSERT_EQ(im.row_bytes, im.coord.right / 8 + 1);
        ASSERT_EQ(im.col_bytes, im.coord.bottom / 8 + 1);
        // bottom + 1 image rows and eight padding rows must fit into the buffer, hence the 9.
        ASSERT_LE((im.coord.bottom + 9) * im.row_bytes, OCR_CHAR_IMAGE_BYTES);
        // Runs through the padding rows and the free bits at both sides. The 0xA5 filler would
        // show up wherever the decoder had not cleared.
        for (int y = 0; y <= im.coord.bottom + 8; ++y)
            for (int x = 0; x < 8 * im.row_bytes; ++x)
                if (y > im.coord.bottom || x < im.coord.left || x > im.coord.right) {
                    ASSERT_FALSE(pixel(im, x, y)) << x << "," << y;
                }
        const int e = std::max(right - left, bottom - top);
        auto pagePixel = [&](int x, int y) { return (page.bits[y * page.rowBytes + x / 8] & (0x80 >> (x % 8))) != 0; };
        if (e >= 184) { // sampled by f: image pixel (c, r) is page pixel (f (8 (left div 8f)) + f c, top + f r)
            const int f = e < 736 ? 4 : 8;
            ++sampled;
            // Sampling starts at a page column that is a multiple of 8f, so each image byte covers
            // 8f page columns. For left = 100 and f = 4 the origin is 96, and image column 1 shows
            // page column 100.
            const int origin = f * 8 * (left / (8 * f));
            for (int r = 0; top + f * r <= bottom; ++r)
                for (int c = im.coord.left; c <= im.coord.right; ++c)
                    ASSERT_EQ(pixel(im, c, r), pagePixel(origin + f * c, top + f * r)) << c << "," << r;
        }
        if (enlarge && e < 40)
            ++enlarged;
        // The enlarge flag matters just for e below 40; from there up to 183 both settings give a
        // plain copy.
        if ((!enlarge || e >= 40) && e < 184) { // full size: the page's own pixels
            ++copied;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x) {
                    const bool black = page.bits[y * page.rowBytes + x / 8] & (0x80 >> (x % 8));
                    ASSERT_EQ(pixel(im, im.coord.left + x - left, y - top), black);
                }
        }
    }
    // Shows that the random trials reached each kind of decode, since otherwise the checks above
    // could pass without having run.
    EXPECT_GT(sampled, 10);
    EXPECT_GT(copied, 10);
    EXPECT_GT(enlarged, 5);
}

// Columns 2..12 leave six bits in the first byte, 0x3F, and five in the second, 0xF8. Four rows of
// two bytes end at byte 7, and eight padding rows take bytes 8..23.
TEST_F(FeaturesCharImageTest, ClearNoiseWhitensOutsideTheColumnsAndThePadding)
{
    OCR_CHAR_IMAGE im{};
    std::memset(im.bits, 0xFF, sizeof im.bits);
    im.coord = OCR_COORDINATE{2, 0, 12, 3};
    im.row_bytes = 2;
    im.col_bytes = 1;
    clear_noise(&im);
    for (int y = 0; y <= 3; ++y) {
        EXPECT_EQ(im.bits[2 * y], 0x3F);
        EXPECT_EQ(im.bits[2 * y + 1], 0xF8);
    }
    for (int i = 8; i < 8 + 16; ++i)
        EXPECT_EQ(im.bits[i], 0);
    // The first byte behind the padding keeps its value: clearing stops after eight rows and does
    // not run through the whole buffer.
    EXPECT_EQ(im.bits[24], 0xFF);
}

} // namespace
