// Small e with circumflex: the mark apart over the e with one left bay, and
// the mark's legs joined to the e.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using SmallECircumflex = fretest::RecogTest;

// The e's eye under the band with a left bay, the right edge turning in
// below the eye and out at the bottom (24 x 16).
void eyeWithLeftBay(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(7, 12, 8)});
    setList(s->left_bays, {region(15, 20, 3, 6)});
    setTurns(s->right_profile, {-14, 18});
    s->left_stroke = 2;
}

TEST_F(SmallECircumflex, MarkApartAndJoined)
{
    const ScriptedDetection circumflex{1, kCircumflex, 0}, withAcute{1, kCircumflex | kAcute | kDiaeresis, 1},
        acute{1, kAcute, 0};
    runTable(FRE_latin_small_E_circumflex,
             {
                 {"one left bay, certain", 0, kFrench, circumflex, eyeWithLeftBay, 1, 234, 32},
                 {"one left bay, acute and diaeresis also fitting", 0, kFrench, withAcute, eyeWithLeftBay, 1, 234, 8,
                  {233, 235}},
                 {"the mark is an acute", 0, kFrench, acute, eyeWithLeftBay, 0},
                 {"two left bays", 0, kFrench, circumflex,
                  [](FRE_CHAR_STATE* s) {
                      eyeWithLeftBay(s);
                      setList(s->left_bays, {region(13, 15, 3, 6), region(17, 20, 3, 6)});
                  },
                  0},
                 {"the eye's right edge turning once", 0, kFrench, circumflex,
                  [](FRE_CHAR_STATE* s) {
                      eyeWithLeftBay(s);
                      setTurns(s->right_profile, {-14});
                  },
                  0},
                 // a solid top has straight sides: no roof, so no joined legs
                 {"2614 without a roof", 2614, kFrench, circumflex,
                  [](FRE_CHAR_STATE* s) {
                      setList(s->loops, {region(2, 8, 8), region(10, 14, 8)});
                      setTurns(s->right_profile, {-16, 19});
                  },
                  0},
                 {"a key it does not take", 1611, kFrench, circumflex, eyeWithLeftBay, 0},
             });
}

// A roof over the e: the top rows widening by a column each side going down.
TEST_F(SmallECircumflex, TheLegsOfTheRoofJoinedToTheE)
{
    fretest::HandSetBar bar(24, 16, 2614);
    FRE_CHAR_STATE* s = bar.s.get();
    setBands(s, {});
    for (int r = 0; r <= 6; ++r)
        setRow(s, r, {7 - r, 7 - r});
    s->top_left_col = 7;
    s->top_right_col = 8;
    FRE_REGION upper = region(3, 7, 8);
    upper.last_start = 2;
    upper.last_end = 13;
    setList(s->loops, {upper, region(10, 14, 8)});
    setTurns(s->right_profile, {-16, 19});
    s->language_mask = kFrench;
    EXPECT_EQ(FRE_latin_small_E_circumflex(s), 1);
    EXPECT_EQ(s->result_code, 234);
    EXPECT_EQ(s->verifier_flags, 32);
    EXPECT_EQ(s->candidates[0], fretest::kUntouchedCandidate);
}

} // namespace
