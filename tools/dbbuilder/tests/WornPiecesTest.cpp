// On a worn one-bit page of small type at 200 dpi the engine's enlarged page
// shows many letters in pieces (an e as an arc and the stub of its bowl, an
// o as two arcs, an h or an n as two stems); read as a worn enlargement,
// the pieces read as one letter again.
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
using wornpages::typeAt200;

// Two lines of 10-point Liberation Serif (a face held out of every set) at
// 200 dpi, worn as a photocopy and scanned with rough edges, read with the
// worn set beside the engine's templates: once as the engine reads any
// enlarged page, once as a worn enlargement.
namespace tk = glyphon::testkit;

// Three lines worn as a photocopy and scanned with rough edges, read with
// the worn set: once as the engine reads any enlarged page, once as a worn
// enlargement. Read as worn, far fewer letters come in pieces, more read
// right, and the reading is nearer the text.
TEST_F(WornPageTest, LettersInPiecesReadWhole) {
  const std::string text =
      "The green trees were seen here when the evening breeze came over the meadow and\n"
      "the men went home; none of them knew the old stone house where the honey was kept.\n"
      "A clerk (of the music) climbed to the little library to click the lights on.";
  auto tp = tk::renderText(text, typeAt200(10, 3));
  ASSERT_TRUE(tp) << "run scripts/deps.sh";
  tk::wearAsOfficeScan(tp->page, 11);
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);

  const wornpages::Tally plain = wornpages::readWornPage(*tp, folder, false);
  const wornpages::Tally worn = wornpages::readWornPage(*tp, folder, true);
  const std::u32string truth = inkedText(text);
  const size_t editsPlain = wornpages::editsBetween(plain.text, truth);
  const size_t editsWorn = wornpages::editsBetween(worn.text, truth);
  std::printf(
      "worn page: %d of %d letters in pieces read plainly, %d read as worn; right %d and %d; merged %d "
      "and %d; edits %zu and %zu of %zu\n",
      plain.pieces, plain.letters, worn.pieces, plain.right, worn.right, plain.merged, worn.merged, editsPlain,
      editsWorn, truth.size());
  ASSERT_TRUE(worn.worn);
  ASSERT_GT(plain.letters, 100);
  EXPECT_EQ(worn.letters, plain.letters);
  // the fault: a letter in six or more comes in pieces
  EXPECT_GE(plain.pieces * 6, plain.letters);
  // mended: at most two thirds as many, more letters right, fewer edits
  EXPECT_LE(worn.pieces * 3, plain.pieces * 2);
  EXPECT_GT(worn.right, plain.right);
  EXPECT_LT(editsWorn, editsPlain);
}

// Lines thick with e's, worn as the page above: the e's the wear left as an
// arc and the stub of its bowl read as e once joined, whatever the
// structural rules make of the two, and keep that reading through the
// passes after the join (the worn set, made of whole worn e's, finds such
// an e nearer an o, a u or an m). Each wear of the table is its own page.
TEST_F(WornPageTest, EsJoinedFromArcAndStubStayEs) {
  const std::string text =
      "the three green trees were seen here where the deep creek meets the sea\n"
      "every evening the seven sheep went over the steep hedge between the fences\n"
      "she needed ten eggs, the cheese and the beer here before the seventh evening";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);
  // each wear, and how many of the page's 68 e's read as e at least (the
  // join left to the structural rules' say, and undone by the worn set, read
  // 23 and 12 of them)
  struct Case {
    unsigned seed;
    int leastRight;
  };
  for (const Case& k : {Case{11, 28}, Case{23, 17}}) {
    auto tp = tk::renderText(text, typeAt200(10, 3));
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, k.seed);
    const wornpages::Tally worn = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(worn.worn);
    const std::u32string letters = wornpages::lettersOf(text);
    ASSERT_EQ(worn.readAt.size(), letters.size());
    int es = 0, esRight = 0;
    for (size_t i = 0; i < letters.size(); ++i)
      if (letters[i] == U'e') {
        ++es;
        esRight += worn.readAt[i] == U'e';
      }
    std::printf("wear %u: %d of %d e's read as e\n", k.seed, esRight, es);
    EXPECT_GE(esRight, k.leastRight) << "wear " << k.seed;
  }
}

// The same line clean at 200 dpi: its load finds no wear, and its c before
// a bracket, its cl and li read as the letters they are, none joined.
TEST_F(WornPageTest, CleanPageKeepsItsNarrowLetters) {
  const std::string text = "A clerk (of the music) climbed to the little library to click the lights on.";
  auto tp = tk::renderText(text, typeAt200(10, 1));
  ASSERT_TRUE(tp) << "run scripts/deps.sh";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);

  const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true, 0.0);
  const std::u32string truth = inkedText(text);
  EXPECT_FALSE(t.worn);
  EXPECT_EQ(t.merged, 0);
  EXPECT_EQ(t.pieces, 0);
  EXPECT_LE(wornpages::editsBetween(t.text, truth), truth.size() / 20) << std::string(t.text.begin(), t.text.end());
}

}  // namespace
