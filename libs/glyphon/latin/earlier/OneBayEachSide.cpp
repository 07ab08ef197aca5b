// Shapes without loop or deep top or bottom bay that have one bay (or one
// large edge jump) on each side: s S 5 2 z Z T r t f l i I J 1 4 + $ and the
// pair backslash-s.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kT = 84, kr = 114, k2 = 50, kz = 122, kZ = 90, kl = 108, kBackslash = 92, ks = 115, kf = 102,
                   kDollar = 36, kS = 83, k5 = 53, kJ = 74, k1 = 49, k4 = 52, kt = 116, ki = 105, kPlus = 43, kI = 73;
// The value of prev_char_class that the tests treat as a digit before this character. Several
// tests use <= 2 instead and so take the lower classes too.
constexpr int kDigitClass = 2;
// the star is looked for below these sides
constexpr int kStarHeight = 23, kStarWidth = 21;
// the left and right step sizes of a T's arms differ by no more than this
constexpr int kArmSizes = 8;
// the mouth of the shallow top bay that makes a cut-off r
constexpr int kNarrowMouth = 5;

// Measurements of one character together with the decision chain that reads them. run() makes the
// opening checks, sets RM and picks a branch by the number and kind of side bays; each branch is a
// ladder of tests in which the first match wins. The plain members are copies made at
// construction, while bars, strokes and corner columns are read from the state on call, so they
// follow later changes to it.
struct Sides {
    // Must stay the first member: q, L and R are bound to parts of k, and members are initialised
    // in declaration order.
    Letter k;
    FRE_CHAR_STATE* s;
    const fre::verify::Rungs& q;
    const FRE_REGION &L, &R;
    // RM holds 0 until run() fills it in; b2 and c4 depend on it.
    int h, w, ftl, ftr, fbl, fbr, wing, neck, pTL, pBL, pTR, pBR, ldt, rdt, ldb, rdb, RM = 0;

    explicit Sides(FRE_CHAR_STATE* st)
        : k(st), s(st), q(k.q), L(k.LB), R(k.RB), h(st->height), w(st->width), ftl(st->top_foot_left),
          ftr(st->top_foot_right), fbl(st->foot_left), fbr(st->foot_right), wing(st->wing_row2), neck(st->wing_row),
          pTL(st->prone_8), pBL(st->prone_6), pTR(st->prone_2), pBR(st->prone_4), ldt(st->diff_sum_top_left),
          rdt(st->diff_sum_top_right), ldb(st->diff_sum_bottom_left), rdb(st->diff_sum_bottom_right)
    {
    }
    // Edge samples, jumps and steps are three separate measures. Jump and step indices start at 0
    // here, and their rows are signed, so tests use absRow or std::abs where just the position
    // matters.
    int PL(int i) const { return k.pl.edge(i); }
    int PR(int i) const { return k.pr.edge(i); }
    int PLn() const { return k.pl.jumps(); }
    int PRn() const { return k.pr.jumps(); }
    int PLj(int i) const { return k.pl.jumpRow(i); }
    int PRj(int i) const { return k.pr.jumpRow(i); }
    int PLlast() const { return k.pl.lastJumpRow(); }
    int PRlast() const { return k.pr.lastJumpRow(); }
    int SLn() const { return k.sl.count(); }
    int SRn() const { return k.sr.count(); }
    // The count may exceed 8, but no entry past the eighth is read: with ten steps this returns
    // entry 7, not the true last one. With no steps it returns 0.
    int SRlastRow() const { return SRn() > 0 ? k.sr.row(std::min(SRn(), 8) - 1) : 0; }
    int SRlastSize() const { return SRn() > 0 ? k.sr.size(std::min(SRn(), 8) - 1) : 0; }
    int SLlastRow() const { return SLn() > 0 ? k.sl.row(std::min(SLn(), 8) - 1) : 0; }
    static int height(const FRE_REGION& r) { return r.last_row - r.first_row; }
    bool topBar() const { return s->top_hbar != 0; }
    bool bottomBar() const { return s->bottom_hbar != 0; }
    int topSpan() const { return s->top_hbar_width; }
    int bottomSpan() const { return s->bottom_hbar_width; }
    int prev() const { return s->prev_char_class; }
    bool prevIsEl() const { return s->prev_char_code == kl; }
    int one(uint16_t c) { return exitCode(s, c, 32); }
    int zz() { return exitWith(s, kz, kZ, 16); }
    int ss() { return exitWith(s, ks, kS, 16); }
    // True when the stem reaches column x, its centre lies past w3 and its left edge is at w4 or
    // beyond. With w3 = 6, w4 = 5 and x = 8, a stem over columns 5 to 8 has centre 5 + 4 / 2 = 7
    // and just passes.
    bool stemRight(int x) const
    {
        const int l = s->top_vbar_left, r = s->top_vbar_right;
        return r >= x && l + (r - l + 1) / 2 >= q.w3 + 1 && l >= q.w4;
    }
    // The left edge moves left between samples 2 and 3, either by w4 at once or by w8 there and w8
    // again to sample 4.
    bool notchL() const
    {
        const int d = PL(2) - PL(3);
        return d >= q.w4 || (d >= q.w8 && PL(3) - PL(4) >= q.w8);
    }
    // Both feet must be present: two zero feet are equal but do not count.
    bool feetB() const { return fbl > 0 && fbr > 0 && std::abs(fbl - fbr) <= q.w8; }
    bool feetT() const { return ftl > 0 && ftr > 0 && std::abs(ftl - ftr) <= q.w8; }
    // a left jump that is missing, or lies outside rows h/2 + 1 .. h/2 + h/3
    bool noMidLeftJump() const
    {
        if (PLn() == 0)
            return true;
        // With h2 = 10 and h3 = 6, a single jump at row 11 to 16 gives false, one at row 10 or 17
        // gives true. Two or more jumps give false wherever they lie.
        const int j = std::abs(PLj(0));
        return PLn() == 1 && (j < q.h2 + 1 || j > q.h2 + q.h3);
    }
    int meanLeftMargin(int from, int to) const
    {
        int16_t mean = 0, largest = 0;
        FRE_left_right_w(s, &mean, &largest, from, to, 1);
        return mean;
    }

