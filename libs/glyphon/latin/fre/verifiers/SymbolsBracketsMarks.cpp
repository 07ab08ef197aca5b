// Symbol verifiers: curly and square brackets, the at sign, the dollar
// sign, the dash, the circumflex, colon and semicolon, and the tilde.
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// Decides, for one character state, whether the figure is a given symbol, and answers 0 or
// whatever accept returns. The exported verifiers share a course: the shape key and the counts of
// parts, blank bands, loops and bays come first, then rows and columns are compared with rungs of
// the height and width ladders, so limits grow with the figure. Clear evidence goes to accept with
// 32 and no other code, doubtful evidence with 8 and the codes the figure may be confused with.
// The verifiers do not call one another and keep nothing between calls, so their order is free.
constexpr uint16_t kLeftBrace = 123, kRightBrace = 125, kAt = 64, ke = 101, kDollar = 36, kg = 103, kS = 83,
                   kDash = 45, kUnderscore = 95, kCircumflex = 94, kColon = 58, kSemicolon = 59,
                   kLeftBracket = 91, kRightBracket = 93, kI = 73, kl = 108, k1 = 49, kTilde = 126, kM = 77;
// Ratios used with strict comparisons. A tilde of height 10 needs a width above 15, so 15 fails
// and 16 passes, while the dash ratio is applied to the height less one.
constexpr double kDashLength = 2.5, kTildeLength = 1.5, kSemicolonTail = 3.5;
// Five runs are the full count for an at sign, and four are accepted only in the one-loop branch
// after further checks. kAtStep is exceeded, not reached: a step of 8 passes and 9 refuses.
constexpr int kAtRuns = 5, kAtRunsWeak = 4, kAtStep = 8;

// One black part, no blank band, no loop and no top or bottom bay of
// either depth.
bool plainStroke(const FRE_CHAR_STATE* s)
{
    // Left and right bays are not looked at, so a figure that passes may still have openings at
    // its sides.
    return s->black_parts->count == 1 && s->blank_bands[0] == 0 && s->loops->count == 0 &&
           s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 &&
           s->shallow_bottom_bays->count == 0;
}

bool noVerticalBays(const FRE_CHAR_STATE* s)
{
    // Shallow bays pass this test. Callers that must exclude them check those two counts as well,
    // as the colon does, while the dollar branches that use it leave them open.
    return s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0;
}

// Asks about a band reaching two rows either side of r, so the answer does not hang on the single
// row r.
int gapsAround(FRE_CHAR_STATE* s, int r) { return FRE_max_gap_ctr(s, r - 2, r + 2); }

// The S pair: a left bay open upwards low down, a right bay open downwards
// high up.
bool sPair(const FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    // These references are bound before it is known that the lists hold an entry. The fields are
    // read only behind the count tests in the chain below, so each count must stay ahead of its
    // bay.
    const FRE_REGION &lb = s->left_bays->regions[0], &rb = s->right_bays->regions[0];
    // Both bays are measured against the same rung, so they cannot share a row. With hl[11] at 12
    // the right bay must end by row 11 and the left one start at row 13 or later.
    return s->left_bays->count == 1 && lb.kind == 8 && s->right_bays->count == 1 && rb.kind == 4 &&
           lb.first_row > hl[11] && rb.last_row < hl[11];
}

int dollarStrong(FRE_CHAR_STATE* s) { return accept(s, kDollar, 32); }
// The weaker grade names g and S as the codes the figure may really be.
int dollarWeak(FRE_CHAR_STATE* s) { return accept(s, kDollar, 8, {kg, kS}); }

// Both stem ends narrow: strong; one: weak; none: 0.
int dollarEnds(FRE_CHAR_STATE* s)
{
    const bool top = s->has_cap != 0, bottom = s->has_boot != 0;
    if (top && bottom)
        return dollarStrong(s);
    return top || bottom ? dollarWeak(s) : 0;
}

} // namespace

