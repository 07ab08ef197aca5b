/* The cropping engine's first stage: the edge mask of a page on a grid of
 * Scale pixels, the background's grey levels and contrast, and the outline
 * and skew routines the locating stage uses for every object. */
#ifndef LIBS_FEEDCORE_AUTOCROP_EDGE_H
#define LIBS_FEEDCORE_AUTOCROP_EDGE_H

#include "libs/feedcore/autocrop/Cropping.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The mark of a collected cell and of the padding around a working mask. */
#define AC_PAD_MARK 246

/* Holds running sums, with squares beside the plain ones, so that means and spreads can be worked
   out from the counts without a second pass over the pixels. */
typedef struct AC_LAYER {
  long cnt;
  long CntMinus;
  long CntPlus;
  int x1, x2, y1, y2;
  double GrayLevelAcc;
  double LapAccMinus;
  double LapAccPlus;
  double GrayLevelSqrAcc;
  double LapSqrAccMinus;
  double LapSqrAccPlus;
} ACLAYER, *LPACLAYER;

#define AC_LAYER_COUNT 52

/* Returns false before writing to pMask when the depth is unsupported, WidthByte is too short for
   a row, or the mask size does not fit the page: 800 pixels at Scale 4 need 200 cells, and 201 is
   refused. The outermost ring of cells stays out of the statistics, so a uniform 200 x 200 mask
   counts 198 x 198. */
bool FindEdgeInformation(unsigned char* pImg, LPACIMAGEINFO ImgInfo, int Scale, char* pMask, int MaskW, int MaskH,
                         int ContentsOfImage, LPACBACKGROUND BackInfo);
void AccumulateLaplacianValue(unsigned char* pp, unsigned char* p0, unsigned char* p1, unsigned char* p2,
                              unsigned char* p3, unsigned char* p4, unsigned char* p5, unsigned char* p6,
                              unsigned char* p7, int* acc1, int* acc2);
/* A side with too few cells to reach 1/ThArea of the area gets threshold 0. With 100 cells and
   ThArea 16, seven cells of 30 give 30, while a single -50 gives 0. */
bool GetThresholdOfLaplacian(char* pLaplacian, int ImgW, int ImgH, int ThArea, int* ThLapMinus, int* ThLapPlus);
bool CreateMaskByLaplacian(char* pLaplacian, char* pMask, int Width, int Height, int ThMinus, int ThPlus, char Value,
                           bool bExactly);
int AnalyzeDistributionOfEdge(char* pMask, int Width, int Height, int Resolution, int Scale, char Value);
/* Components of up to min(Width, Height) / 20 cells become Result: at 100 x 100, 5 cells go and 6
   stay. */
bool RemoveShortEdge(char* pMask, int Width, int Height, char Target, char Result);
bool SplitLongEdge(char* pMask, int Width, int Height, char Target, char Result);
void RecordListElement(char** Mask, int y, int x, ACPOINT* List, int id);
void FindAllNeighbor(char** Mask, int y, int x, ACPOINT* List, char value, int* ListIdx);
bool GetEdgeListFromPointList(char** Mask, int Width, int Height, int Border, LPACPOINT PointBuff, int PointCnt,
                              bool bCorner, LPACPOINT EdgeList, int* EdgeCnt);
/* Snaps points down to multiples of Scale and keeps first occurrences in order: at Scale 4, (5,7)
   and (6,4) both become (4,4). The caller releases PointList with free. */
bool ResamplingPointList(LPACPOINT PointBuff, int PointCnt, int Scale, LPACPOINT* PointList, int* Count);
bool GetSkewedAngleAndTypeByEdgeList(LPACPOINT EdgeList, int EdgeCnt, LPACLIMITATION Limitation, float* SkewAngle,
                                     unsigned char* type);
bool GetSkewedAngleByOutlineOfRegion(int* Pos, int cnt, char dir, bool bMinimum, float* SkewAngle, int* Length);
bool GetSkewedAngleAndTypeOfLineObjects(int* AryMid, int cnt, char dir, float* SkewAngle, unsigned char* type);
/* The bend must exceed 5: a deviation of 5 returns 0, 6 returns 1 with its index in turn. */
int FindTurningPoint(int* Pos, int start, int end, int* turn);
bool GetMaximumDeviationOfInsterestedInterval(int* Pos, int start, int end, int* Deviation, int* Index);
float CalculateSkewAngleOfLineComponent(int* Pos, int start, int end, char dir, int* Reliability, int* Length);
bool RemoveEdgeAroundBoundary(char* Mask, int Width, int Height);
bool RemoveNoise(char* Mask, int Width, int Height, int Times);
/* The index packs a 3 x 3 neighbourhood into nine bits, upper-left 256 down to lower-right 1,
   centre 16, hence 512 entries. */
bool CreateNoiseTable(bool* NoiseTable, int BuffSize);
long Idx8Nbr(unsigned char* pic, int width, int i, int j);
bool InitBackgroundInformationAnalysisSystem(LPACLAYER LayerInfo);
bool AccumulatorBackgroundInformation(LPACLAYER LayerInfo, int GrayLevel, int x, int y, int Laplacian);
bool CalculateBackgroundInformation(LPACLAYER LayerInfo, int Width, int Height, int Border, LPACLAYERGRP BkgndInfo);
bool FineTuneRangeOfBackGroundArea(LPACLAYER LayerInfo, int* start, int* end);
bool CalculateInformationOfLayerGroup(LPACLAYERGRP lpGroup, LPACLAYER LayerInfo, int start, int end);
bool BeBackgroundArea(LPACLAYER lpLayer, int Width, int Height, int Tol);

#ifdef __cplusplus
}
#endif

#endif
