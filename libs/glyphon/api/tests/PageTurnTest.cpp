#include "libs/glyphon/api/PageTurn.h"

#include "libs/glyphon/Kernel/preprocess/GrayImage.h"
#include "libs/glyphon/api/DeskewService.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/TiltedScan.h"

#include "libs/glyphon/testkit/TextPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace smooth_turn_test {

// The turn written out pixel by pixel, as plainly as it can be said: each
// turned pixel's source point in 16-bit fixed point, stepped along its row
// from the row's exact start, and the four source pixels around it weighed
// by the top eight bits of its fraction, rounded to nearest. Points more
// than a pixel off the page are white; the pixels just off it read white.
struct PlainTurn {
    int width = 0, height = 0, bytes = 0;
    std::vector<uint8_t> pixels;
};

constexpr int kGreyMode = 4, kColourMode = 8;

uint8_t whiteOf(int bytes, int channel) { return bytes == 4 && channel == 0 ? 0 : 255; }

PlainTurn plainTurn(const std::vector<uint8_t>& source, int width, int height, int bytes, double degrees)
{
    const double radians = degrees * M_PI / 180.0, c = std::cos(radians), s = std::sin(radians);
    PlainTurn t;
    t.bytes = bytes;
    t.width = static_cast<int>(std::ceil(std::abs(width * c) + std::abs(height * s)));
    t.height = static_cast<int>(std::ceil(std::abs(width * s) + std::abs(height * c)));
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    const double ox = (t.width - 1) / 2.0, oy = (t.height - 1) / 2.0;
    const double u0 = cx - ox * c - oy * s, v0 = cy + ox * s - oy * c;
    auto fixed = [](double p) { return static_cast<int64_t>(std::llround(p * 65536.0)); };
    auto at = [&](int64_t x, int64_t y, int channel) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return whiteOf(bytes, channel);
        return source[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * bytes + channel];
    };
    t.pixels.resize(static_cast<size_t>(t.width) * t.height * bytes);
    for (int y = 0; y < t.height; ++y) {
        int64_t u = fixed(u0 + y * s), v = fixed(v0 + y * c);
        for (int x = 0; x < t.width; ++x, u += fixed(c), v -= fixed(s)) {
            const int64_t px = u >> 16, py = v >> 16;
            const bool off = px < -1 || py < -1 || px >= width || py >= height;
            const int fx = static_cast<int>((u >> 8) & 255), fy = static_cast<int>((v >> 8) & 255);
            for (int b = 0; b < bytes; ++b) {
                const int upper = at(px, py, b) * (256 - fx) + at(px + 1, py, b) * fx;
                const int lower = at(px, py + 1, b) * (256 - fx) + at(px + 1, py + 1, b) * fx;
                t.pixels[(static_cast<size_t>(y) * t.width + x) * bytes + b] =
                    off ? whiteOf(bytes, b) : static_cast<uint8_t>((upper * (256 - fy) + lower * fy + 32768) >> 16);
            }
        }
    }
    return t;
}

class PageTurn : public suite::test::SandboxTest {
protected:
    void SetUp() override { ASSERT_EQ(ACC_qxZelInit(nullptr), 0); }
    void TearDown() override { ACC_qxZelTerm(); }
};

