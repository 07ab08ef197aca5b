/*
 * Runs the newest closure of one of two stacks with a flag raised, and by that flag sorts whatever
 * the closure registers meanwhile.
 */
#include "apps/dossimo/core/DsUndoManager.h"

#include <utility>

void DsUndoManager::registerUndo(Action inverse) {
  if (!inverse) return;
  if (undoing_) {
    redoStack_.push_back(std::move(inverse));
  } else {
    // A redo in progress keeps the remaining redo actions: with two stacked, replaying one leaves
    // the other.
    if (!redoing_) redoStack_.clear();
    undoStack_.push_back(std::move(inverse));
  }
}

void DsUndoManager::registerRetry(Action action) {
  if (!action) return;
  if (undoing_)
    undoStack_.push_back(std::move(action));
  else if (redoing_)
    redoStack_.push_back(std::move(action));
  else
    registerUndo(std::move(action));
}

void DsUndoManager::undo() {
  if (undoStack_.empty() || undoing_ || redoing_) return;
  // Popped before it runs, because registerRetry may push onto this same stack meanwhile.
  Action action = std::move(undoStack_.back());
  undoStack_.pop_back();
  undoing_ = true;
  action();
  undoing_ = false;
}

void DsUndoManager::redo() {
  if (redoStack_.empty() || undoing_ || redoing_) return;
  Action action = std::move(redoStack_.back());
  redoStack_.pop_back();
  redoing_ = true;
  action();
  redoing_ = false;
}

void DsUndoManager::removeAllActions() {
  undoStack_.clear();
  redoStack_.clear();
}
