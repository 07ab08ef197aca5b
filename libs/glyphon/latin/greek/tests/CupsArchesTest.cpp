// Greek small eta on drawn arches, and small psi as one cup on a drawn
// stem. Eta's top must be wide (a top narrower than W/2 + W/12 over rows
// 1..5H/24 excludes it on every key), its right leg must run below the
// left one, and a shallow top bay decides between eta alone (flag 32) and
// eta with capital pi second (flag 8). Psi takes capital psi second (flag
// 16) when its arms span W/3, else stands alone (flag 32). Small upsilon
// on a drawn cup whose foot tapers: the foot is measured at H-2 against
// three quarters of the middle span under 25 rows, at H-3 against half of
// it from 25 rows on.
#include "GreekState.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekEta = fretest::RecogTest;

constexpr uint16_t kEta = 0x03B7, kCapPi = 0x03A0;

// 24 x 16: an arch over two legs three columns wide, the right one running
// on below the left one's end at row 15; `topCols` black columns centred in
// rows 0..4 (16 for a full top).
std::vector<std::string> arch(int topCols)
{
    std::vector<std::string> rows;
    const int from = (16 - topCols) / 2;
    for (int r = 0; r < 5; ++r)
        rows.push_back(std::string(static_cast<size_t>(from), '.') + std::string(static_cast<size_t>(topCols), '#') +
                       std::string(static_cast<size_t>(16 - from - topCols), '.'));
    for (int r = 5; r < 24; ++r)
        rows.push_back(r <= 15 ? "###..........###" : ".............###");
    return rows;
}

struct CupsArchesCase {
    const char* what;
    int16_t key;
    int topCols;
    std::function<void(FRE_CHAR_STATE*)> set;
    int answer;
    uint16_t flags = 0;
    uint16_t second = 0;
};

// The bay under the arch, the right leg's foot further down than the left
// one's (its bottom columns right of W/3 + W/12 and of W/2).
void underTheArch(FRE_CHAR_STATE* s)
{
    Drawn::add(s->deep_bottom_bays, 5, 23);
    s->bottom_left_col = 13;
    s->bottom_right_col = 15;
}

// A left profile notch at row 14, between H/2 and H - H/8.
void leftNotch(FRE_CHAR_STATE* s)
{
    s->left_profile[10] = 1;
    s->left_profile[11] = -14;
}

} // namespace

