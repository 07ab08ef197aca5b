// Short lines without word gaps, shared by space insertion and the word
// check list: the gaps between the characters, their histogram, the valley
// that separates letter gaps from word gaps, and the threshold that cuts the
// most dictionary words out of the line.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/post/PostKit.h"

#include <array>
#include <functional>
#include <vector>

namespace glyphon::latin::post {

constexpr int16_t kUnmeasured = 999, kBreak = 500;
constexpr int kShortLineChars = 199;

struct GapScan {
    std::array<int16_t, kShortLineChars + 1> pos{}; // the gap after each character, or kUnmeasured
    std::array<int, 100> hist{};
    int smallest = 0, largest = 0, measured = 0, unmeasured = 0, beforePunct = 0;
    long sum = 0;
    int best = 0; // dictionary words at the chosen threshold
};

// Measures the gaps of 2 to 199 characters; true when the line holds no
// space but before punctuation and at least one gap was measured. With
// `capAt99` a gap of 100 or more counts in bin 99, else it counts nowhere.
inline bool scanGaps(const std::vector<OCN_CHAR*>& chars, GapScan& s, bool capAt99)
{
    const int n = static_cast<int>(chars.size());
    if (n < 2 || n > kShortLineChars)
        return false;
    for (int j = 0; j < n; ++j) {
        const OCN_CHAR* c = chars[static_cast<size_t>(j)];
        const OCN_CHAR* x = j + 1 < n ? chars[static_cast<size_t>(j + 1)] : nullptr;
        const bool punctAfter = x && ispunc(code(x));
        const bool betweenDigits = punctAfter && isDigit(code(c)) && j + 2 < n && isDigit(code(chars[static_cast<size_t>(j + 2)]));
        if (!x || code(c) == 32 || (punctAfter && !betweenDigits)) {
            s.pos[static_cast<size_t>(j)] = kUnmeasured;
            ++s.unmeasured;
            if (punctAfter)
                ++s.beforePunct;
            continue;
        }
        const int v = std::max(x->deskew_box.left - c->deskew_box.right - 1, 0);
        s.pos[static_cast<size_t>(j)] = static_cast<int16_t>(std::min(v, 998));
        if (v > 99) {
            if (capAt99)
                ++s.hist[99];
        } else {
            for (int d = -1; d <= 1; ++d)
                if (v + d >= 0 && v + d < 100)
                    ++s.hist[static_cast<size_t>(v + d)];
        }
        s.smallest = s.measured ? std::min(s.smallest, v) : v;
        s.largest = s.measured ? std::max(s.largest, v) : v;
        s.sum += v;
        ++s.measured;
    }
    return s.unmeasured - s.beforePunct == 1 && s.measured > 0;
}

// The threshold between letter gaps and word gaps, moved by two either way
// when that cuts more dictionary words (counted by `words`); -1 when the
// gaps show no valley above their mean.
inline int chooseThreshold(GapScan& s, const std::function<int(int)>& words)
{
    const int mean = std::max(1, static_cast<int>(s.sum / s.measured));
    int w = std::min(s.largest, 98);
    while (w > s.smallest && w >= 1 && s.hist[static_cast<size_t>(w)] != 0 &&
           !(s.hist[static_cast<size_t>(w - 1)] > s.hist[static_cast<size_t>(w)] &&
             s.hist[static_cast<size_t>(w + 1)] > s.hist[static_cast<size_t>(w)]))
        --w;
    if (mean >= w)
        return -1;
    const int s0 = words(w), sm = words(w - 2), sp = words(w + 2);
    if (s0 < sm && sm > sp) {
        s.best = sm;
        return w - 2;
    }
    if (s0 < sp && sm < sp) {
        s.best = sp;
        return w + 2;
    }
    s.best = s0;
    return w;
}

// Dictionary words of more than two codes the threshold cuts out of the
// characters (gaps as scanGaps measured them).
int post_spelledWordNum(const std::vector<OCN_CHAR*>& chars, int threshold, const int16_t* gap);

} // namespace glyphon::latin::post
