/* Fills and shapes, and the stored pixel value of a colour.
 *
 * The gray value of a colour is (30 R + 59 G + 11 B) / 100. A mask is a
 * mode-4 record of the filled image's size: 0 selects a pixel fully, 255 not
 * at all, values between blend. Shapes take a stored pixel value (at most 6
 * bytes, see QxAccess.h) and draw what falls outside the image on the
 * nearest border pixel. */
#ifndef LIBS_ZELCORE_QXFILL_H
#define LIBS_ZELCORE_QXFILL_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

/* The stored pixel value of a colour for the image's mode (palette modes: the
 * nearest entry, the first on ties). 2002 no record or blocks, 2005 null
 * output, 2003 bad mode, 2009 a palette mode without palette entries. */
QX_API int16_t qxZelColorToRawData(QX_ZEL_TAG* image, uint8_t red, uint8_t green, uint8_t blue, void* pixel);
/* The palette entry nearest to the colour, the later entry on ties. Answers 0;
 * a null palette or index writes nothing. */
QX_API int16_t qxZelGetElementIndex(QX_PALETTE_TAG* palette, uint8_t red, uint8_t green, uint8_t blue, uint8_t* index);

/* Fills the whole image with the colour, or through the mask (optional).
 * 2002 no record or blocks, 2019 a mask not of mode 4 or not of the image's
 * size (nothing changes), 2001 no memory for the work rows. A masked fill
 * leaves a mode-10 image unchanged. */
QX_API int16_t qxZelFill(QX_ZEL_TAG* image, uint8_t red, uint8_t green, uint8_t blue, QX_ZEL_TAG* mask);
/* The pixel value at every pixel of the inclusive rectangle (null: all).
 * Answers 0 (2002 / 2005 for a null record or pixel). */
QX_API int16_t qxZelFillRect(QX_ZEL_TAG* image, tagRECT* rect, void* pixel);
/* The ellipse inscribed in the rectangle (null: all), within its columns left
 * to right - 1 and rows top to bottom - 1. A rectangle one row high draws that
 * row and answers 1; one column wide draws that column and answers 0; an
 * empty one draws nothing and answers 1. */
QX_API int16_t qxZelFillCircle(QX_ZEL_TAG* image, tagRECT* rect, void* pixel);
/* The ellipse around (cx, cy) whose long axis is `length` pixels and whose
 * short axis is length x ratioPercent / 100, lying at 0, 45, 90 or 135
 * degrees; any other angle answers 2013. */
QX_API int16_t qxZelFillEllipse(QX_ZEL_TAG* image, int32_t cx, int32_t cy, int32_t length, int32_t ratioPercent,
                                int32_t angle, void* pixel);

#endif
