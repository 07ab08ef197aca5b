// Component classes of a labelled region: rule lines, specks, oversized
// components and the text components, the dominant character size, and the
// per-component tests that tell text from lines and pictures.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"

#include <algorithm>
#include <cstring>

namespace {

// List walks stop at null and at the allocator's failure value alike.
bool usable(const void* p) { return !OCR_ALLOC_FAILED(p); }
// Both edges belong to the component: x1 = 10 and x2 = 29 make a width of 20.
int width(const seg_component* c) { return c->x2 - c->x1 + 1; }
int height(const seg_component* c) { return c->y2 - c->y1 + 1; }

// Moves every member behind head that satisfies pred to a new list (order
// kept, both links set); returns its first member or null.
template <typename Pred>
seg_component* splitOff(seg_component* head, Pred pred)
{
    // The head serves as an anchor and is never tested or moved; the list returned has no such
    // anchor and starts with a real member.
    seg_component* outHead = nullptr;
    seg_component* outTail = nullptr;
    seg_component* prev = head;
    seg_component* c = head->lpNext;
    while (usable(c)) {
        // Read before the links of c are cleared, or the walk would end at the first match.
        seg_component* next = c->lpNext;
        if (pred(c)) {
            prev->lpNext = prev->lpNext2 = next;
            c->lpNext = c->lpNext2 = nullptr;
            if (outTail)
                outTail->lpNext = outTail->lpNext2 = c;
            else
                outHead = c;
            outTail = c;
        } else {
            // Moves on only past members that stay, so several matches in a row are all unlinked
            // from the same predecessor.
            prev = c;
        }
        c = next;
    }
    return outHead;
}

} // namespace

seg_component* cpnt_pre_splite_line(seg_component* head)
{
    if (!usable(head))
        return nullptr;
    // Bit 1 marks a horizontal candidate and bit 2 a vertical one; either is enough.
    return splitOff(head, [](const seg_component* c) { return (c->nLineFlag & 3) != 0; });
}

// Returns 1 for horizontal, 2 for vertical and -2 for no line. The width test works only with a
// limit above 80; with a limit of 60 the flags alone decide. A component with both bits counts as
// horizontal.
int check_is_line(const seg_component* c, int limit)
{
    if (width(c) > limit && limit > 80)
        return -2;
    if (c->nLineFlag & 1)
        return 1;
    if (c->nLineFlag & 2)
        return 2;
    return -2;
}

// Deals the candidates out to the horizontal and vertical lists and puts the refused ones in front
// of the block's text components. On -1 no candidate has been moved yet, but both line lists are
// already empty.
int cpnt_splite_line(OCR_BLOCK* block)
{
    block->lpCpnt[OCR_BLK_HLINE] = nullptr;
    block->lpCpnt[OCR_BLK_VLINE] = nullptr;
    seg_component* work = cpnt_alloc();
    if (OCR_ALLOC_FAILED(work))
        return -1;
    seg_component* hTail = nullptr;
    seg_component* vTail = nullptr;
    seg_component* restHead = nullptr;
    seg_component* restTail = nullptr;
    auto append = [](seg_component*& headRef, seg_component*& tail, seg_component* c) {
        c->lpNext = c->lpNext2 = nullptr;
        if (tail)
            tail->lpNext = tail->lpNext2 = c;
        else
            headRef = c;
        tail = c;
    };
    const int limit = block->PageParam.len_0_2in;
    seg_component* c = block->lpCpnt[OCR_BLK_LINE_CAND];
    while (usable(c)) {
        seg_component* next = c->lpNext;
        const int kind = check_is_line(c, limit);
        if (kind == 1)
            append(block->lpCpnt[OCR_BLK_HLINE], hTail, c);
        else if (kind == 2)
            append(block->lpCpnt[OCR_BLK_VLINE], vTail, c);
        else
            append(restHead, restTail, c);
        c = next;
    }
    // Its members now belong to other lists, so the slot must not keep pointing at them.
    block->lpCpnt[OCR_BLK_LINE_CAND] = nullptr;
    if (restTail) {
        restTail->lpNext = restTail->lpNext2 = block->lpCpnt[OCR_BLK_CPNT];
        block->lpCpnt[OCR_BLK_CPNT] = restHead;
    }
    cpnt_free(work);
    return 1;
}

seg_component* cpnt_splite_small(seg_component* head, const OCR_PAGE_PARAM* param)
{
    if (!usable(head) || !param)
        return nullptr;
    const int small = param->small_size;
    // Both sides have to be small. The coordinate difference is compared, so a side may measure up
    // to small + 1 pixels.
    return splitOff(head, [small](const seg_component* c) { return c->x2 - c->x1 <= small && c->y2 - c->y1 <= small; });
}

seg_component* cpnt_splite_large(seg_component* head, int limit)
{
    if (!usable(head))
        return nullptr;
    // One long side is enough here, unlike the test for specks.
    return splitOff(head, [limit](const seg_component* c) { return c->x2 - c->x1 > limit || c->y2 - c->y1 > limit; });
}

