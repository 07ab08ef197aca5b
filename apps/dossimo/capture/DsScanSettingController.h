// The scan settings dialog's logic: it edits DsScanPrefs.plist, offers only
// the paper sizes the current scanner takes (the capability list), keeps
// the custom size within the scanner's range and drives the sample picture.
//
// Toolkit-free: the dialog's controls are the fields of Form, which the Qt
// dialog shows and writes back before each action, so everything here runs
// headless in tests.
#pragma once

#include "apps/dossimo/capture/DsScanPreview.h"
#include "apps/dossimo/capture/DsScanPrefs.h"
#include "libs/scanhost/FKEntryPoints.h"
#include "platform/plist/Plist.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class DsScanController;

class DsScanSettingController {
 public:
  // Slider ranges of the dialog.
  static constexpr int kBrightnessMin = -100, kBrightnessMax = 100;
  static constexpr int kContrastMin = -100, kContrastMax = 100;
  static constexpr int kThresholdMin = 0, kThresholdMax = 255;
  static constexpr int kPrefixNumberMax = 999;
  // A stepper move this large is its wrap-around.
  static constexpr int kStepperWrap = 998;
  static constexpr double kMillimetresPerInch = 25.4;
  // The custom size a refused one falls back to, in inches.
  static constexpr float kFallbackCustomWidth = 5;
  static constexpr float kFallbackCustomHeight = 3;
  static constexpr float kDefaultJPEGQuality = 0.8f;
  // Document types and what each selects (colour mode and resolution index).
  static constexpr int kDocumentTypeCount = DsScanPrefs::kDocumentTypeCount;

  // The dialog's controls.
  struct Form {
    int scanType = 0;
    int scanMode = 0;
    int scanSize = 0;        // position in the size menu
    int scanResolution = 0;
    bool isTWAINUI = false, isFeeder = false, isDuplexScan = false, isMatchOrientation = false, isDescreen = false,
         isSkewImage = false;
    int brightness = 0, contrast = 0, threshold = 0;
    std::string brightnessField, contrastField, thresholdField;
    std::string prefix, prefixNumber;
    int stepper = 0;
    int saveType = 0;
    int tiffComp = 0;
    float jpegQuality = kDefaultJPEGQuality;
    int autoCrop = 0;
    int destination = 0;
    std::vector<std::string> sizeTitles;
    // Enabling and showing (updateUIStatus).
    bool menusEnabled = false, feederEnabled = false, duplexEnabled = false, matchEnabled = false;
    bool brightnessContrastEnabled = false, thresholdEnabled = false;
    bool qualityShown = false, tiffShown = false, formatPropertyShown = false;
    // The custom size sheet.
    bool sheetShown = false;
    int customUnit = 0;  // 0 inches, 1 millimetres
    std::string customWidthField, customHeightField;
  };

  // `scanController` is the main window's (nothing: settings are not
  // written); `library` the scanner library's entry points (nothing: no library).
  DsScanSettingController(DsScanController* scanController,
                          std::function<std::optional<scanhost::FKEntryPoints>()> library);

  // Dialog start: the capability check without alert and the size menu.
  void awakeFromNib();
  // Reads the settings into the form and draws the sample.
  void showScanSettingDialog();
  Form& form() { return form_; }
  const suite::plist::Dict& scanSettingDict() const { return scanSettingDict_; }
  DsScanPreview& previewView() { return preview_; }

  // Actions.
  void documentTypeChanged();
  void setScanMode();
  void documentSizeChanged();
  void documentSizeTypeChanged();
  void documnetSizeChangedOKOrCancel(bool ok);
  void sliderChanged(int which);  // 0 brightness, 1 contrast, 2 threshold, 3 quality
  void checkBoxActions();
  void setTWAINOrNONUI();
  void saveASTypeChanged();
  void prefixNumberStepperAction();
  // Field texts typed: 0..2 the slider fields, 3 prefix, 4 number, 5 custom width, 6 custom height.
  void controlTextDidChange(int field);
  // true: the dialog closes.
  bool OKAction();
  void CancelAction() {}

  // Internal steps, open for tests.
  void readScanSetting();
  void writeScanSettings();
  void updateUIStatus();
  static std::string changeToDefaultLengthString(const std::string& text);
  static std::string adjustPrefixNumber(int number);
  static int floatNumberToInt(float value);

  float cWidth = 0, cHeight = 0;
  int compValue = 0;
  bool isCustomDocumentSize = false;
  int curNumberStepperValue = 0;

 private:
  void redrawSample();
  void fillSizeMenu();
  int lastSizePosition() const;
  std::string twoDecimals(double v) const;

  DsScanController* scanController_;
  std::function<std::optional<scanhost::FKEntryPoints>()> library_;
  suite::plist::Dict scanSettingDict_;
  Form form_;
  DsScanPreview preview_;
};
