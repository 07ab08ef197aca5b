// Verifiers of the small letters i and j: the dot apart from the stem
// (key 0) or one stroke.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// Decides whether a measured character shape can be an i or a j by testing edge columns, steps,
// bays and parts against limits scaled to its height and width. Both entry points pick a route
// from shape_key: key 0 goes to tests on two or three black parts split by one blank band, certain
// other keys go to tests on a single connected stroke, and the rest return 0. Each route is a
// chain of rejections and early accepts, so a later test relies on what the earlier ones ruled
// out. The state is shared and not read-only: the stroke route of the i can rewrite wing_row,
// which the j also reads.
constexpr uint16_t kj = 106, ki = 105, kJ = 74;

// Length of the last white run of a row (its right margin).
int rightMargin(const FRE_CHAR_STATE* s, int r)
{
    // A row outside the shape counts as margin 0, so callers may pass ladder rows unchecked.
    if (r < 0 || r >= s->height)
        return 0;
    const FRE_GAP_ROW& g = s->gap_table[r];
    // The stored count is clamped before it is used as an index, so a count above FRE_MAX_RUNS
    // reads the last slot instead of running past the array. With no runs, slot 0 is returned as
    // it stands.
    const int n = std::clamp<int>(g.count, 0, FRE_MAX_RUNS);
    return n > 0 ? g.runs[n - 1].length : g.runs[0].length;
}

// One of the first two parts lies left of the other above the first band,
// starting at column 0 (the dot of a j or an i drawn apart).
bool dotLeftApart(const FRE_CHAR_STATE* s)
{
    // Both slots are read without looking at the part count, so the caller must know that at least
    // two parts exist. Both callers test for exactly three first.
    const FRE_BLACK_PART &p1 = s->black_parts->parts[0], &p2 = s->black_parts->parts[1];
    const int bandFirst = s->blank_bands[1];
    return (p1.right_col < p2.left_col && p1.bottom_row < bandFirst && p1.left_col == 0) ||
           (p2.right_col < p1.left_col && p2.bottom_row < bandFirst && p2.left_col == 0);
}

// The stem's rows: between the bays and slope changes that bend its left
// edge; lo' is the smaller end.
void stemRange(const FRE_CHAR_STATE* s, int& loP, int& hi)
{
    const int16_t* hl = s->height_ladder;
    const FRE_REGION_LIST* lb = s->left_bays;
    const Profile lp{s->left_profile};
    // The default range is cut from both ends. For example, a first bay of kind 6 ending at row 7
    // moves a start of 5 to 8, because the bent rows would spoil a measure of the straight edge.
    int lo = hl[5];
    hi = hl[15];
    if (lb->count > 0) {
        if (lb->regions[0].kind == 6 && lb->regions[0].last_row >= lo)
            lo = lb->regions[0].last_row + 1;
        // The count is capped at FRE_MAX_REGIONS before indexing, as it may exceed the stored
        // regions. With a single bay, first and last are the same region, and its kind decides
        // which end moves.
        const FRE_REGION& last = lb->regions[std::min<int>(lb->count, FRE_MAX_REGIONS) - 1];
        if (last.kind == 8 && last.first_row <= hi)
            hi = last.first_row - 1;
    }
    if (lp.n() > 0) {
        // Step rows are signed, and the magnitude is the row. A single step serves as both first
        // and last: at row 12 in a range of 5 to 15, lo becomes 13 and hi becomes 11.
        if (std::abs(lp.row(1)) >= lo)
            lo = std::abs(lp.row(1)) + 1;
        if (std::abs(lp.row(lp.n())) <= hi)
            hi = std::abs(lp.row(lp.n())) - 1;
    }
    // The two cuts can cross, as with 13 and 11, and then the range shrinks to the one row 11.
    // Callers can therefore rely on loP not being greater than hi.
    loP = std::min(lo, hi);
}

constexpr uint16_t kl = 108, kI = 73, k1 = 49, kSlash = 47, kComma = 44;

// The named results of the small i.
int sureI(FRE_CHAR_STATE* s) { return accept(s, ki, 32); }
int iJ(FRE_CHAR_STATE* s) { return accept(s, ki, 8, {kj}); }
int iL(FRE_CHAR_STATE* s) { return accept(s, ki, 8, {kl}); }
int iLI(FRE_CHAR_STATE* s) { return accept(s, ki, 8, {kl, kI}); }
// The comma joins the alternatives only for small shapes: a black_count of 29 still lists it, 30
// does not.
int iL1(FRE_CHAR_STATE* s)
{
    return s->black_count <= 29 ? accept(s, ki, 8, {kl, k1, kComma}) : accept(s, ki, 8, {kl, k1});
}

