// Character classes: the fixed per-code-page tables and the predicates that
// the post-processing rules ask of a code or of a character's candidates.
#include "libs/glyphon/Kernel/Post/PostIs.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

namespace {

// --- Digit tables -------------------------------------------------------------------
constexpr DIGIT_ENTRY kNoDigits[] = {{1, 0, 0, {}}};

// Entries 1 to 11 must stay in ascending order of code, because IsDigSearchDigit halves the range
// between the header's first number and its count. Values may repeat: 0xA2AF and 0xA451 both give
// 0x30. A new entry needs its sorted place and a higher count in the header.
constexpr DIGIT_ENTRY kBig5Digits[] = {
    {1, 11, 0, {}},
    {0x30, 0xA2AF, 1, {}}, {0x31, 0xA440, 1, {}}, {0x37, 0xA443, 1, {}}, {0x39, 0xA445, 1, {}},
    {0x32, 0xA447, 1, {}}, {0x38, 0xA44B, 1, {}}, {0x30, 0xA451, 1, {}}, {0x33, 0xA454, 1, {}},
    {0x35, 0xA4AD, 1, {}}, {0x36, 0xA4BB, 1, {}}, {0x34, 0xA57C, 1, {}},
};

// Attribute 8 is also what an ASCII digit gets, so IsArabicDig answers the same for 0xA2B1 as for
// 0x32.
constexpr DIGIT_ENTRY kBig5WideDigits[] = {
    {1, 10, 0, {}},
    {0x30, 0xA2AF, 8, {}}, {0x31, 0xA2B0, 8, {}}, {0x32, 0xA2B1, 8, {}}, {0x33, 0xA2B2, 8, {}},
    {0x34, 0xA2B3, 8, {}}, {0x35, 0xA2B4, 8, {}}, {0x36, 0xA2B5, 8, {}}, {0x37, 0xA2B6, 8, {}},
    {0x38, 0xA2B7, 8, {}}, {0x39, 0xA2B8, 8, {}},
};

// The order follows the code, not the value, which is why 0x38 stands before 0x32.
constexpr DIGIT_ENTRY kGbDigits[] = {
    {1, 10, 0, {}},
    {0x30, 0xA3B0, 1, {}}, {0x38, 0xB0CB, 1, {}}, {0x32, 0xB6FE, 1, {}}, {0x39, 0xBEC5, 1, {}},
    {0x36, 0xC1F9, 1, {}}, {0x37, 0xC6DF, 1, {}}, {0x33, 0xC8FD, 1, {}}, {0x34, 0xCBC4, 1, {}},
    {0x35, 0xCEE5, 1, {}}, {0x31, 0xD2BB, 1, {}},
};

// ASCII digits have no entry because IsDigBcr answers for them before it searches. The full-width
// zero has attribute 5, the wide and numeral bits together (4 + 1), while the full-width 1 to 9
// have 4 alone.
constexpr DIGIT_ENTRY kSjisDigits[] = {
    {1, 33, 0, {}},
    {0x0021, 0x0021, 32, {1, 0x2D, 0}}, // "!" also names the code of "-"
    {0x0025, 0x0025, 32, {}}, {0x002B, 0x002B, 32, {}}, {0x002C, 0x002C, 32, {}},
    {0x002D, 0x002D, 32, {}}, {0x002E, 0x002E, 32, {}}, {0x002E, 0x8144, 32, {}},
    {0x002D, 0x815C, 32, {}}, {0x0025, 0x8193, 32, {}},
    {0x0030, 0x824F, 5, {}},
    {0x0031, 0x8250, 4, {}}, {0x0032, 0x8251, 4, {}}, {0x0033, 0x8252, 4, {}}, {0x0034, 0x8253, 4, {}},
    {0x0035, 0x8254, 4, {}}, {0x0036, 0x8255, 4, {}}, {0x0037, 0x8256, 4, {}}, {0x0038, 0x8257, 4, {}},
    {0x0039, 0x8258, 4, {}},
    {0x0000, 0x8395, 16, {}},
    {0x0031, 0x88EA, 1, {}}, {0x0039, 0x8BE3, 1, {}}, {0x0035, 0x8CDC, 1, {}}, {0x0033, 0x8E4F, 1, {}},
    {0x0034, 0x8E6C, 1, {}}, {0x0037, 0x8EB5, 1, {}}, {0x3130, 0x8F5C, 2, {}}, {0x0031, 0x929B, 2, {}},
    {0x0014, 0x93E9, 2, {}}, {0x0032, 0x93F1, 1, {}}, {0x0038, 0x94AA, 1, {}}, {0x0064, 0x9553, 2, {}},
    {0x0036, 0x985A, 1, {}},
};

constexpr DIGIT_ENTRY kKscDigits[] = {
    {1, 10, 0, {}},
    {0x30, 0xA3B0, 1, {}}, {0x31, 0xA3B1, 1, {}}, {0x32, 0xA3B2, 1, {}}, {0x33, 0xA3B3, 1, {}},
    {0x34, 0xA3B4, 1, {}}, {0x35, 0xA3B5, 1, {}}, {0x36, 0xA3B6, 1, {}}, {0x37, 0xA3B7, 1, {}},
    {0x38, 0xA3B8, 1, {}}, {0x39, 0xA3B9, 1, {}},
};

// --- Counted sorted lists -------------------------------------------------------------
constexpr uint16_t kEmptyList[] = {0};

// Element 0 is the count and the codes after it ascend; inCountedList depends on both. Too high a
// count would make the search read past the array, and too low a one would hide the last codes.
constexpr uint16_t kBig5Quan[] = {16, 0xA448, 0xA464, 0xA4B8, 0xA4E9, 0xA4EB, 0xA578, 0xA672, 0xA67E, 0xA6CA,
                                  0xAAD1, 0xADD3, 0xAE4D, 0xAEC9, 0xB6F4, 0xB855, 0xBBF5};

// 打 (0xB4F2) stands twice; the search finds it either way.
constexpr uint16_t kGbQuan[] = {
    53,     0xB0D9, 0xB1AD, 0xB1B6, 0xB1BE, 0xB1BF, 0xB1E1, 0xB2BD, 0xB3C9, 0xB3DF, 0xB4B1, 0xB4C1, 0xB4F2, 0xB4F2,
    0xB4FC, 0xB5B6, 0xB5CE, 0xB5E3, 0xB6A5, 0xB6D1, 0xB7D6, 0xBAC5, 0xBCE4, 0xBCFE, 0xBDEF, 0xBED6, 0xBFC3, 0xBFC5,
    0xC0E5, 0xC0EF, 0xC1A8, 0xC1BD, 0xC1BE, 0xC1D0, 0xC2A6, 0xC3B6, 0xC3D7, 0xC6AA, 0xC6AC, 0xC6BF, 0xC6DA, 0xC7A7,
    0xC7AA, 0xC8A6, 0xC8CB, 0xC8D5, 0xCCA8, 0xCCD7, 0xCCEC, 0xCDF2, 0xD2B3, 0xD4AA, 0xD4C2, 0xD8EE};

constexpr uint16_t kSjisQuan[] = {
    54,     0x8193, 0x82C2, 0x88CA, 0x897E, 0x89AD, 0x89F1, 0x8A4B, 0x8A84, 0x8A94, 0x8AFA, 0x8BC8, 0x8C8E, 0x8C8F,
    0x8CB3, 0x8CC2, 0x8D86, 0x8D91, 0x8DCE, 0x8E9A, 0x8E9F, 0x8ED0, 0x8ED2, 0x8EED, 0x8EFC, 0x8F54, 0x8F8A, 0x8F9F,
    0x8FF0, 0x9046, 0x9048, 0x906C, 0x90E7, 0x9167, 0x91C5, 0x91E4, 0x9269, 0x935F, 0x9378, 0x93FA, 0x944E, 0x9473,
    0x947B, 0x9491, 0x94A0, 0x94D4, 0x9543, 0x9562, 0x95AA, 0x95C5, 0x95D2, 0x967B, 0x9687, 0x969C, 0x96BC};

constexpr uint16_t kSjisSymbForDigit[] = {20,     0x0028, 0x0029, 0x002D, 0x002F, 0x815E, 0x8172,
                                          0x817B, 0x817D, 0x8180, 0x8181, 0x8182, 0x8183, 0x8184,
                                          0x8185, 0x8186, 0x818F, 0x8190, 0x8191, 0x8192, 0x8193};

// --- Zero-ended list --------------------------------------------------------------------
constexpr uint16_t kSjisPrequan[] = {0x0027, 0x82CC, 0x91E6, 0x944E, 0x92A9, 0x8F54, 0x8C76, 0x96F1, 0x907D, 0};

// --- Symbol ranges: (low, high) pairs ended by a high of 0 --------------------------------
constexpr uint16_t kBig5SymbRange[] = {0xA141, 0xA3BF, 0xC6A1, 0xC6BE, 0x0001, 0x00FF, 0, 0};
// The gap from 0xAFFF to 0xF7FE holds the hanzi rows, which must not pass as symbols.
constexpr uint16_t kGbSymbRange[] = {0xA000, 0xAFFE, 0xF7FF, 0xFFFF, 0x0001, 0x00FF, 0, 0};
// The kana from 0x829F to 0x8396 fall between the ranges ending at 0x829E and starting at 0x839F,
// so IsSymb answers 0 for them. The single codes 0x8143, 0x815C and 0x8162 are left out as well.
constexpr uint16_t kSjisSymbRange[] = {0x0030, 0x007A, 0x8142, 0x8142, 0x8144, 0x815B, 0x815D, 0x8161,
                                       0x8163, 0x829E, 0x839F, 0x889E, 0,      0};
// KS C 5601 keeps its symbols in rows 0xA1 to 0xAC, the compatibility jamo in
// row 0xA4 among them; Hangul syllables start at 0xB0A1 and hanja fill rows
// 0xCA to 0xFD. Only the symbol rows and the single bytes count: a syllable or
// a hanja taken for a symbol would be confirmed unseen, and a lone jamo on a
// Korean page is a syllable read in pieces, not a symbol.
constexpr uint16_t kKscSymbRange[] = {0xA1A1, 0xA3FE, 0xA5A1, 0xACFE, 0x0001, 0x00FF, 0, 0};

// --- Bracket pairs: n, two unused, then (result, opening, closing) by opening code ---------
constexpr std::array<uint16_t, 3 + 3 * 16> big5Pairs()
{
    std::array<uint16_t, 3 + 3 * 16> t{};
    t[0] = 16;
    for (int k = 1; k <= 16; ++k) {
        // Each closing bracket directly follows its opening one, so openings lie two codes apart:
        // k = 1 gives 0xA15D and 0xA15E, k = 16 gives 0xA17B and 0xA17C. Rising k keeps the
        // openings sorted for the search in Is1stOfPair.
        const auto open = static_cast<uint16_t>(0xA15D + 2 * (k - 1));
        t[3 * k] = 1;
        t[3 * k + 1] = open;
        t[3 * k + 2] = static_cast<uint16_t>(open + 1);
    }
    return t;
}
constexpr auto kBig5Pairs = big5Pairs();
constexpr uint16_t kGbPairs[] = {2, 0, 0, 1, 0x0028, 0x0029, 1, 0xA3A8, 0xA3A9};
// The quotation mark 0x0022 is its own partner, so Is1stOfPair alone cannot tell whether a given
// mark opens or closes.
constexpr uint16_t kSjisPairs[] = {7,         0,      0,      1,      0x0022, 0x0022, 1,      0x0028,
                                   0x0029,    1,      0x005B, 0x005D, 1,      0x00A2, 0x00A3, 1,
                                   0x8169,    0x816A, 1,      0x8175, 0x8176, 1,      0x8179, 0x817A};
constexpr uint16_t kKscPairs[] = {1, 0, 0, 1, 0x0028, 0x0029};

// --- Kana size and type bits (Shift_JIS 0x829F to 0x8396) ------------------------------------
constexpr uint16_t kKanaFirst = 0x829F, kKanaLast = 0x8396;

// Numbers the kana without a gap between the two scripts: 0x829F gives (159 + 97) % 256 = 0,
// 0x82F1 gives 82 and 0x8340 gives 64 + 19 = 83. Past the unused code 0x837F the offset drops by
// one, so 0x837E gives 145 and 0x8380 gives 146. The highest number, for 0x8396, is 168.
constexpr int kanaBit(uint16_t code)
{
    const int low = code & 0xFF;
    if (code <= 0x833F)
        return (low + 97) % 256;
    return code <= 0x837E ? low + 19 : low + 18;
}

using KanaBits = std::array<uint32_t, 22>;

constexpr void setKanaBit(KanaBits& bits, uint16_t code, bool on)
{
    const int b = kanaBit(code);
    // Only the low eight bits of each 32-bit word are used, so bit 168 lands in word 21, the last
    // of the 22. kanaBitOf splits the number the same way; change both together.
    const uint32_t mask = 1u << (b % 8);
    bits[static_cast<size_t>(b / 8)] = on ? (bits[static_cast<size_t>(b / 8)] | mask)
                                          : (bits[static_cast<size_t>(b / 8)] & ~mask);
}

constexpr KanaBits kanaSizeBits()
{
    KanaBits bits{};
    for (uint16_t c = 0x829F; c <= 0x82F1; ++c) // ぁ to ん
        setKanaBit(bits, c, true);
    // 0x837F is no character in Shift_JIS, since 0x7F cannot be a second byte, and kanaBit would
    // give it the number of 0x837E.
    for (uint16_t c = 0x8340; c <= 0x8396; ++c) // ァ to ヶ
        if (c != 0x837F)
            setKanaBit(bits, c, true);
    // The small kana are cleared after the runs above have set every bit; the other way round they
    // would be set again and count as full size.
    for (uint16_t c : {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC, 0x8340,
                       0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396})
        setKanaBit(bits, c, false);
    return bits;
}

// Starts from all zeros and sets only the listed codes, so any other kana answers 0 in KaNaType.
// For example 0x82A9 has bit number 10, which is bit 2 of word 1.
constexpr KanaBits kanaTypeBits()
{
    KanaBits bits{};
    for (uint16_t c : {0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1, 0x82B3, 0x82B5, 0x82B7, 0x82B9, 0x82BB, 0x82BD,
                       0x82BF, 0x82C1, 0x82C2, 0x82C4, 0x82CD, 0x82D0, 0x82D3, 0x82D6, 0x82D9, 0x8344, 0x8345,
                       0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,
                       0x8360, 0x8362, 0x8363, 0x8365, 0x8367, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x8392})
        setKanaBit(bits, c, true);
    return bits;
}

constexpr KanaBits kKanaSize = kanaSizeBits();
constexpr KanaBits kKanaType = kanaTypeBits();

// Does no range check of its own; KaNaSize and KaNaType reject codes outside 0x829F to 0x8396
// first.
int32_t kanaBitOf(const KanaBits& bits, uint16_t code)
{
    const int b = kanaBit(code);
    return static_cast<int32_t>((bits[static_cast<size_t>(b / 8)] >> (b % 8)) & 1u);
}

// --- Searches ------------------------------------------------------------------------------
bool inCountedList(const uint16_t* list, uint16_t code)
{
    if (!list)
        return false;
    // A count of 0 gives high = 0 below low = 1, so an empty list answers false without reading an
    // element.
    int low = 1, high = list[0];
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (list[middle] == code)
            return true;
        if (list[middle] < code)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return false;
}

// --- Look-alike scoring ------------------------------------------------------------------------
struct Points {
    int first, second, later; // place 0, places 1-2, places 3 on
};

// A candidate weighs by its place in the list: with {4, 4, 1}, places 0 to 2 bring 4 points and
// place 3 or later brings 1.
int placePoints(const Points& p, int place)
{
    return place == 0 ? p.first : place <= 2 ? p.second : p.later;
}

int candidates(const OCR_CHAR* character, int most)
{
    if (!character)
        return 0;
    // The clamp keeps a negative or oversized nCandidate from driving the loops outside Code.
    return std::clamp(character->nCandidate, 0, most);
}

// Weighs the first `most` candidates: score(index) gives a candidate's points
// table or null. Answers 1 when the points reach min(5, n).
template <typename Score>
int32_t likeBy(const OCR_CHAR* character, int most, Score score)
{
    // The threshold follows the number of candidates looked at, not the full nCandidate, so a
    // smaller `most` also makes the test easier to pass.
    const int n = candidates(character, most);
    int points = 0;
    for (int i = 0; i < n; ++i)
        if (const Points* p = score(character->Code[i]))
            points += placePoints(*p, i);
    // With {4, 4, 1}, one match at place 0 is enough for up to four candidates, but with five or
    // more a second match is needed, such as 4 + 1 from places 0 and 3. Without the n > 0 test an
    // empty character would pass, as 0 points reach a threshold of 0.
    return n > 0 && points >= std::min(5, n) ? 1 : 0;
}

struct DisplayPoints {
    uint16_t code;
    Points points;
};

// Turns a table of display codes into the score that likeBy asks for. The table's length comes
// from its type, so rows can be added freely; a code listed twice would count by its first row
// only.
template <size_t N>
int32_t likeByDisplay(const OCR_CHAR* character, int most, const DisplayPoints (&table)[N])
{
    return likeBy(character, most, [&](int32_t index) -> const Points* {
        const uint16_t code = Index_to_code(index);
        for (const DisplayPoints& entry : table)
            if (entry.code == code)
                return &entry.points;
        return nullptr;
    });
}

bool isKatakanaIndex(int32_t index)
{
    // These are recognizer indices, not codes. IsTwoSizeKana also steps through them by one, so
    // the bounds decide where a kana may have a neighbour.
    return (index >= 7006 && index <= 7091) || index == 6657;
}

bool isHiraganaIndex(int32_t index)
{
    return index >= 6912 && index <= 6994;
}

constexpr Points kFour = {4, 4, 1};

} // namespace

