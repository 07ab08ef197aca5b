// An image of several black parts: either some small parts are noise, or
// the image should be cut between two parts along a line. The finding goes
// to the out-arguments and to the retry note (2 after a cut, 4 after noise).
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr int16_t kNoteCut = 2, kNoteNoise = 4;

// The out-arguments and the two exits that write them.
struct Findings {
    // cut and count must point to real cells, which the entry function sees to by lending its own;
    // line and noise may be null.
    FRE_CHAR_STATE* s;
    int16_t* cut;
    int16_t* count;
    int16_t* line;
    int16_t* noise;
    size_t capacity;

    // The count goes up even when the list is absent or full, so it can exceed the entries
    // written. A caller must limit its reading to the capacity.
    void mark(int part)
    {
        s->defect_mark = kNoteNoise;
        if (noise && static_cast<size_t>(*count) < capacity)
            noise[*count] = static_cast<int16_t>(part);
        ++*count;
    }
    int N(int part)
    {
        mark(part);
        return 1;
    }
    // The line runs from (x1, y1) to (x2, y2), column before row. The flag and the note are set
    // even if the caller gave no room for the line.
    int C(int x1, int y1, int x2, int y2, int16_t note = kNoteCut)
    {
        s->defect_mark = note;
        *cut = 1;
        if (line) {
            line[0] = static_cast<int16_t>(x1);
            line[1] = static_cast<int16_t>(y1);
            line[2] = static_cast<int16_t>(x2);
            line[3] = static_cast<int16_t>(y2);
        }
        return 1;
    }
    // Every part below row `below` with fewer than `pixels` pixels is noise.
    bool lowSpecks(int below, int pixels)
    {
        bool any = false;
        const int n = std::clamp<int>(s->black_parts->count, 0, FRE_MAX_PARTS);
        // The loop does not stop at the first hit, since several specks may have to be reported
        // together.
        for (int i = 0; i < n; ++i) {
            const FRE_BLACK_PART& p = s->black_parts->parts[i];
            if (p.top_row > below && p.area < pixels) {
                mark(i);
                any = true;
            }
        }
        return any;
    }
};

int orderOf(const FRE_BLACK_PARTS* bp, int i)
{
    // An order entry past the slot array falls back to the plain index, so the result can still be
    // used as a subscript.
    return bp->order[i] < FRE_MAX_PARTS ? bp->order[i] : i;
}

// The black width of a row that holds one black run.
int span(const FRE_CHAR_STATE* s, int r) { return s->width - lead(s, r) - runLength(s, r, 1); }

// The run count of a row includes its leading white, so 2 means white followed by one black run.
bool oneRun(const FRE_CHAR_STATE* s, int r) { return runCount(s, r) == 2; }

} // namespace

