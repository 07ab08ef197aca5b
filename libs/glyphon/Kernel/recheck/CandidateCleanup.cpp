// Candidate and code clean-up of a recognised page: the index patch and its
// reverse, the Hong Kong and Class II filters, candidates outside a
// sub-block's data type, high-half single-byte results and full-width Latin,
// and the marks of a Chinese or Japanese line as its language writes them.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/classify/CharacterCounts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

extern "C" {
int32_t StHiraGana = 0;
int32_t StKataKana = 0;
int32_t EndKana = 0;
}

namespace recheck {

int candidateCount(const OCR_CHAR* ch)
{
    return ch ? std::clamp(ch->nCandidate, 0, static_cast<int32_t>(OCR_MAX_CANDIDATES)) : 0;
}

int dataType(const uint8_t* attri)
{
    return std::max(get_attribute(OCR_ATTR_DATA_TYPE, attri, nullptr), 0);
}

} // namespace recheck

namespace {

using recheck::candidateCount;
using recheck::dataType;

enum { kAnyClass = 0x77, kIdeographs = 0x40, kTypeAll = 119, kFirstNonTextType = 4 };

// Character types whose candidates the data type filters. Types outside the
// table (a fresh record's -1 among them) are left alone rather than read past
// its end.
constexpr std::array<uint8_t, 20> kHasInvalidCandy{1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};

bool filtersCandidates(int charType)
{
    return charType >= 0 && charType < static_cast<int>(kHasInvalidCandy.size()) && kHasInvalidCandy[charType];
}

bool textDirection(const OCR_SUBBLOCK* s)
{
    return s->nKind == OCR_DIR_HORIZONTAL || s->nKind == OCR_DIR_VERTICAL;
}

int subBlockType(const uint8_t* attri) { return get_attribute(OCR_ATTR_TYPE, attri, nullptr); }

// Keeps the candidates `keep` accepts, in order with their distances.
template <class Keep>
int keepCandidates(OCR_CHAR* c, Keep&& keep)
{
    const int count = candidateCount(c);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (!keep(c->Code[i]))
            continue;
        c->Code[kept] = c->Code[i];
        c->Distance[kept] = c->Distance[i];
        ++kept;
    }
    c->nCandidate = kept;
    return kept;
}

void patchCodes(OCR_SUBBLOCK* s, int (*convert)(int, int))
{
    const int codePage = nDudoLanguage;
    recheck::forEachChar(s, [&](OCR_CHAR* c) {
        const int count = candidateCount(c);
        for (int i = 0; i < count; ++i)
            c->Code[i] = convert(codePage, c->Code[i]);
    });
}

void setKanaBounds()
{
    StHiraGana = IndexPatch(nDudoLanguage, 112);
    StKataKana = IndexPatch(nDudoLanguage, 195);
    EndKana = IndexPatch(nDudoLanguage, 280);
}

void filterByDataType(OCR_SUBBLOCK* s)
{
    // A sub-block without a data type (never set) allows nothing at all:
    // filtering it would wipe every reading, so it is left as it is.
    const int type = dataType(s->attri);
    if (type == kTypeAll || type <= 0)
        return;
    recheck::forEachChar(s, [&](OCR_CHAR* c) {
        if (!filtersCandidates(c->nType))
            return;
        if (keepCandidates(c, [&](int32_t code) { return valid_candidate(code, type) != 0; }) == 0) {
            c->Code[0] = OCR_CODE_REJECT;
            c->nCandidate = 1;
        }
    });
}

// Unlinks and frees the lines without characters of a text sub-block.
void dropEmptyLines(OCR_SUBBLOCK* s)
{
    if (subBlockType(s->attri) >= kFirstNonTextType)
        return;
    for (OCR_LINE** link = &s->lpLine; *link;) {
        OCR_LINE* l = *link;
        if (l->lpChar) {
            link = &l->lpNext;
            continue;
        }
        *link = l->lpNext;
        l->lpNext = nullptr;
        line_free(l);
    }
}

void dropEmptySubBlocks(OCR_BLOCK* b)
{
    if (get_attribute(OCR_ATTR_TABLE, b->attri, nullptr) == 1)
        return;
    for (OCR_SUBBLOCK** link = &b->lpSubBlock; *link;) {
        OCR_SUBBLOCK* s = *link;
        if (s->lpLine || subBlockType(s->attri) >= kFirstNonTextType) {
            link = &s->lpNext;
            continue;
        }
        *link = s->lpNext;
        s->lpNext = nullptr;
        subblock_free(s);
    }
}

