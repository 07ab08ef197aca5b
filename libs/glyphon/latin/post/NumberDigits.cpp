// Digits in numbers and spaces before closing punctuation, once a line has
// its word spaces. A letter the recogniser confuses with a digit (O and o
// with 0, l and I with 1, S with 5 or 8, B with 8, ...) takes its digit
// reading when it stands in a group of digits with , . : / -: the best
// ranked of its digits among the candidates, else the digit whose shape it
// has (O, l, I, S, Z; the shapes a small digit is read as, ? q j G L Y ...,
// only beside more digits); a word of such capitals alone ("SO", "lSO")
// among words in small letters is a number too, as are l's alone; a lone l, which
// is no English word, takes its 1 in front of a number, as after one; a
// number cut at the wide side bearings of a 1 is joined again. A
// single space before a full stop, comma or other closing mark, or before
// a quote mark after one, narrower than the line's spaces, is a stroke's
// overhang read as a gap and goes. A space between two letters whose gap
// lies nearer the line's own letter gaps than its word gaps (a letter read
// in two pieces, a v or w beside a round letter) goes too, and a gap with
// no space that lies well nearer its word gaps takes one; a short line
// whose own gaps cannot tell is spaced by its sub-block's.
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"

#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using namespace glyphon::latin::post;

namespace {

constexpr uint16_t kSpace = 32;

bool isSpace(const OCN_CHAR* c) { return c && code(c) == kSpace; }
bool separator(uint16_t v) { return v == ',' || v == '.' || v == ':' || v == '/' || v == '-'; }
// Quote marks that open and close: the typewriter ones, the curly ones and
// the double angle quotes.
constexpr uint16_t kLeftAngleQuotes = 0xAB, kRightAngleQuotes = 0xBB;
constexpr uint16_t kLeftSingleQuote = 0x2018, kRightSingleQuote = 0x2019;
constexpr uint16_t kLeftDoubleQuote = 0x201C, kRightDoubleQuote = 0x201D;
bool opening(uint16_t v)
{
    return v == '(' || v == '[' || v == '"' || v == '\'' || v == kLeftAngleQuotes || v == kLeftSingleQuote ||
           v == kLeftDoubleQuote;
}
bool closing(uint16_t v)
{
    return v == ')' || v == ']' || v == '"' || v == '\'' || v == '.' || v == ',' || v == ';' || v == ':' || v == '!' ||
           v == '?' || v == '%' || v == kRightAngleQuotes || v == kRightSingleQuote || v == kRightDoubleQuote;
}
// Marks that never follow a word space in English text.
bool closingMark(uint16_t v) { return v == '.' || v == ',' || v == ';' || v == ':' || v == '!' || v == '?' || v == ')'; }

// Letters written after a number as its unit or ordinal ("1920s", "4th",
// "3rd", "2nd", "10am", "5pm", "500g", "3D", "4x4", "8km"): never a digit,
// whatever the classifier lists beside them.
bool unitLetter(uint16_t v)
{
    switch (v) {
    case 's':
    case 't':
    case 'h':
    case 'g':
    case 'D':
    case 'd':
    case 'n':
    case 'r':
    case 'a':
    case 'm':
    case 'p':
    case 'k':
    case 'x':
    case 'K':
    case 'M': return true;
    default: return false;
    }
}

// The digit a letter stands for by its place alone, when the classifier
// lists none of its digits: the letters whose shape is a digit's in most
// faces (a group of digits decides for the digit, as the letter/digit
// context score does on other lines).
uint16_t contextDigit(uint16_t v)
{
    switch (v) {
    case 'O':
    case 'o': return '0';
    case 'l':
    case 'I':
    case 'i':
    case ']': return '1';
    case 'S': return '5';
    case 'Z': return '2';
    default: return 0;
    }
}

// Shapes a small or low-resolution digit is read as that are no letter a
// number carries, but letters of words and codes too ("4G", "T20"): taken
// for their digit by place only inside a group with more real digits than
// such shapes, a capital in front only before three digits or more ("G20"
// and "L2" are codes, "J946" and "JOO5" numbers). The t and the colon stand for a digit
// only at a group's front (a t or d after digits is an ordinal's, a colon
// between them a time's), a U only after it (an open 0: "3lU").
uint16_t weakDigit(uint16_t v, bool front)
{
    switch (v) {
    case '?': return '2';
    case 'q': return '4';
    case 'j': return '5';
    case 'J': return '1';
    case 'G': return '6';
    case 'L': return '2';
    case 'T': return '7';
    case 'b': return '8';
    case 'B':
    case 'X': return '8';
    case 'Y': return '9';
    case ';': return '3';
    case 't':
    case 'd': return front ? '1' : 0;
    case ':': return front ? '2' : 0;
    case 'U': return front ? 0 : '0';
    default: return 0;
    }
}

// The best ranked digit among a character's candidates: of its own digits
// for a letter that has some, else any digit (a reject or a mark read in
// place of a digit lists it too); 0 for none, and for a unit letter.
uint16_t candidateDigit(const OCN_CHAR* c, bool beforeDigit = false)
{
    const uint16_t v = code(c);
    if ((unitLetter(v) && !(beforeDigit && v != 'x')) || isDigit(v))
        return 0;
    const std::string_view own = digitsOf(v);
    for (int k = 1; k < OCN_CODE_COUNT && c->codes[k]; ++k) {
        const uint16_t d = c->codes[k];
        if (isDigit(d) && (own.empty() || own.find(static_cast<char>(d)) != std::string_view::npos))
            return d;
    }
    return 0;
}

// A 1 whose flag and foot are drawn wide is read as a T that lists the
// 1's letters (I, l) and no 7: a T of a word lists the 7 first, or nothing.
bool oneShapedT(const OCN_CHAR* c)
{
    return code(c) == 'T' && !altIndex(c, '7') && (altIndex(c, 'I') || altIndex(c, 'l'));
}

// The letter's digit reading: the best ranked of its digits among the
// candidates, else its digit by place; 0 for none.
uint16_t digitReading(const OCN_CHAR* c)
{
    if (const uint16_t d = candidateDigit(c))
        return d;
    if (oneShapedT(c))
        return '1';
    return contextDigit(code(c));
}

// The digit (or mark) reading put first; the candidates before it move down one
// place (all of them, the last dropped, when the digit was none of them).
void takeDigit(OCN_CHAR* c, uint16_t d)
{
    int k = 1;
    while (k < OCN_CODE_COUNT - 1 && c->codes[k] && c->codes[k] != d)
        ++k;
    for (int j = k; j > 0; --j)
        c->codes[j] = c->codes[j - 1];
    c->codes[0] = d;
}

using Word = std::vector<OCN_CHAR*>;

// The marks that may follow a closing bracket to its word's end.
bool afterBracket(uint16_t v) { return v == ',' || v == '.' || v == ';' || v == ':' || v == '!' || v == '?'; }

// A square bracket closing a word where the line holds a round one open and
// no square one is that round one, its curve worn to a straight side
// ("(built 1899, rebuilt 197l],"): prose closes a bracket as it opened it.
// Left a square one, it would be read as the 1 its serifs resemble. A
// bracket inside a word is a worn l, neither opening nor closing.
void closeRoundBrackets(const std::vector<Word>& words)
{
    int round = 0, square = 0;
    for (const Word& w : words)
        for (size_t j = 0; j < w.size(); ++j) {
            const uint16_t v = code(w[j]);
            const bool closesWord = j > 0 && std::all_of(w.begin() + static_cast<long>(j) + 1, w.end(),
                                                         [](const OCN_CHAR* c) { return afterBracket(code(c)); });
            if (v == '(')
                ++round;
            else if (v == '[')
                ++square;
            else if (v == ')' && closesWord)
                round = std::max(0, round - 1);
            else if (v == ']' && closesWord && square > 0)
                --square;
            else if (v == ']' && closesWord && round > 0) {
                takeDigit(w[j], ')');
                --round;
            }
        }
}

// The word without its opening marks and closing punctuation; a closing
// bracket that no opening one in the word goes with is a 1's serifs.
Word coreOf(const Word& w)
{
    size_t a = 0, b = w.size();
    const bool bracketed = std::any_of(w.begin(), w.end(), [](const OCN_CHAR* c) { return code(c) == '['; });
    while (a < b && opening(code(w[a])))
        ++a;
    while (b > a + 1 && closing(code(w[b - 1])) && (bracketed || code(w[b - 1]) != ']'))
        --b;
    return Word(w.begin() + static_cast<long>(a), w.begin() + static_cast<long>(b));
}

bool numeric(const OCN_CHAR* c) { return isDigit(code(c)) || separator(code(c)); }

// The small letters i and ] that a misread letter gives as often as a
// digit does ("ii7" for "in"): taken for 1 by place only.
bool slender(const OCN_CHAR* c)
{
    const char* digits = digitsOf(code(c));
    if (code(c) != 'i' && code(c) != ']')
        return false;
    for (int k = 1; k < OCN_CODE_COUNT && c->codes[k]; ++k)
        if (c->codes[k] == static_cast<uint16_t>(*digits))
            return false;
    return true;
}

bool lower(uint16_t v) { return v >= 'a' && v <= 'z'; }
bool upper(uint16_t v) { return v >= 'A' && v <= 'Z'; }

// The digit a character of a group takes (0 for none), and whether it is
// taken by place alone from a shape that is as often a letter (weak).
struct GroupDigit {
    uint16_t digit = 0;
    bool weak = false;
};

// The letters and marks an 8 is read as by its outline.
bool eightShaped(uint16_t v) { return v == 'B' || v == 'S' || v == 's' || v == 'X' || v == 'x' || v == '&'; }

// The structural recogniser's shape key ends in this for two closed loops,
// one above the other.
constexpr int kStackedLoopsKey = 14;
constexpr int kKeyCentre = 100;
bool stackedLoops(const OCN_CHAR* c) { return c->shape_key > 0 && c->shape_key % kKeyCentre == kStackedLoopsKey; }

// Look-alikes around a comma or colon that make a number without a digit.
constexpr int kMarkedLookAlikes = 2;
// The minutes after an hour's h ("10h30"), and the digits of a group of
// thousands after its comma ("9,000").
constexpr size_t kMinutesDigits = 2, kThousands = 3;
// A code's letters before its digits: a capital in front of fewer digits.
constexpr size_t kCodeDigits = 3;

// A code's letter: a capital in front of one or two digits ("G20", "B12").
// A capital before a small look-alike ("Ll4") starts no code: a code's
// letter stands before its digits, and no word changes case so.
bool codeFront(const Word& core, size_t k)
{
    if (k != 0 || core.size() < 2 || !upper(code(core[0])) || lower(code(core[1])))
        return false;
    size_t run = 1;
    while (run < core.size() && (isDigit(code(core[run])) || contextDigit(code(core[run]))))
        ++run;
    return run > 1 && run - 1 < kCodeDigits;
}

// A q stands on the x-height and hangs below the baseline; one whose top
// and foot are those of the character beside it in a group of digit shapes
// stands as a digit does: the 4 it is read in place of. Tops and feet
// agree within a tenth of the height, a pixel at least.
constexpr int kStandSlackDen = 10;
bool standsLikeNeighbour(const Word& core, size_t k)
{
    const OCN_RECT& a = core[k]->deskew_box;
    const int slack = std::max(1, height(core[k]) / kStandSlackDen);
    for (size_t j : {k - 1, k + 1}) {
        if (j >= core.size() || (!isDigit(code(core[j])) && !contextDigit(code(core[j]))))
            continue;
        const OCN_RECT& b = core[j]->deskew_box;
        if (std::abs(a.top - b.top) <= slack && std::abs(a.bottom - b.bottom) <= slack)
            return true;
    }
    return false;
}
bool tallQ(const Word& core, size_t k) { return code(core[k]) == 'q' && standsLikeNeighbour(core, k); }

// `numberPlace`: the group stands where only a number does (an item of a
// list of numbers, after a figure's or a page's word): no code's letter is
// in front, no colon there.
GroupDigit groupDigit(const Word& core, size_t k, bool numberPlace)
{
    const OCN_CHAR* c = core[k];
    const uint16_t v = code(c);
    // A question mark before a digit ends no sentence: it is the 2 it looks
    // like, whatever else it lists.
    if (v == '?' && k + 1 < core.size() && isDigit(code(core[k + 1])))
        return {'2', false};
    // Nor does an exclamation mark before a digit or a digit's look-alike:
    // it is a 1 ("!927", "l9!O").
    if (v == '!' && k + 1 < core.size() && (isDigit(code(core[k + 1])) || contextDigit(code(core[k + 1]))))
        return {'1', false};
    if (tallQ(core, k))
        return {'4', false};
    // An 8 read as a letter that has its outline (B, S, s, X, x, &) still
    // has its two loops, which no such letter has but B; its candidates may
    // list no 8 (a unit's s or x stays after the number, and a B in front
    // of a code's digits, as B has two loops too).
    if (eightShaped(v) && stackedLoops(c) && !(unitLetter(v) && k + 1 == core.size()) &&
        !(v == 'B' && !numberPlace && codeFront(core, k)))
        return {'8', false};
    if (!isDigit(v) && !separator(v))
        if (const uint16_t d = digitReading(c))
            return {d, slender(c)};
    // A unit's letter stands after its number: one before a digit is a
    // misread digit (an s a 5 by its shape; x stays the times sign).
    const bool beforeDigit =
        k + 1 < core.size() && (isDigit(code(core[k + 1])) || contextDigit(code(core[k + 1])));
    if (unitLetter(v) && beforeDigit)
        if (const uint16_t d = candidateDigit(c, true))
            return {d, false};
    const bool front = k == 0 && core.size() > 1;
    uint16_t w = v == 's' && beforeDigit && k > 0 ? '5' : weakDigit(v, front);
    // An h between digits is a 6 whose bowl opened at the top ("4,h50",
    // "9h2"); an hour's h stands before two digits ("10h30").
    if (v == 'h' && k > 0 && beforeDigit && (numeric(core[k - 1]) || contextDigit(code(core[k - 1]))) &&
        !(core.size() - k - 1 == kMinutesDigits && isDigit(code(core[k - 1]))))
        w = '6';
    // A V that lists a U or 0 is an open 0 after a number's first digit.
    if (v == 'V' && k > 0 && (altIndex(c, 'U') || altIndex(c, '0')))
        w = '0';
    // A g in front of digit shapes or between them is a 9 whose tail
    // curled ("lgl3", "gl3"); a weight's g ends its number.
    if (v == 'g' && beforeDigit && (k == 0 || numeric(core[k - 1]) || contextDigit(code(core[k - 1]))))
        w = '9';
    if (!w)
        return {};
    if (!numberPlace && codeFront(core, k))
        return {};
    return {w, true};
}

// A 1 read as one of its look-alikes at a word's front stands beside the
// digit after it as digits stand beside each other: its top and foot those
// of the digit (within a tenth of its height, a pixel at least), a letter's
// gap apart. No English word starts with such a letter before a digit, and
// where a letter broke into a stem read l and a piece read as a digit (an h
// as "l1", an M as "l4", an H as "I7") the pieces touch or lie a pixel
// apart; a capital before one or two digits is left a code's letter.
constexpr int kOneGapDen = 10, kLeastOneGap = 2;

bool oneShapedFront(uint16_t v) { return v == 'l' || v == 'I' || v == 'J' || v == 'L' || v == ']' || v == '|'; }

bool oneBeforeDigit(const Word& core)
{
    if (core.size() < 2 || !oneShapedFront(code(core[0])) || !isDigit(code(core[1])))
        return false;
    if (upper(code(core[0])) && codeFront(core, 0))
        return false;
    const OCN_RECT& a = core[0]->deskew_box;
    const OCN_RECT& b = core[1]->deskew_box;
    const int h = b.bottom - b.top + 1;
    const int slack = std::max(1, h / kStandSlackDen);
    const int gap = b.left - a.right - 1;
    return std::abs(a.top - b.top) <= slack && std::abs(a.bottom - b.bottom) <= slack &&
           gap >= std::max(kLeastOneGap, h / kOneGapDen);
}

// A character the recogniser left unread: no code, or the reject's.
constexpr uint16_t kRejectCode = '@';
bool unreadChar(const OCN_CHAR* c) { return code(c) == 0 || code(c) == kRejectCode; }
constexpr int kUnreadInGroup = 1, kDigitsAroundUnread = 2;

// Digits of a group: every character a digit, a separator or a letter with
// a digit reading, at least one of them a digit, and more digits and
// letters of a digit's shape than letters taken by place alone from a shape
// that is as often a letter.
// Answers whether the group was one (and its letters changed).
bool digitGroup(const Word& core, bool besideNumber = false, bool numberPlace = false, bool listItem = false)
{
    if (core.empty())
        return false;
    int digits = 0, strong = 0, weak = 0, unread = 0;
    std::vector<GroupDigit> read(core.size());
    // The three characters after a comma that follows a digit and ends the
    // group are a group of thousands ("9,UVO"): its shapes count as digits'.
    size_t thousands = core.size();
    if (core.size() > kThousands + 1 && code(core[core.size() - kThousands - 1]) == ',' &&
        isDigit(code(core[core.size() - kThousands - 2])))
        thousands = core.size() - kThousands;
    for (size_t k = 0; k < core.size(); ++k) {
        if (numeric(core[k]) && (k > 0 || code(core[k]) != ':')) {
            digits += isDigit(code(core[k]));
            continue;
        }
        read[k] = groupDigit(core, k, numberPlace);
        if (!read[k].digit && separator(code(core[k])))
            continue;
        // A character left unread (a reject listing no digit) keeps its
        // place in the group without counting: one at most, among at least
        // two digits ("o1@" is a word's "of").
        if (!read[k].digit && unreadChar(core[k]) && unread++ < kUnreadInGroup)
            continue;
        if (!read[k].digit)
            return false;
        if (k >= thousands)
            read[k].weak = false;
        weak += read[k].weak;
        // An i or ] is a misread letter as often as a 1: no evidence.
        strong += !read[k].weak && code(core[k]) != 'i' && code(core[k]) != ']';
    }
    // A colon in front stays one where the rest has too few digits.
    if (!numberPlace && read[0].weak && code(core[0]) == ':' && digits + strong <= weak) {
        read[0] = {};
        --weak;
    }
    // A comma or colon between look-alikes is a number's ("l,OOO", "Y,OOO"):
    // no English word has one inside. Nor does one start with an l and a
    // full stop ("l.S" for 1.8), where an abbreviation's capitals ("O.S.")
    // do.
    bool innerMark = false;
    for (size_t k = 1; k + 1 < core.size(); ++k)
        innerMark = innerMark || ((code(core[k]) == ',' || code(core[k]) == ':') && !read[k].digit) ||
                    (k == 1 && code(core[k]) == '.' && code(core[0]) == 'l');
    // An item of a list of numbers needs no real digit when a shape of one
    // is read surely ("?S" in "16, ?S, 36").
    const bool listed = listItem && core.size() > 1 && strong > 0;
    if (digits == 0 && !listed && !(innerMark && strong >= kMarkedLookAlikes && strong > weak))
        return false;
    if (unread > 0 && digits < kDigitsAroundUnread)
        return false;
    if (digits + strong < weak + (besideNumber ? 0 : 1))
        return false;
    // Beside another number a shape as often a letter counts as much as a
    // digit ("4G" in "1, 4G, 9"), but never an i or ].
    if (besideNumber && std::any_of(core.begin(), core.end(), [](const OCN_CHAR* c) {
            return code(c) == 'i' || code(c) == ']';
        }))
        return false;
    for (size_t k = 0; k < core.size(); ++k)
        if (read[k].digit)
            takeDigit(core[k], read[k].digit);
    return true;
}

// A number glued to the words around it, where a line lost its spaces
// ("in20l5", "9,OOOIines", "l9of", "openeditin20l9shefound2l4"): a group
// that ends at a real digit, or at the three characters of a group of
// thousands, with the word's end or a glued word of at least this many
// letters after it, holding a group of thousands or at least this many
// real digits: after a run of small letters any, at the word's front ones
// no letter is read as (not 0 or 1: "1i5raria" is librarian; and one real
// digit beside look-alikes is as often a letter's broken piece, "tl7an").
constexpr int kGluedDigits = 2, kGluedLetters = 2;
// No number runs longer ("1,234,567.89"): the search for one stays
// bounded on a long line without spaces.
constexpr size_t kLongestGlued = 24;

bool gluedLetter(uint16_t v) { return lower(v) || upper(v) || (v >= 0xC0 && v <= 0xFF); }

// Whether a glued word starts at `from`: letters up to the next digit or
// the word's end, at least kGluedLetters of them.
bool wordFollows(const Word& core, size_t from)
{
    if (from >= core.size() || !gluedLetter(code(core[from])))
        return false;
    int letters = 0;
    for (size_t k = from; k < core.size() && !isDigit(code(core[k])) && letters < kGluedLetters; ++k)
        letters += gluedLetter(code(core[k]));
    return letters >= kGluedLetters;
}

// The glued group that starts at `from` taken (its letters changed); the
// place past it, or `from` for none.
size_t gluedAt(const Word& core, size_t from)
{
    const size_t n = core.size();
    for (size_t end = std::min(n, from + kLongestGlued); end > from + 1; --end) {
        const bool atDigit = isDigit(code(core[end - 1]));
        const bool thousands = end >= from + kThousands + 2 && code(core[end - kThousands - 1]) == ',' &&
                               isDigit(code(core[end - kThousands - 2]));
        if ((!atDigit && !thousands) || (end < n && !wordFollows(core, end)))
            continue;
        int digits = 0, letters = 0;
        for (size_t k = from; k < end; ++k) {
            const uint16_t v = code(core[k]);
            digits += isDigit(v) && (from > 0 || (v != '0' && v != '1'));
            letters += !isDigit(v) && !separator(v);
        }
        // nothing to change, or the word itself (the group rules read it)
        if (letters == 0 || (from == 0 && end == n))
            continue;
        if ((digits >= kGluedDigits || thousands) && digitGroup(Word(core.begin() + static_cast<long>(from), core.begin() + static_cast<long>(end))))
            return end;
    }
    return from;
}

bool gluedGroup(const Word& core)
{
    size_t f = gluedAt(core, 0);
    bool any = f > 0;
    while (f < core.size()) {
        // a run of small letters, then a real digit
        size_t s = f;
        while (s < core.size() && lower(code(core[s])))
            ++s;
        if (s - f < 2 || s >= core.size() || !isDigit(code(core[s]))) {
            f = s + 1;
            continue;
        }
        const size_t e = gluedAt(core, s);
        any = any || e > s;
        f = e > s ? e : s + 1;
    }
    return any;
}

// An 8 read as a capital of its outline (an S, B or X listing the 8, or
// with the 8's two loops) before small l's only ("Sl" for 81, "Sll" for
// 811): no English word is spelt so.
constexpr size_t kMostElls = 3;

bool eightBeforeElls(const Word& core)
{
    if (core.size() < 2 || core.size() > kMostElls + 1)
        return false;
    const uint16_t v = code(core[0]);
    if (v != 'S' && v != 'B' && v != 'X')
        return false;
    bool listsEight = stackedLoops(core[0]);
    for (int k = 1; k < OCN_CODE_COUNT && core[0]->codes[k] && !listsEight; ++k)
        listsEight = core[0]->codes[k] == '8';
    return listsEight &&
           std::all_of(core.begin() + 1, core.end(), [](const OCN_CHAR* c) { return code(c) == 'l'; });
}

// Two or three l's alone are no English word but a number ("ll" for 11),
// unless they abbreviate lines before a number ("ll. 5").
bool ellsNumber(const Word& core, const Word* next)
{
    if (core.size() < 2 || core.size() > 3)
        return false;
    for (const OCN_CHAR* c : core)
        if (code(c) != 'l')
            return false;
    const bool stop = core.back()->next && code(core.back()->next) == '.';
    return !(stop && next && !next->empty() && isDigit(code(next->front())));
}

// The digit of a look-alike in a word of them: its digit reading, or the 2
// a capital L is read in place of (no English word is spelt with an L
// among look-alikes alone, "lLO" or "LSO").
uint16_t lookAlikeDigit(const Word& core, size_t k)
{
    if (const uint16_t d = digitReading(core[k]))
        return d;
    if (tallQ(core, k))
        return '4';
    return code(core[k]) == 'L' ? '2' : 0;
}

// A word of look-alikes with an L is a number only this long, with one L
// ("LO" and "LL" can be a word's or a name's).
constexpr size_t kLookAlikesWithL = 3;

// A word of look-alikes only and no digit is a number when no English word
// is spelt so: a small l or a q of a digit's height before a capital ("lSO",
// "qO"), or capitals with an O,
// S, Z or B among them ("SO", "SOO") in a line of small letters whose
// neighbouring words are in small letters too (a heading in capitals keeps
// its "SO"; "II" and "III" stay numerals of their own).
bool lookAlikeNumber(const Word& core, const std::vector<Word>& words, size_t at, bool smallLine)
{
    if (core.size() < 2)
        return false;
    bool round = false, capitals = true, smallBeforeCapital = false;
    size_t ells = 0;
    for (size_t k = 0; k < core.size(); ++k) {
        const uint16_t v = code(core[k]);
        ells += v == 'L';
        if (isDigit(v) || separator(v) || (v != 'L' && v != 'q' && !*digitsOf(v)) || !lookAlikeDigit(core, k))
            return false;
        round = round || v == 'O' || v == 'S' || v == 'Z' || v == 'B';
        capitals = capitals && (upper(v) || (v == 'l' && k == 0));
        smallBeforeCapital = smallBeforeCapital || (k > 0 && lower(code(core[k - 1])) && upper(v));
    }
    if (!round || (ells > 0 && (ells > 1 || core.size() < kLookAlikesWithL)))
        return false;
    if (smallBeforeCapital)
        return true;
    auto small = [&](size_t k) {
        for (const OCN_CHAR* c : words[k])
            if (lower(code(c)))
                return true;
        return false;
    };
    return capitals && smallLine && (at == 0 || small(at - 1)) && (at + 1 >= words.size() || small(at + 1));
}

// The words a number follows: a figure's, a page's, a table's (a figure's
// read with its F wrong, "li'igure", too). Alone: "page." ends a sentence.
constexpr size_t kFigureTail = 5;
bool numberFollows(const Word& w)
{
    std::string name;
    for (const OCN_CHAR* c : w)
        name += code(c) > 0 && code(c) < 128 ? static_cast<char>(code(c)) : '@';
    static constexpr std::string_view kWords[] = {"Figure", "figure", "Fig.", "fig.", "Page", "page", "Table", "table"};
    if (std::find(std::begin(kWords), std::end(kWords), name) != std::end(kWords))
        return true;
    return name.size() > kFigureTail && name.compare(name.size() - kFigureTail, kFigureTail, "igure") == 0;
}

// The digit a character alone after such a word stands for: the shapes a
// digit is read as that label no figure or page (a letter label is A, B,
// C ...; a Roman numeral I, V, X).
uint16_t placedDigit(uint16_t v)
{
    switch (v) {
    case 'L':
    case 'Z':
    case '?':
    case ':': return '2';
    case ';': return '3';
    case 'l':
    case 'J': return '1';
    case 'q': return '4';
    default: return 0;
    }
}

// Whether the word holds a small letter.
bool smallWord(const Word& w)
{
    return std::any_of(w.begin(), w.end(), [](const OCN_CHAR* c) { return lower(code(c)); });
}

// The digit a character standing alone as a word is read in place of: a q
// (no English word); a question mark before a full stop or comma (no
// sentence ends so); in a line of small letters between words in small
// letters or numbers, a capital that lists its digit (S, B, Z, T), unless a
// full stop makes it an initial. 0 for none.
uint16_t loneDigit(const OCN_CHAR* c, const std::vector<Word>& words, const std::vector<char>& number, size_t at,
                   bool smallLine)
{
    const uint16_t v = code(c);
    const uint16_t after = c->next && !isSpace(c->next) ? code(c->next) : 0;
    if (v == 'q')
        return '4';
    if (v == '?')
        return after == '.' || after == ',' ? '2' : 0;
    auto plain = [&](size_t k) { return number[k] || smallWord(words[k]); };
    if (!smallLine || (at > 0 && !plain(at - 1)) || (at + 1 < words.size() && !plain(at + 1)))
        return 0;
    if ((v != 'S' && v != 'B' && v != 'Z' && v != 'T') || after == '.')
        return 0;
    return candidateDigit(c);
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
// Between two digits alone the pitch is a digit's advance: about three
// quarters of its height.
constexpr int kAdvanceNum = 3, kAdvanceDen = 4;
// The gap clusters of a line are told apart from this many letter gaps and
// word gaps, their medians at least this many pixels apart.
constexpr int kClusterLetters = 8, kClusterWords = 4, kClusterApart = 4;
// A gap without a space is a word gap from this share of the way from the
// median letter gap to the median word gap.
constexpr int kWordSideNum = 2, kWordSideDen = 3;
// A line of running text in small letters: four of its five letters small.
constexpr int kSmallLineNum = 4, kSmallLineDen = 5;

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
    else
        pitch = std::max(height(a.back()), height(b.front())) * kAdvanceNum / kAdvanceDen;
    const int d = centre(b.front()) - centre(a.back());
    return pitch > 0 && d > 0 && d * kPitchDen <= pitch * kPitchNum;
}

// Look-alikes only (O, l, I, S, Z) standing after a number that ends in
// a 1, within the digit pitch of its last two digits from it: the
// number's last digits, set apart by the 1's wide side.
bool cutOffLookAlikes(const Word& a, const Word& b)
{
    const Word tail = coreOf(b);
    if (a.size() < 2 || tail.empty() || tail.front() != b.front() || code(a.back()) != '1' ||
        !isDigit(code(a[a.size() - 2])))
        return false;
    if (!std::all_of(tail.begin(), tail.end(), [](const OCN_CHAR* c) { return contextDigit(code(c)) != 0; }))
        return false;
    const int pitch = centre(a[a.size() - 1]) - centre(a[a.size() - 2]);
    const int d = centre(tail.front()) - centre(a.back());
    return pitch > 0 && d > 0 && d * kPitchDen <= pitch * kPitchNum;
}

// A 1 cut off at its side bearings and read as a capital of its outline
// (a J, or an I) stands as the number's first digit does: its top and foot
// that digit's (within a tenth of its height, a pixel at least). A lone J
// is no English word: within this share of the digit pitch of the number
// (centre to centre; a serif 1's wide foot sets its centre off its stem)
// that is enough, a word space away it stays a letter. The pronoun I
// stands at the digits' height in many faces and must stand within the
// pitch of a number cut at a 1.
constexpr int kCutJPitchNum = 3, kCutJPitchDen = 2;

bool cutOneStandsAsDigit(const Word& one, const Word& number)
{
    if (one.size() != 1 || number.empty() || !isDigit(code(number.front())))
        return false;
    const uint16_t v = code(one[0]);
    if (v != 'J' && v != 'I')
        return false;
    const OCN_RECT& a = one[0]->deskew_box;
    const OCN_RECT& b = number.front()->deskew_box;
    const int slack = std::max(1, (b.bottom - b.top + 1) / kStandSlackDen);
    if (std::abs(a.top - b.top) > slack || std::abs(a.bottom - b.bottom) > slack)
        return false;
    if (v == 'J') {
        int pitch = 0;
        if (number.size() >= 2 && isDigit(code(number[1])))
            pitch = centre(number[1]) - centre(number[0]);
        const int d = centre(number[0]) - centre(one[0]);
        return pitch > 0 && d > 0 && d * kCutJPitchDen <= pitch * kCutJPitchNum;
    }
    one[0]->codes[0] = '1';
    const bool cut = oneNumber(one, number);
    one[0]->codes[0] = v;
    return cut;
}

// Whether the word is one or two of the marks that end a clause (a
// semicolon's dot read apart is a middle dot).
constexpr uint16_t kMiddleDot = 0xB7;
constexpr size_t kMostMarks = 2;
bool sentenceMarks(const Word& w)
{
    return !w.empty() && w.size() <= kMostMarks && std::all_of(w.begin(), w.end(), [](const OCN_CHAR* c) {
        return closingMark(code(c)) || code(c) == kMiddleDot;
    });
}

// A number's last 1 cut off at its side bearings and read as a capital of
// its outline, its sentence's mark after it ("8 I." for 81., the mark set
// apart or not): it stands as
// the number's last digit does (top and foot within a tenth of its height)
// within the pitch of a number cut at a 1. The pronoun ends no sentence
// right after a number.
bool trailingOneCutOff(const Word& number, const Word& w, const Word* after)
{
    const bool marked = w.size() == 2 ? closingMark(code(w[1])) && code(w[1]) != ')'
                                      : w.size() == 1 && after && sentenceMarks(*after);
    if (!allDigits(number) || !marked)
        return false;
    const uint16_t v = code(w[0]);
    if (v != 'I' && v != 'J' && v != ']')
        return false;
    const OCN_RECT& a = number.back()->deskew_box;
    const OCN_RECT& b = w[0]->deskew_box;
    const int slack = std::max(1, (a.bottom - a.top + 1) / kStandSlackDen);
    if (std::abs(a.top - b.top) > slack || std::abs(a.bottom - b.bottom) > slack)
        return false;
    w[0]->codes[0] = '1';
    const bool cut = oneNumber(number, w);
    w[0]->codes[0] = v;
    return cut;
}

// A month's name read with a letter wrong keeps its first letters and
// about its length ("Januarv", "Decernber", "Janu7ry"): this many letters
// the same, the length within this many. A long name may lose its first
// letter instead ("ianuary"): then this many letters after it are the
// month's, in a name of at least this many.
constexpr size_t kMonthStem = 3, kMonthLengthSlack = 1;
constexpr size_t kMonthTail = 4, kLongMonth = 6;

// Whether the word is the name of a month, capital first ("January"), or
// one read with a letter or two wrong after its first three, or with its
// first letter wrong and the next four right.
bool monthName(const Word& core)
{
    static constexpr std::string_view kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                                   "July",    "August",   "September", "October", "November", "December"};
    // (a letter read as a mark, a digit or a reject keeps its place)
    std::string name;
    for (const OCN_CHAR* c : core)
        name += code(c) > 0 && code(c) < 128 ? static_cast<char>(code(c)) : '@';
    if (std::find(std::begin(kMonths), std::end(kMonths), name) != std::end(kMonths))
        return true;
    auto near = [&](std::string_view m) {
        const size_t d = m.size() > name.size() ? m.size() - name.size() : name.size() - m.size();
        if (m.size() <= kMonthStem || d > kMonthLengthSlack)
            return false;
        if (name.compare(0, kMonthStem, m.substr(0, kMonthStem)) == 0)
            return true;
        return m.size() >= kLongMonth && name.size() > kMonthTail && (lower(name[0]) || upper(name[0])) &&
               name.compare(1, kMonthTail, m.substr(1, kMonthTail)) == 0;
    };
    return name.size() > kMonthStem && std::any_of(std::begin(kMonths), std::end(kMonths), near);
}

