#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/BmpReader.h"
#include "libs/glyphon/api/DeskewService.h"
#include "libs/glyphon/api/PageTurn.h"
#include "libs/glyphon/api/TiltedScan.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"
#include "libs/glyphon/Kernel/preprocess/GrayImage.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/tests/EnginePage.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "libs/zelaccel/ZelAccel.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

class ImageRecordLoading : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
        pagetest::openPage(page_);
    }
    void TearDown() override
    {
        pagetest::closePage(page_);
        ACC_qxZelTerm();
    }
    PAGEINFO* page_ = nullptr;
};

TEST_F(ImageRecordLoading, ColourPixelIsStoredBlueGreenRed)
{
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, 8, 2, 1, 150, 150, nullptr), 0);
    uint8_t pixels[8] = {0, 10, 20, 30, 0, 10, 20, 30};
    ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, 1, 0, pixels), 0);
    ASSERT_EQ(AccLoadImageFile(image), 1);
    ACC_qxZelRelease(image);
    EXPECT_EQ(page_->PageImg.bFiBit, 24);
    EXPECT_EQ(page_->PageImg.wXReso, 300);
    EXPECT_EQ(page_->PageImg.wYReso, 300);
    // The record's own resolution is kept beside the raised one.
    EXPECT_EQ(page_->PageImg.wScanXReso, 150);
    EXPECT_EQ(page_->PageImg.wScanYReso, 150);
    EXPECT_EQ(page_->bStage, OCR_STAGE_FILELOADED);
    ASSERT_GT(page_->PageImg.nRawHandle, 0);
    const auto* row = static_cast<const uint8_t*>(mem_get_bank(page_->PageImg.nRawHandle, 0, nullptr, 1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[0], 30);
    EXPECT_EQ(row[1], 20);
    EXPECT_EQ(row[2], 10);
}

// The colour rows are moved four pixels at a time: every width, every
// start of the records in memory and every end of a row comes out as the
// records' samples taken one by one, and no byte past the row is touched.
TEST(ColourRecordRows, PagePixelsAreTheRecordsSamplesInTurnAtEveryWidth)
{
    std::vector<size_t> widths;
    for (size_t w = 0; w <= 17; ++w)
        widths.push_back(w);
    widths.push_back(2601);
    constexpr size_t kGuard = 8;
    constexpr uint8_t kGuardByte = 0xA5;
    std::mt19937 random(7);
    for (const size_t width : widths)
        for (const size_t offset : {size_t{0}, size_t{1}, size_t{3}}) {
            std::vector<uint8_t> records(offset + 4 * width + kGuard);
            for (uint8_t& b : records)
                b = static_cast<uint8_t>(random());
            std::vector<uint8_t> pixels(kGuard + 3 * width + kGuard, kGuardByte);
            glyphon::blueGreenRedOfRecords(records.data() + offset, pixels.data() + kGuard, width);
            std::vector<uint8_t> plain(kGuard + 3 * width + kGuard, kGuardByte);
            for (size_t x = 0; x < width; ++x)
                for (size_t c = 0; c < 3; ++c)
                    plain[kGuard + 3 * x + c] = records[offset + 4 * x + 3 - c];
            EXPECT_EQ(pixels, plain) << "width " << width << ", records from byte " << offset;
        }
}

// A colour record of odd widths is stored as its pixels in the page's own
// order, each row's padding blank.
TEST_F(ImageRecordLoading, ColourRowsOfOddWidthsAreStoredPixelForPixel)
{
    for (const int width : {1, 3, 5, 13, 2601}) {
        constexpr int kHeight = 3;
        QX_ZEL_TAG* image = nullptr;
        ASSERT_EQ(ACC_qxZelCreate(&image, 8, width, kHeight, 150, 150, nullptr), 0);
        std::vector<std::vector<uint8_t>> records(kHeight, std::vector<uint8_t>(4 * static_cast<size_t>(width)));
        for (int y = 0; y < kHeight; ++y) {
            for (size_t i = 0; i < records[static_cast<size_t>(y)].size(); ++i)
                records[static_cast<size_t>(y)][i] = static_cast<uint8_t>(i % 4 == 0 ? 0 : 7 * i + 31 * y + 1);
            ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, width - 1, y, records[static_cast<size_t>(y)].data()), 0);
        }
        ASSERT_EQ(AccLoadImageFile(image), 1);
        ACC_qxZelRelease(image);
        ASSERT_EQ(page_->PageImg.bFiBit, 24);
        const size_t rowSize = static_cast<size_t>(vzcalcImageWidthByte(width, 24));
        ASSERT_GE(rowSize, 3 * static_cast<size_t>(width));
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = static_cast<const uint8_t*>(mem_get_bank(page_->PageImg.nRawHandle, y, nullptr, 1));
            ASSERT_NE(row, nullptr);
            std::vector<uint8_t> expected(rowSize, 0);
            for (size_t x = 0; x < static_cast<size_t>(width); ++x)
                for (size_t c = 0; c < 3; ++c)
                    expected[3 * x + c] = records[static_cast<size_t>(y)][4 * x + 3 - c];
            EXPECT_EQ(std::vector<uint8_t>(row, row + rowSize), expected) << "width " << width << ", row " << y;
        }
    }
}

TEST_F(ImageRecordLoading, OneBitRecordWithoutPaletteIsComplemented)
{
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, 1, 8, 1, 400, 200, nullptr), 0);
    uint8_t bits[4] = {0xF0, 0, 0, 0};
    ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, 7, 0, bits), 0);
    const bool hasPalette = image->palette && image->palette->colors && image->palette->count > 0;
    const bool zeroIsBlack = !hasPalette || image->palette->colors[0] == 0;
    ASSERT_EQ(AccLoadImageFile(image), 1);
    ACC_qxZelRelease(image);
    EXPECT_EQ(page_->PageImg.wXReso, 400);
    EXPECT_EQ(page_->PageImg.wYReso, 400);
    EXPECT_EQ(page_->PageImg.wScanXReso, 400);
    EXPECT_EQ(page_->PageImg.wScanYReso, 200);
    const auto* row = static_cast<const uint8_t*>(mem_get_bank(page_->PageImg.nBinHandle, 0, nullptr, 1));
    EXPECT_EQ(row[0], zeroIsBlack ? 0x0F : 0xF0);
}

// Specks on a one-bit page: single black pixels and pairs far from ink go,
// a white pixel inside ink is filled; a 3 x 3 dot, a one-pixel line and a
// pixel touching a stroke stay.
TEST_F(ImageRecordLoading, OneBitSpecksAreCleared)
{
    const int width = 64, height = 32;
    std::vector<std::vector<bool>> ink(height, std::vector<bool>(width, false));
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 12; ++x)
            ink[y][x] = true;  // a stroke with a hole
    ink[10][8] = false;
    ink[10][12] = true;        // a pixel on the stroke's edge
    ink[25][30] = true;        // a lone speck
    ink[5][40] = ink[6][41] = true;  // a diagonal pair
    for (int y = 20; y < 23; ++y)
        for (int x = 50; x < 53; ++x)
            ink[y][x] = true;  // a dot
    for (int x = 20; x < 40; ++x)
        ink[28][x] = true;     // a hairline
    QX_ZEL_TAG* image = nullptr;
    uint8_t colours[] = {255, 255, 255, 0, 0, 0};  // 1 is black
    QX_PALETTE_TAG palette{2, colours};
    ASSERT_EQ(ACC_qxZelCreate(&image, 1, width, height, 300, 300, &palette), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t row[16] = {};
        for (int x = 0; x < width; ++x)
            if (ink[y][x])
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, width - 1, y, row), 0);
    }
    ASSERT_EQ(AccLoadImageFile(image), 1);
    ACC_qxZelRelease(image);
    auto black = [&](int x, int y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(page_->PageImg.nBinHandle, y, nullptr, 1));
        return (row[x / 8] >> (7 - x % 8) & 1) != 0;
    };
    EXPECT_TRUE(black(8, 10)) << "the hole is filled";
    EXPECT_TRUE(black(12, 10)) << "a pixel touching a stroke stays";
    EXPECT_FALSE(black(30, 25)) << "the lone speck goes";
    EXPECT_FALSE(black(40, 5));
    EXPECT_FALSE(black(41, 6)) << "the pair goes";
    EXPECT_TRUE(black(51, 21)) << "the dot stays";
    EXPECT_TRUE(black(20, 28));
    EXPECT_TRUE(black(39, 28)) << "the hairline stays, ends too";
}

// The speck rules pixel by pixel, decided on the page as it was (pixels off
// the page white): a black pixel without black neighbours goes, and so does
// a black pixel whose one black neighbour has no other; a white pixel away
// from the page's edges with eight black neighbours is filled.
using Ink = std::vector<std::vector<bool>>;
Ink withoutSpecks(const Ink& ink)
{
    const int height = static_cast<int>(ink.size()), width = static_cast<int>(ink[0].size());
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && ink[y][x]; };
    auto neighbours = [&](int x, int y, int& nx, int& ny) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && at(x + dx, y + dy)) {
                    ++n;
                    nx = x + dx;
                    ny = y + dy;
                }
        return n;
    };
    auto out = ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int nx = 0, ny = 0, px = 0, py = 0;
            const int n = neighbours(x, y, nx, ny);
            if (at(x, y) && (n == 0 || (n == 1 && neighbours(nx, ny, px, py) == 1)))
                out[y][x] = false;
            if (!at(x, y) && n == 8 && x > 0 && y > 0 && x < width - 1 && y < height - 1)
                out[y][x] = true;
        }
    return out;
}

// Notches per pixel of the ink's edge from which a page counts as rough,
// and as very rough; the finest resolution whose two-pixel cuts are mended,
// and the coarsest whose rows for its enlargement have them mended too.
constexpr double kRoughEdgeNotches = 0.025;
constexpr double kVeryRoughEdgeNotches = 0.05;
constexpr int kWideCutsMaxDpi = 300, kWideCutsLeastDpi = 250;

// White pixels with black on three or four of their four sides per black
// pixel with a white side (pixels off the page white).
double notchShare(const Ink& ink)
{
    const int height = static_cast<int>(ink.size()), width = static_cast<int>(ink[0].size());
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && ink[y][x]; };
    int notches = 0, edge = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sides = at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1);
            notches += !at(x, y) && sides >= 3;
            edge += at(x, y) && sides < 4;
        }
    return edge == 0 ? 0.0 : static_cast<double>(notches) / edge;
}

// The mending of cut strokes pixel by pixel, after the specks and decided on
// the page as they left it (pixels off the page white): on a rough page
// every white pixel with black on both sides across, up and down or on a
// diagonal is inked; on a very rough page from kWideCutsLeastDpi to
// kWideCutsMaxDpi, then every white pixel of a run of one or two across with
// black at both ends.
Ink mended(const Ink& ink, int dpi = 300)
{
    const int height = static_cast<int>(ink.size()), width = static_cast<int>(ink[0].size());
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && ink[y][x]; };
    const double share = notchShare(ink);
    if (share < kRoughEdgeNotches)
        return ink;
    auto out = ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((at(x - 1, y) && at(x + 1, y)) || (at(x, y - 1) && at(x, y + 1)) ||
                (at(x - 1, y - 1) && at(x + 1, y + 1)) || (at(x + 1, y - 1) && at(x - 1, y + 1)))
                out[y][x] = true;
    if (share < kVeryRoughEdgeNotches || dpi > kWideCutsMaxDpi || dpi < kWideCutsLeastDpi)
        return out;
    const auto cut = out;
    auto black = [&](int x, int y) { return x >= 0 && x < width && cut[y][x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!black(x, y) && ((black(x - 1, y) && (black(x + 1, y) || black(x + 2, y))) ||
                                 (black(x - 2, y) && black(x + 1, y))))
                out[y][x] = true;
    return out;
}

// The page's one-bit image as the loader keeps it.
Ink loadedInk(const PAGEINFO* page, int width, int height)
{
    Ink out(height, std::vector<bool>(width));
    for (int y = 0; y < height; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(page->PageImg.nBinHandle, y, nullptr, 1));
        for (int x = 0; x < width; ++x)
            out[y][x] = row && (row[x / 8] >> (7 - x % 8) & 1) != 0;
    }
    return out;
}

// The ink's grey (black ink on white paper) blurred as a scanner's grey
// mode or a soft copy blurs a one-bit scan: a Gaussian of `sigma` pixels.
std::vector<std::vector<uint8_t>> blurredGrey(const Ink& ink, double sigma)
{
    const int height = static_cast<int>(ink.size()), width = static_cast<int>(ink[0].size());
    constexpr int kRadius = 3;
    std::vector<double> kernel(2 * kRadius + 1);
    double sum = 0;
    for (int k = -kRadius; k <= kRadius; ++k)
        sum += kernel[static_cast<size_t>(k + kRadius)] = std::exp(-k * k / (2 * sigma * sigma));
    for (double& w : kernel)
        w /= sum;
    auto darkness = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && ink[y][x] ? 1.0 : 0.0; };
    std::vector<std::vector<double>> across(height, std::vector<double>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = -kRadius; k <= kRadius; ++k)
                across[y][x] += kernel[static_cast<size_t>(k + kRadius)] * darkness(x + k, y);
    std::vector<std::vector<uint8_t>> grey(height, std::vector<uint8_t>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double d = 0;
            for (int k = -kRadius; k <= kRadius; ++k)
                if (y + k >= 0 && y + k < height)
                    d += kernel[static_cast<size_t>(k + kRadius)] * across[y + k][x];
            grey[y][x] = static_cast<uint8_t>(std::lround(255 * (1 - d)));
        }
    return grey;
}

// Loads ink (true is black) as a one-bit page, or as an 8-bit grey one
// (black ink on white paper, as a one-bit scan made grey; blurred `blur`
// pixels when above 0).
// A grey page may come as colour: each pixel its grey in red, green and
// blue (after the colour row's pad byte).
void loadInk(const Ink& ink, int dpi = 300, bool grey = false, double blur = 0, bool colour = false)
{
    const int height = static_cast<int>(ink.size()), width = static_cast<int>(ink[0].size());
    const auto soft = blur > 0 ? blurredGrey(ink, blur) : std::vector<std::vector<uint8_t>>{};
    QX_ZEL_TAG* image = nullptr;
    uint8_t colours[] = {255, 255, 255, 0, 0, 0};  // 1 is black
    QX_PALETTE_TAG palette{2, colours};
    constexpr int kBitonalMode = 1, kGreyMode = 4, kColourMode = 8, kColourBytes = 4;
    colour = colour && grey;
    ASSERT_EQ(ACC_qxZelCreate(&image, colour ? kColourMode : grey ? kGreyMode : kBitonalMode, width, height, dpi,
                              dpi, grey ? nullptr : &palette),
              0);
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row(static_cast<size_t>(width) + 4, grey ? 255 : 0);
        for (int x = 0; x < width; ++x)
            if (grey && !soft.empty())
                row[static_cast<size_t>(x)] = soft[y][x];
            else if (ink[y][x] && grey)
                row[static_cast<size_t>(x)] = 0;
            else if (ink[y][x])
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        if (colour) {
            std::vector<uint8_t> colourRow(static_cast<size_t>(width) * kColourBytes + 4, 0);
            for (int x = 0; x < width; ++x)
                for (int c = 1; c < kColourBytes; ++c)
                    colourRow[static_cast<size_t>(x) * kColourBytes + c] = row[static_cast<size_t>(x)];
            row = std::move(colourRow);
        }
        ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data()), 0);
    }
    ASSERT_EQ(AccLoadImageFile(image), 1);
    ACC_qxZelRelease(image);
}

