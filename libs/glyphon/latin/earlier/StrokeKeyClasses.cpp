// Stroke shapes with bays or jumps on the right (and maybe on the left): the
// re-dispatch of a stroke by its deep side steps, and the discriminators of
// s S 5 2 t f r + I J 1 i l '?' reached from it and from the key switch.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/earlier/StrokeKeyClasses.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t k5 = 53, ks = 115, kS = 83, kt = 116, kf = 102, kr = 114, kPlus = 43, kI = 73, k2 = 50, kJ = 74,
                   k1 = 49, ki = 105, kl = 108, kQuestion = 63;
constexpr int kDigitClass = 2, kCutPass = 8;
// a step counts as deep from a quarter of the width on
constexpr int kMaxDeepSteps = 4;

// What the stroke discriminators share: the feet, drifts and the side
// records under their rules' names.
struct Stroke {
    // k must stay first, since q and the bay references are bound from it. The bay records L1, L2,
    // R1 and R2 are read only after nLB() or nRB() shows that they exist.
    Letter k;
    FRE_CHAR_STATE* s;
    const fre::verify::Rungs& q;
    const FRE_REGION &L1, &L2, &R1, &R2;
    int h, w, fbl, fbr, ftl, ftr, wing, pTL, pBL, pTR, pBR, ldt, rdt, rdb, RM;
    // The numbers are a snapshot taken here, while topBar(), topSpan() and prev() read s live. A
    // recogniser that changes s part-way is therefore seen by the latter but not by fbl, wing or
    // RM.
    explicit Stroke(FRE_CHAR_STATE* st)
        : k(st), s(st), q(k.q), L1(k.LB), L2(fre::verify::reg(st->left_bays, 1)), R1(k.RB), R2(k.RB2),
          h(st->height), w(st->width), fbl(st->foot_left), fbr(st->foot_right), ftl(st->top_foot_left),
          ftr(st->top_foot_right), wing(st->wing_row2), pTL(st->prone_8), pBL(st->prone_6), pTR(st->prone_2),
          pBR(st->prone_4), ldt(st->diff_sum_top_left), rdt(st->diff_sum_top_right), rdb(st->diff_sum_bottom_right),
          RM(fre::verify::trailingMargins(st, k.q.h8, k.q.h3 + k.q.h12).right)
    {
    }
    int PL(int i) const { return k.pl.edge(i); }
    int PR(int i) const { return k.pr.edge(i); }
    int PLn() const { return k.pl.jumps(); }
    int PRn() const { return k.pr.jumps(); }
    // Jump rows are signed. The callers use the sign to tell the two kinds of jump apart and take
    // the absolute value where they need the row.
    int PLj(int i) const { return k.pl.jumpRow(i); }
    int PRj(int i) const { return k.pr.jumpRow(i); }
    bool topBar() const { return s->top_hbar != 0; }
    bool bottomBar() const { return s->bottom_hbar != 0; }
    int topSpan() const { return s->top_hbar_width; }
    int bottomSpan() const { return s->bottom_hbar_width; }
    int prev() const { return s->prev_char_class; }
    bool pronesClear() const { return pTL == 0 && pBL == 0 && pTR == 0 && pBR == 0; }
    // One less than the number of rows: a region from row 4 to 9 has height 5, and a single row
    // has 0.
    static int height(const FRE_REGION& r) { return r.last_row - r.first_row; }
    int one(uint16_t c) { return exitCode(s, c, 32); }
    int ss() { return exitWith(s, ks, kS, 16); }
    // The type settles s against 5 where the shape alone cannot: type 2 gives s, any other type 5.
    int s5() { return one(k.type != 2 ? k5 : ks); }
    int LA() const
    {
        // Both outputs start at 0 and only the mean is used. The rows are measured anew on each
        // call, so callers that need the value more than once keep it in a local.
        int16_t mean = 0, largest = 0;
        FRE_left_right_w(s, &mean, &largest, q.h3 + q.h8, q.h2 + q.h724, 1);
        return mean;
    }
    bool corner() { return FRE_right_up_corner(s, 0, q.h524, w - 1) == 1; }
};

// ---- seven hundred and seven hundred: right bays with two left ones ----

int sevenSevenTail(Stroke& d)
{
    // Last tests of sevenSeven, for shapes that lack a top bar or whose lower right drift or
    // margin is too weak for s, S or 5. Gives 0 when nothing fits.
    FRE_CHAR_STATE* s = d.s;
    const auto& q = d.q;
    if (d.wing != 0 && d.pTR != 0 && d.pTL == 0)
        return d.one(kf);
    if (s->upper_hbar && s->top_vbar != 0 && s->top_vbar_left > q.w4 && std::abs(d.w - d.h) < q.h6)
        return d.one(kPlus);
    // The 2 by its jumps: on the left a negative one and then a positive one no lower than q.h2,
    // on the right a negative one below q.h2 and then a positive one, with wide bars at both ends.
    if (d.PLn() == 2 && d.PRn() == 2 && d.PLj(0) < 0 && 0 < d.PLj(1) && d.PLj(1) <= q.h2 && d.PRj(0) < 0 &&
        std::abs(d.PRj(0)) > q.h2 && d.PRj(1) > 0 && d.k.lines(-1, 1) && d.topBar() && d.bottomBar() &&
        d.topSpan() > q.w2 + q.w3 && d.bottomSpan() > q.w2 + q.w3 && d.k.nST() == 0 && d.k.nSB() == 0 && d.fbl == 0 &&
        d.ftr == 0)
        return d.one(k2);
    // The arrows are asked between the two tests for 2, because the second one drops the
    // straight-side and lower-left-foot conditions of the first.
    if (handOffFirst(s, {FRE_right_arrow, FRE_left_arrow}))
        return 1;
    // In place of those conditions, the first left jump must be high, and the first right jump
    // must lie lower than the second left one.
    if (d.PLn() == 2 && d.PRn() == 2 && d.ftr == 0 && d.k.nST() == 0 && d.k.nSB() == 0 && d.PLj(0) < 0 &&
        std::abs(d.PLj(0)) <= q.h4 && 1 <= d.PLj(1) && d.PLj(1) < q.h2 + q.h12 && d.PRj(0) < 0 &&
        std::abs(d.PRj(0)) > d.PLj(1) && d.PRj(1) >= q.h2 + q.h4 && d.topBar() && d.bottomBar() &&
        d.topSpan() > q.w2 + q.w6 && d.bottomSpan() > q.w2 + q.w3)
        return d.one(k2);
    return 0;
}

