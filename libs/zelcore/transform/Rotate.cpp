// Rotation by any whole angle. The source's top edge and left edge become
// two staircase lines in the result; source row i of the column line and
// source column j of the row line land at C0 + column[i] + row[j]. The
// result is collected in RAM bands; per column-line point one source row is
// read and its pixels are scattered along the row line through precomputed
// offsets.
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxGeo.h"
#include "libs/zelcore/transform/Lpm.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zel::lpm {
namespace {

// Lets unique_ptr hand the point lists back through qxGeoFree on every way out of the rotation.
struct PtListFree {
  void operator()(tagPtList* list) const { qxGeoFree(list); }
};
using PtList = std::unique_ptr<tagPtList, PtListFree>;

// Copies one pixel of B bytes; B = 0 stands for bilevel, where the positions count bits.
template <int B>
inline void putPixel(uint8_t* dst, int64_t x, const uint8_t* src, int64_t sx) {
  if constexpr (B == 0) {
    putBit(dst, x, getBit(src, sx));
  } else {
    std::memcpy(dst + x * B, src + sx * B, B);
  }
}

// Geometry shared by all bands. The points are offsets from c0, and srcRow and srcCol give the
// source row or column for each of them. The col and row pointers are borrowed from the point
// lists, which must outlive this struct.
struct Lines {
  tagPOINT c0{};
  const tagPOINT* col = nullptr;  // column line (source rows)
  int32_t colCount = 0;
  const tagPOINT* row = nullptr;  // row line (source columns)
  int32_t rowCount = 0;
  std::vector<int32_t> srcRow, srcCol;
  int32_t rowYMin = 0, rowYMax = 0, rowXMin = 0, rowXMax = 0;
};

// Draws the part of the turned image that falls into one band. Each column-line point places a
// copy of the whole row line, carrying the pixels of one source row. All points are visited for
// every band, and those that miss it are dropped early.
template <int B>
int16_t scatter(QX_ZEL_TAG* source, const Lines& L, Band& band, int32_t width, Progress* p) {
  const int32_t b0 = band.first(), b1 = band.first() + band.count();
  const int64_t stride = band.rowBytes();
  // Offsets of the row line's points inside the band (bytes pixels only).
  std::vector<int64_t> off;
  if constexpr (B != 0) {
    off.resize(static_cast<size_t>(L.rowCount));
    // An offset is negative where the row line runs up or left from its start; it is only used
    // once the whole line is known to fit.
    for (int32_t j = 0; j < L.rowCount; ++j) off[j] = L.row[j].y * stride + int64_t{L.row[j].x} * B;
  }
  int16_t status = QX_OK;
  int32_t lastRow = -1;
  uint8_t* src = nullptr;
  for (int32_t i = 0; i < L.colCount; ++i) {
    // Counted before the point can be skipped, so each band adds exactly colCount steps, as the
    // progress total assumes.
    if (p) p->step();
    const int32_t by = L.c0.y + L.col[i].y, bx = L.c0.x + L.col[i].x;
    // The line misses the band entirely. With a band of rows 100 to 199, by = 90 and row offsets 0
    // to 9, the lowest pixel is at 99 and nothing needs to be read.
    if (by + L.rowYMax < b0 || by + L.rowYMin >= b1) continue;
    // Neighbouring points often share a source row when the line has more points than the source
    // has rows, so the address is kept until the row changes.
    if (L.srcRow[i] != lastRow) {
      int16_t st = rowAddress(source, L.srcRow[i], false, &src);
      if (st != QX_OK) {
        status = st;
        // src is not usable after a failure, so the next point must ask for its row again.
        lastRow = -1;
        continue;
      }
      lastRow = L.srcRow[i];
    }
    // When the whole line lies inside the band and the result's width, its pixels can be copied
    // without testing each one.
    const bool inside = by + L.rowYMin >= b0 && by + L.rowYMax < b1 && bx + L.rowXMin >= 0 && bx + L.rowXMax < width;
    if constexpr (B != 0) {
      if (inside) {
        uint8_t* base = band.data() + (by - b0) * stride + int64_t{bx} * B;
        for (int32_t j = 0; j < L.rowCount; ++j) std::memcpy(base + off[j], src + int64_t{L.srcCol[j]} * B, B);
        continue;
      }
    }
    // Lines that cross a band or image edge are clipped pixel by pixel; the pixels cut off at a
    // band edge are drawn in the neighbouring band's pass. Bilevel rows always come this way.
    for (int32_t j = 0; j < L.rowCount; ++j) {
      const int32_t x = bx + L.row[j].x, y = by + L.row[j].y;
      if (x < 0 || x >= width || y < b0 || y >= b1) continue;
      putPixel<B>(band.rowAt(y - b0), x, src, L.srcCol[j]);
    }
  }
  return status;
}

}  // namespace

