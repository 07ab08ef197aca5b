// O with double acute: the mark apart (three parts skip the top test, two
// need it, an ambiguous detection refuses), the mark beside the o, the
// small loop above it, and the notch told between the double acute and the
// diaeresis by its depth and its left wall.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using ODoubleAcute = fretest::RecogTest;

FRE_REGION wide(FRE_REGION r, int len)
{
    r.wide_len = static_cast<int16_t>(len);
    return r;
}

// An o (24 x 16) whose right edge curves back in below the middle; `top`
// sets rows 0..5 in from both sides so that the mark is narrower than the o.
void oDoubleAcuteBody(FRE_CHAR_STATE* s, bool top)
{
    s->right_profile[2] = 15;
    s->right_profile[4] = 12;
    if (top)
        for (int r = 0; r <= 5; ++r)
            setRow(s, r, {4, 6});
}

auto oDoubleAcuteApart(int parts, bool top)
{
    return [parts, top](FRE_CHAR_STATE* s) {
        oDoubleAcuteBody(s, top);
        setParts(s, parts == 3 ? std::initializer_list<int>{3, 4, 23} : std::initializer_list<int>{4, 23});
        setBands(s, {{5, 7}});
        setList(s->loops, {wide(region(9, 22, 8), 8)});
    };
}

// The mark a part of its own at the upper right, columns left..right.
auto oDoubleAcuteBeside(int left, int right)
{
    return [left, right](FRE_CHAR_STATE* s) {
        oDoubleAcuteBody(s, true);
        setParts(s, {23, 4});
        s->black_parts->parts[0].right_col = 15;
        s->black_parts->parts[1].left_col = static_cast<int16_t>(left);
        s->black_parts->parts[1].right_col = static_cast<int16_t>(right);
        setList(s->loops, {wide(region(9, 22, 8), 8)});
    };
}

// A notch over rows 0..last, `len` wide; `lean` sets its left wall in by
// two columns at the top with the row below indented further.
auto notch(int last, int len, bool lean)
{
    return [last, len, lean](FRE_CHAR_STATE* s) {
        oDoubleAcuteBody(s, true);
        setList(s->loops, {wide(region(8, 22, 8), 8)});
        setList(s->deep_top_bays, {wide(region(0, last, 8), len)});
        if (lean) {
            setRow(s, 0, {6, 6});
            setRow(s, 1, {7, 6});
        }
    };
}

template <class F> auto flared(F set)
{
    return [set](FRE_CHAR_STATE* s) {
        set(s);
        s->diff_sum_bottom_left = -1;
    };
}

TEST_F(ODoubleAcute, EveryForm)
{
    const ScriptedDetection dbl{1, kDoubleAcute, 0}, both{1, kDoubleAcute | kDiaeresis, 1};
    const auto oDoubleAcuteLoop = [](FRE_CHAR_STATE* s) {
        oDoubleAcuteBody(s, true);
        setList(s->loops, {wide(region(1, 3, 8), 3), wide(region(8, 22, 8), 8)});
    };
    runTable(
        FRE_latin_O_double_acute,
        {
            {"three parts, no top test", 0, kHungarian, dbl, oDoubleAcuteApart(3, false), 1, 337, 24, {336, 246, 214}},
            {"two parts need the top test", 0, kHungarian, dbl, oDoubleAcuteApart(2, false), 0},
            {"two parts with the top test",
             0,
             kHungarian,
             dbl,
             oDoubleAcuteApart(2, true),
             1,
             337,
             24,
             {336, 246, 214}},
            {"another mark fits too", 0, kHungarian, both, oDoubleAcuteApart(3, true), 0},
            {"no double acute found", 0, kHungarian, {1, kDiaeresis, 0}, oDoubleAcuteApart(3, true), 0},
            {"lower left corner flares, apart", 0, kHungarian, dbl, flared(oDoubleAcuteApart(3, true)), 0},
            {"a key it does not take", 2112, kHungarian, dbl, oDoubleAcuteApart(3, true), 0},
            {"mark beside", -1, kHungarian, dbl, oDoubleAcuteBeside(8, 11), 1, 337, 16, {336}},
            {"mark beside too wide", -1, kHungarian, dbl, oDoubleAcuteBeside(2, 11), 0},
            {"mark beside, flared", -1, kHungarian, dbl, flared(oDoubleAcuteBeside(8, 11)), 0},
            {"small loop above", 1114, kHungarian, dbl, oDoubleAcuteLoop, 1, 337, 16, {336}},
            {"small loop above, flared", 2114, kHungarian, dbl, flared(oDoubleAcuteLoop), 0},
            {"shallow straight notch", 1131, kHungarian, dbl, notch(2, 3, false), 1, 246, 16, {214}},
            {"deep notch, straight wall", 2131, kHungarian, dbl, notch(4, 3, false), 1, 337, 16, {336}},
            {"shallow notch, leaning wall", 2331, kHungarian, dbl, notch(3, 3, true), 1, 337, 16, {336}},
            {"notch wider than a third", 1131, kHungarian, dbl, notch(2, 6, false), 0},
            {"notch, flared", 1131, kHungarian, dbl, flared(notch(4, 3, false)), 0},
        });
}

} // namespace
