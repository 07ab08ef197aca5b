// The photo-printing program's process-wide state, shared by its windows.
#pragma once

#include "platform/powerplant/LArray.h"

class CPrintObjectArray;

// The print list: made by the application object, deleted by it.
extern CPrintObjectArray* gHandleArray;
// Layouts of the current category.
extern LArray* gPaperArray;
// The page setup chosen with the Page Setup command (the print engine's
// page format), and whether one was confirmed.
extern void* g_pageFormat;
extern bool g_isPageSetup;
// Flattened copy of the last confirmed page setup.
extern void* gflatPageFormat;
// Last pop-up value (1 to 3) of the layout style chooser.
extern short gType;
// Scale of the page preview's paper.
inline constexpr double kPreviewRatio = 376.0 / 390.0;
extern double pgpPreviewRatio;
