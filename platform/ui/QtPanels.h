// The Qt faces of the alert and panel services, and modal dialogs that tests
// can answer.
#pragma once

#include "platform/ui/Alert.h"
#include "platform/ui/Panels.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QDialog;

namespace suite::ui {

// A modal message box for an alert; answers NSAlertDefaultReturn,
// NSAlertAlternateReturn or NSAlertOtherReturn.
int presentAlert(const Alert& alert);
// A file dialog for an open, save or folder panel.
PanelResult presentPanel(const PanelRequest& request);
// Makes the two above this program's presenters. The next alert's box is
// made ahead once the program's loop is idle.
void installQtPresenters();
// Deletes the box made ahead, before the application object goes; none is
// made ahead again until the presenters are installed again.
void releaseSpareAlertBox();

// Runs a dialog modally and answers its result code. While a DialogScript
// lives, its responder is called with the dialog once it is up (it may fill
// in the dialog's fields) and the dialog ends with the code it answers; the
// dialogs of loaded plug-ins are answered the same way (PluginModal.h).
int runModal(QDialog& dialog);

// A modal list to choose one item from, the current one selected (texts of
// the program's strings for the title and the prompt); the position chosen,
// or -1 when cancelled. Runs through runModal, so a DialogScript answers it.
int chooseFromList(std::string_view titleKey, std::string_view promptKey, const std::vector<std::string>& items,
                   const std::string& current);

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
