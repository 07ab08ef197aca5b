#include "libs/glyphon/latin/driver/WornRounds.h"

#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/JoinedLetters.h"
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
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left: their halves are too
// few pixels to tell an arc from a stem.
constexpr int kLeastXHeight = 12;
// Words of more characters than this are left (a longer one is a line the
// cut ran together).
constexpr size_t kLongestMendedWord = 20;
// A mended word of one letter is taken for known only as the article: the
// dictionary knows "o", "c" and "e" alone too, and any two pieces of a mark
// or a speck may be read so.
constexpr uint16_t kArticle = 'a';
// The letters whose thin top and foot the wear takes, leaving two arcs.
constexpr std::string_view kRoundLetters = "oace";
// A run's characters stand at most this share of the x-height apart (at
// least kGapLeast pixels): the lost hairline was no wider.
constexpr int kGapDen = 4, kGapLeast = 2;
// A run's box stands within the x-height, its top and foot no farther than
// this share of the x-height from the x-line and the baseline.
constexpr int kSlackDen = 5;
// A round letter is from half to one and a half x-heights wide (an e of a
// narrow face to an o of a wide one, which the darkening widens by a stroke
// on each side); a run read as two letters is from one to two and a half
// x-heights wide.
constexpr int kRoundLeastNum = 1, kRoundLeastDen = 2, kRoundMostNum = 3, kRoundMostDen = 2;
constexpr int kPairLeastNum = 1, kPairLeastDen = 1, kPairMostNum = 5, kPairMostDen = 2;
// A half of a round letter is no wider than this share of the x-height (an
// arc of an o is about half of it): a run holds one, or it holds no halves.
constexpr int kHalfMostNum = 2, kHalfMostDen = 3;
// The worn set's distance (over its full vector) within which its nearest
// letters of a part are taken, and how many of them (the arcs of an o are
// an o, a c or an e alike to it).
constexpr int kNearEnough = 5000;
constexpr size_t kWornReadings = 3;
// Cut points tried on a run, best first (joinCutColumns gives them so).
constexpr size_t kMostCuts = 4;
// The character image at the page's own size.
constexpr int kPageSizeMode = 1;

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }
int heightOf(const OCN_RECT& r) { return r.bottom - r.top + 1; }

bool roundLetter(uint16_t code) { return code < 0x80 && kRoundLetters.find(static_cast<char>(code)) != kRoundLetters.npos; }

