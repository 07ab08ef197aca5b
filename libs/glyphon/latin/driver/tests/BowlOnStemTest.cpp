// A d the recogniser took for its stem alone reads as d again; the l's,
// i's, b's, f's and J's beside it stay what they are.
#include "libs/glyphon/latin/driver/BowlOnStem.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::codeReadAt;

using BowlOnStemTest = ocntest::LetterPassTest;

// The character read over the whole of a glyph's box: its middle inside,
// four fifths of its width covered, and the middle of no other character
// in the box; null where the reading parted the glyph.
const OCN_CHAR* wholeReadingOf(const OCN_BLOCK* block, const glyphon::testkit::GlyphBox& g)
{
    constexpr int kCoverNum = 4, kCoverDen = 5;
    auto inside = [](const OCN_RECT& b, int x, int y) { return b.left <= x && x <= b.right && b.top <= y && y <= b.bottom; };
    const int cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
    const OCN_RECT glyph{static_cast<int16_t>(g.left), static_cast<int16_t>(g.top), static_cast<int16_t>(g.right),
                         static_cast<int16_t>(g.bottom)};
    const OCN_CHAR* found = nullptr;
    int inGlyph = 0;
    for (const OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        for (const OCN_LINE* l = s->line_list; l; l = l->next)
            for (const OCN_CHAR* ch = l->char_list; ch; ch = ch->next) {
                const OCN_RECT& b = ch->box;
                inGlyph += inside(glyph, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
                if (inside(b, cx, cy))
                    found = ch;
            }
    if (!found || inGlyph > 1)
        return nullptr;
    const int covered = std::min<int>(found->box.right, g.right) - std::max<int>(found->box.left, g.left) + 1;
    return covered * kCoverDen >= (g.right - g.left + 1) * kCoverNum ? found : nullptr;
}

// Letters as a worn 300-dpi page gives them, a row a string ('#' ink).
TEST(BowlOnStem, TheShapeOfAD)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool d;
    };
    const Case cases[] = {
        {"d",
         {"..........##.", ".........####", "..........###", "..........###", "..........###", "..........###",
          "......#######", "....###..####", "..###.....###", ".###......###", "###.......###", "###.......###",
          "###.......###", "###.......###", ".###......###", ".####....####", "..###########", "....#####.###"},
         true},
        // the bowl's joins to the stem gone grey
        {"d, bowl apart",
         {"..........##.", ".........####", "..........###", "..........###", "..........###", "..........###",
          "......#...###", "....###...###", "..###.....###", ".###......###", "###.......###", "###.......###",
          "###.......###", "###.......###", ".###......###", ".####.....###", "..######..###", "....####..###"},
         true},
        // an l with a wide foot serif: ink left of the stem at its top
        {"l",
         {"....####.....", "..######.....", ".....###.....", ".....###.....", ".....###.....", ".....###.....",
          ".....###.....", ".....###.....", ".....###.....", ".....###.....", ".....###.....", ".....###.....",
          ".....###.....", ".....###.....", ".....###.....", ".....###.....", "..#########..", "..#########.."},
         false},
        // a J: its hook alone left of the stem, no bowl
        {"J",
         {"......#######", "........####.", "........###..", "........###..", "........###..", "........###..",
          "........###..", "........###..", "........###..", "........###..", "........###..", "........###..",
          "........###..", "........###..", "##......###..", "###.....###..", ".###...###...", "..######....."},
         false},
        // a sans-serif J of many rows: its hook a third of its height
        {"tall J",
         {"........###..", "........###..", "........###..", "........###..", "........###..", "........###..",
          "........###..", "........###..", "........###..", "........###..", "........###..", "........###..",
          "........###..", "........###..", "........###..", "###.....###..", "###.....###..", "###.....###..",
          "###.....###..", "###.....###..", "###....###...", ".###..####...", "..######.....", "...####......"},
         false},
        // an a: no stem above the bowl
        {"a",
         {"....#####....", "..###...###..", "..##.....###.", ".........###.", ".....######..", "...###...###.",
          ".###.....###.", "###......###.", "###......###.", ".###....####.", "..######.####"},
         false},
        // a b: the stem on the left
        {"b",
         {"##...........", "###..........", "###..........", "###..........", "###..........", "###..........",
          "###.#####....", "#####...###..", "###.......##.", "###.......###", "###.......###", "###.......###",
          "###.......###", "###.......###", "###......###.", "####....###..", "###.#####....", "##..........."},
         false},
    };
    for (const Case& c : cases) {
        const auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows);
        EXPECT_EQ(ocn::showsBowlOnStem(pixels, width, height, rowBytes), c.d) << c.name;
    }
    const std::vector<uint8_t> few(4, 1);
    EXPECT_FALSE(ocn::showsBowlOnStem(few, 4, 4, 4));
    EXPECT_FALSE(ocn::showsBowlOnStem({}, 0, 0, 0));
}

