// The spelling kit on Hunspell; see SpellingKit.h.
#include "libs/glyphon/latin/post/SpellingKit.h"

#include <hunspell.hxx>
#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace glyphon::latin::post {

namespace {

constexpr const char* kDictionaryFolder = "/usr/share/hunspell/";
constexpr size_t kMaxCorrectionSide = 255;

using Word = std::u16string;

// UTF-8 of 16-bit codes; false for a lone surrogate.
bool toUtf8(const Word& w, std::string& out)
{
    out.clear();
    for (char16_t c : w) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return false;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return true;
}

// 16-bit codes of UTF-8 text; false for text that is not UTF-8 or lies
// beyond 16 bits.
bool fromUtf8(const std::string& s, Word& out)
{
    out.clear();
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = 0;
        unsigned v = 0;
        if (c < 0x80) {
            n = 1;
            v = c;
        } else if ((c >> 5) == 6) {
            n = 2;
            v = c & 0x1F;
        } else if ((c >> 4) == 14) {
            n = 3;
            v = c & 0x0F;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(n) > s.size())
            return false;
        for (int k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d >> 6) != 2)
                return false;
            v = (v << 6) | (d & 0x3F);
        }
        if ((n == 2 && v < 0x80) || (n == 3 && v < 0x800) || (v >= 0xD800 && v <= 0xDFFF))
            return false;
        out.push_back(static_cast<char16_t>(v));
        i += static_cast<size_t>(n);
    }
    return true;
}

// Converts between encodings with iconv; false when a character has no form
// in the target encoding.
bool convert(const std::string& from, const std::string& to, const std::string& in, std::string& out)
{
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string buffer(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || srcLeft != 0)
        return false;
    out.assign(buffer.data(), buffer.size() - dstLeft);
    return true;
}

bool isUtf8Name(const std::string& e)
{
    std::string u;
    for (char c : e)
        if (c != '-' && c != '_')
            u.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return u == "UTF8";
}

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad())
        return false;
    out = s.str();
    return true;
}

// A dictionary lexicon remembers this many of its answers at most (then it
// forgets them all and starts again): a page's doubtful words are built and
// checked again by several passes (a fifth to a third of a page's checks
// repeat an earlier one), and a word the dictionary does not know costs it
// a look through every affix and compound rule (on a worn 200-dpi page the
// looks took a sixth of the reading).
constexpr size_t kMostRememberedAnswers = size_t{1} << 16;

struct Lexicon {
    std::shared_ptr<Hunspell> dictionary;
    // The same dictionary without its compound rules, for words without a
    // digit (see compoundsNeedDigits); nullptr when it has none.
    std::shared_ptr<Hunspell> withoutDigits;
    std::string encoding;                       // of the dictionary
    std::unordered_map<Word, Word> corrections; // of a correction lexicon
    // The dictionary's answers so far (it never changes while open).
    mutable std::unordered_map<Word, bool> answers;

    // The word in the dictionary's encoding; false when it has no form there.
    bool encode(const Word& w, std::string& out) const
    {
        std::string utf8;
        if (!toUtf8(w, utf8))
            return false;
        if (isUtf8Name(encoding)) {
            out = utf8;
            return true;
        }
        return convert("UTF-8", encoding, utf8, out);
    }
    // Whether the dictionary knows the word (false when it has no form in
    // the dictionary's encoding), asked of the dictionary once.
    bool knows(const Word& w) const
    {
        if (const auto it = answers.find(w); it != answers.end())
            return it->second;
        std::string encoded;
        const bool digits = std::any_of(w.begin(), w.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
        Hunspell& asked = withoutDigits && !digits ? *withoutDigits : *dictionary;
        const bool known = encode(w, encoded) && asked.spell(encoded);
        if (answers.size() >= kMostRememberedAnswers)
            answers.clear();
        answers.emplace(w, known);
        return known;
    }
    bool decode(const std::string& s, Word& out) const
    {
        std::string utf8 = s;
        if (!isUtf8Name(encoding) && !convert(encoding, "UTF-8", s, utf8))
            return false;
        return fromUtf8(utf8, out);
    }
};

struct Session {
    bool open = false;
    std::vector<int> lexicons;
    std::map<uint32_t, uint32_t> options;
};

// The kit's state: one block list is processed at a time, but the lock
// keeps concurrent callers from tearing the tables.
std::mutex g_mutex;
std::vector<Session> g_sessions;
std::vector<std::unique_ptr<Lexicon>> g_lexicons;

Session* sessionOf(int id)
{
    if (id < 0 || static_cast<size_t>(id) >= g_sessions.size() || !g_sessions[static_cast<size_t>(id)].open)
        return nullptr;
    return &g_sessions[static_cast<size_t>(id)];
}

int addLexicon(Session& s, std::unique_ptr<Lexicon> lex)
{
    g_lexicons.push_back(std::move(lex));
    const int id = static_cast<int>(g_lexicons.size() - 1);
    s.lexicons.push_back(id);
    return id;
}

// A dictionary's .dic starts with its word count.
bool wellFormedDictionary(const std::string& d)
{
    if (d.empty())
        return false;
    size_t i = d.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const size_t digits = i;
    while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i])))
        ++i;
    return i > digits && (i == d.size() || d[i] == '\n' || d[i] == '\r' || d[i] == ' ' || d[i] == '\t');
}

