// The recognition driver: walks blocks, sub-blocks and lines of a laid-out
// tree, runs the structural recogniser on every character and then the
// template recogniser (with size and shape checks) on what it left, before
// the structural recogniser's cutting mode gets a last try; then each
// line's spacing, pitch, post-processing and confidence.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"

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

} // namespace ocn
#endif
