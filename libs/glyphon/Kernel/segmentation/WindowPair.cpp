// Two meeting windows compared by the sizes of their words (merge them,
// move the words of the band where they meet, or leave them), and the
// re-split of a word that spans two text lines at the blank runs of its
// component profile.
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"

#include "libs/glyphon/Kernel/segmentation/WordType.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using seg::attr;
using seg::usable;

// Edges count here but not in `across`. A word ending at x 10 meets a rectangle starting at x 10
// without being across it, so calculate_para picks such a word under both selections.
bool meets(const seg_Word* w, const OCR_COORDINATE& r)
{
    return w->x1 <= r.right && w->x2 >= r.left && w->y1 <= r.bottom && w->y2 >= r.top;
}
bool across(const seg_Word* w, const OCR_COORDINATE& r)
{
    return w->x1 < r.right && w->x2 > r.left && w->y1 < r.bottom && w->y2 > r.top;
}

// Takes a size ratio: heights 20 and 23 give 1.15 and are close, 20 and 25 give 1.25 and are not.
// A ratio of 0, which stands for a missing measure, is never close.
bool close(double r) { return r > 0.85 && r < 1.2; }

// Keeps the rows of the meeting rectangle and stretches it over the full width of the window,
// which covers the text lines passing through it. vBand does the same with columns.
OCR_COORDINATE hBand(const OCR_COORDINATE& r, const OCR_SUBBLOCK* s)
{
    return {std::min(r.left, s->coord.left), r.top, std::max(r.right, s->coord.right), r.bottom};
}
OCR_COORDINATE vBand(const OCR_COORDINATE& r, const OCR_SUBBLOCK* s)
{
    return {r.left, std::min(r.top, s->coord.top), r.right, std::max(r.bottom, s->coord.bottom)};
}

// Rebuilds a word from its components.
void rebuildWord(seg_Word* w, int height, const OCR_PAGE_PARAM* param)
{
    // The box must be reset before it is grown, because the minima and maxima below can only widen
    // it and would keep the extent of components that have left.
    reset_coord_of_word(w);
    int n = 0;
    for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
        w->x1 = std::min(w->x1, c->x1), w->x2 = std::max(w->x2, c->x2);
        w->y1 = std::min(w->y1, c->y1), w->y2 = std::max(w->y2, c->y2);
        w->ox1 = std::min(w->ox1, c->ox1), w->ox2 = std::max(w->ox2, c->ox2);
        w->oy1 = std::min(w->oy1, c->oy1), w->oy2 = std::max(w->oy2, c->oy2);
        ++n;
    }
    w->nState = 1;
    w->nCpntCount = n;
    w->nSize = get_present_high(w->lpCpnt, param);
    w->nWordType = GetWdType(w, height, param->present_high, 1);
}

} // namespace

// Measures the words meeting the rectangle (selection 0) or those not across it (any other value).
// The spreads are standard deviation over mean: heights 20 and 30 have mean 25, deviation 5 and
// spread 0.2. It returns -2 for no words, 0 when one word or as many words as the window has lines
// were picked, and 1 otherwise.
int calculate_para(const OCR_COORDINATE* r, double* meanHeight, double* meanWidth, double* heightVar,
                   double* widthVar, const OCR_SUBBLOCK* s, int selection)
{
    // Sized to the window's words, however many.
    std::vector<double> heights, widths;
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        const bool picked = selection == 0 ? meets(w, *r) : !across(w, *r);
        if (!picked)
            continue;
        widths.push_back(w->x2 - w->x1 + 1);
        heights.push_back(w->y2 - w->y1 + 1);
    }
    const size_t n = heights.size();
    auto stats = [n](const std::vector<double>& v, double& mean, double& var) {
        mean = var = 0;
        if (n == 0)
            return;
        double sum = 0;
        for (double x : v)
            sum += x;
        mean = sum / static_cast<double>(n);
        double sq = 0;
        for (double x : v)
            sq += (x - mean) * (x - mean);
        const double sd = std::sqrt(sq / static_cast<double>(n));
        var = mean != 0 ? sd / mean : 0;
    };
    stats(heights, *meanHeight, *heightVar);
    stats(widths, *meanWidth, *widthVar);
    if (n == 0)
        return -2;
    if (static_cast<int>(n) == s->nLineCount || n == 1)
        return 0;
    return 1;
}

