// The e a worn copy parted at the top of its bowl, its bar gone, reads as e
// again where the recogniser read what is left as a c; real c's stay.
#include "libs/glyphon/latin/driver/PartedEs.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

// The engine with the English dictionary beside it, as an installation has
// it: a c stays where the word is one it knows only with the c.
class PartedEsTest : public ocntest::WordListPassTest {};

// The same, the pass given a line as the segmenter left it.
class PartedEsLineTest : public ocntest::WordListPassTest {};

// Images drawn a row a string ('#' ink): how far a parted stroke comes down
// the right side from the top.
TEST(PartedEs, PartedTopReach)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        double least, most;
    };
    const Case cases[] = {
        // a worn P052 e of the choose page: the top right of its bowl parted
        // from the rest, the bar gone
        {"parted e",
         {"....###....####", "...####.....###", ".####........##", ".####........##", ".####.........#",
          "####..........#", "####.........##", "####..........#", "####...........", "####...........",
          "####...........", "#####..........", "#####..........", ".####..........", ".#####.........",
          "..######.......", "..#######....##", "....###########", "......#######.."},
         0.4, 0.45},
        // the same with the stub of its bar left on the bowl's side
        {"parted e with a stub",
         {".............###......", "......###....####.....", ".....###......####....", "....###........####...",
          "...###.........####...", "...###..........###...", "..####..........####..", "..####..........#####.",
          "..#####.........######", "..####..........#.....", "######................", "..####................",
          "..####................", "..#####...............", "...####...............", "...#####..............",
          "....#######....#......", ".....######...####....", "......###########.....", "........#######......."},
         0.45, 0.55},
        // a c: its top curls over to the terminal in one stroke
        {"c",
         {".......########.", "......##########", "....###....#####", "...###......####", ".####.........##",
          ".###............", ".###............", "####............", "####............", "####............",
          "####............", "####............", "#####...........", "#####...........", ".####...........",
          ".#####..........", "..#####.........", "...######.......", "....##########..", "......#######...",
          "........#......."},
         0.0, 0.0},
        // a c whose ball terminal hangs far down, still joined at the top
        {"ball terminal",
         {"........#.....", "......#####...", "....#########.", "...###...#####", "..###.....####", ".####.....####",
          ".####.....####", ".###.......##.", ".###..........", "####..........", "####..........", "####..........",
          "####..........", ".####.........", ".####........#", ".#####......##", ".############.", "...#########..",
          ".....######...", ".........#...."},
         0.0, 0.0},
        // a c the wear parted at the top: its terminal alone stands apart,
        // a quarter of the way down
        {"parted c",
         {".......##..####.", "......###..#####", "....###.....####", "...###.......###", ".####.........##",
          ".###............", ".###............", "####............", "####............", "####............",
          "####............", "####............", "#####...........", "#####...........", ".####...........",
          ".#####..........", "..#####.........", "...######.......", "....##########..", "......#######...",
          "........#......."},
         0.2, 0.3},
    };
    for (const Case& c : cases) {
        const auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows);
        const double reach = ocn::partedTopReach(pixels, width, height, rowBytes);
        EXPECT_GE(reach, c.least) << c.name;
        EXPECT_LE(reach, c.most) << c.name;
    }
    // images the measure cannot be taken of
    const std::vector<uint8_t> few(4, 1);
    EXPECT_EQ(ocn::partedTopReach(few, 4, 4, 4), 0.0);
    EXPECT_EQ(ocn::partedTopReach({}, 0, 0, 0), 0.0);
    const std::vector<uint8_t> blank(16, 0);
    EXPECT_EQ(ocn::partedTopReach(blank, 4, 4, 4), 0.0);
}

// A worn e of small serif type as a photocopy left it (drawn from a worn
// office scan, '#' ink): the thin top of its bowl broke between the bowl's
// left side and its top right, and its bar is gone, so the top right stands
// apart, coming down the right side to where the bar met it.
const std::vector<std::string> kPartedE = {
    "............#......", "...........##......", "....###....####....", "...####......###...",
    ".####........####..", ".###.........####..", ".####.........####.", "####..........####.",
    ".##..........####..", "####..........###..", "####...............", ".###...............",
    "####...............", "#####..............", "#####..............", ".####..............",
    ".#####.............", "..####.#...........", "..#######....##....", "....###########....",
    "......#######......"};

