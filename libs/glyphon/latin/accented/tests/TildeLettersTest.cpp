// Small a and O with tilde: which bodies under the band mark an ambiguous
// tilde with 40 and which with 8, the wing the edge-step form needs, the
// band's height limit, the o's candidates past four slots and the signed
// left turn of the joined o.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using TildeLetters = fretest::RecogTest;

// The tilde apart over a band at rows 2..3 (24 x 16), two parts.
void tildeLettersApart(FRE_CHAR_STATE* s)
{
    setParts(s, {1, 23});
    setBands(s, {{2, 3}});
}

// One loop and no left bay, the stem 5 columns wide at the loop's middle.
void loopAlone(FRE_CHAR_STATE* s)
{
    tildeLettersApart(s);
    setList(s->loops, {region(10, 20, 8)});
    setRow(s, 15, {2, 6, 2});
}

// One low loop under a left bay opening at its lower left.
void lowLoopLeftBay(FRE_CHAR_STATE* s)
{
    tildeLettersApart(s);
    setList(s->loops, {region(14, 21, 8)});
    setList(s->left_bays, {region(5, 12, 4, 6)});
}

// The edge-step form: the left steps in and out between the bay and the
// loop, a right edge the loop-and-bay form refuses.
void edgeSteps(FRE_CHAR_STATE* s)
{
    lowLoopLeftBay(s);
    s->left_bays->regions[0].last_row = 8;
    setSteps(s->left_jumps, {-9, 12});
    s->right_stroke = -3;
}

TEST_F(TildeLetters, SmallA)
{
    const ScriptedDetection tilde{1, kTilde, 0}, ambiguous{1, kTilde | kCircumflex | kAcute, 1},
        nothing{0, 0, 0};
    runTable(FRE_latin_small_A_tilde,
             {
                 {"loop alone: certain", 0, kPortuguese, tilde, loopAlone, 1, 227, 32},
                 {"loop alone: ambiguous marks 8", 0, kPortuguese, ambiguous, loopAlone, 1, 227, 8, {226, 225}},
                 {"loop alone: the check finds no mark", 0, kPortuguese, nothing, loopAlone, 0},
                 {"loop alone: the band below 5/12 of the height", 0, kPortuguese, tilde,
                  [](FRE_CHAR_STATE* s) {
                      loopAlone(s);
                      setBands(s, {{11, 12}});
                  },
                  0},
                 {"low loop and left bay: certain", 0, kPortuguese, tilde, lowLoopLeftBay, 1, 227, 32},
                 {"low loop and left bay: ambiguous marks 40", 0, kPortuguese, ambiguous, lowLoopLeftBay, 1, 227,
                  40, {226, 225}},
                 {"edge steps with a wing", 0, kPortuguese, ambiguous,
                  [](FRE_CHAR_STATE* s) {
                      edgeSteps(s);
                      s->wing_row = 5;
                  },
                  1, 227, 40, {226, 225}},
                 {"edge steps without a wing", 0, kPortuguese, tilde, edgeSteps, 0},
                 {"two loops failing their form stop there", 0, kPortuguese, tilde,
                  [](FRE_CHAR_STATE* s) {
                      loopAlone(s);
                      setList(s->loops, {region(5, 9, 8), region(12, 20, 8)});
                      setTurns(s->right_profile, {-14});
                  },
                  0},
                 {"another key", 1100, kPortuguese, tilde, loopAlone, 0},
             });
}

// The o's loop under the band at rows 2..3.
void oApart(FRE_CHAR_STATE* s)
{
    tildeLettersApart(s);
    setList(s->loops, {region(6, 21, 8)});
}

// The joined o opening to the left: one loop, a wide top, left line 2.
void oOpenLeft(FRE_CHAR_STATE* s)
{
    setList(s->loops, {region(6, 20, 8)});
    s->top_left_col = 2;
    s->top_right_col = 12;
    s->right_stroke = -2;
    s->left_stroke = 2;
}

TEST_F(TildeLetters, SmallAndCapitalO)
{
    const ScriptedDetection tilde{1, kTilde, 0}, ambiguous{1, kTilde | kCircumflex | kAcute, 1};
    runTable(FRE_latin_O_tilde,
             {
                 {"apart: certain", 0, kPortuguese, tilde, oApart, 1, 245, 16, {213}},
                 {"apart: ambiguous keeps four slots", 0, kPortuguese, ambiguous, oApart, 1, 245, 24,
                  {213, 244, 212, 243}},
                 {"joined to the left: an inward turn, signed, passes", 6110, kPortuguese, tilde,
                  [](FRE_CHAR_STATE* s) {
                      oOpenLeft(s);
                      setTurns(s->left_profile, {-10});
                  },
                  1, 245, 16, {213}},
                 {"joined to the left: an outward turn below the loop's top", 6110, kPortuguese, tilde,
                  [](FRE_CHAR_STATE* s) {
                      oOpenLeft(s);
                      setTurns(s->left_profile, {10});
                  },
                  0},
                 {"joined to the left: neither bay nor turn", 6110, kPortuguese, tilde, oOpenLeft, 0},
                 {"joined to the left: two turns", 6110, kPortuguese, tilde,
                  [](FRE_CHAR_STATE* s) {
                      oOpenLeft(s);
                      setTurns(s->left_profile, {-3, 4});
                  },
                  0},
             });
}

} // namespace
