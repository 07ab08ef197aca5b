#include "libs/glyphon/latin/driver/PartedMs.h"

#include "libs/glyphon/latin/driver/FirstReading.h"
#include "libs/glyphon/latin/driver/JoinedLetters.h"
#include "libs/glyphon/latin/driver/LineLetters.h"
#include "libs/glyphon/latin/driver/LineWords.h"
#include "libs/glyphon/latin/driver/PieceRuns.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/driver/WornFsAndCs.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Lines whose x-height is lower than this are left: their halves are too
// few pixels to tell from two letters.
constexpr int kLeastXHeight = 8;
constexpr uint16_t kM = 'm', kN = 'n', kR = 'r', kT = 't';
// What the right half of an m parted at its second shoulder reads as: its
// last stem, with the stub of the arch (an r, a t, an accent over an i) or
// without it.
constexpr std::u16string_view kStemReadings = u"ilrt1I\u00EC\u00ED\u00EE\u00EF";
// The halves stand at most this share of the x-height apart (at least a
// pixel): the hairline the wear took was no wider.
constexpr int kGapDen = 4, kGapLeast = 1;
// Both halves stand within the small letters' height, give or take this
// share of it (at least a pixel): the dot of an i, the ascender of an l
// and the tip of a t stand above it by more.
constexpr int kSlackDen = 6, kSlackLeast = 1;
// The joined box is an m's width: at least and at most these shares of the
// line's middle small letter's width (an m is about one and a half of
// them; a narrower pair is no m, a wider one holds more letters).
constexpr int kLeastWideNum = 5, kLeastWideDen = 4, kMostWideNum = 9, kMostWideDen = 4;
// The half read as n is an n's width: no wider than this share of the
// line's middle small letter (the n of a worn m is about an eighth wider
// than the line's letters, an n read from two letters' pieces a third and
// more).
constexpr int kHalfMostNum = 5, kHalfMostDen = 4;
// The line's letter widths are measured on at least this many letters.
constexpr size_t kLeastLetters = 3;
// Inside a word of a tightly set page letters stand at most this share of
// the x-height apart; a wider gap is a word space (the halves of an m stand
// closer, kGapDen).
constexpr int kCloseGapDen = 4;
// Joins tried in one word (the subsets of them are each tried).
constexpr size_t kMostJoins = 4;
static_assert(kMostJoins < 32, "a subset of the joins is the bits of an unsigned");
// A join makes a word of at least this many letters.
constexpr size_t kLeastWordLetters = 2;
// Words of more characters than this are not tried (a longer one is a line
// the cut ran together).
constexpr size_t kLongestWord = 24;

int widthOf(const OCN_RECT& r) { return r.right - r.left + 1; }

