// Openings of the outline toward the four corners (the prone values) and
// their share in the wing search of the secondary pass.
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <cstdlib>

namespace {

const FRE_REGION* firstOfKind(const FRE_REGION_LIST* l, int kind)
{
    for (int i = 0; i < l->count; ++i)
        if (l->regions[i].kind == kind)
            return &l->regions[i];
    return nullptr;
}

const FRE_REGION* lastOfKind(const FRE_REGION_LIST* l, int kind)
{
    for (int i = l->count - 1; i >= 0; --i)
        if (l->regions[i].kind == kind)
            return &l->regions[i];
    return nullptr;
}

// The first step of a jump list going the given way (+1 outward, -1 inward)
// whose row passes the test and that is no blip; its row, or 0.
template <typename Test>
int stepRow(FRE_CHAR_STATE* s, int16_t* jumps, int sign, Test test)
{
    for (int i = 1; i <= jumps[0] && i <= 8; ++i) {
        const int row = jumps[i];
        if ((row > 0 ? 1 : -1) != sign || !test(std::abs(row)))
            continue;
        if (noise_detect(s, jumps, i))
            continue;
        return std::abs(row);
    }
    return 0;
}

} // namespace

extern "C" {

int noise_detect(FRE_CHAR_STATE* s, const int16_t* jumps, int i)
{
    const int n = jumps[0];
    if (i < 1 || i > n || i > 8)
        return 0;
    const int unit = s->width_ladder[1];
    auto pair = [&](int j) {
        if (j < 1 || j > n || j > 8)
            return false;
        const bool opposite = (jumps[i] > 0) != (jumps[j] > 0);
        return opposite && jumps[8 + i] == unit && jumps[8 + j] == unit &&
               std::abs(std::abs(jumps[i]) - std::abs(jumps[j])) <= 1;
    };
    return pair(i - 1) || pair(i + 1) ? 1 : 0;
}

int16_t eight_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = firstOfKind(s->left_bays, 6); b && b->last_row <= hl[11])
        return b->last_row;
    if (const int r = stepRow(s, s->left_jumps, -1, [&](int row) { return row <= hl[6]; }))
        return static_cast<int16_t>(r);
    return s->left_profile[1] > s->left_profile[0] + s->width_ladder[2] ? 1 : 0;
}

int16_t six_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = lastOfKind(s->left_bays, 8); b && b->first_row > hl[14])
        return b->first_row;
    if (const int r = stepRow(s, s->left_jumps, 1, [&](int row) { return row > hl[15]; }))
        return static_cast<int16_t>(r);
    return s->left_profile[3] > s->left_profile[4] + s->width_ladder[2] ? 1 : 0;
}

int16_t two_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = firstOfKind(s->right_bays, 4); b && b->last_row <= hl[11])
        return b->last_row;
    if (const int r = stepRow(s, s->right_jumps, -1, [&](int row) { return row <= hl[7]; }))
        return static_cast<int16_t>(r);
    return s->right_profile[0] > s->right_profile[1] + s->width_ladder[2] ? 1 : 0;
}

int16_t four_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = lastOfKind(s->right_bays, 2); b && b->first_row > hl[14])
        return b->first_row;
    if (const int r = stepRow(s, s->right_jumps, 1, [&](int row) { return row > hl[15]; }))
        return static_cast<int16_t>(r);
    return s->right_profile[4] > s->right_profile[3] + s->width_ladder[2] ? s->right_profile[9] : 0;
}

void corner(FRE_CHAR_STATE* s)
{
    s->prone_8 = eight_prone(s);
    s->prone_6 = six_prone(s);
    s->prone_2 = two_prone(s);
    s->prone_4 = four_prone(s);
    int16_t top = 0, row = 0;
    wing_detect(s, &top, &row);
    if (s->wing_row == 0)
        s->wing_row2 = top;
    if (s->wing_row2 == 0 && s->wing_row == 0)
        return;
    if (s->wing_row2 != 0 && top < 2) {
        s->wing_row2 = 0;
        if (s->wing_row == 0)
            return;
    }
    if (s->prone_8 != 0 && top <= s->prone_8)
        s->prone_8 = 0;
    if (s->prone_2 != 0 && top <= s->prone_2)
        s->prone_2 = 0;
}

} // extern "C"

