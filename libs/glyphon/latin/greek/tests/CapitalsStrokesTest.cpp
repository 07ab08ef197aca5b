// Greek capital delta and tau on states set by hand: delta certain without
// a top bar, with '0' second under a short one; the plain tau with small
// tau second (flags 16), or with capital iota second (flags 24) when its
// arms overhang the foot as they overhang the top; capital xi as three wide
// bars, asked first on key 0.
#include "GreekState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace greektest;

namespace {

using GreekCapitalStrokes = fretest::RecogTest;

constexpr uint16_t kCapDelta = 0x0394, kCapTau = 0x03A4, kTau = 0x03C4, kCapIota = 0x0399, kCapXi = 0x039E;

struct CapitalsStrokesCase {
    const char* what;
    int16_t key;
    std::function<void(FRE_CHAR_STATE*)> set;
    int answer;
    uint16_t code = 0;
    uint16_t flags = 0;
    uint16_t second = 0;
};

void runCases(int (*verifier)(FRE_CHAR_STATE*), const std::vector<CapitalsStrokesCase>& cases,
              void (*base)(FRE_CHAR_STATE*))
{
    for (const CapitalsStrokesCase& c : cases) {
        Drawn d(40, 30, c.key);
        FRE_CHAR_STATE* s = d.s.get();
        base(s);
        c.set(s);
        EXPECT_EQ(verifier(s), c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.answer ? c.code : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.answer ? c.flags : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.answer ? c.second : 0) << c.what;
    }
}

void steps(int16_t* j, int row)
{
    j[0] = 1;
    j[1] = static_cast<int16_t>(row);
    j[9] = 3;
}

// 40 x 30: one loop standing on a bottom bar of 20 columns, straight sides.
void delta(FRE_CHAR_STATE* s)
{
    Drawn::add(s->loops, 8, 34);
    s->bottom_hbar = 1;
    s->bottom_hbar_width = 20;
}

// 40 x 30: a top bar of 26 columns (over W/2 + W/3 = 25), arms of 11 and 10
// columns (over W/3 on the left, at least W/3 on the right), no foot.
void tau(FRE_CHAR_STATE* s)
{
    s->top_hbar = 1;
    s->top_hbar_width = 26;
    s->top_foot_left = 11;
    s->top_foot_right = 10;
    s->foot_left = s->foot_right = 0;
}

} // namespace

TEST_F(GreekCapitalStrokes, DeltaTakesZeroSecondUnderAShortTopBar)
{
    runCases(FRE_greek_capital_delta,
             {
                 {"no top bar: certain", 1109, [](FRE_CHAR_STATE*) {}, 1, kCapDelta, 32},
                 {"no top bar, key 1111", 1111, [](FRE_CHAR_STATE*) {}, 1, kCapDelta, 32},
                 {"a top bar of W/2: '0' second, flag 8", 1110,
                  [](FRE_CHAR_STATE* s) {
                      s->top_hbar = 1;
                      s->top_hbar_width = 15;
                  },
                  1, kCapDelta, 8, '0'},
                 {"a top bar over W/2", 1109,
                  [](FRE_CHAR_STATE* s) {
                      s->top_hbar = 1;
                      s->top_hbar_width = 16;
                  },
                  0},
                 {"a bottom bar under W/2", 1109, [](FRE_CHAR_STATE* s) { s->bottom_hbar_width = 14; }, 0},
                 {"the bottom's left drift at W/6", 1109, [](FRE_CHAR_STATE* s) { s->diff_sum_bottom_left = 5; }, 0},
                 {"the left line code 3", 1109, [](FRE_CHAR_STATE* s) { s->left_stroke = 3; }, 0},
                 {"two loops", 1109, [](FRE_CHAR_STATE* s) { Drawn::add(s->loops, 20, 30); }, 0},
                 {"a key it does not list", 1100, [](FRE_CHAR_STATE*) {}, 0},
             },
             delta);
}

