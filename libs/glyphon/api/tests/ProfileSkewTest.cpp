#include "libs/glyphon/api/ProfileSkew.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace glyphon::testkit;

// A page image record over a bank holding the one-bit page.
struct BankPage {
    PAGEIMG image{};
    explicit BankPage(const BitPage& page)
    {
        image.wWidth = static_cast<uint16_t>(page.width);
        image.wHeight = static_cast<uint16_t>(page.height);
        image.wWidthByte = static_cast<uint16_t>(page.rowBytes);
        image.nBinHandle = mem_create_bank("profileskew", page.rowBytes, page.height);
        for (int y = 0; y < page.height; ++y)
            std::memcpy(mem_get_bank(image.nBinHandle, y, nullptr, 1),
                        page.bits.data() + static_cast<size_t>(y) * page.rowBytes, static_cast<size_t>(page.rowBytes));
    }
    ~BankPage() { mem_free_bank(image.nBinHandle); }
    BankPage(const BankPage&) = delete;
    BankPage& operator=(const BankPage&) = delete;
};

std::optional<TextPage> textPage()
{
    TextOptions o;
    o.font = Font::LiberationSerif;
    o.pointSize = 10;
    o.width = 1400;
    o.height = 1000;
    o.margin = 60;
    return renderText(sampleParagraph(400, 3), o);
}

// The page turned a quarter clockwise.
BitPage quarterTurn(const BitPage& page)
{
    BitPage out(page.height, page.width);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.get(x, y))
                out.set(page.height - 1 - y, x);
    return out;
}

// The page tilted by `tilt` degrees, then turned `quarters` quarters clockwise.
BitPage tiltedAndTurned(const BitPage& page, double tilt, int quarters)
{
    BitPage out = rotatePage(page, tilt);
    for (int q = 0; q < quarters; ++q)
        out = quarterTurn(out);
    return out;
}

// Pages tilted by a few degrees either way, upright, upside down or lying on
// a side, given the words' estimate off by up to a degree: the profile finds
// the tilt within a twentieth of a degree. Turning by quarters keeps the
// skew's sense (a clockwise tilt stays clockwise).
TEST(ProfileSkew, FindsTheTiltNearTheWordsEstimate)
{
    const auto tp = textPage();
    ASSERT_TRUE(tp) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    struct Case {
        double tilt, wordsError;
        int quarters;
    };
    const Case cases[] = {{0.0, 0.5, 0}, {0.3, -0.4, 0}, {-0.7, 0.9, 0}, {1.6, -0.6, 0}, {-2.9, 0.6, 0},
                          {0.0, -0.5, 2}, {1.2, 0.5, 1}, {-0.8, -0.7, 3}, {0.0, 0.5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tilt << " degrees, " << c.quarters << " quarter turns");
        BankPage bank(tiltedAndTurned(tp->page, c.tilt, c.quarters));
        float found = 99.0f;
        ASSERT_EQ(OCR_RefineSkewByProfile(&bank.image, static_cast<float>(c.tilt + c.wordsError), &found), 1);
        EXPECT_NEAR(found, c.tilt, 0.05);
    }
}

// The edges of a searched page are kept for the next search; pages of the
// same size, in turn in banks of their own or rewritten in place in one
// bank, are each measured by their own edges, and a page searched again
// around another estimate gives what a first search of it gives.
TEST(ProfileSkew, EachPageIsMeasuredByItsOwnEdges)
{
    const auto tp = textPage();
    ASSERT_TRUE(tp) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    const double tilts[] = {1.2, -0.8, 1.2, 0.4};
    const float estimates[] = {0.7f, -0.3f, 1.7f};
    // Each page measured first after the others were released, around each
    // estimate: what every later search must give.
    std::vector<std::vector<float>> alone;
    for (double tilt : tilts) {
        BankPage bank(rotatePage(tp->page, tilt));
        alone.emplace_back();
        for (float estimate : estimates) {
            OCR_ReleaseProfileEdges();
            float found = 99.0f;
            ASSERT_EQ(OCR_RefineSkewByProfile(&bank.image, estimate + static_cast<float>(tilt), &found), 1);
            EXPECT_NEAR(found, tilt, 0.05);
            alone.back().push_back(found);
        }
    }
    OCR_ReleaseProfileEdges();
    // In turn in banks of their own (one at a time: a bank's name is its own).
    for (size_t i = 0; i < std::size(tilts); ++i) {
        SCOPED_TRACE(testing::Message() << tilts[i] << " degrees, a bank of its own");
        BankPage own(rotatePage(tp->page, tilts[i]));
        for (size_t e = 0; e < std::size(estimates); ++e) {
            float found = 99.0f;
            ASSERT_EQ(OCR_RefineSkewByProfile(&own.image, estimates[e] + static_cast<float>(tilts[i]), &found), 1);
            EXPECT_EQ(found, alone[i][e]);
        }
    }
    // Rewritten in place in one bank.
    BankPage shared(rotatePage(tp->page, tilts[0]));
    for (size_t i = 0; i < std::size(tilts); ++i) {
        SCOPED_TRACE(testing::Message() << tilts[i] << " degrees, rewritten in place");
        const BitPage page = rotatePage(tp->page, tilts[i]);
        ASSERT_EQ(page.width, shared.image.wWidth);
        ASSERT_EQ(page.height, shared.image.wHeight);
        for (int y = 0; y < page.height; ++y)
            std::memcpy(mem_get_bank(shared.image.nBinHandle, y, nullptr, 1),
                        page.bits.data() + static_cast<size_t>(y) * page.rowBytes, static_cast<size_t>(page.rowBytes));
        for (size_t e = 0; e < std::size(estimates); ++e) {
            float found = 99.0f;
            ASSERT_EQ(OCR_RefineSkewByProfile(&shared.image, estimates[e] + static_cast<float>(tilts[i]), &found), 1);
            EXPECT_EQ(found, alone[i][e]);
        }
    }
    OCR_ReleaseProfileEdges();
}

