// Verifiers of touching r pairs read whole: the first r's arm runs into the
// next letter's stem, so cutting cannot part them; the pair answers with
// two codes at once and the saving step shares the box out.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// Decides whether a measured glyph is one of the pairs r r, u r, r t, r u, r m, W i or t r, and
// writes both character codes if it is. The exported functions at the end choose a path by
// shape_key; the path then tests bays, loops, side profiles and jumps, all read from the shared
// FRE_CHAR_STATE. Many limits come from the height and width ladders, so they follow the glyph's
// size. A path returns 0 at a failed requirement and leaves the state unwritten; only acceptance
// writes to it and returns 1.
constexpr uint16_t kr = 114, kt = 116, ku = 117, km = 109, kW = 87, ki = 105;
// the flag of a result with two codes
constexpr uint16_t kMultiFlag = 4;

// Returns 1 itself so that a path can end with it. The flag is or-ed in, which keeps the bits
// already set in verifier_flags.
int acceptPair(FRE_CHAR_STATE* s, uint16_t a, uint16_t b)
{
    FRE_write_result(s, a, b, 0, 2);
    s->verifier_flags |= kMultiFlag;
    return 1;
}

// One black part, no blank band, no loop.
bool guard(const FRE_CHAR_STATE* s) { return onePartClean(s) && s->loops->count == 0; }

// Despite its name this is a width: the span of the region's first row, to be compared with
// lastWidth, the span of its last.
int firstEnd(const FRE_REGION& r) { return r.first_end - r.first_start; }
int lastWidth(const FRE_REGION& r) { return r.last_end - r.last_start; }
// The comparison is strict: a notch 4 wide at its first row and 4 at its last does not count as
// narrowing.
bool narrowsDown(const FRE_REGION& r) { return firstEnd(r) > lastWidth(r); }

// The last jump's row: entry `count` (entry 0, the count, without jumps).
int rowz(const int16_t* jumps) { return jumps[std::clamp<int>(jumps[0], 0, 8)]; }

// Wing row under the arch and feet alike (the common end of several paths).
bool wingAndFeet(const FRE_CHAR_STATE* s, const FRE_REGION& b0)
{
    // A wing_row2 of 0 skips this test. Otherwise the arch must begin strictly below the wing row:
    // a wing row of 6 needs b0.first_row to be 7 or more.
    if (s->wing_row2 != 0 && !(b0.first_row > s->wing_row2))
        return false;
    // The signs are tested before the difference because two feet of -1 differ by 0 and would pass
    // the comparison alone.
    return s->foot_left >= 0 && s->foot_right >= 0 && within(s->foot_left - s->foot_right, s->width_ladder[2]);
}

// The two r's notches at the top (paths A and B): `u` is the second notch.
int rrNotches(FRE_CHAR_STATE* s, const FRE_REGION& t0, const FRE_REGION& u, bool shallowSecond)
{
    // The caller has already checked the counts behind t0, u and the one arch b0. The right bay is
    // optional, so rb0 may be used only once RB->count is known to be 1.
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION& b0 = reg(s->deep_bottom_bays, 0);
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION& rb0 = reg(RB, 0);
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    // 2. the arch
    if (!(b0.first_row <= hl[7] && b0.wide_row >= b0.first_row && b0.wide_row < hl[11] && b0.wide_len >= wl[5]))
        return 0;
    // 3., 4. the notches
    if (!(t0.last_row <= hl[5] && u.last_row <= hl[5] && within(t0.last_row - u.last_row, hl[1]) &&
          within(t0.first_row - u.first_row, hl[1])))
        return 0;
    // Both notches must taper to a narrow tip. This is a separate demand from the height tests
    // above, which a broad, flat dip could also meet.
    if (!(narrowsDown(t0) && narrowsDown(u) && lastWidth(t0) < wl[2] && lastWidth(u) < wl[2]))
        return 0;
    // 5. the arch between the notches
    const bool t0Left = t0.last_start <= wl[5] && b0.first_start > t0.last_end && b0.mid_right < u.last_start;
    // The two notches may come in either order, since u can be taken from another list than t0, so
    // both arrangements are tried. The left limit is inclusive for a shallow second notch and
    // strict for a deep one: with wl[5] at 6, a u.last_start of 6 passes only when shallowSecond
    // is set.
    const bool uLeft = (shallowSecond ? u.last_start <= wl[5] : u.last_start < wl[5]) && b0.first_start > u.last_end &&
                       b0.mid_right < t0.last_start;
    if (!t0Left && !uLeft)
        return 0;
    // 6., 7., 8., 9.
    const int ic = s->inner_line_code, ir = s->inner_line_run;
    // Code and run have to agree: 1 goes with -1 and 2 with -2, so a mixture such as 1 with -2 is
    // refused.
    if (!((ic == 1 && ir == -1) || (ic == 2 && ir == -2)))
        return 0;
    // The left edge must have no jump at all here, whereas rrNoNotch tolerates some under
    // conditions.
    if (lj.n() != 0 || !wingAndFeet(s, b0))
        return 0;
    // 10. the space under the second arm
    if (RB->count == 1 && rb0.kind == 4 && rb0.first_row <= hl[5] && rb0.last_row < hl[9] &&
        rb0.gravity_col > b0.mid_right)
        return acceptPair(s, kr, kr);
    // 11. the second arm's end steps inward near the top
    if (rj.n() == 1 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[5] && b0.single_bay == 0 &&
        rj.size(1) > b0.wide_len / 2)
        return acceptPair(s, kr, kr);
    // Neither a space under the second arm nor an inward step at its end was found, and the arch
    // and notches alone do not make the pair.
    return 0;
}

// The stem of path C: a straight left edge and an even run 1 under the arch.
bool rrStem(const FRE_CHAR_STATE* s)
{
    // This inner line settles the stem at once, so neither the left profile nor the run lengths
    // are measured.
    if (s->inner_line_code == 1 && s->inner_line_run == -1)
        return true;
    const int16_t* wl = s->width_ladder;
    const Profile lp{s->left_profile};
    // A left_stroke of 1 is enough for a straight edge. With other strokes the left profile must
    // stay within wl[1] from the first quarter to the middle and from the middle to the third
    // quarter.
    if (s->left_stroke != 1 && !(within(lp.q1() - lp.mid(), wl[1]) && within(lp.mid() - lp.q3(), wl[1])))
        return false;
    const FRE_REGION& b0 = reg(s->deep_bottom_bays, 0);
    const Edges g{s};
    // Besides the middle row m, the rows halfway up and halfway down the arch are sampled,
    // rounding down. With first_row 8, mid_row 14 and last_row 21, that gives a = 11 and c = 17.
    const int m = b0.mid_row, a = b0.first_row + (m - b0.first_row) / 2, c = m + (b0.last_row - m) / 2;
    const int lm = g.length(m, 1);
    // Both outer rows are compared with the middle one and not with each other, so a and c may
    // differ by up to twice the tolerance.
    return within(lm - g.length(a, 1), wl[1]) && within(lm - g.length(c, 1), wl[1]);
}

