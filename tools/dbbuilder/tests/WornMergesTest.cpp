// Letters a worn enlargement merged are cut apart only on such a page: a
// clean page at 200 dpi keeps its wide letters (m, w, x) whole.
#include "tools/dbbuilder/PengSet.h"
#include "tools/dbbuilder/WornGlyphs.h"
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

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

}  // namespace
