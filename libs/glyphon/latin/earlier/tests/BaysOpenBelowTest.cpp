// The first stage of the bays-open-below discriminator on hand-set shapes:
// three strokes read I+I+I only with two equal loops, a split bay alone
// reads m, and a big hook leaves the note that bars the patch step.
#include "HandState.h"
#include "RegionLists.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/earlier/BaysOpenBelow.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using BaysOpenBelow = fretest::RecogTest;

// Three upright strokes joined at the top and the bottom.
std::vector<std::string> threeStrokes()
{
    std::vector<std::string> rows(24, "###.....###.....###");
    for (int r : {0, 1, 2, 21, 22, 23})
        rows[r] = std::string(19, '#');
    return rows;
}

Hand threeI()
{
    Hand h(threeStrokes(), 1112);
    h.add(h->loops, 3, 20, 3, 7);
    h.add(h->loops, 3, 20, 11, 15);
    h->top_foot_left = h->top_foot_right = h->foot_left = h->foot_right = 2;
    return h;
}

Hand splitBay()
{
    Hand h(threeStrokes(), 1102);
    FRE_REGION& b = h.add(h->deep_bottom_bays, 3, 23, 3, 15);
    b.single_bay = 1;
    return h;
}

struct BaysOpenBelowCase {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    uint16_t code;
    int count;
};

} // namespace

