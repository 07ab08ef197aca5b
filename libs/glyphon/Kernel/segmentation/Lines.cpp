// Line extraction: a text window is cut into lines at the blank gaps of the
// projection of its components across the text direction; every component
// goes to the band of text that it overlaps, and each band becomes a line.
// The same band test over a window's words decides its text direction.
#include "libs/glyphon/Kernel/segmentation/Lines.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

static_assert(sizeof(SEG_BAND) * SEG_BLANK_ENTRIES <= SEG_BANK_BYTES, "the band table must fit the scratch bank");

namespace {

constexpr char kH = 'h';
constexpr char kV = 'v';

int attr(const uint8_t* block, int number)
{
    int v = 0;
    get_attribute(number, block, &v);
    return v;
}

// Across extent (a1, a2) and along weight of a component for a direction.
struct Extent {
    int a1, a2, weight, thickness;
};
Extent extentOf(const seg_component* c, char dir)
{
    if (dir == kV)
        return {c->x1, c->x2, c->y2 - c->y1 + 1, c->x2 - c->x1};
    return {c->y1, c->y2, c->x2 - c->x1 + 1, c->y2 - c->y1};
}

// Shapes the bands from the components of `lists` (each walked through
// lpNext). Shared by the window's own components and by its words'.
template <typename Walk>
int bandsFrom(const OCR_SUBBLOCK* s, char dir, long regionType, Walk&& walk)
{
    SEG_BAND* bands = seg_bands();
    const int size = s->PageParam.max_page_size;
    if (!bands || size <= 0)
        return -1;
    const float limit = regionType == 1 ? 1.5f * static_cast<float>(s->nCharSize) : static_cast<float>(size);
    std::vector<int32_t> profile(static_cast<size_t>(size), 0);
    int lo = size, hi = -size;
    walk([&](const seg_component* c) {
        if (c->nLineFlag == 1)
            return;
        const Extent e = extentOf(c, dir);
        if (static_cast<float>(e.thickness) > limit)
            return;
        lo = std::min(lo, e.a1);
        hi = std::max(hi, e.a2);
        if (e.a1 > 0 && e.a2 > 0)
            for (int i = std::min(e.a1, size - 1); i <= std::min(e.a2, size - 1); ++i)
                profile[static_cast<size_t>(i)] += e.weight;
    });
    std::array<int32_t, SEG_BLANK_ENTRIES> starts{}, ends{};
    int first = 0, inkEnd = 0;
    const int g = skew_get_blanks(lo, std::min(hi, size), profile.data(), 0, &first, &inkEnd, starts.data(),
                                  ends.data(), s->PageParam.present_high);
    if (g < 0)
        return -1;
    for (int k = 0; k <= g; ++k) {
        SEG_BAND& b = bands[k];
        b = SEG_BAND{};
        b.start = k == 0 ? first : ends[static_cast<size_t>(k - 1)];
        b.end = k == g ? inkEnd : starts[static_cast<size_t>(k)];
    }
    return g + 1;
}

void grow(SEG_BAND& b, seg_component* c)
{
    if (b.count == 0) {
        b.left = c->x1, b.top = c->y1, b.right = c->x2, b.bottom = c->y2;
    } else {
        b.left = std::min(b.left, c->x1), b.top = std::min(b.top, c->y1);
        b.right = std::max(b.right, c->x2), b.bottom = std::max(b.bottom, c->y2);
    }
    c->lpNext = c->lpNext2 = b.first;
    b.first = c;
    ++b.count;
}

// First band (upward for h, downward for v) whose across range, widened by
// t, meets the component; `along` also asks the component to begin within ph
// of the band's along range (to meet that range widened by ph). Bands without
// components have no along range. Meeting, not lying wholly inside: a full
// stop set in the last cell of a vertical column sits at the far end of that
// cell, its near edge within a character size of the column's last character
// and its far edge just past it; asked to lie inside, every such stop stayed
// out of its column and was lost.
int findBand(const SEG_BAND* bands, int n, const seg_component* c, char dir, int t, bool along, int ph)
{
    const Extent e = extentOf(c, dir);
    for (int i = 0; i < n; ++i) {
        const int k = dir == kV ? n - 1 - i : i;
        const SEG_BAND& b = bands[k];
        if (!(b.end + t >= e.a1 && b.start - t <= e.a2))
            continue;
        if (along) {
            if (b.count == 0)
                continue;
            const bool near = dir == kV ? (b.top - ph < c->y2 && b.bottom + ph > c->y1)
                                        : (b.left - ph < c->x2 && b.right + ph > c->x1);
            if (!near)
                continue;
        }
        return k;
    }
    return -1;
}

void pushFront(seg_component*& head, seg_component* c)
{
    c->lpNext = c->lpNext2 = OCR_ALLOC_FAILED(head) ? nullptr : head;
    head = c;
}

// Gives the components of the window's old lines back to the lists they came
// from (small components that a line took in back to the small list) and
// frees the lines, so a second cut starts from every component.
void releaseLines(OCR_SUBBLOCK* s)
{
    OCR_LINE* line = s->lpLine;
    s->lpLine = nullptr;
    while (!OCR_ALLOC_FAILED(line)) {
        OCR_LINE* next = line->lpNext;
        seg_component* c = line->lpCpnt;
        line->lpCpnt = nullptr;
        while (!OCR_ALLOC_FAILED(c)) {
            seg_component* after = c->lpNext;
            if (c->nLineFlag & 0x20) {
                c->nLineFlag &= ~0x20;
                pushFront(s->lpSmallCpnt, c);
            } else {
                pushFront(s->lpCpnt, c);
            }
            c = after;
        }
        line_free(line);
        line = next;
    }
}

} // namespace

