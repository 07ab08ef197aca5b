// Letter discriminators of single keys: a (with o, O, n, u, D, 0, 4, Q, the
// degree sign and f+l), q and Q (with a, 4, e, o, 0, 9, g), x and X (with
// R), y and Y (with w, v, u, r, 4) and z and Z; and two group members no key
// reaches.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// Character codes written as plain numbers: 97 is a, 79 is O and 176 the degree sign. Both cases
// of a letter have their own constant because exitWith takes a small and a capital form together,
// while exitCode takes a single code.
constexpr uint16_t ka = 97, ko = 111, kO = 79, kn = 110, ku = 117, kU = 85, kD = 68, k0 = 48, k4 = 52, kQ = 81,
                   kDegree = 176, kf = 102, kl = 108, kq = 113, ke = 101, k9 = 57, kg = 103, kx = 120, kX = 88,
                   kR = 82, ky = 121, kY = 89, kw = 119, kW = 87, kv = 118, kV = 86, kr = 114, kz = 122, kZ = 90;
// kCutPass is compared with passMode(s), the other two with prev_char_class, so these values must
// stay in step with the numbers used by the code that fills that state.
constexpr int kCutPass = 8, kDigitClass = 2, kCapitalClass = 4;
// the widths, in columns, below which the degree sign and a small a with an
// open top are looked for
constexpr int kDegreeSide = 16, kSmallA = 25, kLargeImage = 24, kLoopWidthSlack = 6;

// Tolerance of one column either way: differences of -1, 0 and 1 pass, 2 does not. Used to ask
// whether two edges line up.
bool near1(int d) { return d >= -1 && d <= 1; }

// ---- a ----

struct A {
    // k must stay the first member. Members are initialised in declaration order, and e0 to e4 are
    // read out of k in the constructor's initialiser list.
    Letter k;
    FRE_CHAR_STATE* s;
    int h, w;
    int ga = 0, gb = 0, gi = 0, lr = 0, tr = 0, lw = 0;
    int e0, e1, e2, e3, e4;
    int ftl, ftr, fbl, fbr;

    // Takes copies of the sizes, feet and k.pl edges, so a later change to the state is not seen
    // through them. The gap and wing figures start at 0 and hold real values only once run() has
    // measured them; the helpers that read them must therefore be called from run().
    explicit A(FRE_CHAR_STATE* st)
        : k(st), s(st), h(st->height), w(st->width), e0(k.pl.edge(0)), e1(k.pl.edge(1)), e2(k.pl.edge(2)),
          e3(k.pl.edge(3)), e4(k.pl.edge(4)), ftl(st->top_foot_left), ftr(st->top_foot_right), fbl(st->foot_left),
          fbr(st->foot_right)
    {
    }
    // A reference into this object's own k, so it stays valid as long as the A does.
    const FRE_REGION& LP() const { return k.LP; }
    bool feetClear() const { return k.feetClear(); }
    int lead(int r) const { return k.g.lm(r); }
    // The clamp keeps the index within 0 to 7: a count of 3 reads entry 2, a count of 10 reads
    // entry 7, and a count of 0 reads entry 0. Callers therefore test the count themselves before
    // trusting the result.
    int lastSL() const { return k.sl.row(std::clamp(k.sl.count(), 1, 8) - 1); }
    int lastSR() const { return k.sr.row(std::clamp(k.sr.count(), 1, 8) - 1); }

    // The exits fix the code and the number handed on with it. O differs from the other three: it
    // goes through exitWith with both the small and the capital code, leaving the choice of case
    // to that call.
    int aExit() { return exitCode(s, ka, 32); }
    int nExit() { return exitCode(s, kn, 32); }
    int oExit() { return exitWith(s, ko, kO, 16); }
    int dExit() { return exitCode(s, kD, 32); }
    int decision(bool a)
    {
        // Weighs a against o by the largest values FRE_h_max_w finds above and below the loop's
        // middle row, for side 0 and side 1. All four are measured against the same base m0, the
        // lead of the middle row.
        const int mr = LP().mid_row, m0 = lead(mr);
        int16_t UL = 0, LL = 0, UR = 0, LR = 0, row = 0;
        FRE_h_max_w(s, &UL, &row, 1, mr, 0);
        FRE_h_max_w(s, &LL, &row, mr, h - 1, 0);
        FRE_h_max_w(s, &UR, &row, 1, mr, 1);
        FRE_h_max_w(s, &LR, &row, mr, h - 1, 1);
        // Side 0 must exceed m0 by at least 2 in both halves while side 1 stays within 1 of it.
        // With m0 = 3, values 5 and 6 on side 0 and 4 and 3 on side 1 read as a; a 5 anywhere on
        // side 1 gives o instead.
        if (UL - m0 > 1 && LL - m0 > 1 && UR - m0 < 2 && LR - m0 < 2)
            return fre::verify::accept(s, ka, 8, {ko});
        // Both remaining exits read o. The flag changes the number passed and whether the capital
        // O goes into the list of alternatives beside a.
        if (a)
            return fre::verify::accept(s, ko, 24, {kO, ka});
        return fre::verify::accept(s, ko, 8, {ka});
    }
    // the 'O' exit without exactly one loop, else decision A
    int oOrA() { return k.nLP() != 1 ? oExit() : decision(true); }

    // run() is the entry. It measures first, then tries the helpers in a fixed order. A helper
    // with a decided flag may decline by clearing it, and then run() carries on; a helper without
    // one has its result returned as it is, 0 included.
    int run();
    int twoLoops();
    int footRight(bool& decided);
    int drift(bool& decided);
    int edges();
    int remaining();
    int remainingWide();
    int straightish();
    int shallowBottom();
    int shallowBay();
};

// Reads a from two loops that lie one under the other with B starting below the top of the lower
// one. The widest lengths of the loops may differ by up to kLoopWidthSlack: 12 and 18 pass, 12 and
// 19 do not.
int A::twoLoops()
{
    const FRE_REGION &L1 = k.LP, &L2 = k.LP2, &B = k.B;
    if (!(k.nB() == 1 && k.nT() == 0 && L2.first_row < B.first_row && L1.last_row < L2.first_row &&
          std::abs(L1.wide_len - L2.wide_len) <= kLoopWidthSlack))
        return 0;
    // A first sr entry that is negative, high up and larger than 2 vetoes the a even though the
    // loops fit.
    if (k.sr.count() > 0 && k.sr.row(0) < 0 && k.sr.absRow(0) < k.q.h3 && k.sr.size(0) > 2)
        return 0;
    return aExit();
}

