// Typographic attributes of one recognised character (italic, serif or sans
// serif, fixed pitch), read from the features the structural recogniser
// measured on its image, and the two edge-slant tests they share.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Bits of the attribute word of a character.
enum {
    attr_italic = 0x0002,
    attr_italic_sure = 0x0004,
    attr_serif = 0x0008,
    attr_serif_sure = 0x0010,
    attr_bold = 0x0020,
    attr_reserved = 0x0040,
    attr_fixed_pitch = 0x0080,
    attr_fixed_pitch_likely = 0x0100,
    attr_sans_serif = 0x0200,
    attr_detected_mask = 0x03FE // every bit the detectors write
};

// 0 (nothing touched) for no code or a broken one; otherwise sets the
// italic, serif and fixed-pitch bits and answers 1.
int FRE_char_attribute_detect(FRE_CHAR_STATE* state);
int FRE_char_attribute_reset(FRE_CHAR_STATE* state);

// 1 when a serif outcome was written or kept, 0 when none was reached (the
// caller then clears the three serif bits).
int FRE_char_serif_detect(FRE_CHAR_STATE* state);
int FRE_upper_serif(FRE_CHAR_STATE* state);

// -1: one half of the edge does not lean; 1: both halves slanted; 0 otherwise.
int isLeftItalic(const FRE_CHAR_STATE* state);
int isRightItalic(const FRE_CHAR_STATE* state);
// 1 for the letters whose left side is a straight stem.
int isLeftStraight(uint16_t code);

#ifdef __cplusplus
}
#endif