extern "C" {

// Looks for a point on the left at mid height and arms that reach right at both ends: a wing row
// on the a side only, no left feet, a right foot at top and bottom, and both right corners beyond
// wl[19].
int FRE_left_curly_bracket(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    // The width is held to a height rung, so the brace must be narrow for its height. The wing row
    // must lie strictly between hl[7] and hl[13], which keeps the point away from both ends.
    if (s->shape_key != 1100 || !plainStroke(s) || s->top_foot_left != 0 || s->foot_left != 0 ||
        s->width > hl[9] || !(hl[7] < s->single_wing_row_a && s->single_wing_row_a < hl[13]) || s->wing_row2 != 0 ||
        s->single_wing_row_b != 0 || s->top_foot_right < 1 || s->foot_right < 1 || s->top_right_col <= wl[19] ||
        s->bottom_right_col <= wl[19])
        return 0;
    return accept(s, kLeftBrace, 32);
}

// Swaps the roles of the wing sides and of the feet against the left brace. No figure passes both,
// since the left brace needs top_foot_left to be 0 and this one needs at least 1.
int FRE_right_curly_bracket(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    // the bottom test reads the right column, as the rule is given
    if (s->shape_key != 1100 || !plainStroke(s) || s->top_foot_right != 0 || s->foot_right != 0 ||
        s->width > hl[9] || !(hl[7] < s->single_wing_row_b && s->single_wing_row_b < hl[13]) || s->wing_row2 != 0 ||
        s->single_wing_row_a != 0 || s->top_foot_left < 1 || s->foot_left < 1 || s->top_left_col > wl[5] ||
        s->bottom_right_col > wl[5])
        return 0;
    return accept(s, kRightBrace, 32);
}

// Handles two closings of the sign. With two loops only the full run count is accepted; with one
// loop the full count is still strong, and one run fewer is accepted weakly once three contrary
// signs are ruled out.
int FRE_commercial_at(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int key = s->shape_key;
    const FRE_REGION_LIST* loops = s->loops;
    // Loops are left out here because the two branches expect different numbers of them. Side bays
    // are left out too, and only the last test of the one-loop branch reads one.
    const bool clean = s->black_parts->count == 1 && s->blank_bands[0] == 0 && noVerticalBays(s) &&
                       s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count == 0;
    if (key == 2312 || key == 2612) {
        if (!clean || loops->count != 2)
            return 0;
        const FRE_REGION &l0 = loops->regions[0], &l1 = loops->regions[1];
        // The order of the loops in the list matters: the second must straddle the centre in both
        // directions and the first must lie to its right. With wl[11] at 12 and the second loop
        // spanning columns 9 to 15, the first must start at column 16 or later.
        if (gapsAround(s, l0.mid_row) != kAtRuns || s->left_stroke != 4 || l0.mid_left <= l1.mid_right ||
            !(l1.first_row < hl[11] && hl[11] < l1.last_row) || !(l1.mid_left < wl[11] && wl[11] < l1.mid_right) ||
            l0.mid_left <= wl[11])
            return 0;
        return accept(s, kAt, 32);
    }
    if (key == 2309 || key == 2611 || key == 2711 || key == 2811) {
        if (!clean || loops->count != 1)
            return 0;
        const FRE_REGION& loop = loops->regions[0];
        const int n = gapsAround(s, loop.mid_row);
        if (s->left_stroke != 4 || n < kAtRunsWeak)
            return 0;
        // The loop has to cross hl[11] and keep clear of both ends of the figure, its first row
        // past hl[2] and its last before hl[21].
        if (!(hl[2] < loop.first_row && loop.first_row < hl[11] && hl[11] < loop.last_row && loop.last_row < hl[21]))
            return 0;
        if (n == kAtRuns)
            return accept(s, kAt, 32);
        // Fewer than four was refused above and five has been accepted, so this turns away counts
        // of six and more.
        if (n != kAtRunsWeak)
            return 0;
        const Jumps ls{s->left_jumps}, rs{s->right_jumps};
        // A jump row carries its direction as a sign, hence the absolute value for its place. With
        // hl[5] at 6 and hl[15] at 16, a first left jump of size 9 on rows 7 to 15 refuses the
        // figure.
        if (ls.n() > 0 && hl[5] < std::abs(ls.row(1)) && std::abs(ls.row(1)) < hl[15] && ls.size(1) > kAtStep)
            return 0;
        // Jumps are numbered from 1, so the index n() names the last one, the lowest candidate for
        // a step back under the loop.
        const int last = rs.row(rs.n());
        if (rs.n() > 0 && last < 0 && loop.mid_row < std::abs(last) && std::abs(last) < hl[19])
            return 0;
        const FRE_REGION& rb = s->right_bays->regions[0];
        // A right bay that begins above the loop, ends below it and lies wholly to its left means
        // that the loop stands beyond the bay, so the figure is refused.
        if (s->right_bays->count == 1 && rb.kind == 2 && rb.first_row < loop.first_row &&
            rb.last_row > loop.last_row && rb.mid_right < loop.mid_left)
            return 0;
        return accept(s, kAt, 8, {ke});
    }
    return 0;
}

// A stem crossing the bowls can close them into loops, so the expected loop count follows the key:
// two for 6614, none for 6600, four for 6318 and 6619, one for 6610. The bays and the stem ends
// then choose between strong, weak and 0.
int FRE_dollar_sign(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const int key = s->shape_key;
    const bool onePart = s->black_parts->count == 1 && s->blank_bands[0] == 0;
    // Bound once for all the cases. A case may read lb or rb only after it has seen that the list
    // holds one bay.
    const FRE_REGION &lb = s->left_bays->regions[0], &rb = s->right_bays->regions[0];
    switch (key) {
    case 6614:
        if (!onePart || s->loops->count != 2 || !noVerticalBays(s) || !sPair(s) || s->wing_row2 != 0)
            return 0;
        if (s->has_cap != 0 || s->has_boot != 0)
            return dollarEnds(s);
        // Reached when neither stem end is narrow. A vertical bar at the top, strictly inside
        // wl[2] and wl[19], then stands in for the stem, but only for a weak answer.
        if (s->top_vbar != 0 && s->top_vbar_left > wl[2] && s->top_vbar_right < wl[19])
            return dollarWeak(s);
        return 0;
    case 6600:
        if (!onePart || s->loops->count != 0 || !noVerticalBays(s))
            return 0;
        // Without a left bay the right one must carry the evidence alone, so it has to be open
        // downwards in the upper part and both stem ends must be present.
        if (s->left_bays->count == 0) {
            if (s->right_bays->count == 1 && rb.kind == 4 && rb.last_row < hl[12] && s->has_cap != 0 &&
                s->has_boot != 0)
                return dollarWeak(s);
            return 0;
        }
        if (s->left_bays->count == 1) {
            // The right bay may be taller than the left one by at most hl[5]. With hl[5] at 6,
            // heights 10 and 4 pass and 11 and 4 fail; a taller left bay is not limited.
            if (sPair(s) && s->has_cap != 0 && s->has_boot != 0)
                return height(rb) - height(lb) <= hl[5] ? dollarWeak(s) : 0;
            if (s->right_bays->count == 0 && lb.kind == 8 && lb.first_row > hl[10] && s->has_cap != 0 &&
                s->has_boot != 0)
                return dollarWeak(s);
            return 0;
        }
        return 0;
    case 6318:
    case 6619: {
        const FRE_REGION_LIST* loops = s->loops;
        if (!onePart || loops->count != 4 ||
            !(s->deep_top_bays->count == 1 || s->deep_bottom_bays->count == 1) ||
            s->shallow_top_bays->count != 0 || s->shallow_bottom_bays->count != 0)
            return 0;
        const FRE_REGION* l = loops->regions;
        // The first two loops are taken as the upper pair and the last two as the lower, in either
        // order within a pair.
        const int upper = std::min(l[0].first_row, l[1].first_row);
        const int lower = std::max(l[2].last_row, l[3].last_row);
        // The pairs may meet but not overlap. Upper loops ending on rows 9 and 10 go with lower
        // loops starting on rows 10 and 12, but an upper end at row 11 refuses.
        if (std::max(l[0].last_row, l[1].last_row) > std::min(l[2].first_row, l[3].first_row))
            return 0;
        if (s->deep_top_bays->count == 1) {
            const FRE_REGION& tb = s->deep_top_bays->regions[0];
            if (tb.open_end - tb.open_start > wl[7] || tb.last_row >= upper)
                return 0;
        }
        // Without a single bottom bay, the top bay tested just above is the whole evidence and
        // suffices for the strong answer. With one, it must also be narrow and lie below the lower
        // loops.
        if (s->deep_bottom_bays->count != 1)
            return dollarStrong(s);
        const FRE_REGION& bb = s->deep_bottom_bays->regions[0];
        return bb.open_end - bb.open_start <= wl[7] && bb.first_row > lower ? dollarStrong(s) : 0;
    }
    case 6610:
        if (!onePart || s->loops->count != 1 || !noVerticalBays(s))
            return 0;
        if (s->left_bays->count == 1) {
            if (sPair(s)) {
                if (s->has_cap != 0)
                    return dollarEnds(s);
                return s->has_boot != 0 ? dollarWeak(s) : 0;
            }
            if (s->right_bays->count != 0 || lb.kind != 8 || lb.first_row <= hl[10])
                return 0;
            const bool top = s->has_cap != 0, bottom = s->has_boot != 0;
            if (top && bottom)
                return dollarStrong(s);
            if (!top && !bottom)
                return 0;
            const FRE_REGION& loop = s->loops->regions[0];
            // With one stem end only, refusal needs three things together: le.q1() within one
            // column of the bay's first_end, a loop starting above hl[11], and re.q1() short of
            // wl[11]. Any one missing leaves the weak dollar.
            if (std::abs(le.q1() - lb.first_end) > 1 || loop.first_row >= hl[11] || re.q1() >= wl[11])
                return dollarWeak(s);
            return 0;
        }
        if (s->left_bays->count == 0) {
            if (!(s->right_bays->count == 1 && rb.kind == 4 && rb.last_row < hl[12]))
                return 0;
            return dollarEnds(s);
        }
        return 0;
    default:
        return 0;
    }
}

int FRE_horizon_line(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* wl = s->width_ladder;
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    if (s->shape_key != 1100 || !plainStroke(s) || ls.n() != 0 || rs.n() != 0)
        return 0;
    // Using the height less one makes a single-row figure pass at any positive width. At height 5
    // the bound is 2.5 times 4, so the width must be at least 11.
    if (!(static_cast<double>(w) > kDashLength * static_cast<double>(h - 1)))
        return 0;
    // Asks for enough black to fill wl[11] + wl[7] columns over the height less one. With rungs 12
    // and 8 and height 5 that is 80.
    const long long need = static_cast<long long>(wl[11] + wl[7]) * (h - 1);
    // A one-row figure gives a need of 0 and skips the test. The sign check also keeps a negative
    // need from turning into a huge unsigned number.
    if (need > 0 && static_cast<unsigned long long>(s->black_count) < static_cast<unsigned long long>(need))
        return 0;
    return accept(s, kDash, 8, {kUnderscore});
}

int FRE_circumflex_accent(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    // The stroke codes settle the shape, and the profiles are the second chance. Left columns 6,
    // 3, 0 from top to bottom with right columns 9, 12, 15 pass, since the edges spread apart
    // going down.
    const bool invertedV = strokes(s, -3, 2) || (le.top() > le.mid() && le.bot() <= le.mid() &&
                                                 re.top() < re.mid() && re.bot() >= re.mid());
    const bool quiet = ls.n() == 0 && rs.n() == 0 && s->single_wing_row_a == 0 && s->single_wing_row_b == 0 &&
                       s->waist_row == 0 && s->waist_width == 0;
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 || s->deep_top_bays->count != 0)
        return 0;
    // The two keys differ in how deep the opening underneath is: this one needs a single shallow
    // bottom bay, while 1102 needs a single deep one and a figure wider than it is high.
    if (s->shape_key == 1100) {
        const FRE_REGION& sb = s->shallow_bottom_bays->regions[0];
        if (s->deep_bottom_bays->count != 0 || s->shallow_top_bays->count != 0 ||
            s->shallow_bottom_bays->count != 1 || !quiet || height(sb) <= hl[2] || !invertedV)
            return 0;
        return accept(s, kCircumflex, 32);
    }
    if (s->shape_key == 1102) {
        const FRE_REGION& bb = s->deep_bottom_bays->regions[0];
        if (s->deep_bottom_bays->count != 1 || s->shallow_top_bays->count != 0 ||
            s->shallow_bottom_bays->count != 0 || !quiet || w <= h || !(hl[2] < height(bb) && height(bb) < hl[11]) ||
            !invertedV)
            return 0;
        return accept(s, kCircumflex, 32);
    }
    return 0;
}

