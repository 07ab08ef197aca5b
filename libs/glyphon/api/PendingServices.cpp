// Entry points whose machinery is not in this build yet: the kernel's
// recognition (document store, databases, page pipeline), the document
// writers and the deskew service. Each answers a real failure, so a caller
// never takes a missing service for success. The engine's own code reaches
// them only through these names; the real implementations replace this file.
#include "libs/glyphon/api/Deskew.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/RecognitionDriver.h"
#include "libs/glyphon/api/SaveWriters.h"

#include <cstdio>

namespace {

int unavailable(const char* what)
{
    std::printf("glyphonLib: %s is not available in this build.\n", what);
    std::fflush(stdout);
    return OCR_ERR_UNAVAILABLE;
}

long databaseKindOf(int16_t language)
{
    switch (language) {
    case 10:
        return 2;
    case 11:
        return 0;
    case 12:
        return 1;
    case 13:
        return 3;
    default:
        return 4;
    }
}

}  // namespace

extern "C" {

int vzPrepareRecognize(int16_t language)
{
    mRecognizeLanguage = language;
    char databaseFolder[OCR_DB_PATH_SIZE];
    char commonFolder[OCR_DB_PATH_SIZE];
    if (vzget_database_path(databaseFolder, commonFolder, databaseKindOf(language)) != 1)
        return 0;
    unavailable("recognition");
    return 0;
}

int vzDoRecognize(FSSpec, OCR_PROGRESS_PROC)
{
    unavailable("recognition");
    return 0;
}

int vzFinishRecognize(void)
{
    if (!lpDocu) {
        std::printf("lpDocu is NULL.\n");
        std::fflush(stdout);
        return 0;
    }
    if (!lpPageInfo) {
        std::printf("lpPageInfo is NULL.\n");
        std::fflush(stdout);
        return 0;
    }
    return unavailable("finishing a recognition") == 0;
}

int qxTermOcrModule(void) { return 1; }

int SaveOCRResultToTEXT(RESULTINFOREC*, const char*) { return unavailable("saving as text"); }
int SaveOCRResultToRTF(RESULTINFOREC*, const char*) { return unavailable("saving as RTF"); }
int SaveOCRResultToRTFD(RESULTINFOREC*, const char*) { return unavailable("saving as RTFD"); }
int SaveOCRResultToXLS(RESULTINFOREC*, const char*) { return unavailable("saving as Excel"); }
int SaveOCRResultAsHtml(RESULTINFOREC*, FSSpec*) { return unavailable("saving as HTML"); }

int deskewImage(FSRef, FSRef* result, int, int)
{
    if (result)
        result->path[0] = '\0';
    return unavailable("deskewing");
}

}  // extern "C"
