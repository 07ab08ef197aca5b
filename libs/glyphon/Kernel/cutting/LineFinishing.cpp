// Closing steps of character cutting: each character's data type from its
// character type, large rejected squares offered to the solid-symbol
// recogniser, stray components removed where they only widen a character,
// empty characters dropped, and the sub-block's font attributes copied down.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CharSizeStat.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>

namespace {

// Line cutting's mark on a component it attached from the left-overs.
constexpr int kAttachedFromLeftOvers = 32;

// cMark is assigned through int8_t, so it is compared as an unsigned byte; a mark of 128 or more
// would otherwise turn negative and never match.
bool readWhileCutting(const OCR_CHAR* c) { return static_cast<uint8_t>(c->cMark) == CCH_MARK_READ; }

// Without a validity function in the engine table no code is kept, so set_char_attribute_of_line
// then re-marks each type 1 character that was read while cutting.
bool kanjiKept(int code)
{
    const auto valid = recog_engines()->valid_kanji_in_prercg;
    return valid && valid(code) != 0;
}

// Rebuilds both boxes and the sizes from the components that remain, and so must follow a removal.
// With no components left the boxes stay inverted; remove_null_character then drops the record.
void remeasure(OCR_CHAR* ch)
{
    OCR_COORDINATE page{32767, 32767, -32767, -32767};
    OCR_COORDINATE work{32767, 32767, -32767, -32767};
    for (const seg_component* c = ch->lpCpnt; c; c = c->lpNext) {
        page = {std::min(page.left, c->ox1), std::min(page.top, c->oy1), std::max(page.right, c->ox2),
                std::max(page.bottom, c->oy2)};
        work = {std::min(work.left, c->x1), std::min(work.top, c->y1), std::max(work.right, c->x2),
                std::max(work.bottom, c->y2)};
    }
    ch->ori_coord = page;
    ch->coord = work;
    ch->nWidth = work.right - work.left + 1;
    ch->nHeight = work.bottom - work.top + 1;
}

// Removes the flagged components of a wide (or tall) character that lie
// beside its body; answers whether any went.
bool removeStrays(OCR_CHAR* ch, float W, float H)
{
    // Oversize starts a tenth above the average: against 40, a width of 45 counts and 43 does not.
    // The caller guarantees that W and H are above zero.
    const bool wide = static_cast<float>(ch->nWidth) / W >= 1.1f;
    const bool tall = static_cast<float>(ch->nHeight) / H >= 1.1f;
    if (!wide && !tall)
        return false;
    OCR_COORDINATE body{32767, 32767, -32767, -32767};
    // The body is the box of the components that line cutting did not attach.
    for (const seg_component* c = ch->lpCpnt; c; c = c->lpNext)
        if (!(c->nLineFlag & kAttachedFromLeftOvers))
            body = {std::min(body.left, c->x1), std::min(body.top, c->y1), std::max(body.right, c->x2),
                    std::max(body.bottom, c->y2)};
    bool columns = false;
    // Width is tried first, and only if the body is narrower than the whole character, since
    // otherwise the strays are not what widens it. A character 50 wide with a body of 38 is judged
    // by columns; one with a body of 50 falls through to the height test.
    if (wide && body.right - body.left + 1 < ch->nWidth)
        columns = true;
    else if (!(tall && body.bottom - body.top + 1 < ch->nHeight))
        return false;
    bool removed = false;
    seg_component* prev = nullptr;
    seg_component* c = ch->lpCpnt;
    while (c) {
        seg_component* next = c->lpNext;
        // An attached component stays if it overlaps the body on the judged axis. With a body from
        // 10 to 40, one at 38 to 46 stays and one at 42 to 46 goes. If all components are
        // attached, the body is inverted and they all go.
        const bool stays = !(c->nLineFlag & kAttachedFromLeftOvers) ||
                           (columns ? body.left < c->x2 && c->x1 < body.right : body.top < c->y2 && c->y1 < body.bottom);
        if (stays) {
            prev = c;
        } else {
            if (prev) {
                // The predecessor takes over both links of the removed component; at the head only
                // lpCpnt has to move.
                prev->lpNext = next;
                prev->lpNext2 = c->lpNext2;
            } else {
                ch->lpCpnt = next;
            }
            // The links are cleared before the component goes back to the pool, so it no longer
            // leads into the chain; next was saved beforehand for the walk.
            c->lpNext = c->lpNext2 = nullptr;
            cpnt_free(c);
            removed = true;
        }
        c = next;
    }
    return removed;
}

} // namespace

