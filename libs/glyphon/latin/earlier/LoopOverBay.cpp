// One loop over one deep bay open at the bottom: A and R, and a, d, g, k,
// K, H, m, n, b with the touching pairs f+f and f+l; G and broken forms go
// to their own verifiers.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// Tells letters apart by an ordered cascade of geometric tests on one loop, the bay below it and
// the left and right outlines. FRE_AR measures the shape, settles some refusals and loops that
// reach the bottom, then enters smallShapes, which passes undecided shapes on through frame, bar,
// straightLeft, straightRight, sides and edgesRA. The first test that holds ends the run, so
// moving a test changes which letter wins. A return of 0 means refusal, while other returns mean
// that a letter was written or a verifier took over. Besides the character state, the steps share
// the measures kept in AR, some of which are filled only in bar.
int lm(const FRE_CHAR_STATE* s, int r) { return lead(s, r); }
// A row outside the image gives -1, one column before the image, and is not read.
int rb(const FRE_CHAR_STATE* s, int r) { return r >= 0 && r < s->height ? fre::RightmostBk(s, r) : -1; }
// The black span of a row: from its leftmost column to its trailing white.
int span(const FRE_CHAR_STATE* s, int r) { return r >= 0 && r < s->height ? rb(s, r) + 1 - lm(s, r) : 0; }
// The value is narrowed to a signed byte before it is compared, so a stored 255 reads as -1.
int type(const FRE_CHAR_STATE* s) { return static_cast<int8_t>(s->char_type); }
// The tolerance is one column, inclusive: 5 and 6 are near, 5 and 7 are not.
bool near(int a, int b) { return std::abs(a - b) <= 1; }

// Holds references to the Shape and regions that FRE_AR keeps on its stack, so an AR must not
// outlive that call.
struct AR {
    FRE_CHAR_STATE* s;
    const Shape& f;
    const FRE_REGION &L1, &B1, &RB1;
    int ex, exB, Rmean, Rmax;
    bool smallHook;
    // These stay 0 until bar fills them. straightLeft and sides read them, so a new path to either
    // must still pass through bar.
    int Wm = 0, sB = 0, sL = 0;

    int smallShapes();  // 5
    int frame();        // 6
    int bar();          // 7
    int straightLeft(); // 8
    int straightRight();// 9
    int sides();        // 10
    int edgesRA(int S, int sp, int Lmax, int Lmean, int Bmean); // 12
};

int AR::smallShapes()
{
    const auto& q = f.q;
    const int w = f.w;
    if (L1.last_row >= q.h2 + q.h6 && B1.first_row >= q.h2 + q.h6 && L1.last_end < q.w2 && B1.first_start > L1.last_end &&
        type(s) == 2)
        return accept(s, 'a', 32);
    const int ll = f.leftLine(), rl = f.rightLine();
    if ((ll == 5 || ll == 6) && (rl == -6 || rl == -4) && f.leftWaistRow() == 0 && L1.last_row < f.rightWaistRow() &&
        f.rightWaistRow() < B1.first_row && L1.last_row < q.h2 && q.h2 < B1.first_row &&
        B1.first_row - L1.last_row > q.h524 && B1.mid_left < B1.open_start && B1.mid_right > B1.open_end)
        return accept(s, 'g', 1);
    if (handOff(s, FRE_broken_g))
        return 1;
    // With a single right bay of kind 2, the shape goes on to the later tests only if that bay
    // reaches low enough and also starts above the open bay or has a far right outline over it.
    // Otherwise this block decides alone: b, k or refusal.
    if (f.nSB == 0 && L1.first_row >= q.h3 && f.nRB == 1 && RB1.kind == 2) {
        if ((RB1.last_row >= q.h2 || RB1.last_row > L1.first_row) &&
            (RB1.first_row < B1.first_row || f.PR.edge(0) > q.w2 + q.w12 || f.PR.edge(1) >= q.w2 + q.w12)) {
            // on to the hooks
        } else {
            // The top of the open bay must end left of the loop's right side. Loop end and bay
            // start both at or below h2 + h3 then give b; a higher pair can only be k.
            if (B1.first_end < L1.mid_right) {
                if (B1.first_row >= q.h2 + q.h3 && L1.last_row >= q.h2 + q.h3)
                    return accept(s, 'b', 32);
                if (exB < q.h4)
                    return accept(s, 'k', 32);
            }
            return 0;
        }
    }
    // The tests above run whether or not a small hook was found; everything from here on may take
    // its absence for granted.
    if (smallHook)
        return 0;
    if (f.footTL() > 0 && f.footTR() > 0 && L1.last_row - L1.first_row <= q.h4 && Rmax > q.w4) {
        // Upper and lower case share this form, so only the choice of first candidate depends on
        // height and on the previous character's class. The other case stays as second candidate.
        const bool small = L1.first_row >= q.h3 && s->prev_char_class == 3;
        FRE_write_result(s, small ? 'k' : 'K', 0, 0, 1);
        s->candidates[0] = small ? 'k' : 'K';
        s->candidates[1] = small ? 'K' : 'k';
        s->verifier_flags |= 16;
        return 1;
    }
    // Step rows can be negative, as the d test in FRE_AR shows, so only their distance from 0 is
    // compared. The count is tested first because row(0) needs a step to exist.
    if (L1.first_row >= q.h724 && f.SR.count() > 0 && std::abs(f.SR.row(0)) >= q.h524 &&
        f.PR.edge(0) <= L1.gravity_col && f.PR.edge(1) < L1.gravity_col) {
        if (f.nSB > 0 || (B1.first_end > w / 2 && L1.mid_right < B1.first_end))
            return 0;
        return accept(s, 'k', 32);
    }
    if (f.nST == 1 && L1.last_row <= q.h2 && f.footTL() >= q.w12 && f.footTR() >= q.w12 && f.footBL() >= q.w12 &&
        f.footBR() >= q.w12)
        return accept(s, 'H', 32);
    return frame();
}

