// The high-loop discriminator on hand-set shapes: the degree sign only for
// a small, nearly square, dense blob; m against n by the truncated three
// quarters of the loop's left column; a very tall narrow shape with a flat
// loop refused.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using HighLoop = fretest::RecogTest;

// A solid block with one loop as the key switch hands it over; the waist
// row set so that the c/e recogniser is not asked.
Hand block(int h, int w, int type, int first, int last, int ml, int mr)
{
    Hand s(h, w, 1111);
    s->char_type = static_cast<uint8_t>(type);
    s->waist_row = 1;
    s.add(s->loops, first, last, ml, mr);
    return s;
}

} // namespace

TEST_F(HighLoop, DegreeSignOnlyForASmallSquareDenseBlob)
{
    struct Case {
        int h, w, loopLast;
        bool degree;
    } cases[] = {
        {12, 12, 4, true},   // loop of 3 rows
        {16, 14, 4, true},   // sides 2 apart, 16 rows
        {12, 12, 5, false},  // loop of 4 rows
        {17, 17, 4, false},  // too large
        {12, 15, 4, false},  // sides 3 apart
    };
    for (const Case& c : cases) {
        Hand s = block(c.h, c.w, 1, 1, c.loopLast, 4, 7);
        FRE_Dp9(s.get());
        EXPECT_EQ(s->result_code == 176, c.degree) << c.h << " x " << c.w << ", loop to row " << c.loopLast;
    }
}

TEST_F(HighLoop, MOrNByTheTruncatedThreeQuarters)
{
    // loop middle from column 6: 3 * 6 / 4 = 4, so a right margin of 3
    // columns past the loop gives m and 4 gives n; a loop ending above
    // 5h/12 with both feet is refused
    struct Case {
        int loopLast, midRight;
        int answer;
        uint16_t code;
    } cases[] = {{9, 7, 1, 'm'}, {9, 6, 1, 'n'}, {6, 7, 0, 0}};
    for (const Case& c : cases) {
        Hand s = block(20, 11, 2, 2, c.loopLast, 6, c.midRight);
        s->foot_left = s->foot_right = 2;
        s.cols(0, 10, 0, 10);
        Hand::edges(s->left_profile, {0, 0, 0, 0, 0});
        Hand::edges(s->right_profile, {10, 10, 10, 10, 10});
        EXPECT_EQ(FRE_Dp9(s.get()), c.answer) << "loop to row " << c.loopLast << ", middle to " << c.midRight;
        EXPECT_EQ(s->result_code, c.code) << "loop to row " << c.loopLast << ", middle to " << c.midRight;
    }
}

TEST_F(HighLoop, TallNarrowShapeWithAFlatLoop)
{
    // a small flat loop at the top of a dense shape: refused when the shape
    // is more than six times as tall as wide and the loop flatter than h/12,
    // else an s
    struct Case {
        int w;
        int answer;
    } cases[] = {{6, 0}, {7, 1}};
    for (const Case& c : cases) {
        Hand s = block(40, c.w, 5, 2, 4, 2, 3);
        EXPECT_EQ(FRE_Dp9(s.get()), c.answer) << "width " << c.w;
        EXPECT_EQ(s->result_code, c.answer ? 's' : 0) << "width " << c.w;
    }
}

TEST_F(HighLoop, AfterTheSmallDShallowBaysRefuse)
{
    // a d handed to its verifier first; when it declines, two shallow top
    // bays or a shallow bottom bay refuse a shape that is otherwise a Q
    struct Case {
        const char* what;
        int rightLine, first, rightFoot, topBays, bottomBays;
        int answer;
        uint16_t code;
    } cases[] = {
        {"d", -1, 6, 0, 0, 0, 1, 'd'},
        {"Q", -5, 2, 1, 0, 0, 1, 'Q'},
        {"two shallow top bays", -5, 2, 1, 2, 0, 0, 0},
        {"a shallow bottom bay", -5, 2, 1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Hand s = block(20, 11, 4, c.first, 15, 3, 9);
        s->right_stroke = static_cast<int16_t>(c.rightLine);
        s->foot_right = static_cast<int16_t>(c.rightFoot);
        s.cols(6, 10, 0, 10);
        for (int i = 0; i < c.topBays; ++i)
            s.add(s->shallow_top_bays, 0, 1, 2 + 4 * i, 3 + 4 * i);
        for (int i = 0; i < c.bottomBays; ++i)
            s.add(s->shallow_bottom_bays, 18, 19, 4, 5);
        EXPECT_EQ(FRE_Dp9(s.get()), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
    }
}
