/* PNG files through libpng: every colour type and bit depth is read (16-bit
 * samples reduced to 8, 2-bit samples one a byte, interlaced files combined
 * by libpng), RGB with alpha as mode 9 with a linked mask (255 - alpha), and
 * records are written as RGB, RGB with alpha, palette or bilevel files with a
 * pHYs chunk in pixels per metre.
 *
 * Statuses: 0; 1 when the file cannot be opened or created, libpng reports an
 * error (damaged or truncated data, a failed write) or a buffer or record
 * cannot be had; 4022 the existing file cannot be removed. */
#ifndef LIBS_ZELCORE_QXPNG_H
#define LIBS_ZELCORE_QXPNG_H

#include "libs/zelcore/QxFile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Mode (RGB and RGB with alpha report 8, palette files of 1 to 4 bits 3),
 * size and resolution (pHYs per metre in dots per inch; 72 without). */
QX_API int16_t qxGetPNGInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
/* The whole file into a new record with source format 4. */
QX_API int16_t qxOpenPNGFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                             char* userData);
/* A record at most width x height (at least 1 x 1) in the file's proportions;
 * a file smaller than asked comes back whole. */
QX_API int16_t qxGetThumbnailFromPNGFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);
/* Modes 6 to 9 as RGB (9 with a linked mask as RGB with alpha), 10 as 16-bit
 * RGB, 4 and 5 as 8-bit palette, 2 and 3 as 4-bit palette, 1 as 1-bit grey,
 * 11 as 16-bit grey. Takes no save options. */
QX_API int16_t qxSavePNGFile(FSSpec* spec, QX_ZEL_TAG* image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                             char* userData);

#ifdef __cplusplus
}
#endif

#endif
