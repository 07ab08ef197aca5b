#include "libs/glyphon/latin/driver/BarlessCapitals.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"

#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint16_t kT = 'T', kF = 'F', kH = 'h';
// Lines of a lower x-height are too coarse to tell a stem's height.
constexpr int kLeastXHeight = 12;
// The stem stands on the baseline: its foot at most 1/kFootSlackDen of the
// x-height off it; and it rises over the x-line by at least
// 1/kLeastRiseDen of the x-height, as the capitals and the ascenders do (a
// t, an i or a 1 of old-style figures rises less or not at all).
constexpr int kFootSlackDen = 5;
constexpr int kLeastRiseDen = 3;
// The columns of paper left between the capital's bar and the next letter
// once its box reaches over the bar: a T and an F stand as close to the
// letter after as the letters of a word stand.
constexpr int kBarGap = 1;

// Whether the code is what the recogniser reads a bare stem as.
bool stemReading(uint16_t code) { return code == 'I' || code == 'l'; }

// Whether the code ends a sentence.
bool sentenceEnd(uint16_t code) { return code == '.' || code == '?' || code == '!'; }

// Whether character c stands on the baseline and rises over the x-line as
// a capital does.
bool capitalStem(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int xh = line->x_height;
    const int rowTop = ocn::lineTopAt(line, c);
    const int top = c->box.top - rowTop, foot = c->box.bottom - rowTop;
    return std::abs(foot - line->baseline) * kFootSlackDen <= xh && (line->baseline - xh - top) * kLeastRiseDen >= xh;
}

// Whether character c starts a sentence of the line: the first character
// on it, or the first after a sentence's end.
bool startsSentence(const OCN_LINE* line, const OCN_CHAR* c)
{
    const OCN_CHAR* before = nullptr;
    for (const OCN_CHAR* k = line->char_list; k && k != c; k = k->next)
        if (k->codes[0] != ' ')
            before = k;
    return !before || sentenceEnd(before->codes[0]);
}

// The capital the stem is, before the word `after` (its codes): 0 when
// neither or both make a word of the two (see joinBarlessCapitals).
uint16_t capitalBefore(const std::vector<uint16_t>& after)
{
    auto joined = [&](uint16_t capital) {
        std::vector<uint16_t> codes{capital};
        codes.insert(codes.end(), after.begin(), after.end());
        return ocn::knownWord(codes);
    };
    const bool t = joined(kT), f = joined(kF);
    if (!ocn::knownWord(after))
        return t == f ? 0 : t ? kT : kF;
    return after.front() == kH && t ? kT : 0;
}

} // namespace

namespace ocn {

void joinBarlessCapitals(OCN_LINE* line)
{
    if (!line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        OCN_CHAR* next = c->next;
        if (!stemReading(c->codes[0]) || !next || next->codes[0] < 'a' || next->codes[0] > 'z')
            continue;
        if (wordOf(line, c).size() != 1 || !capitalStem(line, c) || !startsSentence(line, c))
            continue;
        const std::vector<OCN_CHAR*> after = wordOf(line, next);
        if (after.empty() || after.front() != next)
            continue;
        const uint16_t capital = capitalBefore(codesOf(after));
        if (!capital)
            continue;
        readFirstAs(c, capital);
        c->box.right = std::max<int16_t>(c->box.right, static_cast<int16_t>(next->box.left - 1 - kBarGap));
        c->deskew_box.right =
            std::max<int16_t>(c->deskew_box.right, static_cast<int16_t>(next->deskew_box.left - 1 - kBarGap));
    }
}

} // namespace ocn
