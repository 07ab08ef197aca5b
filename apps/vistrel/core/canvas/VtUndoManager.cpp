#include "apps/vistrel/core/canvas/VtUndoManager.h"

void VtUndoManager::registerUndo(Action action) {
  if (undoing_) {
    redo_.push_back(std::move(action));
  } else {
    undo_.push_back(std::move(action));
    if (!redoing_) redo_.clear();
  }
}

void VtUndoManager::undo() {
  if (undo_.empty() || undoing_ || redoing_) return;
  Action a = std::move(undo_.back());
  undo_.pop_back();
  undoing_ = true;
  a();
  undoing_ = false;
}

void VtUndoManager::redo() {
  if (redo_.empty() || undoing_ || redoing_) return;
  Action a = std::move(redo_.back());
  redo_.pop_back();
  redoing_ = true;
  a();
  redoing_ = false;
}

void VtUndoManager::removeAllActions() {
  undo_.clear();
  redo_.clear();
}
