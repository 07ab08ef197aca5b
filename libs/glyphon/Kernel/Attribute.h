// The 8-byte packed attribute block every kernel record carries: 21 small
// attributes kept as bytes, nibbles and bits, read and written only by number
// with a range check.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    OCR_ATTR_DATA_TYPE = 0,   // 1..119
    OCR_ATTR_LAYOUT_STYLE = 2,
    OCR_ATTR_REGION_MODE = 3,
    OCR_ATTR_SINGLE_COLUMN = 4,
    OCR_ATTR_DIRECTION = 5,   // 1 horizontal, 2 vertical, 3 undecided, 4 picture
    OCR_ATTR_TYPE = 6,        // 1 text, 3 table, 4 picture, 5 page default, ...
    OCR_ATTR_TABLE = 7,
    OCR_ATTR_REGION_NUMBER = 8,
    OCR_ATTR_DOUBTFUL = 9,
    OCR_ATTR_SPLIT = 11,
    OCR_ATTR_USER_DB = 12,
    OCR_ATTR_RECOGNISED = 13,
    OCR_ATTR_FONT_FACE = 14,
    OCR_ATTR_SIZE_CLASS = 15,
    OCR_ATTR_QUALITY = 16,
    OCR_ATTR_RELIABLE = 17,
    OCR_ATTR_LATIN_BRIDGE = 18,
    OCR_ATTR_EDITED = 19,     // 19 and 20 name the same bit
    OCR_ATTR_NO_EDIT = 20,
    OCR_ATTR_COUNT = 21
};

// The value, or -1 for a null block, a number above 20 or a stored value
// outside the attribute's range. out (may be null) receives the raw value.
int get_attribute(int number, const uint8_t* block, int* out);
// Stores value when it lies in the attribute's range and returns it; else -1
// and the block stays unchanged.
int set_attribute(int number, uint8_t* block, int value);
int copy_attribute(int number, const uint8_t* source, uint8_t* target);

#ifdef __cplusplus
}
#endif
