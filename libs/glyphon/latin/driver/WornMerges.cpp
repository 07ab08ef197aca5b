#include "libs/glyphon/latin/driver/WornMerges.h"

#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/JoinedLetters.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left: a cut part of a few
// pixels is no letter either recogniser can tell.
constexpr int kLeastXHeight = 12;
// A character may hold two letters when it is at least this share of the
// line's middle small letter's width wide, three when at least the second
// share.
constexpr int kTwoWideNum = 3, kTwoWideDen = 2;
constexpr int kThreeWideNum = 5, kThreeWideDen = 2;
// The line's letter widths are measured on at least this many letters.
constexpr size_t kLeastLetters = 3;
// Each part is at least this share of the x-height wide (an r or a t of a
// book face is about three quarters of it).
constexpr int kPartWidthDen = 4, kPartWidthLeast = 2;
// The worn set's distance (over its full vector) within which a part's
// letter counts as read: a part that fits its letter's width and height
// may lie a little farther than a letter of no such check would.
constexpr int kNearEnough = 5500;
// Every part's distance is below this share of the whole's distance to its
// own reading: a cut must read clearly better than the blob.
constexpr int kNearerNum = 9, kNearerDen = 10;
// Readings of a part that the worn set may confirm, before its own nearest
// letters (the structural rules read many worn parts as marks).
constexpr int kPartReadings = 3;
// A letter's width against the line's middle small letter: the stems and
// thin letters are about half of it, m and w half again as wide, the other
// capitals a quarter wider.
constexpr int kNarrowNum = 1, kNarrowDen = 2;
constexpr int kWideNum = 3, kWideDen = 2;
constexpr int kCapitalNum = 5, kCapitalDen = 4;
constexpr char kNarrowLetters[] = "fijlrtIJ";
// A character read as a letter is a blob of neighbours when it is wider
// than this share of that letter's width; a part fits the letter it reads
// as when it is no wider than this share either.
constexpr int kTooWideNum = 4, kTooWideDen = 3;
// A part no taller than this share of the x-height holds no ascender, no
// descender, no capital: it reads only as a letter of the x-height (or a t,
// whose top stands little above it); a taller part reads as none of them.
constexpr int kShortPartNum = 6, kShortPartDen = 5;

constexpr uint16_t kBlank = ' ';

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }

