// Verifiers of the small letters r and t: one stroke with an arm or a
// crossbar, shapes that f, l, i, 1, I, T, Y, V and y share, so the results
// carry many second candidates.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// The values are ASCII codes. In the accept calls below, the first code is the letter reported and
// the codes in braces are its second candidates, strongest first, so the order inside a list
// matters.
constexpr uint16_t kr = 114, kt = 116, kT = 84, kY = 89, ky = 121, kV = 86, kI = 73, kf = 102, kl = 108, k1 = 49,
                   ki = 105, kc = 99;
// ratio tests of the r: the right margin of the stem against the left, and
// the height against the width or the bottom's extent
constexpr double kMarginRatio = 1.2, kSquat = 1.5, kWideArm = 1.8, kTiny = 2.5;

// Asks FRE_cross_detect about a row range after fitting it to the shape, so callers may pass
// ladder rows without checking them. A range left empty after clamping counts as no crossing.
bool crossing(FRE_CHAR_STATE* s, int from, int to)
{
    // With a height of 12, a request for rows 3 to 14 becomes 3 to 11. Without the upper clamp the
    // detector would be asked for rows below the shape.
    from = std::max(from, 0);
    to = std::min<int>(to, s->height - 1);
    return from <= to && FRE_cross_detect(s, from, to) != 0;
}

// ---- t ----

struct TState {
    FRE_CHAR_STATE* s;
    // Average extents of three bands near the top, filled in by FRE_latin_small_T: a0 for the
    // topmost rows, a1 for the rows where a crossbar is expected, a2 for a taller top band that
    // contains a0's rows. A crossbar shows as a1 exceeding both others.
    int a0, a1, a2;
    // The value 32 goes with an answer that has no rivals, and 8 with one that lists candidates.
    // The 40 used in step 4.7 is both bits together.
    int sure() const { return accept(s, kt, 32); }
    int withR() const { return accept(s, kt, 8, {kr}); }
    // the crossing test: a crossbar in the upper half makes the t certain
    int crossTest() const
    {
        // Shapes up to 24 rows start the search at a ladder row, while taller ones start at the
        // fixed row 3. Either way the topmost rows are skipped. A failed test does not refuse the
        // t, it only adds r as a rival.
        const int h = s->height;
        const int from = h <= 24 ? s->height_ladder[1] : 3;
        return crossing(s, from, s->height_ladder[11]) ? sure() : withR();
    }
};

