/*
 * Turns a page image into a coarse mask of edge cells and measures the skew of the point sets
 * found in such masks. FindEdgeInformation drives the first half: it computes a signed Laplacian
 * per grid cell, sorts the cells into grey layers, estimates the background from them, derives two
 * thresholds and then cleans the mask. The cleaning steps work on connected components, collected
 * from a padded copy while the results go to the caller's mask. The second half takes edge points,
 * reduces them to profiles per row or column and fits straight lines to those. Both halves pass
 * their state through arguments; there are no mutable globals.
 */
#include "libs/feedcore/autocrop/edge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

// Neighbourhood weights of the 3 x 3 code.
constexpr long p00 = 256, p01 = 128, p02 = 64, p10 = 32, p11 = 16, p12 = 8, p20 = 4, p21 = 2, p22 = 1;

// Doubles as the visited mark of the component search, so it must differ from the cell values that
// are searched for. It is held as signed char to compare equal to what sv() returns.
constexpr signed char kPad = static_cast<signed char>(AC_PAD_MARK);

// Plain char is unsigned on some platforms, where a stored -5 would read back as 251; the masks
// and the Laplacian need the sign.
signed char sv(char c) { return static_cast<signed char>(c); }

// A copy of a mask with two pad cells on every side, its row pointers, the
// caller's row pointers and a point list with room for every padded cell.
struct Padded {
  int w = 0, h = 0;
  // Owns the cells; rows points into this buffer, so resizing it after make() would leave the row
  // pointers dangling.
  std::vector<char> cells;
  std::vector<char*> rows;
  // One entry per padded cell is enough for a search that starts at index 0, because a cell is
  // marked when it is listed and so cannot be listed twice.
  std::vector<ACPOINT> list;
  // Mask cell (x, y) ends up at (x + 2, y + 2), an offset the callers subtract again when they
  // write to the original mask. The padding lets the component search look at all eight neighbours
  // without a bounds check. Returns false if memory runs out.
  bool make(const char* mask, int width, int height) {
    try {
      w = width + 4;
      h = height + 4;
      cells.assign(static_cast<size_t>(w) * static_cast<size_t>(h), static_cast<char>(kPad));
      rows.resize(static_cast<size_t>(h));
      list.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = cells.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int y = 0; y < height; ++y)
      std::memcpy(rows[static_cast<size_t>(y + 2)] + 2, mask + static_cast<size_t>(y) * static_cast<size_t>(width),
                  static_cast<size_t>(width));
    return true;
  }
};

bool validMask(const char* mask, int width, int height) { return mask && width > 0 && height > 0; }

}  // namespace

