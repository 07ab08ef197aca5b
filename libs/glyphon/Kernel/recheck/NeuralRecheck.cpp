// The neural-engine re-check, the middle of the page pipeline's neural flow
// (api/PagePipeline.cpp) in place of its dictionary and suspect passes: it
// reads every unconfirmed ideograph again, first with the new T-feature
// classifier, then with the neural engine, and takes a new reading only where
// it forms a known word with a neighbour.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/Post/PostConnect.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr int kNeuralTag = 47;
constexpr int kGeometryAllPasses = 7;
constexpr char kNewTfeatures = 1;
constexpr char kNeuralEngine = 2;

// The view the re-check reads with: the page's image without skew.
OCR_PAGE_IMAGE recheckView(const PAGEINFO* page)
{
    // Value-initialised, so every field not set below reaches the engines as zero or null.
    OCR_PAGE_IMAGE view{};
    view.nBinHandle = page->PageImg.nBinHandle;
    view.nWidthByte = page->PageImg.wWidthByte;
    view.nHeight = page->PageImg.wHeight;
    set_attribute(OCR_ATTR_USER_DB, view.attri, page->swUserTrainedDB);
    std::memcpy(view.command, page->command, sizeof view.command);
    view.nResolution = GetImageResolution(&page->PageImg);
    return view;
}

// Hands over whole lines because the re-read needs each line's direction, which a per-character
// walk would not give.
template <class Fn>
void forEachLine(OCR_BLOCK* blocks, Fn&& fn)
{
    recheck::forEachSubBlock(blocks, [&](OCR_SUBBLOCK* s) {
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            fn(l);
    });
}

} // namespace

extern "C" {

// Raises doubt on every character. It has to run before UnmarkCharacterByComfirmIndex, which only
// lowers the flag and so depends on this known start.
int ResetCharacterSuspenseIndex(OCR_BLOCK* blocks)
{
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        recheck::forEachChar(s, [](OCR_CHAR* c) { set_attribute(OCR_ATTR_DOUBTFUL, c->attri, 1); });
    });
    return 1;
}

// Lowers doubt where cMark is above 31: a mark of 32 clears the flag, 31 leaves it as it was.
int UnmarkCharacterByComfirmIndex(OCR_BLOCK* blocks)
{
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        recheck::forEachChar(s, [](OCR_CHAR* c) {
            if (c->cMark > 31)
                set_attribute(OCR_ATTR_DOUBTFUL, c->attri, 0);
        });
    });
    return 1;
}

// Tries the code as the second half of a phrase with prev and as the first half with next, against
// both the first reading and the recheck_code of each. A null neighbour is skipped, so a character
// with none gets 0.
int BeConnectedCharacters(int code, OCR_CHAR* prev, OCR_CHAR* next)
{
    if (prev && (BeConnectedPhraseExt(prev->Code[0], code) > 0 || BeConnectedPhraseExt(prev->recheck_code, code) > 0))
        return 1;
    if (next && (BeConnectedPhraseExt(code, next->Code[0]) > 0 || BeConnectedPhraseExt(code, next->recheck_code) > 0))
        return 1;
    return 0;
}

// Works in three sweeps: mark, re-read, accept. They can't be merged, because accepting a
// character looks at the recheck_code of the one after it, which must already have been read.
int CheckSuspectedCharactersBySpecificEngine(PAGEINFO* page, OCR_PAGE_IMAGE* image, char method, int general)
{
    if (!page || !image)
        return 1;
    OCR_BLOCK* blocks = page->lpBlock;
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        recheck::forEachChar(s, [](OCR_CHAR* c) {
            // Writing 0 as well as 1 drops the marks an earlier engine's round left behind.
            c->recheck_mark = c->nType == OCR_CHAR_TYPE_IDEOGRAPH && recheck::suspect(c) ? 1 : 0;
        });
    });
    const auto pureT = recog_engines()->recognize_chinese_character_by_pure_Tfeat;
    forEachLine(blocks, [&](OCR_LINE* l) {
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
            if (!c->recheck_mark)
                continue;
            // The copy is read; the character keeps its own reading.
            OCR_CHAR copy = *c;
            copy.recog_method = static_cast<uint8_t>(method);
            // With general at 0 and no pure T-feature entry set, the copy stays unread. Its code
            // then equals the character's own, and the last sweep leaves that character alone.
            if (general)
                recognize_one_character(image, &copy, l->nDirection == OCR_DIR_VERTICAL ? 1 : 0);
            else if (pureT)
                pureT(image, &copy);
            c->recheck_code = copy.Code[0];
        }
    });
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        // Reset per sub-block, not per line: a line's first character is tested against the last
        // one of the line before, while a line's last character has no next neighbour.
        OCR_CHAR* previous = nullptr;
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
                // An accepted reading goes in at place 0 at once, so the following character is
                // already tested against it through previous.
                if (c->recheck_mark && c->recheck_code != c->Code[0] &&
                    BeConnectedCharacters(c->recheck_code, previous, c->lpNext) == 1)
                    OCR_InsertCandidate(c->Code, 0, 1, c->recheck_code, kNeuralTag, 0);
                previous = c;
            }
    });
    return 1;
}

// Geometry goes first, then one round per engine, then the optional page services. The readings
// change in place in the page's own blocks, and a null page returns 1 with nothing done.
int RecheckByNeuralEngine(PAGEINFO* page)
{
    if (!page)
        return 1;
    OCR_PAGE_IMAGE view = recheckView(page);
    OCR_BLOCK* blocks = page->lpBlock;
    const auto language = static_cast<signed char>(nDudoLanguage);
    recheck::forEachSubBlock(blocks, [&](OCR_SUBBLOCK* s) {
        if (!BePureEnglish(s))
            RecheckSuspensiveCharacterByGeometry(s, &view, language, kGeometryAllPasses);
    });
    // The T-feature round comes first, so the neural round starts from the readings it accepted.
    // Doubt is rebuilt for each engine: raise all, clear by cMark, then apply the connection
    // table. Any other order would let the reset wipe out what the later steps cleared.
    for (const char method : {kNewTfeatures, kNeuralEngine}) {
        ResetCharacterSuspenseIndex(blocks);
        UnmarkCharacterByComfirmIndex(blocks);
        unmarkcharacter_by_connection_table(blocks, language, 0);
        CheckSuspectedCharactersBySpecificEngine(page, &view, method, 1);
    }
    const OCR_KERNEL_SERVICES& services = *OCR_KernelServices();
    // Either service may be unset, and its step is then left out.
    if (services.process_similar_character)
        services.process_similar_character(page->lpBlock, language);
    if (services.SpellingMarkPage)
        services.SpellingMarkPage(page, 4);
    return 1;
}

} // extern "C"
