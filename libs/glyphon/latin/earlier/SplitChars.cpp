// Characters split by one band of white rows (shape key 0): i and j with
// their dot, ! and ? with their point, : ; and =, and a short two-piece
// shape written as marker 8. What cannot be placed goes on to the overlap
// retry.
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {


// The band and the two pieces: U rows above the band, D below, g = E - U.
struct Split {
    // Row E is the last blank row, so g is one less than the number of blank rows. With height 30,
    // U 6 and E 8, the band is three rows high, g is 2 and D is 21; 6 + 3 + 21 gives the height
    // back.
    int U, E, g, D;
    // P0 and P1 are the slots in stored order and refer into black_parts, so a Split must not
    // outlive it. With a part count of 1, P1 names a slot past the count; tests that need two real
    // pieces ask `two` first.
    const FRE_BLACK_PART &P0, &P1, &Psmall, &Plarge;
    int W0, W1;
    bool two;
    explicit Split(const FRE_CHAR_STATE* s)
        : U(s->blank_bands[1]), E(s->blank_bands[2]), g(E - U), D(s->height - E - 1), P0(s->black_parts->parts[0]),
          P1(s->black_parts->parts[1]), Psmall(fre::verify::partByArea(s->black_parts, 0)),
          Plarge(fre::verify::partByArea(s->black_parts, 1)), W0(P0.right_col - P0.left_col + 1),
          W1(P1.right_col - P1.left_col + 1), two(s->black_parts->count == 2)
    {
    }
};

// Left-edge code over rows from..to; 0 when the rows do not lie in the image.
int leftCode(FRE_CHAR_STATE* s, int from, int to)
{
    // An empty range counts as outside too: a band ending at row 8 and a bay starting at row 9 ask
    // for rows 9 to 8 and get 0. The callers here reject on code 4, so a range that cannot be
    // measured does not speak against the letter.
    if (from < 0 || to >= s->height || from > to)
        return 0;
    return fre::verify::lineCodes(s, from, to).left;
}

int blackWidth(const FRE_CHAR_STATE* s, int r) { return black_width(s->gap_table, r, r); }

constexpr uint16_t kBrokenPiece = 8; // marker: a short two-piece shape

int acceptI(FRE_CHAR_STATE* s) { return accept(s, 'i', 32); }
// A 5 whose stem broke under its bar is no j: the bar passed for the dot and
// the bowl for the hook.
int acceptJ(FRE_CHAR_STATE* s) { return fre::verify::barForADot(s) ? 0 : accept(s, 'j', 32); }
// A 3 whose upper bowl broke open is no semicolon: the arc passed for the
// point and the lower bowl for the tail.
int acceptSemicolon(FRE_CHAR_STATE* s, uint16_t flag)
{
    // A veto ends the decision with 0; the callers do not fall back to a colon.
    return fre::verify::arcForAPoint(s) ? 0 : accept(s, ';', flag);
}

// Step 8.3 of the i/j decision: a bottom-right foot beyond the left one.
int rightFootIJ(FRE_CHAR_STATE* s, const Shape& f, const Split& p)
{
    // Refused when the second right edge stands q.w3 or more beyond both the top right corner and
    // the third edge.
    if (f.PR.edge(2) - f.topR() >= f.q.w3 && f.PR.edge(2) - f.PR.edge(3) >= f.q.w3)
        return 0;
    // Comparing the right ends of the small and the large piece needs exactly two pieces and one
    // band; otherwise the shape passes as i.
    if (s->blank_bands[0] != 1 || !p.two)
        return acceptI(s);
    return p.Plarge.right_col - p.Psmall.right_col <= f.q.h4 ? acceptI(s) : 0;
}

// Step 9 of the i/j decision: the protrusions decide.
int proneIJ(FRE_CHAR_STATE* s, const Shape& f)
{
    const auto& q = f.q;
    if (four_prone(s) == 0 && f.PR.edge(3) > f.PR.edge(4)) {
        // In a squat shape, at most three times as high as wide, j needs prone_6 set, prone_4
        // clear and no bottom-right foot. Taller shapes go through the finer tests below.
        if (f.h <= 3 * f.w)
            return s->prone_6 != 0 && s->prone_4 == 0 && f.footBR() == 0 ? acceptJ(s) : acceptI(s);
        if (s->prone_8 == 0 && s->prone_6 == 0 && s->prone_2 == 0 && s->prone_4 == 0)
            return acceptI(s);
        if (charType(s) < 6 && s->prone_4 == 0 && s->prone_6 == 0)
            return acceptI(s);
        if (six_prone(s) == 0 || f.footBR() != 0) {
            // The last left edge step a must outdo the step before it, b, by at least 2 and by
            // q.w12 for a j. Clipping b at 0 keeps a backward step from adding to the lead: a = 5
            // and b = -3 count as 5, not 8.
            const int a = f.PL.edge(3) - f.PL.edge(4);
            const int b = std::max(f.PL.edge(2) - f.PL.edge(3), 0);
            if (a < 0 || a - b < q.w12 || a - b < 2 || f.footBR() != 0)
                return acceptI(s);
        }
        return acceptJ(s);
    }
    const auto& LB = f.LB;
    // Refusal needs a left bay without a right one, higher than q.h4 and with a mouth that outruns
    // the right edge difference by more than q.h4. Whatever misses one of these is an i.
    if (f.nLB == 0 || f.nRB != 0 || LB.last_row - LB.first_row <= q.h4 ||
        q.h4 >= mouth(LB) - (f.PR.edge(4) - f.PR.edge(2)))
        return acceptI(s);
    return 0;
}

// Route J: two bars of like height.
int twoBars(FRE_CHAR_STATE* s, const Shape& f, const Split& p)
{
    // Bars of 12 columns or less need an image wider than one and a half times its height: at
    // height 10, width 15 fails (30 <= 30) and width 16 passes.
    if (!(p.W0 > 12 && p.W1 > 12) && 2 * f.w <= 3 * f.h)
        return 0;
    // Since g is one less than the blank rows, g <= 1 admits a band of at most two rows. Wider
    // gaps are judged in FRE_broken.
    if (std::abs(p.W0 - p.W1) > f.q.w8 || std::abs(p.U - p.D) > 2 || p.g > 1)
        return 0;
    return accept(s, '=', 1);
}

// Route I: the band lies high, a small upper piece.
int highBand(FRE_CHAR_STATE* s, const Shape& f, const Split& p)
{
    const auto& q = f.q;
    const auto &RB = f.RB, &LB = f.LB;
    const bool r1 = f.nRB == 1;
    // Pieces of nearly equal height, with an upper one clearly not as wide as it is high, are bars
    // rather than dot and stem. The answer of twoBars is final, so a refused pair is not tried as
    // i or j.
    if (std::abs(p.W0 - p.U) > 6 &&
        std::abs((p.P0.bottom_row - p.P0.top_row) - (p.P1.bottom_row - p.P1.top_row)) <= 3)
        return twoBars(s, f, p);
    if (r1 && (RB.kind == 4 || RB.first_row < q.h2))
        return 0;
    if (f.nLB != 0 && LB.kind == 6 && LB.first_row < p.U && p.U > p.D / 2)
        return 0;
    const int ct = charType(s);
    // A lower piece under two thirds of the height is too short for a stem here: at height 30, D
    // below 20 ends in a semicolon or in 0 and does not reach FRE_ij.
    if ((ct == 4 || ct <= 2) && p.D < (2 * f.h) / 3) {
        if (p.D < q.h4 || (f.h < f.w / 2 && f.w > 20 && ct > 0) || (p.U >= q.h3 && p.W0 >= q.w2 && r1) ||
            (p.W1 > 6 * p.W0 && p.W1 > 4 * p.D))
            return 0;
        return acceptSemicolon(s, 1);
    }
    const int sr0 = std::abs(f.SR.row(0));
    // Two feet together with an upper right wing and a right step that both begin below the band,
    // yet not far past mid-height, rule out i and j.
    if (f.leftWingRow() == 0 && p.E < f.rightWingRow() && f.rightWingRow() < q.h2 + q.h12 && f.SR.count() > 1 &&
        p.E < sr0 && sr0 < q.h2 + q.h12 && f.footBL() > 0 && f.footBR() > 0)
        return 0;
    // The stroke must thin below the first right step.
    if ((f.rightLine() == -3 && f.leftLine() == 3) || (f.SR.count() >= 2 && sr0 > p.E + q.h12)) {
        const int r = sr0;
        if (r >= 0 && r + 1 < f.h && blackWidth(s, r) >= (2 * blackWidth(s, r + 1)) / 3) {
            s->defect_mark = 4;
            return 0;
        }
    }
    if (f.rightLine() == -4 && f.footBR() - f.footBL() >= q.w3)
        return 0;
    const int j = f.PR.jumpRow(0);
    // A right jump in the upper part must belong to the band itself. With U 6 and E 8, rows 5 to
    // 10 are allowed, while row 11 is refused if it still lies above q.h2 + q.h12.
    if (f.PR.jumps() > 0 && 0 < j && j < q.h2 + q.h12 && (j > p.E + 2 || j < p.U - 1))
        return 0;
    return FRE_ij(s, static_cast<int16_t>(p.U), static_cast<int16_t>(p.D));
}

} // namespace

