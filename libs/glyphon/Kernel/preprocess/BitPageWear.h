// How worn a one-bit page is, as its load measured it before mending it: the
// share of notches (paper pixels with ink on three or four of their four
// sides) per pixel of the ink's edge. The load fills those notches, so the
// stages after it can no longer measure them on the page; they ask here, by
// the page's binary bank.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Notes the share measured on the page whose binary bank is binHandle; the
// note of any page loaded before is dropped.
void NoteBitPageNotches(int binHandle, double share);

// The share noted for the binary bank, 0 when none was (a grey page, a page
// made or turned since its load).
double BitPageNotchesOf(int binHandle);

#ifdef __cplusplus
}
#endif