int FRE_colon(FRE_CHAR_STATE* s)
{
    const int w = s->width;
    const int16_t* hl = s->height_ladder;
    if (s->shape_key != 0 || s->black_parts->count != 2 || s->blank_bands[0] != 1 || s->loops->count != 0 ||
        !noVerticalBays(s) || s->shallow_top_bays->count != 0 || s->shallow_bottom_bays->count != 0)
        return 0;
    const FRE_BLACK_PART &p0 = s->black_parts->parts[0], &p1 = s->black_parts->parts[1];
    if (p0.area >= hl[11] * w)
        return 0;
    // These are differences of end positions, one less than the number of rows or columns. A part
    // of a single row or column therefore gives 0, and the comparison below refuses it even when
    // both parts are alike.
    const int H0 = p0.bottom_row - p0.top_row, H1 = p1.bottom_row - p1.top_row;
    const int W0 = p0.right_col - p0.left_col, W1 = p1.right_col - p1.left_col;
    const int dh = std::abs(H0 - H1), dw = std::abs(W0 - W1);
    // the width difference is bounded by a height rung, as the rule is given
    if (dh > hl[3] || dh >= H0 || dh >= H1 || dw > hl[3] || dw >= W0 || dw >= W1)
        return 0;
    // The semicolon stays as a rival because a short tail can look like a second point.
    return accept(s, kColon, 8, {kSemicolon});
}

