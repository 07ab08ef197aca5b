// Repairs of the sub-blocks the distance grouping leaves: lone characters,
// short pieces, one-line strips, split columns, contained and overlapping
// areas and neighbouring pictures are merged, then the chain is put in
// reading order and each sub-block's lines are cleaned.
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace ocn_param;
using ocn::cut16;

// Two lines stand on one text row when they share more than
// 1/kRowShareOfLower of the lower one's rows.
constexpr int kRowShareOfLower = 2;
// The gutter white between two pieces of one row: under one character size,
// the narrowest gutter the column order takes.
constexpr int kRowGapInCharSizes = 1;
// The one-line merge's reach across a row and its distance limit, in the
// pieces' own character heights, where those exceed the page's: one and a
// half and two, as the page's reach is in its character size.
constexpr float kOwnReachInCharHeights = 1.5f;
constexpr float kOwnDistanceInCharHeights = 2.0f;

int P(const OCN_SUBBLOCK* s) { return s->param[char_size]; }
int W(const OCN_SUBBLOCK* s) { return s->deskew_box.right - s->deskew_box.left; }
int Hh(const OCN_SUBBLOCK* s) { return s->deskew_box.bottom - s->deskew_box.top; }
float q(int a, int b) { return static_cast<float>(a) / static_cast<float>(b); }

// S into T: rectangles, counts and lines; S stays in the chain, empty.
void mergeInto(OCN_SUBBLOCK* t, OCN_SUBBLOCK* s)
{
    ocn::uniteRecords(t, s);
    t->line_count = static_cast<uint16_t>(t->line_count + s->line_count);
    t->char_count = static_cast<uint16_t>(t->char_count + s->char_count);
    ocn::appendLines(t, s);
}

// The candidate of smallest distance (the first on equal ones); dist gives
// nullopt for a sub-block that is no candidate.
template <typename Dist>
OCN_SUBBLOCK* best(OCN_SUBBLOCK* head, OCN_SUBBLOCK* s, Dist dist)
{
    OCN_SUBBLOCK* pick = nullptr;
    int bestD = 0;
    for (OCN_SUBBLOCK* t = head->next; t; t = t->next) {
        if (t == s || !t->line_list)
            continue;
        std::optional<int> d = dist(t);
        if (d && (!pick || *d < bestD)) {
            pick = t;
            bestD = *d;
        }
    }
    return pick;
}

// Runs one rule until a whole pass merges nothing: starts(S) chooses the
// sub-blocks that may start, find(S) their partner, merge(S, T) joins them.
template <typename Starts, typename Find, typename Merge>
void runRule(OCN_SUBBLOCK* head, Starts starts, Find find, Merge merge)
{
    for (bool merged = true; merged;) {
        merged = false;
        for (OCN_SUBBLOCK* s = head->next; s && !merged; s = s->next) {
            if (!s->line_list || !starts(s))
                continue;
            if (OCN_SUBBLOCK* t = find(s)) {
                merge(s, t);
                merged = true;
            }
        }
    }
}

// Whether a line of s and a line of t stand side by side on one text row,
// apart by less than a gutter; with `letter`, the line of s is also more
// than half as high as t's (a letter, where a mark is lower).
bool shareARow(const OCN_SUBBLOCK* s, const OCN_SUBBLOCK* t, bool letter = false)
{
    const int gutter = kRowGapInCharSizes * P(s);
    if (!ocn::within(s->deskew_box, t->deskew_box, gutter, 0))
        return false;
    for (const OCN_LINE* l = s->line_list; l; l = l->next) {
        const OCN_RECT& x = l->deskew_box;
        if (!ocn::within(x, t->deskew_box, gutter, 0))
            continue;
        for (const OCN_LINE* m = t->line_list; m; m = m->next) {
            const OCN_RECT& y = m->deskew_box;
            const int shared = std::min(x.bottom, y.bottom) - std::max(x.top, y.top) + 1;
            const int lower = std::min(x.bottom - x.top + 1, y.bottom - y.top + 1);
            const int gap = std::max(x.left, y.left) - std::min(x.right, y.right) - 1;
            const bool high = !letter || 2 * (x.bottom - x.top + 1) > y.bottom - y.top + 1;
            if (kRowShareOfLower * shared > lower && gap >= 0 && gap < gutter && high)
                return true;
        }
    }
    return false;
}

void intoTRefresh(OCN_SUBBLOCK* s, OCN_SUBBLOCK* t)
{
    mergeInto(t, s);
    obtain_sblk_info(t);
}

