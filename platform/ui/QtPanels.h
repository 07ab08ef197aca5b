// The Qt faces of the alert and panel services, and modal dialogs that tests
// can answer.
#pragma once

#include "platform/ui/Alert.h"
#include "platform/ui/Panels.h"

#include <functional>

class QDialog;

namespace suite::ui {

// A modal message box for an alert; answers NSAlertDefaultReturn,
// NSAlertAlternateReturn or NSAlertOtherReturn.
int presentAlert(const Alert& alert);
// A file dialog for an open, save or folder panel.
PanelResult presentPanel(const PanelRequest& request);
// Makes the two above this program's presenters.
void installQtPresenters();

// Runs a dialog modally and answers its result code. While a DialogScript
// lives, its responder is called with the dialog once it is up (it may fill
// in the dialog's fields) and the dialog ends with the code it answers; the
// dialogs of loaded plug-ins are answered the same way (PluginModal.h).
int runModal(QDialog& dialog);

class DialogScript {
 public:
  explicit DialogScript(std::function<int(QDialog&)> responder);
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;
  int dialogsShown() const { return shown_; }

 private:
  friend int runModal(QDialog& dialog);
  std::function<int(QDialog&)> responder_;
  int shown_ = 0;
  DialogScript* previous_ = nullptr;
};

}  // namespace suite::ui
