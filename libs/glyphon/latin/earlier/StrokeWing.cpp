// The stroke discriminator's stage for strokes with a cross bar or arm (a
// wing row): the bar of t and f, the arm of r, the top of T and 1. Some of
// its paths go on to the stem stages.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/earlier/StrokeStages.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// Picks a character code for a stroke that has a wing row by running an ordered cascade of
// geometric tests on measurements copied from the stroke state. The entry point builds one Wing
// and calls run(), which answers directly or passes the stroke to c9(); that splits between c10()
// and c12(), and c12() leads on through c13() or c14(), c15(), c17() and c18(). Each test relies
// on the ones before it having failed, so the order is part of the logic. Most paths end in a
// code, while a few defer to the r detector, the stem stages or a rejection.
constexpr uint16_t kPlus = 43, kBackslash = 92, kf = 102, kr = 114, kl = 108, kt = 116, kApostrophe = 39, k1 = 49,
                   kI = 73;
// kFlag goes with every exitCode() call made here; kOwnFlag is used only for the verify::accept()
// exit at the end of run().
constexpr uint16_t kFlag = 32, kOwnFlag = 8;
constexpr int kCutPass = 8;

// Measurements are copied once, at construction, so later writes to the state do not show in h, W
// or the foot fields, while reads through s do. W (wing row) and w (width) differ only by case. k
// must stay declared before q and type, which are initialised from it.
struct Wing {
    Letter k;
    FRE_CHAR_STATE* s;
    const fre::verify::Rungs& q;
    int h, w, W, lw, rw, ftl, ftr, fbl, fbr, pTL, pBL, pTR, pBR, type, tl, tr, bl, br;
    explicit Wing(FRE_CHAR_STATE* st)
        : k(st), s(st), q(k.q), h(st->height), w(st->width), W(st->wing_row2), lw(st->single_wing_row_a),
          rw(st->single_wing_row_b), ftl(st->top_foot_left), ftr(st->top_foot_right), fbl(st->foot_left),
          fbr(st->foot_right), pTL(st->prone_8), pBL(st->prone_6), pTR(st->prone_2), pBR(st->prone_4), type(k.type),
          tl(st->top_left_col), tr(st->top_right_col), bl(st->bottom_left_col), br(st->bottom_right_col)
    {
    }
    int PL(int i) const { return k.pl.edge(i); }
    int PR(int i) const { return k.pr.edge(i); }
    const Steps& SL() const { return k.sl; }
    const Steps& SR() const { return k.sr; }
    bool noShallow() const { return k.nST() == 0 && k.nSB() == 0; }
    bool near(int a, int b) const { return std::abs(a - b) <= 1; }
    int code(uint16_t c) const { return exitCode(s, c, kFlag); }
    // Callers return 1 at once when this is true and carry on with their own tests when it is
    // false.
    bool rDetect() const { return handOff(s, FRE_r_feature_detect); }
    bool rightUpCorner() const { return FRE_right_up_corner(s, 0, q.h524, w - 1) == 1; }
    // Reads run 0 of the row, so callers test k.g.runs(r) > 0 first.
    int lead(int r) const { return k.g.length(r, 0); }

    int run();
    int c9();
    int c10();
    int c12();
    int c13();
    int c14();
    int c15();
    int c17();
    int c18();
};

