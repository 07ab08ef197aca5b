// Small e with acute and with grave: the e's eye open at the top (acute
// only), then the closed eye by its right bays, each try closing with the
// accent check; the last check is required.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Unicode code points. Plain e is the base letter for accentCheck, and the others are results or
// rivals in close.
constexpr uint16_t ke = 101, kEGrave = 232, kEAcute = 233, kECirc = 234, kEUml = 235;
// A third part counts as a speck when one of the two lower parts holds at
// most this share (1/n) of the other's pixels.
constexpr int kSpeckShare = 30;
// The closed eye's windows, in columns and rows.
constexpr int kCentreSlack = 4;
// The grave's fixed limit on the eye's height error, where the acute uses a sixth of the height
// instead.
constexpr int kGraveWindow = 5;

// Selects the required mark, the eye's height tolerance and the tries that run: the open eye and
// the notched bays are tried for the acute only.
enum class Mark { Acute, Grave };

// Height, width, the last row of the blank band, and the row midway between that band and the
// bottom. Height 48 with a band ending at 12 gives M 30.
struct Body {
    int H, W, b, M;
};

// The same four marks serve both letters; acute and grave swap places between the required mark
// and the rivals.
int close(FRE_CHAR_STATE* s, const Check& c, Mark m)
{
    if (m == Mark::Acute)
        return acceptMark(s, c, {kAcute, kEAcute, {{kCircumflex, kECirc}, {kGrave, kEGrave}, {kDiaeresis, kEUml}}});
    return acceptMark(s, c, {kGrave, kEGrave, {{kCircumflex, kECirc}, {kAcute, kEAcute}, {kDiaeresis, kEUml}}});
}

// True when each list given is empty. A list the caller leaves out is not checked, so callers test
// the bays they allow separately.
bool nothingBut(std::initializer_list<const FRE_REGION_LIST*> lists)
{
    for (const FRE_REGION_LIST* l : lists)
        if (count(l) != 0)
            return false;
    return true;
}