TEST_F(GreekCapitalStrokes, PlainTauTakesIotaSecondWhenItsArmsOverhangTheFootAlike)
{
    runCases(FRE_greek_capital_T,
             {
                 {"arms, no foot: small tau second, flags 16", 1100, [](FRE_CHAR_STATE*) {}, 1, kCapTau, 16, kTau},
                 {"arms from the steps, the foot as wide as the top's overhang: iota second, flags 24", 1100,
                  [](FRE_CHAR_STATE* s) {
                      s->top_foot_left = s->top_foot_right = 4;
                      s->foot_left = 3;
                      s->foot_right = 2;
                      steps(s->left_jumps, -5);
                      steps(s->right_jumps, -5);
                  },
                  1, kCapTau, 24, kCapIota},
                 {"the bottom drifting out by the top's overhang: iota second", 1100,
                  [](FRE_CHAR_STATE* s) {
                      s->top_foot_left = s->top_foot_right = 4;
                      s->diff_sum_bottom_left = -4;
                      s->diff_sum_bottom_right = 4;
                      steps(s->left_jumps, -5);
                      steps(s->right_jumps, -5);
                  },
                  1, kCapTau, 24, kCapIota},
                 {"the left overhang shorter than the right: small tau second", 1100,
                  [](FRE_CHAR_STATE* s) {
                      s->top_foot_left = 3;
                      s->top_foot_right = 4;
                      s->foot_left = 3;
                      s->foot_right = 4;
                      steps(s->left_jumps, -5);
                      steps(s->right_jumps, -5);
                  },
                  1, kCapTau, 16, kTau},
                 {"a top bar of W/2 + W/3: no plain T", 1100, [](FRE_CHAR_STATE* s) { s->top_hbar_width = 25; }, 0},
                 {"a left arm of W/3: no plain T", 1100, [](FRE_CHAR_STATE* s) { s->top_foot_left = 10; }, 0},
                 {"a middle bar", 1100, [](FRE_CHAR_STATE* s) { s->middle_hbar = 1; }, 0},
                 {"a loop", 1100, [](FRE_CHAR_STATE* s) { Drawn::add(s->loops, 10, 20); }, 0},
             },
             tau);
}

namespace {

// 40 x 30: three bars in three parts over one blank band each side of the
// middle one; widths are right minus left columns.
void xiBars(Drawn& d, int topRight, int middleLeft, int middleRight, int topBottom, int middleBottom)
{
    d.parts({{2, 0, topRight, topBottom}, {middleLeft, 17, middleRight, middleBottom}, {2, 34, 27, 39}});
    d.bands({{topBottom + 1, 16}, {middleBottom + 1, 33}});
}

} // namespace

TEST_F(GreekCapitalStrokes, XiIsThreeWideBarsAndComesFirstOnKeyZero)
{
    struct XiCase {
        const char* what;
        int16_t key;
        int topRight, middleLeft, middleRight, topBottom, middleBottom;
        int answer;
    };
    const std::vector<XiCase> cases = {
        {"three bars, the outer ones over W/2 + W/4 wide", 0, 27, 6, 23, 5, 22, 1},
        {"a top bar of W/2 + W/4", 0, 24, 6, 23, 5, 22, 0},
        {"a middle bar under W/2", 0, 27, 8, 21, 5, 22, 0},
        {"a middle bar of two rows, under (W/2) x (H/8) in ink", 0, 27, 6, 23, 5, 18, 0},
        {"a top part taller than H/3", 0, 27, 6, 23, 14, 22, 0},
        {"a key it does not list", 1100, 27, 6, 23, 5, 22, 0},
    };
    for (const XiCase& c : cases) {
        Drawn d(40, 30, c.key);
        xiBars(d, c.topRight, c.middleLeft, c.middleRight, c.topBottom, c.middleBottom);
        EXPECT_EQ(FRE_greek_capital_Xi(d.s.get()), c.answer) << c.what;
        EXPECT_EQ(d.s->result_code, c.answer ? kCapXi : 0) << c.what;
        EXPECT_EQ(d.s->verifier_flags, c.answer ? 32 : 0) << c.what;
    }
    // The Greek table asks it first on key 0: the three bars are read as
    // capital xi before any mark letter's verifier looks at them.
    Drawn d(40, 30, 0);
    xiBars(d, 27, 6, 23, 5, 22);
    EXPECT_EQ(FRE_greek_classify(10, 15, 15, d.s.get()), 1);
    EXPECT_EQ(d.s->result_code, kCapXi);
}
