// Letters a scan broke in two: read together, they are one letter again;
// real brackets and marks beside small letters stay what they are.
#include "libs/glyphon/latin/driver/BrokenLetters.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::codeReadAt;

using BrokenLettersTest = ocntest::LetterPassTest;

TEST(BrokenLetters, SmallLetterReadings)
{
    for (uint16_t c : std::initializer_list<uint16_t>{'a', 'c', 'e', 'm', 'n', 'o', 'r', 's', 't', 'u', 'v', 'w', 'x',
                                                      'z', 'O', 'C', 0xE9})
        EXPECT_TRUE(ocn::smallLetterReading(c)) << c;
    for (uint16_t c :
         std::initializer_list<uint16_t>{0, '(', ')', '<', '>', '\\', 'M', 'H', 'J', 'l', 'i', '1', 'b', ',', 0xD7})
        EXPECT_FALSE(ocn::smallLetterReading(c)) << c;
}

// Every o of a page has its thin top and bottom cut through right of the
// middle of the letter, as a worn photocopy leaves it: two components, a
// "c" and a ")" each of the letter's height. Each reads as its letter
// again; the words' real brackets, commas and full stops stay.
TEST_F(BrokenLettersTest, ALetterBrokenInTwoIsReadAsOne)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "The cook took a good look (at the moon), so no one knew how poor the wood was. "
                "Rooms for two or four, coats and boots (not shoes) go on the floor. ";
    struct Case {
        Font font;
        const char* name;
    };
    for (const Case& c : {Case{Font::LiberationSerif, "Liberation Serif"}, Case{Font::DejaVuSerif, "DejaVu Serif"}}) {
        auto page = glyphon::testkit::renderText(text, ocntest::officePageOptions(c.font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << c.name;
        // The cut: two columns right of the letter's middle blanked over its
        // top and bottom quarters of rows, as the wear takes the thin top and
        // bottom of a serif o.
        int cuts = 0;
        for (const auto& g : page->glyphs) {
            if (g.code != U'o')
                continue;
            const int w = g.right - g.left + 1, h = g.bottom - g.top + 1;
            const int x0 = g.left + w / 2, x1 = x0 + 1;
            for (int y = g.top; y <= g.bottom; ++y) {
                if (y >= g.top + h / 4 && y <= g.bottom - h / 4)
                    continue;
                for (int x = x0; x <= x1; ++x)
                    page->page.set(x, y, false);
            }
            ++cuts;
        }
        ASSERT_GT(cuts, 40);
        OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page);
        ocntest::BlockPtr block = ocntest::wholePageBlock(image);
        ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1);
        int os = 0, osRead = 0;
        std::string misses;
        for (const auto& g : page->glyphs) {
            const uint16_t got = codeReadAt(block.get(), g);
            if (g.code == U'o') {
                ++os;
                osRead += got == 'o';
            } else if (g.code == U'(' || g.code == U')' || g.code == U',' || g.code == U'.') {
                if (got != g.code)
                    misses += " " + std::string(1, static_cast<char>(g.code)) + "->" +
                        std::string(1, got > 32 && got < 127 ? static_cast<char>(got) : '?');
            }
        }
        std::printf("%s: %d of %d broken o read as o\n", c.name, osRead, os);
        EXPECT_GE(osRead * 10, os * 9) << c.name;
        EXPECT_TRUE(misses.empty()) << c.name << ": marks beside the letters misread:" << misses;
    }
}

// The 8-connected pieces of ink of an image (one byte a pixel), by a plain
// flood fill from each pixel row by row: each pixel's piece (-1 paper) and
// each piece's pixel count.
ocn::InkPieces plainPiecesOf(const std::vector<uint8_t>& pixels, int width, int height, int rowBytes)
{
    ocn::InkPieces p{std::vector<int>(static_cast<size_t>(width) * height, -1), {}};
    for (int start = 0; start < width * height; ++start) {
        const size_t at0 = static_cast<size_t>(start / width) * rowBytes + start % width;
        if (p.of[static_cast<size_t>(start)] >= 0 || !pixels[at0])
            continue;
        const int id = static_cast<int>(p.size.size());
        p.size.push_back(1);
        std::vector<std::pair<int, int>> todo{{start / width, start % width}};
        p.of[static_cast<size_t>(start)] = id;
        while (!todo.empty()) {
            const auto [r, c] = todo.back();
            todo.pop_back();
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int y = r + dr, x = c + dc;
                    if (y < 0 || y >= height || x < 0 || x >= width)
                        continue;
                    int& of = p.of[static_cast<size_t>(y) * width + x];
                    if (of < 0 && pixels[static_cast<size_t>(y) * rowBytes + x]) {
                        of = id;
                        ++p.size.back();
                        todo.emplace_back(y, x);
                    }
                }
        }
    }
    return p;
}

