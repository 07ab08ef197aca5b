// Verifiers of c, k and p, whose small and capital forms share one shape:
// the case is left to the height check of the line, so each writes the
// form its path stands for first and the other case as a candidate.
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// Decides whether a character shape is a c, k or p by testing measurements already held in its
// FRE_CHAR_STATE. The three extern functions at the end are the entries: each applies some shared
// rejections, then uses the shape key and, for c, the number of right bays to pick one static
// verifier. A verifier checks the exact set of loops and bays it expects, then runs numbered rules
// in which the first return wins, so reordering rules changes results. Zero means rejected and
// leaves the state to other verifiers; success goes through accept or acceptCodeOnly, which take
// the state and the code to write. Bays, jumps and margins are compared with fractions of width
// and height from Rungs, so most limits scale with the glyph.
constexpr uint16_t kc = 99, kC = 67, ke = 101, kG = 71, kt = 116, kLess = 60, kParen = 40;
constexpr uint16_t kk = 107, kK = 75, kX = 88, kx = 120;
constexpr uint16_t kp = 112, kP = 80, kr = 114;
// the right-bay arms of a split c and the bowl's sides may differ by this
constexpr int kMouthSlack = 3;
// a jump or step that counts as a real move of the edge in the c rules
constexpr int kMove = 3;
// proportions compared as real numbers
constexpr double kRoundC = 1.1, kSquatC = 2.3, kTallC = 2.5, kWideRatio = 1.5;

// Both ends are excluded: in(v, 5, 9) holds for 6, 7 and 8. Signed jump rows are sometimes passed
// without abs, and with a lower bound of zero or more a negative row then fails, which filters by
// direction as well as by place.
bool in(int v, int lo, int hi) { return lo < v && v < hi; }

// ---- c ----

int cSplitOpening(FRE_CHAR_STATE* s)
{
    // References are taken before the counts are known. The fields are read inside the && chain
    // after the count tests, so those tests must stay in front of the region comparisons.
    const Rungs q(s);
    const FRE_REGION_LIST *Tb = s->deep_top_bays, *Rb = s->right_bays;
    const FRE_REGION &tb = reg(Tb, 0), &r0 = reg(Rb, 0), &r1 = reg(Rb, 1);
    const int16_t* le = s->left_profile;
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 && count(Tb) == 1 &&
          count(Rb) <= 2 && count(s->left_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          count(s->shallow_top_bays) == 0 && count(Rb) == 2 && r0.kind == 4 && r1.kind == 2 && r0.last_row < q.h2 &&
          r1.first_row > q.h2 && tb.last_row < r0.last_row && tb.mid_left > r0.gravity_col))
        return 0;
    // A left edge not coded 4 can still pass by its samples: its middle must lie at least kMove
    // columns left of both ends. With le[0] = 5, le[2] = 2 and le[4] = 5 both differences are 3,
    // which is just enough.
    if (s->left_stroke != 4 && !(le[0] - le[2] >= kMove && le[4] - le[2] >= kMove))
        return 0;
    // The two bays must open over nearly the same columns, since they are halves of one mouth, and
    // the top bay must end left of the ink on the upper bay's last row. The two left sums must
    // have opposite signs, negative above and positive below.
    if (!(s->diff_sum_top_left <= -2 && s->diff_sum_bottom_left >= 2 &&
          std::abs(r0.open_start - r1.open_start) <= kMouthSlack &&
          std::abs(r0.open_end - r1.open_end) <= kMouthSlack && tb.mid_right < fre::RightmostBk(s, r0.last_row)))
        return 0;
    return accept(s, kc, 16, {kC});
}

// Two right bays: the opening of a c split by a short inner spur.
int cTwoBays(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    const FRE_REGION_LIST* Rb = s->right_bays;
    const FRE_REGION &r0 = reg(Rb, 0), &r1 = reg(Rb, 1);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const Profile R{s->right_profile};
    const Jumps rsj{s->right_jumps};
    const int w = q.w, h = q.h;
    if (!(s->top_right_col - fre::RightmostBk(s, r0.open_row) < q.h3))
        return 0;
    // Heights are inclusive, so a bay on rows 4 to 9 counts 6. The widths are sampled one row
    // inside each bay, on the sides that face the spur, so W0 and W1 compare the two arms close to
    // it.
    const int H0 = r0.last_row - r0.first_row + 1, H1 = r1.last_row - r1.first_row + 1;
    const int W0 = lastBlack(s, r0.last_row - 1), W1 = lastBlack(s, r1.first_row + 1);
    const int rowE = r1.first_row + 1;
    // Edges numbers its runs from 0, unlike Profile and Jumps, which count from 1, so n - 2 is the
    // last run but one and E1 is the column just after it. With fewer than two runs E1 stays 0,
    // which satisfies the E1 test below instead of sparing the shape.
    const int E1 = g.n(rowE) >= 2 ? g.end(rowE, g.n(rowE) - 2) + 1 : 0;
    // 1.
    // 1. the bars (this step rejects or goes on)
    if (s->top_hbar != 0 && s->bottom_hbar != 0) {
        if (s->top_hbar_width > q.w2 + q.w3 && s->bottom_hbar_width > q.w2 + q.w3 && s->upper_hbar != 0 &&
            s->upper_hbar_width < q.w2 + q.w4)
            return 0;
        // A wide middle bar lying between the top and bottom bars, and between the two bays,
        // speaks against a c. A left edge coded 4 whose samples 1 and 3 both lie more than 2
        // columns right of sample 2 is excused, because it is clearly round.
        if (s->middle_hbar != 0 && s->top_hbar_last < s->middle_hbar_first &&
            s->bottom_hbar_first > s->middle_hbar_last && s->middle_hbar_width > q.w2 + q.w12 &&
            !(s->left_stroke == 4 && le[1] - le[2] > 2 && le[3] - le[2] > 2) &&
            !(s->middle_hbar_first > r1.mid_row && s->middle_hbar_last > r1.mid_row) &&
            r0.last_row < s->middle_hbar_first && r1.first_row > s->middle_hbar_last)
            return 0;
    }
    // 2. - 10.
    if (H1 > 3 * H0 && W1 > W0 + 1)
        return 0;
    // Doubling is too weak a test when W0 is 1, as 2 would already reach it, so that case asks for
    // W1 above 5. With W0 = 3 and W1 = 6 the shape is rejected, provided the lower bay starts no
    // lower than q.h2 + q.h6.
    if ((W0 > 1 && W1 >= 2 * W0 && r1.first_row <= q.h2 + q.h6) || (W0 == 1 && W1 > 5 && r1.first_row <= q.h2 + q.h6))
        return 0;
    if (count(s->shallow_bottom_bays) == 1 && reg(s->shallow_bottom_bays, 0).gravity_col > q.w2)
        return 0;
    // The q.w6 > 2 condition exempts narrow glyphs, where a difference of a few columns in arm
    // width means little.
    if (W0 > 1 && H1 > 2 * H0 && W1 - W0 > q.w6 && q.w6 > 2 && R.n() > 0 && R.row(R.n()) < q.h2 &&
        E1 < q.w2 + q.w8)
        return 0;
    // The ratio is taken in real numbers so that it is not truncated: W0 = 6 against W1 = 4 meets
    // 1.5 exactly and goes on to the mouth tests, while W0 = 5 does not.
    if (s->upper_hbar != 0 && s->upper_hbar_width > q.w2 + q.w3 &&
        static_cast<double>(W0) >= kWideRatio * static_cast<double>(W1) && r0.mid_right > r0.open_end &&
        (r0.open_end - r0.open_start < q.w4 || r0.open_end - g.start(r0.open_row + 1, 1) < q.w4))
        return 0;
    // Rejects a nearly shut upper mouth over a much wider lower one. With q.w6 = 3 and q.w4 = 5,
    // an upper mouth of 2 and a lower one of 8 differ by 6 and fail if the lower one also ends
    // further right.
    if (r0.open_end - r0.open_start <= q.w6 &&
        (r1.open_end - r1.open_start) - (r0.open_end - r0.open_start) > q.w4 && r0.open_end < r1.open_end)
        return 0;
    if (s->top_hbar == 0 && s->bottom_hbar != 0 && s->bottom_hbar_width > q.w2 + q.w4 && s->left_stroke != 4)
        return 0;
    // The row is used with its sign, so a jump in the negative direction falls below q.h6 and does
    // not reject here.
    if (rsj.n() > 0 && q.h6 <= rsj.row(1) && rsj.row(1) < q.h3)
        return 0;
    if (re[4] > fre::RightmostBk(s, r1.mid_row) + 1 || s->diff_sum_bottom_right > 1 ||
        (rsj.n() > 0 && in(rsj.row(rsj.n()), r1.first_row, r1.last_row) && rsj.size(rsj.n()) > kMove))
        return 0;
    // Glyphs more than twice as tall as wide are settled here by the left edge alone: it must
    // curve in both halves, or the answer is 0. The spur and bay-height rules below are not
    // reached for them.
    if (h > 2 * w) {
        if (s->diff_sum_top_left < -q.w8 && s->diff_sum_bottom_left > q.w8)
            return accept(s, kc, 24, {kC, ke, kG});
        return 0;
    }
    // Samples the ink on the row halfway between the bays. With a middle bar present, a spur
    // reaching more than one column past the start of the upper mouth is taken as a crossbar and
    // rejected.
    if (s->middle_hbar != 0 && s->middle_hbar_width > q.w3 &&
        fre::RightmostBk(s, (r0.last_row + r1.first_row) / 2) - r0.open_start > 1)
        return 0;
    // When the upper bay is taller by at least two rows and the lower one is far away or starts
    // low, G is left out of the candidates; otherwise it stays in.
    if (H0 - H1 > 1 && (r1.first_row - r0.last_row >= q.h3 + q.h12 || r1.first_row >= q.h2 + q.h4))
        return accept(s, kc, 24, {kC, ke});
    return accept(s, kc, 24, {kC, ke, kG});
}

