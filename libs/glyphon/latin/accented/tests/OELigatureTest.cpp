// The OE ligature: the capital's loop with the E's arms as steps or bays,
// the small letter's two loops in either order with ae always second.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using OELigature = fretest::RecogTest;

// The code the accepted rows of the capital's table expect back, together with flag 32 and no
// second candidate.
constexpr uint16_t kCapitalOE = 338;

// Shared base of both letters: capitalArms and smallLoops call it first and then add their loops,
// so a row's own edit has to come after it or be overwritten.
void barsAndStem(FRE_CHAR_STATE* s)
{
    s->top_hbar = s->bottom_hbar = 1;
    s->top_hbar_width = s->bottom_hbar_width = 10;
    s->top_vbar = 1;
    s->top_foot_left = s->top_foot_right = s->foot_left = s->foot_right = 0;
    s->wing_row = s->wing_row2 = 0;
    s->has_waist = 0;
    setSteps(s->left_jumps, {});
}

// The O's loop (24 x 16) with the E's four arm steps on the right, balanced.
void capitalArms(FRE_CHAR_STATE* s)
{
    barsAndStem(s);
    FRE_REGION l0 = region(2, 21, 5);
    l0.mid_right = 8;
    setList(s->loops, {l0});
    // Each number is a row, its sign the step's direction. The arms span 4 rows each (4 to 8, 15
    // to 19) and mirror each other in the 24 rows: 23 - 19 = 4 and 23 - 15 = 8.
    setSteps(s->right_jumps, {4, -8, 15, -19});
}

// Key 1616: a shallow top bay, a deep bottom bay and one right bay.
void key1616(FRE_CHAR_STATE* s)
{
    capitalArms(s);
    setList(s->shallow_top_bays, {region(0, 3, 12)});
    setList(s->deep_bottom_bays, {region(14, 23, 12)});
    setList(s->right_bays, {region(5, 8, 12, 4)});
}

// Keys 2115 and 2715: deep top and bottom bays.
void deepBoth(FRE_CHAR_STATE* s)
{
    capitalArms(s);
    setList(s->deep_top_bays, {region(0, 8, 12)});
    setList(s->deep_bottom_bays, {region(14, 23, 12)});
}

// Writes straight into the array that capitalArms hands to setSteps, so it runs after key1616 or
// deepBoth, never before.
void smallThirdArm(FRE_CHAR_STATE* s) { s->right_jumps[8 + 3] = 1; }

// Four right bays opening in the given order, right of the loop.
auto oELigatureFourBays(std::array<int, 4> kinds)
{
    // The kinds are captured by value because the editor runs after this function has returned.
    return [kinds](FRE_CHAR_STATE* s) {
        capitalArms(s);
        for (int i = 0; i < 4; ++i) {
            // Five rows from one bay to the next: rows 1..4, 6..9, 11..14 and 16..19, all within
            // the 24 and none touching.
            FRE_REGION b = region(1 + 5 * i, 4 + 5 * i, 12, kinds[i]);
            // Column 10 lies past the loop's mid_right of 8, which puts the bay right of the loop.
            b.first_start = 10;
            s->right_bays->regions[i] = b;
        }
        // The slots were filled by hand, without setList, so the count has to be set here as well.
        s->right_bays->count = 4;
    };
}