// Whether the word is one l and nothing else.
bool loneEll(const Word& w) { return w.size() == 1 && code(w[0]) == 'l'; }

// The shapes a day's 1 glued to its month is read as.
bool dayOneShape(uint16_t v) { return v == 'l' || v == 'I' || v == 'J' || v == '!' || v == '|' || v == ']'; }

// Whether the word holds a capital.
bool capitalWord(const Word& w)
{
    return std::any_of(w.begin(), w.end(), [](const OCN_CHAR* c) { return upper(code(c)); });
}

// The two or three 1s of 11 or 111 read as l's and I's, at least one of
// each ("Il" for 11): no English word in small letters is spelt so. A
// capital I starts a sentence's word ("It" read "Il") and a numeral among
// capitals ("War Il"): after a sentence's end, at the line's front or
// beside a word with a capital it stays, and so does the word "Ill".
bool ellsAndIsNumber(const Word& core, const std::vector<Word>& words, size_t at, bool smallLine)
{
    if (!smallLine || core.size() < 2 || core.size() > 3 || at == 0)
        return false;
    int ells = 0, capitals = 0;
    for (const OCN_CHAR* c : core) {
        ells += code(c) == 'l';
        capitals += code(c) == 'I';
    }
    if (ells + capitals != static_cast<int>(core.size()) || ells == 0 || capitals == 0)
        return false;
    if (core.size() == 3 && code(core[0]) == 'I' && ells == 2)
        return false;
    const Word& before = words[at - 1];
    const uint16_t end = code(before.back());
    if (end == '.' || end == '!' || end == '?' || capitalWord(before))
        return false;
    return at + 1 >= words.size() || !capitalWord(coreOf(words[at + 1]));
}

