// Line re-check: lines that hold several touching text lines (descenders
// meeting the next line, a skewed block) are found by their thickness against
// their characters' present height and cut at the weakest points of a local
// projection; pieces that continue one another are joined and the lines put
// back into reading order.
#include "libs/glyphon/Kernel/segmentation/Lines.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The multiple-line check is a further step of line post-processing.

namespace {

using seg::attr;
using seg::usable;

// One line of pieces at most: a line asking for more cuts than this (a tiny
// present height against a great thickness) is cut into this many.
constexpr int kMaxPieces = 600;

// Frame 0 picks coord, and a nonzero frame picks ori_coord. Boxes from different frames must not
// be mixed in one comparison, so the same frame is passed down through each step.
OCR_COORDINATE rectOf(const OCR_LINE* l, int frame) { return frame == 0 ? l->coord : l->ori_coord; }

// lo and hi are the inclusive limits across the text line (x for 'v', y for other directions);
// along is the component's length in the reading direction, used as its weight in the projection.
struct Span {
    int lo, hi, along;
};
Span cpntSpan(const seg_component* c, char d, int frame)
{
    const int x1 = frame == 0 ? c->x1 : c->ox1, x2 = frame == 0 ? c->x2 : c->ox2;
    const int y1 = frame == 0 ? c->y1 : c->oy1, y2 = frame == 0 ? c->y2 : c->oy2;
    return d == 'v' ? Span{x1, x2, y2 - y1 + 1} : Span{y1, y2, x2 - x1 + 1};
}

int acrossSize(const OCR_LINE* l, char d, int frame)
{
    const OCR_COORDINATE r = rectOf(l, frame);
    return d == 'v' ? r.right - r.left + 1 : r.bottom - r.top + 1;
}

// Both links are cleared first, so line_free receives a line without components or successor.
// Callers must have handed the components to another line before this.
void releaseLine(OCR_LINE* l)
{
    l->lpCpnt = nullptr;
    l->lpNext = nullptr;
    line_free(l);
}

} // namespace

int reget_line_boundary(OCR_LINE* l)
{
    if (!usable(l))
        return 1;
    // The inverted box lets the first component set all four sides. A line without components
    // keeps this inverted box, so callers have to deal with empty lines themselves.
    l->coord = l->ori_coord = {32767, 32767, -32767, -32767};
    for (const seg_component* c = l->lpCpnt; usable(c); c = c->lpNext) {
        seg::grow(l->coord, c->x1, c->y1, c->x2, c->y2);
        seg::grow(l->ori_coord, c->ox1, c->oy1, c->ox2, c->oy2);
    }
    return 1;
}

// Returns -2 for a line without components, in which case nPresentHigh keeps its old value and
// both boxes are left inverted.
int re_calculate_boundary(OCR_LINE* l, const OCR_PAGE_PARAM* param)
{
    reget_line_boundary(l);
    int n = 0;
    for (const seg_component* c = l->lpCpnt; usable(c); c = c->lpNext)
        ++n;
    l->nCharCount = n;
    if (n == 0)
        return -2;
    l->nPresentHigh = get_present_high(l->lpCpnt, param);
    return 1;
}

// Gives the percentage of total thickness held by lines more than about twice as thick as their
// present height. With thicknesses 60 and 40 and present heights 20 and 30, only the first counts
// (20 < 30), giving 60. An empty list gives 0.
int check_abnormal_lines(const OCR_LINE* first, char d, int frame)
{
    int64_t total = 0, abnormal = 0;
    for (const OCR_LINE* l = first; usable(l); l = l->lpNext) {
        const int t = acrossSize(l, d, frame);
        total += t;
        if (l->nPresentHigh < t / 2)
            abnormal += t;
    }
    return total > 0 ? static_cast<int>(abnormal * 100 / total) : 0;
}

