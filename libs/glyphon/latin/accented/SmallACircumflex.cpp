// Small a with circumflex: the mark apart over one band (closed a, a with
// side bays, a with one loop), closed by the accent check; the mark joined
// on the left or on the right, told by the roof of the top outline (left
// edge moving left and right edge moving right going down).
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// ka goes to accentCheck as the bare letter. kaCirc is the result of the joined forms as well, and
// the other codes serve only as rivals in closeF.
constexpr uint16_t ka = 97, kaGrave = 224, kaAcute = 225, kaCirc = 226, kaTilde = 227, kaUml = 228, kaRing = 229;
// The upper-line codes of a roof.

int closeF(FRE_CHAR_STATE* s, const Check& c)
{
    // Leaves out the two flags, so the defaults of acceptMark's argument apply.
    return acceptMark(s, c,
                      {kCircumflex,
                       kaCirc,
                       {{kRingAbove, kaRing}, {kTilde, kaTilde}, {kDiaeresis, kaUml}, {kAcute, kaAcute}, {kGrave, kaGrave}}});
}

// The region's middle row spans the loop's centre column.
bool straddles(const FRE_REGION& r, const FRE_REGION& loop)
{
    // The left edge must lie strictly left of the centre column while the right edge may touch it:
    // for a centre at column 10, a run from 9 to 10 passes and one from 10 to 14 does not.
    return r.mid_left < loop.gravity_col && loop.gravity_col <= r.mid_right;
}

bool loopOnMiddle(const FRE_REGION& loop, const Ladder& q)
{
    return loop.mid_left < q.w_1_2() && q.w_1_2() <= loop.mid_right;
}

// M1: the closed a, two loops under the band.
bool pathM1(FRE_CHAR_STATE* s, const Ladder& q)
{
    const Bands bands{s->blank_bands};
    // keyZero has already made sure of two loops, so both can be read here without a count test.
    const FRE_REGION &lb = reg(s->left_bays, 0), &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    // A left bay is tolerated only if it ends by the band's first row, which makes it part of the
    // mark and not of the body.
    if (!(count(s->left_bays) == 0 || (count(s->left_bays) == 1 && lb.kind == 6 && lb.last_row <= bands.first())))
        return false;
    const int step = std::abs(stepRow(s->left_jumps, 0));
    // The first left step has to fall between the end of the upper loop and the start of the lower
    // one, where the two counters meet.
    return l0.first_row > bands.last() && l0.last_row < l1.first_row && near(q.w_1_2(), l0.gravity_col, q.w_1_6()) &&
           near(q.w_1_2(), l1.gravity_col, q.w_1_6()) && turnCount(s->left_profile) == 0 &&
           turnCount(s->right_profile) == 0 && stepCount(s->left_jumps) >= 1 && l0.last_row <= step &&
           step <= l1.first_row && oneOf(s->right_stroke, {-1, -2}) && secondWingRow(s) == 0 && waist(s) == 0;
}