// Called when the right foot is at least 2 and there is also a left foot or a top left foot. It
// chooses between a, n and no reading.
int A::footRight(bool& decided)
{
    const auto& q = k.q;
    // Set at the start and not cleared on any path, so a 0 returned from here ends run() as well
    // instead of letting the later checks try.
    decided = true;
    if (k.type == 5 && (fbr - fbl > 1 || ftr > 1))
        return 0;
    // Rows in sr and sl carry a sign: the size is the row number and the sign separates two sorts
    // of entry. That is why the last entry is tested for being negative first and made positive
    // before it is compared with rows.
    if (k.lines(-1, 1) && k.sr.count() > 0 && k.sr.row(0) < 0) {
        const int x = std::abs(lastSR());
        if (x < LP().mid_row && x < q.h2 && fbl > 0)
            return 0;
    }
    // For type 2 a large top right foot is no obstacle. Instead a can be settled at once when the
    // top left corner lies right of e1, about at the loop's margin or beyond, and the right edge
    // falls back from edge 1 to edge 2.
    if (k.type != 2) {
        if (k.lines(-1, 1) && ftr > 3)
            return 0;
    } else if (ftl == 0 && s->top_left_col > q.w4 && e1 < s->top_left_col && s->top_left_col >= LP().mid_left - 1 &&
               s->top_right_col > k.pr.edge(1) && k.pr.edge(2) < k.pr.edge(1)) {
        return aExit();
    }
    if (e0 > q.w3 && k.nSB() == 1)
        return aExit();
    // e2 standing further in than both its neighbours by more than q.w6 is a notch in the left
    // edge. With q.w6 = 4, edges 2, 8, 3 differ by 6 and 5 and read as a.
    if (e2 - e1 > q.w6 && e2 - e3 > q.w6)
        return aExit();
    if (s->top_left_col > q.w3 && s->top_left_col > LP().mid_left && k.sl.count() == 0)
        return aExit();
    if (s->left_stroke == 5)
        return 0;
    // n is the default. No reading is given only for an image of at most kLargeImage rows whose
    // last sl and sr entries both lie below the loop and whose ink at those rows keeps within the
    // loop's margins. The comparison with last_row uses the signed row, so a negative entry also
    // leads to n.
    if (h > kLargeImage || k.sl.count() < 1 || k.sr.count() < 1 || lastSL() <= LP().last_row ||
        lastSR() <= LP().last_row || lead(std::abs(lastSL())) < LP().mid_left ||
        k.g.rb(std::abs(lastSR())) > LP().mid_right)
        return nExit();
    return 0;
}

// Handles outlines that bulge on both sides: the four corner sums must drift outward and back, the
// four prone figures must be 0, and the right edge must be furthest out at edge 2. Failing this
// gate leaves decided false and run() continues.
int A::drift(bool& decided)
{
    const auto& q = k.q;
    decided = false;
    if (!(s->diff_sum_bottom_right <= -q.w12 && s->diff_sum_top_right >= q.w12 && s->diff_sum_bottom_left > 1 &&
          s->diff_sum_top_left < -1 && s->prone_8 == 0 && s->prone_6 == 0 && s->prone_2 == 0 && s->prone_4 == 0 &&
          k.pr.edge(2) - k.pr.edge(4) >= q.w12 && k.pr.edge(2) >= k.pr.edge(0) && gi == 3))
        return 0;
    decided = true;
    // The outline alone does not tell a zero from the letters, so a preceding digit settles it
    // before any letter is tried.
    if (s->prev_char_class == kDigitClass)
        return exitCode(s, k0, 32);
    const int ml = LP().mid_left;
    // D needs a left side that is flush from top to bottom. The negated part drops outlines whose
    // first two rows start at or inside the loop's margin while the bottom corner is no more than
    // one column outside it, since those have rounded corners.
    if (s->left_stroke == 1 && s->top_left_col < 2 && e2 < 2 && s->bottom_left_col < 2 &&
        !(lead(0) >= ml && lead(1) >= ml && s->bottom_left_col >= ml - 1)) {
        // How far the right edge at mid height stands beyond the two right corners. With edge 2 at
        // 20, corners at 18 and 17 give 2 and 3 and read as D; corners at 17 and 18 give 3 and 2
        // and also pass; both at 18 give 2 and 2, which is too little, and the o or a decision
        // takes over.
        const int d = k.pr.edge(2) - s->top_right_col, d2 = k.pr.edge(2) - s->bottom_right_col;
        const bool leftClose = lead(0) - e2 <= 1 && lead(1) - e2 <= 1;
        if ((d > 1 && d2 > 2 && leftClose) || (d > 2 && d2 == 2 && leftClose))
            return dExit();
    }
    return oOrA();
}

// Last stage of run(). An outline whose right side does not bulge enough, whose type is below 4 or
// which has an ST region gets one more try as D and then goes to remaining(); the others are
// settled here as O, D or 4.
int A::edges()
{
    const auto& q = k.q;
    const int ml = LP().mid_left, mr = LP().mid_right;
    if (s->diff_sum_bottom_right > -q.w12 || s->diff_sum_top_right < q.w12 || k.type < 4 || k.nST() != 0) {
        const bool leftFeet = ftl > 1 || fbl > 1 ||
                              (ftl == 0 && fbl == 0 && s->top_left_col == 0 && s->bottom_left_col == 0 && e1 == 0 &&
                               e2 == 0 && e3 == 0);
        // A D with a weaker bulge has to make up for it: no feet on the right, no bays or side
        // entries, a loop taller than q.h2 and at least q.w3 wide, and on the left either a foot
        // of 2 or more or an edge that touches column 0 at both corners and at e1 to e3.
        if (s->left_stroke == 1 && ftr == 0 && fbr == 0 && k.nST() == 0 && k.nSB() == 0 && k.sl.count() == 0 &&
            k.sr.count() == 0 && LP().last_row - LP().first_row + 1 > q.h2 && mr - ml >= q.w3 && leftFeet &&
            !(s->top_right_col > mr + 1 && s->bottom_right_col > mr + 1) && (w - 1) - s->bottom_right_col > q.w8)
            return dExit();
        return remaining();
    }
    bool margins = false;
    if (k.lines(-1, 1)) {
        if (ftl != 0)
            margins = true;
        else if (fbl == 0 && s->top_left_col > 0 && s->bottom_left_col > 0 && (w - 1) - s->top_right_col < 2 &&
                 (w - 1) - s->bottom_right_col < 2)
            return oExit();
    }
    // With no left feet, corners that start at or inside the loop's margin mean the left side is
    // rounded off, which separates O from D. Stroke code 4 is allowed one column more than stroke
    // code 1.
    if (!margins && ftl == 0 && fbl == 0) {
        if (s->left_stroke == 4 && s->top_left_col >= ml - 1 && s->bottom_left_col >= ml - 1)
            return oExit();
        if (s->left_stroke == 1 && s->top_left_col >= ml && s->bottom_left_col >= ml)
            return oExit();
    }
    // The same idea from the ink itself: the top two and bottom two rows all start at least q.w6
    // in, and both right corners fall short of edge 2.
    if (lead(0) >= q.w6 && lead(1) >= q.w6 && lead(h - 2) >= q.w6 && lead(h - 1) >= q.w6 &&
        s->top_right_col < k.pr.edge(2) && s->bottom_right_col < k.pr.edge(2))
        return oExit();
    // D is the default here. A 4 needs left stroke code 2, no bays on either side, and then either
    // a first sl entry below the loop or, with no sl entry, a boot and no sr entry.
    if (s->left_stroke != 2 || k.nLB() != 0 || k.nRB() != 0 ||
        (k.sl.count() > 0 && k.sl.absRow(0) <= LP().last_row) ||
        (k.sl.count() == 0 && (s->has_boot == 0 || k.sr.count() != 0)))
        return dExit();
    return exitCode(s, k4, 32);
}