// Decides whether a component belongs to the band s..e; note that the end is passed before the
// start. A component strictly inside the band, or strictly covering it, belongs at once.
int in_line(char d, const seg_component* c, int e, int s, int frame)
{
    if (!usable(c))
        return 0;
    const Span sp = cpntSpan(c, d, frame);
    const int lo = sp.lo, hi = sp.hi;
    if (hi < s || lo > e)
        return 0;
    if ((lo > s && hi < e) || (lo < s && hi > e))
        return 1;
    // Here the component reaches or passes the far edge, or starts exactly on s; the part beyond e
    // may not exceed the part before it. For band 10..30, component 20..38 belongs (8 <= 10) but
    // 22..40 does not (10 > 8). Ties belong, so a component centred on a cut can match both
    // neighbouring bands.
    if (lo >= s)
        return hi - e <= e - lo ? 1 : 0;
    return s - lo <= hi - s ? 1 : 0;
}

// Finds the weakest position across the line inside the window, as an absolute coordinate near
// expected. A nonzero horizontal projects onto y, zero onto x. Returns -2 for an unusable line or
// a window without extent.
int get_line_profile(const OCR_LINE* l, const OCR_COORDINATE* window, int expected, int horizontal, int frame)
{
    if (!usable(l) || !window)
        return -2;
    const int start = horizontal ? window->top : window->left;
    const int end = horizontal ? window->bottom : window->right;
    if (start >= end)
        return -2;
    const char d = horizontal ? 'h' : 'v';
    std::vector<int32_t> profile(static_cast<size_t>(end - start + 1), 0);
    const int last = end - start;
    for (const seg_component* c = l->lpCpnt; usable(c); c = c->lpNext) {
        const Span s = cpntSpan(c, d, frame);
        if (!(s.hi > start && s.lo < end))
            continue;
        for (int q = std::max(s.lo, start); q <= std::min(s.hi, end); ++q) {
            const int i = q - start;
            // Each component adds twice its length at its own positions and once at both
            // neighbours, a 1-2-1 smoothing that keeps a single thin gap from standing out too
            // sharply.
            profile[static_cast<size_t>(i)] += 2 * s.along;
            if (i > 0)
                profile[static_cast<size_t>(i - 1)] += s.along;
            if (i < last)
                profile[static_cast<size_t>(i + 1)] += s.along;
        }
    }
    int best = 32767, bestIndex = 32767;
    const int want = expected - start;
    for (int i = 0; i <= last; ++i) {
        const int v = profile[static_cast<size_t>(i)];
        // A value at least 10 lower wins wherever it lies. Values within 9 of the best count as
        // equal, and the one nearer to expected wins, the later one on equal distance. So 47 at
        // distance 3 replaces 40 at distance 6.
        if (v <= best - 10) {
            best = v;
            bestIndex = i;
        } else if (std::abs(v - best) <= 9 && !(std::abs(bestIndex - want) < std::abs(i - want))) {
            best = v;
            bestIndex = i;
        }
    }
    return best == 32767 ? -2 : start + bestIndex;
}

// Moves components of L into the pieces chained behind holder, then links the non-empty pieces
// directly after L. Whatever no piece claims stays in L, which is how L becomes the part before
// the first cut. Pieces are consumed: each is either linked or released, and holder ends empty.
int re_distribute_cpnt_to_line(char d, OCR_LINE* L, OCR_LINE* holder, int frame, const OCR_PAGE_PARAM* param)
{
    seg_component* rest = L->lpCpnt;
    L->lpCpnt = nullptr;
    OCR_LINE* kept = nullptr;
    OCR_LINE** keptTail = &kept;
    for (OCR_LINE* n = holder->lpNext; usable(n);) {
        OCR_LINE* next = n->lpNext;
        // The band is read from ori_coord in both frames; this works because re_analysis_line
        // writes the same cuts into both boxes of a piece.
        const int s = d == 'v' ? n->ori_coord.left : n->ori_coord.top;
        const int e = d == 'v' ? n->ori_coord.right : n->ori_coord.bottom;
        seg_component** link = &rest;
        while (usable(*link)) {
            seg_component* c = *link;
            if (in_line(d, c, e, s, frame)) {
                *link = usable(c->lpNext) ? c->lpNext : nullptr;
                // The component is pushed on the front of the piece and is gone from rest, so a
                // component matching two bands goes to the earlier piece.
                c->lpNext = c->lpNext2 = usable(n->lpCpnt) ? n->lpCpnt : nullptr;
                n->lpCpnt = c;
            } else {
                link = &c->lpNext;
            }
        }
        // From here the piece's boxes are the true extent of its components, no longer the cut
        // band, so this must come after the matching loop.
        if (re_calculate_boundary(n, param) == -2) {
            releaseLine(n);
        } else {
            n->lpNext = nullptr;
            *keptTail = n;
            keptTail = &n->lpNext;
        }
        n = next;
    }
    holder->lpNext = nullptr;
    // Unlinking above changed only lpNext, so lpNext2 is rebuilt to follow the same chain.
    for (seg_component* c = rest; usable(c); c = c->lpNext)
        c->lpNext2 = c->lpNext;
    L->lpCpnt = rest;
    if (kept) {
        *keptTail = usable(L->lpNext) ? L->lpNext : nullptr;
        L->lpNext = kept;
    }
    // If the pieces took everything, L takes over the contents of the first piece and that emptied
    // piece is released. L itself must survive, since callers still hold it as list head or reach
    // it from the preceding line.
    if (re_calculate_boundary(L, param) == -2 && kept) {
        OCR_LINE* f = L->lpNext;
        L->coord = f->coord;
        L->ori_coord = f->ori_coord;
        L->lpCpnt = f->lpCpnt;
        L->nCharCount = f->nCharCount;
        L->nPresentHigh = f->nPresentHigh;
        L->lpNext = f->lpNext;
        releaseLine(f);
    }
    return 1;
}

