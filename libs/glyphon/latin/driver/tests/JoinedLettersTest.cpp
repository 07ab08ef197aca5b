// Two letters the wear made touch are cut where they join and read as the
// two letters of a dictionary word again; real m's, w's and x's stay whole.
#include "libs/glyphon/latin/driver/JoinedLetters.h"
#include "libs/glyphon/latin/driver/WornRounds.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/fre/FreTrace.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::codeReadAt;

// The engine with the English dictionary beside it, as an installation has
// it: the joined letters are cut only where the word then is one it knows.
class JoinedLettersTest : public ocntest::WordListPassTest {};

// Images drawn a row a string ('#' ink): the first cut column offered.
TEST(JoinedLetters, CutColumns)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int margin;
        int least, most; // where the first cut may fall; least > most: no cut
    };
    const Case cases[] = {
        // an o and a c joined by a thin stroke at mid-height: the join is the
        // thinnest stretch
        {"o joined to c",
         {"..####.....####.", ".##..##...##..##", "##....##.##.....", "##....#####.....", "##....##.##.....",
          ".##..##...##..##", "..####.....####."},
         3, 7, 8},
        // an s and an e of a worn copy of a serif face, joined where the s's
        // spine meets the e's bowl (the e's bar is gone): the join is the
        // thinnest stretch between the two
        {"s joined to e",
         {"..........####..............####....", "..###.....#####.......###....####...",
          ".####.......##.......###......####..", ".####........#......###........####.",
          ".###...............###.........####.", ".###...............###.........#####",
          ".####.............#####.........####", "#######...........#####.........####",
          ".##########.......#####.........###.", "..############....####..............",
          ".....##########...####..............", "........##############..............",
          "...........####...####..............", "............###...#####.............",
          "............###....####.............", "............###....#####............",
          ".#..........##......#####...........", "#######....###.......######....####.",
          ".##########..........############...", "..########.............########.....",
          ".........#.........................."},
         5, 14, 18},
        // too narrow for two parts of the margin's width
        {"narrow", {"####", "#..#", "####"}, 2, 1, 0},
    };
    for (const Case& c : cases) {
        const auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows);
        const std::vector<int> cuts = ocn::joinCutColumns(pixels, width, height, rowBytes, c.margin);
        if (c.least > c.most) {
            EXPECT_TRUE(cuts.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(cuts.empty()) << c.name;
        EXPECT_GE(cuts.front(), c.least) << c.name;
        EXPECT_LE(cuts.front(), c.most) << c.name;
        for (int cut : cuts) {
            EXPECT_GE(cut, c.margin) << c.name;
            EXPECT_LT(cut, width - c.margin) << c.name;
        }
    }
    // images no cut can be taken of
    const std::vector<uint8_t> few(4, 1);
    EXPECT_TRUE(ocn::joinCutColumns(few, 4, 4, 4, 1).empty());
    EXPECT_TRUE(ocn::joinCutColumns({}, 0, 0, 0, 1).empty());
}

struct Pair {
    glyphon::testkit::GlyphBox first, second;
};

// Joins two glyphs side by side as the wear of a copy makes them touch: a
// stroke `rows` high across the gap where their ink comes closest about the
// middle of the rows they share. False when their ink meets no such row.
bool joinGlyphs(glyphon::testkit::BitPage& page, const glyphon::testkit::GlyphBox& a,
                const glyphon::testkit::GlyphBox& b, int rows)
{
    // (the middle fifth of the rows the two share, where an s's spine and
    // an r's arm come nearest their neighbour)
    const int shareTop = std::max(a.top, b.top), shared = std::min(a.bottom, b.bottom) - shareTop + 1;
    const int top = shareTop + shared * 2 / 5, bottom = top + shared / 5 + rows;
    int bestRow = -1, bestFrom = 0, bestTo = 0;
    for (int y = top; y <= bottom - rows + 1; ++y) {
        int from = -1, to = -1;
        for (int x = a.right; x >= a.left && from < 0; --x)
            if (page.get(x, y))
                from = x;
        for (int x = b.left; x <= b.right && to < 0; ++x)
            if (page.get(x, y))
                to = x;
        if (from >= 0 && to > from && (bestRow < 0 || to - from < bestTo - bestFrom)) {
            bestRow = y;
            bestFrom = from;
            bestTo = to;
        }
    }
    if (bestRow < 0)
        return false;
    page.fill(bestFrom, bestRow, bestTo, bestRow + rows - 1);
    return true;
}

