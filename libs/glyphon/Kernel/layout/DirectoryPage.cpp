// Directory pages (telephone and business listings): the block's windows are
// replaced by a regular grid whose column cuts come from white stretches
// between the windows and whose entry cuts come from thin stretches of the
// word profile; words that a cut crosses near their middle are split first.
// A mixed page is first divided into bands of horizontal and of vertical
// text, each band of two or more windows becoming a block of its own.
#include "DirectoryPage.h"
#include "TableState.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/layout/Layout.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

using seg::attr;
using seg::usable;

namespace {

// Gap and cut lists hold this many entries; the blank finder may report up
// to SEG_BLANK_ENTRIES - 1 gaps, so the widest ones are kept.
constexpr int kListEntries = 200;
constexpr int kNoLast = -32767;

// Working axis of a layout: along = the axis the cuts are positions on.
struct Span {
    int lo, hi;
};
Span alongX(const OCR_COORDINATE& r) { return {r.left, r.right}; }
Span alongY(const OCR_COORDINATE& r) { return {r.top, r.bottom}; }

// Adds v to profile positions lo..hi, ignoring those outside the profile.
void addRun(std::vector<int32_t>& profile, int lo, int hi, int v)
{
    lo = std::max(lo, 0);
    hi = std::min(hi, static_cast<int>(profile.size()) - 1);
    for (int i = lo; i <= hi; ++i)
        profile[static_cast<size_t>(i)] += v;
}

// Middles of the profile's gaps (runs not above threshold between ink), in
// order; the widest kListEntries - 2 when there are more, so that the outer
// cuts still fit. A failing blank finder counts as no gap.
std::vector<int> gapMiddles(const std::vector<int32_t>& profile, int length, int threshold)
{
    length = std::min(length, static_cast<int>(profile.size()));
    if (length < 1)
        return {};
    std::vector<int32_t> starts(SEG_BLANK_ENTRIES), ends(SEG_BLANK_ENTRIES);
    const int n = cut_get_blanks(0, length, profile.data(), threshold, starts.data(), ends.data());
    if (n <= 0)
        return {};
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    constexpr int keep = kListEntries - 2;
    if (n > keep) {
        // The stable sort keeps equally wide gaps in position order when choosing; the second sort
        // puts the kept indices back in position order, which the callers' cut lists need.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ends[static_cast<size_t>(a)] - starts[static_cast<size_t>(a)] >
                   ends[static_cast<size_t>(b)] - starts[static_cast<size_t>(b)];
        });
        order.resize(keep);
        std::sort(order.begin(), order.end());
    }
    std::vector<int> middles;
    for (int i : order)
        middles.push_back((starts[static_cast<size_t>(i)] + ends[static_cast<size_t>(i)]) / 2);
    return middles;
}

void pushCut(std::vector<int>& cuts, int v)
{
    if (static_cast<int>(cuts.size()) < kListEntries)
        cuts.push_back(v);
}

std::vector<int32_t> profileOf(int size)
{
    return std::vector<int32_t>(static_cast<size_t>(std::max(size, 0)), 0);
}

// Splits the words that an inner entry cut crosses near their middle.
void splitWords(OCR_BLOCK* block, const std::vector<int>& cuts, bool vertical)
{
    const auto along = vertical ? alongX : alongY;
    for (size_t k = 1; k + 1 < cuts.size(); ++k) {
        const int y = cuts[k];
        for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
            const Span sr = along(s->coord);
            if (!(sr.lo < y && y < sr.hi))
                continue;
            for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
                const int y1 = vertical ? w->x1 : w->y1;
                const int y2 = vertical ? w->x2 : w->y2;
                if (!(y1 < y && y < y2))
                    continue;
                // The divisor is positive because y lies strictly inside the word. For a word from
                // 10 to 50, a cut at 28 gives 18/22 = 0.82 and splits it; a cut at 24 gives 14/26
                // = 0.54 and leaves it whole, as its centre falls clearly on one side.
                const float ratio = static_cast<float>(y - y1) / static_cast<float>(y2 - y);
                if (!(0.7f < ratio && ratio < 1.3f))
                    continue;
                seg_Word* part = word_alloc();
                if (!usable(part))
                    continue; // the word stays whole rather than losing ink
                for (seg_component** cp = &w->lpCpnt; usable(*cp);) {
                    seg_component* c = *cp;
                    const int centre = vertical ? (c->x1 + c->x2) / 2 : (c->y1 + c->y2) / 2;
                    // A component is not split itself: it goes by its centre, and one centred
                    // exactly on the cut stays in the upper or left part.
                    if (centre > y) {
                        *cp = usable(c->lpNext) ? c->lpNext : nullptr;
                        c->lpNext = c->lpNext2 = usable(part->lpCpnt) ? part->lpCpnt : nullptr;
                        part->lpCpnt = c;
                    } else {
                        cp = &c->lpNext;
                    }
                }
                // The new word gets its box from its components, so it is linked in only when it
                // received some; otherwise the record goes back and the old word is unchanged.
                if (usable(part->lpCpnt)) {
                    seg::rebuildWord(part);
                    part->nState = 2;
                    part->nWordType = w->nWordType;
                    part->lpNext = w->lpNext;
                    w->lpNext = part;
                } else {
                    part->lpCpnt = nullptr;
                    word_free(part);
                    continue;
                }
                if (usable(w->lpCpnt)) {
                    seg::rebuildWord(w);
                    w->nState = 2;
                } else {
                    w->lpCpnt = nullptr;
                    w->nState = 5;
                }
                w = part; // the lower part is not examined again at this cut
            }
            cal_modified_word(s->lpWord, &s->PageParam);
        }
    }
}

