// The Chinese recogniser's rules that do not need a database: the stroke
// count and the fuzzy sets, the heavy-stroke promotion, and the histogram cut
// of the staged T matching on hand-made reference distances.
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Class codes depend on the language in recog_language: two is 658 in the GB list and 8 in the
// Big5 one. A negative code is a negated ASCII value, so -61 is the equals sign.
constexpr int kGbTwo = 658, kGbThree = 2349, kEqual = -61;
constexpr int kGbMouth = 1468, kGbSun = 2309, kGbSay = 3411, kGbEye = 1911;
constexpr int kBig5Two = 8, kBig5Three = 21;

// A 40 x 30 image of `bars` horizontal strokes, each four rows high.
OCR_CHAR_IMAGE barsImage(int bars)
{
    // Five row bytes hold 40 pixels, and four column bytes hold the 30 rows rounded up to 32. The
    // box 2..37 by 2..27 is inclusive, so the ink is 36 x 26, the size that candidates() gives its
    // character.
    OCR_CHAR_IMAGE image{};
    image.row_bytes = 5;
    image.col_bytes = 4;
    image.coord = OCR_COORDINATE{2, 2, 37, 27};
    for (int b = 0; b < bars; ++b) {
        // Three bars step by 22 / 2 = 11 and start at rows 2, 13 and 24; four step by 22 / 3 = 7
        // and start at 2, 9, 16 and 23. A single bar has its own row because bars - 1 would divide
        // by zero.
        const int top = bars == 1 ? 12 : 2 + b * (22 / (bars - 1));
        for (int y = top; y < top + 4 && y <= 27; ++y)
            for (int x = 2; x <= 37; ++x)
                image.bits[y * 5 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return image;
}

// Builds a character from a ranked code list, best first. Nothing checks the length, so the list
// has to fit in Code.
OCR_CHAR candidates(std::initializer_list<int> codes)
{
    OCR_CHAR ch{};
    int i = 0;
    for (int c : codes)
        ch.Code[i++] = c;
    ch.nCandidate = i;
    ch.nWidth = 36;
    ch.nHeight = 26;
    return ch;
}

// The tests switch the global recog_language; putting it back keeps the change from leaking into
// later tests.
class ChineseFuzzyTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = recog_language; }
    void TearDown() override { recog_language = saved_; }
    int32_t saved_ = 0;
};

TEST_F(ChineseFuzzyTest, StrokeCountIsTenTimesTheRunsOfTheColumns)
{
    for (int bars : {2, 3, 4}) {
        OCR_CHAR_IMAGE image = barsImage(bars);
        transfer_image(&image, recog_turn);
        // The last argument is the column byte that holds the bottom row, 27 / 8 = 3. Three bars
        // cross a column in three runs, which gives 30.
        EXPECT_EQ(get_cross_cnt_of_from_chinese(recog_turn, 2, 37, image.col_bytes, 27 / 8), 10 * bars) << bars;
    }
    OCR_CHAR_IMAGE blank = barsImage(0);
    transfer_image(&blank, recog_turn);
    EXPECT_EQ(get_cross_cnt_of_from_chinese(recog_turn, 2, 37, blank.col_bytes, 3), 0);
    OCR_CHAR_IMAGE one = barsImage(1); // one run a column: no column counts
    transfer_image(&one, recog_turn);
    EXPECT_EQ(get_cross_cnt_of_from_chinese(recog_turn, 2, 37, one.col_bytes, 3), 0);
}

