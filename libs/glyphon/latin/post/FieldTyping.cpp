// Field typing of words: whether a word is alphanumeric, alphabetic,
// numeric, upper-case or lower-case, and look-alike characters (l 1 I, O 0,
// S 5, Z 2, g 9) turned into the kind that fits: first on the characters
// themselves, then into the word's candidate rows with case and digit
// corrections.
#include "libs/glyphon/latin/post/WordPost.h"

#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <array>
#include <vector>

using namespace glyphon::latin::post;

namespace {

// Two separate paths settle what kind of word an OCN_WORD_CHECK holds and then swap look-alikes to
// suit. PST_FieldTypeCheck_DOC types the word, fills each character's candidate slots 5 to 7 and
// rewrites codes[0] in the linked character list. FieldTypeCheck types it by a different count,
// works on a local Table copied from the word's codes, and stores results in cand_rows 0 and 4
// with their flags. Both use the same type numbers (0 undecided, 1 letters, 2 digits, 3 upper
// case, 4 lower case) and the same look-alike lists. Typing must come first, since it selects the
// list and the rules.
bool letter(uint16_t c) { return c < 128 && (c | 32) >= 'a' && (c | 32) <= 'z'; }
bool capital(uint16_t c) { return c >= 'A' && c <= 'Z'; }
bool small(uint16_t c) { return c >= 'a' && c <= 'z'; }
bool alnum(uint16_t c) { return letter(c) || isDigit(c); }
bool oneOf(uint16_t c, std::initializer_list<uint16_t> s)
{
    for (uint16_t x : s)
        if (c == x)
            return true;
    return false;
}

std::vector<OCN_CHAR*> charsOf(OCN_WORD_CHECK* e)
{
    std::vector<OCN_CHAR*> v;
    for (OCN_CHAR* c = e ? e->char_list : nullptr; c; c = c->next)
        v.push_back(c);
    return v;
}

// Tells whether an 'O' or '0' may be a zero, from its neighbours p and n (0 at a word end). A
// digit or another O/0 on either side is enough. A small letter also counts, unless the other side
// is a capital: the O in "aO" passes, the one in "aOB" does not.
bool zeroInDigitContext(uint16_t k, uint16_t p, uint16_t n)
{
    if (k != 'O' && k != '0')
        return false;
    return oneOf(p, {'O', '0'}) || isDigit(p) || (small(p) && !capital(n)) || oneOf(n, {'O', '0'}) || isDigit(n) ||
           (small(n) && !capital(p));
}

// Suspicion candidates of one code by field type: three slots, 0 = leave.
std::array<uint16_t, 3> suspicions(uint16_t c, int type, bool second)
{
    // The first slot is the preferred reading and later slots often hold the original code, so
    // that it stays available after a swap. Type 0 reaches the default and yields nothing. The
    // second flag is set by the table path only and adds riskier pairs such as D to 0 or T to 7.
    switch (type) {
    case 1:
        switch (c) {
        case '0': return {'O', 'o', '0'};
        case '1': return {'l', 'I', '1'};
        case '2': return {'Z', 'z', '2'};
        case '5': return {'S', 's', '5'};
        case 'l': return {'I', 0, 0};
        default: return {0, 0, 0};
        }
    case 2:
        if (c == 'I' || c == 'l')
            return {'1', 'l', 'I'};
        if (c == 'O' || c == 'o')
            return {'0', c, 0};
        if (c == 'S' || c == 's')
            return {'5', c, 0};
        if (c == 'Z' || c == 'z')
            return {'2', c, 0};
        if (c == 'g' || c == 'q')
            return {'9', c, 0};
        if (second && c == 'D')
            return {'0', 'D', 0};
        if (second && (c == '[' || c == ']'))
            return {'1', 'l', 'I'};
        if (second && c == 'T')
            return {'7', 'T', 0};
        return {0, 0, 0};
    case 3:
        switch (c) {
        case '0': return {'O', c, 0};
        case '1': return {'I', c, 0};
        case '2': return {'Z', c, 0};
        case '5': return {'S', c, 0};
        case 'l': return {'I', 'l', 0};
        default:
            if (oneOf(c, {'c', 'm', 'o', 'p', 's', 'u', 'v', 'w', 'x', 'y', 'z'}))
                return {static_cast<uint16_t>(c - 32), c, 0};
            return {0, 0, 0};
        }
    case 4:
        switch (c) {
        case '0': return {'o', c, 0};
        case '1': return {'l', c, 0};
        case '2': return {'z', c, 0};
        case '5': return {'s', c, 0};
        case 'I': return {'l', 'I', 0};
        default:
            // Adding 32 gives the ASCII small letter. On the table path the capital itself is not
            // offered as a fallback, so the slot is left unwritten.
            if (oneOf(c, {'C', 'M', 'P', 'S', 'U', 'V', 'W', 'X', 'Y', 'Z'}))
                return {static_cast<uint16_t>(c + 32), second ? static_cast<uint16_t>(0) : c, 0};
            if (second && (c == 'D' || c == 'O'))
                return {'o', c, 0};
            return {0, 0, 0};
        }
    default:
        return {0, 0, 0};
    }
}

// Heights of the word for case by size.
struct Heights {
    int X = 0, T = 0;
};

// Every character's look-alikes for the field type, kept in its candidate
// slots 5..7 (a slot without a look-alike keeps what it held).
void setSuspicions(OCN_WORD_CHECK* e, int type)
{
    for (OCN_CHAR* c = e ? e->char_list : nullptr; c; c = c->next) {
        const auto s = suspicions(code(c), type, false);
        for (int k = 0; k < 3; ++k)
            if (s[static_cast<size_t>(k)])
                c->codes[5 + k] = s[static_cast<size_t>(k)];
    }
}

} // namespace