// The bar of an e (the rows of its middle half whose middle columns are
// all ink) cleared from its middle rightwards, as a worn copy leaves it.
void clearBar(glyphon::testkit::BitPage& page, const glyphon::testkit::GlyphBox& g)
{
    const int w = g.right - g.left + 1, h = g.bottom - g.top + 1;
    for (int y = g.top + h / 4; y <= g.bottom - h / 4; ++y) {
        int ink = 0;
        for (int x = g.left + w / 4; x <= g.right - w / 4; ++x)
            ink += page.get(x, y);
        if (ink * 5 < (w / 2) * 4)
            continue;
        for (int x = g.left + w / 3; x <= g.right; ++x)
            page.set(x, y, false);
    }
}

// Reads the page as one English block; for each pair whether both letters
// read as themselves.
std::vector<bool> readPairs(glyphon::testkit::TextPage& page, const std::vector<Pair>& pairs)
{
    OCN_PAGE_IMAGE image = ocntest::pageImageOf(page.page);
    ocntest::BlockPtr block = ocntest::wholePageBlock(image);
    std::vector<bool> read;
    if (OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH) == 1)
        for (const Pair& p : pairs)
            read.push_back(codeReadAt(block.get(), p.first) == p.first.code && codeReadAt(block.get(), p.second) == p.second.code);
    return read;
}

// At least `least` pairs were made on the page of the face `name`, and each
// reads as its two letters; `what` names the pairs in the printed tally.
void expectPairsReadAsTheTwo(glyphon::testkit::TextPage& page, const std::vector<Pair>& joined, size_t least,
                             const char* name, const char* what)
{
    ASSERT_GE(joined.size(), least) << name;
    const std::vector<bool> read = readPairs(page, joined);
    ASSERT_EQ(read.size(), joined.size()) << name;
    const auto both = std::count(read.begin(), read.end(), true);
    std::printf("%s: %ld of %zu %s pairs read as their two letters\n", name, static_cast<long>(both), joined.size(),
                what);
    EXPECT_EQ(static_cast<size_t>(both), joined.size()) << name;
}

