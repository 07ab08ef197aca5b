// I with grave, acute and diaeresis, both cases. Under a separate mark the
// stem's shape picks the case: a small step to the right near the bottom or
// a plain stem ending where it runs says small, a wide foot says capital; a
// stem that is none of these falls back to the capital with the small letter
// second. A grave or acute touching a capital's top is accepted from the
// structure.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t ki = 105, kI = 73, kIGrave = 204, kIAcute = 205, kICirc = 206, kIUml = 207, kiGrave = 236,
                   kiAcute = 237, kiCirc = 238, kiUml = 239;
constexpr int kStemSlack = 3; // rows or columns within which two stem measures agree
constexpr int kMinFoot = 2;   // columns a foot must reach past the stem

struct Narrowest {
    int16_t mL = -1, rL = -1, mR = -1, rR = -1;
};
Narrowest narrowest(const FRE_CHAR_STATE* s, int from, int end)
{
    Narrowest n;
    if (from >= 0 && end <= s->height && from < end) {
        FRE_h_min_w(s, &n.mL, &n.rL, from, end, 0);
        FRE_h_min_w(s, &n.mR, &n.rR, from, end, 1);
    }
    return n;
}

bool noBays(const FRE_CHAR_STATE* s)
{
    return none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays,
                 s->right_bays});
}

// A stem with a small step to the right near the bottom.
bool stepStem(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0);
    return none({s->deep_top_bays, s->shallow_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays}) &&
           (count(s->left_bays) == 0 || (count(s->left_bays) == 1 && lb0.kind == 6 && lb0.last_row <= q.h_1_2_p1() &&
                                         lb0.last_row - lb0.first_row <= q.h_1_8())) &&
           count(s->right_bays) == 1 && rb0.kind == 2 && rb0.first_row >= q.h_3_4() &&
           rb0.last_row - rb0.first_row <= q.h_1_8() && s->wing_row != 0 && secondWingRow(s) == 0 && waist(s) == 0;
}

// A stem standing on a foot wider than itself.
bool footStem(const FRE_CHAR_STATE* s, const Narrowest& n)
{
    const int r23 = Ladder(s).h_2_3(), barLast = s->bottom_hbar_last;
    const int ext = extent(s, r23);
    return s->bottom_hbar && oneRun(s, r23) && oneRun(s, barLast) && std::abs(n.rL - n.rR) <= kStemSlack &&
           s->width - n.mL - n.mR - ext >= kMinFoot && s->bottom_hbar_width - ext >= kMinFoot &&
           n.mL < lm(s, r23) && rightMargin(s, r23) > n.mR && lm(s, barLast) < lm(s, r23) &&
           rightEnd(s, barLast) > rightEnd(s, r23);
}

bool plainStem(const FRE_CHAR_STATE* s, const Narrowest& n, int b, bool strict = true)
{
    const int r23 = Ladder(s).h_2_3();
    return n.rL < r23 && (strict ? lm(s, r23) > n.mL : lm(s, r23) >= n.mL) && oneRun(s, b + 1) && oneRun(s, r23) &&
           std::abs(rightMargin(s, b + 1) - rightMargin(s, r23)) <= 1;
}

// The last row reaches as far right as the stem does at two thirds.
bool lowEnd(const FRE_CHAR_STATE* s)
{
    return rightEnd(s, s->height - 1) >= runStart(s, Ladder(s).h_2_3(), 1);
}