// Takes a c whose opening shows as a single bay. Kind 2 must start below q.h2 and kind 4 must end
// above it; the rows in the other half are then measured for margin, and a kind outside these two
// gives 0.
int cOneBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION& b = reg(s->right_bays, 0);
    const Profile R{s->right_profile};
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const Edges g{s};
    const int n = R.n();
    // The sign of a profile row gives the direction of the move and its absolute value the row,
    // hence abs wherever the place alone matters. Here a first move above the bay itself rules the
    // shape out.
    if (n > 0 && b.kind == 4 && b.last_row < q.h2 && std::abs(R.row(1)) < b.first_row)
        return 0;
    if (b.kind == 2) {
        if (n > 0 && b.last_row > q.h2 && std::abs(R.row(n)) > b.last_row)
            return 0;
        if (!(b.first_row > q.h2 && b.open_end - b.open_start >= q.w4))
            return 0;
        if ((n == 1 || n == 2) && in(std::abs(R.row(1)), q.h3, q.h2 + q.h12) &&
            b.last_row - std::abs(R.row(1)) > q.h6)
            return 0;
        // Row 0 stands for no wing, so it must be tested before the row is used for a lookup. A
        // wing sticking out past both re[0] and re[2] rejects when those two samples are within 3
        // columns of each other.
        const int wr = s->single_wing_row_b;
        if (wr != 0 && fre::RightmostBk(s, wr) > re[0] && fre::RightmostBk(s, wr) > re[2] &&
            std::abs(re[0] - re[2]) < 4)
            return 0;
        const Margins M = trailingMargins(s, 1, q.h4);
        // First way in: the upper rows keep little left margin and le[1] is close to the left
        // side. A shape that misses this can still pass below on the curve of its left edge, if it
        // is not too tall for its width.
        if (M.left < q.w3 && le[1] <= q.w6)
            return accept(s, kc, 24, {kC, ke});
        if (s->diff_sum_top_left < -q.w8 && s->diff_sum_bottom_left > q.w8 &&
            static_cast<double>(q.h) < kSquatC * static_cast<double>(q.w)) {
            // A bar at least q.w2 + q.w524 wide that sits near the middle, with one right-edge
            // move above it and one below, is rejected even though the left edge is round. The
            // R.n() > 1 test keeps the first and last moves distinct.
            if (s->middle_hbar != 0 && s->middle_hbar_width >= q.w2 + q.w524 && q.h3 < s->middle_hbar_first &&
                s->middle_hbar_last < q.h2 + q.h6 && R.n() > 1 && std::abs(R.row(1)) < s->middle_hbar_first &&
                std::abs(R.row(n)) > s->middle_hbar_last)
                return 0;
            return accept(s, kc, 24, {kC, ke});
        }
        return 0;
    }
    if (b.kind == 4 && b.last_row < q.h2 && b.open_end - b.open_start >= q.w4) {
        // With the bay in the upper part, the margins are read from the lower rows down to the
        // last one, h - 1.
        const Margins M = trailingMargins(s, q.h2 + q.h4, q.h - 1);
        if (!(M.left >= q.w3 && s->left_stroke != 4)) {
            // The bay may start lower the wider the ink is at row q.h2. If the outermost columns
            // there are 4 apart, first_row must be below 3 * 4 + 3 = 15. This path offers t, while
            // the stricter one below offers C alone.
            if (le[3] <= q.w6 && b.open_end - g.start(b.open_row + 1, 1) >= q.w4 &&
                b.first_row < 3 * (fre::RightmostBk(s, q.h2) - fre::LeftmostBk(s, q.h2)) + 3)
                return accept(s, kc, 24, {kC, kt});
        }
        // Also reached when the t path was tried and failed, but it needs M.left of at least q.w3,
        // so of those shapes it can help just the ones with left_stroke 4.
        if (s->diff_sum_top_left < -3 && s->diff_sum_bottom_left > 2 && s->foot_right > q.w3 && M.left >= q.w3)
            return accept(s, kc, 16, {kC});
        return 0;
    }
    return 0;
}

