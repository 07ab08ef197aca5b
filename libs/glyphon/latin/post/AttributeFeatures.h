// The short forms the attribute tests read a character's features by: the
// corner columns, the side-profile samples, the size ladders, the edge
// steps, the first regions of each list and the row measures of the gap
// table. Every read is bounded: a missing region, step or row reads as the
// empty value, so a test on an absent feature is simply false.
#pragma once

#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreState.h"

#include <algorithm>
#include <cstdlib>

namespace glyphon::latin::post {

// Indexes of the size ladders by the expression they hold.
enum Ladder {
    k1_12 = 1, k1_8 = 2, k1_6 = 3, k5_24 = 4, k1_4 = 5, k7_24 = 6, k1_3 = 7, k1_3p1 = 8, k1_3p1_12 = 9,
    k1_3p1_8 = 10, k1_2 = 11, k1_2p1 = 12, k1_2p1_12 = 13, k1_2p1_8 = 14, k1_2p1_6 = 15, k1_2p5_24 = 16,
    k1_2p1_4 = 17, k1_2p7_24 = 18, k1_2p1_3 = 19, kM1_8 = 20, kM1_12 = 21, kM1 = 22
};

struct AttrView {
    const FRE_CHAR_STATE* s;
    int H, W;
    int TL, TR, BL, BR;
    int e1, e2, e3, e4; // corner extents
    int g1, g2, g3, g4; // inner feet
    int d1, d2, d3, d4; // edge drifts
    int lshape, rshape;

    explicit AttrView(const FRE_CHAR_STATE* st)
        : s(st), H(st->height), W(st->width), TL(st->top_left_col), TR(st->top_right_col), BL(st->bottom_left_col),
          BR(st->bottom_right_col), e1(st->top_foot_left), e2(st->top_foot_right), e3(st->foot_left),
          e4(st->foot_right), g1(st->inner_foot[0]), g2(st->inner_foot[1]), g3(st->inner_foot[2]),
          g4(st->inner_foot[3]), d1(st->diff_sum_top_left), d2(st->diff_sum_bottom_left),
          d3(st->diff_sum_top_right), d4(st->diff_sum_bottom_right), lshape(st->left_stroke),
          rshape(st->right_stroke)
    {
    }

    int h(Ladder i) const { return s->height_ladder[i]; }
    int w(Ladder i) const { return s->width_ladder[i]; }
    int L(int i) const { return s->left_profile ? s->left_profile[i] : 0; }
    int R(int i) const { return s->right_profile ? s->right_profile[i] : 0; }

    // Edge steps: count, signed rows 1..8, sizes 9..16.
    static int steps(const int16_t* j) { return j ? std::clamp<int>(j[0], 0, 8) : 0; }
    static int stepRow(const int16_t* j, bool last)
    {
        const int n = steps(j);
        return n ? j[last ? n : 1] : 0;
    }
    static int stepSize(const int16_t* j, bool last)
    {
        const int n = steps(j);
        return n ? j[8 + (last ? n : 1)] : 0;
    }
    int lsteps() const { return steps(s->left_jumps); }
    int rsteps() const { return steps(s->right_jumps); }

    static int count(const FRE_REGION_LIST* l) { return l ? std::clamp<int>(l->count, 0, FRE_MAX_REGIONS) : 0; }
    // Region i of a list (0-based), an all-zero region when absent.
    static const FRE_REGION& at(const FRE_REGION_LIST* l, int i)
    {
        static const FRE_REGION none{};
        return (i >= 0 && i < count(l)) ? l->regions[i] : none;
    }
    static const FRE_REGION& last(const FRE_REGION_LIST* l) { return at(l, count(l) - 1); }
    int bands() const { return s->blank_bands ? s->blank_bands[0] : 0; }
    int bandLast() const { return s->blank_bands && s->blank_bands[0] > 0 ? s->blank_bands[2] : 0; }
    int parts() const { return s->black_parts ? s->black_parts->count : 0; }

    bool rowOk(int r) const { return s->gap_table && r >= 0 && r < H; }
    const FRE_GAP_ROW* row(int r) const { return rowOk(r) && s->gap_table[r].count > 0 ? &s->gap_table[r] : nullptr; }
    int Lb(int r) const { return fre::LeftmostBk(s, r); }
    int Rb(int r) const { return fre::RightmostBk(s, r); }
    // Start of the second white run (the column after the first black run).
    int P(int r) const
    {
        const FRE_GAP_ROW* g = row(r);
        return g && g->count > 1 ? g->runs[1].start : W;
    }
    int SW(int r) const { return P(r) - Lb(r); }
    int G(int r) const
    {
        const FRE_GAP_ROW* g = row(r);
        return g && g->count > 1 ? g->runs[1].length : 0;
    }
    int E(int r) const { return P(r) + G(r); }
    // Start of the last black run.
    int Q(int r) const
    {
        const FRE_GAP_ROW* g = row(r);
        if (!g || g->count < 2)
            return Lb(r);
        const FRE_RUN& run = g->runs[g->count - 2];
        return run.start + run.length;
    }
    int whiteRuns(int r) const
    {
        const FRE_GAP_ROW* g = row(r);
        return g ? g->count : 0;
    }
};

inline bool within1(int x) { return static_cast<unsigned>(x + 1) <= 2u; }
inline bool within01(int x) { return x >= 0 && x <= 1; }

} // namespace glyphon::latin::post