// The narrow shapes a 1 standing apart is read as (the pronoun I is left).
bool narrowOne(uint16_t v) { return v == 'J' || v == 'f' || v == ']' || v == 'i' || v == 't' || v == '!' || v == '|'; }

// Takes the character after `c` (a space, or a piece joined to `c`) out of
// the line and frees it.
void dropCharAfter(OCN_LINE* line, OCN_CHAR* c)
{
    OCN_CHAR* s = c->next;
    c->next = s->next;
    s->next = nullptr;
    ocn_char_free(s);
    --line->char_count;
}

bool letter(const OCN_CHAR* c) { return c && (lower(code(c)) || upper(code(c))); }
int gapOf(const OCN_CHAR* a, const OCN_CHAR* b) { return b->deskew_box.left - a->deskew_box.right - 1; }

// Two characters with no space between that may stand at a word's end and
// the next word's start: a word ends at a letter, a digit or a closing mark
// and starts at a letter, a digit or an opening mark. Two digits, or
// letters read in place of digits (a 1 read as l has wide sides), are left
// to the number rules.
bool unspacedPair(const OCN_CHAR* c, const OCN_CHAR* x)
{
    auto digitLike = [](const OCN_CHAR* k) { return isDigit(code(k)) || *digitsOf(code(k)) != 0; };
    const bool ends = letter(c) || isDigit(code(c)) || closingMark(code(c));
    const bool starts = letter(x) || isDigit(code(x)) || opening(code(x));
    return !isSpace(c) && !isSpace(x) && ends && starts && !(digitLike(c) && digitLike(x));
}

