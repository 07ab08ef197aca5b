// The loop-low discriminator's entry: the margin measures, the vetoes, the
// flat and narrow loops, the two-loop shapes (8, g, e, a, s) and the
// wide-left shapes; the one-loop letters follow in LoopLowOneLoop.cpp.
#include "libs/glyphon/latin/earlier/LoopLow.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

using namespace fre::earlier;

namespace fre::earlier {

// Weighs a shape's loops, bays, turns and edge steps to name the character it may be, and returns
// 0 to refuse it. FRE_ad builds a LoopLow and calls run, which calls measure first because notch
// and the other margin tests read its results. Each step returns as soon as it decides, so later
// steps rely on the earlier ones having failed. Two-loop shapes are all settled by step 16; what
// remains gets tw, then goes to fromTopRows or the wide-left tests. In measure, a one-loop margin
// search starts at a row found before it and is skipped without that row.
void LoopLow::measure()
{
    if (nL() == 2) {
        mxL = largestMargin(s, L.mid_row, L1.mid_row, 0);
        mxR = largestMargin(s, L.mid_row, L1.mid_row, 1);
        mnR1 = smallestMargin(s, L.mid_row, mxR.row, 1);
        if (mxR.row >= 0)
            mnR2 = smallestMargin(s, mxR.row + 1, L1.mid_row, 1);
        mnRall = smallestMargin(s, 0, H, 1);
    } else if (nL() == 1 && L.mid_row > q.h2) {
        mnL = smallestMargin(s, 0, q.h4, 0);
        if (mnL.row >= 0)
            mxL = largestMargin(s, mnL.row, L.mid_row, 0);
        if (mxL.row >= 0)
            mxR = largestMargin(s, mxL.row, L.mid_row, 1);
        if (mxL.row >= 0 && mxR.row >= 0)
            mnR1 = smallestMargin(s, mxL.row, mxR.row, 1);
        if (mxR.row >= 0)
            mnR2 = smallestMargin(s, mxR.row + 1, L.mid_row, 1);
        mnRall = smallestMargin(s, 0, H, 1);
    }
}

int LoopLow::run()
{
    measure();
    {
        // A nonzero value in a single one of the four outputs refuses the shape. They start at
        // zero so that an output the call leaves untouched counts as no hook.
        int16_t ul = 0, ll = 0, ur = 0, lr = 0;
        FRE_check_big_hook(s, &ul, &ll, &ur, &lr);
        if (ul || ll || ur || lr)
            return 0;
    }
    const FRE_REGION &DB = k.B, &DT = k.T, &RB = k.RB, &LB = k.LB, &SB = k.SB;
    const FRE_REGION& LB1 = fre::verify::reg(s->left_bays, 1);

    // 3: one loop over a deep bottom bay
    if (nL() == 1 && nB() == 1) {
        const int d = DB.first_row;
        if (d <= q.h4 && t > d)
            return 0;
        if (d < L.mid_row && DB.first_end < L.gravity_col)
            return 0;
        if (nRB() != 0 && RB.kind == 2 && RB.first_row < q.h2 && t > q.h3 && d < L.mid_row)
            return 0;
        // rsR carries a sign besides the row: comparisons with rows take its absolute value, while
        // tests for the direction look at the sign alone. Keep the rsN() guard in front, since
        // entry 1 needs at least one step.
        if (rsN() > 0 && std::abs(rsR(1)) < d && std::abs(rsR(1)) < q.h2)
            return 0;
    }

    // 4
    FRE_super_fault(s);
    FRE_mini_corner(s);
    if (nLB() == 0 && nRB() == 0 && lpT() == 0 && rpT() == 0 && t >= q.h2)
        FRE_waist(s, q.h8, t);

    // 5, 6
    if (h512 > W && lines(-1, 1) && L.mid_right - L.mid_left <= 1)
        return 0;
    // Applies to tiny, nearly square shapes: 18 wide by 15 high differs by 3 and is tested, 18 by
    // 14 differs by 4 and is not.
    if (W < 19 && H <= 18 && std::abs(W - H) <= 3 && nLB() == 0 && nRB() == 0 && lsN() == 0 && rsN() == 0 &&
        nST() == 0 && nSB() == 0 && lines(-3, 2) && topL() > q.w3 && topR() < w23 && botL() == 0 &&
        botR() == wLast && ct == 5)
        return 0;

    // 7: the left side
    if (nLB() == 0 && lsN() == 0 && lFoot() == 0 && lHead() == 0 && nRB() == 1 && RB.kind == 2 &&
        RB.first_row > q.h2 && nT() == 1 && nB() == 1 && nST() == 0 && nSB() == 0 && nL() == 1 &&
        DT.last_row < L.mid_row && L.mid_row < DB.first_row && DT.last_start > L.gravity_col &&
        DB.first_start > L.gravity_col && in(L.mid_row)) {
        const int m = L.mid_row;
        // Both differences come from row m, so the test balances the two sides of the loop. With
        // lb 20, mid_right 14, mid_left 6 and lm 3 it is 6 - 3 = 3, which is refused if q.h3 is
        // less than 3.
        if ((lb(m) - L.mid_right) - (L.mid_left - lm(m)) > q.h3)
            return 0;
        return accept(ka);
    }
    if (nLB() == 1 && LB.kind == 6 && LB.last_row < q.h2 && nL() == 1 && t >= q.h2 && b - t < q.h8)
        return 0;

    // 8, 9: a flat loop at the bottom with a right foot
    if (nT() != 0)
        return 0;
    if (nL() == 1 && t >= q.h2 && b - t < q.h8 && rFoot() >= q.w12 && lFoot() == 0 && rHead() == 0) {
        if (lines(-5, 4))
            return 0;
        if (lpT() > 0 && between(q.h6, lpR(1), q.h2))
            return 0;
        // A first right step near the top or from h34 down does not count against the a. One in
        // between is tolerated up to a size of 2.
        if (rsN() == 0 || std::abs(rsR(1)) <= q.h8 || std::abs(rsR(1)) >= h34)
            return accept(ka);
        return rsS(1) > 2 ? 0 : accept(ka);
    }

    // 10: Q with its tail; 11: A over a shallow bottom bay
    if (nLB() == 0 && lsN() == 0 && nRB() == 1 && RB.kind == 2 && nB() == 1 && DB.gravity_col < L.gravity_col &&
        RB.first_row > b && DB.first_row > b && t < q.h6)
        return accept(kQ);
    if (lines(-3, 2) && nLB() == 0 && nRB() == 0 && lsN() == 0 && rsN() == 0 && nST() == 0 && nB() == 0 &&
        nSB() == 1 && t > q.h3 && L.mid_left > SB.mid_left && L.mid_right < SB.mid_right && SB.mid_left < w512 &&
        SB.mid_right > w712)
        return accept(kA);

    // 12: a flat loop
    if (nL() == 1 && b - t < q.h8) {
        if (narrowTop() && narrowBottom() && handOff(s, FRE_us_dollar))
            return 1;
        if (nLB() == 0 && lsN() == 0 && nRB() == 0 && rsN() == 0 && nT() == 0 && nB() == 0 && !hook(4) &&
            !hook(8)) {
            if (L.mid_row <= q.h2 || t >= h34)
                return 0;
            // The return above leaves one loop with L.mid_row > q.h2, which is the case where
            // measure searches for mnL and mxL. The row still needs checking, because a search can
            // end without one.
            if (in(mnL.row)) {
                const int g = lm(mnL.row);
                // The left edge has to move in by at least one column after its smallest margin:
                // mxL.value 5 against g 4 passes, 4 against 4 is refused.
                if (g >= q.w3 || mxL.value - g < 1)
                    return 0;
            }
            if (in(L.mid_row) && mxL.value - lm(L.mid_row) < 1)
                return 0;
            return notch() ? 0 : accept(ka);
        }
    }

    // 13: two loops
    if (nL() == 2) {
        // The search is confined to the rows between the two loops. Its result stays in
        // s->upper_hbar and v, and step 14 reads both, so this block has to run before it.
        s->upper_hbar = FRE_center_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, L.last_row, L1.first_row);
        v = s->upper_hbar ? fre::verify::band(s, s->upper_hbar_first, s->upper_hbar_last).average : 0;
        FRE_waist(s, L.last_row, L1.first_row);
        const int lw = leftWaist(), rw = rightWaist();
        if (s->upper_hbar && lw != 0 && rw != 0 && std::abs(lw - rw) < q.h8 && between(L.last_row, lw, L1.first_row) &&
            between(L.last_row, rw, L1.first_row) && nLB() == 0 && nRB() == 0 && nST() == 0 && nSB() == 0 &&
            headsFeetClear()) {
            // g is put ahead of 8 when the gap is large, ct is 4 and there is further support:
            // prevClass() 3, or two right steps with no left one and the left waist above the
            // right. Otherwise 8 leads and g goes along as the alternative.
            if (waist() == 0 && L1.first_row - L.last_row > q.h4 && ct == 4 &&
                (prevClass() == 3 || (lsN() == 0 && rsN() == 2 && lw < rw)))
                return fre::verify::accept(s, kg, 8, {kg, k8});
            return fre::verify::accept(s, k8, 8, {k8, kg});
        }
        const int gap = L1.first_row - L.last_row;
        // A gap above q.h3 is enough for g by itself. A smaller one, above q.h524, also needs t
        // above q.h524.
        if (ct == 4 && ((t > q.h524 && gap > q.h524) || gap > q.h3))
            return accept(kg);
    }

