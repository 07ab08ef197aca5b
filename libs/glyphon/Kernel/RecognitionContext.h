// What one recognition works with: the caller's language, the code pages of
// the databases it loaded, the Latin engine's language, the page image and
// the switches every page record gets.
//
// The engine's front owns the context of the recognition under way and
// changes it as the recognition goes (start, databases described, loaded or
// closed, page). Each change is written at once into the language variables
// the stages read (the kernel's, the classifier's, the dictionary pass's, the
// code converter's and the Latin engine's) by one function of the front, so
// those variables never disagree and no stage sets another's.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// The switches a new page record gets (its sw* fields and command bits).
typedef struct OCR_RECOGNITION_OPTIONS {
    int classIIFilter;
    int userTrainedDB;
    int hongKongFont;
    int spellingCheck;
    int inlineEnglish;
    int inlinePostil;
} OCR_RECOGNITION_OPTIONS;

typedef struct OCR_RECOGNITION_CONTEXT {
    int16_t language;        // the caller's language, 1 to 13; 0 between recognitions
    int latinLanguage;       // the Latin engine's language for the recognition's pages
    uint8_t codePage;        // the databases' code page (0 Big5, 1 GB, 2 JIS, 3 KSC)
    uint8_t displayCodePage; // the document's display code page
    uint8_t kernelOpen;      // databases described and the kernel not closed since
    uint8_t loadedCodePage;  // code page of the databases in memory; 255 when none
    char imagePath[OCR_PATH_SIZE]; // the page image being recognised
    OCR_RECOGNITION_OPTIONS options;
} OCR_RECOGNITION_CONTEXT;

#ifdef __cplusplus
}
#endif