    // A number after From marks an entry point further down the same ladder. Callers jump there to
    // skip tests whose bar or stem is absent, so a test moved between these methods changes which
    // shapes meet it.
    int run();
    int a1();
    int a2();
    int a2From6();
    int a2From8();
    int a3();
    int b1();
    int b1From4();
    int b1From5();
    int b1From6();
    int b2();
    int c1();
    int c1From5();
    int c1From6();
    int c2();
    int c2From6();
    int c4();
    int c4From9();
    int c4From13();
    int c4From15();
};

int Sides::run()
{
    int16_t upLeft = 0, downLeft = 0, upRight = 0, downRight = 0;
    FRE_check_big_hook(s, &upLeft, &downLeft, &upRight, &downRight);
    // A hook at the upper right gets one chance as a 4. If that is declined, the next test refuses
    // the shape like one with a hook elsewhere.
    if (upRight && handOff(s, FRE_4))
        return 1;
    if (upLeft || downLeft || upRight || downRight)
        return 0;
    // Small and nearly square shapes with a shallow top or bottom bay go to the star first: 22
    // high by 20 wide qualifies, 23 high does not.
    if (h < kStarHeight && w < kStarWidth && std::abs(w - h) <= 3 && (k.nST() >= 1 || k.nSB() > 0) &&
        handOff(s, FRE_star))
        return 1;
    // Set before the dispatch because b2 and c4 compare it with w2.
    RM = fre::verify::trailingMargins(s, q.h8, q.h3 + q.h12).right;
    // Dispatch on the bays. No left bay leads to c1, c2 or c4, and a lone left bay of kind 6 or 8
    // to b1 or b2. With one on each side, 6 and 4 go to a1, 6 and 2 to a2, 8 and 4 to a3. Two or
    // more bays on a side, or another pairing, is refused.
    if (k.nLB() != 1) {
        if (k.nLB() >= 2)
            return 0;
        if (k.nRB() == 1 && R.kind == 2)
            return c1();
        if (k.nRB() == 1 && R.kind == 4)
            return c2();
        if (k.nRB() == 0)
            return c4();
        return 0;
    }
    if (k.nRB() != 1) {
        if (k.nRB() > 0)
            return 0;
        if (L.kind == 6)
            return b1();
        if (L.kind == 8)
            return b2();
        return 0;
    }
    if (L.kind == 6 && R.kind == 4)
        return a1();
    if (L.kind == 6 && R.kind == 2)
        return a2();
    if (L.kind == 8 && R.kind == 4)
        return a3();
    return 0;
}

int Sides::a1()
{
    // This strict T allows the bays to reach slightly past the middle, so it must stand before the
    // next test, which refuses a bay ending at h2 or lower.
    if (between(q.h4, L.last_row, q.h2 + q.h12) && between(q.h4, R.last_row, q.h2 + q.h12) && topBar() &&
        bottomBar() && w - topSpan() <= q.w8 && topSpan() - bottomSpan() > q.w524 && fbl > q.w6 && fbr > q.w6 &&
        std::abs(fbl - fbr) <= q.w8)
        return one(kT);
    if (L.last_row >= q.h2 || R.last_row >= q.h2)
        return 0;
    if (k.type == 5 && k.nST() == 1 && R.open_start < k.ST.open_start &&
        k.ST.open_end - k.ST.open_start < kNarrowMouth)
        return 0;
    // Without a top bar the stem test is skipped, but the later ones still run.
    bool toSix = false;
    if (!topBar()) {
        if (k.nST() > 0)
            return one(kr);
        toSix = true;
    }
    // A stem that is not on the right means T or r. Type 2, or a previous class of 3, puts r first
    // with T as the alternative; otherwise T leads, provided the foot is set in from the top or
    // both bay mouths are about equally wide.
    if (!toSix && s->top_vbar != 0 && !stemRight(q.w2)) {
        if (k.type != 2 && prev() != 3) {
            const int mouths = (L.open_end - L.open_start) - (R.open_end - R.open_start);
            if (s->bottom_left_col - s->top_left_col >= q.w8 || std::abs(mouths) <= q.w8)
                return fre::verify::accept(s, kT, 8, {kT, kr});
            return 0;
        }
        return fre::verify::accept(s, kr, 8, {kr, kT});
    }
    // Arms of a T should step in by similar amounts: sizes 12 and 3 differ by 9 and are refused,
    // 11 and 3 differ by 8 and pass.
    if (k.type > 2 && SLn() == 1 && SRn() == 1 && k.sl.absRow(0) < q.h2 && k.sr.absRow(0) < q.h2 &&
        std::abs(k.sl.size(0) - k.sr.size(0)) > kArmSizes)
        return 0;
    if (topSpan() > q.w2 + q.w4 && bottomBar() && topSpan() - bottomSpan() >= q.w4)
        return one(kT);
    // For type 2 the r detector has the last word, and its result is returned even when it
    // declines.
    if (k.type == 2)
        return FRE_r_feature_detect(s);
    if (std::abs(topSpan() - w) >= q.w6)
        return 0;
    return one(kT);
}

