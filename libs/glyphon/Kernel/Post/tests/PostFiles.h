// Small post-processing files made byte by byte for the tests: dictionary
// blocks, SZDD streams, connection tables.
#pragma once

#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkKey.h"

#include <cstdint>
#include <string>
#include <vector>

namespace posttest {

inline void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An unscrambled dictionary block of the words as given (in that order).
inline std::string dictionaryBlock(const std::vector<std::string>& words, int language = 1,
                                   const char* signature = "ZIRK_BIN", int format = 0)
{
    std::string b(signature, 8);
    b += std::string(6, '\0');
    put32(b, static_cast<uint32_t>(language));
    put32(b, static_cast<uint32_t>(format));
    put32(b, static_cast<uint32_t>(words.size()));
    for (size_t i = 0; i < words.size(); ++i) {
        b += static_cast<char>(words[i].size());
        b += words[i];
        b += '\0';
        put32(b, 0);
        put32(b, static_cast<uint32_t>(i));
    }
    put32(b, 1); // one tag
    put32(b, 3); // of three bytes
    b += std::string(3, '\0');
    return b;
}

inline std::string scrambled(std::string block)
{
    ocr::post::zirkScramble(reinterpret_cast<uint8_t*>(block.data()), block.size());
    return block;
}

// An SZDD header announcing size bytes, then the coded items.
inline std::string szdd(uint32_t size, const std::string& items)
{
    std::string s = "SZDD\x88\xF0\x27\x33";
    s += 'A';
    s += '\0';
    put32(s, size);
    return s + items;
}

// Literal groups only: every data byte stored as itself.
inline std::string szddLiterals(const std::string& data)
{
    std::string items;
    for (size_t i = 0; i < data.size(); i += 8) {
        items += '\xFF';
        items += data.substr(i, 8);
    }
    return szdd(static_cast<uint32_t>(data.size()), items);
}

// A connection table file of the rows (0-based entries), offsets from base.
inline std::string connectionTable(const std::vector<std::vector<uint16_t>>& rows, uint32_t base = 100)
{
    std::string s;
    uint32_t at = base;
    for (const auto& r : rows) {
        put32(s, at);
        at += static_cast<uint32_t>(2 * r.size());
    }
    put32(s, at);
    for (const auto& r : rows)
        for (uint16_t e : r) {
            s += static_cast<char>(e & 0xFF);
            s += static_cast<char>(e >> 8);
        }
    return s;
}

} // namespace posttest
