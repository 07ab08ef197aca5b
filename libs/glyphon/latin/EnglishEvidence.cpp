// English evidence on one reading of a CJK sub-block: the words the English
// lexicon accepts (with the letters it corrected written back), confirmed
// words, long words, digit areas and the letter-trigram test; and the
// spelling session those checks run in.
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/ResourcesFolder.h"
#include "libs/glyphon/Kernel/recheck/TwoReadings.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Record codes hold a Latin character as its negated character code, so a blank (32) is -32 and
// 'A' is -65.
constexpr int kBlank = -32;
// Must equal the entry of ' ' in Word2Idx, since the trigram test skips records by this value.
constexpr int kBlankSymbol = 27;
constexpr int kReplySize = 4096;
constexpr int kMaxRecords = 32767; // record indices are 16-bit

// The generated weights of the ordered letter triples (first x 900 + second x 30 + third).
constexpr int32_t Trigram[27000] = {
#include "data/trigram.inc"
};

// The spelling session.
int16_t QxSid = -1;
// Handle of the user lexicon only. The handle of the main lexicon is tested when it is opened and
// not kept.
int16_t QxLex = -1;
// 1 from a successful InitSpellingCheckInFolder until TermSpellingCheck. While it is 0
// CheckEnglishWord accepts nothing.
int bQxspActive = 0;

// Builds a flag table at compile time. It has 128 entries, so whoever indexes it must first rule
// out bytes of 128 and above.
constexpr std::array<uint8_t, 128> charTable(std::string_view chars, uint8_t value = 1)
{
    std::array<uint8_t, 128> t{};
    for (char c : chars)
        t[static_cast<unsigned char>(c)] = value;
    return t;
}
constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr auto bCapital = charTable(kUpper);
// Capitals plus the small letters shaped like their capitals. GetNextWordByCapital lets a part
// begin with any of these but ends a part only before a true capital; otherwise each inner 'o' or
// 's' would cut a word.
constexpr auto bFuzzyCapital = [] {
    auto t = charTable(kUpper);
    for (char c : std::string_view("copsvwxz"))
        t[static_cast<unsigned char>(c)] = 1;
    return t;
}();
// 1 marks the certain digits 2 to 9; 3 marks 0, 1 and the characters taken for them; 2 marks
// blank, number punctuation and further look-alikes; 0 is everything else. TaggingDigitArea treats
// 2 and 3 alike, and a single 0 makes a word one of letters.
constexpr auto DigitType = [] {
    std::array<uint8_t, 128> t{};
    for (char c : std::string_view("23456789"))
        t[static_cast<unsigned char>(c)] = 1;
    for (char c : std::string_view("01IOlo}"))
        t[static_cast<unsigned char>(c)] = 3;
    for (char c : std::string_view(" $%',.SZ`isz"))
        t[static_cast<unsigned char>(c)] = 2;
    return t;
}();
// Symbol numbers for the trigram table: both cases of a letter share 1 to 26, and 0 means no
// entry. Values must stay below 30, the base of the table index.
constexpr auto Word2Idx = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 26; ++i) {
        t[static_cast<size_t>('A' + i)] = static_cast<uint8_t>(i + 1);
        t[static_cast<size_t>('a' + i)] = static_cast<uint8_t>(i + 1);
    }
    t[' '] = 27;
    t['-'] = t['_'] = 28;
    t[','] = t['.'] = 29;
    return t;
}();

bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// 0 and 1 count as letters here because they may stand for 'o' and 'l'.
bool alienLetter(int c) { return isLetter(c) || c == '0' || c == '1'; }
bool has(const WORK_CHAR& r, uint32_t flags) { return (r.flags & flags) != 0; }
int byteOf(char c) { return static_cast<unsigned char>(c); }

// 1 when the word (8-bit letters) is in the session's lexicons.
bool lexiconAccepts(std::string_view word)
{
    std::vector<uint16_t> w(word.begin(), word.end());
    // Where char is signed, a byte such as 0xE9 widens to 0xFFE9; the mask brings it back to
    // 0x00E9.
    for (uint16_t& c : w)
        c &= 0xff;
    w.push_back(0);
    std::vector<uint16_t> reply(kReplySize, 0);
    const int16_t r = QXSP_CheckWord(QxSid, w.data(), reply.data(), kReplySize);
    return r == 0 || r == 9;
}

