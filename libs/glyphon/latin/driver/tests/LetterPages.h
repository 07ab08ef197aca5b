// Test support for the letter passes: the engine started for a test (with
// the English dictionary beside it or not), a line of office type as the
// worn pages are set, character images and lines of characters drawn by
// hand, and each of a page's glyphs as the engine reads the page.
#pragma once

#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ocntest {

// The engine started over the sandbox's database folder with the pools a
// page's reading opens, and closed after each test.
class LetterPassTest : public suite::test::SandboxTest {
protected:
    static constexpr int kReadingPools = 55;
    void SetUp() override { ASSERT_EQ(QX_InitialDUVADSystem(kReadingPools, sandbox.path("dbs/").c_str()), 1); }
    void TearDown() override { QX_TerminateDUVADSystem(); }
};

// The same with the English dictionary beside the databases, as an
// installation has it: the passes that ask it leave a word it knows as read.
class WordListPassTest : public LetterPassTest {
protected:
    void SetUp() override
    {
        sandbox.write("dbs/wordlist/English/ssceam2.clx", "en_US\n");
        LetterPassTest::SetUp();
    }
};

// The same with the English spelling checker open over that dictionary, as
// a reading of an English page has it.
class EnglishPassTest : public WordListPassTest {
protected:
    void SetUp() override
    {
        WordListPassTest::SetUp();
        ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    }
    void TearDown() override
    {
        TerminateSpellingChecker();
        WordListPassTest::TearDown();
    }
};

// The template database the build makes, loaded as a reading has it; the
// test keeps a TemplatesLoaded for as long as it reads, which unloads it
// however the test leaves.
inline bool loadTemplates()
{
    return PENG_Init_System(5, (suite::test::buildDir() + "/share/glyphon/PENG/").c_str()) == 1;
}
struct TemplatesLoaded {
    ~TemplatesLoaded() { PENG_Term_System(); }
};

// 10-point type on a strip of page wide enough for a long line at 300 dpi.
inline glyphon::testkit::TextOptions officePageOptions(glyphon::testkit::Font font)
{
    glyphon::testkit::TextOptions o;
    o.font = font;
    o.pointSize = 10;
    o.width = 2300;
    o.height = 500;
    o.margin = 80;
    return o;
}

// A character image as the engine hands one to a pass: a byte a pixel (1
// ink), each row padded with paper after the character's columns.
struct CharImage {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0, rowBytes = 0;
};

// The image of art drawn a row a string ('#' ink), as wide as its first row
// (a longer row is cut there, a shorter one ends in paper), its rows padded
// with `padding` bytes as the engine pads them.
inline CharImage charImageOf(const std::vector<std::string>& rows, int padding = 3)
{
    CharImage img;
    img.height = static_cast<int>(rows.size());
    img.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    img.rowBytes = img.width + padding;
    img.pixels.assign(static_cast<size_t>(img.rowBytes) * img.height, 0);
    for (int r = 0; r < img.height; ++r) {
        const std::string& row = rows[static_cast<size_t>(r)];
        for (int x = 0; x < img.width && x < static_cast<int>(row.size()); ++x)
            img.pixels[static_cast<size_t>(r) * img.rowBytes + x] = row[static_cast<size_t>(x)] == '#';
    }
    return img;
}

// The short t of an old-style face on a worn page read again at its own
// scale, as the recogniser cut it on a line of small letters 17 rows high
// (read as r): the tip of its stem two rows over them, its bar reaching out
// both sides as an r's top serif and arm, and its foot a hook curling out
// right of its stem.
inline const std::vector<std::string> kHookedT = {
    "....##........", "...####...#...", "..##########..", ".###########..", "#############.",
    ".###########..", "..#####.......", "..#####.......", "..####........", "..#####.......",
    "..####........", ".#####........", "..####........", "..#####.......", "..######......",
    "..########....", "..#########...", "...#######....", ".....####....."};

// Sets the ink of art drawn a row a string ('#' ink) on the page, its top
// left at (left, top), as wide as its first row.
inline void drawArt(glyphon::testkit::BitPage& bits, const std::vector<std::string>& art, int left, int top)
{
    const size_t width = art.empty() ? 0 : art.front().size();
    for (size_t r = 0; r < art.size(); ++r)
        for (size_t x = 0; x < width && x < art[r].size(); ++x)
            if (art[r][x] == '#')
                bits.set(left + static_cast<int>(x), top + static_cast<int>(r));
}

// Sets the outline of the box on the page: the ink a drawn line gives a
// character whose shape the pass under test does not look at.
inline void drawOutline(glyphon::testkit::BitPage& bits, const OCN_RECT& box)
{
    for (int x = box.left; x <= box.right; ++x) {
        bits.set(x, box.top);
        bits.set(x, box.bottom);
    }
    for (int y = box.top; y <= box.bottom; ++y) {
        bits.set(box.left, y);
        bits.set(box.right, y);
    }
}

