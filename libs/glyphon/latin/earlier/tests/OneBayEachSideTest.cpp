// The discriminator of one bay on each side, on solid bars whose features
// each case sets by hand for the path it proves.
#include "HandState.h"
#include "RegionLists.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fretest;
using earliertest::addRegion;
using earliertest::Hand;

namespace {

using OneBayEachSide = RecogTest;

struct BayEachSideCase {
    const char* what;
    int h, w;
    std::function<void(FRE_CHAR_STATE*)> set;
    int answer;
    uint16_t code, second;
    uint16_t flags;
};

void jumps(int16_t* profile, int count, int row0, int row1 = 0, int size0 = 0)
{
    profile[10] = static_cast<int16_t>(count);
    profile[11] = static_cast<int16_t>(row0);
    profile[12] = static_cast<int16_t>(row1);
    profile[19] = static_cast<int16_t>(size0);
}

// The first two test: bays down-left and up-right whose heights differ by
// `apart` rows, with the jumps, bars and spans the test asks for.
std::function<void(FRE_CHAR_STATE*)> two(int apart)
{
    return [apart](FRE_CHAR_STATE* s) {
        addRegion(s->left_bays, 2, 10, 6);
        addRegion(s->right_bays, 29 - (8 - apart), 29, 2);
        jumps(s->left_profile, 2, -11, 12);
        jumps(s->right_profile, 2, -14, 22);
        s->top_hbar = s->bottom_hbar = 1;
        s->top_hbar_width = s->bottom_hbar_width = 20;
    };
}

// The four of a bay opening up-right over rows 2..17 of 24 (a big hook):
// one step at the bay's top, one inward left turn below it.
void bayFour(FRE_CHAR_STATE* s)
{
    FRE_REGION& b = addRegion(s->right_bays, 2, 17, 2);
    b.mid_left = 4;
    b.mid_right = 10;
    Hand::steps(s->right_jumps, {2});
    Hand::jumps(s->left_profile, {-19});
    s->top_left_col = 2;
    s->top_right_col = 6;
    s->bottom_left_col = 10;
    s->bottom_right_col = 12;
}

// A stem under the top bar over columns l..r with even feet.
std::function<void(FRE_CHAR_STATE*)> bayStem(int l, int r)
{
    return [l, r](FRE_CHAR_STATE* s) {
        s->top_hbar = 1;
        s->top_vbar = 1;
        s->top_vbar_left = static_cast<int16_t>(l);
        s->top_vbar_right = static_cast<int16_t>(r);
        s->prone_2 = 1;
        s->top_foot_left = s->top_foot_right = 3;
        s->foot_left = s->foot_right = 2;
    };
}

// The plain z of 24 x 15: a left bay opening down-left high up, a right bay
// opening up-right low down, a wide top bar without a bottom bar, one
// shallow top bay right of the left bay, slanted sides (4, -2), a foot-less
// bottom starting right of the middle, after a small letter, of type 4.
void plainZ(FRE_CHAR_STATE* s)
{
    FRE_REGION& l = addRegion(s->left_bays, 1, 6, 6);
    l.gravity_col = 4;
    addRegion(s->right_bays, 18, 22, 2);
    addRegion(s->shallow_top_bays, 0, 1).last_start = 9;
    s->top_hbar = 1;
    s->top_hbar_width = 13;
    s->bottom_left_col = 8;
    s->left_stroke = 4;
    s->right_stroke = -2;
    s->char_type = 4;
    s->prev_char_class = 3;
}

} // namespace

