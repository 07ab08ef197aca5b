// Whole-page erosion and the smoothed page enlargement.
#include "libs/glyphon/latin/engine/CharImageCopy.h"
#include "libs/glyphon/latin/engine/PageImageOps.h"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Page {
    std::vector<uint8_t> bytes;
    OCN_IMAGE img{};
    Page(int w, int h)
    {
        img.width = static_cast<uint16_t>(w);
        img.height = static_cast<uint16_t>(h);
        img.row_bytes = static_cast<uint16_t>((w + 7) / 8);
        img.bits = 1;
        bytes.assign(static_cast<size_t>(img.row_bytes) * h, 0);
        img.pixels = bytes.data();
    }
    void set(int x, int y) { bytes[static_cast<size_t>(y) * img.row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
    int at(int x, int y) const { return (bytes[static_cast<size_t>(y) * img.row_bytes + x / 8] >> (7 - x % 8)) & 1; }
    void rect(int l, int t, int r, int b)
    {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                set(x, y);
    }
};

} // namespace

TEST(PageImageOps, Erosion)
{
    Page p(16, 10);
    p.set(12, 2);          // isolated
    p.rect(1, 1, 6, 8);    // solid area inside one byte
    ASSERT_EQ(ProcessImageDataErosion(&p.img), 1);
    struct Case { int x, y, black; };
    for (const Case& c : {Case{12, 2, 0}, Case{3, 4, 1}, Case{3, 8, 0}, Case{3, 7, 1}, Case{1, 4, 1}})
        EXPECT_EQ(p.at(c.x, c.y), c.black) << c.x << "," << c.y;
    // The pixel beside the byte edge sees no neighbour across it: a 2-pixel
    // wide bar split by a byte edge loses both halves.
    Page q(16, 10);
    q.rect(7, 0, 8, 9);
    ProcessImageDataErosion(&q.img);
    EXPECT_EQ(q.at(7, 3) + q.at(8, 3), 0);
    EXPECT_EQ(ProcessImageDataErosion(nullptr), 0);
}

TEST(PageImageOps, EnlargementByAnIntegerFactor)
{
    Page src(12, 10);
    src.rect(2, 2, 8, 7);
    Page dst(24, 20);
    EXPECT_EQ(ResizeRecongImage(&src.img, &dst.img, 1), 0);
    EXPECT_EQ(ResizeRecongImage(nullptr, &dst.img, 2), 0);
    ASSERT_EQ(ResizeRecongImage(&src.img, &dst.img, 2), 1);
    // Every pixel becomes a 2 x 2 block; the box's four convex corners lose
    // their outermost pixel to the smoothing.
    auto corner = [](int x, int y) { return (x == 4 || x == 17) && (y == 4 || y == 15); };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(dst.at(x, y), corner(x, y) ? 0 : src.at(x / 2, y / 2)) << x << "," << y;
}

// A staircase of ink is smoothed in the white pixels of its steps (a white
// pixel with ink beside it and below or above it), whichever way it climbs,
// and the enlargement is the same wherever the shape lies on the page: at
// the left edge or across the last, partly filled bytes of the rows.
TEST(PageImageOps, EnlargementSmoothsStepsAnywhereOnTheRow)
{
    constexpr int kFactor = 3, kWidth = 21, kHeight = 12, kShift = 9;
    struct Case {
        const char* name;
        bool climbs;     // the stroke rises to the right
        int stepX, stepY; // a white pixel in a step of the stroke, at the left
    };
    for (const Case& c : {Case{"falling", false, 3, 2}, Case{"rising", true, 3, 9}}) {
        auto enlarged = [&](int shift) {
            Page src(kWidth, kHeight);
            for (int k = 0; k < 8; ++k)
                src.set(2 + k + shift, c.climbs ? 9 - k : 2 + k);
            Page dst(kWidth * kFactor, kHeight * kFactor);
            EXPECT_EQ(ResizeRecongImage(&src.img, &dst.img, kFactor), 1) << c.name;
            return dst;
        };
        const Page left = enlarged(0), right = enlarged(kShift);
        int stepInk = 0;
        for (int y = 0; y < kFactor; ++y)
            for (int x = 0; x < kFactor; ++x)
                stepInk += left.at(c.stepX * kFactor + x, c.stepY * kFactor + y);
        EXPECT_GT(stepInk, 0) << c.name;
        for (int y = 0; y < kHeight * kFactor; ++y)
            for (int x = 0; x < kWidth * kFactor; ++x) {
                const int from = x - kShift * kFactor;
                EXPECT_EQ(right.at(x, y), from >= 0 ? left.at(from, y) : 0) << c.name << " " << x << "," << y;
            }
    }
}

