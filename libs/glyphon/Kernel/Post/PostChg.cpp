// Candidate promotion and word forming.
#include "libs/glyphon/Kernel/Post/PostChg.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The classifier's table reaches the neighbour lists through this part.
[[maybe_unused]] const bool offeredToClassifier =
    (recog_offer_neighbour_relation(GetRelationFromNeighborhood), true);

constexpr int32_t kHo = 7064, kKi = 2970; // ホ and the ideograph that looks like it

bool isIdeograph(int32_t index)
{
    return index >= 281 && index <= 6629;
}

// First places an ideograph never takes on a Japanese page.
bool guardsFirstPlace(int32_t index)
{
    return (index >= 7006 && index <= 7091) || index == 6657 || (index >= 6912 && index <= 6994) || index < 0;
}

// Bounds the stored count to the size of Code, so loops over the candidates stay inside the array
// whatever the record holds.
int32_t clampedCount(const OCR_CHAR& ch)
{
    return std::clamp(ch.nCandidate, 0, static_cast<int32_t>(MAX_RESULT_CAND));
}

// PushIndex passes both as false, PushIndexOcrChar both as true; otherwise the two forms share
// promote.
struct PromotionStyle {
    bool raiseOnly;   // the record form keeps a better reliability
    bool hoException; // the record form lets 木 displace ホ
};

void markPromoted(OCR_CHAR& ch, bool raiseOnly)
{
    if (!raiseOnly || ch.cMark < POST_PROMOTED_MARK)
        ch.cMark = POST_PROMOTED_MARK;
}

// Puts index at place order of the candidate list. 1 also covers requests that needed no change; 0
// means a fixed first place or an order past the list.
int32_t promote(OCR_CHAR* ch, int order, int32_t index, PromotionStyle style)
{
    if (order == 0 && DonotChangeAnyMore(ch))
        return 0;
    // On a Japanese page an ideograph aimed at a guarded first place lands second: index 300 with
    // order 0 against first candidate 7010 goes to place 1. Orders below -1 skip this test and
    // become 0 next.
    if (ch && order >= -1 && nMyRecogLanguage == JAPANESE_SJIS && isIdeograph(index) && ch->nCandidate > 0 &&
        guardsFirstPlace(ch->Code[0]) && !(style.hoException && index == kKi && ch->Code[0] == kHo))
        order = 1;
    if (order < 0)
        order = 0;
    // An order past the list is refused rather than written out of bounds.
    if (order >= MAX_RESULT_CAND)
        return 0;
    if (!ch)
        return 1;
    int32_t count = clampedCount(*ch);
    // Searches only the valid candidates, so place equals count when index is not in the list yet.
    const int32_t* found = std::find(ch->Code, ch->Code + count, index);
    const auto place = static_cast<int>(found - ch->Code);
    if (place == 0 && count > 0) {
        markPromoted(*ch, style.raiseOnly);
        return 1;
    }
    if (place < count) {
        // A candidate is only ever moved up: one at place 2 asked for order 3 stays where it is.
        if (order >= place)
            return 1;
        // The shift ends at the old place and overwrites it, so no duplicate arises: from place 3
        // to 1, the entries at 1 and 2 move to 2 and 3.
        PushIndex1OcrChar(ch, order, place, index);
    } else {
        // A full list does not grow; the shift then pushes out its last candidate.
        if (count < MAX_RESULT_CAND)
            ++count;
        ch->nCandidate = count;
        PushIndex1OcrChar(ch, order, count - 1, index);
    }
    if (order == 0) {
        markPromoted(*ch, style.raiseOnly);
        ch->flags |= 1u;
    }
    return 1;
}

} // namespace

