// Word and line attributes: fixed pitch, italic and serif settled per word
// from the marks of its characters, tall solidi in italic words read as the
// letters they are, fixed pitch settled for the line, serif and sans serif
// carried along the line, and the line's size unit on its letters and
// digits.
#include "libs/glyphon/latin/post/LineAttributes.h"
#include "libs/glyphon/latin/engine/PendingServices.h"
#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/WordList.h"

#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/post/CharAttributes.h"
#include "libs/glyphon/latin/post/LinePost.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using glyphon::latin::post::code;
using glyphon::latin::post::in;

// Each mask pairs a plain mark with its sure mark. Comparing against the whole mask asks for a
// sure reading, while clearing the mask removes the property entirely.
constexpr uint16_t kItalic = attr_italic | attr_italic_sure;
constexpr uint16_t kSerif = attr_serif | attr_serif_sure;
constexpr uint16_t kPitch = attr_fixed_pitch | attr_fixed_pitch_likely;

int centre(const OCN_CHAR* c) { return (c->deskew_box.left + c->deskew_box.right) / 2; }
bool isNarrow(uint16_t c) { return in("ijlrtIJ1", c); }
bool alnum(uint16_t c) { return c < 128 && std::isalnum(c); }
bool digit(uint16_t c) { return c >= '0' && c <= '9'; }

// The line whose attributes are being settled: a dot merged into an 'i'
// is unlinked from it even when the dot opens its word.
thread_local OCN_LINE* tLine = nullptr;

// Counts by char_count as well as by the chain, because next links run on through the line past
// the word's end. Gives -1 when x is not among the word's characters.
int indexIn(const FRE_WORD* w, const OCN_CHAR* x)
{
    int i = 0;
    for (const OCN_CHAR* c = w->first_char; c && i < w->char_count; c = c->next, ++i)
        if (c == x)
            return i;
    return -1;
}

using glyphon::latin::post::charsOf;

// Clears before it sets, so a bit named in both arguments ends up set.
void setAll(const std::vector<OCN_CHAR*>& cs, uint16_t set, uint16_t clear)
{
    for (OCN_CHAR* c : cs)
        c->attr = static_cast<uint16_t>((c->attr & ~clear) | set);
}

// ---- fixed pitch per word ----
void wordPitch(const FRE_WORD* w)
{
    // p counts punctuation and e counts the steps between neighbouring centres that agree with the
    // word's mean pitch; n characters have n - 1 such steps.
    const auto cs = charsOf(w);
    const int n = static_cast<int>(cs.size());
    int p = 0, e = 0;
    for (int i = 0; i < n; ++i) {
        // One narrow letter with neither pitch mark settles the word as proportional, whatever the
        // spacing says.
        if (isNarrow(code(cs[i])) && !(cs[i]->attr & kPitch)) {
            setAll(cs, 0, kPitch);
            return;
        }
        if (ispunc(code(cs[i])))
            ++p;
        if (i > 0) {
            // The cast turns a backward step into a large positive number, so characters out of
            // order do not count as evenly spaced. With a mean pitch of 50, steps of 46 to 54
            // agree.
            const int d = static_cast<uint16_t>(centre(cs[i]) - centre(cs[i - 1]));
            if (std::abs(w->mean_pitch - d) <= 0.08 * w->mean_pitch)
                ++e;
        }
    }
    if (n <= 1) {
        setAll(cs, 0, kPitch);
    } else if (n > 3) {
        // A word that is two fifths punctuation or more, such as 2 marks in 5 characters, is not
        // judged by its spacing and loses its pitch marks.
        if (static_cast<float>(p) / static_cast<float>(n) >= 0.4) {
            setAll(cs, 0, kPitch);
            return;
        }
        // Five characters give four steps: all four even make the word fixed, three (0.75) make it
        // likely, two (0.5) clear it. Fixed and likely are added without removing the other, so a
        // character can carry both bits.
        const float r = static_cast<float>(e) / static_cast<float>(n - 1);
        if (r >= 0.8)
            setAll(cs, attr_fixed_pitch, 0);
        else if (r <= 0.6)
            setAll(cs, 0, kPitch);
        else
            setAll(cs, attr_fixed_pitch_likely, 0);
    } else {
        // Two or three characters have too few steps to measure, so a narrow letter already marked
        // fixed decides. A narrow letter marked only likely is not enough, and the word is then
        // cleared.
        const bool fixed =
            std::any_of(cs.begin(), cs.end(), [](const OCN_CHAR* c) { return isNarrow(code(c)) && (c->attr & attr_fixed_pitch); });
        setAll(cs, fixed ? attr_fixed_pitch : 0, fixed ? 0 : kPitch);
    }
}

