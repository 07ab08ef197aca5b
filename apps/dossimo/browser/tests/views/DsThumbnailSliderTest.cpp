// The size slider: real values over whole steps, the action's dead zone just
// below the maximum, the grid's reports reaching the slider of its window,
// and the notification once a drag ends.
#include "apps/dossimo/browser/views/DsThumbnailSlider.h"

#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/DsThumbnailLayout.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"
#include "platform/ui/NotificationCenter.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Each test builds its own widgets on the stack, so only the application object is shared between
// tests.
class DsThumbnailSliderTest : public ::testing::Test {
 protected:
  // Qt refuses to construct a widget before an application object exists, so this runs ahead of
  // the first test. The call creates nothing when an instance is already there.
  static void SetUpTestSuite() { ensureQtApplication(); }
};

TEST_F(DsThumbnailSliderTest, StartsAtTheProgramDefaultWithinItsRange) {
  DsThumbnailSlider slider;
  EXPECT_DOUBLE_EQ(slider.doubleValue(), Ds_SLIDER_DEFAULT_VALUE);
  EXPECT_DOUBLE_EQ(slider.doubleMinimum(), Ds_SLIDER_MIN_VALUE);
  EXPECT_DOUBLE_EQ(slider.doubleMaximum(), Ds_SLIDER_MAX_VALUE);
  EXPECT_EQ(slider.objectName(), "thumbnailSlider");
}

TEST_F(DsThumbnailSliderTest, ScalesOnlyOutsideTheDeadZoneBelowTheMaximum) {
  struct Case {
    double value, maximum;
    bool scales;
  };
  // The pairs close in on the edge of the dead zone: with a maximum of 2.5, a value 0.015 below it
  // (2.485) does not scale, while one 0.03 below it (2.47) does. The pairs at 3.0 show that the
  // zone moves with the maximum.
  for (const Case& c : std::vector<Case>{{2.5, 2.5, false},
                                         {2.49, 2.5, false},
                                         {2.485, 2.5, false},
                                         {2.47, 2.5, true},
                                         {0.5, 2.5, true},
                                         {3.0, 3.0, false},
                                         {2.9, 3.0, true}}) {
    EXPECT_EQ(DsThumbnailSlider::scalesTo(c.value, c.maximum), c.scales) << c.value << " of " << c.maximum;
  }
}

TEST_F(DsThumbnailSliderTest, UserMovesRunTheActionButReportsFromTheViewDoNot) {
  DsThumbnailSlider slider;
  std::vector<double> scaled;
  slider.setAction([&](double v) { scaled.push_back(v); });
  // Setting the value or the maximum from code must stay silent. If it ran the action, each report
  // from the grid would come back to it as a request to scale.
  slider.setDoubleValue(2.0);  // the view's report
  slider.setDoubleMaximum(3.0);
  EXPECT_TRUE(scaled.empty());
  EXPECT_DOUBLE_EQ(slider.doubleValue(), 2.0);

  // setValue works in the slider's whole steps and takes the path of a user's move. Half of the
  // steps between 0.5 and 3.0 is 0.5 + 2.5 / 2 = 1.75.
  slider.setValue(slider.maximum() / 2);  // the user, half way
  ASSERT_EQ(scaled.size(), 1u);
  EXPECT_NEAR(scaled[0], 1.75, 1e-9);
  // The slider itself still reaches 3.0; only the action is held back, so the count stays at one.
  slider.setValue(slider.maximum());  // the user, at the top: the dead zone
  EXPECT_EQ(scaled.size(), 1u);
  EXPECT_DOUBLE_EQ(slider.doubleValue(), 3.0);
}

TEST_F(DsThumbnailSliderTest, RangeChangesKeepTheValueInsideAndRejectNonsense) {
  DsThumbnailSlider slider;
  slider.setDoubleValue(2.4);
  // Lowering the maximum below the value pulls the value down with it, here from 2.4 to 1.0.
  slider.setDoubleMaximum(1.0);
  EXPECT_DOUBLE_EQ(slider.doubleValue(), 1.0);
  // A maximum that is not a number falls back to the minimum. The range shrinks to one point and
  // the value has nowhere else to be.
  slider.setDoubleMaximum(std::nan(""));
  EXPECT_DOUBLE_EQ(slider.doubleMaximum(), Ds_SLIDER_MIN_VALUE);
  EXPECT_DOUBLE_EQ(slider.doubleValue(), Ds_SLIDER_MIN_VALUE);
  slider.setDoubleMaximum(4.0);
  // NaN compares false with every number, so a plain clamp would let it through; the slider has to
  // answer with its minimum instead.
  slider.setDoubleValue(std::nan(""));
  EXPECT_DOUBLE_EQ(slider.doubleValue(), Ds_SLIDER_MIN_VALUE);
  slider.setDoubleValue(9.0);
  EXPECT_DOUBLE_EQ(slider.doubleValue(), 4.0);
}

TEST_F(DsThumbnailSliderTest, TheGridsScaleRangeReachesTheSliderOfItsWindow) {
  // The window is on the stack and owns what its layout holds, so the slider and the scroll view
  // made with new are deleted with it.
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* slider = new DsThumbnailSlider;
  column->addWidget(slider);
  auto* scroll = new DsScrollView;
  column->addWidget(scroll);
  auto* view = new DsThumbnailView([] { return static_cast<DsTabViewController*>(nullptr); }, scroll);
  EXPECT_EQ(DsThumbnailSlider::find(view), slider);

  view->model().scaleCell(1.0);
  view->model().updateScaleRange({700, 480});  // 3.0 fits; not fit-to-page
  EXPECT_DOUBLE_EQ(slider->doubleMaximum(), 3.0);
  // A change of range alone leaves a value that still fits where it was.
  EXPECT_DOUBLE_EQ(slider->doubleValue(), Ds_SLIDER_DEFAULT_VALUE);
  view->model().scaleCell(3.0);
  view->model().updateScaleRange({420, 480});  // fit-to-page follows the smaller side
  EXPECT_DOUBLE_EQ(slider->doubleMaximum(), 3.0);
  view->model().updateScaleRange({560, 480});
  EXPECT_DOUBLE_EQ(slider->doubleMaximum(), 3.0);
  // 350 is five sixths of 420, and the maximum drops in the same ratio, from 3.0 to 2.5. The value
  // has to end at the new maximum as well.
  view->model().updateScaleRange({350, 480});
  EXPECT_DOUBLE_EQ(slider->doubleMaximum(), 2.5);
  EXPECT_DOUBLE_EQ(slider->doubleValue(), 2.5);
}

TEST_F(DsThumbnailSliderTest, EndOfADragTellsTheContentArea) {
  DsThumbnailSlider slider;
  slider.resize(120, 20);
  int posted = 0;
  const void* sender = nullptr;
  auto token = suite::ui::NotificationCenter::defaultCenter().addObserver(
      kDsSliderChangeNotification, nullptr, [&](const suite::ui::Notification& n) {
        ++posted;
        sender = n.object;
      });
  // Only the release is sent, with no press before it, so the notification must depend on the
  // release alone.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(60, 10), QPointF(60, 10), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(&slider, &release);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(sender, &slider);
  // The observer holds references to locals of this test and the default centre outlives them, so
  // it has to go before the test returns. The checks above are EXPECTs, which do not return early,
  // so this line is reached.
  suite::ui::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