SEG_BAND* seg_bands(void)
{
    return reinterpret_cast<SEG_BAND*>(bank);
}

int is_lines(OCR_SUBBLOCK* s, char dir, long regionType)
{
    if (!s)
        return -1;
    if (attr(s->attri, OCR_ATTR_REGION_MODE) == 1) {
        SEG_BAND* bands = seg_bands();
        if (!bands)
            return -1;
        bands[0] = SEG_BAND{};
        bands[0].start = dir == kV ? s->ori_coord.left : s->ori_coord.top;
        bands[0].end = dir == kV ? s->ori_coord.right : s->ori_coord.bottom;
        return 1;
    }
    return bandsFrom(s, dir, regionType, [&](auto&& visit) {
        for (const seg_component* c = s->lpCpnt; !OCR_ALLOC_FAILED(c); c = c->lpNext)
            visit(c);
    });
}

int is_lines_by_words(OCR_SUBBLOCK* s, char dir, long regionType)
{
    if (!s)
        return -1;
    return bandsFrom(s, dir, regionType, [&](auto&& visit) {
        for (const seg_Word* w = s->lpWord; !OCR_ALLOC_FAILED(w); w = w->lpNext)
            for (const seg_component* c = w->lpCpnt; !OCR_ALLOC_FAILED(c); c = c->lpNext)
                visit(c);
    });
}

