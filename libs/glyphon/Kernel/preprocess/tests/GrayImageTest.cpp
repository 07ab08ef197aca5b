#include "libs/glyphon/Kernel/preprocess/BinarizerInternal.h"
#include "libs/glyphon/Kernel/preprocess/GrayImage.h"
#include "libs/glyphon/Kernel/preprocess/tests/BinarizerPage.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

using binarizer::MatrixHolder;
using binarizer_test::Noise;
using binarizer_test::PageFixture;

struct ColourCase {
    std::array<uint8_t, 3> bytes;
    uint8_t grey;
};

TEST(GrayImageConvert, ColourPixelsTakeTheWeightedSum)
{
    const ColourCase cases[] = {{{255, 0, 0}, 28}, {{0, 0, 255}, 76}, {{0, 255, 0}, 150}, {{255, 255, 255}, 255},
                                {{0, 0, 0}, 0}, {{10, 20, 30}, 21}};
    for (const ColourCase& c : cases) {
        uint8_t out = 1;
        ASSERT_EQ(ConvertColorImageToGray(c.bytes.data(), &out, 24, 1), 1);
        EXPECT_EQ(out, c.grey) << int(c.bytes[0]) << "," << int(c.bytes[1]) << "," << int(c.bytes[2]);
    }
}

// Every colour a pixel can have, in 24 and 32 bits and as the imaging
// library's colour records (a pad byte, red, green, blue), in rows of every
// length from one pixel up and in long ones, each pixel in its place: the
// weighed sum over a hundred, rounded down, the fourth byte left out.
TEST(GrayImageConvert, EveryColourTakesTheWeightedSumInEveryPlace)
{
    struct Layout {
        const char* name;
        size_t stride;
        std::array<size_t, 3> blueGreenRed;  // where each channel lies in a pixel
        int (*convert)(const uint8_t*, uint8_t*, int);
    };
    const Layout layouts[] = {
        {"24 bits", 3, {0, 1, 2}, [](const uint8_t* r, uint8_t* o, int n) { return ConvertColorImageToGray(r, o, 24, n); }},
        {"32 bits", 4, {0, 1, 2}, [](const uint8_t* r, uint8_t* o, int n) { return ConvertColorImageToGray(r, o, 32, n); }},
        {"records", 4, {3, 2, 1}, ConvertColorRecordsToGray},
    };
    constexpr int kColours = 256 * 256;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const size_t stride = layout.stride;
        const auto [blue, green, red] = layout.blueGreenRed;
        auto grey = [&](const uint8_t* p) { return static_cast<uint8_t>((11u * p[blue] + 59u * p[green] + 30u * p[red]) / 100u); };
        std::vector<uint8_t> row(kColours * stride), out(kColours);
        for (int third = 0; third < 256; ++third) {
            for (size_t x = 0; x < kColours; ++x) {
                uint8_t* p = &row[x * stride];
                for (size_t b = 0; b < stride; ++b)
                    p[b] = static_cast<uint8_t>(byte(random));
                p[blue] = static_cast<uint8_t>(x & 255);
                p[green] = static_cast<uint8_t>(x >> 8);
                p[red] = static_cast<uint8_t>(third);
            }
            ASSERT_EQ(layout.convert(row.data(), out.data(), kColours), 1);
            for (size_t x = 0; x < kColours; ++x)
                if (out[x] != grey(&row[x * stride]))
                    FAIL() << "colour " << x << ", " << third << ": " << int{out[x]} << " instead of "
                           << int{grey(&row[x * stride])};
        }
        for (int length = 1; length <= 21; ++length) {
            // The row ends where its last pixel does, a guard byte after it.
            constexpr uint8_t kGuard = 0xA5;
            std::vector<uint8_t> shortRow(static_cast<size_t>(length) * stride), shortOut(length + 1, kGuard);
            for (uint8_t& b : shortRow)
                b = static_cast<uint8_t>(byte(random));
            ASSERT_EQ(layout.convert(shortRow.data(), shortOut.data(), length), 1);
            for (int x = 0; x < length; ++x)
                EXPECT_EQ(shortOut[x], grey(&shortRow[static_cast<size_t>(x) * stride]))
                    << length << " pixels, pixel " << x;
            EXPECT_EQ(shortOut[length], kGuard);
        }
    }
}

