// Bar codes: the bars of a bar-code block (its rule components) gathered into
// one sub-block per code, and the dominant angle of a set of components from
// the directions to their nearest neighbours.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <cmath>

namespace {

using seg::usable;

// The bars of one rule list as sub-blocks of direction `dir`, put in front of
// *chain. Bars for which no record can be had stay on the list.
void groupBars(seg_component*& list, int g, int dir, OCR_SUBBLOCK*& chain)
{
    // Groups the rule components of a bar-code block into sub-blocks, and separately levels a set
    // of components by their dominant angle. For grouping, bars are gathered into words, near
    // words are merged and each word's bars move to a new sub-block, so a bar is owned by one list
    // at a time. For the angle, each component votes with the directions to its three nearest
    // neighbours, and the winning angle turns the components about the centre of the region.
    seg_Word* words = nullptr;
    seg_component* keep = nullptr;
    seg_component* keepTail = nullptr;
    auto keepBack = [&](seg_component* c) {
        c->lpNext = c->lpNext2 = nullptr;
        if (keepTail)
            keepTail->lpNext = keepTail->lpNext2 = c;
        else
            keep = c;
        keepTail = c;
    };
    // After a failed gathering the bars still on the list are moved to the keep list, while the
    // words already built are used as usual.
    if (!seg::gatherWords(list, g, g, words))
        while (usable(list)) {
            seg_component* c = list;
            list = usable(c->lpNext) ? c->lpNext : nullptr;
            keepBack(c);
        }
    if (usable(words))
        cpnt_merge_word(words, g, g);
    while (usable(words)) {
        seg_Word* w = words;
        words = w->lpNext;
        w->lpNext = nullptr;
        OCR_SUBBLOCK* s = subblock_alloc();
        // Both links are made equal before the bars change owner, since some walks follow lpNext
        // and others lpNext2.
        for (seg_component* m = w->lpCpnt; usable(m); m = m->lpNext)
            m->lpNext2 = m->lpNext;
        // Without a sub-block the word's bars go back to the caller's list; the next bar is read
        // first because keepBack clears the links.
        if (!usable(s)) {
            seg_component* m = w->lpCpnt;
            while (usable(m)) {
                seg_component* n = m->lpNext;
                keepBack(m);
                m = n;
            }
        } else {
            s->ori_coord = {w->ox1, w->oy1, w->ox2, w->oy2};
            s->coord = {w->x1, w->y1, w->x2, w->y2};
            set_attribute(OCR_ATTR_DIRECTION, s->attri, dir);
            s->lpCpnt = w->lpCpnt;
            s->lpNext = chain;
            chain = s;
        }
        // The bars now belong to the sub-block or the keep list, so the word is emptied before it
        // is freed.
        w->lpCpnt = nullptr;
        word_free(w);
    }
    // The list is a reference to the block's own list, which therefore ends up empty when every
    // bar found a sub-block.
    list = keep;
}

} // namespace