int cut_line(OCR_SUBBLOCK* s, char dir, int n)
{
    SEG_BAND* bands = seg_bands();
    if (!s || !bands || n < 1 || n > SEG_BLANK_ENTRIES)
        return -1;
    // Components that meet a band leave the loose list; the rest keep their order.
    seg_component* keep = nullptr;
    seg_component** tail = &keep;
    for (seg_component* c = s->lpCpnt; !OCR_ALLOC_FAILED(c);) {
        seg_component* next = c->lpNext;
        const int k = findBand(bands, n, c, dir, 0, false, 0);
        if (k >= 0) {
            grow(bands[k], c);
        } else {
            *tail = c;
            tail = &c->lpNext;
        }
        c = next;
    }
    *tail = nullptr;
    for (seg_component* c = keep; c; c = c->lpNext)
        c->lpNext2 = c->lpNext;
    s->lpCpnt = keep;

    for (int k = 0; k < n; ++k)
        bands[k].small = 0;
    const int ph = s->nCharSize;
    keep = nullptr;
    tail = &keep;
    for (seg_component* c = s->lpSmallCpnt; !OCR_ALLOC_FAILED(c);) {
        seg_component* next = c->lpNext2;
        int k = -1;
        const int w = c->x2 - c->x1, h = c->y2 - c->y1;
        if (!(w <= 1 && h <= 1)) {
            const int t = w <= 2 && h <= 2 ? 0 : s->PageParam.size_margin;
            k = findBand(bands, n, c, dir, 0, true, ph);
            if (k < 0)
                k = findBand(bands, n, c, dir, t, true, ph);
        }
        if (k >= 0) {
            c->nLineFlag |= 0x20;
            bands[k].small = 1;
            grow(bands[k], c);
        } else {
            *tail = c;
            tail = &c->lpNext2;
        }
        c = next;
    }
    *tail = nullptr;
    for (seg_component* c = keep; c; c = c->lpNext2)
        c->lpNext = c->lpNext2;
    s->lpSmallCpnt = keep;

    // One line per band that holds components; a band that got none has no
    // rectangle and makes no line.
    const int regionType = attr(s->attri, OCR_ATTR_TYPE);
    s->lpLine = nullptr;
    OCR_LINE* last = nullptr;
    int made = 0;
    for (int k = 0; k < n; ++k) {
        SEG_BAND& b = bands[k];
        if (b.count == 0)
            continue;
        OCR_LINE* line = line_alloc();
        if (OCR_ALLOC_FAILED(line)) {
            // The band's components stay with the window.
            for (int r = k; r < n; ++r)
                for (seg_component* c = bands[r].first; c;) {
                    seg_component* next = c->lpNext;
                    if (c->nLineFlag & 0x20) {
                        c->nLineFlag &= ~0x20;
                        pushFront(s->lpSmallCpnt, c);
                    } else {
                        pushFront(s->lpCpnt, c);
                    }
                    c = next;
                }
            s->nLineCount = made;
            return -1;
        }
        line->lpCpnt = b.first;
        line->nCharCount = b.count;
        line->small_attached = b.small;
        line->nState = 1;
        line->lpChar = nullptr;
        line->nDirection = dir;
        set_attribute(OCR_ATTR_DIRECTION, line->attri, dir == kV ? 2 : 1);
        set_attribute(OCR_ATTR_TYPE, line->attri, regionType);
        line->coord = {b.left, b.top, b.right, b.bottom};
        line->ori_coord = {32767, 32767, -32767, -32767};
        for (const seg_component* c = b.first; c; c = c->lpNext) {
            line->ori_coord.left = std::min(line->ori_coord.left, c->ox1);
            line->ori_coord.top = std::min(line->ori_coord.top, c->oy1);
            line->ori_coord.right = std::max(line->ori_coord.right, c->ox2);
            line->ori_coord.bottom = std::max(line->ori_coord.bottom, c->oy2);
        }
        line->nPresentHigh = get_present_high(b.first, &s->PageParam);
        line->lpNext = nullptr;
        if (last)
            last->lpNext = line;
        else
            s->lpLine = line;
        last = line;
        ++made;
    }
    s->nLineCount = made;
    if (dir == kV) {
        OCR_LINE* reversed = nullptr;
        for (OCR_LINE* l = s->lpLine; l;) {
            OCR_LINE* next = l->lpNext;
            l->lpNext = reversed;
            reversed = l;
            l = next;
        }
        s->lpLine = reversed;
    }
    return 1;
}

int recheck_muti_lines(OCR_SUBBLOCK* s, char dir)
{
    // A band found inside the first line would need the line's own
    // components, which the temporary window never holds: the re-check keeps
    // the lines as they are.
    (void)s;
    (void)dir;
    return 1;
}

