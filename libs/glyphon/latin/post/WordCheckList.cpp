// The word check list: a line cut into words by its spacing segments, by the
// centre pitch on fixed-pitch lines, or, on a line without word gaps, by the
// shape of its gap histogram and how many dictionary words a cut makes.
#include "libs/glyphon/latin/post/WordCheck.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/ShortLines.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordBreaks.h"

#include <array>
#include <vector>

using namespace glyphon::latin::post;

namespace {

// Cuts one character chain into words by clearing next at each word end, and later joins the
// pieces again. CreateWordCheckList walks the line with a Builder, which holds the current word's
// first character and length; the chain is cut after close() has an entry, so a failed allocation
// leaves the characters linked. When that walk yields no entry, post_shortline_space looks for
// peaks among the gaps, using post_spelledWordNum to judge thresholds. FreeWordCheckList must run
// before a line cut in several pieces can be walked whole again.
struct Builder {
    OCN_WORD_CHECK* first = nullptr;
    OCN_WORD_CHECK* last = nullptr;
    OCN_CHAR* start = nullptr;
    int count = 0;

    // An entry for the current word; false when no entry could be had (the
    // word then goes on, so the line stays whole).
    bool close()
    {
        auto* e = static_cast<OCN_WORD_CHECK*>(DUVAD_malloc(sizeof(OCN_WORD_CHECK)));
        if (!e)
            return false;
        // start, count and the chain itself stay as they are here; the caller moves them on after
        // a true return.
        e->char_list = start;
        e->char_count = static_cast<int16_t>(count);
        (last ? last->next : first) = e;
        last = e;
        return true;
    }
};

// Word ends by the histogram of the gaps and a dictionary word count.
void post_shortline_space(OCN_LINE* line, Builder& b)
{
    // the chain itself bounds the walk, whatever the line's count says
    if (line->char_count < 2 || line->char_count > kShortLineChars)
        return;
    std::vector<OCN_CHAR*> chars;
    for (OCN_CHAR* c = b.start; c && static_cast<int>(chars.size()) <= kShortLineChars; c = c->next)
        chars.push_back(c);
    GapScan scan;
    if (!scanGaps(chars, scan, true))
        return;
    const int threshold = chooseThreshold(scan, [&](int w) { return post_spelledWordNum(chars, w, scan.pos.data()); });
    // Leaving early keeps b.count as the caller set it, so the whole line can still become one
    // entry.
    if (threshold < 0)
        return;
    const int S = scan.best;
    const int n = static_cast<int>(chars.size());
    int breaks = 0, since = 0;
    for (int i = 0; i < n - 1; ++i) {
        ++since;
        const int v = scan.pos[static_cast<size_t>(i)];
        // A break is a gap higher than both neighbours with two or more characters since the last
        // break. At i = 0 since is 1, so the first character never stands alone; after a break at
        // i = 2 the next can come at i = 4.
        if (v >= threshold && (i == 0 || v > scan.pos[static_cast<size_t>(i - 1)]) &&
            (i == n - 2 || v > scan.pos[static_cast<size_t>(i + 1)]) && since >= 2) {
            scan.pos[static_cast<size_t>(i)] = kBreak;
            ++breaks;
            since = 0;
        }
    }
    // The division drops the remainder: with 5 breaks S must be at least 3, with 1 break at least
    // 1.
    if (breaks < 1 || S < 1 || S <= breaks / 2)
        return;
    // Counted afresh from the first character; what remains after the loop is the last word's
    // length, which the caller's own close() uses.
    b.count = 0;
    for (int i = 0; i < n; ++i) {
        ++b.count;
        OCN_CHAR* c = chars[static_cast<size_t>(i)];
        // No cut in front of punctuation, which stays with the word before it. chars holds every
        // pointer, so clearing next does not stop this walk.
        if (scan.pos[static_cast<size_t>(i)] == kBreak && c->next && !ispunc(code(c->next))) {
            if (!b.close())
                continue;
            b.start = c->next;
            c->next = nullptr;
            b.count = 0;
        }
    }
}

} // namespace

