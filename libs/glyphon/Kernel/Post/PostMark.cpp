// The marking pass and the full correction of a page.
#include "libs/glyphon/Kernel/Post/PostMark.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/PostChg.h"
#include "libs/glyphon/Kernel/Post/PostGrammar.h"
#include "libs/glyphon/Kernel/Post/PostRule.h"
#include "libs/glyphon/Kernel/Post/PostTrigram.h"
#include "libs/glyphon/Kernel/Post/PostUnmark.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace post;

// Runs the post-processing rules over a page in a fixed order chosen by nMyRecogLanguage. PostMark
// marks the characters doubtful, patches their candidates and lets the unmark rules clear marks;
// PostMarkAndChange hands over to one sequence per language, where change steps are mixed in. The
// rules pass results to one another through the characters' doubtful marks and candidate lists, so
// moving a step alters what later ones see. The cursor is set to the first block once and shared
// by the steps, while szUserDic must name the user dictionary before a sequence reaches it.
// Counting comes last, so that it sees the final marks.
constexpr int kSymbolDictionaryWindow = 5, kWordWindow = 18, kShortestWord = 2;

// The user dictionary, read and sorted for one pass.
class UserDictionary {
public:
    // The record is initialised here because the destructor frees it even when load() was not
    // called or failed.
    UserDictionary() { HiddenDicInit(&dic_); }
    ~UserDictionary() { FreeHiddenDic(&dic_); }
    // Copying is ruled out because the destructor of a copy would free the same dictionary a
    // second time.
    UserDictionary(const UserDictionary&) = delete;
    UserDictionary& operator=(const UserDictionary&) = delete;
    // The outcome is kept so that a later step can ask loaded() instead of reading the file again.
    bool load() { return loaded_ = LoadHiddenDic(&dic_, szUserDic, 1) == 1; }
    bool loaded() const { return loaded_; }
    const HIDDIC* get() const { return &dic_; }

private:
    HIDDIC dic_;
    bool loaded_ = false;
};

// Loads the dictionary for this one step and frees it on return; when it cannot be loaded the
// marks stay as they are.
void userDictionaryStep(POSTLIST* cursor)
{
    UserDictionary user;
    if (user.load())
        Unmark_Hidden_Dic(user.get(), cursor, kSymbolDictionaryWindow);
}

// Stores the number of marks in the page record; without a page the number goes to a local and is
// dropped, as the character total is in either case.
void count(POSTLIST* cursor, PAGEINFO* page)
{
    uint16_t characters = 0, marked = 0;
    PostCountMark(cursor, &characters, page ? &page->wMarkedChars : &marked);
}

// The Korean sequence, which Simplified Chinese pages take too.
void hangulSequence(POSTLIST* cursor)
{
    Unmark_Hidden_Dic(&MyHiddic, cursor, kSymbolDictionaryWindow);
    Unmark_connect_word_BIG(cursor, RetTRUE);
    Unmark_phrase(cursor);
    Unmark_common_pattern_BIG(cursor);
    userDictionaryStep(cursor);
    Unmark_common_pattern_BIG(cursor);
    Unmark_symbol_single_BIG(cursor);
    Unmark_digit(cursor);
}