// Loads ink (true is black) as an 8-bit grey page, or a colour one of that
// grey, with ink and paper at the given levels; `odd` (when not negative) is
// the level of one paper pixel, `tint` gives that pixel colour instead.
void loadLevels(const Ink& ink, int dpi, bool colour, int inkLevel, int paperLevel, int odd = -1, bool tint = false,
                bool oddFirst = false)
{
    const int height = static_cast<int>(ink.size()), width = static_cast<int>(ink[0].size());
    constexpr int kGreyMode = 4, kColourMode = 8, kColourBytes = 4;
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, colour ? kColourMode : kGreyMode, width, height, dpi, dpi, nullptr), 0);
    // The odd pixel (a third level `odd`, or a tint) is the page's last
    // pixel, or its first when `oddFirst`.
    const int oddY = oddFirst ? 0 : height - 1, oddX = oddFirst ? 0 : width - 1;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row(static_cast<size_t>(width) * kColourBytes + 4, 0);
        for (int x = 0; x < width; ++x) {
            int level = ink[y][x] ? inkLevel : paperLevel;
            const bool oddPixel = (odd >= 0 || tint) && y == oddY && x == oddX;
            if (oddPixel && odd >= 0)
                level = odd;
            if (!colour) {
                row[static_cast<size_t>(x)] = static_cast<uint8_t>(level);
                continue;
            }
            for (int c = 1; c < kColourBytes; ++c)
                row[static_cast<size_t>(x) * kColourBytes + c] = static_cast<uint8_t>(level);
            if (oddPixel && tint)
                row[static_cast<size_t>(x) * kColourBytes + 1] = static_cast<uint8_t>(level / 2);
        }
        ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data()), 0);
    }
    ASSERT_EQ(AccLoadImageFile(image), 1);
    ACC_qxZelRelease(image);
}

// Thin strokes cut a pixel wide across, up and down and on a diagonal, one
// cut two pixels wide across, and a block of ink with a notch down its sides
// every `notchStep` rows (0: none).
constexpr int kCutStrokesWidth = 96, kCutStrokesHeight = 48;
Ink cutStrokes(int notchStep)
{
    Ink ink(kCutStrokesHeight, std::vector<bool>(kCutStrokesWidth, false));
    for (int x = 4; x < 40; ++x)
        ink[6][x] = ink[7][x] = true;  // a hairline two pixels thick, cut at x 20
    ink[6][20] = ink[7][20] = false;
    for (int y = 12; y < 40; ++y)
        ink[y][10] = true;  // an upright hairline, cut at y 25
    ink[25][10] = false;
    for (int k = 0; k < 20; ++k)
        ink[14 + k][20 + k] = true;  // a diagonal one, cut at k 10
    ink[24][30] = false;
    for (int x = 14; x < 40; ++x)
        ink[42][x] = true;  // a hairline cut two pixels wide at x 25 and 26
    ink[42][25] = ink[42][26] = false;
    for (int y = 8; y < 40; ++y)
        for (int x = 50; x < 90; ++x)
            ink[y][x] = true;  // a block of ink
    for (int y = 9; notchStep > 0 && y < 39; y += notchStep)
        ink[y][50] = ink[y][89] = false;  // notches down its sides
    return ink;
}

// A thin stroke cut a pixel wide, across, up and down and on a diagonal, is
// whole again on a page of rough edges, and one cut two pixels wide across
// on a very rough page at 300 dpi; on a page of smooth edges the same cuts
// stay, as do a letter's openings and the gaps between letters, and at 400
// dpi the two-pixel cut stays. The same page made grey is mended alike. The
// one-bit page's notches are noted as measured before the mending; a page
// scanned at 200 dpi is mended as at 300, and its rows for the enlargement
// it is read from are noted beside it mended but for the two-pixel cut,
// there mostly the gap between two letters.
TEST_F(ImageRecordLoading, CutStrokesAreMendedOnlyOnPagesOfRoughEdges)
{
    struct Case {
        const char* name;
        int notchStep;  // rows between notches down the block's sides (0: none)
        int dpi;
        bool grey;
        bool narrowMended, wideMended;
    };
    const Case cases[] = {{"smooth edges", 0, 300, false, false, false},
                          {"rough edges", 6, 300, false, true, false},
                          {"very rough edges", 2, 300, false, true, true},
                          {"very rough edges at 400 dpi", 2, 400, false, true, false},
                          {"very rough edges at 200 dpi", 2, 200, false, true, true},
                          {"rough edges at 200 dpi", 6, 200, false, true, false},
                          {"grey, smooth edges", 0, 300, true, false, false},
                          {"grey, rough edges", 6, 300, true, true, false},
                          {"grey, very rough edges", 2, 300, true, true, true},
                          {"grey, very rough edges at 400 dpi", 2, 400, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ink ink = cutStrokes(c.notchStep);
        const int width = kCutStrokesWidth, height = kCutStrokesHeight;
        const double share = notchShare(withoutSpecks(ink));
        EXPECT_EQ(share >= kRoughEdgeNotches, c.narrowMended) << share;
        EXPECT_EQ(share >= kVeryRoughEdgeNotches, c.notchStep == 2) << share;
        // The grey page's paper one level off in a corner, so that it is no
        // one-bit page in grey (those load as one-bit pages) and takes the
        // grey road.
        if (c.grey)
            loadLevels(ink, c.dpi, false, 0, 255, 254);
        else
            loadInk(ink, c.dpi);
        const Ink loaded = loadedInk(page_, width, height);
        EXPECT_EQ(page_->PageImg.bFiBit, c.grey ? 8 : 1);
        EXPECT_EQ(loaded[6][20] && loaded[7][20], c.narrowMended) << "the hairline across";
        EXPECT_EQ(loaded[25][10], c.narrowMended) << "the upright one";
        EXPECT_EQ(loaded[24][30], c.narrowMended) << "the diagonal one";
        EXPECT_EQ(loaded[42][25] && loaded[42][26], c.wideMended) << "the two-pixel cut";
        EXPECT_FALSE(loaded[6][41] || loaded[42][12]) << "past the hairlines' ends";
        EXPECT_EQ(loaded, mended(withoutSpecks(ink), std::max(c.dpi, kWideCutsMaxDpi)));
        const int handle = page_->PageImg.nBinHandle, rowBytes = page_->PageImg.wWidthByte;
        const bool forEnlargement = !c.grey && c.dpi < kWideCutsLeastDpi;
        EXPECT_EQ(BitPageRowForEnlargementOf(handle, 0, rowBytes) != nullptr, forEnlargement);
        if (forEnlargement) {
            const Ink narrow = mended(withoutSpecks(ink), c.dpi);
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = BitPageRowForEnlargementOf(handle, y, rowBytes);
                ASSERT_NE(row, nullptr) << y;
                for (int x = 0; x < width; ++x)
                    EXPECT_EQ((row[x / 8] >> (7 - x % 8) & 1) != 0, narrow[y][x]) << x << ", " << y;
            }
            EXPECT_FALSE(narrow[42][25] || narrow[42][26]) << "the two-pixel cut";
            EXPECT_EQ(narrow[6][20], c.narrowMended) << "the hairline across";
        }
        // The one-bit page's share is noted for the enlargement of coarse
        // pages; a grey page's binarization drops the note of the page before.
        EXPECT_DOUBLE_EQ(BitPageNotchesOf(page_->PageImg.nBinHandle), c.grey ? 0.0 : share);
    }
}

// The same page made grey and blurred 0.7 px: the blur fills the notches
// where the binarizer cuts the strokes' edges, so the binary image of the
// very rough page counts as smooth, and the page's grey tells it. The
// two-pixel cut is mended as on the one-bit very rough page at 300 dpi, and
// at 400 dpi while the edges are as narrow as a coarser scan's enlarged; it
// stays on the smooth page, at 400 dpi on wider edges and on a page read in
// another script than Latin. A bar two pixels short of a stem stays apart
// from it on every page.
TEST_F(ImageRecordLoading, BlurredGreyOfAVeryRoughPageIsMendedAsTheOneBitPage)
{
    constexpr double kScannerBlur = 0.7;
    // Rough edges as a worn scan leaves them: pixels of the block's edge
    // punched out, and pixels beside it inked, at random, one in `kRoughEvery`.
    constexpr unsigned kRoughEvery = 3, kSeed = 7;
    // A stroke two pixels thick cut two pixels wide at x 66 and 67, above the
    // block: a blur leaves its cut as wide (a hairline's ends fade).
    auto withThickCut = [](Ink ink) {
        for (int x = 52; x < 82; ++x)
            ink[2][x] = ink[3][x] = x != 66 && x != 67;
        return ink;
    };
    // Right of the block, a bar two pixels thick ends two pixels short of a
    // stem, as the bar of a t ends short of the next letter.
    constexpr int kBarRow = 20, kGapFrom = 111, kBesideWidth = 30;
    auto withBarBesideStem = [&](Ink ink) {
        for (auto& row : ink)
            row.resize(row.size() + kBesideWidth, false);
        for (int x = 100; x < kGapFrom; ++x)
            ink[kBarRow][x] = ink[kBarRow + 1][x] = true;
        for (int y = 12; y < 30; ++y)
            for (int x = kGapFrom + 2; x < kGapFrom + 6; ++x)
                ink[y][x] = true;
        return ink;
    };
    auto roughPage = [&] {
        Ink ink = withBarBesideStem(withThickCut(cutStrokes(0)));
        std::mt19937 random(kSeed);
        for (int y = 8; y < 40; ++y)
            for (int x = 50; x < 90; ++x)
                if ((y == 8 || y == 39 || x == 50 || x == 89) && random() % kRoughEvery == 0)
                    ink[y][x] = false;
        for (int y = 7; y < 41; ++y)
            for (int x = 49; x < 91; ++x)
                if ((y == 7 || y == 40 || x == 49 || x == 90) && random() % kRoughEvery == 0)
                    ink[y][x] = true;
        return ink;
    };
    constexpr int kEnglish = 3, kJapanese = 10;
    // At 400 dpi the same blur leaves the narrow edges of a 300-dpi scan
    // enlarged, whose two-pixel cuts grew with it; a little more gives the
    // wider edges of a page scanned at 400 dpi, where two pixels are as
    // often the gap between two letters (its notches still show at the cut).
    constexpr double kWiderBlur = 0.75;
    struct Case {
        const char* name;
        bool rough;
        int dpi, language;
        double blur;
        bool wideMended;
    };
    const Case cases[] = {{"smooth edges", false, 300, kEnglish, kScannerBlur, false},
                          {"very rough edges", true, 300, kEnglish, kScannerBlur, true},
                          {"very rough edges at 400 dpi, narrow", true, 400, kEnglish, kScannerBlur, true},
                          {"very rough edges at 400 dpi, wider", true, 400, kEnglish, kWiderBlur, false},
                          {"very rough edges read as Japanese", true, 300, kJapanese, kScannerBlur, false}};
    // Each page as grey and as the same grey in colour, judged alike.
    for (const Case& c : cases)
        for (bool colour : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (colour ? ", in colour" : ", grey"));
            const Ink ink = c.rough ? roughPage() : withBarBesideStem(withThickCut(cutStrokes(0)));
            const double share = notchShare(withoutSpecks(ink));
            EXPECT_EQ(share >= kVeryRoughEdgeNotches, c.rough) << share;
            const int16_t before = mRecognizeLanguage;
            mRecognizeLanguage = static_cast<int16_t>(c.language);
            loadInk(ink, c.dpi, true, c.blur, colour);
            mRecognizeLanguage = before;
            const Ink loaded = loadedInk(page_, kCutStrokesWidth + kBesideWidth, kCutStrokesHeight);
            EXPECT_EQ(loaded[2][66] && loaded[2][67] && loaded[3][66] && loaded[3][67], c.wideMended)
                << "the two-pixel cut";
            for (int y : {kBarRow, kBarRow + 1})
                EXPECT_FALSE(loaded[y][kGapFrom] || loaded[y][kGapFrom + 1]) << "the gap before the stem, row " << y;
            EXPECT_TRUE(loaded[kBarRow][kGapFrom - 1] && loaded[kBarRow][kGapFrom + 2]) << "the bar and the stem";
            EXPECT_TRUE(loaded[2][60] && loaded[3][72]) << "the stroke beside it";
            EXPECT_FALSE(loaded[2][49] || loaded[3][84]) << "past the stroke's ends";
            EXPECT_FALSE(loaded[24][45]) << "between the strokes and the block";
        }
}

// Letters of small type as a worn one-bit scan leaves them, mostly paper:
// the bar of a t ending a pixel short of the next letter's stem, two stems a
// pixel apart, the stems' outer sides rough, and specks; three lines of
// them beside paper, so that the rows the loader samples cross letters.
constexpr int kCloseLettersWidth = 128, kCloseLettersLine = 40, kCloseLettersLines = 3;
constexpr int kCloseLettersHeight = kCloseLettersLine * kCloseLettersLines;
constexpr unsigned kCloseLettersSeed = 11;
Ink closeLetters()
{
    Ink ink(kCloseLettersHeight, std::vector<bool>(kCloseLettersWidth, false));
    std::mt19937 random(kCloseLettersSeed);
    for (int top = 0; top < kCloseLettersHeight; top += kCloseLettersLine) {
        auto box = [&](int left, int up, int right, int down) {
            for (int y = top + up; y <= top + down; ++y)
                for (int x = left; x <= right; ++x)
                    ink[y][x] = true;
        };
        box(10, 8, 12, 32);   // the t's stem
        box(6, 14, 18, 15);   // its bar, a pixel short of
        box(20, 14, 22, 32);  // the next stem
        box(30, 8, 32, 32);   // two stems a pixel apart
        box(34, 8, 36, 32);
        // Rough outer sides: pixels punched out of one, pixels inked beside
        // another, at random.
        for (int y = top + 9; y < top + 32; ++y) {
            if (random() % 2 == 0)
                ink[y][10] = false;
            if (random() % 2 == 0)
                ink[y][37] = true;
        }
        ink[top + 30][42] = ink[top + 4][44] = ink[top + 5][44] = true;  // specks
    }
    return ink;
}

// A colour scan of the grey rows `soft` at `dpi`: each grey level that far
// from a dark blue ink (red, green, blue) to a cream paper, in records of
// pad, red, green, blue.
constexpr int kColourScanMode = 8;
constexpr size_t kColourScanBytes = 4;
QX_ZEL_TAG* colourScanOf(const std::vector<std::vector<uint8_t>>& soft, int dpi)
{
    constexpr std::array<int, 3> kInkColour{34, 36, 64}, kPaperColour{236, 230, 214};
    const int width = static_cast<int>(soft[0].size()), height = static_cast<int>(soft.size());
    QX_ZEL_TAG* image = nullptr;
    EXPECT_EQ(ACC_qxZelCreate(&image, kColourScanMode, width, height, dpi, dpi, nullptr), 0);
    std::vector<uint8_t> row(static_cast<size_t>(width) * kColourScanBytes + 16, 0);
    for (int y = 0; y < height; ++y) {
        for (size_t x = 0; x < static_cast<size_t>(width); ++x)
            for (size_t c = 0; c < 3; ++c)
                row[x * kColourScanBytes + 1 + c] = static_cast<uint8_t>(std::lround(
                    kInkColour[c] + soft[static_cast<size_t>(y)][x] / 255.0 * (kPaperColour[c] - kInkColour[c])));
        ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data());
    }
    return image;
}

// The grey the loader makes of a colour image's rows (its weights, on the
// pixels put blue, green, red), width bytes a row.
std::vector<uint8_t> loadersGreyOf(QX_ZEL_TAG* colour)
{
    const size_t w = static_cast<size_t>(colour->width);
    std::vector<uint8_t> grey(w * static_cast<size_t>(colour->height)), row(w * kColourScanBytes + 16),
        blueGreenRed(w * 3 + 16);
    for (int y = 0; y < colour->height; ++y) {
        ACC_qxZelGetHorLine(colour, 0, colour->width - 1, y, row.data());
        for (size_t x = 0; x < w; ++x)
            for (size_t ch = 0; ch < 3; ++ch)
                blueGreenRed[x * 3 + ch] = row[x * kColourScanBytes + 3 - ch];
        ConvertColorImageToGray(blueGreenRed.data(), grey.data() + static_cast<size_t>(y) * w, 24, colour->width);
    }
    return grey;
}

