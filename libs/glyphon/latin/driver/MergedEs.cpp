#include "libs/glyphon/latin/driver/MergedEs.h"
#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/WornLetters.h"

#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left: an arc of a few pixels
// cut off a letter is no e the recognisers can read.
constexpr int kLeastXHeight = 12;
// The stub of an e's bowl hangs from the x-line (give or take this share of
// the x-height), at most kStubHeight of the x-height high and half of it
// wide, at most kGapDen of the x-height (at least kGapLeast pixels) right
// of the character before it.
constexpr int kSlackDen = 5;
constexpr int kStubHeightNum = 3, kStubHeightDen = 5, kStubWidthDen = 2;
constexpr int kGapDen = 4, kGapLeast = 2;
// A letter's usual width on its line is the middle width of at least this
// many of the line's characters read as it.
constexpr size_t kLeastLetters = 3;
// An e is about this share of the x-height wide where the line has too few
// e's of its own to measure it.
constexpr int kEWidthNum = 9, kEWidthDen = 10;
// The part left of the cut is its letter's usual width, give or take this
// share of it: the merged character is wider than that letter by the arc.
constexpr int kFitDen = 4;
// The arc cut off is at least this share of the x-height wide.
constexpr int kArcDen = 4;
// Cuts are tried this many columns either side of where the e's left side
// stands (an e's width left of the stub's right side).
constexpr int kCutReach = 2;
// The worn set's distance (over its full vector) within which both parts'
// letters must lie; the worn set matches a worn e less closely than most
// letters, so this is well above the pieces' pass's limit.
constexpr int kNearEnough = 7500;
// The arc with the stub reads as an e where the worn set's e lies within
// this share of its nearest letter of the x-height.
constexpr int kEBesideNum = 23, kEBesideDen = 20;
// Neither part lies farther from its letter than this share of the merged
// character's distance to its own reading.
constexpr int kWholeNum = 3, kWholeDen = 2;

// A merged character with no stub beside it is cut only where it is wider
// than its reading's usual width on the line by more than this share of the
// x-height (an r with a whole e is a third wider than an n, a few pixels
// wider than an m); where the line has too few of its reading to tell, it is
// at least an e and this share of the x-height wide (the narrowest letter
// the e's arc merges with, an r's arm, is no narrower).
constexpr int kWiderDen = 10, kLoneExtraDen = 3;
// Its cuts are tried this many columns either side of an e's width left of
// its right side (the whole e is in it, so the e's own width is less sure
// than beside a stub).
constexpr int kWordCutReach = 3;
// The left part may be any of this many of the worn set's nearest letters
// of its height: the word picks among them.
constexpr size_t kLeftReadings = 3;

constexpr uint16_t kE = 'e';
constexpr uint16_t kI = 'i', kL = 'l';

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

bool asciiLetter(int code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }
bool letterOrDigit(int code) { return asciiLetter(code) || (code >= '0' && code <= '9'); }

int topOffset(const OCN_LINE* line, const OCN_CHAR* c) { return c->box.top - ocn::lineTopAt(line, c); }

// Whether c is the stub of an e's bowl beside the character before it: no
// letter or digit, hanging from the x-line, short and narrow, close by.
bool stubAfter(const OCN_LINE* line, const OCN_CHAR* before, const OCN_CHAR* c)
{
    const int xh = line->x_height, slack = std::max(1, xh / kSlackDen), xline = line->baseline - xh;
    const int gap = c->deskew_box.left - before->deskew_box.right - 1;
    return !letterOrDigit(c->codes[0]) && c->codes[0] != ' ' && std::abs(topOffset(line, c) - xline) <= slack &&
        heightOf(c->box) * kStubHeightDen <= xh * kStubHeightNum && widthOf(c->deskew_box) * kStubWidthDen <= xh &&
        gap <= std::max(kGapLeast, xh / kGapDen);
}

// A w's right arm comes off a worn w as a stub of the same shape; what is
// left of it is no letter merged with an arc.
bool mergeCandidate(int code) { return asciiLetter(code) && code != 'w' && code != 'W'; }

// The middle width of the line's characters read as `code`, leaving out
// `skip`; 0 when fewer than kLeastLetters.
int usualWidth(const OCN_LINE* line, int code, const OCN_CHAR* skip)
{
    std::vector<int> widths;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (c != skip && c->codes[0] == code)
            widths.push_back(widthOf(c->deskew_box));
    return widths.size() < kLeastLetters ? 0 : ocn::middleOf(widths);
}

