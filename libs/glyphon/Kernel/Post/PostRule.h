// What every post-processing rule asks of a character: its mark, its first
// candidate (none when the count is below one: stale slots are never read),
// the kernel index ranges of a Japanese page, and a walk over the page in
// reading order on a copy of the caller's cursor.
#pragma once

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/PostList.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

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

// Calls f(character) on every character of the page record's sub-blocks
// that are not pure Latin text, in list order.
template <typename F>
void forEachTextChar(PAGEINFO* page, F&& f)
{
    if (!page)
        return;
    for (OCR_BLOCK* b = page->lpBlock; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            if (BePureEnglish(s))
                continue;
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
                    f(c);
        }
}

// Calls f(a, b, c) on each triple of consecutive characters: the first and
// the last character of the walk are never the middle one.
template <typename F>
void walkTriples(const POSTLIST* cursor, F&& f)
{
    POSTLIST a{}, b{};
    int seen = 0;
    walkCharacters(cursor, [&](POSTLIST& c) {
        if (++seen >= 3)
            f(a, b, c);
        a = b;
        b = c;
        return true;
    });
}

// Calls f(previous, current) on each pair of consecutive characters.
template <typename F>
void walkPairs(const POSTLIST* cursor, F&& f)
{
    POSTLIST previous{};
    walkCharacters(cursor, [&](POSTLIST& c) {
        if (previous.ch)
            f(previous, c);
        previous = c;
        return true;
    });
}

// A window of up to N consecutive characters in reading order, with the mark
// each had when it entered; it slides on by one character.
template <int N>
struct Window {
    POSTLIST at[N];
    bool marked[N];
    int n = 0;

    // Fills up to `wanted` characters from the cursor; the count it found.
    int fill(const POSTLIST& start, int wanted)
    {
        POSTLIST c = start;
        n = 0;
        for (int i = 0; i < wanted && i < N; ++i) {
            if (PickCh_(&c) != 1 || !c.ch)
                break;
            at[i] = c;
            marked[i] = isMarked(c.ch);
            n = i + 1;
            c.ch = c.ch->lpNext;
        }
        return n;
    }

    // Moves on by one character; false past the end (a window that may
    // shrink keeps going while it holds two characters).
    bool slide(bool mayShrink)
    {
        if (n == 0)
            return false;
        POSTLIST next;
        const bool more = nextOf(at[n - 1], &next) != nullptr;
        for (int i = 0; i + 1 < n; ++i) {
            at[i] = at[i + 1];
            marked[i] = marked[i + 1];
        }
        if (more) {
            at[n - 1] = next;
            return true;
        }
        if (!mayShrink || n <= 2)
            return false;
        --n;
        return true;
    }
};

} // namespace post
