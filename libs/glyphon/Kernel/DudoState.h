// The kernel's process state, owned here for every stage and the front: the
// recognition code page, what is started and loaded, the editable regions,
// and the host's callbacks. The front sets them (start-up, database loading,
// callback registration); the stages read them.
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Kernel code page byte: 0 Big5, 1 GB, 2 JIS, 3 KSC; 255 until databases are loaded.
// It and nDispLanguage are written from the front's recognition context
// (RecognitionContext.h) together with the other stages' language variables.
extern uint8_t nDudoLanguage;

enum { DUDO_CODEPAGE_BIG5 = 0, DUDO_CODEPAGE_GB = 1, DUDO_CODEPAGE_JIS = 2, DUDO_CODEPAGE_KSC = 3 };

// Host callbacks (null when not registered).
typedef int (*DUDO_CODE_CALLBACK)(int code);
typedef int (*DUDO_RECOG_WINDOW_CALLBACK)(int phase, OCR_CHAR* character, int* abort);
// Picture-block callback of a host (the export keeps none).
typedef int (*DUDO_SAVE_IMAGE_CALLBACK)(PAGEINFO* page, OCR_SUBBLOCK* picture, const char* path);

// Process state of the layer.
extern int OmbrinActive;        // kernel started
extern int bDudoRCGloaded;      // recognizer databases loaded
extern int bDudoPOSTloaded;     // post-processing loaded
extern int bDudoOECRloaded;     // English checker loaded
extern int Reload_DBS;          // 0 until the first load
extern uint8_t nDispLanguage;   // display code page byte; 255 when closed
extern OCR_SEG_RECT* seg_rect;  // editable regions
extern int seg_rect_num;

extern OCR_PERCENT_CALLBACK DudoShowPercent;
extern OCR_PERCENT_CALLBACK DudoShowPercentBackup;
extern DUDO_CODE_CALLBACK DudoUpdateScreen;
extern DUDO_CODE_CALLBACK DudoShowErrMsg;
extern DUDO_RECOG_WINDOW_CALLBACK DudoRecogWindow;
extern OCR_MARK_CALLBACK DudoMarkRectangle;
extern DUDO_SAVE_IMAGE_CALLBACK DudoSaveImageBlock;

#ifdef __cplusplus
}
#endif