int piecesIn(const std::vector<uint8_t>& pixels, int width, int height, int rowBytes)
{
    return static_cast<int>(plainPiecesOf(pixels, width, height, rowBytes).size.size());
}

// Letters as a worn 300-dpi page gives them, a row a string ('#' ink): the
// v's and w's whose thin arms the wear took have them drawn again, joining
// their pieces into one; the pieces of other letters are left as they are.
TEST(BrokenLetters, TheLostArmOfAVOrAW)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool twoVees, drawn;
    };
    const Case cases[] = {
        // the thick stroke, and the thin arm's top at the right
        {"v",
         {"...###...........###..", "....###..........###..", "...####..........##...", "...####..........##...",
          "....####.........##...", "....###.........##....", ".....####.......##....", ".....####.............",
          "......###.............", "......###.............", ".......####...........", ".......####...........",
          ".......####...........", "........####..........", "........#####.........", ".........####.........",
          ".........####.........", ".........####.........", "..........##.........."},
         false, true},
        // both thick strokes apart, the thin strokes all but gone
        {"w",
         {"............................#.", ".###...........##.........####", ".####.........###.........####",
          "#####........####.........###.", ".####........#####........##..", "..####.......######.......##..",
          "..####......#######.......#...", "...###......#######......##...", "...####.....#...###......##...",
          "...####.........####....###...", "....###....#....####....###...", "....########....#####...#.....",
          "....########....#####.........", "....#######......#####........", ".....######.......#####.......",
          ".....#####........######......", ".....#####.........####.......", "......###..........####.......",
          "......###...........###.......", ".......##............#........"},
         true, true},
        // an r's upright stem with its arm, and a piece beside it
        {"r and a piece",
         {"##..####.....##", "###.######...##", "#####...##...##", "####.........##", "###..........#.",
          "###............", "###............", "###............", "###............", "###............",
          "###............", "###............", "###............", "#####.........."},
         false, false},
        // an o cut in two: its left half stands upright
        {"o in halves",
         {"....###..###....", "..####....####..", ".###........###.", "###..........###", "###..........###",
          "###..........###", "###..........###", "###..........###", ".###........###.", "..####....####..",
          "....###..###...."},
         false, false},
        // a v whose arm the wear kept: one piece, nothing to draw
        {"whole v",
         {"###.......###", ".###......##.", ".###.....##..", "..###....##..", "..###...##...", "...###..##...",
          "...###.##....", "....####.....", "....###......", ".....#......."},
         false, false},
    };
    constexpr int kThick = 2;
    for (const Case& c : cases) {
        auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows);
        const std::vector<uint8_t> before = pixels;
        EXPECT_EQ(ocn::redrawLostArm(pixels, width, height, rowBytes, kThick, c.twoVees), c.drawn) << c.name;
        if (c.drawn)
            EXPECT_EQ(piecesIn(pixels, width, height, rowBytes), 1) << c.name;
        else
            EXPECT_EQ(pixels, before) << c.name;
    }
    std::vector<uint8_t> none;
    EXPECT_FALSE(ocn::redrawLostArm(none, 0, 0, 0, kThick, false));
    std::vector<uint8_t> short_(8, 1);
    EXPECT_FALSE(ocn::redrawLostArm(short_, 4, 4, 4, kThick, false));
}

