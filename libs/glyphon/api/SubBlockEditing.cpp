/*
 * Creates, changes, splits, merges, deletes and recognises the sub-blocks of a page, and regroups
 * them into blocks after recognition. Components are what moves: labelling puts them on a
 * sub-block's lpCpnt list, later they may sit in words, lines and characters, and RestoreSblk
 * gathers them back for new work. A component should have one owner at a time, so links are
 * cleared before a holder is freed. Operations that get the page copy its switches into file-level
 * variables, because DoSblkRecognition gets no page and reads them there. Stage 3 asks for
 * recognition as well.
 */
#include "libs/glyphon/api/SubBlockEditing.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/api/PagePipeline.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Switches the per-sub-block fix-ups read, taken from the page by every
// operation (process state, like the rest of the kernel's).
int bClassIIFilter = 0;
int bRecogHKFont = 0;
int bInsertSpace = 0;

// Type given to the block that gathers pictures. Smaller types are handled as text: DoMergeSblk
// recognises again only below 4, and ClassifySblkAfterRecogn puts sub-blocks of type 3 or less
// into the text block.
constexpr int kPictureType = 4;

// The service table itself must exist before an operation here runs. Its single entries may be
// null, which is why they are tested or go through call.
const OCR_KERNEL_SERVICES& svc() { return *OCR_KernelServices(); }

int attribute(const uint8_t* block, int number) { return get_attribute(number, block, nullptr); }

// Runs an optional kernel service and does nothing when its entry is null, so a pass that is not
// supplied is skipped and the ones after it still run.
template <class F, class... A>
void call(F f, A... args)
{
    if (f)
        f(args...);
}

// The labeller's answer can be an error code, -1 or -2, in place of a pointer, so it must pass
// this test before its links are read.
bool labellingFailed(const seg_component* head)
{
    const auto v = reinterpret_cast<intptr_t>(head);
    return head == nullptr || v == -1 || v == -2 || OCR_ALLOC_FAILED(head);
}

// Reversed extremes, so that the first widen replaces all four edges. Until then left is greater
// than right, by which DoMergeSblk tells that no component was found.
OCR_COORDINATE emptyRect()
{
    return OCR_COORDINATE{OCR_COORD_EMPTY_MIN, OCR_COORD_EMPTY_MIN, OCR_COORD_EMPTY_MAX, OCR_COORD_EMPTY_MAX};
}

void widen(OCR_COORDINATE& r, int left, int top, int right, int bottom)
{
    r.left = std::min(r.left, left);
    r.top = std::min(r.top, top);
    r.right = std::max(r.right, right);
    r.bottom = std::max(r.bottom, bottom);
}
// A component carries two boxes: ox and oy in page pixels, which build ori_coord, and x and y in
// working pixels, which build coord.
void widenByPage(OCR_COORDINATE& r, const seg_component* c) { widen(r, c->ox1, c->oy1, c->ox2, c->oy2); }
void widenByWork(OCR_COORDINATE& r, const seg_component* c) { widen(r, c->x1, c->y1, c->x2, c->y2); }

// Keeps the second link of every component of a chain equal to the first.
void relink(seg_component* c)
{
    for (; !OCR_ALLOC_FAILED(c); c = c->lpNext)
        c->lpNext2 = c->lpNext;
}

// An empty chain comes back as it is, so prepend and append rule that case out before they write
// through the result.
seg_component* lastOf(seg_component* c)
{
    while (!OCR_ALLOC_FAILED(c) && !OCR_ALLOC_FAILED(c->lpNext))
        c = c->lpNext;
    return c;
}

// Puts chain in front of *list.
void prepend(seg_component*& list, seg_component* chain)
{
    if (OCR_ALLOC_FAILED(chain))
        return;
    // An empty list is replaced by a plain null, so that the joined chain has a proper end.
    lastOf(chain)->lpNext = OCR_ALLOC_FAILED(list) ? nullptr : list;
    list = chain;
    relink(list);
}

// Takes over the whole chain, not one component: to move a single one, clear its lpNext first, as
// push in distribute does. The second links are renewed along the full list, so callers need to
// set lpNext alone.
void append(seg_component*& list, seg_component* chain)
{
    if (OCR_ALLOC_FAILED(chain))
        return;
    if (OCR_ALLOC_FAILED(list))
        list = chain;
    else
        lastOf(list)->lpNext = chain;
    relink(list);
}

void freeComponents(seg_component* c)
{
    while (!OCR_ALLOC_FAILED(c)) {
        seg_component* next = c->lpNext;
        cpnt_free(c);
        c = next;
    }
}

// The components go first and the link is cleared, so word_free gets a word that no longer points
// at them. To keep the components, detach them beforehand, as RestoreSblk does.
void freeWords(seg_Word* w)
{
    while (!OCR_ALLOC_FAILED(w)) {
        seg_Word* next = w->lpNext;
        freeComponents(w->lpCpnt);
        w->lpCpnt = nullptr;
        word_free(w);
        w = next;
    }
}

void freeLines(OCR_LINE* l)
{
    while (!OCR_ALLOC_FAILED(l)) {
        OCR_LINE* next = l->lpNext;
        line_free(l);
        l = next;
    }
}

// Has to run before any recognition: DoSblkRecognition reads these variables and would otherwise
// work with the switches of the page handled last.
void takeSwitches(const PAGEINFO* page)
{
    bClassIIFilter = page->swClassIIFilter;
    bRecogHKFont = page->swHongKongFont;
    bInsertSpace = page->command[3] & OCR_CMD_INSERT_SPACE;
}

