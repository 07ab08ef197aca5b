/*
 * Moves the sides of roughly found frames onto the real edges in the page image.
 * FindExactBorderAccordingToOriginalImage takes each frame with Style bit 2, works out how far its
 * sides may move without leaving the image or running into a neighbour, scans a band around each
 * side for the sharpest change in gray, and crosses the four lines found to get new corners.
 * Positions are percentages of the frame: 0 is the top or left side, 100 the opposite one, and
 * values beyond lie outside. Limits travel from step to step in one ACFRAMEPARAM per frame.
 */
#include "libs/feedcore/autocrop/border.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

extern "C" {

// Measures just the top and left sides; these lengths turn pixels into percent in the later steps.
bool CalculateDimensionOfFrame(LPACFRAME f, LPACFRAMEPARAM p) {
  if (!f || !p) return false;
  p->HorLeng = static_cast<float>(std::hypot(static_cast<double>(f->UR.x - f->UL.x), static_cast<double>(f->UR.y - f->UL.y)));
  p->VerLeng = static_cast<float>(std::hypot(static_cast<double>(f->LL.x - f->UL.x), static_cast<double>(f->LL.y - f->UL.y)));
  return true;
}

// Finds how far the line through both points can run, in percent of their distance, while staying
// 3 pixels inside the image. Counting starts at the point with the smaller x ('h') or y ('v'),
// whichever argument that is. For (103,50) to (203,50) in a width of 400 the range is about -100
// to 294. On false the outputs keep the caller's values.
bool GetValidRange(LPACPOINT P1, LPACPOINT P2, char dir, int ImgWidth, int ImgHeight, float* Pmin, float* Pmax) {
  if (!P1 || !P2) return false;
  const bool firstIsStart = dir == 'h' ? P1->x < P2->x : P1->y < P2->y;
  const ACPOINT ps = firstIsStart ? *P1 : *P2, pe = firstIsStart ? *P2 : *P1;
  const float dx = static_cast<float>(pe.x - ps.x), dy = static_cast<float>(pe.y - ps.y);
  const float px0 = static_cast<float>(3 - ps.x), py0 = static_cast<float>(3 - ps.y);
  const float pxw = static_cast<float>(ImgWidth - ps.x - 3), pyh = static_cast<float>(ImgHeight - ps.y - 3);
  float lo, hi;
  if (dir == 'h') {
    if (dx == 0) return false;  // a degenerate edge gives no range
    // A level edge meets no top or bottom limit, and leaving dy out avoids a division by zero.
    // With a falling dy the two y limits change places, hence the swapped operands.
    if (std::fabs(dy) < 0.5f) lo = px0 / dx, hi = pxw / dx;
    else if (dy > 0) lo = std::max(px0 / dx, py0 / dy), hi = std::min(pxw / dx, pyh / dy);
    else lo = std::max(px0 / dx, pyh / dy), hi = std::min(pxw / dx, py0 / dy);
  } else {
    if (dy == 0) return false;
    if (std::fabs(dx) < 0.5f) lo = py0 / dy, hi = pyh / dy;
    else if (dx > 0) lo = std::max(px0 / dx, py0 / dy), hi = std::min(pxw / dx, pyh / dy);
    else lo = std::max(pxw / dx, py0 / dy), hi = std::min(px0 / dx, pyh / dy);
  }
  if (Pmin) *Pmin = lo * 100;
  if (Pmax) *Pmax = hi * 100;
  return true;
}

// A side that gives no range keeps 0 to 100. Horizontal scan lines slide along the left and right
// sides, so the tighter of those two ranges limits the vertical positions, and the top and bottom
// sides limit the horizontal ones.
bool GetCharacteristicOfFrameByImageBoundary(LPACFRAME f, int ImgWidth, int ImgHeight, LPACFRAMEPARAM p) {
  if (!f || !p) return false;
  float tmin = 0, tmax = 100, bmin = 0, bmax = 100, lmin = 0, lmax = 100, rmin = 0, rmax = 100;
  GetValidRange(&f->UL, &f->UR, 'h', ImgWidth, ImgHeight, &tmin, &tmax);
  GetValidRange(&f->LL, &f->LR, 'h', ImgWidth, ImgHeight, &bmin, &bmax);
  GetValidRange(&f->UL, &f->LL, 'v', ImgWidth, ImgHeight, &lmin, &lmax);
  GetValidRange(&f->UR, &f->LR, 'v', ImgWidth, ImgHeight, &rmin, &rmax);
  p->VerMin = std::max(lmin, rmin);
  p->VerMax = std::min(lmax, rmax);
  p->HorMin = std::max(tmin, bmin);
  p->HorMax = std::min(tmax, bmax);
  return true;
}

// Divides by the larger difference, so the slope stays within 1 and nothing is divided by zero;
// equal points are refused. Swapping the points gives the same equation: GetDistance is positive
// below a flat line and to the right of a steep one.
bool GetLineEquation(LPACPOINT pt1, LPACPOINT pt2, LPACLINEEQUATION l) {
  if (!pt1 || !pt2 || !l) return false;
  const float dx = static_cast<float>(pt2->x - pt1->x), dy = static_cast<float>(pt2->y - pt1->y);
  if (dx == 0 && dy == 0) return false;
  if (std::fabs(dx) > std::fabs(dy)) *l = {-dy / dx, 1, (dy / dx) * pt1->x - pt1->y};
  else *l = {1, -dx / dy, (dx / dy) * pt1->y - pt1->x};
  return true;
}

// Keeps the sign, which tells the side of the line; callers depend on it.
float GetDistance(LPACPOINT pt, LPACLINEEQUATION l) {
  if (!pt || !l) return 0;
  const float n = std::sqrt(l->a * l->a + l->b * l->b);
  return n > 0 ? (l->a * pt->x + l->b * pt->y + l->c) / n : 0;
}

// Narrows the search range of cur by one corner of another frame. A corner counts for the left and
// right borders only if it lies between the top and bottom lines, where its two distances have
// opposite signs, and the other way round.
bool UpdateRelativePostionToBaseLine(LPACPOINT pt, LPACLINEEQUATION top, LPACLINEEQUATION bottom,
                                     LPACLINEEQUATION left, LPACLINEEQUATION right, int Hdir, int Vdir,
                                     LPACFRAMEPARAM p) {
  if (!pt || !top || !bottom || !left || !right || !p) return false;
  // A neighbour's corner outside the frame stops the border halfway to it:
  // the neighbour's corners are only as exact as the coarse mask, and often
  // lie a few pixels inside the neighbour, so a band reaching the corner
  // itself still holds the neighbour's own edge.
  const auto tighten = [](float pos, float& lo, float& hi) {
    // With HorLeng 200, a corner 40 pixels left of the frame is at -20 and raises lo to -10; one
    // 20 pixels inside is at 10 and raises lo to 10. Positions from 50 up lower hi instead.
    if (pos < 50) lo = std::max(lo, pos < 0 ? pos / 2 : pos);
    else hi = std::min(hi, pos > 100 ? (100 + pos) / 2 : pos);
  };
  if (GetDistance(pt, top) * GetDistance(pt, bottom) < 0 && p->HorLeng > 0)
    tighten(GetDistance(pt, left) * static_cast<float>(Hdir * 100) / p->HorLeng, p->HorMin, p->HorMax);
  if (GetDistance(pt, left) * GetDistance(pt, right) < 0 && p->VerLeng > 0)
    tighten(GetDistance(pt, top) * static_cast<float>(Vdir * 100) / p->VerLeng, p->VerMin, p->VerMax);
  return true;
}

// A frame with a side of no length has no line equation; then p is left unchanged.
bool UpdateCharacteristicOfFrameByOverlapedFrame(LPACFRAME cur, LPACFRAME f, LPACFRAMEPARAM p) {
  if (!cur || !f || !p) return false;
  ACLINEEQUATION top{}, bottom{}, left{}, right{};
  if (!GetLineEquation(&cur->UL, &cur->UR, &top) || !GetLineEquation(&cur->LL, &cur->LR, &bottom) ||
      !GetLineEquation(&cur->UL, &cur->LL, &left) || !GetLineEquation(&cur->UR, &cur->LR, &right))
    return false;
  // The sign of a distance depends on how steep the line is, so these factors make it positive
  // towards the opposite side, as percentages need.
  const int hdir = GetDistance(&cur->UR, &left) > 0 ? 1 : -1, vdir = GetDistance(&cur->LL, &top) > 0 ? 1 : -1;
  for (ACPOINT* pt : {&f->UL, &f->UR, &f->LL, &f->LR})
    UpdateRelativePostionToBaseLine(pt, &top, &bottom, &left, &right, hdir, vdir, p);
  return true;
}

// Frames without Style bit 2 are not refined themselves but still limit the others. idx must be a
// valid index.
bool UpdateCharacteristicOfFrameByOtherFrames(LPACFRAME frames, int n, int idx, LPACFRAMEPARAM p) {
  if (!frames || !p) return false;
  for (int k = 0; k < n; ++k)
    if (k != idx) UpdateCharacteristicOfFrameByOverlapedFrame(&frames[idx], &frames[k], p);
  return true;
}

// Gives the line parallel to the top ('h') or left side that lies pos percent across the frame,
// with reduced percent cut off at both ends. For UL (100,100), UR (300,100), LL (100,200), pos 50
// and reduced 10 it runs from (120,150) to (280,150). LR is not read, so the frame is treated as a
// parallelogram.
bool GetEndPointsOfInterestedLine(LPACFRAME f, char dir, float pos, float reduced, LPACPOINT p1, LPACPOINT p2) {
  if (!f || !p1 || !p2) return false;
  const float vx = static_cast<float>(f->LL.x - f->UL.x), vy = static_cast<float>(f->LL.y - f->UL.y);
  const float hx = static_cast<float>(f->UR.x - f->UL.x), hy = static_cast<float>(f->UR.y - f->UL.y);
  const auto point = [](float x, float y) { return ACPOINT{static_cast<short>(static_cast<int>(x)), static_cast<short>(static_cast<int>(y))}; };
  if (dir == 'h') {
    const float sx = pos * vx / 100, sy = pos * vy / 100, cx = reduced * hx / 100, cy = reduced * hy / 100;
    *p1 = point(f->UL.x + sx + cx, f->UL.y + sy + cy);
    *p2 = point(f->UR.x + sx - cx, f->UR.y + sy - cy);
  } else {
    const float sx = pos * hx / 100, sy = pos * hy / 100, cx = reduced * vx / 100, cy = reduced * vy / 100;
    *p1 = point(f->UL.x + sx + cx, f->UL.y + sy + cy);
    *p2 = point(f->LL.x + sx - cx, f->LL.y + sy - cy);
  }
  return true;
}

// Does no range check, so the caller must keep x and y inside the image. Depths other than 8 and
// 24 give 0.
unsigned char GetGrayLevelOfInterestedPixel(unsigned char* pImg, int x, int y, int ImgWByte, int PixelBits) {
  if (!pImg) return 0;
  const unsigned char* row = pImg + static_cast<size_t>(y) * static_cast<size_t>(ImgWByte);
  if (PixelBits == 8) return row[x];
  if (PixelBits == 24) {
    const unsigned char* p = row + static_cast<size_t>(x) * 3;
    // The weights add up to 100, so the result stays within 0 to 255: bytes 100, 100, 200 give
    // 13000 / 100 = 130.
    return static_cast<unsigned char>((11 * p[0] + 59 * p[1] + 30 * p[2]) / 100);
  }
  return 0;
}

// Steps along the longer axis, which gives one sample per pixel whatever the slope. Samples
// outside the image are left out of the average, not counted as 0; with none left the result is 0.
int GetAverageGrayLevelOfScanLine(unsigned char* pImg, LPACIMAGEINFO info, LPACPOINT p1, LPACPOINT p2) {
  if (!info || (info->PixelBits != 8 && info->PixelBits != 24) || !pImg || !p1 || !p2) return 0;
  const int W = info->Width - 1, H = info->Height - 1;
  long sum = 0, count = 0;
  if (std::abs(p2->x - p1->x) > std::abs(p2->y - p1->y)) {
    // The ends are put in rising order because the loop only counts up.
    const ACPOINT a = p1->x < p2->x ? *p1 : *p2, b = p1->x < p2->x ? *p2 : *p1;
    const float factor = static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
    for (int x = std::max<int>(a.x, 0); x <= std::min<int>(b.x, W); ++x) {
      const int y = static_cast<int>(static_cast<float>(x - a.x) * factor) + a.y;
      if (0 < y && y < H) sum += GetGrayLevelOfInterestedPixel(pImg, x, y, info->WidthByte, info->PixelBits), ++count;
    }
  } else {
    const ACPOINT a = p1->y < p2->y ? *p1 : *p2, b = p1->y < p2->y ? *p2 : *p1;
    // Reached when both points are the same; the factor below would divide by zero.
    if (b.y == a.y) return 0;
    const float factor = static_cast<float>(b.x - a.x) / static_cast<float>(b.y - a.y);
    for (int y = std::max<int>(a.y, 0); y <= std::min<int>(b.y, H); ++y) {
      const int x = static_cast<int>(static_cast<float>(y - a.y) * factor) + a.x;
      if (0 < x && x < W) sum += GetGrayLevelOfInterestedPixel(pImg, x, y, info->WidthByte, info->PixelBits), ++count;
    }
  }
  return count ? static_cast<int>(sum / count) : 0;
}

// Samples scan lines from start to end and puts the border where their average gray changes most.
// A band shorter than one step returns false without touching boundary, so the caller's starting
// value stands.
bool FindExactBoundaryFromOriginalImage(unsigned char* pImg, LPACIMAGEINFO info, LPACBACKGROUND back, LPACFRAME f,
                                        char dir, float start, float end, float step, float reduce, float revise,
                                        float* boundary) {
  if (!pImg || !info || !f || step <= 0) return false;
  const int cnt = static_cast<int>((end - start) / step);
  if (cnt <= 0) return false;
  std::vector<int> avg, bg, diff, mdy;
  try {
    // Adding up float steps can give a sample or so more than cnt, so the arrays have room to
    // spare, and the loop stops at their size in any case.
    const size_t size = 2 * static_cast<size_t>(cnt) + 32;
    avg.assign(size, 0), bg.assign(size, 0), diff.assign(size, 0), mdy.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  int n = 0;
  for (float pos = start; pos <= end && static_cast<size_t>(n) < avg.size(); pos += step, ++n) {
    ACPOINT a{}, b{};
    GetEndPointsOfInterestedLine(f, dir, pos, reduce, &a, &b);
    avg[n] = GetAverageGrayLevelOfScanLine(pImg, info, &a, &b);
    // Marks samples strictly between the background's gray limits; without background data all
    // marks are 0 and the doubling below never happens.
    bg[n] = back && back->LayerInfo.MinGrayLevel < avg[n] && avg[n] < back->LayerInfo.MaxGrayLevel ? 1 : 0;
  }
  // Reads past the samples give 0, which covers bands with fewer than three of them.
  const auto at = [&](const std::vector<int>& v, int k) { return k >= 0 && k < n ? v[static_cast<size_t>(k)] : 0; };
  // Compares the samples on either side of k, so a sharp edge between k and k + 1 shows up equally
  // at both. The ends have just one neighbour and borrow the nearest value of the same parity.
  for (int k = 1; k <= n - 2; ++k) diff[k] = std::abs(avg[k + 1] - avg[k - 1]);
  if (n >= 1) diff[0] = at(diff, 2);
  if (n >= 2) diff[n - 1] = at(diff, n - 3);
  for (int k = 1; k <= n - 2; ++k) {
    // Smooths with weights 1, 2, 1. A jump from 50 to 200 between samples 4 and 5 gives
    // differences of 150 at both and (0 + 300 + 150) / 4 = 112 at each.
    mdy[k] = (diff[k - 1] + 2 * diff[k] + diff[k + 1]) / 4;
    // True when the three marks are not all equal, so a change into or out of background gray
    // counts double.
    if (bg[k - 1] + bg[k + 1] != 2 * bg[k]) mdy[k] *= 2;
  }
  int imax = 0;
  // The strict comparison keeps the first of equal peaks, which the half step in revise depends
  // on. In a flat band imax stays 0 and the border becomes start + revise.
  for (int k = 1; k < n; ++k)
    if (mdy[k] > mdy[imax]) imax = k;
  if (boundary) *boundary = static_cast<float>(imax) * step + start + revise;
  return true;
}

// Treats both pairs as endless lines and solves a * x + b * y + c = 0 for the two. Parallel lines
// or a pair of equal points make div 0; then false is returned and pt is not written.
bool GetIntersectionOfTwoLines(LPACPOINT P1, LPACPOINT P2, LPACPOINT Q1, LPACPOINT Q2, LPACPOINT pt) {
  if (!P1 || !P2 || !Q1 || !Q2) return false;
  const float a1 = static_cast<float>(P1->y - P2->y), b1 = -static_cast<float>(P1->x - P2->x);
  const float c1 = static_cast<float>(P1->y) * static_cast<float>(P1->x - P2->x) - static_cast<float>(P1->x) * static_cast<float>(P1->y - P2->y);
  const float a2 = static_cast<float>(Q1->y - Q2->y), b2 = -static_cast<float>(Q1->x - Q2->x);
  const float c2 = static_cast<float>(Q1->y) * static_cast<float>(Q1->x - Q2->x) - static_cast<float>(Q1->x) * static_cast<float>(Q1->y - Q2->y);
  const float div = a1 * b2 - b1 * a2;
  if (std::fabs(div) < 1e-06f) return false;
  if (pt) {
    const float x = (b1 * c2 - c1 * b2) / div, y = (c1 * a2 - a1 * c2) / div;
    *pt = ACPOINT{static_cast<short>(static_cast<int>(x)), static_cast<short>(static_cast<int>(y))};
  }
  return true;
}

// Accepts the crossing only if it lies within both segments' boxes, each widened by tol pixels; pt
// is written only then.
bool GetJunctionOfTwoLineSegments(LPACPOINT P1, LPACPOINT P2, LPACPOINT Q1, LPACPOINT Q2, short tol, LPACPOINT pt) {
  ACPOINT cross{};
  if (!P1 || !P2 || !Q1 || !Q2 || !GetIntersectionOfTwoLines(P1, P2, Q1, Q2, &cross)) return false;
  const auto within = [&](const ACPOINT& a, const ACPOINT& b) {
    return std::min(a.x, b.x) - tol <= cross.x && cross.x <= std::max(a.x, b.x) + tol &&
           std::min(a.y, b.y) - tol <= cross.y && cross.y <= std::max(a.y, b.y) + tol;
  };
  if (!within(*P1, *P2) || !within(*Q1, *Q2)) return false;
  if (pt) *pt = cross;
  return true;
}

// All eight end points are taken before the first corner is written, because they are computed
// from UL, UR and LL. A corner whose lines do not cross keeps its old place.
bool UpdateCoordinateOfFrameByExactBoundary(LPACFRAME f, float top, float bottom, float left, float right) {
  if (!f) return false;
  ACPOINT t1{}, t2{}, b1{}, b2{}, l1{}, l2{}, r1{}, r2{};
  GetEndPointsOfInterestedLine(f, 'h', top, 0, &t1, &t2);
  GetEndPointsOfInterestedLine(f, 'h', bottom, 0, &b1, &b2);
  GetEndPointsOfInterestedLine(f, 'v', left, 0, &l1, &l2);
  GetEndPointsOfInterestedLine(f, 'v', right, 0, &r1, &r2);
  GetIntersectionOfTwoLines(&t1, &t2, &l1, &l2, &f->UL);
  GetIntersectionOfTwoLines(&t1, &t2, &r1, &r2, &f->UR);
  GetIntersectionOfTwoLines(&b1, &b2, &l1, &l2, &f->LL);
  GetIntersectionOfTwoLines(&b1, &b2, &r1, &r2, &f->LR);
  return true;
}

// Works on the frames in place and in order, so later frames are limited by the refined corners of
// earlier ones.
bool FindExactBorderAccordingToOriginalImage(unsigned char* pImg, LPACIMAGEINFO info, LPACFRAME frames, int n,
                                             int Scope, LPACBACKGROUND back) {
  if (!frames || !info) return true;
  for (int i = 0; i < n; ++i) {
    AC_FRAME& f = frames[i];
    // Other frames keep the corners from the coarse search.
    if (!(f.Style & 2)) continue;
    ACFRAMEPARAM p{};
    CalculateDimensionOfFrame(&f, &p);
    if (p.VerLeng <= 0 || p.HorLeng <= 0) continue;  // a degenerate frame stays as found
    GetCharacteristicOfFrameByImageBoundary(&f, info->Width, info->Height, &p);
    UpdateCharacteristicOfFrameByOtherFrames(frames, n, i, &p);
    // These stand for any border whose search gives no result, leaving that side where it was.
    float top = 0, left = 0, bottom = 100, right = 100;
    // Samples run from the band's lower end whichever border is sought, and
    // of the two equal peaks an edge between samples k and k + 1 gives, the
    // first (k) wins: the edge lies half a step above it for the bottom and
    // right borders as for the top and left (half a step below would put
    // them a whole step, two pixels, inside the card).
    float step = 2 * 100 / p.VerLeng, revise = step / 2, bw = static_cast<float>(Scope) * 100 / p.VerLeng;
    // For a VerLeng of 400 and a Scope of 10, step is 0.5 percent (2 pixels), revise 0.25 and bw
    // 2.5, so the top is sought from -2.5 to 2.5 unless VerMin or VerMax cuts that short. The 10
    // trims a tenth off both ends of each scan line, keeping the frame's corners out of the
    // average.
    FindExactBoundaryFromOriginalImage(pImg, info, back, &f, 'h', std::max(0 - bw, p.VerMin), std::min(0 + bw, p.VerMax),
                                       step, 10, revise, &top);
    FindExactBoundaryFromOriginalImage(pImg, info, back, &f, 'h', std::max(100 - bw, p.VerMin),
                                       std::min(100 + bw, p.VerMax), step, 10, revise, &bottom);
    // Left and right positions are percentages of the frame's width, so step, revise and bw are
    // worked out again from HorLeng.
    step = 2 * 100 / p.HorLeng, revise = step / 2, bw = static_cast<float>(Scope) * 100 / p.HorLeng;
    FindExactBoundaryFromOriginalImage(pImg, info, back, &f, 'v', std::max(0 - bw, p.HorMin), std::min(0 + bw, p.HorMax),
                                       step, 10, revise, &left);
    FindExactBoundaryFromOriginalImage(pImg, info, back, &f, 'v', std::max(100 - bw, p.HorMin),
                                       std::min(100 + bw, p.HorMax), step, 10, revise, &right);
    // Done after all four searches, since each of them measures its positions from the frame's old
    // corners.
    UpdateCoordinateOfFrameByExactBoundary(&f, top, bottom, left, right);
  }
  return true;
}

}  // extern "C"
