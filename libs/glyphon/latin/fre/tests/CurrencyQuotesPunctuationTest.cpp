// Currency, quotation and punctuation verifiers: their edge rules on solid
// marks whose remaining features are set by hand.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using CurrencyQuotesPunctuation = RecogTest;

void setProfile(int16_t* p, std::initializer_list<int> edges)
{
    int i = 0;
    for (int e : edges)
        p[i++] = static_cast<int16_t>(e);
}

} // namespace

TEST_F(CurrencyQuotesPunctuation, FullStopOnlyOnTheNormalPass)
{
    // a 12 x 12 solid square: with a wing row it may be a star, offered
    // second; any pass but the normal one leaves dots to the later stages
    struct Case {
        const char* what;
        uint16_t pass;
        int16_t wingRow;
        int size;
        int want;
        uint16_t flags, second;
    } cases[] = {
        {"normal pass, wing row", 0x101, 3, 12, 1, 8, '*'},
        {"normal pass, no wing row", 0x101, 0, 12, 1, 8, 183},
        {"patch pass", 0x102, 3, 12, 0, 0, kUntouchedCandidate},
        {"cut pass", 0x108, 0, 12, 0, 0, kUntouchedCandidate},
        {"15 x 15 with a wing row", 0x101, 3, 15, 1, 8, 183},
    };
    for (const Case& c : cases) {
        HandSetBar bar(c.size, c.size, 1100);
        FRE_CHAR_STATE* s = bar.s.get();
        s->pass_tag = c.pass;
        s->wing_row2 = c.wingRow;
        EXPECT_EQ(FRE_full_stop(s), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? '.' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], c.second) << c.what;
    }
}

TEST_F(CurrencyQuotesPunctuation, CommaAnswersOnlyItsOwnKeys)
{
    // a tall solid stroke whose right edge bends (-5): a comma under key
    // 1100, nothing under the earlier table's keys 1300 and 3300
    for (int16_t key : {1100, 1300, 3300}) {
        HandSetBar bar(20, 6, key);
        FRE_CHAR_STATE* s = bar.s.get();
        s->right_stroke = -5;
        s->black_count = 80; // under three quarters of the box
        const int want = key == 1100 ? 1 : 0;
        EXPECT_EQ(FRE_comma(s), want) << key;
        EXPECT_EQ(s->result_code, want ? ',' : 0) << key;
    }
}

TEST_F(CurrencyQuotesPunctuation, CommaNeverReachesTheTallHeight)
{
    // The comma's stroke of the case above, placed on the line: low (type
    // 0) or as tall as the x-height (2) it is a comma; one whose top stands
    // at the tall height on the baseline (5) or over-tall (6) is a serif 9
    // whose bowl lost its hairline, read "," in "9,000" and "1951". A cut's
    // trial piece is left to the cut's own checks.
    struct Case {
        int8_t type;
        uint16_t pass;
        int want;
    } cases[] = {{0, 0x101, 1}, {2, 0x101, 1}, {5, 0x101, 0}, {6, 0x101, 0}, {5, 0x108, 1}};
    for (const Case& c : cases) {
        HandSetBar bar(20, 6, 1100);
        FRE_CHAR_STATE* s = bar.s.get();
        s->pass_tag = c.pass;
        s->right_stroke = -5;
        s->black_count = 80;
        s->char_type = static_cast<uint8_t>(c.type);
        EXPECT_EQ(FRE_comma(s), c.want) << "type " << int(c.type) << " pass " << c.pass;
        EXPECT_EQ(s->result_code, c.want ? ',' : 0) << "type " << int(c.type) << " pass " << c.pass;
    }
}

