// The main window's thumbnail size slider. It runs over real scales (the
// platform slider only knows whole steps), keeps the exact value it was
// given, and tells the content area once a drag ends so that thumbnails are
// made again at the new cell size.
#pragma once

#include "apps/dossimo/browser/DsToolbar.h"

#include <QSlider>

#include <functional>

class DsThumbnailSlider : public QSlider {
 public:
  explicit DsThumbnailSlider(QWidget* parent = nullptr);

  // The slider of the window `anyWidget` lives in, or nullptr.
  static DsThumbnailSlider* find(const QWidget* anyWidget);

  double doubleValue() const { return value_; }
  double doubleMinimum() const { return minimum_; }
  double doubleMaximum() const { return maximum_; }
  // Set without running the action: the view reports its own scale.
  void setDoubleValue(double value);
  void setDoubleMaximum(double maximum);

  // The slider's action, run while the user moves it (`actionToSlider`).
  void setAction(std::function<void(double)> action) { action_ = std::move(action); }
  // Thumbnails keep their size when the value lies less than 0.02 below
  // the maximum: the last step of a drag does not flip the view into
  // fit-to-page mode by accident.
  static bool scalesTo(double value, double maximum) { return DsToolbar::sliderScalesTo(value, maximum); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void showValue();
  void userMoved(int step);

  static constexpr int kSteps = 1000;
  double minimum_;
  double maximum_;
  double value_;
  bool settingValue_ = false;
  std::function<void(double)> action_;
};