void keepLowHalf(OCR_SUBBLOCK* s)
{
    recheck::forEachChar(s, [](OCR_CHAR* c) {
        if (keepCandidates(c, [](int32_t code) { return code > -128; }) == 0) {
            c->Code[0] = OCR_CODE_REJECT;
            c->Distance[0] = 32767;
            c->nCandidate = 1;
        }
    });
}

// One full-width range of a code page: codes first..last become base - code.
struct FullWidthRange {
    int first, last, base;
};
constexpr FullWidthRange kFullWidth[3][3] = {
    {{19546, 19555, 19498}, {19578, 19603, 19513}, {19604, 19629, 19507}}, // Big5
    {{6967, 6976, 6919}, {6984, 7009, 6919}, {7016, 7041, 6919}},          // GB
    {{6833, 6842, 6785}, {6850, 6875, 6785}, {6882, 6907, 6785}},          // JIS
};

// The colon and semicolon classes, which each code page writes at its
// language's width.
constexpr int kSemicolonClass = -4;
constexpr int kColonClass = -5;

// A code of the line's own script or its marks (an ideograph, a kana, a
// punctuation class), not a single-byte Latin character.
bool ownScript(int code)
{
    return code > 0 || (code < 0 && code > OCR_CODE_BLANK);
}

bool blank(const OCR_CHAR* c)
{
    return c->Code[0] == OCR_CODE_BLANK || c->nType == OCR_CHAR_TYPE_BLANK;
}

// The next character after c that is no blank (null at the line's end).
const OCR_CHAR* nextMark(const OCR_CHAR* c)
{
    const OCR_CHAR* after = c->lpNext;
    while (after && blank(after))
        after = after->lpNext;
    return after;
}

// The full-width parentheses of the page's code page: the classes of
// Simplified and Japanese text; Traditional text's own codes, the classes
// giving Big5 the forms of vertical text.
constexpr int kOpeningClass = -21;
constexpr int kClosingClass = -22;
constexpr uint16_t kBig5Opening = 0xA15D, kBig5Closing = 0xA15E;

int fullWidthParenthesis(bool opening)
{
    if (nDudoLanguage == DUDO_CODEPAGE_BIG5)
        return BIG5_to_index(opening ? kBig5Opening : kBig5Closing);
    return opening ? kOpeningClass : kClosingClass;
}

// The first character of a line that is no blank (null for none).
const OCR_CHAR* firstMark(const OCR_LINE* l)
{
    const OCR_CHAR* c = l ? l->lpChar : nullptr;
    while (c && blank(c))
        c = c->lpNext;
    return c;
}

// The last character of a line that is no blank (null for none).
const OCR_CHAR* lastMark(const OCR_LINE* l)
{
    const OCR_CHAR* last = nullptr;
    for (const OCR_CHAR* c = l ? l->lpChar : nullptr; c; c = c->lpNext)
        if (!blank(c))
            last = c;
    return last;
}

// Chinese and Japanese write a colon or semicolon between the characters of
// their own script full width, and the parentheses around them. Where the
// line broke between a mark and the word it follows, that word ends the
// line before (`previous`).
void widenColons(OCR_LINE* l, const OCR_LINE* previous)
{
    const OCR_CHAR* before = lastMark(previous); // the last character that is no blank
    for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
        if (blank(c))
            continue;
        if (c->Code[0] == -'(' || c->Code[0] == -')') {
            // A parenthesis between characters of the script, or between
            // one and the line's end.
            const OCR_CHAR* after = nextMark(c);
            const bool scriptBefore = before && ownScript(before->Code[0]);
            const bool scriptAfter = after && ownScript(after->Code[0]);
            if ((scriptBefore && (!after || scriptAfter)) || (!before && scriptAfter))
                c->Code[0] = fullWidthParenthesis(c->Code[0] == -'(');
        }
        if ((c->Code[0] == -':' || c->Code[0] == -';') && before && ownScript(before->Code[0])) {
            const OCR_CHAR* after = nextMark(c);
            if (!after || ownScript(after->Code[0]))
                c->Code[0] = c->Code[0] == -':' ? kColonClass : kSemicolonClass;
        }
        before = c;
    }
}

