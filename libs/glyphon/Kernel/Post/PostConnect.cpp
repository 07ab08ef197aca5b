// Connection-table unmarking and horizontal title direction.
#include "libs/glyphon/Kernel/Post/PostConnect.h"

#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostRule.h"
#include "libs/glyphon/Kernel/Post/PostTrigram.h"

namespace {

using namespace post;

constexpr int kTitleStyle = 2;

} // namespace

extern "C" {

int unmarkcharacter_by_connection_table_per_sblk(OCR_SUBBLOCK* s, signed char, int singlePhrase)
{
    if (!s)
        return 1;
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        const OCR_CHAR* previous = nullptr;
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
            // The successor of a line's last character is the first of the
            // next line.
            OCR_CHAR* next = c->lpNext ? c->lpNext : l->lpNext ? l->lpNext->lpChar : nullptr;
            if (next && word_connect(&Post_SimCnct, firstIndex(c), firstIndex(next))) {
                setMark(c, 0);
                setMark(next, 0);
            } else if (singlePhrase && is_single_phrase(firstIndex(c)) > 0 &&
                       (previous ? firstIndex(previous) : 0) >= 0 && (next ? firstIndex(next) : 0) >= 0) {
                setMark(c, 0);
            }
            previous = c;
        }
    }
    return 1;
}

int unmarkcharacter_by_connection_table(OCR_BLOCK* blocks, signed char codePage, int singlePhrase)
{
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            unmarkcharacter_by_connection_table_per_sblk(s, codePage, singlePhrase);
    if (codePage == JAPANESE_SJIS && blocks) {
        POSTLIST cursor{};
        InitPostList(&cursor, blocks);
        Unmark_trigram_katakana(&cursor);
        Unmark_trigram_kana(&cursor);
    }
    return 1;
}

int BeSinglePhrase(const OCR_CHAR* character)
{
    return character ? is_single_phrase(firstIndex(character)) : 0;
}

int BeConnectedPhrase(const OCR_CHAR* first, const OCR_CHAR* second)
{
    return first && second ? word_connect(&Post_SimCnct, firstIndex(first), firstIndex(second)) : 0;
}

int BeConnectedPhraseExt(int32_t first, int32_t second)
{
    return word_connect(&Post_SimCnct, first, second);
}

OCR_CHAR* check_v_h(OCR_CHAR* first, int32_t* reversed)
{
    if (reversed)
        *reversed = 0;
    if (!first || !first->lpNext)
        return first;
    int forward = 0, backward = 0;
    for (const OCR_CHAR* x = first->lpNext; x->lpNext; x = x->lpNext) {
        forward += word_connect(&Post_SimCnct, firstIndex(x), firstIndex(x->lpNext)) != 0;
        backward += word_connect(&Post_SimCnct, firstIndex(x->lpNext), firstIndex(x)) != 0;
    }
    if (backward <= forward)
        return first;
    OCR_CHAR* previous = nullptr;
    for (OCR_CHAR* c = first; c;) {
        OCR_CHAR* next = c->lpNext;
        c->lpNext = previous;
        previous = c;
        c = next;
    }
    if (reversed)
        *reversed = 1;
    return previous;
}

int process_direction_of_hor_title(OCR_BLOCK* blocks)
{
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            if (s->nKind != OCR_DIR_HORIZONTAL || get_attribute(OCR_ATTR_TYPE, s->attri, nullptr) != kTitleStyle)
                continue;
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
                int32_t flag = 0;
                l->lpChar = check_v_h(l->lpChar, &flag);
                l->reversed[0] = l->reversed[1] = flag;
            }
        }
    return 1;
}

} // extern "C"