// ---- italic per word ----
bool italicCounted(uint16_t c)
{
    // Lets through ASCII letters, digits, the solidus and the colon; other codes neither support
    // nor oppose italic.
    if (c < 33 || c > 126)
        return false;
    return !((c <= 46) || (c >= 59 && c <= 64) || (c >= 91 && c <= 96) || c >= 123);
}

// Scores the word's marks, picks one of three outcomes and writes it on every character, including
// those that were not scored.
void wordItalic(const FRE_WORD* w)
{
    const auto cs = charsOf(w);
    const auto other = std::find_if(cs.begin(), cs.end(), [](const OCN_CHAR* c) {
        return !digit(code(c)) && !ispunc(code(c));
    });
    // A word of digits and punctuation keeps its marks as they are, and so does one whose first
    // other character is its last, such as a single letter. The end test comes first, so back() is
    // not reached for an empty word.
    if (other == cs.end() || *other == cs.back())
        return;
    // n is the characters scored, u the upright ones, wl the upright ones in isLowItalicRecg's
    // set, and q the half scores from outside that set. S adds 1 for a sure italic and 0.5 for a
    // plain one. Sums of halves are exact in a float, so the equality tests below hold.
    int n = 0, u = 0, wl = 0, q = 0;
    float S = 0;
    for (const OCN_CHAR* c : cs) {
        const uint16_t k = code(c);
        if (!italicCounted(k))
            continue;
        ++n;
        // A sure bit without the plain bit counts as upright. A solidus scores half even when
        // unmarked, since its slant may be that of an italic letter.
        const uint16_t a = c->attr & kItalic;
        if (a == kItalic) {
            S += 1;
        } else if (a == attr_italic || k == '/') {
            S += 0.5f;
            if (!isLowItalicRecg(k))
                ++q;
        } else {
            ++u;
            if (isLowItalicRecg(k))
                ++wl;
        }
    }
    enum { Sure, Italic, Upright } out = Upright;
    const float wu = u ? static_cast<float>(wl) / static_cast<float>(u) : 0.0f;
    const auto ruleR = [&] { return (u == 0 || wl == 1) ? Sure : Italic; };
    const auto ruleT = [&] {
        if (S > 1)
            return Sure;
        if (S == 1)
            return ruleR();
        if (S == 0.5f && wl == 1)
            return Italic;
        return Upright;
    };
    if (n == 0)
        out = Upright;
    else if (n == 1)
        out = S == 1 ? ruleR() : ruleT();
    else if (n == 2)
        out = ruleT();
    else {
        // Below a clear majority, the kind of upright letters decides. In "lines" with only l and
        // i sure, r is 2/5 = 0.4; the upright n, e and s are all in the set, so wu is 1 and the
        // whole word becomes sure italic.
        const float r = S / static_cast<float>(n);
        if (r > 0.5)
            out = Sure;
        else if (r == 0.5f)
            out = (u == 0 || wu >= 0.5) ? Sure : Italic;
        else if (r > 0.3)
            out = (u > 0 && wu > 0.6) ? Sure : Italic;
        else if (r <= 0.09 || u == 0 || (S == 0.5f && q == 1))
            out = Upright;
        else
            out = wu >= 0.8 ? Italic : Upright;
    }
    // The plain outcome also lowers characters that were sure, so the word ends at one strength,
    // except that a lone sure bit is completed to both. The upright outcome leaves a lone sure bit
    // alone.
    for (OCN_CHAR* c : cs) {
        if (out == Sure)
            c->attr |= kItalic;
        else if (out == Italic) {
            if ((c->attr & kItalic) == attr_italic_sure)
                c->attr |= attr_italic;
            else
                c->attr = static_cast<uint16_t>((c->attr | attr_italic) & ~attr_italic_sure);
        } else if (c->attr & attr_italic)
            c->attr &= static_cast<uint16_t>(~kItalic);
    }
}

// ---- tall solidi in italic words ----
int height(const OCN_CHAR* c) { return c->box.bottom - c->box.top + 1; }
int width(const OCN_CHAR* c) { return c->box.right - c->box.left + 1; }

