// One loop in the upper part of the character (D, p, P, g, Q, f, a, m, n,
// v, V, y, Y, A, e, s, o, O, 0, 9, 4, q and the degree sign), with the
// dollar sign, c/e and d asked on the way.
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kD = 68, kp = 112, kP = 80, kg = 103, kQ = 81, kf = 102, ka = 97, km = 109, kn = 110, kv = 118,
                   kV = 86, ky = 121, kY = 89, kA = 65, ke = 101, ks = 115, ko = 111, kO = 79, k0 = 48, k9 = 57,
                   k4 = 52, kq = 113, kDegree = 176;
// Both are values of prev_char_class, the class of the preceding character. They are not values of
// type, which is compared with small numbers of its own.
constexpr int kCapitalClass = 4, kDigitClass = 2;
// the degree sign is a small blob of at most this many rows and columns
constexpr int kDegreeSide = 16;

// Ladder rungs by their fractions of the height and the width.
struct Ladder {
    // The names follow the ladder index: entry i is named for (i + 1)/24 of the side. h512 reads
    // entry 9, and 10/24 is 5/12; h2p1 reads entry 12, 13/24, one step past the half; h3p1 reads
    // entry 8, 9/24; hLast reads entry 22, one step short of the full height.
    int h2p1, h512, h712, h1724, h23, h56, h3p1, hLast;
    int w512, w1124, w712, w58, w23, w34, w56, wLast;
    explicit Ladder(const FRE_CHAR_STATE* s)
        : h2p1(s->height_ladder[12]), h512(s->height_ladder[9]),
          h712(s->height_ladder[13]), h1724(s->height_ladder[16]), h23(s->height_ladder[15]),
          h56(s->height_ladder[19]), h3p1(s->height_ladder[8]), hLast(s->height_ladder[22]),
          w512(s->width_ladder[9]), w1124(s->width_ladder[10]), w712(s->width_ladder[13]), w58(s->width_ladder[14]),
          w23(s->width_ladder[15]), w34(s->width_ladder[17]), w56(s->width_ladder[19]), wLast(s->width_ladder[22])
    {
    }
};

bool near1(int a, int b) { return std::abs(a - b) <= 1; }
// This is the distance between the first and last row, one less than the number of rows: a loop on
// rows 4 to 7 gives 3, and a loop on a single row gives 0. The limits it is compared with are
// meant in that sense.
int height(const FRE_REGION& r) { return r.last_row - r.first_row; }
int pWithCapital(FRE_CHAR_STATE* s) { return exitWith(s, kp, kP, 16); }

// Left margin of a row; -1 outside the image, so a test reading it fails.
int lm(const FRE_CHAR_STATE* s, int r) { return r >= 0 && r < s->height ? lead(s, r) : -1; }

// Holds the measurements for one character and the ladder of tests that reads them. The reference
// members point into k, so k has to be declared before them, and a copy of a Dp9 would still refer
// to the k of the object it was copied from.
struct Dp9 {
    FRE_CHAR_STATE* s;
    Letter k;
    Ladder l;
    const fre::verify::Rungs& q;
    const FRE_REGION &L0, &LB0, &RB0, &ST0;
    const Side &LP, &RP;
    const Steps &LS, &RS;
    int H, W, type, L, LB, RB, ST, SB;
    int lHead, rHead, lFoot, rFoot, topL, topR, botL, botR, upL, loL, upR, loR;
    // These stay at their starting values until fromStep9() fills them. fromStep23() reads them,
    // so it must not be entered by another route.
    int hb = 0, hbA = -1, hbB = -1;
    int mR = 0, xR = 0, mL = 0, xL = 0;

    explicit Dp9(FRE_CHAR_STATE* st)
        : s(st), k(st), l(st), q(k.q), L0(k.LP), LB0(k.LB), RB0(k.RB), ST0(k.ST), LP(k.pl), RP(k.pr), LS(k.sl),
          RS(k.sr), H(k.h), W(k.w), type(k.type), L(k.nLP()), LB(k.nLB()), RB(k.nRB()), ST(k.nST()), SB(k.nSB()),
          lHead(st->top_foot_left), rHead(st->top_foot_right), lFoot(st->foot_left), rFoot(st->foot_right),
          topL(st->top_left_col), topR(st->top_right_col), botL(st->bottom_left_col), botR(st->bottom_right_col),
          upL(st->diff_sum_top_left), loL(st->diff_sum_bottom_left), upR(st->diff_sum_top_right),
          loR(st->diff_sum_bottom_right)
    {
    }
    bool headsFeetClear() const { return k.feetClear(); }
    bool noSteps() const { return LS.count() == 0 && RS.count() == 0; }

