// The front's recognition context (see Kernel/RecognitionContext.h) and the
// one place that writes the engine's language variables from it.
#pragma once

#include "libs/glyphon/Kernel/RecognitionContext.h"

#ifdef __cplusplus
extern "C" {
#endif

// The context of the recognition under way (one per engine instance: a
// recognition starts by resetting its language, see qxInitOcrModule). Never
// null.
OCR_RECOGNITION_CONTEXT* OCR_CurrentRecognition(void);

// Writes every language variable of the engine from the context:
//   mRecognizeLanguage  language
//   OutPath             imagePath
//   nDispLanguage       displayCodePage, 255 unless kernelOpen
//   nDudoLanguage       loadedCodePage
//   code converter      displayCodePage and codePage (SetCodeParameter)
//   recog_language      codePage (the classifier)
//   nMyRecogLanguage    codePage (the dictionary pass)
//   LatinLanguage, ICR_Language  latinLanguage (Set_LatinLanguage)
void OCR_FillRecognitionState(const OCR_RECOGNITION_CONTEXT* context);

// Changes of the context under way, each followed by the fill.
void OCR_RecognitionLanguageChanged(int16_t language, int latinLanguage);
void OCR_RecognitionImageChanged(const char* imagePath);
// A page read in a Latin language of its own (its record's bForeignLanguage).
void OCR_RecognitionLatinLanguageChanged(int latinLanguage);
void OCR_RecognitionDatabasesDescribed(uint8_t displayCodePage, uint8_t codePage);
void OCR_RecognitionDatabasesLoaded(uint8_t codePage);
void OCR_RecognitionKernelClosed(void);

#ifdef __cplusplus
}
#endif
