/*
 * Keeps one recognition context and copies it into the global variables and settings that the
 * kernel and the Latin engine read. Each change function updates its fields in the context and
 * then refills all the globals, so they agree with the context after every call. A value written
 * straight to one of those globals is lost at the next change.
 */
#include "libs/glyphon/api/RecognitionState.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/RecognitionDriver.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include <cstdio>

namespace {

// Code-page bytes of a kernel that is closed or has no databases in memory.
constexpr uint8_t kNoCodePage = 255;

// The code page starts as 255 rather than the zero of c{}, because 0 is a real code page and would
// pass for loaded databases.
OCR_RECOGNITION_CONTEXT initialContext()
{
    // As the variables are when the library is loaded: nothing described,
    // nothing loaded, no page.
    OCR_RECOGNITION_CONTEXT c{};
    c.loadedCodePage = kNoCodePage;
    c.options = {UsingFilter, bRecogNewCh, bRecogHKFont, bSpellingCheck, bInlineEnglish, bInlinePostil};
    return c;
}

void fill() { OCR_FillRecognitionState(OCR_CurrentRecognition()); }

}  // namespace

extern "C" {

// The context is built on the first call and lives until the program ends, so callers may keep the
// pointer but must not free it.
OCR_RECOGNITION_CONTEXT* OCR_CurrentRecognition(void)
{
    static OCR_RECOGNITION_CONTEXT context = initialContext();
    return &context;
}

void OCR_FillRecognitionState(const OCR_RECOGNITION_CONTEXT* c)
{
    if (!c)
        return;
    mRecognizeLanguage = c->language;
    std::snprintf(OutPath, sizeof OutPath, "%s", c->imagePath);
    // Closing the kernel keeps displayCodePage in the context: nDispLanguage turns to 255, while
    // SetCodeParameter still receives the stored page.
    nDispLanguage = c->kernelOpen ? c->displayCodePage : kNoCodePage;
    nDudoLanguage = c->loadedCodePage;
    SetCodeParameter(c->displayCodePage, c->codePage);
    recog_language = c->codePage;
    nMyRecogLanguage = c->codePage;
    Set_LatinLanguage(c->latinLanguage);
}

void OCR_RecognitionLanguageChanged(int16_t language, int latinLanguage)
{
    OCR_RECOGNITION_CONTEXT* c = OCR_CurrentRecognition();
    c->language = language;
    c->latinLanguage = latinLanguage;
    fill();
}

// imagePath must not point into the context's own buffer, since snprintf does not allow source and
// destination to overlap. Null clears the path.
void OCR_RecognitionImageChanged(const char* imagePath)
{
    OCR_RECOGNITION_CONTEXT* c = OCR_CurrentRecognition();
    std::snprintf(c->imagePath, sizeof c->imagePath, "%s", imagePath ? imagePath : "");
    fill();
}

void OCR_RecognitionLatinLanguageChanged(int latinLanguage)
{
    OCR_CurrentRecognition()->latinLanguage = latinLanguage;
    fill();
}

// Describing databases also marks the kernel open, which lets nDispLanguage show the page.
void OCR_RecognitionDatabasesDescribed(uint8_t displayCodePage, uint8_t codePage)
{
    OCR_RECOGNITION_CONTEXT* c = OCR_CurrentRecognition();
    c->displayCodePage = displayCodePage;
    c->codePage = codePage;
    c->kernelOpen = 1;
    fill();
}

void OCR_RecognitionDatabasesLoaded(uint8_t codePage)
{
    OCR_CurrentRecognition()->loadedCodePage = codePage;
    fill();
}

void OCR_RecognitionKernelClosed(void)
{
    OCR_CurrentRecognition()->kernelOpen = 0;
    fill();
}

}  // extern "C"
