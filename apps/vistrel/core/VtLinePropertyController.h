// The line-width dialog's controller: the stored "lineWidth" shown in a
// slider and a field that follow each other; OK stores the width (a float)
// in the viewer settings file and answers it, Cancel answers 0. Nothing in
// the window offers the dialog: its line-width panel sets the width.
#pragma once

#include <functional>
#include <string>

class VtLinePropertyController {
 public:
  explicit VtLinePropertyController(std::string settingFile) : settingFile_(std::move(settingFile)) {}
  // Reads the stored width (truncated), fills the slider and the field and
  // runs the dialog (`runModal`, which ends with okOrCancelButtonAction).
  void showLinePorpertyDialog();
  // true: OK, false: Cancel.
  void okOrCancelButtonAction(bool ok);
  void sliderChanged(double value);
  void controlTextDidChange(const std::string& text);
  float widthFromSetting() const { return widthValue_; }
  int sliderValue() const { return slider_; }
  const std::string& fieldText() const { return field_; }
  std::function<void(VtLinePropertyController&)> runModal;

 private:
  std::string settingFile_;
  int slider_ = 0;
  std::string field_;
  float widthValue_ = 0;
};
