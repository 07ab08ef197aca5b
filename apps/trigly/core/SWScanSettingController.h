// The settings window without a toolkit: the project list of one opening,
// the working copy the tabs edit, and the rules for switching rows, copying,
// deleting, restoring, renaming, applying, OK and Cancel, and the start at
// login. The tabs always edit a working copy loaded fresh from the project's
// folder; only the window's buttons replace a list entry with it and write it.
#pragma once

#include "apps/trigly/core/SWProject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The tabs' side: the working copy of the shown project.
class SWSettingTabController {
 public:
  // A new working copy from the project's folder (a folder removed behind
  // the window's back: a copy of the entry as held).
  void setProject(const SWProject& entry);
  SWProject& project() { return *curProject_; }
  const SWProject& project() const { return *curProject_; }
  void setSizeMenu() {}

 private:
  std::unique_ptr<SWProject> curProject_ = std::make_unique<SWProject>();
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
