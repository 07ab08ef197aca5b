// The loop-and-side-bay discriminator on hand-set shapes: two loops beside
// a right bay opening down read g unless the loops' widest runs differ and
// the box is wider than 1.2 times its height, compared in real arithmetic.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using LoopAndSideBay = fretest::RecogTest;

Hand twoLoopsAndRightBay(int w, int wideDifference)
{
    Hand h(10, w, 6214);
    h->char_type = 4;
    FRE_REGION& top = h.add(h->loops, 0, 2, 2, 4);
    top.gravity_col = 3;
    top.wide_len = 3;
    FRE_REGION& low = h.add(h->loops, 4, 7, 2, 4);
    low.gravity_col = 3;
    low.wide_len = static_cast<int16_t>(3 + wideDifference);
    FRE_REGION& bay = h.add(h->right_bays, 1, 4, 8, 10, 4);
    bay.open_start = 8;
    bay.open_end = 10;
    return h;
}

} // namespace

TEST_F(LoopAndSideBay, WideBoxWithUnequalLoopsByRealProportion)
{
    // H = 10: 1.2 H = 12, so W = 12 is not wider and W = 13 is; 5w/12 is 5
    // for both widths
    struct Case {
        int w, wideDifference;
        int answer;
    } cases[] = {{12, 5, 1}, {13, 5, 0}, {13, 4, 1}};
    for (const Case& c : cases) {
        Hand h = twoLoopsAndRightBay(c.w, c.wideDifference);
        EXPECT_EQ(FRE_4q9g(h.get()), c.answer) << "W = " << c.w << ", widest runs " << c.wideDifference << " apart";
        EXPECT_EQ(h->result_code, c.answer ? 'g' : 0) << "W = " << c.w;
    }
}

namespace {

// An at sign: a small loop right of a tall one inside a right bay that
// opens down over more than half the height, four strokes across the
// middle rows (or three).
Hand atSign(int strokes)
{
    std::vector<std::string> rows(20, std::string(16, '#'));
    for (int r = 6; r <= 14; ++r)
        rows[r] = strokes == 4 ? "##..##..##..##.." : "##..##..##......";
    Hand h(rows, 6212);
    h->char_type = 5;
    h.add(h->loops, 8, 12, 11, 13);
    h.add(h->loops, 6, 14, 5, 9);
    h.add(h->right_bays, 2, 17, 3, 14, 4);
    return h;
}

// A 3 with a closed upper bowl: the row under the bowl has a left run of
// w1 and a right run of w2 columns; the right side pinches in under it.
Hand closedThree(const char* underBowl)
{
    std::vector<std::string> rows;
    for (int r = 0; r < 24; ++r) {
        if (r <= 1 || r >= 22)
            rows.emplace_back("############");
        else if (r <= 5)
            rows.emplace_back("##........##");
        else if (r == 6)
            rows.emplace_back(underBowl);
        else if (r >= 9 && r <= 11)
            rows.emplace_back("......####..");
        else
            rows.emplace_back("........####");
    }
    Hand h(rows, 6111);
    h->char_type = 5;
    h.add(h->loops, 2, 6, 2, 9);
    Hand::steps(h->left_jumps, {-8, 20}, {4, 4});
    h.cols(0, 11, 0, 11);
    return h;
}

} // namespace

TEST_F(LoopAndSideBay, AtSignBeforeTheHookTest)
{
    // the at-sign test comes before the big-hook refusal: a right bay over
    // more than half the height is a big hook, and only the four strokes
    // across the middle rows save the shape
    struct Case {
        int strokes;
        int answer;
    } cases[] = {{4, 1}, {3, 0}};
    for (const Case& c : cases) {
        Hand h = atSign(c.strokes);
        EXPECT_EQ(FRE_4q9g(h.get()), c.answer) << c.strokes << " strokes";
        EXPECT_EQ(h->result_code, c.answer ? '@' : 0) << c.strokes << " strokes";
    }
}

TEST_F(LoopAndSideBay, ThreeByTruncatedFourFifths)
{
    // under the bowl w1 < 4 * w2 / 5 truncating: w2 = 4 gives 3, so w1 = 2
    // is a 3 and w1 = 3 passes on to s (in real arithmetic 3 < 3.2)
    struct Case {
        const char* row;
        uint16_t code, alternative, flag;
    } cases[] = {{"##......####", '3', 'S', 8}, {"###.....####", 's', 'S', 16}};
    for (const Case& c : cases) {
        Hand h = closedThree(c.row);
        EXPECT_EQ(FRE_4q9g(h.get()), 1) << c.row;
        EXPECT_NE(h->waist_width, 0) << "the right side pinches in: " << c.row;
        EXPECT_EQ(h->result_code, c.code) << c.row;
        EXPECT_EQ(h->candidates[c.code == '3' ? 1 : 0], c.alternative) << c.row;
        EXPECT_EQ(h->verifier_flags & c.flag, c.flag) << c.row;
    }
}
