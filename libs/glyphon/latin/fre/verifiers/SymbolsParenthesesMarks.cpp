// Symbol verifiers: the parentheses, the equals sign, the exclamation and
// the question mark (the comparison signs are still stand-ins).
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

constexpr uint16_t kLeftParen = 40, kRightParen = 41, kC = 67, kc = 99, kLess = 60, kGreater = 62, kl = 108,
                   kI = 73, k1 = 49, kEquals = 61, kExclamation = 33, kQuestion = 63, k7 = 55;

// One black part, no blank band, loop, or top or bottom bay of either depth.
bool plainStroke(const FRE_CHAR_STATE* s)
{
    return s->black_parts->count == 1 && s->blank_bands[0] == 0 && s->loops->count == 0 &&
           s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 &&
           s->shallow_bottom_bays->count == 0;
}

bool noLoopOrVerticalBay(const FRE_CHAR_STATE* s)
{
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
    return {FRE_diff_sum(s, hl[1], hl[11], 1), FRE_diff_sum(s, hl[11], hl[21], 1), FRE_diff_sum(s, hl[1], hl[11], 0),
            FRE_diff_sum(s, hl[11], hl[21], 0)};
}

int asStroke(FRE_CHAR_STATE* s, uint16_t code) { return accept(s, code, 8, {kl, kI, k1}); }

int questionPlain(FRE_CHAR_STATE* s) { return accept(s, kQuestion, 32); }
int questionDoubtful(FRE_CHAR_STATE* s) { return accept(s, kQuestion, 8, {k7}); }

} // namespace

extern "C" {

int FRE_left_parenthesis(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int key = s->shape_key;
    if ((key != 1100 && key != 1200 && key != 2100 && key != 2200) || !plainStroke(s) || w >= hl[11] ||
        s->top_foot_left != 0 || s->foot_left != 0 || s->wing_row2 != 0 || s->single_wing_row_b != 0)
        return 0;
    const Halves e = halves(s);
    const int t = wl[7];
    if ((e.c < -t && e.d > t) || (e.a < -t && e.b > wl[5]) || (s->left_stroke == 4 && e.a <= -t) ||
        (s->right_stroke == -4 && e.a <= -t && e.b >= wl[5]))
        return h > 3 * w ? accept(s, kLeftParen, 8, {kC, kc, kLess}) : accept(s, kLeftParen, 8, {kLess});
    if (e.a <= -t && e.b >= wl[5] && strokes(s, -1, 1) && s->foot_right > 0 && s->top_foot_right > 0)
        return asStroke(s, kLeftParen);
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
    if (((e.a > t && e.b < -t) || (e.c >= t && e.d <= -t)) && (s->left_stroke == 5 || s->right_stroke == -5))
        return accept(s, kRightParen, 32);
    if (e.d <= -t) {
        if (s->right_stroke == -5) {
            const auto step01 = [](int d) { return d == 0 || d == 1; };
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
    const int w0 = p0.right_col - p0.left_col + 1, w1 = p1.right_col - p1.left_col + 1;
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
        if (p0.bottom_row <= hl[11] || p1.top_row <= hl[13] || p0.area <= 2)
            return 0;
        if (oneRunRows(s, 0, hl[11]) <= hl[8] || w > hl[11] || s->left_bays->count != 0 ||
            s->right_bays->count != 0 || (s->left_stroke > 2 && s->right_stroke < -2))
            return 0;
        const Jumps ls{s->left_jumps};
        if (s->right_stroke == -5 && ls.n() > 0 && std::abs(ls.row(1)) < hl[11] && ls.size(1) > wl[5])
            return 0;
        if (s->wing_row2 != 0 && s->single_wing_row_a != 0 && s->single_wing_row_b != 0 && s->wing_row2 > 4)
            return 0;
        return accept(s, kExclamation, 32);
    }
    if (s->shape_key == 1100) {
        const Profile le{s->left_profile}, re{s->right_profile};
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
        const int f = s->blank_bands[1], l = s->blank_bands[2];
        const int lowH = h - l + 1, upH = f - p0.top_row + 1, g = l - f;
        const bool lightDot = p1.area < wl[11] * hl[7];
        if (s->left_bays->count == 1 && lb.kind == 6) {
            if (s->right_bays->count == 1 && rb.kind == 2 && lb.last_row <= hl[9] && lb.last_row < rb.first_row &&
                rb.first_row >= hl[11] && lowH > 2 * g + 2 && upH > 3 * lowH && lb.open_end > wl[11] &&
                rb.open_start < wl[11] && p1.left_col > lb.open_start && p1.right_col <= rb.open_end + 1)
                return questionPlain(s);
            if (lb.last_row < hl[11] && lightDot && upH > 2 * lowH)
                return questionDoubtful(s);
        }
        if (s->left_bays->count == 0 && lightDot && lowH > 2 * g + 2 && upH > 3 * lowH && s->right_stroke == -3 &&
            s->diff_sum_top_right > wl[2])
            return questionDoubtful(s);
        if (s->right_stroke != -5 || ls.n() != 2 || ls.row(1) >= 0 || upH <= 2 * lowH ||
            std::abs(ls.row(1)) <= hl[1] || std::abs(ls.row(1)) >= hl[5] || ls.size(1) <= wl[5] ||
            ls.row(2) <= hl[5] || ls.row(2) >= f || ls.size(2) <= wl[5])
            return 0;
        return questionPlain(s);
    }
    if (s->shape_key == 6100 || s->shape_key == 6300) {
        if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || !noLoopOrVerticalBay(s) || h > 2 * w)
            return 0;
        const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right, ldb = s->diff_sum_bottom_left,
                  rdb = s->diff_sum_bottom_right;
        if (s->left_bays->count == 1 && lb.kind == 6 && lb.last_row < hl[11] && lb.last_end - lb.last_start >= wl[7]) {
            if (s->wing_row > hl[11] && s->bottom_right_col < wl[19] &&
                ((ldt <= -wl[5] && s->right_stroke == -5) || rdb > wl[2]))
                return questionDoubtful(s);
            if (ldt < -wl[5] && ldt < -3 && rdt > wl[5] && rdt > 3 && ldb > wl[4] && ldb > 3 && strokes(s, -2, 2) &&
                s->bottom_right_col < wl[19] && le.mid() < wl[7] && re.q3() < lb.mid_right && rs.n() == 1 &&
                rs.row(1) > hl[18])
                return questionPlain(s);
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
        if ((j != 1 && j != 2) || steps > 2 || le.row(1) >= 0 || std::abs(le.row(1)) > hl[4] || re.n() != 0 ||
            rs.n() != 1 || rs.row(1) >= 0 || r0 > hl[13] || r0 <= std::abs(stepRow(j - 1)) ||
            r0 <= std::abs(stepRow(steps - 1)) || s->top_foot_right != 0 || s->right_stroke != -5 ||
            s->top_right_col - s->bottom_right_col <= wl[2])
            return 0;
        return questionPlain(s);
    }
    return 0;
}

} // extern "C"