    // Each stage either answers or ends by calling the next, in the order declared here;
    // fromStep23() calls flatTop() only for some shapes. Later stages rely on what earlier ones
    // have ruled out, so a test moved up or down may lose its preconditions.
    int run();
    int fromStep9();
    int fromStep23();
    int flatTop(); // 33
};

int Dp9::run()
{
    FRE_super_fault(s);
    int16_t h8 = 0, h6 = 0, h2 = 0, h4 = 0;
    FRE_check_big_hook(s, &h8, &h6, &h2, &h4);
    if (h8 || h6 || h2 || h4)
        return 0;
    // The ink must exceed the product of the two 5/6 rungs: if both are 10, at least 101 black
    // pixels are needed. The loop may span at most four rows, so this describes a nearly solid
    // blob with a pinhole.
    if (type == 1 && W <= kDegreeSide && H <= kDegreeSide && std::abs(W - H) <= 2 && height(L0) <= 3 && LB == 0 &&
        RB == 0 && ST == 0 && SB == 0 && k.nT() == 0 && k.nB() == 0 && LP.jumps() == 0 && RP.jumps() == 0 &&
        s->black_count > static_cast<uint32_t>(l.w56 * l.h56))
        return exitCode(s, kDegree, 32);
    if (LB == 1) {
        // A left bay of kind 6 that ends above the loop's last row, joined by a right bay, allows
        // p or nothing. Without a right bay, a single right jump has to support the p instead. Any
        // first left bay of kind 6 that gets past both is refused just below.
        if (LB0.kind == 6 && LB0.last_row < L0.last_row && RB > 0) {
            if (RB0.kind == 2 && RB0.last_row < L0.mid_row && L0.last_row < l.hLast - q.h524)
                return pWithCapital(s);
            return 0;
        }
        if (RB == 0 && LB0.kind == 6 && LB0.last_row < L0.mid_row && LB0.open_end < L0.gravity_col &&
            between(q.h2, L0.last_row, l.h56) && RP.jumps() == 1)
            return pWithCapital(s);
    }
    if (LB > 0 && LB0.kind == 6)
        return 0;
    if (LB == 1 && LB0.kind == 8 && RB == 1 && RB0.kind == 4 && LB0.first_row - L0.last_row >= q.h524 &&
        RB0.last_row < L0.mid_row && RB0.open_start > L0.gravity_col && ST == 1) {
        // the rows around the gap between the loop and the hook must exist
        const int m = (L0.last_row + LB0.first_row) / 2;
        // m is the row midway between loop and hook: with the loop ending at row 10 and the bay
        // starting at row 17 it is 13, and rows 12 to 14 are measured. The largest value must
        // reach q.w2, or the shape is refused.
        if (m - 1 < 0 || m + 1 >= H)
            return 0;
        int16_t mean = 0, largest = 0;
        FRE_left_right_w(s, &mean, &largest, m - 1, m + 1, 0);
        return largest < q.w2 ? 0 : exitCode(s, kg, 32);
    }
    // The dollar sign is asked before shapes with a right bay are refused, since it may have one.
    // After that refusal RB is 0 for the rest of the ladder.
    if (handOff(s, FRE_us_dollar))
        return 1;
    if (RB > 0)
        return 0;
    // This g has no right bay: the right jumps have to fall between the end of the loop and the
    // start of the lower left bay. The final condition rejects a lower bay that stops short of the
    // loop's right edge and also lies no further right than the middle.
    if (LB == 1 && LB0.kind == 8 && (RP.jumps() == 1 || RP.jumps() == 2) && LB0.first_row > q.h2 &&
        std::abs(RP.jumpRow(0)) > L0.last_row && std::abs(RP.lastJumpRow()) < LB0.first_row &&
        L0.last_row > q.h4 && LB0.first_row - L0.last_row > q.h4 && L0.mid_left < q.w2 && q.w2 < L0.mid_right &&
        LB0.mid_left <= L0.mid_left &&
        !(L0.mid_right > LB0.mid_right && (LB0.mid_right <= q.w2 || LB0.mid_right <= L0.gravity_col)))
        return exitCode(s, kg, 32);
    const int wing = s->single_wing_row_a;
    // f needs its cross stroke between the end of the loop and the middle of the height. Clear
    // feet on both sides are enough; with shallow feet, left steps below the loop's middle row
    // have to stand in for them.
    if (L0.last_row <= wing && wing < q.h2) {
        if (lFoot > 0 && rFoot > 0)
            return exitCode(s, kf, 32);
        if (lFoot <= 1 && rFoot < 2 && LS.count() > 0 && LS.absRow(0) > L0.mid_row &&
            std::abs(LS.row(LS.count() - 1)) < l.h712)
            return exitCode(s, kf, 32);
    }
    return fromStep9();
}

