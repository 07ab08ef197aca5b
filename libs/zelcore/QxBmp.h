/* Windows bitmap files: 1, 4, 8, 16 (5-5-5 and 5-6-5), 24, 32 and 48 bits a
 * pixel, core and information headers (and the larger headers of newer
 * writers), run-length encoded 4- and 8-bit pixels, colour masks (bit fields)
 * of 16- and 32-bit pixels, bottom-up and top-down rows. Channels narrower
 * than 8 bits are widened by repeating their bits (5-bit 31 reads 255); a
 * 32-bit file without an alpha mask reads as opaque (alpha byte 255). The
 * writer makes uncompressed bottom-up files of modes 1 to 8.
 *
 * Statuses: 2007 the image is wider than a record can be, 4001 null spec or
 * image pointer, 4002 bit depth not handled, 4004 no row buffers, 4006
 * writer: null image or bad mode, 4007 cannot open, 4008 no "BM", 4009 a
 * header field points past the end of the file, 4010 header fields that
 * describe no image, 4011/4012 cannot create or open the new file, 4013
 * compression or variant not handled (Huffman, JPEG or PNG data, run-length
 * or bit-field coding on a depth that has none), 4014 a write failed, 4022
 * the existing file cannot be removed. */
#ifndef LIBS_ZELCORE_QXBMP_H
#define LIBS_ZELCORE_QXBMP_H

#include "libs/zelcore/QxFile.h"

/* Mode, size and resolution. RLE4 files answer 4013 here although the reader
 * reads them. */
QX_API int16_t qxGetBmpInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
/* The whole file into a new record carrying the file's palette, resolution
 * and source format 1. *image receives the record as soon as it exists: a
 * later failure leaves it there beside the status. */
QX_API int16_t qxOpenBMPFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                             char* userData);
/* A reduced record no larger than width x height, in proportion, never
 * larger than the file's image. */
QX_API int16_t qxGetThumbnailFromBMPFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height);
/* options->option 0 writes the 12-byte core header, anything else (and no
 * options) the 40-byte information header; modes 6 and 7 always get the
 * information header with 16-bit masks. Sets the record's source format to 1.
 * Modes 9 to 11 answer 4013 and leave an existing file alone. */
QX_API int16_t qxSaveBMPFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                             int32_t start, int32_t end, char* userData);

#endif
