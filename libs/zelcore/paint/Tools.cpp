// Pens, smudge tools and airbrushes.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxGeo.h"
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Owned.h"
#include "libs/zelcore/effect/Random.h"
#include "libs/zelcore/paint/Paint.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

using zel::paint::hasBlocks;
using zel::paint::makeNib;
using zel::paint::stroke;

namespace {

using Owned = zel::OwnedImage;

// Sizes are odd; small tools take the circle for the flat shapes.
int16_t oddSize(int16_t size) {
  // A size of 0 or less becomes 1 and 8 becomes 9. The largest even input, 32766, becomes 32767,
  // so the result still fits. An odd size leaves one pixel in the middle with size / 2 pixels on
  // either side.
  int32_t s = std::max<int32_t>(size, 1);
  if (s % 2 == 0) ++s;
  return static_cast<int16_t>(std::min<int32_t>(s, 32767));
}

// Below 16 pixels shapes 2 and up turn into 0, while the square (1) is kept. From 16 pixels on the
// shape passes through unchanged.
uint16_t toolShape(int16_t size, uint16_t shape) { return size < 16 && shape > 1 ? 0 : shape; }

// Pens, smudge tools and airbrushes own their nib and keep a current point.
template <class Tool>
void releaseTool(Tool* tool) {
  // A pen or airbrush of one pixel has a null nib, so the nib is tested apart from the tool.
  if (!tool) return;
  if (tool->nib) qxZelRelease(tool->nib);
  delete tool;
}

// Sets the current point without painting. The caller hands in the status for a null tool because
// it differs between pens, smudge tools and airbrushes.
template <class Tool>
int16_t moveTool(Tool* tool, int32_t x, int32_t y, int16_t noTool) {
  if (!tool) return noTool;
  tool->x = x, tool->y = y;
  return 0;
}

}  // namespace

QX_API QX_PEN_TAG* qxPenCreate(int16_t size, uint16_t shape, uint16_t falloff, uint8_t red, uint8_t green,
                               uint8_t blue) {
  auto* pen = new (std::nothrow) QX_PEN_TAG{nullptr, 0, 0, oddSize(size), 0, falloff, red, green, blue};
  if (!pen) return nullptr;
  // The shape is judged by the rounded size: a request for 15 stays 15 and may fall back to the
  // circle, a request for 16 has become 17 and keeps its shape.
  pen->shape = toolShape(pen->size, shape);
  // A pen of one pixel keeps its null nib, which stroke paints as a single pixel. makeNib may
  // write a new width into pen->size, so the size can differ from the odd size chosen above.
  if (pen->size > 1 && makeNib(&pen->size, pen->shape, falloff, &pen->nib)) {
    delete pen;
    return nullptr;
  }
  return pen;
}

QX_API void qxPenRelease(QX_PEN_TAG* pen) { releaseTool(pen); }

QX_API int16_t qxPenMoveTo(QX_PEN_TAG* pen, int32_t x, int32_t y) { return moveTool(pen, x, y, QX_PAINT_ERR_NO_PEN); }

QX_API int16_t qxPenLineTo(QX_PEN_TAG* pen, QX_ZEL_TAG* image, int32_t x, int32_t y) {
  if (!pen) return QX_PAINT_ERR_NO_PEN;
  if (!hasBlocks(image)) return QX_PAINT_ERR_NO_IMAGE;
  int16_t st = stroke(image, pen->nib, pen->x, pen->y, x, y, pen->red, pen->green, pen->blue);
  // The current point moves to the end whatever status the stroke gave, so the next line joins on
  // there. The two refusals above leave it where it was.
  pen->x = x, pen->y = y;
  return st;
}

QX_API int16_t qxPenFrameRect(QX_PEN_TAG* pen, QX_ZEL_TAG* image, tagRECT* rect) {
  if (!pen || !rect) return QX_PAINT_ERR_NO_PEN;
  // The right and bottom edges are painted at their own coordinates, so 0, 0, 9, 9 frames ten
  // columns and ten rows. Each line starts where the one before ended, and the pen is left at the
  // top left corner.
  qxPenMoveTo(pen, rect->left, rect->top);
  qxPenLineTo(pen, image, rect->right, rect->top);
  qxPenLineTo(pen, image, rect->right, rect->bottom);
  qxPenLineTo(pen, image, rect->left, rect->bottom);
  qxPenLineTo(pen, image, rect->left, rect->top);
  return 0;
}

