// Card blocking routines: short rules back among the components and long thin
// components among the rules, picture components and what touches them, the
// direction of a card sub-block, joining aligned title sub-blocks, present
// height along a direction, words of a card sub-block, and cuts at rule lines.
//
// The default directions and the cut rectangle last from call to call; they
// live in one module state that card_reset_state clears.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/segmentation/WordType.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using seg::attr;
using seg::usable;

// A direction of 0 means that no block with a clear direction has been met yet. Each of the three
// defaults is updated and read separately.
struct CardState {
    int blockingDir = 0;
    int titleDir = 0;
    int finalDir = 0;
    // Handed to part_win as an array of two; check_line_part_card fills the first entry before
    // each cut.
    OCR_COORDINATE newBdry[2] = {};
};
CardState card;

// Counts both end pixels, so a component with x1 equal to x2 is 1 wide. The extents of rectangles
// further down leave out that extra pixel. The 64-bit type keeps the later products from
// overflowing.
int64_t width(const seg_component* c) { return static_cast<int64_t>(c->x2) - c->x1 + 1; }
int64_t height(const seg_component* c) { return static_cast<int64_t>(c->y2) - c->y1 + 1; }

// Both links are set alike, and an unusable head is replaced by null so that the list ends
// properly.
void push(seg_component*& list, seg_component* c)
{
    c->lpNext = c->lpNext2 = usable(list) ? list : nullptr;
    list = c;
}

// Walks a list, unlinking the members `take` says to move (given to `moved`).
template <class Take, class Moved> void sift(seg_component*& list, Take take, Moved moved)
{
    // Each member is judged, then unlinked, then handed over, so the receiver may relink it at
    // once. A member that stays keeps its place in the order.
    seg_component** link = &list;
    while (usable(*link)) {
        seg_component* c = *link;
        if (take(c)) {
            *link = usable(c->lpNext) ? c->lpNext : nullptr;
            moved(c);
        } else {
            link = &c->lpNext;
        }
    }
    if (!usable(list))
        list = nullptr;
    // lpNext2 of the remaining members may still point at a removed one, so it is rebuilt from
    // lpNext.
    for (seg_component* c = list; usable(c); c = c->lpNext)
        c->lpNext2 = c->lpNext;
}

// Boxes touch when they are at most s pixels apart on both axes: with s at 2, an edge at 10 meets
// one at 12 but not one at 13.
bool touches(const seg_component* a, const seg_component* b, int s)
{
    return a->x1 <= b->x2 + s && a->x2 + s >= b->x1 && a->y1 <= b->y2 + s && a->y2 + s >= b->y1;
}

bool touchesAny(const seg_component* c, const seg_component* list, int s)
{
    for (const seg_component* o = list; usable(o); o = o->lpNext)
        if (touches(c, o, s))
            return true;
    return false;
}

// Share of ink in the box, both end pixels counted: 85 pixels in a 10 by 10 component give 0.85.
double density(const seg_component* c)
{
    return static_cast<double>(static_cast<uint32_t>(c->nPixel)) / static_cast<double>(width(c) * height(c));
}

// A block without direction 1 or 2 leaves the value alone, so the last clear direction stays in
// force for the blocks that follow.
void updateDefault(int& value, const OCR_BLOCK* block)
{
    const int dir = attr(block->attri, OCR_ATTR_DIRECTION);
    if (dir == 1)
        value = OCR_DIR_HORIZONTAL;
    else if (dir == 2)
        value = OCR_DIR_VERTICAL;
}

int extentW(const OCR_COORDINATE& r) { return r.right - r.left; }
int extentH(const OCR_COORDINATE& r) { return r.bottom - r.top; }

} // namespace

