// The one-letter repair of word post-processing and the page's words as read
// that guard it.
#include "libs/glyphon/latin/post/OneLetterWords.h"

#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordBreaks.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace glyphon::latin::post {

namespace {

thread_local PageWordsScope* g_scope = nullptr;

// Shorter words have too many one-letter neighbours in the dictionary for
// one to stand out; longer ones are left to the checks that know them (the
// one-alternative suggestion stops at the same length).
constexpr int kShortestRepaired = 3;
constexpr int kLongestRepaired = 12;
// The recogniser's confidence in a letter it had no doubt about: in a word
// of letters alone such a letter is not the worn one.
constexpr int kSureConfidence = 100;
// A word shorter than this has so many dictionary words one letter away
// that one found is taken only when the page reads it elsewhere or the
// recogniser offered its letter ("ior" by its unsure r is "ion", where its
// i read sure was the f of "for").
constexpr int kConfirmedBelow = 5;
// The letters a worn one is tried as: all but the five rarest of English
// (j, k, q, x, z), which together make under 2 % of its letters and would
// cost a fifth of the dictionary's look-ups.
constexpr std::string_view kTriedLetters = "etaoinshrdlcumwfgypbv";
// The small letters a photocopy's wear leaves in a shape read as this one,
// often read sure, likeliest first: a t whose bar wore to a stub, an r whose
// arm wore to a knob and an l whose top broke off read i; a t and a k whose
// arms wore thin read l; a p whose bowl opened at the stem reads r; an r,
// an e, an f or an a whose arm, bar, hook or bowl wore away reads t; a b
// whose bowl opened at the foot reads h; an e whose bar wore off reads o;
// an o opened at the top reads a; a T whose bar's left half wore away
// reads 7. A letter read sure is tried only as
// these, and a word one of them makes is named by the shape as by an
// alternative the recogniser offered. Empty for the other letters.
std::string_view wornFromLetters(uint16_t reading)
{
    switch (reading) {
    case 'i': return "trl";
    case 'l': return "tk";
    case 'r': return "p";
    case 't': return "refa";
    case 'h': return "b";
    case 'o': return "e";
    case 'a': return "o";
    case '7': return "T";
    default: return {};
    }
}
// How a place of the word is tried: not at all, as any letter, or as the
// letters that wear to its shape alone.
constexpr char16_t kNotTried = u'0';
constexpr char16_t kAnyLetter = u'1';
constexpr char16_t kWornFromOnly = u'2';
// A British ending counts after at least this many letters: "hour", "four"
// and "your" are no -or words.
constexpr size_t kShortestBritishStem = 2;
// A word the page reads this often, the same each time, is a name or a
// term the dictionary lacks, not a misreading.
constexpr int kRepeatedAsRead = 2;
// Of more dictionary words than this one letter away, the one the page
// reads most is no evidence: a short word has that many neighbours whatever
// it was ("ian": can, fan, man, ran, ...).
constexpr int kMostChoicesByPage = 4;
// Among more, a word the page reads at least this often, more than any
// other in reach, is the one: prose repeats its few short words ("an+" has
// six dictionary words one letter on, and the page reads "and" dozens of
// times, the others once if at all).
constexpr int kReadOftenAmongMany = 3;
// A page (of at least so many words) on which fewer of the words as read
// than this share are dictionary words is read mostly wrong: a word one
// letter from a dictionary word is chance there, not evidence. Worn pages
// read as text know 0.57-0.84 of their words, pages read as noise (one-bit
// 200-dpi scans) 0.16-0.24.
constexpr int kFewestWordsJudged = 20;
constexpr double kLeastKnownShare = 0.4;
// A letter cut apart reads as its stroke and at most two shards beside it
// ("\^" for v, "\\@" for w, "c)" for o).
constexpr int kWidestCut = 3;
// The letters a cut stroke was part of, likeliest first: a backslash is the
// first diagonal of a v, a w or a y, a bracket one side of a round letter.
// The first letter that makes a dictionary word names it ("o\^er" is over,
// not oyer).
constexpr std::string_view kDiagonalLetters = "vwy";
constexpr std::string_view kRoundLetters = "oced";
// The stroke names the letter, so fewer words are in reach than of a letter
// anywhere: only a word this short needs the page to confirm it.
constexpr int kCutConfirmedBelow = 3;
std::string_view lettersOf(uint16_t stroke) { return stroke == '\\' ? kDiagonalLetters : kRoundLetters; }

bool isSmall(uint16_t c) { return c >= 'a' && c <= 'z'; }
bool isCapital(uint16_t c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(uint16_t c) { return isSmall(c) || isCapital(c); }
bool oneLetterWord(uint16_t c) { return c == 'a' || c == 'A' || c == 'I'; }

// The word without the punctuation before and after it: [from, to).
std::pair<int, int> coreOf(const uint16_t* w, int n)
{
    int from = 0, to = n;
    while (from < to && ispunc(w[from]))
        ++from;
    while (to > from && ispunc(w[to - 1]))
        --to;
    return {from, to};
}

// The marks that never close a word in prose: one glued to a word's last
// letter is a worn letter of it ("an+" for "and", its bowl opened).
bool neverClosesWord(uint16_t c) { return c == '+' || c == '^' || c == '~' || c == '#' || c == '=' || c == '<' || c == '>'; }

// The marks prose sets around its words (0: none). Beside any other, a
// word is a piece of a longer run read with a stroke or a letter among its
// marks ("(ong" is "long", "sma(I" "small"), and its letters are not all in
// view.
bool proseMark(uint16_t c)
{
    return c == 0 || c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'' || c == '"' ||
        c == '-';
}

bool inDictionary(std::u16string_view w)
{
    // the repair asks thousands of short words a page: no allocation for them
    std::array<uint16_t, kLongestRepaired + 1> small{};
    std::vector<uint16_t> large;
    uint16_t* z = small.data();
    if (w.size() >= small.size()) {
        large.resize(w.size() + 1);
        z = large.data();
    }
    std::copy(w.begin(), w.end(), z);
    z[w.size()] = 0;
    const int r = QX_CheckWord(z);
    return r == 2 || r == 4;
}

// The American spelling of a word spelled the British way, by its ending
// (its plural's too): -our as -or (harbour), -tre and -bre as -ter and -ber
// (metres, fibre), -mme as -m (programme); empty for other words. The
// dictionary is American: without this, prose in British spelling holds
// words it lacks, which the repair would make other words of ("metres" as
// "metros") or leave unmended ("har6our").
std::u16string americanOf(std::u16string_view w)
{
    std::u16string a(w);
    const bool plural = a.size() > 1 && a.back() == u's';
    if (plural)
        a.pop_back();
    auto endsIn = [&](std::u16string_view ending) {
        return a.size() >= ending.size() + kShortestBritishStem &&
            std::u16string_view(a).substr(a.size() - ending.size()) == ending;
    };
    if (endsIn(u"our"))
        a.erase(a.size() - 2, 1);
    else if (endsIn(u"tre") || endsIn(u"bre"))
        std::swap(a[a.size() - 2], a[a.size() - 1]);
    else if (endsIn(u"mme"))
        a.resize(a.size() - 2);
    else
        return {};
    if (plural)
        a.push_back(u's');
    return a;
}

// Whether the dictionary knows the word, in its American spelling too.
bool knownWord(std::u16string_view w)
{
    if (inDictionary(w))
        return true;
    const std::u16string american = americanOf(w);
    return !american.empty() && inDictionary(american);
}

int readCount(const PageWordsScope::Counts& counts, const std::u16string& w)
{
    const auto it = counts.find(w);
    return it == counts.end() ? 0 : it->second;
}

// Marks that stand around a word as prose sets it.
bool aroundWord(uint16_t k)
{
    return k == '.' || k == ',' || k == ';' || k == ':' || k == '?' || k == '!' || k == '"' || k == '\'';
}

} // namespace

PageWordsScope::PageWordsScope(OCN_BLOCK* first, uint32_t language_mask) : outer_(g_scope), mask_(language_mask)
{
    for (OCN_BLOCK* b = first; b; b = b->next)
        for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
            if (s->type != 4)
                for (OCN_LINE* l = s->line_list; l; l = l->next)
                    countLine(l);
    judge();
    g_scope = this;
}

PageWordsScope::PageWordsScope(OCN_LINE* line, uint32_t language_mask) : outer_(g_scope), mask_(language_mask)
{
    countLine(line);
    judge();
    g_scope = this;
}

PageWordsScope::~PageWordsScope() { g_scope = outer_; }

bool PageWordsScope::active() { return g_scope != nullptr; }

void PageWordsScope::judge()
{
    int words = 0, known = 0;
    for (const auto& [w, count] : counts_) {
        if (std::none_of(w.begin(), w.end(), [](char16_t k) { return isLetter(k); }))
            continue;
        words += count;
        known += knownWord(w) ? count : 0;
    }
    readAsText_ = words < kFewestWordsJudged || known >= kLeastKnownShare * words;
}

void PageWordsScope::countLine(OCN_LINE* line)
{
    if (!line)
        return;
    std::vector<uint16_t> word;
    auto close = [&] {
        const auto [from, to] = coreOf(word.data(), static_cast<int>(word.size()));
        if (to > from)
            ++counts_[std::u16string(word.begin() + from, word.begin() + to)];
        word.clear();
    };
    int index = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        ++index;
        word.push_back(code(c));
        if (c->next && wordBreakAfter(line, nullptr, c, c->next, index, BreakRule{true, false, false}))
            close();
    }
    close();
}

