// Sharp s: the open upper bowl's order of sure and doubtful forms, the
// waist recomputed over the loop, and the first form's height test.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using SharpS = fretest::RecogTest;

// The upper bowl open at the bottom (keys 1102 to 1502, 24 x 16): a deep
// bottom bay narrowing at row 10, wider below than above.
void sharpSOpenBowl(FRE_CHAR_STATE* s)
{
    FRE_REGION sharpSBay = region(3, 23, 8);
    sharpSBay.narrow_row = 10;
    sharpSBay.narrow_start = 7;
    sharpSBay.narrow_end = 8;
    sharpSBay.last_start = 6;
    sharpSBay.last_end = 9;
    setList(s->deep_bottom_bays, {sharpSBay});
    setRow(s, 6, {0, 4, 0});
    setRow(s, 16, {0, 6, 0});
}

// One loop whose middle row's third white run is the longest (keys 1109 to
// 1509), the rows of the bar given by `rows` (narrow row, and the rows
// halfway to the loop's ends).
auto loopOpenBelow(int first, int last, int narrow)
{
    return [=](FRE_CHAR_STATE* s) {
        FRE_REGION sharpSLoop = region(first, last, 8);
        sharpSLoop.narrow_row = static_cast<int16_t>(narrow);
        setList(s->loops, {sharpSLoop});
        setRow(s, narrow, {0, 2, 5, 0});
        setRow(s, (narrow + first) / 2, {0, 2, 1, 0});
        setRow(s, (narrow + last) / 2, {0, 2, 1, 0});
    };
}

TEST_F(SharpS, FormsInTheirOrder)
{
    const ScriptedDetection nothing{0, 0, 0};
    runTable(FRE_latin_capital_B_sharp,
             {
                 {"open bowl with a left foot and a slope: sure", 1102, kGerman, nothing,
                  [](FRE_CHAR_STATE* s) {
                      sharpSOpenBowl(s);
                      s->foot_left = 2;
                      s->diff_sum_top_left = -3;
                  },
                  1, 223, 32},
                 {"open bowl with the right waist row: sure", 1202, kGerman, nothing,
                  [](FRE_CHAR_STATE* s) {
                      sharpSOpenBowl(s);
                      s->waist_width = 10;
                      s->deep_bottom_bays->regions[0].single_bay = 1;
                  },
                  1, 223, 32},
                 {"open bowl, neither sure pattern: B second", 1302, kGerman, nothing, sharpSOpenBowl, 1, 223, 8, {66}},
                 {"open bowl with a waist", 1502, kGerman, nothing,
                  [](FRE_CHAR_STATE* s) {
                      sharpSOpenBowl(s);
                      s->has_waist = 1;
                  },
                  0},
                 {"open bowl with a wing", 1102, kGerman, nothing,
                  [](FRE_CHAR_STATE* s) {
                      sharpSOpenBowl(s);
                      s->wing_row = 9;
                  },
                  0},
                 {"a key it does not take", 1103, kGerman, nothing, sharpSOpenBowl, 0},
             });
    // Taller than wide, the first form reads the loop's bar; as wide as tall
    // it is skipped and the second form refuses the straight left edge.
    runTable(FRE_latin_capital_B_sharp, {{"one loop, taller than wide", 1309, kGerman, nothing,
                                          loopOpenBelow(1, 12, 7), 1, 223, 32}},
             17, 16);
    runTable(FRE_latin_capital_B_sharp,
             {{"one loop, as wide as tall", 1309, kGerman, nothing, loopOpenBelow(1, 12, 7), 0}}, 16, 16);
}

// With one loop and no bottom bay the waist is measured again over the
// loop's rows, and stays so for the verifiers after it.
TEST_F(SharpS, TheWaistIsMeasuredAgainOverTheLoop)
{
    fretest::HandSetBar bar(24, 16, 1309);
    FRE_CHAR_STATE* s = bar.s.get();
    setBands(s, {});
    setList(s->loops, {region(2, 20, 8)});
    s->has_waist = s->waist_row = s->waist_width = 77;
    s->black_parts->count = 2; // refused before any form
    EXPECT_EQ(FRE_latin_capital_B_sharp(s), 0);
    EXPECT_NE(s->has_waist, 77);
    EXPECT_NE(s->waist_row, 77);
    EXPECT_NE(s->waist_width, 77);
}

} // namespace