extern "C" {

void card_reset_state(void) { card = CardState{}; }

int card_default_dir(int which)
{
    return which == 0 ? card.blockingDir : which == 1 ? card.titleDir : card.finalDir;
}

void card_update_default_dir(int which, const OCR_BLOCK* block)
{
    updateDefault(which == 0 ? card.blockingDir : which == 1 ? card.titleDir : card.finalDir, block);
}

// Works in two steps that feed each other: rules no longer than ten present heights leave the rule
// lists, then thin members of the large list become rules. A rule put out by the first step can
// come back in the second. With present height 20 and small size 3, one with x2 - x1 of 150, 5
// pixels thick and with 160 runs does so (151 / 5 > 5, 160 / 151 < 1.2).
int distribute_line_cpnt(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const int p = block->PageParam.present_high;
    const int64_t L = 10 * static_cast<int64_t>(p);
    for (int list : {OCR_BLK_HLINE, OCR_BLK_VLINE}) {
        const bool vertical = list == OCR_BLK_VLINE;
        // Members are collected and pushed only after the walk, when the source list is whole
        // again.
        std::vector<std::pair<seg_component*, int64_t>> moved;
        sift(
            block->lpCpnt[list],
            [&](seg_component* c) {
                // Bit 1 marks a rule measured along x, bit 2 one measured along y. With neither
                // bit the length stays 0 and the component goes to the ordinary list.
                int bit = 0;
                int64_t length = 0;
                if (c->nLineFlag & 1) {
                    bit = 1;
                    length = static_cast<int64_t>(c->x2) - c->x1;
                } else if (c->nLineFlag & 2) {
                    bit = 2;
                    length = static_cast<int64_t>(c->y2) - c->y1;
                }
                // Vertical rules lose their bit whether they stay or not.
                if (vertical)
                    c->nLineFlag &= ~bit;
                if (length > L)
                    return false;
                c->nLineFlag &= ~bit;
                moved.emplace_back(c, length);
                return true;
            },
            [](seg_component*) {});
        // The length picks the target: at present height 20, more than 30 pixels goes to the large
        // list, the rest to the ordinary one.
        for (auto [c, length] : moved)
            push(static_cast<double>(length) > 1.5 * p ? block->lpCpnt[OCR_BLK_LARGE_CPNT] : block->lpCpnt[OCR_BLK_CPNT],
                 c);
    }
    const int s = block->PageParam.small_size;
    std::vector<std::pair<seg_component*, int>> rules;
    sift(
        block->lpCpnt[OCR_BLK_LARGE_CPNT],
        [&](seg_component* c) {
            const bool wider = c->x2 - c->x1 > c->y2 - c->y1;
            const int64_t longSide = wider ? width(c) : height(c);
            const int64_t shortSide = wider ? height(c) : width(c);
            // A rule has to be three present heights long, no thicker than two small sizes and
            // more than five times as long as it is thick.
            if (shortSide <= 0 || longSide < 3 * static_cast<int64_t>(p) || shortSide > 2 * static_cast<int64_t>(s) ||
                static_cast<float>(longSide) / static_cast<float>(shortSide) <= 5.0)
                return false;
            // The run count must stay close to the length, under 1.2 runs per pixel; a shape with
            // more is not taken for a single stroke.
            if (static_cast<float>(c->nRun) / static_cast<float>(longSide) >= 1.2)
                return false;
            rules.emplace_back(c, wider ? 1 : 2);
            return true;
        },
        [](seg_component*) {});
    for (auto [c, flag] : rules) {
        // The flag is assigned outright, so it names exactly the list the component goes to.
        c->nLineFlag = flag;
        push(block->lpCpnt[flag == 1 ? OCR_BLK_HLINE : OCR_BLK_VLINE], c);
    }
    return 1;
}

// Decides by size, ink and shape, with the first matching test settling it. The main limit is
// three and a half present heights in whole pixels: 70 for a p of 20, 73 for 21. Boxes without
// area are turned away first, since the aspect and the density divide by their sides.
int is_card_image(const seg_component* c, int p)
{
    const int64_t w = width(c), h = height(c);
    if (w <= 0 || h <= 0)
        return 0;
    const int tInt = 7 * p / 2;
    const double aspect = static_cast<double>(std::max(w, h)) / static_cast<double>(std::min(w, h));
    const double d = density(c);
    // Above the limit both ways the ink no longer matters.
    if (w > tInt && h > tInt)
        return 1;
    // Between two present heights and the limit, only an almost solid block counts.
    if (w > 2 * p && h > 2 * p && d > 0.9)
        return 1;
    if (aspect <= 3.5) {
        // A nearly square shape needs one side over the limit and very much or very little ink.
        // The aspect is the long side over the short one and so at least 1, which leaves 1.3 as
        // the deciding bound. At p 20, 72 by 60 with density 0.8 qualifies.
        if ((d > 0.75 || d < 0.25) && (w > tInt || h > tInt) && aspect > 0.7 && aspect < 1.3)
            return 1;
    } else if (d > 0.8 && std::max(w, h) > 6 * static_cast<int64_t>(p)) {
        return 1;
    }
    // A component still flagged as a rule needs only to pass the limit along its own direction.
    if (w > tInt && (c->nLineFlag & 1))
        return 1;
    if (h > tInt && (c->nLineFlag & 2))
        return 1;
    return 0;
}

// Pictures are picked from the large list first, then small and ordinary components touching a
// picture or a rule are drawn in. The rule lists are read here, so distribute_line_cpnt has to run
// before.
int distribute_image_cpnt(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const int p = block->PageParam.present_high;
    const int s = block->PageParam.small_size;
    std::vector<seg_component*> pictures;
    sift(block->lpCpnt[OCR_BLK_LARGE_CPNT], [&](seg_component* c) { return is_card_image(c, p) == 1; },
         [&](seg_component* c) { pictures.push_back(c); });
    for (seg_component* c : pictures)
        push(block->lpCpnt[OCR_BLK_IMAGE_CPNT], c);
    // Read after the push, so the list includes the pictures just found.
    const seg_component* images = block->lpCpnt[OCR_BLK_IMAGE_CPNT];
    const seg_component* hlines = block->lpCpnt[OCR_BLK_HLINE];
    const seg_component* vlines = block->lpCpnt[OCR_BLK_VLINE];
    // Kept apart from the picture list until both walks are over, so that a component drawn in
    // does not draw in its own neighbours.
    seg_component* collected = nullptr;
    sift(
        block->lpCpnt[OCR_BLK_CPNT],
        [&](seg_component* c) {
            // Touching a picture is not enough for an ordinary component: it must also be nearly
            // solid or nearly empty, which keeps normal characters beside a picture as text.
            const double d = density(c);
            if (touchesAny(c, images, s) && (d > 0.85 || d < 0.15))
                return true;
            // Beside a rule only flat pieces go: with a small size of 3, those with y2 - y1 of at
            // most 6.
            if (touchesAny(c, hlines, s) && c->y2 - c->y1 <= 2 * s)
                return true;
            return touchesAny(c, vlines, s) && c->x2 - c->x1 <= 2 * s;
        },
        [&](seg_component* c) { push(collected, c); });
    // For the small list mere contact with a picture or rule is enough.
    sift(
        block->lpCpnt[OCR_BLK_SMALL_CPNT],
        [&](seg_component* c) { return touchesAny(c, images, s) || touchesAny(c, hlines, s) || touchesAny(c, vlines, s); },
        [&](seg_component* c) { push(collected, c); });
    if (collected) {
        // The tail is looked up so that the collected components can go in front of the existing
        // pictures.
        seg_component* last = collected;
        while (usable(last->lpNext))
            last = last->lpNext;
        last->lpNext = last->lpNext2 = usable(block->lpCpnt[OCR_BLK_IMAGE_CPNT]) ? block->lpCpnt[OCR_BLK_IMAGE_CPNT]
                                                                                 : nullptr;
        block->lpCpnt[OCR_BLK_IMAGE_CPNT] = collected;
    }
    return 1;
}

// Gives the sub-block a direction from a default, its proportions or its words; 3 stands for
// undecided. A default of horizontal or vertical settles it at once, whatever the mode.
int set_card_attribute(OCR_SUBBLOCK* s, int mode, int defaultDir)
{
    if (!usable(s))
        return 1;
    if (defaultDir == OCR_DIR_HORIZONTAL || defaultDir == OCR_DIR_VERTICAL) {
        set_attribute(OCR_ATTR_DIRECTION, s->attri, defaultDir == OCR_DIR_HORIZONTAL ? 1 : 2);
        set_attribute(OCR_ATTR_TYPE, s->attri, 1);
        return 1;
    }
    // Proportions come from ori_coord, not coord, so a caller that enlarges the sub-block has to
    // update both.
    const int64_t w = static_cast<int64_t>(s->ori_coord.right) - s->ori_coord.left + 1;
    const int64_t h = static_cast<int64_t>(s->ori_coord.bottom) - s->ori_coord.top + 1;
    const float ratio = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
    // Ratios beyond these bounds decide the direction alone. Mode 1 has the narrowest undecided
    // band, modes 0 and 2 leave 0.5 to 1.5 open.
    double lo = 0, hi = 10;
    if (mode == 1) {
        lo = 0.75;
        hi = 1.3;
    } else if (mode == 0 || mode == 2) {
        lo = 0.5;
        hi = 1.5;
    }
    // Mode 3 always settles on 1 or 2 and does not touch the type.
    if (mode == 3) {
        set_attribute(OCR_ATTR_DIRECTION, s->attri, ratio > 0.9 ? 1 : 2);
        return 1;
    }
    int dir = 3;
    // A single component in state 1024 says nothing about direction, however long it is.
    if (mode == 0 && s->nState == 1024 && s->cpnt_count == 1) {
        dir = 3;
    } else if (mode == 1 && w < s->PageParam.present_high && h < s->PageParam.present_high) {
        dir = 3;
    } else if (ratio > hi) {
        dir = 1;
    } else if (ratio < lo) {
        dir = 2;
    } else if (mode == 2) {
        int n = 0, H = 0, V = 0, C = 0;
        // Word types 1 to 5 vote for direction 1 and types 6 to 10 for direction 2, so the types
        // must be set before mode 2 is used.
        for (const seg_Word* word = s->lpWord; usable(word); word = word->lpNext) {
            ++n;
            H += word->nWordType >= 1 && word->nWordType <= 5;
            V += word->nWordType >= 6 && word->nWordType <= 10;
            C += word->nCpntCount;
        }
        // More than three words decide by majority: 3 of 5 is enough. Fewer must all agree and
        // hold at least three components, so 2 of 3 stays undecided, and so does a sub-block
        // without words.
        if (n > 3)
            dir = 2 * H > n ? 1 : 2 * V > n ? 2 : 3;
        else
            dir = C < 3 ? 3 : H == n ? 1 : V == n ? 2 : 3;
    }
    set_attribute(OCR_ATTR_DIRECTION, s->attri, dir);
    set_attribute(OCR_ATTR_TYPE, s->attri, 1);
    return 1;
}

int merge_card_title_sblk(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    updateDefault(card.titleDir, block);
    const int p = block->PageParam.present_high;
    for (OCR_SUBBLOCK* I = block->lpSubBlock; usable(I); I = I->lpNext) {
        if (I->nState == 5 || attr(I->attri, OCR_ATTR_DIRECTION) != 3)
            continue;
        bool took = false;
        OCR_SUBBLOCK* J = block->lpSubBlock;
        while (usable(J)) {
            if (J == I || J->nState == 5) {
                J = J->lpNext;
                continue;
            }
            // Two undecided sub-blocks may be further apart and less exactly aligned. With a
            // present height of 30 the edges may differ by less than 15 and the gap be under 300;
            // against a directed J the limits are 10 and 60.
            const bool undecided = attr(J->attri, OCR_ATTR_DIRECTION) == 3;
            const int near = undecided ? p / 2 : p / 3;
            const int far = undecided ? 10 * p : 2 * p;
            if (I->nState == 1024 && I->nLineCount <= 1) {
                // A single word is measured against the box of another single word, otherwise
                // against the character size of J. It is turned away only if both width and height
                // are out of proportion; a zero divisor gives 0, which counts as out.
                float rw, rh;
                if (J->nState == 1024 && J->nLineCount <= 1) {
                    rw = extentW(J->coord) ? static_cast<float>(extentW(I->coord)) / static_cast<float>(extentW(J->coord)) : 0;
                    rh = extentH(J->coord) ? static_cast<float>(extentH(I->coord)) / static_cast<float>(extentH(J->coord)) : 0;
                } else {
                    rw = J->nCharSize ? static_cast<float>(extentW(I->coord)) / static_cast<float>(J->nCharSize) : 0;
                    rh = J->nCharSize ? static_cast<float>(extentH(I->coord)) / static_cast<float>(J->nCharSize) : 0;
                }
                const bool wOut = rw > 1.4 || rw < 0.6;
                const bool hOut = rh > 1.4 || rh < 0.6;
                if (wOut && hOut) {
                    J = J->lpNext;
                    continue;
                }
            }
            bool merge = false;
            // Top and bottom edges in line mean neighbours in a row, left and right edges in line
            // a column. The gap is negative when the boxes overlap, which passes the distance test
            // as well.
            if (std::abs(I->coord.top - J->coord.top) < near && std::abs(I->coord.bottom - J->coord.bottom) < near) {
                merge = std::max(I->coord.left, J->coord.left) - std::min(I->coord.right, J->coord.right) < far;
            } else if (std::abs(I->coord.left - J->coord.left) < near &&
                       std::abs(I->coord.right - J->coord.right) < near) {
                merge = std::max(I->coord.top, J->coord.top) - std::min(I->coord.bottom, J->coord.bottom) < far;
            }
            if (!merge) {
                J = J->lpNext;
                continue;
            }
            seg::grow(I->coord, J->coord);
            seg::grow(I->ori_coord, J->ori_coord);
            I->cpnt_count += J->cpnt_count;
            seg::appendWords(I, J);
            // J no longer has words of its own, and state 5 makes the later walks pass it by.
            J->cpnt_count = 0;
            J->nState = 5;
            // The allowance is as large as the joined box, so the distance between words inside it
            // does not keep them apart.
            if (I->nState == 1024 && usable(I->lpWord))
                cpnt_merge_word(I->lpWord, extentW(I->coord), extentH(I->coord));
            took = true;
            J = block->lpSubBlock;
        }
        if (took)
            set_card_attribute(I, 0, card.titleDir);
    }
    return 1;
}

// Finds the usual character size across the given direction: heights for horizontal text, widths
// for vertical, the longer side otherwise. Sizes are weighted by area, so a few large characters
// outweigh many specks. A result of 0 means no size could be found.
int get_present_high_by_dir(const seg_component* first, const OCR_PAGE_PARAM* param, int letter)
{
    if (!param || param->max_page_size <= 0)
        return 0;
    const int bins = param->max_page_size;
    std::vector<int64_t> hist(static_cast<size_t>(bins), 0);
    int top = -1;
    for (const seg_component* c = first; usable(c); c = c->lpNext) {
        const int64_t w = width(c), h = height(c);
        int64_t size, weight;
        if (letter == OCR_DIR_HORIZONTAL) {
            size = h;
            weight = w;
        } else if (letter == OCR_DIR_VERTICAL) {
            size = w;
            weight = h;
        } else {
            size = std::max(w, h);
            weight = std::min(w, h);
        }
        // Sizes beyond the page limit are counted in the last bin.
        const int bin = static_cast<int>(std::clamp<int64_t>(size, 0, bins - 1));
        hist[static_cast<size_t>(bin)] += bin * weight;
        top = std::max(top, bin);
    }
    if (top < 0)
        return 0;
    int peak = 0;
    int64_t pv = 0;
    for (int i = 0; i <= top; ++i)
        if (hist[static_cast<size_t>(i)] > 0 && hist[static_cast<size_t>(i)] >= pv) {
            pv = hist[static_cast<size_t>(i)];
            peak = i;
        }
    int W = 0;
    int64_t wv = 0;
    // The search favours sizes around the known present height: for 20 with a margin of 3, the
    // bins 14 to 23.
    const int lowEnd = param->present_high - 2 * param->size_margin;
    const int from = std::max(lowEnd, 0);
    const int to = std::min(param->present_high + param->size_margin, bins - 1);
    for (int i = from; i <= to; ++i)
        if (hist[static_cast<size_t>(i)] > 0 && hist[static_cast<size_t>(i)] >= wv) {
            wv = hist[static_cast<size_t>(i)];
            W = i;
        }
    // A peak near the present height is dropped when it has less than a third of the weight of the
    // overall peak.
    if (3 * wv < pv) {
        W = 0;
        wv = 0;
    }
    // As a weak result has just been set to 0, this takes the overall peak only when the low end
    // itself is 0.
    if (W == lowEnd && 5 * wv < pv)
        W = peak;
    // Without a result, each bin is judged with half of each neighbour added, so a size spread
    // over adjacent bins can win. With 40, 50 and 60 in bins 10 to 12 and nothing in 13, bin 11
    // scores 100 and bin 12 only 85.
    if (W == 0 && top > 1) {
        int64_t best = wv;
        auto offer = [&](int bin, int64_t value) {
            if (value > 0 && value >= best) {
                best = value;
                W = bin;
            }
        };
        offer(0, hist[0] + hist[1]);
        offer(top, hist[static_cast<size_t>(top)] + hist[static_cast<size_t>(top - 1)]);
        for (int i = 1; i < top; ++i)
            offer(i, hist[static_cast<size_t>(i - 1)] / 2 + hist[static_cast<size_t>(i)] +
                         hist[static_cast<size_t>(i + 1)] / 2);
    }
    return W;
}

// Builds the words of a sub-block anew from its loose components, so earlier words must have been
// dissolved first. The direction sets the allowances: half a character along the text and 3 pixels
// across it, or a third of the present height both ways while undecided.
int re_get_card_word(OCR_SUBBLOCK* S)
{
    if (!usable(S))
        return 1;
    const int q = S->PageParam.present_high;
    const int dir = attr(S->attri, OCR_ATTR_DIRECTION);
    int dx, dy, letter = 0;
    if (dir == 1) {
        letter = OCR_DIR_HORIZONTAL;
        S->nCharSize = get_present_high_by_dir(S->lpCpnt, &S->PageParam, letter);
        // Half the present height is the floor here, so a character size of 0 or one far too small
        // does not break the row apart.
        dx = std::max(S->nCharSize / 2, q / 2);
        dy = 3;
    } else if (dir == 2) {
        letter = OCR_DIR_VERTICAL;
        S->nCharSize = get_present_high_by_dir(S->lpCpnt, &S->PageParam, letter);
        dx = 3;
        dy = S->nCharSize / 2;
    } else {
        dx = dy = q / 3;
    }
    seg_Word* words = nullptr;
    if (!seg::gatherWords(S->lpCpnt, dx, dy, words)) {
        // No record: the words made so far give their components back.
        while (usable(words)) {
            seg_Word* k = words;
            words = k->lpNext;
            while (usable(k->lpCpnt)) {
                seg_component* m = k->lpCpnt;
                // The component is taken off the word before push overwrites its link.
                k->lpCpnt = m->lpNext;
                push(S->lpCpnt, m);
            }
            k->lpCpnt = nullptr;
            k->lpNext = nullptr;
            word_free(k);
        }
        return -1;
    }
    // The words own the components now; keeping the old head would leave them in two lists.
    S->lpCpnt = nullptr;
    if (usable(words))
        cpnt_merge_word(words, dx, dy);
    int n = 0;
    for (seg_Word* w = words; usable(w); w = w->lpNext) {
        for (seg_component* c = w->lpCpnt; usable(c); c = c->lpNext)
            c->lpNext2 = c->lpNext;
        w->nSize = letter ? get_present_high_by_dir(w->lpCpnt, &S->PageParam, letter)
                          : get_present_high(w->lpCpnt, &S->PageParam);
        // Size and type are set before the cut, which needs the type, and they are taken after the
        // merge, when the words have their full contents.
        w->nWordType = GetWdType(w, q - S->PageParam.size_margin, q, 1);
        if (w->nWordType < 13)
            re_cut_word(w, w->nWordType, &S->PageParam);
        ++n;
    }
    S->lpWord = words;
    // Holds words, not lines; merge_card_title_sblk relies on it to recognise single-word
    // sub-blocks.
    S->nLineCount = n;
    return 1;
}

// Cuts sub-blocks at each rule that crosses them far enough. Returns -1 as soon as a cut fails,
// leaving the cuts already made in place.
int check_line_part_card(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    bool cut = false;
    for (int list : {OCR_BLK_HLINE, OCR_BLK_VLINE}) {
        const bool rows = list == OCR_BLK_HLINE;
        for (const seg_component* L = block->lpCpnt[list]; usable(L); L = L->lpNext) {
            OCR_SUBBLOCK* S = block->lpSubBlock;
            while (usable(S)) {
                // Taken before the cut, so that a new piece is not tested against the same rule;
                // later rules do meet it.
                OCR_SUBBLOCK* next = S->lpNext;
                const bool overlap = L->y2 >= S->coord.top && L->y1 <= S->coord.bottom && L->x1 <= S->coord.right &&
                                     L->x2 >= S->coord.left;
                // The rule has to cover about half of the sub-block: one from x 0 to 50 gives 102,
                // so a sub-block with an extent of up to 101 is cut.
                const bool spans = rows ? extentW(S->coord) < 2 * (L->x2 - L->x1) + 2
                                        : extentH(S->coord) < 2 * (L->y2 - L->y1) + 2;
                if (S->nState != 5 && overlap && spans) {
                    // The first rectangle is the part above or to the left of the rule, ending
                    // where the rule begins.
                    card.newBdry[0] = S->coord;
                    (rows ? card.newBdry[0].bottom : card.newBdry[0].right) = rows ? L->y1 : L->x1;
                    if (part_win(S, 1, card.newBdry) == -1)
                        return -1;
                    S->nState = 2;
                    // A successor other than the saved one is the piece the cut added, and it gets
                    // the same state.
                    if (usable(S->lpNext) && S->lpNext != next)
                        S->lpNext->nState = 2;
                    cut = true;
                }
                S = next;
            }
        }
    }
    // Lists and original windows need renewing only after a cut, while the parameters below are
    // computed in any case.
    if (cut) {
        seg_compact_subblock(&block->lpSubBlock);
        reassign_orig_wins(&block->lpSubBlock);
    }
    for (OCR_SUBBLOCK* S = block->lpSubBlock; usable(S); S = S->lpNext)
        calculate_sblk_para(S);
    return 1;
}

} // extern "C"

