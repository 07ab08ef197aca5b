// The file strip of the navigation bar, without a toolkit: one 56 x 56 cell
// per file in a single column, the selection and page-strip flags, the
// scrolling by the page buttons, and clicks turned into the notification
// "QXMainNavViewMouseDownNotification". Coordinates count y upwards from the
// strip's bottom (the Qt view flips them).
#pragma once

#include "apps/vistrel/core/nav/VtThumbnails.h"
#include "libs/nicescaling/NiceGeometry.h"

#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kVtMainNavMouseDown = "QXMainNavViewMouseDownNotification";

struct VtMainNavItemCell {
  VtImagePtr cellImage;  // none until its thumbnail is made
  bool isSelected = false;
  DsRect cellRect;
  bool isExtended = false;
  std::string filePath;
};

// How a cell draws: the picture's rectangle and the selection highlight.
struct VtStripCellDrawing {
  DsRect picture;            // empty when there is no picture
  bool highlighted = false;  // the selection's rounded highlight
  DsRect highlight;
  unsigned cornerType = 0;
};

class VtMainNavView {
 public:
  static constexpr int kCellSide = 56;
  static constexpr int kCellPitch = 64;
  static constexpr int kCellX = 8;
  static constexpr int kStripMargin = 8;
  static constexpr int kScrollStep = 64;
  static constexpr int kScrollSlack = 32;
  static constexpr int kHighlightInsetX = 2;
  static constexpr int kHighlightOutsetY = 3;
  static constexpr int kHighlightExtension = 14;
  static constexpr double kHighlightRadius = 6;

  // Pictures of new cells: asked for each path with its cell's index.
  std::function<void(int index, const std::string& path)> requestThumbnail;
  // Asked before another file is chosen by a click (unsaved changes).
  std::function<bool()> whetherToContinue;
  std::function<void()> saveAsOCRResult;
  // Called whenever the strip should be drawn again.
  std::function<void()> needsDisplay;

  void initItemCells(const std::vector<std::string>& paths);
  void addItemCell(const std::string& path);
  void updateItemCellList(int index);
  void updateThumbnailImage(VtImagePtr image);
  // A picture made for a cell (ignored when that cell is no longer there or
  // shows another file).
  void setCellImage(int index, const std::string& path, VtImagePtr image);
  void selectedCell(int index);
  void setSpecifiedSelectedItemIndex(int index);
  void setSpecifiedSelectedItemToVisible(int index);
  int selectedItemIndex() const { return selectedItemIndex_; }
  const std::vector<VtMainNavItemCell>& itemCellList() const { return itemCellList_; }

  // Sizes: the scroll container's height is the view's to tell.
  void setContainerHeight(double height) { containerHeight_ = height; }
  double containerHeight() const { return containerHeight_; }
  double stripHeight() const { return stripHeight_; }
  // The visible rectangle's bottom edge in the strip (the clip origin's y).
  double visibleY() const { return visibleY_; }
  void scrollTo(double y);
  bool updateViewSize(int count);
  void adjustViewPositionToFirstItemCell();
  void moveItemUpOrDown(bool up);
  bool needToEabled(int which) const { return which == 0 ? isUpEnded_ : isDownEnded_; }

  // A left click at (x, y); true when it hit a cell.
  bool mouseDown(double x, double y);
  // Lays the cells out for the current height (drawRect: sets each rectangle).
  void layoutCells();
  VtStripCellDrawing drawing(int index) const;
  static DsRect cellRectAt(int index, double stripHeight);

 private:
  std::vector<VtMainNavItemCell> itemCellList_;
  int selectedItemIndex_ = -1;
  bool isUpEnded_ = false;
  bool isDownEnded_ = true;
  double containerHeight_ = 0;
  double stripHeight_ = 0;
  double visibleY_ = 0;
};

// The fitted picture rectangle of a strip cell, as both strips draw it: the
// size fitted (never enlarged), then inset by 5 on each side whose length is
// above 10, centred in the cell.
DsRect vtStripPictureRect(const DsRect& cell, double imageWidth, double imageHeight);