// The pieces of ink of an image are numbered as a flood fill from each pixel
// row by row numbers them, each pixel and each piece's count alike: shapes
// whose pieces meet only further down (a u, a v, two arms joining under a
// later start), pieces touching only at a corner, and random speckle and
// blots of many sizes, the bytes past each row's width inked.
TEST(BrokenLetters, ThePiecesOfInkAreNumberedAsTheirFirstPixelsCome)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"u", {"#...#", "#...#", "#...#", ".###."}},
        {"arms met under a later start", {"..#.....", "..#..#..", "#.#..#..", "#.####..", "#.......", "########"}},
        {"corners", {"#.#.#", ".#.#.", "#...#", ".#.#."}},
        {"apart", {"##..##", "......", "#....#"}},
        {"blank", {"....", "...."}},
        {"one pixel", {"#"}},
    };
    for (const Case& c : cases) {
        const auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows);
        const ocn::InkPieces got = ocn::inkPiecesOf(pixels, width, height, rowBytes);
        const ocn::InkPieces plain = plainPiecesOf(pixels, width, height, rowBytes);
        EXPECT_EQ(got.of, plain.of) << c.name;
        EXPECT_EQ(got.size, plain.size) << c.name;
    }
    std::mt19937 random(7);
    for (int k = 0; k < 200; ++k) {
        const int width = 1 + static_cast<int>(random() % 40), height = 1 + static_cast<int>(random() % 40);
        const int rowBytes = width + static_cast<int>(random() % 3);
        const unsigned inkShare = 1 + random() % 9; // in ten
        std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * height, 0);
        for (int r = 0; r < height; ++r)
            for (int x = 0; x < rowBytes; ++x)
                pixels[static_cast<size_t>(r) * rowBytes + x] =
                    x >= width ? 1 : static_cast<uint8_t>(random() % 10 < inkShare ? 1 + random() % 255 : 0);
        const ocn::InkPieces got = ocn::inkPiecesOf(pixels, width, height, rowBytes);
        const ocn::InkPieces plain = plainPiecesOf(pixels, width, height, rowBytes);
        EXPECT_EQ(got.of, plain.of) << "image " << k << " " << width << "x" << height;
        EXPECT_EQ(got.size, plain.size) << "image " << k << " " << width << "x" << height;
    }
    // an image its bytes do not hold has no pieces
    const std::vector<uint8_t> short_(8, 1);
    EXPECT_TRUE(ocn::inkPiecesOf(short_, 4, 4, 4).of.empty());
    EXPECT_TRUE(ocn::inkPiecesOf(short_, 4, 2, 3).size.empty());
}

// The closest pixels of two pieces are the first of the closest pairs a look
// at every pair finds, within the reach or none: pieces side by side, one
// above the other, one round the other, pairs equally close (a grid), and
// random pieces at every reach.
TEST(BrokenLetters, TheClosestPixelsOfTwoPiecesAreTheFirstOfTheClosestPairs)
{
    using Pixels = std::vector<std::pair<int, int>>;
    const auto everyPair = [](const Pixels& a, const Pixels& b, int reach) {
        std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>> best;
        long bestD = static_cast<long>(reach) * reach + 1;
        for (const auto& u : a)
            for (const auto& v : b) {
                const long dr = u.first - v.first, dc = u.second - v.second;
                if (dr * dr + dc * dc < bestD) {
                    bestD = dr * dr + dc * dc;
                    best = std::pair{u, v};
                }
            }
        return best;
    };
    const auto inRows = [](Pixels p) {
        std::sort(p.begin(), p.end());
        p.erase(std::unique(p.begin(), p.end()), p.end());
        return p;
    };
    struct Case {
        const char* name;
        Pixels a, b;
    };
    std::vector<Case> cases = {
        {"side by side", {{0, 0}, {1, 0}, {2, 1}}, {{0, 4}, {1, 5}, {2, 3}}},
        {"above", {{0, 2}, {0, 3}}, {{5, 0}, {5, 2}, {6, 3}}},
        {"round", {{3, 3}}, {{0, 0}, {0, 3}, {0, 6}, {3, 0}, {3, 6}, {6, 0}, {6, 3}, {6, 6}}},
        {"none", {}, {{1, 1}}},
    };
    Pixels gridA, gridB;
    for (int r = 0; r < 6; r += 2)
        for (int c = 0; c < 6; c += 2) {
            gridA.emplace_back(r, c);
            gridB.emplace_back(r + 1, c + 1);
        }
    cases.push_back({"grid", gridA, gridB});
    std::mt19937 random(11);
    for (int k = 0; k < 150; ++k) {
        Pixels a, b;
        const int spread = 2 + static_cast<int>(random() % 30);
        for (int n = static_cast<int>(random() % 60); n > 0; --n)
            a.emplace_back(static_cast<int>(random() % spread), static_cast<int>(random() % spread));
        for (int n = static_cast<int>(random() % 60); n > 0; --n)
            b.emplace_back(static_cast<int>(random() % spread), static_cast<int>(random() % spread) + spread / 2);
        cases.push_back({"random", inRows(a), inRows(b)});
    }
    for (size_t k = 0; k < cases.size(); ++k)
        for (const int reach : {0, 1, 2, 3, 5, 8, 40}) {
            const Case& c = cases[k];
            EXPECT_EQ(ocn::closestPixels(c.a, c.b, reach), everyPair(c.a, c.b, reach))
                << c.name << " " << k << " reach " << reach;
        }
}

