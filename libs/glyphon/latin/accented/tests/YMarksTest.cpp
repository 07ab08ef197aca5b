// Y with diaeresis and acute: the V under the mark apart, the flags with
// several marks (the capital with diaeresis keeps both), the strict V of
// the diaeresis capital and the small letters' two attempts.
#include "AccentedFixture.h"

#include "libs/glyphon/latin/fre/FreDispatch.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using YMarks = fretest::RecogTest;

constexpr uint16_t kCapitalYAcute = 221, kCapitalYDiaeresis = 376, kSmallYAcute = 253, kSmallYDiaeresis = 255;

// The mark apart in `parts` parts over a band at rows 3..4 (24 x 16), the V
// in rows 6..14 wider at its middle; `sameFirstCol` puts the V's middle and
// bottom rows on the same first column.
auto vApart(int parts, bool sameFirstCol = false)
{
    return [=](FRE_CHAR_STATE* s) {
        if (parts == 3)
            setParts(s, {2, 2, 23});
        else
            setParts(s, {2, 23});
        setBands(s, {{3, 4}});
        FRE_REGION dt0 = region(6, 14, 8);
        dt0.mid_left = static_cast<int16_t>(sameFirstCol ? 6 : 3);
        dt0.last_start = 6;
        dt0.mid_right = 13;
        dt0.last_end = 10;
        setList(s->deep_top_bays, {dt0});
        s->bottom_left_col = 6;
        s->bottom_right_col = 12;
    };
}

auto yMarksSmallApart(int parts, int leftFoot)
{
    return [=](FRE_CHAR_STATE* s) {
        vApart(parts)(s);
        s->foot_left = static_cast<int16_t>(leftFoot);
        s->foot_right = 0;
    };
}

TEST_F(YMarks, MarkApart)
{
    const ScriptedDetection found{1, 0xFFFF, 0}, several{1, 0xFFFF, 1};
    runTable(FRE_latin_capital_Y_diaeresis,
             {
                 {"diaeresis apart", 0, kFrench, found, vApart(3), 1, kCapitalYDiaeresis, 32, {}},
                 {"several marks: flags 8 and 32 together", 0, kFrench, several, vApart(3), 1, kCapitalYDiaeresis,
                  40, {}},
                 {"the V's middle on its bottom's first column", 0, kFrench, found, vApart(3, true), 0},
                 {"two parts", 0, kFrench, found, vApart(2), 0},
                 {"a language giving Y no diaeresis", 0, kDanish, found, vApart(3), 0},
             });
    runTable(FRE_latin_capital_Y_acute,
             {
                 {"acute apart, the V's middle on its bottom's first column", 0, kDanish, found, vApart(2, true), 1,
                  kCapitalYAcute, 32, {}},
                 {"several marks: flag 8 alone", 0, kDanish, several, vApart(2), 1, kCapitalYAcute, 8, {}},
                 {"a bottom turning away to the left", 0, kDanish, found,
                  [](FRE_CHAR_STATE* s) {
                      vApart(2)(s);
                      s->bottom_left_col = 2;
                      s->bottom_right_col = 6;
                      s->right_profile[2] = s->right_profile[3] = 8;
                      s->right_profile[4] = 5;
                  },
                  0},
             });
    runTable(
        FRE_latin_small_Y_diaeresis,
        {
            {"left foot: the first attempt", 0, kFrench, found, yMarksSmallApart(3, 2), 1, kSmallYDiaeresis, 32, {}},
            {"several marks: flag 8", 0, kFrench, several, yMarksSmallApart(3, 2), 1, kSmallYDiaeresis, 8, {}},
            {"no left foot and no tail bay: both feet needed", 0, kFrench, found, yMarksSmallApart(3, 0), 0},
        });
    runTable(FRE_latin_small_Y_acute,
             {
                 {"left foot: the first attempt", 0, kDanish, found, yMarksSmallApart(2, 2), 1, kSmallYAcute, 32, {}},
                 {"a key it does not take", 1101, kDanish, found, yMarksSmallApart(2, 2), 0},
             });
}

// The capital with diaeresis keeps its certain flag beside the ambiguous
// one; the word 40 is no value of the graded table, and the confidence
// reads it as its lower graded part (8) rather than as nothing.
TEST_F(YMarks, SeveralMarksFlagsGetAConfidence)
{
    runTable(FRE_latin_capital_Y_diaeresis,
             {{"several marks", 0, kFrench, ScriptedDetection{1, 0xFFFF, 1}, vApart(3), 1, kCapitalYDiaeresis, 40, {}}});
    constexpr uint16_t kNormalPass = 0x0101;
    EXPECT_EQ(ComputeConfidence(40, kNormalPass), ComputeConfidence(8, kNormalPass));
    EXPECT_GT(ComputeConfidence(40, kNormalPass), 0u);
}

} // namespace
