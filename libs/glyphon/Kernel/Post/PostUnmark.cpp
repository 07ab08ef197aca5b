// Unmark rules by dictionaries, connection tables, digit phrases, symbol
// pairs, and those of Chinese and Korean pages.
#include "libs/glyphon/Kernel/Post/PostUnmark.h"

#include "libs/glyphon/Kernel/Post/PostIs.h"
#include "libs/glyphon/Kernel/Post/PostRule.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace post;

using WordWindow = post::Window<MAX_WRD>;

// The window's first readings as a word; n codes collected.
int collect(const WordWindow& w, uint8_t* word)
{
    // Slot 0 holds the number of characters to read. The zeros after it pick the first reading of
    // each character.
    int32_t ordinals[MAX_WRD + 1] = {w.n};
    uint16_t codes[MAX_WRD];
    int32_t indexes[MAX_WRD];
    return CollectCodes(w.at, ordinals, word, codes, indexes, nullptr, nullptr);
}

// The first `length` characters of a collected word.
const char* cut(uint8_t* word, int length, uint8_t& saved0, uint8_t& saved1)
{
    // A character takes two bytes, so for length 3 the zeros go to bytes 6 and 7. The old bytes
    // are handed back so that the word can be made whole again. With length equal to MAX_WRD the
    // zeros still fit, because the callers' buffers hold one pair more.
    saved0 = word[2 * length];
    saved1 = word[2 * length + 1];
    word[2 * length] = word[2 * length + 1] = 0;
    return reinterpret_cast<const char*>(word);
}

// Undoes cut and must get the same length and the two bytes that cut saved.
void restore(uint8_t* word, int length, uint8_t saved0, uint8_t saved1)
{
    word[2 * length] = saved0;
    word[2 * length + 1] = saved1;
}

// Tries prefixes of the window from the longest down and returns the length of the first one that
// `found` accepts, or 0. With four characters and shortest 2 the lengths tried are 4, 3 and 2. A
// shortest below 1 counts as 1, so an empty word is not looked up.
template <typename Found>
int longestWord(const WordWindow& w, int collected, int shortest, bool sameLine, Found found)
{
    uint8_t word[2 * (MAX_WRD + 1)];
    // collect may report fewer codes than the window has characters, and a prefix must not reach
    // past what was collected.
    const int n = std::min(collect(w, word), collected);
    for (int length = n; length >= std::max(shortest, 1); --length) {
        // Only the last character of the prefix is compared with the first. A prefix that crosses
        // the line end is skipped, and the shorter ones are still tried.
        if (sameLine && w.at[length - 1].line != w.at[0].line)
            continue;
        uint8_t a = 0, b = 0;
        const bool hit = found(cut(word, length, a, b));
        restore(word, length, a, b);
        if (hit)
            return length;
    }
    return 0;
}

void unmarkFirst(const WordWindow& w, int length)
{
    for (int i = 0; i < length; ++i)
        setMark(w.at[i].ch, 0);
}

// Without a loaded dictionary every lookup misses, so the dictionary rules then clear no marks.
bool inZirk(const char* word)
{
    return pParamP_All && FindZirkBin(pParamP_All, word) != 0;
}

// Shared body of the three connection rules. A pair passes when the rule (a null rule accepts
// every pair) and the table both accept its first readings. With `chained` set, a pair only counts
// if the pair before it passed too: for A B C with both pairs passing, AB just starts the chain
// and BC clears B and C, while A keeps its mark.
int32_t connectWords(POSTLIST* cursor, const POST_CNCT& table, POST_PAIR_RULE rule, bool chained)
{
    bool chain = false;
    walkPairs(cursor, [&](POSTLIST& previous, POSTLIST& current) {
        const bool passes = (!rule || rule(&previous, 0, &current, 0)) &&
                            word_connect(&table, firstIndex(previous.ch), firstIndex(current.ch));
        if (passes && (!chained || chain)) {
            setMark(previous.ch, 0);
            setMark(current.ch, 0);
        }
        // Set whether or not marks were cleared, so one failing pair breaks the chain and the next
        // passing pair has to start it again.
        chain = passes;
    });
    return 1;
}