// Pairs of letters of dictionary words joined as a worn copy joins them,
// each pair one component the recogniser reads as one letter: an s whose
// spine runs into the bowl of an e that lost its bar reads as an x, an r
// whose arm runs into an l as a d. Each pair reads as its two letters.
TEST_F(JoinedLettersTest, TouchingLettersReadAsTheTwo)
{
    std::string text;
    for (int k = 0; k < 2; ++k)
        text += "The college itself is older than the series of sea charts; the students found it worth "
                "the climb early in the morning, from the harbour roughly west of the brooms and the concerts. ";
    struct Case {
        Font font;
        const char* name;
        const char32_t* pair;
        size_t least; // pairs of the page joined at least
    };
    const Case cases[] = {
        {Font::LiberationSerif, "Liberation Serif", U"se", 4},
        {Font::P052, "P052", U"rl", 2},
        {Font::Caladea, "Caladea", U"rl", 2},
    };
    constexpr int kJoinRows = 3;
    for (const Case& c : cases) {
        auto page = glyphon::testkit::renderText(text, ocntest::officePageOptions(c.font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << c.name;
        std::vector<Pair> joined;
        for (size_t k = 0; k + 1 < page->glyphs.size(); ++k) {
            const auto& a = page->glyphs[k];
            const auto& b = page->glyphs[k + 1];
            if (a.word != b.word || a.line != b.line || a.code != c.pair[0] || b.code != c.pair[1])
                continue;
            if (b.code == U'e')
                clearBar(page->page, b);
            if (joinGlyphs(page->page, a, b, kJoinRows))
                joined.push_back({a, b});
        }
        ASSERT_NO_FATAL_FAILURE(expectPairsReadAsTheTwo(*page, joined, c.least, c.name, "joined"));
    }
}

// The character read where a glyph stands covers the glyph's middle
// three fifths: it was not cut through the glyph.
bool wholeAt(const OCN_BLOCK* block, const glyphon::testkit::GlyphBox& g)
{
    const int cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2, fifth = (g.right - g.left + 1) / 5;
    for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        for (const OCN_LINE* l = s->line_list; l; l = l->next)
            for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                if (ch->box.left <= cx && cx <= ch->box.right && ch->box.top <= cy && cy <= ch->box.bottom)
                    return ch->box.left <= g.left + fifth && ch->box.right >= g.right - fifth;
    return false;
}

// Clean pages of words with m, w and x in faces of every kind, names the
// dictionary does not know among them, read with and without the template
// database: none of those letters is cut, and each reads as itself (but
// for the few the recogniser's own cutting takes apart on a Caladea page).
TEST_F(JoinedLettersTest, RealWideLettersStayWhole)
{
    std::string text;
    for (int k = 0; k < 2; ++k)
        text += "Maximum wax mixes with warm water; the women swim now, the men row a wide boat to the mill. "
                "Examine the next box, know when to wait, and mark which mixture was wrong: Wexham, Xerxes, "
                "Timworth, Maxwell and Amwix came in from Mawby. ";
    struct Case {
        Font font;
        const char* name;
        int apart; // letters the recogniser's own cutting takes apart at most
    };
    const Case cases[] = {{Font::LiberationSerif, "Liberation Serif", 0},
                          {Font::DejaVuSerif, "DejaVu Serif", 0},
                          {Font::LiberationSans, "Liberation Sans", 0},
                          {Font::P052, "P052", 0},
                          {Font::C059, "C059", 0},
                          {Font::Caladea, "Caladea", 4}};
    // (read without and with the template database, which reads the parts
    // of a cut the structural rules refuse)
    for (const bool templates : {false, true}) {
        for (const Case& c : cases) {
            if (templates) {
                ASSERT_EQ(PENG_Init_System(5, (suite::test::buildDir() + "/share/glyphon/PENG/").c_str()), 1)
                    << "the build makes the template database";
            }
            struct Unload {
                bool loaded;
                ~Unload()
                {
                    if (loaded)
                        PENG_Term_System();
                }
            } unload{templates};
            auto page = glyphon::testkit::renderText(text, ocntest::officePageOptions(c.font));
            ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << c.name;
            OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page);
            ocntest::BlockPtr block = ocntest::wholePageBlock(image);
            ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1) << c.name;
            int wide = 0, whole = 0, same = 0;
            for (const auto& g : page->glyphs) {
                if (g.code != U'm' && g.code != U'w' && g.code != U'x' && g.code != U'M' && g.code != U'W' &&
                    g.code != U'X')
                    continue;
                ++wide;
                whole += wholeAt(block.get(), g);
                same += codeReadAt(block.get(), g) == g.code;
            }
            std::printf("%s%s: %d m, w and x, %d whole, %d read as themselves\n", c.name,
                        templates ? " (templates)" : "", wide, whole, same);
            EXPECT_GE(whole, wide - c.apart) << c.name << (templates ? " (templates)" : "");
            EXPECT_GE(same, wide - c.apart) << c.name << (templates ? " (templates)" : "");
        }
    }
}

// The ink of an s and an e a worn copy of a 10-point serif page at 300 dpi
// joined into one component ('#' ink, taken from such a page): the s's
// spine runs into the bowl of the e, whose bar the wear took, and the s's
// lower stroke is broken off short. The structural rules read the s alone
// as no letter at all.
const std::vector<std::string> kWornSe = {
    "..........####...............###....", "..###.....####........###....####...",
    ".###.......###.......###......####..", ".###........##......###........####.",
    ".###..............####.........####.", ".###...............###..........####",
    ".######............###..........####", "########..........#####.........####",
    ".#############....#####.........###.", "..############....####...........#..",
    ".....##########...####..............", "........##############..............",
    "...........############.............", "............###....####.............",
    "............###....####.............", "............###....#####............",
    "##..................#####...........", "###..................######....###..",
    ".##########...........###########...", "..########...............######.....",
};

// Puts the drawn ink in place of the glyphs a and b: their boxes cleared,
// the drawing's foot on a's and its middle over theirs (the worn ink is
// wider than the clean glyphs, and must not reach their neighbours).
void pasteOver(glyphon::testkit::BitPage& page, const glyphon::testkit::GlyphBox& a,
               const glyphon::testkit::GlyphBox& b, const std::vector<std::string>& rows)
{
    for (int y = std::min(a.top, b.top); y <= std::max(a.bottom, b.bottom); ++y)
        for (int x = a.left; x <= b.right; ++x)
            page.set(x, y, false);
    const int top = a.bottom - static_cast<int>(rows.size()) + 1;
    const int left = (a.left + b.right + 1 - static_cast<int>(rows[0].size())) / 2;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t x = 0; x < rows[r].size(); ++x)
            if (rows[r][x] == '#')
                page.set(left + static_cast<int>(x), top + static_cast<int>(r), true);
}

