// The viewer's one window as the shell sees it: its menu bar drawn from the
// delegate's menus, and its close button running the close sequence. The
// window's content belongs to the window's own code.
#pragma once

#include "apps/vistrel/core/VtAppController.h"

#include <QMainWindow>

#include <functional>
#include <string>

class QMenu;

class VtMainWindow : public QMainWindow {
 public:
  static constexpr int kDefaultX = 166, kDefaultY = 95, kDefaultWidth = 1150, kDefaultHeight = 702;

  // `windowStatusFile`: where the main application left its window's frame.
  VtMainWindow(VtAppController& app, const std::string& windowStatusFile);

  // Rebuilds the menu bar from the delegate's menus.
  void rebuildMenus();
  // Each item's enabled state and title as validation gives them.
  void validateMenus();
  // The menu item at that path of positions from the top ("3/13"); none when
  // there is no such item.
  VtMenuItem* itemAtPath(const std::string& path, VtMenu** owner = nullptr);

  // Called once the window is closed (the program then ends).
  std::function<void()> onClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fill(QMenu* qmenu, const VtMenuRef& menu);
  // The window controller keeps the frame the main application gets back.
  void noteFrame();

  VtAppController& app_;
  bool closing_ = false;
};