// The specks a photocopy leaves between the lines, cleared as the page's
// layout clears them before the recogniser sees a line: only the ink
// within a few pixels of a glyph's box stays.
void clearSpecksAround(glyphon::testkit::TextPage& page)
{
    constexpr int kReach = 2;
    glyphon::testkit::BitPage kept = page.page;
    std::fill(kept.bits.begin(), kept.bits.end(), uint8_t{0});
    for (const auto& g : page.glyphs)
        for (int y = g.top - kReach; y <= g.bottom + kReach; ++y)
            for (int x = g.left - kReach; x <= g.right + kReach; ++x)
                if (page.page.get(x, y))
                    kept.set(x, y);
    page.page = std::move(kept);
}

// A page of v's and w's among the letters their pieces may be taken for,
// worn like a photocopy with rough edges: the v's and w's of a face whose
// thin strokes the wear takes are read as themselves, and no other letter
// becomes a v or a w, on the worn page and on clean ones (but a capital W
// and a y, whose own shapes the recogniser reads as a w or a v now and
// then before any pieces are joined).
TEST_F(BrokenLettersTest, TheVsAndWsOfAWornPage)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "We were very wary of the vivid waves; view the river, avow the vow, wave to seven wives. "
                "Every town knew how narrow the ravine was, and twelve brown wolves drew over it. ";
    struct Case {
        Font font;
        const char* name;
        bool worn;
    };
    constexpr unsigned kSeed = 7;
    for (const Case& c : {Case{Font::P052, "P052", true}, Case{Font::P052, "P052", false},
                          Case{Font::LiberationSerif, "Liberation Serif", false},
                          Case{Font::DejaVuSerif, "DejaVu Serif", false},
                          Case{Font::LiberationSans, "Liberation Sans", false}}) {
        const std::string name = std::string(c.name) + (c.worn ? " worn" : "");
        auto page = glyphon::testkit::renderText(text, ocntest::officePageOptions(c.font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        if (c.worn) {
            ocntest::wearAsOfficeScan(page->page, kSeed);
            clearSpecksAround(*page);
        }
        OCN_PAGE_IMAGE image = ocntest::pageImageOf(page->page);
        // Each text line is read as a block of its own, as the page's layout
        // gives it to the recogniser: the worn page's loose pieces would
        // otherwise part the lines the block's own line finding sees.
        struct Box {
            int left, top, right, bottom;
        };
        std::map<int, Box> lines;
        for (const auto& g : page->glyphs) {
            auto [at, fresh] = lines.try_emplace(g.line, Box{g.left, g.top, g.right, g.bottom});
            Box& b = at->second;
            b = {std::min(b.left, g.left), std::min(b.top, g.top), std::max(b.right, g.right), std::max(b.bottom, g.bottom)};
        }
        constexpr int kLineMargin = 4;
        int vws = 0, vwsRead = 0;
        std::map<char, std::pair<int, int>> others;  // letter: (count, read as v or w)
        for (const auto& [index, box] : lines) {
            ocntest::BlockPtr block = ocntest::blockOver(
                {static_cast<int16_t>(box.left - kLineMargin), static_cast<int16_t>(box.top - kLineMargin),
                 static_cast<int16_t>(box.right + kLineMargin), static_cast<int16_t>(box.bottom + kLineMargin)});
            ASSERT_EQ(OCN_ProcessBlock(ocntest::kReadTextFlags, &image, block.get(), OCN_LANG_ENGLISH), 1) << name;
            for (const auto& g : page->glyphs) {
                if (g.line != index)
                    continue;
                const uint16_t got = codeReadAt(block.get(), g);
                if (g.code == U'v' || g.code == U'w') {
                    ++vws;
                    vwsRead += got == g.code;
                } else if (g.code < 0x80 && g.code != U'W' && g.code != U'y') {
                    auto& [count, asVw] = others[static_cast<char>(g.code)];
                    ++count;
                    asVw += got == 'v' || got == 'w';
                }
            }
        }
        std::printf("%s: %d of %d v and w read as themselves\n", name.c_str(), vwsRead, vws);
        // a worn v or w parted otherwise (its thick stroke too, or blotted
        // into its neighbour), or on a line the wear parted, is another
        // matter: on the worn page three in ten at least (a twentieth were)
        constexpr int kReadNum = 3, kReadDen = 10;
        EXPECT_GE(vwsRead * kReadDen, vws * (c.worn ? kReadNum : kReadDen)) << name;
        for (const auto& [letter, n] : others)
            EXPECT_EQ(n.second, 0) << name << ": " << n.second << " of " << n.first << " " << letter
                                   << " read as v or w";
    }
}

} // namespace
