// The low-loop-with-a-right-bay discriminator on hand-set states (30 x 16,
// a tall letter, one loop over rows 18..27): the touching pairs f+r and f+i
// written as two characters with flag 4 alone, the upright b with or
// without a stroke on the right, the b refused in the cut pass over a small
// bottom bay, 5 or 6 by the strokes beside the loop's top row; the E, F and
// ampersand exits, and s (with S beside it) by the waist its own measure
// finds in a notched left side.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using LowLoopRightBay = fretest::RecogTest;

// A solid 30 x 16 box, or one with a notch in its left side deepest at row
// `waist` (7 columns, 4 on the rows beside), where the discriminator's own
// waist measure finds the waist.
std::vector<std::string> box(int waist)
{
    std::vector<std::string> rows(30, std::string(16, '#'));
    for (int r = waist - 1; waist > 0 && r <= waist + 1; ++r)
        rows[static_cast<size_t>(r)].replace(0, r == waist ? 7 : 4, r == waist ? 7 : 4, '.');
    return rows;
}

Hand lowLoop(int waist = 0)
{
    Hand s(box(waist), 2610);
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

struct LowLoopCase {
    const char* what;
    std::function<void(Hand&)> change;
    uint16_t code, second; // 0: rejected; second code of a pair
    uint16_t flags;        // exactly these after an acceptance
};

} // namespace

TEST_F(LowLoopRightBay, CasesAndCodes)
{
    const std::vector<LowLoopCase> cases = {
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
    for (const LowLoopCase& c : cases) {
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

namespace {

// The loop shortened to rows 18..24 (within h/4) and moved left of the
// middle (its centre of gravity at column 6).
void shortLeftLoop(Hand& h)
{
    FRE_REGION& l = h->loops->regions[0];
    l.last_row = 24;
    l.mid_row = 21;
    l.gravity_col = 6;
}

FRE_REGION& rightBay(Hand& h, int first, int last, int kind)
{
    FRE_REGION& r = h.add(h->right_bays, first, last, 10, 15, kind);
    r.open_start = 10;
    r.open_end = 15;
    return r;
}

// Bars across the top and the bottom, `top` and `bottom` columns wide, and
// a foot at the bottom left: the E and F tests' frame.
void bars(Hand& h, int top, int bottom)
{
    h->top_hbar = h->bottom_hbar = 1;
    h->top_hbar_width = static_cast<int16_t>(top);
    h->bottom_hbar_width = static_cast<int16_t>(bottom);
    h->foot_left = 1;
}

struct ExitCase {
    const char* what;
    std::function<void(Hand&)> change;
    uint16_t code;        // 0: rejected
    uint16_t alternative; // first candidate beside it
    uint16_t flags;       // exactly these after an acceptance
    int waist = 0;        // the row of the left side's notch (0: none)
};

} // namespace

TEST_F(LowLoopRightBay, SignAndLetterExits)
{
    const std::vector<ExitCase> cases = {
        {"E: a bay open down-right high, one open up-right below the middle, full bars", [](Hand& h) {
             shortLeftLoop(h);
             rightBay(h, 2, 8, 4);
             rightBay(h, 16, 17, 2);
             bars(h, 15, 15);
         }, 'E', 0, 32},
        {"no E with a bottom bar three columns short (nor b, open down-right)", [](Hand& h) {
             shortLeftLoop(h);
             rightBay(h, 2, 8, 4);
             rightBay(h, 16, 17, 2);
             bars(h, 15, 13);
             h->foot_left = 0;
         }, 0, 0, 0},
        {"F: one bay open down-right, the top bar wider than the bottom one by more than 5w/24", [](Hand& h) {
             shortLeftLoop(h);
             rightBay(h, 2, 8, 4);
             bars(h, 15, 11);
         }, 'F', 0, 32},
        {"no F in a shape of x-height type", [](Hand& h) {
             shortLeftLoop(h);
             rightBay(h, 2, 8, 4);
             bars(h, 15, 11);
             h->char_type = 2;
         }, 0, 0, 0},
        {"&: a bay open up-right past the loop, a shallow bottom bay, a foot at the top right", [](Hand& h) {
             shortLeftLoop(h);
             rightBay(h, 10, 20, 2);
             h.add(h->shallow_bottom_bays, 28, 29, 9, 13);
             h->top_foot_right = 3;
         }, '&', 0, 32},
        {"no & with the top-right foot at w/8: the shape goes on to b", [](Hand& h) {
             shortLeftLoop(h);
             rightBay(h, 10, 20, 2);
             h.add(h->shallow_bottom_bays, 28, 29, 9, 13);
             h->top_foot_right = 2;
         }, 'b', 0, 32},
        {"&: a bay open down-right at the top over one open up-right at the loop's top", [](Hand& h) {
             shortLeftLoop(h);
             rightBay(h, 2, 6, 4);
             rightBay(h, 13, 18, 2);
             h.add(h->shallow_bottom_bays, 28, 29, 9, 13);
         }, '&', 0, 32},
        {"&: late, a bay open up-right past the loop without a straight right side", [](Hand& h) {
             shortLeftLoop(h);
             rightBay(h, 10, 20, 2);
             Hand::edges(h->right_profile, {15, 15, 15, 15, 15});
             h->right_stroke = -2;
         }, '&', 0, 32},
        {"6, not &, with a straight right side", [](Hand& h) {
             shortLeftLoop(h);
             rightBay(h, 10, 20, 2);
             Hand::edges(h->right_profile, {15, 15, 15, 15, 15});
         }, '6', 0, 32},
        {"s: late, one bay open down-right in a shape of x-height type", [](Hand& h) {
             rightBay(h, 2, 8, 4);
             Hand::edges(h->right_profile, {15, 15, 15, 15, 15});
             h->char_type = 2;
         }, 's', 0, 32},
        {"6: the same shape of tall type", [](Hand& h) {
             rightBay(h, 2, 8, 4);
             Hand::edges(h->right_profile, {15, 15, 15, 15, 15});
         }, '6', 0, 32},
        {"s with S: the right edge turns in at the top and out above the waist", [](Hand& h) {
             turns(h);
             h->char_type = 2;
         }, 's', 'S', 16, 14},
        {"not s with the waist at the right edge's second turn (thin left side)", [](Hand& h) {
             turns(h);
             h->char_type = 2;
         }, 'b', 0, 32, 8},
        {"s with S: one right step up high, one left step between the middle and the loop's middle row", [](Hand& h) {
             Hand::steps(h->right_jumps, {-4}, {3});
             Hand::steps(h->left_jumps, {-18}, {3});
             h->char_type = 2;
         }, 's', 'S', 16, 19},
        {"not s with the waist above the middle: the shape goes on to b", [](Hand& h) {
             Hand::steps(h->right_jumps, {-4}, {3});
             Hand::steps(h->left_jumps, {-18}, {3});
             h->char_type = 2;
         }, 'b', 0, 32, 13},
    };
    for (const ExitCase& c : cases) {
        Hand h = lowLoop(c.waist);
        c.change(h);
        EXPECT_EQ(FRE_6(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(h->candidates[0], c.alternative) << c.what;
            EXPECT_EQ(h->verifier_flags, c.flags) << c.what;
        }
    }
}