// Derives a direction from word sizes: 1 horizontal, 2 vertical, 3 undecided, 4 no words. The
// extent that varies less is taken as the one across the line. Heights 20 and 30 spread by 0.2 and
// widths 40 and 120 by 0.5, so the result is 1.
int analysis_para(const OCR_COORDINATE* r, double* meanHeight, double* meanWidth, const OCR_SUBBLOCK* s,
                  int selection)
{
    double hv = 0, wv = 0;
    *meanHeight = *meanWidth = 0;
    const int k = calculate_para(r, meanHeight, meanWidth, &hv, &wv, s, selection);
    if (k == -1)
        return 3;
    // With so few words the spread is no guide, so the window's stored direction is returned
    // instead, whatever its value.
    if (k == 0)
        return attr(s->attri, OCR_ATTR_DIRECTION);
    if (hv != 0 && wv != 0) {
        if (wv > hv && hv < 0.5)
            return 1;
        if (wv < hv && wv < 0.5)
            return 2;
    } else {
        // If either spread is zero the spreads cannot be compared, and the means decide instead:
        // words wider than high are horizontal. Without words both means are 0, neither test
        // holds, and the result is 4.
        if (*meanHeight < *meanWidth)
            return 1;
        if (*meanHeight > *meanWidth)
            return 2;
        if (k == -2)
            return 4;
    }
    return 3;
}

// Tells how much of the window lies near the rectangle. 2 means at most two components are near
// while the window has more; 1 means a word is near and that does not apply; 0 covers other
// directions, and windows with no near word and no components. Two near components out of forty
// give 2, two out of two give 1.
int valid_sblk(const OCR_SUBBLOCK* s, int code, int meanHeight, int meanWidth, const OCR_COORDINATE* r)
{
    const int dir = attr(s->attri, OCR_ATTR_DIRECTION);
    int size = s->nCharSize;
    // Code 0 means no direction was measured, so the stored character size replaces the means.
    if (code != 0)
        size = dir == 1 ? meanHeight : dir == 2 ? meanWidth : s->nCharSize;
    OCR_COORDINATE w = *r;
    if (dir == 1) {
        // The reach is five character sizes along the line and one across it. With size 20, the
        // rectangle 100..200 by 50..80 grows to 0..300 by 30..100. Direction 3 reaches five sizes
        // both ways because its line direction is open.
        w.left -= 5 * size, w.right += 5 * size, w.top -= size, w.bottom += size;
    } else if (dir == 2) {
        w.left -= size, w.right += size, w.top -= 5 * size, w.bottom += 5 * size;
    } else if (dir == 3) {
        w.left -= 5 * size, w.right += 5 * size, w.top -= 5 * size, w.bottom += 5 * size;
    } else {
        return 0;
    }
    w.left = std::max(w.left, 0);
    w.top = std::max(w.top, 0);
    int near = 0, total = 0;
    bool any = false;
    for (const seg_Word* word = s->lpWord; usable(word); word = word->lpNext) {
        total += word->nCpntCount;
        if (word->x1 < w.right && word->x2 > w.left && word->y1 < w.bottom && word->y2 > w.top) {
            near += word->nCpntCount;
            any = true;
        }
    }
    if (near <= 2 && near < total)
        return 2;
    return any ? 1 : 0;
}

