// Character classes and type codes. The classes of the C library are those
// of the default locale, which the engine never changes: only ASCII codes
// belong to any of them, so they are tested here as ASCII ranges.
#include "libs/glyphon/latin/engine/CharTypes.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace {

// Answers questions about 16-bit character codes: their type bits, their class and their case. The
// ranges in kTypes are expanded at compile time into three lookup arrays, and GetCharTypeCode
// picks the array and index for a code; the height and position tests then look at bits of its
// answer. Other tests ignore the types and compare the code with ASCII ranges or short lists. Case
// conversion uses arithmetic for codes 33 to 126 and searches a table of pairs for the rest. The
// tables are constant, so calls share no changing state and may come in any order.
struct Span {
    uint16_t first, last;
    uint8_t type;
};

// Every code with a non-zero type code. Thorn (U+00DE) is a capital and the
// dotless i (U+0131) a small letter: 8 and 4, so the height tests do not
// take one for the other.
constexpr Span kTypes[] = {
    // ASCII
    {'a', 'a', 4}, {'e', 'e', 4}, {'m', 'n', 4}, {'r', 'r', 4},
    {'0', '9', 8}, {'A', 'B', 8}, {'D', 'N', 8}, {'R', 'R', 8}, {'T', 'T', 8},
    {'b', 'b', 8}, {'d', 'd', 8}, {'h', 'h', 8}, {'k', 'l', 8},
    {'(', ')', 9}, {'g', 'g', 9}, {'q', 'q', 9},
    {'Q', 'Q', 24}, {'f', 'f', 24}, {'j', 'j', 25}, {'i', 'i', 34}, {'t', 't', 34},
    {'P', 'P', 72}, {'Y', 'Y', 72}, {'p', 'p', 73}, {'y', 'y', 73},
    {'c', 'c', 132}, {'o', 'o', 132}, {'s', 's', 132}, {'u', 'x', 132}, {'z', 'z', 132},
    {'C', 'C', 136}, {'O', 'O', 136}, {'S', 'S', 136}, {'U', 'X', 136}, {'Z', 'Z', 136},
    // Latin-1, Latin Extended-A and the four of Latin Extended-B
    {0xE0, 0xE5, 2}, {0xE8, 0xEB, 2}, {0xF1, 0xF1, 2}, {0x144, 0x144, 2}, {0x159, 0x159, 2},
    {0x1FB, 0x1FB, 2}, {0x1FD, 0x1FD, 2},
    {0xE6, 0xE6, 4}, {0x153, 0x153, 4}, {0x131, 0x131, 4},
    {0xC0, 0xC6, 8}, {0xC8, 0xCB, 8}, {0xD0, 0xD1, 8}, {0xDE, 0xDE, 8}, {0xDF, 0xDF, 8},
    {0xF0, 0xF0, 8}, {0x11E, 0x11E, 8}, {0x130, 0x130, 8}, {0x132, 0x132, 8},
    {0x141, 0x143, 8}, {0x152, 0x152, 8}, {0x158, 0x158, 8}, {0x1FA, 0x1FA, 8}, {0x1FC, 0x1FC, 8},
    {0xFE, 0xFE, 9}, {0x11F, 0x11F, 25}, {0x133, 0x133, 25},
    {0xDD, 0xDD, 72}, {0xFD, 0xFD, 72}, {0xFF, 0xFF, 72}, {0x178, 0x178, 72},
    {0xEC, 0xEF, 130}, {0xF2, 0xF6, 130}, {0xF9, 0xFC, 130}, {0x107, 0x107, 130},
    {0x10D, 0x10D, 130}, {0x15B, 0x15B, 130}, {0x161, 0x161, 130}, {0x17E, 0x17E, 130},
    {0xF8, 0xF8, 132},
    {0xCC, 0xCF, 136}, {0xD2, 0xD6, 136}, {0xD9, 0xDC, 136}, {0x106, 0x106, 136},
    {0x10C, 0x10C, 136}, {0x15A, 0x15A, 136}, {0x160, 0x160, 136}, {0x17D, 0x17D, 136},
    {0xC7, 0xC7, 137}, {0xE7, 0xE7, 137}, {0x15E, 0x15F, 137},
    // Greek
    {0x3AC, 0x3AD, 2}, {0x3AF, 0x3AF, 2}, {0x3CA, 0x3CE, 2},
    {0x3B1, 0x3B1, 4}, {0x3B5, 0x3B5, 4}, {0x3B9, 0x3B9, 4}, {0x3BD, 0x3BD, 4}, {0x3C0, 0x3C0, 4},
    {0x3C3, 0x3C3, 4}, {0x3C5, 0x3C5, 4}, {0x3C9, 0x3C9, 4},
    {0x386, 0x386, 8}, {0x388, 0x38C, 8}, {0x38E, 0x399, 8}, {0x39B, 0x39E, 8}, {0x3A0, 0x3A0, 8},
    {0x3A2, 0x3A3, 8}, {0x3A6, 0x3A6, 8}, {0x3A8, 0x3AB, 8}, {0x3B2, 0x3B4, 8}, {0x3B6, 0x3B6, 8},
    {0x3B8, 0x3B8, 8}, {0x3BB, 0x3BB, 8}, {0x3BE, 0x3BE, 8}, {0x3C7, 0x3C7, 8},
    {0x3A7, 0x3A7, 9}, {0x3AE, 0x3AE, 9}, {0x3B7, 0x3B7, 9}, {0x3BC, 0x3BC, 9}, {0x3C2, 0x3C2, 9},
    {0x3C6, 0x3C6, 9}, {0x3C8, 0x3C8, 9},
    {0x3A1, 0x3A1, 72}, {0x3A5, 0x3A5, 72}, {0x3C1, 0x3C1, 73},
    {0x3BA, 0x3BA, 132}, {0x3BF, 0x3BF, 132}, {0x3C4, 0x3C4, 132},
    {0x39A, 0x39A, 136}, {0x39F, 0x39F, 136}, {0x3A4, 0x3A4, 136},
};

