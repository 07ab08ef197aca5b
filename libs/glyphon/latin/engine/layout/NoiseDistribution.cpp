// Small components back to the text (dots, accents, stops become parts of
// characters or characters of their own) and the character distances the
// merge rules measure.
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using namespace ocn_param;
using ocn::cut16;

int rectDistance(const OCN_RECT& x, const OCN_RECT& y)
{
    int gx = std::max<int>(0, cut16(std::max(x.left, y.left) - std::min(x.right, y.right)));
    int gy = std::max<int>(0, cut16(std::max(x.top, y.top) - std::min(x.bottom, y.bottom)));
    return static_cast<int>(std::sqrt(static_cast<double>(gx) * gx + static_cast<double>(gy) * gy));
}

int charDistance(const OCN_CHAR* a, const OCN_CHAR* b) { return rectDistance(a->deskew_box, b->deskew_box); }

// Coordinates within this of 0 differ by less than 2^15: the distances'
// 16-bit gaps between boxes inside them are then the true gaps, and a gap
// between two boxes is never larger than between boxes inside them.
constexpr int kExactCoordinate = 16383;

// The box holding every character of l; false when l has none or one lies
// where the 16-bit gaps could wrap.
bool charSpan(const OCN_LINE* l, OCN_RECT& span)
{
    if (!l->char_list)
        return false;
    span = l->char_list->deskew_box;
    for (const OCN_CHAR* c = l->char_list; c; c = c->next) {
        const OCN_RECT& r = c->deskew_box;
        span.left = std::min(span.left, r.left);
        span.top = std::min(span.top, r.top);
        span.right = std::max(span.right, r.right);
        span.bottom = std::max(span.bottom, r.bottom);
    }
    return std::max({std::abs(span.left), std::abs(span.top), std::abs(span.right), std::abs(span.bottom)}) <=
           kExactCoordinate;
}

// The least character distance between two lines, or best when none is
// smaller. Pairs of characters are measured only where the boxes that hold
// them are nearer than best: no pair inside is nearer than its boxes.
int linesDistance(const OCN_LINE* l1, const OCN_LINE* l2, int best)
{
    OCN_RECT span1{}, span2{};
    const bool bounded = charSpan(l1, span1) && charSpan(l2, span2);
    if (bounded && rectDistance(span1, span2) >= best)
        return best;
    for (const OCN_CHAR* a = l1->char_list; a; a = a->next) {
        if (bounded && rectDistance(a->deskew_box, span2) >= best)
            continue;
        for (const OCN_CHAR* b = l2->char_list; b; b = b->next)
            best = std::min(best, charDistance(a, b));
    }
    return best;
}

// The character, line and sub-block grow to hold what c now holds.
void grow(OCN_SUBBLOCK* s, OCN_LINE* l, OCN_CHAR* c)
{
    ocn::uniteRecords(l, c);
    ocn::uniteRecords(s, l);
}

void attach(OCN_CPNT* cp, OCN_CHAR* c, OCN_LINE* l, OCN_SUBBLOCK* s)
{
    ocn::unite(c->deskew_box, ocn::pageRect(cp->deskew_box));
    ocn::unite(c->box, ocn::pageRect(cp->box));
    cp->next = cp->link = c->cpnt_list;
    c->cpnt_list = cp;
    grow(s, l, c);
}

bool makeChar(OCN_CPNT* cp, OCN_LINE* l, OCN_SUBBLOCK* s)
{
    OCN_CHAR* c = ocn_char_alloc();
    if (!c)
        return false;
    c->box = ocn::pageRect(cp->box);
    c->deskew_box = ocn::pageRect(cp->deskew_box);
    cp->next = cp->link = nullptr;
    c->cpnt_list = cp;
    c->next = l->char_list;
    l->char_list = c;
    grow(s, l, c);
    return true;
}

// The character of L whose columns hold C and which C lies just above (by
// at most above(c)) or just below (by at most 4 pixels).
template <typename Above>
OCN_CHAR* charFor(const OCN_CPNT_RECT& C, OCN_LINE* l, Above above)
{
    for (OCN_CHAR* c = l->char_list; c; c = c->next) {
        const OCN_RECT& r = c->deskew_box;
        if (!(C.left + 3 > r.left && C.right < r.right + 3))
            continue;
        if ((C.bottom < r.top && C.bottom + above(c) >= r.top) || (r.bottom < C.top && r.bottom + 4 >= C.top))
            return c;
    }
    return nullptr;
}