// Makes ch the letter x; the solidus goes among the alternatives.
void becomes(OCN_CHAR* ch, uint16_t x, bool firstAltOtherwise)
{
    // The alternatives end at the first zero code. If x is already among them, the solidus takes
    // its slot, so x is not listed twice.
    ch->codes[0] = x;
    for (int i = 1; i < OCN_CODE_COUNT && ch->codes[i]; ++i)
        if (ch->codes[i] == x) {
            ch->codes[i] = '/';
            return;
        }
    // Overwrites the first alternative, whatever it held. Callers passing false keep their
    // alternatives and lose the solidus reading when x was not listed.
    if (firstAltOtherwise && OCN_CODE_COUNT > 1)
        ch->codes[1] = '/';
}

void wordSolidus(FRE_WORD* w)
{
    // The first character can speak for the word because wordItalic gave all of them the same
    // plain mark, except in words it returned from early.
    if (!w->first_char || !(w->first_char->attr & attr_italic))
        return;
    OCN_CHAR* prev = w->first_char;
    OCN_CHAR* c = w->first_char;
    for (int i = 0; c && i < w->char_count; ++i) {
        OCN_CHAR* next = c->next;
        if (code(c) == '/') {
            const int h = height(c), wd = width(c);
            // With a width of 10, a height of 30 (ratio 3) becomes l at once, 24 is compared with
            // a neighbour, and 18 stays a solidus. The zero test also guards the division.
            if (wd != 0 && h >= 2 * wd) {
                if (static_cast<float>(h) / static_cast<float>(wd) > 2.6)
                    becomes(c, 'l', true);
                else if (c != w->first_char)
                    FRE_solidusil_nearbaychar_compare(w, c, prev);
                else if (next && !iscasec(code(next)))
                    FRE_solidusil_nearbaychar_compare(w, c, next);
                // The comparison can unlink and free a dot in this word, which shifts positions
                // and shrinks char_count. The index is found again so that the loop still stops at
                // the word's end.
                i = indexIn(w, c); // a dot before it may have gone
                if (i < 0)
                    break;
            }
        }
        // The old prev may be the dot just freed. It is replaced here before anything reads it; c
        // itself is never the character freed.
        prev = c;
        c = c->next;
    }
}

// ---- serif per word ----
bool serifCounted(uint16_t c)
{
    // Of the digits, only 1, 2, 4 and 7 count; of the letters, all but O, e, g, j, o and t.
    if (c < 33 || c > 126)
        return false;
    if (c <= 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || c >= 123)
        return false;
    return !in("0356890egjot", c) && c != 'O';
}