int Sides::a2()
{
    // The 5 gets the shape before the position test, so a left bay reaching below the middle does
    // not shut it out.
    if (handOff(s, FRE_5))
        return 1;
    if (L.last_row >= q.h2 + q.h12 || R.first_row <= q.h2)
        return 0;
    // A 2 with exactly two jumps on each side can be accepted here and not further down, because
    // more than one jump on both sides is refused after the next hand-off.
    if (PLn() == 2 && PRn() == 2 && ftl == 0 && ftr == 0 && k.nST() == 0 && k.nSB() == 0 &&
        height(L) - height(R) > 1 && L.last_row < q.h2 && PLj(0) < 0 && std::abs(PLj(0)) >= L.last_row &&
        0 < PLj(1) && PLj(1) < q.h2 && PRj(0) < 0 && std::abs(PRj(0)) > PLj(1) && q.h2 + q.h4 <= PRj(1) &&
        PRj(1) <= R.first_row && topBar() && bottomBar() && topSpan() > q.w2 + q.w6 && bottomSpan() > q.w2 + q.w3)
        return one(k2);
    if (handOff(s, FRE_broken_a))
        return 1;
    if (PLn() > 1 && PRn() > 1)
        return 0;
    // toFive sends a doubtful shape past the 2 and z verdicts to the narrow l and the bar tests
    // below. Unless it is set, this block returns on each path.
    bool toFive = false;
    if (ldt <= -q.w8 && rdt >= q.w12 && bottomBar() && bottomSpan() > q.w2 + q.w4) {
        // The second clause asks whether the left bay is less than about twice as tall as the
        // right: heights 6 and 3 give 7 < 8 and set toFive, 7 and 3 give 8 < 8 and do not.
        if (k.type <= 4 && prev() != kDigitClass &&
            (L.open_end <= q.w2 + q.w4 || height(L) + 1 < 2 * height(R) + 2))
            toFive = true;
        if (!toFive) {
            // A z looks the same turned upside down, so its bays should mirror each other. With h
            // = 30, a left bay ending at row 9 and a right one starting at row 20 give 20 - 29 + 9
            // = 0, an exact match.
            if (prev() != kDigitClass && topBar() && topSpan() > q.w2 + q.w4 &&
                !((w - 1) - s->top_right_col > q.w12 && ftr < 3) && PR(1) < s->top_right_col &&
                (std::abs(R.first_row - (h - 1) + L.last_row) <= q.h12 || std::abs(height(L) - height(R)) <= q.h12))
                return zz();
            // One failed condition is enough for a 2. A z must have straight diagonals, and its
            // edge samples must agree with the bottom left and top right corners to within one
            // column in total.
            if (!k.lines(-2, 2) || s->top_right_col <= PR(1) || PL(3) < s->bottom_left_col ||
                std::abs(PR(1) + PL(3) - s->bottom_left_col - s->top_right_col) > 1 || height(R) < height(L) ||
                !topBar() || topSpan() < q.w2 + q.w4 || bottomSpan() < q.w2 + q.w3)
                return one(k2);
            return zz();
        }
    }
    if (L.last_row < q.h4 && R.first_row > q.h2 + q.h4 && L.wide_len <= q.w4 && R.wide_len <= q.w4 && w <= q.h2)
        return one(kl);
    // A missing bar does not refuse the shape but moves it to the tests that work from the prone
    // flags and bay heights.
    if (!topBar() || !bottomBar())
        return a2From6();
    if (std::abs(topSpan() - bottomSpan()) > q.w524) {
        if (topSpan() <= q.w8 + q.w2 || bottomSpan() <= q.w8 + q.w2 || w <= q.h2)
            return a2From6();
        return zz();
    }
    const int tl = s->top_left_col, tr = s->top_right_col, bl = s->bottom_left_col, br = s->bottom_right_col;
    // The top left corner is set in while the base reaches further both ways, as in a 2. A
    // preceding l counts like a class of 2 or less here.
    if (tl >= q.w8 && tl > bl && (tr <= q.w2 + q.w4 || (tr < q.w2 + q.w3 && rdt >= q.w524)) && tr < br &&
        (br - bl) + (tl - tr) > q.w4 && (prev() <= 2 || prevIsEl()))
        return one(k2);
    if (s->left_stroke == 2 && (s->right_stroke == -2 || s->right_stroke == -5) && PL(2) - PL(3) >= q.w524 &&
        PR(1) - tr > 1) {
        if (PL(3) - bl >= q.w524 && PR(1) - PR(2) > 1)
            return one(k2);
        if (L.open_start > q.w3 + q.w12 && height(L) > q.h8 && height(L) + 1 >= 3 * height(R) && PR(2) < PR(1))
            return one(k2);
    }
    if (std::abs(L.wide_len - R.wide_len) > q.w4)
        return 0;
    return zz();
}

int Sides::a2From6()
{
    if (pTR == 0 && pBL == 0 && pBR != 0 && pTL != 0 && w < q.h2)
        return one(kl);
    if (w > q.h2 && ldt <= -q.w8 && rdt >= q.w12 && !bottomBar())
        return one(k2);
    // One shallow top bay together with one bottom bay stands in for the bar conditions and goes
    // straight to comparing bay heights. Other shapes need both bars and enough width, or end in
    // a2From8.
    if (!(k.nST() == 1 && k.nSB() == 1)) {
        if (!topBar())
            return 0;
        if (!bottomBar() || bottomSpan() <= q.w2 || w <= q.h2 + q.h6)
            return a2From8();
    }
    if (height(L) - height(R) >= q.h8)
        return one(k2);
    if (std::abs(L.wide_len - R.wide_len) > q.w4)
        return 0;
    return zz();
}

int Sides::a2From8()
{
    // The top right corner stands out past sample 1, and sample 2 lies further left still, so the
    // right edge runs inwards like a z's diagonal.
    if (topSpan() >= q.w2 + q.w4 && w > q.h2 + q.h6 && s->top_right_col > PR(1) && PR(2) < PR(1))
        return zz();
    if (topSpan() > q.w2 + q.w3 && prev() == 3 && k.type == 4 && k.nST() == 1 && k.nSB() == 0 &&
        k.ST.last_start > L.gravity_col && L.last_row < q.h3 && R.first_row > q.h2 + q.h6 &&
        s->bottom_left_col > q.w2 && PL(2) <= 2 && PR(2) < q.w2 && q.h2 < w && w <= q.h2 + q.h4 && fbl == 0 &&
        s->left_stroke == 4 && (s->right_stroke == -2 || s->right_stroke == -4)) {
        // the plain z: no flag, no alternative
        FRE_write_result(s, kz, 0, 0, 1);
        return 1;
    }
    return 0;
}

