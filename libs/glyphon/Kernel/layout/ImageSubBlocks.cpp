// Image sub-blocks: picture components grouped into picture sub-blocks that
// take the touching pieces of small text windows, outlying small components
// turned into noise sub-blocks, pictures absorbing what they cover, and
// pictures too small dropped.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>

using seg::usable;

// Returns 2 when b lies in a, 3 when a lies in b, 1 for the partial overlaps tested below and
// otherwise 0; tol loosens the tests. Equal boxes give 2, as that test comes first. Boxes are
// ordered left, top, right, bottom, and out may be null.
int bdry_relation(const int32_t* a, const int32_t* b, int32_t* out, int tol)
{
    enum { L, T, R, B };
    auto within = [tol](const int32_t* outer, const int32_t* inner) {
        return inner[L] >= outer[L] - tol && inner[R] <= outer[R] + tol && inner[T] >= outer[T] - tol &&
               inner[B] <= outer[B] + tol;
    };
    auto corner = [&](int x, int y) {
        return b[L] - tol <= x && x <= b[R] + tol && b[T] - tol <= y && y <= b[B] + tol;
    };
    auto put = [out](int l, int t, int r, int bt) {
        if (out) {
            out[L] = l;
            out[T] = t;
            out[R] = r;
            out[B] = bt;
        }
    };
    if (within(a, b)) {
        put(b[L], b[T], b[R], b[B]);
        return 2;
    }
    if (within(b, a)) {
        put(a[L], a[T], a[R], a[B]);
        return 3;
    }
    if (corner(a[L], a[T])) {
        put(a[L], a[T], b[R], std::min(a[B], b[B]));
        return 1;
    }
    if (corner(a[R], a[T])) {
        put(b[L], a[T], a[R], std::min(a[B], b[B]));
        return 1;
    }
    if (corner(a[L], a[B])) {
        put(a[L], std::max(a[T], b[T]), b[R], a[B]);
        return 1;
    }
    // Boxes a 0,0,100,100 and b 50,50,150,150 with tol 0 end here: a's lower right corner is in b,
    // and out becomes 50,50,100,100.
    if (corner(a[R], a[B])) {
        put(b[L], std::max(a[T], b[T]), a[R], a[B]);
        return 1;
    }
    // Crossing boxes, b the upright bar and a the level one: they overlap although no corner of a
    // lies in b.
    if (b[L] >= a[L] - tol && b[R] <= a[R] + tol && a[T] >= b[T] - tol && a[B] <= b[B] + tol) {
        put(b[L], a[T], b[R], a[B]);
        return 1;
    }
    if (a[L] >= b[L] - tol && a[R] <= b[R] + tol && b[T] >= a[T] - tol && b[B] <= a[B] + tol) {
        put(a[L], b[T], a[R], b[B]);
        return 1;
    }
    return 0;
}