// Spans are inclusive at both ends and the first match wins, so a code entered in two spans would
// take the type of the earlier one.
constexpr uint8_t typeOf(unsigned code)
{
    for (const Span& s : kTypes)
        if (code >= s.first && code <= s.last)
            return s.type;
    return 0;
}

// Expands the spans into one byte per code, starting at first. A non-zero gapFrom makes the codes
// jump to gapTo, so two separate ranges sit back to back in one array.
template <std::size_t N>
constexpr std::array<uint8_t, N> table(unsigned first, unsigned gapFrom = 0, unsigned gapTo = 0)
{
    std::array<uint8_t, N> t{};
    for (std::size_t i = 0; i < N; ++i) {
        unsigned code = first + static_cast<unsigned>(i);
        // For kEuro, index 223 gives 0xA1 + 223 = 0x180, which the jump of 0x7A turns into 0x1FA.
        // GetCharTypeCode relies on this same layout.
        if (gapFrom && code >= gapFrom)
            code += gapTo - gapFrom;
        t[i] = typeOf(code);
    }
    return t;
}

constexpr auto kBase = table<FRE_BASE_TABLE_SIZE>(32);
// U+00A1..U+017F, then U+01FA..U+01FD
constexpr auto kEuro = table<FRE_EURO_TABLE_SIZE>(0xA1, 0x180, 0x1FA);
constexpr auto kGreek = table<FRE_GREEK_TABLE_SIZE>(0x386);

constexpr bool asciiLower(unsigned c) { return c >= 'a' && c <= 'z'; }
constexpr bool asciiUpper(unsigned c) { return c >= 'A' && c <= 'Z'; }
constexpr bool asciiDigit(unsigned c) { return c >= '0' && c <= '9'; }
constexpr bool asciiAlnum(unsigned c) { return asciiLower(c) || asciiUpper(c) || asciiDigit(c); }
// Space (32) and 127 are not punctuation here, nor is any code above ASCII.
constexpr bool asciiPunct(unsigned c) { return c >= 33 && c <= 126 && !asciiAlnum(c); }

bool oneOf(unsigned c, std::initializer_list<unsigned> set)
{
    for (unsigned v : set)
        if (v == c)
            return true;
    return false;
}

bool separator(unsigned c) { return oneOf(c, {'@', '#', ':', '&', '*', '=', 0xB7, '-'}); }

// Both bits are needed: 'g' (9) and 'j' (25) pass, while 'd' (8) and 'a' (4) do not.
bool descender(int t) { return (t & 1) && (t & 8); }

