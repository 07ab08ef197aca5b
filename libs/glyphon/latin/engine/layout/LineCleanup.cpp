// Tidying of a sub-block's lines (stray marks and split halves of one line
// join, thin lines go) and of a line's characters (dots, accents and broken
// strokes join their letter).
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace ocn_param;

// b stays in its chain without characters until FreeEmptyLineOfSblk drops it. Only a's boxes are
// updated; its count and baseline are stale until obtain_line_info runs.
void mergeLine(OCN_LINE* a, OCN_LINE* b)
{
    ocn::uniteRecords(a, b);
    if (OCN_CHAR* last = ocn::lastIn(a->char_list))
        last->next = b->char_list;
    else
        a->char_list = b->char_list;
    b->char_list = nullptr;
}

// c (the character after prev, or the first when prev is null) into b.
void mergeChar(OCN_LINE* line, OCN_CHAR* prev, OCN_CHAR* c, OCN_CHAR* b)
{
    ocn::uniteRecords(b, c);
    // Both links of a component must stay equal, so the joint is written to next and link
    // together.
    if (OCN_CPNT* last = ocn::lastOf(b->cpnt_list))
        last->next = last->link = c->cpnt_list;
    else
        b->cpnt_list = c->cpnt_list;
    // The components belong to b now, so c lets go of them before it is freed.
    c->cpnt_list = nullptr;
    if (prev)
        prev->next = c->next;
    else
        line->char_list = c->next;
    c->next = nullptr;
    ocn_char_free(c);
}

// One pass over the characters: take(c) finds the character c joins.
template <typename Take>
void charPass(OCN_LINE* line, Take take)
{
    for (OCN_CHAR *prev = nullptr, *c = line->char_list; c;) {
        // Read ahead, because a merge frees c.
        OCN_CHAR* next = c->next;
        if (OCN_CHAR* x = take(c)) {
            mergeChar(line, prev, c, x);
        } else {
            prev = c;
        }
        c = next;
    }
}

// Gives the first match in list order, not the nearest. Leaving out c keeps a character from being
// merged into itself.
template <typename Test>
OCN_CHAR* firstOther(OCN_LINE* line, OCN_CHAR* c, Test test)
{
    for (OCN_CHAR* x = line->char_list; x; x = x->next)
        if (x != c && test(x->deskew_box))
            return x;
    return nullptr;
}

} // namespace

int CharPostProcessOfLine(OCN_LINE* line)
{
    if (!line)
        return 1;
    // Taken once for all three passes; merging characters does not alter the line's box. For top
    // 100 and bottom 140, H is 40 and mid is 120.
    const int t = line->deskew_box.top, b = line->deskew_box.bottom, H = b - t, mid = (t + b) / 2;
    charPass(line, [&](OCN_CHAR* c) -> OCN_CHAR* {
        const OCN_RECT& r = c->deskew_box;
        // Only characters that end above the middle are candidates, such as dots and accents.
        if (r.bottom >= mid)
            return nullptr;
        return firstOther(line, c, [&](const OCN_RECT& x) {
            if (x.bottom < mid)
                return false;
            // A partner starting below the middle may be further away: with H at 40 the limit is
            // 20, otherwise 13.
            int lim = x.top > mid ? H / 2 : H / 3;
            int g = std::max(x.top, r.top) - std::min(x.bottom, r.bottom);
            if (g > lim)
                return false;
            // Either r lies strictly inside x's columns with a gap under half x's height, or they
            // share more than half of r's width. For r at 10..20 and x at 14..40 the shared width
            // is 6, above 5, so they join.
            return (r.left > x.left && r.right < x.right && g < (x.bottom - x.top + 1) / 2) ||
                   std::min(r.right, x.right) - std::max(r.left, x.left) > (r.right - r.left) / 2;
        });
    });
    // Two thirds of the way down: 126 for a line from 100 to 140.
    const int t3 = (2 * b + t) / 3;
    charPass(line, [&](OCN_CHAR* c) -> OCN_CHAR* {
        const OCN_RECT& r = c->deskew_box;
        if (r.bottom >= t3)
            return nullptr;
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // The piece joins a character whose box contains its centre on both axes.
        return firstOther(line, c, [&](const OCN_RECT& x) {
            return x.left <= cx && cx <= x.right && x.top <= cy && cy <= x.bottom;
        });
    });
    // The limit for both flatness and vertical gap, 8 when H is 40. Below an H of 5 it is 0 and
    // this pass joins nothing.
    const int h5 = H / 5;
    charPass(line, [&](OCN_CHAR* c) -> OCN_CHAR* {
        const OCN_RECT& r = c->deskew_box;
        if (r.bottom - r.top >= h5)
            return nullptr;
        const int cx = (r.left + r.right) / 2;
        return firstOther(line, c, [&](const OCN_RECT& x) {
            return x.left <= cx && cx <= x.right && r.top <= x.bottom + h5 && r.bottom + h5 >= x.top;
        });
    });
    return 1;
}