int FRE_semi_colon(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    // an arc for the point is a 3 whose upper bowl broke open
    if (arcForAPoint(s))
        return 0;
    if (s->shape_key != 0 || s->black_parts->count != 2 || s->blank_bands[0] != 1 || s->loops->count != 0 ||
        !noVerticalBays(s) || s->shallow_top_bays->count != 0 || s->shallow_bottom_bays->count != 0)
        return 0;
    const FRE_BLACK_PART &p0 = s->black_parts->parts[0], &p1 = s->black_parts->parts[1];
    // The lower part may have up to five times the area of the point. With a point of 10, a tail
    // of 50 passes and 51 fails.
    if (p1.area > 5 * p0.area)
        return 0;
    const Profile le{s->left_profile};
    if (le.n() > 0 && std::abs(le.row(1)) > s->blank_bands[2] && le.size(1) > hl[5] &&
        s->diff_sum_bottom_right <= -wl[5])
        return 0;
    const int H0 = p0.bottom_row - p0.top_row, H1 = p1.bottom_row - p1.top_row;
    // The tail must be taller than the point but under 3.5 times its extent: for H0 of 4, H1 may
    // run from 5 to 13. An H0 of 0 can never pass.
    if (!(H0 < H1 && static_cast<double>(H1) < kSemicolonTail * static_cast<double>(H0)))
        return 0;
    if (s->diff_sum_bottom_right > -wl[3])
        return 0;
    // Being barely taller is not enough. With hl[2] at 2 and H0 at 4, H1 must reach 7, and the
    // tail must also have the larger area.
    if (!(H1 - H0 > hl[2] && p1.area > p0.area))
        return 0;
    return accept(s, kSemicolon, 8, {kColon});
}