// Judges a t that has no right bay, so the crossbar must show through wings, jumps or feet. The
// numbered steps form a decision list: the first that returns wins, and later steps rely on what
// earlier ones ruled out, so they can't be reordered freely.
int smallTStroke(const TState& T)
{
    FRE_CHAR_STATE* s = T.s;
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *SB = s->shallow_bottom_bays;
    // These references are bound before the counts are known. In this function each is read only
    // behind a test that its list has exactly one region, and new code must keep that guard.
    const FRE_REGION &left1 = reg(LB, 0), &sbot1 = reg(SB, 0);
    const int fl = s->foot_left, fr = s->foot_right, tfl = s->top_foot_left, tfr = s->top_foot_right;
    const int ls = s->left_stroke, rs = s->right_stroke;
    const int wa = s->single_wing_row_a, wb = s->single_wing_row_b;
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || s->deep_top_bays->count != 0 ||
        s->deep_bottom_bays->count != 0 || s->shallow_top_bays->count != 0 || LB->count > 1 ||
        s->right_bays->count != 0)
        return 0;
    if (SB->count == 1 && sbot1.open_end - sbot1.open_start > wl[3])
        return 0;
    // 2.
    if (!(s->prone_2 == 0 && s->top_right_col < wl[19]) && s->diff_sum_top_left <= -wl[2] &&
        std::abs(fr - fl) <= wl[2] && !(wb <= hl[5] && s->wing_row2 <= hl[5])) {
        // E is one past the right edge, hence the 1 subtracted wherever it meets a profile column.
        // The edge is read halfway down to wing row b: with wb = 10 that is row 5, and if it ends
        // in column 11, a top right column of 14 overhangs by 3 and refuses the t.
        const int e = G.E(wb / 2) - 1, top = G.E(1) - 1;
        if (s->top_right_col - e > 2 || top - e > 2 ||
            (top > e && fr == 0 && std::abs(rp.mid() - rp.q3()) <= 1 && (G.E(wb) - 1) - rp.bot() > 1))
            return 0;
    }
    // 3.
    if (FRE_r_minorcut_detect(s) && T.a0 - s->bottom_hbar_width >= wl[3] && wb <= hl[7])
        return 0;
    // Shared ending for two branches of step 4. It returns a final verdict, so nothing after the
    // call runs on those branches. It captures by reference and is only used inside this call.
    auto wingRoute = [&]() -> int {
        // 6.
        if (wb - wa > 10)
            return 0;
        // Both edges are upright within one column here, so a start near the bottom that lies left
        // of the stem would be a foot on the wrong side. The exception keeps shapes whose left
        // foot is under 2 and whose lower left sum is not below -1.
        if (std::abs(lp.q1() - lp.q3()) <= 1 && std::abs(rp.q1() - rp.q3()) <= 1 && G.L(h - 2) < lp.mid() &&
            !(fl < 2 && s->diff_sum_bottom_left >= -1))
            return 0;
        if (strokes(s, -1, 1) && rp.top() - rp.q1() > 1 && (G.E(1) - 1) - rp.q1() > 1)
            return 0;
        const int a = s->wing_lim_a, b = s->wing_lim_b;
        // For limits from zero up, this takes a = 0 to 3 with b = 0 to 2 except the pair 2 and 2:
        // its sum of 4 is over 3 and its a is not 3. Wings this short leave l, 1 and f all
        // possible.
        if (a < 4 && b <= 2 && (a + b <= 3 || (a == 3 && (b == 1 || b == 2))))
            return accept(s, kt, 8, {kl, k1, kf});
        // The crossing test decides when limit a leads b by at most 1, when the top reaches right
        // past the first quarter, or when the right edge is not upright. Otherwise the shape is an
        // upright stem with an uneven wing, and l and 1 stay as rivals.
        if (a - b <= 1 || rp.top() > rp.q1() + 1 || std::abs(rp.q1() - rp.q3()) > 2)
            return T.crossTest();
        return accept(s, kt, 8, {kl, k1});
    };
    // 4. a wing at the crossbar
    if (const int c = s->wing_row2; c != 0) {
        // Every path from here to the end of this block returns. Steps 7 to 13 therefore run only
        // when wing_row2 is zero, and a fall-through added here would break that assumption.
        if (c > hl[9] || c < hl[2])
            return 0;
        if (fr > 0 && fr - fl >= wl[3] && (fl <= 1 || (fl == 2 && std::abs(lp.bot() - lp.q3()) <= 1)))
            return wingRoute();
        if (s->prone_6 < hl[3] && s->prone_4 > hl[17])
            return wingRoute();
        // The foot must not lean left and the bottom must start in column 0. The slanted stroke
        // codes 2 and -2 are enough on either side.
        if (c <= hl[7] && fl <= fr && (ls == 2 || rs == -2) && s->bottom_left_col == 0) {
            // Only a first left jump that is both low and large refuses the shape. A jump with a
            // negative row also passes the row comparison, so it goes on to the crossing test.
            if (lj.n() < 1 || lj.row(1) <= hl[15] || lj.size(1) <= hl[2])
                return T.crossTest();
            return 0;
        }
        bool toSeven = false;
        if (h < 16 && fr < 3 && tfr < 3 && tfl < 3 && fl < 3 && crossing(s, 0, hl[11])) {
            // With w = 4, a height of 13 gives 13 - 10 = 3 and still counts as tiny, while 14
            // gives 4 and does not. A tiny straight stroke with no feet is refused even though a
            // crossing was found; the other small shapes are a t with f as rival.
            const bool tiny = w < 8 && fr == 0 && tfr == 0 && tfl == 0 && fl == 0 &&
                              static_cast<double>(h) - kTiny * static_cast<double>(w) <= 3.0 &&
                              straightStroke(lp, rp);
            return tiny ? 0 : accept(s, kt, 8, {kf});
        }
        // Top and bottom ends that line up within 2 columns mark an upright stem, which skips the
        // slant test below and goes straight to 4.7.
        if (std::abs(G.L(1) - G.L(h - 2)) <= 2 && std::abs((G.E(1) - 1) - (G.E(h - 2) - 1)) <= 2 && tfl == 0 &&
            fl <= 1 && tfr == 0 && fr < 2)
            toSeven = true;
        if (!toSeven) {
            // A stem that is not upright must lean: at least one edge has to lie more than 2
            // columns further right at the top than near the bottom. A shift of exactly 2 on both
            // edges is refused.
            if (G.L(1) - G.L(h - 2) <= 2 && (G.E(1) - 1) - (G.E(h - 2) - 1) <= 2)
                return 0;
            if (tfl != 0 || fl > 2 || tfr > 2 || fr != 0)
                return 0;
        }
        // 4.7
        if (G.L(hl[13]) - lp.bot() > 2 || (G.E(hl[13]) - 1) - rp.bot() < -2 || !crossing(s, 0, hl[15]) ||
            h - w <= 1 || h < 16)
            return 0;
        // The bottom left returns to the stem's column while the top right still reaches past it,
        // which is also how an f looks, so f is kept beside the certain t.
        if (lp.bot() == lp.mid() && rp.top() - rp.mid() > 1)
            return accept(s, kt, 40, {kf});
        return T.sure();
    }
    // 7.
    const int sw = wb;
    // The right foot must be long in itself and also longer than the left one, so a serif
    // spreading evenly to both sides does not enter this step.
    if (sw != 0 && sw <= hl[9] && fr >= wl[7] && fr - fl >= wl[5]) {
        if (!(tfr < 3 && rp.top() - rp.mid() <= 2) && !crossing(s, 0, hl[11]) &&
            (strokes(s, -1, 4) ||
             (s->diff_sum_top_left < -2 && s->diff_sum_bottom_left > 2 && rp.top() - rp.mid() > 3 &&
              rp.bot() - rp.mid() > 3) ||
             rs == -4))
            return 0;
        if (std::abs(lp.q1() - lp.q3()) <= 1 && std::abs(rp.q1() - rp.q3()) <= 1 && s->wing_lim_b == 0 &&
            (fl >= 2 || s->diff_sum_bottom_left < -1))
            return 0;
        // This catches very slim shapes, more than four times as tall as wide, whose right extent
        // is at the top and not at the bottom. With w = 5 it starts at a height of 21.
        if (h > 4 * w && tfr >= wl[5] && s->wing_lim_b <= 1 && fr <= 2)
            return 0;
        return T.crossTest();
    }
    // 8.
    if ((h <= 15 || hl[1] <= 1) && wa == 0 && hl[3] <= sw && sw <= hl[9] && fl == 0) {
        // A bar from row 0 that ends before ladder row 3 and spans nearly the whole width sits at
        // the very top, not across the stem, so it speaks against a t when the left edge is also
        // nearly upright.
        if (lp.q1() - lp.q3() < wl[1] && s->top_hbar && s->top_hbar_first == 0 && s->top_hbar_last < hl[3] &&
            s->top_hbar_width > wl[21] && s->shallow_top_bays->count == 0)
            return 0;
        return T.withR();
    }
    // 9.
    if (sw == 0 && hl[2] < wa && wa <= hl[7] && rs == -1 && (ls == 1 || ls == 4) && lj.n() == 0 && rj.n() == 0 &&
        tfl == 0 && fl == 0 && s->prone_6 == 0 && tfr == 0 && fr > 1)
        return T.crossTest();
    // 10. both edges jump at the crossbar alike
    if (LB->count == 1 && left1.kind == 8 && lj.n() == 2 && rj.n() == 3) {
        // The sign of a jump's row gives its direction and the absolute value its place. Each side
        // must step at p1 or q1 and step back at p2 or q2, with the left bay between them. Left
        // jumps at 6 and -9 agree with right jumps at 7 and -10, since each pair differs by one
        // row.
        const int p1 = lj.row(1), p2 = lj.row(2), q1 = rj.row(1), q2 = rj.row(2);
        if (p1 > hl[4] && p2 < 0 && std::abs(p2) < hl[10] && left1.first_row >= p1 && std::abs(p2) > left1.last_row &&
            q1 > hl[4] && q2 < 0 && std::abs(q2) < hl[10] && rj.row(3) >= hl[19] && std::abs(p1 - q1) <= 1 &&
            std::abs(std::abs(p2) - std::abs(q2)) <= 1)
            return T.sure();
    }
    // 11.
    if (h <= 15 && crossing(s, 0, hl[11]) && wa == 0 && wb == 0 && tfl == 0 && fl == 0 && s->prone_6 == 0 &&
        tfr == 0 && fr > 1)
        return h > 3 * w ? 0 : accept(s, kt, 8, {kf, kr});
    // 12.
    if (ls == 2) {
        // Only the left stroke code 2 enters here. Shapes that meet neither condition are not
        // refused but go on to step 13.
        const int dsbr = s->diff_sum_bottom_right;
        if (wa != 0 && G.E(wa) - 1 >= rp.top() - 1 &&
            ((dsbr < -2 && rj.n() > 0 && rj.row(rj.n()) > hl[15]) || (fr > 2 && dsbr < 0))) {
            // Wide bars at both ends, with a large jump under the top one on the left and above
            // the bottom one on the right, describe a shape barred twice rather than one crossbar.
            const bool barred = lj.n() == 1 && rj.n() == 1 && lj.row(1) < 0 && std::abs(lj.row(1)) < hl[7] &&
                                lj.size(1) > wl[7] && rj.row(1) > hl[15] && rj.size(1) > wl[7] && s->top_hbar &&
                                s->top_hbar_width > wl[17] && s->bottom_hbar && s->bottom_hbar_width > wl[17];
            return barred ? 0 : T.sure();
        }
        if (crossing(s, 0, hl[11]) && fr > 1 && dsbr < 0)
            return T.sure();
    }
    // 13.
    if (wa != 0 || sw > hl[9] || sw < hl[3] || !crossing(s, 0, hl[11]) || s->top_left_col != lp.mid() ||
        s->top_right_col != rp.mid() || fl != 0 || fr != 0)
        return 0;
    return T.sure();
}

