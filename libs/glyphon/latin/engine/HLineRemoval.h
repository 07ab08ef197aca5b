// Removal of a horizontal rule running through a row of characters (an
// underline below them or a rule along their tops) from a wide one-byte-a-
// pixel character image, so that the characters come apart.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Detects and erases in place; at most one flag ends as 1. Nothing happens
// for a width below 32, a strip size of 0, fewer than two strips or when the
// work buffers cannot be had.
void find_h_line(uint8_t* pixels, int height, int width, int row_bytes, uint8_t* ud_flag, uint8_t* tp_flag,
                 int strip_size);

#ifdef __cplusplus
}

#include <span>
#include <vector>

namespace hline {

// One run of equal row codes.
struct Run {
    uint8_t code;
    uint16_t length; // images may be taller than 255 rows
};

// The code of one strip row of n pixels (0 white, 128 black across).
uint8_t rowCode(const uint8_t* row, int n);
// Row codes to runs with single-row noise folded away; lengths add up to the rows.
std::vector<Run> runsOf(std::span<const uint8_t> codes);

} // namespace hline
#endif
