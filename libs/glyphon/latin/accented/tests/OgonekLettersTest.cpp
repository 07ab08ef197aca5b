// A and E with ogonek: each verifier's forms on hand-set 24 x 16 states,
// the hook's length (the capitals need a row more than the small letters),
// the hook turning left in its last row, the A's exact line codes, the
// small a's two-loop forms and its quick accept past the profile guards,
// the capital E's ogonek row with and without a loop, and its middle arm
// from a bar or from the margin search with both bays.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

#include <utility>

using namespace acctest;
using namespace fre::accented;

namespace {

using OgonekLetters = fretest::RecogTest;

const ScriptedDetection kNoCheck{0, 0, 0}; // none of these verifiers asks for one

FRE_REGION loopAt(int first, int last, int wideLen)
{
    FRE_REGION r = region(first, last);
    r.wide_len = static_cast<int16_t>(wideLen);
    return r;
}

// The hook: rows from..23 eight columns in from the left, two black.
void hook(FRE_CHAR_STATE* s, int from) { fillRows(s, from, 23, {8, 6}); }

// ---- capital A ----

// Key 6100: one left bay under the middle bar, the left edge slanting, a
// wide left step at row 17 with the hook below it.
void capitalAOpen(FRE_CHAR_STATE* s)
{
    FRE_REGION lb = loopAt(11, 16, 5);
    setList(s->left_bays, {lb});
    s->middle_hbar = 1;
    s->middle_hbar_first = 12;
    s->middle_hbar_last = 14;
    s->bottom_left_col = 8;
    s->left_stroke = 2;
    s->right_stroke = -2;
    setProfileCols(s->left_profile, {7, 5, 3, 1, 0});
    setStepsSized(s->left_jumps, {{17, 8}});
    hook(s, 18);
}

// The loop keys: the counter closed above the bar, the legs apart below.
void capitalALoop(FRE_CHAR_STATE* s)
{
    FRE_REGION l = loopAt(3, 9, 6);
    l.wide_row = 6;
    l.mid_left = 5;
    l.mid_right = 10;
    setList(s->loops, {l});
    setList(s->left_bays, {loopAt(11, 16, 5)});
    s->middle_hbar = 1;
    s->middle_hbar_first = 10;
    s->middle_hbar_last = 11;
    s->middle_hbar_width = 8;
    s->bottom_left_col = 8;
    setProfileCols(s->left_profile, {7, 5, 3, 1, 0});
    setRow(s, 9, {2, 6, 2});
    fillRows(s, 11, 17, {2, 6, 2});
    setStepsSized(s->left_jumps, {{17, 8}});
    hook(s, 18);
}

TEST_F(OgonekLetters, CapitalA)
{
    runTable(FRE_latin_capital_A_ogonek,
             {
                 {"open counter", 6100, kPolish, kNoCheck, capitalAOpen, 1, 260, 32},
                 {"open counter, hook only two rows", 6100, kPolish, kNoCheck,
                  andThen(capitalAOpen, [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {{20, 8}}); }), 0},
                 {"open counter, hook turns left in its last row", 6100, kPolish, kNoCheck,
                  andThen(capitalAOpen, [](FRE_CHAR_STATE* s) { setRow(s, 23, {7, 7}); }), 0},
                 {"open counter, upright left edge", 6100, kPolish, kNoCheck,
                  andThen(capitalAOpen, [](FRE_CHAR_STATE* s) { s->left_stroke = 1; }), 0},
                 {"open counter, ogonek row on the last row", 6100, kPolish, kNoCheck,
                  andThen(capitalAOpen, [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {{22, 8}}); }), 0},
                 {"open counter, ogonek row below the last row", 6100, kPolish, kNoCheck,
                  andThen(capitalAOpen, [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {{23, 8}}); }), 0},
                 {"open counter, no step wide enough", 6100, kPolish, kNoCheck,
                  andThen(capitalAOpen, [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {{17, 6}}); }), 0},
                 {"closed counter, upright left edge", 6611, kPolish, kNoCheck, capitalALoop, 1, 260, 32},
                 {"closed counter, a long step high on the left", 6711, kPolish, kNoCheck,
                  andThen(capitalALoop, [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {{5, 6}, {17, 8}}); }), 0},
                 {"closed counter, no legs apart", 6111, kPolish, kNoCheck,
                  andThen(capitalALoop, [](FRE_CHAR_STATE* s) { fillRows(s, 11, 17, {0, 0}); }), 0},
                 {"a key it does not take", 2112, kPolish, kNoCheck, capitalALoop, 0},
             });
}