// Another of that scan, its top right standing apart from the left side
// but for a row: the recogniser reads it as a capital G.
const std::vector<std::string> kPartedAsG = {
    ".....#.....###.....", "....##.....####....", "..####......#####..", "..###........####..",
    ".###........#####..", ".###.........#####.", "####..........#####", "####..........####.",
    "#####.........####.", "####...............", "####...............", "####...............",
    "####...............", "#####..............", ".####..............", ".#####.............",
    "..#####......#.....", "...######...####...", "....##########.....", "......#######......"};

// Pastes that worn e over each e of the page (the glyph cleared first),
// its foot on the glyph's and its middle on the glyph's middle, and over
// the c of each "cook" (a word the dictionary knows only with its c).
// Answers how many e's were worn so.
int partEs(glyphon::testkit::TextPage& page, const std::vector<std::string>& shape)
{
    int worn = 0;
    const int rows = static_cast<int>(shape.size()), columns = static_cast<int>(shape[0].size());
    const std::u32string cook = U"cook";
    for (size_t k = 0; k < page.glyphs.size(); ++k) {
        const auto& g = page.glyphs[k];
        bool cookC = k + cook.size() <= page.glyphs.size();
        for (size_t j = 0; cookC && j < cook.size(); ++j)
            cookC = page.glyphs[k + j].code == cook[j];
        if (g.code != U'e' && !cookC)
            continue;
        for (int y = g.top; y <= g.bottom; ++y)
            for (int x = g.left; x <= g.right; ++x)
                page.page.set(x, y, false);
        for (int r = 0; r < rows; ++r) {
            const std::string& row = shape[static_cast<size_t>(r)];
            for (size_t x = 0; x < row.size(); ++x)
                if (row[x] == '#')
                    page.page.set((g.left + g.right - columns) / 2 + static_cast<int>(x), g.bottom - rows + 1 + r, true);
        }
        worn += g.code == U'e';
    }
    return worn;
}

// The characters the engine reads on the one-bit 300-dpi page as one
// English block, in reading order, without blanks; for each c of the page
// the code read at its middle goes to `cs`.
std::u16string readPage(glyphon::testkit::TextPage& page, std::u16string& cs)
{
    OCN_PAGE_IMAGE image = ocntest::pageImageOf(page.page);
    ocntest::BlockPtr block = ocntest::wholePageBlock(image);
    std::u16string text;
    if (OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH) == 1) {
        for (const OCN_SUBBLOCK* sb = block->sblk_list; sb; sb = sb->next)
            for (const OCN_LINE* l = sb->line_list; l; l = l->next)
                for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                    if (ch->codes[0] > ' ')
                        text += static_cast<char16_t>(ch->codes[0]);
        for (const auto& g : page.glyphs)
            if (g.code == U'c')
                cs += static_cast<char16_t>(ocntest::codeReadAt(block.get(), g));
    }
    return text;
}

// The text's inked characters, in order.
std::u16string inked(const std::string& text)
{
    std::u16string out;
    for (const char c : text)
        if (c > ' ')
            out += static_cast<char16_t>(c);
    return out;
}

