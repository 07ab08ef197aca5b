// Final card sub-blocks: components too tall for their card line are cut at
// the gaps of the page image's profile; every card sub-block is cut at the
// blank bands of its profile, pieces that continue one another are joined,
// directions settled and the components handed back to the loose lists; a
// Latin-alphabet card keeps no kernel words or components.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/Profile.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using seg::attr;
using seg::usable;

// Band edges of the sub-block being cut, cleared and refilled by get_card_sblk_word; line_no
// counts the entries in use. Successive calls share them, so nothing here outlasts the next cut.
int32_t UP[SEG_BLANK_ENTRIES];
int32_t DOWN[SEG_BLANK_ENTRIES];
int line_no = 0;

// The words of one block's sub-blocks dissolved into their loose lists
// (the blocks after it are not touched).
void dissolveWords(OCR_BLOCK* block)
{
    OCR_BLOCK* next = block->lpNext;
    block->lpNext = nullptr;
    put_sblk_word_to_cpnt(block);
    block->lpNext = next;
}

// With no usable component in the loose list both boxes stay as setEmpty leaves them.
void rebuildFromLoose(OCR_SUBBLOCK* s)
{
    seg::setEmpty(s->coord);
    seg::setEmpty(s->ori_coord);
    for (const seg_component* c = s->lpCpnt; usable(c); c = c->lpNext) {
        seg::growWork(s->coord, c);
        seg::growPage(s->ori_coord, c);
    }
}

void freeList(seg_component*& list)
{
    seg_free_cpnt_list(usable(list) ? list : nullptr);
    list = nullptr;
}

} // namespace

extern "C" {

// Cuts c at the positions binimg_profile returns. A c from y 100 to 190 with positions 130 and 160
// gives new pieces 100-130 and 130-160, while c itself shrinks to 160-190. If no piece can be
// made, c is unchanged.
void get_card_cpnt_profile(const OCR_PAGE_IMAGE* page, seg_component* c, int letter)
{
    if (!page || !usable(c))
        return;
    const bool rows = letter == OCR_DIR_HORIZONTAL;
    const OCR_COORDINATE rect{c->ox1, c->oy1, c->ox2, c->oy2};
    OCR_PROFILE_RESULT result{};
    result.lpPos = static_cast<int16_t*>(OCR_malloc(2));
    result.lpKind = static_cast<int16_t*>(OCR_malloc(2));
    if (result.lpPos && result.lpKind &&
        binimg_profile(page, &rect, letter, OCR_PROFILE_PLAIN, &result, 20, 0) == 1 && result.count > 0) {
        seg_component* pieces = nullptr;
        int pos = rows ? c->y1 : c->x1;
        bool dry = false;
        for (int k = 0; k < result.count && !dry; ++k) {
            seg_component* n = cpnt_alloc();
            if (!usable(n)) {
                dry = true; // c keeps the rest from here
                break;
            }
            *n = seg_component{};
            n->x1 = n->ox1 = rows ? c->x1 : pos;
            n->x2 = n->ox2 = rows ? c->x2 : result.lpPos[k];
            n->y1 = n->oy1 = rows ? pos : c->y1;
            n->y2 = n->oy2 = rows ? result.lpPos[k] : c->y2;
            // Across the cut the work and page boxes can differ, so the page box takes c's page
            // extent in place of the work extent written above.
            if (rows) {
                n->ox1 = c->ox1;
                n->ox2 = c->ox2;
            } else {
                n->oy1 = c->oy1;
                n->oy2 = c->oy2;
            }
            // Copied whole: nRun and nPixel on a piece are the figures of the uncut component, not
            // a share of them.
            n->nLabel = c->nLabel;
            n->nLineFlag = c->nLineFlag;
            n->nRun = c->nRun;
            n->nPixel = c->nPixel;
            pos = result.lpPos[k];
            n->lpNext = n->lpNext2 = pieces;
            pieces = n;
        }
        if (pieces) {
            (rows ? c->y1 : c->x1) = pos;
            (rows ? c->oy1 : c->ox1) = pos;
            // Pieces were pushed on the front, so the list now reads c, last piece back to first
            // piece, then c's old successor: 160-190, 130-160, 100-130 with the numbers above.
            seg_component* last = pieces;
            while (usable(last->lpNext))
                last = last->lpNext;
            last->lpNext = last->lpNext2 = usable(c->lpNext) ? c->lpNext : nullptr;
            c->lpNext = c->lpNext2 = pieces;
        }
    }
    OCR_free(result.lpPos);
    OCR_free(result.lpKind);
}

// Reaches the components through the words, so it has to run before the words are dissolved.
void refine_card_cpnt(const OCR_PAGE_IMAGE* page, OCR_BLOCK* block)
{
    if (!usable(block))
        return;
    // Carries over between sub-blocks: one without direction 1 or 2 uses the last direction seen,
    // and those ahead of the first such direction are skipped.
    int letter = 0;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        const int dir = attr(s->attri, OCR_ATTR_DIRECTION);
        if (dir == 2)
            letter = OCR_DIR_VERTICAL;
        else if (dir == 1)
            letter = OCR_DIR_HORIZONTAL;
        if (!letter || s->nCharSize <= 0)
            continue;
        for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
            for (seg_component* c = w->lpCpnt; usable(c);) {
                // Taken before the cut, because the pieces are inserted right behind c and would
                // otherwise be measured and cut again.
                seg_component* next = c->lpNext;
                const int extent = letter == OCR_DIR_HORIZONTAL ? c->y2 - c->y1 : c->x2 - c->x1;
                // With nCharSize 20 an extent of 33 (1.65) is cut and one of 31 (1.55) is left.
                if (static_cast<float>(extent) / static_cast<float>(s->nCharSize) > 1.6)
                    get_card_cpnt_profile(page, c, letter);
                c = usable(next) ? next : nullptr;
            }
    }
}