QX_API int16_t qxPenFrameOval(QX_PEN_TAG* pen, QX_ZEL_TAG* image, tagRECT* rect) {
  if (!pen || !rect) return QX_PAINT_ERR_NO_PEN;
  if (rect->right < rect->left || rect->bottom < rect->top) return QX_PAINT_ERR_EMPTY_RECT;
  if (!hasBlocks(image)) return QX_PAINT_ERR_NO_IMAGE;
  std::vector<tagPOINT> points;
  int32_t cx = 0, cy = 0;
  if (int16_t st = zel::paint::ellipseOutline(*rect, &points, &cx, &cy)) return st;
  for (const tagPOINT& p : points) {
    // Moving first and then drawing to the same point stamps the nib once. Without the move, a
    // line would be drawn from the previous outline point, which need not be a neighbour. A
    // rectangle of one pixel has no points and paints nothing.
    qxPenMoveTo(pen, cx + p.x, cy + p.y);
    qxPenLineTo(pen, image, pen->x, pen->y);
  }
  return 0;
}

namespace {

// Stamps the pen on every edge pixel of the mask within `bounds` (inclusive,
// inside the mask): a value below 255 with a neighbour that is not 0, pixels
// outside the mask or the bounds counting as 255. Rows are taken while they
// lie inside the image.
int16_t frameEdges(QX_PEN_TAG* pen, QX_ZEL_TAG* image, QX_ZEL_TAG* mask, tagRECT bounds) {
  bounds.left = std::max(bounds.left, 0);
  bounds.top = std::max(bounds.top, 0);
  bounds.right = std::min(bounds.right, mask->width - 1);
  bounds.bottom = std::min({bounds.bottom, mask->height - 1, image->height - 1});
  // Bounds with nothing left after clipping are no error. Past this line w is at least 1.
  if (bounds.right < bounds.left || bounds.bottom < bounds.top) return 0;
  const int32_t w = bounds.right - bounds.left + 1;
  // Rows with a border of 255 on each side; rows outside the bounds are all 255.
  std::vector<uint8_t> up, mid, down;
  try {
    up.assign(static_cast<size_t>(w) + 2, 255);
    mid.assign(up.size(), 255);
    down.assign(up.size(), 255);
  } catch (const std::bad_alloc&) {
    return QX_ZEL_ERR_NO_MEMORY;
  }
  // The three rows are reused, so each read first wipes what an earlier row left behind. The mask
  // values start at index 1, which keeps index 0 and index w + 1 at 255 as the outside. A row
  // beyond the bounds stays 255 throughout.
  auto read = [&](int32_t y, std::vector<uint8_t>& row) {
    std::fill(row.begin(), row.end(), 255);
    if (y >= bounds.top && y <= bounds.bottom) qxZelGetHorLine(mask, bounds.left, bounds.right, y, row.data() + 1);
  };
  read(bounds.top, mid);
  int16_t status = 0;
  for (int32_t y = bounds.top; y <= bounds.bottom; ++y) {
    read(y + 1, down);
    for (int32_t k = 0; k < w; ++k) {
      const size_t i = static_cast<size_t>(k) + 1;
      if (mid[i] == 255) continue;
      // All eight neighbours count. In a 3 x 3 block of 0 on white the eight outer pixels are
      // edges and the middle one is not. A gray pixel amid equal gray is an edge too, since its
      // neighbours are not 0.
      const bool edge = up[i - 1] || up[i] || up[i + 1] || mid[i - 1] || mid[i + 1] || down[i - 1] || down[i] ||
                        down[i + 1];
      if (!edge) continue;
      qxPenMoveTo(pen, bounds.left + k, y);
      // The last stamp's status is the one answered; a mask without edge pixels answers 0.
      status = qxPenLineTo(pen, image, bounds.left + k, y);
    }
    // Moves the window down one row without copying: mid becomes up, down becomes mid, and the old
    // up lands in down, where the next read overwrites it.
    std::swap(up, mid);
    std::swap(mid, down);
  }
  return status;
}

}  // namespace

QX_API int16_t qxPenFrameMask(QX_PEN_TAG* pen, QX_ZEL_TAG* image, QX_ZEL_TAG* mask) {
  if (!pen || !hasBlocks(image) || !hasBlocks(mask) || mask->mode != QX_MODE_GRAY256)
    return QX_PAINT_ERR_NO_AIRBRUSH;
  // frameEdges takes inclusive bounds, hence the last column and row instead of the width and
  // height.
  return frameEdges(pen, image, mask, tagRECT{0, 0, mask->width - 1, mask->height - 1});
}