// Judges a t whose hook or crossbar leaves bays on the right. The number of right bays picks the
// route: one is a hook or a notch, two must be a notch above a hook, none falls to step 5 with
// wings and feet as evidence, and three or more are refused.
int smallTRightBays(const TState& T)
{
    FRE_CHAR_STATE* s = T.s;
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays;
    const FRE_REGION &left1 = reg(LB, 0), &right1 = reg(RB, 0), &right2 = reg(RB, 1);
    const int fl = s->foot_left, fr = s->foot_right;
    const int ls = s->left_stroke, rs = s->right_stroke;
    const int wa = s->single_wing_row_a, wb = s->single_wing_row_b, p6 = s->prone_6;
    const int a0 = T.a0, a1 = T.a1, a2 = T.a2;
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0)
        return 0;
    if (lp.n() == 1 && hl[12] <= std::abs(lp.row(1)) && std::abs(lp.row(1)) <= hl[19])
        return 0;
    // Only the last left jump is looked at, whichever its number. A large one with a negative row
    // in the lower part means that the stem does not run down evenly.
    if (lj.n() > 0) {
        const int r = lj.row(lj.n()), size = lj.size(lj.n());
        if (r < 0 && hl[12] <= std::abs(r) && std::abs(r) <= hl[19] && size > 3 && rp.mid() <= size)
            return 0;
    }
    if (lp.n() == 1 && lp.size(1) - lp.q3() > 3 && rp.top() - rp.q1() > 4)
        return 0;
    const int sw = wb;
    if (RB->count == 1) {
        // 2.
        if (lp.n() > 0 && lp.row(1) < 0 && lp.top() < hl[7] && lp.size(1) - lp.mid() > 3)
            return 0;
        // A hook is a bay of kind 2 lying wholly below ladder row 11, with the right edge at its
        // middle row no more than one column inside the bottom's. If this fails, steps 2.4 to 2.7
        // are skipped.
        const bool hook = right1.kind == 2 && right1.first_row > hl[11] && right1.last_row > hl[11] &&
                          G.E(right1.mid_row) - 1 >= rp.bot() - 1;
        if (hook) {
            // A small state machine in place of jumps: S4 checks the left foot, S5 looks for other
            // evidence of a crossbar, S7 runs the last refusals. A good wing row leads through S4,
            // and a long left foot there sends the shape back to S5.
            enum { S4, S5, S7 } next;
            if (!(hl[2] < sw && sw < hl[11])) {
                next = S5;
            } else if (s->wing_lim_b >= 1) {
                next = S4;
            } else {
                // Without a wing limit, the right edge at the wing row must stand out from the
                // stem. It is compared with the top first and with the first quarter second, so a
                // crossbar is found whichever of the two it disturbs.
                const int e = G.E(sw) - 1;
                if (e > rp.top() && e > rp.mid() && std::abs(rp.mid() - rp.top()) <= 7)
                    next = S4;
                else if (rp.q1() >= sw || e - rp.q1() < 1 || e - rp.mid() < 1 || std::abs(rp.mid() - rp.q1()) > 7)
                    next = S5;
                else
                    next = S4;
            }
            if (next == S4)
                next = fl < 3 || p6 < hl[5] ? S7 : S5;
            bool toThree = false;
            if (next == S5) {
                // 2.5
                bool toSix = true;
                // The right edge at the first quarter stands out from both top and middle, which
                // agree with each other. That is a crossbar seen in the profile alone, so no wing
                // row is needed.
                if (wa == 0 && wb == 0 && rp.q1() - rp.top() > wl[7] && rp.q1() - rp.mid() > wl[7] &&
                    std::abs(rp.top() - rp.mid()) < wl[3]) {
                    next = S7;
                    toSix = false;
                } else if (wa != 0 && hl[4] <= wa && wa <= hl[10] - 1 &&
                           !(s->wing_lim_a < 1 && (lp.top() - G.L(wa) < 1 || lp.mid() - G.L(wa) < 1))) {
                    // The wing on the left already supports a crossbar here. What remains is to
                    // refuse an upright stem with a left foot, or a left bay that starts near the
                    // bottom.
                    if ((std::abs(lp.q1() - lp.q3()) <= 1 && fl > 1) || (strokes(s, -1, 1) && fl > wl[3]))
                        return 0;
                    if (LB->count == 1 && left1.kind == 8 && left1.first_row > hl[17])
                        return 0;
                    return T.sure();
                }
                if (toSix) {
                    // 2.6
                    if ((ls == 2 || rs == -2) && h > 2 * w && wa == 0 && wb == 0 && lj.n() >= 1 &&
                        hl[3] < lj.row(1) && lj.row(1) < hl[9]) {
                        // d is the stem's extent at mid height. Row 1 must measure no more than
                        // the stem and the row after the jump must measure more: for stem columns
                        // 4 to 7, d is 3, so X values of 4 and 9 give 3 and 8 and pass.
                        const int p = lj.row(1), d = rp.mid() - lp.mid();
                        if (G.X(1) - 1 <= d && d < G.X(p + 1) - 1)
                            return T.sure();
                    }
                    // For a hook this amounts to a refusal. Step 3 wants either a bay of kind 2
                    // ending above a wing row that is itself above ladder row 11, or a bay of kind
                    // 4, and a hook is neither.
                    toThree = true;
                }
            }
            if (!toThree) {
                // 2.7
                if (w > h && sw + s->wing_height_b > hl[11])
                    return 0;
                // A stem of extent d with more than 2 * d rows below the hook's bay has too heavy
                // a base: with d = 3, a height of 30 and a bay ending at row 22, the 8 remaining
                // rows exceed 6. The other tests limit this to a low single profile jump.
                const int d = rp.mid() - lp.mid();
                if (rp.n() == 1 && rp.row(1) > hl[13] && d > 1 && h - right1.last_row > 2 * d && G.L(h - 1) < wl[13])
                    return 0;
                if (ls != 2 || crossing(s, 0, hl[11]) || s->top_hbar == 0 || s->top_hbar_width <= wl[15] ||
                    s->wing_row2 != 0)
                    return T.sure();
                return (G.E(right1.first_row) - 1) - rp.mid() > hl[9] ? 0 : T.sure();
            }
        }
        // 3.
        if (right1.kind == 2 && hl[2] < sw && sw < hl[11] && right1.last_row < sw)
            return s->foot_right > wl[5] && !(fl > 2 && p6 >= hl[5]) ? T.sure() : 0;
        // A bay of kind 4 is the notch beside the stem. It must be shallow, end well inside the
        // shape and come with crossbar rows wider on average than both top bands; even then r
        // stays as a rival.
        const int f = right1.first_row;
        if (right1.kind == 4 && f > hl[2] && right1.last_row < f + hl[2] && p6 == 0 && a1 > wl[11] && a0 < a1 &&
            f + hl[2] < h && crossing(s, 0, f + hl[2]) && a2 < a1 && fl <= 2 && s->shallow_top_bays->count == 0) {
            if (s->prone_4 == 0 && fr - fl <= wl[4])
                return 0;
            if (s->diff_sum_top_left < -wl[2] && s->diff_sum_bottom_left > wl[2])
                return 0;
            return T.withR();
        }
        return 0;
    }
    if (RB->count == 2) {
        // 4. a hook and a crossbar notch
        if (a0 >= wl[13] || a0 >= a1 || a2 >= a1)
            return 0;
        // The first bay must be a shallow notch in the upper part and the second must reach below
        // ladder row 11. The left edge has to be set in and even from the middle down, so that the
        // crossbar stands out on the left too.
        const int f = right1.first_row;
        if (!(right1.kind == 4 && f > hl[2] && right1.last_row < f + hl[2] && right2.kind == 2 &&
              right2.last_row > hl[11] && lp.mid() > wl[2] && lp.q3() > wl[2] && std::abs(lp.mid() - lp.q3()) <= wl[2]))
            return 0;
        if (crossing(s, 0, right1.last_row + 1))
            return T.sure();
        // With no crossing found, the top right edge is measured against the notch's centre
        // column, and a top reaching far enough brings in c. For a centre in column 10, c is added
        // from column 9 on when the height is under 25, but only from column 12 on for taller
        // shapes.
        const int e = G.E(f / 2) - 1;
        if (h < 25)
            return e - right1.gravity_col + 1 >= 0 ? accept(s, kt, 8, {kc}) : T.sure();
        return e - right1.gravity_col <= 1 ? T.sure() : accept(s, kt, 8, {kc});
    }
    if (RB->count != 0)
        return 0;
    // 5. no right bay
    if (!(s->prone_2 == 0 && s->top_right_col < wl[19]) && s->diff_sum_top_left <= -wl[2] &&
        std::abs(fr - fl) <= wl[2] && s->wing_row2 > hl[4] && (s->prone_4 <= hl[17] || p6 != 0))
        return 0;
    const bool noShallowTop = s->shallow_top_bays->count == 0;
    if (fr >= wl[2] && fr - fl >= wl[2] && fl < 3 && noShallowTop && !(a0 > wl[11] && G.X(hl[2]) - 1 > wl[11])) {
        // Stands in for a missing wing row: each edge steps below ladder row 2 and steps back
        // above row 11. Both counts are tested first, as the second jump is read on each side.
        const bool jumpsAtBar = lj.n() >= 2 && rj.n() >= 2 && lj.row(1) > hl[2] && lj.row(2) < 0 &&
                                std::abs(lj.row(2)) < hl[11] && rj.row(1) > hl[2] && rj.row(2) < 0 &&
                                std::abs(rj.row(2)) < hl[11];
        if ((hl[2] <= sw && sw < hl[11]) || jumpsAtBar) {
            if (ls == 4 && s->diff_sum_top_left < -wl[5] && s->diff_sum_bottom_left > wl[5] &&
                rp.top() - rp.mid() > wl[9] && rp.bot() - rp.mid() > wl[9])
                return 0;
            return T.crossTest();
        }
    }
    if (noShallowTop && a0 <= wl[11] && hl[4] <= sw && sw < hl[9] && s->prone_4 > hl[17] && p6 < hl[5])
        return T.crossTest();
    // 5.4
    if ((wa < hl[3] && s->wing_row2 < hl[3]) || (wa >= hl[3] && wb < hl[3] && s->wing_row2 < hl[3]))
        return 0;
    if (a0 > wl[9] || (fr < wl[2] && s->prone_4 <= hl[17]))
        return 0;
    // Two kinds of left edge pass: upright within one column with no left foot, or bent by 2 or
    // more with a foot of at most 2. So d = 1 with a foot of 1 is refused, while d = 3 with the
    // same foot goes on.
    const int d = lp.q1() - lp.q3();
    if ((std::abs(d) > 1 || fl != 0) && (std::abs(d) < 2 || fl > 2))
        return 0;
    if (p6 >= hl[5])
        return 0;
    // 5.5
    if (lp.n() == 1 && hl[4] < lp.row(1) && lp.row(1) < hl[11] && s->diff_sum_bottom_left > 0 &&
        (s->diff_sum_bottom_right < -1 || fr > wl[7]))
        return accept(s, kt, 8, {ki});
    return T.crossTest();
}