// Pages without lines of text leave the estimate alone: blank, a round blot,
// salt and pepper.
TEST(ProfileSkew, PagesWithoutLinesAreLeftAlone)
{
    BitPage blank(600, 400);
    BitPage blot(600, 400);
    for (int y = 100; y < 300; ++y)
        for (int x = 200; x < 400; ++x)
            if ((x - 300) * (x - 300) + (y - 200) * (y - 200) < 100 * 100)
                blot.set(x, y);
    BitPage noise(600, 400);
    addNoise(noise, 0.2, 5);
    for (const BitPage* page : {&blank, &blot, &noise}) {
        BankPage bank(*page);
        float found = 99.0f;
        EXPECT_EQ(OCR_RefineSkewByProfile(&bank.image, 0.7f, &found), 0);
        EXPECT_EQ(found, 99.0f);
    }
    PAGEIMG none{};
    float found = 0;
    EXPECT_EQ(OCR_RefineSkewByProfile(&none, 0.0f, &found), 0);
    EXPECT_EQ(OCR_RefineSkewByProfile(nullptr, 0.0f, &found), 0);
}

// A search bounded to answers near the estimate gives the unbounded search's
// answer wherever that lies within the bound, and no other answer: pages
// tilted near, at the edge of and beyond the reach of each estimate (the
// estimates the deskew service tries on a page without a words' vote), the
// bound just above and below the answer's distance as well as the service's.
TEST(ProfileSkew, BoundedSearchGivesTheSearchsAnswerWithinItsBound)
{
    const auto tp = textPage();
    ASSERT_TRUE(tp) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    // Just inside or outside the answer's distance; and the service's bound.
    constexpr float kNear = 0.005f, kServiceBound = 1.5f;
    const double tilts[] = {4.7, -1.3, 1.52, 0.0};
    const float estimates[] = {0.0f, 3.0f, -3.0f, 6.0f};
    for (double tilt : tilts) {
        BankPage bank(rotatePage(tp->page, tilt));
        for (float estimate : estimates) {
            SCOPED_TRACE(testing::Message() << tilt << " degrees around " << estimate);
            float unbounded = 99.0f;
            const int found = OCR_RefineSkewByProfile(&bank.image, estimate, &unbounded);
            const float offset = std::abs(unbounded - estimate);
            for (float bound : {offset + kNear, offset - kNear, kServiceBound}) {
                SCOPED_TRACE(bound);
                float bounded = 99.0f;
                const int within = OCR_RefineSkewByProfileWithin(&bank.image, estimate, bound, &bounded);
                if (found == 1 && offset <= bound) {
                    EXPECT_EQ(within, 1) << "an answer within the bound was lost";
                }
                if (within == 1) {
                    EXPECT_EQ(found, 1);
                    EXPECT_EQ(bounded, unbounded);
                } else {
                    EXPECT_EQ(bounded, 99.0f) << "nothing is written without an answer";
                }
            }
        }
    }
    OCR_ReleaseProfileEdges();
}