void wordSerif(const FRE_WORD* w)
{
    const auto all = charsOf(w);
    // k counts characters without a plain serif mark; of these, s are marked sans, and cc and v
    // fall in two letter sets. A missing serif on a v letter weighs little against serif, and a cc
    // letter is not required to show sans. b counts half scores from b and d, which cannot carry a
    // serif verdict alone.
    int n = 0, b = 0, k = 0, s = 0, cc = 0, v = 0;
    float S = 0;
    for (const OCN_CHAR* c : all) {
        const uint16_t x = code(c);
        if (!serifCounted(x))
            continue;
        ++n;
        if ((c->attr & kSerif) == kSerif)
            S += 1;
        else if (c->attr & attr_serif) {
            S += 0.5f;
            if (x == 'b' || x == 'd')
                ++b;
        }
        if (!(c->attr & attr_serif)) {
            ++k;
            if (c->attr & attr_sans_serif)
                ++s;
            if (in("CGQSacgs27", x))
                ++cc;
            if (in("CGQSUVWXabcrsuvwxy", x))
                ++v;
        }
    }
    enum { SureSerif, Serif, Sans, None } out = None;
    const float q = k ? static_cast<float>(v) / static_cast<float>(k) : 0.0f;
    if (n == 1) {
        if (S == 1)
            out = SureSerif;
        else if (S == 0.5f)
            out = b == 0 ? Serif : None;
        else
            out = s == 1 ? Sans : None;
    } else if (n == 2) {
        if (S >= 1.5f)
            out = SureSerif;
        else if (S == 1)
            out = v == 1 ? SureSerif : None;
        else if (S == 0 && s > 0)
            out = s + cc == 2 ? Sans : None;
    } else if (n == 3) {
        if (S >= 2)
            out = SureSerif;
        else if (S == 1.5f)
            out = v == 1 ? SureSerif : Serif;
        else if (S == 1)
            out = v == 2 ? Serif : None;
        else if (S == 0 && s > 0)
            out = (s > 1 || s + cc == 3) ? Sans : None;
    } else if (n >= 4) {
        // In "think" the t is not counted. With h and i sure, n plain and k unmarked, S is 2.5 and
        // r is 0.625; the unmarked k is not a v letter, so the word is serif but not sure. With no
        // serif at all, sans needs more than half of the letters left after the cc ones are taken
        // out.
        const float r = S / static_cast<float>(n);
        if (r > 0.5)
            out = (r < 0.8 && k > 0 && v == 0) ? Serif : SureSerif;
        else if (r == 0.5f)
            out = k == 0 ? Serif : q >= 0.5 ? SureSerif : q > 0.3 ? Serif : None;
        else if (r > 0.3)
            out = k == 0 ? Serif : S == 0.5f * static_cast<float>(b) ? None : q >= 0.8 ? SureSerif : q >= 0.5 ? Serif : None;
        else if (r >= 0.12)
            out = k == 0 ? Serif : S == 0.5f * static_cast<float>(b) ? None : q >= 0.6 ? Serif : None;
        else if (r > 0)
            out = None;
        else
            out = (n - cc >= 1 && static_cast<float>(s) / static_cast<float>(n - cc) > 0.5) ? Sans : None;
    }
    for (OCN_CHAR* c : all) {
        switch (out) {
        case SureSerif: c->attr = static_cast<uint16_t>((c->attr | kSerif) & ~attr_sans_serif); break;
        case Serif:
            // Sure characters are lowered to plain here, while a character already plain is left
            // untouched.
            if (!(c->attr & attr_serif) || (c->attr & attr_serif_sure))
                c->attr = static_cast<uint16_t>((c->attr | attr_serif) & ~(attr_serif_sure | attr_sans_serif));
            break;
        case Sans:
            if (!(c->attr & attr_sans_serif))
                c->attr = static_cast<uint16_t>((c->attr | attr_sans_serif) & ~kSerif);
            break;
        case None:
            // Without a verdict, serif marks go. Sans marks on other characters go only if some
            // counted letter showed serif; otherwise they survive for FRE_line_serif_detect to
            // use.
            if ((c->attr & attr_serif) || (S > 0 && (c->attr & attr_sans_serif)))
                c->attr &= static_cast<uint16_t>(~(kSerif | attr_sans_serif));
            break;
        }
    }
}

// ---- fixed pitch for the line ----
void linePitch(FRE_WORD* head)
{
    // E is a running balance of characters in fixed words, F the sum of pitch marks with likely as
    // half, and N all characters in the words.
    int E = 0, N = 0;
    float F = 0;
    for (FRE_WORD* w = head; w; w = w->next) {
        const auto cs = charsOf(w);
        const bool against = std::any_of(cs.begin(), cs.end(), [](const OCN_CHAR* c) {
            return isNarrow(code(c)) && c->box.bottom - c->box.top > 2 * (c->box.right - c->box.left);
        });
        const int walked = static_cast<int>(cs.size());
        // The floor at zero makes word order matter: an opposing word of 5 before a fixed word of
        // 8 leaves 8, but after it leaves 3.
        if (against)
            E = std::max(0, E - walked);
        else if (walked > 3 &&
                 std::any_of(cs.begin(), cs.end(), [](const OCN_CHAR* c) { return (c->attr & attr_fixed_pitch) != 0; }))
            E = static_cast<int16_t>(E + walked);
        for (const OCN_CHAR* c : cs) {
            ++N;
            if (c->attr & attr_fixed_pitch)
                F += 1;
            else if (c->attr & attr_fixed_pitch_likely)
                F += 0.5f;
        }
    }
    const float fn = N ? F / static_cast<float>(N) : 0, en = N ? static_cast<float>(E) / static_cast<float>(N) : 0;
    // Lines of 12 characters or fewer are never fixed. With 40 characters, F of 18 (0.45) and E of
    // 16 (0.4) are enough together, though 0.45 alone is below 0.7.
    const bool fixed = N > 12 && (fn >= 0.7 || (N > 39 && fn > 0.4 && en > 0.35));
    // The line's answer replaces every word's own verdict, so wordPitch serves only as evidence.
    for (FRE_WORD* w = head; w; w = w->next)
        setAll(charsOf(w), fixed ? attr_fixed_pitch : 0, fixed ? 0 : kPitch);
}