TEST_F(BaysOpenBelow, FirstStageExits)
{
    const auto none = [](Hand&) {};
    const std::vector<BaysOpenBelowCase> cases = {
        {"I+I+I", threeI, none, 'I', 3},
        {"loops ending a row apart: m", threeI, [](Hand& h) { h->loops->regions[1].last_row = 19; }, 'm', 1},
        {"loops of other widths: m", threeI, [](Hand& h) { h->loops->regions[1].mid_right = 14; }, 'm', 1},
        {"a split bay alone: m", splitBay, none, 'm', 1},
        {"a split bay under a shallow bay at the right", splitBay,
         [](Hand& h) {
             FRE_REGION& t = h.add(h->shallow_top_bays, 0, 1, 14, 16);
             t.last_start = 15;
         },
         0, 0},
    };
    for (const BaysOpenBelowCase& c : cases) {
        Hand h = c.make();
        c.change(h);
        EXPECT_EQ(FRE_mn(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(h->code_count, c.count) << c.what;
            EXPECT_EQ(h->verifier_flags, c.count == 3 ? 4 : 32) << c.what;
        }
    }
    // a big hook: 0, and the note that bars the patch step
    Hand hooked = threeI();
    for (int i = 0; i < 3; ++i)
        hooked.add(hooked->left_bays, 4 + 5 * i, 6 + 5 * i, 0, 1, 6);
    EXPECT_EQ(FRE_mn(hooked.get()), 0);
    EXPECT_EQ(hooked->defect_mark, 1);
}

TEST_F(BaysOpenBelow, SecondStageEdges)
{
    // The second stage on a bar set by hand: two bottom bays answer 0 at
    // once; a mouth exactly w/3 wide is still o (O second, flags 17) and one
    // column more is not; a slant whose top samples lie 3 columns from the
    // middle is a centred caret for type 1, 4 columns is not.
    struct BaysOpenBelowCase {
        const char* what;
        int bottomBays, mouthExtra, topOffset;
        uint16_t code;
        uint16_t flags;
    } cases[] = {
        {"two bottom bays", 2, -1, -1, 0, 0},
        {"mouth exactly w/3", 1, 0, -1, 'o', 17},
        {"mouth w/3 + 1", 1, 1, -1, 0, 0},
        {"top samples 3 columns from the middle", 1, -1, 3, '^', 32},
        {"top samples 4 columns from the middle", 1, -1, 4, 0, 0},
    };
    for (const BaysOpenBelowCase& c : cases) {
        fretest::HandSetBar b(24, 24, 1102);
        FRE_CHAR_STATE* s = b.s.get();
        s->top_hbar = s->middle_hbar = s->bottom_hbar = s->upper_hbar = 0;
        s->top_foot_left = s->top_foot_right = s->foot_left = s->foot_right = 0;
        for (int16_t& i : s->inner_foot)
            i = 0;
        s->wing_row = s->wing_row2 = s->single_wing_row_a = s->single_wing_row_b = 0;
        s->prone_8 = s->prone_6 = s->prone_2 = s->prone_4 = 0;
        s->left_jumps[0] = s->right_jumps[0] = 0;
        s->left_profile[10] = s->right_profile[10] = 0;
        s->prev_char_class = 1;
        const int w3 = s->width_ladder[7], w2 = s->width_ladder[11];
        for (int i = 0; i < c.bottomBays; ++i) {
            FRE_REGION& r = earliertest::addRegion(s->deep_bottom_bays, 12, 23, 4);
            r.mid_left = 6;
            r.mid_right = 17;
            r.open_start = 8;
        }
        FRE_REGION& B1 = s->deep_bottom_bays->regions[0];
        if (c.mouthExtra >= 0) {
            // an o by its straight left edge: tried for the mouth
            s->right_stroke = -5;
            s->left_stroke = 4;
            s->top_left_col = s->bottom_left_col = 2;
            s->bottom_right_col = 20;
            s->left_profile[2] = s->left_profile[3] = 0;
            s->right_profile[3] = 22;
            B1.open_end = static_cast<int16_t>(B1.open_start + w3 + c.mouthExtra);
        }
        if (c.topOffset >= 0) {
            const int16_t lp[] = {static_cast<int16_t>(w2 + c.topOffset), 8, 6, 4};
            const int16_t rp[] = {static_cast<int16_t>(w2 + c.topOffset), 17, 19, 21};
            for (int i = 0; i < 4; ++i) {
                s->left_profile[i] = lp[i];
                s->right_profile[i] = rp[i];
            }
            s->char_type = 1;
            s->top_left_col = 0;
        }
        fretest::clearResult(s);
        const int answer = fre::earlier::mnSecondStage(s, 0, 2);
        if (c.code) {
            EXPECT_EQ(answer, 1) << c.what;
            EXPECT_EQ(s->result_code, c.code) << c.what;
            EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
            if (c.code == 'o') {
                EXPECT_EQ(s->candidates[0], 'O') << c.what;
            }
            EXPECT_GT(ComputeConfidence(s->verifier_flags, 0x0101), 0u) << c.what;
        } else if (c.bottomBays > 1) {
            EXPECT_EQ(answer, 0) << c.what;
            EXPECT_EQ(s->result_writes, 0u) << c.what;
        } else {
            EXPECT_NE(s->result_code, c.mouthExtra >= 0 ? 'o' : '^') << c.what;
        }
    }
}

namespace {

// An x-height shape over one deep bottom bay drawn row by row, with every
// side feature the second stage reads cleared: no feet, wings, bars, jumps
// or prone ends, straight sides, character type 2.
Hand overOneBay(const std::vector<std::string>& rows, int first, int midLeft, int midRight)
{
    Hand h(rows, 1102);
    const int w = static_cast<int>(rows[0].size()), last = static_cast<int>(rows.size()) - 1;
    h.add(h->deep_bottom_bays, first, last, midLeft, midRight);
    h->top_hbar = h->middle_hbar = h->bottom_hbar = h->upper_hbar = 0;
    h->wing_row = h->wing_row2 = h->single_wing_row_a = h->single_wing_row_b = 0;
    h->prone_8 = h->prone_6 = h->prone_2 = h->prone_4 = 0;
    h->prev_char_class = 1;
    Hand::edges(h->left_profile, {0, 0, 0, 0, 0});
    Hand::edges(h->right_profile, {w - 1, w - 1, w - 1, w - 1, w - 1});
    h.cols(0, w - 1, 0, w - 1);
    return h;
}

// A flat top over two stems, 24 x 14: the bay from row 4.
Hand flatTopN()
{
    std::vector<std::string> rows(24, "####......####");
    for (int r = 0; r < 4; ++r)
        rows[r] = std::string(14, '#');
    return overOneBay(rows, 4, 4, 9);
}

// A right edge moving out two columns a row from column 4 in row 0 to the
// stems' width in row 4, the bay from row 5: the top half of the bay's top
// rows is row 2.
Hand slantedTop(int row2Edge)
{
    std::vector<std::string> rows(24, "####.....####.");
    for (int r = 0; r < 5; ++r) {
        const int edge = r == 2 ? row2Edge : 4 + 2 * r;
        rows[r] = std::string(edge + 1, '#') + std::string(13 - edge, '.');
    }
    Hand h = overOneBay(rows, 5, 4, 8);
    h->top_right_col = 4;
    h->right_profile[0] = 4;
    // a right step below the top band makes the band rows 0 .. 6
    Hand::steps(h->right_jumps, {6}, {3});
    return h;
}

} // namespace

TEST_F(BaysOpenBelow, SecondStageRowsAndSteps)
{
    // The last tests before n compare every right step's row signed: an
    // inward step (negative row) lower than h/8 rejects wherever it lies,
    // an outward one only above h/2 + h/12. The top-band test halves the
    // bay's first row truncated: a bay from row 5 reads row 2.
    struct BaysOpenBelowCase {
        const char* what;
        std::function<Hand()> make;
        int V;
        uint16_t code;
    } cases[] = {
        {"flat top, no right step: n", flatTopN, 3, 'n'},
        {"inward right step at row 10", [] { Hand h = flatTopN(); Hand::steps(h->right_jumps, {-10}, {3}); return h; },
         3, 0},
        {"inward right step at row 16, below h/2 + h/12",
         [] { Hand h = flatTopN(); Hand::steps(h->right_jumps, {-16}, {3}); return h; }, 3, 0},
        {"outward right step at row 10", [] { Hand h = flatTopN(); Hand::steps(h->right_jumps, {10}, {3}); return h; },
         3, 0},
        {"outward right step at row 16: n",
         [] { Hand h = flatTopN(); Hand::steps(h->right_jumps, {16}, {3}); return h; }, 3, 'n'},
        // (a shallow step under a right edge that is not straight, so the
        // earlier high-step rejections stay out)
        {"inward right step at row h/8 = 3: n",
         [] {
             Hand h = flatTopN();
             h->deep_bottom_bays->regions[0].first_row = 2;
             h->right_stroke = -3;
             Hand::steps(h->right_jumps, {-3}, {2});
             return h;
         },
         3, 'n'},
        // rows 0, 2 and 5 end at columns 4, 8 and 12: an even slope
        {"bay from row 5, even slope over rows 0, 2, 5: refused", [] { return slantedTop(8); }, 2, 0},
        {"bay from row 5, row 2 drawn in: h", [] { return slantedTop(6); }, 2, 'h'},
    };
    for (const BaysOpenBelowCase& c : cases) {
        Hand h = c.make();
        const int answer = fre::earlier::mnSecondStage(h.get(), 0, c.V);
        EXPECT_EQ(answer, c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(h->verifier_flags, 32) << c.what;
        }
    }
}