namespace glyphon::latin::post {

int post_spelledWordNum(const std::vector<OCN_CHAR*>& chars, int threshold, const int16_t* gap)
{
    const int n = static_cast<int>(chars.size());
    // Also guards the reads of gap[0] and chars[0] below.
    if (n == 0)
        return 0;
    int found = 0;
    std::vector<uint16_t> word;
    auto check = [&]() {
        int digits = 0;
        bool del = false;
        for (uint16_t k : word) {
            digits += isDigit(k) ? 1 : 0;
            del = del || k == 127;
        }
        const int len = static_cast<int>(word.size());
        // A word counts when it has no unread character (127), more than two codes and fewer
        // digits than half its length rounded down: of 5 codes one may be a digit, of 3 none.
        if (!del && digits < len / 2) {
            std::vector<uint16_t> w(word);
            w.push_back(0);
            if (QX_CheckWord(w.data()) != 0 && len > 2)
                ++found;
        }
        word.clear();
    };
    if (gap[0] != kUnmeasured)
        word.push_back(code(chars[0]));
    for (int i = 0; i < n - 1; ++i) {
        int j = i + 1; // the current character
        const int v = gap[i];
        // gap[i] lies between characters i and i + 1, so the word is closed before character j is
        // added. A word is also closed at 19 codes, and a peak at i = 0 does not cut.
        if (v == kUnmeasured || word.size() >= 19 ||
            (i > 0 && v > threshold && v > gap[i - 1] && (i + 1 >= n - 1 || v > gap[i + 1])))
            check();
        const bool nextDigit = j + 1 < n && isDigit(code(chars[static_cast<size_t>(j + 1)]));
        const bool prevDigit = isDigit(code(chars[static_cast<size_t>(j - 1)]));
        // Spaces and punctuation are skipped unless a digit stands on either side, so the point in
        // "3.5" stays in the word. Setting i to j - 1 makes the next round test the gap after
        // character j; the gaps passed over are not tested.
        if (!nextDigit && !prevDigit) {
            while (j < n && (code(chars[static_cast<size_t>(j)]) == ' ' || ispunc(code(chars[static_cast<size_t>(j)]))))
                ++j;
            if (j >= n)
                break;
            i = j - 1;
        }
        word.push_back(code(chars[static_cast<size_t>(j)]));
        // No later gap would close the word that ends with the last character.
        if (j == n - 1) {
            check();
            break;
        }
    }
    return found;
}

} // namespace glyphon::latin::post

extern "C" {

int CreateWordCheckList(OCN_LINE* line, OCN_WORD_CHECK** out)
{
    if (out)
        *out = nullptr;
    if (!line || !line->char_list || !out)
        return 0;
    Builder b;
    b.start = line->char_list;
    int index = 0;
    for (OCN_CHAR* c = line->char_list; c && c->next;) {
        OCN_CHAR* x = c->next;
        ++index;
        ++b.count;
        const bool ends = wordBreakAfter(line, nullptr, c, x, index, BreakRule{true, false, false});
        // On a failed close() count runs on, and the word takes in the characters that follow.
        if (ends && b.close()) {
            c->next = nullptr;
            b.start = x;
            b.count = 0;
        }
        c = x;
    }
    // The loop stops at the character without a successor, before counting it.
    ++b.count; // the last character
    if (!b.first && b.count > 2)
        post_shortline_space(line, b);
    // With a last entry of 5 characters and a rest of 3, that entry ends up with 8. Without any
    // entry the chain was never cut, and the result is 0.
    if (!b.close() && b.last) {
        // no entry for the rest: it stays behind the last entry's characters
        OCN_CHAR* t = b.last->char_list;
        while (t && t->next)
            t = t->next;
        if (t)
            t->next = b.start;
        b.last->char_count = static_cast<int16_t>(b.last->char_count + b.count);
    }
    *out = b.first;
    return b.first ? 1 : 0;
}

int FreeWordCheckList(OCN_WORD_CHECK* first)
{
    OCN_CHAR* tail = nullptr;
    // Chains are joined as they now stand, so characters added or removed within an entry carry
    // over. tail keeps its place across an entry without characters.
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        if (tail)
            tail->next = e->char_list;
        for (OCN_CHAR* c = e->char_list; c; c = c->next)
            tail = c;
    }
    for (OCN_WORD_CHECK* e = first; e;) {
        // Read before the entry is freed.
        OCN_WORD_CHECK* next = e->next;
        e->char_list = nullptr;
        e->next = nullptr;
        DUVAD_free(e);
        e = next;
    }
    return 1;
}

int SetWordCheckInfo(OCN_WORD_CHECK* e)
{
    if (!e)
        return 0;
    for (auto& row : e->cand_rows)
        std::fill(std::begin(row), std::end(row), 0);
    std::fill(std::begin(e->codes), std::end(e->codes), 0);
    int n = 0;
    // A 0 would end the word early for readers of codes, hence 127. Characters past the array are
    // still counted: 130 characters give 128 codes and a char_count of 130, so readers must clamp
    // it.
    for (const OCN_CHAR* c = e->char_list; c; c = c->next, ++n)
        if (n < OCN_WORD_CODES)
            e->codes[n] = c->codes[0] ? c->codes[0] : 127;
    e->char_count = static_cast<int16_t>(n);
    e->field_type = e->type_flag = e->spelled_ok = e->suggest_flag = -1;
    e->digitflag_flag = e->partdigit_flag = e->case_flag = e->spellfix_flag = -1;
    return 1;
}

int MarkProcessWord(OCN_WORD_CHECK* first)
{
    // Mark 2 is final; the other marks are set anew from prev_code on each call.
    for (OCN_WORD_CHECK* e = first; e; e = e->next)
        if (e->process_mark != 2)
            e->process_mark = e->prev_code != 0 ? 0 : 1;
    return 1;
}

} // extern "C"
