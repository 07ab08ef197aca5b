// Page fix-ups of look-alike characters: white squares by size, Korean
// look-alikes, capitals and alphanumerics, the suspect re-check of a whole
// page and the dictionary passes started from it.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostMark.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/KoreanNeural.h"
#include "libs/glyphon/Kernel/classify/KoreanParticles.h"
#include "libs/glyphon/Kernel/classify/KoreanVowelStrokes.h"
#include "libs/glyphon/Kernel/classify/NeuralSettling.h"
#include "libs/glyphon/Kernel/recheck/KoreanWords.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/cutting/Cutting.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

constexpr int kWhiteSquare = -6;
constexpr int kAnyDataType = 119;

bool textDirection(const OCR_SUBBLOCK* s) { return s->nKind == OCR_DIR_HORIZONTAL || s->nKind == OCR_DIR_VERTICAL; }

bool tableBlock(const OCR_BLOCK* b)
{
    int v = 0;
    return get_attribute(OCR_ATTR_TABLE, b->attri, &v) == 1 && v == 1;
}

// The code goes first; the count rises when below 10.
void putFirst(OCR_CHAR* c, int code)
{
    if (c->nCandidate < 10)
        ++c->nCandidate;
    const int n = std::clamp(c->nCandidate, 1, 10);
    for (int i = n - 1; i > 0; --i)
        c->Code[i] = c->Code[i - 1];
    c->Code[0] = code;
}

// The view of the page the re-reads work on.
OCR_PAGE_IMAGE pageView(const PAGEINFO* page)
{
    OCR_PAGE_IMAGE view{};
    set_attribute(OCR_ATTR_USER_DB, view.attri, page->swUserTrainedDB);
    std::memcpy(view.command, page->command, sizeof view.command);
    view.nResolution = GetImageResolution(&page->PageImg);
    view.nBinHandle = page->PageImg.nBinHandle;
    view.nWidthByte = page->PageImg.wWidthByte;
    view.nHeight = page->PageImg.wHeight;
    return view;
}

// A character and the one after it made one ideograph's record.
void joinWithNext(OCR_CHAR* c) { merge_with_next_characters(c, RECOG_TYPE_CHINESE, kAnyDataType); }

// The dictionary paths, of any length (empty when none is set).
std::string path(const char* p) { return p ? std::string(p) : std::string(); }

// The lengths of the runs of characters looked up as words of the list
// around a Traditional character: its two-character words (包裹, 裹著) and
// the longer ones it stands in (包裹的).
constexpr int kShortestListedWord = 2;
constexpr int kLongestListedWord = 4;
// Big5's double-byte codes start above the single bytes.
constexpr uint16_t kLastSingleByte = 0xFF;

// A character and its neighbours on the line, as many either side as a
// word of the list may hold beside it; blank records end them.
struct Neighbourhood {
    std::array<OCR_CHAR*, 2 * kLongestListedWord - 1> chars{};
    size_t count = 0;
    size_t self = 0; // the character's place among them
};

// Whether the first readings of the neighbourhood, with `code` in the
// character's place, make a word of the list that holds that place.
bool inListedWord(_TypeDefLoadZirkBinParam* dictionary, const Neighbourhood& around, int code)
{
    const auto big5 = [&](size_t i) -> uint16_t {
        const int index = i == around.self ? code : around.chars[i]->Code[0];
        return index > 0 ? Index_to_BIG5(index) : 0;
    };
    for (size_t n = kShortestListedWord; n <= kLongestListedWord; ++n) {
        const size_t from = around.self + 1 > n ? around.self + 1 - n : 0;
        for (size_t first = from; first <= around.self && first + n <= around.count; ++first) {
            std::array<char, 2 * kLongestListedWord + 2> key{}; // ends in a zero code
            bool whole = true;
            for (size_t i = 0; i < n && whole; ++i) {
                const uint16_t c = big5(first + i);
                whole = c > kLastSingleByte;
                key[2 * i] = static_cast<char>(c >> 8);
                key[2 * i + 1] = static_cast<char>(c & 0xFF);
            }
            if (whole && FindZirkBin(dictionary, key.data()))
                return true;
        }
    }
    return false;
}

bool blankRecord(const OCR_CHAR* c) { return c->nType == OCR_CHAR_TYPE_BLANK || c->Code[0] == OCR_CODE_BLANK; }

