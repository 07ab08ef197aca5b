// Small a with acute and with grave: the two stacked counters' flags, and
// the shapes refused outright.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using SmallAAcuteGrave = fretest::RecogTest;

// Two stacked counters under one band (24 x 16).
void twoCounters(FRE_CHAR_STATE* s)
{
    // The mark ends at row 3 and the letter at 23, with the band between them at 4..5; the left
    // step at row 12 falls between the counters, 7..11 and 13..20.
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(7, 11, 8), region(13, 20, 8)});
    setSteps(s->left_jumps, {-12});
}

// `base` runs first so that `change` can overwrite what it set. The plain function pointers accept
// the lambdas below only while those capture nothing.
auto smallAAcuteGraveWith(void (*base)(FRE_CHAR_STATE*), void (*change)(FRE_CHAR_STATE*))
{
    return [base, change](FRE_CHAR_STATE* s) {
        base(s);
        change(s);
    };
}

TEST_F(SmallAAcuteGrave, AcuteAndGrave)
{
    // `both` is marked ambiguous and also fits a tilde, so each table expects its own letter, with
    // 227 and the other of 224 and 225 as second candidates.
    const ScriptedDetection acute{1, kAcute, 0}, grave{1, kGrave, 0}, both{1, kAcute | kGrave | kTilde, 1};
    auto twoBands = [](FRE_CHAR_STATE* s) { setBands(s, {{1, 1}, {4, 5}}); };
    auto threeLeftBays = [](FRE_CHAR_STATE* s) {
        setList(s->loops, {region(14, 20, 8)});
        setList(s->left_bays, {region(7, 8, 2, 6), region(9, 10, 2, 6), region(11, 12, 2, 6)});
    };
    runTable(FRE_latin_small_A_acute,
             {
                 {"two counters, certain: flag 2", 0, kPortuguese, acute, twoCounters, 1, 225, 2},
                 {"two counters, ambiguous: flag 10", 0, kPortuguese, both, twoCounters, 1, 225, 10, {227, 224}},
                 {"two counters whose mark is a grave", 0, kPortuguese, grave, twoCounters, 0},
                 {"two bands", 0, kPortuguese, acute, smallAAcuteGraveWith(twoCounters, twoBands), 0},
                 {"another key", 2110, kPortuguese, acute, twoCounters, 0},
             });
    // Ambiguity changes the flags differently here: the grave goes from 32 to 8, while the acute
    // keeps its 2 and adds 8 to make 10.
    runTable(FRE_latin_small_A_grave,
             {
                 {"two counters, certain", 0, kPortuguese, grave, twoCounters, 1, 224, 32},
                 {"two counters, ambiguous", 0, kPortuguese, both, twoCounters, 1, 224, 8, {227, 225}},
                 {"three left bays", 0, kPortuguese, grave, smallAAcuteGraveWith(twoCounters, threeLeftBays), 0},
                 {"two bands", 0, kPortuguese, grave, smallAAcuteGraveWith(twoCounters, twoBands), 0},
             });
}

} // namespace
