// Small helpers shared by the window steps of page segmentation and of
// special-layout segmentation: record tests, rectangle unions and word-list
// moves. Internal to the engine.
#pragma once

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <algorithm>

#include <cstdint>
#include <vector>

namespace seg {

inline bool usable(const void* p) { return !OCR_ALLOC_FAILED(p); }

inline int attr(const uint8_t* block, int number) { return get_attribute(number, block, nullptr); }

// Adds to one bin of a profile; positions off the profile are dropped.
inline void addToProfile(std::vector<int32_t>& profile, int64_t at, int64_t value)
{
    if (at >= 0 && at < static_cast<int64_t>(profile.size()))
        profile[static_cast<size_t>(at)] += static_cast<int32_t>(value);
}

inline void setEmpty(OCR_COORDINATE& r)
{
    r.left = r.top = OCR_COORD_EMPTY_MIN;
    r.right = r.bottom = OCR_COORD_EMPTY_MAX;
}
inline void grow(OCR_COORDINATE& r, int l, int t, int rt, int b)
{
    r.left = std::min(r.left, l);
    r.top = std::min(r.top, t);
    r.right = std::max(r.right, rt);
    r.bottom = std::max(r.bottom, b);
}
inline void grow(OCR_COORDINATE& r, const OCR_COORDINATE& o) { grow(r, o.left, o.top, o.right, o.bottom); }
// A component's or word's working / page rectangle into a window's.
template <class R> void growWork(OCR_COORDINATE& r, const R* c) { grow(r, c->x1, c->y1, c->x2, c->y2); }
template <class R> void growPage(OCR_COORDINATE& r, const R* c) { grow(r, c->ox1, c->oy1, c->ox2, c->oy2); }
template <class R> OCR_COORDINATE workRect(const R* c) { return {c->x1, c->y1, c->x2, c->y2}; }
template <class R> OCR_COORDINATE pageRect(const R* c) { return {c->ox1, c->oy1, c->ox2, c->oy2}; }
// Overlap of inclusive rectangles, shared edges counting.
inline bool overlaps(const OCR_COORDINATE& a, const OCR_COORDINATE& b)
{
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}
// A and B near within (dx, dy).
inline bool near(const OCR_COORDINATE& a, const OCR_COORDINATE& b, int dx, int dy)
{
    return a.right + dx >= b.left && b.right + dx >= a.left && a.bottom + dy >= b.top && a.top <= b.bottom + dy;
}
inline seg_Word* lastWord(seg_Word* w)
{
    while (usable(w) && usable(w->lpNext))
        w = w->lpNext;
    return w;
}
// Appends B's words after A's (A must have words), counts them and empties B.
inline void appendWords(OCR_SUBBLOCK* a, OCR_SUBBLOCK* b)
{
    if (usable(b->lpWord)) {
        if (usable(a->lpWord))
            lastWord(a->lpWord)->lpNext = b->lpWord;
        else
            a->lpWord = b->lpWord;
    }
    a->nLineCount += b->nLineCount;
    b->lpWord = nullptr;
    b->nLineCount = 0;
}
// Makes w the word of the single component c: its rectangles, state 1, one
// member (c's next link cleared).
inline void wordOfComponent(seg_Word* w, seg_component* c)
{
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
    c->lpNext = nullptr;
    w->lpCpnt = c;
}
// c's rectangle within (dx, dy) of the rectangle x1..x2, y1..y2.
inline bool within(int x1, int x2, int y1, int y2, int rx1, int rx2, int ry1, int ry2, int dx, int dy)
{
    return x1 <= rx2 + dx && x2 + dx >= rx1 && y1 <= ry2 + dy && y2 + dy >= ry1;
}
// Groups the components of `list` into words, new words in front: a
// component joins the first word whose page rectangle its page rectangle is
// within (dx, dy) of and one of whose components' working rectangle its
// working rectangle is within (dx, dy) of (it goes to the front of that word);
// otherwise it starts a word. false when a word record cannot be had: the
// components not yet placed stay on `list`.
inline bool gatherWords(seg_component*& list, int dx, int dy, seg_Word*& words)
{
    while (usable(list)) {
        seg_component* c = list;
        seg_Word* w = words;
        for (; usable(w); w = w->lpNext) {
            if (!within(c->ox1, c->ox2, c->oy1, c->oy2, w->ox1, w->ox2, w->oy1, w->oy2, dx, dy))
                continue;
            bool near = false;
            for (const seg_component* u = w->lpCpnt; usable(u) && !near; u = u->lpNext)
                near = within(c->x1, c->x2, c->y1, c->y2, u->x1, u->x2, u->y1, u->y2, dx, dy);
            if (near)
                break;
        }
        if (!usable(w)) {
            w = word_alloc();
            if (!usable(w))
                return false;
            list = usable(c->lpNext) ? c->lpNext : nullptr;
            wordOfComponent(w, c);
            c->lpNext2 = nullptr;
            w->lpNext = usable(words) ? words : nullptr;
            words = w;
            continue;
        }
        list = usable(c->lpNext) ? c->lpNext : nullptr;
        cpnt_adjust_word(c, w);
        ++w->nCpntCount;
        c->lpNext = c->lpNext2 = w->lpCpnt;
        w->lpCpnt = c;
    }
    list = nullptr;
    return true;
}

// Rebuilds a word's rectangles and count from its components; false when none.
inline bool rebuildWord(seg_Word* w)
{
    w->x1 = w->y1 = w->ox1 = w->oy1 = OCR_COORD_EMPTY_MIN;
    w->x2 = w->y2 = w->ox2 = w->oy2 = OCR_COORD_EMPTY_MAX;
    int n = 0;
    for (seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
        c->lpNext2 = c->lpNext;
        cpnt_adjust_word(c, w);
        ++n;
    }
    w->nCpntCount = n;
    return n > 0;
}
// Rebuilds both rectangles of a window from its words and counts them; with
// dropDeleted the words of state 5 (left without components) are unlinked and
// freed first. A window left without words gets state 5.
inline void rebuildWindow(OCR_SUBBLOCK* s, bool dropDeleted = true)
{
    setEmpty(s->coord);
    setEmpty(s->ori_coord);
    s->nLineCount = 0;
    seg_Word** link = &s->lpWord;
    while (usable(*link)) {
        seg_Word* w = *link;
        if (dropDeleted && w->nState == 5 && !usable(w->lpCpnt)) {
            *link = w->lpNext;
            w->lpNext = nullptr;
            word_free(w);
            continue;
        }
        growWork(s->coord, w);
        growPage(s->ori_coord, w);
        ++s->nLineCount;
        link = &w->lpNext;
    }
    if (s->nLineCount == 0) {
        s->lpWord = nullptr;
        s->nState = 5;
    }
}

// Moves into T's words every component of S that touches one of theirs
// (within S's gaps), for S's words overlapping T: candidate words of T are
// those near the word (nearWords) or overlapping it. Words of S that gave up
// components are rebuilt and get settledState, or state 5 when emptied; both
// windows are then rebuilt. 1 when something moved, else 0.
int moveTouchingCpnts(OCR_SUBBLOCK* S, OCR_SUBBLOCK* T, bool nearWords, int settledState);

} // namespace seg