int sevenSeven(Stroke& d)
{
    // Sorts by the number of left bays, then right bays, then by the wing, and last by bars and
    // drift. Each early branch returns, so a later one can rely on the counts already excluded.
    FRE_CHAR_STATE* s = d.s;
    const auto& q = d.q;
    Letter& k = d.k;
    const int h = d.h, w = d.w;
    if (k.nLB() == 2) {
        // A missing top bar is forgiven when the upper left side is straight: it starts near
        // column 0 and left edge 1 lies within one column of it.
        const bool topLeft = d.topBar() || (s->top_left_col < q.w8 && std::abs(s->top_left_col - d.PL(1)) <= 1);
        if (k.nRB() == 0 && d.L1.kind == 6 && d.L2.kind == 8 && d.L1.last_row > q.h3 && d.rdb <= -q.w8 &&
            d.RM > q.w2 && topLeft)
            return d.one(k5);
        return 0;
    }
    if (k.nLB() > 2)
        return 0;
    if (k.nLB() == 1) {
        if (k.nRB() == 1) {
            if (d.L1.kind != 8 || d.R1.kind != 4)
                return 0;
            // One bay on each side with opposite drifts makes an s; without that drift only a wing
            // saves the shape, as f.
            if (d.ldt < -1 && d.rdb <= -q.w8 && d.rdt > 1)
                return d.ss();
            return d.wing != 0 ? d.one(kf) : 0;
        }
        if (k.nRB() != 0 || d.L1.kind != 8 || d.PRn() != 2)
            return 0;
        if (d.ldt < -q.w8 && d.rdb < -q.w8 && d.rdt >= q.w12) {
            // Type 2 gives s at once. For the other types the previous character decides: 5 after
            // a digit, S otherwise.
            if (k.type == 2)
                return d.one(ks);
            return d.one(d.prev() != kDigitClass ? kS : k5);
        }
        if (!(d.topBar() && d.rdb <= -q.w8 && d.RM > q.w2))
            return 0;
        return d.s5();
    }
    if (k.nRB() == 1 && d.PLn() == 2) {
        // With a single right bay its kind picks the only candidate, t for 2 and f for 4. Any
        // other kind falls to the next test and gives 0.
        if (d.R1.kind == 2)
            return d.wing != 0 && d.pTL == 0 && d.pTR == 0 && d.pBL == 0 && d.pBR != 0 ? d.one(kt) : 0;
        if (d.R1.kind == 4)
            return d.wing != 0 ? d.one(kf) : 0;
    }
    if (k.nRB() > 0)
        return 0;
    // Neither side has a bay from here on.
    if (d.wing != 0) {
        if (d.corner()) {
            // w/3 here is the plain truncated quotient, even below 1
            if (d.fbl == 0 && d.fbr > w / 3)
                return d.one(kt);
            return d.one(k.type != 2 ? kf : kr);
        }
        if (d.pronesClear()) {
            // Plus and t share the clear crossing. Plus also needs both upper bars and a width
            // that differs from the height by less than q.h6.
            if (!s->upper_hbar || !s->upper_vbar || std::abs(w - h) >= q.h6)
                return d.one(kt);
            return d.one(kPlus);
        }
        if (k.type > 4 && d.pBR == 0)
            return d.one(kf);
        // A winged shape that fails this test too is not given up; it goes on to the bar tests
        // below.
        if (d.PLn() > 0 && std::abs(k.pl.lastJumpRow()) < q.h2 + q.h6)
            return d.one(kt);
    }
    if (d.topBar() && d.bottomBar() && std::abs(d.topSpan() - d.bottomSpan()) <= q.w8) {
        const int la = d.LA();
        // Bars of equal length also occur on shapes with a late first jump on the left and an
        // early second one on the right, so these are kept from being read as I.
        const bool twoJumps = d.PLn() == 2 && std::abs(d.PLj(0)) > q.h3 + q.h12 && d.PRn() == 2 &&
                              std::abs(d.PRj(1)) < q.h2 + q.h12;
        if (q.w524 <= la && la <= q.w2 && s->top_vbar != 0 && s->top_vbar_left >= q.w724 && !twoJumps)
            return d.one(kI);
    }
    if (!d.topBar())
        return sevenSevenTail(d);
    // Both drifts point the way of an s. The 5 has to be looked for first, because the fallback
    // below knows only the type and the previous class.
    if (d.rdb < -q.w8 && d.ldt < -q.w8) {
        if (d.RM <= q.w2)
            return sevenSevenTail(d);
        if (d.PRn() > 2)
            return 0;
        if (d.PLn() == 2 && d.PRn() == 2) {
            // Both patterns want the left side to jump early and then late while the right side
            // jumps twice near the top. The second allows a slightly lower first left jump, but in
            // return demands a straight upper left side and a clear right overhang.
            const bool a = std::abs(d.PLj(0)) <= q.h2 && d.PLj(1) >= q.h2 + q.h724 && std::abs(d.PRj(0)) < q.h6 &&
                           d.PRj(1) <= q.h3;
            const bool b = std::abs(d.PLj(0)) < q.h2 + q.h12 && d.PLj(1) > q.h2 + q.h4 && std::abs(d.PRj(0)) < q.h6 &&
                           d.PRj(1) <= q.h3 && s->top_left_col < 2 && d.PL(1) < 2 && d.PL(2) < 2 &&
                           d.PR(3) - s->bottom_right_col >= q.w4;
            if (a || b)
                return d.one(k5);
        }
        if (k.type == 2)
            return d.one(ks);
        return d.one(d.prev() == kDigitClass ? k5 : kS);
    }
    if (d.rdb > -q.w8 || d.RM <= q.w2)
        return sevenSevenTail(d);
    if (d.PRn() > 2)
        return 0;
    // The row of the first left jump must cross the shape in three runs, the middle one at least
    // q.w3 long, before 5 is given whatever the type.
    const int r = std::abs(d.PLj(0));
    if (s->top_left_col < 2 && d.PL(1) < 2 && d.PL(2) < 2 && s->bottom_right_col <= d.PR(3) &&
        d.PR(3) - d.PR(2) > q.w8 && d.PLn() == 2 && d.PRn() == 2 && d.PRj(1) > 0 && d.PRj(0) <= q.h3 + q.h12 &&
        d.PLj(0) < 0 && k.g.runs(r) == 3 && k.g.length(r, 1) >= q.w3)
        return d.one(k5);
    return d.s5();
}