// Labels the sub-block's area afresh; the labelled components (taken off the
// labeller's holder), or null.
seg_component* labelArea(OCR_PAGE_IMAGE* image, const OCR_COORDINATE& r, const OCR_PAGE_PARAM* param, int flag,
                         seg_component** small)
{
    // Set before the first return, so that the caller finds null and not an old value when
    // labelling fails.
    if (small)
        *small = nullptr;
    if (!svc().adjacent)
        return nullptr;
    seg_component* holder = svc().adjacent(image, r.left, r.top, r.right + 7, r.bottom, param, flag, 0);
    if (labellingFailed(holder))
        return nullptr;
    // The split works on the holder, so it must come before the list is taken off it. Callers that
    // pass no small pointer, such as RestoreSblk, get the small components within the returned
    // list.
    if (small && svc().cpnt_splite_small) {
        seg_component* s = svc().cpnt_splite_small(holder, param);
        *small = labellingFailed(s) ? nullptr : s;
        relink(*small);
    }
    seg_component* list = holder->lpNext;
    holder->lpNext = nullptr;
    holder->lpNext2 = nullptr;
    // A null list does not mean that *small is null too, which is why DoCreateSblk tests both.
    if (OCR_ALLOC_FAILED(list))
        return nullptr;
    relink(list);
    return list;
}

// Without the service the answer is 0, and DoSblkRecognition then passes on a half character size
// of 0.
int presentHigh(const seg_component* list, const OCR_PAGE_PARAM* param)
{
    return svc().get_present_high ? svc().get_present_high(list, param) : 0;
}

// ---------------------------------------------------------------------------
// Splitting.

struct Line {
    // The cut: vertical (x = at), horizontal (y = at) or oblique pa·X + Y = pb.
    enum Kind { Vertical, Horizontal, Oblique } kind;
    int at = 0;
    float pa = 0, pb = 0;
    // Above 0 on the new sub-block's side, the one with the larger y. A cut from (0, 0) to (100,
    // 50) has pa = -0.5 and pb = 0, so the point (10, 40) gives -5 + 40 = 35 and goes to the new
    // sub-block.
    float side(float x, float y) const { return pa * x + y - pb; }
    float yAt(float x) const { return pb - pa * x; }
    // The division holds because DoSplitSblk makes a line oblique only when its two y values
    // differ, so pa is not 0.
    float xAt(float y) const { return (pb - y) / pa; }
};

// Cuts a component in two across one axis: the piece kept runs to keptEnd,
// the new piece starts at newStart (page pixels along the axis). Working box
// and pixels are shared in the same ratio. newOnLowSide puts the new piece
// before the kept one. The new piece, or null when none can be had.
seg_component* cutComponent(seg_component* c, bool acrossX, int keptEnd, int newStart, bool newOnLowSide)
{
    seg_component* piece = cpnt_alloc();
    if (OCR_ALLOC_FAILED(piece))
        return nullptr;
    *piece = *c;
    // The copy brought c's links along; left in place they would drag the rest of c's list into
    // the other sub-block.
    piece->lpNext = piece->lpNext2 = nullptr;
    int& lo = acrossX ? c->ox1 : c->oy1;
    int& hi = acrossX ? c->ox2 : c->oy2;
    int& wlo = acrossX ? c->x1 : c->y1;
    int& whi = acrossX ? c->x2 : c->y2;
    int& plo = acrossX ? piece->ox1 : piece->oy1;
    int& phi = acrossX ? piece->ox2 : piece->oy2;
    int& pwlo = acrossX ? piece->x1 : piece->y1;
    int& pwhi = acrossX ? piece->x2 : piece->y2;
    // Both sizes are taken before an edge moves, because lo, hi, wlo and whi are references into c
    // itself.
    const float size = static_cast<float>(hi - lo + 1);
    const float work = static_cast<float>(whi - wlo + 1);
    // Take a page box from 100 to 199, a working box from 0 to 49, 400 pixels, keptEnd 149 and
    // newStart 150. Both shares are 0.5, so the kept piece becomes 100 to 149 and 0 to 24, the new
    // one 150 to 199 and 25 to 49, with 200 pixels each.
    if (!newOnLowSide) {
        const float r = static_cast<float>(newStart - lo) / size;        // new piece from r on
        const float keptShare = static_cast<float>(keptEnd - lo + 1) / size;
        plo = newStart;
        pwlo = wlo + static_cast<int>(work * r);
        hi = keptEnd;
        // A share that rounds to nothing would put the end before the start; the lower bound of 0
        // keeps the working box at least one pixel wide.
        whi = wlo + std::max(0, static_cast<int>(work * keptShare) - 1);
        piece->nPixel = static_cast<int>(static_cast<float>(c->nPixel) * (1.0f - r));
        // The kept piece gets the remainder, so the two counts add up to the old one whatever the
        // rounding.
        c->nPixel -= piece->nPixel;
    } else {
        // Mirrored: the new piece runs from the low edge to keptEnd, the kept
        // one from newStart on.
        const float newShare = static_cast<float>(keptEnd - lo + 1) / size;
        const float r = static_cast<float>(newStart - lo) / size;
        phi = keptEnd;
        // Reckoned from wlo while that is still the old low edge; the kept piece's edge moves
        // after this.
        pwhi = wlo + std::max(0, static_cast<int>(work * newShare) - 1);
        lo = newStart;
        wlo = wlo + static_cast<int>(work * r);
        piece->nPixel = static_cast<int>(static_cast<float>(c->nPixel) * newShare);
        c->nPixel -= piece->nPixel;
    }
    return piece;
}

