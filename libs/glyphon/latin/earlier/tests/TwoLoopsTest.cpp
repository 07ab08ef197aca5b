// The two-loop discriminator on a drawn box of two loops with a bar between
// them, its features set by hand for the rule each table proves: the first
// rules (big hooks, overlap, E and F by the bars, the two-sided first-row
// test, the black runs under the upper loop), the touching pair ff, 8 after
// o or l, g for a low upper loop, s by the bar, B against s by the loop
// heights, the waists on both sides, the code written alone, the one-way
// height test and the last test of B against a, where a single loop is
// refused.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace earliertest;

namespace {

using TwoLoops = fretest::RecogTest;

constexpr int kH = 20, kW = 12;

struct Drawing {
    int pinchLeft = 0, pinchRight = 0; // white columns left and right of the bar rows 8-9
    int bar = kW;                      // black columns of the bar (centred in what the pinches leave)
    std::string underUpperLoop = {};   // row 7 when given
};

// Rows 0-1 and 18-19 solid, two-column sides, the bar in rows 8-9.
std::vector<std::string> draw(const Drawing& d)
{
    std::vector<std::string> rows;
    for (int r = 0; r < kH; ++r) {
        std::string row(kW, '.');
        if (r <= 1 || r >= 18) {
            row.assign(kW, '#');
        } else if (r == 8 || r == 9) {
            const int room = kW - d.pinchLeft - d.pinchRight;
            const int from = d.pinchLeft + (room - std::min(d.bar, room)) / 2;
            for (int c = from; c < from + std::min(d.bar, room); ++c)
                row[c] = '#';
        } else {
            row[0] = row[1] = row[kW - 2] = row[kW - 1] = '#';
        }
        rows.push_back(row);
    }
    if (!d.underUpperLoop.empty())
        rows[7] = d.underUpperLoop;
    return rows;
}

// The drawing as the key switch hands it over: loops over rows 2-7 and
// 10-17, a left profile that is not straight (no B by the left side), no
// slopes.
Hand twoLoops(const Drawing& d = {}, int type = 2, int l0First = 2, int l0Last = 7, int l1First = 10,
              int l1Last = 17)
{
    Hand h(draw(d), 1114);
    h->char_type = static_cast<uint8_t>(type);
    FRE_REGION& a = h.add(h->loops, l0First, l0Last, 2, 9);
    FRE_REGION& b = h.add(h->loops, l1First, l1Last, 2, 9);
    for (FRE_REGION* r : {&a, &b}) {
        r->first_start = r->last_start = 2;
        r->first_end = r->last_end = 9;
    }
    Hand::edges(h->left_profile, {0, 0, 2, 0, 0});
    Hand::edges(h->right_profile, {11, 11, 11, 11, 11});
    h.cols(0, 11, 0, 11);
    return h;
}

// A dented left side at the bar with a straight right side makes the
// margins between the loops read an a; straight sides read a B.
Hand lastTest(int loops, int dent)
{
    Hand h = twoLoops({dent, 0, kW}, 5, 1, 4);
    if (loops == 1)
        h->loops->count = 1;
    h->left_stroke = 4;
    h.cols(2, 9, 2, 9);
    Hand::edges(h->left_profile, {2, 4, 2, 4, 2});
    h->diff_sum_bottom_left = 2;
    return h;
}

} // namespace

TEST_F(TwoLoops, LastTestRefusesASingleLoop)
{
    // A single loop at step 74 would be answered with nothing written and
    // leave the state's old code as the reading: it is refused, and the key
    // switch saves nothing; two loops still end in a or B.
    struct Case {
        const char* what;
        int loops, dent;
        int answer;
        uint16_t code;
    } cases[] = {
        {"one loop", 1, 0, 0, 0},
        {"two loops, straight left side", 2, 0, 1, 'B'},
        {"two loops, left side dented at the bar", 2, 3, 1, 'a'},
    };
    for (const Case& c : cases) {
        Hand h = lastTest(c.loops, c.dent);
        const uint32_t writes = h->result_writes;
        EXPECT_EQ(FRE_B8(h.get()), c.answer) << c.what;
        if (c.answer == 1) {
            EXPECT_EQ(h->result_code, c.code) << c.what;
            EXPECT_EQ(h->verifier_flags, 32) << c.what;
            continue;
        }
        EXPECT_EQ(h->result_writes, writes) << c.what;
        EXPECT_EQ(h->verifier_flags, 0) << c.what;
        Hand again = lastTest(c.loops, c.dent);
        again->result_code = 'Z';
        EXPECT_EQ(FRE_latin_classify_old(0, 0, 0, again.get()), 0) << c.what;
        EXPECT_EQ(again->result_code, 'Z') << "the stale code is left alone: " << c.what;
    }
}

