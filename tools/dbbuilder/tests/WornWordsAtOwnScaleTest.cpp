// A worn one-bit page of a light old-style face at 300 dpi loses its
// hairlines, and read again from its pixels blurred and darkened at their
// own scale many of its words still hold a fault or two ("3pplss" for
// apples, "wail" for wall). Read with the dictionary beside the engine,
// such a word is read as the cheapest spelling of its letters' nearest
// readings that the dictionary knows, as a worn enlargement's words are.
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using wornpages::WornWordsTest;
using wornpages::buildTemplates;
using wornpages::inkedText;

namespace tk = glyphon::testkit;

// Two lines of common words in two light old-style faces at four sizes,
// each in two wears, read again at their own scale with the dictionary.
// With the words left as their letters read, the eight pages read in 307
// edits; with the word search, in 295.
TEST_F(WornWordsTest, WornWordsOfAPageReadAtItsOwnScaleReadAsKnownSpellings) {
  const std::string text =
      "the apples and the cheese came from the small farms along the coast road\n"
      "and the people of the college walked past the wall to the great hall";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);
  const std::u32string truth = inkedText(text);
  struct Face {
    tk::Font font;
    double points;
  };
  const Face faces[] = {
      {tk::Font::Cardo, 9.0}, {tk::Font::EBGaramond, 10.0}, {tk::Font::EBGaramond, 11.0}, {tk::Font::EBGaramond, 12.0}};
  size_t edits = 0;
  for (const Face& f : faces)
    for (unsigned seed : {302u, 303u}) {
      tk::TextOptions o;
      o.font = f.font;
      o.pointSize = f.points;
      o.width = 1500;
      o.height = 260;
      o.margin = 60;
      auto tp = tk::renderText(text, o);
      ASSERT_TRUE(tp) << "run scripts/deps.sh";
      tk::wearAsOfficeScan(tp->page, seed);
      const wornpages::Tally t = wornpages::readWornPageAtOwnScale(*tp, folder);
      ASSERT_TRUE(t.worn);
      const size_t pageEdits = wornpages::editsBetween(t.text, truth);
      edits += pageEdits;
      std::printf("pt %.1f wear %u: %zu edits; %s\n", f.points, seed, pageEdits, std::string(t.text.begin(), t.text.end()).c_str());
    }
  std::printf("%zu edits in all\n", edits);
  EXPECT_LE(edits, 300u);
}

}  // namespace
