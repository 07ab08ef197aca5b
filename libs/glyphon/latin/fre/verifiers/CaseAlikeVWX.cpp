// Verifiers of v, w and x, whose small and capital forms share one shape:
// the small letter comes first except where the shape itself shows the
// capital (a V with a hooked left stroke, a W whose strokes cross).
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <array>
#include <cstdlib>

using namespace fre::verify;

namespace {

// Decides whether a glyph already measured into an FRE_CHAR_STATE is a v, w or x, and ranks the
// look-alike letters. The three exported functions choose a family test from shape_key; each test
// first checks part, loop and bay counts, then compares outlines, strokes and waist with fractions
// of the glyph's height and width. A refusal returns 0, while success goes through accept, which
// is given the leading letter, a flag value and the alternatives. Few tests end at the first
// doubt: v falls back to vTail and x to a stricter final step, so the order of the checks is part
// of the result.
constexpr uint16_t kv = 118, kV = 86, kY = 89, ky = 121, kr = 114, ku = 117, kU = 85;
constexpr uint16_t kw = 119, kW = 87, kx = 120, kX = 88;
// columns of outline noise the v rules allow
constexpr int kEdgeNoise = 6, kCornerGap = 10, kShortV = 24, kWideV = 19, kWiderV = 22, kArmSlack = 3;

// Both bounds are excluded: in(5, 5, 9) is false and in(6, 5, 9) is true. The jump and waist tests
// rely on this at their limits.
bool in(int v, int lo, int hi) { return lo < v && v < hi; }

// The two or three regions of a list ordered by their centre column,
// smallest first, equal centres keeping list order.
std::array<const FRE_REGION*, 3> byCentre(const FRE_REGION_LIST* l)
{
    // Filled in list order first, since only the first n entries are sorted below. A caller with
    // two regions may use o[0] and o[1] only; o[2] then holds no ranked region.
    std::array<const FRE_REGION*, 3> o{&reg(l, 0), &reg(l, 1), &reg(l, 2)};
    // The clamp keeps the sort inside the three slots when a list is longer. Centres 30, 10, 20
    // come out as 10, 20, 30.
    const int n = std::clamp<int>(l->count, 0, 3);
    std::stable_sort(o.begin(), o.begin() + n,
                     [](const FRE_REGION* a, const FRE_REGION* b) { return a->gravity_col < b->gravity_col; });
    return o;
}

// ---- v ----

int vTail(FRE_CHAR_STATE* s)
{
    // Second chance for v shapes that failed a test in vShape. It asks for a deep, narrow-mouthed
    // top bay and puts u and U among the alternatives, because such shapes lie close to a pointed
    // u.
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION& tb = reg(s->deep_top_bays, 0);
    if (tb.last_row <= q.h2 + q.h6 || tb.open_end - tb.open_start > q.w3)
        return 0;
    // Either the outline narrows towards the foot with both edges moving as listed, or the stroke
    // codes alone vouch for the shape. Only when both fail is the glyph refused.
    if (!(ext(s, q.h4) > ext(s, q.h2 + q.h6) && le[0] < le[1] && le[3] < le[4] && re[0] < re[1] && re[4] < re[2]) &&
        (s->right_stroke != -5 || !(s->left_stroke == 1 || s->left_stroke == 2)))
        return 0;
    if (s->inner_foot[1] < s->inner_foot[0])
        return 0;
    // A bay that widens by w3 or more from its first row to its middle and still has a floor of w4
    // or more is round rather than pointed. With a broad foot and a right edge that ends level
    // with its start, that is refused.
    if (strokes(s, -5, 1) && (tb.mid_right - tb.mid_left) - (tb.first_end - tb.first_start) >= q.w3 &&
        tb.last_end - tb.last_start >= q.w4 && s->diff_sum_top_right >= q.w8 && s->diff_sum_bottom_right <= -q.w8 &&
        s->bottom_right_col >= q.w2 + q.w8 && s->bottom_right_col - s->bottom_left_col >= q.w2 + q.w12 &&
        std::abs(re[0] - re[4]) <= q.w8)
        return 0;
    return accept(s, kv, 24, {kV, ku, kU});
}

// Ending of the single-run stem tests: 'y' and 'Y' join when the stem is
// long against the arms.
int vEnding(FRE_CHAR_STATE* s, const FRE_REGION& tb)
{
    const Rungs q(s);
    // a is the length of the stem below the bay floor and b the thickness of the left arm at the
    // bay's middle row. With b = 4, a stem of 12 passes the first limit and one of 13 brings in y
    // and Y.
    const int a = q.h - tb.last_row, b = tb.mid_left - fre::LeftmostBk(s, tb.mid_row);
    // The second limit, a - b against h4, counts only when h12 is at least 2, so on low glyphs the
    // ratio alone decides.
    if (!(a <= 3 * b && (q.h12 < 2 || a - b <= q.h4))) {
        // These slots are written after the caller's accept, so they must not be moved ahead of
        // it.
        s->candidates[1] = ky;
        s->candidates[2] = kY;
    }
    // Both callers pass 0 as the flag value to accept and leave this bit to be set here, whichever
    // way the stem test went.
    s->verifier_flags |= 16;
    return 1;
}

int vShape(FRE_CHAR_STATE* s)
{
    // Runs numbered steps from the most certain evidence to the weakest. Returning 0 ends the
    // matter, while returning vTail(s) hands the glyph to the looser test, so swapping two steps
    // can change a refusal into a v.
    const Rungs q(s);
    const Edges g{s};
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &lb = reg(s->left_bays, 0);
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    const int h = q.h, w = q.w;
    // Bend tolerance for the straightness test in step 3. A glyph 20 wide and 25 high has it
    // chosen by bay depth; one 20 wide and 18 high keeps w524, being neither taller than wide nor
    // over kWiderV.
    int tol = q.w524;
    if (w > kWideV && (h > w || w > kWiderV))
        tol = tb.last_row > q.h2 + q.h12 ? q.w524 : q.w8;
    int16_t lmin = 9999, right = -1, widest = -1, mean = -1;
    {
        // Covers the lower third without the last rows: for h = 40 it starts at row 26. On an
        // empty range lmin stays 9999, which step 7 then reads as too wide and sends to vTail.
        const int from = (2 * h) / 3, to = std::min((h - 1) - q.h6, h - 1);
        if (from <= to)
            FRE_row_width(s->gap_table, &lmin, &right, &widest, &mean, from, to);
    }
    int16_t o1 = -1, o2 = -1;
    const int hb = oneRunRows(s, tb.last_row, h - 1, &o1, &o2);
    const int sw = FRE_side_w_sum(s->gap_table, q.h2, h - 3);
    // 2.
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 1 && tb.single_bay == 0 && count(s->deep_bottom_bays) == 0 &&
          count(s->shallow_bottom_bays) == 0 && tb.last_row > q.h3))
        return 0;
    // 3.
    if (le[4] < le[3] - q.w8 || re[4] > re[3] || ext(s, q.h6) <= ext(s, q.h2 + q.h6) + q.w12)
        return vTail(s);
    // A shallow bay leaves a long foot, so the arms are checked for straightness. Each edge's
    // shift from row 1 to h2 is compared in size with its shift from h2 to the last row: columns
    // 2, 8 and 15 give 6 and 7, a bend of 1. One straight edge is enough to pass the first test.
    if (tb.last_row <= q.h2 + q.h12) {
        const int lb1 = fre::LeftmostBk(s, 1), lbm = fre::LeftmostBk(s, q.h2), lbe = fre::LeftmostBk(s, h - 1);
        const int rb1 = fre::RightmostBk(s, 1), rbm = fre::RightmostBk(s, q.h2), rbe = fre::RightmostBk(s, h - 1);
        const int dl = std::abs(std::abs(lbm - lb1) - std::abs(lbe - lbm));
        const int dr = std::abs(std::abs(rbm - rb1) - std::abs(rbe - rbm));
        if (dl > tol && dr > tol)
            return vTail(s);
        // A stem longer than twice the arm thickness plus 2 is suspicious, but it is rejected only
        // if the left edge bends as well and a further sign agrees. For an arm of 5 the stem may
        // be up to 12 rows.
        if (h - tb.last_row > 2 * (tb.mid_left - fre::LeftmostBk(s, tb.mid_row)) + 2 && dl > 1 &&
            (dr > 1 || le[4] < le[3]))
            return vTail(s);
    }
    // 4.
    for (int i = 1; i <= rsj.n(); ++i)
        if (in(std::abs(rsj.row(i)), q.h3, tb.last_row))
            return 0;
    // 5.
    if (count(s->left_bays) != 0) {
        // A left bay is allowed only as the small hook at the top of the left stroke: one bay, of
        // kind 6, ending above h2, over a deep and fairly narrow top bay. This is the one branch
        // where V is put ahead of v.
        if (!(count(s->left_bays) == 1 && lb.kind == 6 && lb.last_row < q.h2 && tb.last_row > q.h2 + q.h12 &&
              tb.open_end - tb.open_start < q.w2 + q.w8 && re[2] - re[4] >= q.w6 &&
              !(h <= q.w2 + q.w6 && s->top_right_col <= tb.gravity_col && s->bottom_right_col <= tb.gravity_col) &&
              tb.last_end - tb.last_start <= q.w6))
            return vTail(s);
        // The shallower bay keeps Y as an alternative; a deeper one also admits u and U.
        if (tb.last_row <= q.h2 + q.h3)
            return accept(s, kV, 24, {kv, kY});
        return accept(s, kV, 24, {kv, kY, ku, kU});
    }
    // 6.
    if (hb > 0 && (hb >= q.h2 || o1 - o2 >= q.h524)) {
        // The bay floor starts close to the lower left edge, so the left arm runs straight into
        // the foot.
        if (tb.last_row >= q.h2 && tb.last_start - le[4] <= q.w12) {
            accept(s, kv, 0, {kV});
            // With so deep a bay little stem is left, so the y and Y comparison in vEnding is
            // skipped and the flag is set directly.
            if (tb.last_row > q.h3 + q.h12) {
                s->verifier_flags |= 16;
                return 1;
            }
            return vEnding(s, tb);
        }
        // The other way in demands two clean slanting strokes without feet, the foot set in by
        // more than w8 on both sides. If this fails too, nothing is decided here and step 7 goes
        // on.
        if ((s->left_stroke == 1 || s->left_stroke == 3) && (s->right_stroke == -1 || s->right_stroke == -2) &&
            L.n() == 0 && R.n() == 0 && s->foot_left == 0 && s->foot_right == 0 &&
            s->bottom_left_col - s->top_left_col > q.w8 && s->top_right_col - s->bottom_right_col > q.w8 &&
            s->top_right_col - re[2] < q.w3 && s->bottom_left_col > le[3] && le[2] - s->top_left_col < q.w3 &&
            re[3] - le[3] > q.w8 && s->bottom_right_col < re[3]) {
            accept(s, kv, 0, {kV});
            // Compares how far each edge moves inwards over the lower half: 9 columns on the right
            // against 7 on the left differ by 2. A right edge that closes much faster suggests a
            // tail, unless the bay reaches h2.
            if (tb.last_row > q.h3 + q.h12 && ((re[2] - re[4]) - (le[4] - le[2]) < q.w6 || tb.last_row >= q.h2)) {
                s->verifier_flags |= 16;
                return 1;
            }
            return vEnding(s, tb);
        }
    }
    // 7.
    if (sw < q.w2 - q.w724 || sw >= w || lmin >= q.w2 + q.w12)
        return vTail(s);
    // Row 1 has no ink in the left half, so the left arm starts lower than the right one.
    if (tb.first_row > 1 && fre::LeftmostBk(s, 1) > q.w2) {
        // The test against 0 matters when h524 is itself 0 on a low glyph, because a wing row of 0
        // would then satisfy the first comparison.
        if (s->single_wing_row_a >= q.h524 && s->single_wing_row_a != 0)
            return 0;
        if (tb.first_row > q.h8 && strokes(s, -2, 1))
            return 0;
    }
    // 8.
    if (le[2] > le[1] && le[2] <= le[3] && le[4] >= le[3] && re[1] > re[2] && re[2] > re[3] && re[3] > re[4]) {
        const int wr = s->single_wing_row_a;
        // One closing shape is still refused: the left stroke is thicker at the wing row than at
        // h2. The last sum is the difference of the two widths, so widths 9 and 5 give 4, to be
        // compared with w524.
        if ((s->left_stroke == 1 || s->left_stroke == 4) && s->right_stroke == -2 && tb.first_row <= q.h12 &&
            tb.last_row >= q.h2 + q.h3 && std::abs(fre::LeftmostBk(s, q.h2) - fre::LeftmostBk(s, q.h6)) <= 1 &&
            wr != 0 && s->single_wing_row_b == 0 && q.h524 <= wr && wr < q.h2 && g.n(wr) == 3 && g.n(q.h2) == 3 &&
            g.n(q.h6) == 3 && g.start(wr, 1) > g.start(q.h2, 1) + 1 && g.start(wr, 1) > g.start(q.h6, 1) + 1 &&
            (g.start(wr, 1) - fre::LeftmostBk(s, wr)) + (fre::LeftmostBk(s, q.h2) - g.start(q.h2, 1)) >= q.w524)
            return 0;
        // Measures the stem against twice the arm thickness plus 2. With h = 40, floor 25 and an
        // arm of 6 it gives 40 - 25 - 12 - 2 = 1, near enough for Y to join; with the floor at 20
        // it gives 6 and only V is offered.
        const int t = h - tb.last_row - 2 * (tb.mid_left - fre::LeftmostBk(s, tb.mid_row)) - 2;
        if (std::abs(t) > 1)
            return accept(s, kv, 16, {kV});
        return accept(s, kv, 24, {kV, kY});
    }
    // 9.
    const int ls = lsj.n(), rs = rsj.n();
    // step picks the checks still due: 1 means undecided, 3 means the left jump must be examined,
    // 4 means there is no left jump to examine. With ls = 2 it ends at 3; with ls = 0 it ends at 4
    // unless an early accept returns.
    int step = 1;
    if (strokes(s, -2, 1) && s->top_left_col < 2 && s->bottom_left_col < 2 && s->bottom_right_col < tb.last_start) {
        if (ls != 0)
            step = 3;
        else if (rs == 0 && s->foot_right == 0)
            return accept(s, kv, 16, {kV});
    }
    if (step == 1) {
        step = 3;
        if (ls == 0) {
            step = 4;
            if (!(rs != 0 || s->foot_left != 0 || s->foot_right != 0) && tb.last_row >= q.h2 + q.h6 &&
                strokes(s, -2, 3))
                return accept(s, kv, 16, {kV});
        }
    }
    // The first left jump must lie above the bay floor, that is, on the arm. The ls > 0 test
    // guards the reading of jump 1.
    if (step == 3 && ls > 0 && std::abs(lsj.row(1)) >= tb.last_row)
        return 0;
    // 4.
    if (s->foot_right > 1 || s->bottom_left_col >= w - s->bottom_right_col + q.w6)
        return vTail(s);
    // A shallow bay with at least one inner foot at 0 skips the smoothness test and is judged by
    // step 5 alone.
    const bool toFive = tb.last_row <= q.h2 + q.h12 && (s->inner_foot[0] == 0 || s->inner_foot[1] == 0);
    if (!toFive) {
        // Each edge may steepen by at most kEdgeNoise columns from one band to the next. Left
        // columns 4, 9, 20 step by 5 and then 11, a change of 6, which passes; 21 in the last
        // place would not.
        if ((le[4] - le[3]) - (le[3] - le[2]) <= kEdgeNoise && (re[3] - re[4]) - (re[2] - re[3]) <= kEdgeNoise) {
            // In effect the left arm's thickness minus the right arm's, at the bay floor. Leftmost
            // ink 5, bay 18 to 20 and rightmost ink 24 give -4 + 13 = 9, still within kCornerGap.
            const int c = (tb.last_end - fre::RightmostBk(s, tb.last_row)) + (tb.last_start - fre::LeftmostBk(s, tb.last_row));
            if (c > kCornerGap && c > q.h3 + q.h12)
                return 0;
            if (h > kShortV && strokes(s, -2, 1) && le[1] == le[3] && re[1] - re[3] >= q.h6)
                return 0;
            accept(s, kv, 16, {kV});
            // m is twice the top width, so m / 3 is two thirds of it: a top of 30 lets u and U in
            // from a foot of 20. A foot wider than half the middle does the same.
            const int n = s->bottom_right_col - s->bottom_left_col, m = 2 * (s->top_right_col - s->top_left_col);
            const int k = re[2] - le[2];
            if (n >= m / 3 || n > k / 2) {
                s->candidates[1] = ku;
                s->candidates[2] = kU;
            }
            return 1;
        }
        // A deep bay with a bent edge gets the looser test; a shallow one continues to step 5.
        if (tb.last_row > q.h2 + q.h12)
            return vTail(s);
    }
    // 5.
    if (le[3] - le[4] >= q.w12 && (le[3] - le[2] > 1 || le[3] - le[1] > 1))
        return 0;
    if (le[3] < le[4] && re[4] < re[3])
        return accept(s, kv, 16, {kV});
    // The same stem measure as in step 8, with the 2 taken off in the comparison. Stems near that
    // length suggest Y, others r.
    const int t = h - tb.last_row - 2 * (tb.mid_left - fre::LeftmostBk(s, tb.mid_row));
    if (std::abs(t - 2) > 1)
        return accept(s, kv, 24, {kV, kr});
    return accept(s, kv, 24, {kV, kY});
}