int medianOf(std::vector<int> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The two clusters of the gaps between neighbouring characters: the median
// gap between two letters with no space between them, the median gap
// across a space, and the median word gap again over the spaced gaps and
// every unspaced one nearer the word gaps than the letter gaps (the word
// gaps the segment threshold missed are the narrower ones).
struct GapClusters {
    bool counted = false; // enough gaps of both kinds
    bool known = false;   // and their medians apart
    int letter = 0, word = 0, wordSide = 0;
};

// Over the line `first`, or over it and every line after it.
GapClusters gapClusters(const OCN_LINE* first, bool onlyFirst)
{
    std::vector<int> letters, words;
    for (const OCN_LINE* l = first; l && (l == first || !onlyFirst); l = l->next)
        for (OCN_CHAR* c = l->char_list; c && c->next; c = c->next) {
            OCN_CHAR* n = c->next;
            if (isSpace(c))
                continue;
            if (!isSpace(n)) {
                if (letter(c) && letter(n))
                    letters.push_back(gapOf(c, n));
            } else if (n->next && !isSpace(n->next)) {
                words.push_back(gapOf(c, n->next));
            }
        }
    GapClusters k;
    if (static_cast<int>(letters.size()) < kClusterLetters || static_cast<int>(words.size()) < kClusterWords)
        return k;
    k.counted = true;
    k.letter = medianOf(letters);
    k.word = medianOf(words);
    if (k.word - k.letter < kClusterApart)
        return k;
    k.known = true;
    for (const OCN_LINE* l = first; l && (l == first || !onlyFirst); l = l->next)
        for (OCN_CHAR* c = l->char_list; c && c->next; c = c->next)
            if (unspacedPair(c, c->next) && 2 * gapOf(c, c->next) >= k.letter + k.word)
                words.push_back(gapOf(c, c->next));
    k.wordSide = medianOf(words);
    return k;
}

// A 6 can be cut into the two letters of an fi: pieces of one glyph side
// by side, touching, with the same top and foot (a printed fi's i has its
// dot below the f's top). Their tops and feet lie within this many pixels.
constexpr int kPieceSlack = 1;

bool fiPieces(const OCN_CHAR* f, const OCN_CHAR* i)
{
    return code(f) == 'f' && i && code(i) == 'i' && std::abs(f->deskew_box.top - i->deskew_box.top) <= kPieceSlack &&
           std::abs(f->deskew_box.bottom - i->deskew_box.bottom) <= kPieceSlack &&
           i->deskew_box.left <= f->deskew_box.right + 1;
}

// The pieces of an fi inside a number ("l94fi", "4fi", "lfi,") are its 6:
// the rest of the word digits, separators and look-alikes, a digit or an l
// among them (the closing marks left aside).
void sixesOfPieces(OCN_LINE* line)
{
    OCN_CHAR* start = line->char_list;
    while (start) {
        Word w;
        OCN_CHAR* c = start;
        for (; c && !isSpace(c); c = c->next)
            w.push_back(c);
        start = c ? c->next : nullptr;
        const Word core = coreOf(w);
        for (size_t k = 0; k + 1 < core.size(); ++k) {
            if (!fiPieces(core[k], core[k + 1]) || core[k]->next != core[k + 1])
                continue;
            bool others = true, evidence = false;
            for (size_t j = 0; j < core.size(); ++j) {
                if (j == k || j == k + 1)
                    continue;
                const uint16_t v = code(core[j]);
                others = others && (numeric(core[j]) || contextDigit(v));
                evidence = evidence || isDigit(v) || v == 'l';
            }
            if (!others || !evidence || core.size() < 3)
                continue;
            OCN_CHAR* f = core[k];
            takeDigit(f, '6');
            unite(f->box, core[k + 1]->box);
            unite(f->deskew_box, core[k + 1]->deskew_box);
            dropCharAfter(line, f);
            break;
        }
    }
}

} // namespace

