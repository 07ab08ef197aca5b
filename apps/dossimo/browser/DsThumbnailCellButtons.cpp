#include "apps/dossimo/browser/DsThumbnailCellButtons.h"

#include "apps/dossimo/browser/DsThumbnailCellGeometry.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsPDFSourceItem.h"
#include "apps/dossimo/core/DsStackSoureItem.h"

#include <algorithm>
#include <memory>

namespace DsThumbnailCellButtons {

namespace {

// The page item of a cell: a stack turns the pages of its current member.
DsSourceItemPtr pageItem(const DsSourceItemPtr& item) {
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) return stack->currentItem();
  return item;
}

}  // namespace

std::vector<DsCellButton> checkIcons(const DsSourceItemPtr& item) {
  std::vector<DsCellButton> out;
  if (!item) return out;
  if (auto* present = dynamic_cast<DsSourceItemPresent*>(item.get()); present && !present->isPlaying() &&
                                                                       present->canPlay())
    out.push_back(DsCellButton::parseVideo);
  int pages = 0;
  if (auto pdf = std::dynamic_pointer_cast<DsPDFSourceItem>(item)) pages = pdf->pageCount();
  if (auto tiff = std::dynamic_pointer_cast<DsTIFFSourceItem>(item)) pages = tiff->pageCount();
  if (pages > 1) {
    out.push_back(DsCellButton::parseLeftPage);
    out.push_back(DsCellButton::parseRightPage);
  }
  return out;
}

std::vector<DsCellButton> iconButtons(const DsSourceItemPtr& item) {
  std::vector<DsCellButton> out;
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
    if (!stack->isPlaying()) out = {DsCellButton::stackUp, DsCellButton::stackDown};
    for (DsCellButton b : checkIcons(stack->currentItem())) out.push_back(b);
  }
  // A stack plays through its current member: its play button is the
  // member's, shown once.
  for (DsCellButton b : checkIcons(item))
    if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
  return out;
}

DsRect buttonFrame(DsCellButton button, const DsRect& cell, DsSize titleSize) {
  namespace geo = DsThumbnailCellGeometry;
  switch (button) {
    case DsCellButton::stackUp: return geo::stackUpButtonFrame(cell, titleSize);
    case DsCellButton::stackDown: return geo::stackDownButtonFrame(cell, titleSize);
    case DsCellButton::parseVideo: return geo::videoButtonFrame(cell, titleSize);
    case DsCellButton::parseLeftPage: return geo::previousPageButtonFrame(cell, titleSize);
    case DsCellButton::parseRightPage: return geo::nextPageButtonFrame(cell, titleSize);
  }
  return {};
}

const char* buttonImage(DsCellButton button) {
  switch (button) {
    case DsCellButton::stackUp: return "up.png";
    case DsCellButton::stackDown: return "down.png";
    case DsCellButton::parseVideo: return "play.png";
    case DsCellButton::parseLeftPage: return "left.png";
    case DsCellButton::parseRightPage: return "right.png";
  }
  return "";
}

bool perform(DsCellButton button, const DsSourceItemPtr& item) {
  if (!item) return false;
  switch (button) {
    case DsCellButton::stackUp:
    case DsCellButton::stackDown:
      if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
        if (button == DsCellButton::stackUp) stack->parseStackUp();
        else stack->parseStackDown();
      }
      return false;
    case DsCellButton::parseVideo:
      return dynamic_cast<DsSourceItemPresent*>(item.get()) != nullptr;
    case DsCellButton::parseLeftPage:
    case DsCellButton::parseRightPage: {
      const DsSourceItemPtr page = pageItem(item);
      const bool left = button == DsCellButton::parseLeftPage;
      if (auto pdf = std::dynamic_pointer_cast<DsPDFSourceItem>(page)) {
        if (left) pdf->parseLeftPage();
        else pdf->parseRightPage();
      } else if (auto tiff = std::dynamic_pointer_cast<DsTIFFSourceItem>(page)) {
        if (left) tiff->parsePreviousPage();
        else tiff->parseNextPage();
      }
      return false;
    }
  }
  return false;
}

}  // namespace DsThumbnailCellButtons
