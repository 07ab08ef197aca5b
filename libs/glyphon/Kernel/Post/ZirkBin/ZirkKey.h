// The key of the word dictionaries' byte scramble.
//
// Each byte of a dictionary block is XORed with a key byte that depends only
// on its position, so the same call scrambles and unscrambles. The engine's
// dictionary loader and the dictionary builder both use this one definition
// (header-only: the builder needs no engine library for it).
#pragma once

#include <cstddef>
#include <cstdint>

namespace ocr::post {

// Key byte of position i: a multiplicative hash of the position, folded.
constexpr uint8_t zirkKeyByte(size_t i)
{
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u;
    x ^= x >> 15;
    return static_cast<uint8_t>((x >> 8) ^ 0xA5u);
}

inline void zirkScramble(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(data[i] ^ zirkKeyByte(i));
}

static_assert((0x42 ^ zirkKeyByte(7) ^ zirkKeyByte(7)) == 0x42, "self-inverse");

} // namespace ocr::post