// ---- the thin neck and the two-sided wing ----

namespace {

struct Rows {
    const FRE_CHAR_STATE* s;
    int h, w;
    explicit Rows(const FRE_CHAR_STATE* st) : s(st), h(st->height), w(st->width) {}
    bool in(int r) const { return r >= 0 && r < h; }
    int n(int r) const { return in(r) ? s->gap_table[r].count : 0; }
    int L(int r) const { return in(r) ? s->gap_table[r].runs[0].length : w; }
    int R(int r) const { return n(r) > 0 ? s->gap_table[r].runs[n(r) - 1].length : L(r); }
    int E(int r) const { return n(r) > 1 ? s->gap_table[r].runs[n(r) - 1].start : 0; }
    int X(int r) const { return n(r) > 1 ? E(r) - L(r) : -w; }
    // start of white run 1: one past the first black run
    int S(int r) const { return n(r) > 1 ? s->gap_table[r].runs[1].start : 0; }
    int F(int r) const { return S(r) - L(r); }
    // start of white run i (0 when the row has none)
    int runStart(int r, int i) const { return i >= 0 && i < n(r) ? s->gap_table[r].runs[i].start : 0; }
    // row moved up over the rows directly above with the same L and S, not above base
    int plateauTop(int r, int base) const
    {
        int top = r;
        while (top - 1 >= std::max(base, 0) && L(top - 1) == L(r) && S(top - 1) == S(r))
            --top;
        return top;
    }
};

int anyBay(const FRE_CHAR_STATE* s)
{
    return s->deep_top_bays->count + s->deep_bottom_bays->count + s->shallow_top_bays->count +
           s->shallow_bottom_bays->count + s->left_bays->count + s->right_bays->count;
}

// The one right bay of kind 4 in the upper half, when it is the only one.
const FRE_REGION* upperRightBay(const FRE_CHAR_STATE* s, int lastBelow, int firstBelow)
{
    const FRE_REGION_LIST* rb = s->right_bays;
    if (rb->count != 1 || rb->regions[0].kind != 4)
        return nullptr;
    const FRE_REGION& b = rb->regions[0];
    return b.last_row < lastBelow && b.first_row < firstBelow ? &b : nullptr;
}

} // namespace

