// The 4 and 5 verifiers on hand-set 24 x 16 shapes: each accepted whole,
// refused in the cut pass, and refused by the test its edge case names.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using DigitsFourFive = fretest::RecogTest;

// A tall bay open up and right over the stem, the left side turning out
// below it.
Hand four()
{
    Hand h(24, 16);
    h.add(h->right_bays, 2, 17, 4, 10, 2);
    Hand::steps(h->right_jumps, {2});
    Hand::jumps(h->left_profile, {-19});
    h.cols(2, 6, 10, 12);
    return h;
}

// The top bar over a two-row notch on the right and the bowl's bay on the
// left.
Hand five()
{
    Hand h(24, 16);
    h->top_hbar = 1;
    h->top_hbar_width = 15;
    h->right_stroke = -5;
    h.add(h->left_bays, 8, 12, 2, 10, 6);
    h.add(h->right_bays, 7, 7, 3, 5, 2);
    Hand::steps(h->left_jumps, {-10, 21}, {12, 3});
    Hand::jumps(h->right_profile, {-2, 5});
    h.cols(0, 15, 0, 8);
    return h;
}

struct DigitCase {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    int (*recogniser)(FRE_CHAR_STATE*);
    uint16_t code; // 0: rejected
};

} // namespace

TEST_F(DigitsFourFive, CasesAndCodes)
{
    const std::vector<DigitCase> cases = {
        {"4", four, [](Hand&) {}, FRE_4, '4'},
        {"4 in the cut pass", four, [](Hand& h) { h->pass_tag = 0x108; }, FRE_4, 0},
        {"4 with a short bay", four, [](Hand& h) { h->right_bays->regions[0].last_row = 14; }, FRE_4, 0},
        {"4 with a left bay", four, [](Hand& h) { h.add(h->left_bays, 18, 20, 0, 2, 6); }, FRE_4, 0},
        {"5", five, [](Hand&) {}, FRE_5, '5'},
        {"5 in the cut pass", five, [](Hand& h) { h->pass_tag = 0x108; }, FRE_5, 0},
        {"5 with a three-row notch", five,
         [](Hand& h) {
             h->right_bays->regions[0].first_row = 5;
             h->height_ladder[5] = 4;
         },
         FRE_5, 0},
        {"5 with a top bar of five sixths", five, [](Hand& h) { h->top_hbar_width = 13; }, FRE_5, 0},
    };
    for (const DigitCase& c : cases) {
        Hand h = c.make();
        c.change(h);
        EXPECT_EQ(c.recogniser(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
    }
}
