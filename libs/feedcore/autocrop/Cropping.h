/* The auto-crop engine: finds the business cards or pictures lying on a
 * scanned page and returns each as a skewed quadrilateral. Plain C over the
 * AC_ records; one run at a time (the parameters are process-wide). This
 * unit holds the records, the settings and the run's own helpers. */
#ifndef LIBS_FEEDCORE_AUTOCROP_CROPPING_H
#define LIBS_FEEDCORE_AUTOCROP_CROPPING_H

#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AC_POINT {
  short x;
  short y;
} ACPOINT, *LPACPOINT;

typedef struct AC_IMAGEINFO {
  int Width;
  int Height;
  int WidthByte;
  int Resolution;
  int PixelBits; /* 1, 8 or 24 */
  int bUpsideDown;
} ACIMAGEINFO, *LPACIMAGEINFO;

typedef struct AC_FRAME {
  ACPOINT UL, UR, LL, LR;
  short Width;  /* the shorter side */
  short Height; /* the longer side */
  float SkewAngle;
  short SizeAttri; /* 1 too small, 2 card size, 3 too large */
  short Style;     /* bit value 2: a card-size object of one region */
} AC_FRAME, *LPACFRAME;

typedef struct AC_RESULT {
  LPACFRAME lpCardFrame;
  LPACFRAME lpImperfectFrame;
  int CardCnt;
  int ImperfectCnt;
} AC_RESULT, *LPACRESULT;

/* Inches. */
typedef struct AC_PARAM {
  float MinCardWidth, NrmCardWidth, MaxCardWidth;
  float MinCardHeight, NrmCardHeight, MaxCardHeight;
  float MinGapBetweenCards;
} ACPARAM, *LPACPARAM;

/* Working-image pixels. */
typedef struct AC_LIMITATION {
  int MinShortSide, NrmShortSide, MaxShortSide;
  int MinLongSide, NrmLongSide, MaxLongSide;
  int MinGap;
} ACLIMITATION, *LPACLIMITATION;

typedef struct AC_LAYER_GRP {
  int cnt;
  int MinGrayLevel;
  int MaxGrayLevel;
  int AvgGrayLevel;
  int AvgLapMinus;
  int AvgLapPlus;
  int AvgLap;
  double StdeGrayLevel;
  double StdeLapMinus;
  double StdeLapPlus;
  double StdeLap;
} ACLAYERGRP, *LPACLAYERGRP;

typedef struct AC_BACK_GROUND {
  ACLAYERGRP LayerInfo;
  int MinLapMinus;
  int MaxLapPlus;
  int Tolerance;
  float MinStdeLaplacian;
  float scale;
} ACBACKGROUND, *LPACBACKGROUND;

/* Module state. */
extern int ContentsOfImage;
extern float MinCardWidth, NrmCardWidth, MaxCardWidth, MinCardHeight, NrmCardHeight, MaxCardHeight, MinGapBetweenCards;
extern ACPARAM BizCardParam, PictureParam, AutoDetectParam;
extern const unsigned char transfer_map[256][8];

bool InitAutoCropping(int Contents, LPACPARAM lpParam);
/* One run: the objects on the page, complete ones in lpCardFrame (corners
 * refined on the page), the rest in lpImperfectFrame, in page pixels. False,
 * with an empty result, for missing arguments, a depth other than 1, 8 or 24
 * bits, rows shorter than the width, sides outside 1..32767 or a failed
 * allocation. */
bool AutoCroppingForImageBuffer(unsigned char* pImage, LPACIMAGEINFO OriImgInfo, LPACRESULT lpResult);
LPACRESULT CreateBufferForAutoCroppingResult(void);
bool DeleteBufferForAutoCroppingResult(LPACRESULT Result);
bool LoadFactorySetting(void);
bool SetSystemParameter(LPACPARAM lpParam);
bool CalculateSystemLimitation(LPACLIMITATION lpLimitation, int Resolution, int Scale);
bool RescaleCoordinateOfFrames(LPACFRAME Frame, int FrmCnt, int Scale);
int DistanceBetween(LPACPOINT p1, LPACPOINT p2);
bool PrepareExpandedImageBuffer(unsigned char* ImgBuff, int WidthBytes, int height, unsigned char* pic, int width);

/* The working image's reduction: one working pixel per Scale x Scale page
 * pixels, about 75 dpi; and the mask's size for a page. */
int ACWorkingScale(int Resolution);
void ACMaskSize(const ACIMAGEINFO* info, int* MaskWidth, int* MaskHeight);

#ifdef __cplusplus
}
#endif

#endif
