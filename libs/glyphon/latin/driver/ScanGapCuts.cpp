#include "libs/glyphon/latin/driver/ScanGapCuts.h"

#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/driver/WornWords.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left (as the worn pieces'
// joins leave them): a part of a few pixels is no letter the worn set reads.
constexpr int kLeastXHeight = 12;
// Words of more characters than this are not searched (a longer one is a
// line the cut ran together).
constexpr size_t kLongestWord = 20;
// Each part of a cut is at least this share of the x-height wide (an i's
// stem on a worn enlargement is about a fifth of it).
constexpr int kPartWidthDen = 5;
// A character is cut at up to this many of the scan's paper runs under it
// at once (three letters joined are two cuts).
constexpr size_t kMostCutsInCharacter = 2;
// At most this many of the word's characters are cut at once.
constexpr size_t kMostCutCharacters = 2;
// Each part is read as up to this many of the worn set's nearest letters
// of its height, each within this distance (over the set's full vector; the
// worn set matches a worn letter less closely than a clean one).
constexpr size_t kReadingsPerPart = 3;
constexpr int kNearEnough = 7500;
// At most this many spellings, the nearest first, are asked of the
// dictionary for one word.
constexpr size_t kMostLookups = 256;
// Where no cut alone makes the word known, a cut is tried with the other
// characters (and the parts) read as one of their next letters: each whose
// worn distance is at most this far above its first reading's (as the word
// re-reading bounds them), at most this many changed. Of the cuts that so
// make a known word the cheapest is kept, a change's cost (its distance
// above the first reading) counting this many times the farthest part's
// distance: a cut that needs no change goes before one that does.
constexpr int kFarthest = 1500;
constexpr int kMostChanges = 2;
constexpr long kChangeWeight = 4;

constexpr uint16_t kBlank = ' ';


// Letters that are a stem alone, or a stem and a bar or a dot.
bool stemLetter(uint16_t code)
{
    return code == 'i' || code == 'l' || code == 't' || code == 'f' || code == 'I' || code == 'j';
}

// Whether the readings of a character's parts put two stems side by side:
// the gap between two letters' stems is as wide all down, which the
// enlargement keeps as the scan has it, so paper between two stems under
// one character is the counter of an h, an n or a u whose shoulder wore
// away (an h cut so reads "It", an m "tn").
bool stemsSideBySide(const std::vector<uint16_t>& codes)
{
    for (size_t k = 0; k + 1 < codes.size(); ++k)
        if (stemLetter(codes[k]) && stemLetter(codes[k + 1]))
            return true;
    return false;
}

// Column x of c's box on its levelled box.
int levelledX(const OCN_CHAR& c, int x)
{
    const OCN_RECT& b = c.box;
    const OCN_RECT& o = c.deskew_box;
    return b.right == b.left ? o.left : o.left + (x - b.left) * (o.right - o.left) / (b.right - b.left);
}

// A part of a cut character: its record (its box shrunk to its ink) and
// the letters the worn set reads it as, nearest first.
struct Part {
    OCN_CHAR record{};
    std::vector<std::pair<uint16_t, int>> letters;
};

// The part of c's ink in columns `left` to `right` of its box, read alone
// (the neighbours' overlapping ink erased as for any character): the
// nearest letters of its height; none when it reads as no letter near
// enough.
Part readPart(OCN_IMAGE* page, const OCN_LINE* line, const OCN_CHAR& c, int left, int right, OCN_CHAR* before,
              OCN_CHAR* after)
{
    Part p;
    p.record = c;
    p.record.box.left = static_cast<int16_t>(left);
    p.record.box.right = static_cast<int16_t>(right);
    p.record.deskew_box.left = static_cast<int16_t>(levelledX(c, left));
    p.record.deskew_box.right = static_cast<int16_t>(levelledX(c, right));
    p.record.next = after;
    OCN_CHAR_IMAGE img{};
    peng::DigitOpinion op;
    const bool read = GetRecogCharData(page, &img, &p.record, before, 1) != 0 && img.width > 1 && img.height > 1 &&
                      ocn::templateOpinionOf(img, op);
    DUVAD_free(img.pixels);
    p.record.next = nullptr;
    p.record.cpnt_list = nullptr;
    if (!read)
        return p;
    const bool xHeightBox = ocn::standsWithinXHeight(line, &p.record);
    for (size_t k = 0; k < op.rankedCount && p.letters.size() < kReadingsPerPart; ++k) {
        const int letter = ocn::wornLetterInBox(op.ranked[k].code, xHeightBox);
        if (letter == 0 || op.ranked[k].distance > kNearEnough ||
            std::any_of(p.letters.begin(), p.letters.end(), [&](const auto& l) { return l.first == letter; }))
            continue;
        p.letters.emplace_back(static_cast<uint16_t>(letter), op.ranked[k].distance);
    }
    return p;
}