extern "C" {

// Sums the differences to the brighter neighbours in acc1 and to the darker ones in acc2. With a
// centre of 100 and neighbours 110, 90 and six times 100, both grow by 10. The sums are added to,
// not reset, so that the three channels of a colour pixel can share them; the caller sets them to
// zero first.
void AccumulateLaplacianValue(unsigned char* pp, unsigned char* p0, unsigned char* p1, unsigned char* p2,
                              unsigned char* p3, unsigned char* p4, unsigned char* p5, unsigned char* p6,
                              unsigned char* p7, int* acc1, int* acc2) {
  const int c = *pp;
  for (const unsigned char* q : {p0, p1, p2, p3, p4, p5, p6, p7}) {
    if (c < *q) *acc1 += *q - c;
    else *acc2 += c - *q;
  }
}

// Picks the thresholds so that about one cell in ThArea lies in the tail on either side. For 1600
// cells and ThArea 16 the tail is 100 cells: the minus threshold is the lowest value with at least
// 100 cells at or below it, and the plus side mirrors this from the top. A tail that doesn't fill
// up before zero leaves its threshold at 0.
bool GetThresholdOfLaplacian(char* pLaplacian, int ImgW, int ImgH, int ThArea, int* ThLapMinus, int* ThLapPlus) {
  long histogram[256] = {0};
  const long cells = pLaplacian && ImgW > 0 && ImgH > 0 ? long{ImgW} * ImgH : 0;
  for (long k = 0; k < cells; ++k) ++histogram[sv(pLaplacian[k]) + 128];
  // With no cells, or fewer than ThArea, this is 0 and the first bin already satisfies it, giving
  // -128 and 127; no signed char value lies beyond those, so the resulting mask has no edges.
  const long count = ThArea > 0 ? cells / ThArea : cells;
  int minus = 0, plus = 0;
  long sum = 0;
  for (int i = 0; i <= 127; ++i) {
    sum += histogram[i];
    if (sum >= count) {
      minus = i - 128;
      break;
    }
  }
  sum = 0;
  for (int i = 255; i >= 129; --i) {
    sum += histogram[i];
    if (sum >= count) {
      plus = i - 128;
      break;
    }
  }
  if (ThLapMinus) *ThLapMinus = minus;
  if (ThLapPlus) *ThLapPlus = plus;
  return true;
}

// The comparisons are strict, so a cell equal to a threshold is no edge: with -4 and 5, the values
// -5 and 6 are marked while -4 and 5 become 0. With bExactly the dark side gets -Value, which the
// component search then keeps apart from the bright side.
bool CreateMaskByLaplacian(char* pLaplacian, char* pMask, int Width, int Height, int ThMinus, int ThPlus, char Value,
                           bool bExactly) {
  if (!pLaplacian || !pMask) return false;
  const char dark = bExactly ? static_cast<char>(-Value) : Value;
  const long cells = Width > 0 && Height > 0 ? long{Width} * Height : 0;
  for (long k = 0; k < cells; ++k) {
    const int lap = sv(pLaplacian[k]);
    pMask[k] = lap < ThMinus ? dark : lap > ThPlus ? Value : 0;
  }
  return true;
}

// Tells whether edges fill whole blocks of the mask. Resolution 200 at Scale 4 gives blocks of 12
// by 12 cells, and a block is dense from 96 of its 144 cells on.
int AnalyzeDistributionOfEdge(char* pMask, int Width, int Height, int Resolution, int Scale, char Value) {
  if (!validMask(pMask, Width, Height) || Scale <= 0) return 0;
  const int grid = Resolution / (Scale * 4);
  if (grid < 1) return 0;  // a grid smaller than a cell tells nothing
  // The extra column and row take the cells left over when the size is no multiple of grid, and
  // keep x / grid and y / grid inside the array.
  const int cols = Width / grid + 1, rows = Height / grid + 1;
  std::vector<int> blocks;
  try {
    blocks.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (pMask[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)] == Value)
        ++blocks[static_cast<size_t>(y / grid) * static_cast<size_t>(cols) + static_cast<size_t>(x / grid)];
  const long dense = std::count_if(blocks.begin(), blocks.end(), [&](int n) { return n >= grid * grid * 2 / 3; });
  const long percent = dense * 100 / (long{cols} * rows);
  // The percentage was truncated, so the answer turns to 1 from a full 6 percent of dense blocks.
  return percent > 5 ? 1 : 0;
}

// Marking and listing belong together: the mark stops the search from finding the cell again,
// which bounds the list and ends the search.
void RecordListElement(char** Mask, int y, int x, ACPOINT* List, int id) {
  Mask[y][x] = static_cast<char>(kPad);
  List[id] = ACPOINT{static_cast<short>(x), static_cast<short>(y)};
}

// Collects the 8-connected component of cells equal to value, breadth first, using List itself as
// the queue. The entries land from the incoming ListIdx up to the outgoing one, exclusive. The
// mask is consumed, since collected cells become pad cells. There is no bounds check, so the mask
// needs a margin of cells that differ from value, and value must not be the pad mark.
void FindAllNeighbor(char** Mask, int y, int x, ACPOINT* List, char value, int* ListIdx) {
  if (!Mask || !List || !ListIdx) return;
  const int start = std::max(*ListIdx, 0);
  RecordListElement(Mask, y, x, List, start);
  int ringStart = start, end = start + 1;
  static constexpr int kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  static constexpr int kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  while (ringStart < end) {
    // Cells appended during this pass form the next ring; fixing the end here keeps the two rings
    // apart. The search stops when a ring adds nothing.
    const int ringEnd = end;
    for (int k = ringStart; k < ringEnd; ++k) {
      const int px = List[k].x, py = List[k].y;
      for (int n = 0; n < 8; ++n) {
        const int ny = py + kDy[n], nx = px + kDx[n];
        if (Mask[ny][nx] == value) RecordListElement(Mask, ny, nx, List, end++);
      }
    }
    ringStart = ringEnd;
  }
  *ListIdx = end;
}

// Replaces components of up to thLeng cells by Result. The size is a cell count, not a geometric
// length. On a 400 by 300 mask the limit is 30 cells, or 15 for Target 2. The search eats the
// padded copy, so writing Result to pMask cannot influence components found later.
bool RemoveShortEdge(char* pMask, int Width, int Height, char Target, char Result) {
  if (!validMask(pMask, Width, Height)) return false;
  int thLeng = std::min(Width, Height) / 10;
  if (Target == 2) thLeng /= 2;
  Padded p;
  if (!p.make(pMask, Width, Height)) return false;
  for (int y = 2; y <= Height + 1; ++y)
    for (int x = 2; x <= Width + 1; ++x) {
      const signed char v = sv(p.rows[static_cast<size_t>(y)][x]);
      // Cells of either sign start a component, but the search then follows v itself, so 2 and -2
      // form separate components. The pad test skips cells that an earlier search has taken.
      if (std::abs(v) != Target || v == kPad) continue;
      int end = 0;
      FindAllNeighbor(p.rows.data(), y, x, p.list.data(), static_cast<char>(v), &end);
      if (end > thLeng) continue;
      for (int k = 0; k < end; ++k)
        pMask[static_cast<size_t>(p.list[k].y - 2) * static_cast<size_t>(Width) + static_cast<size_t>(p.list[k].x - 2)] = Result;
    }
  return true;
}

// Breaks components that run from one side of the mask to the other by clearing single columns or
// rows of their cells. Seven cuts divide the span into eight sections; cells of other components
// on the same column or row are left alone.
bool SplitLongEdge(char* pMask, int Width, int Height, char Target, char Result) {
  if (!validMask(pMask, Width, Height)) return false;
  constexpr int border = 2, sections = 8;
  Padded p;
  if (!p.make(pMask, Width, Height)) return false;
  // These are padded coordinates: left is mask column 2 and right is mask column Width - 2, so a
  // component counts as spanning if it comes within about two cells of both sides.
  const int left = border + 2, top = border + 2, right = Width + border - 2, bottom = Height + border - 2;
  for (int y = border; y <= Height + 1; ++y)
    for (int x = border; x <= Width + 1; ++x) {
      const signed char v = sv(p.rows[static_cast<size_t>(y)][x]);
      if (std::abs(v) != Target || v == kPad) continue;
      int end = 0;
      FindAllNeighbor(p.rows.data(), y, x, p.list.data(), static_cast<char>(v), &end);
      int minX = 32767, maxX = -32767, minY = 32767, maxY = -32767;
      for (int k = 0; k < end; ++k) {
        minX = std::min<int>(minX, p.list[k].x), maxX = std::max<int>(maxX, p.list[k].x);
        minY = std::min<int>(minY, p.list[k].y), maxY = std::max<int>(maxY, p.list[k].y);
      }
      // For Width 84, left is 4 and right is 84, which puts the cuts at padded columns 14, 24 and
      // so on to 74, or 12 to 72 in the mask. One cleared column is enough, as no 8-neighbour step
      // can cross it.
      const auto cut = [&](bool columns) {
        for (int m = 1; m < sections; ++m) {
          const int at = columns ? left + (right - left) * m / sections : top + (bottom - top) * m / sections;
          for (int k = 0; k < end; ++k)
            if ((columns ? p.list[k].x : p.list[k].y) == at)
              pMask[static_cast<size_t>(p.list[k].y - 2) * static_cast<size_t>(Width) +
                    static_cast<size_t>(p.list[k].x - 2)] = Result;
        }
      };
      if (minX <= left && maxX >= right) cut(true);
      if (minY <= top && maxY >= bottom) cut(false);
    }
  return true;
}

// Keeps the points that have at least one differing cell among their eight neighbours, which thins
// a filled component to its outline. The points carry the offset Border, while Mask and the output
// are free of it. EdgeList needs room for PointCnt points.
bool GetEdgeListFromPointList(char** Mask, int Width, int Height, int Border, LPACPOINT PointBuff, int PointCnt,
                              bool bCorner, LPACPOINT EdgeList, int* EdgeCnt) {
  if (!Mask || !PointBuff || !EdgeList || !EdgeCnt) return false;
  const bool pseudoEdge = !bCorner;
  int n = 0;
  for (int k = 0; k < PointCnt; ++k) {
    const int x = PointBuff[k].x - Border, y = PointBuff[k].y - Border;
    if (x < 0 || y < 0 || x >= Width || y >= Height) continue;
    bool outline;
    if (x > 0 && x < Width - 1 && y > 0 && y < Height - 1) {
      const char c = Mask[y][x];
      outline = false;
      for (int dy = -1; dy <= 1 && !outline; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && Mask[y + dy][x + dx] != c) {
            outline = true;
            break;
          }
    } else {
      // A cell on the mask's rim lacks some neighbours and can't be tested, so bCorner decides:
      // false takes such cells as outline, true drops them.
      outline = pseudoEdge;
    }
    if (outline) EdgeList[n++] = ACPOINT{static_cast<short>(x), static_cast<short>(y)};
  }
  *EdgeCnt = n;
  return true;
}

// Thins a point list to one point per Scale by Scale square, in order of first appearance. At
// Scale 4, (10, 7) and (11, 5) both become (8, 4) and are stored once. On success the caller owns
// the list and releases it with free().
bool ResamplingPointList(LPACPOINT PointBuff, int PointCnt, int Scale, LPACPOINT* PointList, int* Count) {
  if (!PointBuff || !PointList || !Count || Scale <= 0) return false;
  std::vector<ACPOINT> kept;
  std::unordered_set<uint32_t> seen;
  for (int k = 0; k < PointCnt; ++k) {
    const ACPOINT q{static_cast<short>(PointBuff[k].x / Scale), static_cast<short>(PointBuff[k].y / Scale)};
    // The casts to uint16_t keep the sign bits of a negative y from spilling into the half that
    // holds x.
    const uint32_t key = static_cast<uint16_t>(q.x) << 16 | static_cast<uint16_t>(q.y);
    if (seen.insert(key).second) kept.push_back(q);
  }
  // At least one element is allocated, because malloc(0) may return null and an empty result would
  // then look like a failure.
  auto* out = static_cast<LPACPOINT>(std::malloc(std::max<size_t>(kept.size(), 1) * sizeof(ACPOINT)));
  if (!out) return false;
  for (size_t k = 0; k < kept.size(); ++k)
    out[k] = ACPOINT{static_cast<short>(kept[k].x * Scale), static_cast<short>(kept[k].y * Scale)};
  *PointList = out;
  *Count = static_cast<int>(kept.size());
  return true;
}

// Fits a line by least squares through the points (x, Pos[x]) for x from start up to but not
// including end. The angle is in degrees, shifted by -90 for 'v', where Pos holds columns and the
// index is the row. Reliability is 1 for a poor fit, 2 for a loose one and 3 for a close one; it
// stays at 1 if there is nothing to fit.
float CalculateSkewAngleOfLineComponent(int* Pos, int start, int end, char dir, int* Reliability, int* Length) {
  if (Reliability) *Reliability = 1;
  if (Length) *Length = 0;
  if (!Pos || end <= start) return 0.0f;
  const double n = end - start;
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (int x = start; x < end; ++x) {
    const int y = Pos[x];
    sx += x, sy += y, sxx += static_cast<double>(x * x), syy += static_cast<double>(int64_t{y} * y),
        sxy += static_cast<double>(int64_t{x} * y);
  }
  (void)syy;
  const double d = n * sxx - sx * sx;
  if (d == 0) return 0.0f;  // a single point has no direction
  const double slope = (n * sxy - sy * sx) / d, intercept = (sxx * sy - sxy * sx) / d;
  const auto angle = static_cast<float>(std::atan(slope) * 57.296);
  if (Length) {
    // The length is measured along the fitted line between the first and last sample, so outliers
    // at the ends don't stretch it.
    const double x1 = start, x2 = end - 1, y1 = slope * x1 + intercept, y2 = slope * x2 + intercept;
    *Length = static_cast<int>(std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)));
  }
  if (Reliability) {
    long outside = 0, sum = 0;
    for (int x = start; x < end; ++x) {
      const int fitted = static_cast<int>(slope * x + intercept);
      const long diff = std::labs(static_cast<long>(Pos[x]) - fitted);
      if (diff > 3) ++outside;
      sum += diff;
    }
    // Reliability rises above 1 if fewer than 10 percent of the samples are more than 3 off the
    // line; a truncated mean deviation of 3 or more then holds it at 2.
    if (outside * 100 / static_cast<long>(n) <= 9) *Reliability = sum / static_cast<long>(n) > 2 ? 2 : 3;
  }
  return dir == 'v' ? angle - 90 : -angle;
}