OCN_RECT unionOf(const OCN_RECT& a, const OCN_RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The middle width of the line's small letters of one x-height width (not
// m or w), or 0 when the line has too few.
int letterWidth(const OCN_LINE* line)
{
    constexpr std::string_view kNarrowOnes = "acenosuvxz";
    std::vector<int> widths;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        if (c->codes[0] > 0 && c->codes[0] < 0x80 && kNarrowOnes.find(static_cast<char>(c->codes[0])) != kNarrowOnes.npos)
            widths.push_back(widthOf(c->deskew_box));
    return widths.size() < kLeastLetters ? 0 : ocn::middleOf(widths);
}

// Whether the character stands within the small letters' height.
bool withinXHeight(const OCN_LINE* line, const OCN_CHAR* c)
{
    const int slack = std::max(kSlackLeast, line->x_height / kSlackDen);
    const int top = c->box.top - ocn::lineTopAt(line, c), foot = c->box.bottom - ocn::lineTopAt(line, c) + 1;
    return top >= line->baseline - line->x_height - slack && std::abs(foot - line->baseline) <= slack;
}

// Whether the two characters may be the halves of a parted m.
bool halvesOfM(const OCN_LINE* line, const OCN_CHAR* a, const OCN_CHAR* b, int wide)
{
    const uint16_t left = a->codes[0], right = b->codes[0];
    const bool readings = (left == kN && kStemReadings.find(static_cast<char16_t>(right)) != kStemReadings.npos) ||
        (left == kR && right == kN);
    if (!readings || !withinXHeight(line, a) || !withinXHeight(line, b))
        return false;
    if (b->deskew_box.left - a->deskew_box.right - 1 > std::max(kGapLeast, line->x_height / kGapDen))
        return false;
    if (widthOf((left == kN ? a : b)->deskew_box) * kHalfMostDen > wide * kHalfMostNum)
        return false;
    const int width = widthOf(unionOf(a->deskew_box, b->deskew_box));
    return width * kLeastWideDen >= wide * kLeastWideNum && width * kMostWideDen <= wide * kMostWideNum;
}

// The record of the two characters joined: the first's, over their boxes'
// union, followed by the character after the second (their components are
// the caller's to join).
OCN_CHAR joinedOf(OCN_CHAR* a, OCN_CHAR* b)
{
    OCN_CHAR joined = *a;
    joined.box = unionOf(a->box, b->box);
    joined.deskew_box = unionOf(a->deskew_box, b->deskew_box);
    joined.overlap = a->overlap || b->overlap;
    joined.next = b->next;
    return joined;
}

// Whether the two characters read together as an m, or as no letter at all
// (the recogniser refuses most m's parted so, a column of paper in their
// shoulder); two that read together as another letter are its pieces.
bool readsAsM(OCN_IMAGE* page, OCN_LINE* line, OCN_CHAR* a, OCN_CHAR* b, OCN_CHAR* before)
{
    const std::array<OCN_CHAR*, 2> pair{a, b};
    ocn::ChainedComponents chain(pair);
    OCN_CHAR joined = joinedOf(a, b);
    joined.cpnt_list = chain.head();
    const std::vector<uint16_t> letters = ocn::lettersOfBox(page, line, joined, joined.box, joined.deskew_box, before);
    return letters.empty() || std::find(letters.begin(), letters.end(), kM) != letters.end();
}

// The word's codes with the joins of `chosen` (a bit for each of `joins`,
// the first character of each pair) read as m's, and the characters of
// `ts` as t's.
std::vector<uint16_t> codesWith(const std::vector<OCN_CHAR*>& word, const std::vector<size_t>& joins, unsigned chosen,
                                const std::vector<OCN_CHAR*>& ts)
{
    std::vector<uint16_t> codes;
    for (size_t k = 0; k < word.size(); ++k) {
        const auto j = std::find(joins.begin(), joins.end(), k);
        if (j != joins.end() && (chosen >> static_cast<unsigned>(j - joins.begin()) & 1u)) {
            codes.push_back(kM);
            ++k;
            continue;
        }
        codes.push_back(std::find(ts.begin(), ts.end(), word[k]) != ts.end() ? kT : word[k]->codes[0]);
    }
    return codes;
}

// Whether the chosen joins keep apart (no character in two of them).
bool apart(const std::vector<size_t>& joins, unsigned chosen)
{
    for (size_t a = 0; a < joins.size(); ++a)
        for (size_t b = a + 1; b < joins.size(); ++b)
            if ((chosen >> a & 1u) && (chosen >> b & 1u) && joins[b] <= joins[a] + 1)
                return false;
    return true;
}

// The fewest joins that make the word known, with or without `ts`: the
// chosen joins (0 for none) and whether the t's are needed.
struct Choice {
    unsigned joins = 0;
    bool withTs = false;
};

// Whether the codes spell a word of at least kLeastLetters letters the
// dictionary knows: it knows every letter alone, and a lone m is as much
// the n and stem of a word cut short.
bool spellsKnownWord(const std::vector<uint16_t>& codes)
{
    const auto letters = std::count_if(codes.begin(), codes.end(), [](uint16_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x17F);
    });
    return static_cast<size_t>(letters) >= kLeastWordLetters && ocn::knownWord(codes);
}