void containmentMerge(OCN_SUBBLOCK* head)
{
    runRule(
        head, [](OCN_SUBBLOCK*) { return true; },
        [&](OCN_SUBBLOCK* s) {
            const int h2 = P(s) / 2;
            const OCN_RECT& a = s->deskew_box;
            return best(head, s, [&](OCN_SUBBLOCK* t) -> std::optional<int> {
                const OCN_RECT& b = t->deskew_box;
                if (t->char_height > 10 * h2 || !(b.left < a.left + h2 && a.right < b.right + h2 &&
                                                  b.top < a.top + h2 && a.bottom < b.bottom + h2))
                    return std::nullopt;
                bool many = s->char_count > 7;
                if (!ocn::ratioBetween(s->line_height, t->line_height, many ? 0.67f : 0.5f, many ? 1.5f : 2.0f))
                    return std::nullopt;
                int d = two_sblk_distance(s, t);
                return d < P(s) ? std::optional<int>(d) : std::nullopt;
            });
        },
        intoTRefresh);
}

void nearnessMerge(OCN_SUBBLOCK* head)
{
    runRule(
        head, [](OCN_SUBBLOCK* s) { return q(Hh(s), P(s)) < 1.75f; },
        [&](OCN_SUBBLOCK* s) -> OCN_SUBBLOCK* {
            const int p = P(s);
            const OCN_RECT& a = s->deskew_box;
            OCN_SUBBLOCK* pick = nullptr;
            int bestD = 0;
            for (OCN_SUBBLOCK* t = head->next; t; t = t->next) {
                if (t == s || !t->line_list)
                    continue;
                const OCN_RECT& b = t->deskew_box;
                if (t->char_height > 10 * p || !(a.right >= b.left && a.left <= b.right && a.bottom + p >= b.top &&
                                                 a.top <= b.bottom + p))
                    continue;
                int d = two_sblk_distance(s, t);
                if (b.left < a.left && a.right < b.right && b.top < a.top && a.bottom < b.bottom && d < p)
                    return t;
                if (q(W(t), P(t)) >= 2.0f && q(Hh(t), P(t)) >= 2.0f &&
                    ocn::ratioBetween(s->line_height, t->line_height, 0.66f, 1.5f) && d < p && (!pick || d < bestD)) {
                    pick = t;
                    bestD = d;
                }
            }
            return pick;
        },
        intoTRefresh);
}

// Two text sub-blocks that overlap and share a text row are one. The one-line merge
// joins a strip to its nearest neighbour, which can be the line above while
// the rest of the strip's row went with the line below: the row is then
// split between two sub-blocks that overlap, no cut of the column order can
// part them, and one is read after the other (the row's end first, or the
// lines below before those above).
void splitRowMerge(OCN_SUBBLOCK* head)
{
    runRule(
        head, [](OCN_SUBBLOCK* s) { return s->type != 4; },
        [&](OCN_SUBBLOCK* s) {
            return best(head, s, [&](OCN_SUBBLOCK* t) -> std::optional<int> {
                // Sub-blocks side by side are columns, or words of one row,
                // which the column order reads in turn.
                return t->type != 4 && ocn::within(s->deskew_box, t->deskew_box, 0, 0) && shareARow(s, t)
                    ? std::optional<int>(two_sblk_distance(s, t))
                    : std::nullopt;
            });
        },
        intoTRefresh);
}

void pictureMerge(OCN_SUBBLOCK* head)
{
    for (OCN_SUBBLOCK* s = head->next; s; s = s->next) {
        if (s->type != 4 || !s->line_list)
            continue;
        for (bool found = true; found;) {
            found = false;
            for (OCN_SUBBLOCK* t = head->next; t; t = t->next)
                if (t != s && t->type == 4 && t->line_list && ocn::within(t->deskew_box, s->deskew_box, P(s), P(s))) {
                    mergeInto(s, t);
                    found = true;
                    break;
                }
        }
    }
}

void readingOrder(OCN_SUBBLOCK* head)
{
    std::vector<OCN_SUBBLOCK*> v;
    for (OCN_SUBBLOCK* s = head->next; s; s = s->next)
        v.push_back(s);
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j) {
            // On the levelled boxes, as every merge before: on a page tilted
            // clockwise the page box of the lower of two stacked sub-blocks
            // starts further left and reaches into the upper one's rows by
            // the drift of its lines, and would be read first.
            const OCN_RECT& a = v[i]->deskew_box;
            const OCN_RECT& t = v[j]->deskew_box;
            if (t.top <= a.bottom && t.left <= a.right && (t.left < a.left || t.bottom < a.top))
                std::swap(v[i], v[j]);
        }
    OCN_SUBBLOCK* tail = head;
    for (OCN_SUBBLOCK* s : v) {
        tail->next = s;
        tail = s;
    }
    tail->next = nullptr;
}

} // namespace

