// Each forwarder: call the imaging library, hand back its 16-bit status
// sign-extended. Narrowing to 16 bits (or 8 for colour components) is done
// here, by the forwarder, so callers may pass plain ints.
#include "libs/zelaccel/ZelAccel.h"

namespace {

// Keeps the low 16 bits and reads them as signed: 65537 becomes 1 and 40000 becomes -25536.
// Nothing reports a value that did not fit.
inline int16_t low16(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }
// Keeps the low 8 bits without clamping: 300 becomes 44 and -1 becomes 255.
inline uint8_t low8(int value) { return static_cast<uint8_t>(value); }
// The conversion from a signed type keeps negative statuses negative: -50 stays -50 and does not
// turn into 65486.
inline int widen(int16_t status) { return status; }

}  // namespace

extern "C" {

int ACC_qxZelInit(FSSpec* folder) { return widen(qxZelInit(folder)); }

int ACC_qxZelTerm(void) { return widen(qxZelTerm()); }

int ACC_qxGetFileInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) { return widen(qxGetFileInfo(spec, info)); }

int ACC_qxZelRelease(QX_ZEL_TAG* image) { return widen(qxZelRelease(image)); }

int ACC_qxOpenFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                   char* userData)
{
    return widen(qxOpenFile(spec, image, proc, start, end, userData));
}

int ACC_qxGetFilePageNum(FSSpec* spec, uint16_t* pageCount) { return widen(qxGetFilePageNum(spec, pageCount)); }

int ACC_qxZelPutHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer)
{
    return widen(qxZelPutHorLine(image, x1, x2, y, buffer));
}

// Takes its arguments in the same order as the put call: both x values, then the row. The buffer
// travels without a length, so nothing here relates its size to x1 and x2.
int ACC_qxZelGetHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer)
{
    return widen(qxZelGetHorLine(image, x1, x2, y, buffer));
}

int ACC_qxOpenFileIndexPage(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                            char* userData, int pageIndex)
{
    // Only the page index is narrowed, so 65536 would ask for index 0. The progress arguments and
    // `userData` pass through untouched.
    return widen(qxOpenFileIndexPage(spec, image, proc, start, end, userData, low16(pageIndex)));
}

int ACC_qxZelCreate(QX_ZEL_TAG** out, int mode, int32_t width, int32_t height, int32_t xResolution,
                    int32_t yResolution, QX_PALETTE_TAG* palette)
{
    // The mode is cut to 16 bits, while the sizes and resolutions keep their full 32 bits.
    return widen(qxZelCreate(out, low16(mode), width, height, xResolution, yResolution, palette));
}

int ACC_qxAppendFile(FSSpec* spec, QX_ZEL_TAG* image, int format, QX_SAVE_OPTION_TAG* options,
                     QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData)
{
    return widen(qxAppendFile(spec, image, low16(format), options, proc, start, end, userData));
}

int ACC_qxSaveFile(FSSpec* spec, QX_ZEL_TAG* image, int format, QX_SAVE_OPTION_TAG* options, QX_PROGRESS_PROC proc,
                   int32_t start, int32_t end, char* userData)
{
    return widen(qxSaveFile(spec, image, low16(format), options, proc, start, end, userData));
}

int ACC_qxTcmConvertImg(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, CVTMETHOD method, int matrixSize,
                        QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData)
{
    // `method` keeps its own type; only the matrix size is narrowed.
    return widen(qxTcmConvertImg(destination, source, method, low16(matrixSize), proc, start, end, userData));
}

int ACC_qxZelGenerate(QX_ZEL_TAG* source, QX_ZEL_TAG** out, tagRECT* rect)
{
    return widen(qxZelGenerate(source, out, rect));
}

// The destination is a single pointer, so this call cannot hand back a new image through it as the
// rotations can through `out`.
int ACC_qxLpmRescaleImage(QX_ZEL_TAG* source, QX_ZEL_TAG* destination, QX_PROGRESS_PROC proc, int32_t start,
                          int32_t end, char* userData)
{
    return widen(qxLpmRescaleImage(source, destination, proc, start, end, userData));
}

int ACC_qxLpmRotateImage(QX_ZEL_TAG* source, QX_ZEL_TAG** out, float centreX, float centreY, int angle, int red,
                         int green, int blue, QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData)
{
    // The angle travels through a float and back; every 16-bit value survives.
    const float degrees = static_cast<float>(low16(angle));
    // A float holds every integer up to 2^24 exactly, so this gives back the value narrowed above:
    // an angle of 65446 is already -90 there and is still -90 here.
    const int16_t whole = low16(static_cast<int>(degrees));
    // Each colour part wraps on its own, so a caller wanting a limit at 255 must apply it before
    // the call.
    return widen(qxLpmRotateImage(source, out, centreX, centreY, whole, low8(red), low8(green), low8(blue), proc,
                                  start, end, userData));
}

// The fixed turns take no centre, angle or colour, so no argument is narrowed in them, only the
// status widened.
int ACC_qxLpmRotateImageRight(QX_ZEL_TAG* source, QX_ZEL_TAG** out, QX_PROGRESS_PROC proc, int32_t start,
                              int32_t end, char* userData)
{
    return widen(qxLpmRotateImageRight(source, out, proc, start, end, userData));
}

int ACC_qxLpmRotateImageLeft(QX_ZEL_TAG* source, QX_ZEL_TAG** out, QX_PROGRESS_PROC proc, int32_t start,
                             int32_t end, char* userData)
{
    return widen(qxLpmRotateImageLeft(source, out, proc, start, end, userData));
}

int ACC_qxLpmRotateImage180(QX_ZEL_TAG* source, QX_ZEL_TAG** out, QX_PROGRESS_PROC proc, int32_t start,
                            int32_t end, char* userData)
{
    return widen(qxLpmRotateImage180(source, out, proc, start, end, userData));
}

}  // extern "C"