// Handles a c so open that no bay was recorded. The right edge has to show the opening: either two
// profile moves, judged first, or jumps or samples that draw in at the middle. The looser paths
// come last and offer signs of similar shape as well.
int cNoBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Profile R{s->right_profile};
    const Jumps rsj{s->right_jumps};
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const int h = q.h, w = q.w;
    const int n = R.n();
    if (n == 2) {
        if (FRE_cross_detect(s, 0, q.h2) == 1)
            return 0;
        const int t = R.row(1), b = R.row(2);
        // The upper move must be negative and the lower one positive, so the right edge changes
        // direction between them. A missing upper bar gives the plain result, and one whose last
        // row lies strictly between the two moves gives the code with no candidate list.
        if (t < 0 && b > 0 && s->left_stroke == 4 && s->middle_hbar == 0 && s->diff_sum_top_left <= -q.w8 &&
            s->diff_sum_bottom_left >= q.w8) {
            if (s->upper_hbar == 0)
                return accept(s, kc, 16, {kC});
            if (s->upper_hbar_last > std::abs(t) && s->upper_hbar_last < std::abs(b))
                return acceptCodeOnly(s, kc);
            return accept(s, kc, 24, {kC, ke});
        }
        if (s->top_hbar != 0 && s->bottom_hbar != 0) {
            const bool middleLow = s->middle_hbar != 0 && s->middle_hbar_last <= std::abs(b);
            if (!middleLow && w > q.h3 + q.h12 && s->upper_hbar == 0) {
                const bool shortTop =
                    s->top_hbar_width <= q.w2 + q.w6 && (std::abs(t) >= q.h3 || R.size(1) <= q.w2 + q.w6);
                // Needs either two right feet of nearly equal length or two long moves of nearly
                // equal size on either side of q.h2. Equal means within 2: feet of 7 and 9 pass, 7
                // and 10 do not. A left foot at top or bottom blocks both ways.
                if (!shortTop && s->bottom_hbar_width > q.w2 + q.w6 && s->foot_left == 0 && s->top_foot_left == 0 &&
                    ((s->foot_right >= q.w3 && s->top_foot_right >= q.w3 &&
                      std::abs(s->top_foot_right - s->foot_right) <= 2) ||
                     (t < 0 && b >= 1 && std::abs(t) < q.h2 && q.h2 < std::abs(b) && R.size(1) >= q.w3 &&
                      R.size(2) >= q.w3 && std::abs(R.size(1) - R.size(2)) <= 2)))
                    return accept(s, kc, 16, {kC});
            }
        }
    }
    // 2.
    if (n > 1)
        return 0;
    // From here on the profile holds at most one move, since any two-move shape not accepted above
    // has been turned away.
    const int m = rsj.n();
    // Three or four jumps are tolerated if one of the three signs of a round left side is present;
    // five or more are refused whatever the left side looks like.
    if (m > 2) {
        if (s->left_stroke != 4 && s->diff_sum_top_left >= -q.w12 && le[0] - le[2] <= q.w12)
            return 0;
        if (m > 4)
            return 0;
    }
    // 3.
    if (!(s->left_stroke == 4 && s->diff_sum_top_left < -q.w4 && s->diff_sum_bottom_left > q.w4 &&
          re[0] - re[2] > q.w3 + q.w12 && re[4] - re[2] > q.w3 + q.w12)) {
        // The wing tests are skipped when both edges bend strongly, as the condition around them
        // shows, so a wing row does not cost a deeply curved c its acceptance.
        if (s->wing_row2 != 0 || s->single_wing_row_a != 0 || s->single_wing_row_b > q.h6)
            return 0;
    }
    // 4.
    if (static_cast<double>(h) > kTallC * static_cast<double>(w))
        return 0;
    if (s->left_stroke != 4) {
        if (le[0] - le[2] < kMove)
            return 0;
        // The lower left needs one proof out of two, the sample difference or the summed one,
        // while the upper left has to pass on the samples.
        if (le[4] - le[2] < kMove && s->diff_sum_bottom_left < kMove)
            return 0;
    }
    // 5.
    if (m > 0) {
        // The first jump must be negative and high and the last positive and low. A single jump
        // cannot be both, so m = 1 ends here and at least two jumps are needed.
        if (!(rsj.row(1) < 0 && std::abs(rsj.row(1)) < q.h3 + q.h12 && rsj.size(1) >= kMove &&
              rsj.row(m) > q.h2 + q.h12 && rsj.size(m) >= kMove && s->top_foot_left == 0 && s->foot_left == 0))
            return 0;
        // The flags are passed as 0 because they depend on the height and are added below. Up to
        // 18 rows the function leaves with 32 before the look-alike signs are written; without
        // jumps that limit is 12 rows.
        accept(s, kc, 0, {kC});
        if (h <= 18) {
            s->verifier_flags |= 32;
            return 1;
        }
    } else {
        if (!(re[0] - re[2] >= kMove && re[4] - re[2] >= kMove))
            return 0;
        accept(s, kc, 0, {kC});
        if (h <= 12) {
            s->verifier_flags |= 32;
            return 1;
        }
    }
    // 6.
    if (static_cast<double>(h) < kRoundC * static_cast<double>(w))
        s->candidates[1] = kLess;
    else {
        // Slot 1 is filled directly, after accept has run, so this must stay behind the accept
        // calls. For w = 20 the limit is about 22 rows: a glyph of 20 rows gets '<' alone, and one
        // of 30 gets '(' first and then '<'.
        s->candidates[1] = kParen;
        s->candidates[2] = kLess;
    }
    // Adds bits 16 and 8 together, matching the 24 that other paths pass to accept when they offer
    // a different letter besides the capital.
    s->verifier_flags |= 24;
    return 1;
}

// ---- k ----

