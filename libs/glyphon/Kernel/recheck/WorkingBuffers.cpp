// Working buffers of a sub-block's reading, the temporary word blanks of the
// spelling check and the code classes of the two readings' comparison.
#include "libs/glyphon/Kernel/recheck/WorkingBuffers.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CharSizeStat.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <utility>
#include <initializer_list>
#include <string_view>

namespace {

// The nType value by which RemoveRedundantResult picks the characters to free. No function here
// sets it.
constexpr int kTypeReplaced = 8;
// Upper bound for the typical error that kernelFlags compares distances with. An average of 2600
// is cut to 2000, so a character with distance 2100 does not count as low.
constexpr int kTypicalErrorCap = 2000;

// A 128-entry table with 1 for the listed entries and characters.
constexpr std::array<uint8_t, 128> byteTable(std::initializer_list<int> entries, std::string_view chars)
{
    // Starts all zero, so an entry not listed reads as 0. Both tables are constexpr variables, so
    // an index of 128 or more stops the build instead of writing past the array.
    std::array<uint8_t, 128> t{};
    for (int e : entries)
        t[static_cast<size_t>(e)] = 1;
    for (char c : chars)
        t[static_cast<unsigned char>(c)] = 1;
    return t;
}

// Single-byte codes (indexed by the negated code) that are symbols.
constexpr auto kSymbol = byteTable({0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 21, 22, 23, 24, 25},
                                   " !\"'()*+,-./:;<=>?@[\\]^_{|}~`");
// Letters and marks narrow enough to be read as parts of others.
constexpr auto kThinEnglish = byteTable({}, "!'(),-.1:;I[]^_fijlrt{|}~`");

struct Range {
    int first, last;
};
// Double-byte characters that look like Latin letters or digits, per code page.
constexpr Range kBig5Like[] = {{3, 3},     {7, 7},     {18, 19},   {22, 22},   {24, 25},   {33, 33},
                               {39, 41},   {52, 52},   {54, 57},   {119, 119}, {136, 137}, {275, 275},
                               {19365, 19366}, {19369, 19370}};
// BeEnglishLike takes all of these ranges, while BeChinglish stops below 6787 and so leaves out
// the last one.
constexpr Range kGbLike[] = {{565, 565},   {850, 850},   {1641, 1641}, {1869, 1869}, {2397, 2397}, {2458, 2458},
                             {2475, 2475}, {2759, 2759}, {2811, 2811}, {2948, 2948}, {6787, 6790}};
// Read by BeEnglishLike only. For the same code page BeChinglish goes by kChinglishKana and three
// single codes.
constexpr Range kJisLike[] = {{134, 135},   {201, 202},   {240, 240},   {263, 264},   {496, 496},
                              {1014, 1014}, {1135, 1135}, {1360, 1360}, {1531, 1531}, {1665, 1665},
                              {2156, 2156}, {2312, 2312}, {2838, 2838}, {3127, 3127}, {6683, 6686},
                              {7778, 7825}};
constexpr Range kKscLike[] = {{4026, 4026}, {4215, 4215}, {4326, 4326}, {4507, 4507}, {5067, 5067}, {5214, 5214},
                              {5273, 5273}, {5598, 5598}, {5778, 5778}, {5785, 5785}, {5831, 5831}, {5858, 5858},
                              {6306, 6306}, {6730, 6730}, {6745, 6745}, {7061, 7061}, {7127, 7127}, {7375, 7375},
                              {8131, 8131}, {8299, 8299}, {8442, 8442}};
// Kana indices that read like Latin letters.
constexpr int kChinglishKana[] = {114, 115, 116, 117, 134, 135, 149, 150, 161, 162, 163, 185,
                                  189, 190, 195, 196, 201, 202, 213, 214, 217, 218, 223, 224,
                                  229, 230, 231, 240, 247, 248, 249, 263, 264, 267, 269, 270};

// Both ends of a range belong to it, so a single code is written as a range with equal ends. The
// search is linear and does not depend on the order of the ranges.
template <size_t N>
bool inRanges(int code, const Range (&ranges)[N])
{
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [&](const Range& r) { return code >= r.first && code <= r.last; });
}

