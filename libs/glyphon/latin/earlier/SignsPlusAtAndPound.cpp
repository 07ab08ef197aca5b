// The sign verifiers the discriminators hand shapes to: plus (or a small
// solid blob as full stop or middle dot), at sign, ampersand and number
// sign. None reads the shape key; each accepts with its code and flag 32.
#include "libs/glyphon/latin/earlier/EarlierShape.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// Every accepting path of the verifiers goes through acceptSign with this flag, except when
// FRE_star accepts inside FRE_plus, which returns 1 directly. The kSign value is therefore the one
// place to change the flag for all four signs.
constexpr uint16_t kSign = 32;
constexpr uint16_t kPlus = '+', kAt = '@', kAnd = '&', kNumber = '#';
constexpr uint16_t kFullStop = '.', kMiddleDot = 183;
constexpr int kLeft = 4, kRight = 2; // bay openings (open_dir)

// Ladder rungs past the ones Rungs names.
int hl(const FRE_CHAR_STATE* s, int i) { return s->height_ladder[i]; }
// The index goes straight into width_ladder without a bounds check, so callers must pass a valid
// rung. The wrappers below use fixed indexes.
int wl(const FRE_CHAR_STATE* s, int i) { return s->width_ladder[i]; }
int h34(const FRE_CHAR_STATE* s) { return hl(s, 17); }
int h23(const FRE_CHAR_STATE* s) { return hl(s, 15); }
int h512(const FRE_CHAR_STATE* s) { return hl(s, 9); }
int w23(const FRE_CHAR_STATE* s) { return wl(s, 15); }
int w712(const FRE_CHAR_STATE* s) { return wl(s, 13); }

// All four prone fields must be zero; a single non-zero one blocks the blob test and the first
// three plus tests, but not the last plus test.
bool cornersClear(const FRE_CHAR_STATE* s)
{
    return s->prone_8 == 0 && s->prone_6 == 0 && s->prone_2 == 0 && s->prone_4 == 0;
}

// Signed step row i (from 1) and its size; slots past the count read 0.
int stepRow(const Steps& st, int i) { return i >= 1 && i <= st.count() && i <= 8 ? st.row(i - 1) : 0; }
// Counting from 1 lets the callers number steps as they do rows of a sign. The bound of 8 holds
// even when count() is larger. A missing step reads 0, which is neither above nor below zero, so
// sign tests such as l2 < 0 fail on it without a separate count check.
int stepSize(const Steps& st, int i) { return i >= 1 && i <= st.count() && i <= 8 ? st.size(i - 1) : 0; }
// Signed turn row i (from 1) of a side profile.
int turnRow(const Side& p, int i) { return i >= 1 && i <= p.jumps() && i <= 8 ? p.jumpRow(i - 1) : 0; }

// a lies left of b on its first, middle and last rows.
bool leftOf(const FRE_REGION& a, const FRE_REGION& b)
{
    // The comparisons are strict, so two regions that share a column on one of the three rows are
    // not side by side.
    return a.first_end < b.first_start && a.mid_right < b.mid_left && a.last_end < b.last_start;
}

int acceptSign(FRE_CHAR_STATE* s, uint16_t code) { return accept(s, code, kSign); }

} // namespace

