// E, O and U with diaeresis, path by path.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using EOUDiaeresis = fretest::RecogTest;

// ë with the dots joined over a deep top bay (key 1631).
void joinedE(FRE_CHAR_STATE* s)
{
    setList(s->deep_top_bays, {region(0, 3, 8)});
    setList(s->loops, {region(6, 11, 8)});
    setList(s->right_bays, {region(14, 18, 8, 2)});
    s->left_stroke = 2;
}

// ë with the dots apart: the eye's top row set in, the row over the lower
// opening narrow.
void apartE(FRE_CHAR_STATE* s)
{
    // Two dots ending at row 3 and a body ending at row 23, with the blank band in rows 4..5
    // between them, so the letter itself starts at row 6.
    setParts(s, {3, 3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(7, 11, 8)});
    setList(s->right_bays, {region(15, 19, 10, 2)});
    // Row 6 lies just above the loop's first row, 7, and row 14 just above the right bay's first
    // row, 15; move these rows together with the regions.
    setRow(s, 6, {3, 3});
    setRow(s, 14, {0, 10});
    s->left_stroke = 2;
}

// Ë with the dots apart: the arms as two right bays, bars over and under.
void apartCapitalE(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 3, 23});
    setBands(s, {{4, 5}});
    setList(s->right_bays, {region(8, 12, 12, 4), region(16, 20, 12, 2)});
    // Rows 6..22 keep a left margin of 1. The right margin is 8 inside the two bays (rows 8..12
    // and 16..20) and 0 in the bars around them.
    for (int r = 6; r <= 22; ++r)
        setRow(s, r, {1, (r >= 8 && r <= 12) || (r >= 16 && r <= 20) ? 8 : 0});
    // The last row starts at column 0, one column left of the stem above it. The table below moves
    // this start to 2 and expects a refusal.
    setRow(s, 23, {0, 0});
}

TEST_F(EOUDiaeresis, EWithDiaeresis)
{
    // Each entry gives the scripted check's result, the marks that fit, and 1 when the answer is
    // ambiguous. Key 1631 is accepted even with `nothing`, so the joined form does not depend on
    // that check.
    const ScriptedDetection umlaut{1, kDiaeresis, 0}, umlautOrAcute{1, kDiaeresis | kAcute, 1}, nothing{0, 0, 0};
    // A row reads key, language, scripted check, state setter, return value, then code, flags and
    // further candidates. Refusals stop at the 0. The acute in the French row adds 233 and turns
    // flag 32 into 8.
    runTable(FRE_latin_small_E_diaeresis,
             {
                 {"1631: e second", 1631, kDutch, nothing, joinedE, 1, 235, 8, {101}},
                 {"1631 with a wing", 1631, kDutch, nothing,
                  [](FRE_CHAR_STATE* s) {
                      joinedE(s);
                      s->wing_row = 9;
                  },
                  0},
                 {"0 in Dutch, certain", 0, kDutch, umlaut, apartE, 1, 235, 32},
                 {"0 in French with an acute also fitting", 0, kFrench, umlautOrAcute, apartE, 1, 235, 8, {233}},
                 {"0 whose left edge is straight", 0, kDutch, umlaut,
                  [](FRE_CHAR_STATE* s) {
                      // The base shape goes first because it sets left_stroke to 2 itself; called
                      // afterwards, it would undo the change this case is about.
                      apartE(s);
                      s->left_stroke = 1;
                  },
                  0},
                 {"0 whose last row reaches further right: any left edge", 0, kDutch, umlaut,
                  [](FRE_CHAR_STATE* s) {
                      apartE(s);
                      s->left_stroke = 1;
                      // The left edge is still 1, which the case above refuses. Only this row
                      // differs, and the letter is accepted.
                      setRow(s, 23, {3, 0});
                  },
                  1, 235, 32},
             });
    runTable(FRE_latin_capital_E_diaeresis,
             {
                 {"0, the last check", 0, kDutch, umlaut, apartCapitalE, 1, 203, 32},
                 {"0 whose last row is set in", 0, kDutch, umlaut,
                  [](FRE_CHAR_STATE* s) {
                      apartCapitalE(s);
                      setRow(s, 23, {2, 0});
                  },
                  0},
                 {"0 with a loop", 0, kDutch, umlaut,
                  [](FRE_CHAR_STATE* s) {
                      apartCapitalE(s);
                      setList(s->loops, {region(9, 11, 6)});
                  },
                  0},
             },
             24, 12);
}