int Sides::a3()
{
    // The left bay must start well down and the right bay end by the middle, which is the
    // arrangement of an s.
    if (L.first_row <= q.h3 + q.h8 || R.last_row >= q.h2 + 1)
        return 0;
    if (ftl >= q.w8 && (s->left_stroke == 1 || s->right_stroke == -1))
        return 0;
    // The large right jump carries the edge back to a column left of the right bay's opening end,
    // which separates the stroke from the s. Two characters are written, so the result and flag
    // bit 4 are set directly instead of through exitCode.
    if (s->has_cap != 0 && s->has_boot == 0 && PRn() > 0 && std::abs(PRj(0)) < R.first_row &&
        k.pr.jumpSize(0) > q.w2 + q.w6 && (w - 1) - k.pr.jumpSize(0) < R.open_end) {
        FRE_write_result(s, kBackslash, ks, 0, 2);
        s->verifier_flags |= 4;
        return 1;
    }
    if (wing != 0 && pTR != 0 && pBL != 0 && pTL == 0)
        return one(kf);
    if (PRn() > 1 && std::abs(PRlast()) > q.h2 + q.h12)
        return 0;
    if (s->has_boot != 0 && (s->has_cap != 0 || k.type > 3))
        return one(kDollar);
    // The halving truncates: a right bay of height 9 gives 4, so a left bay of height 3 is refused
    // and one of 4 passes.
    if (R.last_row >= q.h3 + q.h12 && height(L) < height(R) / 2 && height(R) > q.h4)
        return 0;
    if (PLn() > 0 && 0 < PLlast() && PLlast() < q.h2 && PLlast() < L.first_row)
        return 0;
    if (std::abs(L.wide_len - R.wide_len) > q.w4)
        return 0;
    if (ldt <= -q.w12 && rdb <= -q.w8)
        return ss();
    if (topBar() && bottomBar() && ldt <= -1 && rdb <= -1) {
        // Capped because entries past the eighth are not read. At least two steps are needed, as
        // the test compares the last with the one before.
        const int n = std::min(SRn(), 8);
        if (n > 1) {
            const int last = k.sr.row(n - 1), before = k.sr.row(n - 2);
            if (last < 0 && between(q.h2, std::abs(last), q.h2 + q.h724) && before > 0 &&
                std::abs(last) - before <= q.h6)
                return 0;
        }
        return ss();
    }
    // Placed after the two s verdicts on purpose of order: a wing row refuses just the shapes that
    // neither of them has claimed.
    if (wing != 0)
        return 0;
    if (SLn() > 0 && k.sl.row(0) < 0 && k.sl.absRow(0) <= R.last_row && k.sl.size(0) > 2)
        return 0;
    return ss();
}

int Sides::b1()
{
    // The 5 is tested ahead of the next line because its left bay may reach below the middle,
    // where that line refuses.
    if (topBar() && bottomBar() && std::abs(PRj(0)) <= q.h4 && rdb <= -q.w8 && PLn() == 2 &&
        std::abs(PLj(1)) >= (h - 1) - q.h724)
        return one(k5);
    if (L.last_row >= q.h2)
        return 0;
    if (k.nST() > 0 && !topBar())
        return one(kr);
    if (ldt <= -q.w8 && rdt >= q.w8 && bottomBar() && bottomSpan() > q.w2 + q.w4 && PRn() == 1 && PRj(0) >= 1 &&
        std::abs(PRj(0)) > q.h2 + q.h6 && k.pr.jumpSize(0) >= q.w3 + q.w12 && notchL() && PL(4) <= q.w524 &&
        !(PR(1) - PR(2) < q.w8 && PR(2) - PR(3) < q.w8) && PR(4) > q.w2 + q.w6)
        return one(k2);
    // Each missing feature skips the tests that rest on it: no top bar goes to b1From6, no bottom
    // bar to b1From5, and a short bottom bar to b1From4.
    if (!topBar())
        return b1From6();
    if (!bottomBar())
        return b1From5();
    if (bottomSpan() < q.w2 + q.w4)
        return b1From4();
    // A z has its left and right steps at mirrored rows, a 2 has the right one lower. With h = 31
    // and h8 = 3, rows 8 and 24 give 2, a z; rows 8 and 26 give 4, a 2. After a digit it is a 2
    // either way.
    if (notchL() && PL(4) <= q.w524 && !(PR(1) - PR(2) < q.w6 && PR(2) - PR(3) < q.w6) && PR(4) >= q.w2 + q.w6 &&
        SLn() > 0 && k.sl.absRow(0) < q.h2 && SRn() > 0 && std::abs(SRlastRow()) > q.h2 && SRlastSize() >= q.w3 + q.w12)
        return prev() != kDigitClass && k.sl.absRow(0) + std::abs(SRlastRow()) - (h - 1) < q.h8 ? zz() : one(k2);
    return b1From4();
}

int Sides::b1From4()
{
    // Same mirror rule as in b1, for shapes whose stroke codes rather than edge samples show the 2
    // or z outline. It asks for no shallow bays in return.
    if (topSpan() >= q.w2 + q.w4 && bottomSpan() > q.w2 + q.w3 && k.nST() == 0 && k.nSB() == 0 &&
        s->left_stroke == 2 && (s->right_stroke == -2 || s->right_stroke == -5) && SLn() > 0 &&
        k.sl.absRow(0) <= q.h3 && SRn() > 0 && std::abs(SRlastRow()) >= q.h2 + q.h6)
        return prev() != kDigitClass && k.sl.absRow(0) + std::abs(SRlastRow()) - (h - 1) < q.h8 ? zz() : one(k2);
    return b1From5();
}