// Hands the components of from's list that lie on the new side of the line to
// to; large ones across the line are cut in two.
void distribute(OCR_SUBBLOCK* from, OCR_SUBBLOCK* to, const Line& line, bool newOnLowSide)
{
    // A component is large when its longer side exceeds one and a half times entry[29]. Smaller
    // ones go whole to one side and are not cut.
    const float T = 1.5f * static_cast<float>(from->PageParam.entry[29]);
    seg_component* stay = nullptr;
    seg_component* move = nullptr;
    auto push = [](seg_component*& list, seg_component* c) {
        c->lpNext = nullptr;
        append(list, c);
    };
    for (seg_component* c = from->lpCpnt; !OCR_ALLOC_FAILED(c);) {
        // Read first, because push clears lpNext.
        seg_component* next = c->lpNext;
        const int w = c->ox2 - c->ox1 + 1;
        const int h = c->oy2 - c->oy1 + 1;
        const bool large = static_cast<float>(std::max(w, h)) > T;
        if (line.kind != Line::Oblique) {
            const bool acrossX = line.kind == Line::Vertical;
            const int lo = acrossX ? c->ox1 : c->oy1;
            const int hi = acrossX ? c->ox2 : c->oy2;
            const int x = line.at;
            if (!large) {
                // The middle decides. With a cut at 150, a component from 140 to 170 has its
                // middle at 155 and moves; one from 140 to 160 has it at 150, exactly on the cut,
                // and stays.
                push(x < (lo + hi) / 2 ? move : stay, c);
            } else if (lo < x && x < hi) {
                const float r = static_cast<float>(x - lo) / static_cast<float>(hi - lo + 1);
                // r is the share of the component before the cut. For one from 100 to 199, a cut
                // at 110 gives 0.1 and all of it moves, a cut at 190 gives 0.9 and all of it
                // stays, and a cut at 150 makes two pieces. Narrow slivers are avoided this way.
                if (r < 0.2f) {
                    push(move, c);
                } else if (r > 0.8f) {
                    push(stay, c);
                } else {
                    seg_component* piece = cutComponent(c, acrossX, x - 1, x, false);
                    push(stay, c);
                    // When no piece could be had, cutComponent has left c whole, and it stays on
                    // the old side with all its pixels.
                    if (piece)
                        push(move, piece);
                }
            } else {
                push(lo >= x ? move : stay, c);
            }
        } else {
            if (!large) {
                const int cx = (c->ox1 + c->ox2) / 2;
                const int cy = (c->oy1 + c->oy2) / 2;
                push(line.side(static_cast<float>(cx), static_cast<float>(cy)) > 0 ? move : stay, c);
            } else {
                // Counts the corners on the line or on the new side. With 4 or 0 the component
                // lies on one side and is not cut; with any other count the line runs through its
                // box.
                int above = 0;
                for (int px : {c->ox1, c->ox2})
                    for (int py : {c->oy1, c->oy2})
                        above += line.side(static_cast<float>(px), static_cast<float>(py)) >= 0 ? 1 : 0;
                if (above == 4) {
                    push(move, c);
                } else if (above == 0) {
                    push(stay, c);
                } else {
                    // Where the line crosses the component's box.
                    const float xt = line.xAt(static_cast<float>(c->oy1));
                    const float xb = line.xAt(static_cast<float>(c->oy2));
                    const float yl = line.yAt(static_cast<float>(c->ox1));
                    const float yr = line.yAt(static_cast<float>(c->ox2));
                    auto inX = [c](float v) { return v >= static_cast<float>(c->ox1) && v <= static_cast<float>(c->ox2); };
                    auto inY = [c](float v) { return v >= static_cast<float>(c->oy1) && v <= static_cast<float>(c->oy2); };
                    seg_component* piece = nullptr;
                    // The line leaves through top and bottom, so the cut goes across x. Upright
                    // boxes cannot follow a slant, so the pieces overlap between the crossings:
                    // with 110 and 130, one piece ends at 130 and the other starts at 110.
                    if (inX(xt) && inX(xb)) {
                        const int hiX = static_cast<int>(std::max(xt, xb));
                        const int loX = static_cast<int>(std::min(xt, xb));
                        piece = cutComponent(c, true, hiX, loX, newOnLowSide);
                    } else if (inY(yl) && inY(yr)) {
                        // Across y the new piece is at the larger y whatever the slope, hence the
                        // fixed false; the slope matters only for cuts across x.
                        piece = cutComponent(c, false, static_cast<int>(std::max(yl, yr)),
                                             static_cast<int>(std::min(yl, yr)), false);
                    } else if (inX(xt) || inX(xb)) {
                        // The line cuts off a corner, with one crossing on the top or bottom edge,
                        // and that single position stands for both ends of the cut.
                        const int x = static_cast<int>(inX(xt) ? xt : xb);
                        piece = cutComponent(c, true, x, x, newOnLowSide);
                    } else {
                        const int y = static_cast<int>(inY(yl) ? yl : yr);
                        piece = cutComponent(c, false, y, y, false);
                    }
                    push(stay, c);
                    if (piece)
                        push(move, piece);
                }
            }
        }
        c = next;
    }
    from->lpCpnt = stay;
    append(to->lpCpnt, move);
}

void finishHalf(OCR_SUBBLOCK* s)
{
    // A purely English half keeps the edges cutEdges gave it; the other kind has its coordinates
    // and character size worked out from the components distribute left on it.
    if (BePureEnglish(s))
        return;
    decide_sblk_coord(s, 1);
    s->nCharSize = presentHigh(s->lpCpnt, &s->PageParam);
}

