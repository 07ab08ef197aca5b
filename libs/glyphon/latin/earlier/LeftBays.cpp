// Shapes cut in from the left without loop or deep top or bottom bay: one or
// two left bays and a plain right edge (3, 5, 7, 2, 1, J, j, s, S, a, l, z,
// T, t, r, f, i, '?', ')', ','), and one left bay with two right bays (5, 2,
// s, S, r, I, t, f, '+').
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/earlier/LeftBays.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t k5 = 53, k2 = 50, ks = 115, kS = 83, kr = 114, kI = 73, kt = 116, kf = 102, kPlus = 43,
                   k3 = 51, kJ = 74, kj = 106, ka = 97, k1 = 49, kl = 108, kQuestion = 63, k7 = 55, kz = 122,
                   kZ = 90, kT = 84, kComma = 44, kParen = 41;
constexpr int kDigitClass = 2, kOtherClass = 1;
// small shapes: the comma below 18 rows and columns, the one-storey a and
// the star below 20 and 21
constexpr int kCommaSide = 18, kSmallA = 20, kSmallAMin = 10, kStar6100Height = 21, kStar6100Width = 20;
// the star is looked for below these sides
constexpr int kStarHeight = 23, kStarWidth = 21;

// s for an x-height character, otherwise 5.
int sOr5(FRE_CHAR_STATE* s) { return exitCode(s, charType(s) == 2 ? ks : k5, 32); }

// The largest right margin of rows h/8 .. h/3 + h/12.
int upperRightMargin(FRE_CHAR_STATE* s, const fre::verify::Rungs& q)
{
    // The margins come as a pair: this takes the right one, while bottomOpenLower reads the left
    // one of the same rows.
    return fre::verify::trailingMargins(s, q.h8, q.h3 + q.h12).right;
}

// One left bay (step 2); -1 goes on to the broken d.
int oneLeftBay(Letter& k)
{
    // The result has three meanings: -1 lets FRE_6700 go on to FRE_broken_d, while 0 and anything
    // above are returned to its caller at once. Turning a 0 into -1 would therefore reopen the
    // search for that shape.
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &L1 = k.LB, &R1 = k.RB;
    const Side &PL = k.pl, &PR = k.pr;
    const int h = k.h, w = k.w;
    if (k.nRB() == 0 && L1.kind == 6) {
        if (std::abs(L1.first_row) >= q.h3 && std::abs(L1.last_row) <= q.h2 + q.h6 && PR.jumps() == 2 &&
            PR.jumpRow(0) < 0 && PR.jumpSize(0) > q.w2)
            return exitCode(s, k5, 32);
        // The crossing edges mark the 2: the only left jump lies above the middle and the first
        // right jump below it, with a broad bar at the foot. With q.w2 at 12 and q.w3 at 8 that
        // bar must be wider than 20 columns.
        if (L1.last_row <= q.h3 + q.h12 && PR.jumps() == 2 && PR.jumpRow(0) < 0 &&
            std::abs(PR.jumpRow(0)) > q.h2 + q.h12 && PR.jumpRow(1) > q.h2 + q.h6 && PL.jumps() == 1 &&
            PL.jumpRow(0) < 0 && L1.last_row <= std::abs(PL.jumpRow(0)) && std::abs(PL.jumpRow(0)) < q.h2 &&
            s->top_foot_left == 0 && s->top_foot_right == 0 && k.nST() == 0 && k.nSB() == 0 &&
            s->diff_sum_top_left < -q.w8 && s->diff_sum_top_right > q.w8 && s->bottom_hbar &&
            s->bottom_hbar_width > q.w2 + q.w3 && L1.open_end - L1.open_start > q.w3)
            return exitCode(s, k2, 32);
    } else if (k.nRB() == 0 && L1.kind == 8) {
        if (PR.jumps() != 2)
            return -1;
        // The rows under the second left jump must be at least twice the depth of the first right
        // jump. With h = 30 and the left jump at row 19, 10 rows remain: a right jump at -4 passes
        // against 8, one at -6 fails against 12.
        if (PL.jumps() == 2 && PL.jumpRow(0) < 0 && std::abs(PL.jumpRow(0)) <= q.h2 && PR.jumpRow(0) < 0 &&
            0 < PR.jumpRow(1) && PR.jumpRow(1) < std::abs(PL.jumpRow(0)) && PR.jumpRow(1) < q.h3 &&
            std::abs(PR.jumpRow(0)) > 2 && (h - 1) - PL.jumpRow(1) >= 2 * std::abs(PR.jumpRow(0)))
            return exitCode(s, k5, 32);
        // These slopes fit s, S and 5 alike, so context is asked first: type 2 gives s, a
        // preceding digit gives 5. The line and bay height test follows, and S is what remains.
        if (s->diff_sum_top_left < -q.w8 && s->diff_sum_bottom_right < -q.w8 && s->diff_sum_top_right >= q.w12) {
            if (k.type == 2)
                return exitCode(s, ks, 32);
            if (s->prev_char_class == kDigitClass)
                return exitCode(s, k5, 32);
            if (k.lines(-5, 1) && L1.last_row - L1.first_row > 2)
                return exitCode(s, k5, 32);
            return exitCode(s, kS, 32);
        }
        if (s->top_hbar && s->diff_sum_bottom_right <= -q.w8 && upperRightMargin(s, q) > q.w2)
            return sOr5(s);
        if (PL.jumps() == 2 && PR.jumps() == 2 && std::abs(PL.jumpRow(0)) >= std::abs(PR.jumpRow(1)) &&
            PL.jumpSize(1) > q.w2 && PR.jumpSize(0) > q.w2)
            return sOr5(s);
        return 0;
    } else if (k.nRB() == 0) {
        return -1;
    } else if (k.nRB() == 1 && L1.kind == 8 && R1.kind == 4) {
        if (s->diff_sum_top_left > -q.w12 || s->diff_sum_bottom_right > -q.w8 || s->diff_sum_top_right < q.w12)
            return 0;
        return exitWith(s, ks, kS, 16);
    }
    // Shapes with a bay of kind 6 that missed both rules above arrive here. Now the left edge must
    // have two steps, the first no more than one row above the bay's end, and the right edge must
    // jump below the second.
    if (L1.kind == 6 && k.nRB() == 0 && k.sl.count() == 2 && PR.jumps() == 2 && s->top_foot_left == 0 &&
        s->top_foot_right == 0 && k.nST() == 0 && k.nSB() == 0 && L1.last_row > L1.first_row && L1.last_row < q.h2 &&
        k.sl.row(0) < 0 && k.sl.absRow(0) >= L1.last_row - 1 && 0 < k.sl.row(1) && k.sl.row(1) < q.h2 + q.h6 &&
        PR.jumpRow(0) < 0 && std::abs(PR.jumpRow(0)) > k.sl.row(1) && PR.jumpRow(1) >= q.h2 + q.h4 && s->top_hbar &&
        s->bottom_hbar && s->top_hbar_width > q.w2 + q.w6 && s->bottom_hbar_width > q.w2 + q.w3)
        return exitCode(s, k2, 32);
    (void)w;
    return -1;
}


