#include "apps/dossimo/browser/DsWindowLayout.h"

#include <algorithm>
#include <cmath>

DsTreePaneHeights DsWindowLayout::hideOrShowSplitView(const DsTreePaneHeights& current) {
  if (remembered.folder == 0) remembered.folder = kFolderReopenHeight;
  if (remembered.filter == 0) remembered.filter = kFilterReopenHeight;
  const double Q = remembered.quickLinks, F = remembered.folder, L = remembered.filter;
  const bool folderOpen = current.folder > 0;
  const bool filterOpen = current.filter > 0;
  switch (currentSplitViewDividerIndex) {
    case 0:
      if (folderOpen) return filterOpen ? DsTreePaneHeights{Q + F, 0, L} : DsTreePaneHeights{Q + F + L, 0, 0};
      return filterOpen ? DsTreePaneHeights{Q, F, L} : DsTreePaneHeights{Q, F + L, 0};
    case 1:
      if (filterOpen) return folderOpen ? DsTreePaneHeights{Q, F + L, 0} : DsTreePaneHeights{Q + F + L, 0, 0};
      return folderOpen ? DsTreePaneHeights{Q, F, L} : DsTreePaneHeights{Q + F, 0, L};
    default:
      return current;
  }
}

DsTreePaneHeights DsWindowLayout::bottomSegments(bool folderSegment, bool filterSegment) const {
  const double Q = remembered.quickLinks, F = remembered.folder, L = remembered.filter;
  if (folderSegment && filterSegment) return {Q + F + L, 0, 0};
  if (folderSegment) return {Q + F, 0, L};
  if (filterSegment) return {Q, F + L, 0};
  return {Q, F, L};
}

double DsWindowLayout::constrainMinCoordinate(DsSplit split, double proposed, int divider) {
  currentSplitViewDividerIndex = divider;
  switch (split) {
    case DsSplit::main: return proposed + kMinTreeColumnWidth;
    case DsSplit::left: return proposed;
    default: return 0;
  }
}

double DsWindowLayout::constrainMaxCoordinate(DsSplit split, double proposed, int divider, double leftSplitHeight) {
  currentSplitViewDividerIndex = divider;
  switch (split) {
    case DsSplit::main: return proposed - kMinRightColumnWidth;
    case DsSplit::left: return proposed + leftSplitHeight;
    default: return 0;
  }
}

double DsWindowLayout::constrainSplitPosition(DsSplit, double proposed, int divider) {
  currentSplitViewDividerIndex = divider;
  return proposed + divider;
}

DsSize DsWindowLayout::windowWillResize(double rightColumnWidth, DsSize current, DsSize proposed) {
  if (rightColumnWidth <= kMinRightColumnWidth && !(proposed.width > current.width)) return current;
  return proposed;
}

DsWindowLayout::RightColumn DsWindowLayout::paletteFrames(double rightSplitHeight, bool show) {
  const double h = std::isfinite(rightSplitHeight) && rightSplitHeight > 0 ? rightSplitHeight : 0;
  if (!show) return {h, 0};
  return {std::max(0.0, h - kPaletteHeight), kPaletteHeight};
}

DsRect DsWindowLayout::placeWindowFrame(const DsRect& stored, const std::vector<DsRect>& screens) {
  const DsRect primary = screens.empty() ? DsRect{0, 0, 1024, 768} : screens.front();
  const auto usable = [](double v) { return std::isfinite(v) && v > 0; };
  if (!usable(stored.width) || !usable(stored.height) || !std::isfinite(stored.x) || !std::isfinite(stored.y))
    return primary;
  // The screen the frame overlaps most.
  const DsRect* home = nullptr;
  double best = 0;
  for (const DsRect& s : screens) {
    const double w = std::min(stored.maxX(), s.maxX()) - std::max(stored.x, s.x);
    const double h = std::min(stored.maxY(), s.maxY()) - std::max(stored.y, s.y);
    if (w > 0 && h > 0 && w * h > best) {
      best = w * h;
      home = &s;
    }
  }
  DsRect frame = stored;
  const DsRect screen = home ? *home : primary;
  frame.width = std::min(frame.width, screen.width);
  frame.height = std::min(frame.height, screen.height);
  if (!home) {
    frame.x = screen.x;
    frame.y = screen.y;
  }
  return frame;
}