// Finds the sample farthest from the chord between the two end samples. Here end is inclusive, so
// Pos[end] must exist, unlike in CalculateSkewAngleOfLineComponent. An interval of a single sample
// has no chord and returns false with deviation 0.
bool GetMaximumDeviationOfInsterestedInterval(int* Pos, int start, int end, int* Deviation, int* Index) {
  if (Deviation) *Deviation = 0;
  if (Index) *Index = start;
  if (!Pos) return false;
  const long xs = start, ys = Pos[start], xe = end, ye = Pos[end];
  long dmax = 0;
  int at = start;
  for (int x = start + 1; x < end; ++x) {
    // This is twice the area of the triangle formed by the chord and the sample; divided by the
    // chord length it becomes the distance. For a flat chord from 0 to 10 and a sample of 6 in
    // between it is 60, and 60 / 10 gives 6.
    const long dist = std::labs((Pos[x] - ye) * xs + (ye - ys) * x + (ys - Pos[x]) * xe);
    if (dist > dmax) dmax = dist, at = x;
  }
  const int leng = static_cast<int>(std::sqrt(static_cast<double>((xe - xs) * (xe - xs) + (ye - ys) * (ye - ys))));
  if (leng < 1) return false;
  if (Deviation) *Deviation = static_cast<int>(dmax / leng);
  if (Index) *Index = at;
  return true;
}

