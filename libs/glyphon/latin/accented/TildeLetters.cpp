// Small a and O with tilde. A tilde apart over one band is closed by the
// accent check on the body below it; a tilde joined to the letter is
// accepted from the structure alone. The a is seen in several bodies (two
// loops, two left bays, one left bay with steps, turns or a wing, one loop
// alone), each with its own tolerances.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t ka = 97, ko = 111;
constexpr uint16_t kaGrave = 224, kaAcute = 225, kaCirc = 226, kaTilde = 227, kaUml = 228, kaRing = 229;
constexpr uint16_t kOGrave = 210, kOAcute = 211, kOCirc = 212, kOTilde = 213, kOUml = 214, koGrave = 242,
                   koAcute = 243, koCirc = 244, koTilde = 245, koUml = 246;
constexpr int kLeftOpenBelow = 6, kRightOpen = 4, kRightOpenBelow = 2;

// The a's close: ã, and on an ambiguous check the other a letters whose
// marks fit. The forms that lean on edge steps or the wing mark an
// ambiguous result both doubtful and certain (40); the others doubtful (8).
enum class Tail { A, B };
int acceptA(FRE_CHAR_STATE* s, const Check& c, Tail tail)
{
    return acceptMark(s, c,
                      {kTilde,
                       kaTilde,
                       {{kCircumflex, kaCirc}, {kRingAbove, kaRing}, {kDiaeresis, kaUml}, {kAcute, kaAcute}, {kGrave, kaGrave}},
                       32,
                       static_cast<uint16_t>(tail == Tail::A ? 40 : 8)});
}

// Runs the accent check with base a; 1 when the letter was written, 0
// when the check fitted but the tilde is not among the marks, -1 when the
// check did not fit and the next form may be tried.
int accentA(FRE_CHAR_STATE* s, Tail tail)
{
    const Check c = accentCheck(s, ka);
    return c.fitted ? acceptA(s, c, tail) : -1;
}

// The width of the second black run of row r, taken as the stem's width.
int stemWidth(const FRE_CHAR_STATE* s, int r)
{
    return runCount(s, r) >= 3 ? runStart(s, r, 2) - (runStart(s, r, 1) + runLength(s, r, 1)) : 0;
}

// At most one region of the list, ending at or above the band.
bool noneOrAbove(const FRE_REGION_LIST* l, int bandFirst)
{
    return count(l) == 0 || (count(l) == 1 && reg(l, 0).last_row <= bandFirst);
}

bool rightLine(const FRE_CHAR_STATE* s) { return oneOf(s->right_stroke, {-2, -1}); }
bool plain(const FRE_CHAR_STATE* s) { return secondWingRow(s) == 0 && waist(s) == 0; }

// Form 1: two loops stacked under the band.
int twoLoops(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &st0 = reg(s->shallow_top_bays, 0),
                     &sb0 = reg(s->shallow_bottom_bays, 0);
    const int st = count(s->shallow_top_bays), sb = count(s->shallow_bottom_bays);
    const int16_t* lj = s->left_jumps;
    const int last = std::abs(lastStepRow(lj));
    if (!(count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          std::abs(q.w_1_2() - l0.gravity_col) < q.w_1_6() && near(q.w_1_2(), l1.gravity_col, q.w_1_6()) &&
          l0.first_row > band.last() && l1.first_row > l0.last_row &&
          (st == 0 || (st == 1 && st0.last_row < band.first())) &&
          (sb == 0 || (sb == 1 && sb0.first_row > l1.last_row)) && turnCount(s->right_profile) == 0 && rightLine(s) &&
          stepCount(lj) >= 1 && turnCount(s->left_profile) < 3 && l0.last_row <= last && last < l1.first_row &&
          plain(s)))
        return 0;
    return std::max(accentA(s, Tail::B), 0);
}

// Form 2: one low loop and two left bays with mouths at their lower left.
int twoLeftBays(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &lb0 = reg(s->left_bays, 0), &lb1 = reg(s->left_bays, 1),
                     &rb0 = reg(s->right_bays, 0);
    const int rb = count(s->right_bays);
    if (!(count(s->left_bays) == 2 && lb0.kind == kLeftOpenBelow && lb1.kind == kLeftOpenBelow &&
          (rb == 0 || (rb == 1 && rb0.kind == kRightOpenBelow)) && q.h_7_12() <= l0.first_row &&
          lb0.last_row <= band.first() && lb1.first_row >= band.last() && lb1.last_row < l0.first_row &&
          near(q.w_1_2(), l0.gravity_col, q.w_1_6()) && noneOrAbove(s->shallow_top_bays, band.first()) &&
          noneOrAbove(s->deep_top_bays, band.first()) && oneOf(s->right_stroke, {-3, -2, -1}) &&
          turnCount(s->right_profile) == 0 && plain(s)))
        return -1;
    return accentA(s, Tail::B);
}

