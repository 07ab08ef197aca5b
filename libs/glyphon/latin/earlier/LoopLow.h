// The loop-low discriminator (a, d, o, b, h, n, m, e, s, g, 8, 6, 4, Q, A, $,
// @): one procedure in two files, the entry with the two-loop cases and the
// one-loop letters decided from the width of the top rows on.
#pragma once

#include "libs/glyphon/latin/earlier/LoopTerms.h"

namespace fre::earlier {

struct LoopLow : LoopTerms {
    static constexpr uint16_t ka = 97, kd = 100, ko = 111, kb = 98, kh = 104, kn = 110, km = 109, ks = 115,
                              ke = 101, kg = 103, k8 = 56, k6 = 54, k4 = 52, kQ = 81, kA = 65, kDollar = 36,
                              kAt = 64, kS = 83, kO = 79;

    // margin measures made at entry
    Margin mxL, mxR, mnR1, mnR2, mnL, mnRall;
    // average black extent of the bar between two loops (0 without a bar)
    int v = 0;
    // average black extent of the top rows
    int tw = -1;

    explicit LoopLow(FRE_CHAR_STATE* st) : LoopTerms(st) {}

    int accept(uint16_t c) { return exitCode(s, c, 32); }

    // the right edge dents twice around its widest margin
    bool notch() const
    {
        return mnR1.value != -1 && mxR.value != -1 && mnR2.value != -1 && mxR.value - mnR1.value >= 2 &&
               mxR.value - mnR2.value >= 2;
    }
    // the loop sits right of the middle with a narrow right side
    bool mTest() const
    {
        return q.w2 < L.mid_left && W - 1 - L.mid_right < (3 * L.mid_left) / 4;
    }
    // the top rows reach left and the left edge draws in to the loop
    bool hookFreeTop() const
    {
        return in(mnL.row) && mxL.value != -1 && in(L.mid_row) && lm(mnL.row) < q.w3 && mxL.value - lm(mnL.row) >= 1 &&
               mxL.value - lm(L.mid_row) >= 1;
    }
    // the right edge above the loop runs straight down to the loop's top
    bool straightTop() const
    {
        if (rpT() != 0 || nLB() != 0 || nL() != 1 || !in(t / 2) || !in(t))
            return false;
        const int x1 = lb(t / 2), x2 = lb(t);
        return rpC(0) < x1 && x2 > x1 && std::abs((x1 - rpC(0)) - (x2 - x1)) <= 2;
    }
    // both feet, nearly equal; `least` is the size each must exceed
    bool evenFeet(int least = 0) const
    {
        return lFoot() > least && rFoot() > least && std::abs(lFoot() - rFoot()) <= q.w8;
    }
    // row r holds one black run: the start of its second white run, or -1
    int secondRunStart(int r) const { return in(r) && runs(r) == 2 ? k.g.start(r, 1) : -1; }

    void measure();
    int run();           // steps 1 to 27
    int fromTopRows();   // steps 28 to 38
    int wideTop();       // step 29
    int feetOrCorners(); // step 30
    int wideTopOther();  // steps 31 and 32
    int narrowTopRows(); // step 33
    int tallLoop();      // step 34 and what follows
    int closing();       // steps 35 to 38
    int handToD();       // step 38
};

} // namespace fre::earlier