QX_API int16_t qxPenFrameRgn(QX_PEN_TAG* pen, QX_ZEL_TAG* image, RgnHandle region) {
  if (!pen || !hasBlocks(image) || !region) return QX_PAINT_ERR_NO_AIRBRUSH;
  QX_ZEL_TAG* mask = nullptr;
  // The mask has the image's size, so a position in the mask is the same position in the image.
  if (int16_t st = qxConvertRgnToMask(region, image->width, image->height, &mask)) return st;
  Owned owned(mask);
  QdRect b{};
  qxGetRgnBounds(region, &b);
  // Region bounds exclude their right and bottom, while frameEdges includes them: bounds from 10
  // to 20 become columns 10 to 19. An empty region ends up with right below left and paints
  // nothing.
  return frameEdges(pen, image, mask, tagRECT{b.left, b.top, b.right - 1, b.bottom - 1});
}

QX_API QX_FINGER_TAG* qxSmudgeCreate(int16_t size, uint16_t shape, uint16_t falloff) {
  // At least 5 pixels, so unlike a pen a smudge tool is never made without a nib; qxSmudgeLineTo
  // uses the nib without testing it.
  auto* smudge = new (std::nothrow) QX_FINGER_TAG{nullptr, 0, 0, std::max<int16_t>(oddSize(size), 5), 0, falloff};
  if (!smudge) return nullptr;
  smudge->shape = toolShape(smudge->size, shape);
  if (makeNib(&smudge->size, smudge->shape, falloff, &smudge->nib)) {
    delete smudge;
    return nullptr;
  }
  return smudge;
}

QX_API void qxSmudgeRelease(QX_FINGER_TAG* smudge) { releaseTool(smudge); }

QX_API int16_t qxSmudgeMoveTo(QX_FINGER_TAG* smudge, int32_t x, int32_t y) {
  return moveTool(smudge, x, y, QX_PAINT_ERR_NO_SMUDGE);
}

// Drags colour along the path. At each step the square of image pixels around one point is copied
// to a work record and laid down through the nib around the next point, so a later step picks up
// what the earlier ones left.
QX_API int16_t qxSmudgeLineTo(QX_FINGER_TAG* smudge, QX_ZEL_TAG* image, int32_t x, int32_t y) {
  if (!smudge) return QX_PAINT_ERR_NO_SMUDGE;
  if (!hasBlocks(image)) return QX_PAINT_ERR_NO_IMAGE;
  tagPtList* path = qxGeoCreatePtList(x - smudge->x, y - smudge->y);
  if (!path) return QX_ZEL_ERR_NO_MEMORY;
  std::unique_ptr<tagPtList, void (*)(tagPtList*)> owned(path, qxGeoFree);
  // The start is kept aside before the current point moves. Moving it here means that the returns
  // below also leave the tool at the end of the line.
  const int32_t fromX = smudge->x, fromY = smudge->y;
  smudge->x = x, smudge->y = y;
  // A smear needs a point to take from and a point to lay on, so a shorter path paints nothing.
  if (path->count < 2) return 0;
  QX_ZEL_TAG* nib = smudge->nib;
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = qxZelCreate(&made, image->mode, nib->width, nib->height, 72, 72, image->palette)) return st;
  Owned work(made);
  const int32_t half = nib->width / 2;
  int16_t status = 0;
  for (int32_t i = 0; i + 1 < path->count; ++i) {
    const int32_t px = fromX + path->points[i].x - half, py = fromY + path->points[i].y - half;
    const int32_t qx = fromX + path->points[i + 1].x - half, qy = fromY + path->points[i + 1].y - half;
    // The square under p, clipped to the image, lands where it lies in the nib.
    tagRECT from{std::max(px, 0), std::max(py, 0), std::min(px + nib->width - 1, image->width - 1),
                 std::min(py + nib->height - 1, image->height - 1)};
    // A square wholly off the image has nothing to pick up. The status of the step before stays.
    if (from.right < from.left || from.bottom < from.top) continue;
    tagPOINT shift{-px, -py};
    qxZelCopyRect(image, made, &from, &shift);
    // The same pixels in nib coordinates. With px = -2 and a nib 5 wide, image columns 0 to 2 lie
    // in columns 2 to 4 of the work record. Only this part is laid down, as the rest may still
    // hold pixels of an earlier step.
    tagRECT part{from.left - px, from.top - py, from.right - px, from.bottom - py};
    tagPOINT to{qx + part.left, qy + part.top};
    status = qxZelCopyMask(image, made, &to, &part, nib, nullptr, 0, 0, nullptr);
  }
  return status;
}

