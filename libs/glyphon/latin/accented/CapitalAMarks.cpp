// Capital A with grave, acute, circumflex and tilde (the mark apart above
// one band, over an A with a closed counter and an opening at the bottom),
// and with ring above and acute: both apart, the ring on the A and the acute
// apart, the ring touching the acute, or the ring joined to the A.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Recognises a capital A carrying one of four simple marks, or a ring with an acute. The simple
// marks share simpleA, where the Mark value picks the bay rules and the candidate handed to
// acceptMark. The ring with acute is sent by shape_key to one of three routines, for marks apart,
// touching or joined. Where a blank band exists, accentCheck on a base A has to fit before
// anything is accepted; without a band the geometry alone decides.
constexpr uint16_t kA = 65, kAGrave = 192, kAAcute = 193, kACirc = 194, kATilde = 195, kAUml = 196, kARing = 197,
                   kARingAcute = 506;

bool aLeft(const FRE_CHAR_STATE* s) { return oneOf(s->left_stroke, {1, 2, 5}); }
bool aRight(const FRE_CHAR_STATE* s) { return oneOf(s->right_stroke, {-1, -2, -3, -4}); }
// Drops code -2 from the set aRight takes; the ring-and-acute routines use this narrower set.
bool aRightNoSlant(const FRE_CHAR_STATE* s) { return oneOf(s->right_stroke, {-1, -3, -4}); }

// Zero or one region lying wholly at or above row `top`.
bool noneOrAbove(const FRE_REGION_LIST* l, int top)
{
    // An empty list passes and two regions fail. With top 9, a single region ending on row 9
    // passes and one ending on row 10 does not.
    return count(l) == 0 || (count(l) == 1 && reg(l, 0).last_row <= top);
}

enum class Mark { Grave, Acute, Circumflex, Tilde };

// Runs from the shared structure through the bay rules of the mark and the side strokes to
// accentCheck, so a glyph of the wrong build is refused before any fitting. A refusal at any stage
// returns 0.
int simpleA(FRE_CHAR_STATE* s, Mark m)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &L = reg(s->loops, 0), &D = reg(s->deep_bottom_bays, 0);
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && bands.n() == 1 && count(s->loops) == 1 &&
          count(s->deep_bottom_bays) == 1 && D.first_row > L.last_row))
        return 0;
    // The bay rules differ by mark: grave and acute allow none of the five lists, circumflex puts
    // no condition on side bays, and tilde allows one shallow top, left or right bay apiece if it
    // ends by the band's first row, so that it belongs to the mark and not to the A.
    switch (m) {
    case Mark::Grave:
    case Mark::Acute:
        if (!none({s->deep_top_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays}))
            return 0;
        break;
    case Mark::Circumflex:
        if (!none({s->deep_top_bays, s->shallow_top_bays, s->shallow_bottom_bays}))
            return 0;
        break;
    case Mark::Tilde:
        if (!(count(s->deep_top_bays) == 0 && noneOrAbove(s->shallow_top_bays, bands.first()) &&
              noneOrAbove(s->left_bays, bands.first()) && noneOrAbove(s->right_bays, bands.first())))
            return 0;
        break;
    }
    if (!(aLeft(s) && aRight(s)))
        return 0;
    // An acute must also leave the outline quiet: no turn in the left profile, at most one left
    // jump and two right ones.
    if (m == Mark::Acute && !(turnCount(s->left_profile) == 0 && stepCount(s->left_jumps) <= 1 &&
                              stepCount(s->right_jumps) <= 2))
        return 0;
    const Check c = accentCheck(s, kA);
    if (!c.fitted)
        return 0;
    // The wanted mark and its code come first, followed by the other six A forms as alternatives.
    // Tilde is the default case, so a new Mark value would be treated as a tilde unless it gets
    // its own case.
    switch (m) {
    case Mark::Grave:
        return acceptMark(s, c, {kGrave, kAGrave, {{kAcute, kAAcute}, {kRingAbove, kARing}, {kTilde, kATilde},
                                                   {kDiaeresis, kAUml}, {kCircumflex, kACirc}, {kRingAboveAcute, kARingAcute}}});
    case Mark::Acute:
        return acceptMark(s, c, {kAcute, kAAcute, {{kGrave, kAGrave}, {kRingAbove, kARing}, {kTilde, kATilde},
                                                   {kDiaeresis, kAUml}, {kCircumflex, kACirc}, {kRingAboveAcute, kARingAcute}}});
    case Mark::Circumflex:
        return acceptMark(s, c, {kCircumflex, kACirc, {{kAcute, kAAcute}, {kRingAbove, kARing}, {kTilde, kATilde},
                                                       {kDiaeresis, kAUml}, {kGrave, kAGrave}, {kRingAboveAcute, kARingAcute}}});
    default:
        return acceptMark(s, c, {kTilde, kATilde, {{kAcute, kAAcute}, {kRingAbove, kARing}, {kGrave, kAGrave},
                                                   {kDiaeresis, kAUml}, {kCircumflex, kACirc}, {kRingAboveAcute, kARingAcute}}});
    }
}

