#include "apps/dossimo/browser/DsThumbnailDragDrop.h"

#include "apps/dossimo/browser/DsThumbnailViewModel.h"
#include "apps/dossimo/core/DsUtility.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

bool sameFileSystem(const std::string& a, const std::string& b) {
  struct stat sa{}, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev;
}

}  // namespace

int DsValidateDrop(const DsDropInfo& drop, const std::string& folderPath) {
  if (drop.fromPalette) return DsDragOperationNone;
  const DsUtility utility;
  for (const std::string& path : drop.paths) {
    if (std::filesystem::path(path).extension() == ".app") return DsDragOperationNone;
    if (utility.shouldHiddenInView(path) && !utility.isSupportedPackageFile(path)) return DsDragOperationNone;
  }
  if (drop.sourceMask == DsDragOperationCopy || !(drop.sourceMask & DsDragOperationCopy)) return DsDragOperationCopy;
  if (drop.paths.empty()) return drop.fromThisView ? DsDragOperationMove : DsDragOperationNone;
  // A source whose file system cannot be told is copied: nothing is moved on a guess.
  const std::string folder = std::filesystem::path(drop.paths.front()).parent_path().string();
  return sameFileSystem(folder, folderPath) ? DsDragOperationMove : DsDragOperationCopy;
}

DsDropAction DsDropActionFor(const DsDropInfo& drop, int operation, const DragLinePostion& target) {
  if (operation == DsDragOperationNone) return {};
  const bool stack = target.atPostion == 2;
  const int index = target.atItemIndex < 0 ? -1 : target.atItemIndex + (target.atPostion == 3 ? 1 : 0);
  const bool copy = operation == DsDragOperationCopy;
  if (drop.fromThisView) {
    if (target.atItemIndex < 0) return {};
    return {stack ? DsDropAction::StackOwn : DsDropAction::Reorder, index, copy};
  }
  if (drop.paths.empty()) return {};
  if (!copy && !DsUtility().fileAllWritable(drop.paths)) return {DsDropAction::RefusedNotWritable, -1, false};
  return {stack ? DsDropAction::StackInsert : DsDropAction::Insert, index, copy};
}

// ---- the drop target on the grid ----

void DsThumbnailViewModel::getDragRectForDragItem(DsPoint p) {
  if (items_.empty()) return;
  if (static_cast<int>(selectedCells().size()) == cellCount()) return;
  const int cell = cellIndexWithPoint(p);
  if (cell < 0) return;
  const bool selected = items_[cell]->isSelected();
  if (selected && cell != cellCount() - 1) return;
  const DsRect f = cellFrame(cell);
  int position = 0;
  if (p.x <= f.x + f.width / 4) {
    position = 1;
  } else if (p.x >= f.x + 3 * f.width / 4 && p.x <= f.maxX()) {
    position = 3;
  } else if (p.x >= f.x + f.width / 2 && p.x <= f.x + 3 * f.width / 4 && !selected) {
    position = 2;
  } else {
    return;
  }
  dragPos_.atItemIndex = cell;
  dragPos_.atPostion = position;
  if (position == 1) dragPos_.atRect = {f.x, f.y, 0, f.height};
  if (position == 3) dragPos_.atRect = {f.maxX(), f.y, 0, f.height};
  if (position == 2) dragPos_.atRect = f;
  host_.setNeedsDisplay();
}

void DsThumbnailViewModel::clearDragTarget() {
  dragPos_ = {};
  host_.setNeedsDisplay();
}
