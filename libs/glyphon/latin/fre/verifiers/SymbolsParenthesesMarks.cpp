// Symbol verifiers: the parentheses, the equals sign, the comparison signs,
// the exclamation and the question mark.
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// Decides whether a figure is a parenthesis, an equals sign, an exclamation or question mark, or a
// comparison sign, answering 0 or the result of accept. Parentheses are judged by how far each
// edge moves over the upper and lower halves, and two-part signs by the sizes and places of the
// parts. For the comparison signs the row of the tip is found first, and the jumps, corners and
// white runs are then judged by rules chosen by the shape key. The verifiers only share helpers
// and do not depend on one another's results.
constexpr uint16_t kLeftParen = 40, kRightParen = 41, kC = 67, kc = 99, kLess = 60, kGreater = 62, kl = 108,
                   kI = 73, k1 = 49, kApostrophe = 39, kEquals = 61, kExclamation = 33, kQuestion = 63, k7 = 55;

// One black part, no blank band, loop, or top or bottom bay of either depth.
bool plainStroke(const FRE_CHAR_STATE* s)
{
    // Side bays are not covered; the joined exclamation mark, which must have none, tests them
    // itself.
    return s->black_parts->count == 1 && s->blank_bands[0] == 0 && s->loops->count == 0 &&
           s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 &&
           s->shallow_bottom_bays->count == 0;
}

bool noLoopOrVerticalBay(const FRE_CHAR_STATE* s)
{
    // The number of parts and the blank bands are left to the caller, so that the question mark
    // can use this for both its two-part and its one-part form.
    return s->loops->count == 0 && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 &&
           s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count == 0;
}

// Edge movements over the upper and lower halves (a, b: left edge; c, d:
// right edge; positive when moving rightward going down).
struct Halves {
    int a, b, c, d;
};
Halves halves(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    // Both halves meet at hl[11], and the last argument picks the edge, 1 for the left and 0 for
    // the right. A left edge that bows out by 9 columns and comes back gives a = -9 and b = 9.
    return {FRE_diff_sum(s, hl[1], hl[11], 1), FRE_diff_sum(s, hl[11], hl[21], 1), FRE_diff_sum(s, hl[1], hl[11], 0),
            FRE_diff_sum(s, hl[11], hl[21], 0)};
}

int asStroke(FRE_CHAR_STATE* s, uint16_t code) { return accept(s, code, 8, {kl, kI, k1}); }

int questionPlain(FRE_CHAR_STATE* s) { return accept(s, kQuestion, 32); }
// Used when the dot or the bowl is not fully convincing; 7 stays as the rival.
int questionDoubtful(FRE_CHAR_STATE* s) { return accept(s, kQuestion, 8, {k7}); }


// A comparison sign's tip: the rows where the side it points to comes
// nearest the edge (the smallest white run `run` of a row: 0 the leading
// white for '<', 1 the white after the first black run for '>'), the first
// such row from the top and the lowest from the bottom.
struct Tip {
    // The starting values of 1 survive where a figure is too low for the search loops to run at
    // all.
    int top = 1, bottom = 1, mid = 1;
};
Tip tipOf(const FRE_CHAR_STATE* s, int run)
{
    const Edges g{s};
    const int h = s->height;
    Tip t;
    // The strict comparison keeps the first of equal rows in each direction, so a blunt tip is
    // measured from both sides. With six rows and runs 4, 2, 0, 0, 3 on rows 1 to 5, top becomes
    // 3, bottom 4 and mid 3.
    int best = 0x7fff;
    for (int r = 1; r <= h - 2; ++r)
        if (g.length(r, run) < best) {
            best = g.length(r, run);
            t.top = r;
        }
    best = 0x7fff;
    // The floor of 1 keeps bottom off row 0 when the figure has only one row.
    t.bottom = std::max(h - 1, 1);
    for (int r = h - 1; r >= 2; --r)
        if (g.length(r, run) < best) {
            best = g.length(r, run);
            t.bottom = r;
        }
    t.mid = (t.top + t.bottom) / 2;
    return t;
}