int Wing::run()
{
    if (type == 2 && k.feetClear() && h - w < q.h6)
        return code(kPlus);
    if (h < 17 && w <= h / 2 + q.h6 && type == 1 && W < 3 && lw == 0 && rw == 0 &&
        (s->left_stroke == 1 || s->right_stroke == -1) && SL().count() == 0 && SR().count() == 0 && k.feetClear() &&
        noShallow())
        return code(kBackslash);
    // All three wing rows must lie from a third of the height up to, but not including, half. With
    // h = 24 that means rows 8 to 11.
    if (h / 3 <= W && W < h / 2 && h / 3 <= lw && lw < h / 2 && h / 3 <= rw && rw < h / 2 && SL().count() == 0 &&
        SR().count() == 0) {
        if (ftl != 0)
            return c9();
        if (fbl == 0 && fbr == 0 && s->right_stroke == -1 && pTL == 0 && pBL == 0 && pBR == 0 &&
            (s->left_stroke == 1 || s->left_stroke == 4) && bl <= tl && tr > br && noShallow())
            return code(kf);
    }
    // Whatever gets past this line has no top feet, no bottom foot paired with a non-zero prone
    // value on its side, and a height at least q.h6 above the width. The remaining tests in run()
    // build on that.
    if (ftl != 0 || (fbl != 0 && pBL != 0) || ftr != 0 || (fbr != 0 && pBR != 0) || h - w < q.h6)
        return c9();
    if (s->left_stroke == 1 && W <= q.h6 && tl <= 2 && bl <= 1 && SL().count() == 0 && br < w / 2 && PL(2) < 2 &&
        PR(2) < w / 2 && tr - br >= q.w3 && fbl == 0 && fbr == 0)
        return code(kr);
    if (rightUpCorner() && W >= q.h6 && !(W < 4 && PL(1) - tl > 1) &&
        !(SL().count() == 0 && SR().count() == 3 && SR().row(0) >= h / 4 && SR().row(2) > h / 2 + q.h6))
        return code(kf);
    // The run counts are checked before lead() because && stops at the first failure. Top rows
    // must start with long runs, and both edges must be nearly straight below the middle.
    if (s->diff_sum_top_left <= -q.w6 && PR(0) > w / 2 + q.w4 && k.g.runs(0) > 0 && lead(0) > w / 2 &&
        k.g.runs(1) > 0 && lead(1) > q.w3 + q.w12 && near(PL(2), PL(3)) && near(PL(2), bl) && near(PR(2), PR(3)) &&
        near(PR(2), br) && type == 5) {
        if (rDetect())
            return 1;
        if (fbr > 0 && fbr - fbl > q.w6)
            return code(kt);
        if (W <= q.h524 && fbr >= fbl) {
            if (s->left_stroke != 2 && s->right_stroke != -2)
                return code(kf);
            if (PL(3) == 0 && bl == 0)
                return code(kt);
        }
        return code(kf);
    }
    // C8
    if (fbl >= q.w12 && fbr >= q.w12 && std::abs(fbl - fbr) <= q.w8 && type == 2) {
        if (lw >= h / 4 && PL(3) == 0 && W > q.h8)
            return code(kt);
        // The whole || chain is the condition of the ?:, so any one of the three gives r, and t
        // needs all three to fail.
        return code(W < q.h524 || rw < h / 4 || s->left_stroke != 2 ? kr : kt);
    }
    // The negated width test passes any stroke narrower than h / 3, and a slightly wider one only
    // if fbl is at least 2. With h = 30, width 9 passes whatever fbl is, but width 10 needs fbl >=
    // 2 and must stay below 10 + q.h12.
    if (k.lines(-1, 1) && SL().count() == 0 && SR().count() == 0 &&
        !(w >= h / 3 && (w >= h / 3 + q.h12 || fbl < 2)) && W <= q.h6 && ftr == 0 && rw == 0)
        return code(kl);
    // A wing exactly at h / 4 counts only when the top right reaches the last column and rw is 0.
    // With h = 24, W = 7 passes the row test alone, while W = 6 needs both extras.
    if ((s->left_stroke == 1 || s->right_stroke == -1) && h >= 5 * w / 2 &&
        (W > h / 4 || (W == h / 4 && tr == w - 1 && rw == 0)) && (w - 1) - tr <= 1 && br <= tr)
        return code(kf);
    // The last term limits slenderness: h = 14 with w = 6 gives 2 and passes, with w = 5 it gives
    // 4 and falls to t.
    if (k.nRB() == 0 && k.nLB() == 0 && h <= 14 && w <= 9 && s->diff_sum_top_left <= 0 &&
        (fbl == 0 || s->diff_sum_bottom_left >= 1) && h - 2 * w <= 2) {
        const int r = fre::verify::accept(s, kApostrophe, kOwnFlag, {kl, k1, kI});
        return r;
    }
    return code(kt);
}