TEST_F(ChineseFuzzyTest, TwoWrittenWithThreeStrokesBecomesThree)
{
    recog_language = 1;
    OCR_CHAR_IMAGE image = barsImage(3);
    transfer_image(&image, recog_turn);
    OCR_CHAR ch = candidates({kGbTwo, 100, 200, 300});
    // Three bars count as 30, so the set goes in front with three leading. The candidate count
    // grows by the set's members, 4 + 3 = 7.
    process_fuzzy_chinese(&ch, &image, 6);
    EXPECT_EQ(ch.Code[0], kGbThree);
    EXPECT_EQ(ch.Code[1], kGbTwo);
    EXPECT_EQ(ch.Code[2], kEqual);
    EXPECT_EQ(ch.Code[3], 100); // the old second candidate follows the set
    EXPECT_EQ(ch.nCandidate, 7);

    // Two strokes: 二 already leads its list, nothing moves.
    OCR_CHAR_IMAGE two = barsImage(2);
    // recog_turn is one shared buffer, so it has to be refilled whenever the next check uses
    // another image.
    transfer_image(&two, recog_turn);
    OCR_CHAR kept = candidates({kGbTwo, 100, 200});
    process_fuzzy_chinese(&kept, &two, 6);
    EXPECT_EQ(kept.Code[0], kGbTwo);
    EXPECT_EQ(kept.Code[1], 100);
    EXPECT_EQ(kept.nCandidate, 3);

    // A limit below the set's number leaves the character alone.
    transfer_image(&image, recog_turn);
    OCR_CHAR limited = candidates({kGbTwo});
    process_fuzzy_chinese(&limited, &image, 0);
    EXPECT_EQ(limited.Code[0], kGbTwo);
}

TEST_F(ChineseFuzzyTest, SelectionTable)
{
    // cc is a stroke count as the test above measures it, ten times the number of strokes. Passing
    // it in directly lets the table choose a count without drawing an image.
    struct Case {
        int language, first, cc, width, height;
        std::vector<int> front; // expected leading codes; empty: unchanged
    };
    // The h in the row notes works out as 100 * height / width: 10 x 5 gives 50 and puts sun
    // first, 100 x 5 gives 5 and puts say first.
    const Case cases[] = {
        {0, kBig5Two, 30, 36, 26, {kBig5Three, kBig5Two, kEqual}},
        {0, kBig5Two, 20, 36, 26, {}},
        {1, kGbMouth, 30, 100, 10, {}},                                // h = 10: no change
        {1, kGbMouth, 30, 10, 5, {kGbSun, kGbSay, kGbEye, kGbMouth}},  // h = 50
        {1, kGbMouth, 30, 100, 5, {kGbSay, kGbSun, kGbEye, kGbMouth}}, // h = 5
        {1, kGbSun, 40, 10, 10, {kGbEye, kGbSun, kGbSay, kGbMouth}},
        {1, kGbSun, 10, 10, 10, {kGbMouth, kGbSun, kGbSay, kGbEye}},
        {2, 2431, 30, 10, 10, {1330, 2431, 237, kEqual}},
        {2, 213, 30, 10, 10, {265, 213}},
        {3, 2000, 30, 10, 10, {}}, // Korean has no fuzzy sets
    };
    for (const Case& c : cases) {
        recog_language = c.language;
        // Ten candidates, so that an inserted set has to push some codes out; 11 to 19 show where
        // the old ones went.
        OCR_CHAR ch = candidates({c.first, 11, 12, 13, 14, 15, 16, 17, 18, 19});
        ch.nWidth = c.width;
        ch.nHeight = c.height;
        const int set = get_chinese_fuzzy_set(&ch);
        if (c.language == 3) {
            EXPECT_EQ(set, 0);
        }
        // This also runs for Korean, where the set is 0, and must then leave the list as it was.
        select_from_chinese_fuzzy_set(&ch, set, c.cc);
        if (c.front.empty()) {
            EXPECT_EQ(ch.Code[0], c.first) << c.language << "/" << c.first << "/" << c.cc;
            EXPECT_EQ(ch.Code[1], 11);
            continue;
        }
        const int n = static_cast<int>(c.front.size());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(ch.Code[i], c.front[static_cast<size_t>(i)]) << c.language << "/" << c.first << " at " << i;
        EXPECT_EQ(ch.Code[n], 11);  // old codes 1.. follow
        // With a front of four, code 11 moves to slot 4 while slot 9 still holds 19. Slots 5 to 8
        // cannot hold all of 12 to 18, so the codes lost come from before the last one.
        EXPECT_EQ(ch.Code[9], 19);  // the last slot keeps its code
        // The count was already 10 and must not grow with the insertion.
        EXPECT_EQ(ch.nCandidate, 10);
    }
}

