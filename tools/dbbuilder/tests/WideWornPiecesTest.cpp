// On a worn one-bit page of small type at 200 dpi the enlargement thickens
// what the wear leaves of a letter, so an arched or round letter (an h, an
// n, an o, an e as its arc and the stub of its bowl) stands wider than the
// x-height and a quarter: its two pieces must still be read as one letter.
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using wornpages::WornPageTest;
using wornpages::WornWordsTest;
using wornpages::buildTemplates;
using wornpages::inkedText;
using wornpages::typeAt200;

namespace tk = glyphon::testkit;

// Three lines of arched and round letters in 9-point Liberation Serif (a
// face held out of every set) at 200 dpi, worn as a photocopy and scanned
// with rough edges in two wears, read as a worn enlargement. With the wide
// letters' pieces left apart the two pages read 157 letters right, 46 in
// pieces, in 233 edits; read whole, 161, 43 and 222.
TEST_F(WornPageTest, WideLettersInPiecesReadWhole) {
  const std::string text =
      "The harbour town of the north was home to many honest men who ran the mill\n"
      "and the mine; one of them shown the hound how to hunt on the moor at noon.\n"
      "Then the rain ran down from the hill onto the houses, and none went out.";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);
  const std::u32string truth = inkedText(text);
  int right = 0, pieces = 0;
  size_t edits = 0;
  for (unsigned seed : {11u, 12u}) {
    auto tp = tk::renderText(text, typeAt200(9, 3));
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, seed);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(t.worn);
    right += t.right;
    pieces += t.pieces;
    edits += wornpages::editsBetween(t.text, truth);
    std::printf("wear %u: %d of %d letters right, %d in pieces; %s\n", seed, t.right, t.letters, t.pieces,
                std::string(t.text.begin(), t.text.end()).c_str());
  }
  EXPECT_GE(right, 160);
  EXPECT_LE(pieces, 44);
  EXPECT_LE(edits, 226u);
}

// The same wear on two lines of common words whose arched and round letters
// the wear parts into stems (9-point Liberation Serif, held out of every
// set), read with the English dictionary beside the engine as an
// installation has it: a word the pieces leave unknown is read with the
// joins that make it known. With the pieces left apart the two pages read
// 95 letters right in 181 edits; with the word's joins 98 in 173.
TEST_F(WornWordsTest, PartedLettersOfUnknownWordsReadWhole) {
  const std::string text =
      "then the man who owned the mill had seen him run home on the hill when the\n"
      "sun shone on the moor; now the hound and the horse rest in the house at noon.";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);
  const std::u32string truth = inkedText(text);
  int right = 0;
  size_t edits = 0;
  for (unsigned seed : {11u, 12u}) {
    auto tp = tk::renderText(text, typeAt200(9, 2));
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, seed);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(t.worn);
    const size_t pageEdits = wornpages::editsBetween(t.text, truth);
    right += t.right;
    edits += pageEdits;
    std::printf("wear %u: %d of %d letters right in %zu edits; %s\n", seed, t.right, t.letters, pageEdits,
                std::string(t.text.begin(), t.text.end()).c_str());
  }
  EXPECT_GE(right, 97);
  EXPECT_LE(edits, 177u);
}

}  // namespace
