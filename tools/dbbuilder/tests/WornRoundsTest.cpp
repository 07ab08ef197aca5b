// On a worn one-bit page of small type at 200 dpi the wear takes the thin
// top and foot of a round letter, and its two arcs are read as two narrow
// letters or each run into the letter beside it ("doors" read "dlw1rs",
// "cost" "cist"). Read as a worn enlargement with the dictionary beside
// the engine, the run of halves is read whole again where that makes the
// word known.
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using wornpages::WornWordsTest;
using wornpages::buildTemplates;
using wornpages::inkedText;
using wornpages::lettersOf;
using wornpages::typeAt200;

namespace tk = glyphon::testkit;

constexpr std::u32string_view kRoundLetters = U"oace";

// Two lines of common words thick with o's and a's in 11-point Liberation
// Serif (a face held out of every set), in three wears, read as a worn
// enlargement with the dictionary. With the halves left apart the three
// pages read 88 of their 162 round letters right in 162 edits; read whole,
// 94 in 155; with the word search reading the halves too (beside the
// other faults of a word they alone do not make known), 96 in 153.
TEST_F(WornWordsTest, RoundLettersInHalvesReadWhole) {
  const std::string text =
      "the doors of the old school stood open and a good road ran along the coast to\n"
      "a room above the cold pool where the boats of four poor sailors lay at anchor.";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);
  const std::u32string truth = inkedText(text);
  const std::u32string letters = lettersOf(text);
  int rounds = 0, roundsRight = 0;
  size_t edits = 0;
  for (unsigned seed : {11u, 12u, 23u}) {
    auto tp = tk::renderText(text, typeAt200(11, 2));
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, seed);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(t.worn);
    ASSERT_EQ(t.readAt.size(), letters.size());
    for (size_t k = 0; k < letters.size(); ++k)
      if (kRoundLetters.find(letters[k]) != kRoundLetters.npos) {
        ++rounds;
        roundsRight += t.readAt[k] == letters[k];
      }
    const size_t pageEdits = wornpages::editsBetween(t.text, truth);
    edits += pageEdits;
    std::printf("wear %u: %d of %d round letters right so far, %zu edits; %s\n", seed, roundsRight, rounds, pageEdits,
                std::string(t.text.begin(), t.text.end()).c_str());
  }
  EXPECT_GE(roundsRight, 95);
  EXPECT_LE(edits, 155u);
}

}  // namespace
