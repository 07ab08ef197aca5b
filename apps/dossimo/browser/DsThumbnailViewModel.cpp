#include "apps/dossimo/browser/DsThumbnailViewModel.h"

#include <algorithm>
#include <cmath>

DsThumbnailViewModel::DsThumbnailViewModel(DsThumbnailViewHost& host) : host_(host) {}

DsThumbnailLayout DsThumbnailViewModel::makeLayout() const {
  DsThumbnailLayout layout(viewWidth_, cellSize_, cellCount());
  layout.adjustBound({0, 0, viewWidth_, paneHeight_});
  return layout;
}

void DsThumbnailViewModel::restructCellsWithItems(const std::vector<DsSourceItemPtr>& items) {
  items_.clear();
  for (const auto& item : items)
    if (item) items_.push_back(item);
  layout_ = makeLayout();
  // An editing index recorded for the old cells names nothing now.
  currentEditingItem_ = -1;
  mouseItem_ = -1;
  dragPos_ = {};
  host_.setNeedsDisplay();
}

void DsThumbnailViewModel::rePositionAllCells() {
  layout_ = makeLayout();
  host_.setNeedsDisplay();
}

DsRect DsThumbnailViewModel::cellFrame(int index) const {
  if (index < 0 || index >= cellCount()) return {};
  return layout_.flippedItemRect(index);
}

int DsThumbnailViewModel::cellIndexForUpdate(int index, const DsSourceItem* item) const {
  if (index < 0 || index >= cellCount()) return -1;
  if (item && items_[index].get() != item) return -1;
  return index;
}

std::pair<int, int> DsThumbnailViewModel::cellRangeInRect(const DsRect& rect) const {
  if (items_.empty() || rect.width <= 0 || rect.height <= 0) return {0, -1};
  const double h = layout_.frame().height;
  const double ch = layout_.itemSize().height;
  // Distances below the top of the first row.
  const double top = h - 8 - rect.maxY();
  const double bottom = h - 8 - rect.minY();
  const int rows = layout_.rows();
  const int firstRow = std::clamp(static_cast<int>(std::floor(top / ch)), 0, rows);
  const int lastRow = std::clamp(static_cast<int>(std::floor(bottom / ch)), -1, rows - 1);
  if (lastRow < firstRow) return {0, -1};
  const int columns = layout_.columns();
  return {firstRow * columns, std::min(cellCount() - 1, (lastRow + 1) * columns - 1)};
}

int DsThumbnailViewModel::cellIndexWithPoint(DsPoint p) const {
  const auto [first, last] = cellRangeInRect({p.x, p.y, 1, 1});
  for (int i = first; i <= last; ++i)
    if (DsRectContainsPoint(cellFrame(i), p.x, p.y)) return i;
  return -1;
}

int DsThumbnailViewModel::cellIndexAtPoint(DsPoint p) const {
  const auto [first, last] = cellRangeInRect({p.x, p.y, 1, 1});
  for (int i = first; i <= last; ++i)
    if (DsRectContainsPoint(cellFrame(i), p.x, p.y) && host_.cellIsOpaqueAt(i, p))
      return i;
  return -1;
}

int DsThumbnailViewModel::cellIndexWithYPoint(double y) const {
  if (items_.empty()) return -1;
  // Rows touch: the row whose bottom < y <= top.
  const double t = layout_.frame().height - 8 - y;
  if (!(t >= 0)) return -1;
  const double row = std::floor(t / layout_.itemSize().height);
  if (row >= layout_.rows()) return -1;
  return static_cast<int>(row) * layout_.columns();
}

int DsThumbnailViewModel::getUncachedItemIndexInRect(const DsRect& rect) const {
  const auto [first, last] = cellRangeInRect(rect);
  for (int i = first; i <= last; ++i)
    if (DsRectsIntersect(cellFrame(i), rect)) return i;
  return -1;
}

void DsThumbnailViewModel::selectCell(int index) {
  if (index < 0 || index >= cellCount()) return;
  items_[index]->setSelected(true);
  host_.selectOneItem(items_[index]);
}

void DsThumbnailViewModel::deselectOneCell(int index) {
  if (index < 0 || index >= cellCount()) return;
  items_[index]->setSelected(false);
}

