// The s's a worn page leaves the recogniser reading as g's or 9's, standing
// on the baseline with their bowls open on opposite sides, read as s's
// again where the dictionary knows the word only with them; real g's,
// other letters and words known as read stay what they are.
#include "libs/glyphon/latin/driver/SpinedEsses.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

using Art = std::vector<std::string>;

// Letters as the engine's character images of a worn 300-dpi page of small
// serif type show them, a row a string ('#' ink).
// An s whose hairline from the upper bowl to the spine is gone: read as g.
const Art kWornS = {
    "....#######...", "..##########..", ".####...####..", ".###.....#####", "#####....#####", "######........",
    "..#####.......", "...#####......", "....##########", "....##########", "...#....######", ".##......#####",
    ".##......###..", ".##...#####...", "..#########...", "...#######....",
};
// Another, its lower terminal rising close to the spine: read as g.
const Art kWornS2 = {
    "...#####.....#", ".#############", "####...#######", "###....####...", "###....###....", "#######.......",
    ".#####........", "..######......", "...#######....", "..#...#####...", "##.....####...", "##......###...",
    "##......###...", "###....###....", ".#########....", "...######.....",
};
// An s of another worn page, of the x-height 20, its upper terminal thin:
// read as an r.
const Art kWornSAsR = {
    "..........###...", "..##.....#####..", ".###......####..", ".###........##..", ".###............",
    ".###............", ".####...........", ".######.........", ".##########.....", "..############..",
    ".....##########.", "........#######.", "...........#####", "............###.", "............###.",
    "............###.", ".#..........##..", "#############...", ".##########.....", "..########......",
};
// A g of the same page: its eye over a loop that reaches under the baseline.
const Art kG = {
    "...........#...", "...........##..", "...#......###..", "...##########..", "..###########..", ".####...#####..",
    ".###.....###...", "###......###...", "###......###...", "###......###...", "###......###...", ".###....####...",
    ".##########....", "..#######......", "...###.........", "..####.........", "..####.........", ".#########.....",
    ".###########...", "####.....#####.", "###.......#####", "###........###.", "###........###.", "####......###..",
    ".###########...", "...########....",
};
// Rows of the g above the baseline (its loop hangs under it).
constexpr int kGAboveBaseline = 17;
// Other letters of that height: an e (its eye closed over an open foot), a
// c, a two-storey a (its hook open on the left over a closed bowl), a z
// (its diagonal the other way), an o and an r.
const Art kE = {
    "....######....", "..##########..", ".###......###.", "###........###", "###........###", "##############",
    "##############", "###...........", "###...........", "###...........", "###...........", "####..........",
    ".####.......##", "..##########..", "...########...", "....######....",
};
const Art kC = {
    "....#######...", "..##########..", ".####....####.", "###.......###.", "###...........", "###...........",
    "###...........", "###...........", "###...........", "###...........", "###...........", "####..........",
    ".####.......##", "..##########..", "...########...", "....######....",
};
const Art kA = {
    "..########....", ".####..####...", ".###....####..", "........###...", "........###...", "....#######...",
    "..#########...", ".###....###...", "###.....###...", "###.....###...", "###.....###...", "###.....###...",
    "###....####...", ".##########.##", "..#####..####.", "..............",
};
const Art kZ = {
    "##############", "##############", "##........###.", ".........###..", "........###...", ".......###....",
    "......###.....", ".....###......", "....###.......", "...###........", "..###.........", ".###..........",
    "###.........##", "##############", "##############", "..............",
};
const Art kO = {
    "....######....", "..##########..", ".###......###.", "###........###", "###........###", "###........###",
    "###........###", "###........###", "###........###", "###........###", "###........###", "###........###",
    ".###......###.", "..##########..", "...########...", "....######....",
};
const Art kR = {
    "###...######..", "###.########..", "#####.....##..", "####..........", "###...........", "###...........",
    "###...........", "###...........", "###...........", "###...........", "###...........", "###...........",
    "###...........", "###...........", "#####.........", "######........",
};

TEST(SpinedEsses, TheBuildOfAnS)
{
    const std::vector<std::pair<const Art*, bool>> cases = {
        {&kWornS, true}, {&kWornS2, true}, {&kWornSAsR, true}, {&kG, false}, {&kE, false},
        {&kC, false},    {&kA, false},     {&kZ, false},       {&kO, false}, {&kR, false},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const ocntest::CharImage img = ocntest::charImageOf(*cases[k].first);
        EXPECT_EQ(ocn::showsSpinedEss(img.pixels, img.width, img.height, img.rowBytes), cases[k].second)
            << "case " << k;
    }
    // images the build cannot be read from
    const std::vector<uint8_t> blank(64, 0), few(4, 1);
    EXPECT_FALSE(ocn::showsSpinedEss(blank, 8, 8, 8));
    EXPECT_FALSE(ocn::showsSpinedEss(few, 2, 2, 2));
    EXPECT_FALSE(ocn::showsSpinedEss({}, 0, 0, 0));
    EXPECT_FALSE(ocn::showsSpinedEss(few, 8, 8, 8)) << "fewer pixels than the rows claim";
}