// Path C, without a deep top bay. The arch is tested first, then the right bay count selects C1
// (one bay, the space under the second arm) or C2 (no bay, where the arm's inward step and the
// shallow notches must serve instead). There is no fallback from C1 to C2.
int rrNoNotch(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION& b0 = reg(s->deep_bottom_bays, 0);
    const FRE_REGION_LIST *RB = s->right_bays, *sT = s->shallow_top_bays;
    const FRE_REGION& rb0 = reg(RB, 0);
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    // At most one right bay passes here, which is why everything after the C1 block can take the
    // count to be 0.
    if (!(guard(s) && s->left_bays->count == 0 && RB->count <= 1 && s->deep_top_bays->count == 0 &&
          s->deep_bottom_bays->count == 1))
        return 0;
    if (!(b0.first_row <= hl[7] && b0.first_row <= b0.wide_row && b0.wide_row <= hl[11] + 1 && b0.wide_len >= wl[5]))
        return 0;
    // the left jumps allowed: none near the top, the last one low
    auto leftJumps = [&](int most, bool needSize) {
        // `most` caps the number of left jumps: 2 for C1 and 1 for C2.
        if (lj.n() > most)
            return false;
        // A first jump with a row of 0 or less, and closer to the top than hl[3], is accepted
        // without looking at any later jump.
        if (lj.n() > 0 && lj.row(1) <= 0 && std::abs(lj.row(1)) < hl[3])
            return true;
        // The case without jumps must return before the next test, because rowz then gives 0 and
        // would fail the demand for a row of at least 1.
        if (lj.n() == 0)
            return true;
        // Otherwise the last jump must have a positive row below hl[15]. C2 also asks for a first
        // right jump of size 3 or more; C1 leaves that out.
        return rowz(s->left_jumps) >= 1 && std::abs(rowz(s->left_jumps)) > hl[15] && (!needSize || rj.size(1) >= 3);
    };
    if (RB->count == 1) {
        // C1
        if (!(rb0.kind == 4 && rb0.first_row <= hl[7] && rb0.last_row <= hl[9] && rb0.last_start > wl[11] &&
              rb0.last_start > b0.mid_right))
            return 0;
        if (!rrStem(s) || !leftJumps(2, false))
            return 0;
        // The arm's end and the space under it must meet: with rb0.last_row at 9, the only right
        // jump must have row -9, the sign marking an inward step.
        if (!(rj.n() == 1 && rj.row(1) < 0 && std::abs(rj.row(1)) == rb0.last_row))
            return 0;
        const FRE_REGION& st0 = reg(sT, 0);
        // The first shallow notch may lie left of the arch's centre of gravity or strictly inside
        // the arch's middle span. Its tip may be at most 2 wide, a fixed limit that does not grow
        // with the glyph.
        if (!(sT->count >= 2 && sT->count <= 4 &&
              (st0.last_start < b0.gravity_col || (b0.mid_left < st0.last_start && st0.last_start < b0.mid_right)) &&
              lastWidth(st0) <= 2))
            return 0;
        // Two letters side by side should be wider than tall, so a square glyph is refused as
        // well.
        if (!(s->shallow_bottom_bays->count == 0 && s->width > s->height))
            return 0;
        return wingAndFeet(s, b0) ? acceptPair(s, kr, kr) : 0;
    }
    // C2
    if (!(b0.single_bay == 0 && sT->count <= 3))
        return 0;
    // With no bay under the second arm, its inward step near the top is the main evidence. Half
    // the arch width is an integer division: an arch 9 wide needs a step of 4.
    if (!(rj.n() == 1 && rj.row(1) < 0 && std::abs(rj.row(1)) <= hl[5] && rj.size(1) >= b0.wide_len / 2))
        return 0;
    if (!leftJumps(1, true) || !wingAndFeet(s, b0) || !rrStem(s))
        return 0;
    // The references are taken before the count is known, and each is used only in a branch whose
    // count covers it.
    const FRE_REGION &s0 = reg(sT, 0), &s1 = reg(sT, 1), &s2 = reg(sT, 2);
    if (sT->count == 2) {
        // Two notches must be a matched pair, level at top and bottom within hl[1] and both
        // tapering, before their sides are looked at.
        if (!(within(s0.last_row - s1.last_row, hl[1]) && within(s0.first_row - s1.first_row, hl[1]) &&
              narrowsDown(s0) && narrowsDown(s1) && lastWidth(s0) < wl[2] && lastWidth(s1) < wl[2]))
            return 0;
        // One notch belongs to the left r and ends no further right than the arch's middle span;
        // the other starts beyond that span. The next return tries the same with the two
        // exchanged.
        if (s0.last_start <= wl[5] && s0.last_end <= b0.mid_right && s1.last_start > b0.mid_right)
            return acceptPair(s, kr, kr);
        return s1.last_start <= wl[5] && s1.last_end <= b0.mid_right && s0.last_start > b0.mid_right
                   ? acceptPair(s, kr, kr)
                   : 0;
    }
    if (sT->count == 3) {
        // All three notches must begin in row 0 or 1, so a dip lower down cannot stand in for one.
        for (const FRE_REGION* r : {&s0, &s1, &s2})
            if (!(r->first_row <= 1 && narrowsDown(*r) && lastWidth(*r) < wl[2]))
                return 0;
        // Here list order matters, unlike the case of two: the first notch ends before the arch
        // starts, the second has its centre further right but starts no later than the arch's
        // middle span ends, and the third starts beyond it.
        return s0.last_start <= wl[5] && b0.first_start >= s0.last_end && s1.gravity_col > s0.gravity_col &&
                       s1.last_start <= b0.mid_right && s2.last_start > b0.mid_right
                   ? acceptPair(s, kr, kr)
                   : 0;
    }
    // Only counts of 0 and 1 reach this point. With so few notches the arm's step must be larger:
    // hl[5] of 5 accepts a step of 5, while hl[5] of 4 accepts none.
    return rj.size(1) >= hl[5] && hl[5] > 4 ? acceptPair(s, kr, kr) : 0;
}


