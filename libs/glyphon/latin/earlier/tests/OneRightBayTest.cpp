// The discriminator of shapes with one bay open to the right on states set
// by hand: its entry tests and the shapes without side bays.
#include "HandState.h"
#include "RegionLists.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fretest;
using earliertest::addRegion;

namespace {

using OneRightBay = RecogTest;

// A plain bar with every feature the entry or the bar tests read cleared:
// no bars, feet, wings, prone ends, drifts or steps.
void plain(FRE_CHAR_STATE* s)
{
    s->top_hbar = s->middle_hbar = s->bottom_hbar = s->upper_hbar = 0;
    s->top_vbar = s->upper_vbar = 0;
    s->top_foot_left = s->top_foot_right = s->foot_left = s->foot_right = 0;
    s->wing_row = s->wing_row2 = s->single_wing_row_a = s->single_wing_row_b = 0;
    s->prone_8 = s->prone_6 = s->prone_2 = s->prone_4 = 0;
    s->diff_sum_top_left = s->diff_sum_bottom_left = s->diff_sum_top_right = s->diff_sum_bottom_right = 0;
    s->left_jumps[0] = s->right_jumps[0] = 0;
    s->left_profile[10] = s->right_profile[10] = 0;
    s->char_type = 4;
    s->prev_char_class = 1;
    s->pass_tag = 0;
}

// A tall narrow '[' the bracket verifier takes by its straight left edge:
// bars at the top and the bottom, a head to the right, the printed type.
void openSquare(FRE_CHAR_STATE* s)
{
    s->char_type = 6;
    s->top_hbar = s->bottom_hbar = 1;
    s->top_foot_right = 5;
    s->top_left_col = s->bottom_left_col = 0;
    s->top_right_col = static_cast<int16_t>(s->width - 1);
    s->bottom_right_col = 5;
    for (int i = 0; i < 5; ++i) {
        s->left_profile[i] = 0;
        s->right_profile[i] = static_cast<int16_t>(i == 0 ? s->width - 1 : 5);
    }
}

void rightStep(FRE_CHAR_STATE* s, int row, int size)
{
    const int i = s->right_jumps[0]++;
    s->right_jumps[1 + i] = static_cast<int16_t>(row);
    s->right_jumps[9 + i] = static_cast<int16_t>(size);
}

} // namespace

