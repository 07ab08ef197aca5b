// The application-wide undo manager: inverse actions recorded by undoable
// commands. An action registered while undoing becomes the redo action, one
// registered while redoing becomes the undo action again, and a fresh
// registration forgets what could be redone.
#pragma once

#include <functional>
#include <vector>

class DsUndoManager {
 public:
  using Action = std::function<void()>;

  void registerUndo(Action inverse);
  // Puts back the action that is running, on the stack it came from: a
  // replay that could not be carried out stays available to try again.
  void registerRetry(Action action);
  bool canUndo() const { return !undoStack_.empty(); }
  bool canRedo() const { return !redoStack_.empty(); }
  // Runs the last undo (or redo) action; nothing when there is none.
  void undo();
  void redo();
  void removeAllActions();
  bool isUndoing() const { return undoing_; }
  bool isRedoing() const { return redoing_; }

 private:
  std::vector<Action> undoStack_;
  std::vector<Action> redoStack_;
  bool undoing_ = false;
  bool redoing_ = false;
};
