// The kernel's door to the Latin engine: keeps the Latin language in force and
// adds it (and the code for unreadable characters) to every request, builds
// the table list for whole-page recognition, and forwards start, stop,
// database folder and progress callback. The engine core is reached through
// the kernel service table (Kernel/KernelServices.h).
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/KernelServices.h"

#ifdef __cplusplus
extern "C" {
#endif

// Last language given to Set_LatinLanguage (0 at start).
extern int LatinLanguage;
// Language handed to every Latin-engine request (15 at start).
extern int ICR_Language;
// Its first byte is the code the engine writes for unreadable characters.
extern int UnrecognizedCode;

enum { OCR_LATIN_ENGINE_SELECTOR = 5, OCR_LATIN_DEFAULT_LANGUAGE = 15 };

// Sets the language; codes outside 1..57 and 101..112 make the requests use 15. 1.
int Set_LatinLanguage(int language);
// 5.
int Get_LatinEngine(void);
int Init_LatinEngine(void);
int Term_LatinEngine(void);
// Does nothing; 1.
int Term_LatinEngine_Session(void);
// Hands the common folder to the engine; 0 for a null block.
int Set_LatinDatabaseInformation(OCR_DBS_CTRL* ctrl);

int RecogEngTableBlock(PAGEINFO* page, OCR_BLOCK* block, int left, int top, int right, int bottom);
int RecogEngSubBlock(PAGEINFO* page, OCR_SUBBLOCK* subBlock, OCR_COORDINATE* region);
int RecogEngLineRegions(PAGEINFO* page, OCR_SUBBLOCK* holder, OCR_SUBBLOCK* target, OCR_COORDINATE* regions,
                        int count, int reserved, int angle);
int RecogEngOneRegion(PAGEINFO* page, OCR_COORDINATE* region, int* count, OCR_CHAR** characters, int* done,
                      int reserved);
// Recognises the whole page with the Latin engine, its table blocks handed on
// as forms. The engine's result (1 success); 0 when the engine is absent.
int RecogEngPage(PAGEINFO* page);
int SegmentEngPage(PAGEINFO* page);
// Builds the table list (one entry per table block of the page as the
// kernel's own segmentation sees it). 1, or 0 when the engine selector is not
// 5, an argument is null or the page cannot be segmented. Free the list with
// FreeTableInfoForDuvad.
int PrepareTableInfoForDuvad(PAGEINFO* page, OCR_TABLE_INFO** tables, int* count);
void FreeTableInfoForDuvad(OCR_TABLE_INFO* tables, int count);

int RegisterLatinPercentCallbackFunc(OCR_PERCENT_CALLBACK callback);
int DisableLatinPercentCallbackFunc(void);
int EnableLatinPercentCallbackFunc(void);

// Host operations the kernel never needs here: each does nothing and answers 1.
int Select_Source(void* a, void* b);
int peekRecogFunction(void* a);
int Scan_To_ImageFile(void* a, void* b);
int Save_To_ImageFile(void* a, void* b, void* c);
int Despeckle_Image(void* a, void* b);
int Flip_Image(void* a, void* b, void* c);

#ifdef __cplusplus
}
#endif
