// Where the icon-and-name cells of the left panel's lists (folder tree, quick
// links, format filter) put their image, text and editor, without the
// toolkit. The quick links shorten their names with stringByTruncatingString
// (DsTextTruncation.h); the folder tree's rows are never shortened.
#pragma once

#include "apps/dossimo/browser/DsGeometry.h"

#include <optional>

inline constexpr double Ds_CELL_IMAGE_GAP = 3;      // left of the image
inline constexpr double Ds_CELL_TEXT_INSET = 3;     // each side of the text
inline constexpr double Ds_FILTER_CELL_WIDTH = 200;  // whatever the column's width
inline constexpr double Ds_FILTER_IMAGE_SHIFT = -10;
inline constexpr double Ds_FILTER_TEXT_SHIFT = -12;

struct DsImageAndTextCellLayout {
  std::optional<DsRect> image;  // none without an image
  DsRect text;                  // where the text is drawn
};

// The image vertically centred 3 points in from the left (y downwards), the
// text in the rest, inset 3 on each side when the cell draws its own text.
DsImageAndTextCellLayout DsImageAndTextCellFrames(const DsRect& cell, std::optional<DsSize> image);

// The width of a cell whose text of `textWidth` is drawn whole by the
// layout above.
double DsImageAndTextCellWidth(double textWidth, std::optional<DsSize> image);

// In-place editing starts right of the image (the cell minus a left slice of
// the image's width + 3), on white with black text.
DsRect DsImageAndTextCellEditFrame(const DsRect& cell, std::optional<DsSize> image);

// The format filter's row: 200 wide, the tick image 10 and the text 12
// points further left (into the outline's indentation); without an image the
// text takes the whole row.
DsImageAndTextCellLayout DsFilterImageAndTextCellFrames(const DsRect& cell, std::optional<DsSize> image);
