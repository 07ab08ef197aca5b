// Kernel character codes <-> national codes: the index arithmetic of each
// code page, the patching between the databases' numbering and the code
// numbering, the dispatch by the code parameters, and the numeral ideographs.
#include "libs/glyphon/Kernel/CodeConvert.h"

#include <array>
#include <cstddef>
#include <cstdint>

uint8_t nRecogLanguage = 0;
uint8_t nDisplayCode = 0;

namespace {

enum CodePage { kBig5 = 0, kGb = 1, kSjis = 2, kKsc = 3, kSingleByte = 4, kUnicode = 5, kSingleByteToo = 255 };

constexpr uint16_t kBlank = 32;

bool singleByte(int codePage) { return codePage == kSingleByte || codePage == kSingleByteToo; }

// A negative index -c (c <= 255) stands for the byte c; anything else that
// reaches here has no code.
uint16_t byteOrBlank(int index)
{
    if (index < 0 && index >= -255)
        return static_cast<uint16_t>(-index);
    return kBlank;
}

// The Hong Kong characters of the Big5 index (13081 + entry), made from the
// C library's BIG5-HKSCS converter. A zero entry matches no code, and indexes
// whose entry is zero are converted by the Big5 arithmetic instead.
#include "data/codetables/HongKong.inc"
constexpr int kHongKongFirst = 13081;
constexpr int kHongKongCount = 800;
static_assert(sizeof kHongKongCodes / sizeof kHongKongCodes[0] == kHongKongCount);
constexpr const uint16_t (&kHongKong)[kHongKongCount] = kHongKongCodes;

// Punctuation classes -1 .. -31: their code per code page (Big5, GB2312,
// Shift_JIS, KS C 5601). Chinese and Japanese write the comma, full stop,
// colon, semicolon, parentheses and bar full width; Korean writes them as
// Latin text does, so the Korean column gives those marks their ASCII byte,
// not the full-width row of KS C 5601 (whose codes, where a database or a
// stored page holds them, still read back as the same classes).
constexpr uint16_t kPunctuation[31][4] = {
    {0xA143, 0xA1A3, 0x8142, 0xA1A3}, {0xA142, 0xA1A2, 0x8141, 0xA1A2}, {0xA141, 0xA3AC, 0x8143, ','},
    {0xA146, 0xA3BB, 0x8147, ';'}, {0xA147, 0xA3BA, 0x8146, ':'}, {0xA1BC, 0xA1F5, 0x81A0, 0xA1E0},
    {0xA440, 0xD2BB, 0x88EA, 0xECE9}, {0xA144, 0xA1A4, 0x8145, '.'}, {0xA158, 0xA3AD, 0x815D, 0xA1AA},
    {0xA1B4, 0xA1F1, 0x819C, 0xA1DC}, {0xA175, 0xA1B8, 0x8175, 0xA1B8}, {0xA176, 0xA1B9, 0x8176, 0xA1B9},
    {0xA179, 0xA1BA, 0x8177, 0xA1BA}, {0xA17A, 0xA1BB, 0x8178, 0xA1BB}, {0xA14C, 0xA1A7, 0x8164, 0xA1A5},
    {0xA14B, 0xA1AD, 0x8163, 0xA1A6}, {0xA177, 0xA1B8, 0x8175, 0xA1B8}, {0xA178, 0xA1B9, 0x8176, 0xA1B9},
    {0xA17B, 0xA1BA, 0x8177, 0xA1BA}, {0xA17C, 0xA1BB, 0x8178, 0xA1BB}, {0xA15F, 0xA3A8, 0x8169, '('},
    {0xA160, 0xA3A9, 0x816A, ')'}, {0xA155, 0xA3FC, 0x8162, '|'}, {0xA14F, 0xA3AE, 0x8144, '.'},
    {0xA258, 0xA1E3, 0x818B, 0xA2AA}, {0xA16D, 0xA1B6, 0x8173, 0xA1EC}, {0xA16E, 0xA1B7, 0x8174, 0xA1ED},
    {0xA1BB, 0xA1F4, 0x819F, 0xA1DF}, {0xA1BD, 0xA1F6, 0x81A1, 0xA1E1}, {0xA1B6, 0xA1F8, 0x81A3, 0xA1E3},
    {0xA1BF, 0xA1F8, 0x81A5, 0xA1E5},
};

// Shift_JIS database symbols 1 .. 49: trail bytes under the lead byte 0x81.
constexpr uint8_t kSjisSymbolTrail[49] = {
    0x41, 0x46, 0x47, 0x48, 0x49, 0x56, 0x57, 0x58, 0x5E, 0x5F, 0x60, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E,
    0x73, 0x74, 0x75, 0x76, 0x79, 0x7A, 0x7B, 0x7E, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB,
};

// Shift_JIS database symbols 90 .. 110.
constexpr uint16_t kSjisSymbol90[21] = {
    0x819C, 0x819F, 0x81A1, 0x81A3, 0x81A5, 0x8179, 0x817A, 0x8179, 0x817A, 0x8160, 0x8160,
    0x8169, 0x816A, 0x8175, 0x8176, 0x8175, 0x8176, 0x8157, 0x8158, 0x818F, 0x81A7,
};

struct IndexPair {
    int from;
    int to;
};

// Code index -> database index, first match wins.
constexpr IndexPair kReverseBig5[] = {
    {19315, -1},  {19314, -2},  {19313, -3},  {19318, -4},  {19319, -5},  {19402, -6},  {19316, -8},
    {19336, -9},  {19394, -10}, {19365, -11}, {19366, -12}, {19369, -13}, {19370, -14}, {19324, -15},
    {19323, -16}, {19367, -17}, {19368, -18}, {19371, -19}, {19372, -20}, {19333, -23}, {19327, -24},
    {19493, -25}, {19357, -26}, {19358, -27}, {19401, -28}, {19403, -29}, {19396, -30}, {19405, -31},
    {19343, -40}, {19344, -41},
};
constexpr IndexPair kReverseGb[] = {
    {6766, -1},   {6765, -2},   {6963, -3},   {6978, -4},   {6977, -5},   {6848, -6},   {6964, -9},
    {6844, -10},  {6787, -11},  {6788, -12},  {6789, -13},  {6790, -14},  {6770, -15},  {6776, -16},
    {6959, -21},  {6960, -22},  {7043, -23},  {6830, -25},  {6785, -26},  {6786, -27},  {6847, -28},
    {6849, -29},  {6851, -30},
};
constexpr IndexPair kReverseSjis[] = {
    {6632, -1},  {6631, -2},  {6633, -3},  {6637, -4},  {6636, -5},  {6635, -8},  {6659, -9},  {6721, -10},
    {6683, -11}, {6684, -12}, {6685, -13}, {6686, -14}, {6666, -15}, {6665, -16}, {6664, -23}, {6634, -24},
    {6641, -25}, {6681, -26}, {6682, -27}, {6724, -28}, {6726, -29}, {6728, -30}, {6730, -31}, {6687, 97},
    {6688, 98},  {6662, 100}, {6671, 101}, {6672, 102}, {6653, 107}, {6654, 108}, {6708, 109}, {6732, 110},
};
constexpr IndexPair kReverseKsc[] = {
    {3, -1},    {2, -2},    {200, -3},  {215, -4},  {214, -5},  {64, -6},   {202, -8},  {10, -9},
    {60, -10},  {24, -11},  {25, -12},  {26, -13},  {27, -14},  {5, -15},   {6, -16},   {196, -21},
    {197, -22}, {280, -23}, {104, -25}, {76, -26},  {77, -27},  {63, -28},  {65, -29},  {67, -30},
    {69, -31},
};

template <std::size_t N>
bool lookUp(const IndexPair (&table)[N], int index, int* out)
{
    for (const IndexPair& p : table)
        if (p.from == index) {
            *out = p.to;
            return true;
        }
    return false;
}

// Numeral ideographs per code page: indexes of one .. nine, then ten.
constexpr int kNumerals[4][10] = {
    {1, 8, 21, 218, 76, 90, 4, 12, 6, 18},
    {3223, 658, 2349, 2574, 2889, 1687, 2131, 43, 1353, 2458},
    {356, 2431, 1330, 1359, 1094, 3221, 1431, 2548, 913, 1531},
    {7123, 7053, 5846, 5778, 6653, 6983, 8040, 8180, 4320, 6306},
};
// Shift_JIS look-alikes read as digits too (a long dash as one, a kana as
// eight), though they are no numerals.
constexpr IndexPair kSjisDigitLookAlikes[] = {{6658, 1}, {147, 8}};
constexpr int kBig5OpenParenthesis = 19343;
constexpr int kBig5CloseParenthesis = 19344;

int nationalToIndex(int codePage, uint16_t code)
{
    switch (codePage) {
    case kBig5: return BIG5_to_index(code);
    case kGb: return GB_to_index(code);
    case kSjis: return SJIS_to_index(code);
    case kKsc: return KSC_to_index(code);
    default: return 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Code parameters and byte tests

int SetCodeParameter(int display, int recognition)
{
    nDisplayCode = static_cast<uint8_t>(display);
    nRecogLanguage = static_cast<uint8_t>(recognition);
    return 1;
}

int GetCodeParameter(uint8_t* display, uint8_t* recognition)
{
    if (display)
        *display = nDisplayCode;
    if (recognition)
        *recognition = nRecogLanguage;
    return 1;
}

int DBCS(uint16_t code)
{
    if (nRecogLanguage == kSjis)
        return (code >= 0x8000 && code <= 0x9FFF) || code >= 0xE000;
    return code >= 0x8000;
}

int CChHigh(uint8_t ch)
{
    if (nRecogLanguage == kSjis)
        return (ch >= 0x81 && ch <= 0x9F) || ch >= 0xE0;
    return ch >= 0x81;
}

int PRINTABLECHAR(int ch) { return (ch & 0xFF) >= 32; }

// ---------------------------------------------------------------------------
// National code -> index

int BIG5_to_index(uint16_t code)
{
    if (code < 256)
        return -static_cast<int>(code);
    for (int i = 0; i < kHongKongCount; ++i)
        if (kHongKong[i] == code)
            return kHongKongFirst + i;
    int lead = code >> 8, trail = code & 0xFF;
    int t;
    if (trail >= 0x40 && trail <= 0x7E)
        t = trail - 0x40;
    else if (trail >= 0xA1 && trail <= 0xFE)
        t = trail - 0x62;
    else
        return 0;
    if (lead < 0x81 || lead > 0xFE)
        return 0;
    int v = (lead - 0x81) * 157 + t + 1;
    if (v < 5496)
        return v + 14287;
    if (v < 10897)
        return v - 5495;
    if (v < 11305)
        return v + 2983;
    if (v <= 19782)
        return v - 5903;
    return 0;
}

int GB_to_index(uint16_t code)
{
    if (code < 256)
        return -static_cast<int>(code);
    int lead = code >> 8, trail = code & 0xFF;
    if (lead < 0xA1 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE)
        return 0;
    int v = (lead - 0xA1) * 94 + (trail - 0xA0);
    if (v <= 1410)
        return v + 6763;
    if (v <= 5165)
        return v - 1410;
    if (v <= 5170)
        return v + 3008;
    if (v <= 8178)
        return v - 1415;
    return 0;
}

int SJIS_to_index(uint16_t code)
{
    if (code < 256)
        return -static_cast<int>(code);
    int lead = code >> 8, trail = code & 0xFF;
    if (code < 0x8140 || code > 0xEA9E || (code >= 0x9FFD && code <= 0xE03F))
        return 0;
    if (trail < 0x40 || trail > 0xFC || trail == 0x7F)
        return 0;
    int t = trail < 0x80 ? trail - 0x3F : trail - 0x40;
    int v = ((lead + 0x7F) % 256) * 188 + t;
    if (v < 1411)
        return v + 6629;
    if (v < 4376)
        return v - 1130;
    if (v < 4419)
        return 0;
    if (v < 5829)
        return v - 1173;
    if (v >= 17861 && v <= 19834)
        return v - 13205;
    return 0;
}

int KSC_to_index(uint16_t code)
{
    if (code < 256)
        return -static_cast<int>(code);
    int lead = code >> 8, trail = code & 0xFF;
    if (lead >= 0xA1 && lead <= 0xFD && trail >= 0xA1 && trail <= 0xFE)
        return (lead - 0xA1) * 94 + (trail - 0xA1) + 1;
    if (lead >= 0x81 && lead <= 0xA0 && trail >= 0x41 && trail <= 0xFE)
        return (lead - 0x81) * 190 + (trail - 0x41) + 8743;
    if (lead >= 0xA1 && lead <= 0xC6 && trail >= 0x41 && trail <= 0xA0)
        return (lead - 0xA1) * 96 + (trail - 0x41) + 14823;
    return 0;
}

// ---------------------------------------------------------------------------
// Index -> national code

uint16_t Index_to_BIG5(int index)
{
    if (index == 0)
        return kBlank;
    if (index >= kHongKongFirst && index < kHongKongFirst + kHongKongCount && kHongKong[index - kHongKongFirst])
        return kHongKong[index - kHongKongFirst];
    index = IndexPatch(kBig5, index);
    if (index <= 0)
        return byteOrBlank(index);
    int v;
    if (index <= 5401)
        v = index + 5495;
    else if (index <= 13879)
        v = index + 5903;
    else if (index <= 14287)
        v = index - 2983;
    else if (index <= 19782)
        v = index - 14287;
    else
        return kBlank;
    int lead = (v - 1) / 157 + 0x81;
    int t = (v - 1) % 157;
    int trail = t + 0x40 > 0x7E ? t + 0x62 : t + 0x40;
    return static_cast<uint16_t>(lead << 8 | trail);
}

uint16_t Index_to_GB(int index)
{
    if (index == 0)
        return kBlank;
    index = IndexPatch(kGb, index);
    if (index <= 0)
        return byteOrBlank(index);
    int v;
    if (index <= 3755)
        v = index + 1410;
    else if (index <= 6763)
        v = index + 1415;
    else if (index <= 8173)
        v = index - 6763;
    else if (index <= 8178)
        v = index - 3008;
    else
        return kBlank;
    return static_cast<uint16_t>(((v - 1) / 94 + 0xA1) << 8 | ((v - 1) % 94 + 0xA1));
}

uint16_t Index_to_SJIS(int index)
{
    if (index == 0)
        return kBlank;
    index = IndexPatch(kSjis, index);
    if (index <= 0)
        return byteOrBlank(index);
    int v;
    if (index >= 281 && index <= 3245)
        v = index + 1130;
    else if (index >= 3246 && index <= 4655)
        v = index + 1173;
    else if (index >= 4656 && index <= 6629)
        v = index + 13205;
    else if (index >= 6630 && index <= 8039)
        v = index - 6629;
    else
        return kBlank; // 1 .. 280 that no patch rule covers, or beyond the index
    int lead = ((v - 1) / 188 + 0x81) % 256;
    int t = (v - 1) % 188;
    int trail = t + 0x40 > 0x7E ? t + 0x41 : t + 0x40;
    return static_cast<uint16_t>(lead << 8 | trail);
}

uint16_t Index_to_KSC(int index)
{
    // The punctuation classes become the code page's own symbols here too: a
    // Korean full stop or comma left as its class number would reach results
    // and files as a control character.
    index = IndexPatch(kKsc, index);
    if (index <= 0)
        return byteOrBlank(index);
    if (index <= 8742)
        return static_cast<uint16_t>(((index - 1) / 94 + 0xA1) << 8 | ((index - 1) % 94 + 0xA1));
    if (index <= 14822)
        return static_cast<uint16_t>(((index - 8743) / 190 + 0x81) << 8 | ((index - 8743) % 190 + 0x41));
    if (index <= 18470)
        return static_cast<uint16_t>(((index - 14823) / 96 + 0xA1) << 8 | ((index - 14823) % 96 + 0x41));
    return kBlank;
}

// ---------------------------------------------------------------------------
// Patching

int IndexPatch(int codePage, int index)
{
    if (index >= -31 && index <= -1) {
        if (codePage < kBig5 || codePage > kKsc)
            return index;
        return nationalToIndex(codePage, kPunctuation[-index - 1][codePage]);
    }
    if (codePage != kSjis)
        return index;
    if (index >= 1 && index <= 49)
        return SJIS_to_index(static_cast<uint16_t>(0x8100 | kSjisSymbolTrail[index - 1]));
    if (index >= 90 && index <= 110)
        return SJIS_to_index(kSjisSymbol90[index - 90]);
    if (index >= 112 && index <= 194)
        return SJIS_to_index(static_cast<uint16_t>(0x8200 + index + 47));
    if (index >= 195 && index <= 257)
        return SJIS_to_index(static_cast<uint16_t>(0x8300 + index - 131));
    if (index >= 258 && index <= 280)
        return SJIS_to_index(static_cast<uint16_t>(0x8300 + index - 130));
    return index;
}

int IndexReversePatch(int codePage, int index)
{
    int out = index;
    switch (codePage) {
    case kBig5: lookUp(kReverseBig5, index, &out); return out;
    case kGb: lookUp(kReverseGb, index, &out); return out;
    case kKsc: lookUp(kReverseKsc, index, &out); return out;
    case kSjis: break;
    default: return index;
    }
    if (lookUp(kReverseSjis, index, &out))
        return out;
    int code = Index_to_SJIS(index);
    if (code >= 0x829F && code <= 0x82F1)
        return code - 0x822F; // hiragana 112 .. 194
    if (code >= 0x8340 && code <= 0x837E)
        return code - 0x827D; // katakana 195 .. 257
    if (code >= 0x8380 && code <= 0x8396)
        return code - 0x827E; // katakana 258 .. 280
    return index;
}

// ---------------------------------------------------------------------------
// Dispatch by the code parameters

int CodeToIndex(uint16_t code)
{
    if (singleByte(nRecogLanguage))
        return DBCS(code) ? 0 : -static_cast<int>(code);
    return nationalToIndex(nRecogLanguage, code);
}

uint16_t IndexToCode(int index)
{
    switch (nRecogLanguage) {
    case kBig5: return Index_to_BIG5(index);
    case kGb: return Index_to_GB(index);
    case kSjis: return Index_to_SJIS(index);
    case kKsc: return Index_to_KSC(index);
    case kSingleByte:
    case kSingleByteToo: return index <= -32 ? static_cast<uint16_t>(-index) : 0;
    default: return 0;
    }
}

uint16_t Index_to_code(int index)
{
    uint16_t code = IndexToCode(index);
    if (nRecogLanguage == kGb && nDisplayCode == kBig5)
        return GB_to_BIG5s(code);
    if (nRecogLanguage == kBig5 && nDisplayCode == kGb)
        return BIG5_to_GBs(code);
    if (nDisplayCode == kUnicode)
        return CodeToUnicode(code, nRecogLanguage);
    return code;
}

uint16_t Index_to_code_with_offset(int index, int k)
{
    if (nRecogLanguage != kGb || nDisplayCode != kBig5)
        return Index_to_code(index);
    uint16_t alternatives[OCR_MAX_BIG5_ALTERNATIVES] = {};
    int n = GB_to_BIG5(IndexToCode(index), alternatives);
    if (k >= 0 && k < n)
        return alternatives[k];
    return GB_to_BIG5s(IndexToCode(index));
}

namespace {

// The display code page of a code that has been brought from Unicode to the
// recognition code page.
int effectiveDisplay(uint16_t* code)
{
    if (nDisplayCode != kUnicode)
        return nDisplayCode;
    *code = UnicodeToCode(*code, nRecogLanguage);
    return nRecogLanguage;
}

} // namespace

int Code_to_index_for_train(uint16_t code)
{
    int display = effectiveDisplay(&code);
    switch (nRecogLanguage) {
    case kBig5: return BIG5_to_index(display == kGb ? GB_to_BIG5s(code) : code);
    case kGb: return GB_to_index(display == kBig5 ? BIG5_to_GBs(code) : code);
    case kSjis: return display == kSjis ? SJIS_to_index(code) : 0;
    case kKsc: return display == kKsc ? KSC_to_index(code) : 0;
    case kSingleByte:
    case kSingleByteToo: return DBCS(code) ? 0 : -static_cast<int>(code);
    default: return 0;
    }
}

int Code_to_index_for_train_with_offset(uint16_t code, uint8_t* k)
{
    int index = Code_to_index_for_train(code);
    if (!k)
        return index;
    *k = 0;
    if (nRecogLanguage == kGb && nDisplayCode == kBig5) {
        uint16_t alternatives[OCR_MAX_BIG5_ALTERNATIVES] = {};
        int n = GB_to_BIG5(BIG5_to_GBs(code), alternatives);
        for (int i = 0; i < n; ++i)
            if (alternatives[i] == code) {
                *k = static_cast<uint8_t>(i);
                break;
            }
    }
    return index;
}

int Code_to_index(uint16_t code)
{
    switch (nDisplayCode) {
    case kBig5: return BIG5_to_index(nRecogLanguage == kGb ? GB_to_BIG5s(code) : code);
    case kGb: return GB_to_index(nRecogLanguage == kBig5 ? BIG5_to_GBs(code) : code);
    case kSjis: return nRecogLanguage == kSjis ? SJIS_to_index(code) : 0;
    case kKsc: return nRecogLanguage == kKsc ? KSC_to_index(code) : 0;
    case kSingleByte:
    case kSingleByteToo: return DBCS(code) ? 0 : -static_cast<int>(code);
    default: return 0; // Unicode display
    }
}

// ---------------------------------------------------------------------------
// Numerals

int convert_CNumber_to_digit(int index)
{
    if (index == kBig5OpenParenthesis)
        return -'(';
    if (index == kBig5CloseParenthesis)
        return -')';
    if (nRecogLanguage > kKsc)
        return index;
    for (int d = 0; d < 9; ++d)
        if (kNumerals[nRecogLanguage][d] == index)
            return -('1' + d);
    if (nRecogLanguage == kSjis) {
        int digit = 0;
        if (lookUp(kSjisDigitLookAlikes, index, &digit))
            return -('0' + digit);
    }
    return index;
}

int be_Chinese_number(int index)
{
    if (nRecogLanguage > kKsc)
        return 0;
    for (int n : kNumerals[nRecogLanguage])
        if (n == index)
            return 1;
    return 0;
}
