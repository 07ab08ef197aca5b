// What the Greek verifiers share: the ladder rungs by name, the parts,
// bands and regions read by index (an index past a list's count reads the
// cleared entry, never outside the list), the row terms of the gap table,
// the named groups of preconditions and the accepting write.
#pragma once

#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"
#include "libs/glyphon/latin/greek/GreekVerifiers.h"

#include <algorithm>
#include <cstdlib>

namespace fre::greek {

using fre::verify::accept;
using fre::verify::Jumps;
using fre::verify::keyIn;
using fre::verify::Profile;

// The 23 rungs of each ladder, in ladder order.
enum Rung : int {
    One,
    D12,
    D8,
    D6,
    F5D24,
    D4,
    F7D24,
    D3,
    D3P1,
    D3PD12,
    D3PD8,
    D2,
    D2P1,
    D2PD12,
    D2PD8,
    D2PD6,
    D2P5D24,
    D2PD4,
    D2P7D24,
    D2PD3,
    MD8,
    MD12,
    M1
};

// Greek codes the verifiers write or name as candidates.
enum : uint16_t {
    kCapAlphaTonos = 0x0386,
    kCapEpsilonTonos = 0x0388,
    kCapEtaTonos = 0x0389,
    kCapIotaTonos = 0x038A,
    kCapOmicronTonos = 0x038C,
    kCapUpsilonTonos = 0x038E,
    kCapOmegaTonos = 0x038F,
    kIotaDialytikaTonos = 0x0390,
    kCapAlpha = 0x0391,
    kCapBeta = 0x0392,
    kCapEta = 0x0397,
    kCapTheta = 0x0398,
    kCapIota = 0x0399,
    kCapIotaDialytika = 0x03AA,
    kCapUpsilonDialytika = 0x03AB,
    kAlphaTonos = 0x03AC,
    kEpsilonTonos = 0x03AD,
    kEtaTonos = 0x03AE,
    kIotaTonos = 0x03AF,
    kUpsilonDialytikaTonos = 0x03B0,
    kAlpha = 0x03B1,
    kBeta = 0x03B2,
    kGamma = 0x03B3,
    kDelta = 0x03B4,
    kTheta = 0x03B8,
    kIota = 0x03B9,
    kLamda = 0x03BB,
    kSigma = 0x03C3,
    kPhi = 0x03C6,
    kIotaDialytika = 0x03CA,
    kUpsilonDialytika = 0x03CB,
    kOmicronTonos = 0x03CC,
    kUpsilonTonos = 0x03CD,
    kOmegaTonos = 0x03CE,
};

// The verifier flags.
enum : uint16_t { kCertain = 32, kVeryLikely = 16, kLikely = 8, kLessLikely = 24 };

// One region as the verifiers read it.
struct Reg {
    const FRE_REGION* r;
    int dir() const { return r->kind; }
    int first() const { return r->first_row; }
    int last() const { return r->last_row; }
    int height() const { return r->last_row - r->first_row; }
    int centre() const { return r->gravity_col; }
    int mid() const { return r->mid_row; }
    int firstStart() const { return r->first_start; }
    int firstEnd() const { return r->first_end; }
    int firstSpan() const { return r->first_end - r->first_start; }
    int lastStart() const { return r->last_start; }
    int lastEnd() const { return r->last_end; }
    int lastSpan() const { return r->last_end - r->last_start; }
    int midStart() const { return r->mid_left; }
    int midEnd() const { return r->mid_right; }
    int midSpan() const { return r->mid_right - r->mid_left; }
    int openStart() const { return r->open_start; }
    int openRow() const { return r->open_row; }
    int narrowRow() const { return r->narrow_row; }
    int widestRow() const { return r->wide_row; }
    int widest() const { return r->wide_len; }
};

// A black part as the verifiers read it: height and width without +1.
struct Part {
    const FRE_BLACK_PART* p;
    int area() const { return p->area; }
    int left() const { return p->left_col; }
    int leftRow() const { return p->left_row; }
    int right() const { return p->right_col; }
    int topCentre() const { return p->top_col; }
    int top() const { return p->top_row; }
    int bottomCentre() const { return p->bottom_col; }
    int bottom() const { return p->bottom_row; }
    int height() const { return p->bottom_row - p->top_row; }
    int width() const { return p->right_col - p->left_col; }
};

struct Band {
    int first = 0, last = 0;
};

// The state read through the names the Greek rules use.
struct View {
    FRE_CHAR_STATE* s;
    int H, W;
    explicit View(FRE_CHAR_STATE* st) : s(st), H(st->height), W(st->width) {}

    int key() const { return s->shape_key; }
    int h(Rung r) const { return s->height_ladder[r]; }
    int w(Rung r) const { return s->width_ladder[r]; }