// ---- small a ----

// One loop, the bowl; a high left step the back runs out under, the hook
// from row 19.
void smallABowl(FRE_CHAR_STATE* s)
{
    setList(s->loops, {region(7, 16)});
    s->bottom_left_col = 6;
    s->top_left_col = 3;
    s->diff_sum_top_right = 0;
    for (int r = 0; r <= 4; ++r)
        setRow(s, r, {5 - r, 2});
    setStepsSized(s->left_jumps, {{4, 5}, {18, 5}});
    fillRows(s, 19, 23, {6, 6});
}

// The same bowl reaching higher, so that the guards decide.
void smallAGuarded(FRE_CHAR_STATE* s)
{
    smallABowl(s);
    setList(s->loops, {region(5, 16)});
    s->diff_sum_top_right = -1;
    setProfileCols(s->left_profile, {3, 2, 1, 2, 0});
}

// A slanted left edge beside a straight right one.
void slantedLeftStraightRight(FRE_CHAR_STATE* s)
{
    setProfileCols(s->left_profile, {9, 7, 5, 6, 0});
    s->top_left_col = 10;
    setProfileCols(s->right_profile, {12, 12, 12, 13, 13});
}

// Two loops: the bowl and the hook's own small loop at the lower right.
void smallATwoLoops(FRE_CHAR_STATE* s)
{
    FRE_REGION hookLoop = loopAt(19, 21, 3);
    hookLoop.mid_left = 12;
    setList(s->loops, {region(7, 17), hookLoop});
    s->bottom_left_col = 6;
    s->diff_sum_top_right = 1;
    setStepsSized(s->left_jumps, {{3, 5}, {17, 5}});
    fillRows(s, 18, 23, {6, 6});
}

TEST_F(OgonekLetters, SmallA)
{
    runTable(FRE_latin_small_A_ogonek,
             {
                 {"bowl, quick accept", 6110, kPolish, kNoCheck, smallABowl, 1, 261, 32},
                 {"bowl, quick accept passes the guards", 7110, kPolish, kNoCheck,
                  andThen(smallABowl, slantedLeftStraightRight), 1, 261, 32},
                 {"bowl, guards pass", 6111, kPolish, kNoCheck, smallAGuarded, 1, 261, 32},
                 {"bowl, straight right edge refused", 6111, kPolish, kNoCheck,
                  andThen(smallAGuarded, slantedLeftStraightRight), 0},
                 {"bowl, hook one row long", 6110, kPolish, kNoCheck,
                  andThen(smallABowl, [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {{4, 5}, {21, 5}}); }), 0},
                 {"bowl, ogonek row below the last row", 6110, kPolish, kNoCheck,
                  andThen(smallABowl, [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {{4, 5}, {23, 5}}); }), 0},
                 {"bowl, no left steps", 6110, kPolish, kNoCheck,
                  andThen(smallABowl, [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {}); }), 0},
                 {"bowl, hook turns left in its last row", 6110, kPolish, kNoCheck,
                  andThen(smallABowl, [](FRE_CHAR_STATE* s) { setRow(s, 23, {5, 7}); }), 0},
                 {"bowl, ogonek row from the doubling margin", 8111, kPolish, kNoCheck,
                  andThen(smallABowl,
                       [](FRE_CHAR_STATE* s) {
                           setStepsSized(s->left_jumps, {{4, 5}, {10, 5}});
                           setRow(s, 18, {2, 6});
                       }),
                  1, 261, 32},
                 {"two loops, form A", 2114, kPolish, kNoCheck, smallATwoLoops, 1, 261, 32},
                 {"two loops fitting neither form", 6114, kPolish, kNoCheck,
                  andThen(smallATwoLoops,
                       [](FRE_CHAR_STATE* s) {
                           FRE_REGION l1 = loopAt(19, 21, 3);
                           l1.mid_left = 5;
                           setList(s->loops, {region(7, 17), l1});
                       }),
                  0},
                 {"dispatched but not taken", 6311, kPolish, kNoCheck, smallABowl, 0},
             });
}

// ---- E ----

// A capital E: top bar, right steps for an upper and a lower arm, a left
// step at row 19 with the hook below it; the middle arm from a middle bar.
void capitalE(FRE_CHAR_STATE* s)
{
    s->top_hbar = 1;
    s->top_hbar_width = 12;
    s->middle_hbar = 1;
    s->middle_hbar_first = 11;
    s->middle_hbar_last = 12;
    s->middle_hbar_width = 8;
    setStepsSized(s->right_jumps, {{3, 5}, {17, 5}});
    setStepsSized(s->left_jumps, {{19, 5}});
    hook(s, 20);
}

