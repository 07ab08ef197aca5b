// The e's a worn photocopy took the bars of read as e's again; the c's of a
// page whose e's kept their bars stay c's.
#include "libs/glyphon/latin/driver/LostBars.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

using LostBarsTest = ocntest::LetterPassTest;

// Images drawn a row a string ('#' ink): how far down their right side
// stays inked.
TEST(LostBars, RightSideReach)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        double least, most;
    };
    const Case cases[] = {
        // the upper bowl of an e whose bar is gone comes down to mid-height
        {"barless e",
         {"...####...", "..##..##..", ".##....##.", "##.....###", "##.....###", "##......##", "##........",
          "##........", "##........", ".##.....#.", "..######..", "...####..."},
         0.4, 0.55},
        // the top of a c curls back a quarter of the way down
        {"c",
         {"...####...", "..##..###.", ".##....###", "##......#.", "##........", "##........", "##........",
          "##........", "##........", ".##.....#.", "..######..", "...####..."},
         0.2, 0.33},
        // an o is inked down its right side to its lower curve
        {"o",
         {"...####...", "..##..##..", ".##....##.", "##......##", "##......##", "##......##", "##......##",
          "##......##", "##......##", ".##....##.", "..##..##..", "...####..."},
         0.8, 0.9},
        // nothing in the top right: an L
        {"L",
         {"##........", "##........", "##........", "##........", "##........", "##........", "##........",
          "##........", "##........", "##........", "##########", "##########"},
         0.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows);
        const double reach = ocn::rightSideReach(pixels, width, height, rowBytes);
        EXPECT_GE(reach, c.least) << c.name;
        EXPECT_LE(reach, c.most) << c.name;
    }
    // images the measure cannot be taken of
    const std::vector<uint8_t> few(4, 1);
    EXPECT_EQ(ocn::rightSideReach(few, 4, 4, 4), 0.0);
    EXPECT_EQ(ocn::rightSideReach({}, 0, 0, 0), 0.0);
}

// Images drawn a row a string ('#' ink): which are crossed by a bar.
TEST(LostBars, CrossedByBar)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool barred;
    };
    const Case cases[] = {
        // an e whose tail the wear took: bowl, bar and the left side's foot
        {"tailless e",
         {"...####...", "..##..##..", ".##....##.", "##......##", "##......##", "##########", "##########",
          "##........", "##........", ".##.......", "..###.....", "...##....."},
         true},
        {"whole e",
         {"...####...", "..##..##..", ".##....##.", "##......##", "##......##", "##########", "##########",
          "##........", "##........", ".##.....#.", "..######..", "...####..."},
         true},
        // a p standing on the baseline (its stem cut at the box): stem and
        // bowl apart in the middle rows
        {"p bowl",
         {"##.####...", "####..##..", "###....##.", "##......##", "##......##", "##......##", "##......##",
          "##......##", "###....##.", "####..##..", "##.####...", "##........"},
         false},
        {"o",
         {"...####...", "..##..##..", ".##....##.", "##......##", "##......##", "##......##", "##......##",
          "##......##", "##......##", ".##....##.", "..##..##..", "...####..."},
         false},
        // a bar too short: an r's arm at the top does not count, a c's
        // middle is open
        {"c",
         {"...####...", "..##..###.", ".##....###", "##......#.", "##........", "##........", "##........",
          "##........", "##........", ".##.....#.", "..######..", "...####..."},
         false},
        // a p whose bowl the wear filled: crossed, but closed on the right
        // below
        {"filled p",
         {"##.####...", "########..", "#########.", "##########", "##########", "##########", "##########",
          "##########", "#########.", "########..", "##.####...", "##........"},
         false},
        // the tailless e of a worn page with the arm of the r before it in
        // its box: the bar is as wide as the e, not as the box
        {"e beside an arm",
         {"####....######....", ".#####.########...", "..###.###.....###.", "......##.......##.",
          ".....###......####", ".....#############", ".....############.", ".....####.........",
          ".....###..........", ".....###..........", "......###.........", ".......####......."},
         true},
        // an n's arch is its widest row; its middle rows are two stems
        {"n",
         {"##.#####..", "####...##.", "###.....##", "##......##", "##......##", "##......##", "##......##",
          "##......##", "##......##", "##......##", "##......##", "###....###"},
         false},
    };
    for (const Case& c : cases) {
        const auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows);
        EXPECT_EQ(ocn::crossedByBar(pixels, width, height, rowBytes), c.barred) << c.name;
    }
    // images the measure cannot be taken of
    const std::vector<uint8_t> few(4, 1);
    EXPECT_FALSE(ocn::crossedByBar(few, 4, 4, 4));
    EXPECT_FALSE(ocn::crossedByBar({}, 0, 0, 0));
    const std::vector<uint8_t> blank(16, 0);
    EXPECT_FALSE(ocn::crossedByBar(blank, 4, 4, 4));
}