bool asciiLetter(int code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

// The width a letter read as `code` takes on a line whose middle small
// letter is `letter` wide.
int letterWidthOf(int code, int letter)
{
    if (std::find(std::begin(kNarrowLetters), std::end(kNarrowLetters) - 1, static_cast<char>(code)) !=
        std::end(kNarrowLetters) - 1)
        return letter * kNarrowNum / kNarrowDen;
    if (code == 'm' || code == 'w' || code == 'M' || code == 'W')
        return letter * kWideNum / kWideDen;
    if (code >= 'A' && code <= 'Z')
        return letter * kCapitalNum / kCapitalDen;
    return letter;
}

// Letters whose height tells nothing: a t stands little above the x-height,
// and an i's dot may be worn away.
constexpr uint16_t kT = 't';
bool anyHeight(int code) { return code == kT || code == 'i'; }

// Whether ink `width` wide is more than one letter read as `code`.
bool tooWideFor(int code, int width, int letter)
{
    return width * kTooWideDen > letterWidthOf(code, letter) * kTooWideNum;
}

// The middle width of the line's small letters of one x-height width, or 0
// when the line has too few.
int letterWidth(const OCN_LINE* line)
{
    constexpr char kOneWide[] = "acenosuvxz";
    std::vector<int> widths;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (c->codes[0] < 0x80 && c->codes[0] && std::find(std::begin(kOneWide), std::end(kOneWide) - 1,
                                                           static_cast<char>(c->codes[0])) != std::end(kOneWide) - 1)
            widths.push_back(widthOf(c->deskew_box));
    if (widths.size() < kLeastLetters)
        return 0;
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    return widths[widths.size() / 2];
}

// The worn set's opinion of the image's ink, trimmed of its blank rows and
// columns (a part cut from a tall blob keeps the blob's height in its box).
struct InkSize {
    int width = 0, height = 0;
};

bool trimmedOpinion(const OCN_CHAR_IMAGE& img, peng::DigitOpinion& op, InkSize* size = nullptr)
{
    if (!img.pixels || img.width <= 0 || img.height <= 0)
        return false;
    auto inked = [&](int x, int y) {
        const size_t row = static_cast<size_t>(y) * img.row_bytes;
        return img.bits == 1 ? (img.pixels[row + x / 8] >> (7 - x % 8) & 1) != 0 : img.pixels[row + x] != 0;
    };
    int left = img.width, right = -1, top = img.height, bottom = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (inked(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return false;
    OCN_CHAR_IMAGE trimmed{};
    trimmed.width = static_cast<decltype(trimmed.width)>(right - left + 1);
    trimmed.height = static_cast<decltype(trimmed.height)>(bottom - top + 1);
    trimmed.row_bytes = trimmed.width;
    trimmed.bits = 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(trimmed.width) * trimmed.height, 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            pixels[static_cast<size_t>(y - top) * trimmed.width + (x - left)] = inked(x, y) ? 1 : 0;
    trimmed.pixels = pixels.data();
    if (size)
        *size = {trimmed.width, trimmed.height};
    return ocn::templateOpinionOf(trimmed, op);
}

// A part of a cut read alone: its record (first code the letter taken) and
// the worn set's distance of that letter.
struct Part {
    OCN_CHAR record{};
    int distance = PENG_NO_DISTANCE;
};

// Reads the part in `box` (`levelled` on the levelled line): the first of
// the structural recogniser's letters, then of the worn set's nearest, that
// fits the part (x-height letters only for a part within the x-height,
// none for a taller one; no wider than the letter is) and that the worn set
// finds near enough; false when none is.
bool readPart(OCN_IMAGE* page, OCN_LINE* line, const OCN_CHAR& whole, OCN_RECT box, OCN_RECT levelled,
              OCN_CHAR* before, uint16_t prevCode, int letter, Part& p)
{
    p.record = whole;
    p.record.box = box;
    p.record.deskew_box = levelled;
    p.record.cpnt_list = nullptr;
    std::fill(std::begin(p.record.codes), std::end(p.record.codes), 0);
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, &p.record, before, 1) != 0 && img.width > 1 && img.height > 1;
    p.record.next = nullptr;
    if (!made) {
        DUVAD_free(img.pixels);
        return false;
    }
    // (the recogniser may work in the image it is given)
    const std::vector<uint8_t> pixels(img.pixels, img.pixels + static_cast<size_t>(img.row_bytes) * img.height);
    const int16_t metrics[3] = {line->x_height, line->cap_height, line->baseline};
    FRE_RecogChar(&img, &p.record, prevCode, metrics, ocn::lineTopAt(line, &p.record), 1);
    const bool one = p.record.next == nullptr;
    OCN_ResetCharList(&p.record.next);
    p.record.next = nullptr;
    bool read = false;
    std::vector<int> readings;
    if (one && asciiLetter(p.record.codes[0]))
        for (int k = 0; k < kPartReadings && p.record.codes[k]; ++k)
            readings.push_back(p.record.codes[k]);
    std::copy(pixels.begin(), pixels.end(), img.pixels);
    peng::DigitOpinion op;
    InkSize ink;
    if (trimmedOpinion(img, op, &ink)) {
        for (size_t k = 0; k < op.rankedCount; ++k)
            readings.push_back(op.ranked[k].code);
        const bool isShort = ink.height * kShortPartDen <= line->x_height * kShortPartNum;
        for (int code : readings) {
            if (!asciiLetter(code))
                continue;
            // (a capital of a small letter's shape is that letter)
            const int small = unitowlower(static_cast<uint16_t>(code));
            if (isShort && (ocn::xHeightLetter(static_cast<uint32_t>(small)) || small == kT))
                code = small;
            // the part fits the letter: as high, and no wider than one
            if ((!anyHeight(code) && isShort != ocn::xHeightLetter(static_cast<uint32_t>(code))) ||
                tooWideFor(code, ink.width, letter))
                continue;
            const int d = op.distanceOf(code);
            if (d <= kNearEnough) {
                p.distance = d;
                ocn::readFirstAs(&p.record, static_cast<uint16_t>(code));
                read = true;
                break;
            }
        }
    }
    DUVAD_free(img.pixels);
    return read;
}

// The worn set's distance of the character's own reading, PENG_NO_DISTANCE
// when it is none of the nearest classes or the image is not read.
int wholeDistance(OCN_IMAGE* page, OCN_CHAR* c, OCN_CHAR* before)
{
    OCN_CHAR_IMAGE img{};
    peng::DigitOpinion op;
    int own = PENG_NO_DISTANCE;
    if (GetRecogCharData(page, &img, c, before, 1) != 0 && trimmedOpinion(img, op))
        own = op.distanceOf(c->codes[0]);
    DUVAD_free(img.pixels);
    return own;
}

// The best cut of a character: its parts, and the farthest part's distance.
struct Cut {
    std::vector<Part> parts;
    int farthest = PENG_NO_DISTANCE;
};

// A part already read for one cut of the character: its columns, the code
// read before it, and what it read as. Cuts of two and three parts share
// their first parts.
struct ReadPart {
    int left = 0, right = 0;
    uint16_t prevCode = 0;
    bool read = false;
    Part part;
};

// Reads the character cut at the given columns (of its box) and keeps it in
// best when its farthest part is nearer than best's.
void tryCut(OCN_IMAGE* page, OCN_LINE* line, OCN_CHAR* c, OCN_CHAR* before, std::span<const int> cuts, int letter,
            std::vector<ReadPart>& readParts, Cut& best)
{
    const OCN_RECT& b = c->box;
    const OCN_RECT& o = c->deskew_box;
    auto levelledX = [&](int x) {
        return b.right == b.left ? o.left : o.left + (x - b.left) * (o.right - o.left) / (b.right - b.left);
    };
    std::vector<Part> parts(cuts.size() + 1);
    int farthest = 0;
    uint16_t prevCode = before ? before->codes[0] : 0;
    int left = b.left;
    for (size_t k = 0; k <= cuts.size(); ++k) {
        // (the cut column itself, the thin join, goes to neither part)
        const int right = k < cuts.size() ? b.left + cuts[k] - 1 : b.right;
        const OCN_RECT box{static_cast<int16_t>(left), b.top, static_cast<int16_t>(right), b.bottom};
        const OCN_RECT levelled{static_cast<int16_t>(levelledX(left)), o.top, static_cast<int16_t>(levelledX(right)),
                                o.bottom};
        auto known = std::find_if(readParts.begin(), readParts.end(), [&](const ReadPart& r) {
            return r.left == left && r.right == right && r.prevCode == prevCode;
        });
        if (known == readParts.end()) {
            ReadPart r{left, right, prevCode, false, {}};
            r.read = readPart(page, line, *c, box, levelled, before, prevCode, letter, r.part);
            known = readParts.insert(readParts.end(), r);
        }
        if (!known->read)
            return;
        parts[k] = known->part;
        farthest = std::max(farthest, parts[k].distance);
        if (farthest >= best.farthest)
            return;
        prevCode = parts[k].record.codes[0];
        left = right + 2;
    }
    best.parts = std::move(parts);
    best.farthest = farthest;
}

// Puts the cut into the line: the character becomes the first part, the
// others characters after it. False when no record is left.
bool apply(OCN_LINE* line, OCN_CHAR* c, const Cut& cut)
{
    std::vector<OCN_CHAR*> added;
    for (size_t k = 1; k < cut.parts.size(); ++k) {
        OCN_CHAR* part = ocn_char_alloc();
        if (!part) {
            for (OCN_CHAR* a : added)
                ocn_char_free(a);
            return false;
        }
        *part = cut.parts[k].record;
        part->cpnt_list = nullptr;
        part->overlap = 0;
        part->next = nullptr;
        added.push_back(part);
    }
    OCN_CHAR* after = c->next;
    OCN_CPNT* components = c->cpnt_list;
    *c = cut.parts.front().record;
    c->cpnt_list = components;
    OCN_CHAR* last = c;
    for (OCN_CHAR* a : added) {
        last->next = a;
        last = a;
        ++line->char_count;
    }
    last->next = after;
    return true;
}

// The best cut of one character whose parts all read nearer than the
// whole; no parts when none does.
Cut cutOne(OCN_IMAGE* page, OCN_LINE* line, OCN_CHAR* c, OCN_CHAR* before, int letter)
{
    Cut best;
    const int width = widthOf(c->deskew_box);
    OCN_CHAR_IMAGE img{};
    // the ink at the page's size: its columns are the box's
    const bool made = GetRecogCharData(page, &img, c, before, 1) != 0 && img.width > 1 && img.height > 1;
    if (!made) {
        DUVAD_free(img.pixels);
        return best;
    }
    const size_t bytes = static_cast<size_t>(img.row_bytes) * img.height;
    const int margin = std::max(kPartWidthLeast, line->x_height / kPartWidthDen);
    const std::vector<int> cuts =
        ocn::joinCutColumns(std::span<const uint8_t>(img.pixels, bytes), img.width, img.height, img.row_bytes, margin);
    const bool sameWidth = img.width == widthOf(c->box);
    DUVAD_free(img.pixels);
    if (cuts.empty() || !sameWidth)
        return best;
    const int own = wholeDistance(page, c, before);
    // (a cut is kept only when every part is clearly nearer than the whole)
    best.farthest = own >= PENG_NO_DISTANCE ? kNearEnough + 1
                                            : static_cast<int>(static_cast<long>(own) * kNearerNum / kNearerDen);
    std::vector<ReadPart> readParts;
    for (int at : cuts)
        tryCut(page, line, c, before, std::array<int, 1>{at}, letter, readParts, best);
    if (width * kThreeWideDen >= letter * kThreeWideNum)
        for (size_t i = 0; i < cuts.size(); ++i)
            for (size_t j = 0; j < cuts.size(); ++j) {
                const int a = cuts[i], z = cuts[j];
                if (z - a - 1 >= margin)
                    tryCut(page, line, c, before, std::array<int, 2>{a, z}, letter, readParts, best);
            }
    return best;
}

// Whether a character `width` wide, read as `code`, may be neighbours in
// one blob: a letter when it is too wide for that letter (an m or a w as
// wide as it should be stays whole) and at least one small letter wide, a
// mark when it is as wide as a small letter and a half.
bool mayHoldTwo(uint16_t code, int width, int letter)
{
    if (asciiLetter(code))
        return width >= letter && tooWideFor(code, width, letter);
    return width * kTwoWideDen >= letter * kTwoWideNum;
}

} // namespace

namespace ocn {

void cutWornMerges(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    const int letter = letterWidth(line);
    if (letter <= 0)
        return;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        if (c->codes[0] == kBlank || !mayHoldTwo(c->codes[0], widthOf(c->deskew_box), letter))
            continue;
        OCN_CHAR* after = c->next;
        const Cut cut = cutOne(page, line, c, before, letter);
        if (!cut.parts.empty() && apply(line, c, cut))
            for (; c->next != after; c = c->next) {
            }
    }
}

} // namespace ocn
