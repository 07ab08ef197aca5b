// The viewer's small windows and the main window's split and tab views, as
// far as they decide anything: the three-button alert about unsaved changes,
// the options for saving as PDF with recognition, the choice of how
// annotations are saved, the save panel's name field, the sizing of the tab
// view and the split view's divider. Each dialog controller keeps the state
// of its named fields; the window on screen (or a test) runs it modally
// through `runModal` and ends it with the buttons' actions.
#pragma once

#include "platform/ui/Panels.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// ---- the tab view and the split view ----

struct VtTabViewFrame {
  double left = 0;
  double width = 0;
};

struct VtTabView {
  static constexpr double kLeftWithoutStrip = 73;
  static constexpr double kLeftWithStrip = 205;
  // The tab view keeps its height; its left edge follows the page strip.
  static VtTabViewFrame adjustSelfSize(bool pageStripHidden, double winWidth);
};

struct VtSplitView {
  static constexpr double kDividerThickness = 5.0;
  static constexpr double dividerThickness() { return kDividerThickness; }
  // The fill under the standard drawing: white at this alpha.
  static constexpr double kBackgroundAlpha = 0.299;
  static constexpr const char* kGradientImage = "highlight_greyV.tiff";
  // The tiles' bottom edges over a divider from `bottom` to `top`, each tile
  // the image's height high, every next one at the previous top rounded down.
  static std::vector<double> dividerTiles(double bottom, double top, double imageHeight);
};

// ---- the save panel's name field ----

struct VtSavePanel {
  // Puts the name into the panel's name field when one is given; the panel's
  // format pop-up then changes its extension as another format is chosen.
  static void setFieldName(suite::ui::PanelRequest& panel, const std::optional<std::string>& name);
};

// ---- the unsaved-changes alert ----

class VtAlertController {
 public:
  enum ButtonType : int { okButton = 0, cancelButton = 1, donotSaveButton = 2 };
  // Runs the alert modally (through the suite's alert service) with the
  // message; the title is not shown.
  void shwoAlertWindow(const std::string& title, const std::string& textContent);
  void alertButtonAction(int button);
  int buttonType() const { return vtButtonType_; }
  void setAlertTextField(const std::string& text) { vtAlertText_ = text; }
  const std::string& alertText() const { return vtAlertText_; }

 private:
  int vtButtonType_ = okButton;
  std::string vtAlertText_;
};

// ---- saving as PDF: the options ----

struct VtLanguageRecord {
  std::string lanName;  // "LanName"
  int lanID = 0;        // "LanID"
};

class VtSavePDFOptionController {
 public:
  // `settingsFolder`: the viewer's; `dsPreferenceFile`: the main application's preferences.
  VtSavePDFOptionController(std::string settingsFolder, std::string dsPreferenceFile);

  // The languages whose databases are installed (the utilities' list).
  std::function<std::vector<VtLanguageRecord>()> ocrLanguageList;
  // Shows the dialog modally; it ends with okOrCancelButtonAction.
  std::function<void(VtSavePDFOptionController&)> runModal;

  void showPDFOptionDialog();
  void setUIStatus();
  void ocrOptionPopButtonChanged(int index);
  void okOrCancelButtonAction(bool ok);

  // The named fields.
  int saveDocAsPopButton = 0;
  bool saveDocAsEnabled = false;
  int saveDocSizePopButton = 0;
  int ocrOptionPopButton = 0;
  int ocrLanguagePopButton = 0;
  bool ocrLanguageEnabled = false;
  const std::vector<VtLanguageRecord>& lanArray() const { return lanArray_; }

 private:
  std::string settingFile_;
  std::string dsPreferenceFile_;
  std::vector<VtLanguageRecord> lanArray_;
};

// ---- saving annotations: where they go ----

class VtSaveAnnotationSettingController {
 public:
  enum SaveType : int { forImage = 0, forPDF = 1 };
  explicit VtSaveAnnotationSettingController(std::string settingsFolder);

  std::function<void(VtSaveAnnotationSettingController&)> runModal;
  void setSaveAnnoSettingType(int type) { saveAnnoSettingType_ = type; }
  int saveAnnoSettingType() const { return saveAnnoSettingType_; }
  void showSaveAnnotationSettingDialog();
  void readSettingsAndUpdateToUI();
  void okOrCancelAction(bool ok);
  void writeSettings();

  // The selected row of the shown window's radio column.
  int selectedRow = 0;

 private:
  std::string settingFile_;
  int saveAnnoSettingType_ = forImage;
};

// The colour-correction window's controller: no state of its own; the
// window controller's colour command shows its window.
class VtColorCorrectionController {
 public:
  std::function<void()> showWindow;
};

// ---- the recognition language ----

class VtSetOCRLanController {
 public:
  VtSetOCRLanController(std::string settingsFolder, std::string dsPreferenceFile);

  std::function<std::vector<VtLanguageRecord>()> ocrLanguageList;
  std::function<void(VtSetOCRLanController&)> runModal;

  void showSetOCRLanDialog();
  void buildOCRLanList();
  // OK takes the selected row (none: nothing changes); both end the dialog.
  void setLanOKOrCancel(bool ok);
  int numberOfRowsInTableView() const { return static_cast<int>(languageList_.size()); }
  std::string objectValueForTableColumn(const std::string& identifier, int row) const;
  int languageIndex() const { return languageIndex_; }
  const std::vector<VtLanguageRecord>& languageList() const { return languageList_; }

  // The table's selected row, -1 for none.
  int selectedRow = -1;

 private:
  std::string settingFile_;
  std::string dsPreferenceFile_;
  std::vector<VtLanguageRecord> languageList_;
  int languageIndex_ = 0;
};

// Writes "ocrLanguage" into a settings file read whole and written back;
// `createWhenMissing` makes a file holding only that key. A file that cannot
// be read is left as it is. True when written.
bool vtWriteOCRLanguage(const std::string& file, int language, bool createWhenMissing);
