// The a's, o's and w's a worn page parts or blots, read as other marks in
// a word the dictionary does not know, read as those letters again where
// the word then is one it knows; the letters beside them, words known as
// read and clean pages stay what they are.
#include "libs/glyphon/latin/driver/PartedLetters.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <cstdio>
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
// A w whose thin middle strokes the wear ran together into one blot: the
// recogniser reads the cross it makes as an x.
const Art kBlottedW = {
    "..#....................", "#####..............####", "#####..............###.", ".####......##......###.",
    ".####.....###......##..", ".####.....####.....##..", "..###.....####....##...", "...###...#####....##...",
    "...###...######...##...", "...################....", "....###############....", "....###############....",
    ".....#####...#####.....", ".....####.....####.....", ".....####.....####.....", ".....###......###......",
    "......#........#.......",
};
// A w the wear parted after its first thick stroke (read as a t and an r).
const Art kPartedW = {
    ".#####.............####", "#####..............###.", ".####.......#......##..", "..###.....###......##..",
    "..###....#####.....#...", "..####...######...##...", "...############...##...", "...###...######...##...",
    "...###...######...#....", "....######...######....", "....######...######....", "...#######...#####.....",
    "....#####.....####.....", ".....####.....####.....", ".....###......###......", "......#........#.......",
};
constexpr int kPartedWCut = 8;
// An x of the same type: its feet reach its sides, two strokes above.
const Art kX = {
    "####.........####", ".###.........###.", "..###.......###..", "...###.....###...", "....###...###....",
    ".....###.###.....", "......#####......", ".......###.......", "......#####......", ".....###.###.....",
    "....###...###....", "...###.....###...", "..###.......###..", ".###.........###.", "####.........####",
};
// An o the wear parted into two arcs (read as a < and an r).
const Art kPartedO = {
    ".......##.......", "...#######.....#", "..#########...##", ".####....#######", ".###......###...",
    "####.......##...", "###........#####", "###........###..", "###........###..", "###........###..",
    "###........###..", "####......####..", "####......###...", ".###......###...", "..###....####...",
    "..##########....", "....######......",
};
constexpr int kPartedOCut = 6;
// An e whose lower curve the roughness closed (read as an 8): its bar
// crosses the counter.
const Art kClosedE = {
    "......#####.....", "....#########...", "...###########..", "..#####....####.", "..####......###.",
    ".####.......####", ".####.......####", "#####......#####", "################", "###############.",
    "#####....####...", "#####........#..", ".####.........#.", ".#####........##", "..#####......###",
    "..######....####", "....###########.", ".....#######....", "......#.........",
};
// An a whose hook and bowl the wear parted from its stem (read as an r and
// an unread piece).
const Art kPartedA = {
    "...#....###....", "...#########...", "..####....##...", "..###......##..", "#####......###.",
    "...##......###.", "....#...######.", "....#...######.", "....###########", "...###....####.",
    "...##......###.", "..###......###.", ".####......###.", "..###.....####.", "...##....######",
    "....##.....####",
};
constexpr int kPartedACut = 8;
// An n: two legs apart down to their feet.
const Art kN = {
    "###.######....", "#############.", "####.....####.", "###.......###.", "###.......###.", "###.......###.",
    "###.......###.", "###.......###.", "###.......###.", "###.......###.", "###.......###.", "###.......###.",
    "###.......###.", "###.......###.", "####.....#####", "####.....#####",
};
// An m: three legs to the line.
const Art kM = {
    "###.######...######...", "####################..", "####....#####....####.", "###......###......###.",
    "###......###......###.", "###......###......###.", "###......###......###.", "###......###......###.",
    "###......###......###.", "###......###......###.", "###......###......###.", "###......###......###.",
    "###......###......###.", "###......###......###.", "####....#####....#####", "####....#####....#####",
};