// What forms 3a to 3d ask of the bays: one left bay, and no right bay or
// one above the band or low at the right of the loop.
bool oneLeftBay(const FRE_CHAR_STATE* s, const Bands& band)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0);
    const int rb = count(s->right_bays);
    return count(s->left_bays) == 1 && lb0.kind == kLeftOpenBelow &&
           (rb == 0 || (rb == 1 && ((rb0.kind == kRightOpen && rb0.last_row <= band.first()) ||
                                    (rb0.kind == kRightOpenBelow && rb0.first_row >= l0.mid_row &&
                                     rb0.gravity_col >= l0.gravity_col))));
}

// Forms 3a to 3c: the loop low, at or below 7/12 of the height.
int lowLoop(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &lb0 = reg(s->left_bays, 0);
    const int16_t *lp = s->left_profile, *rp = s->right_profile, *lj = s->left_jumps;
    if (l0.first_row - band.last() >= q.h_1_4() && std::abs(q.w_1_2() - l0.gravity_col) < q.w_1_6() &&
        turnCount(rp) == 0) {
        const int s0 = stepAt(lj, 0), s1 = stepAt(lj, 1);
        if (turnCount(lp) == 0 && stepCount(lj) == 2 && s0 < 0 && 0 < s1 && lb0.last_row <= -s0 && -s0 < s1 &&
            s1 <= l0.first_row && s->wing_row != 0 && s->foot_left == 0 && plain(s))
            if (const int r = accentA(s, Tail::A); r >= 0)
                return r;
        const int t0 = turnAt(lp, 0), t1 = turnAt(lp, 1);
        const bool turns =
            (turnCount(lp) == 1 && t0 < 0 && band.last() < -t0 && -t0 < l0.first_row) ||
            (turnCount(lp) == 2 && t0 < 0 && t1 >= 1 && band.last() < -t0 && -t0 < t1 && t1 < l0.first_row);
        if (turns && plain(s))
            if (const int r = accentA(s, Tail::B); r >= 0)
                return r;
    }
    const int rt0 = turnAt(rp, 0);
    if (lb0.first_row >= band.last() && lb0.last_row < l0.first_row && near(q.w_1_2(), l0.gravity_col, q.w_1_6()) &&
        noneOrAbove(s->shallow_top_bays, band.first()) && noneOrAbove(s->deep_top_bays, band.first()) &&
        rightLine(s) && (turnCount(rp) == 0 || (turnCount(rp) == 1 && std::abs(rt0) < band.first())) && plain(s))
        return accentA(s, Tail::A);
    return -1;
}

// A top bay under the band or beside the loop's upper half at its right.
bool besideLoop(const FRE_REGION_LIST* l, const FRE_REGION& l0, const Bands& band)
{
    const FRE_REGION& r = reg(l, 0);
    return count(l) == 0 ||
           (count(l) == 1 && (r.last_row <= band.first() || (r.first_row >= band.last() && r.last_row <= l0.mid_row &&
                                                             r.gravity_col >= l0.gravity_col)));
}

// Form 3d: a high loop whose height, stem and band fill the box.
int highLoop(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &lb0 = reg(s->left_bays, 0);
    const int w = stemWidth(s, l0.mid_row);
    if (!(l0.first_row <= q.h_1_2() && lb0.last_row <= band.first() && near(q.w_1_2(), l0.gravity_col, q.w_1_6()) &&
          std::abs(l0.last_row - l0.first_row + 2 * w + band.last() - (s->height - 1)) <= q.h_1_6()))
        return -1;
    const bool common = rightLine(s) && turnCount(s->right_profile) == 0 && s->foot_left == 0 && s->wing_row != 0 &&
                        plain(s);
    const FRE_REGION &st0 = reg(s->shallow_top_bays, 0), &st1 = reg(s->shallow_top_bays, 1),
                     &db0 = reg(s->deep_bottom_bays, 0);
    if (count(s->shallow_top_bays) == 2 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 1 &&
        count(s->shallow_bottom_bays) == 0 && st0.last_row < band.first() && st1.first_row >= band.last() &&
        st1.gravity_col > l0.gravity_col && st1.mid_row < l0.mid_row && db0.gravity_col > q.w_1_2() &&
        db0.mid_row > l0.mid_row && common)
        if (const int r = accentA(s, Tail::A); r >= 0)
            return r;
    if (besideLoop(s->shallow_top_bays, l0, band) && besideLoop(s->deep_top_bays, l0, band) && common)
        return accentA(s, Tail::A);
    return -1;
}