// ---- r ----

struct RState {
    FRE_CHAR_STATE* s;
    // tw and ta are the widest and average extent of the top band, bw and ba those of the bottom
    // band, aL and aR the average left and right margins. FRE_latin_small_R fills them all, and
    // only tw and ta change later.
    int tw, ta, bw, ba, aL, aR;
    int sure() const { return accept(s, kr, 32); }
    int with(uint16_t candidate) const { return accept(s, kr, 8, {candidate}); }
    int withTwo(uint16_t c0, uint16_t c1) const { return accept(s, kr, 8, {c0, c1}); }
    // the decision handed to the r feature, whose codes and flags stand
    int feature() const { return FRE_r_feature_detect(s); }
    // An r leaves empty space to the right of its stem. With a left average of 10 the right one
    // must be at least 12; 11 fails.
    bool marginsHold() const { return static_cast<double>(aR) >= kMarginRatio * static_cast<double>(aL); }
    // Narrows the top band to the rows down to ladder row 2 and overwrites tw and ta. It must run
    // after the comparisons with the bottom band, because later limits on ta are meant for the
    // shallower band.
    void remeasureTop()
    {
        const Band top = band(s, 0, s->height_ladder[2]);
        tw = top.widest;
        ta = top.average;
    }
};

// The shallow top bay's tests of both stroke paths (steps 7 and 8 of the
// plain stroke): 1 or 0 when they decide, -1 to go on.
int rShallowTop(const RState& R, bool strictTop)
{
    // Reads R as it came from the entry point. Both callers get here on paths that have not called
    // remeasureTop, so ta and ba still describe the bands that this comparison expects.
    FRE_CHAR_STATE* s = R.s;
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const FRE_REGION_LIST* ST = s->shallow_top_bays;
    const FRE_REGION& stop1 = reg(ST, 0);
    // A bay spanning at least three rows can settle the r at once. If it does not, the next test
    // refuses it, since only no bay or a bay of exactly two rows may go on.
    if (ST->count == 1 && stop1.last_row < hl[5] && stop1.last_row - stop1.first_row >= 2) {
        if (R.ta > R.ba) {
            if (R.tw - R.bw > 3)
                return R.sure();
        } else {
            // The strict form, used for shapes with right bays, wants the left edge at the first
            // quarter no further left than at the top. The loose form refuses only when the
            // quarter lies left of the top and the middle also lies left of the bay's first row.
            const bool topOk =
                strictTop ? lp.q1() >= lp.top() : !(lp.q1() < lp.top() && lp.mid() < G.L(stop1.first_row));
            if (s->left_stroke == 1 && topOk && (G.E(stop1.first_row) - 1) - rp.mid() > wl[2])
                return R.sure();
        }
    }
    if (ST->count > 1 || (ST->count == 1 && stop1.last_row - stop1.first_row != 1))
        return 0;
    // When the top is no wider on average than the bottom, the arm must show in the edges: an
    // upright left stroke and a top right that clearly passes the stem.
    if (R.ta <= R.ba) {
        if (s->left_stroke != 1)
            return 0;
        if (lp.top() > lp.q1() && G.L(stop1.first_row) > lp.q1())
            return 0;
        if (rp.top() - rp.mid() <= wl[2])
            return 0;
    } else if (R.tw - R.bw < 4) {
        // A top only slightly wider is enough for a squat shape. With a height of 17 and a width
        // of 12 the limit is 18 and it passes; at a height of 18 it fails unless the bottom
        // average exceeds 12.
        const double dh = h;
        if (!(dh < kSquat * R.ba || dh < kSquat * w))
            return 0;
    }
    return -1;
}

// Upright left edge and a right edge that steps in below the arm.
bool armOverStem(const Profile& lp, const Profile& rp)
{
    // The left edge may waver by one column while the right must step in by more than 4 before the
    // first quarter. Right edge columns of 14, 8, 8 and 8 pass with a step of 6.
    return std::abs(lp.top() - lp.mid()) <= 1 && std::abs(lp.mid() - lp.q3()) <= 1 && rp.top() - rp.q1() > 4 &&
           std::abs(rp.q1() - rp.mid()) <= 2 && std::abs(rp.mid() - rp.q3()) <= 1;
}