// Every pixel of grey and colour pages of noise, each channel its own, turned
// by small and large angles both ways (past a quarter too), on pages a few
// pixels wide and tall (a row's last pixels after whole groups, pages
// narrower than a group) and a larger one: the same values as the plain
// turn, corners white.
// The turned one-bit row's rule, a pixel at a time: ink from half the
// share, or from a quarter on a stroke one pixel thick along the rows.
std::vector<uint8_t> plainInkOfTurnedRow(const std::array<std::vector<uint8_t>, 5>& rows, size_t width)
{
    std::vector<uint8_t> packed((width + 7) / 8, 0);
    for (size_t x = 0; x < width; ++x) {
        const int share = rows[2][x], up = rows[1][x], down = rows[3][x];
        bool ink = share >= 128;
        if (!ink && share >= 64) {
            if (up < 128 && down < 128)
                ink = share >= up && share >= down;
            else if ((up >= 128) != (down >= 128))
                ink = up >= 128 ? rows[0][x] < 128 : rows[4][x] < 128;
        }
        if (ink)
            packed[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return packed;
}

// Rows of every width around the eight shares taken at once, their shares
// paper, thin ink at a block's last pixel or at the row's last, noise about
// the quarter and half levels, and a turned page's mostly-paper rows: the
// same bits as the plain rule, every byte of the packed row written.
TEST(PageTurnRows, TurnedOneBitRowIsThePlainRuleAtEveryWidth)
{
    std::mt19937 random(23);
    const std::array<int, 8> nearLevels = {0, 63, 64, 65, 127, 128, 129, 255};
    enum class Shares { Paper, LastOfEachBlock, LastOfRow, NearLevels, Noise, MostlyPaper };
    for (const size_t width : {size_t{1}, size_t{5}, size_t{7}, size_t{8}, size_t{9}, size_t{15}, size_t{16},
                               size_t{17}, size_t{31}, size_t{63}, size_t{64}, size_t{65}, size_t{2601}}) {
        for (const Shares kind : {Shares::Paper, Shares::LastOfEachBlock, Shares::LastOfRow, Shares::NearLevels,
                                  Shares::Noise, Shares::MostlyPaper}) {
            std::array<std::vector<uint8_t>, 5> rows;
            for (size_t r = 0; r < rows.size(); ++r) {
                rows[r].assign(width, 0);
                for (size_t x = 0; x < width; ++x) {
                    uint8_t& share = rows[r][x];
                    switch (kind) {
                        case Shares::Paper:
                            share = static_cast<uint8_t>(random() % 64);
                            break;
                        case Shares::LastOfEachBlock:
                            share = x % 8 == 7 ? 64 : static_cast<uint8_t>(random() % 64);
                            break;
                        case Shares::LastOfRow:
                            share = x + 1 == width ? static_cast<uint8_t>(r == 2 ? 100 : 70) : 0;
                            break;
                        case Shares::NearLevels:
                            share = static_cast<uint8_t>(nearLevels[random() % nearLevels.size()]);
                            break;
                        case Shares::Noise:
                            share = static_cast<uint8_t>(random());
                            break;
                        case Shares::MostlyPaper:
                            share = random() % 40 == 0 ? static_cast<uint8_t>(random()) : 0;
                            break;
                    }
                }
            }
            const glyphon::TurnedShareRows pointers = {rows[0].data(), rows[1].data(), rows[2].data(),
                                                       rows[3].data(), rows[4].data()};
            std::vector<uint8_t> packed((width + 7) / 8, 0xA5);
            glyphon::inkOfTurnedRow(pointers, width, packed);
            ASSERT_EQ(packed, plainInkOfTurnedRow(rows, width))
                << width << " pixels, shares " << static_cast<int>(kind);
        }
    }
}

// The paper's and the ink's colours are summed as the plain rule sums them,
// pixel by pixel: a pixel whose grey is the paper's level counts as paper
// even where that is also at most the ink's, and rows add to what the rows
// before left.
TEST(PageTurnRows, PaperAndInkColoursAreThePlainSums)
{
    std::mt19937 random(5);
    struct Levels {
        int paper, ink;
    };
    for (size_t width : {size_t{0}, size_t{1}, size_t{5}, size_t{17}, size_t{2601}})
        for (const Levels levels : {Levels{230, 40}, Levels{40, 40}, Levels{255, 0}}) {
            glyphon::PaperAndInkSums sums, plain;
            for (int row = 0; row < 3; ++row) {
                std::vector<uint8_t> records(4 * width), grey(width);
                for (size_t x = 0; x < width; ++x) {
                    for (size_t c = 0; c < 4; ++c)
                        records[4 * x + c] = static_cast<uint8_t>(random());
                    const unsigned pick = random() % 4;
                    grey[x] = static_cast<uint8_t>(pick == 0   ? levels.paper
                                                   : pick == 1 ? levels.ink - static_cast<int>(random() % (levels.ink + 1))
                                                               : random());
                }
                glyphon::addPaperAndInkColours(records.data(), grey.data(), width, levels.paper, levels.ink, sums);
                for (size_t x = 0; x < width; ++x) {
                    const bool paper = grey[x] == levels.paper;
                    if (!paper && grey[x] > levels.ink)
                        continue;
                    auto& to = paper ? plain.paper : plain.ink;
                    for (size_t c = 0; c < 3; ++c)
                        to[c] += records[4 * x + 1 + c];
                    ++(paper ? plain.paperCount : plain.inkCount);
                }
            }
            SCOPED_TRACE(testing::Message() << width << " pixels, paper " << levels.paper << ", ink " << levels.ink);
            EXPECT_EQ(sums.paper, plain.paper);
            EXPECT_EQ(sums.ink, plain.ink);
            EXPECT_EQ(sums.paperCount, plain.paperCount);
            EXPECT_EQ(sums.inkCount, plain.inkCount);
        }
}

// The grid a one-bit page is turned from is its ink spread a byte a pixel,
// framed in paper, with each row's first and last ink, pixel for pixel as
// the plain rule spreads it: every width around whole bytes, ink at the
// first and last column, rows of paper, all ink, noise; bits of the last
// byte past the width are paper. Every byte of the grid is written.
TEST(PageTurnRows, InkGridIsThePlainSpreadOfTheInkOnEveryPage)
{
    constexpr uint8_t kUnwritten = 0xA5;
    constexpr int kUnwrittenColumn = -7;
    std::mt19937 random(11);
    for (int width : {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 2601})
        for (int height : {1, 2, 5})
            for (int content = 0; content < 5; ++content) {
                const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8 + (content == 4 ? 2 : 0);
                std::vector<uint8_t> ink(rowBytes * static_cast<size_t>(height), 0);
                auto set = [&](int x, int y) {
                    ink[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
                };
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const bool on = content == 1 ? true
                                        : content == 2 ? (y != 1 && (x == 0 || x == width - 1))
                                        : content >= 3 ? random() % 3 == 0
                                                       : false;
                        if (on)
                            set(x, y);
                    }
                // The plain rule, from the page as it is so far.
                const size_t gridWidth = static_cast<size_t>(width) + 2;
                std::vector<uint8_t> plain(gridWidth * (static_cast<size_t>(height) + 2), 0);
                std::vector<int> plainFirst(static_cast<size_t>(height) + 2, width),
                    plainLast(static_cast<size_t>(height) + 2, -1);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (ink[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] >> (7 - x % 8) & 1) {
                            plain[(static_cast<size_t>(y) + 1) * gridWidth + 1 + static_cast<size_t>(x)] = 255;
                            const size_t at = static_cast<size_t>(y) + 1;
                            plainFirst[at] = std::min(plainFirst[at], x);
                            plainLast[at] = x;
                        }
                // Bits past the width, and whole bytes past the row's, are
                // none of the page's.
                if (content == 4)
                    for (int y = 0; y < height; ++y)
                        for (size_t b = static_cast<size_t>(width) / 8; b < rowBytes; ++b)
                            ink[rowBytes * static_cast<size_t>(y) + b] |=
                                b == static_cast<size_t>(width) / 8 ? static_cast<uint8_t>(0xFFu >> (width % 8)) : 0xFF;
                std::vector<uint8_t> grid(plain.size(), kUnwritten);
                std::vector<int> first(plainFirst.size(), kUnwrittenColumn), last(plainLast.size(), kUnwrittenColumn);
                glyphon::inkGridOf(ink, rowBytes, width, height, grid, first, last);
                SCOPED_TRACE(testing::Message() << width << " x " << height << ", content " << content);
                EXPECT_EQ(grid, plain);
                EXPECT_EQ(first, plainFirst);
                EXPECT_EQ(last, plainLast);
            }
}

// The pixels a rough page's turn carries back are the plain rule's, pixel by
// pixel: every pixel of the tilted page with ink in the nine around it,
// carried to the turned pixel nearest its place (32-bit fixed point stepped
// from each row's start), marked by ink or by paper. Pages of every width
// around whole bytes and words (rows padded or not), ink at the first and
// last columns and rows, lone dots, noise and all ink, turned both ways by
// small and large angles, onto the whole canvas and onto a smaller one that
// parts of the page miss on every side; the bits set before stay.
TEST(PageTurnRows, CarriedPixelsAreThePlainRuleOnEveryPage)
{
    std::mt19937 random(41);
    enum class Ink { Edges, Dots, Noise, All };
    for (int width : {1, 7, 8, 9, 63, 64, 65, 127, 129, 300})
        for (int height : {1, 3, 17})
            for (const Ink kind : {Ink::Edges, Ink::Dots, Ink::Noise, Ink::All})
                for (const double degrees : {0.5, -3.0, 5.0, -5.0, 30.0})
                    for (const bool cropped : {false, true}) {
                        const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8 + (kind == Ink::Noise ? 3 : 0);
                        std::vector<uint8_t> ink(rowBytes * static_cast<size_t>(height), 0);
                        auto inkAt = [&](int x, int y) {
                            return x >= 0 && y >= 0 && x < width && y < height &&
                                (ink[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] >> (7 - x % 8) &
                                 1) != 0;
                        };
                        for (int y = 0; y < height; ++y)
                            for (int x = 0; x < width; ++x) {
                                const bool on = kind == Ink::All ? true
                                    : kind == Ink::Edges         ? x == 0 || x == width - 1 || y == height - 1
                                    : kind == Ink::Dots          ? random() % 97 == 0
                                                                 : random() % 3 == 0;
                                if (on)
                                    ink[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] |=
                                        static_cast<uint8_t>(0x80 >> (x % 8));
                            }
                        const double radians = degrees * M_PI / 180.0;
                        glyphon::TurnGeometry turn;
                        turn.c = std::cos(radians);
                        turn.s = std::sin(radians);
                        turn.width =
                            static_cast<int>(std::ceil(std::abs(width * turn.c) + std::abs(height * turn.s))) + 1;
                        turn.height =
                            static_cast<int>(std::ceil(std::abs(width * turn.s) + std::abs(height * turn.c))) + 1;
                        turn.u0 =
                            (width - 1) / 2.0 - (turn.width - 1) / 2.0 * turn.c - (turn.height - 1) / 2.0 * turn.s;
                        turn.v0 =
                            (height - 1) / 2.0 + (turn.width - 1) / 2.0 * turn.s - (turn.height - 1) / 2.0 * turn.c;
                        if (cropped) {
                            turn.width = std::max(1, turn.width / 2);
                            turn.height = std::max(1, turn.height / 2);
                            turn.u0 += width / 4.0;
                            turn.v0 += height / 4.0;
                        }
                        const size_t turnedRowBytes = (static_cast<size_t>(turn.width) + 7) / 8;
                        std::vector<uint8_t> byInk(turnedRowBytes * static_cast<size_t>(turn.height));
                        for (uint8_t& b : byInk)
                            b = random() % 5 == 0 ? static_cast<uint8_t>(random()) : 0;
                        std::vector<uint8_t> byPaper = byInk, plainInk = byInk, plainPaper = byInk;
                        auto fixed = [](double p) { return static_cast<int64_t>(std::llround(std::ldexp(p, 32))); };
                        for (int v = 0; v < height; ++v)
                            for (int u = 0; u < width; ++u) {
                                bool near = false;
                                for (int dy = -1; dy <= 1; ++dy)
                                    for (int dx = -1; dx <= 1; ++dx)
                                        near = near || inkAt(u + dx, v + dy);
                                if (!near)
                                    continue;
                                const int64_t rowX =
                                    fixed(-turn.u0 * turn.c - (v - turn.v0) * turn.s) + (int64_t{1} << 31);
                                const int64_t rowY =
                                    fixed(-turn.u0 * turn.s + (v - turn.v0) * turn.c) + (int64_t{1} << 31);
                                const int64_t x = (rowX + u * fixed(turn.c)) >> 32,
                                              y = (rowY + u * fixed(turn.s)) >> 32;
                                if (x < 0 || y < 0 || x >= turn.width || y >= turn.height)
                                    continue;
                                (inkAt(u, v) ? plainInk : plainPaper)[turnedRowBytes * static_cast<size_t>(y) +
                                                                      static_cast<size_t>(x) / 8] |=
                                    static_cast<uint8_t>(0x80 >> (x % 8));
                            }
                        glyphon::carryNearInkPixels(ink, rowBytes, width, height, turn, byInk, byPaper);
                        SCOPED_TRACE(testing::Message()
                                     << width << " x " << height << ", ink " << static_cast<int>(kind) << ", "
                                     << degrees << " degrees" << (cropped ? ", cropped" : ""));
                        ASSERT_EQ(byInk, plainInk);
                        ASSERT_EQ(byPaper, plainPaper);
                    }
}

// A turned row's ink shares are each the plain weighed mean of the four grid
// bytes around its source point, on pages of ink alone at their edges, lone
// dots amid paper a word or more apart, strokes, and noise, with rows that
// start off the page and run past it on every side, in every direction.
TEST(PageTurnRows, TurnedRowSharesAreThePlainWeighedMeans)
{
    constexpr int kFixedBits = 16, kFractionShift = kFixedBits - 8;
    constexpr int64_t kFixedOne = int64_t{1} << kFixedBits;
    enum class Ink { Edges, LoneDots, Strokes, Noise };
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {7, 3}, {9, 5}, {17, 11}, {64, 23}, {203, 61}};
    const double angles[] = {0.0, 0.3, -1.7, 3.4, -3.6, 5.0, -5.0, 12.5, -37.0, 90.0, 135.0, -170.0};
    std::mt19937 random(1230);
    for (const Size& size : sizes)
        for (const Ink kind : {Ink::Edges, Ink::LoneDots, Ink::Strokes, Ink::Noise}) {
            const int width = size.width, height = size.height;
            const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
            std::vector<uint8_t> ink(rowBytes * static_cast<size_t>(height), 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    bool on = false;
                    switch (kind) {
                        case Ink::Edges:
                            on = x == 0 || x == width - 1 || y == 0 || y == height - 1;
                            break;
                        case Ink::LoneDots:
                            on = (x * 7 + y * 3) % 19 == 0;
                            break;
                        case Ink::Strokes:
                            on = x % 13 < 2 || y % 9 == 4;
                            break;
                        case Ink::Noise:
                            on = random() % 3 == 0;
                            break;
                    }
                    if (on)
                        ink[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] |=
                            static_cast<uint8_t>(0x80 >> (x % 8));
                }
            const size_t gridWidth = static_cast<size_t>(width) + 2;
            std::vector<uint8_t> grid(gridWidth * (static_cast<size_t>(height) + 2));
            std::vector<int> first(static_cast<size_t>(height) + 2), last(static_cast<size_t>(height) + 2);
            glyphon::inkGridOf(ink, rowBytes, width, height, grid, first, last);
            const int turnedWidth = width + 13;
            // Each angle's unit steps, then steps longer than a pixel, as a
            // row of a page drawn smaller would take: the runs along a
            // source row are then a pixel each.
            std::vector<std::pair<int64_t, int64_t>> stepping;
            for (double degrees : angles) {
                const double radians = degrees * std::acos(-1.0) / 180.0;
                stepping.emplace_back(std::llround(std::cos(radians) * kFixedOne),
                                      -std::llround(std::sin(radians) * kFixedOne));
            }
            for (const auto& [across, down] : {std::pair{1.37, -2.21}, std::pair{-0.41, 1.93}, std::pair{3.06, 1.0}})
                stepping.emplace_back(std::llround(across * kFixedOne), std::llround(down * kFixedOne));
            for (const auto& [du, dv] : stepping) {
                // Starts from off the page's left, top and bottom to its
                // right, at fractions that fall on either side of a pixel.
                for (double startV = -2.6; startV < height + 2; startV += 0.73)
                    for (double startU = -3.4; startU < width + 2; startU += 1.91) {
                        const int64_t u0 = std::llround(startU * kFixedOne), v0 = std::llround(startV * kFixedOne);
                        std::vector<uint8_t> plain(static_cast<size_t>(turnedWidth), 0);
                        for (int x = 0; x < turnedWidth; ++x) {
                            const int64_t u = u0 + x * du, v = v0 + x * dv;
                            const int64_t px = u >> kFixedBits, py = v >> kFixedBits;
                            if (px < -1 || py < -1 || px >= width || py >= height)
                                continue;
                            const size_t at = static_cast<size_t>(py + 1) * gridWidth + static_cast<size_t>(px + 1);
                            const int fx = static_cast<int>(u >> kFractionShift) & 255;
                            const int fy = static_cast<int>(v >> kFractionShift) & 255;
                            const int upper = grid[at] * (256 - fx) + grid[at + 1] * fx;
                            const int lower = grid[at + gridWidth] * (256 - fx) + grid[at + gridWidth + 1] * fx;
                            plain[static_cast<size_t>(x)] =
                                static_cast<uint8_t>((upper * (256 - fy) + lower * fy + 256 * 256 / 2) >> 16);
                        }
                        std::vector<uint8_t> shares(static_cast<size_t>(turnedWidth), 0xA5);
                        glyphon::inkSharesOfTurnedRow(grid, width, height, first, last, {u0, v0, du, dv}, shares);
                        ASSERT_EQ(shares, plain) << width << " x " << height << ", ink " << static_cast<int>(kind)
                                                 << ", steps (" << du << ", " << dv << ") from (" << startU << ", "
                                                 << startV << ")";
                    }
            }
        }
}

TEST_F(PageTurn, EveryPixelIsTheWeighedMeanOfItsFourSourcePixels)
{
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {2, 3}, {3, 2}, {5, 7}, {17, 9}, {64, 41}, {203, 117}};
    // Past a quarter turn a turned row's source points climb the page.
    const double angles[] = {0.05, -0.3, 1.7, -4.9, 12.5, -37.0, 90.0, 135.0, -170.0};
    std::mt19937 random(20261229);
    std::uniform_int_distribution<int> level(0, 255);
    for (int mode : {kGreyMode, kColourMode})
        for (const Size& size : sizes)
            for (double degrees : angles) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << size.width << " x " << size.height << ", "
                                                << degrees << " degrees");
                const int bytes = mode == kColourMode ? 4 : 1;
                std::vector<uint8_t> source(static_cast<size_t>(size.width) * size.height * bytes);
                for (uint8_t& b : source)
                    b = static_cast<uint8_t>(level(random));
                QX_ZEL_TAG* image = nullptr;
                ASSERT_EQ(ACC_qxZelCreate(&image, mode, size.width, size.height, 300, 300, nullptr), 0);
                for (int y = 0; y < size.height; ++y)
                    ACC_qxZelPutHorLine(image, 0, size.width - 1, y,
                                        source.data() + static_cast<size_t>(y) * size.width * bytes);
                QX_ZEL_TAG* turned = OCR_SmoothlyTurnedImage(image, degrees, size_t{1} << 30);
                ACC_qxZelRelease(image);
                ASSERT_NE(turned, nullptr);
                const PlainTurn plain = plainTurn(source, size.width, size.height, bytes, degrees);
                ASSERT_EQ(turned->width, plain.width);
                ASSERT_EQ(turned->height, plain.height);
                std::vector<uint8_t> row(static_cast<size_t>(plain.width) * bytes + 16);
                int wrong = 0;
                for (int y = 0; y < plain.height; ++y) {
                    ACC_qxZelGetHorLine(turned, 0, plain.width - 1, y, row.data());
                    for (int i = 0; i < plain.width * bytes; ++i) {
                        const uint8_t want = plain.pixels[static_cast<size_t>(y) * plain.width * bytes + i];
                        if (row[static_cast<size_t>(i)] != want && ++wrong <= 3)
                            ADD_FAILURE() << "pixel " << i / bytes << ", " << y << " channel " << i % bytes << ": "
                                          << int{row[static_cast<size_t>(i)]} << " instead of " << int{want};
                    }
                }
                EXPECT_EQ(wrong, 0);
                ACC_qxZelRelease(turned);
            }
}