// One accepted word of text[from..to] into the next word record.
void recordWord(const char* text, int from, int to, const int16_t* index, WORK_CHAR* chars, WORK_WORD* words,
                int& nwords)
{
    // The number must be set before RecordWordInformation, which copies it into every record of
    // the word. The index array must belong to the same buffer as the text, since from and to are
    // positions in both.
    WORK_WORD& w = words[nwords];
    w = WORK_WORD{};
    w.number = static_cast<int16_t>(nwords);
    RecordWordInformation(text, from, to, index, chars, &w);
    ++nwords;
}

} // namespace

extern "C" {

// Opens the session, which needs the main lexicon. While a session is active the folder is not
// looked at, so changing folders takes a TermSpellingCheck first.
int InitSpellingCheckInFolder(const char* folder)
{
    if (bQxspActive)
        return 1;
    if (!folder || !*folder)
        return 0;
    QxSid = QXSP_OpenSession();
    if (QxSid < 0)
        return 0;
    std::string dir(folder);
    if (dir.back() != '/')
        dir += '/';
    const std::string main = glyphon::latin::post::dicPath(dir, 1);
    // Without the main lexicon the session is closed and both handles go back to -1, so a later
    // call can start afresh.
    if (QXSP_OpenLex(QxSid, main.c_str()) < 0) {
        QXSP_CloseSession(QxSid);
        QxSid = QxLex = -1;
        return 0;
    }
    // The result is not tested: a user lexicon that fails to open does not fail the start.
    QxLex = QXSP_OpenLex(QxSid, (dir + "UserDict.tlx").c_str());
    bQxspActive = 1;
    return 1;
}

int InitSpellingCheck(void)
{
    // The lexicons lie in the engine's data folder, named whole (no length cut).
    std::vector<char> folder(1024, '\0');
    // The buffer is zeroed beforehand, so if no path is written the empty name makes the start
    // return 0.
    AcGetFullBundlePath(folder.data());
    return InitSpellingCheckInFolder(folder.data());
}

int TermSpellingCheck(void)
{
    if (!bQxspActive)
        return 0;
    // The lexicon is closed first because its handle is used together with that of the session.
    QXSP_CloseLex(QxSid, QxLex);
    QXSP_CloseSession(QxSid);
    QxSid = QxLex = -1;
    bQxspActive = 0;
    return 1;
}

// Tries the word as spelled, then with one 'l' at a time replaced by 'i': "engllsh" is tried as
// "engilsh" and then as "english". Two wrong letters in one word are not found. The replacements
// are made on copies, so the caller's word keeps its spelling and a hit does not tell which letter
// was changed.
int CheckEnglishWord(char* word, int tryIForL)
{
    if (!bQxspActive || !word)
        return 0;
    std::string w(word);
    if (lexiconAccepts(w))
        return 1;
    if (!tryIForL || w.size() < 5)
        return 0;
    for (size_t k = 0; k < w.size(); ++k) {
        if (w[k] != 'l')
            continue;
        std::string copy = w;
        copy[k] = 'i';
        if (lexiconAccepts(copy))
            return 1;
    }
    return 0;
}

// Copies text without cutFront characters at the head and cutBack at the tail: "(word)" with len 6
// and cuts 1 and 1 gives 4 and "word". The output is zeroed first, so impossible cuts leave an
// empty string.
int GetInterestedTextBuffer(const char* text, int len, int cutFront, int cutBack, char* out, int outSize)
{
    if (!text || !out || outSize < 1)
        return 0;
    std::memset(out, 0, static_cast<size_t>(outSize));
    const int n = len - cutFront - cutBack;
    if (n < 1 || n > outSize || cutFront < 0 || cutBack < 0)
        return 0;
    std::memcpy(out, text + cutFront, static_cast<size_t>(n));
    // When n equals outSize there is no room for a terminator. CheckEnglishWordExt passes len + 1
    // and so always gets a terminated string.
    if (n < outSize)
        out[n] = '\0';
    return n;
}

// Accepts the word whole or with up to maxTrim characters cut at either end, and gives the
// inclusive range that was accepted. minLen limits only the cut forms; a shorter word can still
// pass whole. After a failed lookup the range is that of the whole word, so the return value has
// to be tested before it is used.
int CheckEnglishWordExt(char* word, int minLen, int maxTrim, int* from, int* to)
{
    if (!word)
        return 0;
    const int len = static_cast<int>(std::strlen(word));
    if (len < 1)
        return 0;
    int f = 0, t = len - 1;
    auto give = [&] {
        if (from)
            *from = f;
        if (to)
            *to = t;
    };
    give();
    if (CheckEnglishWord(word, 1))
        return 1;
    if (maxTrim < 1 || len <= minLen)
        return 0;
    std::vector<char> part(static_cast<size_t>(len) + 1, '\0');
    // The first hit wins, not the longest: all tail cuts are tried before one more character is
    // cut at the head. If the lexicon takes only "house" out of "xhousey", the hit comes at cuts 1
    // and 1 and gives from 1, to 5.
    for (int cutFront = 0; cutFront <= maxTrim; ++cutFront)
        for (int cutBack = 0; cutBack <= maxTrim; ++cutBack) {
            const int n = GetInterestedTextBuffer(word, len, cutFront, cutBack, part.data(), len + 1);
            // n > 0 keeps out a refused cut, which returns 0 and would pass a minLen of 0 or less.
            if (n >= minLen && n > 0 && CheckEnglishWord(part.data(), 1)) {
                f = cutFront;
                t = len - cutBack - 1;
                give();
                return 1;
            }
        }
    return 0;
}

// Tells whether a record can be part of a word. A hyphen counts only as the last character of its
// line, and softHyphen then tells the caller to leave it out of the text.
int BeValidCharacter(const WORK_CHAR* r, int* softHyphen)
{
    if (softHyphen)
        *softHyphen = 0;
    if (!r || has(*r, WCF_REJECTED))
        return 0;
    const char a = r->ascii;
    if (isLetter(byteOf(a)) || (a >= '0' && a <= '9') || a == '.')
        return 1;
    if (a == '-' && r->char_ && !r->char_->lpNext) {
        if (softHyphen)
            *softHyphen = 1;
        return 1;
    }
    return 0;
}

// Replaces in place and one for one, so the index array beside the text stays aligned: "w0r1d"
// becomes "world". The records change only if the word is accepted, through RecordWordInformation.
int AdjustInputStringForSpellingCheck(char* text)
{
    if (!text)
        return 0;
    for (; *text; ++text)
        if (*text == '0')
            *text = 'o';
        else if (*text == '1')
            *text = 'l';
    return 1;
}

int GetNextWordByCapital(const char* text, int len, int* start, int* end, int16_t* pos)
{
    if (!text || !start || !end || !pos || *pos < 0 || *pos >= len)
        return 0;
    const int p = *pos;
    const int c = byteOf(text[p]);
    if (c >= 128 || !bFuzzyCapital[static_cast<size_t>(c)])
        return 0;
    int next = p + 1;
    while (next < len && !(byteOf(text[next]) < 128 && bCapital[static_cast<size_t>(byteOf(text[next]))]))
        ++next;
    *start = p;
    *end = next - 1;
    *pos = static_cast<int16_t>(next);
    return 1;
}

int GetNextWordByDots(const char* text, int len, int* start, int* end, int16_t* pos)
{
    if (!text || !start || !end || !pos || *pos < 0 || *pos >= len)
        return 0;
    const int p = *pos;
    int next = p + 1;
    while (next < len && text[next] != '.')
        ++next;
    *start = p;
    *end = next < len ? next : len - 1;
    *pos = static_cast<int16_t>(next < len ? next : len);
    return text[*start] == '.' || text[*end] == '.';
}

// Copies text and index together, so position k of the copy still leads to its record. Both
// outputs need room for the part, and the text one more for the terminator.
int DuplicateInterestedWordInTextBuffer(const char* text, const int16_t* index, int len, int start, int end,
                                        char* out, int16_t* outIndex)
{
    if (!text || !index || !out || !outIndex || end < start || start < 0 || end >= len)
        return 0;
    const int n = end - start + 1;
    std::memcpy(out, text + start, static_cast<size_t>(n));
    std::memcpy(outIndex, index + start, static_cast<size_t>(n) * sizeof(int16_t));
    out[n] = '\0';
    return n;
}

int RecordWordInformation(const char* text, int from, int to, const int16_t* index, WORK_CHAR* chars,
                          WORK_WORD* word)
{
    if (!text || !index || !chars || !word || to < from || from < 0)
        return 0;
    // The range runs from the smallest to the largest record, so it takes in a line-end hyphen and
    // blanks that were left out of the text. "exam-", a blank and "ple" cover records 0 to 8 but
    // have length 7.
    int first = kMaxRecords, last = -1;
    for (int k = from; k <= to; ++k) {
        first = std::min<int>(first, index[k]);
        last = std::max<int>(last, index[k]);
    }
    word->first = static_cast<int16_t>(first);
    word->last = static_cast<int16_t>(last);
    word->length = static_cast<int16_t>(to - from + 1);
    word->split = 0;
    word->spans_lines = 0;
    // The rectangle starts inside out, so the first record sets all four sides.
    word->rect[0] = word->rect[1] = 32767;
    word->rect[2] = word->rect[3] = -32767;
    for (int i = first; i <= last; ++i) {
        WORK_CHAR& r = chars[i];
        r.flags |= WCF_DICT_WORD;
        r.word_len = word->length;
        r.word_no = word->number;
        word->rect[0] = std::min(word->rect[0], r.rect[0]);
        word->rect[1] = std::min(word->rect[1], r.rect[1]);
        word->rect[2] = std::max(word->rect[2], r.rect[2]);
        word->rect[3] = std::max(word->rect[3], r.rect[3]);
        // A record that ends its line before the word is over marks a broken word. The test i <
        // last keeps out a word that merely ends with the line; with several breaks split holds
        // the last one.
        if (i < last && r.char_ && !r.char_->lpNext) {
            word->spans_lines = 1;
            word->split = static_cast<int16_t>(i);
        }
    }
    int thin = 0;
    for (int k = from; k <= to; ++k) {
        WORK_CHAR& r = chars[index[k]];
        if (text[k] != r.ascii) {
            // A letter the lexicon read differently (an 'o' read as '0').
            r.ascii = text[k];
            // code has to follow ascii: the digit tagging reads code, the trigram test reads
            // ascii.
            r.code = -byteOf(text[k]);
            if (r.char_)
                OCR_InsertCandidate(r.char_->Code, 0, 0, r.code, 0, 0);
        }
        thin += BeThinEnglish(byteOf(text[k])) ? 1 : 0;
    }
    // Whole percent, above 70: 3 thin letters of 4 give 75 and mark the word, 7 of 10 give 70 and
    // do not. A thin word cannot confirm itself in TaggingByEnglishSpellingCheck.
    word->thin = thin * 100 / word->length > 70 ? 1 : 0;
    return 1;
}

// Cuts the records into runs of valid characters and looks each up in three steps: whole, split at
// capitals, split at dots. Each step runs only if the one before found nothing. Each word takes at
// least one record of its own, so count entries in words are enough. Without an active session the
// result is 1 with no words.
int SpellingCheckByEnglishDictionary(WORK_CHAR* chars, int count, WORK_WORD* words, int* nwords)
{
    if (!chars || !words || !nwords)
        return 0;
    *nwords = 0;
    if (count < 1)
        return 0;
    count = std::min(count, kMaxRecords);
    // A run holds at most count letters, so the spare room always covers the terminator.
    const size_t room = static_cast<size_t>(count) + 32;
    std::vector<char> text, text2;
    std::vector<int16_t> index, index2;
    try {
        text.assign(room, '\0');
        text2.assign(room, '\0');
        index.assign(room, 0);
        index2.assign(room, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    int nw = 0;
    int i = 0;
    while (i < count) {
        int soft = 0;
        if (!BeValidCharacter(&chars[i], &soft)) {
            ++i;
            continue;
        }
        int len = 0;
        // Entered on a valid record, so it moves i on at least once, also when the run is a lone
        // hyphen and stays empty.
        while (i < count && BeValidCharacter(&chars[i], &soft)) {
            if (!soft) {
                text[static_cast<size_t>(len)] = chars[i].ascii;
                index[static_cast<size_t>(len)] = static_cast<int16_t>(i);
                ++len;
                ++i;
            } else {
                // A word broken at a line end is read whole: the new line's head blank goes too.
                ++i;
                while (i < count && chars[i].code == kBlank)
                    ++i;
            }
        }
        text[static_cast<size_t>(len)] = '\0';
        if (len < 2)
            continue;
        AdjustInputStringForSpellingCheck(text.data());
        int from = 0, to = 0;
        // Characters trimmed off an accepted run are not looked up again.
        if (CheckEnglishWordExt(text.data(), 4, 3, &from, &to)) {
            recordWord(text.data(), from, to, index.data(), chars, words, nw);
            continue;
        }
        if (len <= 7)
            continue;
        bool anyPart = false;
        int16_t pos = 0;
        int s = 0, e = 0;
        // Every accepted part becomes a word of its own. A run that does not begin with a capital
        // or look-alike ends this loop at once and goes on to the dots.
        while (pos < len && GetNextWordByCapital(text.data(), len, &s, &e, &pos)) {
            if (DuplicateInterestedWordInTextBuffer(text.data(), index.data(), len, s, e, text2.data(),
                                                    index2.data()) > 0 &&
                CheckEnglishWordExt(text2.data(), 4, 3, &from, &to)) {
                recordWord(text2.data(), from, to, index2.data(), chars, words, nw);
                anyPart = true;
            }
        }
        if (anyPart)
            continue;
        int lo = kMaxRecords, hi = -1;
        auto tryRange = [&](int a, int b) {
            if (DuplicateInterestedWordInTextBuffer(text.data(), index.data(), len, a, b, text2.data(),
                                                    index2.data()) > 0 &&
                CheckEnglishWordExt(text2.data(), 4, 0, &from, &to)) {
                lo = std::min(lo, a + from);
                hi = std::max(hi, a + to);
            }
        };
        pos = 0;
        while (pos < len && GetNextWordByDots(text.data(), len, &s, &e, &pos)) {
            const bool dotS = text[static_cast<size_t>(s)] == '.', dotE = text[static_cast<size_t>(e)] == '.';
            if (dotS && dotE) {
                // Each part is tried with and without its dots, since the lexicon may know a form
                // with the period. A part that is only a closing dot gives reversed ranges, which
                // the copy refuses.
                tryRange(s, e - 1);
                tryRange(s + 1, e);
                tryRange(s + 1, e - 1);
            } else if (dotS) {
                tryRange(s, e);
                tryRange(s + 1, e);
            } else {
                tryRange(s, e);
                tryRange(s, e - 1);
            }
        }
        // The start values are crossed, so this holds only if some range was accepted.
        if (hi >= lo) {
            const int n = DuplicateInterestedWordInTextBuffer(text.data(), index.data(), len, lo, hi, text2.data(),
                                                              index2.data());
            if (n > 0)
                recordWord(text2.data(), 0, n - 1, index2.data(), chars, words, nw);
        }
    }
    *nwords = nw;
    return 1;
}

// length counts letters, while the flag goes to all records from first to last, including a hyphen
// and blanks dropped at a line break.
int MarkLongEnglishWordByEnglishEnglish(WORK_CHAR* chars, int count, WORK_WORD* words, int nwords, int minLen)
{
    if (!chars || !words)
        return 0;
    for (int w = 0; w < nwords; ++w)
        if (words[w].length >= minLen)
            for (int i = std::max<int>(words[w].first, 0); i <= words[w].last && i < count; ++i)
                chars[i].flags |= WCF_LONG_WORD;
    return 1;
}

// A gap needs at least one blank: two words that adjoin directly give from > to and count as no
// gap. The end is not checked here, so callers must keep to inside the buffer.
int BeEmptyGap(const WORK_CHAR* chars, int from, int to)
{
    if (!chars || from > to || from < 0)
        return 0;
    for (int i = from; i <= to; ++i)
        if (chars[i].code != kBlank)
            return 0;
    return 1;
}

int MarkEnglishFlag(WORK_CHAR* chars, int from, int to)
{
    if (!chars || to < from || from < 0)
        return 0;
    for (int i = from; i <= to; ++i)
        chars[i].flags |= WCF_ENGLISH;
    return 1;
}

// Words of more than 3 letters that are not thin confirm themselves; any other word needs a
// confirmed neighbour across blanks alone.
int TaggingByEnglishSpellingCheck(WORK_CHAR* chars, int count, WORK_WORD* words, int nwords)
{
    if (!chars || !words)
        return 0;
    auto inside = [&](const WORK_WORD& w) { return w.first >= 0 && w.last < count && w.first <= w.last; };
    auto confirm = [&](WORK_WORD& w) {
        w.english = 1;
        MarkEnglishFlag(chars, w.first, w.last);
    };
    for (int k = 0; k < nwords; ++k)
        if (inside(words[k]) && words[k].length > 3 && !words[k].thin)
            confirm(words[k]);
    // Confirmation runs rightwards through a whole chain in one pass but leftwards one word per
    // pass. With A B C and only C confirmed, pass 1 takes B, pass 2 takes A and pass 3 finds no
    // change and ends. 0 means the passes ran out; the flags set so far stay.
    for (int pass = 0; pass < 99; ++pass) {
        bool changed = false;
        for (int k = 0; k < nwords; ++k) {
            WORK_WORD& w = words[k];
            if (w.english || !inside(w))
                continue;
            // A neighbour confirms only from inside the buffer: the gap
            // up to one lying past its end would be read there.
            const bool byPrev = k > 0 && words[k - 1].english && inside(words[k - 1]) &&
                                BeEmptyGap(chars, words[k - 1].last + 1, w.first - 1);
            const bool byNext = k + 1 < nwords && words[k + 1].english && inside(words[k + 1]) &&
                                BeEmptyGap(chars, w.last + 1, words[k + 1].first - 1);
            if (byPrev || byNext) {
                confirm(w);
                changed = true;
            }
        }
        if (!changed)
            return 1;
    }
    return 0;
}

int TaggingDigitArea(WORK_CHAR* chars, int count, WORK_WORD* words, int nwords)
{
    if (!chars)
        return 0;
    // A word with a single letter that is no digit look-alike is shut out whole, so its 'l' or 'o'
    // cannot join a number. "Oslo" consists of look-alikes only and stays open to the next steps.
    for (int k = 0; words && k < nwords; ++k) {
        const int first = std::max<int>(words[k].first, 0), last = std::min<int>(words[k].last, count - 1);
        bool letter = false;
        for (int i = first; i <= last && !letter; ++i) {
            const int b = byteOf(chars[i].ascii);
            letter = b < 128 && DigitType[static_cast<size_t>(b)] == 0;
        }
        if (letter)
            for (int i = first; i <= last; ++i)
                chars[i].flags |= WCF_LETTER_WORD;
    }
    for (int i = 0; i < count; ++i) {
        WORK_CHAR& r = chars[i];
        // The range check keeps the table index within 1 to 127 and passes over all other codes.
        if (has(r, WCF_LETTER_WORD) || r.code < -127 || r.code > -1)
            continue;
        const int t = DigitType[static_cast<size_t>(-r.code)];
        if (t == 2 || t == 3)
            r.flags |= WCF_DIGIT_LIKE;
        else if (t == 1)
            r.flags |= WCF_DIGIT_AREA;
    }
    // A run of look-alikes joins the digit area whole if it touches a certain digit or an end of
    // the buffer. In "1,250" the 2 and 5 are certain, and "1," and "0" join through them. Certain
    // digits must all be marked before this loop.
    for (int i = 0; i < count;) {
        if (!has(chars[i], WCF_DIGIT_LIKE)) {
            ++i;
            continue;
        }
        int j = i;
        while (j < count && has(chars[j], WCF_DIGIT_LIKE))
            ++j;
        const bool before = i == 0 || has(chars[i - 1], WCF_DIGIT_AREA);
        const bool after = j == count || has(chars[j], WCF_DIGIT_AREA);
        if (before || after)
            for (int k = i; k < j; ++k)
                chars[k].flags |= WCF_DIGIT_AREA;
        i = j;
    }
    return 1;
}

// Bytes outside 32 to 128 and characters without an entry become the blank symbol, so the result
// is always 1 to 29.
int GetIndexCodeForTrigram(int byte)
{
    if (byte < 32 || byte > 128)
        byte = ' ';
    const int s = Word2Idx[static_cast<size_t>(byte)];
    return s ? s : Word2Idx[' '];
}

int TrigramWeight(int a, int b, int c)
{
    if (a < 0 || a > 29 || b < 0 || b > 29 || c < 0 || c > 29)
        return 0;
    // For "the" the symbols 20, 8 and 5 give entry 18245; the largest triple, 29 three times,
    // gives 26999, the last one.
    return Trigram[a * 900 + b * 30 + c];
}

int PrepareWorkingBufferForTrigram(const WORK_CHAR* chars, int count, char* text, int8_t* symbols)
{
    if (!chars || !text || !symbols || count < 1)
        return 0;
    for (int i = 0; i < count; ++i)
        text[i] = chars[i].ascii;
    // The end records lack a neighbour and keep their digit. The change is made in the working
    // text only; the records keep their ascii.
    for (int i = 1; i + 1 < count; ++i)
        if ((text[i] == '0' || text[i] == '1') && (alienLetter(byteOf(text[i - 1])) || alienLetter(byteOf(text[i + 1]))))
            text[i] = text[i] == '0' ? 'o' : 'l';
    // Through signed char a byte of 128 or more arrives negative and becomes a blank.
    for (int i = 0; i < count; ++i)
        symbols[i] = static_cast<int8_t>(GetIndexCodeForTrigram(static_cast<signed char>(text[i])));
    return 1;
}

// Adds the weight of each positive triple to its three records and flags those whose sum is high
// enough, alone or with the help of a neighbour.
int SpellingCheckByEnglishTrigram(WORK_CHAR* chars, int count)
{
    if (!chars || count < 1)
        return 0;
    std::vector<char> text;
    std::vector<int8_t> symbols;
    std::vector<int> score;
    try {
        text.assign(static_cast<size_t>(count), '\0');
        symbols.assign(static_cast<size_t>(count), 0);
        score.assign(static_cast<size_t>(count), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    PrepareWorkingBufferForTrigram(chars, count, text.data(), symbols.data());
    // Below two records there is no triple and no neighbour to score.
    if (count >= 2) {
        for (int i = 1; i + 1 < count; ++i) {
            const int w = TrigramWeight(symbols[i - 1], symbols[i], symbols[i + 1]);
            if (w <= 0)
                continue;
            for (int k = i - 1; k <= i + 1; ++k)
                if (symbols[k] > 0)
                    score[k] += w;
        }
        // An end record belongs to one triple, an inner one to as many as three, so the ends also
        // take their neighbour's score.
        score[0] += score[1];
        score[count - 1] += score[count - 2];
    }
    for (int i = 0; i < count; ++i) {
        // Characters without a symbol of their own carry the blank symbol too and are passed over
        // with the blanks.
        if (symbols[i] == kBlankSymbol)
            continue;
        bool pass = score[i] >= 16;
        // A score of 6 to 15 passes only beside a record of 16 or more or beside a blank, which
        // counts as 20. So 10 after a blank passes, while 5 does not.
        if (!pass && score[i] > 5 && score[i] < 16 && i > 0 && i < count - 1) {
            const int left = text[i - 1] == ' ' ? 20 : score[i - 1];
            const int right = text[i + 1] == ' ' ? 20 : score[i + 1];
            pass = left > 15 || right > 15;
        }
        if (!pass)
            pass = text[i] >= '0' && text[i] <= '9';
        if (pass)
            chars[i].flags |= WCF_TRIGRAM_OK;
    }
    return 1;
}

} // extern "C"
