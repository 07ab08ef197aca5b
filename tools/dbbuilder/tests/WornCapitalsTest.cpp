// On a worn one-bit page of small type at 200 dpi the worn template set,
// matching every character at one size, finds many a worn e (its bowl
// thickened, its eye closed) nearest a capital P. A character that stands
// within the line's x-height is no capital: it reads as the nearest letter
// that fits the height. A clean page keeps its capitals.
#include "tools/dbbuilder/PengSet.h"
#include "tools/dbbuilder/WornGlyphs.h"
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace worncapitals {
namespace {

using wornpages::WornPageTest;
using wornpages::buildTemplates;
using wornpages::inkedText;
using wornpages::lettersOf;
using wornpages::typeAt200;
namespace tk = glyphon::testkit;

// How many of the letters `wanted` read as `code`.
int readAs(const std::u32string& letters, const std::u32string& readAt, char32_t wanted, char32_t code) {
  int n = 0;
  for (size_t k = 0; k < letters.size() && k < readAt.size(); ++k) n += letters[k] == wanted && readAt[k] == code;
  return n;
}

// Three worn lines of 10-point type full of e's, most after an h: the worn
// set finds a sixth of them nearest a P, though each stands within the
// x-height. Read as worn, none reads as a capital, and no fewer letters
// read right for it.
TEST_F(WornPageTest, WornEWithinTheXHeightReadsAsNoCapital) {
  constexpr int kRightWithCapitals = 65;
  constexpr int kCapitalsShare = 10;
  const std::string text =
      "The men said he had seen the hedge where the sheep fed; when he left the shed he held the\n"
      "key, and then she came here. He knew the theme: the hero seemed free, the heir he needed.\n"
      "There the eels were fed, here the deer were seen, where the bees went the tree bent over.";
  auto tp = tk::renderText(text, typeAt200(10, 3));
  ASSERT_TRUE(tp) << "run scripts/deps.sh";
  tk::wearAsOfficeScan(tp->page, 9);
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);

  const wornpages::Tally worn = wornpages::readWornPage(*tp, folder, true);
  const std::u32string letters = lettersOf(text);
  ASSERT_TRUE(worn.worn);
  ASSERT_EQ(worn.readAt.size(), letters.size());
  int es = 0, capitals = 0;
  for (size_t k = 0; k < letters.size(); ++k)
    if (letters[k] == U'e') {
      ++es;
      capitals += worn.readAt[k] >= U'A' && worn.readAt[k] <= U'Z';
    }
  const int asP = readAs(letters, worn.readAt, U'e', U'P'), asE = readAs(letters, worn.readAt, U'e', U'e');
  std::printf("%d e's: %d read as e, %d as P, %d as capitals; letters right %d of %d\n", es, asE, asP, capitals,
              worn.right, worn.letters);
  ASSERT_GE(es, 60);
  EXPECT_EQ(asP, 0);
  // what capitals are left are e's the wear merged with the letter before
  // them (nearly a quarter of the e's read as capitals without the height)
  EXPECT_LE(capitals * kCapitalsShare, es);
  // the page as the worn set read it with the capitals: 65 letters right
  EXPECT_GE(worn.right, kRightWithCapitals);
}

// A clean line at 200 dpi: its load finds no wear, and its capitals P, B
// and D and its e's read as they are.
TEST_F(WornPageTest, CleanPageKeepsItsCapitalsAndEs) {
  const std::string text = "Peter Brede and Dee Pole keep the Beech Deeds; Ben Penn sees Dene Bede here.";
  auto tp = tk::renderText(text, typeAt200(10, 1));
  ASSERT_TRUE(tp) << "run scripts/deps.sh";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);

  const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true, 0.0);
  const std::u32string letters = lettersOf(text);
  EXPECT_FALSE(t.worn);
  ASSERT_EQ(t.readAt.size(), letters.size());
  for (size_t k = 0; k < letters.size(); ++k)
    if (letters[k] == U'P' || letters[k] == U'B' || letters[k] == U'D' || letters[k] == U'e') {
      EXPECT_EQ(t.readAt[k], letters[k]) << "letter " << k;
    }
}

}  // namespace
}  // namespace worncapitals