// The comma and the ideographic full stop classes, and the full stops that
// running Traditional text does not write between two ideographs: the
// full-width and the small full stop and the single-byte one.
constexpr int kCommaClass = -3;
constexpr int kIdeographicFullStopClass = -1;
constexpr int kFullWidthFullStopClass = -8;
constexpr int kSmallFullStopClass = -24;

bool big5Ideograph(int code) { return code >= BIG5_FIRST_COUNTED && code <= BIG5_LAST_COUNTED; }

bool fullStopDot(int code)
{
    return code == kFullWidthFullStopClass || code == kSmallFullStopClass || code == -'.';
}

// The middle row of the line's ideographs (their boxes' middle top and
// bottom); -1 when the line has none.
int ideographMiddle(const OCR_LINE* l)
{
    std::vector<int> tops, bottoms;
    for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
        if (big5Ideograph(c->Code[0])) {
            tops.push_back(c->ori_coord.top);
            bottoms.push_back(c->ori_coord.bottom);
        }
    if (tops.empty())
        return -1;
    const auto middleOf = [](std::vector<int>& v) {
        const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), mid, v.end());
        return *mid;
    };
    return (middleOf(tops) + middleOf(bottoms)) / 2;
}

// A quotation mark stands in the top part of a line, above the middle of
// its ideographs; an ideographic full stop reaches well below it (half of
// the ring in the Taiwan standard's cell middle, all of it at the cell's
// foot): by this share of its own height at least.
constexpr int kRingBelowMiddleShare = 4;

bool reachesBelow(const OCR_COORDINATE& box, int middle)
{
    return (box.bottom - middle) * kRingBelowMiddleShare >= box.bottom - box.top + 1;
}

// Running Traditional text writes the comma and the ideographic full stop,
// which small or brush type loses to look-alikes: a comma whose tail blurs
// into a dot is read as a full stop, and a ring set in the middle of the
// cell (as Taiwan's standard places it) whose thin top and bottom the
// binarisation lost is read as a quotation mark. A full-stop dot between two
// ideographs takes the comma (at a line's end or start the line broke
// between the dot and one of them); on a horizontal line, a quotation mark that
// reaches below the middle of the line's ideographs takes the ideographic
// full stop.
void traditionalMarks(OCR_LINE* l, bool horizontal, const OCR_LINE* previous)
{
    const int middle = horizontal ? ideographMiddle(l) : -1;
    const OCR_CHAR* before = lastMark(previous);
    for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
        if (blank(c))
            continue;
        const OCR_CHAR* after = nextMark(c);
        if (!after)
            after = firstMark(l->lpNext);
        if (fullStopDot(c->Code[0]) && before && big5Ideograph(before->Code[0]) && after &&
            big5Ideograph(after->Code[0]))
            c->Code[0] = kCommaClass;
        else if (c->Code[0] == -'"' && middle >= 0 && reachesBelow(c->ori_coord, middle))
            c->Code[0] = kIdeographicFullStopClass;
        before = c;
    }
}

} // namespace

extern "C" {

long valid_candidate(long code, long mask)
{
    long cls = kAnyClass;
    if (code < -122)
        cls = kAnyClass;
    else if (code <= -97)
        cls = 2;
    else if (code <= -91)
        cls = kAnyClass;
    else if (code <= -65)
        cls = 4;
    else if (code <= -58)
        cls = kAnyClass;
    else if (code <= -48)
        cls = 1;
    else if (code <= -1)
        cls = kAnyClass;
    else if (nDudoLanguage != DUDO_CODEPAGE_JIS)
        cls = kIdeographs;
    else if (code < 281)
        cls = kAnyClass;
    else if (code < StHiraGana)
        cls = kIdeographs;
    else if (code < StKataKana)
        cls = 0x20;
    else if (code > EndKana)
        cls = kAnyClass;
    else
        cls = 0x10;
    return cls & mask;
}

int ConvertToSingleByteEnglish(long* code)
{
    if (!code || nDudoLanguage > DUDO_CODEPAGE_JIS)
        return 1;
    for (const FullWidthRange& r : kFullWidth[nDudoLanguage])
        if (*code >= r.first && *code <= r.last) {
            *code = r.base - *code;
            break;
        }
    return 1;
}

int patch_index_for_AP_per_sblk(OCR_SUBBLOCK* subBlock)
{
    patchCodes(subBlock, IndexPatch);
    return 1;
}

int reverse_patch_index_for_AP_per_sblk(OCR_SUBBLOCK* subBlock)
{
    patchCodes(subBlock, IndexReversePatch);
    return 1;
}

int patch_index_for_AP(OCR_BLOCK* blocks)
{
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        if (textDirection(s))
            patchCodes(s, IndexPatch);
    });
    return 1;
}

