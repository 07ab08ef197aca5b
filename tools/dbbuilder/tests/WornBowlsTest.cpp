// On a worn one-bit page of small type at 200 dpi the wear takes the lower
// join of a b's bowl to its stem, and the recogniser reads an h: the bowl
// still curves in at its foot, where an h's leg stands straight, and the
// dictionary knows the word with the b.
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using wornpages::WornPageTest;
using wornpages::buildTemplates;
using wornpages::typeAt200;

namespace tk = glyphon::testkit;

// Three lines of b's and h's in 9-point URW Bookman (a face held out of
// every set) at 200 dpi, worn as a photocopy and scanned with rough edges in
// two wears, read as a worn enlargement with the dictionary open. With the
// opened bowls left as read, 14 of the 60 b's read right and 30 as h's; read
// as b's where the dictionary knows the word with the b, 20 right and 24 as
// h's (the others stand in words the wear took other letters of), while 34
// of the 50 h's read right either way and none as a b.
TEST_F(WornPageTest, ABWhoseBowlTheWearOpenedReadsAsB) {
  const std::string text =
      "The boy bought a big boat, but the brown bear climbed the bank behind the barn by the bay.\n"
      "He had a bath, and both of them held the bowl before the bus brought them back to the hut.\n"
      "She baked bread, but her brother began to bind the books of the library with his best belt.";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);
  // the English dictionary beside the templates, as an installation has it
  sandbox.write("dbs/wordlist/English/ssceam2.clx", "en_US\n");
  wornpages::LetterPair bsAndHs;
  auto& [bs, bsRight, bsReadH, hs, hsRight, hsReadB] = bsAndHs;
  constexpr double kPoints = 9;
  for (unsigned seed : {5u, 12u}) {
    auto o = typeAt200(kPoints, 3);
    o.font = tk::Font::URWBookman;
    auto tp = tk::renderText(text, o);
    ASSERT_TRUE(tp) << "font not installed (scripts/deps.sh installs it): URW Bookman";
    tk::wearAsOfficeScan(tp->page, seed);
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(folder.c_str(), OCN_LANG_ENGLISH), 1);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    TerminateSpellingChecker();
    ASSERT_TRUE(t.worn);
    const std::u32string letters = wornpages::lettersOf(text);
    ASSERT_EQ(letters.size(), t.readAt.size());
    bsAndHs.add(letters, t.readAt, U'b', U'h');
    std::printf("wear %u: %s\n", seed, std::string(t.text.begin(), t.text.end()).c_str());
  }
  std::printf("b: %d of %d right, %d read as h; h: %d of %d right, %d read as b\n", bsRight, bs, bsReadH, hsRight, hs,
              hsReadB);
  EXPECT_GE(bsRight, 18);
  EXPECT_LE(bsReadH, 26);
  EXPECT_GE(hsRight, 34);
  EXPECT_EQ(hsReadB, 0);
}

}  // namespace
