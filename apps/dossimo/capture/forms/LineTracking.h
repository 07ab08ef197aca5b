// Following the one-pixel skeleton of a page: a horizontal and then a
// vertical tracker turn paths into straight lines fitted by least squares,
// and collinear pieces are merged.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { LINE_HORIZONTAL = 'h', LINE_VERTICAL = 'v' };

// A horizontal line is y = slope x + intercept, a vertical one
// x = slope y + intercept. A line whose point count is 0 is deleted.
typedef struct TRACK_LINE {
  int16_t sx, sy, ex, ey;
  float intercept;
  float slope;
  int16_t count;
  int16_t direction;
} TRACK_LINE;

// The running sums of a least-squares fit.
typedef struct LINE_SUMS {
  double n, sx, sy, sxx, syy, sxy;
  int minX, maxX, minY, maxY;
} LINE_SUMS;

void ResetLineSums(LINE_SUMS* sums);
void AddLinePoint(LINE_SUMS* sums, int x, int y);
// Fits the line to the sums: horizontal when the y extent is smaller than the x extent.
void UpdateLineInformationByCurveFitting(const LINE_SUMS* sums, TRACK_LINE* line);

// Tracks the skeleton (bytes 0 or 1, left unchanged) and appends to *lines
// (grown with OCR_realloc, *capacity entries) every path of more than
// `minimum` pixels. Returns the number of lines, -1 when memory ran out.
int LineTracking(const uint8_t* skeleton, int width, int height, int minimum, TRACK_LINE** lines,
                 int* capacity);

// Whether two lines of one direction lie on one straight line with at most
// `gap` pixels between them and at most `deviation` pixels off it.
int BeSameLineSegment(const TRACK_LINE* a, const TRACK_LINE* b, int gap, int deviation);

// Merges lines of one straight line until nothing more merges; merged-away
// lines get count 0. Returns the number of merges.
int Recheck_Lines_Should_Be_Connected(TRACK_LINE* lines, int count, int gap);

#ifdef __cplusplus
}
#endif
