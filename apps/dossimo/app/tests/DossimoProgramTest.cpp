// The Dossimo program itself, started in a private home with the offscreen
// platform; its alerts are answered from a script file and recorded.
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsCrashRecovery.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ev = suite::events;
using namespace std::chrono_literals;
using suite::test::readAll;

namespace {

constexpr auto kGenerous = std::chrono::seconds(60);

class DossimoProgramTest : public suite::test::SandboxTest {
 protected:
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  std::string script = sandbox.path("alerts");

  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("DOSSIMO_ALERT_SCRIPT", script.c_str(), 1);
    sandbox.write("alerts", "");
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::unsetenv("DOSSIMO_ALERT_SCRIPT");
    ::unsetenv("SUITE_PREFIX");
  }
  // Makes the program look for its libraries in an empty folder: a prefix
  // with the build's programs and resources and nothing in lib/.
  void useEmptyLibraryFolder() {
    const std::string prefix = sandbox.path("prefix");
    suite::files::makeFolders(prefix + "/lib");
    ::symlink((suite::test::buildDir() + "/bin").c_str(), (prefix + "/bin").c_str());
    ::symlink((suite::test::buildDir() + "/share").c_str(), (prefix + "/share").c_str());
    ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  }

  // Starts the program and waits until it serves its signature; with a
  // name, its standard output and error go to <name>.out and <name>.err in
  // the sandbox.
  void start(const std::string& console = {}) {
    const std::string program = suite::test::buildDir() + "/bin/Dossimo";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!console.empty()) {
      const std::string out = sandbox.path(console + ".out"), err = sandbox.path(console + ".err");
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    ASSERT_TRUE(suite::process::waitUntilServing(AppController::kSignature, kGenerous));
    // Launch is over once an event is handled: 'TgTS' with no paths does nothing.
    ASSERT_EQ(send("TgTS", {}), noErr);
  }
  // Sends an event with a path list and waits until the program handled it.
  OSErr send(const char (&code)[5], const std::vector<std::string>& paths) {
    ev::AppleEvent reply;
    return ev::sendEvent(ev::AppleEvent::make(ev::fourCC(code), AppController::kSignature,
                                              ev::Descriptor::list({ev::textList(paths)})),
                         ev::kAEWaitReply, 60 * 60, &reply);
  }
  // Waits for the program to end; its exit code (-1 when it did not end in time or was killed).
  int waitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  int quitByEvent() {
    const ev::AppleEvent quit = ev::AppleEvent::make(ev::fourCC("aevt"), ev::fourCC("quit"),
                                                     AppController::kSignature, ev::Descriptor::list());
    EXPECT_EQ(ev::sendEvent(quit), noErr);
    return waitForExit();
  }
  void killHard() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::vector<std::string> alertLog() const {
    std::vector<std::string> lines;
    std::istringstream in(readAll(script + ".log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  DsCrashRecovery::FlagState flag() const { return DsCrashRecovery::readFlag(env.exitedNormallyFlagFile()); }

  pid_t pid_ = -1;
};

std::vector<std::string> without(std::vector<std::string> lines, const std::string& skip) {
  std::erase(lines, skip);
  return lines;
}

}  // namespace

// The program says nothing on the console, even on the start after a crash
// that has things to log, unless the developer asks with SUITE_DEBUG.
TEST_F(DossimoProgramTest, TheConsoleStaysQuietUnlessDebugLogIsAskedFor) {
  start();
  killHard();
  ::unsetenv("SUITE_DEBUG");
  start("quiet");
  EXPECT_EQ(quitByEvent(), 0);
  EXPECT_EQ(readAll(sandbox.path("quiet.out")), "");
  EXPECT_EQ(readAll(sandbox.path("quiet.err")), "");

  start();
  killHard();
  ::setenv("SUITE_DEBUG", "1", 1);
  start("debug");
  EXPECT_EQ(quitByEvent(), 0);
  ::unsetenv("SUITE_DEBUG");
  EXPECT_NE(readAll(sandbox.path("debug.err")).find("did not end normally"), std::string::npos)
      << readAll(sandbox.path("debug.err"));
}

TEST_F(DossimoProgramTest, FirstRunQuitBackupThenAKilledRunIsRecoveredAtTheNextStart) {
  start();
  EXPECT_EQ(flag(), DsCrashRecovery::FlagState::running);
  EXPECT_EQ(quitByEvent(), 0);
  EXPECT_EQ(flag(), DsCrashRecovery::FlagState::endedNormally);
  ASSERT_TRUE(suite::files::exists(env.backupDataBaseFile()));
  EXPECT_EQ(readAll(env.backupDataBaseFile()), readAll(env.dataBaseFile()));
  EXPECT_TRUE(without(alertLog(), " |Alert_NoOpenFKLib_Err").empty());  // nothing to restore on a fresh account

  start();
  killHard();
  EXPECT_EQ(flag(), DsCrashRecovery::FlagState::running);

  sandbox.write("alerts.log", "");
  start();
  EXPECT_EQ(without(alertLog(), " |Alert_NoOpenFKLib_Err"),
            std::vector<std::string>{"RestoreDBAlertTitle|RestoreDBAlertMessage"});
  // The library is usable: a stack arrives and is kept.
  const std::string folder = sandbox.path("lib/B");
  const std::string p1 = sandbox.write("lib/B/p1.jpg", "1"), p2 = sandbox.write("lib/B/p2.jpg", "2");
  EXPECT_EQ(send("DsSP", {p1, p2}), noErr);
  ::kill(pid_, SIGTERM);  // a clean quit too
  EXPECT_EQ(waitForExit(), 0);
  EXPECT_EQ(flag(), DsCrashRecovery::FlagState::endedNormally);
  EXPECT_TRUE(DsCrashRecovery::isDatabaseSound(env.dataBaseFile()));
  EXPECT_EQ(readAll(env.backupDataBaseFile()), readAll(env.dataBaseFile()));

  DsDBManager db;
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  ASSERT_EQ(db.openDatabase(env.dataBaseFile()), 0);
  auto stored = db.createItemListWithPath(folder);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_TRUE((*stored)[0]->isStack());
  db.closeDataBase();
}

TEST_F(DossimoProgramTest, SavedPagesStackInTheShownFolderAndChainElsewhere) {
  const std::string shown = env.myDossimoFolder();
  const std::string a1 = sandbox.write(shown.substr(sandbox.root().size() + 1) + "/a1.jpg", "1");
  const std::string a2 = sandbox.write(shown.substr(sandbox.root().size() + 1) + "/a2.jpg", "2");
  const std::string b1 = sandbox.write("lib/B/b1.jpg", "1"), b2 = sandbox.write("lib/B/b2.jpg", "2");
  start();
  for (const auto& pages : {std::vector<std::string>{a1, a2}, std::vector<std::string>{b1, b2}})
    EXPECT_EQ(send("DsSP", pages), noErr);
  EXPECT_EQ(quitByEvent(), 0);

  DsDBManager db;
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  ASSERT_EQ(db.openDatabase(env.dataBaseFile()), 0);
  for (const auto& [folder, first, second] : {std::tuple{shown, a1, a2}, std::tuple{sandbox.path("lib/B"), b1, b2}}) {
    SCOPED_TRACE(folder);
    auto stored = db.createItemListWithPath(folder);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    ASSERT_TRUE((*stored)[0]->isStack());
    auto pages = (*stored)[0]->items();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->path(), first);
    EXPECT_EQ(pages[1]->path(), second);
  }
  db.closeDataBase();
}

TEST_F(DossimoProgramTest, ASecondStartIsRefusedAndTouchesNothing) {
  start();
  const std::string flagBefore = readAll(env.exitedNormallyFlagFile());
  const std::string dbBefore = readAll(env.dataBaseFile());
  struct stat before {};
  ::stat(env.exitedNormallyFlagFile().c_str(), &before);

  auto second = suite::test::runProgram("Dossimo", {}, {}, kGenerous);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(without(alertLog(), " |Alert_NoOpenFKLib_Err"), std::vector<std::string>{"|PromotMessage"});
  struct stat after {};
  ::stat(env.exitedNormallyFlagFile().c_str(), &after);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(readAll(env.exitedNormallyFlagFile()), flagBefore);
  EXPECT_EQ(readAll(env.dataBaseFile()), dbBefore);
  EXPECT_TRUE(ev::isServing(AppController::kSignature));  // the first runs on
  EXPECT_EQ(quitByEvent(), 0);
}

TEST_F(DossimoProgramTest, AMissingScannerLibraryGivesOneAlertAndTheProgramRunsOn) {
  useEmptyLibraryFolder();
  start();
  // The alert comes from did-finish-launching; wait for it to be recorded.
  for (int i = 0; i < 600 && alertLog().empty(); ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(alertLog(), std::vector<std::string>{" |Alert_NoOpenFKLib_Err"});
  EXPECT_TRUE(ev::isServing(AppController::kSignature));
  EXPECT_EQ(quitByEvent(), 0);
  EXPECT_EQ(alertLog().size(), 1u);
}