namespace {

// Views the struct as four consecutive int32_t in the order left, top, right, bottom, so its
// member order must not change.
const int32_t* rectOf(const OCR_COORDINATE& r) { return &r.left; }

void pushSblk(OCR_SUBBLOCK*& head, OCR_SUBBLOCK* s)
{
    s->lpNext = head;
    head = s;
}

void appendList(OCR_SUBBLOCK** head, OCR_SUBBLOCK* list)
{
    if (!usable(list))
        return;
    if (!usable(*head)) {
        *head = list;
        return;
    }
    OCR_SUBBLOCK* last = *head;
    while (usable(last->lpNext))
        last = last->lpNext;
    last->lpNext = list;
}

// Value 4 in attribute 6 is what the later passes recognise a picture by. PageParam has to be
// copied too, because merging reads its margins from the sub-block.
void makePicture(OCR_SUBBLOCK* s, const OCR_PAGE_PARAM& param)
{
    s->PageParam = param;
    set_attribute(5, s->attri, 4);
    set_attribute(6, s->attri, 4);
}

// Groups the picture components of *pictures; on failure *pictures holds the
// components not yet handled (each handled one is in exactly one sub-block).
int mergePictures(OCR_SUBBLOCK** head, seg_component** pictures, const OCR_PAGE_PARAM* param)
{
    // Kept apart from *head until the end, so that new pictures are not searched as windows that
    // give up pieces.
    OCR_SUBBLOCK* made = nullptr;
    int result = 1;
    while (usable(*pictures)) {
        seg_component* c = *pictures;
        seg_component* next = c->lpNext;
        const int w = c->x2 - c->x1 + 1, h = c->y2 - c->y1 + 1;
        const int big = std::max(w, h), small = std::min(w, h);
        const float density = static_cast<float>(static_cast<uint32_t>(c->nPixel)) /
                              (static_cast<float>(big) * static_cast<float>(small));
        // Long, sparse components are freed and not grouped: 400 by 200 with 6000 pixels has
        // density 0.075 and goes if 400 exceeds len_1_5in.
        if (density < 0.1 && big > param->len_1_5in) {
            *pictures = next;
            cpnt_free(c);
            continue;
        }
        OCR_SUBBLOCK* taker = nullptr;
        for (OCR_SUBBLOCK* s = made; usable(s); s = s->lpNext) {
            const int m = s->PageParam.size_margin;
            const OCR_COORDINATE wide{s->coord.left - m, s->coord.top - m, s->coord.right + m, s->coord.bottom + m};
            // Overlapping boxes are not enough: one of the sub-block's words must accept c too, or
            // the search goes on.
            if (seg::overlaps(wide, seg::workRect(c)) && merge_imgcpnt_to_imgword(c, s) == 1) {
                taker = s;
                break;
            }
        }
        if (taker) {
            *pictures = next;
            seg::growWork(taker->coord, c);
            seg::growPage(taker->ori_coord, c);
            c->lpNext2 = c->lpNext;
            continue;
        }
        OCR_SUBBLOCK* s = nullptr;
        if (set_cpnt_sblk(&s, c) == -1) {
            result = -1;
            break;
        }
        *pictures = next;
        makePicture(s, *param);
        s->nState = 512;
        pushSblk(made, s);
    }
    for (OCR_SUBBLOCK* s = made; usable(s); s = s->lpNext) {
        // Passes repeat until one moves nothing, so windows that gave up no piece before are tried
        // again after a move.
        for (bool any = true; any;) {
            any = false;
            for (OCR_SUBBLOCK* t = *head; usable(t); t = t->lpNext) {
                const int ph5 = 5 * t->nCharSize;
                // Windows larger than five characters both ways are left whole. With nCharSize 20,
                // 300 by 120 is skipped and 300 by 60 is searched. A size of 0 skips any window
                // with positive width and height.
                if (ph5 < t->coord.bottom - t->coord.top && ph5 < t->coord.right - t->coord.left)
                    continue;
                if (seg::overlaps(t->coord, s->coord) && remove_cpnt_to_image(t, s) != 0)
                    any = true;
            }
        }
    }
    appendList(head, made);
    return result;
}

bool looksLikeText(const OCR_SUBBLOCK* t, int thr)
{
    const OCR_PAGE_PARAM& p = t->PageParam;
    return t->nCharSize >= thr && t->nCharSize >= p.min_char_size - p.size_margin &&
           t->coord.right - t->coord.left + 1 >= p.min_char_size &&
           t->coord.bottom - t->coord.top + 1 >= p.min_char_size;
}

} // namespace

// On success c belongs to the new word and its links are cut, so the caller must save lpNext
// beforehand. On -1 neither c nor *out has been changed. PageParam is left for the caller to fill.
int set_cpnt_sblk(OCR_SUBBLOCK** out, seg_component* c)
{
    seg_Word* w = word_alloc();
    if (!usable(w))
        return -1;
    OCR_SUBBLOCK* s = subblock_alloc();
    if (!usable(s)) {
        word_free(w);
        return -1;
    }
    w->x1 = c->x1, w->x2 = c->x2, w->y1 = c->y1, w->y2 = c->y2;
    w->ox1 = c->ox1, w->ox2 = c->ox2, w->oy1 = c->oy1, w->oy2 = c->oy2;
    w->lpCpnt = c;
    w->nState = 1;
    w->nCpntCount = 1;
    w->nSize = std::max(c->x2 - c->x1 + 1, c->y2 - c->y1 + 1);
    w->lpNext = nullptr;
    s->coord = seg::workRect(c);
    s->ori_coord = seg::pageRect(c);
    s->lpWord = w;
    s->nLineCount = 1;
    s->nState = 1;
    c->lpNext = c->lpNext2 = nullptr;
    *out = s;
    return 1;
}

