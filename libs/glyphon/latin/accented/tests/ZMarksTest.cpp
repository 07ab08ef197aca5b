// Z with acute and with dot above: the mark apart over the bar form (closed
// by the accent check or by the mark's own slant, a flat mark a dot), and
// the mark joined to the top bar (a joined dot a single run right of the
// quarter).
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using ZMarks = fretest::RecogTest;

constexpr uint32_t kPolishMask = 0x2000;

// Step rows of a side, every step `size` columns.
void zMarksSteps(int16_t* j, std::initializer_list<int> rows, int size)
{
    setSteps(j, rows);
    for (int k = 1; k <= j[0]; ++k)
        j[8 + k] = static_cast<int16_t>(size);
}

void zMarksProfile(int16_t* p, std::initializer_list<int> cols)
{
    int i = 0;
    for (int c : cols)
        p[i++] = static_cast<int16_t>(c);
}

// The mark over rows 0..3 (left margins `lms`, widths `widths`), one band,
// the z below as a top bar stepping to a bottom bar (24 x 16).
auto zMarksApart(std::vector<int> lms, std::vector<int> widths)
{
    return [lms, widths](FRE_CHAR_STATE* s) {
        setParts(s, {3, 23});
        int left = 16, right = 0;
        for (int r = 0; r < 4; ++r) {
            setRow(s, r, {lms[r], 16 - lms[r] - widths[r]});
            left = std::min(left, lms[r]);
            right = std::max(right, lms[r] + widths[r] - 1);
        }
        s->black_parts->parts[0].left_col = static_cast<int16_t>(left);
        s->black_parts->parts[0].right_col = static_cast<int16_t>(right);
        setBands(s, {{4, 6}});
        s->left_stroke = 2;
        s->right_stroke = -1;
        s->bottom_hbar = 1;
        s->bottom_hbar_width = 12;
        zMarksSteps(s->left_jumps, {10}, 4);
        zMarksSteps(s->right_jumps, {20}, 4);
        zMarksProfile(s->left_profile, {0, 0, 0, 5, 1});
        zMarksProfile(s->right_profile, {0, 0, 14, 10, 15});
    };
}

// The mark joined to the top bar: the frame of two side bays, two steps a
// side; `row0` the white runs of the top row.
auto zMarksJoined(std::initializer_list<int> row0)
{
    std::vector<int> top(row0);
    return [top](FRE_CHAR_STATE* s) {
        s->left_stroke = 2;
        s->right_stroke = -2;
        s->bottom_hbar = 1;
        s->bottom_hbar_width = 12;
        FRE_REGION lb = region(4, 9, 5, 6), rb = region(13, 19, 10, 2);
        lb.first_start = 0;
        lb.first_end = 10;
        rb.last_start = 5;
        rb.last_end = 15;
        setList(s->left_bays, {lb});
        setList(s->right_bays, {rb});
        zMarksSteps(s->left_jumps, {2, 10}, 6);
        zMarksSteps(s->right_jumps, {12, 20}, 6);
        zMarksProfile(s->left_profile, {3, 1, 1, 3, 1});
        zMarksProfile(s->right_profile, {10, 14, 10, 10, 10});
        if (top.size() == 2)
            setRow(s, 0, {top[0], top[1]});
        else
            setRow(s, 0, {top[0], top[1], top[2]});
    };
}

TEST_F(ZMarks, AcuteAndDot)
{
    const ScriptedDetection acute{1, kAcute, 0}, dot{1, kDot, 0}, nothing{0, 0, 0};
    const auto slanted = zMarksApart({9, 8, 7, 6}, {3, 3, 3, 3});
    const auto flat = zMarksApart({7, 7, 7, 7}, {3, 3, 3, 3});
    const auto straight = zMarksApart({7, 7, 7, 7}, {2, 2, 2, 2});
    runTable(FRE_latin_Z_acute,
             {
                 {"acute apart", 0, kPolishMask, acute, slanted, 1, 378, 16, {377}},
                 {"no mark found, the mark slants itself", 0, kPolishMask, nothing, slanted, 1, 378, 16, {377}},
                 {"every mark row alike", 0, kPolishMask, acute, flat, 0},
                 {"two left bays end the bar form", 0, kPolishMask, acute,
                  [slanted](FRE_CHAR_STATE* s) {
                      slanted(s);
                      setList(s->left_bays, {region(8, 10, 4, 6), region(12, 14, 4, 6)});
                  },
                  0},
                 {"joined", 6600, kPolishMask, acute, zMarksJoined({6, 4}), 1, 378, 16, {377}},
                 {"joined, bottom bar short", 6600, kPolishMask, acute,
                  [](FRE_CHAR_STATE* s) {
                      zMarksJoined({6, 4})(s);
                      s->bottom_hbar_width = 9;
                  },
                  0},
                 {"a key it does not take", 6610, kPolishMask, acute, zMarksJoined({6, 4}), 0},
             });
    runTable(FRE_latin_Z_dot_above,
             {
                 {"dot found", 0, kPolishMask, dot, straight, 1, 380, 16, {379}},
                 {"plain dot without the check", 0, kPolishMask, nothing, straight, 1, 380, 16, {379}},
                 {"a slanted mark is no plain dot", 0, kPolishMask, nothing, slanted, 0},
                 {"joined dot", 6600, kPolishMask, dot, zMarksJoined({6, 4}), 1, 380, 16, {379}},
                 {"joined, two runs in the top row", 6600, kPolishMask, dot, zMarksJoined({5, 1, 4}), 0},
             });
}

} // namespace
