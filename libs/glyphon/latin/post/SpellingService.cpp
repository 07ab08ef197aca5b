// The spelling service: sessions over the spelling kit for the language's
// main lexicon and the correction lexicon, word checks and changes, the
// lexicon paths, and suggestions ranked by their similarity to the word.
// Words keep their 16-bit codes all the way to the dictionary.
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/SpellingKit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The last nonzero type given to QX_Init, -1 before that. Only type 1 opens sessions, and QX_Term
// looks here to know whether it has to close them.
int16_t iQXtype = -1;
// (sessions of types 2 and 3 are never opened, so they have no identifiers here)
int16_t QXDocSid = -1, QXCorrectSid = -1, QXUserSid = -1;
// Lexicon ids start at 0, so -1 stands for "none" and tests on these must be for a negative value,
// not for zero.
int16_t QXDocLex = -1, QXCorrectLex = -1, QXUserLex = -1;
bool g_open = false; // between a successful QX_Init of type 1 and QX_Term

constexpr int kMaxWord = 255;    // longer words are cut
constexpr int kMaxChecked = 128; // longer words are left unchecked
// Serves twice: QX_Suggest refuses more input values than this, and QXSP_Suggest scores a
// suggestion on no more than this many of its leading codes.
constexpr int kMaxSuggested = 80;

// A language's bit in the mask and the two path parts that dicPath puts after "wordlist".
struct Language {
    uint32_t mask;
    const char* folder;
    const char* file;
};
// Bit 1 is masked off before the lookup, and the rest must equal one entry exactly. So 5 becomes 4
// and finds French, while 6 holds two languages, matches nothing and falls back to English.
constexpr Language kLanguages[] = {
    {2, "German", "sscegn2.clx"},   {4, "French", "sscefr2.clx"},     {8, "Spanish", "sscesp2.clx"},
    {16, "Italian", "ssceit2.clx"}, {32, "Swedish", "sscesw2.clx"},   {64, "Dutch", "sscedu2.clx"},
    {128, "Finnish", "sscefi2.clx"}, {256, "Danish", "ssceda2.clx"},  {512, "Portuguese", "sscepo2.clx"},
    {2048, "Norwegian", "sscenb2.clx"},
};

// The word up to its 0, at most 255 codes.
std::vector<uint16_t> cut(const uint16_t* word)
{
    // A null word gives just the ending 0. The longest result is 255 codes and a 0, which is what
    // the 256-code replacement buffers of the callers match.
    std::vector<uint16_t> w;
    for (; word && *word && static_cast<int>(w.size()) < kMaxWord; ++word)
        w.push_back(*word);
    w.push_back(0);
    return w;
}

// Null counts as length 0, so qxsp_str_similarity can measure its arguments before it tests them.
int length(const uint16_t* s)
{
    int n = 0;
    while (s && s[n])
        ++n;
    return n;
}

} // namespace

namespace glyphon::latin::post {

// The folder is joined as it stands, so it must bring its own trailing separator. Folder "/data/"
// with mask 5 gives "/data/wordlist/French/sscefr2.clx". A colon anywhere in the folder makes the
// colon the separator for the parts added here.
std::string dicPath(const std::string& folder, uint32_t mask)
{
    const char sep = folder.find(':') != std::string::npos ? ':' : '/';
    const char* lang = "English";
    const char* file = "ssceam2.clx";
    for (const Language& l : kLanguages)
        if ((mask & ~1u) == l.mask) {
            lang = l.folder;
            file = l.file;
        }
    return folder + "wordlist" + sep + lang + sep + file;
}

} // namespace glyphon::latin::post

using namespace glyphon::latin::post;