// Returns 0 for a straight profile, 1 for one bend with its index in turn, and -1 if both halves
// are bent or Pos is null. The argument end is inclusive.
int FindTurningPoint(int* Pos, int start, int end, int* turn) {
  if (turn) *turn = start;
  if (!Pos) return -1;
  constexpr int th = 5;
  const int mid = (start + end) / 2;
  int d1 = 0, p1 = start, d2 = 0, p2 = mid;
  GetMaximumDeviationOfInsterestedInterval(Pos, start, mid, &d1, &p1);
  GetMaximumDeviationOfInsterestedInterval(Pos, mid, end, &d2, &p2);
  if (d1 >= th && d2 >= th) return -1;
  if (d1 < th && d2 < th) {
    // A bend right at mid leaves both halves straight, so the stretch between the quarter points
    // is tested too. A profile rising from 0 to 20 at index 20 and falling back to 0 at 40 passes
    // both halves, but deviates by 10 between 10 and 30.
    const int mid1 = (start + mid) / 2, mid2 = (mid + end) / 2;
    int d3 = 0, p3 = mid1;
    GetMaximumDeviationOfInsterestedInterval(Pos, mid1, mid2, &d3, &p3);
    if (d3 > th) {
      if (turn) *turn = p3;
      return 1;
    }
    return 0;
  }
  // Reached when just one half deviates by 5 or more. A deviation of exactly 5 passes neither test
  // and still counts as straight.
  if (d1 > th) {
    if (turn) *turn = p1;
    return 1;
  }
  if (d2 > th) {
    if (turn) *turn = p2;
    return 1;
  }
  return 0;
}

namespace {

// Reverses the sense of rotation and folds the result into 0 to 180, both ends included. An input
// of -5.7 becomes 5.7, -90 becomes 90 and 0 becomes 180.
float reduceAngle(float alpha) {
  alpha = 180 - alpha;
  while (alpha > 180) alpha -= 180;
  while (alpha < 0) alpha += 180;
  return alpha;
}

}  // namespace

// Estimates the skew from one side of a region. The outermost sample of a tilted rectangle is a
// corner, so the profile is split there and the longer part is fitted as one straight side.
// Failure leaves Length at 0, which GetSkewedAngleAndTypeByEdgeList relies on instead of the
// return value.
bool GetSkewedAngleByOutlineOfRegion(int* Pos, int cnt, char dir, bool bMinimum, float* SkewAngle, int* Length) {
  if (SkewAngle) *SkewAngle = 0;
  if (Length) *Length = 0;
  if (!Pos || cnt <= 0) return false;
  int vmin = 32767, imin = -1, vmax = -32767, imax = -1;
  for (int k = 0; k < cnt; ++k) {
    if (Pos[k] < vmin) vmin = Pos[k], imin = k;
    if (Pos[k] > vmax) vmax = Pos[k], imax = k;
  }
  const int peak = bMinimum ? imin : imax, base = bMinimum ? imax : imin;
  // With 100 samples and the peak at 30 the fit covers 30 to 99; with the peak at 80 it covers 0
  // to 79.
  const int start = cnt - peak > peak ? peak : 0, end = cnt - peak > peak ? cnt : peak;
  // On a straight side the opposite extreme lies near an end of the fitted part. If it sits more
  // than 5 samples inside, the outline turns back and is rejected, unless the whole profile varies
  // by 5 or less.
  if (std::abs(vmax - vmin) > 5 && base > start + 5 && base < end - 5) return false;
  int reliability = 1, leng = 0;
  const float alpha = CalculateSkewAngleOfLineComponent(Pos, start, end, dir, &reliability, &leng);
  if (reliability <= 1) return false;
  // The length serves as a score when sides are compared, so a loose fit is cut to 80 percent to
  // let a close fit of similar length win.
  if (reliability == 2) leng = leng * 80 / 100;
  if (Length) *Length = leng;
  if (SkewAngle) *SkewAngle = reduceAngle(alpha);
  return true;
}

// Classifies the centre line of a thin object: type 2 is straight, 16 has one bend and 32 is
// neither, which returns false with angle 0. With a bend, the longer arm supplies the angle.
bool GetSkewedAngleAndTypeOfLineObjects(int* AryMid, int cnt, char dir, float* SkewAngle, unsigned char* type) {
  if (!AryMid) return false;
  float alpha = 0;
  bool valid = false;
  unsigned char t = 32;
  int turning = 0, start = 0, end = cnt;
  const int turns = FindTurningPoint(AryMid, 0, cnt - 1, &turning);
  if (turns == 0) {
    valid = true, t = 2;
  } else if (turns == 1) {
    valid = true, t = 16;
    if (cnt - turning > turning) start = turning, end = cnt;
    else start = 0, end = turning;
  }
  if (valid) alpha = reduceAngle(CalculateSkewAngleOfLineComponent(AryMid, start, end, dir, nullptr, nullptr));
  if (type) *type = t;
  if (SkewAngle) *SkewAngle = alpha;
  return valid;
}