// Builds {capital, small} pairs from the front of the array: 23 + 7 + 23 single pairs + 17 + 9 =
// 79. FRE_CASE_PAIRS has to agree with that total: a smaller value would be written past, and a
// larger one would leave {0, 0} entries that match code 0.
constexpr std::array<std::array<uint16_t, 2>, FRE_CASE_PAIRS> makePairs()
{
    std::array<std::array<uint16_t, 2>, FRE_CASE_PAIRS> t{};
    std::size_t n = 0;
    auto add = [&](unsigned cap, unsigned small, unsigned count) {
        for (unsigned k = 0; k < count; ++k)
            t[n++] = {static_cast<uint16_t>(cap + k), static_cast<uint16_t>(small + k)};
    };
    // The two runs leave out 0xD7 and 0xF7, which are the multiplication and division signs and
    // not letters.
    add(0xC0, 0xE0, 23);
    add(0xD8, 0xF8, 7);
    for (auto [c, s] : {std::array<unsigned, 2>{0x106, 0x107}, {0x10C, 0x10D}, {0x11E, 0x11F},
                        {0x130, 0x131}, {0x132, 0x133}, {0x141, 0x142}, {0x143, 0x144}, {0x152, 0x153},
                        {0x158, 0x159}, {0x15A, 0x15B}, {0x15E, 0x15F}, {0x160, 0x161}, {0x178, 0xFF},
                        {0x17D, 0x17E}, {0x1FA, 0x1FB}, {0x1FC, 0x1FD}, {0x386, 0x3AC}, {0x388, 0x3AD},
                        {0x389, 0x3AE}, {0x38A, 0x3AF}, {0x38C, 0x3CC}, {0x38E, 0x3CD}, {0x38F, 0x3CE}})
        add(c, s, 1);
    add(0x391, 0x3B1, 17);
    // The Greek runs stop at 0x3A1 and resume at 0x3A3, so final sigma (0x3C2) is in no pair.
    add(0x3A3, 0x3C3, 9);
    return t;
}

} // namespace

const std::array<uint8_t, FRE_BASE_TABLE_SIZE> fre_base_height_tbl = kBase;
const std::array<uint8_t, FRE_EURO_TABLE_SIZE> fre_euro_height_tbl = kEuro;
const std::array<uint8_t, FRE_GREEK_TABLE_SIZE> fre_greek_height_tbl = kGreek;
const std::array<std::array<uint16_t, 2>, FRE_CASE_PAIRS> fre_uni_upper_lower_tab = makePairs();

