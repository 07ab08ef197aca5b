// I with circumflex, both cases in one verifier: the mark apart over one
// band (an i with serifs as side bays, or a plain stem, a capital with its
// bottom bar), closed by the accent check; the mark joined to a capital's
// top or to a small i's stem, accepted from the structure.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t ki = 105, kI = 73, kIGrave = 204, kIAcute = 205, kICirc = 206, kIUml = 207, kiGrave = 236,
                   kiAcute = 237, kiCirc = 238, kiUml = 239;

// The smallest left and right margins over rows from..end-1 and their rows;
// -1 when there is no row.
struct Narrowest {
    int16_t a = -1, b = -1, c = -1, e = -1;
};
Narrowest narrowest(const FRE_CHAR_STATE* s, int from, int end)
{
    Narrowest n;
    if (from >= 0 && end <= s->height && from < end) {
        FRE_h_min_w(s, &n.a, &n.b, from, end, 0);
        FRE_h_min_w(s, &n.c, &n.e, from, end, 1);
    }
    return n;
}

// The small letter after a fitting check: î with Î second.
int acceptSmall(FRE_CHAR_STATE* s, const Check& c, uint16_t certainFlag)
{
    return acceptMark(s, c,
                      {kCircumflex, kiCirc, {{kGrave, kiGrave}, {kAcute, kiAcute}, {kDiaeresis, kiUml}, {kDot, ki}},
                       certainFlag, 8, {kICirc}, 1});
}

// The capital after the bottom-bar path's check: Î with î second.
int acceptCapital(FRE_CHAR_STATE* s, const Check& c)
{
    return acceptMark(s, c,
                      {kCircumflex, kICirc, {{kGrave, kIGrave}, {kAcute, kIAcute}, {kDiaeresis, kIUml}, {kDot, ki}}, 16,
                       8, {kiCirc}, 1});
}

// The capital the plain stem falls back to: pairs of the other marks, and i
// only when the last row ends where the stem does.
int acceptStemCapital(FRE_CHAR_STATE* s, const Check& c, bool endsAlike)
{
    return acceptMark(s, c,
                      {kCircumflex,
                       kICirc,
                       {{kGrave, kIGrave, kiGrave},
                        {kAcute, kIAcute, kiAcute},
                        {kDiaeresis, kIUml, kiUml},
                        {static_cast<uint16_t>(endsAlike ? kDot : 0), ki}},
                       16,
                       8,
                       {kiCirc},
                       1});
}

bool noFlatBays(const FRE_CHAR_STATE* s)
{
    return none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays});
}