// Edits (insertions, deletions, replacements) from a to b.
size_t editsBetween(const std::u16string& a, const std::u16string& b)
{
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

// Words whose e's, read as c's, make no word ("kccper"), or another word
// ("scats"), beside words whose c's, read as e's, would make one ("cat" and
// "eat", "cast" and "east", "arc" and "are").
constexpr const char* kText =
    "The keeper of the green sees the trees near the old tower; seven geese rest there every evening. "
    "A cat sat on the arc of the cast iron gate, the hall seats a crowd, and the cook came back with cheese. ";
// At most this many edits are left on a worn page (a worn e or a c the
// pasted e's crowd, of some 190 characters); the recogniser alone leaves
// some twenty.
constexpr size_t kMostWornEdits = 3;

// Lines of held-out serif type whose e's a worn copy parted at the top:
// the recogniser reads their left sides as c's and their top rights as
// marks (some 26 edits); they read as e's, and the page's c's stay c's,
// the c of "cook" shaped as such an e too ("eook" is no word).
// Clean pages of several faces read every letter.
TEST_F(PartedEsTest, AnEPartedAtTheTopReadsAsE)
{
    const std::u16string truth = inked(kText);
    for (const auto& [shape, name] : {std::pair{&kPartedE, "parted"}, std::pair{&kPartedAsG, "parted as G"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(Font::DejaVuSerif));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): DejaVu Serif";
        ASSERT_GT(partEs(*page, *shape), 30);
        std::u16string cs;
        const std::u16string read = readPage(*page, cs);
        const size_t edits = editsBetween(read, truth);
        std::printf("DejaVu Serif, e's %s: %zu edits of %zu characters; %zu of %zu c read as e\n", name, edits,
                    truth.size(), static_cast<size_t>(std::count(cs.begin(), cs.end(), u'e')), cs.size());
        EXPECT_LE(edits, kMostWornEdits) << name << ": " << std::string(read.begin(), read.end());
        EXPECT_EQ(std::count(cs.begin(), cs.end(), u'e'), 0) << name;
    }
    for (const auto& [font, name] :
         {std::pair{Font::Caladea, "Caladea"}, std::pair{Font::C059, "C059"}, std::pair{Font::P052, "P052"},
          std::pair{Font::URWBookman, "URW Bookman"}, std::pair{Font::LiberationSerif, "Liberation Serif"},
          std::pair{Font::LiberationSans, "Liberation Sans"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        std::u16string cs;
        EXPECT_EQ(readPage(*page, cs), truth) << name;
        EXPECT_EQ(cs, std::u16string(cs.size(), u'c')) << name;
    }
}

// The loose top right of a worn e's bowl the segmenter grouped with the s
// after it (drawn from a worn office scan): the stroke hangs from the top
// left and touches the s's top.
const std::vector<std::string> kStrokeAndS = {
    "...................#.....", "###................##....", "####.......###.....####..",
    ".####.....###.......###..", "..####...####........##..", "..#####...####...........",
    "...####...####...........", "...###########...........", "...#############.........",
    "...###....###########....", "...........############..", "..............###########",
    ".................#######.", ".....................###.", ".....................###.",
    ".....................###.", ".....................###.", ".....................##..",
    ".........###......####...", ".........###########.....", "...........########......"};

// Pastes that stroke and s over each s after an e (the glyph cleared
// first), its foot on the s's foot, just right of the e. Answers
// how many were pasted.
int strokeSs(glyphon::testkit::TextPage& page)
{
    int pasted = 0;
    const int rows = static_cast<int>(kStrokeAndS.size()), columns = static_cast<int>(kStrokeAndS[0].size());
    for (size_t k = 1; k < page.glyphs.size(); ++k) {
        const auto& g = page.glyphs[k];
        if (g.code != U's' || page.glyphs[k - 1].code != U'e' || page.glyphs[k - 1].right >= g.left)
            continue;
        for (int y = g.top; y <= g.bottom; ++y)
            for (int x = g.left; x <= g.right; ++x)
                page.page.set(x, y, false);
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < columns; ++x)
                if (kStrokeAndS[static_cast<size_t>(r)][static_cast<size_t>(x)] == '#')
                    page.page.set(page.glyphs[k - 1].right + 2 + x, g.bottom - rows + 1 + r, true);
        ++pasted;
    }
    return pasted;
}

// An s that carries the loose stroke of the worn e before it reads as s
// again: the stroke is cut off and the rest read once more (by the
// template database too, loaded as a reading has it), where the word with
// that reading is one the dictionary knows.
TEST_F(PartedEsTest, AnEsStrokeGroupedWithTheNextLetterIsCutOff)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    constexpr const char* text = "The painted cottages and the houses of the village stand in rows. ";
    auto page = glyphon::testkit::renderText(text, officePageOptions(Font::DejaVuSerif));
    ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): DejaVu Serif";
    ASSERT_GE(strokeSs(*page), 2);
    std::u16string cs;
    const std::u16string read = readPage(*page, cs);
    EXPECT_EQ(read, inked(text)) << std::string(read.begin(), read.end());
}

