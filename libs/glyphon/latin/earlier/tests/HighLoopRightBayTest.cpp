// The high-loop-with-right-bay discriminator: the last right-step test no
// longer accepts without a character, E needs an arm on the left, g of the
// wide bottom carries flag 1 alone, p always carries P and flag 16, and the
// waist it measures stays after a rejection.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace earliertest;

namespace {

using HighLoopRightBay = fretest::RecogTest;

constexpr int16_t kKey = 1611;

// A solid box of 24 x 16 with one loop over rows 3..10: its bottom rows are
// wide and reach the right edge, so the wide-bottom steps decide.
Hand wideBottom()
{
    Hand h(24, 16, kKey);
    h.add(h->loops, 3, 10, 4, 11);
    return h;
}

// A p: a ring over rows 0..13 and a stem of three columns on the left.
std::vector<std::string> pShape()
{
    std::vector<std::string> rows;
    for (int r = 0; r < 14; ++r)
        rows.push_back(r == 0 || r == 13 ? "..########.." : "##........##");
    for (int r = 14; r < 20; ++r)
        rows.push_back("###.........");
    return rows;
}

} // namespace

TEST_F(HighLoopRightBay, LastRightStepTestRefusesRatherThanNamingNothing)
{
    // the right edge turns in below the loop (row 15, loop to row 10); right
    // steps all outside rows 10..15 used to be accepted with no character,
    // and are refused through the switch like a step inside them
    struct Case {
        const char* what;
        int turns;
        std::vector<int> steps;
        int answer;
        uint16_t code;
    } cases[] = {
        {"steps outside the rows", 1, {2}, 0, 0},
        {"steps outside on both sides", 1, {2, -18}, 0, 0},
        {"a step inside the rows", 1, {12}, 0, 0},
        {"no right step", 1, {}, 1, 'e'},
        {"no turn", 0, {2}, 1, 'e'},
    };
    for (const Case& c : cases) {
        Hand h = wideBottom();
        Hand::jumps(h->right_profile, c.turns ? std::vector<int>{-15} : std::vector<int>{}, {6});
        Hand::steps(h->right_jumps, c.steps, std::vector<int>(c.steps.size(), 3));
        EXPECT_EQ(FRE_latin_classify_old(0, 0, 0, h.get()), c.answer) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        OCN_CHAR* rec = ocn_char_alloc();
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(SaveRecogChar(&h.img.image, h.get(), rec), c.answer) << c.what;
        EXPECT_EQ(h->verifier_flags, c.answer ? 32 : 0) << c.what;
        ocn_char_free(rec);
    }
}

TEST_F(HighLoopRightBay, EWithTwoDownRightBaysNeedsALeftArm)
{
    // two bays open to the right below the loop (the upper opening down,
    // the lower up) and wide bars: E only with a head or a foot on the left
    // of at least w/12 (2 columns of 24)
    struct Case {
        const char* what;
        int head, foot;
        bool e;
    } cases[] = {
        {"head of w/12", 2, 0, true},
        {"foot of w/12", 0, 2, true},
        {"head and foot of one column", 1, 1, false},
        {"no arm", 0, 0, false},
    };
    for (const Case& c : cases) {
        Hand h(30, 24, kKey);
        h->char_type = 5;
        h.add(h->loops, 2, 8, 6, 16);
        h.add(h->right_bays, 10, 13, 8, 23, 4);
        h.add(h->right_bays, 17, 22, 8, 23, 2);
        h->top_foot_left = static_cast<int16_t>(c.head);
        h->foot_left = static_cast<int16_t>(c.foot);
        h->top_hbar = h->bottom_hbar = 1;
        h->top_hbar_width = h->bottom_hbar_width = 22;
        const int r = FRE_ep(h.get());
        EXPECT_EQ(r == 1 && h->result_code == 'E', c.e) << c.what;
        if (c.e) {
            EXPECT_EQ(h->verifier_flags, 32) << c.what;
        }
    }
}

TEST_F(HighLoopRightBay, GUnderAWideBottomCarriesFlagOneAlone)
{
    // a shallow bay under the loop, wider on both sides, with a right head:
    // g with flag 1 and no other bit; without the head the shape reads e
    struct Case {
        int head;
        uint16_t code, flags;
    } cases[] = {{2, 'g', 1}, {1, 'e', 32}};
    for (const Case& c : cases) {
        Hand h = wideBottom();
        h.add(h->shallow_bottom_bays, 21, 23, 2, 13);
        h->top_foot_right = static_cast<int16_t>(c.head);
        EXPECT_EQ(FRE_latin_classify_old(0, 0, 0, h.get()), 1) << c.head;
        EXPECT_EQ(h->result_code, c.code) << c.head;
        EXPECT_EQ(h->verifier_flags, c.flags) << c.head;
        EXPECT_EQ(h->candidates[0], 0) << c.head;
    }
}

TEST_F(HighLoopRightBay, PAlwaysOffersCapitalPWithFlag16)
{
    struct Case {
        const char* what;
        int feet;  // both feet
        int loops; // a second loop sends the feet's p out at once
    } cases[] = {{"from the stem", 0, 1}, {"on two feet, two loops", 2, 2}};
    for (const Case& c : cases) {
        Hand h(pShape(), kKey);
        h.add(h->loops, 1, 12, 2, 9);
        if (c.loops == 2)
            h.add(h->loops, 15, 16, 1, 1);
        h->foot_left = h->foot_right = static_cast<int16_t>(c.feet);
        h.cols(0, 11, 0, 2);
        EXPECT_EQ(FRE_ep(h.get()), 1) << c.what;
        EXPECT_EQ(h->result_code, 'p') << c.what;
        EXPECT_EQ(h->candidates[0], 'P') << c.what;
        EXPECT_EQ(h->verifier_flags, 16) << c.what;
    }
}

TEST_F(HighLoopRightBay, WaistMeasuredBelowTheLoopStaysAfterARefusal)
{
    // two right turns, the first below the loop and the second downward:
    // the waist is measured over rows 10..20 and kept when the shape is
    // refused
    Hand h = wideBottom();
    Hand::jumps(h->right_profile, {-15, 20}, {6, 6});
    Hand::steps(h->right_jumps, {12}, {3});
    h->has_waist = 7;
    h->waist_row = h->waist_width = 77;
    EXPECT_EQ(FRE_ep(h.get()), 0);
    EXPECT_EQ(h->has_waist, 0) << "rewritten by the measure";
    EXPECT_EQ(h->waist_row, 0);
    EXPECT_EQ(h->waist_width, 0);
    EXPECT_EQ(h->result_code, 0);
}