// Looks for gaps between inked runs, where values up to 2 * t count as blank. In mode 1 any gap is
// enough, otherwise the gaps must be of even length. `count` is written only when at least one gap
// is found, so the caller has to set it to zero first.
int get_image_sblk_line_profile(int lo, int hi, const int32_t* profile, int t, int mode, int32_t* starts,
                                int32_t* ends, int* count)
{
    if (lo < 0 || hi < 1 || !profile)
        return 0;
    const int threshold = 2 * t;
    int i = lo;
    while (i < hi && profile[i] <= threshold)
        ++i;
    if (i >= hi)
        return 0; // no ink
    int n = 0;
    bool trailing = false;
    for (;;) {
        while (i < hi && profile[i] > threshold)
            ++i;
        if (i >= hi)
            break;
        const int s = i;
        while (i < hi && profile[i] <= threshold)
            ++i;
        if (i >= hi) {
            trailing = true;
            break;
        }
        // Too many gaps reject the profile before `count` is written, so a caller asking for a
        // split sees no gaps and leaves the word whole.
        if (n >= SEG_BLANK_ENTRIES - 1)
            return 0;
        starts[n] = s;
        ends[n] = i - 1;
        ++n;
    }
    if (n >= 1 && count)
        *count = n;
    // A blank run touching the end is not recorded as a gap, yet it is enough for a positive
    // result in mode 1. A caller that wants to cut must therefore look at the count and not at the
    // result.
    if (mode == 1)
        return n >= 1 ? 1 : (trailing ? 1 : 0);
    if (n < 1)
        return 0;
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += ends[k] - starts[k];
    const int mean = static_cast<int>(sum / n);
    double sq = 0;
    for (int k = 0; k < n; ++k)
        sq += (ends[k] - starts[k] - mean) * static_cast<double>(ends[k] - starts[k] - mean);
    const double sd = std::sqrt(sq / n);
    // Gap measures 8, 10 and 12 have mean 10 and deviation about 1.63, so 0.163 passes as even; 4
    // and 16 give 0.6 and fail. A gap of one position measures 0, so the mean can be 0, and then
    // the deviation itself is compared.
    return (mean >= 1 ? sd / mean : sd) < 0.26 ? 1 : 0;
}

