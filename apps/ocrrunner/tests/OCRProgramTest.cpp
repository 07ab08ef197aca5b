// The helper program itself: one instance, its answers to a viewer over the
// bus, and the quit request that waits for its clients.
#include "platform/events/Events.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace ev = suite::events;
namespace fs = std::filesystem;
using ev::fourCC;

constexpr OSType kHelper = fourCC("OCRU");

class OCRProgramTest : public suite::test::SandboxTest {
 protected:
  void TearDown() override {
    // Never leave a helper behind, whatever failed.
    if (suite::process::isRunning(kHelper)) {
      ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kHelper, ev::Descriptor::list()));
      suite::process::waitUntilGone(kHelper, std::chrono::seconds(10));
    }
  }
  std::string workFolder() const { return sandbox.path("home/.config/Dossimo Preferences/Ds9/ocrrunnerTempDir"); }
};

TEST_F(OCRProgramTest, OneInstanceAnswersTheViewerAndQuitsOnlyWithoutClients) {
  ASSERT_EQ(suite::process::launchProgram("ocrrunner"), noErr);
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, std::chrono::seconds(20)));
  EXPECT_TRUE(fs::is_directory(workFolder()));

  // A second start ends at once, with success, and leaves the first serving.
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(OCRRUNNER_PROGRAM), nullptr};
  ASSERT_EQ(posix_spawn(&pid, OCRRUNNER_PROGRAM, nullptr, nullptr, argv, environ), 0);
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ev::isServing(kHelper));

  // The viewer: a page that cannot be recognised gives one 'OERR' (-1).
  ev::RunLoop loop;
  std::vector<ev::AppleEvent> received;
  std::optional<ev::EventServer> viewer;
  viewer.emplace(fourCC("vTrL"), loop, "Vistrel");
  viewer->installHandler(ev::typeWildCard, ev::typeWildCard, [&](const ev::AppleEvent& e, ev::AppleEvent&) {
    received.push_back(e);
    return noErr;
  });
  ASSERT_EQ(viewer->start(), noErr);
  ev::Descriptor items = ev::Descriptor::list({ev::Descriptor::boolean(false), ev::Descriptor::int32(5),
                                               ev::Descriptor::text("NO OCR LIST"), ev::Descriptor::int32(2),
                                               ev::Descriptor::int32(2), ev::Descriptor::boolean(false),
                                               ev::textList({sandbox.path("missing/Page.tiff")})});
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(kHelper, kHelper, std::move(items))), noErr);
  EXPECT_TRUE(loop.runUntil([&] { return !received.empty(); }, std::chrono::seconds(20)));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].eventClass, fourCC("OERR"));
  ASSERT_NE(received[0].directObject(), nullptr);
  EXPECT_EQ(received[0].directObject()->asInt32(), -1);

  // Quit while the viewer runs: the helper stays, its folder with it.
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kHelper, ev::Descriptor::list())), noErr);
  EXPECT_FALSE(suite::process::waitUntilGone(kHelper, std::chrono::milliseconds(1500)));
  EXPECT_TRUE(fs::is_directory(workFolder()));

  // Without a client it goes and takes its folder along.
  viewer.reset();
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kHelper, ev::Descriptor::list())), noErr);
  EXPECT_TRUE(suite::process::waitUntilGone(kHelper, std::chrono::seconds(10)));
  EXPECT_FALSE(fs::exists(workFolder()));
}

}  // namespace