// The nearest of the worn set's classes that fits a part, with its
// distance; 0 when none of the nearest does.
int nearestFitting(const peng::DigitOpinion& op, bool tall, int& distance)
{
    for (size_t k = 0; k < op.rankedCount; ++k)
        if (const int letter = ocn::letterOfHeight(op.ranked[k].code, tall)) {
            distance = op.ranked[k].distance;
            return letter;
        }
    return 0;
}

// Whether a part `width` wide is the usual width of `letter` on the line
// (measured without `skip`), give or take kFitDen of it; false where the
// line has too few of the letter to tell.
bool fitsUsualWidth(const OCN_LINE* line, int letter, int width, const OCN_CHAR* skip)
{
    const int usual = usualWidth(line, letter, skip);
    return usual > 0 && std::abs(width - usual) * kFitDen <= usual;
}

// The worn set's distance of the character's own reading (PENG_NO_DISTANCE
// when its image is not read or the reading is none of its nearest
// classes).
int ownDistance(OCN_IMAGE* page, OCN_CHAR* c, OCN_CHAR* before)
{
    OCN_CHAR_IMAGE img{};
    peng::DigitOpinion op;
    int own = PENG_NO_DISTANCE;
    if (GetRecogCharData(page, &img, c, before, 1) != 0 && ocn::templateOpinionOf(img, op))
        own = op.distanceOf(c->codes[0]);
    DUVAD_free(img.pixels);
    return own;
}

// The best cut of a merged character: the left part's letter and both
// parts' records, the farther part's distance, and whether the word the two
// letters make is one the dictionary knows.
struct Cut {
    bool found = false;
    bool known = false;
    int farther = 0;
    uint16_t letter = 0;
    OCN_CHAR left{}, right{};
};

// The part of c left of column `cut` read alone.
ocn::WornPart leftOfCut(OCN_IMAGE* page, const OCN_CHAR& c, int cut, OCN_CHAR* before)
{
    const OCN_RECT& b = c.box;
    const OCN_RECT& o = c.deskew_box;
    const OCN_RECT box{b.left, b.top, static_cast<int16_t>(cut - 1), b.bottom};
    const OCN_RECT levelled{o.left, o.top, static_cast<int16_t>(ocn::levelledColumn(c, cut - 1)), o.bottom};
    return ocn::readWornPart(page, c, box, levelled, before, nullptr);
}

// Tries the cuts of c around an e's width left of the stub's right side:
// the part left of the cut alone, the part right of it with the stub.
Cut bestCut(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR* c, OCN_CHAR* stub, OCN_CHAR* before, int eWidth)
{
    Cut best;
    const OCN_RECT& b = c->box;
    const OCN_RECT& o = c->deskew_box;
    const int eLeft = stub->box.right - eWidth + 1;
    const int lastCut = b.right + 1 - std::max(1, line->x_height / kArcDen);
    const std::array<OCN_CHAR*, 2> pair{c, stub};
    for (int cut = eLeft - kCutReach; cut <= eLeft + kCutReach; ++cut) {
        if (cut <= b.left + 1 || cut > lastCut)
            continue;
        const ocn::WornPart left = leftOfCut(page, *c, cut, before);
        if (!left.wornRead)
            continue;
        int leftDistance = PENG_NO_DISTANCE;
        const int letter = nearestFitting(left.worn, ocn::risesOverXLine(line, left.record), leftDistance);
        if (letter == 0 || !fitsUsualWidth(line, letter, widthOf(left.record.deskew_box), c))
            continue;
        // (the arc and the stub are read as one image: their components
        // chained, the next character's overlapping ink erased)
        ocn::ChainedComponents chain(pair);
        OCN_CHAR base = *c;
        base.cpnt_list = chain.head();
        base.overlap = c->overlap || stub->overlap;
        const OCN_RECT rightBox{static_cast<int16_t>(cut), std::min(b.top, stub->box.top),
                                std::max(b.right, stub->box.right), std::max(b.bottom, stub->box.bottom)};
        const OCN_RECT rightLevelled{static_cast<int16_t>(ocn::levelledColumn(*c, cut)), std::min(o.top, stub->deskew_box.top),
                                     std::max(o.right, stub->deskew_box.right),
                                     std::max(o.bottom, stub->deskew_box.bottom)};
        const ocn::WornPart right = ocn::readWornPart(page, base, rightBox, rightLevelled, nullptr, stub->next);
        const int eDistance = right.wornRead ? ocn::wornEDistance(right.worn) : PENG_NO_DISTANCE;
        if (eDistance >= PENG_NO_DISTANCE)
            continue;
        const int farther = std::max(leftDistance, eDistance);
        if (!best.found || farther < best.farther) {
            best.found = true;
            best.farther = farther;
            best.letter = static_cast<uint16_t>(letter);
            best.left = left.record;
            best.right = right.record;
        }
    }
    return best;
}

