#include "libs/glyphon/Kernel/preprocess/AdaptiveThresholding.h"
#include "libs/glyphon/Kernel/preprocess/BinarizerInternal.h"
#include "libs/glyphon/Kernel/preprocess/QuadeThreshold.h"
#include "libs/glyphon/Kernel/preprocess/tests/BinarizerPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <random>
#include <vector>

namespace {

using binarizer::MatrixHolder;
using binarizer_test::Noise;
using binarizer_test::PageFixture;

class AdaptiveAnalysis : public PageFixture {};

TEST_F(AdaptiveAnalysis, ContextAtThreeHundredDpi)
{
    AT_CONTEXT c;
    ASSERT_EQ(InitAdaptiveThresholding(&c, 1240, 1754, 150), 1);
    EXPECT_EQ(c.nCellWidth, 12);
    EXPECT_EQ(c.nCellCols, 103);
    EXPECT_EQ(c.nCellHeight, 17);
    EXPECT_EQ(c.nCellRows, 103);
    EXPECT_EQ(c.SizeLimit[0], 10);
    EXPECT_EQ(c.SizeLimit[1], 21);
    EXPECT_EQ(c.SizeLimit[2], 50);
    EXPECT_EQ(c.SizeLimit[3], 150);
    EXPECT_EQ(c.lpColBound[103], 103 * 12);
    EXPECT_EQ(TermAdaptiveThresholding(&c), 1);
    EXPECT_EQ(c.lpAbsDiff, nullptr);

    // A small image keeps the base cell; r below 1 gives cells of 10 and r = 150.
    ASSERT_EQ(InitAdaptiveThresholding(&c, 300, 200, 0), 1);
    EXPECT_EQ(c.nCellWidth, 10);
    EXPECT_EQ(c.SizeLimit[3], 150);
    TermAdaptiveThresholding(&c);
    EXPECT_EQ(InitAdaptiveThresholding(nullptr, 10, 10, 150), 0);
    EXPECT_EQ(TermAdaptiveThresholding(nullptr), 0);
}

// Each cell's counts of pixels above each level of the difference, on pages
// whose cells are 10, 12 and 16 pixels wide (at 150 and 200 dpi of the half
// grid and a small page), of flat stretches of one difference (mostly none,
// as paper gives) broken by short runs of any difference, either sign and
// beyond 255, reaching the page's right edge: the same as counted pixel by
// pixel. A cell's flat row counted one short or long, or judged flat from
// pixels outside it, shows.
TEST_F(AdaptiveAnalysis, CellCountsMatchTheDifferences)
{
    struct Page {
        int width, height, r;
    };
    const Page pages[] = {{300, 200, 0}, {1240, 300, 150}, {1654, 300, 200}};
    Noise noise(5);
    for (const Page& page : pages) {
        AT_CONTEXT c;
        ASSERT_EQ(InitAdaptiveThresholding(&c, page.width, page.height, page.r), 1);
        MatrixHolder<int16_t> diff(page.height, page.width);
        for (int y = 0; y < page.height; ++y) {
            int16_t* d = diff.get()[y];
            for (int x = 0; x < page.width;) {
                const int16_t flat = static_cast<int16_t>(noise.next(3) == 3 ? noise.next(40) : 0);
                for (int n = 20 + noise.next(18); n > 0 && x < page.width; --n)
                    d[x++] = flat;
                for (int n = 1 + noise.next(2); n > 0 && x < page.width; --n)
                    d[x++] = static_cast<int16_t>(noise.next(300));
            }
        }
        ASSERT_EQ(binarizer::PrepareCellCounts(&c, diff.get()), 1);
        for (int j = 0; j < c.nCellRows; ++j)
            for (int i = 0; i < c.nCellCols; ++i) {
                std::array<int32_t, 256> histogram{};
                for (int y = j * c.nCellHeight; y < (j + 1) * c.nCellHeight; ++y)
                    for (int x = i * c.nCellWidth; x < (i + 1) * c.nCellWidth; ++x)
                        ++histogram[static_cast<size_t>(std::min(std::abs(static_cast<int>(diff.get()[y][x])), 255))];
                const int32_t* above = c.lpCellAbove + (static_cast<size_t>(j) * c.nCellCols + i) * 256;
                int32_t want = 0;
                for (int t = 255; t >= 0; --t) {
                    ASSERT_EQ(above[t], want) << page.width << " wide, cell " << i << "," << j << " above " << t;
                    want += histogram[static_cast<size_t>(t)];
                }
            }
        TermAdaptiveThresholding(&c);
    }
}

struct CategoryCase {
    int width, height, count;
    int category;
};

TEST_F(AdaptiveAnalysis, ObjectsAreClassifiedBySizeAndDensity)
{
    AT_CONTEXT c;
    ASSERT_EQ(InitAdaptiveThresholding(&c, 200, 200, 150), 1);
    const CategoryCase cases[] = {
        {60, 40, 2400, AT_CATEGORY_LARGE},       // large: at least r / 3 long and 1.5 r / 7 wide
        {150, 40, 6000, AT_CATEGORY_VERY_LARGE}, // at least r long
        {30, 5, 150, AT_CATEGORY_ORDINARY},      // thin, at least r / 7 long
        {3, 2, 6, AT_CATEGORY_DOT},              // at most r / 15 / 3
        {10, 8, 80, AT_CATEGORY_SMALL},          // at most r / 15
        {16, 4, 64, AT_CATEGORY_ORDINARY},       // elongated
        {15, 15, 40, AT_CATEGORY_SPARSE},        // 17 % of its box
        {15, 15, 200, AT_CATEGORY_DENSE},        // 88 %
        {15, 15, 120, AT_CATEGORY_ORDINARY},     // 53 %
    };
    for (const CategoryCase& k : cases)
        EXPECT_EQ(binarizer::GetCategoryAccordingToDensidy(&c, k.width, k.height, k.count, 0, 0), k.category)
            << k.width << "x" << k.height;
    TermAdaptiveThresholding(&c);
}

TEST_F(AdaptiveAnalysis, ZeroDifferenceGivesThresholdZero)
{
    const int w = 120, h = 90;
    MatrixHolder<int16_t> diff(h, w);
    MatrixHolder<uint8_t> thr(h, w), cat(h, w);
    ASSERT_EQ(AdaptiveThresholding(diff.get(), w, h, 150, thr.get(), cat.get()), 1);
    AT_QUADE_INFO info{};
    GetQuadeInformation(&info);
    EXPECT_EQ(info.T, 0);
    EXPECT_EQ(info.StrokeLevel, 0);
    EXPECT_EQ(info.CoupleThreshold, 0);
    EXPECT_EQ(info.NoiseThreshold, 0);
    EXPECT_EQ(info.NoiseThreshold2, 0);
    EXPECT_EQ(thr.get()[45][60], 0);
    GetQuadeInformation(nullptr); // nothing to write to
}

// Pages with fewer than three analysis cells across or down (a strip, a
// speck of a page) have no cell away from the grid's border: they are
// thresholded without reading the empty or edge-only cell grid.
TEST_F(AdaptiveAnalysis, PagesOfFewerThanThreeCellsAreThresholded)
{
    const struct {
        int width, height;
    } pages[] = {{1, 1}, {5, 300}, {300, 5}, {11, 11}, {25, 34}, {36, 900}};
    for (const auto& p : pages) {
        MatrixHolder<int16_t> diff(p.height, p.width);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                diff.get()[y][x] = static_cast<int16_t>((x + y) % 7 == 0 ? 120 : 0);
        MatrixHolder<uint8_t> thr(p.height, p.width), cat(p.height, p.width);
        EXPECT_EQ(AdaptiveThresholding(diff.get(), p.width, p.height, 300, thr.get(), cat.get()), 1)
            << p.width << "x" << p.height;
    }
}

// Rows of differences of every count around the sixteen labelled at a
// time, negative ones and those at and beside both levels among them,
// against each difference labelled plainly: a seed at the seed's level or
// above, else an object's pixel at the other's, else ground; levels in
// either order, and a seed's of 0 (every difference from 0 on a seed).
TEST(AdaptiveLabels, EachDifferenceIsLabelledByTheLevelsItReaches)
{
    struct Levels {
        int seed, normal;
    };
    const Levels levels[] = {{0, 0}, {1, 0}, {50, 20}, {20, 50}, {30, 30}, {255, 255}, {200, 1}};
    const int counts[] = {0, 1, 15, 16, 17, 31, 32, 33, 50};
    std::mt19937 random(31);
    std::uniform_int_distribution<int> anyDifference(-300, 300);
    for (const Levels& l : levels)
        for (int count : counts) {
            std::vector<int16_t> diff(static_cast<size_t>(count));
            for (int16_t& d : diff) {
                const int near[] = {anyDifference(random), l.seed, l.seed - 1, l.normal, l.normal - 1, -1};
                d = static_cast<int16_t>(near[random() % std::size(near)]);
            }
            std::vector<uint8_t> labels(diff.size() + 1, 99);
            binarizer::labelDifferences(diff.data(), count, l.seed, l.normal, labels.data());
            for (size_t x = 0; x < diff.size(); ++x) {
                const uint8_t want = diff[x] >= l.seed     ? binarizer::kSeedLabel
                                     : diff[x] >= l.normal ? binarizer::kObjectLabel
                                                           : binarizer::kGroundLabel;
                ASSERT_EQ(labels[x], want) << "levels " << l.seed << ", " << l.normal << ", count " << count
                                           << ", at " << x << " (" << diff[x] << ")";
            }
            EXPECT_EQ(labels.back(), 99) << "written past the row, count " << count;
        }
}

// Strokes and one large block on a noisy ground: the block is a large object
// with half the threshold, the strokes keep T.
TEST_F(AdaptiveAnalysis, LargeObjectsGetHalfTheThreshold)
{
    const int w = 400, h = 300;
    MatrixHolder<int16_t> diff(h, w);
    MatrixHolder<uint8_t> thr(h, w), cat(h, w);
    Noise noise(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = noise.next(3);
            bool block = x >= 100 && x < 160 && y >= 100 && y < 140;
            bool stroke = (x % 24 < 3 && y % 60 >= 10 && y % 60 < 40 && !(x >= 90 && x < 170));
            diff.get()[y][x] = static_cast<int16_t>(block || stroke ? 120 + v : v);
        }
    ASSERT_EQ(AdaptiveThresholding(diff.get(), w, h, 150, thr.get(), cat.get()), 1);
    AT_QUADE_INFO info{};
    GetQuadeInformation(&info);
    EXPECT_GT(info.T, 3);
    EXPECT_LT(info.T, 120);
    EXPECT_EQ(cat.get()[120][130], AT_CATEGORY_LARGE);
    EXPECT_EQ(thr.get()[120][130], info.T / 2);
    EXPECT_EQ(cat.get()[20][1], AT_CATEGORY_ORDINARY); // a 3 x 30 stroke
    EXPECT_EQ(thr.get()[20][1], info.T);
    EXPECT_EQ(cat.get()[5][200], 0); // ground
}

TEST_F(AdaptiveAnalysis, WindowGrowsWithResolution)
{
    const int w = 40, h = 30;
    MatrixHolder<uint8_t> gray(h, w), out(h, w);
    for (int y = 0; y < h; ++y)
        std::memset(gray.get()[y], 200, w);
    const std::pair<int, int> cases[] = {{200, 61}, {300, 61}, {400, 81}, {600, 121}};
    for (auto [dpi, window] : cases) {
        WebcamParam p{dpi, 0, 0};
        ASSERT_EQ(QuadeAdaptiveThresholdForWebcam(gray.get(), w, h, &p, out.get()), 1);
        EXPECT_EQ(p.nWindow, window) << dpi << " dpi";
    }
    EXPECT_EQ(QuadeAdaptiveThresholdForWebcam(gray.get(), w, h, nullptr, out.get()), 0);
}

TEST_F(AdaptiveAnalysis, SettingsAreStoredInOrder)
{
    const int32_t values[5] = {1, 1, 0, 1, 4};
    ASSERT_EQ(SetQuadeParameter(values), 1);
    EXPECT_EQ(binarizer::bProcessInvertImage, 1);
    EXPECT_EQ(binarizer::bAccordingToNoise, 1);
    EXPECT_EQ(binarizer::bExportDifference, 0);
    EXPECT_EQ(binarizer::bExportBoldImage, 1);
    EXPECT_EQ(binarizer::ExportContent, 4);
    const int32_t defaults[5] = {0, 0, 0, 0, 1};
    SetQuadeParameter(defaults);
    EXPECT_EQ(SetQuadeParameter(nullptr), 0);
}

// The histogram of the differences and the paper's level and depth at the
// samples, each against its rule sample by sample: pages narrower than a
// run and wider, of odd sizes, all paper, all ink, flat stretches broken
// here and there, differences past the histogram's ends, and samples
// lighter than the paper.
TEST_F(AdaptiveAnalysis, SampleCountsAndPaperLevelsAreTheirRulesOnEveryPage)
{
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1},  {2, 3},  {7, 2},  {15, 2}, {16, 3}, {17, 5}, {29, 3}, {30, 4},
                          {31, 4}, {32, 2}, {33, 7}, {62, 3}, {64, 3}, {97, 6}, {258, 5}};
    enum Content { Paper, Ink, Flat, Noisy };
    Noise noise(1229);
    for (const Size& size : sizes)
        for (const Content content : {Paper, Ink, Flat, Noisy}) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " content " << content);
            const int w = size.width, h = size.height;
            const int hw = (w + 1) / 2, hh = (h + 1) / 2;
            // A level of the page: its paper's, its ink's, or either now and then.
            auto level = [&](int paper, int spread) {
                switch (content) {
                case Paper: return 255;
                case Ink: return 0;
                case Flat: return noise.next(9) == 0 ? std::clamp(paper + noise.next(spread), 0, 255) : paper;
                case Noisy: break;
                }
                return noise.next(127) + 128;
            };
            MatrixHolder<int16_t> diff(h, w);
            MatrixHolder<uint8_t> gray(h, w), mean(h, w), share(hh, hw), lightSum(hh, hw), paper(hh, hw),
                plainPaper(hh, hw);
            ASSERT_TRUE(diff && gray && mean && share && lightSum && paper && plainPaper);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int d = content == Noisy ? noise.next(400) : level(200, 60) - 200;
                    diff.get()[y][x] = static_cast<int16_t>(noise.next(40) == 0 ? noise.next(1) * 32767 : d);
                    gray.get()[y][x] = static_cast<uint8_t>(level(210, 120));
                    mean.get()[y][x] = static_cast<uint8_t>(level(220, 90));
                }
            for (int Y = 0; Y < hh; ++Y)
                for (int X = 0; X < hw; ++X) {
                    share.get()[Y][X] = static_cast<uint8_t>(content == Ink ? 0 : level(255, 255));
                    lightSum.get()[Y][X] = static_cast<uint8_t>(level(225, 80));
                    paper.get()[Y][X] = plainPaper.get()[Y][X] = lightSum.get()[Y][X];
                }

            std::array<int32_t, 512> histogram{}, plainHistogram{};
            histogram[7] = plainHistogram[7] = 3;  // counts are added to what is there
            binarizer::CountDifferences(diff.get(), w, h, histogram.data());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ++plainHistogram[static_cast<size_t>(std::clamp<int>(diff.get()[y][x], -256, 255) + 256)];
            EXPECT_EQ(histogram, plainHistogram);

            binarizer::PaperOfLightPixels(mean.get(), share.get(), w, h, paper.get());
            for (int Y = 0; Y < hh; ++Y)
                for (int X = 0; X < hw; ++X) {
                    const int m = mean.get()[2 * Y][2 * X], s = share.get()[Y][X];
                    const int light = s > 0 ? lightSum.get()[Y][X] * 255 / s : m;
                    ASSERT_EQ(paper.get()[Y][X], std::clamp(light, m, 255)) << "sample " << X << ", " << Y;
                }

            std::array<long long, 256> depths{}, plainDepths{};
            long long plainAll = 0;
            const long long all = binarizer::CountDepthsBelowPaper(gray.get(), paper.get(), w, h, depths.data());
            for (int Y = 0; Y < hh; ++Y)
                for (int X = 0; X < hw; ++X)
                    if (const int depth = paper.get()[Y][X] - gray.get()[2 * Y][2 * X]; depth >= 0) {
                        ++plainDepths[static_cast<size_t>(depth)];
                        ++plainAll;
                    }
            EXPECT_EQ(depths, plainDepths);
            EXPECT_EQ(all, plainAll);
        }
}

} // namespace