// The medium steps of both sides lie on the proper side of the tip: for a
// '<' (`less`) a left step turns inward only below the tip and outward only
// above it, a right step the other way round; a '>' is the mirror.
bool stepsBesideTip(const FRE_CHAR_STATE* s, int mid, bool less)
{
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    // The sign of a row is the direction of the step and its size the place. With the tip at 10
    // and inwardAbove false, -8 is wrong and 8 is fine; a step exactly on the tip row, or a row of
    // 0, is never wrong.
    const auto wrong = [mid](int row, bool inwardAbove) {
        if (row < 0)
            return inwardAbove ? -row > mid : -row < mid;
        if (row > 0)
            return inwardAbove ? row < mid : row > mid;
        return false;
    };
    // The two edges get opposite flags because the same turn means the opposite thing on the other
    // side. That is also how one function serves both signs.
    for (int i = 1; i <= ls.n(); ++i)
        if (wrong(ls.row(i), !less))
            return false;
    for (int i = 1; i <= rs.n(); ++i)
        if (wrong(rs.row(i), less))
            return false;
    return true;
}

// One black part with no blank band, loop or bay of any list.
bool bareFigure(const FRE_CHAR_STATE* s)
{
    return s->black_parts->count == 1 && s->blank_bands[0] == 0 && noLoopOrVerticalBay(s) &&
           s->left_bays->count == 0 && s->right_bays->count == 0;
}

// Whole-number division, so a bound of 1 refuses only from a height of twice the width: 29 by 15
// gives 1 and 30 by 15 gives 2. A width of 0 yields the height instead of dividing.
int quotient(int h, int w) { return w > 0 ? h / w : h; }

// Where a '<' can go wrong: the tip is out of the middle half, or the arms
// do not open towards the top-left and bottom-left corners.
bool lessTipFails(const FRE_CHAR_STATE* s, const Tip& t)
{
    const Edges g{s};
    const Rungs q{s};
    const int h = s->height, half = t.top / 2;
    // Samples a row about halfway between the top and the tip, moved up by q.h12. If this would
    // leave the figure, it moves one row, or stays. With t.top at 2 and q.h12 at 2 the row is 0.
    const int rowA = half - q.h12 >= 0 ? half - q.h12 : (half - 1 >= 0 ? half - 1 : half);
    const int sb = (h + t.bottom) / 2;
    // The matching row below the tip, moved down and capped at the last row. With h at 24,
    // t.bottom at 12 and q.h12 at 2 it is row 20.
    const int rowB = std::min(sb + q.h12 > h ? sb + 1 : sb + q.h12, h - 1);
    // Halfway along an arm the leading white must still be at least half of what it is at the end
    // row. If row 0 has 12 white columns, rowA needs 6, so an edge that falls back to the left too
    // early is refused.
    return t.top < q.h4 || t.bottom > q.h2 + q.h4 || g.length(rowA, 0) < g.length(0, 0) / 2 ||
           g.length(rowB, 0) < g.length(h - 1, 0) / 2;
}

// The shared end of the jumped '<' keys.
int lessTail(FRE_CHAR_STATE* s, const Tip& t)
{
    const Rungs q{s};
    const Profile re{s->right_profile};
    // Here re.mid() equal to q.w2 already refuses, while the keys that finish on their own still
    // let it pass. The right foot is required and a waist excluded.
    if (re.mid() >= q.w2 || lessTipFails(s, t) || s->top_foot_left != 0 || s->foot_left != 0 || s->wing_row != 0 ||
        s->wing_row2 != 0 || s->foot_right == 0 || s->has_waist != 0)
        return 0;
    return accept(s, kLess, 32);
}

// A jumped '<': the left jump turns the edge outward below the tip.
bool lessLeftJumpFails(int row, int h2) { return row == 0 || (row > 0 && row > h2) || (row < 0 && -row < h2); }

} // namespace

