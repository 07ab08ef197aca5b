// The busy bar of the scan and recognition panels, shown: redrawn once a
// step and not every frame of the style's animation (each redraw a trip to
// the display server on the window thread), yet moving; still a bar
// without a measure; and quiet while hidden.
#include "platform/ui/QtBusyBar.h"
#include "tools/testkit/PaintCounter.h"

#include "tools/testkit/QtApplication.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;
using suite::ui::BusyBar;

void qtApp() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  suite::test::ensureApplication<QApplication>();
}

// The program's loop for `span`.
void runFor(std::chrono::milliseconds span) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < span.count()) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

class BusyBarTest : public suite::test::SandboxTest {};

}  // namespace

TEST_F(BusyBarTest, IsRedrawnOnceAStepAndMovesAndRestsWhileHidden) {
  // Steps watched: long enough that a bar redrawn every frame (30 to 60 a
  // second) is told from one redrawn every half second.
  constexpr int kStepsWatched = 4;
  // The show's own paints (first expose, layout) beside one a step.
  constexpr int kShowPaints = 3;
  qtApp();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* bar = new BusyBar(&window);
  layout->addWidget(bar);
  window.resize(320, 60);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 0);  // no measure

  suite::test::PaintCounter count;
  bar->installEventFilter(&count);
  window.show();
  const int stepsBefore = bar->steps();
  runFor(BusyBar::kStep * kStepsWatched);
  const int steps = bar->steps() - stepsBefore;
  std::printf("busy bar: %d steps, %d paints\n", steps, count.paints);
  // A loaded machine takes fewer steps, never more.
  EXPECT_LE(steps, kStepsWatched);
  EXPECT_GE(steps, 1);
  EXPECT_LE(count.paints, steps + kShowPaints) << "redrawn more often than it moves";

  // It moves: its picture at one step differs from the next.
  const QImage before = bar->grab().toImage();
  const int at = bar->steps();
  QElapsedTimer t;
  t.start();
  while (bar->steps() == at && t.elapsed() < (BusyBar::kStep * 20).count()) runFor(10ms);
  ASSERT_GT(bar->steps(), at);
  EXPECT_NE(bar->grab().toImage(), before);

  // Hidden, it neither steps nor redraws.
  window.hide();
  QApplication::processEvents();
  const int hiddenAt = bar->steps();
  count.paints = 0;
  runFor(BusyBar::kStep * 2);
  EXPECT_EQ(bar->steps(), hiddenAt);
  EXPECT_EQ(count.paints, 0);
}

// The toolkit's own busy bar, for the measure above: shown as long, it is
// redrawn many times more often than the steps the busy bar takes. Should a
// style stop animating it, this says so, rather than the test above proving
// nothing.
TEST_F(BusyBarTest, TheToolkitsOwnBusyBarIsRedrawnEveryFrame) {
  constexpr int kStepsWatched = 4;
  constexpr int kShowPaints = 3;
  qtApp();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* bar = new QProgressBar(&window);
  bar->setRange(0, 0);
  layout->addWidget(bar);
  window.resize(320, 60);
  suite::test::PaintCounter count;
  bar->installEventFilter(&count);
  window.show();
  runFor(BusyBar::kStep * kStepsWatched);
  std::printf("the toolkit's busy bar: %d paints\n", count.paints);
  EXPECT_GT(count.paints, kStepsWatched + kShowPaints);
}
