// On a worn one-bit page of small type at 200 dpi the thin hook and bar of
// an f are never in the coarse pixels: the enlargement leaves its stem
// alone, rising above the x-line as a t's does, and the recogniser reads a
// t. A t keeps its foot curling out right of the stem, where the f's stem
// stands bare; such a stem in a word the dictionary knows with the f (and
// not as read) reads as f, and the t's with their feet keep their readings.
#include "libs/glyphon/latin/driver/BareStems.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace barestems {
namespace {

using wornpages::WornPageTest;
using wornpages::WornWordsTest;
namespace tk = glyphon::testkit;

struct ShapeCase {
  const char* name;
  bool bare;
  std::vector<std::string> rows;  // '#' ink, '.' paper
  bool foot = !bare;               // whether its lower fifth reaches right of the stem
};

using wornpages::pixelsOf;

// Characters read as t on a worn 11-point page of held-out type at 200 dpi,
// enlarged, on lines of small letters 24 rows high.
TEST(BareStemShape, TellsTheWornFFromATWithItsFoot) {
  constexpr int kXHeight = 24;
  const std::vector<ShapeCase> cases = {
      {"f read as t", true,
       {".....###...", "....#####..", "...#######.", "...#######.", "..########.", "..########.", "..########.",
        "..########.", ".#########.", ".#########.", "##########.", ".##########", ".#########.", "..########.",
        "..#######..", "..#######..", "..#######..", "..########.", "..########.", "..########.", "..########.",
        "..########.", "..########.", "..#########", "..########.", "..########.", "..########.", "..########.",
        "..########.", "..#######..", "..#######..", "..######...", "...####...."}},
      {"f read as t, the stub of its bar left", true,
       {".....##....", "....####...", "...######..", "..#######..", ".########..", ".########..", ".########..",
        ".########..", ".########..", "##########.", "###########", "###########", "##########.", "#########..",
        ".########..", ".########..", ".########..", ".########..", ".########..", ".########..", ".########..",
        ".########..", ".########..", ".########..", ".########..", ".#########.", ".#########.", ".#########.",
        ".########..", ".########..", "..#######..", "...######..", "....####...", ".....##...."}},
      {"f read as t at a word's end", true,
       {"....####..", "...#####..", "...######.", "...#####..", "..#######.", ".########.", ".#######..",
        ".########.", ".########.", ".########.", "##########", "##########", "##########", "#########.",
        ".#######..", ".########.", "..#######.", "..########", ".#########", ".#########", "#########.",
        ".########.", ".########.", ".########.", ".########.", ".########.", "##########", ".#########",
        ".#########", ".########.", "#########.", ".########.", ".########.", ".....###.."}},
      {"t", false,
       {"...###.......", "..#####......", ".########....", ".########....", ".#########...", ".########....",
        ".########....", ".########....", ".########....", "#########....", "#########....", "#########....",
        ".########....", ".########....", ".########....", ".########....", ".########....", ".########....",
        ".########....", ".########....", ".##########..", ".###########.", "..###########", "..###########",
        "...##########", "....#########", ".....########", ".......##.#.."}},
      {"t, its foot thin", false,
       {".....#.......", "....####.....", "...#####.....", "..#######....", "..#######....", ".#########...",
        "##########...", "#########....", "##########...", ".########....", ".########....", ".########....",
        ".########....", ".########....", ".########....", ".#######.....", ".######......", ".######......",
        ".#######.....", ".########....", ".########....", "###########..", "############.", ".############",
        "..###########", "...##########", "...#########.", ".....######..", ".......#....."}},
      {"t, its bar gone", false,
       {"....###......", "..######.....", ".######......", ".######......", ".#######.....", ".########....",
        "#########....", "#########....", "########.....", "#########....", "#########....", "#########....",
        "########.....", "########.....", "########.....", "########.....", "########.....", "########.....",
        ".#######.....", ".#######.....", ".#######.....", "###########..", "############.", ".############",
        "..###########", "..###########", "..##########.", "...########.."}},
      // (a worn f of a face whose f's bar reaches right of the stem as a
      // t's does keeps the stub of it, but no foot)
      {"f read as t, the stub of its bar reaching right",
       false,
       {"..####....", ".######...", ".######...", ".######...", ".######...", ".#######..", ".########.",
        "#########.", "##########", "#########.", ".########.", ".######...", ".######...", ".######...",
        ".######...", ".######...", ".######...", ".######...", ".######...", ".######...", ".######...",
        ".######...", ".######...", ".######...", "..#####...", "..#####...", "....#....."},
       false},
  };
  for (const ShapeCase& c : cases) {
    const std::vector<uint8_t> pixels = pixelsOf(c.rows);
    const int width = static_cast<int>(c.rows.front().size()), height = static_cast<int>(c.rows.size());
    EXPECT_EQ(ocn::bareStemShape(pixels, width, height, width, kXHeight), c.bare) << c.name;
    const ocn::StemShape shape = ocn::stemShapeOf(pixels, width, height, width, kXHeight);
    EXPECT_TRUE(shape.stem) << c.name;
    EXPECT_EQ(shape.foot, c.foot) << c.name;
  }
  // no image, one smaller than its rows say, or no x-height to measure by is no bare stem
  EXPECT_FALSE(ocn::bareStemShape({}, 0, 0, 0, kXHeight));
  const std::vector<uint8_t> pixels = pixelsOf(cases.front().rows);
  const int width = static_cast<int>(cases.front().rows.front().size());
  const int height = static_cast<int>(cases.front().rows.size());
  EXPECT_FALSE(ocn::bareStemShape(std::span(pixels).first(pixels.size() / 2), width, height, width, kXHeight));
  EXPECT_FALSE(ocn::bareStemShape(pixels, width, height, width, 0));
  EXPECT_FALSE(ocn::stemShapeOf({}, 0, 0, 0, kXHeight).stem);
}

// Three lines full of f's, worn at 11 points with seed 2 and at 9 points
// with seed 4, read with the English dictionary: without the pass 18 of
// their 92 f's read as t, 1 as f, and 179 letters right; no other letter
// reads as f. Read with it, f's read as t fall by a third and more.
TEST_F(WornPageTest, WornFWithoutItsHookReadsAsNoT) {
  constexpr int kAsTBefore = 18, kRightBefore = 1, kLettersRightBefore = 179;
  constexpr int kMended = 6;
  struct PageCase {
    double points;
    unsigned seed;
  };
  const std::string text =
      "Five of the fifty fine fish left for the far fjord; of course the fox fled from the fire.\n"
      "A flock of flies flew off before the fog; a fair offer of food for the family of four.\n"
      "Fred often found the form of a leaf; if the staff of the office fail, feel free to fix it.";
  // the pass asks the dictionary, which the recognition opens beside its databases
  sandbox.write("dbs/wordlist/English/ssceam2.clx", "en_US\n");
  const std::string folder = sandbox.path("dbs/");
  wornpages::buildTemplates(folder);
  ASSERT_EQ(InitialSpellingChecker(folder.c_str(), OCN_LANG_ENGLISH), 1);
  const std::u32string letters = wornpages::lettersOf(text);
  int fs = 0, right = 0, asT = 0, othersAsF = 0, lettersRight = 0;
  for (const PageCase& c : {PageCase{11, 2}, PageCase{9, 4}}) {
    auto tp = tk::renderText(text, wornpages::typeAt200(c.points, 3));
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, c.seed);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(t.worn);
    ASSERT_EQ(t.readAt.size(), letters.size());
    for (size_t k = 0; k < letters.size(); ++k)
      if (letters[k] == U'f') {
        ++fs;
        right += t.readAt[k] == U'f';
        asT += t.readAt[k] == U't';
      } else {
        othersAsF += t.readAt[k] == U'f';
      }
    lettersRight += t.right;
  }
  TerminateSpellingChecker();
  std::printf("%d f's: %d read as f, %d as t; %d other letters as f; letters right %d\n", fs, right, asT, othersAsF,
              lettersRight);
  ASSERT_EQ(fs, 2 * 46);
  EXPECT_LE(asT, kAsTBefore - kMended);
  EXPECT_GE(right, kRightBefore + kMended);
  EXPECT_EQ(othersAsF, 0);
  EXPECT_GE(lettersRight, kLettersRightBefore + kMended);
}

