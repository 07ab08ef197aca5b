// Colour gradients (circular, rectangular or linear bands from colour 2 to
// colour 1, stepped in RGB or around the hue circle) blended half and half
// over the image.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/enhance/Frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace zel::qem;

namespace {

enum Shape { kCircular = 0, kRectangle = 1, kLinear = 2 };

// Folds any code into 0 to 2, negative ones included: 4 becomes 1, and -1 becomes 2 because 3 is
// added before the second remainder.
int32_t modulo3(int16_t v) { return ((v % 3) + 3) % 3; }

// Columns from xs up to but not including xe. They may lie outside the image; the painting in
// xGradRGB clips them.
struct Band {
  int64_t xs, xe;
  uint8_t rgb[3];
};

struct Gradient {
  int32_t shape, colourMode;
  int64_t x1, y1, x2, y2, dX, dY, D;
  uint8_t c1[3], c2[3];
  int16_t h1, l1, s1, h2, l2, s2;
  float inc[3];  // per-band change: RGB, or H, L, S

  // Half the width of a circle at distance dy from its centre: radius 10 and dy 6 give 8. Callers
  // make sure dy does not exceed the radius, or the root would be of a negative number.
  int64_t chordHalf(int64_t radius, int64_t dy) const {
    return static_cast<int64_t>(std::sqrt(static_cast<double>(radius) * radius - static_cast<double>(dy) * dy));
  }

  // The first span of row y; false when no band lies on the row.
  bool firstSpan(int64_t y, int64_t* xs, int64_t* xe) const {
    const int64_t dy = std::llabs(y - y1);
    switch (shape) {
      case kRectangle:
        // Point 1 is the centre and point 2 sets the half-width and half-height.
        if (dy > dY) return false;
        *xs = x1 - dX;
        *xe = x1 + dX;
        return true;
      case kCircular: {
        if (dy > D) return false;
        const int64_t half = chordHalf(D, dy);
        *xs = x1 - half;
        *xe = x1 + half;
        return true;
      }
      default: {
        // The linear gradient starts on the line through point 1 at right angles to the direction
        // of point 2. With dX 100, dY 50 and both coordinates rising, a row 20 below y1 starts 10
        // columns further left. dX must not be 0, which xGradRGB ensures.
        const int64_t sign = (x1 - x2) * (y1 - y2) > 0 ? 1 : (x1 - x2) * (y1 - y2) < 0 ? -1 : 0;
        const double s = sign * static_cast<double>(dY) / static_cast<double>(dX);
        *xs = x1 + static_cast<int64_t>(s * static_cast<double>(y1 - y));
        *xe = INT64_MAX;
        return true;
      }
    }
  }

  // xxxGardRowData: the bands of row y, outermost first; each later band
  // lies inside the one before.
  void xxxGardRowData(int64_t y, int64_t width, std::vector<Band>& bands) const {
    bands.clear();
    int64_t xs, xe;
    if (!firstSpan(y, &xs, &xe)) return;
    if (shape == kLinear) xe = width;
    const int64_t dy = std::llabs(y - y1);
    // The number of steps inward from the first band that can still touch this row. A row away
    // from the centre meets fewer of the nested shapes.
    const int64_t count = shape == kRectangle ? dY - dy : shape == kCircular ? D - dy : D;
    float run[3] = {static_cast<float>(c2[0]), static_cast<float>(c2[1]), static_cast<float>(c2[2])};
    float H = h2, L = l2, S = s2;
    uint8_t colour[3] = {c2[0], c2[1], c2[2]};
    double position = static_cast<double>(xs);
    // Bands are one pixel thick along the gradient, so a row crosses them in wider steps: dX 30
    // and dY 40 give D 50 and 50 / 30 = 1.67 columns a band.
    const double advance = static_cast<double>(D) / static_cast<double>(std::max<int64_t>(dX, 1));
    for (int64_t i = 0; i <= count && xs < xe; ++i) {
      // Stored before the colour moves on, so the outermost band has exactly colour 2.
      bands.push_back({xs, xe, {colour[0], colour[1], colour[2]}});
      switch (shape) {
        case kRectangle:
          ++xs;
          --xe;
          break;
        case kLinear:
          // The fraction stays in `position`; stepping the integer xs instead would let the
          // truncation add up.
          position += advance;
          xs = static_cast<int64_t>(position);
          break;
        default: {
          const int64_t radius = D - (i + 1);
          if (radius < 0 || dy > radius) {
            // The next smaller circle misses this row. An empty span ends the loop and keeps
            // chordHalf from a negative root.
            xs = xe;
          } else {
            const int64_t half = chordHalf(radius, dy);
            xs = x1 - half;
            xe = x1 + half;
          }
        }
      }
      if (colourMode == 0) {
        for (int c = 0; c < 3; ++c) {
          run[c] += inc[c];
          // Repeated float steps can drift slightly past the range, so the value is clamped before
          // it is narrowed to a byte.
          colour[c] = static_cast<uint8_t>(std::clamp(run[c], 0.0f, 255.0f));
        }
      } else {
        H += inc[0];
        L += inc[1];
        S += inc[2];
        // H may run below 0 or past 360 here; the conversion wraps it.
        xUtilHLSToRGB(static_cast<int16_t>(H), static_cast<int16_t>(L), static_cast<int16_t>(S), &colour[0],
                      &colour[1], &colour[2]);
      }
    }
  }
};

struct Layout {
  // `offset` names the byte changed for each channel; `byte0` tells the blend to write 0 to the
  // pixel's first byte.
  int32_t bytes;
  int32_t offset[3];
  bool byte0;
};

Layout gradientLayoutOf(int16_t mode) {
  if (mode == QX_MODE_RGB48) return {6, {0, 2, 4}, false};
  return {4, {1, 2, 3}, true};
}

}  // namespace

