/* Geometric transforms: rescales, quarter and free rotations, mirrors, the
 * mapping onto a quadrilateral and the negative.
 *
 * Every transform carries the source's linked mask: the result gets the
 * mask transformed the same way. The rescales fill a destination record the
 * caller made at the target size in the source's mode; every other transform
 * hands back a new record through `result`, owned by the caller
 * (qxZelRelease). The source is never changed.
 *
 * Statuses: 7000 a missing or empty record or a missing result pointer,
 * 7001 no memory for work rows, 7002 no points; record and block statuses
 * pass through. Progress runs from start to end; only qxLpmSlantImage stops
 * when the procedure answers non-zero (and answers that value). */
#ifndef LIBS_ZELCORE_QXLPM_H
#define LIBS_ZELCORE_QXLPM_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

/* Nearest-pixel rescale into `destination` (same mode, any size). */
QX_API int16_t qxLpmRescaleImage(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, QX_PROGRESS_PROC progress, int32_t start,
                                 int32_t end, char* userData);
/* Rescale by a method: 0 nearest, 2 smooth (block means, then bilinear),
 * others interpolate row by row. Palette modes 2, 3, 5 always use 0. */
QX_API int16_t _qxLpmRescaleImage(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, int16_t method,
                                  QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);

/* Quarter turn clockwise, counter-clockwise and the half turn. The quarter
 * turns exchange width and height and the two resolutions. */
QX_API int16_t qxLpmRotateImageRight(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                                     int32_t end, char* userData);
QX_API int16_t qxLpmRotateImageLeft(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                                    int32_t end, char* userData);
QX_API int16_t qxLpmRotateImage180(QX_ZEL_TAG* source, QX_ZEL_TAG** result, QX_PROGRESS_PROC progress, int32_t start,
                                   int32_t end, char* userData);
/* Rotation by whole degrees, positive = clockwise as displayed. halfWidth and
 * halfHeight are half the source's size; the uncovered corners take the fill
 * colour (red, green, blue). */
QX_API int16_t qxLpmRotateImage(QX_ZEL_TAG* source, QX_ZEL_TAG** result, float halfWidth, float halfHeight,
                                int16_t angle, uint8_t red, uint8_t green, uint8_t blue, QX_PROGRESS_PROC progress,
                                int32_t start, int32_t end, char* userData);
/* Left-right and top-bottom mirrors; `flag` is not read. */
QX_API int16_t qxLpmMirrorHorizontal(QX_ZEL_TAG* source, QX_ZEL_TAG** result, uint8_t flag, QX_PROGRESS_PROC progress,
                                     int32_t start, int32_t end, char* userData);
QX_API int16_t qxLpmMirrorVertical(QX_ZEL_TAG* source, QX_ZEL_TAG** result, uint8_t flag, QX_PROGRESS_PROC progress,
                                   int32_t start, int32_t end, char* userData);
/* Maps the image onto the quadrilateral of four points: where the source's
 * top-left, top-right, bottom-right and bottom-left corners go. */
QX_API int16_t qxLpmSlantImage(QX_ZEL_TAG* source, QX_ZEL_TAG** result, tagPOINT* corners, QX_PROGRESS_PROC progress,
                               int32_t start, int32_t end, char* userData);
/* The negative. byPixels 0 inverts the palette of modes 1 to 5 and 11 (pixels
 * unchanged); otherwise pixel values are inverted (palette modes through the
 * nearest palette entry). */
QX_API int16_t qxLpmInvert(QX_ZEL_TAG* source, QX_ZEL_TAG** result, uint8_t byPixels, QX_PROGRESS_PROC progress,
                           int32_t start, int32_t end, char* userData);

#endif
