// Korean syllables told apart by a short stroke of their vowel that small
// type loses to the classifier's nearest shape though the binarised image
// keeps it: the side stroke of ㅏ (right of its stem) and ㅓ (left of it)
// that ㅣ lacks (전 read 진, 장 read 징), and the second stem of ㅛ on its
// bar that ㅗ lacks (용 read 옹).
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// The vowel beside the initial the character's image shows: 313 (ㅏ),
// 317 (ㅓ), 333 (ㅣ), or 0 when the image shows no clear stem with at most
// one short free stroke beside it.
int ksc_measure_side_vowel(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch);

// The vowel under the initial the character's image shows by the stems on
// its bar: 321 (ㅗ, one), 325 (ㅛ, a pair either side of the middle),
// 331 (ㅡ, none), or 0 when no bar or no clear count is found.
int ksc_measure_vowel_under(OCR_PAGE_IMAGE* page, const OCR_CHAR* ch);

// A syllable read with ㅏ, ㅓ or ㅣ beside its initial whose image shows the
// short stroke of ㅏ or ㅓ, or read with ㅗ under its initial whose image
// shows the two stems of ㅛ, takes the syllable of the same initial and final
// with the vowel shown: its candidate goes first (the others keep their order
// behind it), or, not among the candidates, it is added in front. A stroke
// the image lacks changes nothing (the classifier's reading may have seen
// what the binarisation lost). 1 when the reading changed, 0 when not, -2
// for a null character or page.
int settle_korean_vowel_strokes(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);

#ifdef __cplusplus
}
#endif