// Each pair of the letters `pair` standing together in a word of the page
// replaced by the drawn ink.
std::vector<Pair> pasteOverPairs(glyphon::testkit::TextPage& page, std::u32string_view pair,
                                 const std::vector<std::string>& rows)
{
    std::vector<Pair> joined;
    for (size_t k = 0; k + 1 < page.glyphs.size(); ++k) {
        const auto& a = page.glyphs[k];
        const auto& b = page.glyphs[k + 1];
        if (a.word == b.word && a.line == b.line && a.code == pair[0] && b.code == pair[1]) {
            pasteOver(page.page, a, b, rows);
            joined.push_back({a, b});
        }
    }
    return joined;
}

// Lines of dictionary words in faces no database was made from (the face
// the worn pair was taken from and one of its size), each "se" of them
// replaced by the worn pair above, which the recogniser reads as
// one unread mark (at the end of "these" as much as inside "several"): with
// the template database loaded, as a reading has it, every pair is cut and
// read as its s and its e.
TEST_F(JoinedLettersTest, AWornSAndEJoinedReadAsTheTwo)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    const std::string text = "They found several houses there, and we see these boats because the sea is near; "
                             "those seven sets of charts were useful to several visitors who rose early. ";
    constexpr size_t kLeastPairs = 10;
    for (const auto& [font, name] : {std::pair{Font::P052, "P052"}, std::pair{Font::C059, "C059"}}) {
        auto page = glyphon::testkit::renderText(text, ocntest::officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const std::vector<Pair> joined = pasteOverPairs(*page, U"se", kWornSe);
        ASSERT_NO_FATAL_FAILURE(expectPairsReadAsTheTwo(*page, joined, kLeastPairs, name, "worn se"));
    }
}

// The ink of an r and an o of a worn copy of a 10-point serif page at 300
// dpi ('#' ink, the r and the o's left half taken from such a page): the
// wear took the top and the foot of the o, its left half touches the r's
// arm, and the recogniser reads the r with that half as an n and the right
// half alone as a mark.
const std::vector<std::string> kWornRo = {
    "...#................................", ".####...####........................",
    "############......##.........##.....", "############.....###.........###....",
    ".######...##....###...........###...", ".#####.........####...........####..",
    ".####.........#####...........#####.", ".####..........###.............###..",
    ".####..........###.............###..", "#####..........###.............###..",
    ".####.........####.............####.", ".####.........####.............####.",
    ".####.........####.............####.", ".####..........####...........####..",
    "#####..........####...........####..", ".####..........####...........####..",
    ".#####..........####.........####...", ".#####..........#####.......#####...",
    ".#####...........#####.....#####....", ".#####............#####...#####.....",
    "....................####.####.......",
};

// Lines of dictionary words in faces no database was made from, each "ro"
// of them replaced by the worn pair above: the n is cut after the r, and
// what is left of it read with the mark after it as the o.
TEST_F(JoinedLettersTest, AnRJoinedToHalfAWornOReadsAsRO)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    // (a few to a line, as on a worn page: the line's letter widths are its
    // own clean letters')
    const std::string text = "The strong wind came in the night and the sea was high in the bay, and at dawn "
                             "the fishing boats came back from the banks with little to sell; the men sat in "
                             "a row by the sea wall and talked of the weather, and when the tide was out the "
                             "children went across the sand with their dogs to look for shells, until the "
                             "brown clouds came in once again and their mothers called them all back home. "
                             "A proud old man stood in front of the inn and said that it was the worst he "
                             "had seen in all his days, and the rest of the town did not say he was wrong. ";
    constexpr size_t kLeastPairs = 6;
    for (const auto& [font, name] : {std::pair{Font::P052, "P052"}, std::pair{Font::C059, "C059"}}) {
        auto page = glyphon::testkit::renderText(text, ocntest::officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const std::vector<Pair> joined = pasteOverPairs(*page, U"ro", kWornRo);
        ASSERT_NO_FATAL_FAILURE(expectPairsReadAsTheTwo(*page, joined, kLeastPairs, name, "worn ro"));
    }
}