// Index of the candidate at `ordinal`, or 0 for a null entry, a missing character or an ordinal
// out of range. The pair rules can therefore be asked about any candidate.
int32_t candidateAt(const POSTLIST* c, int ordinal)
{
    return c && c->ch && ordinal >= 0 && ordinal < candidateCount(c->ch) ? c->ch->Code[ordinal] : 0;
}

bool isHiraganaIndex(int32_t index)
{
    // Both ends belong to the range, which makes 83 indexes, as many as there are hiragana trigram
    // classes.
    return index >= 6912 && index <= 6994;
}

// Shared by Unmark_common_pattern_BIG and Change_function_word_BIG, which search it from front to
// back, so the order is free. Keep the size equal to the number of entries: spare slots would be
// filled with 0, and a character whose code is 0 would then count as a function word.
constexpr uint16_t kFunctionWords[56] = {
    0xBB50, 0xC5FD, 0xA9D2, 0xA661, 0xB14E, 0xB44E, 0xBA5B, 0xAB6F, 0xA9CE, 0xA94D, 0xA548, 0xA45D, 0xA65D, 0xBE61,
    0xB351, 0xAB65, 0xAC4F, 0xAB68, 0xA7A1, 0xAE79, 0xA5D1, 0xA4B4, 0xB5A5, 0xA662, 0xA4CE, 0xAABA, 0xA8C3, 0xA542,
    0xA6D3, 0xA8D3, 0xA4A4, 0xA446, 0xA477, 0xA453, 0xA7DA, 0xB94C, 0xB16F, 0xB3A3, 0xAEC9, 0xA9F3, 0xABE1, 0xC0B3,
    0xA8EC, 0xB9EF, 0xB8FB, 0xAB44, 0xA8CF, 0xB5B9, 0xA759, 0xC0C0, 0xB171, 0xC1D9, 0xA6FD, 0xC1F6, 0xB8CC, 0xB8F2};

bool symbol(const OCR_CHAR* c)
{
    // A character without a code (0) is not a symbol and is not passed to IsSymb.
    const uint16_t code = firstCode(c);
    return code && IsSymb(code);
}

} // namespace