extern "C" {

int32_t DonotChangeAnyMore(const OCR_CHAR* character)
{
    return character && character->fixed_mark ? 1 : 0;
}

int32_t PushIndex(POSTLIST* cursor, int order, int32_t index)
{
    return promote(cursor ? cursor->ch : nullptr, order, index, {false, false});
}

int32_t PushIndexOcrChar(OCR_CHAR* character, int order, int32_t index)
{
    return promote(character, order, index, {true, true});
}

int32_t PushChOcrChar(OCR_CHAR* character, int order, uint16_t code)
{
    return PushIndexOcrChar(character, order, Code_to_index(code));
}

int32_t PushCh(POSTLIST* cursor, int order, uint16_t code)
{
    return PushChOcrChar(cursor ? cursor->ch : nullptr, order, code);
}

void PushIndex1OcrChar(OCR_CHAR* character, int from, int to, int32_t index)
{
    if (!character || from < 0 || from > to || to >= MAX_RESULT_CAND)
        return;
    // The ranges overlap, so the copy runs from the top down. With from 1 and to 3, Code[2] goes
    // to 3 and Code[1] to 2; the old Code[3] is lost.
    std::copy_backward(character->Code + from, character->Code + to, character->Code + to + 1);
    character->Code[from] = index;
}

void PushIndex1(POSTLIST* cursor, int from, int to, int32_t index)
{
    PushIndex1OcrChar(cursor ? cursor->ch : nullptr, from, to, index);
}

void SwitchCh(POSTLIST* cursor, int first, int second)
{
    OCR_CHAR* ch = cursor ? cursor->ch : nullptr;
    if (!ch || DonotChangeAnyMore(ch) || first == second || first < 0 || second < 0 ||
        first >= MAX_RESULT_CAND || second >= MAX_RESULT_CAND)
        return;
    std::swap(ch->Code[first], ch->Code[second]);
}

// ordinals[0] is the number of positions and ordinals[i + 1] the candidate place to read at cursor
// i. Returns how many codes were collected, fewer than asked when a position stops the word. word
// needs room for two bytes per position plus two for the end.
int32_t CollectCodes(const POSTLIST* cursors, int32_t* ordinals, uint8_t* word, uint16_t* codes,
                     int32_t* indexes, void*, void*)
{
    if (!cursors || !ordinals || ordinals[0] < 0 || ordinals[0] > MAX_WRD)
        return 0;
    const int n = ordinals[0];
    bool lower[MAX_WRD] = {};
    for (int i = 0; i < n; ++i) {
        // A negative ordinal asks for lower case at the place of its absolute value: -2 reads
        // place 2. The sign is removed in the caller's array, so it is noted here first.
        lower[i] = ordinals[i + 1] < 0;
        ordinals[i + 1] = ordinals[i + 1] < 0 ? -ordinals[i + 1] : ordinals[i + 1];
    }
    int i = 0;
    uint16_t previous = 0;
    for (; i < n; ++i) {
        const OCR_CHAR* ch = cursors[i].ch;
        const int32_t ordinal = ordinals[i + 1];
        if (!ch || clampedCount(*ch) <= ordinal)
            break;
        const int32_t index = ch->Code[ordinal];
        if (indexes)
            indexes[i] = index;
        if (index == 0)
            break;
        uint16_t code = IndexToCode(index);
        if (code <= 0xFF) {
            if (ConvertToFullWidth(nullptr, &code) != 0 && lower[i])
                ConvertToLowerCase(nullptr, &code);
            // A code that stays single-byte gets a high byte of 0x20: 0x41 is stored as 0x20 0x41,
            // since a leading zero byte would read as the end of the word.
            if (code <= 0xFF)
                code |= 0x2000;
        }
        // The iteration mark repeats the character before it.
        if (nMyRecogLanguage == JAPANESE_SJIS && i > 0 && code == 0x8158)
            code = previous;
        // Holds the code after replacement, so several iteration marks in a row all repeat the
        // same character.
        previous = code;
        if (codes)
            codes[i] = code;
        if (word) {
            word[2 * i] = static_cast<uint8_t>(code >> 8);
            word[2 * i + 1] = static_cast<uint8_t>(code & 0xFF);
        }
    }
    if (word)
        word[2 * i] = word[2 * i + 1] = 0;
    return i;
}

// Gathers the characters that connect to either neighbour's first candidate, a union rather than
// an intersection. *list must be a block OCR_realloc accepts and may move, so callers have to use
// the updated pointer. A result of 1 with *count 0 means no relation was found.
int32_t GetRelationFromNeighborhood(const OCR_CHAR* previous, const OCR_CHAR* next, OCR_CHAR* character,
                                    OCR_PAGE_IMAGE* page, int32_t* count, int16_t** list, int addOwn)
{
    const POST_CNCT& table = Post_SimCnct;
    if (!table.pOffsets || !table.pEntries || !count || !list)
        return 0;
    *count = 0;
    if (!character)
        return 0;
    std::vector<int16_t> found;
    if (previous && previous->nCandidate > 0) {
        const int32_t a = previous->Code[0];
        if (a > 0 && a - 1 < table.nRows) {
            const uint32_t* off = table.pOffsets;
            // Offsets count bytes and entries take two. With offsets 100, 104, 110, character 2
            // has its row at entry 2 with three entries; each is 0-based, hence the + 1 when
            // stored.
            const uint16_t* row = table.pEntries + (off[a - 1] - off[0]) / 2;
            const auto n = static_cast<int>((off[a] - off[a - 1]) / 2);
            for (int i = 0; i < n; ++i)
                found.push_back(static_cast<int16_t>(row[i] + 1));
        }
    }
    if (next && next->nCandidate > 0) {
        const int32_t b = next->Code[0];
        // Rows are keyed by the left character, so finding what may precede b means asking every
        // row.
        if (b > 0 && b - 1 < table.nRows)
            for (int e = 0; e < table.nRows; ++e)
                if (word_connect(&table, e + 1, b))
                    found.push_back(static_cast<int16_t>(e + 1));
    }
    // The character's own candidates join only when a neighbour contributed something; otherwise
    // the list stays empty.
    if (!found.empty()) {
        if (addOwn)
            for (int32_t i = 0; i < clampedCount(*character); ++i)
                found.push_back(static_cast<int16_t>(character->Code[i]));
        if (character->nCandidate > 0 && is_single_phrase(character->Code[0]))
            found.push_back(static_cast<int16_t>(character->Code[0]));
    }
    // A failed enlargement keeps the caller's list and reports no relation.
    const auto bytes = static_cast<int>(found.size() * sizeof(int16_t) + 64);
    // Sized for all entries found, which is enough because the filter below only drops some. The
    // extra 64 bytes keep the size above zero when nothing was found.
    auto* grown = static_cast<int16_t*>(OCR_realloc(*list, bytes));
    if (!grown)
        return 0;
    *list = grown;
    if (found.empty())
        return 1;
    for (int16_t& e : found)
        e = static_cast<int16_t>(IndexReversePatch(nMyRecogLanguage, e));
    combine_relation_and_grouping(found.data(), static_cast<int>(found.size()), page, character);
    int16_t kept = 0;
    int32_t n = 0;
    for (int16_t e : found) {
        const auto patched = static_cast<int16_t>(IndexPatch(nMyRecogLanguage, e));
        // Only adjacent repeats collapse: 5, 5, 7 becomes 5, 7. As kept starts at 0, zeros at the
        // front are dropped too.
        if (patched == kept)
            continue;
        grown[n++] = kept = patched;
    }
    *count = n;
    return 1;
}

// Turns mixed one- and two-byte text into indices, skipping line feeds. 0 stands for failure as
// well as empty text, and indexes may be partly filled by then.
int32_t CodesToIndexs(const char* text, int32_t* indexes, int capacity)
{
    if (!text || !indexes)
        return 0;
    int32_t n = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == '\n')
            continue;
        uint16_t code = *p;
        if (CChHigh(*p)) {
            // A lead byte with nothing behind it fails the whole text; reading on would step past
            // the terminator.
            if (!p[1])
                return 0;
            code = static_cast<uint16_t>((*p << 8) | p[1]);
            ++p;
        }
        // Text that does not fit is refused, not cut: three characters with capacity 2 give 0.
        if (n >= capacity)
            return 0;
        indexes[n++] = Code_to_index_for_train(code);
    }
    return n;
}

} // extern "C"