extern "C" {

// Horizontal rules become direction 2 groups and vertical rules direction 1 groups. The result is
// 1 in all cases, also for an unusable block.
int bar_code_blocking(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const int g = block->PageParam.present_high;
    OCR_SUBBLOCK* flat = nullptr;
    groupBars(block->lpCpnt[OCR_BLK_HLINE], g, 2, flat);
    OCR_SUBBLOCK* upright = nullptr;
    groupBars(block->lpCpnt[OCR_BLK_VLINE], g, 1, upright);
    // The upright bars' groups go in front of the flat ones'.
    if (upright) {
        OCR_SUBBLOCK* last = upright;
        while (usable(last->lpNext))
            last = last->lpNext;
        last->lpNext = flat;
        flat = upright;
    }
    block->lpSubBlock = flat;
    return 1;
}

// Returns -1 only when the vote table cannot be had, and 1 otherwise, whether or not anything was
// turned. Votes walk lpNext but the rotation walks lpNext2, so both links must describe the same
// list.
int GetRegionAngle_cpnt(const OCR_COORDINATE* region, seg_component* first)
{
    if (!region || !usable(first))
        return 1;
    // One bin for each tenth of a degree from -90.0 to +90.0, so bin 900 means level.
    constexpr int kBins = 1801;
    auto* votes = static_cast<int32_t*>(OCR_malloc(kBins * static_cast<int>(sizeof(int32_t))));
    if (!votes)
        return -1;
    bool voted = false;
    for (const seg_component* a = first; usable(a); a = a->lpNext) {
        // The three smallest squared distances in rising order, with the matching offsets in nx
        // and ny.
        double best[3] = {2147483647.0, 2147483647.0, 2147483647.0};
        int nx[3] = {}, ny[3] = {};
        int found = 0;
        for (const seg_component* b = first; usable(b); b = b->lpNext) {
            if (b == a)
                continue;
            const int dx = static_cast<int>((static_cast<int64_t>(b->x1) + b->x2 - a->x1 - a->x2) / 2);
            const int dy = static_cast<int>((static_cast<int64_t>(b->y1) + b->y2 - a->y1 - a->y2) / 2);
            const double dx2 = static_cast<double>(dx) * dx;
            const double dy2 = static_cast<double>(dy) * dy;
            // If one squared offset alone exceeds the third best distance, the sum cannot enter
            // the list.
            if (dx2 > best[2] || dy2 > best[2])
                continue;
            const double d = dx2 + dy2;
            int at = 0;
            while (at < 3 && best[at] <= d)
                ++at;
            if (at == 3)
                continue;
            for (int k = 2; k > at; --k) {
                best[k] = best[k - 1];
                nx[k] = nx[k - 1];
                ny[k] = ny[k - 1];
            }
            best[at] = d;
            nx[at] = dx;
            ny[at] = dy;
            found = std::min(found + 1, 3);
        }
        for (int k = 0; k < found; ++k) {
            // The angle is in tenths of a degree plus 900. For an offset of 100 across and 10
            // down, atan(0.1) is 5.71 degrees, which gives bin 957. A neighbour seen from the
            // other side has the same quotient and so votes for the same bin.
            double angle;
            if (nx[k] != 0)
                angle = 10 * 57.296 * std::atan(static_cast<float>(ny[k]) / static_cast<float>(nx[k])) + 900;
            else
                angle = ny[k] > 0 ? 1800 : 0;
            votes[static_cast<int>(angle)] += 20;
            // Bins on either side get 18, 16 and so on down to 2 votes, so that slightly different
            // angles add up to one peak. The limits keep the index inside the table.
            for (int step = 1; step <= 9; ++step) {
                if (angle + step < 1800)
                    votes[static_cast<int>(angle + step)] += 20 - 2 * step;
                if (angle - step > 0)
                    votes[static_cast<int>(angle - step)] += 20 - 2 * step;
            }
            voted = true;
        }
    }
    int peak = 0;
    for (int i = 1; i < kBins; ++i)
        if (votes[i] > votes[peak])
            peak = i;
    OCR_free(votes);
    // Without a single neighbour there is no angle to apply (an empty vote
    // would otherwise read as -90 degrees).
    if (!voted)
        return 1;
    // Bin 957 reads back as 5.7 degrees; a tilt below one degree is left alone.
    const float degrees = static_cast<float>(peak - 900) / 10.0f;
    if (std::fabs(degrees) < 1.0f)
        return 1;
    float radians = static_cast<float>(degrees / 57.296);
    float cosv = 0, sinv = 0, cosAbs = 0, sinAbs = 0, div = 0;
    get_sin_cos_parameter(&radians, &cosv, &sinv, &cosAbs, &sinAbs, &div);
    const int cx = static_cast<int>((static_cast<int64_t>(region->left) + region->right) / 2);
    const int cy = static_cast<int>((static_cast<int64_t>(region->top) + region->bottom) / 2);
    for (seg_component* c = first; usable(c); c = c->lpNext2) {
        // Original coordinates are made relative to the region's centre for the turn. Afterwards
        // the centre is added to both coordinate sets.
        c->ox1 -= cx;
        c->ox2 -= cx;
        c->oy1 -= cy;
        c->oy2 -= cy;
        rotate_single_component(c, cosv, sinv, cosAbs, sinAbs, div);
        c->ox1 += cx;
        c->ox2 += cx;
        c->oy1 += cy;
        c->oy2 += cy;
        c->x1 += cx;
        c->x2 += cx;
        c->y1 += cy;
        c->y2 += cy;
    }
    return 1;
}

} // extern "C"