extern "C" {

// The tests run from special shapes to general ones: star, solid blob, then four plus tests that
// trade one kind of evidence for another. The first match wins, so moving a test changes which
// code a small shape gets.
int FRE_plus(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Shape f(s);
    const auto& q = f.q;
    const int dwh = std::abs(f.w - f.h);
    const Steps &LS = f.SL, &RS = f.SR;

    // A small square with one shallow bay above and below: the star first.
    if (f.h <= 22 && f.w <= 22 && dwh <= 3 && f.nSB == 1 && f.nST == 1 && s->upper_hbar && FRE_star(s) == 1)
        return 1;
    // A solid square blob: a dot, raised by its character type.
    if (dwh <= 2 && LS.count() == 0 && RS.count() == 0 && f.nST == 0 && f.nSB == 0 && cornersClear(s) &&
        static_cast<long>(s->black_count) > (2L * f.w * f.h) / 3)
        return acceptSign(s, charType(s) != 0 ? kMiddleDot : kFullStop);
    // With both bar flags set and steps on both sides, step rows are not examined. The looser
    // squareness limit of 4 is paid for by requiring both flags.
    if (s->upper_hbar && s->upper_vbar && dwh <= 4 && LS.count() > 0 && RS.count() > 0 && cornersClear(s))
        return acceptSign(s, kPlus);
    if (cornersClear(s) && f.leftWingRow() != 0) {
        // A step's sign gives its direction and its magnitude gives its row, hence std::abs before
        // comparing a negative step with a rung. Here the first step must be positive in the
        // second quarter and the second negative in the third.
        const int l1 = stepRow(LS, 1), l2 = stepRow(LS, 2), r1 = stepRow(RS, 1), r2 = stepRow(RS, 2);
        if (f.rightWingRow() != 0 && s->upper_hbar && s->upper_vbar && LS.count() == 2 && RS.count() == 2 &&
            between(q.h4, l1, q.h2) && l2 < 0 && between(q.h2, std::abs(l2), h34(s)) && between(q.h4, r1, q.h2) &&
            r2 < 0 && between(q.h2, std::abs(r2), h34(s)))
            return acceptSign(s, kPlus);
        // No step counts are needed here. Wing rows on both sides, a non-zero wing_row2, and a
        // left wing within q.h8 of the middle row stand in for them.
        if (f.rightWingRow() != 0 && s->wing_row2 != 0 && std::abs(f.leftWingRow() - q.h2) <= q.h8 &&
            dwh <= q.w8)
            return acceptSign(s, kPlus);
    }
    // The four steps of the cross bar, equal on both sides.
    if (dwh <= 2 && (f.leftWingRow() != 0 || f.rightWingRow() != 0) && LS.count() == 2 && RS.count() == 2) {
        // One wing row is enough here and the corners are not checked, so symmetry has to be
        // exact: l1 = 8, l2 = -15 passes against r1 = 8, r2 = -15 but fails against r2 = -14. The
        // top and bottom column limits keep the upright in the middle third.
        const int l1 = stepRow(LS, 1), l2 = stepRow(LS, 2), r1 = stepRow(RS, 1), r2 = stepRow(RS, 2);
        if (l1 >= q.h3 && r1 >= q.h3 && l2 < 0 && r2 < 0 && std::abs(l2) <= h23(s) && std::abs(r2) <= h23(s) &&
            std::abs(l1) == std::abs(r1) && std::abs(l2) == std::abs(r2) && stepSize(LS, 1) >= q.w4 &&
            stepSize(LS, 2) >= q.w4 && stepSize(RS, 1) >= q.w4 && stepSize(RS, 2) >= q.w4 && f.topL() >= q.w3 &&
            f.topR() <= w23(s) && f.botL() >= q.w3 && f.botR() <= w23(s))
            return acceptSign(s, kPlus);
    }
    return 0;
}

// Three routes lead to acceptance, chosen by loop count: four loops, two loops, or one loop with
// one to three right bays. Other loop counts end in 0.
int FRE_atsign(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Shape f(s);
    const auto& q = f.q;
    const Rows g{s};
    const int rpT = f.PR.jumps();
    // This filter applies to all three routes. Foot values are rejected when positive, so a
    // negative one passes.
    if (f.nST != 0 || f.nSB != 0 || f.footTL() > 0 || f.footBL() > 0 || f.footTR() > 0 || f.nLB != 0 ||
        f.SL.count() > 0 || f.PL.jumps() > 0 || f.nRB > 3 || rpT > 2 || f.nT != 0 || f.nB != 0)
        return 0;
    // L2 and L3 are read only under nLP == 4, where those loops exist.
    const FRE_REGION &L0 = f.LP, &L1 = f.LP2, &L2 = Shape::at(s->loops, 2), &L3 = Shape::at(s->loops, 3);
    // The a inside the ring: four loops, the middle two side by side.
    if (f.lines(-5, 4) && f.nLP == 4 && f.nRB == 0 && f.SR.count() == 0 && rpT == 0) {
        // L0 must start above both middle loops and still be open when they start, while L3 must
        // start below both. The middle pair may come in either order, so the L0 column test is
        // made against whichever of them lies on the left.
        if (L0.first_row < L1.first_row && L0.first_row < L2.first_row && L1.first_row < L0.last_row &&
            L2.first_row < L0.last_row && L1.last_row < L3.first_row && L3.first_row > L2.last_row &&
            L1.last_row - L1.first_row > q.h4 && L2.last_row - L2.first_row > q.h4 &&
            ((leftOf(L1, L2) && L0.mid_left < L1.mid_left) || (leftOf(L2, L1) && L0.mid_left < L2.mid_left)))
            return acceptSign(s, kAt);
    }
    // A four-loop shape that failed the test above stops here, as does a three-loop one.
    if (f.nLP > 2)
        return 0;
    // The negated differences are one-sided limits: L0 may end at most two rows below L1. With
    // L0.last_row = 20, L1.last_row = 18 passes and 17 fails, while any larger value passes this
    // clause.
    if (f.nLP == 2 && L0.first_row <= q.h6 && L1.last_row <= h23(s) && !(L0.last_row - L1.last_row > 2) &&
        L0.first_row < L1.first_row && !(L0.mid_left - L1.mid_left > 2) &&
        !(L1.mid_right < L0.mid_right && L1.gravity_col > L0.mid_right) && rpT == 2 && turnRow(f.PR, 1) < 0 &&
        std::abs(turnRow(f.PR, 1)) >= L1.last_row && turnRow(f.PR, 2) > 0) {
        // With one right bay, it must open left, start no higher than L1, and end its first row
        // left of L1.
        if (f.nRB == 0 || (f.nRB == 1 && f.RB.kind == kLeft && f.RB.first_end < L1.mid_left &&
                           f.RB.first_row >= L1.first_row))
            return acceptSign(s, kAt);
    }
    // Shapes without the line pattern must be set in by q.w4 at both top and bottom left, as a
    // round outline would be.
    if (!f.lines(-5, 4) && (f.topL() < q.w4 || f.botL() < q.w4))
        return 0;
    if (f.nLP != 1)
        return 0;
    const FRE_REGION &RB0 = f.RB, &RB1 = f.RB2, &RB2 = f.RB3;
    // Extra bays are admitted only in fixed places, and RB0 itself is checked after the switch for
    // all cases. A second bay must lie below the loop and end on the same row as RB0; a third must
    // open right, below both others.
    switch (f.nRB) {
    case 1:
        break;
    case 2:
        if (!(RB1.kind == kLeft && RB1.first_row > L0.last_row && RB1.last_row == RB0.last_row))
            return 0;
        break;
    case 3:
        if (!(RB1.kind == kLeft && RB2.kind == kRight && RB1.first_row > L0.last_row &&
              RB0.last_row < RB2.first_row && RB1.last_row < RB2.first_row))
            return 0;
        break;
    default:
        return 0;
    }
    // The loop sits inside the first bay's row span, starting later and ending earlier, and the
    // first turn on the right side comes below the loop.
    if (!(RB0.kind == kLeft && RB0.first_row < q.h4 && L0.first_row < q.h2 && RB0.first_row < L0.first_row &&
          h512(s) < L0.last_row && L0.last_row <= h34(s) && RB0.last_row > L0.last_row && L0.mid_left <= w712(s) &&
          L0.mid_right > q.w2 && RB0.mid_left < L0.mid_left && rpT >= 1 &&
          std::abs(turnRow(f.PR, 1)) > L0.last_row))
        return 0;
    // The expected number of ink runs on the loop's middle row depends on how far the bay reaches:
    // five if it extends past the loop's right side, four if it stops before the loop's left side.
    const int runs = g.runs(L0.mid_row);
    const bool ring = (runs == 5 && RB0.mid_right > L0.mid_right) || (runs == 4 && RB0.mid_right < L0.mid_left);
    if (ring && f.botR() > L0.mid_right)
        return acceptSign(s, kAt);
    return 0;
}

// The right bays must open right, left, right in that order. The counts come first in the
// condition, so the bays and second loop are compared only once they are known to exist.
int FRE_andsign(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Shape f(s);
    if (f.nLP == 2 && f.nB == 1 && f.nRB == 3 && f.RB.kind == kRight && f.RB2.kind == kLeft &&
        f.RB3.kind == kRight && f.B.first_row > f.RB.last_row && f.B.first_row > f.LP2.first_row)
        return acceptSign(s, kAnd);
    return 0;
}

int FRE_pound(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Shape f(s);
    const auto& q = f.q;
    const FRE_REGION &DT = f.T, &DB = f.B, &L = f.LP;
    // One bay must end above the middle row and the other start below it, which leaves the middle
    // for the crossing bars.
    if (!(f.nLB == 0 && f.nRB == 0 && f.nST == 0 && f.nSB == 0 && f.nT == 1 && f.nB == 1 && DT.last_row < q.h2 &&
          DB.first_row > q.h2))
        return 0;
    const int k = f.SL.count(), m = f.SR.count();
    // The lambdas keep stepRow's numbering from 1 and its 0 for a missing step.
    auto Ls = [&](int i) { return stepRow(f.SL, i); };
    auto Rs = [&](int i) { return stepRow(f.SR, i); };
    // The bars as alternating steps on the two sides; each difference is
    // the left row minus the right row, bounded from above only.
    if (k == 3 && m == 3) {
        // With three steps the sides are out of phase, so left step 2 pairs with right step 1 and
        // left step 3 with right step 2. For Ls(2) = -14, Rs(1) = -13 passes with a difference of
        // 1 and -12 fails.
        if (Ls(1) > 0 && Rs(1) < 0 && Ls(2) < 0 && Rs(2) > 0 && Ls(3) > 0 && Rs(3) < 0 &&
            std::abs(Ls(2)) - std::abs(Rs(1)) <= 1 && Ls(3) - Rs(2) <= 1 && DT.mid_row < Ls(1) &&
            Ls(1) < std::abs(Rs(1)) && Ls(3) < std::abs(Rs(3)) && std::abs(Rs(3)) < DB.mid_row)
            return acceptSign(s, kNumber);
    } else if (k == 4 && m == 4) {
        // With four steps the sides are in phase, so equal indexes pair up and share a sign.
        // Failure here still leaves the loop test below.
        if (Ls(1) > 0 && Rs(1) > 0 && Ls(3) > 0 && Rs(3) > 0 && Ls(2) < 0 && Rs(2) < 0 && Ls(4) < 0 && Rs(4) < 0 &&
            Ls(1) - Rs(1) <= 1 && std::abs(Ls(2)) - std::abs(Rs(2)) <= 1 && Ls(3) - Rs(3) <= 1 &&
            std::abs(Ls(4)) - std::abs(Rs(4)) <= 1 && DT.mid_row < Ls(1) && std::abs(Ls(4)) < DB.mid_row)
            return acceptSign(s, kNumber);
    }
    // The difference is one less than the column count: columns 5 to 9 give 4, which fails when
    // q.w4 is 5.
    auto midWide = [&](const FRE_REGION& r) { return r.mid_right - r.mid_left >= q.w4; };
    // The last route takes three or more steps a side and ignores their signs. It asks that the
    // first step be no lower than the loop's top and the last no higher than its bottom, with the
    // outline equally wide at top and bottom to within one column a side.
    if (f.nLP == 1 && DT.last_row <= q.h3 && DB.first_row >= h23(s) && k >= 3 && m >= 3 && midWide(DT) &&
        midWide(DB) && midWide(L) && f.lines(-1, 1) && f.topL() <= q.w3 && f.topR() >= w23(s) &&
        std::abs(f.topL() - f.botL()) <= 1 && std::abs(f.topR() - f.botR()) <= 1 &&
        std::abs(Ls(1)) <= L.first_row && std::abs(Ls(k)) >= L.last_row && std::abs(Rs(1)) <= L.first_row &&
        std::abs(Rs(m)) >= L.last_row)
        return acceptSign(s, kNumber);
    return 0;
}

} // extern "C"