// Two loops, the second over the bottom opening.
bool ringOverCounter(const FRE_CHAR_STATE* s)
{
    const FRE_REGION &L0 = reg(s->loops, 0), &L1 = reg(s->loops, 1), &D = reg(s->deep_bottom_bays, 0);
    // The counts come first, so the rows are compared once both loops and the opening are known to
    // exist.
    return count(s->loops) == 2 && count(s->deep_bottom_bays) == 1 && D.first_row > L1.last_row &&
           L0.last_row < L1.first_row;
}

// Tries three parts with two bands, then two parts with one band. If the check on the first layout
// does not fit, control falls into the second gate, which refuses three parts, so the result is
// still 0.
int ringAcuteApart(FRE_CHAR_STATE* s)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &L0 = reg(s->loops, 0), &L1 = reg(s->loops, 1), &D = reg(s->deep_bottom_bays, 0),
                     &S = reg(s->shallow_bottom_bays, 0);
    // Ring and acute both apart: two bands.
    if (s->black_parts->count == 3 && bands.n() == 2 && count(s->loops) == 2 && count(s->deep_bottom_bays) == 1 &&
        D.first_row > L1.last_row && L1.first_row > bands.last(1) &&
        none({s->deep_top_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays}) &&
        aLeft(s) && aRightNoSlant(s))
        if (const Check c = accentCheck(s, kA); c.fitted)
            return acceptMark(s, c, {kRingAboveAcute, kARingAcute, {{kAcute, kAAcute}, {kRingAbove, kARing},
                                                                     {kTilde, kATilde}, {kDiaeresis, kAUml},
                                                                     {kCircumflex, kACirc}, {kGrave, kAGrave}}});
    // The ring on the A, the acute apart.
    if (!(s->black_parts->count == 2 && bands.n() == 1 && count(s->loops) == 2 && L1.first_row > L0.last_row &&
          L0.first_row > bands.last() && none({s->deep_top_bays, s->shallow_top_bays})))
        return 0;
    // The space between the legs may be one shallow bay or one deep bay, but not both. The shallow
    // one must be wider than w_1_3 and centred: with w_1_2 at 30 and w_1_6 at 10, a gravity column
    // of 38 passes and 40 fails. The deep one needs no such test.
    const bool openBelow =
        (count(s->shallow_bottom_bays) == 1 && count(s->deep_bottom_bays) == 0 && S.first_row > L1.last_row &&
         S.last_end - S.last_start > Ladder(s).w_1_3() && std::abs(Ladder(s).w_1_2() - S.gravity_col) < Ladder(s).w_1_6()) ||
        (count(s->shallow_bottom_bays) == 0 && count(s->deep_bottom_bays) == 1 && D.first_row > L1.last_row);
    if (!(openBelow && none({s->left_bays, s->right_bays}) && aLeft(s) && aRightNoSlant(s)))
        return 0;
    const Check c = accentCheck(s, kA);
    if (!c.fitted)
        return 0;
    // The ring already belongs to the body here, so the detached mark is matched as a plain acute
    // while the accepted code is the one for ring and acute together.
    return acceptMark(s, c, {kAcute, kARingAcute, {{kRingAbove, kARing}, {kTilde, kATilde}, {kDiaeresis, kAUml},
                                                   {kCircumflex, kACirc}, {kGrave, kAGrave}}});
}