// ---- seven-six: a right jump with left bays ----

int sTest(Stroke& d)
{
    // Two strengths of evidence: a clear drift is enough alone, a drift of one column needs both
    // bars. With q.w12 = 2 and q.w8 = 3, drifts of -2 and -3 pass here, while -1 and -1 pass only
    // with the bars.
    if (d.ldt <= -d.q.w12 && d.rdb <= -d.q.w8)
        return d.ss();
    if (d.topBar() && d.bottomBar() && d.ldt <= -1 && d.rdb <= -1)
        return d.ss();
    return 0;
}

int sevenSixPlain(Stroke& d)
{
    // Reached from sevenSix when neither side has a bay, so jumps, feet, bars and wings must
    // decide.
    FRE_CHAR_STATE* s = d.s;
    const auto& q = d.q;
    Letter& k = d.k;
    const int h = d.h, w = d.w;
    const int lw = s->single_wing_row_a, neck = s->wing_row;
    if (d.wing == 0) {
        if (lw >= q.h724 && d.pTL == 0 && d.fbl > 2 && d.fbr > 2 && std::abs(d.fbl - d.fbr) <= q.w8)
            return d.one(ki);
        if (lw == 0 && d.pTL == 0 && neck != 0 && d.prev() != 4)
            return d.one(ki);
    }
    // All four feet must stand out, and each pair must match within two columns. This comes before
    // the l tests, which look mainly at the lower end.
    if (d.topBar() && d.bottomBar() && std::abs(d.topSpan() - d.bottomSpan()) <= 2 && d.ftl > 0 && d.ftr > 0 &&
        d.fbl > 0 && d.fbr > 0 && std::abs(d.ftl - d.ftr) <= 2 && std::abs(d.fbl - d.fbr) <= 2)
        return d.one(kI);
    const int la = d.LA();
    // w/4 here is the plain truncated quotient, even below 1
    if (d.wing == 0 && d.bottomBar() && d.bottomSpan() - d.topSpan() >= q.w524 && d.pBR != 0 && d.pBL != 0 &&
        w / 4 <= la && la < q.w2)
        return d.one(kl);
    if (neck == 0 && d.wing == 0 && d.bottomBar() && d.pBR != 0 && d.pBL != 0 && std::abs(d.fbl - d.fbr) <= q.w6 &&
        d.ftr == 0)
        return d.one(kl);
    if (d.topBar()) {
        if (d.rdb < -q.w8 && d.ldt < -q.w8) {
            if (d.RM > q.w2) {
                // The narrow case for 5 has to precede ss(), which answers every other shape with
                // both drifts and a deep right margin.
                if (k.type == 5 && d.PLn() == 2 && d.PRn() == 1 && std::abs(d.PLj(0)) <= q.h2 &&
                    std::abs(d.PRj(0)) <= q.h6 && (s->right_stroke == -5 || s->right_stroke == -3))
                    return d.one(k5);
                return d.ss();
            }
        } else if (d.RM > q.w2) {
            if (d.rdb <= -q.w8 ||
                (d.fbr == 0 && s->left_stroke == 4 && (s->right_stroke == -5 || s->right_stroke == -3)))
                return d.s5();
        }
    }
    // Each path in this block returns, so wing is 0 for the question mark and the arrows.
    if (d.wing != 0) {
        if (d.corner())
            return d.one(k.type != 2 ? kf : kr);
        if (d.pronesClear())
            return d.one(s->upper_hbar && s->upper_vbar && std::abs(w - h) < q.h6 ? kPlus : kt);
        return d.one(k.type > 4 && d.pBR == 0 ? kf : kt);
    }
    const Steps &SL = k.sl, &SR = k.sr;
    // The question mark has a high negative left step, a positive one lower down, and a negative
    // right step below both. With q.h4 = 6, q.h3 = 8, q.h2 = 12 and q.h6 = 4, left steps -4 and 10
    // and right step -13 satisfy these row limits.
    if (SL.count() == 2 && SR.count() == 1 && SL.row(0) < 0 && SR.row(0) < 0 && SL.row(1) > 0 && d.rdt > q.w8 &&
        SL.absRow(0) < q.h4 && SL.row(1) > q.h3 && SL.row(1) < SR.absRow(0) && SR.absRow(0) < q.h2 + q.h6 &&
        k.nST() == 0 && k.nSB() == 0 && d.ftr == 0 && std::abs(d.fbl - d.fbr) <= 2 && k.lines(-5, 1) && d.prev() > 2)
        return d.one(kQuestion);
    if (handOffFirst(s, {FRE_right_arrow, FRE_left_arrow, FRE_broken_3}))
        return 1;
    return 0;
}