// Frees a line of the engine's pools with the characters on it, however the
// test leaves its scope.
struct LineFree {
    void operator()(OCN_LINE* line) const noexcept { ocn_line_free(line); }
};
using LinePtr = std::unique_ptr<OCN_LINE, LineFree>;

// A line over `box` holding the characters in their order (the line takes
// them), its x-height and its baseline (rows under its top) set as the
// layout sets them.
inline LinePtr lineOf(const std::vector<OCN_CHAR*>& chars, const OCN_RECT& box, int xHeight, int baseline)
{
    LinePtr line(ocn_line_alloc());
    for (size_t k = 0; k + 1 < chars.size(); ++k)
        chars[k]->next = chars[k + 1];
    line->box = line->deskew_box = box;
    line->x_height = static_cast<int16_t>(xHeight);
    line->baseline = static_cast<int16_t>(baseline);
    line->char_list = chars.empty() ? nullptr : chars.front();
    line->char_count = static_cast<int16_t>(chars.size());
    return line;
}

// The first readings of the line's characters in order, unread ones as '@'.
inline std::string firstReadings(const OCN_LINE* line)
{
    std::string read;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        read += c->codes[0] == 0 ? '@' : static_cast<char>(c->codes[0]);
    return read;
}

// An r and the e after it as a worn P052 enlargement of the choose page
// merged them ('#' ink): the r's arm runs into the top of the e's bowl and
// the e's lower curve into the r's foot, one character read as a K.
inline const std::vector<std::string> kWornMergedRE = {
    "...........................###....", ".........###..............######..",
    "..####..#####....####....########.", ".############...######....########",
    ".#############..######....########", ".#############..######.....#######",
    ".#####################......######", "#########.###.########......######",
    "########......########......######", "#######.......########......######",
    ".######.......#######.......#####.", ".######.......#######.......#####.",
    ".######.......#######.......####..", ".######.......#######.........#...",
    ".######.......########............", "#######.......########............",
    "########......#########...###.....", "########......#################...",
    ".########......#################..", "#########.......################..",
    "#########.........##############..", "########...........############...",
    ".######.............##########...."};

// A word of a worn office scan's line as the segmenter left it: each
// character's box and first reading (0 unread), and whether it overlaps a
// neighbour; the ink of the pair the fault is in drawn from the scan (its
// top left at inkLeft, inkTop), every other character its box's outline.
struct ScannedWord {
    const char* name;
    const std::vector<std::string>* ink;
    int inkLeft, inkTop;
    int lineTop, lineBottom, xHeight, capHeight, baseline;
    struct Piece {
        uint16_t code;
        int left, top, right, bottom;
        bool overlap;
    };
    std::vector<Piece> pieces;
    const char* truth;
};

// The word's first readings after pass(image, line) on a strip of the scan
// 320 columns wide.
template <typename Pass>
std::string readScannedWord(const ScannedWord& w, Pass&& pass)
{
    // (the scan's rows from a little above the line)
    constexpr int kAbove = 8, kWidth = 320;
    const int top = w.lineTop - kAbove;
    glyphon::testkit::BitPage bits(kWidth, w.lineBottom - top + kAbove);
    drawArt(bits, *w.ink, w.inkLeft, w.inkTop - top);
    std::vector<OCN_CHAR*> chars;
    for (const auto& p : w.pieces) {
        OCN_CHAR* c = chars.emplace_back(ocn_char_alloc());
        c->box = c->deskew_box = {static_cast<int16_t>(p.left), static_cast<int16_t>(p.top - top),
                                  static_cast<int16_t>(p.right), static_cast<int16_t>(p.bottom - top)};
        c->codes[0] = p.code;
        c->overlap = p.overlap ? 1 : 0;
        if (p.right < w.inkLeft || p.left >= w.inkLeft + static_cast<int>((*w.ink)[0].size()))
            drawOutline(bits, c->box);
    }
    const LinePtr line =
        lineOf(chars, {0, static_cast<int16_t>(w.lineTop - top), kWidth - 1, static_cast<int16_t>(w.lineBottom - top)},
               w.xHeight, w.baseline);
    line->cap_height = static_cast<int16_t>(w.capHeight);
    OCN_IMAGE image = imageOf(bits, 300);
    pass(&image, line.get());
    return firstReadings(line.get());
}

// Wears the page as a one-bit office scan is worn: photocopied (thin
// strokes break, close letters touch), then rough at its edges. The same
// seed gives the same wear.
using glyphon::testkit::wearAsOfficeScan;