// Each e's bar (the rows of its middle half whose middle columns are all
// ink) is cleared from the bowl's left stroke rightwards, as the wear of a
// photocopy leaves the e of a serif face: a c with its top reaching down.
int clearBars(glyphon::testkit::TextPage& page)
{
    int cleared = 0;
    for (const auto& g : page.glyphs) {
        if (g.code != U'e')
            continue;
        const int w = g.right - g.left + 1, h = g.bottom - g.top + 1;
        bool any = false;
        for (int y = g.top + h / 4; y <= g.bottom - h / 4; ++y) {
            int ink = 0;
            for (int x = g.left + w / 4; x <= g.right - w / 4; ++x)
                ink += page.page.get(x, y);
            if (ink * 5 < (w / 2) * 4)
                continue;
            for (int x = g.left + w / 4; x <= g.right; ++x)
                page.page.set(x, y, false);
            any = true;
        }
        cleared += any;
    }
    return cleared;
}

struct Counts {
    int es = 0, esRead = 0, esAsTR = 0, esAsP = 0, cs = 0, csRead = 0, csAsE = 0, trs = 0, trsRead = 0;
    int ps = 0, psRead = 0, psAsE = 0;
};

Counts readPage(glyphon::testkit::TextPage& page)
{
    Counts n;
    ocntest::readEachGlyph(page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) {
        if (g.code == U'e') {
            ++n.es;
            n.esRead += got == 'e';
            n.esAsTR += got == 't' || got == 'r';
            n.esAsP += got == 'p' || got == 'P';
        } else if (g.code == U'p') {
            ++n.ps;
            n.psRead += got == 'p';
            n.psAsE += got == 'e';
        } else if (g.code == U'c') {
            ++n.cs;
            n.csRead += got == 'c';
            n.csAsE += got == 'e';
        } else if (g.code == U't' || g.code == U'r') {
            ++n.trs;
            n.trsRead += got == g.code;
        }
    });
    return n;
}

TEST_F(LostBarsTest, AnEWithoutItsBarIsReadAsE)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "The keeper of the green sees the trees near the old tower; seven geese rest there every evening, "
                "and the cook came back with cheese, bread and a sweet peach. ";
    for (const auto& [font, name] :
         {std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"}}) {
        auto page = glyphon::testkit::renderText(text, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        ASSERT_GT(clearBars(*page), 60) << name;
        const Counts n = readPage(*page);
        std::printf("%s: %d of %d barless e read as e, %d of %d c as c\n", name, n.esRead, n.es, n.csRead, n.cs);
        EXPECT_GE(n.esRead * 10, n.es * 9) << name;
        EXPECT_GE(n.csRead * 10, n.cs * 9) << name;
    }
}

// A page in a face whose e's a photocopy's wear leaves without their bars
// (worn as an office scan is, rough edges and all): the worn e's the
// recogniser reads as t's and r's (the bowl's top taken for a t's bar or an
// r's arm) read as e's; no c, t or r is read as an e.
TEST_F(LostBarsTest, TheWornEsReadAsTsAndRsReadAsE)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "The keeper of the green sees the trees near the old tower; seven geese rest there every evening, "
                "and the cook came back with cheese, bread and a sweet peach. ";
    constexpr unsigned kSeed = 7;
    auto page = glyphon::testkit::renderText(text, officePageOptions(Font::P052));
    ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): P052";
    ocntest::wearAsOfficeScan(page->page, kSeed);
    const Counts n = readPage(*page);
    std::printf("P052 worn: %d of %d e read as e, %d as t or r; %d of %d c as c, %d as e; %d of %d t and r as "
                "themselves\n",
                n.esRead, n.es, n.esAsTR, n.csRead, n.cs, n.csAsE, n.trsRead, n.trs);
    EXPECT_LE(n.esAsTR * 10, n.es);
    EXPECT_EQ(n.csAsE, 0);
    EXPECT_EQ(n.trsRead, n.trs);
}