// Judges an r without right bays. A top clearly wider than the bottom takes steps 3 to 5, any
// other top takes steps 6 to 12. Both want the right margin to outweigh the left. R is not const
// because the first path remeasures the top.
int smallRStroke(RState& R)
{
    FRE_CHAR_STATE* s = R.s;
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *ST = s->shallow_top_bays;
    const FRE_REGION &left1 = reg(LB, 0), &stop1 = reg(ST, 0);
    const int fl = s->foot_left, fr = s->foot_right, tfl = s->top_foot_left, tfr = s->top_foot_right;
    const int ls = s->left_stroke, rs = s->right_stroke;
    const int dsbl = s->diff_sum_bottom_left;
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0)
        return 0;
    // 2.
    if (!(R.ta <= R.ba || R.ta - R.ba < wl[2])) {
        // an arm: the top clearly wider than the bottom
        if (!R.marginsHold())
            return 0;
        // 3.
        if (ST->count == 1 && !(stop1.first_row >= hl[3] && rp.top() <= G.E(stop1.last_row + 1) - 1)) {
            // A shape with a shallow top bay is only ever refused or accepted with t as rival.
            // This first refusal drops an arm whose step is less than a third of the stem's
            // extent: a step of 2 against an extent of 7 gives 6 < 7.
            if (rj.n() == 1 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[5] && 3 * rj.size(1) < rp.mid() - lp.mid())
                return 0;
            if (LB->count >= 1 && left1.kind == 6 && left1.last_row > hl[11])
                return 0;
            // In small shapes, a bay whose left side moves inward further than its right side is
            // taken as evidence against an r.
            if (h < 18 && w <= 11 && ls == 5 &&
                stop1.last_start - stop1.first_start > stop1.first_end - stop1.last_end)
                return 0;
            if (lp.bot() - lp.mid() > wl[3] && rp.bot() - rp.mid() > wl[5])
                return 0;
            if (stop1.first_row > 2 && s->single_wing_row_a != 0 && stop1.last_row < s->single_wing_row_a &&
                dsbl > 1 && fr > 2)
                return 0;
            if (h - w <= wl[2] && s->top_hbar && s->top_hbar_width >= w - 1 && s->top_hbar_last <= hl[4] &&
                lj.n() == 1 && lj.row(1) < 0 && std::abs(lj.row(1)) <= hl[4] && lj.size(1) > rp.mid() - lp.mid() &&
                stop1.first_end > wl[15] && stop1.first_start < wl[5])
                return 0;
            return R.with(kt);
        }
        // 4.
        R.remeasureTop();
        const int a = s->single_wing_row_a, b = s->single_wing_row_b, c = s->wing_row2;
        if (!(s->prone_2 == 0 && s->top_right_col < wl[19]) && s->diff_sum_top_left <= -wl[2] &&
            std::abs(fr - fl) <= wl[2]) {
            if (b > hl[5] || c > hl[5])
                return 0;
            if (h < 25 && !(a <= hl[5] || G.L(2) < lp.mid()))
                return 0;
        }
        // 5. the stroke tests
        if (a >= hl[3] && b >= hl[3] && c >= hl[3] && R.ta <= wl[9] && fr >= wl[2] && fl <= 2 && s->prone_6 < hl[5])
            return 0;
        // One jump near the top on each side means that the bar overhangs the stem both ways,
        // whereas an r has its arm on the right only.
        if (lj.n() == 1 && rj.n() == 1 && std::abs(lj.row(1)) <= hl[5] && std::abs(rj.row(1)) <= hl[5]) {
            if (lj.size(1) >= wl[9] && rj.size(1) > wl[9])
                return 0;
            if (strokes(s, -2, 2) && LB->count == 0 && lj.size(1) >= wl[7] && rj.size(1) >= wl[7] && s->top_hbar &&
                s->top_hbar_width >= w - 1)
                return 0;
        }
        if (strokes(s, -2, 2) && c != 0 && a != 0 && b != 0 && a < hl[6] && b < hl[6] && lj.n() > 1 && rj.n() > 1 &&
            hl[3] < std::abs(lj.row(1)) && std::abs(lj.row(1)) < a && hl[3] < std::abs(rj.row(1)) &&
            std::abs(rj.row(1)) < b && dsbl < 0 && s->diff_sum_bottom_right < 1 && std::abs(dsbl) >= wl[7])
            return 0;
        if (LB->count >= 1 && left1.kind == 8 && left1.first_row > hl[5] && left1.last_row >= hl[11] &&
            !(left1.first_end < rp.bot()))
            return 0;
        if (s->top_hbar_width == s->bottom_hbar_width && lp.top() == lp.bot() && rp.top() == rp.bot() && tfr == fr)
            return 0;
        // The signed overhangs of right and left are added, so a balanced bar cancels out: 4 on
        // the right and -4 on the left give 0. A one-sided arm of 6 gives 6. Balance at both top
        // and bottom, with matching bars, refuses the r.
        if (std::abs(s->top_hbar_width - s->bottom_hbar_width) <= 1 && lp.top() == lp.bot() &&
            std::abs(rp.top() - rp.bot()) <= 1 && (rp.mid() - lp.mid()) - tfr > 1 &&
            std::abs((s->top_right_col - rp.mid()) + (s->top_left_col - lp.mid())) <= hl[1] &&
            std::abs((s->bottom_right_col - rp.mid()) + (s->bottom_left_col - lp.mid())) <= hl[1])
            return 0;
        if (h < 16 && w <= 9 && h - 2 * w <= 3 && straightStroke(lp, rp))
            return 0;
        if (rj.n() > 0 && s->right_bays->count == 0 && rj.row(1) < 0 &&
            (lp.mid() - rp.mid()) + std::abs(rj.row(1)) > hl[4] && dsbl > 1 && fr > 2)
            return 0;
        // Narrow shapes end here: above three times the width they are refused, otherwise the r
        // feature decides. With a width of 8, a height of 24 still reaches the feature and 25 does
        // not.
        if (w <= 10)
            return h > 3 * w ? 0 : R.feature();
        if (h <= 2 * w)
            return R.feature();
        // From here the shape is wider than 10 and more than twice as tall as wide, so the stem
        // must be upright before the feature is asked.
        if (!(std::abs(lp.q1() - lp.mid()) <= 1 && std::abs(lp.mid() - lp.q3()) <= 1))
            return 0;
        // The arm may end before the first quarter, which gives a large d, or reach down to it and
        // step in before the middle, which gives a d near zero. In both cases the right edge must
        // be even from the middle to the third quarter.
        const int d = rp.top() - rp.q1();
        if (d > 2 && std::abs(rp.q1() - rp.mid()) <= 2)
            return std::abs(rp.mid() - rp.q3()) <= 1 ? R.feature() : 0;
        if (std::abs(d) <= 1 && rp.q1() - rp.mid() > 2 && std::abs(rp.mid() - rp.q3()) <= 1)
            return R.feature();
        return 0;
    }
    // 6. a top no wider than the bottom, or wider by less than w/8
    if (!R.marginsHold())
        return 0;
    // A short wing on either side, low enough to be clear of the arm, refuses the shape here
    // because the top itself gives little evidence of an arm.
    if ((s->single_wing_row_a >= hl[4] && 0 < s->wing_lim_a && s->wing_lim_a <= wl[17]) ||
        (s->single_wing_row_b >= hl[4] && 0 < s->wing_lim_b && s->wing_lim_b <= wl[17]))
        return 0;
    // 7. and 8.
    if (const int r = rShallowTop(R, false); r >= 0)
        return r;
    // 9.
    const int d = lp.q1() - lp.q3();
    if (std::abs(d) <= 1 && std::abs(rp.q1() - rp.q3()) <= 1 && lp.q3() - lp.bot() > 4 && rp.q3() - rp.bot() >= 0)
        return 0;
    // 10.
    if (h > 3 * w && h > 24 && fr - fl > wl[5] && tfl <= 1 && fl <= 1 && rp.size(1) <= hl[7] &&
        rp.size(rp.n()) <= hl[7]) {
        if (std::abs(d) <= 1 && std::abs(rp.top() - rp.bot()) <= 2 && (fl == 0 || dsbl >= 0))
            return 0;
        if (d > 1)
            return 0;
    }
    // 11.
    if (w <= 10 && h > 3 * w)
        return 0;
    // The feature detector runs last on this path because its result changes the state through
    // codes and flags, which the candidate shift below then relies on.
    if (w > 10 && h > 2 * w && !armOverStem(lp, rp))
        return 0;
    // 12.
    if (R.feature() != 1)
        return 0;
    if (tfl > 0 && fl > 0 && tfr > 0 && fr > 0) {
        const int da = tfl - fl, db = tfr - fr;
        if ((std::abs(da) <= 2 && std::abs(db) <= 4) ||
            ((ls == 2 || rs == -2) && std::abs(da) < hl[2] && std::abs(db) < hl[2])) {
            // the I goes first; the feature's own candidates move one down
            std::copy_backward(std::begin(s->candidates), std::end(s->candidates) - 1, std::end(s->candidates));
            // The shift runs from the back so that no slot is overwritten before it has been
            // copied, and the last candidate drops out. Flag 8 is set because the list now holds
            // an entry even if the feature left none.
            s->candidates[0] = kI;
            s->verifier_flags |= 8;
        }
    }
    return 1;
}

