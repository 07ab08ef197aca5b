// Currency, quotation and punctuation verifiers: the currency sign, the
// apostrophe, the comma, the full stop, the quotation mark and the two
// solidi (the cent, pound and euro signs, the angle quotation marks and the
// inverted question mark are still stand-ins).
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

constexpr uint16_t kCurrency = 164, kApostrophe = 39, kComma = 44, kFullStop = 46, kQuotation = 34, kSolidus = 47,
                   kReverseSolidus = 92, kl = 108, kBar = 124, kRightParen = 41, kAsterisk = 42, kMiddleDot = 183;
constexpr int kNormalPass = 1;

// One black part, no blank band, loop or bay open at the top or bottom.
bool plainStroke(const FRE_CHAR_STATE* s)
{
    return s->black_parts->count == 1 && s->blank_bands[0] == 0 && s->loops->count == 0 &&
           s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 &&
           s->shallow_bottom_bays->count == 0;
}

bool noWaist(const FRE_CHAR_STATE* s) { return s->has_waist == 0 && s->waist_row == 0 && s->waist_width == 0; }
bool noWings(const FRE_CHAR_STATE* s)
{
    return s->wing_row2 == 0 && s->single_wing_row_a == 0 && s->single_wing_row_b == 0;
}

// The mean spans of the lower and the upper end of a stroke.
struct Ends {
    int lower, upper;
};
Ends ends(const FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    return {meanSpan(s, q.h2 + q.h6, s->height - q.h12), meanSpan(s, 1, q.h3)};
}

// One end at least twice as wide as the other.
bool oneEndHeavy(const Ends& e) { return !(e.lower < 2 * e.upper && e.upper < 2 * e.lower); }

// The four edge samples fall (down < 0) or rise (down > 0) strictly from
// the top to the bottom on both sides.
bool edgesMonotone(const FRE_CHAR_STATE* s, int down)
{
    const Profile le{s->left_profile}, re{s->right_profile};
    const auto strict = [down](const Profile& p) {
        const int e[5] = {p.top(), p.q1(), p.mid(), p.q3(), p.bot()};
        for (int i = 0; i < 4; ++i)
            if ((e[i + 1] - e[i]) * down <= 0)
                return false;
        return true;
    };
    return strict(le) && strict(re);
}

// What both solidi ask before their slant: key 1100, no loop or vertical
// bay, no steps, the given line pair, no one-sided wing or waist rows.
bool slantedStroke(const FRE_CHAR_STATE* s, int right, int left)
{
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    return s->shape_key == 1100 && s->loops->count == 0 && s->deep_top_bays->count == 0 &&
           s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count == 0 &&
           ls.n() == 0 && rs.n() == 0 && strokes(s, right, left) && s->single_wing_row_a == 0 &&
           s->single_wing_row_b == 0 && s->waist_row == 0 && s->waist_width == 0;
}

} // namespace

