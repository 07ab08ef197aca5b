// Merging the Latin engine's reading of a stretch of a CJK line back into the
// kernel's characters: one overlapping result goes in front of the
// candidates, several replace the character, results in gaps are inserted.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <algorithm>
#include <span>

namespace {

constexpr int kMergedType = 10;
constexpr int8_t kSettled = 32;

struct Span {
    int start, end;
};

Span along(const OCR_CHAR& c, bool vertical)
{
    return vertical ? Span{c.ori_coord.top, c.ori_coord.bottom} : Span{c.ori_coord.left, c.ori_coord.right};
}

// Hangul syllables the Latin engine's reading never replaces on KSC pages.
bool keptSyllable(int code)
{
    return nDudoLanguage == DUDO_CODEPAGE_KSC &&
           (code == 2958 || code == 1570 || code == 1411 || code == 1429 || code == 1438);
}

// Makes `target` the Latin result: its fields, the line's link kept, the
// result's own component list not shared (the caller owns the results).
void takeResult(OCR_CHAR* target, const OCR_CHAR& result, int vertical, bool lookAlikes)
{
    OCR_CHAR* next = target->lpNext;
    *target = result;
    target->lpNext = next;
    target->lpCpnt = nullptr;
    target->rotated = static_cast<uint8_t>(vertical);
    if (lookAlikes)
        OCR_AppendOCRONresult(target);
    CreateNewComponent(target);
}

// A new character for the result linked after `after`; null when the pool is
// exhausted.
OCR_CHAR* insertResult(OCR_CHAR* after, const OCR_CHAR& result, int vertical)
{
    OCR_CHAR* c = char_alloc();
    if (OCR_ALLOC_FAILED(c))
        return nullptr;
    c->lpNext = after->lpNext;
    after->lpNext = c;
    takeResult(c, result, vertical, true);
    return c;
}

void freeComponents(OCR_CHAR* c)
{
    for (seg_component* p = c->lpCpnt; p;) {
        seg_component* next = p->lpNext;
        cpnt_free(p);
        p = next;
    }
    c->lpCpnt = nullptr;
}

// Puts r's code in front of c's candidates.
void putFirst(OCR_CHAR* c, int code)
{
    const int count = std::clamp(c->nCandidate, 0, static_cast<int32_t>(OCR_MAX_CANDIDATES));
    std::copy_backward(c->Code, c->Code + OCR_MAX_CANDIDATES - 1, c->Code + OCR_MAX_CANDIDATES);
    c->Code[0] = code;
    c->nCandidate = std::min(count + 1, static_cast<int>(OCR_MAX_CANDIDATES));
}

} // namespace

extern "C" {

int CreateNewComponent(OCR_CHAR* ch)
{
    if (!ch || ch->lpCpnt)
        return 1;
    seg_component* p = cpnt_alloc();
    if (OCR_ALLOC_FAILED(p))
        return 1;
    p->x1 = ch->coord.left;
    p->x2 = ch->coord.right;
    p->y1 = ch->coord.top;
    p->y2 = ch->coord.bottom;
    p->ox1 = ch->ori_coord.left;
    p->ox2 = ch->ori_coord.right;
    p->oy1 = ch->ori_coord.top;
    p->oy2 = ch->ori_coord.bottom;
    p->nRun = p->nPixel = ch->ori_coord.bottom - ch->ori_coord.top + 1;
    p->lpNext = p->lpNext2 = nullptr;
    ch->lpCpnt = p;
    return 1;
}

int compare_recognition_result(OCR_CHAR* before, OCR_CHAR* /*after*/, int runLength, int resultCount,
                               OCR_CHAR* results, int /*reserved*/, int vertical)
{
    if (!before || !results || resultCount <= 0)
        return 1;
    const std::span<const OCR_CHAR> latin(results, static_cast<size_t>(resultCount));
    const bool vert = vertical != 0;
    size_t j = 0;
    OCR_CHAR* prev = before;
    OCR_CHAR* c = before->lpNext;
    for (int n = 0; n < runLength && c; ++n, prev = c, c = c->lpNext) {
        const int code = c->Code[0];
        if (code == 0 || code == OCR_CODE_BLANK)
            continue;
        const Span cs = along(*c, vert);
        const size_t scanFirst = j;
        size_t m = j;
        int firstHit = -1, lastHit = -1;
        for (; m < latin.size(); ++m) {
            const Span rs = along(latin[m], vert);
            if (rs.start > cs.end)
                break;
            if (std::min(rs.end, cs.end) >= std::max(rs.start, cs.start)) {
                if (firstHit < 0)
                    firstHit = static_cast<int>(m);
                lastHit = static_cast<int>(m);
                if (rs.end >= cs.end) {
                    ++m;
                    break;
                }
            }
        }
        // Every result up to m is used up here: the later characters lie
        // beyond them.
        j = m;
        // Results in the gap before c (wholly before it) go in front of it,
        // in order: they were read where the kernel saw nothing.
        const size_t gapEnd = firstHit < 0 ? m : static_cast<size_t>(firstHit);
        OCR_CHAR* at = prev;
        for (size_t k = scanFirst; k < gapEnd; ++k)
            if (OCR_CHAR* added = insertResult(at, latin[k], vertical))
                at = added;
        if (firstHit < 0)
            continue;
        // A kept syllable uses up the results over it, so that none of them
        // comes back as an extra character beside it.
        if (keptSyllable(code))
            continue;
        if (firstHit == lastHit) {
            const OCR_CHAR& r = latin[static_cast<size_t>(firstHit)];
            c->rotated = static_cast<uint8_t>(vertical);
            if (r.Code[0] == OCR_CODE_REJECT)
                continue;
            if (code != r.Code[0]) {
                putFirst(c, r.Code[0]);
                OCR_AppendOCRONresult(c);
            }
            c->nType = kMergedType;
            c->cMark = kSettled;
            continue;
        }
        const auto hits = latin.subspan(static_cast<size_t>(firstHit), static_cast<size_t>(lastHit - firstHit + 1));
        if (std::all_of(hits.begin(), hits.end(), [](const OCR_CHAR& r) { return r.Code[0] == OCR_CODE_REJECT; }))
            continue;
        // The replaced character's components would belong to no list once
        // its record is overwritten: they are released first.
        freeComponents(c);
        takeResult(c, hits.front(), vertical, false);
        for (const OCR_CHAR& r : hits.subspan(1))
            if (OCR_CHAR* added = insertResult(c, r, vertical))
                c = added;
    }
    return 1;
}

} // extern "C"