TEST(ChineseQualityTest, HeavyStrokesDemoteLatinShapesTakenForStrokes)
{
    struct Case {
        std::vector<int> codes, expected;
    };
    // The promoted code changes places with the first one and the rest stay put: in the first row
    // slots 0 and 2 are exchanged and -108 keeps slot 1. Codes are negated ASCII, so -73 is a
    // capital I, which does not qualify either.
    const Case cases[] = {
        {{-49, -108, 1234}, {1234, -108, -49}},  // "1", "l", then an ideograph
        {{-49, -65, 1234}, {-65, -49, 1234}},    // "A" is not taken for strokes
        {{-49, -108, -73}, {-49, -108, -73}},    // nothing qualifies: no change
        {{1234, -49}, {1234, -49}},
    };
    for (const Case& c : cases) {
        OCR_CHAR ch{};
        for (size_t i = 0; i < c.codes.size(); ++i)
            ch.Code[i] = c.codes[i];
        ch.nCandidate = static_cast<int>(c.codes.size());
        glyphon::classify::promoteForHeavyStrokes(&ch);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(ch.Code[i], c.expected[i]) << i;
    }
}

// Staged matching over 300 classes whose middle-I distances are set through
// their primary T references (the feature is all zeros).
class StagedMatchingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Matches the 128-byte records that references() stores.
        T_DIM = 128;
        recog_multi_mean = recog_multi_mid_one = recog_pure_T = 0;
        // Against an all-zero feature, the city-block distance to a reference is just the sum of
        // its bytes, so a test can set it directly.
        std::memset(T_feat_fin, 0, sizeof T_feat_fin);
        // The matcher works through global pointers into buffers that this fixture owns, hence the
        // reset to null in TearDown.
        err1 = errBuffer_.data();
        code_buf = codeBuffer_.data();
        savedCos_ = hd_cos; // no cosine references: every class gets the same cosine term
        hd_cos = 0;
    }
    // Written to be run twice, since a test calls it in its body before the framework does.
    // Clearing the handle prevents a second free, and restoring hd_cos first lets the next SetUp
    // save the true value again instead of 0.
    void TearDown() override
    {
        if (hd_recog_pri > 0)
            mem_free_bank(hd_recog_pri);
        hd_recog_pri = 0;
        err1 = nullptr;
        code_buf = nullptr;
        hd_cos = savedCos_;
    }
    // Stores one reference per class whose bytes add up to the wanted distance.
    void references(const std::vector<int>& distances)
    {
        const int n = static_cast<int>(distances.size());
        hd_recog_pri = mem_create_bank("recog_p_test", 128, n);
        ASSERT_GT(hd_recog_pri, 0);
        for (int c = 0; c < n; ++c) {
            uint8_t ref[128] = {};
            int left = distances[static_cast<size_t>(c)];
            // The distance is spread over the first 48 bytes, at most 255 in each: 750 becomes
            // 255, 255, 240. The largest that fits is 48 * 255 = 12240.
            for (int i = 0; i < 48 && left > 0; ++i) {
                ref[i] = static_cast<uint8_t>(std::min(left, 255));
                left -= ref[i];
            }
            mem_store_bank(hd_recog_pri, c, ref, 1);
        }
        // The class list is simply 0, 1, 2 and so on, so a class number is also the index of its
        // distance.
        classes_.resize(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c)
            classes_[static_cast<size_t>(c)] = c;
    }
    std::vector<int32_t> errBuffer_ = std::vector<int32_t>(RECOG_MAX_MIDDLE);
    std::vector<int32_t> codeBuffer_ = std::vector<int32_t>(RECOG_MAX_MIDDLE);
    std::vector<int32_t> classes_;
    int32_t savedCos_ = 0;
};

