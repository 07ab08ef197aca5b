/* GIF files: the first image of a file as a palette record (mode 1 for a
 * 2-entry colour table, else mode 5), and palette records (modes 1 to 5)
 * written as single-image GIF files. Extensions are skipped, so transparency
 * and animation are not read.
 *
 * Statuses: 4001 null spec or image pointer, 4006 null image, 4007 cannot
 * open, 4008 no "GIF", 4011/4012 cannot create or open the new file, 4013
 * a mode without a palette (6 to 11), 4014 a write failed, 4022 the existing
 * file cannot be removed. Damaged image data ends decoding early: the part
 * decoded is returned with status 0. */
#ifndef LIBS_ZELCORE_QXGIF_H
#define LIBS_ZELCORE_QXGIF_H

#include "libs/zelcore/QxFile.h"

QX_API int16_t qxGetGIFInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
QX_API int16_t qxOpenGIFFile(FSSpec* spec, QX_ZEL_TAG** image);
/* The whole file opened with qxOpenFile and rescaled: the requested width
 * (when the image is at least as wide as high) or height, the other side in
 * proportion; small images are enlarged. */
QX_API int16_t qxGetThumbnailFromGIFFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);
QX_API int16_t qxSaveGIFFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options);

#endif