// The service's searches of one page around its tilts in turn, whose coarse
// steps meet where their reaches overlap, answer each as a first search of
// the page around that tilt alone answers.
TEST(ProfileSkew, SearchesAroundTiltsInTurnAnswerAsEachAlone)
{
    const auto tp = textPage();
    ASSERT_TRUE(tp) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    constexpr float kServiceBound = 1.5f;
    const float centres[] = {0.0f, 3.0f, -3.0f, 6.0f, -6.0f};
    for (double tilt : {4.7, -4.45, 1.05, -2.5}) {
        SCOPED_TRACE(testing::Message() << tilt << " degrees");
        BankPage bank(rotatePage(tp->page, tilt));
        struct Answer {
            int found;
            float degrees;
        };
        std::vector<Answer> alone;
        for (float centre : centres) {
            OCR_ReleaseProfileEdges();
            Answer a{0, 99.0f};
            a.found = OCR_RefineSkewByProfileWithin(&bank.image, centre, kServiceBound, &a.degrees);
            alone.push_back(a);
        }
        OCR_ReleaseProfileEdges();
        int answered = 0;
        for (size_t i = 0; i < std::size(centres); ++i) {
            Answer a{0, 99.0f};
            a.found = OCR_RefineSkewByProfileWithin(&bank.image, centres[i], kServiceBound, &a.degrees);
            EXPECT_EQ(a.found, alone[i].found) << "around " << centres[i];
            EXPECT_EQ(a.degrees, alone[i].degrees) << "around " << centres[i];
            answered += a.found;
        }
        EXPECT_GT(answered, 0);
        OCR_ReleaseProfileEdges();
    }
}

// A glance over the whole range the deskew service searches finds each
// page's tilt within a step of the glance: upright, tilted either way within
// a search's reach of level, near the edges of the service's searches and
// beyond them, lying on a side; pages without lines and ranges the glance
// does not take give nothing.
TEST(ProfileSkew, GlanceFindsTheTiltWithinAStep)
{
    const auto tp = textPage();
    ASSERT_TRUE(tp) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    constexpr float kRange = 7.5f, kStep = 0.25f;
    struct Case {
        double tilt;
        int quarters;
    };
    const Case cases[] = {{0.0, 0}, {0.3, 0}, {-1.55, 0}, {2.2, 0}, {4.6, 0}, {-5.0, 0},
                          {7.2, 0}, {-6.8, 0}, {3.1, 1}, {-4.4, 3}, {0.0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tilt << " degrees, " << c.quarters << " quarter turns");
        BankPage bank(tiltedAndTurned(tp->page, c.tilt, c.quarters));
        float found = 99.0f;
        ASSERT_EQ(OCR_GlanceSkewByProfile(&bank.image, kRange, &found), 1);
        EXPECT_NEAR(found, c.tilt, kStep);
    }
    BitPage blank(600, 400);
    BitPage noise(600, 400);
    addNoise(noise, 0.2, 5);
    for (const BitPage* page : {&blank, &noise}) {
        BankPage bank(*page);
        float found = 99.0f;
        EXPECT_EQ(OCR_GlanceSkewByProfile(&bank.image, kRange, &found), 0);
        EXPECT_EQ(found, 99.0f);
    }
    BankPage tilted(rotatePage(tp->page, 2.0));
    for (float range : {-1.0f, 46.0f, std::nanf("")}) {
        SCOPED_TRACE(range);
        float found = 99.0f;
        EXPECT_EQ(OCR_GlanceSkewByProfile(&tilted.image, range, &found), 0);
        EXPECT_EQ(found, 99.0f);
    }
    PAGEIMG none{};
    float found = 99.0f;
    EXPECT_EQ(OCR_GlanceSkewByProfile(&none, kRange, &found), 0);
    EXPECT_EQ(OCR_GlanceSkewByProfile(nullptr, kRange, &found), 0);
    EXPECT_EQ(found, 99.0f);
    OCR_ReleaseProfileEdges();
}

