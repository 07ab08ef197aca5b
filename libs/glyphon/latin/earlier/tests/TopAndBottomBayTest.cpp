// The discriminator of one top and one bottom bay on states set by hand:
// the small wide tilde comes before every other test but the hooks.
#include "HandState.h"
#include "RegionLists.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fretest;
using earliertest::addRegion;

namespace {

using TopAndBottomBay = RecogTest;

} // namespace

TEST_F(TopAndBottomBay, SmallWideTildeFirst)
{
    struct Case {
        const char* what;
        int h, w, type, leftBays;
        uint16_t code;
    } cases[] = {
        {"14 rows, 28 columns, a raised mark: ~", 14, 28, 1, 0, '~'},
        {"15 rows: too tall for the tilde", 15, 30, 1, 0, 0},
        {"14 rows, 27 columns: not wide enough", 14, 27, 1, 0, 0},
        {"an x-height shape: no tilde", 14, 28, 2, 0, 0},
        {"three left bays set every hook flag: refused first", 14, 28, 1, 3, 0},
    };
    for (const Case& c : cases) {
        HandSetBar b(c.h, c.w, 1105);
        FRE_CHAR_STATE* s = b.s.get();
        s->char_type = static_cast<uint8_t>(c.type);
        addRegion(s->deep_top_bays, 0, 4);
        addRegion(s->deep_bottom_bays, 9, c.h - 1);
        for (int i = 0; i < c.leftBays; ++i)
            addRegion(s->left_bays, 2 + 3 * i, 3 + 3 * i, 8);
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_HMNWnu);
        if (c.code) {
            EXPECT_EQ(r, 1) << c.what;
            EXPECT_EQ(s->result_code, c.code) << c.what;
            EXPECT_EQ(s->verifier_flags, 32) << c.what;
        } else {
            EXPECT_NE(s->result_code, '~') << c.what;
        }
    }
}

namespace {

// Three full-height strokes across 24 columns: the first `a` wide after a
// leading white of `lead` columns, one 3 wide at columns 11..13, the last
// `c` wide against the right edge. Over it a top bay that splits in two
// above a centred bottom bay from row 8, with straight sides but an
// indented right edge (lines (-5, 1)) and no feet, wings or steps: the
// centred-w tests read it.
earliertest::Hand splitTopOverCentredBay(int lead, int a, int c)
{
    std::string row(24, '.');
    for (int i = lead; i < lead + a; ++i)
        row[i] = '#';
    for (int i = 11; i < 14; ++i)
        row[i] = '#';
    for (int i = 24 - c; i < 24; ++i)
        row[i] = '#';
    earliertest::Hand h(std::vector<std::string>(24, row), 1105);
    FRE_REGION& top = h.add(h->deep_top_bays, 0, 20, 4, 19);
    top.single_bay = 1;
    top.open_start = 4;
    top.open_end = 19;
    top.first_start = 3;
    top.first_end = 19;
    FRE_REGION& bottom = h.add(h->deep_bottom_bays, 8, 23, 10, 13);
    bottom.open_start = 10;
    bottom.open_end = 13;
    bottom.first_start = 11;
    bottom.first_end = 12;
    h->right_stroke = -5;
    h->top_foot_left = h->top_foot_right = h->foot_left = h->foot_right = 0;
    h->wing_row = h->wing_row2 = h->single_wing_row_a = h->single_wing_row_b = 0;
    h.cols(lead, 23, lead, 23);
    return h;
}

} // namespace

TEST_F(TopAndBottomBay, CentredWRefusesAWideThirdStroke)
{
    // Row h/6 of a split top bay over an indented right edge: its third
    // black part more than h/6 wider than its first is no w. The first is
    // measured from the row's own leftmost black column, so a row that
    // starts two columns in compares the stroke widths alone.
    struct Case {
        const char* what;
        int lead, a, c;
        uint16_t code;
    } cases[] = {
        {"strokes 3, 3, 3: w", 0, 3, 3, 'w'},
        {"third stroke h/6 = 4 wider than the first: w", 0, 3, 7, 'w'},
        {"third stroke 5 wider: refused", 0, 3, 8, 0},
        {"the same strokes two columns in: refused", 2, 3, 8, 0},
        {"first stroke 5 from column 0 against a third of 8: w", 0, 5, 8, 'w'},
    };
    for (const Case& c : cases) {
        earliertest::Hand h = splitTopOverCentredBay(c.lead, c.a, c.c);
        const int r = fre::callRecogniser(h.get(), FRE_HMNWnu);
        EXPECT_EQ(r, c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(h->candidates[0], 'W') << c.what;
            EXPECT_EQ(h->verifier_flags, 16) << c.what;
        }
    }
}
