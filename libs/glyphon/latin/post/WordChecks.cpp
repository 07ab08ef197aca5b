// Per-word checks of word post-processing: letters read for digits next to
// a label or unit that announces a number, letters inside runs of digits,
// the spelling service's verdict and correction, and suggestions (one
// alternative character, one character read as two or two as one, or
// alternatives combined at doubtful positions).
#include "libs/glyphon/latin/post/WordPost.h"

#include "libs/glyphon/latin/post/OneLetterWords.h"
#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

using namespace glyphon::latin::post;

namespace {

constexpr int kTableWord = 11;
// Words that announce a number after them, and before them.
constexpr char prefix_flag[][kTableWord] = {"page", "pp.", "no", "tel", "fax", "mobile", "ID:", "code",
                                            "sec", "time", "date", "units", "cwin", "$", ""};
constexpr char postfix_flag[][kTableWord] = {"ms", "years", "kb/s", "mb/s", "bps", "kbps", "%", "hz", "khz", "mhz",
                                             "a.m.", "p.m.", "am", "pm", "x", "\\", "kb", "mb", ""};

bool isLetter(uint16_t c) { return c < 128 && (c | 32) >= 'a' && (c | 32) <= 'z'; }

bool digitContext(uint16_t c)
{
    return c == '#' || c == '-' || c == '.' || c == ':' || c == '=' || isDigit(c) || c == 'I' || c == 'O' ||
           c == 'o' || c == 'S' || c == 'Z' || c == 'z' || c == 'l';
}

bool digitArea(uint16_t c)
{
    return isDigit(c) || c == 'l' || c == 'O' || c == 'S' || c == 'Z' || c == ',' || c == '-' || c == '/' || c == '.';
}

bool lOSZ(uint16_t c) { return c == 'l' || c == 'O' || c == 'S' || c == 'Z'; }

// The word of an entry's characters with a 0 after it.
std::vector<uint16_t> zeroEnded(const uint16_t* codes, int n)
{
    std::vector<uint16_t> w(codes, codes + n);
    w.push_back(0);
    return w;
}

int check(const std::vector<uint16_t>& w) { return QX_CheckWord(w.data()); }

int wordLength(const OCN_WORD_CHECK* e) { return std::min<int>(e->char_count, OCN_WORD_CODES); }

void putRow(OCN_WORD_CHECK* e, int row, const std::vector<uint16_t>& w)
{
    std::fill(std::begin(e->cand_rows[row]), std::end(e->cand_rows[row]), 0);
    for (size_t i = 0; i < w.size() && i < OCN_WORD_CODES && w[i]; ++i)
        e->cand_rows[row][i] = w[i];
}

// A dictionary test that retries a word starting with 'l' as 'I'.
bool known(std::vector<uint16_t>& w)
{
    const int r = check(w);
    if (r == 2 || r == 4)
        return true;
    if (r == 0 && !w.empty() && w[0] == 'l') {
        w[0] = 'I';
        const int again = check(w);
        if (again == 2 || again == 4)
            return true;
        w[0] = 'l';
    }
    return false;
}

// An n whose thin arch broke off its stem reads as two i's no more than a
// pixel apart; two letters are set further apart than that.
constexpr int kBrokenArchGap = 2;

// Capitalised words shorter than this keep their c: "Mc" of a name split
// at its capital would read "Me".
constexpr int kWornCapitalLength = 3;

// The letters a worn stroke leaves reading as this one (empty for none):
// photocopied small type loses its thinnest strokes first, and an e whose
// bar broke off reads c; a letter worn past reading (the word's unread code)
// may be any small letter, the commonest tried first. Tried like the
// classifier's own alternatives when the word as read is unknown.
constexpr uint16_t kUnreadCode = 127;  // a word's code for an unread character

std::string_view wornLettersOf(uint16_t reading)
{
    switch (reading) {
    case 'c': return "e";
    case kUnreadCode: return "aeoinsrtlcudmhgpfwybvkxjqz";
    default: return {};
    }
}

// The small letter of a capital drawn the same but for its size (empty for
// none): inside a word such a capital was read by its shape alone ("tO",
// "mOrning"), and is tried small when the word as read is unknown.
std::string_view smallOfSameShape(uint16_t reading)
{
    switch (reading) {
    case 'O': return "o";
    case 'C': return "c";
    case 'S': return "s";
    case 'V': return "v";
    case 'W': return "w";
    case 'X': return "x";
    case 'Z': return "z";
    default: return {};
    }
}

} // namespace