extern "C" {

int PST_is_case_confused_char(uint16_t c) { return isbasechar(c) && iscasec(c) ? 1 : 0; }

// Returns -1 when the height class of the code contradicts cls and 1 otherwise; a cls other than
// 2, 4 or 5 rejects nothing.
int PST_char_type_verify(uint16_t code, int cls)
{
    if (cls == 4 && (isshort(code) || isTallHigh(code)))
        return -1;
    if (cls == 5 && (isshort(code) || isTallLow(code)))
        return -1;
    if (cls == 2 && (isTallHigh(code) || isTallLow(code)))
        return -1;
    return 1;
}

// Counts firm letters and digits separately from the ambiguous l/1/I and O/0, picks a type from
// the firm ones, then uses the slot 5 candidates for undecided words and the case counts for
// alphabetic ones. Returns 0 with type 0 for a null or empty word. It only reads the characters.
int PST_field_identify(OCN_WORD_CHECK* e, int* type)
{
    const auto chars = charsOf(e);
    if (chars.empty()) {
        if (type)
            *type = 0;
        return 0;
    }
    int N1 = 0, NO = 0, LS = 0, DS = 0, L = 0, D = 0, LC = 0, DC = 0, U = 0, S = 0;
    bool mixed = false;
    uint16_t a = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const uint16_t k = code(chars[i]);
        const uint16_t p = i ? code(chars[i - 1]) : 0, n = i + 1 < chars.size() ? code(chars[i + 1]) : 0;
        // Slot 5 is read here as it stood before PST_field_add_susp, which may overwrite it.
        const uint16_t c5 = chars[i]->codes[5];
        if (oneOf(k, {'l', '1', 'I'}))
            ++N1;
        const bool zero = zeroInDigitContext(k, p, n);
        if (zero)
            ++NO;
        // A 'D' counts as a firm letter only if slot 5 also holds 'D', since it can be a misread
        // zero.
        if (letter(k) && !oneOf(k, {'l', 'I', 'O', 'o'}) && !zero && (k != 'D' || c5 == 'D'))
            ++LS;
        if (isDigit(k) && k != '1' && !(k == '0' && zero))
            ++DS;
        if (letter(k) && !oneOf(k, {'l', 'O', 'I'})) {
            ++L;
            U += capital(k);
            S += small(k);
        }
        if (isDigit(k) && k != '1' && k != '0')
            ++D;
        // LC and DC let the current code or slot 5 vote, so one character can add to both: a '5'
        // with 'S' in slot 5 counts once as letter and once as digit.
        LC += (letter(k) && !oneOf(k, {'l', 'O', 'I'})) || (letter(c5) && !oneOf(c5, {'I', 'l', 'O'}));
        DC += (isDigit(k) && k != '1' && k != '0') || (isDigit(c5) && c5 != '1' && c5 != '0');
        // Flags an O/0 next to a 1, l or another digit. The look back uses a, the last
        // alphanumeric code, so punctuation in between does not hide the pair: "1,0" is flagged.
        if ((i == 0 && oneOf(k, {'1', 'l'}) && oneOf(n, {'O', '0'})) ||
            (oneOf(k, {'O', '0'}) && (a == 'l' || isDigit(a))) || (oneOf(k, {'1', 'l'}) && oneOf(a, {'O', '0'})))
            mixed = true;
        if (alnum(k))
            a = k;
    }
    // The two l's of a 'll ending are surely letters, so they are taken out of the ambiguous
    // count. Only the first such group is handled.
    if (chars.size() > 2)
        for (size_t i = 0; i + 2 < chars.size(); ++i)
            if (code(chars[i]) == '\'' && code(chars[i + 1]) == 'l' && code(chars[i + 2]) == 'l') {
                N1 -= 2;
                break;
            }
    // The order of tests matters: firm letters together with firm digits leave the word undecided
    // before any majority is considered. A word with no firm evidence is settled by its ambiguous
    // characters. In "l0" the zero follows a small letter, so NO is 1, LS is 0 and the result is
    // 2.
    int t = 0;
    if (L > 0 && D > 0)
        t = 0;
    else if (DS > 0 && LS == 0)
        t = 2;
    else if (LS > 1 && DS == 0 && L > 0)
        t = 1;
    else if (L == 0 && D > 0)
        t = 2;
    else if (L > 0)
        t = mixed || NO > 2 || 2 * DC >= LC ? 0 : 1;
    else
        t = (DS > 0 && (NO > 1 || N1 > 1)) || (DS == 0 && (NO > 2 || N1 > 2 || NO + N1 > 2)) || (LS == 0 && NO > 0)
                ? 2
                : 0;
    // An undecided word can still be decided by a clear majority that includes the candidates.
    // With empty slots, "4567A" has DC 4 and LC 1, so 4 >= 3 * 1 and it becomes numeric; "A4" has
    // 1 against 1 and stays 0.
    if (t == 0) {
        if ((DC >= 3 * LC && DC > 2 && (LC <= 2 || L == 0)) || (DC > 1 && LC == 0))
            t = 2;
        else if ((LC >= 3 * DC && LC > 2 && (DC <= 2 || D == 0)) || (LC > 1 && DC == 0))
            t = 1;
    }
    if (t == 1) {
        const uint16_t f = code(chars[0]);
        if (NO + N1 > 2 && NO > 1)
            t = 0;
        else if ((U > 2 && S == 0) || (U >= 2 * S && U > 1 && S <= 2))
            t = 3;
        else if (S >= 4 * U && U <= 2 && S > 2 && small(f))
            t = 4;
        else if (U == 0 && S > 1 && !capital(f) && DC > 0 && !(NO + DS == 1 && isDigit(f)))
            t = 4;
    }
    if (type)
        *type = t;
    return 1;
}

