// U with acute and circumflex: the touching acute's case taken from the
// letter before it, its refusals, and the outright refusal of a far-right
// square mark over anything but a clean U.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using UAcuteCircumflex = fretest::RecogTest;

// Two parts touching (key -1, 24 x 16): straight arms, one step on each
// side whose sizes cover the top row's margin and gap.
void touching(FRE_CHAR_STATE* s)
{
    setParts(s, {5, 23});
    for (int r : {11, 12, 18})
        setRow(s, r, {0, 6, 0});
    setRow(s, 1, {3, 2, 2});
    setSteps(s->left_jumps, {2});
    setSteps(s->right_jumps, {-2});
}

TEST_F(UAcuteCircumflex, TouchingAcute)
{
    const ScriptedDetection nothing{0, 0, 0};
    const auto afterSmall = [](FRE_CHAR_STATE* s) {
        touching(s);
        s->prev_char_class = 3;
    };
    runTable(FRE_latin_U_acute,
             {
                 {"after a small letter: u", -1, kSpanish, nothing, afterSmall, 1, 250, 32},
                 {"at the start of a line: U", -1, kSpanish, nothing, touching, 1, 218, 32},
                 {"a blank band", -1, kSpanish, nothing,
                  [](FRE_CHAR_STATE* s) {
                      touching(s);
                      setBands(s, {{6, 6}});
                  },
                  0},
                 {"three parts", -1, kSpanish, nothing,
                  [](FRE_CHAR_STATE* s) {
                      touching(s);
                      setParts(s, {3, 5, 23});
                  },
                  0},
                 {"a top bar", -1, kSpanish, nothing,
                  [](FRE_CHAR_STATE* s) {
                      touching(s);
                      s->top_hbar = 1;
                  },
                  0},
                 {"arms wider low down", -1, kSpanish, nothing,
                  [](FRE_CHAR_STATE* s) {
                      touching(s);
                      setRow(s, 18, {0, 10, 0});
                  },
                  0},
                 {"a key it does not take", 1100, kSpanish, nothing, touching, 0},
             });
}

TEST_F(UAcuteCircumflex, FarRightSquareMarkNeedsACleanU)
{
    const ScriptedDetection acute{1, kAcute, 0};
    // 24 x 20: part 0, the mark, 3 x 3 at columns 16..19 over a band at 4..5.
    const auto farMark = [](FRE_CHAR_STATE* s) {
        setParts(s, {3, 23});
        FRE_BLACK_PART& m = s->black_parts->parts[0];
        m.left_col = 16;
        m.right_col = 19;
        s->black_parts->parts[1].top_row = 6;
        setBands(s, {{4, 5}});
        setList(s->deep_top_bays, {region(7, 22, 10)});
    };
    runTable(FRE_latin_U_acute,
             {
                 {"with a left bay beside the U", 0, kSpanish, acute,
                  [&](FRE_CHAR_STATE* s) {
                      farMark(s);
                      setList(s->left_bays, {region(8, 12, 2, 6)});
                  },
                  0},
                 {"with a step on the left", 0, kSpanish, acute,
                  [&](FRE_CHAR_STATE* s) {
                      farMark(s);
                      setSteps(s->left_jumps, {9});
                  },
                  0},
             },
             24, 20);
    runTable(FRE_latin_U_circumflex, {{"one part", 0, kFrench, acute, [](FRE_CHAR_STATE*) {}, 0},
                                      {"a key it does not take", -1, kFrench, acute, [](FRE_CHAR_STATE*) {}, 0}});
}

} // namespace