int analysis_cpnt(const seg_component* first, OCR_PAGE_PARAM* param)
{
    const int size = param->max_page_size;
    int i = 0;
    if (size > 0) {
        auto* counters = static_cast<int32_t*>(OCR_malloc(size * 4));
        if (counters) {
            for (const seg_component* c = first; usable(c); c = c->lpNext) {
                const int s = std::max(width(c), height(c));
                // Keeps s - 2 and s + 2 inside the array, whose last index is size - 1.
                if (s > 1 && s <= size - 3) {
                    // Each component votes with its size as weight, spread over its neighbours: a
                    // size of 20 adds 20 to entries 19 to 21 and 10 to entries 18 and 22.
                    counters[s - 1] += s;
                    counters[s] += s;
                    counters[s + 1] += s;
                    counters[s - 2] += s / 2;
                    counters[s + 2] += s / 2;
                }
            }
            int best = 0;
            // Runs downwards with a strict comparison, so the larger size wins a tie: a single
            // component of size 20 gives 21 if the allowed range includes it.
            for (int k = size - 1; k >= 0; --k) {
                if (k < param->min_char_size || k > param->max_char_size)
                    continue;
                if (counters[k] > 0 && counters[k] > best) {
                    best = counters[k];
                    i = k;
                }
            }
            OCR_free(counters);
        }
    }
    // Without any vote in the allowed range, or without the counters, i is 0 and the height is
    // just the margin. The two differences are a third of it, rounded down, so 32 gives 10.
    param->present_high = param->size_margin + i;
    param->seg_high_diff = param->present_high / 3;
    param->seg_width_diff = param->seg_high_diff;
    return 0;
}

int cpnt_check_huge(const seg_component* c, int limit)
{
    return width(c) > limit || height(c) > limit ? -1 : 0;
}

// Returns -1 for a picture and 0 otherwise, from the side ratio r and the share d of set pixels.
// With size 20, a 41 by 41 component over 90% full is a picture. Up to a ratio of 3.5, a side
// above 100 is enough if the fill is over 0.8 or under 0.2; beyond that ratio it takes a side
// above 120 and a fill over 0.8.
int cpnt_check_image(const seg_component* c, int size)
{
    const int w = width(c);
    const int h = height(c);
    const double r = static_cast<double>(std::max(w, h)) / std::max(1, std::min(w, h));
    const double d = static_cast<double>(static_cast<uint32_t>(c->nPixel)) / (static_cast<double>(w) * h);
    if (w > 2 * size && h > 2 * size && d > 0.9)
        return -1;
    if (r > 3.5) {
        if (d > 0.8 && std::max(w, h) > 6 * size)
            return -1;
    } else if ((d > 0.8 || d < 0.2) && (w > 5 * size || h > 5 * size)) {
        return -1;
    }
    if (w > 5 * size && (c->nLineFlag & 1))
        return -1;
    if (h > 5 * size && (c->nLineFlag & 2))
        return -1;
    return 0;
}

// Only shapes more than ten times longer than thick can be lines. A matching line flag lowers the
// length needed: with 300 bytes per row, 600 pixels instead of 800, and with a height of 3000, 750
// instead of 1000.
int cpnt_check_line(const seg_component* c)
{
    if (!seg_bin_img)
        return 0;
    const int w = width(c);
    const int h = height(c);
    const float r = static_cast<float>(w) / static_cast<float>(h);
    if (r > 10.0f) {
        const int limit = (c->nLineFlag & 1) ? 2 * seg_bin_img->nWidthByte : 8 * seg_bin_img->nWidthByte / 3;
        return w > limit ? -1 : 0;
    }
    if (r < 0.1f) {
        const int limit = (c->nLineFlag & 2) ? seg_bin_img->nHeight / 4 : seg_bin_img->nHeight / 3;
        return h > limit ? -1 : 0;
    }
    return 0;
}

int GetTextComponentOfImage(const OCR_PAGE_IMAGE* image, const OCR_COORDINATE* rect, const OCR_PAGE_PARAM* param,
                            OCR_BLOCK* block, int splitLarge)
{
    if (!image || !rect || !param || !usable(block))
        return -2;
    seg_component* head = adjacent(image, rect->left, rect->top, rect->right, rect->bottom, param, 0, 0);
    block->coord = *rect;
    block->PageParam = *param;
    // Tested before the general failure check so that this result gives -1 and the others -2. The
    // block already has its rectangle and parameters in both cases.
    if (head == SEG_RESULT_FAIL)
        return -1;
    if (SEG_FAILED(head))
        return -2;
    // Lines are taken first so that a short flagged piece is judged as a line and not as a speck.
    // Refused candidates go straight to the block, so the speck and size splits below do not see
    // them.
    block->lpCpnt[OCR_BLK_LINE_CAND] = cpnt_pre_splite_line(head);
    if (cpnt_splite_line(block) == -1) {
        // The unsplit components are handed to the block and the head is emptied, so they are not
        // reachable from two lists.
        block->lpCpnt[OCR_BLK_CPNT] = head->lpNext;
        head->lpNext = head->lpNext2 = nullptr;
        return -1;
    }
    block->lpCpnt[OCR_BLK_SMALL_CPNT] = cpnt_splite_small(head, &block->PageParam);
    if (splitLarge)
        block->lpCpnt[OCR_BLK_LARGE_CPNT] = cpnt_splite_large(head, 2 * block->PageParam.len_0_12in);
    // The rest goes in front of what cpnt_splite_line put back.
    seg_prepend_rest_to_block(block, head);
    return 1;
}
