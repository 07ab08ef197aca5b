#include "libs/glyphon/Kernel/preprocess/Binarizer.h"
#include "libs/glyphon/Kernel/preprocess/BinarizerInternal.h"
#include "libs/glyphon/Kernel/PageMemory.h"
#include "libs/glyphon/Kernel/preprocess/tests/BinarizerPage.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using binarizer_test::inAny;
using binarizer_test::Noise;
using binarizer_test::PageFixture;
using binarizer_test::Rect;
using binarizer_test::textRects;

std::vector<std::vector<int>> reports;
int recordPercent(int a, int b, int c)
{
    reports.push_back({a, b, c});
    return 0;
}

class Binarizer : public PageFixture {
protected:
    void TearDown() override
    {
        RegisterImgPercentCallbackFunc(nullptr);
        PageFixture::TearDown();
    }

    // Ink 30 on paper 225 with noise of +-6, or the complement.
    void makeTextPage(int width, int height, int bits, bool complemented)
    {
        rects_ = textRects(width, height);
        Noise noise(11);
        makePage(width, height, bits, 300, [&](int x, int y) {
            int v = (inAny(rects_, x, y) ? 30 : 225) + noise.next(6);
            return complemented ? 255 - v : v;
        });
        ink_ = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ink_ += inAny(rects_, x, y);
    }
    long long inkMismatches() const
    {
        return mismatches([&](int x, int y) { return inAny(rects_, x, y); }, 1);
    }

    int run(int method, int solid = 1)
    {
        TF_PARAM param{solid, nullptr, 0, nullptr, 0};
        return ImgCalculateBinaryImage(&page_, method, 1, &param);
    }

    // Vertical strokes where inked(x, y), blurred across (Gaussian, sigma
    // pixels, as a scanner's grey mode softens a one-bit page) from ink on
    // paper, an 8-bit page at 300 dpi.
    struct SoftInk {
        double sigma;
        int ink, paper;
    };
    void makeSoftStrokePage(int width, int height, SoftInk soft, const std::function<bool(int, int)>& inked)
    {
        constexpr int kRadius = 3;
        double weights[2 * kRadius + 1];
        double sum = 0;
        for (int i = -kRadius; i <= kRadius; ++i)
            sum += weights[i + kRadius] = std::exp(-i * i / (2 * soft.sigma * soft.sigma));
        makePage(width, height, 8, 300, [&](int x, int y) {
            double covered = 0;
            for (int dx = -kRadius; dx <= kRadius; ++dx)
                covered += weights[dx + kRadius] * inked(x + dx, y);
            return static_cast<int>(std::lround(soft.paper - (soft.paper - soft.ink) * covered / sum));
        });
    }
    static constexpr SoftInk kSoftInks[] = {{0.5, 0, 255}, {0.7, 0, 255}, {1.0, 0, 255}, {0.7, 30, 230}};

    std::vector<Rect> rects_;
    long long ink_ = 0;
};

// The main road: method 2050 as the page loader calls it, grey and colour.
TEST_F(Binarizer, AdaptiveMethodBlackensExactlyTheInk)
{
    for (int bits : {8, 24}) {
        makeTextPage(480, 336, bits, false);
        ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
        EXPECT_GT(ink_, 10000);
        EXPECT_LE(inkMismatches(), ink_ / 100) << bits << " bits";
        mem_close_bank();
        mem_init_bank();
    }
}

// A soft scan: a page of text blurred (Gaussian, sigma 0.7 px, as a
// scanner's optics soften a page; ink 30 on paper 230) comes out as wide as
// its ink was, not a pixel bolder on each side with its letters running
// together.
TEST_F(Binarizer, SoftTextPageKeepsTheInksWidth)
{
    glyphon::testkit::TextOptions o;
    o.font = glyphon::testkit::Font::DejaVuSerif;
    o.pointSize = 10;
    o.width = 900;
    o.height = 500;
    const auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(120, 3), o);
    ASSERT_TRUE(text) << "DejaVu Serif is not installed (scripts/deps.sh installs it)";
    const glyphon::testkit::BitPage& ink = text->page;
    const double sigma = 0.7;
    const int radius = 2;
    double weights[2 * radius + 1];
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += weights[i + radius] = std::exp(-i * i / (2 * sigma * sigma));
    makePage(ink.width, ink.height, 8, 300, [&](int x, int y) {
        double covered = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                covered += weights[dx + radius] * weights[dy + radius] * ink.get(x + dx, y + dy);
        return static_cast<int>(std::lround(230 - 200 * covered / (sum * sum)));
    });
    ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
    long long inkPixels = 0, lost = 0, extra = 0;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x) {
            inkPixels += ink.get(x, y);
            lost += ink.get(x, y) && !black(x, y);
            extra += !ink.get(x, y) && black(x, y);
        }
    EXPECT_GT(inkPixels, 10000);
    EXPECT_LE(lost, inkPixels / 50);
    EXPECT_LE(extra, inkPixels / 50) << "the strokes came out bolder";
}

