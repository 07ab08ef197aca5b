#include "libs/glyphon/latin/driver/WornWords.h"

#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornLetters.h"
#include "libs/glyphon/latin/driver/WornPieces.h"
#include "libs/glyphon/latin/driver/WornRounds.h"
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/fre/Fre.h"
#include "libs/glyphon/latin/post/WordPost.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left (as the worn pieces'
// joins leave them): their letters are too few pixels for the worn set's
// distances to tell one letter from its neighbours.
constexpr int kLeastXHeight = 12;
// Words of more characters than this are not searched (a longer one is a
// line the cut ran together), nor words of fewer letters than this.
constexpr size_t kLongestWord = 20, kLeastLetters = 2;
// Words of fewer characters than this are left: one change makes most
// words of two letters another known word ("of" an "oi", "it" an "ll").
constexpr size_t kLeastCharacters = 3;
// Each character is tried as this many of the worn set's nearest letters
// that fit its box (the census of worn words found the truth among the
// first three where it was among the set's readings at all).
constexpr size_t kReadingsPerCharacter = 3;
// At most this many characters of a word change, and at most this share
// of its characters: a name or a word the dictionary does not know is read
// right letter by letter, and two changes are enough to make a short
// unknown word another, known one.
constexpr int kMostChanges = 3;
constexpr int kChangeShareNum = 1, kChangeShareDen = 2;
// A character changes only to a reading whose worn distance is at most
// this far above its first reading's. A worn letter's nearest classes lie a
// few hundred to over a thousand apart: with a bound of 600 a fifth fewer
// words of the worn choose pages were read again (144 against 182) and the
// pages read 0.4 points worse, with 2500 no better than with 1500.
constexpr int kFarthest = 1500;
// At most this many choices of readings of one word are walked, cheapest
// first (a word of 20 characters, 3 of them changed, has hundreds of
// thousands).
constexpr size_t kMostChoices = 1024;
// Of their spellings at most this many, the cheapest, are asked of the
// dictionary (spellings that hold a character no word holds are not asked):
// on the worn choose pages 64 read 0.1 points better than 32 and 0.12 better
// than 24, and most words no spelling mends are asked of all of them, so
// that more would cost each page more time than it mends.
constexpr size_t kMostLookups = 64;
// Two neighbouring pieces are read joined as one letter (as the first
// join reads them).
constexpr size_t kWornPieces = 2;

bool asciiLetter(int code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }


using Reading = ocn::WornWordReading;

// What the worn set makes of the character: its first reading's distance
// (or the set's nearest's, when its first reading is none of the nearest
// classes) and the other letters it may be.
struct CharacterReadings {
    int own = PENG_NO_DISTANCE;
    std::vector<Reading> others;
};

CharacterReadings readingsOf(OCN_IMAGE* page, const OCN_LINE* line, OCN_CHAR* c, bool edge)
{
    CharacterReadings out;
    OCN_CHAR_IMAGE img{};
    peng::DigitOpinion op;
    const bool read = GetRecogCharData(page, &img, c, nullptr, 1) != 0 && ocn::templateOpinionOf(img, op);
    DUVAD_free(img.pixels);
    if (!read || op.rankedCount == 0)
        return out;
    const int first = c->codes[0];
    out.own = op.distanceOf(first);
    if (out.own >= PENG_NO_DISTANCE)
        out.own = op.ranked[0].distance;
    // (a mark that stands before or after the word is left as it is read)
    if (edge && ocn::outerMark(c->codes[0]))
        return out;
    const bool xHeightBox = ocn::standsWithinXHeight(line, c);
    auto add = [&](int letter, int distance) {
        if (letter == 0 || letter == first || distance > out.own + kFarthest)
            return;
        if (std::any_of(out.others.begin(), out.others.end(), [&](const Reading& r) { return r.code == letter; }))
            return;
        out.others.push_back({static_cast<uint16_t>(letter), std::max(0, distance - out.own)});
    };
    for (size_t k = 0, taken = 0; k < op.rankedCount && taken < kReadingsPerCharacter; ++k)
        if (const int letter = ocn::wornLetterInBox(op.ranked[k].code, xHeightBox)) {
            add(letter, op.ranked[k].distance);
            ++taken;
        }
    // the structural recogniser's other readings, at their worn distance
    // (the farthest allowed when the set does not rank them)
    for (size_t q = 1; q < OCN_CODE_COUNT && c->codes[q]; ++q) {
        const int letter = ocn::wornLetterInBox(c->codes[q], xHeightBox);
        const int d = op.distanceOf(letter);
        add(letter, d >= PENG_NO_DISTANCE ? out.own + kFarthest : d);
    }
    return out;
}

