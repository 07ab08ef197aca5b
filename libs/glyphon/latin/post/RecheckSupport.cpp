/*
 * Edits the linked character records of a line in place and cuts their images from the page. A new
 * code swaps slots with the old first one, and a join moves the right neighbour's boxes and
 * component chain to the left record before that neighbour is freed. joinIntoLeft reads left->next
 * without a test, so a next record must exist.
 */
#include "libs/glyphon/latin/post/RecheckSupport.h"

#include "libs/glyphon/latin/engine/CharImageCopy.h"
#include "libs/glyphon/latin/post/LinePost.h"

#include <algorithm>

namespace glyphon::latin::fre::recheck {

void replaceKeepingOld(OCN_CHAR* c, uint16_t t)
{
    const uint16_t old = c->codes[0];
    int16_t pos = 0;
    if (!FRE_Find_If(c, t, &pos) || pos <= 0)
        pos = static_cast<int16_t>(FRE_GetLastIndex(c));
    if (pos <= 0 || pos >= OCN_CODE_COUNT)
        pos = OCN_CODE_COUNT - 1;
    c->codes[pos] = old;
    c->codes[0] = t;
}

OCN_RECT unite(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool recordImage(const OCN_IMAGE* page, const OCN_CHAR* record, std::vector<uint8_t>& bits)
{
    const OCN_RECT box = record->box;
    // Box edges are inclusive: left 5 and right 14 give W 10, stored in two bytes a row.
    const int W = box.right - box.left + 1, H = box.bottom - box.top + 1;
    if (W < 1 || H < 1 || W > PENG_MAX_SIDE || H > PENG_MAX_SIDE)
        return false;
    const int rowBytes = (W + 7) / 8;
    bits.assign(static_cast<size_t>(rowBytes) * H + 32, 0);
    OCN_CHAR_IMAGE img{};
    img.pixels = bits.data();
    img.box = box;
    img.cpnt_list = record->cpnt_list;
    img.bits = 1;
    img.row_bytes = static_cast<int16_t>(rowBytes);
    img.width = static_cast<int16_t>(W);
    img.height = static_cast<int16_t>(H);
    return CopyImageDataToBuffer(page, &img, 0) != 0;
}

void joinIntoLeft(OCN_CHAR* left)
{
    OCN_CHAR* right = left->next;
    left->box = unite(left->box, right->box);
    left->deskew_box = unite(left->deskew_box, right->deskew_box);
    if (OCN_CPNT* last = left->cpnt_list) {
        while (last->next)
            last = last->next;
        last->next = last->link = right->cpnt_list;
    } else {
        left->cpnt_list = right->cpnt_list;
    }
    // Cleared before the free because these components now hang on left's list.
    right->cpnt_list = nullptr;
    left->next = right->next;
    right->next = nullptr;
    ocn_char_free(right);
}

} // namespace glyphon::latin::fre::recheck
