// The settings window: the project list on the left, the scan and
// destination tabs of the shown project on the right, Copy, Delete, the
// settings pop-up with "RestoreSettings", the start-at-login box, and OK,
// Apply and Cancel. Application-modal; the rules are SWScanSettingController's,
// the window only shows them and forwards the user's acts.
#pragma once

#include "apps/trigly/core/SWListViewController.h"
#include "apps/trigly/core/SWScanSettingController.h"

#include <QDialog>
#include <QJsonObject>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class AppController;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class SWDestinationTabView;
class SWListView;
class SWScanTabView;

class SWScanSettingWindow : public QDialog {
 public:
  explicit SWScanSettingWindow(AppController& app, QWidget* parent = nullptr);
  ~SWScanSettingWindow() override;

  // Opens the window over the application's projects and runs it modally;
  // returns when OK or Cancel ends the run.
  void showSettingWindow();

  // Puts the project menu into the window's menu bar: without a tray it is
  // the one place the projects are reached from.
  void addProjectMenu(class QMenu* menu);

  SWScanSettingController& controller() { return *controller_; }
  // Everything shown, for the test hooks: rows (name, name as drawn, icon,
  // where the name is drawn), the selection, and each named control's value,
  // enabling and visibility.
  QJsonObject state() const;
  // The test hooks' verbs on the window; empty when the verb is not one of them.
  std::string verb(const std::vector<std::string>& args);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void refresh();
  void act(const std::function<void()>& action);
  void rename(class QLineEdit* field, const QString& text);

  AppController& app_;
  std::unique_ptr<SWScanSettingController> controller_;
  SWListViewController rows_;
  // The names and icons the list shows.
  std::vector<std::pair<std::string, std::string>> shownRows_;
  SWListView* list_;
  SWScanTabView* scanTab_;
  SWDestinationTabView* destinationTab_;
  QTabWidget* tabs_;
  QPushButton *copy_, *delete_, *ok_, *apply_, *cancel_;
  QComboBox* setDefault_;
  QCheckBox* startup_;
};
