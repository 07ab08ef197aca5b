// The application delegate's menu state: validation, sorting and the one
// level of undo.
#include "apps/dossimo/core/AppController.h"
#include "platform/files/Files.h"
#include "platform/launch/Helper.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"

#include <cctype>
#include <cerrno>
#include <string_view>

namespace {

// What the help commands could not do, as the failure alert words it.
constexpr std::string_view kOpenHelp = "open the help page %@";
constexpr std::string_view kOpenWebSite = "open Dossimo's web site";

// Opened by the desktop's handler of the page or address (xdg-open), given
// as one argument; a handler that cannot start is told as `action` on the
// file `shown` (none for an address).
bool openWithDesktop(std::string_view action, const std::string& what, std::string_view shown) {
  if (suite::launch::startHelper({"xdg-open", what}) > 0) return true;
  suite::ui::alertFailureMessage(
      action, shown, suite::ui::localizedStringOr("Alert_NoDesktopOpener", "The desktop's opener (xdg-open) could not be started."));
  return false;
}

// "scheme:rest" with a scheme of letters, digits, "+", "-", "." and no blanks.
bool parsesAsURL(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  for (const unsigned char c : text)
    if (std::isspace(c) || c < 0x20) return false;
  return true;
}

}  // namespace

DsMenuValidation AppController::validateMenuItem(std::string_view action, const DsMenuState& state) {
  return DsMenuCommands::validate(action, state, toHilightMenus, undoQueue.empty(), redoQueue.empty(), toolBarShow);
}

void AppController::sortByAscending(int item) { DsMenuCommands::sortByAscending(sortMenu, item, ascendingIndex); }

DsSortRequest AppController::sort(int key, int currentViewIndex) {
  return DsMenuCommands::sort(sortMenu, key, currentViewIndex, ascendingIndex);
}

void AppController::showHideToolBar() { toolBarShow = !toolBarShow; }

void AppController::recordUndoableOperation(DsUndoQueue touched, DsUndoManager::Action inverse) {
  undoManager.removeAllActions();
  undoQueue.clear();
  redoQueue.clear();
  undoQueue = std::move(touched);
  undoManager.registerUndo(std::move(inverse));
}

void AppController::undo() {
  if (!undoManager.canUndo()) return;
  redoQueue = std::move(undoQueue);
  undoQueue.clear();
  undoManager.undo();
}

void AppController::redo() {
  if (!undoManager.canRedo()) return;
  undoQueue = std::move(redoQueue);
  redoQueue.clear();
  undoManager.redo();
}

bool AppController::doLauchHelp() {
  const std::string page = DsMenuCommands::helpPath();
  if (!suite::files::isRegularFile(page)) {
    suite::ui::alertFailure(kOpenHelp, page, ENOENT);
    return false;
  }
  return openWithDesktop(kOpenHelp, page, page);
}

bool AppController::doLinkToCorvaneWebSite() {
  const std::string address = suite::ui::localizedString("WebSite");
  if (!parsesAsURL(address)) {
    suite::ui::alertFailureMessage(kOpenWebSite, {},
                                   suite::ui::localizedStringOr("Alert_NoWebSite", "No web address is set."));
    return false;
  }
  return openWithDesktop(kOpenWebSite, address, {});
}