QX_API QX_AIRBRUSH_TAG* qxAirBrushCreate(uint16_t size, uint16_t shape, uint16_t level, uint32_t solid, uint8_t red,
                                         uint8_t green, uint8_t blue) {
  // An even size goes up to the next odd one: 8 gives 9, 9 stays 9 and 0 gives 1. Larger sizes are
  // capped at 32767, which is odd as well.
  const auto s = static_cast<int16_t>(std::min<int32_t>(size / 2 * 2 + 1, 32767));
  auto* air = new (std::nothrow)
      QX_AIRBRUSH_TAG{nullptr, 0, 0, s, shape, level, static_cast<uint16_t>(solid ? 1 : 0), red, green, blue};
  // One pixel needs no nib, and a failed allocation is passed on as null by the same return.
  if (!air || s == 1) return air;
  // A level above 100 percent paints at full strength.
  const auto gray = static_cast<uint8_t>(std::min<int32_t>(int32_t{level} * 255 / 100, 255));
  QX_ZEL_TAG *spray = nullptr, *shapeImage = nullptr, *nib = nullptr;
  // Each record gets its owner right after its creation, so a failure further on frees the earlier
  // ones. Once ok is false the remaining creations are passed over and their pointers stay null.
  bool ok = qxZelCreate(&spray, QX_MODE_GRAY256, s, s, 72, 72, nullptr) == 0;
  Owned a(spray);
  ok = ok && qxZelCreate(&shapeImage, QX_MODE_GRAY256, s, s, 72, 72, nullptr) == 0;
  Owned b(shapeImage);
  ok = ok && qxZelCreate(&nib, QX_MODE_GRAY256, s, s, 72, 72, nullptr) == 0;
  Owned c(nib);
  if (!ok) {
    delete air;
    return nullptr;
  }
  if (solid) {
    qxZelFill(spray, gray, gray, gray, nullptr);
  } else {
    qxZelFill(spray, 255, 255, 255, nullptr);
    // A quarter of the pixels, rounded up: a nib 5 wide gets 7 dots. Dots may fall on the same
    // pixel, so fewer may show.
    const int64_t dots = (int64_t{s} * s + 3) / 4;
    uint8_t value = gray;
    for (int64_t i = 0; i < dots; ++i) {
      const int32_t x = zel::rnd::next() % s;
      const int32_t y = zel::rnd::next() % s;
      qxZelPutPixel(spray, x, y, &value);
    }
  }
  // The shape is drawn as 0 on 255 to serve as the mask. The spray reaches the nib inside the
  // shape, and the nib outside it stays 255.
  qxZelFill(shapeImage, 255, 255, 255, nullptr);
  xDrawShape(shapeImage, static_cast<int16_t>(shape), s, 0);
  qxZelFill(nib, 255, 255, 255, nullptr);
  qxZelCopyMask(nib, spray, nullptr, nullptr, shapeImage, nullptr, 0, 0, nullptr);
  // The nib passes to the tool, while the spray and the shape are freed on return.
  air->nib = c.release();
  return air;
}

QX_API void qxAirBrushRelease(QX_AIRBRUSH_TAG* airbrush) { releaseTool(airbrush); }

QX_API int16_t qxAirBrushMoveTo(QX_AIRBRUSH_TAG* airbrush, int32_t x, int32_t y) {
  return moveTool(airbrush, x, y, QX_PAINT_ERR_NO_AIRBRUSH);
}

QX_API int16_t qxAirBrushLineTo(QX_AIRBRUSH_TAG* airbrush, QX_ZEL_TAG* image, int32_t x, int32_t y) {
  if (!airbrush || !hasBlocks(image)) return QX_PAINT_ERR_NO_AIRBRUSH;
  // The random dots were set when the nib was made, so each stamp along the path repeats the same
  // pattern.
  int16_t st = stroke(image, airbrush->nib, airbrush->x, airbrush->y, x, y, airbrush->red, airbrush->green,
                      airbrush->blue);
  airbrush->x = x, airbrush->y = y;
  return st;
}
