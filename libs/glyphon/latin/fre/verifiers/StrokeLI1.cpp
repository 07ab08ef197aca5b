// The stroke group: one verifier for a character that is essentially one
// vertical stroke (l, I, 1, a dotless i, the apostrophe, the solidus, the
// parentheses and the left square bracket), told apart by the feet at the
// four corners, the side profiles, the steps and the bars.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// Decides whether a one-part character image is a stroke character, working from measurements
// already stored in the character state. The entry point turns away empty images and those with a
// wide top or foot, then uses the shape key to pick one of three rule chains: no bay, bays to the
// left, or a bay to the right. Each chain is an ordered cascade in which a zero return rejects and
// an accept call ends the search, so later rules rely on what earlier ones have ruled out. Side,
// Steps and Rows are thin views over the state's arrays and own nothing. The ladder arrays supply
// the row and column limits that scale the rules to the image.
constexpr uint16_t kl = 108, kI = 73, k1 = 49, ki = 105, kApostrophe = 39, kSlash = 47, kLeftParen = 40,
                   kRightParen = 41, kLeftBracket = 91, kRightBracket = 93, kr = 114, kt = 116, kf = 102,
                   kL = 76;

// A side profile as the stroke rules read it: edge columns e(0..4), sample
// rows, and the large jumps from index 0 (entries beyond the count read zero
// as the feature run leaves them).
struct Side {
    // Layout: entries 0 to 4 are columns, 5 to 9 their rows, 10 the jump count, 11 to 18 the jump
    // rows and 19 to 26 the jump sizes. Capping the count at 8 keeps a jump index inside its own
    // block. Jump rows are signed, so callers take the absolute value when they need a position.
    const int16_t* p;
    int e(int i) const { return p[std::clamp(i, 0, 4)]; }
    int row(int i) const { return p[5 + std::clamp(i, 0, 4)]; }
    int jumps() const { return std::clamp<int>(p[10], 0, 8); }
    int jumpRow(int i) const { return i >= 0 && i < jumps() ? p[11 + i] : 0; }
    int jumpSize(int i) const { return i >= 0 && i < jumps() ? p[19 + i] : 0; }
};

// The medium steps of one side, from index 0; entries beyond the count read
// zero as the feature run leaves them.
struct Steps {
    // Layout: the count, then eight signed rows, then eight sizes. The magnitude of a row is its
    // position. The rules read a positive sign as the image widening below that row and a negative
    // sign as narrowing.
    const int16_t* j;
    int n() const { return std::clamp<int>(j[0], 0, 8); }
    // Zero for a missing step matters to callers: a rule that needs the second step's row to be
    // negative fails by itself when there is only one step.
    int row(int i) const { return i >= 0 && i < n() ? j[1 + i] : 0; }
    int size(int i) const { return i >= 0 && i < n() ? j[9 + i] : 0; }
};

// Measures single rows of the image. Row numbers are clamped to the image, so rules may probe one
// or two rows beyond a step without a bounds test. The clamp needs a height of at least 1, which
// the entry point checks before any rule runs.
struct Rows {
    const FRE_CHAR_STATE* s;
    int rowOk(int r) const { return std::clamp(r, 0, s->height - 1); }
    int lb(int r) const { return fre::LeftmostBk(s, rowOk(r)); }
    int rb(int r) const { return fre::RightmostBk(s, rowOk(r)); }
    // The distance between the outer ink columns, one less than the columns spanned: ink from
    // column 3 to column 9 gives 6, not 7. Tests against the full width therefore compare with w -
    // 1 or add 1.
    int ext(int r) const { return rb(r) - lb(r); }
    int runs(int r) const { return s->gap_table[rowOk(r)].count; }
};

// The ending that offers the other members: code, one alternative, then I and i.
int K(FRE_CHAR_STATE* s, uint16_t code, uint16_t alternative) { return accept(s, code, 8, {alternative, kI, ki}); }
// L1 and L2 offer the same four characters and differ only in whether l or 1 comes first.
int L1(FRE_CHAR_STATE* s) { return K(s, kl, k1); }
int L2(FRE_CHAR_STATE* s) { return K(s, k1, kl); }