// A step from 25601 to 25610 runs that step alone and leaves the page's mark count untouched;
// another value, 0 for instance, runs the whole sequence.
void japaneseSequence(POSTLIST* cursor, PAGEINFO* page, int32_t step, bool markAll)
{
    const bool single = step >= POST_STEP_PATCH && step <= POST_STEP_CONNECT;
    // True for every step of a full run, but only for the requested one in a single-step run.
    const auto only = [&](int32_t s) { return !single || step == s; };
    if (only(POST_STEP_PATCH)) {
        if (markAll)
            PostMarkAll(page);
        PostPatchAll(page);
    }
    if (only(POST_STEP_ADJUST))
        UnMark_Adjust(cursor);
    if (only(POST_STEP_SIMILAR))
        Change_Similar(cursor);
    if (only(POST_STEP_COMMON_PATTERN))
        Unmark_common_pattern(cursor);
    if (only(POST_STEP_SYMBOL))
        Unmark_symbol_single(cursor);
    if (only(POST_STEP_DIC))
        Unmark_Dic(cursor, kWordWindow, kShortestWord, 0);
    // The four remaining single steps are served here, because in a full run they are interleaved
    // with steps that have no number of their own.
    if (single) {
        if (step == POST_STEP_TRIGRAM_KATAKANA)
            Unmark_trigram_katakana(cursor);
        else if (step == POST_STEP_JDIC)
            Change_JDic(cursor, 0, 335);
        else if (step == POST_STEP_AUXVERB)
            Unmark_AuxVerb(cursor);
        else if (step == POST_STEP_CONNECT)
            Unmark_connect_word_1(cursor, Strict_SJIS_bigram_rule);
        return;
    }
    Unmark_pair(cursor);
    Unmark_common_pattern1(cursor);
    Unmark_common_pattern2(cursor);
    Change_Similar1(cursor);
    Unmark_trigram_katakana(cursor);
    Change_JDic(cursor, 0, 335);
    Unmark_AuxVerb(cursor);
    Unmark_connect_word_1(cursor, Strict_SJIS_bigram_rule);
    // The auxiliary verb rule runs again here and once more below, each time on the marks and
    // candidates left by the steps in between.
    Unmark_AuxVerb(cursor);
    Unmark_trigram_kana(cursor);
    Unmark_and_Change_digits_alphabet(cursor);
    Unmark_AuxVerb(cursor);
    // Kept in scope to the end of the function: one load serves both the unmark step and the later
    // change step.
    UserDictionary user;
    if (user.load())
        Unmark_Hidden_Dic(user.get(), cursor, kSymbolDictionaryWindow);
    Change_JDic_All_Kanzi(cursor);
    if (user.loaded())
        Change_Hidden_Dic(user.get(), cursor, 18);
    // Continues at 336, where the range of the earlier call ended with 335.
    Change_JDic(cursor, 336, 342);
    Change_common_error(cursor);
    Grammar(page);
    count(cursor, page);
}

// Steps 5630 to 5633 and 5636 to 5638 do nothing here, 5634 and 5635 run one action without
// patching, and 25601 stops after patching. Other values run everything, with 5639 leaving out the
// count.
void big5Sequence(POSTLIST* cursor, PAGEINFO* page, int32_t step, bool markAll)
{
    if ((step >= 5630 && step <= 5633) || (step >= 5636 && step <= 5638))
        return;
    if (step == POST_STEP_BIG5_DIC) {
        Unmark_Dic(cursor, kWordWindow, kShortestWord, 0);
        return;
    }
    if (step == POST_STEP_BIG5_COUNT) {
        count(cursor, page);
        return;
    }
    if (markAll)
        PostMarkAll(page);
    PostPatchAll(page);
    if (step == POST_STEP_PATCH)
        return;
    Unmark_Dic(cursor, kWordWindow, kShortestWord, 0);
    Unmark_pair(cursor);
    Change_CDic(cursor, 0, 335);
    Change_function_word_BIG(cursor);
    if (step != POST_STEP_BIG5_NO_COUNT)
        count(cursor, page);
}

} // namespace

