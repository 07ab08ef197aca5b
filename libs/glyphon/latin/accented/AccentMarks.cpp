// Accent marks by language: which marks each base letter may carry in each
// recognition language, and the accent check that closes every verifier
// path looking at a mark standing apart above the letter body.
#include "libs/glyphon/latin/accented/AccentKit.h"
#include "libs/glyphon/latin/accented/AccentedTrace.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace fre::accented {
namespace {

// One line of a language's row: the base letters (capital and small; Latin-1
// codes) and the marks they may carry.
struct Letters {
    // Base letters run together, each matched as a single character, so "Aa" serves both cases
    // with one mark set. The lookup stops at the first entry holding the letter, so a letter must
    // stand in just one entry of a table; marks in a second entry would never be read.
    std::u16string_view letters;
    uint16_t marks;
};

// Short names that keep the tables below readable; each is one bit, so a letter's marks are joined
// with OR, as G | C for the French a.
constexpr uint16_t G = kGrave, A = kAcute, C = kCircumflex, DA = kDoubleAcute, T = kTilde, R = kRingAbove,
                   RA = kRingAboveAcute, K = kCaron, B = kBreve, D = kDot, U = kDiaeresis;

constexpr Letters kGerman[] = {{u"Aa", U}, {u"Ee", A}, {u"Oo", U}, {u"Uu", U}};
constexpr Letters kFrench[] = {{u"Aa", G | C},     {u"Ee", G | A | C | U}, {u"Ii", C | D | U},
                               {u"Nn", T},         {u"Oo", C},             {u"Uu", G | C},
                               {u"Yy", U}};
// The last entry is for the inverted exclamation and question marks, whose only permitted mark is
// the dot.
constexpr Letters kSpanish[] = {{u"Aa", A}, {u"Ee", A}, {u"Ii", A | D},   {u"Nn", T},
                                {u"Oo", A}, {u"Uu", A | U}, {u"\u00A1\u00BF", D}};
constexpr Letters kItalian[] = {{u"Aa", G}, {u"Ee", G | A}, {u"Ii", G | A | D | U}, {u"Oo", G | A}, {u"Uu", G | A}};
constexpr Letters kSwedish[] = {{u"Aa", G | A | C | R | U}, {u"Cc", A | K}, {u"Ee", G | A | C | U},
                                {u"Ii", G | A | C | D | U}, {u"Nn", A | K}, {u"Oo", G | C | U},
                                {u"Rr", K},                 {u"Ss", A | K}, {u"Uu", G | A | C | U}};
constexpr Letters kFinnish[] = {{u"Aa", R | U}, {u"Oo", T | U}, {u"Ss", K}, {u"Uu", U}, {u"Zz", K}};
constexpr Letters kDanish[] = {{u"Aa", G | A | C | R | RA}, {u"Ee", G | A | C | U}, {u"Ii", A | D},
                               {u"Oo", A | C | U},          {u"Uu", A | U},         {u"Yy", A},
                               {u"\u00C6\u00E6", A}};
constexpr Letters kPortuguese[] = {{u"Aa", G | A | C | T}, {u"Ee", A | C}, {u"Ii", A | D}, {u"Oo", A | C | T}, {u"Uu", A | U}};
constexpr Letters kTurkish[] = {{u"Aa", C}, {u"Gg", B}, {u"I", D}, {u"Oo", U}, {u"Uu", C | U}};
constexpr Letters kBokmal[] = {{u"Aa", G | A | C | R | U}, {u"Ee", G | A | C | U}, {u"Oo", G | A | C | U}, {u"Uu", U}};
constexpr Letters kNynorsk[] = {{u"Aa", G | R | U}, {u"Ee", A | C}, {u"Oo", G | A | C | U}, {u"Uu", U}};
constexpr Letters kPolish[] = {{u"Cc", A}, {u"Nn", A}, {u"Oo", A}, {u"Ss", A}, {u"Zz", A | D}};
constexpr Letters kHungarian[] = {{u"Aa", G | A}, {u"Ee", A}, {u"Ii", A}, {u"Oo", A | DA | U}, {u"Uu", A | DA | U}};
constexpr Letters kCzech[] = {{u"Aa", A | U}, {u"Cc", K}, {u"Dd", K}, {u"Ee", A | K}, {u"Ii", A},
                              {u"Nn", K},     {u"Oo", A | U}, {u"Rr", K}, {u"Ss", K}, {u"Tt", K},
                              {u"Uu", A | R | U}, {u"Yy", A}, {u"Zz", K}};

// The setters in bit order, so a row's marks go in through them.
constexpr int (*kSetters[])(uint16_t*, int) = {
    FRE_set_upline_grave, FRE_set_upline_acute,           FRE_set_upline_circumflex, FRE_set_upline_double_acute,
    FRE_set_upline_tilde, FRE_set_upline_ring_above,       FRE_set_upline_ring_above_acute,
    FRE_set_upline_caron, FRE_set_upline_breve,            FRE_set_upline_dot,        FRE_set_upline_diaeresis};

// Rebuilds the mask from one language's table. Answers 1 when the letter has an entry and 0
// otherwise; the mask is cleared first, so a letter without an entry never keeps marks from an
// earlier call.
int fillFromRow(std::span<const Letters> row, uint32_t letter, uint16_t* mask)
{
    if (!mask)
        return 0;
    *mask = 0;
    for (const Letters& l : row)
        if (letter <= 0xFFFF && l.letters.find(static_cast<char16_t>(letter)) != std::u16string_view::npos) {
            // Bit b of the marks selects setter b, so the order of kSetters must follow the bit
            // values. For the German u just the diaeresis bit is set, so only the last setter,
            // index 10, runs.
            for (size_t b = 0; b < std::size(kSetters); ++b)
                if (l.marks & (1u << b))
                    kSetters[b](mask, 1);
            return 1;
        }
    return 0;
}

// Null means the real detection runs. Being per thread, a script installed on one thread leaves
// checks on other threads alone.
thread_local const ScriptedDetection* t_detection = nullptr;

// The mask goes in as the marks allowed and comes out as the marks that fit; an answer of 1 means
// a fit.
int detect(FRE_CHAR_STATE* s, uint16_t* mask, uint32_t* ambiguous)
{
    if (!t_detection)
        return FRE_upline_shape_detect(s, mask, ambiguous);
    // The script can only take marks away, since its keep bits are ANDed with those the language
    // allows. On any other answer the mask and the ambiguity word stay as they came in.
    if (t_detection->answer == 1) {
        *mask = static_cast<uint16_t>(*mask & t_detection->keep);
        *ambiguous = t_detection->ambiguous;
    }
    return t_detection->answer;
}

} // namespace

