#include "libs/glyphon/latin/driver/ArmTips.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"

#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t kApostrophe = '\'', kY = 'y', kV = 'v', kW = 'w', kBackslash = '\\';
// The tip of a parted arm, a short stroke at the letter's top right, reads
// as an apostrophe or, worn shorter still, as a middle dot.
constexpr uint16_t kMiddleDot = 0xB7;
bool tipReading(uint16_t code) { return code == kApostrophe || code == kMiddleDot; }
// Lines of a lower x-height are too coarse to tell an arm's tip from a mark.
constexpr int kLeastXHeight = 12;
// The letters whose right arm ends in a tip at their top right.
constexpr std::string_view kArmedLetters = "yvwVW";
// What the recogniser reads a y's left arm and tail as, once its right arm
// is parted: a mark curving down below the baseline.
constexpr std::string_view kTailReadings = ")}?]J";
// The tip stands at most this share of the x-height (and at least kGapLeast
// pixels) right of the letter: the lost hairline was no wider.
constexpr int kGapDen = 4, kGapLeast = 2;
// Its top lies within this share of the x-height of the letter's top: an
// apostrophe after a small letter rises about half the x-height over it.
constexpr int kLevelDen = 5;
// A v is about as wide as two of its arms side by side.
constexpr int kArmsAcross = 2;
// The y's tail reaches at least this share of the x-height below the
// baseline.
constexpr int kTailDen = 5;
// The letters a worn enlargement may keep only the left part of, and how
// wide a whole one of a line is, in shares of its x-height: at least
// least/den (a w is about one and a half x-heights, a v one and a quarter,
// a y one), taken where the line holds no wider one read whole, and at
// most most/den (a wider character read as one holds a neighbour's ink
// too).
struct WholeLetter {
    uint16_t code;
    int least, most, den;
};
constexpr std::array<WholeLetter, 3> kPartedLetters{{{kV, 5, 7, 4}, {kW, 7, 8, 5}, {kY, 5, 6, 5}}};

OCN_RECT unionOf(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool oneOf(std::string_view codes, uint16_t code)
{
    return code > 0 && code < 0x80 && codes.find(static_cast<char>(code)) != codes.npos;
}

// Whether `tip`, read as an apostrophe or a middle dot, is the tip of the right arm of the
// character before it: close after it, its top level with the character's,
// its foot above the middle of the x-height.
bool tipOfArm(const OCN_LINE* line, const OCN_CHAR* letter, const OCN_CHAR* tip)
{
    const int xh = line->x_height, level = std::max(1, xh / kLevelDen);
    const int gap = tip->deskew_box.left - letter->deskew_box.right - 1;
    if (gap > std::max(kGapLeast, xh / kGapDen) || tip->deskew_box.right <= letter->deskew_box.right)
        return false;
    const int rowTop = ocn::lineTopAt(line, letter);
    const int top = letter->box.top - rowTop;
    const int tipTop = tip->box.top - rowTop, tipFoot = tip->box.bottom - rowTop;
    return std::abs(tipTop - top) <= level && tipFoot * 2 <= 2 * line->baseline - xh;
}

// Whether the character is a y's left arm and tail: from the x-line to
// well below the baseline.
bool leftArmAndTail(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int xh = line->x_height, level = std::max(1, xh / kLevelDen);
    const int rowTop = ocn::lineTopAt(line, c);
    const int top = c->box.top - rowTop, foot = c->box.bottom - rowTop;
    return std::abs(top - (line->baseline - xh)) <= level && foot - line->baseline >= std::max(1, xh / kTailDen);
}

// Widens the character's box to end at column `right` (of its deskewed box)
// where that lies further right than it ends.
void widenTo(OCN_CHAR* c, int right)
{
    if (right <= c->deskew_box.right)
        return;
    c->box.right = static_cast<int16_t>(c->box.right + right - c->deskew_box.right);
    c->deskew_box.right = static_cast<int16_t>(right);
}

// The right end the character's box may be widened to: `width` columns from
// its left, short of the next character.
int widenedRight(const OCN_CHAR* c, int width)
{
    int right = c->deskew_box.left + width - 1;
    if (c->next)
        right = std::min(right, c->next->deskew_box.left - 1);
    return right;
}

int widthOf(const OCN_CHAR* c) { return c->deskew_box.right - c->deskew_box.left + 1; }

// Whether the character stands where the letter does: a y from the x-line
// to below the baseline, a v or a w within the x-height.
bool standsAs(const OCN_LINE* line, const OCN_CHAR* c, uint16_t code)
{
    return code == kY ? leftArmAndTail(line, c) : ocn::standsWithinXHeight(line, c);
}

// The width of a whole one of the letter on the line: the widest of the
// line's characters read as it, standing where it does and no wider than a
// whole one may be, or the least a whole one is.
int wholeWidthOf(const OCN_LINE* line, const WholeLetter& letter)
{
    int widest = line->x_height * letter.least / letter.den;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (c->codes[0] == letter.code && standsAs(line, c, letter.code) &&
            widthOf(c) * letter.den <= line->x_height * letter.most)
            widest = std::max(widest, widthOf(c));
    return widest;
}

} // namespace

