/* PICT files and pictures in memory.
 *
 * Reading walks the opcodes up to the first pixel opcode; pictures of 600 dpi
 * or more are decoded straight from that opcode's rows, every other picture
 * is drawn band by band by the picture player into an offscreen world.
 * Writing makes a version-2 picture with one pixel opcode holding the whole
 * image. The inspection calls read a picture handle's header and colours.
 *
 * Statuses: 4007 the file cannot be opened, 4009 the file ends before its
 * picture header, 4010 a picture whose pixel data, rectangles or rows do not
 * fit together (damaged), 4011/4012 the file cannot be created or opened for
 * writing, 4013 a pixel size the reader does not take or a record too wide to
 * write, 4002 modes 10 and 11 to write, 4006 null image, 4014 a write failed,
 * 4015 null file specification, 4018 a colour table of no entries or of more
 * than 256, 4022 the old file cannot be deleted, 2013 null handle or record
 * to inspect. */
#ifndef LIBS_ZELCORE_QXPICT_H
#define LIBS_ZELCORE_QXPICT_H

#include "libs/zelcore/QxFile.h"
#include "platform/quickdraw/QdTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  QX_PICT_ERR_NULL_SPEC = 4015,
  QX_PICT_ERR_COLOR_TABLE = 4018,
  QX_PICT_ERR_NULL_HANDLE = 2013
};

/* Mode, size and resolutions of what the picture opens as; info may be null. */
QX_API int16_t qxGetPICTInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
/* A new record of the picture (source format 6); a null image releases it. */
QX_API int16_t qxOpenSimplePICTFile(FSSpec* spec, QX_ZEL_TAG** image);
/* A version-2 PICT file of the record; only the options' creator is used. */
QX_API int16_t qxSavePICTFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options);
/* Resolution, source rectangle and pixel depth of a picture handle. */
QX_API int16_t qxGetPicHandleInfo(PicHandle picture, PictInfo* info);
/* The colour table of the picture's first indexed pixel opcode as a new
 * palette (qxZelReleasePal), or null. */
QX_API QX_PALETTE_TAG* qxGetPicHandlePalette(PicHandle picture);

#ifdef __cplusplus
}
#endif

#endif
