// Lines of a block from its components: seeding by a small horizontal gap,
// widening passes until most of the line area is wide text, folding of thin
// or short lines into a neighbour; the word type of a line, its metrics and
// the orders of characters and lines.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace {

using namespace ocn_param;

// Two lines are on the same rows when they share more than half (1/2) of
// the lower one's height.
constexpr int kSharedRowsNum = 1, kSharedRowsDen = 2;

int16_t cut16(int v) { return static_cast<int16_t>(v); }

void uniteInto(OCN_RECT& box, OCN_RECT& deskew, const OCN_RECT& b, const OCN_RECT& d)
{
    ocn::unite(box, b);
    ocn::unite(deskew, d);
}

OCN_CHAR* lastChar(OCN_CHAR* c)
{
    while (c && c->next)
        c = c->next;
    return c;
}

// Appends L2's characters after L1's and unites L2 into L1; L2 keeps no characters.
void takeCharacters(OCN_LINE* l1, OCN_LINE* l2)
{
    uniteInto(l1->box, l1->deskew_box, l2->box, l2->deskew_box);
    if (OCN_CHAR* last = lastChar(l1->char_list))
        last->next = l2->char_list;
    else
        l1->char_list = l2->char_list;
    l2->char_list = nullptr;
}

// Unlinks `line` (whose predecessor is prev) and frees it.
void dropLine(OCN_LINE* prev, OCN_LINE* line)
{
    prev->next = line->next;
    line->next = nullptr;
    ocn_line_free(line);
}