// The cheapest spellings of a word, one at a time, cheapest first (of
// equal cost the one of fewer changes): each character as its first
// reading or one of its others, at most `mostChanges` of them changed. The
// readings of each character are walked cheapest first and each choice of
// readings is reached once (a choice moves on only at or after the
// character it last moved), so that a choice costs no less than the one it
// came from and the walk never makes a spelling dearer than the one it
// gives before it.
class CheapestSpellings {
public:
    CheapestSpellings(const std::vector<uint16_t>& first, const std::vector<std::vector<Reading>>& others,
                      int mostChanges)
        : first_(first), others_(others), mostChanges_(mostChanges), order_(first.size())
    {
        for (size_t k = 0; k < first.size() && k < others.size(); ++k) {
            order_[k].resize(others[k].size());
            for (size_t r = 0; r < order_[k].size(); ++r)
                order_[k][r] = static_cast<int>(r);
            std::stable_sort(order_[k].begin(), order_[k].end(), [&](int a, int b) {
                return others[k][static_cast<size_t>(a)].cost < others[k][static_cast<size_t>(b)].cost;
            });
        }
        if (first.size() <= kLongestWord)
            push(Choice{});
    }

    // The next spelling within the bounds: its codes and the reading taken
    // at each character (its index in others, -1 for the first reading and
    // for the second piece of a join); false when there is none.
    bool next(std::vector<uint16_t>& codes, std::vector<int>& taken)
    {
        while (!heap_.empty() && popped_ < kMostChoices) {
            std::pop_heap(heap_.begin(), heap_.end(), dearer);
            Choice c = std::move(heap_.back());
            heap_.pop_back();
            ++popped_;
            for (size_t k = c.from; k < first_.size(); ++k)
                if (static_cast<size_t>(c.at[k]) < order_[k].size() && c.at[k] < UINT8_MAX) {
                    Choice on = c;
                    on.from = k;
                    const int before = on.at[k];
                    ++on.at[k];
                    on.cost += reading(k, on.at[k]).cost - (before > 0 ? reading(k, before).cost : 0);
                    on.changes += before == 0 ? 1 : 0;
                    if (on.changes <= mostChanges_)
                        push(std::move(on));
                }
            if (c.changes > 0 && spell(c, codes, taken))
                return true;
        }
        return false;
    }

private:
    struct Choice {
        std::array<uint8_t, kLongestWord> at{}; // 0 the first reading, r the r-th cheapest other
        size_t from = 0;
        int cost = 0, changes = 0;
        size_t made = 0; // the order it was made in, for ties
    };
    static bool dearer(const Choice& a, const Choice& b)
    {
        if (a.cost != b.cost)
            return a.cost > b.cost;
        if (a.changes != b.changes)
            return a.changes > b.changes;
        return a.made > b.made;
    }
    const Reading& reading(size_t k, int at) const
    {
        return others_[k][static_cast<size_t>(order_[k][static_cast<size_t>(at - 1)])];
    }
    void push(Choice c)
    {
        c.made = made_++;
        heap_.push_back(std::move(c));
        std::push_heap(heap_.begin(), heap_.end(), dearer);
    }
    // The choice's spelling; false when a reading of several pieces reaches
    // past the word or over a character that changes too.
    bool spell(const Choice& c, std::vector<uint16_t>& codes, std::vector<int>& taken) const
    {
        codes.clear();
        taken.assign(first_.size(), -1);
        for (size_t k = 0; k < first_.size(); ++k) {
            if (c.at[k] == 0) {
                codes.push_back(first_[k]);
                continue;
            }
            const Reading& r = reading(k, c.at[k]);
            const size_t pieces = static_cast<size_t>(std::max(1, r.pieces));
            if (k + pieces > first_.size())
                return false;
            for (size_t q = 1; q < pieces; ++q)
                if (c.at[k + q] != 0)
                    return false;
            codes.push_back(r.code);
            if (r.then != 0)
                codes.push_back(r.then);
            taken[k] = order_[k][static_cast<size_t>(c.at[k] - 1)];
            k += pieces - 1;
        }
        return true;
    }
    const std::vector<uint16_t>& first_;
    const std::vector<std::vector<Reading>>& others_;
    int mostChanges_;
    std::vector<std::vector<int>> order_;
    std::vector<Choice> heap_;
    size_t made_ = 0, popped_ = 0;
};