extern "C" {

int FRE_currency_sign(FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const FRE_REGION &loop = s->loops->regions[0], &st = s->shallow_top_bays->regions[0],
                     &sb = s->shallow_bottom_bays->regions[0];
    if (s->shape_key != 1109 || s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 1 ||
        s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0 || s->shallow_top_bays->count != 1 ||
        s->shallow_bottom_bays->count != 1 || s->left_bays->count != 0 || s->right_bays->count != 0 ||
        le.n() != 0 || re.n() != 0 || !noWaist(s) || loop.first_row > q.h3 || loop.last_row < q.h2 + q.h6)
        return 0;
    // the bays above and below span the ring
    if (st.mid_left > loop.mid_left || st.mid_right < loop.mid_right || sb.mid_left > loop.mid_left ||
        sb.mid_right < loop.mid_right)
        return 0;
    return accept(s, kCurrency, 32);
}

int FRE_apostrophe(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width, key = s->shape_key;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const long area = static_cast<long>(s->black_count), box = static_cast<long>(h) * w;
    if ((key != 1600 && key != 1100 && key != 6100) || !plainStroke(s) || !(w + 2 < h && h < 3 * w))
        return 0;
    if (key == 1600) {
        const int r0 = re.row(1);
        if (area <= box / 3 || re.n() != 1 || !(q.h3 < r0 && r0 < q.h2 + q.h6) || r0 < 1 || !oneEndHeavy(ends(s)))
            return 0;
        return accept(s, kApostrophe, 32);
    }
    if (key == 1100) {
        if (area <= 2 * box / 3 || s->top_foot_left != 0 || s->top_foot_right != 0 || s->foot_left != 0 ||
            s->foot_right != 0)
            return 0;
        if (strokes(s, -1, 1) || strokes(s, -2, 2))
            return accept(s, kApostrophe, 8, {kl, kSolidus, kBar});
        return accept(s, kApostrophe, 8, {kl, kBar});
    }
    const int l0 = le.row(1);
    if (area <= box / 3 || le.n() != 1 || l0 >= 0 || !(q.h4 < -l0 && -l0 < q.h2 + q.h6) || !oneEndHeavy(ends(s)) ||
        static_cast<int8_t>(s->char_type) != 1)
        return 0;
    return accept(s, kApostrophe, 32);
}

int FRE_comma(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width, key = s->shape_key;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const long area = static_cast<long>(s->black_count), box = static_cast<long>(h) * w;
    if (key == 1100) {
        if (!plainStroke(s) || s->left_bays->count != 0 || s->right_bays->count != 0 || !noWaist(s) || !noWings(s) ||
            w > q.h2 + q.h6 || s->right_stroke != -5 || area >= 3 * box / 4)
            return 0;
        return accept(s, kComma, 8, {kRightParen});
    }
    if ((key != 6100 && key != 7100) || !plainStroke(s) || le.n() < 1)
        return 0;
    const int l0 = le.row(1);
    const bool shortForm = re.n() == 0 && std::abs(l0) <= q.h3 + q.h12 && s->foot_right == 0 &&
                           s->top_foot_right == 0 && noWaist(s) && noWings(s) &&
                           (s->right_stroke == -1 || s->right_stroke == -5) && w <= q.h2 + q.h6 && area < 3 * box / 4;
    if (shortForm) {
        const FRE_REGION& lb = s->left_bays->regions[0];
        if (s->left_bays->count == 1 && ((lb.kind == 8 && height(lb) > q.h2) ||
                                         (lb.kind == 6 && height(lb) > q.h3 + q.h12 && height(lb) > 5)))
            return 0;
        return accept(s, kComma, 8, {kApostrophe, kRightParen});
    }
    const Ends e = ends(s);
    if (l0 >= 0 || !(q.h4 < -l0 && -l0 < q.h2 + q.h6) || 2 * e.upper < 3 * e.lower ||
        static_cast<int8_t>(s->char_type) != 0)
        return 0;
    return accept(s, kComma, 8, {kRightParen});
}

int FRE_full_stop(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const Rungs q{s};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    if ((s->pass_tag & 0xFF) != kNormalPass || !keyIn(s->shape_key, {1100, 1300, 2100, 2300}) || !plainStroke(s))
        return 0;
    const int d = std::abs(w - h);
    if (d > q.w4 || ls.n() != 0 || rs.n() != 0 || s->prone_8 != 0 || s->prone_6 != 0 || s->prone_2 != 0 ||
        s->prone_4 != 0 || static_cast<long>(s->black_count) < 2L * w * h / 3)
        return 0;
    if (h >= 11 && h <= 14 && w >= 11 && w <= 14 && s->wing_row2 != 0)
        return accept(s, kFullStop, 8, {kAsterisk});
    if (d > q.w8 && !strokes(s, -5, 4))
        return accept(s, kFullStop, 32);
    return accept(s, kFullStop, 8, {kMiddleDot});
}

int FRE_quotation_mark(FRE_CHAR_STATE* s)
{
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    if (!keyIn(s->shape_key, {2102, 2302, 2306, 4701, 6302}) || s->loops->count != 0 || s->left_bays->count != 0 ||
        s->right_bays->count != 0 || ls.n() != 0 || rs.n() != 0 || !opensOnce(s->shallow_top_bays, s->deep_top_bays) ||
        !opensOnce(s->shallow_bottom_bays, s->deep_bottom_bays) ||
        !(s->right_stroke == -1 || s->right_stroke == -2 || s->right_stroke == -5) ||
        static_cast<int8_t>(s->char_type) != 1)
        return 0;
    return accept(s, kQuotation, 32);
}

int FRE_solidus(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const Rungs q{s};
    // a foot far out at the bottom left under a receding right edge is a
    // letter's tail, not the slash's end
    if (s->diff_sum_bottom_right <= -q.w8 && s->foot_left > 0 && s->prone_4 == 0 &&
        fre::RightmostBk(s, h - 1) <= fre::RightmostBk(s, q.h2 + q.h3) - 1 && s->foot_left - s->foot_right > q.w3)
        return 0;
    if (!slantedStroke(s, -2, 2) || s->foot_right != 0 || s->top_foot_left != 0 || !edgesMonotone(s, -1) ||
        s->top_hbar_width > q.w2 || s->bottom_hbar_width > q.w2)
        return 0;
    return accept(s, kSolidus, 8, {kl});
}

int FRE_reverse_solidus(FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    if (!slantedStroke(s, -3, 3) || s->foot_left != 0 || s->top_foot_right != 0 || !edgesMonotone(s, 1) ||
        s->top_hbar_width >= q.w2 || s->bottom_hbar_width >= q.w2)
        return 0;
    return accept(s, kReverseSolidus, 8, {kl});
}

} // extern "C"
