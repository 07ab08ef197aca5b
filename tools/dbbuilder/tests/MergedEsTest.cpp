// On a worn one-bit page of small type at 200 dpi an e's arc often merges
// with the letter before it: an r and the arc read as an n, an l and the arc
// as an h, an h and the arc as a wide h, and the rest of the e's bowl is a
// stub beside it read as a mark. Read as a worn enlargement, the merged
// character is cut again into the letter and the e.
#include "tools/dbbuilder/PengSet.h"
#include "tools/dbbuilder/WornGlyphs.h"
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using wornpages::WornPageTest;
using wornpages::buildTemplates;
using wornpages::inkedText;
using wornpages::lettersOf;
using wornpages::typeAt200;
namespace tk = glyphon::testkit;

// Of the e's after the letter `before`, how many read as e with the letter
// before them read right too.
struct PairTally {
  int pairs = 0, bothRight = 0;
};
PairTally pairsRead(const std::u32string& letters, const std::u32string& readAt, char32_t before) {
  PairTally t;
  for (size_t k = 1; k < letters.size() && k < readAt.size(); ++k)
    if (letters[k] == U'e' && letters[k - 1] == before) {
      ++t.pairs;
      t.bothRight += readAt[k] == U'e' && readAt[k - 1] == before;
    }
  return t;
}

// Three lines of 12-point type full of "re", worn as a photocopy and
// scanned with rough edges, whose wear joins most r's with the arc of the e
// after them: the two read as an n and the rest of the e's bowl as a mark.
// Read as a worn enlargement, the n is cut into the r and the e again.
TEST_F(WornPageTest, ArcMergedWithTheLetterBeforeReadsAsE) {
  const std::string text =
      "There were three green trees here, where the men were seen before the rain came over the\n"
      "hill; here and there the new stones were set near the gate, and none were lost there.\n"
      "The old tree line is there; the river is here; the sheep were kept where the field ends.";
  auto tp = tk::renderText(text, typeAt200(12, 3));
  ASSERT_TRUE(tp) << "run scripts/deps.sh";
  tk::wearAsOfficeScan(tp->page, 11);
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);

  const wornpages::Tally plain = wornpages::readWornPage(*tp, folder, false);
  const wornpages::Tally worn = wornpages::readWornPage(*tp, folder, true);
  const std::u32string letters = lettersOf(text);
  ASSERT_TRUE(worn.worn);
  ASSERT_EQ(plain.readAt.size(), letters.size());
  ASSERT_EQ(worn.readAt.size(), letters.size());
  const PairTally before = pairsRead(letters, plain.readAt, U'r'), after = pairsRead(letters, worn.readAt, U'r');
  std::printf("re: %d pairs, %d read right plainly, %d as worn; letters right %d and %d of %d\n", before.pairs,
              before.bothRight, after.bothRight, plain.right, worn.right, plain.letters);
  ASSERT_GE(before.pairs, 15);
  // the fault: read plainly, hardly an r and its e read as the two letters
  EXPECT_LE(before.bothRight * 5, before.pairs);
  // mended: read as worn, a third of them at least (the worn set's other
  // passes alone mend a sixth)
  EXPECT_GE(after.bothRight * 3, after.pairs);
  EXPECT_GT(worn.right, plain.right);
}

// A clean line at 200 dpi: its load finds no wear, and its h, n and m,
// before an e or not, read as the letters they are, none cut or joined.
TEST_F(WornPageTest, CleanPageKeepsItsH_N_AndM) {
  const std::string text = "The men came home when the rain began; none of them knew where the honey was kept.";
  auto tp = tk::renderText(text, typeAt200(10, 1));
  ASSERT_TRUE(tp) << "run scripts/deps.sh";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);

  const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true, 0.0);
  const std::u32string letters = lettersOf(text);
  EXPECT_FALSE(t.worn);
  EXPECT_EQ(t.merged, 0);
  EXPECT_EQ(t.pieces, 0);
  ASSERT_EQ(t.readAt.size(), letters.size());
  for (size_t k = 0; k < letters.size(); ++k) {
    if (letters[k] == U'h' || letters[k] == U'n' || letters[k] == U'm') {
      EXPECT_EQ(t.readAt[k], letters[k]) << "letter " << k;
    }
  }
  EXPECT_TRUE(t.text == inkedText(text)) << std::string(t.text.begin(), t.text.end());
}

}  // namespace