extern "C" {

// Writes the whole path or nothing: a path of 33 characters needs a size of 34, and with 33 the
// answer is 0 and dest stays as it was.
int GetDicPath(char* dest, size_t size, const char* folder, uint32_t mask)
{
    if (!dest || size == 0 || !folder)
        return 0;
    const std::string p = dicPath(folder, mask);
    if (p.size() + 1 > size)
        return 0;
    std::memcpy(dest, p.c_str(), p.size() + 1);
    return 1;
}

// These wrappers narrow the kit's int to 16 bits. SSCE_ERROR is -1 and stays -1, so callers can go
// on testing for a negative result.
int16_t QXSP_OpenSession(void) { return static_cast<int16_t>(SSCE_OpenSession()); }
int16_t QXSP_CloseSession(int16_t session) { return static_cast<int16_t>(SSCE_CloseSession(session)); }
int16_t QXSP_OpenLex(int16_t session, const char* path) { return static_cast<int16_t>(SSCE_OpenLex(session, path, 0)); }
int16_t QXSP_CloseLex(int16_t session, int16_t lexicon) { return static_cast<int16_t>(SSCE_CloseLex(session, lexicon)); }
int16_t QXSP_CheckWord(int16_t session, const uint16_t* word, uint16_t* replacement, int size)
{
    return static_cast<int16_t>(SSCE_CheckWord(session, word, replacement, size));
}
int16_t QXSP_SetOption(int16_t session, uint32_t option, uint32_t value)
{
    return static_cast<int16_t>(SSCE_SetOption(session, option, value));
}
uint32_t QXSP_GetOption(int16_t session, uint32_t option) { return SSCE_GetOption(session, option); }
int16_t QXSP_CreateLex(int16_t session, const char* path, int language)
{
    return static_cast<int16_t>(SSCE_CreateLex(session, path, language));
}
int16_t QXSP_AddToLex(int16_t session, int16_t lexicon, const uint16_t* word, int action, const uint16_t* other)
{
    return static_cast<int16_t>(SSCE_AddToLex(session, lexicon, word, action, other));
}

// Lets the kit fill the buffer, then reads the list back, scores it and rewrites it best first.
// The return value is the kit's own answer, while count receives the number of entries read back.
// The buffer is read whatever the kit answered, so it should come in zeroed, as QX_Suggest does
// it. A non-null scores needs room for five values.
int16_t QXSP_Suggest(int16_t session, const uint16_t* word, uint16_t* buffer, int size, int depth, int16_t* count,
                     int16_t* scores)
{
    int16_t own[SSCE_MAX_SUGGESTIONS] = {};
    const int r = SSCE_Suggest(session, word, depth, buffer, size, own, SSCE_MAX_SUGGESTIONS);
    // the suggestions, each scored by its similarity to the word
    std::vector<std::pair<int, std::vector<uint16_t>>> found;
    // Entries lie one after another, each ended by 0, and an empty entry ends the list.
    for (int i = 0; buffer && i + 1 < size && found.size() < SSCE_MAX_SUGGESTIONS;) {
        if (buffer[i] == 0)
            break;
        const int len = length(buffer + i);
        // Only the copy used for scoring is cut to 80 codes; the full suggestion is kept beside it
        // for writing back.
        std::vector<uint16_t> s(buffer + i, buffer + i + std::min(len, kMaxSuggested));
        s.push_back(0);
        found.push_back({qxsp_str_similarity(word, s.data()), std::vector<uint16_t>(buffer + i, buffer + i + len)});
        i += len + 1;
    }
    // ranked by that similarity, the kit's order kept among equals
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The entries were copied out first, so overwriting the buffer is harmless to them. Reordering
    // does not change their total length, so they fill the same stretch and the 0 that ended the
    // list stays in place.
    int pos = 0;
    for (size_t k = 0; k < found.size(); ++k) {
        if (scores)
            scores[k] = static_cast<int16_t>(found[k].first);
        for (uint16_t c : found[k].second)
            buffer[pos++] = c;
        buffer[pos++] = 0;
    }
    if (count)
        *count = static_cast<int16_t>(found.size());
    return static_cast<int16_t>(r);
}

// Type 0 keeps the type of an earlier call. A type other than 1 succeeds without opening anything,
// so g_open is not set by it.
int QX_Init(int type, const char* folder, uint32_t mask)
{
    if (type != 0)
        iQXtype = static_cast<int16_t>(type);
    if (iQXtype != 1)
        return 1;
    // Cleared before anything can fail, so that after a failed opening the checks answer 0 and do
    // not use half-made sessions.
    g_open = false;
    if (!folder)
        return 0;
    QXDocSid = QXSP_OpenSession();
    QXCorrectSid = QXSP_OpenSession();
    if (QXDocSid < 0 || QXCorrectSid < 0)
        return 0;
    const std::string main = dicPath(folder, mask);
    const std::string correction = std::string(folder) + "correct.tlx";
    QXDocLex = QXSP_OpenLex(QXDocSid, main.c_str());
    if (QXDocLex < 0) {
        // the sessions of a failed opening are not left behind
        QXSP_CloseSession(QXDocSid);
        QXSP_CloseSession(QXCorrectSid);
        return 0;
    }
    // A missing correction lexicon is not an error: the id stays negative, the call still
    // succeeds, and the main lexicon does the checking.
    QXCorrectLex = QXSP_OpenLex(QXCorrectSid, correction.c_str());
    g_open = true;
    return 1;
}

int QX_Term(void)
{
    if (QXUserSid >= 0)
        QXSP_CloseSession(QXUserSid);
    if (iQXtype == 1) {
        QXSP_CloseSession(QXDocSid);
        QXSP_CloseSession(QXCorrectSid);
    }
    g_open = false;
    return 1;
}

// Answers 2 for an accepted word and 0 for one that is unknown, too long, null or checked while
// the service is closed, so 0 alone does not prove a misspelling.
int QX_CheckWord(const uint16_t* word)
{
    if (!g_open || !word || length(word) > kMaxChecked)
        return 0;
    const std::vector<uint16_t> w = cut(word);
    uint16_t replacement[256] = {};
    if (QXUserSid >= 0 && QXUserLex >= 0) {
        QXSP_SetOption(QXUserSid, 0x20000, 0);
        QXSP_SetOption(QXUserSid, 16, 0);
        const int r = QXSP_CheckWord(QXDocSid, w.data(), replacement, 256);
        // Accepts every answer but unknown and error, SSCE_REPLACEMENT included. The checks
        // further down give 2 only for a plain SSCE_OK.
        if (r >= 0 && r != SSCE_UNKNOWN)
            return 2;
    }
    QXSP_SetOption(QXDocSid, 0x20000, 0);
    int r = QXSP_CheckWord(QXDocSid, w.data(), replacement, 256);
    if (r == 0)
        return 2;
    if (r == 9)
        return 4;
    // Asked only after the main lexicon has failed. A word with a proposed replacement answers
    // SSCE_REPLACEMENT, not 0, so it ends as 0 here and QX_ChangeWord can then fetch the
    // replacement.
    r = QXSP_CheckWord(QXCorrectSid, w.data(), replacement, 256);
    if (r == 0)
        return 2;
    if (r == 9)
        return 4;
    return 0;
}

} // extern "C"

