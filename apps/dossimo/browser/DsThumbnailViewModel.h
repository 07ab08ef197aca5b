// Everything the thumbnail grid decides without the toolkit: placement, hit
// tests, selection by mouse, rubber band and arrow keys, scaling with its
// largest scale, scrolling a cell into view and the visible range handed to
// the thumbnail parser. Coordinates are the grid's own, y growing upwards;
// the Qt view turns them over once. The view keeps no selection of its own:
// a cell's flag is its item's.
#pragma once

#include "apps/dossimo/browser/DsGeometry.h"
#include "apps/dossimo/browser/DsThumbnailDragDrop.h"
#include "apps/dossimo/browser/DsThumbnailLayout.h"
#include "apps/dossimo/core/DsSourceItem.h"

#include <utility>
#include <vector>

// What the grid asks of its surroundings: the content area controller, the
// size slider, the scroll view and the cells' drawn parts.
class DsThumbnailViewHost {
 public:
  virtual ~DsThumbnailViewHost() = default;
  virtual void selectOneItem(const DsSourceItemPtr& /*item*/) {}
  virtual void selectNoneItems() {}
  virtual void updateView() {}
  virtual void doubleClickToOpen() {}
  virtual void rightMouseDownMenu() {}
  virtual void editItemIndex(int /*index*/) {}
  virtual void showPlayAudioDialogForCell(int /*index*/) {}
  virtual void updateScaleSlideMaxValue(double /*value*/) {}
  virtual void updateScaleSlideValue(double /*value*/) {}
  virtual void setVerticalLineScroll(double /*points*/) {}
  // The scroll view moved to this point (already kept inside the grid).
  virtual void scrolledTo(DsPoint /*point*/) {}
  // The visible range changed: the content area's setupUpdateRegion.
  virtual void setupUpdateRegion(double /*y*/) {}
  virtual void setNeedsDisplay() {}
  // Whether the point falls on a drawn part of the cell (picture, title,
  // icons) rather than its transparent rest.
  virtual bool cellIsOpaqueAt(int /*index*/, DsPoint /*point*/) const { return true; }
  virtual bool pointInTitle(int /*index*/, DsPoint /*point*/) const { return false; }
  virtual bool pointInAudioIcon(int /*index*/, DsPoint /*point*/) const { return false; }
};

struct DsModifierKeys {
  bool shift = false;
  bool command = false;
  bool control = false;
};

class DsThumbnailViewModel {
 public:
  explicit DsThumbnailViewModel(DsThumbnailViewHost& host);

  // --- cells and placement
  void restructCellsWithItems(const std::vector<DsSourceItemPtr>& items);
  void rePositionAllCells();
  const std::vector<DsSourceItemPtr>& items() const { return items_; }
  int cellCount() const { return static_cast<int>(items_.size()); }
  DsRect cellFrame(int index) const;
  const DsRect& frame() const { return layout_.frame(); }
  // The grid's width and the content pane's height (the least grid height).
  void setViewWidth(double width) { viewWidth_ = width; }
  void setPaneHeight(double height) { paneHeight_ = height; }
  // The scroll view's visible part of the grid, in grid coordinates.
  void setVisibleRect(const DsRect& rect) { visible_ = rect; }
  const DsRect& visibleRect() const { return visible_; }
  // The cell of a parser report, or -1 when the index no longer names that
  // item (the grid was rebuilt since) or lies outside the grid.
  int cellIndexForUpdate(int index, const DsSourceItem* item) const;
  // The range of cell indexes [first, last] whose rows meet the rectangle.
  std::pair<int, int> cellRangeInRect(const DsRect& rect) const;

  // --- hit tests
  int cellIndexWithPoint(DsPoint p) const;
  int cellIndexAtPoint(DsPoint p) const;
  int cellIndexWithYPoint(double y) const;
  int getUncachedItemIndexInRect(const DsRect& rect) const;

  // --- selection
  void selectCell(int index);
  void deselectOneCell(int index);
  void deSelectAllCell();
  void selectCellsInRect(const DsRect& rect);
  int firstSelectCell() const;
  std::vector<int> selectedCells() const;

  // --- mouse and keys
  void mouseDown(DsPoint p, DsModifierKeys keys, int clickCount);
  void rightMouseDown(DsPoint p);
  // True when the press hit a cell: the view starts a drag of the selection.
  bool mouseDragged(DsPoint p);
  void mouseUp();
  void moveRight() { moveBy(1, 0); }
  void moveLeft() { moveBy(-1, 0); }
  void moveUp() { moveBy(0, 1); }
  void moveDown() { moveBy(0, -1); }
  int mouseItem() const { return mouseItem_; }
  // The cell a Rename command edits: the last clicked cell while it is
  // selected, otherwise the first selected cell (a selection made by the
  // keys or Select All never moves the clicked cell), -1 with none.
  int mouseItemIndex() const;
  const DsRect& selectionRect() const { return selectionRect_; }
  int currentEditingItem() const { return currentEditingItem_; }
  void setCurrentEditingItem(int index) { currentEditingItem_ = index; }

  // --- drop target
  void getDragRectForDragItem(DsPoint p);
  void clearDragTarget();
  const DragLinePostion& dragPos() const { return dragPos_; }

  // --- scaling and scrolling
  void scaleCell(double scale);
  void updateScaleRange(DsSize visibleSize);
  void resize(double viewWidth, DsSize visibleSize);
  DsSize cellSize() const { return cellSize_; }
  double scale() const { return scale_; }
  double maxScale() const { return maxScale_; }
  bool isFitToPage() const { return isFitToPage_; }
  void scrollToPoint(DsPoint p);
  void scrollItemToVisible(int index);
  void scrollViewToTop();
  std::pair<int, int> getUpdateRegion(double y) const;

 private:
  DsThumbnailLayout makeLayout() const;
  void moveBy(int dx, int dy);

  DsThumbnailViewHost& host_;
  std::vector<DsSourceItemPtr> items_;
  DsSize cellSize_ = Ds_THUMBNAIL_CELL_BASE_SIZE;
  double scale_ = 0;
  double maxScale_ = Ds_SLIDER_MAX_VALUE;
  bool isFitToPage_ = false;
  DsPoint lastPos_;
  DsRect selectionRect_;
  int mouseItem_ = -1;
  int currentEditingItem_ = -1;
  bool clickInView_ = false;
  DragLinePostion dragPos_;
  double viewWidth_ = 0;
  double paneHeight_ = 0;
  DsThumbnailLayout layout_{0, Ds_THUMBNAIL_CELL_BASE_SIZE, 0};
  DsRect visible_;
};