bool within1(int d) { return d >= -1 && d <= 1; }

// The dot drawn apart from the stem (key 0).
int smallIApart(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays;
    const FRE_REGION &left1 = LB->regions[0], &right1 = RB->regions[0];
    // b is the end of the blank band: the stem is taken to start at row b + 1, and h - b serves as
    // its length.
    const int parts = s->black_parts->count, b = s->blank_bands[2];
    const int rs = s->right_stroke, ls = s->left_stroke;

    // Z1
    if (!((parts == 2 || parts == 3) && s->blank_bands[0] == 1 && b < hl[10] && s->loops->count == 0))
        return 0;
    // Region 0 holds meaning only when the count is above zero, so the count is tested first. A
    // bay starting at or above row b is tolerated as long as its gravity column stays far enough
    // left.
    if (LB->count > 2 || (LB->count > 0 && left1.first_row <= b && left1.gravity_col > wl[7] + 1))
        return 0;
    if (RB->count > 1 || (RB->count > 0 && right1.first_row <= b && right1.gravity_col > wl[7]))
        return 0;
    // The stem may not be a third of the height or more across its middle: at h = 30 a spread of
    // 10 is rejected and 9 passes.
    if (s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0 || 3 * (rp.mid() - lp.mid()) >= h)
        return 0;
    if (rj.n() > 3 || (rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) > b && std::abs(rj.row(1)) < hl[9]))
        return 0;

    const FRE_BLACK_PART& p2 = s->black_parts->parts[1];
    const int m = hl[19];
    bool z4 = false, z5 = false, z6 = false;
    if (parts == 2) {
        // Z2
        if (lj.n() >= 1 && lj.n() <= 4 && (rj.n() == 1 || rj.n() == 2) && std::abs(lj.row(lj.n())) > hl[15] &&
            std::abs(rj.row(rj.n())) > hl[15] && std::abs(lj.size(lj.n()) - rj.size(rj.n())) <= w / 6)
            return sureI(s);
        // The feet must be about equally long. The fixed limit of 2 matters for narrow shapes: at
        // w = 9, w / 6 is 1, and a difference of 2 would otherwise fail.
        if (s->foot_left > 0 && s->foot_right > 0 &&
            (std::abs(s->foot_left - s->foot_right) <= w / 6 || std::abs(s->foot_left - s->foot_right) <= 2))
            return sureI(s);
        {
            // Without measured feet, the base still counts if it widens on both sides between row
            // m and the row above the last, by nearly the same amount on each side.
            const int dl = G.L(m) - G.L(h - 2), dr = G.E(h - 2) - G.E(m);
            if (dl > 0 && dr > 0 && std::abs(dl - dr) <= wl[7])
                return sureI(s);
        }
        // Z3
        const bool leftOk = LB->count == 0 || (LB->count == 1 && left1.kind == 6 && b < left1.first_row &&
                                               left1.last_row < hl[13]);
        // The cases that set z4 look for a tail to the right at the bottom or a lead-in on the
        // left at the top. A shape with none of them is judged by the straightness of its edges in
        // z5.
        if (leftOk && RB->count == 1 && right1.kind == 2 && right1.first_row > hl[15])
            z4 = true;
        else if (lj.n() == 1 && lj.row(1) < 0 && b < std::abs(lj.row(1)) && std::abs(lj.row(1)) < hl[11] &&
                 rj.n() == 1 && rj.row(1) > hl[15])
            z4 = true;
        else if (lp.mid() - G.L(b + hl[1]) > 1 && G.E(hl[20]) - rp.mid() > 1)
            z4 = true;
        else if ((ls == 1 || rs == -1) && G.E(hl[21]) - 1 > rp.q3())
            z4 = true;
        else
            z5 = true;
    } else {
        z6 = true;
    }

    if (z4) {
        // All right profile steps are scanned, not just the first, since one negative step between
        // the band and hl[17] is enough to reject.
        for (int k = 1; k <= rp.n(); ++k)
            if (rp.row(k) < 0 && std::abs(rp.row(k)) > b && std::abs(rp.row(k)) < hl[17])
                return 0;
        int16_t leftCode = 0, rightCode = 0;
        // Runs over the stem rows alone, so the dot cannot affect the codes. Only the left code is
        // used.
        FRE_line_detect(s, b + 1, h - 1, &leftCode, &rightCode);
        if (leftCode == 4)
            return 0;
        if (LB->count > 0 && RB->count == 0 && height(left1) > hl[5] &&
            (left1.open_end - left1.open_start) - (rp.bot() - rp.mid()) > hl[5])
            return 0;
        const uint16_t* order = s->black_parts->order;
        // The order entries are indexes into parts, so both are checked against FRE_MAX_PARTS
        // before the lookup.
        if (order[0] < FRE_MAX_PARTS && order[1] < FRE_MAX_PARTS &&
            s->black_parts->parts[order[1]].right_col - s->black_parts->parts[order[0]].right_col > hl[5])
            return 0;
        if (lp.n() > 0 && std::abs(lp.row(1)) > b && lp.size(1) > hl[5] &&
            s->diff_sum_bottom_right <= -wl[5])
            return 0;
        return iJ(s);
    }

    if (z5) {
        // The stroke pair -1 and 1 skips the drift limits below. Other pairs must keep both edges
        // nearly in line from the middle to row hl[20], or they move on to z6.
        const bool plain = rs == -1 && ls == 1;
        if (!plain && (std::abs(lp.mid() - lp.q3()) > wl[1] || std::abs(lp.q3() - G.L(hl[20])) > wl[2] ||
                       std::abs(rp.mid() - rp.q3()) > wl[1] || std::abs(rp.q3() - (G.E(hl[20]) - 1)) > wl[2]))
            z6 = true;
        else {
            // The split is at seven tenths of the height. At h = 30 the limit is 21: b = 9 leaves
            // 21 rows and is a sure i, while b = 8 leaves 22 and needs the further tests, where j
            // becomes an alternative.
            if (h - b <= (7 * h) / 10)
                return sureI(s);
            if (lp.mid() == lp.q3() && lp.q3() == lp.bot() && lp.bot() <= wl[5] && rp.mid() == rp.q3() &&
                rp.q3() == rp.bot())
                return sureI(s);
            if (p2.left_row <= hl[15]) {
                if (lp.bot() <= lp.q3() + wl[2] && rp.bot() >= rp.q3() - wl[2] && lp.q3() - lp.bot() <= wl[2])
                    return iJ(s);
                if (lp.q3() > lp.bot() && G.E(hl[21]) >= rp.q3())
                    return iJ(s);
                z6 = true;
            } else {
                // How far the second part's leftmost column lies left of the stem's middle. A
                // small distance leaves i as the answer, a moderate one needs the right edge of
                // the last row to reach the q3 column, and a larger one needs a slant on both
                // edges.
                const int d = lp.mid() - p2.left_col;
                if (d <= wl[1] || (d <= wl[4] && G.E(h - 1) >= rp.q3()) ||
                    (lp.mid() > G.L(b + hl[1]) && lp.q3() > G.L(hl[21]) && G.E(hl[21]) > rp.q3()))
                    return iJ(s);
                z6 = true;
            }
        }
    }

    bool z7 = false;
    if (z6) {
        // Setting z7 rejects a two-part shape, because that stage accepts three parts only. Only
        // the returns further down this block can still accept two parts.
        if (rs == -1 && ls == 1)
            z7 = true;
        else if (!(rs == -2 && ls == 2) && (lp.mid() - lp.bot() < wl[1] || rp.mid() - rp.bot() < wl[1]))
            z7 = true;
        else if (!(rs == -2 && ls == 2) && p2.top_col < lp.q3())
            z7 = true;
        else if (h - b > (7 * h) / 10) {
            if (rp.mid() - rp.bot() < wl[5] && rp.mid() - rp.q3() < wl[5])
                z7 = true;
            else if (rp.bot() > G.E(m) - 1 || (RB->count == 1 && right1.kind == 2 && right1.first_row > hl[18]) ||
                     rp.bot() > rp.q3())
                return sureI(s);
            else if (lj.n() != 0) {
                if (!(lj.n() == 1 && LB->count == 0))
                    z7 = true;
                else {
                    // The sign matters here. A positive step must lie below hl[17] with similar
                    // bottom sums on both sides; a negative one must lie above hl[9]. Other steps
                    // go on to z7.
                    const int r = lj.row(1);
                    if (r > hl[17] &&
                        std::abs(s->diff_sum_bottom_left) - std::abs(s->diff_sum_bottom_right) < wl[6])
                        return iJ(s);
                    if (r >= 0 || std::abs(r) >= hl[9])
                        z7 = true;
                    else
                        return iJ(s);
                }
            } else
                return iJ(s);
        } else {
            // The same rejection as in z4, repeated because shapes with a shorter stem reach this
            // point without passing through that stage.
            if (lp.n() > 0 && std::abs(lp.row(1)) > b && lp.size(1) > hl[5] &&
                s->diff_sum_bottom_right <= -wl[5])
                return 0;
            return sureI(s);
        }
    }
    if (!z7)
        return 0;

    // Z7
    if (parts != 3 || !dotLeftApart(s))
        return 0;
    // A low bay of kind 2 on the right, with a matching sign at the top left, accepts at once with
    // the lowest score value used here, before the shape limits below can reject it.
    if (RB->count == 1 && right1.kind == 2 && right1.first_row > hl[11] && right1.last_row > hl[17]) {
        if ((LB->count == 1 && left1.kind == 6 && left1.first_row > b && left1.last_row < hl[11]) ||
            lp.mid() > G.L(b + hl[1]))
            return accept(s, ki, 2);
    }
    const bool straight = rp.mid() - lp.mid() + 2 >= G.X(h - 1) && (rp.mid() - lp.mid()) - (rp.bot() - lp.bot()) <= 2;
    if (!straight && G.E(h - 2) - G.E(m) < 2 && G.E(hl[20]) <= rp.mid())
        return 0;
    // Rejects a stem bowed to the left: both edges start more than 10 columns right of their
    // middle and swing back by more than 3 lower down.
    if (G.L(b + 1) - lp.mid() > 10 && lp.q3() - lp.mid() > 3 && (G.E(b + 1) - 1) - rp.mid() > 10 &&
        rp.q3() - rp.mid() > 3)
        return 0;
    const int mid = (h + b) / 2;
    // Rejects a stem whose right edge keeps moving right, by more than hl[3] in the upper half and
    // again from the middle to the bottom.
    if ((G.E(mid) - 1) - (G.E(b + 1) - 1) > hl[3] && s->bottom_right_col - (G.E(mid) - 1) > hl[3])
        return 0;
    return accept(s, ki, 10, {kj});
}