int FRE_left_square_bracket(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps};
    if (s->shape_key != 1100 || !plainStroke(s) || s->top_hbar == 0 || s->bottom_hbar == 0 || s->top_foot_left != 0)
        return 0;
    if (s->top_foot_right < wl[5] || s->foot_right < wl[5] || s->wing_row2 != 0 || s->single_wing_row_a != 0)
        return 0;
    // The height must exceed twice the width, so 20 by 10 is refused and 21 by 10 passes. Wider
    // figures of this build are left to other verifiers.
    if (ls.n() != 0 || h <= 2 * w)
        return 0;
    if (strokes(s, -1, 1) && s->foot_left == 0) {
        // The right edge is refused only if its middle stands out on both counts, by more than 1
        // over q1() and more than 2 over q3(). A figure refused here does not get the looser test
        // below.
        if (re.mid() - re.q1() > 1 && re.mid() - re.q3() > 2)
            return 0;
        return accept(s, kLeftBracket, 8, {kI});
    }
    // For figures whose stroke codes are not the straight pair: a small lower left foot is
    // tolerated, provided both edges stay within wl[2] of their middle value.
    if (s->left_stroke != 2 || s->foot_left > 2 || std::abs(le.q1() - le.mid()) > wl[2] ||
        std::abs(le.mid() - le.q3()) > wl[2] || std::abs(re.q1() - re.mid()) > wl[2] ||
        std::abs(re.mid() - re.q3()) > wl[2])
        return 0;
    return accept(s, kLeftBracket, 8, {kI});
}