int AR::frame()
{
    const auto& q = f.q;
    const int w = f.w, h = f.h;
    const Side &PL = f.PL, &PR = f.PR;
    // Past this gate the bay starts strictly below the loop's last row, so the gap g computed
    // further down is at least 1.
    if (B1.first_row < h / 3 || f.nRB > 1 || (f.nRB == 1 && RB1.kind != 2 && RB1.kind != 4) ||
        B1.first_row <= L1.last_row)
        return 0;
    // Compares the white left and right of the top: with w = 30, topL = 6 and topR = 22 the right
    // side has 29 - 22 = 7, a difference of 1. Below that centred top both outlines must run
    // straight to the bottom, within one column.
    if (std::abs((w - 1) - f.topR() - f.topL()) <= q.w12 && f.topL() - PL.edge(1) > q.w12 &&
        PR.edge(1) - f.topR() > q.w12 && L1.last_row <= q.h2 && f.nST == 0 && near(PL.edge(2), PL.edge(1)) &&
        near(PL.edge(3), PL.edge(1)) && near(f.botL(), PL.edge(1)) && near(PR.edge(2), PR.edge(1)) &&
        near(PR.edge(3), PR.edge(1)) && near(f.botR(), PR.edge(1)))
        return accept(s, 'A', 32);
    // A thin gap skips the remaining outline tests of this method. With h4 = 12 and h524 = 10, a
    // gap of 9 goes to bar at once, while 11 does so only if the loop starts high or nST is above
    // 0.
    const int g = B1.first_row - L1.last_row;
    if (g <= q.h4 && (g < q.h524 || L1.first_row <= q.h3 || f.nST > 0))
        return bar();
    // A straight left side without steps is settled here, as R or as a refusal, and never reaches
    // the A tests below.
    if (near(PL.edge(1), f.topL()) && near(PL.edge(2), f.topL()) && near(PL.edge(3), f.topL()) &&
        near(f.botL(), f.topL()) && f.SL.count() == 0)
        return exB <= q.h4 ? accept(s, 'R', 32) : 0;
    // Both outlines must spread downward, for example left margins 12, 9, 6, 3 with right edges
    // 17, 20, 23, 26. Equality is allowed only between left samples 0 and 1 and where the last
    // samples meet the bottom columns.
    if (PL.edge(0) >= PL.edge(1) && PL.edge(1) > PL.edge(2) && PL.edge(2) > PL.edge(3) && PL.edge(3) >= f.botL() &&
        PR.edge(0) < PR.edge(1) && PR.edge(1) < PR.edge(2) && PR.edge(2) < PR.edge(3) && PR.edge(3) <= f.botR() &&
        f.SL.count() == 0 && f.SR.count() == 0)
        return accept(s, 'A', 32);
    const bool footed = (f.footTL() > q.w12 && f.footBL() >= q.w12 && f.footBR() >= q.w12) ||
                        (f.footBL() >= 0 && f.footBR() >= 0 && f.lines(-3, 2));
    if (footed) {
        if (std::abs(f.footBL() - f.footBR()) <= q.w8 && f.topR() < PR.edge(1) && PR.edge(1) < PR.edge(2) &&
            PR.edge(2) < PR.edge(3) && L1.last_row - L1.first_row <= q.h6)
            return accept(s, 'A', 32);
    }
    if (f.rightLine() == -3 && f.footTR() == 0 && f.footTL() >= q.w8 && f.footBL() > q.w8 && f.footBR() > q.w8 &&
        std::abs(f.footBL() - f.footBR()) <= q.w8 && f.topR() <= PR.edge(1) && PR.edge(1) < PR.edge(2) &&
        PR.edge(2) < PR.edge(3) && L1.mid_left >= q.w3 && L1.last_row - L1.first_row < q.h4 &&
        L1.mid_right - L1.mid_left < q.w8)
        return accept(s, 'A', 32);
    // The right outline swings out and comes back in, as with edges 20, 24, 19, 26, where 19 falls
    // short of 24. This keeps R apart from A, whose right side goes on widening.
    const bool bowl = PR.edge(0) <= PR.edge(1) && (PR.edge(3) < PR.edge(1) || PR.edge(2) < PR.edge(1));
    if (f.footTL() >= q.w12 && f.footBL() >= q.w12 && bowl)
        return accept(s, 'R', 32);
    if ((f.footTL() > 0 && f.footBL() > 0) || (f.topL() <= 1 && f.botL() <= 1)) {
        if (near(PL.edge(2), PL.edge(1)) && near(PL.edge(2), PL.edge(3)) && bowl)
            return accept(s, 'R', 32);
    }
    // The left side slants as in an A, so R needs proof from the right: a waist on that side
    // alone, or a loop reaching more than two columns beyond the bay.
    if (PL.edge(1) > PL.edge(2) && PL.edge(2) > PL.edge(3)) {
        if ((f.waist() == 0 && f.leftWaistRow() == 0 && f.rightWaistRow() != 0) || L1.mid_right - B1.mid_right > 2)
            return accept(s, 'R', 32);
    }
    return bar();
}