// The dictionaries loaded in this process, with the texts of the files they
// were loaded from. Loading one builds its word tables from tens of thousands
// of lines, and the service opens the language's dictionary for every page
// it reads: a dictionary whose files still hold the same texts is shared.
// The kit never changes a dictionary (lexicons are read-only here).
struct LoadedDictionary {
    std::string aff, dic, affText, dicText;
    std::shared_ptr<Hunspell> dictionary, withoutDigits;
};
std::mutex g_loadedMutex;
std::vector<LoadedDictionary> g_loaded;

// The lines of a text, each split at blanks and tabs.
std::vector<std::vector<std::string>> tokensOf(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string t; words >> t;)
            tokens.push_back(t);
        lines.push_back(std::move(tokens));
    }
    return lines;
}

bool hasDigit(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the dictionary makes compounds by its compound rules alone, every
// word a rule joins holding a digit (the ordinals "21st", "112th" of the
// English dictionary): its words without a digit are then never compounds,
// and a dictionary without the rules answers for them as it does. For them
// it is asked without the rules, as a word it does not know otherwise costs
// it a try of every compound at every cut of the word (and a look at the
// clock each time), two thirds of the check of an unknown word. False for a
// dictionary with other compounding, flags of more than one character,
// flag aliases, ignored characters, input conversions that make digits or
// affixes that take digits off, where no such reasoning holds.
bool compoundsNeedDigits(const std::string& affText, const std::string& dicText)
{
    std::string ruleFlags;
    for (const std::vector<std::string>& t : tokensOf(affText)) {
        if (t.empty())
            continue;
        const std::string& key = t[0];
        const bool compounding = key.find("COMPOUND") != std::string::npos;
        // (words only in compounds are refused alone either way)
        if (compounding && key != "COMPOUNDRULE" && key != "COMPOUNDMIN" && key != "ONLYINCOMPOUND")
            return false;
        if (key == "FLAG" || key == "AF" || key == "IGNORE")
            return false;
        if (key == "ICONV" && t.size() > 2 && std::any_of(t.begin() + 2, t.end(), hasDigit))
            return false;
        // (the last word of a compound may carry affixes: none may take a
        // digit off its word; "0" takes nothing off)
        if ((key == "PFX" || key == "SFX") && t.size() > 4 && t[2] != "0" && hasDigit(t[2]))
            return false;
        // (the count line's digits count as flags too: only stricter)
        if (key == "COMPOUNDRULE" && t.size() > 1)
            for (char c : t[1])
                if (c != '*' && c != '?' && c != '(' && c != ')')
                    ruleFlags.push_back(c);
    }
    if (ruleFlags.empty())
        return false;
    bool first = true;
    std::istringstream in(dicText);
    for (std::string line; std::getline(in, line);) {
        if (std::exchange(first, false))
            continue; // the word count
        if (line.find('\\') != std::string::npos)
            return false; // (an escaped slash: the word's end is not plain)
        const size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const size_t end = line.find_first_of(" \t", slash);
        const std::string flags = line.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
        if (flags.find_first_of(ruleFlags) != std::string::npos && !hasDigit(line.substr(0, slash)))
            return false;
    }
    return true;
}

// The dictionary of the affix text without its compound rules, read from a
// file in memory; nullptr when it cannot be made.
std::shared_ptr<Hunspell> withoutCompoundRules(const std::string& affText, const std::string& dic)
{
    std::string rest;
    std::istringstream in(affText);
    for (std::string line; std::getline(in, line);) {
        std::string key;
        std::istringstream(line) >> key;
        if (key != "COMPOUNDRULE")
            rest += line + "\n";
    }
    const int fd = ::memfd_create("affixes", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    bool written = true;
    for (size_t done = 0; written && done < rest.size();) {
        const ssize_t n = ::write(fd, rest.data() + done, rest.size() - done);
        written = n > 0;
        done += written ? static_cast<size_t>(n) : 0;
    }
    // (read back through its path first: a dictionary whose affix file
    // could not be opened would know none of its affixed words)
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::string back;
    std::shared_ptr<Hunspell> dictionary;
    if (written && readFile(path, back) && back == rest)
        dictionary = std::make_shared<Hunspell>(path.c_str(), dic.c_str());
    ::close(fd);
    return dictionary;
}

// The dictionary and the same without its compound rules (nullptr when it
// is not asked so); nullptr for both when the files cannot be read.
std::pair<std::shared_ptr<Hunspell>, std::shared_ptr<Hunspell>> loadDictionary(const std::string& aff,
                                                                              const std::string& dic)
{
    std::string affText, dicText;
    if (!readFile(aff, affText) || !readFile(dic, dicText) || !wellFormedDictionary(dicText))
        return {};
    std::lock_guard lock(g_loadedMutex);
    auto same = std::find_if(g_loaded.begin(), g_loaded.end(),
                             [&](const LoadedDictionary& l) { return l.aff == aff && l.dic == dic; });
    if (same != g_loaded.end() && same->affText == affText && same->dicText == dicText)
        return {same->dictionary, same->withoutDigits};
    auto dictionary = std::make_shared<Hunspell>(aff.c_str(), dic.c_str());
    auto withoutDigits = compoundsNeedDigits(affText, dicText) ? withoutCompoundRules(affText, dic) : nullptr;
    LoadedDictionary loaded{aff, dic, std::move(affText), std::move(dicText), dictionary, withoutDigits};
    if (same != g_loaded.end())
        *same = std::move(loaded);
    else
        g_loaded.push_back(std::move(loaded));
    return {dictionary, withoutDigits};
}

std::unique_ptr<Lexicon> openDictionary(const std::string& clxPath)
{
    std::string text;
    if (!readFile(clxPath, text))
        return nullptr;
    std::string name = text.substr(0, text.find_first_of("\r\n"));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    if (name.empty())
        return nullptr;
    std::string base;
    if (name[0] == '/') {
        base = name;
    } else {
        // a bare dictionary name, never a path out of the dictionary folder
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
                return nullptr;
        base = std::string(kDictionaryFolder) + name;
    }
    auto lex = std::make_unique<Lexicon>();
    std::tie(lex->dictionary, lex->withoutDigits) = loadDictionary(base + ".aff", base + ".dic");
    if (!lex->dictionary)
        return nullptr;
    lex->encoding = lex->dictionary->get_dict_encoding();
    if (lex->encoding.empty())
        lex->encoding = "ISO8859-1";
    // an encoding iconv does not know makes every word unencodable
    iconv_t cd = iconv_open(lex->encoding.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    iconv_close(cd);
    return lex;
}

std::unique_ptr<Lexicon> parseCorrections(const std::string& text)
{
    auto lex = std::make_unique<Lexicon>();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        Word wrong, right;
        if (!fromUtf8(line.substr(0, tab), wrong) || !fromUtf8(line.substr(tab + 1), right))
            continue;
        if (wrong.empty() || right.empty() || wrong.size() > kMaxCorrectionSide || right.size() > kMaxCorrectionSide)
            continue;
        if (wrong.find(u'\0') != Word::npos || right.find(u'\0') != Word::npos)
            continue;
        lex->corrections.emplace(wrong, right);
    }
    return lex;
}

Word wordOf(const uint16_t* w)
{
    Word out;
    for (; w && *w; ++w)
        out.push_back(static_cast<char16_t>(*w));
    return out;
}

// SSCE_SetOption, the kit's lock held by the caller.
int setOptionHeld(int session, uint32_t option, uint32_t value)
{
    Session* s = sessionOf(session);
    if (!s)
        return SSCE_ERROR;
    s->options[option] = value;
    return SSCE_OK;
}

// SSCE_CheckWord of the word, the kit's lock held by the caller.
int checkHeld(int session, const Word& w, uint16_t* replacement, int size)
{
    Session* s = sessionOf(session);
    if (!s)
        return SSCE_ERROR;
    if (w.empty())
        return SSCE_UNKNOWN;
    for (int id : s->lexicons) {
        const Lexicon* lex = g_lexicons[static_cast<size_t>(id)].get();
        if (!lex)
            continue;
        if (lex->dictionary) {
            if (lex->knows(w))
                return SSCE_OK;
        } else if (auto it = lex->corrections.find(w); it != lex->corrections.end()) {
            if (replacement && size > 0) {
                const size_t n = std::min(it->second.size(), static_cast<size_t>(size - 1));
                for (size_t i = 0; i < n; ++i)
                    replacement[i] = it->second[i];
                replacement[n] = 0;
            }
            return SSCE_REPLACEMENT;
        }
    }
    return SSCE_UNKNOWN;
}

} // namespace

int openCorrectionText(int session, const std::string& text)
{
    std::lock_guard lock(g_mutex);
    Session* s = sessionOf(session);
    return s ? addLexicon(*s, parseCorrections(text)) : SSCE_ERROR;
}

HeldKit::HeldKit() { g_mutex.lock(); }
HeldKit::~HeldKit() { g_mutex.unlock(); }
int HeldKit::checkWord(int session, const std::u16string& word) const
{
    return checkHeld(session, word, nullptr, 0);
}
int HeldKit::setOption(int session, uint32_t option, uint32_t value) const
{
    return setOptionHeld(session, option, value);
}

} // namespace glyphon::latin::post