int sevenSix(Stroke& d)
{
    FRE_CHAR_STATE* s = d.s;
    const auto& q = d.q;
    Letter& k = d.k;
    // Two left bays can mean only s or 5 here. The tests remove shapes one reason at a time, and
    // what is left goes to s5().
    if (k.nLB() == 2) {
        if (d.L1.kind == 6 && d.L1.first_row < q.h2 && d.L1.last_row > q.h2 + q.h6)
            return 0;
        if (passMode(s) == kCutPass && k.nRB() > 0 && d.R1.kind == 2 && d.R1.first_row >= d.L1.first_row)
            return 0;
        if (d.L1.kind == 8 && d.L2.kind == 6)
            return 0;
        if (d.rdb > -q.w8 || d.RM < q.w3)
            return 0;
        // A 5 after a digit is settled before the checks on stacked bays, which could refuse the
        // same shape.
        if (k.nRB() == 1 && d.R1.kind == 2 && d.R1.last_row < d.L1.first_row && s->top_left_col < 2 && d.PL(1) < 2 &&
            d.prev() == kDigitClass)
            return d.one(k5);
        // Bays truly stacked above each other, the named one more than three rows high, speak
        // against s and 5; lower ones are tolerated.
        if (d.L2.first_row > d.L1.last_row && Stroke::height(d.L1) > 3)
            return 0;
        if (k.nRB() == 2 && d.R2.first_row > d.R1.last_row && Stroke::height(d.R2) > 3)
            return 0;
        if (k.nRB() > 0 && k.g.runs(d.R1.mid_row) > 3 && k.g.runs(d.L1.mid_row) > 3)
            return 0;
        return d.s5();
    }
    if (k.nLB() > 2)
        return 0;
    if (k.nLB() == 1) {
        if (k.nRB() == 0) {
            if (d.L1.kind == 8) {
                // the stem is looked for afresh in the top rows; later
                // recognisers read what this search leaves
                const int stem =
                    FRE_big_v_bar(s, &s->top_vbar_left, &s->top_vbar_right, 0, q.h6, d.w - 1);
                s->top_vbar = static_cast<uint32_t>(stem);
                // If this fails, the kind 8 bay also fails the kind 6 test below and the result is
                // 0, but the values of the new stem search stay in s.
                if (d.topBar() && stem != 0 && s->top_vbar_left > q.w2 && d.rdb <= -q.w8 && d.pBR == 0)
                    return d.one(kJ);
            }
            // The 1 has a foot bar: the bar lengths must differ by q.w3 or more, both lower prones
            // must be present, and the upper right one must be absent.
            if (d.L1.kind != 6 || !d.bottomBar() || std::abs(d.topSpan() - d.bottomSpan()) < q.w3 || d.pTR != 0 ||
                d.pBR == 0 || d.pBL == 0 || d.LA() < q.w524)
                return 0;
            return d.one(k1);
        }
        if (k.nRB() >= 2 || d.L1.kind != 8 || d.R1.kind != 4)
            return 0;
        return sTest(d);
    }
    if (k.nRB() == 1) {
        if (d.R1.kind == 2) {
            // The broken a gets the first look at a kind 2 bay; the wing test for t runs only if
            // it declines.
            if (handOff(s, FRE_broken_a))
                return 1;
            if (d.wing != 0 && d.pBR != 0)
                return d.one(kt);
        }
        if (d.R1.kind != 4)
            return 0;
        // A kind 4 bay without a wing can only be an s here. With a wing it can only be an f,
        // either through prone_8 or through both bars and both lower feet.
        if (d.wing == 0)
            return sTest(d);
        if (d.pTL != 0)
            return d.one(kf);
        if (d.topBar() && d.bottomBar() && d.fbl >= 1 && d.fbr >= 1)
            return d.one(kf);
        return 0;
    }
    if (k.nRB() >= 2)
        return 0;
    return sevenSixPlain(d);
}


// ---- eighteen hundred: three right bays (E, F) and the f and t strokes ----

int fOrF(FRE_CHAR_STATE* s, bool fFirst)
{
    constexpr uint16_t kF = 70;
    // Both codes stay in the candidate list; fFirst changes which one leads.
    return fFirst ? fre::verify::accept(s, kf, 16, {kf, kF}) : fre::verify::accept(s, kF, 16, {kF, kf});
}

int eighteenThreeBays(Stroke& d)
{
    constexpr uint16_t kE = 69, kF = 70;
    FRE_CHAR_STATE* s = d.s;
    const auto& q = d.q;
    Letter& k = d.k;
    const FRE_REGION& R3 = k.RB3;
    const bool mid = s->middle_hbar != 0;
    const int midSpan = s->middle_hbar_width;
    if (k.nST() > 0 || k.nSB() > 0)
        return 0;
    // A kind 2 third bay that begins above the last right jump does not fit the arms of E or F.
    if (d.PRn() > 0 && R3.kind == 2 && std::abs(k.pr.lastJumpRow()) > R3.first_row)
        return 0;
    // Equal kind and equal rows mean that the first two records describe the same bay, so there
    // are not really three.
    if (d.R1.kind == d.R2.kind && d.R1.first_row == d.R2.first_row && d.R1.last_row == d.R2.last_row)
        return 0;
    const int t = d.topSpan(), b = d.bottomSpan();
    if (d.PRn() >= 1 && d.PRn() <= 3) {
        if (d.topBar() && d.bottomBar() && mid &&
            (std::abs(t - b) <= q.w8 || (t > q.w2 + q.w4 && b > q.w2 + q.w4 && t >= midSpan && b >= midSpan))) {
            // The loose form of the bar test does not compare the middle bar with the top one, so
            // its excess is limited here. With t = 10, a middle span of 14 and q.w524 = 3, the
            // excess of 4 passes only if the top starts within q.w3.
            if (s->top_left_col <= q.w3 || midSpan - t <= q.w524)
                return d.one(kE);
            return 0;
        }
        if (d.topBar() && d.wing == 0 && t - b >= q.w4) {
            // The broken p is asked before F, since a top bar clearly longer than the bottom one
            // suits both.
            if (handOff(s, FRE_broken_p))
                return 1;
            if (R3.kind != 4 || Stroke::height(R3) <= q.h3)
                return d.one(kF);
            return 0;
        }
        // An E that failed the three-bar test is still taken when the bottom bar is wide and
        // longer than the middle one, and the left side never moves right on its way down.
        if (d.bottomBar() && mid && b > q.w2 + q.w4 && midSpan < b && s->top_right_col > q.w2 + q.w3 &&
            d.PL(1) >= d.PL(2) && d.PL(2) >= d.PL(3) && s->bottom_left_col <= d.PL(3))
            return d.one(kE);
        return 0;
    }
    if (d.PRn() == 4) {
        if (!d.topBar() || !d.bottomBar() || !mid)
            return 0;
        // The fixed tolerance of 3 is tested before F. With q.w4 = 2, a top bar longer by 3 is
        // therefore an E, and F starts at 4.
        if (std::abs(t - b) <= 3)
            return d.one(kE);
        return t - b >= q.w4 ? d.one(kF) : 0;
    }
    // Without a right jump to rely on, F needs a strict picture: bays of kinds 4, 2 and 4 one
    // below the other without overlap, and bars that grow shorter from top to bottom.
    if (k.sl.count() == 0 && s->left_stroke == 2 && d.R1.kind == 4 && d.R2.kind == 2 && R3.kind == 4 &&
        d.R1.first_row <= q.h524 && d.R1.last_row < d.R2.first_row && d.R2.last_row < q.h2 &&
        R3.first_row > d.R2.last_row && R3.last_row < q.h2 + q.h4 && d.topBar() && mid && d.bottomBar() &&
        t > q.w2 + q.w6 && q.w2 <= midSpan && midSpan < t && b < q.w2 && b < midSpan)
        return d.one(kF);
    return 0;
}