// Estimates a typical line thickness T, then cuts each line that is too thick for it. Returns 2 if
// pieces were made, so that the caller merges and sorts, otherwise 1. The list is changed in
// place, but its first node stays the head.
int re_analysis_line(OCR_PAGE_IMAGE* /*image*/, OCR_LINE* first, char d, int frame, const OCR_PAGE_PARAM* param)
{
    // Line statistics, sized to the list.
    std::vector<int> sizes, highs;
    for (const OCR_LINE* l = first; usable(l); l = l->lpNext) {
        const int t = acrossSize(l, d, frame);
        // Lines over twice their present height are the suspects, so they must not raise the
        // typical thickness.
        if (t > 2 * l->nPresentHigh)
            continue;
        sizes.push_back(t);
        highs.push_back(l->nPresentHigh);
    }
    const int k = static_cast<int>(sizes.size());
    int T = 0;
    double c = 0;
    if (k > 0) {
        int64_t sum = 0;
        for (int t : sizes)
            sum += t;
        T = static_cast<int>(sum / k);
        double sq = 0;
        for (int t : sizes)
            sq += static_cast<double>(t - T) * (t - T);
        const double s = std::sqrt(sq / k);
        c = T != 0 ? s / T : 0;
    }
    int m = k;
    // When the spread exceeds 0.4 of the mean, T is taken again from lines below 1.5 times their
    // present height. Thicknesses 20, 20, 20, 100 with heights 18, 18, 18, 50 have mean 40 and
    // spread about 0.87; the last line (ratio 2) drops out and T becomes 20.
    if (c > 0.4) {
        int64_t sum = 0;
        m = 0;
        for (int i = 0; i < k; ++i) {
            const float ratio = highs[static_cast<size_t>(i)] < 1
                                    ? 2.0f
                                    : static_cast<float>(sizes[static_cast<size_t>(i)]) / highs[static_cast<size_t>(i)];
            if (ratio < 1.5f) {
                sum += sizes[static_cast<size_t>(i)];
                ++m;
            }
        }
        T = m ? static_cast<int>(sum / m) : 0;
    }
    // Without at least two thirds of the sampled lines behind it, T is no usable measure and
    // nothing is cut. This also covers an empty sample.
    if (3 * m < 2 * k || T < 1 || m < 1)
        return 1;

    bool split = false;
    for (OCR_LINE* L = first; usable(L);) {
        // Taken before cutting, because new pieces are linked right after L and are not to be cut
        // again in this pass.
        OCR_LINE* next = L->lpNext;
        const int h = L->nPresentHigh;
        const float r = h > 0 ? static_cast<float>(T) / h : 0.0f;
        // T is the unit unless it differs from this line's present height by more than a factor of
        // two; then the line is measured by its own height. With T 30 and height 12 the ratio is
        // 2.5, so 12 is used.
        const int u = (r != 0 && (r > 2.0f || r < 0.5f)) ? h : T;
        const int size = acrossSize(L, d, frame);
        const float ratio = u > 0 ? static_cast<float>(size) / u : 0.0f;
        const float rest = u > 0 ? static_cast<float>(size % u) / u : 0.0f;
        if (ratio > 1.5f) {
            int n = static_cast<int>(ratio);
            // A small remainder is slack rather than another line. With unit 30, thickness 100
            // leaves 0.33 and gets 2 cuts (3 lines), while 110 leaves 0.67 and gets 3 cuts (4
            // lines).
            if (rest < 0.35f)
                --n;
            n = std::clamp(n, 1, kMaxPieces - 1);
            const OCR_COORDINATE R = rectOf(L, frame);
            const int nearEdge = d == 'v' ? R.left : R.top;
            const int farEdge = d == 'v' ? R.right : R.bottom;
            // Cuts are expected at equal steps, each searched half a step to either side.
            // Thickness 100 with 2 cuts gives step 33 and half 16, so neighbouring windows share
            // at most an edge and the cuts keep their order.
            const int step = size / (n + 1), half = step >> 1;
            std::vector<int> cuts(static_cast<size_t>(n) + 1);
            int p = nearEdge + step;
            for (int i = 0; i < n; ++i, p += step) {
                OCR_COORDINATE w = R;
                if (d == 'v')
                    w.left = p - half, w.right = p + half;
                else
                    w.top = p - half, w.bottom = p + half;
                cuts[static_cast<size_t>(i)] = get_line_profile(L, &w, p, d == 'v' ? 0 : 1, frame);
            }
            // The last piece runs to the far edge. The strip before the first cut gets no piece,
            // since L keeps it; n cuts thus give up to n + 1 lines.
            cuts[static_cast<size_t>(n)] = farEdge;
            OCR_LINE holder{};
            OCR_LINE* tail = &holder;
            for (int i = 0; i < n; ++i) {
                OCR_LINE* piece = line_alloc();
                if (OCR_ALLOC_FAILED(piece))
                    break; // the pieces made so far take their share
                piece->coord = L->coord;
                piece->ori_coord = L->ori_coord;
                const int a = cuts[static_cast<size_t>(i)], b = cuts[static_cast<size_t>(i) + 1];
                for (OCR_COORDINATE* q : {&piece->coord, &piece->ori_coord}) {
                    if (d == 'v')
                        q->left = a, q->right = b;
                    else
                        q->top = a, q->bottom = b;
                }
                piece->nDirection = d;
                std::memcpy(piece->attri, L->attri, 4);
                // A provisional value; re_calculate_boundary replaces it once the piece has
                // components.
                piece->nPresentHigh = L->nPresentHigh;
                piece->nState = L->nState;
                piece->lpNext = nullptr;
                tail->lpNext = piece;
                tail = piece;
            }
            if (holder.lpNext) {
                re_distribute_cpnt_to_line(d, L, &holder, frame, param);
                split = true;
            }
        }
        L = next;
    }
    return split ? 2 : 1;
}