    // lists
    static int n(const FRE_REGION_LIST* l) { return l ? l->count : 0; }
    static Reg at(const FRE_REGION_LIST* l, int i) { return Reg{&fre::verify::reg(l, i)}; }
    int loops() const { return n(s->loops); }
    int deepTop() const { return n(s->deep_top_bays); }
    int deepBottom() const { return n(s->deep_bottom_bays); }
    int shallowTop() const { return n(s->shallow_top_bays); }
    int shallowBottom() const { return n(s->shallow_bottom_bays); }
    int leftBays() const { return n(s->left_bays); }
    int rightBays() const { return n(s->right_bays); }
    Reg loop(int i = 0) const { return at(s->loops, i); }
    Reg lastLoop() const { return at(s->loops, loops() - 1); }
    Reg dtb(int i = 0) const { return at(s->deep_top_bays, i); }
    Reg dbb(int i = 0) const { return at(s->deep_bottom_bays, i); }
    Reg stb(int i = 0) const { return at(s->shallow_top_bays, i); }
    Reg sbb(int i = 0) const { return at(s->shallow_bottom_bays, i); }
    Reg lb(int i = 0) const { return at(s->left_bays, i); }
    Reg rb(int i = 0) const { return at(s->right_bays, i); }

    int parts() const { return s->black_parts->count; }
    Part part(int i) const { return Part{&s->black_parts->parts[std::clamp(i, 0, FRE_MAX_PARTS - 1)]}; }
    // The part with the fewest pixels (the earlier on a tie).
    Part smallest() const { return Part{&fre::verify::partByArea(s->black_parts, 0)}; }
    int bands() const { return s->blank_bands[0]; }
    Band band(int i) const
    {
        i = std::clamp(i, 0, FRE_MAX_BANDS - 1);
        return {s->blank_bands[1 + 2 * i], s->blank_bands[2 + 2 * i]};
    }

    Jumps lsteps() const { return Jumps{s->left_jumps}; }
    Jumps rsteps() const { return Jumps{s->right_jumps}; }
    Profile lp() const { return Profile{s->left_profile}; }
    Profile rp() const { return Profile{s->right_profile}; }

    // gap-table row terms; rows outside the character read as blank
    bool in(int r) const { return r >= 0 && r < H; }
    int runs(int r) const { return in(r) ? std::clamp<int>(s->gap_table[r].count, 0, FRE_MAX_RUNS) : 0; }
    int runLen(int r, int k) const { return k >= 0 && k < runs(r) ? s->gap_table[r].runs[k].length : 0; }
    int runStart(int r, int k) const { return k >= 0 && k < runs(r) ? s->gap_table[r].runs[k].start : 0; }
    int L(int r) const { return fre::LeftmostBk(s, r); }
    int R(int r) const { return fre::RightmostBk(s, r); }
    int E(int r) const { return R(r) + 1; }
    int RM(int r) const { return runs(r) > 0 ? runLen(r, runs(r) - 1) : 0; }
    int g(int r) const { return runLen(r, 1); }
    int span(int r) const { return E(r) - L(r); }

    // the named groups of preconditions
    bool oneBody() const { return parts() == 1 && bands() == 0; }
    bool noLoops() const { return loops() == 0; }
    bool noDeep() const { return deepTop() == 0 && deepBottom() == 0; }
    bool noShallow() const { return shallowTop() == 0 && shallowBottom() == 0; }
    bool noHollows() const { return noLoops() && noDeep() && noShallow(); }
    bool plainSides() const { return lp().n() == 0 && rp().n() == 0; }
    bool noEdgeSteps() const { return lsteps().n() == 0 && rsteps().n() == 0; }

    // Rows from..to (clipped) with one black run.
    int oneRunRows(int from, int to) const { return fre::verify::oneRunRows(s, from, to); }
    int sideSum(int from, int to) const
    {
        from = std::max(from, 0);
        to = std::min(to, H - 1);
        return from <= to ? FRE_side_w_sum(s->gap_table, from, to) : 0;
    }
    // Widest margin on a side (0 left, 1 right) over rows from..end-1 and its row.
    struct At {
        int value = 0, row = -1;
    };
    At maxMargin(int from, int end, int side) const
    {
        int16_t v = 0, r = -1;
        if (from >= 0 && from < H && end <= H)
            FRE_h_max_w(s, &v, &r, from, end, side);
        return {v, r};
    }
    At minMargin(int from, int end, int side) const
    {
        int16_t v = 0, r = -1;
        if (from >= 0 && from < H && end <= H)
            FRE_h_min_w(s, &v, &r, from, end, side);
        return {v, r};
    }
    int drift(int from, int to, int side) const
    {
        from = std::max(from, 0);
        to = std::min(to, H - 1);
        return from < to ? FRE_diff_sum(s, from, to, side) : 0;
    }
    struct Classes {
        int left = 0, right = 0;
    };
    Classes upperLine(int from, int to) const
    {
        int16_t l = 0, r = 0;
        if (from >= 0 && from < H && to >= from)
            FRE_upper_line_detect(s, from, to, &l, &r);
        return {l, r};
    }
    Classes lines(int from, int to) const
    {
        int16_t l = 0, r = 0;
        from = std::max(from, 0);
        to = std::min(to, H - 1);
        if (from <= to)
            FRE_line_detect(s, from, to, &l, &r);
        return {l, r};
    }

    // features under the names the Greek rules use
    int ls() const { return s->left_stroke; }
    int rs() const { return s->right_stroke; }
};

// Runs the mark detection and answers the mask (0 when nothing was found).
inline uint16_t marks(FRE_CHAR_STATE* s)
{
    uint16_t m = 0;
    FRE_greek_upline_shape_detect(s, &m);
    return m;
}

inline bool within(int a, int lo, int hi) { return a >= lo && a <= hi; }

} // namespace fre::greek