// ---- one or two left bays, plain right edge ----

struct Six {
    // k stands first because members are initialised in declaration order and L1 is bound from
    // k.LB.
    Letter k;
    FRE_CHAR_STATE* s;
    const FRE_REGION &L1, &L2;
    // These are copies made at construction. The waist fields are deliberately absent: run() calls
    // FRE_waist later, so the rules read them from s.
    int h, w, ftl, ftr, fbl, fbr, lw, rw, neck;
    // Filled by topOpen and read by topOpenStem, which therefore must not run on its own.
    int V = 0;
    explicit Six(FRE_CHAR_STATE* st)
        : k(st), s(st), L1(k.LB), L2(fre::verify::reg(st->left_bays, 1)), h(st->height), w(st->width),
          ftl(st->top_foot_left), ftr(st->top_foot_right), fbl(st->foot_left), fbr(st->foot_right),
          lw(st->single_wing_row_a), rw(st->single_wing_row_b), neck(st->wing_row)
    {
    }
    const fre::verify::Rungs& q() const { return k.q; }
    int PL(int i) const { return k.pl.edge(i); }
    int PR(int i) const { return k.pr.edge(i); }
    // the k-th step of a side, counted from 1 as the rules count them
    int QLrow(int i) const { return k.sl.row(i - 1); }
    // Only rows are counted from 1. Step sizes are read from k.sl and k.sr directly, counted from
    // 0, so QRrow(1) belongs with k.sr.size(0).
    int QRrow(int i) const { return k.sr.row(i - 1); }
    int QLn() const { return k.sl.count(); }
    int QRn() const { return k.sr.count(); }
    int one(uint16_t c) { return exitCode(s, c, 32); }
    int prev() const { return s->prev_char_class; }
    int z() { return exitWith(s, kz, kZ, 16); }
    // the row holds exactly one inner gap of at least `len` columns
    bool oneGap(int r, int len) const { return k.g.runs(r) == 3 && k.g.length(r, 1) >= len; }
    int theOne()
    {
        // A 1 and an l share this shape, so the previous character decides. After a digit it is 1;
        // after kOtherClass it is 1 only if both edges are nearly free of steps, rw is 0 and
        // right_stroke is -1; otherwise it is l.
        const bool fewLeft = QLn() <= 1 || (QLn() == 2 && std::abs(QLrow(2)) > q().h2 + q().h6);
        if (prev() == kDigitClass ||
            (prev() == kOtherClass && QRn() == 0 && fewLeft && rw == 0 && s->right_stroke == -1))
            return one(k1);
        return one(kl);
    }

    int run();
    int topOpen();
    int topOpenStem();
    int bottomOpen();
    int bottomOpenLower(int Eb);
    int twoBays();
};