int kWaist(FRE_CHAR_STATE* s, Margins mx)
{
    const Rungs q(s);
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &bb = reg(s->deep_bottom_bays, 0);
    const Jumps lsj{s->left_jumps};
    const Profile R{s->right_profile};
    const int Lmax = mx.left, Rmax = mx.right;
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_bottom_bays) == 1 && count(s->deep_top_bays) == 1 && count(s->shallow_top_bays) == 0 &&
          count(s->shallow_bottom_bays) == 0 && count(s->right_bays) == 0))
        return 0;
    // True when the bays come close to each other near the middle and both end narrow, at less
    // than q.w4, as they do where two arms meet a stem. Rules 1 and 4 share it.
    const bool armsMeet = tb.last_row < q.h2 + q.h6 && bb.first_row > q.h3 && tb.single_bay == 0 &&
                          bb.single_bay == 0 && bb.mid_row > tb.mid_row && tb.last_end - tb.last_start < q.w4 &&
                          bb.first_end - bb.first_start < q.w4;
    // 1.
    if (Rmax > q.w724 && Lmax < q.w524 && Rmax - Lmax >= q.w6 && armsMeet) {
        // Strongest evidence: both strokes carry the expected codes and each bay widens by more
        // than q.w3 + q.w12 to the right of its narrow end. No candidate is passed here, not even
        // the small form.
        if (s->right_stroke == -4 && s->left_stroke == 1 && tb.open_end - tb.last_end > q.w3 + q.w12 &&
            bb.open_end - bb.first_end > q.w3 + q.w12)
            return accept(s, kK, 32);
        if (lsj.n() > 0 && q.h6 <= lsj.row(1) && lsj.row(1) < q.h2 + q.h4 && lsj.size(1) > q.h6)
            return 0;
        // Compares the ink right of the top bay with the ink left of it on one row. With 9 columns
        // right, 3 left and q.h4 = 5 the excess is 6, and the shape is rejected because its right
        // side is too heavy.
        if (fre::RightmostBk(s, tb.mid_row) - tb.mid_right - (tb.mid_left - fre::LeftmostBk(s, tb.mid_row)) > q.h4)
            return 0;
        // The other case is absent from this list; X and x are offered instead, since these two
        // bays fit them too. The rule block returns on each path, so such shapes do not reach
        // rules 2 to 5.
        return accept(s, kK, 8, {kX, kx});
    }
    // 2.
    bool three = s->top_left_col < 2 && s->bottom_left_col < 2;
    // A stem with serifs does not start at the left border, so two left feet that are long enough
    // and within one column of each other count as the same proof of a straight stem.
    if (!three)
        three = s->top_foot_left >= q.w8 && s->foot_left >= q.w8 && std::abs(s->top_foot_left - s->foot_left) <= 1;
    // 3.
    if (three && Rmax - Lmax >= q.w524 && bb.first_end > tb.last_end && s->inner_foot[2] >= q.w8 &&
        s->inner_foot[3] == 0 && tb.last_row < q.h2 + q.h6 && Rmax >= q.w524)
        return accept(s, kK, 16, {kk});
    // 4.
    if (s->waist_row == 0 && Rmax >= q.w4 && armsMeet) {
        const int lw = s->single_wing_row_a, rw = s->single_wing_row_b;
        // Wings on both sides within the rows between the bays mean that both outlines stick out
        // at the waist, where a k should be notched on the right.
        if (lw != 0 && rw != 0 && tb.last_row <= lw && lw <= bb.first_row && tb.last_row <= rw && rw <= bb.first_row)
            return 0;
        // The outline must run nearly straight beside each bay: the left edge may drift by less
        // than q.w6 along the top bay, and the other three comparisons allow one column.
        if (std::abs(fre::LeftmostBk(s, tb.mid_row) - fre::LeftmostBk(s, tb.first_row)) < q.w6 &&
            fre::RightmostBk(s, tb.mid_row) <= fre::RightmostBk(s, tb.first_row) + 1 &&
            fre::LeftmostBk(s, bb.mid_row) >= fre::LeftmostBk(s, bb.last_row) - 1 &&
            fre::RightmostBk(s, bb.mid_row) <= fre::RightmostBk(s, bb.last_row) + 1)
            return accept(s, kK, 16, {kk});
    }
    // 5.
    if (tb.last_row >= q.h2 || bb.first_row <= q.h2 || s->top_foot_left < q.w6 || s->foot_left < q.w6 ||
        std::abs(s->foot_left - s->top_foot_left) > q.w8 || R.n() != 1 || R.row(1) < 1 || tb.first_row < R.row(1) ||
        tb.last_end > q.w2 || bb.first_end > q.w2 || s->top_right_col > tb.mid_left)
        return 0;
    // The small form comes first here because the top right corner lies no further right than the
    // top bay's middle and the right edge steps outward before that bay begins, so the stem stands
    // above the arm.
    return accept(s, kk, 16, {kK});
}

// Accepts a k whose arms close into a small loop low on the stem, with one right bay starting
// above it, one below it and a bottom bay under it. The comparisons of rows keep these four parts
// in that vertical order.
int kLoopBetweenArms(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &lo = reg(s->loops, 0), &bb = reg(s->deep_bottom_bays, 0);
    const FRE_REGION &r0 = reg(s->right_bays, 0), &r1 = reg(s->right_bays, 1);
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 1 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 1 && count(s->shallow_top_bays) == 0 &&
          count(s->shallow_bottom_bays) == 0 && bb.first_row > lo.last_row && lo.first_row >= q.h3 + 1 &&
          count(s->right_bays) == 2 && r0.kind == 2 && r1.kind == 2 && r0.first_row < q.h2 &&
          r0.last_row < lo.last_row && r1.first_row > lo.last_row))
        return 0;
    // The loop should be centred left of where the lower right bay ends. A stem coded 2 is let off
    // if that bay ends beyond q.w2 and the middle of the loop still begins left of its end.
    if (lo.gravity_col >= r1.open_end &&
        !(s->left_stroke == 2 && r1.open_end > q.w2 && lo.mid_left < r1.open_end))
        return 0;
    if (bb.gravity_col >= r1.open_end)
        return 0;
    return accept(s, kk, 16, {kK});
}

int kTwoLoops(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    const Profile R{s->right_profile};
    const Jumps rsj{s->right_jumps};
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 2 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) == 0 &&
          count(s->shallow_bottom_bays) == 0))
        return 0;
    // The notch is measured from the row under the upper loop to one row into the lower loop. It
    // must be wider than q.w4 on the right, or two stacked loops would be accepted without a gap
    // between arms.
    const Margins mx = widestMargins(s, l0.last_row + 1, l1.first_row + 1);
    // The loops must stay small, as they come from arms touching the stem. Height here is last
    // minus first, so a loop on rows 4 to 7 counts 3, not 4.
    if (s->waist_row != 0 || R.n() != 1 || rsj.n() > 2 || std::abs(R.row(1)) <= q.h524 ||
        l0.last_row - l0.first_row > q.h6 || l1.last_row - l1.first_row > q.h6 || mx.right <= q.w4)
        return 0;
    return accept(s, kk, 18, {kK});
}