// Finds blank bands from the boxes of the loose components and moves what lies behind the first
// band into new sub-blocks linked after S; S keeps the rest. The words must be dissolved and
// nCharSize set beforehand, as the band search takes both from S.
int get_card_sblk_word(OCR_SUBBLOCK* S)
{
    if (!usable(S))
        return 1;
    const int dir = attr(S->attri, OCR_ATTR_DIRECTION);
    if (dir != 1 && dir != 2)
        return 1;
    const bool h = dir == 1;
    const int lo = h ? S->coord.top : S->coord.left;
    const int hi = h ? S->coord.bottom : S->coord.right;
    // The profile is indexed by absolute coordinate and sized from hi, so a negative or huge hi is
    // turned away before the allocation.
    if (hi < 0 || hi > (1 << 24))
        return 1;
    std::vector<int32_t> profile(static_cast<size_t>(hi) + 20, 0);
    for (const seg_component* c = S->lpCpnt; usable(c); c = c->lpNext) {
        const int64_t w = h ? static_cast<int64_t>(c->x2) - c->x1 : static_cast<int64_t>(c->y2) - c->y1;
        const int a = h ? c->y1 : c->x1, b = h ? c->y2 : c->x2;
        seg::addToProfile(profile, a, w);
        // Inner rows lend half their weight to both neighbours, but no further than a and b, so
        // gaps between components stay empty. A component 10 wide on rows 5 to 9 adds 15, 15, 20,
        // 15, 15.
        for (int64_t y = static_cast<int64_t>(a) + 1; y < b && y < static_cast<int64_t>(profile.size()); ++y) {
            seg::addToProfile(profile, y, w);
            seg::addToProfile(profile, y - 1, w / 2);
            seg::addToProfile(profile, y + 1, w / 2);
        }
        seg::addToProfile(profile, b, w);
    }
    std::fill(std::begin(UP), std::end(UP), 0);
    std::fill(std::begin(DOWN), std::end(DOWN), 0);
    line_no = cut_get_blanks(lo, hi, profile.data(), S->nCharSize, UP, DOWN);
    if (line_no > 0 && h)
        check_part_card_bdry(S->nCharSize, 3 * S->nCharSize / 2, lo, hi, &line_no, UP, DOWN);
    if (line_no <= 0)
        return 1;
    OCR_SUBBLOCK* first = nullptr;
    OCR_SUBBLOCK* last = nullptr;
    for (int i = 0; i < line_no; ++i) {
        OCR_SUBBLOCK* N = subblock_alloc();
        if (!usable(N))
            break; // S keeps what no piece took
        // merge_card_sblk passes over state 3, so the pieces of such a sub-block must carry it to
        // stay apart as well.
        if (S->nState == 3)
            N->nState = 3;
        N->PageParam = S->PageParam;
        // A piece runs from the middle of one band to the middle of the next, the last one to hi.
        // Bands 40-50 and 90-100 with hi 150 give 45-95 and 95-150. A centre at 95 fits both; the
        // first piece takes it, since it is then gone from S.
        const int from = (UP[i] + DOWN[i]) / 2;
        const int to = i + 1 < line_no ? (UP[i + 1] + DOWN[i + 1]) / 2 : hi;
        seg_component** link = &S->lpCpnt;
        while (usable(*link)) {
            seg_component* c = *link;
            const int64_t centre = h ? (static_cast<int64_t>(c->y1) + c->y2) / 2 : (static_cast<int64_t>(c->x1) + c->x2) / 2;
            if (centre >= from && centre <= to) {
                *link = usable(c->lpNext) ? c->lpNext : nullptr;
                c->lpNext = c->lpNext2 = usable(N->lpCpnt) ? N->lpCpnt : nullptr;
                N->lpCpnt = c;
            } else {
                link = &c->lpNext;
            }
        }
        N->nCharSize = get_present_high(N->lpCpnt, &S->PageParam);
        rebuildFromLoose(N);
        set_attribute(OCR_ATTR_DIRECTION, N->attri, h ? 1 : 2);
        (last ? last->lpNext : first) = N;
        last = N;
    }
    // Unlinking above mended lpNext alone; lpNext2 is brought back in step here.
    for (seg_component* c = S->lpCpnt; usable(c); c = c->lpNext)
        c->lpNext2 = c->lpNext;
    if (first) {
        last->lpNext = usable(S->lpNext) ? S->lpNext : nullptr;
        S->lpNext = first;
    }
    S->nCharSize = get_present_high(S->lpCpnt, &S->PageParam);
    rebuildFromLoose(S);
    return 1;
}

