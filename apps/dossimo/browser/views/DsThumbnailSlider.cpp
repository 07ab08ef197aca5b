/*
 * Maps a real value onto the whole steps 0 to kSteps of a QSlider. value_ holds the exact number
 * and the step is only its rounded picture: the setters change value_ and pass it on through
 * showValue, while a user's move goes the other way through userMoved, which recomputes value_ and
 * may run the action.
 */
#include "apps/dossimo/browser/views/DsThumbnailSlider.h"

#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/DsThumbnailLayout.h"
#include "platform/ui/NotificationCenter.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

DsThumbnailSlider::DsThumbnailSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent),
      minimum_(Ds_SLIDER_MIN_VALUE),
      maximum_(Ds_SLIDER_MAX_VALUE),
      value_(Ds_SLIDER_DEFAULT_VALUE) {
  setObjectName("thumbnailSlider");
  setRange(0, kSteps);
  setTracking(true);
  showValue();
  connect(this, &QSlider::valueChanged, this, [this](int step) { userMoved(step); });
}

DsThumbnailSlider* DsThumbnailSlider::find(const QWidget* anyWidget) {
  if (!anyWidget) return nullptr;
  const QWidget* top = anyWidget->window();
  return top ? top->findChild<DsThumbnailSlider*>("thumbnailSlider") : nullptr;
}

void DsThumbnailSlider::setDoubleMaximum(double maximum) {
  // A non-finite or inverted range would leave the slider without a position.
  if (!std::isfinite(maximum) || maximum < minimum_) maximum = minimum_;
  maximum_ = maximum;
  value_ = std::clamp(value_, minimum_, maximum_);
  showValue();
}

void DsThumbnailSlider::setDoubleValue(double value) {
  if (!std::isfinite(value)) return;
  value_ = std::clamp(value, minimum_, maximum_);
  showValue();
}

void DsThumbnailSlider::showValue() {
  const double span = maximum_ - minimum_;
  // With a range of 0.5 to 2.5, a value of 1.0 gives 0.5 / 2 * 1000 = step 250. An empty range
  // gives step 0 instead of a division by zero.
  const int step = span > 0 ? static_cast<int>(std::lround((value_ - minimum_) / span * kSteps)) : 0;
  // setValue emits valueChanged at once; without the flag userMoved would replace value_ with the
  // rounded step's value and could run the action.
  settingValue_ = true;
  setValue(step);
  settingValue_ = false;
}

void DsThumbnailSlider::userMoved(int step) {
  if (settingValue_) return;
  value_ = minimum_ + (maximum_ - minimum_) * step / kSteps;
  if (step == kSteps) value_ = maximum_;
  if (action_ && scalesTo(value_, maximum_)) action_(value_);
}

void DsThumbnailSlider::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  suite::ui::NotificationCenter::defaultCenter().post(kDsSliderChangeNotification, this);
}
