// On a worn one-bit page of small type at 200 dpi the thin bar and lower
// curve of an e are never in the coarse pixels: the enlargement leaves its
// left side and the eye's arch and right side, open from the middle down,
// and the structural rules read an o, an r, a c, a u or an n. Such a shape
// standing within the x-height reads as e; an r, an o and an n keep their
// readings.
#include "libs/glyphon/latin/driver/BarlessEs.h"
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace barlesses {
namespace {

using wornpages::WornPageTest;
namespace tk = glyphon::testkit;

struct ShapeCase {
  const char* name;
  bool e;
  std::vector<std::string> rows;  // '#' ink, '.' paper
};

using wornpages::pixelsOf;

// Characters as a worn 10-point page of held-out type at 200 dpi leaves them,
// enlarged (neighbours' shards in their boxes included).
TEST(BarlessEShape, TellsTheWornEFromAnRAnOAndAnN) {
  const std::vector<ShapeCase> cases = {
      {"e read as o", true,
       {"............##...", "...####....####..", "..#####...######.", "..######.#######.", "#######..#######.",
        "########..#######", "########...######", "#######....######", "########...######", "########...#####.",
        "#######.....###..", "#######..........", "#######..........", "#######..........", "#######..........",
        "########.........", "#######..........", "########.........", "..######.........", "...####..........",
        "....##..........."}},
      {"e read as r", true,
       {".............###...", ".....#####..#####..", "...##############..", "...###############.",
        "..########.#######.", ".########..########", "########....#######", "########....#######",
        "..#######...######.", "..#######...#####..", "..#######...#####..", "..######.....####..",
        "..######......#....", "..######...........", "..######...........", "..######...........",
        ".#######...........", "..#######..........", "...#######.........", ".....#####.........",
        ".....####..........", ".......#..........."}},
      {"e read as u", true,
       {"....###....####...", "..######..######..", "..######..#######.", ".#######..#######.", ".######...########",
        ".######....#######", ".######....#######", ".#######...######.", ".#######....####..", ".#######.....##...",
        ".######...........", ".######...........", ".######...........", ".######...........", ".######...........",
        "#######...........", ".#######..........", "..######..........", "...####...........", ".....#............"}},
      {"n", false,
       {"...........###....", ".....###..######..", "....#############.", "....##############", "...######.########",
        "....####...#######", ".....##.....######", "............######", "............#####.", ".....##....#######",
        "....####...#######", "...######..######.", ".#######....######", ".#######....######", "########....######",
        ".#######....######", ".########...######", ".#######....######", ".########..#######", "..#######..#######",
        "..#######..#######", "...######...######", "....####.....####."}},
      {"r beside the shard of a letter", false,
       {"..........##........", "..##.....####.......", ".####...######....##", "#######..#######..##",
        "#######..#######.###", "########.########.##", ".#######.#######...#", "..##############....",
        "..##############....", "..##############....", "..######.#######....", "...###....######....",
        "..........######....", ".........#######....", ".........#######....", ".........######.....",
        ".........######.....", ".........#######....", ".........#######....", ".........########...",
        ".........#######....", "..........######....", "...........###......"}},
      {"r, its arm a blot", false,
       {"..###....", ".######..", "######...", "#######..", "#######..", "#######..", "######...",
        "######...", "#########", "########.", "########.", ".######..", "#######..", "########.",
        "########.", "########.", "########.", "########.", "########.", "########.", "########.",
        "########.", "#######..", "#######..", "#####....", "..#......"}},
      {"o", false,
       {".......##..............", "##....####.....###.....", "##..#######...#####....",
        "##########....######...", "##########....#######..", "#########......#######.",
        ".########......########", ".########......########", ".########......########",
        ".########......########", ".########......########", ".########.....#########",
        ".########.....#########", ".########.....#########", ".########......#######.",
        "..#######......######..", "..#######......######..", "...#######....#######..",
        "....######....######...", ".....####......####....", ".......#........#......"}},
  };
  for (const ShapeCase& c : cases) {
    const std::vector<uint8_t> pixels = pixelsOf(c.rows);
    const int width = static_cast<int>(c.rows.front().size()), height = static_cast<int>(c.rows.size());
    EXPECT_EQ(ocn::barlessEShape(pixels, width, height, width), c.e) << c.name;
  }
  // no image, or one smaller than its rows say, is no e
  EXPECT_FALSE(ocn::barlessEShape({}, 0, 0, 0));
  const std::vector<uint8_t> pixels = pixelsOf(cases.front().rows);
  const int width = static_cast<int>(cases.front().rows.front().size());
  EXPECT_FALSE(ocn::barlessEShape(std::span(pixels).first(pixels.size() / 2), width,
                                  static_cast<int>(cases.front().rows.size()), width));
}

// Three worn lines of 10-point type full of e's (wearAsOfficeScan seed 3):
// without the e's shape asked 3 of the 74 e's read as e, 48 as o, r, c, u
// or n, and 55 letters right. Read as worn, a third and more read as e, and
// no other letter reads as e for it.
TEST_F(WornPageTest, WornEWithoutItsBarReadsAsE) {
  constexpr int kLettersRightBefore = 55;
  constexpr std::u32string_view kOpenShapes = U"orcun";
  const std::string text =
      "The men said he had seen the hedge where the sheep fed; when he left the shed he held the\n"
      "key, and then she came here. He knew the theme: the hero seemed free, the heir he needed.\n"
      "There the eels were fed, here the deer were seen, where the bees went the tree bent over.";
  auto tp = tk::renderText(text, wornpages::typeAt200(10, 3));
  ASSERT_TRUE(tp) << "run scripts/deps.sh";
  tk::wearAsOfficeScan(tp->page, 3);
  const std::string folder = sandbox.path("dbs/");
  wornpages::buildTemplates(folder);

  const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
  const std::u32string letters = wornpages::lettersOf(text);
  ASSERT_TRUE(t.worn);
  ASSERT_EQ(t.readAt.size(), letters.size());
  int es = 0, right = 0, asOpen = 0, othersAsE = 0;
  for (size_t k = 0; k < letters.size(); ++k)
    if (letters[k] == U'e') {
      ++es;
      right += t.readAt[k] == U'e';
      asOpen += t.readAt[k] != 0 && kOpenShapes.find(t.readAt[k]) != kOpenShapes.npos;
    } else {
      othersAsE += t.readAt[k] == U'e';
    }
  std::printf("%d e's: %d read as e, %d as o, r, c, u or n; %d other letters as e; letters right %d of %d\n", es,
              right, asOpen, othersAsE, t.right, t.letters);
  ASSERT_EQ(es, 74);
  EXPECT_GE(right * 3, es);
  EXPECT_LE(asOpen * 3, es);
  EXPECT_EQ(othersAsE, 0);
  EXPECT_GE(t.right, kLettersRightBefore + es / 4);
}

}  // namespace
}  // namespace barlesses
