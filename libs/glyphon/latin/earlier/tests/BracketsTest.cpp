// The square bracket verifier on hand-set tall narrow bars (30 x 8, the
// printed character type): feet to one side, or one straight edge with the
// column sums that allow short samples, and the gates that refuse.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using Brackets = fretest::RecogTest;

Hand bar()
{
    Hand h(30, 8);
    h->char_type = 6;
    h->top_hbar = 1;
    h->bottom_hbar = 1;
    return h;
}

// Right edge straight at the last column, a foot to the left at the bottom.
Hand closeByEdge()
{
    Hand h = bar();
    h->foot_left = 5;
    h.cols(2, 7, 0, 7);
    Hand::edges(h->right_profile, {7, 7, 7, 7, 7});
    Hand::edges(h->left_profile, {2, 2, 2, 2, 0});
    return h;
}

// Left edge straight at column 0, a head to the right at the top.
Hand openByEdge()
{
    Hand h = bar();
    h->top_foot_right = 5;
    h.cols(0, 7, 0, 5);
    Hand::edges(h->right_profile, {7, 5, 5, 5, 5});
    return h;
}

// Wide bars at top and bottom with a head and a foot on one side.
Hand byFeet(bool close)
{
    Hand h = bar();
    h->top_hbar_width = h->bottom_hbar_width = 8;
    (close ? h->top_foot_left : h->top_foot_right) = 5;
    (close ? h->foot_left : h->foot_right) = 5;
    h.cols(close ? 0 : 5, close ? 2 : 7, close ? 0 : 5, close ? 2 : 7);
    Hand::edges(h->right_profile, close ? std::vector<int>{2, 2, 2, 2, 2} : std::vector<int>{7, 7, 7, 7, 7});
    Hand::edges(h->left_profile, close ? std::vector<int>{0, 0, 0, 0, 0} : std::vector<int>{5, 5, 5, 5, 5});
    return h;
}

struct Case {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    uint16_t code; // 0: rejected
};

} // namespace

TEST_F(Brackets, CasesAndCodes)
{
    const std::vector<Case> cases = {
        {"] by its straight right edge", closeByEdge, [](Hand&) {}, ']'},
        // the sums let the edge run a column short at the bottom and at two samples
        {"] a column short at the bottom and two samples", closeByEdge,
         [](Hand& h) {
             h->bottom_right_col = 6;
             Hand::edges(h->right_profile, {7, 7, 6, 6, 7});
         },
         ']'},
        {"] short at the bottom only: neither sum nor full edge", closeByEdge,
         [](Hand& h) { h->bottom_right_col = 6; }, 0},
        {"] edge with a right foot", closeByEdge, [](Hand& h) { h->foot_right = 2; }, 0},
        {"] edge with a left arm", closeByEdge, [](Hand& h) { h->single_wing_row_a = 12; }, 0},
        {"] with a middle bar", closeByEdge, [](Hand& h) { h->middle_hbar = 1; }, 0},
        {"] of a small character type", closeByEdge, [](Hand& h) { h->char_type = 3; }, 0},
        {"] with a shallow top bay", closeByEdge, [](Hand& h) { h.add(h->shallow_top_bays, 0, 1, 3, 4); }, 0},
        {"[ by its straight left edge", openByEdge, [](Hand&) {}, '['},
        {"[ edge too wide for its height", openByEdge, [](Hand& h) { h->height_ladder[6] = 7; }, 0},
        {"] by its feet", [] { return byFeet(true); }, [](Hand&) {}, ']'},
        {"] feet with a right head", [] { return byFeet(true); }, [](Hand& h) { h->top_foot_right = 2; }, 0},
        {"[ by its feet", [] { return byFeet(false); }, [](Hand&) {}, '['},
        {"[ feet with narrow bars", [] { return byFeet(false); },
         [](Hand& h) { h->top_hbar_width = h->bottom_hbar_width = 4; }, 0},
    };
    for (const Case& c : cases) {
        Hand h = c.make();
        c.change(h);
        EXPECT_EQ(FRE_bracket(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_TRUE(h->verifier_flags & 32) << c.what;
        }
    }
}