// Returns 127 for a null or empty word and 1 once the slots are filled; PST_field_add_susp drops
// this difference and returns 1 in both cases.
int PST_set_upper_alpha_susp_candidate(OCN_WORD_CHECK* e)
{
    if (!e || !e->char_list)
        return 127;
    setSuspicions(e, 3);
    return 1;
}

int PST_set_lower_alpha_susp_candidate(OCN_WORD_CHECK* e)
{
    if (!e || !e->char_list)
        return 127;
    setSuspicions(e, 4);
    return 1;
}

int PST_field_add_susp(OCN_WORD_CHECK* e, int type)
{
    if (type == 3)
        return PST_set_upper_alpha_susp_candidate(e), 1;
    if (type == 4)
        return PST_set_lower_alpha_susp_candidate(e), 1;
    if (type != 1 && type != 2)
        return 1;
    setSuspicions(e, type);
    return 1;
}

// Returns the first code in slots 5 to 9 that fits the wanted kind and, where class matters, the
// character's height class. An empty slot ends the search, so candidates must be stored without
// gaps. A hit found later is moved to slot 5 and the former slot 5 goes to slot 6, so the next
// call finds the hit first. On failure *out is not written.
int PST_get_susp_candidate(OCN_CHAR* c, uint16_t* out, int kind, int cls)
{
    if (!c || !out)
        return 0;
    for (int k = 5; k <= 9; ++k) {
        const uint16_t x = c->codes[k];
        if (!x)
            return 0;
        bool take = false;
        switch (kind) {
        case 2: take = isDigit(x); break;
        case 3: take = capital(x); break;
        case 1: take = letter(x) && PST_char_type_verify(x, cls) == 1; break;
        case 4: take = small(x) && PST_char_type_verify(x, cls) == 1; break;
        default: take = PST_char_type_verify(x, cls) == 1 || (!isTallLow(x) && cls != 4); break;
        }
        if (!take)
            continue;
        if (k > 5) {
            for (int j = k - 1; j >= 0; --j)
                c->codes[j + 1] = c->codes[j];
            c->codes[5] = x;
        }
        *out = x;
        return 1;
    }
    return 0;
}

// Turns look-alikes into digits in repeated passes, because a changed character alters the context
// of its neighbours. The candidate slots must already be filled for type 2. For "1S" the S has '5'
// in slot 5, the first pass writes "15" and the second finds nothing to change and stops. The cap
// of 16 ends the loop even if characters keep switching.
int PST_to_numeric(OCN_WORD_CHECK* e)
{
    if (!e || !e->char_list)
        return 127;
    for (int pass = 0; pass < 16; ++pass) {
        bool changed = false;
        uint16_t p = 0;
        for (OCN_CHAR* c = e->char_list; c; c = c->next) {
            const uint16_t k = code(c), n = c->next ? code(c->next) : 0;
            // An 'I' is never converted here and only serves as the left neighbour of the next
            // character.
            if (k == 'I') {
                p = 'I';
                continue;
            }
            if (isDigit(k) || isSepaSym(k) || c->codes[5] == 0) {
                p = k;
                continue;
            }
            // A letter whose best candidate is also a letter stays alphabetic if it touches a
            // letter and has no digit on the other side; everything else looks for a digit.
            const int kind = letter(k) && letter(c->codes[5]) &&
                                     ((letter(p) && !isDigit(n)) || (letter(n) && !isDigit(p)))
                                 ? 1
                                 : 2;
            uint16_t x = 0;
            // Slot 5 is known to be non-zero at this point, so the fallback cannot write an empty
            // code.
            if (!PST_get_susp_candidate(c, &x, kind, c->char_type))
                x = c->codes[5];
            if (x != k) {
                c->codes[0] = x;
                changed = true;
            }
            // Ambiguous results do not become the left context, so the last firm code keeps
            // deciding for the characters after them.
            if ((alnum(x) && !oneOf(x, {'1', 'l', 'I', 'O', '0', 'o'})) || isSepaSym(x))
                p = x;
        }
        if (!changed)
            break;
    }
    return 1;
}