extern "C" {

int GetCharTypeCode(uint16_t c)
{
    // Index 0 of this array stands for code 32, which is never looked up here.
    if (c >= 33 && c <= 126)
        return fre_base_height_tbl[c - 32];
    if (c >= 161 && c <= 383)
        return fre_euro_height_tbl[c - 161];
    // The offset 283 undoes the gap: 506 - 283 = 223, directly after 383 - 161 = 222. Changing the
    // ranges given to kEuro means changing these numbers too.
    if (c >= 506 && c <= 509)
        return fre_euro_height_tbl[c - 283];
    if (c >= 902 && c <= 974)
        return fre_greek_height_tbl[c - 902];
    // Codes outside the tables get 0, the same answer as codes inside them that no span names,
    // such as '['.
    return 0;
}

int ishigh(uint16_t c) { return (GetCharTypeCode(c) & FRE_TYPE_HIGH) ? 1 : 0; }
int isshort(uint16_t c) { return (GetCharTypeCode(c) & FRE_TYPE_SHORT) ? 1 : 0; }
int isxlong(uint16_t c) { return (GetCharTypeCode(c) & FRE_TYPE_XLONG) ? 1 : 0; }
int ismiddle(uint16_t c) { return (GetCharTypeCode(c) & FRE_TYPE_MIDDLE) ? 1 : 0; }
int isposc(uint16_t c) { return (GetCharTypeCode(c) & FRE_TYPE_CASE_BY_POSITION) ? 1 : 0; }
int iscasec(uint16_t c)
{
    return (GetCharTypeCode(c) & (FRE_TYPE_CASE_BY_SIZE | FRE_TYPE_CASE_BY_POSITION)) ? 1 : 0;
}
// A code without a type also answers 1, since only the descender bits can make this 0.
int isabovebaseline(uint16_t c) { return descender(GetCharTypeCode(c)) ? 0 : 1; }
int isTallLow(uint16_t c)
{
    const int t = GetCharTypeCode(c);
    // The && binds before the ?:, so both tests guard the result. That result is the masked bit
    // itself, not a value reduced to 0 or 1.
    return asciiLower(c) && (t & FRE_TYPE_HIGH) ? (t & FRE_TYPE_DESCENDER) : 0;
}
int isTallHigh(uint16_t c)
{
    const int t = GetCharTypeCode(c);
    if (asciiLower(c))
        return c != 't' && c != 'i' && (t & FRE_TYPE_HIGH) && !(t & FRE_TYPE_DESCENDER);
    // Digits and capitals qualify by range alone, without their type; letters beyond ASCII answer
    // 0.
    return asciiDigit(c) || asciiUpper(c);
}
int isBracket(uint16_t c) { return oneOf(c, {'(', ')', '[', ']', '{', '}'}); }
int ispunc(uint16_t c) { return asciiPunct(c); }
// The comparison is not symmetric: the type of a selects which test is applied to b, in the order
// short, high, middle. Swapping the arguments can therefore change the answer.
int isSametype(uint16_t a, uint16_t b)
{
    const int ta = GetCharTypeCode(a), tb = GetCharTypeCode(b);
    if (ta & FRE_TYPE_SHORT)
        return !((tb & FRE_TYPE_HIGH) || isBracket(b) || ispunc(b));
    // Two high characters must also agree on descending, which keeps 'g' (9) apart from 'd' (8).
    if (ta & FRE_TYPE_HIGH)
        return !((tb & FRE_TYPE_SHORT) || descender(ta) != descender(tb));
    if (ta & FRE_TYPE_MIDDLE)
        return !(isBracket(b) || descender(tb));
    // An a with none of these bits, such as ',' with type 0, matches every b.
    return 1;
}
int isHighPunc(uint16_t c) { return oneOf(c, {'#', '%', '&', '/', '?', '\\'}); }
int isSepaSym(uint16_t c) { return oneOf(c, {'#', '&', '*', '-', ':', '=', '@', 0xB7}); }
int isbasechar(uint16_t c) { return c >= 33 && c <= 126; }
int isbroken(uint16_t c) { return (c >= 1 && c <= 6) || (c >= 8 && c <= 16); }
int islowvow(uint16_t c) { return oneOf(c, {'a', 'e', 'i', 'o', 'u'}); }
int isupvow(uint16_t c) { return oneOf(c, {'A', 'E', 'I', 'O', 'U'}); }
// Only the ten plain ASCII letters count; 'y' and accented vowels do not.
int isvowel(uint16_t c) { return islowvow(c) || isupvow(c); }
int is1Il(uint16_t c) { return oneOf(c, {'1', 'I', 'l'}); }
int is0O(uint16_t c) { return oneOf(c, {'0', 'O'}); }
int is2Z(uint16_t c) { return oneOf(c, {'2', 'Z'}); }
int is5S(uint16_t c) { return oneOf(c, {'5', 'S'}); }
// This list is the union of is1Il, is0O, is2Z and is5S, written out separately, so a change to one
// of them has to be repeated here.
int is1lI2Z5S0O(uint16_t c) { return oneOf(c, {'0', '1', '2', '5', 'I', 'O', 'S', 'Z', 'l'}); }
int isAlphaPrev(uint16_t c)
{
    return (asciiAlnum(c) && !oneOf(c, {'1', 'l', 'I', 'O', '0'})) || separator(c);
}
int isRandomPrev(uint16_t c) { return (asciiAlnum(c) && c != 'x') || separator(c); }
// Everything outside ASCII letters, digits and separators answers 1, including 0, space and
// accented letters such as 0xE9. Of all codes, only 'x' fails both this test and isRandomPrev.
int isPrevPunc(uint16_t c) { return !asciiAlnum(c) && !separator(c); }

// ASCII codes that are not capitals come back unchanged, but elsewhere a code that is not the
// capital of a pair gives 0xFFFF, even when it is already small: 'e' gives 'e', while 0xE9 gives
// 0xFFFF. Callers have to check for that value before using the result.
uint16_t unitowlower(uint16_t c)
{
    if (c >= 33 && c <= 126)
        return asciiUpper(c) ? static_cast<uint16_t>(c + 32) : c;
    for (const auto& p : fre_uni_upper_lower_tab)
        if (p[0] == c)
            return p[1];
    return 0xFFFF;
}
// Mirrors unitowlower with the pair read the other way: 0xFF gives 0x178, and 0xC9, already a
// capital, gives 0xFFFF.
uint16_t unitowupper(uint16_t c)
{
    if (c >= 33 && c <= 126)
        return asciiLower(c) ? static_cast<uint16_t>(c - 32) : c;
    for (const auto& p : fre_uni_upper_lower_tab)
        if (p[1] == c)
            return p[0];
    return 0xFFFF;
}
int uniiswlower(uint16_t c)
{
    if (c >= 33 && c <= 126)
        return asciiLower(c);
    // Beyond ASCII a letter counts as small only if it has a capital in the pairs, so 0xDF and
    // 0x3C2 answer 0.
    for (const auto& p : fre_uni_upper_lower_tab)
        if (p[1] == c)
            return 1;
    return 0;
}

} // extern "C"