// t r: the t's crossbar and the r's arm close a loop; the arm leaves bays
// open to the right.
bool trRightBays(const FRE_CHAR_STATE* s, const FRE_REGION& o0)
{
    const int16_t* hl = s->height_ladder;
    const FRE_REGION_LIST* RB = s->right_bays;
    // Each case names the bays by their place in the list, so the tests depend on the list's
    // order. Entries past the count are not consulted.
    const FRE_REGION &r0 = reg(RB, 0), &r1 = reg(RB, 1), &r2 = reg(RB, 2);
    switch (RB->count) {
    case 1:
        // A single bay is either the space under the r's arm (kind 4, right of the loop's centre
        // and ending above its middle) or one lying wholly above the loop (kind 2).
        return (r0.kind == 4 && r0.gravity_col > o0.gravity_col && r0.last_row < o0.mid_row && r0.first_row > hl[5]) ||
               (r0.kind == 2 && r0.last_row < o0.first_row && r0.first_row > hl[3]);
    case 2:
        if (!(r0.kind == 2 && r0.last_row < o0.first_row && r0.last_row > hl[3]))
            return false;
        // The first bay is of kind 2 above the loop. The second is either another such bay further
        // right, or the space under the arm, which must then start below the end of the first.
        return (r1.kind == 2 && r1.gravity_col > r0.gravity_col && hl[3] < r1.last_row && r1.last_row < o0.first_row) ||
               (r1.kind == 4 && r1.first_row > r0.last_row && r1.last_row < o0.mid_row &&
                r1.gravity_col > o0.gravity_col);
    case 3:
        return r0.kind == 2 && r1.kind == 2 && r2.kind == 4 && r0.first_row > hl[3] && r0.last_row < o0.first_row &&
               r1.first_row > hl[3] && r1.last_row < o0.first_row && r1.gravity_col > r0.gravity_col &&
               r2.gravity_col > o0.gravity_col && r2.first_row > hl[5] && r2.last_row < o0.mid_row;
    default:
        // No right bay at all is refused too: the r's arm has to leave at least one.
        return false;
    }
}

// Tests the loop, then the bays round it, then the edges. Two endings accept: a crossbar found by
// a left jump together with a matching right edge, or a two-sided wing, which has its own way to
// confirm that edge.
int trLoop(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION_LIST* O = s->loops;
    const FRE_REGION& o0 = reg(O, 0);
    const Profile rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const Edges g{s};
    // 1., 2.
    if (!(onePartClean(s) && O->count == 1 && hl[5] < o0.first_row && o0.first_row < hl[15] && o0.last_row > hl[17]))
        return 0;
    if (!(s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->left_bays->count == 0 &&
          s->shallow_top_bays->count == 0 && s->right_bays->count <= 3))
        return 0;
    // 3.
    if (!trRightBays(s, o0))
        return 0;
    // 4.
    const int t = rp.row(1);
    // t is the row of the only change in the right profile. It becomes the upper limit for the
    // crossbar and for the arm's step, so it must lie above the loop.
    if (!(rp.n() == 1 && 1 <= t && t < o0.first_row && o0.gravity_col > rp.top()))
        return 0;
    // 5. the t's crossbar: the last left jump, or the single wing row
    const int k = lj.n();
    // Without jumps rowz returns the count, 0, and the test of k keeps that from being taken for a
    // row.
    const int lz = std::abs(rowz(s->left_jumps));
    const bool byJump = (k == 1 || k == 2) && t <= lz && lz <= o0.first_row;
    // Without a fitting left jump, the single wing row must lie in the same band, from t to the
    // top of the loop, both ends included.
    if (!byJump && !(s->single_wing_row_a != 0 && s->wing_lim_a >= 1 && t <= s->single_wing_row_a &&
                     s->single_wing_row_a <= o0.first_row))
        return 0;
    // 6., 7.
    if (!(rj.n() >= 2 && rj.row(2) < 0 && t < std::abs(rj.row(2)) && std::abs(rj.row(2)) < o0.mid_row &&
          rj.size(2) >= wl[3]))
        return 0;
    if (!(s->top_foot_left == 0 && s->foot_left == 0 && s->top_foot_right == 0))
        return 0;
    // 8.
    const int d = s->width - rj.size(2) - rp.q3();
    if (byJump && within(d, 2))
        return acceptPair(s, kt, kr);
    // 9. the two-sided wing; this path leaves the flags as they are
    if (!(s->wing_row2 != 0 && s->wing_lim_a >= 1 && s->wing_lim_b >= 1 && t <= s->wing_row2 &&
          s->wing_row2 <= o0.first_row))
        return 0;
    if (!within(d, 2)) {
        // When the step does not explain the edge, the edge is measured directly two rows below
        // it: a second jump at row -9 is checked at row 11. That row must still lie above rq3.
        const int r = std::abs(rj.row(2)) + 2;
        if (!(r < rp.rq3() && within(g.E(r) - 1 - rp.q3(), 2)))
            return 0;
    }
    // Written directly because acceptPair would also set kMultiFlag.
    FRE_write_result(s, kt, kr, 0, 2);
    return 1;
}

int midWidth(const FRE_REGION& r) { return r.mid_right - r.mid_left; }

// u r: the u's bowl a deep top bay, the r's arm stepping inward at the top.
int urOneBay(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION& t0 = reg(s->deep_top_bays, 0);
    const Jumps rj{s->right_jumps};
    const Profile rp{s->right_profile};
    const Edges g{s};
    // guard excludes loops, so the u's bowl must be open at the top. Its middle row must also
    // split into exactly four runs.
    if (!(guard(s) && s->deep_top_bays->count == 1 && t0.single_bay != 0 && s->deep_bottom_bays->count == 0 &&
          s->left_bays->count == 0 && s->right_bays->count == 0 && t0.last_row > hl[15] && g.n(t0.mid_row) == 4))
        return 0;
    if (!(rj.n() >= 1 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[7] && rj.size(1) > wl[3]))
        return 0;
    // The right edge has to reach further at the top than at the bottom, as it does when the r's
    // arm overhangs its stem.
    if (!(s->foot_left == 0 && s->wing_row2 == 0 && s->has_waist == 0 && rp.top() > rp.bot()))
        return 0;
    return acceptPair(s, ku, kr);
}

