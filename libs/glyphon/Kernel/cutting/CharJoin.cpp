// Joining a character record with the one after it, and raising the walls
// around a joined character. Every stage of cutting and re-checking that
// merges pieces goes through these two.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>

namespace {

// Pieces a record stands for: its count once counted, else 17 for a
// single-byte character from 33 to 127 (a Latin piece) and 1 for anything
// else.
int pieces(const OCR_CHAR* ch)
{
    const int counted = static_cast<int8_t>(ch->part_count);
    if (counted > 0)
        return counted;
    const int code = ch->Code[0] == OCR_CODE_REJECT ? ch->Code[1] : ch->Code[0];
    return code > -128 && code < -32 ? 17 : 1;
}

// A certain wall added, and at least a certain wall kept: a wall that
// wraps past 127 comes back as 16.
void raiseWall(OCR_CHAR* ch)
{
    ch->cWall = static_cast<int8_t>(static_cast<uint8_t>(ch->cWall + cch_wsp_create_wall));
    ch->cWall = std::max<int8_t>(ch->cWall, cch_wsp_create_wall);
}

// The classifier's Korean re-check joins characters through this part.
[[maybe_unused]] const bool offeredToClassifier = (recog_offer_merge_with_next(merge_with_next_characters), true);

} // namespace

void merge_with_next_characters(OCR_CHAR* c, int type, int dataType)
{
    if (!c || OCR_ALLOC_FAILED(c) || !c->lpNext || OCR_ALLOC_FAILED(c->lpNext))
        return;
    OCR_CHAR* n = c->lpNext;
    // The count is a signed byte: eight Latin pieces (136) would wrap to a
    // negative value, which reads as "not counted", so it stops at 127.
    c->part_count = static_cast<uint8_t>(std::min(pieces(c) + pieces(n), 127));
    seg_component* last = c->lpCpnt;
    while (last && last->lpNext)
        last = last->lpNext;
    for (seg_component* p = n->lpCpnt; p; p = p->lpNext) {
        c->ori_coord.left = std::min(c->ori_coord.left, p->ox1);
        c->ori_coord.top = std::min(c->ori_coord.top, p->oy1);
        c->ori_coord.right = std::max(c->ori_coord.right, p->ox2);
        c->ori_coord.bottom = std::max(c->ori_coord.bottom, p->oy2);
        c->coord.left = std::min(c->coord.left, p->x1);
        c->coord.top = std::min(c->coord.top, p->y1);
        c->coord.right = std::max(c->coord.right, p->x2);
        c->coord.bottom = std::max(c->coord.bottom, p->y2);
    }
    if (last)
        last->lpNext = last->lpNext2 = n->lpCpnt;
    else
        c->lpCpnt = n->lpCpnt;
    n->lpCpnt = nullptr;
    c->lpNext = n->lpNext;
    n->lpNext = nullptr;
    char_free(n);
    c->cMark = 0;
    c->nType = type;
    c->nWidth = c->coord.right - c->coord.left + 1;
    c->nHeight = c->coord.bottom - c->coord.top + 1;
    set_attribute(OCR_ATTR_DATA_TYPE, c->attri, dataType);
}

void create_wall_around_char(OCR_CHAR* c)
{
    if (!c || OCR_ALLOC_FAILED(c))
        return;
    raiseWall(c);
    if (c->lpNext && !OCR_ALLOC_FAILED(c->lpNext))
        raiseWall(c->lpNext);
}
