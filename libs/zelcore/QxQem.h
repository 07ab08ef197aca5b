/* Enhancement: contrast and brightness, tone and density maps, Gaussian blur
 * and unsharp mask.
 *
 * Every call reads `source` and writes the result into *destination: a record
 * there of the source's width, height and mode is reused as it is, anything
 * else there is released and a new record made in the source's mode (with
 * its palette). A null `destination` writes the result back into the source.
 * When the source carries a linked mask, the destination gets a copy of it
 * (a mask the reused destination held before is released). An optional
 * selection `mask` (mode 4, the source's size) limits the change to pixels
 * whose mask byte is 0; palette images (modes 2, 3, 5) are changed through
 * their palettes and ignore the mask. Progress runs from start to end; a
 * non-zero answer from the procedure stops the call and is returned, and a
 * destination the call made is then released (*destination set to null). */
#ifndef LIBS_ZELCORE_QXQEM_H
#define LIBS_ZELCORE_QXQEM_H

#include "libs/zelcore/QxStatus.h"
#include "libs/zelcore/QxTypes.h"

/* 5xxx: enhancement and filters */
enum {
  QX_QEM_ERR_NO_IMAGE = 5001,   /* source missing or without blocks; preview too large */
  QX_QEM_ERR_NO_PARAMS = 5002,  /* contrast and brightness values missing */
  QX_QEM_ERR_BAD_MODE = 5003,   /* the source's mode is not accepted */
  QX_QEM_ERR_NO_MEMORY = 5004,
  QX_QEM_ERR_BAD_MASK = 5005,   /* mask not of mode 4 or not of the source's size */
  QX_QEM_ERR_NO_TABLE = 5006,   /* required map, table or array missing */
  QX_QEM_ERR_NOT_TINT = 5100    /* sampled colour is not a slightly tinted neutral */
};

/* Contrast red, green, blue, then brightness red, green, blue, each clamped
 * to -100..100 in the caller's array. Modes 2, 3, 4, 5, 8, 9, 10, 11 (16-bit
 * samples: the high-order byte is mapped). */
QX_API int16_t qxQemCBEnhancement(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* values, QX_ZEL_TAG* mask,
                                  QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* A 768-byte map: 256 entries for red, then green, then blue (gray pixels
 * use the red plane). Modes 2, 3, 4, 5, 8, 9. */
QX_API int16_t qxQemTone(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint8_t* map, QX_ZEL_TAG* mask,
                         QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Levels: arrays of four elements, element 0 for all channels, 1 to 3 for
 * red, green and blue (perChannel non-zero). Levels outside 0..255 are
 * clamped. `reserved` is not read. Modes 2, 3, 4, 5, 8, 9. */
QX_API int16_t qxQemDensity(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t* inBlack,
                            int16_t* reserved, int16_t* inWhite, uint16_t* outBlack, uint16_t* outWhite, float* gamma,
                            int16_t perChannel, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                            char* userData);

/* Gaussian blur, radius = standard deviation in pixels (0: a copy). Modes 4,
 * 8, 9; RGB pixels come out with byte 0 set to 255. */
QX_API int16_t qxQemGaussianBlur(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, double radius,
                                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
/* Sharpening: amount in percent, radius in pixels, threshold in levels. */
QX_API int16_t qxQemUnsharpMask(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t amount,
                                int16_t radius, int16_t threshold, QX_PROGRESS_PROC progress, int32_t start,
                                int32_t end, char* userData);
/* The same for preview images of at most 786432 pixels (else 5001). */
QX_API int16_t qxQemUnsharpMaskForPre(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t amount, int16_t radius,
                                      int16_t threshold);

/* Red-eye removal over the whole image: reddish colours (hue up to 45 or from
 * 315 degrees) keep their hue and lose a quarter to three quarters of their
 * lightness and saturation. Modes 3, 5 (through the palette), 8, 9. No
 * progress reports are made. */
QX_API int16_t qxQemRemoveRedEyeClr(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_PROGRESS_PROC progress,
                                    int32_t start, int32_t end, char* userData);

#endif
