// Line font sizes: each text line's size measured in pixels from its
// recognised characters (scaled by how much of the body each character
// fills), smoothed over the sub-block and converted to half points.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <vector>

using seg::attr;
using seg::usable;

// Size class of the single-byte character with ASCII value i: 0 not scaled,
// 1 short (doubled), 2 fills the body, 3 ascender, descender or digit (x 3/2).
extern "C" const int8_t CharSizeTable[128] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // controls
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
    0, 2, 0, 2, 2, 2, 2, 0, 2, 2, 1, 1, 0, 0, 0, 2, // blank ! " # $ % & ' ( ) * + , - . /
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 1, 2, 0, 2, 2, // 0-9 : ; < = > ?
    1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // @ A-O
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, // P-Z [ \ ] ^ _
    0, 1, 3, 1, 3, 1, 3, 3, 3, 3, 3, 3, 3, 2, 1, 1, // ` a b c d e f g h i j k l m n o
    3, 3, 1, 1, 3, 1, 1, 2, 1, 3, 1, 2, 2, 2, 0, 0, // p q r s t u v w x y z { | } ~ DEL
};

namespace {

bool isTable(const OCR_SUBBLOCK* s) { return attr(s->attri, OCR_ATTR_TYPE) == 3; }
bool hasChars(const OCR_LINE* l) { return usable(l->lpChar); }

// Longer side of the box, both edges counted; widened to 64 bits before subtracting so that
// extreme coordinates cannot overflow.
int64_t charSize(const OCR_CHAR* c)
{
    const int64_t w = static_cast<int64_t>(c->coord.right) - c->coord.left + 1;
    const int64_t h = static_cast<int64_t>(c->coord.bottom) - c->coord.top + 1;
    return std::max(w, h);
}

} // namespace

extern "C" {

// Single-byte characters arrive negated: -97 reads entry 97, which is class 1. A code of 1 or more
// counts as filling the body.
int get_char_type(int code)
{
    if (code >= 1)
        return 2;
    // Codes below -127 lie past the table: not scaled.
    if (code < -127)
        return 0;
    return CharSizeTable[-code];
}

// Lets the characters vote for a pixel size below limit and stores the winner in nFontSize.
// Returns -2 on an unusable line or a failed allocation, with nFontSize untouched.
int Cal_Line_Font_Size(OCR_LINE* line, int limit)
{
    if (!usable(line))
        return -2;
    const int n = std::max(limit, 0);
    int32_t* counters = nullptr;
    if (n > 0) {
        counters = static_cast<int32_t*>(OCR_malloc(n * static_cast<int>(sizeof(int32_t))));
        if (!counters)
            return -2;
    }
    int counted = 0;
    for (const OCR_CHAR* c = line->lpChar; usable(c); c = c->lpNext) {
        int64_t size = charSize(c);
        if (c->nType == OCR_CHAR_TYPE_NEW || c->nType == OCR_CHAR_TYPE_BLANK || size <= 0)
            continue;
        const int cls = get_char_type(c->Code[0]);
        // Scales a character up to the body it belongs to: a short one of 10 pixels counts as 20,
        // a digit of 14 as 21.
        if (cls == 1)
            size *= 2;
        else if (cls == 3)
            size = size * 3 / 2;
        // Counted before the limit test, so a line whose characters are all too large ends at size
        // 0 and not at nPresentHigh.
        ++counted;
        if (size >= n)
            continue;
        const int i = static_cast<int>(size);
        // Under 0.8 of the line's present height a character gives a weak vote for its own size;
        // above that it also supports the neighbouring sizes. Full votes for 29, 30 and 31 add 6,
        // 8 and 6, which favours 30.
        if (size < 0.8 * line->nPresentHigh) {
            counters[i] += 2;
            continue;
        }
        counters[i] += 4;
        if (i > 0)
            counters[i - 1] += 2;
        if (i + 1 < n)
            counters[i + 1] += 2;
    }
    if (counted) {
        int best = 0;
        // The strict comparison lets the smaller size win a tie.
        for (int i = 1; i < n; ++i)
            if (counters[i] > counters[best])
                best = i;
        line->nFontSize = n > 0 && counters[best] > 0 ? best : 0;
    } else {
        line->nFontSize = line->nPresentHigh;
    }
    OCR_free(counters);
    return 1;
}

// Works in two passes: the lines' pixel sizes are averaged into a base, then each is replaced by
// half points. After -1 the lines may still hold pixels; a table returns 1 with its lines
// untouched.
int Get_Line_Fontsize(OCR_SUBBLOCK* subBlock, int resolution, int limit)
{
    if (!usable(subBlock))
        return -1;
    if (isTable(subBlock))
        return 1;
    int64_t sum = 0;
    int lines = 0;
    for (OCR_LINE* l = subBlock->lpLine; usable(l); l = l->lpNext) {
        if (!hasChars(l) || Cal_Line_Font_Size(l, limit) == -2)
            continue;
        sum += l->nFontSize;
        ++lines;
    }
    int base = lines ? static_cast<int>(sum / lines) : 0;
    if (base == 0)
        base = subBlock->nCharSize;
    // A base of 0 would be a divisor below, and without a resolution pixels cannot be converted.
    if (resolution <= 0 || base == 0)
        return -1;
    const float k = 72.0f / static_cast<float>(resolution);
    for (OCR_LINE* l = subBlock->lpLine; usable(l); l = l->lpNext) {
        if (!hasChars(l)) {
            l->nFontSize = 0;
            continue;
        }
        const float r = static_cast<float>(l->nFontSize) / static_cast<float>(base);
        // With base 40 a line of 35 (0.875) is set to 40, while one of 60 (1.5) keeps its own
        // size.
        const int size = r > 0.8 && r < 1.3 ? base : l->nFontSize;
        // At resolution 144 k is 0.5, so 24 pixels become 24 half points, a 12-point size.
        l->nFontSize = static_cast<int>(2.0f * static_cast<float>(size) * k);
    }
    return 1;
}

// Reads the sizes already in nFontSize, so these must be set first. The mean is weighted by line
// area: 9000 at size 20 and 1000 at size 40 give 22.
int ForceSblkSingleFontsize(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        if (isTable(s))
            continue;
        int64_t areas = 0;
        int64_t weighted = 0;
        for (const OCR_LINE* l = s->lpLine; usable(l); l = l->lpNext) {
            if (!hasChars(l))
                continue;
            const int64_t area = (static_cast<int64_t>(l->coord.right) - l->coord.left + 1) *
                                 (static_cast<int64_t>(l->coord.bottom) - l->coord.top + 1);
            areas += area;
            weighted += l->nFontSize * area;
        }
        const int common = areas && weighted ? static_cast<int>(weighted / areas) : s->nCharSize;
        for (OCR_LINE* l = s->lpLine; usable(l); l = l->lpNext)
            l->nFontSize = hasChars(l) && common ? common : 0;
    }
    return 1;
}

// Retypes and does not remove: the sub-block stays in the list with type 4. A size equal to limit
// passes.
int FilterOutHugeFontsizeSblk(OCR_BLOCK* block, int limit)
{
    if (!usable(block))
        return 1;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext)
        if (!isTable(s) && s->nCharSize > limit)
            set_attribute(OCR_ATTR_TYPE, s->attri, 4);
    return 1;
}

} // extern "C"
