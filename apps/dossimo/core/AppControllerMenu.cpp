// The application delegate's menu state: validation, sorting and the one
// level of undo.
#include "apps/dossimo/core/AppController.h"

DsMenuValidation AppController::validateMenuItem(std::string_view action, const DsMenuState& state) {
  return DsMenuCommands::validate(action, state, toHilightMenus, undoQueue.empty(), redoQueue.empty(), toolBarShow);
}

void AppController::sortByAscending(int item) { DsMenuCommands::sortByAscending(sortMenu, item, ascendingIndex); }

DsSortRequest AppController::sort(int key, int currentViewIndex) {
  return DsMenuCommands::sort(sortMenu, key, currentViewIndex, ascendingIndex);
}

void AppController::showHideToolBar() { toolBarShow = !toolBarShow; }

void AppController::recordUndoableOperation(const std::vector<std::string>& touched, DsUndoManager::Action inverse) {
  undoManager.removeAllActions();
  undoQueue.clear();
  redoQueue.clear();
  undoQueue = touched;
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
