// The earlier classifier's own recognisers that other recognisers hand
// shapes to: the broken-character verifiers, the split-character family,
// the kerned-character recognisers, the touching pairs and the noise check
// of split images. Each answers 1 only after writing its result.
#pragma once

#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstddef>

#ifdef __cplusplus
extern "C" {
#endif

// Broken characters (the others are declared beside the discriminators).
int FRE_broken_3(FRE_CHAR_STATE* state);
// The 6/8/9 decider for two loops one over the other.
int FRE_689(FRE_CHAR_STATE* state);
int FRE_broken_6(FRE_CHAR_STATE* state);
int FRE_broken_d(FRE_CHAR_STATE* state);
int FRE_broken_capital_A(FRE_CHAR_STATE* state);
int FRE_broken_capital_R(FRE_CHAR_STATE* state);

// Characters split by a band of white rows.
int FRE_broken(FRE_CHAR_STATE* state);
int FRE_QuEx(FRE_CHAR_STATE* state);
int FRE_ij(FRE_CHAR_STATE* state, int16_t rows_above, int16_t rows_below);
int FRE_normal_ij(FRE_CHAR_STATE* state, int16_t rows_above, int16_t rows_below);
// An i under an accent instead of its dot (no caller in the classifier):
// the state's size becomes the first part's box, and the mark there chooses
// i, i grave, i acute or i circumflex; flag 32. 0 only for a first part
// outside the image.
int FRE_special_i(FRE_CHAR_STATE* state);
// The facing ends of black parts `upper` and `lower` into out[4 slot ..
// 4 slot + 3]; nothing is written past `capacity` values or for a part the
// state does not hold.
void UpDnCoord(const FRE_CHAR_STATE* state, int slot, int upper, int lower, int16_t* out, size_t capacity);

// Kerned characters, by the first through region's side opening. The cut
// proposals between two kerned characters are not worked out: no result
// depends on them, only the note 2 that skips the noise check.
int FRE_center_kern(FRE_CHAR_STATE* state);
int FRE_right_up_kern(FRE_CHAR_STATE* state);
int FRE_right_down_kern(FRE_CHAR_STATE* state);
int FRE_left_down_kern(FRE_CHAR_STATE* state);
int FRE_left_up_kern(FRE_CHAR_STATE* state);
int FRE_kern_two(FRE_CHAR_STATE* state);
// Lists up to four noise parts (at most `capacity` into `noise`) and
// answers how many it found; any sets the retry note to 4.
int FRE_kern_noise_check(FRE_CHAR_STATE* state, int16_t* noise, size_t capacity);
void FRE_kern_safe_patch(FRE_CHAR_STATE* state);

// Touching pairs of small letters (two codes over one box).
int FRE_2char_ro(FRE_CHAR_STATE* state);
int FRE_2char_or(FRE_CHAR_STATE* state);
int FRE_2char_oo(FRE_CHAR_STATE* state);

// The noise check of an image of several parts: a cut line between two
// parts (x1, y1, x2, y2) or the parts that are noise. `noise` holds
// `capacity` part numbers; nothing is written past it.
int FRE_broken_noise_check(FRE_CHAR_STATE* state, int16_t* cut, int16_t* noise_count, int16_t* line,
                           int16_t* noise, size_t capacity);

// Double angle quotation marks.
int FRE_left_double_arrow(FRE_CHAR_STATE* state);
int FRE_right_double_arrow(FRE_CHAR_STATE* state);

#ifdef __cplusplus
}
#endif
