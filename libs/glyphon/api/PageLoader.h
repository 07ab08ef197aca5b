// Loading a page image into the current page record as a 1-bit image in the
// "binimg" memory bank; grey and colour sources are binarized from their
// rows, which stay bound to the "rawimage" bank.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/zelcore/ZelCore.h"

#ifdef __cplusplus
extern "C" {
#endif

// Loads a bitmap file into lpPageInfo. 1 when loaded; 0 when the file cannot
// be read, its sizes disagree or memory runs out (the page image is then
// left as it was).
int vzLoadImageFile(const char* path);
enum { OCR_MAX_PAGE_WIDTH = 7200, OCR_MAX_PAGE_DPI = 600 };

// Opens an image file through the imaging library and loads it into
// lpPageInfo; 0 when it cannot be opened or is refused (mode above 8 other
// than 16-bit grey, which is reduced to 8 bits; wider than 7,200 pixels; a
// resolution above 600 dpi). 1-bit pages keep white padding past their width.
int vzImageOpen(FSSpec* file);
// Clears the specks of the rows of a one-bit page (ink 1, leftmost pixel in
// the top bit, rowBytes each) and closes its cut strokes as the loader
// clears and closes those of a one-bit page loaded at `dpi`.
void OCR_MendBitPageRows(uint8_t* rows, int rowBytes, int width, int height, int dpi);
// Loads an image record into lpPageInfo; 1, or 0 when memory runs out.
int AccLoadImageFile(QX_ZEL_TAG* record);
// Blank-page test over the pixel rows (by imaging-library mode): 1 when more
// than 99.5 % of the steps between neighbouring pixels are below 16.
int xIsBlankPage(const uint8_t* pixels, int width, int height, int rowBytes, int mode);
// 0 when the image is blank, 1 otherwise.
int IsblankImage(QX_ZEL_TAG* record);
// Releases the source rows kept for page's raw bank, freeing that bank
// first so that no bank is left over freed rows.
void vzReleasePageRows(PAGEINFO* page);

#ifdef __cplusplus
}
#endif
