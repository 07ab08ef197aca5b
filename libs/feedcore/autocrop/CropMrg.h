/* The cropping engine's merging stage: regions gathered into groups, one
 * group per object, each with its skew angle and deskewed box. */
#ifndef LIBS_FEEDCORE_AUTOCROP_CROPMRG_H
#define LIBS_FEEDCORE_AUTOCROP_CROPMRG_H

#include "libs/feedcore/autocrop/Immerse.h"
#include "libs/feedcore/autocrop/border.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Declares the merging stage with C linkage, from the first grouping of regions to the final
   boxes. MergeRegionsByLimitationGap fills GroupInfo and its count, MergeGroupsFromLargeToSmall
   reduces both in place, and UpdateCoordinateOfGroups works on what remains. All three take the
   same RegionInfo table, which the groups refer to by index. */
bool MergeRegionsByLimitationGap(LPACGROUP GroupInfo, int* GroupIdx, LPACREGION RegionInfo, int RegionCnt,
                                 LPACLIMITATION Limitation, int ContentsOfImage);
bool InitialGroupInfo(LPACGROUP Group);
int SizeOfMergedGroup(LPACGROUP Group, LPACREGION Region);
bool UpdateGroupInfomation(LPACGROUP Group, LPACREGION Region, bool bAddPseudoEdge);
/* PointCnt is both input and output: the number of points present, then the number after the new
   ones. */
bool CreatePseudoEdge(LPACPOINT PointList, int* PointCnt, LPACPOINT pt1, LPACPOINT pt2, int DotsPerEdge);
int CalculateShortestDistanceBetweenTwoEdgeLists(LPACPOINT EdgeList1, int EdgeCnt1, LPACPOINT EdgeList2, int EdgeCnt2);
int CalculateShortestDistanceBetweenTwoRegions(LPACREGION R1, LPACREGION R2, int ThRgnGap);
int CalculateShortestDistanceBetweenGroupAndRegion(LPACGROUP Group, LPACREGION Region, int ThRgnGap);
/* GroupIdx must hold the number of groups on entry and receives the number left. */
bool MergeGroupsFromLargeToSmall(LPACGROUP GroupInfo, int* GroupIdx, LPACREGION RegionInfo, int RegionCnt,
                                 LPACLIMITATION Limitation, int ContentsOfImage);
/* Tolerance is a fraction, with negative values taken as 0. Absorbed groups stay in the array with
   RegionCnt 0, so the caller has to skip or remove them. */
bool MergeLargeGroupWithNeighborhood(LPACGROUP GroupInfo, int GroupIdx, LPACLIMITATION Limitation,
                                     LPACREGION RegionInfo, float Tolerance);
bool MergeOverlapedGroups(LPACGROUP GroupInfo, int GroupIdx, LPACLIMITATION Limitation, LPACREGION RegionInfo,
                          float Tolerance);
bool BeOverlapedGroups(LPACGROUP G0, LPACGROUP G1);
bool FindOverlappedGroups(LPACGROUP GroupInfo, int GroupIdx);
bool MergeTwoGroups(LPACGROUP G0, LPACGROUP G1);
bool ShouldBeMerge(LPACGROUP G0, LPACGROUP G1, int ThLong, int ThShort, int ThGap, LPACREGION RegionInfo, float* Alpha);
bool FindGroupWithMaxRectangle(LPACGROUP GroupInfo, int GroupIdx, int* pos, int* MaxLeng, int* MinLeng);
bool MergeSmallGroupWithParents(LPACGROUP GroupInfo, int GroupIdx, LPACLIMITATION Limitation, LPACREGION RegionInfo);
/* Also refreshes the corners of LargeGrp, so the call is not read-only. */
bool GroupInsideGroup(LPACGROUP SmallGrp, LPACGROUP LargeGrp, int tol);
bool PointInPolygon(LPACPOINT pt, LPACPOINT polygon, int pcnt);
/* The angle is in degrees. ExtraChildInfo and coord may be null. */
float DetectSingleGroupAngle(int* RegionMember, int MemberCnt, LPACREGION RegionInfo, bool bPseudoEdge,
                             LPACEXTRAINFO ExtraChildInfo, int ExtraChildCnt, LPACCOORD coord);
bool PrepareWorkingBuffer(LPACPOINT SrcList, int start, int end, LPACPOINT DestList, int* DestCnt);
bool UpdateLogicalBoundaryInformation(LPACPOINT EdgeList, int EdgeCnt, LPACPOINT XtrList, int XtrCnt, float angle,
                                      LPACCOORD coord);
bool UpdateCoordinateOfGroups(LPACGROUP GroupInfo, int GroupIdx, LPACREGION RegionInfo, int RegionCnt, bool bAdjust);
float GetSkewedAngleFromEdgeList(LPACPOINT NormalList, int NormalCnt, LPACEXTRAINFO ExtraInfo, int ExtraCnt);
/* Unlike the angles elsewhere in this header, theta is in radians. Either output pointer may be
   null. */
bool GetRangeOfBothAxis(LPACPOINT EdgeList, int EdgeCnt, float theta, float* Xrange, float* Yrange);
int GetMinimumPosition(float* Array, int Start, int End);
bool UpdateAccumulator(float* Array, int ArraySize, int Index, float factor, bool bRing);
bool GetTargetAccumulator(float Angle, float BaseAngle, float Range, float grid, int* Index, int* Neighbor);
/* BaseAngle is the angle of bin 0 and grid the degrees per bin. */
bool ModifyAccumulatorByExtraInfo(float* Array, int ArraySize, float BaseAngle, float grid, LPACEXTRAINFO ExtraInfo,
                                  int ExtraCnt, bool bRing);

#ifdef __cplusplus
}
#endif

#endif