// Unlinks and frees the characters `drop` matches, line by line.
template <class Drop>
void freeChars(OCR_SUBBLOCK* s, Drop&& drop)
{
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
        for (OCR_CHAR** link = &l->lpChar; *link;) {
            // `link` is the address of the pointer that leads to `c`, either the line's head or
            // the previous character's lpNext, so removing the first character needs no case of
            // its own.
            OCR_CHAR* c = *link;
            if (!drop(c)) {
                // `link` advances only past a character that is kept. After a removal it already
                // leads to the successor, so several matches in a row are all dropped.
                link = &c->lpNext;
                continue;
            }
            *link = c->lpNext;
            // The successor is already joined to the line, so the record goes to char_free without
            // a pointer to characters that stay.
            c->lpNext = nullptr;
            char_free(c);
        }
}

// A temporary blank, or null when the pool is exhausted.
OCR_CHAR* temporaryBlank()
{
    OCR_CHAR* b = NewBlankChar();
    if (OCR_ALLOC_FAILED(b))
        return nullptr;
    // The mark tells this blank from others with the same code when
    // RemoveBlankCharacterForSpellingCheck runs.
    b->work_mark = 1;
    return b;
}

bool latinPieces(uint8_t mergeCounts)
{
    // The low nibble holds the total and the high nibble the part of it that counts. The integer
    // division asks for at least nine tenths: 0x9A gives 9 * 10 / 10 = 9 and passes, 0x89 gives 8
    // * 10 / 9 = 8 and fails. The zero test comes first to keep the division defined.
    const int all = mergeCounts & 0x0F;
    const int single = mergeCounts >> 4;
    return all != 0 && single * 10 / all > 8;
}

// Gathers the evidence for one character of the kernel's reading. Codes of zero or below can only
// become symbols, Latin look-alikes lose their firmness, and the remaining ideographs are judged
// by neighbours, attribute, pieces and distance. `prev` is null for the first character of a line.
uint32_t kernelFlags(const OCR_CHAR* c, const OCR_CHAR* prev, int typical)
{
    const int code = c->Code[0];
    const int codePage = nDudoLanguage;
    uint32_t flags = 0;
    if (c->cMark > 31)
        flags |= WCF_CJK_FIRM;
    if (code <= 0) {
        // The bound keeps the negated code within 0..126, inside the table.
        if (code > -127 && kSymbol[static_cast<size_t>(-code)])
            flags |= WCF_SYMBOL;
    } else if (BeEnglishLike(code, codePage)) {
        // Looking like a Latin letter outweighs a high cMark, so the firm flag set above is taken
        // back.
        flags = (flags & ~WCF_CJK_FIRM) | WCF_LATIN_LIKE;
    } else {
        const OCR_CHAR* next = c->lpNext;
        // Codes from -32 upwards are ideographs, the low symbol codes and the blank. A fixed
        // character is firm only between two such neighbours, so this rule never applies at either
        // end of a line.
        if (c->fixed_mark && prev && next && prev->Code[0] >= -32 && next->Code[0] >= -32)
            flags |= WCF_CJK_FIRM;
        if (get_attribute(OCR_ATTR_DOUBTFUL, c->attri, nullptr) == 0)
            flags |= WCF_UNMARKED;
        if (latinPieces(c->part_count))
            flags |= WCF_LATIN_PIECES;
        if (c->Distance[0] < typical)
            flags |= WCF_LOW_DISTANCE;
    }
    // Asked for every code, because BeChinglish also accepts the negative codes -14 to -11, which
    // are not in kSymbol.
    if (BeChinglish(code, codePage))
        flags |= WCF_CHINGLISH;
    return flags;
}

// Capacities of the character buffers handed out last, so that filling one
// never runs past its end when the sub-block has grown since (temporary
// blanks, inserted Latin characters). A buffer not listed is trusted.
struct BufferCapacities {
    // Filled by PrepareWorkingBufferForRecognitionResult and read by
    // RecordRecognitionResultToWorkingBuffer. The buffers are not owned, and an entry outlives its
    // buffer until it is overwritten.
    std::array<std::pair<const WORK_CHAR*, int>, 16> entries{};
    size_t next = 0;

