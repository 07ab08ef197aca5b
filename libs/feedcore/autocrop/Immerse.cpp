/*
 * Finds the objects in an edge mask and returns each as a skewed frame. LocateCardsByImmersion
 * drives the run: it makes a working copy of the mask and a padded one, floods the open area that
 * spans the page and treats what is left as object pixels. Connected object pixels become regions
 * with an outline and perhaps an angle; these are measured, merged into groups, given four corners
 * and sorted by size class. The steps hand results on through the cell values of the two planes
 * (254 edge, 255 open, later 1 background, 2 object) and through the region records, so their
 * order is fixed.
 */
#include "libs/feedcore/autocrop/Immerse.h"

#include "libs/feedcore/autocrop/CropMrg.h"
#include "libs/feedcore/autocrop/edge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The box starts inside out, so the first point taken in by min and max sets all four sides.
constexpr ACCOORD kEmptyImmerseBox{32767, 32767, -32767, -32767};
// Where char is signed these are -2 and -1, so cells must be compared with the constants and not
// with a plain 254 or 255.
constexpr char kEdge = static_cast<char>(254), kOpen = static_cast<char>(255);

// A working image with its row-pointer table.
struct Plane {
  // The row pointers point into cells, so cells must not be resized after make, and a copied Plane
  // would still point at the cells of its source.
  std::vector<char> cells;
  std::vector<char*> rows;
  bool make(int w, int h, char fill) {
    try {
      cells.assign(static_cast<size_t>(w) * static_cast<size_t>(h), fill);
      rows.resize(static_cast<size_t>(h));
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = cells.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    return true;
  }
};

// Shifts the image by ImageExpand both ways and leaves the margin as it was, so the neighbours of
// a rim pixel still lie inside the plane.
void copyInto(char** out, char** in, const AC_IMAGE_REC& img) {
  for (int y = 0; y < img.Height; ++y)
    std::memcpy(out[y + img.ImageExpand] + img.ImageExpand, in[y], static_cast<size_t>(img.Width));
}

// Frees with free, so a region's lists must come from malloc or realloc. Nulling the pointers
// makes a second call harmless.
void freeRegion(AC_REGION_REC& r) {
  std::free(r.EdgeList);
  std::free(r.PseudoList);
  std::free(r.OriEdgeList);
  r.EdgeList = r.PseudoList = r.OriEdgeList = nullptr;
}

}  // namespace