extern "C" {

// Looks up the longest word at each window position. A hit does not make the window jump, so
// overlapping words can each confirm their characters.
int32_t Unmark_Dic(POSTLIST* cursor, int32_t window, int32_t shortest, int32_t sameLine)
{
    WordWindow w;
    // The clamp keeps the window within the word buffer of longestWord, which is sized by MAX_WRD.
    if (!cursor || w.fill(*cursor, std::clamp(window, 0, static_cast<int32_t>(MAX_WRD))) == 0)
        return 1;
    do {
        if (const int length = longestWord(w, w.n, shortest, sameLine != 0, inZirk))
            unmarkFirst(w, length);
    } while (w.slide(true));
    return 1;
}

int32_t Unmark_Hidden_Dic(const HIDDIC* dictionary, POSTLIST* cursor, int32_t window)
{
    WordWindow w;
    window = std::clamp(window, 0, static_cast<int32_t>(MAX_WRD));
    // Needs a full window: with window 4 and only three characters left from the cursor, nothing
    // is looked up at all.
    if (!cursor || window == 0 || w.fill(*cursor, window) < window)
        return 1;
    do {
        // The shortest length is 2, so a single character is not confirmed by this dictionary.
        const int length =
            longestWord(w, w.n, 2, false, [&](const char* word) { return Search_Hidden_Dic(dictionary, word) != 0; });
        if (length)
            unmarkFirst(w, length);
    } while (w.slide(false));
    return 1;
}

// Treats katakana and everything else differently. A katakana run at the window's start must be a
// word as a whole, so a known shorter word at its front does not confirm part of it. Any other
// start takes the longest dictionary word, as Unmark_Dic does.
int32_t Unmark_JDic_strict(POSTLIST* cursor, int32_t window, int32_t shortest)
{
    WordWindow w;
    if (!cursor || w.fill(*cursor, std::clamp(window, 0, static_cast<int32_t>(MAX_WRD))) == 0)
        return 1;
    bool more = true;
    while (more) {
        int run = 0;
        // The run ends at the window's edge at the latest, so a run of seven in a window of five
        // is looked up by its first five characters.
        while (run < w.n && isKatakanaOrBar(firstIndex(w.at[run].ch)))
            ++run;
        int steps = 1;
        if (run > 0) {
            uint8_t word[2 * (MAX_WRD + 1)];
            // With fewer codes than characters in the run, the cut would take in bytes that
            // collect may not have filled.
            if (collect(w, word) >= run) {
                uint8_t a = 0, b = 0;
                if (inZirk(cut(word, run, a, b)))
                    unmarkFirst(w, run);
            }
            // The whole run is stepped over even when the lookup missed. Otherwise the tail of an
            // unknown katakana word would be looked up as a word of its own.
            steps = run;
        } else if (const int length = longestWord(w, w.n, shortest, false, inZirk)) {
            unmarkFirst(w, length);
        }
        for (int i = 0; i < steps && more; ++i)
            more = w.slide(true);
    }
    return 1;
}

int32_t Unmark_connect_word(POSTLIST* cursor, POST_PAIR_RULE rule)
{
    return connectWords(cursor, Post_SimCnct, rule, false);
}

int32_t Unmark_connect_word_BIG(POSTLIST* cursor, POST_PAIR_RULE rule)
{
    return connectWords(cursor, Post_PostCnct, rule, false);
}

// Uses the same table as Unmark_connect_word_BIG but demands two passing pairs in a row before it
// clears anything.
int32_t Unmark_connect_word_1(POSTLIST* cursor, POST_PAIR_RULE rule)
{
    return connectWords(cursor, Post_PostCnct, rule, true);
}

// A rule that accepts every pair, which leaves the decision to the connection table, just as a
// null rule does.
int32_t RetTRUE(const POSTLIST*, int, const POSTLIST*, int)
{
    return 1;
}

// Says whether two candidates may be judged as a pair at all; connectWords asks this before it
// consults the table.
int32_t Strict_SJIS_bigram_rule(const POSTLIST* first, int firstOrdinal, const POSTLIST* second, int secondOrdinal)
{
    const int32_t a = candidateAt(first, firstOrdinal), b = candidateAt(second, secondOrdinal);
    if (a == 0 || b == 0)
        return 0;
    const uint16_t ca = IndexToCode(a), cb = IndexToCode(b);
    // The refusals depend on the side: 0x82CD is refused only as the second character, 0x82CC only
    // as the first, and 0x9653 on either side.
    if (cb == 0x82CD || ca == 0x82CC || ca == 0x9653 || cb == 0x9653)
        return 0;
    if (isKatakanaOrBar(a) || isKatakanaOrBar(b))
        return 0;
    // Hiragana needs an ideograph as partner. Two hiragana fail, while hiragana with an ideograph
    // goes on to the symbol test.
    if ((isHiraganaIndex(a) && !isJisIdeograph(b)) || (isHiraganaIndex(b) && !isJisIdeograph(a)))
        return 0;
    return IsSymb(ca) || IsSymb(cb) ? 0 : 1;
}

int32_t General_SJIS_bigram_rule(const POSTLIST* first, int firstOrdinal, const POSTLIST* second, int secondOrdinal)
{
    // Identical to the strict rule, so a change there also changes this one.
    return Strict_SJIS_bigram_rule(first, firstOrdinal, second, secondOrdinal);
}

int32_t All_Kanzi_bigram_rule(const POSTLIST* first, int firstOrdinal, const POSTLIST* second, int secondOrdinal)
{
    const int32_t a = candidateAt(first, firstOrdinal), b = candidateAt(second, secondOrdinal);
    if (!isJisIdeograph(a) || !isJisIdeograph(b))
        return 0;
    // A lower candidate counts only if the first reading is an ideograph as well. For ordinal 0
    // the test above has already settled this.
    if (firstOrdinal != 0 && !isJisIdeograph(firstIndex(first->ch)))
        return 0;
    if (secondOrdinal != 0 && !isJisIdeograph(firstIndex(second->ch)))
        return 0;
    return 1;
}

int32_t One_Kanzi_bigram_rule(const POSTLIST*, int, const POSTLIST*, int)
{
    // Refuses every pair, so a connection pass given this rule clears no marks.
    return 0;
}

int32_t Unmark_phrase(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& a, POSTLIST& b, POSTLIST& c) {
        const uint16_t ca = firstCode(a.ch), cb = firstCode(b.ch), cc = firstCode(c.ch);
        if (!ca || !cb || !cc)
            return;
        // The bitwise AND asks for a bit common to both IsDig results, not merely for two nonzero
        // results: 1 and 2 would give 0.
        if ((IsDig(ca, nullptr) & IsDig(cc, nullptr)) != 0 && IsSymbForDigit(cb) > 0) {
            setMark(a.ch, 0);
            setMark(b.ch, 0);
            setMark(c.ch, 0);
        }
    });
    return 1;
}

