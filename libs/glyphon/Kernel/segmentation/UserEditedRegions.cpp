// User-edited regions: the segmented page as one edit rectangle per
// sub-block for the host, and the blocks rebuilt from the rectangles the user
// left, moved, resized, added or deleted. Untouched CJK sub-blocks keep their
// very records; changed ones take the components of the old sub-blocks they
// cover, and only what no old CJK sub-block held is labelled again.
//
// The rectangles come from the host: they may be inverted, off the page or
// of any size, with any state, data type or block number. Labelling only
// ever sees the part of a rectangle that lies on the page, and arithmetic on
// host coordinates is done in 64 bits.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using seg::attr;
using seg::usable;

constexpr int kUsed = 5;
constexpr int kUnfilled = 4096;

bool isCjk(const uint8_t* attri) { return attr(attri, OCR_ATTR_DATA_TYPE) > 7; }

int countSubblocks(const OCR_BLOCK* first)
{
    int n = 0;
    for (const OCR_BLOCK* b = first; usable(b); b = b->lpNext)
        for (const OCR_SUBBLOCK* s = b->lpSubBlock; usable(s); s = s->lpNext)
            ++n;
    return n;
}

seg_component* lastOf(seg_component* c)
{
    while (usable(c) && usable(c->lpNext))
        c = c->lpNext;
    return c;
}

void append(seg_component*& list, seg_component* more)
{
    if (!usable(more))
        return;
    if (usable(list)) {
        seg_component* last = lastOf(list);
        last->lpNext = last->lpNext2 = more;
    } else
        list = more;
}

