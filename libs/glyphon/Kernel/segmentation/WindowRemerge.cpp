// Window re-merging: how two windows meet, whether a window can be split
// where they meet, moving the words of a region from one window to another
// (or to a new window split off), and deciding a changed window's boundary
// and style again from its words.
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"

#include "libs/glyphon/Kernel/segmentation/WordType.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using seg::usable;

// Histogram indexed by word type. is_graph scales it in place, so it has to be cleared before each
// recount.
std::array<int32_t, 17> WT_acc{};
constexpr std::array<int32_t, 17> kGraphWeight = {0, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 0, 4, 2, 4, 2, 1};

bool within(const OCR_COORDINATE& inner, const OCR_COORDINATE& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Closed intervals: a box sharing just one edge coordinate with r already meets it.
bool meets(int x1, int x2, int y1, int y2, const OCR_COORDINATE& r)
{
    return x1 <= r.right && x2 >= r.left && y1 <= r.bottom && y2 >= r.top;
}

} // namespace

int is_wintmp_overlap(const OCR_SUBBLOCK* A, const OCR_SUBBLOCK* B, OCR_COORDINATE* out, int touch, int margin,
                      int gapX, int gapY)
{
    OCR_COORDINATE r{0, 0, 0, 0};
    int code = 0;
    // B is tested first, so two equal rectangles give 4 and not 2. The margin plays no part in
    // containment.
    if (within(B->coord, A->coord)) {
        r = B->coord;
        code = 4;
    } else if (within(A->coord, B->coord)) {
        r = A->coord;
        code = 2;
    } else {
        // The common area grows by the margin on each side, so windows a small gap apart still
        // meet: with A ending at 100, B starting at 106 and a margin of 5, left is 101 and right
        // 105. At a gap of 10 both are 105 and the strict test fails.
        const int left = std::max(A->coord.left, B->coord.left) - margin;
        const int right = std::min(A->coord.right, B->coord.right) + margin;
        const int top = std::max(A->coord.top, B->coord.top) - margin;
        const int bottom = std::min(A->coord.bottom, B->coord.bottom) + margin;
        if (left < right && top < bottom) {
            r = {left, top, right, bottom};
            code = 1;
        }
    }
    if (out)
        *out = r;
    if (!touch)
        return code;
    // The words are tested even when the rectangles are apart, so the result can be 8 alone.
    if (touch_subblock(A, B, gapX, gapY) == 1)
        return code + 8;
    // A contained window gets a second try with gaps half as wide again, rounded down: 5 becomes
    // 7.
    if ((code == 2 || code == 4) && touch_subblock(A, B, gapX * 3 / 2, gapY * 3 / 2) == 1)
        return code + 8;
    return 0;
}

// Looks for a strip at rect that the words leave free: 1 when no word reaches its column span, 2
// when none reaches its row span. The spans are tested separately, so one word may fill the
// columns and another the rows. A rect of 9 or less in either size gives 0.
int re_check_two_part_sblk(const OCR_SUBBLOCK* s, const OCR_COORDINATE* r)
{
    if (!usable(s) || !r || r->right - r->left <= 9 || r->bottom - r->top <= 9)
        return 0;
    auto meetsSpan = [](int a1, int a2, int lo, int hi) {
        return (a1 >= lo && a1 <= hi) || (a2 >= lo && a2 <= hi) || (a1 <= lo && a2 >= hi);
    };
    bool columns = false, rows = false;
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        columns = columns || meetsSpan(w->x1, w->x2, r->left, r->right);
        rows = rows || meetsSpan(w->y1, w->y2, r->top, r->bottom);
    }
    // Here each word lies wholly left or right of the strip, so a cut there divides no word. A
    // window without words ends here too.
    if (!columns)
        return 1;
    if (!rows)
        return 2;
    return 0;
}