TEST_F(TwoLoops, FirstRules)
{
    struct Case {
        const char* what;
        void (*set)(Hand&);
        int answer;
        uint16_t code;
    } cases[] = {
        // step 2: three bays open to one side are big hooks on every side
        {"three left bays",
         [](Hand& h) {
             for (int r : {2, 8, 14})
                 h.add(h->left_bays, r, r + 1, 0, 1, 8);
         },
         0, 0},
        // step 3: the loops overlap by more than h/4 (5 rows), or two shallow top bays
        {"loops overlapping by 6 rows",
         [](Hand& h) {
             h->loops->regions[0].last_row = 12;
             h->loops->regions[1].first_row = 6;
         },
         0, 0},
        {"two shallow top bays",
         [](Hand& h) {
             h.add(h->shallow_top_bays, 0, 1, 4, 5);
             h.add(h->shallow_top_bays, 0, 1, 7, 8);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        Hand h = twoLoops();
        c.set(h);
        EXPECT_EQ(FRE_B8(h.get()), c.answer) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
    }
}

TEST_F(TwoLoops, EOrFByTheBottomBar)
{
    // step 7.1: small loops above and below the middle, a right bay opening
    // upward under the upper loop and a top bar over 3w/4: a bottom bar
    // leaving at most w/8 (1 column) uncovered is an E, one narrower than the
    // top bar by 5w/24 (2 columns) an F, anything between goes on
    struct Case {
        int top, bottom;
        uint16_t code;
    } cases[] = {{12, 11, 'E'}, {12, 10, 'F'}, {11, 11, 'E'}, {11, 9, 'F'}, {11, 10, 0}};
    for (const Case& c : cases) {
        Hand h = twoLoops({}, 5, 2, 4, 11, 13);
        h.add(h->right_bays, 11, 17, 10, 11, 2).open_start = 9;
        h->top_foot_left = 2;
        h->top_hbar = h->bottom_hbar = 1;
        h->top_hbar_width = static_cast<int16_t>(c.top);
        h->bottom_hbar_width = static_cast<int16_t>(c.bottom);
        FRE_B8(h.get());
        if (c.code) {
            EXPECT_EQ(h->result_code, c.code) << c.top << ", " << c.bottom;
        } else {
            EXPECT_NE(h->result_code, 'E') << c.top << ", " << c.bottom;
            EXPECT_NE(h->result_code, 'F') << c.top << ", " << c.bottom;
        }
    }
}

TEST_F(TwoLoops, FirstRowsOfLoopsSideBySideWithinTwo)
{
    // step 5: two small loops side by side in the upper half, their first
    // rows within 2 of each other either way; otherwise the loops, apart in
    // columns, are refused at step 6
    struct Case {
        int first0, first1;
        int answer;
    } cases[] = {{2, 2, 1}, {2, 4, 1}, {4, 2, 1}, {2, 5, 0}, {5, 2, 0}};
    for (const Case& c : cases) {
        Hand h = twoLoops({}, 5);
        FRE_REGION& a = h->loops->regions[0];
        FRE_REGION& b = h->loops->regions[1];
        a = fretest::region(c.first0, c.first0 + 3, c.first0 + 1, 2, 4);
        b = fretest::region(c.first1, c.first1 + 3, c.first1 + 1, 7, 9);
        h.add(h->right_bays, 11, 17, 10, 11, 2);
        h->top_foot_left = 2;
        h->top_hbar = h->bottom_hbar = 1;
        h->top_hbar_width = 12;
        h->bottom_hbar_width = 11;
        EXPECT_EQ(FRE_B8(h.get()), c.answer) << c.first0 << ", " << c.first1;
        EXPECT_EQ(h->result_code, c.answer ? 'E' : 0) << c.first0 << ", " << c.first1;
    }
}

TEST_F(TwoLoops, BlackRunsUnderTheUpperLoop)
{
    // step 12.4: under the upper loop a thin right run (w2 = 1) passes with a
    // left run of 4 columns, not 3; passing, a capital-height shape is an 8
    struct Case {
        const char* row;
        bool eight;
    } cases[] = {{"####......#.", true}, {".###......#.", false}};
    for (const Case& c : cases) {
        Drawing d;
        d.underUpperLoop = c.row;
        Hand h = twoLoops(d, 5);
        FRE_B8(h.get());
        EXPECT_EQ(h->result_code == '8', c.eight) << c.row << " read " << h->result_code;
    }
}

TEST_F(TwoLoops, TouchingPairFF)
{
    // steps 18 and 20.1 write two f over the box, count 2, flag 4; the first
    // form stands back for a one-column mouth right of the upper loop
    struct Case {
        const char* what;
        void (*set)(Hand&);
        bool pair;
    } cases[] = {
        {"first form",
         [](Hand& h) {
             h->wing_row2 = 8;
             h.add(h->right_bays, 0, 5, 10, 11, 4).open_start = 10;
             h->foot_left = 2;
             h->foot_right = 3;
         },
         true},
        {"first form, feet further apart than w/8",
         [](Hand& h) {
             h->wing_row2 = 8;
             h.add(h->right_bays, 0, 5, 10, 11, 4).open_start = 10;
             h->foot_left = 2;
             h->foot_right = 4;
         },
         false},
        {"first form, one-column mouth right of the loop",
         [](Hand& h) {
             h->wing_row2 = 8;
             FRE_REGION& bay = h.add(h->right_bays, 0, 5, 10, 11, 4);
             bay.open_start = bay.open_end = 10;
             h->foot_left = 2;
             h->foot_right = 3;
         },
         false},
        {"second form",
         [](Hand& h) {
             h->wing_row2 = 8;
             h->single_wing_row_a = h->single_wing_row_b = 8;
             h->loops->regions[0].first_row = 1;
             h->top_foot_right = 2;
             h->foot_left = 2;
             h->left_stroke = 2;
             h->right_stroke = -2;
             h.cols(5, 11, 0, 6);
         },
         true},
    };
    for (const Case& c : cases) {
        Hand h = twoLoops();
        c.set(h);
        const int answer = FRE_B8(h.get());
        const bool pair = answer == 1 && h->result_code == 'f' && h->second_code == 'f' && h->code_count == 2 &&
                          (h->verifier_flags & 4) == 4;
        EXPECT_EQ(pair, c.pair) << c.what << ": answer " << answer << " code " << h->result_code;
    }
}

TEST_F(TwoLoops, SByABarAtLeastFiveSixthsWide)
{
    // step 37: a bar joining the loops read s only when its widest row is at
    // least 5w/6 (10 columns)
    struct Case {
        int bar;
        bool s;
    } cases[] = {{12, true}, {10, true}, {9, false}};
    for (const Case& c : cases) {
        Hand h = twoLoops({0, 0, c.bar});
        FRE_B8(h.get());
        EXPECT_EQ(h->result_code == 's', c.s) << "bar of " << c.bar << " read " << h->result_code;
    }
}

TEST_F(TwoLoops, WaistsOnBothSidesAlwaysAccept)
{
    // a pinch at the bar on both sides with the slopes of an 8: step 63 (or
    // step 61 before it) always names s, S or 8
    struct Case {
        int type, prevClass;
        uint16_t prevCode;
        int pinchLeft, pinchRight;
        uint16_t code;
    } cases[] = {
        {2, 0, 0, 2, 2, '8'}, {5, 0, 0, 2, 2, '8'}, {2, 4, 0, 2, 2, '8'},
        {2, 3, 'l', 2, 2, '8'}, {5, 2, 0, 2, 2, '8'},
    };
    for (const Case& c : cases) {
        Hand h = twoLoops({c.pinchLeft, c.pinchRight, kW}, c.type);
        h->prev_char_class = static_cast<uint8_t>(c.prevClass);
        h->prev_char_code = c.prevCode;
        h->diff_sum_top_left = -2;
        h->diff_sum_bottom_left = 2;
        EXPECT_EQ(FRE_B8(h.get()), 1) << "type " << c.type << ", class " << c.prevClass;
        EXPECT_EQ(h->result_code, c.code) << "type " << c.type << ", class " << c.prevClass;
    }
}

TEST_F(TwoLoops, EightWrittenAloneBySlopesAndWaist)
{
    // step 65.1: a waist with the slopes of an 8 and a bay under the lower
    // loop writes the 8 with no flag and no second candidate
    Hand h = twoLoops({2, 2, kW});
    h.add(h->shallow_bottom_bays, 18, 19, 5, 6);
    h->diff_sum_top_left = -2;
    h->diff_sum_bottom_left = 2;
    EXPECT_EQ(FRE_B8(h.get()), 1);
    EXPECT_EQ(h->result_code, '8');
    EXPECT_EQ(h->verifier_flags, 0);
    EXPECT_EQ(h->candidates[0], 0);
}

TEST_F(TwoLoops, BByLoopHeightsOneWayOnly)
{
    // step 65.2: an upper loop more than 4 rows taller than the lower one is
    // refused; a taller lower loop is not
    struct Case {
        int l0First, l1Last;
        int answer;
    } cases[] = {{2, 17, 1}, {2, 10, 0}, {2, 11, 1}, {5, 17, 1}};
    for (const Case& c : cases) {
        Hand h = twoLoops({0, 2, kW}, 2, c.l0First, 7, 10, c.l1Last);
        EXPECT_EQ(FRE_B8(h.get()), c.answer) << c.l0First << ".." << c.l1Last;
        EXPECT_EQ(h->result_code, c.answer ? 'B' : 0) << c.l0First << ".." << c.l1Last;
    }
}

TEST_F(TwoLoops, EightAfterOOrLBySlopes)
{
    // step 29.4: a waist on both sides with the slopes of an 8 reads 8
    // unless a small letter other than o or l stands before it; then step
    // 29.5 offers 8 and s, the hook tests ordering them
    struct Case {
        int prevClass;
        uint16_t prevCode;
        bool certain;
    } cases[] = {{0, 0, true}, {3, 'o', true}, {3, 'l', true}, {3, 'a', false}, {2, '1', true}};
    for (const Case& c : cases) {
        Hand h = twoLoops({2, 2, kW});
        h->prev_char_class = static_cast<uint8_t>(c.prevClass);
        h->prev_char_code = c.prevCode;
        h->diff_sum_top_left = h->diff_sum_bottom_right = -2;
        h->diff_sum_bottom_left = h->diff_sum_top_right = 2;
        EXPECT_EQ(FRE_B8(h.get()), 1) << "after " << c.prevCode;
        if (c.certain) {
            EXPECT_EQ(h->result_code, '8') << "after " << c.prevCode;
            EXPECT_EQ(h->verifier_flags, 32) << "after " << c.prevCode;
            continue;
        }
        const uint16_t first = h->result_code, second = h->candidates[0];
        EXPECT_TRUE((first == '8' && second == 's') || (first == 's' && second == '8'))
            << "after " << c.prevCode << ": " << first << ", " << second;
        EXPECT_EQ(h->verifier_flags, 8) << "after " << c.prevCode;
    }
}

TEST_F(TwoLoops, DescenderWithTheUpperLoopBelowTheMiddle)
{
    // step 34.1: a descender shape whose upper loop's middle row lies below
    // the middle row is a g; the same loops in an x-height shape are not
    struct Case {
        int type;
        bool g;
    } cases[] = {{4, true}, {2, false}};
    for (const Case& c : cases) {
        Hand h = twoLoops({}, c.type, 9, 13, 15, 17);
        FRE_B8(h.get());
        EXPECT_EQ(h->result_code == 'g', c.g) << "type " << c.type << " read " << h->result_code;
    }
}

TEST_F(TwoLoops, BAgainstSByLoopHeights)
{
    // step 48: a right waist just under the upper loop and a straight left
    // side (after a small letter, so the earlier B tests stand aside) read B
    // when both loops are at least h/4 tall (height + 1 >= 5), else s with S
    // second
    struct Case {
        int l0First, l1Last;
        uint16_t code;
    } cases[] = {{2, 17, 'B'}, {4, 17, 'B'}, {5, 17, 's'}, {2, 13, 'B'}, {2, 12, 's'}};
    for (const Case& c : cases) {
        Hand h = twoLoops({0, 2, kW}, 2, c.l0First, 8, 9, c.l1Last);
        Hand::edges(h->left_profile, {0, 0, 0, 0, 0});
        h->prev_char_class = 3;
        h->left_stroke = 2;
        EXPECT_EQ(FRE_B8(h.get()), 1) << c.l0First << ".." << c.l1Last;
        EXPECT_EQ(h->waist_width, 8) << c.l0First << ".." << c.l1Last;
        EXPECT_EQ(h->result_code, c.code) << c.l0First << ".." << c.l1Last;
        if (c.code == 's') {
            EXPECT_EQ(h->candidates[0], 'S') << c.l0First << ".." << c.l1Last;
            EXPECT_EQ(h->verifier_flags, 16) << c.l0First << ".." << c.l1Last;
        }
    }
}
