// Shapes whose loops and bays make them one of M, m, W and w, or a group of
// touching narrow letters: the number sign and the pairs first, then three
// and two loops (g, a), the forms crossed by bars (f+f+i, f+f, K, #) and
// the w forms. The m and M branch follows in its own file.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/earlier/SeveralBays.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {

// Only the low byte of char_type counts and it is read as signed, so 0xFE compares as -2, not 254.
int type(const FRE_CHAR_STATE* s) { return static_cast<int8_t>(s->char_type); }
int rm(const FRE_CHAR_STATE* s, int r) { return trail(s, r); }

using Measured = fre::earlier::SeveralBaysMeasures;

int exitM(FRE_CHAR_STATE* s) { return accept(s, 'M', 32); }

// Each call is a return, so nothing in FRE_MWm runs after the hand-over. By then meas.V has been
// measured, and Bl and Br are set where there are two bottom bays.
int mBranch(FRE_CHAR_STATE* s, const Measured& meas) { return fre::earlier::severalBaysMBranch(s, meas); }

// The w exit: w with W second, unless the bay below is cut in at the lower
// right as an m's would be.
int exitW(FRE_CHAR_STATE* s, const Shape& f)
{
    const FRE_REGION& B1 = f.B;
    // Negated, this says that a refusal needs all five conditions at once, the last two being that
    // both walls of B1 drift left below its middle, the left one by more than h4 and the right one
    // by more than 1. With h4 at 6, mid_left 20 and last_start 12 give 8, which meets the first of
    // these.
    if (f.rightLine() != -2 || f.leftLine() != 1 || f.innerBR() < 1 || B1.mid_left - B1.last_start <= f.q.h4 ||
        B1.mid_right - B1.last_end <= 1)
        return accept(s, 'w', 16, 'W');
    return 0;
}

// Differs from a plain return 0 only in the mark it leaves in the state. The second w form uses it
// where a shape is to be marked as well as refused.
int refuseForGood(FRE_CHAR_STATE* s)
{
    s->defect_mark = 1;
    return 0;
}

// x lies strictly between a and b, in either order.
bool inside(int a, int x, int b) { return (a < x && x < b) || (b < x && x < a); }

} // namespace