    // 14: two loops by the character type
    if (nL() == 2 && ct != 2) {
        // These are differences between rows, not row counts: a second loop on rows 20 to 23 gives
        // 3, although it covers four rows.
        if (t > q.h724 || L1.last_row < hLast - q.h724 || b - t < q.h8 || L1.last_row - L1.first_row < q.h8)
            return 0;
    }
    if (nL() == 2 && ct == 2) {
        const int lw = leftWaist(), rw = rightWaist();
        // W - v is what the bar leaves uncovered, so W 20 and v 18 give 2. With a bar this wide
        // the waists decide: left alone gives a, both give s, and everything else gives e,
        // including a left waist whose slope test fails.
        if (s->upper_hbar && W - v <= q.w8 && nST() == 0 && nSB() == 0) {
            if (lw != 0 && rw == 0 && lowerRightSlope() < q.w12)
                return accept(ka);
            if (lw != 0 && rw != 0)
                return accept(ks);
            return accept(ke);
        }
        if (nSB() == 0) {
            if (lw != 0 && rw == 0)
                return accept(ka);
            if (FRE_right_bottom_corner(s, hLast - q.h524, hLast, wLast))
                return accept(ka);
            if (lowerRightSlope() > -q.w8)
                return rpC(4) - rpC(2) > q.h3 ? 0 : accept(ka);
            return fre::verify::accept(s, ks, 16, {kS});
        }
        if (nSB() == 1) {
            if (lowerRightSlope() > -q.w12 || SB.open_start >= L1.gravity_col)
                return accept(ka);
            return accept(ks);
        }
    }