int Wing::c9()
{
    if (!rightUpCorner())
        return c12();
    return c10();
}

// Entered when the upper right corner test succeeds. The clearest t shapes are taken before the r
// detector runs, so they never reach it.
int Wing::c10()
{
    const int wrs = s->wing_lim_b;
    if ((fbr >= 1 || pBR != 0) && fbl == 0 && pBL == 0 && ftr == 0 && pTR == 0)
        return code(kt);
    if (q.h6 <= W && W < h / 4 && w > h / 3 + q.h12 && fbl == 0 && fbr >= q.w3 + q.w12 && ftl > 0 &&
        ftr >= q.w3 + q.w12 && std::abs(fbr - wrs) <= 1)
        return code(kt);
    if (rDetect())
        return 1;
    // Every path in this block returns, so the tests below see only wings above row q.h524.
    if (W >= q.h524) {
        if (ftl == 0 && ftr > 0 && pTR != 0 && ftr - fbr > 1)
            return code(kf);
        if (fbl == 0 && fbr >= 1 && pBR != 0 && std::abs(wrs - fbr) <= 1)
            return code(kt);
        return code(kf);
    }
    if (pTL == 0 && pBL == 0 && pTR != 0 && pBR != 0 && fbl == 0 && ftl == 0 && ftr > 0 && fbr >= q.w3 && ftr <= fbr)
        return code(kt);
    if ((s->left_stroke == 1 || s->left_stroke == 4 || s->right_stroke == -1) && fbl == 0 && fbr >= q.w3)
        return code(kt);
    // The one exit to the stem stages; their result is returned unchanged.
    return strokeStemStages(s);
}

int Wing::c12()
{
    if (type > 5 && tr > w / 2) {
        if (rDetect())
            return 1;
        if (fbr != 0 && fbl < 2) {
            // provisional: stays with its flag when the stroke is then refused
            FRE_write_result(s, kt, 0, 0, 1);
            s->verifier_flags |= kFlag;
            if (PL(1) - PL(0) <= 2)
                return code(kf);
            return 0;
        }
    }
    if (k.lines(-1, 1)) {
        if (w <= h / 3 && fbl > 0 && W <= q.h6 && rw == 0 && SL().count() == 0 && SR().count() == 0 && ftr == 0 &&
            noShallow())
            return code(kl);
        // Step rows are signed, so the sign is tested apart from the distance: the first left step
        // must be negative and near the top, the second positive and in the lower half. The counts
        // come first so that the indexed steps exist.
        if (fbl > q.w4 && fbr > q.w4 && ftr == 0 && pTR == 0 && rw == 0 && SL().count() == 2 && SR().count() == 1 &&
            SL().row(0) < 0 && SL().absRow(0) < h / 4 && W <= q.h6 && SL().row(1) > h / 2 + q.h6 &&
            SR().row(0) > h / 2 + q.h6 && noShallow())
            return code(kl);
    }
    if (type > 4 && pBR == 0 && (pBL != 0 || pTR != 0)) {
        if (rDetect())
            return 1;
        if (pTR != 0 || pTL != 0 || ftl != 0 || ftr != 0)
            return code(kf);
        // Only pBL can have led here, as pTR was ruled out just above. With w = 12, tr = 10 leaves
        // a gap of 1 and gives f, tr = 9 leaves 2 and gives t.
        return code((w - 1) - tr > 1 ? kt : kf);
    }
    // Beyond this gate fbl is at least 1, fbr at least 3, and both top prone values are 0. c13()
    // is entered only from below it and inherits these limits.
    if (fbl < 1 || fbr < 3 || pTL != 0 || pTR != 0)
        return c14();
    if (lw > h / 3 && type == 5) {
        if (rDetect())
            return 1;
        if (pBL != 0)
            return code(kf);
        return code(pBR > h / 2 + q.h6 ? kt : kf);
    }
    if (s->top_hbar && s->bottom_hbar && s->top_hbar_width > w / 2 + q.w4 && s->bottom_hbar_width > w / 2 &&
        (s->top_hbar_width - s->bottom_hbar_width > q.w4 || fbl >= 3)) {
        if (near(PL(1), PL(2)) && near(PL(1), PL(3)) && near(PR(2), PR(3)))
            return code(near(PR(2), PR(1)) && near(PR(2), tr) ? kl : kr);
        if (SL().count() == 0 && pBR != 0 && W >= 3 && ftr < q.w3 && ftr - fbr > q.w8)
            return code(kt);
        if (W > q.h6 && k.lines(-2, 2) && s->mini_corner[0] == 0 && s->mini_corner[2] == 0 &&
            s->mini_corner[1] == 0 && s->mini_corner[3] != 0)
            return code(kt);
        return code(kr);
    }
    return c13();
}