TEST(PartedLetters, TheBuildOfAWAndOfAnO)
{
    struct Case {
        const char* name;
        const Art& art;
        bool w, o;
    };
    const Case cases[] = {
        {"a w blotted in its middle", kBlottedW, true, false},
        {"a w parted after its first stroke", kPartedW, true, false},
        {"an x", kX, false, false},
        {"an o parted into two arcs", kPartedO, false, true},
        {"an e whose bar crosses the counter", kClosedE, false, false},
        {"an a parted from its stem", kPartedA, false, false},
        {"an n", kN, false, false},
        {"an m", kM, false, false},
    };
    for (const Case& c : cases) {
        const auto [px, width, height, rowBytes] = ocntest::charImageOf(c.art, 0);
        EXPECT_EQ(ocn::showsW(px, width, height, width), c.w) << c.name;
        EXPECT_EQ(ocn::showsRing(px, width, height, width), c.o) << c.name;
    }
    // images too small to hold the build, or empty
    const std::vector<uint8_t> none(4 * 4, 0);
    EXPECT_FALSE(ocn::showsW(none, 4, 4, 4));
    EXPECT_FALSE(ocn::showsRing(none, 4, 4, 4));
    EXPECT_FALSE(ocn::showsW({}, 10, 10, 10));
    EXPECT_FALSE(ocn::showsRing({}, 10, 10, 10));
}

// The engine with the English dictionary beside it, as an installation has
// it.
class PartedLettersTest : public ocntest::WordListPassTest {};

// One glyph of a drawn word: its art (empty: a stem of the small letters'
// height, or taller for a tall letter), the code it was read as, and the
// column the art is cut at into two characters (the second read as
// `second`), 0 for none.
struct Glyph {
    const Art* art;
    char read;
    int cut = 0;
    char second = 0;
};

constexpr int kLineTop = 100, kFoot = 129, kXHeight = 17, kSpacing = 3, kStemWidth = 3;

// The word drawn glyph by glyph on its baseline and read as given, then
// the pass run over it: what it reads as then, and the second reading of
// each character read anew.
std::string wordReadAs(const std::vector<Glyph>& glyphs, std::string* secondReadings = nullptr)
{
    glyphon::testkit::BitPage bits(600, 200);
    std::vector<OCN_CHAR*> chars;
    int left = 20;
    auto add = [&](int from, int to, int top, char code) {
        OCN_CHAR* c = ocn_char_alloc();
        c->box = c->deskew_box = {static_cast<int16_t>(from), static_cast<int16_t>(top), static_cast<int16_t>(to),
                                  static_cast<int16_t>(kFoot)};
        c->codes[0] = static_cast<uint16_t>(code);
        chars.push_back(c);
    };
    for (const Glyph& g : glyphs) {
        if (!g.art) {
            const bool tall = std::string("bdfhklt").find(g.read) != std::string::npos;
            const int top = tall ? kFoot - kXHeight * 3 / 2 : kFoot - kXHeight + 1;
            bits.fill(left, top, left + kStemWidth - 1, kFoot);
            add(left, left + kStemWidth - 1, top, g.read);
            left += kStemWidth + kSpacing;
            continue;
        }
        const Art& art = *g.art;
        const int h = static_cast<int>(art.size()), w = static_cast<int>(art.front().size());
        const int top = kFoot - h + 1;
        ocntest::drawArt(bits, art, left, top);
        if (g.cut > 0) {
            add(left, left + g.cut - 1, top, g.read);
            add(left + g.cut, left + w - 1, top, g.second);
        } else {
            add(left, left + w - 1, top, g.read);
        }
        left += w + kSpacing;
    }
    const ocntest::LinePtr line = ocntest::lineOf(chars, {0, kLineTop, static_cast<int16_t>(left + 20), kFoot + 16},
                                                  kXHeight, kFoot - kLineTop + 1);
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    ocn::readPartedLetters(&image, line.get());
    std::string read;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        read += c->codes[0] ? static_cast<char>(c->codes[0]) : '@';
        if (secondReadings && c->codes[1])
            *secondReadings += static_cast<char>(c->codes[1]);
    }
    return read;
}

