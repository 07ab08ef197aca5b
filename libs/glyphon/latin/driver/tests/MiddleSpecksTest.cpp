// A speck in a word gap halfway up the small letters, which the rules for
// marks read as a middle dot, leaves the line of text; a middle dot of its
// face's size, one inside a word, and the marks of a line that is no text
// stay.
#include "libs/glyphon/latin/driver/MiddleSpecks.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

using MiddleSpecksTest = ocntest::LetterPassTest;

constexpr uint16_t kMiddleDot = 0xB7;

// A line of `letters` small letters 18 rows high in words of four, one
// more character after the fourth letter read as `code`, `size` pixels
// across and high, `gap` columns after that letter and as far before the
// next; the line as read after the pass (a middle dot as '*').
std::string lineAfterPass(int letters, uint16_t code, int size, int gap, uint16_t other = 0)
{
    constexpr int kLineTop = 100, kXHeight = 18, kLetterWidth = 13, kLetterGap = 2, kWordGap = 9, kWord = 4;
    std::vector<OCN_CHAR*> chars;
    int left = 0;
    auto add = [&](uint16_t c, int top, int w, int h) {
        OCN_CHAR* ch = ocn_char_alloc();
        ch->box = ch->deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<int16_t>(left + w - 1), static_cast<int16_t>(top + h - 1)};
        ch->codes[0] = c;
        chars.push_back(ch);
        left += w;
    };
    for (int k = 0; k < letters; ++k) {
        add(other ? other : static_cast<uint16_t>("nomeas"[k % 6]), kLineTop, kLetterWidth, kXHeight);
        if (k == kWord - 1) {
            left += gap;
            add(code, kLineTop + (kXHeight - size) / 2, size, size);
            left += gap;
        } else {
            left += (k + 1) % kWord == 0 ? kWordGap : kLetterGap;
        }
    }
    const ocntest::LinePtr line =
        ocntest::lineOf(chars, {0, kLineTop, static_cast<int16_t>(left), kLineTop + 30}, kXHeight, 0);
    ocn::dropMiddleSpecks(line.get());
    std::string read;
    int count = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next, ++count)
        read += c->codes[0] == kMiddleDot ? '*' : static_cast<char>(c->codes[0]);
    EXPECT_EQ(line->char_count, count) << "the line keeps its count";
    return read;
}

TEST_F(MiddleSpecksTest, ASpeckReadAsAMiddleDotInAWordGapLeavesTheLine)
{
    struct Case {
        const char* name;
        int letters;
        uint16_t code;
        int size, gap;
        uint16_t other;
        const char* want;
    };
    const Case cases[] = {
        {"a 2x2 speck in a word gap", 14, kMiddleDot, 2, 7, 0, "nomeasnomeasno"},
        {"a 3x3 speck, a sixth of the x-height", 14, kMiddleDot, 3, 7, 0, "nomeasnomeasno"},
        {"a middle dot of the face's size", 14, kMiddleDot, 5, 7, 0, "nome*asnomeasno"},
        {"a speck close to the letters, inside a word", 14, kMiddleDot, 2, 1, 0, "nome*asnomeasno"},
        {"a period as small stays", 14, '.', 2, 7, 0, "nome.asnomeasno"},
        {"too few letters to be a line of text", 11, kMiddleDot, 2, 7, 0, "nome*asnomea"},
        {"a line of marks, no text", 14, kMiddleDot, 2, 7, '-', "----*----------"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineAfterPass(c.letters, c.code, c.size, c.gap, c.other), c.want) << c.name;
    ocn::dropMiddleSpecks(nullptr);
}

const std::string kText = "Most of the boats came back from the sea before the concert; a lecture on the coast "
                          "protects the fishing fleet from the storms, because the harbour faces the cold north.";

// Pages of faces no measure was chosen on, clean and then with a 2x2 speck
// in each gap between the words, halfway up the small letters: the specked
// page reads the same text as the clean one.
TEST_F(MiddleSpecksTest, SpecksHalfwayUpTheWordGapsOfAPageLeaveItsText)
{
    constexpr int kSpeck = 2, kLeastGap = 6;
    for (const auto& [font, name] : {std::pair{Font::URWBookman, "URW Bookman"}, std::pair{Font::Gentium, "Gentium"},
                                     std::pair{Font::PTSerif, "PT Serif"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const std::string clean = ocntest::readBlock(*page);
        ASSERT_FALSE(clean.empty()) << name;
        int specks = 0;
        ocntest::forEachWordGap(*page, kLeastGap, [&](int x, int foot, int top) {
            const int middle = (foot + top) / 2;
            for (int dy = 0; dy < kSpeck; ++dy)
                for (int dx = 0; dx < kSpeck; ++dx)
                    page->page.set(x + dx, middle + dy);
            ++specks;
        });
        ASSERT_GT(specks, 0) << name;
        const std::string specked = ocntest::readBlock(*page);
        std::printf("%s: %d specks\n%s", name, specks, specked.c_str());
        EXPECT_EQ(specked, clean) << name;
    }
}

} // namespace
