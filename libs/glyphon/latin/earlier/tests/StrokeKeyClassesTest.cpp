// The re-dispatch of stroke shapes by their deep side steps, and the
// discriminators of right bays with left bays, on states set by hand.
#include "HandState.h"
#include "RegionLists.h"
#include "libs/glyphon/latin/earlier/StrokeKeyClasses.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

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
    // columns (at least 7w/24 = 3) at the step's row vetoes. Two deep right
    // steps alone go to the recogniser of key 1700.
    struct Case {
        const char* what;
        int shoulderRow; // last full row; -1 for a plain bar
        std::vector<std::pair<int, int>> left, right;
        const char* called; // the stand-in reached, or nullptr for none
    } cases[] = {
        {"no deep step on either side", -1, {{-5, 2}}, {{6, 2}}, nullptr},
        {"two deep right steps", -1, {}, {{6, 3}, {16, 4}}, "FRE_1700"},
        {"three deep right steps go past the two-step class", -1, {}, {{6, 3}, {16, 4}, {25, 5}}, nullptr},
        {"a left step of w/4 - 1 is not deep", -1, {{-5, 2}}, {{6, 3}, {16, 4}}, "FRE_1700"},
        {"a left step of w/4 is deep: no longer the right-only class", -1, {{-5, 3}}, {{6, 3}, {16, 4}}, nullptr},
        {"inward right step at row h/3 exactly never vetoes", 9, {}, {{-10, 8}, {25, 4}}, "FRE_1700"},
        {"inward right step at row h/3 + 1 under a shoulder vetoes", 10, {}, {{-11, 8}, {25, 4}}, nullptr},
        {"inward right step at row h/2 + h/6 exactly never vetoes", 19, {}, {{-20, 8}, {25, 4}}, "FRE_1700"},
    };
    for (const Case& c : cases) {
        Hand hs(c.shoulderRow < 0 ? std::vector<std::string>(30, std::string(12, '#')) : shoulder(c.shoulderRow));
        FRE_CHAR_STATE* s = hs.get();
        int16_t* left = s->left_jumps;
        int16_t* right = s->right_jumps;
        left[0] = right[0] = 0;
        int i = 0;
        for (auto [row, size] : c.left) {
            left[1 + i] = static_cast<int16_t>(row);
            left[9 + i] = static_cast<int16_t>(size);
            left[0] = static_cast<int16_t>(++i);
        }
        i = 0;
        for (auto [row, size] : c.right) {
            right[1 + i] = static_cast<int16_t>(row);
            right[9 + i] = static_cast<int16_t>(size);
            right[0] = static_cast<int16_t>(++i);
        }
        fre::RecogniserScript script;
        for (const char* n : {"FRE_1700"})
            script.answers[n] = fre::ScriptedAnswer{1, 'x', 32};
        int r = 0;
        {
            fre::RecogniserScriptScope scope(script);
            r = FRE_second_class(s);
        }
        if (c.called) {
            ASSERT_EQ(script.calls.size(), 1u) << c.what;
            EXPECT_EQ(script.calls[0], c.called) << c.what;
            EXPECT_EQ(r, 1) << c.what;
            EXPECT_EQ(s->result_code, 'x') << c.what;
        } else {
            for (const auto& n : script.calls)
                EXPECT_NE(n, "FRE_1700") << c.what;
        }
        if (c.left.size() + c.right.size() == 2 && !c.called) {
            // nothing deep, or a veto: nothing called and nothing written
            EXPECT_TRUE(script.calls.empty()) << c.what;
            EXPECT_EQ(r, 0) << c.what;
            EXPECT_EQ(s->result_writes, 0u) << c.what;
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