// Judges an r from the families that may carry right bays. A weak arm goes to step 8, which always
// returns. The rest have the top remeasured and split by bay count: exactly one is handled in step
// 4, two or more are refused, and none is judged by the right profile's jumps.
int smallRRightBays(RState& R)
{
    FRE_CHAR_STATE* s = R.s;
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *ST = s->shallow_top_bays;
    const FRE_REGION &left1 = reg(LB, 0), &right1 = reg(RB, 0), &stop1 = reg(ST, 0);
    const int fl = s->foot_left, fr = s->foot_right, tfl = s->top_foot_left;
    const int ls = s->left_stroke, rs = s->right_stroke;
    const int dstl = s->diff_sum_top_left, dsbl = s->diff_sum_bottom_left, dsbr = s->diff_sum_bottom_right;
    const int wa = s->single_wing_row_a, wb = s->single_wing_row_b, c = s->wing_row2;
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0)
        return 0;
    // A left bay of kind 6 reaching low, or of kind 2 starting high, breaks the plain left side
    // that a stem should have.
    if (LB->count == 1 && ((left1.kind == 6 && left1.last_row > hl[11]) || (left1.kind == 2 && left1.first_row < hl[11])))
        return 0;
    if (LB->count == 0 && lp.n() == 1 && hl[7] < std::abs(lp.row(1)) && std::abs(lp.row(1)) < hl[15])
        return 0;
    // 2.
    if (R.ta <= R.ba || R.ta - R.ba < wl[1] || R.aR <= R.aL) {
        // 8.
        if (R.ta - R.ba >= wl[2] || !R.marginsHold())
            return 0;
        if (rp.n() == 2 && rp.row(1) < 0 && std::abs(rp.row(1)) < hl[9] && rp.row(2) > hl[15] &&
            std::abs(lp.q1() - lp.top()) <= 1 && std::abs(lp.bot() - lp.q3()) <= 1 && rp.size(2) > wl[15])
            return 0;
        if (RB->count >= 1 && right1.kind == 2 && right1.first_row < hl[11] && hl[11] < right1.last_row)
            return 0;
        if (const int r = rShallowTop(R, true); r >= 0)
            return r;
        if (lp.n() == 1 && hl[4] < lp.row(1) && lp.row(1) < hl[11])
            return 0;
        if (w <= 10)
            return h > 3 * w ? 0 : R.feature();
        if (h <= 2 * w)
            return R.feature();
        return armOverStem(lp, rp) && rp.top() - rp.bot() > 1 ? R.feature() : 0;
    }
    R.remeasureTop();
    // 2.1
    const bool wingLow = (wa >= hl[3] && (wb >= hl[3] || c >= hl[3])) || (wa < hl[3] && c >= hl[3]);
    // wingLow holds when wing_row2 is at or below ladder row 3, or when both single wing rows are.
    // With a narrow top this suggests a crossbar below the top instead of an arm.
    if (wingLow && R.ta <= wl[9]) {
        // Either a right foot or a low bay of kind 2 can play the part of a hook, so one of them
        // is enough for a refusal when the left foot is short.
        const bool lowBay = RB->count == 1 && right1.kind == 2 && right1.first_row > hl[13];
        if (!(fr < wl[2] && !lowBay) && fl < 3 && s->prone_6 < hl[5])
            return 0;
    }
    // 2.2
    if (!(wa > 2 && wb > 2) && c < 3) {
        // These are reasons to skip the foot test below: a shallow top bay, a far-reaching right
        // edge, no crossing or an uneven left edge. Skipping it does not accept the shape, which
        // continues at step 3.
        const bool toThree = ST->count > 0 || G.E(hl[1]) - 1 >= wl[13] || !crossing(s, 0, hl[9]) ||
                             (ls != 1 && std::abs(lp.mid() - lp.q3()) > 1);
        if (!toThree && rs == -1 && fr - fl > 4)
            return 0;
    }
    // 3.
    if (rp.n() > 0 && std::abs(rp.row(1)) < hl[11] && rp.top() - rp.mid() > hl[15] && rp.top() - rp.mid() >= wl[15])
        return 0;
    // 4. one right bay
    if (RB->count == 1) {
        // The bay under an arm must be of kind 4 and end above ladder row 13. When a second wing
        // row exists, it may not lie far below the bay's end.
        if ((dstl < -wl[2] && dsbl > wl[2]) || ls == 4 ||
            (right1.last_start - rp.mid() > 3 && rp.mid() < rp.q3() && rp.q3() < rp.bot()) ||
            right1.last_row >= hl[13] || right1.kind != 4 || (c != 0 && c - right1.last_row > hl[1]))
            return 0;
        // The right edge on the bay's last row, that is, the stem just under the arm. Subtracting
        // it from the top's right edge gives the arm's overhang, used here and in step 4.3.
        const int under = G.E(right1.last_row) - 1;
        if (ST->count > 0) {
            if (h - w <= h / 3 || stop1.gravity_col <= right1.gravity_col || rp.top() - under < hl[3])
                return R.sure();
            return R.with(kI);
        }
        // the arm's bar
        if (s->top_hbar == 0)
            return 0;
        // A bar slightly too short is still taken for a slanted stem whose left edge shifts by
        // more than a third of the right edge's shift, measured between the two quarters.
        if (s->top_hbar_width <= wl[17] &&
            !(ls == 2 && 3 * (lp.q1() - lp.q3()) > lp.rq3() - lp.rq1() && s->top_hbar_width >= wl[15]))
            return 0;
        if (rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < right1.last_row && rj.size(1) > 2 &&
            right1.wide_len <= rj.size(1))
            return 0;
        const int g = rp.mid() - right1.last_start;
        if (g > 3 && g >= wl[15])
            return 0;
        if (right1.first_start < lp.q3())
            return 0;
        if (dsbl < 0 && dsbr < 0 && std::abs(lp.q1() - lp.q3()) <= 2 && std::abs(dsbl) - std::abs(dsbr) > 3)
            return 0;
        if (hl[4] < right1.first_row && right1.last_row - right1.first_row < hl[2] &&
            rp.mid() - lp.mid() >= (G.E(1) - 1) - G.L(1))
            return 0;
        // 4.1
        const bool toThree = (lj.n() > 0 && (lj.row(1) >= 0 || std::abs(lj.row(1)) >= hl[5])) ||
                             (lj.n() == 0 && !(static_cast<double>(h) < kWideArm * w && strokes(s, -1, 1)));
        // The T tests run only when the first left jump has a negative row near the top, so the
        // bar also passes the stem on the left, or when there is no left jump and the shape is
        // upright and lower than 1.8 times its width.
        if (!toThree) {
            // 4.2
            if (rp.n() == 1 && rp.row(1) < 0 && std::abs(rp.row(1)) < hl[7])
                return R.with(kT);
            if (right1.last_row < hl[7] && right1.open_end > right1.first_end)
                return R.with(kT);
        }
        // 4.3
        if (h - w > h / 3 && !(crossing(s, 0, hl[11]) && !(rp.top() - under >= hl[3]))) {
            // The jump on the right is added to the left edge's move from top to first quarter,
            // which is negative for a bar overhanging on the left. A jump of 5 with left columns 3
            // and 8 gives 5 - 5 = 0, a balanced bar, hence the I.
            if (rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[7] &&
                within(rj.size(1) + (lp.top() - lp.q1()), 2))
                return R.with(kI);
            if (s->top_hbar && s->top_hbar_first == 0 && s->bottom_hbar &&
                s->top_hbar_width - s->bottom_hbar_width < hl[5])
                return R.with(kI);
        }
        // 4.4
        if (rp.top() <= wl[11] || right1.first_row < hl[4] || std::abs(lp.q1() - lp.q3()) > 1 || dsbl < 0)
            return R.sure();
        // Reached only by a far-reaching top, a bay that starts low enough, an upright left edge
        // and a lower left sum that is not negative. A right side that spreads at the bottom then
        // keeps t as rival.
        if (dsbr > 0 || fr > 0)
            return R.with(kt);
        return R.sure();
    }
    // 5.
    if (RB->count >= 2 || rp.n() == 0)
        return 0;
    // From here the shape has no right bay and at least one right profile jump, so row(1) and
    // size(1) can be read. The sign is dropped because only the position matters in the tests that
    // follow.
    const int r1 = std::abs(rp.row(1));
    // 6.
    if (r1 >= hl[11]) {
        if (r1 <= hl[15])
            return 0;
        // A low first jump is accepted only if the arm at the top overhangs at least as far as
        // that jump, so that the arm and not the foot is the main feature on the right.
        if (strokes(s, -1, 1) && rp.top() - rp.q1() >= rp.size(1))
            return R.sure();
        if (ST->count == 1 && ls == 1 && (G.E(stop1.first_row) - 1) - rp.mid() >= rp.size(1))
            return R.sure();
        return 0;
    }
    // 7.
    if (fr - fl > wl[5] && rp.size(1) <= hl[7] && rp.size(rp.n()) <= hl[7]) {
        const int d = lp.q1() - lp.q3();
        if (std::abs(d) <= 1 && std::abs(rp.top() - rp.bot()) <= 2 && !(fl != 0 && dsbl < 0))
            return 0;
        if (d > 1 && fl < 3)
            return 0;
    }
    if (rp.n() == 2 && rp.row(2) > hl[11] && rp.size(2) - (lp.mid() - lp.bot()) > 4 && rp.mid() - rp.bot() > 3)
        return 0;
    if (r1 < hl[3] && dstl <= -wl[2] && c != 0 && c - r1 > hl[1])
        return 0;
    // Any jump strictly between ladder rows 9 and 15 refuses the shape: the stem's right edge has
    // to run evenly through the middle.
    for (int k = 1; k <= rp.n(); ++k)
        if (hl[9] < std::abs(rp.row(k)) && std::abs(rp.row(k)) < hl[15])
            return 0;
    if ((wa != 0 && wa >= hl[7]) || (wb != 0 && wb >= hl[7]))
        return 0;
    // With stroke code -4 the right edge can be waisted, standing out at both top and bottom. An r
    // stands out only at the top, so both forms of waist are refused.
    if (rs == -4) {
        if (tfl == 0 && fl == 0 && lp.top() - lp.mid() >= wl[3] && lp.bot() - lp.mid() >= wl[3] &&
            rp.top() - rp.mid() >= wl[3] && rp.bot() - rp.mid() >= wl[3] && dsbl > 0 && dsbr > 0 &&
            std::abs(dsbl - dsbr) >= wl[7])
            return 0;
        if (rp.q1() > rp.mid() && rp.q3() > rp.mid() && rp.top() - rp.mid() > 2 && rp.bot() - rp.mid() > 2)
            return 0;
    }
    // In small shapes the stroke code 4 or -4 is enough to refuse. Larger ones are refused for a
    // left code of 4 only when the edge columns confirm the bend.
    if (h < 16 && w <= 11) {
        if (ls == 4 || rs == -4)
            return 0;
    } else if (ls == 4) {
        if (h > 16 && h >= 2 * w && !(lp.top() <= rp.mid() && lp.bot() <= rp.mid()))
            return 0;
        if (dstl < -wl[5] && dsbl > wl[5] && rp.top() - rp.mid() > wl[9] && rp.bot() - rp.mid() > wl[9])
            return 0;
    }
    // A top that reaches far to the right near ladder row 2 makes the r certain. A shorter one
    // could be half of a crossbar, so t is added.
    return G.E(hl[2]) - 1 > wl[11] ? R.sure() : R.with(kt);
}

