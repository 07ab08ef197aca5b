// Character geometry: measurements on working rectangles (line rectangles on
// page rectangles), widths and heights as right - left and bottom - top.
#include "libs/glyphon/Kernel/Post/PostGeo.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"

#include <algorithm>
#include <array>

namespace {

using Histogram = std::array<int32_t, GEO_HISTOGRAM_BINS>;

void count(Histogram& h, int32_t value)
{
    if (value >= 0 && value < GEO_HISTOGRAM_BINS)
        ++h[static_cast<size_t>(value)];
}

int32_t gap(const OCR_CHAR& p, const OCR_CHAR& q, bool horizontal)
{
    return horizontal ? q.coord.left - p.coord.right : q.coord.top - p.coord.bottom;
}

// Walks from the cursor to the page's end; sums the sizes taken.
template <typename Take>
int walk(const POSTLIST* cursor, GEO_SIZE_GETTER getter, Take take, int64_t& sumW, int64_t& sumH)
{
    int taken = 0;
    sumW = sumH = 0;
    POSTLIST c = *cursor;
    while (PickCh_(&c) == 1) {
        int32_t w = 0, h = 0;
        if (getter(&c, &w, &h) == 1 && take(w, h, c)) {
            sumW += w;
            sumH += h;
            ++taken;
        }
        c.ch = c.ch->lpNext;
    }
    return taken;
}

} // namespace

