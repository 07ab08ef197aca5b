// The stroke discriminator's last stages on states set by hand: brackets and
// slanted strokes, the plain stems' exits with their codes, alternatives and
// flags, the provisional code a refusal leaves, and the two exits that end
// the stem tests without deciding anything.
#include "HandState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fretest;
using earliertest::Hand;

namespace {

using StrokeStems = RecogTest;

struct StemCase {
    const char* what;
    std::function<Hand()> make;
    int answer;
    uint16_t code;                    // 0: nothing written
    uint16_t flags;                   // the flags 32, 16 and 8 the exit sets
    std::vector<uint16_t> candidates; // written alternatives, in order
};

void checkStems(const StemCase& c)
{
    Hand hs = c.make();
    FRE_CHAR_STATE* s = hs.get();
    clearResult(s);
    const uint32_t writes = s->result_writes;
    EXPECT_EQ(FRE_flrt(s), c.answer) << c.what;
    EXPECT_EQ(s->result_code, c.code) << c.what;
    if (c.code == 0) {
        EXPECT_EQ(s->result_writes, writes) << c.what;
        return;
    }
    EXPECT_EQ(s->verifier_flags & (32 | 16 | 8), c.flags) << c.what;
    for (size_t i = 0; i < c.candidates.size(); ++i)
        EXPECT_EQ(s->candidates[i], c.candidates[i]) << c.what << " candidate " << i;
}

// The rows the side profiles sample, as the feature run sets them.
void sampleRows(Hand& hs)
{
    const int h = hs->height;
    const int rows[5] = {0, h / 4, h / 2, (3 * h) / 4, h - 1};
    for (int i = 0; i < 5; ++i)
        hs->left_profile[5 + i] = hs->right_profile[5 + i] = static_cast<int16_t>(rows[i]);
}

// A stem of h x w: bare, or with the features the stem tests read.
Hand strokeStem(int h, int w, int type = 2)
{
    Hand hs(h, w, 1100);
    hs->char_type = static_cast<uint8_t>(type);
    sampleRows(hs);
    return hs;
}

// Reaches the last bare-stem tests: a right foot with its protrusion, no
// top bar, nothing on the left.
Hand footedStem(std::vector<int> leftRows)
{
    Hand hs = strokeStem(24, 6);
    hs->foot_right = 2;
    hs->prone_4 = 20;
    std::vector<int> sizes(leftRows.size(), 1);
    Hand::steps(hs->left_jumps, leftRows, sizes);
    return hs;
}

// Reaches the barred stems' last tests: even bars, a right foot with its
// protrusion and a top-right protrusion.
Hand barredStem(std::vector<int> rightRows, int topRightFoot)
{
    Hand hs = strokeStem(24, 6, 5);
    hs->top_hbar = hs->bottom_hbar = 1;
    hs->top_hbar_width = hs->bottom_hbar_width = 6;
    hs->foot_right = 2;
    hs->top_foot_right = static_cast<int16_t>(topRightFoot);
    hs->prone_4 = 20;
    hs->prone_2 = 3;
    std::vector<int> sizes(rightRows.size(), 1);
    Hand::steps(hs->right_jumps, rightRows, sizes);
    return hs;
}

// 18 x 12 with even bars and both feet of 5 at the left bottom and the top
// right: it ends at the equal-bars test, which writes 'r' before its right
// step veto. With a shoulder the right step at row 9 widens the stroke
// from 4 to 12 columns.
Hand equalBars(bool shoulder)
{
    std::vector<std::string> rows(18, std::string(12, '#'));
    if (shoulder)
        for (int r = 0; r < 9; ++r)
            rows[r] = "####........";
    Hand hs(rows, 1100);
    sampleRows(hs);
    hs->top_hbar = hs->bottom_hbar = 1;
    hs->top_hbar_width = hs->bottom_hbar_width = 12;
    hs->foot_left = 5;
    hs->prone_6 = 10;
    hs->top_foot_right = 5;
    Hand::steps(hs->right_jumps, {9}, {2});
    return hs;
}

// Top bar, bottom bar and a top-right protrusion over a box of h x w whose
// right edge keeps to the last column.
Hand tallBarred(int h, int w)
{
    Hand hs = strokeStem(h, w, 5);
    hs->top_hbar = hs->bottom_hbar = 1;
    hs->top_hbar_width = hs->bottom_hbar_width = static_cast<int16_t>(w);
    hs->top_foot_right = 1;
    hs->prone_2 = 3;
    Hand::edges(hs->right_profile, {w - 1, w - 1, w - 1, w - 1, w - 1});
    return hs;
}

// A wide bottom bar under a thin stem (type 5): L and l.
Hand footOnTheRight(int topLeft, int bottomRight, bool sameEdges)
{
    Hand hs = strokeStem(24, 12, 5);
    hs->bottom_hbar = 1;
    hs->bottom_hbar_width = 12;
    hs->top_foot_left = static_cast<int16_t>(topLeft);
    hs->foot_right = static_cast<int16_t>(bottomRight);
    Hand::edges(hs->right_profile, {3, 3, 3, 3, sameEdges ? 3 : 11});
    return hs;
}

} // namespace

