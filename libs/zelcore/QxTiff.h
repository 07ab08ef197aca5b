/* TIFF files: information, page count, pages in strips or tiles (bilevel,
 * grey, palette, RGB, RGBA, 48-bit RGB, 16-bit grey, CMYK, YCbCr, L*a*b*,
 * LogL and LogLuv), thumbnails of the first page, one-page files and pages
 * appended to a multi-page file.
 *
 * Statuses: 4012 the file cannot be opened as TIFF (readers, appending),
 * 4013 a layout or compression the reader refuses (appending: a refused
 * compression), 4009 a strip or tile that cannot be decoded (the page is not
 * handed back), 4020 a page index past the last page, 4011 the file cannot be
 * created or opened for writing, 1006 saving: a refused compression or a row
 * that cannot be written (the file is removed), 4014 appending: a row or the
 * new directory cannot be written, 1002 no buffers, 4006 null or unusable
 * image; record creation errors come back unchanged. A record handed back
 * belongs to the caller (qxZelRelease) and carries source format 5. */
#ifndef LIBS_ZELCORE_QXTIFF_H
#define LIBS_ZELCORE_QXTIFF_H

#include "libs/zelcore/QxFile.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { QX_TIFF_ERR_NO_PAGE = 4020 /* page index past the last page */ };

/* Mode, size (cut to 16 bits) and resolution of the first page. 4013 for a
 * refused layout, with the size and resolution filled all the same. */
QX_API int16_t qxGetTiffInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
/* The number of pages (cut to 16 bits). */
QX_API int16_t qxTiffGetPageNumber(FSSpec* spec, uint16_t* pageCount);
/* The first page. */
QX_API int16_t qxOpenTiffFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                              char* userData);
/* Page `pageIndex` (0 the first; -1 also the first). */
QX_API int16_t qxTiffGetIndexPage(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start,
                                  int32_t end, char* userData, int16_t pageIndex);
/* The first page reduced to fit width x height, in proportion, never enlarged
 * (at least 1 x 1). */
QX_API int16_t qxGetThumbnailFromTIFFFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);
/* options->option: 1 little-endian, 2 big-endian, else the host's order;
 * options->compression (its first 16 bits): 1 none (default), 4 CCITT
 * Group 4 for mode-1 images only. */
QX_API int16_t qxSaveTiffFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options);
/* The image as a new last page; a missing file is created. */
QX_API int16_t qxAppendTiffFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options);

#ifdef __cplusplus
}
#endif

#endif