TEST_F(OneRightBay, EntryAndShapesWithoutSideBays)
{
    struct Case {
        const char* what;
        int h, w;
        std::function<void(FRE_CHAR_STATE*)> set;
        uint16_t code;
        uint16_t flags;
        std::vector<uint16_t> candidates;
    } cases[] = {
        {"a left bay, no right bay: refused by the side-bay count", 30, 12,
         [](FRE_CHAR_STATE* s) { addRegion(s->left_bays, 8, 16, 6); }, 0, 0, {}},
        {"two right bays: refused by the side-bay count", 30, 12,
         [](FRE_CHAR_STATE* s) {
             addRegion(s->right_bays, 4, 10, 4);
             addRegion(s->right_bays, 16, 22, 4);
         },
         0, 0, {}},
        {"p: a low right bay open at the bottom under a straight left side", 40, 24,
         [](FRE_CHAR_STATE* s) {
             FRE_REGION& r = addRegion(s->right_bays, 2, 24, 4);
             r.open_start = 10;
             r.open_end = 14;
             r.mid_left = 8;
             r.mid_right = 18;
             s->char_type = 5;
             rightStep(s, -24, 8);
         },
         'p', 16, {'P'}},
        {"tall narrow shape with a straight left edge: '('", 30, 12,
         [](FRE_CHAR_STATE* s) {
             s->left_stroke = 4;
             s->top_right_col = s->bottom_right_col = 11;
         },
         '(', 32, {}},
        {"the same shape when tiny (15 x 9, left drift 0) is left to others", 15, 9,
         [](FRE_CHAR_STATE* s) {
             s->left_stroke = 4;
             s->top_right_col = s->bottom_right_col = 8;
         },
         0, 0, {}},
        {"full bottom bar, word before it, narrow: the l-form", 30, 12,
         [](FRE_CHAR_STATE* s) {
             s->bottom_hbar = 1;
             s->bottom_hbar_width = 12;
             s->foot_right = 6;
             s->prev_char_class = 3;
         },
         'l', 16, {'l', 'L'}},
        {"full bottom bar, no word before it, straight sides: the L-form", 30, 12,
         [](FRE_CHAR_STATE* s) {
             s->bottom_hbar = 1;
             s->bottom_hbar_width = 12;
             s->foot_right = 6;
         },
         'L', 16, {'L', 'l'}},
        {"full bottom bar with a left wing: refused", 30, 12,
         [](FRE_CHAR_STATE* s) {
             s->bottom_hbar = 1;
             s->bottom_hbar_width = 12;
             s->foot_right = 6;
             s->single_wing_row_a = 9;
         },
         0, 0, {}},
        {"wide shape with a straight left edge under a top bar: c, C second, flags 17", 20, 20,
         [](FRE_CHAR_STATE* s) {
             s->left_stroke = 4;
             s->top_hbar = 1;
             s->top_hbar_width = 20;
             s->top_right_col = s->bottom_right_col = 19;
         },
         'c', 17, {'C'}},
        // a 30 x 8 bar with bars at top and bottom and a head to the right
        // over a straight left edge: the bracket verifier's '[' (the chain
        // alone would read it 'c' through the curved-shape hand-off)
        {"narrow '[' with two straight sides: the bracket verifier answers", 30, 8, openSquare, '[', 32, {}},
        {"the same '[' one column wider than 7h/24 goes on to 'c'", 30, 9,
         [](FRE_CHAR_STATE* s) {
             openSquare(s);
             s->top_right_col = 8;
             s->right_profile[0] = 8;
         },
         'c', 24, {'C'}},
        {"the same '[' the bracket verifier refuses (small type) goes on to 'c'", 30, 8,
         [](FRE_CHAR_STATE* s) {
             openSquare(s);
             s->char_type = 3;
         },
         'c', 24, {'C'}},
        // a prone top-left end keeps the curved-shape hand-off out
        {"wide short stroke with a foot at the right: glyphless code 13 with flag 1", 20, 14,
         [](FRE_CHAR_STATE* s) {
             s->prone_8 = 3;
             s->bottom_left_col = 4;
             s->foot_right = 6;
             rightStep(s, 17, 4);
         },
         13, 1, {}},
    };
    for (const Case& c : cases) {
        HandSetBar b(c.h, c.w, 1600);
        FRE_CHAR_STATE* s = b.s.get();
        plain(s);
        c.set(s);
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_1600);
        EXPECT_EQ(r, c.code ? 1 : 0) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        for (size_t i = 0; i < c.candidates.size(); ++i)
            EXPECT_EQ(s->candidates[i], c.candidates[i]) << c.what << " candidate " << i;
        if (r == 1) {
            // every flag word written here grades above nothing
            EXPECT_GT(ComputeConfidence(s->verifier_flags, 0x0101), 0u) << c.what;
        }
    }
}

