#include "libs/glyphon/latin/driver/TrailingStops.h"

#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kPeriod = '.', kComma = ',';
// Lines whose small letters are lower than this are left: their dots are a
// pixel or two, as their specks are.
constexpr int kLeastXHeight = 8;
// The line's small letters give its x-height (their middle one); fewer
// than this many give no measure. Their foot beside a character is the
// middle one of the kNearLetters before and after it, of at least
// kLeastNearLetters.
constexpr size_t kLeastSmallLetters = 5;
constexpr std::ptrdiff_t kNearLetters = 3;
constexpr size_t kLeastNearLetters = 3;
// A word space is at least this share of the x-height wide (a book face's
// is about half of it; the letters of a worn copy stand a pixel or two
// apart).
constexpr int kWordGapNum = 1, kWordGapDen = 3;
// The dot is at most this share of the x-height wide (a period or a comma
// of a book face is a quarter to a third of it) and rises at most as far
// over the letters' foot; its top is in their lower half.
constexpr int kDotNum = 2, kDotDen = 5;
constexpr int kDotTopDen = 2;
// It stands on the foot, at most a sixth of the x-height (at least a row)
// above it where the rough edge moved it, and a comma's tail reaches at
// most half the x-height under it.
constexpr int kStandDen = 6, kStandLeast = 1;
constexpr int kTailDen = 2;
// The dot is at least this many pixels across and high, and the letter
// left of it at least a third of the x-height wide.
constexpr int kDotLeast = 2;
constexpr int kLetterWidthDen = 3;
// The neck between letter and dot is in each column at most this part of
// the dot's thickest column (a bar a row or two high under a period three
// or four high, or nothing).
constexpr int kNeckDen = 2;
// A period the layout left out of the line lies within this share of the
// x-height after the letter and fills at least kFillNum / kFillDen of its
// box (a speck of a rough copy is a pixel or two, or a sliver).
constexpr int kLooseReachDen = 2;
constexpr int kFillNum = 1, kFillDen = 2;

bool letter(uint16_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

int16_t to16(int v) { return static_cast<int16_t>(v); }

// The ink of one character's image at the page's size (columns and rows
// are the box's).
struct Ink {
    std::vector<int> columnInk;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0, rowBytes = 0;
    bool at(int x, int y) const { return pixels[static_cast<size_t>(y) * rowBytes + x] != 0; }
};

// The page's own ink in the character's box: the recogniser's image of it
// is drawn from the character's components, which need not hold a dot the
// cutter put in its box.
bool inkOf(const OCN_IMAGE* page, const OCN_CHAR* c, Ink& ink)
{
    constexpr int kBitsPerByte = 8;
    const OCN_RECT& b = c->box;
    if (!page->pixels || page->bits != 1 || b.left < 0 || b.top < 0 || b.right < b.left || b.bottom < b.top ||
        b.right >= page->width || b.bottom >= page->height || b.right >= page->row_bytes * kBitsPerByte)
        return false;
    ink.width = b.right - b.left + 1;
    ink.height = b.bottom - b.top + 1;
    ink.rowBytes = ink.width;
    ink.pixels.assign(static_cast<size_t>(ink.width) * ink.height, 0);
    ink.columnInk.assign(static_cast<size_t>(ink.width), 0);
    for (int y = 0; y < ink.height; ++y) {
        const uint8_t* row = page->pixels + static_cast<size_t>(b.top + y) * page->row_bytes;
        for (int x = 0; x < ink.width; ++x) {
            const int px = b.left + x;
            const uint8_t on = (row[px / kBitsPerByte] >> (kBitsPerByte - 1 - px % kBitsPerByte)) & 1;
            ink.pixels[static_cast<size_t>(y) * ink.width + x] = on;
            ink.columnInk[static_cast<size_t>(x)] += on;
        }
    }
    return true;
}

// Reads a record of the line (its box and levelled box set) by the
// structural recogniser alone; its first reading, 0 for none.
uint16_t readAlone(OCN_IMAGE* page, OCN_LINE* line, OCN_CHAR& record, OCN_CHAR* before)
{
    std::fill(std::begin(record.codes), std::end(record.codes), uint16_t{0});
    record.next = nullptr;
    OCN_CHAR_IMAGE img{};
    const int mode = ocn::lineImageMode(line);
    if (GetRecogCharData(page, &img, &record, before, mode) == 0 || img.width <= 1 || img.height <= 1) {
        DUVAD_free(img.pixels);
        return 0;
    }
    const int16_t metrics[3] = {line->x_height, line->cap_height, line->baseline};
    FRE_RecogChar(&img, &record, before ? before->codes[0] : 0, metrics, ocn::lineTopAt(line, &record), 1);
    DUVAD_free(img.pixels);
    const bool one = record.next == nullptr;
    OCN_ResetCharList(&record.next);
    record.next = nullptr;
    return one ? record.codes[0] : 0;
}

// A period the layout left out of the line, a few pixels of ink too small
// to be kept as a mark of its own: a dot within half the x-height after
// the letter, standing on the foot of the small letters, clear of
// everything else, before a word that begins with a capital.
bool looseDot(const OCN_IMAGE* page, const OCN_CHAR& c, int foot, int xHeight, int dotMost, OCN_CHAR& dot)
{
    const OCN_CHAR* next = c.next;
    if (!next || next->codes[0] < 'A' || next->codes[0] > 'Z')
        return false;
    const int stand = std::max(kStandLeast, xHeight / kStandDen);
    const int left = c.box.right + 1, right = std::min(c.box.right + xHeight / kLooseReachDen, next->box.left - 2);
    const int top = foot - dotMost, bottom = foot + stand;
    if (right - left + 1 < kDotLeast + 2)
        return false;
    // (the window reaches a row further up and down and a column further
    // right, where the dot must leave a blank edge)
    OCN_CHAR window = c;
    window.box = {to16(left), to16(top - 1), to16(right + 1), to16(bottom + 1)};
    Ink ink;
    if (!inkOf(page, &window, ink))
        return false;
    int l = ink.width, t = ink.height, r = -1, bt = -1, count = 0;
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.at(x, y)) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                bt = y;
                ++count;
            }
    if (count == 0 || l < 1 || t < 1 || r > ink.width - 2 || bt > ink.height - 2)
        return false;
    const int w = r - l + 1, h = bt - t + 1;
    if (w < kDotLeast || h < kDotLeast || w > dotMost || h > dotMost || count * kFillDen < w * h * kFillNum ||
        top - 1 + bt < foot - stand)
        return false;
    dot.box = {to16(left + l), to16(top - 1 + t), to16(left + r), to16(top - 1 + bt)};
    return true;
}

} // namespace

