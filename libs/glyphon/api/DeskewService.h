// The deskew service behind deskewImage (Deskew.h): measures how far a page's
// text is tilted and which way the page is turned, turns the image upright
// and saves it beside its source.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/api/Deskew.h"
#include "libs/zelaccel/ZelAccel.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Code-page mask handed to the orientation detector (set by DUDOInit).
extern int g_CodePage;
// Common database folder the orientation detector is started with.
extern char CommPath[OCR_PATH_SIZE];

// The page detectors the service measures with. By default the skew
// detector of page segmentation refined by the profile of the stroke edges
// (ProfileSkew.h) and, when linked in, the orientation detector; tests put
// in their own.
typedef struct OCR_DESKEW_DETECTORS {
    int (*CalRegionSkewAngle)(PAGEINFO* page, const OCR_COORDINATE* rect, float* angle, int direction);
    int (*InitOrientationAndCodePageSystem)(int codePageMask, const char* folder);
    int (*CalOrientationAndCodePageOfImage)(PAGEINFO* page, int mode, int* orientation, int* codePage);
    int (*TermOrientationAndCodePageSystem)(void);
    // Places the words' skew (degrees) more finely; null: taken as measured.
    int (*RefineSkewByProfile)(const PAGEIMG* image, float coarseDegrees, float* degrees);
} OCR_DESKEW_DETECTORS;

const OCR_DESKEW_DETECTORS* OCR_DeskewDetectors(void);
// Copies the table in; null puts the linked detectors back.
void OCR_SetDeskewDetectors(const OCR_DESKEW_DETECTORS* detectors);

// Prepares the kernel document and databases as for `language`; 1, or 0
// when the databases could not be loaded.
int DUDOInit(int16_t language);
int DUDOTerm(void);

// Turns `image` upright (the input is consumed): the new record, or null
// when the turn failed. With both measure flags clear the input itself.
QX_ZEL_TAG* RotateScanImage(QX_ZEL_TAG* image, int16_t language, uint8_t measureSkew, uint8_t measureOrientation,
                            uint8_t rotateWorkingCopy);
// The skew of the page loaded in `page` in radians, measured as the deskew
// entry measures a page (GetImageRotaAngel); 0 when nothing could be
// measured. The page is only read.
float OCR_MeasurePageSkew(PAGEINFO* page);
// `image` (kept) turned level by `skew` (radians as measured) as the deskew
// entry turns a page's skew, in fractions of a degree, onto a canvas that
// holds the whole turned page; *degrees (when not null) receives the turn
// (PageTurn.h: positive clockwise). Null when the page is too large to turn
// in memory or a record cannot be made.
QX_ZEL_TAG* OCR_LevelledScanImage(QX_ZEL_TAG* image, float skew, double* degrees);
// Skew in radians (0 when nothing could be measured); 0.
int GetImageRotaAngel(int16_t language, QX_ZEL_TAG* image, float* skew);
// Orientation 0 to 3, or -1 when undecided; 0.
int GetTextRotaAngle(int16_t language, QX_ZEL_TAG* image, int* orientation);
int GetImageAndTextRotaAngle(int16_t language, QX_ZEL_TAG* image, float* skew, int* orientation);

// Saves `image` beside `source` under the source's name up to its first "."
// with the saved type's extension, replacing that file only with a complete
// one. 0 and *result on success, else the failing step's status.
int SaveScanImageToFile(FSSpec source, QX_ZEL_TAG* image, int savedType, FSRef* result);

#ifdef __cplusplus
}
#endif