// Whether c, with no stub after it, is wide enough to hold a letter and a
// whole e (kWiderDen, kLoneExtraDen).
bool wideForItsReading(const OCN_LINE* line, const OCN_CHAR* c, int eWidth)
{
    const int width = widthOf(c->deskew_box), xh = line->x_height;
    const int usual = asciiLetter(c->codes[0]) ? usualWidth(line, c->codes[0], c) : 0;
    if (usual > 0)
        return (width - usual) * kWiderDen > xh;
    return (width - eWidth) * kLoneExtraDen >= xh;
}

// Tries the cuts of c around an e's width left of its right side: the part
// left of the cut alone, the part right of it as a whole e; keeps the cut
// whose parts' letters make the word one the dictionary knows, the nearer
// farther part first, or where none does, the nearest cut whose shapes
// alone say a letter and an e (found, not known).
Cut bestWordCut(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR* c, OCN_CHAR* before,
                const std::vector<OCN_CHAR*>& word, int eWidth)
{
    Cut best;
    const OCN_RECT& b = c->box;
    const OCN_RECT& o = c->deskew_box;
    const int eLeft = b.right - eWidth + 1;
    const int least = std::max(1, line->x_height / kArcDen);
    for (int cut = eLeft - kWordCutReach; cut <= eLeft + kWordCutReach; ++cut) {
        if (cut < b.left + least || cut > b.right + 1 - least)
            continue;
        const ocn::WornPart left = leftOfCut(page, *c, cut, before);
        if (!left.wornRead)
            continue;
        const OCN_RECT rightBox{static_cast<int16_t>(cut), b.top, b.right, b.bottom};
        const OCN_RECT rightLevelled{static_cast<int16_t>(ocn::levelledColumn(*c, cut)), o.top, o.right, o.bottom};
        const ocn::WornPart right = ocn::readWornPart(page, *c, rightBox, rightLevelled, nullptr, c->next);
        const int eDistance = right.wornRead ? ocn::wornEDistance(right.worn) : PENG_NO_DISTANCE;
        if (eDistance > kNearEnough)
            continue;
        // (a cut the word knows goes before any the shapes alone found)
        auto keep = [&](bool known, uint16_t letter, int distance) {
            const int farther = std::max(distance, eDistance);
            if (best.found && (best.known > known || (best.known == known && farther >= best.farther)))
                return;
            best = {true, known, farther, letter, left.record, right.record};
        };
        const auto letters = ocn::fittingWornLetters(left.worn, ocn::risesOverXLine(line, left.record));
        const auto known = std::find_if(letters.begin(), letters.end(), [&](const auto& l) {
            return l.second <= kNearEnough && ocn::knownWord(ocn::codesOf(word, c, l.first, kE));
        });
        int nearest = PENG_NO_DISTANCE;
        if (known != letters.end())
            keep(true, known->first, known->second);
        else if (!letters.empty() && letters.front().second <= kNearEnough &&
                 nearestFitting(right.worn, false, nearest) == kE &&
                 fitsUsualWidth(line, letters.front().first, widthOf(left.record.deskew_box), c))
            keep(false, letters.front().first, letters.front().second);
    }
    return best;
}

} // namespace