// Form 4: one loop and no left bay, the stem's width filling the box.
int noLeftBay(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &rb0 = reg(s->right_bays, 0), &st0 = reg(s->shallow_top_bays, 0),
                     &sb0 = reg(s->shallow_bottom_bays, 0), &db0 = reg(s->deep_bottom_bays, 0);
    const int rb = count(s->right_bays), st = count(s->shallow_top_bays), sb = count(s->shallow_bottom_bays),
              db = count(s->deep_bottom_bays);
    const int h = s->height, w = stemWidth(s, l0.mid_row);
    if (!(count(s->loops) == 1 && count(s->left_bays) == 0 && count(s->deep_top_bays) == 0 &&
          (rb == 0 || (rb == 1 && (rb0.last_row < band.first() ||
                                   (rb0.gravity_col >= q.w_1_2() && rb0.mid_row > l0.mid_row)))) &&
          l0.first_row > band.last() &&
          l0.last_row - l0.first_row + 2 * ((h - l0.last_row + l0.first_row - band.last()) / 2) > q.h_1_2() &&
          std::abs(band.last() + l0.last_row - l0.first_row + 2 * w - (h - 1)) <= q.h_1_6() &&
          (st == 0 || (st == 1 && ((st0.first_row >= band.last() && st0.gravity_col > q.w_1_2() &&
                                    st0.mid_row < l0.mid_row) ||
                                   st0.last_row < band.first()))) &&
          (sb == 0 || (sb == 1 && sb0.gravity_col > q.w_1_2() && sb0.mid_row > l0.mid_row)) &&
          (db == 0 || (db == 1 && db0.gravity_col > q.w_1_2() && db0.mid_row > l0.mid_row)) && s->foot_left == 0 &&
          plain(s)))
        return 0;
    return std::max(accentA(s, Tail::B), 0);
}

int smallATildeApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    if (!(s->black_parts->count <= 3 && band.n() == 1 && band.first() <= q.h_5_12() && band.last() <= q.h_5_12()))
        return 0;
    if (count(s->loops) == 2)
        return twoLoops(s, band);
    if (count(s->loops) != 1)
        return 0;
    if (const int r = twoLeftBays(s, band); r >= 0)
        return r;
    if (oneLeftBay(s, band)) {
        if (q.h_7_12() <= reg(s->loops, 0).first_row)
            if (const int r = lowLoop(s, band); r >= 0)
                return r;
        if (const int r = highLoop(s, band); r >= 0)
            return r;
    }
    return noLeftBay(s, band);
}

// The tilde joined to the a, closing a bay open to the right over a wide top.
int smallATildeJoined(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &rb0 = reg(s->right_bays, 0);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    const int d = s->top_right_col - s->top_left_col;
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->left_bays) == 0 &&
          count(s->right_bays) == 1 && rb0.kind == kRightOpenBelow && count(s->shallow_top_bays) == 0 &&
          rb0.last_row < l0.first_row && rb0.last_start > l0.gravity_col && count(s->loops) == 1 &&
          l0.first_row < q.h_1_2() && l0.mid_right - l0.mid_left > q.w_5_12() && d > q.w_1_4() &&
          d >= 2 * std::abs(stepAt(lj, 0)) - 2 && oneOf(stepCount(lj), {1, 2}) &&
          std::abs(lastStepRow(lj)) < l0.first_row &&
          (stepCount(rj) == 0 || (oneOf(stepCount(rj), {1, 2}) && std::abs(lastStepRow(rj)) <= rb0.first_row)) &&
          s->left_stroke == 4 && rightLine(s) && s->foot_left == 0 && s->foot_right == 0))
        return 0;
    return accept(s, kaTilde, 32);
}

