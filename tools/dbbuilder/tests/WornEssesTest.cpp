// On a worn one-bit page of small type at 200 dpi the thin arches of an s
// are never in the coarse pixels: the enlargement leaves the beak at its
// upper right, the left of its upper bowl and its spine thickened into a
// bar, and the structural rules read an arm on a stem, an r, or the stroke
// of a dollar sign. Such a shape, and a dollar sign, standing within the
// x-height reads as s; an r, an e and an o keep their readings.
#include "libs/glyphon/latin/driver/WornEsses.h"
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace wornesses {
namespace {

using wornpages::WornPageTest;
namespace tk = glyphon::testkit;

// A character image one byte a pixel from rows of '#' (ink) and '.'.
struct Art {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

Art artOf(const std::vector<std::string>& rows) {
  Art a;
  a.height = static_cast<int>(rows.size());
  a.width = static_cast<int>(rows.front().size());
  a.pixels = wornpages::pixelsOf(rows);
  return a;
}

struct ShapeCase {
  const char* name;
  bool ess;
  std::vector<std::string> rows;
};

// Characters as a worn 11-point page of held-out type at 200 dpi leaves them,
// enlarged (neighbours' shards in their boxes included).
TEST(WornEssShape, TellsTheWornSFromAnRAnEAndAnO) {
  const std::vector<ShapeCase> cases = {
      {"s, its arches gone", true,
       {"............##...", "...........####..", ".....##...#####..", "....####..######.", "...######.######.",
        "...######..#####.", "...######...###..", "...######........", "...######........", "...#######.......",
        ".#############...", "###############..", "################.", "....#############", ".....###########.",
        ".......#########.", "...........#####.", "...........#####.", "..........######.", "..........######.",
        "..........#######", "...........######", "...........#####.", ".............#..."}},
      {"s, its bowls thickened", true,
       {"...........#....", ".........####...", ".........#####..", "...#####.#####..", ".#############..",
        ".########.#####.", "########...###..", "########........", "########........", "########.#......",
        "############....", "#############...", ".#############..", ".############...", "...##########...",
        ".....##########.", "......#########.", "........#######.", ".........######.", ".........######.",
        ".........######.", ".........#######", ".........######.", "..........####.."}},
      {"r beside the shard of an e", false,
       {"...............#.........", "............#####........", "...........#######..###..",
        ".###......##############.", "#####.....###############", "######....###############",
        "#######...###############", ".########################", ".#################..####.",
        ".#################.......", ".################........", ".################........",
        ".#######..#######........", ".######...#######........", "..####.....######........",
        "..........#######........", "..........########.......", "..........########.......",
        "..........########.......", "##........########.......", "###.......########.......",
        "####......########.......", "####......########.......", "####......#########......",
        "###........#######.......", "##..........#####........"}},
      {"r, its arm a blot", false,
       {"..###....", ".######..", "######...", "#######..", "#######..", "#######..", "######...",
        "######...", "#########", "########.", "########.", ".######..", "#######..", "########.",
        "########.", "########.", "########.", "########.", "########.", "########.", "########.",
        "########.", "#######..", "#######..", "#####....", "..#......"}},
      {"e, its bar worn", false,
       {"....#####....####.....", "...#######...#####....", "..########..#######...", "..########...#######..",
        ".########...#########.", ".#######....##########", "########....##########", "#########...##########",
        "#########....########.", ".########....#######..", "#########.....######..", "########.......###....",
        "########..............", "########..............", "########..............", ".########.............",
        ".#############........", "...#############......", "...#############......", "...##############.....",
        "....############......", "....############......", ".....#########........", "......#..............."}},
      {"o", false,
       {"......#####....#####....", "....#######...#######...", "...#########..#######...",
        "..#########...#######...", "..#########....#########", "...######.......########",
        "...######........#######", "..#######........#######", ".########.......#######.",
        ".########.......#######.", "#########.......########", "#########.......########",
        ".########.......########", ".#########......########", "..########......########",
        "..########......########", "...########...##########", "...########..##########.",
        "....##################..", "....#################...", "......######.#######....",
        ".......####.............", "........##.............."}},
  };
  for (const ShapeCase& c : cases) {
    const Art a = artOf(c.rows);
    EXPECT_EQ(ocn::wornEssShape(a.pixels, a.width, a.height, a.width), c.ess) << c.name;
  }
  // no image, or one smaller than its rows say, is no s
  EXPECT_FALSE(ocn::wornEssShape({}, 0, 0, 0));
  const Art a = artOf(cases.front().rows);
  EXPECT_FALSE(ocn::wornEssShape(std::span(a.pixels).first(a.pixels.size() / 2), a.width, a.height, a.width));
}

// Worn pages of 11-point type full of s's, three lines each, as each read
// before the s's shape and the dollar's height were asked: how many s's
// read as r, as $ and right, and how many other letters read as s. Read as
// worn, at least two more s's read right, none as $, and no other letter
// more reads as s.
struct PageCase {
  unsigned seed;
  int asRBefore, asDollarBefore, rightBefore, othersBefore;
};

TEST_F(WornPageTest, WornSReadsAsNoROrDollar) {
  constexpr int kMended = 2;
  const std::vector<PageCase> cases = {{3, 9, 0, 34, 0}, {4, 6, 1, 40, 1}};
  const std::string text =
      "She sees his sister's dress; the glass vases sit across the seats. Miss Ross says this\n"
      "is best: sixty sacks of salt, six sets of stones, lists of costs, and masts as sails rise.\n"
      "Yes, those missions pass us, shells and seas, the mists suits the vessels' passes so.";
  const std::string folder = sandbox.path("dbs/");
  wornpages::buildTemplates(folder);
  const std::u32string letters = wornpages::lettersOf(text);
  for (const PageCase& c : cases) {
    auto tp = tk::renderText(text, wornpages::typeAt200(11, 3));
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, c.seed);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(t.worn);
    ASSERT_EQ(t.readAt.size(), letters.size());
    int esses = 0, right = 0, asR = 0, asDollar = 0, othersAsS = 0;
    for (size_t k = 0; k < letters.size(); ++k)
      if (letters[k] == U's') {
        ++esses;
        right += t.readAt[k] == U's';
        asR += t.readAt[k] == U'r';
        asDollar += t.readAt[k] == U'$';
      } else {
        othersAsS += t.readAt[k] == U's';
      }
    std::printf("seed %u, %d s's: %d read as s, %d as r, %d as $; %d other letters as s\n", c.seed, esses, right, asR,
                asDollar, othersAsS);
    ASSERT_EQ(esses, 68);
    EXPECT_LE(asR + asDollar, c.asRBefore + c.asDollarBefore - kMended) << "seed " << c.seed;
    EXPECT_EQ(asDollar, 0) << "seed " << c.seed;
    EXPECT_GE(right, c.rightBefore + kMended) << "seed " << c.seed;
    EXPECT_LE(othersAsS, c.othersBefore) << "seed " << c.seed;
  }
}

}  // namespace
}  // namespace wornesses