TEST_F(PartedLettersTest, APartedOrBlottedLetterReadsAsTheLetterThatMakesTheWordKnown)
{
    const Glyph i{nullptr, 'i'}, l{nullptr, 'l'}, t{nullptr, 't'}, h{nullptr, 'h'}, s{nullptr, 's'},
        k{nullptr, 'k'}, b{nullptr, 'b'}, g{nullptr, 'g'}, G{nullptr, 'G'};
    struct Case {
        const char* name;
        std::vector<Glyph> word;
        const char* want;
    };
    const Case cases[] = {
        {"a blotted w read as an x", {{&kBlottedW, 'x'}, i, l, l}, "will"},
        {"a blotted w read as an r", {{&kBlottedW, 'r'}, {&kPartedA, 'a'}, l, k}, "walk"},
        {"a w parted into a t and an r", {{&kPartedW, 't', kPartedWCut, 'r'}, i, t, h}, "with"},
        {"an o parted into a < and an r", {{&kN, 'n'}, {&kPartedO, '<', kPartedOCut, 'r'}, {&kBlottedW, 'w'}},
         "now"},
        {"an a parted into an r and an unread piece",
         {s, {&kClosedE, 'e'}, {&kPartedA, 'r', kPartedACut, 0}, t, s},
         "seats"},
        {"a parted a read as an s", {g, {&kPartedO, 'o'}, {&kPartedA, 's'}, t}, "goat"},
        // left as read
        {"the same beside a capital read in the word", {G, {&kPartedO, 'o'}, {&kPartedA, 's'}, t}, "Gost"},
        {"an x that is an x", {{&kX, 'x'}, i, l, l}, "xill"},
        {"a word known as read", {b, {&kPartedO, 'o'}, {&kBlottedW, 'x'}}, "box"},
        {"a word the mend does not make known", {{&kBlottedW, 'x'}, i, l, l, k}, "xillk"},
        {"an e whose bar crosses its counter", {t, h, {&kClosedE, '8'}}, "th8"},
        {"a two-letter word", {{&kPartedO, '<', kPartedOCut, 'r'}, {&kN, 'n'}}, "<rn"},
    };
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : cases)
        EXPECT_EQ(wordReadAs(c.word), c.want) << c.name;
    std::string second;
    EXPECT_EQ(wordReadAs({{&kBlottedW, 'x'}, i, l, l}, &second), "will");
    EXPECT_EQ(second, "x") << "the x stays behind the w";
    TerminateSpellingChecker();
    ocn::readPartedLetters(nullptr, nullptr);
}

const std::string kText = [] {
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "A woman who sold apples at the coast road now walks to the old harbour town with a basket; "
                "the weather was warm and the water so low that boats lay on the sand. Two or three of "
                "them were going out again at noon, and a crowd of workmen stood on the wall to watch. ";
    return text;
}();

// What each of the page's a's, o's and w's read as, and how many of its
// other glyphs read as one of them.
struct Counts {
    std::map<char32_t, std::map<std::string, int>> read;
    int othersAsOne = 0;
};

Counts readPage(glyphon::testkit::TextPage& page)
{
    Counts n;
    EXPECT_TRUE(ocntest::readEachGlyph(page, [&](const glyphon::testkit::GlyphBox& g, uint16_t code) {
        const bool one = code == 'a' || code == 'o' || code == 'w';
        if (g.code == U'a' || g.code == U'o' || g.code == U'w')
            ++n.read[g.code][code > 0 && code < 0x80 ? std::string(1, static_cast<char>(code)) : "?"];
        else if (one && g.code != U'A' && g.code != U'O' && g.code != U'W')
            ++n.othersAsOne;
    }));
    return n;
}

// Clean pages of six faces read every a, o and w as itself, and no other
// letter as one of them.
TEST_F(PartedLettersTest, CleanPagesKeepTheirLetters)
{
    for (const auto& [font, name] :
         {std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"},
          std::pair{Font::LiberationSans, "Liberation Sans"}, std::pair{Font::C059, "C059"},
          std::pair{Font::P052, "P052"}, std::pair{Font::Caladea, "Caladea"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const Counts n = readPage(*page);
        for (const char32_t letter : {U'a', U'o', U'w'}) {
            const std::string itself(1, static_cast<char>(letter));
            const int all = ocntest::total(n.read.at(letter));
            std::printf("%s clean: %d of %d %s read as %s\n", name,
                        n.read.at(letter).count(itself) ? n.read.at(letter).at(itself) : 0, all, itself.c_str(),
                        itself.c_str());
            EXPECT_EQ(n.read.at(letter).count(itself) ? n.read.at(letter).at(itself) : 0, all) << name << ": " << itself;
        }
        EXPECT_EQ(n.othersAsOne, 0) << name;
    }
}

} // namespace
