// Hook, neck and cross probes of the verifier toolkit: bays open to the
// side, the narrowest passage of a region or a stroke, crossing strokes, a
// bar across a stem and a small notch at the top. They write only the
// caller's variables.
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

namespace {

int n(const FRE_CHAR_STATE* s, int r) { return s->gap_table[r].count; }
int L(const FRE_CHAR_STATE* s, int r) { return s->gap_table[r].runs[0].length; }
int S(const FRE_CHAR_STATE* s, int r) { return n(s, r) > 1 ? s->gap_table[r].runs[1].start : 0; }
int F(const FRE_CHAR_STATE* s, int r) { return S(s, r) - L(s, r); }
int R(const FRE_CHAR_STATE* s, int r)
{
    return n(s, r) > 0 ? s->gap_table[r].runs[n(s, r) - 1].length : s->gap_table[r].runs[0].length;
}
// Width of the second black run (between white runs 1 and 2), or 0.
int secondBlack(const FRE_CHAR_STATE* s, int r)
{
    if (n(s, r) < 3)
        return 0;
    const FRE_GAP_ROW& g = s->gap_table[r];
    return g.runs[2].start - (g.runs[1].start + g.runs[1].length);
}

void hooks(FRE_CHAR_STATE* s, int16_t* o8, int16_t* o6, int16_t* o2, int16_t* o4, bool big)
{
    *o8 = *o6 = *o2 = *o4 = 0;
    const FRE_REGION_LIST* lb = s->left_bays;
    const FRE_REGION_LIST* rb = s->right_bays;
    if (lb->count >= 3 || rb->count >= 3) {
        *o8 = *o6 = *o2 = *o4 = 1;
        return;
    }
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    auto set = [&](int kind) {
        (kind == 8 ? *o8 : kind == 6 ? *o6 : kind == 2 ? *o2 : *o4) = 1;
    };
    if (lb->count == 2 && lb->regions[0].kind == lb->regions[1].kind && (lb->regions[0].kind == 8 || lb->regions[0].kind == 6))
        set(lb->regions[0].kind);
    if (rb->count == 2 && rb->regions[0].kind == rb->regions[1].kind && (rb->regions[0].kind == 2 || rb->regions[0].kind == 4))
        set(rb->regions[0].kind);
    for (const FRE_REGION_LIST* l : {lb, rb})
        for (int i = 0; i < l->count; ++i) {
            const FRE_REGION& r = l->regions[i];
            if (r.kind != 8 && r.kind != 6 && r.kind != 2 && r.kind != 4)
                continue;
            if (big) {
                if (r.last_row - r.first_row >= h / 2)
                    set(r.kind);
            } else if (((r.kind == 8 || r.kind == 2) && r.first_row < h / 2 - hl[2]) ||
                       ((r.kind == 6 || r.kind == 4) && r.last_row > hl[14])) {
                set(r.kind);
            }
        }
}

} // namespace

