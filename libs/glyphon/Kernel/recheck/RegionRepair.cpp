// Patching the kept reading of a CJK sub-block with the confident parts of
// the other: confirmed English words and sure English runs go into the
// kernel's reading, settled CJK runs into the Latin engine's. The working
// buffers steer the edits; the edits are made on the real character lists.
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/recheck/TwoReadings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kBlank = -32;
// Marks a target character whose place a region has taken over. The record stays in its line's
// list, since nothing here unlinks it.
constexpr int kTypeReplaced = 8;
constexpr int kBlankDistance = 10000;
// Voted records at or below this score do not make a short run worth taking.
constexpr int kWeakVote = 23;

bool has(const WORK_CHAR& r, uint32_t flags) { return (r.flags & flags) != 0; }
// Links are indices into the other reading's working buffer, and -1 stands for no partner, so each
// link is tested before it is used as an index.
bool validLink(int link, int n) { return link >= 0 && link < n; }

using Regions = std::vector<std::pair<int, int>>;

} // namespace

extern "C" {

// Enters the first code of src as a candidate of dst and takes over its type; with withRect both
// rectangles follow. A negative candidate count is treated as 0, so -1 becomes 1, and a full list
// keeps its count.
int UpdateCharacterInformation(OCR_CHAR* src, OCR_CHAR* dst, int withRect)
{
    if (!src || !dst)
        return 0;
    OCR_InsertCandidate(dst->Code, 0, 0, src->Code[0], 0, 0);
    if (dst->nCandidate < OCR_MAX_CANDIDATES)
        dst->nCandidate = std::max(dst->nCandidate, 0) + 1;
    dst->nType = src->nType;
    if (withRect) {
        dst->coord = src->coord;
        dst->ori_coord = src->ori_coord;
    }
    return 1;
}

// Puts characters first..last of A into B's list over the span B[lo..hi] they cover. Mode 0 finds
// the span through A's links, mode 1 through B's links back into A. With region 5..7 and partners
// 9 and 11, B[9] receives A[5], new records for A[6] and A[7] follow it, and B[10] and B[11] are
// marked replaced. It returns 0 when no untaken partner exists.
int RepareResultByConfirmedRegion(WORK_CHAR* A, int nA, WORK_CHAR* B, int nB, int first, int last, int mode)
{
    if (!A || !B || first < 0 || last >= nA || first > last)
        return 0;
    int lo = 32767, hi = -32767;
    if (mode == 0) {
        for (int k = first; k <= last; ++k) {
            const int L = A[k].link;
            if (validLink(L, nB) && !has(B[L], WCF_TAKEN)) {
                lo = std::min(lo, L);
                hi = std::max(hi, L);
            }
        }
    } else {
        for (int j = 0; j < nB; ++j) {
            const int L = B[j].link;
            if (L >= first && L <= last && !has(B[j], WCF_TAKEN)) {
                lo = std::min(lo, j);
                hi = std::max(hi, j);
            }
        }
    }
    // Without a partner lo and hi keep their crossed start values, which makes the span negative.
    if (hi - lo + 1 < 1)
        return 0;
    // The region's first character takes the place of the first covered one.
    OCR_CHAR* cur = B[lo].char_;
    // Tested before the first edit, so a refusal leaves both readings as they were.
    if (!cur || !A[first].char_)
        return 0;
    A[first].flags |= WCF_TAKEN;
    A[first].link = static_cast<int16_t>(lo);
    UpdateCharacterInformation(A[first].char_, cur, 1);
    bool complete = true;
    for (int k = first + 1; k <= last; ++k) {
        // Set even for characters that cannot be inserted, so that later runs do not pick up the
        // region again.
        A[k].flags |= WCF_TAKEN;
        A[k].link = -1;
        if (!complete || !A[k].char_)
            continue;
        OCR_CHAR* ch = char_alloc();
        if (OCR_ALLOC_FAILED(ch)) {
            complete = false; // what was inserted stays
            continue;
        }
        UpdateCharacterInformation(A[k].char_, ch, 1);
        ch->lpNext = cur->lpNext;
        cur->lpNext = ch;
        cur = ch;
    }
    // Keeps the word space that followed the region in A. The new blank borrows the rectangles of
    // the last character put in.
    if (complete && last < nA - 1 && A[last + 1].char_ && A[last + 1].char_->Code[0] == kBlank) {
        OCR_CHAR* blank = char_alloc();
        if (!OCR_ALLOC_FAILED(blank)) {
            blank->nCandidate = 1;
            blank->Code[0] = kBlank;
            blank->Distance[0] = kBlankDistance;
            blank->nType = 0;
            blank->coord = cur->coord;
            blank->ori_coord = cur->ori_coord;
            blank->lpNext = cur->lpNext;
            cur->lpNext = blank;
        }
    }
    for (int j = lo + 1; j <= hi; ++j) {
        if (B[j].char_)
            B[j].char_->nType = kTypeReplaced;
        std::memset(&B[j], 0, sizeof B[j]);
        B[j].flags = WCF_TAKEN;
        // The cleared link would be 0, a valid index, hence -1.
        B[j].link = -1;
    }
    return 1;
}

// Confirmed words go first and mark their characters taken, so the run search after them finds
// only what no word has covered.
int RepareChineseResult(WORK_CHAR* E, int nE, WORK_WORD* EW, int nEW, WORK_CHAR* C, int nC)
{
    if (!E || !EW || !C)
        return 0;
    for (int w = 0; w < nEW; ++w) {
        const WORK_WORD& word = EW[w];
        if (!word.english)
            continue;
        // A word broken across two lines is put in as two regions: first 10, split 13 and last 17
        // give 10..13 and 14..17.
        if (word.spans_lines && word.split >= word.first && word.split < word.last) {
            RepareResultByConfirmedRegion(E, nE, C, nC, word.first, word.split, 0);
            RepareResultByConfirmedRegion(E, nE, C, nC, word.split + 1, word.last, 0);
        } else {
            RepareResultByConfirmedRegion(E, nE, C, nC, word.first, word.last, 0);
        }
    }
    Regions runs;
    try {
        for (int i = 0; i < nE;) {
            if (E[i].class_ != 4 || has(E[i], WCF_TAKEN)) {
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < nE && E[j].class_ >= 4 && !has(E[j], WCF_TAKEN))
                ++j;
            if (j >= nE)
                break; // a run without an end is not used
            // Runs of four or more are accepted outright. A shorter one is dropped only if every
            // character has a low vote or a partner flagged WCF_CHINGLISH; votes of 10, 30 and 12
            // without such partners pass because of the 30.
            bool weak = j - i < 4;
            for (int k = i; k < j && weak; ++k) {
                const bool lowVote = has(E[k], WCF_VOTED) && static_cast<uint8_t>(E[k].vote_score) <= kWeakVote;
                const bool onChinglish = validLink(E[k].link, nC) && has(C[E[k].link], WCF_CHINGLISH);
                weak = lowVote || onChinglish;
            }
            if (!weak)
                runs.emplace_back(i, j - 1);
            i = j;
        }
    } catch (...) {
        return 1; // without the region list only the words are put in
    }
    // Done after the scan because the repair changes flags and links the scan reads.
    for (const auto& [first, last] : runs)
        RepareResultByConfirmedRegion(E, nE, C, nC, first, last, 1);
    return 1;
}

// Looks for runs where C has class 0 or 1 and the linked E record class 2 or lower. Blanks and
// unlinked characters count as 4 and so end a run. A run needs two characters and an end before
// nC.
int RepareEnglishResult(WORK_CHAR* C, int nC, WORK_WORD* CW, int /*nCW*/, WORK_CHAR* E, int nE)
{
    if (!C || !CW || !E)
        return 0;
    auto x = [&](int i) { return C[i].code == kBlank ? 4 : C[i].class_; };
    auto y = [&](int i) { return validLink(C[i].link, nE) ? E[C[i].link].class_ : 4; };
    Regions runs;
    try {
        for (int i = 0; i < nC;) {
            if (!(x(i) < 2 && y(i) < 3)) {
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < nC && !(x(j) > 1 || y(j) > 2))
                ++j;
            if (j >= nC)
                break;
            if (j - i >= 2)
                runs.emplace_back(i, j - 1);
            i = j;
        }
    } catch (...) {
        return 1;
    }
    for (const auto& [first, last] : runs)
        RepareResultByConfirmedRegion(C, nC, E, nE, first, last, 1);
    return 1;
}

// Recomputes sizes and counts from the lists, which the repairs change without updating them.
// Rectangles are inclusive: left 10 and right 19 give width 10. Blanks and replaced characters
// still in a list are counted too.
int UpdateInformationInSubblock(OCR_SUBBLOCK* subBlock)
{
    if (!subBlock)
        return 0;
    int lines = 0;
    for (OCR_LINE* l = subBlock->lpLine; l; l = l->lpNext) {
        int n = 0;
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
            c->nWidth = c->coord.right - c->coord.left + 1;
            c->nHeight = c->coord.bottom - c->coord.top + 1;
            ++n;
        }
        l->nCharCount = n;
        ++lines;
    }
    subBlock->nLineCount = lines;
    return 1;
}

} // extern "C"