bool smallLetter(int code) { return code >= 'a' && code <= 'z'; }

// How many characters of a spelling no word the dictionary knows holds:
// inside the word (its outer marks left off) a character that is no letter,
// apostrophe or hyphen, or a capital after a small letter. Each must change
// before the word is one the dictionary may know.
int charactersNoWordHolds(const std::vector<uint16_t>& codes)
{
    size_t first = 0, last = codes.size();
    while (first < last && ocn::outerMark(codes[first]))
        ++first;
    while (last > first && ocn::outerMark(codes[last - 1]))
        --last;
    int held = 0;
    for (size_t k = first; k < last; ++k) {
        const uint16_t c = codes[k];
        const bool mark = !asciiLetter(c) && c != '\'' && c != '-';
        const bool capitalAfterSmall = k > first && c >= 'A' && c <= 'Z' && smallLetter(codes[k - 1]);
        held += mark || capitalAfterSmall ? 1 : 0;
    }
    return held;
}

// Whether a reading of one of the characters before the one at `k` stands
// for it too (pieces read joined).
bool takenInBefore(const std::vector<std::vector<Reading>>& others, size_t k)
{
    for (size_t b = k >= ocn::kMostRunPieces ? k - (ocn::kMostRunPieces - 1) : 0; b < k && b < others.size(); ++b)
        if (std::any_of(others[b].begin(), others[b].end(),
                        [&](const Reading& r) { return b + static_cast<size_t>(std::max(1, r.pieces)) > k; }))
            return true;
    return false;
}

// Whether every spelling of the word holds a character no word holds, so
// that none is ever asked of the dictionary: a mark inside the word that has
// no other reading and that no join of the characters before it takes in,
// with letters before and after it that stay letters (every reading of the
// word's characters being a letter).
bool everySpellingHoldsAMark(const std::vector<uint16_t>& first, const std::vector<std::vector<Reading>>& others)
{
    for (const std::vector<Reading>& readings : others)
        if (std::any_of(readings.begin(), readings.end(),
                        [](const Reading& r) { return !asciiLetter(r.code) || (r.then != 0 && !asciiLetter(r.then)); }))
            return false;
    const auto letter = [](uint16_t c) { return asciiLetter(c); };
    for (size_t k = 1; k + 1 < first.size(); ++k) {
        const uint16_t c = first[k];
        if (asciiLetter(c) || c == '\'' || c == '-' || (k < others.size() && !others[k].empty()))
            continue;
        if (takenInBefore(others, k))
            continue;
        const auto at = first.begin() + static_cast<std::ptrdiff_t>(k);
        if (std::any_of(first.begin(), at, letter) && std::any_of(at + 1, first.end(), letter))
            return true;
    }
    return false;
}

size_t lettersOf(const std::vector<uint16_t>& codes)
{
    return static_cast<size_t>(std::count_if(codes.begin(), codes.end(), asciiLetter));
}

// Whether the character's own readings reach `code`: the structural
// recogniser's other readings or the character's `others` (the worn set's
// nearest letters of its box; a join of it and the next is no reading of it
// alone).
bool reaches(const OCN_CHAR* c, const std::vector<Reading>& others, uint16_t code)
{
    return std::find(c->codes + 1, c->codes + OCN_CODE_COUNT, code) != c->codes + OCN_CODE_COUNT ||
        std::any_of(others.begin(), others.end(), [&](const Reading& r) { return r.join < 0 && r.code == code; });
}

