// Small rectangle and list helpers shared by the layout steps.
#pragma once

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <algorithm>
#include <cstdint>

namespace ocn {

constexpr OCN_RECT emptyRect() { return {32767, 32767, -32767, -32767}; }

inline void unite(OCN_RECT& a, const OCN_RECT& b)
{
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
}

// A component rectangle in left, top, right, bottom order, and back.
constexpr OCN_RECT pageRect(const OCN_CPNT_RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
constexpr OCN_CPNT_RECT cpntRect(const OCN_RECT& r) { return {r.left, r.right, r.top, r.bottom}; }

// A character record holding the component alone (null when no record can
// be had; the component is then untouched).
inline OCN_CHAR* charOfComponent(OCN_CPNT* c)
{
    OCN_CHAR* ch = ocn_char_alloc();
    if (!ch)
        return nullptr;
    ch->box = pageRect(c->box);
    ch->deskew_box = pageRect(c->deskew_box);
    c->next = c->link = nullptr;
    ch->cpnt_list = c;
    return ch;
}

inline int width(const OCN_CPNT_RECT& r) { return r.right - r.left + 1; }
inline int height(const OCN_CPNT_RECT& r) { return r.bottom - r.top + 1; }

// A is within (dx, dy) of B.
inline bool within(const OCN_RECT& a, const OCN_RECT& b, int dx, int dy)
{
    return a.right + dx >= b.left && b.right + dx >= a.left && a.bottom + dy >= b.top && b.bottom + dy >= a.top;
}

inline bool intersects(const OCN_CPNT_RECT& a, const OCN_CPNT_RECT& b)
{
    return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}

// Moves the components of head's list for which take(c) holds, in list order,
// to a list of their own; its first component (null when none). Both links
// of every component stay equal.
template <typename Pred>
OCN_CPNT* takeFrom(OCN_CPNT* head, Pred take)
{
    if (!head)
        return nullptr;
    OCN_CPNT out{};
    OCN_CPNT* tail = &out;
    OCN_CPNT* prev = head;
    for (OCN_CPNT* c = head->next; c;) {
        OCN_CPNT* next = c->next;
        if (take(c)) {
            prev->next = prev->link = next;
            tail->next = tail->link = c;
            tail = c;
            c->next = c->link = nullptr;
        } else {
            prev = c;
        }
        c = next;
    }
    return out.next;
}

// Frees every component of head's list for which drop(c) holds.
template <typename Pred>
void dropFrom(OCN_CPNT* head, Pred drop)
{
    for (OCN_CPNT* c = takeFrom(head, drop); c;) {
        OCN_CPNT* next = c->next;
        ocn_cpnt_free(c);
        c = next;
    }
}

inline void freeCpntList(OCN_CPNT* c)
{
    while (c) {
        OCN_CPNT* next = c->next;
        ocn_cpnt_free(c);
        c = next;
    }
}

inline OCN_CPNT* lastOf(OCN_CPNT* c)
{
    while (c && c->next)
        c = c->next;
    return c;
}

// Sub-block and line helpers of the grouping and merging steps.

inline int16_t cut16(int v) { return static_cast<int16_t>(v); }

// Both rectangles of record a grow to hold b's.
template <typename A, typename B>
void uniteRecords(A* a, const B* b)
{
    unite(a->box, b->box);
    unite(a->deskew_box, b->deskew_box);
}

template <typename T>
T* lastIn(T* r)
{
    while (r && r->next)
        r = r->next;
    return r;
}

// Appends s's lines after t's last line; s keeps none.
inline void appendLines(OCN_SUBBLOCK* t, OCN_SUBBLOCK* s)
{
    if (OCN_LINE* last = lastIn(t->line_list))
        last->next = s->line_list;
    else
        t->line_list = s->line_list;
    s->line_list = nullptr;
}

// Some line of a is within (dx, dy) of some line of b.
inline bool linesWithin(const OCN_SUBBLOCK* a, const OCN_SUBBLOCK* b, int dx, int dy)
{
    for (const OCN_LINE* l = a->line_list; l; l = l->next)
        for (const OCN_LINE* m = b->line_list; m; m = m->next)
            if (within(l->deskew_box, m->deskew_box, dx, dy))
                return true;
    return false;
}

// A single-precision ratio strictly between lo and hi (a zero divisor fails).
inline bool ratioBetween(int num, int den, float lo, float hi)
{
    float r = static_cast<float>(num) / static_cast<float>(den);
    return r > lo && r < hi;
}

// A zeroed histogram from the runtime's heap, so that a failed allocation is
// reported and answered like every other one of the engine.
template <typename T>
class Counters {
 public:
    explicit Counters(long long count)
        : count_(count > 0 && count * static_cast<long long>(sizeof(T)) < 0x7FFFFFFF ? static_cast<int>(count) : 0),
          data_(count_ ? static_cast<T*>(DUVAD_malloc(count_ * static_cast<int>(sizeof(T)))) : nullptr)
    {
    }
    ~Counters() { DUVAD_free(data_); }
    Counters(const Counters&) = delete;
    Counters& operator=(const Counters&) = delete;

    bool ok() const { return data_ != nullptr; }
    int size() const { return count_; }
    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }
    void clear()
    {
        for (int i = 0; i < count_; ++i)
            data_[i] = 0;
    }

 private:
    int count_;
    T* data_;
};

} // namespace ocn
