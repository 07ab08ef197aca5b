// A snapshot of the canvas that makes a crop undoable: the image path and
// every list with its redo list, and the colour-status stacks. The lists are
// copied, the objects shared, so later history entries of an object show in
// the snapshot too.
#pragma once

#include "apps/vistrel/core/canvas/VtCanvasObject.h"
#include "apps/vistrel/core/canvas/VtImageProcessStatus.h"

#include <string>
#include <vector>

struct VtCurObjectStatus {
  std::string currentImagePath;
  VtObjectList cpySelect, cpyEraser, cpyCurveLine, cpySLine, cpyvtHighLight, cpyvtStickyNote, cpyvtStamp, cpyvtText;
  std::vector<VtImageProcessStatus> cpyImageProcessUndoStack;
  std::vector<VtImageProcessStatus> cpyImageProcessRedoStack;
};
