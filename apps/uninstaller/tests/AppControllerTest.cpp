// The uninstall as the button runs it, with a pkexec double that runs the
// helper against the temporary root (never real pkexec), and program doubles
// that hold the suite's process names.
#include "apps/uninstaller/core/AppController.h"
#include "apps/uninstaller/tests/UninstallFixture.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using uninstaller::AppController;
using uninstaller::Look;
using uninstaller::test::InstalledSuite;

// A program double started for a test and ended with it.
class ProgramDouble {
 public:
  // Waits up to 10 seconds (500 polls of 20 ms) for the name to show among the running processes,
  // then returns either way. A test that depends on the double being up has to check that itself.
  ProgramDouble(const std::string& signature, const std::string& name, bool quits, const std::string& log) {
    // The argument pointers point into these strings, so the vector must stay alive and unchanged
    // until the spawn has returned.
    std::vector<std::string> args{PROGRAM_DOUBLE, signature, name, quits ? "quit" : "ignore", "60", log};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The value of pid_ is unspecified after a failed spawn; -1 marks that there is nothing to
    // wait for or kill.
    if (::posix_spawn(&pid_, PROGRAM_DOUBLE, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    for (int i = 0; i < 500 && !suite::process::isProcessRunning(name); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // SIGKILL also ends a double that was told to ignore a quit, and the wait reaps it so that no
  // zombie is left behind.
  ~ProgramDouble() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // True when it has ended (and is reaped).
  bool ended() {
    // A double that never started counts as ended too, so a true result proves a quit only after
    // the test has seen the program running.
    if (pid_ <= 0) return true;
    for (int i = 0; i < 500; ++i) {
      // Once reaped, the process id may be given to another process; forgetting it here keeps the
      // destructor from killing a stranger.
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return pid_ = -1, true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still running after 10 seconds. pid_ is kept, so the destructor can end it.
    return false;
  }

 private:
  pid_t pid_ = -1;
};

class UninstallTest : public InstalledSuite {
 protected:
  void SetUp() override {
    InstalledSuite::SetUp();
    suite::ui::setProgramName("uninstaller");
  }
  // A pkexec double: records each step in the log, fails at `failAt` when
  // given, answers 126 (dismissed) when `refuse`, else runs the helper with
  // the test root.
  void pkexecDouble(const std::string& failAt = {}, bool refuse = false) {
    // In the script $1 is the helper and $2 the step. Logging comes first, so a refused or failing
    // step still leaves its line; with failAt "40" the log ends in "step 40" although the helper
    // never ran for it.
    std::string body = "#!/bin/sh\necho \"step $2\" >> '" + log() + "'\n";
    if (refuse) body += "exit 126\n";
    if (!failAt.empty()) body += "[ \"$2\" = " + failAt + " ] && { echo 'injected failure' >&2; exit 1; }\n";
    // With exec the helper takes the script's place, so its exit status and stderr reach the
    // caller as its own.
    body += "exec \"$1\" --test-root '" + root + "' \"$2\"\n";
    pkexec_ = sandbox.write("bin/pkexec-double", body);
    ::chmod(pkexec_.c_str(), 0755);
  }
  std::string log() const { return sandbox.path("log.txt"); }
  std::vector<std::string> logLines() const {
    std::vector<std::string> out;
    std::istringstream in(suite::test::readAll(log()));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  // Call this after pkexecDouble(): the lambda takes a copy of the path as it is now, and an empty
  // one would start nothing. The other callbacks hold the fixture itself.
  uninstaller::Services services() {
    uninstaller::Services s;
    const std::string program = pkexec_;
    s.runWithRights = [program](const std::string& helper, const std::string& step) {
      return uninstaller::runWithRightsProgram(program, helper, step);
    };
    s.display = [this] { ++displays; };
    s.closeWindow = [this] { closed = true; };
    s.helperPath = helper;
    // The trust check stops at the temporary root and expects the test's user as owner, since the
    // folders of a test tree do not belong to root.
    s.trustedTop = root;
    s.trustedOwner = ::getuid();
    s.quitTimeout = std::chrono::seconds(3);
    return s;
  }

  std::string pkexec_;
  int displays = 0;
  bool closed = false;
};

// 19 entries, "0" to "90" in fives, matching kStepSize and kLastStep of the helper.
std::vector<std::string> allSteps() {
  std::vector<std::string> out;
  for (int s = 0; s <= 90; s += 5) out.push_back(std::to_string(s));
  return out;
}

TEST_F(UninstallTest, ARunningProgramIsQuitAndGoneBeforeTheFirstStep) {
  pkexecDouble();
  suite::ui::AlertScript alerts;
  ProgramDouble tessaly("TsTy", "Tessaly", true, log());
  ASSERT_TRUE(suite::process::isProcessRunning("Tessaly"));
  AppController c(services());
  c.awakeFromNib();
  c.uninstAction();
  EXPECT_TRUE(alerts.alerts().empty());
  EXPECT_TRUE(tessaly.ended());
  EXPECT_EQ(c.viewState().look, Look::finished);
  EXPECT_EQ(c.viewState().progress, 100);
  EXPECT_EQ(c.stepsRun(), allSteps());
  // The rights check, then the quit, then every step in order.
  std::vector<std::string> expected{"step 0", "quit Tessaly"};
  // Step 0 is logged twice, first as the rights check and again as the first real step, which
  // gives 1 + 1 + 19 = 21 lines. stepsRun() leaves the check out and holds 19.
  for (const auto& s : allSteps()) expected.push_back("step " + s);
  EXPECT_EQ(logLines(), expected);
  EXPECT_FALSE(std::filesystem::exists(helper));
  EXPECT_GE(displays, 21);
}

TEST_F(UninstallTest, AProgramThatIgnoresQuitStopsEverythingWithTheAlert) {
  pkexecDouble();
  suite::ui::AlertScript alerts;
  ProgramDouble trigly("TrgL", "Trigly", false, log());
  const auto before = tree();
  AppController c(services());
  c.awakeFromNib();
  c.uninstAction();
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "MsgCurrentRunningApplication");
  EXPECT_NE(alerts.alerts()[0].message.find("Trigly"), std::string::npos) << alerts.alerts()[0].message;
  EXPECT_TRUE(closed);  // OK closes the window
  EXPECT_NE(c.viewState().look, Look::finished);
  EXPECT_TRUE(c.stepsRun().empty());
  // The whole tree is compared, because a rights check may already have run by now; step 0 removes
  // nothing, so the tree has to be the same.
  EXPECT_EQ(tree(), before);
  EXPECT_TRUE(suite::process::isProcessRunning("Trigly"));
}

TEST_F(UninstallTest, AFailedStepShowsTheErrorAndTheRestNeverRuns) {
  pkexecDouble("40");
  suite::ui::AlertScript alerts;
  AppController c(services());
  c.awakeFromNib();
  c.uninstAction();
  EXPECT_NE(c.viewState().look, Look::finished);
  // The failing step counts as run, so nine entries are expected, "0" to "40".
  std::vector<std::string> ran;
  for (int s = 0; s <= 40; s += 5) ran.push_back(std::to_string(s));
  EXPECT_EQ(c.stepsRun(), ran);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].messageKey, "MsgUninstallFailed");
  EXPECT_NE(alerts.alerts()[0].message.find("injected failure"), std::string::npos) << alerts.alerts()[0].message;
  for (const auto& line : logLines()) EXPECT_NE(line, "step 45");
  // The helper's folder goes only in step 90, so after a failure at 40 it is still there for
  // another try.
  EXPECT_TRUE(std::filesystem::exists(helper));
  EXPECT_TRUE(c.viewState().uninstButtonEnabled);
}

TEST_F(UninstallTest, RefusedRightsChangeNothingAndAskAgainNextTime) {
  pkexecDouble({}, true);
  suite::ui::AlertScript alerts;
  const auto before = tree();
  AppController c(services());
  c.awakeFromNib();
  c.uninstAction();
  c.uninstAction();
  // One line for each press: a refusal is not remembered, and nothing after the rights check is
  // started.
  EXPECT_EQ(logLines(), (std::vector<std::string>{"step 0", "step 0"}));
  EXPECT_EQ(c.viewState().look, Look::initial);
  EXPECT_TRUE(alerts.alerts().empty());
  EXPECT_EQ(tree(), before);
}

TEST_F(UninstallTest, AHelperOthersCanChangeIsNeverRunWithRights) {
  pkexecDouble();
  suite::ui::AlertScript alerts;
  // Whoever can write to the folder can replace the helper in it, so the mode of the folder
  // matters as much as that of the file.
  ASSERT_EQ(::chmod((root + "/libexec/docsuite").c_str(), 0777), 0);
  AppController c(services());
  c.uninstAction();
  EXPECT_TRUE(logLines().empty());  // pkexec was never started
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_NE(c.lastError().find("writable by others"), std::string::npos) << c.lastError();
}

class AliasTest : public suite::test::SandboxTest {
 protected:
  // Writes the installer's record anew with this alias name, which removeAliasFromPlistInfo() then
  // reads.
  void record(const std::string& alias) {
    suite::plist::Dict d;
    d.set(uninstaller::kAliasNameKey, suite::plist::Value(alias));
    ASSERT_EQ(suite::plist::writeFile(sandbox.path("home/.config/") + uninstaller::kInstallerRecordName,
                                      suite::plist::Value(d)),
              noErr);
  }
};

TEST_F(AliasTest, TheInstallersDesktopEntryGoesAndNothingOutsideTheDesktop) {
  AppController c(uninstaller::Services{});
  const std::string target = sandbox.write("home/Applications/Suite", "program");
  const std::string desktop = sandbox.path("home/Desktop");
  std::filesystem::create_directories(desktop);
  ASSERT_EQ(::symlink(target.c_str(), (desktop + "/Suite").c_str()), 0);
  // The bait for the names below: seen from home/Desktop, both "../x" and "Desktop/../../x" come
  // out at home/x.
  const std::string other = sandbox.write("home/x", "x");
  sandbox.write("home/Desktop/keep", "k");

  c.removeAliasFromPlistInfo();  // no record: nothing
  EXPECT_TRUE(std::filesystem::is_symlink(desktop + "/Suite"));
  for (const std::string bad : {"../x", "/etc", "..", ".", "", "Desktop/../../x"}) {
    record(bad);
    c.removeAliasFromPlistInfo();
    EXPECT_EQ(suite::test::readAll(other), "x") << bad;
    EXPECT_TRUE(std::filesystem::is_symlink(desktop + "/Suite")) << bad;
  }
  record("Suite");
  c.removeAliasFromPlistInfo();
  // symlink_status looks at the link itself; a plain exists() would follow it and also report a
  // dangling link as gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(desktop + "/Suite")));
  EXPECT_EQ(suite::test::readAll(target), "program");  // the link went, not its target
  EXPECT_EQ(suite::test::readAll(desktop + "/keep"), "k");
}

}  // namespace