// A one-bit page made grey and blurred up to a pixel is read as that
// one-bit page, its edges, specks and gaps cleaned and mended alike, where
// the binarizer's cut nearer the paper thickened its strokes and rough edges
// and left it judged by them: blurred half a pixel or less, its cut halfway
// from the paper to the ink is the page pixel for pixel; blurred more, the
// cut is brought back to it first (a pixel's blur 1 px wide reaches so far
// that a few edge pixels may still lie a pixel off). A page blurred past
// what such a one-bit page shows keeps the binarizer. The same page scanned
// in colour is judged and read by its grey alike.
TEST_F(ImageRecordLoading, GreyOfABlurredOneBitPageIsReadAsThatPage)
{
    const Ink ink = closeLetters();
    const int width = kCloseLettersWidth, height = kCloseLettersHeight;
    loadInk(ink, 300);
    const Ink oneBit = loadedInk(page_, width, height);
    int inked = 0;
    for (const auto& row : oneBit)
        inked += static_cast<int>(std::count(row.begin(), row.end(), true));
    // Pixels that may differ from the one-bit page's, as a share of its ink.
    constexpr double kExact = 0, kNearly = 0.01;
    struct Case {
        const char* name;
        double blur;
        bool asOneBit;
        double allowed;
    };
    const Case cases[] = {{"blurred 0.4 px", 0.4, true, kExact},  {"blurred 0.5 px", 0.5, true, kExact},
                          {"blurred 0.7 px", 0.7, true, kExact},  {"blurred 1 px", 1.0, true, kNearly},
                          {"blurred 1.5 px", 1.5, false, kNearly}};
    constexpr int16_t kEnglish = 3;
    for (const Case& c : cases)
        for (bool colour : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (colour ? ", in colour" : ", grey"));
            const int16_t before = mRecognizeLanguage;
            mRecognizeLanguage = kEnglish;
            loadInk(ink, 300, true, c.blur, colour);
            mRecognizeLanguage = before;
            const Ink loaded = loadedInk(page_, width, height);
            int differing = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    differing += loaded[y][x] != oneBit[y][x];
            EXPECT_EQ(differing <= c.allowed * inked, c.asOneBit) << differing << " of " << inked << " pixels differ";
        }
}

// The deblurring written out plainly, pixel by pixel over the whole page:
// the cut halfway, the grey's darkness sharpened where it lies between
// (unless `fromTheCut`), the squared difference's change for a turn read
// from the difference (the grey's darkness less the start's ink blurred)
// blurred once more, each sum in the loader's order and single precision;
// then pass after pass over the pixels marked, each turned or its ink moved
// to a neighbour's paper when that gains, the pixels around a change marked
// for the next.
// The page the plain rules find; `lowestChange`, when given, gets for each
// pass that changed a pixel the lowest row it changed; `floors` says which
// of a narrow blur's turns and moves must gain more, as the loader's do (the
// others are taken on any gain, as the loader took them before).
enum class Floors { turnsAndMoves, movesOnly, none };
std::vector<uint8_t> plainlyDeblurred(const std::vector<uint8_t>& grey, int width, int height,
                                      const OCR_BLURRED_ONE_BIT& levels, std::vector<int>* lowestChange = nullptr,
                                      bool fromTheCut = false, Floors floors = Floors::turnsAndMoves)
{
    constexpr int R = 2, kSide = 2 * R + 1, kTwice = 4 * R + 1, kMostPasses = 10;
    constexpr float kLeastGain = 1e-4f, kSettled = 0.02f;
    std::array<double, kSide> wide{};
    double sum = 0;
    for (int i = -R; i <= R; ++i)
        sum += wide[static_cast<size_t>(i + R)] = std::exp(-i * i / (2 * levels.blur * levels.blur));
    std::array<float, kSide> t{};
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<float>(wide[i] / sum);
    std::array<float, kTwice> twice{};
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            twice[static_cast<size_t>(i + j)] += t[static_cast<size_t>(i)] * t[static_cast<size_t>(j)];
    const float self = twice[2 * R] * twice[2 * R];
    const float beside = twice[2 * R] * twice[2 * R + 1], diagonal = twice[2 * R + 1] * twice[2 * R + 1];
    // Blurred 0.75 px or less a move and a turn must gain more.
    const bool narrow = levels.blur <= 0.75;
    const float leastMoveGain = narrow && floors != Floors::none ? 0.04f : kLeastGain;
    const float leastTurnGain = narrow && floors == Floors::turnsAndMoves ? 0.02f : kLeastGain;
    const float depth = static_cast<float>(levels.paper - levels.ink);
    const int cut = (levels.paper + levels.ink) / 2;
    const int w = width, h = height;
    auto at = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); };
    std::vector<uint8_t> ink(grey.size());
    for (size_t i = 0; i < grey.size(); ++i)
        ink[i] = grey[i] <= cut ? 1 : 0;
    // Off the page every value is nothing.
    auto of = [&](const std::vector<float>& v, int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[at(x, y)];
    };
    // The start (unless `fromTheCut`): a pixel the passes may change whose
    // level lies strictly between the paper's and the ink's takes the darkness (in levels,
    // clamped to the depth) sharpened across, by the taps over the depth,
    // then down, and cut halfway. The sharpening is the first three terms
    // of the blur's inverse as a series, 1.25 times (delta - 1.25 blur)^k.
    if (!fromTheCut) {
        constexpr int kTerms = 3, kReach = (kTerms - 1) * R, kSharpSide = 2 * kReach + 1;
        constexpr double kStep = 1.25;
        std::array<double, kSharpSide> series{}, power{};
        power[kReach] = 1;
        for (int term = 0; term < kTerms; ++term) {
            for (size_t i = 0; i < series.size(); ++i)
                series[i] += kStep * power[i];
            std::array<double, kSharpSide> next{};
            for (int i = 0; i < kSharpSide; ++i)
                for (int j = -R; j <= R; ++j)
                    if (i + j >= 0 && i + j < kSharpSide)
                        next[static_cast<size_t>(i + j)] += power[static_cast<size_t>(i)] *
                            ((j == 0 ? 1.0 : 0.0) - kStep * (wide[static_cast<size_t>(j + R)] / sum));
            power = next;
        }
        std::array<float, kSharpSide> f{}, e{};
        for (size_t i = 0; i < f.size(); ++i) {
            f[i] = static_cast<float>(series[i]);
            e[i] = f[i] / depth;
        }
        auto darkness = [&](int x, int y) {
            if (x < 0 || x >= w)
                return 0.0f;
            return static_cast<float>(std::clamp(levels.paper - grey[at(x, y)], 0, levels.paper - levels.ink));
        };
        std::vector<float> sharpAcross(grey.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sharpAcross[at(x, y)] = e[0] * (darkness(x - 4, y) + darkness(x + 4, y)) +
                    e[1] * (darkness(x - 3, y) + darkness(x + 3, y)) +
                    e[2] * (darkness(x - 2, y) + darkness(x + 2, y)) +
                    e[3] * (darkness(x - 1, y) + darkness(x + 1, y)) + e[4] * darkness(x, y);
        for (int y = R; y < h - R; ++y)
            for (int x = R; x < w - R; ++x) {
                if (grey[at(x, y)] <= levels.ink || grey[at(x, y)] >= levels.paper)
                    continue;
                const float sharp = f[0] * (of(sharpAcross, x, y - 4) + of(sharpAcross, x, y + 4)) +
                    f[1] * (of(sharpAcross, x, y - 3) + of(sharpAcross, x, y + 3)) +
                    f[2] * (of(sharpAcross, x, y - 2) + of(sharpAcross, x, y + 2)) +
                    f[3] * (of(sharpAcross, x, y - 1) + of(sharpAcross, x, y + 1)) + f[4] * sharpAcross[at(x, y)];
                ink[at(x, y)] = sharp >= 0.5f ? 1 : 0;
            }
    }
    std::vector<float> inkAcross(grey.size()), difference(grey.size()), across(grey.size()), gained(grey.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto l = [&](int dx) { return x + dx < 0 || x + dx >= w ? 0.0f : static_cast<float>(ink[at(x + dx, y)]); };
            inkAcross[at(x, y)] = t[0] * l(-2) + t[1] * l(-1) + t[2] * l(0) + t[1] * l(1) + t[0] * l(2);
        }
    std::vector<uint8_t> now(grey.size(), 0), next(grey.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float darkness = static_cast<float>(levels.paper - grey[at(x, y)]) / depth;
            const float d = darkness -
                (t[0] * (of(inkAcross, x, y - 2) + of(inkAcross, x, y + 2)) +
                 t[1] * (of(inkAcross, x, y - 1) + of(inkAcross, x, y + 1)) + t[2] * of(inkAcross, x, y));
            difference[at(x, y)] = d;
            now[at(x, y)] = x >= R && y >= R && x < w - R && y < h - R && !(std::abs(d) < kSettled);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            across[at(x, y)] = t[0] * (of(difference, x - 2, y) + of(difference, x + 2, y)) +
                t[1] * (of(difference, x - 1, y) + of(difference, x + 1, y)) + t[2] * difference[at(x, y)];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            gained[at(x, y)] = t[0] * (of(across, x, y - 2) + of(across, x, y + 2)) +
                t[1] * (of(across, x, y - 1) + of(across, x, y + 1)) + t[2] * across[at(x, y)];
    int lowest = -1;
    auto turn = [&](int x, int y, float sign) {
        ink[at(x, y)] ^= 1;
        lowest = std::max(lowest, y);
        for (int a = std::max(0, y - 2 * R); a <= std::min(h - 1, y + 2 * R); ++a) {
            const float down = sign * twice[static_cast<size_t>(a - y + 2 * R)];
            for (int b = std::max(0, x - 2 * R); b <= std::min(w - 1, x + 2 * R); ++b)
                gained[at(b, a)] -= down * twice[static_cast<size_t>(b - x + 2 * R)];
        }
    };
    auto wake = [&](int x, int y, int reach) {
        for (int a = std::max(R, y - reach); a <= std::min(h - R - 1, y + reach); ++a)
            for (int b = std::max(R, x - reach); b <= std::min(w - R - 1, x + reach); ++b)
                next[at(b, a)] = 1;
    };
    const int stepX[] = {1, -1, 0, 0, 1, 1, -1, -1}, stepY[] = {0, 0, 1, -1, 1, -1, 1, -1};
    for (int pass = 0; pass < kMostPasses; ++pass) {
        bool changed = false;
        lowest = -1;
        for (int y = R; y < h - R; ++y)
            for (int x = R; x < w - R; ++x) {
                if (!now[at(x, y)])
                    continue;
                const float here = gained[at(x, y)];
                const bool inked = ink[at(x, y)] != 0;
                const float sign = inked ? -1.0f : 1.0f;
                if (-2 * sign * here + self < -leastTurnGain) {
                    turn(x, y, sign);
                    wake(x, y, R);
                    changed = true;
                    continue;
                }
                if (!inked)
                    continue;
                for (int k = 0; k < 8; ++k) {
                    const int qx = x + stepX[k], qy = y + stepY[k];
                    if (qx < R || qy < R || qx >= w - R || qy >= h - R || ink[at(qx, qy)])
                        continue;
                    const float overlap = k < 4 ? beside : diagonal;
                    if (2 * (here - gained[at(qx, qy)]) + 2 * self - 2 * overlap < -leastMoveGain) {
                        turn(x, y, -1);
                        turn(qx, qy, 1);
                        wake(x, y, R + 1);
                        changed = true;
                        break;
                    }
                }
            }
        if (!changed)
            break;
        if (lowestChange)
            lowestChange->push_back(lowest);
        now.swap(next);
        std::fill(next.begin(), next.end(), uint8_t{0});
    }
    return ink;
}

// The loader's deblurring, however it goes through the page, finds the very
// page the plain rules find, pixel for pixel: on pages of widths off every
// lane and word count, narrower than the blur's reach, with ink along every
// edge and in the corners, all paper, all ink, strokes a pixel apart; blurred
// by the blur judged, by more or less than it (many turns and moves) and
// not at all, and with grain on the grey.
TEST(BlurredOneBitDeblur, PageFoundIsThePlainRulesPage)
{
    constexpr int kPaper = 230, kInk = 30, kMargin = 9;
    enum class Drawn { Strokes, Edges, Paper, Solid, Dots, Amid };
    struct Case {
        const char* name;
        int width, height;
        Drawn ink;
        double blurredBy, deblurredBy; // 0: not blurred
        int grain;                     // grey levels either way added at random
    };
    const Case cases[] = {
        {"strokes", 61, 23, Drawn::Strokes, 0.8, 0.8, 0},
        {"strokes, odd widths", 37, 19, Drawn::Strokes, 1.0, 1.0, 0},
        {"strokes, wider blur", 45, 21, Drawn::Strokes, 1.0, 0.6, 0},
        {"strokes, narrower blur", 50, 17, Drawn::Strokes, 0.6, 1.0, 0},
        {"strokes, grain", 67, 29, Drawn::Strokes, 0.9, 0.9, 12},
        {"ink on the edges", 33, 15, Drawn::Edges, 0.8, 0.8, 0},
        {"ink on the edges, grain", 18, 13, Drawn::Edges, 1.0, 0.7, 9},
        {"all paper", 29, 9, Drawn::Paper, 0.8, 0.8, 0},
        {"all paper, grain", 23, 11, Drawn::Paper, 0.8, 0.8, 20},
        {"all ink", 27, 10, Drawn::Solid, 0.8, 0.8, 0},
        {"all ink, grain", 21, 12, Drawn::Solid, 1.0, 1.0, 20},
        {"dots", 64, 24, Drawn::Dots, 0.7, 1.0, 6},
        {"narrow", 5, 9, Drawn::Dots, 0.8, 0.8, 15},
        {"narrower than the reach", 3, 4, Drawn::Dots, 0.8, 0.8, 15},
        {"one row", 40, 1, Drawn::Strokes, 0.8, 0.8, 10},
        {"strokes amid paper", 71, 41, Drawn::Amid, 1.0, 0.7, 0},
        {"strokes amid paper, sharper", 53, 37, Drawn::Amid, 0.7, 1.0, 0},
        {"unblurred strokes amid paper", 41, 33, Drawn::Amid, 0, 1.0, 0},
        {"unblurred dots", 31, 17, Drawn::Dots, 0, 0.8, 0},
        {"one pixel", 1, 1, Drawn::Solid, 0.8, 0.8, 0},
        // Taller than the rows the deblurring keeps at hand as its passes
        // go down the page together.
        {"tall strokes, wider blur", 29, 300, Drawn::Strokes, 1.0, 0.6, 0},
        {"tall strokes, grain", 35, 277, Drawn::Strokes, 0.9, 0.9, 12},
        {"tall dots", 21, 261, Drawn::Dots, 0.7, 1.0, 6},
        {"tall, ink on the edges, grain", 17, 290, Drawn::Edges, 1.0, 0.8, 9},
        {"tall strokes amid paper", 45, 310, Drawn::Amid, 1.0, 0.8, 0},
        // Deblurred as 0.75 px or less, where a turn or move must gain more
        // (the two above were deblurred as 0.7 px before; the floors left
        // their later passes too little to change).
        {"tall strokes, grain, deblurred 0.7 px", 35, 277, Drawn::Strokes, 0.9, 0.7, 12},
    };
    // A tall page's later passes change pixels this far down (further than
    // the deblurring keeps its gains), in at least this many passes.
    constexpr int kTallPage = 200, kDeepRow = 160;
    constexpr size_t kDeepPasses = 3;
    std::mt19937 random(31);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = c.width, h = c.height;
        std::vector<uint8_t> ink(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        auto put = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < w && y < h)
                ink[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 1;
        };
        std::bernoulli_distribution dot(0.3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                switch (c.ink) {
                case Drawn::Strokes:
                    // Stems two and three pixels wide a pixel or two apart,
                    // bars across them, a hairline, a stem at each side.
                    if ((x % 7 < 2 || x % 11 == 5 || y % 9 == 3 || x == 0 || x == w - 1 ||
                         (y % 13 == 7 && x % 3 == 0)) &&
                        (x + y) % 17 != 0)
                        put(x, y);
                    break;
                case Drawn::Edges:
                    if (x < 2 || y < 1 || x >= w - 1 || y >= h - 2 || (x % 5 == 2 && y % 4 == 1))
                        put(x, y);
                    break;
                case Drawn::Paper: break;
                case Drawn::Solid: put(x, y); break;
                case Drawn::Dots:
                    if (dot(random))
                        put(x, y);
                    break;
                case Drawn::Amid:
                    // Strokes within a margin of paper: rows and columns of
                    // paper alone either side of the blur's reach from ink.
                    if (x >= kMargin && y >= kMargin && x < w - kMargin && y < h - kMargin &&
                        ((x % 5 < 2 && y % 14 < 9) || y % 14 == 4) && (x * 3 + y) % 19 != 0)
                        put(x, y);
                    break;
                }
        std::vector<uint8_t> grey(ink.size(), 0);
        if (c.blurredBy > 0)
            ASSERT_EQ(OCR_BlurOneBitAsGrey(ink.data(), w, h, c.blurredBy, kPaper, kInk, grey.data(), w), 1);
        else
            for (size_t i = 0; i < ink.size(); ++i)
                grey[i] = ink[i] ? kInk : kPaper;
        std::uniform_int_distribution<int> grain(-c.grain, c.grain);
        for (uint8_t& level : grey)
            level = static_cast<uint8_t>(std::clamp(level + grain(random), 0, 255));
        const OCR_BLURRED_ONE_BIT levels{kPaper, kInk, c.deblurredBy};
        // Rows padded past the width, the padding never read as page.
        constexpr int kPad = 3;
        const int rowBytes = w + kPad;
        std::vector<uint8_t> padded(static_cast<size_t>(rowBytes) * static_cast<size_t>(h), 0);
        for (int y = 0; y < h; ++y)
            std::copy_n(grey.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                        padded.begin() + static_cast<std::ptrdiff_t>(y) * rowBytes);
        std::vector<uint8_t> found(ink.size(), 2);
        ASSERT_EQ(OCR_DeblurredOneBitOfGrey(padded.data(), rowBytes, w, h, &levels, found.data()), 1);
        std::vector<int> lowestChange;
        const std::vector<uint8_t> plain = plainlyDeblurred(grey, w, h, levels, &lowestChange);
        if (h >= kTallPage) {
            EXPECT_GE(std::count_if(lowestChange.begin(), lowestChange.end(), [](int row) { return row >= kDeepRow; }),
                      kDeepPasses)
                << "the passes change too little for the page to show their order";
        }
        int differing = 0, changed = 0;
        for (size_t i = 0; i < found.size(); ++i) {
            differing += found[i] != plain[i];
            changed += plain[i] != (grey[i] <= (kPaper + kInk) / 2 ? 1 : 0);
        }
        EXPECT_EQ(differing, 0) << differing << " of " << found.size() << " pixels differ (the plain rules change "
                                << changed << " of the cut's)";
    }
}

// Small type blurred as wide as its strokes: stems two and three pixels
// wide and hairlines of one, far enough apart that the paper stays flat.
// Blurred a pixel wide no pixel reaches the ink (the darkest thousandth
// lies well above it), and deblurred by that shallower depth the page came
// out an eighth thicker than the one-bit page. The loader finds the page under
// the blur all the same, deblurred by the ink the blur hides, and gives the
// darkest thousandth as the page's ink level, the level its darkest pixels
// reach. Pages on other paper and ink levels than black on white alike.
// Four lines of letters of strokes no wider than a pixel's blur, a letter
// every 64 pixels from `firstLeft` on.
constexpr int kThinStrokesWidth = 320, kThinStrokesHeight = 240;
Ink thinStrokes(int firstLeft)
{
    Ink ink(kThinStrokesHeight, std::vector<bool>(kThinStrokesWidth, false));
    auto box = [&](int left, int top, int right, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                ink[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
    };
    for (int line = 0; line < 4; ++line) {
        const int top = 8 + 60 * line;
        for (int left = firstLeft; left + 20 < kThinStrokesWidth; left += 64) {
            box(left, top, left + 2, top + 22);           // a stem three pixels wide
            box(left + 9, top + 6, left + 10, top + 22);  // one two wide
            box(left + 3, top + 6, left + 8, top + 6);    // a hairline between them
        }
    }
    return ink;
}

// The grey of `ink` blurred by `blur` from paper at `paper` to ink at `inkLevel`.
std::vector<uint8_t> greyOfInk(const Ink& ink, double blur, int paper, int inkLevel)
{
    const size_t height = ink.size(), width = ink[0].size();
    const auto blurred = blurredGrey(ink, blur);
    std::vector<uint8_t> grey(width * height);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            const double darkness = (255 - blurred[y][x]) / 255.0;
            grey[y * width + x] = static_cast<uint8_t>(std::lround(paper - darkness * (paper - inkLevel)));
        }
    return grey;
}

TEST(BlurredOneBitDeblur, InkOfStrokesNoWiderThanTheBlurIsFound)
{
    constexpr int kWidth = kThinStrokesWidth, kHeight = kThinStrokesHeight, kDpi = 300;
    const Ink ink = thinStrokes(8);
    int inked = 0;
    for (const auto& row : ink)
        inked += static_cast<int>(std::count(row.begin(), row.end(), true));
    struct Case {
        const char* name;
        double blur;
        int paper, inkLevel;
        bool inkHidden;  // whether the darkest thousandth falls well short of the ink
    };
    const Case cases[] = {{"blurred 1 px, black on white", 1.0, 255, 0, true},
                          {"blurred 1 px, dark grey on light", 1.0, 235, 30, true},
                          {"blurred 0.6 px", 0.6, 255, 0, false}};
    // The darkest thousandth's shortfall that shows the ink hidden, and the
    // pixels that may differ from the one-bit page (a share of its ink; by
    // the darkest thousandth's depth 12 to 14 % of it did).
    constexpr int kHiddenBy = 10;
    constexpr double kNearly = 0.05;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> grey = greyOfInk(ink, c.blur, c.paper, c.inkLevel);
        std::array<int, 256> count{};
        for (const uint8_t level : grey)
            ++count[level];
        int darkestThousandth = 0;
        for (int seen = count[0]; seen * 1000 < kWidth * kHeight;)
            seen += count[static_cast<size_t>(++darkestThousandth)];
        ASSERT_EQ(darkestThousandth - c.inkLevel > kHiddenBy, c.inkHidden)
            << "the darkest thousandth lies at " << darkestThousandth << " over ink at " << c.inkLevel;
        std::vector<uint8_t> found(grey.size(), 0);
        OCR_BLURRED_ONE_BIT levels{};
        ASSERT_EQ(OCR_OneBitOfBlurredGrey(grey.data(), kWidth, kWidth, kHeight, kDpi, found.data(), &levels), 1);
        EXPECT_EQ(levels.paper, c.paper);
        EXPECT_EQ(levels.ink - c.inkLevel > kHiddenBy, c.inkHidden) << "the ink given is at " << levels.ink;
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                differing += (found[static_cast<size_t>(y) * kWidth + x] != 0) !=
                             ink[static_cast<size_t>(y)][static_cast<size_t>(x)];
        EXPECT_LE(differing, kNearly * inked) << differing << " of " << inked << " pixels differ";
    }
}

