// Y with diaeresis and acute, a verifier per letter and case. A Y shows one
// deep top bay, the V between its arms; the rows of the stem below it are
// found from the V's bottom and the arms' width, and the edge trends there
// tell a Y's stem. The small letters look for the y's tail curling left.
// The acute joined to the capital, or standing in a kern region, is told by
// the trends of the mark and of the stem alone.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kCapitalYAcute = 221, kCapitalYDiaeresis = 376, kSmallYAcute = 253, kSmallYDiaeresis = 255;
constexpr uint32_t kBaseCapital = 'Y', kBaseSmall = 'y';
constexpr uint16_t kCertain = 32, kSeveral = 8;
// The capital with diaeresis keeps the certain flag beside the ambiguous one.
constexpr uint16_t kCapitalDiaeresisSeveral = kSeveral | kCertain;
constexpr int kOpenLowerLeft = 6, kOpenLeft = 8;

int w_1_12(const FRE_CHAR_STATE* s) { return s->width_ladder[1]; }
int w_11_24(const FRE_CHAR_STATE* s) { return s->width_ladder[10]; }
int h_1_12(const FRE_CHAR_STATE* s) { return s->height_ladder[1]; }
int h_5_8(const FRE_CHAR_STATE* s) { return s->height_ladder[14]; }

Trend trend(FRE_CHAR_STATE* s, int from, int to) { return upperTrend(s, from, to); }

// The sums are kept to 16 bits as the stored rows are.
int16_t s16(int v) { return static_cast<int16_t>(v); }

struct Rows {
    int r1, r2;
};

// The stem's end when both feet stand out: below the V by the left arm's
// offset.
int16_t footEnd(const FRE_CHAR_STATE* s, const FRE_REGION& dt0)
{
    return s16(lm(s, dt0.last_row) - dt0.last_start + s->height + 1);
}
int16_t lowered(const FRE_CHAR_STATE* s, int16_t r1) { return r1 >= s->height - 1 ? s16(s->height - 2) : r1; }

// The capitals' stem rows from the V's base: the width from its left
// corner to the right arm's outer edge, taken as rows.
Rows vBaseRows(const FRE_CHAR_STATE* s, const FRE_REGION& dt0)
{
    const int16_t r1 = lowered(s, s16(dt0.last_row + (runStart(s, dt0.last_row, 2) - dt0.last_start) - 2));
    int16_t r2 = s->height;
    if (s->foot_left != 0 && s->foot_right != 0) {
        r2 = footEnd(s, dt0);
        if (s->bottom_hbar != 0)
            r2 = s16(s->bottom_hbar_first - 1);
        if (r2 <= r1)
            r2 = s16(r1 + 1);
    }
    return {r1, r2};
}

// The stem rows from the left arm's width under the V's bottom row; the
// small letters always end them by the feet.
Rows armRows(const FRE_CHAR_STATE* s, const FRE_REGION& dt0, bool endByFeet)
{
    const int16_t r1 = lowered(s, s16(dt0.last_start - lm(s, dt0.last_row) + dt0.last_row - 1));
    int16_t r2 = s->height;
    if (endByFeet || (s->foot_left != 0 && s->foot_right != 0)) {
        r2 = footEnd(s, dt0);
        if (r1 >= r2)
            r2 = s16(r1 + 1);
    }
    return {r1, r2};
}

bool markApart(const FRE_CHAR_STATE* s, int parts)
{
    const Bands band{s->blank_bands};
    return s->black_parts->count == parts && band.n() == 1 && count(s->deep_top_bays) == 1 &&
           reg(s->deep_top_bays, 0).first_row > band.last();
}

bool onlyTheV(const FRE_CHAR_STATE* s)
{
    return count(s->loops) == 0 && none({s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays,
                                          s->left_bays, s->right_bays});
}

// The capital's mark apart up to the accent check: the V wider at its
// middle than at its bottom, nothing else, a straight stem.
bool capitalApart(FRE_CHAR_STATE* s, int parts, bool strict, Rows& rows, Trend& t)
{
    if (!markApart(s, parts))
        return false;
    const FRE_REGION& dt0 = reg(s->deep_top_bays, 0);
    const bool wider = (strict ? dt0.mid_left < dt0.last_start : dt0.mid_left <= dt0.last_start) &&
                       dt0.mid_right > dt0.last_end;
    if (!(wider && onlyTheV(s)))
        return false;
    rows = vBaseRows(s, dt0);
    t = trend(s, rows.r1, rows.r2);
    return oneOf(t.left, {1, 2}) && oneOf(t.right, {-2, -1});
}

// The six fields a joined or kerned acute over a clean Y leaves at 0.
bool cleanJoined(const FRE_CHAR_STATE* s)
{
    return bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && s->top_vbar == 0 && s->upper_vbar == 0 &&
           secondWingRow(s) == 0 && waist(s) == 0;
}

int capitalAcuteApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    Rows rows{};
    Trend t{};
    if (!capitalApart(s, 2, false, rows, t))
        return 0;
    const Check c = accentCheck(s, kBaseCapital);
    if (!(c.fitted && (c.mask & kAcute)))
        return 0;
    const FRE_REGION& dt0 = reg(s->deep_top_bays, 0);
    const int16_t* rp = s->right_profile;
    // A bottom turning away to the left.
    if (s->bottom_left_col <= q.w_1_4() && s->bottom_right_col <= w_11_24(s) &&
        profileCol(rp, 3) > profileCol(rp, 4) && profileCol(rp, 2) > profileCol(rp, 4))
        return 0;
    // A stem slanting down to the left.
    const int last = rows.r2 - 1;
    if (t.left == 2 && t.right == -2 && rows.r1 + q.h_5_24() < last && runCount(s, rows.r1) == 2 &&
        runCount(s, last) == 2 && lm(s, rows.r1) > lm(s, last) + 1 &&
        runLength(s, rows.r1, 1) + q.w_5_24() < runLength(s, last, 1) && s->bottom_right_col <= dt0.last_end &&
        profileCol(s->left_profile, 4) <= q.w_7_24())
        return 0;
    return acceptMark(s, c, {kAcute, kCapitalYAcute, {{kDiaeresis, kCapitalYDiaeresis}}, kCertain, kSeveral});
}

int capitalAcuteJoined(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& dt0 = reg(s->deep_top_bays, 0);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->deep_top_bays) == 1 &&
          onlyTheV(s) && dt0.first_row > h_1_12(s) && dt0.mid_left < dt0.last_start && dt0.mid_right > dt0.last_end &&
          cleanJoined(s)))
        return 0;
    const Trend mark = trend(s, 0, dt0.first_row - 1);
    const Rows rows = armRows(s, dt0, false);
    const Trend stem = trend(s, rows.r1, rows.r2);
    if (!(mark.left == 2 && mark.right == -2 && stem.left == 1 && stem.right == -1))
        return 0;
    return accept(s, kCapitalYAcute, kCertain);
}

int capitalAcuteKerned(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 0 && count(s->deep_top_bays) == 0 &&
          onlyTheV(s) && cleanJoined(s) && part(s, 0).bottom_row < q.h_1_4() && part(s, 1).top_row > q.h_1_8()))
        return 0;
    const Trend mark = trend(s, 0, part(s, 1).top_row - 1);
    const Trend stem = trend(s, h_5_8(s), s->height - 2);
    if (!(mark.left == 2 && mark.right == -2 && stem.left == 1 && stem.right == -1))
        return 0;
    return accept(s, kCapitalYAcute, kCertain);
}

// The small y under a mark apart: the tail curling left tried first, else
// both feet and a stem slanting left.
int smallApart(FRE_CHAR_STATE* s, int parts, bool acute)
{
    const Ladder q(s);
    if (!markApart(s, parts))
        return 0;
    const FRE_REGION& dt0 = reg(s->deep_top_bays, 0);
    const int d = dt0.mid_left - dt0.last_start;
    if (acute ? (d > 0 && !(d < w_1_12(s))) : (d >= 0 && d > w_1_12(s)))
        return 0;
    if (!(dt0.mid_right > dt0.last_end && count(s->loops) == 0 &&
          none({s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays})))
        return 0;
    // The mark's close built where it is used: a stored result would keep
    // its candidate list past the list's life.
    const auto close = [&](const Check& c) {
        return acute ? acceptMark(s, c, {kAcute, kSmallYAcute, {{kDiaeresis, kSmallYDiaeresis}}, kCertain, kSeveral})
                     : acceptMark(s, c, {kDiaeresis, kSmallYDiaeresis, {{kAcute, kSmallYAcute}}, kCertain, kSeveral});
    };
    const int lb = count(s->left_bays);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &tail = lastReg(s->left_bays), &before = reg(s->left_bays, lb - 2);
    const bool curl = s->foot_left != 0 ||
                      (lb == 1 && lb0.kind == kOpenLeft && lb0.first_row > dt0.last_row && s->foot_right == 0) ||
                      ((lb == 2 || lb == 3) && tail.kind == kOpenLeft && before.kind == kOpenLowerLeft &&
                       before.first_row >= dt0.mid_row && before.last_row > dt0.last_row &&
                       tail.first_row > before.last_row && tail.mid_right - 1 <= q.w_1_2());
    if (curl) {
        const Check c = accentCheck(s, kBaseSmall);
        if (c.fitted)
            return close(c);
    }
    if (!(s->foot_left != 0 && s->foot_right != 0))
        return 0;
    const Rows rows = armRows(s, dt0, true);
    const Trend t = trend(s, rows.r1, rows.r2);
    if (!(oneOf(t.left, {0, 2}) && t.right == -2))
        return 0;
    const Check c = accentCheck(s, kBaseSmall);
    return c.fitted ? close(c) : 0;
}

} // namespace

extern "C" int FRE_latin_capital_Y_acute(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return capitalAcuteApart(s);
    case 1101:
        return capitalAcuteJoined(s);
    case -1:
        return capitalAcuteKerned(s);
    default:
        return 0;
    }
}

extern "C" int FRE_latin_capital_Y_diaeresis(FRE_CHAR_STATE* s)
{
    Rows rows{};
    Trend t{};
    if (!(s->shape_key == 0 && capitalApart(s, 3, true, rows, t)))
        return 0;
    const Check c = accentCheck(s, kBaseCapital);
    if (!c.fitted)
        return 0;
    return acceptMark(s, c,
                      {kDiaeresis, kCapitalYDiaeresis, {{kAcute, kCapitalYAcute}}, kCertain, kCapitalDiaeresisSeveral});
}

extern "C" int FRE_latin_small_Y_diaeresis(FRE_CHAR_STATE* s)
{
    return s->shape_key == 0 ? smallApart(s, 3, false) : 0;
}

extern "C" int FRE_latin_small_Y_acute(FRE_CHAR_STATE* s) { return s->shape_key == 0 ? smallApart(s, 2, true) : 0; }