// Projects a word's components onto rows (direction 0) or columns and searches the profile for
// gaps. Without `split` the word is only judged and stays unchanged. With it, the word is cut at
// the gap middles, keeps the first part, and the new words are linked in right after it.
int re_get_word_profile(int direction, seg_Word* word, int height, int mode, int length, int split,
                        const OCR_PAGE_PARAM* param)
{
    if (!usable(word) || length <= 0 || !param)
        return 0;
    std::vector<int32_t> profile(static_cast<size_t>(length), 0);
    const float lim = 1.5f * static_cast<float>(height);
    // The limits start crossed over, so a word without usable components leaves hi negative and
    // the gap search returns 0.
    int lo = length, hi = -length;
    for (const seg_component* c = word->lpCpnt; usable(c); c = c->lpNext) {
        if (c->nLineFlag == 1)
            continue;
        const int a1 = direction == 0 ? c->y1 : c->x1, a2 = direction == 0 ? c->y2 : c->x2;
        const int weight = direction == 0 ? c->x2 - c->x1 + 1 : c->y2 - c->y1 + 1;
        lo = std::min(lo, a1);
        hi = std::max(hi, a2);
        // Components longer than one and a half heights would bridge the gap between two lines, so
        // they add no ink. They have already widened lo and hi, so the searched range still
        // includes them.
        if (static_cast<float>(a2 - a1) > lim || a1 <= 0 || a2 <= 0)
            continue;
        const int a = std::min(length - 1, a1), b = std::min(length - 1, a2);
        // Inner positions get about double weight and the two ends one and a half. A component of
        // weight 10 on positions 5..8 adds 15, 20, 20, 15, and one on a single position adds just
        // 10, so faint edges drop below the threshold sooner.
        for (int p = a; p <= b; ++p)
            profile[static_cast<size_t>(p)] += weight + (p > a ? weight >> 1 : 0) + (p < b ? weight >> 1 : 0);
    }
    std::array<int32_t, SEG_BLANK_ENTRIES> starts{}, ends{};
    int n = 0;
    // The threshold comes to about half the height: height 40 passes 10, which the search doubles
    // to 20. A split always uses mode 1, as uneven gaps still separate lines.
    const int found = get_image_sblk_line_profile(lo, std::min(hi, length), profile.data(), height >> 2,
                                                  split ? 1 : mode, starts.data(), ends.data(), &n);
    if (!split)
        return found;
    if (n < 1)
        return found;
    // Pieces between the run middles; the word keeps the first.
    const int oldEnd = direction == 0 ? word->y2 : word->x2;
    std::vector<int> cuts;
    // Each cut is the middle of a gap, for instance 44 for the gap 40..49.
    for (int k = 0; k < n; ++k)
        cuts.push_back((starts[static_cast<size_t>(k)] + ends[static_cast<size_t>(k)]) / 2);
    std::vector<seg_Word*> pieces;
    for (int k = 0; k < n; ++k) {
        seg_Word* piece = word_alloc();
        // No component has moved yet, so a failed allocation only means fewer pieces. Components
        // that find no piece remain in the word.
        if (OCR_ALLOC_FAILED(piece))
            break;
        piece->x1 = word->x1, piece->x2 = word->x2, piece->y1 = word->y1, piece->y2 = word->y2;
        const int from = cuts[static_cast<size_t>(k)];
        const int to = k + 1 < n ? cuts[static_cast<size_t>(k) + 1] : oldEnd;
        if (direction == 0)
            piece->y1 = from, piece->y2 = to;
        else
            piece->x1 = from, piece->x2 = to;
        piece->lpCpnt = nullptr;
        piece->lpNext = nullptr;
        pieces.push_back(piece);
    }
    for (seg_component** link = &word->lpCpnt; usable(*link);) {
        seg_component* c = *link;
        const int cx = (c->x1 + c->x2) / 2, cy = (c->y1 + c->y2) / 2;
        seg_Word* to = nullptr;
        // The centre of a component decides where it goes, so one reaching over a cut moves as a
        // whole. The tests are strict: a centre in the first part, or exactly on a cut, finds no
        // piece and stays.
        for (seg_Word* p : pieces)
            if (cx > p->x1 && cx < p->x2 && cy > p->y1 && cy < p->y2) {
                to = p;
                break;
            }
        if (!to) {
            link = &c->lpNext;
            continue;
        }
        *link = usable(c->lpNext) ? c->lpNext : nullptr;
        // The component is unhooked through `link` before its own links are overwritten, and
        // `link` stays put because it now refers to the next component. Both links are set alike,
        // keeping the two chains of the piece identical.
        c->lpNext = c->lpNext2 = to->lpCpnt;
        to->lpCpnt = c;
    }
    std::vector<seg_Word*> kept;
    for (seg_Word* p : pieces) {
        // Pieces that received nothing are freed here, since they are not linked into the word
        // list yet.
        if (p->lpCpnt) {
            rebuildWord(p, height, param);
            kept.push_back(p);
        } else {
            word_free(p);
        }
    }
    // Only lpNext was repaired while components were taken out, so the second chain is copied from
    // it.
    for (seg_component* c = word->lpCpnt; usable(c); c = c->lpNext)
        c->lpNext2 = usable(c->lpNext) ? c->lpNext : nullptr;
    if (kept.empty())
        return found;
    // The original word is never freed, even when all its components moved away, because it is
    // still linked in the caller's list. Its count is then set to 0.
    if (word->lpCpnt)
        rebuildWord(word, height, param);
    else
        word->nCpntCount = 0;
    seg_Word* after = usable(word->lpNext) ? word->lpNext : nullptr;
    seg_Word* tail = word;
    for (seg_Word* p : kept) {
        tail->lpNext = p;
        tail = p;
    }
    tail->lpNext = after;
    return found;
}

int re_analysis_sblk_word(int direction, OCR_SUBBLOCK* s, int height)
{
    if (!usable(s))
        return 1;
    for (seg_Word* w = s->lpWord; usable(w);) {
        // The successor is read before the split, so the pieces inserted behind the word are not
        // split again.
        seg_Word* next = w->lpNext;
        re_get_word_profile(direction, w, height, 0, s->PageParam.max_page_size, 1, &s->PageParam);
        w = next;
    }
    return 1;
}