// Moves the blocks' edges to the cut; the new sub-block's.
void cutEdges(OCR_SUBBLOCK* cut, OCR_SUBBLOCK* added, const Line& line, bool& newFirst)
{
    newFirst = false;
    auto setVertical = [&](OCR_SUBBLOCK* left, OCR_SUBBLOCK* right, int leftEnd, int rightStart) {
        left->ori_coord.right = left->coord.right = leftEnd;
        right->ori_coord.left = right->coord.left = rightStart;
    };
    auto setHorizontal = [&](OCR_SUBBLOCK* top, OCR_SUBBLOCK* bottom, int topEnd, int bottomStart) {
        top->ori_coord.bottom = top->coord.bottom = topEnd;
        bottom->ori_coord.top = bottom->coord.top = bottomStart;
    };
    if (line.kind == Line::Vertical) {
        setVertical(cut, added, line.at, line.at);
        return;
    }
    if (line.kind == Line::Horizontal) {
        setHorizontal(cut, added, line.at, line.at);
        return;
    }
    const OCR_COORDINATE b = cut->ori_coord;
    const float xt = line.xAt(static_cast<float>(b.top));
    const float xb = line.xAt(static_cast<float>(b.bottom));
    const float yl = line.yAt(static_cast<float>(b.left));
    const float yr = line.yAt(static_cast<float>(b.right));
    auto inX = [&b](float v) { return v >= static_cast<float>(b.left) && v <= static_cast<float>(b.right); };
    auto inY = [&b](float v) { return v >= static_cast<float>(b.top) && v <= static_cast<float>(b.bottom); };
    // The slope tells which side is new. In a block 0 to 200 wide and 0 to 100 high, a cut from
    // (80, 0) to (120, 100) has pa = -2.5 and crosses at 80 and 120. The new sub-block is then the
    // left one and ends at 120, the old one starts at 80, and newFirst becomes true.
    auto vertical = [&](int hiX, int loX) {
        if (line.pa > 0) {
            setVertical(cut, added, hiX, loX);
        } else {
            setVertical(added, cut, hiX, loX);
            newFirst = true;
        }
    };
    if (inX(xt) && inX(xb)) {
        vertical(static_cast<int>(std::max(xt, xb)), static_cast<int>(std::min(xt, xb)));
    } else if (inY(yl) && inY(yr)) {
        setHorizontal(cut, added, static_cast<int>(std::max(yl, yr)), static_cast<int>(std::min(yl, yr)));
    } else if (inX(xt) || inX(xb)) {
        const int x = static_cast<int>(inX(xt) ? xt : xb);
        vertical(x, x);
    } else if (inY(yl) || inY(yr)) {
        const int y = static_cast<int>(inY(yl) ? yl : yr);
        setHorizontal(cut, added, y, y);
    }
}

void freeSubBlockTree(OCR_SUBBLOCK* s)
{
    subblock_free(s);
}

}  // namespace