// ---- size unit ----
void sizeUnits(OCN_LINE* line)
{
    int largest = 0, nLargest = 0, smallest = 80, nSmallest = 0;
    uint16_t sum = 0, count = 0;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        if (!alnum(code(c)))
            continue;
        const int h = c->box.bottom - c->box.top + 1;
        // High characters are divided by three and the rest by two so that both give the same
        // unit: a high letter 30 tall and a low one 21 tall both come to 10. Clearing the last bit
        // keeps units even.
        int size = ishigh(code(c)) ? static_cast<uint8_t>((h + 2) / 3) : (h / 2) & 0x7F;
        size &= ~1;
        c->font_size = static_cast<uint16_t>(size);
        if (size > largest) {
            largest = size;
            nLargest = 1;
        } else if (size == largest) {
            ++nLargest;
        }
        if (size < smallest) {
            smallest = size;
            nSmallest = 1;
        } else if (size == smallest) {
            ++nSmallest;
        }
        sum = static_cast<uint16_t>(sum + size);
        ++count;
    }
    // Extremes just one even step apart are settled by which has more characters, the larger
    // winning a tie. Otherwise the mean is used.
    int L = 0;
    if (count && largest - smallest == 2) {
        L = nSmallest > nLargest ? smallest : largest;
    } else if (count) {
        // An odd mean moves to an even neighbour by its remainder. Sizes 10, 10, 10, 14, 14 sum to
        // 58: the mean is 11 with remainder 3, which exceeds 5 / 2 = 2, so the line gets 12.
        const int m = sum / count;
        L = m;
        if (m % 2)
            L = (sum - count * m) > count / 2 ? m + 1 : m - 1;
    }
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        if (alnum(code(c)))
            c->font_size = static_cast<uint16_t>(L);
}

} // namespace

