// The canvas's undo manager: each step is one action to run; an action run
// while undoing registers its opposite on the redo side, one run while
// redoing registers on the undo side, and a new step from the user drops
// what could be redone.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class VtUndoManager {
 public:
  using Action = std::function<void()>;

  void registerUndo(Action action);
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  // Runs the newest action of that side (nothing when the side is empty).
  void undo();
  void redo();
  bool isUndoing() const { return undoing_; }
  bool isRedoing() const { return redoing_; }
  void removeAllActions();
  std::size_t undoCount() const { return undo_.size(); }
  std::size_t redoCount() const { return redo_.size(); }

 private:
  std::vector<Action> undo_;
  std::vector<Action> redo_;
  bool undoing_ = false;
  bool redoing_ = false;
};
