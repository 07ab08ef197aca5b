// The kernel's side of the Latin engine: what a kernel record asks of the
// engine (language mask, process flags from its attributes), the page image
// turned for sideways Latin lines with the rectangles turned to match, and
// the engine's results made into kernel sub-blocks, lines and characters.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// The engine's language mask of a kernel language code (1 for codes
// without a mask of their own).
unsigned XferLanuageToDUVAD(int language);
// The three attribute words of a kernel record's attribute block.
void XferDCAttributeToDUVAD(const uint8_t* attri, uint32_t* a0, uint32_t* a1, uint32_t* a2);
// The process flags the words ask for: only the two layout bits pass on.
int DuvadProcessFlags(uint32_t a0, uint32_t a1, uint32_t a2);

// Quarter and half turns of a 1-bit image whose pixels come from
// DUVAD_malloc; 1, or 0 with the image as it was.
int Rotate90(OCN_IMAGE* image);  // (x, y) -> (y, W - 1 - x)
int Rotate180(OCN_IMAGE* image); // (x, y) -> (W - 1 - x, H - 1 - y)
int Rotate270(OCN_IMAGE* image); // (x, y) -> (H - 1 - y, x)
// Rectangles into the turned image (W, H its size) by angle 90, 180 or 270,
// and kernel rectangles back; any other angle leaves them alone. A turn by
// an angle and back by 360 minus it gives every rectangle back.
void RotateDUVADCoordinate(OCN_RECT* box, int width, int height, int angle);
void RotateDCCoordinate(OCR_COORDINATE* rect, int width, int height, int angle);
void RotateDCLine(OCR_LINE* line, int width, int height, int angle);

// Engine results into kernel records. Records that cannot be allocated are
// left out.
void XferOCNCharToDC(const OCN_CHAR* from, OCR_CHAR* to);
void XferOCNLineToDC(const OCN_LINE* from, OCR_LINE* to);
void XferOCNSubBlockToDC(const OCN_SUBBLOCK* from, OCR_SUBBLOCK* to);
void XferOCNBlockToDC(const OCN_BLOCK* from, OCR_BLOCK* to);
// Joins the sub-block's lines that overlap on one text line; lines left
// without characters are freed.
void POSTOCNSubBlock4DC(OCR_SUBBLOCK* sblk);

#ifdef __cplusplus
}
#endif
