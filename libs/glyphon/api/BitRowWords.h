// A one-bit row (leftmost pixel in the top bit of its first byte) as 64-bit
// words, the leftmost pixel in the top bit of the first word: a word's
// pixels are then worked on at once.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace glyphon {

// The first `words` words of the row of `rowBytes` bytes at `row` into `out`;
// the bits of a word past the row's bytes none.
inline void wordsOfBitRow(const uint8_t* row, size_t rowBytes, uint64_t* out, size_t words)
{
    constexpr size_t kWordBytes = sizeof(uint64_t);
    for (size_t i = 0; i < words; ++i) {
        const size_t start = kWordBytes * i;
        const size_t bytes = start < rowBytes ? std::min(kWordBytes, rowBytes - start) : 0;
        uint64_t word = 0;
        if (bytes == kWordBytes && std::endian::native == std::endian::little) {
            std::memcpy(&word, row + start, kWordBytes);
            word = __builtin_bswap64(word);
        } else {
            for (size_t b = 0; b < bytes; ++b)
                word |= uint64_t{row[start + b]} << (8 * (kWordBytes - 1 - b));
        }
        out[i] = word;
    }
}

}  // namespace glyphon
