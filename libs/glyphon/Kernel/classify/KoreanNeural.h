// Korean syllables settled between the T classifier and the neural
// classifier: Hangul look-alikes differ by one short stroke of a jamo (면 and
// 먼, 엇 and 잇, 재 and 개), which the T features often miss and the neural
// classifier's features keep.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// The neural classifier's first code for the character, read on a copy (the
// character keeps its candidates); 0 when the neural database is not loaded.
int korean_neural_reading(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch);

// A character read as a Hangul syllable or a hanja: the neural classifier
// weighs its first code against the next syllables of its candidates, then
// their hanja, each distance weighed by how rare the reading is in Korean text
// (the syllable counts of the common folder), and the one it finds nearest
// goes in front (the others keep their order behind it).
// Nothing changes without the neural database. Answers 1 when the first code
// changed, 0 when not, -2 for a null page or character.
int settle_korean_by_neural_engine(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);

#ifdef __cplusplus
}
#endif