int Sides::b1From5()
{
    // A stem that is not on the right gives T when the top feet match, and r for type 2. Other
    // types go on to the tests below.
    if (s->top_vbar != 0 && !stemRight(q.w2)) {
        if (ftl > 0 && ftr > 0 && std::abs(ftl - ftr) <= q.w8)
            return one(kT);
        if (k.type == 2)
            return one(kr);
    }
    return b1From6();
}

int Sides::b1From6()
{
    if (topSpan() > q.w2 + q.w4 && bottomBar() && topSpan() - bottomSpan() >= q.w4 && L.mid_right > L.mid_left &&
        feetB())
        return one(kT);
    // With both bottom feet present and nearly equal, three of the four prone flags set and the
    // top right one clear make a 1, whose flag points to the left.
    if (pTR == 0 && pBL != 0 && pBR != 0 && pTL != 0 && feetB())
        return one(k1);
    if (ldt <= -q.w8 && rdt >= q.w8) {
        if (k.nSB() == 1 && std::abs(PRj(0)) > q.h2 + q.h4)
            return one(k2);
        // The mirror rule again, but here a digit before the shape or a sum at or above h8 gives
        // the 2.
        if (topBar() && bottomBar() && std::abs(topSpan() - bottomSpan()) <= q.w8 && std::abs(PRj(0)) > q.h2 + q.h12 &&
            SLn() == 1 && k.sl.absRow(0) < q.h2 && SRn() == 1 && k.sr.absRow(0) > q.h2)
            return prev() == kDigitClass || k.sr.absRow(0) + k.sl.absRow(0) - (h - 1) >= q.h8 ? one(k2) : zz();
    }
    if (s->right_stroke == -5 && rdt > q.w524 && prev() <= 2)
        return one(k2);
    // The left bay must be deep compared with the base: with h = 31 and the right jump at row 25,
    // 5 rows remain below it, so the bay has to end lower than row 10.
    if (PLn() == 1 && PRn() == 1 && PLj(0) < 0 && L.last_row <= std::abs(PLj(0)) &&
        std::abs(PLj(0)) <= q.h3 + q.h12 && PRj(0) >= q.h2 + q.h4 && ftl == 0 && ftr == 0 && k.nST() == 0 &&
        k.nSB() == 0 && topBar() && bottomBar() && topSpan() > q.w2 + q.w6 && bottomSpan() > q.w2 + q.w4 &&
        L.open_end - L.open_start >= q.w2 && L.last_row > 2 * ((h - 1) - PRj(0)) && s->top_left_col > L.mid_left &&
        s->top_right_col <= L.mid_right + 1)
        return one(k2);
    return 0;
}

int Sides::b2()
{
    if (L.first_row <= q.h3 + q.h8)
        return 0;
    // RM below w2 tells the f from shapes whose lower right is emptier.
    if (wing != 0 && pTR != 0 && pBL != 0 && pTL == 0 && pBR == 0 && RM < q.w2)
        return one(kf);
    if (s->has_boot != 0 && (s->has_cap != 0 || k.type > 3))
        return one(kDollar);
    // Inside this block a 5 is accepted just after a digit. Everything else becomes an s, with the
    // capital offered beside it.
    if (ldt <= -q.w8 && rdb <= -q.w8 && rdt >= q.w12) {
        if (s->top_left_col >= q.w3 + q.w12 && PL(1) > q.w6 && s->right_stroke == -5 && (h - 1) - L.last_row <= 2 &&
            prev() == kDigitClass)
            return one(k5);
        if (L.first_row <= q.h2 + q.h4 && s->top_left_col >= q.w3 && SRn() == 2 && SLn() == 2 && k.sl.row(0) < 0 &&
            k.sl.absRow(0) < q.h2 && 0 < k.sr.row(1) && k.sr.row(1) <= q.h3 && k.sr.row(0) < 0 &&
            k.sr.absRow(0) <= q.h8 && prev() == kDigitClass)
            return one(k5);
        return fre::verify::accept(s, ks, 32, {kS});
    }
    // the stem is looked for afresh from the top bar's rows; later
    // recognisers read what this search leaves
    s->top_vbar = static_cast<uint32_t>(
        FRE_big_v_bar(s, &s->top_vbar_left, &s->top_vbar_right, s->top_hbar_first, s->top_hbar_last, w - 2));
    // toTen leaves out J and the 5 tests and goes to the final line, which accepts just an s of
    // type 2. The stem tested below is the one found by the search above, not the value the state
    // held on entry.
    bool toTen = !topBar() || rdb > -q.w12;
    if (!toTen) {
        if (s->top_vbar != 0 && s->top_vbar_left > q.w2 && pBR == 0 && k.type != 2)
            return one(kJ);
        toTen = RM < q.w2;
    }
    if (!toTen) {
        // An s by its stroke codes, unless a digit stands before it and a high left jump suggests
        // a 5.
        if (ldt < -1 && k.type == 2 && (s->left_stroke == 3 || s->left_stroke == 4) &&
            (s->right_stroke == -5 || s->right_stroke == -3) &&
            !(prev() == kDigitClass && PLn() == 2 && PLj(0) < 0 && std::abs(PLj(0)) < q.h2))
            return one(ks);
        // A 5 has a straight upper left edge, within one column over three readings, and more room
        // below the left bay's start than above the first right step. With h = 31, 30 - 20 - 4 = 6
        // passes when h8 is 3.
        if ((h - 1) - L.first_row - k.sr.absRow(0) >= q.h8 && std::abs(s->top_left_col - PL(1)) <= 1 &&
            std::abs(s->top_left_col - PL(2)) <= 1)
            return one(k5);
        // With nothing else to go on, type and context choose: s for type 2 unless a digit stands
        // before it, otherwise 5.
        return one(k.type == 2 && prev() != kDigitClass ? ks : k5);
    }
    return k.type == 2 ? one(ks) : 0;
}

