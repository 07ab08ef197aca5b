// The re-dispatch of stroke shapes by their deep side steps, and the
// discriminators of right bays with left bays, on states set by hand.
#include "HandState.h"
#include "RegionLists.h"
#include "libs/glyphon/latin/earlier/StrokeKeyClasses.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fretest;
using earliertest::addRegion;
using earliertest::Hand;

namespace {

using StrokeKeyClasses = RecogTest;


// 30 x 12: full rows down to row `last`, a four-column stem below it.
std::vector<std::string> shoulder(int last)
{
    std::vector<std::string> rows(30, "####........");
    for (int r = 0; r <= last; ++r)
        rows[r] = "############";
    return rows;
}

} // namespace

TEST_F(StrokeKeyClasses, DeepStepsChooseTheDiscriminator)
{
    // w = 12: a step is deep from w/4 = 3 columns on; h = 30: the veto band
    // is rows h/3 = 10 < r < h/2 + h/6 = 20, and a shoulder of 11 - 3
    // columns (at least 7w/24 = 3) at the step's row vetoes. Every state has
    // even bars and feet and a right wing at row 13: the discriminator of
    // two deep right steps alone reads it as the bar marker 15, the others
    // otherwise. Each answer is compared with the expected discriminator's
    // own answer on an identical state.
    using Recogniser = int (*)(FRE_CHAR_STATE*);
    struct Case {
        const char* what;
        int shoulderRow; // last full row; -1 for a plain bar
        std::vector<std::pair<int, int>> left, right;
        Recogniser expected; // nullptr: 0 without a result
    } cases[] = {
        {"no deep step on either side", -1, {{-5, 2}}, {{6, 2}}, nullptr},
        {"two deep right steps", -1, {}, {{6, 3}, {16, 4}}, FRE_1700},
        {"three deep right steps", -1, {}, {{6, 3}, {16, 4}, {25, 5}}, FRE_1800},
        {"a left step of w/4 - 1 is not deep", -1, {{-5, 2}}, {{6, 3}, {16, 4}}, FRE_1700},
        {"a left step of w/4 is deep", -1, {{-5, 3}}, {{6, 3}, {16, 4}}, FRE_6700},
        {"one deep step each side", -1, {{-5, 3}}, {{6, 3}}, FRE_6600},
        {"two deep left steps, one right", -1, {{-5, 3}, {9, 4}}, {{6, 3}}, FRE_7600},
        {"one deep right step", -1, {}, {{6, 3}}, FRE_1600},
        {"four deep right steps", -1, {}, {{6, 3}, {12, 3}, {16, 4}, {25, 5}}, FRE_1900},
        {"one deep left step", -1, {{-5, 3}}, {}, FRE_6100},
        {"two deep left steps", -1, {{-5, 3}, {9, 4}}, {}, FRE_6100},
        {"one deep left step, three right", -1, {{-5, 3}}, {{6, 3}, {16, 4}, {25, 5}}, FRE_7700},
        {"two deep steps each side", -1, {{-5, 3}, {9, 4}}, {{6, 3}, {16, 4}}, FRE_7700},
        {"three deep left steps and four right", -1, {{-5, 3}, {9, 4}, {22, 3}}, {{6, 3}, {12, 3}, {16, 4}, {25, 5}},
         FRE_7700},
        {"three deep left steps and fewer right: 0 without a call", -1, {{-5, 3}, {9, 4}, {22, 3}}, {{6, 3}},
         nullptr},
        {"inward right step at row h/3 exactly never vetoes", 9, {}, {{-10, 8}, {25, 4}}, FRE_1700},
        {"inward right step at row h/3 + 1 under a shoulder vetoes", 10, {}, {{-11, 8}, {25, 4}}, nullptr},
        {"inward right step at row h/2 + h/6 exactly never vetoes", 19, {}, {{-20, 8}, {25, 4}}, FRE_1700},
    };
    const auto make = [](const Case& c) {
        auto hs = std::make_unique<Hand>(c.shoulderRow < 0 ? std::vector<std::string>(30, std::string(12, '#'))
                                                           : shoulder(c.shoulderRow));
        FRE_CHAR_STATE* s = hs->get();
        const auto fill = [](int16_t* side, const std::vector<std::pair<int, int>>& list) {
            int i = 0;
            side[0] = 0;
            for (auto [row, size] : list) {
                side[1 + i] = static_cast<int16_t>(row);
                side[9 + i] = static_cast<int16_t>(size);
                side[0] = static_cast<int16_t>(++i);
            }
        };
        fill(s->left_jumps, c.left);
        fill(s->right_jumps, c.right);
        s->top_hbar = s->bottom_hbar = 1;
        s->top_hbar_width = s->bottom_hbar_width = 12;
        s->top_foot_left = s->top_foot_right = s->foot_left = s->foot_right = 4;
        s->single_wing_row_b = 13;
        clearResult(s);
        return hs;
    };
    for (const Case& c : cases) {
        auto routed = make(c);
        const int r = FRE_second_class(routed->get());
        FRE_CHAR_STATE* s = routed->get();
        if (!c.expected) {
            EXPECT_EQ(r, 0) << c.what;
            EXPECT_EQ(s->result_writes, 0u) << c.what;
            continue;
        }
        auto direct = make(c);
        const int d = c.expected(direct->get());
        EXPECT_EQ(r, d) << c.what;
        EXPECT_EQ(s->result_code, direct->get()->result_code) << c.what;
        EXPECT_EQ(s->verifier_flags, direct->get()->verifier_flags) << c.what;
        if (c.expected == FRE_1700) {
            EXPECT_EQ(s->result_code, 15) << c.what;
            EXPECT_EQ(s->verifier_flags, 1) << c.what;
        } else {
            EXPECT_NE(s->result_code, 15) << c.what;
        }
    }
}