int AR::bar()
{
    const auto& q = f.q;
    const int w = f.w, h = f.h;
    const Side &PL = f.PL, &PR = f.PR;
    int16_t first = 0, last = 0;
    s->upper_hbar = FRE_center_bar(s, &first, &last, L1.last_row, B1.first_row);
    s->upper_hbar_first = first;
    s->upper_hbar_last = last;
    // Reset to 0 and measured only for bar code 1 with rows inside the image. For other codes the
    // later width tests fail on this 0 even though upper_hbar may be nonzero.
    Wm = 0;
    if (s->upper_hbar == 1 && first >= 0 && last < h && first <= last)
        Wm = fre::verify::meanSpan(s, first, last);
    sB = span(s, B1.first_row);
    sL = span(s, L1.last_row);
    // Takes bays that begin within the last five rows: with h = 30, row 25 passes (29 - 25 = 4)
    // and row 24 does not. Every path inside returns, so such shapes never reach the tests for R
    // and A that follow.
    if (type(s) == 2 && f.nST == 0 && (h - 1) - B1.first_row <= 4 &&
        (f.topR() > q.w2 + q.w12 || (h - 1) - B1.first_row + 1 < q.h3)) {
        if (f.nRB == 1 && RB1.kind == 2 && RB1.first_row > q.h2)
            return RB1.gravity_col < B1.gravity_col ? 0 : accept(s, 'a', 32);
        if (f.footBL() < 2 && f.footBR() < 2 && L1.last_end < B1.first_start)
            return accept(s, 'a', 32);
        if (f.topL() > L1.mid_left)
            return accept(s, 'a', 32);
        // The bay closes in the left half while the loop lies in the right half.
        if (B1.last_end < q.w2 && L1.mid_left > q.w2)
            return accept(s, 'm', 32);
        // Looks at no more than the first eight right steps. One strictly between h4 and h2 + h6,
        // whatever its sign, rules out n.
        for (int i = 0; i < f.SR.count() && i < 8; ++i)
            if (q.h4 < std::abs(f.SR.row(i)) && std::abs(f.SR.row(i)) < q.h2 + q.h6)
                return 0;
        return accept(s, 'n', 32);
    }
    // This case is always refused. Its one lasting effect is the defect mark, set when the sides
    // do not slant and a high loop lies right of the middle with a high bay left of it.
    if (f.nRB == 1 && RB1.kind == 2 && f.nST == 0) {
        const bool slanted = PL.edge(0) > PL.edge(1) && PL.edge(1) > PL.edge(2) && PL.edge(2) > PL.edge(3) &&
                             PR.edge(0) < PR.edge(1) && PR.edge(1) < PR.edge(2) && PR.edge(2) < PR.edge(3);
        if (!slanted && L1.first_row <= q.h3 && B1.first_row <= q.h3 && L1.mid_left > q.w2 && B1.mid_right < q.w2)
            s->defect_mark = 1;
        return 0;
    }
    if (handOff(s, FRE_broken_capital_B))
        return 1;
    (void)w;
    return straightLeft();
}

