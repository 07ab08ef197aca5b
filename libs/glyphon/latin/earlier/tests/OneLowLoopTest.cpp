// The one-low-loop discriminator on hand-set shapes: a loop too near a
// high wing, the 5 whose top-left column must stand exactly at w/6, and the
// two ratio tests of the lower steps on drawn b shapes from square to tall.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreDispatch.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using OneLowLoop = fretest::RecogTest;

// A 5: a top bar, a loop below it, two right steps.
Hand loopFive(int topLeft)
{
    Hand h(24, 18, 1310);
    h->char_type = 5;
    h.add(h->loops, 12, 21, 4, 13);
    Hand::steps(h->right_jumps, {-3, 8}, {4, 4});
    h->top_hbar = 1;
    h->top_hbar_width = 16;
    h.cols(topLeft, 16, 0, 17);
    return h;
}

// A b drawn 12 columns wide and h rows high: a stem over columns 0..2 down
// to the bowl's top bar (row first - 1), then the bowl's left stroke,
// `stroke` columns from column `indent`, and its right stroke over columns
// 9..11 down to the bottom bar. The loop is the white between them.
Hand lowB(int h, int first, int indent, int stroke)
{
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        if (r < first - 1)
            rows.push_back("###.........");
        else if (r == first - 1)
            rows.push_back("###########.");
        else if (r < h - 1)
            rows.push_back(std::string(indent, '.') + std::string(stroke, '#') +
                           std::string(9 - indent - stroke, '.') + "###");
        else
            rows.push_back(std::string(indent, '.') + std::string(12 - indent, '#'));
    }
    Hand b(rows, 1610);
    FRE_REGION& loop = b.add(b->loops, first, h - 2, indent + stroke, 8);
    loop.wide_len = static_cast<int16_t>(9 - indent - stroke);
    b.cols(0, 2, indent, 11);
    // the right edge jumps out once, a row above the bowl's top bar
    Hand::jumps(b->right_profile, {first - 2}, {9});
    Hand::edges(b->right_profile, {2, 2, 11, 11, 11});
    Hand::edges(b->left_profile, {0, 0, indent, indent, indent});
    return b;
}

} // namespace

TEST_F(OneLowLoop, WingAndFive)
{
    for (int topLeft : {2, 3, 4}) {
        Hand h = loopFive(topLeft);
        FRE_bk(h.get());
        EXPECT_EQ(h->result_code == '5', topLeft == 3) << "top-left column " << topLeft << ", w/6 = 3";
        if (topLeft == 3) {
            EXPECT_EQ(h->verifier_flags, 32);
        }
    }
    // under a wing no higher than 5h/24 nothing is read
    for (int wing : {5, 6}) {
        Hand h = loopFive(3);
        h->wing_row2 = static_cast<int16_t>(wing);
        Hand::steps(h->right_jumps, {-8, 10}, {4, 4});
        h->foot_left = h->foot_right = 2;
        h.cols(8, 12, 0, 17);
        h->loops->regions[0].gravity_col = 9;
        const int r = FRE_bk(h.get());
        if (wing == 5) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(h->result_code, 0);
        } else {
            EXPECT_EQ(r, 1) << "f + r under a lower wing";
            EXPECT_EQ(h->result_code, 'f');
            EXPECT_EQ(h->second_code, 'r');
            EXPECT_EQ(h->code_count, 2);
        }
    }
}

TEST_F(OneLowLoop, AProvisionalHLeavesFlagsTheBStillScores)
{
    // a b read after the provisional h carries flags 32 | 8; that word
    // scores as 8, not 0
    EXPECT_NE(ComputeConfidence(32 | 8, 0x101), 0u);
    EXPECT_EQ(ComputeConfidence(32 | 8, 0x101), ComputeConfidence(8, 0x101));
}

TEST_F(OneLowLoop, RatioTestsFromSquareToTall)
{
    // Both ratio tests compare h with 1.2 w and 1.4 w in floating point:
    // a square image passes both, and with w = 12 the bounds 14.4 and 16.8
    // fall between rows, where a whole-number 1.2 w or 1.4 w (14, 16) would
    // move them. A squat b whose stem above the loop is shorter than h/4 is
    // refused; the same b from 1.4 w up reads b. A loop starting high whose
    // left edge steps in below the right edge's jump is refused under 1.2 w.
    struct Case {
        const char* what;
        int h, first, indent, stroke, driftTopLeft;
        uint16_t code; // 0: refused
    };
    const Case cases[] = {
        // stem above the loop: first row 5 less the 3-column stroke = 2
        {"square, short stem (2 < h/4 = 3): refused", 12, 5, 0, 3, 0, 0},
        {"square, stem h/4 long (3): b", 12, 6, 0, 3, 0, 'b'},
        {"16 rows < 16.8, short stem (3 < 4): refused", 16, 6, 0, 3, 0, 0},
        {"17 rows, not below 1.4 w: b", 17, 6, 0, 3, 0, 'b'},
        // the high loop: its left stroke one column from column 1, the
        // right edge's jump at row 2, the top-left drift -2 < -w/8
        {"square high loop stepped in: refused", 12, 4, 1, 1, -2, 0},
        {"the same with a drift of -1 (not < -w/8): b", 12, 4, 1, 1, -1, 'b'},
        {"14 rows < 14.4: refused", 14, 4, 1, 1, -2, 0},
        {"15 rows, not below 1.2 w: b", 15, 4, 1, 1, -2, 'b'},
    };
    for (const Case& c : cases) {
        Hand b = lowB(c.h, c.first, c.indent, c.stroke);
        b->diff_sum_top_left = static_cast<int16_t>(c.driftTopLeft);
        const int r = FRE_bk(b.get());
        EXPECT_EQ(r, c.code != 0) << c.what;
        EXPECT_EQ(b->result_code, c.code) << c.what;
        if (c.code == 0) {
            EXPECT_EQ(b->result_writes, 0u) << c.what;
        }
    }
}