Choice knownJoins(const std::vector<OCN_CHAR*>& word, const std::vector<size_t>& joins,
                  const std::vector<OCN_CHAR*>& ts)
{
    Choice best;
    int fewest = 0;
    for (unsigned chosen = 1; chosen < (1u << joins.size()); ++chosen) {
        const int count = std::popcount(chosen);
        if ((best.joins != 0 && count >= fewest) || !apart(joins, chosen))
            continue;
        if (spellsKnownWord(codesWith(word, joins, chosen, {})))
            best = {chosen, false};
        else if (!ts.empty() && spellsKnownWord(codesWith(word, joins, chosen, ts)))
            best = {chosen, true};
        else
            continue;
        fewest = count;
    }
    return best;
}

// Joins the parted m's of the characters of `span` (`before` the one ahead
// of it) that make it a word the dictionary knows and does not as read.
// True when it joined any.
bool mendSpan(OCN_IMAGE* page, OCN_LINE* line, const std::vector<OCN_CHAR*>& span, OCN_CHAR* before, int wide)
{
    if (span.size() <= 1 || span.size() > kLongestWord || ocn::knownWord(ocn::codesOf(span)))
        return false;
    std::vector<size_t> joins;
    for (size_t k = 0; k + 1 < span.size() && joins.size() < kMostJoins; ++k)
        if (halvesOfM(line, span[k], span[k + 1], wide))
            joins.push_back(k);
    if (joins.empty())
        return false;
    std::erase_if(joins, [&](size_t k) { return !readsAsM(page, line, span[k], span[k + 1], k ? span[k - 1] : before); });
    if (joins.empty())
        return false;
    const std::vector<OCN_CHAR*> ts = ocn::hookedTsOf(page, line, span, before);
    const Choice choice = knownJoins(span, joins, ts);
    if (choice.joins == 0)
        return false;
    if (choice.withTs)
        for (OCN_CHAR* t : ts)
            ocn::readFirstAs(t, kT);
    // From the last join back, so that the earlier pairs stay where the
    // span has them.
    for (size_t a = joins.size(); a-- > 0;) {
        if (!(choice.joins >> a & 1u))
            continue;
        const std::array<OCN_CHAR*, 2> pair{span[joins[a]], span[joins[a] + 1]};
        OCN_CHAR joined = joinedOf(pair[0], pair[1]);
        std::fill(std::begin(joined.codes), std::end(joined.codes), uint16_t{0});
        joined.codes[0] = kM;
        ocn::joinRun(line, pair, joined);
    }
    return true;
}

// The word's runs of characters standing closer than a word space of a
// tightly set page: the page read again darkened at its own scale sets
// words as close as a third of the x-height, where a word ends for the
// passes, so a word of it may be two or three ("thegreat").
std::vector<std::vector<OCN_CHAR*>> closeRunsOf(const std::vector<OCN_CHAR*>& word, const OCN_LINE* line)
{
    std::vector<std::vector<OCN_CHAR*>> runs(1);
    for (size_t k = 0; k < word.size(); ++k) {
        if (k > 0 && word[k]->deskew_box.left - word[k - 1]->deskew_box.right - 1 > line->x_height / kCloseGapDen)
            runs.emplace_back();
        runs.back().push_back(word[k]);
    }
    return runs;
}

} // namespace

namespace ocn {

void joinPartedMs(OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || line->x_height < kLeastXHeight ||
        (readingWornEnlargement() && !readingWornPageAtOwnScale()))
        return;
    const int wide = letterWidth(line);
    if (wide <= 0)
        return;
    forEachWordMended(line, [&](const std::vector<OCN_CHAR*>& word, OCN_CHAR* before) {
        if (mendSpan(page, line, word, before, wide))
            return;
        const auto runs = closeRunsOf(word, line);
        if (runs.size() <= 1)
            return;
        // From the last run back: a join frees the second character of its
        // pair, which no earlier run holds.
        for (size_t r = runs.size(); r-- > 0;)
            mendSpan(page, line, runs[r], r > 0 ? runs[r - 1].back() : before, wide);
    });
}

} // namespace ocn