// A wide top over a narrow stem (a T), or a foot nearly as wide as the
// image (an L or an upturned T): not a stroke of this group.
bool wideTopOrFoot(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    int16_t minL = 9999, maxR = -1, xTop = -1, mTop = -1;
    FRE_row_width(s->gap_table, &minL, &maxR, &xTop, &mTop, 0, hl[5]);
    int16_t minL2 = 9999, maxR2 = -1, xBot = -1, mBot = -1;
    FRE_row_width(s->gap_table, &minL2, &maxR2, &xBot, &mBot, hl[17], h - 1);
    int16_t meanL = 0, maxL = 0, meanR = 0, maxRw = 0;
    FRE_left_right_w(s, &meanL, &maxL, hl[5], h - 1, 1);
    FRE_left_right_w(s, &meanR, &maxRw, hl[5], h - 1, 0);
    const Side le{s->left_profile}, re{s->right_profile};
    // A top only slightly larger than the foot is exempt: the difference must exceed wl[3], or the
    // companion measure must differ by more than 4, before the wide-top test can hold.
    if (mTop > mBot && mBot >= wl[1] && !(mTop - mBot <= wl[3] && xTop - xBot <= 4) && meanR > 2 * meanL &&
        std::abs(h - w) < hl[11] && s->top_right_col - s->top_left_col > wl[11])
        return true;
    return static_cast<double>(h) < 1.5 * static_cast<double>(mBot) && re.e(2) - le.e(2) < hl[11] &&
           mBot - mTop < wl[5];
}

// A row in the lower half that spans nearly the whole width with the stem
// alone under it down to the bottom: the crossbar of a 4 whose hairline
// diagonal lost a pixel (the triangle then opens on the left like a 1's
// flag), never a stroke's foot, which lies on the bottom rows.
bool crossbarOverStem(const FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Rows G{s};
    // The search stops hl[4] rows above the bottom, so a serif or foot on the last rows is not
    // taken for a crossbar.
    for (int r = hl[12]; r < h - hl[4]; ++r) {
        // With w = 20 and wl[3] = 3, a row passes when ext is at least 16, that is, when its ink
        // spans 17 columns or more.
        if (G.ext(r) < w - 1 - wl[3])
            continue;
        bool stemOnly = true;
        // Starting a few rows lower leaves room for the thickness of the bar itself. Every
        // remaining row must span at most half the width, so for w = 20 one row of 11 columns is
        // enough to drop this candidate.
        for (int b = r + std::max<int>(1, hl[2]); b < h && stemOnly; ++b)
            stemOnly = 2 * (G.ext(b) + 1) <= w;
        if (stemOnly)
            return true;
    }
    return false;
}