// The page is judged and deblurred the same wherever its letters lie across
// a row: moved along it (its letters then across the 64-pixel words the
// judge packs its cut in, or not), the page found moves with them, pixel for
// pixel, at each blur.
TEST(BlurredOneBitDeblur, PageFoundMovesWithItsLettersAlongTheRows)
{
    constexpr int kWidth = kThinStrokesWidth, kHeight = kThinStrokesHeight, kDpi = 300, kFirstLeft = 8;
    for (const double blur : {0.6, 0.8, 1.0}) {
        SCOPED_TRACE(blur);
        std::vector<uint8_t> first;
        for (const int moved : {0, 1, 30, 50, 53}) {
            SCOPED_TRACE(moved);
            const std::vector<uint8_t> grey = greyOfInk(thinStrokes(kFirstLeft + moved), blur, 235, 30);
            std::vector<uint8_t> found(grey.size(), 0);
            OCR_BLURRED_ONE_BIT levels{};
            ASSERT_EQ(OCR_OneBitOfBlurredGrey(grey.data(), kWidth, kWidth, kHeight, kDpi, found.data(), &levels), 1);
            // The first placement's page, moved as far: its columns from the
            // first letter on (the last letters may fall off the row).
            if (moved == 0) {
                first = found;
                continue;
            }
            int differing = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = kFirstLeft - 4; x + moved < kWidth && x < kWidth - 64; ++x)
                    differing += found[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x + moved)] !=
                                 first[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
            EXPECT_EQ(differing, 0);
        }
    }
}

// Small type's thinnest pieces, their edges worn as an office scan's: the
// feet and tops of o's two pixels thick, the arms of v's and w's two pixels
// wide on slopes of a third to two thirds, a hairline a pixel high, and
// stems a pixel apart.
constexpr int kThinPiecesWidth = 240, kThinPiecesHeight = 120;
Ink thinPiecesOfLetters()
{
    constexpr int kWidth = kThinPiecesWidth, kHeight = kThinPiecesHeight;
    constexpr unsigned kThinPiecesSeed = 7, kWornEvery = 4;
    Ink ink(kHeight, std::vector<bool>(kWidth, false));
    auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
            ink[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
    };
    // Rings of an o: outside an ellipse within another, thicker at the sides.
    for (const int centre : {14, 34}) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = centre - 12; x <= centre + 12; ++x) {
                const double dx = x - centre, dy = y - 22.0;
                const double outer = dx * dx / 64.0 + dy * dy / 100.0, inner = dx * dx / 20.0 + dy * dy / 64.0;
                if (outer <= 1.0 && inner > 1.0)
                    put(x, y);
            }
    }
    // The arms of a v and a w, two pixels wide: all pixels within a pixel of
    // the line from top to foot.
    struct Arm {
        double topX, footX;
    };
    const Arm arms[] = {{50, 58}, {66, 58}, {72, 82}, {92, 82}, {92, 100}, {108, 100}, {112, 118}, {128, 118}};
    for (const Arm& a : arms)
        for (int y = 10; y <= 34; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double along = a.topX + (a.footX - a.topX) * (y - 10) / 24.0;
                const double slope = (a.footX - a.topX) / 24.0;
                if (std::abs(x - along) / std::sqrt(1 + slope * slope) <= 1.0)
                    put(x, y);
            }
    // A hairline a pixel high, and two stems a pixel apart under it.
    for (int x = 6; x < 140; ++x)
        put(x, 45);
    for (int y = 48; y < 58; ++y)
        for (int x : {130, 131, 133, 134})
            put(x, y);
    // Worn edges, as an office scan's: edge pixels taken off and paper
    // pixels beside the ink inked, at random.
    {
        const Ink whole = ink;
        auto inkedAt = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
                whole[static_cast<size_t>(y)][static_cast<size_t>(x)];
        };
        std::mt19937 random(kThinPiecesSeed);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int around = inkedAt(x - 1, y) + inkedAt(x + 1, y) + inkedAt(x, y - 1) + inkedAt(x, y + 1);
                if (inkedAt(x, y) && around < 4 && around > 1 && random() % kWornEvery == 0)
                    ink[static_cast<size_t>(y)][static_cast<size_t>(x)] = false;
                else if (!inkedAt(x, y) && around > 0 && random() % kWornEvery == 0)
                    ink[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
            }
    }
    return ink;
}

// Small type's thinnest pieces (thinPiecesOfLetters) under a blur as wide
// as they are. From the halfway cut the
// turns and moves stopped where one pixel alone gains nothing (a run of a
// hairline left out, a slope's edge a pixel off along its length), and such
// pixels read "was" as "\"'as"; started from the grey sharpened, the
// deblurring finds far more of them, and all at 0.7 px.
TEST(BlurredOneBitDeblur, ThinPiecesOfLettersUnderAPixelsBlurAreFound)
{
    constexpr int kWidth = kThinPiecesWidth, kHeight = kThinPiecesHeight;
    const Ink ink = thinPiecesOfLetters();
    int inked = 0;
    for (const auto& row : ink)
        inked += static_cast<int>(std::count(row.begin(), row.end(), true));
    struct Case {
        double blur;
        int mostDiffering;  // pixels the loader's page may differ by
        int fromCutLeast;   // pixels the passes from the cut differ by at least
    };
    // From the cut the passes left 305, 137 and 66 pixels of these 934 off
    // blurred 1, 0.9 and 0.8 px; from the sharpened grey 169, 83 and 20.
    // Blurred 0.7 px both find the page (from the cut 48 pixels were off
    // before moves there had to gain more).
    const Case cases[] = {{1.0, 200, 250}, {0.9, 100, 120}, {0.8, 30, 50}, {0.7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blurred " << c.blur << " px");
        const auto soft = blurredGrey(ink, c.blur);
        std::vector<uint8_t> grey(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            std::copy(soft[static_cast<size_t>(y)].begin(), soft[static_cast<size_t>(y)].end(),
                      grey.begin() + static_cast<std::ptrdiff_t>(y) * kWidth);
        // Deblurred by the levels and blur the page was made with.
        const OCR_BLURRED_ONE_BIT levels{255, 0, c.blur};
        std::vector<uint8_t> found(grey.size(), 0);
        ASSERT_EQ(OCR_DeblurredOneBitOfGrey(grey.data(), kWidth, kWidth, kHeight, &levels, found.data()), 1);
        const std::vector<uint8_t> fromCut = plainlyDeblurred(grey, kWidth, kHeight, levels, nullptr, true);
        int differing = 0, differingFromCut = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
                const bool inkHere = ink[static_cast<size_t>(y)][static_cast<size_t>(x)];
                differing += (found[i] != 0) != inkHere;
                differingFromCut += (fromCut[i] != 0) != inkHere;
            }
        EXPECT_LE(differing, c.mostDiffering) << differing << " of " << inked << " pixels differ";
        EXPECT_GE(differingFromCut, c.fromCutLeast) << "from the cut the passes leave only " << differingFromCut
                                                    << " pixels off: the page does not show the fault";
    }
}

// The same pieces blurred 0.7 px with the grey a few levels off at random,
// as a JPEG's ringing and blocks leave it: many moves of a worn edge's pixel
// along the edge then gain a little, and taking every one put pixels of the
// arms of a w and the foot of an o a pixel off ("was" read "\"'as"); the
// loader moves a pixel only where the grey clearly asks for it.
TEST(BlurredOneBitDeblur, GreyALittleOffMovesNoWornEdgeAlongItself)
{
    constexpr int kWidth = kThinPiecesWidth, kHeight = kThinPiecesHeight;
    constexpr double kBlur = 0.7;
    constexpr unsigned kNoiseSeed = 5;
    const Ink ink = thinPiecesOfLetters();
    struct Case {
        int noise;          // levels either way at most
        int mostDiffering;  // pixels the loader's page may differ by
        int everyMoveLeast; // pixels taking every move leaves off at least
    };
    // Taking every move left 4 and 8 pixels off; the loader none. (Much
    // further off, 24 levels either way, 22 and 14.)
    const Case cases[] = {{12, 0, 3}, {16, 0, 6}};
    const auto soft = blurredGrey(ink, kBlur);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "levels up to " << c.noise << " off");
        std::mt19937 random(kNoiseSeed);
        std::uniform_int_distribution<int> off(-c.noise, c.noise);
        std::vector<uint8_t> grey(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int level = soft[static_cast<size_t>(y)][static_cast<size_t>(x)];
                // The paper stays flat, as a JPEG keeps it away from the ink.
                grey[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] =
                    static_cast<uint8_t>(level == 255 ? 255 : std::clamp(level + off(random), 0, 254));
            }
        const OCR_BLURRED_ONE_BIT levels{255, 0, kBlur};
        std::vector<uint8_t> found(grey.size(), 0);
        ASSERT_EQ(OCR_DeblurredOneBitOfGrey(grey.data(), kWidth, kWidth, kHeight, &levels, found.data()), 1);
        const std::vector<uint8_t> everyMove =
            plainlyDeblurred(grey, kWidth, kHeight, levels, nullptr, false, Floors::none);
        int differing = 0, differingEveryMove = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
                const bool inkHere = ink[static_cast<size_t>(y)][static_cast<size_t>(x)];
                differing += (found[i] != 0) != inkHere;
                differingEveryMove += (everyMove[i] != 0) != inkHere;
            }
        EXPECT_LE(differing, c.mostDiffering) << differing << " pixels differ";
        EXPECT_GE(differingEveryMove, c.everyMoveLeast)
            << "taking every move leaves only " << differingEveryMove << " pixels off: the page does not show the fault";
    }
}

