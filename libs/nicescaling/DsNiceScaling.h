// Rounded shapes and aspect-preserving picture sizes for the cells of the
// library browser and the viewer's strips: the rounded rectangle of selection highlights, drop markers and
// badges, the capsule, and the sizes (and placements) that fit a picture
// into a box or make it cover one. Toolkit-free: the views turn the paths
// into their own and draw the pictures where these rectangles say.
#pragma once

#include "libs/nicescaling/NiceGeometry.h"

#include <vector>

// One element of a path: a move, a line, an arc (centre, radius, start and
// end angle in degrees, counter-clockwise unless `clockwise`) joined to the
// previous point by a straight line, or the closing of the figure.
struct DsPathElement {
  enum Kind { moveTo, lineTo, arc, close } kind = moveTo;
  DsPoint point;  // moveTo, lineTo: the point; arc: the centre
  double radius = 0;
  double startAngle = 0;
  double endAngle = 0;
  bool clockwise = false;
  bool operator==(const DsPathElement&) const = default;
};
using DsPath = std::vector<DsPathElement>;

// The radius a rounded rectangle really uses: the smaller of `radius` and
// half the smaller side (never below 0).
double roundRectRadius(const DsRect& rect, double radius);
// Four quarter arcs of that radius, from the bottom left corner round, closed.
DsPath bezierPathWithRoundRectInRect(const DsRect& rect, double radius);
// The corners a capped box rounds: any sum of these bits.
enum DsCornerType : unsigned {
  DsCornerBottomLeft = 0x1,
  DsCornerTopLeft = 0x10,
  DsCornerTopRight = 0x100,
  DsCornerBottomRight = 0x1000,
  DsCornerAll = 0x1111,
};
// The same rectangle with only the corners whose bit is set in `cornerType`
// rounded (a quarter arc round the inset rectangle's corner); the others are
// the rectangle's own corner points. Bottom left, bottom right, top right,
// top left, closed. Drawn with a line width of kDsCornerPathLineWidth.
inline constexpr double kDsCornerPathLineWidth = 2;
DsPath bezierPathWithRoundRectInRect(const DsRect& rect, double radius, unsigned cornerType);
// A box with half-circle ends of half its height.
DsPath bezierPathWithCappedBoxInRect(const DsRect& rect);

// The size of a picture of size `size` fitted into `box`: never enlarged;
// else scaled so that it just fits, keeping its proportions. A picture with
// no area (a side of 0, negative or not a number) has the size 0 x 0.
DsSize scaledSizeToFitSize(DsSize size, DsSize box);
// The size covering the box's height: scaled up to the box's height when the
// box is taller, else unchanged (only heights are compared). A picture with
// no area has the size 0 x 0.
DsSize scaledSizeToCoverSize(DsSize size, DsSize box);

// Where a fitted picture is drawn in a result of the box's size: centred.
DsRect fittedPictureRect(DsSize size, DsSize box);

// The toolkit's image alignments for covering pictures.
enum DsImageAlignment : int {
  DsImageAlignCenter = 0,
  DsImageAlignTop = 1,
  DsImageAlignTopLeft = 2,
  DsImageAlignTopRight = 3,
  DsImageAlignLeft = 4,
  DsImageAlignBottom = 5,
  DsImageAlignBottomLeft = 6,
  DsImageAlignBottomRight = 7,
  DsImageAlignRight = 8,
};
// Where a covering picture is drawn in a result of the box's size (y up);
// an unknown alignment places it at the bottom left.
DsRect coverPictureRect(DsSize size, DsSize box, int alignment);