// Places one component; false when it stays in the list.
bool place(OCN_CPNT* cp, OCN_SUBBLOCK* first, int P, int w, int h)
{
    const OCN_CPNT_RECT& C = cp->deskew_box;
    for (OCN_SUBBLOCK* s = first; s; s = s->next) {
        if (s->type == 4 || !cpnt_in_coord(cp, &s->deskew_box, 0, 0))
            continue;
        for (OCN_LINE* l = s->line_list; l; l = l->next) {
            const int ch = l->char_height;
            if (!cpnt_in_coord(cp, &l->deskew_box, 0, 0) || (w < ch / 10 && h < ch / 10))
                continue;
            if (OCN_CHAR* c = charFor(C, l, [&](const OCN_CHAR*) { return ch / 2; })) {
                attach(cp, c, l, s);
                return true;
            }
        }
    }
    // The lines' own tests reach char_size beside a line and a third of its
    // height above or below it, so the sub-block is looked at that far too:
    // a stop after the widest line of a sub-block is still its character.
    for (OCN_SUBBLOCK* s = first; s; s = s->next) {
        if (s->type == 4 || !cpnt_in_coord(cp, &s->deskew_box, P, P))
            continue;
        for (OCN_LINE* l = s->line_list; l; l = l->next) {
            const int ch = l->char_height;
            const OCN_RECT& L = l->deskew_box;
            if (cpnt_in_coord(cp, &L, 0, ch / 3)) {
                if (w < ch / 10 && h < ch / 10)
                    continue;
                OCN_CHAR* c = charFor(C, l, [](const OCN_CHAR* x) {
                    return (x->deskew_box.bottom - x->deskew_box.top + 1) / 2;
                });
                if (c) {
                    attach(cp, c, l, s);
                    return true;
                }
                if (C.left > L.left && C.right < L.right && C.top > (L.top + L.bottom) / 2 && C.bottom < L.bottom)
                    return makeChar(cp, l, s);
            } else if (cpnt_in_coord(cp, &L, P, 0)) {
                return makeChar(cp, l, s);
            }
        }
    }
    return false;
}

} // namespace

int DistributeNoiseToSblk(OCN_CPNT* head, OCN_SUBBLOCK* first)
{
    if (!first)
        return -2;
    if (!head)
        return 1;
    const int P = first->param[char_size], f = P / 15;
    OCN_CPNT* prev = head;
    for (OCN_CPNT* cp = head->next; cp;) {
        OCN_CPNT* next = cp->next;
        const int w = cp->box.right - cp->box.left, h = cp->box.bottom - cp->box.top + 1;
        prev->next = prev->link = next;
        if (w <= f && h <= f)
            ocn_cpnt_free(cp);
        else if (!place(cp, first, P, w, h)) {
            prev->next = prev->link = cp;
            cp->next = cp->link = next;
            prev = cp;
        }
        cp = next;
    }
    return 1;
}

int two_sblk_distance(const OCN_SUBBLOCK* s, const OCN_SUBBLOCK* t)
{
    int best = 32767;
    for (const OCN_LINE* a = s->line_list; a; a = a->next)
        for (const OCN_LINE* b = t->line_list; b; b = b->next)
            best = linesDistance(a, b, best);
    return cut16(best);
}

int two_line_distance(const OCN_LINE* l1, const OCN_LINE* l2) { return cut16(linesDistance(l1, l2, 32767)); }

int two_line_nearest_char_dy_gap(const OCN_LINE* l1, const OCN_LINE* l2)
{
    if (!l1 || !l2 || !l1->char_list || !l2->char_list)
        return 32767;
    const OCN_CHAR *a, *b;
    if (l2->deskew_box.left > l1->deskew_box.right) {
        a = ocn::lastIn(l1->char_list);
        b = l2->char_list;
    } else {
        a = ocn::lastIn(l2->char_list);
        b = l1->char_list;
    }
    return cut16(std::max(a->deskew_box.top, b->deskew_box.top) - std::min(a->deskew_box.bottom, b->deskew_box.bottom));
}