// Reads the one-bit 300-dpi page as one English block and calls
// seen(glyph, code read at it) for each of the page's glyphs; false when the
// engine does not read the block.
template <typename Seen>
bool readEachGlyph(glyphon::testkit::TextPage& page, Seen&& seen)
{
    OCN_PAGE_IMAGE image = ocntest::pageImageOf(page.page);
    ocntest::BlockPtr block = ocntest::wholePageBlock(image);
    const bool read = OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH) == 1;
    if (read)
        for (const auto& g : page.glyphs)
            seen(g, codeReadAt(block.get(), g));
    return read;
}

// The characters of the page's block as read, one line after another:
// unread ones as '@', marks past ASCII as '?'.
inline std::string readBlock(glyphon::testkit::TextPage& page)
{
    OCN_PAGE_IMAGE image = ocntest::pageImageOf(page.page);
    ocntest::BlockPtr block = ocntest::wholePageBlock(image);
    std::string read;
    if (OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH) == 1)
        for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
            for (const OCN_LINE* l = s->line_list; l; l = l->next) {
                for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                    read += ch->codes[0] == 0 ? '@' : ch->codes[0] < 0x80 ? static_cast<char>(ch->codes[0]) : '?';
                read += '\n';
            }
    return read;
}

// Calls at(column, foot, top) for each gap of at least `leastGap` columns
// between two words of a line of the page, in the page's order: the gap's
// middle column, and the line's foot and its small letters' top (the middle
// ones of its small letters).
template <typename At>
void forEachWordGap(const glyphon::testkit::TextPage& page, int leastGap, At&& at)
{
    const auto& g = page.glyphs;
    std::map<int, std::vector<int>> feet, tops;
    for (const auto& b : g)
        if (b.code < 0x80 && ocn::xHeightLetter(static_cast<uint32_t>(b.code))) {
            feet[b.line].push_back(b.bottom);
            tops[b.line].push_back(b.top);
        }
    for (size_t k = 0; k + 1 < g.size(); ++k) {
        if (g[k].line != g[k + 1].line || g[k].word == g[k + 1].word || g[k + 1].left - g[k].right - 1 < leastGap ||
            feet[g[k].line].empty())
            continue;
        at((g[k].right + g[k + 1].left) / 2, ocn::middleOf(feet[g[k].line]), ocn::middleOf(tops[g[k].line]));
    }
}

// What each glyph of the given letters on a page read as, by letter: how
// many of them read as each string of codes.
using Readings = std::map<char32_t, std::map<std::string, int>>;

// How many glyphs the readings of a letter count.
inline int total(const std::map<std::string, int>& readings)
{
    int n = 0;
    for (const auto& [codes, count] : readings)
        n += count;
    return n;
}

// Reads the page as readEachGlyph does; a glyph of `letters` reads as the
// code read at its middle (none as '?', marks past ASCII too).
inline Readings readingsAt(glyphon::testkit::TextPage& page, std::u32string_view letters)
{
    Readings read;
    EXPECT_TRUE(readEachGlyph(page, [&](const glyphon::testkit::GlyphBox& g, uint16_t code) {
        if (letters.find(g.code) != std::u32string_view::npos)
            ++read[g.code][std::string(1, code > 0 && code < 0x80 ? static_cast<char>(code) : '?')];
    }));
    return read;
}

// Reads the page as one English block; a glyph of `letters` reads as the
// codes of the characters whose boxes' middles lie in its box, in line
// order (marks past ASCII as '?').
inline Readings readingsWithin(glyphon::testkit::TextPage& page, std::u32string_view letters)
{
    OCN_PAGE_IMAGE image = ocntest::pageImageOf(page.page);
    ocntest::BlockPtr block = ocntest::wholePageBlock(image);
    Readings read;
    EXPECT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1);
    for (const glyphon::testkit::GlyphBox& g : page.glyphs) {
        if (letters.find(g.code) == std::u32string_view::npos)
            continue;
        std::string codes;
        for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
            for (const OCN_LINE* l = s->line_list; l; l = l->next)
                for (const OCN_CHAR* c = l->char_list; c; c = c->next) {
                    const int cx = (c->box.left + c->box.right) / 2, cy = (c->box.top + c->box.bottom) / 2;
                    if (g.left <= cx && cx <= g.right && g.top <= cy && cy <= g.bottom && c->codes[0] != ' ')
                        codes += c->codes[0] < 0x80 ? static_cast<char>(c->codes[0]) : '?';
                }
        ++read[g.code][codes];
    }
    return read;
}

// Each letter of `letters` stands on the page (`name`) and every glyph of it
// read as itself.
inline void expectEachReadAsItself(Readings& read, std::u32string_view letters, const char* name)
{
    for (const char32_t letter : letters) {
        const std::string itself(1, static_cast<char>(letter));
        EXPECT_GT(read[letter][itself], 0) << name;
        EXPECT_EQ(read[letter][itself], total(read[letter])) << name << ": " << itself;
    }
}

} // namespace ocntest
