// One cell of the palette's strip: where its thumbnail goes and where its
// arrow buttons sit (stack up and down, previous and next page), and what
// the buttons do to the item. Coordinates as the strip's, y upwards.
#pragma once

#include "apps/dossimo/browser/DsGeometry.h"
#include "apps/dossimo/core/DsSourceItem.h"

#include <string>
#include <vector>

class DsPalleteMatrixCell {
 public:
  static constexpr double kButtonSize = 24;
  // The part of the cell the buttons are laid out in: the frame less 12 at the top.
  static DsRect imageRectForBounds(const DsRect& frame) { return {frame.x, frame.y, frame.width, frame.height - 12}; }
  static DsRect stackDownButtonFrame(const DsRect& frame);
  static DsRect previousPageButtonFrame(const DsRect& frame);
  static DsRect nextPageButtonFrame(const DsRect& frame);
  static DsRect stackUpButtonFrame(const DsRect& frame);
  // Where a thumbnail of that size is drawn in the cell (whole points).
  static DsRect recaculateImageRect(DsSize thumbnail, const DsRect& cell, bool isPlainImageItem);

  struct Button {
    std::string image;   // "up.png", "down.png", "left.png", "right.png"
    std::string action;  // "stackUp", "stackDown", "parseLeftPage", "parseRightPage"
    DsRect frame;
  };
  // The buttons shown while the pointer is over the cell.
  static std::vector<Button> iconButtons(const DsSourceItemPtr& item, const DsRect& frame);
  // A button's action on the item; answers whether anything changed.
  static bool perform(const DsSourceItemPtr& item, const std::string& action);
};
