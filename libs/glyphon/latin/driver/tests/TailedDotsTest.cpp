// The commas and semicolons whose tails a worn page thinned read as commas
// and semicolons again; the periods and colons stay what they are.
#include "libs/glyphon/latin/driver/TailedDots.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

using TailedDotsTest = ocntest::LetterPassTest;

// A line whose small letters stand from row 100 to row 116 (17 rows high),
// and one mark after them, read as `code`, in its box; what it reads as.
uint16_t markReadAs(uint16_t code, int top, int bottom, int drift = 0, int smallLetters = 6)
{
    constexpr int kLineTop = 100, kLetterFoot = 116, kLetterWidth = 14;
    std::vector<OCN_CHAR> chars(static_cast<size_t>(smallLetters) + 1);
    for (int k = 0; k < smallLetters; ++k) {
        OCN_CHAR& c = chars[static_cast<size_t>(k)];
        const auto left = static_cast<int16_t>(k * kLetterWidth);
        c.box = c.deskew_box = {left, kLineTop, static_cast<int16_t>(left + kLetterWidth - 2), kLetterFoot};
        c.codes[0] = "nomeas"[k % 6];
    }
    OCN_CHAR& mark = chars.back();
    const auto left = static_cast<int16_t>(smallLetters * kLetterWidth);
    mark.deskew_box = {left, static_cast<int16_t>(top), static_cast<int16_t>(left + 4), static_cast<int16_t>(bottom)};
    // A tilted page's line drifts down along the page; the line's own rows
    // (deskew_box) do not.
    mark.box = mark.deskew_box;
    mark.box.top = static_cast<int16_t>(mark.box.top + drift);
    mark.box.bottom = static_cast<int16_t>(mark.box.bottom + drift);
    mark.codes[0] = code;
    mark.codes[1] = 'x';
    for (size_t k = 0; k + 1 < chars.size(); ++k)
        chars[k].next = &chars[k + 1];
    OCN_LINE line{};
    line.box = line.deskew_box = {0, kLineTop, static_cast<int16_t>(left + 4), 130};
    line.char_list = chars.data();
    ocn::readTailedDots(&line);
    EXPECT_EQ(mark.codes[2], code == mark.codes[0] ? 0 : 'x') << "the other readings stay behind";
    return mark.codes[0];
}

TEST(TailedDots, AMarkReachingBelowTheLettersIsTailed)
{
    struct Case {
        const char* name;
        uint16_t code;
        int top, bottom, drift, smallLetters;
        uint16_t want;
    };
    const Case cases[] = {
        {"period on the line", '.', 113, 116, 0, 6, '.'},
        {"period a row low", '.', 114, 117, 0, 6, '.'},
        {"comma read as a period", '.', 113, 119, 0, 6, ','},
        {"comma two rows below", '.', 112, 118, 0, 6, ','},
        {"short dot two rows below", '.', 115, 118, 0, 6, '.'},
        {"period with a speck below it in its box", '.', 113, 124, 0, 6, '.'},
        {"colon", ':', 103, 116, 0, 6, ':'},
        {"semicolon read as a colon", ':', 102, 119, 0, 6, ';'},
        {"comma", ',', 113, 119, 0, 6, ','},
        {"period where the tilted line has drifted down", '.', 113, 116, 6, 6, '.'},
        {"comma where the tilted line has drifted down", '.', 113, 119, 6, 6, ','},
        {"too few letters to measure", '.', 113, 122, 0, 4, '.'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markReadAs(c.code, c.top, c.bottom, c.drift, c.smallLetters), c.want) << c.name;
    ocn::readTailedDots(nullptr);
}

// A line of small letters standing from row 110 to row 126 (17 rows, the
// x-height) under a line top at row 100, where tall letters start: the
// word "nomeas", a period after it `before` pixels off its last letter,
// and the word `next` `after` pixels after the period, its first letter
// `tall` or standing within the x-height. What the period reads as, the
// page read as a worn enlargement or not.
uint16_t stopBeforeWordReadAs(const std::string& next, bool tall, int before, int after, bool worn)
{
    constexpr int kLineTop = 100, kSmallTop = 110, kFoot = 126, kLetterWidth = 12, kAdvance = 14;
    constexpr int kStopWidth = 5, kStopHeight = 4, kXHeight = kFoot - kSmallTop + 1;
    const std::string first = "nomeas";
    std::vector<OCN_CHAR> chars(first.size() + 1 + next.size());
    int left = 0;
    auto place = [&](OCN_CHAR& c, uint16_t code, int top, int bottom, int width) {
        c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                static_cast<int16_t>(left + width - 1), static_cast<int16_t>(bottom)};
        c.codes[0] = code;
        c.codes[1] = 'x';
    };
    for (size_t k = 0; k < first.size(); ++k, left += kAdvance)
        place(chars[k], static_cast<uint16_t>(first[k]), kSmallTop, kFoot, kLetterWidth);
    left += before - (kAdvance - kLetterWidth);
    OCN_CHAR& stop = chars[first.size()];
    place(stop, '.', kFoot - kStopHeight + 1, kFoot, kStopWidth);
    left += kStopWidth + after;
    for (size_t k = 0; k < next.size(); ++k, left += kAdvance)
        place(chars[first.size() + 1 + k], static_cast<uint16_t>(next[k]), k == 0 && tall ? kLineTop : kSmallTop,
              kFoot, kLetterWidth);
    for (size_t k = 0; k + 1 < chars.size(); ++k)
        chars[k].next = &chars[k + 1];
    OCN_LINE line{};
    line.box = line.deskew_box = {0, kLineTop, static_cast<int16_t>(left), kFoot + 4};
    line.x_height = kXHeight;
    line.baseline = kFoot - kLineTop;
    line.char_list = chars.data();
    ocn::WornEnlargementScope scope(worn);
    ocn::readTailedDots(&line);
    return stop.codes[0];
}