    void remember(const WORK_CHAR* buffer, int records)
    {
        // An address may be handed out again after a free, so an existing entry takes the new
        // size. A second entry would leave the old size to be found first.
        for (auto& e : entries)
            if (e.first == buffer) {
                e.second = records;
                return;
            }
        entries[next] = {buffer, records};
        // Slots are reused in turn, so the seventeenth distinct buffer pushes out the first.
        next = (next + 1) % entries.size();
    }
    int of(const WORK_CHAR* buffer) const
    {
        for (const auto& e : entries)
            if (e.first == buffer)
                return e.second;
        return INT32_MAX;
    }
};

BufferCapacities& capacities()
{
    static BufferCapacities c;
    return c;
}

} // namespace

extern "C" {

int GetNumberOfCharacterInSubblock(OCR_SUBBLOCK* subBlock)
{
    int n = 0;
    recheck::forEachChar(subBlock, [&](OCR_CHAR*) { ++n; });
    return n;
}

int AddBlankCharacterForSpellingCheck(OCR_SUBBLOCK* subBlock)
{
    // Null gives 1 here, whereas the two removing functions below give 0.
    if (!subBlock)
        return 1;
    for (OCR_LINE* l = subBlock->lpLine; l; l = l->lpNext)
        if (OCR_CHAR* b = temporaryBlank()) {
            b->lpNext = l->lpChar;
            l->lpChar = b;
        }
    get_parameter_of_subblock(subBlock, &subBlock->AvgPara, nDudoLanguage);
    // With an average pitch of 20 the limit is 100: a gap of 100 is left alone and one of 101 gets
    // a blank. Without a positive pitch only the blanks at the line heads are added.
    const int gapLimit = 5 * subBlock->AvgPara.avg_pitch;
    if (gapLimit <= 0)
        return 1;
    const bool horizontal = subBlock->nKind == OCR_DIR_HORIZONTAL;
    for (OCR_LINE* l = subBlock->lpLine; l; l = l->lpNext)
        for (OCR_CHAR* c = l->lpChar; c && c->lpNext; c = c->lpNext) {
            OCR_CHAR* next = c->lpNext;
            // Overlapping neighbours give a negative gap and so no blank.
            const int gap = horizontal ? next->coord.left - c->coord.right : next->coord.top - c->coord.bottom;
            if (gap <= gapLimit)
                continue;
            OCR_CHAR* b = temporaryBlank();
            // When no blank can be had the line stays linked as it was, and the walk goes on to
            // the next gap.
            if (!b)
                continue;
            // The walk goes on from the next character, never from the blank:
            // its zero rectangle would open the same gap again.
            b->lpNext = next;
            c->lpNext = b;
            c = b;
        }
    return 1;
}

int RemoveBlankCharacterForSpellingCheck(OCR_SUBBLOCK* subBlock)
{
    if (!subBlock)
        return 0;
    // Both conditions are needed: a blank without the mark is part of the reading and stays.
    freeChars(subBlock, [](const OCR_CHAR* c) { return c->Code[0] == OCR_CODE_BLANK && c->work_mark == 1; });
    return 1;
}

int RemoveRedundantResult(OCR_SUBBLOCK* subBlock)
{
    if (!subBlock)
        return 0;
    // Working records point at these characters without owning them, so records of a replaced
    // character must not be followed after this call.
    freeChars(subBlock, [](const OCR_CHAR* c) { return c->nType == kTypeReplaced; });
    return 1;
}

int PrepareWorkingBufferForRecognitionResult(OCR_SUBBLOCK* subBlock, WORK_CHAR** chars, WORK_WORD** words)
{
    if (!subBlock)
        return 0;
    // Ten characters give 52 records. The surplus leaves room for blanks and letters that join the
    // sub-block before the buffer is filled.
    const int records = 2 * GetNumberOfCharacterInSubblock(subBlock) + 32;
    if (chars) {
        *chars = static_cast<WORK_CHAR*>(OCR_malloc(records * static_cast<int>(sizeof(WORK_CHAR))));
        if (*chars)
            capacities().remember(*chars, records);
    }
    if (words)
        *words = static_cast<WORK_WORD*>(OCR_malloc(records * static_cast<int>(sizeof(WORK_WORD))));
    // The result is 1 even when an allocation failed, so the caller has to test the pointers
    // themselves.
    return 1;
}

int RecordRecognitionResultToWorkingBuffer(OCR_SUBBLOCK* subBlock, WORK_CHAR* chars, int* count)
{
    if (!subBlock || !chars || !count)
        return 0;
    const bool latinReading = get_attribute(OCR_ATTR_DATA_TYPE, subBlock->attri, nullptr) < 8;
    int typical = 0;
    // The typical error serves only kernelFlags, so it is not worked out for the Latin engine's
    // reading.
    if (!latinReading) {
        get_average_error_count_per_sblk(subBlock, &typical);
        typical = std::min(typical, kTypicalErrorCap);
    }
    const int capacity = capacities().of(chars);
    int n = 0;
    for (OCR_LINE* l = subBlock->lpLine; l; l = l->lpNext) {
        const OCR_CHAR* prev = nullptr;
        // `prev` takes the current character before `c` moves on, and starts as null on each line.
        // Once the buffer is full, the remaining lines add nothing.
        for (OCR_CHAR* c = l->lpChar; c && n < capacity; prev = c, c = c->lpNext, ++n) {
            WORK_CHAR& w = chars[n];
            w.char_ = c;
            w.rect[0] = c->ori_coord.left;
            w.rect[1] = c->ori_coord.top;
            w.rect[2] = c->ori_coord.right;
            w.rect[3] = c->ori_coord.bottom;
            w.code = c->Code[0];
            w.ascii = GetValidAsciiCode(w.code);
            w.flags = 0;
            if (latinReading) {
                // Both codes mean a rejected character. The record then keeps -94 and '^' for
                // either, so later steps need to know one code only, while the character itself
                // keeps its -42.
                if (w.code == -94 || w.code == -42)
                    w.flags |= WCF_REJECTED;
                if (w.code == -42) {
                    w.code = -94;
                    w.ascii = '^';
                }
            } else {
                w.flags = kernelFlags(c, prev, typical);
            }
            // Zero would be a valid index, so "none" has to be -1. The fields class_, vote_score
            // and word_len are not written here and rely on the zero-filled buffer.
            w.link = -1;
            w.word_no = -1;
        }
    }
    *count = n;
    return 1;
}

char GetValidAsciiCode(int code)
{
    // The negated code is the ASCII character, so -65 gives 'A'. The blank, -32, falls outside and
    // reaches the default below with the same result.
    if (code >= -126 && code <= -33)
        return static_cast<char>(-code);
    switch (code) {
    case -2:
    case -3:
    case -8:
    case -10:
    case -24: return '.';
    default: return ' ';
    }
}

int BeEnglishLike(int code, int codePage)
{
    switch (codePage) {
    case DUDO_CODEPAGE_BIG5: return inRanges(code, kBig5Like);
    case DUDO_CODEPAGE_GB: return inRanges(code, kGbLike);
    case DUDO_CODEPAGE_JIS: return inRanges(code, kJisLike);
    case DUDO_CODEPAGE_KSC: return inRanges(code, kKscLike);
    default: return 0;
    }
}

int BeChinglish(int code, int codePage)
{
    if (codePage < DUDO_CODEPAGE_BIG5 || codePage > DUDO_CODEPAGE_KSC)
        return 0;
    // These four codes count under each of the accepted code pages, before the tables are asked.
    if (code >= -14 && code <= -11)
        return 1;
    switch (codePage) {
    // The bound cuts off the last two ranges of the table: 19365 is English-like but not
    // Chinglish.
    case DUDO_CODEPAGE_BIG5: return code < 19365 && inRanges(code, kBig5Like);
    case DUDO_CODEPAGE_GB: return code < 6787 && inRanges(code, kGbLike);
    case DUDO_CODEPAGE_KSC: return inRanges(code, kKscLike);
    default:
        return std::find(std::begin(kChinglishKana), std::end(kChinglishKana), code) != std::end(kChinglishKana) ||
               code == 1735 || code == 2136 || code == 2442;
    }
}

// The range test comes before the lookup, so a negative value, such as a sign-extended char, gives
// 0.
int BeThinEnglish(int byte) { return byte >= 0 && byte < 128 ? kThinEnglish[static_cast<size_t>(byte)] : 0; }

} // extern "C"