void DsThumbnailViewModel::deSelectAllCell() {
  for (const auto& item : items_)
    if (item->isSelected()) item->setSelected(false);
  host_.selectNoneItems();
}

void DsThumbnailViewModel::selectCellsInRect(const DsRect& rect) {
  deSelectAllCell();
  const auto [first, last] = cellRangeInRect(rect);
  for (int i = first; i <= last; ++i)
    if (DsRectsIntersect(cellFrame(i), rect)) items_[i]->setSelected(true);
  host_.updateView();
}

int DsThumbnailViewModel::firstSelectCell() const {
  for (int i = 0; i < cellCount(); ++i)
    if (items_[i]->isSelected()) return i;
  return -1;
}

std::vector<int> DsThumbnailViewModel::selectedCells() const {
  std::vector<int> cells;
  for (int i = 0; i < cellCount(); ++i)
    if (items_[i]->isSelected()) cells.push_back(i);
  return cells;
}

void DsThumbnailViewModel::mouseDown(DsPoint p, DsModifierKeys keys, int clickCount) {
  lastPos_ = p;
  mouseItem_ = cellIndexAtPoint(p);
  clickInView_ = true;
  if (mouseItem_ < 0) {
    deSelectAllCell();
  } else {
    if (keys.shift || keys.command) {
      if (items_[mouseItem_]->isSelected())
        deselectOneCell(mouseItem_);
      else
        selectCell(mouseItem_);
      host_.setNeedsDisplay();
      return;
    }
    if (clickCount >= 2) {
      if (host_.pointInTitle(mouseItem_, p)) {
        currentEditingItem_ = mouseItem_;
        host_.editItemIndex(mouseItem_);
        return;
      }
      if (!items_[mouseItem_]->audioFile().empty() && host_.pointInAudioIcon(mouseItem_, p)) {
        host_.showPlayAudioDialogForCell(mouseItem_);
        return;
      }
    }
    if (!items_[mouseItem_]->isSelected()) {
      deSelectAllCell();
      selectCell(mouseItem_);
    }
  }
  if (keys.control) rightMouseDown(p);
  if (clickCount >= 2) host_.doubleClickToOpen();
  host_.setNeedsDisplay();
}

void DsThumbnailViewModel::rightMouseDown(DsPoint p) {
  mouseItem_ = cellIndexWithPoint(p);
  if (mouseItem_ < 0) {
    deSelectAllCell();
  } else if (!items_[mouseItem_]->isSelected()) {
    deSelectAllCell();
    selectCell(mouseItem_);
  }
  host_.setNeedsDisplay();
  host_.rightMouseDownMenu();
}

bool DsThumbnailViewModel::mouseDragged(DsPoint p) {
  if (!clickInView_) return false;
  if (mouseItem_ >= 0) return true;
  selectionRect_ = {std::min(lastPos_.x, p.x), std::min(lastPos_.y, p.y), std::abs(p.x - lastPos_.x),
                    std::abs(p.y - lastPos_.y)};
  selectCellsInRect(selectionRect_);
  host_.setNeedsDisplay();
  return false;
}

void DsThumbnailViewModel::mouseUp() {
  clickInView_ = false;
  if (mouseItem_ < 0) selectionRect_ = {};
  if (dragPos_.atItemIndex >= 0) dragPos_ = {};
  host_.setNeedsDisplay();
}

void DsThumbnailViewModel::moveBy(int dx, int dy) {
  if (items_.empty()) return;
  int start = firstSelectCell();
  if (start < 0) start = (dx > 0 || dy < 0) ? 0 : cellCount() - 1;
  DsRect target = cellFrame(start);
  target.x += dx * cellSize_.width;
  target.y += dy * cellSize_.height;
  const int next = getUncachedItemIndexInRect(target.insetBy(8, 8));
  if (next < 0) return;
  deSelectAllCell();
  selectCell(next);
  scrollItemToVisible(next);
  host_.setNeedsDisplay();
}