// Runs the rules from special to general: one early 3, the broken letters, small shapes, then a
// split by the number and kind of left bays. Shapes without a left bay, or with one left bay and
// some right bay, leave for withoutLeftBay.
int Six::run()
{
    const auto& q = this->q();
    // The waist must be searched before any rule, as the tests below and in the branch methods
    // read its result from the state. For h = 24 the band runs from row 8 to row 16.
    FRE_waist(s, q.h3, q.h2 + q.h6);
    // Two bays of kind 6 have to be caught here, because twoBays accepts nothing but a kind 6 bay
    // followed by one of kind 8. The first left step must fall between the bays and the second no
    // higher than the end of the lower one.
    if (s->waist_width != 0 && QRn() == 0 && k.nST() == 0 && k.nSB() == 0 && fbr == 0 && ftl == 0 && k.nLB() == 2 &&
        L1.kind == 6 && L2.kind == 6 && L1.last_row < q.h4 && L2.first_row >= q.h3 && L2.last_row < q.h2 + q.h12 &&
        QLn() == 3 && QLrow(1) < 0 && QLrow(2) < 0 && QLrow(3) > q.h2 + q.h4 && L1.last_row <= std::abs(QLrow(1)) &&
        std::abs(QLrow(1)) < L2.first_row && std::abs(QLrow(2)) >= L2.last_row && std::abs(QLrow(1)) < q.h2 + q.h6)
        return one(k3);
    if (handOff(s, FRE_broken_a) && k.type == 2)
        return 1;
    if (handOffFirst(s, {FRE_broken_d, FRE_broken_o, FRE_broken_9}))
        return 1;
    if (fre::verify::bigHook(s))
        return 0;
    if (h < kStar6100Height && w <= kStar6100Width && std::abs(w - h) <= 3 && (k.nST() >= 1 || k.nSB() >= 1) &&
        handOff(s, FRE_star))
        return 1;
    // The comma is recognised mainly by what is absent: no bays, no right steps or jumps, no feet
    // at the three listed corners and no waist. The one positive mark is a single left jump in the
    // upper part.
    if (w < kCommaSide && h < kCommaSide && std::abs(h - w) <= 3 && k.nLB() == 0 && k.nRB() == 0 && k.nST() == 0 &&
        k.nSB() == 0 && QRn() == 0 && k.pr.jumps() == 0 && s->right_stroke == -1 && k.pl.jumps() == 1 &&
        std::abs(k.pl.jumpRow(0)) <= q.h3 + q.h12 && ftr == 0 && fbl == 0 && fbr == 0 && s->waist_row == 0 &&
        s->waist_width == 0 && s->has_waist == 0 && (k.type == 0 || k.type == 2))
        return one(kComma);
    // A narrow bow with equal left corners may be a parenthesis or a comma; the type separates
    // them, 0 and 2 giving the comma.
    if (k.nLB() == 0 && k.nRB() == 0 && w <= q.h2 + q.h6 && s->right_stroke == -5 && QRn() == 0 && ftr == 0 &&
        fbr == 0 && k.nST() == 0 && k.nSB() == 0 && std::abs(s->top_left_col - s->bottom_left_col) <= 3 &&
        s->wing_row2 == 0 && lw == 0 && rw == 0)
        return one(k.type != 0 && k.type != 2 ? kParen : kComma);
    // Shapes without a left bay, and one-bay shapes with a right bay or
    // another opening, go on to the second half.
    if (k.nLB() == 0)
        return withoutLeftBay(s);
    if (k.nLB() > 2)
        return 0;
    if (k.nLB() == 2)
        return twoBays();
    if (k.nRB() != 0)
        return withoutLeftBay(s);
    if (L1.kind == 8)
        return topOpen();
    if (L1.kind == 6) {
        // One top opening and a left edge without jumps mean r, so this must be asked before
        // bottomOpen, which has no rule for that letter.
        if (k.nST() == 1 && k.pl.jumps() == 0)
            return one(kr);
        return bottomOpen();
    }
    return withoutLeftBay(s);
}

// Handles the single bay opening up. Rules for f, J and 3 come first; a shape that passes them
// undecided goes to topOpenStem, which continues with the bar found here.
int Six::topOpen()
{
    const auto& q = this->q();
    // The bar is searched in the top rows, 0 to q.h6, over the full width. Its result and its
    // columns overwrite those in the state, so later readers of top_vbar see this narrower search.
    V = FRE_big_v_bar(s, &s->top_vbar_left, &s->top_vbar_right, 0, q.h6, w - 1);
    s->top_vbar = static_cast<uint32_t>(V);
    // With prone_2 and prone_6 both set, prone_8 alone decides and the type is not consulted.
    // Otherwise prone_8 and prone_4 must both be 0 and the type must be 4.
    if (s->wing_row2 != 0) {
        if (s->prone_2 != 0 && s->prone_6 != 0) {
            if (s->prone_8 == 0)
                return one(kf);
        } else if (s->prone_8 == 0 && s->prone_4 == 0 && k.type == 4) {
            return one(kf);
        }
    }
    if (V == 1 && s->top_vbar_left > q.w3 + q.w12 && ftl > q.w4) {
        const bool noWaist = s->waist_row == 0 && s->waist_width == 0;
        if (std::abs(ftl - ftr) <= 2 && fbr == 0 && noWaist && s->top_hbar && neck == 0 && w <= q.h2 + q.h12)
            return one(kJ);
        if (ftr > q.w8 && k.lines(-1, 1) && fbr == 0 && s->has_waist == 0 && noWaist && s->top_hbar &&
            s->top_hbar_width > q.w2 + q.w4 && neck == 0)
            return one(kJ);
    }
    if (QLn() == 2 && QRn() == 1 && QLrow(1) < 0 && QRrow(1) < 0 && std::abs(QLrow(1)) < q.h4 &&
        std::abs(QRrow(1)) < q.h4 && QLrow(2) >= q.h2 && k.sl.size(0) >= q.w3 && k.sr.size(0) >= q.w6 && fbr == 0 &&
        neck == 0 && k.nST() == 0 && k.nSB() == 0)
        return one(kJ);
    const int rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
    bool toNine = false, toSeven = false;
    if (rdt >= q.w8 && rdb <= -q.w8) {
        // The left edge must swing out, in, out, in and out again. With w = 24 the limits are 9,
        // 15 and 4, so samples 8, 16, 11, 16, 8 give a 3.
        if (PL(0) < q.w2 - q.w8 && PL(1) > q.w2 + q.w8 && PL(1) - PL(2) > q.w6 && PL(3) - PL(2) > q.w6 &&
            PL(3) > q.w2 + q.w8 && PL(4) < q.w2 - q.w8)
            return one(k3);
        // The same swing without its outer samples is weaker, so the feet are asked. A top left
        // foot of at most q.w4 skips the remaining 3 rules; a small lower left foot leaves them to
        // decide; two larger feet confirm the 3.
        if (PL(1) > q.w2 && PL(1) - PL(2) > q.w6 && PL(3) - PL(2) > q.w6 && PL(3) > q.w2) {
            if (ftl <= q.w4)
                toNine = true;
            else if (fbl <= q.w4)
                toSeven = true;
            else
                return one(k3);
        }
    }
    if (!toNine) {
        (void)toSeven;
        if (ftl <= q.w4) {
            toNine = true;
        } else {
            if (s->top_hbar && PR(0) >= PR(1) && PR(2) < PR(3) && PR(4) < PR(3) && PR(3) - PR(1) >= q.w8)
                return one(k3);
            if (PL(0) < q.w2 && q.w2 < PL(1) && PL(1) > PL(2) && PL(2) < PL(3) && PL(3) > q.w2 && PL(4) < q.w2)
                return one(k3);
            // Only shapes with a top left foot above q.w4 get here, and for them a waist alone is
            // enough for 3.
            if (s->waist_width != 0)
                return one(k3);
        }
    }
    return topOpenStem();
}

