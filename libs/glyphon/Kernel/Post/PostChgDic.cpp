// Candidate changes by dictionaries: a run of characters forms a word from
// the candidates a pattern row names; a word the dictionary knows promotes
// its replacement candidates and confirms the characters it reads as they
// are. Also the two common-error repairs of Japanese text and the two
// connect-word changes by the similar-character connection table.
#include "libs/glyphon/Kernel/Post/PostChg.h"

#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostIs.h"
#include "libs/glyphon/Kernel/Post/PostRule.h"
#include "libs/glyphon/Kernel/Post/PostSim.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace {

using namespace post;

// One row of a change table: for each character of a word, which of its candidates to read, where
// 0 is the reading already in front. Ordinals past the length stay 0.
struct Pattern {
    int32_t length;
    int32_t ordinal[USERDIC_LIMIT];
};

// Turns one decimal digit per character into an ordinal, so "210000" gives length 6 with the third
// candidate of the first character and the second candidate of the next. The text may hold at most
// USERDIC_LIMIT digits, the size of the ordinal array, and an ordinal written this way ends at 9.
Pattern patternOf(std::string_view digits)
{
    Pattern p{static_cast<int32_t>(digits.size()), {}};
    for (size_t i = 0; i < digits.size(); ++i)
        p.ordinal[i] = digits[i] - '0';
    return p;
}

// Adds one row per position, with the value moving from left to right: length 5, value 2 gives
// 20000, 02000, 00200, 00020, 00002. The number of positions must not exceed the length.
void addSingles(std::vector<Pattern>& rows, int length, int value, int positions)
{
    for (int at = 0; at < positions; ++at) {
        Pattern p{length, {}};
        p.ordinal[at] = value;
        rows.push_back(p);
    }
}

// Every row with two 1s, by the first 1's position and then the second's.
void addPairs(std::vector<Pattern>& rows, int length, int skipFirst = -1, int skipSecond = -1)
{
    for (int a = 0; a < length; ++a)
        for (int b = a + 1; b < length; ++b) {
            // The default of -1 matches no position, so without the two arguments no pair is left
            // out.
            if (a == skipFirst && b == skipSecond)
                continue;
            Pattern p{length, {}};
            p.ordinal[a] = p.ordinal[b] = 1;
            rows.push_back(p);
        }
}

// Splits on single blanks. Two blanks in a row would add a row of length 0, so literals that
// continue on a second line need exactly one blank at the join.
void addRows(std::vector<Pattern>& rows, std::string_view list)
{
    while (!list.empty()) {
        const size_t end = list.find(' ');
        rows.push_back(patternOf(list.substr(0, end)));
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    }
}

// The word-dictionary rows, longest and single changes first.
std::vector<Pattern> wordRows()
{
    // Change_JDic and Change_CDic select rows by number, so a row added, dropped or moved here
    // shifts the meaning of the ranges passed to them. The blocks below give 343 rows: for
    // instance 0 to 29 are the single changes to the second candidate, 294 to 335 the
    // three-character rows and 336 to 342 the two-character rows.
    std::vector<Pattern> r;
    addSingles(r, 8, 1, 8);
    addSingles(r, 7, 1, 7);
    addSingles(r, 6, 1, 6);
    addSingles(r, 5, 1, 5);
    addSingles(r, 4, 1, 4);
    addPairs(r, 8);
    addSingles(r, 8, 2, 8);
    addSingles(r, 8, 3, 8);
    addSingles(r, 8, 4, 8);
    addSingles(r, 7, 2, 7);
    addSingles(r, 7, 3, 7);
    addPairs(r, 7);
    // Leaves out 100010, so this block has 14 rows instead of 15; putting it back would move each
    // later row up by one.
    addPairs(r, 6, 0, 4);
    addSingles(r, 6, 2, 6);
    addRows(r, "210000 201000 200100 200010 200001 021000 020100 020010 020001 002100 002010 002001 000210 000201 "
               "000020 000001");
    addRows(r, "120000 102000 100200 100020 100002 012000 010200 010020 010002 001200 001020 001002 000120 000102 "
               "000012");
    addSingles(r, 5, 2, 5);
    addSingles(r, 5, 3, 5);
    addRows(r, "13000 10300 10030 10003 01300 01030 01003 00130 00103 00013 31000 30100 30010 30001 03100 03010 "
               "03001 00310 00301 00031");
    addRows(r, "12000 10200 10020 10002 01200 01020 01002 00120 00102 00012 21000 20100 20010 20001 02100 02010 "
               "02001 00210 00201 00021");
    addSingles(r, 5, 4, 5);
    addRows(r, "0002 0020 0200 2000");
    addRows(r, "3000 0300 0030 0003");
    addRows(r, "1111 0111 1011 1101 1110 1100 1010 1001 0110 0101 0011");
    addRows(r, "4000 0400 0040 0004 5000 0500 0050 0005");
    addRows(r, "2400 2040 2004 0240 0204 0020 0004");
    addRows(r, "1400 1040 1004 0140 0104 0014 4100 4010 4001 0410 0401 0040 0001");
    addRows(r, "4200 4020 4002 0420 0402 0040 0002");
    addRows(r, "1300 1030 1003 3001 3010 3100 1200 1020 1002 2001 2010 2100");
    addSingles(r, 5, 5, 5);
    addRows(r, "100 010 001 011 101 110 200 020 002 120 102 021 012 210 201 310 301 031 130 103 013 230 203 023 "
               "320 302 032 300 030 003 400 040 004 500 050 005 410 401 041 140 104 014");
    addRows(r, "10 01 11 20 02 21 12");
    return r;
}