// A way to cut one character: its parts, left to right.
struct CharacterCut {
    size_t at = 0;
    std::vector<Part> parts;
};

// The cuts of the word's character at `at` at the scan's paper runs under
// it, one run or two at once, each part at least kPartWidthDen of the
// x-height wide and read as some letter.
std::vector<CharacterCut> cutsOf(OCN_IMAGE* page, const OCN_LINE* line, const std::vector<OCN_CHAR*>& word,
                                 size_t at, OCN_CHAR* before)
{
    std::vector<CharacterCut> out;
    OCN_CHAR* c = word[at];
    const OCN_RECT& b = c->box;
    const int least = std::max(2, line->x_height / kPartWidthDen);
    std::vector<int> cuts; // the middle column of each run, which the left part takes
    for (const ocn::ColumnRun& r : ocn::wornScanPaperColumns(b)) {
        const int middle = (r.first + r.last) / 2;
        if (middle - b.left + 1 >= least && b.right - middle >= least)
            cuts.push_back(middle);
    }
    if (cuts.empty())
        return out;
    OCN_CHAR* prev = at > 0 ? word[at - 1] : before;
    // Each part between two cut columns is read once.
    auto partOf = [&](int left, int right, bool first, bool last) {
        return readPart(page, line, *c, left, right, first ? prev : nullptr, last ? c->next : nullptr);
    };
    for (size_t i = 0; i < cuts.size(); ++i) {
        const Part left = partOf(b.left, cuts[i], true, false);
        if (left.letters.empty())
            continue;
        const Part right = partOf(cuts[i] + 1, b.right, false, true);
        if (!right.letters.empty())
            out.push_back({at, {left, right}});
        if (kMostCutsInCharacter < 2)
            continue;
        for (size_t j = i + 1; j < cuts.size(); ++j) {
            if (cuts[j] - cuts[i] < least)
                continue;
            const Part middle = partOf(cuts[i] + 1, cuts[j], false, false);
            const Part rest = partOf(cuts[j] + 1, b.right, false, true);
            if (!middle.letters.empty() && !rest.letters.empty())
                out.push_back({at, {left, middle, rest}});
        }
    }
    return out;
}

// A spelling of the word with some characters cut: the cuts (of different
// characters, in the word's order) and the reading taken of each part.
struct Spelling {
    std::vector<const CharacterCut*> cuts;
    std::vector<std::vector<size_t>> readings;
    int farther = 0; // the farthest part's distance
    std::vector<uint16_t> codes;
};

// The codes of the word with the spelling's cuts read as it takes them.
std::vector<uint16_t> codesWith(const std::vector<OCN_CHAR*>& word, const Spelling& s)
{
    std::vector<uint16_t> codes;
    size_t next = 0;
    for (size_t k = 0; k < word.size(); ++k) {
        if (next < s.cuts.size() && s.cuts[next]->at == k) {
            const CharacterCut& cut = *s.cuts[next];
            for (size_t p = 0; p < cut.parts.size(); ++p)
                codes.push_back(cut.parts[p].letters[s.readings[next][p]].first);
            ++next;
            continue;
        }
        codes.push_back(word[k]->codes[0]);
    }
    return codes;
}