// Sorts what edges() could not place. A plain rounded outline gives o and a widening foot gives n;
// after that type 2 goes on to the two a helpers, and other types can only become u or U.
int A::remaining()
{
    const auto& q = k.q;
    const int ml = LP().mid_left, mr = LP().mid_right;
    const Side& pr = k.pr;
    if (k.lines(-5, 4) && feetClear() && k.nST() == 0 && k.nSB() == 0 && k.sl.count() == 0 && k.sr.count() == 0 &&
        s->top_left_col >= ml - 1 && s->bottom_right_col <= mr + 1)
        return exitCode(s, ko, 32);
    // The left edge moves outward towards the bottom while the right edge does too, as with a foot
    // spreading on both sides. n follows unless a negative sr entry sits above q.h4 with a size
    // over q.h524.
    if (e2 >= e3 && e4 < e2 && pr.edge(3) >= pr.edge(2) && pr.edge(4) > pr.edge(2)) {
        if (k.sr.count() == 0 || k.sr.row(0) >= 0 || k.sr.absRow(0) >= q.h4 || k.sr.size(0) <= q.h524)
            return nExit();
        return 0;
    }
    // For u or U at least one top foot is needed. Without an ST region both must be 2 or more,
    // because then the feet are the only sign of an open top. The sides must also run level
    // between edges 2 and 3, and the lower corners must draw in.
    if (k.type != 2) {
        if (ftl < 1 && ftr < 1)
            return 0;
        if (k.nST() == 0 && (ftl < 2 || ftr < 2))
            return 0;
        if (!near1(e2 - e3) || !near1(pr.edge(2) - pr.edge(3)))
            return 0;
        if (s->diff_sum_bottom_left < q.w8 || s->diff_sum_bottom_right > -q.w8)
            return 0;
        return exitWith(s, ku, kU, 16);
    }
    // Compares how much the left edge moves in its upper part with how much it moves lower down.
    // Edges 6, 2, 1, 1 give 4 - 0 = 4; with q.w8 = 3 that goes to remainingWide(), whereas 3, 2,
    // 1, 1 give 1 and go to straightish().
    if ((e0 - e1) - (e2 - e3) < q.w8)
        return straightish();
    return remainingWide();
}

// For type 2 outlines whose upper left corner is clearly cut back. It separates a from n and o,
// and returns a unless one of the checks before finds something else.
int A::remainingWide()
{
    const auto& q = k.q;
    const Side& pr = k.pr;
    const int ml = LP().mid_left;
    // An sr entry this high rules out everything but o, and o then needs a single closed loop
    // placed near mid height with the outline widest at edge 2, drawn in at the top and bottom on
    // both sides.
    if (k.sr.count() > 0 && k.sr.absRow(0) < q.h3 + q.h12) {
        if (!(k.nLP() == 1 && k.nST() == 0 && k.nSB() == 0 && q.h3 + q.h12 <= LP().mid_row &&
              LP().mid_row <= q.h2 + q.h12 && e0 - e2 >= 2 && e4 - e2 > 1 && pr.edge(2) - pr.edge(0) > 1))
            return 0;
        return pr.edge(2) - pr.edge(4) > 1 ? exitCode(s, ko, 32) : 0;
    }
    if (s->empty_top_right)
        return 0;
    if (k.lines(-1, 1) && fbr > 0 && gb > 2 && ga == 2 && s->top_left_col <= e2 && s->bottom_left_col <= e2)
        return nExit();
    if (feetClear() && k.sl.count() == 0 && k.sr.count() == 0) {
        if (k.lines(-1, 4) && s->top_left_col >= q.w6 && s->bottom_left_col >= q.w6 &&
            s->top_right_col >= (w - 1) - 1 && s->bottom_right_col >= (w - 1) - 1) {
            // The index of the last run is taken from row h - 3 and used again for the two rows
            // below it. A last run of at most q.w8 in either of those rows is a thin end and gives
            // a; otherwise the shape is read as O.
            const int r = h - 3, last = k.g.runs(r) - 1;
            if (k.g.in(r) && (k.g.length(r, last) < 1 || k.g.length(h - 2, last) <= q.w8 ||
                              k.g.length(h - 1, last) <= q.w8))
                return aExit();
            return oExit();
        }
        if ((s->left_stroke == 2 || s->left_stroke == 4) && s->right_stroke == -2 && s->top_left_col >= q.w3 &&
            s->top_left_col > ml && s->top_right_col >= (w - 1) - 1)
            return aExit();
    }
    // Anything that is not a clean ring, meaning gap counts of 2 above, 2 below and 3 inside with
    // no right foot, is a or n here. A left side with both corners exactly on e2 is a straight
    // stem and gives n.
    if (!(ga == 2 && gb == 2 && gi == 3) || fbr != 0) {
        if (s->top_left_col == e2 && s->bottom_left_col == e2)
            return nExit();
        if (LP().first_row >= lw && lw >= q.h8 && k.lines(-1, 1))
            return nExit();
        if (pr.edge(0) - pr.edge(1) > q.h8)
            return 0;
        // A narrow image with the top drifting outward on both sides could also be an o, so a is
        // accepted with o named beside it instead of through the plain exit.
        if (w < kSmallA && s->diff_sum_top_left < -2 && s->diff_sum_top_right > 2 && e2 <= e4 &&
            pr.edge(2) >= pr.edge(4))
            return fre::verify::accept(s, ka, 8, {ko});
        return aExit();
    }
    // Even with ring-like gap counts, a right edge that falls back after the top together with
    // three runs across row q.h2 speaks against o.
    const int r = q.h2;
    if (pr.edge(0) - pr.edge(1) > q.h8 && k.g.runs(r) == 3 && k.g.lastBlack(r) - k.g.firstBlack(r) > q.h6)
        return 0;
    return exitCode(s, ko, 32);
}

// For type 2 outlines with a fairly even upper left side. Works through a and n first and leaves
// the a or o margin decision for single loops that have passed all of it.
int A::straightish()
{
    const auto& q = k.q;
    if (k.sr.count() > 0 && k.sr.absRow(0) < std::min(q.h2, static_cast<int>(LP().mid_row)))
        return 0;
    // The right side is flush with the image border at both corners while the top left is cut
    // back. An ST region is tolerated if it begins at or beyond the loop's centre of gravity
    // column and ends up beyond it.
    if (k.lines(-1, 4) && feetClear() && s->top_left_col >= q.w6 && s->top_right_col >= (w - 1) - 1 &&
        s->bottom_right_col >= (w - 1) - 1 &&
        (k.nST() == 0 ||
         (k.nST() == 1 && k.ST.first_start >= LP().gravity_col && k.ST.last_start > LP().gravity_col)))
        return aExit();
    if (k.lines(-1, 1) && k.nLP() == 0 &&
        (ftl > 1 || s->mini_corner[0] != 0 || (k.nSB() > 0 && k.SB.first_start <= LP().gravity_col)))
        return nExit();
    const int tl = s->top_left_col;
    // A left side that stays within 2 columns of the top corner at e1 to e3, with feet on both
    // sides, is taken as the stem of an n.
    if (fbl > 0 && fbr > 0 && std::abs(tl - e1) <= 2 && std::abs(tl - e2) <= 2 && std::abs(tl - e3) <= 2 &&
        near1(tl - s->bottom_left_col))
        return nExit();
    if (!(ga == 2 && gb == 2 && gi == 3))
        return aExit();
    if (ftl > 0 && fbl > 0)
        return nExit();
    if (k.nLP() == 1)
        return decision(false);
    // Without a loop (a shape the several-bay discriminator hands on) the
    // margin decision has nothing to weigh: no reading, so its chain goes on.
    return 0;
}