namespace glyphon::latin::post {

// Options are set only if the service is open at this moment, so QX_Init must come before the
// object is built. They go through kit_ because no other kit call may come while the kit is held.
WordChecks::WordChecks()
{
    // the options QX_CheckWord sets before its checks, set once
    if (g_open && QXUserSid >= 0 && QXUserLex >= 0) {
        kit_.setOption(QXUserSid, 0x20000, 0);
        kit_.setOption(QXUserSid, 16, 0);
    }
    if (g_open)
        kit_.setOption(QXDocSid, 0x20000, 0);
}

// Gives the same answers as QX_CheckWord for a word in a span, which may end without a 0.
int WordChecks::check(std::span<const uint16_t> word)
{
    const auto end = std::find(word.begin(), word.end(), uint16_t{0});
    const auto n = static_cast<size_t>(end - word.begin());
    if (!g_open || n > static_cast<size_t>(kMaxChecked))
        return 0;
    word_.assign(word.begin(), end);
    if (QXUserSid >= 0 && QXUserLex >= 0) {
        const int r = kit_.checkWord(QXDocSid, word_);
        if (r >= 0 && r != SSCE_UNKNOWN)
            return 2;
    }
    // The main lexicon goes first and the first decisive answer wins, as in QX_CheckWord.
    for (const int16_t session : {QXDocSid, QXCorrectSid}) {
        const int r = kit_.checkWord(session, word_);
        if (r == 0)
            return 2;
        if (r == 9)
            return 4;
    }
    return 0;
}

} // namespace glyphon::latin::post