extern "C" {

int FRE_left_parenthesis(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int key = s->shape_key;
    // The width must stay below a height rung and nothing may stick out at the left end of either
    // foot, or the curve would not be the outermost part.
    if ((key != 1100 && key != 1200 && key != 2100 && key != 2200) || !plainStroke(s) || w >= hl[11] ||
        s->top_foot_left != 0 || s->foot_left != 0 || s->wing_row2 != 0 || s->single_wing_row_b != 0)
        return 0;
    const Halves e = halves(s);
    const int t = wl[7];
    // Any one of the four signs of a bow is enough: the right edge going out and back, the left
    // edge doing so, or a fitting stroke code backed by the left edge. Above three times as high
    // as wide, C and c join '<' as rivals, so 31 by 10 has all three and 30 by 10 only one.
    if ((e.c < -t && e.d > t) || (e.a < -t && e.b > wl[5]) || (s->left_stroke == 4 && e.a <= -t) ||
        (s->right_stroke == -4 && e.a <= -t && e.b >= wl[5]))
        return h > 3 * w ? accept(s, kLeftParen, 8, {kC, kc, kLess}) : accept(s, kLeftParen, 8, {kLess});
    // Straight stroke codes are accepted if the left edge still bows and both ends have a foot on
    // the right.
    if (e.a <= -t && e.b >= wl[5] && strokes(s, -1, 1) && s->foot_right > 0 && s->top_foot_right > 0)
        return asStroke(s, kLeftParen);
    // A one-sided curve, leaning in the upper half more than it returns in the lower. With a at
    // -9, b may be at most 7, and the right edge must show the same imbalance.
    if (s->left_stroke == 2 && e.a <= -t && e.c <= -t && e.b >= 0 && e.d >= 0 && std::abs(e.a) - e.b > 1 &&
        std::abs(e.c) - e.d > 1)
        return asStroke(s, kLeftParen);
    return 0;
}

int FRE_right_parenthesis(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const int key = s->shape_key;
    if ((key != 1100 && key != 1300 && key != 3100 && key != 3300) || !plainStroke(s) || w >= hl[11] ||
        s->top_foot_right != 0 || s->foot_right != 0 || s->wing_row2 != 0 || s->single_wing_row_a != 0)
        return 0;
    const Halves e = halves(s);
    const int t = wl[7];
    // Requires both an edge that bows and a stroke code of 5 or -5, which is why no rival is
    // named.
    if (((e.a > t && e.b < -t) || (e.c >= t && e.d <= -t)) && (s->left_stroke == 5 || s->right_stroke == -5))
        return accept(s, kRightParen, 32);
    if (e.d <= -t) {
        if (s->right_stroke == -5) {
            const auto step01 = [](int d) { return d == 0 || d == 1; };
            // A small figure is refused when its edges only close in going down, by at most a
            // column per level, since that is a taper or a straight stroke and not a bow. All four
            // steps must fit; one other step lets the parenthesis through, with '>' as its rival.
            if (h <= 15 && w <= 9 && h - 2 * w <= 3 && step01(le.mid() - le.top()) && step01(le.bot() - le.mid()) &&
                step01(re.top() - re.mid()) && step01(re.mid() - re.bot()))
                return 0;
            return accept(s, kRightParen, 8, {kGreater});
        }
        if (e.c > t)
            return accept(s, kRightParen, 8, {kGreater});
    }
    if (e.c >= t && e.d <= -t && strokes(s, -1, 1) && s->foot_left > 0 && s->top_foot_left > 0)
        return asStroke(s, kRightParen);
    // Weighs the halves the other way round from the left parenthesis: the lower half must outdo
    // the upper by more than wl[3] on both edges.
    if (s->right_stroke == -2 && e.b <= -t && e.d <= -t && e.a >= 0 && e.c >= 0 && std::abs(e.b) - e.a > wl[3] &&
        std::abs(e.d) - e.c > wl[3])
        return asStroke(s, kRightParen);
    return 0;
}

int FRE_equals_sign(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* wl = s->width_ladder;
    if (s->shape_key != 0 || s->black_parts->count != 2 || s->blank_bands[0] != 1)
        return 0;
    const FRE_BLACK_PART &p0 = s->black_parts->parts[0], &p1 = s->black_parts->parts[1];
    // The end columns are inclusive, hence the added 1.
    const int w0 = p0.right_col - p0.left_col + 1, w1 = p1.right_col - p1.left_col + 1;
    // Both bars must be long and nearly equal, and the figure clearly wider than high: at height
    // 10 the width must be at least 16. Loops and bays are not consulted.
    if (w0 <= wl[17] || w1 <= wl[17] || std::abs(w0 - w1) > wl[2] || 2 * w <= 3 * h)
        return 0;
    return accept(s, kEquals, 32);
}

int FRE_exclamation_mark(FRE_CHAR_STATE* s)
{
    const int w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    if (s->shape_key == 0) {
        if (s->black_parts->count != 2 || s->blank_bands[0] != 1)
            return 0;
        const FRE_BLACK_PART &p0 = s->black_parts->parts[0], &p1 = s->black_parts->parts[1];
        // The stroke must reach past hl[11] and the point start below hl[13], so a figure with its
        // gap near the middle is not taken.
        if (p0.bottom_row <= hl[11] || p1.top_row <= hl[13] || p0.area <= 2)
            return 0;
        // More than hl[8] of the upper rows must hold a single black run, which keeps out upper
        // parts that split into two strokes.
        if (oneRunRows(s, 0, hl[11]) <= hl[8] || w > hl[11] || s->left_bays->count != 0 ||
            s->right_bays->count != 0 || (s->left_stroke > 2 && s->right_stroke < -2))
            return 0;
        const Jumps ls{s->left_jumps};
        // A right code of -5 with a large left jump in the upper half is the build
        // FRE_question_mark looks for, so it is refused here.
        if (s->right_stroke == -5 && ls.n() > 0 && std::abs(ls.row(1)) < hl[11] && ls.size(1) > wl[5])
            return 0;
        if (s->wing_row2 != 0 && s->single_wing_row_a != 0 && s->single_wing_row_b != 0 && s->wing_row2 > 4)
            return 0;
        return accept(s, kExclamation, 32);
    }
    if (s->shape_key == 1100) {
        const Profile le{s->left_profile}, re{s->right_profile};
        // The form whose point has run into the stroke. The point then shows only as a low wing
        // row and as feet whose sum exceeds wl[2], and so little evidence leaves l as a rival.
        if (!plainStroke(s) || s->left_bays->count != 0 || s->right_bays->count != 0 || le.n() != 0 || re.n() != 0 ||
            (s->left_stroke != 1 && s->left_stroke != 2) || (s->right_stroke != -1 && s->right_stroke != -2) ||
            s->wing_row < hl[15] || s->top_foot_left != 0 || s->top_foot_right != 0 ||
            s->foot_left + s->foot_right <= wl[2])
            return 0;
        return accept(s, kExclamation, 8, {kl});
    }
    return 0;
}

int FRE_question_mark(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    const FRE_REGION &lb = s->left_bays->regions[0], &rb = s->right_bays->regions[0];
    if (s->shape_key == 0) {
        if (s->black_parts->count != 2 || s->blank_bands[0] != 1 || !noLoopOrVerticalBay(s))
            return 0;
        const FRE_BLACK_PART &p0 = s->black_parts->parts[0], &p1 = s->black_parts->parts[1];
        // f and l bound the blank band, and the heights of the two parts are taken from them. With
        // h at 30, the upper part starting at row 0, f at 22 and l at 24, lowH is 7, upH 23 and g
        // 2, which meets both lowH > 6 and upH > 21.
        const int f = s->blank_bands[1], l = s->blank_bands[2];
        const int lowH = h - l + 1, upH = f - p0.top_row + 1, g = l - f;
        const bool lightDot = p1.area < wl[11] * hl[7];
        // A left bay of this kind is the mouth of the hook. The plain answer also needs a right
        // bay that starts lower, on the far side of wl[11], and a dot that stands between the two
        // bays.
        if (s->left_bays->count == 1 && lb.kind == 6) {
            if (s->right_bays->count == 1 && rb.kind == 2 && lb.last_row <= hl[9] && lb.last_row < rb.first_row &&
                rb.first_row >= hl[11] && lowH > 2 * g + 2 && upH > 3 * lowH && lb.open_end > wl[11] &&
                rb.open_start < wl[11] && p1.left_col > lb.open_start && p1.right_col <= rb.open_end + 1)
                return questionPlain(s);
            // Reached when the right bay does not confirm the hook. A left bay in the upper half
            // and a light dot then give the doubtful answer, under a looser height ratio.
            if (lb.last_row < hl[11] && lightDot && upH > 2 * lowH)
                return questionDoubtful(s);
        }
        if (s->left_bays->count == 0 && lightDot && lowH > 2 * g + 2 && upH > 3 * lowH && s->right_stroke == -3 &&
            s->diff_sum_top_right > wl[2])
            return questionDoubtful(s);
        // The last chance rests on the left edge: two large jumps in opposite directions, the
        // first near the top and the second between hl[5] and the blank band.
        if (s->right_stroke != -5 || ls.n() != 2 || ls.row(1) >= 0 || upH <= 2 * lowH ||
            std::abs(ls.row(1)) <= hl[1] || std::abs(ls.row(1)) >= hl[5] || ls.size(1) <= wl[5] ||
            ls.row(2) <= hl[5] || ls.row(2) >= f || ls.size(2) <= wl[5])
            return 0;
        return questionPlain(s);
    }
    if (s->shape_key == 6100 || s->shape_key == 6300) {
        // With the dot joined on or absent, a figure more than twice as high as wide is refused
        // before any bay is read.
        if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || !noLoopOrVerticalBay(s) || h > 2 * w)
            return 0;
        const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right, ldb = s->diff_sum_bottom_left,
                  rdb = s->diff_sum_bottom_right;
        if (s->left_bays->count == 1 && lb.kind == 6 && lb.last_row < hl[11] && lb.last_end - lb.last_start >= wl[7]) {
            // This is tried before the plain test, so a figure that meets both gets the doubtful
            // answer; swapping them would change results.
            if (s->wing_row > hl[11] && s->bottom_right_col < wl[19] &&
                ((ldt <= -wl[5] && s->right_stroke == -5) || rdb > wl[2]))
                return questionDoubtful(s);
            // The fixed limits of 3 beside the rungs matter on narrow figures. If wl[5] is 1, a
            // movement of 2 columns would pass the rung but is still too small to count.
            if (ldt < -wl[5] && ldt < -3 && rdt > wl[5] && rdt > 3 && ldb > wl[4] && ldb > 3 && strokes(s, -2, 2) &&
                s->bottom_right_col < wl[19] && le.mid() < wl[7] && re.q3() < lb.mid_right && rs.n() == 1 &&
                rs.row(1) > hl[18])
                return questionPlain(s);
            // The third way measures the edges down to the end of the bay and from there to
            // hl[15]. The line codes are taken over that same upper stretch, so the foot of the
            // mark cannot spoil them.
            if (re.bot() < wl[15]) {
                const int a = FRE_diff_sum(s, 0, lb.last_row, 1);
                const int b = FRE_diff_sum(s, 0, lb.last_row, 0);
                const int c = FRE_diff_sum(s, lb.last_row, hl[15], 0);
                const LineCodes codes = lineCodes(s, 0, hl[15]);
                if (a < -wl[6] && b > wl[6] && c < -wl[6] && codes.right == -5)
                    return questionDoubtful(s);
            }
        }
        const int j = le.n(), steps = ls.n();
        // the step rows are indexed by the jump count and by the step count
        // alike; an entry beyond the step count reads 0
        const auto stepRow = [&](int i) { return i >= 0 && i < steps ? ls.row(i + 1) : 0; };
        const int r0 = std::abs(rs.row(1));
        // The right jump must lie below both step rows read here. With no steps both read 0, and
        // any nonzero row passes that part.
        if ((j != 1 && j != 2) || steps > 2 || le.row(1) >= 0 || std::abs(le.row(1)) > hl[4] || re.n() != 0 ||
            rs.n() != 1 || rs.row(1) >= 0 || r0 > hl[13] || r0 <= std::abs(stepRow(j - 1)) ||
            r0 <= std::abs(stepRow(steps - 1)) || s->top_foot_right != 0 || s->right_stroke != -5 ||
            s->top_right_col - s->bottom_right_col <= wl[2])
            return 0;
        return questionPlain(s);
    }
    return 0;
}