int set_char_attribute_of_line(OCR_LINE* line)
{
    if (!line || OCR_ALLOC_FAILED(line))
        return 1;
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        switch (c->nType) {
        case 0:
            // A rejected type 0 character becomes type 4, though both types get data type 7.
            if (c->Code[0] == OCR_CODE_REJECT)
                c->nType = 4;
            set_attribute(OCR_ATTR_DATA_TYPE, c->attri, 7);
            break;
        case 1:
            // A type 1 reading made during cutting whose code is not accepted as a valid ideograph
            // is re-marked 16. It still gets data type 119, as that depends on the type alone.
            if (readWhileCutting(c) && !kanjiKept(c->Code[0]))
                c->cMark = 16;
            set_attribute(OCR_ATTR_DATA_TYPE, c->attri, 119);
            break;
        case 2: case 3: case 4: case 14: set_attribute(OCR_ATTR_DATA_TYPE, c->attri, 7); break;
        case 11: case 12: case 13: case 15: set_attribute(OCR_ATTR_DATA_TYPE, c->attri, 48); break;
        default: break;
        }
    }
    return 1;
}

int recognize_solid_symbol_per_line(OCR_LINE* line, const AVG_PARA* avg)
{
    if (!line || OCR_ALLOC_FAILED(line) || !avg)
        return 1;
    const int W = avg->avg_width, H = avg->avg_height;
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        const int h = c->ori_coord.bottom - c->ori_coord.top + 1;
        const int w = c->ori_coord.right - c->ori_coord.left + 1;
        const long r = w < 1 ? 1000 : static_cast<long>(h) * 100 / w;
        // Only rejected, nearly square characters above two thirds of the average both ways are
        // offered. With averages of 40, a box 40 wide and 38 high gives 95 and goes on; 30 wide
        // and 40 high gives 133 and does not. A width below 1 gives 1000 and drops out.
        if (c->Code[0] == OCR_CODE_REJECT && r > 75 && r < 125 && w > (2 * W) / 3 && h > (2 * H) / 3)
            recognize_solid_symbol_character(cch_bin_img, c);
    }
    return 1;
}

int remove_null_character(OCR_LINE* line)
{
    // link points at the pointer that leads to the current record, so the head and later records
    // are unlinked in the same way. It stays put after a removal, so the successor is examined
    // next and runs of empty characters all go. The line itself must not be null.
    OCR_CHAR** link = &line->lpChar;
    while (OCR_CHAR* c = *link) {
        if (c->lpCpnt) {
            link = &c->lpNext;
            continue;
        }
        *link = c->lpNext;
        c->lpNext = nullptr;
        char_free(c);
    }
    return 1;
}

int remove_noise_between_two_lines(OCR_SUBBLOCK* s)
{
    if (!s || OCR_ALLOC_FAILED(s))
        return 1;
    // Stores fresh averages in the sub-block before they are used as limits; the check below also
    // keeps removeStrays from dividing by zero.
    get_average_chinese_size_of_subblock(s, &s->AvgPara, cch_language);
    const int W = s->AvgPara.avg_width, H = s->AvgPara.avg_height;
    if (W <= 0 || H <= 0)
        return 1;
    for (OCR_LINE* line = s->lpLine; line && !OCR_ALLOC_FAILED(line); line = line->lpNext) {
        if (line->small_attached == 0)
            continue;
        // Characters read while cutting keep all their components. Emptied characters are dropped
        // only after this loop, because freeing them inside it would break the walk along lpNext.
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
            if (!readWhileCutting(c) && removeStrays(c, static_cast<float>(W), static_cast<float>(H)))
                remeasure(c);
        remove_null_character(line);
    }
    return 1;
}

// The face goes to the line's attributes but to cFontFace on each character, where only its low
// byte fits; the size class goes to the attributes of both.
int set_font_face_to_each_char(OCR_SUBBLOCK* s)
{
    if (!s || OCR_ALLOC_FAILED(s))
        return 1;
    int face = 0, sizeClass = 0;
    get_attribute(OCR_ATTR_FONT_FACE, s->attri, &face);
    get_attribute(OCR_ATTR_SIZE_CLASS, s->attri, &sizeClass);
    for (OCR_LINE* line = s->lpLine; line && !OCR_ALLOC_FAILED(line); line = line->lpNext) {
        set_attribute(OCR_ATTR_FONT_FACE, line->attri, face);
        set_attribute(OCR_ATTR_SIZE_CLASS, line->attri, sizeClass);
        for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
            set_attribute(OCR_ATTR_SIZE_CLASS, c->attri, sizeClass);
            c->cFontFace = static_cast<uint8_t>(face);
        }
    }
    return 1;
}

// Clears the wall scores so that later additions start from zero; marks and readings are kept, and
// a null line is accepted.
int reset_LeftWall(OCR_LINE* line)
{
    for (OCR_CHAR* c = line ? line->lpChar : nullptr; c; c = c->lpNext)
        c->cWall = 0;
    return 1;
}
