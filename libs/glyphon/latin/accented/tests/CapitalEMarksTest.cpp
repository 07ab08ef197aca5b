// Capital E with grave, acute and circumflex: the arms as right-edge steps
// or right bays under the mark apart, and the keys of the joined forms.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using CapitalEMarks = fretest::RecogTest;

// An E under one band (24 x 12): its rows set in by a column, the last row
// reaching further left.
void body(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    for (int r = 6; r <= 22; ++r)
        setRow(s, r, {1, 0});
    setRow(s, 23, {0, 0});
}

// The arms as `n` regularly spaced right-edge steps, each 5 columns.
auto steps(int n)
{
    return [n](FRE_CHAR_STATE* s) {
        body(s);
        for (int i = 0; i < FRE_JUMPS; ++i)
            s->right_jumps[i] = 0;
        s->right_jumps[0] = static_cast<int16_t>(n);
        for (int k = 1; k <= n; ++k) {
            s->right_jumps[k] = static_cast<int16_t>(k % 2 ? -(4 + 2 * k) : 4 + 2 * k);
            s->right_jumps[8 + k] = 5;
        }
    };
}

// The arms as four right bays, 4, 2, 4, 2.
void fourBays(FRE_CHAR_STATE* s)
{
    body(s);
    setList(s->right_bays, {region(7, 9, 9, 4), region(11, 13, 9, 2), region(15, 17, 9, 4), region(19, 21, 9, 2)});
}

TEST_F(CapitalEMarks, ArmsUnderTheMarkApart)
{
    const ScriptedDetection grave{1, kGrave, 0}, acute{1, kAcute, 0}, circumflex{1, kCircumflex, 0},
        graveOrAcute{1, kGrave | kAcute | kDiaeresis, 1};
    runTable(FRE_latin_capital_E_grave,
             {
                 {"four steps", 0, kFrench, grave, steps(4), 1, 200, 32},
                 {"three steps: no step try, no bays", 0, kFrench, grave, steps(3), 0},
                 {"seven steps", 0, kFrench, grave, steps(7), 0},
                 {"four bays, acute and diaeresis also fitting", 0, kFrench, graveOrAcute, fourBays, 1, 200, 8,
                  {201, 203}},
                 {"four bays whose mark is an acute", 0, kFrench, acute, fourBays, 0},
             },
             24, 12);
    runTable(FRE_latin_capital_E_acute, {{"four bays", 0, kFrench, acute, fourBays, 1, 201, 32}}, 24, 12);
    runTable(FRE_latin_capital_E_circumflex,
             {
                 {"four bays", 0, kFrench, circumflex, fourBays, 1, 202, 32},
                 {"four bays, grave and acute also fitting", 0, kFrench,
                  ScriptedDetection{1, kCircumflex | kGrave | kAcute, 1}, fourBays, 1, 202, 8, {201, 200}},
             },
             24, 12);
}

// An E with its acute joined, no right bay: a narrow left step at the top,
// five right steps of which the first is wide.
void joinedAcute(FRE_CHAR_STATE* s)
{
    setRow(s, 1, {4, 0});
    setSteps(s->left_jumps, {2});
    steps(5)(s);
    setBands(s, {});
    setParts(s, {23});
    s->right_jumps[9] = 7;
}

// The joined forms are told apart by their keys and shapes alone.
TEST_F(CapitalEMarks, JoinedFormsByKey)
{
    const ScriptedDetection nothing{0, 0, 0};
    runTable(FRE_latin_capital_E_acute,
             {
                 {"1900", 1900, kFrench, nothing, joinedAcute, 1, 201, 32},
                 {"2000", 2000, kFrench, nothing, joinedAcute, 1, 201, 32},
                 {"6900 is the grave's", 6900, kFrench, nothing, joinedAcute, 0},
             },
             24, 12);
    runTable(FRE_latin_capital_E_grave,
             {{"6900: the grave's needs a wide last left step", 6900, kFrench, nothing, joinedAcute, 0},
              {"1900 is the acute's", 1900, kFrench, nothing, joinedAcute, 0}},
             24, 12);
    runTable(FRE_latin_capital_E_circumflex,
             {{"1911: the circumflex's needs a loop", 1911, kFrench, nothing, joinedAcute, 0}}, 24, 12);
}

} // namespace
