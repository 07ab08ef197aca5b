#include "libs/glyphon/latin/driver/MiddleSpecks.h"

#include "libs/glyphon/latin/driver/LineLetters.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr uint16_t kMiddleDot = 0xB7, kBlank = ' ';
// A speck is at most this share of the small letters' height wide and
// high: two or three pixels at 10 pt and 300 dpi, where a middle dot is
// four or five.
constexpr int kSpeckDen = 6;
// A word space is at least this share of their height wide (a book face's
// is about half of it; the letters of a worn copy stand a pixel or two
// apart).
constexpr int kWordGapNum = 1, kWordGapDen = 3;
// A line of text reads at least this many letters, at least this share of
// its characters; the small letters give its x-height (their middle one),
// fewer than kLeastSmallLetters give no measure.
constexpr int kLeastLetters = 12;
constexpr int kLetterShareNum = 3, kLetterShareDen = 4;
constexpr size_t kLeastSmallLetters = 5;

bool letter(uint16_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

} // namespace

namespace ocn {

void dropMiddleSpecks(OCN_LINE* line)
{
    if (!line)
        return;
    int letters = 0, characters = 0;
    std::vector<int> heights;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] == kBlank)
            continue;
        ++characters;
        letters += letter(c->codes[0]);
        if (xHeightLetter(c->codes[0]))
            heights.push_back(c->box.bottom - c->box.top + 1);
    }
    if (letters < kLeastLetters || letters * kLetterShareDen < characters * kLetterShareNum ||
        heights.size() < kLeastSmallLetters)
        return;
    const int xHeight = middleOf(heights);
    const int most = xHeight / kSpeckDen, wordGap = xHeight * kWordGapNum / kWordGapDen;
    // (the gaps are measured to the nearest character that is no blank)
    const OCN_CHAR* before = nullptr;
    OCN_CHAR** link = &line->char_list;
    while (OCN_CHAR* c = *link) {
        const OCN_CHAR* after = c->next;
        while (after && after->codes[0] == kBlank)
            after = after->next;
        const int width = c->box.right - c->box.left + 1, height = c->box.bottom - c->box.top + 1;
        // (the room beside it on both sides together is a word space)
        const int room = (before ? c->box.left - before->box.right - 1 : wordGap) +
            (after ? after->box.left - c->box.right - 1 : wordGap);
        const bool alone = room >= wordGap;
        if (c->codes[0] != kMiddleDot || width > most || height > most || !alone) {
            if (c->codes[0] != kBlank)
                before = c;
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