// Replaces stray digits by letters in repeated passes, then applies a rule for the first letter
// and one for two-letter words. Type is also the kind passed to PST_get_susp_candidate, so type 3
// looks for capitals and type 4 for small letters. Slots must already be filled for that type.
int PST_to_alphabet(OCN_WORD_CHECK* e, int type)
{
    if (!e || !e->char_list)
        return 127;
    OCN_CHAR* first = e->char_list;
    // A leading 'l' before a capital is read as 'I', so "lN" becomes "IN".
    if (code(first) == 'l' && first->next && capital(code(first->next)))
        first->codes[0] = 'I';
    for (int pass = 0; pass < 16; ++pass) {
        bool changed = false;
        uint16_t p = 0, q = 0;
        bool z = false;
        for (OCN_CHAR* c = e->char_list; c; c = c->next) {
            const uint16_t k = code(c), n = c->next ? code(c->next) : 0;
            // Letters, separators and '1' pass through unchanged, apart from an 'l' after a
            // capital in an upper-case word. A leading '1' is left for the first-character rule
            // below.
            if (letter(k) || isSepaSym(k) || oneOf(k, {'I', '1', 0}) || c->codes[5] == 0) {
                if (type == 3 && k == 'l' && capital(p)) {
                    c->codes[0] = 'I';
                    changed = true;
                }
                p = code(c);
                z = false;
                q = 0;
                continue;
            }
            // Punctuation leaves p alone, so letters on both sides of it still act as context; q
            // records that it was there.
            if (!isDigit(k)) {
                if (ispunc(k))
                    q = k;
                continue;
            }
            // F is the digit reading to fall back on, 0 if there is none. It has to be taken
            // before the candidate lookup, which may move another code into slot 5.
            const uint16_t F = isDigit(c->codes[5]) ? c->codes[5] : k == '0' ? static_cast<uint16_t>('0') : 0;
            uint16_t x = 0;
            if (!PST_get_susp_candidate(c, &x, type, c->char_type))
                x = c->codes[5];
            const uint16_t old = k;
            if (!oneOf(x, {'l', 'I', 'O'}) && F && (isDigit(p) || isDigit(n) || (!letter(p) && !letter(n)))) {
                c->codes[0] = F;
                if (x != F) {
                    c->codes[5] = F;
                    c->codes[6] = x;
                }
            } else {
                c->codes[0] = x;
            }
            if ((small(p) || small(n)) && oneOf(x, {'1', 'l', 'I'})) {
                c->codes[0] = 'l';
            } else if ((isDigit(p) || isDigit(n) || (z && !letter(n))) && oneOf(x, {'O', 'l', 'I'}) && F) {
                c->codes[0] = F;
                c->codes[5] = F;
                c->codes[6] = x;
                c->codes[7] = c->codes[8] = 0;
            } else if ((capital(p) || capital(n)) && !((p == 'A' || p == 'E') && q == 0 && !capital(n)) && x == 'l') {
                if (c->codes[5] == 'I' || c->codes[6] == 'I') {
                    c->codes[0] = c->codes[5] = 'I';
                    c->codes[6] = 'l';
                    c->codes[7] = F;
                    c->codes[8] = 0;
                } else if (F == '1') {
                    c->codes[0] = F;
                    c->codes[5] = F;
                    c->codes[6] = x;
                    c->codes[7] = c->codes[8] = 0;
                }
            }
            const uint16_t now = code(c);
            if (now != old)
                changed = true;
            // A changed code becomes the new left context. An unchanged 0 or 1 that does not
            // qualify sets z instead, which lets the next character be read as part of a number
            // even though p still holds an older code.
            if (isAlphaPrev(now) || now != old) {
                p = now;
                z = false;
                q = 0;
            } else if (now == '0' || now == '1') {
                z = true;
            } else if (isPrevPunc(now)) {
                q = now;
            }
        }
        if (!changed)
            break;
    }
    // first-character rule
    OCN_CHAR* T = nullptr;
    // Only an ambiguous first character is examined, or the second one if the word opens with
    // something like a quote mark.
    if (oneOf(code(first), {'1', 'l', 'I'}))
        T = first;
    else if (!alnum(code(first)) && first->next && oneOf(code(first->next), {'1', 'l', 'I'}))
        T = first->next;
    if (T) {
        auto among = [&](uint16_t x) { return T->codes[5] == x || T->codes[6] == x || T->codes[7] == x; };
        const uint16_t after = T->next ? code(T->next) : 0;
        // Before a low vowel or 'y' the reading 'l' wins without a spelling check, provided it is
        // among the candidates.
        if (islowvow(after) || after == 'y') {
            if (among('l'))
                T->codes[0] = 'l';
        } else if (among('I') || small(after)) {
            std::vector<uint16_t> w;
            for (const OCN_CHAR* c = e->char_list; c; c = c->next)
                w.push_back(code(c));
            w.push_back(0);
            // Changes to 'I' only if QX_CheckWord returns 0 for the word as it stands and 2 with
            // the 'I' put in. The trailing 0 is needed because the call gets a pointer without a
            // length.
            if (QX_CheckWord(w.data()) == 0) {
                size_t i = 0;
                for (const OCN_CHAR* c = e->char_list; c != T; c = c->next)
                    ++i;
                w[i] = 'I';
                if (QX_CheckWord(w.data()) == 2)
                    T->codes[0] = 'I';
            }
        }
    }
    // two-letter rule
    if (first->next && !first->next->next) {
        // Runs last, so it overrides the first-character rule for words such as If, In, Is and It.
        // "ls" typed as 1 has 'I' in slot 5 of the 'l' and becomes "Is".
        const bool hasI = first->codes[5] == 'I' || first->codes[6] == 'I' || first->codes[7] == 'I';
        if (hasI && oneOf(code(first->next), {'f', 'F', 'n', 'N', 's', 'S', 't', 'T'}))
            first->codes[0] = 'I';
    }
    return 1;
}

