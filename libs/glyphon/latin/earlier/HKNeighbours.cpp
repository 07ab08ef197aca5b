// An ascender over a bay open at the bottom: h, k and their neighbours b,
// n, x, K, H and 6, and the touching pairs f + i and f + t. On the way the
// shape is offered to the f + u and r + r pairs and to the broken g and 8.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// The exits with their codes and flags.
int exitH(FRE_CHAR_STATE* s) { return accept(s, 'h', 32); }
// exitB() and exitBBare() both answer b and differ just in the last argument to accept(): hAndB()
// passes 1, sixKB() passes 0. The k exits are split the same way, 32 from sideBays() and 0 from
// sixKB().
int exitB(FRE_CHAR_STATE* s) { return accept(s, 'b', 1); }
int exitBBare(FRE_CHAR_STATE* s) { return accept(s, 'b', 0); }
int exitKBare(FRE_CHAR_STATE* s) { return accept(s, 'k', 0); }
int exitK(FRE_CHAR_STATE* s) { return accept(s, 'k', 32); }
int exitCapitalK(FRE_CHAR_STATE* s) { return accept(s, 'K', 32); }

// Answers 0 and leaves the note that bars the patch step and the
// low-quality conversion for this image.
int refuseForGood(FRE_CHAR_STATE* s)
{
    s->defect_mark = 1;
    return 0;
}

// Start and length of white run k of row r (0 outside the row).
int runStart(const FRE_CHAR_STATE* s, int r, int k)
{
    // A missing run gives 0, which is also the start of a run in the first column. A caller that
    // must tell the two apart has to look at runCount() first, as sixKB() does before it reads run
    // 2.
    return k >= 0 && k < runCount(s, r) ? s->gap_table[r].runs[k].start : 0;
}

// The left and right edge codes over rows a..b (none when the rows do not
// lie in the image).
struct EdgeCodes {
    bool made = false;
    int left = 0, right = 0;
};
EdgeCodes edges(FRE_CHAR_STATE* s, int a, int b)
{
    // A range that is reversed or leaves the image is not an error: made stays false and both
    // codes stay 0. sixKB() relies on this when two jumps lie close together: with jumps at rows
    // 10 and 11 it asks for rows 11..10, gets nothing, and skips the test on the codes.
    if (a < 0 || b >= s->height || a > b)
        return {};
    const auto c = fre::verify::lineCodes(s, a, b);
    return {true, c.left, c.right};
}

// The rightmost black column of a row inside the image (-1 outside).
int rightmost(const FRE_CHAR_STATE* s, int r) { return r >= 0 && r < s->height ? fre::RightmostBk(s, r) : -1; }

// Carries what FRE_hk() has measured into the branch methods. The references point at that call's
// Shape and its regions, so an HK must not outlive the call. LI and RI are the widest left and
// right margins around the waist; S is the FRE_h_bar() result for the rows above the bay.
struct HK {
    FRE_CHAR_STATE* s;
    const Shape& f;
    int LI, RI, S;
    const FRE_REGION &B, &T, &R0, &R1;
    // the bay's first row less the left stem's width on its middle row
    int stem() const { return B.first_row - (B.mid_left - lead(s, B.mid_row)); }
    int L(int k) const { return f.PL.edge(k); }
    int R(int k) const { return f.PR.edge(k); }

    int sixKB();       // 15
    int sideBays();    // 17
    int nBranch();     // 18
    int hAndB();       // 19
};

