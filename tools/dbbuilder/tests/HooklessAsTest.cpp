// On a worn one-bit page of small type at 200 dpi the thin arch of an a's
// hook is never in the coarse pixels: the enlargement leaves its stem down
// the right side and its bowl at the lower left under paper, and the
// recogniser reads a d (or a J, a 3, an n) there, though the stem stops at
// the x-line. Such a shape standing within the x-height reads as a; the
// letters of the x-height beside it keep their readings.
#include "libs/glyphon/latin/driver/HooklessAs.h"
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace hooklessas {
namespace {

using wornpages::WornPageTest;
namespace tk = glyphon::testkit;

struct ShapeCase {
  const char* name;
  bool a;
  std::vector<std::string> rows;  // '#' ink, '.' paper
};

using wornpages::pixelsOf;

// The art with a shard of the letter before it in its top left corner, a
// column of ink from its third row to its seventh.
std::vector<std::string> withShard(const std::vector<std::string>& rows) {
  constexpr size_t kShardFrom = 2, kShardTo = 7;
  std::vector<std::string> out;
  for (size_t r = 0; r < rows.size(); ++r) out.push_back((r >= kShardFrom && r < kShardTo ? "#" : ".") + rows[r]);
  return out;
}

// Characters standing within the x-height as a worn 9-point page of
// held-out type at 200 dpi leaves them, enlarged.
TEST(HooklessAShape, TellsTheWornAFromTheOtherSmallLetters) {
  std::vector<ShapeCase> cases = {
      {"a read as d", true,
       {"..........###...", ".........#####..", "........#######.", "........#######.", "........#######.",
        "........########", "........#######.", "..#.....#######.", "#####..########.", ".####...########",
        ".#####..#######.", ".#####..#######.", ".##############.", ".##############.", ".##############.",
        "#####.#########.", "..#.....######..", "..........###..."}},
      {"a read as d beside a stop", true,
       {"...........##...", "..........####..", ".........######.", ".........#######", ".........#######",
        ".........#######", ".........#######", ".........#######", "....##..########", "...####.#######.",
        "..#############.", ".##############.", "#######..######.", "#######.#######.", "###############.",
        ".###############", ".#####..########", "...#.....######.", ".............#.."}},
      {"a read as n", true,
       {".........#####..", ".........######.", "........########", ".........#######", ".........#######",
        ".........#######", ".........#######", "....##...#######", "...####.#######.", "...#####.######.",
        "..#####..######.", "..#####..#######", "..#####..#######", "#######..#######", "######..########",
        "######...#######", ".###.....######.", "...........###.."}},
      {"n", false,
       {"..###.............", ".######...........", "########.....####.", "########....######", "#########...######",
        ".#######....######", "...#####....######", "...#####....######", "...#####....######", "...#####....######",
        "...#####....######", "...#####....######", "...#####....######", "...#####....######", "..######....######",
        ".#######....######", ".#######...#######", "########...#######", ".######....#######", ".#####......##.#.."}},
      {"u", false,
       {"..###.............", ".######...........", "########......#...", ".#######....#####.", ".########...#####.",
        ".#######....######", ".#######....####..", ".#######....####..", ".#######....####..", ".#######....####..",
        "#########...####..", ".#######.....###..", ".#######....####..", ".#######...#####..", ".#######...#######",
        ".#######..########", "..######...######.", "..######...#######", "...####.....#####.", ".....#.......####."}},
      {"o", false,
       {".....####....###......", "....#####...######....", "...#######..######....", "..#######...#########.",
        ".########....########.", "#######.......########", "#######.......#######.", "#######.......#######.",
        ".######.......#######.", ".######.......#######.", ".######.......#######.", ".#######......######..",
        ".########....#######..", ".########...#######...", "...#######..######....", "....#####....####.....",
        "....#####.....#.......", "......#..............."}},
      {"e", false,
       {"....##............", "...####....####...", "..######...#####..", ".########.#######.", "#########..######.",
        "########...#######", ".######....######.", ".######....######.", ".#######...#####..", ".#######....####..",
        ".#######.....##...", "#######...........", "#######...........", "#########.........", ".#########........",
        "..########........", "...#######........", "....######........", ".....####........."}},
      {"c", false,
       {".....####.", "....#####.", "....######", ".########.", "#########.", "#######...", "#######...",
        ".######...", ".######...", ".######...", ".######...", ".#######..", "..#######.", "..#######.",
        "....######", ".....####.", "......##.."}},
      {"r", false,
       {"..###........", ".######......", "############.", "#############", ".############", "############.",
        ".##########..", ".#######.....", ".#######.....", ".########....", ".########....", ".########....",
        ".########...#", ".#######....#", ".########...#", ".#######....#", ".#######....#", ".#######.....",
        "..#####......", "...###......."}},
      {"s", false,
       {"....#..........", "..#####........", ".######........", ".#######.......", "########.......",
        ".###########...", ".############..", "..############.", "...############", "....###########",
        "#.....#########", "#.......######.", "#.###....#####.", "######...#####.", ".######..#####.",
        ".######..#####.", "..####....####.", "....#......#..."}},
  };
  cases.push_back({"a read as d, a shard before it", true, withShard(cases.front().rows)});
  for (const ShapeCase& c : cases) {
    const std::vector<uint8_t> pixels = pixelsOf(c.rows);
    const int width = static_cast<int>(c.rows.front().size()), height = static_cast<int>(c.rows.size());
    EXPECT_EQ(ocn::hooklessAShape(pixels, width, height, width), c.a) << c.name;
  }
  // no image, or one smaller than its rows say, is no a
  EXPECT_FALSE(ocn::hooklessAShape({}, 0, 0, 0));
  const std::vector<uint8_t> pixels = pixelsOf(cases.front().rows);
  const int width = static_cast<int>(cases.front().rows.front().size());
  EXPECT_FALSE(ocn::hooklessAShape(std::span(pixels).first(pixels.size() / 2), width,
                                   static_cast<int>(cases.front().rows.size()), width));
}

// Three lines of 9-point type full of a's, worn with seeds 1, 3 and 4:
// without the pass 13 of their 189 a's read as d, 74 as a, and 249 letters
// right; 8 other letters read as a. Read with it, a's read as d fall by a
// quarter and more, and no other letter reads as a for it.
TEST_F(WornPageTest, WornAWithoutItsHookReadsAsNoD) {
  constexpr int kAsDBefore = 13, kRightBefore = 74, kLettersRightBefore = 249, kOthersAsABefore = 8;
  constexpr int kMended = 3;
  const std::string text =
      "A man had a cat and a hat; at last the cat sat and ate a bag of salt and grass at a farm.\n"
      "Anna and Paula walk past a canal, a lake and a park as rain falls fast on a vast plain.\n"
      "Each day a baker bakes bread and a tailor makes a coat; Alan said that a map was bad at sea.";
  const std::string folder = sandbox.path("dbs/");
  wornpages::buildTemplates(folder);
  const std::u32string letters = wornpages::lettersOf(text);
  int as = 0, right = 0, asD = 0, othersAsA = 0, lettersRight = 0;
  for (unsigned seed : {1u, 3u, 4u}) {
    auto tp = tk::renderText(text, wornpages::typeAt200(9, 3));
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, seed);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(t.worn);
    ASSERT_EQ(t.readAt.size(), letters.size());
    for (size_t k = 0; k < letters.size(); ++k)
      if (letters[k] == U'a') {
        ++as;
        right += t.readAt[k] == U'a';
        asD += t.readAt[k] == U'd';
      } else {
        othersAsA += t.readAt[k] == U'a';
      }
    lettersRight += t.right;
  }
  std::printf("%d a's: %d read as a, %d as d; %d other letters as a; letters right %d\n", as, right, asD, othersAsA,
              lettersRight);
  ASSERT_EQ(as, 3 * 63);
  EXPECT_LE(asD, kAsDBefore - kMended);
  EXPECT_GE(right, kRightBefore + kMended);
  EXPECT_LE(othersAsA, kOthersAsABefore);
  EXPECT_GE(lettersRight, kLettersRightBefore + kMended);
}

}  // namespace
}  // namespace hooklessas