// A worn office scan of small serif type blurred 0.7 px and kept as a JPEG,
// whose ringing sits along the letters' edges: taking every turn of a worn
// edge's pixel that gains a little leaves pixels flipped that the loader,
// turning a pixel only where the grey clearly asks for it, finds as the scan
// had them.
TEST_F(ImageRecordLoading, JpegOfAWornScanTurnsNoEdgePixelOnItsRinging)
{
    namespace tk = glyphon::testkit;
    constexpr double kBlur = 0.7;
    constexpr int kGreyMode = 4, kJpegFormat = 2;
    constexpr unsigned kTextSeed = 7, kWearSeed = 12;
    tk::TextOptions o;
    o.font = tk::Font::P052;
    o.pointSize = 10;
    o.width = 900;
    o.height = 360;
    o.margin = 30;
    auto text = tk::renderText(tk::sampleParagraph(60, kTextSeed), o);
    ASSERT_TRUE(text) << "P052 is not installed (scripts/deps.sh installs it)";
    tk::BitPage& scan = text->page;
    tk::wearAsOfficeScan(scan, kWearSeed);
    const int w = scan.width, h = scan.height;
    const std::vector<float> soft = tk::blurredGrey(scan, kBlur);
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&image, kGreyMode, w, h, 300, 300, nullptr), 0);
    std::vector<uint8_t> row(static_cast<size_t>(w) + 16);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            row[static_cast<size_t>(x)] =
                static_cast<uint8_t>(std::lround(255.0f * soft[static_cast<size_t>(y) * w + static_cast<size_t>(x)]));
        ACC_qxZelPutHorLine(image, 0, w - 1, y, row.data());
    }
    FSSpec file;
    FSPathMakeSpec(sandbox.path("scan.jpg").c_str(), &file);
    ASSERT_EQ(ACC_qxSaveFile(&file, image, kJpegFormat, nullptr, nullptr, 0, 100, nullptr), 0);
    ACC_qxZelRelease(image);
    QX_ZEL_TAG* saved = nullptr;
    ASSERT_EQ(ACC_qxOpenFile(&file, &saved, nullptr, 0, 0, nullptr), 0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->mode, kGreyMode);
    std::vector<uint8_t> grey(static_cast<size_t>(w) * h + 16);
    for (int y = 0; y < h; ++y)
        ACC_qxZelGetHorLine(saved, 0, w - 1, y, grey.data() + static_cast<size_t>(y) * w);
    ACC_qxZelRelease(saved);
    grey.resize(static_cast<size_t>(w) * h);
    const OCR_BLURRED_ONE_BIT levels{255, 0, kBlur};
    std::vector<uint8_t> found(grey.size(), 0);
    ASSERT_EQ(OCR_DeblurredOneBitOfGrey(grey.data(), w, w, h, &levels, found.data()), 1);
    const auto everyTurn = plainlyDeblurred(grey, w, h, levels, nullptr, false, Floors::movesOnly);
    int differing = 0, differingEveryTurn = 0, inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + static_cast<size_t>(x);
            const bool inkHere = scan.get(x, y);
            inked += inkHere;
            differing += (found[i] != 0) != inkHere;
            differingEveryTurn += (everyTurn[i] != 0) != inkHere;
        }
    // Of the page's 26,508 pixels of ink the loader left 54 off, taking
    // every turn 80.
    EXPECT_LE(differing, 60) << differing << " pixels differ";
    EXPECT_GE(differingEveryTurn, 70) << "taking every turn leaves only " << differingEveryTurn
                                      << " pixels off: the page does not show the fault";
    EXPECT_GT(inked, 20000) << "the page holds too little ink to show anything";
}

// The deskew entry measures a grey page and then turns the one-bit page under
// its blur: the loader keeps that page as it stored it, found and mended, so
// that the turn need not deblur the grey and mend its page a second time,
// and the turned page is the one the turn makes finding it again. On pages whose rows the loader pads (widths off a
// multiple of four) and blurs taken by the cut and by the deblurring. A page
// kept is offered only for the page it came from: not once keeping stops,
// not after a one-bit page is loaded, not for other sizes. A colour scan of
// the page keeps the same page, found by its grey, and is turned from it as
// the turn finding it afresh turns it, in colour.
TEST_F(ImageRecordLoading, OneBitPageUnderAGreyPagesBlurIsKeptAsTheLoaderStoresIt)
{
    struct Case {
        int width;
        double blur;
        bool rough;  // edges punched pixel by pixel: the turn carries its pixels back
    };
    const Case cases[] = {{kCloseLettersWidth, 0.4, false},
                          {kCloseLettersWidth, 0.7, false},
                          {kCloseLettersWidth - 3, 0.7, false},
                          {kCloseLettersWidth + 5, 1.0, false},
                          {kCloseLettersWidth, 0.4, true},
                          {kCloseLettersWidth - 3, 0.7, true}};
    // One edge pixel in kPunchedEvery of the letters' ink turned paper.
    constexpr unsigned kPunchedEvery = 3;
    const double turns[] = {3.0, -4.0};
    constexpr int kDpi = 300, kGreyMode = 4;
    constexpr int16_t kEnglish = 3;
    constexpr size_t kTurnMemory = size_t{1} << 30;
    const int16_t before = mRecognizeLanguage;
    mRecognizeLanguage = kEnglish;
    // A colour scan of the same page.
    constexpr int kColourMode = kColourScanMode;
    constexpr size_t kColourBytes = kColourScanBytes;
    auto colourRecord = [&](const Ink& ink, double blur) { return colourScanOf(blurredGrey(ink, blur), kDpi); };
    // Rows of two turned pages of `bytes` a pixel that differ.
    auto rowsDifferingOf = [](QX_ZEL_TAG* a, QX_ZEL_TAG* b, size_t bytes) {
        const size_t span = static_cast<size_t>(a->width) * bytes;
        std::vector<uint8_t> rowA(span + 16), rowB(span + 16);
        int differing = 0;
        for (int y = 0; y < a->height; ++y) {
            ACC_qxZelGetHorLine(a, 0, a->width - 1, y, rowA.data());
            ACC_qxZelGetHorLine(b, 0, b->width - 1, y, rowB.data());
            differing += !std::equal(rowA.begin(), rowA.begin() + static_cast<std::ptrdiff_t>(span), rowB.begin());
        }
        return differing;
    };
    auto greyRecord = [&](const Ink& ink, double blur) {
        const auto soft = blurredGrey(ink, blur);
        const int width = static_cast<int>(ink[0].size()), height = static_cast<int>(ink.size());
        QX_ZEL_TAG* image = nullptr;
        EXPECT_EQ(ACC_qxZelCreate(&image, kGreyMode, width, height, kDpi, kDpi, nullptr), 0);
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t> row(soft[static_cast<size_t>(y)]);
            row.resize(row.size() + 4, 255);
            ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data());
        }
        return image;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " pixels wide, blurred " << c.blur << " px");
        Ink ink = closeLetters();
        for (auto& row : ink)
            row.resize(static_cast<size_t>(c.width), false);
        const int width = c.width, height = static_cast<int>(ink.size());
        if (c.rough) {
            const Ink whole = ink;
            auto inked = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < width && y < height && whole[static_cast<size_t>(y)][static_cast<size_t>(x)];
            };
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (inked(x, y) && !(inked(x - 1, y) && inked(x + 1, y) && inked(x, y - 1) && inked(x, y + 1)) &&
                        static_cast<unsigned>(x * 7 + y * 13) % kPunchedEvery == 0)
                        ink[static_cast<size_t>(y)][static_cast<size_t>(x)] = false;
        }
        QX_ZEL_TAG* image = greyRecord(ink, c.blur);
        ASSERT_NE(image, nullptr);
        // What the turn finds under the blur by itself.
        std::vector<uint8_t> grey(static_cast<size_t>(width) * height), found(grey.size(), 0);
        for (int y = 0; y < height; ++y)
            ACC_qxZelGetHorLine(image, 0, width - 1, y, grey.data() + static_cast<size_t>(y) * width);
        OCR_BLURRED_ONE_BIT levels{};
        ASSERT_EQ(OCR_OneBitOfBlurredGrey(grey.data(), width, width, height, kDpi, found.data(), &levels), 1);
        // Mended as the loader mends the page it stores.
        const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
        std::vector<uint8_t> mendedBits(rowBytes * height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (found[static_cast<size_t>(y) * width + x])
                    mendedBits[rowBytes * y + static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        const std::vector<uint8_t> foundBits = mendedBits;
        if (c.rough) {
            EXPECT_EQ(OCR_BitPageLooksVeryRough(foundBits.data(), static_cast<int>(rowBytes), width, height), 1)
                << "the case's page is not as rough as it is meant to be";
        }
        OCR_MendBitPageRows(mendedBits.data(), static_cast<int>(rowBytes), width, height, kDpi);

        OCR_KeepBlurredOneBit(1);
        ASSERT_EQ(AccLoadImageFile(image), 1);
        OCR_BLURRED_ONE_BIT keptLevels{};
        const uint8_t* asFound = nullptr;
        const uint8_t* kept = OCR_KeptBlurredOneBit(width, height, &keptLevels, &asFound);
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(asFound, nullptr);
        EXPECT_TRUE(std::equal(foundBits.begin(), foundBits.end(), asFound))
            << "the page kept as found differs from the page found under the blur";
        EXPECT_EQ(keptLevels.paper, levels.paper);
        EXPECT_EQ(keptLevels.ink, levels.ink);
        EXPECT_EQ(keptLevels.blur, levels.blur);
        EXPECT_TRUE(std::equal(mendedBits.begin(), mendedBits.end(), kept))
            << "the kept page differs from the page found under the blur and mended";
        for (const double degrees : turns) {
            SCOPED_TRACE(testing::Message() << degrees << " degrees");
            QX_ZEL_TAG* fromKept = OCR_TurnedKeptBlurredBitImage(image, degrees, kTurnMemory, kept, asFound, &keptLevels);
            QX_ZEL_TAG* fresh = OCR_TurnedBlurredBitImage(image, degrees, kTurnMemory);
            ASSERT_NE(fromKept, nullptr);
            ASSERT_NE(fresh, nullptr);
            ASSERT_EQ(fromKept->width, fresh->width);
            ASSERT_EQ(fromKept->height, fresh->height);
            std::vector<uint8_t> a(static_cast<size_t>(fresh->width) + 16), b(a.size());
            int rowsDiffering = 0;
            for (int y = 0; y < fresh->height; ++y) {
                ACC_qxZelGetHorLine(fromKept, 0, fresh->width - 1, y, a.data());
                ACC_qxZelGetHorLine(fresh, 0, fresh->width - 1, y, b.data());
                rowsDiffering += !std::equal(a.begin(), a.begin() + fresh->width, b.begin());
            }
            EXPECT_EQ(rowsDiffering, 0) << "rows of the turned page differ";
            ACC_qxZelRelease(fromKept);
            ACC_qxZelRelease(fresh);
        }
        EXPECT_EQ(OCR_KeptBlurredOneBit(width + 1, height, nullptr, nullptr), nullptr) << "another size";
        EXPECT_EQ(OCR_KeptBlurredOneBit(width, height - 1, nullptr, nullptr), nullptr) << "another size";
        // A one-bit page and a colour page loaded after it leave none.
        loadInk(ink);
        EXPECT_EQ(OCR_KeptBlurredOneBit(width, height, nullptr, nullptr), nullptr) << "after a one-bit page";
        ASSERT_EQ(AccLoadImageFile(image), 1);
        ASSERT_NE(OCR_KeptBlurredOneBit(width, height, nullptr, nullptr), nullptr);
        // A colour scan of the page loaded after a one-bit page keeps its
        // own one-bit page, found by its grey, and the colour page turned
        // from it is the turn finding it afresh, in colour.
        QX_ZEL_TAG* colourImage = colourRecord(ink, c.blur);
        ASSERT_NE(colourImage, nullptr);
        loadInk(ink);
        ASSERT_EQ(AccLoadImageFile(colourImage), 1);
        OCR_BLURRED_ONE_BIT colourLevels{};
        const uint8_t* colourAsFound = nullptr;
        const uint8_t* keptOfColour = OCR_KeptBlurredOneBit(width, height, &colourLevels, &colourAsFound);
        ASSERT_NE(keptOfColour, nullptr) << "after a colour page";
        {
            // The one-bit page under the colour page's grey (the loader's
            // weights, blue, green, red), mended.
            std::vector<uint8_t> colourGrey = loadersGreyOf(colourImage), colourFound(grey.size(), 0);
            OCR_BLURRED_ONE_BIT colourFoundLevels{};
            ASSERT_EQ(OCR_OneBitOfBlurredGrey(colourGrey.data(), width, width, height, kDpi, colourFound.data(),
                                              &colourFoundLevels),
                      1);
            std::vector<uint8_t> colourBits(rowBytes * height, 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (colourFound[static_cast<size_t>(y) * width + x])
                        colourBits[rowBytes * y + static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            EXPECT_TRUE(std::equal(colourBits.begin(), colourBits.end(), colourAsFound))
                << "the colour page kept as found differs from the page found under its grey's blur";
            OCR_MendBitPageRows(colourBits.data(), static_cast<int>(rowBytes), width, height, kDpi);
            EXPECT_TRUE(std::equal(colourBits.begin(), colourBits.end(), keptOfColour))
                << "the colour page's kept page differs from the page found under its grey's blur and mended";
            EXPECT_EQ(colourLevels.blur, colourFoundLevels.blur);
        }
        for (const double degrees : turns) {
            SCOPED_TRACE(testing::Message() << "colour, " << degrees << " degrees");
            QX_ZEL_TAG* fromKept = OCR_TurnedKeptBlurredBitImage(colourImage, degrees, kTurnMemory, keptOfColour,
                                                                 colourAsFound, &colourLevels);
            QX_ZEL_TAG* fresh = OCR_TurnedBlurredBitImage(colourImage, degrees, kTurnMemory);
            ASSERT_NE(fromKept, nullptr);
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(fromKept->mode, kColourMode);
            ASSERT_EQ(fromKept->width, fresh->width);
            ASSERT_EQ(fromKept->height, fresh->height);
            EXPECT_EQ(rowsDifferingOf(fromKept, fresh, kColourBytes), 0) << "rows of the turned page differ";
            ACC_qxZelRelease(fromKept);
            ACC_qxZelRelease(fresh);
        }
        ACC_qxZelRelease(colourImage);
        ASSERT_EQ(AccLoadImageFile(image), 1);
        OCR_KeepBlurredOneBit(0);
        EXPECT_EQ(OCR_KeptBlurredOneBit(width, height, nullptr, nullptr), nullptr) << "once keeping stops";
        ASSERT_EQ(AccLoadImageFile(image), 1);
        EXPECT_EQ(OCR_KeptBlurredOneBit(width, height, nullptr, nullptr), nullptr) << "loaded without keeping";
        ACC_qxZelRelease(image);
    }
    mRecognizeLanguage = before;
}

// The grey page the deskew entry's turn makes of a blurred one-bit page,
// saved and read back, is stored as the turned one-bit page itself, cleaned
// and mended as the loader cleans and mends a one-bit page, without
// deblurring it again: where the deblurring finds that page under the blur
// exactly (0.7 px), that is the page the reading finding it afresh stores;
// where it leaves a few edge pixels a pixel off (1 px, a rough page), the
// page itself. A page read back from a file changed since the turn is read
// afresh, never as the page the turn noted; and the note goes with the first
// page loaded after the turn. A colour page, which the turn blurs again only
// as far as the loader reads by its grey's halfway cut, is read back so too:
// the page its grey's cut finds afresh is the turned page itself.
TEST_F(ImageRecordLoading, TurnedGreyPageReadBackIsTheTurnedOneBitPageOnlyAsTheTurnMadeIt)
{
    struct Case {
        double blur;
        bool rough;  // edges punched pixel by pixel: the turn carries its pixels back
        double degrees;
        bool deblurredExactly;  // the page found afresh is the turned page itself
        bool colour = false;
    };
    const Case cases[] = {{0.7, false, 3.0, true},         {0.7, false, -4.0, true},
                          {1.0, false, 3.0, false},        {1.0, false, -4.0, false},
                          {0.7, true, 3.0, false},         {0.7, false, 3.0, true, true},
                          {1.0, false, -4.0, true, true},  {0.7, true, -4.0, true, true}};
    // The most pixels the deblurring leaves off the turned page otherwise.
    constexpr int kDeblurredOffPixels = 20;
    constexpr int kDpi = 300, kGreyMode = 4, kTiffFormat = 5;
    constexpr int16_t kEnglish = 3;
    constexpr size_t kTurnMemory = size_t{1} << 30;
    constexpr unsigned kPunchedEvery = 3;
    // Ink painted onto the paper right of the letters of the saved page.
    constexpr int kPaintedLeft = 80, kPaintedTop = 10, kPaintedSide = 5;
    const int16_t before = mRecognizeLanguage;
    mRecognizeLanguage = kEnglish;
    auto bankOf = [&](int width, int height) { return loadedInk(page_, width, height); };
    auto differing = [](const Ink& a, const Ink& b) {
        if (a.size() != b.size())
            return -1;
        int pixels = 0;
        for (size_t y = 0; y < a.size(); ++y) {
            if (a[y].size() != b[y].size())
                return -1;
            for (size_t x = 0; x < a[y].size(); ++x)
                pixels += a[y][x] != b[y][x];
        }
        return pixels;
    };
    for (const Case& c : cases) {
        const double degrees = c.degrees;
        SCOPED_TRACE(testing::Message() << "blurred " << c.blur << " px" << (c.rough ? ", rough" : "") << ", "
                                        << degrees << " degrees" << (c.colour ? ", colour" : ""));
        Ink ink = closeLetters();
        const int width = kCloseLettersWidth, height = kCloseLettersHeight;
        if (c.rough) {
            const Ink whole = ink;
            auto inked = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < width && y < height &&
                    whole[static_cast<size_t>(y)][static_cast<size_t>(x)];
            };
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (inked(x, y) && !(inked(x - 1, y) && inked(x + 1, y) && inked(x, y - 1) && inked(x, y + 1)) &&
                        static_cast<unsigned>(x * 7 + y * 13) % kPunchedEvery == 0)
                        ink[static_cast<size_t>(y)][static_cast<size_t>(x)] = false;
        }
        const auto soft = blurredGrey(ink, c.blur);
        QX_ZEL_TAG* image = nullptr;
        if (c.colour) {
            image = colourScanOf(soft, kDpi);
        } else {
            ASSERT_EQ(ACC_qxZelCreate(&image, kGreyMode, width, height, kDpi, kDpi, nullptr), 0);
            for (int y = 0; y < height; ++y) {
                std::vector<uint8_t> row(soft[static_cast<size_t>(y)]);
                row.resize(row.size() + 4, 255);
                ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data());
            }
        }
        ASSERT_NE(image, nullptr);
        // The entry's road: the page measured while kept, then turned
        // from the kept page.
        auto turnAsTheEntry = [&]() {
            OCR_KeepBlurredOneBit(1);
            EXPECT_EQ(AccLoadImageFile(image), 1);
            OCR_BLURRED_ONE_BIT levels{};
            const uint8_t* asFound = nullptr;
            const uint8_t* kept = OCR_KeptBlurredOneBit(width, height, &levels, &asFound);
            QX_ZEL_TAG* turned =
                kept ? OCR_TurnedKeptBlurredBitImage(image, degrees, kTurnMemory, kept, asFound, &levels) : nullptr;
            OCR_KeepBlurredOneBit(0);
            return turned;
        };
        QX_ZEL_TAG* turned = turnAsTheEntry();
        ASSERT_NE(turned, nullptr) << "not turned as a blurred one-bit page";
        const int tw = turned->width, th = turned->height;
        EXPECT_EQ(OCR_TurnedOneBitNoted(tw, th), 1) << "the turn noted no page";
        FSSpec file;
        FSPathMakeSpec(sandbox.path("turned.tiff").c_str(), &file);
        ASSERT_EQ(ACC_qxSaveFile(&file, turned, kTiffFormat, nullptr, nullptr, 0, 100, nullptr), 0);
        ACC_qxZelRelease(turned);

        ASSERT_EQ(vzImageOpen(&file), 1);
        EXPECT_EQ(OCR_TurnedOneBitNoted(tw, th), 0) << "the note outlived the load";
        EXPECT_EQ(OCR_LoadedTurnedOneBit(), 1) << "the page was not taken as the turn noted it";
        const Ink noted = bankOf(tw, th);
        ASSERT_EQ(vzImageOpen(&file), 1);
        EXPECT_EQ(OCR_LoadedTurnedOneBit(), 0) << "the page read afresh was answered as the turned page";
        const int offFresh = differing(noted, bankOf(tw, th));
        if (c.deblurredExactly)
            EXPECT_EQ(offFresh, 0) << "the noted page differs from the page found afresh under the blur";
        else
            EXPECT_TRUE(offFresh >= 0 && offFresh <= kDeblurredOffPixels) << offFresh << " pixels off";
        // The turned one-bit page itself (the page found under the blur,
        // turned as a one-bit page), cleaned and mended as the loader
        // cleans and mends a one-bit page.
        {
            std::vector<uint8_t> grey(static_cast<size_t>(width) * height), found(grey.size(), 0);
            if (c.colour)
                grey = loadersGreyOf(image);
            else
                for (int y = 0; y < height; ++y)
                    ACC_qxZelGetHorLine(image, 0, width - 1, y, grey.data() + static_cast<size_t>(y) * width);
            OCR_BLURRED_ONE_BIT levels{};
            ASSERT_EQ(OCR_OneBitOfBlurredGrey(grey.data(), width, width, height, kDpi, found.data(), &levels), 1);
            uint8_t colours[] = {255, 255, 255, 0, 0, 0};  // 1 is black
            QX_PALETTE_TAG palette{2, colours};
            QX_ZEL_TAG* oneBit = nullptr;
            ASSERT_EQ(ACC_qxZelCreate(&oneBit, 1, width, height, kDpi, kDpi, &palette), 0);
            std::vector<uint8_t> row((static_cast<size_t>(width) + 7) / 8 + 4);
            for (int y = 0; y < height; ++y) {
                std::fill(row.begin(), row.end(), uint8_t{0});
                for (int x = 0; x < width; ++x)
                    if (found[static_cast<size_t>(y) * width + x])
                        row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
                ACC_qxZelPutHorLine(oneBit, 0, width - 1, y, row.data());
            }
            QX_ZEL_TAG* turnedOneBit = OCR_SmoothlyTurnedBitImage(oneBit, degrees, kTurnMemory);
            ACC_qxZelRelease(oneBit);
            ASSERT_NE(turnedOneBit, nullptr);
            ASSERT_EQ(turnedOneBit->width, tw);
            ASSERT_EQ(turnedOneBit->height, th);
            const size_t rowBytes = (static_cast<size_t>(tw) + 7) / 8;
            std::vector<uint8_t> rows(rowBytes * th), packed(rowBytes + 16);
            for (int y = 0; y < th; ++y) {
                ACC_qxZelGetHorLine(turnedOneBit, 0, tw - 1, y, packed.data());
                std::copy(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(rowBytes),
                          rows.begin() + static_cast<std::ptrdiff_t>(rowBytes * y));
            }
            ACC_qxZelRelease(turnedOneBit);
            OCR_MendBitPageRows(rows.data(), static_cast<int>(rowBytes), tw, th, kDpi);
            Ink mended(static_cast<size_t>(th), std::vector<bool>(static_cast<size_t>(tw)));
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    mended[y][x] = (rows[rowBytes * y + static_cast<size_t>(x / 8)] >> (7 - x % 8) & 1) != 0;
            EXPECT_EQ(differing(noted, mended), 0) << "the noted page differs from the turned one-bit page";
        }

        // Ink painted onto the saved page after the turn: read afresh.
        turned = turnAsTheEntry();
        ASSERT_NE(turned, nullptr);
        ASSERT_EQ(ACC_qxSaveFile(&file, turned, kTiffFormat, nullptr, nullptr, 0, 100, nullptr), 0);
        ACC_qxZelRelease(turned);
        EXPECT_EQ(OCR_TurnedOneBitNoted(tw, th), 1);
        {
            QX_ZEL_TAG* saved = nullptr;
            ASSERT_EQ(ACC_qxOpenFile(&file, &saved, nullptr, 0, 0, nullptr), 0);
            ASSERT_NE(saved, nullptr);
            ASSERT_EQ(saved->mode, c.colour ? kColourScanMode : kGreyMode);
            const size_t bytes = c.colour ? kColourScanBytes : 1;
            std::vector<uint8_t> row(static_cast<size_t>(tw) * bytes + 16);
            for (int y = kPaintedTop; y < kPaintedTop + kPaintedSide; ++y) {
                ACC_qxZelGetHorLine(saved, 0, tw - 1, y, row.data());
                std::fill(row.begin() + static_cast<std::ptrdiff_t>(kPaintedLeft * bytes),
                          row.begin() + static_cast<std::ptrdiff_t>((kPaintedLeft + kPaintedSide) * bytes), uint8_t{0});
                ACC_qxZelPutHorLine(saved, 0, tw - 1, y, row.data());
            }
            ASSERT_EQ(ACC_qxSaveFile(&file, saved, kTiffFormat, nullptr, nullptr, 0, 100, nullptr), 0);
            ACC_qxZelRelease(saved);
        }
        ASSERT_EQ(vzImageOpen(&file), 1);
        EXPECT_EQ(OCR_LoadedTurnedOneBit(), 0) << "the changed file was answered as the turned page";
        const Ink changed = bankOf(tw, th);
        ASSERT_EQ(vzImageOpen(&file), 1);
        EXPECT_EQ(differing(changed, bankOf(tw, th)), 0) << "the changed file was read as the page the turn noted";
        EXPECT_GE(differing(changed, noted), kPaintedSide * kPaintedSide) << "the painted ink is not on the page read";
        ACC_qxZelRelease(image);
    }
    mRecognizeLanguage = before;
}