// Places component c in a line within gap of one of its characters, or in a
// new line at the end of the chain. False when a record cannot be taken (c
// is then untouched).
bool seed(OCN_CPNT* c, OCN_LINE* lineHead, int gap)
{
    OCN_LINE* prev = lineHead;
    for (OCN_LINE* l = lineHead->next; l; prev = l, l = l->next) {
        if (l->deskew_box.bottom + gap < c->deskew_box.top)
            break;
        for (OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
            if (cpnt_in_coord(c, &ch->deskew_box, gap, 0)) {
                OCN_CPNT* next = c->next;
                OCN_CHAR* made = ocn::charOfComponent(c);
                if (!made) {
                    c->next = c->link = next;
                    return false;
                }
                made->next = l->char_list;
                l->char_list = made;
                uniteInto(l->box, l->deskew_box, made->box, made->deskew_box);
                return true;
            }
    }
    while (prev->next)
        prev = prev->next;
    OCN_LINE* line = ocn_line_alloc();
    if (!line)
        return false;
    OCN_CPNT* next = c->next;
    OCN_CHAR* made = ocn::charOfComponent(c);
    if (!made) {
        c->next = c->link = next;
        ocn_line_free(line);
        return false;
    }
    line->char_list = made;
    line->box = made->box;
    line->deskew_box = made->deskew_box;
    prev->next = line;
    return true;
}

// Puts every component of the lines back in front of the component list and
// frees characters and lines.
void undoSeeding(OCN_CPNT* cpntHead, OCN_LINE* lineHead)
{
    for (OCN_LINE* l = lineHead->next; l; l = l->next)
        for (OCN_CHAR* ch = l->char_list; ch; ch = ch->next) {
            OCN_CPNT* last = ocn::lastOf(ch->cpnt_list);
            if (!last)
                continue;
            last->next = last->link = cpntHead->next;
            cpntHead->next = cpntHead->link = ch->cpnt_list;
            ch->cpnt_list = nullptr;
        }
    OCN_LINE* first = lineHead->next;
    OCN_ResetLineList(&first);
    lineHead->next = nullptr;
}

// Merges later lines into earlier ones while `joins` says so, restarting
// from the first line after every merge; stops scanning for an L1 at the
// first L2 for which `below` holds. Both look only at the two lines, so a
// line whose last scan found nothing to join finds nothing again until a
// line it looked at (up to the one it stopped at) changes or goes: such a
// line is passed over, as its scan would look at the same lines and join
// none (merges only remove lines, so their places in the chain keep their
// order). A block's lines merge one at a time, and every scan from the
// first line again made the merging of a block of small type grow with
// the cube of its lines.
template <typename Below, typename Joins>
void mergeLines(OCN_LINE* lineHead, Below below, Joins joins)
{
    std::vector<OCN_LINE*> lines;
    for (OCN_LINE* l = lineHead->next; l; l = l->next)
        lines.push_back(l);
    const int end = static_cast<int>(lines.size());
    // The place of the line after each in the chain (end past the last
    // one), kept as lines go.
    std::vector<int> nextPlace(lines.size());
    for (size_t p = 0; p < lines.size(); ++p)
        nextPlace[p] = static_cast<int>(p + 1);
    // Whether each line must be scanned (again), and for one that need not
    // the place of the last line its scan looked at (end: the chain's end).
    std::vector<char> toScan(lines.size(), 1);
    std::vector<int> lookedTo(lines.size(), end);
    std::priority_queue<int, std::vector<int>, std::greater<>> next;
    for (int p = 0; p < end; ++p)
        next.push(p);
    auto scanAgain = [&](int p) {
        toScan[static_cast<size_t>(p)] = 1;
        next.push(p);
    };
    while (!next.empty()) {
        const int p1 = next.top();
        next.pop();
        OCN_LINE* l1 = lines[static_cast<size_t>(p1)];
        if (!toScan[static_cast<size_t>(p1)] || !l1)
            continue;
        toScan[static_cast<size_t>(p1)] = 0;
        if (!l1->char_list) {
            lookedTo[static_cast<size_t>(p1)] = p1; // (it looks at none)
            continue;
        }
        int last = end;
        bool joined = false;
        // (before: the place of prev)
        int before = p1;
        for (OCN_LINE *prev = l1, *l2 = l1->next; l2;
             prev = l2, l2 = l2->next, before = nextPlace[static_cast<size_t>(before)]) {
            const int p2 = nextPlace[static_cast<size_t>(before)];
            if (below(l1, l2)) {
                last = p2;
                break;
            }
            if (l2->char_list && joins(l1, l2)) {
                takeCharacters(l1, l2);
                dropLine(prev, l2);
                lines[static_cast<size_t>(p2)] = nullptr;
                nextPlace[static_cast<size_t>(before)] = nextPlace[static_cast<size_t>(p2)];
                // Every scan that looked at L1 or L2 is made anew, L1's first.
                for (int p0 = 0; p0 < p2; ++p0) {
                    const auto k = static_cast<size_t>(p0);
                    if (p0 != p1 && !toScan[k] && lines[k] && lookedTo[k] >= (p0 < p1 ? p1 : p2))
                        scanAgain(p0);
                }
                scanAgain(p1);
                joined = true;
                break;
            }
        }
        if (!joined)
            lookedTo[static_cast<size_t>(p1)] = last;
    }
}

// Order of a chain in place: each position takes every later element that
// comes before it, in turn.
template <typename T, typename Before>
T* exchangeSort(T* first, Before before)
{
    std::vector<T*> v;
    for (T* e = first; e; e = e->next)
        v.push_back(e);
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if (before(v[j], v[i]))
                std::swap(v[i], v[j]);
    for (size_t i = 0; i < v.size(); ++i)
        v[i]->next = i + 1 < v.size() ? v[i + 1] : nullptr;
    return v.empty() ? nullptr : v.front();
}

// Index of the largest non-zero counter of [0, end), the later on ties; 0 when none.
int peak(const ocn::Counters<int64_t>& h, int end)
{
    int best = 0;
    int64_t value = 0;
    for (int i = 0; i < end && i < h.size(); ++i)
        if (h[i] != 0 && h[i] >= value) {
            value = h[i];
            best = i;
        }
    return best;
}

// Adds weight at i and half of it at its neighbours inside [0, last].
void spread(ocn::Counters<int64_t>& h, int i, int last, int64_t weight)
{
    h[i] += weight;
    if (i > 0)
        h[i - 1] += weight / 2;
    if (i < last)
        h[i + 1] += weight / 2;
}

} // namespace