// Type 0 changes nothing, so undecided words keep their codes.
int PST_field_adjust(OCN_WORD_CHECK* e, int type)
{
    if (type == 2)
        PST_to_numeric(e);
    else if (type == 1 || type == 3 || type == 4)
        PST_to_alphabet(e, type);
    return 1;
}

int PST_FieldTypeCheck_DOC(OCN_WORD_CHECK* e, uint32_t /*mask*/, int /*mode*/)
{
    int type = 0;
    if (!PST_field_identify(e, &type))
        return 1;
    // The slots are filled after typing, which reads the earlier slot 5, and before the
    // adjustment, which draws its replacements from them.
    PST_field_add_susp(e, type);
    PST_field_adjust(e, type);
    return 1;
}

// Averages the box heights of short characters into X and of tall ones into T; 0 means the height
// is unknown. The digits 0, 8, 5 and 2 are not used as tall samples because they may be misread
// letters.
int PST_calculate_Height(const OCN_CHAR* first, int16_t* X, int16_t* T)
{
    long ts = 0, ss = 0;
    int tn = 0, sn = 0, tf = 0, sf = 0;
    for (const OCN_CHAR* c = first; c; c = c->next) {
        const uint16_t k = code(c);
        if (c->char_type == 7 || !alnum(k))
            continue;
        const int h = c->box.bottom - c->box.top + 1;
        if (ishigh(k) && !oneOf(k, {'0', '8', '5', '2'})) {
            ts += h;
            ++tn;
            // Codes whose case cannot be confused by shape count as firm evidence for their group.
            tf += !iscasec(k);
        } else if (isshort(k)) {
            ss += h;
            ++sn;
            sf += !iscasec(k);
        }
    }
    int x = sn ? static_cast<int>(ss / sn) : 0, t = tn ? static_cast<int>(ts / tn) : 0;
    // Means no more than 2 pixels apart cannot separate the cases, so only the one with more firm
    // evidence survives, and X wins a tie. With x 20 and t 22 one is dropped; with t 23 both stay.
    if (t <= x + 2) {
        if (sf >= tf)
            t = 0;
        else
            x = 0;
    }
    if (X)
        *X = static_cast<int16_t>(x);
    if (T)
        *T = static_cast<int16_t>(t);
    return 1;
}

// Tells whether height h fits a capital. With X 20 and T 30 it must exceed X by 2 * 10 / 3 = 6, so
// 26 passes and 25 fails. With X alone the margin is two thirds of X; with T alone h must reach
// four fifths of T. With neither known the answer is 0.
int PST_ch_upper_detect(int X, int T, int h)
{
    if (T && h >= T)
        return 1;
    if (X) {
        if (h <= X)
            return 0;
        return h - X >= (T ? 2 * (T - X) / 3 : 2 * X / 3) ? 1 : 0;
    }
    return T && h >= 4 * T / 5 ? 1 : 0;
}

// The counterpart for small letters, with a tighter margin: for X 20 and T 30 the excess must be
// below 10 / 3 = 3, so 22 passes and 23 fails. Heights 23 to 25 satisfy neither test, and such
// characters keep their case.
int PST_ch_lower_detect(int X, int T, int h)
{
    if (X) {
        if (h <= X)
            return 1;
        if (T && h >= T)
            return 0;
        return h - X < (T ? (T - X) / 3 : X / 4) ? 1 : 0;
    }
    return T && h < T - T / 3 ? 1 : 0;
}

// Returns 0 for letters whose two cases differ in shape, where height alone must not change the
// case, and 1 for any other code.
int PST_ch_upperlower_transformCheck(uint16_t c)
{
    return oneOf(c, {'A', 'B', 'E', 'F', 'H', 'J', 'L', 'N', 'P', 'R', 'T', 'Y', 'b', 'd', 'e', 'f', 'h', 'n', 'p',
                     'r', 't', 'y'})
               ? 0
               : 1;
}

