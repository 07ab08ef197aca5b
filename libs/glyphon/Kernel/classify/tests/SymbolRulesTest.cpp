// Line symbols and filled marks by shape rules, on drawn work images.
#include "libs/glyphon/Kernel/classify/SymbolRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

// A work image W x H at bit offset `left`, black where ink(x, y) holds.
OCR_CHAR_IMAGE drawn(int W, int H, const std::function<bool(int, int)>& ink, int left = 0)
{
    // Value-initialising the image makes the whole bitmap white, so the loops below need to set
    // black pixels only.
    OCR_CHAR_IMAGE im{};
    im.coord = OCR_COORDINATE{left, 0, left + W - 1, H - 1};
    // A row takes the bytes up to the one holding pixel `right`, counted from bit 0 and not from
    // `left`: 13 wide at bit 3 ends at bit 15, and 15 / 8 + 1 gives 2.
    im.row_bytes = im.coord.right / 8 + 1;
    im.col_bytes = im.coord.bottom / 8 + 1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (ink(x, y))
                im.bits[y * im.row_bytes + (x + left) / 8] |= static_cast<uint8_t>(0x80 >> ((x + left) % 8));
    return im;
}

// Both ends count, so rows(y, 0, 2) covers three rows.
bool rows(int y, int from, int to) { return y >= from && y <= to; }

struct Case {
    const char* name;
    int W, H;
    std::function<bool(int, int)> ink;
    int expected;
};

TEST(SymbolRules, RowMeasuresOfEmptyAndInkedRows)
{
    // 13 wide at bit 3: two bytes a row, right = 15.
    OCR_CHAR_IMAGE im = drawn(13, 3, [](int x, int y) { return y == 1 && x >= 2 && x <= 9; }, 3);
    EXPECT_EQ(get_left_PBA(1, &im), 2);
    EXPECT_EQ(get_right_PBA(1, &im), 3);
    // In a row without ink the left measure is the image width, 16 - 3 = 13, but the right one
    // below is 16 + 7 - 7 = 16. The two differ for the same blank row.
    EXPECT_EQ(get_left_PBA(0, &im), 8 * 2 - 3);
    EXPECT_EQ(get_right_PBA(0, &im), 8 * 2 + 15 % 8 - 7);
    // The left margins of rows 0 to 2 are added up, and the two blank rows count with their full
    // 13.
    EXPECT_EQ(get_PBA_on_left_side(0, 2, &im), 13 + 2 + 13);
    EXPECT_EQ(BRL[0xF0], 4);
    // 0x10 is 00010000 in bits: three white pixels before the black one and four after it.
    EXPECT_EQ(LBA[0x10], 3);
    EXPECT_EQ(RBA[0x10], 4);
    EXPECT_EQ(LBA[0], 8);
}