// A one-bit page of small strokes, as sparse as a page of text (most of it
// bare paper): stems three pixels wide under bars two thick, with a
// hairline one pixel thick above each line of them, the sides of the stems
// rough (a pixel punched out or added, one in five).
std::vector<uint8_t> strokePage(int width, int height)
{
    std::vector<uint8_t> ink(static_cast<size_t>(width) * height, 0);
    auto set = [&](int x, int y, uint8_t v) { ink[static_cast<size_t>(y) * width + x] = v; };
    std::mt19937 random(7);
    for (int top = 40; top + 24 < height; top += 120) {
        for (int x = width / 4; x < 3 * width / 4; ++x)
            set(x, top, 1);
        for (int left = 10; left + 9 < width - 8; left += 32)
            for (int y = top + 4; y < top + 24; ++y)
                for (int x = left; x < left + 9; ++x) {
                    const bool stem = x >= left + 3 && x < left + 6;
                    const bool side = x == left + 3 || x == left + 5, beside = x == left + 2 || x == left + 6;
                    uint8_t v = stem || y < top + 6 ? 1 : 0;
                    if (y >= top + 6 && (side || beside) && random() % 5 == 0)
                        v = side ? 0 : 1;
                    set(x, y, v);
                }
    }
    return ink;
}

// The grey a scanner's optics leave of one-bit ink: a Gaussian of `sigma`
// pixels out to three, paper 255, ink 0.
std::vector<uint8_t> blurredInk(const std::vector<uint8_t>& ink, int width, int height, double sigma)
{
    constexpr int kReach = 3;
    std::vector<double> taps;
    double sum = 0;
    for (int i = -kReach; i <= kReach; ++i)
        sum += taps.emplace_back(std::exp(-i * i / (2 * sigma * sigma)));
    std::vector<uint8_t> grey(ink.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double dark = 0;
            for (int dy = -kReach; dy <= kReach; ++dy)
                for (int dx = -kReach; dx <= kReach; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height && ink[static_cast<size_t>(sy) * width + sx])
                        dark += taps[static_cast<size_t>(dx + kReach)] * taps[static_cast<size_t>(dy + kReach)] /
                                (sum * sum);
                }
            grey[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::lround(255 * (1 - std::min(dark, 1.0))));
        }
    return grey;
}

