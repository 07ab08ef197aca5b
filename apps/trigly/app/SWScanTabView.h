// The scan tab of the settings window: type, mode, size, resolution and
// cropping pop-ups, the six check boxes, the three sliders with their
// fields, the sample picture, the custom size dialog and the profile
// buttons. Every control acts through SWSettingTabController and then shows
// the working copy again.
#pragma once

#include "apps/trigly/core/SWSampleView.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class SWSettingTabController;

class SWScanTabView : public QWidget {
 public:
  // The side of the sample picture's view.
  static constexpr int kSampleWidth = 172, kSampleHeight = 130;

  explicit SWScanTabView(SWSettingTabController& tabs, QWidget* parent = nullptr);

  // The size pop-up from the tab's size menu.
  void setSizeMenu();
  // Every control from the working copy, the enabling rules, the sample.
  void refresh();
  const SWSampleView& sample() const { return sample_; }
  // The text of the last refused custom size's alert.
  const std::string& customSizeAlert() const { return customSizeAlert_; }

 private:
  void sliderMoved(int which);
  void fieldTyped(int which, const QString& text);
  void fieldConfirmed(int which);
  void sizeChosen(int index);
  void runCustomSizeDialog();
  void saveProfile();
  void loadProfile();
  void renderSample();

  SWSettingTabController& tabs_;
  SWSampleView sample_;
  bool refreshing_ = false;
  std::string customSizeAlert_;
  QComboBox *type_, *mode_, *size_, *resolution_, *autoCrop_;
  QCheckBox *noneUI_, *feeder_, *duplex_, *matchOrientation_, *descreen_, *deskew_;
  QSlider* sliders_[3];
  QLineEdit* fields_[3];
  QLabel* sampleView_;
};