// The page the deskew entry levelled, read back from its file as the entry
// saved it, is read as it lies without measuring its skew again; read once
// more (the turn's note gone with the first load), it is a scan like any
// other: measured and, the measure finding it tilted, levelled. Grey and
// colour pages alike.
int skewMeasures = 0;
constexpr float kMeasuredTiltRadians = 0.05f;
int countedSkew(PAGEINFO*, const OCR_COORDINATE*, float* angle, int)
{
    ++skewMeasures;
    *angle = kMeasuredTiltRadians;
    return 1;
}

TEST_F(ImageRecordLoading, LevelledPageReadBackIsNotMeasuredAgain)
{
    constexpr int kDpi = 300, kGreyMode = 4, kTiffFormat = 5;
    constexpr int16_t kEnglish = 3;
    constexpr double kBlur = 0.7, kDegrees = 3.0;
    constexpr size_t kTurnMemory = size_t{1} << 30;
    const int16_t before = mRecognizeLanguage;
    mRecognizeLanguage = kEnglish;
    const OCR_DESKEW_DETECTORS counting{countedSkew, nullptr, nullptr, nullptr, nullptr};
    OCR_SetDeskewDetectors(&counting);
    const int width = kCloseLettersWidth, height = kCloseLettersHeight;
    const auto soft = blurredGrey(closeLetters(), kBlur);
    for (const bool colour : {false, true}) {
        SCOPED_TRACE(colour ? "colour" : "grey");
        QX_ZEL_TAG* image = nullptr;
        if (colour) {
            image = colourScanOf(soft, kDpi);
        } else {
            ASSERT_EQ(ACC_qxZelCreate(&image, kGreyMode, width, height, kDpi, kDpi, nullptr), 0);
            for (int y = 0; y < height; ++y) {
                std::vector<uint8_t> row(soft[static_cast<size_t>(y)]);
                row.resize(row.size() + 4, 255);
                ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data());
            }
        }
        ASSERT_NE(image, nullptr);
        // Measured and turned as the deskew entry measures and turns it.
        OCR_KeepBlurredOneBit(1);
        ASSERT_EQ(AccLoadImageFile(image), 1);
        OCR_BLURRED_ONE_BIT levels{};
        const uint8_t* asFound = nullptr;
        const uint8_t* kept = OCR_KeptBlurredOneBit(width, height, &levels, &asFound);
        QX_ZEL_TAG* turned =
            kept ? OCR_TurnedKeptBlurredBitImage(image, kDegrees, kTurnMemory, kept, asFound, &levels) : nullptr;
        OCR_KeepBlurredOneBit(0);
        ACC_qxZelRelease(image);
        ASSERT_NE(turned, nullptr) << "not turned as a blurred one-bit page";
        FSSpec file;
        FSPathMakeSpec(sandbox.path(colour ? "levelled-colour.tiff" : "levelled.tiff").c_str(), &file);
        ASSERT_EQ(ACC_qxSaveFile(&file, turned, kTiffFormat, nullptr, nullptr, 0, 100, nullptr), 0);
        const int tw = turned->width, th = turned->height;
        ACC_qxZelRelease(turned);
        // Read as the recognition reads a scan.
        auto readBack = [&]() {
            const glyphon::ImageRecord scan(OCR_OpenPageImage(&file));
            EXPECT_NE(scan, nullptr);
            if (!scan)
                return glyphon::ScanTurn{};
            glyphon::ScanOneBitKept keeping(scan.get());
            EXPECT_EQ(AccLoadImageFile(scan.get()), 1);
            skewMeasures = 0;
            return glyphon::levelTiltedScan(page_, scan.get(), keeping);
        };
        const glyphon::ScanTurn asSaved = readBack();
        EXPECT_EQ(skewMeasures, 0) << "the levelled page was measured again";
        EXPECT_FALSE(asSaved.turned());
        EXPECT_EQ(page_->PageImg.wWidth, tw);
        EXPECT_EQ(page_->PageImg.wHeight, th);
        const glyphon::ScanTurn again = readBack();
        EXPECT_EQ(skewMeasures, 1) << "the page read afresh was not measured";
        EXPECT_TRUE(again.turned()) << "the page measured tilted was not levelled";
        EXPECT_EQ(again.scanWidth, tw);
    }
    OCR_SetDeskewDetectors(nullptr);
    mRecognizeLanguage = before;
}

