// C with cedilla: the cedilla apart, the tail's trace in the turns and
// steps, the early rejection of a clean two-bay outline, and a turn row past
// the count reading 0.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using CCedilla = fretest::RecogTest;

constexpr uint16_t kSmallCCedilla = 231, kCapitalCCedilla = 199;

// The cedilla apart (key 0, 24 x 16): the c in rows 0..18 over a band at
// rows 19..20, a deep top bay low in the c.
void cCedillaApart(FRE_CHAR_STATE* s)
{
    setParts(s, {18, 23});
    s->black_parts->parts[0].right_col = 15;
    s->black_parts->parts[1].top_row = 21;
    setBands(s, {{19, 20}});
    setList(s->deep_top_bays, {region(13, 17, 8)});
}

void apartWithRightBay(FRE_CHAR_STATE* s)
{
    cCedillaApart(s);
    FRE_REGION rb = region(2, 6, 10, 4);
    rb.last_start = 3;
    rb.last_end = 12;
    setList(s->right_bays, {rb});
    s->left_stroke = 2;
    setTurns(s->right_profile, {-7, 12});
}

void apartWithoutRightBay(FRE_CHAR_STATE* s)
{
    cCedillaApart(s);
    s->left_stroke = 4;
    setTurns(s->right_profile, {-3, 12});
}

// The tail in the right profile's two turns (keys 1600, 2600, 6600).
void tailTurns(FRE_CHAR_STATE* s)
{
    s->left_stroke = 4;
    s->foot_left = 6; // at least a third of the width: no left bay asked
    setTurns(s->right_profile, {-5, 11});
    setSteps(s->left_jumps, {14});
}

// Two right bays, the c's mouth over the tail's (keys 1700, 2700, 6700),
// with a clean left side.
void twoRightBays(FRE_CHAR_STATE* s)
{
    s->left_stroke = 4;
    s->bottom_left_col = 4;
    s->left_profile[3] = 0;
    s->top_left_col = 3;
    s->bottom_right_col = 12;
    setList(s->right_bays, {region(2, 8, 10, 4), region(14, 17, 10, 2)});
}

TEST_F(CCedilla, FormsByKey)
{
    const ScriptedDetection nothing{0, 0, 0};
    const auto accepted = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kFrench, nothing, std::move(set), 1, kSmallCCedilla, 16, {kCapitalCCedilla}};
    };
    const auto refused = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kFrench, nothing, std::move(set), 0};
    };
    std::vector<Case> cases{
        accepted("apart with a right bay, left line 2", 0, apartWithRightBay),
        refused("apart with a right bay but no bay low in the c", 0,
                [](FRE_CHAR_STATE* s) {
                    apartWithRightBay(s);
                    setList(s->deep_top_bays, {});
                }),
        accepted("apart without a right bay, left line 4", 0, apartWithoutRightBay),
        refused("apart without a right bay, left line 2", 0,
                [](FRE_CHAR_STATE* s) {
                    apartWithoutRightBay(s);
                    s->left_stroke = 2;
                }),
        accepted("tail in two turns, a wide left foot skips the left-bay test", 1600, tailTurns),
        refused("tail in two turns, a small left foot with neither bay nor narrow stroke", 2600,
                [](FRE_CHAR_STATE* s) {
                    tailTurns(s);
                    s->foot_left = 2;
                }),
        refused("tail in two turns with a waist", 6600,
                [](FRE_CHAR_STATE* s) {
                    tailTurns(s);
                    s->has_waist = 1;
                    s->foot_left = 6;
                    s->left_stroke = 2; // not the first choice; the second asks for no waist either
                }),
        accepted("one right turn: the second reads 0, not the stale row past the count", 1700,
                 [](FRE_CHAR_STATE* s) {
                     setTurns(s->right_profile, {-4});
                     s->right_profile[12] = 20;
                     setSteps(s->right_jumps, {-5, 8, -20});
                     setSteps(s->left_jumps, {9});
                     s->foot_left = 6;
                 }),
        refused("two right bays, clean left side: the early rejection", 1700, twoRightBays),
        accepted("two right bays with a left step: the wide form", 2700,
                 [](FRE_CHAR_STATE* s) {
                     twoRightBays(s);
                     setSteps(s->left_jumps, {19});
                 }),
    };
    for (int16_t key : {1114, 8600, 1610})
        cases.push_back(refused("a key it does not take", key, tailTurns));
    runTable(FRE_latin_C_cedilla, cases, 24, 16);
}

} // namespace
