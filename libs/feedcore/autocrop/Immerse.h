/* The cropping engine's locating stage: objects found in the edge mask by
 * immersion, their regions measured, grouped (CropMrg) and turned into
 * frames. */
#ifndef LIBS_FEEDCORE_AUTOCROP_IMMERSE_H
#define LIBS_FEEDCORE_AUTOCROP_IMMERSE_H

#include "libs/feedcore/autocrop/Cropping.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A box with both ends inside: columns 10 to 19 are 10 wide, hence the + 1 where sizes are taken. */
typedef struct AC_COORDINATE {
  short x1, y1, x2, y2;
} ACCOORD, *LPACCOORD;

/* The New_ sizes include ImageExpand on both sides: 600 by 400 with 2 gives 604 by 404. */
typedef struct AC_IMAGE_REC {
  int Width;
  int Height;
  int New_Width;
  int New_Height;
  int ImageExpand;
} AC_IMAGE_REC, *LPACIMAGE;

/* One connected object. It owns its three point lists, which are freed before the record goes. */
typedef struct AC_REGION_REC {
  int GroupID;
  int PixelCnt;
  int w, h;
  /* Upright box in mask pixels; LogCoord is the box along the object's own skewed axes. */
  ACCOORD PhyCoord;
  ACCOORD LogCoord;
  LPACPOINT EdgeList;
  LPACPOINT PseudoList;
  LPACPOINT OriEdgeList;
  int EdgeCnt, PseudoCnt, OriEdgeCnt;
  int Area;
  unsigned char Shape;
  /* 1 to 4, growing with size; only classes above 2 are tested for concavity. */
  unsigned char Rsize;
  int bDeskew;
  int bConcave;
  float SkewAngle;
} AC_REGION_REC, *LPACREGION;

/* Bounds RegionMember; RegionCnt must not pass it. */
#define AC_MAX_REGION_MEMBER 300

typedef struct AC_GROUP_REC {
  /* Indexes into the region array, so that array must stay in place and in order while groups
     exist. */
  int RegionMember[AC_MAX_REGION_MEMBER];
  int RegionCnt;
  int PixelCnt;
  ACCOORD PhyCoord;
  ACCOORD LogCoord;
  short SizeAttri;
  /* Bits: 2 for card size with one region, 4 for card size with several, one enclosing the rest. */
  short Style;
  /* In degrees. */
  float SkewAngle;
  LPACPOINT EdgeList;
  int EdgeCnt;
  int MbrEdgeCnt;
  ACPOINT LeftPtr, RightPtr, UpperPtr, LowerPtr;
  int used;
  ACPOINT UL, UR, LL, LR;
} AC_GROUP_REC, *LPACGROUP;

typedef struct AC_EXTRAINFO_REC {
  float SkewAngle;
  int Power;
} ACEXTRAINFO, *LPACEXTRAINFO;

bool LocateCardsByImmersion(char* pSrc, int SrcW, int SrcH, int ContentsOfImage, LPACLIMITATION Limitation,
                            LPACBACKGROUND BackInfo, LPACRESULT lpResult);
/* Has to run before DetectObjectsAmongBackgroundArea, which searches for the labels it writes. */
bool DetectBackgroundArea(char** TmpImgOut, char** TmpImgIn, LPACIMAGE CurImgRec);
bool DetectObjectsAmongBackgroundArea(char** TmpImgOut, char** TmpImgIn, LPACIMAGE CurImgRec,
                                      LPACLIMITATION Limitation, LPACREGION RegionInfo, int* RegionCnt);
bool CalculateAttributeOfRegions(LPACREGION RegionInfo, int RegionCnt, LPACLIMITATION Limitation, int Scale);
int GetShapeOfInterestedRegion(LPACREGION Region);
bool AddMissingEdgeOfConcaveRegion(LPACREGION CurReg);
bool CalculateMissingCornerOfConcaveRegion(LPACREGION Region, LPACPOINT ptDiag1, LPACPOINT ptDiag2, LPACPOINT pt3rd,
                                           LPACPOINT ptNew);
bool AnalysisGroups(LPACGROUP GroupInfo, int GroupIdx, LPACREGION RegionInfo, int RegionCnt, LPACLIMITATION Limitation);
bool AnalysisSingleGroup(LPACGROUP Group, LPACLIMITATION Limitation);
bool CalculateStyleOfGroup(LPACGROUP Group, LPACREGION RegionInfo, int RegionCnt);
bool ExistSuperRegion(LPACGROUP Group, LPACREGION RegionInfo, int RegionCnt);
bool DetectFourCornerByLogical(LPACGROUP GroupInfo, int GroupIdx);
bool DetectFourCornerOfSingleGroupByLogical(LPACGROUP Group);

#ifdef __cplusplus
}
#endif

#endif
