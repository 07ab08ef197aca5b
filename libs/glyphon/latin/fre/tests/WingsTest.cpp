// Wings: the two-sided wing search, wing heights and the wing verdict.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using Wings = RecogTest;

// a plus sign: a stem in columns 5..7, a bar over the full width in rows 10..12
std::vector<std::string> plusSign()
{
    std::vector<std::string> rows(24, ".....###.....");
    rows[10] = rows[11] = rows[12] = "#############";
    return rows;
}

} // namespace

TEST_F(Wings, TwoRightBaysOfTheWrongKindsFindNothing)
{
    ByteImage img(plusSign());
    StatePtr s = stateOf(img.image);
    s->right_bays->count = 2;
    s->right_bays->regions[0] = FRE_REGION{};
    s->right_bays->regions[1] = FRE_REGION{};
    s->right_bays->regions[0].kind = 2;
    s->right_bays->regions[1].kind = 4;
    s->wing_row = s->wing_row2 = s->wing_lim_a = s->wing_lim_b = 9;
    int16_t top = 9, row = 9;
    wing_detect(s.get(), &top, &row);
    EXPECT_EQ(s->wing_row + s->wing_row2 + s->wing_lim_a + s->wing_lim_b, 0);
    EXPECT_EQ(top + row, 0);
}

TEST_F(Wings, HeightsOfTheWingAtItsRow)
{
    ByteImage img(plusSign());
    StatePtr s = stateOf(img.image);
    s->wing_row2 = 10;
    s->single_wing_row_a = s->single_wing_row_b = 0;
    FRE_single_wing_ht(s.get());
    // the left bottom ends a row below the plateau's end, the right one two
    EXPECT_EQ(s->wing_height_a, 5);
    EXPECT_EQ(s->wing_height_b, 4);
    s->wing_row2 = 2; // a row above the first three counts for nothing
    FRE_single_wing_ht(s.get());
    EXPECT_EQ(s->wing_height_a + s->wing_height_b, 0);
}

TEST_F(Wings, Verdict)
{
    struct Case {
        const char* what;
        int16_t rowA, rowB, ha, hb, la, lb, rightStroke, leftStroke, footL, footR;
        int want;
    } cases[] = {
        {"both one-sided wings", 8, 9, 0, 0, 0, 0, -1, 1, 0, 0, 1},
        {"a tall right wing alone, nothing on the left", 0, 9, 0, 3, 0, 3, -1, 1, 0, 0, 0},
        {"neither wing, outlines not straight", 0, 0, 0, 0, 0, 0, -2, 2, 0, 0, 1},
        {"neither wing, straight stem with wide feet", 0, 0, 0, 0, 0, 0, -1, 1, 5, 5, 0},
        {"a tall left wing reaching out left alone", 8, 0, 5, 0, 2, 0, -1, 1, 0, 0, 0},
    };
    ByteImage img = ByteImage::solid(24, 14);
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->wing_row2 = 8;
        s->single_wing_row_a = c.rowA;
        s->single_wing_row_b = c.rowB;
        s->wing_height_a = c.ha;
        s->wing_height_b = c.hb;
        s->wing_lim_a = c.la;
        s->wing_lim_b = c.lb;
        s->right_stroke = c.rightStroke;
        s->left_stroke = c.leftStroke;
        s->foot_left = c.footL;
        s->foot_right = c.footR;
        EXPECT_EQ(FRE_wing_check(s.get()), c.want) << c.what;
    }
}