// The blur of a one-bit page as grey, whole or row by row from packed or
// byte rows: on pages narrower than a byte and than the blur's reach, shorter
// than it, and larger, every grey row comes out once, in order, and the same
// whichever way the ink went in; each pixel is the page's Gaussian blur
// (out to three pixels) between the paper and the ink, to a level. Pages of
// a few specks, wider than the chunks of columns a grey row is worked out
// in, have their paper between the specks' reach and every speck's blur
// where it belongs, across the chunks' edges too.
TEST(OneBitRowBlur, GreyRowsComeOutOnceInOrderAsThePagesBlur)
{
    struct Size {
        int width, height;
        double ink = 0.3;
    };
    const Size sizes[] = {{1, 1},  {5, 2},  {7, 3}, {9, 8}, {64, 19}, {130, 40}, {1100, 9, 0.002},
                          {300, 40, 0.01}, {47, 30, 0.03}};
    const double blurs[] = {0.5, 1.0};
    constexpr int kPaper = 230, kInk = 30, kReach = 3;
    std::mt19937 random(29);
    for (const Size size : sizes)
        for (const double blur : blurs) {
            const int w = size.width, h = size.height;
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", blurred " << blur << " px");
            std::bernoulli_distribution inked(size.ink);
            std::vector<uint8_t> ink(static_cast<size_t>(w) * h);
            for (uint8_t& pixel : ink)
                pixel = inked(random) ? 1 : 0;
            const size_t rowBytes = (static_cast<size_t>(w) + 7) / 8;
            std::vector<uint8_t> packed(rowBytes * h + 16, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (ink[static_cast<size_t>(y) * w + x])
                        packed[rowBytes * y + static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            std::vector<uint8_t> whole(static_cast<size_t>(w) * h, 0);
            ASSERT_EQ(OCR_BlurOneBitAsGrey(ink.data(), w, h, blur, kPaper, kInk, whole.data(), w), 1);

            std::vector<uint8_t> streamed(whole.size(), 0);
            glyphon::OneBitRowBlur rows(w, h, blur, kPaper, kInk);
            int expected = 0, y = -1;
            auto take = [&](const uint8_t* grey) {
                if (!grey)
                    return;
                EXPECT_EQ(y, expected) << "rows out of order";
                if (y >= 0 && y < h)
                    std::copy(grey, grey + w, streamed.begin() + static_cast<std::ptrdiff_t>(y) * w);
                ++expected;
            };
            for (int row = 0; row < h; ++row)
                take(rows.pushPacked(packed.data() + rowBytes * row, &y));
            EXPECT_EQ(rows.pushPacked(packed.data(), &y), nullptr) << "a row past the page";
            while (const uint8_t* grey = rows.next(&y))
                take(grey);
            EXPECT_EQ(expected, h) << "every row once";
            EXPECT_EQ(streamed, whole) << "packed rows blur as the whole page";

            double sum = 0;
            std::vector<double> taps(2 * kReach + 1);
            for (int i = -kReach; i <= kReach; ++i)
                sum += taps[static_cast<size_t>(i + kReach)] = std::exp(-i * i / (2 * blur * blur));
            int off = 0;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    double dark = 0;
                    for (int dy = -kReach; dy <= kReach; ++dy)
                        for (int dx = -kReach; dx <= kReach; ++dx) {
                            const int sx = px + dx, sy = py + dy;
                            if (sx >= 0 && sy >= 0 && sx < w && sy < h && ink[static_cast<size_t>(sy) * w + sx])
                                dark += taps[static_cast<size_t>(dx + kReach)] * taps[static_cast<size_t>(dy + kReach)] /
                                        (sum * sum);
                        }
                    const double level = kPaper - std::min(dark, 1.0) * (kPaper - kInk);
                    off += std::abs(level - whole[static_cast<size_t>(py) * w + px]) > 1.0;
                }
            EXPECT_EQ(off, 0) << "pixels more than a level off the page's blur";

            // Level for level as the blur's own single-precision steps make
            // it: each ink pixel's taps added across its row from the left,
            // then the rows' shares down from the top.
            std::vector<float> singleTaps(taps.size());
            for (size_t i = 0; i < taps.size(); ++i)
                singleTaps[i] = static_cast<float>(taps[i] / sum);
            std::vector<float> across(static_cast<size_t>(w) * h, 0.0f);
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px)
                    if (ink[static_cast<size_t>(py) * w + px])
                        for (int t = std::max(0, px - kReach); t <= std::min(w - 1, px + kReach); ++t)
                            across[static_cast<size_t>(py) * w + t] += singleTaps[static_cast<size_t>(t - px + kReach)];
            int unequal = 0;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    float darkness = 0;
                    for (int d = -kReach; d <= kReach; ++d) {
                        const int sy = py + d;
                        darkness += singleTaps[static_cast<size_t>(d + kReach)] *
                            (sy >= 0 && sy < h ? across[static_cast<size_t>(sy) * w + px] : 0.0f);
                    }
                    const auto level =
                        static_cast<uint8_t>(static_cast<float>(kPaper) -
                                             std::min(darkness, 1.0f) * static_cast<float>(kPaper - kInk) + 0.5f);
                    unequal += level != whole[static_cast<size_t>(py) * w + px];
                }
            EXPECT_EQ(unequal, 0) << "levels other than the blur's own steps give";
        }
}

// Pages of every width around the bytes and words the rows are decided in,
// from nearly white to nearly black, lose their specks and have their cut
// strokes mended as the rules say.
TEST_F(ImageRecordLoading, SpecksGoAsThePixelRulesSayOnAnyPage)
{
    const int widths[] = {1, 2, 7, 8, 9, 63, 64, 65, 127, 130, 200};
    const int heights[] = {1, 2, 3, 19};
    const double inks[] = {0.01, 0.1, 0.5, 0.9, 0.99};
    std::mt19937 random(116);
    uint8_t colours[] = {255, 255, 255, 0, 0, 0};  // 1 is black
    QX_PALETTE_TAG palette{2, colours};
    for (int width : widths)
        for (int height : heights)
            for (double share : inks) {
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", ink " + std::to_string(share));
                std::bernoulli_distribution black(share);
                std::vector<std::vector<bool>> ink(height, std::vector<bool>(width));
                for (auto& row : ink)
                    for (int x = 0; x < width; ++x)
                        row[x] = black(random);
                QX_ZEL_TAG* image = nullptr;
                ASSERT_EQ(ACC_qxZelCreate(&image, 1, width, height, 300, 300, &palette), 0);
                for (int y = 0; y < height; ++y) {
                    std::vector<uint8_t> row(static_cast<size_t>(width + 7) / 8 + 4, 0);
                    for (int x = 0; x < width; ++x)
                        if (ink[y][x])
                            row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                    ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data()), 0);
                }
                ASSERT_EQ(AccLoadImageFile(image), 1);
                ACC_qxZelRelease(image);
                const auto expected = mended(withoutSpecks(ink));
                int wrong = 0;
                for (int y = 0; y < height; ++y) {
                    const auto* row =
                        static_cast<const uint8_t*>(mem_get_bank(page_->PageImg.nBinHandle, y, nullptr, 1));
                    ASSERT_NE(row, nullptr);
                    for (int x = 0; x < width; ++x)
                        wrong += ((row[x / 8] >> (7 - x % 8) & 1) != 0) != expected[y][x];
                    // The row's bits past the width stay white.
                    for (int x = width; x < (width + 7) / 8 * 8; ++x)
                        wrong += (row[x / 8] >> (7 - x % 8) & 1) != 0;
                }
                ASSERT_EQ(wrong, 0);
            }
}

// A white 1-bit bitmap file `width` pixels wide and one row high, in the test's sandbox.
std::string writeBitmap(const suite::test::Sandbox& sandbox, const std::string& name, int width)
{
    return sandbox.write(name, resulttest::bitmapBytes(width, 1));
}

TEST_F(ImageRecordLoading, PagesWiderThanTheEngineTakesAreRefused)
{
    FSSpec wide{};
    std::snprintf(wide.path, sizeof wide.path, "%s", writeBitmap(sandbox, "pageloader_7201.bmp", 7201).c_str());
    EXPECT_EQ(vzImageOpen(&wide), 0);
    EXPECT_EQ(page_->PageImg.nBinHandle, 0);
    FSSpec fits{};
    std::snprintf(fits.path, sizeof fits.path, "%s", writeBitmap(sandbox, "pageloader_7200.bmp", 7200).c_str());
    EXPECT_EQ(vzImageOpen(&fits), 1);
    EXPECT_EQ(page_->PageImg.wWidth, 7200);
    FSSpec missing{};
    std::snprintf(missing.path, sizeof missing.path, "/nonexistent/page.png");
    EXPECT_EQ(vzImageOpen(&missing), 0);
    std::filesystem::remove(wide.path);
    std::filesystem::remove(fits.path);
}

TEST(BlankPage, UniformGreyIsBlankAndTextIsNot)
{
    std::vector<uint8_t> grey(64 * 32, 128);
    EXPECT_EQ(xIsBlankPage(grey.data(), 64, 32, 64, 4), 1);
    std::vector<uint8_t> text = grey;
    for (int y = 4; y < 28; y += 4)
        for (int x = 4; x < 60; x += 3)
            text[static_cast<size_t>(y) * 64 + x] = 0;
    EXPECT_EQ(xIsBlankPage(text.data(), 64, 32, 64, 4), 0);

    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
    ASSERT_EQ(ACC_qxZelCreate(&image, 4, 64, 32, 300, 300, nullptr), 0);
    for (int y = 0; y < 32; ++y)
        ACC_qxZelPutHorLine(image, 0, 63, y, grey.data());
    EXPECT_EQ(IsblankImage(image), 0);
    for (int y = 0; y < 32; ++y)
        ACC_qxZelPutHorLine(image, 0, 63, y, text.data() + static_cast<size_t>(y) * 64);
    EXPECT_EQ(IsblankImage(image), 1);
    ACC_qxZelRelease(image);
    ACC_qxZelTerm();
}

} // namespace

namespace {

// The binarised page as rows of bits, one string per row.
std::vector<std::string> binaryRows(const PAGEINFO* page)
{
    std::vector<std::string> rows;
    const int rowBytes = page->PageImg.wWidthByte;
    for (int y = 0; y < page->PageImg.wHeight; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(page->PageImg.nBinHandle, y, nullptr, 1));
        rows.emplace_back(row ? std::string(reinterpret_cast<const char*>(row), rowBytes) : std::string());
    }
    return rows;
}

// Black pixels of the first `width` columns, and those that differ between two pages.
struct BitCounts {
    long black = 0, differing = 0;
};
BitCounts compareRows(const std::vector<std::string>& a, const std::vector<std::string>& b, int width)
{
    BitCounts c;
    for (std::size_t y = 0; y < a.size() && y < b.size(); ++y)
        for (int x = 0; x < width; ++x) {
            const int byte = x / 8, bit = 7 - x % 8;
            const bool pa = byte < int(a[y].size()) && (a[y][byte] >> bit & 1);
            const bool pb = byte < int(b[y].size()) && (b[y][byte] >> bit & 1);
            c.black += pa;
            c.differing += pa != pb;
        }
    return c;
}

}  // namespace

// The same page as a scanner, a screenshot or an editor may save it: every
// depth loads, and binarises as its plain RGB copy does.
TEST_F(ImageRecordLoading, EveryDepthOfOnePageBinarisesAsItsRgbCopy)
{
    // Strokes with anti-aliased edges on white paper, in a dark blue ink.
    const std::string base = sandbox.path("base.png");
    auto made = suite::test::runProgram(
        "/usr/bin/convert",
        {"-size", "480x160", "xc:white", "-fill", "none", "-stroke", "#102060", "-strokewidth", "5", "-draw",
         "line 20,20 20,140", "-draw", "line 40,140 100,20", "-draw", "line 100,20 160,140", "-draw",
         "circle 240,80 240,130", "-draw", "rectangle 320,30 440,130", "-draw", "line 60,100 140,100",
         "-density", "300", "-units", "PixelsPerInch", "PNG24:" + base});
    ASSERT_EQ(made.exitCode, 0) << made.err << " (run scripts/deps.sh)";

    struct Variant {
        const char* name;
        std::vector<std::string> options;
        const char* output;
        double allowedShare;  // of the RGB copy's black pixels that may differ
    };
    constexpr double kLossless = 0.002, kColourConversion = 0.03;
    const Variant variants[] = {
        {"rgba over a transparent background", {"-transparent", "white"}, "PNG32:rgba.png", kLossless},
        {"palette of 256", {"-colors", "256"}, "PNG8:pal256.png", kLossless},
        {"palette of 16", {"-colors", "16"}, "PNG8:pal16.png", kColourConversion},
        {"palette of 2", {"-colors", "2"}, "PNG8:pal2.png", kColourConversion},
        {"grey", {"-colorspace", "Gray"}, "PNG8:grey.png", kLossless},
        {"grey with alpha", {"-colorspace", "Gray", "-transparent", "white"}, "PNG32:greyalpha.png", kLossless},
        {"16 bits a sample", {"-depth", "16"}, "PNG48:rgb16.png", kLossless},
        {"CMYK JPEG", {"-colorspace", "CMYK", "-quality", "95"}, "cmyk.jpg", kColourConversion},
    };
    const auto load = [&](const std::string& file, const char* what) {
        FSSpec spec{};
        std::snprintf(spec.path, sizeof spec.path, "%s", file.c_str());
        EXPECT_EQ(vzImageOpen(&spec), 1) << what << ": " << file;
        EXPECT_GT(page_->PageImg.nBinHandle, 0) << what;
        EXPECT_EQ(page_->PageImg.wWidth, 480) << what;
        EXPECT_EQ(page_->PageImg.wHeight, 160) << what;
        return binaryRows(page_);
    };
    for (const Variant& v : variants) {
        std::vector<std::string> args{base};
        args.insert(args.end(), v.options.begin(), v.options.end());
        const std::string out = v.output;
        const auto colon = out.find(':');
        const std::string file = sandbox.path(colon == std::string::npos ? out : out.substr(colon + 1));
        args.push_back(colon == std::string::npos ? file : out.substr(0, colon + 1) + file);
        auto r = suite::test::runProgram("/usr/bin/convert", args);
        ASSERT_EQ(r.exitCode, 0) << v.name << ": " << r.err;
        // Its plain RGB copy, transparency laid over white.
        const std::string copy = file + "-copy.png";
        r = suite::test::runProgram("/usr/bin/convert",
                                    {file, "-background", "white", "-flatten", "-colorspace", "sRGB", "PNG24:" + copy});
        ASSERT_EQ(r.exitCode, 0) << v.name << ": " << r.err;

        const auto reference = load(copy, "the RGB copy");
        const auto rows = load(file, v.name);
        const BitCounts c = compareRows(reference, rows, 480);
        ASSERT_GT(c.black, 1000) << v.name << ": the page has its strokes";
        EXPECT_LE(double(c.differing), v.allowedShare * double(c.black))
            << v.name << ": " << c.differing << " of " << c.black << " black pixels differ";
    }
}

namespace {

// A grey page of soft-edged strokes drawn at `dpi` (positions and sizes in
// 1/600 inch, so the same strokes at every resolution): thick bars and
// blurred letters' stems, and a hairline one pixel wide at 600 dpi.
std::vector<uint8_t> softStrokes(int width, int height, int dpi)
{
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height, 235);
    const double scale = dpi / 600.0;
    auto box = [&](double left, double top, double right, double bottom, int ink) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Distance outside the box in pixels; the edge fades over two.
                const double dx = std::max({left * scale - x, x + 1 - right * scale, 0.0});
                const double dy = std::max({top * scale - y, y + 1 - bottom * scale, 0.0});
                const double fade = std::clamp(1.0 - std::max(dx, dy) / 2.0, 0.0, 1.0);
                uint8_t& p = grey[static_cast<size_t>(y) * width + x];
                p = static_cast<uint8_t>(std::min<int>(p, static_cast<int>(235 - fade * (235 - ink))));
            }
    };
    for (int i = 0; i < 8; ++i)
        box(40 + 60 * i, 40, 52 + 60 * i, 200, 40);      // stems
    box(40, 240, 500, 256, 60);                          // a rule
    box(40, 300, 500, 301, 90);                          // a hairline
    return grey;
}

// The binary page loaded from a grey record of that size and resolution,
// read for `language`.
std::vector<std::string> loadGrey(const std::vector<uint8_t>& grey, int width, int height, int dpi, int language)
{
    QX_ZEL_TAG* image = nullptr;
    EXPECT_EQ(ACC_qxZelCreate(&image, 4, width, height, dpi, dpi, nullptr), 0);
    if (!image)
        return {};
    for (int y = 0; y < height; ++y)
        ACC_qxZelPutHorLine(image, 0, width - 1, y, const_cast<uint8_t*>(grey.data()) + static_cast<size_t>(y) * width);
    const int16_t before = mRecognizeLanguage;
    mRecognizeLanguage = static_cast<int16_t>(language);
    const int loaded = AccLoadImageFile(image);
    mRecognizeLanguage = before;
    ACC_qxZelRelease(image);
    EXPECT_EQ(loaded, 1);
    return loaded == 1 ? binaryRows(lpPageInfo) : std::vector<std::string>{};
}

