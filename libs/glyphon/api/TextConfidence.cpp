#include "libs/glyphon/api/TextConfidence.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/RecordPool.h"

#include <algorithm>

namespace glyphon {
namespace {

// The measures, chosen on drawn photographs that no test reads: a picture's
// blocks read a third or more of their characters as rejects, or signs far
// more than letters; text reads rejects for a few characters in a hundred
// and letters for most of the rest.
//
// Blocks of fewer characters are not judged alone: one or two characters
// read from a picture look like a page number.
constexpr int kJudgedCharacters = 4;
// More rejects than this share: the classifiers did not take it for text.
constexpr double kMostRejectedShare = 0.25;
// Fewer letters and digits than this share: signs read from texture.
constexpr double kLeastLetterShare = 0.3;
// A block holds words when it has at least this many characters, this many
// letters in a row and letters make at least this share of it: a picture's
// texture gives a short run of letter-like readings now and then, in blocks
// of a few characters or among many signs.
constexpr int kWordsCharacters = 8;
constexpr int kWordLetters = 3;
constexpr double kWordsLetterShare = 0.75;
// A worn or coarse page of text reads many of its letters as signs (a
// broken a as ";i", an e as "(^"), so fewer than kWordsLetterShare of its
// characters are letters; yet its readings still hold a run of
// kWordRunLetters letters or more every few characters (one in eight to
// one in twelve on the worst pages). A picture's texture gives such a run
// now and then: one in ninety characters at most in its blocks of five runs
// or more (its tiny blocks of a run or two are denser, and are not judged
// by this). A block with at least kWordRuns such runs, one in
// kCharactersPerWordRun characters or more, holds words too.
constexpr int kWordRunLetters = kWordLetters;
constexpr int kWordRuns = 5;
constexpr int kCharactersPerWordRun = 25;

bool isTextSubBlock(const OCR_SUBBLOCK& s) { return s.nKind == OCR_DIR_HORIZONTAL || s.nKind == OCR_DIR_VERTICAL; }

bool isSpacing(const OCR_CHAR& c)
{
    return c.nType == OCR_CHAR_TYPE_BLANK || c.nType == OCR_CHAR_TYPE_TAB || c.nType == OCR_CHAR_TYPE_RULE ||
           (c.nCandidate > 0 && (c.Code[0] == OCR_CODE_BLANK || c.Code[0] == OCR_CODE_TAB));
}

bool isRejected(const OCR_CHAR& c) { return c.nCandidate <= 0 || c.Code[0] == OCR_CODE_REJECT; }

// Letters and digits of the single-byte range, and every double-byte
// reading (an ideograph or kana is a reading of its own).
bool isLetter(const OCR_CHAR& c)
{
    const uint16_t code = Index_to_code(c.Code[0]);
    if (DBCS(code))
        return true;
    const int value = static_cast<int16_t>(code);
    const int byte = (value < 0 ? -value : value) & 0xFF;
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0xC0;
}

} // namespace

BlockReading OCR_MeasureBlockReading(const OCR_SUBBLOCK& subBlock)
{
    BlockReading r;
    for (const OCR_LINE* l = subBlock.lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext) {
        int run = 0;
        auto endRun = [&] {
            if (run >= kWordRunLetters)
                ++r.wordRuns;
            run = 0;
        };
        for (const OCR_CHAR* c = l->lpChar; !OCR_ALLOC_FAILED(c); c = c->lpNext) {
            if (isSpacing(*c)) {
                endRun();
                continue;
            }
            ++r.characters;
            if (isRejected(*c)) {
                ++r.rejected;
                endRun();
            } else if (isLetter(*c)) {
                ++r.letters;
                r.longestLetterRun = std::max(r.longestLetterRun, ++run);
            } else {
                endRun();
            }
        }
        endRun();
    }
    return r;
}

BlockConfidence OCR_JudgeBlockReading(const BlockReading& reading)
{
    if (reading.characters == 0)
        return BlockConfidence::Plausible;
    const double rejected = static_cast<double>(reading.rejected) / reading.characters;
    const double letters = static_cast<double>(reading.letters) / reading.characters;
    // Runs of letters this dense are words however many rejects lie
    // between them: a worn block that reads a third of its broken letters
    // as rejects is still text, and a picture never gives such runs.
    if (reading.wordRuns >= kWordRuns && reading.wordRuns * kCharactersPerWordRun >= reading.characters)
        return BlockConfidence::Words;
    if (reading.characters >= kJudgedCharacters && (rejected > kMostRejectedShare || letters < kLeastLetterShare))
        return BlockConfidence::Rejected;
    if (reading.characters >= kWordsCharacters && reading.longestLetterRun >= kWordLetters && rejected <= kMostRejectedShare && letters >= kWordsLetterShare)
        return BlockConfidence::Words;
    return BlockConfidence::Plausible;
}

namespace {

void emptySubBlock(OCR_SUBBLOCK& s)
{
    for (OCR_LINE* l = s.lpLine; !OCR_ALLOC_FAILED(l);) {
        OCR_LINE* next = l->lpNext;
        l->lpNext = nullptr;
        line_free(l);
        l = next;
    }
    s.lpLine = nullptr;
    s.nLineCount = 0;
}

template <class Fn>
void forEachTextSubBlock(PAGEINFO& page, Fn&& fn)
{
    for (OCR_BLOCK* b = page.lpBlock; !OCR_ALLOC_FAILED(b); b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
            if (isTextSubBlock(*s) && !OCR_ALLOC_FAILED(s->lpLine))
                fn(*s);
}

} // namespace
} // namespace glyphon

extern "C" int OCR_DropUnreadBlocks(PAGEINFO* page)
{
    using namespace glyphon;
    if (!page)
        return 0;
    bool pageHasWords = false;
    forEachTextSubBlock(*page, [&](OCR_SUBBLOCK& s) {
        pageHasWords = pageHasWords || OCR_JudgeBlockReading(OCR_MeasureBlockReading(s)) == BlockConfidence::Words;
    });
    int dropped = 0;
    forEachTextSubBlock(*page, [&](OCR_SUBBLOCK& s) {
        const BlockConfidence judged = OCR_JudgeBlockReading(OCR_MeasureBlockReading(s));
        if (judged == BlockConfidence::Words || (judged == BlockConfidence::Plausible && pageHasWords))
            return;
        emptySubBlock(s);
        ++dropped;
    });
    return dropped;
}
