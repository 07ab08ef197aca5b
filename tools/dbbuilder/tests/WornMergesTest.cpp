// Letters a worn enlargement merged are cut apart, and only on such a page:
// a clean page at 200 dpi keeps its wide letters (m, w, x) whole.
#include "tools/dbbuilder/PengSet.h"
#include "tools/dbbuilder/WornGlyphs.h"
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

namespace tk = glyphon::testkit;
using wornpages::WornPageTest;

// Lines of 10-point Liberation Serif (a face held out of every set) at
// 200 dpi.
tk::TextOptions mergeTypeAt200(int lines) {
  // the strip of page a line takes, and the margin around the lines
  constexpr int kLineHeight = 100, kMargin = 40;
  tk::TextOptions o;
  o.font = tk::Font::LiberationSerif;
  o.dpi = wornpages::kScanDpi;
  o.pointSize = 10;
  o.width = 1500;
  o.height = lines * kLineHeight + 2 * kMargin;
  o.margin = kMargin;
  return o;
}

void buildMergeTemplates(const std::string& folder) {
  glyphon::dbbuilder::PengReport report;
  std::string error;
  ASSERT_EQ(glyphon::dbbuilder::buildPengSet({}, folder + "PENG/", report, error), 1) << error;
  ASSERT_EQ(glyphon::dbbuilder::buildPengSet(glyphon::dbbuilder::wornPengOptions(),
                                             folder + "PENG/" + peng::kWornSetFolder, report, error),
            1)
      << error;
}

std::u32string inkOf(const std::string& text) {
  std::u32string out;
  for (char c : text)
    if (c > ' ') out += static_cast<char32_t>(c);
  return out;
}

// Clean lines at 200 dpi holding the wide letters m, w and x: the load
// finds no wear, so no letter is cut into pieces, none merged.
TEST_F(WornPageTest, CleanPageKeepsItsWideLetters) {
  const std::string text = "Maximum warmth: we swam with six mammoth oxen; wax, mix, woman, Wimbledon, Mexico.";
  auto tp = tk::renderText(text, mergeTypeAt200(1));
  ASSERT_TRUE(tp) << "run scripts/deps.sh";
  const std::string folder = sandbox.path("dbs/");
  buildMergeTemplates(folder);

  const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true, 0.0);
  const std::u32string truth = inkOf(text);
  EXPECT_FALSE(t.worn);
  EXPECT_EQ(t.pieces, 0) << std::string(t.text.begin(), t.text.end());
  EXPECT_EQ(t.merged, 0);
  EXPECT_LE(wornpages::editsBetween(t.text, truth), truth.size() / 20) << std::string(t.text.begin(), t.text.end());
}

// Three lines of 12-point Liberation Serif at 200 dpi, worn as a photocopy
// and scanned with rough edges: the wear joins neighbours (the r and the b
// of "harbour", an a and its n) into blobs read as one wide letter. Cut
// where each part fits the letter it reads as, in width and in height, the
// neighbours read apart; a blob of a single letter read whole stays whole.
TEST_F(WornPageTest, MergedNeighboursReadApart) {
  // at most this share of the letters read merged with the one before
  constexpr int kMergedDen = 20;
  const std::string text = "The harbour reopens its doors once the season comes and the boats are back from\n"
                           "the bay. On a good day there are some stalls of fish, bread and cheese, apples from\n"
                           "the hill farms, and a man who sells nothing but brooms near the old station.";
  tk::TextOptions o = mergeTypeAt200(3);
  o.pointSize = 12;
  auto tp = tk::renderText(text, o);
  ASSERT_TRUE(tp) << "run scripts/deps.sh";
  tk::wearAsOfficeScan(tp->page, 11);
  const std::string folder = sandbox.path("dbs/");
  buildMergeTemplates(folder);

  const wornpages::Tally t = wornpages::readWornPage(*tp, folder);
  const std::u32string truth = inkOf(text);
  std::printf("worn 12-point page: %d of %d letters merged with the one before, %d read right, %zu edits of %zu\n",
              t.merged, t.letters, t.right, wornpages::editsBetween(t.text, truth), truth.size());
  ASSERT_TRUE(t.worn);
  ASSERT_GT(t.letters, 150);
  EXPECT_LE(t.merged, t.letters / kMergedDen) << std::string(t.text.begin(), t.text.end());
  // (cuts that fit no letter would leave fewer letters right than that)
  EXPECT_GE(t.right * 2, t.letters) << std::string(t.text.begin(), t.text.end());
}

}  // namespace