// ---- w ----

int bw(const FRE_CHAR_STATE* s, int r) { return s->width - fre::LeftmostBk(s, r) - trailingWhite(s, r); }

int wCrossed(FRE_CHAR_STATE* s)
{
    // Counts loops and deep top bays together: where strokes cross or touch, a bay closes into a
    // loop, so three openings may arrive in several mixtures. Success here puts W before w.
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION_LIST *Lp = s->loops, *Tb = s->deep_top_bays;
    const FRE_REGION &bb = reg(s->deep_bottom_bays, 0), &lp0 = reg(Lp, 0), &lp1 = reg(Lp, 1), &tb0 = reg(Tb, 0);
    auto W = [&] { return accept(s, kW, 16, {kw}); };
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0))
        return 0;
    const int a = count(Lp), b = count(Tb);
    const int deep = q.h2 + q.h12;
    if (a + b == 3 && count(s->deep_bottom_bays) == 1 && count(s->shallow_top_bays) == 0 &&
        count(s->shallow_bottom_bays) == 0 && s->left_stroke != 4 && s->right_stroke != -5) {
        if (a == 1 && b == 2) {
            // List order says nothing about left and right, so the pair is ranked by centre before
            // sides are compared.
            const auto o = byCentre(Tb);
            const FRE_REGION &ti = *o[0], &tj = *o[1];
            if (le[4] < le[3] || re[4] > re[3])
                return 0;
            // The usual crossing: the loop is the middle opening, ending above the bottom bay,
            // with a deep bay on either side.
            if (lp0.last_row < bb.first_row && ti.last_row > deep && tj.last_row > deep &&
                ti.gravity_col < lp0.gravity_col && tj.gravity_col > lp0.gravity_col)
                return W();
            // Otherwise the loop is an outer opening and must be deep, and the two bays must
            // differ in depth. The bay nearer the loop is then the middle one and has to end above
            // the bottom bay.
            if (lp0.last_row <= deep || std::abs(ti.last_row - tj.last_row) < q.h6)
                return 0;
            if (ti.gravity_col > lp0.gravity_col && bb.first_row > ti.last_row && tj.last_row > deep)
                return W();
            if (tj.gravity_col >= lp0.gravity_col || bb.first_row <= tj.last_row || ti.last_row <= deep)
                return 0;
            return W();
        }
        if (a == 2 && b == 1) {
            const auto o = byCentre(Lp);
            const FRE_REGION &li = *o[0], &lj = *o[1];
            if (s->diff_sum_top_left < -2 && s->diff_sum_bottom_left > 2 && s->diff_sum_top_right > 2 &&
                s->diff_sum_bottom_right < -2 && std::abs(le[1] - le[3]) <= 1 && std::abs(re[1] - re[3]) <= 1)
                return 0;
            if (s->diff_sum_top_right > 3 && std::abs(le[2] - le[0]) <= 1 && std::abs(le[4] - le[2]) <= 1 &&
                re[2] - re[0] > 3 && re[2] - re[4] > 3)
                return 0;
            // Loops and bay change places here: the bay is the middle opening, and it may not be
            // taller than either loop.
            if (tb0.last_row < bb.first_row && bb.first_row - tb0.last_row >= q.h6 && li.last_row > deep &&
                lj.last_row > deep && li.gravity_col < tb0.gravity_col && lj.gravity_col > tb0.gravity_col &&
                tb0.last_row - tb0.first_row <= lp0.last_row - lp0.first_row &&
                tb0.last_row - tb0.first_row <= lp1.last_row - lp1.first_row)
                return W();
            if (tb0.last_row <= deep || std::abs(li.last_row - lj.last_row) < q.h6)
                return 0;
            if (li.gravity_col > tb0.gravity_col && bb.first_row > li.last_row && lj.last_row > deep &&
                li.last_row > lj.first_row &&
                std::abs((lj.last_row - lj.first_row) + (bb.first_row - bb.last_row)) <= q.h2)
                return W();
            if (lj.gravity_col >= tb0.gravity_col || bb.first_row <= lj.last_row || li.last_row <= deep ||
                lj.last_row <= li.first_row ||
                std::abs((bb.first_row - bb.last_row) + (li.last_row - li.first_row)) > q.h2)
                return 0;
            return W();
        }
        if ((a == 3 && b == 0) || (a == 0 && b == 3)) {
            const FRE_REGION_LIST* E = a == 3 ? Lp : Tb;
            const auto o = byCentre(E);
            const FRE_REGION &ei = *o[0], &ej = *o[1], &ek = *o[2];
            // All three pairs are compared, because tops that step down evenly could pass between
            // neighbours and still be far apart at the ends.
            if (std::abs(ei.first_row - ej.first_row) > q.h6 || std::abs(ej.first_row - ek.first_row) > q.h6 ||
                std::abs(ei.first_row - ek.first_row) > q.h6)
                return 0;
            if ((a == 3 && ei.last_row <= deep) || (b == 3 && tb0.last_row <= deep))
                return 0;
            if (ek.last_row <= deep)
                return 0;
            // The middle opening must stop at least h8 above the bottom bay, leaving ink for the
            // inner peak.
            if (ej.last_row >= bb.first_row || bb.first_row - ej.last_row < q.h8)
                return 0;
            return W();
        }
        return 0;
    }
    if (!(a == 2 && b == 1))
        return 0;
    // Two closed loops below a top bay, with no opening at the foot. Both loops must span row h3,
    // and the ink must be narrower near the foot than at h2.
    if (count(s->deep_bottom_bays) != 0 || count(s->shallow_top_bays) != 0 || lp0.first_row > q.h3 ||
        lp0.last_row < q.h3 || lp1.first_row > q.h3 || lp1.last_row < q.h3 || tb0.last_row >= lp0.first_row ||
        tb0.last_row >= lp1.first_row || bw(s, q.h - q.h12) >= bw(s, q.h2) ||
        (strokes(s, -5, 4) && tb0.first_start < tb0.mid_left && tb0.first_end > tb0.mid_right))
        return 0;
    return W();
}