TEST_F(GreekEta, TheTopMustBeWideAndTheRightLegLower)
{
    const std::vector<CupsArchesCase> cases = {
        {"key 1102, straight sides: capital pi second, flag 8", 1102, 16, [](FRE_CHAR_STATE*) {}, 1, 8, kCapPi},
        {"a shallow top bay ending high: eta alone, flag 32", 1102, 16,
         [](FRE_CHAR_STATE* s) { Drawn::add(s->shallow_top_bays, 0, 3); }, 1, 32},
        {"a shallow top bay ending at H/3 + H/12: pi second", 1102, 16,
         [](FRE_CHAR_STATE* s) { Drawn::add(s->shallow_top_bays, 0, 10); }, 1, 8, kCapPi},
        {"the left line code 4", 1102, 16, [](FRE_CHAR_STATE* s) { s->left_stroke = 4; }, 0},
        {"the narrow-top flag", 1102, 16, [](FRE_CHAR_STATE* s) { s->has_cap = 1; }, 0},
        {"the right leg no lower than the left", 1102, 16,
         [](FRE_CHAR_STATE* s) {
             s->bottom_left_col = 0;
             s->bottom_right_col = 15;
         },
         0},
        // rows 1..5: four rows of the top and one of the legs, margins
        // averaged: 16 - 40/5 = 8 columns, under W/2 + W/12 = 9; 16 - 32/5 = 10
        {"a top of 6 columns", 1102, 6, [](FRE_CHAR_STATE*) {}, 0},
        {"a top of 8 columns", 1102, 8, [](FRE_CHAR_STATE*) {}, 1, 8, kCapPi},
        {"key 6102 with the left notch", 6102, 16, leftNotch, 1, 8, kCapPi},
        {"key 6102 with the left notch, a top of 6 columns", 6102, 6, leftNotch, 0},
        {"key 6102 without a notch or a left bay", 6102, 16, [](FRE_CHAR_STATE*) {}, 0},
        {"a key it does not list", 1100, 16, [](FRE_CHAR_STATE*) {}, 0},
    };
    for (const CupsArchesCase& c : cases) {
        Drawn d(arch(c.topCols), c.key);
        FRE_CHAR_STATE* s = d.s.get();
        d.bands({});
        underTheArch(s);
        c.set(s);
        EXPECT_EQ(FRE_greek_small_eta(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? kEta : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? c.flags : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? c.second : 0) << c.what;
    }
}

namespace {

using GreekPsi = fretest::RecogTest;

constexpr uint16_t kPsi = 0x03C8, kCapPsi = 0x03A8;

// 40 x 24, one cup on a stem: arms at columns 0..2 and 21..23 beside the
// stem over rows 0..19, a full row band at 20..22, then the stem alone
// (`stemFrom`..`stemTo`) down to the last row.
std::vector<std::string> cupOnStem(int stemFrom, int stemTo)
{
    std::vector<std::string> rows;
    for (int r = 0; r < 40; ++r) {
        std::string row(24, '.');
        if (r < 20) {
            for (int c : {0, 1, 2, 21, 22, 23})
                row[static_cast<size_t>(c)] = '#';
            for (int c = 10; c <= 13; ++c)
                row[static_cast<size_t>(c)] = '#';
        } else if (r <= 22) {
            row = std::string(24, '#');
        } else {
            for (int c = stemFrom; c <= stemTo; ++c)
                row[static_cast<size_t>(c)] = '#';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST_F(GreekPsi, OneCupOnAStemTakesTheCapitalSecondWhenTheArmsSpanAThird)
{
    struct CupsArchesCase {
        const char* what;
        int stemFrom, stemTo;
        int topLeft, topRight;
        int answer;
        uint16_t flags = 0;
        uint16_t second = 0;
    };
    const std::vector<CupsArchesCase> cases = {
        {"arms spanning the width: capital psi second, flag 16", 10, 13, 0, 23, 1, 16, kCapPsi},
        {"arms spanning W/3: capital psi second", 10, 13, 8, 16, 1, 16, kCapPsi},
        {"arms spanning less than W/3: psi alone, flag 32", 10, 13, 8, 15, 1, 32},
        // no row under the cup is a thin stroke: the stem band starts at
        // row 0, where no arm rows are counted
        {"a stem too wide to be thin", 4, 19, 0, 23, 0},
    };
    for (const CupsArchesCase& c : cases) {
        Drawn d(cupOnStem(c.stemFrom, c.stemTo), 1101);
        FRE_CHAR_STATE* s = d.s.get();
        d.bands({});
        FRE_REGION& cup = Drawn::add(s->deep_top_bays, 0, 21);
        cup.wide_len = 20;
        cup.first_start = 1;
        cup.first_end = 22;
        s->top_left_col = static_cast<int16_t>(c.topLeft);
        s->top_right_col = static_cast<int16_t>(c.topRight);
        EXPECT_EQ(FRE_greek_psi(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? kPsi : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? c.flags : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? c.second : 0) << c.what;
    }
}

namespace {

using GreekUpsilon = fretest::RecogTest;

constexpr uint16_t kUpsilon = 0x03C5, kNu = 0x03BD;

// `height` x 16, a cup: arms at columns 0..3 and 12..15 over rows 0..15, a
// belly pulled in from the right (columns 0..9) down to row height - 5, then
// four foot rows over columns 0..footEnd - 1. The span at row H/2 is 15.
std::vector<std::string> cup(int height, int footEnd)
{
    std::vector<std::string> rows;
    for (int r = 0; r < height; ++r)
        rows.push_back(r < 16            ? "####........####"
                       : r < height - 4 ? "##########......"
                                        : std::string(static_cast<size_t>(footEnd), '#') +
                                              std::string(static_cast<size_t>(16 - footEnd), '.'));
    return rows;
}

// The cup's bay, the corners and a right edge drifting left at the bottom:
// the sides are straight lines, the top wider than the belly by more than
// W/4 and the bottom right corner within W/8 of the right edge, so no step
// before the tapered foot decides.
void cupFeatures(FRE_CHAR_STATE* s, int rightDrift)
{
    FRE_REGION& t = Drawn::add(s->deep_top_bays, 0, 15);
    t.open_start = 4;
    t.open_end = 12;
    t.first_start = t.mid_left = t.last_start = 4;
    t.first_end = t.mid_right = t.last_end = 11;
    t.gravity_col = 8;
    s->top_left_col = 0;
    s->top_right_col = 15;
    s->bottom_left_col = 0;
    s->bottom_right_col = 13;
    const int16_t right[5] = {15, 15, 15, 14, 13};
    for (int i = 0; i < 5; ++i)
        s->right_profile[i] = right[i];
    s->diff_sum_bottom_right = static_cast<int16_t>(rightDrift);
}

} // namespace

TEST_F(GreekUpsilon, ATaperedFootIsMeasuredAtHMinus2Under25RowsAndAtHMinus3From25)
{
    // bw(H/2) = 15: under 25 rows the foot is narrow when bw(H-2) <= 45/4 =
    // 11; from 25 rows when bw(H-3) <= 15/2 = 7. A narrow foot gives nu
    // second with flag 8, a wide one upsilon with no candidate and no flag.
    struct CupsArchesCase {
        const char* what;
        int height, footEnd, rightDrift;
        int flags;
        uint16_t second;
    };
    const std::vector<CupsArchesCase> cases = {
        {"24 rows, foot span 11: nu second", 24, 12, -2, 8, kNu},
        {"24 rows, foot span 12: upsilon alone", 24, 13, -2, 0, 0},
        {"24 rows, foot span 8: nu second", 24, 9, -2, 8, kNu},
        {"25 rows, foot span 7: nu second", 25, 8, -2, 8, kNu},
        {"25 rows, foot span 8: upsilon alone", 25, 9, -2, 0, 0},
        {"25 rows, foot span 11: upsilon alone", 25, 12, -2, 0, 0},
        {"25 rows, the right edge drifting less than W/8: no tapered foot, nu second", 25, 12, -1, 8, kNu},
    };
    for (const CupsArchesCase& c : cases) {
        Drawn d(cup(c.height, c.footEnd), 1101);
        FRE_CHAR_STATE* s = d.s.get();
        d.bands({});
        cupFeatures(s, c.rightDrift);
        EXPECT_EQ(FRE_greek_capital_U(s), 1) << c.what;
        EXPECT_EQ(s->result_code, kUpsilon) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], c.second) << c.what;
    }
}
