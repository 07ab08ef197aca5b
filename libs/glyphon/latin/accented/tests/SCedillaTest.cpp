// S with cedilla: the cedilla read from the structure alone, form by form,
// always the small letter with the capital second; keys it does not take.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using SCedilla = fretest::RecogTest;

constexpr uint16_t kSmallSCedilla = 351, kCapitalSCedilla = 350;

FRE_REGION opening(int first, int last, int centre, int open)
{
    return region(first, last, centre, open);
}

// The cedilla apart (key 0, 24 x 16): the S in rows 0..18 over a band at
// rows 19..20, its upper right bay and lower deep top bay.
void sCedillaApart(FRE_CHAR_STATE* s)
{
    // Part 0 ends at row 18 and part 1 at row 23; the top row 21 set below keeps part 1 clear of
    // the band at 19..20. The left profile gets no turn here, so each case built on this shape
    // adds the left turns it is about.
    setParts(s, {18, 23});
    s->black_parts->parts[0].right_col = 15;
    s->black_parts->parts[1].top_row = 21;
    setBands(s, {{19, 20}});
    FRE_REGION rb = opening(2, 6, 10, 4);
    rb.last_start = 5;
    rb.last_end = 12;
    setList(s->right_bays, {rb});
    setList(s->deep_top_bays, {region(13, 17, 8)});
    setTurns(s->right_profile, {-8});
}

// The hook adds a lower left bay beside one right bay (keys 6600, 7600).
void sCedillaTwoLeftBays(FRE_CHAR_STATE* s)
{
    setList(s->right_bays, {opening(2, 6, 10, 4)});
    FRE_REGION lb0 = opening(9, 12, 4, 8);
    // 5/12 of 16 is 6.67, so 6 is the whole-number limit that must still pass; a later row sets 5
    // and expects a refusal.
    lb0.wide_len = 6; // the width ladder's 5/12 of 16
    setList(s->left_bays, {lb0, opening(15, 18, 4, 8)});
    setSteps(s->left_jumps, {9, 16});
    setSteps(s->right_jumps, {-5});
}

// One right bay and no left bay (keys 6600, 7600).
void rightBayOnly(FRE_CHAR_STATE* s)
{
    setList(s->right_bays, {opening(2, 6, 10, 4)});
    // Turns are signed rows: the size is the row, and on the left profile a positive sign is an
    // outward turn. The left turn at 12 and the right one at 8 both lie below the bay's rows 2..6.
    setTurns(s->left_profile, {12});
    setTurns(s->right_profile, {-8});
}

