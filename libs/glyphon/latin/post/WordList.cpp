// The word list of a line: cut by the spacing segments (or the centre pitch
// on fixed-pitch lines), or on a line without word gaps where short-line
// space insertion finds them, the spaces it inserted then taken out again.
#include "libs/glyphon/latin/post/WordList.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/post/WordBreaks.h"

using namespace glyphon::latin::post;

namespace {

// Lists a line's words as a first character and a length, leaving the chain uncut, so a word must
// be walked by its count and not to a null next. CreateWordlist sums the distances between
// neighbouring centres as it goes, and Words::add turns the sum into a mean pitch. If the first
// walk adds no word, spaces are inserted into the line, used as word ends and unlinked again in a
// second walk.
int centre(const OCN_CHAR* c) { return (c->deskew_box.left + c->deskew_box.right) / 2; }

struct Words {
    FRE_WORD* head = nullptr;
    FRE_WORD* last = nullptr;
    bool ok = true;
    void add(OCN_CHAR* first, int n, long S)
    {
        auto* w = static_cast<FRE_WORD*>(DUVAD_malloc(sizeof(FRE_WORD)));
        if (!w) {
            ok = false; // a word without an entry: the list still frees cleanly
            return;
        }
        w->first_char = first;
        w->char_count = static_cast<uint16_t>(n);
        // n characters have n - 1 distances, so a single character gets no pitch here. The 0.5
        // rounds to nearest: 4 characters with S = 32 give 10.67, stored as 11.
        if (n > 1)
            w->mean_pitch = static_cast<int16_t>(static_cast<float>(S) / static_cast<float>(n - 1) + 0.5f);
        (last ? last->next : head) = w;
        last = w;
    }
};

} // namespace

extern "C" {

int CreateWordlist(OCN_LINE* line, FRE_WORD** out)
{
    if (out)
        *out = nullptr;
    if (!line || !line->char_list || !out)
        return 0;
    Words words;
    OCN_CHAR* first = line->char_list;
    int n = 0, index = 0;
    long S = 0;
    int P = line->deskew_box.left;
    const OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        ++index;
        ++n;
        if (c != first)
            S += centre(c) - P;
        P = centre(c);
        OCN_CHAR* d = c->next;
        // The last word is left open and added after both walks.
        if (!d)
            break;
        if (wordBreakAfter(line, before, c, d, index, BreakRule{false, true, true})) {
            words.add(first, n, S);
            first = d;
            n = 0;
            S = 0;
        }
    }
    int chars = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        ++chars;
    // Characters are counted on the chain itself; lines of one or two are not searched for spaces.
    if (!words.head && chars > 2) {
        SPC_shortline_space(line);
        // Read again, since the insertion works on the line's chain.
        first = line->char_list;
        n = 0;
        S = 0;
        P = line->deskew_box.left;
        for (OCN_CHAR *p = nullptr, *c = line->char_list; c;) {
            ++n;
            if (c != first)
                S += centre(c) - P;
            P = centre(c);
            // A space at the very start has no p to relink and is kept as a character.
            if (code(c) == ' ' && p) {
                OCN_CHAR* e = c->next;
                p->next = e;
                c->next = nullptr;
                ocn_char_free(c);
                if (line->char_count > 0)
                    --line->char_count;
                // n includes the space, so m is the word's length without it.
                const int m = n - 1;
                if (!e) {
                    n = m;
                    break;
                }
                P = centre(e);
                // One character before a space makes no word of its own: "ab cd" gives two words
                // of 2, "a bc" one word of 3.
                if (m > 1) {
                    words.add(first, m, S);
                    first = e;
                    n = 1;
                    S = 0;
                } else {
                    n = m + 1;
                }
                // e is already counted in n, so the walk resumes behind it.
                p = e;
                c = e->next;
                continue;
            }
            p = c;
            c = c->next;
        }
    }
    words.add(first, n, S);
    *out = words.head;
    return words.head ? 1 : 0;
}

int FreeWordList(FRE_WORD* head)
{
    // The characters stay linked in their line; just the entries are freed.
    while (head) {
        FRE_WORD* next = head->next;
        head->first_char = nullptr;
        head->next = nullptr;
        DUVAD_free(head);
        head = next;
    }
    return 1;
}

} // extern "C"
