// The a's a worn page left a hook over a bowl of read as a again; the n's
// and the other letters beside them stay what they are.
#include "libs/glyphon/latin/driver/HookOverBowl.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

using HookOverBowlTest = ocntest::LetterPassTest;

// Letters as the engine's character images of a worn 300-dpi page show
// them, a row a string ('#' ink).
TEST(HookOverBowl, TheShapeOfAnA)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool a;
    };
    const Case cases[] = {
        // the hook's drop ends in a thread of a pixel before the bowl (read
        // as an n)
        {"a, hook's thread",
         {".........#.......", ".....######......", "..############...", ".#####....####...", ".####......####..",
          ".####......####..", ".####......####..", "..##.......#####.", "...#......#####..", "...##.....#####..",
          "..####.....####..", ".####......####..", "####......#####..", "###........####..", "###........####..",
          "####......#####..", "#####....#######.", ".#######...######", "..#####......####"},
         true},
        // the drop worn away: paper under the hook (read as a ?)
        {"a, drop gone",
         {".........#####......", ".......#########....", ".....##....######...", "....##.......####...",
          "..............####..", "..............####..", "..............####..", "...............###..",
          "........##...####...", ".....######...####..", "....####......####..", "...####........###..",
          "..####........####..", "..####....#...#####.", ".######.......###...", ".#.###......#.####..",
          "..#####......#####..", "..######.....#####..", "....#######....###..", ".....######........."},
         true},
        // a small a of rough edges (read as an R)
        {"a, small type",
         {"....##..#......", "..####..###....", ".###......##...", "..##.......#...", ".###......##...",
          "..##......##...", "...#.....####..", ".......######..", "...##..######..", ".####....###...",
          ".###......####.", ".###......###..", ".###.....#.##..", ".###.....#####.", "..###...######.",
          "...##.....####."},
         true},
        // an n whose worn left stem thins to two pixels and to one
        {"n, thin stem",
         {"....#...............", "...##....########...", ".#################..", "###########...#####.",
          "...#####.......####.", "...####........####.", "...###..........####", "...###..........####",
          "...###..........####", "...###..........####", "....##..........####", "....#..........#####",
          "...##...........####", "..####..........####", "...###..........####", "...###..........####",
          "...###..........####", "...###..........####", "..####.........#####", "..####...........###"},
         false},
        {"n",
         {"...#.......#..#......", ".###############.....", ".#########..#####....", "..######......####...",
          "...#####......####...", "...####........###...", "...####........###...", "...####........###...",
          "...####........###...", "...####.......####...", "...###........#####..", "...####........###...",
          "..#####........###...", "...###.#.......###...", "...####........###...", "...####........###...",
          "..######......######.", "..###.##......######."},
         false},
        // an r: no stem on the right
        {"r",
         {"##...#####", "###.######", ".####...##", ".###......", ".###......", ".###......", ".###......",
          ".###......", ".###......", ".###......", ".###......", "######...."},
         false},
        // an a and the letter after it read as one: too wide for one letter
        {"a beside an n",
         {"....#####....................", "..###...###...................", "..##.....###..##..######......",
          ".........###..##################", ".....######...###.......####..", "...###...###...###.......####.",
          ".###.....###...###.......####.", "###......###...###.......####.", "###......###...###.......####.",
          ".###....####...###.......####.", "..######.####.#####.....######"},
         false},
    };
    for (const Case& c : cases) {
        const auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows);
        EXPECT_EQ(ocn::showsHookOverBowl(pixels, width, height, rowBytes), c.a) << c.name;
    }
    const std::vector<uint8_t> few(4, 1);
    EXPECT_FALSE(ocn::showsHookOverBowl(few, 2, 2, 2));
    EXPECT_FALSE(ocn::showsHookOverBowl({}, 0, 0, 0));
    const std::vector<uint8_t> blank(400, 0);
    EXPECT_FALSE(ocn::showsHookOverBowl(blank, 20, 20, 20));
    // fewer rows than the image holds
    EXPECT_FALSE(ocn::showsHookOverBowl(few, 2, 20, 2));
}

// The letters of arches and stems whose worn remains are nearest an a's.
constexpr std::string_view kNearA = "nmuhr";

struct Counts {
    int as = 0, asRead = 0, ns = 0, nsRead = 0;
    std::map<char, int> asA; // letter of kNearA: how many read as a
};

Counts readPage(glyphon::testkit::TextPage& page)
{
    Counts n;
    ocntest::readEachGlyph(page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) {
        if (g.code == U'a') {
            ++n.as;
            n.asRead += got == 'a';
        } else if (g.code < 0x80 && kNearA.find(static_cast<char>(g.code)) != kNearA.npos) {
            n.ns += g.code == U'n';
            n.nsRead += g.code == U'n' && got == 'n';
            n.asA[static_cast<char>(g.code)] += got == 'a';
        }
    });
    return n;
}

const std::string kText = [] {
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "A man and a lad ran a barge along a canal at dawn; an old baker had bread and jam, a band sang "
                "a ballad at a dance, and Anna sat on a mat and ate a banana. ";
    return text;
}();

// Worn pages (worn as an office scan is: thin strokes break, close letters
// touch, rough edges) in the faces whose worn a's the recogniser reads as
// n's, R's, ?'s and 7's: the a's of the two faces set larger read as a's
// (the smallest face's lines this reading of a bare block parts into
// pieces), and on none of them an n, an m, a u, an h or an r reads as an a.
// Clean pages in these faces and others keep every a and n.
TEST_F(HookOverBowlTest, TheWornAsOfAPageReadAsA)
{
    struct Face {
        Font font;
        const char* name;
        double points;
        bool readWhole;
    };
    const Face worn[] = {
        {Font::C059, "C059", 9, true}, {Font::P052, "P052", 10, true}, {Font::Caladea, "Caladea", 8, false}};
    for (const Face& f : worn) {
        Counts all;
        for (unsigned seed : {1u, 7u}) {
            auto o = officePageOptions(f.font);
            o.pointSize = f.points;
            auto page = glyphon::testkit::renderText(kText, o);
            ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << f.name;
            ocntest::wearAsOfficeScan(page->page, seed);
            const Counts n = readPage(*page);
            all.as += n.as;
            all.asRead += n.asRead;
            all.ns += n.ns;
            all.nsRead += n.nsRead;
            for (const auto& [letter, k] : n.asA)
                all.asA[letter] += k;
        }
        std::printf("%s worn: %d of %d a read as a; %d of %d n as n\n", f.name, all.asRead, all.as, all.nsRead, all.ns);
        if (f.readWhole) {
            EXPECT_GE(all.asRead * 5, all.as * 4) << f.name;
        }
        for (const auto& [letter, k] : all.asA)
            EXPECT_EQ(k, 0) << f.name << ": " << k << " " << letter << " read as a";
    }
    for (const auto& [font, name] :
         {std::pair{Font::C059, "C059"}, std::pair{Font::P052, "P052"}, std::pair{Font::Caladea, "Caladea"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::LiberationSans, "Liberation Sans"},
          std::pair{Font::DejaVuSerif, "DejaVu Serif"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const Counts n = readPage(*page);
        std::printf("%s clean: %d of %d a read as a; %d of %d n as n\n", name, n.asRead, n.as, n.nsRead, n.ns);
        EXPECT_EQ(n.asRead, n.as) << name;
        EXPECT_EQ(n.nsRead, n.ns) << name;
        for (const auto& [letter, k] : n.asA)
            EXPECT_EQ(k, 0) << name << ": " << k << " " << letter << " read as a";
    }
}

} // namespace
