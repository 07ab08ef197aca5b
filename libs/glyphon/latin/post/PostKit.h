// Small helpers shared by the line passes: heights, boxes and candidate
// lists of the engine's character records.
#pragma once

#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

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

} // namespace glyphon::latin::post