// M2: one loop with a left bay and a further side bay.
int pathM2(FRE_CHAR_STATE* s, const Ladder& q)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &l0 = reg(s->loops, 0), &db = reg(s->deep_bottom_bays, 0), &st = reg(s->shallow_top_bays, 0),
                     &rb = reg(s->right_bays, 0), &lb = reg(s->left_bays, 0);
    if (count(s->deep_top_bays) != 0)
        return 0;
    // A deep bottom bay has to start no higher than the loop's middle row and have its centre no
    // further left than the loop's.
    if (!(count(s->deep_bottom_bays) == 0 || (count(s->deep_bottom_bays) == 1 && db.first_row >= l0.mid_row &&
                                              db.gravity_col >= l0.gravity_col)))
        return 0;
    // A shallow top bay is confined to the rows from the band down to the loop's middle, and may
    // not have its centre left of the loop's.
    if (!(count(s->shallow_top_bays) == 0 ||
          (count(s->shallow_top_bays) == 1 && st.first_row >= bands.last() && st.gravity_col >= l0.gravity_col &&
           st.last_row <= l0.mid_row)))
        return 0;
    if (!(count(s->shallow_bottom_bays) <= 1 && waist(s) == 0))
        return 0;
    const int t = bands.last();
    // d is the number of rows under the band, so d / 2 + t is the body's middle row: with a height
    // of 32 and t 10, d is 22 and the left bay must end by row 21.
    const int d = static_cast<int16_t>(s->height - t);
    const FRE_REGION& last = lastReg(s->left_bays);
    // First shape: the last left bay lies in the upper half of the body, right over the loop, with
    // matching edges. If the accent check does not fit, the second shape below is still tried.
    if (last.kind == 6 && t < last.last_row && last.last_row <= d / 2 + t && last.last_row <= l0.first_row &&
        std::abs(last.last_start - l0.mid_left) <= q.w_1_3() && std::abs(last.last_end - l0.mid_right) <= q.w_1_6())
        if (const Check c = accentCheck(s, ka); c.fitted)
            return closeF(s, c);
    // Second shape: the only left bay starts by the band's first row, so at the height of the
    // mark. The body itself is told by a right bay of kind 2 that ends at about the same row as
    // the loop.
    if (!(count(s->left_bays) == 1 && lb.kind == 6 && lb.first_row <= bands.first() && count(s->right_bays) == 1 &&
          rb.kind == 2 && rb.mid_left >= l0.gravity_col && std::abs(l0.last_row - rb.last_row) <= q.h_1_6()))
        return 0;
    const Check c = accentCheck(s, ka);
    return c.fitted ? closeF(s, c) : 0;
}

// M3: one loop and at most one side bay.
int pathM3(FRE_CHAR_STATE* s, const Ladder& q)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &l0 = reg(s->loops, 0), &db = reg(s->deep_bottom_bays, 0), &rb = reg(s->right_bays, 0),
                     &st = reg(s->shallow_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
    // A two-loop body that M1 turned down arrives here as well, and the loop count refuses it.
    if (!(count(s->left_bays) <= 1 && count(s->left_bays) + count(s->right_bays) <= 1 && count(s->loops) == 1 &&
          count(s->deep_top_bays) == 0))
        return 0;
    const int nDB = count(s->deep_bottom_bays);
    if (nDB > 1)
        return 0;
    if (nDB == 1) {
        const int nSB = count(s->shallow_bottom_bays);
        // Requiring one right bay also rules out a left bay, as the two counts together may not
        // exceed 1.
        if (!(count(s->right_bays) == 1 && count(s->shallow_top_bays) <= 1 && (nSB == 1 || nSB == 2) &&
              l0.gravity_col < db.gravity_col && db.mid_row > l0.mid_row && db.last_row - db.first_row < q.h_1_2() &&
              rb.gravity_col > db.gravity_col && rb.first_end - rb.first_start < q.w_1_2()))
            return 0;
    } else {
        const int H = s->height;
        // Adding 4 and comparing as unsigned tests the range -4 to 4 in one step. With H 30, the
        // left edge at column 5 and the last row at 27, -2 becomes 2 and passes; -5 would become
        // -1, wrap to a huge number and fail.
        const unsigned corner = static_cast<unsigned>(H - l0.mid_left - l0.last_row + 4);
        if (!((count(s->shallow_top_bays) == 1 || count(s->shallow_bottom_bays) == 1) && waist(s) == 0 &&
              static_cast<int16_t>(H - bands.last()) > H / 2 && l0.first_row <= q.h_7_12() && corner <= 8))
            return 0;
        // The shallow bays must reach well to the right: a top bay to two thirds of the width on
        // its last row, a bottom bay to half the width on its first.
        if (count(s->shallow_top_bays) == 1 && st.last_end < q.w_2_3())
            return 0;
        if (count(s->shallow_bottom_bays) == 1 && sb.first_end < q.w_1_2())
            return 0;
    }
    const Check c = accentCheck(s, ka);
    return c.fitted ? closeF(s, c) : 0;
}

int keyZero(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1))
        return 0;
    // pathM1 relies on the counts tested here. If the shape or its check fails, control goes on to
    // the calls below.
    if (count(s->loops) == 2 &&
        none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->right_bays}) &&
        pathM1(s, q))
        if (const Check c = accentCheck(s, ka); c.fitted)
            return closeF(s, c);
    // M2 takes one loop with at least one left bay and two or more side bays in total; the
    // remaining images go to M3, which does its own counting.
    if (count(s->left_bays) > 0 && count(s->loops) == 1 && count(s->left_bays) + count(s->right_bays) > 1)
        return pathM2(s, q);
    return pathM3(s, q);
}

} // namespace

