// Thinning of a black-and-white page to a one-pixel skeleton: the page is
// expanded to one byte per pixel and thinned by table-driven parallel passes
// over each pixel's 3 x 3 neighbourhood code.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Weights of the 3 x 3 neighbourhood code of a pixel.
enum {
  NBR_UPPER_LEFT = 256,
  NBR_UP = 128,
  NBR_UPPER_RIGHT = 64,
  NBR_LEFT = 32,
  NBR_SELF = 16,
  NBR_RIGHT = 8,
  NBR_LOWER_LEFT = 4,
  NBR_DOWN = 2,
  NBR_LOWER_RIGHT = 1,
  NBR_CODES = 512,
};

// The four look-up tables, built once on first use.
const uint8_t* CreateT01Table(void);               // 0-to-1 changes round the eight neighbours
const uint8_t* CreateCountOf8NeighborTable(void);  // set neighbours
const uint8_t* CreateEdgeTable(void);              // set, 2..6 neighbours, one change
const uint8_t* CreateRedundancyTable(void);        // inner corners of one-pixel staircases

// The neighbourhood code of (x, y) in a byte image (bit 0 of each byte is the pixel).
int Idx8Nbr(const uint8_t* image, int width, int x, int y);

// Expands packed rows (most significant bit first, 1 = ink) to one byte per
// pixel, 0 or 1; the working image is width = 8 x rowBytes wide.
void PrepareExpandedImageBuffer(const uint8_t* image, int rowBytes, int height, uint8_t* working, int width);

// Thins the rectangle [x0, x1) x [y0, y1) of the byte image in place; tiles > 1
// cuts it into tiles x tiles parts thinned one after the other. Passes repeat
// while one clears more than `stop` pixels. 0 when working memory ran out.
int Thinning(uint8_t* image, int x0, int y0, int x1, int y1, int width, int height, int stop, int tiles);

// While a predicate is set on the calling thread, thinning asks it before
// each pass and gives up (answering 0, the image left part thinned) once it
// answers non-zero: a caller bounds a page's layout in time and stops it on
// Cancel. A null predicate clears it.
typedef int (*DcInterruptProc)(void* context);
void SetThinningInterrupt(DcInterruptProc interrupted, void* context);

#ifdef __cplusplus
}
#endif