int cpnt_in_coord(const OCN_CPNT* cpnt, const OCN_RECT* rect, int dx, int dy)
{
    if (!cpnt || !rect)
        return 0;
    return ocn::within(ocn::pageRect(cpnt->deskew_box), *rect, dx, dy) ? 1 : 0;
}

int bMergeTwoLine(const OCN_LINE* l1, const OCN_LINE* l2, int dx, int dy)
{
    if (!l1 || !l2)
        return 0;
    for (const OCN_CHAR* a = l1->char_list; a; a = a->next)
        for (const OCN_CHAR* b = l2->char_list; b; b = b->next)
            if (ocn::within(a->box, b->box, dx, dy))
                return 1;
    return 0;
}

int ocn_GetWdType(const OCN_LINE* line, int s, int hc)
{
    if (!line)
        return 0;
    const int m = std::min(s, hc);
    int n = 0, big = 0, small = 0;
    double pixels = 0, area = 0, bigArea = 0;
    for (const OCN_CHAR* ch = line->char_list; ch; ch = ch->next)
        for (const OCN_CPNT* c = ch->cpnt_list; c; c = c->next) {
            int w = ocn::width(c->deskew_box);
            int h = ocn::height(c->deskew_box);
            int size = std::max(w, h);
            double a = static_cast<double>(w) * h;
            ++n;
            pixels += c->pixels;
            area += a;
            if (size > 2 * hc) {
                ++big;
                bigArea += a;
            }
            if (size < m / 2)
                ++small;
        }
    const int W = line->box.right - line->box.left + 1;
    const int Hl = line->box.bottom - line->box.top + 1;
    const float d = area > 0 ? static_cast<float>(pixels / area) : 0.0f;
    const float bigShare = W > 0 && Hl > 0 ? static_cast<float>(bigArea / (static_cast<double>(W) * Hl)) : 0.0f;
    const float smallShare = n > 0 ? static_cast<float>(small) / static_cast<float>(n) : 0.0f;

    auto ladder = [&] {
        int longSide = std::max(W, Hl), shortSide = std::max(std::min(W, Hl), 1);
        float r = static_cast<float>(longSide) / static_cast<float>(shortSide);
        int step = r >= 12 ? 0 : r >= 8 ? 1 : r >= 4 ? 2 : r >= 2 ? 3 : 4;
        return (W > Hl ? 1 : 6) + step;
    };
    if (n == 1) {
        if (big == 1)
            return d > 0.75f ? 16 : 14;
        if (small == 1)
            return d > 0.5f ? 16 : 13;
        return ladder();
    }
    if (n >= 5) {
        if (s > 3 * hc && d > 0.75f)
            return std::max(W, Hl) / std::max(std::min(W, Hl), 1) > 2 ? 15 : 14;
        return ladder();
    }
    if (n >= 2) {
        if (bigShare > 0.5f)
            return d > 0.6f ? 16 : 14;
        if (smallShare > 0.5f && d > 0.5f)
            return 13;
    }
    return ladder();
}

int SortCharOfLine(OCN_LINE* line)
{
    if (line)
        line->char_list =
            exchangeSort(line->char_list, [](const OCN_CHAR* e, const OCN_CHAR* a) { return e->box.left < a->box.left; });
    return 1;
}

int LineSort(OCN_LINE* head)
{
    if (head)
        head->next = exchangeSort(head->next, [](const OCN_LINE* b, const OCN_LINE* a) {
            // On the levelled boxes (the page boxes until the deskew): on a
            // tilted page the page boxes of neighbouring lines share rows by
            // the drift of their ends, and with a clockwise tilt the lower
            // line starts further left, so the page boxes put it first.
            const OCN_RECT &B = b->deskew_box, &A = a->deskew_box;
            // Lines share rows when they overlap over more than half the
            // lower one's height: neighbouring lines whose ascenders and
            // descenders meet share a few rows only, and the one starting a
            // pixel further left is not therefore the earlier.
            const int shared = std::min(A.bottom, B.bottom) - std::max(A.top, B.top) + 1;
            const int lower = std::min(A.bottom - A.top, B.bottom - B.top) + 1;
            const bool sameRows = shared * kSharedRowsDen > lower * kSharedRowsNum;
            return B.top <= A.bottom && ((sameRows && B.left < A.left) || A.top > (B.top + B.bottom) / 2);
        });
    return 1;
}