int merge_card_sblk(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const int p = block->PageParam.present_high;
    // A zero divisor gives 0, which fails the lower bounds below: in direction 1 a sub-block with
    // no character size is never joined.
    auto ratio = [](int a, int b) { return b ? static_cast<float>(a) / static_cast<float>(b) : 0.0f; };
    for (OCR_SUBBLOCK* I = block->lpSubBlock; usable(I); I = I->lpNext) {
        const int dir = attr(I->attri, OCR_ATTR_DIRECTION);
        if (I->nState == 5 || I->nState == 3 || dir == 3)
            continue;
        OCR_SUBBLOCK* J = block->lpSubBlock;
        while (usable(J)) {
            if (J == I || J->nState == 5 || J->nState == 3 || attr(J->attri, OCR_ATTR_DIRECTION) != dir) {
                J = J->lpNext;
                continue;
            }
            int near = p / 3, far = 2 * p;
            bool merge = false;
            if (dir == 1) {
                // A one-line sub-block doubles near, and one more than three characters high
                // narrows far. With p 30, near is 10 and far 60; two one-line sub-blocks give near
                // 40, a tall one gives far 45.
                for (const OCR_SUBBLOCK* K : {I, J}) {
                    const float r = ratio(K->coord.bottom - K->coord.top, K->nCharSize);
                    if (r > 0.75 && r < 1.25)
                        near *= 2;
                    else if (r > 3.0)
                        far = 3 * p / 2;
                }
                if (std::abs(I->coord.top - J->coord.top) < near && std::abs(I->coord.bottom - J->coord.bottom) < near) {
                    // Negative when the two overlap sideways, which passes the test too; 10-100
                    // and 130-200 give 30.
                    const int g = std::max(I->coord.left, J->coord.left) - std::min(I->coord.right, J->coord.right);
                    const float rp = ratio(I->nCharSize, J->nCharSize);
                    merge = g < far && rp > 0.25 && rp < 3.0;
                }
            } else if (std::abs(I->coord.left - J->coord.left) < near &&
                       std::abs(I->coord.right - J->coord.right) < near) {
                const int g = std::max(I->coord.top, J->coord.top) - std::min(I->coord.bottom, J->coord.bottom);
                merge = g < far;
            }
            if (!merge) {
                J = J->lpNext;
                continue;
            }
            seg::grow(I->coord, J->coord);
            seg::grow(I->ori_coord, J->ori_coord);
            // Only loose components are carried over, so the words must have been dissolved before
            // the join.
            if (usable(J->lpCpnt)) {
                seg_component* tail = I->lpCpnt;
                while (usable(tail) && usable(tail->lpNext))
                    tail = tail->lpNext;
                if (usable(tail))
                    tail->lpNext = tail->lpNext2 = J->lpCpnt;
                else
                    I->lpCpnt = J->lpCpnt;
            }
            J->lpCpnt = nullptr;
            J->nState = 5;
            J = block->lpSubBlock;
        }
    }
    seg_compact_subblock(&block->lpSubBlock);
    return 1;
}