// Judges shapes with one deep top bay, where the arm rises beside the stem as in Y and V. No r is
// certain here: those that pass carry Y first and V or y second. Step 11 even reports Y itself and
// lists r as the last candidate.
int smallRTopBay(RState& R)
{
    FRE_CHAR_STATE* s = R.s;
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays;
    const FRE_REGION &top1 = reg(s->deep_top_bays, 0), &left1 = reg(LB, 0), &right1 = reg(RB, 0),
                     &right2 = reg(RB, 1);
    const FRE_REGION& leftLast = lastReg(LB);
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || s->deep_top_bays->count != 1 || s->deep_bottom_bays->count != 0)
        return 0;
    int16_t p = -1, q = -1;
    // Scans from the bay's last row to the bottom, where a stem should follow. The count k and the
    // rows p and q are only used together in shortStem.
    const int k = oneRunRows(s, top1.last_row, h - 1, &p, &q);
    // 2.
    const int mouth = top1.last_end - top1.last_start;
    // The bay must narrow downwards to a small end, and that end may not lie left of the stem's
    // left edge low in the shape. An end 2 wide under a start 6 wide has the right form.
    if (mouth > wl[3] || mouth > top1.first_end - top1.first_start || G.L(hl[19]) > top1.last_start)
        return 0;
    // Looks for any right bay spanning more rows than the limit. The count is clamped to the array
    // size before it is used as an index bound.
    auto bayTaller = [&](int limit) {
        for (int i = 0; i < std::min<int>(RB->count, FRE_MAX_REGIONS); ++i)
            if (RB->regions[i].last_row - RB->regions[i].first_row > limit)
                return true;
        return false;
    };
    const bool upright = std::abs(lp.mid() - lp.q3()) <= wl[3] && std::abs(rp.mid() - rp.q3()) <= wl[3];
    // A second chance for shapes whose stem looks uneven at the third quarter: if height and width
    // differ by at most 2, the middle is compared with ladder row 15 instead.
    auto squareFails = [&] {
        return std::abs(w - h) > 2 || std::abs(lp.mid() - G.L(hl[15])) > wl[3] ||
               std::abs(rp.mid() - (G.E(hl[15]) - 1)) > wl[3];
    };
    // Both the count and the span must be small, so a stem that is long by either measure is not
    // refused.
    const bool shortStem = k <= hl[7] && p - q < hl[4];
    // 3.
    if (top1.last_row < hl[5]) {
        // This block handles a bay that ends high and returns on every path. Later steps can
        // therefore assume that the bay reaches at least ladder row 5.
        if (shortStem)
            return 0;
        // 4.
        if (!upright && squareFails())
            return 0;
        // 5.
        if (LB->count > 0 && leftLast.kind == 8 &&
            (leftLast.gravity_col > top1.last_end || (RB->count > 0 && top1.last_start > right1.gravity_col)))
            return 0;
        if (left1.kind == 6 && left1.first_row < hl[7] && left1.last_row > hl[11] && left1.wide_len > hl[8])
            return 0;
        if (rp.n() > 0 && std::abs(rp.row(1)) < hl[11] && rp.top() - rp.mid() > hl[15] &&
            rp.top() - rp.mid() >= wl[15])
            return 0;
        if (bayTaller(hl[9]))
            return 0;
        // Two negative right jumps in the upper part that add up to 9 or more, with no right foot,
        // refuse the shape. Sizes 4 and 5 do so, while 4 and 4 leave it an r.
        if (rj.n() < 2 || rj.row(1) >= 0 || rj.row(2) >= 0 || std::abs(rj.row(2)) >= hl[11] ||
            rj.size(1) + rj.size(2) < 9 || s->foot_right != 0)
            return R.withTwo(kY, kV);
        return 0;
    }
    // 6.
    if (top1.last_row >= hl[11])
        return 0;
    if (!upright && !strokes(s, -2, 2) && squareFails())
        return 0;
    // 7.
    if ((LB->count > 0 && left1.kind == 6 && left1.last_row >= hl[9]) ||
        (lp.n() > 0 && std::abs(lp.row(1)) >= hl[9]) || bayTaller(hl[9]) ||
        (RB->count == 2 && right1.kind == 4 && right2.kind == 4 && std::abs(right1.last_row - right2.last_row) > 3))
        return 0;
    // 8.
    const int16_t* inner = s->inner_foot;
    // This accepts before the refusals of steps 10 to 12 are tried, so a shape matching it is an r
    // even with a short stem.
    if (s->top_foot_left > 0 && s->foot_right == 0 && (inner[0] == 0 || inner[1] == 0))
        return R.withTwo(kY, ky);
    // 9.
    if (LB->count == 1 && left1.kind == 6 && RB->count == 1 && right1.kind == 4 && left1.last_row < hl[11] &&
        right1.last_row < hl[11])
        return R.withTwo(kY, kV);
    // 10.
    if (shortStem)
        return 0;
    if (RB->count == 1 && right1.kind == 4 && right1.gravity_col + right1.wide_len < w &&
        (G.E(1) - 1) - (G.E(right1.last_row) - 1) > 2)
        return 0;
    if (s->left_stroke == 4 && rp.n() == 2 && rp.row(1) < 0 && std::abs(rp.row(1)) > top1.last_row &&
        G.L(top1.first_row) - G.L(top1.last_row) > wl[2] &&
        (G.E(top1.last_row) - 1) - (G.E(top1.first_row) - 1) > wl[2])
        return 0;
    // 11. a bowl wider than its mouth: a capital Y
    if ((top1.mid_right - top1.mid_left) - (top1.open_end - top1.open_start) > 3)
        return accept(s, kY, 24, {ky, kV, kr});
    // 12.
    if (top1.last_row > hl[7] && lp.q3() - lp.q1() > 3 && lp.q3() - lp.bot() > 3 && rp.mid() - rp.bot() > 3 &&
        top1.last_start > rp.bot())
        return 0;
    if (G.E(top1.first_row) - 1 == rp.mid() && rp.mid() == rp.bot())
        return 0;
    if (G.L(h - 2) - lp.mid() > hl[3])
        return 0;
    // A bay that starts below row 2 must span more rows than lie above it. Starting at row 3, it
    // must end at row 7 or lower, since ending at row 6 gives 3 < 3.
    if (top1.first_row > 2) {
        if (s->single_wing_row_a != 0 && top1.last_row < s->single_wing_row_a && s->diff_sum_bottom_left > 1 &&
            s->foot_right > 2)
            return 0;
        if (!(top1.first_row < top1.last_row - top1.first_row))
            return 0;
    }
    return R.withTwo(kY, kV);
}

