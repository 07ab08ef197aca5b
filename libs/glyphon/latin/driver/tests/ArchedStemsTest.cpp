// The h's a worn page leaves the recogniser reading as capital R's or A's
// in words of small letters read as h's again; the page's own R's and A's
// stay capitals.
#include "libs/glyphon/latin/driver/ArchedStems.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

// The engine with the English dictionary beside it, as an installation has
// it: the pass leaves a word the dictionary knows as read.
class ArchedStemsTest : public ocntest::WordListPassTest {};

// A line whose small letters stand from row 110 to row 129 (20 rows, the
// x-height) under a line top at row 100, where the tall ones start, each 14
// pixels wide and 16 apart. Each letter's ink is its box's outline but the
// one at `at`, drawn as `shape`: an h (a stem from the top, an arch at the
// x-line, a right leg under it), an R (a stem, a bowl above the x-line, a
// leg) or, `low`, its box standing in the x-height alone.
enum class Shape { H, R };

constexpr int kLineTop = 100, kSmallTop = 110, kFoot = 129, kAdvance = 16, kLetterWidth = 14, kStroke = 3;

void drawH(glyphon::testkit::BitPage& bits, const OCN_RECT& b)
{
    for (int y = b.top; y <= b.bottom; ++y)
        for (int s = 0; s < kStroke; ++s)
            bits.set(b.left + s, y);
    for (int y = kSmallTop; y < kSmallTop + kStroke; ++y)
        for (int x = b.left; x <= b.right; ++x)
            bits.set(x, y);
    for (int y = kSmallTop; y <= b.bottom; ++y)
        for (int s = 0; s < kStroke; ++s)
            bits.set(b.right - s, y);
}

void drawR(glyphon::testkit::BitPage& bits, const OCN_RECT& b)
{
    const int bowlFoot = (b.top + b.bottom) / 2;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int s = 0; s < kStroke; ++s)
            bits.set(b.left + s, y);
    for (int x = b.left; x <= b.right; ++x)
        for (int s = 0; s < kStroke; ++s) {
            bits.set(x, b.top + s);
            bits.set(x, bowlFoot - s);
        }
    for (int y = b.top; y <= bowlFoot; ++y)
        for (int s = 0; s < kStroke; ++s)
            bits.set(b.right - s, y);
    for (int y = bowlFoot; y <= b.bottom; ++y)
        bits.set(b.left + (b.right - b.left) * (y - bowlFoot) / (b.bottom - bowlFoot), y);
}

std::string wordReadAs(const std::string& word, size_t at, Shape shape, bool low = false)
{
    glyphon::testkit::BitPage bits(600, 200);
    std::vector<OCN_CHAR*> chars(word.size());
    int left = 20;
    for (size_t k = 0; k < word.size(); ++k) {
        OCN_CHAR& c = *(chars[k] = ocn_char_alloc());
        const char code = word[k];
        const bool tall = std::string("hdltRAT").find(code) != std::string::npos && !(k == at && low);
        const int top = tall ? kLineTop : kSmallTop;
        c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                static_cast<int16_t>(left + kLetterWidth - 1), static_cast<int16_t>(kFoot)};
        c.codes[0] = static_cast<uint16_t>(code);
        c.codes[1] = code == 'R' ? 'K' : 0;
        if (k == at) {
            if (shape == Shape::H)
                drawH(bits, c.box);
            else
                drawR(bits, c.box);
        } else {
            ocntest::drawOutline(bits, c.box);
        }
        left += kAdvance;
    }
    const ocntest::LinePtr line = ocntest::lineOf(chars, {0, kLineTop, static_cast<int16_t>(left + 40), kFoot + 16},
                                                  kFoot - kSmallTop + 1, kFoot - kLineTop + 1);
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    ocn::readArchedStems(&image, line.get());
    std::string read;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        read += static_cast<char>(c->codes[0]);
        if (c->codes[0] == 'h' && c->codes[1] != 0) {
            EXPECT_EQ(c->codes[1], word[at]) << "the capital stays behind";
            if (word[at] == 'R') {
                EXPECT_EQ(c->codes[2], 'K') << "the other readings stay behind";
            }
        }
    }
    return read;
}

// An h read as a capital, beside small letters, with no ink over its arch
// right of its middle, reads as h where the dictionary knows the word with
// it and not as read; an R with its bowl there, a capital no taller than
// the small letters, one alone among capitals and marks, and a word the
// dictionary knows as read (or does not know with the h) keep the capital.
TEST_F(ArchedStemsTest, ACapitalWithNoBowlOverAnArchInAWordOfSmallLettersIsAnH)
{
    struct Case {
        const char* word;
        size_t at;
        Shape shape;
        bool low;
        const char* read;
    };
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : std::vector<Case>{{"tRe", 1, Shape::H, false, "the"},
                                           {"TRe", 1, Shape::H, false, "The"},
                                           {"Rere", 0, Shape::H, false, "here"},
                                           {"Aill", 0, Shape::H, false, "hill"},
                                           {"wRo", 1, Shape::H, false, "who"},
                                           {"tRe", 1, Shape::R, false, "tRe"},
                                           {"Aill", 0, Shape::R, false, "Aill"},
                                           {"tRe", 1, Shape::H, true, "tRe"},
                                           {"Rat", 0, Shape::H, false, "Rat"},
                                           {"Rxq", 0, Shape::H, false, "Rxq"},
                                           {"TRE", 1, Shape::H, false, "TRE"}})
        EXPECT_EQ(wordReadAs(c.word, c.at, c.shape, c.low), c.read) << c.word;
    ocn::readArchedStems(nullptr, nullptr);
    TerminateSpellingChecker();
}

// Clean pages of several faces, with words whose R's and A's are the
// page's own (some of them words with an h as well, "Ram" and "ham", "Rat"
// and "hat"), read every h, R and A as itself.
const std::string kText =
    "Here the harbour wall is high; which of the three men who fish there has the shed with the hatch? Ask the "
    "child, the mother or the father. Rain fell on the hill as Ada and Ravi rode home through the heather, and the "
    "Ram Inn had a Rat on its sign above the church. ";

TEST_F(ArchedStemsTest, ThePagesOwnCapitalsStayCapitals)
{
    for (const auto& [font, name] :
         {std::pair{Font::P052, "P052"}, std::pair{Font::C059, "C059"}, std::pair{Font::Caladea, "Caladea"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"},
          std::pair{Font::URWBookman, "URW Bookman"}, std::pair{Font::LiberationSans, "Liberation Sans"}}) {
        auto clean = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(clean) << "font not installed (scripts/deps.sh installs it): " << name;
        ocntest::Readings read = ocntest::readingsWithin(*clean, U"hRA");
        ocntest::expectEachReadAsItself(read, U"hRA", name);
    }
}

} // namespace