// Tells whether two lines should be joined. They must lie on the same row or column to within a
// quarter of the tolerance, and the gap between their ends must be below half of it.
int line_overlap(const OCR_LINE* a, const OCR_LINE* b, char d, int tolerance, int frame, int flag)
{
    if (d != 'h' && d != 'v')
        return 0;
    const OCR_COORDINATE A = rectOf(a, frame), B = rectOf(b, frame);
    const int q = tolerance >> 2;
    int dist = 0, s = 0;
    if (d == 'h') {
        if (A.top > B.bottom + q || A.bottom + q < B.top)
            return 0;
        // Doubled centre distance; less the summed lengths in s, it is twice the gap between the
        // ends, negative when they overlap.
        dist = std::abs((A.left + A.right) - (B.left + B.right));
        s = (A.right - A.left) + (B.right - B.left);
    } else {
        if (A.left > B.right + q || A.right + q < B.left)
            return 0;
        dist = std::abs((A.top + A.bottom) - (B.top + B.bottom));
        s = (A.bottom - A.top) + (B.bottom - B.top);
    }
    if (dist >= s + tolerance)
        return 0;
    // Without flag, a long overlap rules joining out. With tolerance 20, spans 0..100 and 106..200
    // give 206 against 194 and join; 0..100 and 60..160 give 120 against 200 and join only with
    // flag set.
    return flag ? 1 : (dist > s - tolerance ? 1 : 0);
}

