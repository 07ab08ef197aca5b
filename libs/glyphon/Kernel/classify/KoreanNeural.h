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

// Puts the candidate in that place first, with its distance; those before it
// move one place back. Nothing changes for a null character or a place
// outside 1..9.
void ksc_move_candidate_first(OCR_CHAR* ch, int slot);

// A Korean line's syllables that came out as one Latin letter or digit (니
// as N, 어 as q, 로 as z, 일 as 9): a letter or digit with no letter or digit
// beside it (blank records passed over) whose box is about a syllable's (as
// tall as the line's syllables and most of their width, or as wide and most
// of their height) is read again as a Hangul character and settled as
// above; it takes that reading when it is a syllable. Letters and digits
// beside one another (USB, 12) and those smaller than a syllable (the 3 of
// 제3장, the X of X선) keep their reading.
// Answers how many characters changed; -2 for a null page or line.
int settle_korean_syllables_read_as_latin(OCR_PAGE_IMAGE* page, OCR_LINE* line);

// A Korean line's question marks read as a syllable or a hanja (? as 우, 구
// or 了): a character so read, narrower than four fifths of the line's
// syllables, is read again by the Latin classifier and takes its reading when
// that is a question mark. Answers how many characters changed; -2 for a null
// page or line.
int settle_korean_question_marks(OCR_PAGE_IMAGE* page, OCR_LINE* line);

#ifdef __cplusplus
}
#endif
