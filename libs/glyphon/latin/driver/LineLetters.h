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

// The middle value of `v` (not empty), which is reordered.
inline int middleOf(std::vector<int>& v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace ocn
