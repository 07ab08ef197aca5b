// U with grave: the separate grave's foot-bay forms (flag 8) against the
// bottom-trend form (flag 24), a check without the grave, the joined grave
// touching the right arm, and a lone bottom bay that is no small u's foot
// rejecting so that the next verifier is tried.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using UGrave = fretest::RecogTest;

constexpr uint16_t kUGrave = 217, kUCirc = 219, kuGrave = 249, kuCirc = 251;

void uGravePlain(FRE_CHAR_STATE* s)
{
    s->foot_left = s->foot_right = s->top_foot_left = s->top_foot_right = 0;
    s->wing_row = s->wing_row2 = s->has_waist = 0;
    setSteps(s->left_jumps, {});
    setSteps(s->right_jumps, {});
    setTurns(s->left_profile, {});
    setTurns(s->right_profile, {});
}

// 24 x 16: the grave apart over a band, the U's bay from row 6 to row 20.
void uGraveApart(FRE_CHAR_STATE* s)
{
    uGravePlain(s);
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->deep_top_bays, {region(6, 20, 8)});
}

void apartWithFoot(FRE_CHAR_STATE* s)
{
    uGraveApart(s);
    FRE_REGION foot = region(21, 23, 12);
    foot.first_end = 14;
    setList(s->shallow_bottom_bays, {foot});
}

// The grave joined to the top of the right arm: the top rows shift right
// going down down to the U's bay.
void joinedRight(FRE_CHAR_STATE* s)
{
    uGravePlain(s);
    for (int r = 0; r <= 6; ++r)
        setRow(s, r, {r, 6 - r});
    setList(s->deep_top_bays, {region(6, 22, 8)});
}

TEST_F(UGrave, FormsByKey)
{
    const ScriptedDetection sure{1, 0xFFFF, 0}, several{1, 0xFFFF, 1}, noGrave{1, kDiaeresis, 0}, failed{0, 0, 0};
    std::vector<Case> cases{
        {"apart, foot bay, one mark", 0, kFrench, sure, apartWithFoot, 1, kuGrave, 16, {kUGrave}},
        {"apart, foot bay, several marks: single small letters, flag 8",
         0,
         kFrench,
         several,
         apartWithFoot,
         1,
         kuGrave,
         8,
         {kUGrave, kuCirc}},
        {"apart, no foot: the bottom trend, pairs and flag 24",
         0,
         kFrench,
         several,
         uGraveApart,
         1,
         kuGrave,
         24,
         {kUGrave, kuCirc, kUCirc}},
        {"apart, the check finds no grave", 0, kFrench, noGrave, apartWithFoot, 0},
        {"apart, the check fails on every form", 0, kFrench, failed, apartWithFoot, 0},
        {"apart in one part", 0, kFrench, sure,
         [](FRE_CHAR_STATE* s) {
             apartWithFoot(s);
             setParts(s, {23});
         },
         0},
        {"joined right, no bottom bay: the capital alone", 6101, kFrench, failed, joinedRight, 1, kUGrave, 32},
        {"joined right, a small u's foot bay", 6100, kFrench, failed,
         [](FRE_CHAR_STATE* s) {
             joinedRight(s);
             FRE_REGION foot = region(22, 23, 12);
             foot.open_start = 10;
             setList(s->shallow_bottom_bays, {foot});
         },
         1, kuGrave, 32},
        {"joined right, a lone bottom bay that is no foot: rejected", 6101, kFrench, failed,
         [](FRE_CHAR_STATE* s) {
             joinedRight(s);
             FRE_REGION uGraveBay = region(22, 23, 4);
             uGraveBay.open_start = 2;
             setList(s->shallow_bottom_bays, {uGraveBay});
         },
         0},
        {"joined right with a shallow top bay", 6101, kFrench, failed,
         [](FRE_CHAR_STATE* s) {
             joinedRight(s);
             setList(s->shallow_top_bays, {region(0, 2, 12)});
         },
         0},
        {"key 1600 runs only the left-joined form", 1600, kFrench, failed, joinedRight, 0},
    };
    for (int16_t key : {1614, 2600})
        cases.push_back({"a key it does not take", key, kFrench, sure, apartWithFoot, 0});
    runTable(FRE_latin_U_grave, cases, 24, 16);
}

// Through the dispatcher: on key 6100 the joined form refusing a lone
// bottom bay answers 0 with nothing written, so the walk goes on to the
// next verifiers of the key (the I with circumflex, the grave's second
// entry) and ends with no code.
TEST_F(UGrave, ARefusedJoinedFormLetsTheDispatcherGoOn)
{
    fretest::HandSetBar bar(24, 16, 6100);
    FRE_CHAR_STATE* s = bar.s.get();
    s->language_mask = kFrench;
    setBands(s, {});
    joinedRight(s);
    FRE_REGION uGraveBay = region(22, 23, 4);
    uGraveBay.open_start = 2;
    setList(s->shallow_bottom_bays, {uGraveBay});
    DetectionScriptScope detection(ScriptedDetection{0, 0, 0});
    fre::RecogniserScript script;
    DispatchScriptScope scope(script, true);
    EXPECT_EQ(FRE_latin_other_language(s), 0);
    EXPECT_EQ(s->result_code, 0);
    const std::vector<std::string> walked{"FRE_foreign_init", "U_grave", "I_circumflex", "U_grave"};
    EXPECT_EQ(script.calls, walked);
}

} // namespace
