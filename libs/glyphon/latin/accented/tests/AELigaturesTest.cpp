// The ligatures ae and AE: the doubtful ae/oe outline against the one with
// the two bottom bays, the loops' roles, the bottom pair's feet, and the
// capital's steps form tried only without right bays.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using AELigatures = fretest::RecogTest;

constexpr uint16_t kCapitalAE = 198;

void plain(FRE_CHAR_STATE* s)
{
    s->foot_left = s->foot_right = s->top_foot_left = s->top_foot_right = 0;
    s->wing_row = s->wing_row2 = s->single_wing_row_a = s->has_waist = 0;
    setSteps(s->left_jumps, {});
    setSteps(s->right_jumps, {});
    setTurns(s->left_profile, {});
    setTurns(s->right_profile, {});
}

FRE_REGION loop(int first, int last, int centre, int midLeft, int midRight)
{
    FRE_REGION l = region(first, last, centre);
    l.mid_left = static_cast<int16_t>(midLeft);
    l.mid_right = static_cast<int16_t>(midRight);
    return l;
}

// 24 x 24: the a's eye at the left over the whole height, the e's eye at the
// upper right over its arm, one right step between them.
void small2614(FRE_CHAR_STATE* s)
{
    plain(s);
    setList(s->loops, {loop(3, 20, 6, 2, 10), loop(3, 10, 17, 14, 20)});
    FRE_REGION arm = region(13, 16, 20, 2);
    arm.first_start = 14;
    setList(s->right_bays, {arm});
    s->left_stroke = 4;
    setSteps(s->right_jumps, {-12});
}

// The two shallow bottom bays the pair test asks for under the loops.
void bottomPair(FRE_CHAR_STATE* s)
{
    FRE_REGION sb0 = region(18, 22, 12), sb1 = region(18, 22, 16);
    sb0.first_start = 11;
    sb0.first_end = 13;
    sb0.last_end = 13;
    sb1.last_start = 15;
    setList(s->shallow_bottom_bays, {sb0, sb1});
}

// Both eyes high (keys 1114, 1314, first kind): a top bay between them and
// the bottom pair.
void small1114(FRE_CHAR_STATE* s)
{
    plain(s);
    setList(s->loops, {loop(3, 20, 6, 2, 10), loop(3, 10, 17, 14, 20)});
    FRE_REGION st = region(0, 4, 12);
    st.last_start = 10;
    st.last_end = 14;
    setList(s->shallow_top_bays, {st});
    bottomPair(s);
    s->left_stroke = 4;
    setSteps(s->right_jumps, {-5, 14});
}

// Three loops (keys 2317, 2328): the a's eye over the whole left, the e's
// eye at the upper right and a loop in its lower half, and no steps.
void small2317(FRE_CHAR_STATE* s)
{
    plain(s);
    FRE_REGION eye = loop(2, 17, 5, 1, 10);
    eye.mid_row = 9;
    setList(s->loops, {eye, loop(2, 9, 18, 14, 21), loop(12, 19, 18, 14, 21)});
    setList(s->shallow_top_bays, {region(0, 1, 10), region(0, 1, 20)});
    setList(s->shallow_bottom_bays, {region(21, 23, 10), region(21, 23, 20)});
    s->left_stroke = 4;
    s->right_stroke = -5;
}

// The capital with the E's arms as right bays (keys 1713, 1813, 1913).
void capitalBays(FRE_CHAR_STATE* s)
{
    plain(s);
    FRE_REGION l0 = loop(3, 10, 10, 8, 12);
    l0.last_start = 8;
    setList(s->loops, {l0});
    setList(s->deep_bottom_bays, {loop(14, 23, 8, 4, 12)});
    setList(s->right_bays, {loop(1, 5, 18, 15, 20), loop(14, 18, 18, 15, 20)});
    s->right_bays->regions[0].kind = 4;
    s->right_bays->regions[1].kind = 2;
    s->left_stroke = 2;
    s->top_left_col = 8;
}

// The same capital whose arms show only as right steps: in, out, in, out.
void capitalSteps(FRE_CHAR_STATE* s)
{
    capitalBays(s);
    setSteps(s->right_jumps, {-2, 7, -13, 18});
}

TEST_F(AELigatures, SmallByKey)
{
    const ScriptedDetection nothing{0, 0, 0};
    std::vector<Case> cases{
        {"2614 alone: ae doubtful, oe second", 2614, kDanish, nothing, small2614, 1, kSmallAE, 8, {kSmallOE}},
        {"2614 with the bottom pair: ae certain", 2614, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             small2614(s);
             bottomPair(s);
         },
         1, kSmallAE, 32},
        {"2614 with the bottom pair and a left foot", 2614, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             small2614(s);
             bottomPair(s);
             s->foot_left = 1;
         },
         0},
        {"2614 with three bottom bays", 2614, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             small2614(s);
             bottomPair(s);
             FRE_REGION* r = s->shallow_bottom_bays->regions;
             r[2] = r[1];
             s->shallow_bottom_bays->count = 3;
         },
         0},
        {"2614 with no loop at the upper right", 2614, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             small2614(s);
             s->loops->regions[1].gravity_col = 12;
         },
         0},
        {"2614 in two parts", 2614, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             small2614(s);
             setParts(s, {12, 23});
         },
         0},
        {"1114 first kind", 1114, kFrench, nothing, small1114, 1, kSmallAE, 32},
        {"1314 first kind failing on a waist, second kind lacks its steps", 1314, kFrench, nothing,
         [](FRE_CHAR_STATE* s) {
             small1114(s);
             s->has_waist = 1;
         },
         0},
        {"2317: the a's eye is both upper and lower left", 2317, kFrench, nothing, small2317, 1, kSmallAE, 32},
        {"2328 with the a's eye ending above the lower third: no lower-left loop", 2328, kFrench, nothing,
         [](FRE_CHAR_STATE* s) {
             small2317(s);
             s->loops->regions[0].last_row = 16;
         },
         0},
    };
    for (int16_t key : {1113, 2600, 1713})
        cases.push_back({"a key it does not take", key, kDanish, nothing, small2614, 0});
    runTable(FRE_latin_small_AE, cases, 24, 24);
}

TEST_F(AELigatures, CapitalByKey)
{
    const ScriptedDetection nothing{0, 0, 0};
    std::vector<Case> cases{
        {"arms as right bays", 1813, kDanish, nothing, capitalBays, 1, kCapitalAE, 32},
        {"arms as right steps without right bays", 1913, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             capitalSteps(s);
             setList(s->right_bays, {});
         },
         1, kCapitalAE, 32},
        {"steps form not tried while right bays remain", 1713, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             capitalSteps(s);
             s->right_bays->regions[0].kind = 2; // the bays' first kind fails
         },
         0},
        {"1113 with left line 1", 1113, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             capitalSteps(s);
             setList(s->right_bays, {});
             s->left_stroke = 1;
         },
         1, kCapitalAE, 32},
        {"1113 with a left head", 1113, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             capitalSteps(s);
             setList(s->right_bays, {});
             s->top_foot_left = 2;
         },
         0},
        {"a blank band", 1813, kDanish, nothing,
         [](FRE_CHAR_STATE* s) {
             capitalBays(s);
             setBands(s, {{11, 12}});
         },
         0},
        {"a key it does not take", 2614, kDanish, nothing, capitalBays, 0},
    };
    runTable(FRE_latin_capital_AE, cases, 24, 24);
}

} // namespace
