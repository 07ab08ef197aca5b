// Accent marks by language: the marks each base letter may carry in each
// language, and the close of the accent check (the required mark, the
// certain and the ambiguous write).
#include "libs/glyphon/latin/accented/AccentKit.h"
#include "libs/glyphon/latin/accented/AccentedTrace.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"

#include <string>

#include <gtest/gtest.h>

using namespace fretest;
using namespace fre::accented;

namespace {

using AccentMarks = RecogTest;

// Each name is a mark's bit, so a letter's permitted marks are joined with |, and the expected
// masks below are compared whole: one bit too many fails just as one too few does.
constexpr uint16_t G = kGrave, A = kAcute, C = kCircumflex, DA = kDoubleAcute, T = kTilde, R = kRingAbove,
                   RA = kRingAboveAcute, K = kCaron, B = kBreve, D = kDot, U = kDiaeresis;

// Looks up one letter in one language: the returned value is the mask of permitted marks, and the
// function's own 0 or 1 goes out through the pointer when one is given. The letter stays 32 bits
// wide so that a code past 16 bits reaches the lookup uncut.
uint16_t marksOf(uint32_t language, uint32_t letter, int* answer = nullptr)
{
    // A new state for each lookup, so no result can depend on the letter asked before; the
    // language is the one field set on it here.
    HandSetBar bar(4, 4, 0);
    bar.s->language_mask = language;
    // Starts with all bits set, so a lookup that left the mask alone for an unlisted letter would
    // return 0xFFFF and fail against the expected 0.
    uint16_t mask = 0xFFFF;
    const int a = FRE_set_upline_by_language(bar.s.get(), letter, &mask);
    if (answer)
        *answer = a;
    return mask;
}

// Each language's row, letter by letter (both cases where both are listed);
// every letter not named takes no mark.
TEST_F(AccentMarks, EachLanguageGivesItsLettersTheirMarks)
{
    // The letters of one string share one mark set. A letter belongs in one string of its row,
    // since the search below lets a later match replace an earlier one.
    struct Row {
        const char* language;
        uint32_t bit;
        std::vector<std::pair<std::u16string, uint16_t>> letters;
    };
    const std::vector<Row> rows{
        {"German", 0x2, {{u"Aa", U}, {u"Ee", A}, {u"Oo", U}, {u"Uu", U}}},
        {"French", 0x4, {{u"Aa", G | C}, {u"Ee", G | A | C | U}, {u"Ii", C | D | U}, {u"Nn", T}, {u"Oo", C}, {u"Uu", G | C}, {u"Yy", U}}},
        {"Spanish", 0x8, {{u"Aa", A}, {u"Ee", A}, {u"Ii", A | D}, {u"Nn", T}, {u"Oo", A}, {u"Uu", A | U}, {u"\u00A1\u00BF", D}}},
        {"Italian", 0x10, {{u"Aa", G}, {u"Ee", G | A}, {u"Ii", G | A | D | U}, {u"Oo", G | A}, {u"Uu", G | A}}},
        {"Swedish", 0x20, {{u"Aa", G | A | C | R | U}, {u"Cc", A | K}, {u"Ee", G | A | C | U}, {u"Ii", G | A | C | D | U}, {u"Nn", A | K}, {u"Oo", G | C | U}, {u"Rr", K}, {u"Ss", A | K}, {u"Uu", G | A | C | U}}},
        {"Dutch", 0x40, {{u"AEIOUaeiou", U}}},
        {"Finnish", 0x80, {{u"Aa", R | U}, {u"Oo", T | U}, {u"Ss", K}, {u"Uu", U}, {u"Zz", K}}},
        {"Danish", 0x100, {{u"Aa", G | A | C | R | RA}, {u"Ee", G | A | C | U}, {u"Ii", A | D}, {u"Oo", A | C | U}, {u"Uu", A | U}, {u"Yy", A}, {u"\u00C6\u00E6", A}}},
        {"Portuguese", 0x200, {{u"Aa", G | A | C | T}, {u"Ee", A | C}, {u"Ii", A | D}, {u"Oo", A | C | T}, {u"Uu", A | U}}},
        {"Turkish", 0x400, {{u"Aa", C}, {u"Gg", B}, {u"I", D}, {u"Oo", U}, {u"Uu", C | U}}},
        {"Bokmal", 0x800, {{u"Aa", G | A | C | R | U}, {u"Ee", G | A | C | U}, {u"Oo", G | A | C | U}, {u"Uu", U}}},
        {"Nynorsk", 0x1000, {{u"Aa", G | R | U}, {u"Ee", A | C}, {u"Oo", G | A | C | U}, {u"Uu", U}}},
        {"Polish", 0x2000, {{u"Cc", A}, {u"Nn", A}, {u"Oo", A}, {u"Ss", A}, {u"Zz", A | D}}},
        {"Hungarian", 0x40000, {{u"Aa", G | A}, {u"Ee", A}, {u"Ii", A}, {u"Oo", A | DA | U}, {u"Uu", A | DA | U}}},
        {"Czech", 0x10000000, {{u"Aa", A | U}, {u"Cc", K}, {u"Dd", K}, {u"Ee", A | K}, {u"Ii", A}, {u"Nn", K}, {u"Oo", A | U}, {u"Rr", K}, {u"Ss", K}, {u"Tt", K}, {u"Uu", A | R | U}, {u"Yy", A}, {u"Zz", K}}},
    };
    // The 52 basic letters and four further codes, 56 in all, are asked of each of the 15 rows, so
    // letters a row leaves out are tested too.
    std::u16string every;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        every += {c, static_cast<char16_t>(c + 32)};
    // A row's letter outside A to Z must also be added here, or its entry is never looked up.
    every += u"\u00A1\u00BF\u00C6\u00E6";
    for (const Row& row : rows)
        for (char16_t letter : every) {
            // Stays 0 unless the row names the letter: German e gives the acute, German i nothing.
            uint16_t expected = 0;
            for (const auto& [letters, marks] : row.letters)
                if (letters.find(letter) != std::u16string::npos)
                    expected = marks;
            int answer = -1;
            // This call also fills answer, so it has to come before the check of answer below.
            EXPECT_EQ(marksOf(row.bit, letter, &answer), expected) << row.language << " " << static_cast<int>(letter);
            EXPECT_EQ(answer, expected ? 1 : 0) << row.language << " " << static_cast<int>(letter);
        }
}

// The language must equal one listed bit. German and French together (0x2 | 0x4 = 0x6) give e no
// mark, although each alone gives it at least the acute.
TEST_F(AccentMarks, OnlyOneExactLanguageHasARow)
{
    // The last case guards against cutting the code to 16 bits: 0x10041 would become 0x41, the
    // letter A, which Dutch gives a diaeresis.
    struct Case {
        const char* what;
        uint32_t language, letter;
        uint16_t mask;
    } const cases[] = {
        {"German e", 0x2, 'e', A},          {"German i", 0x2, 'i', 0},         {"Turkish I", 0x400, 'I', D},
        {"Turkish i", 0x400, 'i', 0},       {"Spanish inverted ?", 0x8, 0xBF, D}, {"French inverted ?", 0x4, 0xBF, 0},
        {"Danish AE", 0x100, 0xC6, A},      {"Dutch y", 0x40, 'y', 0},         {"German and French", 0x6, 'e', 0},
        {"English", 0x1, 'e', 0},           {"Greek", 0x20000, 'e', 0},        {"no language", 0, 'e', 0},
        {"a code past 16 bits", 0x40, 0x10041, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marksOf(c.language, c.letter), c.mask) << c.what;
}

// The close of the check: a missing required mark refuses; a certain check
// writes the letter alone with the certain flag; an ambiguous one writes the
// other fitting marks in the verifier's order, four slots at most.
TEST_F(AccentMarks, TheCheckClosesOnTheRequiredMark)
{
    // The required mark, the letter's own code, then the other marks with their codes. The order
    // of the pairs is the order of the written slots, not that of the codes.
    const MarkResult aUmlaut{kDiaeresis,
                             196,
                             {{kAcute, 193}, {kRingAbove, 197}, {kTilde, 195}, {kGrave, 192}, {kCircumflex, 194}, {kRingAboveAcute, 506}}};
    // The last number in each check separates certain (0, flags 32) from ambiguous (1, flags 8).
    // In the last case acute, ring, tilde and grave fill the four slots, so the circumflex's 194
    // is dropped; 196 itself never takes a slot.
    struct Case {
        const char* what;
        Check check;
        int answer;
        uint16_t flags;
        std::vector<uint16_t> slots;
    } const cases[] = {
        {"required mark missing", {true, kRingAbove, 1}, 0, 0, {}},
        {"certain", {true, kDiaeresis, 0}, 1, 32, {}},
        {"ambiguous with the ring", {true, kDiaeresis | kRingAbove, 1}, 1, 8, {197}},
        {"ambiguous with five more", {true, 0x7F | kDiaeresis, 1}, 1, 8, {193, 197, 195, 192}},
    };
    for (const Case& c : cases) {
        // A new state per case, so the refusal's expected flags of 0 and the untouched slots
        // cannot be leftovers of an earlier case.
        HandSetBar bar(4, 4, 0);
        EXPECT_EQ(acceptMark(bar.s.get(), c.check, aUmlaut), c.answer) << c.what;
        EXPECT_EQ(bar.s->verifier_flags, c.flags) << c.what;
        // Slots past the expected ones must still hold the untouched value, which catches a stray
        // write after a refusal or a certain answer.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(bar.s->candidates[i], i < c.slots.size() ? c.slots[i] : kUntouchedCandidate)
                << c.what << " slot " << i;
    }
}

} // namespace