extern "C" {

// Characters whose upright reading wordItalic takes as weak evidence against an italic word.
int isLowItalicRecg(uint16_t c) { return in("356789:CGOQSWYZaceginoqrsuwz", c) ? 1 : 0; }

// Returns 1 even when the solidus is kept; 0 means only that a character was null. A caller must
// expect word to lose a character and a neighbouring dot to be freed.
int FRE_solidusil_nearbaychar_compare(FRE_WORD* word, OCN_CHAR* ch, OCN_CHAR* nb)
{
    if (!ch || !nb)
        return 0;
    const int hs = height(ch), hn = height(nb);
    const uint16_t k = code(nb);
    enum { Keep, L, I } out = Keep;
    // Beside a high neighbour 40 tall, a solidus of 42 is kept, one of 35 becomes l (above 30),
    // and one of 28 becomes i. For a short neighbour the l needs a height over 2.7 widths, which
    // wordSolidus never sends here, having taken ratios above 2.6 itself.
    if (ishigh(k))
        out = hs > hn ? Keep : hs > 3 * hn / 4 ? L : I;
    else if (isshort(k))
        out = hs <= hn ? I : (static_cast<float>(hs) > 2.7f * static_cast<float>(width(ch)) ? L : Keep);
    else if (ismiddle(k))
        out = (hs > hn || hs > 4 * hn / 5) ? L : I;
    else if (!iscasec(k))
        out = Keep;
    else if (!isTallHigh(k))
        out = hs > hn ? Keep : I;
    else
        out = hs > hn ? Keep : hs > 4 * hn / 5 ? L : I;
    if (out == Keep)
        return 1;
    becomes(ch, out == L ? 'l' : 'i', false);
    if (out == I && word) {
        // An i read from the stroke alone may have its dot standing as a separate character; the
        // dot is looked up and merged so that it does not remain as a stray mark.
        OCN_CHAR* dot = nullptr;
        OCN_CHAR* before = nullptr;
        Findij_Dot_In_Word(word, &ch->box, &dot, &before);
        OCN_LINE* line = tLine;
        // No predecessor within the word means the one in the line must be found, as the last
        // character of the preceding word links to the dot. If the dot heads the line, before
        // stays null and char_list is moved instead.
        if (dot && !before && line) {
            for (OCN_CHAR* c = line->char_list; c && c != dot; c = c->next)
                before = c;
        }
        // A dot opening its word whose line is unknown stays: unlinking it
        // would leave the line pointing at a freed character.
        if (dot && dot != ch && (before || (line && line->char_list == dot))) {
            // Only box grows to take in the dot; deskew_box, which centre() reads, keeps the
            // stroke's extent.
            ch->box.right = std::max(ch->box.right, dot->box.right);
            ch->box.top = dot->box.top;
            // Whatever precedes the dot in the line, inside the word or
            // before it, links past it.
            if (before)
                before->next = dot->next;
            else
                line->char_list = dot->next;
            if (line && line->char_count > 0)
                --line->char_count;
            // The word's start and count are kept in step with the chain, because later passes
            // walk the word by them.
            if (word->first_char == dot)
                word->first_char = dot->next;
            if (word->char_count > 0)
                --word->char_count;
            ch->suspect = 0;
            dot->next = nullptr;
            ocn_char_free(dot);
        }
    }
    return 1;
}

int FRE_line_serif_detect(OCN_LINE* line)
{
    if (!line)
        return 0;
    std::vector<OCN_CHAR*> cs;
    int fS = 0, fN = 0;
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        cs.push_back(c);
        fS += (c->attr & attr_serif) ? 1 : 0;
        fN += (c->attr & attr_sans_serif) ? 1 : 0;
    }
    const int n = static_cast<int>(cs.size());
    const auto sans = [](OCN_CHAR* c) { c->attr = static_cast<uint16_t>((c->attr | attr_sans_serif) & ~kSerif); };
    const auto serifRun = [](OCN_CHAR* c) { c->attr = static_cast<uint16_t>((c->attr | kSerif) & ~attr_sans_serif); };
    // With no serif in the line, a single sans mark is enough to make every character sans; with
    // neither mark, nothing changes. Returning here also means n is at least 1 for the division
    // below.
    if (fS == 0) {
        if (fN > 0)
            for (OCN_CHAR* c : cs)
                if (!(c->attr & attr_sans_serif))
                    sans(c);
        return 1;
    }
    const float r = static_cast<float>(fS) / static_cast<float>(n);
    // Of 40 characters, 5 serif and 20 sans turn the line sans. 8 serif and 3 sans turn it plain
    // serif, overriding the sans marks. 8 serif and 6 sans meet neither test and stay as they are.
    if (r < 0.25 || fN == 0) {
        if (r < 0.2 && fN > fS) {
            for (OCN_CHAR* c : cs)
                if (!(c->attr & attr_sans_serif))
                    sans(c);
        } else if (fS >= 2 * fN) {
            for (OCN_CHAR* c : cs)
                if (!(c->attr & attr_serif))
                    c->attr = static_cast<uint16_t>((c->attr | attr_serif) & ~(attr_serif_sure | attr_sans_serif));
        }
        return 1;
    }
    const auto decided = [](const OCN_CHAR* c) { return (c->attr & (attr_serif | attr_sans_serif)) != 0; };
    const auto isSerif = [](const OCN_CHAR* c) { return (c->attr & attr_serif) != 0; };
    const bool majoritySerif = !(fN > fS);
    int last = -1; // -1 none yet, 1 serif, 0 sans
    // With both kinds well represented, decided characters stay and each run i..j of undecided
    // ones is filled from its neighbours P and N, which are always characters decided beforehand.
    for (int i = 0; i < n;) {
        if (decided(cs[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && !decided(cs[j + 1]))
            ++j;
        const OCN_CHAR* P = i > 0 ? cs[i - 1] : nullptr;
        const OCN_CHAR* N = j + 1 < n ? cs[j + 1] : nullptr;
        const int k = j - i + 1;
        // The first step inside the run serves as the normal letter distance against which the
        // gaps to P and N are judged. For a run of one it is the step to N itself.
        const float s = i + 1 < n ? static_cast<float>(centre(cs[i + 1]) - centre(cs[i])) : 0.0f;
        const float dL = P ? static_cast<float>(centre(cs[i]) - centre(P)) : 0.0f;
        const float dR = N ? static_cast<float>(centre(N) - centre(cs[j])) : 0.0f;
        int out = -1;
        if (P && N) {
            if (isSerif(P) == isSerif(N)) {
                out = isSerif(P) ? 1 : 0;
            } else {
                // With s of 20 and serif on the left, the limit is 28.6: dL of 24 and dR of 40
                // join the run to the left. If both gaps are under the limit the nearer side wins;
                // equal gaps, or two wide ones, go to the line's majority, where a tie means
                // serif.
                const float f = isSerif(P) ? 1.43f : 1.42f;
                const int left = isSerif(P) ? 1 : 0, right = 1 - left;
                if (dL < f * s && dR >= f * s)
                    out = left;
                else if (dR < f * s && dL >= f * s)
                    out = right;
                else if (dL < f * s && dR < f * s && dR != dL)
                    out = dR > dL ? left : right;
                else
                    out = majoritySerif ? 1 : 0;
            }
        } else if (P) {
            // At the line's end only the left neighbour can decide. One character copies it; a
            // longer run follows it across a near gap and otherwise falls back on the counts.
            if (k == 1)
                out = isSerif(P) ? 1 : 0;
            else if (isSerif(P))
                out = (dL < 1.42f * s || fS > fN) ? 1 : (majoritySerif ? 1 : 0);
            else
                out = dL < 1.42f * s ? 0 : (majoritySerif ? 1 : 0);
        } else if (N) {
            if (k == 1)
                out = isSerif(N) ? 1 : 0;
            else if (isSerif(N))
                out = (dR < 1.42f * s || fS > fN) ? 1 : (majoritySerif ? 1 : 0);
            else
                out = dR < 1.42f * s ? 0 : (majoritySerif ? 1 : 0);
        } else {
            out = last;
        }
        if (out >= 0) {
            // Filled characters get the sure serif mark too, unlike those in the serif majority
            // branch above, which get only the plain one.
            for (int m = i; m <= j; ++m)
                out ? serifRun(cs[m]) : sans(cs[m]);
            last = out;
        }
        i = j + 1;
    }
    return 1;
}

int FRE_line_attribute_detect(OCN_LINE* line)
{
    if (!line || !line->char_list)
        return 0;
    FRE_WORD* head = nullptr;
    // Set before the word passes, since the dot merge needs the line to unlink a dot that opens
    // its word and to keep char_count right.
    tLine = line;
    if (CreateWordlist(line, &head) && head) {
        for (FRE_WORD* w = head; w; w = w->next)
            wordPitch(w);
        for (FRE_WORD* w = head; w; w = w->next)
            wordItalic(w);
        // Needs the italic marks from the pass before, and must precede the serif pass so that a
        // solidus now read as l or i is counted there as a letter.
        for (FRE_WORD* w = head; w; w = w->next)
            wordSolidus(w);
        for (FRE_WORD* w = head; w; w = w->next)
            wordSerif(w);
        linePitch(head);
        // The word list is finished with by now; the serif pass that follows walks the line's own
        // chain.
        FreeWordList(head);
        FRE_line_serif_detect(line);
    }
    tLine = nullptr;
    // Runs even when no word list could be made, and after the solidus pass, so new letters and
    // the taller box of a merged i enter the sizes.
    sizeUnits(line);
    return 1;
}

int FRE_subblock_attribute_dect(OCN_SUBBLOCK*) { return 1; }

int FRE_weight_normalize(uint16_t* weight, uint16_t size, uint16_t reference)
{
    if (!weight)
        return 0;
    // One step of 5/6 or 6/5 for every two units of size difference, truncated each time. A weight
    // of 100 at size 14 against reference 10 goes to 83, then 69; at size 10 against 14 it goes to
    // 120, then 144. The result is left in *weight, and the return value is 0 either way.
    const int times = std::abs(static_cast<int>(size) - static_cast<int>(reference)) / 2;
    for (int i = 0; i < times; ++i)
        *weight = static_cast<uint16_t>(size > reference ? *weight * 5 / 6 : *weight * 6 / 5);
    return 0;
}

} // extern "C"

namespace {

// The Latin engine's driver reaches this part's services through the table
// the engine's upper parts offer them in.
[[maybe_unused]] const bool offeredToDriver = [] {
    // Runs during static initialisation, for its effect on the table; the flag only gives the
    // initialiser something to set.
    ocn::OfferedServices& services = ocn::offeredServices();
    services.FRE_line_attribute_detect = FRE_line_attribute_detect;
    return true;
}();

} // namespace