// Returns 1 when a should come after b. Rows go top to bottom, judged against b's middle, and
// lines crossing that middle go left to right by centre.
int swap_line(const OCR_LINE* a, const OCR_LINE* b, char d, int frame)
{
    const OCR_COORDINATE A = rectOf(a, frame), B = rectOf(b, frame);
    if (d == 'h') {
        const int mid = (B.top + B.bottom) >> 1;
        if (A.top > mid)
            return 1;
        if (A.bottom <= mid)
            return 0;
        return A.left + A.right > B.left + B.right ? 1 : 0;
    }
    if (d == 'v')
        return A.left <= B.right ? 1 : 0;
    return 0;
}

// Appends b's components to a and releases b, so the caller must have unlinked b first and must
// not use it afterwards.
int merge_line(OCR_LINE* a, OCR_LINE* b, const OCR_PAGE_PARAM* param)
{
    seg_component* last = nullptr;
    for (seg_component* c = a->lpCpnt; usable(c); c = c->lpNext)
        last = c;
    seg_component* moved = usable(b->lpCpnt) ? b->lpCpnt : nullptr;
    if (last)
        last->lpNext = last->lpNext2 = moved;
    else
        a->lpCpnt = moved;
    a->nCharCount += b->nCharCount;
    a->nPresentHigh = get_present_high(a->lpCpnt, param);
    releaseLine(b);
    reget_line_boundary(a);
    return 1;
}

namespace {

// Joins matching lines, then sorts what is left and relinks it. Returns -2 with the order
// untouched if no line remains, or fewer than two when flag is set; joins already made stay.
int mergeAndSort(OCR_SUBBLOCK* s, char d, int frame, int flag)
{
    for (OCR_LINE* a = s->lpLine; usable(a); a = a->lpNext) {
        OCR_LINE** link = &a->lpNext;
        while (usable(*link)) {
            OCR_LINE* b = *link;
            if (line_overlap(a, b, d, s->nCharSize, frame, flag)) {
                *link = usable(b->lpNext) ? b->lpNext : nullptr;
                merge_line(a, b, &s->PageParam);
            } else {
                link = &b->lpNext;
            }
        }
    }
    std::vector<OCR_LINE*> lines;
    for (OCR_LINE* l = s->lpLine; usable(l); l = l->lpNext)
        lines.push_back(l);
    if (lines.size() < (flag ? 2u : 1u))
        return -2;
    // A plain exchange sort ends after a fixed number of comparisons whatever swap_line answers.
    // That function is no strict weak ordering, since in 'v' a line compared with itself asks for
    // a swap, so std::sort could not use it.
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (swap_line(lines[i], lines[j], d, frame))
                std::swap(lines[i], lines[j]);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->lpNext = i + 1 < lines.size() ? lines[i + 1] : nullptr;
    s->lpLine = lines.front();
    return 1;
}

} // namespace

int sort_sblk_line(OCR_SUBBLOCK* s, char d, int frame)
{
    return usable(s) ? mergeAndSort(s, d, frame, 0) : -2;
}

int sort_tab_sblk_line(OCR_SUBBLOCK* s, char d, int frame)
{
    if (!usable(s))
        return -2;
    const int quarter = s->nCharSize >> 2, half = s->nCharSize >> 1;
    OCR_LINE** link = &s->lpLine;
    while (usable(*link)) {
        OCR_LINE* l = *link;
        const bool v = d == 'v';
        const int across = v ? l->coord.right - l->coord.left + 1 : l->coord.bottom - l->coord.top + 1;
        const int nearEdge = v ? l->coord.left : l->coord.top, farEdge = v ? l->coord.right : l->coord.bottom;
        const int sNear = v ? s->coord.left : s->coord.top, sFar = v ? s->coord.right : s->coord.bottom;
        if (across - 1 < quarter && (nearEdge < sNear + half || farEdge + half > sFar)) {
            *link = usable(l->lpNext) ? l->lpNext : nullptr;
            // Cut off from its successor, so that freeing this line cannot involve the rest of the
            // list.
            l->lpNext = nullptr;
            line_free(l);
        } else {
            link = &l->lpNext;
        }
    }
    return mergeAndSort(s, d, frame, 1);
}

