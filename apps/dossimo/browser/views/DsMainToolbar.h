// The main window's tool bar, built from the toolbar table: image items run
// the window controller's action, the view items are the back/forward and
// view switches and the search field. Items are enabled by the window
// controller's validation whenever the selection changes; the Stack items
// also follow its poller.
#pragma once

#include "platform/ui/NotificationCenter.h"

#include <QToolBar>

#include <map>
#include <string>

class DsWindowController;
class QAction;
class QLineEdit;
class QToolButton;

class DsMainToolbar {
 public:
  DsMainToolbar(QToolBar& toolbar, DsWindowController& controller);

  // Validates every item.
  void validateItems();
  void setItemEnabled(const std::string& identifier, bool enabled);
  void setSwitchViewSegment(int segment);
  // 0: the default look (icons), 1: icons and labels.
  void setDisplayMode(int mode);

 private:
  void runAction(const std::string& action);

  QToolBar& toolbar_;
  DsWindowController& controller_;
  std::map<std::string, QAction*> items_;
  QToolButton* thumbnails_ = nullptr;
  QToolButton* list_ = nullptr;
  QLineEdit* search_ = nullptr;
  suite::ui::ObserverRegistration selectionObserver_;
};