void DsThumbnailViewModel::scaleCell(double x) {
  if (!std::isfinite(x) || x <= 0 || x == scale_) return;
  scale_ = x;
  if (x != maxScale_) {
    isFitToPage_ = false;
    cellSize_ = {std::max(1.0, std::trunc(Ds_THUMBNAIL_CELL_BASE_SIZE.width * x)),
                 std::max(1.0, std::trunc(Ds_THUMBNAIL_CELL_BASE_SIZE.height * x))};
  } else {
    isFitToPage_ = true;
    cellSize_ = {std::max(1.0, std::trunc(visible_.width - 16)), std::max(1.0, std::trunc(visible_.height - 16))};
  }
  // Keep the scroll position in proportion to the grid's height.
  const DsRect d = visible_;
  const double oldHeight = layout_.frame().height;
  const double ratio = oldHeight > 0 ? (d.y + d.height) / oldHeight : 1;
  rePositionAllCells();
  scrollToPoint({d.x, ratio * layout_.frame().height - d.height});
  host_.setVerticalLineScroll(isFitToPage_ ? visible_.height : 100);
  if (const int first = firstSelectCell(); first >= 0) scrollItemToVisible(first);
}

void DsThumbnailViewModel::updateScaleRange(DsSize visibleSize) {
  double m = std::min(visibleSize.width / Ds_THUMBNAIL_CELL_BASE_SIZE.width,
                      visibleSize.height / Ds_THUMBNAIL_CELL_BASE_SIZE.height);
  // A visible area smaller than one base cell would make the largest scale 0.
  if (!(m >= Ds_SLIDER_MIN_VALUE)) m = Ds_SLIDER_MIN_VALUE;
  if (scale_ >= m) isFitToPage_ = true;
  maxScale_ = m;
  host_.updateScaleSlideMaxValue(m);
  if (isFitToPage_) {
    host_.updateScaleSlideValue(m);
    // The visible area changed even when the largest scale did not: one cell
    // keeps filling it.
    scale_ = 0;
    scaleCell(m);
  }
}

void DsThumbnailViewModel::resize(double viewWidth, DsSize visibleSize) {
  viewWidth_ = viewWidth;
  visible_.width = visibleSize.width;
  visible_.height = visibleSize.height;
  rePositionAllCells();
  updateScaleRange(visibleSize);
  if (const int first = firstSelectCell(); first >= 0) scrollItemToVisible(first);
}

void DsThumbnailViewModel::scrollToPoint(DsPoint p) {
  const DsRect f = layout_.frame();
  p.x = std::clamp(p.x, 0.0, std::max(0.0, f.width - visible_.width));
  p.y = std::clamp(p.y, 0.0, std::max(0.0, f.height - visible_.height));
  visible_.x = p.x;
  visible_.y = p.y;
  host_.scrolledTo(p);
  host_.setupUpdateRegion(p.y);
}

void DsThumbnailViewModel::scrollItemToVisible(int index) {
  if (index < 0 || index >= cellCount()) return;
  const DsRect d = visible_;
  const DsRect f = cellFrame(index);
  if (DsRectContainsRect(d, f)) return;
  const double x = d.x > f.x ? f.x : f.x - (d.width - f.width);
  double y = d.y > f.y ? f.y : f.y - (d.height - f.height);
  if (isFitToPage_) y = y >= f.y ? y - 8 : y + 8;
  scrollToPoint({x, y});
}

void DsThumbnailViewModel::scrollViewToTop() {
  rePositionAllCells();
  const double h = layout_.frame().height - visible_.height;
  if (h > 0) scrollToPoint({0, h});
}

std::pair<int, int> DsThumbnailViewModel::getUpdateRegion(double y) const {
  // An empty grid has nothing to parse first.
  if (items_.empty()) return {0, 0};
  const int columns = layout_.columns();
  int last = cellIndexWithYPoint(y);
  last = last < 0 ? cellCount() - 1 : std::min(cellCount() - 1, last + columns - 1);
  int first = cellIndexWithYPoint(y + visible_.height);
  if (first < 0) first = 0;
  return {first, std::max(last, 0) - first + 1};
}

int DsThumbnailViewModel::mouseItemIndex() const {
  if (mouseItem_ >= 0 && mouseItem_ < static_cast<int>(items_.size()) && items_[mouseItem_]->isSelected())
    return mouseItem_;
  const std::vector<int> selected = selectedCells();
  return selected.empty() ? -1 : selected.front();
}
