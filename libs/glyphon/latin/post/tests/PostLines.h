// Test support: lines of hand-placed character records for the line passes.
#pragma once

#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/LinePost.h"

#include <string>
#include <vector>

namespace posttest {

// One character: code, box (left, top, right, bottom; the original box is
// the same), position class and alternatives.
struct Ch {
    uint16_t code;
    int left, top, right, bottom;
    int16_t pos = 0;
    std::u16string alts = u"";
    uint16_t mark = 0;
};

inline OCN_CHAR* makeChar(const Ch& c)
{
    OCN_CHAR* r = ocn_char_alloc();
    r->codes[0] = c.code;
    for (size_t i = 0; i < c.alts.size() && i < 9; ++i)
        r->codes[1 + i] = c.alts[i];
    r->box = {static_cast<int16_t>(c.left), static_cast<int16_t>(c.top), static_cast<int16_t>(c.right),
              static_cast<int16_t>(c.bottom)};
    r->deskew_box = r->box;
    r->char_type = c.pos;
    r->suspect = c.mark;
    r->lang_mask = OCN_LANG_ENGLISH;
    return r;
}

// A line holding the characters in order; its box spans them unless given.
inline OCN_LINE* makeLine(const std::vector<Ch>& chars, int top = -1, int bottom = -1)
{
    OCN_LINE* line = ocn_line_alloc();
    OCN_CHAR* last = nullptr;
    int l = 30000, t = 30000, r = -30000, b = -30000;
    for (const Ch& c : chars) {
        OCN_CHAR* k = makeChar(c);
        (last ? last->next : line->char_list) = k;
        last = k;
        l = std::min(l, c.left);
        t = std::min(t, c.top);
        r = std::max(r, c.right);
        b = std::max(b, c.bottom);
    }
    if (chars.empty())
        l = t = r = b = 0;
    line->box = {static_cast<int16_t>(l), static_cast<int16_t>(top >= 0 ? top : t), static_cast<int16_t>(r),
                 static_cast<int16_t>(bottom >= 0 ? bottom : b)};
    line->deskew_box = line->box;
    line->char_count = static_cast<int16_t>(chars.size());
    line->lang_mask = OCN_LANG_ENGLISH;
    return line;
}

// Codes of the line, as UTF-16.
inline std::u16string text(const OCN_LINE* line)
{
    std::u16string s;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        s.push_back(static_cast<char16_t>(c->codes[0]));
    return s;
}

inline std::string ascii(const OCN_LINE* line)
{
    std::string s;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        s.push_back(c->codes[0] < 128 ? static_cast<char>(c->codes[0]) : '?');
    return s;
}

inline int count(const OCN_LINE* line)
{
    int n = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        ++n;
    return n;
}

inline std::u16string alts(const OCN_CHAR* c)
{
    std::u16string s;
    for (int i = 1; i < OCN_CODE_COUNT && c->codes[i]; ++i)
        s.push_back(static_cast<char16_t>(c->codes[i]));
    return s;
}

// Characters of a word of letters: each `width` wide, `gap` apart, from x.
inline void addWord(std::vector<Ch>& out, const std::string& word, int& x, int top, int bottom, int width, int gap)
{
    for (char ch : word) {
        out.push_back({static_cast<uint16_t>(static_cast<unsigned char>(ch)), x, top, x + width - 1, bottom});
        x += width + gap;
    }
}

} // namespace posttest
