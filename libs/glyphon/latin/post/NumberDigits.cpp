// Digits in numbers and spaces before closing punctuation, once a line has
// its word spaces. A letter the recogniser confuses with a digit (O and o
// with 0, l and I with 1, S with 5, B with 8) takes its digit reading when
// that digit is among its candidates and the letter stands in a group of
// digits with , . : / - (or between digits, for S and B); a lone l, which
// is no English word, takes its 1 in front of a number, as after one; a
// number cut at the wide side bearings of a 1 is joined again. A
// single space before a full stop, comma or other closing mark, narrower
// than the line's spaces, is a stroke's overhang read as a gap and goes.
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"

#include <vector>

using namespace glyphon::latin::post;

namespace {

constexpr uint16_t kSpace = 32;

bool isSpace(const OCN_CHAR* c) { return c && code(c) == kSpace; }
bool separator(uint16_t v) { return v == ',' || v == '.' || v == ':' || v == '/' || v == '-'; }
bool opening(uint16_t v) { return v == '(' || v == '[' || v == '"' || v == '\''; }
bool closing(uint16_t v)
{
    return v == ')' || v == ']' || v == '"' || v == '\'' || v == '.' || v == ',' || v == ';' || v == ':' || v == '!' ||
           v == '?' || v == '%';
}
// Marks that never follow a word space in English text.
bool closingMark(uint16_t v) { return v == '.' || v == ',' || v == ';' || v == ':' || v == '!' || v == '?' || v == ')'; }

// The digit a letter is read in place of, 0 for none.
uint16_t digitOf(uint16_t v)
{
    switch (v) {
    case 'O':
    case 'o': return '0';
    case 'l':
    case 'I': return '1';
    case 'S': return '5';
    case 'B': return '8';
    default: return 0;
    }
}
// S and B are capitals of many words: they count as digits only between digits.
bool onlyBetweenDigits(uint16_t v) { return v == 'S' || v == 'B'; }

// The candidate index of the letter's digit reading, -1 when it has none.
int digitCandidate(const OCN_CHAR* c)
{
    const uint16_t d = digitOf(code(c));
    if (!d)
        return -1;
    for (int k = 1; k < OCN_CODE_COUNT && c->codes[k]; ++k)
        if (c->codes[k] == d)
            return k;
    return -1;
}

// The digit reading put first; the candidates before it move down one place.
void takeDigit(OCN_CHAR* c, int k)
{
    const uint16_t d = c->codes[k];
    for (int j = k; j > 0; --j)
        c->codes[j] = c->codes[j - 1];
    c->codes[0] = d;
}

using Word = std::vector<OCN_CHAR*>;

// The word without its opening marks and closing punctuation.
Word coreOf(const Word& w)
{
    size_t a = 0, b = w.size();
    while (a < b && opening(code(w[a])))
        ++a;
    while (b > a + 1 && closing(code(w[b - 1])))
        --b;
    return Word(w.begin() + static_cast<long>(a), w.begin() + static_cast<long>(b));
}

bool numeric(const OCN_CHAR* c) { return isDigit(code(c)) || separator(code(c)); }

// Digits of a group: every character a digit, a separator or a letter with
// its digit among the candidates, at least one of them a digit. Answers
// whether the group was one (and its letters changed).
bool digitGroup(const Word& core)
{
    bool digit = false;
    for (const OCN_CHAR* c : core) {
        digit = digit || isDigit(code(c));
        if (!numeric(c) && digitCandidate(c) < 0)
            return false;
    }
    if (!digit)
        return false;
    // A letter that must stay one (S or B not between digits) makes the
    // word no number: nothing in it changes.
    for (size_t k = 0; k < core.size(); ++k)
        if (!numeric(core[k]) && onlyBetweenDigits(code(core[k])) &&
            !(k > 0 && k + 1 < core.size() && isDigit(code(core[k - 1])) && isDigit(code(core[k + 1]))))
            return false;
    for (OCN_CHAR* c : core)
        if (const int at = digitCandidate(c); at >= 0)
            takeDigit(c, at);
    return true;
}

int centre(const OCN_CHAR* c) { return (c->deskew_box.left + c->deskew_box.right) / 2; }

bool allDigits(const Word& w)
{
    for (const OCN_CHAR* c : w)
        if (!isDigit(code(c)))
            return false;
    return !w.empty();
}

// A 1 is narrow in the width every digit takes, so its gap to the next
// digit looks like a word space: two digit runs whose facing digits stand
// no further apart (centre to centre) than this share of the digit pitch
// of the longer run are one number.
constexpr int kPitchNum = 5, kPitchDen = 4;

bool oneNumber(const Word& a, const Word& b)
{
    if (!allDigits(a) || b.empty() || !isDigit(code(b.front())))
        return false;
    if (code(a.back()) != '1' && code(b.front()) != '1')
        return false;
    int pitch = 0;
    if (b.size() >= 2 && isDigit(code(b[1])))
        pitch = centre(b[1]) - centre(b[0]);
    else if (a.size() >= 2)
        pitch = centre(a[a.size() - 1]) - centre(a[a.size() - 2]);
    const int d = centre(b.front()) - centre(a.back());
    return pitch > 0 && d > 0 && d * kPitchDen <= pitch * kPitchNum;
}

} // namespace

extern "C" {

int LINE_digits_in_numbers(OCN_LINE* line)
{
    if (!line)
        return 0;
    std::vector<Word> words(1);
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (isSpace(c)) {
            if (!words.back().empty())
                words.emplace_back();
            continue;
        }
        words.back().push_back(c);
    }
    if (words.back().empty())
        words.pop_back();
    std::vector<char> number(words.size(), 0);
    for (size_t k = 0; k < words.size(); ++k)
        number[k] = digitGroup(coreOf(words[k]));
    // A lone l beside a number is its 1.
    for (size_t k = 0; k < words.size(); ++k) {
        const Word core = coreOf(words[k]);
        if (core.size() != 1 || code(core[0]) != 'l' || digitCandidate(core[0]) < 0)
            continue;
        if ((k + 1 < words.size() && number[k + 1]) || (k > 0 && number[k - 1]) || core.size() == words[k].size() - 1)
            takeDigit(core[0], digitCandidate(core[0]));
    }
    // A number cut at a 1 is joined again.
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        OCN_CHAR* last = words[k].back();
        OCN_CHAR* s = last->next;
        if (!isSpace(s) || s->next != words[k + 1].front() || !oneNumber(words[k], words[k + 1]))
            continue;
        last->next = s->next;
        s->next = nullptr;
        ocn_char_free(s);
        --line->char_count;
    }
    return 1;
}

int LINE_space_before_closing(OCN_LINE* line)
{
    if (!line)
        return 0;
    int avg = 0;
    get_line_space_gap(line, &avg, nullptr, nullptr, nullptr);
    if (avg <= 0)
        return 1;
    for (OCN_CHAR* c = line->char_list; c && c->next; c = c->next) {
        OCN_CHAR* s = c->next;
        OCN_CHAR* x = s->next;
        if (isSpace(c) || !isSpace(s) || !x || isSpace(x) || !closingMark(code(x)))
            continue;
        // The mark ends its word: the line ends after it or a space follows.
        if (x->next && !isSpace(x->next) && !closing(code(x->next)))
            continue;
        if (x->deskew_box.left - c->deskew_box.right >= avg)
            continue;
        c->next = x;
        s->next = nullptr;
        ocn_char_free(s);
        --line->char_count;
    }
    return 1;
}

} // extern "C"