const std::vector<Pattern>& wordTable()
{
    // Built on the first call and shared by later ones, so the reference stays valid and the rows
    // must not change.
    static const std::vector<Pattern> rows = wordRows();
    return rows;
}

// The 35 two-character rows for words of ideographs and digits. Row 00 comes first, so a word that
// is already right as read is confirmed before a replacement is tried.
const std::vector<Pattern>& kanziTable()
{
    static const std::vector<Pattern> rows = [] {
        std::vector<Pattern> r;
        addRows(r, "00 10 01 11 03 30 21 12 40 04 13 31 22 50 05 14 41 23 32 60 06 15 51 24 42 33 33 70 07 16 61 "
                   "25 52 34 43");
        return r;
    }();
    return rows;
}

// The user-dictionary rows in order of trial. The seven three-character rows stand before the
// two-character ones, so a longer entry wins over a shorter one at the same place.
const std::vector<Pattern>& hiddenTable()
{
    static const std::vector<Pattern> rows = [] {
        std::vector<Pattern> r;
        addRows(r, "000 100 010 001 110 101 011 10 01 11 20 02 21 12 30 03 31 13");
        return r;
    }();
    return rows;
}

// Candidate ordinals for two neighbouring characters, previous one first, tried from the smallest
// changes towards the larger ones.
constexpr std::array<std::array<int, 2>, 35> kConnectPairs = {{
    {1, 0}, {0, 1}, {2, 0}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {3, 0}, {0, 3}, {3, 1}, {1, 3}, {2, 2},
    {4, 0}, {0, 4}, {1, 4}, {4, 1}, {2, 3}, {3, 2}, {0, 5}, {5, 0}, {5, 1}, {1, 5}, {4, 2}, {2, 4},
    {3, 3}, {0, 6}, {6, 0}, {1, 6}, {6, 1}, {2, 5}, {5, 2}, {3, 4}, {4, 3}, {0, 7}, {7, 0},
}};

// Selects what differs between the callers of changeByWords: the test of locks, the limit to
// ideographs and digits, the dictionary searched, and what a found word does to its characters.
enum class Step { JDic, CDic, AllKanzi, Hidden };

bool confusable(const OCR_CHAR* ch, int32_t replacement)
{
    return word_connect(&Post_CnfuCnct, firstIndex(ch), replacement) != 0;
}

using WordWindow = post::Window<USERDIC_LIMIT>;

// The re-checks of suspect ideographs write a tag code behind the reading
// they leave in front, so that the result shows which rule decided it. A
// tag is no reading: the word rows count a character's candidates past it,
// or a tag in second place would put the true reading out of their reach.
constexpr std::array<int32_t, 5> kRecheckTags = {-'$', -'&', -'%', -'\\', -'^'};

// The type decides as well as the value: on a character that is not an ideograph the same index
// counts as an ordinary candidate.
bool recheckTag(const OCR_CHAR* ch, int32_t index)
{
    return (ch->nType & POST_SIM_TYPE_MASK) == OCR_CHAR_TYPE_IDEOGRAPH &&
           std::find(kRecheckTags.begin(), kRecheckTags.end(), index) != kRecheckTags.end();
}