// Two letters of a worn office scan, the first a worn e whose loose top
// right the segmenter grouped with the left side of the letter after it,
// and the rest of that letter read as a mark or left unread after it: an
// e and the next e (of "steep", read "stev'p"), an e and an o (of
// "people", read "peY@ple").
const std::vector<std::string> kWornEE = {
    "...............................#......", "...........###...........#.....#.#....",
    "....###....####.........###...#####...", "...###.......###.......###.......###..",
    "..###........###......###........#####", ".###.........####....###........#####.",
    ".###..........###....###..........###.", "####..........####..####.........#####",
    "####..........####..###...........####", "#####.........###...#####.........#.#.",
    "###.#...............####..........#...", "####...............#####..............",
    "####................####.......#......", "####.................###..............",
    "####................#####.............", ".####................####.............",
    ".######.............######............", "...####...............#####......#....",
    "...######...#####......######...###...", "....#####..####.........#####.######..",
    "......#.#####.............######......", "...........##........................."};
const std::vector<std::string> kWornEO = {
    ".............#............................", "............###..................###......",
    ".....###....####........####.....####.....", "....###.......###.......###........####...",
    "...###........####.....###.........#####..", "..####........####.....####.........####..",
    "..###..........###....####...........####.", ".####..........####...###...........#####.",
    "######.........####...###............#####", ".#####.........####..####............####.",
    ".####............#...###.............###..", ".####................####.............###.",
    ".###.................####.............###.", ".####................#####............###.",
    ".####.................####...........####.", "..####................####...........###..",
    "..#####................####...........##..", "...#####...............#####........###...",
    ".....#####...####.......#####......###....", ".....#####.#####.........#######..#..#....",
    ".......#.##.##.............#.##...........", ".........#................................"};

using ocntest::ScannedWord;

// The word's first readings after the pass.
std::string readPartedWord(const ScannedWord& w)
{
    return ocntest::readScannedWord(w, [](OCN_IMAGE* image, OCN_LINE* line) { ocn::readPartedEs(image, line); });
}

// A worn e whose loose top right the segmenter grouped with the left side
// of the letter after it, the rest of that letter left unread or read as a
// mark after it: the two are one character again, read without the ink of
// the e, where the word is then one the dictionary knows. (The e after
// the e of "steep" reads as a c, its own top right parted too: it is the
// e again.)
TEST_F(PartedEsLineTest, TheLetterAfterAnEsStrokeIsJoinedAndReadWithoutIt)
{
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    const ScannedWord words[] = {
        {"steep read stev'p",
         &kWornEE,
         183,
         1043,
         1032,
         1074,
         20,
         31,
         32,
         {{'s', 151, 1045, 165, 1064, false},
          {'t', 170, 1037, 180, 1063, false},
          {'e', 183, 1045, 199, 1064, true},
          {'v', 194, 1044, 207, 1062, true},
          {'\'', 207, 1043, 220, 1053, false},
          {'p', 224, 1043, 244, 1074, false}},
         "steep"},
        {"People read PeY@ple",
         &kWornEO,
         175,
         537,
         528,
         570,
         20,
         30,
         33,
         {{'P', 152, 539, 174, 571, true},
          {'e', 175, 541, 192, 560, false},
          {'Y', 187, 539, 201, 560, true},
          {0, 201, 539, 216, 559, false},
          {'p', 220, 540, 240, 570, false},
          {'l', 246, 529, 251, 558, false},
          {'e', 256, 540, 274, 559, false}},
         "People"},
    };
    for (const ScannedWord& w : words)
        EXPECT_EQ(readPartedWord(w), w.truth) << w.name;
}

} // namespace
