// On a worn one-bit page of small type at 200 dpi the wear may take a
// comma's tail whole, and what is left is read as a period: where it stands
// close after a word and before a word of small letters it is a comma, and
// the periods that end sentences stay periods.
#include "tools/dbbuilder/tests/WornPages.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using wornpages::WornPageTest;
using wornpages::buildTemplates;
using wornpages::inkedText;
using wornpages::typeAt200;

namespace tk = glyphon::testkit;

// What the reading made of the text's commas and periods.
struct WornStopTally {
  int commas = 0, commasRight = 0, commasAsPeriods = 0;
  int periods = 0, periodsRight = 0, periodsAsCommas = 0;
};

// Each comma and period of `truth` against the character of `read` an
// alignment of least edits puts in its place (none where it was lost).
WornStopTally tallyWornStops(const std::u32string& truth, const std::u32string& read) {
  const size_t n = truth.size(), m = read.size();
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (size_t i = 1; i <= n; ++i)
    for (size_t j = 1; j <= m; ++j)
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (truth[i - 1] != read[j - 1])});
  WornStopTally t;
  for (size_t i = n, j = m; i > 0;) {
    char32_t got = 0;
    if (j > 0 && d[i][j] == d[i - 1][j - 1] + (truth[i - 1] != read[j - 1])) {
      got = read[--j];
    } else if (j > 0 && d[i][j] == d[i][j - 1] + 1) {
      --j;
      continue;
    }
    const char32_t mark = truth[--i];
    if (mark == U',') {
      ++t.commas;
      t.commasRight += got == U',';
      t.commasAsPeriods += got == U'.';
    } else if (mark == U'.') {
      ++t.periods;
      t.periodsRight += got == U'.';
      t.periodsAsCommas += got == U',';
    }
  }
  return t;
}

// Three lines of 9-point Liberation Serif (a face held out of every set) at
// 200 dpi, worn as a photocopy and scanned with rough edges in two wears,
// full of commas before small words and of sentences that end before
// capitals, read as a worn enlargement. With the tailless commas left as
// periods, 6 of the 28 commas read right and 14 as periods; read as commas
// where they stand, 16 right and 5 as periods (before words whose first
// letter the wear left as another). The one period read as a comma is read
// so either way: its dot stands off the line.
TEST_F(WornPageTest, CommasTheWearTookTheTailsOfReadAsCommas) {
  const std::string text =
      "Fish, bread, cheese, and apples came in, so we ate; the rain fell, and we sat on. The boats\n"
      "were back, as ever, and none of us went out, or even moved. Most men stayed. In the town,\n"
      "a man sold corn, nuts, oats, and rice, and we walked home, warm and sure. The sea was calm.";
  const std::string folder = sandbox.path("dbs/");
  buildTemplates(folder);
  const std::u32string truth = inkedText(text);
  WornStopTally all;
  for (unsigned seed : {11u, 12u}) {
    auto tp = tk::renderText(text, typeAt200(9, 3));
    ASSERT_TRUE(tp) << "run scripts/deps.sh";
    tk::wearAsOfficeScan(tp->page, seed);
    const wornpages::Tally t = wornpages::readWornPage(*tp, folder, true);
    ASSERT_TRUE(t.worn);
    const WornStopTally s = tallyWornStops(truth, t.text);
    all.commas += s.commas;
    all.commasRight += s.commasRight;
    all.commasAsPeriods += s.commasAsPeriods;
    all.periods += s.periods;
    all.periodsRight += s.periodsRight;
    all.periodsAsCommas += s.periodsAsCommas;
    std::printf("wear %u: commas %d of %d right, %d as periods; periods %d of %d right, %d as commas; %s\n", seed,
                s.commasRight, s.commas, s.commasAsPeriods, s.periodsRight, s.periods, s.periodsAsCommas,
                std::string(t.text.begin(), t.text.end()).c_str());
  }
  EXPECT_GE(all.commasRight, 14);
  EXPECT_LE(all.commasAsPeriods, 6);
  EXPECT_LE(all.periodsAsCommas, 1);
}

}  // namespace
