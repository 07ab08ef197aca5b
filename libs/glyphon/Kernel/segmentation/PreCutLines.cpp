// Provisional lines of a window from a smoothed profile of its ordinary
// words, the dissolution of words into loose components for line cutting,
// the small tests and markings of the block re-check, and the two tests that
// decide whether two windows belong together.
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"

#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using seg::attr;
using seg::usable;

std::array<int32_t, SEG_BLANK_ENTRIES> UP{};
std::array<int32_t, SEG_BLANK_ENTRIES> DOWN{};
// Width of strip j, the stretch between band j - 1 and band j. With n bands there are n + 1
// strips, so n must stay below the array size.
std::array<int32_t, SEG_BLANK_ENTRIES> Line_Width{};
int line_no = 0;

int w(const OCR_SUBBLOCK* s) { return s->coord.right - s->coord.left; }
int t(const OCR_SUBBLOCK* s) { return s->coord.bottom - s->coord.top; }
float h(const OCR_SUBBLOCK* s) { return static_cast<float>(s->nCharSize); }

void freeLines(OCR_SUBBLOCK* s)
{
    for (OCR_LINE* l = s->lpLine; usable(l);) {
        OCR_LINE* next = l->lpNext;
        line_free(l);
        l = next;
    }
    s->lpLine = nullptr;
}

} // namespace