// The place in the list of the character's candidate of that ordinal, tags
// not counted; -1 past its candidates.
int32_t candidateSlot(const OCR_CHAR* ch, int32_t ordinal)
{
    const int32_t count = candidateCount(ch);
    // The ordinal is counted down only on entries that are not tags. With a reading, a tag and
    // another reading in the list, ordinal 1 passes slot 0, skips slot 1 and returns slot 2.
    for (int32_t slot = 0; slot < count; ++slot)
        if (!recheckTag(ch, ch->Code[slot]) && ordinal-- == 0)
            return slot;
    return -1;
}

// The row's test of marks (and, for the Japanese word step, of locks).
bool rowApplies(const WordWindow& w, const Pattern& row, Step step)
{
    // A row may replace only marked characters, and at least one character under it must be
    // marked. With only the second of two characters marked, row 10 is refused and row 01 goes on;
    // with neither marked, even row 00 is refused, which spares a lookup that could change
    // nothing.
    bool anyMarked = false;
    for (int j = row.length - 1; j >= 0; --j) {
        const int32_t ordinal = row.ordinal[j];
        if (ordinal != 0) {
            if (!w.marked[j])
                return false;
            const OCR_CHAR* ch = w.at[j].ch;
            const int32_t slot = candidateSlot(ch, ordinal);
            // A locked character may still be replaced in this step, but only by a candidate that
            // the confusion table links to its first reading.
            if (step == Step::JDic && DonotChangeAnyMore(ch) && (slot < 0 || !confusable(ch, ch->Code[slot])))
                return false;
        }
        anyMarked = anyMarked || w.marked[j];
    }
    return anyMarked;
}

bool formWord(const WordWindow& w, const Pattern& row, uint8_t* word, int32_t* indexes)
{
    // Entry 0 carries the word length, and the list slot of character i goes to entry i + 1. Row
    // 01 over a second character with a tag in slot 1 gives 2, 0, 2. A character with too few
    // candidates rejects the row.
    int32_t ordinals[MAX_WRD + 1] = {row.length};
    for (int i = 0; i < row.length; ++i) {
        ordinals[i + 1] = candidateSlot(w.at[i].ch, row.ordinal[i]);
        if (ordinals[i + 1] < 0)
            return false;
    }
    uint16_t codes[MAX_WRD];
    return CollectCodes(w.at, ordinals, word, codes, indexes, nullptr, nullptr) >= row.length;
}

bool kanziOrDigits(const int32_t* indexes, int length)
{
    for (int i = 0; i < length; ++i)
        if (!isJisIdeograph(indexes[i]) && IsDig(IndexToCode(indexes[i]), nullptr) == 0)
            return false;
    return true;
}

// A found word: each marked character takes its replacement or is confirmed.
void applyWord(WordWindow& w, const Pattern& row, const int32_t* indexes, Step step)
{
    for (int p = 0; p < row.length; ++p) {
        POSTLIST& at = w.at[p];
        // Characters that are not marked only helped to form the word and keep their readings.
        if (!isMarked(at.ch))
            continue;
        const int32_t ordinal = row.ordinal[p];
        switch (step) {
        case Step::JDic:
        case Step::CDic:
            // A replacement is pushed with order -2 when it is a known confusion of the first
            // reading and with order 0 otherwise. A character the row reads as it stands just
            // loses its mark.
            if (ordinal != 0)
                PushIndex(&at, confusable(at.ch, indexes[p]) ? -2 : 0, indexes[p]);
            else
                setMark(at.ch, 0);
            break;
        case Step::AllKanzi:
            if (ordinal != 0)
                PushIndex(&at, 0, indexes[p]);
            setMark(at.ch, 0);
            break;
        case Step::Hidden:
            // Unlike the other steps, this pushes the index of each marked character, even where
            // the row has ordinal 0.
            PushIndex(&at, 0, indexes[p]);
            break;
        }
        // The window keeps its own copy of the marks, which rowApplies reads. Clearing it here
        // stops later rows from replacing the character again.
        w.marked[p] = false;
    }
}