TEST_F(SCedilla, FormsByKey)
{
    const ScriptedDetection nothing{0, 0, 0};
    // An accepted row expects a return of 1, the small letter, flags 16 and the capital second.
    // The detection is scripted to find no mark, so the acceptance has to come from the shape that
    // `set` builds.
    const auto accepted = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kTurkish, nothing, std::move(set), 1, kSmallSCedilla, 16, {kCapitalSCedilla}};
    };
    const auto refused = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kTurkish, nothing, std::move(set), 0};
    };
    // Both edges step at row 10, in the gap between the loops at 3..8 and 12..18. The shape passes
    // under key 1114, which lets it serve below to test other keys.
    const auto twoLoops = [](FRE_CHAR_STATE* s) {
        setList(s->loops, {region(3, 8, 8), region(12, 18, 8)});
        setSteps(s->left_jumps, {10});
        setSteps(s->right_jumps, {-10});
    };
    std::vector<Case> cases{
        accepted("two loops, quiet", 1114, twoLoops),
        refused("two loops with a wing", 1114,
                [&](FRE_CHAR_STATE* s) {
                    twoLoops(s);
                    s->wing_row = 3;
                }),
        refused("two loops, the right step above the upper loop", 1114,
                [&](FRE_CHAR_STATE* s) {
                    twoLoops(s);
                    // Row 4 comes before the upper loop ends at row 8, whereas the accepted shape
                    // has its right step at 10, below that loop.
                    setSteps(s->right_jumps, {-4});
                }),
        accepted("apart: an outward left turn low enough", 0,
                 [](FRE_CHAR_STATE* s) {
                     sCedillaApart(s);
                     setTurns(s->left_profile, {10});
                 }),
        refused("apart: an outward left turn above half the S", 0,
                [](FRE_CHAR_STATE* s) {
                    sCedillaApart(s);
                    // The S fills rows 0..18, so its half lies at row 9: a turn at 10 passes and
                    // one at 5 does not.
                    setTurns(s->left_profile, {5});
                }),
        accepted("apart: an inward then outward left turn", 0,
                 [](FRE_CHAR_STATE* s) {
                     sCedillaApart(s);
                     setTurns(s->left_profile, {-7, 11});
                 }),
        refused("apart: an inward left turn needs exactly two turns", 0,
                [](FRE_CHAR_STATE* s) {
                    sCedillaApart(s);
                    setTurns(s->left_profile, {-7, 11, 12});
                }),
        refused("apart: two bands", 0,
                [](FRE_CHAR_STATE* s) {
                    sCedillaApart(s);
                    setTurns(s->left_profile, {10});
                    setBands(s, {{19, 19}, {21, 21}});
                }),
        accepted("third left bay, no turns", 8600,
                 [](FRE_CHAR_STATE* s) {
                     setList(s->right_bays, {opening(2, 6, 10, 4)});
                     setList(s->left_bays,
                             {opening(10, 13, 4, 8), opening(15, 17, 4, 8), opening(19, 21, 4, 8)});
                     setSteps(s->right_jumps, {-7});
                     setSteps(s->left_jumps, {9});
                 }),
        accepted("one left bay under a row of two runs", 6700,
                 [](FRE_CHAR_STATE* s) {
                     setList(s->left_bays, {opening(10, 14, 4, 8)});
                     // This row is the only difference from the refused case that follows, which
                     // keeps the same bay and turns.
                     setRow(s, 3, {2, 3, 2});
                     setTurns(s->right_profile, {-5, 9});
                 }),
        refused("one left bay, every row a single run: the scan ends at the last row", 6700,
                [](FRE_CHAR_STATE* s) {
                    setList(s->left_bays, {opening(10, 14, 4, 8)});
                    setTurns(s->right_profile, {-5, 9});
                }),
        accepted("two left bays, the upper one exactly 5/12 wide", 6600, sCedillaTwoLeftBays),
        refused("two left bays, the upper one narrower", 7600,
                [](FRE_CHAR_STATE* s) {
                    sCedillaTwoLeftBays(s);
                    s->left_bays->regions[0].wide_len = 5;
                }),
        accepted("one right bay, quiet and room below", 7600, rightBayOnly),
        refused("one right bay with a waist", 7600,
                [](FRE_CHAR_STATE* s) {
                    rightBayOnly(s);
                    s->has_waist = 1;
                }),
        refused("one right bay, quiet but too little room below", 6600,
                [](FRE_CHAR_STATE* s) {
                    rightBayOnly(s);
                    // The bay now ends at row 10 and leaves 13 of the 24 rows below it, against 17
                    // when it ends at 6. The edit follows `rightBayOnly` because that call sets up
                    // the region.
                    s->right_bays->regions[0].first_row = 8;
                    s->right_bays->regions[0].last_row = 10;
                    setTurns(s->right_profile, {-10});
                }),
        refused("a loop under a right bay with three right steps", 1610,
                [](FRE_CHAR_STATE* s) {
                    setList(s->loops, {region(12, 18, 8)});
                    setList(s->right_bays, {opening(2, 6, 8, 4)});
                    setSteps(s->right_jumps, {-8, -10, -11});
                }),
    };
    // Each key gets the shape accepted under 1114, so the key alone causes the refusal; -1 covers
    // a negative one.
    for (int16_t key : {1131, 2331, -1, 1600})
        cases.push_back(refused("a key it does not take", key, twoLoops));
    // Height comes first, then width: the rows above count up to 23, and the 5/12 limit assumes 16
    // columns.
    runTable(FRE_latin_S_cedilla, cases, 24, 16);
}

} // namespace
