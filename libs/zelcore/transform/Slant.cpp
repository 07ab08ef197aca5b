// Maps an image onto a quadrilateral: every row of the result between the
// two edges that cross it takes source pixels along the line between the
// edges' source points (nearest pixel for 1-, 8- and 16-bit modes, bilinear
// for 32- and 48-bit pixels).
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/transform/Lpm.h"

#include <algorithm>
#include <cmath>

namespace zel::lpm {
namespace {

struct Edge {
  float x0, y0, x1, y1;     // first and second point
  float sx0, sy0, sx1, sy1; // the source corners they stand for
  float ux, uy;             // upper end
  float slope;              // dx / dy
  int32_t ymin, ymax;
  bool horizontal;
};

// Source pixel at a real position: one pixel value of the stored form.
struct Sampler {
  QX_ZEL_TAG* image;
  int bytes;
  int16_t status = QX_OK;
  bool fetch(int32_t x, int32_t y, uint8_t* out) {
    x = std::clamp(x, 0, image->width - 1);
    y = std::clamp(y, 0, image->height - 1);
    uint8_t* row = nullptr;
    if (int16_t st = rowAddress(image, y, false, &row); st != QX_OK) {
      status = st;
      return false;
    }
    xGetLinePixel(image->mode, row, x, out);
    return true;
  }
  void sample(float fx, float fy, uint8_t* out) {
    const int32_t x = static_cast<int32_t>(fx), y = static_cast<int32_t>(fy);
    if (bytes < 4) {
      fetch(x, y, out);
      return;
    }
    uint8_t p[4][8];
    if (!fetch(x, y, p[0]) || !fetch(x + 1, y, p[1]) || !fetch(x, y + 1, p[2]) || !fetch(x + 1, y + 1, p[3])) return;
    const float ax = fx - static_cast<float>(x), ay = fy - static_cast<float>(y);
    for (int k = 0; k < bytes; ++k) {
      if (bytes == 4 && k == 0) {
        out[0] = 0;
        continue;
      }
      const float top = p[0][k] + (p[1][k] - p[0][k]) * ax;
      const float bottom = p[2][k] + (p[3][k] - p[2][k]) * ax;
      out[k] = static_cast<uint8_t>(std::clamp(top + (bottom - top) * ay, 0.0f, 255.0f));
    }
  }
};

int16_t slantOne(QX_ZEL_TAG* source, const tagPOINT* pt, QX_ZEL_TAG* out, int32_t minX, int32_t minY,
                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData, bool reportProgress) {
  const float W1 = static_cast<float>(source->width - 1), H1 = static_cast<float>(source->height - 1);
  const float sc[4][2] = {{0, 0}, {W1, 0}, {W1, H1}, {0, H1}};
  Edge e[4];
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    Edge& g = e[k];
    g.x0 = static_cast<float>(pt[k].x), g.y0 = static_cast<float>(pt[k].y);
    g.x1 = static_cast<float>(pt[n].x), g.y1 = static_cast<float>(pt[n].y);
    g.sx0 = sc[k][0], g.sy0 = sc[k][1], g.sx1 = sc[n][0], g.sy1 = sc[n][1];
    g.horizontal = pt[k].y == pt[n].y;
    g.slope = g.horizontal ? 0.0f : (g.x1 - g.x0) / (g.y1 - g.y0);
    g.ymin = std::min(pt[k].y, pt[n].y), g.ymax = std::max(pt[k].y, pt[n].y);
    g.ux = pt[k].y <= pt[n].y ? g.x0 : g.x1;
    g.uy = pt[k].y <= pt[n].y ? g.y0 : g.y1;
  }
  Sampler sampler{source, bytesPerPixel(source->mode)};
  std::vector<uint8_t> row(static_cast<size_t>(out->rowBytes));
  const int32_t height = out->height;
  Progress p(progress, start, end, userData, height);
  int16_t answer = reportProgress ? p.begin() : 0;
  (void)answer;
  int16_t status = QX_OK;
  for (int32_t r = 0; r < height; ++r) {
    const int32_t y = minY + r;
    // An edge crosses row y when ymin < y <= ymax; on the top row the edges
    // that start there count too, so the top row is mapped like the others.
    const Edge* found[2] = {nullptr, nullptr};
    for (const Edge& g : e) {
      if (g.horizontal) continue;
      const bool active = (g.ymin < y || (r == 0 && g.ymin == y)) && y <= g.ymax;
      if (!active) continue;
      if (!found[0]) found[0] = &g;
      else if (!found[1]) found[1] = &g;
    }
    if (found[0]) {
      if (!found[1]) found[1] = found[0];
      float ex[2], srcX[2], srcY[2];
      for (int k = 0; k < 2; ++k) {
        const Edge& g = *found[k];
        ex[k] = g.ux + (static_cast<float>(y) - g.uy) * g.slope;
        const float len = std::hypot(g.x1 - g.x0, g.y1 - g.y0);
        const float t = len > 0 ? std::hypot(ex[k] - g.x0, static_cast<float>(y) - g.y0) / len : 0.0f;
        srcX[k] = g.sx0 * (1 - t) + g.sx1 * t;
        srcY[k] = g.sy0 * (1 - t) + g.sy1 * t;
      }
      const int l = ex[0] <= ex[1] ? 0 : 1, rr = 1 - l;
      const int32_t xl = static_cast<int32_t>(ex[l]), xr = static_cast<int32_t>(ex[rr]);
      const float span = static_cast<float>(xr - xl);
      const float dx = span > 0 ? (srcX[rr] - srcX[l]) / span : 0.0f;
      const float dy = span > 0 ? (srcY[rr] - srcY[l]) / span : 0.0f;
      int16_t st = qxZelGetHorLine(out, 0, out->width - 1, r, row.data());
      if (st == QX_OK) {
        float fx = srcX[l], fy = srcY[l];
        uint8_t pixel[8] = {};
        for (int32_t x = xl; x <= xr; ++x, fx += dx, fy += dy) {
          const int32_t c = x - minX;
          if (c < 0 || c >= out->width) continue;
          sampler.sample(std::max(fx, 0.0f), std::max(fy, 0.0f), pixel);
          xSetLinePixel(out->mode, row.data(), c, pixel);
        }
        st = qxZelPutHorLine(out, 0, out->width - 1, r, row.data());
      }
      if (st != QX_OK) status = st;
    }
    if (reportProgress) {
      if (int16_t stop = p.step(); stop != 0) {
        p.finish();
        return stop;
      }
    }
  }
  if (reportProgress) p.finish();
  return sampler.status != QX_OK ? sampler.status : status;
}

}  // namespace
}  // namespace zel::lpm

