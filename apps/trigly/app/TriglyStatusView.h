// Trigly's face: the status-area icon whose menu the controller's model
// fills, and the panel shown while the recognition helper works. Without a
// status area (offscreen, desktops lacking one, a desktop whose tray starts
// after us) the menu is still kept, so the model drives everything, and the
// tray is watched for: the icon appears as soon as a tray does.
#pragma once

#include "apps/trigly/core/AppController.h"

#include <QIcon>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QMenu;
class QSystemTrayIcon;

class TriglyStatusView : public QObject {
 public:
  explicit TriglyStatusView(AppController& controller);
  ~TriglyStatusView() override;

  // The icon in the tray, or, while there is none, once one appears. Called
  // once the program is ready to answer it: the icon is what the user
  // reaches the program by, and a start's work after it kept a first click
  // waiting.
  void showIcon();

  // Brings the menu to the model: built again when its items, titles or
  // icons changed, else only their enabling set (the model changes at
  // each step of a run, nearly always in enabling alone, and a menu the
  // user has open keeps its items).
  void rebuildMenu();
  void showPanel(bool shown);
  QDialog* panel() const { return panel_.get(); }
  QMenu* menu() const { return menu_.get(); }
  bool trayShown() const;
  // Called once when the icon first appears in a tray.
  void setTrayShown(std::function<void()> shown) { trayAppeared_ = std::move(shown); }

 private:
  AppController& controller_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::unique_ptr<QDialog> panel_;
  // Asks for a tray until there is one.
  std::unique_ptr<class QTimer> trayWatch_;
  std::function<void()> trayAppeared_;
  // The items the menu was last brought to.
  std::vector<AppController::MenuItem> shown_;
  // Theme icons by name: looking one up reads the theme's folders.
  std::map<std::string, QIcon> icons_;

  bool showInTray();
  // The menu ready to pop up at once: its window made, its fonts and sizes.
  void readyMenu();
  // The recognition panel's window made ahead, hidden.
  void readyPanel();
  const QIcon& itemIcon(const std::string& icon);
};