// Grey made from a one-bit page (a scanner's grey mode, or a user's "make it
// grey"): the same 3-pixel strokes, blurred, in a dense patch (as many
// strokes as gaps, as in small type) and standing alone on paper, for several
// blurs and levels. Each comes out as wide as it was wherever it stands: a
// threshold measured from the window's mean, which the ink of the dense
// patch darkens, cut its strokes thinner than the lone ones or lost them.
TEST_F(Binarizer, SoftStrokesKeepTheirWidthInDenseAndSparseInk)
{
    constexpr int kStroke = 3, kPitch = 6;
    const int w = 480, h = 360;
    const Rect dense{40, 40, 219, 319};
    auto inked = [&](int x, int y) {
        if (dense.contains(x, y))
            return (x - dense.left) % kPitch < kStroke;
        // Lone strokes, 40 pixels apart, to the right of the patch.
        return x >= 280 && x < 440 && y >= 40 && y <= 319 && (x - 280) % 40 < kStroke;
    };
    for (const SoftInk c : kSoftInks) {
        makeSoftStrokePage(w, h, c, inked);
        ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
        // Rows away from the strokes' ends, where the blur runs along them only.
        long long denseWrong = 0, loneWrong = 0, denseInk = 0, loneInk = 0;
        for (int y = 60; y <= 300; ++y)
            for (int x = 1; x < w - 1; ++x) {
                const bool wrong = black(x, y) != inked(x, y);
                (dense.contains(x, y) ? denseWrong : loneWrong) += wrong;
                (dense.contains(x, y) ? denseInk : loneInk) += inked(x, y);
            }
        EXPECT_LE(denseWrong, denseInk / 100) << "sigma " << c.sigma << ", ink " << c.ink;
        EXPECT_LE(loneWrong, loneInk / 100) << "sigma " << c.sigma << ", ink " << c.ink;
        mem_close_bank();
        mem_init_bank();
    }
}

// A nearly blank page: a few soft strokes, three of them in a group (as
// many strokes as gaps) and two alone, their ink and its blurred fringe far
// under a hundredth of the page, as a short paragraph on a letter page.
// Each comes out as wide as it was and the gaps of the group stay open:
// when the depth of the ink was measured among all the page's pixels, the
// paper's own made the darkest hundredth, the ink's depth came out nil, and
// every pixel a shade below the paper went black, joining near letters.
TEST_F(Binarizer, SoftStrokesOnANearlyBlankPageKeepTheirWidth)
{
    constexpr int kStroke = 3, kPitch = 6, kGroup = 3;
    const int w = 960, h = 720;
    const int top = 300, bottom = 399;
    auto inked = [&](int x, int y) {
        if (y < top || y > bottom)
            return false;
        if (x >= 300 && x < 300 + kGroup * kPitch)
            return (x - 300) % kPitch < kStroke;
        return (x >= 500 && x < 500 + kStroke) || (x >= 600 && x < 600 + kStroke);
    };
    for (const SoftInk c : kSoftInks) {
        makeSoftStrokePage(w, h, c, inked);
        ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
        // Rows away from the strokes' ends, where the blur runs along them only.
        long long wrong = 0, ink = 0;
        for (int y = top + 10; y <= bottom - 10; ++y)
            for (int x = 1; x < w - 1; ++x) {
                wrong += black(x, y) != inked(x, y);
                ink += inked(x, y);
            }
        EXPECT_LE(wrong, ink / 100) << "sigma " << c.sigma << ", ink " << c.ink;
        mem_close_bank();
        mem_init_bank();
    }
}