// A lone left step whose row is a single pixel wide, between h/6 and h/2.
bool thinLeftStep(const FRE_CHAR_STATE* s, const Jumps& lj)
{
    const int16_t* hl = s->height_ladder;
    const int r = lj.row(1);
    // The count and range tests come first, so the pixel lookups run only for a row strictly
    // between the two limits.
    return lj.n() == 1 && hl[3] < r && r < hl[11] && fre::RightmostBk(s, r) - fre::LeftmostBk(s, r) <= 1;
}

// One stroke, the dot touching it or missing.
int smallIStroke(FRE_CHAR_STATE* s, int t)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays;
    const FRE_REGION &left1 = LB->regions[0], &left2 = LB->regions[1], &right1 = RB->regions[0];
    const int rs = s->right_stroke, ls = s->left_stroke;

    // S1
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && s->loops->count == 0 &&
          s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0))
        return 0;
    if (LB->count == 1 && height(left1) > hl[11])
        return 0;
    // With two bays, one tall one is tolerated; the shape fails only when both exceed hl[11].
    if (LB->count >= 2 && height(left1) > hl[11] && height(left2) > hl[11])
        return 0;
    if (RB->count == 1 && height(right1) > hl[11])
        return 0;
    if (s->top_hbar != 0 && s->top_hbar_width >= wl[11] + wl[3] &&
        (lp.q3() - rp.q3()) + s->top_hbar_width - 1 > 2)
        return 0;
    // S2
    int loP = 0, hi = 0;
    stemRange(s, loP, hi);
    int16_t v = 0, y = 0;
    // Fills v, used as a column, and y, used as a row, for the left side of the stem's rows. The
    // shape passes if v is within t of the left edge at both ends, or if y lies high up and the
    // top starts at least wl[5] right of v. S18 uses y again.
    FRE_h_min_w(s, &v, &y, loP, hi, 0);
    if (!(std::abs(v - G.L(loP)) <= t && std::abs(v - G.L(hi)) <= t) && !(y < hl[9] && lp.top() - v >= wl[5]))
        return 0;

    // These are copies taken before the neck search in S13 changes wing_row, so a keeps the old
    // value to the end.
    const int a = s->wing_row, sa = s->single_wing_row_a, sb = s->single_wing_row_b, y2 = s->wing_row2;
    const bool pairStraight = rs == -1 && ls == 1;
    enum Step { S6, S9, S10, S11, S12 } next = S6;
    // S3 .. S5
    if (w > hl[17] || (s->top_foot_right != 0 && s->top_foot_right > wl[11] + 1) || rp.n() > 2)
        next = S12;
    else if (!(hl[3] <= a && a < hl[11])) {
        // Without a wing row in the half-open range from hl[3] to hl[11], the shape may go on to
        // S6 only if its single wing row a lies in the upper half, sb is zero and the second wing
        // row raises no objection.
        if (y2 != 0 && !(y2 > hl[5] && G.E(hl[3]) > G.E(y2)) && !thinLeftStep(s, lj))
            next = S12;
        else if (!(hl[6] < sa && sa < hl[11] && sb == 0))
            next = S12;
    }
    if (next == S6) {
        // S6
        bool toS9 = false;
        // Strokes other than the plain pair must show a left edge that varies by at most one
        // column between neighbouring samples if any of these signs of bending is present.
        if (!pairStraight && (ls == 3 || ls == 4 || rs != -1 ||
                              (lj.n() == 1 && lj.row(1) < 0 && hl[11] < std::abs(lj.row(1)) &&
                               std::abs(lj.row(1)) < hl[17])))
            toS9 = !(within1(lp.top() - lp.q1()) && within1(lp.top() - lp.mid()) && within1(lp.mid() - lp.q3()) &&
                     within1(lp.q3() - lp.bot()));
        if (!toS9 && a != 0) {
            // S7
            if (sa != 0) {
                // The flag at the top must reach at least wl[3] columns further left at sa than at
                // a; otherwise S9 decides.
                if (G.L(a) - G.L(sa) < wl[3] || lp.mid() - lp.bot() < 0 || rp.top() - rp.mid() > 1)
                    toS9 = true;
                else
                    return iL1(s);
            } else if (G.X(a) <= wl[7])
                return iL1(s);
            else if (y2 != 0 || sb != 0 || std::abs(lp.mid() - lp.bot()) > 2 || std::abs(rp.mid() - rp.bot()) > 2)
                toS9 = true;
            else
                return a > hl[7] ? 0 : iLI(s);
        } else if (!toS9 && sa != 0 && sb == 0) {
            // S8
            if (y2 != 0 && !(y2 > hl[5] && G.E(hl[3]) > G.E(y2)) && !thinLeftStep(s, lj))
                toS9 = true;
            else if (lp.mid() - lp.bot() < -hl[1])
                toS9 = true;
            else if (rp.top() - rp.mid() > hl[1] && rp.q1() - rp.q3() > hl[1])
                toS9 = true;
            else {
                // Steps up from the wing row by the stem's thickness: with sa = 14 and middles at
                // columns 6 and 9, r is 11. The result can fall above the shape, hence the range
                // test before the row is read.
                const int r = sa - (rp.mid() - lp.mid());
                if (r < 0 || r > h - 1 || G.X(r) >= wl[11] + w / 8)
                    toS9 = true;
                else {
                    if (LB->count == 1 && left1.kind == 6 && height(left1) > 1 && s->diff_sum_top_left < -1)
                        return 0;
                    if (r > hl[6]) {
                        // A third of r, rounded to nearest: r = 11 gives 4. The shape is then
                        // rejected if G.X(5) - 1 is below 4, so a flag that is too slight does not
                        // pass for an i.
                        const int k = static_cast<int>(static_cast<float>(r) / 3.0f + 0.5f);
                        if (G.X(r / 2) - 1 < k)
                            return 0;
                    }
                    if (lp.n() > 0 && hl[3] < std::abs(lp.row(1)) && std::abs(lp.row(1)) < hl[11] && pairStraight &&
                        FRE_diff_sum(s, 0, std::abs(lp.row(1)) - 1, 1) < -wl[7])
                        return 0;
                    return iLI(s);
                }
            }
        } else
            toS9 = true;
        // S9
        next = S12;
        // Only a right stroke of -2 with a slanted left side enters S10 and S11; all others keep
        // S12. The limit on top_left_col depends on a: at h = 28 a column above 12 leads to S12
        // when a is zero, but one above 8 rejects outright when it is not.
        if ((ls == 2 || lp.q1() - lp.q3() > wl[7]) && rs == -2) {
            if (a == 0)
                next = s->top_left_col > (3 * h) / 7 ? S12 : S10;
            else {
                if (s->top_left_col > (2 * h) / 7)
                    return 0;
                if (sa != 0) {
                    if (G.L(a) - G.L(sa) < wl[3] || lp.mid() - lp.bot() < 0)
                        next = S11;
                    else
                        return iL(s);
                } else if (G.X(a) > wl[7]) {
                    if (y2 == 0 && sb == 0 && std::abs(lp.mid() - lp.bot()) <= 4 && std::abs(rp.mid() - rp.bot()) <= 3)
                        return iLI(s);
                    next = S10;
                } else
                    return iL(s);
            }
        }
        if (next == S10)
            next = sa == 0 ? S12 : S11;
        if (next == S11) {
            // A nonzero a fails this test and moves to S12, where a nonzero wing_row or
            // single_wing_row_a returns 0. For shapes sent to S11 this is therefore the last
            // chance to be accepted.
            if (a == 0 && y2 == 0 && sb == 0 && lp.mid() - lp.bot() >= 0) {
                // The row halfway between hl[4] and sa: with 4 and 14 it is 14 - 5 = 9.
                const int m = sa - (sa - hl[4]) / 2;
                if (m >= 0 && m <= h - 1 && G.X(m) < wl[11] + wl[3])
                    return iLI(s);
            }
            next = S12;
        }
    }

    // S12
    if (s->wing_row != 0 || s->single_wing_row_a != 0 || w > hl[13])
        return 0;
    if (within1(lp.q1() - lp.q3()) && within1(rp.q1() - rp.q3()) && LB->count == 1 && left1.kind == 8 &&
        left1.first_row > hl[15] && left1.wide_len - (rp.bot() - rp.mid()) > 5)
        return 0;
    // S13: the neck row stays in the state for the verifiers after this one
    FRE_top_bottom_neck(s, &s->wing_row, 0);
    // Must be read after the call, which may have written a new row. The test for zero wing rows
    // in S12 has to stay ahead of the call for the same reason.
    const int n = s->wing_row;
    if (n != 0 && hl[3] <= n && n < hl[11] && G.X(n) <= wl[11] + wl[5])
        return iLI(s);
    // S14
    if (RB->count == 0) {
        int count = 0;
        // Counts the upper rows that are narrower on both sides than row hl[11]. The third one
        // ends the search with an answer; with two or fewer the later steps decide.
        for (int r = hl[3]; r < hl[7]; ++r) {
            if (G.L(r) > G.L(hl[11]) && rightMargin(s, r) > rightMargin(s, hl[11]))
                ++count;
            if (count > 2)
                return LB->count == 1 && left1.kind == 6 && height(left1) > hl[9] ? 0 : iLI(s);
        }
    }
    // S15
    if (!(n == 0 && s->single_wing_row_a == 0 && s->wing_row2 == 0 && s->single_wing_row_b == 0))
        return 0;
    // Any side bay skips the tests for a plain bar, since those compare edges that are assumed to
    // be free of bays.
    bool toS18 = LB->count > 0 || RB->count > 0;
    if (!toS18) {
        // S16
        const bool straight = within1(lp.top() - lp.q1()) && within1(lp.top() - lp.mid()) &&
                              within1(lp.mid() - lp.q3()) && within1(lp.q3() - lp.bot());
        const bool slanted = rs == -2 && ls == 2;
        // Needs a top clearly thinner than the middle and at least one foot measure that is not
        // zero.
        if (!(straight || slanted) || !(rp.top() - lp.top() < (rp.mid() - lp.mid()) - wl[4]) ||
            (s->top_foot_left == 0 && s->foot_left == 0 && s->top_foot_right == 0 && s->foot_right == 0))
            toS18 = true;
        else {
            // S17
            if (lp.top() > (2 * h) / 7)
                return accept(s, ki, 8, {kSlash, kI, kl});
            // A slanted bar more than 2.7 times as high as wide is rejected if it is as thick at
            // hl[3] as in the middle. With w = 10 that begins at h = 28, as 27 does not exceed the
            // limit.
            if (slanted && static_cast<double>(h) > 2.7 * static_cast<double>(w) &&
                (G.E(hl[3]) - 1) - G.L(hl[3]) == rp.mid() - lp.mid())
                return 0;
            if (rs == -5 && rp.q1() - rp.top() > 1 && rp.q3() - rp.bot() > 1)
                return 0;
            return iLI(s);
        }
    }
    // S18
    if (y > hl[4] && (G.E(y) - 1) - G.L(y) <= wl[3] && rp.mid() >= G.E(y) - 1 && lj.n() == 3 && lj.row(1) > 0 &&
        lj.row(2) < 0 && lj.row(3) > 0 && std::abs(lj.row(1)) < hl[11] && lj.row(3) >= hl[19] &&
        s->foot_left > wl[5] && s->foot_right >= wl[5] && std::abs(s->foot_left - s->foot_right) <= wl[1])
        return sureI(s);
    // S19
    if (LB->count == 0 && RB->count == 0 && lp.n() == 0 && rp.n() == 0 && (lj.n() == 1 || lj.n() == 2) &&
        lj.row(1) > hl[3] && rj.n() == 1 && rj.row(1) > hl[18] &&
        (s->diff_sum_bottom_right < -wl[3] || s->diff_sum_bottom_left > 1))
        return sureI(s);
    return 0;
}

} // namespace