TEST(SymbolRules, LineSymbols)
{
    const auto full = [](int, int) { return true; };
    // The sizes are captured by value because the returned function outlives this call and its
    // parameters.
    const auto ring = [](int W, int H) {
        return [W, H](int x, int y) { return x < 2 || y < 2 || x >= W - 2 || y >= H - 2; };
    };
    // The dot pairs bracket the colon rule: a 3-row dot over a 4-row one is still 58, over a 5-row
    // one it is 59. The comma stroke is three pixels wide, its centre moving from x = 0 in row 0
    // to x = 8 in row 11, so it just fits the width of 10.
    const Case cases[] = {
        {"tiny dot of ink", 5, 5, full, 8},
        {"tiny blank", 5, 5, [](int, int) { return false; }, 8},
        {"flat bar is a hyphen", 13, 6, full, 45},
        {"7 rows and 20 wide goes on to the later rules", 20, 7, full, 8},
        {"equal dots make a colon", 4, 12, [](int, int y) { return rows(y, 0, 2) || rows(y, 9, 11); }, 58},
        {"lower part two rows taller: semicolon", 4, 12,
         [](int, int y) { return rows(y, 0, 2) || rows(y, 7, 11); }, 59},
        {"lower part one row taller: still a colon", 4, 12,
         [](int, int y) { return rows(y, 0, 2) || rows(y, 8, 11); }, 58},
        {"tall bar without a gap reaches the run counts", 1, 12, full, 8},
        {"left corner bracket", 12, 20, [](int x, int y) { return x < 2 || y < 2; }, 11},
        {"right corner bracket", 12, 20, [](int x, int y) { return x >= 10 || y >= 18; }, 12},
        {"vertical-text corner bracket, bar at the bottom", 12, 20, [](int x, int y) { return x < 2 || y >= 18; }, 18},
        {"square ring is a full stop", 12, 12, ring(12, 12), 1},
        {"two upright ticks are a quotation mark", 10, 14, [](int x, int) { return (x >= 1 && x <= 2) || (x >= 6 && x <= 7); }, 34},
        {"double left corner bracket", 14, 20,
         [](int x, int y) { return x < 2 || y < 4 || (x >= 3 && x <= 4 && y >= 6) || (y >= 6 && y <= 7 && x >= 3); },
         13},
        {"stroke falling to the right is an ideographic comma", 10, 12,
         [](int x, int y) { return std::abs(x - (y * 8) / 11) <= 1; }, 2},
    };
    for (const Case& c : cases) {
        OCR_CHAR_IMAGE im = drawn(c.W, c.H, c.ink);
        EXPECT_EQ(symbol_recognition(&im), c.expected) << c.name;
    }
}

TEST(SymbolRules, FilledMarks)
{
    // The share of ink alone can't decide these cases: the diamond has 313 of 625 pixels black and
    // the ring 204 of 400, both about half, yet one is 28 and the other 64. The 10 x 10 pair fixes
    // the limit of the first rule, as one more pixel in column 9 turns 90 percent into 91.
    const Case cases[] = {
        {"black square", 20, 20, [](int, int) { return true; }, 29},
        {"90 percent ink is not enough for the first rule", 10, 10, [](int x, int) { return x != 9; }, 64},
        {"91 percent ink", 10, 10, [](int x, int y) { return x != 9 || y == 0; }, 29},
        {"one row of half ink", 10, 1, [](int x, int) { return x < 5; }, 64},
        {"one full row", 10, 1, [](int, int) { return true; }, 29},
        {"black circle", 25, 25,
         [](int x, int y) { return (x - 12) * (x - 12) + (y - 12) * (y - 12) <= 144; }, 10},
        {"black diamond", 25, 25, [](int x, int y) { return std::abs(x - 12) + std::abs(y - 12) <= 12; }, 28},
        {"triangle pointing up", 25, 22, [](int x, int y) { return std::abs(2 * x - 24) <= (y * 25) / 21; }, 30},
        {"triangle pointing down", 25, 22, [](int x, int y) { return std::abs(2 * x - 24) <= ((21 - y) * 25) / 21; }, 31},
        {"ring is not filled", 20, 20, [](int x, int y) { return x < 3 || y < 3 || x > 16 || y > 16; }, 64},
    };
    for (const Case& c : cases) {
        OCR_CHAR_IMAGE im = drawn(c.W, c.H, c.ink);
        EXPECT_EQ(solid_symbol_recognition(&im), c.expected) << c.name;
    }
}

TEST(SymbolRules, ImagesNotFromTheDecodersAreRejected)
{
    OCR_CHAR_IMAGE im = drawn(10, 10, [](int, int) { return true; });
    im.coord.left = 9; // beyond the first byte
    // 64 is also what solid_symbol_recognition gives for the ring and the half-inked row, so its
    // result does not tell a rejected image from an unmatched shape.
    EXPECT_EQ(symbol_recognition(&im), 64);
    EXPECT_EQ(solid_symbol_recognition(&im), 64);
    // Drawn afresh so that the bottom edge is the only thing wrong; with `left` still 9 the image
    // would be rejected for that alone.
    im = drawn(10, 10, [](int, int) { return true; });
    im.coord.bottom = 5000;
    EXPECT_EQ(symbol_recognition(&im), 64);
    EXPECT_EQ(symbol_recognition(nullptr), 64);
}

} // namespace