int obtain_line_info(OCN_LINE* line)
{
    if (!line)
        return 0;
    line->char_count = 0;
    OCN_RECT box = ocn::emptyRect(), deskew = ocn::emptyRect();
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        ++line->char_count;
        uniteInto(box, deskew, c->box, c->deskew_box);
    }
    if (line->char_list) {
        line->box = box;
        line->deskew_box = deskew;
    }
    const int h = cut16(line->box.bottom - line->box.top + 1);
    if (h <= 1)
        return 0;

    // The baseline is an offset from the levelled top: every step that reads
    // it adds it to the line's deskewed top. On a tilted page the page box of
    // a long line is taller than the line by the drift of its ends, and two
    // pieces of one line would seem to sit on baselines far apart.
    const OCN_RECT& level = line->deskew_box;
    const int hd = cut16(level.bottom - level.top + 1);
    ocn::Counters<int64_t> counters(static_cast<long long>(std::max(h, hd)) + 1);
    if (!counters.ok())
        return 0;
    counters.clear();
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        const OCN_RECT& d = c->deskew_box;
        int y = d.bottom - level.top + 1;
        if (y < 0 || y > hd)
            continue;
        int64_t a = static_cast<int64_t>(d.right - d.left + 1) * (d.bottom - d.top + 1);
        int64_t k = d.bottom - d.top + 2;
        counters[y] += a * y * k;
        if (y > 0)
            counters[y - 1] += (a / 2) * y * k;
        if (y < hd)
            counters[y + 1] += (a / 2) * y * k;
    }
    line->baseline = static_cast<int16_t>(hd > 1 ? peak(counters, hd) : 0);

    counters.clear();
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        int d = std::max(c->box.bottom - c->box.top, 0);
        int64_t a = static_cast<int64_t>(c->box.right - c->box.left) * (c->box.bottom - c->box.top);
        if (d <= h)
            spread(counters, d, h, a);
    }
    line->char_height = static_cast<int16_t>(peak(counters, h));

    const int w = cut16(line->box.right - line->box.left + 1);
    if (w > 0) {
        ocn::Counters<int64_t> widths(static_cast<long long>(w) + 1);
        if (!widths.ok())
            return 0;
        widths.clear();
        for (OCN_CHAR* c = line->char_list; c; c = c->next) {
            int cw = c->box.right - c->box.left;
            int ch = c->box.bottom - c->box.top;
            bool wideBlob = line->char_height > 0
                                ? static_cast<float>(cw) / static_cast<float>(line->char_height) > 1.8f
                                : cw > 0;
            int64_t weight = wideBlob ? static_cast<int64_t>(ch) * ch : static_cast<int64_t>(cw) * ch;
            if (cw >= 0 && cw <= w)
                spread(widths, cw, w, weight);
        }
        line->char_width = static_cast<int16_t>(peak(widths, w));
    }
    SortCharOfLine(line);
    return 1;
}

int FreeEmptyLineOfSblk(OCN_SUBBLOCK* sblk)
{
    if (!sblk)
        return 1;
    OCN_LINE head{};
    head.next = sblk->line_list;
    sblk->line_count = 0;
    for (OCN_LINE *prev = &head, *l = head.next; l;) {
        OCN_LINE* next = l->next;
        if (!l->char_list) {
            dropLine(prev, l);
        } else {
            ++sblk->line_count;
            obtain_line_info(l);
            prev = l;
        }
        l = next;
    }
    sblk->line_list = head.next;
    return 1;
}

