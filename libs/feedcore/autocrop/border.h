/* The cropping engine's border refinement: each border of a complete object
 * moved to the strongest grey-level edge near it on the full page, and the
 * engine's line geometry. */
#ifndef LIBS_FEEDCORE_AUTOCROP_BORDER_H
#define LIBS_FEEDCORE_AUTOCROP_BORDER_H

#include "libs/feedcore/autocrop/Cropping.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The values are floats although an ACPOINT holds short coordinates, so a fraction of a pixel is
   kept while a border is being measured. */
typedef struct AC_FRAME_PARAM {
  float HorLeng;
  float VerLeng;
  float VerMin;
  float VerMax;
  float HorMin;
  float HorMax;
} ACFRAMEPARAM, *LPACFRAMEPARAM;

/* A line as three coefficients, not as slope and intercept, so a vertical line needs no special
   case. */
typedef struct AC_LINE_EQUATION {
  float a, b, c;
} ACLINEEQUATION, *LPACLINEEQUATION;

bool FindExactBorderAccordingToOriginalImage(unsigned char* pImg, LPACIMAGEINFO ImgInfo, LPACFRAME lpFrame,
                                             int FrameCnt, int Scope, LPACBACKGROUND BackInfo);
bool CalculateDimensionOfFrame(LPACFRAME Frame, LPACFRAMEPARAM Param);
bool GetCharacteristicOfFrameByImageBoundary(LPACFRAME Frame, int ImgWidth, int ImgHeight, LPACFRAMEPARAM Param);
/* The range comes back through Pmin and Pmax, which leaves the return value free to report success
   or failure. */
bool GetValidRange(LPACPOINT P1, LPACPOINT P2, char dir, int ImgWidth, int ImgHeight, float* Pmin, float* Pmax);
bool UpdateCharacteristicOfFrameByOtherFrames(LPACFRAME lpFrame, int FrameCnt, int Idx, LPACFRAMEPARAM Param);
bool UpdateCharacteristicOfFrameByOverlapedFrame(LPACFRAME CurFrame, LPACFRAME Frame, LPACFRAMEPARAM Param);
bool UpdateRelativePostionToBaseLine(LPACPOINT pt, LPACLINEEQUATION Top, LPACLINEEQUATION Bottom,
                                     LPACLINEEQUATION Left, LPACLINEEQUATION Right, int Hdir, int Vdir,
                                     LPACFRAMEPARAM Param);
bool GetLineEquation(LPACPOINT pt1, LPACPOINT pt2, LPACLINEEQUATION Line);
float GetDistance(LPACPOINT pt, LPACLINEEQUATION Line);
/* The search interval and its step are floats, so positions between two pixels can be expressed;
   the result goes to boundary. */
bool FindExactBoundaryFromOriginalImage(unsigned char* pImg, LPACIMAGEINFO ImgInfo, LPACBACKGROUND BackInfo,
                                        LPACFRAME Frame, char dir, float start, float end, float step, float Reduce,
                                        float revise, float* boundary);
bool GetEndPointsOfInterestedLine(LPACFRAME Frame, char dir, float pos, float ReducedScope, LPACPOINT p1, LPACPOINT p2);
int GetAverageGrayLevelOfScanLine(unsigned char* pImg, LPACIMAGEINFO ImgInfo, LPACPOINT p1, LPACPOINT p2);
unsigned char GetGrayLevelOfInterestedPixel(unsigned char* pImg, int x, int y, int ImgWByte, int PixelBits);
bool UpdateCoordinateOfFrameByExactBoundary(LPACFRAME Frame, float top, float bottom, float left, float right);
/* Takes each line by two of its points, so no ACLINEEQUATION has to be prepared first. */
bool GetIntersectionOfTwoLines(LPACPOINT P1, LPACPOINT P2, LPACPOINT Q1, LPACPOINT Q2, LPACPOINT pt);
/* Unlike GetIntersectionOfTwoLines this one has a tolerance, a short like the point coordinates
   and so in the same unit. */
bool GetJunctionOfTwoLineSegments(LPACPOINT P1, LPACPOINT P2, LPACPOINT Q1, LPACPOINT Q2, short tol, LPACPOINT pt);

#ifdef __cplusplus
}
#endif

#endif
