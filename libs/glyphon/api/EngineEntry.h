// The engine's command entry and its module state.
//
// glyphonMain is the engine's `main`: the shared library exports it under
// that name (Library.cpp); test programs link and call it directly.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/api/ResultRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    OCR_CMD_RECOGNIZE = 1,   // block: OCR_Input
    OCR_CMD_SAVE = 2,        // block: OCR_SaveInput
    OCR_CMD_FINISH = 3,      // block: null
    OCR_CMD_RESULT_HEAD = 4, // block: RESULTINFOREC receiving the result head
};

// A service whose machinery this build does not hold (the Mac "unimplemented").
enum { OCR_ERR_UNAVAILABLE = -4 };
// Recognise: the page image cannot be read (empty, cut short, not an image)
// or the engine refuses it (too wide, too fine, a mode it does not take).
enum { OCR_ERR_PAGE_UNREADABLE = -5 };

// Runs one command between a start and a stop of the imaging library.
// Returns the engine status (0 success); on a failure of commands 1, 2 or 4
// *status (when not null) is set to -1.
int glyphonMain(int16_t command, void* block, int16_t* status);

// One of the library's three exported names; not used by the suite; answers 1.
__attribute__((visibility("default"))) int ocrProcess(int32_t unused);

// Writes the current result as `fileType`: 2/20 text, 3/22 RTF, 7 RTFD,
// 6/25 Excel, 4/23 HTML. 0 on success; -1 when there is no result; paramErr
// for another type or a bad path; else the writer's or the file system's status.
int qxOCRSaveFile(char* path, int16_t fileType, OCR_Input input);

// Copies the result head into the block *p points to. 0, or -1 without a result.
int GetOCRPageInfoRec(void** p);

void qxInitOcrModule(void);
int qxTermOcrModule(void);

void BlockMove(const void* source, void* destination, long count);
void BlockMoveData(const void* source, void* destination, long count);

// Module state (zero when the library is loaded).
extern RESULTINFOREC* resultInfo;  // the current result tree, or null
extern void* lpDocu;               // the kernel document of the current recognition
extern PAGEINFO* lpPageInfo;       // its page record
extern int16_t mRecognizeLanguage; // 1 to 13; 0 between recognitions (from the recognition context)

#ifdef __cplusplus
}
#endif
