#include "libs/scanhost/ScanTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scanhost;

TEST(ScanTables, TheSizeFilterKeepsWhatTheRangeTakes) {
  struct Case {
    ScanRange range;
    std::array<int, kSizeMenuLength> menu;
  } cases[] = {
      // 0..8500 wide and 0..11700 high, stored with 200 as minimum.
      {{200, 200, 11700, 8500}, {-1, 1, 2, -1, 4, -1, 6, 7, 8, 9, 10, 11, 12}},
      // SANE's test device: 200 mm square.
      {{200, 200, 7874, 7874}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, 9, 10, 11, 12}},
      {kDefaultScanRange, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      // Bounds included: exactly the letter size.
      {{11000, 8500, 11000, 8500}, {-1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 12}},
      // A range that is no number offers only the custom size.
      {{NAN, 200, 40000, 40000}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 12}},
  };
  for (const auto& c : cases) EXPECT_EQ(filterSizeMenu(c.range), c.menu) << c.range.maxWidth;
}

TEST(ScanTables, RangesAndResolutionsFromStoredFilesAreChecked) {
  EXPECT_TRUE(isUsableRange(kDefaultScanRange));
  EXPECT_FALSE(isUsableRange({300, 200, 100, 400}));  // minimum above maximum
  EXPECT_FALSE(isUsableRange({200, 200, INFINITY, 400}));
  EXPECT_FALSE(isUsableRange({-1, 200, 400, 400}));
  EXPECT_EQ(resolutionAt(4), 300);
  EXPECT_EQ(resolutionAt(9), 800);
  EXPECT_EQ(resolutionAt(-3), 72);
  EXPECT_FALSE(sizeFits(12, kDefaultScanRange));
  EXPECT_FALSE(sizeFits(-1, kDefaultScanRange));
}
