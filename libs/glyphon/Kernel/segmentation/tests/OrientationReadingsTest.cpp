// The orientation vote with the linked language-detection engine: a page's
// later, larger samples give every component the answer it gets when read
// afresh.
#include "SegmentTestPage.h"

#include "libs/glyphon/Kernel/classify/LanguageDetection.h"
#include "libs/glyphon/Kernel/classify/tests/TemplateSetFiles.h"
#include "tools/testkit/Sandbox.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>

namespace segtest {
namespace {

using classifytest::TemplateSet;

// Crossing counts on a 2 x 2 grid for the first expert, contour directions
// on a 2 x 2 grid for the second, and thresholds no distance reaches: every
// component is read as its nearest class.
TemplateSet acceptingSet()
{
    TemplateSet s;
    s.dim = 36;
    s.order.clear();
    for (int i = 0; i < s.dim; ++i)
        s.order.push_back(static_cast<uint8_t>(i));
    s.codes = {500, 501, -65, -79, 502, -70};
    const std::string never = "30000";
    s.ini = {
        {"Feature Dim/feat_dim", "36"}, {"Feature Dim/ExpStart1", "0"},  {"Feature Dim/ExpNum1", "4"},
        {"Class No/Loaded_eng", "6"},   {"Section No/SDF_Hno", "2"},     {"Section No/SDF_Vno", "2"},
        {"Section No/CLL_Hno", "0"},    {"Section No/CLL_Vno", "0"},     {"Section No/T_Hno", "2"},
        {"Section No/T_Vno", "2"},      {"Control Flag/UsePBA", "False"}, {"Control Flag/ExistExperts", "True"},
        {"Range/ENG start", "2"},       {"Range/ENG end", "3"},           {"Range/GC start", "0"},
        {"Range/GC end", "1"},          {"Threshold/ExpTh1", never},      {"Threshold/ExpTh2", never},
        {"Threshold/ExpTh11", never},   {"Threshold/ExpTh12", never},     {"Threshold/ExpTh13", never},
        {"Threshold/ExpTh21", never},   {"Threshold/ExpTh22", never},     {"Threshold/ExpTh23", "0"},
    };
    return s;
}

// A page of n different readable shapes: hollow boxes of random size and
// stroke, each with a random side open and a random bar, so that they read
// as different classes in different turns.
BitPage shapes(int n, unsigned seed)
{
    constexpr int kPerRow = 40, kPitch = 56;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> side(20, 44), stroke(3, 6), open(0, 4), bar(0, 2);
    BitPage page(kPerRow * kPitch + 40, (n / kPerRow + 1) * kPitch + 40);
    for (int i = 0; i < n; ++i) {
        const int x = 20 + (i % kPerRow) * kPitch, y = 20 + (i / kPerRow) * kPitch;
        const int w = side(random), h = side(random), t = stroke(random), gap = open(random);
        const int r = x + w - 1, b = y + h - 1;
        if (gap != 0)
            page.fill(x, y, r, y + t - 1);
        if (gap != 1)
            page.fill(x, b - t + 1, r, b);
        if (gap != 2)
            page.fill(x, y, x + t - 1, b);
        if (gap != 3)
            page.fill(r - t + 1, y, r, b);
        if (bar(random) == 0)
            page.fill(x, (y + b) / 2, (x + r) / 2, (y + b) / 2 + t - 1);
    }
    return page;
}

struct Outcome {
    int result = 0, orientation = 99, codePage = 99;
    std::array<int32_t, 9> counts{};
    std::string information;
    bool operator==(const Outcome&) const = default;
};

Outcome taken(int result, int orientation, int codePage)
{
    Outcome o{result, orientation, codePage, {ChineseToTop, ChineseToRight, ChineseToBottom, ChineseToLeft,
                                              EnglishToTop, EnglishToRight, EnglishToBottom, EnglishToLeft,
                                              TotalComponent}, ""};
    char text[SEG_EXTRA_INFORMATION_SIZE];
    GetExtraInformationOfOrientation(text);
    o.information = text;
    return o;
}

class LinkedOrientationVote : public SegmentTest {
protected:
    suite::test::Sandbox sandbox;

    void SetUp() override
    {
        SegmentTest::SetUp();
        SegSetLanguageDetector(nullptr);
        acceptingSet().write(sandbox, "gc");
        ASSERT_EQ(init_LD_eng(3, sandbox.path("comm/").c_str()), 1);
    }
    void TearDown() override
    {
        term_LD_eng();
        std::fill(std::begin(LdInfo), std::end(LdInfo), 0);
        reset_bonus_system_of_RCIFD();
        SegmentTest::TearDown();
    }
};

// The votes on samples of 200, 400 and then all components, each reading
// its components afresh, against the page's vote that gives the components
// of its earlier samples their answers again: the same orientation, code
// page, engine vote counts and counts of the last vote.
TEST_F(LinkedOrientationVote, LaterSamplesGiveTheAnswersOfReadingAfresh)
{
    constexpr int kShapes = 1000;
    constexpr int kSampleStep = 200;
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        BitPage page = shapes(kShapes, seed);
        BoundPage bound(page, 300);
        Outcome afresh;
        int votes = 0;
        for (int k = 1; k <= 4; ++k) {
            int sampled = 0, found = -1, codePage = 0;
            const int result =
                CalculateOrientationAndCodePage(bound.info.get(), 1, kSampleStep * k, &found, &codePage, &sampled);
            afresh = taken(result, found, codePage);
            ++votes;
            if (result != 1 || !sampled || found != -1)
                break;
        }
        // The page is one no sample decides: every vote ran.
        ASSERT_EQ(afresh.orientation, -1);
        ASSERT_GE(votes, 3);
        ASSERT_GT(afresh.counts[8], kShapes / 2);
        // The shapes vote for different turns.
        ASSERT_LT(*std::max_element(afresh.counts.begin(), afresh.counts.begin() + 4), afresh.counts[8]);

        int orientation = 99, codePage = 99;
        const int result = CalOrientationAndCodePageOfImage(bound.info.get(), 1, &orientation, &codePage);
        EXPECT_EQ(taken(result, orientation, codePage), afresh);
    }
}

} // namespace
} // namespace segtest
