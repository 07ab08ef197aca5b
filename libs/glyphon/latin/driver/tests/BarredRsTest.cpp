// The e's a worn page broke the lower curves of, read as r's, read as e's
// again; the page's own r's stay r's.
#include "libs/glyphon/latin/driver/BarredRs.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

using BarredRsTest = ocntest::LetterPassTest;

// A line of `smallLetters` small letters `letterHeight` rows high (their
// boxes), and after them a character read as r whose image is `rows` ('#'
// ink), each pixel drawn `scale` times across and down; what it reads as.
uint16_t shapeReadAs(const std::vector<std::string>& rows, int scaleAcross, int scaleDown, int letterHeight,
                     int smallLetters)
{
    constexpr int kLineTop = 40, kLetterAdvance = 26, kLetterWidth = 20;
    const int foot = kLineTop + letterHeight - 1;
    glyphon::testkit::BitPage bits(600, 160);
    std::vector<OCN_CHAR> chars(static_cast<size_t>(smallLetters) + 1);
    for (int k = 0; k < smallLetters; ++k) {
        OCN_CHAR& c = chars[static_cast<size_t>(k)];
        const auto left = static_cast<int16_t>(20 + k * kLetterAdvance);
        c.box = c.deskew_box = {left, kLineTop, static_cast<int16_t>(left + kLetterWidth - 1),
                                static_cast<int16_t>(foot)};
        c.codes[0] = "noseu"[k % 5];
    }
    const int left = 20 + smallLetters * kLetterAdvance;
    const int width = static_cast<int>(rows.front().size()) * scaleAcross;
    const int height = static_cast<int>(rows.size()) * scaleDown;
    const int top = foot - height + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[static_cast<size_t>(y / scaleDown)][static_cast<size_t>(x / scaleAcross)] == '#')
                bits.set(left + x, top + y, true);
    OCN_CHAR& r = chars.back();
    r.box = r.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                            static_cast<int16_t>(left + width - 1), static_cast<int16_t>(foot)};
    r.codes[0] = 'r';
    r.codes[1] = 'c';
    for (size_t k = 0; k + 1 < chars.size(); ++k)
        chars[k].next = &chars[k + 1];
    OCN_LINE line{};
    line.box = line.deskew_box = {20, kLineTop, static_cast<int16_t>(left + width), static_cast<int16_t>(foot)};
    line.char_list = chars.data();
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    ocn::readBarredRs(&image, &line);
    if (r.codes[0] == 'e') {
        EXPECT_TRUE(r.codes[1] == 'r' && r.codes[2] == 'c') << "the other readings stay behind";
    }
    return r.codes[0];
}

