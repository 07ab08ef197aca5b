/* The system-image bridge: reads, thumbnails and writes image files through
 * the system's image library for every format without a reader or writer of
 * the library's own (TGA, SGI, PSD, JPEG 2000, OpenEXR, ...), and for any file
 * the own readers fail on. The photo-printing program opens every picture
 * through it. Records come back as mode 8, or mode 9 (alpha first) with a
 * linked mask (255 - alpha) for images with alpha; the format code is the one
 * of the file name's extension.
 *
 * Status: 4013 when the file cannot be read or written (missing, refused,
 * damaged, over the image library's resource limits, an unknown extension);
 * 4021 for null arguments where a record is asked for. */
#ifndef LIBS_ZELCORE_QXIMAGEKIT_H
#define LIBS_ZELCORE_QXIMAGEKIT_H

#include "libs/zelcore/QxFile.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The first image of the file, at its resolution (96 dots per inch when the
 * file states none). Progress at 30, 60 and 90 percent of start..end. */
QX_API int16_t qxImageKitOpen(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                              char* userData);
/* A thumbnail of the first image, upright by its orientation, the longer side
 * at most max(width, height), made from the full image. */
QX_API int16_t qxImageKitThumb(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);
/* Arguments as qxSaveFile; only the file and the image are used. The output
 * format follows the file name's extension. */
QX_API int16_t qxImageKitSave(FSSpec* spec, QX_ZEL_TAG* image, int16_t format, QX_SAVE_OPTION_TAG* options,
                              QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData);
/* Clears the record, sets format from the extension (4013 when unknown), and
 * the size of the first image when the file can be opened. */
QX_API int16_t qxImageKitInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);

#ifdef __cplusplus
}
#endif

#endif