// The ink of a turned one-bit record (black 0 without a palette): 1 a pixel.
std::vector<uint8_t> inkOfBits(QX_ZEL_TAG* image)
{
    std::vector<uint8_t> ink(static_cast<size_t>(image->width) * image->height);
    std::vector<uint8_t> row(static_cast<size_t>(image->width + 7) / 8 + 16);
    for (int y = 0; y < image->height; ++y) {
        ACC_qxZelGetHorLine(image, 0, image->width - 1, y, row.data());
        for (int x = 0; x < image->width; ++x)
            ink[static_cast<size_t>(y) * image->width + x] = (row[static_cast<size_t>(x / 8)] >> (7 - x % 8) & 1) == 0;
    }
    return ink;
}

// A one-bit record (black 0, no palette) of the ink (1 a pixel).
QX_ZEL_TAG* bitsOf(const std::vector<uint8_t>& ink, int width, int height, int dpi)
{
    QX_ZEL_TAG* bits = nullptr;
    EXPECT_EQ(ACC_qxZelCreate(&bits, 1, width, height, dpi, dpi, nullptr), 0);
    std::vector<uint8_t> packed(static_cast<size_t>(width) / 8 + 16);
    for (int y = 0; y < height; ++y) {
        std::fill(packed.begin(), packed.end(), uint8_t{0xFF});
        for (int x = 0; x < width; ++x)
            if (ink[static_cast<size_t>(y) * width + x] & 1)
                packed[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        ACC_qxZelPutHorLine(bits, 0, width - 1, y, packed.data());
    }
    return bits;
}

// The grey of a colour record (pixels pad, red, green, blue) as the page
// loader makes it, a byte a pixel.
std::vector<uint8_t> greyOfColour(QX_ZEL_TAG* image)
{
    constexpr size_t kBytes = 4, kChannels = 3;
    const int w = image->width;
    std::vector<uint8_t> grey(static_cast<size_t>(w) * image->height + 16);
    std::vector<uint8_t> row(static_cast<size_t>(w) * kBytes + 16), blueGreenRed(static_cast<size_t>(w) * kChannels);
    for (int y = 0; y < image->height; ++y) {
        ACC_qxZelGetHorLine(image, 0, w - 1, y, row.data());
        for (size_t x = 0; x < static_cast<size_t>(w); ++x)
            for (size_t c = 0; c < kChannels; ++c)
                blueGreenRed[x * kChannels + c] = row[x * kBytes + kChannels - c];
        ConvertColorImageToGray(blueGreenRed.data(), grey.data() + static_cast<size_t>(y) * w, 8 * kChannels, w);
    }
    return grey;
}

// A grey page made from a one-bit page (its strokes blurred 0.5 or 0.7 px,
// as a scanner's grey mode blurs them) is turned as the one-bit page the
// loader takes out of it and blurred again as it was: the page loader finds
// the same blur in it and takes out that one-bit page turned, pixel for
// pixel but for one or two in a hundred of its ink, where the deblurring
// settles a staircase's step the other way. Interpolated as grey, its edges
// blurred twice, the loader no longer knew it and the binarizer cut its
// hairlines and joined its strokes. (At 0.7 px the loader's one-bit page
// misses a few of the one-pixel notches of the strokes' rough sides; the
// turn carries it as the loader reads it.) The same page scanned in colour,
// a dark blue ink on cream paper, is turned alike by its grey and stays a
// colour page in its own paper's and ink's colours, blurred no more than the
// loader reads by its halfway cut.
TEST_F(PageTurn, GreyOfAOneBitPageIsTurnedAsThatOneBitPage)
{
    constexpr int kWidth = 400, kHeight = 240, kDpi = 300;
    // At most one pixel in this many of the turned one-bit page's ink differs.
    constexpr size_t kInkPerDifferingPixel = 50;
    constexpr size_t kColourBytes = 4;
    // Red, green, blue.
    constexpr std::array<int, 3> kInkColour{34, 36, 64}, kPaperColour{236, 230, 214};
    const std::vector<uint8_t> ink = strokePage(kWidth, kHeight);
    for (const bool colour : {false, true})
        for (const double sigma : {0.5, 0.7}) {
            const std::vector<uint8_t> blurred = blurredInk(ink, kWidth, kHeight, sigma);
            const int mode = colour ? kColourMode : kGreyMode;
            QX_ZEL_TAG* image = nullptr;
            ASSERT_EQ(ACC_qxZelCreate(&image, mode, kWidth, kHeight, kDpi, kDpi, nullptr), 0);
            std::vector<uint8_t> row(static_cast<size_t>(kWidth) * kColourBytes + 16, 0);
            for (int y = 0; y < kHeight; ++y) {
                const uint8_t* g = blurred.data() + static_cast<size_t>(y) * kWidth;
                if (!colour)
                    std::copy(g, g + kWidth, row.begin());
                else
                    for (size_t x = 0; x < kWidth; ++x)
                        for (size_t c = 0; c < 3; ++c)
                            row[x * kColourBytes + 1 + c] = static_cast<uint8_t>(
                                std::lround(kInkColour[c] + g[x] / 255.0 * (kPaperColour[c] - kInkColour[c])));
                ACC_qxZelPutHorLine(image, 0, kWidth - 1, y, row.data());
            }
            // The page as the loader judges it: a colour page by its grey.
            const std::vector<uint8_t> grey = colour ? greyOfColour(image) : blurred;
            // The one-bit page the loader reads the upright page as.
            std::vector<uint8_t> upright(ink.size(), 0);
            OCR_BLURRED_ONE_BIT uprightFound{};
            ASSERT_EQ(
                OCR_OneBitOfBlurredGrey(grey.data(), kWidth, kWidth, kHeight, kDpi, upright.data(), &uprightFound), 1)
                << (colour ? "colour" : "grey") << ", blur " << sigma << ": read as a blurred one-bit page upright";
            QX_ZEL_TAG* bits = bitsOf(upright, kWidth, kHeight, kDpi);
            for (const double degrees : {0.5, -1.0, 3.0, -4.0}) {
                SCOPED_TRACE(testing::Message()
                             << (colour ? "colour" : "grey") << ", blur " << sigma << ", " << degrees << " degrees");
                QX_ZEL_TAG* turned = OCR_TurnedBlurredBitImage(image, degrees, size_t{1} << 30);
                ASSERT_NE(turned, nullptr);
                EXPECT_EQ(turned->mode, mode) << "the page keeps its mode";
                QX_ZEL_TAG* turnedBits = OCR_SmoothlyTurnedBitImage(bits, degrees, size_t{1} << 30);
                ASSERT_NE(turnedBits, nullptr);
                ASSERT_EQ(turned->width, turnedBits->width);
                ASSERT_EQ(turned->height, turnedBits->height);
                const int w = turned->width, h = turned->height;
                std::vector<uint8_t> turnedGrey(static_cast<size_t>(w) * h + 16);
                if (colour) {
                    turnedGrey = greyOfColour(turned);
                    // A corner the turn brought in is the page's paper.
                    std::vector<uint8_t> top(static_cast<size_t>(w) * kColourBytes + 16);
                    ACC_qxZelGetHorLine(turned, 0, w - 1, 0, top.data());
                    for (size_t c = 0; c < 3; ++c)
                        EXPECT_NEAR(top[1 + c], kPaperColour[c], 1) << "channel " << c;
                } else {
                    for (int y = 0; y < h; ++y)
                        ACC_qxZelGetHorLine(turned, 0, w - 1, y, turnedGrey.data() + static_cast<size_t>(y) * w);
                }
                std::vector<uint8_t> read(static_cast<size_t>(w) * h, 0);
                OCR_BLURRED_ONE_BIT found{};
                ASSERT_EQ(OCR_OneBitOfBlurredGrey(turnedGrey.data(), w, w, h, kDpi, read.data(), &found), 1)
                    << "read as a blurred one-bit page";
                EXPECT_NEAR(found.blur, colour ? std::min(sigma, OCR_SharpOneBitBlur()) : sigma, 0.05);
                const std::vector<uint8_t> want = inkOfBits(turnedBits);
                size_t black = 0, differing = 0;
                for (size_t i = 0; i < want.size(); ++i) {
                    black += want[i];
                    differing += want[i] != read[i];
                }
                EXPECT_GT(black, ink.size() / 50) << "the strokes are there";
                EXPECT_LE(differing * kInkPerDifferingPixel, black) << differing << " of " << black;
                ACC_qxZelRelease(turned);
                ACC_qxZelRelease(turnedBits);
            }
            ACC_qxZelRelease(bits);
            ACC_qxZelRelease(image);
        }
}

// A one-bit page saved as two grey levels (a scanner's grey mode on a
// lineart page) is turned as that one-bit page and comes back in its own two
// levels, ink where the one-bit page's turn puts ink: the loader reads it as
// that turned page. Interpolated as grey, its edges took a blur the loader
// then binarized, and a worn page tilted 0.4 degree read three times as many
// characters wrong as the same page saved as one bit.
TEST_F(PageTurn, AOneBitPageSavedAsTwoGreyLevelsIsTurnedAsThatOneBitPage)
{
    constexpr int kWidth = 400, kHeight = 240, kDpi = 300;
    const std::vector<uint8_t> ink = strokePage(kWidth, kHeight);
    QX_ZEL_TAG* bits = bitsOf(ink, kWidth, kHeight, kDpi);
    // Ink and paper levels: black on white, and a grey scan's own two.
    for (const auto& [inkLevel, paperLevel] : {std::pair{0, 255}, std::pair{40, 221}}) {
        QX_ZEL_TAG* image = nullptr;
        ASSERT_EQ(ACC_qxZelCreate(&image, kGreyMode, kWidth, kHeight, kDpi, kDpi, nullptr), 0);
        std::vector<uint8_t> row(static_cast<size_t>(kWidth) + 16, 0);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                row[static_cast<size_t>(x)] =
                    static_cast<uint8_t>(ink[static_cast<size_t>(y) * kWidth + x] ? inkLevel : paperLevel);
            ACC_qxZelPutHorLine(image, 0, kWidth - 1, y, row.data());
        }
        for (const double degrees : {0.4, -1.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << "levels " << inkLevel << "/" << paperLevel << ", " << degrees
                                            << " degrees");
            QX_ZEL_TAG* turned = OCR_TurnedBlurredBitImage(image, degrees, size_t{1} << 30);
            ASSERT_NE(turned, nullptr) << "turned as a one-bit page";
            EXPECT_EQ(turned->mode, kGreyMode) << "the page keeps its mode";
            QX_ZEL_TAG* turnedBits = OCR_SmoothlyTurnedBitImage(bits, degrees, size_t{1} << 30);
            ASSERT_NE(turnedBits, nullptr);
            ASSERT_EQ(turned->width, turnedBits->width);
            ASSERT_EQ(turned->height, turnedBits->height);
            const int w = turned->width, h = turned->height;
            const std::vector<uint8_t> want = inkOfBits(turnedBits);
            std::vector<uint8_t> grey(static_cast<size_t>(w) + 16);
            size_t black = 0, otherLevels = 0, differing = 0;
            for (int y = 0; y < h; ++y) {
                ACC_qxZelGetHorLine(turned, 0, w - 1, y, grey.data());
                for (int x = 0; x < w; ++x) {
                    const int level = grey[static_cast<size_t>(x)];
                    const uint8_t wanted = want[static_cast<size_t>(y) * w + x];
                    black += wanted;
                    otherLevels += level != inkLevel && level != paperLevel;
                    differing += (level == inkLevel) != (wanted != 0);
                }
            }
            EXPECT_GT(black, ink.size() / 50) << "the strokes are there";
            EXPECT_EQ(otherLevels, 0u) << "every pixel one of the page's two levels";
            EXPECT_EQ(differing, 0u) << "ink where the one-bit page's turn puts it";
            ACC_qxZelRelease(turned);
            ACC_qxZelRelease(turnedBits);
        }
        ACC_qxZelRelease(image);
    }
    ACC_qxZelRelease(bits);
}