namespace ocn {

// (within kEBeside of the nearest)
int wornEDistance(const peng::DigitOpinion& op)
{
    int nearest = PENG_NO_DISTANCE;
    const int letter = nearestFitting(op, false, nearest);
    if (letter == kE)
        return nearest;
    const int e = op.distanceOf(kE);
    const bool beside = letter != 0 && e < PENG_NO_DISTANCE &&
        static_cast<long>(e) * kEBesideDen <= static_cast<long>(nearest) * kEBesideNum;
    return beside ? e : PENG_NO_DISTANCE;
}

bool risesOverXLine(const OCN_LINE* line, const OCN_CHAR& part)
{
    const int xline = line->baseline - line->x_height;
    return topOffset(line, &part) < xline - std::max(1, line->x_height / kSlackDen);
}

WornPart readWornPart(OCN_IMAGE* page, const OCN_CHAR& base, OCN_RECT box, OCN_RECT levelled, OCN_CHAR* before, OCN_CHAR* after)
{
    WornPart p;
    p.record = base;
    p.record.box = box;
    p.record.deskew_box = levelled;
    p.record.next = after;
    OCN_CHAR_IMAGE img{};
    const bool made = GetRecogCharData(page, &img, &p.record, before, 1) != 0 && img.width > 1 && img.height > 1;
    p.record.next = nullptr;
    p.record.cpnt_list = nullptr;
    p.wornRead = made && templateOpinionOf(img, p.worn);
    DUVAD_free(img.pixels);
    return p;
}

int levelledColumn(const OCN_CHAR& c, int x)
{
    const OCN_RECT& b = c.box;
    const OCN_RECT& o = c.deskew_box;
    return b.right == b.left ? o.left : o.left + (x - b.left) * (o.right - o.left) / (b.right - b.left);
}

// (the nearest kLeftReadings of them)
std::vector<std::pair<uint16_t, int>> fittingWornLetters(const peng::DigitOpinion& op, bool tall)
{
    std::vector<std::pair<uint16_t, int>> out;
    for (size_t k = 0; k < op.rankedCount && out.size() < kLeftReadings; ++k)
        if (const int letter = letterOfHeight(op.ranked[k].code, tall))
            out.emplace_back(static_cast<uint16_t>(letter), op.ranked[k].distance);
    return out;
}

int nearestWornLetter(OCN_IMAGE* page, const OCN_CHAR& c, OCN_CHAR* before, bool tall)
{
    peng::WornSetScope wornSet;
    if (!page || !wornSet.inForce())
        return 0;
    const WornPart part = readWornPart(page, c, c.box, c.deskew_box, before, nullptr);
    const auto letters = part.wornRead ? fittingWornLetters(part.worn, tall) : std::vector<std::pair<uint16_t, int>>{};
    return letters.empty() ? 0 : letters.front().first;
}

int eWidthOf(const OCN_LINE* line)
{
    const int lineE = usualWidth(line, kE, nullptr);
    return lineE > 0 ? lineE : line->x_height * kEWidthNum / kEWidthDen;
}

OCN_CHAR* cutInTwo(OCN_LINE* line, OCN_CHAR* c, const OCN_CHAR& left, uint16_t first, const OCN_CHAR& right,
                   uint16_t second)
{
    OCN_CHAR* after = ocn_char_alloc();
    if (!after)
        return nullptr;
    *after = right;
    readAs(after, second);
    after->overlap = 0;
    after->next = c->next;
    c->box = left.box;
    c->deskew_box = left.deskew_box;
    readAs(c, first);
    c->next = after;
    ++line->char_count;
    return after;
}

void cutMergedEs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    const int eWidth = eWidthOf(line);
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c && c->next; before = c, c = c->next) {
        OCN_CHAR* stub = c->next;
        if (!mergeCandidate(c->codes[0]) || !stubAfter(line, c, stub))
            continue;
        const Cut cut = bestCut(page, line, c, stub, before, eWidth);
        if (!cut.found || cut.farther > kNearEnough)
            continue;
        if (const int whole = ownDistance(page, c, before);
            static_cast<long>(cut.farther) * kWholeDen > static_cast<long>(whole) * kWholeNum)
            continue;
        // The character keeps its components (the arc's ink among them) and
        // the stub its own; only the boxes and readings move.
        c->box = cut.left.box;
        c->deskew_box = cut.left.deskew_box;
        readAs(c, cut.letter);
        stub->box = cut.right.box;
        stub->deskew_box = cut.right.deskew_box;
        readAs(stub, kE);
    }
}

void cutMergedEsOfWords(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    const int eWidth = eWidthOf(line);
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c; before = c, c = c->next) {
        const uint16_t code = c->codes[0];
        if (code == ' ' || (code != 0 && !asciiLetter(code)) || !wideForItsReading(line, c, eWidth))
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        if (word.empty() || knownWord(codesOf(word)))
            continue;
        const Cut cut = bestWordCut(page, line, c, before, word, eWidth);
        if (!cut.found)
            continue;
        if (!cut.known && static_cast<long>(cut.farther) * kWholeDen >
                              static_cast<long>(ownDistance(page, c, before)) * kWholeNum)
            continue;
        // The character keeps its components (the e's ink among them); the
        // e is a character of its own after it.
        OCN_CHAR* second = cutInTwo(line, c, cut.left, cut.letter, cut.right, kE);
        if (!second)
            return;
        c = second;
    }
}

void readArcsAsEs(OCN_LINE* line)
{
    if (!line || line->x_height < kLeastXHeight || !readingWornEnlargement())
        return;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (c->codes[0] != kL || !standsWithinXHeight(line, c))
            continue;
        const std::vector<OCN_CHAR*> word = wordOf(line, c);
        if (word.empty() || !knownWord(codesOf(word, c, kE)) || knownWord(codesOf(word)) ||
            knownWord(codesOf(word, c, kI)))
            continue;
        readFirstAs(c, kE);
    }
}

} // namespace ocn
