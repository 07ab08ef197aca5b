// The settings window without a toolkit: the project list of one opening,
// the working copy the tabs edit, and the rules for switching rows, copying,
// deleting, restoring, renaming, applying, OK and Cancel, and the start at
// login. The tabs always edit a working copy loaded fresh from the project's
// folder; only the window's buttons replace a list entry with it and write it.
#pragma once

#include "apps/trigly/core/SWDestinationTabController.h"
#include "apps/trigly/core/SWProject.h"
#include "libs/scanhost/FKEntryPoints.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The tabs' side: the working copy of the shown project and the scan tab's
// rules (type defaults, enabling, sliders, the custom size, profiles).
class SWSettingTabController {
 public:
  // Which scan controls are enabled.
  struct Enabling {
    bool popups = false;  // type, mode, size, resolution, automatic cropping
    bool feeder = false;
    bool duplex = false;
    bool matchOrientation = false;
    bool brightnessContrast = false;
    bool threshold = false;
    bool descreen = true;
    bool deskew = true;
  };
  // The custom size dialog as shown: its two fields and unit.
  struct CustomDialog {
    bool open = false;
    std::string width, height;
    int unit = 0;  // 0 inches, 1 millimetres
  };
  static constexpr double kMillimetresPerInch = 25.4;
  static constexpr int kAutoCropMax = 3;
  static constexpr const char* kProfileExtension = ".profile";

  // A new working copy from the project's folder (a folder removed behind
  // the window's back: a copy of the entry as held), handed to the
  // destination tab too.
  void setProject(const SWProject& entry);
  SWDestinationTabController& destinationTabController() { return destination_; }
  SWProject& project() { return *curProject_; }
  const SWProject& project() const { return *curProject_; }
  // The size menu: the sizes the capability filter offers for the current
  // scanner (every named size without a scanner library), then the custom
  // item. A library that cannot start its scanner is told ("Alert_Scan_Err")
  // and the menu is built all the same. While another session holds the
  // library (the question whether there is a scanner), the named sizes, and
  // that session is left alone.
  void setSizeMenu(const std::optional<scanhost::FKEntryPoints>& fk,
                   const std::function<void(const std::string& key)>& alert);
  const std::vector<std::string>& sizeMenu() const { return sizeMenu_; }
  // The size menu's length without the custom item (the sizes offered).
  void setOfferedSizeCount(int count) { offeredSizes_ = count; }
  int offeredSizeCount() const { return offeredSizes_; }

  Enabling updateUIStatus() const;
  void scanTypeChangeActions(int type);
  void scanModeChangeActions(int mode);
  void scanResoChangeActions(int index);
  void autoCropChangeActions(int index);
  void suppressUIChangedActions(int on);
  void docFeederActions(int on);
  void duplexScanActions(int on);
  void matchOrientationActions(int on);
  void descreenActions(int on);
  void deskewImageActions(int on);
  // A number typed in a field ("brightness", "contrast", "threshold"): the
  // value the field, the slider and the record take.
  int controlTextDidChange(const std::string& field, const std::string& text);
  // The sample's values: brightness / 100, the contrast factor, the threshold fraction.
  float previewBrightness() const;
  float previewContrast() const;
  float previewThreshold() const;

  // The size pop-up; the custom item (last) opens the custom size dialog.
  void scanSizeChangeActions(int index);
  const CustomDialog& customDialog() const { return custom_; }
  void customUnitChangedActions(int unit);
  void customFieldTyped(bool width, const std::string& text);
  // OK: true when the size fits the scanner's range (min width, max width,
  // min height, max height, thousandths of an inch); otherwise the fields
  // reset to 5 x 3 inches and `alertMessage` names the range.
  bool customSizeOK(const std::vector<int>& sizeRange, std::string& alertMessage);
  void customSizeCancel();

  // The 14 integer keys; false when nothing was written.
  bool saveScanProfile(const std::string& path) const;
  // Every value is brought into its menu's range (the size position stays
  // as loaded; a scan takes the scanner's whole area for one past the list).
  bool loadScanProfile(const std::string& path);

 private:
  void showCustomFields();
  std::unique_ptr<SWProject> curProject_ = std::make_unique<SWProject>();
  SWDestinationTabController destination_;
  std::vector<std::string> sizeMenu_;
  int offeredSizes_ = 0;
  CustomDialog custom_;
  double cWidth_ = 0, cHeight_ = 0;
};

class SWScanSettingController {
 public:
  using Projects = std::vector<std::unique_ptr<SWProject>>;
  // Rows 0 to 5 hold the projects that come with the program.
  static constexpr int kDefaultRows = 6;
  static constexpr int maxProjectCount = 12;
  // The alert answers.
  static constexpr int kSave = 1, kDontSave = 0, kCancel = -1;

  struct Hooks {
    // An alert: title, message key, up to three button keys; the answer.
    std::function<int(const std::string& title, const std::string& key, const std::string& ok,
                      const std::string& alternate, const std::string& other)>
        alert;
    // The application's projects become copies of the list.
    std::function<void(Projects)> setProjectArray;
    std::function<void()> updateMenuIcon;
    std::function<void(bool)> setMenuItemStatus;
    // Ends the window's modal run.
    std::function<void()> close;
    // The scanner library's entry points while it is open (the size menu).
    std::function<std::optional<scanhost::FKEntryPoints>()> library;
  };

  explicit SWScanSettingController(Hooks hooks);

  void showSettingWindow(const Projects& projects);
  void switchToProject(int row, bool showMessage);
  void copyAction();
  void deleteAction();
  void setDefaultAction();
  void startupAction(bool on);
  void ApplyAction();
  void OKAction();
  void CancelAction();
  // Every change of the name typed for the selected row; false when refused.
  bool controlTextDidChange(const std::string& name);
  // The list's selection (a click or an arrow key selects, then switches).
  void selectRow(int row) { selectedRow_ = row; }

  // Start at login: an autostart entry whose Exec names this program.
  static std::string autostartFolder();
  static bool isLoginItem();
  static bool registerLoginItem(bool add);

  static bool isValidName(const std::string& name);

  int curRow() const { return curRow_; }
  int selectedRow() const { return selectedRow_; }
  bool deleteEnabled() const { return deleteEnabled_; }
  bool restoreEnabled() const { return restoreEnabled_; }
  bool copyEnabled() const { return copyEnabled_; }
  bool startupChecked() const { return startupChecked_; }
  bool isOpen() const { return open_; }
  const Projects& projectList() const { return projectList_; }
  SWSettingTabController& settingTabController() { return tabs_; }

 private:
  bool prefixRefused();
  bool workingCopyChanged() const;
  void storeWorkingCopy();
  void handToApplication();
  void buttonRule();
  void show(int row);
  int alert(const std::string& title, const std::string& key, const std::string& ok, const std::string& alternate = {},
            const std::string& other = {});

  Hooks hooks_;
  Projects projectList_;
  SWSettingTabController tabs_;
  int curRow_ = 0;
  int selectedRow_ = 0;
  bool deleteEnabled_ = false;
  bool restoreEnabled_ = true;
  bool copyEnabled_ = true;
  bool startupChecked_ = false;
  bool open_ = false;
};
