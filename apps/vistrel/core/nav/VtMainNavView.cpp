#include "apps/vistrel/core/nav/VtMainNavView.h"

#include "libs/nicescaling/DsNiceScaling.h"
#include "platform/ui/NotificationCenter.h"

#include <algorithm>

namespace {
constexpr double kSmallSide = 10;
constexpr double kPictureInset = 5;
}  // namespace

DsRect vtStripPictureRect(const DsRect& cell, double imageWidth, double imageHeight) {
  DsSize s = scaledSizeToFitSize({imageWidth, imageHeight}, {cell.width, cell.height});
  if (s.width <= 0 || s.height <= 0) return {};
  // The inset takes 5 from each side of a dimension above 10: the Part's
  // (5, 0), (0, 5) and (5, 5) cases, nothing when both are small.
  const bool wide = s.width > kSmallSide, tall = s.height > kSmallSide;
  if (wide && !tall && s.height < kSmallSide) s.width -= 2 * kPictureInset;
  else if (!wide && tall && s.width < kSmallSide) s.height -= 2 * kPictureInset;
  else if (wide && tall) {
    s.width -= 2 * kPictureInset;
    s.height -= 2 * kPictureInset;
  }
  return {cell.x + (cell.width - s.width) / 2, cell.y + (cell.height - s.height) / 2, s.width, s.height};
}

DsRect VtMainNavView::cellRectAt(int index, double stripHeight) {
  return {kCellX, stripHeight - (index + 1) * kCellPitch, kCellSide, kCellSide};
}

void VtMainNavView::initItemCells(const std::vector<std::string>& paths) {
  itemCellList_.clear();
  selectedItemIndex_ = -1;
  for (const std::string& p : paths) addItemCell(p);
}

void VtMainNavView::addItemCell(const std::string& path) {
  VtMainNavItemCell cell;
  cell.filePath = path;
  itemCellList_.push_back(std::move(cell));
  if (requestThumbnail) requestThumbnail(static_cast<int>(itemCellList_.size()) - 1, path);
}

void VtMainNavView::updateItemCellList(int index) {
  if (index < 0 || index >= static_cast<int>(itemCellList_.size())) return;
  VtMainNavItemCell& cell = itemCellList_[static_cast<std::size_t>(index)];
  VtMainNavItemCell fresh;
  fresh.filePath = cell.filePath;
  fresh.cellRect = cell.cellRect;
  fresh.isSelected = true;
  fresh.isExtended = true;
  cell = std::move(fresh);
  if (requestThumbnail) requestThumbnail(index, cell.filePath);
  if (needsDisplay) needsDisplay();
}

void VtMainNavView::updateThumbnailImage(VtImagePtr image) {
  if (selectedItemIndex_ < 0 || selectedItemIndex_ >= static_cast<int>(itemCellList_.size())) return;
  itemCellList_[static_cast<std::size_t>(selectedItemIndex_)].cellImage = std::move(image);
  if (needsDisplay) needsDisplay();
}

void VtMainNavView::setCellImage(int index, const std::string& path, VtImagePtr image) {
  if (index < 0 || index >= static_cast<int>(itemCellList_.size())) return;
  VtMainNavItemCell& cell = itemCellList_[static_cast<std::size_t>(index)];
  if (cell.filePath != path) return;
  cell.cellImage = std::move(image);
  if (needsDisplay) needsDisplay();
}

void VtMainNavView::selectedCell(int index) {
  for (std::size_t i = 0; i < itemCellList_.size(); ++i) {
    itemCellList_[i].isSelected = static_cast<int>(i) == index;
    itemCellList_[i].isExtended = static_cast<int>(i) == index;
  }
  if (index >= 0 && index < static_cast<int>(itemCellList_.size())) selectedItemIndex_ = index;
  setSpecifiedSelectedItemToVisible(index);
  if (needsDisplay) needsDisplay();
}

void VtMainNavView::setSpecifiedSelectedItemIndex(int index) {
  if (index < 0 || index >= static_cast<int>(itemCellList_.size())) return;
  for (auto& c : itemCellList_) c.isSelected = false;
  itemCellList_[static_cast<std::size_t>(index)].isSelected = true;
  itemCellList_[static_cast<std::size_t>(index)].isExtended = true;
  selectedItemIndex_ = index;
  if (needsDisplay) needsDisplay();
}

