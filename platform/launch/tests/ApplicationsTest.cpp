#include "platform/launch/Applications.h"
#include "platform/launch/tests/DesktopFixture.h"

#include <gtest/gtest.h>

namespace launch = suite::launch;
using suite::launch::test::DesktopEnvironment;

namespace {

auto* const desktop = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

TEST(Applications, TheDesktopListsWhatOpensAFileTypeWithItsDefaultFirst) {
  const std::string jpeg = DesktopEnvironment::root + "/photo.jpg";
  EXPECT_EQ(launch::contentTypeOfFile(jpeg), "image/jpeg");
  EXPECT_EQ(launch::defaultApplicationForFile(jpeg), DesktopEnvironment::app("viewer"));
  auto apps = launch::applicationsForFile(jpeg);
  ASSERT_FALSE(apps.empty());
  EXPECT_EQ(apps.front(), DesktopEnvironment::app("viewer"));
  std::sort(apps.begin(), apps.end());
  EXPECT_EQ(apps, (std::vector<std::string>{DesktopEnvironment::app("jpegonly"), DesktopEnvironment::app("painter"),
                                            DesktopEnvironment::app("viewer")}));
  EXPECT_TRUE(launch::applicationsForFile(DesktopEnvironment::root + "/x.unknown-ext").empty());
  EXPECT_FALSE(launch::defaultApplicationForFile(DesktopEnvironment::root + "/x.unknown-ext"));
}

TEST(Applications, EntriesGiveTheirVersionAndNameAndAreFoundByIdentifier) {
  EXPECT_EQ(launch::applicationVersion(DesktopEnvironment::app("viewer")), "2.1");
  EXPECT_EQ(launch::applicationVersion(DesktopEnvironment::app("painter")), "");
  EXPECT_EQ(launch::applicationVersion("/nonexistent.desktop"), "");
  EXPECT_EQ(launch::applicationDisplayName(DesktopEnvironment::app("jpegonly")), "Jpeg Only");
  EXPECT_EQ(launch::applicationPathForIdentifier("text"), DesktopEnvironment::app("text"));
  EXPECT_FALSE(launch::applicationPathForIdentifier("org.example.Missing"));
  EXPECT_FALSE(launch::applicationPathForIdentifier("../applications/text"));
}

}  // namespace
