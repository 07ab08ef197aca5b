// The properties dialogs' facts: sizes in units, file and folder sizes.
#include "apps/dossimo/browser/DsFileInfoFacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks the pure text functions of the properties dialogs: lengths go from pixels through the
// resolution into the chosen unit, and byte counts into decimal units.
TEST(DsFileInfoFactsTest, UnitsAndSizes) {
  using namespace DsFileInfoFacts;
  struct Case {
    double w, h, dpi;
    int unit;
    std::string wText, hText;
  } cases[] = {{2550, 3300, 300, inches, "8.50", "11.00"},
               {2550, 3300, 300, centimetres, "21.59", "27.94"},
               {2550, 3300, 300, pixels, "2550", "3300"},
               {720, 144, 0, inches, "10.00", "2.00"},  // no resolution stated: 72 dpi
               {720, 144, std::nan(""), inches, "10.00", "2.00"}};
  // 2550 pixels at 300 dpi are 8.5 inches, and 8.5 * 2.54 gives 21.59 centimetres.
  for (const Case& k : cases)
    EXPECT_EQ(dimensionText(k.w, k.h, k.dpi, k.dpi, k.unit), std::make_pair(k.wText, k.hText)) << k.w << " " << k.unit;
  EXPECT_EQ(fileSizeText(607), "607 bytes");
  EXPECT_EQ(fileSizeText(10000), "10.0 kB");
  // 1.5 * 1024^3 is 1,610,612,736 bytes, hence 1.6 and not 1.5.
  EXPECT_EQ(folderSizeText(1.5 * 1024 * 1024 * 1024), "1.6 GB");
  EXPECT_EQ(folderSizeText(3 * 1000 * 1000), "3.0 MB");
}

}  // namespace
