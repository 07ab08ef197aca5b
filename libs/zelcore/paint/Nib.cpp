// Nibs: the soft-edged rings of pens and smudge tools, the shapes of the
// airbrush, and the stamping of a colour along a path.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxGeo.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Owned.h"
#include "libs/zelcore/paint/Paint.h"

#include <algorithm>
#include <memory>

namespace zel::paint {

namespace {

using Owned = zel::OwnedImage;

// Lets a unique_ptr hand the brush back through the library's own release call on every way out of
// makeNib.
struct ReleaseBrush {
  void operator()(QX_BRUSH_TAG* brush) const { qxBrushRelease(brush); }
};

}  // namespace

// Paints shrinking rings over one another on white, each darker than the one before, so the nib is
// softest at its rim. On success the caller owns *nib; on failure it stays null. *size may change,
// so read it again afterwards.
int16_t makeNib(int16_t* size, uint16_t shape, uint16_t falloff, QX_ZEL_TAG** nib) {
  *nib = nullptr;
  const int32_t s = *size;
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = qxZelCreate(&made, QX_MODE_GRAY256, s, s, 72, 72, nullptr)) return st;
  Owned image(made);
  qxZelFill(made, 255, 255, 255, nullptr);
  // Pattern 32767 is beyond the hatches and therefore solid: only the fore colour shows.
  std::unique_ptr<QX_BRUSH_TAG, ReleaseBrush> brush(qxBrushCreate(32767, 0, 0, 0, 255, 255, 255));
  if (!brush) return QX_ZEL_ERR_NO_MEMORY;
  const int32_t h = s / 2;
  // With s = 20, h is 10: falloff 0 gives 1 step, a hard black shape, 50 gives 6 and 100 gives 11.
  // The closing + 1 keeps the divisor below from being 0.
  const int32_t steps = h - ((100 - int32_t{falloff}) * h) / 100 + 1;
  const bool flat = shape >= 2 && shape <= 5;
  const int32_t flatTop = s / 2 - s / 8, flatBottom = s / 2 + s / 8;
  // When there are more steps than rows in the band this is 0, and the rings then shrink only at
  // their left and right ends.
  const int32_t flatStep = (flatBottom - flatTop + 1) / steps;
  for (int32_t i = 1; i <= steps; ++i) {
    tagRECT r;
    if (flat) {
      const int32_t inset = (i - 1) * flatStep;
      r = {i - 1, flatTop + inset, s - i, flatBottom - inset};
    } else {
      r = {i - 1, i - 1, s - i, s - i};
    }
    // Rings can close up before the steps run out: s = 20 with 11 steps gives 10 to 9 at i = 11.
    if (r.right < r.left || r.bottom < r.top) break;
    // With 6 steps the levels run from 212 at the rim to 0 at i = 6.
    const auto level = static_cast<uint8_t>(255.0 - i * 255.0 / steps);
    qxBrushSetForeColor(brush.get(), level, level, level);
    if (shape == 1) qxBrushPaintRect(brush.get(), made, &r);
    else qxBrushPaintOval(brush.get(), made, &r);
  }
  // The flat shapes are drawn lying and then turned: shape 3 by 45 degrees, 5 by 135, and 4 by a
  // quarter turn with its own call.
  if (shape == 4 || shape == 3 || shape == 5) {
    QX_ZEL_TAG* turned = nullptr;
    int16_t st = shape == 4 ? qxLpmRotateImageLeft(made, &turned, nullptr, 0, 0, nullptr)
                            : qxLpmRotateImage(made, &turned, (made->width - 1) / 2.0f, (made->height - 1) / 2.0f,
                                               static_cast<int16_t>(shape * 45 - 90), 255, 255, 255, nullptr, 0, 0,
                                               nullptr);
    if (st) {
      if (turned) qxZelRelease(turned);
      return st;
    }
    // This releases the unturned image, so made must not be used from here on.
    image.reset(turned);
    if (shape != 4) *size = static_cast<int16_t>(turned->width);
  }
  *nib = image.release();
  return 0;
}

// The path is built from the offset between the ends, so its points are relative to the start.
// Without a nib it sets single pixels; with one it stamps the colour through the nib at each
// point.
int16_t stroke(QX_ZEL_TAG* image, QX_ZEL_TAG* nib, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY,
               uint8_t red, uint8_t green, uint8_t blue) {
  tagPtList* path = qxGeoCreatePtList(toX - fromX, toY - fromY);
  if (!path) return QX_ZEL_ERR_NO_MEMORY;
  std::unique_ptr<tagPtList, void (*)(tagPtList*)> owned(path, qxGeoFree);
  int16_t status = 0;
  if (!nib) {
    uint8_t pixel[8] = {};
    if (int16_t st = qxZelColorToRawData(image, red, green, blue, pixel)) return st;
    for (int32_t i = 0; i < path->count; ++i) {
      const int32_t x = fromX + path->points[i].x, y = fromY + path->points[i].y;
      // Points outside the image are passed over, so a line may start or end beyond the edge.
      if (x >= 0 && y >= 0 && x < image->width && y < image->height) status = qxZelPutPixel(image, x, y, pixel);
    }
    return status;
  }
  QX_ZEL_TAG* made = nullptr;
  // One square of plain colour, in the image's own mode and palette, serves all stamps; the nib
  // acts as its mask.
  if (int16_t st = qxZelCreate(&made, image->mode, nib->width, nib->height, 72, 72, image->palette)) return st;
  Owned square(made);
  qxZelFill(made, red, green, blue, nullptr);
  // Centres the stamp: a nib 21 wide has half = 10, so a path point at 50,30 puts its corner at
  // 40,20.
  const int32_t half = nib->width / 2;
  for (int32_t i = 0; i < path->count; ++i) {
    tagPOINT at{fromX + path->points[i].x - half, fromY + path->points[i].y - half};
    status = qxZelCopyMask(image, made, &at, nullptr, nib, nullptr, 0, 0, nullptr);
  }
  return status;
}

}  // namespace zel::paint

void xDrawShape(QX_ZEL_TAG* image, int16_t shape, int32_t size, uint8_t value) {
  if (!image || shape < 0 || shape > 5) return;
  uint8_t pixel[8] = {};
  if (qxZelColorToRawData(image, value, value, value, pixel)) return;
  const int32_t cx = (image->width + 1) / 2, cy = (image->height + 1) / 2;
  // A shape larger than the image starts at 0 instead of a negative position.
  const int32_t left = std::max(cx - (size + 1) / 2, 0), top = std::max(cy - (size + 1) / 2, 0);
  if (shape == 0) {
    tagRECT r{left, top, left + size, top + size};  // right and bottom lie outside the circle
    qxZelFillCircle(image, &r, pixel);
  } else if (shape == 1) {
    // Here the edges are inclusive, hence the - 1: size 9 in an image 100 wide gives columns 45 to
    // 53.
    tagRECT r{left, top, left + size - 1, top + size - 1};
    qxZelFillRect(image, &r, pixel);
  } else {
    // Shapes 2 to 5 pick their angle by shape - 2; the range check at the top keeps that index
    // valid.
    static constexpr int32_t kAngles[4] = {0, 45, 90, 135};
    qxZelFillEllipse(image, cx, cy, size, 15, kAngles[shape - 2], pixel);
  }
}
