// L with stroke: the stroke found by the row scan, the tall narrow small l
// whose bays overlap, and the capital without a right bay measuring its
// right margins from the table's first row whatever an empty list holds.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using LStroke = fretest::RecogTest;

constexpr uint16_t kCapitalLStroke = 321, kSmallLStroke = 322;

// A stem in columns 4..6 of a 10-wide box, a foot to the left in the last
// two rows and, with `stroke`, a second run beside the stem in rows 8 and 10.
auto lStrokeStem(bool stroke)
{
    return [stroke](FRE_CHAR_STATE* s) {
        for (int r = 0; r < s->height; ++r)
            setRow(s, r, {4, 3});
        setRow(s, s->height - 2, {0, 3});
        setRow(s, s->height - 1, {0, 3});
        if (stroke) {
            setRow(s, 8, {4, 1, 3});
            setRow(s, 10, {4, 1, 3});
        }
        for (int i = 0; i < 5; ++i)
            s->left_profile[i] = 4;
        s->wing_row = s->wing_row2 = 0;
        s->has_waist = 0;
        s->bottom_hbar = 1;
        s->bottom_hbar_width = 8;
    };
}

// The small l touching its stroke (key 6600): a left bay high, the right
// bay wholly below it.
auto smallTouching(bool stroke)
{
    return [stroke](FRE_CHAR_STATE* s) {
        lStrokeStem(stroke)(s);
        setList(s->left_bays, {region(2, 5, 1, 6)});
        setList(s->right_bays, {region(8, 14, 8, 2)});
        setSteps(s->left_jumps, {9});
        setSteps(s->right_jumps, {9});
    };
}

// The capital (key 6600) with the stroke's top as a shallow top bay and no
// right bay; the empty right-bay list holds a stale region starting on
// `staleRow`.
auto capitalNoRightBay(int staleRow)
{
    return [staleRow](FRE_CHAR_STATE* s) {
        lStrokeStem(true)(s);
        setList(s->left_bays, {region(12, 15, 1, 6)});
        setList(s->shallow_top_bays, {region(0, 1, 8)});
        setList(s->right_bays, {});
        s->right_bays->regions[0].first_row = static_cast<int16_t>(staleRow);
        setTurns(s->right_profile, {9});
        setSteps(s->left_jumps, {9});
        setSteps(s->right_jumps, {9, -14});
        s->foot_right = 2;
    };
}

TEST_F(LStroke, SmallTallNarrowAndTheStrokeScan)
{
    const ScriptedDetection nothing{0, 0, 0};
    struct Row {
        const char* what;
        int h;
        bool stroke;
        int answer;
    };
    for (const Row& row : {Row{"W 10, H 22: not narrow enough", 22, true, 0}, Row{"W 10, H 23", 23, true, 1},
                           Row{"W 10, H 23 without the stroke", 23, false, 0}}) {
        runTable(FRE_latin_small_L_stroke,
                 {{row.what, 6600, kSwedish, nothing, smallTouching(row.stroke), row.answer, kSmallLStroke, 32, {}}},
                 row.h, 10);
    }
}

TEST_F(LStroke, CapitalWithoutRightBayMeasuresFromTheFirstRow)
{
    const ScriptedDetection nothing{0, 0, 0};
    runTable(FRE_latin_capital_L_stroke,
             {
                 {"stale region on row 0 (row -1 above it)",
                  6600,
                  kSwedish,
                  nothing,
                  capitalNoRightBay(0),
                  1,
                  kCapitalLStroke,
                  32,
                  {}},
                 {"stale region on row 30", 6600, kSwedish, nothing, capitalNoRightBay(30), 1, kCapitalLStroke, 32, {}},
                 {"a key it does not take", 1609, kSwedish, nothing, capitalNoRightBay(0), 0},
             },
             22, 10);
}

} // namespace