extern "C" {

void FRE_check_big_hook(FRE_CHAR_STATE* s, int16_t* o8, int16_t* o6, int16_t* o2, int16_t* o4)
{
    hooks(s, o8, o6, o2, o4, true);
}

void FRE_check_small_hook(FRE_CHAR_STATE* s, int16_t* o8, int16_t* o6, int16_t* o2, int16_t* o4)
{
    hooks(s, o8, o6, o2, o4, false);
}

void FRE_real_neck(FRE_CHAR_STATE* s, int16_t* colA, int16_t* rowA, int16_t* colB, int16_t* rowB, int k,
                   int maxRuns, int listSel, int index, int from, int to)
{
    const int h = s->height;
    const FRE_REGION_LIST* list = listSel == 1   ? s->left_bays
                                  : listSel != 0 ? s->right_bays
                                  : from == 0    ? s->deep_top_bays
                                  : to == h - 1  ? s->deep_bottom_bays
                                                 : s->right_bays;
    if (index < 0 || index >= FRE_MAX_REGIONS || k < 1 || k > FRE_MAX_RUNS)
        return;
    const FRE_REGION& reg = list->regions[index];
    *colA = reg.open_start;
    *colB = reg.open_end;
    *rowA = *rowB = reg.open_row;
    int maxStart = *colA, maxRow = -1, minEnd = *colB, minRow = -1;
    for (int r = std::max(from, 0); r <= std::min(to, h - 1); ++r) {
        if (n(s, r) > maxRuns || (listSel == 0 && n(s, r) < k + 1))
            break;
        if (k - 1 >= n(s, r))
            continue;
        const FRE_RUN& run = s->gap_table[r].runs[k - 1];
        const int st = run.start, en = run.start + run.length - 1;
        if (st > maxStart) {
            maxStart = st;
            maxRow = r;
        }
        if (en < minEnd) {
            minEnd = en;
            minRow = r;
        }
    }
    if (maxStart > *colA && maxRow >= 0 && maxRow != from) {
        *colA = static_cast<int16_t>(maxStart);
        *rowA = static_cast<int16_t>(maxRow);
    }
    if (minEnd < *colB && minRow >= 0 && minRow != from) {
        *colB = static_cast<int16_t>(minEnd);
        *rowB = static_cast<int16_t>(minRow);
    }
}

void FRE_top_bottom_neck(FRE_CHAR_STATE* s, int16_t* outRow, int band)
{
    *outRow = 0;
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    const int first = band == 0 ? hl[3] : hl[15], last = std::min<int>(band == 0 ? hl[7] : hl[19], h - 1);
    int m = -1, best = 1 << 30;
    for (int r = first; r <= last; ++r) {
        if (n(s, r) > 2)
            return;
        if (n(s, r) == 2 && F(s, r) <= best) {
            best = F(s, r);
            m = r;
        }
    }
    if (m < 3 || (h - 1) - m < 3)
        return;
    const int q = m / 2;
    const int a = std::max(L(s, m) - L(s, q), L(s, m) - L(s, q + 1));
    const int b1 = S(s, m) - S(s, q), b2 = S(s, m) - S(s, q + 1);
    const int b = std::abs(b1) > std::abs(b2) ? b1 : b2;
    const int lower = std::min(m + q - 1, last);
    const int c = L(s, m) - L(s, lower), d = S(s, m) - S(s, lower);
    if (m >= hl[19] && a <= 1 && c <= 1 && b > -2 && d > -2)
        return;
    if (((a > 0 || c > 2) && b < 0 && c > 0 && d < 0) || (c > 1 && d < -1 && (a > 1 || b <= -2)) ||
        (s->right_stroke == -2 && s->left_stroke == 2 && c >= 1 && b <= -2 && d <= -1))
        *outRow = static_cast<int16_t>(m);
}

int FRE_right_bottom_hook(FRE_CHAR_STATE* s, int16_t* outFirst, int16_t* outEnd, int16_t* outRow, int16_t* outSize,
                          int from, int to)
{
    const int h = s->height;
    if (from < 0 || from > h - 1 || to < 0 || to > h - 1)
        return 0;
    *outFirst = *outEnd = *outRow = -1;
    *outSize = 0;
    int r = from;
    while (r <= to && !(n(s, r) == 3 && secondBlack(s, r) > 1))
        ++r;
    if (r > to)
        return 0;
    *outFirst = static_cast<int16_t>(r);
    int minW = secondBlack(s, r), minRow = r, maxW = minW, maxRow = r;
    int q = r + 1;
    for (; q <= to; ++q) {
        if (n(s, q) != 3)
            break;
        const int wd = secondBlack(s, q);
        if (wd < minW) {
            minW = wd;
            minRow = q;
        } else if (wd > maxW) {
            maxW = wd;
            maxRow = q;
        }
    }
    *outEnd = static_cast<int16_t>(std::min(q, to));
    *outRow = static_cast<int16_t>(maxRow);
    *outSize = static_cast<int16_t>(minRow >= maxRow ? maxW - minW : minW - maxW);
    return 1;
}

static void crossing(FRE_CHAR_STATE* s, int16_t* o1, int16_t* o2, int16_t* o3, int from, int to, bool three)
{
    *o1 = *o2 = *o3 = 0;
    const int h = s->height, w = s->width;
    const int mid = h / 2;
    if (h < 1 || n(s, mid) <= 2)
        return;
    const int a = S(s, mid), b = s->gap_table[mid].runs[1].length;
    int minB = 1 << 30, st = 0, m = 0;
    for (int r = std::max(from, 4); r <= std::min(to, h - 1); ++r) {
        if (n(s, r) <= 2)
            break;
        const bool admitted = n(s, r) == 3 || (three && n(s, r) == 4);
        if (admitted && s->gap_table[r].runs[1].length < minB) {
            minB = s->gap_table[r].runs[1].length;
            st = s->gap_table[r].runs[1].start;
            m = r;
        }
    }
    if (m == 0)
        return;
    const int t = st + minB - 1;
    if (minB <= (2 * b) / 3) {
        const int e = a + b - 1;
        const bool firstCase = three ? (st - a > 1 && e > st) : (st - a > 1 && e >= st);
        if (firstCase) {
            if (a < t)
                *o1 = static_cast<int16_t>(m);
        } else if (a < t && e > t && e - st > 1) {
            *o2 = static_cast<int16_t>(m);
        }
    } else if (m >= h / 3 && st > w / 2) {
        *o1 = static_cast<int16_t>(m);
    }
    if (n(s, m) == 3 && secondBlack(s, m) + 1 >= 2 * F(s, m))
        *o3 = static_cast<int16_t>(m);
}

void FRE_cross(FRE_CHAR_STATE* s, int16_t* o1, int16_t* o2, int16_t* o3, int from, int to)
{
    crossing(s, o1, o2, o3, from, to, false);
}

void FRE_th_cross(FRE_CHAR_STATE* s, int16_t* o1, int16_t* o2, int16_t* o3, int from, int to)
{
    crossing(s, o1, o2, o3, from, to, true);
}

int FRE_cross_detect(FRE_CHAR_STATE* s, int from, int to)
{
    const int h = s->height, w = s->width;
    from = std::max(from, 0);
    to = std::min(to, h - 1);
    if (to - from + 1 < 3)
        return 0;
    int16_t minL, mL, maxL1, aL, maxL2, bL, minR, mR, maxR1, aR, maxR2, bR;
    // the measures' ranges leave out their last row
    FRE_h_min_w(s, &minL, &mL, from, to + 1, 0);
    FRE_h_max_w(s, &maxL1, &aL, from, mL + 1, 0);
    FRE_h_max_w(s, &maxL2, &bL, mL, to + 1, 0);
    if (mL == from || minL == maxL2)
        return 0;
    FRE_h_min_w(s, &minR, &mR, from, to + 1, 1);
    FRE_h_max_w(s, &maxR1, &aR, from, mR + 1, 1);
    FRE_h_max_w(s, &maxR2, &bR, mR, to + 1, 1);
    if (mR == from || minR == maxR2)
        return 0;
    if (maxL1 == minL && maxL2 == minL)
        return 0;
    if ((mL < aR && L(s, aR) == maxL2) || (mR < aL && R(s, aL) == maxR2))
        return 0;
    if (w - maxR1 < maxL2 || w - maxR2 < maxL1)
        return 0;
    if (n(s, from) == 3 || n(s, to) == 3)
        return 0;
    return (maxL1 > minL && maxL2 > minL && maxR1 > minR && maxR2 > minR && aL < mL && mL < bL && aR < mR &&
            mR < bR)
               ? 1
               : 0;
}

int FRE_r_minorcut_detect(FRE_CHAR_STATE* s)
{
    if (s->shallow_top_bays->count == 1)
        return 1;
    if (s->height < 1)
        return 0;
    if (n(s, 0) >= 3)
        return 1;
    if (n(s, 0) <= 1)
        return 0;
    if (L(s, 0) == 0 && R(s, 0) == 0)
        return 0;
    for (int r = 1; r <= s->height_ladder[3] - 1 && r < s->height; ++r) {
        if (n(s, r) != 3)
            continue;
        const FRE_RUN& w1 = s->gap_table[r].runs[1];
        if (w1.start + w1.length < L(s, r - 1) || S(s, r - 1) < S(s, r))
            return 1;
    }
    return 0;
}

} // extern "C"