int Wing::c13()
{
    // As fbl is already at least 1, a q.w6 of 1 would make the left foot test pass every time;
    // requiring q.w6 > 1 prevents that.
    if (ftl > 1 && q.w6 > 1 && fbl >= q.w6 && fbr >= q.w3) {
        if (near(tr, PR(1)) && near(tr, PR(2)) && near(tr, PR(3)) && std::abs(fbl - fbr) < q.w8)
            return code(kl);
        if (k.lines(-1, 1) && ftr == 0 && br - tr > q.w524 && std::abs(fbr - fbl) <= 2)
            return code(kl);
        return code(kr);
    }
    if (type < 3 && ftr >= q.w3 + q.w12 && fbr < ftr && lw <= h / 4 && PL(3) - bl > 1)
        return code(kr);
    // Given the limits from c12(), fbl != 1 here means at least 2.
    if (w < h / 2 && fbl != 1 && std::abs(fbl - fbr) <= q.w8 && near(PR(1), PR(2)) && near(PR(1), PR(3)))
        return code(kl);
    if (ftr > q.w3 && ftr - fbr >= q.w524)
        return code(kr);
    if (rDetect())
        return 1;
    return code(kt);
}

int Wing::c14()
{
    if (fbl > 0) {
        // The separate > 1 still demands a difference of two columns when q.w524 is 1 or less.
        if (fbr > 0 && s->top_hbar && s->bottom_hbar && std::abs(s->top_hbar_width - w) <= q.w8 &&
            s->top_hbar_width - s->bottom_hbar_width >= q.w524 && s->top_hbar_width - s->bottom_hbar_width > 1)
            return code(kr);
        if (pBL != 0 && fbr >= 1) {
            if (pBR != 0 && type == 5 && W > q.h6)
                return rDetect() ? 1 : c15();
            return code(kf);
        }
    }
    return c15();
}

