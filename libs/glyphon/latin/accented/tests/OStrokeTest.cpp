// O with stroke: the split ring and its stroke-end bays by key, the loops'
// overlap at the stroke, the turn and step limits and the waist row of the
// loop-only forms.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using OStroke = fretest::RecogTest;

constexpr uint16_t kSmallOStroke = 248, kCapitalOStroke = 216;

// The two loops of a ring cut by the diagonal (24 x 16): the upper-left
// one in rows 2..14, the lower-right one in rows 9..21, their middle rows
// overlapping by `overlap` columns. Nothing else on the outline.
auto loops(int overlap)
{
    return [overlap](FRE_CHAR_STATE* s) {
        FRE_REGION l0 = region(2, 14, 6), l1 = region(9, 21, 9);
        l0.first_end = 7;
        l0.mid_right = 8;
        l0.last_end = 9;
        l1.first_start = 8;
        l1.mid_left = static_cast<int16_t>(8 - overlap);
        l1.last_start = 10;
        setList(s->loops, {l0, l1});
        setSteps(s->left_jumps, {});
        setSteps(s->right_jumps, {});
        setTurns(s->left_profile, {});
        setTurns(s->right_profile, {});
        s->top_foot_left = s->foot_right = 0;
        s->wing_row = s->wing_row2 = 0;
        s->has_waist = 0;
        s->waist_row = s->waist_width = 0;
    };
}

// The ring with the stroke's lower end as a shallow bottom bay under and
// left of the lower loop.
auto ring(int overlap)
{
    return [overlap](FRE_CHAR_STATE* s) {
        loops(overlap)(s);
        FRE_REGION sb = region(22, 23, 3);
        sb.first_start = 2;
        setList(s->shallow_bottom_bays, {sb});
    };
}

template <typename F> std::function<void(FRE_CHAR_STATE*)> with(F base, std::function<void(FRE_CHAR_STATE*)> more)
{
    return [base, more](FRE_CHAR_STATE* s) {
        base(s);
        more(s);
    };
}

TEST_F(OStroke, FormsByKey)
{
    const ScriptedDetection nothing{0, 0, 0};
    const auto yes = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kDanish, nothing, std::move(set), 1, kSmallOStroke, 16, {kCapitalOStroke}};
    };
    const auto no = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kDanish, nothing, std::move(set), 0};
    };
    const auto rightTurn = [](FRE_CHAR_STATE* s) { setTurns(s->right_profile, {-12}); };
    const auto leftTurn = [](FRE_CHAR_STATE* s) { setTurns(s->left_profile, {12}); };
    const auto middleWaistRow = [](FRE_CHAR_STATE* s) { s->waist_row = 10; };
    std::vector<Case> cases{
        no("two loops but two parts", 6612, with(ring(2), [](FRE_CHAR_STATE* s) { setParts(s, {10, 23}); })),
        no("a key it does not take", 1600, ring(2)),
        no("ring keys need the stroke's lower bay", 6612, loops(2)),
        yes("a right turn is not tested on 6614", 6614, with(ring(2), rightTurn)),
        no("6112 needs right turns 0", 6112, with(ring(2), rightTurn)),
        yes("6314 without turns", 6314, ring(2)),
        no("1614 needs left turns 0", 1614, with(ring(2), leftTurn)),
        no("1614 refuses a deep top bay", 1614,
           with(ring(2), [](FRE_CHAR_STATE* s) { setList(s->deep_top_bays, {region(0, 3, 8)}); })),
        yes("left step at row 1, above the upper loop", 6612,
            with(ring(2), [](FRE_CHAR_STATE* s) { setSteps(s->left_jumps, {1}); })),
        no("left step at row 0", 6612, with(ring(2), [](FRE_CHAR_STATE* s) { setSteps(s->left_jumps, {0}); })),
        yes("right step upward at the lower loop's last row", 6612,
            with(ring(2), [](FRE_CHAR_STATE* s) { setSteps(s->right_jumps, {-21}); })),
        no("right step upward above it", 6612,
           with(ring(2), [](FRE_CHAR_STATE* s) { setSteps(s->right_jumps, {-20}); })),
        no("1114 with a second shallow bottom bay", 1114,
           with(ring(2), [](FRE_CHAR_STATE* s) {
               FRE_REGION sb = region(22, 23, 3);
               setList(s->shallow_bottom_bays, {sb, sb});
           })),
        yes("1114 without top or bottom bays: the second kind", 1114, loops(2)),
        no("1114 second kind with a waist row in the middle", 1114, with(loops(2), middleWaistRow)),
        yes("1114 second kind with a waist row near the top", 1114,
            with(loops(2), [](FRE_CHAR_STATE* s) { s->waist_row = 5; })),
        yes("1114 first kind with the stroke's lower bay", 1114, ring(2)),
        yes("1312 loops alone", 1312, loops(2)),
        no("1312 loops alone with a waist row in the middle", 1312, with(loops(2), middleWaistRow)),
        yes("2314 second kind with the lower bay", 2314, ring(2)),
    };
    // The split ring lets the loops overlap by 2 columns, not 3, on every
    // key that asks for it; the loop-only keys allow a quarter width.
    for (int16_t key : {6612, 6614, 6112, 6312, 6314, 1614}) {
        cases.push_back(yes("loops overlapping by 2", key, ring(2)));
        cases.push_back(no("loops overlapping by 3", key, ring(3)));
    }
    cases.push_back(yes("loop-only key, overlap of a quarter width", 2112, loops(4)));
    cases.push_back(no("loop-only key, overlap past a quarter width", 2112, loops(5)));
    runTable(FRE_latin_O_stroke, cases, 24, 16);
}

// Key 1118: the stroke's ends as a shallow top bay and a deep bottom bay.
TEST_F(OStroke, EndsAsTopAndDeepBottomBays)
{
    const ScriptedDetection nothing{0, 0, 0};
    const auto ends = [](int overlap, int rightLine) {
        return [=](FRE_CHAR_STATE* s) {
            loops(overlap)(s);
            setList(s->shallow_top_bays, {region(0, 1, 12)});
            setList(s->deep_bottom_bays, {region(17, 23, 3)});
            s->left_stroke = 2;
            s->right_stroke = static_cast<int16_t>(rightLine);
        };
    };
    runTable(FRE_latin_O_stroke,
             {
                 {"both ends as bays", 1118, kDanish, nothing, ends(2, -5), 1, kSmallOStroke, 16, {kCapitalOStroke}},
                 {"loops overlapping by 3", 1118, kDanish, nothing, ends(3, -5), 0},
                 {"right line -1", 1118, kDanish, nothing, ends(2, -1), 0},
             });
}

} // namespace