int Dp9::fromStep9()
{
    if (s->has_waist == 0 && s->waist_row == 0 && handOff(s, FRE_c))
        return 1;
    if (H - L0.last_row < q.h6 && L0.mid_left < l.w512)
        return exitCode(s, kD, 32);
    int16_t a = -1, b = -1;
    // Rows are examined from just below the loop to the last rung. hb is the result, and the two
    // values written through a and b are kept because their spread is later held against width
    // rungs.
    hb = fre::verify::oneRunRows(s, L0.last_row + 1, l.hLast, &a, &b);
    hbA = a;
    hbB = b;

    // m and n
    if (lFoot > 0 && rFoot > 0 && !(hb > q.h8 && (type != 2 || RP.edge(4) < l.w56))) {
        if (topL > L0.mid_left)
            return exitCode(s, ka, 32);
        // If the bottom left corner lies to the right of edge sample 3, neither m nor n is
        // answered here, and the shape goes on to the tests for v and y.
        if (!(botL > LP.edge(3))) {
            if (L == 1 && L0.last_row < l.h512)
                return 0;
            // truncating, as the stems' spacing was measured
            if (L0.mid_left > q.w2 && W - L0.mid_right - 1 < (3 * L0.mid_left) / 4)
                return exitCode(s, km, 32);
            return exitCode(s, kn, 32);
        }
    }
    // v and y
    const bool narrowTop = ST == 1 && ST0.open_start > q.w3 && ST0.open_end < l.w23 && ST0.open_end - ST0.open_start <= 4;
    if (((lHead > 0 && rHead > 0) || narrowTop) && LP.edge(0) < LP.edge(2) && LP.edge(2) < LP.edge(4) &&
        RP.edge(0) > RP.edge(2) && RP.edge(2) > RP.edge(4)) {
        // Both edges converge downwards here, so the choice is between v and y. Any one of the
        // listed signs gives v; y is left for a single loop ending high up, with its foot to the
        // left. The row is checked with in() before its runs are read.
        const int mr = L0.mid_row;
        const bool midStroke = k.g.in(mr) && k.g.runs(mr) >= 2 && L0.last_row + k.g.firstBlack(mr) > l.h56;
        if (L != 1 || L0.last_row > l.h2p1 || midStroke || L0.last_start < botR || botL > q.w4 || botR > l.w58)
            return exitWith(s, kv, kV, 16);
        return exitCode(s, ky, 32);
    }
    if (k.lines(-2, 1) && lHead > 0 && rHead > lHead && rFoot == 0 && noSteps() && LB == 0 && RB == 0 &&
        L0.mid_left > botR && botR < q.w3)
        return exitWith(s, kv, kV, 16);

    // The band starts below the loop and ends at the lower of two rows. With lo 10, l.hLast 23, H
    // 24 and q.h524 5, the candidates are 16 and 19, so rows 10 to 19 are measured. m1 and m2
    // serve both calls, so they must be copied out in between.
    const int lo = L0.last_row + 1, hi = std::max((lo + l.hLast) / 2, H - q.h524);
    int16_t m1 = 0, m2 = 0;
    FRE_left_right_w(s, &m1, &m2, lo, hi, 0);
    mR = m1;
    xR = m2;
    FRE_left_right_w(s, &m1, &m2, lo, hi, 1);
    mL = m1;
    xL = m2;

    // Both edges move outwards at each sample from top to bottom, corners included, which is the
    // outline of an A. The flat loop and the single bottom bay separate it from other shapes that
    // spread downwards.
    if (LP.edge(0) > LP.edge(1) && LP.edge(1) > LP.edge(2) && LP.edge(2) > LP.edge(3) && botL < LP.edge(3) &&
        RP.edge(0) < RP.edge(1) && RP.edge(1) < RP.edge(2) && RP.edge(2) < RP.edge(3) && botR > RP.edge(3) &&
        noSteps() && SB == 1 && height(L0) <= q.h6)
        return exitCode(s, kA, 32);
    // a small loop at the top of a dense shape
    if (L0.last_row < l.h512 && height(L0) <= 2 && L0.mid_right - L0.mid_left <= 2 && ST == 0 && SB == 0 &&
        noSteps() && static_cast<uint32_t>((H - 3) * (W - 2)) < s->black_count && rFoot == 0 && lHead == 0 &&
        rHead == 0) {
        // At this point the pinhole is at most three rows by three columns and the ink exceeds (H
        // - 3) * (W - 2): for 20 by 10 that means more than 136 of 200 pixels. Very low, wide
        // shapes and very tall, thin ones are dropped before e or s is chosen from the line codes.
        if (H <= 14 && W - H > 1)
            return 0;
        if (H > 6 * W && height(L0) < q.h12)
            return 0;
        return exitCode(s, k.lines(-5, 4) ? ke : ks, 32);
    }
    // O-like shapes
    if (loR <= -q.w8 && upR >= q.w8 && near1(topL, LP.edge(1)) && near1(topL, LP.edge(2)) &&
        near1(topL, LP.edge(3)) && near1(topL, botL)) {
        // A straight left side and a right side that curves in at both ends can be D, O or p. O
        // needs the top two and bottom two rows to have just two white runs and a deep left
        // margin, meaning all corners are rounded. Every path through this block answers, with D
        // as the default.
        if (lFoot == 0 && rFoot == 0 && lHead == 0 && ST == 0 && SB == 0 && noSteps() &&
            (s->right_stroke == -5 || (topR < RP.edge(2) && botR < RP.edge(2)))) {
            bool closed = true;
            for (int r : {0, 1, H - 2, H - 1})
                closed = closed && k.g.runs(r) == 2 && lm(s, r) >= q.w524;
            if (closed)
                return exitWith(s, ko, kO, 16);
        }
        if (L0.last_row < l.h1724 && type <= 4 && s->top_offset > 4 && botL - LP.edge(3) < q.w8)
            return exitCode(s, kp, 32);
        if (s->left_stroke == 4 && (s->right_stroke == -5 || type == 2) && lFoot == 0 && rFoot == 0 && rHead == 0)
            return exitWith(s, ko, kO, 16);
        return exitCode(s, kD, 32);
    }
    bool skip20 = false;
    if (k.lines(-5, 1) && s->empty_bottom_right != 0) {
        if (type == 2)
            return exitCode(s, kp, 32);
        skip20 = true;
    }
    if (!skip20 && type == 2 && SB == 1 && ST == 0)
        return exitCode(s, ka, 32);
    if (type <= 2 && s->prev_char_class != kCapitalClass && L0.first_row < q.h3 && L0.last_row > l.h23 &&
        rFoot >= q.w8)
        return exitCode(s, ka, 32);
    // For this a the top left corner must be cut away: a margin below 2 on both of the first two
    // rows rules it out. The right side has to stay close to the last width rung, and a top or
    // bottom bay is tolerated only when it lies to the right of the loop's centre.
    if (s->left_stroke == 4 && noSteps() && headsFeetClear() && !(topL < 2 && lm(s, 1) < 2)) {
        if (botL > 1 && LP.edge(2) == 0 && topR >= l.wLast - 1 && RP.edge(3) <= botR && botR >= l.wLast - 1 &&
            RP.edge(2) >= l.wLast - 1 && L0.first_row <= l.h512 && L0.last_row >= l.h712 && L0.mid_left <= l.w512 &&
            L0.mid_right >= l.w712 && (ST == 0 || (ST == 1 && ST0.last_start > L0.gravity_col)) &&
            (SB == 0 || (SB == 1 && k.SB.first_start > L0.gravity_col)))
            return exitCode(s, ka, 32);
    }
    return fromStep23();
}

