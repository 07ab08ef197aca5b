// The tests for joining pieces with stand-in recognisers: comma-like,
// confirmed, one character's extent with its vetoes, two-part kana by the
// code page's table, and the three-part ideograph's symbol route.
#include "CuttingTestPage.h"

#include <deque>

namespace cuttest {
namespace {

int kanaAnswer = -64;
std::deque<int> symbolAnswers;

class JoinTests : public CuttingTest {
protected:
    // The base SetUp runs first because it opens the pools that chain() draws from. The engine
    // table is a member, so it is still alive when the base TearDown resets the engines.
    void SetUp() override
    {
        CuttingTest::SetUp();
        engines_ = *recog_default_engines();
        // Reports success without looking at the image. The tests therefore need neither a bound
        // page nor drawn pixels, only rectangles and run counts.
        engines_.char_decode = [](const OCR_PAGE_IMAGE*, const OCR_CHAR*, OCR_CHAR_IMAGE*) { return 1; };
        engines_.Recognize_kana = [](OCR_CHAR_IMAGE*, OCR_CHAR* ch, int, int) {
            ch->nCandidate = 1;
            ch->Code[0] = kanaAnswer;
            // A distance easy to recognise: the accepted row of TwoPartKanaByTable expects this
            // same 77 back.
            ch->Distance[0] = 77;
            return 1;
        };
        // Answers are taken from the front, one a call, so a case lists them in the order the
        // pieces are read. Once the list is empty the answer is 64, which the three-part test does
        // not accept.
        engines_.symbol_recognition = [](OCR_CHAR_IMAGE*) {
            if (symbolAnswers.empty())
                return 64;
            const int a = symbolAnswers.front();
            symbolAnswers.pop_front();
            return a;
        };
        engines_.process_fuzzy_chinese = nullptr;
        recog_set_engines(&engines_);
        kanaAnswer = -64;
        symbolAnswers.clear();
        // Every box below is sized against this average of 40, and the limits in the cases follow
        // from it.
        avg_.avg_width = avg_.avg_height = 40;
        avg_.avg_gap = 6;
        avg_.gap_after_symbol = 10;
        avg_.direction = OCR_DIR_HORIZONTAL;
        cch_language = CCH_GB;
        cch_1st_kanji = 1;
    }
    void TearDown() override
    {
        // The chains hang on no line that would free them, so they go back one by one, before the
        // base TearDown closes the pools.
        for (OCR_CHAR* c : made_)
            char_free(c);
        made_.clear();
        cch_language = CCH_GB;
        cch_1st_kanji = 1;
        CuttingTest::TearDown();
    }
    // Characters in a chain, one component each, with `runs` black runs
    // a row (1: a plain stroke).
    std::vector<OCR_CHAR*> chain(const std::vector<Box>& boxes, int runs = 3)
    {
        std::vector<OCR_CHAR*> v;
        for (const Box& b : boxes) {
            OCR_CHAR* c = char_alloc();
            c->coord = c->ori_coord = {b.left, b.top, b.right, b.bottom};
            c->nWidth = b.right - b.left + 1;
            c->nHeight = b.bottom - b.top + 1;
            c->nType = 1;
            c->lpCpnt = component(b);
            // component() counts one run a row, so the factor is the number of runs a row: a box
            // 40 rows high with 3 gives 120.
            c->lpCpnt->nRun *= runs;
            v.push_back(c);
            made_.push_back(c);
        }
        // Written as i + 1 < size() so that an empty chain does not wrap the unsigned size below
        // zero.
        for (size_t i = 0; i + 1 < v.size(); ++i)
            v[i]->lpNext = v[i + 1];
        return v;
    }
    RECOG_ENGINES engines_{};
    AVG_PARA avg_{};
    std::vector<OCR_CHAR*> made_;
};

TEST_F(JoinTests, CommaLikeAndConfirmed)
{
    // A 4 by 4 piece, a full 40 by 40 one and a 4 by 6 one low in the line. The last keeps type 1,
    // so its smallness and place must make it comma-like, while the first is just as small but
    // refused for its type.
    auto c = chain({{0, 0, 3, 3}, {10, 0, 49, 39}, {60, 30, 63, 35}});
    c[0]->nType = 9; // a tiny blank
    EXPECT_EQ(like_comma_char(c[0], &avg_), 0);
    c[1]->nType = 2; // a large symbol
    EXPECT_EQ(like_comma_char(c[1], &avg_), 1);
    c[1]->nType = 1;
    EXPECT_EQ(like_comma_char(c[1], &avg_), 0);
    EXPECT_EQ(like_comma_char(c[2], &avg_), 1);
    EXPECT_EQ(not_comma_char(nullptr), 1);
    EXPECT_EQ(not_comma_char(c[1]), 1);

    struct Case {
        int code, mark, confirmed;
    };
    // Mark 32 is needed but not enough: -65 loses its confirmation when the mark is 0, while -105
    // and -46 stay unconfirmed even with it.
    const Case cases[] = {{-105, 32, 0}, {-65, 32, 1}, {-65, 0, 0}, {-64, 32, 1}, {500, 32, 1}, {-127, 32, 1}, {-46, 32, 0}};
    for (const Case& k : cases) {
        c[1]->Code[0] = k.code;
        c[1]->cMark = static_cast<int8_t>(k.mark);
        EXPECT_EQ(be_confirmed(c[1]), k.confirmed) << k.code << " " << k.mark;
    }
    EXPECT_EQ(be_confirmed(nullptr), 0);
}

TEST_F(JoinTests, ExtentOfOneCharacter)
{
    // avg_width 40: lo 0.8 gives 32, hi 1.2 gives 48 (spans strictly between).
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        int kana;
        int fits;
        // Matters for the pair of narrow upright boxes: with one run a row they are refused, and
        // the same boxes with two are accepted.
        int runs = 3;
    };
    // A span is the difference of the edges, not the inclusive width: 0 to 32 counts as 32 and
    // fails, 0 to 33 passes. The small lower right piece is refused when it reaches the bottom row
    // 39 and accepted when it ends at 35.
    const Case cases[] = {
        {"span 32 (lo)", {{0, 0, 15, 39}, {18, 0, 32, 39}}, -64, 0},
        {"span 33", {{0, 0, 15, 39}, {18, 0, 33, 39}}, -64, 1},
        {"span 47", {{0, 0, 22, 39}, {25, 0, 47, 39}}, -64, 1},
        {"span 48 (hi)", {{0, 0, 22, 39}, {25, 0, 48, 39}}, -64, 0},
        {"small piece in the lower right", {{0, 0, 29, 39}, {31, 30, 39, 39}}, -64, 0},
        {"small piece lower right, clear of the bottom", {{0, 0, 29, 39}, {31, 30, 39, 35}}, -64, 1},
        {"two single upright strokes", {{0, 0, 4, 39}, {30, 0, 34, 39}}, -64, 0, 1},
        {"two upright pieces of several strokes", {{0, 0, 4, 39}, {30, 0, 34, 39}}, -64, 1, 2},
        {"both read as kana by themselves", {{0, 0, 15, 39}, {18, 0, 33, 39}}, 150, 0},
        {"read as ideographs", {{0, 0, 15, 39}, {18, 0, 33, 39}}, 1500, 1},
    };
    // Lies between the readings of the last two rows: 150 falls below it and vetoes the join, 1500
    // falls above it and does not.
    cch_1st_kanji = 281;
    for (const Case& k : cases) {
        kanaAnswer = k.kana;
        auto c = chain(k.boxes, k.runs);
        // The later piece is the first argument and the one before it the second.
        EXPECT_EQ(fit_in_size(c[1], c[0], 0.8, 1.2, &avg_, OCR_DIR_HORIZONTAL), k.fits) << k.name;
    }
}

TEST_F(JoinTests, TwoPartKanaByTable)
{
    cch_language = CCH_JIS;
    struct Case {
        int code, dir, result, distance;
    };
    // Two halves of a square: horizontal codes with bit 1 and the plain
    // overlap rule pass; 219 has no bit, 284 is past the table.
    const Case cases[] = {{142, OCR_DIR_HORIZONTAL, 1, 77}, {219, OCR_DIR_HORIZONTAL, 0, 32767},
                          {284, OCR_DIR_HORIZONTAL, 0, 32767}, {5000, OCR_DIR_HORIZONTAL, 0, 32767},
                          {116, OCR_DIR_HORIZONTAL, 0, 32767}, {-64, OCR_DIR_HORIZONTAL, 0, 32767},
                          {283, OCR_DIR_HORIZONTAL, 0, 32767}};
    for (const Case& k : cases) {
        kanaAnswer = k.code;
        auto c = chain({{0, 0, 17, 39}, {21, 0, 39, 39}});
        // Starts at a value the function does not give, so that a distance left alone can be told
        // from the 32767 written when a reading is refused.
        int distance = -1;
        EXPECT_EQ(two_parts_KANA(c[0], &avg_, k.dir, &distance), k.result) << k.code;
        EXPECT_EQ(distance, k.distance) << k.code;
    }
    // Too short a span: nothing read, the distance not written.
    auto c = chain({{0, 0, 8, 39}, {10, 0, 15, 39}});
    int distance = -1;
    EXPECT_EQ(two_parts_KANA(c[0], &avg_, OCR_DIR_HORIZONTAL, &distance), 0);
    EXPECT_EQ(distance, -1);
}

TEST_F(JoinTests, ThreePartIdeograph)
{
    struct Case {
        const char* name;
        int language, kana;
        std::vector<int> symbols;
        int result;
    };
    const Case cases[] = {
        {"GB listed reading", CCH_GB, 150, {}, 1},
        {"Korean page: the same reading is not listed", CCH_KSC, 150, {}, 0},
        {"Korean page: symbol route", CCH_KSC, 150, {3, 2}, 1},
        {"Korean page: first piece not the symbol", CCH_KSC, 150, {4, 2}, 0},
        {"Korean page: last piece not the symbol", CCH_KSC, 150, {3, 3}, 0},
    };
    for (const Case& k : cases) {
        cch_language = k.language;
        kanaAnswer = k.kana;
        // Refilled for each case, since a refusal at the first piece can leave the second answer
        // unread.
        symbolAnswers.assign(k.symbols.begin(), k.symbols.end());
        // The edges of neighbouring pieces lie 5 apart (9 to 14, 25 to 30), inside the 10 allowed
        // after a symbol, so the gaps do not decide these rows.
        auto c = chain({{0, 0, 9, 39}, {14, 0, 25, 39}, {30, 0, 39, 39}});
        EXPECT_EQ(three_part_chinese(c[0], &avg_), k.result) << k.name;
    }
    // A gap after the first piece wider than the gap after a symbol.
    cch_language = CCH_KSC;
    // The same answers that passed above, so only the gap can refuse here: 9 to 24 is 15, more
    // than 10.
    symbolAnswers = {3, 2};
    auto c = chain({{0, 0, 9, 39}, {24, 0, 29, 39}, {30, 0, 39, 39}});
    EXPECT_EQ(three_part_chinese(c[0], &avg_), 0);
}

} // namespace
} // namespace cuttest