int keyZero(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const int b = bands.last();
    if (!(s->black_parts->count == 2 && bands.n() == 1 && b < q.h_1_2() && count(s->loops) == 0))
        return 0;
    if (stepStem(s))
        if (const Check c = accentCheck(s, kI); c.fitted)
            return acceptMark(s, c,
                              {kGrave, kiGrave, {{kAcute, kiAcute}, {kCircumflex, kiCirc}, {kDiaeresis, kiUml}, {kDot, ki}},
                               32, 8});
    if (!(noBays(s) && count(s->loops) == 0 && oneOf(s->left_stroke, {1, 2, 5}) &&
          oneOf(s->right_stroke, {-1, -2, -5})))
        return 0;
    const Narrowest n = narrowest(s, b + 1, q.h_2_3());
    if (footStem(s, n)) {
        const Check c = accentCheck(s, kI);
        return c.fitted ? acceptMark(s, c,
                                     {kGrave, kIGrave,
                                      {{kAcute, kIAcute}, {kCircumflex, kICirc}, {kDiaeresis, kIUml}, {kDot, ki}}, 32, 8})
                        : 0;
    }
    const bool ends = lowEnd(s);
    if (plainStem(s, n, b) && ends) {
        const Check c = accentCheck(s, ki);
        if (!c.fitted)
            return 0;
        // One second candidate only, the likeliest other mark on a small i.
        MarkCode other{0, 0};
        for (const MarkCode& m : {MarkCode{kAcute, kiAcute}, MarkCode{kDot, ki}, MarkCode{kDiaeresis, kiUml},
                                  MarkCode{kCircumflex, kiCirc}})
            if (other.mark == 0 && (c.mask & m.mark))
                other = m;
        return acceptMark(s, c, {kGrave, kiGrave, {other}, 32, 8});
    }
    const Check c = accentCheck(s, kI);
    if (!c.fitted)
        return 0;
    return acceptMark(s, c,
                      {kGrave,
                       kIGrave,
                       {{kDiaeresis, kIUml, kiUml},
                        {kAcute, kIAcute, kiAcute},
                        {kCircumflex, kICirc, kiCirc},
                        {static_cast<uint16_t>(ends ? kDot : 0), ki}},
                       16,
                       24,
                       {kiGrave},
                       1});
}

// The capital with the small letter second, the other marks as pairs.
int acceptDiaeresisCapital(FRE_CHAR_STATE* s, const Check& c, bool ends)
{
    return acceptMark(s, c,
                      {kDiaeresis,
                       kIUml,
                       {{kGrave, kIGrave, kiGrave},
                        {kAcute, kIAcute, kiAcute},
                        {kCircumflex, kICirc, kiCirc},
                        {static_cast<uint16_t>(ends ? kDot : 0), ki}},
                       16,
                       24,
                       {kiUml},
                       1});
}

int acceptDiaeresisSmall(FRE_CHAR_STATE* s, const Check& c)
{
    return acceptMark(s, c,
                      {kDiaeresis, kiUml, {{kGrave, kiGrave}, {kAcute, kiAcute}, {kCircumflex, kiCirc}, {kDot, ki}}, 32, 8});
}

// The acute's acceptances: `code` first, `second` in the next slot, then on
// an ambiguous check the other marks in `order`, else i.
int acceptAcute(FRE_CHAR_STATE* s, const Check& c, uint16_t code, uint16_t second,
                std::initializer_list<MarkCode> order)
{
    if (c.ambiguous == 0)
        return acceptMark(s, c, {kAcute, code, {}, 24, 24, {second, ki}});
    return acceptMark(s, c, {kAcute, code, order, 24, 24, {second}, 1});
}

// Refusals of a stem that is another letter's: a wide flat foot sloping away
// at the lower right, or a bottom whose inner gap closes under a left wing.
bool acuteSmallRefused(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int w_7_8 = s->width_ladder[20], w_11_24 = s->width_ladder[10], h_last = s->height_ladder[22];
    if (w_7_8 < s->bottom_right_col)
        return false;
    const int16_t *lp = s->left_profile, *rp = s->right_profile;
    if (s->bottom_hbar_width > q.w_5_6() && s->diff_sum_bottom_right <= -q.w_1_4() && lp[2] >= q.w_1_2_p1() &&
        lp[3] >= q.w_1_2_p1() && rp[2] >= q.w_5_6() && rp[3] >= q.w_5_6())
        return true;
    int16_t d = 0;
    for (int r = q.h_5_6() + 1; r <= h_last && r < s->height; ++r)
        d = static_cast<int16_t>(d + innerGap(s, q.h_5_6()) - innerGap(s, r));
    return d <= -q.w_1_4() && lp[4] < lp[3] && rp[3] > rp[4] && s->single_wing_row_a > 0 && rp[4] <= q.w_1_3() &&
           w_11_24 >= s->bottom_right_col;
}