// The ink of a page (1 a pixel, width a row) mended as the loader mends a
// one-bit page at 300 dpi before it reads it.
std::vector<uint8_t> mendedAsLoaded(std::vector<uint8_t> ink, int width, int height)
{
    constexpr int kDpi = 300;
    const int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> rows(static_cast<size_t>(rowBytes) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink[static_cast<size_t>(y) * width + x])
                rows[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    OCR_MendBitPageRows(rows.data(), rowBytes, width, height, kDpi);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ink[static_cast<size_t>(y) * width + x] =
                rows[static_cast<size_t>(y) * rowBytes + x / 8] >> (7 - x % 8) & 1;
    return ink;
}

// The 8-connected pieces of ink of a page (1 a pixel): each pixel's piece
// (-1 on paper) and each piece's size.
struct Pieces {
    std::vector<int> of;
    std::vector<int> sizes;
};
Pieces piecesOf(const std::vector<uint8_t>& ink, int width, int height)
{
    Pieces p;
    p.of.assign(ink.size(), -1);
    std::vector<size_t> open;
    for (size_t start = 0; start < ink.size(); ++start) {
        if (!ink[start] || p.of[start] >= 0)
            continue;
        const int id = static_cast<int>(p.sizes.size());
        p.sizes.push_back(0);
        p.of[start] = id;
        open.push_back(start);
        while (!open.empty()) {
            const size_t at = open.back();
            open.pop_back();
            ++p.sizes.back();
            const int x = static_cast<int>(at % width), y = static_cast<int>(at / width);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const size_t next = static_cast<size_t>(ny) * width + nx;
                    if (ink[next] && p.of[next] < 0) {
                        p.of[next] = id;
                        open.push_back(next);
                    }
                }
        }
    }
    return p;
}