// A worn Latin page made grey: heavy 3-pixel stems and 1-pixel hairlines
// whose toner has worn thin (serifs, the thin parts of a worn letter),
// blurred across by a scanner's grey mode. The hairline's blurred peak lies
// short of halfway to the stems' ink, so a cut halfway breaks it up; at the
// Latin pages' cut each hairline comes out whole, and stays apart from its
// stem.
TEST_F(Binarizer, WornGreyLatinPageKeepsItsHairlines)
{
    constexpr int kPitch = 24, kStem = 3, kHairAt = 8, kGapAt = 5;
    // The hairline's ink, as a share of the stems'.
    const double hairInk = 0.8;
    const double sigma = 1.0;
    const int w = 480, h = 360;
    const int top = 40, bottom = 319, left = 40, right = 439;
    auto ink = [&](int x, int y) {
        if (y < top || y > bottom || x < left || x > right)
            return 0.0;
        const int at = (x - left) % kPitch;
        return at < kStem ? 1.0 : at == kHairAt ? hairInk : 0.0;
    };
    constexpr int kRadius = 3;
    double weights[2 * kRadius + 1];
    double sum = 0;
    for (int i = -kRadius; i <= kRadius; ++i)
        sum += weights[i + kRadius] = std::exp(-i * i / (2 * sigma * sigma));
    auto draw = [&]() {
        makePage(w, h, 8, 300, [&](int x, int y) {
            double covered = 0;
            for (int dx = -kRadius; dx <= kRadius; ++dx)
                covered += weights[dx + kRadius] * ink(x + dx, y);
            return static_cast<int>(std::lround(255 - 255 * covered / sum));
        });
    };
    // Of the hairline's pixels away from its ends, those that come out black.
    auto hairlineKept = [&]() {
        long long kept = 0, all = 0;
        for (int y = top + 10; y <= bottom - 10; ++y)
            for (int x = left; x <= right; ++x)
                if ((x - left) % kPitch == kHairAt) {
                    ++all;
                    kept += black(x, y);
                }
        return std::pair{kept, all};
    };

    SetGreyPageScript(BIN_SCRIPT_UNKNOWN);
    draw();
    ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
    const auto [keptHalfway, allHalfway] = hairlineKept();
    EXPECT_LT(keptHalfway, allHalfway / 2) << "a cut halfway keeps the hairlines already: the page shows nothing";
    mem_close_bank();
    mem_init_bank();

    SetGreyPageScript(BIN_SCRIPT_LATIN);
    draw();
    ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
    SetGreyPageScript(BIN_SCRIPT_UNKNOWN);
    const auto [kept, all] = hairlineKept();
    EXPECT_GT(all, 3000);
    EXPECT_GE(kept, all * 99 / 100);
    // The gap between stem and hairline stays open.
    long long gapsFilled = 0;
    for (int y = top + 10; y <= bottom - 10; ++y)
        for (int x = left; x <= right; ++x)
            gapsFilled += (x - left) % kPitch == kGapAt && black(x, y);
    EXPECT_EQ(gapsFilled, 0);
}

// A worn one-bit scan made grey: the thin bars of small serif type (the top
// of an o, the bar of an e) cut a pixel across by the photocopy, and
// beside them pairs of stems two pixels apart (two letters side by side),
// all blurred by a scanner's grey mode. The cut comes out as a faint grey
// bridge between the two ends, short of the Latin cut: a Latin page inks it,
// so the letter comes out whole instead of in two pieces, while the gap
// between two letters' stems stays open; other scripts keep the cut.
TEST_F(Binarizer, WornGreyLatinPageBridgesCutThinBars)
{
    constexpr int kCell = 32, kBarTop = 6, kBarLeft = 4, kBarRight = 27, kStemTop = 14, kStemBottom = 29;
    struct Cut {
        int at, width, thickness;
    };
    // Cuts a pixel wide in bars one and two pixels thick.
    const Cut cuts[] = {{12, 1, 2}, {12, 1, 1}, {20, 1, 2}};
    for (const Cut& cut : cuts) {
        const int w = 320, h = 256;
        auto inCell = [](int v) { return v % kCell; };
        auto ink = [&](int x, int y) {
            if (x < kCell || y < kCell || x >= w - kCell || y >= h - kCell)
                return false;
            const int cx = inCell(x), cy = inCell(y);
            const bool bar = cy >= kBarTop && cy < kBarTop + cut.thickness && cx >= kBarLeft && cx <= kBarRight &&
                             (cx < cut.at || cx >= cut.at + cut.width);
            // Stems three pixels wide, two pixels apart.
            const bool stem = cy >= kStemTop && cy <= kStemBottom && ((cx >= 4 && cx <= 6) || (cx >= 9 && cx <= 11));
            return bar || stem;
        };
        const double sigma = 0.7;
        constexpr int kRadius = 3;
        double weights[2 * kRadius + 1];
        double sum = 0;
        for (int i = -kRadius; i <= kRadius; ++i)
            sum += weights[i + kRadius] = std::exp(-i * i / (2 * sigma * sigma));
        auto draw = [&]() {
            makePage(w, h, 8, 300, [&](int x, int y) {
                double covered = 0;
                for (int dy = -kRadius; dy <= kRadius; ++dy)
                    for (int dx = -kRadius; dx <= kRadius; ++dx)
                        covered += weights[dx + kRadius] * weights[dy + kRadius] * ink(x + dx, y + dy);
                return static_cast<int>(std::lround(255 - 255 * covered / (sum * sum)));
            });
        };
        // The cuts' pixels that come out black, and the pixels between the
        // stems that do, over the page's cells.
        auto counts = [&]() {
            long long bridged = 0, cutPixels = 0, joined = 0;
            for (int y = kCell; y < h - kCell; ++y)
                for (int x = kCell; x < w - kCell; ++x) {
                    const int cx = inCell(x), cy = inCell(y);
                    if (cy >= kBarTop && cy < kBarTop + cut.thickness && cx >= cut.at && cx < cut.at + cut.width) {
                        ++cutPixels;
                        bridged += black(x, y);
                    }
                    joined += cy >= kStemTop && cy <= kStemBottom && (cx == 7 || cx == 8) && black(x, y);
                }
            return std::tuple{bridged, cutPixels, joined};
        };
        for (const int script : {BIN_SCRIPT_LATIN, BIN_SCRIPT_KOREAN}) {
            SetGreyPageScript(script);
            draw();
            ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
            SetGreyPageScript(BIN_SCRIPT_UNKNOWN);
            const auto [bridged, cutPixels, joined] = counts();
            ASSERT_GT(cutPixels, 0);
            if (script == BIN_SCRIPT_LATIN)
                EXPECT_GE(bridged, cutPixels * 95 / 100)
                    << "cut " << cut.width << " wide in a bar " << cut.thickness << " thick";
            else
                EXPECT_EQ(bridged, 0) << "cut " << cut.width << " wide in a bar " << cut.thickness << " thick";
            EXPECT_EQ(joined, 0) << "script " << script << ", cut " << cut.width << " wide";
            mem_close_bank();
            mem_init_bank();
        }
    }
}

