// On a worn one-bit page of small type at 200 dpi the wear parts an a's hook
// from its bowl and the enlargement's darkening fills the bowl, so the
// recogniser reads a u: the paper under the hook, where a u's left stem
// runs down, shows the a.
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using wornpages::WornPageTest;
using wornpages::buildTemplates;
using wornpages::typeAt200;

namespace tk = glyphon::testkit;

// Three lines of a's and u's in 10-point URW Bookman (a face held out of
// every set, whose a ends its hook in a ball) at
// 200 dpi, worn as a photocopy and scanned with rough edges in two wears,
// read as a worn enlargement. With the parted hooks left as read, 59 of the
// 106 a's read right and 20 as u's; read as a's, 68 right and 11 as u's,
// while 14 of the 20 u's read right either way and none as an a.
TEST_F(WornPageTest, AnAWhoseHookTheWearPartedReadsAsA) {
  const std::string text =
      "A man sat at a table and ate a pear, as the band played a samba at the back of a vast hall.\n"
      "Our aunt was glad that the cat had had a nap, but the sun came out and dust ran up the hut.\n"
      "Paul, a tall lad, made a plan: walk as far as the canal, catch a carp, and have a bath at dusk.";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);
  wornpages::LetterPair asAndUs;
  auto& [as, asRight, asReadU, us, usRight, usReadA] = asAndUs;
  constexpr double kPoints = 10;
  for (unsigned seed : {5u, 12u}) {
    auto o = typeAt200(kPoints, 3);
    o.font = tk::Font::URWBookman;
    auto tp = tk::renderText(text, o);
    ASSERT_TRUE(tp) << "font not installed (scripts/deps.sh installs it): URW Bookman";
    tk::wearAsOfficeScan(tp->page, seed);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(t.worn);
    const std::u32string letters = wornpages::lettersOf(text);
    ASSERT_EQ(letters.size(), t.readAt.size());
    asAndUs.add(letters, t.readAt, U'a', U'u');
    std::printf("wear %u: %s\n", seed, std::string(t.text.begin(), t.text.end()).c_str());
  }
  std::printf("a: %d of %d right, %d read as u; u: %d of %d right, %d read as a\n", asRight, as, asReadU, usRight, us,
              usReadA);
  EXPECT_GE(asRight, 65);
  EXPECT_LE(asReadU, 14);
  EXPECT_GE(usRight, 14);
  EXPECT_EQ(usReadA, 0);
}

}  // namespace
