// Capital and small eth: the bar found across the pinched loop, the bowl
// alone with D second, the outline codes the capital takes, and the small
// letter's ascender forms, one of which leaves its waist for the next
// verifier.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using Eth = fretest::RecogTest;

constexpr uint16_t kCapitalEth = 208, kSmallEth = 240, kCapitalD = 68;

// Row r as a stem of `stem` columns from `margin`, a gap of 3, then black to
// the right edge (16 columns).
void dRow(FRE_CHAR_STATE* s, int r, int margin, int stem)
{
    FRE_GAP_ROW& g = s->gap_table[r];
    g = FRE_GAP_ROW{};
    g.count = 3;
    g.runs[0] = {0, static_cast<int16_t>(margin), 0};
    g.runs[1] = {static_cast<int16_t>(margin + stem), 3, 0};
    g.runs[2] = {16, 0, 0};
}

// A D-shaped loop over rows 3..20 (24 x 16), the stem 6 columns, pinched to
// 2 columns at `narrow`; with `bar`, row 11 reaches the left edge.
auto dLoop(bool bar, int narrow = 11, int stem = 6, int rightLine = -1)
{
    return [=](FRE_CHAR_STATE* s) {
        FRE_REGION l0 = region(3, 20, 10);
        l0.narrow_row = static_cast<int16_t>(narrow);
        l0.narrow_start = 9;
        l0.narrow_end = 11;
        setList(s->loops, {l0});
        for (int r = 3; r <= 20; ++r)
            dRow(s, r, 9 - stem, stem);
        if (bar)
            dRow(s, 11, 0, 10);
        setSteps(s->right_jumps, {});
        s->right_stroke = static_cast<int16_t>(rightLine);
        s->top_hbar = s->bottom_hbar = 1;
        s->wing_row = s->wing_row2 = 0;
        s->has_waist = 0;
    };
}

TEST_F(Eth, CapitalBarOrBowl)
{
    const ScriptedDetection nothing{0, 0, 0};
    const auto yes = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set, uint16_t flags,
                         std::vector<uint16_t> slots) {
        return Case{what, key, kDanish, nothing, std::move(set), 1, kCapitalEth, flags, std::move(slots)};
    };
    const auto no = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kDanish, nothing, std::move(set), 0};
    };
    runTable(FRE_latin_capital_ETH,
             {
                 yes("bar found across the pinched loop", 1109, dLoop(true), 32, {}),
                 yes("no bar: the bowl alone, D second", 1309, dLoop(false), 8, {kCapitalD}),
                 no("no bar and a stem under twice the gap", 2309, dLoop(false, 11, 5)),
                 yes("pinch three rows below the middle", 1109, dLoop(false, 15), 8, {kCapitalD}),
                 no("pinch four rows below the middle", 1109, dLoop(false, 16)),
                 no("right line -3", 1109, dLoop(true, 11, 6, -3)),
                 no("right line -4", 1109, dLoop(true, 11, 6, -4)),
                 yes("right line -5", 1109, dLoop(true, 11, 6, -5), 32, {}),
                 no("a right step", 1109,
                    [](FRE_CHAR_STATE* s) {
                        dLoop(true)(s);
                        setSteps(s->right_jumps, {12});
                    }),
                 no("a key it does not take", 1110, dLoop(true)),
             });
}

// The small letter's loop low in the box, its ascender's hook at the upper
// left as one left bay under a shallow top bay and two left steps.
void ascender(FRE_CHAR_STATE* s)
{
    setList(s->loops, {region(10, 20, 8)});
    setList(s->shallow_top_bays, {region(0, 1, 8)});
    setList(s->left_bays, {region(3, 6, 2, 6)});
    setSteps(s->left_jumps, {2, 8});
    s->foot_left = s->foot_right = 0;
    s->wing_row = s->wing_row2 = 0;
    s->has_waist = 0;
}

void twoLeftBays(FRE_CHAR_STATE* s)
{
    ascender(s);
    setList(s->shallow_top_bays, {});
    FRE_REGION lb1 = region(6, 8, 2, 6);
    lb1.last_start = 2;
    setList(s->left_bays, {region(2, 4, 2, 6), lb1});
}

TEST_F(Eth, SmallByKey)
{
    const ScriptedDetection nothing{0, 0, 0};
    const auto yes = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kDanish, nothing, std::move(set), 1, kSmallEth, 32, {}};
    };
    const auto no = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kDanish, nothing, std::move(set), 0};
    };
    runTable(FRE_latin_small_Eth,
             {
                 yes("one left bay, two left steps", 6110, ascender),
                 no("one left step", 6310,
                    [](FRE_CHAR_STATE* s) {
                        ascender(s);
                        setSteps(s->left_jumps, {2});
                    }),
                 no("the second step inside the loop's rows", 6110,
                    [](FRE_CHAR_STATE* s) {
                        ascender(s);
                        setSteps(s->left_jumps, {2, 10});
                    }),
                 yes("two left bays, both opening down-left, no top bay", 7110, twoLeftBays),
                 no("two left bays with a top bay but the lower opening down-left", 7310,
                    [](FRE_CHAR_STATE* s) {
                        twoLeftBays(s);
                        setList(s->shallow_top_bays, {region(0, 1, 8)});
                    }),
                 yes("two black runs in the top row", 2310,
                     [](FRE_CHAR_STATE* s) {
                         ascender(s);
                         setList(s->shallow_top_bays, {});
                         setList(s->left_bays, {});
                         setRow(s, 0, {0, 3, 0});
                     }),
                 no("one black run in the top row", 2310,
                    [](FRE_CHAR_STATE* s) {
                        ascender(s);
                        setList(s->shallow_top_bays, {});
                        setList(s->left_bays, {});
                        setRow(s, 0, {0, 0});
                    }),
             });
}

// The waist over the ascender is left in the state for the next verifier
// even when a later test refuses; with one step it is never measured.
TEST_F(Eth, AscenderWaistStaysAfterARefusal)
{
    for (const auto& [steps, waistMeasured] : {std::pair{std::vector<int>{2, 8}, true}, {{2}, false}}) {
        fretest::HandSetBar bar(24, 16, 6110);
        FRE_CHAR_STATE* s = bar.s.get();
        setBands(s, {});
        ascender(s);
        s->foot_right = 2; // refused after the waist is measured
        s->left_jumps[0] = 0;
        for (int r : steps) {
            const int k = ++s->left_jumps[0];
            s->left_jumps[k] = static_cast<int16_t>(r);
        }
        constexpr int16_t kSentinel = 77;
        s->waist_row = s->waist_width = kSentinel;
        EXPECT_EQ(FRE_latin_small_Eth(s), 0);
        EXPECT_EQ(s->result_code, 0);
        const bool changed = s->waist_row != kSentinel || s->waist_width != kSentinel;
        EXPECT_EQ(changed, waistMeasured) << steps.size() << " steps";
    }
}

} // namespace
