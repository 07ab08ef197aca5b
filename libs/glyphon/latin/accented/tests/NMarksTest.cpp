// N with tilde and acute: the N's bays under the mark apart closed by the
// accent check, the flag and second candidate when several marks fit, the
// right outline codes of the small tilde, and the tilde joined into a loop.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using NMarks = fretest::RecogTest;

constexpr uint16_t kCapitalNTilde = 209, kSmallNTilde = 241, kCapitalNAcute = 323, kSmallNAcute = 324;

// The capital N under a mark apart (24 x 16): the band at rows 4..5, the
// deep top bay left of the diagonal and the deep bottom bay right of it,
// their walls moving alike.
void capitalApart(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    FRE_REGION dt0 = region(7, 20, 4), db0 = region(8, 23, 11);
    dt0.first_start = 2;
    dt0.last_start = 4;
    dt0.last_end = dt0.mid_right = 6;
    db0.first_start = db0.mid_left = 9;
    db0.first_end = 10;
    db0.last_end = 12;
    setList(s->deep_top_bays, {dt0});
    setList(s->deep_bottom_bays, {db0});
}

// The small n under a mark apart: one deep bottom bay.
auto smallApart(int rightLine)
{
    return [rightLine](FRE_CHAR_STATE* s) {
        setParts(s, {3, 23});
        setBands(s, {{4, 5}});
        setList(s->deep_bottom_bays, {region(10, 23, 8)});
        s->right_stroke = static_cast<int16_t>(rightLine);
    };
}

// The tilde joined into a loop over the N (key 1116); the bay right of the
// diagonal ends on `bottomRow`.
auto tildeLoop(int bottomRow)
{
    return [bottomRow](FRE_CHAR_STATE* s) {
        FRE_REGION l0 = region(1, 8, 8), db0 = region(10, bottomRow, 10), st0 = region(0, 1, 12);
        l0.first_end = 10;
        l0.last_end = 12;
        db0.first_end = 10;
        db0.last_start = 4;
        db0.last_end = 12;
        st0.first_start = 11;
        setList(s->loops, {l0});
        setList(s->deep_bottom_bays, {db0});
        setList(s->shallow_top_bays, {st0});
    };
}

TEST_F(NMarks, MarkApartAndJoinedTilde)
{
    const ScriptedDetection found{1, 0xFFFF, 0}, several{1, 0xFFFF, 1}, failed{0, 0, 0};
    runTable(FRE_latin_capital_N_tilde,
             {
                 {"tilde apart, certain", 0, kSpanish, found, capitalApart, 1, kCapitalNTilde, 32, {}},
                 {"several marks without the acute: flag 8, no candidate", 0, kSpanish, several, capitalApart, 1,
                  kCapitalNTilde, 8, {}},
                 {"the check failing", 0, kSpanish, failed, capitalApart, 0},
                 {"a language giving N no tilde", 0, kSwedish, found, capitalApart, 0},
                 {"three parts", 0, kSpanish, found,
                  [](FRE_CHAR_STATE* s) {
                      capitalApart(s);
                      setParts(s, {2, 3, 23});
                  },
                  0},
                 {"joined loop, bay ending three rows up", 1116, kSpanish, failed, tildeLoop(21), 1, kCapitalNTilde,
                  32, {}},
                 {"joined loop, bay ending four rows up", 1116, kSpanish, failed, tildeLoop(20), 0},
             });
    runTable(FRE_latin_small_N_tilde,
             {
                 {"right line -5", 0, kSpanish, found, smallApart(-5), 1, kSmallNTilde, 32, {}},
                 {"right line -4", 0, kSpanish, found, smallApart(-4), 0},
                 {"right line -2 with left line 1: the second form needs 2", 0, kSpanish, failed, smallApart(-2), 0},
             });
    runTable(FRE_latin_capital_N_acute,
             {
                 {"acute apart", 0, kSwedish, found, capitalApart, 1, kCapitalNAcute, 32, {}},
                 {"caron also fitting: flag 8, no candidate", 0, kSwedish, several, capitalApart, 1, kCapitalNAcute,
                  8, {}},
                 {"a language giving N no acute", 0, kSpanish, found, capitalApart, 0},
             });
    runTable(FRE_latin_small_N_acute,
             {
                 {"acute apart", 0, kSwedish, found, smallApart(-1), 1, kSmallNAcute, 32, {}},
                 {"a key it does not take", 1116, kSwedish, found, smallApart(-1), 0},
             });
}

} // namespace