// A page of d's beside the letters a stem or a bowl on a stem may be, worn
// like a photocopy with rough edges: the d's of a face whose worn d the
// recogniser reads as a J or an i, where they are read as one character,
// are not left stem letters (a d the wear parted in two, or blotted into
// another sign, is another matter); every other of
// those letters stays itself, on the worn pages and on clean ones.
TEST_F(BowlOnStemTest, TheDsOfAPageReadAsD)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "Did old Jill find a bold kid in the field? Idle dogs dig deep and hold a bad bird; "
                "dull lids, bad deeds, odd fields, did Bill ride a bold dark horse? ";
    struct Case {
        Font font;
        const char* name;
        bool worn;
    };
    constexpr unsigned kSeed = 7;
    for (const Case& c : {Case{Font::P052, "P052", true}, Case{Font::P052, "P052", false},
                          Case{Font::LiberationSerif, "Liberation Serif", true},
                          Case{Font::LiberationSerif, "Liberation Serif", false},
                          Case{Font::DejaVuSerif, "DejaVu Serif", false},
                          Case{Font::LiberationSans, "Liberation Sans", false}}) {
        const std::string name = std::string(c.name) + (c.worn ? " worn" : "");
        auto page = glyphon::testkit::renderText(text, ocntest::officePageOptions(c.font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        if (c.worn) {
            ocntest::wearAsOfficeScan(page->page, kSeed);
        }
        OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page);
        ocntest::BlockPtr block = ocntest::wholePageBlock(image);
        ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1);
        int ds = 0, dsRead = 0, wholeDs = 0, asStems = 0;
        std::map<char, std::pair<int, int>> others;  // letter: (count, read as d)
        for (const auto& g : page->glyphs) {
            const uint16_t got = codeReadAt(block.get(), g);
            if (g.code == U'd') {
                ++ds;
                dsRead += got == 'd';
                if (const OCN_CHAR* whole = wholeReadingOf(block.get(), g)) {
                    ++wholeDs;
                    asStems += std::u16string(u"ilI1|Jj").find(static_cast<char16_t>(whole->codes[0])) !=
                               std::u16string::npos;
                }
            } else if (std::string("lIiJbhkf").find(static_cast<char>(g.code)) != std::string::npos) {
                auto& [count, asD] = others[static_cast<char>(g.code)];
                ++count;
                asD += got == 'd';
            }
        }
        std::printf("%s: %d of %d d read as d; of the %d read as one character %d as a stem letter\n", name.c_str(),
                    dsRead, ds, wholeDs, asStems);
        EXPECT_EQ(asStems, 0) << name;
        if (!c.worn) {
            EXPECT_EQ(dsRead, ds) << name;
        }
        for (const auto& [letter, n] : others)
            EXPECT_EQ(n.second, 0) << name << ": " << n.second << " of " << n.first << " " << letter << " read as d";
    }
}

} // namespace
