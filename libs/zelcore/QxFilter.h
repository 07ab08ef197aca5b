/* Neighbourhood filters: smoothing and sharpening over a pixel's 3 x 3
 * neighbourhood (fixed kernels or the caller's), a box average and a
 * despeckle filter.
 *
 * Images of mode 4 (one byte a pixel) and modes 8 and 9 (byte 0, then R, G,
 * B; byte 0 keeps the source's value, except in the despeckle filter, which
 * treats it as a fourth channel). A row above or below the image is taken as
 * the pixel's own row, a column left or right of it as the pixel's own
 * column. The optional selection `mask` (mode 4, the source's size) limits
 * the change to pixels whose mask byte is 0; the others keep the source's
 * value. The result goes into *destination as the enhancement calls do
 * (QxQem.h); these filters need a destination (5001 without one), except the
 * caller-kernel filters, which write back into the source when
 * `destination` is null. Statuses: 5001 no source or no destination, 5003
 * a mode other than 4, 8, 9, 5005 a bad mask, 5006 a missing or unusable
 * kernel, 5004 no memory, or the non-zero answer of the progress procedure,
 * which stops the filter (a destination the call made is then released). */
#ifndef LIBS_ZELCORE_QXFILTER_H
#define LIBS_ZELCORE_QXFILTER_H

#include "libs/zelcore/QxQem.h"
#include "libs/zelcore/QxTypes.h"

/* Kernel 0 1 0 | 1 4 1 | 0 1 0, divided by 8. */
QX_API int16_t qxQemSmooth(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                           QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Kernel 1 2 1 | 2 2 2 | 1 2 1, divided by 14. */
QX_API int16_t qxQemSmoothMore(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* The mean S / 5 of the pixel and its four direct neighbours, only where the
 * pixel stands out from it (|5p - S| above 200; in colour in all of R, G, B). */
QX_API int16_t qxQemSmoothEdge(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Kernel 0 -1 0 | -1 8 -1 | 0 -1 0, clamped to 0..1020, divided by 4. */
QX_API int16_t qxQemSharpen(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                            QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Kernel 0 -1 0 | -1 6 -1 | 0 -1 0, clamped to 0..510, divided by 2. */
QX_API int16_t qxQemSharpenMore(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                                QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* qxQemSharpen on pixels with a neighbour more than 20 levels away (in colour:
 * such a neighbour in each of R, G and B); other pixels are kept. */
QX_API int16_t qxQemSharpenEdge(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                                QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* The caller's kernel: ten values w0..w9; w0, w1, w2 weigh the row below
 * (columns x - 1, x, x + 1), w3, w4, w5 the pixel's row, w6, w7, w8 the row
 * above; w9 divides. The smoothing stores the low 8 bits of the quotient;
 * the sharpening clamps it to 0..255. A divisor of 0, and for colour
 * smoothing a zero sum w1 + w3 + w4 + w5 + w7 (the first column divides by
 * it), are refused with 5006. */
QX_API int16_t qxQemSmooth_VD(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* kernel,
                              QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
QX_API int16_t qxQemSharpen_VD(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* kernel,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Box mean over size x size pixels (a size below 1 counts as 1), rows first,
 * then columns. */
QX_API int16_t qxQemAverage(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t size,
                            QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Each byte of the inner pixels that differs from the mean of its eight
 * neighbours by more than `threshold` becomes that mean; the first and the
 * last column are kept. */
QX_API int16_t qxQemDespeckle(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t threshold,
                              QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);

#endif