// The engine with the English dictionary beside it, as an installation has
// it: the pass leaves a word the dictionary knows as read.
class SpinedEssesTest : public ocntest::WordListPassTest {};

// A line whose small letters stand from row `smallTop` (114: 16 rows, the
// x-height of most of the worn art) to row 129 under a line top at row 100, each 14 pixels
// wide and 17 apart. Each letter's ink is its box's outline but those in
// `drawn`, whose ink is their art, standing on the baseline (a g's loop
// under it). Answers the line's first readings after the pass, unread
// characters as '@'.
constexpr int kLineTop = 100, kSmallTop = 114, kFoot = 129, kAdvance = 17, kLetterWidth = 14;

std::string wordReadAs(const std::string& word, const std::map<size_t, const Art*>& drawn, int smallTop = kSmallTop)
{
    glyphon::testkit::BitPage bits(600, 200);
    std::vector<OCN_CHAR*> chars(word.size());
    int left = 20;
    for (size_t k = 0; k < word.size(); ++k) {
        OCN_CHAR& c = *(chars[k] = ocn_char_alloc());
        const char code = word[k];
        c.codes[0] = code == '@' ? 0 : static_cast<uint16_t>(code);
        const auto art = drawn.find(k);
        if (art != drawn.end()) {
            const Art& a = *art->second;
            const int h = static_cast<int>(a.size()), w = static_cast<int>(a[0].size());
            const int top = &a == &kG ? kFoot + 1 - kGAboveBaseline : kFoot + 1 - h;
            ocntest::drawArt(bits, a, left, top);
            c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<int16_t>(left + w - 1), static_cast<int16_t>(top + h - 1)};
        } else {
            const bool tall = std::string("hdlktbT").find(code) != std::string::npos;
            const int top = tall ? kLineTop : smallTop;
            c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<int16_t>(left + kLetterWidth - 1), static_cast<int16_t>(kFoot)};
            ocntest::drawOutline(bits, c.box);
        }
        left += kAdvance;
    }
    const ocntest::LinePtr line = ocntest::lineOf(chars, {0, kLineTop, static_cast<int16_t>(left + 40), kFoot + 16},
                                                  kFoot - smallTop + 1, kFoot - kLineTop + 1);
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    ocn::readSpinedEsses(&image, line.get());
    std::string read;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        read += c->codes[0] == 0 ? '@' : static_cast<char>(c->codes[0]);
        if (c->codes[0] == 's' && drawn.count(read.size() - 1)) {
            EXPECT_EQ(c->codes[1], word[read.size() - 1] == '@' ? 0 : word[read.size() - 1])
                << word << ": the old reading stays behind";
        }
    }
    return read;
}

// A worn s read as a g, a 9, an r or nothing, standing on the baseline with its
// bowls open on opposite sides, reads as s where the dictionary knows the
// word with it and not as read; a g whose loop hangs under the baseline,
// an e read as g, an r read as itself, a word the dictionary knows as read and one it does not
// know with the s keep their readings.
TEST_F(SpinedEssesTest, AWornSReadAsAGOrANineIsAnS)
{
    struct Case {
        const char* word;
        std::map<size_t, const Art*> drawn;
        const char* read;
        int smallTop = kSmallTop;
    };
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    const std::vector<Case> cases = {
        {"gells", {{0, &kWornS}}, "sells"},
        {"keepg", {{4, &kWornS2}}, "keeps"},
        {"gchoolg", {{0, &kWornS}, {6, &kWornS2}}, "schools"},
        {"9torms", {{0, &kWornS2}}, "storms"},
        {"i@", {{1, &kWornS}}, "is"},
        {"Ticketr", {{6, &kWornSAsR}}, "Tickets", kSmallTop - 4},
        {"Ticketr", {{6, &kR}}, "Ticketr", kSmallTop - 4},
        {"gells", {{0, &kG}}, "gells"},
        {"gells", {{0, &kE}}, "gells"},
        {"bag", {{2, &kWornS}}, "bag"},
        {"gxq", {{0, &kWornS}}, "gxq"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordReadAs(c.word, c.drawn, c.smallTop), c.read) << c.word;
    ocn::readSpinedEsses(nullptr, nullptr);
    TerminateSpellingChecker();
}

// Clean pages of several faces, with words of s's and g's and a 9 among
// the figures, read every s, g and 9 as itself.
const std::string kText =
    "She sells big bags of eggs and sugar at the gate; its storms, signs and songs keep the schools busy. In 1989 "
    "nine dogs sat by the gas stove as the singers sang, and this is the spring of 1999. ";

TEST_F(SpinedEssesTest, ThePagesOwnGsAndNinesStayWhatTheyAre)
{
    for (const auto& [font, name] :
         {std::pair{Font::P052, "P052"}, std::pair{Font::C059, "C059"}, std::pair{Font::Caladea, "Caladea"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"},
          std::pair{Font::URWBookman, "URW Bookman"}, std::pair{Font::LiberationSans, "Liberation Sans"}}) {
        auto clean = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(clean) << "font not installed (scripts/deps.sh installs it): " << name;
        ocntest::Readings read = ocntest::readingsAt(*clean, U"sg9");
        ocntest::expectEachReadAsItself(read, U"sg9", name);
    }
}

} // namespace