// Try 1: the eye open at the top, one part above the band.
bool openEyeAlone(FRE_CHAR_STATE* s, const Body& d, const Ladder& q)
{
    const FRE_REGION &t = reg(s->deep_top_bays, 0), &r = reg(s->right_bays, 0);
    const Bands bands{s->blank_bands};
    if (!(s->black_parts->count == 2 && bands.n() == 1 && part(s, 0).bottom_row < bands.first() &&
          nothingBut({s->loops, s->left_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) &&
          count(s->deep_top_bays) == 1))
        return false;
    // The opening may be at most 3 columns wide at its first row, and the bay at most half the
    // body high: 18 rows for height 48 and a band ending at 12.
    if (!(near(t.gravity_col, q.w_1_2(), q.w_1_8()) && t.first_end - t.first_start <= 3 &&
          t.last_row - t.first_row <= (d.H - d.b) / 2))
        return false;
    if (count(s->right_bays) != 0 &&
        !(count(s->right_bays) == 1 && r.kind == 2 && near(r.gravity_col, q.w_1_2(), q.w_1_6()) &&
          r.first_row >= q.w_1_2()))
        return false;
    // The right profile must turn twice, in order, below the bay's last row, with the second turn
    // no higher than half height. Signs are dropped, so only the rows count.
    const int16_t* rp = s->right_profile;
    return oneOf(s->left_stroke, {2, 4}) && turnCount(s->left_profile) == 0 && turnCount(rp) == 2 &&
           std::abs(turnRow(rp, 0)) > t.last_row && std::abs(turnRow(rp, 0)) < std::abs(turnRow(rp, 1)) &&
           std::abs(turnRow(rp, 1)) >= q.h_1_2() && s->wing_row == 0 && secondWingRow(s) == 0 && waist(s) == 0;
}

// The parts and band every path from here on needs; a third part is either
// wholly below the band's end or a speck beside the body.
bool partsAndBand(const FRE_CHAR_STATE* s, const Body& d)
{
    const int P = s->black_parts->count;
    if (!((P == 2 || P == 3) && Bands{s->blank_bands}.n() == 1 && part(s, 0).bottom_row <= d.b))
        return false;
    // If part 1 ends at or above the band's end, it belongs above the body and no speck test is
    // made.
    if (P == 3 && part(s, 1).bottom_row > d.b) {
        const FRE_BLACK_PART &p1 = part(s, 1), &p2 = part(s, 2);
        if (p1.top_row < d.b || p2.top_row < d.b)
            return false;
        // Refused only when neither part is tiny. With areas 600 and 15 the limit is 600 / 30 =
        // 20, so 15 passes as a speck; 25 against 600 is refused.
        if (p1.area > p2.area / kSpeckShare && p2.area > p1.area / kSpeckShare)
            return false;
    }
    return true;
}

// Try 2: the eye open at the top with the lower opening to the right.
bool openEyeWithBay(FRE_CHAR_STATE* s, const Body& d, const Ladder& q)
{
    const FRE_REGION &t = reg(s->deep_top_bays, 0), &r = reg(s->right_bays, 0);
    if (!(nothingBut({s->loops, s->left_bays, s->shallow_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays}) &&
          count(s->right_bays) == 1 && r.kind == 2 && count(s->deep_top_bays) == 1))
        return false;
    // Here the turns must fall between the top bay's last row and the right bay's first row,
    // whereas the first try only needs them below the top bay.
    const int16_t* rp = s->right_profile;
    return d.b <= t.first_row && t.first_end - t.first_start <= 3 && near(t.gravity_col, q.w_1_2(), q.w_1_8()) &&
           r.first_row > t.last_row && near(r.gravity_col, q.w_1_2(), q.w_1_8()) &&
           r.last_row - t.first_row >= q.h_1_2_p1() && turnCount(s->left_profile) == 0 && turnCount(rp) == 2 &&
           t.last_row <= std::abs(turnRow(rp, 0)) && std::abs(turnRow(rp, 0)) <= std::abs(turnRow(rp, 1)) &&
           std::abs(turnRow(rp, 1)) <= r.first_row && oneOf(s->left_stroke, {1, 2}) && s->wing_row == 0 &&
           secondWingRow(s) == 0 && waist(s) == 0;
}

// Two to four right bays below the closed eye: the e's lower opening cut by
// serifs, bay by bay as the table gives them.
bool notchedBays(const FRE_CHAR_STATE* s, const Ladder& q)
{
    // The caller passes only images with two to four right bays, so n - 1 is a valid index and the
    // default case below means four.
    const int n = count(s->right_bays);
    const FRE_REGION& last = reg(s->right_bays, n - 1);
    // The bays before the last must be of kind 4 and lie between two thirds and three quarters of
    // the height; exactly two thirds is allowed only when there are two bays.
    for (int i = 0; i < n - 1; ++i) {
        const FRE_REGION& r = reg(s->right_bays, i);
        const bool firstOk = n == 2 ? r.first_row >= q.h_2_3() : r.first_row > q.h_2_3();
        if (!firstOk || r.last_row >= q.h_3_4() || r.kind != 4)
            return false;
    }
    if (last.kind != 2)
        return false;
    if (!(n == 2 ? last.first_row > q.h_19_24() : last.first_row > q.h_3_4()))
        return false;
    if (!(n == 4 ? last.last_row > q.h_5_6() : last.last_row >= q.h_5_6()) || last.last_row >= q.h_11_12())
        return false;
    // r2 is bound even when there are two bays, but it is read only in the four-bay case.
    const FRE_REGION &r0 = reg(s->right_bays, 0), &r1 = reg(s->right_bays, 1), &r2 = reg(s->right_bays, 2);
    switch (n) {
    case 2:
        return r0.wide_len <= q.w_1_3_p1() && last.wide_len >= q.w_1_2_p1() - 1;
    case 3:
        return r0.wide_len <= q.w_7_24() && r1.wide_len <= q.w_1_3() && last.wide_len >= q.w_1_2_p1();
    default:
        return r0.wide_len <= q.w_1_3_p1() + 1 && r1.wide_len < q.w_1_4() && r2.wide_len < q.w_1_4() &&
               last.wide_len >= q.w_1_2_p1();
    }
}

bool notchSteps(const FRE_CHAR_STATE* s, const Ladder& q)
{
    // Two steps must both be large; three must be one small step followed by two large ones. The
    // number of steps need not match the number of bays.
    const int16_t* j = s->right_jumps;
    if (stepCount(j) == 2)
        return stepSize(j, 0) >= q.w_5_8() && stepSize(j, 1) >= q.w_5_8();
    if (stepCount(j) == 3)
        return stepSize(j, 0) < q.w_1_4() && stepSize(j, 1) > q.w_5_8() && stepSize(j, 2) >= q.w_2_3();
    return false;
}

// Runs the tries from the open eye to the closed one. A try that fails on structure or accent
// passes on to the next, but the shared tests between them return 0 for good.
int verify(FRE_CHAR_STATE* s, Mark m)
{
    if (s->shape_key != 0)
        return 0;
    const Ladder q(s);
    // M is left at 0 here and filled in on the copy, because it is computed from b and H.
    const Body d{s->height, s->width, Bands{s->blank_bands}.last(), 0};
    Body body = d;
    body.M = d.b + (d.H - d.b) / 2;
    if (m == Mark::Acute && openEyeAlone(s, body, q))
        if (const Check c = accentCheck(s, ke); c.fitted)
            return close(s, c, m);
    if (!partsAndBand(s, body))
        return 0;
    if (m == Mark::Acute && openEyeWithBay(s, body, q))
        if (const Check c = accentCheck(s, ke); c.fitted)
            return close(s, c, m);
    const FRE_REGION& L = reg(s->loops, 0);
    if (!(count(s->loops) == 1 &&
          nothingBut({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays,
                         s->left_bays}) &&
          bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && secondWingRow(s) == 0 && waist(s) == 0))
        return 0;
    const int H = body.H, W = body.W, b = body.b, M = body.M;
    const int nR = count(s->right_bays);
    if (nR == 1) {
        const FRE_REGION& R = reg(s->right_bays, 0);
        if (near(L.gravity_col, q.w_1_2(), kCentreSlack)) {
            // The mean stroke thickness, from the space above the eye and the space below the
            // right bay. With H 48, b 12, the loop from row 16 to 26 and the bay ending at 44, h
            // is 4 and the spread is 10 + 8 - 18 = 0.
            const int h = (L.first_row - b + H - R.last_row) / 2;
            const int c = (W - L.wide_len) / 2;
            const int spread = L.last_row - L.first_row + 2 * h - (H - b) / 2;
            const bool spreadOk = m == Mark::Acute ? std::abs(spread) <= q.h_1_6() : near(spread, 0, kGraveWindow);
            // The bay may open at the box's edge or one side stroke short of it. If this test or
            // its accent check fails, the looser placement test below still gets its turn.
            if (L.last_row <= M && spreadOk &&
                (near(R.first_end, W - c, kCentreSlack) || near(R.first_end, W, kCentreSlack)) && M < R.first_row &&
                near(R.last_row + h - H, 0, kCentreSlack))
                if (const Check chk = accentCheck(s, ke); chk.fitted)
                    return close(s, chk, m);
        }
        if (!(L.last_start < q.w_1_2() && L.mid_row < M && M < R.first_row && L.last_row < R.first_row &&
              R.first_end > q.w_1_2()))
            return 0;
    } else if (nR == 0) {
        // Without a right bay there is no bottom stroke to measure, so the stroke above the eye is
        // counted twice in place of the mean.
        if (!(near(L.gravity_col, q.w_1_2(), kCentreSlack) && L.last_row <= M &&
              std::abs(L.last_row - L.first_row + 2 * (L.first_row - b) - (H - b) / 2) <= q.h_1_6()))
            return 0;
    } else if (nR <= 4 && m == Mark::Acute) {
        if (!(notchedBays(s, q) && near(L.gravity_col, q.w_1_2(), kCentreSlack) && L.last_row <= M &&
              notchSteps(s, q)))
            return 0;
    } else {
        // Reached by the grave with two or more right bays and by the acute with more than four.
        return 0;
    }
    // The last check has no fallback: an accent that does not fit refuses the image.
    const Check c = accentCheck(s, ke);
    return c.fitted ? close(s, c, m) : 0;
}

} // namespace

extern "C" {

int FRE_latin_small_E_acute(FRE_CHAR_STATE* s) { return verify(s, Mark::Acute); }
int FRE_latin_small_E_grave(FRE_CHAR_STATE* s) { return verify(s, Mark::Grave); }

} // extern "C"