// The first word to accept c takes it. The sub-block's PageParam must already be filled, as the
// tolerances come from it, and growing the sub-block's boxes is left to the caller.
int merge_imgcpnt_to_imgword(seg_component* c, OCR_SUBBLOCK* s)
{
    const int dx = s->PageParam.seg_width_diff, dy = s->PageParam.seg_high_diff;
    for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        if (cpnt_check_in(c, w, 1, dx, dy) == 1) {
            cpnt_adjust_word(c, w);
            return 1;
        }
    }
    return 0;
}

int remove_cpnt_to_image(OCR_SUBBLOCK* t, OCR_SUBBLOCK* s) { return seg::moveTouchingCpnts(t, s, false, 1); }

// The head is passed by value and the components change owner, so the caller must not go on using
// its pointer as the list. to_image calls mergePictures directly, which advances the block's own
// head.
int cpnt_merge_imgblk(OCR_SUBBLOCK** head, seg_component* pictures, const OCR_PAGE_PARAM* param)
{
    seg_component* rest = pictures;
    return head && param ? mergePictures(head, &rest, param) : -1;
}

// Mode 5 tests sub-blocks of any type, 1 leaves pictures out and 4 takes pictures alone. The
// result is 1 for a hit, 0 for none and -1 when a type cannot be read.
int check_data_in_bdry(const int32_t* r, OCR_SUBBLOCK** head, int tol, int mode)
{
    for (OCR_SUBBLOCK* s = head ? *head : nullptr; usable(s); s = s->lpNext) {
        if (s->nState == 5)
            continue;
        if (mode != 5) {
            const int type = get_attribute(6, s->attri, nullptr);
            if (type == -1)
                return -1;
            if ((mode == 1 && type == 4) || (mode == 4 && type != 4))
                continue;
        }
        int32_t out[4];
        const int k = bdry_relation(rectOf(s->coord), r, out, tol);
        if (k == 2 || k == 3)
            return 1;
        // A partial overlap may fall on blank space between the words, so a word has to be met as
        // well.
        if (k == 1)
            for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
                const OCR_COORDINATE wr = seg::workRect(w);
                if (bdry_relation(rectOf(wr), r, out, tol) >= 1)
                    return 1;
            }
    }
    return 0;
}

// Pictures take over the words and area of what they cover. An absorbed sub-block is marked 5 and
// skipped from then on, but unlinked only after the loops, since both still walk the list.
int recheck_imgsblk(OCR_SUBBLOCK** head)
{
    if (!head || !usable(*head))
        return 1;
    const int thr = static_cast<int>((*head)->PageParam.present_high * 0.5);
    for (OCR_SUBBLOCK* a = *head; usable(a); a = a->lpNext) {
        if (a->nState == 5)
            continue;
        const int aType = get_attribute(6, a->attri, nullptr);
        if (aType == -1)
            return -1;
        if (aType != 4)
            continue;
        for (OCR_SUBBLOCK* t = *head; usable(t); t = t->lpNext) {
            if (t == a || t->nState == 5)
                continue;
            const int type = get_attribute(6, t->attri, nullptr);
            if (type == -1)
                return -1;
            int32_t out[4];
            const int k = bdry_relation(rectOf(t->coord), rectOf(a->coord), out, t->PageParam.size_margin);
            // Types 1 and 2 are absorbed only when they lie inside the picture and do not look
            // like text; other types, pictures included, go on any relation found within the
            // margin.
            const bool absorb = type == 1 || type == 2 ? k == 3 && !looksLikeText(t, thr) : k >= 1;
            if (!absorb)
                continue;
            seg::grow(a->ori_coord, t->ori_coord);
            seg::grow(a->coord, t->coord);
            seg::appendWords(a, t);
            t->nState = 5;
        }
    }
    seg_compact_subblock(head);
    return 1;
}