// Sorts what topOpen left open into $, 5, J, j, f, s, S and 3. It relies on V and the bar columns
// set there, and the stem rules run before the slope rules, which accept much looser shapes.
int Six::topOpenStem()
{
    const auto& q = this->q();
    const int rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
    if (V == 1 && (s->has_cap != 0 || s->has_boot != 0) && s->top_vbar_left >= q.w3 &&
        s->top_vbar_right <= q.w2 + q.w6 && handOff(s, FRE_us_dollar))
        return 1;
    // The right edge must be notched under the top bar. With q.w8 at 3 and q.w6 at 4, samples 20,
    // 14, 19, 19 pass: 20 exceeds 17 and both 19s exceed 18.
    if (s->top_hbar && rdb <= -q.w8 && s->top_hbar_width >= q.w2 && L1.first_row > q.h2 + q.h4 &&
        PR(0) > PR(1) + q.w8 && PR(2) > PR(1) + q.w6 && PR(3) > PR(1) + q.w6)
        return one(k5);
    bool toThirteen = false;
    if (s->top_vbar) {
        if (s->top_vbar_left > q.w3 + q.w12 && rdb <= -q.w8 && s->prone_4 == 0 && QRn() < 2) {
            if (ftl == 0 && ftr > q.w3) {
                if (QRn() == 1 && std::abs(QRrow(1)) < q.h3 && k.type == 2)
                    return one(ks);
                return 0;
            }
            // A neck or a low left arm means j and has to be tested before the top bar, which
            // would otherwise turn the shape into J.
            if (neck != 0 || lw > q.h6)
                return one(kj);
            if (k.nLB() == 1 && L1.kind == 8 && s->right_stroke == -5 && s->top_hbar && s->top_hbar_width > q.h3)
                return 0;
            if (s->top_hbar)
                return fre::verify::accept(s, kJ, 8, {kJ, k5});
            return one(kJ);
        }
        if (rdb <= -q.w12 && s->prone_4 == 0 && ftl > 0) {
            bool toTwelve = ftr <= 0 || s->waist_width != 0 || fbr != 0;
            // Unequal feet cancel the choice between J and j. With q.w8 at 3, feet of 2 and 6
            // still allow the sloping edge rule below, while feet of 6 and 2 skip that as well.
            if (!toTwelve && std::abs(ftl - ftr) > q.w8) {
                if (ftl < q.w8)
                    toTwelve = true;
                else if (ftr < q.w8)
                    toThirteen = true;
            }
            if (!toTwelve && !toThirteen) {
                if (neck == 0 && lw < q.h724)
                    return fre::verify::accept(s, kJ, 16, {kJ, kj});
                return fre::verify::accept(s, kj, 16, {kj, kJ});
            }
        }
    }
    if (!toThirteen && ftr >= q.w8 && fbr == 0 && s->top_right_col > PR(1) && PR(1) > PR(2) && PR(2) > PR(3) &&
        PR(3) > PR(4) && PL(1) > PL(2) && PL(2) > PL(3)) {
        if (L1.first_row <= q.h2 && s->right_stroke == -2 && s->bottom_right_col <= q.w3 + q.w12 && k.type == 2)
            return 0;
        // Both letters have a right edge that retreats downwards. It is f only with exactly one
        // right step, negative, above q.h4 and above the left arm, no top left foot and a top
        // right foot of at least q.w4.
        if (QRn() != 1 || QRrow(1) >= 0 || std::abs(QRrow(1)) >= q.h4 || std::abs(QRrow(1)) >= lw || ftl != 0 ||
            ftr < q.w4)
            return one(kJ);
        return one(kf);
    }
    const int M = upperRightMargin(s, q);
    if (k.pl.jumps() == 2 && std::abs(k.pl.jumpRow(0)) >= q.h3 + q.h12 && ftr > q.w4 &&
        std::abs(k.pl.jumpRow(0)) > s->waist_width && fbr == 0 && s->top_hbar && s->top_hbar_width > q.w2 + q.w4 &&
        QRn() == 0 && k.nST() == 0 && k.nSB() == 0)
        return one(k5);
    if (s->diff_sum_top_left <= -q.w12 && rdb <= -q.w8) {
        if (k.type == 2)
            return one(ks);
        if (prev() == kDigitClass)
            return one(k5);
        if (QLn() == 2 && std::abs(QLrow(1)) < q.h2 && s->right_stroke == -5)
            return one(k5);
        if (QRn() > 0)
            return one(std::abs((h - 1) - L1.first_row - std::abs(QRrow(1))) > q.h8 ? k5 : kS);
        return one(kS);
    }
    // A deep right margin M marks the open upper half of s or 5. Only after that and an early
    // right step are excluded may a small margin mean 3.
    if (s->top_hbar && rdb <= -q.w8) {
        if (M > q.w2)
            return sOr5(s);
        if (QRn() > 0 && std::abs(QRrow(1)) <= q.h3 && k.sr.size(0) >= q.w4)
            return sOr5(s);
        if (rdt >= q.w12 && M < q.w3 + q.w12)
            return one(k3);
    }
    if (!s->top_hbar && rdb <= -q.w8 && rdt >= q.w12 && M < q.w3 + q.w12)
        return one(k3);
    if (ftl < q.w12 || ftr < q.w8 || PL(0) < q.w2 || PL(4) >= q.w3)
        return 0;
    if (QLn() > 1 && std::abs(QLrow(1)) < q.h2 + q.h6 && k.sl.size(0) > q.h4)
        return 0;
    return one(kJ);
}