// The order matters: words are dissolved first because cut and join handle loose components only,
// the size is measured before the cut that uses it, and missing directions are filled in after the
// join, which compares them.
int obtain_final_card(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    card_update_default_dir(2, block);
    dissolveWords(block);
    for (OCR_SUBBLOCK* S = block->lpSubBlock; usable(S);) {
        // Saved before the cut, so the new pieces linked behind S are not cut a second time.
        OCR_SUBBLOCK* next = S->lpNext;
        calculate_sblk_para(S);
        const int dir = attr(S->attri, OCR_ATTR_DIRECTION);
        S->nCharSize = dir == 1   ? get_present_high_by_dir(S->lpCpnt, &S->PageParam, OCR_DIR_HORIZONTAL)
                       : dir == 2 ? get_present_high_by_dir(S->lpCpnt, &S->PageParam, OCR_DIR_VERTICAL)
                                  : get_present_high(S->lpCpnt, &S->PageParam);
        get_card_sblk_word(S);
        S = next;
    }
    merge_card_sblk(block);
    for (OCR_SUBBLOCK* S = block->lpSubBlock; usable(S); S = S->lpNext) {
        const int dir = attr(S->attri, OCR_ATTR_DIRECTION);
        if (dir != 1 && dir != 2)
            set_card_attribute(S, 3, card_default_dir(2));
        set_attribute(OCR_ATTR_TYPE, S->attri, 1);
    }
    dissolveWords(block);
    const int dataType = attr(block->attri, OCR_ATTR_DATA_TYPE);
    if (dataType >= 1 && dataType <= 7) {
        for (OCR_SUBBLOCK* S = block->lpSubBlock; usable(S); S = S->lpNext) {
            free_all_sblk_cpnt(S);
            // The heads are nulled right after the free so that later walks do not meet freed
            // components.
            S->lpWord = nullptr;
            S->lpCpnt = nullptr;
            S->lpSmallCpnt = nullptr;
        }
        for (int list : {OCR_BLK_SMALL_CPNT, OCR_BLK_HLINE, OCR_BLK_VLINE, OCR_BLK_IMAGE_CPNT, OCR_BLK_LINE_CAND})
            freeList(block->lpCpnt[list]);
    }
    return 1;
}

} // extern "C"