// Letters of the upright page that come back in more than one piece, and
// pieces of the turned page that hold more than one of the upright page's
// (both pages the same size, one over the other). Pieces of a few pixels
// (specks the loader clears, a pixel's touch) do not count.
struct LetterChanges {
    int broken = 0, joined = 0;
};
LetterChanges letterChanges(const std::vector<uint8_t>& upright, const std::vector<uint8_t>& turned, int width,
                            int height)
{
    constexpr int kLeastPiece = 8, kLeastOverlap = 4;
    const Pieces a = piecesOf(upright, width, height), b = piecesOf(turned, width, height);
    std::map<std::pair<int, int>, int> overlaps;
    for (size_t i = 0; i < upright.size(); ++i)
        if (a.of[i] >= 0 && b.of[i] >= 0)
            ++overlaps[{a.of[i], b.of[i]}];
    std::vector<int> partsOfUpright(a.sizes.size(), 0), partsOfTurned(b.sizes.size(), 0);
    for (const auto& [pair, pixels] : overlaps)
        if (pixels >= kLeastOverlap && a.sizes[static_cast<size_t>(pair.first)] >= kLeastPiece &&
            b.sizes[static_cast<size_t>(pair.second)] >= kLeastPiece) {
            ++partsOfUpright[static_cast<size_t>(pair.first)];
            ++partsOfTurned[static_cast<size_t>(pair.second)];
        }
    LetterChanges c;
    for (int n : partsOfUpright)
        c.broken += n > 1;
    for (int n : partsOfTurned)
        c.joined += n > 1;
    return c;
}

