#include "platform/twain/Manager.h"
#include "tools/testkit/Sandbox.h"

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

class SaneManagerTest : public suite::test::SandboxTest {};

TEST_F(SaneManagerTest, TheTestBackendsDevicesAreTheSources) {
  auto m = tw::makeSaneManager();
  TW_IDENTITY app{}, id{};
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &id), TWRC_FAILURE);  // not open
  ASSERT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr), TWRC_SUCCESS);
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr), TWRC_FAILURE);  // twice
  std::vector<std::string> names;
  for (TW_UINT16 msg = MSG_GETFIRST; m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, msg, &id) == TWRC_SUCCESS;
       msg = MSG_GETNEXT)
    names.push_back(tw::counted(id.ProductName));
  EXPECT_EQ(names, (std::vector<std::string>{"frontend-tester 1", "frontend-tester 2"}));
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &id), TWRC_ENDOFLIST);
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, nullptr), TWRC_FAILURE);

  TW_IDENTITY wanted{};
  tw::setCounted(wanted.ProductName, "no such device");
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &wanted), TWRC_FAILURE);
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_SET, &wanted), TWRC_FAILURE);
  tw::setCounted(wanted.ProductName, "frontend-tester 2");
  ASSERT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &wanted), TWRC_SUCCESS);
  TW_CAPABILITY cap{ICAP_PIXELFLAVOR, 0, nullptr};
  EXPECT_EQ(m->entry(&app, &wanted, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap), TWRC_FAILURE);  // not offered here
  EXPECT_EQ(m->entry(&app, &wanted, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &wanted), TWRC_SUCCESS);
  EXPECT_EQ(m->entry(&app, &wanted, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &wanted), TWRC_FAILURE);
  EXPECT_EQ(m->entry(&app, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr), TWRC_SUCCESS);
}