int FRE_less_than_sign(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width, key = s->shape_key;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    // The tip and the side of every step are tested before the key is looked at, so these
    // conditions hold in all the branches below.
    const Tip t = tipOf(s, 0);
    if (!stepsBesideTip(s, t.mid, true) ||
        !keyIn(key, {1100, 1200, 2100, 2200, 1600, 2600, 1700, 2700, 6100, 6200, 6600, 6700, 7100, 7200, 7700}) ||
        !bareFigure(s))
        return 0;
    // Not required outright: the early keys accept a misplaced corner if other corner columns lie
    // close enough to q.w2.
    const bool tipPlaced = tlc >= q.w3 + q.w12 && brc >= q.w2;
    if (key == 1100 || key == 1200) {
        if (le.n() != 0 || re.n() != 0)
            return 0;
        if (!tipPlaced && std::abs(q.w2 - brc) > q.w3 && std::abs(q.w2 - blc) > q.w3)
            return 0;
        // A ratio of 2 is allowed for this key, so heights below three times the width pass. The
        // tip must still lie within q.h8 of q.h2.
        if (quotient(h, w) > 2 || std::abs(q.h2 - t.mid) > q.h8 || re.mid() > q.w2 || lessTipFails(s, t) ||
            s->top_foot_left != 0 || s->foot_right == 0)
            return 0;
        // Tall, narrow figures keep the left parenthesis as a rival: 20 by 7 does, as 40 exceeds
        // 35, while 20 by 8 does not.
        if (s->foot_left == 0 && s->wing_row2 == 0 && s->has_waist == 0)
            return h >= 19 && 2 * h > 5 * w ? accept(s, kLess, 8, {kLeftParen}) : accept(s, kLess, 32);
        if (s->top_foot_right == 0 || s->has_waist != 0)
            return 0;
        // At height 16 a width of 11 brings in the apostrophe, since 80 is below 88, and a width
        // of 10 does not.
        return 5 * h < 8 * w ? accept(s, kLess, 8, {kApostrophe}) : accept(s, kLess, 32);
    }
    if (key == 2100 || key == 2200) {
        if (le.n() != 0 || re.n() != 0)
            return 0;
        if (!tipPlaced && (std::abs(q.w2 - tlc) > q.w4 || std::abs(q.w2 - blc) > q.w3))
            return 0;
        // The height may exceed twice the width by a third of the width, rounded down: at width 9,
        // 21 passes and 22 fails.
        if (std::abs(q.h2 - t.mid) > q.h8 || re.mid() > q.w2 || h - 2 * w > w / 3 || trc < q.w2 || brc < q.w2 ||
            lessTipFails(s, t) || s->top_foot_left != 0 || s->foot_left != 0)
            return 0;
        // The heights between twice the width and that limit, 19 to 21 at width 9, are accepted
        // with both grade bits and the parenthesis as rival.
        if (s->foot_right != 0 && s->wing_row == 0 && s->wing_row2 == 0 && s->has_waist == 0)
            return h <= 2 * w ? accept(s, kLess, 32) : accept(s, kLess, 8 | 32, {kLeftParen});
        if (s->foot_right == 0 || s->top_foot_right == 0 || s->wing_row != 0 || s->wing_row2 != 0 ||
            s->has_waist != 0)
            return 0;
        return accept(s, kLess, 32);
    }
    if (key == 1600 || key == 2600) {
        const int r0 = re.row(1);
        // The right edge follows the opposite rule from the left: a negative jump belongs at or
        // above q.h2 and a positive one at or below it.
        if (re.n() != 1 || r0 == 0 || (r0 > 0 && r0 < q.h2) || (r0 < 0 && -r0 > q.h2))
            return 0;
        if (!tipPlaced && std::abs(q.w2 - blc) > q.w3)
            return 0;
        if (quotient(h, w) > 1 || (s->left_stroke != 4 && s->right_stroke != -4) || trc < w - 2 || le.mid() > 2 ||
            re.mid() > q.w2 || lessTipFails(s, t) || s->top_foot_left != 0 || s->foot_left != 0 ||
            s->wing_row2 != 0 || s->has_waist != 0)
            return 0;
        return accept(s, kLess, 32);
    }
    if (key == 1700 || key == 2700) {
        if ((tlc < q.w3 || brc < q.w2) && std::abs(q.w2 - blc) > q.w3)
            return 0;
        const int r0 = re.row(1), r1 = re.row(2);
        // The two right jumps must lie on either side of q.h2 in this order, negative first, and
        // the outer bounds q.h524 and q.h724 keep them near the tip.
        if (re.n() != 2 || r0 >= 0 || r1 < 1 || -r0 > q.h2 || -r0 < q.h524 || r1 > q.h2 + q.h724 || r1 < q.h2 ||
            quotient(h, w) > 1 || !strokes(s, -4, 4) || trc < w - 2 || le.mid() > 2 || re.mid() > q.w2 ||
            lessTipFails(s, t) || s->top_foot_left != 0 || s->foot_left != 0 || s->wing_row != 0 ||
            s->wing_row2 != 0 || s->has_waist != 0)
            return 0;
        return accept(s, kLess, 32);
    }
    if (key == 6100 || key == 6200) {
        if (le.n() != 1 || lessLeftJumpFails(le.row(1), q.h2))
            return 0;
        if (quotient(h, w) > 1 || !strokes(s, -4, 4) || trc < w - 2 || brc < w - 2 || tlc < q.w2 || blc < q.w2 ||
            le.mid() > 2 || re.mid() > q.w2 || lessTipFails(s, t) || s->top_foot_left != 0 || s->foot_left != 0 ||
            s->foot_right == 0 || s->wing_row != 0 || s->wing_row2 != 0 || s->has_waist != 0)
            return 0;
        return accept(s, kLess, 32);
    }
    // Computed once for the keys that remain. A jump row counts only after its branch has tested
    // n(), so that test has to stay first.
    const bool cornersRight = tlc >= q.w2 && trc >= q.w2 && blc >= q.w2 && brc >= q.w2;
    const int l0 = le.row(1), l1 = le.row(2), r0 = re.row(1), r1 = re.row(2);
    if (key == 6600) {
        if (le.n() != 1 || re.n() != 1 || lessLeftJumpFails(l0, q.h2) || r0 == 0 || (r0 < 0 && -r0 > q.h2) ||
            (r0 > 0 && r0 < q.h2) || trc < q.w2 || tlc < q.w3 + q.w8 || brc < q.w2 || le.mid() != 0)
            return 0;
        return lessTail(s, t);
    }
    if (key == 6700) {
        if (le.n() != 1 || re.n() != 2 || lessLeftJumpFails(l0, q.h2) || r0 >= 0 || r1 < 1 || quotient(h, w) > 1 ||
            -r0 > q.h2 || r1 < q.h2 || trc < q.w2 || brc < q.w2 || blc < q.w2 || le.mid() != 0)
            return 0;
        return lessTail(s, t);
    }
    // On the left edge the positive jump comes first. With q.h2 at 12, rows 8 and -15 pass, and
    // the same rows in reverse order do not.
    const bool twoLeftJumps = le.n() == 2 && l0 >= 1 && l0 <= q.h2 && l1 < 0 && -l1 >= q.h2;
    if (key == 7700) {
        if (!twoLeftJumps || re.n() != 2 || r0 >= 0 || r1 < 1 || quotient(h, w) > 1 || -r0 > q.h2 || r1 < q.h2 ||
            !cornersRight || le.mid() != 0)
            return 0;
        return lessTail(s, t);
    }
    // keys 7100 and 7200
    if (!twoLeftJumps || re.n() != 0 || quotient(h, w) > 1 || !cornersRight || le.mid() != 0)
        return 0;
    return lessTail(s, t);
}

