// Small a with diaeresis and with ring above, path by path.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using SmallADiaeresisRing = fretest::RecogTest;

// The open a under two dots (24 x 16): a bottom bay and a left bay.
void openA(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 3, 23});
    setBands(s, {{4, 5}});
    FRE_REGION bottom = region(16, 23, 8);
    bottom.narrow_row = 18;
    bottom.narrow_start = 7;
    bottom.narrow_end = 9;
    setList(s->deep_bottom_bays, {bottom});
    setList(s->left_bays, {region(8, 13, 6, 6)});
    setTurns(s->left_profile, {-14});
}

// The closed a: two loops under the dots.
void smallADiaeresisRingClosedA(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(6, 10, 8), region(12, 20, 8)});
    setSteps(s->left_jumps, {-11});
}

// One loop low under the band with a left bay over it.
void loopWithLeftBay(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(14, 21, 8)});
    setList(s->left_bays, {region(8, 12, 8, 6)});
}

TEST_F(SmallADiaeresisRing, SmallAWithDiaeresis)
{
    const ScriptedDetection umlaut{1, kDiaeresis, 0}, swedish{1, kDiaeresis | kRingAbove | kGrave, 1},
        ring{1, kRingAbove, 0}, nothing{0, 0, 0};
    runTable(
        FRE_latin_small_A_diaeresis,
        {
            {"open a, certain", 0, kGerman, umlaut, openA, 1, 228, 32},
            {"open a, ring and grave also fitting", 0, kSwedish, swedish, openA, 1, 228, 8, {224, 229}},
            {"open a whose mark is a ring: no other path", 0, kSwedish, ring, openA, 0},
            {"open a with four parts goes straight to the closed a", 0, kGerman, umlaut,
             [](FRE_CHAR_STATE* s) {
                 openA(s);
                 setParts(s, {3, 3, 3, 23});
             },
             0},
            {"closed a, certain", 0, kGerman, umlaut, smallADiaeresisRingClosedA, 1, 228, 32},
            {"closed a, ambiguous: flag 10", 0, kSwedish, swedish, smallADiaeresisRingClosedA, 1, 228, 10, {224, 229}},
            {"closed a with four parts", 0, kGerman, umlaut,
             [](FRE_CHAR_STATE* s) {
                 smallADiaeresisRingClosedA(s);
                 setParts(s, {3, 3, 3, 23});
             },
             1, 228, 32},
            {"closed a under a deep top bay", 0, kGerman, umlaut,
             [](FRE_CHAR_STATE* s) {
                 smallADiaeresisRingClosedA(s);
                 setList(s->deep_top_bays, {region(6, 9, 8)});
             },
             0},
            {"one loop and a left bay: no accent check", 0, kGerman, nothing, loopWithLeftBay, 1, 228, 32},
            {"one loop and two left bays", 0, kGerman, nothing,
             [](FRE_CHAR_STATE* s) {
                 loopWithLeftBay(s);
                 setList(s->left_bays, {region(8, 10, 8, 6), region(11, 12, 8, 6)});
             },
             0},
            {"another key", 1115, kGerman, umlaut, openA, 0},
        });
}

// The ring as a loop above the band, two more loops for the bowl.
void threeLoops(FRE_CHAR_STATE* s)
{
    setParts(s, {4, 23});
    setBands(s, {{5, 6}});
    setList(s->loops, {region(1, 3, 8), region(10, 14, 8), region(16, 21, 8)});
    setSteps(s->left_jumps, {-12});
    s->wing_row = 15;
}

// The ring joined over the bowl on key 2110, its left step at row 8.
void ringOnBowl(FRE_CHAR_STATE* s)
{
    setList(s->loops, {region(12, 20, 8)});
    setSteps(s->left_jumps, {-8});
    setSteps(s->right_jumps, {-8});
    s->left_stroke = 4;
    setRow(s, 4, {4, 4}); // the row halfway down the step: 8 columns of ink
}

// The ring joined over the bowl with a left bay, on keys 6114 and 6314.
void ringAndLeftBay(FRE_CHAR_STATE* s)
{
    setList(s->loops, {region(0, 4, 8), region(14, 21, 8)});
    setList(s->left_bays, {region(6, 12, 7, 6)});
    setSteps(s->left_jumps, {-6});
}

TEST_F(SmallADiaeresisRing, SmallAWithRingAbove)
{
    const ScriptedDetection nothing{0, 0, 0};
    runTable(FRE_latin_small_A_ring_above,
             {
                 {"three loops, a wing: no accent check", 0, kSwedish, nothing, threeLoops, 1, 229, 32},
                 {"three loops without the wing", 0, kSwedish, nothing,
                  [](FRE_CHAR_STATE* s) {
                      threeLoops(s);
                      s->wing_row = 0;
                  },
                  0},
                 {"three loops under a deep top bay", 0, kSwedish, nothing,
                  [](FRE_CHAR_STATE* s) {
                      threeLoops(s);
                      setList(s->deep_top_bays, {region(7, 9, 8)});
                  },
                  0},
                 {"2110: a second", 2110, kSwedish, nothing, ringOnBowl, 1, 229, 8, {97}},
                 {"6114 in Finnish", 6114, kFinnish, nothing, ringAndLeftBay, 1, 229, 32},
                 {"6314 in Danish", 6314, kDanish, nothing, ringAndLeftBay, 1, 229, 32},
                 {"6114 with a right bay", 6114, kDanish, nothing,
                  [](FRE_CHAR_STATE* s) {
                      ringAndLeftBay(s);
                      setList(s->right_bays, {region(16, 18, 12, 2)});
                  },
                  0},
             });
}

} // namespace