// Covers a k with its legs open at the bottom, in three grades: two right bays, one right bay, or
// none. The fewer the bays, the more the proof rests on edge jumps and on the length of the bare
// stem.
int kBottomBay(FRE_CHAR_STATE* s, Margins mx)
{
    const Rungs q(s);
    const Edges g{s};
    const FRE_REGION& bb = reg(s->deep_bottom_bays, 0);
    const FRE_REGION &lb = reg(s->left_bays, 0), &r0 = reg(s->right_bays, 0), &r1 = reg(s->right_bays, 1);
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps rsj{s->right_jumps};
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const int Rmax = mx.right;
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_bottom_bays) == 1 && count(s->deep_top_bays) == 0 && count(s->shallow_top_bays) == 0 &&
          count(s->shallow_bottom_bays) == 0))
        return 0;
    if (count(s->left_bays) == 1 &&
        ((lb.kind == 8 && lb.first_row < q.h2 + q.h4) || (lb.kind == 6 && lb.last_row > q.h4)))
        return 0;
    // One left move in the wide middle band breaks the straight stem that the rules below take for
    // granted.
    if (L.n() == 1 && in(std::abs(L.row(1)), q.h6, q.h2 + q.h3))
        return 0;
    const int nRb = count(s->right_bays);
    // 1.
    if (nRb == 2 && r0.kind == 2 && r1.kind == 2 && r0.first_row < q.h2 && r1.first_row > q.h2 + q.h6 &&
        Rmax >= q.w3 && fre::RightmostBk(s, r1.first_row) >= fre::RightmostBk(s, r1.last_row)) {
        if (s->left_stroke == 1 && rsj.n() > 0 && r0.first_end < r0.open_start && s->top_right_col > bb.gravity_col)
            return 0;
        return accept(s, kk, 16, {kK});
    }
    // 2.
    if (nRb == 1 && r0.kind == 2 && r0.first_row < q.h2 && r0.last_row < q.h2 + q.h4 &&
        r0.last_row - r0.first_row >= q.h8) {
        // A small right margin together with a bottom bay starting at or above q.h2 skips this
        // rule. Rule 3 then returns 0 because a right bay exists, so skipping amounts to
        // rejection.
        if (!(Rmax <= q.w3 && bb.first_row <= q.h2)) {
            if (le[1] - le[3] <= 1 && r0.last_start >= bb.mid_right + 1)
                return 0;
            const int rs = rsj.n();
            // The rs > 1 test must stay first, since row(rs - 1) would otherwise ask for entry 0
            // of a list counted from 1. Two large outward jumps low on the right, ending more than
            // 8 columns beyond the bay's top row, reject the shape.
            if (rs > 1 && rsj.row(rs) > q.h2 + q.h4 && rsj.row(rs - 1) > 0 &&
                rsj.size(rs) + rsj.size(rs - 1) > q.h3 + q.h12 && re[4] - fre::RightmostBk(s, r0.first_row) > 8)
                return 0;
            return accept(s, kk, 32);
        }
    }
    // 3. the bar tail
    const int n = oneRunRows(s, 0, bb.first_row);
    const int rs = rsj.n();
    if (nRb != 0 || n <= q.h6 || Rmax < q.w3)
        return 0;
    if (s->single_wing_row_b > q.h6 && rs > 0 && rsj.row(rs) < 0 && bb.first_row <= std::abs(rsj.row(rs)) &&
        std::abs(rsj.row(rs)) < bb.mid_row)
        return 0;
    if (R.n() > 1 && std::abs(R.row(R.n())) < bb.first_row)
        return 0;
    // Run 1 is the second run on the row, counted from 0. Its end on row h - 2 shows whether the
    // right leg still reaches past the middle of the bay close to the foot.
    if (s->wing_row2 >= q.h6 && s->foot_left == 0 && bb.open_start - bb.mid_left > q.w8 &&
        bb.open_end - bb.mid_right > 1 && g.start(q.h - 2, 1) + g.length(q.h - 2, 1) > bb.mid_right)
        return 0;
    // One right move is required, at least q.h3 + q.h12 rows above the bottom bay. The line codes
    // are then read between the two, which also ensures that stretch is long enough.
    if (R.n() != 1 || bb.first_row - std::abs(R.row(1)) < q.h3 + q.h12)
        return 0;
    const LineCodes c = lineCodes(s, std::abs(R.row(1)), bb.first_row);
    if (c.left == 1 && c.right == -3)
        return 0;
    return accept(s, kk, 32);
}

int kSideBays(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &r0 = reg(s->right_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
    const Profile R{s->right_profile};
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) == 0 &&
          count(s->shallow_bottom_bays) <= 1))
        return 0;
    // Worked out before the number of right bays is known, so it means something just where that
    // number is also tested to be 1, as both rules do.
    const bool bay = in(r0.first_row, q.h6, q.h2) && r0.last_row <= q.h2 + q.h12;
    // 1.
    if (R.n() == 1 && count(s->right_bays) == 1 && r0.kind == 2 && s->wing_row2 == 0) {
        // The shallow bottom bay must fit within the columns where the right bay ends. This proves
        // a gap between the stem's foot and the leg, which stands in for the left foot that the
        // next test demands.
        if (s->left_stroke == 1 && lsj.n() == 0 && count(s->shallow_bottom_bays) == 1 && s->foot_left >= 0 &&
            s->foot_right >= q.w4 && bay && q.w > q.h2 && s->bottom_hbar != 0 &&
            s->bottom_hbar_width > q.w2 + q.w3 && sb.first_start >= r0.last_start && sb.first_end <= r0.last_end)
            return accept(s, kk, 16, {kK});
        if (s->foot_left > q.w12 && s->foot_right > q.w12 && bay && q.w > q.h2 && s->bottom_hbar != 0 &&
            s->bottom_hbar_width > q.w2 + q.w3)
            return accept(s, kk, 16, {kK});
    }
    // 2.
    if (!(rsj.n() >= 1 && rsj.row(1) >= 1 && rsj.row(1) + 1 < q.h && in(rsj.row(1), q.h6, q.h2)))
        return 0;
    const LineCodes c = lineCodes(s, rsj.row(1) + 1, q.h2 + q.h3);
    if (!(c.right == -4 && c.left == 1))
        return 0;
    // The jump must come at or above the top of the bay, so that the edge moves out along the
    // upper arm before it falls back into the notch.
    if (!(count(s->right_bays) == 1 && r0.kind == 2 && bay && rsj.row(1) <= r0.first_row))
        return 0;
    return accept(s, kk, 32);
}

int kLoopAndBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &lo = reg(s->loops, 0), &r0 = reg(s->right_bays, 0);
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 1 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) <= 1 &&
          count(s->shallow_bottom_bays) <= 1 && count(s->right_bays) == 1 && r0.kind == 2 &&
          in(r0.first_row, q.h6, q.h2)))
        return 0;
    if (s->single_wing_row_a > q.h4 && s->wing_lim_a > 0)
        return 0;
    if (lo.mid_row < r0.last_row)
        return 0;
    // Half of this sum is the row midway between the bottom of the bay and the top of the loop.
    // With 17 and 20 the sum is 37, the middle row 18 and the rows measured 17 to 19. A sum below
    // 2 would put the first row above the glyph.
    const int sum = lo.first_row + r0.last_row;
    if (sum < 2 || q.h < (sum >> 1))
        return 0;
    const Margins mx = widestMargins(s, (sum >> 1) - 1, (sum >> 1) + 1);
    if (lo.first_row > q.h2 + q.h12) {
        if (mx.right > q.w3 && s->foot_left > 0 && s->foot_right > 0)
            return accept(s, kk, 16, {kK});
        if (mx.right >= q.w3 + q.w12 && s->left_stroke == 1 && s->foot_left >= 0 && s->top_foot_left >= 0 &&
            std::abs(s->foot_left - s->top_foot_left) <= q.w8)
            return accept(s, kk, 16, {kK});
    }
    // Last chance when the margin or the feet did not convince: the loop has to start lower still,
    // the bay must not begin near the top, and its mouth may be at most 4 columns wide.
    if (lo.first_row <= q.h2 + q.h8 || r0.first_row <= q.h6 || r0.open_end - r0.open_start > 4)
        return 0;
    return accept(s, kk, 16, {kK});
}

// ---- p ----

int pOpenBowl(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION& b = reg(s->right_bays, 0);
    const int16_t* le = s->left_profile;
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) <= 1 &&
          count(s->shallow_bottom_bays) <= 1 && s->wing_row2 == 0 && s->single_wing_row_b == 0 &&
          count(s->right_bays) == 1 && b.kind == 4 && b.last_row <= q.h2 + q.h4 && b.last_row > q.h4 &&
          oneRunRows(s, b.last_row + 1, q.h - 1) > q.h6 && s->top_foot_right == 0 &&
          b.open_end - b.open_start < b.mid_right - b.mid_left && b.narrow_end - b.open_start - 1 <= q.w4))
        return 0;
    // A slanted left edge with the right edge moving outward between the bay's middle and its last
    // row points to something growing out below the bowl, so the shape is refused.
    if (s->left_stroke == 2 && le[1] - le[3] > 2 &&
        fre::RightmostBk(s, b.last_row) - fre::RightmostBk(s, b.mid_row) > 1)
        return 0;
    return accept(s, kP, 24, {kp, kr});
}

