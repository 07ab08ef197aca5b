// The kernel's Latin entries: plain calls of the bridge's requests and of the
// engine's progress operations.
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/KernelBridge.h"

extern "C" {

// Gives the kernel C-linkage functions that forward to ocn::bridge or the engine and hand the int
// result back unchanged. Nothing is checked or stored here, so return codes and the treatment of
// bad arguments are the callee's. Init_DUVAD yields 0 while no folder is set, so SetDUVADDbsPath
// has to come first.
int Init_DUVAD(void) { return ocn::bridge::init(); }

int Term_DUVAD(void) { return ocn::bridge::term(); }

int SetDUVADDbsPath(const char* folder) { return ocn::bridge::setDbsPath(folder); }

// The four edges are dropped: narrowing them does not narrow what is recognized, since only the
// block is passed on.
int DcDuvadRecogEngTableBlock(PAGEINFO* page, OCR_BLOCK* block, int /*left*/, int /*top*/, int /*right*/,
                              int /*bottom*/, int language)
{
    return ocn::bridge::recogEngTableBlock(page, block, language);
}

// A region or language given here has no effect; the sub-block must carry what the request needs.
int DcDuvadRecogEngSubBlock(PAGEINFO* page, OCR_SUBBLOCK* subBlock, OCR_COORDINATE* /*region*/, int /*language*/)
{
    return ocn::bridge::recogEngSubBlock(page, subBlock);
}

// Only holder reaches the bridge; target is neither read nor written.
int DcDuvadRecogEngLineRegions(PAGEINFO* page, OCR_SUBBLOCK* holder, OCR_SUBBLOCK* /*target*/,
                               OCR_COORDINATE* regions, int count, int /*reserved*/, int angle,
                               uint8_t /*unrecognizedCode*/, int /*language*/)
{
    return ocn::bridge::recogEngLineRegions(page, holder, regions, count, angle);
}

int DcDuvadRecogEngOneRegion(PAGEINFO* page, OCR_COORDINATE* region, int* count, OCR_CHAR** characters, int* done,
                             int angle, int /*language*/)
{
    return ocn::bridge::recogEngOneRegion(page, region, count, characters, done, angle);
}

int DcDuvadRecogEngPage(PAGEINFO* page, int language, OCR_TABLE_INFO* tables, int tableCount)
{
    return ocn::bridge::recogEngPage(page, language, tables, tableCount);
}

int DcDuvadSegmentEngPage(PAGEINFO* page) { return ocn::bridge::segmentEngPage(page); }

// Goes straight to the engine, bypassing the bridge and its started state.
int RegisterDcDuvadPercentCallbackFunc(OCR_PERCENT_CALLBACK callback)
{
    return RegisterDUVADPercentCallbackFunc(callback);
}

int DisableDcDuvadPercentCallbackFunc(void) { return DisableDUVADPercentCallbackFunc(); }

int EnableDcDuvadPercentCallbackFunc(void) { return EnableDUVADPercentCallbackFunc(); }

} // extern "C"
