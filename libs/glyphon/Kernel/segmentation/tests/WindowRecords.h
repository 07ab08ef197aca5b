// Hand-made records for the window-step tests: components, words and
// windows from pools, lists linked both ways, and counts read back.
#pragma once

#include "SegmentTestPage.h"

#include "libs/glyphon/Kernel/Attribute.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace segtest {

// Pools open, and page parameters at 300 dpi with a present height of 30 and
// gaps of 10.
class WindowTest : public SegmentTest {
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        p = params(300);
        p.present_high = 30;
        p.seg_width_diff = p.seg_high_diff = 10;
    }
    OCR_PAGE_PARAM p{};
};

inline seg_component* comp(int x1, int y1, int x2, int y2, int pixels = 0, int runs = 0)
{
    seg_component* c = cpnt_alloc();
    c->x1 = c->ox1 = x1;
    c->y1 = c->oy1 = y1;
    c->x2 = c->ox2 = x2;
    c->y2 = c->oy2 = y2;
    c->nPixel = pixels;
    c->nRun = runs;
    return c;
}

// Links components through both links; returns the first.
inline seg_component* chainOf(std::initializer_list<seg_component*> members)
{
    seg_component* first = nullptr;
    seg_component* tail = nullptr;
    for (seg_component* c : members) {
        c->lpNext = c->lpNext2 = nullptr;
        if (tail)
            tail->lpNext = tail->lpNext2 = c;
        else
            first = c;
        tail = c;
    }
    return first;
}

// A live word of the given components; size 0 takes the larger side.
inline seg_Word* wordOf(std::initializer_list<seg_component*> members, int type = 1, int size = 0)
{
    seg_Word* w = word_alloc();
    w->x1 = w->y1 = w->ox1 = w->oy1 = 32767;
    w->x2 = w->y2 = w->ox2 = w->oy2 = -32767;
    w->lpCpnt = chainOf(members);
    for (seg_component* c : members) {
        w->x1 = std::min(w->x1, c->x1), w->x2 = std::max(w->x2, c->x2);
        w->y1 = std::min(w->y1, c->y1), w->y2 = std::max(w->y2, c->y2);
        w->ox1 = std::min(w->ox1, c->ox1), w->ox2 = std::max(w->ox2, c->ox2);
        w->oy1 = std::min(w->oy1, c->oy1), w->oy2 = std::max(w->oy2, c->oy2);
        ++w->nCpntCount;
    }
    w->nState = 1;
    w->nWordType = type;
    w->nSize = size ? size : std::max(w->x2 - w->x1 + 1, w->y2 - w->y1 + 1);
    return w;
}

// A window over its words (state 1); the rectangle is their union.
inline OCR_SUBBLOCK* windowOf(std::initializer_list<seg_Word*> words, const OCR_PAGE_PARAM& p, int state = 1)
{
    OCR_SUBBLOCK* s = subblock_alloc();
    s->PageParam = p;
    s->coord = s->ori_coord = {32767, 32767, -32767, -32767};
    seg_Word* tail = nullptr;
    for (seg_Word* w : words) {
        w->lpNext = nullptr;
        if (tail)
            tail->lpNext = w;
        else
            s->lpWord = w;
        tail = w;
        s->coord.left = std::min(s->coord.left, w->x1), s->coord.right = std::max(s->coord.right, w->x2);
        s->coord.top = std::min(s->coord.top, w->y1), s->coord.bottom = std::max(s->coord.bottom, w->y2);
        ++s->nLineCount;
    }
    s->ori_coord = s->coord;
    s->nState = state;
    return s;
}

// A window with no words over a rectangle.
inline OCR_SUBBLOCK* emptyWindow(OCR_COORDINATE r, const OCR_PAGE_PARAM& p, int type = 1, int dir = 1)
{
    OCR_SUBBLOCK* s = subblock_alloc();
    s->PageParam = p;
    s->coord = s->ori_coord = r;
    s->nState = 1;
    set_attribute(6, s->attri, type);
    set_attribute(5, s->attri, dir);
    return s;
}

inline OCR_SUBBLOCK* linkWindows(std::initializer_list<OCR_SUBBLOCK*> wins)
{
    OCR_SUBBLOCK* first = nullptr;
    OCR_SUBBLOCK* tail = nullptr;
    for (OCR_SUBBLOCK* s : wins) {
        s->lpNext = nullptr;
        if (tail)
            tail->lpNext = s;
        else
            first = s;
        tail = s;
    }
    return first;
}

inline std::vector<OCR_SUBBLOCK*> listed(OCR_SUBBLOCK* first)
{
    std::vector<OCR_SUBBLOCK*> v;
    for (OCR_SUBBLOCK* s = first; s && !OCR_ALLOC_FAILED(s); s = s->lpNext)
        v.push_back(s);
    return v;
}

// Components reachable from a window's words and lists.
inline int componentsIn(const OCR_SUBBLOCK* s)
{
    int n = 0;
    for (const seg_Word* w = s->lpWord; w && !OCR_ALLOC_FAILED(w); w = w->lpNext)
        for (const seg_component* c = w->lpCpnt; c && !OCR_ALLOC_FAILED(c); c = c->lpNext)
            ++n;
    for (const seg_component* c = s->lpSmallCpnt; c && !OCR_ALLOC_FAILED(c); c = c->lpNext)
        ++n;
    for (const seg_component* c = s->lpCpnt; c && !OCR_ALLOC_FAILED(c); c = c->lpNext)
        ++n;
    return n;
}

inline void freeWindows(OCR_SUBBLOCK* first)
{
    while (first && !OCR_ALLOC_FAILED(first)) {
        OCR_SUBBLOCK* n = first->lpNext;
        subblock_free(first);
        first = n;
    }
}

// Takes every record of a pool but `keep`; give them back with release().
template <class T> struct Drained {
    std::vector<T*> held;
    T* (*alloc)();
    int (*release)(T*);
    Drained(T* (*a)(), int (*r)(T*), int keep) : alloc(a), release(r)
    {
        for (;;) {
            T* t = alloc();
            if (OCR_ALLOC_FAILED(t))
                break;
            held.push_back(t);
        }
        for (int i = 0; i < keep && !held.empty(); ++i) {
            release(held.back());
            held.pop_back();
        }
    }
    ~Drained()
    {
        for (T* t : held)
            release(t);
    }
};

} // namespace segtest