// Adds to `out` each reading of the given cuts' parts as a spelling.
void addReadings(const std::vector<OCN_CHAR*>& word, const std::vector<const CharacterCut*>& cuts,
                 std::vector<Spelling>& out)
{
    Spelling s;
    s.cuts = cuts;
    s.readings.resize(cuts.size());
    std::vector<const Part*> parts;
    for (size_t k = 0; k < cuts.size(); ++k) {
        s.readings[k].assign(cuts[k]->parts.size(), 0);
        for (const Part& p : cuts[k]->parts)
            parts.push_back(&p);
    }
    // (an odometer over each part's readings)
    std::vector<size_t> pick(parts.size(), 0);
    for (;;) {
        int farther = 0;
        for (size_t q = 0; q < parts.size(); ++q)
            farther = std::max(farther, parts[q]->letters[pick[q]].second);
        size_t q = 0;
        for (size_t k = 0; k < cuts.size(); ++k)
            for (size_t p = 0; p < cuts[k]->parts.size(); ++p)
                s.readings[k][p] = pick[q++];
        s.farther = farther;
        s.codes = codesWith(word, s);
        bool stems = false;
        for (size_t k = 0; k < cuts.size(); ++k) {
            std::vector<uint16_t> parts;
            for (size_t p = 0; p < cuts[k]->parts.size(); ++p)
                parts.push_back(cuts[k]->parts[p].letters[s.readings[k][p]].first);
            stems = stems || stemsSideBySide(parts);
        }
        if (!stems)
            out.push_back(s);
        size_t d = 0;
        for (; d < parts.size(); ++d) {
            if (++pick[d] < parts[d]->letters.size())
                break;
            pick[d] = 0;
        }
        if (d == parts.size())
            return;
    }
}

// The spelling of fewest cuts, then nearest farthest part, that the
// dictionary knows; none (no cuts) when none is.
Spelling knownSpelling(const std::vector<OCN_CHAR*>& word, const std::vector<CharacterCut>& cuts)
{
    std::vector<Spelling> spellings;
    for (size_t i = 0; i < cuts.size(); ++i) {
        addReadings(word, {&cuts[i]}, spellings);
        for (size_t j = i + 1; kMostCutCharacters >= 2 && j < cuts.size(); ++j)
            if (cuts[j].at != cuts[i].at)
                addReadings(word, {&cuts[i], &cuts[j]}, spellings);
    }
    std::stable_sort(spellings.begin(), spellings.end(), [](const Spelling& a, const Spelling& b) {
        return std::tuple(a.cuts.size(), a.farther) < std::tuple(b.cuts.size(), b.farther);
    });
    for (size_t k = 0; k < spellings.size() && k < kMostLookups; ++k)
        if (ocn::knownWord(spellings[k].codes))
            return spellings[k];
    return {};
}

// Puts one character's cut into the line: the character becomes its first
// part (keeping its components), each other part a character after it.
// False when no record is left.
bool apply(OCN_LINE* line, OCN_CHAR* c, const CharacterCut& cut, const std::vector<size_t>& readings)
{
    OCN_CHAR* last = c;
    for (size_t p = 1; p < cut.parts.size(); ++p) {
        OCN_CHAR* part = ocn_char_alloc();
        if (!part)
            return false;
        *part = cut.parts[p].record;
        std::fill(std::begin(part->codes), std::end(part->codes), uint16_t{0});
        part->codes[0] = cut.parts[p].letters[readings[p]].first;
        part->overlap = 0;
        part->next = last->next;
        last->next = part;
        last = part;
        ++line->char_count;
    }
    const Part& first = cut.parts.front();
    c->box = first.record.box;
    c->deskew_box = first.record.deskew_box;
    ocn::readFirstAs(c, first.letters[readings.front()].first);
    return true;
}

// The letters the worn set reads an uncut character as besides its first
// reading, at their distance above it.
std::vector<ocn::WornWordReading> othersOf(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR* c, OCN_CHAR* before)
{
    std::vector<ocn::WornWordReading> out;
    OCN_CHAR_IMAGE img{};
    peng::DigitOpinion op;
    const bool read = GetRecogCharData(page, &img, c, before, 1) != 0 && ocn::templateOpinionOf(img, op);
    DUVAD_free(img.pixels);
    if (!read || op.rankedCount == 0 || ocn::outerMark(c->codes[0]))
        return out;
    int own = op.distanceOf(c->codes[0]);
    if (own >= PENG_NO_DISTANCE)
        own = op.ranked[0].distance;
    const bool xHeightBox = ocn::standsWithinXHeight(line, c);
    for (size_t k = 0, taken = 0; k < op.rankedCount && taken < kReadingsPerPart; ++k) {
        const int letter = ocn::wornLetterInBox(op.ranked[k].code, xHeightBox);
        if (letter == 0)
            continue;
        ++taken;
        if (letter == c->codes[0] || op.ranked[k].distance > own + kFarthest ||
            std::any_of(out.begin(), out.end(), [&](const auto& r) { return r.code == letter; }))
            continue;
        out.push_back({static_cast<uint16_t>(letter), std::max(0, op.ranked[k].distance - own), -1});
    }
    return out;
}