// A worn one-bit page of small serif type (photocopied, its edges rough),
// tilted as a program tilts a one-bit page (each pixel the nearest of the
// upright page's), comes back from the turn with the upright page's letters:
// mended as the loader mends each, the turned page is the upright page but
// for a few pixels where the tilt itself dropped or doubled one (at most 6
// letters of the paragraph broken or joined, 0.2 % of the ink differing).
// Interpolated and cut at half, the rough edges came back smoothed a pixel
// thicker or thinner and the page half a pixel off where its canvas grew by
// an odd number of pixels: 11 to 51 letters broke or joined, 6 to 19 % of
// the ink differed.
TEST_F(PageTurn, WornPageTiltedPixelByPixelComesBackWithItsLetters)
{
    namespace tk = glyphon::testkit;
    constexpr unsigned kSeed = 31;
    constexpr int kDpi = 300;
    // Letters broken or joined, together, at most at each angle (of about
    // 1,500), and at most one pixel in this many of the upright ink differs.
    constexpr int kMostChangedLetters = 8;
    constexpr size_t kInkPerDifferingPixel = 200;
    tk::TextOptions options;
    options.font = tk::Font::P052;
    options.pointSize = 10;
    options.width = 2000;
    options.height = 1500;
    const auto page = tk::renderText(tk::sampleParagraph(300, kSeed), options);
    ASSERT_TRUE(page) << "font missing (scripts/deps.sh installs it)";
    tk::BitPage worn = page->page;
    tk::wearAsOfficeScan(worn, kSeed);
    const int width = worn.width, height = worn.height;
    auto inkOf = [](const tk::BitPage& p) {
        std::vector<uint8_t> ink(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                ink[static_cast<size_t>(y) * p.width + x] = p.get(x, y);
        return ink;
    };
    const std::vector<uint8_t> uprightAsWorn = inkOf(worn);
    const std::vector<uint8_t> upright = mendedAsLoaded(uprightAsWorn, width, height);
    for (const double degrees : {0.5, -1.0, 3.0, -4.0}) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        QX_ZEL_TAG* tilted = bitsOf(inkOf(tk::rotatePage(worn, degrees)), width, height, kDpi);
        QX_ZEL_TAG* turned = OCR_SmoothlyTurnedBitImage(tilted, -degrees, size_t{1} << 30);
        ACC_qxZelRelease(tilted);
        ASSERT_NE(turned, nullptr);
        const std::vector<uint8_t> turnedInk = inkOfBits(turned);
        // The upright page's frame in the turned canvas, which grew about
        // the same centre: the whole-pixel shift that matches it best.
        const int w = turned->width, h = turned->height;
        ACC_qxZelRelease(turned);
        std::vector<uint8_t> framed;
        size_t fewestDiffering = ~size_t{0};
        for (int oy = (h - height) / 2 - 1; oy <= (h - height) / 2 + 1; ++oy)
            for (int ox = (w - width) / 2 - 1; ox <= (w - width) / 2 + 1; ++ox) {
                std::vector<uint8_t> frame(upright.size(), 0);
                size_t differing = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const int tx = x + ox, ty = y + oy;
                        const size_t at = static_cast<size_t>(y) * width + x;
                        if (tx >= 0 && ty >= 0 && tx < w && ty < h)
                            frame[at] = turnedInk[static_cast<size_t>(ty) * w + tx];
                        differing += frame[at] != uprightAsWorn[at];
                    }
                if (differing < fewestDiffering) {
                    fewestDiffering = differing;
                    framed = std::move(frame);
                }
            }
        const std::vector<uint8_t> turnedAsLoaded = mendedAsLoaded(framed, width, height);
        const LetterChanges changes = letterChanges(upright, turnedAsLoaded, width, height);
        EXPECT_LE(changes.broken + changes.joined, kMostChangedLetters)
            << changes.broken << " letters broken, " << changes.joined << " joined";
        size_t inkPixels = 0, differing = 0;
        for (size_t i = 0; i < upright.size(); ++i) {
            inkPixels += upright[i];
            differing += upright[i] != turnedAsLoaded[i];
        }
        EXPECT_LE(differing * kInkPerDifferingPixel, inkPixels) << differing << " of " << inkPixels << " differ";
    }
}