TEST_F(StrokeStems, StemExitsCodesAndFlags)
{
    constexpr uint16_t kFlag = 32, kCase = 16, kOwn = 8;
    const StemCase cases[] = {
        {"a bare thin stem is l", [] { return strokeStem(24, 6); }, 1, 'l', kFlag, {}},
        {"a bare stem of 10 x 4 is the apostrophe with l, 1 and I, flag 8 alone", [] { return strokeStem(10, 4); }, 1,
         '\'', kOwn, {'l', '1', 'I'}},
        {"two rows taller (h - 2w > 3) it is l", [] { return strokeStem(12, 4); }, 1, 'l', kFlag, {}},
        {"a footed stem is l", [] { return footedStem({}); }, 1, 'l', kFlag, {}},
        {"the wide bottom bar on the right is L with L, l and flag 16 only",
         [] { return footOnTheRight(0, 8, false); }, 1, 'L', kCase, {'L', 'l'}},
        {"with a small top-left foot it is l with l and L (bottom foot of 3)",
         [] { return footOnTheRight(1, 3, false); }, 1, 'l', kCase, {'l', 'L'}},
        {"with a straight right edge it is l with flags 32 and 16", [] { return footOnTheRight(1, 3, true); }, 1,
         'l', kFlag | kCase, {'l', 'L'}},
        {"a bottom foot of 2 names no L", [] { return footOnTheRight(1, 2, true); }, 1, 'l', kFlag | kCase,
         {'l', 0}},
        {"2h = 5w counts as h >= 2.5 w: refused", [] { return tallBarred(25, 10); }, 0, 0, 0, {}},
        {"one row lower it is l", [] { return tallBarred(24, 10); }, 1, 'l', kFlag, {}},
        {"equal bars without a shoulder: I over the provisional r", [] { return equalBars(false); }, 1, 'I', kFlag,
         {}},
        {"a 14-row shape 3 columns wider than high is refused",
         [] {
             Hand hs = strokeStem(14, 17, 5);
             hs->top_foot_left = 1;
             return hs;
         },
         0, 0, 0, {}},
        {"15 rows high it goes on to the apostrophe test and, wider than 9, is l",
         [] {
             Hand hs = strokeStem(15, 18, 5);
             hs->top_foot_left = 1;
             return hs;
         },
         1, 'l', kFlag, {}},
        {"a footed, flagged stem is l", [] {
             Hand hs = footedStem({});
             hs->top_foot_left = 1;
             hs->foot_left = 2;
             hs->prone_4 = 0;
             hs->prone_6 = 20;
             return hs;
         },
         1, 'l', kFlag, {}},
        {"after a digit the same stem is 1", [] {
             Hand hs = footedStem({});
             hs->top_foot_left = 1;
             hs->foot_left = 2;
             hs->prone_4 = 0;
             hs->prone_6 = 20;
             hs->prev_char_class = 2;
             return hs;
         },
         1, '1', kFlag, {}},
    };
    for (const StemCase& c : cases)
        checkStems(c);
}

