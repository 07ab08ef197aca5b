// Repairs of a finished block chain: after the page analysis (overlapping
// sub-blocks, lines on one baseline or nested, nested characters, noise back
// to the text) and after a single sub-block's recognition (lines on one
// baseline whose characters do not overlap, boxes, pictures emptied).
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace ocn_param;

// Moves l2's characters behind those of l1 without sorting them by position. l2 stays in the chain
// as an empty line, so callers must run FreeEmptyLineOfSblk afterwards.
void mergeLineInto(OCN_LINE* l1, OCN_LINE* l2)
{
    ocn::uniteRecords(l1, l2);
    if (OCN_CHAR* last = ocn::lastIn(l1->char_list))
        last->next = l2->char_list;
    else
        l1->char_list = l2->char_list;
    l2->char_list = nullptr;
    obtain_line_info(l1);
}

// Length shared by [s1, s2] and [t1, t2] as a difference of coordinates, so ranges that merely
// touch give 0. For s 0..10, t 6..20 gives 4, t 2..5 gives 3 and t -5..20 gives 10.
int overlap1d(int s1, int s2, int t1, int t2)
{
    int o = 0;
    if (t1 >= s1 && t1 <= s2)
        o = s2 - t1;
    // A nonzero o means t also starts inside s, so t lies within s and its own length is the
    // overlap.
    if (s1 <= t2 && t2 <= s2)
        o = o != 0 ? t2 - t1 : t2 - s1;
    if (t1 <= s1 && t2 >= s2)
        o = s2 - s1;
    return o;
}

float areaOf(const OCN_RECT& r) { return static_cast<float>(r.right - r.left) * static_cast<float>(r.bottom - r.top); }

// Looks at the vertical extent only; the two boxes may lie far apart sideways.
bool nests(const OCN_RECT& a, const OCN_RECT& b)
{
    return (a.top <= b.top && a.bottom >= b.bottom) || (b.top <= a.top && b.bottom >= a.bottom);
}

// Whether the two lines' characters share columns, walking both left to right.
bool charsOverlap(const OCN_LINE* l1, const OCN_LINE* l2)
{
    const OCN_CHAR* a = l1->char_list;
    const OCN_CHAR* b = l2->char_list;
    // The character starting further left is compared with the other and then passed over, so both
    // lists must be sorted by left edge. Characters that only touch, such as 0..10 and 10..20, do
    // not overlap.
    while (a && b) {
        const OCN_RECT &x = a->deskew_box, &y = b->deskew_box;
        if (y.left == x.left)
            return true;
        if (y.left < x.left) {
            if (y.right > x.left)
                return true;
            b = b->next;
        } else {
            if (x.right > y.left)
                return true;
            a = a->next;
        }
    }
    return false;
}

// Runs the line merging of one sub-block: join(L1, L2) says whether L2 goes
// into L1; every merge restarts from the first line.
template <typename Join, typename Next>
void mergeLinesOf(OCN_SUBBLOCK* s, Join join, Next onNoMerge)
{
    for (OCN_LINE* l1 = s->line_list; l1;) {
        bool merged = false;
        if (l1->char_list)
            for (OCN_LINE* l2 = s->line_list; l2; l2 = l2->next) {
                if (l2 == l1 || !l2->char_list || !join(l1, l2))
                    continue;
                mergeLineInto(l1, l2);
                merged = true;
                break;
            }
        if (merged) {
            // The merged line has changed, so lines refused before may join now. This ends because
            // every merge empties one line, and empty lines are skipped.
            l1 = s->line_list;
            continue;
        }
        // Also reached for lines without characters, and more than once for the same line when a
        // later merge restarts the walk.
        onNoMerge(l1);
        l1 = l1->next;
    }
}

} // namespace