// The left bay allowed beside the u (kind 6, high and narrow).
bool urLeftBay(const FRE_CHAR_STATE* s, const FRE_REGION& t0)
{
    // No left bay is fine. One is allowed if it stays in the upper left and is narrower than the
    // u's bowl t0, so that it cannot be a main space of a letter.
    const FRE_REGION_LIST* LB = s->left_bays;
    const FRE_REGION& lb0 = reg(LB, 0);
    return LB->count == 0 || (LB->count == 1 && lb0.kind == 6 && lb0.last_row < s->height_ladder[7] &&
                              lb0.gravity_col < s->width_ladder[7] && lb0.wide_len < t0.wide_len);
}

// t0 is the u's bowl and t1 the notch between the u and the r's arm. Since two deep bays could fit
// other pairs, the right edge is checked more closely here than in urOneBay.
int urTwoBays(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION &t0 = reg(s->deep_top_bays, 0), &t1 = reg(s->deep_top_bays, 1), &rb0 = reg(s->right_bays, 0);
    const Jumps rj{s->right_jumps};
    const Profile rp{s->right_profile};
    if (!(guard(s) && s->deep_top_bays->count == 2 && s->deep_bottom_bays->count == 0 && urLeftBay(s, t0)))
        return 0;
    if (!(s->right_bays->count == 0 || (s->right_bays->count == 1 && rb0.kind == 4 && rb0.last_row <= hl[7] &&
                                        rb0.gravity_col > wl[17] && rb0.wide_len < t0.wide_len)))
        return 0;
    // The bowl is refused only if it is no wider than t1 by both measures. Widest lengths of 9 and
    // 9 still pass when the middle widths are 8 and 6. The last condition wants t1 narrowest no
    // lower than its middle row.
    if (!(t0.last_row > hl[15] && std::abs(t0.last_row - t1.last_row) < hl[5] && t0.gravity_col < t1.gravity_col &&
          !(t0.wide_len <= t1.wide_len && midWidth(t0) <= midWidth(t1)) && t1.narrow_row <= t1.mid_row))
        return 0;
    // The fixed minimum of 3 matters for small glyphs: if hl[3] were 1, a step of 2 would
    // otherwise count as an arm.
    if (!(rj.n() >= 1 && rj.row(1) < 0 && std::abs(rj.row(1)) <= hl[7] && rj.size(1) > hl[3] && rj.size(1) >= 3))
        return 0;
    if (!(s->foot_left == 0 && s->wing_row2 == 0 && s->has_waist == 0))
        return 0;
    // d is the edge left after the arm's step, and it must agree with the stem below. Width 30 and
    // step 9 give 21, which fits a middle and third quarter of 20 when the top is at 29.
    const int d = s->width - rj.size(1);
    if (!(rp.top() - rp.bot() >= 3 && rp.top() - rp.mid() >= 3 && within(rp.mid() - rp.q3(), 1) &&
          within(d - rp.mid(), 3) && within(d - rp.q3(), 3)))
        return 0;
    return acceptPair(s, ku, kr);
}

// Like urTwoBays but with a bottom bay as well, so several limits tighten: t0 must be strictly
// wider than t1 at its widest, and t1 narrowest strictly above its middle row.
int urTwoBaysOverBay(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION &t0 = reg(s->deep_top_bays, 0), &t1 = reg(s->deep_top_bays, 1),
                     &b0 = reg(s->deep_bottom_bays, 0), &rb0 = reg(s->right_bays, 0);
    const Jumps rj{s->right_jumps};
    const Profile rp{s->right_profile};
    if (!(guard(s) && s->deep_top_bays->count == 2 && s->deep_bottom_bays->count == 1 && urLeftBay(s, t0)))
        return 0;
    // The right bay allowed here lies low, below hl[15], while urTwoBays allows only a high one.
    if (!(s->right_bays->count == 0 || (s->right_bays->count == 1 && rb0.kind == 4 && rb0.first_row > hl[15] &&
                                        rb0.gravity_col > wl[15] && rb0.wide_len < t0.wide_len)))
        return 0;
    if (!(t0.last_row > hl[15] && std::abs(t0.last_row - t1.last_row) < hl[5] && t0.gravity_col < t1.gravity_col &&
          t0.wide_len > t1.wide_len && t1.narrow_row < t1.mid_row))
        return 0;
    // The bottom bay is the small space between the feet: below the bowl's middle, left of t1's
    // centre and narrower than the bowl.
    if (!(b0.first_row > t0.mid_row && b0.gravity_col < t1.gravity_col && midWidth(b0) < midWidth(t0)))
        return 0;
    if (!(rj.n() >= 1 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[7] && rj.size(1) > hl[3] && rj.size(1) >= 3))
        return 0;
    if (!(s->foot_left == 0 && s->wing_row2 == 0 && s->has_waist == 0 && rp.top() > rp.bot()))
        return 0;
    return acceptPair(s, ku, kr);
}

// W i: the W's right arm overhangs a separate i.
int wiKern(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    const FRE_REGION &t0 = reg(s->deep_top_bays, 0), &t1 = reg(s->deep_top_bays, 1),
                     &b0 = reg(s->deep_bottom_bays, 0), &rb0 = reg(s->right_bays, 0);
    const Profile lp{s->left_profile};
    // Exactly two black parts are wanted, one for each letter, so an i whose dot counts as a part
    // of its own does not pass.
    if (!(s->black_parts->count == 2 && s->blank_bands[0] == 0 && s->deep_top_bays->count == 2 &&
          s->deep_bottom_bays->count == 1))
        return 0;
    if (!(t0.last_row >= hl[7] && t1.last_row >= hl[7] && within(t0.last_row - t1.last_row, hl[5])))
        return 0;
    // Refused only when both hold: the first top bay ends no lower than the bottom bay begins, and
    // the bottom bay begins below hl[20].
    if (t0.last_row <= b0.first_row && b0.first_row > hl[20])
        return 0;
    if (!(s->left_bays->count == 0 &&
          (s->right_bays->count == 0 || (s->right_bays->count == 1 && rb0.kind == 4 && rb0.last_row < hl[7]))))
        return 0;
    // The left edge may not lie further in at the middle than at the bottom, give or take one
    // column, which suits a W's outer stroke leaning inward as it goes down.
    if (!(s->right_stroke == -2 && lp.mid() <= lp.bot() + 1))
        return 0;
    if (!(t0.gravity_col < b0.gravity_col && b0.gravity_col < t1.gravity_col))
        return 0;
    // The roles follow from the order partByArea gives: entry 0 is tested as the i and entry 1 as
    // the W.
    const FRE_BLACK_PART &i = partByArea(s->black_parts, 0), &w = partByArea(s->black_parts, 1);
    // The i must stand right of both top bays, run down almost to the bottom and be narrow. The
    // last condition is the overhang itself: a W reaching column 40 over an i whose top is at
    // column 37 passes, while one ending at 37 does not.
    if (!(i.top_col > std::max(t0.mid_right, t1.mid_right) && i.top_row < hl[9] && i.bottom_row > h - hl[2] &&
          i.right_col - i.left_col < hl[5] && w.right_col > i.top_col))
        return 0;
    return acceptPair(s, kW, ki);
}

