/*
 * Defines the shared state: no lists or page setup yet, preview at its default scale.
 */
#include "apps/tessaly/core/TessalyGlobals.h"

CPrintObjectArray* gHandleArray = nullptr;
LArray* gPaperArray = nullptr;
void* g_pageFormat = nullptr;
bool g_isPageSetup = false;
void* gflatPageFormat = nullptr;
short gType = 0;
double pgpPreviewRatio = kPreviewRatio;