// Answers 1 when types 13, 14 and 16 carry over 70 percent of the weight, or when nothing has
// weight. One word of type 1 and eight of type 13 weigh 6 and 16, a share of 72.7, hence 1.
int is_graph(int32_t* counts)
{
    int64_t total = 0;
    for (size_t i = 0; i < kGraphWeight.size(); ++i) {
        counts[i] *= kGraphWeight[i];
        total += counts[i];
    }
    if (total < 1)
        return 1;
    const float share = 100.0f * static_cast<float>(counts[13] + counts[14] + counts[16]) / static_cast<float>(total);
    return share > 70 ? 1 : 0;
}

// Returns a style code, with 7 for a graph or an oversized single word. A window without words is
// left unchanged and gives 1.
int reget_boundary_sblk(OCR_SUBBLOCK* s)
{
    if (!usable(s) || !usable(s->lpWord))
        return 1;
    // The size has to come first, since GetWdType below takes nCharSize; -1 keeps the old size.
    const int ph = get_present_high_win(s);
    if (ph != -1)
        s->nCharSize = ph;
    // Emptied before the words are added, so the bounds can shrink after words have moved out.
    seg::setEmpty(s->coord);
    seg::setEmpty(s->ori_coord);
    WT_acc.fill(0);
    int words = 0;
    for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        seg::grow(s->coord, w->x1, w->y1, w->x2, w->y2);
        seg::grow(s->ori_coord, w->ox1, w->oy1, w->ox2, w->oy2);
        w->nWordType = GetWdType(w, s->nCharSize, s->PageParam.present_high, 1);
        if (w->nWordType >= 0 && w->nWordType < 17)
            ++WT_acc[static_cast<size_t>(w->nWordType)];
        ++words;
    }
    s->nLineCount = words;
    if (words > 1) {
        if (is_graph(WT_acc.data()))
            return 7;
        // The page's character size as the smallest word height, as the other
        // callers of the judgement pass it: an open judgement is not a title
        // on that account alone.
        return judgement_text_sblk(s, WT_acc.data(), s->PageParam.present_high);
    }
    if (s->nCharSize > s->PageParam.len_1_5in)
        return 7;
    return s->coord.right - s->coord.left <= s->coord.bottom - s->coord.top ? 2 : 1;
}

int re_decide_sblk_style(OCR_SUBBLOCK* s)
{
    if (!usable(s))
        return 1;
    const int style = reget_boundary_sblk(s);
    int direction = 4, regionType = 4;
    // Code 7 has no case of its own there, so both attributes become 4.
    seg_style_attributes(style, &direction, &regionType);
    set_attribute(OCR_ATTR_DIRECTION, s->attri, direction);
    set_attribute(OCR_ATTR_TYPE, s->attri, regionType);
    pre_cut_line_of_sblk(s);
    return 1;
}

