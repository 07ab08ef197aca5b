// The adaptive thresholding methods of the binarizer: each compares every
// pixel with an estimate of its local background. 2050 (adaptive webcam) is
// the one the page loader uses; 1024 (scanner) and 2048 (automatic webcam)
// are accepted by the entry point as well.
#pragma once

#include "libs/glyphon/Kernel/preprocess/GrayImage.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    BIN_METHOD_HISTOGRAM = 256,
    BIN_METHOD_SCANNER = 1024,
    BIN_METHOD_WEBCAM = 2048,
    BIN_METHOD_ADAPTIVE_WEBCAM = 2050
};

typedef struct ScannerParam {
    float fSmallWindow; // fraction of the smaller page side: 0.005
    float fLargeWindow; // 0.1
    int32_t nNearStroke; // margin factor near strokes: 60
    int32_t nElsewhere;  // margin factor elsewhere: 80
} ScannerParam;

typedef struct WebcamParam {
    int32_t nResolution; // dpi (2050)
    int32_t nWindow;     // box-blur window (2048; written back by 2050)
    int32_t nMargin;     // margin factor (2048: 20)
} WebcamParam;

// The script of the pages binarized from here on, which sets how far from
// the paper a grey stroke's edge is cut; BIN_SCRIPT_UNKNOWN (the start) cuts
// halfway. One-bit pages are not binarized and so not changed by it.
enum {
    BIN_SCRIPT_UNKNOWN = 0,
    BIN_SCRIPT_LATIN = 1,
    BIN_SCRIPT_TRADITIONAL = 2,
    BIN_SCRIPT_SIMPLIFIED = 3,
    BIN_SCRIPT_JAPANESE = 4,
    BIN_SCRIPT_KOREAN = 5
};
void SetGreyPageScript(int script);
int GetGreyPageScript(void);

// Binarizes the page's raw image into its binary bank with method 1024, 2048
// or 2050 over the whole page; clear flag and windows are not used. 1.
int AutoThresholdByQuadeMathod(PAGEIMG* page, int clearFlag, TF_COORD* windows, int windowCount, int method);
// Stores bProcessInvertImage, bAccordingToNoise, bExportDifference,
// bExportBoldImage and ExportContent, in this order. 1; 0 on null.
int SetQuadeParameter(const int32_t* values);
// Copies the 44 bytes describing the last analysis; nothing on null.
void GetQuadeInformation(void* buffer);

// Each writes out (height x width, 0 black, 255 white). The scanner and
// automatic webcam methods take null for their default parameters; the
// adaptive webcam method needs its block (0 without one); its out may be
// gray itself (each pixel is decided from its own grey level). 1.
int QuadeAutoThresholdForScanner(uint8_t** gray, int width, int height, const ScannerParam* param, uint8_t** out);
int QuadeAutoThresholdForWebcam(uint8_t** gray, int width, int height, const WebcamParam* param, uint8_t** out);
int QuadeAdaptiveThresholdForWebcam(uint8_t** gray, int width, int height, WebcamParam* param, uint8_t** out);

#ifdef __cplusplus
}
#endif