// r t: an arch open at the bottom under the r's arm, the t's stem and
// crossbar on its right. The stem test is that of r r's path C with a row
// of the arch allowed to hold the t's foot as a second run.
bool rtStem(const FRE_CHAR_STATE* s)
{
    const int16_t* wl = s->width_ladder;
    const Profile lp{s->left_profile};
    if (s->left_stroke != 1 && s->left_stroke != 2 &&
        !(within(lp.q1() - lp.mid(), wl[1]) && within(lp.mid() - lp.q3(), wl[1])))
        return false;
    const FRE_REGION& b0 = reg(s->deep_bottom_bays, 0);
    const Edges g{s};
    const int m = b0.mid_row, a = b0.first_row + (m - b0.first_row) / 2, c = m + (b0.last_row - m) / 2;
    const int lm = g.length(m, 1);
    // In the upper row the t's foot may cut the space in two, so runs 1 and 2 are then measured as
    // one. If the middle run is 10 long, and runs at columns 8 to 11 and 14 to 17 are found, 17 -
    // 8 + 1 = 10 matches.
    if (!within(lm - g.length(a, 1), wl[1]) &&
        !(g.n(a) == 4 && within(g.end(a, 2) - g.start(a, 1) + 1 - lm, wl[1])))
        return false;
    // The lower row gets no such allowance, so a space cut in two there must still match by run 1
    // alone.
    return within(lm - g.length(c, 1), wl[1]);
}

// Common tests of arch, side bays and stem come first, then one of two routes. The first needs one
// change in the left profile and the second needs none, so a shape that enters the first without
// being accepted also fails the second.
int rtArch(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *sT = s->shallow_top_bays;
    const FRE_REGION &b0 = reg(s->deep_bottom_bays, 0), &lb0 = reg(LB, 0), &lb1 = reg(LB, 1), &rb0 = reg(RB, 0),
                     &st0 = reg(sT, 0);
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Edges g{s};
    // E less one, used throughout as the column of a row's right edge.
    auto Rb = [&](int r) { return g.E(r) - 1; };
    // 1.
    if (!(guard(s) && LB->count <= 2 && RB->count <= 1 && s->deep_top_bays->count == 0 &&
          s->deep_bottom_bays->count == 1 && hl[3] < b0.first_row && b0.first_row <= hl[10] && b0.wide_len >= wl[5] &&
          b0.mid_right <= b0.open_end + wl[1]))
        return 0;
    // 2. the r's foot notches
    auto footNotch = [&](const FRE_REGION& l) {
        // A notch has to be low in height and end at most hl[1] below the arch's first row, which
        // keeps it beside the r's top.
        return l.kind == 8 && height(l) <= hl[2] && l.last_row <= b0.first_row + hl[1];
    };
    if (LB->count == 1 && !footNotch(lb0))
        return 0;
    if (LB->count == 2 && !(footNotch(lb0) && footNotch(lb1) && within(lb0.last_row - lb1.last_row, hl[2]) &&
                            lb0.gravity_col <= b0.mid_right))
        return 0;
    // 3.
    if (RB->count == 1 && !(rb0.kind == 2 && rb0.first_row >= b0.mid_row && rb0.last_start > b0.open_end))
        return 0;
    // 4.
    const int ic = s->inner_line_code, ir = s->inner_line_run;
    // The stem is measured only if the inner line is not 1 with -1. A failed measurement can still
    // be rescued by 2 with -2.
    if (!(ic == 1 && ir == -1) && !rtStem(s) && !(ic == 2 && ir == -2))
        return 0;
    // 5. first route: the t's top stands alone above the r
    const int t = lp.row(1);
    if (lp.n() == 1 && rp.n() == 0 && 1 < t && t < b0.first_row && lp.size(1) > wl[11] && lp.top() >= wl[13] &&
        within(Rb(1) - Rb(t - 1), wl[1])) {
        // The right edge just above the arch is the reference against which the t's top and foot
        // are compared.
        const int above = Rb(b0.first_row - 1);
        int step = 3;
        // Step 4 is chosen when the t's top falls short of an edge below it and one of those edges
        // also passes the foot by more than one column. It goes round the stricter test of step 3.
        if (!(Rb(t - 1) >= above - 1 && Rb(t - 1) >= Rb(t + 1) - 1) &&
            (above > rp.bot() + 1 || Rb(t + 1) > rp.bot() + 1))
            step = 4;
        bool second = false;
        // Step 3 wants the right stroke, the bottom right sum and a last right jump below hl[17]
        // to agree. One disagreement sets `second` and gives up this route.
        if (step == 3 && !(s->right_stroke == -2 && Rb(t - 1) >= above - 1 && s->diff_sum_bottom_right < -2 &&
                           s->right_jumps[0] > 0 && rowz(s->right_jumps) > hl[17]))
            second = true;
        if (!second) {
            // 4.
            if (s->left_stroke == 4 && b0.last_start - b0.mid_left > 3 && s->diff_sum_bottom_left > 2)
                return 0;
            // toFive means that the foot does not allow acceptance yet and the stricter test of
            // step 5 must decide. How it is found depends on whether there is a right bay to
            // compare the foot with.
            bool toFive = false;
            if (RB->count == 1)
                toFive = rp.bot() >= Rb(rb0.first_row);
            else if (RB->count == 0)
                toFive = rp.bot() <= rp.q3() && s->diff_sum_bottom_right < wl[2];
            else
                toFive = true;
            // Either condition will do: the foot ends near the edge above the arch, or foot_right
            // is at least wl[2].
            if (!toFive && (within(rp.bot() - above, wl[2]) || s->foot_right >= wl[2]))
                return acceptPair(s, kr, kt);
            // 5.
            if ((s->left_stroke == 2 || s->right_stroke == -2) && b0.last_start < b0.mid_left &&
                b0.last_end < b0.mid_right && s->diff_sum_bottom_right < -1)
                return acceptPair(s, kr, kt);
        }
    }
    // 6. second route: a small t beside the r
    if (!(lp.n() == 0 && sT->count == 1 && s->height <= 23 && st0.last_row < b0.first_row &&
          st0.last_start < b0.gravity_col && b0.gravity_col < st0.last_end && st0.last_end <= b0.mid_right))
        return 0;
    // For the small t, the notch row stands in for row t - 1 of the first route, since there is no
    // change in the left edge to mark where the t's top ends.
    const int above = Rb(b0.first_row - 1), notch = Rb(st0.last_row - 1);
    // From the top down, the right edge must stay level to the notch, move out above the arch, and
    // come back at the bottom while still passing the third quarter by 2 or more. That last part
    // shows the t's foot.
    if (!(within(Rb(1) - notch, wl[1]) && notch < above && rp.bot() < above && rp.bot() - rp.q3() >= 2 &&
          within(rp.bot() - above, wl[2])))
        return 0;
    // A negative sum on the bottom left skips this test. Otherwise the inner foot must be at most
    // 1 and the arch may not shift by more than 1 at both sides: shifts of 2 and 1 pass, 2 and 2
    // do not.
    if (s->diff_sum_bottom_left >= 0 &&
        !(s->inner_foot[2] <= 1 && !(b0.last_start - b0.mid_left > 1 && b0.last_end - b0.mid_right > 1)))
        return 0;
    return acceptPair(s, kr, kt);
}