// The cut of each script is its own named share, and one-bit pages, which
// the binarizer never sees, are not changed by any of them; a script the
// binarizer does not know cuts halfway.
// Pages of ink, paper and faint pixels in every mix (faint ones rare, as on
// a page, or most of it), from one pixel to wider than the row searches'
// steps, against each faint pixel decided plainly from a copy of the page
// as it was: inside the border, bridging ink across it and no notch.
TEST(BinarizerBridges, EveryFaintPixelIsDecidedOnThePageAsItWas)
{
    constexpr uint8_t kInk = 0, kPaper = 255, kFaint = 128;
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {2, 3}, {3, 3}, {17, 4}, {18, 5}, {33, 7}, {64, 9}, {131, 12}};
    const int faintShares[] = {2, 30, 90}; // percent
    std::mt19937 random(128);
    std::uniform_int_distribution<int> percent(0, 99);
    for (const Size& size : sizes)
        for (int faintShare : faintShares) {
            binarizer::MatrixHolder<uint8_t> page(size.height, size.width);
            std::vector<std::vector<uint8_t>> before(static_cast<size_t>(size.height));
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const int p = percent(random);
                    page.get()[y][x] = p < faintShare ? kFaint : p % 2 ? kInk : kPaper;
                    before[static_cast<size_t>(y)].push_back(page.get()[y][x]);
                }
            auto ink = [&](int x, int y) { return before[static_cast<size_t>(y)][static_cast<size_t>(x)] == kInk; };
            binarizer::bridgeCutStrokes(page.get(), size.width, size.height);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    uint8_t want = before[static_cast<size_t>(y)][static_cast<size_t>(x)];
                    if (want == kFaint) {
                        want = kPaper;
                        if (x > 0 && y > 0 && x < size.width - 1 && y < size.height - 1) {
                            const bool left = ink(x - 1, y), right = ink(x + 1, y), up = ink(x, y - 1),
                                       down = ink(x, y + 1);
                            const bool notch = (left && right && (up || down)) || (up && down && (left || right));
                            const bool across = (left && right) || (up && down) ||
                                                (ink(x - 1, y - 1) && ink(x + 1, y + 1)) ||
                                                (ink(x + 1, y - 1) && ink(x - 1, y + 1));
                            if (!notch && across)
                                want = kInk;
                        }
                    }
                    ASSERT_EQ(page.get()[y][x], want) << size.width << " x " << size.height << ", " << faintShare
                                                      << " % faint, at " << x << ", " << y;
                }
        }
}

