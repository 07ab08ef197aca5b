// Word types from a word's shape and the sizes, densities and run lengths of
// its components.
#include "libs/glyphon/Kernel/segmentation/WordType.h"

#include <algorithm>

namespace {

// A flat or inverted word (height below 1) counts as one pixel high, as a
// thin vertical one counts as one pixel wide, so the ratio stays finite.
int byShape(int w, int h)
{
    // A square word falls on the vertical side: 20 by 20 gives r = 1 and type 10, while 21 by 20
    // gives type 5.
    const bool horizontal = w > h;
    // The ratio is cut to a whole number before it is graded, so 79 by 10 counts as 7 and gives
    // type 3.
    const int r = horizontal ? static_cast<int>(static_cast<float>(w) / static_cast<float>(std::max(h, 1)))
                             : static_cast<int>(static_cast<float>(h) / static_cast<float>(std::max(w, 1)));
    int step;
    if (r > 11)
        step = 0;
    else if (r >= 8)
        step = 1;
    else if (r >= 4)
        step = 2;
    else if (r >= 2)
        step = 3;
    else
        step = 4;
    return (horizontal ? 1 : 6) + step;
}

} // namespace

// One pass over the components gathers the sums and shares, then the rules split by component
// count: one, two to four, five or more. nSize is read only for five or more, so it must be
// measured before the call.
int GetWdType(const seg_Word* word, int reference, int pagePresent, int /*mode*/)
{
    if (!word)
        return SEG_WT_NOISE;
    const int low = std::min(reference, pagePresent);
    const int third = low / 3;
    const int half = low / 2;
    const int big = static_cast<int>(3.0 * pagePresent);
    const int W = word->x2 - word->x1 + 1;
    const int H = word->y2 - word->y1 + 1;
    const int ph = word->nSize;

    int count = 0, odd = 0, large = 0, small = 0;
    double areaSum = 0, largeArea = 0, pixelSum = 0;
    for (const seg_component* c = word->lpCpnt; c && c != reinterpret_cast<const seg_component*>(~uintptr_t(0));
         c = c->lpNext) {
        const int w = c->x2 - c->x1 + 1;
        const int h = c->y2 - c->y1 + 1;
        // A component without pixels gets ratio 1 and so counts as odd; this also avoids a
        // division by zero.
        const float runRatio = c->nPixel ? static_cast<float>(c->nRun) / static_cast<float>(c->nPixel) : 1.0f;
        if (runRatio > 0.5f || runRatio < 0.03f)
            ++odd;
        const double area = static_cast<double>(w) * h;
        areaSum += area;
        const int side = std::max(w, h);
        if (side > 2 * pagePresent) {
            largeArea += area;
            ++large;
        }
        if (side < half)
            ++small;
        pixelSum += c->nPixel;
        ++count;
    }
    if (count == 0)
        return SEG_WT_NOISE;
    const float density = areaSum > 0 ? static_cast<float>(pixelSum / areaSum) : 0.0f;
    // A share of the word's own box, whereas the density above is taken over the summed component
    // boxes.
    const float largeShare = static_cast<float>(largeArea / (static_cast<double>(W) * H));
    const float smallShare = static_cast<float>(small) / static_cast<float>(count);
    const float oddShare = static_cast<float>(odd) / static_cast<float>(count);

    if (count == 1) {
        if (large)
            return density > 0.75f ? SEG_WT_NOISE : SEG_WT_LARGE;
        if (small)
            return density > 0.5f ? SEG_WT_NOISE : SEG_WT_SMALL;
        return byShape(W, H);
    }
    if (count <= 4) {
        if (largeShare > 0.5f)
            return density > 0.6f ? SEG_WT_NOISE : SEG_WT_LARGE;
        if (smallShare > 0.5f && density > 0.5f)
            return SEG_WT_SMALL;
        return byShape(W, H);
    }
    // With low = 30 this asks for nSize below 10; the odd share counts only from six components
    // up.
    if (ph < third && (density < 0.12f || (oddShare > 0.75f && count > 5)))
        return SEG_WT_NOISE;
    if (ph < half)
        return SEG_WT_SMALL;
    // The whole-number quotient must reach 3 for the long type: 299 by 100 gives 2 and stays
    // large.
    if (ph > big && density > 0.75f)
        return std::max(W, H) / std::max(1, std::min(W, H)) > 2 ? SEG_WT_LONG : SEG_WT_LARGE;
    return byShape(W, H);
}
