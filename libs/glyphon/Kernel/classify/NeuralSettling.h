// Look-alikes settled by the neural classifier with the language's character
// counts: the first code of a character against the next readings of its
// candidates, each neural distance weighed by how rare the reading is, so
// that a rare look-alike beats a frequent character only where the image is
// clearly nearer it.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
namespace glyphon::classify {

// Of the candidates in slots[0..n) (slot 0, the first code, first), the one
// the neural classifier finds nearest, each distance weighed by the counts
// of the code page, goes first with its distance and those before it move
// one down. 1 when the first code changed; 0 when not, when n < 2, or when
// the character cannot be read or no code is a class of the neural database.
int settleAmongCandidates(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, const int* slots, int n, int codePage);

} // namespace glyphon::classify

extern "C" {
#endif

// Puts the candidate in that place first, with its distance; those before it
// move one place back. Nothing changes for a null character or a place
// outside 1..9.
void move_candidate_first(OCR_CHAR* ch, int slot);

// A character of a Traditional Chinese page read as an ideograph: the
// neural classifier weighs its first code against the next ideographs of its
// candidates (marks the re-checks put among the codes are passed over), each
// distance weighed by how rare the ideograph is in the Traditional words
// (the Big5 counts of the common folder), and the nearest goes in front.
// Nothing changes without the neural database. Answers 1 when the first code
// changed, 0 when not, -2 for a null page or character.
int settle_traditional_by_neural_engine(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);

#ifdef __cplusplus
}
#endif
