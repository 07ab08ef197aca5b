/*
 * Lays out a palette cell's picture and arrow buttons and carries out a button's action on the
 * item. iconButtons decides which arrows apply and names the action for each; perform takes that
 * name back and passes it to the stack or to the page document. Both go through pageItem, so the
 * page arrows of a stack act on its current member. Nothing is kept between calls, so the frames
 * are worked out afresh from the cell's frame.
 */
#include "apps/dossimo/browser/DsPalleteMatrixCell.h"

#include "libs/nicescaling/DsNiceScaling.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsPDFSourceItem.h"
#include "apps/dossimo/core/DsStackSoureItem.h"

#include <cmath>

namespace {

// The page item behind the cell: a stack's current member, else the item.
DsSourceItemPtr pageItem(const DsSourceItemPtr& item) {
  // Without this step a stack would show no page arrows, since pagesOf knows only PDF and TIFF
  // items.
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) return stack->currentItem();
  return item;
}

int pagesOf(const DsSourceItemPtr& item) {
  if (auto pdf = std::dynamic_pointer_cast<DsPDFSourceItem>(item)) return pdf->pageCount();
  if (auto tiff = std::dynamic_pointer_cast<DsTIFFSourceItem>(item)) return tiff->pageCount();
  return 0;
}

}  // namespace

DsRect DsPalleteMatrixCell::stackDownButtonFrame(const DsRect& frame) {
  const DsRect r = imageRectForBounds(frame);
  // The other three frames are derived from this one, so moving it moves the whole cross. In the
  // cell at (15, 15) of 90 x 110, down is at (48, 35), previous at (28, 59), next at (68, 59) and
  // up at (48, 83).
  return {r.x + r.width / 2 - 12, r.y + 20, kButtonSize, kButtonSize};
}

DsRect DsPalleteMatrixCell::previousPageButtonFrame(const DsRect& frame) {
  const DsRect r = imageRectForBounds(frame);
  // The step of 24 equals the button's side, so the rows meet without overlapping; a larger button
  // needs larger steps here and in stackUpButtonFrame.
  return {r.x + r.width / 2 - 32, stackDownButtonFrame(frame).y + 24, kButtonSize, kButtonSize};
}

DsRect DsPalleteMatrixCell::nextPageButtonFrame(const DsRect& frame) {
  DsRect f = previousPageButtonFrame(frame);
  f.x += 40;
  return f;
}

DsRect DsPalleteMatrixCell::stackUpButtonFrame(const DsRect& frame) {
  return {stackDownButtonFrame(frame).x, previousPageButtonFrame(frame).y + 24, kButtonSize, kButtonSize};
}

DsRect DsPalleteMatrixCell::recaculateImageRect(DsSize t, const DsRect& c, bool isPlainImageItem) {
  DsSize s = scaledSizeToFitSize(t, {c.width, c.height});
  // A tiny scaled-down picture of a plain image item loses a little more.
  if (isPlainImageItem && s.width != t.width && s.height != t.height && s.width <= c.width && s.height <= c.height &&
      (s.width <= 18 || s.height <= 18)) {
    s.width -= 7;
    s.height -= 7;
  }
  s.width -= 14;
  s.height -= 14;
  // A picture fitted to 90 x 60 becomes 76 x 46 after the 14 are taken off. In the cell at (15,
  // 15) of 90 x 110 it lands at x = 15 + 45 - 38 = 22 and y = 15 + 55 - 23 = 47.
  const double x = c.x + c.width / 2 - s.width / 2, y = c.y + c.height / 2 - s.height / 2;
  return {std::trunc(x), std::trunc(y), std::trunc(s.width), std::trunc(s.height)};
}

std::vector<DsPalleteMatrixCell::Button> DsPalleteMatrixCell::iconButtons(const DsSourceItemPtr& item,
                                                                          const DsRect& frame) {
  std::vector<Button> buttons;
  if (!item) return buttons;
  if (std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
    buttons.push_back({"up.png", "stackUp", stackUpButtonFrame(frame)});
    buttons.push_back({"down.png", "stackDown", stackDownButtonFrame(frame)});
  }
  // Items that are neither PDF nor TIFF count 0 pages, so they get no page arrows, as with a
  // document of one page.
  if (pagesOf(pageItem(item)) > 1) {
    buttons.push_back({"left.png", "parseLeftPage", previousPageButtonFrame(frame)});
    buttons.push_back({"right.png", "parseRightPage", nextPageButtonFrame(frame)});
  }
  return buttons;
}

bool DsPalleteMatrixCell::perform(const DsSourceItemPtr& item, const std::string& action) {
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
    // The comma drops whatever the call yields: true says the action was passed on.
    if (action == "stackUp") return stack->parseStackUp(), true;
    if (action == "stackDown") return stack->parseStackDown(), true;
  }
  // A stack gets here too when the action is not one of its own, and its current member then takes
  // the page turn.
  const DsSourceItemPtr page = pageItem(item);
  const bool left = action == "parseLeftPage", right = action == "parseRightPage";
  if (!left && !right) return false;
  if (auto pdf = std::dynamic_pointer_cast<DsPDFSourceItem>(page)) {
    left ? pdf->parseLeftPage() : pdf->parseRightPage();
    return true;
  }
  if (auto tiff = std::dynamic_pointer_cast<DsTIFFSourceItem>(page)) {
    left ? tiff->parsePreviousPage() : tiff->parseNextPage();
    return true;
  }
  return false;
}