// Post-processing's own suggestion for the word, taken where the search
// may take it (suggestionWithinReadings, each character's own readings its
// `options`): true when it was taken.
bool takeSuggestion(const std::vector<OCN_CHAR*>& word, const std::vector<std::vector<Reading>>& options,
                    int mostChanges)
{
    size_t lo = 0, hi = word.size();
    while (lo < hi && ocn::outerMark(word[lo]->codes[0]))
        ++lo;
    while (hi > lo && ocn::outerMark(word[hi - 1]->codes[0]))
        --hi;
    if (lo == hi)
        return false;
    const std::vector<const OCN_CHAR*> inner(word.begin() + static_cast<std::ptrdiff_t>(lo),
                                             word.begin() + static_cast<std::ptrdiff_t>(hi));
    const std::vector<uint16_t> suggested = glyphon::latin::post::suggestedSpelling(inner);
    // (a suggestion that splits or joins characters is no reading of them)
    if (suggested.size() != inner.size())
        return false;
    std::vector<uint16_t> read;
    for (const OCN_CHAR* c : inner)
        read.push_back(c->codes[0]);
    const auto reachedAt = [&](size_t k, uint16_t code) { return reaches(word[lo + k], options[lo + k], code); };
    if (!ocn::suggestionWithinReadings(read, suggested, mostChanges, reachedAt))
        return false;
    for (size_t k = 0; k < inner.size(); ++k)
        if (suggested[k] != read[k])
            ocn::readFirstAs(word[lo + k], suggested[k]);
    return true;
}

// A mend of several characters that a spelling of the word may take (the
// characters it stands for and the letters it reads them as are in its
// reading): how it is put into the line.
struct WordMend {
    std::function<void()> put;
};

// The least of the characters' own distances from `first` on (none when
// one of them is not read).
int leastOwn(const std::vector<int>& own, size_t first, size_t pieces)
{
    int least = PENG_NO_DISTANCE;
    for (size_t k = first; k < first + pieces; ++k) {
        if (own[k] >= PENG_NO_DISTANCE)
            return PENG_NO_DISTANCE;
        least = std::min(least, own[k]);
    }
    return least;
}

// Offers the spelling a mend reading `pieces` characters from `first` as
// `code` (and `then` after it), at the worn distance `distance`: as the
// word's own readings are bounded, at most kFarthest above the least of the
// pieces' own distances, and at that difference.
void offer(std::vector<std::vector<Reading>>& options, std::vector<WordMend>& mends, const std::vector<int>& own,
           size_t first, size_t pieces, uint16_t code, uint16_t then, int distance, std::function<void()> put)
{
    const int ref = leastOwn(own, first, pieces);
    if (ref >= PENG_NO_DISTANCE || distance > ref + kFarthest)
        return;
    options[first].push_back({code, std::max(0, distance - ref), static_cast<int>(mends.size()),
                              static_cast<int>(pieces), then});
    mends.push_back({std::move(put)});
}

