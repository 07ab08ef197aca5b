/*
 * Gathers edge regions into groups, one per object, and gives each group a skew angle and a box in
 * its own rotated frame. MergeRegionsByLimitationGap grows groups from seed regions,
 * MergeGroupsFromLargeToSmall then joins groups that contain, overlap or neighbour one another,
 * and UpdateCoordinateOfGroups recomputes the boxes at the final angles. Where a quick size or
 * containment test does not settle a join, DetectSingleGroupAngle supplies a trial angle and
 * deskewed box. Groups store indexes into the region table, so that table has to keep its order
 * throughout. During the group merges, RegionCnt 0 marks a group that has been absorbed.
 */
#include "libs/feedcore/autocrop/CropMrg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Inverted on purpose: every minimum starts high and every maximum low, so the first box or point
// merged in replaces all four sides.
constexpr ACCOORD kEmptyBox{32767, 32767, -32767, -32767};

// Grows box in place to the union of both. It can only grow, so a box to be recomputed must first
// be reset to kEmptyBox.
void widen(ACCOORD& box, const ACCOORD& other) {
  box.x1 = std::min(box.x1, other.x1), box.y1 = std::min(box.y1, other.y1);
  box.x2 = std::max(box.x2, other.x2), box.y2 = std::max(box.y2, other.y2);
}

// Dots a pseudo edge between the two points adds.
int pseudoDots(const ACPOINT& a, const ACPOINT& b, int dotsPerEdge) {
  // The tests and rounding here repeat those of CreatePseudoEdge, which writes without a bound.
  // The count sizes its buffer, so the two must change together.
  ACPOINT p = a, q = b;
  if (dotsPerEdge <= 0 || DistanceBetween(&p, &q) < 12) return 0;
  const int w = b.x - a.x, h = b.y - a.y, sections = dotsPerEdge + 1;
  if (std::max(std::abs(w / sections), std::abs(h / sections)) < 25) {
    const int leng = static_cast<int>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
    return (leng < 48 ? 2 : leng / 24) - 1;
  }
  return dotsPerEdge;
}

// Grows a C-allocated point list to hold `need` points.
bool reserve(LPACPOINT& list, int need) {
  // The request is at least one element, so realloc never sees size zero. When it fails, the old
  // list stays valid and still belongs to the caller.
  auto* grown = static_cast<LPACPOINT>(std::realloc(list, static_cast<size_t>(std::max(need, 1)) * sizeof(ACPOINT)));
  if (!grown) return false;
  list = grown;
  return true;
}

}  // namespace

