/* libzelaccel.so: the engine's door to the imaging library.
 *
 * Each ACC_ function hands its arguments, in the same order, to the zelcore
 * function of the same name after the prefix and returns that function's
 * 16-bit status sign-extended to an int (0 = success). Arguments the imaging
 * library takes as 16-bit values (modes, format codes, the page index, the
 * rotation angle) arrive here as ints and pass on as their low 16 bits; the
 * fill colour components pass on as their low byte. The library has no state. */
#ifndef LIBS_ZELACCEL_ZELACCEL_H
#define LIBS_ZELACCEL_ZELACCEL_H

#include "libs/zelcore/ZelCore.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ACC_API __attribute__((visibility("default")))

ACC_API int ACC_qxZelInit(FSSpec* folder);
ACC_API int ACC_qxZelTerm(void);
ACC_API int ACC_qxGetFileInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info);
ACC_API int ACC_qxZelRelease(QX_ZEL_TAG* image);
ACC_API int ACC_qxOpenFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                           char* userData);
ACC_API int ACC_qxGetFilePageNum(FSSpec* spec, uint16_t* pageCount);
ACC_API int ACC_qxZelPutHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer);
ACC_API int ACC_qxZelGetHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer);
ACC_API int ACC_qxOpenFileIndexPage(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start,
                                    int32_t end, char* userData, int pageIndex);
ACC_API int ACC_qxZelCreate(QX_ZEL_TAG** out, int mode, int32_t width, int32_t height, int32_t xResolution,
                            int32_t yResolution, QX_PALETTE_TAG* palette);
ACC_API int ACC_qxAppendFile(FSSpec* spec, QX_ZEL_TAG* image, int format, QX_SAVE_OPTION_TAG* options,
                             QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData);
ACC_API int ACC_qxSaveFile(FSSpec* spec, QX_ZEL_TAG* image, int format, QX_SAVE_OPTION_TAG* options,
                           QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData);
/* The conversion parameters are the imaging library's method word and
 * dither-matrix size (all zero: the default conversion). */
ACC_API int ACC_qxTcmConvertImg(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, CVTMETHOD method, int matrixSize,
                                QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData);
ACC_API int ACC_qxZelGenerate(QX_ZEL_TAG* source, QX_ZEL_TAG** out, tagRECT* rect);
ACC_API int ACC_qxLpmRescaleImage(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, QX_PROGRESS_PROC proc,
                                  int32_t start, int32_t end, char* userData);
ACC_API int ACC_qxLpmRotateImage(QX_ZEL_TAG* source, QX_ZEL_TAG** out, float centreX, float centreY, int angle,
                                 int red, int green, int blue, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                                 char* userData);
ACC_API int ACC_qxLpmRotateImageRight(QX_ZEL_TAG* source, QX_ZEL_TAG** out, QX_PROGRESS_PROC proc, int32_t start,
                                      int32_t end, char* userData);
ACC_API int ACC_qxLpmRotateImageLeft(QX_ZEL_TAG* source, QX_ZEL_TAG** out, QX_PROGRESS_PROC proc, int32_t start,
                                     int32_t end, char* userData);
ACC_API int ACC_qxLpmRotateImage180(QX_ZEL_TAG* source, QX_ZEL_TAG** out, QX_PROGRESS_PROC proc, int32_t start,
                                    int32_t end, char* userData);

#ifdef __cplusplus
}
#endif

#endif