int Sides::c1()
{
    // A right bay starting in the upper half can be a 4 or nothing, so this branch does not fall
    // through to the tests for t, z, 2 and l.
    if (R.first_row <= q.h2) {
        if (std::abs(PLj(0)) <= q.h2 - q.h8 || k.nSB() > 0 || k.nST() > 0)
            return 0;
        if (SRn() > 1 && k.sr.row(0) < 0 && k.sr.absRow(0) < q.h4 && k.sr.absRow(0) < R.first_row && k.type != 5)
            return 0;
        return one(k4);
    }
    // A wing row with the lower right flag set makes a t, as long as no left jump interrupts the
    // stem below the middle.
    if (wing != 0 && pBR != 0 && noMidLeftJump())
        return one(kt);
    if (rdt < q.w8) {
        if (!topBar())
            return c1From6();
        if (bottomBar() && std::abs(topSpan() - bottomSpan()) <= q.w8 && prev() > 2 && w > q.h3 + q.h12 &&
            noMidLeftJump())
            return zz();
        return c1From5();
    }
    if (bottomBar() && k.nST() == 0 && w > q.h3 + q.h12) {
        // Left edge moving left by w524 twice and right edge shifting at both ends give the 2
        // whatever the context. Otherwise the previous class decides between z and 2.
        if (s->left_stroke == 2 && (s->right_stroke == -2 || s->right_stroke == -5) && PL(2) - PL(3) >= q.w524 &&
            PL(3) - s->bottom_left_col >= q.w524 && PR(1) - s->top_right_col > 1 && PR(1) - PR(2) > 1)
            return one(k2);
        return prev() > 2 ? zz() : one(k2);
    }
    if (!topBar())
        return c1From6();
    return c1From5();
}

int Sides::c1From5()
{
    // Two wide bars with an inward running right edge are refused rather than passed on to the l
    // test. The check needs the top bar, which is why shapes without one enter at c1From6.
    if (topSpan() >= q.w2 + q.w4 && bottomBar() && bottomSpan() >= q.w2 + q.w4 && w > q.h2 + q.h6 &&
        s->top_right_col > PR(1) && PR(2) < PR(1))
        return 0;
    return c1From6();
}

int Sides::c1From6()
{
    if (k.type == 2 && w > q.h2 + q.h6 && k.lines(-2, 2) && PLn() == 1 && PRn() == 1 && PLj(0) < 0 &&
        PRj(0) >= q.h2 + q.h6 && std::abs(PLj(0)) <= q.h3)
        return one(kz);
    // The l needs a foot to the lower right and a right bay low in the box. A wing row is
    // tolerated when it lies above h524.
    if (pTR == 0 && pBL == 0 && pBR != 0 && R.first_row > q.h2 + q.h8 && (wing == 0 || wing < q.h524) &&
        noMidLeftJump())
        return one(kl);
    return 0;
}

int Sides::c2()
{
    if (R.last_row >= q.h2)
        return 0;
    if (k.nST() > 0 && !topBar())
        return one(kr);
    // Both jumps lie in the top third within two rows of each other, like the underside of a T's
    // bar. This exit passes 2 where the other T exits pass 32.
    if (PLn() == 1 && PRn() == 1 && std::abs(PLj(0)) < q.h3 && std::abs(PRj(0)) < q.h3 &&
        std::abs(std::abs(PLj(0)) - std::abs(PRj(0))) <= 2 && wing <= R.last_row)
        return exitCode(s, kT, 2);
    if (s->has_boot != 0 && (s->has_cap != 0 || k.type > 3))
        return one(kDollar);
    // With a wing row, having bars but failing the f test is not an answer: the shape still goes
    // through the stem test below. Without a top bar either side jumps past it.
    if (wing != 0) {
        if (!topBar())
            return c2From6();
        if (bottomBar() && pTL == 0 && fbl > 0 && fbr > 0)
            return one(kf);
    } else {
        if (ldt <= -q.w8 && rdb <= -q.w8)
            return ss();
        if (!topBar())
            return c2From6();
    }
    if (s->top_vbar != 0 && !stemRight(q.w2)) {
        if (feetT())
            return one(kT);
        // lowJump is a last left jump at or above h2 + h4. With no right foot, either it or a long
        // left foot refuses the r; with a right foot, it refuses just when the left foot is zero.
        const bool lowJump = PLn() > 0 && std::abs(PLlast()) <= q.h2 + q.h4;
        if (fbr == 0) {
            if (fbl >= q.w3 || lowJump)
                return 0;
        } else if (lowJump && fbl == 0) {
            return 0;
        }
        return one(kr);
    }
    return c2From6();
}

int Sides::c2From6()
{
    // From here the tests no longer use the stem: steps high on both sides under a wide bar give
    // T, then the prone flags and feet separate f from r.
    if (topSpan() > q.w2 + q.w4 && bottomBar() && topSpan() - bottomSpan() >= q.w4 && SLn() > 0 &&
        k.sl.absRow(0) < q.h2 && SRn() > 0 && k.sr.absRow(0) < q.h2)
        return one(kT);
    if (wing != 0 && pTR != 0 && pBL != 0 && pTL == 0)
        return one(kf);
    if (R.last_row < wing && pTR != 0 && ftl == 0 && fbl >= 0 && fbr >= 0 && std::abs(fbl - fbr) <= 2 &&
        k.nST() == 0 && k.nSB() == 0)
        return one(kf);
    if (wing == 0 && pTL != 0 && fbl > 0 && fbr > 0)
        return one(kr);
    if (k.type == 2)
        return one(kr);
    return 0;
}

