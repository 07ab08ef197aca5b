// The Turkish g with breve, dotless i and capital I with dot, read with the
// Turkish mask: the structure alone decides, the dot is never measured, and
// the dotless i keeps I, l and 1 as candidates.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using TurkishGI = fretest::RecogTest;

// Accepted rows pass although this detection reports no mark, so a form that began to require one
// from the mark check would fail them.
const ScriptedDetection nothing{0, 0, 0};

// Fixes the Turkish mask, the empty detection and the result 1, so a row gives only its key, its
// state and the expected code, flags and further candidates.
Case accepted(const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set, uint16_t code, uint16_t flags,
              std::vector<uint16_t> slots)
{
    return Case{what, key, kTurkish, nothing, std::move(set), 1, code, flags, std::move(slots)};
}
// States the result 0 alone; code, flags and slots keep the defaults of Case.
Case refused(const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set)
{
    return Case{what, key, kTurkish, nothing, std::move(set), 0};
}

// For rows that run on the bar as it is set up: at 24 x 4 with key 1100 it is accepted as the
// dotless i, at 24 x 6 with key 0 it is refused for having one part.
void noChange(FRE_CHAR_STATE*) {}

TEST_F(TurkishGI, DotlessSmallI)
{
    // In spite of the function's name, the code expected here is 305, the dotless i.
    runTable(FRE_latin_small_I_dot_above,
             {
                 accepted("any clean upright stroke", 1100, noChange, 305, 8, {73, 108, 49}),
                 refused("a right step without a left head", 1100,
                         [](FRE_CHAR_STATE* s) { setSteps(s->right_jumps, {-12}); }),
                 accepted("a right step under a left head", 1100,
                          [](FRE_CHAR_STATE* s) {
                              setSteps(s->right_jumps, {-12});
                              // The only difference from the refused row before it: the same step
                              // at row 12 is tolerated once the top has a foot of 2 at the left.
                              s->top_foot_left = 2;
                          },
                          305, 8, {73, 108, 49}),
                 refused("a curved right edge", 1100, [](FRE_CHAR_STATE* s) { s->right_stroke = -2; }),
                 refused("a right head", 1100, [](FRE_CHAR_STATE* s) { s->top_foot_right = 1; }),
                 refused("another key", 1114, noChange),
             },
             24, 4);
}

TEST_F(TurkishGI, CapitalIWithDot)
{
    // The upper part ends at row 1 and the body at row 23, so the band on rows 2..3 has to start
    // right after the upper part. Rows capture this lambda by reference, which holds because the
    // table runs before the test returns.
    const auto twoParts = [](FRE_CHAR_STATE* s) {
        setParts(s, {1, 23}); // whatever the upper part is: the dot is not measured
        setBands(s, {{2, 3}});
    };
    runTable(FRE_latin_capital_I_dot_above,
             {
                 accepted("a straight stroke under a second part", 0, twoParts, 304, 8, {105}),
                 refused("a bottom jutting out at the left only", 0,
                         [&](FRE_CHAR_STATE* s) {
                             twoParts(s);
                             // Set alone, this refuses the stroke; the next row gives prone_4 the
                             // same 20 and is accepted, so the two values have to be changed
                             // together.
                             s->prone_6 = 20;
                         }),
                 accepted("a bottom jutting out on both sides", 0,
                          [&](FRE_CHAR_STATE* s) {
                              twoParts(s);
                              s->prone_6 = 20;
                              s->prone_4 = 20;
                          },
                          304, 8, {105}),
                 refused("a loop", 0,
                         [&](FRE_CHAR_STATE* s) {
                             twoParts(s);
                             // Rows 8..12 lie in the body, below the band, so the loop belongs to
                             // the stroke and not to the upper part.
                             setList(s->loops, {region(8, 12)});
                         }),
                 refused("one part", 0, noChange),
                 refused("another key", 1100, twoParts),
             },
             24, 6);
}

// The breve apart over an upper loop with the lower storey open (24 x 16).
void breveOverOpenHook(FRE_CHAR_STATE* s)
{
    setParts(s, {1, 23});
    setBands(s, {{2, 3}});
    // The loop ends at row 12 and nothing closes rows 13..23, which is the open lower storey. The
    // top bay on rows 0..1 lies in the upper part, above the band, and the form is refused without
    // it.
    setList(s->loops, {region(5, 12, 8)});
    setList(s->shallow_top_bays, {region(0, 1, 8)});
}

TEST_F(TurkishGI, GWithBreve)
{
    // Sets neither parts nor a band: the breve shows only as the shallow top bay on rows 0..1,
    // above loops on rows 2..8 and 15..21.
    const auto twoLoopsApart = [](FRE_CHAR_STATE* s) {
        setList(s->loops, {region(2, 8, 8), region(15, 21, 8)});
        setList(s->shallow_top_bays, {region(0, 1, 8)});
    };
    // The bay on rows 14..19 starts below the loop's end at row 12. With it the open storey no
    // longer suffices: a left step is needed too.
    const auto hookBay = [](FRE_CHAR_STATE* s) {
        breveOverOpenHook(s);
        setList(s->left_bays, {region(14, 19, 6, 8)});
    };
    runTable(FRE_latin_small_G_breve,
             {
                 accepted("top bays over two loops", 1614, twoLoopsApart, 287, 32, {}),
                 accepted("the same on key 1714", 1714, twoLoopsApart, 287, 32, {}),
                 refused("top bays over two loops and two right bays", 1714,
                         [&](FRE_CHAR_STATE* s) {
                             twoLoopsApart(s);
                             // Key and loops are those of the accepted row before it, so the two
                             // right bays alone cause the refusal.
                             setList(s->right_bays, {region(2, 4, 12, 4), region(10, 12, 12, 4)});
                         }),
                 refused("two loops without a top bay", 1614,
                         [&](FRE_CHAR_STATE* s) {
                             twoLoopsApart(s);
                             setList(s->shallow_top_bays, {});
                         }),
                 accepted("apart, one loop, an open storey", 0, breveOverOpenHook, 287, 32, {}),
                 refused("apart, one loop, no shallow top bay", 0,
                         [](FRE_CHAR_STATE* s) {
                             breveOverOpenHook(s);
                             setList(s->shallow_top_bays, {});
                         }),
                 accepted("apart, one loop and a left bay, one left step below it", 0,
                          [&](FRE_CHAR_STATE* s) {
                              hookBay(s);
                              // Row 18 is below the loop, which ends at row 12, and within the
                              // bay's rows 14..19.
                              setSteps(s->left_jumps, {18});
                          },
                          287, 32, {}),
                 refused("apart, one loop and a left bay, no left step", 0, hookBay),
                 refused("apart, one loop and a left bay, four left steps", 0,
                         [&](FRE_CHAR_STATE* s) {
                             hookBay(s);
                             // Starts with the step at 18 that is accepted on its own, so the
                             // three further steps cause the refusal. The table settles none, one
                             // and four steps, not two or three.
                             setSteps(s->left_jumps, {18, -19, 20, 21});
                         }),
                 refused("another key", 1100, twoLoopsApart),
             },
             24, 16);
}

} // namespace
