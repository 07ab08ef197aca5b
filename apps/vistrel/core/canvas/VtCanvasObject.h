// What every object drawn on the canvas (a selection, an eraser stroke, an
// annotation) offers the canvas's undo handlers: its own history of
// positions, sizes or contents, whose newest entry is current. The handlers
// only ever move objects between a kind's list and its redo list and ask an
// object to step its history, so a new kind of object needs no change to
// them: it implements this interface and is kept in its kind's list.
#pragma once

#include "apps/vistrel/core/canvas/VtCanvasTypes.h"
#include "apps/vistrel/core/canvas/VtImageProcessStatus.h"

#include <memory>
#include <optional>
#include <vector>

class VtCanvasObject {
 public:
  virtual ~VtCanvasObject() = default;
  // The newest history entry of the kind the step code names (a move, a
  // resize, a content change) goes to the object's redo side, or comes back.
  virtual void undoStep(int /*stepCode*/) {}
  virtual void redoStep(int /*stepCode*/) {}
  // Forgets every entry that could be redone.
  virtual void emptyRedoHistory() {}
  // The colour the shared colour panel shows when this is its kind's last
  // object and its tool is chosen; nothing leaves the kind's default.
  virtual std::optional<VtColor> colourForPanel() const { return std::nullopt; }
};

using VtCanvasObjectPtr = std::shared_ptr<VtCanvasObject>;

// A rectangle selection as the image side of the canvas uses it: its own
// colour statuses and toolbar commands.
class VtSelectionObject : public VtCanvasObject {
 public:
  // Takes the seven values and pushes the status on the selection's own
  // status history (a new step).
  virtual void setFilterValues(const VtImageProcessStatus& status) = 0;
  // Steps the status history back or forward; the status now in force.
  virtual VtImageProcessStatus filterValuesForUndo() = 0;
  virtual VtImageProcessStatus filterValuesForRedo() = 0;
  // The seven values while a slider moves (no step).
  virtual void setCurrentFilterValues(const VtImageProcessStatus& status) = 0;
  // A toolbar command (1 invert, 2 and 3 flips, 4 and 5 turns, 6 noise removal).
  virtual void processCommand(int code) = 0;
};

// One kind's objects in order and the ones whose addition was undone.
struct VtObjectList {
  std::vector<VtCanvasObjectPtr> items;
  std::vector<VtCanvasObjectPtr> redo;
  // The kind's current object (-1: none), where the kind keeps one.
  int currentIndex = -1;
};