int16_t xGradRGB(QX_ZEL_TAG* out, QX_ZEL_TAG* source, uint8_t* colour1, uint8_t* colour2, tagPOINT point1,
                 tagPOINT point2, int16_t colourMode, int16_t shape, QX_PROGRESS_PROC progress, int32_t start,
                 int32_t end, char* userData) {
  // Zeroed so that `inc` stays 0 when there are no steps, which keeps the gradient at colour 2.
  Gradient g{};
  g.shape = modulo3(shape);
  g.colourMode = modulo3(colourMode);
  g.x1 = point1.x;
  g.y1 = point1.y;
  g.x2 = point2.x;
  g.y2 = point2.y;
  if (g.shape == kLinear) {
    // firstSpan divides by dX, so a vertical gradient is tilted by one column.
    if (g.x1 == g.x2) ++g.x2;
    // The walk runs from left to right. Points and colours are exchanged together so that each
    // colour stays at its own end.
    if (g.x1 > g.x2) {
      std::swap(g.x1, g.x2);
      std::swap(g.y1, g.y2);
      uint8_t t[3];
      std::memcpy(t, colour1, 3);
      std::memcpy(colour1, colour2, 3);
      std::memcpy(colour2, t, 3);
    }
  }
  g.dX = std::llabs(g.x2 - g.x1);
  g.dY = std::llabs(g.y2 - g.y1);
  g.D = static_cast<int64_t>(std::sqrt(static_cast<double>(g.dX) * g.dX + static_cast<double>(g.dY) * g.dY));
  std::memcpy(g.c1, colour1, 3);
  std::memcpy(g.c2, colour2, 3);
  xUtilRGBToHLS(g.c1[0], g.c1[1], g.c1[2], &g.h1, &g.l1, &g.s1);
  xUtilRGBToHLS(g.c2[0], g.c2[1], g.c2[2], &g.h2, &g.l2, &g.s2);
  // Nested rectangles shrink by one pixel on each side, so the shorter half-side limits the number
  // of steps.
  const int64_t N = g.shape == kRectangle ? std::min(g.dX, g.dY) : g.D;
  // With no steps there are no bands beyond the first to colour.
  const float n = N != 0 ? static_cast<float>(N) : 0.0f;
  if (n != 0) {
    if (g.colourMode == 0) {
      for (int c = 0; c < 3; ++c) g.inc[c] = static_cast<float>(g.c1[c] - g.c2[c]) / std::fabs(n);
    } else {
      int32_t total = g.h1 - g.h2;
      // Mode 1 goes round the hue circle upward and mode 2 downward. From h2 300 to h1 60, mode 1
      // turns -240 into +120 and ends at 420, which wraps to 60; mode 2 keeps -240.
      if (g.colourMode == 1) total = g.h1 > g.h2 ? total : total + 360;
      else total = g.h1 > g.h2 ? total - 360 : total;
      g.inc[0] = static_cast<float>(total) / n;
      g.inc[1] = static_cast<float>(g.l1 - g.l2) / n;
      g.inc[2] = static_cast<float>(g.s1 - g.s2) / n;
    }
  }

  const int64_t width = source->width, height = source->height;
  const Layout px = gradientLayoutOf(source->mode);
  std::vector<uint8_t> row, grad;
  std::vector<Band> bands;
  try {
    row.assign(static_cast<size_t>(width) * px.bytes + 128, 0);
    grad.assign(static_cast<size_t>(width) * 3, 0);
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  // Rows outside these limits meet no band. A linear gradient can touch any row, so it keeps the
  // full height.
  int64_t rowFirst = 0, rowLast = height - 1;
  if (g.shape == kCircular) {
    rowFirst = g.y1 - g.D;
    rowLast = g.y1 + g.D;
  } else if (g.shape == kRectangle) {
    rowFirst = g.y1 - g.dY;
    rowLast = g.y1 + g.dY;
  }
  const float step = static_cast<float>(end - start + 1) / static_cast<float>(std::max<int64_t>(height, 1));
  float position = static_cast<float>(start);
  int32_t last = start;
  if (progress) progress(start, start, end, userData);
  int16_t aborted = 0;
  // Clips to the image; a span that is empty or reversed after clipping paints nothing.
  auto paint = [&](int64_t from, int64_t to, const uint8_t rgb[3]) {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, width);
    for (int64_t x = from; x < to; ++x) std::memcpy(&grad[static_cast<size_t>(x) * 3], rgb, 3);
  };
  for (int64_t y = 0; y < height; ++y) {
    qxZelGetHorLine(source, 0, static_cast<int32_t>(width - 1), static_cast<int32_t>(y), row.data());
    // Pixels no band covers keep colour 2, so the area around the shape is blended too.
    for (int64_t x = 0; x < width; ++x) std::memcpy(&grad[static_cast<size_t>(x) * 3], g.c2, 3);
    if (y >= rowFirst && y <= rowLast) {
      g.xxxGardRowData(y, width, bands);
      // Later bands overwrite earlier ones: each band shows only where the
      // next one does not reach.
      for (size_t i = 0; i < bands.size(); ++i) {
        const Band& b = bands[i];
        if (i + 1 == bands.size()) {
          paint(b.xs, b.xe, b.rgb);
        } else {
          // With bands [0, 10) and [2, 8) the first paints only columns 0 to 1 and 8 to 9. Linear
          // bands share their right edge, so the second call paints nothing for them.
          paint(b.xs, bands[i + 1].xs, b.rgb);
          paint(bands[i + 1].xe, b.xe, b.rgb);
        }
      }
    }
    // The blend is a truncating average: 255 over 100 gives 177. The sum is formed as int and
    // cannot overflow a byte.
    for (int64_t x = 0; x < width; ++x) {
      uint8_t* p = &row[static_cast<size_t>(x) * px.bytes];
      if (px.byte0) p[0] = 0;
      for (int c = 0; c < 3; ++c)
        p[px.offset[c]] = static_cast<uint8_t>((grad[static_cast<size_t>(x) * 3 + c] + p[px.offset[c]]) / 2);
    }
    qxZelPutHorLine(out, 0, static_cast<int32_t>(width - 1), static_cast<int32_t>(y), row.data());
    if (progress) {
      position += step;
      if (position > static_cast<float>(last)) {
        last = static_cast<int32_t>(position);
        // The row is already written when a nonzero answer stops the loop.
        if ((aborted = progress(last, start, end, userData))) break;
      }
    }
  }
  // The closing report is made even after a stop, but the code that stopped the loop is returned
  // in preference to its answer.
  int16_t status = progress ? progress(end, start, end, userData) : 0;
  return aborted ? aborted : status;
}

int16_t qxGrad(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint8_t* colour1, uint8_t* colour2, tagPOINT point1,
               tagPOINT point2, int16_t colourMode, int16_t shape, int16_t /*reserved*/, QX_PROGRESS_PROC progress,
               int32_t start, int32_t end, char* userData) {
  // These tests come before prepare(), so a rejected call leaves the caller's destination
  // untouched.
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  const int16_t mode = source->mode;
  if (mode != QX_MODE_RGB && mode != QX_MODE_ARGB && mode != QX_MODE_RGB48) return QX_QEM_ERR_BAD_MODE;
  if (!colour1 || !colour2) return QX_QEM_ERR_BAD_MODE;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  return dest.finish(xGradRGB(dest.image(), source, colour1, colour2, point1, point2, colourMode, shape, progress,
                              start, end, userData));
}