int eighteen(Stroke& d)
{
    constexpr uint16_t kE = 69;
    FRE_CHAR_STATE* s = d.s;
    const auto& q = d.q;
    Letter& k = d.k;
    const int w = d.w;
    if (k.nRB() == 3)
        return eighteenThreeBays(d);
    const int t = d.topSpan(), b = d.bottomSpan(), midSpan = s->middle_hbar_width;
    const int rw = s->single_wing_row_b, lw = s->single_wing_row_a;
    // With three bars and neither outer one shorter than the middle, only a wing with matching
    // lower feet turns the E into an f.
    if (d.topBar() && d.bottomBar() && s->middle_hbar && t >= q.w2 + q.w6 && b >= q.w2 + q.w6 && t >= midSpan &&
        b >= midSpan) {
        if (d.wing != 0 && d.fbl > 0 && d.fbr > 0 && std::abs(d.fbl - d.fbr) <= q.w8)
            return d.one(kf);
        return d.one(kE);
    }
    const Steps &SL = k.sl, &SR = k.sr;
    if (d.wing == 0) {
        if (d.topBar() && s->middle_hbar && t - b >= q.w4) {
            // A narrow shape flush on the left with a long lower right foot is refused before the
            // choice between F and f.
            if (d.ftl == 0 && d.fbl == 0 && d.fbr >= q.w4 && w <= q.h3)
                return 0;
            return fOrF(s, d.prev() == 3 && d.ftl == 0 && d.fbl >= 1 && d.fbr >= 1 && s->top_left_col >= q.w4);
        }
        // The right wing row has to fall between the first two right steps, which then bound the
        // crossbar of a t.
        if (SR.absRow(0) <= rw && rw <= SR.absRow(1)) {
            if (d.ftl == 0 && d.ftr == 0 && d.fbl == 0 && d.fbr >= q.w2 && d.bottomBar() && b >= q.w2 + q.w4)
                return d.one(kt);
            if (SR.count() == 3 && SR.row(2) > q.h2 + q.h6 && d.PRj(0) > 0 && d.PRj(1) < 0 &&
                (SL.count() == 0 || (SL.count() == 1 && SL.row(0) > 0 && std::abs(SL.row(0) - d.PRj(0)) <= 1)))
                return d.one(kt);
        }
        // The same t told by jumps instead of steps, for a left side without any. Either the lower
        // right foot or the third jump must reach q.w2.
        if (d.PRn() == 3 && d.PRj(0) > 0 && d.PRj(1) < 0 && std::abs(d.PRj(1)) <= q.h3 && d.PRj(0) <= rw &&
            rw <= std::abs(d.PRj(1)) && d.ftl == 0 && d.fbl == 0 && !(d.ftr != 0 && s->top_right_col > q.w3) &&
            !(d.fbr < q.w2 && k.pr.jumpSize(2) < q.w2) && d.PRj(2) > q.h2 + q.h6 && SL.count() == 0 &&
            k.nST() == 0 && k.nSB() == 0 && s->top_right_col < q.w2)
            return d.one(kt);
        if (rw >= q.h3 && d.ftl == 0 && d.ftr >= 1 && d.fbl >= q.w12 && d.fbr >= q.w12 &&
            std::abs(d.fbr - d.fbl) <= q.w8 && d.topBar() && t < q.w2 + q.w4 && d.ftr > q.w6 && d.prev() != 4)
            return d.one(kf);
        return 0;
    }
    if (d.corner()) {
        bool leftBends = false;
        // Compares the lower left edges with the topmost one. Edges 3, 3, 4, 5, 3 bend, because 5
        // - 3 = 2; a wobble of one column does not count.
        for (int i = 1; i <= 4; ++i)
            leftBends |= std::abs(d.PL(0) - d.PL(i)) > 1;
        if (leftBends && d.prev() != 4 && lw != 0)
            return fOrF(s, true);
        // A straight left side under a top bar at least as long as the middle one puts F ahead of
        // f.
        if (d.ftl == 0 && d.fbl == 0 && d.topBar() && s->middle_hbar && midSpan <= t)
            return fOrF(s, false);
        return fOrF(s, true);
    }
    if (k.type > 4 && d.pBR == 0)
        return d.one(kf);
    // The right side must step in, out, in and out again, with the wing between the second and
    // third steps, before f is chosen over t, the answer for every winged shape left over.
    if (s->top_left_col >= q.w4 && d.ftl == 0 && k.nST() == 0 && k.nSB() == 0 && SR.count() == 4 && SR.row(0) < 0 &&
        SR.row(1) > 0 && SR.row(2) < 0 && SR.row(3) > q.h2 + q.h6 && SR.absRow(2) <= q.h2 && SR.row(1) <= d.wing &&
        d.wing <= SR.absRow(2) && d.fbl > 1 && d.fbr > 1)
        return d.one(kf);
    return d.one(kt);
}


// ---- seventeen hundred: two right bays (E, F, '&', '['), I and the stems ----

constexpr uint16_t kE = 69, kF = 70, kAmpersand = 38, kBracketLeft = 91;
// marker codes that name no character: a bar between two others, a stem
// with a bay on its right, and a stem with two right bays
constexpr uint16_t kMarkBar = 15, kMarkStem = 10, kMarkTwoBays = 16;

// True when the stem reaches column x and its centre lies past q.w3. A stem from 5 to 8 has its
// centre at 5 + 4 / 2 = 7; with q.w3 = 4, q.w4 = 3 and x = 6 it counts as right of the middle.
bool stemRightOfMiddle(const Stroke& d, int x)
{
    const int l = d.s->top_vbar_left, r = d.s->top_vbar_right;
    return r >= x && l + (r - l + 1) / 2 >= d.q.w3 + 1 && l >= d.q.w4;
}

