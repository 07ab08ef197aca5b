// The uninstaller's one window: a thin view of the controller's look.
#pragma once

#include "apps/uninstaller/core/AppController.h"

#include <QWidget>

class AppView;
class QLabel;
class QProgressBar;
class QPushButton;

class UninstallerWindow : public QWidget {
 public:
  explicit UninstallerWindow(QWidget* parent = nullptr);
  // Connects the window to its controller (which outlives it) and shows its look.
  void setController(uninstaller::AppController* controller);
  // Shows the controller's look now and paints at once.
  void refresh();

  QPushButton* uninstButton() const { return uninstButton_; }
  QPushButton* finishButton() const { return finishButton_; }
  QLabel* descriptionTextField() const { return descriptionTextField_; }
  QLabel* finishedTextField() const { return finishedTextField_; }
  QLabel* directiveTextField() const { return directiveTextField_; }
  QProgressBar* progressIndicator() const { return progressIndicator_; }

 private:
  uninstaller::AppController* controller_ = nullptr;
  AppView* view_ = nullptr;
  QPushButton* uninstButton_ = nullptr;
  QPushButton* finishButton_ = nullptr;
  QLabel* descriptionTextField_ = nullptr;
  QLabel* finishedTextField_ = nullptr;
  QLabel* directiveTextField_ = nullptr;
  QProgressBar* progressIndicator_ = nullptr;
};