extern "C" {

int FRE_latin_small_I(FRE_CHAR_STATE* s)
{
    const int w = s->width;
    // The tolerance is generous for narrow shapes and drops at the border: width 16 gives 6, width
    // 17 gives 2.
    const int t = w <= 16 ? w / 3 + 1 : w / 8;
    const int key = s->shape_key;
    if (key == 0)
        return smallIApart(s);
    switch (key) {
    case 1100: case 1200: case 1600: case 3100: case 3200: case 6100: case 6200: case 6600: case 7100: case 7600:
        return smallIStroke(s, t);
    default:
        return 0;
    }
}

// Handles the separate dot and the single stroke in turn, and both look for a tail turning left at
// the bottom. Keys 0, 1100, 3100, 6100 and 7100 are also taken by the verifier of the i, so one
// shape can be accepted by both.
int FRE_latin_small_J(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    const bool stroke = key == 1100 || key == 1300 || key == 3100 || key == 3300 || key == 6100 || key == 6300 ||
                        key == 7100 || key == 7300;
    if (key != 0 && !stroke)
        return 0;
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LP = s->loops, *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays,
                          *DB = s->deep_bottom_bays, *ST = s->shallow_top_bays, *SB = s->shallow_bottom_bays;
    const FRE_REGION &left1 = LB->regions[0], &left2 = LB->regions[1], &right1 = RB->regions[0];
    const int parts = s->black_parts->count, bands = s->blank_bands[0];
    const int rs = s->right_stroke, ls = s->left_stroke;

    if (key == 0) {
        // the dot apart; a bar for the dot is a 5 whose stem broke under it
        if (barForADot(s))
            return 0;
        const int b = s->blank_bands[2];
        if (!((parts == 2 || parts == 3) && bands == 1 && b < hl[9] && LP->count == 0 && LB->count <= 2 &&
              RB->count <= 1 && DT->count == 0 && DB->count == 0 && SB->count == 0))
            return 0;
        // Three parts are settled entirely inside this block; the code after it sees two.
        if (parts == 3) {
            const FRE_BLACK_PART& p3 = s->black_parts->parts[2];
            if (rs == -2 && ls == 2 && p3.left_col == 0 && rj.n() == 0 && lj.n() == 1 && lj.row(1) > hl[17])
                return accept(s, kj, 32);
            if (RB->count > 0 || s->foot_right != 0)
                return 0;
            if (!dotLeftApart(s) || G.L(h - 1) >= lp.mid())
                return 0;
            // The right edge must draw back to the left from row m to the last row, by at least a
            // third of G.X(m) and by more than wl[6].
            const int m = hl[19], d = G.E(m) - G.E(h - 1);
            if (d < G.X(m) / 3 || d <= wl[6])
                return 0;
            return accept(s, kj, 32);
        }
        // The right edge has to run down without moving left until q3 and may not stick out
        // further at the bottom, as a foot or a tail to the right would.
        if (s->foot_right != 0 || rp.mid() < rp.q3() - 1 || rp.q3() < G.E(h - 1) || G.E(h - 2) > rp.q3() + 1 ||
            rp.q3() + 1 < rp.bot())
            return 0;
        if ((LB->count == 1 || LB->count == 2) && RB->count == 0) {
            // Setting toFive amounts to a rejection, because this branch has a left bay and the
            // next test returns 0 for any.
            bool toFive = false;
            if (!(rs == -2 || rs == -1) &&
                (std::abs(G.E(hl[9]) - rp.mid()) > wl[2] || std::abs(G.E(hl[13]) - rp.mid()) > wl[2]))
                toFive = true;
            if (!toFive && s->bottom_right_col >= rp.q3() && s->diff_sum_bottom_right > -wl[2])
                toFive = true;
            if (!toFive) {
                // With two bays the upper one must be of kind 6 and end above hl[11], and the
                // lower one of kind 8 and start below it. The lower bay's gravity column must also
                // lie left of the stem's middle.
                if (LB->count == 2) {
                    if (!(left1.kind == 6 && left2.kind == 8 && b < left1.last_row && left1.last_row < hl[11] &&
                          left2.first_row > hl[11] && left2.first_start <= wl[11]))
                        return 0;
                    return left2.gravity_col < lp.mid() ? accept(s, kj, 32) : 0;
                }
                if (left1.kind == 8) {
                    if (!(left1.first_row > hl[11] && left1.first_start <= wl[11]))
                        return 0;
                    return left1.gravity_col < lp.mid() ? accept(s, kj, 32) : 0;
                }
                if (left1.kind == 6) {
                    if (!(b < left1.last_row && left1.last_row < hl[11]))
                        return 0;
                    return s->bottom_left_col < wl[7] ? accept(s, kj, 32) : 0;
                }
                return 0;
            }
        }
        if (LB->count > 0)
            return 0;
        if (RB->count == 0) {
            // Without bays the tail must show in the columns: the bottom reaches far left, beyond
            // q3, and at least one of the last two rows starts left of row hl[11].
            if (s->bottom_left_col >= wl[7] || lp.q3() <= s->bottom_left_col ||
                (G.L(h - 2) >= G.L(hl[11]) && G.L(h - 1) >= G.L(hl[11])))
                return 0;
            const int longStem = (7 * h) / 10;
            if (lj.n() > 0) {
                // Only the lowest left step is used. At h = 30 the limit is 21: b = 10 leaves 20
                // rows and gives a firm j, while b = 9 leaves 21 and lists i as an alternative.
                const int r = lj.row(lj.n());
                if (r > 0 && r > hl[19])
                    return h - b < longStem ? accept(s, kj, 32) : accept(s, kj, 8, {ki});
            }
            const int m = hl[19];
            if (G.L(m) - G.L(h - 1) > 1 && G.L(m) - G.L(h - 1) >= G.X(m) / 2 && h - b > longStem)
                return accept(s, kj, 8, {ki});
            if (G.L(hl[18]) > 1 && lp.mid() > G.L(h - 2) && rp.mid() == rp.q3()) {
                const int d = G.E(m) - G.E(h - 1);
                if (d >= G.X(m) / 3 && d >= wl[6] && d > 1)
                    return accept(s, kj, 8, {ki});
            }
            // Last test without bays: the bottom must be at least 3 columns wider than the middle,
            // or there is no tail to tell it from an i.
            if ((rp.bot() - lp.bot()) - (rp.mid() - lp.mid()) < 3)
                return 0;
            return accept(s, kj, 8, {ki});
        }
        if (RB->count == 1 && right1.kind == 2 && right1.last_row < hl[16] && rj.n() == 1 && b < rj.row(1) &&
            rj.row(1) < hl[11] && rj.row(1) >= 1)
            return s->bottom_right_col < right1.gravity_col ? accept(s, kj, 32) : 0;
        return 0;
    }

    // one stroke
    if (!(parts == 1 && bands == 0 && LP->count == 0 && LB->count <= 2 && RB->count == 0 && DT->count == 0 &&
          DB->count == 0 && ST->count == 0 && SB->count == 0))
        return 0;
    int loP = 0, hi = 0;
    stemRange(s, loP, hi);
    int16_t v = 0, y = 0;
    FRE_h_min_w(s, &v, &y, loP, hi, 0);
    // Unlike the stroke route of the i, the limit is the fixed wl[2], and there is no second way
    // to pass for a shape with a lead-in at the top.
    if (std::abs(v - G.L(loP)) > wl[2] || std::abs(v - G.L(hi)) > wl[2])
        return 0;
    // A wing row is required here, and the neck search of the i can set wing_row in the same
    // state, so the order in which the two verifiers run can change this result.
    if (s->wing_row == 0 || s->single_wing_row_a <= hl[3] || s->diff_sum_bottom_right > -wl[1] ||
        rp.q3() <= rp.bot())
        return 0;
    // A long left foot is enough by itself and returns before the bays are examined. Without it,
    // one or two bays must prove the tail, and a shape with none is rejected.
    if (s->foot_left > wl[5])
        return accept(s, kj, 8, {kJ});
    if (LB->count == 1)
        return left1.kind == 8 && left1.first_row > hl[11] ? accept(s, kj, 16, {kJ}) : 0;
    if (LB->count == 2)
        return left1.kind == 6 && left2.kind == 8 && left1.first_row > s->wing_row && left1.last_row < hl[11] &&
                       left2.first_row > hl[11]
                   ? accept(s, kj, 16, {kJ})
                   : 0;
    return 0;
}

} // extern "C"
