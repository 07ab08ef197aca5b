// The byte scrambler of the kernel's data files.
//
// Every byte has its eight bit positions permuted by one fixed permutation.
// The permutation consists of four swaps of bit positions (bit 0 = least
// significant):
//
//     0 <-> 5,   1 <-> 3,   2 <-> 7,   4 <-> 6
//
// so it is its own inverse: scrambling twice restores the byte, and the same
// transform serves to scramble and to unscramble. Tools that write scrambled
// files use ocr::scrambleByte / ocr::scrambleBytes from this header (they are
// header-only and need no kernel library); the kernel's Encoding and Decoding
// are the same transform.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __cplusplus
namespace ocr {

// Position j of the result takes bit kScramblePermutation[j] of the source.
inline constexpr uint8_t kScramblePermutation[8] = {5, 3, 7, 1, 6, 0, 4, 2};

constexpr uint8_t scrambleByte(uint8_t b)
{
    uint8_t out = 0;
    for (int j = 0; j < 8; ++j)
        out = static_cast<uint8_t>(out | (((b >> kScramblePermutation[j]) & 1u) << j));
    return out;
}

inline void scrambleBytes(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = scrambleByte(data[i]);
}

static_assert(scrambleByte(scrambleByte(0x5A)) == 0x5A && scrambleByte(0x01) == 0x20, "self-inverse swaps");

} // namespace ocr

extern "C" {
#endif

uint8_t Encoding(uint8_t b);
uint8_t Decoding(uint8_t b);
// Transforms the whole source file into the target (written "wb+"). 0 for a
// null argument, an unreadable source or no memory; 1 otherwise, also when
// the target cannot be written.
int EncodingFile(const char* source, const char* target);
int DecodingFile(const char* source, const char* target);

#ifdef __cplusplus
}
#endif