int FindLine(OCN_CPNT* cpnt_head, OCN_LINE* line_head, int gap, int16_t* param)
{
    if (!cpnt_head || !line_head || !param)
        return 0;
    const int g = gap;
    line_head->next = nullptr;

    // Seeding.
    while (OCN_CPNT* c = cpnt_head->next) {
        cpnt_head->next = cpnt_head->link = c->next;
        if (!seed(c, line_head, g)) {
            // Nothing is half done: every component goes back to the list.
            cpnt_head->next = cpnt_head->link = c;
            undoSeeding(cpnt_head, line_head);
            return 0;
        }
    }

    // Widening passes.
    int dxv = g;
    const int dyv = g / 2;
    const int s4 = cut16(4 * g);
    for (int pass = 0; pass < 5; ++pass) {
        dxv = cut16(dxv + g / 2);
        param[line_thick_max] = static_cast<int16_t>(dxv);
        mergeLines(
            line_head, [&](const OCN_LINE* l1, const OCN_LINE* l2) { return l1->deskew_box.bottom + dyv < l2->deskew_box.top; },
            [&](const OCN_LINE* l1, const OCN_LINE* l2) {
                const OCN_RECT& a = l1->deskew_box;
                const OCN_RECT& b = l2->deskew_box;
                return a.right + dxv >= b.left && b.right + dxv >= a.left && b.bottom + dyv >= a.top &&
                       bMergeTwoLine(l1, l2, dxv, 0);
            });
        double area[17] = {};
        double total = 0;
        for (OCN_LINE* l = line_head->next; l; l = l->next) {
            SortCharOfLine(l);
            l->word_type = static_cast<int16_t>(ocn_GetWdType(l, s4, param[char_size]));
            double a = static_cast<double>(l->deskew_box.right - l->deskew_box.left) *
                       (l->deskew_box.bottom - l->deskew_box.top);
            if (l->word_type >= 0 && l->word_type <= 16)
                area[l->word_type] += a;
            total += a;
        }
        if (area[1] + area[2] + area[3] + area[4] >= 0.75 * total)
            break;
    }

    // Thin or short lines join a neighbour.
    const int h3 = cut16(param[char_size]) / 3;
    for (OCN_LINE* l = line_head->next; l; l = l->next) {
        if (!l->char_list)
            continue;
        if (l->deskew_box.right - l->deskew_box.left >= h3 && l->deskew_box.bottom - l->deskew_box.top >= h3)
            continue;
        for (OCN_LINE* m = line_head->next; m; m = m->next)
            if (m != l && m->char_list && bMergeTwoLine(l, m, dxv, 0)) {
                takeCharacters(m, l);
                break;
            }
    }

    // Finish.
    for (OCN_LINE *prev = line_head, *l = line_head->next; l;) {
        OCN_LINE* next = l->next;
        if (!l->char_list) {
            dropLine(prev, l);
        } else {
            l->word_type = static_cast<int16_t>(ocn_GetWdType(l, s4, param[char_size]));
            obtain_line_info(l);
            prev = l;
        }
        l = next;
    }
    return 1;
}

int FindLineFromLarge(OCN_CPNT* list, OCN_LINE* line_head, int height)
{
    if (!line_head) {
        ocn::freeCpntList(list);
        return 1;
    }
    const int H = height;
    for (OCN_CPNT* c = list; c;) {
        OCN_CPNT* next = c->next;
        int w = c->box.right - c->box.left + 1;
        int h = c->box.bottom - c->box.top + 1;
        double area = static_cast<double>(w) * h;
        // A frame or a sparse drawing is no text; a component no record can
        // be found for is dropped too, as the list is consumed.
        if (area <= 0 || c->pixels / area < 0.02 || !seed(c, line_head, H))
            ocn_cpnt_free(c);
        c = next;
    }
    mergeLines(
        line_head, [](const OCN_LINE* l1, const OCN_LINE* l2) { return l1->deskew_box.bottom < l2->deskew_box.top; },
        [&](const OCN_LINE* l1, const OCN_LINE* l2) {
            const OCN_RECT& a = l1->deskew_box;
            const OCN_RECT& b = l2->deskew_box;
            return a.right + H >= b.left && b.right + H >= a.left && b.bottom >= a.top && bMergeTwoLine(l1, l2, H, 0);
        });
    for (OCN_LINE* l = line_head->next; l; l = l->next)
        obtain_line_info(l);
    return 1;
}