namespace {

// The page enlarged whole as one image of bytes (two pixels of paper around
// it), smoothed, and packed row by row: what the enlargement must equal,
// however it is made. Pixels past the page's width are no ink; destination
// bytes past the enlargement's width are left as they were.
std::vector<uint8_t> enlargedWhole(const OCN_IMAGE& src, const OCN_IMAGE& dst, int s, std::vector<uint8_t> into)
{
    const int W = src.width, H = src.height, mw = W + 4, mh = H + 4, dw = mw * s, dh = mh * s;
    std::vector<uint8_t> margin(static_cast<size_t>(mw) * mh, 0), big(static_cast<size_t>(dw) * dh, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W && x / 8 < src.row_bytes; ++x)
            margin[static_cast<size_t>(y + 2) * mw + x + 2] =
                (src.pixels[static_cast<size_t>(y) * src.row_bytes + x / 8] >> (7 - x % 8)) & 1;
    CPNT_ocn_Smooth_Edge(margin.data(), mw, mh, big.data(), dw, dh);
    const int width = std::min<int>(dst.width, dw - 2 * s), height = std::min<int>(dst.height, dh - 2 * s);
    for (int y = 0; y < height; ++y) {
        uint8_t* to = &into[static_cast<size_t>(y) * dst.row_bytes];
        std::fill(to, to + (width + 7) / 8, 0);
        for (int x = 0; x < width; ++x)
            if (big[static_cast<size_t>(y + 2 * s) * dw + 2 * s + x])
                to[x / 8] = static_cast<uint8_t>(to[x / 8] | (0x80 >> (x % 8)));
    }
    return into;
}

} // namespace

// The enlargement, made a band of rows at a time with the rows away from ink
// only cleared, equals the page enlarged whole: on an empty page, on ink at
// each of the page's edges and corners, on rows whose last byte is partly
// filled with ink set past the page's width (and rows wider than their
// pixels), on runs of inked rows longer than a band (a stroke crossing
// where bands meet), on text-like pages with blank rows between lines, at
// factors 2 to 4, into destinations larger and smaller than the
// enlargement, whose bytes are set beforehand.
TEST(PageImageOps, EnlargementEqualsThePageEnlargedWhole)
{
    struct Case {
        const char* name;
        int width, height, padding;  // padding: row bytes beyond the pixels
        int dstWidth, dstHeight;     // beyond the page times the factor (may be negative)
        void (*ink)(Page&, std::mt19937&);
    };
    const Case cases[] = {
        {"empty", 37, 20, 1, 0, 0, [](Page&, std::mt19937&) {}},
        {"edges and corners", 21, 15, 0, 0, 0,
         [](Page& p, std::mt19937&) {
             p.rect(0, 0, 20, 0);
             p.rect(0, 14, 20, 14);
             p.rect(0, 3, 0, 11);
             p.rect(20, 5, 20, 9);
             p.rect(7, 6, 9, 8);
         }},
        {"lone corner pixels", 9, 9, 0, 6, 5,
         [](Page& p, std::mt19937&) {
             p.set(0, 0);
             p.set(8, 0);
             p.set(0, 8);
             p.set(8, 8);
         }},
        {"ink past the width", 13, 12, 2, 0, 0,
         [](Page& p, std::mt19937&) {
             p.rect(10, 2, 12, 9);
             for (int y = 0; y < 12; ++y)
                 for (int x = 13; x < 8 * p.img.row_bytes; ++x)
                     p.set(x, y);
         }},
        {"a stroke longer than a band", 30, 170, 0, 0, 0,
         [](Page& p, std::mt19937&) {
             for (int y = 1; y < 168; ++y)
                 p.set(3 + y / 7, y);
             p.rect(20, 40, 24, 169);
         }},
        {"lines of type", 75, 140, 1, -7, -11,
         [](Page& p, std::mt19937& random) {
             std::uniform_int_distribution<int> kind(0, 5), side(1, 3);
             for (int y = 0; y < 140; ++y)
                 for (int x = 0; x < 75; ++x)
                     if (y % 23 < 14 && kind(random) == 0)
                         p.rect(x, y, std::min(74, x + side(random) - 1), std::min(139, y + side(random) - 1));
         }},
        {"a destination larger than the enlargement", 17, 19, 0, 40, 30,
         [](Page& p, std::mt19937&) {
             p.rect(0, 0, 16, 18);
             p.rect(8, 8, 8, 8);
         }},
    };
    std::mt19937 random(3);
    for (const Case& c : cases)
        for (const int s : {2, 3, 4}) {
            Page src(c.width, c.height);
            src.img.row_bytes = static_cast<uint16_t>(src.img.row_bytes + c.padding);
            src.bytes.assign(static_cast<size_t>(src.img.row_bytes) * c.height, 0);
            src.img.pixels = src.bytes.data();
            c.ink(src, random);
            const int w = c.width * s + c.dstWidth, h = c.height * s + c.dstHeight;
            const int rowBytes = (w + 7) / 8 + 1;
            std::vector<uint8_t> got(static_cast<size_t>(rowBytes) * h, 0xA5);
            OCN_IMAGE dst{static_cast<uint16_t>(w), static_cast<uint16_t>(h), static_cast<uint16_t>(rowBytes), 1,
                          300, 300, got.data()};
            const std::vector<uint8_t> want = enlargedWhole(src.img, dst, s, got);
            ASSERT_EQ(ResizeRecongImage(&src.img, &dst, s), 1) << c.name;
            for (int y = 0; y < h; ++y)
                for (int b = 0; b < rowBytes; ++b) {
                    const size_t at = static_cast<size_t>(y) * rowBytes + b;
                    ASSERT_EQ(got[at], want[at]) << c.name << ", factor " << s << ", row " << y << ", byte " << b;
                }
        }
}