extern "C" {

// Floods one open area after another and takes the first whose box touches all four sides of the
// image. Until one is found, in is not written, so false leaves it as it was.
bool DetectBackgroundArea(char** out, char** in, LPACIMAGE img) {
  if (!out || !in || !img) return false;
  const int b = img->ImageExpand;
  std::vector<ACPOINT> list(static_cast<size_t>(img->New_Width) * static_cast<size_t>(img->New_Height));
  for (int y = b; y < img->Height + b; ++y)
    for (int x = b; x < img->Width + b; ++x) {
      if (out[y][x] != kOpen) continue;
      int end = 0;
      FindAllNeighbor(out, y, x, list.data(), kOpen, &end);
      int x1 = 32767, y1 = 32767, x2 = -32767, y2 = -32767;
      // The flood lists points in padded coordinates; taking b off gives positions in the unpadded
      // image.
      for (int k = 0; k < end; ++k) {
        x1 = std::min(x1, list[k].x - b), x2 = std::max(x2, list[k].x - b);
        y1 = std::min(y1, list[k].y - b), y2 = std::max(y2, list[k].y - b);
      }
      if (x1 != 0 || y1 != 0 || x2 != img->Width - 1 || y2 != img->Height - 1) continue;
      for (int k = 0; k < end; ++k) in[list[k].y - b][list[k].x - b] = 1;
      // Everything but the background becomes 2, edge cells as well as open areas shut in by them,
      // so a card's outline and its inside join into one region.
      for (int yy = 0; yy < img->Height; ++yy)
        for (int xx = 0; xx < img->Width; ++xx)
          if (in[yy][xx] != 1) in[yy][xx] = 2;
      // The fresh labels must replace what the flood left in out, because the object search looks
      // there for cells of value 2.
      copyInto(out, in, *img);
      return true;
    }
  return false;
}

// Each patch of 2 cells that passes the filters takes the next slot of regions. The caller must
// pass zeroed slots, since fields not set here are read later as 0. Missing planes or a failed
// allocation count as nothing found: true, with a count of 0.
bool DetectObjectsAmongBackgroundArea(char** out, char** in, LPACIMAGE img, LPACLIMITATION l, LPACREGION regions,
                                      int* RegionCnt) {
  if (!RegionCnt) return false;
  *RegionCnt = 0;
  if (!out || !in || !img || !regions) return true;
  const int b = img->ImageExpand, left = 3, upper = 3, right = img->Width - 3, lower = img->Height - 3;
  std::vector<ACPOINT> list, outline;
  try {
    list.resize(static_cast<size_t>(img->New_Width) * static_cast<size_t>(img->New_Height));
    outline.resize(list.size());
  } catch (const std::bad_alloc&) {
    return true;
  }
  for (int y = b; y < img->Height + b; ++y)
    for (int x = b; x < img->Width + b; ++x) {
      if (out[y][x] != 2) continue;
      int end = 0;
      FindAllNeighbor(out, y, x, list.data(), 2, &end);
      // Patches of 15 pixels or fewer are dropped; as a kept one has at least 16, the driver's
      // SrcW * SrcH / 4 slots are ample.
      if (end <= 15) continue;
      ACCOORD rc = kEmptyImmerseBox;
      for (int k = 0; k < end; ++k) {
        rc.x1 = std::min<short>(rc.x1, static_cast<short>(list[k].x - b));
        rc.x2 = std::max<short>(rc.x2, static_cast<short>(list[k].x - b));
        rc.y1 = std::min<short>(rc.y1, static_cast<short>(list[k].y - b));
        rc.y2 = std::max<short>(rc.y2, static_cast<short>(list[k].y - b));
      }
      // Drops patches lying wholly in the rim. With a Width of 600, one in columns 0 to 3 fails x2
      // > 3, and one starting at column 597 fails x1 < 597.
      if (!(rc.x1 < right && rc.y1 < lower && rc.x2 > left && rc.y2 > upper)) continue;
      const int W = img->Width - 1, H = img->Height - 1;
      const bool corner = (rc.x1 == 0 && rc.y1 == 0) || (rc.x2 == W && rc.y1 == 0) || (rc.x1 == 0 && rc.y2 == H) ||
                          (rc.x2 == W && rc.y2 == H);
      AC_REGION_REC& r = regions[(*RegionCnt)++];
      r.PixelCnt = end;
      r.PhyCoord = rc;
      int cnt = 0;
      GetEdgeListFromPointList(in, img->Width, img->Height, b, list.data(), end, corner, outline.data(), &cnt);
      float angle = 0;
      unsigned char type = 0;
      // Without an angle bDeskew stays 0, which makes CalculateAttributeOfRegions judge the region
      // by its area instead of its diagonal.
      if (GetSkewedAngleAndTypeByEdgeList(outline.data(), cnt, l, &angle, &type)) {
        r.Shape = type;
        r.SkewAngle = angle;
        r.bDeskew = 1;
      }
      // Asking for at least one point keeps an empty outline from getting a null that looks like a
      // failure. If malloc does fail, OriEdgeCnt stays 0 to match the null list.
      r.OriEdgeList = static_cast<LPACPOINT>(std::malloc(static_cast<size_t>(std::max(cnt, 1)) * sizeof(ACPOINT)));
      if (r.OriEdgeList) {
        std::copy(outline.begin(), outline.begin() + cnt, r.OriEdgeList);
        r.OriEdgeCnt = cnt;
      }
      ResamplingPointList(outline.data(), cnt, 4, &r.EdgeList, &r.EdgeCnt);
    }
  return true;
}

// Returns 1 when outline points lie on both sides of the box centre, along its column and its row,
// and 2 when a side is open. With no outline the limits keep their start values and the answer is
// 2.
int GetShapeOfInterestedRegion(LPACREGION r) {
  if (!r) return 0;
  // The centre is rounded down to a multiple of 4, the step given to ResamplingPointList, because
  // points are matched by exact equality below. For x1 = 10 and x2 = 121 the middle is 65 and xc
  // is 64.
  const int xc = ((r->PhyCoord.x1 + r->PhyCoord.x2) / 2) / 4 * 4, yc = ((r->PhyCoord.y1 + r->PhyCoord.y2) / 2) / 4 * 4;
  int miny = 32767, maxy = -32767, minx = 32767, maxx = -32767;
  for (int k = 0; r->EdgeList && k < r->EdgeCnt; ++k) {
    const ACPOINT p = r->EdgeList[k];
    if (p.x == xc) miny = std::min<int>(miny, p.y), maxy = std::max<int>(maxy, p.y);
    if (p.y == yc) minx = std::min<int>(minx, p.x), maxx = std::max<int>(maxx, p.x);
  }
  return minx < xc && xc < maxx && miny < yc && yc < maxy ? 1 : 2;
}

// Takes the longest left-to-right distance in the outline as a diagonal, picks the corner farthest
// from it, and mirrors that corner through the diagonal's middle. With the diagonal (0,100) to
// (200,0) and a third corner (0,0), the made corner is (200,100). Fails when all points fall in
// one half.
bool CalculateMissingCornerOfConcaveRegion(LPACREGION r, LPACPOINT d1, LPACPOINT d2, LPACPOINT third, LPACPOINT made) {
  if (!r || !d1 || !d2 || !third || !made || !r->EdgeList) return false;
  const int xm = (r->PhyCoord.x1 + r->PhyCoord.x2) / 2;
  std::vector<ACPOINT> leftList, rightList;
  for (int k = 0; k < r->EdgeCnt; ++k) (r->EdgeList[k].x <= xm ? leftList : rightList).push_back(r->EdgeList[k]);
  if (leftList.empty() || rightList.empty()) return false;
  int best = -1;
  ACPOINT pd1{}, pd2{};
  // Tries each left point against each right one, so the cost grows with the square of the
  // outline; it relies on the thinned EdgeList.
  for (auto& a : leftList)
    for (auto& c : rightList) {
      const int d = DistanceBetween(&a, &c);
      if (d >= best) best = d, pd1 = a, pd2 = c;
    }
  const auto farthest = [&](std::vector<ACPOINT>& list) {
    int most = -1;
    ACPOINT at{};
    for (auto& p : list) {
      // The sum of the distances to both diagonal ends grows away from the diagonal, so the
      // largest sum marks a corner off it.
      const int d = DistanceBetween(&p, &pd1) + DistanceBetween(&p, &pd2);
      if (d >= most) most = d, at = p;
    }
    return at;
  };
  const ACPOINT ptL = farthest(leftList), ptR = farthest(rightList);
  const double mx = (pd1.x + pd2.x) / 2, my = (pd1.y + pd2.y) / 2;
  // Of the two candidates, the one farther from the diagonal's middle is taken as the real corner;
  // on a tie the right one wins.
  const int lengL = static_cast<int>(std::hypot(ptL.x - mx, ptL.y - my));
  const int lengR = static_cast<int>(std::hypot(ptR.x - mx, ptR.y - my));
  *d1 = pd1;
  *d2 = pd2;
  *third = lengL > lengR ? ptL : ptR;
  *made = ACPOINT{static_cast<short>(pd1.x + pd2.x - third->x), static_cast<short>(pd1.y + pd2.y - third->y)};
  return true;
}

// Adds dots for the diagonal and for the lines from the made corner to the other three, behind any
// dots already in PseudoList.
bool AddMissingEdgeOfConcaveRegion(LPACREGION r) {
  if (!r || !r->EdgeList || r->EdgeCnt <= 0) return false;
  ACPOINT d1{}, d2{}, third{}, made{};
  if (!CalculateMissingCornerOfConcaveRegion(r, &d1, &d2, &third, &made)) return false;
  ACPOINT edges[4][2] = {{made, d1}, {made, d2}, {made, third}, {d1, d2}};
  // Room for every dot (nine per edge, more where the dots would crowd).
  int need = r->PseudoCnt + 86;
  for (auto& e : edges) {
    const int leng = DistanceBetween(&e[0], &e[1]);
    need += std::max(9, leng / 24);
  }
  // The result goes to a separate pointer first: when realloc fails, the old list is still valid
  // and still belongs to the region.
  auto* grown = static_cast<LPACPOINT>(std::realloc(r->PseudoList, static_cast<size_t>(need) * sizeof(ACPOINT)));
  if (!grown) return false;
  r->PseudoList = grown;
  for (auto& e : edges) CreatePseudoEdge(r->PseudoList, &r->PseudoCnt, &e[0], &e[1], 9);
  return true;
}

// Turns each region's box into size class and concavity. With no limits given, the thresholds put
// every region in class 3.
bool CalculateAttributeOfRegions(LPACREGION regions, int RegionCnt, LPACLIMITATION l, int) {
  if (!regions) return false;
  const int thGap = l ? static_cast<int>(l->MinGap * 0.4) : 0;
  const int thShortLine = l ? static_cast<int>(l->NrmShortSide * 0.8) : 0;
  const int thLongLine = l ? static_cast<int>(l->NrmLongSide * 0.8) : 32767;
  // With a MinGap of 20, thGap is 8 and regions under 64 / 3 = 21 pixels of box area fall into
  // class 1.
  const int thArea = l ? thGap * thGap / 3 : 0;
  for (int i = 0; i < RegionCnt; ++i) {
    AC_REGION_REC& r = regions[i];
    r.w = r.PhyCoord.x2 - r.PhyCoord.x1 + 1;
    r.h = r.PhyCoord.y2 - r.PhyCoord.y1 + 1;
    r.Area = r.w * r.h;
    if (r.bDeskew) {
      // The squares are summed in double, since two sides of 32768 would overflow an int.
      const int leng = static_cast<int>(std::sqrt(static_cast<double>(r.w) * r.w + static_cast<double>(r.h) * r.h));
      r.Rsize = leng < thShortLine ? 2 : leng < thLongLine ? 3 : 4;
      // Must come before the concavity test below, which takes Shape 16 as concave without looking
      // at the outline again.
      if ((r.Shape & 4) && GetShapeOfInterestedRegion(&r) == 2) r.Shape = 16;
    } else {
      r.Shape = 1;
      r.Rsize = r.Area < thArea ? 1 : 3;
    }
    if (r.Rsize > 2) {
      r.bConcave = (r.Shape & (16 | 32)) ? 1 : GetShapeOfInterestedRegion(&r) == 2;
      if (r.bConcave) AddMissingEdgeOfConcaveRegion(&r);
    }
  }
  return true;
}

// Sorts a group by its turned box: 1 too small, 2 card size, 3 too large. Near misses still count
// as 2. With MinShortSide 60 the limit is 54, yet only a short side of 36 or less gives 1; with
// MaxLongSide 200 the limit is 220, yet only 260 or more gives 3.
bool AnalysisSingleGroup(LPACGROUP g, LPACLIMITATION l) {
  if (!g || !l) return false;
  const int minLong = static_cast<int>(l->MinLongSide * 0.9), minShort = static_cast<int>(l->MinShortSide * 0.9);
  const int maxLong = static_cast<int>(l->MaxLongSide * 1.1), maxShort = static_cast<int>(l->MaxShortSide * 1.1);
  const int dx = std::abs(g->LogCoord.x2 - g->LogCoord.x1), dy = std::abs(g->LogCoord.y2 - g->LogCoord.y1);
  const int longSide = std::max(dx, dy), shortSide = std::min(dx, dy);
  if (minLong < longSide && longSide < maxLong && minShort < shortSide && shortSide < maxShort) {
    g->SizeAttri = 2;
  } else if (longSide > minLong && shortSide > minShort) {
    g->SizeAttri = longSide >= static_cast<int>(l->MaxLongSide * 1.3) || shortSide >= static_cast<int>(l->MaxShortSide * 1.3) ? 3 : 2;
  } else {
    g->SizeAttri = minLong * 2 / 3 >= longSide || minShort * 2 / 3 >= shortSide ? 1 : 2;
  }
  return true;
}

// True when the member with the largest turned box encloses all the others. Boxes without area
// cannot be the largest, so a group made only of those gives false.
bool ExistSuperRegion(LPACGROUP g, LPACREGION regions, int) {
  if (!g || !regions) return false;
  long best = 0;
  int at = -1;
  for (int k = 0; k < g->RegionCnt; ++k) {
    const ACCOORD& c = regions[g->RegionMember[k]].LogCoord;
    const long area = long{c.x2 - c.x1} * (c.y2 - c.y1);
    if (area > best) best = area, at = k;
  }
  if (at < 0) return false;
  const ACCOORD& big = regions[g->RegionMember[at]].LogCoord;
  for (int k = 0; k < g->RegionCnt; ++k) {
    const ACCOORD& c = regions[g->RegionMember[k]].LogCoord;
    if (c.x1 < big.x1 || c.y1 < big.y1 || c.x2 > big.x2 || c.y2 > big.y2) return false;
  }
  return true;
}

// Reads SizeAttri, so AnalysisSingleGroup has to run first. Bits are added to Style and never
// cleared here; bit 2 is the one that admits a frame to the border search on the page.
bool CalculateStyleOfGroup(LPACGROUP g, LPACREGION regions, int RegionCnt) {
  if (!g) return false;
  if (g->SizeAttri == 2 && g->RegionCnt == 1) g->Style |= 2;
  else if (g->SizeAttri == 2 && g->RegionCnt > 1 && ExistSuperRegion(g, regions, RegionCnt)) g->Style |= 4;
  return true;
}

bool AnalysisGroups(LPACGROUP groups, int n, LPACREGION regions, int RegionCnt, LPACLIMITATION l) {
  if (!groups) return false;
  for (int k = 0; k < n; ++k) {
    AnalysisSingleGroup(&groups[k], l);
    CalculateStyleOfGroup(&groups[k], regions, RegionCnt);
  }
  return true;
}

// Turns the group's box, measured along its own axes, back by SkewAngle to get corners in the
// mask.
bool DetectFourCornerOfSingleGroupByLogical(LPACGROUP g) {
  if (!g) return false;
  int X1 = g->LogCoord.x1, Y1 = g->LogCoord.y1, X2 = g->LogCoord.x2, Y2 = g->LogCoord.y2;
  const float a = g->SkewAngle;
  ACPOINT *ul = &g->UL, *ur = &g->UR, *ll = &g->LL, *lr = &g->LR;
  // Which box corner becomes which frame corner depends on the angle. At 90 degrees (X, Y) goes to
  // about (-Y, X), so the smallest X and Y land top right, in UR. The one-pixel step in each
  // branch moves in the side that ends up on the left.
  ACPOINT* at[4];  // receives (X1, Y1), (X1, Y2), (X2, Y1), (X2, Y2)
  if (a < 45) {
    ++X1;
    at[0] = ul, at[1] = ll, at[2] = ur, at[3] = lr;
  } else if (a < 135) {
    --Y2;
    at[0] = ur, at[1] = ul, at[2] = lr, at[3] = ll;
  } else {
    --X2;
    at[0] = lr, at[1] = ur, at[2] = ll, at[3] = ul;
  }
  const float theta = a / 57.296f, c = std::cos(theta), s = std::sin(theta);
  const auto turn = [&](int X, int Y) {
    const float fx = static_cast<float>(X), fy = static_cast<float>(Y);
    return ACPOINT{static_cast<short>(static_cast<int>(fx * c - fy * s)), static_cast<short>(static_cast<int>(fx * s + fy * c))};
  };
  *at[0] = turn(X1, Y1);
  *at[1] = turn(X1, Y2);
  *at[2] = turn(X2, Y1);
  *at[3] = turn(X2, Y2);
  return true;
}

bool DetectFourCornerByLogical(LPACGROUP groups, int n) {
  if (!groups) return false;
  for (int k = 0; k < n; ++k) DetectFourCornerOfSingleGroupByLogical(&groups[k]);
  return true;
}

// The result must come in with null pointers or frames from malloc, as old frames are freed first.
// pSrc holds SrcW * SrcH bytes without row padding, and any nonzero byte is an edge. False means a
// missing argument; an image that is too small or a failed allocation gives true with no frames.
bool LocateCardsByImmersion(char* pSrc, int SrcW, int SrcH, int ContentsOfImage, LPACLIMITATION l, LPACBACKGROUND,
                            LPACRESULT res) {
  if (!pSrc || !l || !res) return false;
  std::free(res->lpCardFrame);
  std::free(res->lpImperfectFrame);
  res->lpCardFrame = res->lpImperfectFrame = nullptr;
  res->CardCnt = res->ImperfectCnt = 0;
  if (SrcW < 2 || SrcH < 2) return true;
  AC_IMAGE_REC img{SrcW, SrcH, SrcW + 4, SrcH + 4, 2};
  Plane in, out;
  std::vector<AC_REGION_REC> regions;
  try {
    if (!in.make(SrcW, SrcH, kOpen) || !out.make(img.New_Width, img.New_Height, 0)) throw std::bad_alloc();
    regions.assign(std::max<size_t>(static_cast<size_t>(SrcW) * static_cast<size_t>(SrcH) / 4, 1), AC_REGION_REC{});
  } catch (const std::bad_alloc&) {
    return true;  // nothing found; the result stays sound
  }
  for (size_t k = 0; k < in.cells.size(); ++k)
    if (pSrc[k] != 0) in.cells[k] = kEdge;
  // The outermost rows and columns take the values of their inner neighbours, so marks on the very
  // rim cannot keep the background from reaching all four sides. This needs the two rows and
  // columns checked above.
  std::memcpy(in.rows[0], in.rows[1], static_cast<size_t>(SrcW));
  std::memcpy(in.rows[SrcH - 1], in.rows[SrcH - 2], static_cast<size_t>(SrcW));
  for (int y = 0; y < SrcH; ++y) in.rows[y][0] = in.rows[y][1], in.rows[y][SrcW - 1] = in.rows[y][SrcW - 2];
  copyInto(out.rows.data(), in.rows.data(), img);
  int regionCnt = 0;
  DetectBackgroundArea(out.rows.data(), in.rows.data(), &img);
  DetectObjectsAmongBackgroundArea(out.rows.data(), in.rows.data(), &img, l, regions.data(), &regionCnt);
  CalculateAttributeOfRegions(regions.data(), regionCnt, l, 4);
  std::vector<AC_GROUP_REC> groups;
  int groupCnt = 0;
  try {
    groups.assign(static_cast<size_t>(regionCnt) + 8, AC_GROUP_REC{});
  } catch (const std::bad_alloc&) {
    groups.clear();
  }
  // If the group table could not be allocated, groupCnt stays 0 and the run goes on to free its
  // regions.
  if (!groups.empty()) {
    MergeRegionsByLimitationGap(groups.data(), &groupCnt, regions.data(), regionCnt, l, ContentsOfImage);
    MergeGroupsFromLargeToSmall(groups.data(), &groupCnt, regions.data(), regionCnt, l, ContentsOfImage);
    UpdateCoordinateOfGroups(groups.data(), groupCnt, regions.data(), regionCnt, true);
    DetectFourCornerByLogical(groups.data(), groupCnt);
    AnalysisGroups(groups.data(), groupCnt, regions.data(), regionCnt, l);
  }
  // At least one slot, and enough in each array for all groups, since all may fall on the same
  // side of the size test.
  const size_t room = static_cast<size_t>(std::max(groupCnt, 1));
  res->lpCardFrame = static_cast<LPACFRAME>(std::calloc(room, sizeof(AC_FRAME)));
  res->lpImperfectFrame = static_cast<LPACFRAME>(std::calloc(room, sizeof(AC_FRAME)));
  if (res->lpCardFrame && res->lpImperfectFrame) {
    for (int k = 0; k < groupCnt; ++k) {
      const AC_GROUP_REC& g = groups[static_cast<size_t>(k)];
      AC_FRAME& f = g.SizeAttri == 2 ? res->lpCardFrame[res->CardCnt++] : res->lpImperfectFrame[res->ImperfectCnt++];
      f.UL = g.UL, f.UR = g.UR, f.LL = g.LL, f.LR = g.LR;
      const int w = g.LogCoord.x2 - g.LogCoord.x1 + 1, h = g.LogCoord.y2 - g.LogCoord.y1 + 1;
      f.Height = static_cast<short>(std::max(w, h));
      f.Width = static_cast<short>(std::min(w, h));
      f.SizeAttri = g.SizeAttri;
      f.SkewAngle = g.SkewAngle;
      f.Style = g.Style;
    }
  }
  // The region lists are needed until grouping is done. Unused group slots hold null, which free
  // accepts.
  for (int k = 0; k < regionCnt; ++k) freeRegion(regions[static_cast<size_t>(k)]);
  for (auto& g : groups) std::free(g.EdgeList);
  return true;
}

}  // extern "C"
