// Word post-processing driver: the spelling service opened and closed around
// it, every text line cut into its word check list, three checking passes
// (each after pretreatments that decide which pieces it looks at), the best
// candidate row of each word written back, repairs over the whole list, the
// line joined again.
#include "libs/glyphon/latin/post/WordPost.h"
#include "libs/glyphon/latin/engine/PendingServices.h"

#include "libs/glyphon/latin/post/OneLetterWords.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <optional>

namespace {

PostprocPercentCallback PostprocShowPercent = nullptr;

// A row's flag by row number.
int16_t flagOf(const OCN_WORD_CHECK* e, int row)
{
    switch (row) {
    case 0: return e->type_flag;
    case 1: return e->digitflag_flag;
    case 2: return e->partdigit_flag;
    case 3: return e->suggest_flag;
    case 4: return e->case_flag;
    case 6: return e->spellfix_flag;
    default: return -1;
    }
}

// The first row to apply in the priority suggestion, case, partial digits,
// field type, digit flags, correction lexicon; -1 for none.
int chosenRow(OCN_WORD_CHECK* e)
{
    for (int row : {3, 4, 2, 0, 1, 6})
        if (flagOf(e, row) == 1) {
            if (row == 3)
                e->spelled_ok = 1;
            return row;
        }
    return -1;
}

void applyRow(OCN_WORD_CHECK* e, int row)
{
    int j = 0;
    for (OCN_CHAR* c = e->char_list; c && j < OCN_WORD_CODES; c = c->next, ++j) {
        e->codes[j] = e->cand_rows[row][j];
        c->codes[0] = e->cand_rows[row][j];
    }
}

} // namespace

extern "C" {

int InitialSpellingChecker(const char* folder, uint32_t mask) { return QX_Init(1, folder, mask) > 0 ? 1 : 0; }

int TerminateSpellingChecker(void) { return QX_Term(); }

int RegisterPostprocPercentCallbackFunc(PostprocPercentCallback callback)
{
    PostprocShowPercent = callback;
    return 1;
}

int PostConfirmConfidence_NameCard(OCN_WORD_CHECK*, uint32_t, int) { return 1; }
int PostConfirmConfidence_YellowPage(OCN_WORD_CHECK*, uint32_t, int) { return 1; }

int PostConfirmConfidence_Document(OCN_WORD_CHECK* e, uint32_t mask, int mode)
{
    if (!e)
        return 0;
    PST_FieldTypeCheck_DOC(e, mask, mode);
    FieldTypeCheck(e, mask);
    DigitFlagCheck(e, mask);
    PartialDigitCheck(e, mask);
    SpellingCheck(e, mask);
    if (e->spelled_ok != 1)
        SuggestCheck(e, mask);
    return 1;
}

int PostConfirmConfidence(OCN_WORD_CHECK* e, uint32_t mask, int mode)
{
    if (mode == 0)
        PostConfirmConfidence_Document(e, mask, mode);
    return 1;
}

int PostPretreat_Document(uint32_t /*mask*/, OCN_WORD_CHECK* first, int bits)
{
    if (bits & 1)
        Pretreat_SidePunc(first);
    if (bits & 2)
        Pretreat_MidPunc(first);
    if (bits & 4)
        Pretreat_firstmidCh_Upper(first);
    if (bits & 8)
        Pretreat_midCh_Upper(first);
    return 1;
}

int PostPretreat_NameCard(uint32_t, OCN_WORD_CHECK*, int) { return 1; }
int PostPretreat_YellowPage(uint32_t, OCN_WORD_CHECK*, int) { return 1; }
int Pretreat_NoProcess(int value) { return value; }

int PostPretreat(uint32_t mask, int mode, OCN_WORD_CHECK* first, int bits)
{
    if (mode == 0)
        PostPretreat_Document(mask, first, bits);
    return 1;
}

int PostCorrectResult(OCN_WORD_CHECK* e)
{
    if (!e || e->spelled_ok == 1)
        return 1;
    const int row = chosenRow(e);
    if (row >= 0)
        applyRow(e, row);
    return 1;
}

int PerformPostProcessWord(int mode, uint32_t mask, OCN_WORD_CHECK* first)
{
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        SetWordCheckInfo(e);
        if (e->process_mark != 0 || e->char_count > OCN_WORD_CODES)
            continue;
        PostConfirmConfidence(e, mask, mode);
        if (e->spelled_ok == 1)
            continue;
        const int row = chosenRow(e);
        if (row >= 0)
            applyRow(e, row);
    }
    return 1;
}

