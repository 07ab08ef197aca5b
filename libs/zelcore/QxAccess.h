/* Row and pixel access: row and column segments in stored or packed ("true")
 * form, single pixels, wrap-around reads, resampled rows, colours and
 * rectangle copies between records.
 *
 * Segments are given by inclusive ends. Buffers hold pixels laid out like a
 * stored row (mode 1: one bit a pixel, most significant bit first; modes 2 to
 * 5: a byte; 6 to 9: 0 or alpha, R, G, B; 10: three big-endian 16-bit
 * samples; 11: one big-endian 16-bit sample), pixel i of the segment at
 * position i. A single pixel value is at most 6 bytes. */
#ifndef LIBS_ZELCORE_QXACCESS_H
#define LIBS_ZELCORE_QXACCESS_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

/* Pixels x1 to x2 of row y into the buffer; positions whose column lies
 * outside the image are left as they are. 2002 no record or blocks, 2005 null
 * buffer, 2003 bad mode, 2008 y outside the image; block memory codes. */
QX_API int16_t qxZelGetHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer);
/* x1, x2 and y are clamped into the image, then buffer pixels 0 on are
 * written from column x1 (so a row outside the image writes the nearest
 * border row). */
QX_API int16_t qxZelPutHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer);
QX_API int16_t qxZelGetPixel(QX_ZEL_TAG* image, int32_t x, int32_t y, void* pixel);
QX_API int16_t qxZelPutPixel(QX_ZEL_TAG* image, int32_t x, int32_t y, void* pixel);
/* Column x, rows y1 to y2; rows outside the image are skipped. 2008 for x
 * outside the image or y2 < y1. */
QX_API int16_t qxZelGetVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer);
QX_API int16_t qxZelPutVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer);

/* Packed form: modes 1, 4, 5, 9, 10, 11 as stored; modes 2 and 3 two 4-bit
 * values a byte, the first in the high nibble; mode 8 R, G, B; modes 6 and 7
 * move nothing and answer 0. The segment is clipped to the image (2008 when
 * nothing is left) and lies in the buffer from its first byte. */
QX_API int16_t qxZelGetTrueHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer);
QX_API int16_t qxZelPutTrueHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer);
QX_API int16_t qxZelGetTrueVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer);
QX_API int16_t qxZelPutTrueVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer);

/* Wrap-around reads: the top-left wrapWidth x wrapHeight pixels repeat in
 * every direction. A size of 0 means the image's; a size below 0 or beyond
 * the image answers 2008 and changes nothing. With wrap off the two reads
 * answer 2017. */
QX_API int16_t qxZelEnableWarp(QX_ZEL_TAG* image, uint8_t on, int32_t wrapWidth, int32_t wrapHeight);
QX_API int16_t qxZelGetWarpHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer);
QX_API int16_t qxZelGetWarpVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer);

/* Pixels x1 to x2 of row y resampled to outputWidth pixels. Bilevel rows and
 * 8- or 16-bit rows without `linear` take the nearest pixel; 32- and 48-bit
 * rows, and 8- or 16-bit rows with `linear`, interpolate (byte 0 of a 32-bit
 * pixel and the second byte of each 48-bit sample are left as the buffer
 * had them). 2008 when x2 < x1. */
QX_API int16_t qxZelGetRescaleHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, int32_t outputWidth,
                                      void* buffer, uint8_t linear);

/* The colour of a pixel as R, G, B (a pixel outside the image reads as zero
 * bytes). 2013 for a null record or output; 2009 for a palette mode without
 * a palette. */
QX_API int16_t qxZelGetPixelRGB(QX_ZEL_TAG* image, int32_t x, int32_t y, uint8_t* rgb);
/* R, G, B triples of pixels x1 to x2 of row y. */
QX_API int16_t qxZelGet24bitHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer);

/* Copies the inclusive rectangle (null: all) of the source so that source
 * pixel (x, y) lands on (x + offset x, y + offset y) of the destination; what
 * would land outside the destination is cut off. 2002 unless both records
 * have blocks and the same mode; 2013 when the rectangle misses the source.
 * A row that cannot be copied stops the copy with its status. */
QX_API int16_t qxZelCopyRect(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, tagRECT* rect, tagPOINT* offset);

#endif