// The comparisons are strict: a word centred exactly on a cut lies in no cell. A word from 10 to
// 50 with an entry cut at 30 is such a case, so it matters that obtain_yellow_page_sblk splits
// words before the grid is filled.
template <class R> bool centreInside(const R* r, const OCR_COORDINATE& c)
{
    const int cx = (r->x1 + r->x2) / 2, cy = (r->y1 + r->y2) / 2;
    return c.left < cx && cx < c.right && c.top < cy && cy < c.bottom;
}
// Edges count as inside here, unlike for word centres, but a component that reaches over a cut
// fits no cell and stays in its old sub-block.
bool wholeInside(const seg_component* r, const OCR_COORDINATE& c)
{
    return c.left <= r->x1 && r->x2 <= c.right && c.top <= r->y1 && r->y2 <= c.bottom;
}

// Moves the members of a sub-block component list lying wholly inside a
// cell to the front of that cell's list (chosen by pick).
template <class Pick> void moveComponents(seg_component*& list, const std::vector<OCR_SUBBLOCK*>& cells, Pick pick)
{
    for (seg_component** cp = &list; usable(*cp);) {
        seg_component* c = *cp;
        auto it = std::find_if(cells.begin(), cells.end(), [&](OCR_SUBBLOCK* cell) { return wholeInside(c, cell->coord); });
        if (it == cells.end()) {
            cp = &c->lpNext;
            continue;
        }
        *cp = usable(c->lpNext) ? c->lpNext : nullptr;
        seg_component*& target = pick(*it);
        c->lpNext = c->lpNext2 = usable(target) ? target : nullptr;
        target = c;
    }
}

int wordsIn(const OCR_SUBBLOCK* s)
{
    int n = 0;
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
        ++n;
    return n;
}

// Sizes what is left of an old sub-block after the cells took their share; leftover components
// count for the box, while the line count is the number of words.
void rebuildSurvivor(OCR_SUBBLOCK* s)
{
    seg::setEmpty(s->coord);
    seg::setEmpty(s->ori_coord);
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
        seg::growWork(s->coord, w), seg::growPage(s->ori_coord, w);
    for (seg_component* list : {s->lpCpnt, s->lpSmallCpnt})
        for (const seg_component* c = list; usable(c); c = c->lpNext)
            seg::growWork(s->coord, c), seg::growPage(s->ori_coord, c);
    s->nLineCount = wordsIn(s);
    s->nCharSize = get_present_high_win(s);
}

// Clears the record's own link, so callers must have saved its successor. The walk to the end
// keeps the order of insertion.
void appendSubBlock(OCR_SUBBLOCK*& head, OCR_SUBBLOCK* s)
{
    s->lpNext = nullptr;
    OCR_SUBBLOCK** link = &head;
    while (usable(*link))
        link = &(*link)->lpNext;
    *link = s;
}

} // namespace