int wTopAndBottom(FRE_CHAR_STATE* s)
{
    // Here only one top and one bottom bay are deep, so the missing opening must be found
    // elsewhere: as a loop, as a bay at the side, or through the single_bay mark.
    const Rungs q(s);
    const Edges g{s};
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &bb = reg(s->deep_bottom_bays, 0), &lp = reg(s->loops, 0),
                     &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0);
    auto w = [&] { return accept(s, kw, 16, {kW}); };
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) <= 1 &&
          count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 1 && count(s->shallow_bottom_bays) == 0 &&
          bb.single_bay == 0))
        return 0;
    if (tb.mid_right < bb.gravity_col && tb.last_row > q.h2 + q.h4 && bb.first_row < q.h2 + q.h12)
        return 0;
    if (count(s->loops) == 1 && lp.first_row > bb.first_row)
        return 0;
    const int nLb = count(s->left_bays), nRb = count(s->right_bays);
    // 1.
    bool middle = false;
    if (count(s->loops) == 1) {
        const int d = std::abs(lp.first_row - tb.first_row);
        // The loop counts as a partner of the top bay when their floors are level within h6 and
        // their tops are either that close or closer than the left stroke's thickness.
        middle = !(d > q.h6 && d >= g.start(lp.mid_row, 1) - fre::LeftmostBk(s, lp.mid_row)) &&
                 std::abs(lp.last_row - tb.last_row) <= q.h6 && tb.single_bay == 0;
    } else
        middle = tb.single_bay != 0;
    if ((s->left_stroke == 1 || s->left_stroke == 3) && (s->right_stroke == -2 || s->right_stroke == -1) &&
        nLb == 0 && nRb == 0 && middle && s->foot_left == 0 && s->foot_right == 0) {
        if ((s->inner_line_code == 1 || s->inner_line_code == 2) &&
            (s->inner_line_run == -3 || s->inner_line_run == -1) && bb.first_end <= q.w2 + q.w8 &&
            tb.gravity_col < bb.first_end && bb.first_end > q.w3 && bb.first_start >= tb.mid_left + q.w8 &&
            s->top_left_col < s->bottom_left_col)
            return w();
        const int a4 = meanSpan(s, 1, q.h12), b4 = meanSpan(s, q.h - q.h8, q.h - 1);
        // meanSpan can give -1, so both results are checked before they are compared. The glyph
        // must be at least as wide at the top as at the foot.
        if (a4 != -1 && b4 != -1 && a4 >= b4 && q.h4 <= tb.last_row && tb.last_row <= q.h - q.h12 &&
            bb.first_row >= q.h6 && std::abs(tb.gravity_col - q.w2) <= q.w3 && std::abs(bb.gravity_col - q.w2) <= q.w6 &&
            bb.first_row <= q.h2 + q.h4)
            return w();
    }
    // 2.
    if (nLb == 0) {
        if (nRb == 0)
            return 0;
        // The last opening has run out through the right side. Whatever falls out of this block
        // has no left bay and is refused by step 3.
        if (nRb == 1 && rb.kind == 2 && in(rb.first_row, 1, q.h2)) {
            if (fre::RightmostBk(s, rb.first_row - 1) >= bb.mid_left && rb.gravity_col > bb.gravity_col &&
                tb.gravity_col < bb.gravity_col && tb.last_row >= q.h3 + q.h12 && bb.first_row < q.h2 + q.h524 &&
                tb.mid_left < bb.mid_left) {
                // How far the side bay ends below the top bay. The fixed 3 keeps small glyphs from
                // being refused when h4 is less than that.
                const int e = rb.last_row - tb.last_row;
                if (e <= 3)
                    return w();
                if (e > q.h4)
                    return 0;
                return w();
            }
        }
    }
    // 3.
    if (nLb != 1 || nRb != 0 || (lb.kind == 8 && lb.first_row >= q.h2) || (lb.kind == 6 && lb.last_row > q.h4) ||
        (lb.kind != 6 && lb.kind != 8) || lb.gravity_col >= bb.gravity_col || tb.gravity_col <= bb.gravity_col ||
        tb.last_row < q.h3 + q.h12 || bb.first_row >= q.h2 + q.h524)
        return 0;
    if (bb.first_row >= q.h3)
        return w();
    // A bottom bay that starts above h3 is accepted only if the top bay begins no further right
    // than the bottom bay's right side.
    if (tb.mid_left > bb.mid_right)
        return 0;
    return w();
}