// Prepends the lines it finds to X->lpLine and does not remove old ones, so the caller clears the
// list first. Any d other than 'h' is treated as vertical. Finding no line still returns 1; -1
// means an unusable window or no memory for the profile.
int pre_cut_line(OCR_SUBBLOCK* X, int d, int g)
{
    if (!usable(X))
        return -1;
    const bool horizontal = d == 'h';
    const int start = horizontal ? X->coord.top : X->coord.left;
    const int end = horizontal ? X->coord.bottom : X->coord.right;
    // These limits keep the profile's size sensible and its indexes from going negative.
    if (start < 0 || end < start || end > X->PageParam.max_page_size + 20)
        return 1; // no extent to cut
    std::vector<int32_t> P;
    try {
        P.assign(static_cast<size_t>(end) + 20, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    UP.fill(0);
    DOWN.fill(0);
    const double ph = X->nCharSize;
    const int small = X->PageParam.small_size;
    for (const seg_Word* word = X->lpWord; usable(word); word = word->lpNext) {
        const int type = word->nWordType;
        // Types 1 to 5 count for horizontal lines and 6 to 10 for vertical ones; words of other
        // types add nothing to the profile.
        if (horizontal ? (type < 1 || type > 5) : (type < 6 || type > 10))
            continue;
        const double thick = horizontal ? word->y2 - word->y1 : word->x2 - word->x1;
        // Words much thicker or thinner than the window's character size would blur the gaps
        // between lines. At size 20 a word 10 or 30 thick is skipped. A window without a size
        // accepts all thicknesses.
        const double ratio = ph == 0 ? 1.0 : thick / ph;
        if (ratio < 0.7 || ratio > 1.3)
            continue;
        for (const seg_component* c = word->lpCpnt; usable(c); c = c->lpNext) {
            if (c->x2 - c->x1 < small || c->y2 - c->y1 < small)
                continue;
            const int weight = horizontal ? c->x2 - c->x1 : c->y2 - c->y1;
            int first = horizontal ? c->y1 : c->x1;
            int last = horizontal ? c->y2 : c->x2;
            // Positions outside the profile do not count.
            first = std::max(first, 0);
            // The loop below writes to p + 1, which reaches last at most, so this limit keeps it
            // inside the profile.
            last = std::min(last, static_cast<int>(P.size()) - 2);
            if (first > last)
                continue;
            // Inner positions also give half their weight to both neighbours, which smooths the
            // profile. A component of weight 10 over positions 5..9 leaves 15, 15, 20, 15, 15.
            P[static_cast<size_t>(first)] += weight;
            for (int p = first + 1; p < last; ++p) {
                P[static_cast<size_t>(p - 1)] += weight / 2;
                P[static_cast<size_t>(p)] += weight;
                P[static_cast<size_t>(p + 1)] += weight / 2;
            }
            // Without this test a component one position thick would be counted twice.
            if (last > first)
                P[static_cast<size_t>(last)] += weight;
        }
    }
    const int n = cut_get_blanks(start, end, P.data(), g, UP.data(), DOWN.data());
    line_no = n;
    // Entry n of UP is needed for the closing value below, so a completely filled array is refused
    // as well.
    if (n <= 0 || n >= SEG_BLANK_ENTRIES)
        return 1;
    int64_t total = 0;
    for (int p = start; p <= end; ++p)
        total += P[static_cast<size_t>(p)];
    if (total <= 0)
        return 1;
    // The window's end closes the last strip, so that all strips can be read as DOWN[j - 1] to
    // UP[j].
    UP[static_cast<size_t>(n)] = end;
    std::array<int64_t, SEG_BLANK_ENTRIES> pct{};
    int64_t weighted = 0, shares = 0;
    for (int j = 0; j <= n; ++j) {
        const int from = j == 0 ? start : DOWN[static_cast<size_t>(j - 1)];
        const int to = UP[static_cast<size_t>(j)];
        Line_Width[static_cast<size_t>(j)] = to - from;
        int64_t sum = 0;
        for (int p = std::max(from, 0); p <= to && p < static_cast<int>(P.size()); ++p)
            sum += P[static_cast<size_t>(p)];
        pct[static_cast<size_t>(j)] = static_cast<int64_t>(static_cast<uint64_t>(sum) * 100u / static_cast<uint64_t>(total));
        // The typical width is the mean of the strip widths weighted by their percentage of the
        // profile, so thin strips with little in them hardly count. Widths 30, 30 and 5 with
        // shares 48, 48 and 3 give 2895 / 99 = 29.
        weighted += Line_Width[static_cast<size_t>(j)] * pct[static_cast<size_t>(j)];
        shares += pct[static_cast<size_t>(j)];
    }
    // Every share rounding down to nothing leaves no typical width: no line.
    if (shares == 0)
        return 1;
    const int64_t W = weighted / shares;
    if (W == 0)
        return 1;
    // Going backwards while prepending leaves the lines in ascending order. With a typical width
    // of 29, strips of 30 become lines and a strip of 5 does not.
    for (int j = n; j >= 0; --j) {
        const double r = static_cast<double>(Line_Width[static_cast<size_t>(j)]) / static_cast<double>(W);
        if (!(r > 0.6 && r < 1.4))
            continue;
        OCR_LINE* line = line_alloc();
        if (OCR_ALLOC_FAILED(line))
            return 1; // the lines made so far stay
        // The first strip has no band before it, so its line takes the window's own edge.
        const int lo = j == 0 ? -1 : DOWN[static_cast<size_t>(j - 1)];
        const int hi = UP[static_cast<size_t>(j)];
        line->nDirection = d;
        line->coord = X->coord;
        line->ori_coord = X->ori_coord;
        if (horizontal) {
            line->coord.top = j == 0 ? X->coord.top : lo;
            line->ori_coord.top = j == 0 ? X->ori_coord.top : lo;
            line->coord.bottom = line->ori_coord.bottom = hi;
        } else {
            line->coord.left = j == 0 ? X->coord.left : lo;
            line->ori_coord.left = j == 0 ? X->ori_coord.left : lo;
            line->coord.right = line->ori_coord.right = hi;
        }
        line->lpNext = usable(X->lpLine) ? X->lpLine : nullptr;
        X->lpLine = line;
    }
    return 1;
}

int pre_cut_line_of_sblk(OCR_SUBBLOCK* X)
{
    if (!usable(X))
        return 1;
    // A window in this state keeps the lines it has; the test must come before freeLines.
    if (X->nState == 512)
        return -2;
    const int type = attr(X->attri, OCR_ATTR_TYPE);
    const int dir = attr(X->attri, OCR_ATTR_DIRECTION);
    freeLines(X);
    const int g = 3 * X->PageParam.present_high;
    // For type 4 both directions are tried, and the lines of both end up in one list with the
    // vertical ones in front. nDirection tells them apart.
    if (type == 4) {
        pre_cut_line(X, 'h', g);
        pre_cut_line(X, 'v', g);
    } else {
        pre_cut_line(X, dir == 1 ? 'h' : 'v', g);
    }
    return 1;
}

int free_cut_line_of_sblk(OCR_SUBBLOCK* X)
{
    if (usable(X))
        freeLines(X);
    return 1;
}

// Turns the words of all windows in the block list back into one loose component chain per window,
// with the words' components ahead of those already loose. The word records are freed, the
// components are kept.
int put_sblk_word_to_cpnt(OCR_BLOCK* first)
{
    for (OCR_BLOCK* b = first; usable(b); b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; usable(s); s = s->lpNext) {
            // Relinked in place: no record is needed to head the chain.
            seg_component* head = nullptr;
            seg_component** tail = &head;
            for (seg_Word* word = s->lpWord; usable(word);) {
                seg_Word* next = word->lpNext;
                for (seg_component* c = word->lpCpnt; usable(c); c = c->lpNext) {
                    *tail = c;
                    tail = &c->lpNext;
                }
                // The components now belong to the window's chain, so the word must let go of them
                // before it is freed.
                word->lpCpnt = nullptr;
                word->lpNext = nullptr;
                word_free(word);
                word = next;
            }
            *tail = usable(s->lpCpnt) ? s->lpCpnt : nullptr;
            // lpNext2 still follows the old grouping, so it is set again over the whole chain,
            // including the components that were loose before.
            for (seg_component* c = head; c; c = c->lpNext)
                c->lpNext2 = c->lpNext;
            s->lpCpnt = head;
            s->lpWord = nullptr;
            s->nCharSize = get_present_high(head, &s->PageParam);
        }
    return 1;
}

int win_sing_overlap(int a1, int a2, int b1, int b2)
{
    return std::abs((a1 + a2) - (b1 + b2)) < (a2 - a1) + (b2 - b1) + 2 ? 1 : 0;
}

// Returns 1 if R overlaps one of the provisional lines, and also when there are no lines to test
// against. 0 therefore means that lines exist and R misses them all; merely touching an edge is a
// miss.
int is_noise_overlap(const OCR_SUBBLOCK* X, const OCR_COORDINATE* R)
{
    int ret = 1;
    if (!usable(X) || !R)
        return ret;
    for (const OCR_LINE* l = X->lpLine; usable(l); l = l->lpNext) {
        const int left = std::max(R->left, l->coord.left), right = std::min(R->right, l->coord.right);
        const int top = std::max(R->top, l->coord.top), bottom = std::min(R->bottom, l->coord.bottom);
        ret = left < right && top < bottom ? 1 : 0;
        if (ret == 1)
            break;
    }
    return ret;
}

int set_small_sblk_to_image(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    // Two thirds of the stored length, rounded down: 20 gives 13. Falling below it in character
    // size, height or width is enough by itself.
    const int m = (2 * block->PageParam.len_0_067in) / 3;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext)
        if (s->nCharSize < m || t(s) < m || w(s) < m) {
            set_attribute(OCR_ATTR_TYPE, s->attri, 4);
            set_attribute(OCR_ATTR_DIRECTION, s->attri, 4);
        }
    return 1;
}

int confirm_all_sblk(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        const int M = s->PageParam.min_char_size;
        // Both sides must be too small, so a thin but long window survives.
        if (w(s) < M && t(s) < M) {
            s->nState = 5;
            continue;
        }
        // Direction 3 is settled by shape: wider than tall becomes 1, and a square or tall window
        // becomes 2.
        if (attr(s->attri, OCR_ATTR_DIRECTION) == 3)
            set_attribute(OCR_ATTR_DIRECTION, s->attri, w(s) > t(s) ? 1 : 2);
        free_cut_line_of_sblk(s);
        s->nState = 1;
    }
    return 1;
}