// xc and yc are taken as ascending edges, so nx = 3 and ny = 5 give 2 * 4 = 8 cells, in rows from
// the top. The block's list becomes these cells followed by old sub-blocks that still hold
// something; 1 means done or nothing to do, -1 out of memory with the block unchanged.
extern "C" int get_yellow_page_sblk(OCR_BLOCK* block, const int32_t* xc, const int32_t* yc, int nx, int ny)
{
    if (!usable(block) || !xc || !yc || nx < 2 || ny < 2)
        return 1; // no cells: the old sub-blocks stay as they are
    // With drop set, old sub-blocks are given back even if words or components found no cell;
    // otherwise such a remainder survives after the cells.
    const bool drop = attr(block->attri, OCR_ATTR_REGION_MODE) == 2 ||
                      (attr(block->attri, OCR_ATTR_QUALITY) == 1 && GRID_TABLE);
    std::vector<OCR_SUBBLOCK*> cells;
    try {
        cells.reserve(static_cast<size_t>(nx - 1) * static_cast<size_t>(ny - 1));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int r = 0; r + 1 < ny; ++r)
        for (int c = 0; c + 1 < nx; ++c) {
            OCR_SUBBLOCK* cell = subblock_alloc();
            if (!usable(cell)) {
                // Out of records: nothing has moved yet, so the block keeps
                // its windows and the cells made so far go back.
                for (OCR_SUBBLOCK* made : cells)
                    subblock_free(made);
                return -1;
            }
            std::copy(std::begin(block->attri), std::end(block->attri), cell->attri);
            set_attribute(OCR_ATTR_TYPE, cell->attri, 1);
            cell->PageParam = block->PageParam;
            cell->coord = {xc[c], yc[r], xc[c + 1], yc[r + 1]};
            cell->lpNext = nullptr;
            cells.push_back(cell);
        }

    OCR_SUBBLOCK* old = block->lpSubBlock;
    block->lpSubBlock = nullptr;
    OCR_SUBBLOCK* survivors = nullptr;
    while (usable(old)) {
        OCR_SUBBLOCK* s = old;
        old = usable(s->lpNext) ? s->lpNext : nullptr;
        s->lpNext = nullptr;
        for (seg_Word** wp = &s->lpWord; usable(*wp);) {
            seg_Word* w = *wp;
            // Words go in at the front, so a cell lists them in reverse of the order they were
            // met.
            auto it = std::find_if(cells.begin(), cells.end(), [&](OCR_SUBBLOCK* cell) { return centreInside(w, cell->coord); });
            if (it == cells.end()) {
                wp = &w->lpNext;
                continue;
            }
            *wp = usable(w->lpNext) ? w->lpNext : nullptr;
            w->lpNext = usable((*it)->lpWord) ? (*it)->lpWord : nullptr;
            (*it)->lpWord = w;
        }
        moveComponents(s->lpCpnt, cells, [](OCR_SUBBLOCK* cell) -> seg_component*& { return cell->lpCpnt; });
        moveComponents(s->lpSmallCpnt, cells, [](OCR_SUBBLOCK* cell) -> seg_component*& { return cell->lpSmallCpnt; });
        const bool empty = !usable(s->lpWord) && !usable(s->lpCpnt) && !usable(s->lpSmallCpnt);
        if (empty || drop) {
            subblock_free(s);
        } else {
            rebuildSurvivor(s);
            appendSubBlock(survivors, s);
        }
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        OCR_SUBBLOCK* cell = cells[i];
        // Cells keep the cut rectangle as their box, even when empty, and the page box is set to
        // the same numbers.
        cell->ori_coord = cell->coord;
        cell->nLineCount = wordsIn(cell);
        cell->nCharSize = get_present_high_win(cell);
        cell->lpNext = i + 1 < cells.size() ? cells[i + 1] : survivors;
    }
    block->lpSubBlock = cells.front();
    return 1;
}