int AR::straightLeft()
{
    const auto& q = f.q;
    const int w = f.w, h = f.h;
    const Side &PL = f.PL, &PR = f.PR;
    bool skip = f.wingRow() != 0 || f.leftWaistRow() != 0 || f.nST > 0;
    // Four samples must stay within two columns of the top left corner. A shape that passes is
    // decided in this method and does not go on to straightRight.
    for (int k = 1; k <= 4 && !skip; ++k)
        skip = std::abs(PL.edge(k) - f.topL()) > 2;
    if (skip)
        return straightRight();
    const bool noWaist = f.leftWaistRow() == 0 && f.rightWaistRow() == 0;
    // True when the ink touches both edges of the box at all four samples. Together with Wm == w
    // it describes an A that fills its box.
    bool plainSides = true;
    for (int k = 1; k <= 4; ++k)
        plainSides = plainSides && PL.edge(k) == 0 && PR.edge(k) == w - 1;
    if (L1.last_row > q.h3 + q.h12 && f.lines(-1, 1) && f.waist() == 0 && noWaist && f.topL() >= L1.mid_left &&
        L1.mid_right >= f.topR() && f.footTL() == 0 && f.footTR() == 0 && f.footBL() == 0 && f.footBR() == 0 &&
        s->upper_hbar != 0 && Wm == w && plainSides)
        return accept(s, 'A', 32);
    if (L1.first_row >= q.h3 + q.h12 && L1.last_row - L1.first_row <= q.h524)
        return accept(s, 'A', 32);
    const int ll = f.leftLine();
    if ((ll == 2 || (f.footTL() >= q.w8 && ll == 5) ||
         (f.footTL() >= q.w8 && ll == 1 && f.topR() <= L1.mid_right + 1)) &&
        f.rightLine() == -3 && noWaist && f.nRB == 0 && f.SR.count() == 0)
        return accept(s, 'A', 32);
    if (f.lines(-1, 1) && noWaist && L1.first_end - L1.first_start < q.w3 && f.topL() == (w - 1) - f.topR())
        return accept(s, 'A', 32);
    if (B1.last_end < L1.last_end)
        return 0;
    const int ml = L1.mid_row, mb = B1.mid_row;
    // Last veto before R: the right stroke is much thicker beside the loop than beside the bay.
    // With strokes of 9 and 3 columns and h6 = 5, the difference of 6 refuses.
    if (B1.first_row > L1.last_row && f.lines(-1, 1) && s->inner_line_code == 1 && s->inner_line_run == -1 &&
        B1.first_end > L1.mid_right && L1.mid_left - lm(s, ml) > 1 &&
        (lm(s, ml) - L1.mid_left) + (rb(s, ml) - L1.mid_right) > q.h6 && rb(s, mb) - B1.mid_right > 1 &&
        (rb(s, ml) - L1.mid_right) - (rb(s, mb) - B1.mid_right) > q.h6)
        return 0;
    (void)h;
    return ex <= f.h / 3 ? accept(s, 'R', 32) : 0;
}

