// Printing through a real CUPS queue: a private scheduler started in the
// test's sandbox (its own configuration, spool and socket; the system's CUPS
// is never asked), one queue whose driver declares unequal margins and whose
// device is a PDF file in the sandbox. The sheet the queue writes puts every
// picture where the layout says on the paper, as the PDF printer does.
#include "apps/tessaly/tests/PrintedSheet.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace tessaly::test;

namespace {

constexpr char kQueue[] = "margins";
// The driver's imageable area on A4 (595 x 842 points): "20 30 585 827".
constexpr double kDriverLeft = 20, kDriverTop = 842 - 827;
constexpr auto kJobTimeout = std::chrono::seconds(60);

// cupsd in the foreground on a socket in `root`, stopped (and waited for)
// when this goes away.
class PrivateCups {
 public:
  explicit PrivateCups(const std::string& root) : root_(root) {
    for (const char* d : {"etc/ppd", "spool/tmp", "cache", "state", "log", "out"})
      suite::files::makeFolders(root_ + "/" + d);
    // Filters run as the scheduler's own user (lp when started by root):
    // they must reach the spool and the driver, through the sandbox.
    ::chmod(suite::files::parentPath(root_).c_str(), 0711);
    for (const std::string& d : {root_, root_ + "/etc", root_ + "/etc/ppd", root_ + "/spool", root_ + "/out"})
      ::chmod(d.c_str(), 0755);
    write("etc/cupsd.conf",
          "Listen " + socket() + "\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
          "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
          "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
    write("etc/cups-files.conf",
          "ServerRoot " + root_ + "/etc\nRequestRoot " + root_ + "/spool\nTempDir " + root_ + "/spool/tmp\n"
          "CacheDir " + root_ + "/cache\nStateDir " + root_ + "/state\nDataDir /usr/share/cups\n"
          "ServerBin /usr/lib/cups\nDocumentRoot /usr/share/cups/doc-root\nAccessLog " + root_ + "/log/access_log\n"
          "ErrorLog " + root_ + "/log/error_log\nPageLog " + root_ + "/log/page_log\nPrintcap " + root_ +
          "/printcap\nFileDevice Yes\n");
    const std::string conf = root_ + "/etc/cupsd.conf", files = root_ + "/etc/cups-files.conf";
    const char* argv[] = {"/usr/sbin/cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
  }
  ~PrivateCups() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }
  std::string socket() const { return root_ + "/cups.sock"; }
  std::string output() const { return root_ + "/out/job.pdf"; }
  std::string log() const { return suite::test::readAll(root_ + "/log/error_log"); }
  std::map<std::string, std::string> env() const { return {{"CUPS_SERVER", socket()}}; }

  // Waits until the scheduler answers.
  bool ready() const {
    const auto end = std::chrono::steady_clock::now() + kJobTimeout;
    while (std::chrono::steady_clock::now() < end) {
      if (suite::test::runProgram("/usr/bin/lpstat", {"-r"}, env()).out.find("is running") != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Waits until no job is left on the queue; whether its file was written.
  bool jobsDone() const {
    const auto end = std::chrono::steady_clock::now() + kJobTimeout;
    while (std::chrono::steady_clock::now() < end) {
      const auto pending = suite::test::runProgram("/usr/bin/lpstat", {"-o", kQueue}, env());
      if (pending.exitCode == 0 && pending.out.empty()) return suite::files::isRegularFile(output());
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

 private:
  void write(const std::string& rel, const std::string& text) const { std::ofstream(root_ + "/" + rel) << text; }
  std::string root_;
  pid_t pid_ = -1;
};

class CupsPrintTest : public QtPrintTest {
 protected:
  void SetUp() override {
    cups_ = std::make_unique<PrivateCups>(sandbox.path("cups"));
    // Before anything in this process asks CUPS for its server.
    ::setenv("CUPS_SERVER", cups_->socket().c_str(), 1);
    QtPrintTest::SetUp();
  }
  void TearDown() override {
    QtPrintTest::TearDown();
    cups_.reset();
    ::unsetenv("CUPS_SERVER");
  }
  std::unique_ptr<PrivateCups> cups_;
};

}  // namespace

TEST_F(CupsPrintTest, TheQueuePutsTheSheetWhereThePdfPrinterDoes) {
  ASSERT_TRUE(cups_->started());
  ASSERT_TRUE(cups_->ready()) << cups_->log();
  const auto added = suite::test::runProgram(
      "/usr/sbin/lpadmin",
      {"-p", kQueue, "-E", "-v", "file://" + cups_->output(), "-P", suite::test::fixture("apps/tessaly/tests/fixtures/margins.ppd")},
      cups_->env());
  ASSERT_EQ(added.exitCode, 0) << added.err;

  ASSERT_TRUE(printFourPicturesTwice(sandbox.path("pictures"), {true, "", kQueue, 1, INT32_MAX, {}}));
  ASSERT_TRUE(cups_->jobsDone()) << cups_->log();
  // The imageable area the driver declares is where the engine measured from.
  const PMRect paper{-kDriverTop, -kDriverLeft, 842 - kDriverTop, 595 - kDriverLeft};
  expectFourPictureSheet(cups_->output(), paper, sandbox.root());
}

// A job the scheduler does not take is one alert with the scheduler's reason,
// and nothing is printed: a queue that refuses jobs, a scheduler stopped
// between the print dialog and the job.
TEST_F(CupsPrintTest, AJobTheSchedulerDoesNotTakeIsAnAlertWithItsReason) {
  const struct {
    const char* name;
    bool stopScheduler;
    const char* reason;  // a word of the reason the alert gives
  } cases[] = {
      {"refusing queue", false, "not accepting jobs"},
      {"scheduler stopped after the print dialog", true, "cannot be reached"},
  };
  ASSERT_TRUE(cups_->started());
  ASSERT_TRUE(cups_->ready()) << cups_->log();
  const auto added = suite::test::runProgram(
      "/usr/sbin/lpadmin",
      {"-p", kQueue, "-E", "-v", "file://" + cups_->output(), "-P", suite::test::fixture("apps/tessaly/tests/fixtures/margins.ppd")},
      cups_->env());
  ASSERT_EQ(added.exitCode, 0) << added.err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrintAnswer answer{true, "", kQueue, 1, INT32_MAX, {}};
    if (c.stopScheduler) answer.afterAnswer = [&] { cups_.reset(); };
    else ASSERT_EQ(suite::test::runProgram("/usr/sbin/cupsreject", {kQueue}, cups_->env()).exitCode, 0);
    suite::ui::AlertScript alerts;
    EXPECT_FALSE(printFourPicturesTwice(sandbox.path("pictures"), answer));
    ASSERT_EQ(alerts.alerts().size(), 1u);
    const std::string message = alerts.alerts().front().message;
    EXPECT_NE(message, "") << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_FALSE(suite::files::isRegularFile(sandbox.path("cups/out/job.pdf")));
  }
}
