// Rectangles and ellipses of one pixel value.
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/fill/Span.h"

#include <algorithm>
#include <cmath>

using namespace zel;

namespace {

// The image is tested before the pixel, so a call wrong in both answers QX_ZEL_ERR_NO_IMAGE. A
// mode with no bit depth counts as no image.
int16_t checkShape(const QX_ZEL_TAG* image, const void* pixel) {
  if (!hasBlocks(image) || !bitsPerPixel(image->mode)) return QX_ZEL_ERR_NO_IMAGE;
  return pixel ? QX_OK : QX_ZEL_ERR_NULL_ARG;
}

// Corners are inclusive: a 640 x 480 image gives 0, 0, 639, 479.
inline tagRECT wholeImage(const QX_ZEL_TAG* image) { return {0, 0, image->width - 1, image->height - 1}; }

}  // namespace

QX_API int16_t qxZelFillRect(QX_ZEL_TAG* image, tagRECT* rect, void* pixel) {
  if (int16_t st = checkShape(image, pixel)) return st;
  const tagRECT r = rect ? *rect : wholeImage(image);
  if (r.left > r.right || r.top > r.bottom) return QX_OK;
  // Rows and columns outside the image land on its border, so each border
  // row is written once with the clamped run.
  const int64_t top = std::clamp<int64_t>(r.top, 0, image->height - 1);
  // Rows -5 to -2 clamp to 0 and 0, so such a rectangle still paints row 0.
  const int64_t bottom = std::clamp<int64_t>(r.bottom, 0, image->height - 1);
  for (int64_t y = top; y <= bottom; ++y) putSpan(image, y, r.left, r.right, static_cast<const uint8_t*>(pixel));
  return QX_OK;
}

QX_API int16_t qxZelFillCircle(QX_ZEL_TAG* image, tagRECT* rect, void* pixel) {
  if (int16_t st = checkShape(image, pixel)) return st;
  const auto* px = static_cast<const uint8_t*>(pixel);
  const tagRECT rc = rect ? *rect : wholeImage(image);
  int64_t l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  // w and h count both edges, but a span at inset 0 ends at r - 1: 0..10 gives w = 11 and columns
  // 0 to 9.
  const int64_t w = r - l + 1, h = b - t + 1;
  if (w < 1 || h < 1) return 1;
  if (h == 1 || w == 1) {
    // Clamping here, with r and b as exclusive ends, makes a row wholly left or right of the
    // image, or a column wholly above or below it, come out empty instead of landing on the
    // border.
    l = std::max<int64_t>(l, 0);
    t = std::max<int64_t>(t, 0);
    r = std::min<int64_t>(r, image->width);
    b = std::min<int64_t>(b, image->height);
    if (h == 1) {
      putSpan(image, t, l, r - 1, px);
      return 1;
    }
    for (int64_t y = t; y < b; ++y) putSpan(image, y, l, l, px);
    return 0;
  }

  // Midpoint walk over the quarter ellipse; a and k are the horizontal and
  // vertical insets of the spans from the rectangle's edges.
  auto spans = [&](int64_t a, int64_t k) {
    // Insets count half pixels, so a step of 2 moves an edge by one pixel. For a rectangle of
    // 0..10 both ways the first span drawn has a = 7, k = 0: columns 4 to 5 of rows 0 and 9.
    const int64_t p = (a + 1) / 2, q = (k + 1) / 2;
    const int64_t y1 = t + q, y2 = b - q - 1;
    putSpan(image, y1, l + p, r - p - 1, px);
    if (y2 != y1) putSpan(image, y2, l + p, r - p - 1, px);
  };
  // Doubles, because H * 2 * W2 can outgrow 64 bits for large rectangles.
  const double W = static_cast<double>(w), H = static_cast<double>(h);
  const double W2 = W * W, H2 = H * H;
  int64_t a = w, k = 0;
  double dx = H * 2 * W2, dy = 0, d = 2 * H2 - H * W2 + W2 / 2;
  // Flat part of the curve: a row is painted only when the walk is about to leave it, so it gets
  // its widest span.
  while (dx > dy) {
    if (d > 0) {
      spans(a, k);
      k += 2;
      dx -= 4 * W2;
      d -= dx;
    }
    dy += 4 * H2;
    d += 2 * H2 + dy;
    a -= 2;
  }
  // Steep part: the test point moves from between two rows to between two columns. From here each
  // pass goes down one row, and the span widens only when e is negative.
  double e = ((W2 - H2) * 3 - (dx + dy)) / 2 + d;
  while (H >= static_cast<double>(k)) {
    spans(a, k);
    if (e < 0) {
      dy += 4 * H2;
      e += dy;
      a -= 2;
    }
    dx -= 4 * W2;
    e += 2 * W2 - dx;
    k += 2;
  }
  return 0;
}

QX_API int16_t qxZelFillEllipse(QX_ZEL_TAG* image, int32_t cx, int32_t cy, int32_t length, int32_t ratioPercent,
                                int32_t angle, void* pixel) {
  if (int16_t st = checkShape(image, pixel)) return st;
  if (length < 1) return 0;
  if (angle != 0 && angle != 45 && angle != 90 && angle != 135) return QX_ZEL_ERR_EMPTY;
  const int64_t L = length;
  // 50 at 30 percent gives 15; a result of 0 or less becomes 1.
  const int64_t m = std::max<int64_t>(1, L * ratioPercent / 100);
  if (angle == 0 || angle == 90) {
    const int64_t across = angle == 0 ? L : m, down = angle == 0 ? m : L;
    const int64_t left = cx - across / 2, top = cy - down / 2;
    // With cx = 100 and across = 50 this is 75..125, the right edge being exclusive in the fill.
    // Clamping keeps the narrowing from wrapping.
    tagRECT r{static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)),
              static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX)),
              static_cast<int32_t>(std::clamp<int64_t>(left + across, INT32_MIN, INT32_MAX)),
              static_cast<int32_t>(std::clamp<int64_t>(top + down, INT32_MIN, INT32_MAX))};
    return qxZelFillCircle(image, &r, pixel);
  }
  // Diagonal: row by row, the chord of the turned ellipse.
  using Wide = __int128;
  const Wide A = Wide{L} * L + Wide{m} * m, D = Wide{L} * L - Wide{m} * m;
  const double P = static_cast<double>(m) * static_cast<double>(L);
  const auto* px = static_cast<const uint8_t*>(pixel);
  for (int64_t k = (L + 1) / 2; k >= (-L - 1) / 2; --k) {
    // Negative room means the row misses the ellipse.
    const Wide room = 2 * A - Wide{16} * k * k;
    if (room < 0) continue;
    const double q = std::sqrt(static_cast<double>(room)) * P / 2;
    const Wide R = static_cast<Wide>(std::trunc(q + 0.5));
    // For L = 100, m = 50, k = 20: A = 12500, D = 7500, R = 340955, so 45 degrees gives -15..39
    // and 135 gives the mirrored -39..15.
    const Wide lo = angle == 45 ? (D * k - R) / A : (-D * k - R) / A;
    const Wide hi = angle == 45 ? (D * k + R) / A : (R - D * k) / A;
    putSpan(image, int64_t{cy} + k, cx + static_cast<int64_t>(lo), cx + static_cast<int64_t>(hi), px);
  }
  return 0;
}