// Moves words and small components by relinking them, without copying. Modes 1 and 3 take from B
// into A, 2 and 4 from A into B; 1 and 2 use the rows of rect over the source's whole width, 3 and
// 4 its columns over the source's whole height.
int re_merge_sblk(int mode, OCR_SUBBLOCK* A, OCR_SUBBLOCK* B, const OCR_COORDINATE* rect, int flag)
{
    if (!usable(A) || !rect || mode < 1 || mode > 7 || (mode <= 5 && !usable(B)))
        return 2;
    const OCR_COORDINATE& q = *rect;
    OCR_COORDINATE region{};
    OCR_SUBBLOCK* from = A;
    OCR_SUBBLOCK* to = B;
    switch (mode) {
    case 1:
        region = {std::min(B->coord.left, q.left), q.top, std::max(B->coord.right, q.right), q.bottom};
        from = B, to = A;
        break;
    case 2:
        region = {std::min(A->coord.left, q.left), q.top, std::max(A->coord.right, q.right), q.bottom};
        break;
    case 3:
        region = {q.left, std::min(B->coord.top, q.top), q.right, std::max(B->coord.bottom, q.bottom)};
        from = B, to = A;
        break;
    case 4:
        region = {q.left, std::min(A->coord.top, q.top), q.right, std::max(A->coord.bottom, q.bottom)};
        break;
    case 5:
        region = {std::min(A->coord.left, B->coord.left), std::min(A->coord.top, B->coord.top),
                  std::max(A->coord.right, B->coord.right), std::max(A->coord.bottom, B->coord.bottom)};
        from = B, to = A;
        break;
    case 6:
        region = {q.right, A->coord.top, A->coord.right, A->coord.bottom};
        break;
    default:
        region = {A->coord.left, q.bottom, A->coord.right, A->coord.bottom};
        break;
    }
    OCR_SUBBLOCK* created = nullptr;
    if (mode >= 6) {
        // Allocated before any word is unlinked, so a failure leaves A as it was.
        created = subblock_alloc();
        if (OCR_ALLOC_FAILED(created))
            return 2;
        copy_attribute(OCR_ATTR_DATA_TYPE, A->attri, created->attri);
        created->PageParam = A->PageParam;
        created->coord = region;
        created->lpNext = usable(A->lpNext) ? A->lpNext : nullptr;
        A->lpNext = created;
        to = created;
    }
    // Moved words go to the front of the target's list in source order.
    bool moved = false;
    seg_Word* wordsIn = nullptr;
    seg_Word** wordsTail = &wordsIn;
    // link is the pointer that leads to the current word; after a removal it stays put, as it
    // already leads to the next one. A word that merely touches the region moves whole.
    for (seg_Word** link = &from->lpWord; usable(*link);) {
        seg_Word* w = *link;
        if (meets(w->x1, w->x2, w->y1, w->y2, region)) {
            *link = usable(w->lpNext) ? w->lpNext : nullptr;
            w->lpNext = nullptr;
            *wordsTail = w;
            wordsTail = &w->lpNext;
            moved = true;
        } else {
            link = &w->lpNext;
        }
    }
    if (wordsIn) {
        *wordsTail = usable(to->lpWord) ? to->lpWord : nullptr;
        to->lpWord = wordsIn;
    }
    seg_component* smallIn = nullptr;
    seg_component** smallTail = &smallIn;
    for (seg_component** link = &from->lpSmallCpnt; usable(*link);) {
        seg_component* c = *link;
        if (meets(c->x1, c->x2, c->y1, c->y2, region)) {
            *link = usable(c->lpNext) ? c->lpNext : nullptr;
            c->lpNext = c->lpNext2 = nullptr;
            *smallTail = c;
            smallTail = &c->lpNext;
            moved = true;
        } else {
            link = &c->lpNext;
        }
    }
    // Removals can leave lpNext2 pointing at components that moved away, so it is rebuilt from
    // lpNext.
    for (seg_component* c = from->lpSmallCpnt; usable(c); c = c->lpNext)
        c->lpNext2 = c->lpNext;
    if (smallIn) {
        *smallTail = usable(to->lpSmallCpnt) ? to->lpSmallCpnt : nullptr;
        to->lpSmallCpnt = smallIn;
        for (seg_component* c = smallIn; usable(c); c = c->lpNext)
            c->lpNext2 = usable(c->lpNext) ? c->lpNext : nullptr;
    }
    if (!moved) {
        if (created) {
            A->lpNext = created->lpNext;
            created->lpNext = nullptr;
            subblock_free(created);
        }
        return 2;
    }
    for (OCR_SUBBLOCK* s : {from, to}) {
        // A window left without words gets state 5 but stays in the list with its old bounds, even
        // if it holds loose components.
        if (!usable(s->lpWord)) {
            s->nState = 5;
            continue;
        }
        set_attribute(OCR_ATTR_RELIABLE, s->attri, 1);
        if (flag == 0)
            re_decide_sblk_style(s);
        else
            calculate_sblk_para(s);
    }
    return 1;
}
