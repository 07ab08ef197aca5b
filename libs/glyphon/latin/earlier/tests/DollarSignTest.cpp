// The dollar sign verifier on hand-set shapes (24 x 16): the crossed S with
// two loops above and one below, refused with only one loop each side; the
// stroke without loops by the stem on top; the dense small loop by type.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using DollarSign = fretest::RecogTest;

FRE_REGION& loopAt(Hand& h, int first, int last, int l, int r)
{
    FRE_REGION& g = h.add(h->loops, first, last, l, r);
    g.first_start = g.last_start = static_cast<int16_t>(l);
    g.first_end = g.last_end = static_cast<int16_t>(r);
    return g;
}

Hand crossed()
{
    Hand h(24, 16);
    h->prev_char_class = 1;
    loopAt(h, 2, 9, 2, 6);
    loopAt(h, 2, 9, 9, 13);
    loopAt(h, 14, 21, 9, 13);
    h.cols(4, 12, 3, 12);
    return h;
}

// No loop: the stem on top, a left bay opening down, two left steps and
// one right step.
Hand stem()
{
    Hand h(24, 16);
    h->has_boot = 1;
    h->top_vbar = 1;
    h->top_vbar_left = 6;
    h->top_vbar_right = 9;
    h->left_stroke = 4;
    FRE_REGION& lb = h.add(h->left_bays, 14, 18, 0, 4, 8);
    lb.open_end = 4;
    Hand::steps(h->left_jumps, {14, -19});
    Hand::steps(h->right_jumps, {-7});
    return h;
}

struct DollarCase {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    bool accepted;
};

} // namespace

TEST_F(DollarSign, CasesAndCodes)
{
    const std::vector<DollarCase> cases = {
        {"three loops, two side by side above", crossed, [](Hand&) {}, true},
        {"the upper pair overlapping", crossed, [](Hand& h) { h->loops->regions[1].mid_left = 5; }, false},
        {"one loop above and one below", crossed, [](Hand& h) { h->loops->count = 2; h->loops->regions[1] = h->loops->regions[2]; }, false},
        {"a loop across the middle", crossed, [](Hand& h) { h->loops->regions[2].first_row = 10; }, false},
        {"after a small letter", crossed, [](Hand& h) { h->prev_char_class = 2; }, false},
        {"right side turning in high on a narrow top", crossed,
         [](Hand& h) {
             h.cols(4, 6, 3, 12);
             Hand::jumps(h->right_profile, {3});
         },
         false},
        {"no loop: the stem on top", stem, [](Hand&) {}, true},
        {"no loop: the stem too far left", stem, [](Hand& h) { h->top_vbar_left = 2; }, false},
        {"no loop: a right bay", stem, [](Hand& h) { h.add(h->right_bays, 2, 6, 12, 15, 4); }, false},
    };
    for (const DollarCase& c : cases) {
        Hand h = c.make();
        c.change(h);
        EXPECT_EQ(FRE_us_dollar(h.get()), c.accepted ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.accepted ? '$' : 0) << c.what;
    }
}