int merge_1Char_sblk(OCN_SUBBLOCK* head)
{
    runRule(
        head,
        [&](OCN_SUBBLOCK* s) {
            if (s->char_count != 1 || (q(W(s), P(s)) > 1.8f && q(Hh(s), P(s)) > 1.8f))
                return false;
            float aspect = q(W(s), Hh(s));
            if (!(aspect > 0.6f && aspect < 1.6f))
                return false;
            // A word of one letter beside the words of its own row (a
            // heading's "a") is no mark of the paragraph above or below:
            // the merges of short pieces join it to its row.
            for (const OCN_SUBBLOCK* t = head->next; t; t = t->next)
                if (t != s && t->line_list && shareARow(s, t, true))
                    return false;
            return true;
        },
        [&](OCN_SUBBLOCK* s) {
            const int p = P(s), k = cut16(3 * s->char_height) / 2;
            const OCN_RECT& a = s->deskew_box;
            return best(head, s, [&](OCN_SUBBLOCK* t) -> std::optional<int> {
                const OCN_RECT& b = t->deskew_box;
                if (t->char_height > 10 * p || t->char_count <= 4)
                    return std::nullopt;
                if (!(a.right + p >= b.left && a.left <= b.right + p && a.bottom + k >= b.top && a.top <= b.bottom + k))
                    return std::nullopt;
                if (!(b.left < a.left + p && a.right < b.right + p))
                    return std::nullopt;
                if (!(a.bottom < b.top || (b.top < a.bottom && a.bottom < b.bottom)))
                    return std::nullopt;
                return cut16(std::max(a.top, b.top) - std::min(a.bottom, b.bottom));
            });
        },
        [](OCN_SUBBLOCK* s, OCN_SUBBLOCK* t) {
            const int p = P(s);
            ocn::uniteRecords(t, s);
            t->char_count = static_cast<uint16_t>(t->char_count + s->char_count);
            OCN_LINE* sl = s->line_list;
            OCN_CHAR* c = sl->char_list;
            if (c && !c->next && !sl->next) {
                const OCN_RECT& cb = c->deskew_box;
                for (OCN_LINE* m = t->line_list; m; m = m->next) {
                    const OCN_RECT& mb = m->deskew_box;
                    if (cb.left + p > mb.left && cb.right < mb.right + p &&
                        q(std::max(cb.bottom, mb.bottom) - std::min(cb.top, mb.top), mb.bottom - mb.top) < 1.5f) {
                        sl->char_list = nullptr;
                        c->next = m->char_list;
                        m->char_list = c;
                        ocn::uniteRecords(m, c);
                        ++m->char_count;
                        s->line_list = nullptr;
                        ocn_line_free(sl);
                        return;
                    }
                }
            }
            t->line_count = static_cast<uint16_t>(t->line_count + s->line_count);
            ocn::appendLines(t, s);
        });
    FreeEmptySblk(head);
    return 1;
}

int merge_fewchar_sblk(OCN_SUBBLOCK* head)
{
    runRule(
        head,
        [](OCN_SUBBLOCK* s) {
            float r = q(Hh(s), P(s));
            return s->char_count >= 1 && s->char_count <= 9 && s->line_count > 0 && r > 0.55f && r < 1.5f;
        },
        [&](OCN_SUBBLOCK* s) {
            const int p = P(s);
            const OCN_RECT& a = s->deskew_box;
            return best(head, s, [&](OCN_SUBBLOCK* t) -> std::optional<int> {
                const OCN_RECT& b = t->deskew_box;
                if (t->char_height > 10 * p || !(a.right + p >= b.left && a.left <= b.right + p &&
                                                 a.bottom + p / 3 >= b.top && a.top <= b.bottom + p / 3))
                    return std::nullopt;
                int d = two_sblk_distance(s, t);
                return d < 2 * p ? std::optional<int>(d) : std::nullopt;
            });
        },
        [](OCN_SUBBLOCK* s, OCN_SUBBLOCK* t) {
            mergeInto(t, s);
            t->type = 0;
        });
    FreeEmptySblk(head);
    return 1;
}