int oneLetterSuggest(OCN_WORD_CHECK* e)
{
    PageWordsScope* scope = g_scope;
    // The correction lexicon's replacement, when it has one, is the word.
    if (!e || !scope || scope->mask_ != OCN_LANG_ENGLISH || !scope->readAsText_ || e->spellfix_flag == 1)
        return 0;
    const int n = std::min<int>(e->char_count, OCN_WORD_CODES);
    const auto [from, to] = coreOf(e->codes, n);
    const int len = to - from;
    if (len < kShortestRepaired || len > kLongestRepaired || !proseMark(e->prev_code) || !proseMark(e->next_code) ||
        (from > 0 && !proseMark(e->codes[from - 1])) || (to < n && !proseMark(e->codes[to])))
        return 0;
    // A lone letter no word is after the word: a gap cut the word in two
    // ("befoi e"), and the letters before it are not all of it.
    if (const OCN_WORD_CHECK* after = e->next; after && after->char_count == 1 && after->char_list &&
        isLetter(code(after->char_list)) && !oneLetterWord(code(after->char_list)))
        return 0;
    const std::u16string read(e->codes + from, e->codes + to);
    if (readCount(scope->counts_, read) >= kRepeatedAsRead || knownWord(read))
        return 0;
    // The one place that does not read as a letter of a word (a digit, a
    // mark, an unread character, a capital inside the word) is the worn
    // letter; a word of letters alone may have it anywhere. Two such places,
    // a second capital (a name, an abbreviation) or a leading digit (a
    // number, an ordinal) leave the word as it stands, but for a leading digit
    // a worn capital reads as, which is tried as that capital alone.
    int odd = -1;
    int capitals = 0;
    for (int i = 0; i < len; ++i) {
        const uint16_t k = read[static_cast<size_t>(i)];
        capitals += isCapital(k) ? 1 : 0;
        if (isLetter(k) && !(i > 0 && isCapital(k)))
            continue;
        if (odd >= 0 || k == ' ' || (i == 0 && isDigit(k) && wornFromLetters(k).empty()))
            return 0;
        odd = i;
    }
    if (capitals > 1)
        return 0;
    // Every dictionary word one letter away, each with the place it changed.
    std::vector<std::pair<std::u16string, int>> found;
    const OCN_CHAR* c = e->char_list;
    for (int i = 0; i < from && c; ++i)
        c = c->next;
    std::vector<const OCN_CHAR*> chars;
    for (const OCN_CHAR* x = c; x && static_cast<int>(chars.size()) < len; x = x->next)
        chars.push_back(x);
    if (static_cast<int>(chars.size()) < len)
        return 0;
    // How each place is tried: a letter read sure only as the letters that
    // wear to its shape, an unsure one (or the odd place) as any letter, a
    // leading digit only as the capital worn to it.
    auto howTried = [&](int p) {
        const uint16_t k = read[static_cast<size_t>(p)];
        if (odd >= 0)
            return p != odd ? kNotTried : p == 0 && isDigit(k) ? kWornFromOnly : kAnyLetter;
        if (chars[static_cast<size_t>(p)]->confidence < kSureConfidence)
            return kAnyLetter;
        return wornFromLetters(k).empty() ? kNotTried : kWornFromOnly;
    };
    std::u16string tried;
    for (int p = 0; p < len; ++p)
        tried.push_back(howTried(p));
    // The places tried name the search with the word: a word read the same
    // again on the page (or in the next pass) is not searched twice.
    std::u16string key = read;
    key.push_back(u'\0');
    key += tried;
    if (const auto it = scope->searched_.find(key); it != scope->searched_.end()) {
        found = it->second;
    } else {
        for (int p = 0; p < len; ++p) {
            const char16_t how = tried[static_cast<size_t>(p)];
            if (how == kNotTried)
                continue;
            const uint16_t was = read[static_cast<size_t>(p)];
            // A capital starting the word stays a capital; elsewhere letters are small.
            const bool capital = p == 0 && isCapital(was);
            std::u16string w = read;
            for (const char small : how == kAnyLetter ? kTriedLetters : wornFromLetters(was)) {
                const auto letter = static_cast<char16_t>(capital ? small - 'a' + 'A' : small);
                if (letter == was)
                    continue;
                w[static_cast<size_t>(p)] = letter;
                if (knownWord(w))
                    found.emplace_back(w, p);
            }
        }
        scope->searched_.emplace(std::move(key), found);
    }
    // The recogniser's own alternative for the changed letter names the word
    // first; else the one word found (a short word's confirmed by the page);
    // else, among a few, the word the page reads most often elsewhere. `byShape`
    // takes a letter that wears to the shape read for an offered one, but a
    // short word named so alone must be read elsewhere on the page too.
    auto pick = [&](const std::vector<size_t>& among, bool byShape) -> std::optional<size_t> {
        if (among.empty())
            return std::nullopt;
        std::vector<size_t> offered;
        for (const size_t k : among) {
            const auto p = static_cast<size_t>(found[k].second);
            const uint16_t letter = found[k].first[p];
            const bool shape = byShape &&
                wornFromLetters(read[p]).find(static_cast<char>(letter)) != std::string_view::npos &&
                (len >= kConfirmedBelow || readCount(scope->counts_, found[k].first) > 0);
            if (altIndex(chars[p], letter) > 0 || shape)
                offered.push_back(k);
        }
        std::vector<std::pair<int, size_t>> byPage;
        for (const size_t k : among)
            byPage.emplace_back(readCount(scope->counts_, found[k].first), k);
        std::sort(byPage.begin(), byPage.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        if (offered.size() == 1)
            return offered[0];
        if (among.size() == 1 && (len >= kConfirmedBelow || byPage[0].first > 0))
            return among[0];
        if (among.size() > 1 && among.size() <= static_cast<size_t>(kMostChoicesByPage) && byPage[0].first > 0 &&
            byPage[0].first > byPage[1].first)
            return byPage[0].second;
        return std::nullopt;
    };
    // The places read unsure first, as the recogniser offered them; only
    // where they name no word, every place by the shapes letters wear to.
    std::vector<size_t> unsure, every;
    for (size_t k = 0; k < found.size(); ++k) {
        every.push_back(k);
        if (tried[static_cast<size_t>(found[k].second)] == kAnyLetter)
            unsure.push_back(k);
    }
    std::optional<size_t> picked = pick(unsure, false);
    if (!picked)
        picked = pick(every, true);
    if (!picked)
        return 0;
    const size_t chosen = *picked;
    std::fill(std::begin(e->cand_rows[3]), std::end(e->cand_rows[3]), 0);
    std::copy(e->codes, e->codes + n, e->cand_rows[3]);
    std::copy(found[chosen].first.begin(), found[chosen].first.end(), e->cand_rows[3] + from);
    return 1;
}

int repairHeldOutWords(OCN_WORD_CHECK* first)
{
    // A dot, a comma, an apostrophe, a hyphen or a colon inside a word is a
    // speck or belongs there: CombineSmallChar and the splitting decide those.
    auto letterLike = [](uint16_t k) {
        return ispunc(k) && k != '.' && k != ',' && k != '\'' && k != '-' && k != ':' && k != ';';
    };
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        if (e->process_mark != 1 || e->char_count > OCN_WORD_CODES)
            continue;
        SetWordCheckInfo(e);
        const int n = std::min<int>(e->char_count, OCN_WORD_CODES);
        const auto [from, to] = coreOf(e->codes, n);
        if (std::count_if(e->codes + from, e->codes + to, letterLike) != 1 || !oneLetterSuggest(e))
            continue;
        int j = 0;
        for (OCN_CHAR* c = e->char_list; c && j < n; c = c->next, ++j)
            if (e->cand_rows[3][j] != e->codes[j])
                c->codes[0] = e->cand_rows[3][j];
        e->process_mark = 0;
    }
    return 1;
}