using namespace zel;
using namespace zel::lpm;

QX_API int16_t qxLpmSlantImage(QX_ZEL_TAG* source, QX_ZEL_TAG** result, tagPOINT* corners, QX_PROGRESS_PROC progress,
                               int32_t start, int32_t end, char* userData) {
  if (!corners) return QX_LPM_ERR_NO_POINTS;
  if (!usable(source) || !result) return QX_LPM_ERR_NO_IMAGE;
  int32_t minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (int k = 1; k < 4; ++k) {
    minX = std::min(minX, corners[k].x), maxX = std::max(maxX, corners[k].x);
    minY = std::min(minY, corners[k].y), maxY = std::max(maxY, corners[k].y);
  }
  const int64_t w = int64_t{maxX} - minX + 1, h = int64_t{maxY} - minY + 1;
  if (w > QX_MAX_WIDTH || h > INT32_MAX) return QX_ZEL_ERR_TOO_WIDE;
  QX_ZEL_TAG* out = nullptr;
  if (int16_t st = createLike(source, static_cast<int32_t>(w), static_cast<int32_t>(h), false, &out); st != QX_OK)
    return st;
  qxZelFill(out, 255, 255, 255, nullptr);
  int16_t st = slantOne(source, corners, out, minX, minY, progress, start, end, userData, true);
  *result = out;
  if (st != QX_OK || !source->maskLink) return st;
  QX_ZEL_TAG* mask = nullptr;
  st = qxZelCreate(&mask, QX_MODE_GRAY256, out->width, out->height, out->xResolution, out->yResolution, nullptr);
  if (st != QX_OK) return st;
  qxZelFill(mask, 255, 255, 255, nullptr);
  linkMask(out, mask);
  return slantOne(source->maskLink, corners, mask, minX, minY, nullptr, 0, 0, nullptr, false);
}