// Keeps the script that was active before, so scopes can be nested. Only the script's address is
// stored, so the script must outlive the scope.
DetectionScriptScope::DetectionScriptScope(const ScriptedDetection& script) : previous_(t_detection)
{
    t_detection = &script;
}
// Puts the earlier script back, which needs scopes on a thread to end in the reverse order of
// their start.
DetectionScriptScope::~DetectionScriptScope() { t_detection = previous_; }

Check accentCheck(FRE_CHAR_STATE* s, uint32_t letter)
{
    Check c;
    // The answer is not looked at: for a letter or language without marks the mask is 0, and the
    // detection is still asked.
    FRE_set_upline_by_language(s, letter, &c.mask);
    c.fitted = detect(s, &c.mask, &c.ambiguous) == 1;
    return c;
}

// Does not look at c.fitted, so the caller must test it first; after a failed check the mask may
// still hold the marks the language allows.
int acceptMark(FRE_CHAR_STATE* s, const Check& c, const MarkResult& r)
{
    // One shared bit is enough when several marks are required. Leaving here happens before any
    // write, so the state is untouched.
    if (!(c.mask & r.required))
        return 0;
    Candidates out;
    for (uint16_t f : r.fixed)
        out.put(f);
    uint16_t flag = r.certainFlag;
    if (c.ambiguous != 0) {
        // Moves only the write position, while the count of used slots stays. With two fixed codes
        // and altFrom 1, the first fitting alternative replaces the second fixed code and two
        // slots remain in use. With no fixed codes and altFrom 1, it lands in slot 1 and slot 0 is
        // written as 0.
        out.at = r.altFrom;
        for (const MarkCode& m : r.alternatives)
            if (c.mask & m.mark) {
                out.put(m.code);
                // A pair code of 0 means there is no other case to offer, so no slot is spent on
                // it.
                if (m.pairCode)
                    out.put(m.pairCode);
            }
        // The ambiguity word alone decides the flag, even when no alternative's mark fits and no
        // candidate is added.
        flag = r.ambiguousFlag;
    }
    return out.accept(s, r.code, flag);
}

} // namespace fre::accented