int32_t Unmark_single_phrase(POSTLIST* cursor)
{
    walkCharacters(cursor, [](POSTLIST& c) {
        if (is_single_phrase(firstIndex(c.ch)) > 0)
            setMark(c.ch, 0);
        return true;
    });
    return 1;
}

// Searches the first readings after the cursor, not the cursor's own character, and returns how
// many steps away the code is: two characters ahead gives 2. The result is 0 when the text ends or
// the distance is used up, and `found` is then left untouched.
int32_t WithinDistance(const POSTLIST* cursor, int32_t distance, uint16_t code, POSTLIST* found)
{
    if (!cursor || !cursor->ch)
        return 0;
    POSTLIST c = *cursor;
    for (int32_t k = 1; k <= distance; ++k) {
        if (!nextOf(c, &c))
            return 0;
        if (firstCode(c.ch) == code) {
            if (found)
                *found = c;
            return k;
        }
    }
    return 0;
}

int32_t Unmark_pair(POSTLIST* cursor)
{
    walkCharacters(cursor, [](POSTLIST& x) {
        uint16_t closing = 0;
        const uint16_t code = firstCode(x.ch);
        POSTLIST found;
        // The nearest closing code is taken and nesting is not counted. In ((a)b) both opening
        // characters find the first closing one, and the last closing one gets no confirmation
        // from this rule.
        if (code && Is1stOfPair(code, &closing) > 0 && WithinDistance(&x, 100, closing, &found)) {
            setMark(x.ch, 0);
            setMark(found.ch, 0);
        }
        return true;
    });
    return 1;
}

// Unlike WithinDistance, the count starts at the given character itself (k = 1), so the caller
// passes the one after the opener. It searches up to `candidates` readings of each character, so
// the code may be just a lower candidate of the character found.
int32_t WithinDistance_A(OCR_CHAR* character, int32_t distance, uint16_t code, int32_t candidates, OCR_CHAR** found)
{
    OCR_CHAR* c = character;
    for (int32_t k = 1; k <= distance && c; ++k, c = c->lpNext) {
        const int32_t n = std::min(candidates, candidateCount(c));
        for (int32_t i = 0; i < n; ++i)
            if (IndexToCode(c->Code[i]) == code) {
                if (found)
                    *found = c;
                return k;
            }
    }
    return 0;
}

int32_t Change_pair(PAGEINFO* page)
{
    forEachTextChar(page, [](OCR_CHAR* c) {
        uint16_t closing = 0;
        const uint16_t code = firstCode(c);
        OCR_CHAR* found = nullptr;
        // The closing code may be any of the first three readings of the next ten characters.
        // Without it the opener keeps its mark.
        if (!code || Is1stOfPair(code, &closing) <= 0 || !WithinDistance_A(c->lpNext, 10, closing, 3, &found))
            return;
        // The closing code is promoted only for an opening character that
        // was in doubt.
        const bool wasMarked = isMarked(c);
        // Must come after the mark has been read, because it clears that mark.
        setMark(c, 0);
        if (wasMarked)
            PushChOcrChar(found, -1, closing);
    });
    return 1;
}