TEST_F(OneRightBay, ShapesWithOneRightBay)
{
    // One bay open to the right, none to the left: split by the bay's
    // opening and the right edge's slope changes.
    struct Case {
        const char* what;
        int kind, first, last, slopeChanges;
        std::function<void(FRE_CHAR_STATE*, FRE_REGION&)> set;
        int answer;
        uint16_t code;
        uint16_t flags;
        uint16_t candidate;
    } cases[] = {
        {"bay open at the top, four slope changes, three even bars: E with flag 16", 2, 4, 12, 4,
         [](FRE_CHAR_STATE* s, FRE_REGION&) {
             s->top_hbar = s->middle_hbar = s->bottom_hbar = 1;
             s->top_hbar_width = s->bottom_hbar_width = 16;
             s->middle_hbar_width = 12;
         },
         1, 'E', 16, 0},
        {"the same bay marked split: refused at once", 2, 4, 12, 4,
         [](FRE_CHAR_STATE* s, FRE_REGION& r) {
             s->top_hbar = s->middle_hbar = s->bottom_hbar = 1;
             s->top_hbar_width = s->bottom_hbar_width = 16;
             s->middle_hbar_width = 12;
             r.single_bay = 1;
         },
         0, 0, 0, 0},
        {"bay open at the bottom with five slope changes: refused", 4, 10, 20, 5,
         [](FRE_CHAR_STATE*, FRE_REGION&) {}, 0, 0, 0, 0},
        {"bay open at the top between a top and a bottom bar, three feet, no foot at the bottom right: L, l second, "
         "flags 48",
         2, 2, 12, 0,
         [](FRE_CHAR_STATE* s, FRE_REGION& r) {
             s->top_hbar = s->bottom_hbar = 1;
             s->top_hbar_width = s->bottom_hbar_width = 18;
             s->top_foot_left = s->top_foot_right = s->foot_left = 3;
             r.mid_left = 2;
             r.mid_right = 8;
         },
         1, 'L', 48, 'L'},
        // A small z has both bars but not the feet: it is not an L.
        {"the same two bars without the feet: not taken as L", 2, 2, 12, 0,
         [](FRE_CHAR_STATE* s, FRE_REGION& r) {
             s->top_hbar = s->bottom_hbar = 1;
             s->top_hbar_width = s->bottom_hbar_width = 18;
             r.mid_left = 2;
             r.mid_right = 8;
         },
         0, 0, 0, 0},
        {"tall bay open at the top over a bottom bar, narrow mouth right of the middle: l, L second, flag 8", 2, 2,
         12, 0,
         [](FRE_CHAR_STATE* s, FRE_REGION& r) {
             s->bottom_hbar = 1;
             s->bottom_hbar_width = 14;
             r.open_start = 6;
             r.open_end = 9;
             s->right_profile[4] = 12;
         },
         1, 'l', 8, 'L'},
        {"the same with the lower right edge far right of the mouth: 0, the l stays written", 2, 2, 12, 0,
         [](FRE_CHAR_STATE* s, FRE_REGION& r) {
             s->bottom_hbar = 1;
             s->bottom_hbar_width = 14;
             r.open_start = 6;
             r.open_end = 9;
             s->right_profile[4] = 17;
         },
         0, 'l', 0, 0},
    };
    for (const Case& c : cases) {
        HandSetBar b(30, 18, 1600);
        FRE_CHAR_STATE* s = b.s.get();
        plain(s);
        FRE_REGION& r = addRegion(s->right_bays, c.first, c.last, c.kind);
        s->right_profile[10] = static_cast<int16_t>(c.slopeChanges);
        c.set(s, r);
        clearResult(s);
        const int answer = fre::callRecogniser(s, FRE_1600);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], c.candidate) << c.what;
        if (answer == 1) {
            EXPECT_GT(ComputeConfidence(s->verifier_flags, 0x0101), 0u) << c.what;
        }
    }
}

TEST_F(OneRightBay, SmallRRecogniserAnswerBecomesR)
{
    // A 24 x 24 T of the x-height type under a top bar narrower than the
    // image: none of the bar or foot tests takes it, and the small-r
    // recogniser reads it T with r second and flag 8. The discriminator
    // answers r over that: the code is rewritten, flag 32 added, and the
    // recogniser's second candidate and flag 8 stay.
    std::vector<std::string> rows(24, std::string(10, '.') + "####" + std::string(10, '.'));
    for (int r = 0; r < 3; ++r)
        rows[r] = std::string(24, '#');
    auto make = [&] {
        earliertest::Hand h(rows, 1600);
        plain(h.get());
        h->char_type = 2;
        h->pass_tag = 0x101;
        h->top_hbar = 1;
        h->top_hbar_width = 12;
        h.cols(0, 23, 10, 13);
        earliertest::Hand::edges(h->left_profile, {0, 10, 10, 10, 10});
        earliertest::Hand::edges(h->right_profile, {23, 13, 13, 13, 13});
        return h;
    };
    earliertest::Hand alone = make();
    ASSERT_EQ(FRE_r_feature_detect(alone.get()), 1);
    EXPECT_EQ(alone->result_code, 'T');
    EXPECT_EQ(alone->candidates[0], 'r');
    EXPECT_EQ(alone->verifier_flags, 8);

    earliertest::Hand h = make();
    EXPECT_EQ(fre::callRecogniser(h.get(), FRE_1600), 1);
    EXPECT_EQ(h->result_code, 'r');
    EXPECT_EQ(h->candidates[0], 'r');
    EXPECT_EQ(h->verifier_flags, 8 | 32);
}