namespace glyphon::latin::post {

// Depth first over the doubtful positions: every code of each position's
// list, a dictionary test at the last depth; at most five results.
int PST_BuildWord_Check(uint16_t* word, std::vector<std::vector<uint16_t>>& results, int depth,
                        const std::vector<std::vector<uint16_t>>& lists, const std::vector<int>& positions)
{
    if (depth >= static_cast<int>(lists.size()) || results.size() >= 5)
        return 0;
    const bool lastDepth = depth == static_cast<int>(lists.size()) - 1;
    for (uint16_t code : lists[static_cast<size_t>(depth)]) {
        if (results.size() >= 5)
            break;
        word[positions[static_cast<size_t>(depth)]] = code;
        if (lastDepth) {
            const int r = QX_CheckWord(word);
            if (r == 2 || r == 4) {
                size_t n = 0;
                while (word[n])
                    ++n;
                results.emplace_back(word, word + n + 1);
                break;
            }
        } else {
            PST_BuildWord_Check(word, results, depth + 1, lists, positions);
        }
    }
    return results.empty() ? 0 : 1;
}

} // namespace glyphon::latin::post

extern "C" {

int PST_match_string(OCN_CHAR* start, OCN_CHAR* stop, const char* word, OCN_CHAR** first, OCN_CHAR** last)
{
    if (first)
        *first = nullptr;
    if (last)
        *last = nullptr;
    if (!word || !*word)
        return 0;
    for (OCN_CHAR* s = start; s && s != stop; s = s->next) {
        OCN_CHAR* c = s;
        OCN_CHAR* end = nullptr;
        const char* t = word;
        for (; *t; ++t) {
            if (!c || c == stop)
                break;
            const auto tc = static_cast<uint16_t>(static_cast<unsigned char>(*t));
            if (code(c) != tc && code(c) != static_cast<uint16_t>(tc - 32))
                break;
            end = c;
            c = c->next;
        }
        if (!*t) {
            if (first)
                *first = s;
            if (last)
                *last = end;
            return 1;
        }
    }
    return 0;
}

int PST_has_prefix_digitflag(OCN_CHAR* W, OCN_CHAR* X)
{
    for (const auto& entry : prefix_flag) {
        if (!entry[0])
            break;
        OCN_CHAR *a = nullptr, *b = nullptr;
        if (!PST_match_string(W, X, entry, &a, &b) || !b->next)
            continue;
        bool all = true;
        for (OCN_CHAR* c = b->next; c; c = c->next)
            all = all && digitContext(code(c));
        if (all)
            return 1;
    }
    return 0;
}

int PST_has_postfix_digitflag(OCN_CHAR* X)
{
    if (!X)
        return 0;
    for (const auto& entry : postfix_flag) {
        if (!entry[0])
            break;
        OCN_CHAR *a = nullptr, *b = nullptr;
        if (!PST_match_string(X->next, X, entry, &a, &b))
            continue;
        bool all = true;
        for (OCN_CHAR* c = X; c && c != a; c = c->next)
            all = all && digitContext(code(c));
        if (all)
            return !b->next || !isLetter(code(b->next)) ? 1 : 0;
    }
    return 0;
}

int PST_DigitFlagCheck_ENGLISH(OCN_WORD_CHECK* e)
{
    if (!e)
        return 0;
    std::copy(std::begin(e->codes), std::end(e->codes), std::begin(e->cand_rows[1]));
    e->digitflag_flag = 3;
    int i = 0;
    for (OCN_CHAR* X = e->char_list; X && i < OCN_WORD_CODES; X = X->next, ++i) {
        if (!PST_has_prefix_digitflag(e->char_list, X) && !PST_has_postfix_digitflag(X))
            continue;
        e->digitflag_flag = 2;
        const uint16_t k = code(X);
        const uint16_t to = k == 'I' || k == 'l' ? '1' : k == 'O' ? '0' : k == 'S' ? '5' : k == 'Z' || k == 'z' ? '2' : 0;
        if (to) {
            e->cand_rows[1][i] = to;
            e->digitflag_flag = 1;
        }
    }
    return 1;
}

int PST_DigitFlagCheck_GERMAN(OCN_WORD_CHECK* e) { return e ? 1 : 0; }
int PST_DigitFlagCheck_FRENCH(OCN_WORD_CHECK* e) { return e ? 1 : 0; }
int PST_PartialDigitCheck_GERMAN(OCN_WORD_CHECK* e) { return e ? 1 : 0; }
int PST_PartialDigitCheck_FRENCH(OCN_WORD_CHECK* e) { return e ? 1 : 0; }

int PST_DigitFlagCheck(OCN_WORD_CHECK* e, uint32_t mask)
{
    if (mask == 1)
        PST_DigitFlagCheck_ENGLISH(e);
    return 1;
}

int DigitFlagCheck(OCN_WORD_CHECK* e, uint32_t mask) { return e ? PST_DigitFlagCheck(e, mask) : 0; }

int PST_GetDigitArea(OCN_CHAR* start, OCN_CHAR** first, OCN_CHAR** last)
{
    if (!first || !last)
        return 0;
    *first = *last = nullptr;
    int n = 0;
    bool separator = false;
    for (OCN_CHAR* c = start; c; c = c->next) {
        const uint16_t k = code(c);
        if (!digitArea(k)) {
            if (n > 1)
                return 1;
            *first = *last = nullptr;
            n = 0;
            separator = false;
            continue;
        }
        const OCN_CHAR* x = c->next;
        if (!*first) {
            const bool starts = isDigit(k) || (k == 'l' && x && isDigit(code(x))) ||
                                (lOSZ(k) && x && code(x) == '.' && x->next &&
                                 (isDigit(code(x->next)) || lOSZ(code(x->next))));
            if (starts) {
                *first = *last = c;
                n = 1;
            } else {
                ++n;
            }
            continue;
        }
        if (isDigit(k))
            *last = c;
        else if (lOSZ(k) && (separator || !x || ispunc(code(x))))
            *last = c;
        else if (k == '.' || k == ',')
            separator = true;
        ++n;
    }
    return n > 1 ? 1 : 0;
}

int PST_PartialDigitCheck_ENGLISH(OCN_WORD_CHECK* e)
{
    if (!e)
        return 0;
    std::copy(std::begin(e->codes), std::end(e->codes), std::begin(e->cand_rows[2]));
    e->partdigit_flag = 0;
    OCN_CHAR* from = e->char_list;
    OCN_CHAR *first = nullptr, *last = nullptr;
    while (from && PST_GetDigitArea(from, &first, &last) && first && last) {
        int i = 0;
        OCN_CHAR* c = e->char_list;
        for (; c && c != first; c = c->next)
            ++i;
        for (; c && i < OCN_WORD_CODES; c = c->next, ++i) {
            const uint16_t k = code(c);
            const uint16_t to = k == 'l' ? '1' : k == 'S' ? '5' : k == 'Z' ? '2' : k == 'O' ? '0' : 0;
            if (to) {
                e->cand_rows[2][i] = to;
                e->partdigit_flag = 1;
            }
            if (c == last)
                break;
        }
        from = last->next;
    }
    return 1;
}

int PST_PartialDigitCheck(OCN_WORD_CHECK* e, uint32_t mask)
{
    if (mask == 1)
        PST_PartialDigitCheck_ENGLISH(e);
    return 1;
}

int PartialDigitCheck(OCN_WORD_CHECK* e, uint32_t mask)
{
    if (!e || e->field_type == 2)
        return 0;
    return PST_PartialDigitCheck(e, mask);
}

int SpellingCheck(OCN_WORD_CHECK* e, uint32_t /*mask*/)
{
    if (!e)
        return 0;
    std::vector<uint16_t> w;
    for (const OCN_CHAR* c = e->char_list; c; c = c->next)
        w.push_back(code(c));
    w.push_back(0);
    if (check(w) == 2) {
        e->spelled_ok = 1;
        return 1;
    }
    e->spelled_ok = 0;
    // the row-0 conversion starts from the word's codes; it asks the
    // correction lexicon with them when field typing has not filled it
    const uint16_t* source = e->type_flag == 1 ? e->cand_rows[0] : e->codes;
    const std::vector<uint16_t> asked = zeroEnded(source, wordLength(e));
    uint16_t out[OCN_WORD_CODES] = {};
    if (QX_ChangeWord(asked.data(), out, OCN_WORD_CODES) == 3) {
        e->spellfix_flag = 1;
        putRow(e, 6, std::vector<uint16_t>(out, out + OCN_WORD_CODES));
    }
    return 1;
}

int EasySuggestCandidate(OCN_WORD_CHECK* e)
{
    const int n = wordLength(e);
    if (n < 5 || n > 12)
        return 0;
    int successes = 0;
    std::vector<uint16_t> latest;
    bool lastWasTtoR = false;
    int i = 0;
    for (const OCN_CHAR* c = e->char_list; c && i < n; c = c->next, ++i) {
        uint16_t cand = 0;
        for (int k = 1; k <= 4 && c->codes[k]; ++k) {
            const uint16_t a = c->codes[k];
            if (isSametype(a, code(c)) && isLetter(a) && !(a == 'I' && code(c) == 'l')) {
                cand = a;
                break;
            }
        }
        if (!cand)
            continue;
        if (i == 0 && code(c) >= 'A' && code(c) <= 'Z' && cand >= 'a' && cand <= 'z')
            continue;
        std::vector<uint16_t> w = zeroEnded(e->codes, n);
        w[static_cast<size_t>(i)] = i == 0 && code(c) == 'l' ? 'I' : cand;
        lastWasTtoR = code(c) == 't' && cand == 'r';
        const int r = check(w);
        if (r == 2 || r == 4) {
            ++successes;
            latest = w;
        }
    }
    if (successes == 1 || (successes > 1 && lastWasTtoR)) {
        putRow(e, 3, latest);
        return 1;
    }
    return 0;
}

int SugggestCheck_1to2(OCN_WORD_CHECK* e, uint16_t from, uint16_t new1, uint16_t new2)
{
    const int n = wordLength(e);
    if (n < 3)
        return 0;
    int p = -1;
    for (int i = 0; i < n; ++i) {
        if (e->codes[i] == 127)
            return 0;
        if (p < 0 && e->codes[i] == from)
            p = i;
    }
    if (p < 0)
        return 0;
    std::vector<uint16_t> w(e->codes, e->codes + p);
    w.push_back(new1);
    w.push_back(new2);
    w.insert(w.end(), e->codes + p + 1, e->codes + n);
    w.push_back(0);
    if (!known(w))
        return 0;
    OCN_CHAR* c = e->char_list;
    for (int i = 0; i < p && c; ++i)
        c = c->next;
    OCN_CHAR* added = c ? ocn_char_alloc() : nullptr;
    if (!added)
        return 0; // without a record for the second character the word stays as it was
    added->box = c->box;
    added->deskew_box = c->deskew_box;
    added->lang_mask = c->lang_mask;
    added->next = c->next;
    c->next = added;
    const int mid = (c->box.left + c->box.right) / 2, omid = (c->deskew_box.left + c->deskew_box.right) / 2;
    c->box.right = static_cast<int16_t>(mid);
    c->deskew_box.right = static_cast<int16_t>(omid);
    added->box.left = static_cast<int16_t>(mid);
    added->deskew_box.left = static_cast<int16_t>(omid);
    for (int k = 1; k < OCN_CODE_COUNT; ++k)
        c->codes[k] = 0;
    putRow(e, 3, w);
    e->suggest_flag = 1;
    ++e->char_count;
    return 1;
}

int SugggestCheck_Split(OCN_WORD_CHECK* e)
{
    if (e->suggest_flag == 1 || e->spelled_ok != 0)
        return 1;
    return SugggestCheck_1to2(e, 'm', 'r', 'n') || SugggestCheck_1to2(e, 'n', 't', 'I') ||
                   SugggestCheck_1to2(e, 'U', 'l', 'l')
               ? 1
               : 0;
}

int SuggestCheck_2to1(OCN_WORD_CHECK* e, uint16_t to, uint16_t a, uint16_t b, int largestGap)
{
    const int n = wordLength(e);
    if (n < 3)
        return 0;
    // Every pair that may be one letter, left first: the first whose joining
    // makes a known word is joined.
    std::vector<std::pair<int, OCN_CHAR*>> pairs;
    int i = 0;
    for (OCN_CHAR* c = e->char_list; c && i < n; c = c->next, ++i) {
        if (e->codes[i] == 127)
            return 0;
        if (i + 1 >= n || !c->next || e->codes[i] != a || e->codes[i + 1] != b)
            continue;
        const OCN_CHAR* x = c->next;
        if (x->deskew_box.left - c->deskew_box.right >= largestGap)
            continue;
        if (a == 'l' && b == 'i') {
            const int lh = c->box.bottom - c->box.top;
            const int drop = x->box.top - c->box.top;
            if (x->shape_key == 0 || drop < 3 || drop < lh / 4)
                continue;
        }
        pairs.emplace_back(i, c);
    }
    for (const auto& [p, first] : pairs) {
        std::vector<uint16_t> w(e->codes, e->codes + p);
        w.push_back(to);
        w.insert(w.end(), e->codes + p + 2, e->codes + n);
        w.push_back(0);
        if (!known(w))
            continue;
        OCN_CHAR* second = first->next;
        unite(first->box, second->box);
        unite(first->deskew_box, second->deskew_box);
        for (int k = 1; k < OCN_CODE_COUNT; ++k)
            first->codes[k] = 0;
        first->next = second->next;
        second->next = nullptr;
        ocn_char_free(second);
        putRow(e, 3, w);
        e->suggest_flag = 1;
        --e->char_count;
        return 1;
    }
    return 0;
}

int SugggestCheck_Combine(OCN_WORD_CHECK* e)
{
    if (e->suggest_flag == 1 || e->spelled_ok != 0)
        return 1;
    return SuggestCheck_2to1(e, 'd', 'c', 'l', 3) || SuggestCheck_2to1(e, 'd', 'c', 'i', 2) ||
                   SuggestCheck_2to1(e, 'm', 'r', 'n', 3) || SuggestCheck_2to1(e, 'h', 'l', 'i', 3) ||
                   SuggestCheck_2to1(e, 'n', 'i', 'i', kBrokenArchGap)
               ? 1
               : 0;
}

int bNeedProcCharlist(const OCN_CHAR* first)
{
    if (!first)
        return 0;
    int n = 0;
    bool allDigits = true, allI1l = true, allO0 = true, punct = false;
    for (const OCN_CHAR* c = first; c; c = c->next, ++n) {
        const uint16_t k = code(c);
        allDigits = allDigits && isDigit(k);
        allI1l = allI1l && (k == 'l' || k == 'I' || k == '1');
        allO0 = allO0 && (k == 'O' || k == '0');
        punct = punct || (ispunc(k) && k != '/');
    }
    if (allDigits || (n > 1 && (allI1l || allO0)) || punct)
        return 0;
    if (n == 1 && ((code(first) == 'c' && first->codes[1] == 'e') || (code(first) == 'C' && first->codes[1] == 'G')))
        return 0;
    return 1;
}

int PST_Word_SuspCharCheck(OCN_WORD_CHECK* e)
{
    const int n = wordLength(e);
    std::vector<std::vector<uint16_t>> lists;
    std::vector<int> positions;
    int i = 0;
    auto usable = [](uint16_t k) { return !ispunc(k) && !isDigit(k); };
    const bool wornTried = n >= kWornCapitalLength || !(e->codes[0] >= 'A' && e->codes[0] <= 'Z');
    // A word of capitals (a name, a heading) keeps them all.
    const bool capitals = std::all_of(e->codes, e->codes + n, [](uint16_t k) { return k >= 'A' && k <= 'Z'; });
    // An unread letter is tried through the alphabet alone, the rest of the
    // word as read, and only where it is the word's one unread character: the
    // alphabet beside other alternatives, or twice, would multiply the
    // dictionary's look-ups into the millions on a page of noise.
    const auto unread = std::count(e->codes, e->codes + n, kUnreadCode);
    for (const OCN_CHAR* c = e->char_list; c && i < n && lists.size() < 6; c = c->next, ++i) {
        if (unread == 1 && e->codes[i] != kUnreadCode)
            continue;
        const std::string_view worn =
            wornTried && (unread == 1 || e->codes[i] != kUnreadCode) ? wornLettersOf(e->codes[i]) : std::string_view();
        const std::string_view small = i > 0 && !capitals ? smallOfSameShape(code(c)) : std::string_view();
        bool doubtful = !worn.empty() || !small.empty();
        for (int k = 1; k <= 4 && c->codes[k]; ++k)
            doubtful = doubtful || usable(c->codes[k]);
        if (!doubtful)
            continue;
        std::vector<uint16_t> list;
        for (int k = 0; k <= 4 && c->codes[k] && list.size() < 5; ++k)
            if (usable(c->codes[k]))
                list.push_back(c->codes[k]);
        for (const std::string_view letters : {worn, small})
            for (const char letter : letters)
                if (std::find(list.begin(), list.end(), static_cast<uint16_t>(letter)) == list.end())
                    list.push_back(static_cast<uint16_t>(letter));
        lists.push_back(list);
        positions.push_back(i);
    }
    if (lists.empty())
        return 0;
    std::vector<uint16_t> word = zeroEnded(e->codes, n);
    std::vector<std::vector<uint16_t>> results;
    PST_BuildWord_Check(word.data(), results, 0, lists, positions);
    if (results.empty())
        return 0;
    putRow(e, 3, results.back());
    return 1;
}

int PST_SuggestCheck(OCN_WORD_CHECK* e)
{
    const int n = wordLength(e);
    putRow(e, 3, zeroEnded(e->codes, n));
    if (n > 4 && check(zeroEnded(e->codes, n)) != 0)
        return 0;
    if (e->spelled_ok != 0 || n < 2)
        return 0;
    e->suggest_flag = 0;
    auto done = [&]() {
        e->suggest_flag = 1;
        return 1;
    };
    if (n > 4 && EasySuggestCandidate(e))
        return done();
    if ((SugggestCheck_Split(e) && e->suggest_flag == 1) || (SugggestCheck_Combine(e) && e->suggest_flag == 1))
        return done();
    if (bNeedProcCharlist(e->char_list) && PST_Word_SuspCharCheck(e))
        return done();
    if (oneLetterSuggest(e))
        return done();
    return 0;
}

int SuggestCheck(OCN_WORD_CHECK* e, uint32_t /*mask*/) { return e ? PST_SuggestCheck(e) : 0; }

int PST_is_similar(const OCN_CHAR* c)
{
    if (!c)
        return 0;
    const uint16_t k = code(c);
    return k == 'I' || k == 'O' || k == 'S' || k == 'Z' || k == 'l' || k == 'o' || k == 'z';
}

int PST_IsOperator(uint16_t k) { return k == '*' || k == '+' || k == '-' || k == '.' || k == '/'; }

} // extern "C"