// The tilde joined on top of the o.
int oTildeOnTop(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& l0 = reg(s->loops, 0);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    const int d = s->top_right_col - s->top_left_col;
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 1 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->left_bays, s->right_bays}) &&
          std::abs(q.w_1_2() - l0.gravity_col) < q.w_1_6() && l0.first_row < q.h_1_2() &&
          l0.last_row - l0.first_row >= q.h_5_12() && turnCount(s->left_profile) == 0 &&
          turnCount(s->right_profile) == 0 && s->right_stroke == -5 && s->left_stroke == 4 &&
          oneOf(stepCount(lj), {1, 2}) && l0.first_row > std::abs(lastStepRow(lj)) &&
          (stepCount(rj) == 0 || (oneOf(stepCount(rj), {1, 2}) && l0.first_row > std::abs(lastStepRow(rj)))) &&
          d > q.w_1_4() && d >= 2 * std::abs(stepAt(lj, 0)) - 2 && s->foot_left == 0 && s->foot_right == 0 &&
          plain(s) && leftWaistRow(s) - rightWaistRow(s) <= 2 && leftWaistRow(s) <= q.h_1_4() &&
          rightWaistRow(s) <= q.h_1_4()))
        return 0;
    return accept(s, koTilde, 16, {kOTilde});
}

// At most one turn, at or above the band.
bool turnAboveBand(const int16_t* profile, int bandFirst)
{
    return turnCount(profile) == 0 || (turnCount(profile) == 1 && std::abs(turnAt(profile, 0)) <= bandFirst);
}

// The tilde apart over the o.
int oTildeApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const FRE_REGION &l0 = reg(s->loops, 0), &lb0 = reg(s->left_bays, 0);
    const int lb = count(s->left_bays);
    if (!(s->black_parts->count == 2 && band.n() == 1 && band.first() <= q.h_1_4() && count(s->loops) == 1 &&
          count(s->deep_bottom_bays) == 0 && count(s->shallow_bottom_bays) == 0 && l0.first_row > band.last() &&
          near(q.w_1_2(), l0.gravity_col, q.w_1_6()) && noneOrAbove(s->deep_top_bays, band.first()) &&
          (lb == 0 || (lb == 1 && lb0.kind == kLeftOpenBelow && lb0.last_row <= band.first())) &&
          noneOrAbove(s->shallow_top_bays, band.first()) && turnAboveBand(s->left_profile, band.first()) &&
          turnAboveBand(s->right_profile, band.first()) && plain(s) && s->foot_right == 0))
        return 0;
    const Check c = accentCheck(s, ko);
    if (!c.fitted)
        return 0;
    // Past the fourth slot the pairs are dropped: Portuguese, with acute,
    // circumflex and tilde on the o, keeps Õ, ô, Ô and ó.
    return acceptMark(s, c,
                      {kTilde,
                       koTilde,
                       {{kCircumflex, koCirc, kOCirc}, {kGrave, koGrave, kOGrave}, {kAcute, koAcute, kOAcute},
                        {kDiaeresis, koUml, kOUml}},
                       16,
                       24,
                       {kOTilde},
                       1});
}

// The tilde joined, the o's top opening to the left.
int oTildeOpenLeft(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &lb0 = reg(s->left_bays, 0), &st0 = reg(s->shallow_top_bays, 0);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 1 &&
          none({s->deep_bottom_bays, s->right_bays, s->deep_top_bays})))
        return 0;
    int r = 0;
    if (count(s->left_bays) == 1 && lb0.kind == kLeftOpenBelow)
        r = lb0.last_row;
    else if (count(s->left_bays) == 0 && turnCount(s->left_profile) == 1)
        r = turnAt(s->left_profile, 0); // signed: an inward turn is negative and passes
    else
        return 0;
    const int st = count(s->shallow_top_bays);
    if (!(r < l0.first_row && std::abs(q.w_1_2() - l0.gravity_col) < q.w_1_6() &&
          (st == 0 || (st == 1 && st0.last_row <= l0.first_row)) && s->top_right_col - s->top_left_col >= q.w_1_3() &&
          turnCount(s->right_profile) == 0 && s->right_stroke == -2 && s->left_stroke == 2 && s->foot_right == 0 &&
          plain(s)))
        return 0;
    return accept(s, koTilde, 16, {kOTilde});
}

} // namespace

extern "C" {

int FRE_latin_small_A_tilde(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return smallATildeApart(s);
    case 2610:
        return smallATildeJoined(s);
    default:
        return 0;
    }
}

int FRE_latin_O_tilde(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 2310:
        return oTildeOnTop(s);
    case 0:
        return oTildeApart(s);
    case 6110:
        return oTildeOpenLeft(s);
    default:
        return 0;
    }
}

} // extern "C"