bool asciiLetter(uint16_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

// Whether the word's `n` characters from `at` may be the halves of round
// letters and their neighbours: none a blank, each no farther from the one
// before than a lost hairline, their joined box within the x-height, and
// one of them no wider than a half.
bool halvesRun(const OCN_LINE* line, const std::vector<OCN_CHAR*>& word, size_t at, size_t n)
{
    const int xh = line->x_height, slack = std::max(1, xh / kSlackDen);
    bool half = false;
    for (size_t k = at; k < at + n; ++k) {
        const OCN_CHAR* c = word[k];
        if (c->codes[0] == ' ')
            return false;
        if (k > at && c->deskew_box.left - word[k - 1]->deskew_box.right - 1 > std::max(kGapLeast, xh / kGapDen))
            return false;
        const int top = c->box.top - ocn::lineTopAt(line, c), foot = top + heightOf(c->box) - 1;
        if (top < line->baseline - xh - slack || std::abs(foot + 1 - line->baseline) > slack)
            return false;
        half = half || widthOf(c->deskew_box) * kHalfMostDen <= xh * kHalfMostNum;
    }
    return half;
}

// A letter a part may be and the worn set's distance of the part from it.
struct PartLetter {
    uint16_t code = 0;
    int distance = kNearEnough;
};

// The letters a part may be: the structural recogniser's readings of it
// (readPart; at the worn set's distance where the set ranks them, else at
// kNearEnough), then the worn set's nearest letters of the x-height within
// kNearEnough. `part.record` holds the part's box with the run's
// components.
std::vector<PartLetter> lettersOf(OCN_IMAGE* page, const ocn::CutPart& part, OCN_CHAR* before)
{
    std::vector<PartLetter> letters;
    if (part.read)
        for (const uint16_t code : part.letters)
            if (ocn::letterOfHeight(code, false))
                letters.push_back({code, kNearEnough});
    OCN_CHAR record = part.record;
    OCN_CHAR_IMAGE img{};
    peng::DigitOpinion op;
    if (GetRecogCharData(page, &img, &record, before, kPageSizeMode) != 0 && img.width > 1 && img.height > 1 &&
        ocn::templateOpinionOf(img, op)) {
        for (PartLetter& l : letters)
            l.distance = std::min(kNearEnough, op.distanceOf(l.code));
        size_t taken = 0;
        for (size_t k = 0; k < op.rankedCount && taken < kWornReadings; ++k) {
            if (op.ranked[k].distance > kNearEnough)
                break;
            const int code = ocn::letterOfHeight(op.ranked[k].code == '0' ? 'o' : op.ranked[k].code, false);
            if (code == 0)
                continue;
            ++taken;
            if (std::none_of(letters.begin(), letters.end(), [&](const PartLetter& l) { return l.code == code; }))
                letters.push_back({static_cast<uint16_t>(code), op.ranked[k].distance});
        }
    }
    DUVAD_free(img.pixels);
    return letters;
}

// The part of the run's joined character `whole` in box (levelled its
// levelled box), read: its record (the run's components, which the caller
// replaces) and the letters it may be.
struct ReadPart {
    OCN_CHAR record{};
    std::vector<PartLetter> letters;
};

ReadPart readRunPart(OCN_IMAGE* page, OCN_LINE* line, const OCN_CHAR& whole, OCN_RECT box, OCN_RECT levelled,
                     OCN_CHAR* before, uint16_t prevCode)
{
    const ocn::CutPart part = ocn::readPart(page, line, whole, box, levelled, before, prevCode, kPageSizeMode);
    return {part.record, lettersOf(page, part, before)};
}

using Mend = ocn::RoundMend;

// The mend of the run into the parts' records, each read as its letter.
Mend mendOf(size_t at, size_t n, const std::vector<const ReadPart*>& parts, const std::vector<PartLetter>& letters,
            int reach)
{
    Mend m{at, n, {}, reach, 0};
    for (size_t p = 0; p < parts.size(); ++p) {
        OCN_CHAR record = parts[p]->record;
        std::fill(std::begin(record.codes), std::end(record.codes), uint16_t{0});
        record.codes[0] = letters[p].code;
        m.parts.push_back(record);
        m.distance = std::max(m.distance, letters[p].distance);
    }
    return m;
}

// The codes of the word with its `n` characters from `at` read as `codes`.
std::vector<uint16_t> spelledWith(const std::vector<uint16_t>& word, size_t at, size_t n,
                                  const std::vector<uint16_t>& codes)
{
    std::vector<uint16_t> out(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), codes.begin(), codes.end());
    out.insert(out.end(), word.begin() + static_cast<std::ptrdiff_t>(at + n), word.end());
    return out;
}

bool knownMended(const std::vector<uint16_t>& codes)
{
    const auto letters = std::count_if(codes.begin(), codes.end(), asciiLetter);
    if (letters == 1)
        return std::count(codes.begin(), codes.end(), kArticle) == 1 && ocn::knownWord(codes);
    return letters > 1 && ocn::knownWord(codes);
}

// Adds to `out` the run read as one round letter, each of its readings.
void addWhole(OCN_IMAGE* page, OCN_LINE* line, const OCN_CHAR& whole, OCN_CHAR* before, size_t at, size_t n,
              std::vector<Mend>& out)
{
    const int xh = line->x_height, width = widthOf(whole.deskew_box);
    if (width * kRoundLeastDen < xh * kRoundLeastNum || width * kRoundMostDen > xh * kRoundMostNum)
        return;
    const ReadPart part =
        readRunPart(page, line, whole, whole.box, whole.deskew_box, before, before ? before->codes[0] : 0);
    for (size_t i = 0; i < part.letters.size(); ++i)
        if (roundLetter(part.letters[i].code))
            out.push_back(mendOf(at, n, {&part}, {part.letters[i]}, static_cast<int>(i * kMostCuts)));
}

// Whether column `cut` of the joined box cuts through one of the run's
// characters rather than between two of them.
bool throughACharacter(std::span<OCN_CHAR* const> run, const OCN_CHAR& whole, int cut)
{
    const int x = whole.box.left + cut;
    return std::any_of(run.begin(), run.end(), [&](const OCN_CHAR* c) { return c->box.left < x && x < c->box.right; });
}