int keyZero(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    if (!(s->black_parts->count == 2 && bands.n() == 1 && bands.last() < q.h_1_2() && count(s->loops) == 0))
        return 0;
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &lb1 = reg(s->left_bays, 1), &rb0 = reg(s->right_bays, 0),
                     &rb1 = reg(s->right_bays, 1);
    // P1: the i's foot as a left bay, its serifs as two right bays.
    if (noFlatBays(s) && count(s->left_bays) == 1 && lb0.kind == 6 && count(s->right_bays) == 2 && rb0.kind == 4 &&
        rb1.kind == 2 && rb0.last_row <= bands.first() && bands.last() <= lb0.first_row && lb0.last_row <= q.h_1_2_p1() &&
        lb0.last_row - lb0.first_row <= q.h_1_8() && rb1.first_row >= q.h_5_6() &&
        rb1.last_row - rb1.first_row <= q.h_1_8() && secondWingRow(s) == 0 && waist(s) == 0)
        if (const Check c = accentCheck(s, ki); c.fitted)
            return acceptSmall(s, c, 32);
    // P2: two left bays and one right bay.
    if (noFlatBays(s) && count(s->left_bays) == 2 && lb0.kind == 6 && lb1.kind == 6 && count(s->right_bays) == 1 &&
        rb0.kind == 2 && lb0.last_row <= bands.first() && bands.last() <= lb1.first_row &&
        lb1.last_row <= q.h_1_2_p1() && lb1.last_row - lb1.first_row <= q.h_1_8() && rb0.first_row >= q.h_19_24() &&
        rb0.last_row - rb0.first_row <= q.h_1_8() && s->wing_row != 0 && secondWingRow(s) == 0 && waist(s) == 0)
        if (const Check c = accentCheck(s, ki); c.fitted)
            return acceptSmall(s, c, 8);
    // P3: a plain stem, at most one side bay above the band.
    if (!(noFlatBays(s) && count(s->left_bays) + count(s->right_bays) <= 1))
        return 0;
    if (!(count(s->left_bays) == 0 || (lb0.kind == 6 && lb0.last_row <= bands.first())))
        return 0;
    if (!(count(s->right_bays) == 0 || (rb0.kind == 4 && rb0.last_row <= bands.first())))
        return 0;
    if (!(oneOf(s->left_stroke, {1, 2}) && oneOf(s->right_stroke, {-1, -2})))
        return 0;
    const int16_t* rj = s->right_jumps;
    if (!(stepCount(rj) <= 3 || (stepCount(rj) == 4 && std::abs(stepRow(rj, 0)) <= bands.first())))
        return 0;
    const Narrowest n = narrowest(s, bands.last() + 1, q.h_2_3());
    const int r23 = q.h_2_3(), barLast = s->bottom_hbar_last;
    // P3a: the capital's bottom bar.
    if (s->bottom_hbar && oneRun(s, r23) && oneRun(s, barLast) && s->width - n.a - n.c - extent(s, r23) > 0 &&
        s->bottom_hbar_width - extent(s, r23) > 1 && leftMargin(s, q.h_7_12()) >= n.a &&
        runLength(s, r23, 1) >= n.c && leftMargin(s, barLast) <= leftMargin(s, r23) &&
        runStart(s, barLast, 1) >= runStart(s, q.h_3_4(), 1)) {
        const Check c = accentCheck(s, kI);
        return c.fitted ? acceptCapital(s, c) : 0;
    }
    // P3b: a stem as wide at 2h/3 as anywhere above it.
    const int last = s->height - 1;
    if (!(n.b < r23 && n.a <= leftMargin(s, r23) + 1 && oneRun(s, bands.last() + 1) && oneRun(s, r23) &&
          rightEnd(s, last) <= rightEnd(s, r23)))
        return 0;
    if (const Check c = accentCheck(s, ki); c.fitted)
        return acceptSmall(s, c, 16);
    const Check c = accentCheck(s, kI);
    return c.fitted ? acceptStemCapital(s, c, rightEnd(s, last) == rightEnd(s, r23)) : 0;
}

} // namespace

extern "C" {

int FRE_latin_I_circumflex(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return keyZero(s);
    case 1113:
        return FRE_latin_I_circumflex_connected(s) == 1 ? 1 : 0;
    case 6100:
        return FRE_latin_small_I_circumflex_right_connected(s) == 1 ? 1 : 0;
    default:
        return 0;
    }
}

int FRE_latin_I_circumflex_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& l0 = reg(s->loops, 0);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 1 && noFlatBays(s) &&
          strokes(s, -1, 1)))
        return 0;
    const Narrowest n = narrowest(s, l0.last_row + 1, q.h_2_3());
    const int r23 = q.h_2_3(), barLast = s->bottom_hbar_last;
    const unsigned rows = static_cast<unsigned>(n.b - n.e + 3);
    if (!((l0.first_row + l0.last_row) / 2 <= q.h_1_4() && s->bottom_hbar && oneRun(s, l0.last_row + 1) &&
          oneRun(s, barLast) && rows <= 6 && s->width - n.a - n.c - extent(s, r23) >= 2 &&
          s->bottom_hbar_width - extent(s, r23) >= 2 && n.a < leftMargin(s, r23) && runLength(s, r23, 1) > n.c &&
          leftMargin(s, barLast) < leftMargin(s, r23) && runStart(s, barLast, 1) > runStart(s, r23, 1)))
        return 0;
    return accept(s, kICirc, 16, {kiCirc});
}

int FRE_latin_small_I_circumflex_right_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& lb = reg(s->left_bays, 0);
    const int r = lb.last_row;
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 &&
          none({s->shallow_top_bays, s->shallow_bottom_bays, s->loops, s->deep_top_bays, s->deep_bottom_bays,
                s->right_bays}) &&
          count(s->left_bays) == 1 && lb.kind == 6 && q.h_1_4() < r && r < q.h_1_2() && lb.open_end >= q.w_1_2() &&
          oneOf(s->left_stroke, {1, 2}) && oneOf(s->right_stroke, {-1, -3}) && s->foot_left >= 0 &&
          s->foot_right >= 0 && near(s->foot_left, s->foot_right, 2)))
        return 0;
    if (!roof(s, r))
        return 0;
    return accept(s, kiCirc, 16, {kICirc});
}

} // extern "C"