// Rows of every width around the row cut's sixteen-pixel steps, with greys
// above, at and below their paper, against each pixel decided plainly from
// its depth below the paper of its sample: each pair of bounds, the
// greatest (256, met by no pixel) and no bridging (0) among them, both
// into a row of its own and over the grey row itself.
TEST(BinarizerRowCut, EachPixelIsInkFaintOrPaperByItsDepthBelowItsSamplesPaper)
{
    constexpr uint8_t kInk = 0, kPaper = 255, kFaint = 128;
    struct Bounds {
        int least, bridgeDepth;
    };
    const Bounds bounds[] = {{1, 0}, {1, 1}, {40, 12}, {12, 40}, {128, 1}, {255, 254}, {256, 0}, {256, 200}};
    const int widths[] = {1, 2, 15, 16, 17, 31, 32, 33, 47, 70};
    std::mt19937 random(9);
    std::uniform_int_distribution<int> level(0, 255);
    for (const Bounds& b : bounds)
        for (int width : widths)
            for (bool inPlace : {false, true}) {
                std::vector<uint8_t> paper(static_cast<size_t>(width + 1) / 2), grey(static_cast<size_t>(width));
                for (uint8_t& p : paper)
                    p = static_cast<uint8_t>(level(random));
                for (size_t x = 0; x < grey.size(); ++x) {
                    // Near the bounds below the paper as often as anywhere.
                    const int p = paper[x / 2];
                    const int near[] = {level(random),         p,    p - b.least, p - b.least + 1, p - b.bridgeDepth,
                                        p - b.bridgeDepth + 1, p + 1};
                    grey[x] = static_cast<uint8_t>(std::clamp(near[random() % std::size(near)], 0, 255));
                }
                const std::vector<uint8_t> was = grey;
                std::vector<uint8_t> own(grey.size(), 77);
                uint8_t* out = inPlace ? grey.data() : own.data();
                binarizer::cutRowFromPaper(grey.data(), paper.data(), width, b.least, b.bridgeDepth, out);
                for (size_t x = 0; x < was.size(); ++x) {
                    const int d = paper[x / 2] - was[x];
                    const uint8_t want = d >= b.least             ? kInk
                        : b.bridgeDepth > 0 && d >= b.bridgeDepth ? kFaint
                                                                  : kPaper;
                    ASSERT_EQ(out[x], want) << "bounds " << b.least << ", " << b.bridgeDepth << ", width " << width
                                            << (inPlace ? " in place" : "") << ", at " << x;
                }
            }
}

TEST_F(Binarizer, EachScriptCutsGreyStrokesAtItsOwnShare)
{
    const std::pair<int, int> cases[] = {{BIN_SCRIPT_UNKNOWN, binarizer::kStrokeEdgePercent},
                                         {BIN_SCRIPT_LATIN, binarizer::kLatinStrokeEdgePercent},
                                         {BIN_SCRIPT_TRADITIONAL, binarizer::kTraditionalStrokeEdgePercent},
                                         {BIN_SCRIPT_SIMPLIFIED, binarizer::kSimplifiedStrokeEdgePercent},
                                         {BIN_SCRIPT_JAPANESE, binarizer::kJapaneseStrokeEdgePercent},
                                         {BIN_SCRIPT_KOREAN, binarizer::kKoreanStrokeEdgePercent},
                                         {99, binarizer::kStrokeEdgePercent}};
    for (const auto& [script, percent] : cases) {
        SetGreyPageScript(script);
        EXPECT_EQ(binarizer::strokeEdgePercent(), percent) << "script " << script;
    }
    SetGreyPageScript(BIN_SCRIPT_UNKNOWN);
    EXPECT_EQ(GetGreyPageScript(), BIN_SCRIPT_UNKNOWN);
}

TEST_F(Binarizer, HistogramMethodBlackensExactlyTheInk)
{
    makeTextPage(480, 336, 8, false);
    ASSERT_EQ(run(BIN_METHOD_HISTOGRAM, 0), 1);
    EXPECT_LE(inkMismatches(), ink_ / 100);
}

TEST_F(Binarizer, ComplementedPageIsFoundReversedAndGivesTheSameInk)
{
    makeTextPage(480, 336, 8, true);
    // The analysis of the whole window reports the reversal.
    binarizer::MatrixHolder<uint8_t> gray(336, 480);
    ASSERT_EQ(PrepareGrayImage(&page_, gray.get()), 1);
    TF_THRESHOLD t{};
    EXPECT_EQ(binarizer::bin_analysis_thresholding(gray.get(), 480, 336, 0, 0, 479, 335, &t, 1), 3);
    ImageComplement(gray.get(), 336, 480, nullptr);
    EXPECT_EQ(binarizer::bin_analysis_thresholding(gray.get(), 480, 336, 0, 0, 479, 335, &t, 1), 1);

    ASSERT_EQ(ImgOpenGrayImage(nullptr, &page_, nullptr, 0, nullptr, 0, 1, 0), 1);
    EXPECT_LE(inkMismatches(), ink_ / 100);
}

TEST_F(Binarizer, UniformPageComesOutWhite)
{
    for (int method : {BIN_METHOD_ADAPTIVE_WEBCAM, BIN_METHOD_HISTOGRAM}) {
        makePage(200, 150, 8, 300, [](int, int) { return 128; });
        fillBank(0x5A);
        ASSERT_EQ(run(method), 1);
        EXPECT_EQ(mismatches([](int, int) { return false; }, 1), 0) << method;
        mem_close_bank();
        mem_init_bank();
    }
}

