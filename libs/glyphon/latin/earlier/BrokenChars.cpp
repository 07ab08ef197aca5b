// Characters whose outline has a gap: the bay the gap opens stands where the
// intact letter has a loop (or the reverse). Each verifier recognises one
// character from its damaged shape; FRE_broken_char_recog picks one by key
// for the keys the earlier key switch has no discriminator for.
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// "m between a and b": the halving done by an arithmetic shift, plus one.
int midBetween(int a, int b) { return ((a + b) >> 1) + 1; }

// Widest left (first) and right (second) margins over rows m-1..m+1.
fre::verify::Margins marginsAround(const FRE_CHAR_STATE* s, int m)
{
    return fre::verify::widestMargins(s, m - 1, m + 1);
}

// Exact zero at all four corners: a negative foot fails here, while the fallback in FRE_broken_o
// lets it pass with <= 0.
bool allFeetZero(const Shape& f)
{
    return f.footTL() == 0 && f.footTR() == 0 && f.footBL() == 0 && f.footBR() == 0;
}

// Route 1 of the 'o' verifier: a cup (one top bay).
int brokenOCup(FRE_CHAR_STATE* s, const Shape& f, bool& fallback)
{
    // The bay must be deep before any rim test counts: with q.h2 = 12 and q.h6 = 4, T.last_row has
    // to be 17 or more. Rows count downwards, so a shallow dent in the top cannot pass as a cup.
    const auto& q = f.q;
    const auto& T = f.T;
    fallback = true;
    if (!(f.nLP == 0 && f.nB == 0 && width(T) >= q.w2 && T.last_row > q.h2 + q.h6 && f.nLB == 0 && f.nRB == 0 &&
          f.nST == 0 && f.nSB == 0 && allFeetZero(f)))
        return 0;
    // A rim broken on the right: the left side has no steps and the right edge jumps once, no
    // lower than the bay's first row. std::abs drops the sign, so a jump of either sign will do.
    // Steps on the right are tolerated here. In this group of verifiers flag 16 joins flag 1
    // wherever a capital is passed along with the small letter.
    if (f.SL.count() == 0 && f.PR.jumps() == 1 && std::abs(f.PR.jumpRow(0)) <= T.first_row && f.innerTL() >= q.w4)
        return accept(s, 'o', 1 | 16, 'O');
    // The mirror of the test above, with left and right exchanged.
    if (f.SR.count() == 0 && f.PL.jumps() == 1 && std::abs(f.PL.jumpRow(0)) <= T.first_row && f.innerTR() >= q.w4)
        return accept(s, 'o', 1 | 16, 'O');
    // This refusal has to come after the two one-sided exits, since each of them allows steps on
    // the side that jumps. From here on both sides must be free of steps.
    if (f.SL.count() != 0 || f.SR.count() != 0)
        return 0;
    // The top row must lie within the bay's middle span, as it does when the shoulders curve
    // inwards. One column of slack on each side is allowed if the mouth is narrow: with L = 3 and
    // R = 16, a top row from 2 to 17 passes only when mouth(T) <= q.w4.
    const int L = T.mid_left, R = T.mid_right;
    if (!(f.topL() >= L && f.topR() <= R) && !(f.topL() >= L - 1 && f.topR() <= R + 1 && mouth(T) <= q.w4))
        return 0;
    // The bottom row gets the same one-column slack, here without a condition on the mouth: for L
    // = 3 and R = 16 it may run from 2 to 17. A wider base than that is refused.
    if (f.botL() >= L - 1 && f.botR() <= R + 1)
        return accept(s, 'o', 1 | 16, 'O');
    return 0;
}

// Route 3 of the 'o' verifier: neither a top nor a bottom bay, a side open.
int brokenOSide(FRE_CHAR_STATE* s, const Shape& f, bool& fallback)
{
    const auto& q = f.q;
    const auto &RB = f.RB, &LB = f.LB;
    fallback = true;
    // The left line code picks the way in: 4 or 2 may enter 3.1, and other codes go straight to
    // 3.2. The two cannot both suit one shape, because 3.1 needs nLB == 0 and both exits of 3.2
    // need nLB == 1.
    const int ll = f.leftLine();
    bool toSecond = true;
    if (ll == 4 || ll == 2) {
        if (f.nLB == 0 && f.nST == 0 && f.nSB == 0 && f.SL.count() == 0 && (f.PR.jumps() == 1 || f.PR.jumps() == 2) &&
            RB.mid_right - RB.mid_left >= q.w3) {
            // 3.1.1: a shape open at the side, low
            bool tryLower = true;
            // The gap is in the upper right: the bay starts near the top, passes the middle, and
            // the right edge jumps at or below its end. With q.h2 = 12, q.h6 = 4 and q.h12 = 2, a
            // bay over rows 3 to 15 fits a jump row of -16. The sign is tested apart from the row,
            // hence the std::abs.
            if (f.footTL() == 0 && f.footTR() == 0 && f.footBL() == 0 && f.nRB == 1 && RB.kind == 4 &&
                RB.first_row <= q.h6 && RB.last_row > q.h2 + q.h12 && f.PR.jumpRow(0) < 0 &&
                std::abs(f.PR.jumpRow(0)) >= RB.last_row && q.w3 < f.botR() && f.botR() < RB.mid_right && f.w > f.h / 2) {
                // Under pass mode 8 the bottom row must also stop short of the bay's closing edge.
                // A skip amounts to a refusal: 3.1.2 wants kind 2 where this bay has kind 4, and
                // 3.2 wants no right-side bay at all.
                bool skip = false;
                if (f.passMode() == 8) {
                    const int r = RB.last_row - 1;
                    if (RB.open_end <= f.botR())
                        skip = true;
                    else if (runCount(s, r) == 3) {
                        // With three runs in the row, runs[1] is the middle one, and start +
                        // length - 1 is its last column: start 6 and length 5 end at column 10, so
                        // botR = 10 already skips. The count is checked first so that runs[1] is a
                        // run of this row.
                        const FRE_RUN& run = s->gap_table[r].runs[1];
                        skip = f.botR() >= run.start + run.length - 1;
                    }
                }
                if (!skip) {
                    // Compares the rows from the bay's end down to edge sample 4 with the columns
                    // gained on the way. With last_row 16, open_end 14 and edge(4) 15, a sample at
                    // row 19 gives 3 > 2 and is refused; one at row 18 gives 2 > 2 and goes on.
                    if (f.PR.edge(4) >= RB.open_end && sampleRow(f.PR, 4) - RB.last_row > f.PR.edge(4) - RB.open_end + 1)
                        return 0;
                    // Any one of these seven conditions is enough to accept. The shape is refused
                    // only if it fails them all: tall, lines coded -1 and 4, one jump, and a bay
                    // that starts very high, reaches far down and still leaves more than q.h6 rows
                    // below. For w = 16, q.w2 = 8 and q.w8 = 2, tall means h of 27 or more.
                    if (f.h <= f.w + (q.w2 + q.w8) || f.rightLine() != -1 || f.leftLine() != 4 ||
                        RB.first_row >= q.h8 || RB.last_row < q.h2 + q.h4 || f.PR.jumps() != 1 ||
                        f.h - RB.last_row <= q.h6)
                        return accept(s, 'o', 1 | 16, 'O');
                    return 0;
                }
            }
            // 3.1.2: open at the lower right
            if (tryLower && f.footBL() == 0 && f.footBR() == 0 && f.footTL() == 0 && f.nRB == 1 && RB.kind == 2 &&
                RB.first_row < q.h3 + q.h12 && RB.last_row >= q.h2 + q.h3 && std::abs(lastJump(f.PR)) <= RB.first_row &&
                q.w3 < f.topR() && f.topR() <= RB.mid_right)
                return accept(s, 'o', 1 | 16, 'O');
            toSecond = true;
        }
    }
    if (!toSecond)
        return 0;
    // 3.2: open on the left
    if (!(f.rightLine() == -5 && f.nRB == 0 && f.nST == 0 && f.nSB == 0 && f.SR.count() == 0 && f.PL.jumps() == 1 &&
          LB.mid_right - LB.mid_left >= q.w3 && f.passMode() != 8))
        return 0;
    // The gap is in the upper left, as 3.1.1 mirrored: region kind 6 and a negative jump of the
    // left edge at or below the region's end. The finer checks for pass mode 8 have no
    // counterpart, because that mode was turned away just above.
    if (f.footTL() == 0 && f.footTR() == 0 && f.footBR() == 0 && f.nLB == 1 && LB.kind == 6 && LB.first_row <= q.h6 &&
        LB.last_row > q.h2 + q.h12 && f.PL.jumpRow(0) < 0 && std::abs(f.PL.jumpRow(0)) >= LB.last_row &&
        LB.mid_left < f.botL() && f.botL() < q.w2 + q.w6)
        return accept(s, 'o', 1 | 16, 'O');
    // The gap is in the lower left, as 3.1.2 mirrored but stricter on the jump: it must be
    // positive and lie from row 1 to the region's first row, whereas 3.1.2 looks at the magnitude
    // of the last jump alone.
    if (f.footBL() == 0 && f.footBR() == 0 && f.footTR() == 0 && f.nLB == 1 && LB.kind == 8 &&
        LB.first_row < q.h3 + q.h12 && LB.last_row >= q.h2 + q.h3 && 1 <= f.PL.jumpRow(0) &&
        f.PL.jumpRow(0) <= LB.first_row && LB.mid_left < f.topL() && f.topL() < q.w2 + q.w6)
        return accept(s, 'o', 1 | 16, 'O');
    return 0;
}

} // namespace