// Accepts a p whose foot holds a tiny second loop, at most q.h8 high and in the left half. The
// first loop must be the real bowl, over q.h3 + q.h12 high, and the right edge at the bottom must
// stay within the left half.
int pSmallLoopBelow(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 2 &&
          l0.last_row > q.h2 + q.h12 && l0.mid_right > q.w2 && l0.last_row - l0.first_row > q.h3 + q.h12 &&
          l0.last_row < l1.first_row && l1.mid_right < q.w2 && l1.last_row - l1.first_row <= q.h8 &&
          count(s->left_bays) == 0 && count(s->right_bays) == 0 && count(s->deep_top_bays) == 0 &&
          count(s->deep_bottom_bays) == 0 && s->top_foot_left >= 1 && s->foot_left >= 1 &&
          s->right_profile[4] < q.w2 + 1))
        return 0;
    return accept(s, kp, 16, {kP});
}

// The bowl is closed here, and the bay comes from a notch in the top edge left of the loop's
// centre. len0 is the count of single-run rows under the loop, passed in by the caller, and must
// exceed q.h6 to prove a descending stem.
int pLoopUnderTopBay(FRE_CHAR_STATE* s, int len0)
{
    const Rungs q(s);
    const FRE_REGION &lo = reg(s->loops, 0), &tb = reg(s->deep_top_bays, 0), &r0 = reg(s->right_bays, 0);
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 1 &&
          count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) <= 1 &&
          count(s->shallow_bottom_bays) <= 1 && tb.last_row < q.h4 && lo.gravity_col > tb.last_end &&
          lo.last_row <= q.h2 + q.h524 && len0 > q.h6 && lo.last_row - lo.first_row > q.h4 &&
          in(lo.mid_row, q.h6, q.h2 + q.h12)))
        return 0;
    const int nRb = count(s->right_bays);
    if (nRb == 0)
        return accept(s, kp, 16, {kP});
    if (nRb > 1)
        return 0;
    // One right bay is allowed if it is kind 4, starts below the top notch and ends below the
    // loop's middle, so it lies beside or under the bowl and does not cut into its top.
    if (r0.kind == 4 && r0.first_row > tb.last_row && r0.last_row < q.h2 + q.h724 && lo.mid_row < r0.last_row)
        return accept(s, kp, 16, {kP});
    return 0;
}

// Reads a p whose bowl has a narrow break at the top, so that its inside counts as a bay. The
// break may be at most q.w6 wide, and the rows beneath the bay must narrow to a single run for a
// stem.
int pOpenTop(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &r0 = reg(s->right_bays, 0);
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps rsj{s->right_jumps};
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) <= 1 &&
          count(s->shallow_bottom_bays) <= 1 && count(s->left_bays) <= 1 && L.n() <= 1 && s->top_foot_right == 0 &&
          tb.last_row <= q.h2 + q.h4 && tb.last_row - tb.first_row >= q.h6 && in(tb.mid_row, q.h6, q.h2 + q.h12) &&
          oneRunRows(s, tb.last_row + 1, q.h - 1) > q.h6 && tb.open_end - tb.open_start < q.w6 + 1))
        return 0;
    const int nRb = count(s->right_bays);
    if (nRb == 0) {
        // 0 stands for no move and fails the j0 < 0 test, so an empty profile goes on to the jump
        // list, where a negative jump below the bay gives the same proof that the bowl has ended.
        const int j0 = R.n() > 0 ? R.row(1) : 0;
        if (j0 < 0 && std::abs(j0) <= q.h2 + q.h4)
            return accept(s, kp, 16, {kP});
        if (rsj.n() >= 1 && rsj.row(1) < 0 && std::abs(rsj.row(1)) > tb.last_row)
            return accept(s, kp, 16, {kP});
        return 0;
    }
    // A low bay of kind 2 is accepted if it ends in the left half, as a foot on the stem would
    // make it. A bay reaching further right belongs to a longer lower stroke and is refused; e
    // joins the candidates on this path.
    if (nRb == 1 && r0.kind == 2)
        return r0.open_end < q.w2 + 1 && r0.first_row > q.h2 ? accept(s, kp, 24, {kP, ke}) : 0;
    if (nRb == 1 && r0.kind == 4)
        return r0.first_row > q.h2 ? accept(s, kp, 16, {kP}) : 0;
    return 0;
}

