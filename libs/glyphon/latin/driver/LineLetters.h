// What the letter passes measure a line by: its own small letters, and the
// middle one of each measure (a shard or a blot among them moves no
// measure).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ocn {

// The small letters that fill a line's x-height alone: no ascender, no
// descender, no dot.
inline constexpr std::string_view kXHeightLetters = "acemnorsuvwxz";

// Whether `code` reads as one of them.
inline bool xHeightLetter(uint32_t code)
{
    return code > 0 && code < 0x80 && kXHeightLetters.find(static_cast<char>(code)) != kXHeightLetters.npos;
}

// The small letters that rise above the x-line (t too: its stem does).
inline constexpr std::string_view kAscenderLetters = "bdfhklt";

// The letter a character of the worn set's class `code` may be in a box of
// its height: within the x-height (`tall` false) an x-height letter, a
// capital of a small letter's shape read as that small letter; above it an
// ascender letter. 0 for none.
inline int letterOfHeight(int code, bool tall)
{
    constexpr std::string_view kSmallShaped = "cosuvwxz";
    if (!tall && code >= 'A' && code <= 'Z' && kSmallShaped.find(static_cast<char>(code - 'A' + 'a')) != kSmallShaped.npos)
        code = code - 'A' + 'a';
    const std::string_view letters = tall ? kAscenderLetters : kXHeightLetters;
    return code > 0 && code < 0x80 && letters.find(static_cast<char>(code)) != letters.npos ? code : 0;
}

// The middle value of `v` (not empty), which is reordered.
inline int middleOf(std::vector<int>& v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace ocn
