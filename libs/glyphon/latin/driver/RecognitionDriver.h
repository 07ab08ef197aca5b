// The recognition driver: walks blocks, sub-blocks and lines of a laid-out
// tree, runs the structural recogniser on every character and then the
// template recogniser (with size and shape checks) on what it left, before
// the structural recogniser's cutting mode gets a last try; then each
// line's spacing, pitch, post-processing and confidence.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Mode 1 recognises the characters the layout made; mode 0 cuts every line
// into characters first. All answer 1.
int PerformRecog(int mode, OCN_IMAGE* image, OCN_BLOCK* blocks);
int PerformRecogSblk(int mode, OCN_IMAGE* image, OCN_SUBBLOCK* sblk);
int PerformRecogLine(int mode, OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev, uint16_t* a, uint16_t* b,
                     uint16_t* c);
// 0 when image or line is null.
int PerformLineOCR(OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev);
int MultiEngineRecogLineFlow(OCN_IMAGE* image, OCN_LINE* line, OCN_LINE* prev);
int RegisterRecognPercentCallbackFunc(int (*callback)(int current, int total, int stage));

#ifdef __cplusplus
}

namespace ocn {

// The averages of pass 1 (16-bit sums and counts): sum / n when n > 0 and
// sum > 30, kept only within 3..50, else 0.
int lineAverage(int16_t sum, int16_t n);
// The image mode of a line: 2 for small print (read from a twice enlarged
// image), else 1.
int lineImageMode(const OCN_LINE* line);
// The row of the line's top in the page image where character c stands:
// its offset from the line's top measured on the levelled boxes (never
// above row 0).
uint16_t lineTopAt(const OCN_LINE* line, const OCN_CHAR* c);
// Whether a character image of this width (at mode m) is tried on the
// templates: narrower than 1.11 times the line's average width.
bool templateWidthFits(int imageWidth, int avgW, int m);
// Template results never taken: M, n, u, L and codes up to a blank.
bool templateRefused(uint16_t r);
// The code a template result r stores for a character of the given height
// and width on a line of averages avgW, avgH; 0 sends it to cut recognition.
uint16_t templateVerdict(uint16_t r, int height, int width, int avgW, int avgH);

} // namespace ocn
#endif