// Types the word for the table path. Look-alikes are skipped as evidence, so LS and DS count only
// firm letters and digits, while A counts every digit. Words of one or two characters stay 0.
int POST_field_determine2(OCN_WORD_CHECK* e, int* type)
{
    const auto chars = charsOf(e);
    if (type)
        *type = 0;
    if (chars.empty())
        return 0;
    int C = static_cast<int>(chars.size()), LS = 0, DS = 0, A = 0, P = 0, U = 0, S = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const OCN_CHAR* c = chars[i];
        const uint16_t k = code(c);
        const uint16_t p = i ? code(chars[i - 1]) : 0, n = i + 1 < chars.size() ? code(chars[i + 1]) : 0;
        if (isDigit(k))
            ++A;
        if (ispunc(k))
            ++P;
        if (oneOf(k, {'l', '1', 'I', 'S', 's', '5', 'Z', 'z', '2', '9', 'O'}) || (k == '0' && zeroInDigitContext(k, p, n)))
            continue;
        // D, B and T are skipped only when altIndex gives a non-zero result for the digit they
        // resemble.
        if ((k == 'D' && altIndex(c, '0')) || (k == 'B' && altIndex(c, '8')) || (k == 'T' && altIndex(c, '7')))
            continue;
        if (letter(k)) {
            ++LS;
            U += capital(k);
            S += small(k);
        } else if (isDigit(k)) {
            ++DS;
        }
    }
    // Up to four characters need just one firm letter to be alphabetic; longer words need a share
    // of 0.4, so 4 of 10 is enough and 3 of 10 is not. "111" has no firm digit, but A is 3 and P
    // is 0, so it is numeric.
    int t = 0;
    if (C <= 2)
        t = 0;
    else if (LS > 0 && DS > 0)
        t = 0;
    else if (LS > 0)
        t = C <= 4 || static_cast<float>(LS) / static_cast<float>(C) >= 0.4f ? 1 : 0;
    else
        t = DS > 0 || (A > 0 && P == 0) ? 2 : 0;
    if (t == 1) {
        // These digits come from the word's own code array, bounded by its capacity. More than one
        // blocks the upper-case and lower-case types.
        int digits = 0;
        for (int i = 0; i < std::min<int>(e->char_count, OCN_WORD_CODES); ++i)
            digits += isDigit(e->codes[i]);
        if (U > 1 && S == 0 && digits <= 1)
            t = 3;
        else if (U == 0 && S > 1 && !capital(e->codes[0]) && digits <= 1)
            t = 4;
    }
    if (type)
        *type = t;
    return 1;
}

// Returns 1 even for an empty word, for which the type is 0.
int POST_field_identify(OCN_WORD_CHECK* e, int* type) { return POST_field_determine2(e, type), 1; }

// Looks for the first 'll group; *out receives its apostrophe, or null if there is none.
int isQuotesll(OCN_WORD_CHECK* e, OCN_CHAR** out)
{
    if (out)
        *out = nullptr;
    const auto chars = charsOf(e);
    if (chars.size() < 3)
        return 0;
    for (size_t i = 0; i + 2 < chars.size(); ++i)
        if (code(chars[i]) == '\'' && code(chars[i + 1]) == 'l' && code(chars[i + 2]) == 'l') {
            if (out)
                *out = chars[i];
            return 1;
        }
    return 0;
}

} // extern "C"

namespace {

// Row 0 is the word being corrected and rows 1 to 5 hold candidates for each column, best first. A
// zero ends a column's list, which is why the rows must start cleared.
struct Table {
    uint16_t rows[6][OCN_WORD_CODES] = {};
    bool changed = false;
};

void postAddSusp(Table& t, int type, int n)
{
    for (int i = 0; i < n; ++i) {
        const auto s = suspicions(t.rows[0][i], type, true);
        for (int k = 0; k < 3; ++k)
            if (s[static_cast<size_t>(k)])
                t.rows[1 + k][i] = s[static_cast<size_t>(k)];
    }
}

bool postGetSusp(Table& t, uint16_t* out, int kind, int i)
{
    for (int r = 1; r <= 5; ++r) {
        const uint16_t x = t.rows[r][i];
        if (!x)
            return false;
        const bool take = kind == 2 ? isDigit(x) : kind == 3 ? capital(x) : kind == 1 ? letter(x) : kind == 4 ? small(x) : false;
        if (!take)
            continue;
        for (int j = r - 1; j >= 1; --j)
            t.rows[j + 1][i] = t.rows[j][i];
        t.rows[1][i] = x;
        *out = x;
        return true;
    }
    return false;
}

// Applies the rules of one type to row 0. Type 0 is the exception: it writes codes[0] of the
// characters themselves and leaves the table and its changed flag alone.
void postAdjust(Table& t, int type, OCN_WORD_CHECK* e, int n)
{
    uint16_t* w = t.rows[0];
    if (type == 0) {
        // every 'l' of a word of l, I, O and punctuation becomes 'I', keeping I'll
        bool all = true;
        for (const OCN_CHAR* c = e->char_list; c; c = c->next)
            all = all && (oneOf(code(c), {'l', 'I', 'O'}) || ispunc(code(c)));
        if (!all || e->prev_code == '\'')
            return;
        OCN_CHAR* q = nullptr;
        isQuotesll(e, &q);
        const OCN_CHAR* keep1 = q ? q->next : nullptr;
        const OCN_CHAR* keep2 = keep1 ? keep1->next : nullptr;
        for (OCN_CHAR* c = e->char_list; c; c = c->next)
            if (code(c) == 'l' && c != keep1 && c != keep2)
                c->codes[0] = 'I';
        return;
    }
    if (type == 2) {
        uint16_t p = 0;
        for (int i = 0; i < n; ++i) {
            const uint16_t k = w[i];
            if (k == 'I') {
                p = 'I';
                continue;
            }
            // A bracket is tried as a misread digit anywhere but in the last position, where it
            // may really close something.
            const bool convert = (!isDigit(k) && !isSepaSym(k) && t.rows[1][i]) || (isBracket(k) && i + 1 < n);
            if (!convert) {
                if (isDigit(k) || isSepaSym(k))
                    p = k;
                continue;
            }
            uint16_t x = 0;
            if (!postGetSusp(t, &x, 2, i))
                x = t.rows[1][i];
            // A 'D' following 'I' is kept so that "ID" does not become a number, and short codes
            // are refused because digits are tall.
            if (x && !(p == 'I' && k == 'D') && !isshort(x)) {
                w[i] = x;
                t.changed = true;
            }
        }
        return;
    }
    if (type == 1) {
        uint16_t p = 0;
        for (int i = 0; i < n; ++i) {
            const uint16_t d = w[i], nx = i + 1 < n ? w[i + 1] : 0;
            if (letter(d) || isSepaSym(d)) {
                p = d;
                continue;
            }
            if (d == 'I' || !t.rows[1][i] || !isDigit(d))
                continue;
            // As in PST_to_alphabet, the digit reading is saved before postGetSusp can reorder the
            // column.
            const uint16_t F = isDigit(t.rows[1][i]) ? t.rows[1][i] : (d == '1' || d == '0') ? d : 0;
            uint16_t x = 0;
            if (!postGetSusp(t, &x, 1, i))
                x = t.rows[1][i];
            // Only l-like and O-like readings are written here: in "He1p" the '1' follows a small
            // letter and becomes 'l', while a '5' with candidate 'S' stays as it is.
            if ((small(p) || small(nx)) && oneOf(x, {'1', 'l', 'I'})) {
                w[i] = 'l';
                t.changed = true;
            } else if ((isDigit(p) || isDigit(nx)) && oneOf(x, {'O', 'l', 'I'}) && F) {
                w[i] = F;
                t.changed = true;
            }
            if (isAlphaPrev(w[i]))
                p = w[i];
        }
        return;
    }
    // upper or lower case by size
    int16_t X = 0, T = 0;
    PST_calculate_Height(e->char_list, &X, &T);
    int i = 0;
    // The character list and the table columns advance together, so c must be the character that
    // column i came from.
    for (OCN_CHAR* c = e->char_list; c && i < n; c = c->next, ++i) {
        const uint16_t k = w[i];
        if (k == 'I' || (type == 3 ? (capital(k) || oneOf(k, {'1', '5', '2'})) : small(k)))
            continue;
        uint16_t x = 0;
        for (int r = 1; r <= 5 && t.rows[r][i]; ++r)
            if (type == 3 ? capital(t.rows[r][i]) : small(t.rows[r][i])) {
                x = t.rows[r][i];
                break;
            }
        // Needs a candidate of the right case and a code whose case can be told by size; the
        // measured height then has the final say.
        if (!x || !PST_ch_upperlower_transformCheck(k))
            continue;
        const int h = c->deskew_box.bottom - c->deskew_box.top + 1;
        if (type == 3 ? PST_ch_upper_detect(X, T, h) : PST_ch_lower_detect(X, T, h)) {
            w[i] = x;
            t.changed = true;
        }
    }
}

// The first letter's character of W and its index.
int firstLetter(const std::vector<uint16_t>& W)
{
    for (size_t i = 0; i < W.size(); ++i)
        if (letter(W[i]))
            return static_cast<int>(i);
    return -1;
}

} // namespace