int smallRLoop(FRE_CHAR_STATE* s)
{
    // Handles the r whose arm curls into a closed loop. It needs neither the band averages nor the
    // margins, so it takes the bare state.
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION &loop = reg(s->loops, 0), &top1 = reg(s->deep_top_bays, 0), &right1 = reg(RB, 0);
    // From left to right come the bay and then the loop, both ending on the same row, with the
    // right bay starting no higher than that row. The left side and bottom must have no bays, and
    // the result is then certain with no candidates.
    const bool ok = onePartClean(s) && s->loops->count == 1 && s->deep_top_bays->count == 1 &&
                    top1.mid_right < loop.mid_left && loop.last_row == top1.last_row && RB->count == 1 &&
                    right1.kind == 4 && right1.mid_left >= top1.mid_right && right1.mid_right <= loop.mid_left &&
                    right1.first_row >= loop.last_row && right1.last_row < s->height_ladder[11] &&
                    s->deep_bottom_bays->count == 0 && s->left_bays->count == 0 && strokes(s, -1, 1);
    return ok ? accept(s, kr, 32) : 0;
}

} // namespace

extern "C" {

int FRE_latin_small_T(FRE_CHAR_STATE* s)
{
    const int w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    // a full-width top bar on a wide shape is no t
    if (G.start(hl[1], 1) - G.L(hl[1]) >= wl[19] && w >= hl[19])
        return 0;
    // The second band feeds only the right bay route, but all three are measured here so that both
    // routes get the same state. They read extents from the ladders, so no later step has to
    // measure again.
    const TState T{s, band(s, 0, hl[1]).average, band(s, hl[2], hl[7]).average, band(s, 0, hl[4]).average};
    const int key = s->shape_key;
    // The shape key picks the route, and the two lists share no key. A key added to a list must
    // fit that route's bay tests, or its first step will refuse it. An unlisted key returns 0.
    if (keyIn(key, {1100, 1200, 2100, 4100, 6100}))
        return smallTStroke(T);
    if (keyIn(key, {1600, 1700, 1800, 2600, 2700, 2800, 4600, 6600, 6700, 6800}))
        return smallTRightBays(T);
    return 0;
}

int FRE_latin_small_R(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    // The bands stand for the arm and the foot of the stem. Their difference decides which path an
    // r takes, so moving either border shifts all later limits on ta - ba.
    const Band top = band(s, 0, hl[5]), bottom = band(s, hl[17], h - 1);
    int16_t aL = 0, aR = 0, widest = 0;
    // The margins are measured from ladder row 5 down, below the arm's band, so that a long arm
    // does not shrink the right margin. The last argument selects the side, 1 for left and 0 for
    // right.
    FRE_left_right_w(s, &aL, &widest, hl[5], h - 1, 1);
    FRE_left_right_w(s, &aR, &widest, hl[5], h - 1, 0);
    RState R{s, top.widest, top.average, bottom.widest, bottom.average, aL, aR};
    const int key = s->shape_key;
    if (key == 1631)
        return smallRLoop(s);
    // Families without right or top bays go to the stroke route, those with right bays to the
    // next, and those with a deep top bay to the last. R passes by reference, and the first two
    // routes may change its top values.
    if (keyIn(key, {1100, 1200, 3100, 3200, 6100}))
        return smallRStroke(R);
    if (keyIn(key, {1600, 1700, 3600, 3700, 6600}))
        return smallRRightBays(R);
    if (keyIn(key, {1101, 1201, 1501, 1601, 1701, 3101, 3601, 3701, 6101, 6601, 7701}))
        return smallRTopBay(R);
    return 0;
}

} // extern "C"