extern "C" {

int LINE_digits_in_numbers(OCN_LINE* line)
{
    if (!line)
        return 0;
    sixesOfPieces(line);
    // A line the space steps left without a space (a heading set apart)
    // gets its blanks later where a gap is wider than half its height: the
    // words end there for these rules too ("l908to195l").
    bool spaced = false;
    int tallest = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        spaced = spaced || isSpace(c);
        tallest = std::max(tallest, height(c));
    }
    std::vector<Word> words(1);
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (isSpace(c)) {
            if (!words.back().empty())
                words.emplace_back();
            continue;
        }
        if (!spaced && !words.back().empty() && 2 * gapOf(words.back().back(), c) > tallest)
            words.emplace_back();
        words.back().push_back(c);
    }
    if (words.back().empty())
        words.pop_back();
    // A line of small letters: at least this share of its letters small.
    int letters = 0, small = 0;
    for (const Word& w : words)
        for (const OCN_CHAR* c : w) {
            letters += lower(code(c)) || upper(code(c));
            small += lower(code(c));
        }
    const bool smallLine = small * kSmallLineDen >= letters * kSmallLineNum && letters > 0;
    closeRoundBrackets(words);
    std::vector<char> number(words.size(), 0);
    for (size_t k = 0; k < words.size(); ++k) {
        const Word core = coreOf(words[k]);
        if (oneBeforeDigit(core))
            takeDigit(core[0], '1');
        number[k] = digitGroup(core);
        if (!number[k] && lookAlikeNumber(core, words, k, smallLine)) {
            std::vector<uint16_t> d(core.size());
            for (size_t j = 0; j < core.size(); ++j)
                d[j] = lookAlikeDigit(core, j);
            for (size_t j = 0; j < core.size(); ++j)
                takeDigit(core[j], d[j]);
            number[k] = 1;
        }
        // (a speck read as a full stop in front of them stays apart: no
        // English word starts with one)
        const Word ells = core.size() > 2 && code(core[0]) == '.' ? Word(core.begin() + 1, core.end()) : core;
        if (!number[k] && (ellsNumber(ells, k + 1 < words.size() ? &words[k + 1] : nullptr) ||
                           ellsAndIsNumber(ells, words, k, smallLine))) {
            for (OCN_CHAR* c : ells)
                takeDigit(c, '1');
            number[k] = 1;
        }
        if (!number[k] && eightBeforeElls(core)) {
            takeDigit(core[0], '8');
            for (size_t j = 1; j < core.size(); ++j)
                takeDigit(core[j], '1');
            number[k] = 1;
        }
        if (!number[k])
            gluedGroup(core);
    }
    // A group whose shapes are as often letters, beside a number; an item
    // of a list of numbers (after a number and its comma, itself followed by
    // a comma or a number) is a number whatever stands in front.
    // (a colon in front left as it was by the first look, too)
    auto endsInComma = [&](size_t k) { return code(words[k].back()) == ','; };
    for (size_t k = 0; k < words.size(); ++k) {
        const bool listItem = k > 0 && number[k - 1] && endsInComma(k - 1) &&
                              (endsInComma(k) || (k + 1 < words.size() && number[k + 1]));
        if (listItem || (!number[k] && ((k > 0 && number[k - 1]) || (k + 1 < words.size() && number[k + 1]))))
            number[k] = digitGroup(coreOf(words[k]), true, listItem, listItem) || number[k];
    }
    // After a figure's or a page's word stands its number.
    for (size_t k = 1; k < words.size(); ++k) {
        if (number[k] || !numberFollows(words[k - 1]))
            continue;
        const Word core = coreOf(words[k]);
        number[k] = digitGroup(core, true, true);
        if (!number[k] && core.size() == 1 && placedDigit(code(core[0]))) {
            takeDigit(core[0], placedDigit(code(core[0])));
            number[k] = 1;
        }
    }
    // A lone l beside a number is its 1, and so is one beside such a 1 (the
    // wide sides of 1s set their digits apart: "l l 8" is 118).
    // So is one its sentence's marks follow, set off by the 1's wide side
    // or read as two ("l ;", "l::", a semicolon's dot read apart "l,·").
    auto loneOne = [&](size_t k) {
        const Word core = coreOf(words[k]);
        const Word& w = words[k];
        const bool marksAfter = code(w[0]) == 'l' && (w.size() == 1 ? k + 1 < words.size() && sentenceMarks(words[k + 1])
                                                                     : sentenceMarks(Word(w.begin() + 1, w.end())));
        const bool ell = core.size() == 1 && code(core[0]) == 'l';
        if (!ell && !marksAfter)
            return;
        if ((k + 1 < words.size() && number[k + 1]) || (k > 0 && number[k - 1]) ||
            (ell && core.size() == w.size() - 1) || marksAfter) {
            takeDigit(ell ? core[0] : w[0], '1');
            number[k] = 1;
        }
    };
    // The side bearings of 11 can set its two 1s apart as two lone l's: the
    // pronoun I never stands twice in a row, so a run of lone l's in running
    // text is a number (a numeral II in capitals is left: a capital word
    // before or after it).
    // (a 1 read as a T that lists the 1's letters stands among them too)
    auto loneOneShape = [](const Word& w) { return loneEll(w) || (w.size() == 1 && oneShapedT(w[0])); };
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        if (!smallLine || !loneOneShape(words[k]) || !loneOneShape(coreOf(words[k + 1])))
            continue;
        size_t end = k + 1;
        while (end + 1 < words.size() && loneOneShape(words[end]) && loneOneShape(coreOf(words[end + 1])))
            ++end;
        const bool numeral = (k > 0 && capitalWord(words[k - 1])) ||
                             (end + 1 < words.size() && capitalWord(coreOf(words[end + 1])));
        if (!numeral)
            for (size_t j = k; j <= end; ++j) {
                takeDigit(coreOf(words[j])[0], '1');
                number[j] = 1;
            }
        k = end;
    }
    // A lone l before the name of a month is the day's 1 ("1 January"): no
    // English sentence puts the pronoun I there.
    for (size_t k = 0; k + 1 < words.size(); ++k)
        if (!number[k] && loneEll(words[k]) && monthName(coreOf(words[k + 1]))) {
            takeDigit(words[k][0], '1');
            number[k] = 1;
        }
    // And one read as a narrow shape glued to the month's name, where the
    // space after the day was lost ("!January", "lJanuary").
    for (size_t k = 0; k < words.size(); ++k) {
        const Word core = coreOf(words[k]);
        if (!number[k] && core.size() > 1 && dayOneShape(code(core[0])) &&
            monthName(Word(core.begin() + 1, core.end()))) {
            takeDigit(core[0], '1');
            number[k] = 1;
        }
    }
    // So is one that ends the line when the next line of its sub-block
    // starts with a month's name or with digits.
    if (!words.empty() && !number.back() && loneEll(words.back()) && line->next && line->next->char_list) {
        Word first;
        for (OCN_CHAR* c = line->next->char_list; c && !isSpace(c); c = c->next)
            first.push_back(c);
        if (monthName(coreOf(first)) || allDigits(coreOf(first))) {
            takeDigit(words.back()[0], '1');
            number.back() = 1;
        }
    }
    for (size_t k = words.size(); k-- > 0;)
        loneOne(k);
    for (size_t k = 0; k < words.size(); ++k)
        loneOne(k);
    // A question mark ends a sentence: after a number and before a full stop,
    // a comma or a word in small letters it is the number's last 2; right
    // after a number's decimal point or comma (no sentence ends so) it is
    // its next digit.
    for (size_t k = 0; k < words.size(); ++k) {
        const Word core = coreOf(words[k]);
        OCN_CHAR* q = core.empty() || !number[k] ? nullptr : core.back()->next;
        if (q && (code(q) == '.' || code(q) == ',') && q->next && code(q->next) == '?') {
            takeDigit(q->next, '2');
            continue;
        }
        // (an exclamation mark before a full stop or comma is its last 1)
        if (q && code(q) == '!' && q->next && (code(q->next) == '.' || code(q->next) == ',')) {
            takeDigit(q, '1');
            continue;
        }
        if (!q || code(q) != '?')
            continue;
        const OCN_CHAR* after = q->next && !isSpace(q->next) ? q->next : nullptr;
        const bool goesOn = after ? code(after) == '.' || code(after) == ','
                                  : k + 1 < words.size() && (lower(code(words[k + 1].front())) ||
                                                             isDigit(code(words[k + 1].front())));
        if (goesOn)
            takeDigit(q, '2');
    }
    // A 1 read as a narrow letter or mark and cut off at its side bearings
    // stands within a digit's pitch of the number after it.
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        if (words[k].size() != 1 || !(narrowOne(code(words[k][0])) || oneShapedT(words[k][0])) || !number[k + 1])
            continue;
        const uint16_t was = code(words[k][0]);
        words[k][0]->codes[0] = '1';
        const bool cut = oneNumber(words[k], words[k + 1]);
        words[k][0]->codes[0] = was;
        if (cut)
            takeDigit(words[k][0], '1');
    }
    for (size_t k = 0; k + 1 < words.size(); ++k)
        if (number[k + 1] && code(words[k][0]) != '1' && cutOneStandsAsDigit(words[k], words[k + 1]))
            takeDigit(words[k][0], '1');
    // A lone shape no English word is spelt with, among words in small letters.
    for (size_t k = 0; k < words.size(); ++k) {
        const Word core = coreOf(words[k]);
        if (core.size() == 1 && !number[k])
            if (const uint16_t d = loneDigit(core[0], words, number, k, smallLine))
                if (!capitalTCutFromWord(words, k))
                    takeDigit(core[0], d);
    }
    // The last digits of a number cut off at a 1's wide side, read as the
    // letters of their shape ("1,81 O" for 1,810), are its digits.
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        if (!cutOffLookAlikes(words[k], words[k + 1]))
            continue;
        for (OCN_CHAR* c : coreOf(words[k + 1]))
            takeDigit(c, contextDigit(code(c)));
        OCN_CHAR* last = words[k].back();
        if (isSpace(last->next) && last->next->next == words[k + 1].front())
            dropCharAfter(line, last);
    }
    for (size_t k = 0; k + 1 < words.size(); ++k)
        if (trailingOneCutOff(words[k], words[k + 1], k + 2 < words.size() ? &words[k + 2] : nullptr))
            takeDigit(words[k + 1][0], '1');
    // A number cut at a 1 is joined again.
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        OCN_CHAR* last = words[k].back();
        OCN_CHAR* s = last->next;
        if (!isSpace(s) || s->next != words[k + 1].front() || !oneNumber(words[k], words[k + 1]))
            continue;
        dropCharAfter(line, last);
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
        if (isSpace(c) || !isSpace(s) || !x || isSpace(x))
            continue;
        // A quote mark after a sentence's mark closes the quotation.
        const bool closingQuote = (code(x) == '"' || code(x) == '\'') && closingMark(code(c)) && code(c) != ')';
        if (!closingMark(code(x)) && !closingQuote)
            continue;
        // The mark ends its word: the line ends after it or a space follows.
        if (x->next && !isSpace(x->next) && !closing(code(x->next)))
            continue;
        if (x->deskew_box.left - c->deskew_box.right >= avg)
            continue;
        dropCharAfter(line, c);
    }
    return 1;
}