    // 15
    if (nST() == 0 && nRB() == 0 && nB() == 1 && DB.first_row < q.h2 + q.h6)
        return 0;

    // 16: two loops, not of x-height
    if (nL() == 2) {
        // A ct of 2 gets this far when step 14 found more than one nSB(). It is then refused by
        // the ct < 5 test.
        if (ct == 4)
            return L1.first_row - L.last_row <= q.h4 ? 0 : accept(kg);
        if (ct < 5)
            return 0;
        const bool hook6 = hook(6);
        if (hook6 && nSB() == 1 && mnRall.row >= 0 && L1.mid_row <= mnRall.row && in(q.h2) &&
            rm(q.h2) - mnRall.value > 1)
            return accept(ka);
        const bool drawnIn = in(L.mid_row) && in(L1.mid_row) &&
                             (mxL.value - lm(L.mid_row) <= 0 || mxL.value - lm(L1.mid_row) <= 0);
        // Without a notch, 8 is considered only if hook(6) is absent and drawnIn holds, meaning lm
        // at one loop's middle row is no smaller than mxL.value. A notch keeps 8 open in either
        // case.
        if (!(!hook6 && drawnIn) && !notch())
            return accept(ka);
        if (rsN() > 0 && rsR(1) < 0 && std::abs(rsR(1)) < q.h3)
            return 0;
        return accept(k8);
    }

    // 17, 18: one loop or none; left bays open below, right bays open above
    if (nL() > 2)
        return 0;
    // Step 16 returned for two loops and the line above for more, so from here on nL() != 1 means
    // no loop at all. The one-loop methods depend on this.
    if (nLB() == 2 && LB.kind == 8 && LB.last_row > h23)
        return 0;
    if (nLB() == 1 && LB.kind == 8 && LB.first_row > q.h2 + q.h8)
        return 0;
    if (nRB() == 1 && RB.kind == 2 && RB.open_start < L.gravity_col)
        return 0;