// Treats thin objects as lines, measured along their centre, and others as regions, measured along
// up to four sides. Point sets whose bounding box has a diagonal under 20 are refused with angle
// and type 0.
bool GetSkewedAngleAndTypeByEdgeList(LPACPOINT EdgeList, int EdgeCnt, LPACLIMITATION Limitation, float* SkewAngle,
                                     unsigned char* type) {
  if (SkewAngle) *SkewAngle = 0;
  if (type) *type = 0;
  if (!EdgeList || EdgeCnt <= 0) return false;
  int x1 = 32767, x2 = -32767, y1 = 32767, y2 = -32767;
  for (int k = 0; k < EdgeCnt; ++k) {
    x1 = std::min<int>(x1, EdgeList[k].x), x2 = std::max<int>(x2, EdgeList[k].x);
    y1 = std::min<int>(y1, EdgeList[k].y), y2 = std::max<int>(y2, EdgeList[k].y);
  }
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  const double length = std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height);
  if (length < 20.0) return false;
  // The row and column profiles get the larger of the two sizes, so one count fits both sets.
  const int cnt = std::max(width, height);
  std::vector<int> xmin, xmax, xmid, xcnt, ymin, ymax, ymid, ycnt;
  try {
    xmin.assign(cnt, 32767), xmax.assign(cnt, -32767), xmid.assign(cnt, 0), xcnt.assign(cnt, 0);
    ymin.assign(cnt, 32767), ymax.assign(cnt, -32767), ymid.assign(cnt, 0), ycnt.assign(cnt, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int k = 0; k < EdgeCnt; ++k) {
    const int x = EdgeList[k].x, y = EdgeList[k].y, r = y - y1, c = x - x1;
    xmin[r] = std::min(xmin[r], x), xmax[r] = std::max(xmax[r], x), xmid[r] += x, ++xcnt[r];
    ymin[c] = std::min(ymin[c], y), ymax[c] = std::max(ymax[c], y), ymid[c] += y, ++ycnt[c];
  }
  const bool across = width > height;
  std::vector<int>& pmin = across ? ymin : xmin;
  std::vector<int>& pmax = across ? ymax : xmax;
  std::vector<int>& pmid = across ? ymid : xmid;
  std::vector<int>& pcnt = across ? ycnt : xcnt;
  const int n = across ? width : height;
  const char dir = across ? 'h' : 'v';
  int wmax = -32767;
  double wacc = 0;
  for (int k = 0; k < n; ++k) {
    const int w = pmax[k] - pmin[k] + 1;
    wmax = std::max(wmax, w);
    wacc += w;
  }
  const double wavg = wacc / length;
  const int ratio = static_cast<int>(length / wavg);
  // A bar 300 wide and 4 thick has a diagonal of about 300, an average thickness of about 4 and a
  // ratio of 75, so it is a line. The limit on wmax keeps out shapes that are thin on average but
  // have a wide part.
  if (wmax <= 20 && wavg <= 5.0 && ratio > 9) {
    for (int k = 0; k < n; ++k) pmid[k] = pcnt[k] ? pmid[k] / pcnt[k] : 0;
    return GetSkewedAngleAndTypeOfLineObjects(pmid.data(), n, dir, SkewAngle, type);
  }
  float a[4] = {0, 0, 0, 0};
  int l[4] = {0, 0, 0, 0};
  // Sides no longer than a third of the normal short side are skipped; their length stays 0, so
  // they cannot win the choice below.
  const int thSize = Limitation ? Limitation->NrmShortSide / 3 : 0;
  if (width > thSize) {
    GetSkewedAngleByOutlineOfRegion(ymin.data(), width, 'h', true, &a[0], &l[0]);
    GetSkewedAngleByOutlineOfRegion(ymax.data(), width, 'h', false, &a[1], &l[1]);
  }
  if (height > thSize) {
    GetSkewedAngleByOutlineOfRegion(xmin.data(), height, 'v', true, &a[2], &l[2]);
    GetSkewedAngleByOutlineOfRegion(xmax.data(), height, 'v', false, &a[3], &l[3]);
  }
  // The longest fitted side gives the angle, since a position error of a few cells tilts a long
  // line least. On a tie the earlier side stays, in the order top, bottom, left, right.
  int best = 0;
  for (int k = 1; k < 4; ++k)
    if (l[k] > l[best]) best = k;
  if (l[best] <= 0) return false;
  if (SkewAngle) *SkewAngle = a[best];
  if (type) *type = 4;
  return true;
}

// Clears the outer three rows at the top and bottom, column by column, where the next three rows
// are empty. An edge that continues inwards in its column is therefore kept. Below 6 rows there is
// no inner band and the mask stays unchanged.
bool RemoveEdgeAroundBoundary(char* Mask, int Width, int Height) {
  if (!Mask || Width <= 0 || Height <= 0) return false;
  if (Height < 6) return false;  // no band to judge by
  const auto at = [&](int y, int x) -> char& { return Mask[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)]; };
  for (int x = 0; x < Width; ++x) {
    if (!at(3, x) && !at(4, x) && !at(5, x))
      for (int y = 0; y <= 2; ++y) at(y, x) = 0;
    if (!at(Height - 6, x) && !at(Height - 5, x) && !at(Height - 4, x))
      for (int y = Height - 3; y < Height; ++y) at(y, x) = 0;
  }
  return true;
}

// Packs a cell and its neighbours into nine bits; a set cell with just its right neighbour gives
// 16 + 8 = 24. Cells must be 0 or 1 to keep the code within 511, and (i, j) must not lie on the
// rim.
long Idx8Nbr(unsigned char* pic, int width, int i, int j) {
  const auto c = [&](int di, int dj) -> long {
    return pic[static_cast<size_t>(i + di) * static_cast<size_t>(width) + static_cast<size_t>(j + dj)];
  };
  return c(-1, -1) * p00 + c(-1, 0) * p01 + c(-1, 1) * p02 + c(0, -1) * p10 + c(0, 0) * p11 + c(0, 1) * p12 +
         c(1, -1) * p20 + c(1, 0) * p21 + c(1, 1) * p22;
}

// Marks the codes of set cells that can be cleared without breaking a line: those with at most one
// neighbour, and those whose two or three neighbours lie next to each other on one side. Codes
// with an unset centre stay false.
bool CreateNoiseTable(bool* NoiseTable, int BuffSize) {
  if (!NoiseTable) return false;
  for (int k = 0; k < BuffSize; ++k) NoiseTable[k] = false;
  // Neighbours numbered clockwise from the upper-left, with their weights.
  static constexpr long kWeight[9] = {0, p00, p01, p02, p12, p22, p21, p20, p10};
  for (int pattern = 0; pattern < 256; ++pattern) {
    bool set[9] = {false};
    int n = 0;
    long code = p11;
    for (int k = 1; k <= 8; ++k)
      if (pattern >> (k - 1) & 1) set[k] = true, ++n, code += kWeight[k];
    bool noise = n <= 1;
    if (n == 2 || n == 3) {
      static constexpr int kSides[4][3] = {{1, 2, 3}, {3, 4, 5}, {5, 6, 7}, {7, 8, 1}};
      for (const auto& side : kSides) {
        bool within = true;
        for (int k = 1; k <= 8; ++k)
          if (set[k] && k != side[0] && k != side[1] && k != side[2]) within = false;
        // Two corners without the cell between them don't touch, so the centre may be what joins
        // them. Upper-left plus upper gives code 400 and is noise; upper-left plus upper-right
        // gives 336 and is kept.
        if (within && set[side[1]] && (set[side[0]] || set[side[2]])) noise = true;
      }
    }
    if (noise && code < BuffSize) NoiseTable[code] = true;
  }
  return true;
}

