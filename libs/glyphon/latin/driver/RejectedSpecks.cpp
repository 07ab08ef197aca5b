#include "libs/glyphon/latin/driver/RejectedSpecks.h"

#include <cstdint>

namespace {

// A speck is at most this share of the x-height wide and high: a 10 pt
// letter's x-height at 300 dpi is some twenty rows, a rough copy's specks
// two to five pixels. Only marks the recogniser read as nothing go, so a
// worn period as small stays an error either way.
constexpr int kSpeckDen = 4;
// A line of text reads at least this many letters, at least this share of
// its characters; a photograph's or a drawing's lines read marks and
// unread blots, which the page's verdict on text counts.
constexpr int kLeastLetters = 12;
constexpr int kLetterShareNum = 3, kLetterShareDen = 4;
constexpr uint16_t kBlank = ' ';

bool letter(uint16_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

} // namespace

namespace ocn {

void dropRejectedSpecks(OCN_LINE* line)
{
    if (!line || line->x_height <= 0)
        return;
    int letters = 0, characters = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] == kBlank)
            continue;
        ++characters;
        letters += letter(c->codes[0]);
    }
    if (letters < kLeastLetters || letters * kLetterShareDen < characters * kLetterShareNum)
        return;
    const int most = line->x_height / kSpeckDen;
    OCN_CHAR** link = &line->char_list;
    while (OCN_CHAR* c = *link) {
        const int width = c->box.right - c->box.left + 1, height = c->box.bottom - c->box.top + 1;
        if (c->codes[0] != 0 || width > most || height > most) {
            link = &c->next;
            continue;
        }
        *link = c->next;
        c->next = nullptr;
        ocn_char_free(c);
        if (line->char_count > 0)
            --line->char_count;
    }
}

} // namespace ocn