// Returns 5 when both windows match as a whole, 1 or 3 to move the band's words into A, 2 or 4 to
// move them into B (the lower value of each pair for horizontal text), 0 to leave them, and -2 for
// missing input or a window valid_sblk rejects. Nothing is moved here, but the words of B may be
// re-split.
int re_analysis_rect(OCR_SUBBLOCK* A, OCR_SUBBLOCK* B, const OCR_COORDINATE* rect)
{
    if (!usable(A) || !usable(B) || !rect)
        return -2;
    const OCR_COORDINATE& r = *rect;
    const int dirA = attr(A->attri, OCR_ATTR_DIRECTION), dirB = attr(B->attri, OCR_ATTR_DIRECTION);
    // A meeting area this thin counts only if the windows lie largely side by side on one axis.
    // Each ratio is roughly overlap over total extent: two windows both on rows 100..200 give 101
    // / 101 = 1 and pass.
    if (r.bottom - r.top <= 9 || r.right - r.left <= 9) {
        const float r1 = static_cast<float>(std::abs(A->coord.bottom - B->coord.top + 1)) /
                         static_cast<float>(std::abs(A->coord.top - B->coord.bottom) + 1);
        const float r2 = static_cast<float>(std::abs(A->coord.right - B->coord.left + 1)) /
                         static_cast<float>(std::abs(A->coord.left - B->coord.right) + 1);
        if (!((r1 >= 0.5f && r1 <= 1.5f) || (r2 >= 0.5f && r2 <= 1.5f)))
            return 0;
    }
    double hA = 0, wA = 0, hB = 0, wB = 0;
    int kA = analysis_para(&A->coord, &hA, &wA, A, 0);
    if (dirA == 3)
        kA = 3;
    // B is split along A's direction before it is measured. A word spanning two lines would
    // otherwise enter kB and the means of B with the height of both.
    if (dirB == 3 && B->nState == 1024 && (dirA == 1 || dirA == 2))
        re_analysis_sblk_word(dirA == 1 ? 0 : 1, B, A->PageParam.present_high);
    int kB = analysis_para(&B->coord, &hB, &wB, B, 0);
    if (dirB == 3)
        kB = 3;
    const int f1 = valid_sblk(A, kA, static_cast<int>(hA), static_cast<int>(wA), &r);
    const int f2 = valid_sblk(B, kB, static_cast<int>(hB), static_cast<int>(wB), &r);
    if (f1 == 0 || f2 == 0)
        return -2;
    auto ratio = [](double x, double y) { return y > 0 ? x / y : 0.0; };
    if (f1 == 1 && f2 == 1) {
        if (kA != 0 && kB != 0 && kA != 3 && kB != 3) {
            // With the direction settled, only the extent across the line is compared: heights for
            // horizontal text, widths for vertical. Heights 20 and 22 give 1.1 and a result of 5.
            if (kA == kB && close(kA == 1 ? ratio(hB, hA) : ratio(wB, wA)))
                return 5;
        } else if (kA != 0 && kB != 0) {
            double rh = ratio(hB, hA), rw = ratio(wB, wA);
            if (kA == 3 && kB == 3) {
                if (close(rh) || close(rw))
                    return 5;
            } else if (kA == 3) {
                // The means of an undecided window are compared with the character size of the
                // decided one, and either extent may match. The undecided window must also lie
                // inside the other, give or take the page's width difference. The branch below
                // mirrors this for B.
                rh = ratio(hA, B->nCharSize), rw = ratio(wA, B->nCharSize);
                const int m = A->PageParam.seg_width_diff, n = B->PageParam.seg_width_diff;
                if ((close(rh) || close(rw)) && A->coord.left + m >= B->coord.left &&
                    A->coord.right <= B->coord.right + n && A->coord.top + m >= B->coord.top &&
                    A->coord.bottom <= B->coord.bottom + n)
                    return 5;
            } else {
                rh = ratio(hB, A->nCharSize), rw = ratio(wB, A->nCharSize);
                const int m = B->PageParam.seg_width_diff, n = A->PageParam.seg_width_diff;
                if ((close(rh) || close(rw)) && B->coord.left + m >= A->coord.left &&
                    B->coord.right <= A->coord.right + n && B->coord.top + m >= A->coord.top &&
                    B->coord.bottom <= A->coord.bottom + n)
                    return 5;
            }
            // Similar size alone is not enough here: the windows must also line up within
            // small_size at both the left and right edges, or at both the top and bottom.
            if (close(rh) || close(rw)) {
                const int small = A->PageParam.small_size;
                if ((small > std::abs(A->coord.left - B->coord.left) && small > std::abs(A->coord.right - B->coord.right)) ||
                    (small > std::abs(A->coord.top - B->coord.top) && small > std::abs(A->coord.bottom - B->coord.bottom)))
                    return 5;
            }
        } else if (dirA == dirB && close(ratio(A->nCharSize, B->nCharSize))) {
            return 5;
        }
    }
    // Band analysis.
    const bool horizontal = kA == 1;
    // From here on the question is whether only the words in the meeting band should move, which
    // needs a clear line direction from A.
    if (kA != 1 && kA != 2)
        return 0;
    const OCR_COORDINATE bandA = horizontal ? hBand(r, A) : vBand(r, A);
    const OCR_COORDINATE bandB = horizontal ? hBand(r, B) : vBand(r, B);
    double ah = 0, aw = 0, bh = 0, bw = 0;
    const int kAb = analysis_para(&bandA, &ah, &aw, A, 0);
    const int kBb = analysis_para(&bandB, &bh, &bw, B, 0);
    const int want = horizontal ? 1 : 2;
    // A's words in the band must confirm the direction. B's may be undecided, but must not
    // contradict it.
    if (kAb != want || (kBb != want && kBb != 3))
        return 0;
    const double sizeA = horizontal ? ah : aw, sizeB = horizontal ? bh : bw;
    double aoh = 0, aow = 0, boh = 0, bow = 0;
    // Selection 1 measures the words outside the band, to show whether the band fits in with the
    // rest of its own window.
    const int kAo = analysis_para(&bandA, &aoh, &aow, A, 1);
    const int kBo = analysis_para(&bandB, &boh, &bow, B, 1);
    const double outA = horizontal ? aoh : aow, outB = horizontal ? boh : bow;
    const double R1 = sizeA > 0 && sizeB > 0 ? std::max(sizeA, sizeB) / std::min(sizeA, sizeB) : 0;
    auto outside = [](int k, double out, double band) {
        if (k == 0)
            return 32767.0;
        if (k == 4 || band <= 0)
            return 0.0;
        return out / band;
    };
    const double R2 = outside(kAo, outA, sizeA), R3 = outside(kBo, outB, sizeB);
    // These are distances from equal size: a1 between the two bands, a2 and a3 between each band
    // and the rest of its window. A window with no words outside its band has ratio 0 and so
    // distance exactly 1, which the tests below treat as a case of its own.
    const double a1 = std::fabs(R1 - 1), a2 = std::fabs(R2 - 1), a3 = std::fabs(R3 - 1);
    const int intoB = horizontal ? 2 : 4, intoA = horizontal ? 1 : 3;
    // When all sizes agree they cannot choose a side, so the window with only a few components
    // near the rectangle gives them up.
    if (a1 < 0.1 && a2 < 0.1 && a3 < 0.1) {
        if (f1 == 2)
            return intoB;
        if (f2 == 2)
            return intoA;
    }
    // Band sizes 20 in A and 21 in B give a1 = 0.05. If the rest of A is 20 and the rest of B is
    // 40, a2 is 0 and a3 about 0.9: B's band is foreign to B and goes to A.
    if (a1 < 0.1 && a2 < 0.1 && a1 < a3)
        return intoA;
    // Here A's band does not fit the rest of A. It moves to B if the bands are alike and B either
    // agrees with its own band or has no words outside it.
    if (a2 >= 0.3 && a2 != 1) {
        if (a1 >= 0.3)
            return 0;
        return a3 < 0.3 || a3 == 1 ? intoB : 0;
    }
    if (a1 < 0.3 && a3 > 0.3)
        return intoA;
    return 0;
}