// Adds to `out` the run cut in two letters, one of them round, each cut
// and reading of its parts.
void addCuts(OCN_IMAGE* page, OCN_LINE* line, std::span<OCN_CHAR* const> run, OCN_CHAR& whole, OCN_CHAR* before,
             size_t at, std::vector<Mend>& out)
{
    const int xh = line->x_height, width = widthOf(whole.deskew_box);
    if (width * kPairLeastDen < xh * kPairLeastNum || width * kPairMostDen > xh * kPairMostNum)
        return;
    OCN_CHAR measured = whole;
    const std::vector<int> cuts = ocn::cutColumnsOf(page, line, measured, before);
    whole.box = measured.box;
    const uint16_t prevCode = before ? before->codes[0] : 0;
    for (size_t q = 0; q < cuts.size() && q < kMostCuts; ++q) {
        if (!throughACharacter(run, whole, cuts[q]))
            continue;
        const ocn::CutBoxes boxes = ocn::boxesOfCut(whole, cuts[q]);
        const ReadPart left = readRunPart(page, line, whole, boxes.left, boxes.leftLevelled, before, prevCode);
        if (left.letters.empty())
            continue;
        const ReadPart right = readRunPart(page, line, whole, boxes.right, boxes.rightLevelled, before,
                                           left.letters.front().code);
        const bool leftRound = widthOf(boxes.leftLevelled) * kRoundLeastDen >= xh * kRoundLeastNum;
        const bool rightRound = widthOf(boxes.rightLevelled) * kRoundLeastDen >= xh * kRoundLeastNum;
        for (size_t sum = 0; sum + 2 <= left.letters.size() + right.letters.size(); ++sum)
            for (size_t i = 0; i <= sum && i < left.letters.size(); ++i) {
                const size_t j = sum - i;
                if (j >= right.letters.size())
                    continue;
                const PartLetter a = left.letters[i], b = right.letters[j];
                if (!(roundLetter(a.code) && leftRound) && !(roundLetter(b.code) && rightRound))
                    continue;
                out.push_back(mendOf(at, run.size(), {&left, &right}, {a, b}, static_cast<int>(sum * kMostCuts + q)));
            }
    }
}

// The mends of the word's runs, as roundMendsOf gives them.
std::vector<Mend> mendsOf(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& word, OCN_CHAR* before)
{
    std::vector<Mend> mends;
    for (size_t at = 0; at < word.size(); ++at)
        for (size_t n = ocn::kMostRunPieces - 1; n <= ocn::kMostRunPieces && at + n <= word.size(); ++n) {
            if (!halvesRun(line, word, at, n))
                continue;
            const std::span<OCN_CHAR* const> run(word.data() + at, n);
            OCN_CHAR* prev = at > 0 ? word[at - 1] : before;
            ocn::ChainedComponents chain(run);
            OCN_CHAR whole = ocn::wholeOfRun(run, chain);
            addWhole(page, line, whole, prev, at, n, mends);
            addCuts(page, line, run, whole, prev, at, mends);
        }
    // (the nearest first; of equal reach the one found first)
    std::stable_sort(mends.begin(), mends.end(), [](const Mend& a, const Mend& b) { return a.reach < b.reach; });
    return mends;
}

} // namespace

namespace ocn {

std::vector<RoundMend> roundMendsOf(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& word,
                                    OCN_CHAR* before)
{
    return RememberedRoundMends::of(line, word, before, [&] { return mendsOf(page, line, word, before); });
}

void putRoundMend(OCN_LINE* line, const std::vector<OCN_CHAR*>& word, const RoundMend& mend)
{
    OCN_CHAR* second = nullptr;
    if (mend.parts.size() > 1 && !(second = ocn_char_alloc()))
        return;
    const std::span<OCN_CHAR* const> run(word.data() + mend.at, mend.n);
    OCN_CHAR first = mend.parts.front();
    first.next = nullptr;
    first.cpnt_list = nullptr;
    first.overlap = 0;
    joinRun(line, run, first);
    if (!second)
        return;
    OCN_CHAR* c = run.front();
    *second = mend.parts.back();
    second->cpnt_list = nullptr;
    second->overlap = 0;
    second->next = c->next;
    c->next = second;
    ++line->char_count;
}

void joinRoundHalves(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement() ||
        readingWornPageAtOwnScale())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    forEachWordMended(line, [&](const std::vector<OCN_CHAR*>& word, OCN_CHAR* before) {
        if (word.size() < 2 || word.size() > kLongestMendedWord)
            return;
        const std::vector<uint16_t> codes = codesOf(word);
        if (knownWord(codes))
            return;
        for (const RoundMend& m : roundMendsOf(page, line, word, before)) {
            std::vector<uint16_t> letters;
            for (const OCN_CHAR& p : m.parts)
                letters.push_back(p.codes[0]);
            if (knownMended(spelledWith(codes, m.at, m.n, letters))) {
                putRoundMend(line, word, m);
                return;
            }
        }
    });
}

} // namespace ocn