// The boxes of the pieces of ink (8-connected) of a page, a byte a pixel.
std::vector<OCR_COORDINATE> inkBoxesOf(const std::vector<uint8_t>& ink, int width, int height)
{
    std::vector<OCR_COORDINATE> boxes;
    std::vector<uint8_t> seen(ink.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start) {
        if (!ink[static_cast<size_t>(start)] || seen[static_cast<size_t>(start)])
            continue;
        OCR_COORDINATE box{width, height, -1, -1};
        seen[static_cast<size_t>(start)] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % width, y = at / width;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    const size_t next = static_cast<size_t>(ny) * width + nx;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && ink[next] && !seen[next]) {
                        seen[next] = 1;
                        stack.push_back(static_cast<int>(next));
                    }
                }
        }
        boxes.push_back(box);
    }
    return boxes;
}

// Marks on a page come back to their places through the turn undone: the
// box of each mark's ink on the turned page, its corners turned back as the
// reading of a tilted scan puts what it read on the levelled page back on
// the scan, holds the mark on the page and reaches past it no further than
// the box of a turned square reaches past the square, for the one-bit and
// the grey turn and the deskew entry's, tilted either way. A turn about
// another centre or the other way round puts the marks' boxes tens of
// pixels off in the page's corners.
TEST_F(PageTurn, MarksOnTheTurnedPageGoBackToTheirPlaces)
{
    constexpr int kWidth = 640, kHeight = 480, kSide = 12, kDpi = 300;
    // Turned ink may end up to a pixel short of or past the mark's edge.
    constexpr int kEdgeSlack = 1;
    const std::array<std::array<int, 2>, 5> marks = {{{40, 30}, {580, 40}, {320, 240}, {50, 430}, {600, 440}}};
    std::vector<uint8_t> ink(static_cast<size_t>(kWidth) * kHeight, 0);
    for (const auto& [left, top] : marks)
        for (int y = top; y < top + kSide; ++y)
            for (int x = left; x < left + kSide; ++x)
                ink[static_cast<size_t>(y) * kWidth + x] = 1;
    enum class Turn { oneBit, grey, deskewEntry };
    for (double degrees : {0.5, -1.0, 3.0, -4.0, 10.0})
        for (Turn kind : {Turn::oneBit, Turn::grey, Turn::deskewEntry}) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees, turn " << static_cast<int>(kind));
            const glyphon::ImageRecord page(kind == Turn::grey ? nullptr : bitsOf(ink, kWidth, kHeight, kDpi));
            glyphon::ImageRecord grey;
            if (kind == Turn::grey) {
                QX_ZEL_TAG* made = nullptr;
                ASSERT_EQ(ACC_qxZelCreate(&made, kGreyMode, kWidth, kHeight, kDpi, kDpi, nullptr), 0);
                grey.reset(made);
                std::vector<uint8_t> row(kWidth + 16);
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x)
                        row[static_cast<size_t>(x)] = ink[static_cast<size_t>(y) * kWidth + x] ? 0 : 255;
                    ACC_qxZelPutHorLine(made, 0, kWidth - 1, y, row.data());
                }
            }
            glyphon::ScanTurn turn{degrees, kWidth, kHeight, 0, 0};
            glyphon::ImageRecord turned;
            if (kind == Turn::oneBit)
                turned.reset(OCR_SmoothlyTurnedBitImage(page.get(), degrees, size_t{1} << 28));
            else if (kind == Turn::grey)
                turned.reset(OCR_SmoothlyTurnedImage(grey.get(), degrees, size_t{1} << 28));
            else
                turned.reset(OCR_LevelledScanImage(page.get(), static_cast<float>(-degrees / 57.296), &turn.degrees));
            ASSERT_TRUE(turned);
            EXPECT_NEAR(turn.degrees, degrees, 1e-4);
            turn.turnedWidth = turned->width;
            turn.turnedHeight = turned->height;
            std::vector<uint8_t> turnedInk;
            if (kind == Turn::grey) {
                std::vector<uint8_t> row(static_cast<size_t>(turned->width) + 16);
                for (int y = 0; y < turned->height; ++y) {
                    ACC_qxZelGetHorLine(turned.get(), 0, turned->width - 1, y, row.data());
                    for (int x = 0; x < turned->width; ++x)
                        turnedInk.push_back(row[static_cast<size_t>(x)] < 128 ? 1 : 0);
                }
            } else {
                turnedInk = inkOfBits(turned.get());
            }
            const std::vector<OCR_COORDINATE> boxes = inkBoxesOf(turnedInk, turned->width, turned->height);
            ASSERT_EQ(boxes.size(), marks.size());
            const double radians = degrees * M_PI / 180.0;
            const double spread = std::abs(std::cos(radians)) + std::abs(std::sin(radians));
            const int reach = static_cast<int>(std::ceil(kSide * (spread * spread - 1) / 2)) + kEdgeSlack;
            for (const OCR_COORDINATE& box : boxes) {
                const OCR_COORDINATE onScan = glyphon::scanBoxOf(box, turn);
                const auto mark = std::find_if(marks.begin(), marks.end(), [&](const std::array<int, 2>& m) {
                    return onScan.left <= m[0] + kEdgeSlack && onScan.top <= m[1] + kEdgeSlack &&
                           onScan.right >= m[0] + kSide - 1 - kEdgeSlack &&
                           onScan.bottom >= m[1] + kSide - 1 - kEdgeSlack;
                });
                ASSERT_NE(mark, marks.end()) << "box " << onScan.left << ", " << onScan.top << " - " << onScan.right
                                             << ", " << onScan.bottom << " holds no mark";
                const int left = (*mark)[0], top = (*mark)[1];
                EXPECT_GE(onScan.left, left - reach);
                EXPECT_GE(onScan.top, top - reach);
                EXPECT_LE(onScan.right, left + kSide - 1 + reach);
                EXPECT_LE(onScan.bottom, top + kSide - 1 + reach);
            }
        }
}

// Without a turn a box stays as it is; a box of the levelled page's corner
// beyond the scan comes back inside it.
TEST(TiltedScan, ABoxWithoutATurnStaysAndOneOffTheScanComesBackInside)
{
    const OCR_COORDINATE box{10, 20, 30, 40};
    const OCR_COORDINATE same = glyphon::scanBoxOf(box, {});
    EXPECT_EQ(same.left, 10);
    EXPECT_EQ(same.top, 20);
    EXPECT_EQ(same.right, 30);
    EXPECT_EQ(same.bottom, 40);
    const glyphon::ScanTurn turn{5.0, 400, 300, 425, 334};
    const OCR_COORDINATE corner = glyphon::scanBoxOf({0, 0, 424, 333}, turn);
    EXPECT_EQ(corner.left, 0);
    EXPECT_EQ(corner.top, 0);
    EXPECT_EQ(corner.right, 399);
    EXPECT_EQ(corner.bottom, 299);
}

} // namespace smooth_turn_test