int Dp9::fromStep23()
{
    if (handOff(s, FRE_d))
        return 1;
    // Below this line SB is 0 and ST is at most 1. The later stages, flatTop() included, can count
    // on both.
    if (ST > 1 || SB > 0)
        return 0;
    // Q is a loop that fills most of the height, with a tail shown by a right foot or by one
    // positive right step below the loop. Positive matters here, as RS.row(0) is compared with its
    // sign.
    if ((s->right_stroke == -5 || s->right_stroke == -1) &&
        (s->left_stroke == 4 || L0.mid_right - L0.mid_left + 1 >= l.w23) && L0.first_row <= q.h6 &&
        L0.last_row > l.h712 && (rFoot >= 1 || (RS.count() == 1 && RS.row(0) > L0.last_row)) && lHead == 0 &&
        rHead == 0 && LB == 0 && RB == 0 && ST == 0 &&
        (LP.edge(3) >= L0.mid_left || (L0.first_row < q.h6 && L0.last_row >= l.h23)) &&
        RP.edge(3) <= L0.mid_right + 1 && LP.jumps() == 0 && RP.jumps() == 0 && topL >= L0.mid_left - 1 &&
        topR <= L0.mid_right + 1)
        return exitCode(s, kQ, 32);
    // two feet: p, P, q, Y, 4
    if (lFoot > 0 && rFoot > 0 && std::abs(lFoot - rFoot) <= q.w8 && hb >= q.h6) {
        // Two nearly equal feet with enough one-run rows stand for a stem below the loop. Type 4
        // chooses between q and p by whether the right edge is straight or a left step lies below
        // the loop; the other types choose among Y, 4 and P. Each path answers, so nothing falls
        // through.
        if (type == 4) {
            if (near1(topR, RP.edge(1)) && near1(topR, RP.edge(2)) && near1(topR, RP.edge(3)) && botL > q.w3)
                return exitCode(s, kq, 32);
            if (s->left_stroke == 4 && (s->right_stroke == -2 || s->right_stroke == -1) &&
                (LS.count() == 1 || LS.count() == 2) && LS.row(0) < 0 && LS.absRow(0) > L0.last_row)
                return exitCode(s, kq, 32);
            return exitCode(s, kp, 32);
        }
        if (ST == 1 && ST0.last_start > L0.mid_right)
            return 0;
        if (lHead > 0 && rHead > 0 && botL - topL >= q.w6 && topR - botR >= q.w6 && height(L0) <= q.h4)
            return exitCode(s, kY, 32);
        if (s->left_stroke == 2 && LB == 0 && RB == 0 && LS.count() > 0 && LS.row(0) < 0 &&
            LS.absRow(0) > L0.last_row)
            return exitCode(s, k4, 32);
        if (height(L0) < q.h12)
            return 0;
        if (L == 1 && RS.count() > 0 && RS.row(0) < 0 && L0.last_row > RS.absRow(0))
            return 0;
        return exitCode(s, kP, 32);
    }
    if (upR >= q.w12 && mR > q.w4 && xR > q.w2 && hb >= q.h524 && hbB - hbA <= q.w8)
        return pWithCapital(s);
    if (upR >= q.w12) {
        if (upL <= -q.w12 && mL > q.w4 && xL > q.w2)
            return exitCode(s, type == 4 || rHead > q.w8 ? kg : k9, 32);
        // A second chance for p with the limits traded: the spread may be q.w4 instead of q.w8,
        // but the one-run rows must reach l.h3p1, 9/24 of the height, instead of q.h524, 5/24.
        if (mR > q.w4 && xR > q.w2 && hb >= l.h3p1 && hbB - hbA <= q.w4)
            return pWithCapital(s);
    }
    if (RS.count() > 0 && RP.edge(3) <= L0.mid_left && RP.edge(4) < L0.mid_left)
        return pWithCapital(s);
    if (loR <= -q.w12) {
        // toStep31 blocks the 0 and o answers when the right edge does not bulge past the top
        // right corner. When upR is large, too few one-run rows below the loop mean D at once;
        // otherwise the test for a round shape goes ahead, and a preceding digit turns it into 0.
        bool toStep31 = false;
        if (upR < q.w12) {
            toStep31 = RP.edge(2) <= topR;
        } else if (hb < q.h524) {
            return exitCode(s, kD, 32);
        }
        if (!toStep31 && loL >= q.w12 && upL <= -q.w12 && LB == 0 && RB == 0) {
            if (s->prev_char_class == kDigitClass)
                return exitCode(s, k0, 32);
            if (L0.mid_right < l.w1124)
                return 0;
            return exitWith(s, ko, kO, 16);
        }
    }
    if (upL <= -q.w12 && upR >= q.w12 && hb >= q.h524 && LP.edge(3) - LP.edge(4) >= q.w4 &&
        RP.edge(2) >= RP.edge(3) && RP.edge(3) > RP.edge(4) && lFoot >= q.w6 && rFoot == 0)
        return exitCode(s, k9, 32);
    if (s->left_stroke == 2 && LS.count() == 1 && LS.row(0) < 0 && LS.absRow(0) > L0.last_row && hb >= q.h524)
        return exitCode(s, k4, 32);
    if (upR >= q.w12 && hb >= q.h524)
        return flatTop();
    // y and g with a left foot
    if (lFoot > 0 && rFoot == 0 && hb >= q.h6 && type == 4) {
        // Heads on both sides are the arms of a y, but a top bay lying wholly to the right of the
        // loop contradicts that and gives 0. Without such heads the shape may still be y or p by
        // its edges, and g is what remains.
        if (lHead >= q.w12 && rHead >= q.w12) {
            if (ST != 1 || ST0.last_start <= L0.mid_right)
                return exitCode(s, ky, 32);
            return 0;
        }
        if (botR <= L0.mid_left &&
            ((lHead > q.w8 && rHead > q.w8) || (s->prone_8 != 0 && s->prone_2 != 0) ||
             (LS.count() > 0 && RS.count() > 0 && LS.row(0) < 0 && RS.row(0) < 0 && LS.absRow(0) < L0.mid_row &&
              RS.absRow(0) < L0.mid_row)))
            return exitCode(s, ky, 32);
        if (LP.edge(1) > LP.edge(2) && LP.edge(2) > LP.edge(3) && LP.edge(3) > LP.edge(4) && RP.edge(4) < l.w512)
            return exitCode(s, kp, 32);
        return exitCode(s, kg, 32);
    }
    if (noSteps() && topL >= L0.mid_left && LP.edge(3) <= 1 && rFoot > 1 && lFoot == 0 && lHead == 0 &&
        L0.first_row < q.h3 && L0.last_row >= l.h23 && ST == 0 && LB == 0)
        return exitCode(s, ka, 32);
    return 0;
}