bool sameRect(const OCR_COORDINATE& a, const OCR_COORDINATE& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Inclusive intersection, shared edges counting; false when they do not meet.
bool intersect(const OCR_COORDINATE& a, const OCR_COORDINATE& b, OCR_COORDINATE& out)
{
    out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return out.left <= out.right && out.top <= out.bottom;
}

struct Labelled {
    seg_component* small = nullptr;
    seg_component* rest = nullptr;
};

// Labels the part of a page rectangle that lies on the page and splits off
// the small components. A rectangle with nothing on the page, or a labelling
// that fails, gives nothing.
Labelled label(const OCR_PAGE_IMAGE* page, const OCR_COORDINATE& r, const OCR_PAGE_PARAM* param, int lineMode)
{
    Labelled out;
    if (!page || page->nHeight <= 0 || page->nWidthByte <= 0)
        return out;
    OCR_COORDINATE onPage{};
    if (!intersect(r, OCR_COORDINATE{0, 0, page->nWidthByte * 8 - 1, page->nHeight - 1}, onPage))
        return out;
    seg_component* head =
        adjacent(page, onPage.left, onPage.top, onPage.right, onPage.bottom, param, lineMode, 0);
    if (SEG_FAILED(head))
        return out;
    out.small = cpnt_splite_small(head, param);
    out.rest = head->lpNext;
    head->lpNext = head->lpNext2 = nullptr;
    if (!usable(out.small))
        out.small = nullptr;
    if (!usable(out.rest))
        out.rest = nullptr;
    return out;
}

bool centreStrictlyInside(const seg_component* c, const OCR_COORDINATE& r)
{
    const int64_t cx = (static_cast<int64_t>(c->ox1) + c->ox2) / 2;
    const int64_t cy = (static_cast<int64_t>(c->oy1) + c->oy2) / 2;
    return cx > r.left && cx < r.right && cy > r.top && cy < r.bottom;
}

// S's own area relabelled after an unchanged rectangle turned from Latin to
// CJK: its rectangles shrink to its components.
void relabelWhole(const OCR_PAGE_IMAGE* page, OCR_SUBBLOCK* s, seg_component*& smallList, int lineMode)
{
    const Labelled got = label(page, s->ori_coord, &s->PageParam, lineMode);
    append(smallList, got.small);
    append(s->lpCpnt, got.rest);
    OCR_COORDINATE work, ori;
    seg::setEmpty(work);
    seg::setEmpty(ori);
    bool any = false;
    for (seg_component* list : {got.rest, got.small})
        for (seg_component* c = list; usable(c); c = c->lpNext) {
            seg::growWork(work, c);
            seg::growPage(ori, c);
            any = true;
        }
    if (any) {
        s->coord = work;
        s->ori_coord = ori;
    }
    if (usable(s->lpCpnt))
        s->nCharSize = get_present_high(s->lpCpnt, &s->PageParam);
}

OCR_BLOCK* oldBlockNumbered(OCR_BLOCK* first, int number)
{
    for (OCR_BLOCK* b = first; usable(b); b = b->lpNext)
        if (attr(b->attri, OCR_ATTR_REGION_NUMBER) == number)
            return b;
    return nullptr;
}

void takeOver(OCR_SUBBLOCK* s, OCR_SUBBLOCK* o)
{
    s->coord = o->coord;
    s->nLineCount = o->nLineCount;
    s->nCharSize = o->nCharSize;
    s->nKind = o->nKind;
    s->cpnt_count = o->cpnt_count;
    s->lpWord = o->lpWord;
    s->lpSmallCpnt = o->lpSmallCpnt;
    s->lpWord2 = o->lpWord2;
    s->lpCpnt = o->lpCpnt;
    s->PageParam = o->PageParam;
    o->lpWord = o->lpWord2 = nullptr;
    o->lpSmallCpnt = o->lpCpnt = nullptr;
    o->nLineCount = o->cpnt_count = 0;
}

// Step 1: one new block per block number, in the order the numbers first
// appear; false (everything made freed) when a pool runs dry.
bool blocksFromRectangles(OCR_SEG_RECT* regions, int count, const OCR_PAGE_PARAM& param, OCR_BLOCK*& made)
{
    made = nullptr;
    OCR_BLOCK* tail = nullptr;
    std::vector<char> used(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        used[i] = regions[i].nState == kUsed;
    for (int first = 0; first < count; ++first) {
        if (used[first])
            continue;
        OCR_BLOCK* b = block_alloc();
        if (!usable(b))
            return false;
        if (tail)
            tail->lpNext = b;
        else
            made = b;
        tail = b;
        seg::setEmpty(b->ori_coord);
        seg::setEmpty(b->coord);
        b->PageParam = param;
        const int number = attr(regions[first].attri, OCR_ATTR_REGION_NUMBER);
        OCR_SUBBLOCK* last = nullptr;
        for (int i = first; i < count; ++i) {
            if (used[i] || attr(regions[i].attri, OCR_ATTR_REGION_NUMBER) != number)
                continue;
            OCR_SUBBLOCK* s = subblock_alloc();
            if (!usable(s))
                return false;
            if (last)
                last->lpNext = s;
            else
                b->lpSubBlock = s;
            last = s;
            s->ori_coord = s->coord = regions[i].ori_coord;
            seg::grow(b->ori_coord, s->ori_coord);
            seg::grow(b->coord, s->ori_coord);
            s->nState = kUnfilled;
            std::memcpy(s->attri, regions[i].attri, OCR_ATTRI_SIZE);
            const int dir = attr(s->attri, OCR_ATTR_DIRECTION);
            s->nKind = dir == 1 ? OCR_DIR_HORIZONTAL : dir == 2 ? OCR_DIR_VERTICAL : 0;
            s->PageParam = param;
            used[i] = 1;
        }
        set_attribute(OCR_ATTR_REGION_NUMBER, b->attri, number);
        set_attribute(OCR_ATTR_TYPE, b->attri, 1);
    }
    return true;
}

// Step 2: new sub-blocks find their unchanged twins in the old block of
// their number; a block the user added gets its first sub-block labelled.
void matchTwins(const OCR_PAGE_IMAGE* page, OCR_BLOCK* made, OCR_BLOCK* old)
{
    constexpr int lineMode = 1;
    for (OCR_BLOCK* b = made; usable(b); b = b->lpNext) {
        const int number = attr(b->attri, OCR_ATTR_REGION_NUMBER);
        if (number <= 1) {
            OCR_SUBBLOCK* s = b->lpSubBlock;
            if (!usable(s))
                continue;
            if (isCjk(s->attri)) {
                relabelWhole(page, s, b->lpCpnt[OCR_BLK_SMALL_CPNT], lineMode);
                b->PageParam = s->PageParam;
            }
            b->ori_coord = s->ori_coord;
            b->coord = s->coord;
            s->nState = 1;
            continue;
        }
        OCR_BLOCK* o = oldBlockNumbered(old, number);
        if (!o)
            continue;
        std::memcpy(b->attri, o->attri, OCR_ATTRI_SIZE);
        b->lpCpnt[OCR_BLK_SMALL_CPNT] = o->lpCpnt[OCR_BLK_SMALL_CPNT];
        o->lpCpnt[OCR_BLK_SMALL_CPNT] = nullptr;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; usable(s); s = s->lpNext) {
            OCR_SUBBLOCK* twin = nullptr;
            // A twin already taken (or deleted) is not taken twice.
            for (OCR_SUBBLOCK* os = o->lpSubBlock; usable(os) && !twin; os = os->lpNext)
                if (os->nState != kUsed && sameRect(os->ori_coord, s->ori_coord))
                    twin = os;
            if (!twin)
                continue;
            const bool cjk = isCjk(s->attri);
            if (cjk && isCjk(twin->attri))
                takeOver(s, twin);
            else if (cjk)
                relabelWhole(page, s, s->lpSmallCpnt, lineMode);
            s->nState = 1;
            twin->nState = kUsed;
        }
    }
}

// Step 3: changed CJK sub-blocks take the components of the old sub-blocks
// they cover; the area beyond the old block is labelled anew.
void fillChanged(const OCR_PAGE_IMAGE* page, OCR_BLOCK* made, OCR_BLOCK* old)
{
    for (OCR_BLOCK* b = made; usable(b); b = b->lpNext) {
        const int number = attr(b->attri, OCR_ATTR_REGION_NUMBER);
        OCR_BLOCK* o = number > 1 ? oldBlockNumbered(old, number) : nullptr;
        if (!o)
            continue;
        const int lineMode = attr(b->attri, OCR_ATTR_LAYOUT_STYLE) == 1 ? 0 : 1;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; usable(s); s = s->lpNext) {
            if (s->nState != kUnfilled)
                continue;
            if (isCjk(s->attri)) {
                for (OCR_SUBBLOCK* os = o->lpSubBlock; usable(os); os = os->lpNext) {
                    OCR_COORDINATE meet{};
                    if (os->nState == kUsed || !intersect(s->ori_coord, os->ori_coord, meet))
                        continue;
                    if (!isCjk(os->attri)) {
                        const Labelled got = label(page, meet, &s->PageParam, lineMode);
                        append(s->lpSmallCpnt, got.small);
                        append(s->lpCpnt, got.rest);
                        continue;
                    }
                    seg_component** link = &os->lpCpnt;
                    while (usable(*link)) {
                        seg_component* c = *link;
                        if (!centreStrictlyInside(c, meet)) {
                            link = &c->lpNext;
                            continue;
                        }
                        *link = c->lpNext;
                        c->lpNext = c->lpNext2 = usable(s->lpCpnt) ? s->lpCpnt : nullptr;
                        s->lpCpnt = c;
                    }
                    // The list left behind keeps its second links equal.
                    for (seg_component* c = os->lpCpnt; usable(c); c = c->lpNext)
                        c->lpNext2 = c->lpNext;
                }
                OCR_COORDINATE inside{};
                const bool meets = intersect(s->ori_coord, o->ori_coord, inside);
                if (!meets || !sameRect(inside, s->ori_coord)) {
                    const Labelled got = label(page, s->ori_coord, &s->PageParam, lineMode);
                    for (seg_component* list : {got.small, got.rest}) {
                        seg_component* keep = nullptr;
                        seg_component* c = list;
                        while (usable(c)) {
                            seg_component* next = c->lpNext;
                            c->lpNext = c->lpNext2 = nullptr;
                            if (meets && seg::overlaps(seg::pageRect(c), inside))
                                cpnt_free(c);
                            else
                                append(keep, c);
                            c = next;
                        }
                        append(list == got.small ? s->lpSmallCpnt : s->lpCpnt, keep);
                    }
                }
            }
            if (usable(s->lpCpnt))
                s->nCharSize = get_present_high(s->lpCpnt, &s->PageParam);
            s->nState = 1;
        }
    }
}

