#include "platform/twain/Manager.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace tw = suite::twain;

TEST(TwainManager, ProductNamesAreUniqueWithinThirtyTwoCharacters) {
  const std::string longModel(40, 'x');
  EXPECT_EQ(tw::uniqueProductNames({"frontend-tester", "frontend-tester", "Other"}),
            (std::vector<std::string>{"frontend-tester 1", "frontend-tester 2", "Other"}));
  const auto cut = tw::uniqueProductNames({longModel, longModel});
  EXPECT_EQ(cut[0], std::string(30, 'x') + " 1");
  EXPECT_EQ(cut[1].size(), 32u);
  EXPECT_EQ(tw::uniqueProductNames({longModel})[0], std::string(32, 'x'));
}

TEST(TwainManager, IdentitiesHaveTheFourByteAlignedLayout) {
  EXPECT_EQ(sizeof(TW_IDENTITY), 160u);
  EXPECT_EQ(offsetof(TW_IDENTITY, Manufacturer), 56u);
  EXPECT_EQ(offsetof(TW_IDENTITY, ProductName), 124u);
}

TEST(TwainManager, CountedStringsStayInsideTheirField) {
  TW_STR32 field;
  tw::setCounted(field, std::string(40, 'a'));
  EXPECT_EQ(field[0], 32);
  field[0] = 255;
  EXPECT_EQ(tw::counted(field).size(), 33u);
}