// r u: the r's arm joins the u's first stem; the u's bowl is a deep top
// bay, the space under the r's arm a deep bottom bay.
bool ruLeftBay(const FRE_CHAR_STATE* s, const FRE_REGION& b0, bool underNotch)
{
    const FRE_REGION_LIST* LB = s->left_bays;
    const FRE_REGION &lb0 = reg(LB, 0), &st0 = reg(s->shallow_top_bays, 0);
    if (LB->count == 0)
        return true;
    // The left bay belongs to the r's top, so it must end above the arch's middle and come with a
    // shallow top bay. st0 is read only after that count is checked. Path A sets underNotch, which
    // also asks the notch to reach lower than the bay's start.
    return LB->count == 1 && lb0.kind == 6 && lb0.last_row < b0.mid_row && lb0.gravity_col < b0.gravity_col &&
           lb0.wide_len < b0.wide_len && s->shallow_top_bays->count >= 1 &&
           (!underNotch || st0.last_row > lb0.first_row);
}

// w at least 1.6 h, compared in floating point
bool wideEnough(const FRE_CHAR_STATE* s) { return static_cast<double>(s->width) >= 1.6 * s->height; }

int ruPathA(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION &t0 = reg(s->deep_top_bays, 0), &b0 = reg(s->deep_bottom_bays, 0), &rb0 = reg(s->right_bays, 0),
                     &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    const Jumps rj{s->right_jumps};
    const Profile lp{s->left_profile};
    const Edges g{s};
    if (!(guard(s) && s->deep_top_bays->count == 1 && t0.last_row > hl[15] && s->deep_bottom_bays->count == 1 &&
          b0.first_row < hl[7] && b0.gravity_col < t0.gravity_col))
        return 0;
    // The u's bowl and the space under the r's arm should be alike in width. The pair is refused
    // only if both the widest lengths and the middle widths differ by wl[3] or more.
    if (std::abs(t0.wide_len - b0.wide_len) >= wl[3] && !(std::abs(midWidth(t0) - midWidth(b0)) < wl[3]))
        return 0;
    if (!ruLeftBay(s, b0, true))
        return 0;
    if (!(s->right_bays->count == 0 || (s->right_bays->count == 1 && rb0.kind == 2 && rb0.first_row > t0.mid_row &&
                                        rb0.gravity_col > t0.gravity_col && rb0.wide_len < t0.wide_len)))
        return 0;
    // A height of 20 needs a width of 32. A height of 21 gives 33.6 and so needs 34, which a
    // rounded limit could miss.
    if (!wideEnough(s))
        return 0;
    if (s->shallow_top_bays->count > 0 && !(st0.last_row < hl[5] && b0.mid_right > st0.gravity_col))
        return 0;
    if (s->shallow_bottom_bays->count > 0 && !(sb0.first_row > hl[15] && sb0.gravity_col > t0.mid_left))
        return 0;
    // An inward step at the upper right is the mark of an r's arm ending the pair, which urOneBay
    // requires; here the right letter is the u, so it refuses.
    if (rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[7] && rj.size(1) > 2)
        return 0;
    if (!within(lp.bot() - lp.q3(), 3))
        return 0;
    if (s->foot_left > 1 && s->top_foot_left < s->foot_left && s->inner_foot[2] == 0 && b0.mid_left > b0.last_start)
        return 0;
    const int r = b0.first_row;
    // With other run counts the comparison below is skipped and the pair may still pass.
    if (g.n(r) == 4 || g.n(r) == 5) {
        const int s1 = g.start(r, 1), l1 = g.length(r, 1), s2 = g.start(r, 2), l2 = g.length(r, 2);
        // The sum is the stretch right of run 2 less the stretch between runs 1 and 2. With width
        // 30, run 1 at 4 of length 8 and run 2 at 15 of length 7, it is 8 - 3 = 5, refused if
        // hl[5] is 4.
        if (l1 + (s1 - s2) + (s->width - s2 - l2) > hl[5])
            return 0;
    }
    return acceptPair(s, kr, ku);
}

