// One loop over nearly the whole height (o, O, Q, a, D, 0), and the G
// whose bar crosses the middle rows.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// The values are the ASCII codes of the letters, and 48 is the digit zero.
constexpr uint16_t ko = 111, kO = 79, kQ = 81, ka = 97, kD = 68, k0 = 48;
constexpr int kDigitClass = 2, kCutPass = 8;

// Ladder rungs this discriminator reads beyond the shared ones.
struct Ladder {
    // The code below treats hLast and wLast as the last row and the last column, so wLast - topR
    // is a distance from the right edge.
    int hUnit, h512, h712, h58, h34, hLast;
    int w512, w34, wLast;
    explicit Ladder(const FRE_CHAR_STATE* s)
        : hUnit(s->height_ladder[0]), h512(s->height_ladder[9]), h712(s->height_ladder[13]),
          h58(s->height_ladder[14]), h34(s->height_ladder[17]), hLast(s->height_ladder[22]),
          w512(s->width_ladder[9]), w34(s->width_ladder[17]), wLast(s->width_ladder[22])
    {
    }
};

bool near1(int a, int b) { return std::abs(a - b) <= 1; }
bool near2(int a, int b) { return std::abs(a - b) <= 2; }

struct Counts {
    int all = 0, top = 0, bot = 0;
};

// Stroke counts of the whole height, above the loop and below it.
Counts strokeCounts(const FRE_CHAR_STATE* s, const Ladder& l, const FRE_REGION& L0)
{
    const Rows g{s};
    Counts c;
    c.all = FRE_max_gap_ctr(s, l.hUnit, l.hLast);
    const int H = s->height;
    // In a low image with a single stroke in its first and last rows, the ranges run right up to
    // the loop, as skipping rows would leave little to count.
    if (H <= 18 && g.runs(0) == 2 && g.runs(H - 1) == 2) {
        c.top = FRE_max_gap_ctr(s, 0, L0.first_row - 1);
        c.bot = FRE_max_gap_ctr(s, L0.last_row + 1, l.hLast);
        return c;
    }
    // Otherwise a row next to the loop and, as a rule, the outermost row are left out. A loop
    // starting at row 6 gives rows 1 to 4; one starting at row 1 gives row 0 alone, the max
    // keeping the range from turning round.
    const int from = L0.first_row == 1 ? 0 : 1;
    c.top = FRE_max_gap_ctr(s, from, std::max(L0.first_row - 2, from));
    // The same at the bottom: with hLast 29, a loop ending at row 24 gives 26 to 28, and one
    // ending at row 28 gives row 29 alone.
    const int hi = L0.last_row == l.hLast - 1 ? l.hLast : l.hLast - 1;
    c.bot = FRE_max_gap_ctr(s, std::min(L0.last_row + 2, hi), hi);
    return c;
}

// Right margin of a row; -1 outside the image, so a test reading it fails.
int rm(const FRE_CHAR_STATE* s, int r)
{
    return r >= 0 && r < s->height ? fre::RightmostWtLen(s, r) : -1;
}

// Both sides bulge outward at the middle.
bool bulges(const Side& lp, const Side& rp)
{
    // Differences must exceed one column, so left edges 5, 3, 5 at samples 0, 2 and 4 pass and 4,
    // 3, 4 fail. Samples 1 and 3 are not looked at.
    return lp.edge(0) - lp.edge(2) > 1 && lp.edge(4) - lp.edge(2) > 1 && rp.edge(2) - rp.edge(0) > 1 &&
           rp.edge(2) - rp.edge(4) > 1;
}

// Step 7.4: above the loop's middle the widest right margin lies above the
// narrowest, below it the narrowest above the widest, each by more than a
// column: a right edge that bulges towards the middle.
int oOrA(FRE_CHAR_STATE* s, const FRE_REGION& L0)
{
    int16_t a = 0, b = 0, c = 0, d = 0;
    int16_t ra = -1, rb = -1, rc = -1, rd = -1;
    // the range measures leave out their last row
    FRE_h_min_w(s, &a, &ra, 1, L0.mid_row, 1);
    FRE_h_max_w(s, &b, &rb, 1, L0.mid_row, 1);
    FRE_h_min_w(s, &c, &rc, L0.mid_row, s->height - 1, 1);
    FRE_h_max_w(s, &d, &rd, L0.mid_row, s->height - 1, 1);
    // For example, above the middle a widest margin of 6 at row 2 and a narrowest of 3 at row 8,
    // then below it 3 at row 12 and 6 at row 17, give o. Either way the other letter goes along as
    // second candidate.
    if (ra > rb && b - a > 1 && rc < rd && d - c > 1)
        return exitWith(s, ko, ka, 8);
    return exitWith(s, ka, ko, 8);
}

} // namespace

