// The database control block: what the kernel SDK reads from a database
// folder's "dbsinfo.ini" and hands to the classifier when it loads its
// databases, and the start-up and callback entry points of the classifier and
// of character cutting that the SDK calls.
//
// The classifier and character cutting implement the functions declared here
// with exactly these signatures. The SDK does not call them by name: it goes
// through the kernel's service table (Kernel/KernelServices.h), whose defaults
// are these functions whenever they are linked in, so the SDK works (and its
// tests run) before and after those subsystems exist.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { OCR_DBS_PATH_SIZE = 4096, OCR_DBS_MENU_SIZE = 4096 };

// Code pages of the recognition databases ("CharType").
enum {
    OCR_DBS_TRADITIONAL = 0,  // Big5
    OCR_DBS_SIMPLIFIED = 1,   // GB
    OCR_DBS_JAPANESE = 2,     // JIS
    OCR_DBS_KOREAN = 3        // KSC
};

// Filled by the caller with the two folders; every other field is filled by
// the SDK from "dbsinfo.ini" before the classifier is started.
typedef struct OCR_DBS_CTRL {
    int32_t nCodePage;         // "CharType": OCR_DBS_TRADITIONAL .. OCR_DBS_KOREAN
    int32_t nDisplayCodePage;  // display code page actually used
    int32_t nCharSet;          // "CharSet"
    int32_t nReserved;         // not set by the SDK
    int32_t nFeatureDim;       // "FeatDim"
    int32_t nExpandDBS;        // "ExpandDBS"
    int32_t nFilter;           // "Filter"; above 0 enables the removable-candidate list
    int32_t nRecognitionSpeed; // "RecognitionSpeed"
    int32_t nHongKongFont;     // "HongKongFont"
    int32_t nPureTFeature;     // 1 when "PureTfeature" is 1, else 0
    char szRecogPath[OCR_DBS_PATH_SIZE];   // recognition databases; ends with "/" after loading
    char szCommonPath[OCR_DBS_PATH_SIZE];  // shared databases (post-processing, Latin engine,
                                           // English checker "feature.set"); ends with "/"
    char szMenuString[OCR_DBS_MENU_SIZE];  // menu string of the display code page
    int32_t nCharSubSet;       // "CharSubSet"
    int32_t nGroupNum;         // "GroupNum"
} OCR_DBS_CTRL;

// Progress callback of the kernel and its subsystems: (0, 0, phase) announces
// a phase, (done, total, 0) reports progress, (100, 100, 0) ends a phase.
// Results are ignored.
typedef int (*OCR_PERCENT_CALLBACK)(int done, int total, int phase);
// Rectangle marking callback (kind 2: a line reached by recognition).
typedef int (*OCR_MARK_CALLBACK)(int left, int top, int right, int bottom, int kind);

// --- Character classification ---------------------------------------------
// Loads the recognition databases the block names (code page, character set,
// feature dimension, expanded databases, speed, pure T feature, recognition
// folder); -1 on failure.
int init_recognizing_system(OCR_DBS_CTRL* ctrl);
// Unloads them; negative on failure.
int close_recognizing_system(void);
// Loads the English checker ("feature.set" in the common folder); the SDK
// does not read the result.
int init_oecr_system(OCR_DBS_CTRL* ctrl);
// Unloads it; negative on failure.
int close_oecr_system(void);
// Progress callback of classification (or null); 1.
int RegisterRcgPercentCallbackFunc(OCR_PERCENT_CALLBACK callback);
// The recognition folder and the common folder in use (each
// OCR_DBS_PATH_SIZE bytes).
int get_path_of_current_database(char* recogFolder, char* commonFolder);
// User-trained database: select 0..9 (1 when selected), empty it, describe it
// into a buffer (returns a count), remove a code, add a character sample.
int train_change_dbs(int number);
int train_clear_dbs(void);
int train_get_dbs(char* buffer, int size);
int train_remove_char(uint16_t code);
int train_add_char(OCR_PAGE_IMAGE* image, OCR_CHAR* character, int16_t index, int16_t flag);
// The user's folder for the trained sets (one subfolder per database set);
// empty or null turns training off. 1.
int train_set_folder(const char* folder);

// --- Character cutting ----------------------------------------------------
// -1 on failure.
int init_charing_system(void);
// Negative on failure.
int close_charing_system(void);
// Rectangle marking callback of cutting (or null); 1.
int RegisterCutMarkCallbackFunc(OCR_MARK_CALLBACK callback);

#ifdef __cplusplus
}
#endif
