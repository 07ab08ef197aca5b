// Internals of the painting tools: nib making, the shape stamp, the brush's
// pixel painter and the stamping of a colour through a nib.
#pragma once

#include "libs/zelcore/QxPaint.h"

#include <cstdint>
#include <vector>

namespace zel::paint {

// Whether the image record has its blocks (anything to paint on).
inline bool hasBlocks(const QX_ZEL_TAG* image) { return image && image->blockCount > 0 && image->blockTable; }

// The outline of the ellipse inscribed in `rect`: its centre in cx, cy and
// its points relative to that centre (none for a rectangle of one pixel).
// QX_ZEL_ERR_NO_MEMORY when the points cannot be held.
int16_t ellipseOutline(const tagRECT& rect, std::vector<tagPOINT>* points, int32_t* cx, int32_t* cy);

// The fill of one pixel: the brush's pattern bit at (x, y) picks the fore or
// back colour (patterns 6 and above: fore colour).
bool patternBit(uint16_t pattern, int32_t x, int32_t y);

// Paints every pixel (x, y) with x1 <= x <= x2 inside the image on row y.
int16_t paintSpan(const QX_BRUSH_TAG& brush, QX_ZEL_TAG* image, int32_t y, int32_t x1, int32_t x2);

// A pen or smudge nib: size x size (size odd), mode 4, rings of gray falling
// off from the centre. `size` answers the tool's size (the rotated nib's
// width for shapes 3 and 5). 0, or the status of the record calls.
int16_t makeNib(int16_t* size, uint16_t shape, uint16_t falloff, QX_ZEL_TAG** nib);

// The tool's colour stamped at each point of the 4-connected path from
// (fromX, fromY) to (toX, toY), through the nib (null: one pixel). Answers
// the last stamp's status.
int16_t stroke(QX_ZEL_TAG* image, QX_ZEL_TAG* nib, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
               uint8_t red, uint8_t green, uint8_t blue);

}  // namespace zel::paint

// One filled nib shape of `size` pixels around the image's centre in the gray
// `value`: 0 circle, 1 square, 2 to 5 a flat ellipse at 0, 45, 90, 135
// degrees; other shapes draw nothing.
void xDrawShape(QX_ZEL_TAG* image, int16_t shape, int32_t size, uint8_t value);
