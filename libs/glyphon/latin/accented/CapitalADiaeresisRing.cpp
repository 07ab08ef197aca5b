// Capital A with diaeresis and with ring above: the mark joined to the apex
// (accepted by the structure alone) or standing apart above one blank band
// (closed by the accent check).
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Decides from a glyph's measured parts, bands, loops and bays whether it is an A under two dots
// or under a ring. Both entry points branch on shape_key: a few nonzero keys take the joined
// route, 0 takes the detached route, and other keys give 0. The detached route settles the
// structure first and then runs accentCheck, whose result must be fitted before acceptMark
// receives it.
constexpr uint16_t kA = 65, kAGrave = 192, kAAcute = 193, kACirc = 194, kATilde = 195, kAUml = 196, kARing = 197,
                   kARingAcute = 506;
// The step after row 4 that a diaeresis joined to the apex leaves on both
// sides.
constexpr int kApexStep = -4;

// Leaves out deep_bottom_bays, because the opening between the legs is one; callers count it
// themselves.
bool noBays(const FRE_CHAR_STATE* s)
{
    return count(s->deep_top_bays) == 0 && count(s->shallow_top_bays) == 0 && count(s->shallow_bottom_bays) == 0 &&
           count(s->left_bays) == 0 && count(s->right_bays) == 0;
}

// The right codes are a parameter because the joined ring refuses -2, which both detached forms
// take.
bool aSides(const FRE_CHAR_STATE* s, std::initializer_list<int> right)
{
    return oneOf(s->left_stroke, {1, 2, 5}) && oneOf(s->right_stroke, right);
}

} // namespace

extern "C" {

int FRE_latin_capital_A_diaeresis(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    // These are bound before it is known that the regions exist, so the count tests below must
    // stay ahead of the first read of a row.
    const FRE_REGION &dt = reg(s->deep_top_bays, 0), &db = reg(s->deep_bottom_bays, 0), &l0 = reg(s->loops, 0);
    if (s->shape_key == 1115) {
        if (!(s->black_parts->count == 1 && bands.n() == 0))
            return 0;
        if (!(count(s->deep_top_bays) == 1 && count(s->shallow_top_bays) == 0 && count(s->deep_bottom_bays) == 1 &&
              count(s->shallow_bottom_bays) == 0))
            return 0;
        if (!(stepCount(s->left_jumps) == 1 && stepRow(s->left_jumps, 0) == kApexStep &&
              stepCount(s->right_jumps) == 1 && stepRow(s->right_jumps, 0) == kApexStep))
            return 0;
        // From the top down: the gap between the dots ends above h_1_6, the counter lies between
        // h_1_3_p1 and h_2_3, and the leg opening starts below h_2_3.
        if (!(count(s->loops) == 1 && dt.last_row < q.h_1_6() && db.first_row > q.h_2_3() &&
              l0.first_row > q.h_1_3_p1() && l0.last_row < q.h_2_3()))
            return 0;
        return accept(s, kAUml, 32);
    }
    if (s->shape_key != 0)
        return 0;
    if (!(s->black_parts->count == 3 && bands.n() == 1 && count(s->loops) == 1 && count(s->deep_bottom_bays) == 1))
        return 0;
    if (!(l0.last_row < db.first_row && q.h_1_2() < db.first_row && noBays(s)))
        return 0;
    // Parts 0 and 1 are taken as the dots, so both must end above h_5_24; a body listed among them
    // would reach too low.
    if (!(part(s, 0).bottom_row < q.h_5_24() && part(s, 1).bottom_row < q.h_5_24() && aSides(s, {-1, -2, -3, -4})))
        return 0;
    const Check c = accentCheck(s, kA);
    if (!c.fitted)
        return 0;
    return acceptMark(s, c,
                      {kDiaeresis,
                       kAUml,
                       {{kAcute, kAAcute},
                        {kRingAbove, kARing},
                        {kTilde, kATilde},
                        {kGrave, kAGrave},
                        {kCircumflex, kACirc},
                        {kRingAboveAcute, kARingAcute}}});
}

int FRE_latin_capital_A_ring_above(FRE_CHAR_STATE* s)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &db = reg(s->deep_bottom_bays, 0), &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    if (s->shape_key == 1118 || s->shape_key == 1218) {
        if (!(s->black_parts->count == 1 && bands.n() == 0 && count(s->loops) == 2 &&
              count(s->deep_bottom_bays) == 1 && db.first_row > l1.last_row && l0.last_row < l1.first_row))
            return 0;
        // The ring's first inner row less its left wall's width at its middle.
        const int t = l0.first_row + leftMargin(s, l0.mid_row) - l0.mid_left;
        // A ring of even thickness that touches row 0 gives about 0. With first inner row 3, left
        // margin 20 and mid_left 24 the wall is 4 wide and t is -1, which passes; a wall 8 wide
        // gives -5 and is refused.
        if (t < -3 || t > 1)
            return 0;
        if (!aSides(s, {-1, -3, -4}))
            return 0;
        return accept(s, kARing, 32);
    }
    if (s->shape_key != 0)
        return 0;
    if (!(s->black_parts->count == 2 && bands.n() == 1 && count(s->loops) == 2 && count(s->deep_bottom_bays) == 1 &&
          db.first_row > l1.last_row && noBays(s) && aSides(s, {-1, -2, -3, -4})))
        return 0;
    const Check c = accentCheck(s, kA);
    if (!c.fitted)
        return 0;
    return acceptMark(s, c,
                      {kRingAbove,
                       kARing,
                       {{kAcute, kAAcute},
                        {kGrave, kAGrave},
                        {kTilde, kATilde},
                        {kDiaeresis, kAUml},
                        {kCircumflex, kACirc},
                        {kRingAboveAcute, kARingAcute}}});
}

} // extern "C"