// The windows' small components go back to their block so that the noise
// redistribution (which empties the windows' small lists first) loses none.
void gatherSmall(OCR_BLOCK* first)
{
    for (OCR_BLOCK* b = first; usable(b); b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; usable(s); s = s->lpNext) {
            if (!usable(s->lpSmallCpnt)) {
                s->lpSmallCpnt = nullptr;
                continue;
            }
            seg_component* list = s->lpSmallCpnt;
            s->lpSmallCpnt = nullptr;
            for (seg_component* c = list; usable(c); c = c->lpNext)
                c->lpNext2 = c->lpNext;
            append(b->lpCpnt[OCR_BLK_SMALL_CPNT], list);
        }
}

} // namespace

extern "C" {

int init_edit_block(OCR_BLOCK* first, OCR_SEG_RECT** regions, int* count)
{
    if (!usable(first) || !regions || !count)
        return -1;
    if (attr(first->attri, OCR_ATTR_NO_EDIT) == 1)
        return 1;
    const int n = countSubblocks(first);
    if (n == 0)
        return -1;
    auto* grown = static_cast<OCR_SEG_RECT*>(OCR_realloc(*regions, n * static_cast<int>(sizeof(OCR_SEG_RECT))));
    if (!grown)
        return -1;
    int i = 0;
    int number = 2;
    for (OCR_BLOCK* b = first; usable(b); b = b->lpNext, ++number) {
        set_attribute(OCR_ATTR_REGION_NUMBER, b->attri, number);
        for (const OCR_SUBBLOCK* s = b->lpSubBlock; usable(s); s = s->lpNext, ++i) {
            OCR_SEG_RECT& r = grown[i];
            r.ori_coord = s->ori_coord;
            r.coord = s->coord;
            std::memcpy(r.attri, s->attri, OCR_ATTRI_SIZE);
            set_attribute(OCR_ATTR_REGION_NUMBER, r.attri, number);
            r.nState = s->nState;
            r.nKind = s->nKind;
        }
    }
    *regions = grown;
    *count = n;
    return 1;
}

int after_qwer(OCR_PAGE_IMAGE* page, OCR_BLOCK** head, OCR_SEG_RECT* regions, int count)
{
    if (!head || !usable(*head))
        return -1;
    if (!regions || count < 0)
        count = 0;
    OCR_BLOCK* old = *head;
    OCR_BLOCK* made = nullptr;
    if (!blocksFromRectangles(regions, count, old->PageParam, made)) {
        free_seg_data(made);
        return -1;
    }
    for (int i = 0; i < count; ++i)
        regions[i].nState = kUsed;
    matchTwins(page, made, old);
    fillChanged(page, made, old);
    free_seg_data(old);
    *head = made;
    return 1;
}

int end_edit_block(OCR_PAGE_IMAGE* page, OCR_BLOCK** head, OCR_SEG_RECT* regions, int count)
{
    if (!head || !usable(*head))
        return -1;
    if (attr((*head)->attri, OCR_ATTR_NO_EDIT) == 1)
        return 1;
    DisableSegPercentCallbackFunc();
    const int rebuilt = after_qwer(page, head, regions, count);
    if (rebuilt == 1) {
        gatherSmall(*head);
        reput_noise(head);
    }
    EnableSegPercentCallbackFunc();
    if (rebuilt != 1)
        return -1;
    return usable(*head) ? 1 : -2;
}

} // extern "C"