// Clears noise cells in the given number of passes; 0 passes leave the mask as it is. Cells on the
// rim are not examined, as their neighbourhood is incomplete.
bool RemoveNoise(char* Mask, int Width, int Height, int Times) {
  if (!validMask(Mask, Width, Height)) return false;
  std::vector<unsigned char> bits;
  try {
    bits.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  bool table[512];
  CreateNoiseTable(table, 512);
  for (int pass = 0; pass < Times; ++pass) {
    // Decisions are taken on a snapshot, so cells cleared in this pass don't expose their
    // neighbours before the next one.
    for (size_t k = 0; k < bits.size(); ++k) bits[k] = Mask[k] != 0;
    for (int i = 1; i < Height - 1; ++i)
      for (int j = 1; j < Width - 1; ++j) {
        const size_t at = static_cast<size_t>(i) * static_cast<size_t>(Width) + static_cast<size_t>(j);
        if (bits[at] && table[Idx8Nbr(bits.data(), Width, i, j)]) Mask[at] = 0;
      }
  }
  return true;
}

// Must run before the first accumulation: the inverted box makes the first cell set all four
// limits, and the sums start at zero.
bool InitBackgroundInformationAnalysisSystem(LPACLAYER LayerInfo) {
  if (!LayerInfo) return false;
  for (int k = 0; k < AC_LAYER_COUNT; ++k) {
    LayerInfo[k] = ACLAYER{};
    LayerInfo[k].x1 = 32767, LayerInfo[k].x2 = -32767, LayerInfo[k].y1 = 32767, LayerInfo[k].y2 = -32767;
  }
  return true;
}

// Grey levels fall into layers of five, so 0 to 4 go to layer 0 and 255 to layer 51. A Laplacian
// of 0 counts on the plus side, which pulls that average towards zero.
bool AccumulatorBackgroundInformation(LPACLAYER LayerInfo, int GrayLevel, int x, int y, int Laplacian) {
  if (!LayerInfo || x < 0 || y < 0 || GrayLevel < 0 || GrayLevel / 5 > 51) return false;
  ACLAYER& l = LayerInfo[GrayLevel / 5];
  l.GrayLevelAcc += GrayLevel;
  l.GrayLevelSqrAcc += static_cast<double>(GrayLevel) * GrayLevel;
  ++l.cnt;
  l.x1 = std::min(l.x1, x), l.x2 = std::max(l.x2, x), l.y1 = std::min(l.y1, y), l.y2 = std::max(l.y2, y);
  if (Laplacian < 0) {
    l.LapAccMinus += Laplacian, l.LapSqrAccMinus += static_cast<double>(Laplacian) * Laplacian, ++l.CntMinus;
  } else {
    l.LapAccPlus += Laplacian, l.LapSqrAccPlus += static_cast<double>(Laplacian) * Laplacian, ++l.CntPlus;
  }
  return true;
}

// Background is recognised by extent: the bounding box of the layer's cells must come within Tol
// of all four sides. How densely the cells fill the box plays no part here.
bool BeBackgroundArea(LPACLAYER lpLayer, int Width, int Height, int Tol) {
  return lpLayer && lpLayer->cnt > 0 && lpLayer->x1 <= Tol && lpLayer->y1 <= Tol && lpLayer->x2 >= Width - Tol &&
         lpLayer->y2 >= Height - Tol;
}

// Merges the layers from start to end, both inclusive, by adding their raw sums, so the deviations
// are exact for the group and not averages of averages. Invalid arguments leave the group
// untouched.
bool CalculateInformationOfLayerGroup(LPACLAYERGRP g, LPACLAYER LayerInfo, int start, int end) {
  if (!g || !LayerInfo || start < 0 || end > 51 || end < start) return false;
  *g = ACLAYERGRP{};
  g->MinGrayLevel = start * 5;
  g->MaxGrayLevel = end * 5;
  double n = 0, nm = 0, np = 0, gs = 0, gq = 0, ms = 0, mq = 0, ps = 0, pq = 0;
  for (int k = start; k <= end; ++k) {
    const ACLAYER& l = LayerInfo[k];
    n += l.cnt, nm += l.CntMinus, np += l.CntPlus;
    gs += l.GrayLevelAcc, gq += l.GrayLevelSqrAcc, ms += l.LapAccMinus, mq += l.LapSqrAccMinus, ps += l.LapAccPlus,
        pq += l.LapSqrAccPlus;
  }
  const double na = nm + np, as = ms + ps, aq = mq + pq;
  g->cnt = static_cast<int>(n);
  if (n > 0) g->AvgGrayLevel = static_cast<int>(gs / n);
  if (nm > 0) g->AvgLapMinus = static_cast<int>(ms / nm);
  if (np > 0) g->AvgLapPlus = static_cast<int>(ps / np);
  if (na > 0) g->AvgLap = static_cast<int>(as / na);
  const auto stde = [](double count, double sum, double sq) {
    // The sample deviation from count, sum and sum of squares: for the values 2 and 4 it is
    // sqrt((2 * 20 - 36) / 2), about 1.41. Rounding can push the difference slightly below zero,
    // hence the max before the root.
    return count > 1 ? std::sqrt(std::max(0.0, (count * sq - sum * sum) / ((count - 1) * count))) : 0.0;
  };
  g->StdeGrayLevel = stde(n, gs, gq);
  g->StdeLapMinus = stde(nm, ms, mq);
  g->StdeLapPlus = stde(np, ps, pq);
  g->StdeLap = stde(na, as, aq);
  return true;
}

// Narrows a range of layers to the part around its peak that holds over 95 percent of the cells.
// Ranges of up to three layers are refused and stay as they are.
bool FineTuneRangeOfBackGroundArea(LPACLAYER LayerInfo, int* start, int* end) {
  if (!LayerInfo || !start || !end || *start < 0 || *end > 51 || *end - *start <= 2) return false;
  long c[AC_LAYER_COUNT];
  for (int k = 0; k < AC_LAYER_COUNT; ++k) c[k] = LayerInfo[k].cnt;
  const auto at = [&](int k) {
    if (k < 0) k = -k;                       // C[-1] = C[1], C[-2] = C[2]
    if (k > 51) k = 102 - k;                 // C[52] = C[50], C[53] = C[49]
    return c[k];
  };
  long vsum = 0, best = -32767;
  int idx = -1;
  for (int k = *start; k <= *end; ++k) {
    vsum += c[k];
    // The peak is sought on counts smoothed with the weights 1, 2, 4, 2, 1, so a lone spike counts
    // for less than a broad hump.
    const long s = at(k - 2) + 2 * at(k - 1) + 4 * at(k) + 2 * at(k + 1) + at(k + 2);
    if (s > best) best = s, idx = k;
  }
  if (idx < 0) return false;
  const long vth = vsum * 95 / 100;
  int left = std::max(idx - 1, *start), right = std::min(idx + 1, *end);
  long held = 0;
  for (int k = left; k <= right; ++k) held += c[k];
  // Grown one layer at a time, the side holding more cells first.
  while (held <= vth && (left > *start || right < *end)) {
    const bool canLeft = left > *start, canRight = right < *end;
    // On a tie the darker side grows. The else branch is in range because the loop condition
    // guarantees that right can move whenever left can't.
    if (canLeft && (!canRight || c[left - 1] >= c[right + 1])) held += c[--left];
    else held += c[++right];
  }
  if (*start < left) *start = left;
  if (*end > right) *end = right;
  return true;
}

// Finds groups of adjacent layers that span the page and returns the one with the most cells. If
// it fails with BkgndInfo given, the group is zeroed, so the caller can use it without further
// checks. Border is the tolerance in percent of the longer side.
bool CalculateBackgroundInformation(LPACLAYER LayerInfo, int Width, int Height, int Border, LPACLAYERGRP BkgndInfo) {
  if (!BkgndInfo) return false;
  *BkgndInfo = ACLAYERGRP{};
  if (!LayerInfo) return false;
  const int tol = std::max(Width, Height) * Border / 100;
  std::vector<ACLAYERGRP> groups;
  for (int i = 0; i < AC_LAYER_COUNT; ++i) {
    if (!BeBackgroundArea(&LayerInfo[i], Width, Height, tol)) continue;
    // Neighbouring layers may join with a wider tolerance than the first one needed. For layer 40
    // it is 2 * tol towards dark and 8 * tol towards bright, so a bright background takes in its
    // brightest layers easily.
    const int tolStart = (52 - i > 9 ? (52 - i) / 5 : 2) * tol, tolEnd = (i > 9 ? i / 5 : 2) * tol;
    int start = i, end = i;
    while (start > 0 && BeBackgroundArea(&LayerInfo[start - 1], Width, Height, tolStart)) --start;
    while (end < 51 && BeBackgroundArea(&LayerInfo[end + 1], Width, Height, tolEnd)) ++end;
    FineTuneRangeOfBackGroundArea(LayerInfo, &start, &end);
    ACLAYERGRP g{};
    CalculateInformationOfLayerGroup(&g, LayerInfo, start, end);
    groups.push_back(g);
    // Fine tuning can move end below i; without the max the scan would step back and find the same
    // group again.
    i = std::max(i, end);  // the scan goes on after the group
  }
  if (groups.empty()) return false;
  const ACLAYERGRP* chosen = &groups[0];
  for (const auto& g : groups)
    if (g.cnt > chosen->cnt) chosen = &g;
  *BkgndInfo = *chosen;
  // A span of more than 50 grey levels is too broad for one background. The layer with the largest
  // product of cell count and box size is taken instead, with up to three layers on either side,
  // and narrowed again.
  if (BkgndInfo->MaxGrayLevel - BkgndInfo->MinGrayLevel > 50) {
    double best = 0;
    int layer = -1;
    for (int k = 0; k < AC_LAYER_COUNT; ++k) {
      const ACLAYER& l = LayerInfo[k];
      const double volume = l.cnt > 0 ? l.cnt * std::sqrt(static_cast<double>(l.x2 - l.x1 + 1) * (l.y2 - l.y1 + 1)) : 0;
      if (volume > best) best = volume, layer = k;
    }
    if (layer >= 0) {
      int start = std::max(layer - 3, 0), end = std::min(layer + 3, 51);
      FineTuneRangeOfBackGroundArea(LayerInfo, &start, &end);
      CalculateInformationOfLayerGroup(BkgndInfo, LayerInfo, start, end);
    }
  }
  return true;
}

// Fills pMask with 2 for edge cells and 0 for the rest; one mask cell stands for Scale page pixels
// in both directions. Takes 8-bit grey or 24-bit colour and returns false on other depths or sizes
// that don't fit together.
bool FindEdgeInformation(unsigned char* pImg, LPACIMAGEINFO ImgInfo, int Scale, char* pMask, int MaskW, int MaskH,
                         int, LPACBACKGROUND BackInfo) {
  if (!pImg || !ImgInfo || !pMask || (ImgInfo->PixelBits != 8 && ImgInfo->PixelBits != 24)) return false;
  const int bytes = ImgInfo->PixelBits / 8;
  // The grid and its neighbours must lie on the page's pixels.
  if (Scale <= 0 || MaskW <= 0 || MaskH <= 0 || ImgInfo->Width <= 0 || ImgInfo->Height <= 0 ||
      MaskW > ImgInfo->Width / Scale || MaskH > ImgInfo->Height / Scale ||
      int64_t{ImgInfo->WidthByte} < int64_t{ImgInfo->Width} * bytes)
    return false;
  ACLAYER layers[AC_LAYER_COUNT];
  InitBackgroundInformationAnalysisSystem(layers);
  std::vector<char> lap;
  try {
    lap.assign(static_cast<size_t>(MaskW) * static_cast<size_t>(MaskH), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Maps a row counted from the top to its place in memory, so a bottom-up bitmap yields the same
  // mask as a top-down one.
  const auto pixel = [&](int x, int y) {
    const int row = ImgInfo->bUpsideDown ? ImgInfo->Height - 1 - y : y;
    return pImg + static_cast<size_t>(row) * static_cast<size_t>(ImgInfo->WidthByte) + static_cast<size_t>(x) * bytes;
  };
  // The outermost cells lack neighbours and are skipped; their Laplacian stays 0.
  for (int j = 1; j <= MaskH - 2; ++j)
    for (int i = 1; i <= MaskW - 2; ++i) {
      const int x = i * Scale, y = j * Scale;
      unsigned char* pp = pixel(x, y);
      unsigned char* p0 = pixel(x - Scale, y - Scale);
      unsigned char* p3 = pixel(x, y - Scale);
      unsigned char* p5 = pixel(x + Scale, y - Scale);
      unsigned char* p1 = pixel(x - Scale, y);
      unsigned char* p6 = pixel(x + Scale, y);
      unsigned char* p2 = pixel(x - Scale, y + Scale);
      unsigned char* p4 = pixel(x, y + Scale);
      unsigned char* p7 = pixel(x + Scale, y + Scale);
      int acc1 = 0, acc2 = 0, grey, acc;
      if (bytes == 3) {
        // The usual luminance weights, with the bytes in the order blue, green, red.
        grey = (11 * pp[0] + 59 * pp[1] + 30 * pp[2]) / 100;
        for (int b = 0; b < 3; ++b)
          AccumulateLaplacianValue(pp + b, p0 + b, p1 + b, p2 + b, p3 + b, p4 + b, p5 + b, p6 + b, p7 + b, &acc1, &acc2);
        acc = acc1 + acc2;
      } else {
        grey = *pp;
        AccumulateLaplacianValue(pp, p0, p1, p2, p3, p4, p5, p6, p7, &acc1, &acc2);
        // Grey has one channel where colour has three; the factor lets both share the divisor 24,
        // eight neighbours times three channels.
        acc = (acc1 + acc2) * 3;
      }
      // The magnitude is the mean absolute difference, capped to fit a signed char, and is
      // negative where the neighbours are brighter. A grey 100 among eight 140s gives 320 * 3 / 24
      // = 40, stored as -40.
      int value = std::min(acc / 24, 127);
      if (acc1 > acc2) value = -value;
      lap[static_cast<size_t>(j) * static_cast<size_t>(MaskW) + static_cast<size_t>(i)] = static_cast<char>(value);
      AccumulatorBackgroundInformation(layers, grey, i, j, value);
    }
  ACLAYERGRP group{};
  bool statistics = false;
  // The margin is relaxed from 1 to 3 percent until some layer reaches all four sides; the
  // strictest one that succeeds is used.
  for (int border = 1; border <= 3 && !statistics; ++border)
    statistics = CalculateBackgroundInformation(layers, MaskW, MaskH, border, &group);
  int thMinus = 0, thPlus = 0, tolerance = 0;
  double ampGray = 0, ampLap = 0, minStde = 0;
  if (statistics) {
    ampGray = group.StdeGrayLevel < 3.0 ? 1.0 : group.StdeGrayLevel < 6.0 ? 1.2 : group.StdeGrayLevel < 12.0 ? 1.4 : 1.6;
    ampLap = group.StdeLap < 5.0    ? 1.0
             : group.StdeLap < 10.0 ? 1.2
             : group.StdeLap < 15.0 ? 1.4
             : group.StdeLap < 20.0 ? 1.6
                                    : 1.8;
    minStde = std::min(group.StdeLapMinus, group.StdeLapPlus);
    // A noisier background needs more distance. Deviations of 4 in grey and 7 in the Laplacian
    // give 1.2 * 1.2, and with a smaller one-sided deviation of 3 that makes 4.32, cut to 4. The
    // minimum of 2 keeps a flat background from turning tiny variations into edges.
    tolerance = std::max(static_cast<int>(ampGray * ampLap * minStde), 2);
    const bool dark = group.AvgGrayLevel < 64, bright = group.AvgGrayLevel > 192;
    // On a dark page the minus side gets double tolerance, on a bright page the plus side. With
    // averages -3 and 2, tolerance 4 and grey 220 the thresholds are -7 and 10.
    thMinus = group.AvgLapMinus - (dark ? 2 : 1) * tolerance;
    thPlus = group.AvgLapPlus + (bright ? 2 : 1) * tolerance;
    CreateMaskByLaplacian(lap.data(), pMask, MaskW, MaskH, thMinus, thPlus, 2, false);
  } else {
    // Without a background estimate the thresholds come from the tails of the histogram. If the
    // edges then form dense blocks, they are taken again with a tenth of the cells per side, and
    // adopted if both are nonzero.
    GetThresholdOfLaplacian(lap.data(), MaskW, MaskH, 16, &thMinus, &thPlus);
    CreateMaskByLaplacian(lap.data(), pMask, MaskW, MaskH, thMinus, thPlus, 2, false);
    if (AnalyzeDistributionOfEdge(pMask, MaskW, MaskH, ImgInfo->Resolution, Scale, 2)) {
      int m = 0, p = 0;
      GetThresholdOfLaplacian(lap.data(), MaskW, MaskH, 10, &m, &p);
      if (m < 0 && p > 0) {
        thMinus = m, thPlus = p;
        CreateMaskByLaplacian(lap.data(), pMask, MaskW, MaskH, thMinus, thPlus, 2, false);
      }
    }
  }
  // Specks go first, so that they don't divide a hole; then small holes inside edges are filled.
  RemoveShortEdge(pMask, MaskW, MaskH, 2, 0);
  RemoveShortEdge(pMask, MaskW, MaskH, 0, 2);
  RemoveNoise(pMask, MaskW, MaskH, 0);
  // The thresholds are reported in both cases; scale, deviation and tolerance stay zero when no
  // background was found.
  if (BackInfo) {
    *BackInfo = ACBACKGROUND{};
    BackInfo->LayerInfo = group;
    BackInfo->MinLapMinus = thMinus;
    BackInfo->MaxLapPlus = thPlus;
    if (statistics) {
      BackInfo->scale = static_cast<float>(ampGray * ampLap);
      BackInfo->MinStdeLaplacian = static_cast<float>(minStde);
      BackInfo->Tolerance = tolerance;
    }
  }
  RemoveEdgeAroundBoundary(pMask, MaskW, MaskH);
  // Comes after the removal of short edges, which could otherwise discard the pieces that the cuts
  // produce.
  SplitLongEdge(pMask, MaskW, MaskH, 2, 0);
  return true;
}

}  // extern "C"