// No bar: the middle arm is the narrowest right margin, between two bays.
void capitalEBays(FRE_CHAR_STATE* s)
{
    capitalE(s);
    s->middle_hbar = 0;
    setRow(s, 5, {0, 10});
    setRow(s, 15, {0, 10});
}

void capitalELoop(FRE_CHAR_STATE* s)
{
    capitalE(s);
    setList(s->loops, {loopAt(13, 16, 3)});
    s->left_stroke = 2;
}

TEST_F(OgonekLetters, CapitalE)
{
    const StateEdit noLeftStep = [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {}); };
    runTable(FRE_latin_capital_E_ogonek,
             {
                 {"middle bar", 1600, kPolish, kNoCheck, capitalE, 1, 280, 32},
                 {"no left step, a mostly white row", 6600, kPolish, kNoCheck, andThen(capitalE, noLeftStep), 1, 280, 32},
                 {"both arms above the middle", 1600, kPolish, kNoCheck,
                  andThen(capitalE, [](FRE_CHAR_STATE* s) { setStepsSized(s->right_jumps, {{3, 5}, {8, 5}}); }), 0},
                 {"margin search with both bays", 2600, kPolish, kNoCheck, capitalEBays, 1, 280, 32},
                 {"margin search, no lower bay", 2600, kPolish, kNoCheck,
                  andThen(capitalEBays, [](FRE_CHAR_STATE* s) { setRow(s, 15, {0, 0}); }), 0},
                 {"hook only two rows", 1600, kPolish, kNoCheck,
                  andThen(capitalE, [](FRE_CHAR_STATE* s) { setStepsSized(s->left_jumps, {{20, 5}}); }), 0},
                 {"small loop closed by the hook", 1610, kPolish, kNoCheck, capitalELoop, 1, 280, 32},
                 {"small loop, no left step", 1610, kPolish, kNoCheck, andThen(capitalELoop, noLeftStep), 0},
                 {"a key it does not take", 2112, kPolish, kNoCheck, capitalE, 0},
             });
}

// A small e: the left edge of the bowl, the bar a wide right step at row
// 12, the hook from row 19 under a full row.
void ogonekLettersSmallE(FRE_CHAR_STATE* s)
{
    setProfileCols(s->left_profile, {3, 1, 1, 1, 0});
    s->diff_sum_top_left = -3;
    setStepsSized(s->right_jumps, {{12, 7}});
    fillRows(s, 19, 23, {8, 5});
}
void smallEOpen(FRE_CHAR_STATE* s)
{
    ogonekLettersSmallE(s);
    fillRows(s, 3, 4, {2, 1, 2});
}
void smallEClosed(FRE_CHAR_STATE* s)
{
    ogonekLettersSmallE(s);
    FRE_REGION eye = loopAt(3, 8, 6);
    eye.first_start = 5;
    eye.first_end = 8;
    setList(s->loops, {eye});
}

TEST_F(OgonekLetters, SmallE)
{
    runTable(FRE_latin_small_E_ogonek,
             {
                 {"open eye", 1600, kPolish, kNoCheck, smallEOpen, 1, 281, 32},
                 {"open eye, one nearly closed row", 1100, kPolish, kNoCheck,
                  andThen(smallEOpen, [](FRE_CHAR_STATE* s) { setRow(s, 4, {0, 0}); }), 0},
                 {"closed eye", 1611, kPolish, kNoCheck, smallEClosed, 1, 281, 32},
                 {"closed eye, bar too narrow", 6811, kPolish, kNoCheck,
                  andThen(smallEClosed, [](FRE_CHAR_STATE* s) { setStepsSized(s->right_jumps, {{12, 3}}); }), 0},
                 {"closed eye, hook turns left in its last row", 2711, kPolish, kNoCheck,
                  andThen(smallEClosed, [](FRE_CHAR_STATE* s) { setRow(s, 23, {7, 6}); }), 0},
                 {"closed eye, hook two rows under black rows", 1711, kPolish, kNoCheck,
                  andThen(smallEClosed, [](FRE_CHAR_STATE* s) { fillRows(s, 19, 21, {0, 0}); }), 0},
                 {"a key it does not take", 2112, kPolish, kNoCheck, smallEClosed, 0},
             });
}

} // namespace