// Settles the line's Traditional look-alikes by the neural classifier and
// the character counts. A frequent first reading (裏) is also weighed
// against a rarer look-alike (裹) where the word list names that one with
// the neighbours (包裹): the list often names the frequent one there too
// (包裏), so the dictionary passes after this one keep either, and only the
// image can tell them apart.
void settleTraditionalLine(OCR_PAGE_IMAGE* view, OCR_LINE* line, _TypeDefLoadZirkBinParam* dictionary)
{
    constexpr size_t kSide = kLongestListedWord - 1;
    std::array<OCR_CHAR*, kSide> before{}; // the characters before, nearest last
    size_t settled = 0;                    // how many of them stand there
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        if (blankRecord(c)) {
            settled = 0;
            continue;
        }
        Neighbourhood around;
        for (size_t i = 0; i < settled; ++i)
            around.chars[around.count++] = before[kSide - settled + i];
        around.self = around.count;
        around.chars[around.count++] = c;
        for (OCR_CHAR* next = c->lpNext; next && !blankRecord(next) && around.count < around.chars.size();
             next = next->lpNext)
            around.chars[around.count++] = next;
        const auto named = [&](int code) { return dictionary && inListedWord(dictionary, around, code); };
        glyphon::classify::settleTraditional(view, c, named);
        std::move(before.begin() + 1, before.end(), before.begin());
        before[kSide - 1] = c;
        settled = std::min(settled + 1, kSide);
    }
}

} // namespace

extern "C" {

int ChineseOnly(OCR_SUBBLOCK* sblk)
{
    const int t = sblk ? recheck::dataType(sblk->attri) : 0;
    return (t & 0x70) && !(t & 0x07) ? 1 : 0;
}

int check_similar_character_by_size_per_sblk(OCR_SUBBLOCK* sblk, OCR_PAGE_IMAGE* view)
{
    if (!sblk || (nDudoLanguage != 0 && nDudoLanguage != 1))
        return 1;
    const int lookAlike = nDudoLanguage == 0 ? 39 : 1468;
    const long ref = static_cast<long>(sblk->nCharSize) * sblk->nCharSize;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        OCR_CHAR* first = l->lpChar;
        while (first && first->Code[0] != lookAlike)
            first = first->lpNext;
        if (!first)
            continue;
        calculate_fone_face_id_per_line(l, view);
        int face = 0;
        get_attribute(OCR_ATTR_FONT_FACE, l->attri, &face);
        const long limit = (face & (4 | 8 | 32)) ? ref * 7 / 10 : (face & 1) ? ref * 8 / 10 : ref * 9 / 10;
        for (OCR_CHAR* c = first; c; c = c->lpNext)
            if (c->Code[0] == lookAlike && static_cast<long>(c->nWidth) * c->nHeight > limit)
                putFirst(c, kWhiteSquare);
    }
    return 1;
}

int check_similar_character_by_size(PAGEINFO* page, OCR_PAGE_IMAGE* view)
{
    if (!page)
        return 1;
    recheck::forEachSubBlock(page->lpBlock, [view](OCR_SUBBLOCK* s) {
        if (textDirection(s) && !BePureEnglish(s))
            check_similar_character_by_size_per_sblk(s, view);
    });
    return 1;
}

int recog_ksc_similar_char(PAGEINFO* page, OCR_PAGE_IMAGE* view, int flag)
{
    if (!page)
        return 1;
    recheck::forEachSubBlock(page->lpBlock, [&](OCR_SUBBLOCK* s) {
        if (!textDirection(s))
            return;
        recheck::forEachChar(s, [&](OCR_CHAR* c) {
            recognize_ksc_similar_character(view, c, flag);
            settle_korean_by_neural_engine(view, c);
            settle_korean_vowel_strokes(view, c);
        });
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
            settle_korean_syllables_read_as_latin(view, l);
            settle_korean_question_marks(view, l);
            settle_korean_particles(l);
            repair_korean_words(l, pParamP_All);
        }
    });
    return 1;
}

int settle_traditional_look_alikes(PAGEINFO* page, OCR_PAGE_IMAGE* view)
{
    if (!page)
        return 1;
    recheck::forEachSubBlock(page->lpBlock, [&](OCR_SUBBLOCK* s) {
        if (!textDirection(s))
            return;
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            settleTraditionalLine(view, l, pParamP_All);
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            settle_traditional_read_as_latin(view, l, joinWithNext);
    });
    return 1;
}