TEST_F(StrokeStems, BracketsAndSlantedStrokes)
{
    constexpr uint16_t kFlag = 32;
    // 24 x 10: the top of a backslash is left of its bottom on both sides
    const auto backslash = [](std::vector<int> leftRows) {
        Hand hs = strokeStem(24, 10);
        hs.cols(0, 3, 6, 9);
        Hand::edges(hs->left_profile, {0, 2, 3, 5, 6});
        Hand::edges(hs->right_profile, {3, 5, 6, 8, 9});
        Hand::steps(hs->left_jumps, leftRows, std::vector<int>(leftRows.size(), 1));
        return hs;
    };
    // 24 x 8, type 6: even bars whose feet reach out to the left, the edges
    // stepping right from the bottom
    const auto rightBracket = [](int bottomRightFoot) {
        Hand hs = strokeStem(24, 8, 6);
        hs->top_hbar = hs->bottom_hbar = 1;
        hs->top_hbar_width = hs->bottom_hbar_width = 8;
        hs->top_foot_left = hs->foot_left = 4;
        hs->foot_right = static_cast<int16_t>(bottomRightFoot);
        hs.cols(0, 7, 0, 3);
        Hand::edges(hs->right_profile, {7, 6, 5, 4, 3});
        Hand::edges(hs->left_profile, {4, 3, 2, 1, 0});
        return hs;
    };
    const StemCase cases[] = {
        {"a backslash", [&] { return backslash({}); }, 1, '\\', kFlag, {}},
        {"with any side step it is refused before the backslash is considered", [&] { return backslash({-12}); },
         0, 0, 0, {}},
        {"bars with left feet over edges stepping left are ]", [&] { return rightBracket(0); }, 1, ']', kFlag, {}},
    };
    for (const StemCase& c : cases)
        checkStems(c);
}

TEST_F(StrokeStems, RefusalsLeaveOnlyTheirProvisionalCode)
{
    // the equal-bars test writes 'r' with flag 32 before its right-step veto:
    // a shoulder at the step refuses the stroke and the code stays
    Hand hs = equalBars(true);
    clearResult(hs.get());
    EXPECT_EQ(FRE_flrt(hs.get()), 0);
    EXPECT_EQ(hs->result_code, 'r');
    EXPECT_TRUE(hs->verifier_flags & 32);
}

TEST_F(StrokeStems, StemTestsThatDecideNothingRefuse)
{
    // Two exits ended the stem tests answering 1 without writing a code, so
    // the character kept whatever an earlier recogniser or pass had left.
    // They refuse now: the earlier switch answers 0 and saves no code, while
    // the same shapes without the steps still read as their neighbours do.
    struct Row {
        const char* what;
        std::function<Hand()> make;
        int answer;
        uint16_t code;
    } rows[] = {
        {"bare-stem tests, left step outside the middle band", [] { return footedStem({-5}); }, 0, 0},
        {"two left steps, only the second in the band", [] { return footedStem({-5, 12}); }, 0, 0},
        {"the same stem without steps is l", [] { return footedStem({}); }, 1, 'l'},
        {"barred-stem tests, a right step the veto lets pass", [] { return barredStem({-14}, 0); }, 0, 0},
        {"the same stem without steps is l", [] { return barredStem({}, 0); }, 1, 'l'},
        {"with even right feet it is I", [] { return barredStem({}, 2); }, 1, 'I'},
    };
    for (const Row& r : rows) {
        // the discriminator itself refuses, not only the switch's guard
        // against an acceptance that wrote nothing
        Hand direct = r.make();
        clearResult(direct.get());
        EXPECT_EQ(FRE_flrt(direct.get()), r.answer) << r.what;
        Hand hs = r.make();
        FRE_CHAR_STATE* s = hs.get();
        clearResult(s);
        s->result_code = 0;
        fre::NewLatinTableOff off;
        EXPECT_EQ(FRE_latin_classify(10, 15, 15, s), r.answer) << r.what;
        EXPECT_EQ(s->result_code, r.code) << r.what;
        if (r.answer == 0) {
            EXPECT_EQ(s->result_writes, 0u) << r.what;
        }
    }
}