// Reads the word as post-processing's suggestion or the cheapest spelling
// the dictionary knows; false when neither is within the bounds.
bool reread(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& word, OCN_CHAR* before)
{
    const size_t n = word.size();
    const int mostChanges =
        std::min<int>(kMostChanges, std::max<int>(1, static_cast<int>(n) * kChangeShareNum / kChangeShareDen));
    // (a word that holds more characters no word holds than may change is
    // left before its letters are read)
    const std::vector<uint16_t> first = ocn::codesOf(word);
    if (charactersNoWordHolds(first) > mostChanges)
        return false;
    std::vector<std::vector<Reading>> options(n);
    std::vector<int> own(n, PENG_NO_DISTANCE);
    for (size_t k = 0; k < n; ++k) {
        CharacterReadings r = readingsOf(page, line, word[k], k == 0 || k + 1 == n);
        own[k] = r.own;
        options[k] = std::move(r.others);
    }
    // Two neighbouring pieces read joined as one letter, and a run of two or
    // three characters that holds the halves of a round letter read as that
    // letter or as two letters one of them round: each is one change.
    std::vector<WordMend> mends;
    const std::vector<ocn::WornWordJoin> joins = ocn::wornJoinsOfWord(page, line, word, before);
    for (const ocn::WornWordJoin& w : joins)
        offer(options, mends, own, w.first, kWornPieces, w.record.codes[0], 0, w.distance, [&line, &word, &w] {
            const std::array<OCN_CHAR*, kWornPieces> run{word[w.first], word[w.first + 1]};
            ocn::joinRun(line, run, w.record);
        });
    const std::vector<ocn::RoundMend> rounds = ocn::roundMendsOf(page, line, word, before);
    for (const ocn::RoundMend& m : rounds)
        offer(options, mends, own, m.at, m.n, m.parts.front().codes[0], m.parts.size() > 1 ? m.parts[1].codes[0] : 0,
              m.distance, [&line, &word, &m] { ocn::putRoundMend(line, word, m); });
    std::vector<int> taken;
    {
        // (the dictionary held for the word's spellings only: post-processing
        // asks it of the word below)
        ocn::KnownWords dictionary;
        auto known = [&](const std::vector<uint16_t>& codes) {
            return lettersOf(codes) >= kLeastLetters && dictionary(codes);
        };
        taken = ocn::cheapestKnownSpelling(first, options, mostChanges, known);
    }
    if (taken.empty())
        return false;
    // Post-processing's own mend of the word first, where the word's
    // readings reach it: the cheapest spelling is often another known word
    // ("tho" where post-processing makes "the" of "thc"). (It is asked only
    // here: a word no spelling mends is left to post-processing as it is.)
    if (takeSuggestion(word, options, mostChanges))
        return true;
    // single characters first, then the mends from the last back, so that
    // the earlier characters stay where the word has them
    for (size_t k = 0; k < n; ++k)
        if (taken[k] >= 0 && options[k][static_cast<size_t>(taken[k])].join < 0)
            ocn::readFirstAs(word[k], options[k][static_cast<size_t>(taken[k])].code);
    for (size_t k = n; k-- > 0;)
        if (taken[k] >= 0)
            if (const int j = options[k][static_cast<size_t>(taken[k])].join; j >= 0)
                mends[static_cast<size_t>(j)].put();
    return true;
}

} // namespace

namespace ocn {

std::vector<int> cheapestKnownSpelling(const std::vector<uint16_t>& first,
                                       const std::vector<std::vector<WornWordReading>>& others, int mostChanges,
                                       const std::function<bool(const std::vector<uint16_t>&)>& known)
{
    // (a word whose every spelling would be passed over is left before its
    // spellings are walked)
    if (everySpellingHoldsAMark(first, others))
        return {};
    CheapestSpellings spellings(first, others, mostChanges);
    std::vector<uint16_t> codes;
    std::vector<int> taken;
    for (size_t looked = 0; looked < kMostLookups && spellings.next(codes, taken);) {
        if (charactersNoWordHolds(codes) > 0)
            continue;
        ++looked;
        if (known(codes))
            return taken;
    }
    return {};
}

bool suggestionWithinReadings(const std::vector<uint16_t>& read, const std::vector<uint16_t>& suggested,
                              int mostChanges, const std::function<bool(size_t, uint16_t)>& reaches)
{
    if (suggested.size() != read.size())
        return false;
    int changes = 0;
    for (size_t k = 0; k < read.size(); ++k) {
        if (suggested[k] == read[k])
            continue;
        ++changes;
        // (a mark no letter's reading reaches: post-processing reads it as
        // the letter its word wants)
        const bool mark = !asciiLetter(read[k]);
        if (mark ? !asciiLetter(suggested[k]) : !reaches(k, suggested[k]))
            return false;
    }
    return changes > 0 && changes <= mostChanges;
}

int wornLetterInBox(int code, bool xHeightBox)
{
    if (!asciiLetter(code))
        return 0;
    if (xHeightBox) {
        if (const int small = letterOfHeight(code, false))
            return small;
        return code == 'i' || code == 't' ? code : 0;
    }
    return xHeightLetter(static_cast<uint32_t>(code)) ? 0 : code;
}

void rereadWornWords(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight || lineImageMode(line) != 1 || !readingWornEnlargement())
        return;
    peng::WornSetScope wornSet;
    if (!wornSet.inForce())
        return;
    forEachWordMended(line, [&](const std::vector<OCN_CHAR*>& word, OCN_CHAR* before) {
        const std::vector<uint16_t> codes = codesOf(word);
        if (word.size() <= kLongestWord && word.size() >= kLeastCharacters && lettersOf(codes) >= kLeastLetters &&
            !knownWord(codes))
            reread(page, line, word, before);
    });
}

} // namespace ocn