extern "C" {

// Works on a private copy of the word's codes, so the word's own array is not changed and the
// result goes to row. It expects a non-null word.
int POST_word_adjust(OCN_WORD_CHECK* e, int type, uint16_t* row, int* changed)
{
    Table t;
    const int n = std::min<int>(e->char_count, OCN_WORD_CODES);
    std::copy(e->codes, e->codes + OCN_WORD_CODES, t.rows[0]);
    postAddSusp(t, type, n);
    postAdjust(t, type, e, n);
    if (changed)
        *changed = t.changed ? 1 : 0;
    if (row)
        std::copy(t.rows[0], t.rows[0] + OCN_WORD_CODES, row);
    return 1;
}

// Stores the type that PST_FieldTypeAdjust tests later. cand_rows[0] is filled even if no
// correction was made; type_flag tells whether one was.
int PST_FieldTypeCheck(OCN_WORD_CHECK* e)
{
    int type = 0;
    POST_field_identify(e, &type);
    e->field_type = static_cast<int16_t>(type);
    int changed = 0;
    POST_word_adjust(e, type, e->cand_rows[0], &changed);
    e->type_flag = changed ? 1 : 0;
    return 1;
}

// Repairs capitals that are unlikely after the first letter. W[i] must belong to the i-th
// character of the list. Heights are averaged from the first letter on, and that letter is never
// changed.
int POST_lower_char_char_correction(uint16_t* W, int n, OCN_WORD_CHECK* e)
{
    const auto chars = charsOf(e);
    const int f = firstLetter(std::vector<uint16_t>(W, W + n));
    if (f < 0 || f >= static_cast<int>(chars.size()))
        return 1;
    int16_t X = 0, T = 0;
    PST_calculate_Height(chars[static_cast<size_t>(f)], &X, &T);
    for (int i = f + 1; i < n && i < static_cast<int>(chars.size()); ++i) {
        const OCN_CHAR* c = chars[static_cast<size_t>(i)];
        const int h = c->deskew_box.bottom - c->deskew_box.top + 1;
        if (W[i] == 'J') {
            std::vector<uint16_t> w;
            for (const OCN_CHAR* k : chars)
                w.push_back(code(k));
            w.push_back(0);
            // 'J' becomes 'l' only if QX_CheckWord rises from 0 to 2 with that single replacement;
            // the tested word is built from the characters, not from W.
            if (QX_CheckWord(w.data()) == 0) {
                w[static_cast<size_t>(i)] = 'l';
                if (QX_CheckWord(w.data()) == 2)
                    W[i] = 'l';
            }
        } else if ((W[i] == 'D' || W[i] == 'T') && PST_ch_lower_detect(X, T, h)) {
            W[i] = W[i] == 'D' ? 'o' : 'r';
        }
    }
    return 1;
}

int POST_str_tolower_correction(uint16_t* W, int n, OCN_WORD_CHECK* e)
{
    const auto chars = charsOf(e);
    const int f = firstLetter(std::vector<uint16_t>(W, W + n));
    if (f < 0 || f >= static_cast<int>(chars.size()))
        return 1;
    int16_t X = 0, T = 0;
    PST_calculate_Height(chars[static_cast<size_t>(f)], &X, &T);
    for (int i = f + 1; i < n && i < static_cast<int>(chars.size()); ++i) {
        const OCN_CHAR* c = chars[static_cast<size_t>(i)];
        const int h = c->deskew_box.bottom - c->deskew_box.top + 1;
        // A capital after a hyphen is kept, as in "Anglo-Saxon". The index i - 1 is valid because
        // the loop starts after the first letter.
        if (capital(W[i]) && W[i - 1] != '-' && PST_ch_upperlower_transformCheck(W[i]) && PST_ch_lower_detect(X, T, h))
            W[i] = unitowlower(W[i]);
    }
    return 1;
}

// Turns digits in a mostly alphabetic word into letters. '1' becomes 'l' at any height, while 0,
// 2, 5 and 7 need the height of a small letter.
int POST_digit_char_correction(uint16_t* W, int n, OCN_WORD_CHECK* e)
{
    if (n < 2)
        return 1;
    const auto chars = charsOf(e);
    int16_t X = 0, T = 0;
    PST_calculate_Height(e->char_list, &X, &T);
    for (int i = 0; i < n && i < static_cast<int>(chars.size()); ++i) {
        const OCN_CHAR* c = chars[static_cast<size_t>(i)];
        const int h = c->deskew_box.bottom - c->deskew_box.top + 1;
        if (W[i] == '1')
            W[i] = 'l';
        else if (oneOf(W[i], {'0', '2', '5', '7'}) && PST_ch_lower_detect(X, T, h))
            W[i] = W[i] == '0' ? 'o' : W[i] == '2' ? 'z' : W[i] == '5' ? 's' : 'r';
    }
    return 1;
}

// Builds W from the current character codes, not from cand_rows[0], and puts a differing result in
// cand_rows[4]. It acts only on words with at least four letters whose field_type is 1, so
// PST_FieldTypeCheck has to run before it.
int PST_FieldTypeAdjust(OCN_WORD_CHECK* e, uint32_t /*mask*/)
{
    std::vector<uint16_t> W;
    for (const OCN_CHAR* c = e->char_list; c && W.size() < OCN_WORD_CODES; c = c->next)
        W.push_back(code(c));
    const int n = static_cast<int>(W.size());
    int S = 0, U = 0, digits = 0, spaces = 0;
    for (uint16_t k : W) {
        S += small(k);
        U += capital(k);
        digits += isDigit(k);
        spaces += k == ' ';
    }
    if (U + S < 4 || e->field_type != 1)
        return 1;
    const int other = n - S - U - digits - spaces;
    if (U <= 2 && other <= 1) {
        POST_lower_char_char_correction(W.data(), n, e);
        const int f = firstLetter(W);
        const bool firstCapital = f >= 0 && capital(W[static_cast<size_t>(f)]);
        // Chooses words with stray capitals: "HoUse" (U 2, S 3, capital first) and "hoUse" (U 1,
        // small first) qualify, "House" does not.
        if ((U == 2 && S > 2 && (firstCapital || S >= 4)) || (U == 1 && !firstCapital))
            POST_str_tolower_correction(W.data(), n, e);
    }
    if (U <= 2) {
        // One digit is corrected directly. With two digits, more than five small letters are
        // enough evidence; in shorter words the correction is tried on a copy and kept only if
        // QX_CheckWord returns 2.
        if (digits == 1) {
            POST_digit_char_correction(W.data(), n, e);
        } else if (digits == 2 && S <= 16) {
            if (S > 5)
                POST_digit_char_correction(W.data(), n, e);
            std::vector<uint16_t> copy(W);
            POST_digit_char_correction(copy.data(), n, e);
            copy.push_back(0);
            if (!std::equal(W.begin(), W.end(), copy.begin()) && QX_CheckWord(copy.data()) == 2)
                std::copy(copy.begin(), copy.begin() + n, W.begin());
        }
    }
    if (!std::equal(W.begin(), W.end(), e->codes)) {
        e->case_flag = 1;
        // The row is cleared first so that no codes of an earlier, longer result remain behind the
        // new word.
        std::fill(std::begin(e->cand_rows[4]), std::end(e->cand_rows[4]), 0);
        std::copy(W.begin(), W.end(), e->cand_rows[4]);
    }
    return 1;
}

// The null test here covers both steps, which use the word without checking it.
int FieldTypeCheck(OCN_WORD_CHECK* e, uint32_t mask)
{
    if (!e)
        return 0;
    PST_FieldTypeCheck(e);
    return PST_FieldTypeAdjust(e, mask);
}

} // extern "C"
