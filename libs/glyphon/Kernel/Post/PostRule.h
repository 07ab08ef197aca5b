// What every post-processing rule asks of a character: its mark, its first
// candidate (none when the count is below one: stale slots are never read),
// the kernel index ranges of a Japanese page, and a walk over the page in
// reading order on a copy of the caller's cursor.
#pragma once

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/PostList.h"

#include <algorithm>
#include <cstdint>

namespace post {

constexpr int32_t kFirstJisIdeograph = 281, kLastJisIdeograph = 6629;
constexpr int32_t kProlongedSoundMark = 6657;

inline bool isMarked(const OCR_CHAR* ch)
{
    return ch && get_attribute(OCR_ATTR_DOUBTFUL, ch->attri, nullptr) == 1;
}

inline void setMark(OCR_CHAR* ch, int value)
{
    if (ch)
        set_attribute(OCR_ATTR_DOUBTFUL, ch->attri, value);
}

inline int32_t candidateCount(const OCR_CHAR* ch)
{
    return ch ? std::clamp(ch->nCandidate, 0, static_cast<int32_t>(MAX_RESULT_CAND)) : 0;
}

inline int32_t firstIndex(const OCR_CHAR* ch)
{
    return candidateCount(ch) > 0 ? ch->Code[0] : 0;
}

// The recognition code page's code of the first candidate; 0 for none.
inline uint16_t firstCode(const OCR_CHAR* ch)
{
    const int32_t index = firstIndex(ch);
    return index == 0 ? 0 : IndexToCode(index);
}

inline bool isJisIdeograph(int32_t index)
{
    return index >= kFirstJisIdeograph && index <= kLastJisIdeograph;
}

inline bool isKatakanaOrBar(int32_t index)
{
    return (index >= 7006 && index <= 7091) || index == kProlongedSoundMark;
}

// Single-byte digits and letters as the C library's POSIX locale sees them.
inline bool isAsciiDigit(uint16_t code)
{
    return code >= '0' && code <= '9';
}

inline bool isAsciiLetter(uint16_t code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// The character before the cursor's in reading order (null for none).
inline OCR_CHAR* previousOf(const POSTLIST& at)
{
    POSTLIST p;
    return PickPrevCh(&at, &p) == 1 ? p.ch : nullptr;
}

// The character after the cursor's in reading order; `out` gets its cursor.
inline OCR_CHAR* nextOf(const POSTLIST& at, POSTLIST* out = nullptr)
{
    POSTLIST n;
    if (!at.ch || AssignNextPostList(&n, &at) != 1)
        return nullptr;
    if (out)
        *out = n;
    return n.ch;
}

// Calls f(cursor) on every character from the cursor on; f answers false to
// stop the walk.
template <typename F>
void walkCharacters(const POSTLIST* start, F&& f)
{
    if (!start)
        return;
    POSTLIST c = *start;
    for (int32_t ok = PickCh_(&c); ok == 1 && c.ch; ok = AssignNextPostList(&c, &c))
        if (!f(c))
            return;
}

} // namespace post
