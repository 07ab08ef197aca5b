// Printing through a real CUPS queue: a private scheduler started in the
// test's sandbox (its own configuration, spool and socket; the system's CUPS
// is never asked), one queue whose driver declares unequal margins and whose
// device is a PDF file in the sandbox. The sheet the queue writes puts every
// picture where the layout says on the paper, as the PDF printer does.
#include "apps/tessaly/tests/PrintedSheet.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/PrivateCups.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tessaly::test;

namespace {

constexpr char kQueue[] = "margins";
// The driver's imageable area on A4 (595 x 842 points): "20 30 585 827".
constexpr double kDriverLeft = 20, kDriverTop = 842 - 827;

class CupsPrintTest : public QtPrintTest {
 protected:
  void SetUp() override {
    cups_ = std::make_unique<suite::test::PrivateCups>(sandbox.path("cups"));
    // Before anything in this process asks CUPS for its server.
    ::setenv("CUPS_SERVER", cups_->socket().c_str(), 1);
    QtPrintTest::SetUp();
  }
  void TearDown() override {
    QtPrintTest::TearDown();
    cups_.reset();
    ::unsetenv("CUPS_SERVER");
  }
  // The private scheduler with the test's queue, printing into a file
  // through the driver whose margins the tests measure.
  void addQueue() {
    ASSERT_TRUE(cups_->started());
    ASSERT_TRUE(cups_->ready()) << cups_->log();
    const auto added = cups_->addQueue(kQueue, suite::test::fixture("apps/tessaly/tests/fixtures/margins.ppd"));
    ASSERT_EQ(added.exitCode, 0) << added.err;
  }
  std::unique_ptr<suite::test::PrivateCups> cups_;
};

}  // namespace

TEST_F(CupsPrintTest, TheQueuePutsTheSheetWhereThePdfPrinterDoes) {
  addQueue();
  if (HasFatalFailure()) return;

  ASSERT_TRUE(printFourPicturesTwice(sandbox.path("pictures"), {true, "", kQueue, 1, INT32_MAX, {}}));
  ASSERT_TRUE(cups_->jobsDone(kQueue)) << cups_->log();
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
  addQueue();
  if (HasFatalFailure()) return;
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
