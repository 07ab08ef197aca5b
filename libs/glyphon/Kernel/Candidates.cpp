// Candidate-list edits: inserting candidates, rule and blank characters,
// look-alike alternatives behind the Latin engine's results, and the Class II
// and Hong Kong filters.
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kClassIIFlags = 15000;

struct ClassIIFilter {
    bool ready = false;
    int lastClassI = 0x7FFFFFFF;
    std::array<uint8_t, kClassIIFlags> flags{};
} g_classII;

int clampCount(int n) { return std::clamp(n, 0, static_cast<int>(OCR_MAX_CANDIDATES)); }

void setCandidates(OCR_CHAR* ch, std::initializer_list<int> codes, std::initializer_list<int> distances)
{
    int i = 0;
    for (int c : codes)
        ch->Code[i++] = c;
    i = 0;
    for (int d : distances)
        ch->Distance[i++] = d;
    ch->nCandidate = static_cast<int>(codes.size());
}

// Look-alike families of the single-byte characters 0..126: which
// alternatives follow the Latin engine's answer.
struct Family {
    int id;
    const char* alternatives;
    bool absoluteCount; // the count becomes 1 + alternatives instead of growing
};

constexpr Family kFamilies[] = {
    {1, "l1I]", false}, {2, "z2Z", false}, {5, "s5S", false},  {6, "6G", false},   {7, "7?", false},
    {8, "g98", false},  {10, "o0O", false}, {11, ":;", true},  {12, ".,", true},   {91, "1rtf", false},
};

constexpr std::array<uint8_t, 127> makeFamilyTable()
{
    std::array<uint8_t, 127> t{};
    const char* members[] = {"1I]l", "2Zz", "5Ss", "6G", "7?", "89g", "0Oo", ":;", ",.", "!fijrt|"};
    const uint8_t ids[] = {1, 2, 5, 6, 7, 8, 10, 11, 12, 91};
    for (int f = 0; f < 10; ++f)
        for (const char* p = members[f]; *p; ++p)
            t[static_cast<uint8_t>(*p)] = ids[f];
    return t;
}
constexpr std::array<uint8_t, 127> kFamilyOf = makeFamilyTable();

} // namespace

void OCR_InsertCandidate(int32_t* codes, int first, int last, int a, int b, int c)
{
    const int n = last - first + 1;
    if (!codes || n < 1 || n > 3 || first < 0 || first >= OCR_MAX_CANDIDATES)
        return;
    for (int i = OCR_MAX_CANDIDATES - 1; i >= first + n; --i)
        codes[i] = codes[i - n];
    const int values[3] = {a, b, c};
    for (int k = 0; k < n && first + k < OCR_MAX_CANDIDATES; ++k)
        codes[first + k] = values[k];
}

void OCR_RecordSpaceInformation(OCR_CHAR* ch)
{
    if (ch)
        setCandidates(ch, {OCR_CODE_BLANK}, {10000});
}

void OCR_RecordHorLineInformation(OCR_CHAR* ch)
{
    if (!ch)
        return;
    setCandidates(ch, {-7, -7, -9}, {2000, 2010, 2030});
    ch->nType = OCR_CHAR_TYPE_RULE;
}

void OCR_RecordVerLineInformation(OCR_CHAR* ch)
{
    if (!ch)
        return;
    setCandidates(ch, {-49, -108, -73, -23, -9}, {2000, 2010, 2030, 2050, 2070});
    ch->nType = OCR_CHAR_TYPE_RULE;
}

void OCR_AppendOCRONresult(OCR_CHAR* ch)
{
    if (!ch)
        return;
    const int c = -ch->Code[0];
    if (c < 0 || c > 126 || kFamilyOf[c] == 0)
        return;
    const Family* family = nullptr;
    for (const Family& f : kFamilies)
        if (f.id == kFamilyOf[c])
            family = &f;
    const int n = static_cast<int>(std::strlen(family->alternatives));
    for (int i = OCR_MAX_CANDIDATES - 1; i >= 1 + n; --i)
        ch->Code[i] = ch->Code[i - n];
    for (int k = 0; k < n; ++k)
        ch->Code[1 + k] = -static_cast<int>(static_cast<uint8_t>(family->alternatives[k]));
    ch->nCandidate = family->absoluteCount ? 1 + n : clampCount(ch->nCandidate + n);
}

void OCR_RemoveHongKongCharacter(OCR_CHAR* ch)
{
    if (!ch || ch->nCandidate <= 0)
        return;
    const int count = clampCount(ch->nCandidate);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (ch->Code[i] >= 13096 && ch->Code[i] <= 13879)
            continue;
        ch->Code[kept] = ch->Code[i];
        ch->Distance[kept] = ch->Distance[i];
        ++kept;
    }
    ch->nCandidate = kept;
}

int OCR_GetLastCodeOfClassI(void)
{
    uint8_t recognition = 0;
    GetCodeParameter(nullptr, &recognition);
    switch (recognition) {
    case 0:
        return 5401; // Big5
    case 1:
        return 3755; // GB2312
    case 2:
        return 3245; // Shift_JIS
    case 3:
        return 8742; // KS C 5601
    default:
        return 0x7FFFFFFF;
    }
}

int OCR_InitClassIIFilter(const char* list)
{
    g_classII.lastClassI = OCR_GetLastCodeOfClassI();
    g_classII.flags.fill(0);
    g_classII.ready = false;
    if (!list)
        return 1;
    const auto* p = reinterpret_cast<const uint8_t*>(list);
    // Whole two-byte codes only: a NUL in either byte ends the list.
    for (; p[0] && p[1]; p += 2) {
        const uint16_t code = static_cast<uint16_t>(p[0] << 8 | p[1]);
        const int index = Code_to_index_for_train(code);
        if (index >= 0 && index < kClassIIFlags)
            g_classII.flags[index] = 1;
        g_classII.ready = true;
    }
    return 1;
}

void OCR_TermClassIIFilter(void)
{
    g_classII.ready = false;
    g_classII.flags.fill(0);
}

void OCR_RemoveClassIICharacter(OCR_CHAR* ch)
{
    if (!g_classII.ready || !ch || ch->nType != OCR_CHAR_TYPE_IDEOGRAPH)
        return;
    const int first = ch->Code[0];
    if (first < 0 || first >= kClassIIFlags || !g_classII.flags[first])
        return;
    const int count = clampCount(ch->nCandidate);
    for (int i = 1; i < count; ++i) {
        if (ch->Code[i] <= g_classII.lastClassI) {
            std::swap(ch->Code[0], ch->Code[i]);
            return;
        }
    }
}
