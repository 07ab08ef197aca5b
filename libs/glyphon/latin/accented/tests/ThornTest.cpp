// Thorn: the bowl on the right of a stem by key, the stem's thin rows above
// and below it, the signed turn rows and the three second candidates every
// form writes.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using Thorn = fretest::RecogTest;

constexpr uint16_t kSmallThorn = 254, kCapitalThorn = 222, kSmallP = 112, kCapitalP = 80;

// Thin stem rows (one black run of 3 columns) above and below a bowl in
// rows 6..17 of a 24 x 16 box: `above` rows from row 1, `below` rows ending
// at row 22. The other rows stay solid.
void thornStem(FRE_CHAR_STATE* s, int above, int below)
{
    for (int r = 1; r <= above; ++r)
        setRow(s, r, {0, 13});
    for (int r = 23 - below; r <= 22; ++r)
        setRow(s, r, {0, 13});
}

void common(FRE_CHAR_STATE* s)
{
    setTurns(s->left_profile, {});
    s->top_vbar = 1;
    s->inner_foot[2] = s->inner_foot[3] = 0;
    s->wing_row = s->wing_row2 = 0;
    s->has_waist = 0;
}

// A loop with the given right turns and stem rows.
auto thornLoop(std::initializer_list<int> turns, int above = 5, int below = 5)
{
    std::vector<int> t(turns);
    return [t, above, below](FRE_CHAR_STATE* s) {
        common(s);
        setList(s->loops, {region(6, 17, 8)});
        s->right_profile[10] = 0;
        for (int r : t)
            s->right_profile[10 + ++s->right_profile[10]] = static_cast<int16_t>(r);
        s->top_right_col = s->bottom_right_col = 8;
        s->bottom_left_col = 0;
        thornStem(s, above, below);
    };
}

// One right bay open above, over the loop (keys 1609 to 1611).
auto bayOver(int above, int below)
{
    return [=](FRE_CHAR_STATE* s) {
        thornLoop({}, above, below)(s);
        setList(s->right_bays, {region(2, 5, 12, 2)});
    };
}

// The bowl open to the lower right (key 1600).
auto thornOpenBowl(std::initializer_list<int> turns)
{
    std::vector<int> t(turns);
    return [t](FRE_CHAR_STATE* s) {
        common(s);
        FRE_REGION rb0 = region(6, 17, 8, 4);
        rb0.last_start = 8;
        rb0.last_end = 10;
        setList(s->right_bays, {rb0});
        s->right_profile[10] = 0;
        for (int r : t)
            s->right_profile[10 + ++s->right_profile[10]] = static_cast<int16_t>(r);
        thornStem(s, 3, 0);
    };
}

TEST_F(Thorn, FormsByKey)
{
    const ScriptedDetection nothing{0, 0, 0};
    const auto yes = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kDanish, nothing, std::move(set), 1, kSmallThorn, 24,
                    {kCapitalThorn, kSmallP, kCapitalP}};
    };
    const auto no = [&](const char* what, int16_t key, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kDanish, nothing, std::move(set), 0};
    };
    runTable(FRE_latin_thorn,
             {
                 yes("closed bowl, stem above", 1709, thornLoop({5, -18})),
                 yes("closed bowl, an inward first turn compared signed", 1709, thornLoop({-5, -18})),
                 no("closed bowl, no stem above and the bowl high", 1709, thornLoop({5, -18}, 0, 5)),
                 no("closed bowl, the lower turn above the loop's end", 1709, thornLoop({5, -16})),
                 yes("two turns, no right bay, narrow at the foot", 1710, thornLoop({5, -18})),
                 no("two turns, no right bay, wide at the foot: the second try needs two bays", 1711,
                    [](FRE_CHAR_STATE* s) {
                        thornLoop({5, -18})(s);
                        s->bottom_right_col = 12;
                    }),
                 yes("one bay over the loop, 3 thin rows above and 2 below", 1609, bayOver(3, 2)),
                 no("one bay over the loop, 3 thin rows above and 1 below", 1610, bayOver(3, 1)),
                 yes("bowl open to the lower right, one turn high", 1600, thornOpenBowl({3})),
                 no("bowl open to the lower right, the turn inside the bowl", 1600, thornOpenBowl({7})),
                 yes("loop without turns, stem both ways", 1309, thornLoop({}, 3, 2)),
                 no("loop without turns, no stem below and the bowl high", 1310, thornLoop({}, 1, 0)),
                 no("two parts", 1709,
                    [](FRE_CHAR_STATE* s) {
                        thornLoop({5, -18})(s);
                        setParts(s, {10, 23});
                    }),
                 no("a key it does not take", 1612, thornLoop({5, -18})),
             });
}

} // namespace