int wTwoTopsOneBottom(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &t0 = reg(s->deep_top_bays, 0), &t1 = reg(s->deep_top_bays, 1), &bb = reg(s->deep_bottom_bays, 0),
                     &st = reg(s->shallow_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0),
                     &lb = reg(s->left_bays, 0);
    const int ls = s->left_stroke, rs = s->right_stroke;
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 2 && count(s->deep_bottom_bays) == 1 &&
          (count(s->shallow_top_bays) == 0 ||
           (count(s->shallow_top_bays) == 1 && q.w3 <= st.gravity_col && st.gravity_col <= q.w2 + q.w6)) &&
          (count(s->shallow_bottom_bays) == 0 ||
           (count(s->shallow_bottom_bays) == 1 && sb.gravity_col != bb.gravity_col && sb.wide_len <= q.w8)) &&
          (ls == 1 || ls == 2 || ls == 3) && (rs == -2 || rs == -1) && count(s->left_bays) <= 1 &&
          count(s->right_bays) == 0 && bb.single_bay == 0 &&
          (s->foot_left == 0 || (ls == 2 && s->foot_left <= 2)) && s->foot_right == 0 &&
          (count(s->left_bays) == 0 || lb.kind == 6) && t0.last_row >= q.h3 && t1.last_row >= q.h3 &&
          std::abs(t0.last_row - t1.last_row) <= q.h4 && !(t0.last_row <= bb.first_row && bb.first_row > q.h - q.h8) &&
          !(std::abs(le[1] - le[2]) <= 1 && std::abs(le[3] - le[2]) <= 1 && re[1] - re[2] > 1 && re[2] - re[3] > 1 &&
            bb.first_row < q.h3)))
        return 0;
    // The bottom bay has to lie between the two top bays, whichever comes first in the list.
    // Centres 10, 20, 30 for t0, bb, t1 pass by the first route; with t0 and t1 exchanged the last
    // line accepts them.
    bool routeP;
    if (le[2] <= le[4] + 1 && t0.gravity_col < bb.gravity_col)
        routeP = true;
    else if (le[2] < le[4] + 1 && le[2] < le[3] + 1)
        routeP = false;
    else
        routeP = !(t0.gravity_col >= bb.mid_right);
    if (routeP && t1.gravity_col > bb.gravity_col)
        return accept(s, kw, 16, {kW});
    if (t1.gravity_col >= bb.gravity_col)
        return 0;
    return t0.gravity_col > bb.gravity_col ? accept(s, kw, 16, {kW}) : 0;
}