// The ring touching the acute, no band: accepted from the structure.
int ringAcuteKern(FRE_CHAR_STATE* s)
{
    const FRE_REGION &L0 = reg(s->loops, 0), &L1 = reg(s->loops, 1);
    const FRE_BLACK_PART& p0 = part(s, 0);
    // The first part must lean like an acute: its top lies to the right of its bottom, and its
    // rightmost point is higher than its leftmost.
    if (!(Bands{s->blank_bands}.n() == 0 && ringOverCounter(s) &&
          none({s->deep_top_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays}) &&
          aLeft(s) && p0.top_col > p0.bottom_col && p0.right_row < p0.left_row))
        return 0;
    // Three parts compare the left side of the ring's hole, two parts its centre of gravity; any
    // other count returns before v is read.
    int v;
    if (s->black_parts->count == 3) {
        if (!aRightNoSlant(s))
            return 0;
        v = L0.mid_left;
    } else if (s->black_parts->count == 2) {
        v = L0.gravity_col;
    } else {
        return 0;
    }
    // The chosen column must lie strictly right of the first part, which must also end above the
    // counter.
    if (!(v > p0.right_col && p0.bottom_row < L1.first_row))
        return 0;
    return accept(s, kARingAcute, 32);
}

// The ring and acute joined to the A: the ring's inner top against its wall.
int ringAcuteJoined(FRE_CHAR_STATE* s)
{
    const FRE_REGION &L0 = reg(s->loops, 0), &L1 = reg(s->loops, 1);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && ringOverCounter(s)))
        return 0;
    // Inner top row less the left wall's width. With margin 20, mid_left 23 and first_row 9 the
    // wall is 3 wide and r is 6, which leaves rows above the ring for the acute.
    const int r = leftMargin(s, L0.mid_row) - L0.mid_left + L0.first_row;
    // Refuses r from -2 to 0, the values of a ring that itself reaches the top row.
    if (std::abs(r + 1) < 2)
        return 0;
    if (!(none({s->deep_top_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays}) &&
          aLeft(s)))
        return 0;
    // When the right stroke code does not match, a foot reaching further right than the body does
    // at the counter's first row is taken instead.
    if (!aRightNoSlant(s) && !(s->bottom_right_col > rightEnd(s, L1.first_row)))
        return 0;
    const int q = r - 1;
    // Must precede the row reads below: r of -3 or less makes q negative. Together with the test
    // above, it leaves r of 1 or more.
    if (q < 0 || q >= s->height)
        return 0;
    // A blank row q is tolerated if the row above it has ink and q is at least 2, which allows a
    // one-row gap between acute and ring.
    if (blankRow(s, q) && !(q >= 2 && !blankRow(s, q - 1)))
        return 0;
    // Row 0 must start at least one column further right than row q, as the top of a rising acute
    // does.
    if (!(runCount(s, 0) == 2 && leftMargin(s, 0) - leftMargin(s, q) >= 1))
        return 0;
    return accept(s, kARingAcute, 32);
}

} // namespace

extern "C" {

int FRE_latin_capital_A_grave(FRE_CHAR_STATE* s) { return simpleA(s, Mark::Grave); }
int FRE_latin_capital_A_acute(FRE_CHAR_STATE* s) { return simpleA(s, Mark::Acute); }
int FRE_latin_capital_A_circumflex(FRE_CHAR_STATE* s) { return simpleA(s, Mark::Circumflex); }
int FRE_latin_capital_A_tilde(FRE_CHAR_STATE* s) { return simpleA(s, Mark::Tilde); }

int FRE_latin_capital_A_ring_above_acute(FRE_CHAR_STATE* s)
{
    // Keys 1118 and 1218 also open the joined branch of FRE_latin_capital_A_ring_above. Both sides
    // compute the same measure: that branch takes -3 to 1, ringAcuteJoined takes 1 and up, so 1 is
    // the one value within both ranges.
    switch (s->shape_key) {
    case 0:
        return ringAcuteApart(s);
    case -1:
        return ringAcuteKern(s);
    case 1118:
    case 1218:
    case 2118:
        return ringAcuteJoined(s);
    default:
        return 0;
    }
}

} // extern "C"