extern "C" {

// Answers 3 when a replacement was written. On 0 the output is untouched, so the caller must keep
// its own word. With size 4, a replacement of six codes is cut to three and a 0.
int QX_ChangeWord(const uint16_t* word, uint16_t* out, int size)
{
    if (!g_open || !word || !out || size < 1)
        return 0;
    const std::vector<uint16_t> w = cut(word);
    uint16_t replacement[kMaxWord + 1] = {};
    if (QXSP_CheckWord(QXCorrectSid, w.data(), replacement, kMaxWord + 1) != SSCE_REPLACEMENT)
        return 0;
    // never past the caller's size, always terminated
    const int n = std::min(length(replacement), size - 1);
    std::copy(replacement, replacement + n, out);
    out[n] = 0;
    return 3;
}

int QX_ImportLex(const char* path)
{
    if (QXUserSid < 0) {
        QXUserSid = QXSP_OpenSession();
        if (QXUserSid < 0)
            return -1;
    }
    QXUserLex = QXSP_OpenLex(QXDocSid, path);
    return QXUserLex < 0 ? -1 : 1;
}

// Answers 0 only for more than 80 values. A 1 does not mean that something was found: without a
// suggestion the score is 0 and out is left alone.
int QX_Suggest(const uint32_t* values, int count, uint16_t* out, int size, int16_t* score)
{
    if (count > kMaxSuggested)
        return 0;
    if (score)
        *score = 0;
    if (!g_open || !values || count < 0)
        return 1;
    std::vector<uint16_t> word;
    // Only the low 16 bits of a value are the code. Zero codes are dropped, since one inside the
    // word would end it early.
    for (int i = 0; i < count; ++i)
        if (values[i] & 0xFFFF)
            word.push_back(static_cast<uint16_t>(values[i] & 0xFFFF));
    word.push_back(0);
    std::vector<uint16_t> buffer(1286, 0);
    int16_t n = 0, scores[SSCE_MAX_SUGGESTIONS] = {};
    QXSP_Suggest(QXDocSid, word.data(), buffer.data(), static_cast<int>(buffer.size()), 35, &n, scores);
    if (n > 0) {
        // QXSP_Suggest has ranked the list, so the first score and the first entry of the buffer
        // belong to the best suggestion.
        if (score)
            *score = scores[0];
        if (out && size > 0) {
            const int len = std::min({length(buffer.data()), 256, size - 1});
            std::copy(buffer.begin(), buffer.begin() + len, out);
            out[len] = 0;
        }
    }
    return 1;
}

// Fills a table of the common length for each pair of prefixes, then walks it backwards to recover
// the codes. Null input gives -1. A non-null out needs room for the result and its 0.
int qxsp_longest_common_subsequence(const uint16_t* a, const uint16_t* b, uint16_t* out)
{
    if (!a || !b)
        return -1;
    const int la = length(a), lb = length(b);
    const auto cols = static_cast<size_t>(lb + 1);
    // Row 0 and column 0 stand for empty prefixes and must stay 0, as the recurrence reads them.
    std::vector<int> T(static_cast<size_t>(la + 1) * cols, 0);
    auto at = [&](int i, int j) -> int& { return T[static_cast<size_t>(i) * cols + static_cast<size_t>(j)]; };
    for (int i = 1; i <= la; ++i)
        for (int j = 1; j <= lb; ++j)
            at(i, j) = a[i - 1] == b[j - 1] ? at(i - 1, j - 1) + 1 : std::max(at(i, j - 1), at(i - 1, j));
    const int L = at(la, lb);
    if (out) {
        out[L] = 0;
        int k = L;
        for (int i = la, j = lb; i > 0 && j > 0;) {
            if (at(i, j) == at(i - 1, j)) {
                --i;
            } else if (at(i, j) == at(i, j - 1)) {
                --j;
            } else {
                // Reached only when the cell exceeds both neighbours, which means these two codes
                // matched. The walk runs from the end, so out is filled from its back.
                out[--k] = a[i - 1];
                --i;
                --j;
            }
        }
    }
    return L;
}

// Scores 0 to 100 from the common subsequence, lowered again for unequal lengths. "form" and
// "from" share 3 of 4 codes: 200 * 3 / 8 = 75. For "cat" and "cats", 600 / 7 = 85, then 6 * 85 / 7
// = 72.
int qxsp_str_similarity(const uint16_t* a, const uint16_t* b)
{
    const int la = length(a), lb = length(b);
    if (!a || !b || la == 0 || lb == 0)
        return 0;
    if (la == lb && std::equal(a, a + la, b))
        return 100;
    const long L = qxsp_longest_common_subsequence(a, b, nullptr);
    const long S = la + lb, d = std::abs(la - lb);
    const long v = 200 * L / S;
    return static_cast<int>(d == 0 ? v : (S - d) * v / S);
}

} // extern "C"
