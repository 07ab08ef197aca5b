// Geometry helpers: matrices, the four-sample blend, point paths and the
// inside-ellipse test.
#include "libs/zelcore/QxGeo.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace {

// Entry k = trunc(10000 cos k°), k = 0 to 90: quarter turns come out exact.
const std::array<int16_t, 91>& cosineTable() {
  // Built once, on the first call. Scaling before truncation gives whole ten-thousandths: entry 45
  // is 7071, and entry 90 is exactly 0 although the computed cosine there is not quite zero.
  static const std::array<int16_t, 91> table = [] {
    std::array<int16_t, 91> t{};
    for (int k = 0; k <= 90; ++k)
      t[k] = static_cast<int16_t>(std::trunc(10000.0L * std::cos(k * std::numbers::pi_v<long double> / 180)));
    return t;
  }();
  return table;
}

// The remainder keeps the sign of its left side, so negative angles are lifted into 0 to 359: -90
// becomes 270.
inline int32_t reduceDegrees(int64_t degrees) {
  int64_t a = degrees % 360;
  if (a < 0) a += 360;
  return static_cast<int32_t>(a);
}

}  // namespace

// Negating as unsigned avoids signed overflow; INT32_MIN has no positive counterpart and comes
// back unchanged.
QX_API int32_t qxGeoAbs(int32_t x) { return x < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : x; }

QX_API int32_t qxGeoRand(int32_t low, int32_t high) {
  // Both ends can occur: 1 to 6 gives a span of 6 and remainders 0 to 5. The full int32 range has
  // a span that only fits in 64 bits. The span is 0 when high is low - 1.
  const int64_t span = int64_t{high} - low + 1;
  if (span == 0) return low;  // nothing to divide by
  return static_cast<int32_t>(low + std::rand() % span);
}

QX_API int16_t qxGeoMatMul(float* matrix, float* vector, float* out) {
  if (!matrix || !vector || !out) return 0;
  // The product is collected here first, so `out` may be the same array as `vector`.
  float r[3];
  for (int i = 0; i < 3; ++i) {
    float sum = matrix[3 * i] * vector[0];
    sum += matrix[3 * i + 1] * vector[1];
    sum += matrix[3 * i + 2] * vector[2];
    r[i] = sum;
  }
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
  return 1;
}

QX_API int16_t qxGeoBuildRatMat(float* matrix, int16_t degrees) {
  if (!matrix) return 0;
  const auto& C = cosineTable();
  const int32_t angle = reduceDegrees(degrees);
  const int q = angle / 90, r = angle % 90;
  int c = 0, s = 0;
  // One quarter of cosines serves the whole circle, with sin r read as cos(90 - r). For 120
  // degrees q is 1 and r is 30, so the cosine is -C[60] and the sine is C[30].
  switch (q) {
    case 0: c = C[r], s = C[90 - r]; break;
    case 1: c = -C[90 - r], s = C[r]; break;
    case 2: c = -C[r], s = -C[90 - r]; break;
    default: c = C[90 - r], s = -C[r]; break;
  }
  const float fc = static_cast<float>(c) / 10000.0f, fs = static_cast<float>(s) / 10000.0f;
  const float m[9] = {fc, -fs, 0.0f, fs, fc, 0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 9; ++i) matrix[i] = m[i] + 0.0f;  // + 0 turns -0 into 0
  return 1;
}

QX_API int16_t qxGeoBuildScaMat(float* matrix, float sx, float sy) {
  if (!matrix) return 0;
  const float m[9] = {sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 9; ++i) matrix[i] = m[i];
  return 1;
}

QX_API int16_t qxGeoMatAdd(float* a, float* b, float* out) {
  if (!a || !b || !out) return 0;
  for (int i = 0; i < 9; i += 3) {
    out[i] = a[i] + b[i];
    out[i + 1] = a[i + 1] + b[i + 1];
    out[i + 2] = a[i + 2] + b[i + 2];
  }
  return 1;
}

QX_API uint8_t qxGeoAmend(float x, float y, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4) {
  // Fractions are held in ten-thousandths: x = 2.25 gives fx = 2500 and gx = 7500.
  const auto fx = static_cast<int32_t>((x - std::trunc(x)) * 10000.0f);
  const auto fy = static_cast<int32_t>((y - std::trunc(y)) * 10000.0f);
  const int32_t gx = 10000 - fx, gy = 10000 - fy;
  int32_t q1 = p1, q2 = p2, q3 = p3, q4 = p4;
  q1 = (q1 * gx + q2 * fx) / 10000;
  q2 = (q2 * gy + q3 * fy) / 10000;
  q3 = (q3 * fx + q4 * gx) / 10000;
  q4 = (q4 * fy + q1 * gy) / 10000;
  const int32_t w1 = q1 * fx + q3 * gx;
  const int32_t w2 = q2 * gy + q4 * fy;
  // The weights in w1 and in w2 each add up to 10000, hence the division by 20000; four samples of
  // 200 give 200 again.
  return static_cast<uint8_t>(((w1 + w2) / 20000) % 256);
}