// Reached with one SB region or a first sr entry in the lower part. Q is tried first because its
// conditions are the narrowest, then n and O, and a is what is left.
int A::shallowBottom()
{
    const auto& q = k.q;
    const Side& pr = k.pr;
    const FRE_REGION& L = LP();
    // Q needs a loop set high, with at least twice as much room under it as row numbers above it.
    // With h = 30 and first_row = 3 the loop may end at row 23 at the latest, since 29 - 23 = 6.
    // The one sr entry must lie below the loop, and the corner there must reach past edge 3 but
    // not past edge 2.
    if (k.nST() == 0 && k.nSB() == 0 && 1 < L.first_row && L.first_row <= q.h6 &&
        (h - 1) - L.last_row >= 2 * L.first_row &&
        !(s->top_left_col < L.mid_left - 1 && s->top_right_col > L.mid_right + 1) && L.mid_left - 1 <= e3 &&
        pr.edge(3) <= L.mid_right + 1 && L.mid_right - L.mid_left + 1 >= q.w2 + q.w6 && ftl == 0 && ftr == 0 &&
        k.sr.count() == 1 && k.sr.row(0) > L.last_row && pr.edge(3) < s->bottom_right_col &&
        s->bottom_right_col <= pr.edge(2))
        return exitCode(s, kQ, 32);
    if (s->left_stroke == 1 && ftl >= 2 && fbl >= 2)
        return nExit();
    if (feetClear() && k.nST() == 0 && k.nSB() == 0 && s->bottom_left_col >= L.mid_left &&
        s->bottom_right_col <= L.mid_right && s->top_left_col > e2 && pr.edge(2) > s->top_right_col)
        return oExit();
    const int rbm = k.g.rb(L.mid_row);
    if (s->top_right_col - rbm > 2)
        return 0;
    // The two terms have opposite signs when there is ink outside both margins, so the sum shows
    // how lopsided the loop sits. With rbm 24, mid_right 18, lead 2 and mid_left 5 it is 6 - 3 =
    // 3; more than q.h4 is too uneven for a.
    if (k.nLP() == 1 && (rbm - L.mid_right) + (lead(L.mid_row) - L.mid_left) > q.h4)
        return 0;
    return aExit();
}

// Reached with an ST or SB region and a cut-back top left. Three vetoes are tried and a is
// returned if none applies. The ST tests are guarded by nST() == 1, so they do not touch the
// region when SB alone led here.
int A::shallowBay()
{
    const auto& q = k.q;
    const FRE_REGION& ST = k.ST;
    if (k.nST() == 1 && gb < 3)
        return 0;
    if (s->wing_row2 != 0 && k.sr.count() > 0 && k.sr.absRow(0) < LP().mid_row)
        return 0;
    if (k.nST() == 1 &&
        (LP().gravity_col > ST.last_start || (ST.last_start < q.w2 + q.w12 && lr > LP().first_row + 2)))
        return 0;
    return aExit();
}

