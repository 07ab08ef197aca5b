// Kana grammar of Japanese pages.
#include "libs/glyphon/Kernel/Post/PostGrammar.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <array>

namespace {

using Rule = void (*)(OCR_CHAR*, OCR_CHAR*, OCR_CHAR*);
using RuleTable = std::array<std::array<std::array<Rule, 6>, 6>, 6>;

constexpr uint16_t kSmallTsu = 0x82C1, kSmallTsuKata = 0x8362, kTe = 0x82C4, kChoon = 0x815B, kIchi = 0x88EA;

// The Shift_JIS code of the first candidate (a blank for none).
uint16_t codeOf(const OCR_CHAR* c)
{
    return c && c->nCandidate > 0 ? Index_to_SJIS(c->Code[0]) : 0x20;
}

int classOf(const OCR_CHAR* c)
{
    return TypeCheck(codeOf(c));
}

// A small kana takes its full size: the next index, but for ヵ and ヶ.
void enlarge(OCR_CHAR* c)
{
    if (!c || c->nCandidate < 1)
        return;
    const uint16_t code = codeOf(c);
    if (code == 0x8395)
        c->Code[0] = SJIS_to_index(0x834A);
    else if (code == 0x8396)
        c->Code[0] = SJIS_to_index(0x8350);
    else
        c->Code[0] += 1;
}

int vowel(uint16_t code)
{
    return IsHira(code) ? HiraKana[code - 0x829F] : -2;
}

bool smallVowel(uint16_t code)
{
    return code == 0x829F || code == 0x82A1 || code == 0x82A3 || code == 0x82A5 || code == 0x82A7;
}

RuleTable buildTable()
{
    RuleTable t;
    for (auto& a : t)
        for (auto& b : a)
            b.fill(dummy);
    for (auto& a : t)
        for (auto& b : a) {
            b[GRAMMAR_SMALL_HIRA] = YouonHandle;
            b[GRAMMAR_SMALL_KATA] = YouonHandle;
        }
    for (int x = 0; x < 6; ++x) {
        t[x][GRAMMAR_KATA][GRAMMAR_SMALL_KATA] = dummy;
        t[GRAMMAR_HIRA][GRAMMAR_SMALL_HIRA][x] = YouonHiraOne;
        t[x][GRAMMAR_HIRA][GRAMMAR_SMALL_HIRA] = YouonHiraTwo;
        t[x][GRAMMAR_HIRA][GRAMMAR_SMALL_KATA] = smallJury;
        t[x][GRAMMAR_KATA][GRAMMAR_SMALL_HIRA] = CheckRightUp;
        t[x][GRAMMAR_SYMBOL][GRAMMAR_SMALL_HIRA] = CheckRightUp;
        t[x][GRAMMAR_SYMBOL][GRAMMAR_SMALL_KATA] = RightUp;
        t[GRAMMAR_SYMBOL][GRAMMAR_SMALL_HIRA][x] = CenterUp;
        t[GRAMMAR_SYMBOL][GRAMMAR_SMALL_KATA][x] = CenterUp;
        t[GRAMMAR_HIRA][GRAMMAR_SMALL_KATA][x] = CenterUp;
    }
    t[GRAMMAR_HIRA][GRAMMAR_SMALL_KATA][GRAMMAR_KATA] = CheckLeft;
    t[GRAMMAR_SMALL_KATA][GRAMMAR_OTHER][GRAMMAR_KATA] = TurnCenter;
    t[GRAMMAR_KATA][GRAMMAR_OTHER][GRAMMAR_HIRA] = TurnCenter;
    t[GRAMMAR_HIRA][GRAMMAR_OTHER][GRAMMAR_KATA] = TurnCenter;
    t[GRAMMAR_KATA][GRAMMAR_OTHER][GRAMMAR_KATA] = TurnCenter;
    t[GRAMMAR_SYMBOL][GRAMMAR_SMALL_HIRA][GRAMMAR_HIRA] = CheckCenterUp;
    t[GRAMMAR_SYMBOL][GRAMMAR_SMALL_HIRA][GRAMMAR_SMALL_KATA] = CandR;
    t[GRAMMAR_SYMBOL][GRAMMAR_SMALL_KATA][GRAMMAR_SMALL_HIRA] = CandR;
    return t;
}

} // namespace