// The plain stroke (keys 1100, 1200, 3100).
int plainStroke(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Side le{s->left_profile}, re{s->right_profile};
    const Steps L{s->left_jumps}, R{s->right_jumps};
    const Rows G{s};
    const int leftLine = s->left_stroke, rightLine = s->right_stroke;
    const int ftl = s->top_foot_left, ftr = s->top_foot_right, fbl = s->foot_left, fbr = s->foot_right;
    const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right, ldb = s->diff_sum_bottom_left,
              rdb = s->diff_sum_bottom_right;
    const int leftWing = s->single_wing_row_a, rightWing = s->single_wing_row_b;
    const int ls = L.n(), rs = R.n();
    // Line codes 1 on the left and -1 on the right are tested together here; M9 and M18 both
    // depend on this pair.
    const bool straightLines = rightLine == -1 && leftLine == 1;

    // M1
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
        s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0)
        return 0;
    const FRE_REGION_LIST* St = s->shallow_top_bays;
    if (St->count != 0 && !(St->count == 1 && St->regions[0].first_row == 0 && St->regions[0].last_row <= 1)) {
        // The height test comes first because Rows would otherwise clamp row 2 to the last row and
        // measure the wrong one.
        if (h <= 2 || G.runs(2) > 2)
            return 0;
    }
    // M2
    if (leftLine != 1 && leftLine != 2) {
        // Without line code 1 or 2 the edge must be steady in its samples. Both shifts must exceed
        // wl[2] to reject: with wl[2] = 2 and columns 5, 9, 8 at samples 1, 2, 4, the shifts are 4
        // and 1, so this test lets the image pass.
        if (std::abs(le.e(1) - le.e(2)) > wl[2] && std::abs(le.e(2) - le.e(4)) > wl[2])
            return 0;
        if (std::abs(le.e(2) - le.e(3)) > wl[2])
            return 0;
    }
    if (rightLine != -2 && rightLine != -1) {
        if (std::abs(re.e(1) - re.e(2)) > wl[2] || std::abs(re.e(2) - re.e(3)) > wl[2])
            return 0;
    }
    // M3 (the right waist row is kept in waist_width)
    if (leftWing != 0 && s->waist_width != 0 && fbr == 0 && G.lb(leftWing / 2) - G.lb(leftWing - 1) < wl[4])
        return 0;
    // M4
    for (int i = 0; i < rs; ++i) {
        // Only steps strictly between hl[7] and hl[15] count, so serifs near the top or bottom are
        // left to later rules.
        const int v = std::abs(R.row(i));
        if (!(hl[7] < v && v < hl[15]))
            continue;
        // The width is compared one and two rows past the step, so that a step spread over two
        // rows is still caught. With wl[6] = 7 and extents 14 above, then 9 and 6 below, the first
        // difference is 5 but the second is 8, which rejects.
        if (R.row(i) < 0 && (G.ext(v - 1) - G.ext(v + 1) >= wl[6] || G.ext(v - 1) - G.ext(v + 2) >= wl[6]))
            return 0;
        if (R.row(i) > 0 && (G.ext(v + 1) - G.ext(v - 1) >= wl[6] || G.ext(v + 1) - G.ext(v - 2) >= wl[6]))
            return 0;
    }
    // M5
    if (hl[2] < rightWing && rightWing < hl[11] && le.e(4) >= le.e(3) && le.e(2) - le.e(3) < wl[2])
        return 0;
    // M6
    if (fbl > 0 && s->prone_4 == 0 && G.rb(h - 1) <= G.rb(hl[19]) - 1 && fbl - fbr > wl[7])
        return 0;
    // M7
    if (ftl > wl[3] && ftr > wl[3] && std::abs(ftl - ftr) <= wl[1] && ftl - fbl > wl[2] && ftr - fbr > wl[2])
        return 0;
    // M8
    if (h <= 17 && w <= 11) {
        // The limits here are plain pixel counts, used only for small images.
        if (le.e(3) - le.e(4) > 2 && rdt > 1 && rdb < -1)
            return 0;
        if (rightLine == -5)
            return 0;
    }
    if (h <= 15 && w <= 9 && h - 2 * w <= 3 && ldt < 0 && (fbl == 0 || ldb > 0))
        return 0;
    // M9
    if (fbl > 0 && fbr > 0 && ftl > 0 && ftr > 0) {
        // With feet at all four corners this block always returns, so from M10 on at least one
        // foot measure is zero or less.
        if (le.e(1) > le.e(2) && le.e(3) < le.e(2) && re.e(0) > re.e(1) && re.e(1) > re.e(2) &&
            (ftr == 1 || ftr == 2 || rdt == -2 || rdt == -1)) {
            // Compares two successive moves of the right edge to find an even slant: columns 12,
            // 9, 6 move by 3 and 3, so d = 0 and l leads. The separate d <= 1 keeps a one-pixel
            // unevenness acceptable when wl[3] is very small.
            const int d = std::abs((re.e(0) - re.e(1)) - (re.e(1) - re.e(2)));
            if (d < wl[3] || d <= 1)
                return L1(s);
        }
        if (straightLines && std::abs(le.e(0) - le.e(4)) <= wl[1] && std::abs(re.e(0) - re.e(2)) <= wl[1] &&
            std::abs(re.e(0) - re.e(4)) >= wl[7])
            return L1(s);
        if (std::abs(le.e(3) - le.e(1)) <= 1 && ftr > 3 && ftr - ftl > 1 && re.e(0) - re.e(4) > 2)
            return 0;
        if (straightLines && fbl > wl[5] && fbr > wl[5] && ftl > wl[5] && ftr > wl[5])
            return accept(s, kI, 32);
        return accept(s, kI, 8, {k1, kl, ki});
    }
    // M10
    bool toM11 = G.lb(0) == 0 || ldb >= 0 || (rdb <= 0 && s->bottom_right_col <= re.e(3)) || ls <= 0 ||
                 std::abs(L.row(0)) >= hl[7];
    if (!toM11) {
        const int r0 = std::abs(L.row(0));
        const bool flag = (r0 > hl[2] && L.size(0) >= wl[5]) ||
                          (r0 > hl[1] && (ldt < -wl[7] || le.e(0) - le.e(1) >= wl[7]));
        // The second way to count as a flag is a widening step followed by a narrowing one, both
        // near the top, with the left edge running clearly outwards. A lone step fails because
        // row(1) then reads zero.
        if (!flag && (L.row(0) <= 0 || L.row(1) >= 0 || std::abs(L.row(1)) < hl[2] || std::abs(L.row(1)) >= hl[7] ||
                      ldt > -wl[4]))
            toM11 = true;
    }
    if (!toM11) {
        // an i whose dot touches the stem
        if (s->top_hbar == 0 || s->top_hbar_width > wl[11] + wl[1] || s->bottom_hbar == 0 ||
            s->bottom_hbar_width < w - 1 || leftWing == 0 || rightWing != 0 ||
            leftWing <= std::max<int>(hl[6], 4) || static_cast<double>(h) >= 1.5 * static_cast<double>(w))
            return L2(s);
        int16_t len = 0, r = 0;
        FRE_h_max_w(s, &len, &r, hl[1], leftWing - 1, 1);
        if (r <= 0)
            return L2(s);
        const int half = r / 2;
        // The rows down to r are halved and each edge is summed per half. The left edge must move
        // out and then back, and the right edge likewise in mirror image, as on a round dot. One
        // half that is too flat is enough to return to 1.
        const int d1 = FRE_diff_sum(s, 0, half, 1), d2 = FRE_diff_sum(s, half, r, 1);
        const int d3 = FRE_diff_sum(s, 0, half, 0), d4 = FRE_diff_sum(s, half, r, 0);
        if (d1 > -wl[1] || d2 < wl[1] || d3 < wl[1] || d4 > -wl[1])
            return L2(s);
        return accept(s, ki, 8, {k1});
    }
    // M11
    const bool toM12 = fbl != 0 || fbr != 0 ||
                       (ftl <= 0 && (leftWing == 0 || leftWing >= hl[7] || rightWing != 0)) || ftr != 0;
    if (!toM12) {
        // Reached only with no foot at the bottom or top right, so l and 1 differ just in the
        // upper left. A top edge that begins near column 0 or slopes inwards gives l; otherwise
        // the flag gives 1.
        if (ldt > 0 || G.lb(0) <= wl[1] || (ls == 1 && std::abs(L.row(0)) <= hl[1]) ||
            (le.e(0) == 0 && le.row(0) < hl[1] && G.lb(hl[1]) >= wl[7]))
            return L1(s);
        return L2(s);
    }
    // M12
    if ((leftLine == 2 || (w <= 9 && le.e(0) > le.e(2) && le.e(4) < le.e(2))) && rightLine == -2 && fbr == 0 &&
        ftl == 0 && rdb <= 0) {
        if (s->top_hbar_width >= wl[11]) {
            // The product is divided as integers: for w = 9 the limit is 13, so a height of 12 can
            // be rejected here and 13 cannot.
            if (h < (3 * w) / 2 && ls == 0 && rs == 0 && G.ext(hl[1]) - G.ext(h - hl[1]) > wl[3])
                return 0;
            return K(s, kl, kSlash);
        }
        return accept(s, kSlash, 8, {kl, kI});
    }
    // M13
    int bracketStep = 2;
    if (!(ldt < 0 && rdt < 0) && (ldb <= 0 || rdb <= 0))
        bracketStep = le.e(2) >= le.e(0) ? 4 : 3;
    if (bracketStep == 2) {
        if (le.e(0) <= le.e(2))
            bracketStep = 4;
        else if (le.e(4) > le.e(2) && re.e(0) > re.e(2) && re.e(4) > re.e(2)) {
            // Drops to step 3 unless both edges curve by at least wl[2] in the same half, either
            // the upper or the lower.
            if ((ldt > -wl[2] || rdt > -wl[2]) && (ldb < wl[2] || rdb < wl[2]))
                bracketStep = 3;
            else if (re.e(0) < re.e(4) && re.e(4) - re.e(0) >= wl[5])
                bracketStep = 3;
            else
                return accept(s, kLeftParen, 32);
        } else
            bracketStep = 3;
    }
    if (bracketStep == 3) {
        // One edge is enough here, but it must bend strictly at every sample: left columns 9, 7,
        // 5, 7, 9 from top to bottom qualify, while 9, 7, 7, 7, 9 do not.
        if ((s->top_left_col > le.e(1) && le.e(1) > le.e(2) && s->bottom_left_col > le.e(3) && le.e(3) > le.e(2)) ||
            (s->top_right_col > re.e(1) && re.e(1) > re.e(2) && s->bottom_right_col > re.e(3) &&
             re.e(3) > re.e(2)))
            return accept(s, kLeftParen, 32);
    }
    // The right parenthesis has to show the bulge on both edges and in both halves, with the
    // middle sample to the right of both ends.
    if (ldt >= wl[2] && rdt >= wl[2] && ldb <= -wl[2] && rdb <= -wl[2] && le.e(2) > le.e(0) && le.e(4) < le.e(2) &&
        re.e(0) < re.e(2) && re.e(4) < re.e(2))
        return accept(s, kRightParen, 32);
    // Two right steps close to the top and bottom edges with none on the left. Left line code 2
    // makes this a firm bracket just below; code 1 leads with l at the end of the chain and keeps
    // the bracket as an alternative.
    const bool bracketSteps = ls == 0 && rs == 2 && std::abs(R.row(0)) < hl[2] && std::abs(R.row(1)) > hl[19] &&
                              R.size(0) >= wl[7] && R.size(1) >= wl[7];
    if (leftLine == 2 && bracketSteps)
        return accept(s, kLeftBracket, 32);
    // M14
    if (h <= 15) {
        if (leftWing == 0 && rightWing == 0 && fbr > 0 && ftl == 0 && ftr == 0 && fbl == 0)
            return K(s, kl, kt);
        if (ftr > ftl + 2)
            return K(s, kl, kr);
    }
    // M15
    if (re.e(2) - re.e(1) > 3 && re.e(3) - re.e(1) > 3 && re.e(4) - re.e(1) > 3)
        return 0;
    if (w > 10 && le.e(0) - le.e(2) > wl[11] && std::abs(le.e(2) - le.e(4)) <= 1 &&
        re.e(0) - re.e(2) > wl[7] + wl[1] && std::abs(re.e(3) - re.e(4)) <= 1)
        return 0;
    // M16
    if (h <= 15 && w <= 9) {
        // M8 has already rejected a negative ldt under these same size and foot conditions, so
        // this apostrophe is reached only with ldt equal to zero.
        if (h - 2 * w <= 3 && ldt <= 0 && (fbl == 0 || ldb > 0))
            return accept(s, kApostrophe, 8, {kl, k1, kI});
        const auto step01 = [](int d) { return d == 0 || d == 1; };
        // Accepts a slight taper: each edge may move inwards by at most one column between samples
        // 0, 2 and 4. For w = 4 the ratio allows a height up to 13, since 13 - 10 = 3.
        if (static_cast<double>(h) - 2.5 * static_cast<double>(w) <= 3 && step01(le.e(2) - le.e(0)) &&
            step01(le.e(4) - le.e(2)) && step01(re.e(0) - re.e(2)) && step01(re.e(2) - re.e(4)))
            return accept(s, kApostrophe, 8, {kl, k1, kI});
    }
    // M17
    if (w <= 14 && h <= 14 && std::abs(h - w) <= 1 && G.lb(0) - le.e(2) > 2 && G.lb(h - 1) >= le.e(2) &&
        G.lb(0) > le.e(4) && re.e(2) - G.rb(0) > 2 && re.e(2) >= G.rb(h - 1) && re.e(4) > G.rb(0))
        return 0;
    // M18
    if (straightLines && re.e(0) - re.e(1) > 1)
        return 0;
    if (ls > 0 && hl[4] < L.row(0) && L.row(0) < hl[15] && L.size(0) > 1)
        return 0;
    if (rs > 0 && hl[3] < std::abs(R.row(0)) && std::abs(R.row(0)) < hl[11] && R.size(0) > 2)
        return 0;
    if (leftLine == 1 && bracketSteps)
        return accept(s, kl, 8, {kI, k1, ki, kLeftBracket});
    if (leftWing > hl[5] && ldt < -2 && re.e(0) - re.e(2) > 1 && std::abs(le.e(2) - le.e(4)) <= 1 &&
        std::abs(re.e(2) - re.e(4)) <= 1)
        return accept(s, kl, 8, {kI, k1, ki, kf});
    // The default after every rejection has been passed, so a new exclusion must be placed above
    // this line to have any effect.
    return accept(s, kl, 8, {kI, k1, ki});
}


