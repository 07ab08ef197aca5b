#include "libs/glyphon/latin/driver/WornPieces.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/LineWords.h"

#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left: their pieces are too
// few pixels to tell a letter's pieces from two marks.
constexpr int kLeastXHeight = 12;
// Each piece is at most this share of the x-height wide: the arcs of an o,
// the stems of an n each about half of it.
constexpr int kPieceWidthNum = 3, kPieceWidthDen = 4;
// The joined box is at least and at most these shares of the x-height wide
// (an e of a narrow face to an h, an n or an o of a wide one, which the
// enlargement's darkening widens by a stroke on each side).
constexpr int kJoinedLeastNum = 1, kJoinedLeastDen = 2, kJoinedMostNum = 3, kJoinedMostDen = 2;
// Pieces stand at most this share of the x-height apart (at least
// kGapLeast pixels): the lost hairline was no wider.
constexpr int kGapDen = 4, kGapLeast = 2;
// The joined box reaches from the x-line (or above it, for an h) to the
// baseline, give or take this share of the x-height.
constexpr int kSlackDen = 5;

constexpr uint16_t kBlank = ' ';
// Two pieces are read joined: a letter the wear parted comes in two (three
// pieces read joined mend no more of them).
constexpr size_t kWornPieces = 2;
// The worn set's distance (over its full vector) within which its nearest
// fitting letter is taken for a run of pieces.
constexpr int kNearEnough = 5000;

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