int merge_singlieline_sblk(OCN_SUBBLOCK* head, int a, int b, int c)
{
    runRule(
        head,
        [](OCN_SUBBLOCK* s) {
            float r = s->line_height > P(s) ? q(Hh(s), s->line_height) : q(Hh(s), P(s));
            return r > 0.7f && r < 1.5f;
        },
        [&](OCN_SUBBLOCK* s) {
            const OCN_RECT& x = s->deskew_box;
            return best(head, s, [&](OCN_SUBBLOCK* t) -> std::optional<int> {
                const OCN_RECT& y = t->deskew_box;
                // The word spaces of a heading grow with its type: two pieces
                // of larger type than the page's reach as far as their own
                // characters' size asks, as the lone-character merge does.
                const int own = std::min(s->char_height, t->char_height);
                const int reach = std::max<int>(a, cut16(kOwnReachInCharHeights * own));
                const int far = std::max<int>(c, cut16(kOwnDistanceInCharHeights * own));
                if (t->char_height > 10 * a || !(x.right + reach >= y.left && y.right + reach >= x.left &&
                                                 x.bottom + b >= y.top && y.bottom + b >= x.top))
                    return std::nullopt;
                bool ok = s->char_count > 59 ? ocn::ratioBetween(s->char_height, t->char_height, 0.7f, 1.45f)
                                             : ocn::ratioBetween(s->line_height, t->line_height, 0.7f, 1.45f);
                if (!ok)
                    return std::nullopt;
                int d = two_sblk_distance(s, t);
                return d < far ? std::optional<int>(d) : std::nullopt;
            });
        },
        [](OCN_SUBBLOCK* s, OCN_SUBBLOCK* t) {
            mergeInto(s, t);
            obtain_sblk_info(s);
        });
    FreeEmptySblk(head);
    return 1;
}

int merge_same_column_sblk(OCN_SUBBLOCK* head)
{
    runRule(
        head, [](OCN_SUBBLOCK* s) { return s->char_count > 5; },
        [&](OCN_SUBBLOCK* s) {
            const int p = P(s), h2 = p / 2;
            const OCN_RECT& x = s->deskew_box;
            return best(head, s, [&](OCN_SUBBLOCK* t) -> std::optional<int> {
                const OCN_RECT& y = t->deskew_box;
                int lim = p;
                bool big = s->char_count > 100 || t->char_count > 100;
                float lo = big ? 0.8f : 0.7f, hi = big ? 1.25f : 1.43f;
                if (t->char_height > 10 * h2 || !(y.top <= x.bottom + lim && x.top <= y.bottom + lim))
                    return std::nullopt;
                if (!(std::abs(x.left - y.left) < h2 || std::abs(x.right - y.right) < h2))
                    return std::nullopt;
                float ra = q(s->char_height, P(s)), rb = q(t->char_height, P(t));
                if ((ra > 0.85f && rb < 0.85f) || (ra < 0.85f && rb > 0.85f)) {
                    lo = 0.8f;
                    hi = 1.25f;
                    lim = std::min(s->char_height, t->char_height);
                }
                if (!ocn::ratioBetween(s->char_height, t->char_height, lo, hi))
                    return std::nullopt;
                int d = two_sblk_distance(s, t);
                return d < lim ? std::optional<int>(d) : std::nullopt;
            });
        },
        intoTRefresh);
    FreeEmptySblk(head);
    return 1;
}

int merge_overlap_normal_sblk(OCN_SUBBLOCK* head)
{
    runRule(
        head, [](OCN_SUBBLOCK* s) { return q(W(s), P(s)) > 2.0f && q(Hh(s), P(s)) > 2.0f; },
        [&](OCN_SUBBLOCK* s) {
            const int p = P(s);
            return best(head, s, [&](OCN_SUBBLOCK* t) -> std::optional<int> {
                if (t->char_height > 10 * p || !ocn::within(s->deskew_box, t->deskew_box, 0, 0))
                    return std::nullopt;
                if (!(q(W(t), p) >= 1.75f && q(Hh(t), p) >= 1.75f) ||
                    !ocn::ratioBetween(s->line_height, t->line_height, 0.75f, 1.35f))
                    return std::nullopt;
                int d = two_sblk_distance(s, t);
                return d < cut16(2 * p) ? std::optional<int>(d) : std::nullopt;
            });
        },
        intoTRefresh);
    FreeEmptySblk(head);
    return 1;
}

int SblkPostProcess(OCN_IMAGE* image, OCN_BLOCK* block)
{
    if (!block)
        return 1;
    OCN_SUBBLOCK head{};
    head.next = block->sblk_list;
    const int pb = block->param[char_size];
    merge_1Char_sblk(&head);
    merge_fewchar_sblk(&head);
    merge_singlieline_sblk(&head, cut16(3 * pb) / 2, pb / 3, cut16(2 * pb));
    splitRowMerge(&head);
    FreeEmptySblk(&head);
    merge_same_column_sblk(&head);
    containmentMerge(&head);
    FreeEmptySblk(&head);
    merge_overlap_normal_sblk(&head);
    nearnessMerge(&head);
    FreeEmptySblk(&head);
    pictureMerge(&head);
    FreeEmptySblk(&head);
    readingOrder(&head);
    for (OCN_SUBBLOCK* s = head.next; s; s = s->next)
        LinePostProcessOfSblk(image, s);
    block->sblk_list = head.next;
    return 1;
}
