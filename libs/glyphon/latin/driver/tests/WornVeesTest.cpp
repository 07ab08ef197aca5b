// The y's and w's a worn page leaves the recogniser reading as v's (and the
// w's it leaves as a backslash and pieces) read as y's and w's again; the
// page's own v's stay v's.
#include "libs/glyphon/latin/driver/WornVees.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

// The engine with the English dictionary beside it, as an installation has
// it: a mend is left where the word as read is one it knows and the mended
// one is not.
class WornVeesTest : public ocntest::WordListPassTest {};

// A line whose small letters stand from row 110 to row 129 (20 rows, the
// x-height) under a line top at row 100, each 14 pixels wide and 16 apart:
// "hand ", then `word`. The word's letters at `twin` and after it are v's of
// `halfWidth` pixels, `gap` pixels apart (negative: overlapping); the
// pixels `ink` (pairs of column and row offsets from the foot of the word's
// letter at `under`, its left edge) are drawn on the page. What the word
// reads as after the pass.
struct Ink {
    int across, down;
};

constexpr int kLineTop = 100, kSmallTop = 110, kFoot = 129, kAdvance = 16, kLetterWidth = 14;

std::string wordReadAs(const std::string& word, size_t under, const std::vector<Ink>& ink, size_t twin = std::string::npos,
                       int halfWidth = 0, int gap = 0, int ownW = 0)
{
    const std::string text = "hand " + word;
    const size_t first = text.size() - word.size();
    glyphon::testkit::BitPage bits(900, 200);
    // (records of the engine's pools: the pass frees the half of a w it joins)
    std::vector<OCN_CHAR*> chars(text.size() + (ownW > 0 ? 1 : 0));
    for (OCN_CHAR*& c : chars)
        c = ocn_char_alloc();
    int left = 20;
    for (size_t k = 0; k < text.size(); ++k) {
        OCN_CHAR& c = *chars[k];
        const char code = text[k];
        const bool half = twin != std::string::npos && (k == first + twin || k == first + twin + 1);
        const int width = half ? halfWidth : kLetterWidth;
        if (half && k == first + twin + 1)
            left = chars[k - 1]->box.right + 1 + gap;
        const int top = std::string("hd").find(code) != std::string::npos ? kLineTop : kSmallTop;
        c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                static_cast<int16_t>(left + width - 1), static_cast<int16_t>(kFoot)};
        c.codes[0] = static_cast<uint16_t>(code);
        if (code == 'v')
            c.codes[1] = 'V';
        // the letter's own ink: its box's outline
        if (code != ' ')
            ocntest::drawOutline(bits, c.box);
        if (k == first + under)
            for (const Ink& i : ink)
                bits.set(c.box.left + i.across, kFoot + i.down);
        left += width + kAdvance - kLetterWidth;
    }
    if (ownW > 0) {
        // a w of the line's own after the word, a word space further on
        OCN_CHAR& w = *chars.back();
        left += 2 * kAdvance;
        w.box = w.deskew_box = {static_cast<int16_t>(left), kSmallTop, static_cast<int16_t>(left + ownW - 1), kFoot};
        w.codes[0] = 'w';
    }
    const ocntest::LinePtr line = ocntest::lineOf(chars, {0, kLineTop, static_cast<int16_t>(left + 40), kFoot + 16},
                                                  kFoot - kSmallTop + 1, kFoot - kLineTop + 1);
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    ocn::readWornVees(&image, line.get());
    std::string read;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        read += static_cast<char>(c->codes[0]);
        if (c->codes[0] == 'y' && c->codes[1] != 0) {
            EXPECT_EQ(c->codes[1], 'v') << "the v stays behind";
            EXPECT_EQ(c->codes[2], 'V') << "the other readings stay behind";
        }
    }
    // the word alone: without "hand " before it and the line's own w after it
    return read.substr(first, read.size() - first - (ownW > 0 ? 1 : 0));
}

// The tail a worn y keeps: a stroke of 2 pixels from under the v's middle
// down and to the left, 3 rows under its foot to 12 rows under it.
std::vector<Ink> tailFrom(int middle, int startDown, int endDown, int lean)
{
    std::vector<Ink> ink;
    for (int d = startDown; d <= endDown; ++d) {
        const int x = middle - lean * (d - startDown) / (endDown - startDown);
        ink.push_back({x, d});
        ink.push_back({x + 1, d});
    }
    return ink;
}

