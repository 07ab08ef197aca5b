// The page pipeline: takes one loaded page through segmentation, the region
// editor, recognition and the layout finish, and leaves the recognised block
// tree on the page record. Its neighbours (segmentation, cutting,
// classification, post-processing, re-checking, the Latin engine) are reached
// only through the kernel service table (Kernel/KernelServices.h); a neighbour
// that is not linked in is skipped, except those without which a stage cannot
// run at all (segmentation, the region editor's rebuild, line cutting), whose
// absence counts as that stage failing.
//
// ProcessSinglePage, UpdateErasedRegion and SegmentPage are declared in
// Kernel/KernelServices.h.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/KernelServices.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Commands of ProcessSinglePage.
enum { OCR_PROCESS_SEGMENT = 2, OCR_PROCESS_RECOGNIZE = 3 };
// Error code shown when segmentation or the region editor yields nothing.
enum { OCR_ERR_NO_REGION = 34307 };
// Kinds of DudoUpdateScreen.
enum { DUDO_SCREEN_DONE = 1, DUDO_SCREEN_RECOGNIZED = 8, DUDO_SCREEN_START = 255 };
// Phases of DudoRecogWindow.
enum { DUDO_WINDOW_OPEN = 1, DUDO_WINDOW_CHARACTER = 2, DUDO_WINDOW_CLOSE = 5 };

// Pipeline state (one page at a time).
extern int BeAbort;            // non-zero stops character recognition
extern uint16_t RecogChars;    // characters recognised so far (wraps)
extern int TotalChars;         // expected characters
extern int TotalChineseChars;  // the kernel's part of the estimate
extern int TotalEnglishChars;  // the Latin engine's part of the estimate
extern int EngNumPerSblk;      // estimate per pure-English sub-block (300)

int RecogPage(PAGEINFO* page, int* abort);
int RecogPageByOriginalMethod(PAGEINFO* page, int* abort);
// The re-checks a recognition flow runs between the apostrophe patch and the
// Latin case repairs (the original flow: dictionary marking, similar
// characters, suspects, spelling).
typedef void (*OCR_RECHECK_MIDDLE)(PAGEINFO* page, OCR_PAGE_IMAGE* image);
// One recognition flow: the edited regions finished, every character
// recognised, the fix-ups in their order with `middle` in their middle (and,
// with fontSize, the font size after the face), the closing steps. Both page
// flows are this routine, so they cannot drift. 1, or 0 as RecogPage.
int OCR_RecogPageFlow(PAGEINFO* page, int* abort, OCR_RECHECK_MIDDLE middle, int fontSize);
int BeProcessByOnePass(PAGEINFO* page);
int BeSkipBlockEdit(PAGEINFO* page);
int InitBlockEditor(PAGEINFO* page);
int EndBlockEditor(PAGEINFO* page);
int to_line(OCR_PAGE_IMAGE* image, OCR_BLOCK* blocks);
int to_char(OCR_PAGE_IMAGE* image, OCR_BLOCK* blocks);
int to_recognition(PAGEINFO* page, OCR_PAGE_IMAGE* image, signed char mode);
int GetValidEngSubBlock(OCR_SUBBLOCK* subBlock, OCR_COORDINATE* region, int table);
int GetCharacterNumber(OCR_BLOCK* blocks);
int GetCharacterNumberPerSblk(OCR_SUBBLOCK* subBlock);
int GetPseudoEnglishNumber(OCR_BLOCK* blocks);
int AssignCoordinateOfBlankChar(OCR_BLOCK* blocks);
int AssignCoordinateOfBlankCharPerSblk(OCR_SUBBLOCK* subBlock);
int Get_Text_Layout(OCR_BLOCK* blocks);
int exist_table(OCR_BLOCK* blocks);

// The page view recognition works on: zeroed, the page's command bytes,
// attribute 12 = the user-trained switch, resolution, binary bank, row bytes,
// height and skew in radians.
void OCR_BuildRecognitionImage(const PAGEINFO* page, OCR_PAGE_IMAGE* image);
// Code-page mode of character cutting: the kernel code page when it is 1..3, else 0.
int OCR_CuttingCodePageMode(void);
// Remaps and classifies one cut character as recognition does (type-4 cells by
// size against half the character size, unless the sub-block is remap-free);
// a negative mode leaves the character's method byte as it is.
void OCR_ClassifyCutCharacter(OCR_PAGE_IMAGE* image, OCR_CHAR* ch, int vertical, int remap, int half, int mode);

#ifdef __cplusplus
}
#endif
