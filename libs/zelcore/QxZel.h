/* Library lifecycle, image records, palettes and the display state. */
#ifndef LIBS_ZELCORE_QXZEL_H
#define LIBS_ZELCORE_QXZEL_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

/* Lifecycle. qxZelInit sweeps stale temp files, starts the block memory and
 * the display state; `folder` holds the temp folder "ZelTempFile" (null: the
 * program's own cache folder, $XDG_CACHE_HOME/<program>). qxZelTerm frees both
 * and deletes the temp files; records still alive become unusable. */
QX_API int16_t qxZelInit(FSSpec* folder);
QX_API int16_t qxZelTerm(void);

/* The display state read by the screen display. */
QX_API int16_t qxScrBaseInit(int16_t unused);
QX_API void qxScrBaseTerm(void);
QX_API int16_t qxScrBaseEnableGamma(uint8_t enable, int16_t red, int16_t green, int16_t blue);

/* Entry points kept for the library's loaders; they do nothing. */
QX_API int16_t ZEL_MainEntry(void);
QX_API int16_t ZEL_InitFunction(void* initBlock);
QX_API void ZEL_TermProcedure(void);

/* Records. A new image reads as bytes 0xFF (white; a new mask selects nothing).
 * On failure *out is left as it was. */
QX_API int16_t qxZelCreate(QX_ZEL_TAG** out, int16_t mode, int32_t width, int32_t height, int32_t xResolution,
                           int32_t yResolution, QX_PALETTE_TAG* palette);
/* Frees the mask link, the blocks, the palette and the record. Null is fine. */
QX_API int16_t qxZelRelease(QX_ZEL_TAG* image);
/* A new record holding the inclusive rectangle (null: all) of the source,
 * clipped to it; the source's mask link comes along, clipped the same way.
 * With a null `out` the copy is made and released again. */
QX_API int16_t qxZelGenerate(QX_ZEL_TAG* source, QX_ZEL_TAG** out, tagRECT* rect);
/* A whole copy, block by block; no mask link, wrap settings or source format. */
QX_API int16_t qxZelCopy(QX_ZEL_TAG* source, QX_ZEL_TAG** out);
QX_API int16_t qxZelGetBitCountByType(int16_t mode, uint16_t* bits);

/* Palettes. */
QX_API int16_t qxZelCreatePal(QX_PALETTE_TAG** out);
QX_API int16_t qxZelInitPal(int16_t mode, QX_PALETTE_TAG* palette);
QX_API int16_t qxZelCreateStdPal(int16_t mode, QX_PALETTE_TAG** out);
QX_API int16_t qxZelGeneralPal(int16_t mode, QX_PALETTE_TAG* source, QX_PALETTE_TAG** out);
QX_API int16_t qxZelReleasePal(QX_PALETTE_TAG* palette);

#endif