// Looks for one pair of words that lie on the same line and close together. The limits come from a
// alone, so swapping the two windows can change the answer.
int is_merge_two_sblk_by_word(const OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, int d)
{
    if (!usable(a) || !usable(b))
        return 0;
    const int M = a->PageParam.min_char_size;
    const int g = 2 * a->nCharSize;
    for (const seg_Word* p = a->lpWord; usable(p); p = p->lpNext)
        for (const seg_Word* q = b->lpWord; usable(q); q = q->lpNext) {
            int c = 0, e = 0;
            if (d == 'h') {
                // The centre distance is left doubled, so with M = 10 the centres must be less
                // than 5 apart. The gap e is negative when the words overlap along the line.
                c = std::abs((p->y1 + p->y2) - (q->y1 + q->y2));
                e = std::max(p->x1, q->x1) - std::min(p->x2, q->x2);
            } else if (d == 'v') {
                c = std::abs((p->x1 + p->x2) - (q->x1 + q->x2));
                e = std::max(p->y1, q->y1) - std::min(p->y2, q->y2);
            }
            if (M > c && e < g)
                return 1;
        }
    return 0;
}

int is_merge_two_sblk(const OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, int d)
{
    if (!usable(a) || !usable(b))
        return 0;
    const int M = a->PageParam.min_char_size;
    // For vertical text, matching left and right edges decide alone; the distance between the
    // windows is not looked at.
    if (d != 'h')
        return std::abs(a->coord.left - b->coord.left) < M && std::abs(a->coord.right - b->coord.right) < M ? 1 : 0;
    auto ratio = [](float x, float y) { return x / y; };
    auto outside = [](float r) { return r < 0.6 || r > 1.4; };
    // A window in this state with at most one line is compared by its own width and height in
    // place of its character size. It is refused when both ratios lie outside 0.6 to 1.4; one that
    // fits lets the later tests go on.
    const bool aSingle = a->nState == 1024 && a->nLineCount <= 1;
    const bool bSingle = b->nState == 1024 && b->nLineCount <= 1;
    const int dt = std::abs(a->coord.top - b->coord.top), db = std::abs(a->coord.bottom - b->coord.bottom);
    if (aSingle) {
        const float rw = bSingle ? ratio(w(a), w(b)) : ratio(w(a), h(b));
        const float rt = bSingle ? ratio(t(a), t(b)) : ratio(t(a), h(b));
        if (outside(rw) && outside(rt))
            return 0;
    } else if (bSingle) {
        if (outside(ratio(w(b), h(a))) && outside(ratio(t(b), h(a))))
            return 0;
    } else if (M > dt && M > db) {
        // Top and bottom edges agree here. If either window is at most two characters tall, that
        // is enough. Taller ones also need similar character sizes, and when both exceed five
        // characters they must lie less than M apart sideways, as neighbouring columns would
        // otherwise be joined.
        const float ra = ratio(t(a), h(a)), rb = ratio(t(b), h(b));
        if (!(ra > 2.0f && rb > 2.0f))
            return 1;
        const float q = ratio(h(a), h(b));
        if (!(q > 0.8 && q < 1.2))
            return 0;
        if (!(ra > 5.0f && rb > 5.0f))
            return 1;
        return M > std::max(a->coord.left, b->coord.left) - std::min(a->coord.right, b->coord.right) ? 1 : 0;
    }
    const float q = ratio(h(a), h(b));
    if (q > 0.75f && q < 1.25f) {
        const int ca = (a->coord.top + a->coord.bottom) / 2, cb = (b->coord.top + b->coord.bottom) / 2;
        if (M > std::abs(ca - cb))
            return 1;
        // One of the two being about one character tall, with sizes within a fifth of each other,
        // is accepted without comparing words.
        const float ra = ratio(t(a), h(a)), rb = ratio(t(b), h(b));
        if (((ra > 0.8 && ra < 1.2) || (rb > 0.75f && rb < 1.25f)) && q > 0.8 && q < 1.2)
            return 1;
    }
    // Last resort: a pair of words no more than one and a half character sizes apart sideways
    // whose tops and bottoms both agree, or whose centres agree with a gap below M. The first such
    // pair decides.
    const int T = (3 * a->nCharSize) / 2;
    for (const seg_Word* p = a->lpWord; usable(p); p = p->lpNext)
        for (const seg_Word* qw = b->lpWord; usable(qw); qw = qw->lpNext) {
            if (!(p->x1 <= qw->x2 + T && qw->x1 <= p->x2 + T))
                continue;
            if (M > std::abs(p->y1 - qw->y1) && M > std::abs(p->y2 - qw->y2))
                return 1;
            if (M > std::abs((p->y1 + p->y2) / 2 - (qw->y1 + qw->y2) / 2) &&
                M > std::max(p->x1, qw->x1) - std::min(p->x2, qw->x2))
                return 1;
        }
    return 0;
}