extern "C" {

// Takes a 9 whose upper loop has opened at the top, so the loop shows as one top bay and no loop
// is left. What lies under it on the left decides: either a single region open to the left, or,
// with no such region, one jump of the left edge.
int FRE_broken_9(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &LB = f.LB;
    if (!(LB.open_end - LB.open_start < 5 && f.footTL() == 0 && f.footTR() == 0 && f.footBR() == 0 && f.nST == 0 &&
          f.nSB == 0 && f.nRB == 0 && f.nLP == 0 && f.SR.count() == 0 && f.nT == 1 && f.nB == 0))
        return 0;
    // With one left region the answer is final here, and the edge test below is not tried. The
    // region must end from q.h2 to q.h2 + q.h6: rows 12 to 16 for q.h2 = 12 and q.h6 = 4.
    if (f.nLB == 1)
        return LB.kind == 6 && q.h2 <= LB.last_row && LB.last_row <= q.h2 + q.h6 ? accept(s, '9', 1) : 0;
    if (f.nLB > 1)
        return 0;
    // Read ahead of the count, but used only after jumps() == 1 has held, so keep that test in
    // front of the ones on j.
    const int j = f.PL.jumpRow(0);
    // The jump has to fall strictly between the end of the bay and q.h2 + q.h4. With T.last_row =
    // 13, q.h2 = 12 and q.h4 = 6, j may run from -14 to -17. The bottom row must also start and
    // end left of the bay's middle span, which is the tail bending to the left.
    if (f.PL.jumps() == 1 && T.last_row >= q.h2 && width(T) >= q.w3 + q.w12 && j < 0 && T.last_row < std::abs(j) &&
        std::abs(j) < q.h2 + q.h4 && f.botL() < T.mid_left && f.botR() < T.mid_right && f.topR() <= T.mid_right + 1 &&
        f.topL() > f.PL.edge(1))
        return accept(s, '9', 1);
    return 0;
}

// Two kinds of damage are known: route A has the gap in the right side, seen as a right-side bay,
// and the last test has it in the top, seen as a narrow-mouthed top bay. Both want a left edge
// without steps.
int FRE_broken_capital_D(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &RB = f.RB, &T = f.T;
    // Close to the right-side case of the 'o' verifier, but with left line code 1 or 2 and both
    // left corners within columns 0 to 3. Those column limits are absolute and do not grow with
    // the width.
    const bool routeA =
        (f.leftLine() == 1 || f.leftLine() == 2) && (f.rightLine() == -5 || f.rightLine() == -3) && f.nLP == 0 &&
        f.nT == 0 && f.nB == 0 && f.nST == 0 && f.nSB == 0 && f.nLB == 0 && f.SL.count() == 0 && f.nRB == 1 &&
        RB.kind == 4 && f.PR.jumps() == 1 && f.footTR() == 0 && RB.first_row <= q.h6 && RB.last_row > q.h2 + q.h4 &&
        f.PR.jumpRow(0) < 0 && std::abs(f.PR.jumpRow(0)) >= RB.last_row && q.w3 < f.botR() && f.botR() < RB.mid_right &&
        f.topL() <= 3 && f.botL() <= 3;
    if (routeA) {
        // Width settles most cases: above half the height, route A accepts at once.
        if (f.w > f.h / 2)
            return accept(s, 'D', 1);
        // A narrow shape is refused only if all three hold: codes -3 and 1, and a right edge
        // further out at sample 3 than at sample 2. It then fails the next test as well, which
        // needs a top bay where route A needs none.
        if (!(f.rightLine() == -3 && f.leftLine() == 1 && f.PR.edge(3) > f.PR.edge(2)))
            return accept(s, 'D', 1);
    }
    // Here the overhangs on both sides of the mouth must exist and together exceed q.w4: for q.w4
    // = 4, 1 and 4 pass while 2 and 2 do not. The left feet may stick out, provided that they
    // match to within 2.
    if (f.nT == 1 && f.nB == 0 && f.nLP == 0 && f.nST == 0 && f.nSB == 0 && f.nLB == 0 && f.nRB == 0 &&
        f.SL.count() == 0 && f.PR.jumps() == 0 && f.lines(-5, 1) && f.footTR() == 0 && f.footBR() == 0 && f.footTL() >= 0 &&
        f.footBL() >= 0 && std::abs(f.footTL() - f.footBL()) <= 2 && mouth(T) <= q.w8 &&
        width(T) >= q.w3 + q.w12 && f.innerTL() >= 1 && f.innerTR() >= 1 && f.innerTL() + f.innerTR() > q.w4)
        return accept(s, 'D', 1);
    return 0;
}

// Sorts the shape by its top and bottom bays and tries one route: a cup, a bottom bay, or a side
// gap. What the route does not accept drops to a fallback that wants exactly one bottom bay and no
// top bay, so in practice it gives a second chance to the bottom-bay shapes.
int FRE_broken_o(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto& B = f.B;
    if (f.wingRow() != 0 || f.leftWingRow() != 0 || f.rightWingRow() != 0)
        return 0;
    const int h = f.h;
    // The left and right margins of the two outermost rows at the top and at the bottom, used by
    // the fallback alone. The indexes need a height of at least 2.
    const int margins[8] = {lead(s, 0), lead(s, 1), lead(s, h - 2), lead(s, h - 1),
                            trail(s, 0), trail(s, 1), trail(s, h - 2), trail(s, h - 1)};
    bool fallback = true;
    if (f.nT == 1) {
        if (brokenOCup(s, f, fallback))
            return 1;
    } else if (f.nT == 0 && f.nB == 1) {
        // The bay must open downwards and reach above q.h4, under a top row that keeps clear of
        // both sides: for q.w2 = 9, q.w3 = 6 and q.w6 = 3 it lies within columns 6 to 12. A shape
        // that fails may still pass the fallback, which asks for a narrow mouth and rounded
        // corners instead.
        if (f.lines(-1, 1) && allFeetZero(f) && f.innerBL() >= 1 && f.innerBR() >= 1 && f.nST == 0 &&
            B.first_row < q.h4 && f.topL() >= q.w3 && f.topR() <= q.w2 + q.w6 && f.SL.count() == 0 && f.SR.count() == 0 &&
            f.nLB == 0 && f.nRB == 0 && B.mid_right - B.mid_left > q.w4)
            return accept(s, 'o', 1 | 16, 'O');
    } else if (f.nT == 0 && f.nB == 0) {
        if (brokenOSide(s, f, fallback))
            return 1;
        if (!fallback)
            return 0;
    }
    // Fallback: a cup upside down with round corners.
    if (!(f.footTL() <= 0 && f.footTR() <= 0 && f.footBL() <= 0 && f.footBR() <= 0 && f.nST == 0 && f.nSB == 0 &&
          f.nLB == 0 && f.nRB == 0 && f.SL.count() <= 0 && f.SR.count() <= 0 && f.nB == 1 && B.first_row < q.h4 &&
          f.nT == 0 && f.nLP == 0 && width(B) > q.w4 && mouth(B) <= q.w4))
        return 0;
    // Every one of the eight margins must reach q.w6. Two rows per end are checked, so with q.w6 =
    // 3 a margin of 2 in the second row is enough to refuse.
    for (int m : margins)
        if (m < q.w6)
            return 0;
    return accept(s, 'o', 1 | 16, 'O');
}

// Recognises two breaks: an eye open at the top, where a top bay replaces the loop, and an eye
// still closed, where the two steps of the right side carry the decision.
int FRE_broken_e(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &LP = f.LP;
    // The right edge must jump back below the eye and out again lower down: a negative row past
    // T.last_row, then a positive one past q.h2 + q.h12. The bay must also narrow towards its top,
    // as 7 to 12 in its first row over 4 to 15 in the middle.
    if (f.nLP == 0 && f.nT == 1 && f.nST == 0 && f.nSB == 0 && f.nLB == 0 && f.SL.count() == 0 && f.footTL() == 0 &&
        f.footTR() == 0 && f.footBL() == 0 && (f.leftLine() == 4 || f.leftLine() == 2) && f.PR.jumps() == 2 &&
        f.PR.jumpRow(0) < 0 && f.PR.jumpRow(1) > q.h2 + q.h12 && std::abs(f.PR.jumpRow(0)) > T.last_row && T.last_row < q.h2 &&
        f.innerTL() > 0 && f.innerTR() > 0 && T.first_start > T.mid_left && T.first_end < T.mid_right)
        return accept(s, 'e', 1);
    // With the eye intact, the step sizes measure the opening on the right: the first step, below
    // the loop, must be wider than q.w2 + q.w12, and the second at least q.w4. The bottom stroke
    // must reach the loop's right side to within one column.
    if (f.passMode() != 8 && f.nLP == 1 && f.nT == 0 && f.nB == 0 && LP.last_row < q.h2 && LP.mid_left <= q.w3 &&
        LP.mid_right >= q.w2 + q.w12 && f.footTL() == 0 && f.footBL() == 0 && f.nST == 0 && f.nSB == 0 &&
        f.nLB == 0 && f.nRB == 0 && f.SL.count() == 0 && f.SR.count() == 2 && f.SR.row(0) < 0 &&
        f.SR.row(1) > q.h2 + q.h6 && std::abs(f.SR.row(0)) > LP.last_row && f.SR.size(0) > q.w2 + q.w12 &&
        f.SR.size(1) >= q.w4 && f.botR() >= LP.mid_right - 1)
        return accept(s, 'e', 1);
    return 0;
}

// Rests on the notch between the two bowls. A search band is chosen from the bays and loops
// present, FRE_waist looks for the notch in it, and then one of three shapes must fit: upper bowl
// open, the two bowls run into one loop, or lower bowl open.
int FRE_broken_capital_B(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &B = f.B, &LP = f.LP;
    if (!(f.nST == 0 && f.nSB == 0 && f.nLB == 0 && f.nRB == 0 && f.SL.count() <= 0 && f.PR.jumps() <= 0 && f.waist() == 0 &&
          f.leftWaistRow() == 0 && f.footTR() <= 0 && f.footBR() <= 0))
        return 0;
    // The band runs by default from q.h3 to q.h2 + q.h6, rows 8 to 16 for 8, 12 and 4. Where a bay
    // or loop marks a bowl, its middle row replaces the limit on that side, so that the search
    // lies between the bowls.
    int upper = q.h3, lower = q.h2 + q.h6;
    if (f.nT == 1)
        upper = T.mid_row;
    else if (f.nLP == 1 && f.nB == 1 && LP.last_row < B.first_row)
        upper = LP.mid_row;
    if (f.nB == 1)
        lower = B.mid_row;
    else if (f.nT == 1 && f.nLP == 1 && LP.first_row > T.last_row)
        lower = LP.mid_row;
    // This call must come before the test of the right waist row; zero there afterwards means that
    // no notch was found, and without one the shape is no B.
    FRE_waist(s, upper, lower);
    if (f.rightWaistRow() == 0)
        return 0;
    // The upper bowl is open at the top: a top bay over a loop, with a wide upper bar and left
    // feet that match to within 2. If this fails, nothing below can accept, since the other two
    // shapes need nT == 0.
    if (s->upper_hbar != 0 && s->upper_hbar_width >= q.w2 + q.w6 && f.leftLine() == 1 &&
        std::abs(f.footTL() - f.footBL()) <= 2 && f.nT == 1 && f.nLP == 1 && LP.first_row > T.last_row &&
        f.innerTL() > 0 && f.innerTR() > 0)
        return accept(s, 'B', 1);
    if (f.nT == 0 && f.nB == 0) {
        if (f.nLP != 1)
            return 0;
        // One tall loop stands for both bowls. The pinch in the loop and the notch in the right
        // side must both lie between q.h4 and q.h2 + q.h12, so rows 7 to 13 for 6, 12 and 2, and
        // at the pinch the loop's ends may differ by 3 columns at most.
        if (LP.first_row <= q.h524 && LP.last_row > q.h2 + q.h4 && f.footTL() >= 0 && f.footBL() >= 0 &&
            std::abs(f.footTL() - f.footBL()) <= 2 && q.h4 < f.rightWaistRow() && f.rightWaistRow() < q.h2 + q.h12 &&
            q.h4 < LP.narrow_row && LP.narrow_row < q.h2 + q.h12 && LP.narrow_end - LP.narrow_start <= 3 &&
            (f.leftLine() == 1 || f.leftLine() == 2))
            return accept(s, 'B', 1);
        return 0;
    }
    // The lower bowl is open at the bottom. Either enough overhang or a small mouth will do: with
    // q.w3 + q.w12 = 7, an overhang of 6 in all is refused at mouth 4 but passes at mouth 3.
    if (f.nLP == 1 && f.nB == 1 && f.nT == 0 && f.PL.edge(2) <= 1 && f.topL() <= 1 && f.botL() <= 1 &&
        LP.last_row > q.h3 && B.first_row < q.h2 + q.h8 && f.topR() >= LP.mid_right - 2 && f.botR() < f.PR.edge(3) &&
        width(LP) > q.w3 + q.w12 && width(B) > q.w3 + q.w12 &&
        !(f.innerBL() + f.innerBR() < q.w3 + q.w12 && mouth(B) > 3))
        return accept(s, 'B', 1);
    return 0;
}

int FRE_broken_3(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    if (!(f.nST <= 0 && f.nSB <= 0 && f.nRB <= 0 && f.wingRow() == 0 && f.rightWingRow() == 0 && f.footTR() <= 0 &&
          f.footBR() <= 0))
        return 0;
    // A waist row that is already stored is kept; the search runs only when there is none.
    if (f.rightWaistRow() == 0)
        FRE_waist(s, q.h3, q.h2 + q.h6);
    // The second jump of the left edge and the jump of the right edge must fall in the same row,
    // exactly. For q.h2 = 12, q.h4 = 6 and q.h6 = 4, left jumps of -5 and 17 with a right jump of
    // -17 fit. The left wing row has to be set, although the test above wants the other two at
    // zero.
    if (f.PL.jumps() == 2 && f.PR.jumps() == 1 && f.PL.jumpRow(0) < 0 && std::abs(f.PL.jumpRow(0)) < q.h4 &&
        f.PL.jumpRow(1) > q.h2 + q.h6 && f.PR.jumpRow(0) < 0 && std::abs(f.PR.jumpRow(0)) == f.PL.jumpRow(1) &&
        q.h4 < f.rightWaistRow() && f.rightWaistRow() < q.h2 && q.h4 < f.leftWingRow() &&
        f.leftWingRow() < q.h2 + q.h12)
        return accept(s, '3', 1);
    return 0;
}

// Takes a 6 whose loop has opened at the bottom: no loop, a bottom bay in its place, and above it
// a right edge that steps outwards once from the top arm to the bowl.
int FRE_broken_6(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &B = f.B, &RB = f.RB;
    if (!(f.nLB <= 0 && f.nT <= 0 && f.nLP <= 0 && f.nST <= 0 && f.nSB <= 0 && f.SL.count() <= 0 && f.footTL() <= 0 &&
          f.footBL() <= 0 && f.footBR() <= 0 && f.wingRow() == 0 && f.leftWingRow() == 0 && f.rightWingRow() == 0))
        return 0;
    // The jump of the right edge must be positive and lie between q.h4 and the start of the bay,
    // which puts it between arm and bowl. The bay itself must begin no lower than q.h2.
    if (!(f.nB == 1 && B.first_row <= q.h2 && f.leftLine() == 4 && f.topL() > B.mid_left &&
          B.gravity_col < f.topR() && f.topR() > q.w2 && f.botL() >= B.mid_left - 1 && f.botR() <= B.mid_right + 1 &&
          f.PR.jumps() == 1 && q.h4 < f.PR.jumpRow(0) && f.PR.jumpRow(0) < B.first_row))
        return 0;
    // A gap between arm and bowl may show as a right-side bay, but it must end above the bowl. Any
    // other right-side bay refuses.
    if (f.nRB == 0 || (f.nRB == 1 && RB.kind == 4 && RB.last_row < B.first_row))
        return accept(s, '6', 1);
    return 0;
}

// Looks for two bowls, one above the other, each either a closed loop or a bay left by a gap, with
// a drawn-in neck between them. The neck row m is placed first because the right margin there
// serves several cases, and the numbered cases then go through the combinations of loops and bays.
int FRE_broken_g(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &B = f.B, &LP = f.LP, &RB = f.RB, &ST = f.ST;
    const int h = f.h;
    // Half the height is the default. Where an upper and a lower part are known, m moves between
    // them: parts ending at row 9 and starting at row 14 give (23 >> 1) + 1 = 12.
    int m = h / 2;
    if (f.nLP == 1) {
        if (f.nT == 1 && T.last_row < LP.first_row)
            m = midBetween(T.last_row, LP.first_row);
        else if (f.nB == 1 && B.first_row > LP.last_row)
            m = midBetween(B.first_row, LP.last_row);
    } else if (f.nB == 1) {
        if (f.nT == 1 && T.last_row < B.first_row)
            m = midBetween(T.last_row, B.first_row);
        else if (f.nT == 0 && f.nRB == 1 && RB.kind == 4 && RB.last_row < B.first_row)
            m = midBetween(RB.last_row, B.first_row);
    }
    const auto mm = marginsAround(s, m);
    const int lm = mm.left, rm = mm.right;
    // Taken before the number of steps is known; each case that uses it checks SR.count() first.
    // The comparisons are signed, so lastSR > T.last_row also demands that the last step be a
    // positive one.
    const int lastSR = lastStep(f.SR);
    // 1: no loop, a cup over a bottom bay
    if (f.nLP == 0 && f.nLB == 0 && f.nRB == 0 && f.nST == 0 && f.nSB == 0 && f.PL.jumps() == 0 && f.nT == 1 &&
        f.nB == 1 && T.last_row < q.h2 && q.h2 < B.first_row && B.first_row - T.last_row >= q.h4 && rm >= q.w2 &&
        f.footTL() == 0 && f.footBL() == 0 && f.footBR() == 0) {
        const bool steps = (f.SR.count() == 2 || f.SR.count() == 3) && f.SR.row(0) < 0 && T.last_row < lastSR &&
                           lastSR < B.first_row;
        // Stands in for the steps when the right side lacks them: a wide left margin at the neck
        // and a top row set well to the right of the left edge's first sample.
        const bool leftHook = lm >= q.w3 && f.topL() > q.w3 && T.mid_left < f.topL() && f.topL() - f.PL.edge(1) > q.w8;
        if ((steps || leftHook) && T.mid_right - T.mid_left > q.w4 && B.mid_right - B.mid_left >= q.w2 &&
            f.innerTL() > 0 && f.innerTR() > 0 && f.innerBL() > 0 && f.innerBR() > 0)
            return accept(s, 'g', 1);
    }
    // 2: one loop, a right-side bay above it
    if (f.nLP == 1 && f.nT == 0 && f.nB == 0 && f.nLB == 0 && f.nRB == 1 && RB.kind == 4 &&
        (f.nST == 0 || (f.nST == 1 && ST.last_start >= RB.mid_right)) && mouth(RB) < 4 &&
        RB.open_end <= q.w2 + q.w12 && RB.open_end <= RB.mid_right && RB.last_row < q.h2 &&
        LP.first_row > q.h2 + q.h12 && LP.first_row - RB.last_row >= q.h4 && f.footTL() == 0 && f.footBL() == 0 &&
        f.footBR() == 0 && f.nSB == 0 && RB.mid_right - RB.mid_left >= q.w4 && LP.mid_right - LP.mid_left >= q.w4 &&
        rm >= q.w4 && f.PL.jumps() == 0)
        return accept(s, 'g', 1);
    // 3: one loop under one top bay
    if (f.nT == 1 && f.nLP == 1) {
        // The bay is the upper bowl and the loop the lower one. If one side of the mouth has no
        // overhang, the other must make up for it with two thirds of the bay's span, in whole
        // numbers: a span of 10 needs 20 / 3 = 6.
        if (f.nB == 0 && T.last_row < q.h2 && LP.first_row > q.h2 + q.h12 && LP.first_row - T.last_row > q.h4 &&
            f.nLB == 0 && f.nRB == 0 && f.PL.jumps() == 0 && rm >= q.w3 && mouth(T) <= q.w524 && f.footTL() == 0 &&
            f.footBL() == 0 && f.footBR() == 0 &&
            ((f.innerTL() > 0 && f.innerTR() > 0) ||
             f.innerTL() + f.innerTR() >= 2 * (T.mid_right - T.mid_left) / 3) &&
            f.nST == 0 && f.nSB == 0 &&
            (f.SR.count() == 1 || ((f.SR.count() == 2 || f.SR.count() == 3) && f.SR.row(0) < 0)) && T.last_row < lastSR &&
            lastSR < LP.first_row)
            return accept(s, 'g', 1);
        return 0;
    }
    // From here on there is at most one loop and one top bay, so T and LP stand for the shape's
    // sole top bay and loop wherever their count is 1.
    if (f.nLP >= 2 || f.nT >= 2)
        return 0;
    if (f.nT == 0 && f.nLP == 1 && f.nLB == 0) {
        // 4
        if (f.nB == 0 && f.nST == 0 && f.nSB == 0 && f.footTL() == 0 && f.footBL() == 0 && q.h4 < LP.last_row &&
            LP.last_row <= q.h2 && (f.SR.count() == 3 || f.SR.count() == 4) && std::abs(f.SR.row(0)) >= LP.last_row) {
            // The count is 3 or 4 here, so k - 2 is at least 0 and the three sizes below exist.
            const int k = f.SR.count() - 1;
            const int lastRow = f.SR.row(k), before = f.SR.row(k - 1);
            // The last two steps must go in and out again within q.h6 rows: before = -15 and
            // lastRow = 18 are 3 rows apart and pass for q.h6 = 4.
            if (lastRow > 0 && before < 0 && f.SR.size(k) > q.w2 + q.w12 && f.SR.size(k - 1) > q.w2 + q.w12 &&
                f.SR.size(k - 2) > q.w3 + q.w12 && LP.mid_right - LP.mid_left >= q.w4 &&
                lastRow - std::abs(before) <= q.h6)
                return accept(s, 'g', 1);
        }
        // 5
        if (f.nB == 0 && f.nST == 0 && f.nSB == 0 && q.h4 < LP.last_row && LP.last_row <= q.h2 && f.nRB == 1 &&
            RB.kind == 4 && RB.first_row > q.h2 && RB.last_row > q.h2 + q.h4 && mouth(RB) < 4 &&
            RB.mid_left < LP.mid_left && RB.mid_right > LP.mid_right && (f.PR.jumps() == 1 || f.PR.jumps() == 2) &&
            std::abs(f.PR.jumpRow(0)) >= LP.last_row && std::abs(lastJump(f.PR)) < RB.first_row &&
            LP.mid_right - LP.mid_left >= q.w4 && RB.first_row - LP.last_row > q.h4)
            return accept(s, 'g', 1);
        // 6
        if (f.nB == 0 && f.nST == 0 && f.nSB == 0 && q.h4 < LP.last_row && LP.last_row <= q.h2 && f.nRB == 1 &&
            RB.kind == 4 && RB.first_row > q.h2 && RB.first_row - LP.last_row + 1 >= q.h3 && f.PR.jumps() == 4 &&
            f.PR.jumpRow(0) < 0 && std::abs(f.PR.jumpRow(0)) > LP.last_row && 0 < f.PR.jumpRow(1) &&
            f.PR.jumpRow(1) < RB.first_row && f.PR.jumpRow(2) < 0 && std::abs(f.PR.jumpRow(2)) >= RB.last_row &&
            RB.last_row < f.PR.jumpRow(3) && f.PR.jumpRow(3) > q.h2 + q.h6)
            return accept(s, 'g', 1);
        // 7: one loop over one bottom bay
        if (f.nRB == 0 && f.PL.jumps() == 0 && (f.nST == 0 || (f.nST == 1 && ST.last_start >= LP.mid_right)) &&
            f.nSB == 0 && f.nB == 1 && B.first_row > q.h2 && B.first_row - LP.last_row >= q.h4 &&
            rm >= q.w2 + q.w12 && f.footTL() == 0 && f.footBL() == 0 && f.footBR() == 0) {
            // T is empty here; its first slot reads as it stands
            const bool steps = (f.SR.count() == 2 || f.SR.count() == 3) && f.SR.row(0) < 0 && T.last_row < lastSR &&
                               lastSR < B.first_row;
            // An alternative to the steps: both waist rows set and at most 2 rows apart. Unlike
            // the verifiers of B, 3 and 8, this one makes no call to FRE_waist, so it relies on
            // the rows already held in the state.
            const bool waisted = lm >= q.w3 && f.leftWaistRow() != 0 && f.rightWaistRow() != 0 &&
                                 std::abs(f.leftWaistRow() - f.rightWaistRow()) <= 2;
            // Both bowls must be wide enough and cover the same middle columns, so that two marks
            // lying side by side do not pass for a stack.
            if ((steps || waisted) && LP.mid_right - LP.mid_left >= q.w4 && B.mid_right - B.mid_left > q.w3 &&
                LP.mid_left <= q.w3 && LP.mid_right > q.w3 + q.w12 && B.mid_left < q.w3 && B.mid_right >= q.w2 &&
                f.innerBL() >= 1 && f.innerBR() >= 1)
                return accept(s, 'g', 1);
        }
    }
    // 8: no loop, one top bay and a right-side bay
    if (f.nLP == 0 && f.nLB == 0 && f.nT == 1) {
        // The four steps must alternate in sign and enclose both parts. For q.h2 = 12, q.h3 = 8,
        // q.h4 = 6 and q.h6 = 4, a top bay ending at row 10 and a right-side bay over rows 17 to
        // 20 fit steps at -11, 16, -20 and 22.
        if (f.nB == 0 && f.nST == 0 && f.nSB == 0 && q.h4 < T.last_row && T.last_row <= q.h2 && f.nRB == 1 &&
            RB.kind == 4 && RB.first_row > q.h2 && RB.first_row - T.last_row + 1 >= q.h3 && f.SR.count() == 4 &&
            f.SR.row(0) < 0 && std::abs(f.SR.row(0)) > T.last_row && 0 < f.SR.row(1) &&
            f.SR.row(1) < RB.first_row && f.SR.row(2) < 0 && std::abs(f.SR.row(2)) >= RB.last_row &&
            RB.last_row < f.SR.row(3) && f.SR.row(3) > q.h2 + q.h6 && f.SR.size(0) > q.w3 && f.SR.size(1) > q.w3 &&
            f.SR.size(3) > q.w3 && f.SR.size(2) > q.w2 + q.w12)
            return accept(s, 'g', 1);
        return 0;
    }
    // 9: no loop, no top bay, a right-side bay over a bottom bay
    if (f.nLP == 0 && f.nT == 0 && f.nLB == 0 && f.nST == 0 && f.nSB == 0 && f.nRB == 1 && RB.kind == 4 &&
        f.PL.jumps() == 0 && f.nB == 1 && q.h3 < RB.last_row && RB.last_row < B.first_row && B.first_row > q.h2 &&
        rm >= q.w2 && f.footTL() == 0 && f.footBL() <= 1 && f.footBR() <= 1 && f.SR.count() >= 1 && f.SR.count() <= 3 &&
        RB.last_row <= lastSR && lastSR < B.first_row && RB.mid_right - RB.mid_left > q.w4 &&
        B.mid_right - B.mid_left >= q.w2 && f.innerBL() >= 1 && f.innerBR() >= 1)
        return accept(s, 'g', 1);
    return 0;
}

// Demands a waist that is drawn in almost equally on both sides, and above and below it a loop or
// a bay. Either both loops are open, one at the top and one at the bottom, or a single closed loop
// remains with a bay over or under it.
int FRE_broken_8(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &B = f.B, &LP = f.LP;
    const bool pair = f.nLP == 0 && f.nT == 1 && f.nB == 1;
    // Without the extra one that midBetween adds: bays ending at row 10 and starting at row 15
    // give 12 here, where the g verifier would take 13.
    const int m = pair ? (T.last_row + B.first_row) >> 1 : f.h / 2;
    const auto mm = marginsAround(s, m);
    const int lm = mm.left, rm = mm.right;
    // The search must run before the waist rows are tested below. It is made whatever those tests
    // then say, between the two bays if both are there and otherwise in the band from q.h3 to q.h2
    // + q.h6.
    if (pair)
        FRE_waist(s, T.last_row, B.first_row);
    else
        FRE_waist(s, q.h3, q.h2 + q.h6);
    // The margins at the waist must each be at least 2 and differ by no more than 2: 3 and 5 pass,
    // 3 and 6 do not. A foot at the bottom is excused if the bottom row still lies inside the
    // edge's third sample.
    if (!(f.nST == 0 && f.nSB == 0 && f.nLB == 0 && f.nRB == 0 && f.PL.jumps() == 0 && f.PR.jumps() == 0 &&
          f.footTL() == 0 && f.footTR() == 0 && (f.footBL() == 0 || f.botL() > f.PL.edge(3)) &&
          (f.footBR() == 0 || f.botR() < f.PR.edge(3)) && f.leftWaistRow() != 0 && f.rightWaistRow() != 0 && lm > 1 &&
          rm > 1 && std::abs(lm - rm) <= 2))
        return 0;
    if (f.nLP == 0) {
        if (!(f.nT == 1 && f.nB == 1))
            return 0;
        // Two columns of overhang on each side, or q.w3 in all: with q.w3 = 6, 2 and 2 pass, 0 and
        // 6 pass, 1 and 4 fail. The bottom bay is held to the same rule next.
        if (!(f.innerTL() > 1 && f.innerTR() > 1) && f.innerTL() + f.innerTR() < q.w3)
            return 0;
        if (!(f.innerBL() > 1 && f.innerBR() > 1) && f.innerBL() + f.innerBR() < q.w3)
            return 0;
        return T.last_row < B.first_row && T.last_row > q.h724 && B.first_row < q.h2 + q.h6 ? accept(s, '8', 1) : 0;
    }
    if (f.nLP == 1) {
        // Both end rows count, so a loop over rows 5 to 12 is 8 high. The loop left over must
        // exceed q.h4, which keeps out a speck of white.
        const int loopHeight = LP.last_row - LP.first_row + 1;
        if (f.nT == 1 && T.last_row < LP.first_row && f.nB == 0 && T.last_row > q.h4 && loopHeight > q.h4)
            return accept(s, '8', 1);
        if (f.nB == 1 && B.first_row > LP.last_row && f.nT == 0 && B.first_row < q.h2 + q.h4 && loopHeight > q.h4)
            return accept(s, '8', 1);
    }
    return 0;
}

// Tries the shapes from the least closed to the most: gaps at the side or top without a loop, then
// a bottom bay for the bowl, and last a small loop over a bottom bay. Most tests pair a gap with
// the row where the left or right edge jumps or steps.
int FRE_broken_a(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &B = f.B, &LP = f.LP, &LB = f.LB, &LB2 = f.LB2, &RB = f.RB, &SB = f.SB;
    // Filled by FRE_real_neck when there is a bottom bay. The one test that reads them sits under
    // nB == 1 too, so the zeros set here do not reach it.
    int16_t cL = 0, rL = 0, cR = 0, rR = 0;
    if (f.nB == 1)
        FRE_real_neck(s, &cL, &rL, &cR, &rR, 2, 4, 0, 0, B.mid_row, f.h - 1);
    bool branch = false;
    // 1: two left-open regions
    if (f.nLB == 2 && LB.kind == 6 && LB2.kind == 8 && f.PR.jumps() == 0 && LB.last_row <= q.h3 &&
        LB.last_row < LB2.first_row && LB2.first_row <= q.h2 + q.h6 && q.h2 + q.h6 < LB2.last_row &&
        LB2.open_start >= LB2.gravity_col - 2 && LB2.open_start > LB.open_start && LB2.open_start >= q.w3 &&
        mouth(LB) >= q.w524 && width(LB2) >= q.w524 && f.waist() == 0 && f.rightWaistRow() == 0 &&
        f.footTL() == 0 && f.footTR() == 0 && f.footBL() == 0 && f.nST == 0 && f.nSB <= 1) {
        // A loop beside two left regions leads to a refusal: cases 2 to 5.3 need nLP == 0, and
        // case 6 needs nLB == 0.
        if (f.nLP != 0)
            branch = true;
        else if (f.nT == 0 && f.nB == 0 && (f.nSB == 0 || SB.first_start >= LB2.gravity_col - 1) &&
                 (f.SR.count() == 0 || (f.SR.count() == 1 && f.SR.row(0) >= LB2.mid_row)) &&
                 (f.SL.count() == 1 || f.SL.count() == 2) && f.SL.row(0) < 0 && std::abs(f.SL.row(0)) >= LB.last_row &&
                 std::abs(lastStep(f.SL)) <= LB2.first_row)
            return accept(s, 'a', 1);
    }
    if (!branch && f.nLP == 0) {
        // 2
        if (f.nLB == 0 && f.nSB <= 1 && f.nT == 0 && f.nST == 0 && f.nB == 0 && f.footBL() == 0 && f.footTR() == 0 &&
            f.PL.jumps() == 2 && f.PR.jumps() == 2 && f.PL.jumpRow(0) < 0 && 0 < f.PL.jumpRow(1) && f.PL.jumpRow(1) < q.h2 &&
            f.PR.jumpRow(0) < 0 && std::abs(f.PR.jumpRow(0)) > q.h2 && f.PR.jumpRow(1) >= 1 && f.nRB == 1 && RB.kind == 2 &&
            RB.first_row >= f.PR.jumpRow(1) && f.botR() - RB.open_end >= q.w524)
            return accept(s, 'a', 1);
        // 3
        if (f.nT == 0 && f.nSB <= 1 && f.nST == 0 && f.nB == 0 && f.footBL() == 0 && f.footTR() == 0 &&
            f.PL.jumps() == 2 && f.PR.jumps() == 2 && f.PL.jumpRow(0) < 0 && 0 < f.PL.jumpRow(1) && f.PL.jumpRow(1) < q.h2 &&
            f.PR.jumpRow(0) < 0 && f.PR.jumpRow(1) >= 1 && std::abs(f.PR.jumpRow(0)) > q.h2 &&
            f.PR.jumpRow(1) - std::abs(f.PR.jumpRow(0)) <= 3 && f.nRB == 1 && RB.kind == 2 && RB.first_row >= f.PR.jumpRow(1) &&
            f.nLB == 1 && LB.kind == 6 && LB.last_row <= std::abs(f.SL.row(0)) && f.botR() - RB.open_end >= q.w524)
            return accept(s, 'a', 1);
        // 4: a cup
        if (f.nT == 1 && f.nB == 0 && f.nST == 0 && f.nLB == 0 && f.nRB == 0 && f.SL.count() == 0 && f.SR.count() == 0 &&
            (f.leftLine() == 2 || f.leftLine() == 4)) {
            // The top row must reach the right-hand stem, within two columns of the last one:
            // column 15 or more for w = 18. A mouth below 3 keeps an open u-like cup from passing.
            if ((f.rightLine() == -2 || f.rightLine() == -1) && T.last_row > q.h2 + q.h12 && f.topL() >= T.mid_left &&
                f.topR() >= (f.w - 1) - 2 && f.footTL() == 0 && f.innerTL() > 0 && f.innerTR() > 0 &&
                width(T) >= q.w4 && mouth(T) < 3 && (f.nSB == 0 || (f.nSB == 1 && SB.first_start >= T.gravity_col - 2)))
                return accept(s, 'a', 1);
            return 0;
        }
    }
    // 5: branch point
    if (f.nB == 1 && f.nLP == 0 && f.nT == 0 && f.nST == 0) {
        // The left edge must jump twice above the bay, first with a negative and then with a
        // positive row, and the bay may be open by a hair only. A shape that fails here still has
        // 5.3 to try.
        if (f.PL.jumps() == 2 && f.PL.jumpRow(0) < 0 && 1 <= f.PL.jumpRow(1) && f.PL.jumpRow(1) < B.first_row &&
            (f.nSB == 0 || (f.nSB == 1 && SB.first_start > B.gravity_col)) && f.topL() < q.w3 && f.footTR() == 0 &&
            (f.SR.count() == 0 || (f.SR.count() == 1 && f.SR.row(0) > B.mid_row)) && mouth(B) <= 1)
            return accept(s, 'a', 1);
    }
    // For 5.3 the bowl needs either a good left overhang or a nearly closed neck. The neck
    // differences are signed: rL = 20, rR = 19, cL = 6 and cR = 9 give 2 and 3, which just passes.
    if (f.nB == 1 && f.nLP == 0) {
        // 5.3
        if (f.nLB == 1 && LB.kind == 6 && LB.last_row < q.h2 && B.first_row >= q.h3 && B.first_row > LB.last_row &&
            mouth(LB) + 1 >= q.w4 && width(B) >= q.w524 && LB.open_start < B.gravity_col &&
            B.gravity_col <= LB.open_end && f.nST == 0 && f.nSB == 0 && f.footTL() == 0 && f.footTR() == 0 &&
            (f.footBL() == 0 || f.botL() >= f.PL.edge(3)) && (f.SL.count() == 1 || f.SL.count() == 2) && f.SL.row(0) < 0 &&
            std::abs(f.SL.row(0)) >= LB.last_row && std::abs(lastStep(f.SL)) <= B.first_row &&
            (f.innerBL() >= q.w524 || (rL - rR + 1 <= 2 && cR - cL <= 3)))
            return accept(s, 'a', 1);
        return 0;
    }
    // 6: a loop over a bottom bay
    if (f.nLP == 1 && f.nB == 1 && f.nT == 0 && f.nST == 0 && f.nSB == 0 && f.nLB == 0 && f.nRB == 0 &&
        f.footTR() == 0 && f.SR.count() == 0 && f.SL.count() == 1 && f.SL.row(0) < 0 &&
        LP.last_row <= std::abs(f.SL.row(0)) && std::abs(f.SL.row(0)) < B.first_row && LP.last_row < q.h2 &&
        q.h2 <= B.first_row && LP.mid_right - LP.mid_left <= q.w4 && B.mid_right - B.mid_left <= q.w4 &&
        f.footBR() >= q.w4)
        return accept(s, 'a', 1);
    return 0;
}

// Sorts by the regions open to the left, where the bowl's gap shows: one of kind 6, one of kind 8,
// or two of kind 8. A shape that fits its branch but is not accepted there goes on to the later
// cases. Case 4 needs nLB == 0, but case 5 puts no condition on nLB, so a bottom bay can still
// bring acceptance.
int FRE_broken_d(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &B = f.B, &LB = f.LB, &LB2 = f.LB2, &RB = f.RB, &RB2 = f.RB2, &SB = f.SB;
    const bool noWings = f.wingRow() == 0 && f.leftWingRow() == 0 && f.rightWingRow() == 0;
    if (f.nLB == 1 && LB.kind == 6 && LB.single_bay == 0 && q.h4 <= LB.first_row && LB.first_row < q.h2 &&
        LB.last_row > q.h2 + q.h4 && LB.open_start < q.w3 && width(LB) > q.w2 && f.nST == 0) {
        if (f.nLP != 0)
            return 0;
        // The tall stem is on the right: a right line coded -1, no steps, feet that match to
        // within 2, and a top row that starts right of both q.w2 and the bowl's centre of gravity.
        if (f.nT == 0 && f.nB == 0 && (f.nSB == 0 || (f.nSB == 1 && SB.first_start > LB.gravity_col)) &&
            f.rightLine() == -1 && f.topL() > q.w2 && f.topL() > LB.gravity_col && noWings && f.footBR() >= 0 &&
            f.footTR() >= 0 && std::abs(f.footTR() - f.footBR()) <= 2 && f.SR.count() == 0)
            return accept(s, 'd', 1);
    } else if (f.nLB == 1 && LB.kind == 8 && LB.single_bay == 0 && q.h4 <= LB.first_row && LB.first_row < q.h2 &&
               LB.last_row > q.h2 + q.h4 && LB.open_start > LB.mid_left &&
               !(mouth(LB) > 4 && LB.open_start - LB.mid_left < 3) &&
               (width(LB) >= q.w3 + q.w12 || (width(LB) >= q.w3 && mouth(LB) <= 1)) && f.footBL() == 0 &&
               f.nST == 0) {
        if (f.nLP != 0)
            return 0;
        const int lastSL = lastStep(f.SL);
        // One step on the left marks the bowl's shoulder. An extra first step is allowed if it is
        // negative and lies above q.h8. The lower limit q.h524 applies to the signed value, so the
        // last step must be positive.
        if (f.nT == 0 && f.nB == 0 && (f.nSB == 0 || (f.nSB == 1 && SB.first_start >= LB.gravity_col - 1)) &&
            (f.SL.count() == 1 || (f.SL.count() == 2 && f.SL.row(0) < 0 && std::abs(f.SL.row(0)) < q.h8)) &&
            q.h524 <= lastSL && lastSL <= LB.first_row && (f.rightLine() == -2 || f.rightLine() == -1) &&
            f.topL() > q.w2 && f.topL() > LB.gravity_col && noWings)
            return accept(s, 'd', 1);
    } else if (f.nLB == 2) {
        if (f.nLP != 0)
            return 0;
        // Both regions are of kind 8 and are ordered by first row, but their rows may overlap. The
        // upper one must end above q.h2 with its last row starting right of the lower one's
        // centre, and the lower one must reach q.h2 + q.h6.
        if (LB.kind == 8 && LB2.kind == 8 && q.h524 < LB.first_row && LB.first_row <= LB2.first_row &&
            LB2.first_row <= q.h2 && LB.last_row < q.h2 && LB2.last_row >= q.h2 + q.h6 &&
            LB.last_start > LB2.gravity_col && mouth(LB2) <= 2 && width(LB2) >= q.w3 && LB2.gravity_col <= f.topL() &&
            f.topL() >= q.w2 && f.footBL() == 0 && f.PR.jumps() == 0 &&
            (f.nSB == 0 || (f.nSB == 1 && SB.first_start >= LB2.mid_left - 1)) && noWings &&
            (f.rightLine() == -2 || f.rightLine() == -1))
            return accept(s, 'd', 1);
    }
    // 4: right-side bays
    if (f.nLP != 0)
        return 0;
    if (f.nLB == 0) {
        if (f.nT != 0)
            return 0;
        // The gap cuts into the right side: the right edge jumps in below the first bay and out
        // again before the second one starts. The left edge jumps out once, above both bays, where
        // the bowl begins.
        if (f.nST == 0 && f.nB == 0 && f.footBL() == 0 && f.PL.jumps() == 1 && f.PR.jumps() == 2 && f.PR.jumpRow(0) < 0 &&
            f.PR.jumpRow(1) > 0 && f.nRB == 2 && RB.kind == 4 && RB2.kind == 2 && std::abs(f.PR.jumpRow(0)) >= RB.last_row &&
            RB2.first_row >= f.PR.jumpRow(1) && 0 < f.PL.jumpRow(0) && f.PL.jumpRow(0) < RB.first_row && f.topL() > q.w2)
            return accept(s, 'd', 1);
    }
    // 5: a bottom bay
    if (f.nT == 0 && f.nLP == 0 && f.nB == 1 && f.PL.jumps() == 1 && f.PR.jumps() == 0 &&
        (f.rightLine() == -2 || f.rightLine() == -1) && (f.leftLine() == 4 || f.leftLine() == 2) &&
        q.h4 <= f.PL.jumpRow(0) && f.PL.jumpRow(0) < B.first_row && B.mid_right - B.mid_left >= q.w3 + q.w12 &&
        f.footBL() == 0 && B.gravity_col < f.topL() && f.topL() > q.w3 + q.w12 && B.open_start > q.w3)
        return accept(s, 'd', 1);
    return 0;
}

// Works without loops or bottom bays. With no top bay it wants three right-side bays of kinds 4, 2
// and 4 from top to bottom; with one, the bowl is open at the top and a single jump of the right
// edge marks its lower end.
int FRE_broken_p(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &RB = f.RB, &RB2 = f.RB2, &RB3 = f.RB3;
    // Counts below zero pass as zero here. Of nST and nSB one may be set, but not both.
    if (!(f.nLP <= 0 && f.nB <= 0 && !(f.nST != 0 && f.nSB != 0) && f.SL.count() <= 0))
        return 0;
    if (f.nT == 0) {
        if (f.nRB == 3 && RB.kind == 4 && RB2.kind == 2 && RB3.kind == 4 &&
            (f.leftLine() == 1 || f.leftLine() == 2) && f.passMode() != 8 && RB.first_row < q.h524 &&
            RB.last_row >= q.h2 && RB3.first_row > q.h2 + q.h4 && RB.open_end > q.w2 + q.w4 &&
            RB2.open_end > q.w2 + q.w6 && RB3.open_end <= q.w2 && f.topR() <= RB.mid_right && f.footBL() >= 0 &&
            f.footBR() >= 0 && std::abs(f.footBL() - f.footBR()) <= 2 && f.botR() < q.w2 && f.footTR() == 0)
            return accept(s, 'p', 1 | 16, 'P');
        return 0;
    }
    if (f.nT == 1) {
        // A right line coded -5 lowers the width asked of the bay to the smaller of the two: 6
        // instead of 9 for q.w3 = 6 and q.w2 = 9.
        const int wide = f.rightLine() == -5 ? std::min(q.w3, q.w2) : q.w2;
        const int j = f.PR.jumpRow(0);
        // The jump must lie below the bay but no lower than q.h2 + q.h6. A side without overhang
        // is excused if the other has at least q.w3: 0 and 6 pass for q.w3 = 6, 0 and 5 do not.
        if ((f.leftLine() == 1 || f.leftLine() == 2) && T.mid_right - T.mid_left > wide && f.PR.jumps() == 1 && j < 0 &&
            std::abs(j) <= q.h2 + q.h6 && q.h3 < T.last_row && T.last_row < std::abs(j) &&
            (f.innerTL() >= 1 || f.innerTR() >= q.w3) && (f.innerTR() >= 1 || f.innerTL() >= q.w3) &&
            f.footTR() == 0 && f.botR() < q.w2)
            return accept(s, 'p', 1 | 16, 'P');
    }
    return 0;
}

// A top bay stands for the open bowl, and the left edge must jump in once below it, leaving the
// stem on the right. Two sets of limits follow, and either one accepts.
int FRE_broken_q(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &LB = f.LB;
    if (!(f.nLP == 0 && f.nB == 0 && f.nT == 1 && f.nST == 0 && f.nSB == 0))
        return 0;
    const int j = f.PL.jumpRow(0);
    const bool rightStraight = f.rightLine() == -2 || f.rightLine() == -1;
    // This set puts no lower limit on the end of the bay, but the stem's bottom row must start
    // right of q.w2.
    if (T.last_row <= q.h2 + q.h6 && width(T) >= q.w3 + q.w12 && rightStraight && f.botR() > q.w2 + q.w4 &&
        f.botL() > q.w2 && f.PL.jumps() == 1 && f.PR.jumps() == 0 && j < 0 && std::abs(j) > T.last_row && f.footTL() == 0 &&
        f.innerTL() > 0 && T.open_start > T.mid_left && T.open_end <= T.mid_right)
        return accept(s, 'q', 1);
    // This set lets the bottom row start as far left as q.w4. In return the bay must reach q.h2,
    // the mouth is held to 3 and the top row must start at q.w3 or later. One left region of kind
    // 6 is tolerated below the bay's middle.
    if (q.h2 <= T.last_row && T.last_row <= q.h2 + q.h6 && f.footTL() == 0 && width(T) >= q.w3 + q.w12 &&
        rightStraight && f.botR() >= q.w2 + q.w6 && f.botL() >= q.w4 && f.PL.jumps() == 1 && f.PR.jumps() == 0 && j < 0 &&
        -j > T.last_row && T.mid_left < T.open_start && mouth(T) <= 3 && f.topL() >= q.w3 && f.topL() > T.mid_left &&
        (f.nLB == 0 ||
         (f.nLB == 1 && LB.kind == 6 && LB.first_row > T.mid_row && LB.first_start >= T.gravity_col)))
        return accept(s, 'q', 1);
    return 0;
}

// The space between the legs must be the single bottom bay. The broken left side then shows either
// as two left regions or, with none, as one bay running up past the missing bar.
int FRE_broken_capital_A(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &B = f.B, &LB = f.LB, &LB2 = f.LB2;
    if (!(f.nT <= 0 && f.nLP <= 0 && f.nB == 1 && f.rightLine() == -3 && f.nST <= 0 && f.nSB <= 0 && f.nRB <= 0 &&
          f.PR.jumps() <= 0))
        return 0;
    // The upper region has kind 6 and the lower kind 8, with no shared rows. The column tests tie
    // them to the legs: the lower region's opening must lie inside the bay's middle span.
    if (f.nLB == 2) {
        if (f.footTR() == 0 && LB.kind == 6 && LB2.kind == 8 && LB.last_row < LB2.first_row &&
            B.first_row < q.h2 + q.h4 && LB2.last_row > q.h2 && f.topL() > q.w3 && f.topR() < q.w2 + q.w6 &&
            B.mid_left < q.w4 && B.mid_right > q.w2 + q.w12 && B.mid_left <= LB2.open_start &&
            LB2.open_start <= LB.open_start && LB2.open_end < B.mid_right && LB2.open_end >= q.w3 + q.w12)
            return accept(s, 'A', 1);
        return 0;
    }
    if (f.nLB == 0) {
        // The bay must be pinched to almost nothing at or just below q.h2, where the bar was. The
        // left edge must move steadily outwards on the way down. The last term wants botL + botR
        // >= w - 2: for w = 20 and botL = 1, botR must be 17 or more.
        if (f.PL.jumps() == 0 && B.first_row <= q.h4 && q.h2 <= B.narrow_row && B.narrow_row < q.h2 + q.h4 &&
            B.narrow_end - B.narrow_start <= 1 && f.topR() <= B.mid_right && f.PL.edge(1) > f.PL.edge(2) &&
            f.PL.edge(2) > f.botL() && f.footTR() == 0 && f.footTL() >= 2 && f.w - f.botL() - f.botR() <= 2)
            return accept(s, 'A', 1);
    }
    return 0;
}

int FRE_broken_capital_R(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &T = f.T, &B = f.B;
    // The bowl is open at the top by a hair, mouth(T) <= 1, while the legs stand wide apart,
    // mouth(B) > q.w4. Both bays must begin at the same left stem to within 2 columns, and the
    // right edge must draw in from sample 1 to sample 2, between bowl and leg.
    if (f.nT == 1 && f.nB == 1 && f.nLP == 0 && f.nST == 0 && f.nSB == 0 && f.nLB == 0 && f.nRB == 0 &&
        f.leftLine() == 1 && s->inner_line_code == 1 && s->inner_line_run == -3 && q.h3 <= T.last_row &&
        T.last_row <= q.h2 + q.h12 && f.PR.edge(1) > f.PR.edge(2) && std::abs(T.mid_left - B.mid_left) <= 2 &&
        mouth(T) <= 1 && mouth(B) > q.w4)
        return accept(s, 'R', 1);
    return 0;
}

// The key picks a single verifier, and a refusal by it is not followed by a try of another. Just
// B, g, e and 8 can be reached from here.
int FRE_broken_char_recog(FRE_CHAR_STATE* s, int16_t key)
{
    switch (key) {
    case 1509:
    case 1531:
        return handOff(s, FRE_broken_capital_B);
    case 1706:
    case 1731:
    case 2231:
    case 2731:
    case 4131:
    case 4611:
        return handOff(s, FRE_broken_g);
    case 2701:
        return handOff(s, FRE_broken_e);
    case 4113:
        return handOff(s, FRE_broken_8);
    // An unlisted key returns 0 without touching the state.
    default:
        return 0;
    }
}

} // extern "C"