// Works as a chain of tests in which the first match decides, so their order is part of the rules.
// Returns 1 once a result is written, by this function or by the G recogniser, and 0 to refuse the
// shape.
extern "C" int FRE_OQa1(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    // Has to run before the four diff_sum fields are copied into locals below.
    FRE_corner_diff_sum(s);
    Letter k(s);
    const auto& q = k.q;
    const Ladder l(s);
    const FRE_REGION &L0 = k.LP, &ST0 = k.ST, &SB0 = k.SB;
    const Side &LP = k.pl, &RP = k.pr;
    const Steps &LS = k.sl, &RS = k.sr;
    const int H = k.h, type = k.type;
    const int L = k.nLP(), ST = k.nST(), SB = k.nSB(), LB = k.nLB(), RB = k.nRB();
    const int lHead = s->top_foot_left, rHead = s->top_foot_right, lFoot = s->foot_left, rFoot = s->foot_right;
    const int topL = s->top_left_col, topR = s->top_right_col, botL = s->bottom_left_col, botR = s->bottom_right_col;
    const int upR = s->diff_sum_top_right, loR = s->diff_sum_bottom_right, upL = s->diff_sum_top_left,
              loL = s->diff_sum_bottom_left;
    const Counts g = strokeCounts(s, l, L0);

    int16_t c1 = 0, c2 = 0, cr = 0;
    FRE_cross(s, &c1, &c2, &cr, L0.first_row + 2, L0.last_row - 2);

    // Doubling the centre column compares the loop with the middle of the image without a
    // division. With wLast 23 and centre 11 the difference is 1; with centre 8 it is 7, which a
    // q.w4 of 6 refuses.
    if (std::abs(l.wLast - 2 * L0.gravity_col) > q.w4)
        return 0;
    if (rHead >= q.w12 && type == 5)
        return 0;
    // The G recogniser is asked only when cr lies strictly between the two rungs; if it refuses,
    // the tests below go on.
    if (between(q.h3, cr, l.h712) && handOff(s, FRE_capital_G))
        return 1;

    const bool noHeadsFeet = k.feetClear();
    const int loopWidth = L0.mid_right - L0.mid_left + 1;
    // lines takes the right stroke first, then the left: here right_stroke is -5 and left_stroke
    // is 1.
    if (k.lines(-5, 1) && LS.count() == 0 && RS.count() == 0 && ST == 0 && SB == 0 && noHeadsFeet &&
        loopWidth > l.w512 && L0.first_row <= q.h4 && L0.last_row >= l.h34 && topL <= 2 && botL <= 2 &&
        topR < l.w34 && topR < L0.mid_right && botR < l.w34 && botR < L0.mid_right && g.all == 3)
        return exitCode(s, kD, 32);

    // the tail of a Q as a shallow bay at the bottom
    if (SB == 1 && SB0.first_start > L0.mid_left) {
        if (RS.count() > 0 && (RS.absRow(0) < q.h3 || RS.absRow(RS.count() - 1) < l.h58))
            return 0;
        const bool plain = !(s->prev_char_class == 4 || type > 4);
        // Only a plain shape whose bay reaches the loop's right side skips this Q test. Each path
        // through the enclosing block returns, so a shape with such a bay never gets to the later
        // rules.
        if (!(plain && SB0.first_end >= L0.mid_right)) {
            if (g.all == 4 && ((g.top == 2 && g.bot == 3) || s->top_offset <= 2))
                return exitCode(s, kQ, 32);
        }
        if (k.lines(-1, 4) || type == 2 || ST == 1)
            return exitCode(s, ka, 32);
        return exitCode(s, kQ, 32);
    }

    if (type == 2) {
        // Nearness is measured from one reference, not between neighbours: samples 20, 21 and 19
        // count as straight although the last two differ by 2.
        const bool straight = (near1(RP.edge(2), RP.edge(3)) && near1(RP.edge(2), RP.edge(4))) ||
                              (near1(topR, RP.edge(1)) && near1(topR, RP.edge(2)) && near1(topR, RP.edge(3)) &&
                               near1(topR, botR));
        if (straight) {
            if (s->right_stroke == -1 && RS.count() > 0 && RS.row(0) < 0 && RS.absRow(0) < q.h2)
                return 0;
            // One failed condition is enough for a; only a shape that meets them all goes on to
            // the closer comparison of o and a.
            if (s->left_stroke != 4 || (s->right_stroke != -5 && s->right_stroke != -1) || H > 19 || g.top != 2 ||
                g.bot != 2 || ST != 0 || SB != 0 || LS.count() != 0 || RS.count() != 0 || !noHeadsFeet)
                return exitCode(s, ka, 32);
            // An answer of 1 here would name no character and let the caller
            // keep whatever the state held: a shape with other than one
            // loop is refused instead.
            if (L != 1)
                return 0;
            return oOrA(s, L0);
        }
        if (!(k.lines(-5, 4) && g.all > 3)) {
            if (g.top == 3 && g.bot == 3)
                return exitCode(s, ka, 32);
            if (ST == 1 && ST0.last_start >= L0.mid_right && ST0.last_end <= RP.edge(3))
                return exitCode(s, ka, 32);
        }
    }

    if (near1(RP.edge(2), RP.edge(3)) && rFoot >= q.w12 && type == 2) {
        if (RS.count() <= 0 || RS.absRow(0) >= L0.mid_row)
            return exitCode(s, ka, 32);
        return 0;
    }

    // This block ends in a return, so the rules after it see only shapes that fail this condition.
    if ((loR <= -q.w12 && upR >= q.w12) || k.lines(-5, 4)) {
        // a rounded right side
        if (type == 2 && (rFoot > 1 || (ST == 1 && g.top == 3 && g.bot > 2)))
            return exitCode(s, ka, 32);
        if (s->prev_char_class == kDigitClass && LS.count() == 0 && RS.count() == 0 && botR <= RP.edge(3))
            return exitCode(s, k0, 32);
        if (type > 3) {
            // With hLast 29, a loop from row 2 to row 23 leaves 6 rows below, just reaching three
            // times its first row. A loop starting at row 1 or higher up cannot qualify by this
            // ratio.
            if (RP.edge(3) - botR < q.w6 &&
                (g.all > 3 || (L0.first_row > 1 && l.hLast - L0.last_row >= 3 * L0.first_row) ||
                 (LS.count() > 0 && LS.absRow(LS.count() - 1) > L0.last_row) ||
                 (RS.count() > 0 && RS.absRow(RS.count() - 1) > L0.last_row))) {
                // Refused is a cut pass whose single right step lies at least q.h8 rows above the
                // loop's end.
                if (RS.count() != 1 || passMode(s) != kCutPass || L0.last_row - RS.absRow(0) < q.h8)
                    return exitCode(s, kQ, 32);
                return 0;
            }
            // a notch in the right edge just above the bottom
            if (RP.edge(3) <= botR) {
                const int m1 = rm(s, H - 1), m2 = rm(s, H - 2), m3 = rm(s, H - 3);
                // Margins of 2, 4 and 6 from the bottom row upwards pass: the ink reaches further
                // right with each row down.
                if (m1 >= 0 && m2 >= 0 && m3 >= 0 && m1 < m2 && m3 > m2)
                    return exitCode(s, kQ, 32);
            }
        }
        if (noHeadsFeet && LS.count() == 0 && RS.count() == 0) {
            if (k.lines(-1, 4) && topL >= q.w524 && botL >= q.w524 && topR >= l.wLast - 1 && botR >= l.wLast - 1)
                return exitCode(s, ka, 32);
            if ((s->left_stroke == 2 || s->left_stroke == 4) && s->right_stroke == -2 && topL >= q.w3 &&
                L0.mid_left < topL && topR >= l.wLast - 1)
                return exitCode(s, ka, 32);
        }
        if (type > 4 && botR > RP.edge(3) && botL - LP.edge(3) >= q.w4)
            return exitCode(s, kQ, 32);
        if (type == 6 && k.lines(-5, 4) && botL > L0.mid_row && botL > q.w2 &&
            l.hLast - L0.last_row + 1 > q.h6 && l.hLast - L0.last_row + 1 > 3 * L0.first_row)
            return exitCode(s, kQ, 32);
        // More than three white runs mean at least three strokes across this row, too many for a
        // plain ring.
        if (k.g.runs(q.h2) > 3)
            return 0;
        return exitWith(s, ko, kO, 16);
    }

    // other right sides
    if (type > 3 && upR >= q.w12 && upL <= -q.w12 &&
        (l.hLast - L0.last_row >= q.h524 || (RS.count() == 1 && RS.absRow(0) > L0.last_row)))
        return exitCode(s, kQ, 32);
    if (type == 5 && upR >= q.w8 && upL <= -q.w8 && loL >= q.w8)
        return exitCode(s, kQ, 32);
    // Needed twice below: within the group of stroke codes that otherwise ends in a, and as the
    // last chance for o.
    const bool middleBulge = L == 1 && SB == 0 && l.h512 <= L0.mid_row && L0.mid_row <= l.h712 && bulges(LP, RP);
    if ((s->left_stroke == 4 || s->left_stroke == 2) && (s->right_stroke == -2 || s->right_stroke == -1) && LB == 0 &&
        LS.count() == 0 && lFoot == 0 && rFoot >= 0 && ST == 0 && lHead == 0 && g.all <= 3 && g.top <= 2 &&
        g.bot <= 3 && RB == 0) {
        // Compares the left and right margins: with wLast 23, topL 5 and topR 17 they are 5 and 6,
        // near enough. A lower right side flush with the edge in both measures rules o out here.
        if (topL > 1 && botL > 1 && l.wLast - topR > 1 && !(l.wLast - botR <= 1 && l.wLast - RP.edge(4) <= 1) &&
            near2(l.wLast - topR, topL) && (near2(l.wLast - botR, botL) || near2(l.wLast - RP.edge(4), botL)))
            return exitCode(s, ko, 32);
        if (middleBulge)
            return exitCode(s, ko, 32);
        return exitCode(s, ka, 32);
    }
    if (middleBulge && ST == 0)
        return exitCode(s, ko, 32);
    return 0;
}