// A right step in the middle band deeper than two columns (the arm of an r,
// a t or an L's bar, not a stroke of this group).
bool middleRightStep(const FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const Steps R{s->right_jumps};
    for (int i = 0; i < R.n(); ++i) {
        const int v = std::abs(R.row(i));
        // The sign of the row is ignored, so a step that widens and one that narrows both count.
        if (hl[7] < v && v < hl[15] && R.size(i) > 2)
            return true;
    }
    return false;
}

// Both edges jut out at the wing rows and at the two-sided wing as well (a
// cross bar of an f or a t).
bool crossedWings(const FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const Side re{s->right_profile};
    // The left side is tested only through its wing row; the protrusion itself is measured on the
    // right profile, where the sample at 1 must stand out from both neighbours.
    return s->wing_row2 != 0 && s->single_wing_row_a != 0 && s->single_wing_row_b != 0 && re.e(1) - re.e(0) > hl[1] &&
           re.e(1) - re.e(2) > hl[1];
}

// A stroke with bays open to the left (keys 6100, 7100, 7600, 8100): the flag
// of a 1, the serifs of an I or a bracket.
int leftBayStroke(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Side le{s->left_profile}, re{s->right_profile};
    const Steps L{s->left_jumps};
    const Rows G{s};
    const int ftl = s->top_foot_left, ftr = s->top_foot_right, fbl = s->foot_left, fbr = s->foot_right;
    const int ls = L.n();
    const FRE_REGION& lb0 = s->left_bays->regions[0];

    // B1
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
        s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0 || crossbarOverStem(s))
        return 0;
    // B2
    if (s->right_stroke != -2 && s->right_stroke != -1) {
        // Other right line codes survive only with a single left bay of kind 6, and then need
        // either a steady lower part or a straight middle on two similar feet.
        if (!(s->left_bays->count == 1 && lb0.kind == 6))
            return 0;
        if (!(std::abs(le.e(3) - le.e(4)) <= 1 && std::abs(re.e(2) - re.e(4)) <= 1) &&
            (std::abs(le.e(2) - le.e(3)) > 1 || std::abs(re.e(2) - re.e(3)) > 1 || fbl <= 2 || fbr <= 2 ||
             std::abs(fbl - fbr) > 2))
            return 0;
    }
    // B3 (the right waist row is kept in waist_width)
    if (s->single_wing_row_a != 0 && s->waist_width != 0)
        return 0;
    if (G.runs(hl[17]) != 2)
        return 0;
    if (hl[2] < s->single_wing_row_b && s->single_wing_row_b < hl[11])
        return 0;
    if (fbl > 0 && s->prone_4 == 0 && fbl - fbr > wl[7] && le.e(4) < le.e(0) && re.e(2) >= G.rb(hl[21]))
        return 0;
    // B4
    bool b5 = ftl > wl[2] && ftr > wl[2] && ftl - fbl > wl[2] && ftr - fbr > wl[2];
    // Compares the width at the top sample with that at the bottom: 14 against 7 differs by 7 and
    // forces the B5 check, while a difference of 6 does not.
    if (!b5 && s->top_hbar != 0 && s->bottom_hbar != 0 && (re.e(0) - le.e(0)) - (re.e(4) - le.e(4)) > 6)
        b5 = true;
    // B5
    if (b5) {
        int16_t m = 0, row = 0;
        FRE_h_min_w(s, &m, &row, 0, h - 1, 1);
        // A top-heavy shape continues only if its top bar covers the whole width and its left edge
        // at mid-height lies at wl[13] or further right.
        if (s->top_hbar == 0 || s->top_hbar_width < w - 1 || s->right_stroke != -1 || m > wl[1] ||
            le.e(2) < wl[13])
            return 0;
    }
    // B6
    if (std::abs(le.e(1) - le.e(3)) <= 1 && std::abs(re.e(1) - re.e(3)) <= 1 && s->left_bays->count == 1 &&
        lb0.kind == 8 && lb0.first_row > hl[15] && lb0.wide_len - (re.e(4) - re.e(2)) > 5)
        return 0;
    // A widening step followed within hl[5] rows by a narrowing one, both deeper than 3 columns,
    // is a short spur on the left of the middle band.
    if (ls > 0 && L.row(0) > hl[7] && L.row(1) < 0 && std::abs(L.row(1)) < hl[17] &&
        std::abs(L.row(1)) - L.row(0) < hl[5] && L.size(0) > 3 && L.size(1) > 3)
        return 0;
    if (h <= 15 && w <= 9 && ls > 0 && L.row(0) < 0 && std::abs(L.row(0)) < hl[9] && L.size(0) > 3 &&
        s->diff_sum_bottom_right < -1)
        return 0;
    // B7
    const bool bent = std::abs(re.e(1) - re.e(2)) > 2 || std::abs(re.e(2) - re.e(3)) > 2 ||
                      std::abs(re.e(1) - re.e(3)) > 2 || std::abs(le.e(2) - le.e(3)) > 2;
    // The gain in width between samples 3 and 4: if the left edge goes from 8 to 6 and the right
    // from 12 to 15, the result is 2 + 3 = 5.
    const int footTilt = (le.e(3) - le.e(4)) + (re.e(4) - re.e(3));
    // A bent edge is settled entirely in this block, so B8 and B9 see only fairly steady edges.
    if (bent) {
        // B10
        if (!(s->right_stroke == -2 && s->left_stroke == 2))
            return 0;
        const bool lowFlag = lb0.kind == 6 && lb0.last_row < hl[11] && std::abs(fbl - fbr) <= wl[3] &&
                             std::abs(footTilt) <= wl[2];
        if (!lowFlag) {
            if (ls != 1 && ls != 2)
                return 0;
            // Without a bay that ends high up, the last left step must act as the flag: above
            // hl[7], at least wl[5] deep, and with little spread at the foot.
            if (std::abs(L.row(ls - 1)) >= hl[7] || L.size(ls - 1) < wl[5] || re.e(0) - re.e(1) > wl[2] ||
                std::abs(footTilt) > wl[2])
                return 0;
        }
        return accept(s, k1, 8, {kl, kI}); // B11
    }
    // B8 (region 0 of the left bays is read whatever their count)
    if (lb0.kind == 6 && lb0.last_row < hl[11] && std::abs(fbl - fbr) <= wl[2] && G.lb(0) > wl[3]) {
        if (s->diff_sum_top_right > hl[2] || re.e(2) - G.rb(lb0.first_row / 2) > hl[2])
            return 0;
        return accept(s, k1, 32);
    }
    // B9.1
    if ((ls == 1 || ls == 2) && std::abs(L.row(0)) >= hl[2]) {
        const int v = std::abs(L.row(ls - 1));
        // A last step at or below hl[7] is normally too low for a flag. It is still considered up
        // to hl[8] if the left edge at row hl[2] lies beyond wl[9].
        const bool skip = v >= hl[7] && (v > hl[8] || v <= hl[2] || G.lb(hl[2]) <= wl[9]);
        if (!skip && L.size(ls - 1) >= wl[5] && fbl == 0 && ftr == 0 && fbr == 0 &&
            ((std::abs(le.e(2) - le.e(4)) <= wl[1] && std::abs(re.e(2) - re.e(0)) <= wl[1] &&
              std::abs(re.e(2) - re.e(4)) <= wl[1]) ||
             L.size(ls - 1) >= wl[7]))
            return accept(s, k1, 8, {kl, kI}); // B11
    }
    // B9.2
    if (fbl > 0 && re.e(2) < G.rb(hl[21]) && s->diff_sum_top_left < -wl[5] && ls > 2 && L.row(0) > hl[1] &&
        G.lb(L.row(0) / 2) > G.lb(L.row(0) + 1))
        return accept(s, k1, 32);
    // B9.3: kept in the state when a later test rejects
    if (ftl > 0 && fbl > 0 && ftr <= 1 && fbr <= 1 && std::abs(ftl - fbl) <= 1)
        s->candidates[2] = kRightBracket;
    // B9.4
    if (middleRightStep(s))
        return 0;
    if (h <= 9 && w - h > 1)
        return 0;
    if (le.jumps() == 1 && le.jumpRow(0) < 0 && hl[11] < std::abs(le.jumpRow(0)) && std::abs(le.jumpRow(0)) < hl[20])
        return 0;
    // B9.5
    if (ftl < wl[10] || ftr < wl[10] || fbl < wl[10] || fbr < wl[10])
        return accept(s, kl, 8, {k1, kI}); // alternative 3 keeps what it holds
    return accept(s, kI, 32);
}