// Splits by the number of right jumps: four, then none, one or three, and last two. Apart from the
// refusals, the two-jump part leads to E, F, the ampersand, t or whatever FRE_CG answers.
int seventeenTwoBays(Stroke& d)
{
    FRE_CHAR_STATE* s = d.s;
    const auto& q = d.q;
    Letter& k = d.k;
    const int t = d.topSpan(), b = d.bottomSpan(), mid = s->middle_hbar_width;
    const bool bars = d.topBar() && d.bottomBar() && s->middle_hbar;
    const bool cutPass = passMode(s) == kCutPass;
    const FRE_REGION &R1 = d.R1, &R2 = d.R2;
    const Steps& SL = k.sl;
    if (cutPass && (k.nST() > 0 || k.nSB() > 0))
        return 0;
    const int n = d.PRn();
    if (n < 0 || n > 4)
        return 0;
    if (n == 4) {
        if (!bars)
            return 0;
        // Only a longer top bar counts against E. With q.w8 = 2 and q.w4 = 5, a top longer by 4
        // gives nothing and one longer by 5 gives F, while a bottom longer by 4 may still be an E.
        if (std::abs(t - b) > q.w8 && t >= b)
            return t - b >= q.w4 ? d.one(kF) : 0;
        if (t < mid && b < mid)
            return 0;
        return SL.count() < 3 ? d.one(kE) : 0;
    }
    if (n != 2) {
        // The lines in this block are vetoes on E; a three-bar shape that passes them ends in the
        // overlap test.
        if (bars && !(std::abs(t - b) > q.w8 && t >= b)) {
            if (cutPass && d.fbl > 0 && d.fbr > 0 && d.fbl >= q.w6 && std::abs(d.fbl - d.fbr) < q.w524)
                return 0;
            if (t < mid && b < mid)
                return 0;
            if (R2.kind == 2 && R2.first_row < q.h2 && R2.last_row > q.h2 + q.h6)
                return 0;
            if (SL.count() > 0 && R1.kind == 4 && between(R1.last_row, SL.absRow(0), q.h2))
                return 0;
            if (SL.count() > 2 && SL.row(0) > 0)
                return 0;
            if (R1.kind != 2)
                return d.one(kE);
            // When the first bay is of kind 2, the two openings must overlap in columns. Openings
            // 3 to 8 and 6 to 10 do, so the answer is E.
            if (R1.open_end <= R2.open_start)
                return 0;
            return R1.open_start < R2.open_end ? d.one(kE) : 0;
        }
        if (R1.kind == 4) {
            if (R2.kind == 4 && R2.last_row > q.h2 + q.h4)
                return 0;
            if (R1.first_row <= q.h6 && R1.last_row > q.h2 + q.h6)
                return 0;
        }
        if (d.ldt < -2)
            return 0;
        if (d.topBar() && d.wing == 0 && s->middle_hbar && t - b >= q.w4) {
            const int r = s->middle_hbar_last;
            // The bar must end in a real change of the right edge: more than one column between
            // its last row and the next. Both rows are checked to be in the image first, so a bar
            // on the last row fails here and needs more than two right steps.
            const bool stepBelow = k.g.in(r) && k.g.in(r + 1) && std::abs(k.g.rb(r) - k.g.rb(r + 1)) > 1;
            return k.sr.count() > 2 || stepBelow ? d.one(kF) : 0;
        }
        if (d.pTL == 0 && d.pBL == 0) {
            if (FRE_cross_detect(s, 0, q.h2) == 1 && R2.kind == 2)
                return d.one(kt);
            if (handOff(s, FRE_CG))
                return 1;
        }
        // The marker for a stem with two right bays is tried last among these tests and leaves
        // with flag 1 instead of 32.
        if (!cutPass && s->left_stroke == 1 && d.fbl >= 0 && d.ftl >= 0 && std::abs(d.ftl - d.fbl) <= 2 &&
            R1.kind == 4 && R2.kind == 2 && R1.first_row <= q.h3 && R1.last_row >= q.h2 + q.h6 &&
            R2.first_row > R1.mid_row && R2.last_row < R1.last_row && R2.open_start > R1.mid_right &&
            R1.open_end > q.w2 && d.PRn() == 1 && d.PRj(0) < 0 && std::abs(d.PRj(0)) >= R1.last_row)
            return exitCode(s, kMarkTwoBays, 1);
        return 0;
    }
    // Exactly two right jumps remain. The flag sends shapes without three bars, with a deep kind 2
    // second bay or with a longer top bar to the F and t tests instead of the E tests.
    bool fTest = !bars;
    if (!fTest)
        fTest = (R2.kind == 2 && R2.first_row < q.h2 && R2.last_row >= q.h2 + q.h4 && R2.open_end <= q.w2) ||
                (std::abs(t - b) > q.w8 && t >= b);
    if (!fTest) {
        // The left edge moves left and then right again, as on a round shape. Here FRE_CG has the
        // last word and its result is returned even when it is 0, unlike the handOff calls.
        if (d.PL(0) > d.PL(1) && d.PL(1) >= d.PL(2) && d.PL(2) <= d.PL(3) && d.PL(3) < d.PL(4))
            return FRE_CG(s);
        if (R2.kind == 2 && R2.first_row < q.h2 && R2.last_row > q.h2 + q.h6) {
            if (d.ftl != 0 || d.fbl != 0 || s->single_wing_row_a != 0)
                return 0;
            return FRE_CG(s);
        }
        if (d.ftl == 0 && d.fbl > 0 && mid - t > q.w524 && mid - b > q.w524 && mid > q.w2 + q.w3)
            return 0;
        if (s->top_left_col > q.w524 && b - t > q.w3 + q.w12) {
            // the engine reads this note to try the character again
            s->defect_mark = 1;
            return 0;
        }
        if (R1.kind == 4 && R2.kind == 2 && R1.last_row <= q.h3 && R2.first_row > q.h2 && d.ftl == 0 && d.fbl == 0 &&
            t < b && t - mid >= q.w524 && b - mid >= q.w3 && d.prev() == 0 && s->top_left_col > q.w8 &&
            s->bottom_left_col > q.w8 && (s->left_stroke == 0 || s->left_stroke >= 4) && k.nST() == 0 &&
            k.nSB() == 0) {
            // The waist is measured only in the rows between the two bays, and waist_row is read
            // straight after the call. A result of 0 means no waist, and the E tests go on.
            FRE_waist(s, R1.last_row + 1, R2.first_row - 1);
            if (s->waist_row != 0)
                return d.one(kAmpersand);
        }
        if ((s->left_stroke == 4 || (s->left_stroke == 2 && d.ftl == 0 && d.fbl == 0)) && s->top_left_col >= q.w3 &&
            d.PL(3) < s->bottom_left_col && d.prev() == 3 && handOff(s, FRE_CG))
            return 1;
        if (s->top_left_col > q.w4 && SL.count() > 0 && SL.row(0) < 0 && SL.absRow(0) >= q.h3 && R1.kind == 4 &&
            SL.absRow(0) > R1.last_row)
            return 0;
        const int tr = s->top_right_col, br = s->bottom_right_col;
        // E is the usual answer here. It is withheld only when a kind 2 bay comes before a kind 4
        // one and both openings reach beyond the right ends of the top and bottom rows.
        if (R1.kind != 2 || R2.kind != 4 || R1.open_end <= tr || R1.open_end <= br || tr >= R2.open_end ||
            br >= R2.open_end)
            return d.one(kE);
        return 0;
    }
    // A tall second bay adds just one condition, that a top bar shorter than q.w2 ends the search;
    // the test for F is the same in both branches.
    if (Stroke::height(R2) > q.h3) {
        if (d.topBar()) {
            if (t < q.w2)
                return 0;
            if (d.wing == 0 && s->middle_hbar && t - b >= q.w4)
                return d.one(kF);
        }
    } else if (d.topBar() && d.wing == 0 && s->middle_hbar && t - b >= q.w4) {
        return d.one(kF);
    }
    if (FRE_cross_detect(s, 0, q.h2) == 1 && R2.kind == 2) {
        // A found cross is not a t if a high, wide kind 4 bay lies in the upper part while the
        // right edge is level at top and bottom.
        if (R1.kind == 4 && R1.wide_len > 5 && R1.first_row < q.h6 && Stroke::height(R1) > 2 &&
            std::abs(d.PR(0) - d.PR(4)) <= 2)
            return 0;
        if (R2.mid_left < d.PR(2) && Stroke::height(R2) > 5)
            return 0;
        return d.one(kt);
    }
    return FRE_CG(s);
}