TEST_F(OneBayEachSide, PathsEndInTheirCodes)
{
    const BayEachSideCase cases[] = {
        {"left bay a row taller than the right one is not the first two", 30, 20, two(1), 0, 0, 0, 0},
        {"left bay two rows taller is the two", 30, 20, two(2), 1, '2', 0, 32},
        {"the same two with its left bay over half the height (a big hook) is refused first", 30, 20,
         [](FRE_CHAR_STATE* s) {
             two(2)(s);
             s->left_bays->regions[0].last_row = 17;
         },
         0, 0, 0, 0},
        {"a big hook opening up-right is offered to the four first", 24, 16, bayFour, 1, '4', 0, 32},
        {"in the cut pass the four refuses it and the big hook refuses the shape", 24, 16,
         [](FRE_CHAR_STATE* s) {
             bayFour(s);
             s->pass_tag = 0x108;
         },
         0, 0, 0, 0},
        // w = 24: the stem test of a bay-less shape skips a stem reaching
        // column w/3 + w/12 = 10 with its middle at w/3 + 1 or right of it
        {"stem ending one column short of w/3 + w/12 with even top feet: T", 30, 24, bayStem(8, 9), 1, 'T', 0, 32},
        {"stem reaching w/3 + w/12 is skipped", 30, 24, bayStem(8, 10), 0, 0, 0, 0},
        {"narrow top, long right jump above the right bay: backslash and s", 30, 20,
         [](FRE_CHAR_STATE* s) {
             addRegion(s->left_bays, 16, 26, 8);
             addRegion(s->right_bays, 2, 12, 4).open_end = 10;
             s->has_cap = 1;
             jumps(s->right_profile, 1, 1, 0, 15);
         },
         1, '\\', 's', 4},
        {"one short jump on each side at the same height: T with flag 2 alone", 30, 20,
         [](FRE_CHAR_STATE* s) {
             addRegion(s->right_bays, 2, 8, 4);
             jumps(s->left_profile, 1, -4);
             jumps(s->right_profile, 1, -5);
         },
         1, 'T', 0, 2},
        {"plain z without a bottom bar: no flag, no alternative", 24, 15, plainZ, 1, 'z', 0, 0},
        {"not after a capital", 24, 15,
         [](FRE_CHAR_STATE* s) {
             plainZ(s);
             s->prev_char_class = 2;
         },
         0, 0, 0, 0},
        {"not with the top bar spanning only w/2 + w/3", 24, 15,
         [](FRE_CHAR_STATE* s) {
             plainZ(s);
             s->top_hbar_width = 12;
         },
         0, 0, 0, 0},
        {"one left bay and two right bays", 30, 20,
         [](FRE_CHAR_STATE* s) {
             addRegion(s->left_bays, 2, 10, 6);
             addRegion(s->right_bays, 2, 8, 4);
             addRegion(s->right_bays, 20, 26, 2);
         },
         0, 0, 0, 0},
    };
    for (const BayEachSideCase& c : cases) {
        Hand hs(c.h, c.w, 6600);
        FRE_CHAR_STATE* s = hs.get();
        c.set(s);
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_6600);
        EXPECT_EQ(r, c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->second_code, c.second) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        if (c.answer == 0) {
            EXPECT_EQ(s->result_writes, 0u) << c.what;
        }
    }
}

TEST_F(OneBayEachSide, StarOfferedOnlyBelow23RowsAnd21Columns)
{
    // Small near-square shapes with a shallow bay are offered to the star
    // recogniser before anything else; the solid bars here are refused by
    // it, so only the hand-off trace shows whether the gate let them by.
    struct Gate {
        const char* what;
        int h, w, topBays, bottomBays;
        bool offered;
    };
    const Gate gates[] = {
        {"20 x 20 with a shallow top bay", 20, 20, 1, 0, true},
        {"23 rows", 23, 20, 1, 0, false},
        {"22 rows", 22, 20, 1, 0, true},
        {"21 columns", 20, 21, 1, 0, false},
        {"sides 3 apart", 20, 17, 1, 0, true},
        {"sides 4 apart", 20, 16, 1, 0, false},
        {"a shallow bottom bay alone", 20, 20, 0, 1, true},
        {"no shallow bay", 20, 20, 0, 0, false},
    };
    for (const Gate& g : gates) {
        Hand hs(g.h, g.w, 6600);
        for (int i = 0; i < g.topBays; ++i)
            addRegion(hs->shallow_top_bays, 0, 2);
        for (int i = 0; i < g.bottomBays; ++i)
            addRegion(hs->shallow_bottom_bays, g.h - 3, g.h - 1);
        clearResult(hs.get());
        fre::earlier::HandOffTrace trace;
        fre::callRecogniser(hs.get(), FRE_6600);
        EXPECT_EQ(trace.offered(FRE_star), g.offered) << g.what;
        if (g.offered && !trace.offers.empty()) {
            EXPECT_EQ(trace.offers.front(), FRE_star) << g.what << ": the first hand-off";
        }
    }
}