TEST(GrayImageConvert, ThirtyTwoBitPixelsSkipTheFourthByte)
{
    const uint8_t wide[] = {255, 0, 0, 77, 0, 0, 255, 200, 255, 255, 255, 0};
    const uint8_t narrow[] = {255, 0, 0, 0, 0, 255, 255, 255, 255};
    uint8_t a[3] = {}, b[3] = {};
    ASSERT_EQ(ConvertColorImageToGray(wide, a, 32, 3), 1);
    ASSERT_EQ(ConvertColorImageToGray(narrow, b, 24, 3), 1);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 3), std::vector<uint8_t>(b, b + 3));
    EXPECT_EQ(a[0], 28);
}

TEST(GrayImageConvert, RefusesBadArguments)
{
    uint8_t row[4] = {1, 2, 3, 4}, out[4] = {};
    EXPECT_EQ(ConvertColorImageToGray(row, out, 8, 4), 1);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(ConvertColorImageToGray(row, out, 16, 1), 0);
    EXPECT_EQ(ConvertColorImageToGray(row, out, 24, 0), 0);
    EXPECT_EQ(ConvertColorImageToGray(nullptr, out, 24, 1), 0);
    EXPECT_EQ(ConvertColorRecordsToGray(row, out, 0), 0);
    EXPECT_EQ(ConvertColorRecordsToGray(nullptr, out, 1), 0);
    EXPECT_EQ(ConvertColorRecordsToGray(row, nullptr, 1), 0);
}

// Rows of every length around the 4-pixel steps of the count and the 16-
// and 64-pixel steps of the packing, of mostly one paper level with ink and
// every other level mixed in, counted and cut at the extremes and between:
// the same as a pixel-by-pixel count and cut. The row lies in a larger
// buffer, so a read or a word past its end shows. The rows come twice: with
// the paper between every few pixels, and as a blurred one-bit page's,
// flat paper for up to 40 pixels between short runs of ink and other levels
// (and a stretch of ink alone), which the count takes sixteen at a time.
TEST(GrayImageHelpers, LevelCountsAndCutWordsMatchThePixels)
{
    const int lengths[] = {0, 1, 3, 4, 5, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200, 1031};
    const int levels[] = {-1, 0, 1, 29, 127, 229, 230, 254, 255, 300};
    constexpr uint8_t kPaper = 230;
    constexpr uint64_t kUntouched = 0x5A5A5A5A5A5A5A5Au;
    constexpr size_t kSlack = 64;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(0, 255), share(0, 9), paperRun(1, 40), otherRun(1, 6);
    auto mixed = [&](std::vector<uint8_t>& buffer) {
        for (uint8_t& b : buffer) {
            const int kind = share(random);
            b = kind < 6 ? kPaper : kind < 8 ? uint8_t{0} : static_cast<uint8_t>(level(random));
        }
    };
    auto flat = [&](std::vector<uint8_t>& buffer) {
        for (size_t x = 0; x < buffer.size();) {
            for (int n = paperRun(random); n > 0 && x < buffer.size(); --n)
                buffer[x++] = kPaper;
            for (int n = otherRun(random); n > 0 && x < buffer.size(); --n)
                buffer[x++] = share(random) < 5 ? uint8_t{0} : static_cast<uint8_t>(level(random));
        }
        constexpr size_t kInkStretch = 20;
        const size_t middle = buffer.size() / 2;
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(middle),
                  buffer.begin() + static_cast<std::ptrdiff_t>(std::min(buffer.size(), middle + kInkStretch)),
                  uint8_t{0});
    };
    for (const bool flatPaper : {false, true}) {
        for (int length : lengths) {
            std::vector<uint8_t> buffer(static_cast<size_t>(length) + kSlack);
            if (flatPaper)
                flat(buffer);
            else
                mixed(buffer);
            const uint8_t* row = buffer.data();
            std::array<uint64_t, 256> counted{}, expected{};
            counted[kPaper] = expected[kPaper] = 5; // adds to what the table holds
            for (int x = 0; x < length; ++x)
                ++expected[row[x]];
            ASSERT_EQ(CountGreyLevels(row, length, counted.data()), 1);
            EXPECT_EQ(counted, expected) << length << " pixels";
            const size_t words = (static_cast<size_t>(length) + 63) / 64;
            for (int cut : levels) {
                std::vector<uint64_t> packed(words + 1, kUntouched), want(words + 1, kUntouched);
                for (size_t w = 0; w < words; ++w)
                    want[w] = 0;
                for (int x = 0; x < length; ++x)
                    if (row[x] <= cut)
                        want[static_cast<size_t>(x / 64)] |= uint64_t{1} << (63 - x % 64);
                ASSERT_EQ(PackAtOrBelow(row, length, cut, packed.data()), 1);
                EXPECT_EQ(packed, want) << length << " pixels cut at " << cut;
            }
        }
    }
    uint64_t word = 0;
    std::array<uint64_t, 256> table{};
    const uint8_t pixel = 0;
    EXPECT_EQ(CountGreyLevels(nullptr, 1, table.data()), 0);
    EXPECT_EQ(CountGreyLevels(&pixel, -1, table.data()), 0);
    EXPECT_EQ(CountGreyLevels(&pixel, 1, nullptr), 0);
    EXPECT_EQ(PackAtOrBelow(nullptr, 1, 0, &word), 0);
    EXPECT_EQ(PackAtOrBelow(&pixel, 1, 0, nullptr), 0);
    EXPECT_EQ(PackAtOrBelow(&pixel, -1, 0, &word), 0);
}