int AR::straightRight()
{
    const auto& q = f.q;
    const Side &PL = f.PL, &PR = f.PR;
    // Here the right outline is the straight one and the left is not, the mirror of the previous
    // step, which points to a touching pair whose first letter is f.
    if (near(PR.edge(1), PR.edge(0)) && near(PR.edge(2), PR.edge(0)) && near(PR.edge(3), PR.edge(0)) &&
        std::abs(PL.edge(0) - PL.edge(1)) > 1 && L1.last_row < q.h2 + q.h12 && f.rightWaistRow() == 0 && f.nST == 0 &&
        !(f.wingRow() == 0 && f.leftWingRow() == 0) && f.topL() < L1.mid_right) {
        // The second letter is f only if the top right corner overhangs both the loop and the bay.
        // With w524 = 5, topR = 20 and right sides at 13 and 12, the overhangs of 7 and 8 give f;
        // otherwise it is l.
        const bool ff = L1.last_row <= f.wingRow() && f.topR() - L1.mid_right > q.w524 &&
                        f.topR() - B1.mid_right > q.w524;
        FRE_write_result(s, 'f', ff ? 'f' : 'l', 0, 2);
        s->verifier_flags |= 32 | 4;
        return 1;
    }
    return sides();
}

int AR::sides()
{
    const auto& q = f.q;
    const int w = f.w, h = f.h;
    const Side &PL = f.PL, &PR = f.PR;
    // A crossbar that juts out past the ink above and below it marks the pair: Wm = 28 against
    // spans of 22 and 23 passes for w8 = 4. It comes before the nST refusal because it holds for
    // any nST.
    if (s->prev_char_class == 3 && s->upper_hbar != 0 && Wm - sL > q.w8 && Wm - sB > q.w8 && PR.jumps() == 0)
        return acceptPair(s, 'f', 'f');
    if (f.nST > 0)
        return 0;
    // The start row is clamped to 0, and the sum is taken only if the rows are in order and end
    // inside the image; otherwise it counts as 0.
    const int S = L1.first_row <= L1.mid_row && L1.mid_row < h ? FRE_side_w_sum(s->gap_table, std::max<int>(0, L1.first_row),
                                                                                  L1.mid_row)
                                                              : 0;
    // Picks the row just below the middle of the junction: a loop ending at 20 and a bay starting
    // at 27 give 23 + 1 = 24. Its black span is the yardstick for the loop and bay widths below.
    const int j = (L1.last_row + B1.first_row) / 2 + 1;
    const int sp = span(s, j);
    const auto Lw = fre::verify::band(s, L1.first_row, L1.mid_row);
    const auto Bw = fre::verify::band(s, B1.mid_row, B1.last_row);
    if (f.lines(-1, 1) && f.leftWaistRow() == 0 && f.rightWaistRow() == 0 && f.waist() == 0 && f.footTL() > 0 &&
        f.footTR() > 0 && f.footBL() > 0 && f.footBR() > 0 && s->upper_hbar != 0 && Wm > q.w2 + q.w6)
        return accept(s, 'H', 32);
    if (near(PL.edge(1), f.topL()) && near(PL.edge(2), f.topL()) && near(PL.edge(3), f.topL()) &&
        near(f.botL(), f.topL()) && f.SL.count() == 0)
        return accept(s, 'R', 32);
    if (PR.edge(1) - rb(s, j) > 3 && PR.edge(3) - rb(s, j) > 2 && f.leftWaistRow() == 0)
        return accept(s, 'R', 32);
    // The outline grows downward through the junction, by averages or by widest rows, such as 16
    // over the loop, 20 at j and 24 over the bay. The block ends in A or a refusal, so edgesRA
    // sees only shapes that fail this test.
    if (S > q.w4 && ((Lw.average < sp && Bw.average >= sp) || (Lw.widest < sp && Bw.widest > sp))) {
        // A with a foot
        const Steps& RS = f.SR;
        if (f.footBR() > q.w524) {
            if (RS.count() != 0 && f.footBR() - f.footBL() > q.w8)
                return 0;
        }
        if (RS.count() != 0) {
            if (std::abs(RS.row(0)) < q.h2 + q.h12 && near(PL.edge(2), PL.edge(1)) && near(PL.edge(2), PL.edge(3)))
                return 0;
        }
        if ((f.leftWaistRow() != 0 || f.rightWaistRow() != 0) && f.leftLine() != 1 && f.leftLine() != 2)
            return 0;
        if (f.lines(-3, 2) && f.passMode() == 8 && f.nRB == 0 && RS.count() == 1 && f.footBL() >= 0 &&
            RS.row(0) > B1.first_row && RS.size(0) > q.w6 && RS.size(0) - f.footBL() >= 3 &&
            (f.botR() - PR.edge(2)) + (f.botL() - PL.edge(2)) > 2)
            return 0;
        return accept(s, 'A', 32);
    }
    (void)w;
    return edgesRA(S, sp, Lw.widest, Lw.average, Bw.average);
}