extern "C" {

int FRE_latin_small_A_circumflex(FRE_CHAR_STATE* s)
{
    // The shape key selects the verifier: 0 for the mark apart, the listed keys for a joined mark.
    // An unlisted key is refused without looking at the shape.
    switch (s->shape_key) {
    case 0:
        return keyZero(s);
    case -1:
    case 2710:
        return FRE_latin_small_A_circumflex_left_connected(s);
    case 7110:
        return FRE_latin_small_A_circumflex_right_connected(s);
    default:
        return 0;
    }
}

int FRE_latin_small_A_circumflex_right_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &lb1 = reg(s->left_bays, 1), &l0 = reg(s->loops, 0),
                     &rb = reg(s->right_bays, 0);
    const int r = lb0.last_row;
    // From the top down, the order is upper left bay, lower left bay, loop, with no shared rows.
    // Both bays must cross the loop's centre column, and the upper one must end between a quarter
    // and two thirds of the height.
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->left_bays) == 2 && lb0.kind == 6 &&
          lb1.kind == 6 && count(s->right_bays) <= 1 && count(s->loops) == 1 &&
          none({s->shallow_top_bays, s->deep_top_bays, s->deep_bottom_bays}) && q.h_1_4() < r && r < q.h_2_3() &&
          lb1.first_row > r && l0.first_row > lb1.last_row && straddles(lb0, l0) && straddles(lb1, l0) &&
          loopOnMiddle(l0, q)))
        return 0;
    // A right bay may only belong to the bowl, so it must not start above the loop.
    if (!(count(s->right_bays) == 0 || (rb.kind == 2 && rb.first_row >= l0.first_row)))
        return 0;
    // The roof is read down to row r, where the upper left bay ends and the joined mark gives way
    // to the body.
    if (!(turnCount(s->right_profile) == 0 && s->top_foot_right == 0 && s->foot_left == 0 && s->top_foot_left == 0 &&
          roof(s, r)))
        return 0;
    // The mark is part of the body here, so no accent check is made and the structure alone
    // decides.
    return accept(s, kaCirc, 32);
}

int FRE_latin_small_A_circumflex_left_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1), &l0 = reg(s->loops, 0),
                     &lb = reg(s->left_bays, 0);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 1))
        return 0;
    if (count(s->left_bays) == 0) {
        const int c = rb1.last_start;
        // The upper right bay, of kind 4, must end before the lower one, of kind 2, starts, and
        // the lower one must end above the loop. The loop has to be wide, more than five twelfths
        // of the width, and start above seven twelfths of the height.
        if (!(count(s->right_bays) == 2 && none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays}) &&
              count(s->shallow_bottom_bays) <= 1 && rb1.kind == 2 && rb0.kind == 4 && rb0.first_row >= 2 &&
              rb0.first_end <= c && l0.gravity_col < c && rb1.last_row < l0.first_row && l0.first_row < q.h_7_12() &&
              rb0.last_row <= rb1.first_row && l0.mid_right - l0.mid_left > q.w_5_12() &&
              turnCount(s->left_profile) == 0 && strokes(s, -1, 4)))
            return 0;
        if (!(roof(s, rb0.last_row) && s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 &&
              s->foot_right == 0))
            return 0;
        return accept(s, kaCirc, 32);
    }
    if (count(s->left_bays) != 1)
        return 0;
    const int r = lb.last_row, sr = rb0.last_row;
    if (!(lb.kind == 6 && count(s->shallow_top_bays) == 0 && s->top_foot_left == 0 && count(s->right_bays) == 1 &&
          rb0.kind == 2 && rb0.first_row >= l0.first_row && q.h_1_3() < r && r < l0.first_row && q.h_1_4() < sr &&
          sr < lb.first_row && straddles(lb, l0) && straddles(rb0, l0) && loopOnMiddle(l0, q) &&
          s->top_foot_right == 0 && s->foot_left == 0))
        return 0;
    // The roof is read over the rows down to the right bay's end, as on the
    // path without a left bay.
    if (!roof(s, sr))
        return 0;
    return accept(s, kaCirc, 32);
}

} // extern "C"
