// The progress sheet over a shown window: each update moves the bar, and
// runs no other work of the main thread inside it. The work's updates reach
// the sheet as calls from the main thread's queue; an update that ran the
// event loop ran whatever came meanwhile nested inside that call, and
// anything there that waited for the work's end (queued behind the update)
// waited for good.
#include "apps/dossimo/browser/views/DsProgressSheetView.h"

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <QProgressDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class DsProgressSheetViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }
};

TEST_F(DsProgressSheetViewTest, UpdatesMoveTheBarWithoutRunningOtherWork) {
  QWidget window;
  window.resize(400, 300);
  window.show();
  DsProgressSheetView view(&window);
  view.showSheet("Renaming", {});
  auto* dialog = window.findChild<QProgressDialog*>("progressSheet");
  ASSERT_NE(dialog, nullptr);

  // One after another, as a file operation reports: the bar's share (of
  // 1000) comes from the bytes when there are any, else from the items.
  struct Case {
    DsProgress report;
    int bar;
  };
  const Case cases[] = {
      {{0, 3, 0, 0}, 0},     {{1, 3, 0, 0}, 333},      {{2, 3, 0, 0}, 666},    {{2, 3, 500, 1000}, 500},
      {{3, 3, 0, 0}, 1000},  {{3, 3, 1000, 1000}, 1000}, {{0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.report.itemsDone << "/" << c.report.itemsTotal << " items, "
                                    << c.report.bytesDone << "/" << c.report.bytesTotal << " bytes");
    bool ranMeanwhile = false;
    QMetaObject::invokeMethod(&window, [&] { ranMeanwhile = true; }, Qt::QueuedConnection);
    view.updateSheet(c.report);
    EXPECT_FALSE(ranMeanwhile) << "the update ran the event loop";
    EXPECT_EQ(dialog->value(), c.bar);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(spinUntil([&] { return ranMeanwhile; }));
  }
  view.closeSheet();
  EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