// Results are 0 for no reading, which lets the caller's chain go on, or whatever the chosen exit
// returns. Another recogniser that takes the image over is reported as 1. The order matters: later
// checks assume the shapes picked out earlier are gone.
int A::run()
{
    const auto& q = k.q;
    if (handOff(s, FRE_us_dollar))
        return 1;
    if (k.nST() > 1 || k.nSB() > 1)
        return 0;
    // Both run before the wing rows and mini_corner are read further down. Keep them ahead of the
    // measuring block.
    FRE_super_fault(s);
    FRE_mini_corner(s);
    const FRE_REGION& L = LP();
    {
        // The outermost row is left out when there is room for it. With h = 30, a loop ending at
        // row 26 is measured over rows 27 to 28; one ending at row 28 has nothing but row 29 left,
        // so that row is used.
        const int from = L.first_row > 1 ? 1 : 0, to = (h - 1) - L.last_row > 1 ? h - 2 : h - 1;
        ga = FRE_max_gap_ctr(s, from, L.first_row - 1);
        gb = FRE_max_gap_ctr(s, L.last_row + 1, to);
        // Two rows at each end of the loop are skipped, so that its curved top and bottom do not
        // disturb the count. FRE_cross uses the same rows.
        gi = FRE_max_gap_ctr(s, L.first_row + 2, L.last_row - 2);
        int16_t left = 0, right = 0, thick = 0;
        FRE_cross(s, &left, &right, &thick, L.first_row + 2, L.last_row - 2);
        lr = left;
        tr = thick;
        lw = s->single_wing_row_a;
    }
    // Both wings begin at the same row, above the loop, and the last sr entry is negative and lies
    // in the loop's upper half: rejected outright before any letter is tried.
    if (s->single_wing_row_b == lw && lw > q.h6 && lw <= L.first_row && k.sr.count() > 0 && lastSR() < 0) {
        const int x = std::abs(lastSR());
        if (L.first_row <= x && x < L.mid_row && x < q.h2)
            return reject(s, 1);
    }
    // Must come before the test on B and T below, because twoLoops() requires one B, which that
    // test would turn away.
    if (k.nLP() == 2)
        return twoLoops();
    if (k.nLP() > 2)
        return 0;
    // From here on there is at most one loop and neither B nor T, so the helpers do not check for
    // those again.
    if (k.nB() > 0 || k.nT() > 0)
        return 0;
    if (k.type == 5 && gi > 3)
        return 0;
    if (q.h3 < tr && tr <= q.h2 + q.h12 && handOff(s, FRE_capital_G))
        return 1;
    if (s->has_waist == 0 && s->waist_row == 0 && s->waist_width != 0 && handOff(s, FRE_c))
        return 1;
    // The pair f+l read as one image: the left crossing and the wing row lie high, nothing else
    // disturbs the outline, and the top left corner is well in.
    if (lr != 0 && lr <= lw && q.h524 < lw && lw < q.h2 && k.sl.count() == 0 && k.sr.count() == 0 &&
        s->right_stroke == -1 && s->top_left_col > q.w4 && k.nST() == 0 && k.nSB() == 0 && k.type == 5)
        return exitPair(s, kf, kl);
    if ((lw > q.h524 && L.first_row < lw) || (lr > q.h524 && L.first_row < lr && lr <= q.h2 + q.h4)) {
        if (s->right_stroke == -1 && k.type == 5 &&
            (s->top_right_col < L.mid_right - 1 || s->bottom_right_col < L.mid_right - 1))
            return 0;
    }
    if (fbl > 2 && fbr > 0 && fbl - fbr > 1 && k.type > 4)
        return 0;
    // The degree sign is considered only after a digit, in an image under 16 columns and rows that
    // is nearly square and has plain gap counts above and below. With w = 12, h = 13 and q.w8 = 1
    // it passes.
    if (k.type == 1 && s->prev_char_class == kDigitClass && w < kDegreeSide && h < kDegreeSide &&
        std::abs(w - h) <= q.w8 && ga == 2 && gb == 2)
        return exitCode(s, kDegree, 32);
    if (fbr >= 2 && (fbl >= 1 || ftl > 1)) {
        bool decided = false;
        const int r = footRight(decided);
        if (decided)
            return r;
    }
    if ((k.nST() == 1 || k.nSB() == 1) &&
        (e0 - e1 >= q.w6 || (lead(0) >= L.mid_left && lead(1) >= L.mid_left)))
        return shallowBay();
    if (fbr > 0) {
        // With an ST region, its place decides: ending before the loop's centre of gravity gives
        // n, while no top right or bottom left foot gives u, provided a single loop has its margin
        // near the start of the region's last row.
        if (k.nST() == 1) {
            if (k.ST.last_end < L.gravity_col)
                return nExit();
            if (ftr == 0 && fbl == 0) {
                if (k.nLP() == 1 && std::abs(k.ST.last_start - L.mid_right) > q.w724)
                    return 0;
                return exitCode(s, ku, 32);
            }
        }
        if (k.nST() == 1 || fbl >= 2 || ftl >= 2) {
            if (k.sr.count() < 1 || k.sr.row(0) >= 0 || k.sr.absRow(0) >= q.h3)
                return nExit();
            return 0;
        }
    }
    {
        bool decided = false;
        const int r = drift(decided);
        if (decided)
            return r;
    }
    if (fbr >= 2 && s->top_left_col <= q.w8 && s->bottom_left_col <= 3 && 2 < L.first_row && L.first_row <= q.h3 &&
        s->mini_corner[0] != 0) {
        // At most eight sr entries are looked at. One between q.h8 and about mid height withdraws
        // the n. The second comparison uses the signed row, so a negative entry passes it whatever
        // its place.
        for (int i = 0; i < std::clamp(k.sr.count(), 0, 8); ++i)
            if (k.sr.absRow(i) > q.h8 && k.sr.row(i) < q.h2 + q.h12)
                return 0;
        return nExit();
    }
    if (k.type == 2 && ftr == 0 && s->left_stroke == 1 && s->top_left_col < e2 && s->bottom_left_col < e2 &&
        s->bottom_right_col >= k.pr.edge(2) && L.first_row <= q.h3) {
        // A loop that nearly fills the height, with its narrowest part one column wide near the
        // middle and to the right, is a pinched a. It is settled before the run count below, which
        // can give n or no reading but not a.
        if (L.first_row < q.h4 && L.last_row >= q.h2 + q.h4 && L.mid_left <= q.w3 && q.h3 <= L.narrow_row &&
            L.narrow_row < q.h2 + q.h6 && L.narrow_start >= q.w2 && L.narrow_end == L.narrow_start && fbl == 0 &&
            ftl == 0)
            return aExit();
        // A row taken from both ends of the loop: first_row 6 and last_row 20 give 2 * 26 / 3 =
        // 17. Anything but three runs there means n.
        const int r = (2 * (L.last_row + L.first_row)) / 3;
        if (k.g.runs(r) != 3)
            return nExit();
        const int a = k.g.lastBlack(r), b = lead(L.mid_row) - L.mid_left;
        return std::abs(a + b) < q.w4 ? nExit() : 0;
    }
    if (k.nSB() == 1 || (k.sr.count() > 0 && q.h2 < k.sr.absRow(0) && k.sr.absRow(0) <= (h - 1) - q.h8))
        return shallowBottom();
    // Both sides are straight within a column and the corners do not stick out, so the outline
    // says nothing about a or o; the loop's margins decide.
    if (k.lines(-1, 1) && k.nST() == 0 && k.nSB() == 0 && feetClear() && k.sl.count() == 0 && k.sr.count() == 0 &&
        s->top_left_col >= e1 - 1 && s->bottom_left_col >= e3 - 1 && s->top_right_col <= k.pr.edge(1) + 1 &&
        s->bottom_right_col <= k.pr.edge(3) + 1 && near1(e1 - e2) && near1(e2 - e3) &&
        near1(k.pr.edge(1) - k.pr.edge(2)) && near1(k.pr.edge(3) - k.pr.edge(2)))
        return oOrA();
    return edges();
}

// ---- y and Y ----

int yLeftBays(Letter& k, bool& decided)
{
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &T = k.T, &LB = k.LB, &LB2 = fre::verify::reg(s->left_bays, 1),
                     &LB3 = fre::verify::reg(s->left_bays, 2);
    auto yY = [&] { return exitWith(s, ky, kY, 16); };
    decided = true;
    if (k.nLB() == 3) {
        // The expected order from the top is kinds 6, 6 and 8, each in its own band of rows, with
        // T reaching well down. LB2 and LB3 are consulted only after the count has shown that they
        // exist.
        if (!(LB.kind == 6 && LB2.kind == 6 && LB3.kind == 8 && LB.last_row < q.h3 && T.last_row > q.h3 + q.h12 &&
              LB2.first_row >= q.h2 && LB2.first_start > q.w4 && LB2.first_end - LB2.first_start <= 3 &&
              LB3.first_row > q.h2 + q.h6))
            return 0;
        return yY();
    }
    if (k.nLB() > 3)
        return 0;
    // The same pattern without the upper bay, so the tests on LB2 and LB3 move to LB and LB2. A
    // width below 4 is the same limit as the 3 above.
    if (k.nLB() == 2 && LB.kind == 6 && LB2.kind == 8 && T.last_row > q.h3 + q.h12 && LB.first_row >= q.h2 &&
        LB.first_start > q.w4 && LB.first_end - LB.first_start < 4 && LB2.first_row > q.h2 + q.h6)
        return yY();
    decided = false;
    return 0;
}

} // namespace