// Absorbs sub-blocks further down the chain into sblk; those before it are not looked at. Type 4
// sub-blocks and those without lines are passed over.
int combine_subblock(OCN_SUBBLOCK* sblk)
{
    if (!sblk || !sblk->line_list)
        return 1;
    // A reference, not a copy: after a merge the following sub-blocks are tested against the
    // updated box. Those already passed are not tried again.
    const OCN_RECT& s = sblk->deskew_box;
    for (OCN_SUBBLOCK *prev = sblk, *t = sblk->next; t;) {
        OCN_SUBBLOCK* next = t->next;
        if (t->type != 4 && t->line_list) {
            const OCN_RECT& r = t->deskew_box;
            const int ow = overlap1d(s.left, s.right, r.left, r.right);
            const int oh = overlap1d(s.top, s.bottom, r.top, r.bottom);
            // Merges when the overlap exceeds four fifths of the smaller box. For a smaller box of
            // 100 by 50, an overlap of 90 by 46 is 4140, times 1.25 gives 5175 and passes 5000; an
            // overlap of 3900 gives 4875 and does not.
            if (oh * ow > 4 && static_cast<float>(oh * ow) * 5.0f * 0.25f > std::min(areaOf(s), areaOf(r))) {
                sblk->line_count = static_cast<uint16_t>(sblk->line_count + t->line_count);
                sblk->char_count = static_cast<uint16_t>(sblk->char_count + t->char_count);
                ocn::appendLines(sblk, t);
                ocn::uniteRecords(sblk, t);
                prev->next = next;
                t->next = nullptr;
                ocn_subblock_free(t);
                t = next;
                continue;
            }
        }
        prev = t;
        t = next;
    }
    return 1;
}

// Joins characters when the centre of one lies strictly between the sides of the other, so parts
// stacked above each other become one character. Those left without components are freed at the
// end.
int recheck_char_by_profile_of_line(OCN_LINE* line)
{
    if (!line)
        return 1;
    for (bool merged = true; merged;) {
        merged = false;
        for (OCN_CHAR* a = line->char_list; a && !merged; a = a->next) {
            if (!a->cpnt_list)
                continue;
            for (OCN_CHAR* b = line->char_list; b; b = b->next) {
                if (b == a || !b->cpnt_list)
                    continue;
                const OCN_RECT &x = a->deskew_box, &y = b->deskew_box;
                const int ca = (x.left + x.right) / 2, cb = (y.left + y.right) / 2;
                // For x 10..30 and y 25..33 the centre of y is 29, inside x, so they join although
                // the centre of x, 20, lies outside y.
                if ((cb > x.left && cb < x.right) || (ca > y.left && ca < y.right)) {
                    ocn::uniteRecords(a, b);
                    OCN_CPNT* last = ocn::lastOf(a->cpnt_list);
                    last->next = last->link = b->cpnt_list;
                    b->cpnt_list = nullptr;
                    // The search starts over, since the widened character may now cover the centre
                    // of one it missed before.
                    merged = true;
                    break;
                }
            }
        }
    }
    OCN_CHAR head{};
    head.next = line->char_list;
    for (OCN_CHAR *prev = &head, *c = head.next; c;) {
        OCN_CHAR* next = c->next;
        if (!c->cpnt_list) {
            prev->next = next;
            c->next = nullptr;
            ocn_char_free(c);
        } else {
            prev = c;
        }
        c = next;
    }
    line->char_list = head.next;
    return 1;
}

