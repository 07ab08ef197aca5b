// Small e with circumflex: the mark apart over one band (the e with its
// right bays, or with one left bay), closed by the accent check; or the
// mark's legs on the e, told by the regions they close and by the roof of
// the top outline.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Decides whether a glyph is an e with a circumflex and returns 0 when a test fails. The shape key
// picks the route: key 0 is the mark standing apart, which goes through one of two geometric forms
// and then the accent check, while three other keys go to verifiers for a mark joined to the e.
// The joined routes skip the accent check and rest on the order of regions from top to bottom, the
// turns of the right edge and the roof test.
constexpr uint16_t ke = 101, kEGrave = 232, kEAcute = 233, kECirc = 234, kEUml = 235;
// Column and row tolerances of the form with right bays, whatever the size.
constexpr int kSlack = 4;

int closeF(FRE_CHAR_STATE* s, const Check& c)
{
    // The other accented forms of e go along as alternatives with their own marks; the joined
    // verifiers below accept without any.
    return acceptMark(s, c, {kCircumflex, kECirc, {{kAcute, kEAcute}, {kGrave, kEGrave}, {kDiaeresis, kEUml}}});
}

// The right edge turns in below the loop and out again at the bottom.
bool turnsBelowLoop(const int16_t* rp, const FRE_REGION& loop, bool exactlyTwo)
{
    const int n = turnCount(rp);
    // At least two turns must exist before n - 2 and n - 1 are used as indices.
    if (exactlyTwo ? n != 2 : n < 2)
        return false;
    // A turn's sign gives its direction and its absolute value the row, so -25 is an inward turn
    // at row 25.
    const int inward = turnRow(rp, n - 2), outward = turnRow(rp, n - 1);
    return inward < 0 && std::abs(inward) > loop.last_row && outward >= 1;
}

bool noTopFeet(const FRE_CHAR_STATE* s) { return s->foot_left == 0 && s->top_foot_left == 0 && s->top_foot_right == 0; }

// The loop lies between h/4 and 2h/3, under the top's two ends.
bool loopUnderTop(const FRE_CHAR_STATE* s, const FRE_REGION& l0, const Ladder& q)
{
    // The top's ends must fall strictly inside the loop's middle extent, so a top wider than the
    // loop fails.
    return l0.first_row > q.h_1_4() && l0.last_row < q.h_2_3() && s->top_left_col > l0.mid_left &&
           s->top_right_col < l0.mid_right;
}

bool formRightBays(FRE_CHAR_STATE* s, const Ladder& q)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &l0 = reg(s->loops, 0), &z = lastReg(s->right_bays);
    const int LB = count(s->left_bays), RB = count(s->right_bays);
    if (!(none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) &&
          ((LB == 0 && RB == 2) || (LB == 1 && RB == 1))))
        return false;
    // A left foot or a second wing row is tolerated only when left_stroke is 2.
    if (!(bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && (s->foot_left == 0 || s->left_stroke == 2) &&
          s->foot_right == 0 && (secondWingRow(s) == 0 || s->left_stroke == 2) && waist(s) == 0))
        return false;
    if (!near(l0.gravity_col, q.w_1_2(), kSlack))
        return false;
    const int H = s->height, W = s->width, b = bands.last();
    // The middle of the e alone, measured below the band: H = 40 and b = 10 give m = 25. The loop
    // must end by this row and the last right bay start after it.
    const int m = b + (H - b) / 2;
    if (l0.last_row > m)
        return false;
    // Averages the ink above the loop and below the last bay as a stroke thickness. With H = 40, b
    // = 10, a loop from row 14 and a bay ending at row 36, v = (4 + 4) / 2 = 4.
    const int v = (l0.first_row - b + H - z.last_row) / 2;
    // Loop height plus one and a half strokes should make about half the e. Continuing with a loop
    // ending at row 22: 8 + 6 - 15 = -1, within kSlack.
    if (!near(l0.last_row - l0.first_row + (3 * v) / 2 - (H - b) / 2, 0, kSlack))
        return false;
    // The bay must reach the right edge, directly or after adding half the width the loop leaves
    // over, unless its centre is no further right than the loop's.
    if (!(near(z.first_end + (W - l0.wide_len) / 2, W, kSlack) || near(z.first_end, W, kSlack) ||
          z.gravity_col <= l0.gravity_col))
        return false;
    return m < z.first_row && near(z.last_row + v, H, kSlack);
}