extern "C" {

int32_t HiraKana[GRAMMAR_HIRA_COUNT];

void Ini(void)
{
    // The hiragana of each vowel row, a to o; ん and the rest have none.
    static constexpr uint16_t rows[5][20] = {
        {0x829F, 0x82A0, 0x82A9, 0x82AA, 0x82B3, 0x82B4, 0x82BD, 0x82BE, 0x82C8, 0x82CD, 0x82CE, 0x82CF, 0x82DC,
         0x82E1, 0x82E2, 0x82E7, 0x82EC, 0x82ED},
        {0x82A1, 0x82A2, 0x82AB, 0x82AC, 0x82B5, 0x82B6, 0x82BF, 0x82C0, 0x82C9, 0x82D0, 0x82D1, 0x82D2, 0x82DD,
         0x82E8, 0x82EE},
        {0x82A3, 0x82A4, 0x82AD, 0x82AE, 0x82B7, 0x82B8, 0x82C1, 0x82C2, 0x82C3, 0x82CA, 0x82D3, 0x82D4, 0x82D5,
         0x82DE, 0x82E3, 0x82E4, 0x82E9},
        {0x82A5, 0x82A6, 0x82AF, 0x82B0, 0x82B9, 0x82BA, 0x82C4, 0x82C5, 0x82CB, 0x82D6, 0x82D7, 0x82D8, 0x82DF,
         0x82EA, 0x82EF},
        {0x82A7, 0x82A8, 0x82B1, 0x82B2, 0x82BB, 0x82BC, 0x82C6, 0x82C7, 0x82CC, 0x82D9, 0x82DA, 0x82DB, 0x82E0,
         0x82E5, 0x82E6, 0x82EB, 0x82F0},
    };
    for (int32_t& v : HiraKana)
        v = -1;
    for (int r = 0; r < 5; ++r)
        for (uint16_t code : rows[r])
            if (code)
                HiraKana[code - 0x829F] = r;
}

int IsHira(int32_t code)
{
    return code >= 0x829F && code <= 0x82F1;
}

int IsKata(int32_t code)
{
    return code >= 0x8340 && code <= 0x8396 && code != 0x837F;
}

int IsSymbol(int32_t code)
{
    return (code >= 0x8140 && code <= 0x829A) || (code >= 0x839F && code <= 0x83D6) ||
           (code >= 0x8440 && code <= 0x84BE) || (code >= 0x8740 && code <= 0x8775) ||
           (code >= 0x877E && code <= 0x879C);
}

int IsSmall(int32_t code)
{
    switch (code) {
    case 0x829F: case 0x82A1: case 0x82A3: case 0x82A5: case 0x82A7: case 0x82C1: case 0x82E1: case 0x82E3:
    case 0x82E5: case 0x82EC: case 0x8340: case 0x8342: case 0x8344: case 0x8346: case 0x8348: case 0x8362:
    case 0x8383: case 0x8385: case 0x8387: case 0x838E: case 0x8395: case 0x8396:
        return 1;
    default:
        return 0;
    }
}

int TypeCheck(uint16_t code)
{
    if (IsHira(code))
        return IsSmall(code) ? GRAMMAR_SMALL_HIRA : GRAMMAR_HIRA;
    if (IsKata(code))
        return IsSmall(code) ? GRAMMAR_SMALL_KATA : GRAMMAR_KATA;
    return IsSymbol(code) ? GRAMMAR_SYMBOL : GRAMMAR_OTHER;
}

int IsFushoku(uint16_t code)
{
    switch (code) {
    case 0x82A9: case 0x82AA: case 0x82B5: case 0x82C4: case 0x82C5: case 0x82C6: case 0x82C8: case 0x82C9:
    case 0x82CC: case 0x82CD: case 0x82CE: case 0x82D6: case 0x82E0: case 0x82E2: case 0x82F0:
        return 1;
    default:
        return 0;
    }
}

int LooksAlike(const OCR_CHAR* character, int)
{
    const int cls = classOf(character);
    const uint16_t code = codeOf(character);
    return cls == GRAMMAR_SMALL_KATA || cls == GRAMMAR_KATA || code == 0x82D6 || code == 0x82D7 || code == 0x82D8 ||
           code == 0x82E8;
}

void dummy(OCR_CHAR*, OCR_CHAR*, OCR_CHAR*) {}

void RightUp(OCR_CHAR*, OCR_CHAR*, OCR_CHAR* third)
{
    enlarge(third);
}

void CenterUp(OCR_CHAR*, OCR_CHAR* second, OCR_CHAR*)
{
    enlarge(second);
}

void CandR(OCR_CHAR*, OCR_CHAR* second, OCR_CHAR* third)
{
    enlarge(second);
    enlarge(third);
}

void YouonHandle(OCR_CHAR*, OCR_CHAR*, OCR_CHAR* third)
{
    const uint16_t code = codeOf(third);
    if (code != kSmallTsu && code != kSmallTsuKata)
        enlarge(third);
}

void CheckRightUp(OCR_CHAR*, OCR_CHAR*, OCR_CHAR* third)
{
    if (codeOf(third) != kSmallTsu)
        enlarge(third);
}

void CheckCenterUp(OCR_CHAR*, OCR_CHAR* second, OCR_CHAR* third)
{
    const uint16_t code = codeOf(second);
    if ((code == kSmallTsu || code == kChoon) && codeOf(third) == kTe)
        return;
    enlarge(second);
}

void CheckLeft(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR*)
{
    if (!LooksAlike(first, 0))
        enlarge(second);
}

void smallJury(OCR_CHAR*, OCR_CHAR* second, OCR_CHAR* third)
{
    int score = IsFushoku(codeOf(second)) ? 6 : 3;
    if (LooksAlike(second, 0))
        score -= 5;
    if (score >= 3)
        enlarge(third);
}

void YouonHiraOne(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR*)
{
    const uint16_t code = codeOf(second);
    if (smallVowel(code) && vowel(code) != vowel(codeOf(first)) && second->nCandidate > 0)
        second->Code[0] += 1;
}

void YouonHiraTwo(OCR_CHAR*, OCR_CHAR* second, OCR_CHAR* third)
{
    YouonHiraOne(second, third, nullptr);
}

void TurnCenter(OCR_CHAR* first, OCR_CHAR* second, OCR_CHAR*)
{
    if (codeOf(second) == kIchi && LooksAlike(first, 0))
        second->Code[0] = SJIS_to_index(kChoon);
}

int Grammar(PAGEINFO* page)
{
    Ini();
    const RuleTable table = buildTable();
    if (!page)
        return 1;
    for (OCR_BLOCK* b = page->lpBlock; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            if (BePureEnglish(s))
                continue;
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                for (OCR_CHAR* a = l->lpChar; a && a->lpNext && a->lpNext->lpNext; a = a->lpNext) {
                    OCR_CHAR* bch = a->lpNext;
                    OCR_CHAR* c = bch->lpNext;
                    table[static_cast<size_t>(classOf(a))][static_cast<size_t>(classOf(bch))]
                         [static_cast<size_t>(classOf(c))](a, bch, c);
                }
        }
    return 1;
}

} // extern "C"
