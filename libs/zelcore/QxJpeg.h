/* JPEG files through libjpeg: grey and colour files are read into mode-4 and
 * mode-8 records, reduced while reading for thumbnails, and mode-4 and mode-8
 * records are written as baseline JFIF files.
 *
 * Statuses: 4001 null spec or stream, 4006 writer: null image, 4007 the file
 * cannot be opened, 4013 a colour space other than grey or RGB (CMYK, YCCK),
 * 4014 a libjpeg error (damaged or truncated data, a write that failed) or a
 * record that cannot be had, 4016 writer: a mode other than 4 or 8, 4022 the
 * existing file cannot be removed. */
#ifndef LIBS_ZELCORE_QXJPEG_H
#define LIBS_ZELCORE_QXJPEG_H

#include "libs/zelcore/QxFile.h"

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Mode (4 or 8), size and resolution. The resolution comes from the Exif
 * XResolution/YResolution when the file carries both, otherwise from the
 * JFIF densities (dots per centimetre converted to dots per inch; a density
 * below 2 is 72). The last resolution read is kept for qxOpenJPGFile1. */
QX_API int16_t qxGetJPGInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
/* The whole file into a new record with source format 2. */
QX_API int16_t qxOpenJPGFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                             char* userData);
/* Decodes from an open stream, at the resolution of the last qxGetJPGInfo.
 * With a null `image` the record is made and released again. */
QX_API int16_t qxOpenJPGFile1(FILE* file, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                              char* userData);
/* options->option is the quality (75 without options). Density unit dots per
 * inch, densities the record's resolution. Sets the record's source format to 2. */
QX_API int16_t qxSaveJPGFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                             int32_t start, int32_t end, char* userData);
/* A reduced record no larger than width x height, in proportion, never larger
 * than the file's image, at least 1 x 1; resolution from the JFIF densities. */
QX_API int16_t qxGetThumbnailFromJpgFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);

#ifdef __cplusplus
}
#endif

#endif
