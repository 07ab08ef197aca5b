// Kana look-alike corrections. A change puts the new code first with SetCode
// (the old candidates move down, the count stays).
#include "libs/glyphon/Kernel/Post/PostSjis.h"

#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostIs.h"
#include "libs/glyphon/Kernel/Post/PostRule.h"

namespace {

using namespace post;

// A zero `from` ends a table, so code 0 never matches an entry. In `circle` the second number is a
// flag for SJIS_Change_Circle, not a code.
struct Pair {
    uint16_t from, to;
};

// Two rows share a target: 0x8372 and 0x8373 both become 0x82C7. The target of 0x836D is no
// hiragana but the full-width slash 0x815E.
constexpr Pair pwChgwrd[] = {{0x834A, 0x82A9}, {0x834B, 0x82AA}, {0x836D, 0x815E}, {0x8371, 0x82C6},
                             {0x8372, 0x82C7}, {0x8373, 0x82C7}, {0x8377, 0x82D6}, {0x8378, 0x82D7},
                             {0x8379, 0x82D8}, {0x838A, 0x82E8}, {0, 0}};
constexpr uint16_t lastword[] = {0x82B7, 0x82BD, 0};
// Flag 0 is required for the changes to 0x8142 and 0x006F, a nonzero flag for the other targets in
// SJIS_Change_Circle.
constexpr Pair circle[] = {{0x0030, 1}, {0x006F, 0}, {0x004F, 1}, {0x824F, 0}, {0x826E, 1}, {0, 0}};

bool katakanaLike(const OCR_CHAR* ch)
{
    return isKatakanaOrBar(firstIndex(ch));
}

bool ideograph(const OCR_CHAR* ch)
{
    return isJisIdeograph(firstIndex(ch));
}

bool japanese()
{
    return nMyRecogLanguage == JAPANESE_SJIS;
}

// Every marked character whose first code is `code` gets `to` first when
// its previous character satisfies the test.
template <typename Test>
int32_t changeMarked(POSTLIST* cursor, uint16_t code, uint16_t to, Test previousFits)
{
    if (!japanese())
        return 1;
    walkCharacters(cursor, [&](POSTLIST& c) {
        // The previous character is read as it stands now, so a change made one step earlier
        // counts. Of two marked 0x8389 after a hiragana, the first becomes 0x82A4 and the second,
        // now after a hiragana, changes too.
        if (isMarked(c.ch) && firstCode(c.ch) == code && previousFits(previousOf(c)))
            SetCode(&c, to, 0);
        return true;
    });
    return 1;
}

// The first marked `code` not followed by katakana decides: it changes when
// its previous character is no katakana either, and the rule ends there.
int32_t changeFirstBeforeNonKatakana(POSTLIST* cursor, uint16_t code, uint16_t to)
{
    if (!japanese())
        return 1;
    walkCharacters(cursor, [&](POSTLIST& c) {
        // An occurrence before katakana is passed over and the search goes on to the next one.
        if (!isMarked(c.ch) || firstCode(c.ch) != code || katakanaLike(nextOf(c)))
            return true;
        if (!katakanaLike(previousOf(c)))
            SetCode(&c, to, 0);
        // Returning false stops the walk even when nothing was changed, so a call changes one
        // character at most.
        return false;
    });
    return 1;
}

} // namespace