// Refusals before the capital: a tall narrow stem whose right margin
// widens below, and a bottom whose left edge jumps.
bool acuteCapitalRefused(const FRE_CHAR_STATE* s, int b)
{
    const Ladder q(s);
    const int H = s->height, W = s->width, r56 = q.h_5_6();
    if (H > 2 * W && (s->left_stroke == 2 || s->right_stroke == -2) && oneRun(s, r56) && b + 2 < q.h_1_2() &&
        oneRun(s, b + 2) && rightMargin(s, r56) >= W / 3 && rightMargin(s, r56) - rightMargin(s, b + 2) > W / 4 &&
        s->foot_left > 0 && s->foot_right == 0)
        return true;
    const int mid = q.h_1_2_p1();
    if (H > 4 && oneRun(s, H - 1) && oneRun(s, H - 2) && oneRun(s, mid) && lm(s, H - 1) < lm(s, mid) - 2 &&
        lm(s, H - 2) < lm(s, mid) - 2 && rightMargin(s, H - 1) > rightMargin(s, mid) &&
        rightMargin(s, H - 2) > rightMargin(s, mid))
        for (int r = H - 1; r > r56 && r >= 1; --r)
            if (std::abs(lm(s, r) - lm(s, r - 1)) > std::max(q.w_5_24(), 2))
                return true;
    return false;
}

int acuteKeyZero(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const int b = bands.last(), H = s->height;
    if (!(s->black_parts->count == 2 && bands.n() == 1 && b < q.h_1_2() && count(s->loops) == 0))
        return 0;
    if (stepStem(s) && runStart(s, (b + H) / 2, 1) >= q.w_1_4())
        if (const Check c = accentCheck(s, ki); c.fitted)
            return acceptAcute(s, c, kiAcute, kIAcute,
                               {{kGrave, kiGrave, kIGrave}, {kCircumflex, kiCirc, kICirc}, {kDiaeresis, kiUml, kIUml},
                                {kDot, ki}});
    if (!(noBays(s) && oneOf(s->left_stroke, {1, 2}) && oneOf(s->right_stroke, {-2, -1, 0})))
        return 0;
    const int h_last = s->height_ladder[22];
    int16_t first = 0, last = 0, cl = 0, cr = 0;
    const int k = FRE_h_bar(s->gap_table, &first, &last, b + 1, h_last);
    const int sum = FRE_side_w_sum(s->gap_table, b + 1, h_last);
    FRE_line_detect(s, b + 1, h_last, &cl, &cr);
    const Narrowest n = narrowest(s, b + 1, q.h_2_3());
    if (footStem(s, n)) {
        const Check c = accentCheck(s, kI);
        return c.fitted ? acceptAcute(s, c, kIAcute, kiAcute,
                                      {{kGrave, kIGrave, kiGrave}, {kCircumflex, kICirc, kiCirc},
                                       {kDiaeresis, kIUml, kiUml}, {kDot, ki}})
                        : 0;
    }
    const int r23 = q.h_2_3();
    const bool plain = n.rL < r23 && lm(s, r23) >= n.mL && oneRun(s, b + 1) && oneRun(s, r23) &&
                       std::abs(rightMargin(s, b + 1) - rightMargin(s, r23)) <= 2;
    if (plain || (k == h_last - b && oneOf(cl, {0, 2}) && cr == -2 && sum >= s->width_ladder[16])) {
        const Check c = accentCheck(s, ki);
        if (!c.fitted || !(c.mask & kAcute) || acuteSmallRefused(s))
            return 0;
        // Certain and doubtful at once: no other mark, but i as likely.
        if (c.ambiguous == 0)
            return acceptMark(s, c, {kAcute, kiAcute, {}, 40, 8, {ki}});
        return acceptMark(s, c,
                          {kAcute, kiAcute, {{kGrave, kiGrave}, {kCircumflex, kiCirc}, {kDiaeresis, kiUml}, {kDot, ki}},
                           40, 8});
    }
    if (acuteCapitalRefused(s, b))
        return 0;
    const Check c = accentCheck(s, kI);
    if (!c.fitted)
        return 0;
    return acceptAcute(s, c, kIAcute, kiAcute,
                       {{kGrave, kiGrave, kIGrave},
                        {kDiaeresis, kiUml, kIUml},
                        {kCircumflex, kiCirc, kICirc},
                        {static_cast<uint16_t>(lowEnd(s) ? kDot : 0), ki}});
}

} // namespace

extern "C" {

// An acute touching the capital's top leaves no band for the accent check
// to read, so the joined form is accepted from the structure alone, as the
// joined grave is.
int FRE_latin_I_acute_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 0 && noBays(s) &&
          s->top_hbar == 1 && s->bottom_hbar == 1 && s->left_stroke == 1 && oneOf(s->right_stroke, {-2, -1})))
        return 0;
    const int r23 = q.h_2_3(), barLast = s->bottom_hbar_last, ext = extent(s, r23);
    const Narrowest n = narrowest(s, 1, r23);
    if (n.rL < 0 || std::abs(lm(s, n.rL) - innerGap(s, n.rL)) > kStemSlack)
        return 0;
    if (!(s->width - n.mL + 1 - ext >= kMinFoot && s->bottom_hbar_width - ext >= kMinFoot && n.mL < lm(s, r23) &&
          lm(s, barLast) < lm(s, r23) && runStart(s, barLast, 1) > runStart(s, r23, 1)))
        return 0;
    return accept(s, kIAcute, 32);
}