// Reached from FRE_hk() when there is neither a top bay nor a right bay and S exceeds q.h6.
// Refusals come first, then a single right jump is judged, then the left line code chooses whether
// 6 or b is tried. What survives the last refusals is h.
int HK::sixKB()
{
    const auto& q = f.q;
    const int h = f.h;
    const Steps& SR = f.SR;
    const int n = SR.count();
    // Step rows carry a sign, so positions are compared through std::abs(). The count is tested
    // before row(n - 1) is read, and that order has to stay. This refusal is the lasting kind: it
    // also leaves the mark.
    if (f.rightWingRow() > q.h6 && n > 0 && SR.row(n - 1) < 0 && B.first_row <= std::abs(SR.row(n - 1)) &&
        std::abs(SR.row(n - 1)) < B.mid_row)
        return refuseForGood(s);
    const int c = f.PR.jumps();
    if (c > 1 && std::abs(f.PR.jumpRow(c - 1)) < B.first_row)
        return 0;
    if (f.wingRow() >= q.h6 && f.footBL() == 0 && B.open_start - B.mid_left > q.w8 && B.open_end - B.mid_right > 1 &&
        runStart(s, h - 2, 1) + runLength(s, h - 2, 1) > B.mid_right)
        return 0;
    if (c == 1) {
        const int j = f.PR.jumpRow(0);
        // One jump far above the bay means k unless the rows between them have left code 1. With
        // left code 1, a right code of -3 turns the k into a plain refusal.
        if (B.first_row - std::abs(j) >= q.h3 + q.h12) {
            const EdgeCodes e = edges(s, std::abs(j), B.first_row);
            if (e.left != 1)
                return exitKBare(s);
            return e.right == -3 ? 0 : exitKBare(s);
        }
        // The comparison uses the signed row, so a negative jump enters this block too and is then
        // turned away by j >= 1. A jump at -3 therefore answers 0, while a positive one at or
        // below q.h524 skips the block and meets the general tests further down.
        if (j < q.h524) {
            if (!(f.footBL() >= 0 && f.footBR() >= 0 && std::abs(f.footBL() - f.footBR()) <= q.w8 && j >= 1))
                return 0;
            if (f.nB != 1)
                return exitH(s);
            const int m = B.mid_row;
            if (runCount(s, m) > 3)
                return 0;
            // Compares the stem beside the bay with the ink in the row just above the jump. With
            // B.mid_left 12 and a margin of 2 the stem measures 10; ink from column 3 to 6
            // measures 3; the difference of 7 refuses the shape if q.h524 is below 7. The test on
            // std::abs(j) keeps the row index positive.
            if (std::abs(j) > 1 && (B.mid_left - lead(s, m)) - (rightmost(s, std::abs(j) - 1) - lead(s, std::abs(j) - 1)) >
                                       q.h524)
                return 0;
            // Low in the legs the bay should still be where its last row left it. With three white
            // runs, run 1 may start at most one column to the right of B.last_start. With four,
            // run 2 is tested instead, unless it starts at or beyond B.mid_right, which already
            // settles for h.
            const int r = q.h2 + q.h3;
            const int runs = runCount(s, r);
            if (runs == 3)
                return runStart(s, r, 1) - B.last_start > 1 ? 0 : exitH(s);
            if (runs == 4) {
                if (B.mid_right <= runStart(s, r, 2))
                    return exitH(s);
                return runStart(s, r, 2) - B.last_start > 1 ? 0 : exitH(s);
            }
            return exitH(s);
        }
    }
    if (f.leftWingRow() > q.h524)
        return 0;
    const int ll = f.leftLine();
    if (ll == 2 && f.footBR() >= f.footBL() && f.topR() >= B.gravity_col && B.open_end > B.mid_right &&
        runStart(s, h - 2, 1) + runLength(s, h - 2, 1) - 1 >= B.mid_right)
        return 0;
    if ((ll == 1 || ll == 2 || ll == 4) && f.footTL() == 0 && f.footBL() == 0 && f.footBR() > q.w524)
        return 0;
    bool toEleven = false;
    // A 6 is a bowl whose bottom has a gap of at most 2: there are no feet at the tested corners,
    // both top corners lie to the right of the bay's middle edges, and both bottom corners are
    // drawn in from edge sample 3. Left line codes other than 1 skip the b test below.
    if (ll == 4) {
        if (f.footBR() == 0 && f.footTL() == 0 && f.footBL() == 0 && f.topL() > B.mid_left &&
            f.topR() > B.mid_right && f.botL() > L(3) && R(3) > f.botR() && mouth(B) <= 2)
            return accept(s, '6', 32);
        toEleven = true;
    } else if (ll != 1) {
        toEleven = true;
    }
    if (!toEleven) {
        // b with one stem on the left
        bool toB = true;
        if (s->inner_line_run == -1 &&
            !(f.rightLine() == -5 && f.topL() < f.botL() && B.mid_right - B.mid_left + 1 > q.w3 + q.w12))
            toB = false;
        if (toB && f.footBR() == 0 && f.footBL() < 2) {
            // d is how far the bay closes in from the right towards its mouth. With B.mid_right 14
            // and B.open_end 11, d is 3 and b is possible; a d of 2 also needs f.innerBL() above
            // q.w8, and a d of 1 or less never gives b.
            const int d = B.mid_right - B.open_end;
            if (!(d <= 1 || (d == 2 && f.innerBL() <= q.w8)) &&
                !(B.open_start <= B.mid_left && runStart(s, h - 2, 1) <= B.mid_left))
                return exitBBare(s);
        }
    }
    // 15.11 onward
    if (static_cast<double>(h) < 1.4 * f.w && f.nB == 1 && stem() < q.h4)
        return 0;
    // j0 is used only in tests that also require c to be positive, so its value without a jump
    // does not matter. The codes are then taken below the first jump, down to the second jump if
    // there is one, or to row q.h2 + q.h3.
    const int j0 = f.PR.jumpRow(0);
    EdgeCodes e;
    if (c == 1 && q.h6 < j0 && j0 < q.h2)
        e = edges(s, j0 + 1, q.h2 + q.h3);
    else if (c == 2 && q.h6 < j0 && j0 < q.h2)
        e = edges(s, j0 + 1, std::abs(f.PR.jumpRow(1)) - 1);
    if (e.made && e.left == 1) {
        if (e.right == -3 || s->inner_line_run == -3)
            return 0;
        if (f.nB == 1 && c > 0 && 0 < j0 && j0 < B.first_row && (B.first_row - j0) - (B.mid_left - lead(s, B.mid_row)) > q.h6)
            return 0;
    }
    for (int i = 0; i < n; ++i)
        if (SR.row(i) < 0 && q.h3 <= std::abs(SR.row(i)) && std::abs(SR.row(i)) < B.mid_row)
            return 0;
    return exitH(s);
}