// The sharpness is the sum of the squared counts of the plain profile, one
// pixel at a time, whatever the number of pixels (the four-lane steps and
// their tails), pixels piled into one bin, below the profile's first bin or
// past its last, by rows or columns, at any tilt.
TEST(ProfileSkew, SharpnessIsThePlainProfilesSquaredCounts)
{
    constexpr double kPiHere = 3.14159265358979323846;
    auto plain = [&](const std::vector<float>& along, const std::vector<float>& across, bool rows, double degrees,
                     int extent) {
        const float t = static_cast<float>(std::tan(degrees * kPiHere / 180.0));
        const int reach = static_cast<int>(std::ceil(std::abs(t) * static_cast<float>(extent))) + 2;
        const size_t size = static_cast<size_t>(2 * reach + 2 * extent + 4);
        std::vector<int64_t> counts(size, 0);
        for (size_t i = 0; i < along.size(); ++i) {
            const float v =
                (rows ? along[i] - across[i] * t : along[i] + across[i] * t) + (static_cast<float>(reach) + 0.5f);
            const size_t at = static_cast<size_t>(std::max(v, 0.0f));
            if (at < size)
                ++counts[at];
        }
        double sum = 0;
        for (int64_t c : counts)
            sum += static_cast<double>(c) * static_cast<double>(c);
        return sum;
    };
    constexpr int kExtent = 60;
    std::vector<int32_t> bins;
    uint32_t seed = 17;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{7}, size_t{8},
                     size_t{9}, size_t{37}, size_t{4001}, size_t{70001}})
        for (int kind = 0; kind < 4; ++kind)
            for (bool rows : {true, false})
                for (double degrees : {0.0, 0.05, -3.0, 7.45}) {
                    std::vector<float> along(n), across(n);
                    for (size_t i = 0; i < n; ++i) {
                        switch (kind) {
                        case 0:  // one bin for all
                            along[i] = 20.0f;
                            across[i] = 0.0f;
                            break;
                        case 1:  // spread over the page
                            along[i] = static_cast<float>(next() % kExtent);
                            across[i] = static_cast<float>(next() % kExtent);
                            break;
                        case 2:  // below the first bin and past the last
                            along[i] = i % 2 ? -500.0f - static_cast<float>(i) : 4000.0f + static_cast<float>(i);
                            across[i] = static_cast<float>(next() % kExtent);
                            break;
                        default:  // a few rows of a line, four in a row alike
                            along[i] = static_cast<float>(30 + (i / 4) % 3);
                            across[i] = static_cast<float>((i / 4) % kExtent);
                            break;
                        }
                    }
                    EXPECT_EQ(glyphon::profileSharpness(along, across, rows, degrees, kExtent, bins),
                              plain(along, across, rows, degrees, kExtent))
                        << n << " pixels, kind " << kind << (rows ? ", rows, " : ", columns, ") << degrees;
                }
}

// The edges are the plain rule's, pixel by pixel and in the page's order:
// pages of every width around whole bytes and words, one to a few rows,
// all black, noise, and lone pixels at the first and last columns and at
// words' edges, their rows padded with black past the width (none of the
// page's).
TEST(ProfileSkew, EdgesAreThePlainRulesInThePagesOrder)
{
    uint32_t seed = 29;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int width : {1, 2, 7, 8, 9, 63, 64, 65, 127, 128, 129, 300})
        for (int height : {1, 2, 3, 9})
            for (int kind = 0; kind < 3; ++kind) {
                const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8 + static_cast<size_t>(kind);
                std::vector<uint8_t> bits(rowBytes * static_cast<size_t>(height), 0xFF);
                std::vector<uint8_t> black(static_cast<size_t>(width) * height);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const bool on = kind == 0 ? true
                            : kind == 1           ? next() % 2 == 0
                                                  : x == 0 || x == width - 1 || x % 64 == 63 || x % 64 == 0;
                        black[static_cast<size_t>(y) * width + x] = on;
                        if (!on)
                            bits[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] &=
                                static_cast<uint8_t>(~(0x80 >> (x % 8)));
                    }
                auto at = [&](int x, int y) {
                    return x >= 0 && y >= 0 && x < width && y < height && black[static_cast<size_t>(y) * width + x];
                };
                std::vector<std::pair<int, int>> plainFeet, plainSides;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        if (!at(x, y))
                            continue;
                        if (y == 0 || y == height - 1 || !at(x, y - 1) || !at(x, y + 1))
                            plainFeet.emplace_back(x, y);
                        if (x == 0 || x == width - 1 || !at(x - 1, y) || !at(x + 1, y))
                            plainSides.emplace_back(x, y);
                    }
                std::vector<glyphon::EdgePixel> feet{{-1, -1}}, sides{{-1, -1}};
                glyphon::profileEdgesOf(bits, rowBytes, width, height, feet, sides);
                auto pairs = [](const std::vector<glyphon::EdgePixel>& points) {
                    std::vector<std::pair<int, int>> out;
                    for (const glyphon::EdgePixel& p : points)
                        out.emplace_back(p.x, p.y);
                    return out;
                };
                SCOPED_TRACE(testing::Message() << width << " x " << height << ", kind " << kind);
                EXPECT_EQ(pairs(feet), plainFeet);
                EXPECT_EQ(pairs(sides), plainSides);
            }
}

} // namespace