int Sides::c4()
{
    const int lw = s->single_wing_row_a, rw = s->single_wing_row_b;
    // The i is recognised by its wing and neck rows, and just when wing_row2 is 0. Its feet must
    // either match or show a tail to the right with hardly any left foot.
    if (wing == 0) {
        if (lw >= q.h724 && pTL == 0 && fbl > 2 && fbr > 2 && std::abs(fbl - fbr) <= q.w8)
            return one(ki);
        if (lw >= q.h724) {
            if (neck != 0 && lw > neck && fbl == 0 && fbr > 2)
                return one(ki);
            if (fbl < 2 && fbr >= q.w3)
                return one(ki);
        }
        if (lw == 0 && pTL == 0 && neck != 0 && prev() != 4)
            return one(ki);
    }
    if (k.nST() >= 1 && SLn() >= 1 && std::abs(SLlastRow()) > q.h2)
        return one(kr);
    if (s->upper_hbar && s->upper_vbar && std::abs(w - h) < q.h6)
        return one(kPlus);
    if (k.type == 2 && ftl == 0 && fbr == 0 && std::abs(PLj(0)) > q.h2 && std::abs(PRj(0)) < q.h2)
        return one(ks);
    // Each path in this block returns, so a shape with a top bar, a hollow lower right and RM
    // above w2 does not meet the T, I, l or z tests further down.
    if (topBar() && rdb <= -q.w8 && RM > q.w2) {
        if (k.type == 5 && SLn() == 2 && k.sl.row(0) < 0 && PRj(0) < 0 && std::abs(PRj(0)) <= q.h6 &&
            std::abs(PRj(0)) < k.sl.absRow(0) && k.sl.absRow(0) <= q.h3 + q.h12 && s->right_stroke == -5 &&
            (prev() <= 2 || prevIsEl()))
            return one(k5);
        // A right edge that widens below the top sample is refused before the choice between s, S
        // and 5.
        if (PR(0) < PR(1))
            return 0;
        if (SLn() > 0 && k.sl.row(0) < 0 && k.sl.absRow(0) < q.h3 && k.sl.size(0) > 2 && PRn() > 0 &&
            PRj(0) > q.h2 + q.h12)
            return 0;
        if (k.type == 2)
            return one(ks);
        // Context decides first: a previous class above 2 gives S. Otherwise a narrow shape with
        // matching bars, both short of the full width, is still an S, and the rest become 5.
        if (prev() > 2)
            return one(kS);
        if (ldt <= -q.w4 && rdb <= -q.w4 && bottomBar() && w - bottomSpan() >= q.w8 && w - topSpan() >= q.w8 &&
            std::abs(topSpan() - bottomSpan()) <= 2 && w < q.h2)
            return one(kS);
        return one(k5);
    }
    if (topBar() && s->top_vbar != 0 && pTR != 0 && fbl >= 1 && fbr >= 1 && std::abs(fbl - fbr) <= q.w6 &&
        !stemRight(q.w3 + q.w12))
        return one(feetT() ? kT : kr);
    if (topBar() && bottomBar() && std::abs(topSpan() - bottomSpan()) <= 2 && ftl >= 1 && ftr >= 1 && fbl >= 1 &&
        fbr >= 1 && std::abs(ftl - ftr) <= 2 && std::abs(fbl - fbr) <= 2) {
        if (k.type == 2 && w >= q.h2 + q.h4 && ftr - fbr >= q.w6 && ftr - ftl >= q.w6)
            return one(kr);
        return one(kI);
    }
    // Taken once for two tests: B is set against the top bar for the T, and T against the bottom
    // bar for the l.
    const int T = fre::verify::band(s, 0, q.h8).average;
    const int B = fre::verify::band(s, q.h2 + q.h3, h - 1).average;
    if (topBar() && topSpan() > q.w2 + q.w4 && topSpan() - B >= q.w3 + q.w12 && ftl >= q.w4 && ftr >= q.w4) {
        if (std::abs(ftl - ftr) <= q.w8) {
            if (ldb < 0 && rdb < 1 && std::abs(ldb) - rdb > 3)
                return 0;
            return one(kT);
        }
        if (std::abs(ftl - ftr) <= 2 && fbl <= 1 && fbr <= 1)
            return one(kT);
        // Both edges drift left or stay put from sample 1 down to the bottom corner, so a leaning
        // T is accepted although its top feet differ.
        if (ftr - ftl < 5 && fbl < 4 && fbr < 2 && PL(1) >= PL(2) && PL(2) >= PL(3) && PL(3) >= s->bottom_left_col &&
            PR(1) >= PR(2) && PR(2) >= PR(3) && PR(3) >= s->bottom_right_col && k.type == 5)
            return one(kT);
    }
    // A wing row is settled here on each path, so the tests below can rely on wing being 0.
    if (wing != 0) {
        if (FRE_right_up_corner(s, 0, q.h524, w - 1) == 1)
            return one(k.type != 2 ? kf : kr);
        // The plus must be nearly square with no prone flag set, and both single wing rows present
        // with the left one close to the middle.
        if (pTL == 0 && pBL == 0 && pTR == 0 && pBR == 0 && lw != 0 && rw != 0 && std::abs(lw - q.h2) <= q.h8 &&
            std::abs(w - h) <= 2)
            return one(kPlus);
        if (PLn() == 1 && PLj(0) < 0 && std::abs(PLj(0)) <= q.h2 + q.h3 && PRn() == 1 && 0 < PRj(0) &&
            PRj(0) <= q.h2 + q.h6)
            return 0;
        if (k.type > 4 && pBR == 0)
            return one(kf);
        return one(kt);
    }
    // LA2 takes w/4 as the plain truncated quotient, even below 1
    const int LA2 = meanLeftMargin(q.h2 + q.h8, q.h2 + q.h724);
    // Below a width of 4 the quotient is 0, and a zero mean margin then satisfies the test.
    if (bottomBar() && bottomSpan() - T >= q.w524 && LA2 >= w / 4 && fbl >= 1 && (ftl >= 1 || pTL != 0) && fbr >= 1 &&
        std::abs(fbl - fbr) <= 2) {
        // A right edge moving steadily left, with one high left jump and one low right jump, is a
        // z's diagonal rather than an l's upright stem.
        if (PR(1) > PR(2) && PR(2) > PR(3) && PLn() == 1 && PRn() == 1 && PLj(0) < 0 && std::abs(PLj(0)) < q.h3 &&
            PRj(0) > q.h2 + q.h4)
            return zz();
        return one(kl);
    }
    return c4From9();
}