// The ink of an h and an o of a worn copy of a 10-point serif page at 300
// dpi ('#' ink, taken from such a page, its top left at column 1893, row
// 1222): the h's leg runs into the o's left side, and the segmenter cut
// the two into the h's stem (read i), the leg with the o's left side (read
// x) and the o's right side (read as a bracket).
const std::vector<std::string> kWornHo = {
    ".##.......................................", "####......................................",
    "####......................................", "####......................................",
    "####......................................", "####......................................",
    ".###......................................", ".###......................................",
    ".####.....................................", ".###......................................",
    ".###......................................", "####...########...................###.....",
    ".###############..........###.....######..", ".######.....#####........###.......#####..",
    ".#####.......####.......###.........#####.", "#####........#####......###..........####.",
    "####..........#####....####..........#####", ".###..........#####....###...........#####",
    ".####.........#####...####............####", ".###..........#############............###",
    ".###..........####....####............####", ".###..........####....####.............###",
    ".###..........####....#####............###", ".###..........####.....#####..........####",
    ".###..........####.....####...........####", ".###..........####.....####...........###.",
    ".###..........####.....#####..........###.", ".###..........####......######.......###..",
    "#####.........####......#######......##...", "####...........###........######.....#....",
    ".#..........................####..........",
};

// The same, the pass given a line as the segmenter left it: a word before
// the one with the fault, then "schools," read "scix)ols,", each character
// but those of the drawn ink its box's outline.
class JoinedLettersLineTest : public ocntest::WordListPassTest {};

// A character of a line as the segmenter left it: its first reading and
// its box on the scan.
struct Piece {
    uint16_t code;
    int left, top, right, bottom;
};

// The first readings after the pass of a line of the scan, its rows from
// lineTop to lineBottom, cut as `pieces` say: the strip of the scan from
// column `stripLeft` holds the drawn ink at (inkLeft, inkTop), each
// character outside that ink its box's outline.
std::string readAfterCuts(const std::vector<std::string>& ink, int inkLeft, int inkTop, std::span<const Piece> pieces,
                          int stripLeft, int stripWidth, int lineTop, int lineBottom, int xHeight, int baseline)
{
    constexpr int kAbove = 8;
    const int top = lineTop - kAbove;
    glyphon::testkit::BitPage bits(stripWidth, lineBottom - top + kAbove);
    ocntest::drawArt(bits, ink, inkLeft - stripLeft, inkTop - top);
    const int inkRight = inkLeft + static_cast<int>(ink[0].size()) - 1;
    std::vector<OCN_CHAR*> chars;
    for (const Piece& p : pieces) {
        OCN_CHAR* c = chars.emplace_back(ocn_char_alloc());
        const int left = p.left - stripLeft, right = p.right - stripLeft, up = p.top - top, down = p.bottom - top;
        c->box = c->deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(up), static_cast<int16_t>(right),
                                  static_cast<int16_t>(down)};
        c->codes[0] = p.code;
        if (p.right < inkLeft || p.left > inkRight)
            ocntest::drawOutline(bits, c->box);
    }
    const ocntest::LinePtr line = ocntest::lineOf(
        chars, {0, static_cast<int16_t>(lineTop - top), static_cast<int16_t>(stripWidth - 1),
                static_cast<int16_t>(lineBottom - top)},
        xHeight, baseline);
    line->cap_height = static_cast<int16_t>(baseline);
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    ocn::cutJoinedLetters(&image, line.get());
    return ocntest::firstReadings(line.get());
}

// Three characters the segmenter cut two touching letters into at the
// wrong columns are read again as one image cut in two, where the word is
// then one the dictionary knows.
TEST_F(JoinedLettersLineTest, TwoLettersCutWrongAreCutAgain)
{
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    // (the strip of the scan the line stands in: its columns from kLeft,
    // its rows from a little above the line)
    constexpr int kLeft = 1780, kWidth = 240, kInkLeft = 1893, kInkTop = 1222;
    constexpr int kLineTop = 1221, kLineBottom = 1264;
    const Piece pieces[] = {
        {'o', 1800, 1233, 1818, 1252}, {'n', 1822, 1233, 1840, 1252}, {'s', 1854, 1233, 1868, 1253},
        {'c', 1872, 1232, 1887, 1252}, {'i', 1893, 1222, 1898, 1253}, {'x', 1900, 1233, 1924, 1253},
        {')', 1927, 1233, 1934, 1251}, {'o', 1938, 1233, 1957, 1252}, {'l', 1963, 1221, 1968, 1251},
        {'s', 1973, 1233, 1988, 1252}, {',', 1991, 1247, 1998, 1256},
    };
    EXPECT_EQ(readAfterCuts(kWornHo, kInkLeft, kInkTop, pieces, kLeft, kWidth, kLineTop, kLineBottom, 20, 31),
              "onschools,");
}