// Looks for k through one right bay of kind 2, or for H and K through one top bay. A shape that
// lacks the needed bays goes on to nBranch(), whereas a plain 0 ends the search.
int HK::sideBays()
{
    const auto& q = f.q;
    if (L(1) < L(2) && L(2) < L(3) && f.botL() > L(3))
        return 0;
    if (f.nRB != 0) {
        if (!(f.nRB == 1 && R0.kind == 2))
            return nBranch();
        // The right bay has to start in the upper part and end before q.h2 + q.h4, and the ink
        // must not reach further right at the top of the lower bay than at its last row, since the
        // leg of a k runs outwards.
        if (R0.first_row >= q.h2 || R0.last_row >= q.h2 + q.h4 || (RI <= q.w3 && B.first_row <= q.h2 + q.h8) ||
            rightmost(s, B.first_row) > rightmost(s, B.last_row))
            return nBranch();
        // The limit of 6 is in rows and does not scale with the height: bays spanning 12 and 18
        // rows still pass, 12 and 19 do not.
        if (std::abs((B.last_row - B.first_row) - (R0.last_row - R0.first_row)) > 6)
            return 0;
        const int sl0 = std::abs(f.SL.row(0));
        if (f.SL.count() > 0 && q.h4 < sl0 && sl0 < q.h2 + q.h4 && f.SL.size(0) > q.h12)
            return 0;
        return exitK(s);
    }
    if (!(f.nT == 1 && RI >= q.w524 && T.last_row < q.h2 + q.h6))
        return nBranch();
    if (f.cutPass()) {
        const int w8 = q.w8;
        // H wants a full notch at each of the eight foot and inner measures, both bays at least
        // q.w3 wide, and corners that line up to within two columns. When this fails but both
        // right feet nearly equal RI, the refusal below keeps the shape from being read as K.
        if (f.lines(-1, 1) && s->inner_line_code == 1 && s->inner_line_run == -1 && f.footTL() >= w8 &&
            f.footBL() >= w8 && f.footTR() >= w8 && f.footBR() >= w8 && f.innerTL() >= w8 && f.innerTR() >= w8 &&
            f.innerBL() >= w8 && f.innerBR() >= w8 && R(2) > T.mid_right && R(2) > B.mid_right &&
            R(2) > q.w2 + q.w6 && T.mid_right - T.mid_left + 1 >= q.w3 && B.mid_right - B.mid_left + 1 >= q.w3 &&
            std::abs(f.topL() - f.botL()) <= 2 && std::abs(f.topR() - f.botR()) <= 2 &&
            (RI - f.footTR() <= 1 || RI - f.footBR() < 2))
            return accept(s, 'H', 32);
        if (f.footTR() > 0 && f.footBR() > 0 && RI - f.footTR() < 2 && RI - f.footBR() < 2)
            return 0;
    }
    if (f.leftLine() == 1 || f.leftLine() == 2)
        return exitCapitalK(s);
    if (!(f.topL() < 2 && f.botL() < 2) &&
        (f.footTL() < q.w8 || f.footBL() < q.w8 || std::abs(f.footTL() - f.footBL()) > 1))
        return nBranch();
    if (RI - LI >= q.w524 && B.first_end > T.last_end && f.innerBL() >= q.w8 && f.innerBR() == 0)
        return exitCapitalK(s);
    return nBranch();
}