// A stroke with a bay open to the right (keys 1600, 3600, 6600): the foot of
// an l or an L.
int rightBayStroke(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Side le{s->left_profile}, re{s->right_profile};
    const Steps L{s->left_jumps}, R{s->right_jumps};
    const Rows G{s};
    const int ftl = s->top_foot_left, ftr = s->top_foot_right, fbl = s->foot_left, fbr = s->foot_right;
    const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
    const int ls = L.n(), rs = R.n(), lj = le.jumps(), rj = re.jumps();
    const int leftLine = s->left_stroke, rightLine = s->right_stroke;
    const FRE_REGION_LIST* St = s->shallow_top_bays;
    const FRE_REGION_LIST* Rb = s->right_bays;

    // R1
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
        s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0)
        return 0;
    if (St->count > 0 && St->regions[0].last_row - St->regions[0].first_row > hl[3])
        return 0;
    // R2
    if (lj > 1 && !(lj == 2 && le.jumpRow(0) < 0 && le.jumpRow(1) > 0 && std::abs(le.jumpRow(0)) < hl[3] &&
                    le.jumpRow(1) > hl[19] && rj == 1 && re.jumpRow(0) > hl[19] &&
                    std::abs(le.jumpRow(1) - re.jumpRow(0)) <= 2))
        return 0;
    // R3
    if (s->left_bays->count > 1 || leftLine == 4 || leftLine == 5 || rightLine == -5 || rightLine == -4)
        return 0;
    // R4
    if (leftLine == 1 && lj <= 1 && fbl > wl[7]) {
        // A wide left foot must be matched on the right: the last step on each side lies below
        // hl[15] and their sizes differ by at most 2. The signed comparison also rejects a last
        // step that narrows.
        if (ls <= 0 || rs <= 0 || L.row(ls - 1) <= hl[15] || R.row(rs - 1) <= hl[15] || L.size(ls - 1) < wl[7] ||
            R.size(rs - 1) < wl[6] || std::abs(L.size(ls - 1) - R.size(rs - 1)) > 2)
            return 0;
    }
    // R5
    if (lj == 1 && std::abs(le.jumpRow(0)) > hl[9])
        return 0;
    const double hd = h, wd = w;
    // R6
    if (Rb->count == 1) {
        const FRE_REGION& rb0 = Rb->regions[0];
        // A height of exactly one and a half times the width fails here, so 30 by 20 is rejected
        // and 31 by 20 goes on. R8 tests the same ratio but lets 30 by 20 through.
        if (rb0.first_row < hl[11] || rb0.kind != 2 || fbr != 0 || hd <= 1.5 * wd)
            return 0;
        if (leftLine == 3 && fbl == 0 && le.e(4) - le.e(2) > 3)
            return 0;
        if (crossedWings(s))
            return 0;
        if (G.lb(h - 2) - re.e(1) > wl[3])
            return 0;
        if (lj == 1 && rj == 1 && ldt < -wl[5] && rdt > wl[5] && s->bottom_hbar != 0 && s->bottom_hbar_width > wl[21])
            return 0;
        return accept(s, kl, 16, {kL});
    }
    // R7
    if (Rb->count > 1)
        return 0;
    // R8
    if (!(rj == 1 && re.jumpRow(0) > hl[9]) || hd < 1.5 * wd)
        return 0;
    if (rightLine == -2 && leftLine == 2 && ftl == 0 && (ftr > 0 || std::abs(rdt) > std::abs(ldt)))
        return 0;
    if (rightLine == -1 && leftLine == 1 && ftl == 0 && (ftr > 0 || rdt <= -wl[3]) &&
        std::abs(le.e(1) - le.e(3)) <= wl[2] && rdb >= -1)
        return 0;
    if (middleRightStep(s) || crossedWings(s))
        return 0;
    int16_t a = 0, b = 0;
    // Measures the lines again over the upper rows only; just the right-hand result b is used, to
    // find an upper part whose code differs from that of the whole edge.
    FRE_line_detect(s, 0, hl[11], &a, &b);
    if (rightLine == -2 && h < 2 * w && rdt >= wl[3] && b == -5 && rj > 0 &&
        re.jumpRow(rj - 1) <= s->bottom_hbar_first && re.jumpRow(rj - 1) >= hl[17] &&
        re.jumpSize(rj - 1) >= std::max<int>(wl[13], 3))
        return 0;
    if (rdb >= -wl[3] || re.jumpSize(0) >= hl[5])
        return accept(s, kl, 16, {kL});
    // Reached when the lower right edge runs back strongly and the foot jump is shorter than
    // hl[5]; i is then offered in place of L.
    return accept(s, kl, 8, {ki});
}

} // namespace

extern "C" {

int FRE_latin_lI1(FRE_CHAR_STATE* s)
{
    // The size checks must come first, because the wide-top test already reads rows and the row
    // helpers cannot clamp in an image of zero height.
    if (s->height <= 0 || s->width <= 0 || wideTopOrFoot(s))
        return 0;
    // Keys outside these three groups are rejected, so a new key needs a case here as well as
    // rules that suit its bays.
    switch (s->shape_key) {
    case 1100: case 1200: case 3100:
        return plainStroke(s);
    case 6100: case 7100: case 7600: case 8100:
        return leftBayStroke(s);
    case 1600: case 3600: case 6600:
        return rightBayStroke(s);
    default:
        return 0;
    }
}

} // extern "C"
