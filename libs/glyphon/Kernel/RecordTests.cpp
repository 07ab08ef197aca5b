// Tests on characters, lines, sub-blocks and components.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <algorithm>

namespace {

// Takes the ratio in whole percent and asks for more than 200: a bar 41 long and 20 thick gives
// 205 and passes, 40 by 20 gives 200 and does not. A thickness below 1 counts as ratio 100, so it
// avoids the division and is never long.
bool longBar(int along, int across)
{
    const int ratio = across < 1 ? 100 : along * 100 / across;
    return ratio > 200;
}

// Divisor of the near-gap test: the surer a neighbour's reading, the nearer it
// must stand.
int nearDivisor(const OCR_CHAR* c)
{
    // With a unit of 24, a mark of 32 or more lets a neighbour count as near up to a gap of 6,
    // while a mark below 16 allows the full 24.
    if (c->cMark >= 32)
        return 4;
    if (c->cMark >= 24)
        return 3;
    if (c->cMark >= 16)
        return 2;
    return 1;
}

// Answers 1 when neither neighbour is near, which includes a bar with no neighbours. A null ch
// returns before any output is written. Otherwise both near flags are set, but a gap is written
// only when that neighbour exists, so callers must preset the gaps. Overlapping neighbours give a
// negative gap.
int isolatedBar(const OCR_CHAR* previous, const OCR_CHAR* ch, const OCR_CHAR* next, int unit, int wide,
                int* nearPrevious, int* nearNext, int* gapBefore, int* gapAfter, bool vertical)
{
    if (!ch)
        return 0;
    bool nearP = false, nearN = false;
    if (previous) {
        const int gap = vertical ? ch->coord.top - previous->coord.bottom : ch->coord.left - previous->coord.right;
        nearP = gap <= unit / nearDivisor(previous);
        if (gapBefore)
            *gapBefore = gap;
    }
    if (next) {
        const int gap = vertical ? next->coord.top - ch->coord.bottom : next->coord.left - ch->coord.right;
        // The wide reach applies on the following side only, and is doubled before dividing: unit
        // 20 with a mark of 20 allows 40 / 2 = 20.
        nearN = gap <= (wide ? 2 * unit : unit) / nearDivisor(next);
        if (gapAfter)
            *gapAfter = gap;
    }
    if (nearPrevious)
        *nearPrevious = nearP;
    if (nearNext)
        *nearNext = nearN;
    return !nearP && !nearN;
}

} // namespace

// Bars here stand upright, so height is the long side. The shorter one must reach nine tenths of
// the line: 45 for a line height of 50.
int BeBothLongBarsInHorLine(const OCR_CHAR* a, const OCR_CHAR* b, int lineHeight)
{
    if (!a || !b || std::min(a->nHeight, b->nHeight) < lineHeight * 9 / 10)
        return 0;
    return longBar(a->nHeight, a->nWidth) && longBar(b->nHeight, b->nWidth);
}

int BeBothLongBarsInVerLine(const OCR_CHAR* a, const OCR_CHAR* b, int lineWidth)
{
    if (!a || !b || std::min(a->nWidth, b->nWidth) < lineWidth * 9 / 10)
        return 0;
    return longBar(a->nWidth, a->nHeight) && longBar(b->nWidth, b->nHeight);
}

// Needs both neighbours. Beside a taller neighbour of 50, a height of 39 is short and 40 is not.
int BeShortBarInHorLine(const OCR_CHAR* previous, const OCR_CHAR* ch, const OCR_CHAR* next)
{
    if (!previous || !ch || !next)
        return 0;
    const long long larger = std::max(previous->nHeight, next->nHeight);
    return static_cast<long long>(ch->nHeight) * 100 < larger * 80;
}

int BeShortBarInVerLine(const OCR_CHAR* previous, const OCR_CHAR* ch, const OCR_CHAR* next)
{
    // Unlike the horizontal test, a missing neighbour just counts as width 0.
    const long long larger = std::max(previous ? previous->nWidth : 0, next ? next->nWidth : 0);
    const long long width = ch ? ch->nWidth : 0;
    return width * 100 < larger * 80;
}

