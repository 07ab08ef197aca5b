// The face of the recognition kernel towards the engine front: start and
// stop, the database description "dbsinfo.ini" and loading of the recognizer,
// post-processing and English-checker databases, the host callbacks, a page's
// working-state reset, the user-trained database, and thin entry points to
// the binarizer and the kernel's own text export.
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/preprocess/Binarizer.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/KernelTextExport.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Phases announced through DudoShowPercent (0, 0, phase).
enum {
    DUDO_PHASE_RECOGNITION = 21,
    DUDO_PHASE_READ_JOB = 16,
    DUDO_PHASE_SAVE_JOB = 19,
    DUDO_PHASE_SAVE_DOCUMENT = 24
};
enum { DUDO_SAME_AS_CODEPAGE = 255 };

// Starts the kernel once; 1, or -1 (also when already started).
int init_dudo_system(OCR_DBS_CTRL* ctrl);
// (Re)loads the database sets; 1, or -1 when the recognizer fails to load.
int load_database_of_dudo_system(OCR_DBS_CTRL* ctrl, uint8_t codePage, int reload, int load);
// Reads "dbsinfo.ini" of the recognition folder and loads; 1, -1 (the
// recognizer failed) or -2 (bad description).
int DUDO_load_database(uint8_t display, OCR_DBS_CTRL* ctrl, int load);
// Stops the kernel's subsystems; 1, or -1 when any of them reported an error.
int close_dudo_system(void);
int DUDO_free_database_and_working_buffer(void);
int SetForeignLanguage(uint8_t language);

int RegisterDudoPercentCallbackFunc(OCR_PERCENT_CALLBACK callback);
int DisableDudoPercentCallbackFunc(void);
int EnableDudoPercentCallbackFunc(void);
int RegisterDudoMarkCallbackFunc(OCR_MARK_CALLBACK callback);
int RegisterDudoRcgWinCallbackFunc(DUDO_RECOG_WINDOW_CALLBACK callback);
int RegisterDudoErrMsgCallbackFunc(DUDO_CODE_CALLBACK callback);
int RegisterDudoUpScrCallbackFunc(DUDO_CODE_CALLBACK callback);
int RegisterDudoSaveImgCallbackFunc(DUDO_SAVE_IMAGE_CALLBACK callback);
int DUDO_term_FR4(void);

int ChangeUserDataBase(uint8_t number);
int RemoveUserDataBase(void);
int GetUserDataBaseInfomation(char* buffer, int* count);
int RemoveCharacterFromUserDataBase(uint16_t code);
int AddNewCharacterToUserDataBase(PAGEINFO* page, OCR_CHAR* character, uint16_t code, uint16_t flag);
int RemoveUnwantedRecognitionResult(PAGEINFO* page, int bits);

int DudoOpenGrayImage(const char* path, PAGEIMG* page, TF_COORD* windows, int windowCount, TF_COORD* regions,
                      int regionCount, int clearFlag, int solidFlag);
int DudoCalculateBinaryImage(PAGEIMG* page, int method, int clearFlag, TF_PARAM* param);
int DudoGetFileInfo(void* a, void* b);
int DudoOpenBinaryImage(void* a, void* b);
int DudoSaveBinaryImage(void* a, void* b);
int DudoReadImageData(void* a, void* b, void* c, void* d, void* e);

int DudoSaveCurrentPage(PAGEINFO* page, const char* path, int format, int lineBreak);
int DudoSaveCurrentDocument(OCR_DOCUMENT* document, const char* path, int format, int lineBreak);

#ifdef __cplusplus
}
#endif