extern "C" {

// Labels the given area and fits the new sub-block to the components found; with none found the
// rectangle stays as passed. A purely English sub-block is not labelled here, since
// RecogEngSubBlock is given the area itself. The result is null when an argument is missing or
// memory runs out.
OCR_SUBBLOCK* DoCreateSblk(PAGEINFO* page, const OCR_COORDINATE* coordinate, int stage, const uint8_t* attri,
                           const OCR_PAGE_PARAM* param)
{
    if (!page || !coordinate || !attri || !param)
        return nullptr;
    takeSwitches(page);
    OCR_PAGE_IMAGE image;
    OCR_BuildRecognitionImage(page, &image);
    OCR_SUBBLOCK* s = subblock_alloc();
    if (OCR_ALLOC_FAILED(s))
        return nullptr;
    s->PageParam = *param;
    std::memcpy(s->attri, attri, OCR_ATTRI_SIZE);
    s->ori_coord = *coordinate;
    s->coord = *coordinate;
    if (!BePureEnglish(s)) {
        const int flag = attribute(s->attri, OCR_ATTR_LAYOUT_STYLE) != 1 ? 1 : 0;
        seg_component* small = nullptr;
        seg_component* list = labelArea(&image, *coordinate, param, flag, &small);
        // The small components are kept on a list of their own but count for the rectangle too, so
        // it covers all that was labelled.
        if (list || small) {
            s->ori_coord = s->coord = emptyRect();
            for (seg_component* chain : {list, small})
                for (seg_component* c = chain; !OCR_ALLOC_FAILED(c); c = c->lpNext) {
                    widenByPage(s->ori_coord, c);
                    widenByWork(s->coord, c);
                }
        }
        s->lpSmallCpnt = small;
        s->lpCpnt = list;
        if (list)
            s->nCharSize = presentHigh(list, param);
        s->nState = OCR_SBLK_STATE_CREATED;
        if (stage > 2)
            DoSblkRecognition(&image, s, 1);
    } else if (stage > 2) {
        RecogEngSubBlock(page, s, &s->ori_coord);
        call(svc().remove_invalid_candidate_per_sblk, s);
    }
    return s;
}

// Brings a sub-block back to its unrecognised state and, at stage 3, recognises it again.
// Sub-blocks of type above 3 are only restored. Results held in words and lines are lost in either
// case.
OCR_SUBBLOCK* DoModifySblk(PAGEINFO* page, OCR_SUBBLOCK* subBlock, int stage)
{
    if (OCR_ALLOC_FAILED(subBlock) || !page)
        return nullptr;
    takeSwitches(page);
    OCR_PAGE_IMAGE image;
    OCR_BuildRecognitionImage(page, &image);
    if (attribute(subBlock->attri, OCR_ATTR_TYPE) > 3) {
        RestoreSblk(&image, subBlock);
    } else if (BePureEnglish(subBlock)) {
        // Starts as the sub-block's own rectangle, which is what remains when the boundary service
        // is missing. The service has to run before ResetSblk, while the sub-block still has its
        // contents.
        OCR_COORDINATE region = subBlock->ori_coord;
        call(svc().GetBoundaryOfEnglishSubBlock, subBlock, &image, attribute(subBlock->attri, OCR_ATTR_TABLE) == 1,
             attribute(subBlock->attri, OCR_ATTR_LAYOUT_STYLE) == 4, &region);
        ResetSblk(subBlock);
        if (stage == 3) {
            RecogEngSubBlock(page, subBlock, &region);
            call(svc().remove_invalid_candidate_per_sblk, subBlock);
        }
    } else {
        RestoreSblk(&image, subBlock);
        if (stage == 3)
            DoSblkRecognition(&image, subBlock, 1);
    }
    return subBlock;
}

// Cuts a sub-block along the line between two points and returns the pair, linked in order. When
// the points coincide or no second sub-block can be allocated, subBlock comes back unchanged.
OCR_SUBBLOCK* DoSplitSblk(PAGEINFO* page, OCR_SUBBLOCK* subBlock, int x1, int y1, int x2, int y2, int stage)
{
    if (!page || OCR_ALLOC_FAILED(subBlock))
        return subBlock;
    if (x1 == x2 && y1 == y2)
        return subBlock;
    OCR_SUBBLOCK* added = subblock_alloc();
    if (OCR_ALLOC_FAILED(added))
        return subBlock;
    takeSwitches(page);
    OCR_PAGE_IMAGE image;
    OCR_BuildRecognitionImage(page, &image);
    added->PageParam = subBlock->PageParam;
    added->ori_coord = subBlock->ori_coord;
    added->coord = subBlock->coord;
    std::memcpy(added->attri, subBlock->attri, OCR_ATTRI_SIZE);

    Line line{};
    if (x1 == x2) {
        line.kind = Line::Vertical;
        line.at = x1;
    } else if (y1 == y2) {
        line.kind = Line::Horizontal;
        line.at = y1;
    } else {
        line.kind = Line::Oblique;
        // pa is the slope with its sign turned, which makes side() the distance in y from the
        // line.
        line.pa = static_cast<float>(y1 - y2) / static_cast<float>(x2 - x1);
        line.pb = static_cast<float>(y2) + line.pa * static_cast<float>(x2);
    }
    bool newFirst = false;
    cutEdges(subBlock, added, line, newFirst);
    // The same sign test as in cutEdges, so that a component's new piece and the new rectangle lie
    // on the same side.
    const bool newOnLowSide = line.kind == Line::Oblique && line.pa <= 0;

    // Words and lines may be holding the components, and distribute looks at lpCpnt alone, so they
    // are gathered first.
    if (stage > 2)
        RestoreSblk(&image, subBlock);
    distribute(subBlock, added, line, newOnLowSide);
    finishHalf(subBlock);
    finishHalf(added);
    if (stage > 2) {
        // With direction 0, words are built for each half so that DoSetSblkAttri can choose a
        // direction and type before the recognition below.
        if (attribute(subBlock->attri, OCR_ATTR_DIRECTION) == 0) {
            for (OCR_SUBBLOCK* s : {subBlock, added}) {
                freeWords(s->lpWord);
                s->lpWord = nullptr;
                // On success the words own the components, and the list is cleared so that they do
                // not have two owners. On failure GetWordByCpnt has joined the list together
                // again, and it stays here.
                if (GetWordByCpnt(s->lpCpnt, &s->lpWord, &s->PageParam) == 1)
                    s->lpCpnt = nullptr;
                DoSetSblkAttri(s);
            }
        }
        DoModifySblk(page, subBlock, stage);
        DoModifySblk(page, added, stage);
    }
    OCR_SUBBLOCK* first = newFirst ? added : subBlock;
    OCR_SUBBLOCK* second = newFirst ? subBlock : added;
    // The pair is a closed list of two: whatever followed subBlock before is no longer linked, so
    // the caller must hold on to it.
    first->lpNext = second;
    second->lpNext = nullptr;
    return first;
}

// Merges first with everything linked behind it. The others give up their components and are
// freed, so pointers to them are no longer valid afterwards; first survives with the new
// attributes.
OCR_SUBBLOCK* DoMergeSblk(PAGEINFO* page, OCR_SUBBLOCK* first, const uint8_t* attri, int stage)
{
    if (!page || OCR_ALLOC_FAILED(first) || !attri)
        return nullptr;
    takeSwitches(page);
    OCR_PAGE_IMAGE image;
    OCR_BuildRecognitionImage(page, &image);
    std::memcpy(first->attri, attri, OCR_ATTRI_SIZE);
    RestoreSblk(&image, first);
    OCR_SUBBLOCK* s = first->lpNext;
    while (!OCR_ALLOC_FAILED(s)) {
        OCR_SUBBLOCK* next = s->lpNext;
        RestoreSblk(&image, s);
        // RestoreSblk has labelled an emptied area already; labelling it again
        // would count its components twice.
        if (BePureEnglish(s) && OCR_ALLOC_FAILED(s->lpCpnt))
            s->lpCpnt = labelArea(&image, s->ori_coord, &s->PageParam, 0, nullptr);
        append(first->lpCpnt, s->lpCpnt);
        append(first->lpSmallCpnt, s->lpSmallCpnt);
        // These now belong to first. Cleared links, lpNext included, leave subblock_free with the
        // emptied sub-block alone.
        s->lpCpnt = nullptr;
        s->lpSmallCpnt = nullptr;
        s->lpNext = nullptr;
        subblock_free(s);
        s = next;
    }
    OCR_COORDINATE page_ = emptyRect(), work = emptyRect();
    for (seg_component* chain : {first->lpCpnt, first->lpSmallCpnt})
        for (seg_component* c = chain; !OCR_ALLOC_FAILED(c); c = c->lpNext) {
            widenByPage(page_, c);
            widenByWork(work, c);
        }
    // With no component found left is still greater than right, and first keeps the rectangles it
    // had.
    if (page_.left <= page_.right) {
        first->ori_coord = page_;
        first->coord = work;
    }
    first->nCharSize = presentHigh(first->lpCpnt, &first->PageParam);
    first->lpNext = nullptr;
    const int type = attribute(first->attri, OCR_ATTR_TYPE);
    const int direction = attribute(first->attri, OCR_ATTR_DIRECTION);
    // Recognition is limited to text types with direction 1 or 2; any other merged sub-block comes
    // back with its components restored but no text.
    if (stage > 2 && type < kPictureType && (direction == 1 || direction == 2))
        DoModifySblk(page, first, stage);
    return first;
}

// Frees the whole chain from subBlock on, not just the one passed. To delete a single sub-block,
// unlink it and clear its lpNext first.
int DoDeleteSblk(OCR_SUBBLOCK* subBlock)
{
    while (!OCR_ALLOC_FAILED(subBlock)) {
        OCR_SUBBLOCK* next = subBlock->lpNext;
        freeSubBlockTree(subBlock);
        subBlock = next;
    }
    return 0;
}

// Turns the style found by the kernel into direction and type. Styles 1 to 3 give type 1 and
// styles 4 to 6 type 2, each with directions 1 to 3, so style 5 gives direction (5 - 1) % 3 + 1 =
// 2 and type 2. Any other style gives 4 for both. Without the first service the attributes stay as
// they are.
int DoSetSblkAttri(OCR_SUBBLOCK* subBlock)
{
    if (OCR_ALLOC_FAILED(subBlock) || !svc().analysis_style_of_window_method)
        return 1;
    const int direction = attribute(subBlock->attri, OCR_ATTR_DIRECTION);
    int style = svc().analysis_style_of_window_method(subBlock, direction, 70);
    // An answer of 8 is put to the second method, if there is one; should it be 8 again, both
    // attributes become 4.
    if (style == 8 && svc().analysis_style_of_window)
        style = svc().analysis_style_of_window(subBlock, direction, 70);
    int newDirection = 4, type = 4;
    if (style >= 1 && style <= 6) {
        newDirection = (style - 1) % 3 + 1;
        type = style <= 3 ? 1 : 2;
    }
    set_attribute(OCR_ATTR_DIRECTION, subBlock->attri, newDirection);
    set_attribute(OCR_ATTR_TYPE, subBlock->attri, type);
    return 1;
}

// Cuts the sub-block into lines and characters, classifies each character, then runs the
// correcting passes in a fixed order. With cutLines 0 the lines must already be there. The page's
// switches have to be set by takeSwitches beforehand.
int DoSblkRecognition(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* s, int cutLines)
{
    if (OCR_ALLOC_FAILED(s))
        return 1;
    const OCR_KERNEL_SERVICES& k = svc();
    const int mode = OCR_CuttingCodePageMode();
    if (cutLines && k.seg_cut_line) {
        OCR_LINE* lines = nullptr;
        k.seg_cut_line(image, s, &lines);
    }
    call(k.cut_char_of_subblock, image, s, mode);
    GetCharacterNumberPerSblk(s);
    const int remap = (attribute(s->attri, OCR_ATTR_DATA_TYPE) & 7) != 7;
    const int half = s->nCharSize / 2;
    // The passes below work on the sub-block as a whole, so its characters are all classified
    // before the first of them starts.
    for (OCR_LINE* l = s->lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext) {
        const int vertical = l->nDirection == OCR_DIR_VERTICAL ? 1 : 0;
        for (OCR_CHAR* c = l->lpChar; !OCR_ALLOC_FAILED(c); c = c->lpNext)
            OCR_ClassifyCutCharacter(image, c, vertical, remap, half, -1);
    }
    const auto cp = static_cast<signed char>(nDudoLanguage);
    call(k.check_similar_character_by_size_per_sblk, s, image);
    call(k.remove_Class_II_character_per_sblk, s, bClassIIFilter);
    call(k.DisableHongKongFont_per_sblk, s, bRecogHKFont);
    call(k.process_similar_kana_per_sblk, image, s);
    call(k.recheck_pure_english_per_sblk, image, s);
    call(k.process_similar_character_per_sblk, s, cp);
    call(k.patch_index_for_AP_per_sblk, s);
    call(k.remove_invalid_candidate_per_sblk, s);
    call(k.calculate_fone_face_id_per_sblk, s, image);
    // Comes before the coordinates of blanks are assigned, so that inserted spaces are already in
    // place for that step.
    if (bInsertSpace)
        call(k.InsertSpaceBetweenCharactersPerSblk, s);
    AssignCoordinateOfBlankCharPerSblk(s);
    call(k.Get_Line_Fontsize, s, image ? image->nResolution : 300, s->PageParam.len_1_75in);
    return 1;
}

// Throws away words, lines and components but keeps the rectangles, attributes and parameters, so
// the sub-block can be recognised anew. RestoreSblk is the one to use when the components are
// still needed.
int ResetSblk(OCR_SUBBLOCK* s)
{
    if (OCR_ALLOC_FAILED(s))
        return 1;
    freeWords(s->lpWord);
    freeWords(s->lpWord2);
    freeLines(s->lpLine);
    freeComponents(s->lpSmallCpnt);
    freeComponents(s->lpCpnt);
    s->lpWord = s->lpWord2 = nullptr;
    s->lpLine = nullptr;
    s->lpSmallCpnt = s->lpCpnt = nullptr;
    return 1;
}

// Undoes word building and recognition: components are taken out of words, characters and lines
// and put back on lpCpnt, and the emptied holders are freed. If that leaves none, the area is
// labelled again.
int RestoreSblk(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* s)
{
    if (OCR_ALLOC_FAILED(s))
        return 1;
    seg_component* collected = nullptr;
    for (seg_Word* w = s->lpWord; !OCR_ALLOC_FAILED(w);) {
        seg_Word* next = w->lpNext;
        append(collected, w->lpCpnt);
        // Detached before the word is freed, since the component chain now belongs to collected;
        // characters and lines below are treated alike.
        w->lpCpnt = nullptr;
        word_free(w);
        w = next;
    }
    s->lpWord = nullptr;
    for (OCR_LINE* l = s->lpLine; !OCR_ALLOC_FAILED(l);) {
        OCR_LINE* next = l->lpNext;
        for (OCR_CHAR* c = l->lpChar; !OCR_ALLOC_FAILED(c); c = c->lpNext) {
            append(collected, c->lpCpnt);
            c->lpCpnt = nullptr;
        }
        // Components a line still holds (its characters not cut yet) are kept too.
        append(collected, l->lpCpnt);
        l->lpCpnt = nullptr;
        line_free(l);
        l = next;
    }
    s->lpLine = nullptr;
    // What was recovered goes in front of the components that were still on the list.
    prepend(s->lpCpnt, collected);
    if (OCR_ALLOC_FAILED(s->lpCpnt)) {
        s->lpCpnt = nullptr;
        // The character size is measured again only here, where the components are new; gathered
        // ones leave it as it was.
        if (seg_component* list = labelArea(image, s->ori_coord, &s->PageParam, 0, nullptr)) {
            s->lpCpnt = list;
            s->nCharSize = presentHigh(list, &s->PageParam);
        }
    }
    return 1;
}

// Works out the sub-block's rectangles from its components (mode 1) or from the characters of its
// lines (mode 2). Other modes change nothing.
int decide_sblk_coord(OCR_SUBBLOCK* s, int mode)
{
    if (OCR_ALLOC_FAILED(s))
        return 1;
    const bool table = attribute(s->attri, OCR_ATTR_TABLE) == 1;
    if (mode == 1) {
        if (!OCR_ALLOC_FAILED(s->lpCpnt)) {
            s->coord = emptyRect();
            // A table sub-block keeps its page rectangle as the starting point, so the components
            // can enlarge it but not shrink it.
            if (!table)
                s->ori_coord = emptyRect();
            for (seg_component* c = s->lpCpnt; !OCR_ALLOC_FAILED(c); c = c->lpNext) {
                widenByWork(s->coord, c);
                widenByPage(s->ori_coord, c);
            }
        } else {
            // With no components, one is made up that fills the sub-block's present rectangles, so
            // that the list is not empty afterwards unless memory runs out. Its other fields are
            // zero.
            seg_component* c = cpnt_alloc();
            if (!OCR_ALLOC_FAILED(c)) {
                std::memset(c, 0, sizeof *c);
                c->ox1 = s->ori_coord.left;
                c->oy1 = s->ori_coord.top;
                c->ox2 = s->ori_coord.right;
                c->oy2 = s->ori_coord.bottom;
                c->x1 = s->coord.left;
                c->y1 = s->coord.top;
                c->x2 = s->coord.right;
                c->y2 = s->coord.bottom;
                s->lpCpnt = c;
            }
        }
    } else if (mode == 2) {
        // For a table neither rectangle is emptied, so in this mode both can only grow.
        if (!table)
            s->coord = s->ori_coord = emptyRect();
        for (OCR_LINE* l = s->lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext)
            for (OCR_CHAR* c = l->lpChar; !OCR_ALLOC_FAILED(c); c = c->lpNext) {
                widen(s->ori_coord, c->ori_coord.left, c->ori_coord.top, c->ori_coord.right, c->ori_coord.bottom);
                widen(s->coord, c->coord.left, c->coord.top, c->coord.right, c->coord.bottom);
            }
    }
    return 1;
}

// Groups components into words: each joins a word that accepts it or starts a new one. On 1 the
// words own the components and the caller must drop its list. On -1 the components are still the
// caller's, in their first order.
int GetWordByCpnt(seg_component* components, seg_Word** words, const OCR_PAGE_PARAM* param)
{
    if (!words || !param)
        return -1;
    const int dx = param->entry[30];
    const int dy = param->entry[31];
    const auto checkIn = svc().cpnt_check_in;
    // The components in their order, to give them back as one list when the
    // words cannot be made (joining a word relinks a component).
    std::vector<seg_component*> order;
    for (seg_component* c = components; !OCR_ALLOC_FAILED(c); c = c->lpNext)
        order.push_back(c);
    seg_Word* head = nullptr;
    auto giveBack = [&order](seg_Word* made) {
        for (seg_Word* x = made; !OCR_ALLOC_FAILED(x);) {
            seg_Word* n = x->lpNext;
            // Cleared so that freeing the word leaves the components alone; they are linked up
            // again from order below.
            x->lpCpnt = nullptr;
            word_free(x);
            x = n;
        }
        for (size_t i = 0; i < order.size(); ++i)
            order[i]->lpNext = order[i]->lpNext2 = i + 1 < order.size() ? order[i + 1] : nullptr;
        return -1;
    };
    seg_Word* tail = nullptr;
    seg_Word* previous = nullptr;
    for (seg_component* c = components; !OCR_ALLOC_FAILED(c);) {
        seg_component* next = c->lpNext;
        seg_Word* taker = nullptr;
        // The word that took the previous component is asked first, then the others from the head
        // on. The order matters where several words would accept the component, because the first
        // to do so gets it.
        if (checkIn && previous && checkIn(c, previous, 1, dx, dy) > 0) {
            taker = previous;
        } else if (checkIn) {
            for (seg_Word* w = head; w; w = w->lpNext)
                if (w != previous && checkIn(c, w, 1, dx, dy) > 0) {
                    taker = w;
                    break;
                }
        }
        if (taker) {
            call(svc().cpnt_adjust_word, c, taker);
        } else {
            seg_Word* w = word_alloc();
            if (OCR_ALLOC_FAILED(w)) {
                *words = nullptr;
                return giveBack(head);
            }
            std::memset(w, 0, sizeof *w);
            w->x1 = c->x1;
            w->x2 = c->x2;
            w->y1 = c->y1;
            w->y2 = c->y2;
            w->ox1 = c->ox1;
            w->ox2 = c->ox2;
            w->oy1 = c->oy1;
            w->oy2 = c->oy2;
            w->nState = 1;
            w->nCpntCount = 1;
            // Unlinked so that the new word holds this component alone; next already remembers
            // where to go on.
            c->lpNext = nullptr;
            w->lpCpnt = c;
            (tail ? tail->lpNext : head) = w;
            tail = w;
            taker = w;
        }
        previous = taker;
        c = next;
    }
    *words = head;
    // Merging can fail after components have been joined to words, and order then still holds the
    // full list to give back.
    if (svc().cpnt_merge_word && head && svc().cpnt_merge_word(head, dx, dy) == -1) {
        *words = nullptr;
        return giveBack(head);
    }
    return 1;
}

// Regroups the page's blocks after recognition into one text block, the blocks of type 5 and up,
// and one picture block, in that order. If a block of type 1 holds sub-blocks of types 1 and 4 and
// a second block has type 5, the result is text, the second block, picture. -2 means there was no
// block, -1 that memory ran out.
int ClassifySblkAfterRecogn(OCR_BLOCK** first)
{
    if (!first || OCR_ALLOC_FAILED(*first))
        return -2;
    // Both new blocks first, so that a failure changes nothing.
    OCR_BLOCK* text = block_alloc();
    if (OCR_ALLOC_FAILED(text))
        return -1;
    OCR_BLOCK* picture = block_alloc();
    if (OCR_ALLOC_FAILED(picture)) {
        block_free(text);
        return -1;
    }
    std::vector<OCR_SUBBLOCK*> texts, pictures;
    std::vector<OCR_BLOCK*> kept;
    for (OCR_BLOCK* b = *first; !OCR_ALLOC_FAILED(b);) {
        OCR_BLOCK* next = b->lpNext;
        // Blocks below type 5 are dissolved: their sub-blocks are sorted by their own type, not
        // the block's, and the empty shell is freed below.
        if (attribute(b->attri, OCR_ATTR_TYPE) < 5) {
            set_attribute(OCR_ATTR_TYPE, b->attri, 1);
            for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s);) {
                OCR_SUBBLOCK* n = s->lpNext;
                (attribute(s->attri, OCR_ATTR_TYPE) <= 3 ? texts : pictures).push_back(s);
                s = n;
            }
            b->lpSubBlock = nullptr;
        }
        // Catches the dissolved blocks and also those of type 5 and up that had no sub-blocks to
        // begin with.
        if (OCR_ALLOC_FAILED(b->lpSubBlock)) {
            b->lpNext = nullptr;
            block_free(b);
        } else {
            kept.push_back(b);
        }
        b = next;
    }
    // Links the listed sub-blocks, replacing the links to their old neighbours, and spans the
    // block's rectangles over them. The list must not be empty, since its first entry supplies the
    // page parameters; both calls test for that.
    auto fill = [](OCR_BLOCK* block, const std::vector<OCR_SUBBLOCK*>& list, int type) {
        block->ori_coord = block->coord = emptyRect();
        for (size_t i = 0; i < list.size(); ++i) {
            OCR_SUBBLOCK* s = list[i];
            s->lpNext = i + 1 < list.size() ? list[i + 1] : nullptr;
            widen(block->ori_coord, s->ori_coord.left, s->ori_coord.top, s->ori_coord.right, s->ori_coord.bottom);
            widen(block->coord, s->coord.left, s->coord.top, s->coord.right, s->coord.bottom);
        }
        block->lpSubBlock = list.front();
        block->PageParam = list.front()->PageParam;
        set_attribute(OCR_ATTR_DIRECTION, block->attri, 4);
        set_attribute(OCR_ATTR_TYPE, block->attri, type);
    };
    std::vector<OCR_BLOCK*> result;
    if (!texts.empty()) {
        fill(text, texts, 1);
        result.push_back(text);
    } else {
        // Allocated in advance but not needed, so it is freed and leaves no empty block in the
        // result.
        block_free(text);
    }
    result.insert(result.end(), kept.begin(), kept.end());
    if (!pictures.empty()) {
        fill(picture, pictures, kPictureType);
        result.push_back(picture);
    } else {
        block_free(picture);
    }
    // Links are set anew for all blocks, as the kept ones still point at their old successors,
    // some of which have been freed.
    for (size_t i = 0; i < result.size(); ++i)
        result[i]->lpNext = i + 1 < result.size() ? result[i + 1] : nullptr;
    *first = result.empty() ? nullptr : result.front();
    return 1;
}

}  // extern "C"