TEST_F(BarredRsTest, AnRAsWideAsAnEAndCrossedByItsBarIsAnE)
{
    // an e whose thin lower curve the wear broke: bowl, bar and the left
    // side's foot
    const std::vector<std::string> tailless = {"...####...", "..##..##..", ".##....##.", "##......##",
                                               "##......##", "##########", "##########", "##........",
                                               "##........", ".##.......", "..###.....", "...##....."};
    // an r: its stem, and its arm at the top
    const std::vector<std::string> r = {"##..####..", "##.######.", "####....#.", "###.......",
                                        "##........", "##........", "##........", "##........",
                                        "##........", "##........", "##........", "####......"};
    // an r whose arm a blot joined to a speck at its middle's height
    const std::vector<std::string> blotted = {"##..####..", "##.######.", "####....##", "###.....##",
                                              "##......##", "##.......#", "##........", "##........",
                                              "##........", "##........", "##........", "####......"};
    // a worn r of small type whose arm the wear parted from its stem: no
    // row is wider than the stem, so the stem passes for the widest row
    const std::vector<std::string> parted = {".###.#####..", "#####.#####.", ".#####.#####", ".###.....#..",
                                             "####........", ".####.......", ".###........", ".###........",
                                             ".###........", "..##........", "..##........", ".###........",
                                             ".###........", ".####.......", "#####.......", "##.##......."};
    struct Case {
        const char* name;
        const std::vector<std::string>& rows;
        int scaleAcross, scaleDown, letterHeight, smallLetters;
        uint16_t want;
    };
    const Case cases[] = {
        {"a worn e as high as the small letters", tailless, 2, 2, 24, 6, 'e'},
        {"a worn e twice the size", tailless, 4, 4, 48, 6, 'e'},
        {"an r", r, 2, 2, 24, 6, 'r'},
        {"an r with a blot beside its arm", blotted, 2, 2, 24, 6, 'r'},
        {"an r whose arm the wear parted from its stem", parted, 1, 1, 17, 6, 'r'},
        {"the e's shape taller than the small letters", tailless, 2, 2, 18, 6, 'r'},
        {"the e's shape lower than the small letters", tailless, 2, 2, 32, 6, 'r'},
        {"the e's shape narrower than an e", tailless, 1, 2, 24, 6, 'r'},
        {"the e's shape in too few rows to tell a bar from an arm", tailless, 1, 1, 12, 6, 'r'},
        {"too few small letters to measure the line by", tailless, 2, 2, 24, 3, 'r'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shapeReadAs(c.rows, c.scaleAcross, c.scaleDown, c.letterHeight, c.smallLetters), c.want)
            << c.name;
    ocn::readBarredRs(nullptr, nullptr);
}

struct Counts {
    int es = 0, esRead = 0, esAsR = 0, rs = 0, rsRead = 0, rsAsE = 0;
};

Counts readPage(glyphon::testkit::TextPage& page)
{
    Counts n;
    ocntest::readEachGlyph(page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) {
        if (g.code == U'e') {
            ++n.es;
            n.esRead += got == 'e';
            n.esAsR += got == 'r';
        } else if (g.code == U'r') {
            ++n.rs;
            n.rsRead += got == 'r';
            n.rsAsE += got == 'e';
        }
    });
    return n;
}

const std::string kText = [] {
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "There were three trees near the river where the deer rested; here every reader sees her "
                "green garden, the red berries, the rare fern and the free breeze over the meadow. ";
    return text;
}();

// Worn pages of small serif type (worn as an office scan is: thin strokes
// break, close letters touch, rough edges) in a face whose worn e's the
// recogniser reads as r's, a few on each page (23 of 4140 over these
// pages): fewer than one e in 200 reads as an r, and no r as an e. Clean
// pages in this face and others keep every e, and read no r as an e.
TEST_F(BarredRsTest, TheWornEsReadAsRsReadAsE)
{
    constexpr double kSmallType = 8;
    constexpr unsigned kSeeds = 30;
    Counts worn;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        auto o = officePageOptions(Font::Caladea);
        o.pointSize = kSmallType;
        auto page = glyphon::testkit::renderText(kText, o);
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): Caladea";
        ocntest::wearAsOfficeScan(page->page, seed);
        const Counts n = readPage(*page);
        worn.es += n.es;
        worn.esRead += n.esRead;
        worn.esAsR += n.esAsR;
        worn.rs += n.rs;
        worn.rsRead += n.rsRead;
        worn.rsAsE += n.rsAsE;
    }
    std::printf("Caladea worn: %d of %d e read as e, %d as r; %d of %d r as r, %d as e\n", worn.esRead, worn.es,
                worn.esAsR, worn.rsRead, worn.rs, worn.rsAsE);
    EXPECT_LE(worn.esAsR * 200, worn.es);
    EXPECT_EQ(worn.rsAsE, 0);
    for (const auto& [font, name] :
         {std::pair{Font::Caladea, "Caladea"}, std::pair{Font::C059, "C059"}, std::pair{Font::P052, "P052"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::LiberationSans, "Liberation Sans"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const Counts n = readPage(*page);
        EXPECT_EQ(n.esRead, n.es) << name;
        EXPECT_EQ(n.rsAsE, 0) << name;
    }
}

} // namespace