bool formLeftBay(FRE_CHAR_STATE* s, const Ladder& q)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION& l0 = reg(s->loops, 0);
    const int H = s->height, b = bands.last();
    const int16_t* rp = s->right_profile;
    // The sum of the loop's rows, less twice the band, keeps its centre at least a quarter of the
    // e's height below the band. For H = 40, b = 10 and rows 14 to 22, 16 >= 15 passes. The two
    // right turns must then follow in order below the loop, inward before outward.
    return count(s->loops) == 1 && none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->right_bays}) &&
           count(s->left_bays) == 1 && l0.first_row - b <= q.h_5_24() &&
           l0.last_row + l0.first_row - 2 * b >= (H - b) / 2 && near(q.w_1_2(), l0.gravity_col, q.w_1_6()) &&
           oneOf(s->left_stroke, {4, 2}) && turnCount(rp) == 2 && turnRow(rp, 0) < 0 && turnRow(rp, 1) >= 1 &&
           l0.last_row < std::abs(turnRow(rp, 0)) && std::abs(turnRow(rp, 0)) < turnRow(rp, 1) && s->foot_left == 0 &&
           secondWingRow(s) == 0 && waist(s) == 0;
}

} // namespace

extern "C" {

int FRE_latin_small_E_circumflex(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 1711:
        return FRE_latin_small_E_circumflex_left_connected(s);
    case 2614:
        return FRE_latin_small_E_circumflex_left_right_connected(s);
    case 6611:
        return FRE_latin_small_E_circumflex_right_connected(s);
    case 0:
        break;
    default:
        return 0;
    }
    const Ladder q(s);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1 && count(s->loops) == 1))
        return 0;
    // This form needs a right bay and formLeftBay allows none, so a glyph that fits here but fails
    // the accent check ends at 0.
    if (formRightBays(s, q))
        if (const Check c = accentCheck(s, ke); c.fitted)
            return closeF(s, c);
    if (!formLeftBay(s, q))
        return 0;
    const Check c = accentCheck(s, ke);
    return c.fitted ? closeF(s, c) : 0;
}

int FRE_latin_small_E_circumflex_left_right_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    const int16_t* rp = s->right_profile;
    // Here loop 0 is the space closed between the mark and the e, and loop 1 is the e's own. The
    // upper one must be wider at its last row than the top's ends, as under a roof that spreads
    // downwards.
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 2 &&
          none({s->left_bays, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) &&
          q.h_1_4() < l0.last_row && l0.last_row < q.h_1_2() && l1.last_row < q.h_2_3() &&
          l1.first_row > l0.last_row && l0.last_start < s->top_left_col && l0.last_end > s->top_right_col &&
          turnCount(s->left_profile) == 0 && turnCount(rp) == 2 && turnRow(rp, 0) < 0 && turnRow(rp, 1) >= 1 &&
          std::abs(turnRow(rp, 0)) > l1.last_row && noTopFeet(s) && roof(s, l0.last_row)))
        return 0;
    return accept(s, kECirc, 32);
}

int FRE_latin_small_E_circumflex_left_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &rb = reg(s->right_bays, 0);
    const FRE_REGION& k0 = s->kern_regions[0];
    // Conditions shared by both variants. Part count and deep bays stay out because the variants
    // differ on them, and k0 is examined only after kern_count == 1 holds.
    const bool common = count(s->loops) == 1 && count(s->left_bays) == 0 && turnCount(s->left_profile) == 0 &&
                        none({s->shallow_top_bays, s->shallow_bottom_bays}) && loopUnderTop(s, l0, q) &&
                        turnsBelowLoop(s->right_profile, l0, false) && noTopFeet(s);
    // The right leg over a bay open to the right.
    if (common && s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && s->kern_count == 0 &&
        none({s->deep_top_bays, s->deep_bottom_bays}) && count(s->right_bays) >= 1 && rb.kind == 4 &&
        rb.last_row < l0.first_row && roof(s, rb.last_row))
        return accept(s, kECirc, 32);
    // The right leg closing a kern region.
    if (!(common && s->black_parts->count == 2 && s->kern_count == 1 && k0.kind == 4 &&
          count(s->deep_bottom_bays) == 0 && k0.last_row < l0.first_row && roof(s, k0.last_row - 1)))
        return 0;
    return accept(s, kECirc, 32);
}

int FRE_latin_small_E_circumflex_right_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &lb = reg(s->left_bays, 0);
    // Mirror of the bay variant above: the space under the mark opens to the left, so a left bay
    // of kind 6 must end above the loop, and its last row bounds the roof test. The right edge
    // must have exactly two turns here.
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 1 &&
          none({s->deep_top_bays, s->shallow_bottom_bays, s->shallow_top_bays}) && count(s->left_bays) == 1 &&
          lb.kind == 6 && loopUnderTop(s, l0, q) && lb.last_row < l0.first_row &&
          turnsBelowLoop(s->right_profile, l0, true) && noTopFeet(s) && roof(s, lb.last_row)))
        return 0;
    return accept(s, kECirc, 32);
}

} // extern "C"