// Handles the single bay opening down: small a, 3, 1, l, ?, z and 2. The undecided rest goes to
// bottomOpenLower together with Eb, so the lower band is measured once.
int Six::bottomOpen()
{
    const auto& q = this->q();
    const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
    const uint32_t black = s->black_count;
    // Step lookups are capped at the eighth entry here and below; without any step the value is 0,
    // and the rules using it also ask for QLn() > 0.
    const int lastStep = QLn() > 0 ? std::abs(QLrow(std::min(QLn(), 8))) : 0;
    if (w < kSmallA && h < kSmallA && std::abs(w - h) <= 4) {
        // The ink must nearly fill the box without the rows of the bay. For h = 18, w = 16 and a
        // bay ending at row 3, the count must lie between 195 and 256. The casts make the
        // comparison signed, as black is unsigned.
        if (w > kSmallAMin && h > kSmallAMin && L1.last_row < q.h2 && QLn() > 0 && QLn() < 3 && lastStep <= q.h2 &&
            QRn() == 0 && k.nST() == 0 && k.nSB() == 0 && static_cast<long>(h - 3) * (w - 3) < static_cast<long>(black) &&
            static_cast<long>(black) < static_cast<long>(h - L1.last_row + 1) * w && s->bottom_hbar &&
            s->bottom_hbar_width > q.w2 + q.w3)
            return one(ka);
        if (k.type == 2 && L1.last_row <= q.h2 && QLn() > 0 && QLn() < 3 && lastStep <= q.h2 && ftl == 0 && ftr == 0 &&
            fbl == 0 && PR(3) - PL(3) >= q.w2 + q.w3 && std::abs(PR(1) - PR(2)) <= q.w12 &&
            std::abs(PR(2) - PR(3)) <= q.w12 && std::abs(PL(3) - PL(4)) <= q.w12 && QRn() == 0 && k.nST() == 0 &&
            static_cast<long>(black) > static_cast<long>(h - L1.last_row - 1) * w)
            return one(ka);
    }
    const int Eb = fre::verify::band(s, q.h2 + q.h3, h - 1).average;
    if (rdt >= q.w8 && rdb <= -q.w8 && PL(0) < q.w2 - q.w8 &&
        !(PL(1) <= q.w2 && (PL(1) <= q.w3 + q.w12 || s->waist_width <= q.h4)) && PL(1) - PL(2) > q.w6 &&
        PL(3) - PL(2) > q.w6 && PL(3) > q.w2 + q.w8 && PL(4) < q.w2 - q.w8)
        return one(k3);
    // Four right samples within one column make a straight stem. The fifth may differ only when
    // both lower feet exist and are close in size; then theOne picks 1 or l.
    if (std::abs(PR(0) - PR(1)) <= 1 && std::abs(PR(0) - PR(2)) <= 1 && std::abs(PR(0) - PR(3)) <= 1 && QLn() <= 3) {
        if ((std::abs(PR(0) - PR(4)) <= 1 && std::abs(fbl - fbr) <= q.w6) ||
            (fbl >= 1 && fbr >= 1 && fbr - fbl <= q.w8 && std::abs(fbl - fbr) <= q.w4))
            return theOne();
    }
    {
        const int r = L1.first_row + 1;
        // A mouth only a column or so wide on both of its first rows is treated as a nick in the
        // edge and blocks the question mark. k.g.in(r) must come first, since the bay may start on
        // the last row.
        const bool thinMouth = L1.first_end - L1.first_start <= 1 && k.g.in(r) && k.g.length(r, 1) < 2;
        if (k.nST() == 0 && k.nSB() == 0 && prev() != kDigitClass && fbl <= 2 && fbr < 3 && L1.last_row < q.h2 &&
            !thinMouth && ldt < -q.w6 && rdt > q.w6 && w >= q.h2 && s->right_stroke == -5 &&
            s->top_left_col >= q.w4 && s->top_right_col <= q.w2 + q.w4)
            return one(kQuestion);
    }
    if (fbl >= 2 && fbr >= 2) {
        if (fbl >= fbr && w <= q.h2 && QLn() < 3) {
            if (prev() == kDigitClass)
                return one(k1);
            if (prev() == kOtherClass && QRn() == 0) {
                if (QLn() > 1 && std::abs(QLrow(2)) <= q.h2 + q.h6)
                    return one(kl);
                if (rw == 0 && s->right_stroke == -1)
                    return one(k1);
            }
            return one(kl);
        }
        if (std::abs(fbl - fbr) <= q.w8 && ldt <= -q.w8 && rdt >= q.w8 && QLn() == 1 && std::abs(QLrow(1)) < q.h2 &&
            QRn() == 1 && std::abs(QRrow(1)) > q.h2 + q.h12 && L1.last_row < q.h2 + q.h12) {
            // In a z the left and right steps lie equally far from top and bottom. With h = 25,
            // rows 5 and 19 sum to 24, leaving 0, below q.h8 = 3, and give z; rows 8 and 20 leave
            // 4 and go on towards 2. A preceding digit rules z out.
            if (prev() != kDigitClass && std::abs(QLrow(1)) + std::abs(QRrow(1)) - (h - 1) < q.h8)
                return z();
            if (L1.kind == 6 && PL(4) - L1.last_end < q.h12)
                return 0;
            return one(k2);
        }
    }
    if (s->top_hbar && s->bottom_hbar && s->top_hbar_width >= q.w2 + q.w4 && s->bottom_hbar_width > q.w2 + q.w4 &&
        QLn() == 1 && QRn() == 1 && std::abs(QLrow(1)) < q.h2 && q.h2 < std::abs(QRrow(1)) &&
        L1.last_row < q.h2 + q.h12) {
        if (prev() == kDigitClass)
            return one(k2);
        if (std::abs(QLrow(1)) + std::abs(QRrow(1)) - (h - 1) < q.h8)
            return z();
        return one(k2);
    }
    // The lower left edge must run outwards to the left while the right edge keeps moving. The
    // last right step's size is read at the capped index minus 1, because sizes count from 0.
    if (PL(2) - PL(3) >= q.w8 && (PL(3) - PL(4) >= q.w8 || PL(2) - PL(3) >= q.w4) && PL(4) <= q.w524 &&
        !(PR(1) - PR(2) < q.w6 && PR(2) - PR(3) < q.w6) && PR(4) > q.w2 + q.w6 && QLn() > 0 &&
        std::abs(QLrow(1)) < q.h2 && QRn() > 0 && std::abs(QRrow(std::min(QRn(), 8))) > q.h2 &&
        k.sr.size(std::min(QRn(), 8) - 1) >= q.w3)
        return one(k2);
    return bottomOpenLower(Eb);
}