// Sorts a word by its size relative to h, and by shape only when the size fits. For h 30, sizes
// below 10 give 16, below 15 or the minimum 13, and above 45 give 14. The rest are 1 when wide, 6
// when tall, and 12 when compact. Integer division makes compact reach up to 89 pixels here.
int re_get_sblk_word_type(const seg_Word* w, int h, int minimum)
{
    const int ph = w->nSize;
    const int W = w->x2 - w->x1 + 1, H = w->y2 - w->y1 + 1;
    if (ph < h / 3)
        return 16;
    if (ph < h / 2 || ph < minimum)
        return 13;
    if (ph > 3 * h / 2)
        return 14;
    // Testing h first also keeps a zero character size from reaching the division.
    if (h < 1 || std::max(W, H) / h <= 2)
        return 12;
    return W > H ? 1 : 6;
}

// Takes the words that look like text out of S and puts them into a new window linked right after
// it. A first pass over all words finds the prevailing direction, and a second picks the words.
// The result is 1 whether or not anything was taken.
int re_check_image_sblk(OCR_SUBBLOCK* S)
{
    if (!usable(S) || !usable(S->lpWord))
        return 1;
    const int h = S->nCharSize;
    const OCR_PAGE_PARAM& param = S->PageParam;
    // Word types are used as indexes and run up to 16, hence 17 counters.
    std::array<int32_t, 17> counts{};
    for (const seg_Word* w = S->lpWord; usable(w); w = w->lpNext)
        ++counts[static_cast<size_t>(re_get_sblk_word_type(w, h, param.len_0_067in))];
    int total = 0, horizontal = 0, vertical = 0;
    for (int i = 0; i < 17; ++i) {
        total += counts[static_cast<size_t>(i)];
        if (i >= 1 && i <= 5)
            horizontal += counts[static_cast<size_t>(i)];
        if (i >= 6 && i <= 10)
            vertical += counts[static_cast<size_t>(i)];
    }
    int preferred = 0;
    // More than a third of the words is enough: 11 of 30 gives 33 > 30. If both directions reach
    // it, vertical wins because it is tested last.
    if (3 * horizontal > total)
        preferred = 1;
    if (3 * vertical > total)
        preferred = 6;
    const int Th = static_cast<int>(1.3 * h);
    seg_Word* picked = nullptr;
    for (seg_Word** link = &S->lpWord; usable(*link);) {
        seg_Word* w = *link;
        const int t = GetWdType(w, h, param.present_high, 1);
        const float W = static_cast<float>(w->x2 - w->x1 + 1), H = static_cast<float>(w->y2 - w->y1 + 1);
        bool pick = false;
        // A word over one and a half character sizes both ways may hold several lines, so it is
        // picked when its profile shows evenly spaced gaps along either axis. The split argument
        // is 0, so the word stays intact during this loop.
        if (h > 0 && W / h > 1.5f && H / h > 1.5f)
            pick = re_get_word_profile(0, w, h, 0, param.max_page_size, 0, &param) == 1 ||
                   re_get_word_profile(1, w, h, 0, param.max_page_size, 0, &param) == 1;
        // Other words need the preferred type or type 12, and must be thinner than 1.3 character
        // sizes across the preferred direction. With h 20 the limit is 26.
        if (!pick && preferred != 0 && (t == preferred || t == 12))
            pick = (preferred == 1 ? w->y2 - w->y1 : w->x2 - w->x1) < Th;
        if (pick) {
            *link = usable(w->lpNext) ? w->lpNext : nullptr;
            // Picked words are stacked at the front, so they end up in reverse order. The chain
            // always ends in null, which is why the later loops over it can test the plain
            // pointer.
            w->lpNext = picked;
            picked = w;
        } else {
            link = &w->lpNext;
        }
    }
    if (!picked)
        return 1;
    OCR_SUBBLOCK* N = subblock_alloc();
    if (OCR_ALLOC_FAILED(N)) {
        // No window to hold them: the picked words go back to S.
        while (picked) {
            seg_Word* next = picked->lpNext;
            picked->lpNext = usable(S->lpWord) ? S->lpWord : nullptr;
            S->lpWord = picked;
            picked = next;
        }
        return 1;
    }
    N->PageParam = S->PageParam;
    N->lpWord = picked;
    // Both boxes have to be empty before they grow, or a stale extent would remain in them.
    seg::setEmpty(N->coord);
    seg::setEmpty(N->ori_coord);
    for (const seg_Word* w = picked; w; w = w->lpNext) {
        seg::grow(N->coord, w->x1, w->y1, w->x2, w->y2);
        seg::grow(N->ori_coord, w->ox1, w->oy1, w->ox2, w->oy2);
    }
    re_decide_sblk_style(N);
    N->lpNext = usable(S->lpNext) ? S->lpNext : nullptr;
    S->lpNext = N;
    // S has lost words, so its boundary is recomputed. S stays in the list even when every word
    // has left it.
    reget_boundary_sblk(S);
    return 1;
}
