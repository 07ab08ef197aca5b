/*
 * Checks content types, default applications, entry lookups and opening files against the desktop
 * entries that DesktopEnvironment lays out. The environment is registered before the tests run, so
 * its XDG variables are set when the first test asks about a file. The first two tests only query;
 * the last one starts a real process and polls the file it writes.
 */
#include "platform/launch/Applications.h"
#include "platform/launch/tests/DesktopFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace launch = suite::launch;
using suite::launch::test::DesktopEnvironment;

namespace {

// Registration happens while globals are initialised, ahead of the test run. GoogleTest owns the
// object and deletes it.
auto* const desktop = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

TEST(Applications, TheDesktopListsWhatOpensAFileTypeWithItsDefaultFirst) {
  // Nothing here writes photo.jpg, so the expected type has to come from its name.
  const std::string jpeg = DesktopEnvironment::root + "/photo.jpg";
  EXPECT_EQ(launch::contentTypeOfFile(jpeg), "image/jpeg");
  EXPECT_EQ(launch::defaultApplicationForFile(jpeg), DesktopEnvironment::app("viewer"));
  auto apps = launch::applicationsForFile(jpeg);
  ASSERT_FALSE(apps.empty());
  EXPECT_EQ(apps.front(), DesktopEnvironment::app("viewer"));
  // Only the default's place at the front is promised; sorting keeps the order of the others out
  // of the comparison.
  std::sort(apps.begin(), apps.end());
  EXPECT_EQ(apps, (std::vector<std::string>{DesktopEnvironment::app("jpegonly"), DesktopEnvironment::app("painter"),
                                            DesktopEnvironment::app("viewer")}));
  EXPECT_TRUE(launch::applicationsForFile(DesktopEnvironment::root + "/x.unknown-ext").empty());
  EXPECT_FALSE(launch::defaultApplicationForFile(DesktopEnvironment::root + "/x.unknown-ext"));
  EXPECT_EQ(launch::defaultApplicationForType("image/gif"), DesktopEnvironment::app("painter"));
  // A message is a kind of text, but the text program is no mail program.
  EXPECT_FALSE(launch::defaultApplicationForType("message/rfc822"));
  EXPECT_FALSE(launch::defaultApplicationForType("application/x-nothing-opens-this"));
  EXPECT_FALSE(launch::defaultApplicationForType(""));
}

TEST(Applications, EntriesGiveTheirVersionAndNameAndAreFoundByIdentifier) {
  EXPECT_EQ(launch::applicationVersion(DesktopEnvironment::app("viewer")), "2.1");
  EXPECT_EQ(launch::applicationVersion(DesktopEnvironment::app("painter")), "");
  EXPECT_EQ(launch::applicationVersion("/nonexistent.desktop"), "");
  EXPECT_EQ(launch::applicationDisplayName(DesktopEnvironment::app("jpegonly")), "Jpeg Only");
  EXPECT_EQ(launch::applicationPathForIdentifier("text"), DesktopEnvironment::app("text"));
  EXPECT_FALSE(launch::applicationPathForIdentifier("org.example.Missing"));
  // Joined to the applications folder this would reach the real text.desktop, so an empty result
  // shows that identifiers with path parts are refused.
  EXPECT_FALSE(launch::applicationPathForIdentifier("../applications/text"));
}

TEST(Applications, FilesOpenWithTheApplicationOfADesktopEntry) {
  // The fixture application records what it was started with, one line per file.
  const std::string record = DesktopEnvironment::root + "/opened.txt";
  const std::string entry = DesktopEnvironment::root + "/recorder.desktop";
  // The backslashes and percent signs are undone in layers: C++ leaves two backslashes and "%%s",
  // the key file makes that one backslash, and the Exec rules make "%s". The "sh" after the script
  // becomes $0, so the files start at $1 and "$@" holds them all.
  suite::launch::test::writeText(entry, "[Desktop Entry]\nType=Application\nName=Recorder\n"
                                        "Exec=/bin/sh -c 'printf \"%%s\\\\n\" \"$@\" >> " + record + "' sh %F\n");
  const std::string a = DesktopEnvironment::root + "/OCRTempFile.rtf";
  const std::string b = DesktopEnvironment::root + "/OCR Temp File-1.rtf";
  std::string error;
  ASSERT_TRUE(launch::openFilesWithApplication({a, b}, entry, &error)) << error;
  std::string text;
  // The application runs on its own, so the record is polled, up to 500 times 20 ms. The 2 stands
  // for the newline after each path.
  for (int i = 0; i < 500 && text.size() < a.size() + b.size() + 2; ++i) {
    std::ifstream in(record);
    text.assign(std::istreambuf_iterator<char>(in), {});
    if (text.size() < a.size() + b.size() + 2) ::usleep(20000);
  }
  // The second path contains spaces; one line per file proves that it stayed a single argument and
  // that the order was kept.
  EXPECT_EQ(text, a + "\n" + b + "\n");

  // A path that is not absolute, an entry that does not exist, and a name that is no desktop
  // entry. Each must give its own message, hence the clear.
  for (const std::string& bad : {std::string("relative.desktop"), DesktopEnvironment::root + "/missing.desktop",
                                 DesktopEnvironment::root + "/photo.jpg"}) {
    error.clear();
    EXPECT_FALSE(launch::openFilesWithApplication({a}, bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