// Continues bottomOpen with the looser rules for ?, 1, l, T, 7, z, 2, 3 and t. Their order
// matters, since a late rule such as the one for narrow shapes would also take shapes meant for an
// earlier one.
int Six::bottomOpenLower(int Eb)
{
    const auto& q = this->q();
    const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right;
    const int r1 = L1.first_row + 1;
    if (fbl >= 2 && fbr > 1 && std::abs(fbl - fbr) <= q.w8 && k.nST() == 0 && k.nSB() == 0 && QLn() <= 2 &&
        L1.open_end - L1.open_start < q.w2 + q.w6) {
        if (s->bottom_left_col >= L1.open_start && L1.open_end >= q.w2) {
            // The mouth counts as narrow only if its first row is small, the middle is small or
            // the top right slope weak, and the next row holds no single gap of q.w4 columns
            // either.
            const bool narrow = L1.first_end - L1.first_start + 1 < q.w4 &&
                                (L1.mid_right - L1.mid_left + 1 < q.w4 || rdt < q.w8) && !oneGap(r1, q.w4);
            const bool stepIn = QRn() > 0 && QRrow(1) < 0 && std::abs(QRrow(1)) < L1.last_row;
            if (!narrow && !stepIn && k.sr.size(0) > 2)
                return one(kQuestion);
        }
        if (s->top_hbar && s->bottom_hbar && s->top_hbar_width - s->bottom_hbar_width > q.w3)
            return 0;
        // A right step in the middle band contradicts a plain stem, so one is enough to refuse.
        // With no right steps the loop does not run.
        for (int i = 1; i <= std::min(QRn(), 8); ++i)
            if (between(q.h3 + q.h12, std::abs(QRrow(i)), q.h2 + q.h6))
                return 0;
        return one(prev() == kDigitClass ? k1 : kl);
    }
    // From here on toTwelve means leaving out the T, 7 and ? rules that need a light lower half.
    // Without a top bar they are still tried when there is exactly one top opening.
    bool toTwelve = !(Eb < q.w2 - q.w8 && L1.last_row < q.h2 && w > q.h2 && fbr < 2);
    if (!toTwelve) {
        if (!s->top_hbar) {
            toTwelve = k.nST() != 1;
        } else if (s->top_hbar_width <= q.w2 + q.w4) {
            // Both first steps are negative, so their difference is the distance between their
            // rows. Arms at -4 and -5 differ by 1 and count as level, as a T requires.
            toTwelve = true;
        } else if (s->top_hbar_width > q.w2 + q.w3 && k.lines(-1, 1) && QLn() == 1 && QRn() == 1 && QLrow(1) < 0 &&
                   QRrow(1) < 0 && std::abs(QLrow(1)) <= q.h4 && std::abs(QRrow(1)) <= q.h4 &&
                   std::abs(QLrow(1) - QRrow(1)) <= q.h8 && k.sl.size(0) >= q.w4 && k.sr.size(0) >= q.w4 &&
                   std::abs(PR(1) - PR(2)) <= 1 && std::abs(PR(1) - PR(3)) <= 1) {
            return one(kT);
        }
    }
    if (!toTwelve) {
        // 7 and ? are close here, so each is accepted with the other as alternative; the type of
        // the preceding character and the slopes choose which one leads.
        if (prev() > 2 && k.nST() == 0 && ldt <= -q.w4 && s->right_stroke == -5)
            return fre::verify::accept(s, kQuestion, 8, {k7});
        if (L1.kind == 6 && PL(2) < PL(3) && PL(3) < PL(4) && PL(4) - PL(2) > 2)
            return 0;
        return fre::verify::accept(s, k7, 8, {kQuestion});
    }
    if ((s->right_stroke == -2 || (s->right_stroke == -1 && s->bottom_right_col <= q.w2 + q.w3)) && QRn() == 0 &&
        k.nST() == 0 && QLn() < 3 && k.nSB() == 0 && L1.last_row < q.h2 && Eb <= s->top_hbar_width / 2) {
        const bool wideMouth = L1.first_end > q.w2 && L1.first_end - L1.first_start > q.w3;
        if (wideMouth && s->top_hbar && s->top_hbar_width >= q.w2 + q.w6)
            return one(k7);
        if (!wideMouth && L1.open_end >= q.w2 + q.w12 && L1.open_end - L1.open_start >= q.w2 && s->top_hbar &&
            s->top_hbar_width >= q.w2 + q.w6)
            return one(k7);
    }
    const int mR = fre::verify::trailingMargins(s, q.h8, q.h3 + q.h12).left;
    // Et starts at row 1, leaving out the topmost row, and is the counterpart of Eb. Similar
    // values mean top and bottom are about equally wide, as in 2, z and 3.
    const int Et = fre::verify::band(s, 1, q.h8).average;
    if (std::abs(Et - Eb) <= q.w6 && ftl == 0 && ftr == 0 && fbr > q.w6 && L1.last_row < q.h2 + q.h12) {
        if (k.pl.jumps() > 1)
            return 0;
        if (QLn() > 2 && QRn() == 0)
            return 0;
        return prev() == kDigitClass ? one(k2) : z();
    }
    if (ldt <= -q.w8 && rdt >= q.w8 && s->bottom_hbar && w - s->bottom_hbar_width <= q.w8 && fbr >= q.w3 + q.w12 &&
        ftl == 0 && ftr == 0 && QLn() >= 1 && std::abs(QLrow(std::min(QLn(), 8))) < q.h2 && QRn() >= 1 &&
        std::abs(QRrow(1)) > q.h2 && L1.last_row < q.h2 + q.h12)
        return prev() == kDigitClass ? one(k2) : z();
    if (std::abs(Et - Eb) <= q.w4 && Et >= q.w3 + q.w12 && Eb >= q.w3 + q.w12 && QLn() >= 2 && QRn() == 0 &&
        std::abs(QLrow(1)) < q.h3 + q.h12 && std::abs(QLrow(std::min(QLn(), 8))) > q.h2 + q.h12 && k.nST() == 0 &&
        k.nSB() == 0)
        return one(k3);
    if (w <= q.h2 && QRn() < 2 && (mR >= q.w4 || (mR < q.w12 && QRn() <= 1)))
        return theOne();
    if (s->prone_8 != 0 && QRn() < 2 && !(s->prone_2 && ftr) && !(s->prone_6 && fbl) && !(s->prone_4 && fbr)) {
        if (s->bottom_left_col >= L1.open_start && L1.open_end >= q.w2 &&
            (L1.first_end - L1.first_start + 1 >= q.w4 || oneGap(r1, q.w4)))
            return one(kQuestion);
        if (prev() == kDigitClass)
            return one(k1);
        if (s->diff_sum_bottom_left >= q.w4 && s->diff_sum_bottom_right <= -q.w4)
            return 0;
        return one(kl);
    }
    if (Et - Eb > q.w4 && neck != 0)
        return one(kQuestion);
    if (w < q.h2)
        return 0;
    // For t the left and right steps must all end above the middle, with the bay inside the band
    // from q.h3 to q.h2. After that a left arm below q.h524, or a right arm at or below it, is
    // enough.
    if (!(L1.first_row >= q.h3 && L1.last_row < q.h2 && k.lines(-2, 2) && QLn() >= 1 && QRn() >= 1 &&
          std::abs(QLrow(std::min(QLn(), 8))) < q.h2 && std::abs(QRrow(std::min(QRn(), 8))) < q.h2 &&
          std::abs(QLrow(1)) > q.h4 && std::abs(QRrow(1)) >= q.h6))
        return 0;
    if (lw > q.h524)
        return one(kt);
    if (rw < q.h524)
        return 0;
    return one(kt);
}

