// The tall narrow symbols on hand-set strokes (30 x 8, the printed
// character type): square brackets by their feet or one straight edge with
// the column sums that allow short samples; parentheses by the bow of their
// edges with the uncertain ) exits; the exclamation mark by the neck above
// its dot, which stays in the wing row whatever the answer.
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

struct BracketCase {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    uint16_t code; // 0: rejected
};

} // namespace

TEST_F(Brackets, CasesAndCodes)
{
    const std::vector<BracketCase> cases = {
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
    for (const BracketCase& c : cases) {
        Hand h = c.make();
        c.change(h);
        EXPECT_EQ(FRE_bracket(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_TRUE(h->verifier_flags & 32) << c.what;
        }
    }
}

namespace {

// A ( : both ends at the right, the left edge bowing out to column 0.
Hand openRound()
{
    Hand h(30, 8);
    h->char_type = 6;
    h->left_stroke = 2;
    h.cols(5, 7, 5, 4);
    Hand::edges(h->left_profile, {5, 2, 0, 2, 5});
    Hand::edges(h->right_profile, {7, 5, 3, 5, 4});
    return h;
}

// A ) : both ends at the left, the right edge bowing out to the last column.
Hand closeRound()
{
    Hand h(30, 8);
    h->char_type = 6;
    h.cols(0, 3, 0, 3);
    Hand::edges(h->left_profile, {0, 2, 4, 2, 0});
    Hand::edges(h->right_profile, {3, 5, 7, 5, 3});
    return h;
}

struct RoundCase {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    uint16_t code;  // 0: rejected
    uint16_t flags; // exactly these after the answer
    uint16_t alt0, alt1;
};

} // namespace

TEST_F(Brackets, ParenthesesByTheBowOfTheirEdges)
{
    const std::vector<RoundCase> cases = {
        {"( by its left bow", openRound, [](Hand&) {}, '(', 32, 0, 0},
        {"( of a descender letter, ends clear of the right edge", openRound,
         [](Hand& h) {
             h->left_stroke = 1;
             h->char_type = 4;
             h->bottom_right_col = 6;
         },
         '(', 32, 0, 0},
        {"( bowing on the right edge only", openRound,
         [](Hand& h) {
             h->left_stroke = 1;
             h->char_type = 5;
             h->bottom_right_col = 6;
             Hand::edges(h->left_profile, {5, 2, 0, 0, 5});
             Hand::edges(h->right_profile, {7, 5, 3, 4, 6});
         },
         '(', 32, 0, 0},
        {"( with neither bow", openRound,
         [](Hand& h) {
             h->left_stroke = 1;
             h->char_type = 5;
             Hand::edges(h->left_profile, {5, 2, 0, 0, 5});
         },
         0, 0, 0, 0},
        {"( with a head on the left goes to the ) tests and fails", openRound,
         [](Hand& h) { h->top_foot_left = 2; }, 0, 0, 0, 0},
        {") of the printed type, top end off the upper sample: no flag", closeRound, [](Hand&) {}, ')', 0, 0, 0},
        {") of the printed type, top end on the upper sample: ) or J", closeRound,
         [](Hand& h) { h->top_right_col = 5; }, ')', 8, ')', 'J'},
        {") of a tall letter by its left bow", closeRound, [](Hand& h) { h->char_type = 5; }, ')', 32, 0, 0},
        {") with a foot on the right", closeRound, [](Hand& h) { h->foot_right = 1; }, 0, 0, 0, 0},
        {") with a left step", closeRound, [](Hand& h) { Hand::steps(h->left_jumps, {-10}, {2}); }, 0, 0, 0, 0},
        {") with a neck row", closeRound, [](Hand& h) { h->wing_row = 20; }, 0, 0, 0, 0},
        {") with a shallow bottom bay", closeRound, [](Hand& h) { h.add(h->shallow_bottom_bays, 27, 29, 2, 4); },
         0, 0, 0, 0},
        {") of a small character type", closeRound, [](Hand& h) { h->char_type = 3; }, 0, 0, 0, 0},
        {") as wide as half its height", closeRound, [](Hand& h) { h->width = 15; }, 0, 0, 0, 0},
    };
    for (const RoundCase& c : cases) {
        Hand h = c.make();
        c.change(h);
        EXPECT_EQ(FRE_parenthese(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        EXPECT_EQ(h->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(h->candidates[0], c.alt0) << c.what;
        EXPECT_EQ(h->candidates[1], c.alt1) << c.what;
    }
}

namespace {

// A stroke 6 columns wide narrowing to 2 at row `neck` and widening again
// to a dot below it, 30 rows high.
Hand bang(int neck)
{
    std::vector<std::string> rows(30, ".######.");
    for (int r = neck - 1; r <= neck; ++r)
        rows[r] = "...##...";
    rows[neck - 2] = rows[neck + 1] = "..####..";
    Hand h(rows);
    h->char_type = 5;
    h->foot_left = h->foot_right = 2;
    return h;
}

struct BangCase {
    const char* what;
    int neck;
    std::function<void(Hand&)> change;
    bool accepted;
    int16_t wingRow; // after the answer
};

} // namespace

TEST_F(Brackets, ExclamationMarkByTheNeckAboveItsDot)
{
    const std::vector<BangCase> cases = {
        {"neck in the lower third", 22, [](Hand&) {}, true, 22},
        {"neck in the upper part: none found below", 8, [](Hand&) {}, false, 0},
        {"feet too small: refused, the neck stays", 22, [](Hand& h) { h->foot_left = h->foot_right = 0; }, false, 22},
        {"bowed right edge: refused, the neck stays", 22, [](Hand& h) { h->right_stroke = -5; }, false, 22},
        {"a wing row already found is kept", 22, [](Hand& h) { h->wing_row = 5; }, false, 5},
        {"an arm on the left", 22, [](Hand& h) { h->single_wing_row_a = 12; }, false, 0},
        {"a head on the left", 22, [](Hand& h) { h->top_foot_left = 1; }, false, 0},
        {"a right step", 22, [](Hand& h) { Hand::steps(h->right_jumps, {12}, {2}); }, false, 0},
    };
    for (const BangCase& c : cases) {
        Hand h = bang(c.neck);
        c.change(h);
        EXPECT_EQ(FRE_exclamation(h.get()), c.accepted ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.accepted ? '!' : 0) << c.what;
        EXPECT_EQ(h->verifier_flags, c.accepted ? 32 : 0) << c.what;
        EXPECT_EQ(h->wing_row, c.wingRow) << c.what;
    }
}
