// The main window's sizes: the tree column beside the right column, the
// three stacked panes of the tree column (quick links, folder tree, format
// filter) with their collapse rules, the document palette under the content
// area, and the limits on window and divider movement. Plain numbers in,
// plain numbers out, so every rule is a table a test can walk; the window
// controller applies the answers to its view.
#pragma once

#include "apps/dossimo/browser/DsGeometry.h"

#include <vector>

// Heights of the three panes of the tree column, top to bottom.
struct DsTreePaneHeights {
  double quickLinks = 0;
  double folder = 0;
  double filter = 0;
  bool operator==(const DsTreePaneHeights&) const = default;
};

// Which split view asks.
enum class DsSplit { main, left, other };

class DsWindowLayout {
 public:
  static constexpr double kPaletteHeight = 170;
  // The right column may not be shrunk below this by the window or the divider.
  static constexpr double kMinRightColumnWidth = 300;
  // The tree column's divider stays this far from the window's left edge.
  static constexpr double kMinTreeColumnWidth = 120;
  // Heights a collapsed pane opens to when none was remembered.
  static constexpr double kFolderReopenHeight = 600;
  static constexpr double kFilterReopenHeight = 200;
  // Divider thickness: between side-by-side panes, between stacked panes.
  static constexpr double kVerticalDividerThickness = 3;
  static constexpr double kHorizontalDividerThickness = 18;

  // The heights a pane returns to when it is opened again (Q, F, L).
  DsTreePaneHeights remembered;
  double leftSplitViewWidth = 0;
  int currentSplitViewDividerIndex = 0;

  // Double click on the divider last reported: divider 0 toggles the folder
  // pane, divider 1 the filter pane; the quick-link pane takes what a closed
  // pane gives away. A remembered folder height of 0 becomes 600, a
  // remembered filter height of 0 becomes 200, first.
  DsTreePaneHeights hideOrShowSplitView(const DsTreePaneHeights& current);
  // The pane switch under the tree column: segment 0 closes the folder pane,
  // segment 1 the filter pane.
  DsTreePaneHeights bottomSegments(bool folderSegment, bool filterSegment) const;

  // Divider limits (each stores the divider index first).
  double constrainMinCoordinate(DsSplit split, double proposed, int divider);
  double constrainMaxCoordinate(DsSplit split, double proposed, int divider, double leftSplitHeight);
  double constrainSplitPosition(DsSplit split, double proposed, int divider);

  // The size a window resize gets: refused (the current size) while the
  // right column is 300 points wide or less and the window would not grow.
  static DsSize windowWillResize(double rightColumnWidth, DsSize current, DsSize proposed);

  // Content area and palette heights in a right column of this height: the
  // palette 170 when shown (the content area the rest, never below 0), 0
  // when hidden (the content area all of it).
  struct RightColumn {
    double contentHeight = 0;
    double paletteHeight = 0;
    bool operator==(const RightColumn&) const = default;
  };
  static RightColumn paletteFrames(double rightSplitHeight, bool show);

  // The window frame at start from the stored one: the whole primary screen
  // when a side is 0; else the stored frame, no larger than the screen it
  // lies on, moved onto the primary screen when it lies on none of the
  // screens (a monitor that was removed). `screens` lists the available
  // screen areas, the primary first (y downwards, as the window system has
  // them).
  static DsRect placeWindowFrame(const DsRect& stored, const std::vector<DsRect>& screens);
};
