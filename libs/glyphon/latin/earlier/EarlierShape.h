// What the earlier classifier's recognisers share: the character's lists,
// side profiles and steps under short names, read safely past their counts.
// Region fields keep the state's names: kind is the side opening, gravity_col
// the centre column, single_bay the split mark, open_start/open_end the
// mouth, first_/last_/mid_ start and end the runs of the first, last and
// middle rows.
#pragma once

#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"

#include <algorithm>
#include <cstdlib>

namespace fre::earlier {

using fre::verify::Rungs;

// The sample row k of a side profile, and the last large jump or medium
// step of a side (slot 0, cleared, when there is none).
inline int sampleRow(const Side& p, int k) { return p.p[5 + std::clamp(k, 0, 4)]; }
inline int lastJump(const Side& p) { return p.jumpRow(p.jumps() - 1); }
inline int lastStep(const Steps& st) { return st.row(st.count() - 1); }

// The character's structure under the names the rules use: T, T2 top bays;
// B bottom bay; ST, SB shallow bays; LB, LB2 left bays; RB, RB2, RB3 right
// bays; LP, LP2 loops; PL, PR side profiles; SL, SR side steps.
struct Shape {
    const FRE_CHAR_STATE* s;
    Rungs q;
    int h, w;
    const FRE_REGION &T, &T2, &B, &ST, &SB, &LB, &LB2, &RB, &RB2, &RB3, &LP, &LP2;
    int nT, nB, nST, nSB, nLB, nRB, nLP;
    Side PL, PR;
    Steps SL, SR;
    explicit Shape(const FRE_CHAR_STATE* st)
        : s(st), q(st), h(st->height), w(st->width), T(at(st->deep_top_bays, 0)), T2(at(st->deep_top_bays, 1)),
          B(at(st->deep_bottom_bays, 0)), ST(at(st->shallow_top_bays, 0)), SB(at(st->shallow_bottom_bays, 0)),
          LB(at(st->left_bays, 0)), LB2(at(st->left_bays, 1)), RB(at(st->right_bays, 0)), RB2(at(st->right_bays, 1)),
          RB3(at(st->right_bays, 2)), LP(at(st->loops, 0)), LP2(at(st->loops, 1)), nT(st->deep_top_bays->count),
          nB(st->deep_bottom_bays->count), nST(st->shallow_top_bays->count), nSB(st->shallow_bottom_bays->count),
          nLB(st->left_bays->count), nRB(st->right_bays->count), nLP(st->loops->count), PL{st->left_profile},
          PR{st->right_profile}, SL{st->left_jumps}, SR{st->right_jumps}
    {
    }
    static const FRE_REGION& at(const FRE_REGION_LIST* l, int i) { return fre::verify::reg(l, i); }

    // The four feet (top = the "head" side of the shape), inner feet, columns.
    int footTL() const { return s->top_foot_left; }
    int footTR() const { return s->top_foot_right; }
    int footBL() const { return s->foot_left; }
    int footBR() const { return s->foot_right; }
    int innerTL() const { return s->inner_foot[0]; }
    int innerTR() const { return s->inner_foot[1]; }
    int innerBL() const { return s->inner_foot[2]; }
    int innerBR() const { return s->inner_foot[3]; }
    int topL() const { return s->top_left_col; }
    int topR() const { return s->top_right_col; }
    int botL() const { return s->bottom_left_col; }
    int botR() const { return s->bottom_right_col; }
    int rightLine() const { return s->right_stroke; }
    int leftLine() const { return s->left_stroke; }
    int passMode() const { return s->pass_tag & 0xFF; }
    bool cutPass() const { return passMode() == 8; }
    // The two-sided wing row and the one-sided wing rows.
    int wingRow() const { return s->wing_row2; }
    int leftWingRow() const { return s->single_wing_row_a; }
    int rightWingRow() const { return s->single_wing_row_b; }
    // The waist fields, read live: FRE_waist rewrites them.
    int waist() const { return s->has_waist; }
    int leftWaistRow() const { return s->waist_row; }
    int rightWaistRow() const { return s->waist_width; }
    bool lines(int right, int left) const { return s->right_stroke == right && s->left_stroke == left; }
};

inline int width(const FRE_REGION& r) { return r.mid_right - r.mid_left + 1; }
inline int mouth(const FRE_REGION& r) { return r.open_end - r.open_start; }
inline bool within(int d, int k) { return d >= -k && d <= k; }

// Leading and trailing white of gap row r (0 outside the image).
inline int lead(const FRE_CHAR_STATE* s, int r)
{
    return r >= 0 && r < s->height && s->gap_table[r].count > 0 ? s->gap_table[r].runs[0].length : 0;
}
inline int trail(const FRE_CHAR_STATE* s, int r)
{
    if (r < 0 || r >= s->height)
        return 0;
    const int n = std::clamp<int>(s->gap_table[r].count, 0, FRE_MAX_RUNS);
    return n > 0 ? s->gap_table[r].runs[n - 1].length : 0;
}
// White run k of row r (length; 0 outside the row's runs).
inline int runLength(const FRE_CHAR_STATE* s, int r, int k)
{
    if (r < 0 || r >= s->height)
        return 0;
    const int n = std::clamp<int>(s->gap_table[r].count, 0, FRE_MAX_RUNS);
    return k >= 0 && k < n ? s->gap_table[r].runs[k].length : 0;
}
inline int runCount(const FRE_CHAR_STATE* s, int r)
{
    return r >= 0 && r < s->height ? std::clamp<int>(s->gap_table[r].count, 0, FRE_MAX_RUNS) : 0;
}

// Writes one code with its alternative and ORs the flags: an accepting exit.
inline int accept(FRE_CHAR_STATE* s, uint16_t code, uint16_t flags, uint16_t alternative = 0)
{
    FRE_write_result(s, code, 0, 0, 1);
    if (alternative)
        s->candidates[0] = alternative;
    s->verifier_flags |= flags;
    return 1;
}

// Two codes over the shared box, flag 4.
inline int acceptPair(FRE_CHAR_STATE* s, uint16_t first, uint16_t second)
{
    FRE_write_result(s, first, second, 0, 2);
    s->verifier_flags |= 4;
    return 1;
}

// A range measure of the margins (side 0 left, 1 right) over rows
// from..to - 1: the largest (the last row holding it) or the smallest (the
// first row holding it). Value and row stay -1 when the range is empty or
// starts outside the image.
struct Extreme {
    int value = -1, row = -1;
};
inline Extreme extreme(const FRE_CHAR_STATE* s, bool largest, int from, int to, int side)
{
    Extreme e;
    if (from < 0 || from >= s->height || from >= to)
        return e;
    int16_t v = -1, r = -1;
    (largest ? FRE_h_max_w : FRE_h_min_w)(s, &v, &r, from, to, side);
    e.value = v;
    e.row = r;
    return e;
}

} // namespace fre::earlier