int AR::edgesRA(int S, int sp, int Lmax, int Lmean, int Bmean)
{
    const auto& q = f.q;
    const Side& PR = f.PR;
    const Side& PL = f.PL;
    const bool noWaist = f.leftWaistRow() == 0 && f.rightWaistRow() == 0;
    // Two R profiles: the loop is on average no wider than the junction but reaches its width
    // somewhere, or both loop and bay are wider than it, as 24 and 25 around 20.
    if (S <= q.w3 && f.leftWaistRow() == 0 && f.topR() - f.topL() > q.w4 &&
        ((Lmean <= sp && Lmax >= sp && Bmean > sp) || (Lmean > sp && Bmean > sp)))
        return accept(s, 'R', 32);
    if (PL.edge(1) > PL.edge(2) && PL.edge(2) > PL.edge(3) && f.waist() == 0 && f.leftWaistRow() == 0 &&
        f.rightWaistRow() != 0)
        return accept(s, 'R', 32);
    if (f.leftLine() == 1 && f.leftWaistRow() == 0 && f.rightWaistRow() != 0 && L1.last_row <= q.h2 &&
        B1.first_row < q.h2 + q.h6 && f.nST == 0 && f.nSB == 0)
        return accept(s, 'R', 32);
    if ((f.leftLine() == 1 || f.leftLine() == 2) && f.leftWaistRow() == 0 && f.footTR() == 0 &&
        (f.rightWaistRow() != 0 || Rmax >= q.w4) && PR.edge(1) > PR.edge(2) &&
        (PR.edge(3) > PR.edge(2) || L1.mid_right > B1.mid_right) && L1.last_row <= q.h2 &&
        B1.first_row <= q.h2 + q.h6 && f.nST == 0 && f.nSB == 0 &&
        (f.SL.count() == 0 || (f.SL.count() == 1 && f.SL.row(0) >= B1.mid_row)))
        return accept(s, 'R', 32);
    const bool rightSlant = f.rightLine() == -3 || f.rightLine() == -1;
    if (f.leftLine() == 2 && rightSlant && L1.first_row > q.h3 && L1.last_row < q.h2 + q.h6 && f.waist() == 0 &&
        noWaist && L1.last_end >= B1.first_start)
        return accept(s, 'A', 32);
    if ((f.leftLine() == 1 || f.leftLine() == 2) && rightSlant && L1.last_row < q.h2 + q.h6 && f.topL() >= q.w3 &&
        f.topR() <= q.w2 + q.w6 && f.topL() > L1.mid_left && L1.mid_right > f.topR() && noWaist)
        return accept(s, 'A', 32);
    if (f.lines(-1, 1) && f.waist() == 0 && noWaist && f.wingRow() == 0 && f.leftWingRow() == 0 &&
        f.rightWingRow() == 0 && f.nLB == 0 && f.nRB == 0 && f.nST == 0 && f.footTL() == 0 && f.footTR() == 0 &&
        f.footBL() == 0 && f.footBR() == 0 && std::abs((f.w - 1) - f.topR() - f.topL()) <= 1 && f.topL() > q.w3)
        return accept(s, 'A', 32);
    // The handoff stands last in the condition, so the verifier is called only when the measured
    // margins already allow it. The same holds for the next test.
    if (Rmean > 1 && Rmax > 1 && handOff(s, FRE_broken_8))
        return 1;
    if (type(s) == 2 && L1.last_row <= f.leftWaistRow() && handOff(s, FRE_broken_a))
        return 1;
    return 0;
}

} // namespace