// Separates a, 3, 5 and J. Without a waist the first bay must be of kind 6 and the a is tried
// first; beyond that point only a kind 6 bay followed by a kind 8 bay is considered.
int Six::twoBays()
{
    const auto& q = this->q();
    const int rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
    if (s->waist_width == 0) {
        if (L1.kind != 6)
            return 0;
        if (L2.kind == 8 && L1.open_end > q.w3 && L2.open_end > q.w3 && L1.last_row < q.h2 &&
            L2.first_row > q.h3 + q.h12 && k.type == 2 && QRn() > 0 && std::abs(QRrow(1)) >= q.h2 + q.h4 &&
            k.nST() == 0 && k.nSB() < 2 && ftr == 0 && fbr > q.w6)
            return one(ka);
    }
    if (!(L1.kind == 6 && L2.kind == 8))
        return 0;
    const bool apart = L1.last_row < q.h2 && q.h2 < L2.first_row;
    if (L1.open_end > q.w2 && L2.open_end > q.w2 && apart && k.nST() == 0 && k.nSB() == 0 && ftr == 0 && fbr < 2) {
        // For bays ending at row 9 and starting at row 15 the test row is 12. Without a middle
        // bar, ink spanning less than q.w3 there refuses the shape outright, and the looser 3
        // rules below are not reached.
        const int m = (L1.last_row + L2.first_row) / 2;
        if (!s->middle_hbar && k.g.rb(m) - k.g.lm(m) < q.w3)
            return 0;
        return one(k3);
    }
    bool toSix = false;
    // Without clear slopes on the right the edge must still show two bulges and no steps: samples
    // 14, 18, 15, 18, 14 pass, while a sample 2 beyond sample 1 fails.
    if (!(rdt >= q.w8 && rdb <= -q.w8))
        toSix = PR(0) > PR(1) || PR(1) < PR(2) || PR(2) > PR(3) || PR(4) > PR(3) || QRn() != 0;
    if (!toSix && apart && k.nST() == 0 && k.nSB() == 0) {
        if (!(QRn() != 0 && (ftr != 0 || fbr != 0)) && s->top_left_col < q.w2 &&
            k.g.lm(L2.open_row) - k.g.lm(L1.open_row) < q.w2)
            return one(k3);
    }
    // waist_width is compared with rows here: the waist has to lie between the two bays.
    if (apart && L1.last_row <= s->waist_width && s->waist_width <= L2.first_row && fbr == 0 && k.nST() == 0 &&
        k.nSB() == 0)
        return one(k3);
    if (L1.last_row < q.h3 && L2.first_row > q.h2 + q.h6 && k.nRB() == 0 && k.nST() == 1)
        return one(kJ);
    if (ftr > q.w4 && PR(3) > PR(1) && PR(0) > PR(1) && ftl < ftr / 2 && fbr == 0 && s->top_hbar && k.nST() == 0 &&
        k.nSB() == 0)
        return one(k5);
    return 0;
}

} // namespace