// 300 classes with a mean distance of 4000 (bucket width 100): `low` at 50
// (bucket 0), `mid` at 750 (bucket 7), the rest far away.
std::vector<int> histogramCase(int low, int mid)
{
    std::vector<int> d;
    d.insert(d.end(), static_cast<size_t>(low), 50);
    d.insert(d.end(), static_cast<size_t>(mid), 750);
    const int rest = 300 - low - mid - 1;
    const int sum = low * 50 + mid * 750;
    d.insert(d.end(), static_cast<size_t>(rest), 5280);
    // The last class balances the list to 300 * 4000 = 1200000. For 58 low and 17 mid there are
    // 224 far ones, and it gets 1200000 - 15650 - 1182720 = 1630.
    d.push_back(1200000 - sum - rest * 5280);
    return d;
}

TEST_F(StagedMatchingTest, AFullBucketPastTheTargetIsDroppedOnlyWhenEnoughIsLeft)
{
    references(histogramCase(58, 17)); // 58 then 75 > 72 with 58 > 54: bucket 7 dropped
    tu_match(2, classes_.data(), 300);
    EXPECT_EQ(member_no, 58);
    EXPECT_EQ(recog_opt_num, 50);
    // The low classes come first in the list and are numbered 0 to 57, so a class of 58 or more
    // would have come from the dropped bucket.
    for (int i = 0; i < recog_opt_num; ++i)
        EXPECT_LT(recog_kbest_rank[i].cls, 58);
    // Frees the first bank and rebuilds the globals so that the second histogram starts afresh.
    TearDown();
    SetUp();
    references(histogramCase(50, 30)); // 50 then 80 > 72 but 50 > 54 fails: bucket 7 stays
    tu_match(2, classes_.data(), 300);
    EXPECT_EQ(member_no, 80);
    EXPECT_EQ(recog_opt_num, 50);
}

TEST_F(StagedMatchingTest, OneClassLeavesNoCandidate)
{
    references({500});
    tu_match(2, classes_.data(), 1);
    EXPECT_EQ(member_no, 0);
    EXPECT_EQ(recog_opt_num, 0);
    // The fine stage has to cope with the empty list that the middle stage left.
    t_match(2);
    OCR_CHAR ch{};
    EXPECT_EQ(copy_kbest_candidates(&ch, 0, 0), 0);
}

TEST_F(StagedMatchingTest, ZeroDistancesDoNotDivideByZero)
{
    // The mean distance is 0 here, and so is a bucket width derived from it.
    references(std::vector<int>(20, 0));
    tu_match(2, classes_.data(), 20);
    EXPECT_EQ(member_no, 20);
    EXPECT_EQ(recog_opt_num, 20);
}

TEST_F(StagedMatchingTest, FineStageRanksTheTenBestAscending)
{
    std::vector<int> d;
    // 53 and 120 have no common factor, so c * 53 % 120 takes every value from 0 to 119 once. The
    // distances are distinct, 37 apart and out of class order: class 0 gets 100, class 1 gets 100
    // + 37 * 53 = 2061.
    for (int c = 0; c < 120; ++c)
        d.push_back(100 + 37 * ((c * 53) % 120));
    references(d);
    tu_match(2, classes_.data(), 120);
    t_match(2);
    ASSERT_GE(recog_opt_num, 10);
    for (int i = 1; i < 10; ++i)
        EXPECT_LE(recog_kbest_rank[i - 1].distance, recog_kbest_rank[i].distance);
    EXPECT_EQ(recog_kbest_rank[0].cls, 0); // distance 100 is the smallest
}

TEST_F(StagedMatchingTest, RelationOrderKeepsTheBestInFront)
{
    references({900, 100, 500, 300});
    std::vector<int32_t> list{0, 1, 2, 3};
    // The list is reordered in place by distance: 100, 300, 500, 900 belong to classes 1, 3, 2, 0.
    tu_match_for_relation(2, list.data(), 4);
    EXPECT_EQ(list, (std::vector<int32_t>{1, 3, 2, 0}));
}

} // namespace