OCN_RECT unionOf(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool asciiLetter(int code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

int topOffset(const OCN_LINE* line, const OCN_CHAR* c) { return c->box.top - ocn::lineTopAt(line, c); }

// Whether the run's pieces, none a space, stand close enough to be one
// letter, their joined box a letter's width.
bool closeRun(const OCN_LINE* line, std::span<OCN_CHAR* const> run, OCN_RECT& box)
{
    const int xh = line->x_height;
    box = run.front()->deskew_box;
    for (size_t k = 0; k < run.size(); ++k) {
        const OCN_CHAR* c = run[k];
        if (c->codes[0] == kBlank)
            return false;
        if (k > 0 && c->deskew_box.left - run[k - 1]->deskew_box.right - 1 > std::max(kGapLeast, xh / kGapDen))
            return false;
        box = unionOf(box, c->deskew_box);
    }
    const int width = widthOf(box);
    return width * kJoinedLeastDen >= xh * kJoinedLeastNum && width * kJoinedMostDen <= xh * kJoinedMostNum;
}

// Whether the run may be one letter: close (closeRun), every piece
// narrower than a letter, the joined box reaching from the x-line (or above
// it) down to the baseline.
bool mayBeOneLetter(const OCN_LINE* line, std::span<OCN_CHAR* const> run)
{
    const int xh = line->x_height, slack = std::max(1, xh / kSlackDen);
    OCN_RECT box{};
    if (!closeRun(line, run, box))
        return false;
    OCN_CHAR probe = *run.front();
    for (const OCN_CHAR* c : run) {
        if (widthOf(c->deskew_box) * kPieceWidthDen > xh * kPieceWidthNum)
            return false;
        probe.box = unionOf(probe.box, c->box);
    }
    const int top = topOffset(line, &probe), bottom = top + heightOf(probe.box);
    return top <= line->baseline - xh + slack && std::abs(bottom - line->baseline) <= slack;
}

// The stub of an e's bowl: what a worn enlargement keeps of the bowl's
// upper right once the hairline of its top and its bar are lost, a short
// piece hanging from the x-line right of the e's arc, at most this share of
// the x-height high and half of it wide.
constexpr int kStubHeightNum = 3, kStubHeightDen = 5, kStubWidthDen = 2;
constexpr uint16_t kE = 'e';

bool letterOrDigit(int code) { return asciiLetter(code) || (code >= '0' && code <= '9'); }

// Whether the run is an arc of the x-height and the stub of an e's bowl
// beside it.
bool arcAndStub(const OCN_LINE* line, std::span<OCN_CHAR* const> run)
{
    if (run.size() != 2)
        return false;
    const OCN_CHAR* arc = run[0];
    const OCN_CHAR* stub = run[1];
    const int xh = line->x_height, slack = std::max(1, xh / kSlackDen), xline = line->baseline - xh;
    const int arcTop = topOffset(line, arc), arcBottom = arcTop + heightOf(arc->box);
    const int stubTop = topOffset(line, stub);
    const bool arcFits = std::abs(arcTop - xline) <= slack && std::abs(arcBottom - line->baseline) <= slack;
    const bool stubFits = !letterOrDigit(stub->codes[0]) && std::abs(stubTop - xline) <= slack &&
        heightOf(stub->box) * kStubHeightDen <= xh * kStubHeightNum &&
        widthOf(stub->deskew_box) * kStubWidthDen <= xh &&
        stub->deskew_box.left * 2 >= arc->deskew_box.left + arc->deskew_box.right;
    return arcFits && stubFits;
}

// The run read as one character: the structural recogniser's reading (in
// `record`, with the joined boxes; `one` when it cut nothing off) and the
// worn set's opinion of the same image.
struct JoinedReading {
    OCN_CHAR record{};
    bool one = false;
    peng::DigitOpinion worn;
    bool wornRead = false;
};

// The run's joined record (in out.record, its boxes the run's) and image,
// in `img` (DUVAD_free'd by the caller, made or not). False when the joined
// image cannot be made.
bool joinedImage(OCN_IMAGE* page, std::span<OCN_CHAR* const> run, OCN_CHAR* before, JoinedReading& out,
                 OCN_CHAR_IMAGE& img)
{
    // A piece the cutter made from a wider image has no components of its
    // own: the joined image is its box's ink, which is the letter's only
    // where no neighbour's ink reaches into it.
    const bool allComponents = std::all_of(run.begin(), run.end(), [](const OCN_CHAR* c) { return c->cpnt_list; });
    if (!allComponents && std::any_of(run.begin(), run.end(), [](const OCN_CHAR* c) { return c->overlap != 0; }))
        return false;
    ocn::ChainedComponents chain(run);
    OCN_CHAR& joined = out.record;
    joined = *run.front();
    joined.cpnt_list = chain.head();
    joined.next = run.back()->next;
    joined.overlap = 0;
    for (const OCN_CHAR* c : run) {
        joined.box = unionOf(joined.box, c->box);
        joined.deskew_box = unionOf(joined.deskew_box, c->deskew_box);
        joined.overlap = joined.overlap || c->overlap;
    }
    const bool made = GetRecogCharData(page, &img, &joined, before, 1) != 0 && img.width > 1 && img.height > 1;
    joined.next = nullptr;
    joined.cpnt_list = nullptr;
    return made;
}

// The structural recogniser's reading of the joined image, into out.record
// and out.one.
void readStructure(OCN_CHAR_IMAGE& img, const OCN_LINE* line, const OCN_CHAR* before, JoinedReading& out)
{
    OCN_CHAR& joined = out.record;
    const int16_t metrics[3] = {line->x_height, line->cap_height, line->baseline};
    std::fill(std::begin(joined.codes), std::end(joined.codes), 0);
    FRE_RecogChar(&img, &joined, before ? before->codes[0] : 0, metrics, ocn::lineTopAt(line, &joined), 1);
    out.one = joined.next == nullptr;
    OCN_ResetCharList(&joined.next);
    joined.next = nullptr;
    joined.cpnt_list = nullptr;
}

// The run read joined; the worn set is asked only when `askWorn` and the
// structural recogniser read nothing or one letter (no other reading is
// taken from the set). False when the joined image cannot be made.
bool readJoined(OCN_IMAGE* page, OCN_LINE* line, std::span<OCN_CHAR* const> run, OCN_CHAR* before, bool askWorn,
                JoinedReading& out)
{
    OCN_CHAR_IMAGE img{};
    if (!joinedImage(page, run, before, out, img)) {
        DUVAD_free(img.pixels);
        return false;
    }
    // (the recogniser may work in the image it is given)
    const std::vector<uint8_t> pixels(img.pixels, img.pixels + static_cast<size_t>(img.row_bytes) * img.height);
    readStructure(img, line, before, out);
    const int code = out.record.codes[0];
    if (askWorn && (code == 0 || (out.one && asciiLetter(code)))) {
        std::copy(pixels.begin(), pixels.end(), img.pixels);
        out.wornRead = ocn::templateOpinionOf(img, out.worn);
    }
    DUVAD_free(img.pixels);
    return true;
}

// The run read joined by the worn set first, and by the structural
// recogniser only when `wanted` takes the set's opinion (out.one set and
// out.record's codes cleared when it does not). False when the joined image
// cannot be made or the set does not read it.
template <typename Wanted>
bool readJoinedWornFirst(OCN_IMAGE* page, const OCN_LINE* line, std::span<OCN_CHAR* const> run, OCN_CHAR* before,
                         const Wanted& wanted, JoinedReading& out)
{
    OCN_CHAR_IMAGE img{};
    if (!joinedImage(page, run, before, out, img)) {
        DUVAD_free(img.pixels);
        return false;
    }
    const std::vector<uint8_t> pixels(img.pixels, img.pixels + static_cast<size_t>(img.row_bytes) * img.height);
    out.wornRead = ocn::templateOpinionOf(img, out.worn);
    if (out.wornRead && wanted(out)) {
        std::copy(pixels.begin(), pixels.end(), img.pixels);
        readStructure(img, line, before, out);
    } else {
        std::fill(std::begin(out.record.codes), std::end(out.record.codes), uint16_t{0});
        out.one = true;
    }
    DUVAD_free(img.pixels);
    return out.wornRead;
}

// The worn set's class as a letter a joined box of its height may be (a
// zero is an o, the worn set's o and 0 being alike). 0 for none.
int letterFitting(int code, bool tall) { return ocn::letterOfHeight(code == '0' ? 'o' : code, tall); }

// The nearest of the worn set's classes that fits the joined box, with its
// distance; 0 when none of the nearest does.
int nearestFitting(const peng::DigitOpinion& op, bool tall, int& distance)
{
    for (size_t k = 0; k < op.rankedCount; ++k)
        if (const int letter = letterFitting(op.ranked[k].code, tall)) {
            distance = op.ranked[k].distance;
            return letter;
        }
    return 0;
}

// The stub of an e's bowl stands right of its arc, at most this many columns
// into the arc's box (the darkening widens both by a pixel). The arms of a
// worn v or w, parted at the foot, reach further into each other's columns.
constexpr int kStubOverlapMost = 1;

// The letter an arc and the stub of a bowl read together are: an e where
// the stub stands right of the arc, whatever the structural recogniser
// makes of the two (an arc with a stub at its top right is an r, a p or a B
// to its rules); where the stub reaches further into the arc's columns, an
// e unless the recogniser reads the two as one other letter than the e it
// may take for a c or an o once the bar is gone.
uint16_t stubbedLetter(std::span<OCN_CHAR* const> run, const JoinedReading& r)
{
    const OCN_CHAR* arc = run[0];
    const OCN_CHAR* stub = run[1];
    if (stub->deskew_box.left - arc->deskew_box.right - 1 >= -kStubOverlapMost)
        return kE;
    const int code = r.record.codes[0];
    return !r.one || !asciiLetter(code) || code == kE || code == 'c' || code == 'o' ? kE : 0;
}

// The worn set's distance of the character's own reading (PENG_NO_DISTANCE
// when its image is not read or the reading is none of its nearest
// classes).
int ownDistance(OCN_IMAGE* page, OCN_CHAR* c)
{
    OCN_CHAR_IMAGE img{};
    peng::DigitOpinion op;
    int own = PENG_NO_DISTANCE;
    if (GetRecogCharData(page, &img, c, nullptr, 1) != 0 && ocn::templateOpinionOf(img, op))
        own = op.distanceOf(c->codes[0]);
    DUVAD_free(img.pixels);
    return own;
}

// The letter the run reads as joined: the worn set's nearest letter that
// fits the joined box, when it is near (within kNearEnough), the structural
// recogniser reads the same or nothing, no piece already reads it, and it
// is nearer than the farthest of the pieces' own readings (pieces each near
// their own readings stay as they are). 0 keeps the pieces.
uint16_t wornLetter(OCN_IMAGE* page, const OCN_LINE* line, std::span<OCN_CHAR* const> run, const JoinedReading& r)
{
    if (!r.wornRead)
        return 0;
    const int code = r.record.codes[0];
    const int xline = line->baseline - line->x_height;
    const bool tall = topOffset(line, &r.record) < xline - std::max(1, line->x_height / kSlackDen);
    int distance = PENG_NO_DISTANCE;
    const int letter = nearestFitting(r.worn, tall, distance);
    if (letter == 0 || distance > kNearEnough || !((r.one && code == letter) || code == 0))
        return 0;
    if (std::any_of(run.begin(), run.end(), [&](const OCN_CHAR* p) { return p->codes[0] == letter; }))
        return 0;
    int farthest = 0;
    for (OCN_CHAR* p : run)
        farthest = std::max(farthest, ownDistance(page, p));
    return distance <= farthest ? static_cast<uint16_t>(letter) : 0;
}

// The joins a word is tried with: at most this many readings of runs of
// pieces (their subsets, kept apart, are each tried), each run read as up
// to kLettersPerJoin of the worn set's nearest letters (two stems are an n,
// a u or an h alike to it), and words of at most this many characters (a
// longer one is a line the cut ran together).
constexpr size_t kMostWordJoins = 6, kLettersPerJoin = 3;
static_assert(kMostWordJoins < 32, "a subset of the joins is the bits of an unsigned");
constexpr size_t kLongestMendedWord = 20;
// A word joined to fewer letters than this is not taken for known: the
// dictionary knows every letter alone, and two stems read as l and t are an
// h to it as much as the start of a word.
constexpr size_t kLeastJoinedLetters = 2;

using WordJoin = ocn::WornWordJoin;

// The joins the word may take: each two neighbouring pieces that stand as
// close as one letter's and make a letter's width (closeRun), read as each
// of the worn set's nearest letters of the joined box's height within
// kNearEnough, while the structural recogniser reads the same or nothing.
// Their shapes are not asked more of, as the first pass asks: a worn stem's
// top or foot may be gone, and the word is the arbiter here. `before` is the character before the word.
std::vector<WordJoin> joinsOf(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& word, OCN_CHAR* before)
{
    std::vector<WordJoin> joins;
    const int xline = line->baseline - line->x_height;
    for (size_t k = 0; k + 1 < word.size() && joins.size() < kMostWordJoins; ++k) {
        const std::array<OCN_CHAR*, kWornPieces> run{word[k], word[k + 1]};
        OCN_RECT box{};
        if (!closeRun(line, run, box))
            continue;
        JoinedReading r;
        bool tall = false;
        // The structural recogniser, the dearer read, only for a run the
        // worn set finds near as a letter.
        auto near = [&](const JoinedReading& worn) {
            tall = topOffset(line, &worn.record) < xline - std::max(1, line->x_height / kSlackDen);
            int distance = PENG_NO_DISTANCE;
            return nearestFitting(worn.worn, tall, distance) != 0 && distance <= kNearEnough;
        };
        if (!readJoinedWornFirst(page, line, run, k > 0 ? word[k - 1] : before, near, r))
            continue;
        const int code = r.record.codes[0];
        size_t letters = 0;
        for (size_t n = 0; n < r.worn.rankedCount && letters < kLettersPerJoin && joins.size() < kMostWordJoins; ++n) {
            const int letter = letterFitting(r.worn.ranked[n].code, tall);
            const int distance = r.worn.ranked[n].distance;
            if (letter == 0)
                continue;
            if (distance > kNearEnough)
                break;
            if (!((r.one && code == letter) || code == 0))
                break;
            if (std::any_of(joins.end() - static_cast<std::ptrdiff_t>(letters), joins.end(),
                            [&](const WordJoin& o) { return o.record.codes[0] == letter; }))
                continue;
            WordJoin j;
            j.first = k;
            j.record = r.record;
            std::fill(std::begin(j.record.codes), std::end(j.record.codes), uint16_t{0});
            j.record.codes[0] = static_cast<uint16_t>(letter);
            j.distance = distance;
            joins.push_back(j);
            ++letters;
        }
    }
    return joins;
}

// The word's codes with the joins of `chosen` (a bit for each of `joins`).
std::vector<uint16_t> codesWith(const std::vector<OCN_CHAR*>& word, const std::vector<WordJoin>& joins, unsigned chosen)
{
    std::vector<uint16_t> codes;
    for (size_t k = 0; k < word.size(); ++k) {
        const auto j = std::find_if(joins.begin(), joins.end(), [&](const WordJoin& w) {
            return w.first == k && (chosen >> static_cast<unsigned>(&w - joins.data()) & 1u);
        });
        if (j != joins.end()) {
            codes.push_back(j->record.codes[0]);
            ++k;
            continue;
        }
        codes.push_back(word[k]->codes[0]);
    }
    return codes;
}

// Whether the chosen joins keep apart (no piece in two of them).
bool apart(const std::vector<WordJoin>& joins, unsigned chosen)
{
    for (size_t a = 0; a < joins.size(); ++a)
        for (size_t b = a + 1; b < joins.size(); ++b)
            if ((chosen >> a & 1u) && (chosen >> b & 1u) && joins[b].first <= joins[a].first + 1)
                return false;
    return true;
}

// The joins that make the word known: the fewest, of those the nearest in
// all; 0 when none does.
unsigned knownJoins(const std::vector<OCN_CHAR*>& word, const std::vector<WordJoin>& joins)
{
    unsigned best = 0;
    int bestCount = 0, bestDistance = 0;
    for (unsigned chosen = 1; chosen < (1u << joins.size()); ++chosen) {
        const int count = std::popcount(chosen);
        if ((best != 0 && count > bestCount) || !apart(joins, chosen))
            continue;
        int distance = 0;
        for (size_t a = 0; a < joins.size(); ++a)
            if (chosen >> a & 1u)
                distance += joins[a].distance;
        if (best != 0 && count == bestCount && distance >= bestDistance)
            continue;
        const std::vector<uint16_t> codes = codesWith(word, joins, chosen);
        if (static_cast<size_t>(std::count_if(codes.begin(), codes.end(), asciiLetter)) < kLeastJoinedLetters ||
            !ocn::knownWord(codes))
            continue;
        best = chosen;
        bestCount = count;
        bestDistance = distance;
    }
    return best;
}

} // namespace

namespace ocn {

std::vector<WornWordJoin> wornJoinsOfWord(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& word,
                                          OCN_CHAR* before)
{
    return RememberedWordJoins::of(line, word, before, [&] { return joinsOf(page, line, word, before); });
}

void joinWornPiecesOfWords(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    forEachWordMended(line, [&](const std::vector<OCN_CHAR*>& word, OCN_CHAR* before) {
        if (word.size() <= 1 || word.size() > kLongestMendedWord || knownWord(codesOf(word)))
            return;
        const std::vector<WordJoin> joins = wornJoinsOfWord(page, line, word, before);
        const unsigned chosen = joins.empty() ? 0 : knownJoins(word, joins);
        // From the last join back, so that the pieces of the earlier ones
        // stay where the word has them (the word's last character may then
        // be a piece joined to the one before).
        for (size_t a = joins.size(); a-- > 0;)
            if (chosen >> a & 1u) {
                const std::array<OCN_CHAR*, kWornPieces> run{word[joins[a].first], word[joins[a].first + 1]};
                joinRun(line, run, joins[a].record);
            }
    });
}

void joinWornPieces(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    OCN_CHAR* before = nullptr;
    for (OCN_CHAR* c = line->char_list; c && c->next; before = c, c = c->next) {
        const std::array<OCN_CHAR*, kWornPieces> run{c, c->next};
        OCN_RECT box{};
        const bool stub = closeRun(line, run, box) && arcAndStub(line, run);
        if (!stub && !mayBeOneLetter(line, run))
            continue;
        JoinedReading r;
        if (!readJoined(page, line, run, before, !stub, r))
            continue;
        const uint16_t letter = stub ? stubbedLetter(run, r) : wornLetter(page, line, run, r);
        if (letter == 0)
            continue;
        std::fill(std::begin(r.record.codes), std::end(r.record.codes), uint16_t{0});
        r.record.codes[0] = letter;
        joinRun(line, run, r.record);
    }
}

} // namespace ocn
