#include "libs/glyphon/latin/driver/TailedDots.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kPeriod = '.', kComma = ',', kColon = ':', kSemicolon = ';';
// The line's letters of x-height give its small letters' height (their
// middle one); fewer than this many give no measure. Their foot beside a
// mark is the middle one of the kNearLetters before it and after it, of at
// least kLeastNearLetters.
constexpr size_t kLeastSmallLetters = 5;
constexpr std::ptrdiff_t kNearLetters = 3;
constexpr size_t kLeastNearLetters = 3;
// A comma's tail reaches below their foot by at least this share of their
// height, at least kTailLeast rows (a quarter of it and more on the worn
// pages of small serif type); a period and a colon's lower dot stand on
// it, a row above or below it where the rough edge moved them.
constexpr int kTailDen = 6, kTailLeast = 2;
// A comma is at least this share of their height high (two fifths and
// more), a period a third at most; and it is at most kCommaMostNum /
// kCommaHeightDen of it (three fifths at most): a period with a speck
// below it in its box is taller.
constexpr int kCommaHeightNum = 3, kCommaMostNum = 5, kCommaHeightDen = 8;

// A word space is more than this share of the x-height wide; a stop set
// after a word's last letter stands closer to it.
constexpr int kWordGapNum = 1, kWordGapDen = 3;
// A word of small letters the dictionary vouches for is at least this many
// letters long: it knows single letters too, and a worn capital I or A read
// as one of them is a word of its own.
constexpr size_t kLeastKnownLetters = 2;

using ocn::middleOf;

// The marks that end no word a stop may follow (a closing bracket or quote
// may).
constexpr std::u16string_view kNoWordEnd = u".,;:!?([`";

bool smallLetter(uint16_t code) { return code >= 'a' && code <= 'z'; }

// Whether a period on a worn enlargement stands where only a comma does:
// set close after a word, and followed past a word space by a word that
// begins with a small letter. The coarse scan may keep nothing of a comma's
// tail, and then what is left is a dot on the line, as a period is. A
// capital the wear left may read as a small letter of its shape, so a
// small letter of the x-height must stand within it as a capital does not;
// a small letter that rises above it or reaches below the line (but an l,
// a capital I's shape) must spell with the rest of its word a word of two
// letters or more the dictionary knows.
bool beforeSmallWord(OCN_LINE* line, const OCN_CHAR* before, OCN_CHAR* c)
{
    const OCN_CHAR* next = c->next;
    if (!before || !next || !ocn::readingWornEnlargement())
        return false;
    const int wordGap = line->x_height * kWordGapNum / kWordGapDen;
    const uint16_t last = before->codes[0], first = next->codes[0];
    if (last <= ' ' || kNoWordEnd.find(static_cast<char16_t>(last)) != kNoWordEnd.npos || c->deskew_box.left - before->deskew_box.right - 1 > wordGap ||
        next->deskew_box.left - c->deskew_box.right - 1 <= wordGap || !smallLetter(first))
        return false;
    if (ocn::xHeightLetter(first))
        return ocn::standsWithinXHeight(line, next);
    if (first == 'l')
        return false;
    std::vector<uint16_t> word;
    for (const OCN_CHAR* k : ocn::wordOf(line, next))
        word.push_back(k->codes[0]);
    return word.size() >= kLeastKnownLetters && ocn::knownWord(word);
}

} // namespace

namespace ocn {

void readTailedDots(OCN_LINE* line)
{
    if (!line)
        return;
    // The small letters' heights over the line, and their feet in the
    // line's order, each with the place on the line it stands after.
    std::vector<int> heights;
    std::vector<std::pair<int, int>> feet;
    int at = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next, ++at)
        if (ocn::xHeightLetter(c->codes[0])) {
            heights.push_back(c->box.bottom - c->box.top + 1);
            feet.emplace_back(at, c->box.bottom - lineTopAt(line, c));
        }
    if (heights.size() < kLeastSmallLetters)
        return;
    const int xHeight = middleOf(heights);
    const int tail = std::max(kTailLeast, xHeight / kTailDen);
    at = 0;
    const OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next, ++at) {
        const uint16_t code = c->codes[0];
        if (code != kPeriod && code != kColon)
            continue;
        if (code == kPeriod && beforeSmallWord(line, before, c)) {
            readFirstAs(c, kComma);
            continue;
        }
        // The foot of the letters beside the mark: a line the layout drew
        // a little aslant drifts from its measure along it.
        const auto after = std::lower_bound(feet.begin(), feet.end(), std::pair{at, 0});
        const auto from = after - std::min<std::ptrdiff_t>(kNearLetters, after - feet.begin());
        const auto to = after + std::min<std::ptrdiff_t>(kNearLetters, feet.end() - after);
        std::vector<int> near;
        for (auto k = from; k != to; ++k)
            near.push_back(k->second);
        if (near.size() < kLeastNearLetters)
            continue;
        const int foot = middleOf(near);
        if (c->box.bottom - lineTopAt(line, c) < foot + tail)
            continue;
        const int height = c->box.bottom - c->box.top + 1;
        if (code == kPeriod &&
            (height * kCommaHeightDen < xHeight * kCommaHeightNum ||
             height * kCommaHeightDen > xHeight * kCommaMostNum))
            continue;
        readFirstAs(c, code == kPeriod ? kComma : kSemicolon);
    }
}

} // namespace ocn
