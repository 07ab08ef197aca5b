// The b's a worn enlargement opened the bowls of, read as h's, are told by
// the curve of the bowl at the foot; an h's leg stands straight down. The
// o's it filled, read as greater-than signs, by their rows inked across.
#include "libs/glyphon/latin/driver/OpenBowls.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Letters as a worn enlargement's character images show them, a row a
// string ('#' ink).
TEST(OpenBowls, TheFootOfABowlAndOfAnH)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        // The verdict wanted of showsBowlAtFoot. False stands both for an h and for an image too
        // short to judge, so it does not by itself mean h.
        bool b;
    };
    // The 16 rows that the b's and h's below have in common. As they are the same in both letters,
    // only the four foot rows added to them can turn the verdict.
    const std::vector<std::string> top = {
        ".####...............", "######..............", "######..............", "######..............",
        "######..............", "######...#####......", "###############.....", "################....",
        "########.#########..", "########..#########.", "#######.....#######.", "######......######..",
        "######......######..", "######......######..", "######......######..", "#######.....#######.",
    };
    // Works on a copy of the shared rows, so each case gets its own letter of 16 + 4 = 20 rows and
    // none sees the foot of another.
    auto with = [&](std::vector<std::string> foot) {
        std::vector<std::string> rows = top;
        rows.insert(rows.end(), foot.begin(), foot.end());
        return rows;
    };
    // The right edge of the ink tells the letters apart: down the first b's foot its last inked
    // column goes 19, 16, 15, 13, while the first h's goes 18, 19, 18, 17. The three-row case ends
    // in the same row as that b and is still refused for its height.
    const Case cases[] = {
        {"b, its bowl curving in at the foot",
         with({"########...#########", "#########..######...", ".#######...#####....", "..#####......#......"}), true},
        {"b, its bowl's foot worn to the stem's",
         with({"########...#########", "########...#######..", ".#######.....###....", "..#####............."}), true},
        {"h, its leg straight to its serif",
         with({"#######.....#######.", "#######.....########", "..#####.....#######.", "...###.......#####.."}), false},
        {"h, its serif a pixel short",
         with({"#######.....#######.", "#######.....#######.", ".#######....######..", "..#####.....######.."}), false},
        {"too few rows", {"######......######..", "######......######..", "..#####......#......"}, false},
    };
    for (const Case& c : cases) {
        const auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows, 4);
        EXPECT_EQ(ocn::showsBowlAtFoot(pixels, width, height, rowBytes), c.b) << c.name;
    }
    // A full 20 by 20 image, a byte a pixel, with no ink in it: the size is valid, so the answer
    // has to come from finding no stroke.
    const std::vector<uint8_t> blank(400, 0);
    EXPECT_FALSE(ocn::showsBowlAtFoot(blank, 20, 20, 20));
    EXPECT_FALSE(ocn::showsBowlAtFoot({}, 0, 0, 0));
    // At 2 bytes a row these 20 bytes hold 10 rows, not the 20 claimed, which would take 40. They
    // are all ink, so the refusal cannot be put down to a blank image.
    const std::vector<uint8_t> few(20, 1);
    EXPECT_FALSE(ocn::showsBowlAtFoot(few, 2, 20, 2)); // fewer rows than the image holds
    // Nothing is returned to compare; the check is that the pass comes back from null arguments.
    ocn::readOpenBowls(nullptr, nullptr);
}

// What a worn enlargement left of o's the recogniser read as greater-than
// signs, and the signs themselves, a row a string ('#' ink).
TEST(OpenBowls, AFilledOAndAGreaterThanSign)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        // The verdict wanted of showsFilledBowl; false covers the signs, an o still open and an
        // image too short to judge.
        bool o;
    };
    // How much of the width is inked decides, not the number of strokes in a row. The first filled
    // o has 6 to 8 of 9 columns inked from its fourth row to its sixteenth; the bold sign has at
    // most 6 of 14, and the open o 4 of 9 through its middle. The speck beside the second o splits
    // its top three rows in two, so a gap alone must not rule an o out.
    const Case cases[] = {
        {"o filled, its left side hollowed",
         {"...#.....", ".#####...", ".######..", "########.", ".#######.", ".#######.", "..######.", "..######.",
          "..######.", "..#######", "..#######", "..#######", "..######.", ".#######.", ".#######.", "########.",
          ".######..", ".#####...", "...#....."},
         true},
        {"o filled, a speck of the next letter at its right",
         {"...#......#", ".#####....#", ".######...#", "########...", ".#######...", ".#######...", "..########.",
          "..########.", "..#########", "..########.", "..########.", "..#######..", "..######...", ".#######...",
          ".#######...", "########...", ".######....", ".#####.....", "...#......."},
         true},
        {"greater-than sign, thin strokes",
         {"##..........", "###.........", ".###........", "..###.......", "...###......", "....###.....",
          ".....###....", "......###...", ".......####.", "......###...", ".....###....", "....###.....",
          "...###......", "..###.......", ".###........", "###.........", "##.........."},
         false},
        {"greater-than sign, bold strokes",
         {"####..........", "#####.........", ".#####........", "..#####.......", "...#####......",
          "....#####.....", ".....#####....", "......#####...", ".......######.", "......#####...",
          ".....#####....", "....#####.....", "...#####......", "..#####.......", ".#####........",
          "#####.........", "####.........."},
         false},
        {"o with its counter open",
         {"..#####..", ".#######.", "###...###", "##.....##", "##.....##", "##.....##", "##.....##", "##.....##",
          "##.....##", "##.....##", "###...###", ".#######.", "..#####.."},
         false},
        {"too few rows", {"########.", ".#######.", "..######."}, false},
    };
    for (const Case& c : cases) {
        const auto [pixels, width, height, rowBytes] = ocntest::charImageOf(c.rows);
        EXPECT_EQ(ocn::showsFilledBowl(pixels, width, height, rowBytes), c.o) << c.name;
    }
    const std::vector<uint8_t> blank(400, 0);
    EXPECT_FALSE(ocn::showsFilledBowl(blank, 20, 20, 20));
    EXPECT_FALSE(ocn::showsFilledBowl({}, 0, 0, 0));
    // Solid ink is what a filled bowl looks like, so this buffer, half as long as its stated size
    // needs, must be refused for its length and shape before its ink counts.
    const std::vector<uint8_t> few(20, 1);
    EXPECT_FALSE(ocn::showsFilledBowl(few, 2, 20, 2)); // fewer rows than the image holds
    ocn::readFilledOs(nullptr, nullptr);
}

} // namespace