int readMarksAsLetters(OCN_WORD_CHECK* first)
{
    const PageWordsScope* scope = g_scope;
    if (!scope || scope->mask_ != OCN_LANG_ENGLISH || !scope->readAsText_)
        return 1;
    // The marks drawn as one upright stroke, what an l wears to.
    auto strokeMark = [](uint16_t k) {
        return k == '[' || k == ']' || k == '(' || k == ')' || k == '{' || k == '}' || k == '|' || k == '!';
    };
    // Prose marks around the word are left out, a '!' only at its end, where
    // it closes a sentence (before the word it is a worn l).
    std::vector<OCN_CHAR*> chars;
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        // the characters as read: the entry's own codes are not set yet
        chars.clear();
        for (OCN_CHAR* c = e->char_list; c && chars.size() <= OCN_WORD_CODES; c = c->next)
            chars.push_back(c);
        int from = 0, to = static_cast<int>(chars.size());
        if (to > OCN_WORD_CODES)
            continue;
        while (from < to && aroundWord(code(chars[static_cast<size_t>(from)])) && code(chars[static_cast<size_t>(from)]) != '!')
            ++from;
        while (to > from && aroundWord(code(chars[static_cast<size_t>(to - 1)])))
            --to;
        if (to - from < kShortestRepaired)
            continue;
        std::u16string read;
        for (int i = from; i < to; ++i)
            read.push_back(static_cast<char16_t>(code(chars[static_cast<size_t>(i)])));
        std::u16string letters;
        int marks = 0;
        bool wordChars = true;
        for (const char16_t k : read) {
            if (strokeMark(k))
                ++marks;
            else if (isLetter(k))
                letters.push_back(k);
            else
                wordChars = false;
        }
        // A word beside a bracket ("(and", "said)") is a word and its bracket.
        if (marks == 0 || !wordChars || letters.size() < 2 || knownWord(letters) ||
            readCount(scope->counts_, read) >= kRepeatedAsRead)
            continue;
        std::u16string word = read;
        for (size_t i = 0; i < word.size(); ++i)
            if (strokeMark(word[i]) || (i > 0 && word[i] == u'I'))
                word[i] = u'l';
        if (!knownWord(word))
            continue;
        for (int i = from; i < to; ++i)
            chars[static_cast<size_t>(i)]->codes[0] = word[static_cast<size_t>(i - from)];
    }
    return 1;
}