namespace ocn {

void joinArmTips(OCN_LINE* line)
{
    if (!line || !readingWornEnlargement() || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* letter = line->char_list; letter && letter->next; letter = letter->next) {
        OCN_CHAR* tip = letter->next;
        if (!tipReading(tip->codes[0]) || !tipOfArm(line, letter, tip))
            continue;
        const uint16_t code = letter->codes[0];
        const bool armed = oneOf(kArmedLetters, code);
        if (!armed) {
            // A mark read for the rest of a y becomes a y inside a word, or
            // where the word then is one the dictionary knows.
            if (!oneOf(kTailReadings, code) || !leftArmAndTail(line, letter))
                continue;
            // (the word as it reads once the tip is part of its letter)
            std::vector<OCN_CHAR*> word = wordOf(line, letter);
            std::erase(word, tip);
            const auto at = std::find(word.begin(), word.end(), letter);
            const bool afterSmallLetter = at != word.end() && at != word.begin() && (*(at - 1))->codes[0] >= 'a' &&
                (*(at - 1))->codes[0] <= 'z';
            if (!afterSmallLetter && !knownWord(codesOf(word, letter, kY)))
                continue;
        }
        OCN_CHAR joined = *letter;
        joined.box = unionOf(letter->box, tip->box);
        joined.deskew_box = unionOf(letter->deskew_box, tip->deskew_box);
        if (!armed)
            readFirstAs(&joined, kY);
        const std::array<OCN_CHAR*, 2> run{letter, tip};
        joinRun(line, run, joined);
    }
}

void readArmlessVees(OCN_LINE* line)
{
    // A worn page read at its own scale keeps its v's right arms: there a
    // backslash within the x-height is the middle of a worn s (light faces'
    // "was widened" read "wavwidened").
    if (!line || !readingWornEnlargement() || readingWornPageAtOwnScale() || line->x_height < kLeastXHeight)
        return;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] != kBackslash || !standsWithinXHeight(line, c))
            continue;
        // The box takes in the place of the lost right arm, as wide again
        // as the left one, short of the next character: the gap after the
        // left arm alone is no word space.
        widenTo(c, widenedRight(c, kArmsAcross * widthOf(c)));
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        const bool w = !knownWord(codesOf(word, c, kV)) && knownWord(codesOf(word, c, kW));
        readFirstAs(c, w ? kW : kV);
    }
}

void widenPartedVees(OCN_LINE* line)
{
    if (!line || !readingWornEnlargement() || readingWornPageAtOwnScale() || line->x_height < kLeastXHeight)
        return;
    std::array<int, kPartedLetters.size()> wholes{};
    for (size_t k = 0; k < kPartedLetters.size(); ++k)
        wholes[k] = wholeWidthOf(line, kPartedLetters[k]);
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        const auto letter = std::find_if(kPartedLetters.begin(), kPartedLetters.end(),
                                         [&](const WholeLetter& l) { return l.code == c->codes[0]; });
        if (letter == kPartedLetters.end())
            continue;
        const int whole = wholes[static_cast<size_t>(letter - kPartedLetters.begin())];
        if (widthOf(c) >= whole || !standsAs(line, c, letter->code))
            continue;
        // The box keeps its width unless the word it then holds is one the
        // dictionary knows: a whole v, w or y may stand before a word space.
        const OCN_RECT box = c->box, deskewed = c->deskew_box;
        widenTo(c, widenedRight(c, whole));
        if (!knownWord(codesOf(wordOf(line, c)))) {
            c->box = box;
            c->deskew_box = deskewed;
        }
    }
}

} // namespace ocn
