/* PCX pictures and their multi-page container, DCX.
 *
 * A PCX file is one page: a 128-byte header, run-length coded scan lines and,
 * for 256-colour pages, the byte 12 and a 768-byte palette at the end. A DCX
 * file starts with a 4100-byte table (magic number 987654321, then 1024 page
 * offsets, the first zero entry ending the list) followed by PCX pages. All
 * values are little-endian. A page read out of a DCX file is stamped PCX.
 *
 * Statuses: 4004 no row buffers, 4006 null image to write, 4007 a PCX file
 * cannot be opened, 4011 the file cannot be created, 4012 a DCX file cannot
 * be opened or a file cannot be opened for writing, 4013 a mode PCX does not
 * hold (6, 7, 10, 11), 4015 null file specification, 4019 not a PCX header
 * (or one whose planes, bits or bounds describe no readable page), 4021 page
 * index outside 0 to 1022, 4022 the old file cannot be deleted, 4023 a DCX
 * table without the magic number, 4024 a DCX file with 1023 pages already,
 * 4025 the requested DCX page does not exist. */
#ifndef LIBS_ZELCORE_QXPCX_H
#define LIBS_ZELCORE_QXPCX_H

#include "libs/zelcore/QxFile.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  QX_PCX_ERR_NULL_SPEC = 4015,
  QX_PCX_ERR_NOT_PCX = 4019,
  QX_PCX_ERR_PAGE_INDEX = 4021,
  QX_PCX_ERR_DCX_MAGIC = 4023,
  QX_PCX_ERR_DCX_FULL = 4024,
  QX_PCX_ERR_NO_PAGE = 4025
};

/* Mode, size and resolutions (0 dpi reads as 72); info may be null. */
QX_API int16_t qxGetPcxInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
/* The page at offset 0 into a new record (source format 10); a null image
 * releases the record at once. */
QX_API int16_t qxOpenPcxFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                             char* userData);
/* A reduced record no larger than width x height, in proportion, never
 * larger than the page. */
QX_API int16_t qxGetThumbnailFromPcxFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);
/* A one-page PCX file of modes 1 to 5, 8 and 9. */
QX_API int16_t qxSavePcxFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                             int32_t start, int32_t end, char* userData);
QX_API int16_t qxGetDCXPageNum(FSSpec* spec, uint16_t* pageCount);
/* Page pageIndex, counted from 0. */
QX_API int16_t qxGetIndexDCXPage(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                                 char* userData, int16_t pageIndex);
/* Adds the image as the last page of a DCX file, making the file when there
 * is none. */
QX_API int16_t qxAppendPcxFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                               int32_t start, int32_t end, char* userData);

#ifdef __cplusplus
}
#endif

#endif
