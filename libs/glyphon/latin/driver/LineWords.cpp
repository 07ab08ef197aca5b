#include "libs/glyphon/latin/driver/LineWords.h"

#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace {

// The dictionary takes words of at most this many codes and answers
// kKnownWord for one it knows.
constexpr size_t kLongestWord = 128;
constexpr int kKnownWord = 2;

} // namespace

namespace ocn {

bool outerMark(uint16_t code)
{
    constexpr std::u16string_view kMarks = u".,;:!?'\"()[]`";
    return kMarks.find(static_cast<char16_t>(code)) != kMarks.npos;
}

bool knownWord(const std::vector<uint16_t>& codes)
{
    size_t first = 0, last = codes.size();
    while (first < last && outerMark(codes[first]))
        ++first;
    while (last > first && outerMark(codes[last - 1]))
        --last;
    if (first == last || last - first > kLongestWord)
        return false;
    std::vector<uint16_t> word(codes.begin() + static_cast<std::ptrdiff_t>(first),
                               codes.begin() + static_cast<std::ptrdiff_t>(last));
    if (std::find(word.begin(), word.end(), uint16_t{0}) != word.end())
        return false;
    word.push_back(0);
    return QX_CheckWord(word.data()) == kKnownWord;
}

} // namespace ocn