extern "C" {

// The rows are const, so they have external linkage only through the extern declarations in the
// header. Every row needs a table, even an empty one: kNoDigits has a count of 0, and kEmptyList
// works both as a counted list and as a zero-ended one.
const DIGIT_ENTRY* const pwMultDigitBcr[4] = {kBig5Digits, kGbDigits, kSjisDigits, kKscDigits};
const DIGIT_ENTRY* const pwMultWideCharacterDigit[4] = {kBig5WideDigits, kNoDigits, kNoDigits, kNoDigits};
const uint16_t* const pwMultQuan[4] = {kBig5Quan, kGbQuan, kSjisQuan, kEmptyList};
const uint16_t* const pwMultSymbRange[4] = {kBig5SymbRange, kGbSymbRange, kSjisSymbRange, kKscSymbRange};
const uint16_t* const pwMultSymbForDigit[4] = {kEmptyList, kEmptyList, kSjisSymbForDigit, kEmptyList};
const uint16_t* const pwMultPrequan[4] = {kEmptyList, kEmptyList, kSjisPrequan, kEmptyList};
const uint16_t* const pwMultPostpair[4] = {kBig5Pairs.data(), kGbPairs, kSjisPairs, kKscPairs};

// These start as null because they have static storage, and the predicates below test for that
// before reading.
const DIGIT_ENTRY* digit;
const DIGIT_ENTRY* pWideCharacterDigit;
const uint16_t *quan, *symb_range, *symb_for_digit, *prequan, *postpair;

int32_t IsSymb(uint16_t code)
{
    if (!symb_range)
        return 0;
    // Both ends of a range belong to it. The scan is linear, so the pairs need no order, and the
    // single-byte range may stand last.
    for (const uint16_t* pair = symb_range; pair[1] != 0; pair += 2)
        if (code >= pair[0] && code <= pair[1])
            return 1;
    return 0;
}

int32_t IsSymbForDigit(uint16_t code)
{
    return inCountedList(symb_for_digit, code) ? 1 : 0;
}

int32_t IsQuan(uint16_t code)
{
    return inCountedList(quan, code) ? 1 : 0;
}

int32_t IsPreQuan(uint16_t code)
{
    if (!prequan)
        return 0;
    // This list is not sorted (0x944E stands before 0x92A9), so it is scanned up to its closing 0
    // instead of being halved like the counted ones.
    for (const uint16_t* p = prequan; *p != 0; ++p)
        if (*p == code)
            return 1;
    return 0;
}

// Answers the first field of the matching triple and stores the closing code when partner is
// given. On a miss partner is not written, so the caller must test the result first. A closing
// bracket that is no opening one answers 0.
int32_t Is1stOfPair(uint16_t code, uint16_t* partner)
{
    if (!postpair)
        return 0;
    int low = 1, high = postpair[0];
    while (low <= high) {
        // Entry numbers are halved, not array positions; entry n starts at 3 * n. For 0x8175 in
        // the seven Shift_JIS pairs, entry 4 (0x00A2) is too low and entry 6 matches, giving
        // 0x8176.
        const int middle = (low + high) / 2;
        const uint16_t open = postpair[3 * middle + 1];
        if (open == code) {
            if (partner)
                *partner = postpair[3 * middle + 2];
            return postpair[3 * middle];
        }
        if (open < code)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

// Answers 1 for a single-byte letter and 2 for a full-width one. The test below 255 also keeps the
// argument of isalpha inside the range the C library accepts; its result is reduced to 1 because
// it may be any nonzero value.
int32_t IsAlphabet(uint16_t code)
{
    if (code < 255)
        return std::isalpha(code) ? 1 : 0;
    switch (nMyRecogLanguage) {
    case 0:
        // The Big5 letters run on across the end of row 0xA2: 48 codes up to 0xA2FE and 4 more
        // from 0xA340 make the 52 letters.
        return (code >= 0xA2CF && code <= 0xA2FE) || (code >= 0xA340 && code <= 0xA343) ? 2 : 0;
    case 2:
        return (code >= 0x8260 && code <= 0x8279) || (code >= 0x8281 && code <= 0x829A) ? 2 : 0;
    default:
        return 0;
    }
}

int32_t IsSpace(uint16_t code)
{
    // The wide space 0xA1A1 counts only on page 1.
    switch (nMyRecogLanguage) {
    case 0:
        return code == 0x20 ? 1 : 0;
    case 1:
        return code == 0x20 || code == 0xA1A1 ? 1 : 0;
    default:
        return 0;
    }
}

int32_t IsDig(uint16_t code, const DIGIT_ENTRY** entry)
{
    return IsDigBcr(code, digit, entry);
}

int32_t IsDigBcr(uint16_t code, const DIGIT_ENTRY* table, const DIGIT_ENTRY** entry)
{
    // For an ASCII digit the entry is a table header and not a match, so its value says nothing
    // about the digit; take that from the code itself.
    if (code < 255 && std::isdigit(code)) {
        if (entry)
            *entry = digit;
        return POST_DIGIT_ASCII;
    }
    return IsDigSearchDigit(code, table, entry);
}

int32_t IsDigSearchDigit(uint16_t code, const DIGIT_ENTRY* table, const DIGIT_ENTRY** entry)
{
    // Set before the search, so that after a miss the entry points at the table's header, or is
    // null without a table. Only a nonzero result means that the entry describes the code.
    if (entry)
        *entry = table;
    if (!table)
        return 0;
    // The header supplies the bounds. For 0x824F in the Shift_JIS table (1 to 33) the search
    // visits entries 17, 8, 12 and 10, and answers that entry's attribute 5.
    int low = table[0].value, high = table[0].code;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (table[middle].code == code) {
            if (entry)
                *entry = &table[middle];
            return table[middle].attri;
        }
        if (table[middle].code < code)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

// Accepts only digits written as Arabic figures. In Big5, 0xA2B0 answers 8 here, while the numeral
// 0xA440 answers 0 although IsDig finds it. On pages whose wide row is empty only ASCII digits are
// found.
int32_t IsArabicDig(uint16_t code, const DIGIT_ENTRY** entry)
{
    if (code < 255 && std::isdigit(code)) {
        if (entry)
            *entry = digit;
        return POST_DIGIT_ASCII;
    }
    return IsDigSearchDigit(code, pWideCharacterDigit, entry);
}

// Callers test the kana range first; a code outside it is no small kana's
// partner, so it answers 0 rather than reading outside the table.
int32_t KaNaSize(uint16_t code)
{
    // The long vowel mark lies below the kana range, so it must be tested before the range check
    // to count as full size.
    if (code == 0x815B)
        return 1;
    if (code < kKanaFirst || code > kKanaLast)
        return 0;
    return kanaBitOf(kKanaSize, code);
}

// A 0 means either an unlisted kana or a code outside the range; callers that need to tell them
// apart must test the range themselves.
int32_t KaNaType(uint16_t code)
{
    if (code < kKanaFirst || code > kKanaLast)
        return 0;
    return kanaBitOf(kKanaType, code);
}

int32_t SJIS_LikeKatakana(const OCR_CHAR* character)
{
    // The hiragana 0x82EB looks like the katakana ro, so it counts a little. As the only candidate
    // its 1 point reaches the threshold of 1; as the first of two it needs support from the other.
    static constexpr Points kRo = {1, 1, 1};
    return likeBy(character, OCR_MAX_CANDIDATES, [](int32_t index) -> const Points* {
        if (isKatakanaIndex(index))
            return &kFour;
        return IndexToCode(index) == 0x82EB ? &kRo : nullptr;
    });
}

int32_t SJIS_LikeHirakana(const OCR_CHAR* character)
{
    return likeBy(character, OCR_MAX_CANDIDATES,
                  [](int32_t index) -> const Points* { return isHiraganaIndex(index) ? &kFour : nullptr; });
}

// At most five candidates count. With all five present one line-shaped candidate brings no more
// than 4 points, so two are needed.
int32_t SJIS_LikeHorzLine(const OCR_CHAR* character)
{
    static constexpr DisplayPoints kTable[] = {
        {0x815B, kFour}, {0x815C, kFour}, {0x88EA, kFour}, {0x815D, kFour}};
    return likeByDisplay(character, 5, kTable);
}

int32_t SJIS_LikeVertLine(const OCR_CHAR* character)
{
    static constexpr DisplayPoints kTable[] = {{0x8162, kFour}, {0x815B, kFour}, {0x0031, kFour}};
    return likeByDisplay(character, 5, kTable);
}

int32_t SJIS_LikeDollarSign(const OCR_CHAR* character)
{
    // 0x818F in first place brings 5 points and decides alone, whatever the number of candidates.
    // Others must add up: 0x94BC first and 0x936C second give 3 + 2 = 5.
    static constexpr DisplayPoints kTable[] = {
        {0x818F, {5, 4, 2}}, {0x94BC, {3, 2, 1}}, {0x936C, {2, 2, 2}}, {0x8758, {1, 1, 1}},
        {0x00A5, {1, 1, 1}}, {0x835C, {1, 1, 1}}, {0x0059, {1, 1, 1}}};
    return likeByDisplay(character, OCR_MAX_CANDIDATES, kTable);
}

int32_t SJIS_LikeNi(const OCR_CHAR* character)
{
    // Only four candidates are weighed, so the threshold never exceeds 4 and 0x836A in any of the
    // first three places is enough. 0x93F1 first brings 3 and needs one more match when there are
    // four.
    static constexpr DisplayPoints kTable[] = {{0x836A, {5, 5, 2}}, {0x93F1, {3, 3, 1}}, {0x82B1, {2, 2, 1}}};
    return likeByDisplay(character, 4, kTable);
}

int32_t FindCandOcrChar(const OCR_CHAR* character, uint16_t code)
{
    // Answers the best place that holds the code. Place 0 is a valid hit, so a miss is -1 and
    // callers must not test the result as a truth value.
    const int n = candidates(character, OCR_MAX_CANDIDATES);
    for (int i = 0; i < n; ++i)
        if (IndexToCode(character->Code[i]) == code)
            return i;
    return -1;
}

int32_t FindCand(const POSTLIST* cursor, uint16_t code)
{
    return FindCandOcrChar(cursor ? cursor->ch : nullptr, code);
}

int32_t LikeKatakana(const POSTLIST* cursor)
{
    if (!cursor || !cursor->ch)
        return 0;
    if (SJIS_LikeKatakana(cursor->ch))
        return 1;
    // A long vowel mark is written along the line, so its stroke is vertical in a vertical line
    // and horizontal otherwise. A cursor without a line is taken as horizontal.
    if (cursor->line && cursor->line->nDirection == 'v')
        return SJIS_LikeVertLine(cursor->ch);
    return SJIS_LikeHorzLine(cursor->ch);
}

int32_t IsKana(const POSTLIST* cursor)
{
    if (!cursor || !cursor->ch || cursor->ch->nCandidate < 1)
        return 0;
    // Only the first candidate decides here, unlike the Like tests, which weigh several.
    const int32_t first = cursor->ch->Code[0];
    return isKatakanaIndex(first) || isHiraganaIndex(first) ? 1 : 0;
}

// The partner of a two-size kana is its neighbouring code: the next one for a
// small kana, the one before for a full-size kana.
int32_t IsTwoSizeKana(const POSTLIST* cursor)
{
    if (!cursor || !cursor->ch || cursor->ch->nCandidate < 1)
        return 0;
    const int32_t x = cursor->ch->Code[0];
    const uint16_t k = IndexToCode(x);
    const auto kana = [](int32_t index) { return isKatakanaIndex(index) || isHiraganaIndex(index); };
    // Answers 2 for a small kana, 1 for a full-size one and 0 without a partner. 0x82C1 is small
    // and 0x82C2 is not, so they answer 2 and 1; 0x82A9 follows the full-size 0x82A8 and answers
    // 0. The small 0x8395 and 0x8396 also answer 0, as no full-size kana follows them. Index and
    // code step together, and the index test stops at the ends of the kana runs.
    if (KaNaSize(k) == 0)
        return kana(x + 1) && KaNaSize(static_cast<uint16_t>(k + 1)) == 1 ? 2 : 0;
    return kana(x - 1) && KaNaSize(static_cast<uint16_t>(k - 1)) == 0 ? 1 : 0;
}

int32_t IsSmallKana(const POSTLIST* cursor)
{
    // IsTwoSizeKana checks the index of the neighbour only, so IsKana is needed to check the
    // character itself.
    return IsKana(cursor) && IsTwoSizeKana(cursor) == 2 ? 1 : 0;
}

int32_t IsBigKana(const POSTLIST* cursor)
{
    return IsKana(cursor) && IsTwoSizeKana(cursor) == 1 ? 1 : 0;
}

} // extern "C"