namespace {

// The word gaps of a worn scan's line are told apart from this many letter
// gaps and word gaps measured on its scan, their medians at least this many
// scan pixels apart (on a worn 200-dpi page of 8 to 10 pt type the letters
// of a word stand 2 to 3 pixels apart, its words 7 to 10).
constexpr int kScanGapLetters = 5, kScanGapWords = 3, kScanGapApart = 3;

// A character whose gaps the scan measures: a letter or digit, or a piece
// of a letter the wear parted, read as a mark no text sets beside a letter.
// Stops, quotes, brackets and dashes keep the spaces their own rules gave.
bool scanMeasured(const OCN_CHAR* c)
{
    constexpr std::string_view kPieceMarks = "\\@<>^#|{}~_`*$";
    const uint16_t v = code(c);
    return letter(c) || isDigit(v) || v >= 0x80 || kPieceMarks.find(static_cast<char>(v)) != std::string_view::npos;
}

// A letter whose right arm the wear of a coarse scan takes whole: the arm
// of a v, w or y, the bar of a T or an F.
bool armed(uint16_t v)
{
    return v == 'v' || v == 'w' || v == 'y' || v == 'V' || v == 'W' || v == 'Y' || v == 'T' || v == 'F';
}

} // namespace

int LINE_spaces_by_scan_gaps(OCN_LINE* line)
{
    if (!line)
        return 0;
    // Each pair of neighbouring characters the scan measures: the one
    // before (the last not a space), the one after, the gap on the scan
    // from the ink so far, and whether a space stands between them.
    struct Pair {
        OCN_CHAR* before;
        OCN_CHAR* after;
        int gap;
        bool spaced;
    };
    std::vector<Pair> pairs;
    std::vector<int> letters, words;
    OCN_CHAR* before = nullptr;
    OCN_RECT reach{};
    bool spaced = false;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (isSpace(c)) {
            spaced = before != nullptr;
            continue;
        }
        if (before && scanMeasured(before) && scanMeasured(c)) {
            // (from the right edge of the ink so far: a piece inside the
            // character before it opens no gap)
            const int gap = ocn::wornScanGap(reach, c->box);
            if (gap != ocn::kNoScanGap) {
                pairs.push_back({before, c, gap, spaced});
                (spaced ? words : letters).push_back(gap);
            }
        }
        if (!before || c->box.left > reach.right) {
            reach = c->box;
        } else {
            reach.top = std::min(reach.top, c->box.top);
            reach.right = std::max(reach.right, c->box.right);
            reach.bottom = std::max(reach.bottom, c->box.bottom);
        }
        before = c;
        spaced = false;
    }
    if (static_cast<int>(letters.size()) < kScanGapLetters || static_cast<int>(words.size()) < kScanGapWords)
        return 1;
    const int L = medianOf(letters), W = medianOf(words);
    if (W - L < kScanGapApart)
        return 1;
    // A space goes where its gap lies nearer the letter gaps, by half a
    // pixel at least; a gap takes one where it lies nearer the word gaps by
    // a pixel (on the scan a narrow word space of small type is a pixel or
    // two wider than the widest letter gaps, and those are fewer).
    for (const Pair& p : pairs) {
        const uint16_t left = code(p.before);
        // Digits are left to the number rules.
        if (isDigit(left) && isDigit(code(p.after)))
            continue;
        // After f and y a word space is narrow by the letter's overhang;
        // the right arm of a v, w or y and the bar of a T or an F the wear
        // took whole are paper on the scan too.
        if (p.spaced && 2 * p.gap <= L + W - 1 && left != 'f' && left != 'y') {
            while (p.before->next != p.after && isSpace(p.before->next))
                dropCharAfter(line, p.before);
        } else if (!p.spaced && 2 * p.gap >= L + W + 2 && !armed(left) && SPC_insert_space(p.before, 1) == 1) {
            ++line->char_count;
        }
    }
    return 1;
}