TEST(GrayImageHelpers, RoundAverageAndIndexArray)
{
    EXPECT_EQ(Round(2.5), 3);
    EXPECT_EQ(Round(-2.5), -3);
    EXPECT_EQ(Round(2.49), 2);
    EXPECT_EQ(Average(5, 2), 3);   // 2.5 rounds up
    EXPECT_EQ(Average(7, 3), 2);
    EXPECT_EQ(Average(512, 2), 0); // 256, modulo 256
    int index[7] = {};
    ASSERT_EQ(PrepareIndexArray(index, 3, 2), 1);
    EXPECT_EQ(std::vector<int>(index, index + 7), (std::vector<int>{0, 0, 0, 1, 2, 2, 2}));
    EXPECT_EQ(PrepareIndexArray(nullptr, 3, 2), 0);
}

// The blur's one-multiplication division agrees with Average everywhere it
// is used.
TEST(GrayImageHelpers, FastDivisionMatchesAverage)
{
    for (int count : {1, 3, 9, 25, 3721, 6561, 14641, 32767}) {
        binarizer::RoundedDivider divide(count);
        ASSERT_TRUE(divide.exact);
        for (long long sum = 0; sum <= 255LL * count; sum += (count > 100 ? 7 : 1))
            ASSERT_EQ(divide(static_cast<int32_t>(sum)), Average(static_cast<int>(sum), count)) << sum << "/" << count;
        ASSERT_EQ(divide(255 * count), 255);
    }
}

// So does the float division of the smaller windows, on every sum of the
// windows the blur is given at 150 to 300 dpi and up to the largest it
// takes.
TEST(GrayImageHelpers, FloatDivisionMatchesAverage)
{
    for (int count : {1, 2, 3, 9, 25, 961, 1369, 3721, 4095, binarizer::kMostFloatDividedCount}) {
        binarizer::FloatRoundedDivider divide(count);
        ASSERT_TRUE(divide.exact);
        for (int sum = 0; sum <= 255 * count; ++sum)
            ASSERT_EQ(divide(sum), Average(sum, count)) << sum << "/" << count;
    }
    EXPECT_FALSE(binarizer::FloatRoundedDivider(binarizer::kMostFloatDividedCount + 1).exact);
    EXPECT_FALSE(binarizer::FloatRoundedDivider(0).exact);
}

// And the double division of the larger windows (400 dpi and up), on every
// sum of the windows of 400, 600 and 1200 dpi and of the largest it takes,
// and of even counts, whose means can be whole (98 and 206 among those a
// reciprocal rounded to nearest computes one below).
TEST(GrayImageHelpers, DoubleDivisionMatchesAverage)
{
    for (int count : {1, 3, 98, 206, binarizer::kMostFloatDividedCount + 1, 6561, 6562, 14641, 58081,
                      binarizer::kMostDoubleDividedCount}) {
        binarizer::DoubleRoundedDivider divide(count);
        ASSERT_TRUE(divide.exact);
        const int step = count > 20000 ? 13 : 1;
        for (int sum = 0; sum <= 255 * count; sum += step)
            ASSERT_EQ(divide(sum), Average(sum, count)) << sum << "/" << count;
        // the sums just below and at each whole quotient
        for (int k = 1; k <= 255; ++k)
            for (int sum : {k * count - count / 2 - 1, k * count - count / 2, k * count})
                ASSERT_EQ(divide(sum), Average(sum, count)) << sum << "/" << count;
    }
    EXPECT_FALSE(binarizer::DoubleRoundedDivider(binarizer::kMostDoubleDividedCount + 1).exact);
    EXPECT_FALSE(binarizer::DoubleRoundedDivider(0).exact);
}