// Separates n from the shapes with an ascender. n needs one right bay of kind 2 starting below
// q.h2 and no right jump; otherwise the shape passes to hAndB(), provided S exceeds q.h6. Both
// ways into hAndB() keep that condition on S.
int HK::nBranch()
{
    const auto& q = f.q;
    const int h = f.h;
    if (f.nST != 1 && S > q.h6)
        return hAndB();
    if (!(f.nRB == 1 && R0.kind == 2 && R0.first_row > q.h2 && f.PR.jumps() == 0))
        return S <= q.h6 ? 0 : hAndB();
    const bool bothWings = f.leftWingRow() != 0 && f.rightWingRow() != 0;
    bool stepFive = false;
    if (h > q.w2 + q.w6) {
        stepFive = bothWings;
    } else if (bothWings) {
        return 0;
    }
    // Written without the negations, this sets stepFive when wingRow() is at least q.h8 and
    // wing_lim_b is at least 4. The flag has an effect only together with two or more right steps,
    // and the refusal then leaves the mark.
    if (!stepFive && !(f.wingRow() < q.h8 || s->wing_lim_b < 4))
        stepFive = true;
    if (stepFive && f.SR.count() > 1)
        return refuseForGood(s);
    if (f.w > h / 2 && R0.wide_len >= B.wide_len && f.SR.count() > 0 && f.SR.row(0) < 0 &&
        std::abs(f.SR.row(0)) >= q.h3 && f.SR.size(0) > q.h3 + q.h12)
        return 0;
    // stem() compares the depth of ink above the bay with the thickness of the left stem. A bay
    // starting at row 5 beside a stem of 4 gives 1, as the arch of an n would; a start at row 14
    // gives 10, which points to an ascender.
    if (f.nB == 1 && stem() >= q.h6)
        return 0;
    if (R(4) - R(2) > q.h3)
        return 0;
    return accept(s, 'n', 32);
}

