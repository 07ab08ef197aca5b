// I with grave, acute and diaeresis: the step stem's small letter, the fallback capital with the
// small letter second, the side-line codes the chain requires, and the
// joined grave needing the capital's bars; the diaeresis over three parts.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using IMarks = fretest::RecogTest;

constexpr uint16_t kIGrave = 204, kiGrave = 236;
constexpr uint32_t kItalian = 0x10;

// 24 x 8: the grave apart over rows 0..3, a band at rows 4..5, the stem.
void apart(FRE_CHAR_STATE* s)
{
    s->wing_row = s->wing_row2 = s->has_waist = 0;
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
}

// A small step to the right near the bottom: one short right bay low down.
void stepStem(FRE_CHAR_STATE* s)
{
    apart(s);
    setList(s->right_bays, {region(19, 20, 6, 2)});
    s->wing_row = 1;
}

TEST_F(IMarks, FormsByKey)
{
    const ScriptedDetection sure{1, 0xFFFF, 0}, noGrave{1, kCircumflex, 0}, failed{0, 0, 0};
    std::vector<Case> cases{
        {"step stem: the small letter alone", 0, kItalian, sure, stepStem, 1, kiGrave, 32},
        {"plain bar: the capital with the small letter second", 0, kItalian, sure, apart, 1, kIGrave, 16, {kiGrave}},
        {"the check finds no grave", 0, kItalian, noGrave, apart, 0},
        {"the check fails", 0, kItalian, failed, apart, 0},
        {"right line 0 is not a stem's", 0, kItalian, sure,
         [](FRE_CHAR_STATE* s) {
             apart(s);
             s->right_stroke = 0;
         },
         0},
        {"one part", 0, kItalian, sure,
         [](FRE_CHAR_STATE* s) {
             apart(s);
             setParts(s, {23});
         },
         0},
        {"joined without the capital's bars", 6100, kItalian, sure,
         [](FRE_CHAR_STATE* s) { s->top_hbar = s->bottom_hbar = 0; }, 0},
        {"a key it does not take", 1600, kItalian, sure, stepStem, 0},
    };
    runTable(FRE_latin_I_grave, cases, 24, 8);
}

TEST_F(IMarks, DiaeresisNeedsThreeParts)
{
    const ScriptedDetection sure{1, 0xFFFF, 0};
    const auto threeParts = [](FRE_CHAR_STATE* s) {
        apart(s);
        setParts(s, {3, 3, 23});
    };
    std::vector<Case> cases{
        {"three parts, a straight stem ending where it runs: the small letter", 0, kItalian, sure, threeParts, 1, 239,
         32},
        {"two parts", 0, kItalian, sure, apart, 0},
        {"a key it does not take", 6100, kItalian, sure, threeParts, 0},
    };
    runTable(FRE_latin_I_diaeresis, cases, 24, 8);
}

// 24 x 12: a capital I touching its acute, the stem a little wider at the
// top, the bars set.
void joinedCapital(FRE_CHAR_STATE* s)
{
    for (int r = 0; r < 24; ++r)
        setRow(s, r, r == 0 || r == 23 ? std::initializer_list<int>{1, 1}
                     : r < 8           ? std::initializer_list<int>{3, 5}
                                       : std::initializer_list<int>{4, 4});
    s->top_hbar = s->bottom_hbar = 1;
    s->bottom_hbar_last = 23;
    s->bottom_hbar_width = 10;
    s->left_stroke = 1;
    s->right_stroke = -1;
}

TEST_F(IMarks, AcuteForms)
{
    const ScriptedDetection sure{1, 0xFFFF, 0}, failed{0, 0, 0};
    std::vector<Case> cases{
        {"acute joined to the capital: accepted from the shape", 1600, kItalian, failed, joinedCapital, 1, 205, 32},
        {"acute joined, left line 2", 1600, kItalian, failed,
         [](FRE_CHAR_STATE* s) {
             joinedCapital(s);
             s->left_stroke = 2;
         },
         0},
        {"apart over a straight stem: i second, flags 40", 0, kItalian, sure, apart, 1, 237, 40, {105}},
        {"apart, right line 0 still a stem", 0, kItalian, sure,
         [](FRE_CHAR_STATE* s) {
             apart(s);
             s->right_stroke = 0;
         },
         1, 237, 40, {105}},
    };
    runTable(FRE_latin_I_acute, cases, 24, 12);
}

} // namespace