// from_edges chooses the source of the column cuts and the first entry cuts: 0 takes the white
// between windows for the columns and closes the entries with the windows' outer edges; any other
// value takes the far edges of the windows themselves. Entry cuts from the word profile are added
// in both cases.
extern "C" int obtain_yellow_page_sblk(OCR_BLOCK* block, int /*ignored*/, int from_edges)
{
    if (!usable(block) || !usable(block->lpSubBlock))
        return 1;
    const int dir = attr(block->attri, OCR_ATTR_DIRECTION);
    if (dir != 1 && dir != 2)
        return 1; // no axis to cut along: the windows are kept as they are
    const bool vertical = dir == 2;
    // Column axis: x for horizontal text, y for vertical text.
    const auto col = vertical ? alongY : alongX;
    const auto ent = vertical ? alongX : alongY;
    const int P = block->PageParam.entry[29];
    std::vector<int> colCuts, entCuts;
    int entryEnd = 0, threshold = P, last = kNoLast;
    try {
        OCR_COORDINATE U;
        seg::setEmpty(U);
        for (const OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext)
            seg::grow(U, s->coord);
        if (from_edges == 0) {
            const int size = col(block->coord).hi + 1;
            std::vector<int32_t> profile = profileOf(size);
            // A window marks its whole column extent, so with threshold 0 a gap is a stretch no
            // window covers. Windows at x 10..100 and 120..200 give the middle 110 and the cuts
            // 10, 110, 200.
            for (const OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext)
                addRun(profile, col(s->coord).lo, col(s->coord).hi, ent(s->coord).hi - ent(s->coord).lo);
            pushCut(colCuts, col(U).lo);
            for (int m : gapMiddles(profile, size, 0))
                pushCut(colCuts, m);
            if (static_cast<int>(colCuts.size()) == kListEntries)
                colCuts.back() = col(U).hi;
            else
                colCuts.push_back(col(U).hi);
            entryEnd = ent(U).hi;
            entCuts.push_back(ent(U).lo);
            last = ent(U).lo;
        } else {
            const OCR_SUBBLOCK* first = block->lpSubBlock;
            colCuts.push_back(col(first->coord).lo);
            entCuts.push_back(ent(first->coord).lo);
            // A window adds a cut only when it reaches past the last one, so both lists stay
            // ascending. Column ends 100, 90, 200 after a start of 10 give 10, 100, 200.
            for (const OCR_SUBBLOCK* s = first; usable(s); s = s->lpNext) {
                if (col(s->coord).hi > colCuts.back())
                    pushCut(colCuts, col(s->coord).hi);
                if (ent(s->coord).hi > entCuts.back())
                    pushCut(entCuts, ent(s->coord).hi);
            }
            // Here last stays at kNoLast, so the first gap outside the existing edges is accepted
            // at any distance; the higher threshold lets a stretch with some ink pass as a gap.
            entryEnd = ent(block->coord).hi;
            threshold = 5 * P;
        }
        std::vector<int32_t> profile = profileOf(entryEnd + 1);
        for (const OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext)
            for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
                const int lo = vertical ? w->x1 : w->y1, hi = vertical ? w->x2 : w->y2;
                addRun(profile, lo, hi, vertical ? w->y2 - w->y1 : w->x2 - w->x1);
            }
        // A copy, because entCuts grows in the loop while gaps are judged against the edges it
        // began with; upper_bound needs those sorted, which both branches ensure.
        const std::vector<int> existing = entCuts;
        for (int m : gapMiddles(profile, entryEnd + 1, threshold)) {
            const auto above = std::upper_bound(existing.begin(), existing.end(), m);
            const bool between = above != existing.begin() && above != existing.end() && *(above - 1) < m;
            if (between) {
                // Edges 100 and 160 with P = 20: a gap at 130 is 30 from both and becomes a cut,
                // one at 115 is only 15 from the first and is ignored.
                if (std::min(m - *(above - 1), *above - m) > P) {
                    pushCut(entCuts, m);
                    last = m;
                }
            } else if (last == kNoLast || m > last + P) {
                pushCut(entCuts, m);
                last = m;
            } else {
                // A gap too near is not cut but pulls the reference towards it: last = 100, P = 20
                // and m = 110 give 105, so the next cut must lie past 125.
                last = (last + m) / 2;
            }
        }
        if (from_edges == 0) {
            if (static_cast<int>(entCuts.size()) == kListEntries)
                entCuts.back() = ent(U).hi;
            else
                entCuts.push_back(ent(U).hi);
        }
        // Cuts between existing edges were pushed behind those edges, and both the merge and the
        // grid need ascending order.
        std::sort(entCuts.begin(), entCuts.end());
        if (!vertical)
            for (size_t i = 0; i + 1 < entCuts.size(); ++i)
                if (entCuts[i + 1] - entCuts[i] < P) {
                    // Entries narrower than P are merged for horizontal text: with P = 20, cuts
                    // 100 and 110 become one at 105. If fewer than two cuts are left,
                    // get_yellow_page_sblk makes no cells and keeps the windows.
                    entCuts[i] = (entCuts[i] + entCuts[i + 1]) / 2;
                    entCuts.erase(entCuts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Splitting has to come before the grid, since a word is handed over whole by its centre.
    splitWords(block, entCuts, vertical);
    const std::vector<int>& xs = vertical ? entCuts : colCuts;
    const std::vector<int>& ys = vertical ? colCuts : entCuts;
    return get_yellow_page_sblk(block, xs.data(), ys.data(), static_cast<int>(xs.size()), static_cast<int>(ys.size()));
}

namespace {

// Band cuts across text of one direction: middles of the wide gaps of the
// windows' profile, closed by the windows' farthest end.
std::vector<int> bandCuts(const OCR_BLOCK* block, int dir, int P)
{
    const bool vertical = dir == 2;
    const int size = std::max(block->coord.right, block->coord.bottom) + 1;
    std::vector<int32_t> profile = profileOf(size);
    int farthest = kNoLast;
    for (const OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        if (attr(s->attri, OCR_ATTR_DIRECTION) != dir)
            continue;
        const Span a = vertical ? alongX(s->coord) : alongY(s->coord);
        const Span b = vertical ? alongY(s->coord) : alongX(s->coord);
        addRun(profile, a.lo, a.hi, b.hi - b.lo);
        farthest = std::max(farthest, a.hi);
    }
    const int length = vertical ? block->coord.right : block->coord.bottom;
    // Stretches where the windows' summed depth is at most 2 * P count as gaps. Wide windows at y
    // 10..100 and 300..400 give the cuts 200 and 400; an empty result means one undivided band.
    std::vector<int> cuts = gapMiddles(profile, length, 2 * P);
    if (!cuts.empty())
        cuts.push_back(farthest);
    return cuts;
}

// Makes the bands of one direction into new blocks laid out as single areas.
void makeBands(OCR_BLOCK* block, OCR_SUBBLOCK*& pool, seg_component*& small, int dir, const std::vector<int>& cuts,
               std::vector<OCR_BLOCK*>& made)
{
    const bool vertical = dir == 2;
    std::vector<int> limits = cuts;
    if (limits.empty())
        limits.push_back(0x7fffffff);
    // The limits ascend, so a window goes to the first band whose limit it ends at or before; one
    // that crosses a limit falls to the next.
    for (int limit : limits) {
        OCR_SUBBLOCK* group = nullptr;
        int count = 0;
        for (OCR_SUBBLOCK** sp = &pool; usable(*sp);) {
            OCR_SUBBLOCK* s = *sp;
            const int end = vertical ? s->coord.right : s->coord.bottom;
            if (attr(s->attri, OCR_ATTR_DIRECTION) != dir || end > limit) {
                sp = &s->lpNext;
                continue;
            }
            *sp = usable(s->lpNext) ? s->lpNext : nullptr;
            appendSubBlock(group, s);
            ++count;
        }
        if (count == 0)
            continue;
        OCR_BLOCK* nb = count >= 2 ? block_alloc() : nullptr;
        if (count < 2 || !usable(nb)) {
            // A lone window, or no block record: the windows stay with the block.
            while (usable(group)) {
                OCR_SUBBLOCK* s = group;
                group = usable(s->lpNext) ? s->lpNext : nullptr;
                appendSubBlock(block->lpSubBlock, s);
            }
            continue;
        }
        seg::setEmpty(nb->coord);
        seg::setEmpty(nb->ori_coord);
        // Both boxes are gathered before the grid is made, as the cells later replace the windows
        // and set their page box from the work box.
        for (const OCR_SUBBLOCK* s = group; usable(s); s = s->lpNext)
            seg::grow(nb->coord, s->coord), seg::grow(nb->ori_coord, s->ori_coord);
        nb->PageParam = block->PageParam;
        std::copy(std::begin(block->attri), std::end(block->attri), nb->attri);
        set_attribute(OCR_ATTR_DIRECTION, nb->attri, dir);
        set_attribute(OCR_ATTR_TABLE, nb->attri, 1);
        set_attribute(OCR_ATTR_TYPE, nb->attri, 8);
        nb->lpSubBlock = group;
        nb->lpNext = nullptr;
        nb->lpCpnt[OCR_BLK_SMALL_CPNT] = nullptr;
        // This list is walked by lpNext2, unlike the sub-block lists; the records taken get both
        // links set.
        for (seg_component** cp = &small; usable(*cp);) {
            seg_component* c = *cp;
            if (!wholeInside(c, nb->coord)) {
                cp = &c->lpNext2;
                continue;
            }
            *cp = usable(c->lpNext2) ? c->lpNext2 : nullptr;
            seg_component*& head = nb->lpCpnt[OCR_BLK_SMALL_CPNT];
            c->lpNext = c->lpNext2 = usable(head) ? head : nullptr;
            head = c;
        }
        // The result is not looked at: on failure the band keeps its windows without a grid.
        obtain_yellow_page_sblk(nb, 1, 0);
        made.push_back(nb);
    }
}

void appendComponents(seg_component*& head, seg_component* list)
{
    seg_component** link = &head;
    while (usable(*link))
        link = &(*link)->lpNext2;
    *link = usable(list) ? list : nullptr;
}

} // namespace

// Horizontal bands are made first, then vertical ones. On return block heads the chain: it keeps
// the windows that joined no band or, when none are left, becomes the first band itself; the other
// bands follow it in the block list.
extern "C" int analysis_multiple_yellow_page(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const int P = block->PageParam.entry[29];
    std::vector<OCR_BLOCK*> made;
    try {
        const std::vector<int> hcuts = bandCuts(block, 1, P);
        const std::vector<int> vcuts = bandCuts(block, 2, P);
        // A direction without cuts can still make one band, hence the 2 extra; with this room
        // push_back in makeBands does not reallocate.
        made.reserve(hcuts.size() + vcuts.size() + 2);
        OCR_SUBBLOCK* pool = usable(block->lpSubBlock) ? block->lpSubBlock : nullptr;
        seg_component* small = usable(block->lpCpnt[OCR_BLK_SMALL_CPNT]) ? block->lpCpnt[OCR_BLK_SMALL_CPNT] : nullptr;
        // The block's lists are emptied first because makeBands appends the windows that stay to
        // block->lpSubBlock while it takes others from pool.
        block->lpSubBlock = nullptr;
        block->lpCpnt[OCR_BLK_SMALL_CPNT] = nullptr;
        makeBands(block, pool, small, 1, hcuts, made);
        makeBands(block, pool, small, 2, vcuts, made);
        block->lpCpnt[OCR_BLK_SMALL_CPNT] = small;
        // What is left in pool has a direction other than 1 and 2, since the last limit of a
        // direction covers its farthest window.
        while (usable(pool)) {
            OCR_SUBBLOCK* s = pool;
            pool = usable(s->lpNext) ? s->lpNext : nullptr;
            appendSubBlock(block->lpSubBlock, s);
        }
    } catch (const std::bad_alloc&) {
        return -1; // only the cut lists are allocated before anything moves
    }
    size_t next = 0;
    // With no window left the block takes over the first band's box, cells and attributes, so it
    // does not stay behind empty.
    if (!usable(block->lpSubBlock) && !made.empty()) {
        OCR_BLOCK* first = made.front();
        block->coord = first->coord;
        block->ori_coord = first->ori_coord;
        block->lpSubBlock = first->lpSubBlock;
        std::copy(std::begin(first->attri), std::end(first->attri), block->attri);
        appendComponents(block->lpCpnt[OCR_BLK_SMALL_CPNT], first->lpCpnt[OCR_BLK_SMALL_CPNT]);
        // These lists now belong to block, so the record lets go of them before it is freed.
        first->lpSubBlock = nullptr;
        first->lpCpnt[OCR_BLK_SMALL_CPNT] = nullptr;
        block_free(first);
        next = 1;
    }
    OCR_BLOCK* after = usable(block->lpNext) ? block->lpNext : nullptr;
    OCR_BLOCK** link = &block->lpNext;
    for (size_t i = next; i < made.size(); ++i) {
        *link = made[i];
        link = &made[i]->lpNext;
    }
    *link = after;
    return 1;
}

// mode 1 handles mixed pages, 2 cuts from window edges and any other value from the white between
// windows. -2 means no windows, -1 out of memory, and 1 the rest, including a block left as it
// was.
extern "C" int process_yellow_page(OCR_BLOCK* block, int mode)
{
    if (!usable(block) || !usable(block->lpSubBlock))
        return -2;
    int r;
    if (mode == 1)
        r = analysis_multiple_yellow_page(block);
    else
        r = obtain_yellow_page_sblk(block, 0, mode == 2 ? 1 : 0);
    return r == -1 ? -1 : 1;
}