extern "C" {

void wing_detect(FRE_CHAR_STATE* s, int16_t* outTop, int16_t* outRow)
{
    s->wing_row = s->wing_row2 = s->wing_lim_a = s->wing_lim_b = 0;
    *outTop = *outRow = 0;
    const Rows G(s);
    const int h = G.h, w = G.w;
    if (h <= 0 || w <= 0)
        return;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int16_t* rp = s->right_profile;
    const int16_t* lj = s->left_jumps;
    const int16_t* rj = s->right_jumps;
    const FRE_REGION_LIST* rb = s->right_bays;
    const FRE_REGION_LIST* lo = s->loops;
    const int ls = s->left_stroke, rs = s->right_stroke;
    const int low = w >= hl[7] && hl[3] <= 6 ? hl[4] : hl[3];

    // 1. the band and the run limit
    int start = 0, end = hl[14], k = 2;
    if (rb->count == 2) {
        const FRE_REGION &b0 = rb->regions[0], &b1 = rb->regions[1];
        if (!(b0.kind == 4 && b1.kind == 2 && lo->count == 1 && s->shallow_top_bays->count == 0 &&
              s->shallow_bottom_bays->count == 0 && b0.last_row < b1.first_row &&
              b1.last_row <= lo->regions[0].first_row))
            return;
        start = b1.last_row - 1;
        end = lo->regions[0].first_row + 1;
        k = 3;
    } else if (rb->count >= 3) {
        return;
    } else if (const FRE_REGION* b = upperRightBay(s, hl[11], hl[6])) {
        start = s->char_type == 2 ? b->last_row + 1 : b->first_row + 2;
        k = 3;
    } else if (rb->count == 0 && rp[10] == 1 && s->top_right_col > wl[11] && std::abs(rp[11]) < hl[5] &&
               s->char_type > 2) {
        start = std::abs(rp[11]) + 2;
    } else {
        const int jr = std::abs(rj[1]);
        const bool step = rj[0] > 0 && rj[1] < 0 && jr <= hl[5] && s->top_left_col >= wl[7] &&
                          s->top_right_col > wl[13] && s->foot_right - s->foot_left <= wl[5] &&
                          !(s->prone_6 == 0 && s->prone_4 != 0 && (s->char_type == 2 || s->top_offset > 5)) &&
                          (w <= hl[13] || (w < hl[15] && s->foot_left > 1 && s->foot_right > 1)) &&
                          (lj[0] == 0 || std::abs(lj[1]) > jr);
        if (step)
            start = ls == 2 && w < hl[11] && s->top_right_col <= w / 2 + wl[7] ? jr - 1 : jr + 1;
        else
            start = s->char_type > 4 ? hl[3] : hl[2];
    }
    if (lo->count == 2 && lo->regions[0].last_row < lo->regions[1].first_row) {
        k = 2;
        start = lo->regions[0].last_row + 1;
        end = lo->regions[1].first_row - 1;
    } else if (anyBay(s) == 0 && lo->count == 0 && rs == -2 && ls == 2 && s->char_type == 4 && rj[0] == 1 &&
               rj[1] < 0 && std::abs(rj[1]) < hl[7]) {
        k = 2;
        start = std::abs(rj[1]) + 1;
    }
    if (start < 0 || end > h - 1)
        return;

    // 2. the scan for the longest first run and the narrowest row
    int base = 0, maxF = -1, rF = 0, mn = 9999, rM = 0, cross = -999;
    bool crossUsed = false;
    for (int r = start; r <= end && r + 2 < h; ++r) {
        if (G.n(r) > k && G.n(r + 1) > k && G.n(r + 2) > k) {
            if (maxF > 0)
                break;
            base = r + 1;
            continue;
        }
        if (G.F(r) >= maxF) {
            maxF = G.F(r);
            rF = r;
        }
        if (G.X(r) <= 1 && hl[3] < r && r <= hl[9] && rp[10] <= 1 && G.X(r + 1) > 1) {
            // 3. a thin neck
            const bool plain = (ls == 2 || rs == -2) && lj[0] == 0 && rj[0] == 0 && w > hl[13] &&
                               s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count == 0 &&
                               s->left_bays->count == 0 && rb->count == 0 && s->top_left_col >= wl[17] &&
                               s->bottom_right_col <= wl[5];
            if (!plain) {
                s->wing_row = static_cast<int16_t>(r);
                *outTop = *outRow = static_cast<int16_t>(r);
            }
            return;
        }
        if (G.n(r) == 2 && G.n(r + 1) == 2)
            cross = G.E(r + 1) - G.L(r);
        const bool viaCross = cross >= 0 && cross < G.X(r);
        const int cand = viaCross ? cross : G.X(r);
        if (cand <= mn) {
            mn = cand;
            rM = r;
            crossUsed = viaCross;
        }
    }

    // 4. a pinch of both outlines at the narrowest row
    if (rb->count == 0 || (rb->count == 1 && rb->regions[0].kind != 4)) {
        const int steps[2][2] = {{wl[1], 6}, {std::max<int>(wl[2], 2), 7}};
        for (const auto& p : steps) {
            const int step = p[0];
            int tol = step > 1 ? step - 1 : step;
            if (!(mn <= p[1] && rM <= hl[9]))
                continue;
            if (rM >= rF && maxF - mn > 4 && rM >= hl[7])
                break;
            const int top = G.plateauTop(rM, base);
            if (!(rM >= low && rp[0] - G.S(rM) <= 3))
                continue;
            const int up = top <= 1 ? 0 : G.L(top) - G.L(top - 2);
            const int down = top + 2 > h - 1 ? 0 : G.L(top) - G.L(top + 2);
            int eUp = 0, eDown = 0;
            if (crossUsed) {
                if (rM + 4 <= h - 1) {
                    eUp = G.S(rM + 2) - G.S(rM);
                    eDown = G.S(rM + 2) - G.S(rM + 4);
                }
                ++tol;
            } else {
                eUp = top <= 1 ? 0 : G.S(top) - G.S(top - 2);
                eDown = top + 2 > h - 1 ? 0 : G.S(top) - G.S(top + 2);
            }
            if (!(up >= step && down >= step && eUp <= -tol && eDown <= -tol))
                continue;
            const bool thinStem = rs == -1 && ls == 1 && 3 * w < h && hl[4] < w && up == 1 && eUp == -1 &&
                                  down == 1 && eDown == -1 &&
                                  !(s->top_foot_left <= 0 && s->prone_8 == 0 && (rM < hl[9] || rM < 2 * w)) &&
                                  s->top_foot_right == 0 && lj[0] == 0 && rj[0] == 0;
            if (thinStem)
                return;
            s->wing_row = static_cast<int16_t>(rM);
            *outTop = static_cast<int16_t>(top);
            *outRow = static_cast<int16_t>(rM);
            return;
        }
    }

    // 5. a two-sided wing at the row of the longest first run
    if (maxF < 0)
        return;
    const int top = G.plateauTop(rF, base);
    if (top - base <= 1 || rF <= hl[2] ||
        (s->deep_bottom_bays->count > 0 && base == 0 && top <= hl[3] && s->char_type == 5))
        return;
    int t = wl[2];
    const FRE_REGION* ub = upperRightBay(s, hl[11], hl[6]);
    if (maxF < wl[14] ||
        (ub && (ub->open_end - ub->open_start <= 3 || (maxF <= wl[15] && w / 8 > 1))))
        t = 1;
    if (s->deep_bottom_bays->count == 1 && s->deep_top_bays->count == 0)
        t = 0;
    const int t1 = t > 1 ? t - 1 : t;
    const int m = h > 16 || w > hl[13] ? 1 : 0;
    const bool oneKind4 = rb->count == 1 && rb->regions[0].kind == 4;
    auto edgeRule = [&](int dL, int dE) { // for a row beyond the wing's first rows
        if (dL <= 1 && (dE > wl[11] || dE - dL > 4))
            return false;
        return dE > 1 || (dL <= wl[11] && dL - dE <= 2);
    };
    int upper = -1, dL = 0, dE = 0;
    for (int r = top - 1; r >= std::max(top - hl[4], m) && r >= 0; --r) {
        const int np = G.n(r) - (oneKind4 && r <= rb->regions[0].last_row ? 1 : 0);
        const int a = G.L(r) - G.L(top), e = G.E(top) - G.runStart(r, np - 1);
        if (!(a >= wl[1] && e >= t1))
            continue;
        if (top <= hl[4] || edgeRule(a, e)) {
            upper = r;
            dL = a;
            dE = e;
            break;
        }
    }
    if (upper < 0)
        return;
    if (t > 0) {
        const bool small = h <= 16 && w <= hl[13];
        const bool plainNarrow = h <= 26 && (h > 16 || w > hl[13]) && w <= 9 && w >= hl[7] && lj[0] == 0 &&
                                 (rj[0] == 0 || (rj[0] == 1 && rj[1] > hl[17])) && s->left_bays->count == 0 &&
                                 rb->count == 0 && s->deep_top_bays->count == 0 &&
                                 s->deep_bottom_bays->count == 0 && lo->count == 0 && rF >= hl[4];
        const bool underBay = !(h > 20 && w >= hl[11]) && oneKind4 && rb->regions[0].last_row < hl[11] &&
                              rF > hl[4] && rF > rb->regions[0].last_row;
        if (small || plainNarrow || underBay)
            t = 0;
    }
    int lower = -1, dL2 = 0, dE2 = 0;
    for (int r = rF + 1; r <= std::min<int>(rF + hl[4], hl[14]) && r < h; ++r) {
        const int a = G.L(r) - G.L(rF), e = G.E(rF) - G.E(r);
        if (!((a >= 1 && e >= t + 1) || (a >= t + 1 && e >= 1)))
            continue;
        if (rF <= hl[4] || edgeRule(a, e)) {
            lower = r;
            dL2 = a;
            dE2 = e;
            break;
        }
    }
    if (lower < 0)
        return;
    if (lower - upper >= hl[7] && hl[7] > 4 && (dL2 <= 1 || dE2 <= 1))
        return;
    *outTop = static_cast<int16_t>(top);
    *outRow = static_cast<int16_t>(rF);
    s->wing_row2 = 1; // corner puts the wing's top row here
    s->wing_lim_a = static_cast<int16_t>(std::max(dL, dL2));
    s->wing_lim_b = static_cast<int16_t>(std::max(dE, dE2));
}

} // extern "C"