extern "C" {

using fre::accented::fillFromRow;

// These entry points differ only in the table they pass on; a null mask is answered with 0 by the
// shared lookup.
int FRE_set_upline_of_german(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kGerman, l, m); }
int FRE_set_upline_of_french(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kFrench, l, m); }
int FRE_set_upline_of_spanish(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kSpanish, l, m); }
int FRE_set_upline_of_italian(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kItalian, l, m); }
int FRE_set_upline_of_swedish(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kSwedish, l, m); }
int FRE_set_upline_of_finnish(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kFinnish, l, m); }
int FRE_set_upline_of_danish(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kDanish, l, m); }
int FRE_set_upline_of_portuguese(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kPortuguese, l, m); }
int FRE_set_upline_of_turkish(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kTurkish, l, m); }
int FRE_set_upline_of_norwegianbokmal(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kBokmal, l, m); }
int FRE_set_upline_of_norwegiannynorsk(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kNynorsk, l, m); }
int FRE_set_upline_of_polish(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kPolish, l, m); }
int FRE_set_upline_of_hungarian(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kHungarian, l, m); }
int FRE_set_upline_of_czech(uint32_t l, uint16_t* m) { return fillFromRow(fre::accented::kCzech, l, m); }

// Clears the mask before looking at the state, so a null state, an unlisted language or a letter
// without marks all leave it at 0 and answer 0.
int FRE_set_upline_by_language(FRE_CHAR_STATE* s, uint32_t letter, uint16_t* mask)
{
    if (!mask)
        return 0;
    *mask = 0;
    if (!s)
        return 0;
    // The whole word is compared, not tested bit by bit, so a state with two languages set, such
    // as 0x6, matches no case and gets no marks.
    switch (s->language_mask) {
    case 0x2: return FRE_set_upline_of_german(letter, mask);
    case 0x4: return FRE_set_upline_of_french(letter, mask);
    case 0x8: return FRE_set_upline_of_spanish(letter, mask);
    case 0x10: return FRE_set_upline_of_italian(letter, mask);
    case 0x20: return FRE_set_upline_of_swedish(letter, mask);
    case 0x40: // Dutch: the diaeresis on every vowel
        if (letter <= 0xFFFF &&
            std::u16string_view(u"AEIOUaeiou").find(static_cast<char16_t>(letter)) != std::u16string_view::npos)
            return FRE_set_upline_diaeresis(mask, 1);
        return 0;
    case 0x80: return FRE_set_upline_of_finnish(letter, mask);
    case 0x100: return FRE_set_upline_of_danish(letter, mask);
    case 0x200: return FRE_set_upline_of_portuguese(letter, mask);
    case 0x400: return FRE_set_upline_of_turkish(letter, mask);
    case 0x800: return FRE_set_upline_of_norwegianbokmal(letter, mask);
    case 0x1000: return FRE_set_upline_of_norwegiannynorsk(letter, mask);
    case 0x2000: return FRE_set_upline_of_polish(letter, mask);
    case 0x40000: return FRE_set_upline_of_hungarian(letter, mask);
    case 0x10000000: return FRE_set_upline_of_czech(letter, mask);
    default: return 0;
    }
}

} // extern "C"