TEST_F(CurrencyQuotesPunctuation, SolidiAcceptOnlyNarrowEndBars)
{
    // the top bar may span w/2 on a solidus, only less on a reverse solidus
    struct Case {
        int (*verifier)(FRE_CHAR_STATE*);
        int right, left, step, topSpan, want;
    } cases[] = {
        {FRE_solidus, -2, 2, -1, 5, 1},
        {FRE_solidus, -2, 2, -1, 6, 0},
        {FRE_reverse_solidus, -3, 3, 1, 4, 1},
        {FRE_reverse_solidus, -3, 3, 1, 5, 0},
        {FRE_solidus, -3, 3, -1, 4, 0}, // the line pair of the other slant
    };
    for (const Case& c : cases) {
        HandSetBar bar(20, 10, 1100);
        FRE_CHAR_STATE* s = bar.s.get();
        s->right_stroke = static_cast<int16_t>(c.right);
        s->left_stroke = static_cast<int16_t>(c.left);
        const int base = c.step < 0 ? 5 : 1;
        setProfile(s->left_profile, {base, base + c.step, base + 2 * c.step, base + 3 * c.step, base + 4 * c.step});
        setProfile(s->right_profile,
                   {base + 3, base + 3 + c.step, base + 3 + 2 * c.step, base + 3 + 3 * c.step, base + 3 + 4 * c.step});
        s->top_hbar_width = static_cast<int16_t>(c.topSpan);
        const uint16_t code = c.verifier == FRE_solidus ? '/' : '\\';
        EXPECT_EQ(c.verifier(s), c.want) << static_cast<char>(code) << " top span " << c.topSpan;
        EXPECT_EQ(s->result_code, c.want ? code : 0) << static_cast<char>(code) << " top span " << c.topSpan;
    }
}

namespace {

// A euro sign of 18 x 16: a C open to the right with two bars reaching out
// of its left side across the middle.
std::vector<std::string> euroRows()
{
    return {"......######....", "....##......###.", "...###......###.", "..###.........#.", "..##............",
            ".##.............", "##########......", "##########......", ".##.............", ".##.............",
            "##########......", "##########......", ".##.............", "..##............", "..###.........#.",
            "...###......###.", "....##......###.", "......######...."};
}

} // namespace