// Lines of words the dictionary knows with an f and with a t alike ("for"
// and "tor", "fact" and "tact", "far" and "tar") among words whose t's keep
// their feet, in 10-point P052 (a face whose worn f keeps the stub of its
// bar as its t does) in four wears, read with the dictionary: only the foot
// tells the worn f from the t there. Without the foot's say the pages read
// 28 of their 76 f's as f and 21 as t, and 2 of their 200 t's as f; with
// it 33 f's as f, 16 as t, and no more t's as f.
TEST_F(WornWordsTest, FootlessStemsOfWordsKnownEitherWayReadAsF) {
  const std::string text =
      "the fact is that the far farm was for sale, but the fan of the team sat at the table for tea.\n"
      "that fine fact made the cat sit tight; for the tent was too far to fit the tall men at the gate.\n"
      "it is a fact that the fat fox ran far from the fort, for the hunter set out to get it at two.";
  const std::string folder = sandbox.path("dbs/");
  wornpages::buildTemplates(folder);
  const std::u32string letters = wornpages::lettersOf(text);
  int fs = 0, right = 0, asT = 0, ts = 0, tsAsF = 0;
  for (const unsigned seed : {2u, 4u, 7u, 11u}) {
    auto options = wornpages::typeAt200(10, 3);
    options.font = tk::Font::P052;
    auto tp = tk::renderText(text, options);
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, seed);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(t.worn);
    ASSERT_EQ(t.readAt.size(), letters.size());
    for (size_t k = 0; k < letters.size(); ++k)
      if (letters[k] == U'f') {
        ++fs;
        right += t.readAt[k] == U'f';
        asT += t.readAt[k] == U't';
      } else if (letters[k] == U't') {
        ++ts;
        tsAsF += t.readAt[k] == U'f';
      }
  }
  std::printf("%d f's: %d read as f, %d as t; %d of %d t's as f\n", fs, right, asT, tsAsF, ts);
  ASSERT_EQ(fs, 4 * 19);
  EXPECT_GE(right, 32);
  EXPECT_LE(asT, 17);
  EXPECT_LE(tsAsF, 2);
}

}  // namespace
}  // namespace barestems
