// The kernel's neighbouring services as the kernel SDK, the Latin-engine glue
// and the recognition driver reach them: classification, character cutting,
// post-processing, result re-checking, the Latin engine core and the page
// pipeline.
//
// Each service is a plain C function declared here (or in
// Kernel/DatabaseControl.h) that its own subsystem implements. Callers never
// call them by name but through the service table below. Its defaults are the
// implementations linked into the program (found by weak reference: a service
// whose subsystem is not linked in is null); a caller treats a null service as
// "not available" (a start-up fails, a notification is skipped). Tests swap
// the table for fakes with OCR_SetKernelServices and restore it with null.
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// One table entry handed to whole-page Latin recognition: a table block's
// working rectangle and one cell per sub-block (null when it has none).
typedef struct OCR_TABLE_INFO {
    OCR_COORDINATE* lpCell;
    int32_t nCellCount;
    OCR_COORDINATE rect;
} OCR_TABLE_INFO;

// --- Dictionary post-processing ---------------------------------------------
int PostInit(const char* commonFolder, int codePage, int japanese);
int PostLoad(void);
int PostClose(void);
int RegisterPostPercentCallbackFunc(OCR_PERCENT_CALLBACK callback);

// --- Result re-checking -------------------------------------------------------
int DisableHongKongFont(OCR_BLOCK* block, int hongKongSwitch);
int remove_Class_II_character(OCR_BLOCK* block, int filterSwitch);
int remove_invalid_candidate(OCR_BLOCK* block);

// --- Latin engine core --------------------------------------------------------
// 0 without a database folder, 2 when already started, 1 when started.
int Init_DUVAD(void);
int Term_DUVAD(void);
// 0 when no folder is given.
int SetDUVADDbsPath(const char* folder);
int DcDuvadRecogEngTableBlock(PAGEINFO* page, OCR_BLOCK* block, int left, int top, int right,
                              int bottom, int language);
int DcDuvadRecogEngSubBlock(PAGEINFO* page, OCR_SUBBLOCK* subBlock, OCR_COORDINATE* region,
                            int language);
int DcDuvadRecogEngLineRegions(PAGEINFO* page, OCR_SUBBLOCK* holder, OCR_SUBBLOCK* target,
                               OCR_COORDINATE* regions, int count, int reserved, int angle,
                               uint8_t unrecognizedCode, int language);
int DcDuvadRecogEngOneRegion(PAGEINFO* page, OCR_COORDINATE* region, int* count,
                             OCR_CHAR** characters, int* done, int angle, int language);
int DcDuvadRecogEngPage(PAGEINFO* page, int language, OCR_TABLE_INFO* tables, int tableCount);
int DcDuvadSegmentEngPage(PAGEINFO* page);
int RegisterDcDuvadPercentCallbackFunc(OCR_PERCENT_CALLBACK callback);
int DisableDcDuvadPercentCallbackFunc(void);
int EnableDcDuvadPercentCallbackFunc(void);

// --- Page pipeline -----------------------------------------------------------
// Runs the page's stages up to the command; 0 when the page failed.
int ProcessSinglePage(PAGEINFO* page, int command);
// Takes the page's erased regions into its image.
int UpdateErasedRegion(PAGEINFO* page);
// Segments the page (kernel segmentation); 0 on failure.
int SegmentPage(PAGEINFO* page);

// The service table: one entry per function above and per function of
// Kernel/DatabaseControl.h, under the same name.
#define OCR_KERNEL_SERVICE_LIST(X)                                                             \
    X(int, init_recognizing_system, (OCR_DBS_CTRL*))                                           \
    X(int, close_recognizing_system, (void))                                                   \
    X(int, init_oecr_system, (OCR_DBS_CTRL*))                                                  \
    X(int, close_oecr_system, (void))                                                          \
    X(int, RegisterRcgPercentCallbackFunc, (OCR_PERCENT_CALLBACK))                             \
    X(int, get_path_of_current_database, (char*, char*))                                       \
    X(int, train_change_dbs, (int))                                                            \
    X(int, train_clear_dbs, (void))                                                            \
    X(int, train_get_dbs, (char*, int))                                                        \
    X(int, train_remove_char, (uint16_t))                                                      \
    X(int, train_add_char, (OCR_PAGE_IMAGE*, OCR_CHAR*, int16_t, int16_t))                     \
    X(int, init_charing_system, (void))                                                        \
    X(int, close_charing_system, (void))                                                       \
    X(int, RegisterCutMarkCallbackFunc, (OCR_MARK_CALLBACK))                                   \
    X(int, PostInit, (const char*, int, int))                                                  \
    X(int, PostLoad, (void))                                                                   \
    X(int, PostClose, (void))                                                                  \
    X(int, RegisterPostPercentCallbackFunc, (OCR_PERCENT_CALLBACK))                            \
    X(int, DisableHongKongFont, (OCR_BLOCK*, int))                                             \
    X(int, remove_Class_II_character, (OCR_BLOCK*, int))                                       \
    X(int, remove_invalid_candidate, (OCR_BLOCK*))                                             \
    X(int, Init_DUVAD, (void))                                                                 \
    X(int, Term_DUVAD, (void))                                                                 \
    X(int, SetDUVADDbsPath, (const char*))                                                     \
    X(int, DcDuvadRecogEngTableBlock, (PAGEINFO*, OCR_BLOCK*, int, int, int, int, int))        \
    X(int, DcDuvadRecogEngSubBlock, (PAGEINFO*, OCR_SUBBLOCK*, OCR_COORDINATE*, int))          \
    X(int, DcDuvadRecogEngLineRegions,                                                         \
      (PAGEINFO*, OCR_SUBBLOCK*, OCR_SUBBLOCK*, OCR_COORDINATE*, int, int, int, uint8_t, int)) \
    X(int, DcDuvadRecogEngOneRegion, (PAGEINFO*, OCR_COORDINATE*, int*, OCR_CHAR**, int*, int, int)) \
    X(int, DcDuvadRecogEngPage, (PAGEINFO*, int, OCR_TABLE_INFO*, int))                        \
    X(int, DcDuvadSegmentEngPage, (PAGEINFO*))                                                 \
    X(int, RegisterDcDuvadPercentCallbackFunc, (OCR_PERCENT_CALLBACK))                         \
    X(int, DisableDcDuvadPercentCallbackFunc, (void))                                          \
    X(int, EnableDcDuvadPercentCallbackFunc, (void))                                           \
    X(int, ProcessSinglePage, (PAGEINFO*, int))                                                \
    X(int, UpdateErasedRegion, (PAGEINFO*))                                                    \
    X(int, SegmentPage, (PAGEINFO*))

#define OCR_KERNEL_SERVICE_MEMBER(type, name, args) type(*name) args;
typedef struct OCR_KERNEL_SERVICES {
    OCR_KERNEL_SERVICE_LIST(OCR_KERNEL_SERVICE_MEMBER)
} OCR_KERNEL_SERVICES;
#undef OCR_KERNEL_SERVICE_MEMBER

// The table in force (never null).
const OCR_KERNEL_SERVICES* OCR_KernelServices(void);
// The implementations linked into this program; null entries where a
// subsystem is absent.
OCR_KERNEL_SERVICES OCR_LinkedKernelServices(void);
// Puts a table in force (copied); null puts the linked implementations back.
void OCR_SetKernelServices(const OCR_KERNEL_SERVICES* services);

#ifdef __cplusplus
}
#endif