void VtMainNavView::setSpecifiedSelectedItemToVisible(int index) {
  if (index < 0 || index >= static_cast<int>(itemCellList_.size())) return;
  const DsRect cell = cellRectAt(index, stripHeight_);
  if (visibleY_ > cell.y) scrollTo(cell.y);
}

void VtMainNavView::scrollTo(double y) {
  // The clip view keeps its visible rectangle inside the strip.
  visibleY_ = std::clamp(y, 0.0, std::max(0.0, stripHeight_ - containerHeight_));
}

bool VtMainNavView::updateViewSize(int count) {
  const double needed = static_cast<double>(count) * kCellPitch + kStripMargin;
  stripHeight_ = std::max(containerHeight_, needed);
  scrollTo(visibleY_);
  layoutCells();
  return containerHeight_ > needed;
}

void VtMainNavView::adjustViewPositionToFirstItemCell() { scrollTo(stripHeight_ - containerHeight_); }

void VtMainNavView::moveItemUpOrDown(bool up) {
  isUpEnded_ = true;
  isDownEnded_ = true;
  if (up) {
    if (stripHeight_ - visibleY_ > containerHeight_) scrollTo(visibleY_ + kScrollStep);
    if (containerHeight_ >= stripHeight_ - visibleY_) isUpEnded_ = false;
  } else {
    if (visibleY_ - kScrollSlack >= 0) scrollTo(visibleY_ - kScrollStep);
    if (visibleY_ - kScrollSlack < 0) isDownEnded_ = false;
  }
  if (needsDisplay) needsDisplay();
}

void VtMainNavView::layoutCells() {
  for (std::size_t i = 0; i < itemCellList_.size(); ++i)
    itemCellList_[i].cellRect = cellRectAt(static_cast<int>(i), stripHeight_);
}

bool VtMainNavView::mouseDown(double x, double y) {
  layoutCells();
  int hit = -1;
  for (std::size_t i = 0; i < itemCellList_.size(); ++i)
    if (itemCellList_[i].cellRect.contains(x, y)) hit = static_cast<int>(i);
  if (hit < 0) return false;
  const bool other = hit != selectedItemIndex_;
  if (other) {
    if (whetherToContinue && !whetherToContinue()) return true;
    if (saveAsOCRResult) saveAsOCRResult();
  }
  for (auto& c : itemCellList_) c.isSelected = false;
  if (selectedItemIndex_ >= 0 && selectedItemIndex_ < static_cast<int>(itemCellList_.size()) && other)
    itemCellList_[static_cast<std::size_t>(selectedItemIndex_)].isExtended = false;
  VtMainNavItemCell& cell = itemCellList_[static_cast<std::size_t>(hit)];
  cell.isSelected = true;
  cell.isExtended = !cell.isExtended;
  selectedItemIndex_ = hit;
  if (needsDisplay) needsDisplay();
  suite::plist::Dict info;
  info.set("selectIndex", suite::plist::Value(hit));
  info.set("selectedItemExtended", suite::plist::Value(cell.isExtended));
  info.set("isOneSelected", suite::plist::Value(true));
  info.set("isReloadFile", suite::plist::Value(other));
  suite::ui::NotificationCenter::workspaceCenter().post(kVtMainNavMouseDown, this, std::move(info));
  return true;
}

VtStripCellDrawing VtMainNavView::drawing(int index) const {
  VtStripCellDrawing d;
  if (index < 0 || index >= static_cast<int>(itemCellList_.size())) return d;
  const VtMainNavItemCell& cell = itemCellList_[static_cast<std::size_t>(index)];
  const DsRect rect = cellRectAt(index, stripHeight_);
  if (cell.cellImage) d.picture = vtStripPictureRect(rect, cell.cellImage->width, cell.cellImage->height);
  if (cell.isSelected) {
    d.highlighted = true;
    d.highlight = {rect.x + kHighlightInsetX, rect.y - kHighlightOutsetY, rect.width - 2 * kHighlightInsetX,
                   rect.height + 2 * kHighlightOutsetY};
    if (cell.isExtended) {
      d.highlight.width += kHighlightExtension;
      d.cornerType = DsCornerBottomLeft | DsCornerTopLeft;
    } else {
      d.cornerType = DsCornerAll;
    }
  }
  return d;
}