// A solid block wider than the blur window (60 x 40 at half resolution, a
// large object): a band along its edges comes out black. Well inside, pixels
// are as dark as their blurred background; the method leaves them to the
// object analysis, which takes only pixels darker than their surroundings.
TEST_F(Binarizer, LargeSolidBlockKeepsItsEdges)
{
    const int w = 480, h = 400;
    const Rect block{150, 150, 269, 229};
    rects_ = textRects(w, h);
    std::erase_if(rects_, [&](const Rect& r) { return r.right >= 120 && r.left <= 300 && r.bottom >= 120 && r.top <= 260; });
    rects_.push_back(block);
    Noise noise(9);
    makePage(w, h, 8, 300, [&](int x, int y) { return (inAny(rects_, x, y) ? 30 : 225) + noise.next(6); });
    ink_ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink_ += inAny(rects_, x, y) && (x < 120 || x > 300 || y < 120 || y > 260);
    ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
    long long bandWhite = 0;
    for (int y = block.top; y <= block.bottom; ++y)
        for (int x = block.left; x <= block.right; ++x) {
            bool band = y < block.top + 16 || y > block.bottom - 16 || x < block.left + 16 || x > block.right - 16;
            bandWhite += band && !black(x, y);
        }
    EXPECT_EQ(bandWhite, 0);
    // The rest of the page: the text and nothing else.
    auto outsideBlock = [&](int x, int y) { return x < 120 || x > 300 || y < 120 || y > 260; };
    EXPECT_LE(mismatches([&](int x, int y) { return outsideBlock(x, y) ? inAny(rects_, x, y) : black(x, y); }, 1),
              ink_ / 100 + 1);
}

// The binarizer's working pages come from blocks that an earlier page of the
// same size gave back, holding what that page left in them: a page comes out
// bit for bit as it does in fresh memory, read with and without a large
// object (whose window means are read all over the page), after a page of
// dense dark noise and large blocks, and in blocks full of a large object's
// marks. Pages big enough that every working page is such a block.
TEST_F(Binarizer, AGreyPageComesOutTheSameWhateverThePageBeforeLeft)
{
    const int w = 2080, h = 2050;  // each half-resolution page over a megabyte
    auto bits = [&] {
        std::vector<uint8_t> rows;
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint8_t*>(mem_get_bank(page_.nBinHandle, y, nullptr, 1));
            rows.insert(rows.end(), row, row + page_.wWidthByte);
        }
        return rows;
    };
    auto dropPage = [&] {
        mem_free_bank(page_.nRawHandle);
        mem_free_bank(page_.nBinHandle);
    };
    auto readPage = [&](bool withBlock) {
        std::vector<Rect> rects = textRects(w, h);
        if (withBlock)
            rects.push_back({900, 900, 1199, 1099});
        std::vector<uint8_t> inked(static_cast<size_t>(w) * h, 0);
        for (const Rect& r : rects)
            for (int y = r.top; y <= r.bottom; ++y)
                std::fill_n(inked.begin() + static_cast<std::ptrdiff_t>(y) * w + r.left, r.right - r.left + 1, uint8_t{1});
        Noise noise(5);
        makePage(w, h, 8, 300, [&](int x, int y) {
            return (inked[static_cast<size_t>(y) * w + x] ? 30 : 225) + noise.next(6);
        });
        EXPECT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
        auto out = bits();
        dropPage();
        return out;
    };
    auto readDarkNoise = [&] {
        Noise noise(77);
        makePage(w, h, 8, 300, [&](int x, int y) {
            return (x / 300 + y / 300) % 3 == 0 ? 10 + noise.next(10) : 128 + noise.next(120);
        });
        EXPECT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
        dropPage();
    };
    // Blocks of every size the page's working pages take, filled with a
    // large object's category (and as much in every other byte), given back
    // to be taken first.
    auto poisonKeptBlocks = [] {
        constexpr uint8_t kPoison = AT_CATEGORY_LARGE;
        constexpr size_t kMegabyte = size_t{1} << 20;
        const size_t sizes[] = {2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 6, 6, 6};
        std::vector<void*> blocks;
        for (const size_t megabytes : sizes) {
            void* block = MapPageBlock(megabytes * kMegabyte, false);
            ASSERT_NE(block, nullptr);
            std::memset(block, kPoison, megabytes * kMegabyte);
            blocks.push_back(block);
        }
        for (size_t i = 0; i < blocks.size(); ++i)
            UnmapPageBlock(blocks[i], sizes[i] * kMegabyte);
    };
    for (const bool withBlock : {false, true}) {
        SCOPED_TRACE(withBlock ? "with a large block" : "text alone");
        ReleaseKeptPageBlocks();
        const auto fresh = readPage(withBlock);
        readDarkNoise();
        EXPECT_TRUE(fresh == readPage(withBlock)) << "after a page of dark noise";
        poisonKeptBlocks();
        EXPECT_TRUE(fresh == readPage(withBlock)) << "in blocks left full of large objects' marks";
        EXPECT_GT(std::count_if(fresh.begin(), fresh.end(), [](uint8_t b) { return b != 0; }), 10000);
    }
}