TEST_F(StrokeKeyClasses, LeftBayOrderAndTheRecomputedStem)
{
    // two left bays over a stem with a wide right margin: open down then up
    // is the five, open up then down is refused
    for (const bool downFirst : {true, false}) {
        Hand hs(shoulder(2), 7700);
        FRE_CHAR_STATE* s = hs.get();
        addRegion(s->left_bays, 12, 16, downFirst ? 6 : 8);
        addRegion(s->left_bays, 20, 24, downFirst ? 8 : 6);
        s->top_hbar = 1;
        s->diff_sum_bottom_right = -4;
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_7700);
        EXPECT_EQ(r, downFirst ? 1 : 0) << downFirst;
        EXPECT_EQ(s->result_code, downFirst ? '5' : 0) << downFirst;
    }
    // one left bay open at the top and no right bay: the stem of the top
    // rows is searched again and left in the state, also when refused
    Hand hs(30, 12, 7600);
    FRE_CHAR_STATE* s = hs.get();
    addRegion(s->left_bays, 4, 20, 8);
    s->top_vbar = 0;
    s->top_vbar_left = s->top_vbar_right = 77;
    clearResult(s);
    EXPECT_EQ(fre::callRecogniser(s, FRE_7600), 0);
    EXPECT_NE(s->top_vbar_left, 77);
    EXPECT_EQ(s->result_writes, 0u);
}

TEST_F(StrokeKeyClasses, ThreeRightBays)
{
    // three right bays under three bars of one span with four right jumps
    // are an E; the same with its first two bays identical is refused
    for (const bool twin : {false, true}) {
        Hand hs(30, 12, 1800);
        FRE_CHAR_STATE* s = hs.get();
        addRegion(s->right_bays, 2, 8, 4);
        if (twin)
            addRegion(s->right_bays, 2, 8, 4);
        else
            addRegion(s->right_bays, 10, 14, 2);
        addRegion(s->right_bays, 16, 20, 4);
        s->right_profile[10] = 4;
        s->top_hbar = s->middle_hbar = s->bottom_hbar = 1;
        s->top_hbar_width = s->bottom_hbar_width = 12;
        s->middle_hbar_width = 9;
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_1800);
        EXPECT_EQ(r, twin ? 0 : 1) << twin;
        EXPECT_EQ(s->result_code, twin ? 0 : 'E') << twin;
        EXPECT_EQ(s->result_writes, twin ? 0u : 1u) << twin;
    }
}

TEST_F(StrokeKeyClasses, TwoRightBaysAndTheFootTolerance)
{
    // three bars over two right bays, the top bar far narrower than the
    // bottom one and the top-left corner in: refused with the retry note
    {
        Hand hs(30, 12, 1700);
        FRE_CHAR_STATE* s = hs.get();
        addRegion(s->right_bays, 2, 8, 4);
        addRegion(s->right_bays, 16, 22, 4);
        s->right_profile[10] = 2;
        s->top_hbar = s->middle_hbar = s->bottom_hbar = 1;
        s->top_hbar_width = 4;
        s->middle_hbar_width = 6;
        s->bottom_hbar_width = 12;
        s->top_left_col = 5;
        s->defect_mark = 0;
        clearResult(s);
        EXPECT_EQ(fre::callRecogniser(s, FRE_1700), 0);
        EXPECT_EQ(s->defect_mark, 1);
        EXPECT_EQ(s->result_writes, 0u);
    }
    // w = 6: w/6 is 1, and top feet one column apart still make the I; two
    // apart go on to the r of an x-height stroke with feet on the left
    struct Case {
        int topRightFoot;
        uint16_t code;
    } cases[] = {{3, 'I'}, {4, 'r'}};
    for (const Case& c : cases) {
        Hand hs(30, 6, 1700);
        FRE_CHAR_STATE* s = hs.get();
        s->top_hbar = s->bottom_hbar = 1;
        s->top_hbar_width = s->bottom_hbar_width = 6;
        s->top_foot_left = s->foot_left = s->foot_right = 2;
        s->top_foot_right = static_cast<int16_t>(c.topRightFoot);
        clearResult(s);
        EXPECT_EQ(fre::callRecogniser(s, FRE_1700), 1) << c.topRightFoot;
        EXPECT_EQ(s->result_code, c.code) << c.topRightFoot;
        EXPECT_EQ(s->verifier_flags, 32) << c.topRightFoot;
    }
}