TEST_F(CurrencyQuotesPunctuation, EuroByItsBarsUnderEachKey)
{
    // one right bay: a ringed key searches from the bay down to the ring's
    // narrowest row, a plain key only beside a bay opening down or up-right;
    // the earlier switch's 1700 and 2700 test writes the code without a flag
    struct Case {
        const char* what;
        int (*verifier)(FRE_CHAR_STATE*);
        int16_t key;
        int loops, bays;
        int16_t kinds[2];
        int want;
        uint16_t flags;
    } cases[] = {
        {"ringed key, ring in the lower half", FRE_euro_sign, 2610, 1, 1, {4, 0}, 1, 32},
        {"earlier switch, 2610", FRE_old_EURO_SIGN, 2610, 1, 1, {4, 0}, 1, 32},
        {"plain key, bay opening left", FRE_euro_sign, 2600, 0, 1, {6, 0}, 0, 0},
        {"plain key, two bays", FRE_euro_sign, 2700, 0, 2, {4, 2}, 1, 32},
        {"earlier switch, 2700, two bays", FRE_old_EURO_SIGN, 2700, 0, 2, {4, 2}, 1, 0},
        {"earlier switch, 2711, two bays", FRE_old_EURO_SIGN, 2711, 0, 2, {4, 2}, 1, 32},
        {"earlier switch, key of no euro", FRE_old_EURO_SIGN, 2601, 0, 2, {4, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        ByteImage img(euroRows());
        StatePtr s = stateOf(img.image);
        s->shape_key = c.key;
        s->black_parts->count = 1;
        s->loops->count = static_cast<int16_t>(c.loops);
        s->loops->regions[0].first_row = 10;
        s->loops->regions[0].last_row = 15;
        s->loops->regions[0].narrow_row = 14;
        s->right_bays->count = static_cast<int16_t>(c.bays);
        FRE_REGION& upper = s->right_bays->regions[0];
        upper.kind = c.kinds[0];
        upper.first_row = 2;
        upper.last_row = c.bays == 2 ? 5 : 15;
        if (c.bays == 2) {
            FRE_REGION& lower = s->right_bays->regions[1];
            lower.kind = c.kinds[1];
            lower.first_row = 12;
            lower.last_row = 15;
        }
        s->result_code = 0;
        s->verifier_flags = 0;
        EXPECT_EQ(c.verifier(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 8364 : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
    }
}

TEST_F(CurrencyQuotesPunctuation, CurrencySignRingSpannedByTheBaysAboveAndBelow)
{
    // key 1109 has a shallow bay below the ring, key 1113 a deep one
    struct Case {
        const char* what;
        int16_t key;
        bool deepBelow;
        int aboveLeft;
        int want;
    } cases[] = {
        {"1109, shallow below", 1109, false, 3, 1},
        {"1113, deep below", 1113, true, 3, 1},
        {"1113, shallow below", 1113, false, 3, 0},
        {"1109, deep below", 1109, true, 3, 0},
        {"1109, the bay above narrower than the ring", 1109, false, 5, 0},
    };
    for (const Case& c : cases) {
        HandSetBar bar(16, 16, c.key);
        FRE_CHAR_STATE* s = bar.s.get();
        s->loops->count = 1;
        FRE_REGION& loop = s->loops->regions[0];
        loop.first_row = 4;
        loop.last_row = 12;
        loop.mid_left = 4;
        loop.mid_right = 11;
        s->shallow_top_bays->count = 1;
        s->shallow_top_bays->regions[0].mid_left = static_cast<int16_t>(c.aboveLeft);
        s->shallow_top_bays->regions[0].mid_right = 12;
        FRE_REGION_LIST* below = c.deepBelow ? s->deep_bottom_bays : s->shallow_bottom_bays;
        below->count = 1;
        below->regions[0].mid_left = 3;
        below->regions[0].mid_right = 12;
        EXPECT_EQ(FRE_currency_sign(s), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 164 : 0) << c.what;
    }
}

TEST_F(CurrencyQuotesPunctuation, InvertedQuestionMarkByItsRightBay)
{
    // a wide figure needs a low right bay opening up-right; a narrow one a
    // dot high above the hook, and without a right bay the empty region is
    // one column wide, too narrow
    struct Case {
        const char* what;
        int w, bays, bayFirst, want;
    } cases[] = {
        {"wide, low bay", 12, 1, 12, 1},
        {"narrow, high bay, dot on top", 10, 1, 4, 1},
        {"narrow, no right bay", 10, 0, 0, 0},
        {"wide, high bay", 12, 1, 4, 0},
    };
    for (const Case& c : cases) {
        HandSetBar bar(20, c.w, 0);
        FRE_CHAR_STATE* s = bar.s.get();
        s->black_parts->count = 2;
        s->black_parts->parts[0].bottom_row = 5;
        s->blank_bands[0] = 1;
        s->right_bays->count = static_cast<int16_t>(c.bays);
        if (c.bays) {
            FRE_REGION& rb = s->right_bays->regions[0];
            rb.kind = 2;
            rb.first_row = static_cast<int16_t>(c.bayFirst);
            rb.mid_left = 3;
            rb.mid_right = 8;
        }
        EXPECT_EQ(FRE_inverted_question_mark(s), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 191 : 0) << c.what;
    }
}

TEST_F(CurrencyQuotesPunctuation, PoundSignNeedsExactlyOneBarBetweenItsBays)
{
    // a stem with a bar across it between a bay opening down-right above and
    // one opening up-right below; a second complete bar below the first is
    // no pound sign
    for (bool secondBar : {false, true}) {
        std::vector<std::string> rows(24, "..###...........");
        rows[10] = rows[11] = "#############...";
        if (secondBar)
            rows[17] = rows[18] = "#############...";
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1700;
        s->black_parts->count = 1;
        s->right_bays->count = 2;
        s->right_bays->regions[0] = FRE_REGION{};
        s->right_bays->regions[0].kind = 4;
        s->right_bays->regions[0].first_row = 1;
        s->right_bays->regions[0].last_row = 8;
        s->right_bays->regions[1] = FRE_REGION{};
        s->right_bays->regions[1].kind = 2;
        s->right_bays->regions[1].first_row = 14;
        s->right_bays->regions[1].last_row = 22;
        s->top_left_col = 5;
        s->middle_hbar = 1;
        s->middle_hbar_first = 10;
        s->middle_hbar_last = 11;
        s->left_jumps[0] = 1;
        s->left_jumps[1] = -13;
        s->foot_left = 3;
        s->single_wing_row_a = 10;
        s->result_code = 0;
        EXPECT_EQ(FRE_pound_sign(s.get()), secondBar ? 0 : 1) << (secondBar ? "two bars" : "one bar");
        EXPECT_EQ(s->result_code, secondBar ? 0 : 163) << (secondBar ? "two bars" : "one bar");
    }
}
