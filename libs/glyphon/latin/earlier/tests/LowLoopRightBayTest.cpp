// The low-loop-with-a-right-bay discriminator on hand-set states (30 x 16,
// a tall letter, one loop over rows 18..27): the touching pairs f+r and f+i
// written as two characters with flag 4 alone, the upright b with or
// without a stroke on the right, the b refused in the cut pass over a small
// bottom bay, 5 or 6 by the strokes beside the loop's top row.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using LowLoopRightBay = fretest::RecogTest;

Hand lowLoop()
{
    Hand s(30, 16, 2610);
    s->char_type = 5;
    s->prev_char_class = 3;
    s.add(s->loops, 18, 27, 4, 11);
    s.cols(0, 5, 0, 15);
    Hand::edges(s->right_profile, {5, 5, 15, 15, 15});
    return s;
}

// A right edge turning in at row 3 and out at row 8, above the loop.
void turns(Hand& h)
{
    Hand::jumps(h->right_profile, {-3, 8}, {4, 4});
}

// Row t of the loop: a left margin of 2, a first black run of u columns,
// the loop's white over 6 columns, a second black run of v columns.
void loopTopRow(Hand& h, int u, int v)
{
    FRE_GAP_ROW& row = h->gap_table[18];
    row.count = 3;
    row.runs[0] = {0, 2, 0};
    row.runs[1] = {static_cast<int16_t>(2 + u), 6, 0};
    const int end = 2 + u + 6 + v;
    row.runs[2] = {static_cast<int16_t>(end), static_cast<int16_t>(16 - end), 0};
}

struct Case {
    const char* what;
    std::function<void(Hand&)> change;
    uint16_t code, second; // 0: rejected; second code of a pair
    uint16_t flags;        // exactly these after an acceptance
};

} // namespace

TEST_F(LowLoopRightBay, CasesAndCodes)
{
    const std::vector<Case> cases = {
        {"f+r: a bay down-right over one up-right, the wing between them", [](Hand& h) {
             h.add(h->right_bays, 2, 5, 12, 15, 4);
             h.add(h->right_bays, 8, 14, 12, 15, 2);
             h->wing_row2 = 10;
             h->foot_left = h->foot_right = 1;
             h->top_right_col = 10;
         }, 'f', 'r', 4},
        {"f+i: the right edge turns above the loop, a left arm under the turn", [](Hand& h) {
             turns(h);
             h->top_right_col = 13;
             h->single_wing_row_a = 10;
         }, 'f', 'i', 4},
        {"no f+i with a right arm as well", [](Hand& h) {
             turns(h);
             h->top_right_col = 13;
             h->single_wing_row_a = 10;
             h->single_wing_row_b = 5;
             Hand::edges(h->right_profile, {13, 13, 15, 15, 15});
         }, 0, 0, 0},
        {"b: the top sample left of the middle", [](Hand&) {}, 'b', 0, 32},
        {"b with a stroke on the right (a bay opening up-right)", [](Hand& h) {
             h.add(h->right_bays, 3, 10, 10, 15, 2);
         }, 'b', 0, 32},
        {"no b under a bay opening down-right", [](Hand& h) { h.add(h->right_bays, 3, 8, 10, 15, 4); }, 0, 0, 0},
        {"no b in the cut pass over a small bottom bay to the right", [](Hand& h) {
             h->pass_tag = 0x0108;
             h.add(h->shallow_bottom_bays, 28, 29, 9, 13).first_end = 13;
         }, 0, 0, 0},
        {"b over the same bay outside the cut pass", [](Hand& h) {
             h.add(h->shallow_bottom_bays, 28, 29, 9, 13).first_end = 13;
         }, 'b', 0, 32},
        {"5: a thin stroke left of the loop's top, a wide one right", [](Hand& h) {
             turns(h);
             h->top_right_col = 14;
             Hand::edges(h->right_profile, {14, 14, 15, 15, 15});
             loopTopRow(h, 1, 3);
         }, '5', 0, 32},
        {"6: the right stroke no wider than two", [](Hand& h) {
             turns(h);
             h->top_right_col = 14;
             Hand::edges(h->right_profile, {14, 14, 15, 15, 15});
             loopTopRow(h, 1, 2);
         }, '6', 0, 32},
    };
    for (const Case& c : cases) {
        Hand h = lowLoop();
        c.change(h);
        EXPECT_EQ(FRE_6(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        EXPECT_EQ(h->code_count, c.second ? 2 : (c.code ? 1 : 0)) << c.what;
        EXPECT_EQ(h->second_code, c.second) << c.what;
        if (c.code) {
            EXPECT_EQ(h->verifier_flags, c.flags) << c.what;
        }
    }
}
