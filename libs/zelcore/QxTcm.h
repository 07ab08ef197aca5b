/* Colour-mode conversion, optimised palettes and the standard palette maps.
 *
 * qxTcmConvertImg converts every pixel of `source` into `destination`, a
 * record the caller made in the target mode with the source's width and
 * height (and, for modes 1 to 5, the palette to convert into). The method
 * word's low 16 bits are the method (0 palette map, 1 optimised palette,
 * 2 error diffusion, 3 ordered dither, 4 keep values, 5 to 7 alternatives
 * the pair decides), its high 16 bits the dither pattern 0 to 5. The matrix
 * size is 0 or 4 (4x4) or 1 or 8 (8x8).
 *
 * Statuses: 0; 6001 same mode (nothing touched); 6003 refused pair, missing
 * records, sizes that differ, no memory, or "Palette.map" unreadable (no row
 * written); else the non-zero answer of the progress procedure, which stops
 * the conversion after the current row. */
#ifndef LIBS_ZELCORE_QXTCM_H
#define LIBS_ZELCORE_QXTCM_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

typedef int32_t CVTMETHOD;

/* Builds the method word of a method and a dither pattern. */
#define QX_CVT_METHOD(method, pattern) ((CVTMETHOD)((((uint32_t)(pattern)) << 16) | ((uint16_t)(method))))

QX_API int16_t qxTcmConvertImg(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, CVTMETHOD method, int16_t matrixSize,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* The 4096-byte map (colour cell -> palette index) of the standard palette of
 * mode 1 to 5 from "Palette.map" in the palette folder. 1, or 0 when the file
 * cannot be opened or read. */
QX_API int16_t qxTcmReadStdPaletteMap(uint8_t* map, int16_t mode);
/* map[i] = the nearest of the destination colours (R, G, B triples) to source
 * colour i, squared distance, the lower index on ties; the identity when both
 * lists are equal. Answers 1 (0 for null lists or counts below 0). */
QX_API int16_t qxTcmCreatePaletteMap(int16_t destinationCount, const uint8_t* destinationColours, int16_t sourceCount,
                                     const uint8_t* sourceColours, uint8_t* map);
/* A 256-entry palette suited to an image of mode 6 to 11 (16 fixed colours,
 * then the image's own), owned by the caller (qxZelReleasePal); null for
 * other modes or without memory. */
QX_API QX_PALETTE_TAG* qxTcmCreateCustomPalette(QX_ZEL_TAG* image);
/* 256-level gray (mode 4) into bilevel (mode 1) of the same size by a
 * threshold. 4021 bad records, 4004 no memory, 9001 stopped by progress, which
 * is called as (start, end, current, userData). */
QX_API int16_t qxConvertGrayToBW(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, uint8_t threshold,
                                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);

#endif