// s with a lower left bay, and the rest of the flat-top shapes.
int Dp9::flatTop()
{
    if (LP.jumps() > 0)
        return 0;
    if (LB == 1 && LB0.kind == 8) {
        if (!(L == 1 && L0.last_row < q.h2 && LB0.first_row > q.h2))
            return 0;
        const int c0 = L0.gravity_col;
        // The loop leans right when its last row starts more than one column past the centre. It
        // counts as wide on the right when that row straddles the centre unevenly: with the centre
        // at 10, a row from 8 to 14 reaches 4 to the right and 2 to the left, a difference of 2.
        const bool leanRight = L0.last_start - c0 > 1;
        const bool wideRight = L0.last_start <= c0 && L0.mid_right <= L0.last_end &&
                               (L0.last_end - c0) - (c0 - L0.last_start) > 1;
        if (FRE_sa_hook_detect(s, 4) == 0 && !leanRight && !wideRight) {
            // the right margin narrows over the loop, widens below it and
            // narrows again towards the bay
            int16_t a = 0, b = 0, c = 0, ra = -1, rb = -1, rc = -1;
            // Each search starts at the row the previous one found, so the three must run in this
            // order. A failed search leaves its row at -1, and the rising-row test below then
            // refuses the shape. Margins of 1, 5 and 2 found on descending rows pass, as 5 exceeds
            // both by more than 1.
            FRE_h_min_w(s, &a, &ra, L0.first_row, L0.last_row + 1, 1);
            if (ra != -1)
                FRE_h_max_w(s, &b, &rb, ra, LB0.mid_row, 1);
            if (rb != -1)
                FRE_h_min_w(s, &c, &rc, rb, LB0.mid_row + 1, 1);
            if (!(ra < rb && rb < rc && b - a > 1 && b - c > 1))
                return 0;
        }
        return exitCode(s, ks, 32);
    }
    const int wingA = s->single_wing_row_a, wingB = s->single_wing_row_b;
    if (s->wing_row2 != 0 && s->empty_top_right != 0 && wingA > 0 && wingB == wingA && L0.first_row >= wingB)
        return 0;
    if (type == 5 && loR <= -q.w8 && upR >= q.w8 && RS.count() == 0 && rFoot == 0 && L0.last_row >= l.h23)
        return exitCode(s, kD, 32);
    bool toSeven = false;
    // The tests for 9 apply to right stroke codes -5 and -2 only. With -5 a preceding digit can
    // settle for 9 at once; otherwise both codes go on to the test on the left step.
    if (s->right_stroke == -5) {
        if (s->prev_char_class == kDigitClass && noSteps() && s->left_stroke > 2)
            return exitCode(s, k9, 32);
    } else if (s->right_stroke != -2) {
        toSeven = true;
    }
    if (!toSeven) {
        const int r0 = LS.absRow(0);
        // The left step marks where the bowl of the 9 ends, so a deep margin must follow one or
        // two rows below it. If such a row lies outside the image, lm() gives -1 and that half of
        // the test fails.
        if (rHead == 0 && rFoot == 0 && lHead == 0 && ST == 0 && LS.count() == 1 && LS.row(0) < 0 &&
            L0.last_row < r0 && r0 <= l.h23 && (lm(s, r0 + 1) > q.w3 || lm(s, r0 + 2) > q.w3))
            return exitCode(s, k9, 32);
    }
    // The space below the loop less the space above it: with l.hLast 17 and a loop on rows 4 to 12
    // this is 17 - 12 - 4 = 1. A small value means that little stem is left under the loop, and on
    // a wide, low shape this rules out p.
    if (l.hLast - L0.last_row - L0.first_row <= q.h8 && H < l.w34)
        return 0;
    if (L0.first_row <= q.h6 && L0.last_row >= l.h23 && k.lines(-5, 4) && botL >= L0.mid_left && botR > L0.mid_right)
        return exitCode(s, kQ, 32);
    if (type > 3 && L0.first_row < q.h4 && L0.last_row > l.h712 && ST == 0 && SB == 0 && lHead == 0 && rHead == 0 &&
        lFoot == 0 && LS.count() == 0 && lm(s, 0) >= q.w6 && lm(s, 1) >= q.w6 && botL > L0.mid_left &&
        botR > L0.mid_right && topR < RP.edge(2) && RS.count() == 1 && RS.row(0) > L0.last_row)
        return exitCode(s, kQ, 32);
    if (s->right_stroke == -5 && lHead == 0 && rHead == 0 && rFoot == 0 && topL - LP.edge(1) > 1 &&
        RP.edge(1) - topR > 1 && noSteps() && L0.mid_left <= LP.edge(3) && botR <= q.w2 && L0.last_row <= l.h712 &&
        botL < LP.edge(3) && LP.edge(1) <= 1 && LP.edge(2) < 2 && s->prev_char_class <= 2)
        return exitCode(s, k9, 32);
    if (s->left_stroke == 2 && LS.count() == 1 && LS.row(0) < 0 && L0.last_row < LS.absRow(0))
        return exitCode(s, k4, 32);
    // The count is limited to 1 or 2 before the rows are read. With one step both tests look at
    // the same step, and with two the first must be low enough and the last high enough.
    if ((LS.count() == 1 || LS.count() == 2) && LS.absRow(0) >= q.h6 && std::abs(LS.row(LS.count() - 1)) < q.h724)
        return 0;
    if (LP.edge(3) - LP.edge(1) > 1 && LP.edge(4) > LP.edge(3) && LP.edge(4) - LP.edge(1) > 2)
        return 0;
    return pWithCapital(s);
}

} // namespace

extern "C" int FRE_Dp9(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    // usable() has to come first, because the constructor already reads the ladders and builds its
    // measurements from s. The Dp9 lives on the stack for this one call, so nothing carries over
    // to the next character.
    Dp9 d(s);
    return d.run();
}