// A long series of refusals, with h as the answer for what remains. The order matters: the early h
// exit comes before the refusals that follow it, and b is asked only with left line code 1, after
// the checks on the right steps.
int HK::hAndB()
{
    const auto& q = f.q;
    const int h = f.h, w = f.w;
    const int fr = B.first_row;
    if (fr > q.h2 + q.h12 && !(static_cast<int8_t>(s->char_type) == 5 && fr <= q.h2 + q.h6))
        return 0;
    if (B.single_bay != 0)
        return 0;
    const Steps& SR = f.SR;
    const int n = SR.count();
    if (f.leftLine() == 2 && f.topR() <= B.first_end && q.h3 < fr && fr < q.h2 + q.h6 && f.wingRow() == 0 &&
        f.leftWingRow() == 0 && f.rightWingRow() == 0 && f.nST == 0 && f.nSB == 0 && f.nLB == 0 &&
        f.SL.count() == 0 && f.footBR() == 0 && f.innerBL() == 0) {
        // A wide mouth blocks the early h only when f.innerBR() is below 1. Failing here is not a
        // refusal, since the shape still goes through the tests below.
        const bool wideMouth = B.open_end >= q.w2 || mouth(B) > 3;
        if (f.innerBR() >= 1 || !wideMouth) {
            if (n == 0)
                return exitH(s);
            if (n == 1 && q.h4 < SR.row(0) && SR.row(0) < fr)
                return exitH(s);
        }
    }
    if (R(0) > q.w2 + q.w6)
        return 0;
    if (f.footBL() == 0 && f.footBR() > q.w524)
        return 0;
    if (f.nRB == 1 && R0.kind == 2) {
        if (fr > R0.last_row &&
            ((R0.last_end > q.h3 + q.h12 && R0.last_end - R0.last_start > 4) || f.wingRow() >= R0.last_row))
            return 0;
        if (R0.first_row < B.mid_row && B.mid_right < R0.last_start && w / 2 < R0.last_start)
            return 0;
    }
    if (f.nRB == 2 && R0.kind == 2 && R1.kind == 4)
        return 0;
    if (n > 1 && std::abs(SR.row(0)) <= q.h6 && SR.row(1) < 0 && std::abs(SR.row(1)) <= fr)
        return 0;
    if (f.wingRow() != 0 && B.open_end - B.mid_right > q.w8)
        return 0;
    // The count guards both reads of SR. Unlike the refusals around them, these two leave the
    // mark.
    if (n > 1) {
        if (f.rightWingRow() > q.h6 && std::abs(SR.row(n - 1)) < B.mid_row)
            return refuseForGood(s);
        if (std::abs(SR.row(1)) < B.mid_row && f.nRB >= 2 && R0.kind == 2 && R0.first_row < fr)
            return refuseForGood(s);
    }
    if (f.nRB >= 2 && R0.kind == 2 && R1.kind == 2 && R0.last_row < B.mid_row && R1.last_row < B.mid_row)
        return 0;
    if (std::abs(R(2) - R(1)) <= 1 && std::abs(R(2) - R(3)) <= 1 && f.topR() >= B.gravity_col)
        return 0;
    if (n > 2)
        return 0;
    if (f.leftLine() == 1) {
        if (n == 1 && SR.row(0) > B.mid_row && f.topR() > B.mid_right)
            return 0;
        // The bay must close in by at least three columns on the right, and one of three signs
        // must show that it also closes on the left or is nearly shut. If none holds, the inner
        // notches below can still give b.
        if (s->inner_line_run != -1 && f.footBR() == 0 && f.footBL() < 2 && B.mid_right - B.open_end > 2) {
            if (B.open_start > B.mid_left)
                return exitB(s);
            if (B.gravity_col > B.open_end && B.open_end - B.mid_left <= 2)
                return exitB(s);
            if (runStart(s, h - 2, 1) > B.mid_left)
                return exitB(s);
        }
        if (f.footBL() == 0 && f.footBR() == 0) {
            if (f.innerBL() >= q.w524 && f.innerBR() > 0)
                return exitB(s);
            if (f.innerBL() > 1 && f.innerBR() >= q.w524)
                return exitB(s);
        }
    }
    if (f.nRB == 1 && R0.kind == 2 && R0.last_end > B.first_end)
        return 0;
    if (static_cast<double>(h) < 1.2 * w && f.nB == 1 && stem() < q.h4)
        return 0;
    return exitH(s);
}

} // namespace

