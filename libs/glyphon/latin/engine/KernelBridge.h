// The kernel's side of the Latin engine: what a kernel record asks of the
// engine (language mask, process flags from its attributes), the page image
// turned for sideways Latin lines with the rectangles turned to match, and
// the engine's results made into kernel sub-blocks, lines and characters.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/KernelServices.h"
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

#include <string>

// The bridge's requests: each starts the engine, hands it the page and the
// converted kernel record, brings the results back into kernel records and
// stops the engine. They are the whole of the kernel's Latin entries
// (Init_DUVAD, DcDuvadRecogEngPage, ...); the entries themselves are not
// defined yet, so the kernel's Latin requests keep answering 0 until the
// recognition driver is in and they are made plain calls of these.
namespace ocn::bridge {

// The engine folder: the kernel's common folder followed by "../../"; 0 for
// a null folder (nothing stored), else 1.
int setDbsPath(const char* folder);
const std::string& dbsPath();
// 0 without a folder or when the start failed; 2 when already started by
// the bridge; 1 started.
int init();
// 1 when not started by the bridge or stopped; 0 when the stop failed.
int term();

int recogEngPage(PAGEINFO* page, int language, const OCR_TABLE_INFO* tables, int tableCount);
int recogEngTableBlock(PAGEINFO* page, OCR_BLOCK* block, int language);
int recogEngSubBlock(PAGEINFO* page, OCR_SUBBLOCK* sblk);
int recogEngLineRegions(PAGEINFO* page, OCR_SUBBLOCK* sblk, const OCR_COORDINATE* regions, int count, int angle);
int recogEngOneRegion(PAGEINFO* page, const OCR_COORDINATE* region, int* count, OCR_CHAR** characters, int* done,
                      int angle);
int segmentEngPage(PAGEINFO* page);

} // namespace ocn::bridge
#endif