int FRE_greater_than_sign(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width, key = s->shape_key;
    const Rungs q{s};
    const Edges g{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    const Tip t = tipOf(s, 1);
    // Rows about halfway from the top to the tip and from the tip to the last row. With 25 rows
    // and the tip at 12 they are 6 and 18, and the arms are compared with the tip there.
    const int qr = t.top / 2, m2 = (h - 1 + t.bottom) / 2;
    if (!stepsBesideTip(s, t.mid, false) ||
        !keyIn(key, {1100, 1600, 3600, 1700, 3700, 3300, 6100, 6300, 6600, 7100, 7300, 7600}) || !bareFigure(s))
        return 0;
    // At the tip of a '>' the leading white is greatest and the white after the first run
    // smallest. gt therefore demands that both sampled rows have less in front and more behind
    // than the tip row.
    const auto lead = [&](int r) { return g.length(r, 0); };
    const auto run1 = [&](int r) { return g.length(r, 1); };
    // the tip in the middle, the arms opening leftward above and below it
    const bool gt = !(t.top < q.h3 || t.bottom > q.h2 + q.h6 || quotient(h, w) > 1 || lead(qr) >= lead(t.mid) ||
                      lead(t.mid) <= lead(m2) || run1(qr) <= run1(t.mid) || run1(m2) <= run1(t.mid));
    const bool endClean = s->wing_row2 == 0 && s->has_waist == 0 && s->foot_right == 0 && s->top_foot_right == 0;
    const auto finish = [&] { return gt && endClean ? accept(s, kGreater, 32) : 0; };
    const int l0 = le.row(1), l1 = le.row(2), r0 = re.row(1), r1 = re.row(2);
    // Jumps are measured here against the tip that was found, whereas '<' uses the fixed middle. A
    // jump exactly on the tip row passes on either side.
    const bool rightJumpFails = r0 == 0 || (r0 > 0 && r0 > t.mid) || (r0 < 0 && -r0 < t.mid);
    const bool leftJumpFails = l0 == 0 || (l0 < 0 && -l0 > t.mid) || (l0 > 0 && l0 < t.mid);
    // A small tlc is enough by itself; otherwise both top corners must lie within q.w4 of q.w2.
    const bool topFails = tlc > q.w12 && (std::abs(q.w2 - tlc) > q.w4 || std::abs(q.w2 - trc) > q.w4);
    const bool twoLeftJumps = le.n() == 2 && l0 < 0 && -l0 <= t.mid && l1 >= 1 && l1 >= t.mid;
    const bool lines55 = strokes(s, -5, 5);
    switch (key) {
    case 1700:
    case 3700:
        if (re.n() != 2 || le.n() != 0 || r0 <= 0 || r0 > t.mid || r1 >= 0 || -r1 < t.mid)
            return 0;
        if (!(tlc <= q.w12 && trc <= q.w6) && (std::abs(q.w2 - tlc) > q.w4 || std::abs(q.w2 - trc) > q.w4))
            return 0;
        if (blc > q.w6 || brc > q.w3)
            return 0;
        return finish();
    case 7600:
        if (re.n() != 1 || !twoLeftJumps || rightJumpFails || topFails || blc > q.w6 || brc > q.w3)
            return 0;
        return finish();
    case 7100:
    case 7300:
        if (re.n() != 0 || !twoLeftJumps || (tlc > q.w12 && std::abs(q.w2 - tlc) > q.w4) || blc > q.w6)
            return 0;
        return finish();
    case 6600:
        if (le.n() != 1 || re.n() != 1 || leftJumpFails || rightJumpFails || topFails || blc > q.w6 || brc > q.w3)
            return 0;
        return finish();
    case 6100:
    case 6300: {
        if (re.n() != 0 || le.n() != 1 || leftJumpFails)
            return 0;
        if (tlc > q.w12 && std::abs(q.w2 - tlc) > q.w4 && std::abs(q.w3 + q.w12 - tlc) > q.w4)
            return 0;
        if (blc > q.w6 || !gt)
            return 0;
        // a top-heavy figure is an arrow head only on a plain line
        const int upper = meanSpan(s, 1, q.h3), lower = meanSpan(s, q.h2 + q.h6, h - q.h12);
        // With spans of 15 above and 10 below, 30 against 30 already refuses when char_type is 0,
        // while 14 above would pass.
        if (2 * upper >= 3 * lower && s->char_type == 0)
            return 0;
        return finish();
    }
    case 3300: {
        if (le.n() != 0 || re.n() != 0)
            return 0;
        // Either both top corners sit far to the left or both lie near the middle. A figure that
        // is neither may still qualify by tlc alone in the next test.
        const bool placed = (tlc <= q.w12 && trc <= q.w6) ||
                            (std::abs(q.w2 - tlc) <= q.w4 && std::abs(q.w2 - trc) <= q.w4);
        if (!placed && std::abs(q.w3 + q.w12 - tlc) > q.w4)
            return lines55 ? accept(s, kGreater, 32) : 0;
        // The stroke pair -5 and 5 is accepted even where the tip, the ends or the lower left
        // corner fail, so tightening gt does not affect such figures.
        return (blc <= q.w6 && gt && endClean) || lines55 ? accept(s, kGreater, 32) : 0;
    }
    // Does not use gt: the upper arm is not compared with the tip, and heights below three times
    // the width are allowed. The right code of -5 is demanded in return.
    case 1100:
        if (le.n() != 0 || re.n() != 0 || s->right_stroke != -5 || tlc > q.w2 + q.w3 || blc > q.w6 || t.top < q.h3 ||
            t.bottom > q.h2 + q.h6 || quotient(h, w) > 2 || lead(t.mid) <= lead(m2) || run1(m2) <= run1(t.mid) ||
            !endClean)
            return 0;
        // Above height 18 and 2.5 times the width the right parenthesis stays as a rival: 20 by 7
        // has it, 20 by 8 has not.
        return h > 18 && 2 * h > 5 * w ? accept(s, kGreater, 8, {kRightParen}) : accept(s, kGreater, 32);
    // The key list at the top lets only these two through to here. A key added there without a
    // case of its own would be judged by these rules.
    default: // keys 1600 and 3600
        if (re.n() != 1 || le.n() != 0 || rightJumpFails || topFails)
            return 0;
        // the tip's leftmost column is weighed against the white after the
        // lower arm, and only a smaller one refuses
        if (blc > q.w6 || brc > q.w3 || t.top < q.h3 || t.bottom > q.h2 + q.h6 || quotient(h, w) > 1 ||
            lead(qr) >= lead(t.mid) || lead(t.mid) < run1(m2) || run1(qr) <= run1(t.mid) || run1(m2) <= run1(t.mid))
            return 0;
        return endClean ? accept(s, kGreater, 32) : 0;
    }
}

} // extern "C"
