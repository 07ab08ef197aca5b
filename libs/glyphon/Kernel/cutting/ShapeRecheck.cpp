// Re-check of Chinese characters by shape: against the width-to-height
// ratio of the sub-block's average ideograph, a cell clearly too flat
// (vertical text) or too narrow (horizontal text) joins the neighbour that
// makes a well-proportioned whole, and in vertical text a cell clearly too
// tall is cut where a clean gap between its components allows.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CharSizeStat.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <algorithm>
#include <array>

namespace {

// This is the size of the occupancy array in middle(). A span is accepted up to 199, so that index
// span itself, the last position, is still inside the array.
constexpr int kMarks = 200;

// Width as a percentage of height: a cell 30 wide and 40 high gives 75. A cell without height
// gives 0 instead of a division by zero.
int ratioOf(const OCR_CHAR* x) { return x->nHeight < 1 ? 0 : x->nWidth * 100 / x->nHeight; }

int components(const OCR_CHAR* x)
{
    int n = 0;
    for (const seg_component* c = x->lpCpnt; c; c = c->lpNext)
        ++n;
    return n;
}

// Returns the coordinate, down the page for vertical text and across it for horizontal, at which
// the cell can be cut, or -1 if there is none. With `pair` set it looks at the gap between the
// first two components; otherwise it projects all components on the axis and accepts one single
// clear gap. `margin` widens each component before the projection, which closes narrow gaps.
int middle(const OCR_CHAR* x, int margin, int pair, bool vertical)
{
    auto lo = [vertical](const seg_component* c) { return vertical ? c->y1 : c->x1; };
    auto hi = [vertical](const seg_component* c) { return vertical ? c->y2 : c->x2; };
    const int top = vertical ? x->coord.top : x->coord.left;
    const int bottom = vertical ? x->coord.bottom : x->coord.right;
    int mid = -1;
    if (pair) {
        const seg_component* c1 = x->lpCpnt;
        const seg_component* c2 = c1 ? c1->lpNext : nullptr;
        if (!c2)
            return -1;
        // The later start and the earlier end are the facing edges. Components at 10..30 and
        // 36..60 give l = 36 and h = 30, so the cut is at 33. If they touch or overlap, h is not
        // below l and mid stays -1.
        const int l = std::max(lo(c1), lo(c2)), h = std::min(hi(c1), hi(c2));
        if (h < l)
            mid = (l + h) / 2;
    } else {
        const int span = bottom - top;
        // A longer span would run past the marks, and a negative one comes from an inverted
        // rectangle.
        if (span > kMarks - 1 || span < 0)
            return -1;
        std::array<uint8_t, kMarks> marks{};
        for (const seg_component* c = x->lpCpnt; c; c = c->lpNext) {
            // Clipping to 0..span keeps a widened component inside the array.
            const int from = std::max(lo(c) - margin - top, 0);
            const int to = std::min(hi(c) + margin - top, span);
            for (int i = from; i <= to; ++i)
                marks[static_cast<size_t>(i)] = 1;
        }
        // `lead` becomes the first clear position and `e` the last. With the cell at 100..160 and
        // components at 100..125 and 135..160, they are 26 and 34, and the cut falls at (26 + 34)
        // / 2 + 100 = 130.
        int lead = 0;
        while (lead <= span && marks[static_cast<size_t>(lead)])
            ++lead;
        if (lead >= span)
            return -1;
        int e = span;
        while (e >= 0 && marks[static_cast<size_t>(e)])
            --e;
        // A gap of a single position has e equal to lead and is refused, so a cut needs at least
        // two clear positions.
        if (e < 1 || e <= lead)
            return -1;
        // A mark between the two ends means there are several gaps, and then nothing tells which
        // of them is the right one.
        for (int i = lead; i <= e; ++i)
            if (marks[static_cast<size_t>(i)])
                return -1;
        mid = (lead + e) / 2 + top;
    }
    if (mid < 0 || !vertical)
        return mid;
    // In vertical text a cut must leave at least a third of the height on either side. In a cell
    // 60 high, a cut 15 below the top is refused; otherwise a top stroke could be taken off as a
    // character.
    return std::min(mid - top, bottom - mid) >= (bottom - top) / 3 ? mid : -1;
}

// Both records' rectangles from their components.
void rebuild(OCR_CHAR* x)
{
    // The rectangles start inverted so that the first component sets all four edges. A list
    // without components would leave them inverted.
    OCR_COORDINATE page{32767, 32767, -32767, -32767};
    OCR_COORDINATE work{32767, 32767, -32767, -32767};
    for (seg_component* c = x->lpCpnt; c; c = c->lpNext) {
        // The second link is made to follow the first again, since split() has just rethreaded the
        // list.
        c->lpNext2 = c->lpNext;
        page = {std::min(page.left, c->ox1), std::min(page.top, c->oy1), std::max(page.right, c->ox2),
                std::max(page.bottom, c->oy2)};
        work = {std::min(work.left, c->x1), std::min(work.top, c->y1), std::max(work.right, c->x2),
                std::max(work.bottom, c->y2)};
    }
    x->ori_coord = page;
    x->coord = work;
}

// Cuts x in two at the position middle() finds and links the new record right behind it. The
// result is 1 whether or not a cut was made, so a caller has to look at the list to know.
int split(OCR_CHAR* x, int g, bool vertical)
{
    const int n = components(x);
    // qmax is the highest number of runs per hundred rows in one component. A component 30 rows
    // high with 45 runs gives 150. Below 120 for every component, the cell consists of plain
    // strokes and is left whole.
    int qmax = 0;
    for (const seg_component* c = x->lpCpnt; c; c = c->lpNext) {
        const int h = c->oy2 - c->oy1 + 1;
        if (h > 0)
            qmax = std::max(qmax, c->nRun * 100 / h);
    }
    if (n <= 1 || qmax < 120)
        return 1;
    int mid = -1;
    if (n == 2) {
        mid = middle(x, 0, 1, vertical);
    } else {
        // The exact outlines are tried first. If they show several gaps, a second try widens each
        // component by a quarter of the average gap: g = 16 gives a margin of 4 and closes gaps of
        // up to 8 clear positions, which may leave a single wide one.
        mid = middle(x, 0, 0, vertical);
        if (mid == -1)
            mid = middle(x, g < -3 ? 0 : g / 4, 0, vertical);
    }
    if (mid == -1)
        return 1;
    // The record is obtained before x is touched, so a failed allocation leaves the cell as it
    // was.
    OCR_CHAR* y = char_alloc();
    if (OCR_ALLOC_FAILED(y))
        return 1;
    seg_component* parts = x->lpCpnt;
    // The component list is taken off x before the copy; otherwise both records would own the same
    // components.
    x->lpCpnt = nullptr;
    *y = *x;
    y->lpNext = x->lpNext;
    x->lpNext = y;
    // Type 4 makes recheck() read the second half when its loop reaches it as the next character.
    x->nType = y->nType = 4;
    // xt and yt point at the link where the next component of each half goes, so both halves keep
    // the order of the old list.
    seg_component** xt = &x->lpCpnt;
    seg_component** yt = &y->lpCpnt;
    while (parts) {
        seg_component* c = parts;
        parts = parts->lpNext;
        c->lpNext = c->lpNext2 = nullptr;
        // A component goes whole to the side its centre lies on. Those before the cut stay in x,
        // which keeps the two records in reading order.
        const int centre = vertical ? (c->y1 + c->y2) / 2 : (c->x1 + c->x2) / 2;
        // `tail` is a reference to xt or yt themselves. As a plain copy it would advance without
        // moving the list end, and each component would overwrite the one before.
        seg_component**& tail = centre < mid ? xt : yt;
        *tail = c;
        tail = &c->lpNext;
    }
    // Both halves are read again by classification: a half that kept the
    // whole's reading (and its mark of a settled reading) would repeat the
    // character. Their sizes are those of their own rectangles.
    for (OCR_CHAR* half : {x, y}) {
        rebuild(half);
        half->cMark = 0;
        half->nWidth = half->coord.right - half->coord.left + 1;
        half->nHeight = half->coord.bottom - half->coord.top + 1;
    }
    return 1;
}

// Tells whether a and b, in reading order, make one cell of average proportions. r is the ratio of
// the cell under examination, which may be either of the two, B the average ratio and g the
// average gap.
bool mergeByShape(const OCR_CHAR* a, const OCR_CHAR* b, int r, int B, int g, bool vertical)
{
    if (!a || !b)
        return false;
    int allowed = 0, gap = 0, w = 0, h = 0;
    if (vertical) {
        // A cell more than 5/3 as flat as the average may reach across a gap of up to g; a less
        // extreme one must touch or overlap its neighbour. The horizontal branch mirrors this for
        // narrow cells.
        allowed = r * 3 > B * 5 ? g : 0;
        gap = b->coord.top - a->coord.bottom;
        h = b->coord.bottom - a->coord.top;
        w = std::max(a->coord.right, b->coord.right) - std::min(a->coord.left, b->coord.left);
    } else {
        allowed = B * 3 > r * 5 ? g : 0;
        gap = b->coord.left - a->coord.right;
        w = b->coord.right - a->coord.left;
        h = std::max(a->coord.bottom, b->coord.bottom) - std::min(a->coord.top, b->coord.top);
    }
    if (gap > allowed || h < 1 || w < 1)
        return false;
    // The ratio is taken per thousand, so B * 9 and B * 11 are 10 percent either side of the
    // average. With B = 100, a whole 40 by 40 gives 1000 and passes between 900 and 1100, while 40
    // by 50 gives 800 and fails.
    const long ratio = static_cast<long>(w) * 1000 / h;
    return B * 9L <= ratio && ratio <= B * 11L;
}

// Walks the lines of a sub-block once and merges or splits cells in place. Japanese pages are left
// alone, as is a sub-block without a usable average height, by which the ratio is divided.
void recheck(OCR_SUBBLOCK* s, bool vertical)
{
    if (!s || OCR_ALLOC_FAILED(s) || cch_language == CCH_JIS)
        return;
    int dataType = 0;
    get_attribute(OCR_ATTR_DATA_TYPE, s->attri, &dataType);
    const bool maySplit = vertical && (dataType & 6) != 0;
    AVG_PARA avg{};
    get_parameter_of_subblock(s, &avg, cch_language);
    if (avg.avg_height <= 0)
        return;
    const int B = avg.avg_width * 100 / avg.avg_height;
    for (OCR_LINE* line = s->lpLine; line && !OCR_ALLOC_FAILED(line); line = line->lpNext) {
        OCR_CHAR* prev = nullptr;
        for (OCR_CHAR* x = line->lpChar; x; prev = x, x = x->lpNext) {
            bool examined = x->nType == 1;
            // A cell of type 4 is read on the spot and takes part if it gets a positive code.
            // Types other than 1 and 4 are passed over.
            if (!examined && x->nType == 4) {
                recognize_one_character(cch_bin_img, x, 0);
                examined = x->Code[0] > 0;
            }
            if (!examined)
                continue;
            const int r = ratioOf(x);
            // With B = 100, a vertical cell of 40 by 30 has r = 133 and is too flat, above 110; a
            // horizontal cell of 30 by 40 has r = 75 and is too narrow, below 90.
            const bool off = vertical ? r > B * 11 / 10 : r < B * 9 / 10;
            if (off) {
                OCR_CHAR* next = x->lpNext;
                const bool m1 = mergeByShape(prev, x, r, B, avg.avg_gap, vertical);
                const bool m2 = mergeByShape(x, next, r, B, avg.avg_gap, vertical);
                // A merge needs exactly one fitting neighbour. If both fit, the shape does not
                // tell which one the cell belongs to, and it stays as it is.
                if (m1 && !m2) {
                    merge_with_next_characters(prev, 1, 119);
                    create_wall_around_char(prev);
                    // x has been absorbed into prev, so the loop must go on from prev, whose link
                    // leads to the character after the merged cell.
                    x = prev;
                } else if (m2 && !m1) {
                    merge_with_next_characters(x, 1, 119);
                    create_wall_around_char(x);
                }
            } else if (maySplit && r < B * 3 / 4) {
                split(x, avg.avg_gap, true);
            }
        }
    }
}

} // namespace

int ver_merge_by_shape(const OCR_CHAR* a, const OCR_CHAR* b, int r, int B, int g)
{
    return mergeByShape(a, b, r, B, g, true) ? 1 : 0;
}

int hor_merge_by_shape(const OCR_CHAR* a, const OCR_CHAR* b, int r, int B, int g)
{
    return mergeByShape(a, b, r, B, g, false) ? 1 : 0;
}

int ver_get_middle_position(const OCR_CHAR* x, int margin, int pair) { return middle(x, margin, pair, true); }
int hor_get_middle_position(const OCR_CHAR* x, int margin, int pair) { return middle(x, margin, pair, false); }
// Null is accepted here, while split() itself reads x at once.
int ver_split_by_shape(OCR_CHAR* x, int g) { return x ? split(x, g, true) : 1; }
int hor_split_by_shape(OCR_CHAR* x, int g) { return x ? split(x, g, false) : 1; }

int recheck_vertical_chinese_by_shape(OCR_SUBBLOCK* s)
{
    recheck(s, true);
    return 1;
}

int recheck_horizontal_chinese_by_shape(OCR_SUBBLOCK* s)
{
    recheck(s, false);
    return 1;
}
