// Deep bays open at the bottom, first stage: the gates, x and f+i, the
// hand-offs to the broken verifiers, and the stroke band that decides m,
// r+n and I+I+I. What this stage leaves open goes on to the second stage.
#include "libs/glyphon/latin/earlier/BaysOpenBelow.h"
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {

// Reads char_type as a signed byte, so a stored 0xFF compares as -1 and not as 255.
int type(const FRE_CHAR_STATE* s) { return static_cast<int8_t>(s->char_type); }
// Gives -1 for a row outside the image, so a caller may pass a computed row such as the one after
// a jump without testing it first.
int rb(const FRE_CHAR_STATE* s, int r) { return r >= 0 && r < s->height ? fre::RightmostBk(s, r) : -1; }

// What the first stage measured for the second: the cross row X, the top
// band r0..r1 of the white regions, the stroke count V of the band and the
// difference d1 of the middle row's two inner runs.
struct FirstStage {
    // Only X and V travel on to the second stage. r0, r1 and d1 stay inside FRE_mn: r0 limits the
    // left jump, r1 places the stroke band and d1 is tested again in the branch for one bay and
    // one loop.
    int X = 0, r0 = 0, r1 = 0, V = 0, d1 = 0;
};

// The second stage (n, h, D, o, A, B, R, ^, r+r) reads the cross row and
// the band's stroke count.
int secondStage(FRE_CHAR_STATE* s, const FirstStage& st) { return mnSecondStage(s, st.X, st.V); }

// |length of run 1 - length of run 2| of row r (0 outside the image).
int innerRunDifference(const FRE_CHAR_STATE* s, int r) { return std::abs(runLength(s, r, 1) - runLength(s, r, 2)); }

int runStart(const FRE_CHAR_STATE* s, int r, int k)
{
    // The run index is checked against the row's run count before the table is read. A missing run
    // gives 0, which looks the same as a run starting in column 0, so callers that care test
    // runCount as well.
    return k >= 0 && k < runCount(s, r) ? s->gap_table[r].runs[k].start : 0;
}

bool near(int a, int b, int k) { return std::abs(a - b) <= k; }

} // namespace

