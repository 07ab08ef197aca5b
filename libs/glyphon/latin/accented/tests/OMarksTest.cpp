// O with acute, grave and circumflex: the loop under the mark apart with
// its candidate pairs, the joined acute and grave told apart by the margin
// above the loop, and the keys each entry takes.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using OMarks = fretest::RecogTest;

// An o's loop low under one band (24 x 16), its middle row two walls of 5
// columns round a gap of 6.
void loopApart(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(9, 20, 8)});
    FRE_GAP_ROW& g = s->gap_table[14];
    g = FRE_GAP_ROW{};
    g.count = 3;
    g.runs[1] = {5, 6, 0};
    g.runs[2] = {16, 0, 0};
}

// The joined form: one part, the loop from row 8, bars as the joined
// verifiers want them; rows 2 and 3 set in by `inset` columns.
auto joined(int inset)
{
    return [inset](FRE_CHAR_STATE* s) {
        setList(s->loops, {region(8, 20, 8)});
        s->bottom_hbar = 1;
        setRow(s, 2, {inset, 0});
        setRow(s, 3, {inset, 0});
    };
}

TEST_F(OMarks, MarkApartAndJoined)
{
    const ScriptedDetection acute{1, kAcute, 0}, hungarian{1, kAcute | kDoubleAcute, 1},
        danish{1, kAcute | kCircumflex | kDiaeresis, 1}, grave{1, kGrave, 0};
    runTable(FRE_latin_O_acute,
             {
                 {"loop, certain: O second, flag 16", 0, kDanish, acute, loopApart, 1, 243, 16, {211}},
                 {"loop, double acute also fitting: O kept, flag 24", 0, kHungarian, hungarian, loopApart, 1, 243, 24,
                  {211}},
                 {"loop, circumflex and diaeresis also fitting", 0, kDanish, danish, loopApart, 1, 243, 24,
                  {244, 212, 246, 214}},
                 {"loop, three parts", 0, kDanish, acute,
                  [](FRE_CHAR_STATE* s) {
                      loopApart(s);
                      setParts(s, {3, 3, 23});
                  },
                  0},
                 {"joined, margins equal", 1309, kDanish, acute, joined(0), 0},
             });
    runTable(FRE_latin_O_grave,
             {
                 {"loop, certain", 0, kBokmal, grave, loopApart, 1, 242, 16, {210}},
                 {"joined, margins equal", 1309, kBokmal, grave, joined(0), 0},
                 {"joined, set in above the loop", 1309, kBokmal, grave, joined(2), 1, 242, 16, {210}},
             });
    std::vector<Case> circumflex;
    for (int16_t key : {1109, 1110, 1309})
        circumflex.push_back({"a key it does not take", key, kFrench, acute, loopApart, 0});
    runTable(FRE_latin_O_circumflex, circumflex);
}

} // namespace