int wTwoTops(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &t0 = reg(s->deep_top_bays, 0), &t1 = reg(s->deep_top_bays, 1), &sb = reg(s->shallow_bottom_bays, 0),
                     &lb = reg(s->left_bays, 0);
    const Jumps lsj{s->left_jumps};
    auto w = [&] { return accept(s, kw, 16, {kW}); };
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 2 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) == 0 &&
          count(s->shallow_bottom_bays) <= 1 && std::abs(t0.last_row - t1.last_row) < q.h6 &&
          std::abs((t1.mid_right - t1.mid_left) - (t0.mid_right - t0.mid_left)) <= q.w12 && s->foot_left == 0 &&
          s->foot_right == 0 && count(s->right_bays) == 0))
        return 0;
    // With an upright left edge, a rightmost bay that swells in the middle is a bowl. A middle
    // edge at 30 against ends at 26 and 25 exceeds kArmSlack both times and is refused.
    if (std::abs(le[1] - le[3]) <= 1) {
        const int m = std::max(t0.mid_right, t1.mid_right);
        if (m - std::max(t0.first_end, t1.first_end) > kArmSlack && m - std::max(t0.last_end, t1.last_end) > kArmSlack)
            return 0;
    }
    if (count(s->shallow_bottom_bays) == 0) {
        if (count(s->left_bays) != 0)
            return 0;
        const int c = s->top_left_col;
        // Near-upright sides that draw in only at the foot are enough on their own; otherwise a
        // single jump in the upper left edge and two deep bays are needed.
        if (std::abs(le[1] - c) <= q.w12 && std::abs(le[2] - c) <= q.w12 && std::abs(le[3] - c) <= q.w12 &&
            std::abs(c - s->bottom_left_col) <= q.w - q.w8 && std::abs(s->top_right_col - re[1]) <= q.w12 &&
            std::abs(s->top_right_col - re[2]) <= q.w12 && s->top_right_col >= re[3] && re[4] < re[3] &&
            re[3] > s->bottom_right_col + q.w8)
            return w();
        if (lsj.n() != 1 || lsj.row(1) >= 0 || std::abs(lsj.row(1)) > q.h2 || t0.last_row <= q.h2 + q.h6 ||
            t1.last_row <= q.h2 + q.h6 || !(s->right_stroke == -1 || s->right_stroke == -2 || s->right_stroke == -5))
            return 0;
        return w();
    }
    // The notch under the glyph must lie between the bays in list order and be at least h12 high,
    // so that a ragged base line does not pass for it.
    if (t0.gravity_col >= sb.gravity_col || t1.gravity_col <= sb.gravity_col || sb.last_row - sb.first_row < q.h12)
        return 0;
    if (count(s->left_bays) != 0) {
        if (!(count(s->left_bays) == 1 && lb.kind == 6 && lb.last_row < q.h2 && lb.open_end < q.w4 && re[0] < re[1] &&
              re[2] > re[3] && re[4] < re[3]))
            return 0;
        return w();
    }
    if (std::abs(le[1] - le[2]) > q.w6 || std::abs(le[2] - le[3]) > q.w12 || std::abs(le[3] - le[4]) > q.w12 ||
        re[1] < re[2] || re[2] < re[3] || re[4] > re[3])
        return 0;
    return w();
}