// ö with the dots joined over a top bay (keys 2331 and 1131): the bay's
// bottom `bottom` columns wide.
auto overTopBay(int bottom, int right, int left, int steps)
{
    // Captured by value, because the returned setter runs after this function's parameters are
    // gone.
    return [=](FRE_CHAR_STATE* s) {
        FRE_REGION top = region(0, 4, 9);
        top.last_start = 6;
        // The end column is exclusive: a bottom of 6 spans columns 6 to 12, one of 2 spans 6 to 8.
        // Key 2331 takes the first and refuses the second; key 1131 does the reverse.
        top.last_end = static_cast<int16_t>(6 + bottom);
        setList(s->deep_top_bays, {top});
        setList(s->loops, {region(8, 18, 8)});
        s->right_stroke = static_cast<int16_t>(right);
        s->left_stroke = static_cast<int16_t>(left);
        s->diff_sum_bottom_left = 3;
        s->diff_sum_bottom_right = -3;
        setSteps(s->left_jumps, {});
        setSteps(s->right_jumps, {});
        // `steps` is a switch, not a count: any nonzero value gives one step at row 6 on both
        // sides.
        if (steps) {
            setSteps(s->left_jumps, {6});
            setSteps(s->right_jumps, {6});
        }
    };
}

void apartO(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(8, 20, 8)});
}

// U with the dots joined (key 1101); with `tail` the right edge reaches out
// only from row 18 down.
auto joinedU(bool tail)
{
    return [tail](FRE_CHAR_STATE* s) {
        setList(s->deep_top_bays, {region(4, 20, 8)});
        setSteps(s->left_jumps, {6});
        setSteps(s->right_jumps, {6});
        s->bottom_left_col = 2;
        s->left_profile[3] = 0;
        // With the tail, rows 12..17 stop 3 columns short of the right edge and the result is 252;
        // without it they reach the edge and the result is 220.
        for (int r = 12; r <= 17; ++r)
            setRow(s, r, {0, tail ? 3 : 0});
    };
}

TEST_F(EOUDiaeresis, OAndUWithDiaeresis)
{
    const ScriptedDetection umlaut{1, kDiaeresis, 0}, danish{1, kDiaeresis | kCircumflex | kAcute, 1},
        hungarian{1, kDiaeresis | kDoubleAcute, 1}, nothing{0, 0, 0};
    // Danish brings in both cases of the circumflex and acute letters in place of 214. In
    // Hungarian the double acute adds no candidate, but the flag still drops from 32 to 8.
    runTable(FRE_latin_O_diaeresis,
             {
                 {"2331 with a wide bay bottom", 2331, kGerman, nothing, overTopBay(6, -5, 4, 0), 1, 246, 16, {214}},
                 {"2331 with a narrow bay bottom", 2331, kGerman, nothing, overTopBay(2, -5, 4, 0), 0},
                 {"1131 with a narrow bay bottom", 1131, kGerman, nothing, overTopBay(2, -2, 2, 1), 1, 246, 16, {214}},
                 {"1131 with a wide bay bottom", 1131, kGerman, nothing, overTopBay(6, -2, 2, 1), 0},
                 {"0 certain", 0, kGerman, umlaut, apartO, 1, 246, 32, {214}},
                 {"0 in Danish with circumflex and acute", 0, kDanish, danish, apartO, 1, 246, 8, {244, 212, 243, 211}},
                 {"0 in Hungarian with the double acute", 0, kHungarian, hungarian, apartO, 1, 246, 8, {214}},
                 {"0 whose mark fits nothing", 0, kGerman, nothing, apartO, 0},
             });
    runTable(FRE_latin_U_diaeresis,
             {
                 {"1101 with the tail: small", 1101, kGerman, nothing, joinedU(true), 1, 252, 32},
                 {"1101 without the tail: capital", 1101, kGerman, nothing, joinedU(false), 1, 220, 32},
                 {"2101 with steps far apart", 2101, kGerman, nothing,
                  [](FRE_CHAR_STATE* s) {
                      joinedU(true)(s);
                      // The left step stays at row 6, so the two steps are now three rows apart
                      // instead of level.
                      setSteps(s->right_jumps, {3});
                  },
                  0},
             });
}

} // namespace
