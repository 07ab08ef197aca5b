// Capital A with grave, acute, circumflex, tilde and ring above with acute;
// small a with circumflex.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using CapitalAMarks = fretest::RecogTest;

// An A with a closed counter under one mark apart (24 x 16).
void markedA(FRE_CHAR_STATE* s)
{
    // The mark ends at row 3, the white band covers rows 4..5, and the letter runs down to row 23.
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(9, 14, 8)});
    setList(s->deep_bottom_bays, {region(17, 23, 8)});
}

TEST_F(CapitalAMarks, TheFourMarksApart)
{
    // One ambiguous detection serves both the acute and the tilde: each verifier reports its own
    // letter first and lists the other's as the alternative, 193 with 195 and 195 with 193.
    const ScriptedDetection grave{1, kGrave, 0}, tildeOrAcute{1, kTilde | kAcute, 1};
    // The shape and the mark are the same for each key, so the key alone makes the difference: 0
    // is accepted, 1115 and 1118 give no result.
    for (int16_t key : {0, 1115, 1118}) {
        const int accepted = key == 0 ? 1 : 0;
        runTable(FRE_latin_capital_A_grave, {{"grave", key, kPortuguese, grave, markedA, accepted, 192, 32}});
        runTable(FRE_latin_capital_A_acute,
                 {{"acute, tilde also fitting", key, kPortuguese, tildeOrAcute, markedA, accepted, 193, 8, {195}}});
        runTable(FRE_latin_capital_A_tilde,
                 {{"tilde, acute also fitting", key, kPortuguese, tildeOrAcute, markedA, accepted, 195, 8, {193}}});
    }
    // Adds a left bay from row 1 to the given last row. The band starts at row 4, so 4 and 5 sit
    // on either side of the tilde's limit: 4 passes and 5 is refused.
    auto withSideBay = [](int last) {
        return [last](FRE_CHAR_STATE* s) {
            markedA(s);
            setList(s->left_bays, {region(1, last, 2, 8)});
        };
    };
    const ScriptedDetection tilde{1, kTilde, 0}, circumflex{1, kCircumflex, 0};
    runTable(FRE_latin_capital_A_tilde,
             {
                 {"a left bay at the band's first row", 0, kPortuguese, tilde, withSideBay(4), 1, 195, 32},
                 {"a left bay below the band's first row", 0, kPortuguese, tilde, withSideBay(5), 0},
             });
    // Even a bay running down to row 12, far below the band, leaves the circumflex accepted with
    // the full value.
    runTable(FRE_latin_capital_A_circumflex,
             {{"side bays not looked at", 0, kPortuguese, circumflex, withSideBay(12), 1, 194, 32}});
    // The grave is stricter than the tilde: the bay ending at row 4 that the tilde accepts is
    // refused here.
    runTable(FRE_latin_capital_A_grave, {{"a side bay", 0, kPortuguese, grave, withSideBay(4), 0}});
    runTable(FRE_latin_capital_A_grave,
             {{"right edge slanting left", 0, kPortuguese, grave,
               [](FRE_CHAR_STATE* s) {
                   markedA(s);
                   // This slant does not matter to the grave, whereas the ring with acute refuses
                   // the same value in its one-band form.
                   s->right_stroke = -2;
               },
               1, 192, 32}});
}

// The ring on the A and the acute apart: the one band's mark must be the
// acute, and the result is still the ring with acute.
void ringOnAAcuteApart(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    // Both loops lie below the band: the ring at rows 7..9, then the A's counter at rows 13..16.
    // Only the acute is left above it.
    setList(s->loops, {region(7, 9, 8), region(13, 16, 8)});
    setList(s->deep_bottom_bays, {region(18, 23, 8)});
}

