// The width and case tables of the five languages, built once at first use
// from the rules of each code page's full-width row and Latin, Greek,
// Cyrillic and numeral rows.
#include "libs/glyphon/Kernel/Post/ZirkBin/Language.h"

#include <algorithm>
#include <array>
#include <map>

namespace ocr::post {
namespace {

// These values index the table array and are not the language ids: KSC is 3 here but has id 4.
// mappingSet translates. The last name of each enum is the array size and must stay last.
enum Lang { TC, SC, JPN, KSC, ENG, kLangs };
enum Conv { HALF, FULL, LOWER, UPPER, kConvs };

using Pairs = std::map<uint16_t, uint16_t>;

// In Shift-JIS 0xA1 to 0xDF are not lead bytes but single-byte katakana, hence the gap between the
// two ranges.
bool isLead(Lang l, int b)
{
    if (l == ENG)
        return false;
    if (l == JPN)
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
}

std::vector<uint16_t> identitySingle(Lang l)
{
    std::vector<uint16_t> t(256);
    // Lead bytes have no meaning alone and map to 0, which the converter writes as a zero byte.
    for (int b = 0; b < 256; ++b)
        t[b] = (l != ENG && (b == 0 || isLead(l, b))) ? 0 : static_cast<uint16_t>(b);
    return t;
}

// Shift-JIS full-width forms of the half-width katakana and marks 0xA1-0xDF.
constexpr std::array<uint16_t, 63> kKatakana = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385,
    0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E, 0x8350, 0x8352,
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B,
    0x836C, 0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384,
    0x8386, 0x8388, 0x8389, 0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B};

// Starts from the identity table, so a byte without a wide form keeps a value below 256.
// halfWidthPairs relies on that to tell which entries to invert.
std::vector<uint16_t> fullWidthSingle(Lang l)
{
    std::vector<uint16_t> t = identitySingle(l);
    switch (l) {
    case SC:
    case KSC:
        // The row follows ASCII order: 'A' is 0x41, so it gets 0xA3A1 + 0x20 = 0xA3C1.
        for (int c = 0x21; c <= 0x7E; ++c)
            t[c] = static_cast<uint16_t>(0xA3A1 + (c - 0x21));
        t[0x20] = 0xA1A1;
        // Undoes the loop's entry, so the backslash stays one byte. It must come after the loop,
        // as must the other exceptions below.
        t[0x5C] = 0x5C;
        if (l == SC) {
            t[0x24] = 0xA1E7;
            t[0x7E] = 0xA1AB;
        } else {
            t[0x7E] = 0xA2A6;
        }
        break;
    case TC: {
        for (int c = '0'; c <= '9'; ++c)
            t[c] = static_cast<uint16_t>(0xA2AF + (c - '0'));
        for (int c = 'A'; c <= 'Z'; ++c)
            t[c] = static_cast<uint16_t>(0xA2CF + (c - 'A'));
        // The letters are split because 'v' lands on 0xA2FE, the end of that row; 'w' continues at
        // 0xA340.
        for (int c = 'a'; c <= 'v'; ++c)
            t[c] = static_cast<uint16_t>(0xA2E9 + (c - 'a'));
        for (int c = 'w'; c <= 'z'; ++c)
            t[c] = static_cast<uint16_t>(0xA340 + (c - 'w'));
        // 0x5C is absent, so the backslash keeps its single byte.
        const std::pair<int, uint16_t> punct[] = {
            {0x20, 0xA140}, {0x21, 0xA149}, {0x22, 0xA1A8}, {0x23, 0xA1AD}, {0x24, 0xA243}, {0x25, 0xA248},
            {0x26, 0xA1AE}, {0x27, 0xA1A6}, {0x28, 0xA15D}, {0x29, 0xA15E}, {0x2A, 0xA1AF}, {0x2B, 0xA1CF},
            {0x2C, 0xA141}, {0x2D, 0xA1D0}, {0x2E, 0xA144}, {0x2F, 0xA1FE}, {0x3A, 0xA147}, {0x3B, 0xA146},
            {0x3C, 0xA1D5}, {0x3D, 0xA1D7}, {0x3E, 0xA1D6}, {0x3F, 0xA148}, {0x40, 0xA249}, {0x5B, 0xA165},
            {0x5D, 0xA166}, {0x5E, 0xA173}, {0x5F, 0xA1C4}, {0x60, 0xA1A5}, {0x7B, 0xA161}, {0x7C, 0xA155},
            {0x7D, 0xA162}, {0x7E, 0xA1E3}};
        for (auto [c, v] : punct)
            t[c] = v;
        break;
    }
    case JPN: {
        for (int c = '0'; c <= '9'; ++c)
            t[c] = static_cast<uint16_t>(0x824F + (c - '0'));
        for (int c = 'A'; c <= 'Z'; ++c)
            t[c] = static_cast<uint16_t>(0x8260 + (c - 'A'));
        for (int c = 'a'; c <= 'z'; ++c)
            t[c] = static_cast<uint16_t>(0x8281 + (c - 'a'));
        const std::pair<int, uint16_t> punct[] = {
            {0x20, 0x8140}, {0x21, 0x8149}, {0x22, 0xFA57}, {0x23, 0x8194}, {0x24, 0x8190}, {0x25, 0x8193},
            {0x26, 0x8195}, {0x27, 0xFA56}, {0x28, 0x8169}, {0x29, 0x816A}, {0x2A, 0x8196}, {0x2B, 0x817B},
            {0x2C, 0x8143}, {0x2D, 0x817C}, {0x2E, 0x8144}, {0x2F, 0x815E}, {0x3A, 0x8146}, {0x3B, 0x8147},
            {0x3C, 0x8183}, {0x3D, 0x8181}, {0x3E, 0x8184}, {0x3F, 0x8148}, {0x40, 0x8197}, {0x5B, 0x816D},
            {0x5D, 0x816E}, {0x5E, 0x814F}, {0x5F, 0x8151}, {0x60, 0x814D}, {0x7B, 0x816F}, {0x7C, 0x8162},
            {0x7D, 0x8170}, {0x7E, 0x8160}};
        for (auto [c, v] : punct)
            t[c] = v;
        // The 63 entries of kKatakana match the bytes 0xA1 to 0xDF one to one.
        for (int c = 0xA1; c <= 0xDF; ++c)
            t[c] = kKatakana[c - 0xA1];
        break;
    }
    case ENG:
        // These symbols become a question mark, so they cannot be recovered afterwards.
        for (int c : {0xA2, 0xA3, 0xA5, 0xA6, 0xAC, 0xAF})
            t[c] = 0x3F;
        break;
    default:
        break;
    }
    return t;
}

Pairs halfWidthPairs(Lang l)
{
    Pairs p;
    if (l == ENG)
        return p;
    // Inverts the full-width table first; the cases below then remove or override entries and add
    // codes that have only a one-way conversion.
    const std::vector<uint16_t> full = fullWidthSingle(l);
    for (int c = 0; c < 256; ++c)
        if (full[c] >= 256)
            p[full[c]] = static_cast<uint16_t>(c);
    switch (l) {
    case TC:
        // Without a pair these codes pass through half-width conversion unchanged, although the
        // full-width table produces them.
        for (uint16_t code : {0xA165, 0xA166, 0xA173})
            p.erase(code);
        p[0xA1A5] = 0x27;
        // A target may itself be a two-byte code; this one stays two bytes long.
        p[0xA142] = 0xA14E;
        p[0xA143] = 0x3F;
        p[0xA175] = 0x3F;
        p[0xA176] = 0x3F;
        p[0xA1A7] = 0x22;
        break;
    case SC:
        p[0xA1AE] = p[0xA1AF] = 0x27;
        p[0xA1B0] = p[0xA1B1] = 0x22;
        p[0xA1B8] = p[0xA1B9] = 0x3F;
        break;
    case KSC:
        p[0xA1AE] = p[0xA1AF] = 0x27;
        p[0xA1B0] = p[0xA1B1] = 0x22;
        // One-way: full-width conversion leaves 0x5C alone, so the inversion did not supply this
        // pair.
        p[0xA3DC] = 0x5C;
        break;
    case JPN: {
        p.erase(0xFA56);
        p.erase(0xFA57);
        p[0x8165] = p[0x8166] = 0x27;
        p[0x8167] = p[0x8168] = 0x22;
        p[0x818F] = 0x5C;
        // Voiced and semi-voiced katakana: base kana, then the mark.
        for (int c = 0xB6; c <= 0xC4; ++c) // ka .. to
            p[static_cast<uint16_t>(kKatakana[c - 0xA1] + 1)] = static_cast<uint16_t>(c << 8 | 0xDE);
        // In this row the voiced and semi-voiced forms follow the base: 0x836E is ha, so 0x836F
        // gives CA DE and 0x8370 gives CA DF. The value holds two half-width characters, which
        // writeCode emits as two bytes.
        for (int c = 0xCA; c <= 0xCE; ++c) { // ha .. ho
            p[static_cast<uint16_t>(kKatakana[c - 0xA1] + 1)] = static_cast<uint16_t>(c << 8 | 0xDE);
            p[static_cast<uint16_t>(kKatakana[c - 0xA1] + 2)] = static_cast<uint16_t>(c << 8 | 0xDF);
        }
        // Needs its own line because the base plus one rule fails here: 0x8345 + 1 is 0x8346,
        // already the wide form of 0xAA.
        p[0x8394] = 0xB3DE;
        break;
    }
    default:
        break;
    }
    return p;
}

// Both ends are included, and to must be below 0xFFFF or the 16-bit counter would wrap and never
// pass it.
void addRange(Pairs& p, uint16_t from, uint16_t to, uint16_t target)
{
    for (uint16_t c = from; c <= to; ++c)
        p[c] = static_cast<uint16_t>(target + (c - from));
}

Pairs lowerCasePairs(Lang l)
{
    Pairs p;
    switch (l) {
    case TC:
        for (uint16_t c = 0xA2CF; c <= 0xA2E8; ++c) {
            const int k = c - 0xA2CF;
            // The lower-case letters break after 22: 0xA2E4 goes to 0xA2FE, and the next, 0xA2E5,
            // to 0xA340.
            p[c] = static_cast<uint16_t>(k < 22 ? 0xA2E9 + k : 0xA340 + (k - 22));
        }
        for (uint16_t c = 0xA344; c <= 0xA35B; ++c)
            if (c != 0xA345)
                p[c] = static_cast<uint16_t>(c + 0x18);
        break;
    case SC:
        addRange(p, 0xA2F1, 0xA2FA, 0xA2A1);
        addRange(p, 0xA3C1, 0xA3DA, 0xA3E1);
        addRange(p, 0xA6A1, 0xA6B8, 0xA6C1);
        addRange(p, 0xA7A1, 0xA7C1, 0xA7D1);
        break;
    case KSC:
        addRange(p, 0xA3C1, 0xA3DA, 0xA3E1);
        addRange(p, 0xA5B0, 0xA5B9, 0xA5A1);
        addRange(p, 0xA5C1, 0xA5D8, 0xA5E1);
        p[0xA8A1] = 0xA9A1;
        p[0xA8A2] = 0xA9A3;
        p[0xA8A4] = 0xA9A4;
        p[0xA8A6] = 0xA9A6;
        addRange(p, 0xA8A8, 0xA8AB, 0xA9A8);
        addRange(p, 0xA8AD, 0xA8AF, 0xA9AD);
        addRange(p, 0xACA1, 0xACC1, 0xACD1);
        break;
    case JPN:
        addRange(p, 0x8260, 0x8279, 0x8281);
        addRange(p, 0x839F, 0x83B6, 0x83BF);
        for (uint16_t c = 0x8440; c <= 0x8460; ++c) {
            const uint16_t t = static_cast<uint16_t>(0x8470 + (c - 0x8440));
            // Shift-JIS never uses 0x7F as a second byte, so targets from there on move up by one:
            // 0x844F would give 0x847F and gets 0x8480.
            p[c] = static_cast<uint16_t>(t >= 0x847F ? t + 1 : t);
        }
        addRange(p, 0x8754, 0x875D, 0xFA40);
        break;
    default:
        break;
    }
    return p;
}

Pairs upperCasePairs(Lang l)
{
    Pairs p;
    // Swaps each pair, which loses nothing only as long as no two upper-case codes share a target.
    // The lines below adjust the codes that convert in one direction only.
    for (auto [from, to] : lowerCasePairs(l))
        p[to] = from;
    if (l == TC)
        p[0xA35D] = 0xA345;
    if (l == JPN) {
        for (uint16_t c = 0xFA40; c <= 0xFA49; ++c)
            p.erase(c);
        // 0x845D is lowered to 0x848E, but 0x848E is left as it is when raised.
        p.erase(0x848E);
    }
    return p;
}

std::vector<uint16_t> caseSingle(Lang l, bool lower)
{
    std::vector<uint16_t> t = identitySingle(l);
    for (int c = 0; c < 26; ++c) {
        if (lower)
            t['A' + c] = static_cast<uint16_t>('a' + c);
        else
            t['a' + c] = static_cast<uint16_t>('A' + c);
    }
    if (l == ENG) {
        // Fills one direction per call, so the same list of letter pairs serves both tables.
        auto set = [&](int upper, int lowerCode) {
            if (lower)
                t[upper] = static_cast<uint16_t>(lowerCode);
            else
                t[lowerCode] = static_cast<uint16_t>(upper);
        };
        set(0x8A, 0x9A);
        set(0x8C, 0x9C);
        set(0x8E, 0x9E);
        set(0x9F, 0xFF);
        // The range stops before 0xD7, the multiplication sign, whose partner at +0x20 would be
        // the division sign 0xF7.
        for (int c = 0xC0; c <= 0xD6; ++c)
            set(c, c + 0x20);
        for (int c = 0xD8; c <= 0xDE; ++c)
            set(c, c + 0x20);
    }
    return t;
}

std::vector<uint16_t> halfWidthSingle(Lang l)
{
    std::vector<uint16_t> t = identitySingle(l);
    if (l == ENG) {
        // Curly single and double quotes become the straight ASCII ones.
        t[0x91] = t[0x92] = 0x27;
        t[0x93] = t[0x94] = 0x22;
    }
    return t;
}

MappingSet makeSet(std::vector<uint16_t> single, const Pairs& pairs)
{
    MappingSet s;
    s.single = std::move(single);
    // The map iterates in ascending key order, which the binary search in LCCharacterConverter
    // depends on.
    s.pairs.assign(pairs.begin(), pairs.end());
    std::vector<uint16_t> flat;
    for (auto [from, to] : s.pairs) {
        flat.push_back(from);
        flat.push_back(to);
    }
    // The zero source code ends the list for GetDoubleByteCnt. With no pairs the count becomes 0
    // instead of the initial -1, and the range stays empty.
    flat.push_back(0);
    flat.push_back(0);
    GetDoubleByteCnt(&s.count, flat.data(), &s.minimum, &s.maximum);
    return s;
}

struct AllSets {
    std::array<std::array<MappingSet, kConvs>, kLangs> sets;
    AllSets()
    {
        for (int i = 0; i < kLangs; ++i) {
            const Lang l = static_cast<Lang>(i);
            // No pairs are needed here: two-byte characters pass through full-width conversion
            // unchanged.
            sets[i][FULL] = makeSet(fullWidthSingle(l), {});
            sets[i][HALF] = makeSet(halfWidthSingle(l), halfWidthPairs(l));
            sets[i][LOWER] = makeSet(caseSingle(l, true), lowerCasePairs(l));
            sets[i][UPPER] = makeSet(caseSingle(l, false), upperCasePairs(l));
        }
    }
};

} // namespace

const MappingSet* mappingSet(int id, uint32_t conversion)
{
    // Built on the first call and never changed, so the returned pointers, and the table pointers
    // taken from them, stay valid while the program runs.
    static const AllSets all;
    const Lang l = id == 0 ? TC : id == 1 ? SC : id == 2 ? JPN : id == 4 ? KSC : ENG;
    // Matches exactly one flag; a combination gives null, which is why OcrLCMapString runs width
    // and case as separate steps.
    switch (conversion) {
    case LCMAP_HALFWIDTH: return &all.sets[l][HALF];
    case LCMAP_FULLWIDTH: return &all.sets[l][FULL];
    case LCMAP_LOWERCASE: return &all.sets[l][LOWER];
    case LCMAP_UPPERCASE: return &all.sets[l][UPPER];
    default: return nullptr;
    }
}

} // namespace ocr::post