// Uneven lighting as in a photographed page: the paper darkens from 230 at
// the top to 120 at the bottom, the ink is 90 below the paper.
TEST_F(Binarizer, UnevenLightingKeepsTextAndWhitensTheGround)
{
    const int w = 480, h = 432;
    rects_ = textRects(w, h);
    Noise noise(5);
    makePage(w, h, 8, 300, [&](int x, int y) {
        int paper = 230 - (110 * y) / (h - 1);
        return (inAny(rects_, x, y) ? paper - 90 : paper) + noise.next(4);
    });
    ink_ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink_ += inAny(rects_, x, y);
    ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
    long long inkLost = 0, groundBlack = 0;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            bool ink = inAny(rects_, x, y);
            inkLost += ink && !black(x, y);
            groundBlack += !ink && black(x, y);
        }
    EXPECT_LE(inkLost, ink_ / 100);
    EXPECT_LE(groundBlack, ink_ / 100);
}

TEST_F(Binarizer, OtherAdaptiveMethodsFindTheInk)
{
    for (int method : {BIN_METHOD_SCANNER, BIN_METHOD_WEBCAM}) {
        makeTextPage(480, 336, 8, false);
        ASSERT_EQ(run(method), 1);
        EXPECT_LE(inkMismatches(), ink_ / 20) << method;
        mem_close_bank();
        mem_init_bank();
    }
}

// The scanner method looks for paper among the light levels only: a page
// without any stays white.
TEST_F(Binarizer, ScannerMethodWithoutPaperLevelLeavesThePageWhite)
{
    makePage(120, 90, 8, 300, [](int x, int y) { return x > 40 && x < 60 && y > 20 && y < 70 ? 30 : 150; });
    fillBank(0xFF);
    ASSERT_EQ(run(BIN_METHOD_SCANNER), 1);
    EXPECT_EQ(blackCount(), 0);
}

TEST_F(Binarizer, UnknownMethodIsRefusedAndLeavesTheBank)
{
    makePage(64, 32, 8, 300, [](int x, int) { return x * 4; });
    fillBank(0x3C);
    TF_PARAM param{1, nullptr, 0, nullptr, 0};
    for (int method : {512, 0, 2049, -1})
        EXPECT_EQ(ImgCalculateBinaryImage(&page_, method, 1, &param), 0) << method;
    EXPECT_EQ(ImgCalculateBinaryImage(nullptr, 2050, 1, &param), 0);
    EXPECT_EQ(ImgCalculateBinaryImage(&page_, 2050, 1, nullptr), 0);
    EXPECT_EQ(ImgOpenGrayImage(nullptr, nullptr, nullptr, 0, nullptr, 0, 1, 0), 0);
    EXPECT_EQ(mismatches([](int x, int) { return ((0x3C >> (7 - (x & 7))) & 1) != 0; }), 0);
    EXPECT_EQ(BeAuthorizedMethod(256) + BeAuthorizedMethod(1024) + BeAuthorizedMethod(2048) + BeAuthorizedMethod(2050), 4);
}

TEST_F(Binarizer, WindowTopIsRoundedDownAndWrittenFromTheNextRow)
{
    makePage(64, 64, 8, 300, [](int, int) { return 220; });
    fillBank(0xFF);
    TF_COORD window{0, 10, 63, 40};
    ASSERT_EQ(ImgOpenGrayImage(nullptr, &page_, &window, 1, nullptr, 0, 1, 0), 1);
    for (int y = 0; y < 64; ++y) {
        bool written = y >= 10 && y <= 39;
        for (int x = 0; x < 64; ++x) {
            // Written rows cover bytes 0 .. 7 whole: every bit is decided.
            EXPECT_EQ(black(x, y), !written) << x << "," << y;
        }
    }
}

TEST_F(Binarizer, NarrowWindowIsSkipped)
{
    makePage(64, 64, 8, 300, [](int, int) { return 220; });
    fillBank(0xFF);
    // 3 columns wide; 3 rows high once the top is rounded (21 stays 21).
    TF_COORD windows[] = {{10, 0, 12, 63}, {0, 21, 63, 23}};
    ASSERT_EQ(ImgOpenGrayImage(nullptr, &page_, windows, 2, nullptr, 0, 1, 0), 1);
    EXPECT_EQ(blackCount(), 64LL * 64);
}