int FRE_latin_I_acute(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return acuteKeyZero(s);
    case 1600:
        return FRE_latin_I_acute_connected(s);
    default:
        return 0;
    }
}

int FRE_latin_I_diaeresis(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const int b = bands.last();
    if (!(s->shape_key == 0 && s->black_parts->count == 3 && bands.n() == 1 && b < q.h_1_2() && count(s->loops) == 0))
        return 0;
    if (stepStem(s))
        if (const Check c = accentCheck(s, kI); c.fitted)
            return acceptDiaeresisSmall(s, c);
    if (!(noBays(s) && oneOf(s->left_stroke, {1, 2}) && oneOf(s->right_stroke, {-2, -1})))
        return 0;
    const Narrowest n = narrowest(s, b + 1, q.h_2_3());
    if (footStem(s, n))
        if (const Check c = accentCheck(s, kI); c.fitted)
            return acceptMark(s, c,
                              {kDiaeresis, kIUml,
                               {{kGrave, kIGrave}, {kAcute, kIAcute}, {kCircumflex, kICirc}, {kDot, ki}}, 32, 8});
    const bool ends = lowEnd(s);
    if (plainStem(s, n, b, false) && ends) {
        const Check c = accentCheck(s, ki);
        return c.fitted ? acceptDiaeresisSmall(s, c) : 0;
    }
    const int16_t* lj = s->left_jumps;
    const int ls0 = std::abs(stepAt(lj, 0));
    if (turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0 && stepCount(lj) == 1 &&
        stepCount(s->right_jumps) == 0 && b < ls0 && ls0 < q.h_5_12() && lm(s, b + 1) == 0 &&
        stepSize(lj, 0) >= q.w_1_3() && secondWingRow(s) == 0 && s->single_wing_row_a != 0 && waist(s) == 0 &&
        s->foot_right == 0 && s->top_foot_right == 0)
        if (const Check c = accentCheck(s, kI); c.fitted)
            return acceptDiaeresisCapital(s, c, ends);
    // A foot on one side only, not a wide bottom bar, must be the left one
    // under a stem as wide at the bottom as at the top.
    const bool oneFoot = (s->foot_left != 0 || s->foot_right != 0) && !(s->foot_left > 0 && s->foot_right > 0) &&
                         !(s->bottom_hbar && s->bottom_hbar_width >= q.w_1_4());
    if (oneFoot && !(s->foot_left > 0 && firstRunWidth(s, b + 1) - firstRunWidth(s, s->height - 1) <= 2))
        return 0;
    const Check c = accentCheck(s, kI);
    return c.fitted ? acceptDiaeresisCapital(s, c, ends) : 0;
}

int FRE_latin_I_grave_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 0 && noBays(s) &&
          s->top_hbar == 1 && s->bottom_hbar == 1 && oneOf(s->left_stroke, {1, 5}) && s->right_stroke == -1))
        return 0;
    const int r23 = q.h_2_3(), barLast = s->bottom_hbar_last, ext = extent(s, r23);
    const Narrowest n = narrowest(s, 1, r23);
    if (n.rL < 0 || std::abs(lm(s, n.rL) - innerGap(s, n.rL)) > kStemSlack)
        return 0;
    if (!(s->width - n.mL - n.mR - ext >= kMinFoot && s->bottom_hbar_width - ext >= kMinFoot && n.mL < lm(s, r23) &&
          innerGap(s, r23) > n.mR && lm(s, barLast) < lm(s, r23) && runStart(s, barLast, 1) > runStart(s, r23, 1)))
        return 0;
    const int ul = s->diff_sum_top_left, ur = s->diff_sum_top_right;
    if (ul < -2 && ur < 2 && std::abs(ul) - ur > 1 &&
        std::abs(profileCol(s->right_profile, 0) - profileCol(s->right_profile, 1)) <= 1)
        return 0;
    return accept(s, kIGrave, 32);
}

int FRE_latin_I_grave(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return keyZero(s);
    case 6100:
        return FRE_latin_I_grave_connected(s);
    default:
        return 0;
    }
}

} // extern "C"