// One loop with its centre above the middle: the common p.
int pLoop(FRE_CHAR_STATE* s, int T0)
{
    const Rungs q(s);
    const Edges g{s};
    const FRE_REGION& lo = reg(s->loops, 0);
    const FRE_REGION_LIST *Lb = s->left_bays, *Rb = s->right_bays, *Sb = s->shallow_bottom_bays;
    const FRE_REGION &lb = reg(Lb, 0), &r0 = reg(Rb, 0), &rl = lastReg(Rb), &sb = reg(Sb, 0);
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const int h = q.h, w = q.w;
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 1 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0))
        return 0;
    const int bot = lo.last_row, top = lo.first_row, mid = lo.mid_row, lh = bot - top;
    auto p = [&] { return accept(s, kp, 16, {kP}); };
    const int nLb = count(Lb), nRb = count(Rb);

    // Last resort of every tail: a slanted stem coded 2, where a shallow bottom bay left of the
    // loop's centre marks the spot beside the descender. Failing here returns 0 for the whole
    // verifier.
    auto tailF = [&]() -> int {
        if (!(s->left_stroke == 2 && 4 * (le[1] - le[3]) > s->left_profile[8] - s->left_profile[6] && nRb == 0 &&
              lo.first_row < q.h4 && lo.last_row > q.h2 + q.h6 && count(Sb) == 1 && sb.gravity_col < lo.gravity_col &&
              sb.last_row - sb.first_row > 1 && sb.last_row < h - q.h12 && rsj.n() == 1 && rsj.row(1) < 0 &&
              std::abs(rsj.row(1)) > lo.last_row))
            return 0;
        return p();
    };
    auto tailE = [&]() -> int {
        if (nRb > 0) {
            if (lb.kind == 6 && lb.last_row < bot && r0.kind == 2 && r0.last_row < mid && bot < (h - 1) - q.h524)
                return p();
            return tailF();
        }
        // A left bay that ends above the loop's middle is judged finally by le[4]: left of q.w2
        // the stem is in place and p is accepted, otherwise the result is 0 without trying tailF.
        if (lb.kind == 6 && lb.last_row < mid && lb.open_end < lo.gravity_col && in(bot, q.h2, q.h2 + q.h3))
            return le[4] < q.w2 ? p() : 0;
        return tailF();
    };
    // The tails chain in one direction, D to E or F, and C and E to F, so none can loop back. They
    // give shapes that fail a general rule one narrow second chance, whereas a plain return 0 in
    // the rules below is final.
    auto tailD = [&]() -> int { return nLb == 1 ? tailE() : tailF(); };
    auto tailC = [&]() -> int {
        const bool allFeetZero =
            s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 && s->foot_right == 0;
        if (s->right_stroke == -5 && s->left_stroke == 1 && lsj.n() == 0 && R.n() == 1 && R.row(1) < 0 &&
            std::abs(R.row(1)) > bot && allFeetZero && s->bottom_right_col <= lo.mid_left && lo.mid_left <= q.w3)
            return p();
        return tailF();
    };

    // 1.
    if (nLb > 1)
        return tailF();
    // One left bay is tolerated if it looks like the gap by a serif: high and kind 6 or low and
    // kind 8, centred left of the loop and shorter in wide_len. Other left bays go straight to
    // tailE.
    if (nLb == 1 && !(((lb.kind == 6 && lb.last_row < q.h3) || (lb.kind == 8 && lb.first_row > q.h2 + q.h6)) &&
                      lb.gravity_col < lo.gravity_col && lb.wide_len < lo.wide_len))
        return tailE();
    // 2.
    if (L.n() > 1 || (s->top_foot_right != 0 && s->diff_sum_top_right < 0) || bot > q.h2 + q.h4 ||
        (lh < q.h6 && lh < 4 && (h > 24 || lh != 3)) || mid <= q.h6 || mid >= q.h2 + q.h12)
        return tailD();
    // True unless the right edge has exactly one move, negative, below the loop and more than q.h8
    // rows from the bottom. That move is where the bowl returns to the stem; n is tested first so
    // that row(1) exists.
    auto jumpRejects = [&] {
        return R.n() != 1 || R.row(1) >= 0 || bot >= std::abs(R.row(1)) || std::abs(R.row(1)) >= h - q.h8;
    };
    // 3.
    if (s->bottom_hbar != 0 && s->bottom_hbar_width >= w - q.w12 && q.h6 > h - bot - top && jumpRejects())
        return 0;
    // 4.
    if (bot > q.h2 + q.h6 && top < q.h4 && (T0 < q.w2 || s->diff_sum_bottom_left > q.w6)) {
        // A shallow bottom bay more than a trace deep that ends well above the last row shows a
        // descender beside it, so the centred-loop test is waived.
        const bool flatFoot = count(Sb) == 1 && sb.last_row - sb.first_row > 1 && sb.last_row < h - q.h12;
        if (!flatFoot && q.h6 > h - bot - top && jumpRejects())
            return 0;
    }
    // 5.
    if (nLb == 1 && lb.kind == 8 && lb.first_row > q.h2 && lb.mid_right - lb.mid_left > q.w8)
        return 0;
    // 6.
    if (nRb >= 1) {
        if (nRb > 3)
            return tailC();
        // The right margin is taken from the start of the lowest right bay to the last row, to see
        // whether ink extends to the right beneath the bowl.
        const int T1 = trailingMargins(s, rl.first_row, h - 1).right;
        if (rl.kind == 2 && rl.open_end > q.w2 && rl.first_row > q.h2) {
            if (s->diff_sum_top_left >= -q.w8) {
                if (lo.wide_len > 5 && rl.wide_len >= lo.wide_len && T1 < q.w2)
                    return 0;
            } else if (T1 < q.w2)
                return 0;
        }
        // A right edge that keeps moving outward from the top corner through three samples does
        // not fall back to a stem, so a lone bay opening beyond the loop's middle does not save
        // it.
        if (nRb == 1 && r0.open_end > lo.mid_right && s->top_right_col < re[1] && re[1] < re[2] && re[2] < re[3])
            return 0;
        if (rl.kind == 2 && rl.open_end < q.w2 + 1 && rl.first_row > q.h2)
            return accept(s, kp, 24, {kP, ke});
        if (r0.kind != 4 || r0.first_row <= q.h2)
            return tailC();
        // Looks for a large step between the bottom of the loop and the top of the bay. The first
        // move counts in either direction, the second just when positive, because its row is used
        // with its sign.
        if (r0.first_row > bot && R.n() > 1) {
            if (in(std::abs(R.row(1)), bot, r0.first_row) && R.size(1) >= q.h3)
                return 0;
            if (in(R.row(2), bot, r0.first_row) && R.size(2) >= q.h3)
                return 0;
        }
        if (rsj.n() > 0 && in(std::abs(rsj.row(1)), top, bot) && rsj.size(1) >= q.w524 && s->top_right_col >= w - 1 &&
            lo.mid_right <= q.w2 + q.w724 && !(trailingWhite(s, bot) < trailingWhite(s, top) + q.w524))
            return 0;
        if (fre::RightmostBk(s, mid) - lo.mid_right - (lo.mid_left - fre::LeftmostBk(s, mid)) > q.h3)
            return 0;
        // Accepts unless the left edge has a negative jump shortly below the loop, under q.h2 +
        // q.h3. Such a jump is forgiven up to a size of q.w8 and rejects above it.
        if (nLb != 0 || lsj.n() < 1 || lsj.row(1) >= 0 || std::abs(lsj.row(1)) <= bot ||
            std::abs(lsj.row(1)) >= q.h2 + q.h3)
            return p();
        return lsj.size(1) > q.w8 ? 0 : p();
    }
    // 7.
    const int n = R.n();
    if (n == 2 && std::abs(R.row(2)) > q.h2 + q.h12 &&
        (s->diff_sum_bottom_right < -q.w8 || s->bottom_right_col > q.w2 + q.w6))
        return 0;
    // Jumps over the height of the loop break the round bowl. Both ends are excluded: with top = 4
    // and bot = 18 rows 5 to 16 are checked, so a step where the bowl closes does no harm.
    for (int i = 1; i <= rsj.n(); ++i)
        if (in(std::abs(rsj.row(i)), top, bot - 1) && rsj.size(i) > kMove)
            return 0;
    // The usual case: the bowl's side is smooth until below its middle. After the few exclusions
    // inside, this block returns p, so what follows sees shapes with no right move or with a first
    // move at or above that row.
    if (n > 0 && std::abs(R.row(1)) > mid) {
        if (n == 2 && R.row(2) < 0 && R.row(1) > mid)
            return 0;
        if (le[1] - le[3] > 3 && fre::RightmostBk(s, mid) <= fre::RightmostBk(s, bot + 1))
            return 0;
        // With an upright left edge, the ink on both sides of the loop is summed on its middle
        // row. More than 5 columns of surplus, together with a bowl that bulges no further than
        // its top or bottom row, is rejected.
        if (std::abs(le[1] - le[3]) <= 1 &&
            (fre::LeftmostBk(s, mid) - lo.mid_left) + (fre::RightmostBk(s, mid) - lo.mid_right) > 5 &&
            (fre::RightmostBk(s, top) >= fre::RightmostBk(s, mid) || fre::RightmostBk(s, bot) >= fre::RightmostBk(s, mid)))
            return 0;
        if (nLb == 0)
            for (int i = 1; i <= lsj.n(); ++i)
                if (in(std::abs(lsj.row(i)), mid, q.h2))
                    return 0;
        return p();
    }
    const int rs = rsj.n();
    if (rs > 0 && T0 > q.w3 + q.w12) {
        if (rsj.row(1) > q.h6 && rsj.row(1) < top &&
            (lo.first_end - lo.first_start) + (lo.mid_left - lo.mid_right) > 1)
            return 0;
        if (bot >= q.h2 + q.h6 && count(s->shallow_top_bays) == 0 && s->diff_sum_top_left < -q.w4 &&
            fre::LeftmostBk(s, std::abs(rsj.row(rs))) - fre::LeftmostBk(s, mid) > 1)
            return 0;
        // Describes a left step just below the loop paired with two right moves, the first of them
        // above the loop. These together reject; each condition alone still leaves p.
        const bool lowStep = lsj.n() == 1 && lsj.row(1) < 0 && std::abs(lsj.row(1)) > bot &&
                             std::abs(lsj.row(1)) < q.h2 + q.h3 && lsj.size(1) > q.h12 && n == 2 &&
                             R.row(1) > q.h12 && R.row(1) < top;
        return lowStep ? 0 : p();
    }
    // Small glyphs have too few rows for jumps to be recorded reliably, so a straight left edge
    // and a drop in the right edge between samples 2 and 3 replace them. Shapes with a right jump
    // and this T0 have already returned above.
    if (h < 24 && w < 18 && std::abs(le[0] - le[2]) <= 2 && std::abs(le[2] - le[4]) <= 2 && re[2] - re[3] > q.w4 &&
        lo.gravity_col >= re[3] && T0 > q.w3 + q.w12)
        return p();
    // h > sb.last_row + 1 comes before the run lookup because the row below the bay must exist.
    // The last run on that row has to start left of the loop's centre, which places it at the
    // stem.
    if (count(Sb) == 1 && sb.first_row > bot && sb.last_row < h - q.h8 && sb.first_end <= lo.gravity_col &&
        h - bot - top >= q.h6 && h > sb.last_row + 1 && g.start(sb.last_row + 1, g.n(sb.last_row + 1) - 1) < lo.gravity_col &&
        lsj.n() == 0 && s->left_stroke == 1)
        return p();
    return tailC();
}

} // namespace

