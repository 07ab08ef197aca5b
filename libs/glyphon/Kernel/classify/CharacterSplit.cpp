// Splitting one character record in two at a cut position and reading both
// halves again as Chinese characters.
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"

#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <cstring>

extern "C" int SplitCharacterIntoTwoPart(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int position, int direction)
{
    if (!ch)
        return 1;
    OCR_CHAR* second = char_alloc();
    if (OCR_ALLOC_FAILED(second) || !second)
        return 1; // no record to split into: the character stays as it is, nothing is linked
    second->lpNext = ch->lpNext;
    ch->lpNext = second;
    UpdateBoundaryBetweenCharacters(page, ch, second, position, direction);
    recognize_chinese_character(page, ch);
    std::memcpy(second->attri, ch->attri, sizeof second->attri);
    second->nType = ch->nType;
    recognize_chinese_character(page, second);
    return 1;
}