int PREReconstructblock(OCN_BLOCK* blocks)
{
    for (OCN_BLOCK* b = blocks; b; b = b->next) {
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next) {
            if (s->type == 4)
                continue;
            // May free sub-blocks that follow s, so the loop must read s->next only after this
            // call, as it does.
            combine_subblock(s);
            for (OCN_LINE* l = s->line_list; l; l = l->next)
                if (l->char_list)
                    SortCharOfLine(l);
            // Baselines closer than h2 join at once, those b2 or more apart join only if one line
            // contains the other. Character height 30 and size 24 give h2 12 and b2 24.
            const int h2 = std::min(s->char_height / 2, s->param[char_size] / 2), b2 = 2 * h2;
            const int P = s->param[char_size];
            mergeLinesOf(
                s,
                [&](OCN_LINE* l1, OCN_LINE* l2) {
                    const OCN_RECT &a = l1->deskew_box, &c = l2->deskew_box;
                    if (!(c.top <= a.bottom && c.bottom >= a.top))
                        return false;
                    const bool contained = c.left >= a.left && c.right <= a.right && c.top >= a.top && c.bottom <= a.bottom;
                    // The baseline is an offset from the top of the line's box, so the top is
                    // added before two lines are compared.
                    const int bd = std::abs((a.top + l1->baseline) - (c.top + l2->baseline));
                    if (bd < h2 || contained)
                        return true;
                    const int g = two_line_nearest_char_dy_gap(l1, l2);
                    if (g >= P || bd >= b2)
                        return false;
                    const int hmax = std::max(l1->char_height, l2->char_height);
                    // From here on the baselines differ by at least h2 but less than b2. A
                    // character gap of up to two thirds of the taller height speaks against
                    // joining, unless one line nests vertically in the other.
                    if (std::abs(g) <= (2 * hmax) / 3 && !nests(a, c))
                        return false;
                    const int hmin = std::min(l1->char_height, l2->char_height);
                    // Joins when the height from l1's top to the lower bottom stays under one and
                    // a half times the smaller character height: top 100, bottoms 130 and 136 and
                    // height 26 give 36 / 26, about 1.38.
                    if (hmin != 0 &&
                        static_cast<float>(std::max(l1->box.bottom, l2->box.bottom) - l1->box.top) /
                                static_cast<float>(hmin) < 1.5f)
                        return true;
                    return nests(a, c);
                },
                [](OCN_LINE*) {});
            FreeEmptyLineOfSblk(s);
            for (OCN_LINE* l = s->line_list; l; l = l->next) {
                recheck_char_by_profile_of_line(l);
                obtain_line_info(l);
            }
        }
        if (b->sblk_list) {
            OCN_CPNT head{};
            head.next = head.link = b->small_list;
            // Needs the finished lines, so it follows all merging in this block; noise that no
            // sub-block takes returns to the small list.
            DistributeNoiseToSblk(&head, b->sblk_list);
            b->small_list = head.next;
        }
    }
    // Characters are sorted again because merging appends them out of order.
    for (OCN_BLOCK* b = blocks; b; b = b->next)
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            if (s->type == 4)
                FreeEmptyLineOfSblk(s);
            else
                for (OCN_LINE* l = s->line_list; l; l = l->next)
                    SortCharOfLine(l);
    return 1;
}

int Reconstructblock(OCN_BLOCK* blocks, int /*unused*/)
{
    for (OCN_BLOCK* b = blocks; b; b = b->next) {
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next) {
            if (s->type == 4)
                continue;
            obtain_sblk_info(s);
            // Integer division: a line height of 36 allows baselines less than 12 apart, and a
            // height below 3 gives 0, which lets nothing merge.
            const int t = s->line_height / 3;
            mergeLinesOf(
                s,
                [&](OCN_LINE* l1, OCN_LINE* l2) {
                    if (l2->deskew_box.top > l1->deskew_box.bottom)
                        return false;
                    return std::abs((l1->deskew_box.top + l1->baseline) - (l2->deskew_box.top + l2->baseline)) < t &&
                           !charsOverlap(l1, l2);
                },
                [](OCN_LINE* l) { obtain_line_info(l); });
            FreeEmptyLineOfSblk(s);
            // The boxes start afresh from the first remaining line, so they can shrink to the
            // text; a sub-block without lines keeps its old ones.
            bool first = true;
            for (OCN_LINE* l = s->line_list; l; l = l->next) {
                if (first) {
                    s->box = l->box;
                    s->deskew_box = l->deskew_box;
                    first = false;
                } else {
                    ocn::uniteRecords(s, l);
                }
            }
        }
        // The block's box, by contrast, is only extended from what it was, and type 4 sub-blocks
        // count towards it too.
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            ocn::uniteRecords(b, s);
    }
    // Type 4 sub-blocks lose their lines and counts but stay in the chain with their boxes; the
    // others get their lines sorted behind a temporary head, as the first line may change.
    for (OCN_BLOCK* b = blocks; b; b = b->next)
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            if (s->type == 4) {
                OCN_ResetLineList(&s->line_list);
                s->line_list = nullptr;
                s->line_count = 0;
                s->char_count = 0;
            } else {
                OCN_LINE head{};
                head.next = s->line_list;
                LineSort(&head);
                s->line_list = head.next;
            }
    return 1;
}