int reverse_patch_index_for_AP(OCR_BLOCK* blocks)
{
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        if (textDirection(s))
            patchCodes(s, IndexReversePatch);
    });
    return 1;
}

int DisableHongKongFont_per_sblk(OCR_SUBBLOCK* subBlock, int hongKongSwitch)
{
    if (!subBlock || hongKongSwitch == 1 || nDudoLanguage != DUDO_CODEPAGE_BIG5)
        return 1;
    if (dataType(subBlock->attri) & kIdeographs)
        recheck::forEachChar(subBlock, OCR_RemoveHongKongCharacter);
    return 1;
}

int DisableHongKongFont(OCR_BLOCK* block, int hongKongSwitch)
{
    recheck::forEachSubBlock(block, [&](OCR_SUBBLOCK* s) { DisableHongKongFont_per_sblk(s, hongKongSwitch); });
    return 1;
}

int remove_Class_II_character_per_sblk(OCR_SUBBLOCK* subBlock, int filterSwitch)
{
    if (!subBlock || filterSwitch == 0)
        return 1;
    if (dataType(subBlock->attri) & kIdeographs)
        recheck::forEachChar(subBlock, OCR_RemoveClassIICharacter);
    return 1;
}

int remove_Class_II_character(OCR_BLOCK* block, int filterSwitch)
{
    recheck::forEachSubBlock(block, [&](OCR_SUBBLOCK* s) { remove_Class_II_character_per_sblk(s, filterSwitch); });
    return 1;
}

int remove_invalid_candidate_per_sblk(OCR_SUBBLOCK* subBlock)
{
    if (!subBlock)
        return 1;
    setKanaBounds();
    filterByDataType(subBlock);
    return 1;
}

int remove_invalid_candidate(OCR_BLOCK* block)
{
    setKanaBounds();
    recheck::forEachSubBlock(block, filterByDataType);
    recheck::forEachSubBlock(block, dropEmptyLines);
    for (OCR_BLOCK* b = block; b; b = b->lpNext)
        dropEmptySubBlocks(b);
    return 1;
}

int RemoveInvalidEnglishResultPerSubBlock(OCR_SUBBLOCK* subBlock)
{
    keepLowHalf(subBlock);
    return 1;
}

int RemoveInvalidEnglishResult(PAGEINFO* page)
{
    if (page && page->bForeignLanguage == 15)
        recheck::forEachSubBlock(page->lpBlock, keepLowHalf);
    return 1;
}

int WidenMarksOfChineseAndJapanese(OCR_BLOCK* blocks)
{
    if (nDudoLanguage != DUDO_CODEPAGE_BIG5 && nDudoLanguage != DUDO_CODEPAGE_GB &&
        nDudoLanguage != DUDO_CODEPAGE_JIS)
        return 1;
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        for (OCR_LINE *l = s->lpLine, *previous = nullptr; l; previous = l, l = l->lpNext) {
            widenColons(l, previous);
            if (nDudoLanguage == DUDO_CODEPAGE_BIG5)
                traditionalMarks(l, s->nKind == OCR_DIR_HORIZONTAL, previous);
        }
    });
    return 1;
}

int ConvertDoubleByteEnglishToSingleByte(OCR_BLOCK* blocks)
{
    recheck::forEachSubBlock(blocks, [](OCR_SUBBLOCK* s) {
        recheck::forEachChar(s, [](OCR_CHAR* c) {
            const int count = candidateCount(c);
            for (int i = 0; i < count; ++i) {
                long code = c->Code[i];
                ConvertToSingleByteEnglish(&code);
                c->Code[i] = static_cast<int32_t>(code);
            }
        });
    });
    return 1;
}

} // extern "C"