// Either scale above 1.5 smooths: a 10 x 10 box into 14 x 16 pixels (sx 1.4,
// sy 1.6) is enlarged with factors 1 x 1 and fills the whole image, where a
// plain copy would leave the columns and rows past the box white.
TEST(PageImageOps, OneScaleAboveOneAndAHalfSmooths)
{
    Page page(32, 24);
    page.rect(4, 4, 13, 13);
    std::vector<uint8_t> px(16 * 32 + 32, 0);
    OCN_CHAR_IMAGE img{};
    img.pixels = px.data();
    img.box = {4, 4, 13, 13};
    img.bits = 8;
    img.width = 14;
    img.height = 16;
    img.row_bytes = 32;
    ASSERT_EQ(CopyImageDataToBuffer(&page.img, &img, 0), 1);
    int black = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 14; ++x)
            black += px[static_cast<size_t>(y) * 32 + x];
    EXPECT_GT(black, 10 * 10 + 30);
    EXPECT_EQ(px[13 * 32 + 11], 1);
}

// A box reaching past the page's edges copies the page inside and white
// outside, in both copies.
TEST(PageImageOps, CopiesClipBoxesToThePage)
{
    Page page(16, 12);
    page.rect(0, 0, 15, 11);
    std::vector<uint8_t> px(12 * 32 + 32, 0);
    OCN_CHAR_IMAGE img{};
    img.pixels = px.data();
    img.box = {-5, -3, 6, 8};
    img.bits = 8;
    img.width = 12;
    img.height = 12;
    img.row_bytes = 32;
    ASSERT_EQ(CopyImageDataToBuffer(&page.img, &img, 0), 1);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(px[static_cast<size_t>(y) * 32 + x], x >= 5 && y >= 3 ? 1 : 0) << x << "," << y;
    OCN_CPNT cp{};
    cp.box = {0, 6, 0, 8};
    img.cpnt_list = &cp;
    std::fill(px.begin(), px.end(), 0);
    EXPECT_EQ(CopyImageDataByConnectedRunList(&page.img, &img), 1);
    EXPECT_EQ(px[5 * 32 + 7], 1);
    EXPECT_EQ(px[0], 0);
}

// Reduction by area: a reduced pixel is black when ink fills at least half of
// the page's area it stands for, whole factor or not, so a stroke keeps its
// width divided by the factor.
TEST(PageImageOps, ReductionByAreaKeepsStrokeWidths)
{
    struct Case {
        const char* name;
        double factor;
        int left, width;          // a vertical stroke on the page
        int wantLeft, wantWidth;  // where it lies reduced
    };
    const Case cases[] = {
        {"1 px fills half of 2 x 2", 2.0, 4, 1, 2, 1},
        {"1 px fills a third of 3 x 3", 3.0, 6, 1, 2, 0},
        {"3 px at 2 is 2 px", 2.0, 4, 3, 2, 2},
        {"4 px at 4/3 is 3 px", 4.0 / 3, 8, 4, 6, 3},
        {"8 px at 4/3 is 6 px", 4.0 / 3, 8, 8, 6, 6},
        {"6 px at 2 is 3 px", 2.0, 10, 6, 5, 3},
        {"3 px at 1.5 is 2 px", 1.5, 6, 3, 4, 2},
    };
    for (const Case& c : cases) {
        Page src(48, 12);
        src.rect(c.left, 0, c.left + c.width - 1, 11);
        const int w = static_cast<int>(48 / c.factor), h = static_cast<int>(12 / c.factor);
        Page dst(w, h);
        ASSERT_EQ(ReduceRecongImage(&src.img, &dst.img, c.factor, c.factor), 1) << c.name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(dst.at(x, y), x >= c.wantLeft && x < c.wantLeft + c.wantWidth ? 1 : 0)
                    << c.name << " at " << x << "," << y;
    }
    Page src(8, 8), dst(4, 4);
    EXPECT_EQ(ReduceRecongImage(&src.img, &dst.img, 0.5, 2.0), 0);
    EXPECT_EQ(ReduceRecongImage(nullptr, &dst.img, 2.0, 2.0), 0);
    EXPECT_EQ(ReduceRecongImage(&src.img, nullptr, 2.0, 2.0), 0);
}