extern "C" {

int FRE_AR(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const int h = f.h;
    const FRE_REGION &L1 = f.LP, &B1 = f.B, &RB1 = f.RB;
    // FRE_waist rewrites the waist in the state, here for the rows between loop and bay, so it
    // must run before the cascade asks for waist rows.
    FRE_waist(s, L1.last_row, B1.first_row);
    const int m = (B1.first_row + L1.last_row) >> 1;
    const auto right = fre::verify::trailingMargins(s, m, m + 2);
    int16_t a = 0, b = 0, c = 0, d = 0;
    FRE_check_small_hook(s, &a, &b, &c, &d);
    const bool smallHook = a || b || c || d;
    const int ml = L1.mid_row, mb = B1.mid_row;
    // Left strokes count negative and right strokes positive, so equal ones cancel. Ink from 2 to
    // 14 around a loop from 5 to 9 gives -3 + 5 = 2, a slightly heavier right side.
    const int ex = (lm(s, ml) - L1.mid_left) + (rb(s, ml) - L1.mid_right);
    const int exB = (lm(s, mb) - B1.mid_left) + (rb(s, mb) - B1.mid_right);
    // Values are matched to fields by position, and several neighbours are plain ints, so
    // reordering the fields of AR would mix them up without an error. The last three keep their
    // zero defaults.
    AR ar{s, f, L1, B1, RB1, ex, exB, right.left, right.right, smallHook};

    if (fre::verify::bigHook(s))
        return 0;
    if (type(s) == 4 && !f.lines(-3, 2) && B1.first_row - L1.last_row >= q.h524) {
        if (mouth(B1) <= 1)
            return 0;
        // The second run is read only if the bottom row has one. Otherwise col is 0, and the
        // refusal below would need a negative gravity column.
        const int col = runCount(s, h - 1) > 1 ? s->gap_table[h - 1].runs[1].start : 0;
        if (L1.mid_right <= col && B1.gravity_col < col)
            return 0;
    }
    if (f.nRB == 1 && RB1.kind == 2 && RB1.last_row > q.h2 + q.h12 && RB1.first_row < q.h2)
        return 0;
    int16_t left = 0, rightCross = 0, thick = 0;
    // Two rows are trimmed at each end of the loop, and of the three results only thick is used.
    FRE_cross(s, &left, &rightCross, &thick, L1.first_row + 2, L1.last_row - 2);
    if (q.h3 < thick && thick < q.h2 + q.h12 && handOff(s, FRE_capital_G))
        return 1;

    const Side& PL = f.PL;
    bool leftJut = false; // the d test of a loop reaching the bottom
    if (L1.last_row >= q.h2 + q.h724) {
        // the loop reaches the bottom
        if (f.nRB == 1 && RB1.kind == 2 && RB1.first_row > q.h2)
            return 0;
        if (B1.first_row >= q.h2 + q.h724) {
            // If this is false, the block below always returns, with a or with 0. If it is true,
            // the shape goes on to the d test further down.
            leftJut = PL.edge(0) - PL.edge(1) <= q.w6 || (f.rightWingRow() != 0 && f.rightWingRow() > q.h4);
            if (!leftJut) {
                if (L1.first_row > q.h3 && PL.edge(0) > q.w2 + q.w12) {
                    // provisional: stays when a later test of this step refuses
                    FRE_write_result(s, 'd', 0, 0, 1);
                    s->verifier_flags |= 32;
                } else if (L1.single_bay != 0) {
                    return 0;
                }
                const int lw = f.leftWingRow();
                if (lw > q.h4 && B1.first_row > lw) {
                    if (s->wing_lim_a > 0)
                        return 0;
                    if (PL.edge(0) - lm(s, lw) > 1 && lm(s, mb) - lm(s, lw) > 1)
                        return 0;
                }
                // Refuses only a single right jump strictly between h6 and h2. With h6 = 6 and h2
                // = 18, one jump at row 10 refuses, while a jump at row 18 or two jumps give a.
                const int j = f.PR.jumpRow(0);
                if (f.PR.jumps() != 1 || j < 1 || j <= q.h6 || j >= q.h2)
                    return accept(s, 'a', 32);
                return 0;
            }
        }
    }
    if (leftJut && PL.edge(0) > q.w2 && L1.first_row > q.h3) {
        // d with a left jut
        const Steps& LS = f.SL;
        // Accepts either one left step far enough from the top, or a small negative step near the
        // top followed by one at or above the loop's first row, with feet at top left and bottom
        // right. Without such a stroke the shape still enters the cascade.
        bool stroke = false;
        if (LS.count() == 1)
            stroke = std::abs(LS.row(0)) >= q.h4;
        else if (LS.count() == 2 && LS.row(0) < 0 && std::abs(LS.row(0)) <= q.h12 && q.h4 <= LS.row(1) &&
                 LS.row(1) <= L1.first_row && f.footTL() >= q.w8)
            stroke = f.footBR() >= q.w8;
        if (stroke)
            return ex > q.h4 ? 0 : accept(s, 'd', 32);
    }
    return ar.smallShapes();
}

} // extern "C"