TEST_F(CapitalAMarks, RingAboveWithAcute)
{
    // Which detection is right depends on the bands. With one band the mark must be the acute, and
    // a ring with acute is refused; with two bands the ring with acute is the accepted mark. In
    // the ambiguous case the acute leads to 506 and not 193, with 197 and 192 as alternatives.
    const ScriptedDetection acute{1, kAcute, 0}, ringAcute{1, kRingAboveAcute, 0},
        acuteOrRing{1, kAcute | kRingAbove | kGrave, 1};
    runTable(FRE_latin_capital_A_ring_above_acute,
             {
                 {"one band, the acute", 0, kDanish, acute, ringOnAAcuteApart, 1, 506, 32},
                 {"one band, ring and grave also fitting", 0, kDanish, acuteOrRing, ringOnAAcuteApart, 1, 506, 8,
                  {197, 192}},
                 {"one band, the mark a ring with acute", 0, kDanish, ringAcute, ringOnAAcuteApart, 0},
                 {"one band, right edge slanting left", 0, kDanish, acute,
                  [](FRE_CHAR_STATE* s) {
                      ringOnAAcuteApart(s);
                      s->right_stroke = -2;
                  },
                  0},
                 {"two bands, ring and acute apart", 0, kDanish, ringAcute,
                  [](FRE_CHAR_STATE* s) {
                      // Built from scratch, not on the one-band shape: the acute ends at row 1,
                      // the ring's part at row 4 and the letter at row 23, with the bands at row 2
                      // and rows 5..6 between them. The ring's loop at rows 3..4 thus lies between
                      // the two bands.
                      setParts(s, {1, 4, 23});
                      setBands(s, {{2, 2}, {5, 6}});
                      setList(s->loops, {region(3, 4, 8), region(10, 15, 8)});
                      setList(s->deep_bottom_bays, {region(18, 23, 8)});
                  },
                  1, 506, 32},
                 {"another key", 1115, kDanish, acute, ringOnAAcuteApart, 0},
             });
}

// Small a with circumflex: the closed a under the mark.
void closedA(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    // The upper loop ends at row 11 and the lower one starts at row 14, so the left step at 12
    // falls in the gap between them.
    setList(s->loops, {region(7, 11, 8), region(14, 20, 8)});
    setSteps(s->left_jumps, {-12});
}

TEST_F(CapitalAMarks, SmallAWithCircumflex)
{
    const ScriptedDetection circumflex{1, kCircumflex, 0}, circumflexOrTilde{1, kCircumflex | kTilde, 1};
    runTable(FRE_latin_small_A_circumflex,
             {
                 {"closed a, certain", 0, kFrench, circumflex, closedA, 1, 226, 32},
                 {"closed a in Portuguese with the tilde also fitting", 0, kPortuguese, circumflexOrTilde, closedA, 1,
                  226, 8, {227}},
                 {"closed a whose mark is a tilde", 0, kPortuguese, ScriptedDetection{1, kTilde, 0}, closedA, 0},
                 {"closed a with two bands", 0, kFrench, circumflex,
                  [](FRE_CHAR_STATE* s) {
                      closedA(s);
                      // Replaces the single band with two while the parts, loops and step stay the
                      // same, so the extra band alone causes the refusal.
                      setBands(s, {{2, 2}, {4, 5}});
                  },
                  0},
             });
    // Keys -1 and 2710 go to the same sub-verifier: the same shape answers
    // the same on both (here, without a roof, 0).
    for (int16_t key : {-1, 2710, 7110}) {
        // A fresh bar is made for each key, so nothing set for one key carries over to the next.
        // The verifier is called directly here, with no scripted mark.
        fretest::HandSetBar bar(24, 16, key);
        setBands(bar.s.get(), {});
        setList(bar.s->loops, {region(12, 20, 8)});
        // Both right bays end above the loop, at rows 6 and 10 against its first row 12, and the
        // upper one is the more open, 4 against 2.
        setList(bar.s->right_bays, {region(2, 6, 12, 4), region(7, 10, 12, 2)});
        EXPECT_EQ(FRE_latin_small_A_circumflex(bar.s.get()), 0) << key;
    }
}

} // namespace
