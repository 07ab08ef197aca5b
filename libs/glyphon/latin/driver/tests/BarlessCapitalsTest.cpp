// A T or an F of a worn enlargement whose bar the wear took is its stem
// alone, read as an I or an l, with the paper its bar left as wide as a word
// space before the rest of its word ("I he" for "The"); such a stem
// starting a sentence reads as the capital, and reaches over to the rest of
// its word, where the dictionary knows the two as one word and the pronoun
// I cannot stand before the second.
#include "libs/glyphon/latin/driver/BarlessCapitals.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BarlessCapitalsTest : public ocntest::EnglishPassTest { };

// What a line of boxes reading `text` reads as after the pass, on a worn
// enlargement or another page, a blank standing in it wherever a word gap
// does: letters 12 columns wide and 2 apart (a blank of the text 10 apart),
// a stem I or l 4 wide, on a line of an x-height of `xHeight` rows whose
// baseline lies 30 rows under its top; capitals and ascenders rise to row
// `capTop`.
std::string readAfter(const std::string& text, bool worn = true, int xHeight = 18, int capTop = 4)
{
    constexpr int kBaseline = 30, kLetter = 12, kStem = 4, kLetterGap = 2, kWordGap = 10;
    std::vector<OCN_CHAR*> chars;
    int left = 0;
    for (const char k : text) {
        if (k == ' ') {
            left += kWordGap - kLetterGap;
            continue;
        }
        OCN_CHAR* c = chars.emplace_back(ocn_char_alloc());
        const bool tall = std::string_view("IlThF").find(k) != std::string_view::npos;
        const int width = k == 'I' || k == 'l' ? kStem : kLetter;
        const int top = tall ? capTop : k == '.' ? kBaseline - 3 : kBaseline - xHeight;
        c->box = c->deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                  static_cast<int16_t>(left + width - 1), static_cast<int16_t>(kBaseline - 1)};
        c->codes[0] = static_cast<uint16_t>(k);
        left += width + kLetterGap;
    }
    const ocntest::LinePtr line = ocntest::lineOf(
        chars, {0, 0, static_cast<int16_t>(left), static_cast<int16_t>(kBaseline + 10)}, xHeight, kBaseline);
    {
        ocn::WornEnlargementScope scope(worn);
        ocn::joinBarlessCapitals(line.get());
    }
    std::string read;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        read += static_cast<char>(c->codes[0]);
        if (c->next && c->next->deskew_box.left - c->deskew_box.right - 1 > kLetterGap)
            read += ' ';
    }
    return read;
}

TEST_F(BarlessCapitalsTest, AStemStartingASentenceIsTheCapitalItsNextWordWantsJoinedToIt)
{
    struct Case {
        const char* name;
        std::string text, want;
    };
    const Case cases[] = {
        {"a T before a word starting with an h", "I he", "The"},
        {"read as an l", "l he", "The"},
        {"after a full stop", "so. I hey", "so. They"},
        {"an F before a word no pronoun stands before", "I ew", "Few"},
        {"a word the pronoun stands before", "I am", "I am"},
        {"an h-word that takes no T", "I have", "I have"},
        {"not at a sentence's start", "so I he", "so I he"},
        {"known neither way", "I qx", "I qx"},
        {"a stem inside its word", "Ihe", "Ihe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAfter(c.text), c.want) << c.name;
    EXPECT_EQ(readAfter("I he", false), "I he") << "another page";
    EXPECT_EQ(readAfter("I he", true, 10), "I he") << "too low a line";
    EXPECT_EQ(readAfter("I he", true, 18, 10), "I he") << "a stem no taller than a t";
    ocn::joinBarlessCapitals(nullptr);
}

} // namespace
