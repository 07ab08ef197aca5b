// I with grave, both cases. Under a separate grave the stem's shape picks
// the case: a small step to the right near the bottom or a plain stem ending
// where it runs says small, a wide foot says capital; a stem that is none of
// these falls back to the capital with the small letter second. A grave
// touching a capital's top is accepted from the structure.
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

} // namespace

extern "C" {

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