extern "C" {

// A chain of gates in which the first that fires decides. A plain 0 refuses the shape, and some
// refusals also raise defect_mark. The order matters because the hand-offs may accept a shape
// before the later, more general tests see it.
int FRE_mn(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const int h = f.h, w = f.w;
    const FRE_REGION &B1 = f.B, &B2 = f.at(s->deep_bottom_bays, 1), &L1 = f.LP, &L2 = f.LP2, &TS1 = f.ST,
                     &TS2 = f.at(s->shallow_top_bays, 1), &LB1 = f.LB, &LB2 = f.LB2, &RB1 = f.RB;
    const Side &LP = f.PL, &RP = f.PR;
    const Steps &LS = f.SL, &RS = f.SR;
    FirstStage st;

    if (fre::verify::bigHook(s)) {
        s->defect_mark = 1;
        return 0;
    }
    FRE_super_fault(s);
    if (s->empty_bottom_left || s->empty_bottom_right)
        return 0;
    {
        int16_t left = 0, right = 0, thick = 0;
        // The cross is measured from three rows below the bay's top down to its middle row. Only
        // the first output is kept, as X; right and thick are there because the call needs them.
        FRE_cross(s, &left, &right, &thick, B1.first_row + 3, B1.mid_row);
        st.X = left;
    }
    if (f.nB == 1 && f.nLP == 0)
        FRE_waist(s, B1.first_row, q.h2 + q.h6);
    // Two ways lead to FRE_star: wings on both sides over a bay that starts below q.h2, or side
    // bays of kinds 8 and 2 that both end above q.h2 over a still lower bay. If the verifier
    // refuses, the shape carries on through the gates below.
    if (s->has_cap != 0) {
        if (f.leftWingRow() != 0 && f.rightWingRow() != 0 && B1.first_row > q.h2) {
            if (handOff(s, FRE_star))
                return 1;
        } else if (B1.first_row > q.h2 + q.h6 && f.nLB == 1 && LB1.kind == 8 && f.nRB == 1 && RB1.kind == 2 &&
                   LB1.last_row < q.h2 && RB1.last_row < q.h2 && handOff(s, FRE_star)) {
            return 1;
        }
    }
    if (f.nLB == 0 && f.nRB == 0 && RP.jumps() == 1 && f.leftWingRow() > q.h524)
        return 0;
    if (f.nST == 1 && TS1.last_end > B1.gravity_col && f.wingRow() > TS1.last_row &&
        (f.leftLine() == 1 || f.rightLine() == -1) && f.footBL() == 0 && f.footBR() > 0)
        return 0;
    if (f.nRB == 1 && RB1.kind == 2 && RB1.first_row <= q.h2)
        return 0;
    if (f.nLB == 1 && LB1.kind == 6 && LB1.last_row >= q.h2)
        return 0;

    // x and f+i
    const int m = f.nST == 1 && f.nB == 1 ? (B1.first_row + TS1.last_row) / 2 + 1 : h / 2;
    // With one bay above and one below, m lies one row past the midpoint between them. For
    // TS1.last_row 14 and B1.first_row 25 that is 39 / 2 + 1 = 20, so the margins come from rows
    // 19 to 21. Otherwise the middle of the image is used.
    const auto margins = fre::verify::widestMargins(s, m - 1, m + 1);
    const int Ma = margins.left, Mb = margins.right;
    // An x needs deep margins on both sides of the crossing and two mouths that face each other.
    // The top row of the upper bay is therefore compared with the bottom row of the lower one, as
    // those are their open ends.
    if (f.nST == 1 && f.nB == 1 && B1.first_row > q.h2 + q.h12 && Ma >= q.w4 && Mb >= q.w4 &&
        std::abs(TS1.first_start - B1.last_start) < q.w3 && std::abs(TS1.first_end - B1.last_end) < q.w3)
        return accept(s, 'x', 16, 'X');
    if (f.rightWingRow() != 0 && f.nB == 1 && s->empty_top_left && B1.narrow_end - B1.narrow_start > 3 && f.nST == 0)
        return 0;
    if (f.wingRow() == 0) {
        if (f.leftWingRow() > q.h6 && f.rightWingRow() == 0) {
            // a bay starting at or below the left wing goes straight to f+i
            if (f.nLP == 0 && B1.first_row >= f.leftWingRow()) {
            } else if (LP.jumps() == 0 && f.nLP < 2 &&
                       (f.nST == 0 ||
                        (f.nST == 1 && TS1.last_end > B1.gravity_col && TS1.last_start >= B1.gravity_col))) {
                // A right edge that stays within one column over four samples, beside a left edge
                // that shifts between its first two, is refused before the f+i test can see it.
                if (near(RP.edge(1), RP.edge(0), 1) && near(RP.edge(2), RP.edge(0), 1) &&
                    near(RP.edge(3), RP.edge(0), 1) && std::abs(LP.edge(0) - LP.edge(1)) > 1) {
                    // Type 2 is spared when top_offset exceeds a third of the height: with h = 30
                    // an offset of 11 goes on and 10 is refused.
                    if (!(type(s) == 2 && s->top_offset > h / 3))
                        return 0;
                }
            }
        }
        // Sample 2 is the reference for both edges. The right edge may stray two columns from it
        // at samples 0 and 1 but only one at sample 3, and the left edge only one at sample 4.
        if (f.leftWingRow() > q.h4 && f.rightWingRow() == 0 && LP.jumps() == 0 && f.nB == 1 && B1.single_bay == 0 &&
            near(RP.edge(0), RP.edge(2), 2) && near(RP.edge(1), RP.edge(2), 2) && near(RP.edge(3), RP.edge(2), 1) &&
            near(LP.edge(4), LP.edge(2), 1))
            return acceptPair(s, 'f', 'i');
    }

    // a and the broken forms
    if (handOff(s, FRE_broken_d))
        return 1;
    if (f.nLB == 1 && LB1.kind == 8)
        return 0;
    // r0 and r1 are the upper and lower tops of the white regions that part the strokes. A bay
    // from row 8 and a loop from row 11 give r0 = 8 and r1 = 11. Combinations without a clear pair
    // fall back to q.h4.
    if (f.nB == 1) {
        if (f.nLP == 0) {
            st.r0 = st.r1 = B1.first_row + (B1.single_bay != 0 ? 1 : 0);
        } else if (f.nLP == 1) {
            st.r0 = std::min<int>(B1.first_row, L1.first_row);
            st.r1 = std::max<int>(B1.first_row, L1.first_row);
        } else {
            st.r0 = st.r1 = q.h4;
        }
    } else if (f.nB == 2) {
        st.r0 = std::min<int>(B1.first_row, B2.first_row);
        st.r1 = std::max<int>(B1.first_row, B2.first_row);
        // Four runs with an inner one a single pixel long mean that the lower bay has barely
        // opened in this row, so the band's top moves one row down.
        if (st.r1 <= q.h524 && runCount(s, st.r1) == 4 &&
            (runLength(s, st.r1, 1) == 1 || runLength(s, st.r1, 2) == 1))
            ++st.r1;
    } else if (f.nB == 0 && f.nLP == 2) {
        st.r0 = std::min<int>(L1.first_row, L2.first_row);
        st.r1 = std::max<int>(L1.first_row, L2.first_row);
    } else {
        st.r0 = st.r1 = q.h4;
    }
    const int lj0 = std::abs(LP.jumpRow(0));
    // A left jump counts only at or above r0 and with at least a third of the width: for w = 30 a
    // jump of 10 columns qualifies and one of 9 does not.
    const bool leftJump = LP.jumps() > 0 && lj0 <= st.r0 && LP.jumpSize(0) >= w / 3;
    if (leftJump && B1.open_start > q.w3 + q.w12 && B1.gravity_col <= B1.open_start && type(s) == 2 &&
        B1.single_bay == 0 && f.rightWingRow() == 0) {
        const int j = lj0 + 1;
        // j is the row after the jump. If the right edge there lies well beyond its samples 0 and
        // 2, the shape is refused as an a. For a j below the image rb gives -1, which cannot pass
        // the comparison with a non-negative edge.
        if (f.nLB == 0 && s->top_hbar == 0 && LP.jumps() == 1 && LP.jumpRow(0) > q.h12 && rb(s, j) - RP.edge(0) > q.h12 &&
            rb(s, j) - RP.edge(2) > q.h12)
            return 0;
        return accept(s, 'a', 32);
    }
    // The verifiers are tried from left to right and the first to accept ends the call, so
    // changing their order can change the answer.
    if (handOff(s, FRE_broken_d) || handOff(s, FRE_broken_a) || handOff(s, FRE_broken_6))
        return 1;
    if (f.nLB == 2 && LB1.kind == 6 && LB2.kind == 8 && handOff(s, FRE_broken_capital_A))
        return 1;
    // A shape with a large left jump that neither the a test nor the verifiers took stops here,
    // which lets the stroke band below ignore that jump.
    if (leftJump)
        return 0;

    // the stroke band
    if (f.nLB == 1 && LB1.kind == 6)
        st.r1 = std::max<int>(st.r1, LB1.last_row);
    // The band must start under the arches. With r1 = 7, q.h3 = 10 and q.h6 = 5, a shape with a
    // top bay and two white regions is counted in rows 11 to 13, any other in rows 8 to 10.
    const int band = f.nST > 0 && f.nB + f.nLP == 2 && f.nRB == 0 ? std::max<int>(st.r1, q.h3)
                                                                 : std::max<int>(st.r1, q.h6);
    // When the three rows don't fit in the image V stays 0, and the shape takes the path for
    // anything but three strokes.
    st.V = band + 3 < h ? FRE_v_bar(s, band + 1, band + 3) : 0;
    if (st.V != 3)
        return secondStage(s, st);
    if (LS.count() > 0 && LS.row(0) > q.h4 && f.topL() > q.w2)
        return secondStage(s, st);
    if (f.lines(-1, 1) && RS.count() > 0 && std::abs(RS.row(0)) < q.h2 && f.footBL() == 0 && f.footBR() > 1)
        return 0;
    st.d1 = innerRunDifference(s, h / 2);
    // All three middle rows must disagree before the shape is refused, so one ragged row is
    // forgiven. Differences of 4, 1 and 5 pass here, though d1 may still refuse the shape later.
    if (st.d1 > 2 && innerRunDifference(s, h / 2 - 1) > 2 && innerRunDifference(s, h / 2 + 1) > 2)
        return 0;

    if (f.nB == 0) {
        // two loops side by side
        if (f.nLP != 2)
            return secondStage(s, st);
        // True when exactly one loop has its centre left of q.w2. With q.w2 = 16, centres 10 and
        // 22 are apart, while 18 and 22 are not.
        const bool apart = (L1.gravity_col < q.w2) != (L2.gravity_col < q.w2);
        if (!(apart && L1.first_row <= q.h2 && L2.first_row <= q.h2 && L1.last_row >= q.h2 + q.h6 &&
              L2.last_row >= q.h2 + q.h6))
            return secondStage(s, st);
        if (f.footTL() > 1 && f.footTR() > 1 && f.footBL() > 1 && f.footBR() > 1 &&
            std::abs(f.footTL() - f.footBL()) < q.w8 && std::abs(f.footTR() - f.footBR()) < q.w8 &&
            std::abs(f.footTL() - f.footBR()) < q.w8 && L1.first_row < q.h4 && L2.first_row < q.h4 &&
            L1.last_row > q.h2 + q.h4 && L2.last_row > q.h2 + q.h4 && L1.first_row == L2.first_row &&
            L1.last_row == L2.last_row && L1.mid_right - L1.mid_left == L2.mid_right - L2.mid_left && f.lines(-1, 1)) {
            // Three characters are written directly, since accept and acceptPair deal with one and
            // two. The flag bit is therefore set here by hand, and the OR keeps the other bits.
            FRE_write_result(s, 'I', 'I', 'I', 3);
            s->verifier_flags |= 4;
            return 1;
        }
        if (std::max<int>(L1.first_row, L2.first_row) > q.h3)
            return 0;
        const int r = h / 2;
        // Compares the middle stroke with the left one. With lead 2, run 1 at column 6 of length 5
        // and run 2 at column 19, the middle is 19 - 6 - 5 = 8 and the left 6 - 2 = 4, so 8 >= 2 *
        // 4 refuses the m.
        if (runCount(s, r) == 4 &&
            runStart(s, r, 2) - runStart(s, r, 1) - runLength(s, r, 1) >= 2 * (runStart(s, r, 1) - lead(s, r)))
            return 0;
        return accept(s, 'm', 32);
    }
    if (f.nB == 1) {
        if (f.nLP != 1) {
            if (B1.single_bay == 0)
                return secondStage(s, st);
            // The loop is bounded by the region count and by FRE_MAX_REGIONS, so a larger count
            // can't run past the array.
            for (int k = 0; k < f.nST && k < FRE_MAX_REGIONS; ++k) {
                const FRE_REGION& t = s->shallow_top_bays->regions[k];
                if (t.gravity_col > q.w2 && t.last_start >= B1.mid_right)
                    return 0;
            }
            return accept(s, 'm', 32);
        }
        if (std::abs(L1.first_row - B1.first_row) > q.h4 && B1.open_start > q.w2 + q.w12)
            return 0;
        if (B1.mid_right < L1.mid_left && L1.mid_right >= f.topR() && f.botR() <= L1.mid_right) {
            s->defect_mark = 1;
            return 0;
        }
        if (f.topL() > 0 && f.footBL() == 0 && f.footTL() == 0 && L1.gravity_col < B1.gravity_col &&
            !(f.topL() <= LP.edge(2) && f.botL() <= LP.edge(2)) && L1.mid_right - L1.mid_left > q.w8)
            return 0;
        if (B1.open_end - B1.mid_right >= q.w6 && f.topR() < B1.mid_right)
            return 0;
        if (f.nST == 3)
            return 0;
        // Two top bays are judged only when the bay lies left of the loop; in the mirrored case
        // neither branch applies. Any count other than two needs just the test that the centres
        // lie outside the top's span.
        if (f.nST == 2 && B1.gravity_col < L1.gravity_col) {
            if (TS1.mid_right < L1.mid_left && TS2.mid_right < L1.mid_left)
                return 0;
            if (B1.gravity_col < f.topL() && f.topR() < L1.gravity_col)
                return 0;
        } else if (f.nST != 2) {
            if (L1.gravity_col > B1.gravity_col && B1.gravity_col < f.topL() && f.topR() < L1.gravity_col)
                return 0;
        }
        if (st.d1 > 2)
            return 0;
        if (handOff(s, FRE_2char_ro))
            return 1;
        if (RS.count() > 0 && RS.row(0) < 0 && RS.size(0) > L1.wide_len)
            return 0;
        // Loop and bay must be about equally tall. A loop over rows 8 to 25 and a bay over rows 9
        // to 31 differ by 22 - 17 = 5 and still pass.
        if (std::abs((L1.last_row - L1.first_row) - (B1.last_row - B1.first_row)) > 5)
            return 0;
        if (L1.gravity_col < B1.gravity_col && f.nST == 1 && TS1.first_row > 1 && TS1.mid_right < B1.mid_left &&
            RS.count() == 1 && TS1.mid_row < RS.row(0) && RS.row(0) < B1.first_row &&
            RS.size(0) > B1.mid_right - B1.mid_left)
            return 0;
        if (f.lines(-5, 1) && B1.gravity_col < L1.gravity_col && s->inner_line_run == -3)
            return 0;
        return accept(s, 'm', 32);
    }
    if (f.nB == 2) {
        // B1 need not be the left bay, which is why several tests below come in mirrored pairs for
        // c1 < c2 and c1 > c2.
        const int c1 = B1.gravity_col, c2 = B2.gravity_col;
        if (B2.first_row > q.h2 + q.h6)
            return 0;
        if (f.lines(-4, 1) && f.nST > 0) {
            const FRE_REGION& lastTS = fre::verify::lastReg(s->shallow_top_bays);
            if (lastTS.last_end >= (c1 < c2 ? c2 : c1))
                return 0;
        }
        if (std::abs(B1.first_row - B2.first_row) >= q.h6 && RS.count() == 1 && std::abs(RS.row(0)) > q.h8)
            return 0;
        if (f.nRB == 1 && RB1.kind == 4 && B1.first_row > RB1.last_row && B2.first_row > RB1.last_row)
            return 0;
        // e is the difference in width between the bays. Widths of 9 and 6 give 3, which together
        // with inner feet on both sides reads as r+n; an m needs no such inequality ruled out when
        // either foot is missing.
        const int e = std::abs((B1.mid_right - B1.mid_left) - (B2.mid_right - B2.mid_left));
        if (e > 2 && f.innerBL() > 0 && f.innerBR() > 0)
            return acceptPair(s, 'r', 'n');
        if (f.lines(-1, 1)) {
            if (f.nST > 0) {
                if (c1 < c2 && TS1.last_end <= B1.mid_right && TS1.last_start > c1)
                    return 0;
                if (c1 > c2 && TS1.last_end <= B2.mid_right && TS1.last_start > c2)
                    return 0;
            }
            if (f.cutPass() && f.footBL() == 0 && f.footBR() == 0 && f.topL() < 2 && f.botL() < 2 &&
                f.topR() - f.botR() > 4)
                return 0;
            if (e > 2 && f.nST > 0 && f.nST < 3 && TS1.gravity_col < q.w2) {
                if (c1 < c2 && TS1.open_start < c1 && TS1.open_end > B1.mid_right)
                    return 0;
                if (c1 > c2 && TS1.open_start < c2 && TS1.open_end > B2.mid_right)
                    return 0;
            }
        }
        if (c1 < c2 && B2.open_end - B2.mid_right >= q.w6 && f.topR() < B2.mid_right)
            return 0;
        if (f.lines(-3, 1) && f.nST == 0 && RP.edge(1) < RP.edge(2) && RP.edge(2) < RP.edge(3) &&
            RP.edge(3) < RP.edge(4) && (B1.mid_right > f.topR() || B2.mid_right > f.topR()))
            return 0;
        if (f.nST > 2)
            return 0;
        if (RP.edge(2) - f.topR() > q.w8 && RP.edge(2) - f.botR() > q.w8 &&
            ((B1.mid_right >= f.topR() && B1.mid_right >= f.botR()) ||
             (B2.mid_right >= f.topR() && B2.mid_right >= f.botR()))) {
            s->defect_mark = 1;
            return 0;
        }
        if (RS.count() > 0 && RS.row(0) < 0 && std::abs(RS.row(0)) < q.h4)
            return 0;
        // Weighs the columns left of B1 against those right of B2. With w = 40, B1.mid_left 12 and
        // B2.mid_right 35 that is 12 - 5 = 7, which refuses; an excess on the right side passes.
        if (B1.mid_left - (w - B2.mid_right) > 5)
            return 0;
        return accept(s, 'm', 32);
    }
    // Reached only with more than two bays, which the second stage refuses in its first test.
    return secondStage(s, st);
}

} // extern "C"
