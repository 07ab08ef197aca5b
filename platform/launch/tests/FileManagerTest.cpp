// Revealing files: a file manager on a private session bus records what it
// is asked to show; without one the folder opens in the fixture's folder
// program (DesktopFixture.h), which records it. The files live in the
// fixture's own sandbox (GIO reads the XDG folders once per process, so no
// second sandbox may move them).
#include "platform/launch/FileManager.h"
#include "platform/launch/tests/DesktopFixture.h"
#include "platform/launch/tests/FakeFileManager.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace launch = suite::launch;
using suite::launch::test::DesktopEnvironment;
using suite::launch::test::FakeFileManager;
using suite::launch::test::PrivateBus;

namespace {

// A missing file reads as "", which the tests use as "no folder was opened".
std::string readText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The folders the fixture's folder program was given, once `count` lines arrived.
std::string foldersOpened(std::size_t count) {
  const std::string record = DesktopEnvironment::root + "/folders-opened.txt";
  // The folder program runs on its own, so its record is polled. Newlines are counted because a
  // line without one may still be incomplete. At the deadline the text so far is returned, and the
  // caller's comparison then shows what was missing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string text = readText(record);
  while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < count &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    text = readText(record);
  }
  return text;
}

class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder named after the running test keeps the tests' files apart under the shared root.
    root = DesktopEnvironment::root + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(root);
    // An unset variable leaves saved_ empty, which is different from one set to "", so TearDown
    // can restore either state.
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (old) saved_ = old;
    ::unlink((DesktopEnvironment::root + "/folders-opened.txt").c_str());
  }
  // Runs after a failed ASSERT as well, so a test's bus address does not leak into the next one.
  void TearDown() override {
    if (saved_) ::setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  std::string path(const std::string& rel) const { return root + "/" + rel; }
  std::string root;
  std::optional<std::string> saved_;
};

TEST_F(FileManagerTest, TheFileManagerOnTheBusShowsTheItemElseItsFolderOpens) {
  const std::string folder = path("My Photos");
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  const std::string picture = path("My Photos/été 1.png");
  suite::launch::test::writeText(picture, "x");
  // path() only joins text, so the escapes can be written by hand: a space is %20 and "é" is its
  // two UTF-8 bytes, %C3%A9.
  const std::string folderUri = "file://" + path("My%20Photos");
  const std::string pictureUri = folderUri + "/%C3%A9t%C3%A9%201.png";

  enum class Bus { withFileManager, withoutFileManager, none };
  // In each case just one of shown and opened is filled: either the file manager answers or a
  // folder is opened in its place.
  struct Case {
    const char* name;
    Bus bus;
    std::string path;
    std::string shown;   // what the file manager is asked to show ("" nothing)
    std::string opened;  // the folder opened instead ("" none)
  };
  // Without a file manager the item's parent is opened, also when the item is itself a folder: "My
  // Photos" then opens root.
  const std::vector<Case> cases = {
      {"a file, file manager serving", Bus::withFileManager, picture, pictureUri, ""},
      {"a folder, file manager serving", Bus::withFileManager, folder, folderUri, ""},
      {"a bus nobody serves", Bus::withoutFileManager, picture, "", folder},
      {"no bus at all", Bus::none, picture, "", folder},
      {"a folder, no bus", Bus::none, folder, "", root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink((DesktopEnvironment::root + "/folders-opened.txt").c_str());
    // manager is declared after bus and so destroyed first, while the daemon it is connected to
    // still runs.
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<FakeFileManager> manager;
    // The address names a socket that does not exist. Merely unsetting the variable could let GIO
    // find the session bus of the user running the test.
    if (c.bus == Bus::none) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path("no-bus-here")).c_str(), 1);
    } else {
      bus = std::make_unique<PrivateBus>(root);
      ASSERT_TRUE(bus->running()) << "dbus-daemon did not start";
      ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
      if (c.bus == Bus::withFileManager) {
        manager = std::make_unique<FakeFileManager>(bus->address());
        // Without the name the reveal would take the folder route, and the failure would seem to
        // lie in the code under test.
        ASSERT_TRUE(manager->owned());
      }
    }
    std::string error;
    EXPECT_TRUE(launch::revealInFileManager(c.path, &error)) << error;
    if (manager) {
      // No polling is needed here, as the fake records the request before it replies.
      EXPECT_EQ(manager->shown(), std::vector<std::string>{c.shown});
      // The fake starts with "unset", so "" proves that an empty startup id was really sent.
      EXPECT_EQ(manager->startupId(), "");
    }
    // Expects exactly one line: a folder opened twice and seen by then would fail as well.
    if (!c.opened.empty()) EXPECT_EQ(foldersOpened(1), c.opened + "\n");
    else EXPECT_EQ(readText(DesktopEnvironment::root + "/folders-opened.txt"), "");
  }
}

TEST_F(FileManagerTest, APathThatIsNotFullRevealsNothing) {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path("no-bus-here")).c_str(), 1);
  // The empty path and the relative one must both fail with a message of their own.
  for (const std::string bad : {"", "relative/file.png"}) {
    std::string error;
    EXPECT_FALSE(launch::revealInFileManager(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  // With no bus to ask, opening a folder would be the way left, so the empty record shows that the
  // path was refused before that step.
  EXPECT_EQ(readText(DesktopEnvironment::root + "/folders-opened.txt"), "");
}

}  // namespace