int process_capital_and_small_english(OCR_BLOCK* blocks)
{
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        if (!ChineseOnly(s) && !BePureEnglish(s))
            process_capital_english_per_sblk(s, static_cast<char>(nDudoLanguage));
    });
    return 1;
}

int process_alpha_numeric(OCR_PAGE_IMAGE* view, OCR_BLOCK* blocks)
{
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext) {
        const bool table = tableBlock(b);
        const int cap = table ? calculate_capital_height_per_table_blk(b) : 0;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            if (ChineseOnly(s) || BePureEnglish(s))
                continue;
            if (table)
                s->cap_threshold = cap;
            process_alpha_numeric_per_sblk(view, s);
        }
    }
    return 1;
}

int SuspenseRateTooHigh(OCR_BLOCK* blocks)
{
    long all = 0, doubtful = 0;
    recheck::forEachSubBlock(blocks, [&](OCR_SUBBLOCK* s) {
        recheck::forEachChar(s, [&](OCR_CHAR* c) {
            if (c->Code[0] <= 0)
                return;
            ++all;
            doubtful += recheck::suspect(c) ? 1 : 0;
        });
    });
    const long rate = all ? doubtful * 100 / all : 100;
    return rate > 20 ? 1 : 0;
}

int RecheckSuspensiveCharacterByOthersEngine(OCR_SUBBLOCK* sblk, OCR_PAGE_IMAGE* view, char codepage)
{
    const auto pure = recog_engines()->recognize_chinese_character_by_pure_Tfeat;
    if (!pure)
        return 1;
    recheck::forEachChar(sblk, [&](OCR_CHAR* c) {
        if (c->nType != 1 || !recheck::suspect(c) || MustRerecognize(c, codepage) != 1)
            return;
        OCR_CHAR copy = *c;
        copy.recog_method = 1;
        pure(view, &copy);
        const int c1 = IndexPatch(codepage, copy.Code[0]);
        const int c2 = IndexPatch(codepage, copy.Code[1]);
        const int old1 = c->Code[0];
        const int old2 = c->Code[1];
        if (c1 == old1) {
            OCR_InsertCandidate(c->Code, 1, 2, c2, -'^', 0);
            return;
        }
        const int front = c2 == old1 && c1 != old2 ? c2 : c1;
        if (front != old1 && !recheck::rereadMayReplace(view, c, codepage, front))
            return;
        if (c2 == old1 && c1 != old2)
            OCR_InsertCandidate(c->Code, 0, 2, c2, c1, -'\\');
        else
            OCR_InsertCandidate(c->Code, 0, 2, c1, c2, -'%');
        c->recheck_mark = 1;
        c->recheck_code = old1;
    });
    return 1;
}

int RecheckSuspensiveCharacter(PAGEINFO* page)
{
    if (!page)
        return 1;
    OCR_PAGE_IMAGE view = pageView(page);
    const char language = static_cast<char>(nDudoLanguage);
    recheck::forEachSubBlock(page->lpBlock, [&](OCR_SUBBLOCK* s) {
        if (!BePureEnglish(s))
            RecheckSuspensiveCharacterByGeometry(s, &view, language, 7);
    });
    const bool tooMany = SuspenseRateTooHigh(page->lpBlock) == 1;
    recheck::forEachSubBlock(page->lpBlock, [&](OCR_SUBBLOCK* s) {
        if (tooMany)
            RecheckSuspensiveCharacterByOthersEngine(s, &view, language);
        else if (!BePureEnglish(s))
            RecheckSuspensiveCharacterByNeighborhood(s, &view, language);
    });
    return 1;
}

int SpellingMarkPage(PAGEINFO* page, int mode)
{
    if (!page || !bDudoPOSTloaded)
        return 1;
    const std::string user = path(GetUserDictionary(nDudoLanguage));
    const std::string hidden = path(GetHiddenDictionary());
    PostMark(page->lpBlock, user.c_str(), hidden.c_str(), page, mode, 0);
    return 1;
}

int SpellingCheckPage(PAGEINFO* page, int mode)
{
    if (!page || !bDudoPOSTloaded)
        return 1;
    const std::string user = path(GetUserDictionary(nDudoLanguage));
    const std::string hidden = path(GetHiddenDictionary());
    PostMarkAndChange(page->lpBlock, user.c_str(), hidden.c_str(), page, mode, 0);
    return 1;
}

} // extern "C"