extern "C" {

// Returns 1 or the result of accept when a reading was taken, and 0 for a refusal. Gates and
// hand-offs come first, then three and two loops are either settled or sent on to the common
// frame. The frame limits the side bays, measures the stroke band, and finally branches on top
// bays plus loops: two may give the first w form, three the second, and any other sum goes to the
// m and M branch.
int FRE_MWm(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const int h = f.h, w = f.w, w3 = w / 3;
    const FRE_REGION &L1 = f.LP, &L2 = f.LP2, &L3 = f.at(s->loops, 2), &T1 = f.T, &T2 = f.T2,
                     &T3 = f.at(s->deep_top_bays, 2), &B1 = f.B, &B2 = f.at(s->deep_bottom_bays, 1), &LB1 = f.LB,
                     &RB1 = f.RB, &TS1 = f.ST;
    const Side &LP = f.PL, &RP = f.PR;
    const Steps &LS = f.SL, &RS = f.SR;
    const int nL = f.nLP, nT = f.nT, nB = f.nB;
    Measured meas;

    // margin scans between two loops
    int16_t A = 0, Ar = 0, C = 0, Cr = 0, D = 0, Dr = 0, E = 0, Er = 0, F = 0, Fr = 0;
    // The scans are made only for two loops, and only the two-loop tests below read them. Their
    // order matters: the second call yields Cr, the row that splits the span between the loop
    // middles into the part measured by D and the part measured by E.
    if (nL == 2) {
        FRE_h_max_w(s, &A, &Ar, L1.mid_row, L2.mid_row, 0);
        FRE_h_max_w(s, &C, &Cr, L1.mid_row, L2.mid_row, 1);
        FRE_h_min_w(s, &D, &Dr, L1.mid_row, Cr, 1);
        FRE_h_min_w(s, &E, &Er, Cr + 1, L2.mid_row, 1);
        FRE_h_min_w(s, &F, &Fr, 0, h, 1);
    }

    // gates and hand-offs
    {
        int16_t a = 0, b = 0, c = 0, d = 0;
        FRE_check_small_hook(s, &a, &b, &c, &d);
        // Any one hook is enough to refuse, and this happens before a hand-off can take the shape.
        if (fre::verify::bigHook(s) || a || b || c || d)
            return 0;
    }
    // No result is used here, so the call counts only for its effect on the state, which the
    // hand-offs below then receive.
    FRE_super_fault(s);
    if (handOff(s, FRE_pound))
        return 1;
    if (s->empty_top_left || s->empty_bottom_left || s->empty_top_right ||
        (s->empty_bottom_right && f.rightLine() != -2))
        return 0;
    // The pairs are offered the shape before any loop is counted, because the accepts below return
    // at once and would otherwise read two touching letters as one.
    if (handOffFirst(s, {FRE_2char_rm, FRE_2char_ro, FRE_2char_or, FRE_2char_oo}))
        return 1;

    // Shapes with three or two loops must first pass their own tests to reach the common frame;
    // other loop counts go there directly.
    bool frame = nL != 3 && nL != 2;
    if (nL == 3) {
        // A g without any bay: three loops strictly one below the other, the first ending above
        // h2, the third starting below it, and the middle one at most three rows high, since
        // last_row - first_row may be 2 at most.
        if (nT == 0 && nB == 0 && f.nST == 0 && f.nSB == 0 && f.nLB == 0 && f.nRB == 0 && L1.last_row < L2.first_row &&
            L2.last_row < L3.first_row && L1.last_row < q.h2 && q.h2 < L3.first_row && L2.last_row - L2.first_row <= 2 &&
            type(s) == 4 && f.footBR() == 0)
            return accept(s, 'g', 32);
        if (nB == 0 && handOff(s, FRE_g))
            return 1;
        // Three loops go on only with a bottom bay and no top bay, so nT + nL is 3 further down
        // and the first w form is out of reach for them.
        if (nB == 0 || nT > 0)
            return 0;
        frame = true;
    }
    if (nL == 2) {
        // The distance between the loop centres tells loops side by side (4) from loops roughly
        // above each other (3). With w524 at 8, centres at 10 and 24 give 14 and so 4. Close loops
        // with bays both above and below are refused unless one of the two bays keeps to its own
        // part of the height.
        const int dx = std::abs(L1.gravity_col - L2.gravity_col);
        int stepA = 3;
        if (nT > 0 && nB > 0) {
            if (dx >= q.w524)
                stepA = 4;
            else if (B1.first_row > q.h2 - q.h6 || T1.last_row < q.h2 + q.h6)
                stepA = 3;
            else
                return 0;
        } else if (dx >= q.w524) {
            stepA = 4;
        }
        // Close loops with little height between them can only be an a, and FRE_a is asked only
        // when there is a single bottom bay. The conditional applies to the whole of nB == 1 &&
        // handOff, so the result is 1 or 0. With h524 at 8, a loop ending at row 18 and one
        // starting at row 21 come here.
        if (stepA == 3 && std::abs(L1.last_row - L2.first_row) < q.h524)
            return nB == 1 && handOff(s, FRE_a) ? 1 : 0;
        // Centres at least as far apart as the wider loop is wide mean counters next to each
        // other, as in w or m. For widths 9 and 11, a distance of 12 goes to the frame, while 8
        // leaves it to the hook tests.
        bool toFrame = std::max(L1.wide_len, L2.wide_len) <= dx;
        if (!toFrame && (FRE_sa_hook_detect(s, 4) == 1 || FRE_sa_hook_detect(s, 8) == 1))
            toFrame = true;
        if (!toFrame) {
            // Settles an a at once: the smallest margin of the whole height lies at or below the
            // middle of L2, and the margin at half height is more than 1 larger, so the outline
            // reaches out furthest low down.
            if (FRE_sa_hook_detect(s, 6) == 1 && f.nSB == 1 && L2.mid_row <= Fr && rm(s, h / 2) - F > 1)
                return accept(s, 'a', 32);
            // Without hook 6, the frame is reached when the margin between the loops goes in no
            // deeper than at the middle row of one of them. Otherwise it takes a notch at Cr that
            // is more than 1 deeper than the smallest margins above and below it.
            if (FRE_sa_hook_detect(s, 6) != 1 && (A <= lead(s, L1.mid_row) || A <= lead(s, L2.mid_row)))
                toFrame = true;
            else if (C - D > 1 && C - E > 1)
                toFrame = true;
        }
        if (!toFrame) {
            // What is left is an a by default, so these two height checks on a lone bottom or top
            // bay are its last chance of refusal.
            if (nB == 1 && std::abs((B1.last_row - B1.first_row) - (L2.last_row - L2.first_row)) > q.h2)
                return 0;
            if (nT == 1 && T1.last_row - T1.first_row > q.h2)
                return 0;
            return accept(s, 'a', 32);
        }
        frame = true;
    }
    if (!frame)
        return 0;

    // the common frame
    if (f.nLB > 1 || f.nRB > 1)
        return 0;
    // This M, with loops low in its legs, has to be tested before the next line, which refuses two
    // bottom bays together with a loop and a top bay.
    if (nT == 1 && nL == 2 && nB == 2 && T1.open_start > q.w4 && T1.open_end < q.w2 + q.w4 &&
        T1.last_end - T1.last_start <= 4 && L1.first_row > q.h3 + q.h12 && L2.first_row > q.h3 + q.h12 &&
        B1.open_start > q.w4 && B1.open_end < q.w2 + q.w4 && B2.open_start > q.w4 && B2.open_end < q.w2 + q.w4 &&
        B1.first_row > q.h2 + q.h724 && B2.first_row > q.h2 + q.h724 && std::abs(B1.first_row - B2.first_row) <= 2)
        return exitM(s);
    if (nB > 1 && nL > 0 && nT > 0)
        return 0;
    // After this a left bay is known to have kind 6 and a mouth no wider than w3; the band
    // placement below builds on that.
    if (f.nLB == 1 && !(LB1.kind == 6 && mouth(LB1) <= w3))
        return 0;
    // Sorts the two bottom bays by centre, since their order in the list need not be left to
    // right. Equal centres keep B1 as Bl. For other counts both pointers stay null, which the m
    // branch tests before it reads them.
    if (nB == 2) {
        const bool firstRight = B1.gravity_col > B2.gravity_col;
        meas.Bl = firstRight ? &B2 : &B1;
        meas.Br = firstRight ? &B1 : &B2;
    }
    // A right bay of kind 4 is settled inside this block: it gives f+f+i, f+f or a refusal and
    // never reaches the w and m tests.
    if (f.nRB == 1 && RB1.kind == 4) {
        const int lw = f.leftWingRow();
        if (nL == 0) {
            const FRE_REGION &Bl = *(meas.Bl ? meas.Bl : &B1), &Br = *(meas.Br ? meas.Br : &B2);
            // For f+f+i the top bay must stand over the left bottom bay, with middle columns
            // within 2 of each other, while the right bottom bay starts at or beyond the top bay's
            // right side. nB == 2 is tested before Bl and Br are read.
            if (nT == 1 && nB == 2 && f.wingRow() == 0 && f.rightWingRow() == 0 && lw != 0 && lw >= T1.last_row &&
                T1.last_row < q.h2 && B1.first_row < q.h2 + q.h6 && B2.first_row < q.h2 + q.h6 &&
                T1.last_row < B1.first_row && T1.last_row < B2.first_row && f.footTL() == 0 && f.footTR() == 0 &&
                f.innerTL() == 0 && f.innerTR() == 0 && f.footBL() >= 1 && f.footBR() >= 1 && f.innerBL() >= 1 &&
                f.innerBR() >= 1 && std::abs(f.footBL() - f.footBR()) <= 2 && std::abs(f.footBL() - f.innerBL()) <= 2 &&
                f.botL() < f.topL() && q.w6 < f.topL() && T1.first_start > T1.mid_left && RB1.open_end > T1.first_end &&
                f.nLB == 0 && RS.count() >= 1 && RS.row(0) < 0 && std::abs(RS.row(0)) < T1.mid_row && f.nST == 0 &&
                f.nSB == 0 && lw <= Bl.first_row && lw <= Br.first_row && std::abs(Bl.first_row - Br.first_row) <= 2 &&
                std::abs(T1.mid_left - Bl.mid_left) <= 2 && std::abs(T1.mid_right - Bl.mid_right) <= 2 &&
                Br.mid_left >= T1.mid_right && Br.mid_right > T1.first_end) {
                // Three letters are written directly, and the flag is or-ed in so that bits
                // already set in verifier_flags survive.
                FRE_write_result(s, 'f', 'f', 'i', 3);
                s->verifier_flags |= 4;
                return 1;
            }
            return 0;
        }
        if (nL == 1) {
            // For f+f the loop takes the place of the space between the crossbars: it lies above
            // h2, over the bottom bay with centres within 2, and left of the top bay's foot.
            if (nT == 1 && nB == 1 && RB1.last_row < lw && L1.last_row <= lw && T1.last_row < L1.mid_row &&
                T1.last_end - T1.last_start <= 2 && L1.gravity_col < T1.last_start && L1.last_row < q.h2 &&
                B1.first_row <= q.h2 && std::abs(L1.gravity_col - B1.gravity_col) <= 2 && f.footBL() >= 1 &&
                f.footBR() >= 1)
                return acceptPair(s, 'f', 'f');
            return 0;
        }
        return 0;
    }
    if (f.nRB == 1 && !(RB1.kind == 2 && mouth(RB1) <= w3))
        return 0;

    // the stroke band
    int u1 = q.h2 - q.h12, u2 = u1;
    // u1 and u2 are the higher and the lower end row of the top bays, and d1 and d2 below are the
    // same for the start rows of the bottom bays. Without such bays, or with more than two, the
    // defaults around h2 stand.
    if (nT == 1)
        u1 = u2 = T1.last_row;
    else if (nT == 2) {
        u1 = std::min<int>(T1.last_row, T2.last_row);
        u2 = std::max<int>(T1.last_row, T2.last_row);
    }
    int d1 = q.h2 + q.h12, d2 = d1;
    if (nB == 2) {
        d1 = std::min<int>(B1.first_row, B2.first_row);
        d2 = std::max<int>(B1.first_row, B2.first_row);
    } else if (nB == 1) {
        d1 = d2 = B1.first_row;
    }
    int a = 0, b = 0;
    // Looks for rows where the strokes stand apart. If the bottom bays all start above h2, the
    // band begins three rows below every bay end considered: u2 = 14 and d2 = 16 with h8 = 5 give
    // rows 19 to 24. Otherwise it ends three rows above the higher of u1 and d1: 25 and 22 give
    // rows 14 to 19.
    if (d2 < q.h2) {
        a = std::max(u2, d2) + 3;
        b = a + q.h8;
    } else if (nT == 0 && nB > 2) {
        b = d1;
        a = b - q.h8;
    } else {
        b = std::min(u1, d1) - 3;
        a = b - q.h8;
    }
    // A side bay would disturb the stroke count, so the band moves below a left bay or, next,
    // above a right bay. The right bay is handled last and therefore wins if both apply.
    if (f.nLB == 1 && LB1.kind == 6 && a <= LB1.last_row) {
        a = LB1.last_row + 1;
        b = a + q.h8;
    }
    if (f.nRB == 1 && RB1.kind == 2 && b >= RB1.first_row) {
        b = RB1.first_row - 1;
        a = b - q.h8;
    }
    // Three bottom bays in type 2 are the case for r+m, so the band is centred on h2 whatever was
    // worked out above. Step 9 of the m branch then asks for exactly four strokes.
    if (nT <= 1 && nB == 3 && type(s) == 2) {
        a = q.h2 - q.h8;
        b = q.h2 + q.h8;
    }
    // A band that leaves the glyph or is turned round counts as 0 strokes. That fails the m
    // branch's demands for 3 or 4 strokes but still passes the number sign's limit of 2.
    meas.V = a >= 0 && b < h && a <= b ? FRE_v_bar(s, a, b) : 0;
    const auto top = fre::verify::band(s, 0, q.h8);
    const auto bottom = fre::verify::band(s, q.h2 + q.h3, h - 1);
    const int Wt = top.widest, Wta = top.average, Wb = bottom.widest, Wba = bottom.average;
    int16_t first = 0, last = 0;
    // K1 looks for a bar between the top bay and the loop, K2 for one between the loop and the
    // bottom bay. The state fields are written after both calls and so end up with the rows of the
    // second.
    const int K1 = FRE_center_bar(s, &first, &last, T1.last_row, L1.first_row);
    s->upper_hbar_first = first;
    s->upper_hbar_last = last;
    const int K2 = FRE_center_bar(s, &first, &last, L1.last_row, B1.first_row);
    s->upper_hbar_first = first;
    s->upper_hbar_last = last;
    // Takes the three rows around the middle between loop and bottom bay: for rows 12 and 19, mm
    // is 15 and rows 14 to 16 are measured.
    const int mm = (B1.first_row + L1.last_row) >> 1;
    const auto xm = fre::verify::widestMargins(s, mm - 1, mm + 1);
    const int Xa = xm.left, Xb = xm.right;

    // K shows a deep cut from the right and hardly any from the left at these rows, with feet on
    // its left stem and a small closed loop above h2.
    if (Xb > q.w724 && Xa <= q.w6 && f.footTL() >= q.w12 && f.footBL() >= q.w12 && nL == 1 && L1.last_row < q.h2 &&
        L1.last_row - L1.first_row <= q.h6)
        return T1.last_row > q.h2 + q.h6 ? 0 : accept(s, 'K', 32);
    if (handOff(s, FRE_percent))
        return 1;
    if (nT == 1 && nB == 1 && T1.last_row <= q.h3 + q.h12 && B1.first_row >= q.h2 + q.h12 && nL == 1 && meas.V <= 2 &&
        K1 != 0 && K2 != 0 && std::abs(T1.wide_len - L1.wide_len) < q.w3 + q.w12 &&
        std::abs(B1.wide_len - L1.wide_len) < q.w3 + q.w12 && B1.mid_left < L1.gravity_col)
        return accept(s, '#', 32);

    // A counter of w that is closed at the top is found as a loop instead of a top bay, so the two
    // are added. Two top bays, one bay and one loop, or two loops all give 2.
    const int sum = nT + nL;
    if (sum == 2) {
        if (!(nB == 1 && B1.single_bay == 0))
            return mBranch(s, meas);
        // w, first form
        if (f.nRB == 1 && RB1.kind == 2)
            return 0;
        if (Wta < 0 || Wba < 0 || Wt - Wb < q.w524)
            return mBranch(s, meas);
        if (f.nSB > 0)
            return 0;
        // Without loops the bottom bay must lie between the top bays. Centres 10 and 30 around 20
        // pass; 25 and 30 are both to the right of 20 and are refused.
        if (nL == 0 && !((f.leftLine() == 1 || f.leftLine() == 2) && f.rightLine() == -2 &&
                         s->inner_line_code == 2 && s->inner_line_run == -3)) {
            if ((B1.gravity_col < T1.gravity_col && T2.gravity_col > B1.gravity_col) ||
                (B1.gravity_col > T1.gravity_col && T2.gravity_col < B1.gravity_col))
                return 0;
        }
        if ((f.nLB > 0 && mouth(LB1) > w3) || (f.nRB > 0 && mouth(RB1) > w3))
            return 0;
        // Steps are consulted only on a side without a bay. Row values carry a sign, so the
        // absolute value is compared with h2.
        if (f.nLB == 0 && LS.count() > 0 && (LS.size(0) > w3 || std::abs(LS.row(0)) > q.h2))
            return 0;
        if (f.nRB == 0 && RS.count() > 0 && (RS.size(0) > w3 || std::abs(RS.row(0)) > q.h2))
            return 0;
        if (nL == 1) {
            if (L1.first_row > B1.first_row)
                return 0;
            if (f.nST == 1 && TS1.gravity_col > B1.gravity_col && TS1.open_start > T1.open_end)
                return 0;
        }
        if (nL == 2) {
            // Two counters closed by a bar across nearly the whole width, over sides that draw in
            // steadily downwards, go straight to the w exit and skip the tests below.
            if (s->top_hbar != 0 && w - s->top_hbar_width <= q.w8 && q.w3 + q.w12 < B1.first_start &&
                B1.first_end < q.w2 + q.w12 && B1.first_end - B1.first_start < 4 && f.topL() <= LP.edge(1) &&
                LP.edge(1) < LP.edge(2) && LP.edge(2) < LP.edge(3) && f.topR() >= RP.edge(1) &&
                RP.edge(1) > RP.edge(2) && RP.edge(2) > RP.edge(3))
                return exitW(s, f);
            if (L1.first_row > B1.first_row || B1.first_row < L2.first_row)
                return 0;
            if ((L1.last_row - L1.first_row < q.h2 || L2.last_row - L1.first_row < q.h2) &&
                !(L1.first_row == L2.first_row && L1.last_row == L2.last_row))
                return 0;
        }
        if (nL == 0 && T1.open_end < q.w3 && T2.last_row - T1.last_row >= q.h3 && f.leftLine() == 1 && f.footBL() > 0)
            return 0;
        bool toEleven = nL == 0;
        if (type(s) == 2 && s->prev_char_class == 3 && nL == 0) {
            const int r = B1.first_row;
            toEleven = true;
            if (r <= q.h6 && f.lines(-2, 3) && runCount(s, r) == 5 && runCount(s, r + 1) == 5 &&
                B1.first_end - B1.first_start > T1.last_end - T1.last_start &&
                B1.first_end - B1.first_start > T2.last_end - T2.last_start) {
                // The middle run may be at most 2 long at the top of the bottom bay and at most 4
                // one row lower, so a pointed peak passes and a blunt one is refused.
                if (runLength(s, r, 2) > 2)
                    return 0;
                if (runLength(s, r + 1, 2) >= 5)
                    return 0;
            }
        }
        if (toEleven && f.footBL() == 0 && f.innerBL() == 0 && f.footBR() > 2 && f.innerBR() > 2 &&
            f.lines(-2, 3) && B1.mid_right - B1.open_end > 1)
            return 0;
        if (f.rightLine() == -2 && f.leftLine() != 3 && nT == 2 && B1.first_row < q.h3 &&
            !(T1.mid_right < f.botR() && T2.mid_right < f.botR()) && runCount(s, h - 1) == 2 &&
            lead(s, h - 1) > q.w2 + q.w6 && runCount(s, h - 2) == 2 && lead(s, h - 2) > q.w2 + q.w6)
            return 0;
        // One upright side with one slanting side does not fit a w; the next test is its mirror
        // image. Left edges 4, 4, 5 with right edges 30, 27, 24 are refused.
        if (std::abs(LP.edge(1) - LP.edge(2)) <= 1 && std::abs(LP.edge(3) - LP.edge(2)) <= 1 &&
            RP.edge(1) - RP.edge(2) > 1 && RP.edge(2) - RP.edge(3) > 1)
            return 0;
        if (LP.edge(2) - LP.edge(1) > 1 && LP.edge(3) - LP.edge(2) > 1 && std::abs(RP.edge(2) - RP.edge(1)) <= 1 &&
            std::abs(RP.edge(3) - RP.edge(2)) <= 1)
            return 0;
        if (nL == 1 && nT == 1) {
            if (std::abs(T1.wide_len - L1.wide_len) > q.h4)
                return 0;
            if (B1.first_row < q.h2 && B1.mid_left < L1.gravity_col && B1.mid_right > L1.mid_right)
                return 0;
            if ((L1.last_row - L1.first_row) - (T1.last_row - T1.first_row) > q.h4)
                return 0;
        }
        if (nT == 2 && std::abs((T1.last_row - T1.first_row) - (T2.last_row - T2.first_row)) > q.h4)
            return 0;
        return exitW(s, f);
    }
    if (sum != 3)
        return mBranch(s, meas);
    if (!(nB == 1 && B1.first_start >= B1.mid_left && B1.first_end <= B1.mid_right && B1.single_bay == 0 &&
          f.nLB == 0 && f.nRB == 0))
        return mBranch(s, meas);
    if (nL == 3 && L2.first_row > L1.last_row && L3.first_row > L2.last_row && s->prev_char_class == 3)
        return refuseForGood(s);

    // w, second form
    if (f.nST > 0 || f.nSB > 0)
        return refuseForGood(s);
    if (nL == 2 && L1.mid_right < L2.mid_left && f.topR() < q.w2 && T1.gravity_col > f.topR())
        return refuseForGood(s);
    if (LP.jumps() > 0 || RP.jumps() > 0)
        return 0;
    if ((LS.count() > 0 && LS.size(0) > w3) || (RS.count() > 0 && RS.size(0) > w3))
        return 0;
    if (nL == 1) {
        // When the bottom bay lies between two deep top bays, the loop must too. With bays at 10
        // and 40 and the bottom bay at 25, a loop at 30 goes on and one at 50 is refused.
        if (T1.last_row > q.h2 + q.h4 && T2.last_row > q.h2 + q.h4 &&
            inside(T1.gravity_col, B1.gravity_col, T2.gravity_col) &&
            !inside(T1.gravity_col, L1.gravity_col, T2.gravity_col))
            return 0;
        if (T1.gravity_col < L1.gravity_col && L1.gravity_col < T2.gravity_col && T1.open_end > q.w3 + q.w12 &&
            T2.open_start < q.w2 + q.w12 && f.lines(-1, 1) && (f.footBL() > 0 || f.footBR() > 0))
            return 0;
    }
    if (nL == 2) {
        if (inside(L1.gravity_col, T1.gravity_col, L2.gravity_col) && T1.last_row - B1.first_row > q.h12)
            return 0;
        if (L2.first_row - L1.last_row > q.h524)
            return 0;
    }
    // Loops that start at or below h2 belong to legs closed at the foot, so this is an M. It must
    // precede the foot tests below, which can refuse a shape with a large bottom-right foot.
    if (L1.first_row >= q.h2 && L2.first_row >= q.h2 && f.footBR() > 0 && T1.mid_left > T1.open_start &&
        T1.mid_right < T1.open_end && T1.last_start > q.w3 && T1.last_end < q.w2 + q.w6 &&
        T1.last_end - T1.last_start < 4 && B1.first_start > q.w3 && B1.first_end < q.w2 + q.w6 &&
        B1.first_end - B1.first_start <= 4)
        return exitM(s);
    if (RS.count() > 0 && std::abs(RS.row(0)) > q.h2 + q.h6 && f.footBR() > 3)
        return 0;
    if (LS.count() > 0 && std::abs(LS.row(0)) > q.h2 + q.h6 && f.footBL() > 3)
        return 0;
    const int dL = LP.edge(0) - LP.edge(2);
    if (dL > 3 && RP.edge(2) - RP.edge(0) > 3)
        return 0;
    // Both sides stand out at sample 2 against the top and the bottom, and no corner has a foot: a
    // rounded outline, marked as well as refused.
    if (dL > 1 && f.botL() - LP.edge(2) > 1 && RP.edge(2) - RP.edge(0) > 1 && RP.edge(2) - f.botR() > 1 &&
        f.footTL() == 0 && f.footTR() == 0 && f.footBL() == 0 && f.footBR() == 0)
        return refuseForGood(s);
    if (nL == 2) {
        if (T1.last_row < q.h2 && L1.last_row < q.h2 && L2.last_row < q.h2)
            return 0;
        const int G = L2.first_row - L1.first_row;
        if (G >= q.h3 && f.footTL() == 0 && RS.count() > 0)
            return 0;
        if (f.footTL() == 0 && f.footTR() == 0 && f.topR() < RP.edge(2) && G >= q.h3 + q.h12)
            return refuseForGood(s);
        if (T1.mid_right < L1.gravity_col && L1.gravity_col < L2.mid_left && L1.last_row - B1.first_row > q.h524)
            return 0;
        if (B1.first_row <= q.h3 && L1.gravity_col > B1.gravity_col && L2.gravity_col > B1.gravity_col)
            return refuseForGood(s);
    }
    if (nT == 3) {
        if (B1.first_row < q.h4)
            return 0;
        if (T1.gravity_col < T2.gravity_col && T2.gravity_col < T3.gravity_col && T2.last_row > q.h2 + q.h6 &&
            B1.first_row < T2.last_row)
            return 0;
    } else if (nT == 1) {
        if (T1.last_row <= q.h3 && B1.first_row <= T1.last_row)
            return 0;
        if (T1.last_row >= q.h2 && !f.lines(-2, 3))
            return 0;
    }
    if (nL == 0 && T1.gravity_col < T2.gravity_col && T2.gravity_col < T3.gravity_col && T2.last_row > q.h2 &&
        T2.last_row - B1.first_row > q.h524)
        return 0;
    if (f.leftLine() == 4 && f.footBR() > 0)
        return 0;
    if (nL == 1) {
        if (L1.gravity_col > T2.gravity_col && T2.last_row > q.h2 + q.h6 && B1.first_row < T2.last_row)
            return 0;
        if (L1.gravity_col > T1.gravity_col && L1.last_row > q.h2 + q.h6 && B1.first_row < L1.last_row)
            return 0;
        if (L1.gravity_col < T1.gravity_col && T1.last_row > q.h2 + q.h6 && B1.first_row < T1.last_row)
            return 0;
        if (L1.gravity_col < T1.gravity_col) {
            if (B1.gravity_col > L1.gravity_col && f.topL() > L1.mid_left && f.leftLine() != 1 && f.leftLine() != 3)
                return 0;
            if (T2.gravity_col > T1.gravity_col && B1.first_row <= T1.last_row && T1.mid_right < B1.first_start &&
                T1.last_row > q.h2 + q.h12)
                return 0;
        }
    }
    // Gives the row difference, one less than the number of rows: rows 5 to 9 give 4. The limits
    // it is compared with count the same way.
    const auto rows = [](const FRE_REGION& r) { return r.last_row - r.first_row; };
    if (nL == 2) {
        if (nT == 1 && rows(T1) > rows(L1)) {
            if (rows(T1) > rows(L2))
                return 0;
        }
        if (std::abs(rows(L1) - rows(L2)) > 5)
            return 0;
    }
    if (nT == 2 && nL == 1) {
        // A loop between two equally deep top bays is refused when the runs on both sides of its
        // middle get shorter from its first row to its last.
        if (B1.first_row > L1.last_row && inside(T1.gravity_col, L1.gravity_col, T2.gravity_col) &&
            std::abs(T1.last_row - T2.last_row) <= 2 && runCount(s, L1.first_row) == 5 &&
            runCount(s, L1.last_row) == 5 && runLength(s, L1.first_row, 1) > runLength(s, L1.last_row, 1) &&
            runLength(s, L1.first_row, 3) > runLength(s, L1.last_row, 3))
            return 0;
        if (B1.mid_left < L1.gravity_col && std::min<int>(T1.gravity_col, T2.gravity_col) > L1.gravity_col &&
            (rows(T1) - rows(L1) > 5 || rows(T2) - rows(L1) > 5))
            return 0;
    } else if (nT == 3 && nL == 0) {
        if (T1.gravity_col < T2.gravity_col && T2.gravity_col < T3.gravity_col && std::abs(rows(T1) - rows(T3)) > 5)
            return 0;
    }
    // Surviving every test is not yet a w, since exitW can still refuse a bottom bay cut in at the
    // lower right.
    return exitW(s, f);
}

} // extern "C"