// The order matters: stray marks join first, then pieces on one baseline, so that the character
// passes see whole lines. Thin lines go after that, and sorting comes last.
int LinePostProcessOfSblk(OCN_IMAGE* /*image*/, OCN_SUBBLOCK* sblk)
{
    if (!sblk)
        return 1;
    const int lh = sblk->line_height, third = sblk->param[char_third], third2 = sblk->param[char_third2];

    // Small lines take their nearest neighbour.
    for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
        const int h = l->deskew_box.bottom - l->deskew_box.top;
        // A height of 12 against a line height of 30 (0.4) qualifies, 15 (0.5) does not. A zero
        // line height fails the test too.
        if (!l->char_list || l->char_count > 2 || !(static_cast<float>(h) / static_cast<float>(lh) < 0.5f))
            continue;
        // Only marks lower than third2 may bridge a vertical gap; taller ones must meet the
        // neighbour's rows.
        const int dx = sblk->param[char_size] / 2, dy = h >= third2 ? 0 : third2;
        OCN_LINE* pick = nullptr;
        int best = 0;
        for (OCN_LINE* m = sblk->line_list; m; m = m->next) {
            if (m == l || !m->char_list || !ocn::within(l->deskew_box, m->deskew_box, dx, dy))
                continue;
            int d = two_line_distance(l, m);
            if (!pick || d < best) {
                pick = m;
                best = d;
            }
        }
        // The small line takes over its neighbour's characters, so the result keeps the small
        // line's place in the chain.
        if (pick)
            mergeLine(l, pick);
    }
    // Besides dropping emptied lines this recomputes the baselines, which the next step compares.
    FreeEmptyLineOfSblk(sblk);

    // Lines on one baseline.
    for (bool took = true; took;) {
        took = false;
        for (OCN_LINE* a = sblk->line_list; a && !took; a = a->next) {
            if (!a->char_list)
                continue;
            for (OCN_LINE* b = sblk->line_list; b; b = b->next) {
                if (b == a || !b->char_list)
                    continue;
                const OCN_RECT &x = a->deskew_box, &y = b->deskew_box;
                // A baseline is an offset from the levelled top, so the top is added before
                // comparing. Top 100 with baseline 30 and top 104 with 27 give 130 and 131, one
                // apart.
                if (x.right + third >= y.left && y.right + third >= x.left && y.top <= x.bottom && x.top <= y.bottom &&
                    std::abs((x.top + a->baseline) - (y.top + b->baseline)) <= third2) {
                    mergeLine(a, b);
                    // Needed before the next b is tested, as a's top may have moved and its
                    // baseline counts from there.
                    obtain_line_info(a);
                    took = true;
                }
            }
        }
    }
    FreeEmptyLineOfSblk(sblk);

    for (OCN_LINE* l = sblk->line_list; l; l = l->next)
        CharPostProcessOfLine(l);

    OCN_LINE head{};
    head.next = sblk->line_list;
    for (OCN_LINE *prev = &head, *l = head.next; l;) {
        OCN_LINE* next = l->next;
        // The edges are inclusive, so a difference of 2 is three pixels.
        if (l->deskew_box.right - l->deskew_box.left <= 2 || l->deskew_box.bottom - l->deskew_box.top <= 2) {
            prev->next = next;
            l->next = nullptr;
            ocn_line_free(l);
        } else {
            prev = l;
        }
        l = next;
    }
    LineSort(&head);
    sblk->line_list = head.next;
    for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
        SortCharOfLine(l);
        // The character passes may have reduced the number of characters, so the count and metrics
        // are derived again.
        obtain_line_info(l);
    }
    return 1;
}