int Sides::c4From9()
{
    if (ldt <= -q.w8 && rdb <= -q.w8) {
        if (ldt < -q.w8 && rdb < -q.w8 && rdt >= q.w12 && ftl <= q.w12 && fbr <= q.w12)
            return ss();
        if (SLn() == 1 && SRn() == 1 && k.sl.row(0) >= q.h2 + q.h6 && k.sl.size(0) >= q.w4 && k.sr.row(0) < 0 &&
            k.sr.absRow(0) < q.h3 && k.sr.size(0) >= q.w4) {
            // Without both bars the z test that follows cannot apply, so control goes directly to
            // c4From13.
            if (!topBar() || !bottomBar())
                return c4From13();
            if (topSpan() >= q.w2 + q.w4 && bottomSpan() > q.w2 + q.w4 && ftl == 0 && fbr == 0)
                return ss();
        }
    }
    if (!topBar() || !bottomBar())
        return c4From13();
    // A large top left foot and a large bottom right foot, with one step high on the left and one
    // low on the right, give the turned symmetry of a z.
    if (topSpan() > q.w2 + q.w6 && bottomSpan() > q.w2 + q.w6 && ftl >= q.w724 && ftl - ftr >= q.w6 &&
        fbr >= q.w724 && SLn() == 1 && SRn() == 1 && k.sl.absRow(0) < q.h2 && k.sr.absRow(0) > q.h2) {
        if (prev() == 3 && w < q.h2 && k.type == 5)
            return 0;
        const int tr = s->top_right_col;
        // The right edge stays within one column of its top corner over three samples, which means
        // a stem and not a diagonal.
        if (prev() == 3 && std::abs(tr - PR(1)) <= 1 && std::abs(tr - PR(2)) <= 1 && std::abs(tr - PR(3)) <= 1)
            return one(kl);
        return zz();
    }
    return c4From13();
}

int Sides::c4From13()
{
    // With a strong slope at the upper right and a bottom bar, this block answers on each path and
    // falls back to z when nothing objects.
    if (rdt >= q.w8) {
        if (!bottomBar())
            return c4From15();
        if (k.type == 5 && prev() == kDigitClass)
            return one(k2);
        // the fourteenth test
        if (SLn() == 2 && SRn() == 1 && k.sl.absRow(0) < q.h3 && k.sl.absRow(1) > q.h2 + q.h6 &&
            k.sr.absRow(0) > q.h2 + q.h6 && fbl > 0 && fbr > 0 && fbl - fbr >= q.w8)
            return one(kl);
        if ((s->left_stroke == 5 || s->right_stroke == -5) && handOff(s, FRE_right_arrow))
            return 1;
        if (s->left_stroke == 1 || s->right_stroke == -1)
            return 0;
        if (PLn() == 1 && PLj(0) < 0 && std::abs(PLj(0)) < q.h3 + q.h12 && PRn() == 1 && PRj(0) > q.h2 + q.h6) {
            // A right step between the left jump and the right jump breaks the diagonal, so the z
            // is refused. The loop stops at eight entries, the last that may be read.
            for (int i = 0; i < std::min(SRn(), 8); ++i)
                if (between(std::abs(PLj(0)), k.sr.absRow(i), PRj(0)))
                    return 0;
        }
        return zz();
    }
    if (!topBar() || !bottomBar() || topSpan() <= q.w2 + q.w4)
        return c4From15();
    // A nearly full bottom bar with edges that do not move right on the way down is enough for a
    // z. A narrower one needs long top left and bottom right feet as well.
    if (w - bottomSpan() <= q.w8 && PL(2) >= PL(3) && PR(1) >= PR(2))
        return zz();
    if (bottomSpan() <= q.w2 + q.w4 || ftl <= q.w3 + q.w12 || fbr <= q.w3 + q.w12)
        return c4From15();
    return zz();
}

int Sides::c4From15()
{
    if (PLn() == 1 && PRn() == 1 && std::abs(PLj(0)) < q.h3 + q.h12 && std::abs(PRj(0)) > q.h2 + q.h12 &&
        k.lines(-2, 2))
        return zz();
    if (k.lines(-2, 2) && SLn() == 1 && SRn() == 1 && k.sl.row(0) < 0 && k.sl.absRow(0) <= q.h524 &&
        k.sr.row(0) > q.h2 + q.h4 && k.sl.size(0) > q.w4 && k.sr.size(0) >= q.w3 && k.nST() == 0 && k.nSB() == 0 &&
        topBar() && bottomBar() && topSpan() >= q.w2 + q.w6 && bottomSpan() >= q.w2 + q.w6)
        return zz();
    // Arrows are tried last, once the letter tests of this ladder have passed the shape by.
    if (handOffFirst(s, {FRE_right_arrow, FRE_left_arrow}))
        return 1;
    return 0;
}

} // namespace

extern "C" int FRE_6600(FRE_CHAR_STATE* s)
{
    // Must precede the construction of Sides, whose constructor already reads the state.
    if (!usable(s))
        return 0;
    Sides d(s);
    return d.run();
}