int joinCutLetters(OCN_WORD_CHECK* first)
{
    PageWordsScope* scope = g_scope;
    if (!scope || scope->mask_ != OCN_LANG_ENGLISH || !scope->readAsText_)
        return 1;
    // The strokes a cut letter leaves that prose does not set inside a word.
    auto cutStroke = [](uint16_t k) { return k == '\\' || k == '(' || k == ')'; };
    std::vector<OCN_CHAR*> chars;
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        chars.clear();
        for (OCN_CHAR* c = e->char_list; c && chars.size() <= OCN_WORD_CODES; c = c->next)
            chars.push_back(c);
        int from = 0, to = static_cast<int>(chars.size());
        if (to > OCN_WORD_CODES)
            continue;
        auto at = [&](int i) { return code(chars[static_cast<size_t>(i)]); };
        while (from < to && aroundWord(at(from)))
            ++from;
        while (to > from && aroundWord(at(to - 1)))
            --to;
        const int len = to - from;
        if (len < kShortestRepaired || len > kLongestRepaired + kWidestCut)
            continue;
        std::u16string read;
        for (int i = from; i < to; ++i)
            read.push_back(static_cast<char16_t>(at(i)));
        // Every character but letters lies in one window of the widest cut,
        // and a stroke among them.
        int firstOdd = -1, lastOdd = -1, stroke = -1, capitals = 0;
        bool unread = false;
        std::u16string letters;
        for (int i = 0; i < len; ++i) {
            const char16_t k = read[static_cast<size_t>(i)];
            if (isLetter(k)) {
                letters.push_back(k);
                capitals += (i > 0 && isCapital(k)) ? 1 : 0;
                continue;
            }
            unread = unread || k == 0 || k == 127 || k == ' ';
            if (firstOdd < 0)
                firstOdd = i;
            lastOdd = i;
            // An opening bracket before the word or a closing one after it is
            // a bracket ("(built", "(1971)").
            if (stroke < 0 && cutStroke(k) && !(i == 0 && k == '(') && !(i == len - 1 && k == ')'))
                stroke = i;
        }
        if (unread || firstOdd < 0 || stroke < 0 || lastOdd - firstOdd + 1 > kWidestCut || capitals > 0 ||
            letters.size() < 2 || knownWord(letters))
            continue;
        std::u16string key = read;
        key.push_back(u'\x01');
        std::vector<std::pair<std::u16string, int>> found;
        if (const auto it = scope->searched_.find(key); it != scope->searched_.end()) {
            found = it->second;
        } else {
            // The window of the odd characters alone first; one letter beside
            // them is taken in only when no word comes without (each letter
            // taken in brings words of its own: "re)r" is no "tor").
            const int odd = lastOdd - firstOdd + 1;
            for (int width = odd; width <= std::min(odd + 1, kWidestCut) && found.empty(); ++width)
                for (const char small : lettersOf(read[static_cast<size_t>(stroke)])) {
                    for (int a = std::max(0, lastOdd + 1 - width), b = a + width; a <= firstOdd && b <= len; ++a, ++b) {
                        std::u16string w = read.substr(0, static_cast<size_t>(a));
                        w.push_back(static_cast<char16_t>(small));
                        w += read.substr(static_cast<size_t>(b));
                        if (w.size() >= 2 && knownWord(w) &&
                            std::none_of(found.begin(), found.end(), [&](const auto& f) { return f.first == w; }))
                            found.emplace_back(w, a * (kWidestCut + 1) + (b - a));
                    }
                    if (!found.empty())
                        break;
                }
            scope->searched_.emplace(std::move(key), found);
        }
        if (found.empty())
            continue;
        std::vector<std::pair<int, size_t>> byPage;
        for (size_t k = 0; k < found.size(); ++k)
            byPage.emplace_back(readCount(scope->counts_, found[k].first), k);
        std::sort(byPage.begin(), byPage.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        size_t chosen = 0;
        if (found.size() == 1 &&
            (found[0].first.size() >= static_cast<size_t>(kCutConfirmedBelow) || byPage[0].first > 0))
            chosen = 0;
        else if (found.size() > 1 && found.size() <= static_cast<size_t>(kMostChoicesByPage) && byPage[0].first > 0 &&
                 byPage[0].first > byPage[1].first)
            chosen = byPage[0].second;
        else
            continue;
        const int a = found[chosen].second / (kWidestCut + 1);
        const int b = a + found[chosen].second % (kWidestCut + 1);
        OCN_CHAR* kept = chars[static_cast<size_t>(from + a)];
        kept->codes[0] = found[chosen].first[static_cast<size_t>(a)];
        OCN_CHAR* after = chars[static_cast<size_t>(from + b - 1)]->next;
        for (int i = from + a + 1; i < from + b; ++i) {
            OCN_CHAR* gone = chars[static_cast<size_t>(i)];
            unite(kept->box, gone->box);
            unite(kept->deskew_box, gone->deskew_box);
            gone->next = nullptr;
            ocn_char_free(gone);
        }
        kept->next = after;
        e->char_count = static_cast<int16_t>(e->char_count - (b - a - 1));
    }
    return 1;
}