int LINE_spaces_by_gap_clusters(OCN_LINE* line) { return LINE_spaces_by_gap_clusters_in(line, nullptr); }

int LINE_spaces_by_gap_clusters_in(OCN_LINE* line, const OCN_SUBBLOCK* sblk)
{
    if (!line)
        return 0;
    if (!line->char_list)
        return 1;
    GapClusters k = gapClusters(line, true);
    // A line with too few gaps of its own is spaced like its neighbours:
    // by the clusters of its sub-block's lines.
    if (!k.counted && sblk)
        k = gapClusters(sblk->line_list, false);
    if (!k.known)
        return 1;
    const int L = k.letter, W = k.word;
    for (OCN_CHAR* c = line->char_list; c && c->next; c = c->next) {
        OCN_CHAR* s = c->next;
        OCN_CHAR* x = s->next;
        if (!isSpace(s) || !letter(c) || !letter(x))
            continue;
        // After f and y a word space is narrow by the letter's overhang.
        if (code(c) == 'f' || code(c) == 'y')
            continue;
        if (2 * gapOf(c, x) >= L + W)
            continue;
        dropCharAfter(line, c);
    }
    // A gap the segment threshold left without a space is a word gap when it
    // lies well nearer the word gaps (the missed ones counted) than the
    // letter gaps.
    if (k.wordSide - L < kClusterApart)
        return 1;
    // (from the right edge of the ink so far: a piece inside the character
    // before it opens no gap)
    int reach = line->char_list->deskew_box.right;
    for (OCN_CHAR* c = line->char_list; c && c->next; c = c->next) {
        OCN_CHAR* x = c->next;
        if (!isSpace(c))
            reach = std::max<int>(reach, c->deskew_box.right);
        if (!unspacedPair(c, x))
            continue;
        if (kWordSideDen * (x->deskew_box.left - reach - 1) <
            L * (kWordSideDen - kWordSideNum) + k.wordSide * kWordSideNum)
            continue;
        if (SPC_insert_space(c, 1) == 1) {
            ++line->char_count;
            c = c->next;
        }
    }
    return 1;
}

} // extern "C"
