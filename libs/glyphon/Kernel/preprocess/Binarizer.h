// The binarizer's front: every grey or colour page becomes a one-bit page
// before segmentation. ImgCalculateBinaryImage picks a method by its code
// (256 histogram method over windows, 1024/2048/2050 adaptive methods over the
// whole page); ImgOpenGrayImage is the histogram method itself, with its
// reversal test for light text on a dark ground.
#pragma once

#include "libs/glyphon/Kernel/preprocess/GrayImage.h"
#include "libs/glyphon/Kernel/preprocess/QuadeThreshold.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Thresholds of one window, kept from window to window.
typedef struct TF_THRESHOLD {
    int8_t cLaplacian;   // Laplacian threshold
    uint8_t bDarkLow;    // dark band, grey levels
    uint8_t bDarkHigh;
    uint8_t bLightLow;   // light band
    uint8_t bLightHigh;
} TF_THRESHOLD;

// Parameter record of ImgCalculateBinaryImage; the caller owns the arrays.
typedef struct TF_PARAM {
    int32_t nSolid;        // solid flag
    TF_COORD* lpWindow;    // processing windows
    int32_t nWindow;
    TF_COORD* lpImgWin;    // picture regions
    int32_t nImgWin;
} TF_PARAM;

typedef int (*IMG_PERCENT_CALLBACK)(int, int, int);

// Histogram method over the windows (none: the whole page). Picture regions
// are left out of the analysis and, with the clear flag, come out white.
// path is not used: only pages held in memory banks (kind 4) are handled.
// 0 for a null page (or one not held in banks, or no memory), else 1.
int ImgOpenGrayImage(const char* path, PAGEIMG* page, TF_COORD* windows, int windowCount, TF_COORD* regions,
                     int regionCount, int clearFlag, int solidFlag);
// 0 on a null page or parameter record or a method outside 256, 1024, 2048,
// 2050; else the method's result (1).
int ImgCalculateBinaryImage(PAGEIMG* page, int method, int clearFlag, TF_PARAM* param);
int BeAuthorizedMethod(int method);

// Progress callback: the active one and its backup. All return 1.
int RegisterImgPercentCallbackFunc(IMG_PERCENT_CALLBACK callback);
int DisableImgPercentCallbackFunc(void);
int EnableImgPercentCallbackFunc(void);

// Diagnostic dump of the last window's analysis into "profile.csv" in the
// system's temporary folder. 1; 0 when the file cannot be written.
int SaveInternalInformationToFile(const char* name, const TF_THRESHOLD* threshold);

#ifdef __cplusplus
}
#endif