// A part of a worn line read again while the line's parts are remembered
// (from the same record or a copy of it) is read as it was read first, the
// recogniser not asked again; a part read after another letter, off a worn
// enlargement, by another memory or once the memory is gone is read anew.
// Every reading is the one read with nothing remembered.
TEST_F(JoinedLettersLineTest, APartOfAWornLineReadAgainIsReadAsItWasFirst)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    // the h's leg and the o joined ("x)" as the segmenter cut them), on a
    // strip of the scan from kLeft, kTop
    constexpr int kLeft = 1880, kTop = 1213, kWidth = 100, kHeight = 60, kInkLeft = 1893, kInkTop = 1222;
    constexpr int kLineTop = 1221, kLineBottom = 1264;
    glyphon::testkit::BitPage bits(kWidth, kHeight);
    ocntest::drawArt(bits, kWornHo, kInkLeft - kLeft, kInkTop - kTop);
    OCN_CHAR* joined = ocn_char_alloc();
    joined->box = joined->deskew_box = {1900 - kLeft, 1233 - kTop, 1934 - kLeft, 1253 - kTop};
    joined->codes[0] = 'x';
    const ocntest::LinePtr line =
        ocntest::lineOf({joined}, {0, kLineTop - kTop, kWidth - 1, kLineBottom - kTop}, 20, 31);
    line->cap_height = 31;
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    const OCN_RECT part{joined->box.left, joined->box.top, static_cast<int16_t>(joined->box.left + 23),
                        joined->box.bottom};
    // The part read from `whole`, and how many passes the recogniser ran.
    const auto read = [&](const OCN_CHAR& whole, uint16_t prevCode) {
        fre::PassTrace trace;
        const fre::PassTraceScope tracing(trace);
        const ocn::CutPart p = ocn::readPart(&image, line.get(), whole, part, part, nullptr, prevCode, 1);
        return std::pair{p, trace.passes.size()};
    };
    const auto expectSame = [](const ocn::CutPart& got, const ocn::CutPart& plain, const char* what) {
        EXPECT_TRUE(std::equal(std::begin(got.record.codes), std::end(got.record.codes), plain.record.codes)) << what;
        EXPECT_EQ(std::memcmp(&got.record.box, &plain.record.box, sizeof got.record.box), 0) << what;
        EXPECT_EQ(std::memcmp(&got.record.deskew_box, &plain.record.deskew_box, sizeof got.record.box), 0) << what;
        EXPECT_EQ(got.record.confidence, plain.record.confidence) << what;
        EXPECT_EQ(got.record.char_type, plain.record.char_type) << what;
        EXPECT_EQ(got.record.attr, plain.record.attr) << what;
        EXPECT_EQ(got.record.cpnt_list, plain.record.cpnt_list) << what;
        EXPECT_EQ(got.record.next, nullptr) << what;
        EXPECT_EQ(got.read, plain.read) << what;
        EXPECT_EQ(got.letters, plain.letters) << what;
    };
    // the same character as another record
    const OCN_CHAR other = *joined;
    const ocn::WornEnlargementScope worn(true);
    const auto [plain, plainPasses] = read(*joined, 'h');
    const auto [plainAfterO, ignored] = read(*joined, 'o');
    ASSERT_GT(plainPasses, 0u);
    {
        const ocn::RememberedParts remembered;
        const auto [first, firstPasses] = read(*joined, 'h');
        expectSame(first, plain, "first");
        EXPECT_GT(firstPasses, 0u);
        const auto [again, againPasses] = read(*joined, 'h');
        expectSame(again, plain, "again");
        EXPECT_EQ(againPasses, 0u);
        const auto [copied, copiedPasses] = read(other, 'h');
        expectSame(copied, plain, "another record");
        EXPECT_EQ(copiedPasses, 0u);
        const auto [afterO, afterOPasses] = read(*joined, 'o');
        expectSame(afterO, plainAfterO, "after another letter");
        EXPECT_GT(afterOPasses, 0u);
        {
            const ocn::RememberedParts inner;
            const auto [innerFirst, innerPasses] = read(*joined, 'h');
            expectSame(innerFirst, plain, "another memory");
            EXPECT_GT(innerPasses, 0u);
        }
        const auto [outerAgain, outerPasses] = read(*joined, 'h');
        expectSame(outerAgain, plain, "the first memory again");
        EXPECT_EQ(outerPasses, 0u);
        {
            const ocn::WornEnlargementScope clean(false);
            const auto [offWorn, offWornPasses] = read(*joined, 'h');
            EXPECT_GT(offWornPasses, 0u);
        }
    }
    const auto [forgotten, forgottenPasses] = read(*joined, 'h');
    expectSame(forgotten, plain, "forgotten");
    EXPECT_GT(forgottenPasses, 0u);
}

