// AE with acute: each form of the capital and small ligature reaching the
// accent check, the acute alone closing it (flag 32 even when several marks
// fit), a language giving the ligature no acute, and the forms that need a
// bottom bar.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using AEAcute = fretest::RecogTest;

FRE_REGION cols(FRE_REGION r, int left, int right)
{
    r.mid_left = static_cast<int16_t>(left);
    r.mid_right = static_cast<int16_t>(right);
    return r;
}

// The mark over rows 0..4, one band, the ligature below (24 x 16).
void apart(FRE_CHAR_STATE* s)
{
    setParts(s, {4, 23});
    setBands(s, {{5, 7}});
    s->left_stroke = 2;
}

// One loop over a deep bottom bay with the given right steps and bays.
auto oneLoop(std::initializer_list<int> rightSteps, int rightBays, int loopLeft = 3)
{
    std::vector<int> steps(rightSteps);
    return [steps, rightBays, loopLeft](FRE_CHAR_STATE* s) {
        apart(s);
        setList(s->loops, {cols(region(9, 14), loopLeft, 8)});
        setList(s->deep_bottom_bays, {region(16, 23)});
        setSteps(s->left_jumps, {});
        FRE_REGION_LIST& rb = *s->right_bays;
        rb = FRE_REGION_LIST{};
        for (int i = 0; i < rightBays; ++i)
            rb.regions[rb.count++] = region(10 + 4 * i, 12 + 4 * i);
        int16_t* j = s->right_jumps;
        for (int i = 0; i < FRE_JUMPS; ++i)
            j[i] = 0;
        for (int r : steps) {
            const int k = ++j[0];
            j[k] = static_cast<int16_t>(r);
        }
        s->bottom_hbar = 1;
    };
}

// The small ligature: the e's eye (L0) high at the right, the a's bowl low
// at the left; `bar` sets the bottom bar, `mouth` the e's open right bay.
auto smallTwo(bool bar, bool mouth)
{
    return [bar, mouth](FRE_CHAR_STATE* s) {
        apart(s);
        setList(s->loops, {region(9, 13, 12), region(12, 19, 5)});
        if (mouth)
            setList(s->right_bays, {region(20, 23, 0, 2)});
        s->bottom_hbar = bar ? 1 : 0;
        s->upper_hbar_width = 3;
    };
}

auto smallThree(bool bar)
{
    return [bar](FRE_CHAR_STATE* s) {
        apart(s);
        setList(s->loops, {cols(region(8, 12), 1, 4), cols(region(8, 14), 7, 12), region(15, 20)});
        setList(s->right_bays, {region(21, 23, 0, 2)});
        s->bottom_hbar = bar ? 1 : 0;
        s->upper_hbar_width = 3;
    };
}

TEST_F(AEAcute, Forms)
{
    const ScriptedDetection acute{1, kAcute, 0}, several{1, 0xFFFF, 1}, none{0, 0, 0};
    runTable(FRE_latin_capital_AE_acute,
             {
                 {"one loop, even right steps", 0, kDanish, acute, oneLoop({10, 14, 18, 22}, 0), 1, 508, 32},
                 {"several marks found", 0, kDanish, several, oneLoop({10, 14, 18, 22}, 0), 1, 508, 32},
                 {"the language gives no acute", 0, kGerman, several, oneLoop({10, 14, 18, 22}, 0), 0},
                 {"no mark found", 0, kDanish, none, oneLoop({10, 14, 18, 22}, 0), 0},
                 {"one loop, arms as right bays", 0, kDanish, acute, oneLoop({10, 20}, 3), 1, 508, 32},
                 {"one loop reaching the loops-reversed form", 0, kDanish, acute, oneLoop({10, 20}, 1), 1, 508, 32},
                 {"the same with the loop at column 0", 0, kDanish, acute, oneLoop({10, 20}, 1, 0), 0},
                 {"uneven steps, no bay", 0, kDanish, acute, oneLoop({10, 11, 18, 23}, 0), 0},
                 {"a key it does not take", -1, kDanish, acute, oneLoop({10, 14, 18, 22}, 0), 0},
             });
    runTable(FRE_latin_small_AE_acute,
             {
                 {"two loops with a bottom bar", 0, kDanish, acute, smallTwo(true, false), 1, 509, 32},
                 {"two loops, no bar, no mouth", 0, kDanish, acute, smallTwo(false, false), 0},
                 {"two loops, no bar, the e's mouth", 0, kDanish, acute, smallTwo(false, true), 1, 509, 32},
                 {"several marks found", 0, kDanish, several, smallTwo(true, false), 1, 509, 32},
                 {"the language gives no acute", 0, kSwedish, several, smallTwo(true, false), 0},
                 {"three loops with a bottom bar", 0, kDanish, acute, smallThree(true), 1, 509, 32},
                 {"three loops without", 0, kDanish, acute, smallThree(false), 0},
             });
}

} // namespace