// Takes over the noise list: once it is joined to *head, *noise is nulled even if the absorbing
// pass fails, so that no sub-block is in two lists. An empty *head simply becomes the noise list,
// without that pass.
int nsblk_merge_imgsblk(OCR_SUBBLOCK** noise, OCR_SUBBLOCK** head)
{
    if (!head)
        return -1;
    if (!usable(*head)) {
        *head = noise ? *noise : nullptr;
    } else {
        appendList(head, noise ? *noise : nullptr);
        if (recheck_imgsblk(head) == -1) {
            if (noise)
                *noise = nullptr;
            return -1;
        }
    }
    if (noise)
        *noise = nullptr;
    for (OCR_SUBBLOCK* s = *head; usable(s); s = s->lpNext) {
        if (s->nState == 5)
            continue;
        const int type = get_attribute(6, s->attri, nullptr);
        if (type == -1)
            return -1;
        const int m = s->PageParam.min_char_size;
        // One short side is enough to drop a picture: with m 10, x from 5 to 14 gives 9 and goes,
        // while 5 to 15 gives 10 and stays if the height allows.
        if (type == 4 && (s->coord.right - s->coord.left < m || s->coord.bottom - s->coord.top < m))
            s->nState = 5;
    }
    seg_compact_subblock(head);
    return 1;
}

// Small components that no sub-block other than a picture covers leave the block's small list for
// noise sub-blocks; one within small_size of an existing noise sub-block joins it.
int noise_merge_sblk(OCR_BLOCK* B, OCR_SUBBLOCK** noise)
{
    if (!usable(B) || !noise)
        return -1;
    // A reference, so that unlinking the first component changes the block's own head.
    seg_component*& small = B->lpCpnt[OCR_BLK_SMALL_CPNT];
    seg_component* prev = nullptr;
    seg_component* c = small;
    while (usable(c)) {
        seg_component* next = c->lpNext;
        const OCR_COORDINATE r = seg::workRect(c);
        if (check_data_in_bdry(rectOf(r), &B->lpSubBlock, B->PageParam.size_margin, 1) == 1) {
            // prev moves on only past components that stay in the list.
            prev = c;
            c = next;
            continue;
        }
        OCR_SUBBLOCK* taker = nullptr;
        for (OCR_SUBBLOCK* s = *noise; usable(s); s = s->lpNext) {
            int32_t out[4];
            if (bdry_relation(rectOf(r), rectOf(s->coord), out, B->PageParam.small_size) >= 1) {
                taker = s;
                break;
            }
        }
        OCR_SUBBLOCK* made = nullptr;
        if (!taker && set_cpnt_sblk(&made, c) == -1) {
            // c has not left the small list: nothing is lost
            recheck_imgsblk(noise);
            return -1;
        }
        // The saved next is needed here, because set_cpnt_sblk has already cut c's own links.
        if (prev)
            prev->lpNext = prev->lpNext2 = next;
        else
            small = next;
        if (taker) {
            seg_Word* w = taker->lpWord;
            if (usable(w)) {
                c->lpNext = c->lpNext2 = w->lpCpnt;
                w->lpCpnt = c;
                ++w->nCpntCount;
            } else {
                c->lpNext = c->lpNext2 = taker->lpSmallCpnt;
                taker->lpSmallCpnt = c;
            }
            seg::growPage(taker->ori_coord, c);
            seg::growWork(taker->coord, c);
        } else {
            makePicture(made, B->PageParam);
            pushSblk(*noise, made);
        }
        c = next;
    }
    recheck_imgsblk(noise);
    return 1;
}

// If grouping the pictures fails, -1 is returned and the components not yet handled stay on the
// image list. A failure in the noise steps does not change the result of 1.
int to_image(OCR_BLOCK* B)
{
    if (!usable(B))
        return -1;
    if (mergePictures(&B->lpSubBlock, &B->lpCpnt[OCR_BLK_IMAGE_CPNT], &B->PageParam) == -1)
        return -1;
    B->lpCpnt[OCR_BLK_IMAGE_CPNT] = nullptr;
    OCR_SUBBLOCK* noise = nullptr;
    if (noise_merge_sblk(B, &noise) != -1)
        nsblk_merge_imgsblk(&noise, &B->lpSubBlock);
    else
        appendList(&B->lpSubBlock, noise); // the noise sub-blocks made keep their components
    return 1;
}
