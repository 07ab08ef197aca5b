// I with circumflex: the plain stem under the mark apart, its candidates,
// and the keys it takes.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using ICircumflex = fretest::RecogTest;

// A plain stem under one band (24 x 8).
void stem(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
}

TEST_F(ICircumflex, PlainStem)
{
    const ScriptedDetection circumflex{1, kCircumflex, 0}, withDot{1, kCircumflex | kDot | kDiaeresis, 1};
    std::vector<Case> cases{
        {"certain: i with I second, flag 16", 0, kFrench, circumflex, stem, 1, 238, 16, {206}},
        {"ambiguous with the dot and diaeresis", 0, kFrench, withDot, stem, 1, 238, 8, {206, 239, 105}},
        {"a loop", 0, kFrench, circumflex,
         [](FRE_CHAR_STATE* s) {
             stem(s);
             setList(s->loops, {region(9, 12, 4)});
         },
         0},
        {"the band below the middle", 0, kFrench, circumflex,
         [](FRE_CHAR_STATE* s) {
             stem(s);
             setBands(s, {{11, 12}});
         },
         0},
    };
    for (int16_t key : {1100, 1114, 2610})
        cases.push_back({"a key it does not take", key, kFrench, circumflex, stem, 0});
    runTable(FRE_latin_I_circumflex, cases, 24, 8);
}

} // namespace