// Expects at most two right bays to be of interest. A winged shape always gets an answer in the
// wing block, so the tests after it deal with unwinged ones.
int seventeen(Stroke& d)
{
    FRE_CHAR_STATE* s = d.s;
    const auto& q = d.q;
    Letter& k = d.k;
    const int h = d.h, w = d.w;
    const Steps &SL = k.sl, &SR = k.sr;
    const int lw = s->single_wing_row_a, rw = s->single_wing_row_b;
    // Asked first, because the two-bay tests below would otherwise give such a shape to E or
    // FRE_CG.
    if (handOff(s, FRE_old_EURO_SIGN))
        return 1;
    if (k.nRB() == 2)
        return seventeenTwoBays(d);
    if (k.nST() > 0 && SR.count() < 4 &&
        (d.PRn() < 1 || d.PRj(0) < 1 || k.ST.last_row < d.PRj(0) || s->top_right_col >= q.w3 + q.w12))
        return d.one(kr);
    const int t = d.topSpan(), b = d.bottomSpan(), mid = s->middle_hbar_width;
    if (d.topBar() && d.bottomBar()) {
        // The tolerance is at least 2 and compared with <, so feet may differ by one column even
        // on a narrow shape, where a rung of 1 would demand equality.
        const int tol = std::max(q.w6, 2);
        if (std::abs(t - b) <= q.w8 && d.ftl > 0 && d.ftr > 0 && d.fbl > 0 && d.fbr > 0 &&
            std::abs(d.fbl - d.fbr) < tol && std::abs(d.ftl - d.ftr) < tol &&
            !(k.type == 2 && h < w && d.PLn() == 0 && d.PRn() == 0)) {
            // The bar marker must be taken before the next test, which refuses a side wing at
            // mid-height outright.
            if (k.lines(-1, 1) && d.wing == 0 && lw == 0 && passMode(s) != kCutPass && q.h3 + q.h12 <= rw &&
                rw < q.h2 + q.h12)
                return exitCode(s, kMarkBar, 1);
            if (between(q.h3, lw, q.h2 + q.h6) || between(q.h3, rw, q.h2 + q.h6))
                return 0;
            return d.one(kI);
        }
        if (s->middle_hbar && t > q.w2 + q.w4 && b > q.w2 + q.w4 && mid <= t && mid <= b && d.ftr > q.w2 + q.w8 &&
            d.fbr > q.w2 + q.w8 && std::abs(d.ftr - d.fbr) < q.w6)
            return d.one(kE);
    }
    if (d.wing != 0) {
        if (!d.corner()) {
            if (d.pronesClear())
                return d.one(!s->upper_hbar || !s->upper_vbar || std::abs(w - h) >= q.h6 ? kt : kPlus);
            // The order matters in this chain: f by type, f by its four right steps, t by three
            // steps, then the two tests for r; t is what remains.
            if (k.type > 4 && d.pBR == 0)
                return d.one(kf);
            if (s->top_left_col >= q.w4 && d.ftl == 0 && k.nST() == 0 && k.nSB() == 0 && SR.count() == 4 &&
                SR.row(0) < 0 && SR.row(1) > 0 && SR.row(2) < 0 && SR.row(3) > q.h2 + q.h6 && SR.absRow(2) <= q.h2 &&
                SR.row(1) <= d.wing && d.wing <= SR.absRow(2) && d.fbl >= 2 && d.fbr >= 2)
                return d.one(kf);
            if (SR.count() == 3 && d.pBL == 0 && d.pTR == 0 && d.pBR != 0)
                return d.one(kt);
            if (d.fbl > q.w12 && d.fbr > q.w12)
                return d.one(kr);
            if (d.wing < 3 && d.PRn() == 2 && d.PRj(0) < 0 && q.h4 <= std::abs(d.PRj(0)) &&
                std::abs(d.PRj(0)) < q.h2 && s->top_left_col < 2 && s->top_right_col >= (w - 1) - 1)
                return d.one(kr);
            return d.one(kt);
        }
        // w/3 here is the plain truncated quotient, even below 1
        if (d.fbl == 0 && d.fbr > w / 3)
            return d.one(kt);
        // A corner does not rule out f when the left wing lies no higher than the second right
        // step, even for type 2, which would otherwise be an r.
        if ((SR.count() == 3 || SR.count() == 4) && SR.row(0) < 0 && SR.row(1) > 0 && lw >= SR.row(1) && d.ftl == 0)
            return d.one(kf);
        return d.one(k.type == 2 ? kr : kf);
    }
    if (d.topBar()) {
        // The opening square bracket needs a narrow shape with both right feet long and none on
        // the left. Its left side may wander one column at most from the top, at edges 1 to 3 and
        // at the bottom.
        if (d.bottomBar() && !s->middle_hbar && w <= q.h3 && t > q.w2 + q.w4 && b > q.w2 + q.w4 && d.fbr >= q.w3 &&
            d.ftr >= q.w3 && d.ftl == 0 && d.fbl == 0) {
            const int tl = s->top_left_col;
            if (std::abs(tl - d.PL(1)) <= 1 && std::abs(tl - d.PL(2)) <= 1 && std::abs(tl - d.PL(3)) <= 1 &&
                std::abs(tl - s->bottom_left_col) <= 1)
                return d.one(kBracketLeft);
        }
        if (!s->middle_hbar && s->top_vbar != 0 && d.bottomBar() && d.fbl > 0 && d.fbr > 0 &&
            d.fbr - d.fbl <= q.w4 && !stemRightOfMiddle(d, q.w2)) {
            // The index is capped so that no step past the eighth is read, and with no steps the
            // row counts as 0.
            const int last = SR.count() > 0 ? SR.absRow(std::min(SR.count(), 8) - 1) : 0;
            // The last right step must lie near the top or in the lower part. With q.h3 = 8 and
            // q.h2 + q.h12 = 14, a last step at row 10 gives nothing and one at row 15 gives r.
            if (SR.count() < 1 || last <= q.h3 || last >= q.h2 + q.h12)
                return d.one(kr);
            return 0;
        }
        if (d.rdb <= -q.w8 && d.RM > q.w2 && std::abs(d.PRj(1)) < q.h2 + q.h12 && d.fbr < 1)
            return d.s5();
        if (d.bottomBar() && s->middle_hbar && std::abs(t - b) <= q.w8 && mid >= q.w3 + q.w12 && t >= mid && b >= mid)
            return d.one(kE);
        if (s->middle_hbar && mid - b >= q.w8 && t - b >= q.w4)
            return d.one(kF);
    }
    if (handOff(s, FRE_right_arrow))
        return 1;
    if (k.type == 2 && (d.pTL != 0 || d.ftl >= 1) && (d.pBL != 0 || d.fbl > 0))
        return d.one(kr);
    // The stem marker wants a straight left side and one bulge on the right: a positive step, the
    // right wing row, then a negative step above q.h2.
    if (s->left_stroke == 1 && SL.count() == 0 && lw == 0 && SR.count() == 2 && SR.row(0) >= q.h6 && SR.row(1) < 0 &&
        SR.absRow(1) < q.h2 && SR.row(0) <= rw && rw <= SR.absRow(1) && d.ftl >= 0 && d.fbl >= 0 && d.fbr >= 0 &&
        std::abs(d.fbl - d.fbr) <= 2 && std::abs(d.fbl - d.ftl) <= 2 && k.nST() == 0 && k.nSB() == 0)
        return exitCode(s, kMarkStem, 1);
    if (handOff(s, FRE_CG))
        return 1;
    // Last chance for r, after FRE_CG has declined: an upper or lower left prone and two right
    // jumps, the first high and the second low.
    if ((d.pTL != 0 || d.pBL != 0) && (s->left_stroke == 1 || s->left_stroke == 5) && d.PRn() == 2 &&
        d.PRj(0) < 0 && std::abs(d.PRj(0)) <= q.h3 && d.PRj(1) >= q.h2 + q.h6 && s->bottom_left_col < d.PL(3))
        return d.one(kr);
    return 0;
}

} // namespace

