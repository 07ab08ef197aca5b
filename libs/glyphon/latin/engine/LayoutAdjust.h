// Tidying a recognised block tree before it goes back to the caller: the
// layout rebuilt from the recognised lines, rectangles brought back from the
// enlarged frame and shifted off negative deskewed positions, word spaces,
// and deskewed character rectangles of still-leaning lines turned level.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1; -2 when the spelling service did not open (every other step still
// runs); 0 for a null block.
int AdjustDocumentLayout(OCN_BLOCK* block);
// Shifts the deskewed rectangles so that none is negative and divides every
// rectangle by scale; scale fields become 1. 0 when blocks is null.
int AdjustCoord(OCN_BLOCK* blocks, int scale);
// Brings every rectangle of a tree read on a page reduced by factor back to
// the page's pixels (each reduced pixel covering factor x factor of them),
// and the lines' and sub-blocks' measured sizes with them; scale fields
// become 1. 0 when blocks is null or factor below 2.
int ExpandCoord(OCN_BLOCK* blocks, int factor);
// The same for a page reduced by any factors of at least 1, across and down
// (a reduced pixel covering across x down of the page's); 0 when blocks is
// null or a factor below 1.
int ExpandCoordBy(OCN_BLOCK* blocks, double across, double down);
// The same for a tree read on a page enlarged (a pixel of it covering across
// x down of the page's, each above 0 and at most 1): the rectangles and
// sizes shrink to the page's pixels. 0 when blocks is null or a factor is
// outside that range.
int ReduceCoordBy(OCN_BLOCK* blocks, double across, double down);
// Turns the deskewed character rectangles level when long lines still lean; 1.
int CircleBlocks(OCN_BLOCK* blocks);
// Word spaces into every block of the chain; 0 when blocks is null.
int Insert_space(OCN_BLOCK* blocks, int dpi);

void AddCoord(OCN_RECT* r, int dx, int dy);
void resizeCoord(OCN_RECT* box, OCN_RECT* deskew_box, int scale);
void InitCoord(OCN_RECT* r);
void SetCoord(OCN_RECT* r, const OCN_RECT* other);
void CircleCoord(OCN_RECT* r, double s, double c);
// Mean sine and cosine of the slopes of long lines, on box (s1, c1) and on
// deskew_box (s2, c2).
void analysis_angle(const OCN_BLOCK* blocks, double* s1, double* c1, double* s2, double* c2);
// 1 when rectangles of a width x height block must be turned by (s, c).
int decide_circle(int width, int height, double s, double c);

#ifdef __cplusplus
}
#endif