// Pages in a face whose worn e's the recogniser reads as p's (worn as an
// office scan of small type is: the e's thin lower curve breaks, close
// letters touch): those e's stand no taller than the line's other small
// letters where a p reaches below them, and read as e's; the pages' own
// p's stay p's. Clean pages in the same and other faces keep every e and p.
TEST_F(LostBarsTest, TheWornEsReadAsPsReadAsE)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "The keeper of the green sees the trees near the old tower; seven geese rest there every evening, "
                "and the cook came back with cheese, bread and a sweet peach from the deep pool. ";
    constexpr double kSmallType = 8;
    Counts worn;
    for (unsigned seed : {1u, 7u, 11u, 13u}) {
        auto o = officePageOptions(Font::Caladea);
        o.pointSize = kSmallType;
        auto page = glyphon::testkit::renderText(text, o);
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): Caladea";
        ocntest::wearAsOfficeScan(page->page, seed);
        const Counts n = readPage(*page);
        worn.es += n.es;
        worn.esRead += n.esRead;
        worn.esAsP += n.esAsP;
        worn.ps += n.ps;
        worn.psAsE += n.psAsE;
    }
    std::printf("Caladea worn: %d of %d e read as e, %d as p; %d of %d p as e\n", worn.esRead, worn.es, worn.esAsP,
                worn.psAsE, worn.ps);
    EXPECT_LE(worn.esAsP * 100, worn.es);
    EXPECT_EQ(worn.psAsE, 0);
    for (const auto& [font, name] : {std::pair{Font::Caladea, "Caladea"}, std::pair{Font::P052, "P052"},
                                     std::pair{Font::LiberationSerif, "Liberation Serif"},
                                     std::pair{Font::LiberationSans, "Liberation Sans"}}) {
        auto page = glyphon::testkit::renderText(text, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const Counts n = readPage(*page);
        std::printf("%s clean: %d of %d e read as e; %d of %d p as p\n", name, n.esRead, n.es, n.psRead, n.ps);
        EXPECT_EQ(n.esRead, n.es) << name;
        EXPECT_EQ(n.psRead, n.ps) << name;
    }
}

// A page of many c's and few e's, every e whole: the c's (and e's) stay.
TEST_F(LostBarsTest, TheCsOfAPageOfWholeEsStay)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "A cyclic tactic: cocoa, cacao, coca and cocci in a crack; a music critic picks a classic civic "
                "comic, a tonic at a clinic, a quick colic cure. ";
    for (const auto& [font, name] : {std::pair{Font::LiberationSerif, "Liberation Serif"},
                                     std::pair{Font::DejaVuSerif, "DejaVu Serif"},
                                     std::pair{Font::LiberationSans, "Liberation Sans"}}) {
        auto page = glyphon::testkit::renderText(text, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const Counts n = readPage(*page);
        std::printf("%s: %d of %d c read as c, %d of %d e as e\n", name, n.csRead, n.cs, n.esRead, n.es);
        EXPECT_GE(n.csRead * 20, n.cs * 19) << name;
        EXPECT_EQ(n.esRead, n.es) << name;
    }
}

} // namespace