TEST_F(Binarizer, PictureRegionsAreClearedAndLeftOutOfTheSample)
{
    makeTextPage(480, 336, 8, false);
    TF_COORD region{100, 100, 300, 200};
    ASSERT_EQ(ImgOpenGrayImage(nullptr, &page_, nullptr, 0, &region, 1, 1, 0), 1);
    long long inRegion = 0;
    for (int y = 100; y <= 200; ++y)
        for (int x = 101; x < 300; ++x)
            inRegion += black(x, y);
    EXPECT_EQ(inRegion, 0);
    EXPECT_LE(mismatches([&](int x, int y) { return inAny(rects_, x, y) && !(x >= 100 && x <= 300 && y >= 100 && y <= 200); }, 1),
              ink_ / 50);

    // A region over the whole page leaves nothing to sample: the window is
    // still decided (all white) without a log of zero.
    mem_close_bank();
    mem_init_bank();
    makeTextPage(96, 96, 8, false);
    TF_COORD everything{0, 0, 95, 95};
    ASSERT_EQ(ImgOpenGrayImage(nullptr, &page_, nullptr, 0, &everything, 1, 1, 0), 1);
    for (float v : binarizer::modify_histogram)
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(mismatches([](int, int) { return false; }, 1), 0);
}

TEST_F(Binarizer, WideGapMovesTheDarkBandUpWithoutWrapping)
{
    TF_THRESHOLD t{};
    binarizer::bCreateSolidImage = 0;
    binarizer::bin_set_bands(&t, 40, 60, 220, 232);
    EXPECT_EQ(t.bDarkLow, 80);
    EXPECT_EQ(t.bDarkHigh, 140);
    EXPECT_EQ(t.bLightLow, 220);
    EXPECT_EQ(t.bLightHigh, 232);
    // A narrow gap keeps the band.
    binarizer::bin_set_bands(&t, 40, 60, 180, 200);
    EXPECT_EQ(t.bDarkLow, 40);
    EXPECT_EQ(t.bDarkHigh, 60);
    // The solid flag always moves it; past white it stays at 255.
    binarizer::bCreateSolidImage = 1;
    binarizer::bin_set_bands(&t, 180, 200, 224, 240);
    EXPECT_EQ(t.bDarkLow, 220);
    EXPECT_EQ(t.bDarkHigh, 255);
    binarizer::bCreateSolidImage = 0;
}

TEST_F(Binarizer, LaplacianPeakAtZeroGivesNoLaplacianThreshold)
{
    std::fill(std::begin(binarizer::LAP_acc), std::end(binarizer::LAP_acc), 1);
    binarizer::LAP_acc[30] = 500;
    TF_THRESHOLD t{};
    t.cLaplacian = 9;
    binarizer::bin_get_lap_threshold(&t);
    EXPECT_EQ(t.cLaplacian, 0);
    EXPECT_EQ(binarizer::background, 3); // 500 of 559 share the peak
    binarizer::LAP_acc[30] = 0;
    binarizer::LAP_acc[20] = 500;
    binarizer::bin_get_lap_threshold(&t);
    EXPECT_EQ(t.cLaplacian, 10);
}

TEST_F(Binarizer, ProgressGoesThroughTheActiveCallback)
{
    makePage(64, 48, 8, 300, [](int x, int) { return x < 32 ? 40 : 220; });
    reports.clear();
    RegisterImgPercentCallbackFunc(recordPercent);
    ASSERT_EQ(run(BIN_METHOD_ADAPTIVE_WEBCAM), 1);
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports.front(), (std::vector<int>{0, 0, 16}));
    EXPECT_EQ(reports[1], (std::vector<int>{10, 100, 0}));
    EXPECT_EQ(reports.back(), (std::vector<int>{99, 100, 0}));

    reports.clear();
    DisableImgPercentCallbackFunc();
    run(BIN_METHOD_ADAPTIVE_WEBCAM);
    EXPECT_TRUE(reports.empty());
    EnableImgPercentCallbackFunc();
    run(BIN_METHOD_HISTOGRAM);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), (std::vector<int>{0, 0, 16}));
    for (const auto& r : reports) {
        if (r[2] == 0) {
            EXPECT_LE(r[0], 100);
        }
    }
}

TEST_F(Binarizer, ProfileDumpHasEveryLabelledRow)
{
    makeTextPage(96, 96, 8, false);
    ASSERT_EQ(run(BIN_METHOD_HISTOGRAM, 0), 1);
    TF_THRESHOLD t{0, 40, 60, 200, 220};
    ASSERT_EQ(SaveInternalInformationToFile("ignored", &t), 1);
    std::string path = std::string(P_tmpdir) + "/profile.csv";
    std::ifstream in(path);
    std::vector<std::string> labels;
    for (std::string line; std::getline(in, line);)
        labels.push_back(line.substr(line.rfind(',') + 1));
    std::remove(path.c_str());
    EXPECT_EQ(labels, (std::vector<std::string>{"        Index", "    Histogram", "      MdyHito", "     LocalMax",
                                                "    Laplacian", "    Threshold", "      LapHito"}));
}

} // namespace