extern "C" {

int FRE_hzn_broken_char_recog(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* s)
{
    // The steps below write 4 here when they give up and do not clear it on other exits, so an old
    // mark has to go first.
    s->defect_mark = 0;
    if (s->blank_bands[0] != 1)
        return 0;
    if (handOff(s, FRE_broken) == 1)
        return 1;
    // The overlap retry needs something to separate: two parts or at least one kern. m0, m1 and m2
    // serve that call alone.
    if (s->black_parts->count < 2 && s->kern_count < 1)
        return 0;
    return FRE_Overlap_Char_Eng(s, m0, m1, m2) != 0 ? 1 : 0;
}

// Tries the split shapes in a fixed order: short two-piece shape, high band, bays, low band, bars,
// then colon and semicolon. Most branches return outright, so a later test may rely on the earlier
// ones having turned their shapes away.
int FRE_broken(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &LP = f.LP, &LB = f.LB, &RB = f.RB;
    const int h = f.h, w = f.w;
    if (s->black_parts->count > 2)
        return 0;
    // A loop fits none of the split characters, so the result is 0 either way. The mark is set if
    // the loop is wider than q.w2 and both top corners lie within q.w8 of its centre column.
    if (f.nLP == 1) {
        if (LP.mid_right - LP.mid_left > q.w2 && f.topL() > LP.gravity_col - q.w8 && f.topR() < LP.gravity_col + q.w8)
            s->defect_mark = 4;
        return 0;
    }
    if (f.nLP >= 2)
        return 0;
    if (f.nT != 0 || f.nB != 0 || f.nLB > 2 || f.nRB > 1)
        return 0;
    const bool r1 = f.nRB == 1;
    const Split p(s);
    const int U = p.U, E = p.E, g = p.g, D = p.D;

    // A short two-piece shape: marker 8, never in the cut pass.
    if (s->diff_sum_bottom_left >= q.w8 && f.footBR() > 1 && U > D / 3 && std::abs(D - U) >= q.h6 &&
        f.SL.count() <= 1 && h < 30 && charType(s) == 2 &&
        ((f.PR.edge(3) >= 0 && f.botR() - f.PR.edge(3) > 2) ||
         (f.PR.edge(2) - f.topR() > 2 && f.PR.edge(2) - f.botR() > 1)))
        return f.cutPass() ? 0 : accept(s, kBrokenPiece, 1);

    // The upper piece must be more than a stray row: q.h12 rows high, or at least two rows with
    // more than 4 pixels. Two left bays lead to highBand wherever the band lies.
    if ((E <= q.h3 + q.h12 && g <= q.h724 && (U >= q.h12 || (U > 1 && p.P0.area > 4))) || f.nLB == 2)
        return highBand(s, f, p);

    // A left-open upper piece over a right-open lower piece.
    if (f.nLB == 1 && LB.kind != 6 && r1)
        return 0;
    if (f.nLB == 1 && LB.kind == 6 && r1) {
        // A question mark whose bow opens left above a stem that opens right. The point must
        // outgrow the gap and stay small beside the bow: with g = 1, D must be at least 5 and, at
        // D = 5, U at least 16.
        if (RB.kind == 2 && LB.last_row <= q.h3 + q.h12 && LB.last_row < RB.first_row && RB.first_row >= q.h2 &&
            D > 2 * g + 2 && U > 3 * D && LB.open_end > q.w2 && RB.open_start < q.w2 && LB.open_start < p.P1.left_col &&
            p.P1.right_col <= RB.open_end + 1)
            return accept(s, '?', 1);
        return 0;
    }
    if (f.nLB == 0 && r1)
        return 0;

    // The band lies low: ? and ! with their point.
    if (U > q.h2 && E <= h - 1 && g <= q.h724) {
        // Because h - E is D + 1, d equals D - W1 + 6 and measures how much taller than wide the
        // point is. A 4 by 4 point gives 6; one 9 rows high and 4 wide gives 11 and is refused
        // below.
        const int d = (h - E) - p.W1 + 5;
        const int pl0 = f.PL.jumpRow(0);
        if (d < 11 && (f.PL.jumps() == 1 || f.PL.jumps() == 2) && f.SL.count() < 3 && pl0 < 0 && std::abs(pl0) <= q.h524) {
            const int pr0 = f.PR.jumpRow(0);
            if (f.PR.jumps() == 0 ||
                (f.PR.jumps() == 1 && pr0 < 0 && q.h3 + q.h12 <= std::abs(pr0) && std::abs(pr0) <= q.h2 + q.h12)) {
                // The single right step marks where the bow turns in to the stem. It has to lie
                // below the left steps compared here, or the outline is not that of a question
                // mark.
                const int st = std::abs(f.SR.row(0));
                if (f.SR.count() == 1 && f.SR.row(0) < 0 && st <= q.h2 + q.h12 &&
                    st > std::abs(f.SL.row(f.PL.jumps() - 1)) && st > std::abs(lastStep(f.SL)) && f.nST == 0 &&
                    f.nSB == 0 && f.footTR() == 0 &&
                    (f.rightLine() == -5 || (f.rightLine() == -3 && f.botR() <= q.w2)))
                    return accept(s, '?', 1);
            }
        }
        if (f.SR.count() > 0 && std::abs(f.SR.row(0)) < U) {
            // An upper left bay with a wide opening explains a right step above the band, so
            // FRE_QuEx may decide. Without such a bay the step must fit the line and step pattern
            // tested next, or the shape is given up with mark 4.
            if (f.nLB == 1 && LB.kind == 6 && LB.last_row < U && LB.last_row < q.h2 && LB.open_end > q.w2)
                return d > 10 ? 0 : handOff(s, FRE_QuEx);
            if (f.rightLine() != -5 || f.SL.count() != 2) {
                s->defect_mark = 4;
                return 0;
            }
        }
        return d > 10 ? 0 : handOff(s, FRE_QuEx);
    }

    // Two bars: '='.
    if (!(p.W0 > 2 && p.W1 < 16) && p.W0 <= p.W1 / 4)
        return 0;
    // Tall bars with a wide gap go on to the wide-bar test.
    if (p.W1 >= 1 && std::abs(p.W0 - p.W1) <= q.w8 && std::abs(U - D) <= 2 &&
        !(h > q.w2 + q.w4 && (w < 14 || g >= 2 * U || g >= 2 * D)))
        return (g < U / 4 && g < D / 4) || U > p.W0 || D > p.W1 ? 0 : accept(s, '=', 1);
    // Long bars far apart: U = D = 3 with g = 6 makes seven blank rows and height 13, so the image
    // must be at least 14 wide and both bars at least 15.
    if (p.W0 > 14 && p.W1 > 14 && std::abs(p.W0 - p.W1) <= 2 && std::abs(U - D) <= 2 && w > h && g >= 2 * U &&
        g >= 2 * D)
        return accept(s, '=', 1);

    if (p.W0 > 18)
        return 0;
    // A piece of one or two pixels beside one more than nine times its size is a speck, not a
    // point: 2 against 19 is refused, 2 against 18 goes on.
    if (p.two && ((p.P0.area < 3 && 9 * p.P0.area < p.P1.area) || (p.P1.area < 3 && 9 * p.P1.area < p.P0.area)))
        return 0;

    // Colon and semicolon by the piece sizes.
    if (U >= q.h12 && std::abs(U - D) <= q.h4 && std::abs(U - D) <= 4 && std::abs(U - w) <= q.h4 &&
        std::abs(D - w) <= q.h4) {
        if (g < 3 && U > 9 && D > 9 && (std::abs(U - D) > 2 || (p.W0 > 12 && p.W1 > 12)))
            return 0;
        if (p.two && p.Plarge.area > 5 * p.Psmall.area)
            return 0;
        // Both pieces are near square here, so a longer lower piece is the sign of a tail. U = 5
        // and D = 8 differ by 3, which gives a semicolon as long as q.h8 is no more than 3.
        return D - U > 2 && D - U >= q.h8 ? acceptSemicolon(s, 32) : accept(s, ':', 32);
    }
    if (f.footBR() > 1 && g <= q.h8)
        return 0;
    // A lower piece that reaches further left than the upper one has a tail, even where the height
    // difference is 2 or less.
    if (U >= q.h12 && D - U >= q.h6)
        return p.P0.left_col > p.P1.left_col || D - U > 2 ? acceptSemicolon(s, 32) : accept(s, ':', 32);
    // Last chance for small points: pieces of at least 4 rows, square and alike to within one
    // pixel. U = 5, W0 = 4, D = 5 and W1 = 6 pass as a colon.
    if (U >= 4 && D >= 4 && within(D - p.W1, 1) && f.nST == 0 && f.nSB == 0 && within(U - D, 1) &&
        within(U - p.W0, 1))
        return accept(s, ':', 32);
    return 0;
}

// Decides between ? and ! once the band is known to lie low. The final return accepts ?, so
// whatever is neither must be refused by one of the tests before it.
int FRE_QuEx(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto& LB = f.LB;
    const int h = f.h, w = f.w;
    const FRE_BLACK_PARTS* bp = s->black_parts;
    const bool two = bp->count == 2;
    const FRE_BLACK_PART &P0 = bp->parts[0], &P1 = bp->parts[1];
    if (charType(s) < 3 && (f.SL.count() > 1 || f.SR.count() > 0))
        return 0;
    // A point of fewer than 4 pixels is too weak; with one part there is no separate point to
    // weigh.
    if (two && P1.area < 4)
        return 0;
    const int sr0 = f.SR.row(0), sl0 = f.SL.row(0);
    if (f.rightLine() == -5 && f.SR.count() == 1 && sr0 < 0 && std::abs(sr0) < q.h2 + q.h12 && f.SL.count() == 2 &&
        sl0 < 0 && std::abs(sl0) <= q.h524 && q.h3 < f.SL.row(1) && f.SL.row(1) < std::abs(sr0))
        return accept(s, '?', 32);
    int16_t a = 0, b = 0;
    const int n = h > 0 ? FRE_h_bar(s->gap_table, &a, &b, 0, std::min(h / 2, h - 1)) : 0;
    // An exclamation mark is narrow, has no side bays and a high enough bar count in its upper
    // half. At height 30 it may be 14 wide at most. Outlines that lean on both sides are refused,
    // not passed on to ?.
    if (n > q.h3 + 1 && w < h / 2 && f.nLB == 0 && f.nRB == 0)
        return f.leftLine() > 2 && f.rightLine() < -2 ? 0 : accept(s, '!', 32);
    // A wide shape passes only with the bow's left opening in the upper half.
    if (w >= q.h2 + q.h8 && !(f.nLB == 1 && LB.kind == 6 && LB.last_row < q.h2))
        return 0;
    if (f.PR.edge(0) > f.PR.edge(1))
        return 0;
    if (two && f.leftWingRow() > q.w4 && P0.bottom_row > f.leftWingRow() &&
        P0.bottom_col - P1.right_col > q.w3 + q.w12)
        return 0;
    return accept(s, '?', 32);
}

int FRE_ij(FRE_CHAR_STATE* s, int16_t U, int16_t D)
{
    // U and D travel in the capture because the recogniser callback takes the state alone; any
    // nonzero answer is folded to 1.
    return fre::callRecogniser(s, [U, D](FRE_CHAR_STATE* st) { return FRE_normal_ij(st, U, D); }) != 0 ? 1 : 0;
}

int FRE_normal_ij(FRE_CHAR_STATE* s, int16_t U, int16_t D)
{
    const Shape f(s);
    const auto& q = f.q;
    const auto &LB = f.LB, &LB2 = f.LB2, &RB = f.RB;
    const int h = f.h, w = f.w;
    const int E = s->blank_bands[2];
    const bool oneBand = s->blank_bands[0] == 1;
    const Split p(s);
    // The row just above the band may be a thin fringe of the dot. If it holds one run and ext
    // gives 0, the dot counts one row less in the j test below: with U 6 and D 21, 4 * 6 - 2 = 22
    // fails but 4 * 5 - 2 = 18 passes.
    int u = U;
    if (runCount(s, U - 1) == 2 && fre::verify::ext(s, U - 1) == 0)
        u = U - 1;
    if (fre::verify::bigHook(s))
        return 0;
    if (f.nLB != 0) {
        const FRE_REGION& Z = fre::verify::lastReg(s->left_bays);
        if ((Z.kind == 6 && Z.last_row > q.h2 + q.h6) || (Z.kind == 8 && Z.first_row < q.h2))
            return 0;
    }
    if (f.nRB == 1 && RB.kind != 2)
        return 0;
    // An upper piece that ends left of where the lower one begins cannot be its dot.
    if ((p.two && p.P0.right_col < p.P1.left_col) || f.SL.count() > 3)
        return 0;
    if (f.nLB == 1) {
        if (LB.kind == 6 && f.nRB == 1 && RB.kind == 2)
            return acceptI(s);
        if (LB.kind == 8 && f.nRB == 0 && f.footBR() == 0) {
            // The rows between the band and the hook's bay show the stem alone; left code 4 there
            // refuses the j.
            const int lc = oneBand ? leftCode(s, E + 1, LB.first_row - 1) : 0;
            if (lc == 4)
                return 0;
            if (f.PL.jumps() < 1 || std::abs(f.PL.jumpRow(0)) <= E || f.PL.jumpSize(0) <= q.h4 ||
                s->diff_sum_bottom_right > -q.w4)
                return acceptJ(s);
            return 0;
        }
    }
    if (f.nLB == 2 && LB.kind == 6 && LB2.kind == 8 && f.footBR() == 0)
        return !oneBand || w < 17 || p.Psmall.right_col >= q.w3 ? acceptJ(s) : 0;
    if ((f.footBL() == 0 || s->prone_6 == 0) && !(f.footBR() != 0 && s->prone_4 != 0) && f.lines(-1, 1) &&
        f.SL.count() == 0 && f.SR.count() == 0 && f.nLB == 0 && f.nRB == 0 && f.nST == 0 && f.nSB == 0 &&
        2 * (h - U - D) <= U && D >= 4 * u - 2 && charType(s) == 6 && lead(s, h / 2) - lead(s, h - 1) > 1)
        return acceptJ(s);
    if (f.footBL() != 0 || f.footBR() != 0) {
        // Feet of like size on both sides are the serifs of an i. Unequal ones are settled by how
        // far the right side reaches.
        if (f.footBL() > 0 && f.footBR() > 0)
            return std::abs(f.footBL() - f.footBR()) <= q.w8 ? acceptI(s) : rightFootIJ(s, f, p);
        if (f.footBL() <= 0)
            return proneIJ(s, f);
        // a left foot only
        if (s->prone_4 != 0)
            return rightFootIJ(s, f, p);
        if (f.footBR() < 0)
            return proneIJ(s, f);
        if ((f.leftLine() == 1 || f.rightLine() == -1) && D >= 5 * U - 2 &&
            ((q.w3 > 1 && D > 6 * U) || f.footBL() >= 2) && charType(s) == 6)
            return acceptJ(s);
        if (f.SL.count() == 0 && f.PL.edge(3) < 3) {
            if (f.lines(-1, 1) && D >= 5 * U && f.footBL() >= q.w2 && f.footBL() != 1)
                return acceptJ(s);
            // The two differences add up to W0 - W1, so this asks whether dot and lower piece are
            // of similar width.
            if (std::abs((p.P0.right_col - p.P0.left_col) + (p.P1.left_col - p.P1.right_col)) < q.w2 + q.w4)
                return acceptI(s);
            if (p.Psmall.right_col > q.w4)
                return acceptI(s);
            return 0;
        }
        if (charType(s) < 4 && (f.footBL() < q.w2 || f.footBL() <= 1))
            return acceptI(s);
        // Leading white and first black run of the bottom row (a0, a1) and of the first row under
        // the band (b0, b1). With b0 = 6, b1 = 3, a0 = 1 and a1 = 6 the foot starts further left
        // and is wider than the stem, which makes a j.
        const int a0 = lead(s, h - 1), a1 = runLength(s, h - 1, 1), b0 = lead(s, E + 1), b1 = runLength(s, E + 1, 1);
        if (f.footBL() != 1 && b0 > 0 && b1 < 4 && a0 < 4 && a1 > 3 && std::abs(b0 - a0) > 1 && std::abs(b1 - a1) > 2)
            return acceptJ(s);
        // Only the upper half of the lower piece is measured, which keeps the foot out: with E 8
        // and h 30 these are rows 9 to 19.
        const int lc = oneBand ? leftCode(s, E + 1, (E + h + 1) / 2) : 0;
        return lc != 4 ? acceptI(s) : 0;
    }
    if (s->prone_6 != 0 && s->prone_4 == 0 && charType(s) == 6)
        return acceptJ(s);
    if (f.PL.edge(1) - f.PL.edge(3) + 1 < 3 && p.Psmall.left_col > p.Plarge.right_col)
        return 0;
    if (s->shape_key != 0 || !p.two || !oneBand)
        return acceptI(s);
    return leftCode(s, E + 1, h - 1) != 4 ? acceptI(s) : 0;
}

int FRE_special_i(FRE_CHAR_STATE* s)
{
    if (!usable(s) || !s->black_parts || s->black_parts->count < 1)
        return 0;
    // An i whose dot is an accent: the first part (the upper piece) is the
    // mark, measured alone in its own box.
    const FRE_BLACK_PART& p = s->black_parts->parts[0];
    const int w = p.right_col - p.left_col + 1, h = p.bottom_row - p.top_row + 1;
    // a part record outside the image names no mark: nothing is changed
    if (p.left_col < 0 || p.top_row < 0 || w < 1 || h < 1 || p.right_col >= s->width || p.bottom_row >= s->height)
        return 0;
    // The measuring calls below work on the size held in the state, so it is narrowed to the mark
    // first. Nothing here puts the old size back, and the caller is left with the mark's box and
    // features.
    s->width = static_cast<int16_t>(w);
    s->height = static_cast<int16_t>(h);
    FRE_HW_feature(s);
    uint16_t mark = 0;
    FRE_upper_special_symbol(s, &mark, p.left_col);
    constexpr uint16_t kGrave = 96, kAcute = 180, kCircumflex = 94;
    // The results are the Latin-1 letters i with grave, acute and circumflex; mark 180, for one,
    // gives 237. An unknown mark, or none, leaves a plain i.
    const uint16_t code = mark == kGrave ? 236 : mark == kAcute ? 237 : mark == kCircumflex ? 238 : 'i';
    return accept(s, code, 32);
}

void UpDnCoord(const FRE_CHAR_STATE* s, int slot, int upper, int lower, int16_t* out, size_t capacity)
{
    const FRE_BLACK_PARTS* bp = s->black_parts;
    const int n = std::clamp<int>(bp->count, 0, FRE_MAX_PARTS);
    // Slot k fills cells 4k to 4k + 3, so slot 2 needs a capacity of 12. A bad slot, part index or
    // buffer leaves the output untouched.
    if (slot < 0 || upper < 0 || lower < 0 || upper >= n || lower >= n || !out ||
        static_cast<size_t>(4 * slot + 4) > capacity)
        return;
    const FRE_BLACK_PART &a = bp->parts[upper], &b = bp->parts[lower];
    // Lowest point of the upper part first, then the highest point of the lower one, column before
    // row: the two ends of a line across the gap.
    out[4 * slot] = a.bottom_col;
    out[4 * slot + 1] = a.bottom_row;
    out[4 * slot + 2] = b.top_col;
    out[4 * slot + 3] = b.top_row;
}

} // extern "C"