// Copies lines and their components behind holder, so that a trial cut leaves the originals alone.
// On -1 the copies made so far hang on holder and the caller still has to free them.
int dup_line(const OCR_LINE* first, OCR_LINE* holder)
{
    OCR_LINE* tail = holder;
    for (const OCR_LINE* l = first; usable(l); l = l->lpNext) {
        OCR_LINE* copy = line_alloc();
        if (OCR_ALLOC_FAILED(copy))
            return -1;
        *copy = *l;
        // The struct copy duplicated the pointers too; they are cleared so that the copy does not
        // share characters, components or successor with the original.
        copy->lpChar = nullptr;
        copy->lpNext = nullptr;
        copy->lpCpnt = nullptr;
        seg_component** ctail = &copy->lpCpnt;
        for (const seg_component* c = l->lpCpnt; usable(c); c = c->lpNext) {
            seg_component* cc = cpnt_alloc();
            if (OCR_ALLOC_FAILED(cc))
                break;
            *cc = *c;
            cc->lpNext = cc->lpNext2 = nullptr;
            *ctail = cc;
            ctail = &cc->lpNext;
        }
        for (seg_component* c = copy->lpCpnt; c; c = c->lpNext)
            c->lpNext2 = c->lpNext;
        tail->lpNext = copy;
        tail = copy;
    }
    return 1;
}

// Frees the lines behind holder but not holder itself, which re_check_line keeps on the stack.
int free_line_list(OCR_LINE* holder)
{
    for (OCR_LINE* l = holder->lpNext; usable(l);) {
        OCR_LINE* next = l->lpNext;
        l->lpNext = nullptr;
        line_free(l);
        l = next;
    }
    holder->lpNext = nullptr;
    return 1;
}

int re_check_line(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* s)
{
    if (!usable(s) || attr(s->attri, OCR_ATTR_TYPE) != 1)
        return 1;
    const int dir = attr(s->attri, OCR_ATTR_DIRECTION);
    if (dir != 1 && dir != 2)
        return 1;
    const char d = dir == 1 ? 'h' : 'v';
    int frame = 0;
    if (attr(s->attri, OCR_ATTR_TABLE) == 1)
        sort_tab_sblk_line(s, d, 0);
    // With over a quarter of the thickness abnormal, both frames are tried. Cutting alters its
    // list, so each trial gets a fresh copy.
    if (check_abnormal_lines(s->lpLine, d, 0) > 25) {
        int share[2] = {0, 0};
        for (int f = 0; f < 2; ++f) {
            OCR_LINE holder{};
            if (dup_line(s->lpLine, &holder) == 1) {
                re_analysis_line(image, holder.lpNext, d, f, &s->PageParam);
                share[f] = check_abnormal_lines(holder.lpNext, d, f);
            }
            free_line_list(&holder);
        }
        // Frame 1 must be better by more than 5 points: shares of 30 and 26 keep frame 0, 30 and
        // 24 switch.
        if (share[1] + 5 < share[0])
            frame = 1;
    }
    // Pieces are linked behind the line they came from, so a result of 2 calls for joining and
    // sorting, in the same frame as the cut.
    if (re_analysis_line(image, s->lpLine, d, frame, &s->PageParam) == 2)
        sort_sblk_line(s, d, frame);
    return 1;
}

// flags is a bit mask: bit 0 runs the re-check and bit 1 the multiple-line check, in that order
// when both are set. Zero returns -2.
int Line_Post(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock, char flags)
{
    if (flags == 0)
        return -2;
    if (flags & 1)
        re_check_line(image, subBlock);
    if (flags & 2)
        check_multiple_line(subBlock);
    return 1;
}
