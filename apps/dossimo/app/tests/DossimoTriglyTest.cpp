// The toolbar's Trigly item in the real program: the first click starts the
// real Trigly, a click while it runs tells the user it already does.
#include "apps/dossimo/capture/tests/DossimoProgramFixture.h"

#include <thread>

namespace {

using namespace std::chrono_literals;
namespace ev = suite::events;

constexpr OSType kTrigly = ev::fourCC("TrgL");

class DossimoTriglyTest : public DossimoProgramTest {
 protected:
  void TearDown() override {
    // Trigly is no child of ours: ended by its pid.
    for (const auto& running : suite::process::runningProcesses())
      if (running.name == "Trigly" && running.pid > 0) ::kill(running.pid, SIGKILL);
    suite::process::waitUntilGone(kTrigly, 10s);
    DossimoProgramTest::TearDown();
  }
  int triglies() {
    int n = 0;
    for (const auto& running : suite::process::runningProcesses()) n += running.name == "Trigly";
    return n;
  }
};

TEST_F(DossimoTriglyTest, TheToolbarItemStartsTriglyAndASecondClickAlerts) {
  SetUpProgram("1\n");
  start();
  ASSERT_FALSE(suite::process::isRunning(kTrigly));
  ASSERT_EQ(hook({"toolbar", "Trigly"}), "ran");
  ASSERT_TRUE(suite::process::waitUntilServing(kTrigly, kStartWait));
  EXPECT_EQ(triglies(), 1);
  EXPECT_EQ(suite::test::readAll(alertLog_), "");

  ASSERT_EQ(hook({"toolbar", "Trigly"}), "ran");
  EXPECT_EQ(suite::test::readAll(alertLog_), " |TriglyHasBeenRunAlert.Message\n");
  std::this_thread::sleep_for(500ms);  // a second copy, had one been started, would be up by now
  EXPECT_EQ(triglies(), 1);
}

}  // namespace