// Path B admits a second top bay and a second bottom bay beside the two main spaces, but only as
// small extras in fixed corners.
int ruPathB(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION_LIST *T = s->deep_top_bays, *B = s->deep_bottom_bays;
    const FRE_REGION &t0 = reg(T, 0), &t1 = reg(T, 1), &b0 = reg(B, 0), &b1 = reg(B, 1), &rb0 = reg(s->right_bays, 0),
                     &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    const Edges g{s};
    if (!(guard(s) && (T->count == 1 || T->count == 2) && (B->count == 1 || B->count == 2)))
        return 0;
    // With two top bays, the first must be high and to the left, at the r's top, which leaves the
    // last for the u's bowl.
    if (T->count == 2 && !(t0.last_row < hl[7] && t0.gravity_col < wl[7]))
        return 0;
    // A second bottom bay must lie low and to the right, where the u's last foot is.
    if (B->count == 2 && !(b1.first_row > hl[15] && b1.gravity_col > wl[15]))
        return 0;
    // Taking the last top bay gives the u's bowl for one bay or two, so the tests below need no
    // separate cases.
    const FRE_REGION& tz = lastReg(T);
    if (!(tz.last_row > hl[15] && b0.first_row < hl[7] && tz.gravity_col > b0.gravity_col &&
          within(tz.wide_len - b0.wide_len, wl[3])))
        return 0;
    if (!ruLeftBay(s, b0, false))
        return 0;
    if (!(s->right_bays->count == 0 || (s->right_bays->count == 1 && rb0.kind == 2 && rb0.first_row > hl[15] &&
                                        rb0.gravity_col > wl[13] && rb0.wide_len < b0.wide_len)))
        return 0;
    if (s->shallow_top_bays->count > 0 && !(st0.last_row < hl[5] && b0.mid_right > st0.gravity_col))
        return 0;
    if (s->shallow_bottom_bays->count > 0 && !(sb0.first_row > hl[15] && sb0.gravity_col > tz.mid_left))
        return 0;
    if (!wideEnough(s))
        return 0;
    // Only a slanting arch with this right stroke gets the extra check: what lies right of run 1
    // in row hl[19] must be at least as wide as the wider top bay, or there is no room for a u.
    if (s->right_stroke == -2 && b0.last_end - b0.mid_right > 3) {
        const int r = hl[19];
        // the second top bay's slots read 0 when it is absent
        if (g.E(r) - 1 - (g.start(r, 1) + g.length(r, 1)) < std::max(midWidth(t0), midWidth(t1)))
            return 0;
    }
    return acceptPair(s, kr, ku);
}


// r m: four stems of one rhythm, the r's and the m's three.

// A side profile with at most one slope change, and that one not from h/6
// to h/2 + h/3.
bool calmSide(const FRE_CHAR_STATE* s, const int16_t* profile)
{
    const Profile p{profile};
    if (p.n() > 1)
        return false;
    // The row matters only if there is a change; the return below tests the count first.
    const int r = std::abs(p.row(1));
    // Both limits are refused themselves: with them at 4 and 20, a change at row 3 or 21 is calm,
    // but one at 4 or 20 is not.
    return p.n() == 0 || r < s->height_ladder[3] || r > s->height_ladder[19];
}
bool calmSides(const FRE_CHAR_STATE* s) { return calmSide(s, s->left_profile) && calmSide(s, s->right_profile); }

// The band from a to b, cut by the side bays, must cross four stems, and
// the row through the first bottom bay's middle must show the r's space
// wider than the m's two counters, which may differ by `tolerance`.
bool rmRhythm(const FRE_CHAR_STATE* s, int a, int b, int tolerance)
{
    // A side bay would disturb the stem count, so the band starts below a left bay and ends above
    // a right one.
    if (s->left_bays->count == 1)
        a = std::max(a, reg(s->left_bays, 0).last_row + 1);
    if (s->right_bays->count == 1)
        b = std::min(b, reg(s->right_bays, 0).first_row - 1);
    // The clipping can make the ends cross. A band from 12 to 9 becomes the single row 12 and not
    // an inverted range.
    b = std::max(a, b);
    if (FRE_v_bar(s, a, b) != 4)
        return false;
    const Edges g{s};
    const int r = reg(s->deep_bottom_bays, 0).mid_row;
    // Five runs are needed so that runs 1, 2 and 3 are the spaces between four stems. The row
    // comes from the first bottom bay, so callers must have at least one.
    if (g.n(r) != 5)
        return false;
    const int l1 = g.length(r, 1), l2 = g.length(r, 2), l3 = g.length(r, 3);
    // The first space must be strictly the widest. Lengths 7, 5 and 4 pass with a tolerance of 1,
    // while 5, 5 and 4 do not.
    return l1 > l2 && l1 > l3 && within(l2 - l3, tolerance);
}

// A height of exactly 24 still gets the tolerance of 1.
int rmTolerance(const FRE_CHAR_STATE* s) { return s->height > 24 ? 2 : 1; }

// Regions that run from near the top to near the bottom.
bool tall(const FRE_CHAR_STATE* s, std::initializer_list<const FRE_REGION*> rs)
{
    for (const FRE_REGION* r : rs)
        if (!(r->first_row <= s->height_ladder[7] && r->last_row > s->height_ladder[15]))
            return false;
    return true;
}

// No top bay, or one small one high up.
bool rmTopBay(const FRE_CHAR_STATE* s)
{
    const FRE_REGION& t0 = reg(s->deep_top_bays, 0);
    return s->deep_top_bays->count == 0 ||
           (s->deep_top_bays->count == 1 && t0.last_row < s->height_ladder[7] && t0.wide_len < s->width_ladder[6]);
}

// The band over three tall regions: from their lowest middle row to their
// highest last row.
bool rmBandOver(const FRE_CHAR_STATE* s, const FRE_REGION& x, const FRE_REGION& y, const FRE_REGION& z, int tol)
{
    // Middle rows 14, 13 and 15 with last rows 24, 26 and 25 give the band 15 to 23, where all
    // three regions are present. Their order does not matter.
    return rmRhythm(s, std::max({x.mid_row, y.mid_row, z.mid_row}),
                    std::min({x.last_row, y.last_row, z.last_row}) - 1, tol);
}