extern "C" {

OCR_PERCENT_CALLBACK PostShowPercent = nullptr;

// There is one slot: a new callback replaces the old one, and null turns reporting off.
int RegisterPostPercentCallbackFunc(OCR_PERCENT_CALLBACK callback)
{
    PostShowPercent = callback;
    return 1;
}

void PostMarkAll(PAGEINFO* page)
{
    forEachTextChar(page, [](OCR_CHAR* c) { setMark(c, 1); });
}

// Removes repeated candidates, then patches the remaining ones for the recognition language. With
// candidates A, B, A, C the second A goes, C moves into its slot and is compared next, and the
// count becomes 3.
void PostPatchAll(PAGEINFO* page)
{
    forEachTextChar(page, [](OCR_CHAR* c) {
        int32_t n = candidateCount(c);
        // Repeated candidates go; the one moving up is compared in its turn.
        for (int32_t i = 1; i < n;) {
            bool repeated = false;
            for (int32_t k = 0; k < i && !repeated; ++k)
                repeated = c->Code[k] == c->Code[i];
            if (!repeated) {
                ++i;
                continue;
            }
            // The distance moves together with its code, so that each pair stays matched.
            for (int32_t k = i; k + 1 < n; ++k) {
                c->Code[k] = c->Code[k + 1];
                c->Distance[k] = c->Distance[k + 1];
            }
            --n;
        }
        // A count below one is left as it was; a count above ten comes down to the ten slots that
        // were looked at, or fewer.
        if (c->nCandidate > 0)
            c->nCandidate = n;
        // The count is read anew on each round, so the loop follows the list should the push below
        // change its length.
        for (int32_t i = 0; i < candidateCount(c); ++i) {
            c->Code[i] = IndexPatch(nMyRecogLanguage, c->Code[i]);
            // On Japanese pages a single-byte zero (0x30) is pushed as 0x824F, the full-width zero
            // of Shift-JIS.
            if (nMyRecogLanguage == JAPANESE_SJIS && Index_to_code(c->Code[i]) == 0x30)
                PushChOcrChar(c, i, 0x824F);
        }
    });
}

// Clears the lowest flag bit of each character and keeps the other seven: 0x03 becomes 0x02.
int32_t UnMark_Adjust(POSTLIST* cursor)
{
    walkCharacters(cursor, [](POSTLIST& c) {
        c.ch->flags &= static_cast<uint8_t>(~1u);
        return true;
    });
    return 1;
}

// Counts from the cursor on without moving it, since the walk uses a copy. Either output may be
// null, the result is -1 in all cases, and the 16-bit counts wrap past 65535.
int32_t PostCountMark(POSTLIST* cursor, uint16_t* characters, uint16_t* marked)
{
    uint16_t all = 0, doubtful = 0;
    walkCharacters(cursor, [&](POSTLIST& c) {
        ++all;
        doubtful += isMarked(c.ch);
        return true;
    });
    if (characters)
        *characters = all;
    if (marked)
        *marked = doubtful;
    return -1;
}

// Nonzero marksKept preserves the marks of an earlier pass, so the rules only clear further ones.
// The walk starts at the page record's first block, and the user dictionary is whichever szUserDic
// names at the time.
int32_t PostMark(OCR_BLOCK*, const char*, const char*, PAGEINFO* page, int32_t level, int32_t marksKept)
{
    if (!page)
        return 1;
    if (marksKept == 0)
        PostMarkAll(page);
    PostPatchAll(page);
    POSTLIST cursor{};
    InitPostList(&cursor, page->lpBlock);
    switch (nMyRecogLanguage) {
    case JAPANESE_SJIS:
        Unmark_Dic(&cursor, kWordWindow, kShortestWord, 0);
        // This extra rule is reserved for Japanese pages at level 5 and above.
        if (level > 4)
            UnmarkCompoundSingle(&cursor);
        Unmark_symbol_single(&cursor);
        Unmark_trigram_katakana(&cursor);
        Unmark_AuxVerb(&cursor);
        Unmark_trigram_kana(&cursor);
        userDictionaryStep(&cursor);
        Unmark_pair(&cursor);
        Unmark_and_Change_digits_alphabet(&cursor);
        count(&cursor, page);
        break;
    case 0:
        Unmark_Dic(&cursor, kWordWindow, kShortestWord, 0);
        Unmark_common_pattern_BIG(&cursor);
        Unmark_phrase(&cursor);
        userDictionaryStep(&cursor);
        Unmark_pair(&cursor);
        Unmark_symbol_single_BIG(&cursor);
        Unmark_digit(&cursor);
        count(&cursor, page);
        break;
    case 1:
    case 3:
        Unmark_connect_word_BIG(&cursor, RetTRUE);
        Unmark_phrase(&cursor);
        Unmark_common_pattern_BIG(&cursor);
        userDictionaryStep(&cursor);
        Unmark_symbol_single_BIG(&cursor);
        Unmark_digit(&cursor);
        count(&cursor, page);
        break;
    // With another language value the page is still marked and patched, but no rule runs and the
    // count in the page record is not refreshed.
    default:
        break;
    }
    return 1;
}

int32_t PostMarkAndChange(OCR_BLOCK* first, const char* userDictionary, const char*, PAGEINFO* page, int32_t step,
                          int32_t markAll)
{
    // Must come before the sequences, which load the dictionary by this name. A null name becomes
    // an empty string, and a name too long for the buffer is cut but still terminated.
    std::snprintf(szUserDic, sizeof szUserDic, "%s", userDictionary ? userDictionary : "");
    if (PostShowPercent)
        PostShowPercent(0, 0, 23);
    POSTLIST cursor{};
    InitPostList(&cursor, first);
    switch (nMyRecogLanguage) {
    case JAPANESE_SJIS:
        japaneseSequence(&cursor, page, step, markAll != 0);
        break;
    case 0:
        big5Sequence(&cursor, page, step, markAll != 0);
        break;
    case 1: // Simplified Chinese takes the Korean sequence, as its marking does
    case 3:
        hangulSequence(&cursor);
        break;
    default:
        break;
    }
    return 1;
}

// Repeats the dictionary rule alone on the marks as they stand, with no fresh marking or patching.
int32_t PostReMark(OCR_BLOCK* first)
{
    POSTLIST cursor{};
    InitPostList(&cursor, first);
    Unmark_Dic(&cursor, kWordWindow, kShortestWord, 0);
    return 1;
}

int32_t Init_all_char(POSTLIST* cursor)
{
    walkCharacters(cursor, [](POSTLIST& c) {
        setMark(c.ch, 1);
        std::memset(c.ch->work_table, 0, sizeof c.ch->work_table);
        // Clears the top five bits of the flag word and keeps the low 27.
        c.ch->flag_word &= 0x07FFFFFFu;
        return true;
    });
    return 1;
}

int32_t GenerateCandi(POSTLIST* cursor, const PAGEINFO* page)
{
    if (!page)
        return 0;
    // The extension of the file name is replaced; a dot in a folder name
    // above it is left alone.
    std::string name(page->szImageFile, strnlen(page->szImageFile, sizeof page->szImageFile));
    // The search for the dot starts after the last slash: "a.b/page.tif" gives "a.b/page.cnd". The
    // first dot counts, so "page.1.tif" gives "page.cnd", and a name without one just gains the
    // extension.
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
    name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".cnd";
    FILE* f = std::fopen(name.c_str(), "w+");
    if (!f)
        return 0;
    walkCharacters(cursor, [&](POSTLIST& c) {
        // A character without candidates is printed as a space, so it still gets its line.
        const uint16_t code = candidateCount(c.ch) > 0 ? Index_to_code(c.ch->Code[0]) : 0x20;
        // A set top bit means a double-byte code, written as two bytes and two spaces; a single
        // byte gets three spaces, which keeps the column four bytes wide.
        if (static_cast<int16_t>(code) < 0)
            std::fprintf(f, "%c%c  ", code >> 8, code & 0xFF);
        else
            std::fprintf(f, "%c   ", code & 0xFF);
        // The stored count is printed as it is, while the list after it stops at ten codes.
        std::fprintf(f, "%2d:", c.ch->nCandidate);
        for (int32_t i = 0; i < candidateCount(c.ch); ++i)
            std::fprintf(f, "%04X ", Index_to_code(c.ch->Code[i]));
        std::fprintf(f, "\n");
        return true;
    });
    return std::fclose(f);
}

} // extern "C"
