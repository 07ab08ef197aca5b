// Entry points whose machinery is not in this build yet: the document
// writers and the deskew service. Each answers a real failure, so a caller
// never takes a missing service for success. The engine's own code reaches
// them only through these names; the real implementations replace this file.
#include "libs/glyphon/api/Deskew.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/SaveWriters.h"

#include <cstdio>

namespace {

int unavailable(const char* what)
{
    std::printf("glyphonLib: %s is not available in this build.\n", what);
    std::fflush(stdout);
    return OCR_ERR_UNAVAILABLE;
}

}  // namespace

extern "C" {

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
