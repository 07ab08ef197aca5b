// Small helpers shared by the line passes: heights, boxes and candidate
// lists of the engine's character records.
#pragma once

#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyphon::latin::post {

inline int height(const OCN_CHAR* c) { return c->box.bottom - c->box.top + 1; }
inline int widthOf(const OCN_CHAR* c) { return c->box.right - c->box.left + 1; }
inline uint16_t code(const OCN_CHAR* c) { return c->codes[0]; }
// Whether the code is one of the ASCII characters of the set.
inline bool in(std::string_view set, int c) { return c > 0 && c < 128 && set.find(static_cast<char>(c)) != std::string_view::npos; }
inline bool isLetterOrDigit(uint16_t c) { return c < 128 && ((c >= '0' && c <= '9') || ((c | 32) >= 'a' && (c | 32) <= 'z')); }
inline bool isDigit(uint16_t c) { return c >= '0' && c <= '9'; }

inline void unite(OCN_RECT& a, const OCN_RECT& b)
{
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
}

// Slot 1..9 of the first alternative equal to the code, 0 when none is.
inline int altIndex(const OCN_CHAR* c, uint16_t x)
{
    for (int i = 1; i < OCN_CODE_COUNT; ++i)
        if (c->codes[i] == x)
            return i;
    return 0;
}

// The digits a letter or mark is read in place of (empty for none): the
// shapes the classifier confuses with a digit in the faces it knows (a T
// is a 7, a 3 with a flat top or a wide-footed 1, as its candidates say).
// An s, a t, an h, a g or a D never counts: "1920s", "1st", "4th", "500g"
// and "3D" stay as they are.
inline const char* digitsOf(uint16_t v)
{
    switch (v) {
    case 'O':
    case 'o': return "0";
    case 'l':
    case 'I':
    case 'i':
    case ']': return "1";
    case 'S': return "598";
    case 'B': return "8";
    case 'Z':
    case 'z': return "2";
    case 'T': return "731";
    case '?': return "2";
    default: return "";
    }
}

// The window start of the local baseline and x-line: it follows the walk at
// most four characters behind.
struct Window {
    const OCN_CHAR* start = nullptr;
    int handled = 0;
    void next()
    {
        if (++handled > 4 && start && start->next)
            start = start->next;
    }
};

// What is left of an English word opened by a capital T and a small h when
// the segmenter cuts the T off ("There" read "T here"; "The" read "T he",
// or with its bar lost "l he"). No number stands before these words, so a
// lone T, or a 1's look-alike of a T's stem, before one of them and nearer
// to it than the line's other words stand apart is that word's first
// letter, never a digit.
constexpr std::array<std::string_view, 13> kRestsAfterCutT = {
    "he", "here", "hey", "hen", "hat", "his", "hese", "hose", "hus", "heir", "hem", "hough", "hrough"};
// The line's word gap: the median of at least this many of its other gaps
// between words.
constexpr size_t kCutFewestWordGaps = 3;

// Whether `lone` is one T, or a 1's look-alike of its stem, and `next` the
// rest of a word a T opens so, its closing marks after it.
inline bool readAsCutT(const std::vector<OCN_CHAR*>& lone, const std::vector<OCN_CHAR*>& next)
{
    if (lone.size() != 1 || next.empty())
        return false;
    const uint16_t v = lone[0]->codes[0];
    if (v != 'T' && v != 'l' && v != 'I')
        return false;
    std::string rest;
    size_t k = 0;
    for (; k < next.size() && next[k]->codes[0] < 128 && std::islower(next[k]->codes[0]); ++k)
        rest += static_cast<char>(next[k]->codes[0]);
    for (; k < next.size(); ++k)
        if (!in(".,;:!?)'\"", next[k]->codes[0]))
            return false;
    return std::find(kRestsAfterCutT.begin(), kRestsAfterCutT.end(), rest) != kRestsAfterCutT.end();
}

// `words` are the line's words in order (each its characters), `at` the
// lone character's.
inline bool capitalTCutFromWord(const std::vector<std::vector<OCN_CHAR*>>& words, size_t at)
{
    auto gap = [](const OCN_CHAR* a, const OCN_CHAR* b) { return b->deskew_box.left - a->deskew_box.right - 1; };
    if (at + 1 >= words.size() || !readAsCutT(words[at], words[at + 1]))
        return false;
    std::vector<int> gaps;
    for (size_t j = 0; j + 1 < words.size(); ++j)
        if (j != at && !words[j].empty() && !words[j + 1].empty())
            gaps.push_back(gap(words[j].back(), words[j + 1].front()));
    if (gaps.size() < kCutFewestWordGaps)
        return false;
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(gaps.size() / 2), gaps.end());
    return gap(words[at][0], words[at + 1].front()) < gaps[gaps.size() / 2];
}

} // namespace glyphon::latin::post