// Reduction by area of text-like pages (blobs, lone pixels, rows and cells
// of no ink, ink at the page's right edge) of widths on either side of the
// reduced row's bytes, at factors whose shares of a pixel are exact in
// binary: every reduced pixel is black exactly when the ink within the
// page's area it stands for, summed pixel by pixel, is at least half that
// area. A row's ink left over in the cells it touched, a touched cell left
// out of the next row or a cell's bit set in the wrong place shows.
TEST(PageImageOps, ReductionByAreaMatchesTheInkOfEachCell)
{
    const double factors[] = {1.25, 1.5, 2.0, 2.5, 3.0};
    const int widths[] = {1, 7, 9, 17, 20, 31, 40, 63, 66, 101};
    std::mt19937 random(11);
    for (const double f : factors)
        for (const int W : widths) {
            const int H = 23;
            const int w = static_cast<int>(W / f), h = static_cast<int>(H / f);
            if (w < 1 || h < 1)
                continue;
            Page src(W, H);
            std::uniform_int_distribution<int> kind(0, 9), side(1, 4);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (y % 7 != 3 && kind(random) == 0)
                        src.rect(x, y, std::min(W - 1, x + side(random) - 1), std::min(H - 1, y + side(random) - 1));
            src.rect(W - 1, 0, W - 1, H / 2);
            // The share of page pixel i (along one side) in reduced cell c.
            auto overlap = [f](int i, int c) {
                return std::max(0.0, std::min(i + 1.0, (c + 1) * f) - std::max(static_cast<double>(i), c * f));
            };
            Page dst(w, h);
            ASSERT_EQ(ReduceRecongImage(&src.img, &dst.img, f, f), 1);
            for (int Y = 0; Y < h; ++Y)
                for (int X = 0; X < w; ++X) {
                    double ink = 0;
                    for (int y = static_cast<int>(Y * f); y < std::min(H, static_cast<int>((Y + 1) * f) + 1); ++y)
                        for (int x = static_cast<int>(X * f); x < std::min(W, static_cast<int>((X + 1) * f) + 1); ++x)
                            if (src.at(x, y))
                                ink += overlap(x, X) * overlap(y, Y);
                    EXPECT_EQ(dst.at(X, Y), ink >= f * f / 2 ? 1 : 0)
                        << "factor " << f << ", width " << W << ", at " << X << "," << Y;
                }
        }
}

