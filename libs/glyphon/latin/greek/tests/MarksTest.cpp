// The marks above a Greek letter: tonos, dialytika and both, on marks set by
// hand over a 40 x 20 body.
#include "GreekState.h"

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekMarks = fretest::RecogTest;

using Detector = int (*)(FRE_CHAR_STATE*, uint16_t*);

} // namespace

// Marks are given as parts and blank bands only; the 40 x 20 image itself is solid black. In the
// mask 1 stands for tonos, 2 for dialytika and 4 for both together.
TEST_F(GreekMarks, DetectorsTellTheMarksApart)
{
    struct Case {
        const char* what;
        std::vector<Box> parts;
        std::vector<std::pair<int, int>> bands;
        Detector detector;
        int found;
        // The starting 0x100 shows how each detector treats bits already there. The shape detector
        // clears the mask first, so a tonos leaves 1; the single detectors only add their bit, so
        // a tonos leaves 0x101 and a failure leaves 0x100.
        uint16_t mask; // after the call, from a mask of 0x100
    };
    auto shape = FRE_greek_upline_shape_detect;
    // Several neighbours differ by one row or column to pin a limit. Moving the tonos top from row
    // 5 to row 4 turns a refusal into a tonos, and so does moving the right edge of the flat
    // stroke from column 13 to 12. For the dots, tops at rows 0 and 3 are refused, while 1 and 3
    // pass.
    const std::vector<Case> cases = {
        {"no band, no mark", {{8, 2, 12, 7}, {2, 11, 18, 39}}, {}, shape, 0, 0},
        {"a tonos", {{8, 2, 12, 7}, {2, 11, 18, 39}}, {{8, 10}}, shape, 1, 1},
        {"a tonos three rows high passes", {{8, 4, 12, 7}, {2, 11, 18, 39}}, {{8, 10}}, shape, 1, 1},
        {"a tonos two rows high fails", {{8, 5, 12, 7}, {2, 11, 18, 39}}, {{8, 10}}, shape, 0, 0},
        {"width over twice the height is a flat stroke", {{4, 4, 13, 7}, {2, 11, 18, 39}}, {{8, 10}}, shape, 0, 0},
        {"width just twice the height is a tonos", {{4, 4, 12, 7}, {2, 11, 18, 39}}, {{8, 10}}, shape, 1, 1},
        {"a dot beside the tonos is passed over", {{1, 6, 1, 7}, {8, 2, 12, 7}, {2, 11, 18, 39}}, {{8, 10}},
         FRE_greek_upline_tonos_detect, 1, 0x101},
        {"two dots", {{4, 3, 6, 5}, {13, 3, 15, 5}, {2, 9, 18, 39}}, {{6, 8}}, shape, 1, 2},
        {"two dots whose heights differ by 3", {{13, 0, 15, 5}, {4, 3, 6, 5}, {2, 9, 18, 39}}, {{6, 8}},
         FRE_greek_upline_dialytika_detect, 0, 0x100},
        {"two dots whose heights differ by 2", {{13, 1, 15, 5}, {4, 3, 6, 5}, {2, 9, 18, 39}}, {{6, 8}},
         FRE_greek_upline_dialytika_detect, 1, 0x102},
        {"tonos between two dots", {{8, 0, 11, 6}, {4, 3, 6, 5}, {13, 3, 15, 5}, {2, 9, 18, 39}}, {{7, 8}}, shape,
         1, 4},
        {"the leftmost mark also the tallest", {{2, 0, 5, 6}, {8, 3, 10, 5}, {13, 3, 15, 5}, {2, 9, 18, 39}},
         {{7, 8}}, FRE_greek_upline_dialytika_tonos_detect, 0, 0x100},
        {"two bands: tonos above, dots between", {{9, 0, 12, 5}, {4, 8, 6, 10}, {13, 8, 15, 10}, {2, 14, 18, 39}},
         {{6, 7}, {11, 13}}, shape, 1, 4},
        {"two bands are no lone tonos", {{9, 0, 12, 5}, {4, 8, 6, 10}, {13, 8, 15, 10}, {2, 14, 18, 39}},
         {{6, 7}, {11, 13}}, FRE_greek_upline_tonos_detect, 0, 0x100},
        {"two bands are no lone dialytika", {{9, 0, 12, 5}, {4, 8, 6, 10}, {13, 8, 15, 10}, {2, 14, 18, 39}},
         {{6, 7}, {11, 13}}, FRE_greek_upline_dialytika_detect, 0, 0x100},
        {"three bands give no mark", {{9, 0, 12, 5}, {4, 8, 6, 10}, {13, 8, 15, 10}, {2, 16, 18, 39}},
         {{6, 7}, {11, 12}, {14, 15}}, shape, 0, 0},
        {"a wide tonos right of a dot: marks run together", {{3, 3, 5, 5}, {8, 1, 16, 6}, {2, 9, 18, 39}},
         {{7, 8}}, shape, 1, 4},
    };
    for (const Case& c : cases) {
        Drawn d(40, 20, 0);
        // Also rebuilds the order by size, so a case may list its boxes in any order of area. The
        // body is the largest part in each case.
        d.parts(c.parts);
        d.bands(c.bands);
        uint16_t mask = 0x100;
        EXPECT_EQ(c.detector(d.s.get(), &mask), c.found) << c.what;
        EXPECT_EQ(mask, c.mask) << c.what;
    }
}

// The setters take any nonzero value as on: the 7 sets bit 4 alone, so 1 and 4 make 5.
TEST_F(GreekMarks, AccessorsSetClearAndReadOneBit)
{
    uint16_t m = 0;
    EXPECT_EQ(FRE_set_greek_upline_tonos(&m, 1), 1);
    EXPECT_EQ(FRE_set_greek_upline_dialytika_tonos(&m, 7), 1);
    EXPECT_EQ(m, 5);
    EXPECT_EQ(FRE_is_greek_upline_tonos(m), 1);
    EXPECT_EQ(FRE_is_greek_upline_dialytika(m), 0);
    // The reader answers the bit itself, 4 and not 1, so callers should test for nonzero.
    EXPECT_EQ(FRE_is_greek_upline_dialytika_tonos(m), 4);
    // Clearing tonos takes 5 to 4 and setting dialytika makes it 6, which shows that neither call
    // touches the other bits.
    FRE_set_greek_upline_tonos(&m, 0);
    FRE_set_greek_upline_dialytika(&m, 1);
    EXPECT_EQ(m, 6);
    // With no state the mask is still cleared, from 6 to 0, so a caller never sees marks left from
    // an earlier character.
    EXPECT_EQ(FRE_greek_upline_shape_detect(nullptr, &m), 0) << "no state, no mark";
    EXPECT_EQ(m, 0);
}