extern "C" {

int32_t IsLastWord(uint16_t code)
{
    for (const uint16_t* w = lastword; *w; ++w)
        if (*w == code)
            return 1;
    return 0;
}

// `flag` may be null when only the yes or no answer is wanted; it is left untouched when the code
// is no ring.
int32_t IsCircle(uint16_t code, int32_t* flag)
{
    for (const Pair* p = circle; p->from; ++p)
        if (p->from == code) {
            if (flag)
                *flag = p->to;
            return 1;
        }
    return 0;
}

int32_t SJIS_ChangeHilakana(POSTLIST* cursor)
{
    // Three consecutive characters; the first and the last of the walk are
    // never the middle one.
    POSTLIST previous{}, current{}, next{};
    int seen = 0;
    walkCharacters(cursor, [&](POSTLIST& c) {
        previous = current;
        current = next;
        next = c;
        // The window fills from the right: after the third character `previous` is the first,
        // `current` the second and `next` the third. The count is tested first because until then
        // `previous`, and at the very start `current`, is an empty slot without a character.
        if (++seen < 3 || !isMarked(current.ch))
            return true;
        // One katakana neighbour is enough to keep the character, so katakana standing side by
        // side protect each other.
        if (katakanaLike(previous.ch) || katakanaLike(next.ch))
            return true;
        const uint16_t code = firstCode(current.ch);
        for (const Pair* p = pwChgwrd; p->from; ++p)
            if (p->from == code) {
                SetCode(&current, p->to, 0);
                break;
            }
        return true;
    });
    return 1;
}

// The same pair stands in pwChgwrd, but here one occurrence decides for the whole walk.
// SJIS_Change does not run this rule.
int32_t SJIS_Change8371(POSTLIST* cursor)
{
    return changeFirstBeforeNonKatakana(cursor, 0x8371, 0x82C6);
}

int32_t SJIS_Change838A(POSTLIST* cursor)
{
    return changeFirstBeforeNonKatakana(cursor, 0x838A, 0x82E8);
}

int32_t SJIS_Change8389(POSTLIST* cursor)
{
    return changeMarked(cursor, 0x8389, 0x82A4, [](const OCR_CHAR* p) { return !katakanaLike(p); });
}

int32_t SJIS_Change8ADB(POSTLIST* cursor)
{
    return changeMarked(cursor, 0x8ADB, 0x82B7, [](const OCR_CHAR* p) {
        const uint16_t code = firstCode(p);
        return code == 0x82DC || code == 0x82C5;
    });
}

int32_t SJIS_Change82AA(POSTLIST* cursor)
{
    if (!japanese())
        return 1;
    walkCharacters(cursor, [](POSTLIST& c) {
        POSTLIST next;
        // The walk stands on the ideograph and the change falls on the character after it. `next`
        // is filled by nextOf, so its mark may be read only once that call has succeeded.
        if (!ideograph(c.ch) || !nextOf(c, &next) || !isMarked(next.ch))
            return true;
        const uint16_t code = firstCode(next.ch);
        // The katakana 0x834A and 0x834B are accepted beside 0x82A9, so the rule also works where
        // SJIS_ChangeHilakana left them unchanged.
        if ((code == 0x82A9 || code == 0x834A || code == 0x834B) && !katakanaLike(nextOf(next)))
            SetCode(&next, 0x82AA, 0);
        return true;
    });
    return 1;
}

int32_t SJIS_Unmark82C5(POSTLIST* cursor)
{
    if (!japanese())
        return 1;
    walkCharacters(cursor, [](POSTLIST& c) {
        // Clearing the mark keeps the character as it is: the rules here change marked characters
        // only.
        if (isMarked(c.ch) && firstCode(c.ch) == 0x82C5 && ideograph(previousOf(c)))
            setMark(c.ch, 0);
        return true;
    });
    return 1;
}

int32_t SJIS_Change_Vertical_Line(POSTLIST* cursor)
{
    if (!japanese())
        return 1;
    walkCharacters(cursor, [](POSTLIST& c) {
        const uint16_t code = firstCode(c.ch);
        if (!isMarked(c.ch) || (code != 0x006C && code != 0x0031 && code != 0x8E62))
            return true;
        POSTLIST dst;
        const uint16_t p = JustPrevCode(&c, &dst, 0);
        const uint16_t n = firstCode(nextOf(c));
        const uint16_t q = JustNextCode(&c, &dst, 0);
        uint16_t to = 0;
        // The character before outranks the one after: between `5` and `a` the stroke becomes `1`,
        // between `a` and `5` it becomes `l`. When no test holds, `to` stays 0 and the reading is
        // kept.
        if (isAsciiDigit(p))
            to = '1';
        else if (isAsciiLetter(p))
            to = 'l';
        else if (n && IsQuan(n))
            to = '1';
        else if (isAsciiDigit(q))
            to = '1';
        else if (isAsciiLetter(q))
            to = 'l';
        if (to)
            SetCode(&c, to, 0);
        return true;
    });
    return 1;
}

int32_t SJIS_Change_Circle(POSTLIST* cursor)
{
    if (!japanese())
        return 1;
    walkCharacters(cursor, [](POSTLIST& c) {
        int32_t f = 0;
        if (!isMarked(c.ch) || !IsCircle(firstCode(c.ch), &f))
            return true;
        POSTLIST dst;
        const uint16_t a = firstCode(previousOf(c));
        const uint16_t b = firstCode(nextOf(c));
        const uint16_t p = JustPrevCode(&c, &dst, 0);
        const uint16_t q = JustNextCode(&c, &dst, 0);
        // The first test that holds decides; its change needs its flag.
        uint16_t to = 0;
        // A test that holds with the wrong flag still ends the chain. After 0x82B7 a marked `o`
        // (flag 0) becomes 0x8142, while `O` (flag 1) stays as it is, even if a digit follows.
        if (a && IsLastWord(a))
            to = f == 0 ? 0x8142 : 0;
        else if (a && IsDig(a, nullptr))
            to = f != 0 ? 0x814F : 0;
        else if (b && IsDig(b, nullptr))
            to = f != 0 ? 0x824F : 0;
        else if (isAsciiDigit(p) || isAsciiDigit(q))
            to = f != 0 ? 0x0030 : 0;
        else if (isAsciiLetter(p) || isAsciiLetter(q))
            to = p != 'O' && f == 0 ? 0x006F : 0;
        else if (b == 0)
            to = f == 0 ? 0x8142 : 0;
        else if (IsQuan(b))
            to = f != 0 ? 0x0030 : 0;
        else
            to = f == 0 ? 0x8142 : 0;
        if (to)
            SetCode(&c, to, 0);
        return true;
    });
    return 1;
}

int32_t SJIS_Change(POSTLIST* cursor)
{
    // Order matters for 0x834A between an ideograph and a hiragana: the first rule makes it
    // 0x82A9, and the last one, if the mark is still set, makes that 0x82AA.
    SJIS_ChangeHilakana(cursor);
    SJIS_Change8389(cursor);
    SJIS_Change82AA(cursor);
    return 1;
}

int32_t SJIS_Unmark(POSTLIST* cursor)
{
    return SJIS_Unmark82C5(cursor);
}

} // extern "C"