bool blackAt(const std::vector<std::string>& rows, int x, int y)
{
    return (rows[static_cast<size_t>(y)][static_cast<size_t>(x / 8)] >> (7 - x % 8) & 1) != 0;
}

}  // namespace

// A grey Latin page scanned at two or more times the reading resolution is
// binarized reduced by area to it and enlarged back square for square: the
// same black pixels as its reduced copy binarized, each standing for its
// square; other scripts, and finer pages short of twice, are binarized as
// they lie (the 600-dpi hairline keeps its one pixel).
TEST_F(ImageRecordLoading, FineGreyLatinPagesAreBinarizedAtTheReadResolution)
{
    constexpr int kEnglish = 3, kJapanese = 10;
    struct Case {
        const char* name;
        int dpi, language, factor;  // factor 1: binarized as it lies
    };
    const Case cases[] = {
        {"English at 600 dpi", 600, kEnglish, 2},
        {"English at 1200 dpi", 1200, kEnglish, 4},
        {"Japanese at 600 dpi", 600, kJapanese, 1},
        {"English at 400 dpi", 400, kEnglish, 1},
    };
    for (const Case& c : cases) {
        const int width = 540 * c.dpi / 600, height = 340 * c.dpi / 600;
        const auto grey = softStrokes(width, height, c.dpi);
        const auto rows = loadGrey(grey, width, height, c.dpi, c.language);
        ASSERT_EQ(rows.size(), static_cast<size_t>(height)) << c.name;
        EXPECT_EQ(lpPageInfo->PageImg.wWidth, width) << c.name;
        EXPECT_EQ(lpPageInfo->PageImg.wXReso, c.dpi) << c.name;
        if (c.factor == 1) {
            // The hairline (at 600 dpi one pixel of 600 dpi) is one row thinner
            // than a square of two would make it somewhere along its length.
            bool alone = false;
            const int hairline = 300 * c.dpi / 600;
            for (int x = 0; x < width && !alone; ++x)
                alone = blackAt(rows, x, hairline) != blackAt(rows, x, hairline ^ 1);
            EXPECT_TRUE(alone) << c.name << ": the page was binarized reduced";
            continue;
        }
        // The reduced copy: each pixel the rounded mean of its square.
        const int f = c.factor, reducedWidth = (width + f - 1) / f, reducedHeight = (height + f - 1) / f;
        std::vector<uint8_t> reduced(static_cast<size_t>(reducedWidth) * reducedHeight);
        for (int Y = 0; Y < reducedHeight; ++Y)
            for (int X = 0; X < reducedWidth; ++X) {
                int sum = 0, n = 0;
                for (int y = Y * f; y < std::min(height, (Y + 1) * f); ++y)
                    for (int x = X * f; x < std::min(width, (X + 1) * f); ++x, ++n)
                        sum += grey[static_cast<size_t>(y) * width + x];
                reduced[static_cast<size_t>(Y) * reducedWidth + X] = static_cast<uint8_t>((sum + n / 2) / n);
            }
        const auto expected = loadGrey(reduced, reducedWidth, reducedHeight, c.dpi / f, c.language);
        ASSERT_EQ(expected.size(), static_cast<size_t>(reducedHeight)) << c.name;
        long black = 0, differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool want = blackAt(expected, x / f, y / f);
                black += want;
                differing += want != blackAt(rows, x, y);
            }
        EXPECT_GT(black, 1000) << c.name << ": the strokes are black";
        EXPECT_EQ(differing, 0) << c.name;
    }
}

namespace {

// A worn one-bit office page at 300 dpi: lines of small letters, each a stem
// three pixels wide under a bar two thick, three pixels apart, the stems'
// sides rough (a pixel punched out of a side, or one inked beside it, at
// random one in `roughEvery`), under a hairline one pixel thick.
constexpr int kWornWidth = 200, kWornHeight = 96;
constexpr int kHairlineRow = 4, kHairlineFrom = 4, kHairlineTo = kWornWidth - 4;
constexpr int kLetterWidth = 7, kLetterGap = 3, kLetterHeight = 18, kBarThickness = 2, kFirstLetterLeft = 6;
constexpr int kLineTops[] = {12, 44, 72};
Ink wornOneBitPage(unsigned roughEvery)
{
    Ink ink(kWornHeight, std::vector<bool>(kWornWidth, false));
    for (int x = kHairlineFrom; x < kHairlineTo; ++x)
        ink[kHairlineRow][x] = true;
    std::mt19937 random(11);
    for (const int top : kLineTops)
        for (int left = kFirstLetterLeft; left + kLetterWidth < kWornWidth - 4; left += kLetterWidth + kLetterGap) {
            for (int y = top; y < top + kLetterHeight; ++y)
                for (int x = left; x < left + kLetterWidth; ++x)
                    ink[y][x] = (x >= left + 2 && x < left + 5) || y < top + kBarThickness;
            for (int y = top + kBarThickness; y < top + kLetterHeight; ++y) {
                for (const int x : {left + 2, left + 4})
                    if (random() % roughEvery == 0)
                        ink[y][x] = false;
                for (const int x : {left + 1, left + 5})
                    if (random() % roughEvery == 0)
                        ink[y][x] = true;
            }
        }
    return ink;
}

// `grey` (w x h) resampled bilinear by `scale`, as an image editor resamples
// a scan: each new pixel the grey at its centre on the old page.
std::vector<uint8_t> resampledGrey(const std::vector<std::vector<uint8_t>>& grey, double scale, int& w, int& h)
{
    const int oldW = static_cast<int>(grey[0].size()), oldH = static_cast<int>(grey.size());
    w = static_cast<int>(std::lround(oldW * scale));
    h = static_cast<int>(std::lround(oldH * scale));
    auto at = [&](int x, int y) {
        return static_cast<double>(
            grey[static_cast<size_t>(std::clamp(y, 0, oldH - 1))][static_cast<size_t>(std::clamp(x, 0, oldW - 1))]);
    };
    std::vector<uint8_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double sx = (x + 0.5) / scale - 0.5, sy = (y + 0.5) / scale - 0.5;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            const double v = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                             fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
            out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::lround(v));
        }
    return out;
}

}  // namespace

// A worn 300-dpi one-bit scan made grey and resampled to 400 or 600 dpi, as a
// user resamples an office scan, binarizes as the scan itself loads: where
// the engine reads each of the scan's pixels (the centre of its cell of the
// finer page) the same black and white but for a hundredth of its ink, the
// hairline whole and the letters apart. The binarizer, cutting such a page
// as a real fine scan, left its strokes a pixel thicker in places (at 400
// dpi a tenth of the ink again, at 600 one and a half hundredths).
TEST_F(ImageRecordLoading, WornOneBitScanResampledFinerBinarizesAsTheScan)
{
    constexpr int kEnglish = 3;
    constexpr double kScannerBlur = 0.5;
    constexpr long kInkPerDifferingPixel = 100;
    struct Case {
        int dpi;
        unsigned roughEvery;
    };
    for (const Case c : {Case{400, 6}, Case{600, 5}}) {
        SCOPED_TRACE(c.dpi);
        const Ink ink = wornOneBitPage(c.roughEvery);
        ASSERT_GE(notchShare(withoutSpecks(ink)), kVeryRoughEdgeNotches);
        loadInk(ink);
        const Ink scan = loadedInk(page_, kWornWidth, kWornHeight);
        const double scale = c.dpi / 300.0;
        int width = 0, height = 0;
        const auto grey = resampledGrey(blurredGrey(ink, kScannerBlur), scale, width, height);
        const auto rows = loadGrey(grey, width, height, c.dpi, kEnglish);
        ASSERT_EQ(rows.size(), static_cast<size_t>(height));
        auto read = [&](int X, int Y) {
            return blackAt(rows, static_cast<int>((X + 0.5) * scale), static_cast<int>((Y + 0.5) * scale));
        };
        long black = 0, differing = 0;
        for (int Y = 0; Y < kWornHeight; ++Y)
            for (int X = 0; X < kWornWidth; ++X) {
                black += scan[Y][X];
                differing += read(X, Y) != scan[Y][X];
            }
        EXPECT_LE(differing * kInkPerDifferingPixel, black) << differing << " of " << black;
        for (int X = kHairlineFrom; X < kHairlineTo; ++X)
            EXPECT_TRUE(read(X, kHairlineRow)) << "the hairline at " << X;
        for (const int top : kLineTops)
            for (int left = kFirstLetterLeft; left + kLetterWidth < kWornWidth - 4; left += kLetterWidth + kLetterGap)
                for (int y = top; y < top + kLetterHeight; ++y)
                    EXPECT_FALSE(read(left + kLetterWidth + 1, y)) << "the gap after the letter at " << left << ", " << y;
    }
}

// A worn 300-dpi one-bit scan made grey and resampled to 200 dpi, as a user
// resamples an office scan: the engine reads it from its grey enlarged back
// to 300 dpi, under which the loader finds the one-bit scan and notes it for
// the enlargement, cleaned and mended as the scan itself loads: as much ink
// as the scan within a few hundredths (the binarizer's cut of the enlarged
// grey gave the letters of such pages 5 to 13 % more), every stem whole but
// for its foot and the letters apart below their bars; the scan's rough
// pixels, which 200 dpi cannot hold, its long hairline, paler than half the
// ink there, and a corner of two bars three pixels apart are not always
// found again. None is noted for a page read in another script, a page of
// grainy paper (a real scan's), or one read as it lies.
TEST_F(ImageRecordLoading, OneBitScanResampledCoarserIsFoundUnderItsEnlargement)
{
    constexpr int kEnglish = 3, kKorean = 13;
    constexpr double kScannerBlur = 0.5;
    constexpr double kInkWithin = 0.05;
    // The worn page on paper below it, as a page of text is mostly paper.
    constexpr int kPaperRows = 4 * kWornHeight;
    Ink ink = wornOneBitPage(6);
    ink.resize(kWornHeight + kPaperRows, std::vector<bool>(kWornWidth, false));
    const int pageHeight = static_cast<int>(ink.size());
    ASSERT_GE(notchShare(withoutSpecks(ink)), kVeryRoughEdgeNotches);
    loadInk(ink);
    const Ink scan = loadedInk(page_, kWornWidth, pageHeight);
    struct Case {
        const char* name;
        int dpi, language;
        bool grain, noted;
    };
    const Case cases[] = {{"resampled to 200 dpi", 200, kEnglish, false, true},
                          {"read as Korean", 200, kKorean, false, false},
                          {"on grainy paper", 200, kEnglish, true, false},
                          {"at 300 dpi", 300, kEnglish, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0, height = 0;
        auto grey = resampledGrey(blurredGrey(ink, kScannerBlur), c.dpi / 300.0, width, height);
        if (c.grain) {
            std::mt19937 random(5);
            for (uint8_t& level : grey)
                level = static_cast<uint8_t>(std::max(0, level - static_cast<int>(random() % 8)));
        }
        ASSERT_EQ(loadGrey(grey, width, height, c.dpi, c.language).size(), static_cast<size_t>(height));
        const int handle = lpPageInfo->PageImg.nBinHandle;
        const bool noted = GreyPageEnlargedOneBitRowOf(handle, kWornWidth, pageHeight, 0) != nullptr;
        EXPECT_EQ(noted, c.noted);
        if (!noted)
            continue;
        auto read = [&](int x, int y) {
            return (GreyPageEnlargedOneBitRowOf(handle, kWornWidth, pageHeight, y)[x / 8] >> (7 - x % 8) & 1) != 0;
        };
        // The letters' ink, below the hairline.
        long black = 0, found = 0;
        for (int y = kHairlineRow + 2; y < pageHeight; ++y)
            for (int x = 0; x < kWornWidth; ++x) {
                black += scan[y][x];
                found += read(x, y);
            }
        EXPECT_NEAR(static_cast<double>(found), static_cast<double>(black), kInkWithin * static_cast<double>(black));
        for (const int top : kLineTops)
            for (int left = kFirstLetterLeft; left + kLetterWidth < kWornWidth - 4; left += kLetterWidth + kLetterGap)
                for (int y = top; y < top + kLetterHeight - 1; ++y) {
                    EXPECT_TRUE(read(left + 3, y)) << "the stem of the letter at " << left << ", " << y;
                    if (y >= top + kBarThickness) {
                        EXPECT_FALSE(read(left + kLetterWidth + 1, y))
                            << "the gap after the letter at " << left << ", " << y;
                    }
                }
    }
}


// A one-bit scan saved as 8-bit grey or as colour (a scanner's grey mode on a
// lineart page, a converter, an editor) holds two levels and nothing else:
// it loads as that one-bit page does, bit for bit, with the notes a worn
// page's readers ask of a one-bit page. A page with any third level, any
// colour, or two levels too close to be ink on paper stays grey or colour.
TEST_F(ImageRecordLoading, TwoLevelGreyOrColourPageLoadsAsItsOneBitPage)
{
    constexpr int kOneBit = 1, kGrey = 8, kColour = 24;
    Ink ink = wornOneBitPage(6);
    ink.resize(2 * kWornHeight, std::vector<bool>(kWornWidth, false));
    const int height = static_cast<int>(ink.size());
    struct Case {
        const char* name;
        int dpi;
        bool colour;
        int inkLevel, paperLevel, odd;
        bool tint;
        int bitsLoaded;
        bool oddFirst = false;
    };
    const Case cases[] = {
        {"black on white grey at 300 dpi", 300, false, 0, 255, -1, false, kOneBit},
        {"black on white grey at 200 dpi", 200, false, 0, 255, -1, false, kOneBit},
        {"black on white colour at 200 dpi", 200, true, 0, 255, -1, false, kOneBit},
        {"dark ink on light paper", 300, false, 40, 220, -1, false, kOneBit},
        {"a third level in one pixel", 300, false, 0, 255, 128, false, kGrey},
        {"a third level in the first pixel", 300, false, 0, 255, 128, false, kGrey, true},
        {"two levels too close for ink on paper", 300, false, 100, 200, -1, false, kGrey},
        {"one pixel of colour", 200, true, 0, 255, -1, true, kColour},
        // Met before either grey level, the colour still counts.
        {"one pixel of colour, the first", 200, true, 0, 255, -1, true, kColour, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadInk(ink, c.dpi);
        const std::vector<std::string> oneBit = binaryRows(page_);
        const int rowBytes = page_->PageImg.wWidthByte;
        const bool enlargementNoted = BitPageRowForEnlargementOf(page_->PageImg.nBinHandle, 0, rowBytes) != nullptr;
        if (c.dpi == 200) {
            EXPECT_TRUE(enlargementNoted) << "a coarse one-bit page keeps its rows for the enlargement";
        }
        const double notches = BitPageNotchesOf(page_->PageImg.nBinHandle);

        loadLevels(ink, c.dpi, c.colour, c.inkLevel, c.paperLevel, c.odd, c.tint, c.oddFirst);
        EXPECT_EQ(page_->PageImg.bFiBit, c.bitsLoaded);
        if (c.bitsLoaded != kOneBit)
            continue;
        const std::vector<std::string> rows = binaryRows(page_);
        ASSERT_EQ(rows.size(), static_cast<size_t>(height));
        EXPECT_EQ(compareRows(oneBit, rows, kWornWidth).differing, 0);
        EXPECT_EQ(page_->PageImg.wWidthByte, rowBytes);
        EXPECT_EQ(BitPageRowForEnlargementOf(page_->PageImg.nBinHandle, 0, rowBytes) != nullptr, enlargementNoted);
        EXPECT_DOUBLE_EQ(BitPageNotchesOf(page_->PageImg.nBinHandle), notches);
    }
}