int seg_cut_line(OCR_PAGE_IMAGE* /*image*/, OCR_SUBBLOCK* s, OCR_LINE** firstLine)
{
    if (OCR_ALLOC_FAILED(s))
        return -1;
    const int regionType = attr(s->attri, OCR_ATTR_TYPE);
    char dir = 0;
    if (regionType == 1 || regionType == 2) {
        const int d = attr(s->attri, OCR_ATTR_DIRECTION);
        dir = d == 1 ? kH : d == 2 ? kV : 0;
    }
    releaseLines(s);
    if (attr(s->attri, OCR_ATTR_REGION_MODE) == 1) {
        OCR_LINE* line = line_alloc();
        if (OCR_ALLOC_FAILED(line))
            return -1;
        line->coord = s->coord;
        line->ori_coord = s->ori_coord;
        line->nDirection = dir;
        line->nPresentHigh = s->nCharSize;
        line->lpCpnt = OCR_ALLOC_FAILED(s->lpCpnt) ? nullptr : s->lpCpnt;
        line->lpNext = nullptr;
        s->lpCpnt = nullptr;
        s->lpLine = line;
        if (firstLine)
            *firstLine = line;
        return 1;
    }
    if (dir == 0) {
        s->nKind = 255;
    } else {
        const int n = is_lines(s, dir, regionType);
        if (n > 0) {
            if (cut_line(s, dir, n) == -1 || recheck_muti_lines(s, dir) == -1)
                return -1;
            s->nKind = dir;
        } else if (attr(s->attri, OCR_ATTR_TABLE) == 1) {
            s->nKind = dir;
        } else {
            set_attribute(OCR_ATTR_TYPE, s->attri, 5);
        }
    }
    if (firstLine)
        *firstLine = s->lpLine;
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
        copy_attribute(OCR_ATTR_DATA_TYPE, s->attri, l->attri);
    return 1;
}

int get_average_size_and_gap(int n, int ph, int* avgSize, int* avgGap)
{
    const SEG_BAND* bands = seg_bands();
    if (!avgSize || !avgGap || !bands)
        return 0;
    n = std::min(n, static_cast<int>(SEG_BLANK_ENTRIES));
    const int half = ph / 2;
    auto stats = [](const std::vector<double>& v, double& mean, double& sd) {
        mean = sd = 0;
        if (v.empty())
            return;
        double sum = 0, squares = 0;
        for (double x : v)
            sum += x, squares += x * x;
        const double count = static_cast<double>(v.size());
        mean = sum / count;
        sd = std::sqrt(std::max(0.0, (squares - count * mean * mean) / count));
    };
    std::vector<double> sizes, gaps;
    for (int k = 0; k < n; ++k) {
        sizes.push_back(bands[k].end - bands[k].start);
        if (k > 0)
            gaps.push_back(bands[k].start - bands[k - 1].end);
    }
    double sizeMean, sizeSd, gapMean, gapSd;
    stats(sizes, sizeMean, sizeSd);
    stats(gaps, gapMean, gapSd);
    *avgSize = static_cast<int>(sizeMean);
    *avgGap = static_cast<int>(gapMean);
    return *avgSize > half && *avgSize < 2 * ph && sizeSd < half && gapSd < half ? 1 : 0;
}

int calculate_direction_by_projection(OCR_SUBBLOCK* s)
{
    if (OCR_ALLOC_FAILED(s))
        return 4;
    int size = 0, hgap = 0, vgap = 0;
    const int H = is_lines_by_words(s, kH, 1);
    const int hok = H > 0 ? get_average_size_and_gap(H, s->nCharSize, &size, &hgap) : 0;
    const int V = is_lines_by_words(s, kV, 1);
    const int vok = V > 0 ? get_average_size_and_gap(V, s->nCharSize, &size, &vgap) : 0;
    if (!hok && !vok)
        return 4;
    if (H == 1 && V == 1)
        return hok ? 1 : 2;
    if (H == 1 && V > 1)
        return hok ? 1 : 4;
    if (H > 1 && V == 1)
        return vok ? 2 : 4;
    if (H > 1 && V > 1) {
        if (hok && hgap > vgap)
            return 1;
        if (vok && vgap > hgap)
            return 2;
    }
    return 4;
}