// Slides a window as long as the longest selected row over the page and tries the rows in table
// order at each place. A null cursor gives -1 for the user dictionary and 1 for the other steps.
int32_t changeByWords(POSTLIST* cursor, const std::vector<Pattern>& table, int first, int last, Step step,
                      const HIDDIC* hidden = nullptr)
{
    if (!cursor)
        return step == Step::Hidden ? -1 : 1;
    first = std::max(first, 0);
    // Row numbers past the table are cut off: 336 to 999 runs rows 336 to 342. An empty range
    // leaves the longest length at 0.
    last = std::min(last, static_cast<int>(table.size()) - 1);
    int longest = 0;
    for (int r = first; r <= last; ++r)
        longest = std::max(longest, table[static_cast<size_t>(r)].length);
    // A longer row than the window can hold is a caller's fault: no row of
    // the tables is, so the window never needs more.
    longest = std::min(longest, static_cast<int>(USERDIC_LIMIT));
    WordWindow w;
    // Only the user-dictionary step gives up on a page shorter than its longest row; the others go
    // on with the rows that fit.
    if (w.fill(*cursor, longest) < longest && step == Step::Hidden)
        return -1;
    if (w.n == 0)
        return 1;
    do {
        w.marked[w.n - 1] = isMarked(w.at[w.n - 1].ch);
        for (int r = first; r <= last; ++r) {
            const Pattern& row = table[static_cast<size_t>(r)];
            // The window can hold fewer characters than the longest row, so the length is tested
            // before rowApplies touches the entries.
            if (row.length > w.n || !rowApplies(w, row, step))
                continue;
            uint8_t word[2 * (MAX_WRD + 1)];
            int32_t indexes[MAX_WRD] = {};
            if (!formWord(w, row, word, indexes))
                continue;
            if (step == Step::AllKanzi && !kanziOrDigits(indexes, row.length))
                continue;
            const char* key = reinterpret_cast<const char*>(word);
            // Without a loaded word dictionary no word is found, and the steps that use it change
            // nothing.
            const bool found = step == Step::Hidden ? Search_Hidden_Dic(hidden, key) != 0
                                                    : pParamP_All && FindZirkBin(pParamP_All, key) != 0;
            if (!found)
                continue;
            applyWord(w, row, indexes, step);
            // One user-dictionary entry is taken per place. The word steps go on instead, since a
            // longer row may still reach a marked character that the found word did not cover.
            if (step == Step::Hidden)
                break;
        }
    } while (w.slide(step != Step::Hidden));
    return 1;
}

// Bar-like first readings: | l 1 I ｜ １.
bool barLike(const OCR_CHAR* ch)
{
    switch (firstCode(ch)) {
    case 0x7C: case 0x6C: case 0x31: case 0x49: case 0x8162: case 0x8250:
        return true;
    default:
        return false;
    }
}

// Calls f(previous, current) on each pair of bar-like characters of one
// vertical line; atStart is true when only blanks stand before the pair.
template <typename F>
void forEachBarPair(POSTLIST* cursor, F&& f)
{
    POSTLIST previous{};
    walkCharacters(cursor, [&](POSTLIST& c) {
        // Both characters must belong to the same vertical line, so the last bar of one line never
        // pairs with the first of the next.
        if (previous.ch && previous.line == c.line && c.line && c.line->nDirection == OCR_DIR_VERTICAL &&
            barLike(previous.ch) && barLike(c.ch)) {
            bool atStart = true;
            // Looks at what stands before the pair; when the pair opens the line the loop does not
            // run and atStart stays true. Three bars at the start give two overlapping pairs, and
            // the second has atStart false because a bar stands before it.
            for (const OCR_CHAR* ch = c.line->lpChar; ch && ch != previous.ch; ch = ch->lpNext)
                atStart = atStart && firstCode(ch) == 32;
            f(previous, c, atStart);
        }
        // Set for characters of every kind, so a pair is always two direct neighbours.
        previous = c;
        return true;
    });
}

} // namespace