int16_t xFreeRotateImage(QX_ZEL_TAG* source, QX_ZEL_TAG** result, float halfWidth, float halfHeight, int16_t angle,
                         uint8_t red, uint8_t green, uint8_t blue, QX_PROGRESS_PROC progress, int32_t start,
                         int32_t end, char* userData) {
  if (!usable(source) || !result) return QX_LPM_ERR_NO_IMAGE;
  float m[9];
  qxGeoBuildRatMat(m, angle);
  float corner[4][3] = {{-halfWidth, -halfHeight, 1}, {halfWidth, -halfHeight, 1}, {halfWidth, halfHeight, 1},
                        {-halfWidth, halfHeight, 1}};
  float turned[4][3];
  for (int k = 0; k < 4; ++k) qxGeoMatMul(m, corner[k], turned[k]);
  float minX = turned[0][0], maxX = minX, minY = turned[0][1], maxY = minY;
  for (int k = 1; k < 4; ++k) {
    minX = std::min(minX, turned[k][0]), maxX = std::max(maxX, turned[k][0]);
    minY = std::min(minY, turned[k][1]), maxY = std::max(maxY, turned[k][1]);
  }
  // The distance between the outermost corners plus one gives the pixel count. With both halves 50
  // and an angle of 45 degrees the corners reach 70.71 each way, so 141.42 + 1 is cut to 142.
  const int32_t width = static_cast<int32_t>(maxX - minX + 1), height = static_cast<int32_t>(maxY - minY + 1);
  QX_ZEL_TAG* out = nullptr;
  if (int16_t st = createLike(source, width, height, false, &out); st != QX_OK) return st;
  // The background has to be in the record before the bands are loaded, because scatter writes
  // only the pixels the source covers.
  if (int16_t st = qxZelFill(out, red, green, blue, nullptr); st != QX_OK) {
    qxZelRelease(out);
    return st;
  }
  // Corners in result coordinates, snapped onto the edges they nearly touch.
  tagPOINT c[4];
  for (int k = 0; k < 4; ++k) {
    // Moves the origin from the centre to the top left pixel. In a result 142 wide, -70.71 + 70.5
    // is cut to 0 and 70.71 + 70.5 to 141, the last column.
    int32_t x = static_cast<int32_t>(turned[k][0] + static_cast<float>(width - 1) / 2.0f);
    int32_t y = static_cast<int32_t>(turned[k][1] + static_cast<float>(height - 1) / 2.0f);
    if (std::abs(x) <= 2) x = 0;
    if (std::abs(x - (width - 1)) <= 2) x = width - 1;
    if (std::abs(y) <= 2) y = 0;
    if (std::abs(y - (height - 1)) <= 1) y = height - 1;
    c[k] = {x, y};
  }
  // The row line runs along the turned top edge, from corner 0 to corner 1, and the column line
  // along the turned left edge, from corner 0 to corner 3.
  PtList rowLine(qxGeoCreatePtList(c[1].x - c[0].x, c[1].y - c[0].y));
  PtList colLine(qxGeoCreatePtList(c[3].x - c[0].x, c[3].y - c[0].y));
  if (!rowLine || !colLine) {
    qxZelRelease(out);
    return QX_LPM_ERR_NO_MEMORY;
  }
  Lines L;
  L.c0 = c[0];
  L.row = rowLine->points, L.rowCount = rowLine->count;
  L.col = colLine->points, L.colCount = colLine->count;
  // The lines seldom have as many points as the source has columns or rows, so source positions
  // are stretched over them. With 100 columns on 142 points the step is about 0.704: points 0 and
  // 1 read column 0 and point 2 reads column 1.
  const float sx = static_cast<float>(source->width) / static_cast<float>(L.rowCount);
  const float sy = static_cast<float>(source->height) / static_cast<float>(L.colCount);
  L.srcRow.resize(static_cast<size_t>(L.colCount));
  L.srcCol.resize(static_cast<size_t>(L.rowCount));
  for (int32_t i = 0; i < L.colCount; ++i)
    L.srcRow[i] = std::min(source->height - 1, static_cast<int32_t>(static_cast<float>(i) * sy));
  for (int32_t j = 0; j < L.rowCount; ++j)
    L.srcCol[j] = std::min(source->width - 1, static_cast<int32_t>(static_cast<float>(j) * sx));
  L.rowXMin = L.rowXMax = L.rowYMin = L.rowYMax = 0;
  for (int32_t j = 0; j < L.rowCount; ++j) {
    L.rowXMin = std::min(L.rowXMin, L.row[j].x), L.rowXMax = std::max(L.rowXMax, L.row[j].x);
    L.rowYMin = std::min(L.rowYMin, L.row[j].y), L.rowYMax = std::max(L.rowYMax, L.row[j].y);
  }

  const int32_t bandRows = Band::rowsFor(out);
  // Rounded up: 1000 rows in bands of 400 take three passes, the last one with 200 rows.
  const int32_t passes = (height + bandRows - 1) / bandRows;
  Progress p(progress, start, end, userData, int64_t{L.colCount} * passes);
  p.begin();
  int16_t status = QX_OK;
  Band band(out);
  for (int32_t b0 = 0; b0 < height; b0 += bandRows) {
    // Loading brings in the background, so pixels that scatter does not touch survive the flush.
    // The flush must come before the next load, which reuses the same memory.
    if (int16_t st = band.load(b0, std::min(bandRows, height - b0)); st != QX_OK) status = st;
    int16_t st = QX_OK;
    switch (bytesPerPixel(source->mode)) {
      case 0: st = scatter<0>(source, L, band, width, &p); break;
      case 1: st = scatter<1>(source, L, band, width, &p); break;
      case 2: st = scatter<2>(source, L, band, width, &p); break;
      case 4: st = scatter<4>(source, L, band, width, &p); break;
      default: st = scatter<6>(source, L, band, width, &p); break;
    }
    if (st != QX_OK) status = st;
    if (int16_t fs = band.flush(); fs != QX_OK) status = fs;
  }
  p.finish();
  *result = out;
  // After a row error the result is still handed over along with the status; only the earlier
  // returns leave it unset.
  return status;
}

}  // namespace zel::lpm