namespace ocn {

void readTrailingStops(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line)
        return;
    // The small letters' heights over the line, and their feet in the
    // line's order, each with the place on the line it stands at.
    std::vector<int> heights;
    std::vector<std::pair<int, int>> feet;
    int at = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next, ++at)
        if (xHeightLetter(c->codes[0])) {
            heights.push_back(c->box.bottom - c->box.top + 1);
            feet.emplace_back(at, c->box.bottom - lineTopAt(line, c));
        }
    if (heights.size() < kLeastSmallLetters)
        return;
    const int xHeight = middleOf(heights);
    if (xHeight < kLeastXHeight)
        return;
    const int wordGap = xHeight * kWordGapNum / kWordGapDen;
    const int dotMost = xHeight * kDotNum / kDotDen;
    at = 0;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next, ++at) {
        if (!letter(c->codes[0]))
            continue;
        if (c->next && c->next->box.left - c->box.right - 1 < wordGap)
            continue;
        const OCN_RECT b = c->box;
        if (b.right - b.left + 1 < xHeight / kLetterWidthDen + kDotLeast + 1)
            continue;
        // The foot of the small letters beside the character: a line the
        // layout drew a little aslant drifts from its measure along it.
        const auto after = std::lower_bound(feet.begin(), feet.end(), std::pair{at, 0});
        const auto from = after - std::min<std::ptrdiff_t>(kNearLetters, after - feet.begin());
        const auto to = std::min(feet.end(), after + kNearLetters + 1);
        std::vector<int> near;
        for (auto k = from; k != to; ++k)
            if (k->first != at)
                near.push_back(k->second);
        if (near.size() < kLeastNearLetters)
            continue;
        const int top = lineTopAt(line, c);
        const int foot = top + middleOf(near); // (a row of the page)
        const OCN_RECT& o = c->deskew_box;
        auto levelledX = [&](int x) {
            return b.right == b.left ? o.left : o.left + (x - b.left) * (o.right - o.left) / (b.right - b.left);
        };
        auto levelledY = [&](int y) {
            return b.bottom == b.top ? o.top : o.top + (y - b.top) * (o.bottom - o.top) / (b.bottom - b.top);
        };
        // The dot inside the character's box, parted from the letter.
        auto partedDot = [&](OCN_CHAR& dot, OCN_CHAR& rest) -> bool {
            Ink ink;
            if (!inkOf(page, c, ink))
                return false;
            // The dot: the inked columns at the image's right end, as long as
            // they are no thinner than half its thickest one; before it a neck
            // of columns each no more than that half (blank, or the bar that
            // the page's mending drew over the gap along the foot), all low;
            // the letter: the ink left of the neck.
            const int low = foot - dotMost - b.top; // (the highest row of the dot, of the box)
            int right = ink.width - 1;
            while (right >= 0 && ink.columnInk[static_cast<size_t>(right)] == 0)
                --right;
            if (right < 0)
                return false;
            int dotLeft = right, thickest = ink.columnInk[static_cast<size_t>(right)];
            while (dotLeft > 0 && ink.columnInk[static_cast<size_t>(dotLeft - 1)] * kNeckDen > thickest) {
                --dotLeft;
                thickest = std::max(thickest, ink.columnInk[static_cast<size_t>(dotLeft)]);
            }
            if (thickest <= kDotLeast)
                return false;
            int letterRight = dotLeft - 1;
            bool neck = true;
            while (neck && letterRight >= 0 && ink.columnInk[static_cast<size_t>(letterRight)] * kNeckDen <= thickest) {
                for (int y = 0; y < std::min(low, ink.height) && neck; ++y)
                    neck = !ink.at(letterRight, y);
                letterRight -= neck;
            }
            if (!neck || letterRight < 0 || letterRight == dotLeft - 1)
                return false;
            const int dotWidth = right - dotLeft + 1;
            if (dotWidth < kDotLeast || dotWidth > dotMost || letterRight + 1 < xHeight / kLetterWidthDen)
                return false;
            // Its rows: one run of inked rows (two specks one over the other
            // are no dot).
            int dotTop = -1, dotBottom = -1;
            bool broken = false;
            for (int y = 0; y < ink.height; ++y) {
                bool row = false;
                for (int x = dotLeft; x <= right && !row; ++x)
                    row = ink.at(x, y);
                if (!row)
                    continue;
                if (dotTop < 0)
                    dotTop = y;
                else if (dotBottom != y - 1)
                    broken = true;
                dotBottom = y;
            }
            if (dotTop < 0 || broken || dotBottom - dotTop + 1 < kDotLeast)
                return false;
            const int dotTopRow = b.top + dotTop, dotFootRow = b.top + dotBottom;
            const int stand = std::max(kStandLeast, xHeight / kStandDen);
            if (dotTopRow < foot - xHeight / kDotTopDen || foot - dotTopRow + 1 > dotMost ||
                dotFootRow < foot - stand || dotFootRow > foot + xHeight / kTailDen)
                return false;
            // The two parts' boxes, the letter's over its own ink rows.
            int letterTop = ink.height, letterBottom = -1;
            for (int y = 0; y < ink.height; ++y)
                for (int x = 0; x <= letterRight; ++x)
                    if (ink.at(x, y)) {
                        letterTop = std::min(letterTop, y);
                        letterBottom = y;
                        break;
                    }
            dot.cpnt_list = nullptr;
            dot.overlap = 0;
            dot.box = {to16(b.left + dotLeft), to16(dotTopRow), to16(b.left + right), to16(dotFootRow)};
            dot.deskew_box = {to16(levelledX(dot.box.left)), to16(levelledY(dot.box.top)),
                              to16(levelledX(dot.box.right)), to16(levelledY(dot.box.bottom))};
            rest.box = {b.left, to16(b.top + letterTop), to16(b.left + letterRight), to16(b.top + letterBottom)};
            rest.deskew_box = {o.left, to16(levelledY(rest.box.top)), to16(levelledX(rest.box.right)),
                               to16(levelledY(rest.box.bottom))};
            return true;
        };
        OCN_CHAR dot = *c, rest = *c;
        dot.cpnt_list = nullptr;
        dot.overlap = 0;
        const bool parted = partedDot(dot, rest);
        if (!parted && !looseDot(page, *c, foot, xHeight, dotMost, dot))
            continue;
        if (!parted) {
            dot.deskew_box = {to16(levelledX(dot.box.left)), to16(levelledY(dot.box.top)),
                              to16(levelledX(dot.box.right)), to16(levelledY(dot.box.bottom))};
        }
        const uint16_t mark = readAlone(page, line, dot, c);
        if (parted ? mark != kPeriod && mark != kComma : mark != kPeriod)
            continue;
        const uint16_t read = parted ? readAlone(page, line, rest, before) : c->codes[0];
        OCN_CHAR* made = ocn_char_alloc();
        if (!made)
            return;
        OCN_CHAR* next = c->next;
        OCN_CPNT* components = c->cpnt_list;
        const OCN_CHAR had = *c;
        if (parted)
            *c = rest;
        if (!letter(read))
            std::copy(std::begin(had.codes), std::end(had.codes), std::begin(c->codes));
        c->cpnt_list = components;
        *made = dot;
        made->next = next;
        c->next = made;
        ++line->char_count;
        // (the dot is the character after the letter: the walk goes on
        // after it)
        before = c;
        c = made;
        ++at;
        for (auto& f : feet)
            f.first += f.first >= at;
    }
}

} // namespace ocn
