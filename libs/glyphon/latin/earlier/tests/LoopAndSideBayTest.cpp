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