extern "C" {

// Returns 1 with either a cut line or a list of noise parts, and 0 when the image is to be left as
// it is. The tests run from the surest case to the loosest, and nearly all of them end the search
// at once.
int FRE_broken_noise_check(FRE_CHAR_STATE* s, int16_t* cut, int16_t* noiseCount, int16_t* line, int16_t* noise,
                           size_t capacity)
{
    // Local cells stand in for missing out-arguments, so that the code below can write without
    // asking.
    int16_t cutFlag = 0, countCell = 0;
    cut = cut ? cut : &cutFlag;
    noiseCount = noiseCount ? noiseCount : &countCell;
    *cut = 0;
    *noiseCount = 0;
    Findings out{s, cut, noiseCount, line, noise, capacity};
    const Shape f(s);
    const auto& q = f.q;
    const int h = f.h, w = f.w;
    const auto &LP = f.LP, &LP2 = f.LP2, &LB = f.LB, &RB = f.RB, &T = f.T;
    const FRE_BLACK_PARTS* bp = s->black_parts;
    const int parts = std::clamp<int>(bp->count, 0, FRE_MAX_PARTS);
    const FRE_BLACK_PART &P0 = bp->parts[0], &P1 = bp->parts[1], &P2 = bp->parts[2];
    const int smallIndex = orderOf(bp, 0);
    const FRE_BLACK_PART& Psmall = bp->parts[smallIndex];
    const int W0 = P0.right_col - P0.left_col + 1, W1 = P1.right_col - P1.left_col + 1;
    // H0 counts from the top of the image down to the end of the first part, while H1 is the
    // second part's own height.
    const int H0 = P0.bottom_row + 1, H1 = P1.bottom_row - P1.top_row + 1;
    // White rows between the two parts: an end at row 5 and a start at row 9 give 3. Parts that
    // share rows give a negative value, which fails the distance tests.
    const int gap = P1.top_row - P0.bottom_row - 1;
    const int c0 = P0.left_col + W0 / 2, c1 = P1.left_col + W1 / 2;
    const int bandFirst = s->blank_bands[1], bandLast = s->blank_bands[2];
    const bool english = s->language_mask == 1;

    // One part has nothing to be noise beside or to be cut from: the slots
    // past the count would name a part the image does not hold.
    if (parts < 2)
        return 0;
    // Outside English, two parts above a high band with more below are left alone.
    if (!english && parts > 2 && bandFirst < h / 2 && P0.bottom_row <= bandFirst && P1.bottom_row <= bandFirst)
        return 0;
    const bool hooked = fre::verify::bigHook(s);

    // A speck far from a much larger part. If the first part ends at row 1, H0 is 2 and the gap
    // must be at least 9 rows, so the second part starts at row 11 or lower.
    if (P0.area <= 6 && P1.area >= 5 * P0.area && gap > 4 * H0)
        return out.N(0);
    if (P1.area < 7 && P0.area >= 5 * P1.area && gap > 4 * H1)
        return out.N(1);

    // One unsplit loop: a small part beside it.
    if (f.nLP == 1 && LP.single_bay == 0) {
        // A small part that straddles column q.w2 is neither right nor left; it skips this block
        // and meets the general tests further down.
        const bool smallRight = Psmall.left_col > q.w2;
        const bool smallLeft = !smallRight && Psmall.right_col <= q.w2;
        if (smallRight || smallLeft) {
            if ((!english && smallIndex == 0) || hooked)
                return 0;
        }
        if (smallRight) {
            const FRE_REGION& lastRight = fre::verify::lastReg(s->right_bays);
            const int sr0 = f.SR.row(0);
            if (P1.top_row <= q.h4 && P1.top_col <= LP.mid_left + 2 && f.SR.count() > 0 && P1.top_row < sr0 &&
                sr0 < LP.first_row)
                return 0;
            // A right bay below the loop that starts left of the loop's centre explains the small
            // part as belonging to the letter.
            if (f.nRB > 0 && lastRight.kind == 2 && lastRight.open_start < LP.gravity_col &&
                lastRight.first_row > LP.last_row)
                return 0;
            if (parts == 3 && s->blank_bands[0] == 1 &&
                ((P1.top_row >= bandLast && P2.top_row >= bandLast) ||
                 (P0.bottom_row <= bandFirst && P1.bottom_row <= bandFirst)))
                return 0;
            if (parts == 2) {
                if (f.footTL() > 2 && Psmall.top_row > LP.last_row && f.topR() < LP.mid_right)
                    return out.N(smallIndex);
                if (P1.area < 5 && P1.top_row > LP.last_row && H1 < LP.first_row && LP.first_row > W1)
                    return out.N(smallIndex);
            }
            // The loop's first row tells which part holds it. If it starts no lower than the end
            // of P0, the loop is in the upper part and the line runs from its right side down to
            // P1; otherwise from P0 down to the loop. Both ways the upper end comes first.
            if (LP.first_row <= P0.bottom_row)
                return out.C(LP.mid_right + 1, LP.mid_row, P1.top_col, P1.top_row);
            return out.C(P0.bottom_col, P0.bottom_row, LP.mid_right + 1, LP.mid_row);
        }
        if (smallLeft) {
            // Two parts whose rows overlap without one enclosing the other are not cut.
            if (parts > 2 && ((P2.top_row < P1.bottom_row && P1.bottom_row < P2.bottom_row) ||
                              (P1.top_row < P2.bottom_row && P2.bottom_row < P1.bottom_row)))
                return 0;
            if (Psmall.top_row > LP.last_row && f.PL.jumps() > 0 && std::abs(f.PL.jumpRow(0)) < LP.first_row)
                return 0;
            if (parts == 2) {
                if (W0 > q.w3 + q.w12 && W1 > q.w3 + q.w12 &&
                    (P0.left_col == P1.right_col + 1 || P0.right_col == P1.left_col - 1))
                    return 0;
                const int sw = Psmall.right_col - Psmall.left_col;
                // Black thickness of the loop's left wall at its middle row. With mid_left 8 and
                // the first black at column 3, d is 5, and a part with sw = 2 passes as noise by
                // width because 4 <= 5.
                const int d = LP.mid_left - lead(s, LP.mid_row);
                if (sw > 1 && 2 * sw <= d &&
                    (d >= 2 * (Psmall.bottom_row - Psmall.top_row) ||
                     (LP.gravity_col > Psmall.right_col && LP.mid_left <= Psmall.left_col)))
                    return out.N(smallIndex);
                if (P1.area < 5 && P1.top_row > LP.last_row && H1 < LP.first_row && LP.first_row > W1)
                    return out.N(smallIndex);
                if (gap >= (3 * H1) / 2 && P1.area <= 8 && f.PR.jumps() > 1 &&
                    std::abs(lastJump(f.PR)) < P0.bottom_row)
                    return out.N(smallIndex);
            }
            // The cut starts one column left of the loop. If the top of P1 lies 3 or more columns
            // to the right, the line goes straight down so as not to slant through the loop: with
            // a = 7, a top at column 11 gives 7 and one at 9 gives 9.
            const int a = LP.mid_left - 1;
            if (LP.first_row <= P0.bottom_row)
                return out.C(a, LP.mid_row, P1.top_col - a >= 3 ? a : P1.top_col, P1.top_row);
            return out.C(P0.bottom_col, P0.bottom_row, a, LP.mid_row);
        }
    }

    // A right bay between the parts.
    const int pr0 = f.PR.jumpRow(0);
    if ((f.nRB == 1 || f.nRB == 2) && f.nLP == 0 && f.nT == 0 && f.nB == 0 && f.nST == 0 && f.nSB <= 1 &&
        f.nLB == 0 && RB.first_row > P1.top_row && f.PR.jumps() == 2 && pr0 < 0 && f.PR.jumpRow(1) > 0 &&
        std::abs(pr0) > P1.top_row && P0.right_col > q.w2 + q.w6 && P1.right_col > q.w2 + q.w4) {
        if (!english && smallIndex == 0)
            return 0;
        // The line ends at the open end of the bay, one row above the first right jump.
        return out.C(P0.bottom_col, P0.bottom_row, RB.open_end, std::abs(pr0) - 1);
    }

    // Tiny specks go before the looser tests that follow. Returning here also means that the later
    // pass with the larger limit does not count them twice.
    if (out.lowSpecks(q.h2 + q.h6, 3))
        return 1;

    // Two stacked thin bars.
    const int pl0 = f.PL.jumpRow(0), pl1 = f.PL.jumpRow(1);
    if (parts == 2 && std::abs(W0 - W1) <= 2 && H0 > 1 && within(gap - H0, 2) && H1 > 3 * H0 && f.footBR() == 0 &&
        f.PL.jumps() == 2 && pl0 < 0 && pl1 > q.h2 + q.h4 && -pl0 > P1.top_row && h / 2 < w && w < h &&
        f.nLP == 0) {
        // One row inside each bar's facing edge, where the ends are less ragged. H0 > 1 and H1 > 3
        // * H0 keep both rows inside the image.
        const int ra = P0.bottom_row - 1, rb = P1.top_row + 1;
        const bool spoilt = f.nT || f.nB || f.nST || f.nSB || f.nRB ||
                            (f.nLB > 0 && !(f.nLB == 1 && LB.kind == 8 && LB.first_row >= pl1)) ||
                            !oneRun(s, ra) || !oneRun(s, rb) || std::abs(lead(s, ra) - lead(s, rb)) > 2 ||
                            fre::RightmostBk(s, ra) <= q.w2 + q.w12 || fre::RightmostBk(s, rb) < q.w2;
        // A spoilt pair is not refused: it goes on to the tests below. The note passed on a cut is
        // the part count, which is 2 here and equals kNoteCut.
        if (!spoilt)
            return out.C(P0.left_col, P0.left_row, P1.left_col, P1.top_row, static_cast<int16_t>(parts));
    }

    // Two wide parts or aligned centres.
    if (((W0 > 16 && W1 > 16 && W0 - W1 < 4) || std::abs(P0.bottom_col - P1.top_col) <= 3) && f.nT == 0 &&
        f.nB == 0 && f.nLP == 0 && f.nSB == 0 && f.nLB <= 1 && f.nRB <= 1) {
        if (f.nST == 1 && W1 > 16 && P0.bottom_col > (2 * W1) / 3)
            return 0;
        if (f.nLB && LB.kind == 8 && LB.first_row < q.h3 + q.h12 && LB.last_row > q.h2 + q.h4)
            return 0;
        if (f.nRB && RB.kind == 2 && RB.first_row < q.h3 + q.h12 && RB.last_row > q.h2 + q.h4)
            return 0;
        // A right bay of kind 4 high up and a left bay of kind 8 below it, both within the first
        // part of a narrow image, show a complete letter; the second part is then noise.
        if (f.nLB == 1 && LB.kind == 8 && f.nRB == 1 && RB.kind == 4 && LB.first_row > RB.last_row &&
            RB.last_row < q.h2 && LB.last_row < H0 && w < h / 2)
            return out.N(1);
        if (parts > 2 && P1.top_row <= q.h3 && P1.bottom_row > q.h2 + q.h3 && P2.top_row <= q.h3 &&
            P2.bottom_row > q.h2 + q.h3)
            return 0;
        if (w >= q.h2 + q.h6 && oneRun(s, P0.bottom_row) && oneRun(s, P1.top_row)) {
            // A facing row of one pixel is just a tip and says little about the stroke, so the
            // next row inward is measured, provided the part has one.
            int a = span(s, P0.bottom_row), b = span(s, P1.top_row);
            if (a == 1 && P0.bottom_row > 0)
                a = span(s, P0.bottom_row - 1);
            if (b == 1 && P1.bottom_row > P1.top_row)
                b = span(s, P1.top_row + 1);
            // Two broad facing edges are left uncut.
            if (a >= q.w3 + q.w12 && b >= q.w3 + q.w12)
                return 0;
        }
        // With a third part low down and fewer than 3 rows below the second, the break lies
        // between those two and not under the first part.
        if (parts == 3 && P2.top_row > q.h2 + q.h3 && P2.top_row - P1.bottom_row < 3)
            return out.C(P1.bottom_col, P1.bottom_row, P2.top_col, P2.top_row);
        return out.C(P0.bottom_col, P0.bottom_row, P1.top_col, P1.top_row);
    }

    // Three parts without loop or bay: two standing side by side at the top.
    if (parts == 3 && f.nLP == 0 && f.nT == 0 && f.nB == 0 && f.nST == 0 && f.nSB == 0 && f.nLB == 0 &&
        f.nRB == 0) {
        // The next test wants the larger two parts side by side from the top, less than 3 columns
        // apart and nearly filling the width, with the smallest below the band. The cut then
        // passes between their tops.
        const FRE_BLACK_PART &Pmid = bp->parts[orderOf(bp, 1)], &Plarge = bp->parts[orderOf(bp, 2)];
        if (Plarge.bottom_row > q.h2 && Plarge.bottom_row <= bandFirst && bandLast <= Psmall.top_row &&
            Psmall.area > 8 && Pmid.area > 8 && Pmid.bottom_row <= q.h3 && Pmid.top_row < 2 && Plarge.top_row < 2 &&
            Psmall.left_col >= q.w4 && Pmid.right_col <= Plarge.left_col && Plarge.left_col < Pmid.right_col + 3 &&
            Pmid.left_col < 3 && Plarge.right_col >= (w - 1) - 2)
            return out.C(Pmid.right_col, Pmid.top_row, Plarge.left_col, Plarge.top_row);
    }

    // Left and right bays are not covered by this flag; the right one is tested separately below.
    const bool noBays = f.nT == 0 && f.nB == 0 && f.nST == 0 && f.nSB == 0 && f.nLP == 0;
    if (noBays && f.nRB == 1 && RB.kind == 2 && q.h4 < RB.last_row && RB.last_row <= q.h2 &&
        RB.last_start >= q.w3 && RB.last_end <= q.w2 + q.w6 && parts > 0) {
        // L is the last part in the size order and Q the last in stored order. Q has to start
        // below the end of L and reach the bottom row, so the two cannot be the same part.
        const FRE_BLACK_PART& L = bp->parts[orderOf(bp, parts - 1)];
        const FRE_BLACK_PART& Q = bp->parts[parts - 1];
        if (L.top_row <= 2 && L.left_col <= 2 && L.bottom_col <= q.w2 && RB.last_row < L.bottom_row &&
            L.bottom_row < Q.top_row && Q.top_col <= L.bottom_col && Q.left_col <= 2 && Q.bottom_row == h - 1 &&
            Q.top_col >= q.w4 && L.area >= 2 * Q.area &&
            (f.leftLine() == 3 || f.leftLine() == 5 || f.rightLine() == -2))
            return out.C(L.bottom_col, L.bottom_row, Q.top_col, Q.top_row);
    } else if (f.nT == 1 && f.nB == 0 && f.nLP == 0) {
        // With one top bay the parts are cut only if the bay ends above the bottom of P0 and both
        // facing points lie between q.w4 and the bay's right side.
        if (T.last_row < q.h2 && H1 >= 4 && P0.bottom_row > T.last_row &&
            (f.leftLine() == 1 || f.leftLine() == 3) && f.rightLine() == -2 && f.nRB == 0 && f.PL.jumps() == 0 &&
            f.PR.jumps() == 0 && (f.nLB == 0 || (f.nLB == 1 && LB.kind == 8 && LB.first_row >= P1.top_row)) &&
            q.w4 <= P1.top_col && P1.left_col < P1.top_col && P0.left_col < P0.bottom_col &&
            P1.top_col < T.mid_right && P1.right_col <= T.mid_right && T.mid_left > P1.left_col &&
            q.w4 <= P0.bottom_col && P0.bottom_col < T.mid_right)
            return out.C(P0.bottom_col, P0.bottom_row, P1.top_col, P1.top_row);
    }

    // An off-centre upper part.
    if (c0 < q.w3 || c0 > q.w2 + q.w6) {
        if (P0.area < 5)
            return out.N(0);
        // A flat, wide image whose second part is more than six times as wide as the first: the
        // upper one is a stray mark whatever its area.
        if (h < w / 2 && H1 <= 2 * H0 && W1 > 6 * W0)
            return out.N(0);
    }
    const bool loopOrCup = f.nLP || f.nT;
    // Beside a loop, a cup or several bays, a second part under an eighth of the width in both
    // directions is noise: at width 50 it may measure 6 by 6.
    if ((loopOrCup || f.nB || f.nLB > 1 || f.nRB > 1) && 8 * W1 < w && w > 8 * H1)
        return out.N(1);
    if (c1 < q.w3 || c1 > q.w2 + q.w6) {
        if (P1.area <= 4)
            return out.N(1);
        // The bay must end close to the end of the first part, from one row less than H0 to three
        // more, so that the first part is a letter by itself.
        if (4 * W1 < w &&
            ((f.nLB == 1 && LB.kind == 6 && LB.first_row < q.h4 && LB.last_row >= q.h2 + q.h12 &&
              LB.last_row - H0 >= -1 && LB.last_row - H0 <= 3) ||
             (f.nRB == 1 && RB.kind == 4 && RB.first_row < q.h4 && RB.last_row >= q.h2 + q.h12 &&
              RB.last_row - H0 >= -1 && RB.last_row - H0 <= 3)))
            return out.N(1);
    }
    // The limit is now 5 pixels. The result is held back because the double loop below may still
    // name the smallest part.
    const bool found = out.lowSpecks(q.h2 + q.h6, 5);
    // Two loops one above the other make a complete shape, so a smallest part wholly above or
    // below both is noise.
    if (f.nLP == 2 && LP.first_row < q.h3 && LP2.last_row > q.h2 + q.h6 && LP2.first_row > LP.last_row && f.nT == 0 &&
        f.nB == 0 && f.nST == 0 && f.nSB == 0 &&
        (Psmall.bottom_row < LP.first_row || Psmall.top_row > LP2.last_row))
        return out.N(smallIndex);
    return found ? 1 : 0;
}

} // extern "C"