// The round mends of a worn word asked again while the line's mends are
// remembered are the ones found first, the recogniser not asked again; the
// word asked with the character after it moved, off a worn enlargement, in
// another memory or once the memory is gone is read anew. Every answer is
// the one found with nothing remembered.
TEST_F(JoinedLettersLineTest, TheRoundMendsOfAWornWordAskedAgainAreTheOnesFoundFirst)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    // the h and the o of kWornHo as the segmenter cut them ("ix)"), and a
    // letter after them, on a strip of the scan from kLeft, kTop
    constexpr int kLeft = 1880, kTop = 1213, kWidth = 100, kHeight = 60, kInkLeft = 1893, kInkTop = 1222;
    constexpr int kLineTop = 1221, kLineBottom = 1264;
    glyphon::testkit::BitPage bits(kWidth, kHeight);
    ocntest::drawArt(bits, kWornHo, kInkLeft - kLeft, kInkTop - kTop);
    const Piece pieces[] = {{'i', 1893, 1222, 1898, 1253},
                            {'x', 1900, 1233, 1924, 1253},
                            {')', 1927, 1233, 1934, 1251},
                            {'s', 1940, 1233, 1954, 1252}};
    std::vector<OCN_CHAR*> chars;
    for (const Piece& p : pieces) {
        OCN_CHAR* c = chars.emplace_back(ocn_char_alloc());
        c->box = c->deskew_box = {static_cast<int16_t>(p.left - kLeft), static_cast<int16_t>(p.top - kTop),
                                  static_cast<int16_t>(p.right - kLeft), static_cast<int16_t>(p.bottom - kTop)};
        c->codes[0] = p.code;
    }
    ocntest::drawOutline(bits, chars.back()->box);
    const ocntest::LinePtr line =
        ocntest::lineOf(chars, {0, kLineTop - kTop, kWidth - 1, kLineBottom - kTop}, 20, 31);
    line->cap_height = 31;
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    const std::vector<OCN_CHAR*> word(chars.begin(), chars.end() - 1);
    // The word's mends, and how many passes the recogniser ran.
    const auto mends = [&] {
        fre::PassTrace trace;
        const fre::PassTraceScope tracing(trace);
        std::vector<ocn::RoundMend> found = ocn::roundMendsOf(&image, line.get(), word, nullptr);
        return std::pair{found, trace.passes.size()};
    };
    const auto expectSame = [](const std::vector<ocn::RoundMend>& got, const std::vector<ocn::RoundMend>& plain,
                               const char* what) {
        ASSERT_EQ(got.size(), plain.size()) << what;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].at, plain[k].at) << what << ", mend " << k;
            EXPECT_EQ(got[k].n, plain[k].n) << what << ", mend " << k;
            EXPECT_EQ(got[k].reach, plain[k].reach) << what << ", mend " << k;
            EXPECT_EQ(got[k].distance, plain[k].distance) << what << ", mend " << k;
            ASSERT_EQ(got[k].parts.size(), plain[k].parts.size()) << what << ", mend " << k;
            for (size_t p = 0; p < got[k].parts.size(); ++p) {
                const OCN_CHAR& a = got[k].parts[p];
                const OCN_CHAR& b = plain[k].parts[p];
                EXPECT_TRUE(std::equal(std::begin(a.codes), std::end(a.codes), b.codes)) << what << ", mend " << k;
                EXPECT_EQ(std::memcmp(&a.box, &b.box, sizeof a.box), 0) << what << ", mend " << k;
                EXPECT_EQ(std::memcmp(&a.deskew_box, &b.deskew_box, sizeof a.box), 0) << what << ", mend " << k;
            }
        }
    };
    const ocn::WornEnlargementScope worn(true);
    const peng::WornSetScope wornSet;
    // (the run "x)" is read whole and cut, its parts read by the recogniser)
    const auto [plain, plainPasses] = mends();
    ASSERT_GT(plainPasses, 0u);
    {
        const ocn::RememberedRoundMends remembered;
        const auto [first, firstPasses] = mends();
        expectSame(first, plain, "first");
        EXPECT_GT(firstPasses, 0u);
        const auto [again, againPasses] = mends();
        expectSame(again, plain, "again");
        EXPECT_EQ(againPasses, 0u);
        {
            // (the character after the word moved a column: its ink may
            // overlap the word's, whose images leave it off)
            OCN_CHAR& after = *chars.back();
            const OCN_CHAR was = after;
            ++after.box.left;
            ++after.deskew_box.left;
            const auto [moved, movedPasses] = mends();
            EXPECT_GT(movedPasses, 0u) << "the character after the word moved";
            after = was;
        }
        {
            const ocn::RememberedRoundMends inner;
            const auto [innerFirst, innerPasses] = mends();
            expectSame(innerFirst, plain, "another memory");
            EXPECT_GT(innerPasses, 0u);
        }
        const auto [outerAgain, outerPasses] = mends();
        expectSame(outerAgain, plain, "the first memory again");
        EXPECT_EQ(outerPasses, 0u);
        {
            const ocn::WornEnlargementScope clean(false);
            const auto [offWorn, offWornPasses] = mends();
            EXPECT_GT(offWornPasses, 0u);
        }
    }
    const auto [forgotten, forgottenPasses] = mends();
    expectSame(forgotten, plain, "forgotten");
    EXPECT_GT(forgottenPasses, 0u);
}