extern "C" {

// Resets the counts, box and extreme points but not EdgeList, EdgeCnt or MbrEdgeCnt. The list must
// therefore already be null or heap memory with matching counts, since UpdateGroupInfomation
// passes it to realloc.
bool InitialGroupInfo(LPACGROUP g) {
  if (!g) return false;
  g->RegionCnt = 0;
  g->PixelCnt = 0;
  g->SizeAttri = 0;
  g->PhyCoord = kEmptyBox;
  g->LeftPtr.x = 32767, g->RightPtr.x = -32767, g->UpperPtr.y = 32767, g->LowerPtr.y = -32767;
  return true;
}

// Longer side of the box that would hold both. Null input or a still inverted box gives 32767,
// which fails the callers' "smaller than" tests.
int SizeOfMergedGroup(LPACGROUP g, LPACREGION r) {
  if (!g || !r) return 32767;
  ACCOORD box = g->PhyCoord;
  widen(box, r->PhyCoord);
  const int size = std::max(box.x2 - box.x1, box.y2 - box.y1);
  return size < 0 ? 32767 : size;
}

// Appends evenly spaced points strictly between the two ends, starting at *PointCnt and advancing
// it. The ends themselves are not added, and the caller must have reserved the room. Ends less
// than 12 apart add nothing, yet count as success.
bool CreatePseudoEdge(LPACPOINT PointList, int* PointCnt, LPACPOINT pt1, LPACPOINT pt2, int DotsPerEdge) {
  if (!PointList || !PointCnt || !pt1 || !pt2 || DotsPerEdge <= 0) return false;
  if (DistanceBetween(pt1, pt2) < 12) return true;
  const int w = pt2->x - pt1->x, h = pt2->y - pt1->y;
  int sections = DotsPerEdge + 1, dx = w / sections, dy = h / sections, dots = DotsPerEdge;
  // Steps under 25 would crowd the points, so the edge is split again by its length. A horizontal
  // edge of 380 with 18 dots has steps of 380/19 = 20; it becomes 380/24 = 15 sections, giving 14
  // dots at steps of 25. Lengths below 48 get one midpoint.
  if (std::max(std::abs(dx), std::abs(dy)) < 25) {
    const int leng = static_cast<int>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
    sections = leng < 48 ? 2 : leng / 24;
    dx = w / sections, dy = h / sections, dots = sections - 1;
  }
  for (int k = 1; k <= dots; ++k)
    PointList[(*PointCnt)++] = ACPOINT{static_cast<short>(pt1->x + k * dx), static_cast<short>(pt1->y + k * dy)};
  return true;
}

// Appends the half-open range start to end after the *DestCnt entries already there, without
// checking the room in DestList.
bool PrepareWorkingBuffer(LPACPOINT SrcList, int start, int end, LPACPOINT DestList, int* DestCnt) {
  if (!SrcList || !DestList || !DestCnt) return false;
  for (int k = start; k < end; ++k) DestList[(*DestCnt)++] = SrcList[k];
  return true;
}

// Adds one region to a group's box, pixel count and extreme points and, on request, rebuilds the
// group's outline. The first MbrEdgeCnt entries of EdgeList are pseudo points collected from
// members and persist between calls; the rest, up to EdgeCnt, is a tail derived from the extremes
// and is rewritten each time. A region without edges is refused before anything changes.
bool UpdateGroupInfomation(LPACGROUP g, LPACREGION r, bool bAddPseudoEdge) {
  if (!g || !r || !r->EdgeList || r->EdgeCnt <= 0) return false;
  widen(g->PhyCoord, r->PhyCoord);
  g->PixelCnt += r->PixelCnt;
  for (int k = 0; k < r->EdgeCnt; ++k) {
    const ACPOINT p = r->EdgeList[k];
    // The comparisons include equality, so among points level with each other the last one in the
    // list becomes the extreme.
    if (p.x <= g->LeftPtr.x) g->LeftPtr = p;
    if (p.x >= g->RightPtr.x) g->RightPtr = p;
    if (p.y <= g->UpperPtr.y) g->UpperPtr = p;
    if (p.y >= g->LowerPtr.y) g->LowerPtr = p;
  }
  if (!bAddPseudoEdge) return true;
  // All six pairs of the four extremes: the sides and both diagonals of the quadrilateral they
  // span.
  ACPOINT ends[6][2] = {{g->LeftPtr, g->UpperPtr},  {g->LeftPtr, g->RightPtr},  {g->LeftPtr, g->LowerPtr},
                        {g->UpperPtr, g->RightPtr}, {g->UpperPtr, g->LowerPtr}, {g->RightPtr, g->LowerPtr}};
  // Grown to hold every point this call adds.
  int need = g->MbrEdgeCnt + std::max(r->PseudoCnt, 0) + 4;
  for (auto& e : ends) need += pseudoDots(e[0], e[1], 18);
  // When this fails the box, pixel count and extremes already include the region; only the outline
  // remains as it was.
  if (!reserve(g->EdgeList, need)) return false;
  // Writes from MbrEdgeCnt on, over the old tail, which described the extremes before this region
  // joined.
  if (r->PseudoList && r->PseudoCnt > 0) PrepareWorkingBuffer(r->PseudoList, 0, r->PseudoCnt, g->EdgeList, &g->MbrEdgeCnt);
  // The tail is counted in n alone. Advancing MbrEdgeCnt over it would keep outdated extremes in
  // the outline for good.
  int n = g->MbrEdgeCnt;
  for (const ACPOINT& p : {g->LeftPtr, g->RightPtr, g->UpperPtr, g->LowerPtr}) g->EdgeList[n++] = p;
  for (auto& e : ends) CreatePseudoEdge(g->EdgeList, &n, &e[0], &e[1], 18);
  g->EdgeCnt = n;
  return true;
}

// Compares every pair, so the cost is n1 times n2; callers screen by boxes first. An empty list
// leaves the result at 32767.
int CalculateShortestDistanceBetweenTwoEdgeLists(LPACPOINT l1, int n1, LPACPOINT l2, int n2) {
  if (!l1 || !l2) return 32767;
  int best = 32767;
  for (int i = 0; i < n1; ++i)
    for (int j = 0; j < n2; ++j) best = std::min(best, DistanceBetween(&l1[i], &l2[j]));
  return best;
}

namespace {

// Separation of two boxes along the axis where they lie farther apart; negative when they overlap
// on both. With x ranges 0 to 10 and 25 to 40 and overlapping y ranges, the result is 25 - 10 =
// 15.
int boxGap(const ACCOORD& a, const ACCOORD& b) {
  const int xgap = std::max(a.x1, b.x1) - std::min(a.x2, b.x2), ygap = std::max(a.y1, b.y1) - std::min(a.y2, b.y2);
  return std::max(xgap, ygap);
}

}  // namespace

// The box gap spares the pairwise search for distant regions. A result above ThRgnGap may be just
// that gap, so it is fit for comparing with limits up to ThRgnGap but not as an exact distance.
int CalculateShortestDistanceBetweenTwoRegions(LPACREGION r1, LPACREGION r2, int ThRgnGap) {
  if (!r1 || !r2) return 32767;
  const int gap = boxGap(r1->PhyCoord, r2->PhyCoord);
  if (gap > ThRgnGap) return gap;
  return CalculateShortestDistanceBetweenTwoEdgeLists(r1->EdgeList, r1->EdgeCnt, r2->EdgeList, r2->EdgeCnt);
}

// Measures to the group's EdgeList, that is to its pseudo outline and extremes rather than to its
// members' real edges. Once that list has been freed, groups with close boxes get 32767.
int CalculateShortestDistanceBetweenGroupAndRegion(LPACGROUP g, LPACREGION r, int ThRgnGap) {
  if (!g || !r) return 32767;
  const int gap = boxGap(g->PhyCoord, r->PhyCoord);
  if (gap > ThRgnGap) return gap;
  return CalculateShortestDistanceBetweenTwoEdgeLists(g->EdgeList, g->EdgeCnt, r->EdgeList, r->EdgeCnt);
}

// Projects the points on axes turned by theta, in radians, and returns the extent along each.
// Points (0,0) and (10,10) at 45 degrees span about 14.1 along the first axis and 0 along the
// second. An empty list reports 10000 for both and returns false.
bool GetRangeOfBothAxis(LPACPOINT EdgeList, int EdgeCnt, float theta, float* Xrange, float* Yrange) {
  if (!EdgeList || EdgeCnt <= 0) {
    if (Xrange) *Xrange = 10000.0f;
    if (Yrange) *Yrange = 10000.0f;
    return false;
  }
  const float c = std::cos(theta), s = std::sin(theta);
  float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f, ymax = -1e30f;
  for (int k = 0; k < EdgeCnt; ++k) {
    const float x = EdgeList[k].x, y = EdgeList[k].y;
    const float u = x * c + y * s, v = -x * s + y * c;
    xmin = std::min(xmin, u), xmax = std::max(xmax, u), ymin = std::min(ymin, v), ymax = std::max(ymax, v);
  }
  if (Xrange) *Xrange = xmax - xmin;
  if (Yrange) *Yrange = ymax - ymin;
  return true;
}

// End is exclusive. The strict comparison lets the lowest index win a tie.
int GetMinimumPosition(float* Array, int Start, int End) {
  int at = Start;
  for (int k = Start; Array && k < End; ++k)
    if (Array[k] < Array[at]) at = k;
  return at;
}

// Scales one bin. A ring wraps by a single length, so with 18 bins index 18 becomes 0 and -1
// becomes 17; an index still outside is ignored and returns false.
bool UpdateAccumulator(float* Array, int ArraySize, int Index, float factor, bool bRing) {
  if (!Array || ArraySize < 1) return false;
  if (bRing) {
    if (Index >= ArraySize) Index -= ArraySize;
    else if (Index < 0) Index += ArraySize;
  }
  if (Index < 0 || Index >= ArraySize) return false;
  Array[Index] *= factor;
  return true;
}

// Finds the bin of an angle and the adjacent bin on the side it leans to. With base 0 and grid 10,
// 37 degrees sits at 3.7 and gives bin 3 with neighbour +1, while 32 degrees gives bin 3 with
// neighbour -1.
bool GetTargetAccumulator(float Angle, float BaseAngle, float, float grid, int* Index, int* Neighbor) {
  if (grid == 0) return false;
  float d = Angle - BaseAngle;
  if (d >= 180) d -= 180;
  else if (d <= -180) d += 180;
  const float pos = d / grid;
  const int index = static_cast<int>(pos);
  if (Index) *Index = index;
  if (Neighbor) *Neighbor = pos - static_cast<float>(index) > 0.5f ? 1 : -1;
  return true;
}

// Lets known angles vote by shrinking their bins, since the search picks the smallest score. Power
// 2 multiplies by 0.9 and power 5 by 0.75, so a stronger vote pulls harder.
bool ModifyAccumulatorByExtraInfo(float* Array, int ArraySize, float BaseAngle, float grid, LPACEXTRAINFO ExtraInfo,
                                  int ExtraCnt, bool bRing) {
  if (!Array || !ExtraInfo || ExtraCnt <= 0) return false;
  for (int v = 0; v < ExtraCnt; ++v) {
    float factor = 1.0f - 0.05f * static_cast<float>(ExtraInfo[v].Power);
    // The sides of a rectangle run in two perpendicular directions, so each vote also counts 90
    // degrees away, folded back: 120 yields 30, and 30 yields 120.
    const float a1 = ExtraInfo[v].SkewAngle, a2 = a1 > 90 ? a1 - 90 : a1 + 90;
    for (float a : {a1, a2}) {
      int index = 0, neighbor = 0;
      GetTargetAccumulator(a, BaseAngle, 0, grid, &index, &neighbor);
      UpdateAccumulator(Array, ArraySize, index, factor, bRing);
      UpdateAccumulator(Array, ArraySize, index + neighbor, factor, bRing);
      factor *= 1.01f;  // the perpendicular weighs slightly less
    }
  }
  return true;
}

// Searches for the rotation, in degrees, at which the points fit the tightest box: 10 degree steps
// over the half circle, then 1 degree and 0.1 degree steps around the best so far. Without points
// all ranges read 10000, so only the votes separate the bins.
float GetSkewedAngleFromEdgeList(LPACPOINT NormalList, int NormalCnt, LPACEXTRAINFO ExtraInfo, int ExtraCnt) {
  float acc[30];
  float grid = 10, base = 0;
  for (int n = 0; n < 18; ++n) {
    float xr = 0, yr = 0;
    GetRangeOfBothAxis(NormalList, NormalCnt, static_cast<float>(n) * 10 / 57.296f, &xr, &yr);
    acc[n] = yr;
  }
  // The coarse bins cover 180 degrees and close on themselves, hence the ring. The finer windows
  // have real ends and must not wrap.
  ModifyAccumulatorByExtraInfo(acc, 18, 0, grid, ExtraInfo, ExtraCnt, true);
  base += static_cast<float>(GetMinimumPosition(acc, 0, 18)) * grid;
  grid /= 10;
  while (grid >= 0.1f) {
    // Thirty bins reach 15 steps below the base and 14 above. At 1 degree that is wider than one
    // coarse step, so a coarse choice one bin off can still be corrected.
    for (int n = -15; n <= 14; ++n) {
      float xr = 0, yr = 0;
      GetRangeOfBothAxis(NormalList, NormalCnt, (base + static_cast<float>(n) * grid) / 57.296f, &xr, &yr);
      // The coarse pass scored the extent across one axis; here the box area decides.
      acc[n + 15] = xr * yr;
    }
    // Bin 0 stands for base - 15 * grid, the same origin as in the loop above. Changing one
    // without the other would shift the votes to wrong angles.
    ModifyAccumulatorByExtraInfo(acc, 30, base - 15 * grid, grid, ExtraInfo, ExtraCnt, false);
    base += static_cast<float>(GetMinimumPosition(acc, 0, 30) - 15) * grid;
    grid /= 10;
  }
  return base;
}

// Widens coord by the points of both lists, turned by angle degrees. It never resets coord, so the
// caller seeds it with an empty box or one to be extended.
bool UpdateLogicalBoundaryInformation(LPACPOINT EdgeList, int EdgeCnt, LPACPOINT XtrList, int XtrCnt, float angle,
                                      LPACCOORD coord) {
  if (!EdgeList || !coord) return false;
  const float theta = angle / 57.296f, s = std::sin(theta), c = std::cos(theta);
  const auto add = [&](const ACPOINT& p) {
    const float x = p.x, y = p.y;
    // The cast truncates toward zero: 4.9 becomes 4 and -4.9 becomes -4.
    const auto lx = static_cast<short>(static_cast<int>(x * c + y * s));
    const auto ly = static_cast<short>(static_cast<int>(-x * s + y * c));
    coord->x1 = std::min(coord->x1, lx), coord->x2 = std::max(coord->x2, lx);
    coord->y1 = std::min(coord->y1, ly), coord->y2 = std::max(coord->y2, ly);
  };
  for (int k = 0; k < EdgeCnt; ++k) add(EdgeList[k]);
  if (XtrList && XtrCnt > 0)
    for (int k = 0; k < XtrCnt; ++k) add(XtrList[k]);
  return true;
}

// Finds the common angle of the listed regions and, if coord is given, their box at that angle.
// RegionMember holds indexes into RegionInfo and is not range-checked. Null tables return 0 and
// leave coord untouched.
float DetectSingleGroupAngle(int* RegionMember, int MemberCnt, LPACREGION RegionInfo, bool bPseudoEdge,
                             LPACEXTRAINFO ExtraChildInfo, int ExtraChildCnt, LPACCOORD coord) {
  if (!RegionMember || !RegionInfo) return 0;
  std::vector<ACPOINT> normal, extra;
  std::vector<ACEXTRAINFO> votes;
  if (ExtraChildInfo && ExtraChildCnt > 0) votes.assign(ExtraChildInfo, ExtraChildInfo + ExtraChildCnt);
  const auto append = [](std::vector<ACPOINT>& to, const AC_REGION_REC& r) {
    if (r.EdgeList && r.EdgeCnt > 0) to.insert(to.end(), r.EdgeList, r.EdgeList + r.EdgeCnt);
  };
  for (int k = 0; k < MemberCnt; ++k) {
    const AC_REGION_REC& r = RegionInfo[RegionMember[k]];
    // Regions without one of these shape bits, or with Rsize below 2, have no vote of their own;
    // only their edge points influence the angle.
    if (!(r.Shape & (2 | 4 | 16)) || r.Rsize < 2) {
      append(normal, r);
      continue;
    }
    // Rsize sets the strength of the vote: 2 gives power 1, 4 gives power 5, and other values give
    // 3.
    votes.push_back(ACEXTRAINFO{r.SkewAngle, r.Rsize == 2 ? 1 : r.Rsize == 4 ? 5 : 3});
    // Edges in extra do not take part in the angle search but still count toward the box below.
    append(r.Shape & 4 ? normal : extra, r);
  }
  if (bPseudoEdge)
    for (int k = 0; k < MemberCnt; ++k) {
      const AC_REGION_REC& r = RegionInfo[RegionMember[k]];
      if (r.bConcave && r.PseudoList && r.PseudoCnt > 0) normal.insert(normal.end(), r.PseudoList, r.PseudoList + r.PseudoCnt);
    }
  const float angle = GetSkewedAngleFromEdgeList(normal.data(), static_cast<int>(normal.size()), votes.data(),
                                                 static_cast<int>(votes.size()));
  if (coord) {
    *coord = kEmptyBox;
    // An empty vector may return a null pointer, which UpdateLogicalBoundaryInformation rejects.
    // The dummy point, passed with count 0, keeps the extra points from being lost.
    ACPOINT none{0, 0};
    UpdateLogicalBoundaryInformation(normal.empty() ? &none : normal.data(), static_cast<int>(normal.size()),
                                     extra.data(), static_cast<int>(extra.size()), angle, coord);
  }
  return angle;
}

// Grows each group from a seed region by adding near regions as long as the result could still be
// one object. GroupInfo needs room for as many groups as there are regions with Rsize above 1,
// since each may stay alone. Smaller regions keep GroupID -1.
bool MergeRegionsByLimitationGap(LPACGROUP GroupInfo, int* GroupIdx, LPACREGION RegionInfo, int RegionCnt,
                                 LPACLIMITATION l, int) {
  if (!GroupInfo || !GroupIdx || !RegionInfo || !l) return false;
  for (int i = 0; i < RegionCnt; ++i) RegionInfo[i].GroupID = -1;
  const int thShort = static_cast<int>(l->NrmShortSide * 1.1), thLong = static_cast<int>(l->NrmLongSide * 1.1);
  // Size limits for upright boxes of turned objects: a square turned 45 degrees has a box 1.414
  // times its side. With a short side of 157 and a long side of 262, the limits are 222 and 370.
  const int thSmallSize = static_cast<int>(l->NrmShortSide * 1.4142135623730951);
  const int thLargeSize = static_cast<int>(l->NrmLongSide * 1.4142135623730951);
  // With MinGap 37, regions join below a distance of 14, and box gaps above 28 skip the point
  // search.
  const int thGap = static_cast<int>(l->MinGap * 0.4), thRgnGap = 2 * thGap;
  int groups = 0;
  for (int i = 0; i < RegionCnt; ++i) {
    if (RegionInfo[i].GroupID != -1 || RegionInfo[i].Rsize <= 1) continue;
    AC_GROUP_REC& g = GroupInfo[groups];
    InitialGroupInfo(&g);
    RegionInfo[i].GroupID = groups;
    g.RegionMember[g.RegionCnt++] = i;
    UpdateGroupInfomation(&g, &RegionInfo[i], true);
    // RegionCnt rises inside this loop, so newly joined regions are visited in turn and the group
    // spreads through chains of neighbours.
    for (int k = 0; k < g.RegionCnt && k <= 299; ++k) {
      const int n = g.RegionMember[k];
      for (int m = 0; m < RegionCnt; ++m) {
        if (m == n || RegionInfo[m].GroupID != -1 || RegionInfo[m].Rsize <= 1) continue;
        int gap = CalculateShortestDistanceBetweenTwoRegions(&RegionInfo[n], &RegionInfo[m], thRgnGap);
        // A region too far from member n may still be near the group's outline, for example inside
        // the hollow of a concave shape.
        if (gap >= thGap) gap = CalculateShortestDistanceBetweenGroupAndRegion(&g, &RegionInfo[m], thRgnGap);
        if (gap >= thGap) continue;
        const int leng = SizeOfMergedGroup(&g, &RegionInfo[m]);
        bool join = leng < thSmallSize;
        // Too long for the quick test but possibly a tilted object: the members plus the candidate
        // are deskewed on trial, and the resulting box must fit both limits.
        if (!join && leng < thLargeSize) {
          std::vector<int> members(g.RegionMember, g.RegionMember + g.RegionCnt);
          members.push_back(m);
          ACCOORD box = kEmptyBox;
          DetectSingleGroupAngle(members.data(), static_cast<int>(members.size()), RegionInfo, false, nullptr, 0, &box);
          const int w = box.x2 - box.x1 + 1, h = box.y2 - box.y1 + 1;
          join = std::min(w, h) < thShort && std::max(w, h) < thLong;
        }
        if (join) {
          g.RegionMember[g.RegionCnt++] = m;
          UpdateGroupInfomation(&g, &RegionInfo[m], true);
          RegionInfo[m].GroupID = groups;
        }
        if (g.RegionCnt > 299) break;
      }
    }
    ++groups;
  }
  for (int k = 0; k < groups; ++k) {
    AC_GROUP_REC& g = GroupInfo[k];
    // The outline serves only while the group grows. Clearing the pointer after the free also lets
    // later passes copy group records without two of them owning one list.
    std::free(g.EdgeList);
    g.EdgeList = nullptr;
    g.EdgeCnt = g.MbrEdgeCnt = 0;
    g.SkewAngle = DetectSingleGroupAngle(g.RegionMember, g.RegionCnt, RegionInfo, false, nullptr, 0, &g.LogCoord);
  }
  *GroupIdx = groups;
  return true;
}

// Moves over the members, pixel count and upright box only. The caller must empty g1 and, where
// they may change, refresh the angle, deskewed box and corners of g0.
bool MergeTwoGroups(LPACGROUP g0, LPACGROUP g1) {
  if (!g0 || !g1) return false;
  // The member table holds 300 regions: a merge that would pass it is refused.
  if (g0->RegionCnt + g1->RegionCnt > AC_MAX_REGION_MEMBER) return false;
  std::copy(g1->RegionMember, g1->RegionMember + g1->RegionCnt, g0->RegionMember + g0->RegionCnt);
  g0->RegionCnt += g1->RegionCnt;
  g0->PixelCnt += g1->PixelCnt;
  widen(g0->PhyCoord, g1->PhyCoord);
  return true;
}

// Counts the polygon sides crossed to the left of the point; an odd number means inside. Fewer
// than four corners are refused.
bool PointInPolygon(LPACPOINT pt, LPACPOINT polygon, int pcnt) {
  if (!pt || !polygon || pcnt <= 3) return false;
  int crossings = 0;
  for (int i = 0; i < pcnt; ++i) {
    const ACPOINT a = polygon[i], b = polygon[(i + 1) % pcnt];
    const int x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    // One end of the range is open, so a corner shared by two sides is not counted twice. Level
    // sides never pass, which keeps y2 - y1 below from being zero.
    if (std::min(y1, y2) < pt->y && pt->y <= std::max(y1, y2)) {
      const int xc = x2 - ((y2 - pt->y) * (x2 - x1)) / (y2 - y1);
      if (xc < pt->x) ++crossings;
    }
  }
  return crossings % 2 == 1;
}

// Tests only the four extreme points of s against the corners of l, pushed outward by tol. The
// corners are listed around the outline, UL, LL, LR, UR; another order would make the sides cross.
bool GroupInsideGroup(LPACGROUP s, LPACGROUP l, int tol) {
  if (!s || !l) return false;
  DetectFourCornerOfSingleGroupByLogical(l);
  ACPOINT poly[4] = {{static_cast<short>(l->UL.x - tol), static_cast<short>(l->UL.y - tol)},
                     {static_cast<short>(l->LL.x - tol), static_cast<short>(l->LL.y + tol)},
                     {static_cast<short>(l->LR.x + tol), static_cast<short>(l->LR.y + tol)},
                     {static_cast<short>(l->UR.x + tol), static_cast<short>(l->UR.y - tol)}};
  for (ACPOINT p : {s->LeftPtr, s->RightPtr, s->UpperPtr, s->LowerPtr})
    if (!PointInPolygon(&p, poly, 4)) return false;
  return true;
}

// Moves each group into the first other group that contains it. A parent may later move into its
// own parent and takes its children along.
bool MergeSmallGroupWithParents(LPACGROUP g, int n, LPACLIMITATION l, LPACREGION) {
  if (!g || !l) return false;
  for (int k = 0; k < n; ++k) g[k].used = g[k].RegionCnt == 0;
  const int tol = l->MinGap / 6;
  for (int i = 0; i < n; ++i) {
    if (g[i].used) continue;
    for (int j = 0; j < n; ++j) {
      if (j == i || g[j].used) continue;
      // A merge refused for a full member table does not end the search; the next candidate is
      // tried.
      if (GroupInsideGroup(&g[i], &g[j], tol) && MergeTwoGroups(&g[j], &g[i])) {
        g[i].RegionCnt = 0;
        g[i].used = 1;
        break;
      }
    }
  }
  return true;
}

// Compares each side of one outline with each side of the other, so the corners of both groups
// must be up to date.
bool BeOverlapedGroups(LPACGROUP g0, LPACGROUP g1) {
  if (!g0 || !g1) return false;
  ACPOINT a[4][2] = {{g0->UL, g0->UR}, {g0->LL, g0->LR}, {g0->UL, g0->LL}, {g0->UR, g0->LR}};
  ACPOINT b[4][2] = {{g1->UL, g1->UR}, {g1->LL, g1->LR}, {g1->UL, g1->LL}, {g1->UR, g1->LR}};
  for (auto& s : a)
    for (auto& t : b)
      if (GetJunctionOfTwoLineSegments(&s[0], &s[1], &t[0], &t[1], 0, nullptr)) return true;
  return false;
}

bool FindOverlappedGroups(LPACGROUP g, int n) {
  if (!g) return false;
  for (int k = 0; k < n; ++k) {
    DetectFourCornerOfSingleGroupByLogical(&g[k]);
    g[k].Style = 0;
  }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (BeOverlapedGroups(&g[i], &g[j])) g[i].Style |= 16, g[j].Style |= 16;
  return true;
}

// Decides whether two groups can be one object: upright box first, then deskewed box, then the
// distance between members, from cheap to costly. On success g0's LogCoord already holds the joint
// box, so the caller should merge at once. Alpha is written whenever the angle was computed, even
// for a refusal.
bool ShouldBeMerge(LPACGROUP g0, LPACGROUP g1, int ThLong, int ThShort, int ThGap, LPACREGION RegionInfo, float* Alpha) {
  if (!g0 || !g1 || !RegionInfo) return false;
  const int leng1 = static_cast<int>(std::sqrt(static_cast<double>(ThLong) * ThLong + static_cast<double>(ThShort) * ThShort));
  // Height of the upright box of a ThLong by ThShort rectangle whose diagonal lies along an axis.
  // For 400 by 300 the diagonal is 500 and this is 240000 / 500 = 480.
  const int leng2 = leng1 > 0 ? 2 * ThLong * ThShort / leng1 : 0;
  ACCOORD box = g0->PhyCoord;
  widen(box, g1->PhyCoord);
  const int dx = box.x2 - box.x1, dy = box.y2 - box.y1;
  if (!(std::max(dx, dy) <= leng1 && std::min(dx, dy) <= leng2)) return false;
  // The joint member table would pass its 300 entries: not one object here.
  if (g0->RegionCnt + g1->RegionCnt > AC_MAX_REGION_MEMBER) return false;
  std::vector<ACEXTRAINFO> votes;
  // Groups whose angles nearly agree both vote for them, which steadies the joint search;
  // otherwise the points alone decide.
  if (std::fabs(g0->SkewAngle - g1->SkewAngle) < 5.0f) votes = {{g0->SkewAngle, 2}, {g1->SkewAngle, 2}};
  std::vector<int> members(g0->RegionMember, g0->RegionMember + g0->RegionCnt);
  members.insert(members.end(), g1->RegionMember, g1->RegionMember + g1->RegionCnt);
  ACCOORD coord = kEmptyBox;
  const float angle = DetectSingleGroupAngle(members.data(), static_cast<int>(members.size()), RegionInfo, true,
                                             votes.data(), static_cast<int>(votes.size()), &coord);
  bool yes = false;
  const int ldx = coord.x2 - coord.x1, ldy = coord.y2 - coord.y1;
  if (std::max(ldx, ldy) <= ThLong && std::min(ldx, ldy) <= ThShort) {
    int minGap = 32767;
    // Twice ThGap as the screen cannot change the verdict: a box gap returned in place of a
    // distance is already above ThGap.
    for (int a = 0; a < g0->RegionCnt; ++a)
      for (int b = 0; b < g1->RegionCnt; ++b)
        minGap = std::min(minGap, CalculateShortestDistanceBetweenTwoRegions(&RegionInfo[g0->RegionMember[a]],
                                                                             &RegionInfo[g1->RegionMember[b]], 2 * ThGap));
    if (minGap <= ThGap) {
      yes = true;
      g0->LogCoord = coord;
    }
  }
  if (Alpha) *Alpha = angle;
  return yes;
}

// Joins groups whose outlines cross, if ShouldBeMerge agrees. Tolerance 0.2 raises a long limit of
// 262 to 314.
bool MergeOverlapedGroups(LPACGROUP g, int n, LPACLIMITATION l, LPACREGION RegionInfo, float Tolerance) {
  if (!g || !l) return false;
  Tolerance = std::max(Tolerance, 0.0f);
  const int thLong = l->NrmLongSide, thShort = l->NrmShortSide, thGap = 3 * l->MinGap;
  for (int k = 0; k < n; ++k) {
    g[k].used = g[k].RegionCnt == 0;
    if (!g[k].used) DetectFourCornerOfSingleGroupByLogical(&g[k]);
  }
  // A grown group can cross others it missed before, so passes repeat until one changes nothing.
  // Each merge empties a group, which bounds the repeats.
  for (bool merged = true; merged;) {
    merged = false;
    for (int i = 0; i < n; ++i) {
      if (g[i].used) continue;
      for (int j = 0; j < n; ++j) {
        if (j == i || g[j].used || !BeOverlapedGroups(&g[i], &g[j])) continue;
        const float ratio = Tolerance + 1.0f;
        float alpha = 0;
        if (ShouldBeMerge(&g[i], &g[j], static_cast<int>(static_cast<float>(thLong) * ratio),
                          static_cast<int>(static_cast<float>(thShort) * ratio), thGap, RegionInfo, &alpha) &&
            MergeTwoGroups(&g[i], &g[j])) {
          // The new angle is stored before the corners are refreshed; the next overlap test reads
          // those corners.
          g[i].SkewAngle = alpha;
          DetectFourCornerOfSingleGroupByLogical(&g[i]);
          g[j].RegionCnt = 0;
          g[j].used = 1;
          merged = true;
        }
      }
    }
  }
  return true;
}

// Picks the unused group with the largest deskewed area, the lower index on a tie. It returns
// false and leaves the outputs alone when none is left, which ends the loop in
// MergeLargeGroupWithNeighborhood.
bool FindGroupWithMaxRectangle(LPACGROUP g, int n, int* pos, int* MaxLeng, int* MinLeng) {
  if (!g) return false;
  long best = -32767;
  int at = -1;
  for (int k = 0; k < n; ++k) {
    if (g[k].used) continue;
    const long area = long{g[k].LogCoord.x2 - g[k].LogCoord.x1} * (g[k].LogCoord.y2 - g[k].LogCoord.y1);
    if (area > best) best = area, at = k;
  }
  if (at < 0) return false;
  const int dx = g[at].LogCoord.x2 - g[at].LogCoord.x1, dy = g[at].LogCoord.y2 - g[at].LogCoord.y1;
  if (pos) *pos = at;
  if (MaxLeng) *MaxLeng = std::max(dx, dy);
  if (MinLeng) *MinLeng = std::min(dx, dy);
  return true;
}

// Takes groups from largest to smallest and lets each absorb neighbours that need not overlap it.
// The used flag here also means "already tried as the centre".
bool MergeLargeGroupWithNeighborhood(LPACGROUP g, int n, LPACLIMITATION l, LPACREGION RegionInfo, float Tolerance) {
  if (!g || !l) return false;
  Tolerance = std::max(Tolerance, 0.0f);
  const int thLengLong = static_cast<int>(l->NrmLongSide * 1.2), thLengShort = static_cast<int>(l->NrmShortSide * 1.2);
  const int lrgLong = static_cast<int>(l->NrmLongSide * 0.8), lrgShort = static_cast<int>(l->NrmShortSide * 0.8);
  const int thLengGap = 3 * l->MinGap, thLengObj = l->MinGap, thWidthObj = l->MinGap / 4;
  for (int k = 0; k < n; ++k) g[k].used = g[k].RegionCnt == 0;
  int cur = 0, longSide = 0, shortSide = 0;
  while (FindGroupWithMaxRectangle(g, n, &cur, &longSide, &shortSide)) {
    g[cur].used = 1;
    // Judged once when the group is picked; growth in the loop below counts only after it has been
    // picked again.
    const bool huge = longSide > static_cast<int>(lrgLong * 1.1) && shortSide > static_cast<int>(lrgShort * 1.1);
    const bool large = longSide > lrgLong && shortSide > lrgShort;
    for (int j = 0; j < n; ++j) {
      if (j == cur || g[j].used) continue;
      const int dx = g[j].LogCoord.x2 - g[j].LogCoord.x1, dy = g[j].LogCoord.y2 - g[j].LogCoord.y1;
      const bool small = std::max(dx, dy) < thLengObj || std::min(dx, dy) < thWidthObj;
      const float ratio = large && small ? Tolerance * 0.6f + 1.0f : Tolerance + 1.0f;
      // The nearer a group is to full size, the less it may reach. With MinGap 37 the gap limit is
      // 111, 37 for a small neighbour, and 1 once the group is huge.
      const int factor = huge ? 100 : small ? 3 : 1;
      float alpha = 0;
      if (ShouldBeMerge(&g[cur], &g[j], static_cast<int>(static_cast<float>(thLengLong) * ratio),
                        static_cast<int>(static_cast<float>(thLengShort) * ratio), thLengGap / factor, RegionInfo, &alpha) &&
          MergeTwoGroups(&g[cur], &g[j])) {
        g[cur].SkewAngle = alpha;
        g[cur].used = 0;  // it may grow further
        g[j].RegionCnt = 0;
        g[j].used = 1;
      }
    }
  }
  return true;
}

// Runs the group merges on a copy, so a failed allocation leaves GroupInfo and *GroupIdx as they
// were.
bool MergeGroupsFromLargeToSmall(LPACGROUP GroupInfo, int* GroupIdx, LPACREGION RegionInfo, int, LPACLIMITATION l,
                                 int ContentsOfImage) {
  if (!GroupInfo || !GroupIdx || !l || !RegionInfo) return false;
  const int n = *GroupIdx;
  std::vector<AC_GROUP_REC> work;
  try {
    work.assign(GroupInfo, GroupInfo + n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  constexpr float tolerance = 0.2f;
  AC_GROUP_REC* g = work.data();
  MergeSmallGroupWithParents(g, n, l, RegionInfo);
  MergeOverlapedGroups(g, n, l, RegionInfo, tolerance);
  // The two steps swap order for content 2: contained groups are absorbed before neighbours are
  // joined, and remaining overlaps are marked in Style.
  if (ContentsOfImage != 2) {
    MergeLargeGroupWithNeighborhood(g, n, l, RegionInfo, tolerance);
    MergeSmallGroupWithParents(g, n, l, RegionInfo);
  } else {
    MergeSmallGroupWithParents(g, n, l, RegionInfo);
    MergeLargeGroupWithNeighborhood(g, n, l, RegionInfo, tolerance);
    FindOverlappedGroups(g, n);
  }
  int kept = 0;
  // Packs the survivors to the front in their old order. Entries past the new count are stale.
  for (const auto& group : work)
    if (group.RegionCnt > 0) GroupInfo[kept++] = group;
  *GroupIdx = kept;
  return true;
}

// Rebuilds the boxes and extreme points of each group at its final SkewAngle, from the regions'
// original edges for the deskewed box. Each member's LogCoord is rewritten in the group's frame
// too.
bool UpdateCoordinateOfGroups(LPACGROUP GroupInfo, int GroupIdx, LPACREGION RegionInfo, int, bool bAdjust) {
  if (!GroupInfo || !RegionInfo) return false;
  for (int k = 0; k < GroupIdx; ++k) {
    AC_GROUP_REC& g = GroupInfo[k];
    if (g.RegionCnt <= 0) continue;
    // Later steps only widen, so without this reset the boxes of earlier angles would remain
    // inside the result.
    g.PhyCoord = g.LogCoord = kEmptyBox;
    g.LeftPtr.x = 32767, g.RightPtr.x = -32767, g.UpperPtr.y = 32767, g.LowerPtr.y = -32767;
    for (int m = 0; m < g.RegionCnt; ++m) {
      AC_REGION_REC& r = RegionInfo[g.RegionMember[m]];
      r.LogCoord = kEmptyBox;
      UpdateLogicalBoundaryInformation(r.OriEdgeList, r.OriEdgeCnt, nullptr, 0, g.SkewAngle, &r.LogCoord);
      widen(g.LogCoord, r.LogCoord);
      UpdateGroupInfomation(&g, &r, false);
    }
    // Pulls the two low sides in by one: 10 to 50 becomes 11 to 50.
    if (bAdjust) ++g.LogCoord.x1, ++g.LogCoord.y1;
  }
  return true;
}

}  // extern "C"