// The three spaces between the stems may be bottom bays or, where feet touch and close them,
// loops. That is why onePartClean is used and not guard, which refuses loops.
int rmStems(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const FRE_REGION_LIST *B = s->deep_bottom_bays, *O = s->loops;
    const FRE_REGION &b0 = reg(B, 0), &b1 = reg(B, 1), &b2 = reg(B, 2), &o0 = reg(O, 0), &o1 = reg(O, 1),
                     &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0);
    if (!onePartClean(s))
        return 0;
    if (!(s->left_bays->count == 0 || (s->left_bays->count == 1 && lb0.kind == 6 && lb0.gravity_col < b0.gravity_col &&
                                       lb0.gravity_col < b1.gravity_col && lb0.last_row <= b0.mid_row)))
        return 0;
    if (!(s->right_bays->count == 0 ||
          (s->right_bays->count == 1 && rb0.kind == 2 && rb0.gravity_col > b0.gravity_col &&
           rb0.gravity_col > b1.gravity_col && rb0.last_row >= hl[15])))
        return 0;
    if (!calmSides(s))
        return 0;
    // Cases 1a and 1b share this tolerance; 1c, with two closed counters, passes a fixed 2.
    const int tol = rmTolerance(s);
    // 1a: three bottom bays
    if (B->count == 3 && b0.first_row < hl[7] && tall(s, {&b0, &b1, &b2}) && rmTopBay(s) &&
        rmBandOver(s, b0, b1, b2, tol))
        return acceptPair(s, kr, km);
    // 1b: two bottom bays and a loop
    if (B->count == 2 && O->count == 1 && tall(s, {&b0, &b1, &o0}) && rmTopBay(s) && rmBandOver(s, b0, b1, o0, tol) &&
        !(s->right_stroke == -5 && b1.last_end - b1.mid_right > 2))
        return acceptPair(s, kr, km);
    // 1c: a bottom bay and two loops
    if (B->count == 1 && O->count == 2 && tall(s, {&b0, &o0, &o1}) && rmTopBay(s) && rmBandOver(s, o0, o1, b0, 2))
        return acceptPair(s, kr, km);
    // The cases ask for different numbers of bottom bays, so a shape that fails its own case
    // cannot match another.
    return 0;
}

int rmTwoBays(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION_LIST *B = s->deep_bottom_bays, *LB = s->left_bays, *RB = s->right_bays;
    const FRE_REGION &b0 = reg(B, 0), &b1 = reg(B, 1), &t0 = reg(s->deep_top_bays, 0), &lb0 = reg(LB, 0),
                     &rb0 = reg(RB, 0);
    // 1.
    if (!(onePartClean(s) && s->loops->count == 0 && s->deep_top_bays->count == 1 && B->count == 2 &&
          (b0.single_bay != 0 || b1.single_bay != 0) && b0.first_row < hl[7] && b1.first_row <= hl[7] &&
          b0.last_row > hl[15] && b1.last_row > hl[15] && t0.last_row < hl[7] && t0.wide_len < wl[6]))
        return 0;
    // 2. a high r's bay on the left alone, or the m's last bay on the right
    const bool highLeft = LB->count == 1 && lb0.kind == 6 && lb0.gravity_col < b0.gravity_col &&
                          lb0.gravity_col < b1.gravity_col && lb0.last_row <= hl[7] && RB->count == 0;
    // highLeft already requires that there be no right bay. A left and a right bay together can
    // therefore pass only through the second test, with the right one low and beyond both arches.
    if (!highLeft && LB->count > 0 &&
        !(RB->count == 1 && rb0.kind == 2 && rb0.gravity_col > b0.gravity_col && rb0.gravity_col > b1.gravity_col &&
          rb0.last_row >= hl[15]))
        return 0;
    // 3., 4.
    if (!calmSides(s))
        return 0;
    // Only two tall bays are at hand, so the band starts at the second one's middle, or lower if
    // the first begins below that. The third space shows up only through the stem and run counts.
    return rmRhythm(s, std::max(b0.first_row, b1.mid_row), std::min(b0.last_row, b1.last_row) - 1, rmTolerance(s))
               ? acceptPair(s, kr, km)
               : 0;
}

} // namespace

extern "C" {

// The counts are checked before rrNotches is called, so that the regions handed over exist. Keys
// 1108 and 1608 bring two deep notches, 1106 and 1606 a deep and a shallow one, and the last group
// none that is deep.
int FRE_2char_rr(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    const FRE_REGION_LIST *T = s->deep_top_bays, *sT = s->shallow_top_bays;
    if (key == 1108 || key == 1608) {
        if (!(guard(s) && s->left_bays->count == 0 && s->right_bays->count <= 1 && T->count == 2 &&
              s->deep_bottom_bays->count == 1 && sT->count == 0))
            return 0;
        return rrNotches(s, reg(T, 0), reg(T, 1), false);
    }
    if (key == 1106 || key == 1606) {
        if (!(guard(s) && s->left_bays->count == 0 && s->right_bays->count <= 1 && T->count == 1 &&
              s->deep_bottom_bays->count == 1 && sT->count == 1))
            return 0;
        return rrNotches(s, reg(T, 0), reg(sT, 0), true);
    }
    if (key == 1102 || key == 1202 || key == 1602)
        return rrNoNotch(s);
    return 0;
}

// A key is only a first selection and is not proof: 1108 also leads into the r r and r u
// verifiers, so the chosen path must confirm the counts itself.
int FRE_2char_ur(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 1101:
        return urOneBay(s);
    case 1104:
    case 1604:
    case 6104:
    case 6604:
        return urTwoBays(s);
    case 1108:
    case 1608:
    case 6108:
    case 6608:
        return urTwoBaysOverBay(s);
    default:
        return 0;
    }
}

int FRE_2char_rt(FRE_CHAR_STATE* s)
{
    // Keys 1102 and 1602 are shared with r r, so it is rtArch's tests and not the key that tell
    // the t from a second r.
    return keyIn(s->shape_key, {1102, 1602, 6102, 6602, 7102, 7602}) ? rtArch(s) : 0;
}

int FRE_2char_ru(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (keyIn(key, {1105, 1605, 6105, 6605}))
        return ruPathA(s);
    // For a key such as 1108, the depth of the top bays separates the pairs: r r wants both to end
    // by hl[5], u r wants the first to pass hl[15], and path B wants the first to end above hl[7]
    // and the last to pass hl[15].
    if (keyIn(key, {1107, 1108, 1117, 1607, 1608, 1617, 6107, 6108, 6117, 6607, 6608, 6617}))
        return ruPathB(s);
    return 0;
}

int FRE_2char_rm(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    // Keys 1117 and 1617 also lead to ruPathB, and 1107 and 1607 below do too; the count of four
    // stems is the test that only r m makes.
    if (keyIn(key, {1117, 1118, 1617, 1618, 6117, 6118, 6617, 6618}))
        return rmStems(s);
    if (keyIn(key, {1107, 1607, 6107, 6607}))
        return rmTwoBays(s);
    return 0;
}

int FRE_2char_Wi(FRE_CHAR_STATE* s) { return s->shape_key == -1 ? wiKern(s) : 0; }

// The keys only admit the shape; trLoop itself checks that there is exactly one loop.
int FRE_2char_tr(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    return key == 1610 || key == 1710 || key == 1810 ? trLoop(s) : 0;
}

} // extern "C"
