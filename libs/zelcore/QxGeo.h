/* Geometry helpers: 3 x 3 matrices, a fixed-point blend of four samples,
 * 4-connected point paths of lines and ellipse rings, an inside-ellipse test,
 * random numbers, and a growable stack of points. */
#ifndef LIBS_ZELCORE_QXGEO_H
#define LIBS_ZELCORE_QXGEO_H

#include "libs/zelcore/QxTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A list of points. Lists from qxGeoCreatePtList own their points (free them
 * with qxGeoFree); the Build calls write into a caller's buffer. */
typedef struct tagPtList {
  int32_t count;
  tagPOINT* points;
} tagPtList;

/* A stack of points; its buffer grows by 16384 bytes (2048 points) at a time. */
typedef struct tagPtStack {
  tagPOINT* points;
  uint32_t count;    /* points held */
  int32_t capacity;  /* bytes of the buffer */
} tagPtStack;

#ifdef __cplusplus
}
#endif

QX_API int32_t qxGeoAbs(int32_t x);
/* low + rand() mod (high - low + 1), from the system's shared generator;
 * `low` when high - low + 1 is 0. */
QX_API int32_t qxGeoRand(int32_t low, int32_t high);

/* Matrices: 9 floats, row-major; a point is the column (x, y, 1). Each answers
 * 1, or 0 for a null argument. */
QX_API int16_t qxGeoMatMul(float* matrix, float* vector, float* out);
/* Rotation by whole degrees (any value, reduced to 0 to 359), exact at the
 * quarter turns. */
QX_API int16_t qxGeoBuildRatMat(float* matrix, int16_t degrees);
QX_API int16_t qxGeoBuildScaMat(float* matrix, float sx, float sy);
/* Element-wise sum of all nine elements. */
QX_API int16_t qxGeoMatAdd(float* a, float* b, float* out);

/* The 8-bit blend of four neighbouring samples at the fractional part of
 * (x, y), in fixed point (ten-thousandths). */
QX_API uint8_t qxGeoAmend(float x, float y, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4);

/* The 4-connected path from (0, 0) to (dx, dy), both ends included:
 * |dx| + |dy| + 1 points, each step one pixel sideways or up/down. A new
 * list owned by the caller (qxGeoFree), or null when memory is short. */
QX_API tagPtList* qxGeoCreatePtList(int32_t dx, int32_t dy);
/* The same path into the caller's list, whose buffer holds at least
 * |dx| + |dy| + 1 points. Answers 1 (0 for a null list). */
QX_API int16_t qxGeoBuildLine(int32_t dx, int32_t dy, tagPtList* list);
QX_API void qxGeoFree(tagPtList* list);
/* The ring of the ellipse with half-axes a and b around (0, 0): 4 (|a| + |b|)
 * points from (|a|, 0) anticlockwise in image terms (towards +y first) into
 * the caller's list, whose buffer holds at least that many. Answers 1 (0 for
 * a null list). */
QX_API int16_t qxGeoBuildEllipse(int32_t a, int32_t b, tagPtList* list);
/* 1 when (x, y), relative to the centre, lies inside or on the ellipse with
 * half-axes a and b turned by `degrees`. */
QX_API int16_t qxGeoIsInEllipse(int32_t x, int32_t y, int32_t a, int32_t b, int32_t degrees);

/* Point stacks: a new empty stack (null when memory is short); push answers 1,
 * or 0 with the stack unchanged when the buffer cannot grow; pop answers 1
 * with the last point pushed, or 0 when empty; release frees the stack. */
QX_API tagPtStack* qxPtStackCreateInstance(void);
QX_API int16_t qxPtStackPush(tagPtStack* stack, tagPOINT point);
QX_API int16_t qxPtStackPop(tagPtStack* stack, tagPOINT* point);
QX_API int16_t qxPtStackReleaseInstance(tagPtStack* stack);

#endif