extern "C" {

// Settles the pairs and the two-bay k first, then measures S and picks a branch by the bays: x and
// K here, or sixKB() or sideBays(). Each handOff() sits at a fixed place in the order, because a
// later test could otherwise claim or refuse a shape meant for it.
int FRE_hk(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const int h = f.h, w = f.w;
    const FRE_REGION &B = f.B, &T = f.T;
    if (f.PL.jumps() > 0 && std::abs(f.PL.jumpRow(0)) < q.h4 && f.PL.jumpSize(0) > w / 3)
        return 0;
    FRE_super_fault(s);
    if (s->empty_bottom_left || s->empty_bottom_right)
        return 0;
    // The index is held below FRE_MAX_REGIONS as well as the count, so the region table is never
    // read past its end. For a bay that reaches from the upper half to the lower bay's middle row,
    // the f + u answer is final, whether it is yes or no.
    for (int i = 0; i < f.nRB && i < FRE_MAX_REGIONS; ++i) {
        const FRE_REGION& r = s->right_bays->regions[i];
        if (r.kind != 2)
            continue;
        if (r.first_row <= q.h2 && r.last_row >= B.mid_row)
            return handOff(s, FRE_2char_fu) ? 1 : 0;
        if (B.first_row <= q.h2 && r.last_row < B.mid_row && r.open_start > q.w2 + q.w8)
            return 0;
    }
    if (f.nSB != 0)
        return 0;
    int p = h / 2;
    // Places the waist between the two facing bays. With T.last_row 9 and B.first_row 14 it gives
    // p = 12, and the margins are then taken over rows 11 to 13.
    if (f.nT == 1)
        p = (B.first_row + T.last_row) / 2 + 1;
    else if (f.nRB < 3)
        p = (B.first_row + f.RB.last_row) / 2 + 1;
    const auto margins = fre::verify::widestMargins(s, p - 1, p + 1);
    const int LI = margins.left, RI = margins.right;
    if (handOff(s, FRE_2char_rr))
        return 1;

    const FRE_REGION &R0 = f.RB, &R1 = f.RB2;
    // k with two right bays
    if (f.nRB == 2 && R0.kind == 2 && R1.kind == 2 && R0.first_row < q.h2 && R1.first_row > q.h2 + q.h6 &&
        RI >= q.w3) {
        if (f.leftLine() == 1 && f.SR.count() > 0 && R0.first_end < R0.open_start && f.topR() > B.gravity_col)
            return 0;
        return accept(s, 'k', 32);
    }
    // f + i
    const int pr0 = f.PR.jumpRow(0), pr1 = f.PR.jumpRow(1);
    if (f.nLB == 0 && f.nRB == 0 && f.nST == 0 && f.PR.jumps() == 2 && pr0 < 0 && pr1 > 0 && pr1 < B.first_row &&
        B.first_row < q.h2 && f.rightLine() == -1 && (f.leftLine() == 1 || f.leftLine() == 2) &&
        pr1 <= f.leftWingRow() && f.leftWingRow() < B.first_row && f.wingRow() == 0 && f.rightWingRow() == 0 &&
        f.footTL() == 0 && f.PL.jumps() == 0 && f.topL() >= q.w524 && f.topR() >= q.w2 + q.w4 &&
        B.mid_left > f.topL() && f.footBL() >= 0 && f.footBR() >= 0 && f.innerBR() == 0 &&
        std::abs(f.footBL() - f.footBR()) <= 3)
        return acceptPair(s, 'f', 'i');
    if (handOff(s, FRE_broken_g))
        return 1;
    if (f.nRB != 0 && R0.kind == 4)
        return 0;
    // f + t
    if (f.nRB == 1 && R0.kind == 2 && f.lines(-1, 1) && f.nLB == 0 && f.PL.jumps() == 0 && f.nST == 0 &&
        f.nSB == 0 && R0.last_row <= f.leftWingRow() && f.leftWingRow() <= B.first_row &&
        R0.last_row <= f.rightWingRow() && f.rightWingRow() <= B.first_row && R0.last_row < B.first_row &&
        B.first_row < q.h2 && R0.mid_left < f.topR() && f.topR() <= R0.gravity_col &&
        R0.mid_right - R0.mid_left + 1 >= q.w3 && B.mid_right - B.mid_left + 1 >= q.w3 &&
        R0.mid_left < B.gravity_col && B.gravity_col < R0.mid_right && f.footTL() == 0 && f.footTR() == 0 &&
        f.footBL() == 0 && f.innerBL() == 0 && f.innerBR() == 0 && f.footBR() > q.w8)
        return acceptPair(s, 'f', 't');
    if (f.PR.jumps() == 1 && std::abs(pr0) <= f.leftWingRow() && f.leftWingRow() <= B.first_row)
        return 0;
    int16_t a = 0, b = 0;
    // The last two rows before the bay's first row are reduced to one left out, so a bay starting
    // at row 0 or 1 has no rows to measure and S is 0.
    const int S = B.first_row - 2 >= 0 ? FRE_h_bar(s->gap_table, &a, &b, 0, std::min<int>(B.first_row - 2, h - 1)) : 0;

    HK k{s, f, LI, RI, S, B, T, R0, R1};
    if (f.nT == 1) {
        // x needs both margins to be at least q.w4 deep and to differ by less than q.w4. An uneven
        // waist goes to sideBays(), where K is asked again under other conditions.
        if (k.L(2) < k.L(1) || LI < q.w4 || RI < q.w4 || std::abs(LI - RI) >= q.w4)
            return k.sideBays();
        if (B.first_end > T.last_end && (f.leftLine() == 1 || f.leftLine() == 2) && f.topL() - f.botL() >= q.w8 &&
            f.innerBL() >= q.w8 && f.innerBR() == 0 && RI - LI >= q.w8)
            return accept(s, 'K', 32);
        if (handOff(s, FRE_broken_8))
            return 1;
        return accept(s, 'x', 16, 'X');
    }
    if (f.nT == 0 && f.nRB == 0 && S > q.h6)
        return k.sixKB();
    return k.sideBays();
}

} // extern "C"