extern "C" {

int32_t Change_JDic(POSTLIST* cursor, int32_t first, int32_t last)
{
    return changeByWords(cursor, wordTable(), first, last, Step::JDic);
}

int32_t Change_CDic(POSTLIST* cursor, int32_t first, int32_t last)
{
    return changeByWords(cursor, wordTable(), first, last, Step::CDic);
}

int32_t Change_JDic_All_Kanzi(POSTLIST* cursor)
{
    return changeByWords(cursor, kanziTable(), 0, 34, Step::AllKanzi);
}

int32_t Change_Hidden_Dic(const HIDDIC* dictionary, POSTLIST* cursor, int32_t rows)
{
    // The table holds 18 rows; more are not asked for by any caller.
    return changeByWords(cursor, hiddenTable(), 0, std::min(rows, 18) - 1, Step::Hidden, dictionary);
}

// Works in two passes, because the decision rests on counts over the whole walk: at least 5 pairs
// at the start of a line and at most 3 elsewhere. So 5 and 3 lead to changes, while 5 and 4 leave
// the text alone. Pairs elsewhere are counted but not rewritten.
int32_t Change_common_error_11(POSTLIST* cursor)
{
    int good = 0, bad = 0;
    forEachBarPair(cursor, [&](POSTLIST&, POSTLIST&, bool atStart) { ++(atStart ? good : bad); });
    if (good < 5 || bad > 3)
        return 1;
    forEachBarPair(cursor, [](POSTLIST& previous, POSTLIST& current, bool atStart) {
        if (atStart) {
            PushCh(&previous, -1, 0x8162);
            PushCh(&current, -1, 0x8162);
        }
    });
    return 1;
}

// Repairs a marked ば, ぱ, ほ, ぼ or ぽ from the character before it. After an ideograph, katakana, a
// letter, に or で it becomes は, as in では; after れ or ね it becomes ば, as in れば. With no character
// before it, or any other one, it stays.
int32_t Change_common_error_Wa(POSTLIST* cursor)
{
    walkCharacters(cursor, [](POSTLIST& c) {
        const uint16_t code = firstCode(c.ch);
        if (!isMarked(c.ch) ||
            (code != 0x82CE && code != 0x82CF && code != 0x82D9 && code != 0x82DA && code != 0x82DB))
            return true;
        const OCR_CHAR* previous = previousOf(c);
        if (!previous)
            return true;
        const uint16_t p = firstCode(previous);
        if (isJisIdeograph(firstIndex(previous)) || SJIS_LikeKatakana(previous) || p == 0x82C9 || p == 0x82C5 ||
            IsAlphabet(p))
            PushCh(&c, -1, 0x82CD);
        else if (p == 0x82EA || p == 0x82CB)
            PushCh(&c, -1, 0x82CE);
        return true;
    });
    return 1;
}

int32_t Change_common_error(POSTLIST* cursor)
{
    // The bars go first, so the second repair judges a character by the neighbour's reading as
    // this one leaves it.
    Change_common_error_11(cursor);
    Change_common_error_Wa(cursor);
    return 1;
}

// Compares the candidates of neighbouring characters and accepts the first pair that the rule and
// the similar-character table both allow. At least one of the two must be marked for the pair to
// be considered.
int32_t Change_connect_word1(POSTLIST* cursor, int32_t first, int32_t last, POST_PAIR_RULE rule)
{
    // Pair 0 of this table is (0, 0), then the 35 pairs of Change_connect_word.
    first = std::max(first, 0);
    // The upper limit is 35, not 34, because pair 0 is not stored in the table; pair k is entry k
    // - 1, so pair 3 is (2, 0).
    last = std::min(last, static_cast<int32_t>(kConnectPairs.size()));
    POSTLIST previous{};
    walkCharacters(cursor, [&](POSTLIST& c) {
        if (previous.ch && (isMarked(previous.ch) || isMarked(c.ch))) {
            for (int32_t k = first; k <= last; ++k) {
                const std::array<int, 2> pair = k == 0 ? std::array<int, 2>{0, 0} : kConnectPairs[k - 1];
                // Keeps the reads of Code below within the candidates. These ordinals are plain
                // list slots, unlike those of the word rows, which skip the tags.
                if (pair[0] >= candidateCount(previous.ch) || pair[1] >= candidateCount(c.ch))
                    continue;
                if (rule && !rule(&previous, pair[0], &c, pair[1]))
                    continue;
                if (!word_connect(&Post_SimCnct, previous.ch->Code[pair[0]], c.ch->Code[pair[1]]))
                    continue;
                POSTLIST* both[2] = {&previous, &c};
                for (int i = 0; i < 2; ++i) {
                    // A character that is not marked keeps its first reading, even when the
                    // accepted pair names another of its candidates.
                    if (!isMarked(both[i]->ch))
                        continue;
                    if (pair[i] != 0)
                        PushIndex(both[i], 0, both[i]->ch->Code[pair[i]]);
                    setMark(both[i]->ch, 0);
                }
                // Later pairs are not tried, since both marks are now settled.
                break;
            }
        }
        previous = c;
        return true;
    });
    return 1;
}

// Starts at pair 1, which leaves out (0, 0), the readings as they stand. A count of 3 tries (1,
// 0), (0, 1) and (2, 0); a count below 1 changes nothing.
int32_t Change_connect_word(POSTLIST* cursor, int32_t count, POST_PAIR_RULE rule)
{
    return count < 1 ? 1 : Change_connect_word1(cursor, 1, std::min(count, 35), rule);
}

} // extern "C"