TEST_F(OELigature, CapitalByKey)
{
    // The detection is scripted to find no mark, so the outline and the key alone decide each row.
    const ScriptedDetection nothing{0, 0, 0};
    const auto yes = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kFrench, nothing, std::move(set), 1, kCapitalOE, 32, {}};
    };
    const auto no = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kFrench, nothing, std::move(set), 0};
    };
    runTable(FRE_latin_capital_OE,
             {
                 yes("1616 with balanced arms", 1616, key1616),
                 yes("1616 with a small third arm", 2616,
                     [](FRE_CHAR_STATE* s) {
                         key1616(s);
                         smallThirdArm(s);
                     }),
                 no("1616 with unbalanced arms", 1616,
                    [](FRE_CHAR_STATE* s) {
                        key1616(s);
                        // The third step moves from 15 to 12: the lower arm now spans 7 rows
                        // against the upper one's 4.
                        setSteps(s->right_jumps, {4, -8, 12, -19});
                    }),
                 yes("2115 arms as steps", 2115, deepBoth),
                 no("2715 refuses a small third arm", 2715,
                    [](FRE_CHAR_STATE* s) {
                        deepBoth(s);
                        smallThirdArm(s);
                    }),
                 yes("no top bay, four right bays in the walk's order", 1109, oELigatureFourBays({4, 2, 4, 2})),
                 no("four right bays out of order: the ending test needs two or three", 1109,
                    oELigatureFourBays({4, 2, 2, 4})),
                 yes("no top bay, a tall loop with four arm steps", 2909, capitalArms),
                 no("two loops", 2909,
                    [](FRE_CHAR_STATE* s) {
                        capitalArms(s);
                        // Replaces the tall loop of rows 2..21 by two stacked ones with row 11
                        // between them; the key is the one that accepts the single loop.
                        setList(s->loops, {region(2, 10, 5), region(12, 21, 5)});
                    }),
                 no("a key it does not take", 1614, capitalArms),
             });
}

// The small letter's two loops (24 x 16), left one first in the list, the
// e's mouth under the right one.
void smallLoops(FRE_CHAR_STATE* s)
{
    barsAndStem(s);
    FRE_REGION l0 = region(4, 20, 4), l1 = region(3, 12, 11);
    // On their middle rows the left loop ends at column 6 and the right one starts at 8, so the
    // two stand side by side without overlapping.
    l0.mid_right = 6;
    l1.mid_left = 8;
    setList(s->loops, {l0, l1});
    // The mouth starts at row 14, below the right loop's last row 12, and has kind 2.
    setList(s->right_bays, {region(14, 18, 12, 2)});
    s->middle_hbar = 1;
}

TEST_F(OELigature, SmallByKey)
{
    const ScriptedDetection nothing{0, 0, 0};
    // Accepted rows expect two candidates, oe and then ae, with flag 8.
    const auto yes = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kFrench, nothing, std::move(set), 1, kSmallOE, 8, {kSmallAE}};
    };
    const auto no = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kFrench, nothing, std::move(set), 0};
    };
    runTable(FRE_latin_small_OE,
             {
                 yes("left loop first, middle bar", 1614, smallLoops),
                 yes("right loop first", 2614,
                     [](FRE_CHAR_STATE* s) {
                         smallLoops(s);
                         // Only the order in the list changes; each loop keeps its rows and
                         // columns.
                         std::swap(s->loops->regions[0], s->loops->regions[1]);
                     }),
                 no("two shallow top bays skip the left-first order", 2614,
                    [](FRE_CHAR_STATE* s) {
                        smallLoops(s);
                        // The loops stay left first, as smallLoops stores them; the bays stand at
                        // the loops' columns, 4 and 11.
                        setList(s->shallow_top_bays, {region(0, 1, 4), region(0, 1, 11)});
                    }),
                 no("no middle bar", 1614,
                    [](FRE_CHAR_STATE* s) {
                        smallLoops(s);
                        s->middle_hbar = 0;
                    }),
                 yes("deep bays over and under the left loop", 1617,
                     [](FRE_CHAR_STATE* s) {
                         smallLoops(s);
                         setList(s->deep_top_bays, {region(0, 5, 4)});
                         // Starts at row 21, just under the left loop's last row 20.
                         setList(s->deep_bottom_bays, {region(21, 23, 4)});
                     }),
                 yes("one deep top bay", 2618,
                     [](FRE_CHAR_STATE* s) {
                         smallLoops(s);
                         // The top bay alone is enough here, while the same loops without a deep
                         // bay are refused on key 1618.
                         setList(s->deep_top_bays, {region(0, 5, 4)});
                     }),
                 no("no deep bay at all", 1618, smallLoops),
                 no("the mouth opening below", 1614,
                    [](FRE_CHAR_STATE* s) {
                        smallLoops(s);
                        // Changes the kind from 2 to 4 in place, so rows 14..18 stay; it needs the
                        // bay smallLoops has just stored.
                        s->right_bays->regions[0].kind = 4;
                    }),
             });
}

} // namespace