using namespace zel;
using namespace zel::lpm;

QX_API int16_t qxLpmRotateImage(QX_ZEL_TAG* source, QX_ZEL_TAG** result, float halfWidth, float halfHeight,
                                int16_t angle, uint8_t red, uint8_t green, uint8_t blue, QX_PROGRESS_PROC progress,
                                int32_t start, int32_t end, char* userData) {
  if (!usable(source) || !result) return QX_LPM_ERR_NO_IMAGE;
  // The remainder keeps the sign of the angle in C++, so 360 is added before the second one: -90
  // becomes 270 and 450 becomes 90.
  const int32_t a = ((angle % 360) + 360) % 360;
  switch (a) {
    case 90: return qxLpmRotateImageRight(source, result, progress, start, end, userData);
    case 180: return qxLpmRotateImage180(source, result, progress, start, end, userData);
    case 270: return qxLpmRotateImageLeft(source, result, progress, start, end, userData);
    case 0: return qxZelGenerate(source, result, nullptr);
    default: break;
  }
  QX_ZEL_TAG* out = nullptr;
  int16_t st = xFreeRotateImage(source, &out, halfWidth, halfHeight, static_cast<int16_t>(a), red, green, blue,
                                progress, start, end, userData);
  // No record means the rotation failed before drawing. Otherwise the caller receives the image,
  // even with an error status.
  if (!out) return st;
  *result = out;
  if (st != QX_OK || !source->maskLink) return st;
  QX_ZEL_TAG* mask = nullptr;
  // The size depends only on the halves and the angle, so the turned mask matches the turned
  // image.
  st = xFreeRotateImage(source->maskLink, &mask, halfWidth, halfHeight, static_cast<int16_t>(a), red, green, blue,
                        progress, start, end, userData);
  if (mask) linkMask(out, mask);
  return st;
}