    // 19: A with its loop over a bottom bay; 20: a left bay open below
    if (ct == 5 && nB() == 1 && nLB() == 0) {
        if (lpT() == 1 && lpR(1) < 0 && std::abs(lpR(1)) <= t && b < DB.first_row &&
            std::abs(DB.gravity_col - L.gravity_col) <= q.w6)
            return accept(kA);
    } else if (nLB() == 1 && LB.kind == 6 && nST() == 0) {
        // Every path in this branch returns, so a shape with a single left bay of kind 6 and no
        // nST() does not reach the digit 4 or the steps after it.
        if (rsN() > 0 && 0 < rsR(1) && rsR(1) < t && rsR(1) < q.h2)
            return 0;
        if (lpT() > 0 && lpR(lpT()) < 0 && std::abs(lpR(lpT())) > b)
            return 0;
        if (ct == 5 && topL() >= q.w2 && L.mid_left < w512)
            return 0;
        if (LB.mid_right < L.mid_left)
            return 0;
        if (nL() == 1 && lpT() == 2 && lpR(2) < t) {
            if (rightLine() == -4)
                return 0;
            // The sum is the loop's width in its first row less its width in the middle row.
            // Columns 4 to 13 above 5 to 12 give 9 - 7 = 2, a loop wider at the top, which is
            // refused if both lower slopes are steep as well.
            if ((L.mid_left - L.mid_right) + (L.first_end - L.first_start) > 1 && lowerLeftSlope() > q.h8 &&
                lowerRightSlope() < -q.h8)
                return 0;
        }
        if (rsN() > 0) {
            const int r = std::abs(rsR(rsN()));
            if (between(q.h6, r, q.h2) && rsS(rsN()) > q.h4)
                return 0;
        }
        return rpC(4) - rpC(2) > q.h3 ? 0 : accept(ka);
    }

    // 21: how wide the top rows are
    tw = fre::verify::band(s, 0, q.h8).average;

    // 22: the digit 4
    if (nLB() == 0 && nRB() == 0) {
        if (lpT() > 0 && std::abs(lpR(1)) > b && lsN() < 3 && std::abs(lsR(1)) > b)
            return lpS(1) <= rpC(2) ? accept(k4) : 0;
        if (leftLine() == 2 &&
            ((lsN() > 0 && std::abs(lsR(1)) > b) || (lsN() == 0 && narrowBottom() && rsN() == 0)))
            return accept(k4);
    }

    // 23 to 25
    if (lpT() == 1 && std::abs(lpR(1)) >= b)
        return 0;
    if (lsN() > 2 && L.mid_left > w512)
        return 0;
    // The last two right steps are read as a pair, hence rsN() > 1: a positive one below t, then a
    // negative one at or below the loop's middle row.
    if (rsN() > 1 && rsR(rsN() - 1) > t && rsR(rsN()) < 0 && std::abs(rsR(rsN())) >= L.mid_row)
        return 0;

    // 26: the branch by the left edge's turns
    bool wideLeft;
    // Two turns that miss the first test are not ruled out; they still go to the lpC(0) test in
    // the last branch. No turns at all means not wide.
    if (lpT() == 2 && std::abs(lpR(2)) < t && topL() < w512)
        wideLeft = true;
    else if (lpT() <= 0)
        wideLeft = false;
    else
        wideLeft = lpC(0) < q.w3;
    if (!wideLeft)
        return fromTopRows();

    // 27: wide-left shapes
    if (rsN() > 1 || rpT() > 0)
        return 0;
    if (nLB() == 2 && nL() == 1 && LB.kind == 6 && LB1.kind == 8 && t >= q.h2 && LB1.first_row <= t &&
        LB1.last_row > L.mid_row && LB1.last_start >= q.w2 && LB1.last_start > L.mid_right && nRB() == 0 &&
        rsN() == 0 && headsFeetClear())
        return accept(kAt);
    // Step 12 tries this hand-off for a flat loop only; here it is open to taller ones. A failed
    // hand-off is no refusal, and the tests below go on.
    if (narrowTop() && narrowBottom() && handOff(s, FRE_us_dollar))
        return 1;
    // taller than two and a half widths (2.5 times itself passes)
    if (2 * H > 5 * W)
        return 0;
    if (lpT() == 1 && lpR(1) < 0 && std::abs(lpR(1)) < h34)
        return 0;
    return accept(ka);
}

} // namespace fre::earlier

extern "C" int FRE_ad(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    // The object lives for one call, so no margin is carried over to the next shape, whereas what
    // the steps write into s outlasts it. usable comes first because everything after it works on
    // s.
    LoopLow d(s);
    return d.run();
}