extern "C" int FRE_1700(FRE_CHAR_STATE* s)
{
    // usable() has to pass before the Stroke is built, because its constructor reads through the
    // pointer at once. The other entry points keep the same order.
    if (!usable(s))
        return 0;
    Stroke d(s);
    return seventeen(d);
}

extern "C" int FRE_1800(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Stroke d(s);
    return eighteen(d);
}

extern "C" int FRE_7700(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Stroke d(s);
    return sevenSeven(d);
}

extern "C" int FRE_7600(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    // A new Stroke is built on each entry, so changes that earlier recognisers made to s are taken
    // into account here.
    Stroke d(s);
    return sevenSix(d);
}

// Counts the deep steps on both sides and passes the character to the recogniser for that pair.
// Since the targets include the entry points above, each builds its own view of s.
extern "C" int FRE_second_class(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const fre::verify::Rungs q(s);
    const Steps left{s->left_jumps}, right{s->right_jumps};
    const int h = s->height;
    // the span of a row; rows outside the image have none
    const auto span = [&](int r) { return fre::RightmostBk(s, r) - fre::LeftmostBk(s, r); };
    // At most eight steps are looked at on each side, whatever the recorded count.
    const int nr = std::clamp(right.count(), 0, 8), nl = std::clamp(left.count(), 0, 8);
    for (int i = 0; i < nr; ++i) {
        // Only steps at mid-height with a row on either side inside the image are examined, so the
        // spans below never read past the top or bottom.
        const int r = right.absRow(i);
        if (!between(q.h3, r, q.h2 + q.h6) || r - 1 < 0 || r + 1 >= h)
            continue;
        // A negative step must not narrow the shape sharply at mid-height, nor a positive one
        // widen it. With q.w724 = 7, spans of 15 above and 8 below a negative step differ by 7 and
        // end the dispatch.
        if (right.row(i) < 0 && span(r - 1) - span(r + 1) >= q.w724)
            return 0;
        if (right.row(i) > 0 && span(r + 1) - span(r - 1) >= q.w724)
            return 0;
    }
    int dl = 0, dr = 0;
    for (int i = 0; i < nl; ++i)
        dl += left.size(i) >= q.w4;
    for (int i = 0; i < nr; ++i)
        dr += right.size(i) >= q.w4;
    using Recogniser = int (*)(FRE_CHAR_STATE*);
    // rows: deep left steps 0 to 3; columns: deep right steps 0 to 4
    static constexpr Recogniser table[4][kMaxDeepSteps + 1] = {
        {nullptr, FRE_1600, FRE_1700, FRE_1800, FRE_1900},
        {FRE_6100, FRE_6600, FRE_6700, FRE_7700, FRE_7700},
        {FRE_6100, FRE_7600, FRE_7700, FRE_7700, FRE_7700},
        {nullptr, nullptr, nullptr, nullptr, FRE_7700},
    };
    // The bounds are tested before the table is indexed, and an empty entry counts as no
    // recogniser. Two deep left steps and one right one lead to FRE_7600, while three left ones
    // need four on the right.
    if (dl > 3 || dr > kMaxDeepSteps || !table[dl][dr])
        return 0;
    return table[dl][dr](s);
}