// ---- x ----

struct Waist {
    // Two independent signs of a crossing: band says the measured waist lies in the middle range
    // by row and width, wide says both side margins are deep and nearly equal.
    bool band, wide;
};

Waist waistAt(const FRE_CHAR_STATE* s, const Rungs& q, int from, int to)
{
    const Margins m = widestMargins(s, from, to);
    const int lo = q.h3 + q.h12, hi = q.h2 + q.h12;
    return {in(s->waist_row, lo, hi) && in(s->waist_width, lo, hi),
            m.left >= q.w4 && m.right >= q.w4 && std::abs(m.left - m.right) <= q.w8};
}

int xAccept(FRE_CHAR_STATE* s) { return accept(s, kx, 16, {kX}); }

int xLoopOverBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &lp = reg(s->loops, 0), &bb = reg(s->deep_bottom_bays, 0);
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 1 &&
          count(s->deep_bottom_bays) == 1 && lp.last_row < bb.first_row && count(s->deep_top_bays) == 0 &&
          count(s->shallow_bottom_bays) == 0))
        return 0;
    // The crossing is looked for halfway between the openings: a loop ending at row 12 and a bay
    // starting at 21 give rows 16 to 18.
    const int m = (bb.first_row + lp.last_row) >> 1;
    const Waist wst = waistAt(s, q, m, m + 2);
    const int d = lp.gravity_col - bb.gravity_col;
    // The centres may differ by w8 or by 3 columns, whichever is larger, so narrow glyphs are not
    // held to a tolerance of one or two columns.
    if (std::abs(d) > q.w8 && std::abs(d) > 3)
        return 0;
    if (lp.mid_row >= q.h2 || bb.mid_row <= q.h2)
        return 0;
    if (wst.band)
        return xAccept(s);
    return wst.wide ? xAccept(s) : 0;
}

int xNoDeepBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &st = reg(s->shallow_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0))
        return 0;
    const int lo = q.h3 + q.h12, hi = q.h2 + q.h12;
    if (count(s->loops) == 0 && count(s->deep_bottom_bays) == 0 && count(s->deep_top_bays) == 0 &&
        count(s->shallow_bottom_bays) == 1) {
        const int m = (st.last_row + sb.first_row) >> 2;
        const Waist wst = waistAt(s, q, m - 1, m + 1);
        if (std::abs(st.gravity_col - sb.gravity_col) > q.w8 || std::abs(st.mid_right - sb.mid_right) > q.w8 ||
            st.mid_row >= q.h2 || sb.mid_row <= q.h2 || std::abs((sb.last_row - st.first_row) - q.h) >= q.h3)
            return 0;
        if (s->has_waist != 0 && wst.band)
            return xAccept(s);
        if (!wst.wide)
            return 0;
        // Broad glyphs are accepted on their margins alone: at width 20 this holds up to height
        // 30. Taller ones must first be told from a straight stem with wider ends.
        if (q.h <= (3 * q.w) / 2)
            return xAccept(s);
        if (lsj.n() != 2 || rsj.n() != 2)
            return xAccept(s);
        if (lsj.row(1) >= 0 || std::abs(lsj.row(1)) >= q.h4 || lsj.row(2) < 1 || lsj.row(2) <= q.h2 + q.h4)
            return xAccept(s);
        if (rsj.row(1) >= 0 || std::abs(rsj.row(1)) >= q.h4 || rsj.row(2) < 1 || rsj.row(2) <= q.h2 + q.h4)
            return xAccept(s);
        const int k = re[2] - le[2];
        // Refusal needs every sign at once: two jumps on each edge near top and bottom, and a
        // width just inside the left jumps equal to the middle width. One miss is enough to
        // accept.
        if (std::abs(ext(s, std::abs(lsj.row(1)) + 1) - k) >= q.h12 ||
            std::abs(ext(s, std::abs(lsj.row(2)) - 1) - k) >= q.h12)
            return xAccept(s);
        return 0;
    }
    // Without a shallow bay below, the outline itself must be an hourglass, with widths such as
    // 20, 12, 18, and the waist must confirm it.
    if (count(s->shallow_bottom_bays) != 0 || q.h - q.w >= q.w4 || re[1] - le[1] <= re[2] - le[2] ||
        re[2] - le[2] >= re[3] - le[3] || s->has_waist == 0 || s->waist_row <= lo || s->waist_row >= hi ||
        s->waist_width <= lo)
        return 0;
    return s->waist_width < hi ? xAccept(s) : 0;
}

int xTopOverBottom(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &bb = reg(s->deep_bottom_bays, 0), &rb0 = reg(s->right_bays, 0),
                     &lb0 = reg(s->left_bays, 0), &lbl = lastReg(s->left_bays), &rbl = lastReg(s->right_bays);
    const int m = (bb.first_row + tb.last_row) >> 1;
    const Margins mx = widestMargins(s, m, m + 2);
    const Waist wst = waistAt(s, q, m, m + 2);
    const int lo = q.h3 + q.h12, hi = q.h2 + q.h12;
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0))
        return 0;
    if (count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 1 && count(s->right_bays) == 1 &&
        ((rb0.kind == 4 && rb0.wide_len - tb.wide_len > 3) || (rb0.kind == 2 && rb0.wide_len - bb.wide_len > 3)))
        return 0;
    if (!(count(s->loops) == 0 && count(s->deep_bottom_bays) == 1 && count(s->deep_top_bays) == 1 &&
          count(s->shallow_bottom_bays) <= 1 && count(s->shallow_top_bays) <= 1))
        return 0;
    // Fallback for glyphs that fail an arm check. It drops the outline rules but wants everything
    // else together: bays on opposite sides of h2, both margins, listed stroke codes and a central
    // waist.
    auto finalStep = [&]() -> int {
        if (tb.last_row >= q.h2 || bb.first_row <= q.h2 || bb.first_row - tb.last_row <= q.h6 || mx.left < q.w4 ||
            mx.right < q.w4 || !(s->left_stroke == 2 || s->left_stroke == 3 || s->left_stroke == 5) ||
            !(s->right_stroke == -4 || s->right_stroke == -3 || s->right_stroke == -2) || s->has_waist == 0 ||
            s->waist_row <= lo || s->waist_row >= hi || s->waist_width <= lo)
            return 0;
        return s->waist_width < hi ? xAccept(s) : 0;
    };
    if (!(tb.last_end - tb.last_start <= q.w4 && bb.first_end - bb.first_start <= q.w4 && tb.mid_row < q.h2 &&
          bb.mid_row > q.h2))
        return finalStep();
    // When either bay is short, the ink between the bays may be at most h3 high; a longer piece is
    // a stem, not a crossing.
    if (tb.last_row - tb.first_row < q.h6) {
        if (bb.first_row - tb.last_row > q.h3)
            return 0;
    } else if (bb.last_row - bb.first_row < q.h6 && bb.first_row - tb.last_row > q.h3)
        return 0;
    if (s->has_waist != 0 && wst.band)
        return xAccept(s);
    // A thin left margin is forgiven if the left edge runs in and out again by bands, as with
    // columns 2, 4, 6, 4, 3. The right margin has no such exception.
    if (mx.left < q.w4 && !(le[0] < le[1] && le[1] < le[2] && le[2] > le[3] && le[3] > le[4] && le[2] - le[0] >= 3))
        return finalStep();
    if (mx.right < q.w4)
        return finalStep();
    if (le[1] > le[2] && le[3] < le[2])
        return 0;
    if (s->top_left_col > q.w3 && s->left_stroke == 2)
        return 0;
    // An almost upright left edge with a pinched right edge is a stem with two arms, not two
    // crossing strokes.
    if (std::abs(le[1] - le[2]) <= 1 && std::abs(le[2] - le[3]) <= 1) {
        if (re[1] - re[2] > 2 && re[3] - re[2] > 2)
            return 0;
        if (s->right_stroke == -4)
            return 0;
    }
    auto lb = [&](int r) { return fre::LeftmostBk(s, r); };
    auto rb = [&](int r) { return fre::RightmostBk(s, r); };
    const int nLb = count(s->left_bays), nRb = count(s->right_bays), h = q.h;
    // The left arm bulges beyond its position at the bay's first row. That is excused if row 1
    // lies about as far out, or if a kind 6 side bay at that height accounts for it. The next
    // three checks do the same for the other arms.
    if (lb(tb.mid_row) < lb(tb.first_row) - q.w12 && !(tb.mid_row > 1 && lb(tb.mid_row) >= lb(1) - q.w12) &&
        !(nLb >= 1 && lb0.kind == 6 && lb0.last_row <= tb.last_row))
        return finalStep();
    if (rb(tb.mid_row) > rb(tb.first_row) + q.w12 && !(tb.mid_row > 1 && rb(tb.mid_row) <= rb(1) + q.w12) &&
        !(nRb >= 1 && rb0.kind == 4 && rb0.last_row <= tb.last_row))
        return finalStep();
    // For the lower arms the reference is row h - 2, and the last side bay of the list is used
    // instead of the first.
    if (lb(bb.mid_row) < lb(bb.last_row) - q.w12 && !(bb.mid_row < h - 2 && lb(bb.mid_row) >= lb(h - 2) - q.w12) &&
        !(nLb >= 1 && lbl.kind == 8 && lbl.first_row >= bb.first_row))
        return finalStep();
    if (rb(bb.mid_row) > rb(bb.last_row) + q.w12 && !(bb.mid_row < h - 2 && rb(bb.mid_row) <= rb(h - 2) + q.w12) &&
        !(nRb >= 1 && rbl.kind == 2 && rbl.first_row >= bb.first_row))
        return finalStep();
    // By now the arms have passed, so a refusal needs all of the listed signs of a very broad,
    // deeply notched glyph; a single miss accepts it.
    if (q.w <= h + q.h3 + q.h12 || tb.last_row <= q.h2 || re[0] - re[2] <= q.h4 || re[4] - re[2] <= q.h4 ||
        bb.first_row < q.h2 + q.h8 || s->diff_sum_top_left >= -1 || q.w - re[2] - le[2] <= q.h4)
        return xAccept(s);
    return 0;
}

int xOneBottomBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t* le = s->left_profile;
    const FRE_REGION &bb = reg(s->deep_bottom_bays, 0), &st = reg(s->shallow_top_bays, 0);
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_bottom_bays) == 1 && count(s->deep_top_bays) == 0 && count(s->shallow_bottom_bays) == 0))
        return 0;
    const int m = (bb.first_row + st.last_row) >> 1;
    const Waist wst = waistAt(s, q, m, m + 2);
    // A shallow bay above stands in for the deep one, provided it is centred over the bottom bay
    // and either sign of a waist is present.
    if (count(s->shallow_top_bays) == 1 && std::abs(st.gravity_col - bb.gravity_col) <= q.w8 && st.mid_row < q.h2 &&
        bb.mid_row > q.h2 && (wst.band || wst.wide))
        return xAccept(s);
    // With no bay on top, the top row must overhang the first band by at least 3 columns on both
    // sides, and the stroke codes must fit.
    if (count(s->shallow_top_bays) != 0 || !strokes(s, -4, 5) || le[1] - fre::LeftmostBk(s, 0) < 3 ||
        fre::RightmostBk(s, 0) - s->right_profile[1] < 3)
        return 0;
    if (wst.band)
        return xAccept(s);
    return wst.wide ? xAccept(s) : 0;
}

} // namespace

extern "C" {

int FRE_latin_V(FRE_CHAR_STATE* s)
{
    // Hooks and a right bay of kind 4 rule out v before the key is looked at, so no branch below
    // has to test for them.
    if (bigHook(s))
        return 0;
    if (count(s->right_bays) == 1 && reg(s->right_bays, 0).kind == 4)
        return 0;
    switch (s->shape_key) {
    case 1101:
    case 1201:
    case 1301:
    case 1501:
    case 2601:
    case 4101:
    case 6101: return vShape(s);
    default: return 0;
    }
}

int FRE_latin_W(FRE_CHAR_STATE* s)
{
    // The key only selects the test; each test counts parts, loops and bays again for itself. Keys
    // not listed are refused.
    switch (s->shape_key) {
    case 1117:
    case 1118: return wCrossed(s);
    case 1105:
    case 1106:
    case 1115:
    case 1605:
    case 1606:
    case 6105: return wTopAndBottom(s);
    case 1108:
    case 6108: return wTwoTopsOneBottom(s);
    case 1104:
    case 1304:
    case 2304:
    case 6104:
    case 6304: return wTwoTops(s);
    default: return 0;
    }
}

int FRE_latin_X(FRE_CHAR_STATE* s)
{
    // Keys 1106 and 1606 also lead to a w test, as one deep bay above and one below fit both
    // letters. The two verifiers tell them apart by the position of the bays and the waist.
    switch (s->shape_key) {
    case 3213: return xLoopOverBay(s);
    case 1100:
    case 1200:
    case 3100:
    case 3200:
    case 6100:
    case 6600: return xNoDeepBay(s);
    case 1106:
    case 1206:
    case 1606:
    case 3106:
    case 3206:
    case 3606:
    case 6206:
    case 6606:
    case 6706:
    case 7606:
    case 7706: return xTopOverBottom(s);
    case 1202:
    case 1702:
    case 3102:
    case 3202:
    case 3602: return xOneBottomBay(s);
    default: return 0;
    }
}

} // extern "C"