using namespace glyphon::latin::post;

extern "C" {

int SSCE_OpenSession(void)
{
    std::lock_guard lock(g_mutex);
    g_sessions.push_back(Session{true, {}, {}});
    return static_cast<int>(g_sessions.size() - 1);
}

int SSCE_CloseSession(int session)
{
    std::lock_guard lock(g_mutex);
    Session* s = sessionOf(session);
    if (!s)
        return SSCE_ERROR;
    for (int id : s->lexicons)
        g_lexicons[static_cast<size_t>(id)].reset();
    *s = Session{};
    return SSCE_OK;
}

int SSCE_OpenLex(int session, const char* path, int /*mode*/)
{
    if (!path)
        return SSCE_ERROR;
    const std::string p(path);
    const bool correction = p.size() >= 4 && p.compare(p.size() - 4, 4, ".tlx") == 0;
    std::unique_ptr<Lexicon> lex;
    if (correction) {
        std::string text;
        if (!readFile(p, text))
            return SSCE_ERROR;
        lex = parseCorrections(text);
    } else {
        lex = openDictionary(p);
    }
    if (!lex)
        return SSCE_ERROR;
    std::lock_guard lock(g_mutex);
    Session* s = sessionOf(session);
    return s ? addLexicon(*s, std::move(lex)) : SSCE_ERROR;
}

int SSCE_CloseLex(int session, int lexicon)
{
    std::lock_guard lock(g_mutex);
    Session* s = sessionOf(session);
    if (!s)
        return SSCE_ERROR;
    auto it = std::find(s->lexicons.begin(), s->lexicons.end(), lexicon);
    if (it == s->lexicons.end())
        return SSCE_ERROR;
    g_lexicons[static_cast<size_t>(lexicon)].reset();
    s->lexicons.erase(it);
    return SSCE_OK;
}

int SSCE_CheckWord(int session, const uint16_t* word, uint16_t* replacement, int size)
{
    std::lock_guard lock(g_mutex);
    if (!word)
        return SSCE_ERROR;
    return checkHeld(session, wordOf(word), replacement, size);
}

int SSCE_SetOption(int session, uint32_t option, uint32_t value)
{
    std::lock_guard lock(g_mutex);
    return setOptionHeld(session, option, value);
}

uint32_t SSCE_GetOption(int session, uint32_t option)
{
    std::lock_guard lock(g_mutex);
    Session* s = sessionOf(session);
    if (!s)
        return 0;
    auto it = s->options.find(option);
    return it == s->options.end() ? 0 : it->second;
}

int SSCE_CreateLex(int, const char*, int) { return SSCE_ERROR; }

int SSCE_AddToLex(int, int, const uint16_t*, int, const uint16_t*) { return SSCE_ERROR; }

int SSCE_Suggest(int session, const uint16_t* word, int /*depth*/, uint16_t* buffer, int size, int16_t* scores,
                 int scoreCount)
{
    std::lock_guard lock(g_mutex);
    Session* s = sessionOf(session);
    if (!s || !word || !buffer || size < 1)
        return SSCE_ERROR;
    for (int i = 0; scores && i < scoreCount; ++i)
        scores[i] = 0;
    const Word w = wordOf(word);
    std::vector<Word> found;
    for (int id : s->lexicons) {
        const Lexicon* lex = g_lexicons[static_cast<size_t>(id)].get();
        if (!lex || !lex->dictionary || found.size() >= SSCE_MAX_SUGGESTIONS)
            continue;
        std::string encoded;
        if (!lex->encode(w, encoded))
            continue;
        for (const std::string& sug : lex->dictionary->suggest(encoded)) {
            Word d;
            if (found.size() < SSCE_MAX_SUGGESTIONS && lex->decode(sug, d) && !d.empty())
                found.push_back(d);
        }
    }
    int pos = 0, count = 0;
    for (const Word& f : found) {
        if (pos + static_cast<int>(f.size()) + 2 > size)
            break;
        for (char16_t c : f)
            buffer[pos++] = c;
        buffer[pos++] = 0;
        ++count;
    }
    buffer[std::min(pos, size - 1)] = 0;
    return count;
}

} // extern "C"