// The paper's level divides by a multiplication: every numerator and
// divisor it is given.
TEST(GrayImageHelpers, ByteQuotientsAreExact)
{
    const binarizer::ByteQuotients quotients;
    for (int d = 1; d <= 255; ++d)
        for (int n = 0; n <= 255 * 255; ++n)
            ASSERT_EQ(quotients(n, d), n / d) << n << "/" << d;
}

uint8_t bruteBlur(const std::vector<std::vector<uint8_t>>& img, int x, int y, int ww, int wh)
{
    int h = static_cast<int>(img.size()), w = static_cast<int>(img[0].size());
    int sum = 0;
    for (int dy = -wh / 2; dy <= wh / 2; ++dy)
        for (int dx = -ww / 2; dx <= ww / 2; ++dx)
            sum += img[static_cast<size_t>(std::clamp(y + dy, 0, h - 1))][static_cast<size_t>(std::clamp(x + dx, 0, w - 1))];
    return Average(sum, ww * wh);
}

class GrayImageBlur : public PageFixture {};

TEST_F(GrayImageBlur, MatchesABruteForceBoxBlurWithEdgeReplication)
{
    const int w = 37, h = 23;
    MatrixHolder<uint8_t> src(h, w), dst(h, w);
    std::vector<std::vector<uint8_t>> copy(h, std::vector<uint8_t>(w));
    Noise noise(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src.get()[y][x] = copy[y][x] = static_cast<uint8_t>(noise.next(127) + 128);
    const std::pair<int, int> windows[] = {{1, 1}, {3, 5}, {7, 3}, {61, 61}, {1, 45}};
    for (auto [ww, wh] : windows) {
        ASSERT_EQ(SmoothBySimpleBlur(src.get(), w, h, ww, wh, dst.get()), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(dst.get()[y][x], bruteBlur(copy, x, y, ww, wh)) << ww << "x" << wh << " at " << x << "," << y;
    }
}

TEST_F(GrayImageBlur, RefusesEvenWindowsAndBadSizes)
{
    MatrixHolder<uint8_t> src(4, 4), dst(4, 4);
    dst.get()[1][1] = 99;
    EXPECT_EQ(SmoothBySimpleBlur(src.get(), 4, 4, 2, 3, dst.get()), 0);
    EXPECT_EQ(SmoothBySimpleBlur(src.get(), 4, 4, 3, 4, dst.get()), 0);
    EXPECT_EQ(SmoothBySimpleBlur(src.get(), 0, 4, 3, 3, dst.get()), 0);
    EXPECT_EQ(SmoothBySimpleBlur(nullptr, 4, 4, 3, 3, dst.get()), 0);
    EXPECT_EQ(dst.get()[1][1], 99);
}

TEST_F(GrayImageBlur, EvenSamplesMatchTheBoxBlurAndLeaveTheOtherPixels)
{
    // Odd and even sizes, one pixel wide or high, windows wider than the
    // page, and content from noise to the brightest page (the sums' top).
    struct Case {
        int w, h, window, amplitude;
    };
    const Case cases[] = {{37, 23, 3, 127}, {38, 24, 5, 127}, {1, 9, 3, 127}, {9, 1, 7, 127}, {2, 2, 1, 127},
                          {64, 40, 61, 127}, {65, 41, 121, 127}, {40, 33, 9, 0}, {3, 3, 125, 127}};
    constexpr uint8_t kUntouched = 77;
    for (const Case& c : cases) {
        MatrixHolder<uint8_t> src(c.h, c.w), full(c.h, c.w), even(c.h, c.w);
        Noise noise(static_cast<uint32_t>(c.w * 131 + c.h));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                src.get()[y][x] = static_cast<uint8_t>(c.amplitude ? noise.next(c.amplitude) + 128 : 255);
                even.get()[y][x] = kUntouched;
            }
        ASSERT_EQ(SmoothBySimpleBlur(src.get(), c.w, c.h, c.window, c.window, full.get()), 1);
        ASSERT_TRUE(binarizer::SmoothEvenSamples(src.get(), c.w, c.h, c.window, even.get()));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(even.get()[y][x], x % 2 == 0 && y % 2 == 0 ? full.get()[y][x] : kUntouched)
                    << c.w << "x" << c.h << " window " << c.window << " at " << x << "," << y;
    }
    MatrixHolder<uint8_t> src(4, 4), dst(4, 4);
    EXPECT_FALSE(binarizer::SmoothEvenSamples(src.get(), 4, 4, 2, dst.get()));
    EXPECT_FALSE(binarizer::SmoothEvenSamples(src.get(), 0, 4, 3, dst.get()));
    EXPECT_FALSE(binarizer::SmoothEvenSamples(nullptr, 4, 4, 3, dst.get()));
}

class GrayImageOps : public PageFixture {};

TEST_F(GrayImageOps, DespeckleFlipsOnlyIsolatedPixels)
{
    const int w = 12, h = 10;
    MatrixHolder<uint8_t> m(h, w);
    for (int y = 0; y < h; ++y)
        std::memset(m.get()[y], 255, w);
    for (int y = 5; y < h; ++y)
        std::memset(m.get()[y] + 6, 0, w - 6); // black area, lower right
    m.get()[2][2] = 0;        // lone black pixel on white
    m.get()[7][8] = 255;      // lone white pixel in black
    m.get()[2][6] = m.get()[2][7] = 0; // a pair stays
    m.get()[0][3] = 0;        // border row: never changed
    m.get()[4][0] = 0;        // border column
    ASSERT_EQ(Despeckle(m.get(), w, h), 1);
    EXPECT_EQ(m.get()[2][2], 255);
    EXPECT_EQ(m.get()[7][8], 0);
    EXPECT_EQ(m.get()[2][6], 0);
    EXPECT_EQ(m.get()[2][7], 0);
    EXPECT_EQ(m.get()[0][3], 0);
    EXPECT_EQ(m.get()[4][0], 0);
    EXPECT_EQ(m.get()[5][6], 0); // corner of the black area keeps its value
}

// The rule on pages of every mix of black, white and grey, against each
// pixel decided from a copy of the page as it was.
TEST_F(GrayImageOps, DespeckleDecidesEveryPixelOnThePageAsItWas)
{
    // Widths around the sixteen pixels decided at a time, and a page of
    // white with rare specks, whose long white stretches are passed whole.
    const int widths[] = {37, 3, 4, 17, 18, 19, 34, 35, 66};
    const int h = 23;
    struct Mix {
        const char* name;
        std::vector<uint8_t> values;
    };
    std::vector<uint8_t> specked(40, 255);
    specked[0] = 0;
    const Mix mixes[] = {{"black and white", {0, 255}},
                         {"mostly white", {0, 255, 255, 255, 255, 255}},
                         {"mostly black", {0, 0, 0, 0, 0, 255}},
                         {"with grey", {0, 1, 128, 254, 255}},
                         {"white with specks", specked}};
    std::mt19937 random(7);
    for (const int w : widths)
        for (const Mix& mix : mixes) {
            for (int round = 0; round < 20; ++round) {
                MatrixHolder<uint8_t> m(h, w);
                std::vector<std::vector<uint8_t>> was(h, std::vector<uint8_t>(w));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        m.get()[y][x] = was[y][x] = mix.values[random() % mix.values.size()];
                ASSERT_EQ(Despeckle(m.get(), w, h), 1);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        uint8_t expected = was[y][x];
                        if (y > 0 && x > 0 && y + 1 < h && x + 1 < w) {
                            int white = 0;
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx)
                                    white += (dy != 0 || dx != 0) && was[y + dy][x + dx] == 255;
                            if (expected == 255 && white == 0)
                                expected = 0;
                            else if (expected == 0 && white == 8)
                                expected = 255;
                        }
                        ASSERT_EQ(m.get()[y][x], expected)
                            << mix.name << " width " << w << " round " << round << " at " << x << "," << y;
                    }
            }
        }
}

