// Small e with acute and with grave: the tries, the parts before the
// closed eye, and the right bays below it.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using SmallEAcuteGrave = fretest::RecogTest;

// A closed e over one band (24 x 16): the band ends at row 5, the body's
// middle row is 14.
void closedEye(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(7, 12, 8)});
}

// The e's lower opening cut by a serif: two right bays, 4 then 2, and the
// right edge's two wide steps.
void twoNotches(FRE_CHAR_STATE* s)
{
    closedEye(s);
    FRE_REGION r0 = region(16, 17, 12, 4), r1 = region(20, 21, 12, 2);
    r0.wide_len = 5;
    r1.wide_len = 9;
    setList(s->right_bays, {r0, r1});
    setSteps(s->right_jumps, {16, 20});
    s->right_jumps[9] = s->right_jumps[10] = 10;
}

// A third part below the band's end with the given pixel counts.
auto thirdPart(int area1, int area2)
{
    return [area1, area2](FRE_CHAR_STATE* s) {
        closedEye(s);
        setParts(s, {3, 23, 23});
        s->black_parts->parts[1].top_row = s->black_parts->parts[2].top_row = 6;
        s->black_parts->parts[1].area = static_cast<int16_t>(area1);
        s->black_parts->parts[2].area = static_cast<int16_t>(area2);
    };
}

TEST_F(SmallEAcuteGrave, AcuteAndGrave)
{
    const ScriptedDetection acute{1, kAcute, 0}, grave{1, kGrave, 0}, acuteOrGrave{1, kAcute | kGrave | kDiaeresis, 1},
        nothing{0, 0, 0};
    runTable(FRE_latin_small_E_acute,
             {
                 {"closed eye, certain", 0, kFrench, acute, closedEye, 1, 233, 32},
                 {"closed eye, grave and diaeresis also fitting", 0, kFrench, acuteOrGrave, closedEye, 1, 233, 8,
                  {232, 235}},
                 {"the mark is a grave", 0, kFrench, grave, closedEye, 0},
                 {"no mark fits", 0, kFrench, nothing, closedEye, 0},
                 {"another key", 1631, kFrench, acute, closedEye, 0},
                 {"a third part a thirtieth of the other", 0, kFrench, acute, thirdPart(2, 61), 1, 233, 32},
                 {"a third part more than a thirtieth", 0, kFrench, acute, thirdPart(3, 61), 0},
                 {"two right bays, 4 then 2", 0, kFrench, acute, twoNotches, 1, 233, 32},
                 {"two right bays, 2 then 4",
                  0,
                  kFrench,
                  acute,
                  [](FRE_CHAR_STATE* s) {
                      twoNotches(s);
                      std::swap(s->right_bays->regions[0].kind, s->right_bays->regions[1].kind);
                  },
                  0},
                 {"two right bays and three narrow steps",
                  0,
                  kFrench,
                  acute,
                  [](FRE_CHAR_STATE* s) {
                      twoNotches(s);
                      setSteps(s->right_jumps, {16, 18, 20});
                  },
                  0},
                 {"five right bays",
                  0,
                  kFrench,
                  acute,
                  [](FRE_CHAR_STATE* s) {
                      twoNotches(s);
                      s->right_bays->count = 5;
                  },
                  0},
             });
    runTable(FRE_latin_small_E_grave,
             {
                 {"closed eye, certain", 0, kFrench, grave, closedEye, 1, 232, 32},
                 {"closed eye, acute and diaeresis also fitting", 0, kFrench, acuteOrGrave, closedEye, 1, 232, 8,
                  {233, 235}},
                 {"the mark is an acute", 0, kFrench, acute, closedEye, 0},
                 {"two right bays", 0, kFrench, grave, twoNotches, 0},
                 {"a third part a thirtieth of the other", 0, kFrench, grave, thirdPart(2, 61), 1, 232, 32},
             });
}

} // namespace