extern "C" {

int FRE_latin_C(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    // Key 2701 leaves before the common gate because its verifier requires a deep top bay, which
    // that gate forbids.
    if (key == 2701)
        return cSplitOpening(s);
    if (!(key == 1100 || key == 1200 || key == 1600 || key == 1700 || key == 2100 || key == 2200 || key == 2600 ||
          key == 2700))
        return 0;
    const Rungs q(s);
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) <= 1 &&
          count(s->left_bays) == 0 && s->left_profile[10] == 0 && s->left_stroke != 5 &&
          s->single_wing_row_a == 0 && s->foot_left == 0 && s->top_foot_left == 0))
        return 0;
    const FRE_REGION_LIST* Rb = s->right_bays;
    const FRE_REGION &r0 = reg(Rb, 0), &rl = lastReg(Rb);
    // The band searched for a euro sign's bars is trimmed so that it stays clear of the bays. If
    // top is 10 and the upper bay ends at 12, it becomes 13; if bottom is 20 and the lower bay
    // starts at 18, it becomes 17. With one bay, r0 and rl are the same region and its kind
    // decides which end moves.
    int top = q.h3, bottom = q.h2 + q.h6;
    if (count(Rb) > 0) {
        if (r0.kind == 4 && top <= r0.last_row)
            top = r0.last_row + 1;
        if (rl.kind == 2 && bottom >= rl.first_row)
            bottom = rl.first_row - 1;
    }
    if (FRE_EURO_SIGN_BAR_DETECT(s, top, bottom) == 1)
        return 0;
    const FRE_REGION& r1 = reg(Rb, 1);
    // Two bays need more than q.h12 rows between them. A pair that fails this matches neither
    // count below and ends in 0.
    if (count(Rb) == 2 && r0.kind == 4 && r1.kind == 2 && r0.last_row <= q.h2 && r1.first_row > q.h3 + q.h12 &&
        r1.first_row - r0.last_row > q.h12)
        return cTwoBays(s);
    if (count(Rb) == 1)
        return cOneBay(s);
    if (count(Rb) == 0)
        return cNoBay(s);
    return 0;
}

int FRE_latin_K(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Profile L{s->left_profile};
    // A left move in the top quarter larger than a third of the width contradicts the straight
    // stem that all k forms share, so it is dropped before the key is looked at.
    if (L.n() > 0 && std::abs(L.row(1)) < q.h4 && L.size(1) > q.w / 3)
        return 0;
    if (s->left_stroke == 4 || s->left_stroke == 5)
        return 0;
    FRE_super_fault(s);
    if (s->empty_bottom_left != 0 && s->empty_bottom_right != 0)
        return 0;
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &bb = reg(s->deep_bottom_bays, 0),
                     &r0 = reg(s->right_bays, 0);
    // Finds the row where the arms should meet. With a top bay ending at 12 and a bottom bay
    // starting at 19, 31 >> 1 is 15 and m is 16, so rows 15 to 17 are measured. Without a top bay
    // the first right bay takes its place, and with more than two right bays q.h2 remains.
    int m = q.h2;
    if (count(s->deep_top_bays) == 1)
        m = ((bb.first_row + tb.last_row) >> 1) + 1;
    else if (count(s->right_bays) <= 2)
        m = ((bb.first_row + r0.last_row) >> 1) + 1;
    const Margins mx = widestMargins(s, m - 1, m + 1);
    switch (s->shape_key) {
    case 1106:
    case 1205:
    case 1206:
    case 1606: return kWaist(s, mx);
    case 1713: return kLoopBetweenArms(s);
    case 1614: return kTwoLoops(s);
    case 1602:
    case 1702:
    case 4602:
    case 6602: return kBottomBay(s, mx);
    case 1600:
    case 6600: return kSideBays(s);
    case 1610: return kLoopAndBay(s);
    default: return 0;
    }
}

int FRE_latin_P(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION& lo = reg(s->loops, 0);
    // Measured before the key is examined, although just pLoopUnderTopBay uses len0 and just pLoop
    // uses T0.
    const int len0 = oneRunRows(s, lo.last_row + 1, q.h - 1);
    // r1 is the lower of two rows, halfway down to the bottom or q.h524 rows above the end. With h
    // = 40, a loop ending at 19 and q.h524 = 8, halfway is 29 and the other is 32, so the right
    // margin covers rows 20 to 32 and leaves out the foot.
    const int r0 = lo.last_row + 1, r1 = std::max((q.h - 1 + r0) >> 1, q.h - q.h524);
    const int T0 = trailingMargins(s, r0, r1).right;
    if (s->left_stroke == 4 || s->left_stroke == 5 || s->right_stroke == -4)
        return 0;
    switch (s->shape_key) {
    case 1600: return pOpenBowl(s);
    case 1314: return pSmallLoopBelow(s);
    case 1131:
    case 1331:
    case 1631:
    case 6631: return pLoopUnderTopBay(s, len0);
    case 1301:
    case 1601: return pOpenTop(s);
    case 1111:
    case 1311:
    case 1611:
    case 1711:
    case 1811:
    case 6311:
    case 6611:
    case 6711: return pLoop(s, T0);
    default: return 0;
    }
}

} // extern "C"