int Wing::c15()
{
    // Each left edge is compared with tl, not with its neighbour, so tl = 3 accepts edges at 2 and
    // 4 together.
    if (near(tl, PL(1)) && near(tl, PL(2)) && near(tl, PL(3)) && near(tl, bl) && ftr > q.w8 && fbr < 2 && W < h / 4 &&
        (SR().count() < 1 || SR().row(0) <= h / 2 + q.h12))
        return code(kr);
    if (ftl != 0)
        return c17();
    // Collects every reason against f; one is enough, and f is returned only if none holds. ftl is
    // already 0 here.
    const bool notF =
        ftr < 1 || std::abs((w - 1) - tr) > q.w12 || (tl - bl < q.w12 && W < h / 4) || std::abs(PL(2) - PL(3)) > 1 ||
        (std::abs(PR(2) - PR(3)) > 1 && W <= h / 3) ||
        (!(near(PL(2), bl) && near(PR(2), PR(4))) && (PL(2) - bl > 2 || PR(2) - PR(4) > 2 || ftr < q.w4)) ||
        type != 5;
    if (!notF)
        return code(kf);
    // C16
    if (s->diff_sum_top_left > -q.w6 || ftr <= q.w8 || fbl < q.w8 || fbr < q.w8 || type != 5)
        return c17();
    if (rDetect())
        return 1;
    // t remains only if the left edge keeps moving left going down and the bottom right reaches
    // well past PR(3). Left edges of 5, 4 and 2 for PL(2), PL(3) and bl meet the first part.
    if (pTL != 0 || pTR != 0 || PL(2) <= PL(3) || bl >= PL(3) || br - PR(3) <= q.w8)
        return code(kf);
    return code(kt);
}

int Wing::c17()
{
    if (type == 2 && ftr >= 1 && fbr == 0 && PR(4) <= q.w3 && PL(2) > PL(3) && PR(2) > PR(3) && bl <= PL(3) &&
        br <= PR(3) && SR().count() <= 1 && W <= q.h6)
        return code(kr);
    if (W <= q.h8 && fbl >= 2 && fbr >= 2 && (PL(2) == PL(3) || PR(2) == PR(3)))
        return code(kr);
    if (W <= q.h6 && k.lines(-1, 1) &&
        (SL().count() == 0 || (SL().count() == 1 && SL().row(0) < 0 && SL().absRow(0) <= W + 1)) &&
        SR().count() == 0 && w < h / 2 && ftr == 0 && fbl >= 2 && fbr >= 2 && k.nST() == 0 &&
        std::abs(fbl - fbr) <= q.w8)
        return code(kl);
    if ((s->left_stroke == 1 || s->right_stroke == -1) || (W <= q.h6 && SR().count() == 1 && SR().absRow(0) < h / 2)) {
        // If this inner test fails, the stroke is not decided and continues with the checks below.
        if (tr > w / 2 + q.w12 && fbl >= 0 && ftr >= q.w3 && fbr >= 1 && ftr - fbr >= q.w524)
            return code(FRE_cross_detect(s, 0, h / 2) == 1 ? kt : kr);
    }
    if (W > q.h6)
        return c18();
    if (k.lines(-1, 1) && passMode(s) == kCutPass && fbr > 0 && ftl >= 0 && fbl >= 0 && std::abs(ftl - fbl) <= 3 &&
        std::abs(fbr - fbl) <= 3 && SL().count() == 0 && SR().count() == 1 && SR().row(0) < 0 &&
        SR().absRow(0) <= h / 3 && SR().size(0) >= q.w3 && SR().size(0) - fbr >= q.w524 && tl < 2 && tr >= (w - 1) - 1) {
        // the verifier flags stay as they were
        FRE_write_result(s, kr, 0, 0, 1);
        return 1;
    }
    return c18();
}

int Wing::c18()
{
    // Only strokes whose height and width differ by at most 2 can be rejected; all others become
    // t.
    if (std::abs(h - w) > 2)
        return code(kt);
    if (smallRoundMark(s))
        return reject(s, s->defect_mark);
    // Compares the stroke's spread at edge 3 with that at edge 1. Spreads of 12 and 7 differ by 5
    // and reject, 11 and 7 differ by 4 and stay t.
    if (W != 0 && lw != 0 && rw != 0 && k.nSB() == 1 && (PR(3) - PL(3)) - (PR(1) - PL(1)) > 4)
        return reject(s, s->defect_mark);
    return code(kt);
}

} // namespace

namespace fre::earlier {
int strokeWingStage(FRE_CHAR_STATE* s) { return Wing(s).run(); }
} // namespace fre::earlier