int readGluedMarksAsLetters(OCN_WORD_CHECK* first)
{
    PageWordsScope* scope = g_scope;
    if (!scope || scope->mask_ != OCN_LANG_ENGLISH || !scope->readAsText_)
        return 1;
    std::vector<OCN_CHAR*> chars;
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        chars.clear();
        for (OCN_CHAR* c = e->char_list; c && chars.size() <= OCN_WORD_CODES; c = c->next)
            chars.push_back(c);
        // the prose marks after the mark stay out of the word
        size_t end = chars.size();
        while (end > 0 && aroundWord(code(chars[end - 1])))
            --end;
        if (end < static_cast<size_t>(kShortestRepaired) || end > static_cast<size_t>(kLongestRepaired) ||
            chars.size() > OCN_WORD_CODES || !neverClosesWord(code(chars[end - 1])))
            continue;
        std::u16string letters;
        for (size_t i = 0; i + 1 < end; ++i)
            letters.push_back(static_cast<char16_t>(code(chars[i])));
        if (!std::all_of(letters.begin(), letters.end(), [](char16_t k) { return isSmall(k); }))
            continue;
        // the page names the word among those in reach, as it does a short
        // word's one changed letter
        std::vector<std::pair<int, std::u16string>> byPage;
        for (const char small : kTriedLetters) {
            std::u16string w = letters + static_cast<char16_t>(small);
            if (knownWord(w))
                byPage.emplace_back(readCount(scope->counts_, w), std::move(w));
        }
        std::sort(byPage.begin(), byPage.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        const int most = byPage.empty() ? 0 : byPage[0].first;
        if (most == 0 || (byPage.size() > 1 && most == byPage[1].first) ||
            (byPage.size() > static_cast<size_t>(kMostChoicesByPage) && most < kReadOftenAmongMany))
            continue;
        chars[end - 1]->codes[0] = byPage[0].second.back();
    }
    return 1;
}

} // namespace glyphon::latin::post