// The ink of a k and an s of a worn copy of a 10-point serif page at 300
// dpi (its top left at column 2005, row 340): the s's upper terminal wore
// apart from the rest, and the segmenter gave the s's left part to the k
// and read the rest, the terminal over the lower curve, as a semicolon.
const std::vector<std::string> kWornKs = {
    "......#...................................", "...####...................................",
    "..#####...................................", "...####..........#........................",
    "...####...................................", "...####...................................",
    "...####...................................", "....###...................................",
    "...####...................................", "...####...................................",
    "...####...................................", "...###..........###..............##.......",
    "...####........####......###.....####.....", "...####......####.#.....###........##.....",
    "...####......###.........##........##.....", "...###.....####.........###...............",
    "..#####....##...........##................", "...#####.###............####..............",
    "...########..............#####.#..........", "...########.............###########.......",
    "...##########............############.....", "...##########................#########....",
    "...####..#####.................#######....", "...#####..#####...................###.....",
    "...####...######...................###....", "...####......####..................###....",
    "...####......#####.................###....", "...####.......#####.....#...........#.....",
    "..#####........######..###.......###......", "...####.........#####..#.######.##........",
    ".................###.....####.###.........", "..............................#...........",
};

// A semicolon touching the letter before it whose foot stands on the
// baseline is the rest of a worn s: the word is known with the mark left
// off ("on book;"), and the two are read again as one image cut in two where
// the word is then one the dictionary knows ("books"). A semicolon whose
// comma hangs under the baseline, or one standing apart, is the mark.
TEST_F(JoinedLettersLineTest, AWornSReadAsASemicolonIsCutFromTheLetterBefore)
{
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    // (a word before, so that the line has letters enough to measure)
    constexpr int kLeft = 1860, kWidth = 220, kInkLeft = 2005, kInkTop = 340;
    constexpr int kLineTop = 340, kLineBottom = 380, kXHeight = 20, kBaseline = 31;
    struct Case {
        int stopLeft, stopBottom;
        const char* read;
    };
    const Case cases[] = {
        {2037, 370, "onbooks"},
        {2037, 377, "onbook;"}, // its foot a third of the x-height under the baseline
        {2039, 370, "onbook;"}, // two columns clear of the k
    };
    for (const Case& c : cases) {
        const Piece pieces[] = {
            {'o', 1870, 350, 1888, 370},
            {'n', 1892, 350, 1910, 370},
            {'b', 1936, 341, 1956, 370},
            {'o', 1959, 350, 1978, 370},
            {'o', 1982, 350, 2002, 370},
            {'k', 2007, 340, 2036, 371},
            {';', c.stopLeft, 351, 2042, c.stopBottom},
        };
        EXPECT_EQ(
            readAfterCuts(kWornKs, kInkLeft, kInkTop, pieces, kLeft, kWidth, kLineTop, kLineBottom, kXHeight, kBaseline),
            c.read)
            << "semicolon from column " << c.stopLeft << " to row " << c.stopBottom;
    }
}

} // namespace