// The cheapest spelling the dictionary knows of the word with one of its
// characters cut, the other characters and the parts read as one of their
// nearest letters: the cut and each part's reading, and the codes of the
// other characters in `codes`. No cuts when none is known.
Spelling widerSpelling(OCN_IMAGE* page, const OCN_LINE* line, const std::vector<OCN_CHAR*>& word,
                       const std::vector<CharacterCut>& cuts, OCN_CHAR* before)
{
    std::vector<std::vector<ocn::WornWordReading>> uncut(word.size());
    for (size_t k = 0; k < word.size(); ++k)
        uncut[k] = othersOf(page, line, word[k], k > 0 ? word[k - 1] : before);
    Spelling best;
    long bestCost = 0;
    for (const CharacterCut& cut : cuts) {
        std::vector<uint16_t> first;
        std::vector<std::vector<ocn::WornWordReading>> others;
        std::vector<size_t> partAt; // the places of the parts in `first`
        for (size_t k = 0; k < word.size(); ++k) {
            if (k != cut.at) {
                first.push_back(word[k]->codes[0]);
                others.push_back(uncut[k]);
                continue;
            }
            for (const Part& p : cut.parts) {
                partAt.push_back(first.size());
                first.push_back(p.letters.front().first);
                std::vector<ocn::WornWordReading> alt;
                for (size_t q = 1; q < p.letters.size(); ++q)
                    alt.push_back({p.letters[q].first, p.letters[q].second - p.letters.front().second, -1});
                others.push_back(alt);
            }
        }
        const std::vector<int> taken =
            ocn::cheapestKnownSpelling(first, others, kMostChanges, [&](const std::vector<uint16_t>& codes) {
                std::vector<uint16_t> parts;
                for (size_t p : partAt)
                    parts.push_back(codes[p]);
                return !stemsSideBySide(parts) && ocn::knownWord(codes);
            });
        if (taken.empty())
            continue;
        long cost = 0;
        std::vector<uint16_t> codes = first;
        for (size_t k = 0; k < taken.size(); ++k)
            if (taken[k] >= 0) {
                cost += others[k][static_cast<size_t>(taken[k])].cost;
                codes[k] = others[k][static_cast<size_t>(taken[k])].code;
            }
        int farther = 0;
        for (const Part& p : cut.parts)
            farther = std::max(farther, p.letters.front().second);
        cost = cost * kChangeWeight + farther;
        if (!best.cuts.empty() && cost >= bestCost)
            continue;
        bestCost = cost;
        best.cuts = {&cut};
        best.readings.assign(1, std::vector<size_t>(cut.parts.size(), 0));
        for (size_t p = 0; p < partAt.size(); ++p)
            best.readings[0][p] = taken[partAt[p]] < 0 ? 0 : static_cast<size_t>(taken[partAt[p]]) + 1;
        best.codes = codes;
    }
    return best;
}

} // namespace

namespace ocn {

void cutAtScanGaps(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    forEachWordMended(line, [&](const std::vector<OCN_CHAR*>& word, OCN_CHAR* before) {
        if (word.size() > kLongestWord || knownWord(codesOf(word)))
            return;
        std::vector<CharacterCut> cuts;
        for (size_t k = 0; k < word.size(); ++k) {
            if (word[k]->codes[0] == kBlank)
                continue;
            std::vector<CharacterCut> more = cutsOf(page, line, word, k, before);
            cuts.insert(cuts.end(), more.begin(), more.end());
        }
        if (cuts.empty())
            return;
        // (a cut alone first; then a cut with a few other characters read
        // as their next letters, as the word re-reading reads them)
        Spelling s = knownSpelling(word, cuts);
        if (s.cuts.empty())
            s = widerSpelling(page, line, word, cuts, before);
        // The characters not cut take the spelling's readings.
        for (size_t k = 0, at = 0, next = 0; k < word.size() && at < s.codes.size(); ++k) {
            if (next < s.cuts.size() && s.cuts[next]->at == k) {
                at += s.cuts[next]->parts.size();
                ++next;
                continue;
            }
            if (s.codes[at] != word[k]->codes[0])
                readFirstAs(word[k], s.codes[at]);
            ++at;
        }
        // (from the last cut character back: the records of the ones before
        // it stay where the word has them)
        for (size_t k = s.cuts.size(); k-- > 0;)
            if (!apply(line, word[s.cuts[k]->at], *s.cuts[k], s.readings[k]))
                return;
    });
}

} // namespace ocn
