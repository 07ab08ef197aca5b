// How worn a one-bit page is, as its load measured it before mending it: the
// share of notches (paper pixels with ink on three or four of their four
// sides) per pixel of the ink's edge. The load fills those notches, so the
// stages after it can no longer measure them on the page; they ask here, by
// the page's binary bank.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Notes the share measured on the page whose binary bank is binHandle; the
// note of any page loaded before is dropped.
void NoteBitPageNotches(int binHandle, double share);

// The share noted for the binary bank, 0 when none was (a grey page, a page
// made or turned since its load).
double BitPageNotchesOf(int binHandle);

// Notes, for the enlargement of a coarse one-bit scan, the page's rows as
// its load mended them for the enlargement (height rows of rowBytes each,
// copied); null rows, or memory running out, drop the note. Noting the
// notches of another page drops it too.
void NoteBitPageRowsForEnlargement(int binHandle, const uint8_t* rows, int rowBytes, int height);

// Row y of the rows noted for the binary bank, null when none were, when
// they are not rowBytes wide or y is off them.
const uint8_t* BitPageRowForEnlargementOf(int binHandle, int y, int rowBytes);

// Notes, for the enlargement of a coarse grey page that its load found to be
// a one-bit page blurred and resampled, the one-bit page at the enlarged
// size (width x height pixels, rows of (width + 7) / 8 bytes, ink 1, the
// leftmost pixel in the top bit, copied) that its load found under the
// enlarged grey. Null rows, or memory running out, drop the note; so does
// noting the notches of another page.
void NoteGreyPageEnlargedOneBit(int binHandle, const uint8_t* rows, int width, int height);

// Row y of the one-bit page noted for the enlargement of the page whose
// binary bank is binHandle, when one of width x height pixels was noted for
// it; null otherwise or when y is off it.
const uint8_t* GreyPageEnlargedOneBitRowOf(int binHandle, int width, int height, int y);

#ifdef __cplusplus
}
#endif