TEST_F(GrayImageOps, ComplementAndGlobalMeanStayInsideTheImage)
{
    const int w = 6, h = 5;
    MatrixHolder<uint8_t> m(h, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.get()[y][x] = static_cast<uint8_t>(10 * y + x);
    TF_COORD rect{1, 1, 20, 2}; // wider than the image: cut at its edge
    ASSERT_EQ(ImageComplement(m.get(), h, w, &rect), 1);
    EXPECT_EQ(m.get()[1][1], 255 - 11);
    EXPECT_EQ(m.get()[2][5], 255 - 25);
    EXPECT_EQ(m.get()[0][1], 1);
    EXPECT_EQ(m.get()[3][1], 31);
    EXPECT_EQ(ImageComplement(nullptr, h, w, nullptr), 0);

    // Centre (0, 0), step 2, k 1: rows -2, 0, 2 -> 0, 0, 2; columns -> 0, 0, 2.
    MatrixHolder<uint8_t> g(h, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.get()[y][x] = static_cast<uint8_t>(10 * y + x);
    int expected = 0;
    for (int r : {0, 0, 2})
        for (int c : {0, 0, 2})
            expected += 10 * r + c;
    EXPECT_EQ(GetGlobalMean(g.get(), w, h, 0, 0, 2, 2, 1), expected / 9);
}

TEST_F(GrayImageOps, TransferSetsExactlyThePixelsBelowTheThreshold)
{
    makePage(20, 4, 8, 300, [](int x, int) { return x % 3 == 0 ? 0 : 1 + x; });
    fillBank(0xA5);
    MatrixHolder<uint8_t> m(4, 20);
    ASSERT_EQ(PrepareGrayImage(&page_, m.get()), 1);
    TF_COORD rect{3, 1, 13, 2};
    ASSERT_EQ(TransferGrayBufferToBinaryBank(&page_, m.get(), &rect, 1), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = y >= 1 && y <= 2 && x >= 3 && x <= 13;
            bool before = (0xA5 >> (7 - (x & 7))) & 1;
            EXPECT_EQ(black(x, y), inside ? x % 3 == 0 : before) << x << "," << y;
        }
    PAGEIMG none = page_;
    none.nBinHandle = 0;
    EXPECT_EQ(TransferGrayBufferToBinaryBank(&none, m.get(), nullptr, 1), 0);
}

// Pages wide enough for whole bytes of bits, at every threshold the road
// takes and either side of it, against the rule pixel by pixel.
TEST_F(GrayImageOps, TransferOfWholeBytesSetsThePixelsBelowTheThreshold)
{
    const int w = 75, h = 6;
    std::mt19937 random(11);
    const uint8_t levels[] = {0, 1, 2, 127, 128, 254, 255};
    for (int T : {1, 2, 128, 0, 256}) {
        makePage(w, h, 8, 300, [&](int, int) { return levels[random() % std::size(levels)]; });
        fillBank(0xA5);
        MatrixHolder<uint8_t> m(h, w);
        ASSERT_EQ(PrepareGrayImage(&page_, m.get()), 1);
        TF_COORD rect{5, 0, 70, h - 1};
        ASSERT_EQ(TransferGrayBufferToBinaryBank(&page_, m.get(), &rect, T), 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= 5 && x <= 70;
                const bool before = (0xA5 >> (7 - (x & 7))) & 1;
                EXPECT_EQ(black(x, y), inside ? m.get()[y][x] < T : before) << "T " << T << " at " << x << "," << y;
            }
    }
    // Every byte pattern of 0 and non-0 bytes, one byte of bits each.
    for (int pattern = 0; pattern < 256; ++pattern) {
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = (pattern >> (7 - i) & 1) ? 0 : levels[1 + (pattern + i) % (std::size(levels) - 1)];
        EXPECT_EQ(binarizer::zeroBytesAsBits(bytes), pattern) << pattern;
    }
}

TEST_F(GrayImageOps, PrepareGrayImageReadsColourRowsAndRefusesOtherDepths)
{
    makePage(9, 3, 24, 300, [](int x, int y) { return 20 * x + y; });
    MatrixHolder<uint8_t> m(3, 9);
    ASSERT_EQ(PrepareGrayImage(&page_, m.get()), 1);
    EXPECT_EQ(m.get()[2][8], 162);
    page_.bFiBit = 16;
    EXPECT_EQ(PrepareGrayImage(&page_, m.get()), 0);
    EXPECT_EQ(PrepareGrayImage(nullptr, m.get()), 0);
    // A page wider than its raw rows is refused instead of read past them.
    page_.bFiBit = 24;
    page_.wWidth = 200;
    EXPECT_EQ(PrepareGrayImage(&page_, m.get()), 0);
}

} // namespace
