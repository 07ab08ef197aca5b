// The 6/8/9 decider on drawn 20 x 12 images with two loops set by hand:
// the margins at the loops' middles and at the waist give 8 or 9, and a
// row near the box edge refuses.
#include "HandState.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using TwoLoopDigits = fretest::RecogTest;

// Rows with margins 2 | 2 everywhere but the waist row 10 and the lower
// loop's middle row 15.
Hand drawn(const std::string& waist, const std::string& lower, const std::string& top = "..########..")
{
    std::vector<std::string> rows(20, "..########..");
    rows[0] = top;
    rows[10] = waist;
    rows[15] = lower;
    Hand h(rows);
    h.add(h->loops, 2, 8, 4, 7);
    h.add(h->loops, 12, 18, 4, 7);
    return h;
}

} // namespace

TEST_F(TwoLoopDigits, EightNineAndTheEdge)
{
    const struct {
        const char* what;
        std::string waist, lower, top;
        uint16_t code;
    } cases[] = {
        {"waist pinched on both sides: 8", "....####....", "..########..", "..########..", '8'},
        {"left side running in below: 9", "....######..", ".....#####..", "..########..", '9'},
        {"waist no narrower than the upper loop", "..########..", "..########..", "..########..", 0},
        {"top row one column from the left edge", "....####....", "..########..", ".#########..", 0},
    };
    for (const auto& c : cases) {
        Hand h = drawn(c.waist, c.lower, c.top);
        h->char_type = 2;
        EXPECT_EQ(FRE_689(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
    }
}