extern "C" {

int FRE_a(FRE_CHAR_STATE* s)
{
    // Checked before A is built, because its constructor already reads the state.
    if (!usable(s))
        return 0;
    A a(s);
    return a.run();
}

// Three stages: a left edge slanting down across the loop is settled as 4, q or a; types other
// than 4 go through a cascade for round and tailed shapes; type 4 is then sorted into Q, q and g
// by its feet. The first two stages return on every path.
int FRE_qQ(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION& LP = k.LP;
    const int h = k.h, w = k.w;
    const int f = LP.first_row, r = LP.last_row, m = LP.mid_row;
    // One row next to the loop is skipped above and below, besides the outermost rows of the
    // image.
    const int ga = FRE_max_gap_ctr(s, 1, f - 2), gb = FRE_max_gap_ctr(s, r + 2, (h - 1) - 1);
    const int ftl = s->top_foot_left, ftr = s->top_foot_right, fbl = s->foot_left, fbr = s->foot_right;
    auto lead = [&](int row) { return k.g.lm(row); };
    auto one = [&](uint16_t c) { return exitCode(s, c, 32); };
    // The lead shrinks steadily from the loop's first row through its middle to its last. With
    // q.w12 = 2, leads of 9, 6 and 3 pass; 9, 8 and 3 do not, as the first step is 1.
    if (lead(f) - lead(m) >= q.w12 && lead(m) - lead(r) >= q.w12) {
        if (k.type == 4)
            return one(kq);
        if (k.nSB() == 1 && k.type == 2)
            return one(ka);
        if (k.sl.count() != 0 || k.sr.count() != 0 || s->top_left_col < LP.mid_left || k.pl.edge(3) > 1 || fbr < 2 ||
            fbl != 0 || ftl != 0)
            return one(k4);
        if (r >= q.h2 + q.h6)
            return one(ka);
        return one(k4);
    }
    if (k.type != 4) {
        // step says which checks are still to run: 2 is the round-outline test, 4 the test for 9,
        // and 5 goes straight to the checks by type. Step 2 turns into 4 or 5 when it finds
        // nothing, and a failed test for 9 also falls through to the type checks.
        int step = 5;
        if (s->diff_sum_top_left <= -q.w8 && s->diff_sum_bottom_left >= q.w8) {
            step = 1;
            if (k.sl.count() != 0)
                step = 4;
            else if (k.sr.count() != 0)
                step = 2;
            else {
                // One of the two right corners has to line up with edge 1, and edges 2 and 3 both
                // have to. A curved right side is sent to the round-outline test instead.
                const bool straight =
                    (near1(s->top_right_col - k.pr.edge(1)) || near1(k.pr.edge(1) - s->bottom_right_col)) &&
                    near1(k.pr.edge(1) - k.pr.edge(2)) && near1(k.pr.edge(1) - k.pr.edge(3));
                if (!straight)
                    step = 2;
                else {
                    // The tests on the loop's last row go from special to general: type 5 is taken
                    // out as Q first, then a loop ending high is e, then a clean ring is o or O,
                    // and a is the remainder.
                    if (r <= q.h2 + q.h6 && k.type == 5)
                        return one(kQ);
                    if (r <= q.h3 + q.h12)
                        return one(ke);
                    if (k.lines(-5, 4) && ga == 2 && gb == 2 && k.nST() == 0 && k.nSB() == 0 && fbr == 0)
                        return exitWith(s, ko, kO, 16);
                    if (k.nST() == 1 && k.nLP() == 1 && k.lines(-1, 1) && k.ST.mid_left <= LP.mid_left &&
                        k.ST.mid_right - LP.mid_right > q.w12)
                        return fre::verify::accept(s, ka, 8, {ku});
                    return one(ka);
                }
            }
        } else {
            step = 2;
        }
        if (step == 2) {
            // All four corners must draw in by at least q.w12. A digit before it turns the ring
            // into 0 before e, a or o are weighed.
            if (k.sl.count() == 0 && k.sr.count() == 0 && s->diff_sum_bottom_right <= -q.w12 &&
                s->diff_sum_top_right >= q.w12 && s->diff_sum_bottom_left >= q.w12 &&
                s->diff_sum_top_left <= -q.w12) {
                if (s->prev_char_class == kDigitClass)
                    return one(k0);
                if (k.type == 2) {
                    if (r <= q.h2 && r - f < 3)
                        return one(ke);
                    if (k.nST() == 1 || (ga == 3 && gb == 3))
                        return one(ka);
                }
                // The same lopsidedness sum as for a: a margin of 6 on one side against 2 on the
                // other gives 4. Above q.h3 there is no reading.
                if (k.nLP() == 1 && std::abs((lead(m) - LP.mid_left) + (k.g.rb(m) - LP.mid_right)) > q.h3)
                    return 0;
                return exitWith(s, ko, kO, 16);
            }
            step = s->diff_sum_top_left > -q.w8 ? 5 : 4;
        }
        if (step == 4) {
            if (s->diff_sum_top_right >= q.w8 && k.sl.count() > 0 && k.sl.absRow(0) <= q.h2 + q.h524 &&
                r <= q.h2 + 1 && k.pr.edge(2) - k.pr.edge(4) >= q.w4)
                return one(k9);
        }
        // Type 5 and up always ends with an accepted code here. The three calls name the same
        // letters in a different order of preference: a low, flat loop puts 4 first, a right stem
        // without a capital before it puts q first, and otherwise Q leads.
        if (k.type > 4) {
            if (k.pl.edge(0) > q.w3 && f > q.h3 && r - f <= q.h6)
                return fre::verify::accept(s, k4, 8, {k4, kq, kQ});
            if (s->right_stroke == -1 && s->prev_char_class != kCapitalClass && r < q.h2 + q.h12 &&
                s->bottom_left_col >= LP.mid_right)
                return fre::verify::accept(s, kq, 24, {kq, k4, kQ});
            return fre::verify::accept(s, kQ, 24, {kQ, k4, kq});
        }
        if (k.type == 2 && ((k.nSB() == 1 && fbl == 0 && fbr >= q.w8) || (k.nST() == 1 && ga == 3 && gb == 3)))
            return one(ka);
        // A full-height a with a wide loop and a right side flush with the border; every corner
        // and edge is checked because no other sign supports the reading.
        if (k.lines(-1, 4) && k.sl.count() == 0 && k.sr.count() == 0 && k.feetClear() && s->top_left_col >= 2 &&
            s->bottom_left_col >= 2 && k.pl.edge(2) == 0 && s->top_right_col >= (w - 1) - 1 &&
            s->bottom_right_col >= (w - 1) - 1 && k.pr.edge(2) >= (w - 1) - 1 && f <= q.h3 + q.h12 &&
            r >= q.h2 + q.h12 && LP.mid_left <= q.w3 + q.w12 && LP.mid_right >= q.w2 + q.w12)
            return one(ka);
        return 0;
    }
    // From here on the type is 4. One sr entry reads as Q if the right edge dips at edge 3 by more
    // than q.w6 against both neighbours, or if the character before was a capital.
    if (k.sr.count() == 1 &&
        ((k.pr.edge(2) - k.pr.edge(3) > q.w6 && k.pr.edge(4) - k.pr.edge(3) > q.w6) ||
         s->prev_char_class == kCapitalClass))
        return one(kQ);
    if (!(k.sl.count() != 0 && fbl != 0) && k.sr.count() > 0 && k.sr.absRow(0) > r && fbr > q.w4)
        return one(kQ);
    if (ftl == 0 && ftr == 0 && fbr > 0 && f <= q.h6 && r >= q.h2 + q.h6 && s->bottom_left_col <= LP.mid_left &&
        k.sl.count() == 0 && k.sr.count() > 0 && k.sr.absRow(0) > r)
        return one(kQ);
    // A top right foot without any bottom foot matches neither inner case and goes on to the final
    // q or g choice.
    if (fbl > 0 || ftr >= 1) {
        if (fbr > 0) {
            if (ftr == 0 && s->top_offset < 4)
                return fre::verify::accept(s, kQ, 16, {kQ, kq});
            return fre::verify::accept(s, kq, 16, {kq, kQ});
        }
        if (fbl > 0) {
            if (k.sr.count() == 1 && k.sr.absRow(0) > r)
                return fre::verify::accept(s, kQ, 24, {kQ, kg});
            return fre::verify::accept(s, kg, 24, {kg, kQ});
        }
    } else if (fbr > 0) {
        if (k.nST() == 1)
            return one(kq);
        if ((fbl == 0 && s->top_offset < 4) || (k.sr.count() == 2 && k.sr.absRow(0) > r))
            return one(kQ);
    }
    // What is left is q if the lower right hardly draws in or the left edge at the bottom lies at
    // or beyond the loop's centre of gravity, as with a plain stem under it; otherwise g.
    if (s->diff_sum_bottom_right > -q.w6 || k.pl.edge(4) >= LP.gravity_col)
        return one(kq);
    return one(kg);
}

// Finds the row where the strokes should cross and asks whether the image is narrow there on both
// sides. If it is not, R is the only other reading tried.
int FRE_xX(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &T = k.T, &B = k.B, &SB = k.SB, &ST = k.ST, &LB = k.LB, &RB = k.RB;
    const int h = k.h;
    if (k.nRB() == 1 && RB.kind == 2 && RB.first_row <= q.h2)
        return 0;
    if (k.nLB() == 1 && LB.kind == 6 && LB.last_row >= q.h2)
        return 0;
    if (k.nLB() == 0 && k.nRB() == 1 && RB.kind == 4 && RB.last_row < q.h2)
        return 0;
    const int Wt = fre::verify::band(s, 0, T.last_row).widest, Wb = fre::verify::band(s, q.h2 + q.h6, h - 1).widest;
    // The waist is looked for between the upper and the lower region; an SB or ST stands in when B
    // or T is absent. Without such a pair q.h2 is kept.
    int m = q.h2;
    if (k.nT() == 1 && k.nB() == 1)
        m = mid(T.last_row, B.first_row) + 1;
    else if (k.nT() == 1 && k.nB() == 0 && k.nSB() == 1)
        m = mid(T.last_row, SB.first_row) + 1;
    else if (k.nT() == 0 && k.nST() == 1 && k.nB() == 1)
        m = mid(ST.last_row, B.first_row) + 1;
    // The widest margins over three rows are used, so the crossing may be a row off the estimate.
    const auto margins = fre::verify::widestMargins(s, m - 1, m + 1);
    const int lm = margins.left, rm = margins.right;
    auto x = [&] { return exitWith(s, kx, kX, 16); };
    // With nothing open below there is no second half to confirm an x, so both bands must also be
    // wide and T must stay in the upper part.
    if (k.nT() == 1 && k.nB() == 0 && k.nSB() == 0 && T.last_row <= q.h2) {
        if (Wt > q.w2 + q.w4 && Wb > q.w2 + q.w4 && lm >= q.w4 && rm >= q.w4)
            return x();
        return 0;
    }
    if (lm >= q.w4 && rm >= q.w4) {
        // Two regions shifted sideways against each other, or a T leaning towards one side, are
        // not the mirrored halves of an x. The line codes 4 and -5 in either half are turned away
        // for T and B separately.
        if (k.nT() == 1 && k.nB() == 1 && T.mid_left <= q.w4 &&
            (std::abs(T.mid_left - B.mid_left) >= q.w3 ||
             (T.open_start - T.mid_left > q.w8 && T.gravity_col <= B.mid_left)))
            return 0;
        if (k.nT() == 1) {
            const auto c = fre::verify::lineCodes(s, 0, T.last_row);
            if (c.left == 4 && c.right == -5)
                return 0;
        }
        if (k.nB() == 1) {
            const auto c = fre::verify::lineCodes(s, B.first_row, h);
            if (c.left == 4 && c.right == -5)
                return 0;
        }
        return x();
    }
    if (k.nST() != 0)
        return reject(s, 1);
    const int lw = s->single_wing_row_a, rw = s->single_wing_row_b;
    if ((lw > B.first_row && lw > q.h524) || (rw > B.first_row && rw > q.h524))
        return reject(s, 1);
    // R needs no T, one B that begins high, and a narrow part at most 4 columns wide lying left of
    // q.w2. The left margin at the waist must be small, as a stem there leaves none.
    if (k.nT() != 0 || k.nB() != 1 || B.first_row >= q.h524 || B.narrow_start >= q.w2 ||
        B.narrow_end - B.narrow_start > 3 || lm >= q.w4)
        return 0;
    return exitCode(s, kR, 32);
}

// Starts with the clear patterns of left bays, then tries w, v and u, then goes by the depth t of
// T: shallow means r, middling Y or r, deep 4 or y. The last part is a row of vetoes, and y or Y
// is returned if none applies.
int FRE_yY(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &T = k.T, &LB = k.LB, &LB2 = fre::verify::reg(s->left_bays, 1), &SB = k.SB;
    const int h = k.h, w = k.w;
    auto yY = [&] { return exitWith(s, ky, kY, 16); };
    auto one = [&](uint16_t c) { return exitCode(s, c, 32); };
    // Has to come before the empty_top_left and empty_top_right tests that follow.
    FRE_super_fault(s);
    if (s->empty_top_left || s->empty_top_right)
        return 0;
    {
        bool decided = false;
        const int r = yLeftBays(k, decided);
        if (decided)
            return r;
    }
    if (handOff(s, FRE_broken_q))
        return 1;
    // A left bay of kind 6 that spans from above T's middle to below q.h2, or one of kind 8 that
    // begins above q.h2, does not fit a y whatever the other bays are.
    for (int i = 0; i < k.nLB(); ++i) {
        const FRE_REGION& b = fre::verify::reg(s->left_bays, i);
        if (b.kind == 6 && b.first_row < T.mid_row && b.last_row > q.h2)
            return 0;
        if (b.kind == 8 && b.first_row < q.h2)
            return 0;
    }
    if (k.nLB() == 2 && LB.kind == 6 && LB2.kind == 8 && LB.last_row < T.mid_row && LB2.first_row > q.h2 + q.h6 &&
        T.last_row < q.h2 + q.h6)
        return yY();
    bool toLeftCheck = true;
    if (k.nSB() == 1 && T.single_bay != 0) {
        if (k.nLB() != 1)
            toLeftCheck = false;
        else if (LB.kind == 6 && k.nRB() == 0 && LB.last_row < T.mid_row && LB.open_end < q.w3)
            return exitWith(s, kw, kW, 16);
    }
    if (toLeftCheck) {
        // v needs one small left bay high up and a T that reaches far down and ends narrow. Any sr
        // entry between q.h4 and T's last row breaks the smooth right side and cancels it.
        if (k.nLB() == 1 && LB.kind == 6 && k.nRB() == 0 && k.nSB() == 0 && LB.last_row < q.h2 &&
            T.open_end - T.open_start < q.w2 && T.last_row > q.h2 + q.h6 && T.last_end - T.last_start <= q.w6) {
            for (int i = 0; i < std::clamp(k.sr.count(), 0, 8); ++i)
                if (between(q.h4, k.sr.absRow(i), T.last_row))
                    return 0;
            // Two thirds of the way down T: a last row of 20 gives 40 / 3 = 13.
            const int r = (2 * T.last_row) / 3;
            if (k.g.runs(r) == 3 && k.g.firstBlack(r) - k.g.lastBlack(r) > q.h4)
                return 0;
            return exitWith(s, kv, kV, 16);
        }
        if (k.nLB() == 1 && LB.kind == 8 && q.h2 < T.last_row && T.last_row < LB.first_row && k.nRB() == 0 &&
            k.sr.count() == 0 && (s->right_stroke == -2 || s->right_stroke == -5) && s->foot_right == 0)
            return exitCode(s, ky, 16);
    }
    // left-bay shape check
    if (k.nLB() == 1) {
        // At most one entry is allowed on each side. The sl one must be negative and above q.h2,
        // the sr one positive and low, which is where a u may have its serifs.
        const bool slOk = k.sl.count() == 0 || (k.sl.count() == 1 && k.sl.row(0) < 0 && k.sl.absRow(0) < q.h2);
        const bool srOk = k.sr.count() == 0 || (k.sr.count() == 1 && k.sr.row(0) > q.h2 + q.h12);
        if (LB.kind == 6 && LB.last_row <= q.h3 && T.last_row > q.h2 + q.h12 && k.nSB() == 1 &&
            SB.first_start >= q.w2 - 2 &&
            (s->left_stroke == 2 || s->right_stroke == -2 || k.lines(-1, 1)) && s->inner_foot[0] == 0 &&
            s->inner_foot[1] == 0 && slOk && srOk)
            return exitCode(s, ku, 16);
    }
    if (k.nLB() >= 1 && LB.last_row - LB.first_row >= q.h2)
        return 0;
    if (k.nRB() != 0)
        return 0;
    int16_t a = -1, b = -1;
    // The bar search needs a valid span from T's last row to h - 2. If T ends at the last row of
    // the image the count stays 0, and with a positive q.h524 there is no reading.
    const int bars = T.last_row >= 0 && T.last_row <= h - 2 ? FRE_h_bar(s->gap_table, &a, &b, T.last_row, h - 2) : 0;
    if (bars < q.h524)
        return 0;
    const int t = T.last_row;
    if (t <= q.h524 && !(k.nLB() > 0 && LB.kind == 8)) {
        if (LB.last_row <= q.h2)
            return one(kr);
        if (LB.wide_len >= q.h3)
            return 0;
        if (LB.mid_left - k.g.lm(LB.mid_row) <= q.h3)
            return one(kr);
        return 0;
    }
    if (t < q.h2) {
        // Y at middling depth is recognised by its foot: either the bottom corners stand out from
        // edge 3 by q.w8 on both sides, or both outer and inner feet are present.
        if (k.sl.count() == 1 && k.sr.count() == 1 && k.sl.row(0) > q.h2 + q.h12 && k.sr.row(0) > q.h2 + q.h12 &&
            k.pl.edge(3) - s->bottom_left_col >= q.w8 && s->bottom_right_col - k.pr.edge(3) >= q.w8)
            return one(kY);
        if (s->foot_left >= q.w8 && s->foot_right >= q.w8 && s->inner_foot[0] > 1 && s->inner_foot[1] > 1)
            return one(kY);
        if (k.type == 2 && (k.nLB() == 0 || LB.kind == 6)) {
            if (T.last_start < k.g.lm(q.h2 + q.h3))
                return 0;
            return one(kr);
        }
    }
    // An open 4: one jump in k.pl that is negative and lies below T, no bays or feet, and the
    // bottom left corner to the right of both q.w2 and T's centre of gravity.
    if ((s->left_stroke == 1 || s->left_stroke == 2) && t > q.h2 && s->bottom_left_col > q.w2 &&
        T.gravity_col < s->bottom_left_col && k.nLB() == 0 && k.nRB() == 0 && k.pl.jumps() == 1 &&
        k.pl.jumpRow(0) < 0 && std::abs(k.pl.jumpRow(0)) > t && s->foot_left == 0 && s->foot_right == 0)
        return one(k4);
    // With two jumps and a right stroke that slants or stands straight, the tail of a small y is
    // certain enough to skip the vetoes and the question of case.
    if ((s->right_stroke == -2 || s->right_stroke == -1) && k.nLB() == 0 && k.nRB() == 0 && k.nST() == 0 &&
        k.nSB() == 0 && s->foot_right == 0 && t >= q.h2 && k.pl.jumps() == 2 && k.pl.jumpRow(0) < 0 &&
        std::abs(k.pl.jumpRow(0)) >= t && k.pl.edge(1) > 0)
        return one(ky);
    if (s->right_stroke != -2 && k.nLB() == 0)
        return 0;
    if (k.nSB() > 0)
        return 0;
    if (k.nLB() == 1 && LB.kind == 6 && k.lines(-2, 3) && w > h && s->top_left_col < 2 && s->bottom_left_col >= q.w2)
        return 0;
    if (s->right_stroke == -3 && s->bottom_left_col > q.w2 && T.mid_right < s->bottom_left_col &&
        T.last_end < s->bottom_left_col)
        return 0;
    // Applies in the cut pass alone: a left bay starting under T, narrow and lying wholly to its
    // left, withdraws the reading.
    if (passMode(s) == kCutPass && k.nLB() == 1 && LB.kind == 6 && q.h2 < LB.first_row && t <= LB.first_row &&
        LB.first_end <= q.w3 && T.mid_left > LB.first_end && T.last_start > LB.first_end)
        return 0;
    if (w > h)
        return 0;
    if (k.nT() == 1 && k.sl.count() > 0 && k.sl.row(0) < 0 && k.sl.absRow(0) > t && k.sl.size(0) > T.gravity_col)
        return 0;
    if (LB.first_row <= q.h2 + q.h6)
        return 0;
    // Left excess minus right excess at T's middle row. With 9 - 2 = 7 on the left and 20 - 18 = 2
    // on the right the result is 5; at q.h4 or more the arms are too uneven.
    if (k.nT() == 1 && (T.mid_left - k.g.lm(T.mid_row)) - (k.g.rb(T.mid_row) - T.mid_right) >= q.h4)
        return 0;
    return yY();
}

// Measures a bar at the top and one at the bottom and accepts z or Z when both are there with a
// suitable right bay between them.
int FRE_zZ(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const int h = k.h, w = k.w;
    // the bars are measured afresh and stay for the recognisers after this one
    s->top_hbar = FRE_big_h_bar(s, &s->top_hbar_first, &s->top_hbar_last, &s->top_hbar_width, 0, q.h8);
    // Both searches write straight into the state before the verdict, so the new values remain
    // even when 0 is returned.
    s->bottom_hbar =
        FRE_big_h_bar(s, &s->bottom_hbar_first, &s->bottom_hbar_last, &s->bottom_hbar_width, q.h2 + q.h3, h - 1);
    // The bottom bar has to span nearly the whole image while the top one may be shorter: with w =
    // 24 and q.w8 = 3 a bottom bar of 21 columns is enough and 20 is not.
    if (k.nRB() == 1 && k.RB.kind == 2 && k.RB.first_row > q.h2 && s->top_hbar && s->bottom_hbar &&
        w - s->bottom_hbar_width <= q.w8 && s->top_hbar_width >= q.w2 + q.w4)
        return exitWith(s, kz, kZ, 16);
    return 0;
}

// Gives no reading and leaves the state untouched, so a chain that calls it simply moves on.
int FRE_rt(FRE_CHAR_STATE*) { return 0; }

// Two ways lead to a: type 2 whatever the bays, or any other type with exactly one left bay of
// kind 6 and none on the right. No loop or foot is checked.
int FRE_akaf(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    if (k.type != 2 && !(k.nLB() == 1 && k.LB.kind == 6 && k.nRB() == 0))
        return 0;
    return exitCode(s, ka, 32);
}

} // extern "C"