extern "C" int FRE_6700(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const int h = k.h, w = k.w;
    if (h < kStarHeight && w < kStarWidth && std::abs(w - h) <= 3 && (k.nST() >= 1 || k.nSB() > 0) &&
        handOff(s, FRE_star))
        return 1;
    // oneLeftBay is asked only when there is exactly one left bay; its -1 is the sole result that
    // lets the shape reach FRE_broken_d.
    if (k.nLB() == 1) {
        const int r = oneLeftBay(k);
        if (r >= 0)
            return r;
    }
    if (handOff(s, FRE_broken_d))
        return 1;
    // From here on the shape has neither left nor right bays, so the rest works with bars, feet,
    // slopes and arms.
    if (k.nLB() > 0 || k.nRB() > 0)
        return 0;
    if (k.nST() == 1)
        return exitCode(s, kr, 32);
    const int ftl = s->top_foot_left, ftr = s->top_foot_right, fbl = s->foot_left, fbr = s->foot_right;
    // Serifs on four corners and bars of nearly equal width make an I. The top feet may differ by
    // 3 instead of 2 when left_stroke is 2.
    if (s->top_hbar && s->bottom_hbar && std::abs(s->top_hbar_width - s->bottom_hbar_width) <= 2 && ftl > 0 &&
        fbl > 0 && ftr > 0 && fbr > 0 && std::abs(fbl - fbr) <= 2 &&
        (std::abs(ftl - ftr) <= 2 || (s->left_stroke == 2 && std::abs(ftl - ftr) <= 3)))
        return exitCode(s, kI, 32);
    const int M = upperRightMargin(s, q);
    if (s->top_hbar && s->diff_sum_bottom_right <= -q.w8) {
        if (s->diff_sum_bottom_right < -q.w8 && s->diff_sum_top_left < -q.w8 && M > q.w2)
            return exitWith(s, ks, kS, 32);
        if (M >= q.w2) {
            if (s->wing_row2 > q.h4)
                return 0;
            return sOr5(s);
        }
    }
    // Worked out ahead of the arm rules because it is used twice: it chooses between + and t when
    // no prone field is set, and it decides alone when wing_row2 is 0.
    const bool plus = s->upper_hbar && s->upper_vbar && std::abs(w - h) < q.h6;
    if (s->wing_row2 != 0) {
        // A corner at the upper right, searched in rows 0 to q.h524, is taken before the prone
        // fields. A lower foot on the right only then gives t; otherwise the type chooses between
        // r and f.
        if (FRE_right_up_corner(s, 0, q.h524, w - 1) == 1) {
            if (fbl == 0 && fbr > q.w3)
                return exitCode(s, kt, 32);
            return exitCode(s, k.type != 2 ? kf : kr, 32);
        }
        if (s->prone_8 == 0 && s->prone_2 == 0 && s->prone_6 == 0 && s->prone_4 == 0)
            return exitCode(s, plus ? kPlus : kt, 32);
        return exitCode(s, k.type <= 4 || s->prone_4 != 0 ? kt : kf, 32);
    }
    if (plus)
        return exitCode(s, kPlus, 32);
    if (k.type == 2 && s->bottom_hbar && fbl > 0 && fbr > 0)
        return exitCode(s, kr, 32);
    return handOff(s, FRE_left_arrow) ? 1 : 0;
}

extern "C" int FRE_6100(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    // The object lives for this one call and works on the caller's state through s, so the waist
    // and top bar values that run() writes outlast it.
    Six d(s);
    return d.run();
}