int PerformPostProcessLine(int mode, OCN_LINE* line, uint32_t mask)
{
    if (!line)
        return 0;
    // A line read alone is its own page for the one-letter repair's guards.
    std::optional<glyphon::latin::post::PageWordsScope> alone;
    if (!glyphon::latin::post::PageWordsScope::active())
        alone.emplace(line, mask);
    OCN_WORD_CHECK* first = nullptr;
    if (!CreateWordCheckList(line, &first))
        return 0;
    glyphon::latin::post::readMarksAsLetters(first);
    glyphon::latin::post::joinCutLetters(first);
    glyphon::latin::post::readGluedMarksAsLetters(first);
    PostPretreat(mask, mode, first, 1 | 4);
    MarkMidPuncWord(first);
    glyphon::latin::post::repairHeldOutWords(first);
    PerformPostProcessWord(mode, mask, first);
    CombineSmallChar(first);
    PostPretreat(mask, mode, first, 2);
    PerformPostProcessWord(mode, mask, first);
    PostPretreat(mask, mode, first, 8);
    PerformPostProcessWord(mode, mask, first);
    PostCheckAlNumSimilarWord(first, line);
    for (OCN_WORD_CHECK* e = first; e; e = e->next)
        change_l_to_I(e->char_list, nullptr, 0);
    OCN_CHAR* head = first->char_list;
    FreeWordCheckList(first);
    line->char_list = head;
    int n = 0;
    for (const OCN_CHAR* c = head; c; c = c->next)
        ++n;
    line->char_count = static_cast<int16_t>(n);
    return 1;
}

int PerformPostProcessSubBlock(int mode, OCN_SUBBLOCK* sblk, uint32_t mask)
{
    for (OCN_LINE* l = sblk ? sblk->line_list : nullptr; l; l = l->next)
        PerformPostProcessLine(mode, l, mask);
    return 1;
}

int PerformPostProcess(int mode, OCN_BLOCK* first, uint32_t mask)
{
    if (PostprocShowPercent)
        PostprocShowPercent(0, 0, POST_STAGE_WORDS);
    const glyphon::latin::post::PageWordsScope pageWords(first, mask);
    for (OCN_BLOCK* b = first; b; b = b->next)
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            if (s->type != 4)
                for (OCN_LINE* l = s->line_list; l; l = l->next)
                    PerformPostProcessLine(mode, l, mask);
    if (PostprocShowPercent)
        PostprocShowPercent(100, 100, 0);
    return 1;
}

} // extern "C"

namespace glyphon::latin::post {

std::vector<uint16_t> suggestedSpelling(std::span<const OCN_CHAR* const> word)
{
    if (word.empty() || word.size() > OCN_WORD_CODES)
        return {};
    // Copies from the record pool: a suggestion that reads one character as
    // two adds a record to the chain, one that reads two as one frees one.
    OCN_WORD_CHECK e{};
    OCN_CHAR** tail = &e.char_list;
    for (const OCN_CHAR* c : word) {
        OCN_CHAR* copy = ocn_char_alloc();
        if (!copy)
            break;
        *copy = *c;
        copy->cpnt_list = nullptr;
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
    }
    std::vector<uint16_t> out;
    if (e.char_list && SetWordCheckInfo(&e) && SpellingCheck(&e, 0) && e.spelled_ok == 0 && SuggestCheck(&e, 0) &&
        e.suggest_flag == 1)
        for (size_t k = 0; k < OCN_WORD_CODES && e.cand_rows[3][k]; ++k)
            out.push_back(e.cand_rows[3][k]);
    for (OCN_CHAR* c = e.char_list; c;) {
        OCN_CHAR* next = c->next;
        ocn_char_free(c);
        c = next;
    }
    return out;
}

} // namespace glyphon::latin::post

namespace {

// The Latin engine's driver reaches this part's services through the table
// the engine's upper parts offer them in.
[[maybe_unused]] const bool offeredToDriver = [] {
    ocn::OfferedServices& services = ocn::offeredServices();
    services.InitialSpellingChecker = InitialSpellingChecker;
    services.TerminateSpellingChecker = TerminateSpellingChecker;
    services.PerformPostProcess = PerformPostProcess;
    services.PerformPostProcessLine = PerformPostProcessLine;
    services.RegisterPostprocPercentCallbackFunc = RegisterPostprocPercentCallbackFunc;
    return true;
}();

} // namespace