// At the factors of real pages (400 and 600 dpi to 300, unequal ways), whose
// shares of a pixel are not exact in binary, every reduced pixel is the one
// the ink's shares give summed in the page's order: row by row, each row's
// pixels from the left, as the reduction is defined to add them.
TEST(PageImageOps, ReductionAtInexactFactorsSumsTheInkInThePagesOrder)
{
    struct Case {
        double across, down;
        int width, height;
        // A page of a few narrow columns of ink between long stretches of
        // paper, as a text page's rows hold them, moving along from row to
        // row, so that ink comes at every byte after a stretch of paper.
        bool sparse = false;
    };
    const Case cases[] = {
        {4.0 / 3, 4.0 / 3, 83, 41}, {2.0, 2.0, 65, 30},      {4.0 / 3, 2.0, 70, 37},           {2.0, 4.0 / 3, 9, 44},
        {1.0, 5.0 / 3, 33, 25},     {7.0 / 3, 1.0, 130, 12}, {4.0 / 3, 4.0 / 3, 403, 21, true}};
    std::mt19937 random(400);
    for (const Case& c : cases) {
        const int W = c.width, H = c.height;
        const int w = static_cast<int>(W / c.across), h = static_cast<int>(H / c.down);
        Page src(W, H);
        std::uniform_int_distribution<int> kind(0, 3);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (c.sparse ? (x + 13 * y) % 97 < 5 && kind(random) != 0
                             : kind(random) == 0 || (x / 3 + y / 5) % 4 == 0)
                    src.set(x, y);
        // The cell a pixel starts in and its share there (the rest in the next).
        auto split = [](int i, int cells, double f) {
            const int cell = std::min(static_cast<int>(i / f), cells);
            return std::pair<int, double>(cell, std::clamp((cell + 1) * f - i, 0.0, 1.0));
        };
        std::vector<double> ink(static_cast<size_t>(w + 2) * (h + 2), 0.0);
        for (int y = 0; y < H; ++y) {
            const auto [row, down] = split(y, h, c.down);
            if (row >= h)
                break;
            std::vector<double> across(static_cast<size_t>(w + 2), 0.0);
            for (int x = 0; x < W; ++x) {
                const auto [cell, share] = split(x, w, c.across);
                if (cell >= w)
                    break;
                if (src.at(x, y)) {
                    across[static_cast<size_t>(cell)] += share;
                    across[static_cast<size_t>(cell) + 1] += 1.0 - share;
                }
            }
            for (int X = 0; X <= w; ++X) {
                ink[static_cast<size_t>(row) * (w + 2) + X] += across[static_cast<size_t>(X)] * down;
                ink[static_cast<size_t>(row + 1) * (w + 2) + X] += across[static_cast<size_t>(X)] * (1.0 - down);
            }
        }
        Page dst(w, h);
        ASSERT_EQ(ReduceRecongImage(&src.img, &dst.img, c.across, c.down), 1);
        for (int Y = 0; Y < h; ++Y)
            for (int X = 0; X < w; ++X)
                ASSERT_EQ(dst.at(X, Y), ink[static_cast<size_t>(Y) * (w + 2) + X] >= c.across * c.down / 2 ? 1 : 0)
                    << c.across << " x " << c.down << " at " << X << "," << Y;
    }
}

// Halved (a 600-dpi page read at 300), each reduced pixel is black when two
// or more of its square's four pixels are, on pages whose rows are wider
// than their pixels and hold ink past them (what a row's padding holds is no
// ink), into reduced rows wider than their pixels, set beforehand, that come
// out with nothing past their pixels; pages of widths and heights on either
// side of the reduced bytes (a page byte is half a reduced one), odd ones
// leaving a last page column and row in no square.
TEST(PageImageOps, HalvingCountsTheInkOfEachSquareWithinThePage)
{
    const int widths[] = {2, 3, 8, 9, 15, 16, 17, 18, 31, 32, 33, 47, 64, 65, 130};
    const int heights[] = {2, 3, 10, 11};
    const int paddings[] = {0, 1, 3};
    std::mt19937 random(600);
    for (const int W : widths)
        for (const int H : heights)
            for (const int pad : paddings) {
                const int w = W / 2, h = H / 2;
                const int rowBytes = (W + 7) / 8 + pad;
                std::vector<uint8_t> page(static_cast<size_t>(rowBytes) * H, 0);
                auto at = [&](int x, int y) { return (page[static_cast<size_t>(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1; };
                std::uniform_int_distribution<int> kind(0, 2);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < 8 * rowBytes; ++x)
                        if (x >= W || kind(random) == 0 || (x / 5 + y / 3) % 3 == 0)
                            page[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                OCN_IMAGE src{static_cast<uint16_t>(W), static_cast<uint16_t>(H), static_cast<uint16_t>(rowBytes), 1,
                              600, 600, page.data()};
                const int reducedBytes = (w + 7) / 8 + pad;
                std::vector<uint8_t> reduced(static_cast<size_t>(reducedBytes) * h, 0xA5);
                OCN_IMAGE dst{static_cast<uint16_t>(w), static_cast<uint16_t>(h), static_cast<uint16_t>(reducedBytes), 1,
                              300, 300, reduced.data()};
                ASSERT_EQ(ReduceRecongImage(&src, &dst, 2.0, 2.0), 1);
                for (int Y = 0; Y < h; ++Y)
                    for (int X = 0; X < 8 * reducedBytes; ++X) {
                        const int ink = X < w ? at(2 * X, 2 * Y) + at(2 * X + 1, 2 * Y) + at(2 * X, 2 * Y + 1) +
                                                    at(2 * X + 1, 2 * Y + 1)
                                              : 0;
                        const int got = (reduced[static_cast<size_t>(Y) * reducedBytes + X / 8] >> (7 - X % 8)) & 1;
                        ASSERT_EQ(got, ink >= 2 ? 1 : 0)
                            << "width " << W << ", height " << H << ", padding " << pad << ", at " << X << "," << Y;
                    }
            }
}