namespace {

// The words of one block's sub-blocks dissolved into their loose lists.
void dissolveBlockWords(OCR_BLOCK* block)
{
    // The called function works through the whole block list, as its use in Block_Post shows, so
    // the block is detached for the call and linked again afterwards.
    OCR_BLOCK* next = block->lpNext;
    block->lpNext = nullptr;
    put_sblk_word_to_cpnt(block);
    block->lpNext = next;
}

} // namespace

// Large components found the sub-blocks, the ordinary ones join those nearby, and the text
// sub-blocks are put in front. Words are then used once to settle the direction, dissolved, and
// built again with gaps that suit it; joining titles and the final checks follow. Returns -1 only
// if the large components cannot be assigned.
extern "C" int card_blocking(OCR_PAGE_IMAGE* page, OCR_BLOCK* block, int /*unused*/)
{
    if (!usable(block))
        return 1;
    updateDefault(card.blockingDir, block);
    distribute_line_cpnt(block);
    distribute_image_cpnt(block);
    if (assign_cpnt_list_to_win(&block->lpCpnt[OCR_BLK_LARGE_CPNT], block) == -1)
        return -1;
    // The sub-blocks hold these components now. On failure the head is left as it is, since the
    // return comes before this line.
    block->lpCpnt[OCR_BLK_LARGE_CPNT] = nullptr;

    const int p = block->PageParam.present_high;
    const int dir = attr(block->attri, OCR_ATTR_DIRECTION);
    // Gaps are wide along the text and narrow across it: 60 and 10 for a present height of 20 in a
    // direction 1 block, 40 both ways if the direction is open.
    const int dx = dir == 1 ? 3 * p : dir == 2 ? p / 2 : 2 * p;
    const int dy = dir == 1 ? p / 2 : dir == 2 ? 3 * p : 2 * p;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        if (usable(s->lpWord))
            cpnt_merge_word(s->lpWord, dx, dy);
        absort_cpnt_near_sblk(s, &block->lpCpnt[OCR_BLK_CPNT], p / 3, 0);
    }
    merge_large_card_sblk(block);

    // Text sub-blocks come before the title sub-blocks.
    OCR_SUBBLOCK head{};
    obtain_text_sblk(block, &head);
    // The local head only carries the list; its sub-blocks are linked before those of the block,
    // and the head is cleared so it no longer refers to them.
    if (usable(head.lpNext)) {
        OCR_SUBBLOCK* last = head.lpNext;
        while (usable(last->lpNext))
            last = last->lpNext;
        last->lpNext = usable(block->lpSubBlock) ? block->lpSubBlock : nullptr;
        block->lpSubBlock = head.lpNext;
        head.lpNext = nullptr;
    }
    seg_compact_subblock(&block->lpSubBlock);
    check_line_part_card(block);

    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        const int sd = attr(s->attri, OCR_ATTR_DIRECTION);
        const int ph = s->nCharSize;
        // Half a character along the text is allowed here, and nothing at all while the direction
        // is undecided.
        const int wx = sd == 1 ? ph / 2 : sd == 2 ? 3 : 0;
        const int wy = sd == 1 ? 3 : sd == 2 ? ph / 2 : 0;
        if (usable(s->lpWord))
            cpnt_merge_word(s->lpWord, wx, wy);
        for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
            w->nSize = get_present_high(w->lpCpnt, &s->PageParam);
            w->nWordType = GetWdType(w, s->nCharSize, s->PageParam.present_high, 1);
        }
        // Mode 2 counts votes by word type, so it has to follow the loop that sets the types.
        set_card_attribute(s, 2, card.blockingDir);
    }
    // These words were made with gaps chosen before the direction was known, so they are given up
    // and rebuilt by re_get_card_word.
    dissolveBlockWords(block);
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext)
        re_get_card_word(s);
    check_part_card(&block->lpSubBlock);
    // Needs the word counts just set by re_get_card_word. The sub-blocks it empties are removed by
    // the compaction that follows, before parameters are computed.
    merge_card_title_sblk(block);
    seg_compact_subblock(&block->lpSubBlock);
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext)
        calculate_sblk_para(s);
    merge_colon_word(block, block->lpSubBlock);
    seg_compact_subblock(&block->lpSubBlock);
    refine_card_cpnt(page, block);
    post_process_card_blk(block);
    seg_compact_subblock(&block->lpSubBlock);
    // Original windows are renewed after the last merges and cuts, so the final step works with
    // the current boxes.
    reassign_orig_wins(&block->lpSubBlock);
    obtain_final_card(block);
    return 1;
}