TEST_F(WornVeesTest, AVWithATailUnderItIsAYAndTwoVeesOrABackslashAndAPieceAsWideAsAWAreAW)
{
    const std::vector<Ink> tail = tailFrom(7, 3, 12, 6);
    struct Case {
        const char* name;
        std::string word;
        size_t under;
        std::vector<Ink> ink;
        size_t twin;
        int halfWidth, gap, ownW;
        std::string want;
    };
    const Case cases[] = {
        {"a v whose tail the wear parted from it", "stavcd", 3, tail, std::string::npos, 0, 0, 0, "staycd"},
        {"the same in a word known as read and mended", "staved", 3, tail, std::string::npos, 0, 0, 0, "stayed"},
        {"a v with nothing under it", "stavcd", 3, {}, std::string::npos, 0, 0, 0, "stavcd"},
        {"a v with a speck under it", "stavcd", 3, {{5, 6}, {6, 6}}, std::string::npos, 0, 0, 0, "stavcd"},
        {"ink that leans right", "stavcd", 3, tailFrom(1, 3, 12, -6), std::string::npos, 0, 0, 0, "stavcd"},
        {"ink far under the v", "stavcd", 3, tailFrom(7, 8, 14, 6), std::string::npos, 0, 0, 0, "stavcd"},
        {"ink that hardly reaches below the baseline", "stavcd", 3, tailFrom(7, 1, 3, 2), std::string::npos, 0, 0,
         0, "stavcd"},
        {"a v in a word known as read and not with the y", "vivid", 0, tail, std::string::npos, 0, 0, 0, "vivid"},
        {"a w split in two halves that touch", "railvvay", 0, {}, 4, 15, 0, 0, "railway"},
        {"the halves overlapping", "vvall", 0, {}, 0, 16, -2, 0, "wall"},
        {"two v's a pixel apart", "vvall", 0, {}, 0, 14, 1, 0, "wall"},
        {"two v's further apart", "vvall", 0, {}, 0, 14, 3, 0, "vvall"},
        {"two v's wider together than a w", "vvall", 0, {}, 0, 20, 0, 0, "vvall"},
        {"two v's wider than the line's own w's", "vvall", 0, {}, 0, 15, 0, 24, "vvall"},
        {"two v's in a word known as read", "savvy", 2, {}, 2, 15, 0, 0, "savvy"},
        {"a w read as a backslash and a mark", "\\'as", 0, {}, 0, 15, 0, 0, "was"},
        {"the same wider than a w", "\\'as", 0, {}, 0, 20, 0, 0, "\\'as"},
        {"the same narrower than a w", "\\'as", 0, {}, 0, 8, 0, 0, "\\'as"},
        {"a backslash and a letter in a word unknown with the w too", "\\remkdays", 0, {}, 0, 15, 0, 0,
         "\\remkdays"},
    };
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : cases)
        EXPECT_EQ(wordReadAs(c.word, c.under, c.ink, c.twin, c.halfWidth, c.gap, c.ownW), c.want) << c.name;
    TerminateSpellingChecker();
    ocn::readWornVees(nullptr, nullptr);
}

const std::string kText = [] {
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "Every year a few boys swim below the weir by the yellow willows, and the way down is now a "
                "narrow lane with a view of the bay. We stayed for a week in town; they say the river was "
                "very wide then, and twelve heavy waggons a day drove over the old yard. ";
    return text;
}();

// What each of the page's v's, w's and y's read as: the codes of the
// characters whose boxes' middles lie in its glyph's box, in line order.
using ocntest::Readings;
using ocntest::total;

Readings readPage(glyphon::testkit::TextPage& page) { return ocntest::readingsWithin(page, U"vwy"); }

// How many of the readings hold a backslash.
int withBackslash(const std::map<std::string, int>& readings)
{
    int n = 0;
    for (const auto& [codes, count] : readings)
        n += codes.find('\\') != std::string::npos ? count : 0;
    return n;
}

// Worn pages of small serif type (worn as an office scan is: thin strokes
// break, close letters touch, rough edges) in a face whose worn y's the
// recogniser reads as v's, their tails parted from them, and whose worn
// w's it reads as two v's that touch or as a backslash and pieces (14 of
// 396 y's, 6 and 61 of 516 w's over these pages): fewer than one y in 50
// reads as a v, no w as two v's, fewer than one in ten with a backslash,
// and no v as a y or a w. Clean pages in this face and others read every
// v, y and w as itself.
TEST_F(WornVeesTest, TheWornYsAndWsOfAPageReadAsYAndW)
{
    Readings worn;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(Font::P052));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): P052";
        ocntest::wearAsOfficeScan(page->page, seed);
        for (const auto& [letter, readings] : readPage(*page))
            for (const auto& [codes, count] : readings)
                worn[letter][codes] += count;
    }
    std::printf("P052 worn: %d of %d y read as y, %d as v; %d of %d w as w, %d as vv, %d with a backslash; %d of %d "
                "v as v, %d as y, %d as w\n",
                worn[U'y']["y"], total(worn[U'y']), worn[U'y']["v"], worn[U'w']["w"], total(worn[U'w']),
                worn[U'w']["vv"], withBackslash(worn[U'w']), worn[U'v']["v"], total(worn[U'v']), worn[U'v']["y"],
                worn[U'v']["w"]);
    EXPECT_LE(worn[U'y']["v"] * 50, total(worn[U'y']));
    EXPECT_EQ(worn[U'w']["vv"], 0);
    EXPECT_LE(withBackslash(worn[U'w']) * 10, total(worn[U'w']));
    EXPECT_EQ(worn[U'v']["y"], 0);
    EXPECT_EQ(worn[U'v']["w"], 0);
    for (const auto& [font, name] :
         {std::pair{Font::P052, "P052"}, std::pair{Font::C059, "C059"}, std::pair{Font::Caladea, "Caladea"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"},
          std::pair{Font::LiberationSans, "Liberation Sans"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        Readings read = readPage(*page);
        ocntest::expectEachReadAsItself(read, U"vwy", name);
    }
}

} // namespace