int BeIsolatedBarInHorLine(const OCR_CHAR* previous, const OCR_CHAR* ch, const OCR_CHAR* next, int unit, int wide,
                           int* nearPrevious, int* nearNext, int* gapBefore, int* gapAfter)
{
    return isolatedBar(previous, ch, next, unit, wide, nearPrevious, nearNext, gapBefore, gapAfter, false);
}

int BeIsolatedBarInVerLine(const OCR_CHAR* previous, const OCR_CHAR* ch, const OCR_CHAR* next, int unit, int wide,
                           int* nearPrevious, int* nearNext, int* gapBefore, int* gapAfter)
{
    return isolatedBar(previous, ch, next, unit, wide, nearPrevious, nearNext, gapBefore, gapAfter, true);
}

int MustRerecognize(const OCR_CHAR* ch, int codePage)
{
    if (!ch || ch->nType != OCR_CHAR_TYPE_IDEOGRAPH)
        return 0;
    if (codePage != 2)
        return 1;
    // In code page 2, ideographs whose reversed index falls in 112 to 280 are exempt; other code
    // pages have no exemption.
    const int index = IndexReversePatch(2, ch->Code[0]);
    return !(index >= 112 && index <= 280);
}

int BePureEnglish(const OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    // Judged from the stored data type alone; the characters are not read.
    const int type = get_attribute(OCR_ATTR_DATA_TYPE, sblk->attri, nullptr);
    return type >= 1 && type <= 7;
}

int GetNumberOfCharactersPerLine(const OCR_LINE* line)
{
    int n = 0;
    for (const OCR_CHAR* c = line ? line->lpChar : nullptr; c; c = c->lpNext)
        ++n;
    return n;
}

// Looks at first candidates only. The blank, -32, lies on the upper edge of the accepted range, so
// spaces do not disqualify a line, but an empty line fails.
int BeEnglishLine(const OCR_LINE* line)
{
    if (!line || !line->lpChar)
        return 0;
    for (const OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
        if (c->Code[0] < -128 || c->Code[0] > -32)
            return 0;
    return 1;
}

int BeSurroundedByCircle(const OCR_CHAR* ch, int codePage)
{
    if (!ch || codePage != 2)
        return 0;
    const int code = ch->Code[0];
    return (code >= 7759 && code <= 7777) || (code >= 7827 && code <= 7829);
}

int ExistNormalText(const OCR_LINE* line)
{
    if (!line)
        return 0;
    switch (line->nLineType) {
    case 3:
    case 5:
    case 6:
    case 7:
    case 9:
        return 1;
    default:
        return 0;
    }
}

int BeNoiseSpotComponent(const seg_component* c, int size)
{
    if (!c)
        return 0;
    // Edges are inclusive: ox1 10 and ox2 12 make a width of 3.
    return c->ox2 - c->ox1 + 1 <= size && c->oy2 - c->oy1 + 1 <= size;
}

int BeOutlineComponent(const seg_component* c, const OCR_PAGE_PARAM* param)
{
    if (!c || !param)
        return 0;
    const long long w = c->ox2 - c->ox1 + 1;
    const long long h = c->oy2 - c->oy1 + 1;
    if (w < 1 || h < 1 || std::max(w, h) < param->entry[1] / 2)
        return 0;
    // r is runs per 100 rows and density is ink in percent of the rectangle. For 100 by 100 with
    // 220 runs and 1000 pixels, they are 220 and 10, so the limit of 250 applies and the answer is
    // 1.
    const long long r = static_cast<long long>(c->nRun) * 100 / h;
    const long long density = static_cast<long long>(c->nPixel) * 100 / (w * h);
    if (density > 19)
        return 0;
    if (r < (density < 15 ? 250 : 200))
        return 1;
    // Reached only with r of at least 200, so the division cannot meet 0. It compares the width
    // per run: 100 wide with r 220 gives 45, which exceeds 30 when entry[6] is 20.
    return static_cast<long long>(param->entry[6]) * 3 / 2 < w * 100 / r;
}
