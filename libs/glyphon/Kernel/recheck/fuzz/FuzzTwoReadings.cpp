// Arbitrary working buffers of a sub-block's two readings (codes, flags,
// rectangles, links, classes, words) through the evidence steps, the
// weighing and both repairs, on small sub-blocks of real characters; every
// record pool must get its records back.
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"
#include "libs/glyphon/Kernel/recheck/TwoReadings.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMaxRecords = 48;
constexpr int kMaxWords = 8;

using glyphonfuzz::signedWord;
using glyphonfuzz::word;

// The sub-block owns the lines and characters; each WORK_CHAR only points at one of them. `words`
// holds one element more than the reading has words.
struct Reading {
    OCR_SUBBLOCK* sblk = nullptr;
    std::vector<WORK_CHAR> chars;
    std::vector<WORK_WORD> words;
};

// One reading: per record a code, flags, a rectangle, a link, a class and
// whether its character ends its line; then a few words.
Reading readingFrom(const uint8_t*& p, const uint8_t* end)
{
    Reading r;
    r.sblk = subblock_alloc();
    if (OCR_ALLOC_FAILED(r.sblk)) {
        // A failed allocation is turned into null, so the caller can test the pointer plainly.
        r.sblk = nullptr;
        return r;
    }
    const int n = word(p, end) % (kMaxRecords + 1);
    OCR_LINE* line = nullptr;
    OCR_LINE** nextLine = &r.sblk->lpLine;
    OCR_CHAR** nextChar = nullptr;
    for (int i = 0; i < n; ++i) {
        // A line is opened only when another record needs it, so a line end marked on the last
        // record leaves no empty line behind.
        if (!line) {
            line = line_alloc();
            if (OCR_ALLOC_FAILED(line))
                break;
            *nextLine = line;
            nextLine = &line->lpNext;
            nextChar = &line->lpChar;
        }
        // If this fails, the characters built so far stay linked under the sub-block and are freed
        // with it.
        OCR_CHAR* c = char_alloc();
        if (OCR_ALLOC_FAILED(c))
            break;
        WORK_CHAR w{};
        w.code = signedWord(p, end);
        w.flags = static_cast<uint32_t>(word(p, end)) << 16 | word(p, end);
        // The four edges are drawn independently, so a rectangle may be empty or turned inside
        // out.
        for (int k = 0; k < 4; ++k)
            w.rect[k] = signedWord(p, end) % 400;
        // The link is not limited to the other reading's size, so the steps that follow it also
        // meet indices out of range.
        w.link = signedWord(p, end);
        // One word carries three values: the low three bits are the class, bit 3 ends the line and
        // the high byte is the vote score. 0x050A gives class 2, a line end and a score of 5.
        // Classes 5 to 7 lie beyond the documented 0..4.
        const uint16_t more = word(p, end);
        w.class_ = static_cast<int8_t>(more & 7);
        w.vote_score = static_cast<int8_t>(more >> 8);
        w.ascii = GetValidAsciiCode(w.code);
        w.word_no = -1;
        // The character repeats the record's code and rectangle, so both describe the same reading
        // when a repair works on the characters.
        c->Code[0] = w.code;
        c->nCandidate = 1;
        c->nType = w.code > 0 ? 1 : 4;
        c->ori_coord = c->coord = OCR_COORDINATE{w.rect[0], w.rect[1], w.rect[2], w.rect[3]};
        w.char_ = c;
        *nextChar = c;
        nextChar = &c->lpNext;
        r.chars.push_back(w);
        if (more & 8)
            line = nullptr;
    }
    const int nw = word(p, end) % (kMaxWords + 1);
    for (int k = 0; k < nw; ++k) {
        WORK_WORD w{};
        // The word's bounds are taken as they come, so they may be reversed or lie outside the
        // reading.
        w.first = signedWord(p, end);
        w.last = signedWord(p, end);
        w.split = signedWord(p, end);
        w.length = signedWord(p, end);
        const uint16_t bits = word(p, end);
        w.english = bits & 1;
        w.spans_lines = bits >> 1 & 1;
        w.thin = bits >> 2 & 1;
        r.words.push_back(w);
    }
    // The extra zeroed element gives data() an address even without words; the callers subtract it
    // from the count again.
    r.words.resize(r.words.size() + 1); // never an empty array
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // This runs once per process, so all inputs draw on the same pools and a record kept by one
    // would still be missing for the next.
    mem_init_bank();
    ResetMemoryManagementSystem();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    Reading C = readingFrom(p, end);
    Reading E = readingFrom(p, end);
    if (C.sblk && E.sblk) {
        WORK_CHAR* c = C.chars.data();
        WORK_CHAR* e = E.chars.data();
        const int nC = static_cast<int>(C.chars.size()), nE = static_cast<int>(E.chars.size());
        const int nCW = static_cast<int>(C.words.size()) - 1, nEW = static_cast<int>(E.words.size()) - 1;
        // With 3 and 4 records the sum is odd and the links from the input stay; with 4 and 4
        // FindClones sets them anew.
        const bool relink = (nC + nE) % 2 == 0; // keep the input's links half the time
        BePureChineseSubBlock(c, nC);
        MarkLongEnglishWordByEnglishEnglish(e, nE, E.words.data(), nEW, 6);
        if (relink)
            FindClones(c, nC, e, nE);
        // This step comes after the possible relinking, so it sees either the fresh links or the
        // arbitrary ones.
        TaggingEnglishResultByChineseResult(c, nC, e, nE);
        for (Reading* r : {&C, &E}) {
            const int n = static_cast<int>(r->chars.size());
            const int nw = static_cast<int>(r->words.size()) - 1;
            SpellingCheckByEnglishTrigram(r->chars.data(), n);
            TaggingByEnglishSpellingCheck(r->chars.data(), n, r->words.data(), nw);
            TaggingDigitArea(r->chars.data(), n, r->words.data(), nw);
        }
        // No page image exists here, so the view is null.
        DoubleCheckByInterchangeOpinions(e, nE, E.words.data(), nEW, c, nC, nullptr);
        AnalyseEnglishResult(e, nE);
        AnalyseChineseResult(c, nC);
        int chinese = 0, english = 0;
        GetAttributeOfRecognitionResult(c, nC, e, nE, &chinese, &english);
        // Scores of 20 Chinese and 80 English give sqrt(80 * 80) = 80 and repair the English
        // reading; 40 and 80 give sqrt(60 * 80), truncated to 69, and repair the Chinese one.
        if (InlineEnglishDecision(chinese, english) >= 75)
            RepareEnglishResult(c, nC, C.words.data(), nCW, e, nE);
        else
            RepareChineseResult(e, nE, E.words.data(), nEW, c, nC);
        // The replaced characters go only after the repair, and the working records are not used
        // from here on.
        RemoveRedundantResult(C.sblk);
        RemoveRedundantResult(E.sblk);
        UpdateInformationInSubblock(C.sblk);
    }
    // These frees stand outside the branch above, so a sub-block whose partner could not be
    // allocated is returned as well.
    if (C.sblk)
        subblock_free(C.sblk);
    if (E.sblk)
        subblock_free(E.sblk);
    if (!glyphonfuzz::poolsEmpty())
        std::abort();
    return 0;
}