// The engine with the English dictionary beside it, as an installation has
// it: a tall small letter is taken for one only in a word it knows.
class TailedDotsWithWordsTest : public ocntest::WordListPassTest {};

// On a worn enlargement a period set close after a word, before a word
// space and a word whose first letter stands within the x-height, or a
// word the dictionary knows that begins with a tall small letter, is a
// comma the wear took the tail of; before a capital, a letter of no known
// word, an l (a capital I's shape), with no word space after it, apart from
// the word before it, or on another page it stays a period.
TEST_F(TailedDotsWithWordsTest, AWornStopBeforeAWordOfSmallLettersIsAComma)
{
    struct Case {
        const char* name;
        const char* next;
        bool tall;
        int before, after;
        bool worn;
        uint16_t want;
    };
    const Case cases[] = {
        {"before a small letter", "and", false, 2, 9, true, ','},
        {"before a small a alone", "a", false, 2, 9, true, ','},
        {"before a capital", "And", true, 2, 9, true, '.'},
        {"before a w of a capital's height", "what", true, 2, 9, true, '.'},
        {"before a known word of a tall small letter", "the", true, 2, 9, true, ','},
        {"before a tall small letter of no known word", "hxq", true, 2, 9, true, '.'},
        {"before a tall letter read as h alone", "h", true, 2, 9, true, '.'},
        {"before an l", "lnd", false, 2, 9, true, '.'},
        {"no word space after it", "and", false, 2, 3, true, '.'},
        {"apart from the word before", "and", false, 9, 9, true, '.'},
        {"a page read as any other", "and", false, 2, 9, false, '.'},
    };
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : cases)
        EXPECT_EQ(stopBeforeWordReadAs(c.next, c.tall, c.before, c.after, c.worn), c.want) << c.name;
    TerminateSpellingChecker();
}

struct Counts {
    // mark: (count, read as itself), and how many read as each other mark
    std::map<char, std::pair<int, int>> marks;
    std::map<std::pair<char, char>, int> confused;
};

Counts readPage(glyphon::testkit::TextPage& page)
{
    Counts n;
    ocntest::readEachGlyph(page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) {
        const std::string marks = ".,:;";
        if (g.code >= 0x80 || marks.find(static_cast<char>(g.code)) == std::string::npos)
            return;
        auto& [count, right] = n.marks[static_cast<char>(g.code)];
        ++count;
        right += got == g.code;
        if (got != g.code && got < 0x80 && marks.find(static_cast<char>(got)) != std::string::npos)
            ++n.confused[{static_cast<char>(g.code), static_cast<char>(got)}];
    });
    return n;
}

const std::string kText = [] {
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "Bread, cheese, apples, pears; a loaf, a jar. Salt, rice: tea, eggs; milk, jam. Oats, nuts, "
                "figs; kale, leeks. Soup, rolls: cake, wine; ham, corn, peas. Dates, plums. ";
    return text;
}();

// Worn pages of small serif type (worn as an office scan is: thin strokes
// break, close letters touch, rough edges) in a face whose worn commas the
// recogniser reads as periods and semicolons as colons: they read as
// commas and semicolons, no colon reads as a semicolon and hardly a period
// as a comma. On clean pages no mark reads as another.
TEST_F(TailedDotsTest, TheWornCommasOfAPageReadAsCommas)
{
    constexpr double kSmallType = 8;
    Counts all;
    for (unsigned seed : {1u, 7u}) {
        auto o = officePageOptions(Font::Caladea);
        o.pointSize = kSmallType;
        auto page = glyphon::testkit::renderText(kText, o);
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): Caladea";
        ocntest::wearAsOfficeScan(page->page, seed);
        const Counts n = readPage(*page);
        for (const auto& [mark, k] : n.marks) {
            all.marks[mark].first += k.first;
            all.marks[mark].second += k.second;
        }
        for (const auto& [pair, k] : n.confused)
            all.confused[pair] += k;
    }
    for (const auto& [mark, k] : all.marks)
        std::printf("Caladea worn: %d of %d '%c' read as themselves\n", k.second, k.first, mark);
    for (const auto& [pair, k] : all.confused)
        std::printf("Caladea worn: %d '%c' read as '%c'\n", k, pair.first, pair.second);
    auto confused = [&](char mark, char as) { return all.confused[std::pair{mark, as}]; };
    EXPECT_LE(confused(',', '.') * 20, all.marks[','].first);
    EXPECT_LE(confused(';', ':') * 10, all.marks[';'].first);
    EXPECT_LE(confused('.', ',') * 20, all.marks['.'].first);
    EXPECT_EQ(confused(':', ';'), 0);
    for (const auto& [font, name] :
         {std::pair{Font::Caladea, "Caladea"}, std::pair{Font::C059, "C059"}, std::pair{Font::P052, "P052"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::LiberationSans, "Liberation Sans"},
          std::pair{Font::DejaVuSerif, "DejaVu Serif"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const Counts n = readPage(*page);
        for (const auto& [pair, k] : n.confused)
            ADD_FAILURE() << name << ": " << k << " '" << pair.first << "' read as '" << pair.second << "'";
    }
}

} // namespace