// The caller's buffer must hold |dx| + |dy| + 1 points. The path starts at the origin and moves
// one pixel sideways or up or down at a time, never diagonally: dx = 2, dy = 1 gives (0,0), (1,0),
// (1,1), (2,1).
QX_API int16_t qxGeoBuildLine(int32_t dx, int32_t dy, tagPtList* list) {
  if (!list || !list->points) return 0;
  const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
  const int64_t count = ax + ay + 1;
  tagPOINT* p = list->points;
  // Throughout the walk e equals y * ax - x * ay, so its sign tells on which side of the true line
  // the point lies.
  int64_t e = 0, x = 0, y = 0;
  p[0] = {0, 0};
  for (int64_t k = 1; k < count; ++k) {
    // A horizontal step only while columns remain: a vertical line (ax = 0)
    // would otherwise start with a sideways step on its tie, wander a column
    // and end one pixel short of its end point.
    if (x < ax && (e >= 0 || y == ay)) {
      ++x;
      e -= ay;
    } else {
      ++y;
      e += ax;
    }
    // The walk itself uses lengths only; the signs of dx and dy are put back here.
    p[k] = {static_cast<int32_t>(dx < 0 ? -x : x), static_cast<int32_t>(dy < 0 ? -y : y)};
  }
  list->count = static_cast<int32_t>(count);
  return 1;
}

QX_API tagPtList* qxGeoCreatePtList(int32_t dx, int32_t dy) {
  const int64_t count = std::llabs(dx) + std::llabs(dy) + 1;
  // The list keeps its count in 32 bits, so longer paths are refused before anything is allocated.
  if (count > INT32_MAX) return nullptr;
  auto* list = static_cast<tagPtList*>(std::calloc(1, sizeof(tagPtList)));
  if (!list) return nullptr;
  list->points = static_cast<tagPOINT*>(std::malloc(static_cast<std::size_t>(count) * sizeof(tagPOINT)));
  if (!list->points) {
    std::free(list);
    return nullptr;
  }
  qxGeoBuildLine(dx, dy, list);
  return list;
}

// Releases both blocks made by qxGeoCreatePtList, the points first because their pointer lives in
// the list.
QX_API void qxGeoFree(tagPtList* list) {
  if (!list) return;
  std::free(list->points);
  std::free(list);
}

// The buffer must hold 4 * (|a| + |b|) points. One quarter is walked from (A, 0) and the rest is
// mirrored from it. For a = 2, b = 1 the quarter is (2,0), (1,0), (1,1), (0,1) and the ring has 12
// points.
QX_API int16_t qxGeoBuildEllipse(int32_t a, int32_t b, tagPtList* list) {
  if (!list || !list->points) return 0;
  const int64_t A = std::llabs(a), B = std::llabs(b), n = A + B;
  list->count = static_cast<int32_t>(4 * n);
  if (n == 0) return 1;  // no ring, and the buffer may hold no point
  tagPOINT* p = list->points;
  const int64_t a2 = int64_t{a} * a, b2 = int64_t{b} * b;
  // e is b2 * x * x + a2 * y * y - a2 * b2, kept up to date by adding differences: tx is the gain
  // of the next step in y, ty the loss of the next step in x. At e >= 0 the point is on or outside
  // the curve and x moves inwards.
  int64_t e = 0, tx = a2, ty = 2 * b2 * A - b2, x = A, y = 0;
  p[0] = {static_cast<int32_t>(x), 0};
  for (int64_t k = 1; k <= n; ++k) {
    if (e >= 0) {
      e -= ty;
      ty -= 2 * b2;
      --x;
    } else {
      e += tx;
      ++y;
      tx += 2 * a2;
    }
    p[k] = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }
  for (int64_t j = 0; j < n; ++j) p[n + 1 + j] = {-p[n - 1 - j].x, p[n - 1 - j].y};
  // The lower half is the upper half turned about the centre. It leaves out both end points on the
  // x axis, which the ring already holds.
  for (int64_t k = 0; k <= 2 * n - 2; ++k) p[2 * n + 1 + k] = {-p[k + 1].x, -p[k + 1].y};
  return 1;
}

QX_API int16_t qxGeoIsInEllipse(int32_t x, int32_t y, int32_t a, int32_t b, int32_t degrees) {
  const int32_t angle = reduceDegrees(degrees);
  // 128-bit products: a² b² passes 64 bits for half-axes past 2^16.
  using Wide = __int128;
  const Wide a2 = Wide{a} * a, b2 = Wide{b} * b;
  Wide X = x, Y = y;
  // Quarter turns only swap the half-axes, which keeps the test in whole numbers. Points on the
  // curve count as inside.
  if (angle == 90 || angle == 270) {
    return a2 * X * X + b2 * Y * Y <= a2 * b2 ? 1 : 0;
  }
  if (angle != 0 && angle != 180) {
    float m[9];
    // The point is turned back by the angle instead of turning the ellipse; the result is then cut
    // to whole coordinates.
    qxGeoBuildRatMat(m, static_cast<int16_t>(-angle));
    float v[3] = {static_cast<float>(x), static_cast<float>(y), 1.0f};
    float turned[3];
    qxGeoMatMul(m, v, turned);
    X = static_cast<int64_t>(turned[0]);
    Y = static_cast<int64_t>(turned[1]);
  }
  return b2 * X * X + a2 * Y * Y <= a2 * b2 ? 1 : 0;
}
