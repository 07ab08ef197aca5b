// The list view's rules without the toolkit: the size text, the row height,
// the stack-page arrow rectangles of the name cell, the row stripes, the rows
// the parser should read first, what a click on a row means, how a right click
// changes the selection, which columns may move, and the in-place rename.
#pragma once

#include "apps/dossimo/browser/DsGeometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The size column's text: the desktop's units (dsByteSizeText).
std::string DsListSizeText(double bytes);

// 20 points per slider step above -1, cut to a whole number.
double DsListRowHeight(double sliderValue);

// The stack-page arrows of a name cell with frame `cell`: both s x s with
// s = h / 70 x 13, placed from the cell's width (so they work in the first
// column) and its top.
struct DsListStackArrows {
  DsRect upper;
  DsRect lower;
};
DsListStackArrows DsListStackArrowRects(const DsRect& cell);

// White at this alpha behind a row whose band starts at `y`.
double DsListStripeAlpha(double y, double pitch);

// First row and count to hand the thumbnail parser for a scroll position.
struct DsListVisibleRows {
  int first = 0;
  int count = 0;
  bool operator==(const DsListVisibleRows&) const = default;
};
DsListVisibleRows DsListUpdateRegion(double scrollY, double clipHeight, double pitch);

// What a left click at `p` in a row's name cell (frame `cell`) does.
enum class DsListClick { Table, PreviousStackPage, NextStackPage, EditName, Open };
DsListClick DsListClickAction(const DsRect& cell, DsPoint p, int clickCount);

// The rows selected after a right click on `row` (< 0: none) with the rows
// `selected` selected (nullopt: none). A single selection is replaced, a
// multiple one gains the row.
std::vector<int> DsListRightClickRows(std::optional<std::vector<int>> selected, int row);

// The name column stays first: no column moves from or onto position 0.
bool DsListCanMoveColumn(int from, int to);

// The outcome of typing `typed` as the new name of the entry at `oldPath`.
struct DsListRename {
  enum class Kind {
    Nothing,     // empty, unchanged or out of range: no message
    LeadingDot,  // "WrongFileNameAlertMessage"
    Colon,       // title prefix + typed name + suffix, "WrongFileNameWithColonMsg"
    Exists,      // "ExistNamePrefixAlertMsg" + name + "ExistNameSuffixAlertMsg"
    Rename,      // hand newName and oldPath to the content area
  };
  Kind kind = Kind::Nothing;
  std::string typed;    // as typed (for the colon alert's title)
  std::string newName;  // the last component of the new path
  std::string oldPath;
};
// Slashes become colons, the old extension is kept when the typed one
// differs from it ignoring case, the name is cut to the file system's byte
// limit, and any existing entry (file, folder, link) at the new path other
// than the entry itself under another case refuses the rename.
DsListRename DsListRenameAtPath(const std::string& oldPath, std::string_view typed);

// Only the name column is edited in place, and never for a locked file.
bool DsListShouldEditColumn(std::string_view column, const std::string& path);

// The name cell: the left 65 points of its frame hold the thumbnail, the rest
// the name (shortened in the middle to the rest's width less 36).
inline constexpr double Ds_LIST_THUMBNAIL_AREA_WIDTH = 65;
// Where a picture of `image` size is drawn in the thumbnail area `area`:
// scaled to fit, centred, one point inside; x from the table's left edge.
// No picture (nullopt) for an image or area with a side that is zero,
// negative or not a number, where the scale would be infinite.
std::optional<DsRect> DsListThumbnailRect(const DsRect& area, DsSize image);

// A column header shows blue and its sort arrow only when highlighted and
// starting left of the table's last column edge (`tableWidth`, the sum of the
// column widths); the filler right of the last column never does.
bool DsListHeaderShowsSort(double headerX, double tableWidth, bool highlighted);

class DsSourceItem;
// The text a list row shows in a column: the display name, the size text,
// or the item's kind, comment or dates; "" for an unknown column. Control
// characters show as blanks so that every row stays one line high.
std::string DsListCellText(const DsSourceItem& item, std::string_view column);