extern "C" {

int32_t GEO_GetInnerSize(const POSTLIST* cursor, int32_t* width, int32_t* height)
{
    if (!cursor || !cursor->ch)
        return 0;
    *width = cursor->ch->coord.right - cursor->ch->coord.left;
    *height = cursor->ch->coord.bottom - cursor->ch->coord.top;
    return 1;
}

int32_t GEO_GetOuterSize(const POSTLIST* cursor, int32_t* width, int32_t* height)
{
    if (!cursor || !cursor->ch)
        return 0;
    POSTLIST next;
    if (AssignNextPostList(&next, cursor) != 1 || next.line != cursor->line)
        return 0;
    const OCR_CHAR& ch = *cursor->ch;
    int32_t w = 0, h = 0;
    if (cursor->line && cursor->line->nDirection == 'v') {
        w = ch.coord.right - ch.coord.left;
        h = next.ch->coord.top - ch.coord.top;
    } else {
        w = next.ch->coord.left - ch.coord.left;
        h = ch.coord.bottom - ch.coord.top;
    }
    if (w < 0 || h < 0)
        return 0;
    *width = w;
    *height = h;
    return 1;
}

int32_t GEO_propolation(const OCR_CHAR* character, const int32_t* size, double* widthRatio, double* heightRatio)
{
    if (!character || !size)
        return 0;
    *widthRatio = static_cast<double>(character->coord.right - character->coord.left) / size[0];
    *heightRatio = static_cast<double>(character->coord.bottom - character->coord.top) / size[1];
    return 1;
}

int32_t GEO_GetAverageSize(const POSTLIST* cursor, GEO_PREDICATE predicate, GEO_SIZE_GETTER getter, double* width,
                           double* height)
{
    if (!cursor || !predicate || !getter)
        return 0;
    int64_t sumW = 0, sumH = 0;
    const int taken =
        walk(cursor, getter, [&](int32_t, int32_t, const POSTLIST& c) { return predicate(&c) != 0; }, sumW, sumH);
    if (taken == 0)
        return 0;
    *width = static_cast<double>(sumW / taken);
    *height = static_cast<double>(sumH / taken);
    return 1;
}

int32_t GEO_GetAverageProperSize(const POSTLIST* cursor, GEO_PREDICATE predicate, GEO_FILTER filter,
                                 GEO_SIZE_GETTER getter, double* width, double* height)
{
    double aw = 0, ah = 0;
    if (!filter || GEO_GetAverageSize(cursor, predicate, getter, &aw, &ah) != 1)
        return 1;
    int64_t sumW = 0, sumH = 0;
    const int taken = walk(
        cursor, getter,
        [&](int32_t w, int32_t h, const POSTLIST& c) { return filter(w / aw, h / ah, &c) != 0; }, sumW, sumH);
    if (taken > 0) {
        *width = static_cast<double>(sumW / taken);
        *height = static_cast<double>(sumH / taken);
    }
    return 1;
}

int32_t GEO_get_average_from_histogram(const int32_t* histogram)
{
    int32_t best = 1, bestSum = -1;
    for (int i = 1; i <= GEO_HISTOGRAM_BINS - 2; ++i) {
        const int32_t s = histogram[i - 1] + 2 * histogram[i] + histogram[i + 1];
        if (s > bestSum) {
            bestSum = s;
            best = i;
        }
    }
    return best;
}

void GEO_get_parameter_of_subblock(const OCR_SUBBLOCK* subblock, int32_t* size)
{
    if (!subblock || !size)
        return;
    const bool horizontal = subblock->nKind == 'h';
    Histogram widths{}, heights{}, ideographGaps{}, beforeSymbol{}, afterSymbol{};
    for (const OCR_LINE* line = subblock->lpLine; line; line = line->lpNext) {
        const OCR_CHAR* prev = nullptr;
        for (const OCR_CHAR* ch = line->lpChar; ch; prev = ch, ch = ch->lpNext) {
            const OCR_CHAR* next = ch->lpNext;
            if (ch->nType == 1) {
                count(widths, ch->coord.right - ch->coord.left + 1);
                count(heights, ch->coord.bottom - ch->coord.top + 1);
                if (next && next->nType == 1)
                    count(ideographGaps, gap(*ch, *next, horizontal));
            } else if (ch->nType == 2) {
                if (next)
                    count(afterSymbol, gap(*ch, *next, horizontal));
                if (prev)
                    count(beforeSymbol, gap(*prev, *ch, horizontal));
            }
        }
    }
    const Histogram* order[GEO_REFERENCE_SIZE] = {&widths, &heights, &ideographGaps, &beforeSymbol, &afterSymbol};
    for (int i = 0; i < GEO_REFERENCE_SIZE; ++i)
        size[i] = GEO_get_average_from_histogram(order[i]->data());
}

int32_t GEO_fit_in_tall(const OCR_CHAR* first, const OCR_CHAR* second, const OCR_CHAR* third, const int32_t* size,
                        int direction)
{
    if (!first || !second || !size)
        return 0;
    const bool horizontal = direction == 'h';
    OCR_COORDINATE u = first->coord;
    int64_t area = 0;
    for (const OCR_CHAR* piece : {first, second, third}) {
        if (!piece)
            continue;
        const OCR_COORDINATE& r = piece->coord;
        u.left = std::min(u.left, r.left);
        u.top = std::min(u.top, r.top);
        u.right = std::max(u.right, r.right);
        u.bottom = std::max(u.bottom, r.bottom);
        area += int64_t{r.right - r.left + 1} * (r.bottom - r.top + 1);
    }
    int32_t g = gap(*first, *second, horizontal);
    if (third)
        g = std::max(g, gap(*second, *third, horizontal));
    const bool close = g < size[2] / 3;
    const float r = third ? (close ? 0.5f : 0.75f) : (close ? 0.75f : 0.9f);
    if (2 * area < int64_t{u.right - u.left + 1} * (u.bottom - u.top + 1))
        return 0;
    if (horizontal)
        return static_cast<int32_t>(static_cast<float>(size[1]) * r) <= u.bottom - u.top ? 1 : 0;
    return static_cast<int32_t>(static_cast<float>(size[0]) * r) <= u.right - u.left ? 1 : 0;
}

int32_t GEO_fit_in_size(const OCR_CHAR* later, const OCR_CHAR* earlier, double low, double high,
                        const int32_t* size, int direction)
{
    if (!later || !earlier || !size)
        return 0;
    const bool horizontal = direction == 'h';
    const int32_t span = horizontal ? later->coord.right - earlier->coord.left
                                    : later->coord.bottom - earlier->coord.top;
    const int32_t reference = horizontal ? size[0] : size[1];
    return static_cast<int32_t>(reference * low) <= span && span <= static_cast<int32_t>(reference * high) ? 1 : 0;
}

int32_t GEO_fits_in_size(const OCR_CHAR* character, double low, double high, const int32_t* size, int direction)
{
    return GEO_fit_in_size(character, character, low, high, size, direction);
}

int32_t CalcLineRectOneOcrChar(const OCR_CHAR* character, OCR_RECT* rect)
{
    if (!rect)
        return 0;
    *rect = OCR_RECT{10000, 10000, 0, 0};
    if (!character || character->fixed_mark == 1)
        return 0;
    *rect = OCR_RECT{std::min(10000, character->ori_coord.left), std::min(10000, character->ori_coord.top),
                     std::max(0, character->ori_coord.right), std::max(0, character->ori_coord.bottom)};
    return 1;
}

int32_t CalcLineRectOcrChar(const OCR_CHAR* first, OCR_RECT* rect)
{
    if (!rect)
        return 0;
    *rect = OCR_RECT{10000, 10000, 0, 0};
    if (!first)
        return 0;
    for (const OCR_CHAR* ch = first; ch; ch = ch->lpNext) {
        rect->left = std::min(rect->left, ch->ori_coord.left);
        rect->top = std::min(rect->top, ch->ori_coord.top);
        rect->right = std::max(rect->right, ch->ori_coord.right);
        rect->bottom = std::max(rect->bottom, ch->ori_coord.bottom);
    }
    return 1;
}

void GEO_merge_with_next_characters(OCR_CHAR* character, int32_t type, int32_t dataType)
{
    if (!character || !character->lpNext)
        return;
    OCR_CHAR* next = character->lpNext;
    for (auto member : {&OCR_CHAR::coord, &OCR_CHAR::ori_coord}) {
        OCR_COORDINATE& r = character->*member;
        const OCR_COORDINATE& o = next->*member;
        r = OCR_COORDINATE{std::min(r.left, o.left), std::min(r.top, o.top), std::max(r.right, o.right),
                           std::max(r.bottom, o.bottom)};
    }
    character->lpNext = next->lpNext;
    char_free(next);
    character->nType = type;
    set_attribute(0, character->attri, dataType);
}

int32_t PostSplitLine(OCR_LINE* line, OCR_CHAR* after, OCR_CHAR* upTo)
{
    if (!line || (upTo && !after))
        return 0;
    const auto holds = [](const OCR_CHAR* first, const OCR_CHAR* wanted) {
        for (; first; first = first->lpNext)
            if (first == wanted)
                return true;
        return false;
    };
    if ((after && !holds(line->lpChar, after)) || (upTo && !holds(after->lpNext, upTo)))
        return 0;
    OCR_LINE* fresh = line_alloc();
    if (OCR_ALLOC_FAILED(fresh))
        return 0;
    fresh->lpChar = after ? after->lpNext : line->lpChar;
    if (upTo) {
        after->lpNext = upTo->lpNext;
        upTo->lpNext = nullptr;
    } else if (after) {
        after->lpNext = nullptr;
    } else {
        line->lpChar = nullptr;
    }
    fresh->lpNext = line->lpNext;
    line->lpNext = fresh;
    return 1;
}

void PreparePageImg(OCR_PAGE_IMAGE* image, const PAGEINFO* page)
{
    if (!image)
        return;
    *image = OCR_PAGE_IMAGE{};
    if (!page)
        return;
    image->nBinHandle = page->PageImg.nBinHandle;
    image->nWidthByte = page->PageImg.wWidthByte;
    image->nHeight = page->PageImg.wHeight;
}

} // extern "C"