int FRE_right_square_bracket(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* wl = s->width_ladder;
    const Profile re{s->right_profile};
    const Jumps rs{s->right_jumps};
    if (s->shape_key != 1100 || !plainStroke(s) || s->top_hbar == 0 || s->bottom_hbar == 0 || s->foot_right != 0)
        return 0;
    if (s->top_foot_left < wl[5] || s->foot_left < wl[5] || s->wing_row2 != 0 || s->single_wing_row_a != 0)
        return 0;
    if (rs.n() != 0 || h <= 2 * w)
        return 0;
    // The first comparison matters when wl[2] is 0, where equal columns would otherwise be
    // refused. An edge leaning the other way is not limited here.
    if (s->bottom_right_col > s->top_right_col && s->bottom_right_col - s->top_right_col >= wl[2])
        return 0;
    // The second way compares neighbouring levels only, so a slow lean can add up: with wl[2] at 2
    // the right edge may drift 8 columns from top to bottom.
    const bool exit = (s->top_foot_right == 0 && strokes(s, -1, 1)) ||
                      (s->top_foot_right <= wl[2] && std::abs(re.top() - re.q1()) <= wl[2] &&
                       std::abs(re.q1() - re.mid()) <= wl[2] && std::abs(re.mid() - re.q3()) <= wl[2] &&
                       std::abs(re.q3() - re.bot()) <= wl[2]);
    return exit ? accept(s, kRightBracket, 8, {kl, kI, k1}) : 0;
}

int FRE_tilde(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const double hd = h, wd = w;
    const FRE_REGION_LIST *st = s->shallow_top_bays, *sb = s->shallow_bottom_bays, *tb = s->deep_top_bays,
                          *bb = s->deep_bottom_bays;
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0)
        return 0;
    switch (s->shape_key) {
    case 1100: {
        if (tb->count != 0 || bb->count != 0)
            return 0;
        const FRE_REGION &t = st->regions[0], &b = sb->regions[0];
        // Once the two bays show the wave, top bay to the right of the bottom one and nearly level
        // with it, the proportion alone decides. A figure too short for its height gets 0 here and
        // never reaches the black count below.
        if (st->count == 1 && sb->count == 1 && t.gravity_col > b.gravity_col &&
            std::abs(t.mid_row - b.mid_row) <= hl[2])
            return wd > kTildeLength * hd ? accept(s, kTilde, 32) : 0;
        const long long black = s->black_count;
        // Without clear bays the black must fill between hl[11] and hl[11] + hl[5] rows of the
        // full width. With rungs 5 and 3 and width 20 that means 101 to 159, and the dash remains
        // a rival.
        if (wd > kTildeLength * hd && static_cast<long long>(hl[11]) * w < black &&
            black < static_cast<long long>(w) * (hl[11] + hl[5]))
            return accept(s, kTilde, 8, {kDash});
        return 0;
    }
    case 1105:
    case 1106: {
        if (tb->count != 1 || bb->count != 1)
            return 0;
        const FRE_REGION &t = tb->regions[0], &b = bb->regions[0];
        // Deep bays could also belong to an M, so the proportion is stricter than for shallow
        // ones: at height 10 the width must be at least 21 instead of 16.
        if (t.gravity_col <= b.gravity_col || std::abs(t.mid_row - b.mid_row) > hl[2] || w <= 2 * h)
            return 0;
        if (std::abs(t.last_row - t.first_row) >= hl[11] || std::abs(b.last_row - t.first_row) >= hl[11])
            return 0;
        return accept(s, kTilde, 8, {kM});
    }
    case 6601: {
        const FRE_REGION &t = tb->regions[0], &lb = s->left_bays->regions[0];
        if (tb->count != 1 || bb->count != 0 || st->count != 0 || sb->count != 0 || s->left_bays->count != 1 ||
            s->right_bays->count != 0 || lb.kind != 6)
            return 0;
        const Profile le{s->left_profile}, re{s->right_profile};
        // The left bay must reach below the start of the top bay, and the two jumps must run in
        // opposite directions: the right one no lower than the top bay's first row, the left one
        // above its last.
        if (lb.last_row <= t.first_row || le.n() != 1 || re.n() != 1 || le.row(1) >= 0 || re.row(1) < 1 ||
            std::abs(le.row(1)) >= t.last_row || t.first_row < re.row(1))
            return 0;
        // The top bay has to lie to the right of the left bay both at its middle and at its last
        // row.
        if (t.mid_left <= lb.mid_right || t.last_start <= lb.open_end)
            return 0;
        if (s->top_foot_left != 0 || s->top_foot_right != 0 || s->foot_left != 0 || s->foot_right != 0 ||
            !(wd > kTildeLength * hd))
            return 0;
        return accept(s, kTilde, 32);
    }
    default:
        return 0;
    }
}

} // extern "C"