int32_t Unmark_common_pattern_BIG(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& p, POSTLIST& c, POSTLIST& n) {
        // The character before must be confirmed. The one after may still be in doubt if it reads
        // as a symbol.
        if (!isMarked(c.ch) || isMarked(p.ch) || (isMarked(n.ch) && !symbol(n.ch)))
            return;
        const uint16_t code = firstCode(c.ch);
        if (std::find(std::begin(kFunctionWords), std::end(kFunctionWords), code) != std::end(kFunctionWords))
            setMark(c.ch, 0);
    });
    return 1;
}

// An ideograph that stands in no word and is no function word, read where
// a function word would stand alone among confirmed characters, while that
// function word is its next candidate, is the function word: a particle
// loses its short hook at low resolution (了 is read as 丁), and the
// look-alike it turns into seldom stands alone.
int32_t Change_function_word_BIG(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& p, POSTLIST& c, POSTLIST& n) {
        if (!isMarked(c.ch) || isMarked(p.ch) || (isMarked(n.ch) && !symbol(n.ch)) || symbol(c.ch))
            return;
        const auto function = [](uint16_t code) {
            return std::find(std::begin(kFunctionWords), std::end(kFunctionWords), code) != std::end(kFunctionWords);
        };
        // A character that is already a function word is left to Unmark_common_pattern_BIG.
        if (function(firstCode(c.ch)))
            return;
        // The re-checks leave tag codes (negative) behind the first reading;
        // the next candidate is the first real one after them.
        int32_t slot = 1;
        // With readings X, -5, -7, Y the slot moves from 1 to 3, and Y is the candidate tested.
        while (slot < candidateCount(c.ch) && c.ch->Code[slot] < 0)
            ++slot;
        if (slot >= candidateCount(c.ch))
            return;
        const int32_t next = c.ch->Code[slot];
        if (!function(IndexToCode(next)))
            return;
        PushIndex(&c, 0, next);
        // The mark goes only if the push really put the function word first; otherwise the
        // character stays in doubt.
        if (firstIndex(c.ch) == next)
            setMark(c.ch, 0);
    });
    return 1;
}

int32_t Unmark_symbol_single_BIG(POSTLIST* cursor)
{
    // The reject code reads as '@', which lies in the single-byte symbol
    // range: a character the classifier could not read stays doubtful.
    walkCharacters(cursor, [](POSTLIST& c) {
        if (isMarked(c.ch) && symbol(c.ch) && firstIndex(c.ch) != OCR_CODE_REJECT)
            setMark(c.ch, 0);
        return true;
    });
    return 1;
}

int32_t Unmark_digit(POSTLIST* cursor)
{
    // Two digits in a row confirm each other: each character with the one
    // after it.
    walkCharacters(cursor, [](POSTLIST& c) {
        POSTLIST pair[2] = {c, c};
        // The last character has no successor; it can only be confirmed together with the one
        // before it.
        if (!nextOf(c, &pair[1]))
            return true;
        int32_t ordinals[3] = {2, 0, 0};
        uint16_t codes[MAX_WRD];
        int32_t indexes[MAX_WRD];
        uint8_t word[2 * (MAX_WRD + 1)];
        // The count is tested first because codes[1] is meaningful only when both characters gave
        // a code. In a run of three digits the pairs 1-2 and 2-3 clear all three, while a lone
        // digit keeps its mark.
        if (CollectCodes(pair, ordinals, word, codes, indexes, nullptr, nullptr) >= 2 && IsDig(codes[0], nullptr) &&
            IsDig(codes[1], nullptr)) {
            setMark(pair[0].ch, 0);
            setMark(pair[1].ch, 0);
        }
        return true;
    });
    return 1;
}

int32_t Unmark_NonKanzi(POSTLIST* cursor)
{
    walkCharacters(cursor, [](POSTLIST& c) {
        // What can still be marked after this pass is ideographs that remain open to change.
        if (!isJisIdeograph(firstIndex(c.ch)) || DonotChangeAnyMore(c.ch))
            setMark(c.ch, 0);
        return true;
    });
    // The other Unmark rules here return 1; this one returns -1, so callers cannot treat the
    // results alike.
    return -1;
}

} // extern "C"
