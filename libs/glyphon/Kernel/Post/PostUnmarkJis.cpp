// Unmark rules of Japanese pages by patterns of neighbouring characters:
// particles after kanji, look-alike katakana, hiragana and kanji, prefix and
// suffix kanji, the honorific ちゃん, commas and symbols. A few also repair
// the first candidate.
#include "libs/glyphon/Kernel/Post/PostUnmark.h"

#include "libs/glyphon/Kernel/Post/PostIs.h"
#include "libs/glyphon/Kernel/Post/PostRule.h"

#include <initializer_list>

namespace {

using namespace post;

// No list passed in holds 0, so a character without a code matches none of them.
bool among(uint16_t code, std::initializer_list<uint16_t> codes)
{
    for (uint16_t c : codes)
        if (c == code)
            return true;
    return false;
}

bool particle(uint16_t code)
{
    return among(code, {0x82AA, 0x82F0, 0x82CC, 0x82C5, 0x82C9, 0x82CD, 0x82E0});
}

bool kanji(const POSTLIST& c)
{
    return isJisIdeograph(firstIndex(c.ch));
}

bool hiraganaIndex(int32_t i)
{
    // The same range as isHiraganaIndex in PostUnmark.cpp; the two have to be kept equal.
    return i >= 6912 && i <= 6994;
}

bool kana(const POSTLIST& c)
{
    const int32_t i = firstIndex(c.ch);
    return isKatakanaOrBar(i) || hiraganaIndex(i);
}

bool katakanaLooking(POSTLIST& c)
{
    return LikeKatakana(&c) != 0;
}

// One of these codes anywhere in a triple makes Unmark_common_pattern and Unmark_common_pattern1
// leave the whole triple alone.
bool excluded(uint16_t code)
{
    return code == 0x88EA || code == 0x89D1 || code == 0x9653;
}

void unmark(std::initializer_list<POSTLIST*> cs)
{
    for (POSTLIST* c : cs)
        setMark(c->ch, 0);
}

// Settles a doubtful middle character between look-alike shapes by its neighbours. リ with no
// katakana-looking neighbour is pushed towards り, and り with at least one is pushed towards リ.
void lookAlikes(POSTLIST& p, POSTLIST& c, POSTLIST& n, uint16_t code)
{
    // One katakana-looking neighbour is enough to make this false.
    const bool neither = !katakanaLooking(p) && !katakanaLooking(n);
    switch (code) {
    case 0x838A: // リ
        if (neither)
            PushCh(&c, -1, 0x82E8);
        break;
    case 0x82E8: // り
        if (!neither)
            PushCh(&c, 1, 0x838A);
        break;
    case 0x8145: // ・
        // The dot needs katakana on both sides, where the other cases are content with one. It is
        // confirmed, not replaced.
        if (SJIS_LikeKatakana(p.ch) && SJIS_LikeKatakana(n.ch))
            setMark(c.ch, 0);
        break;
    // Only this direction is handled here; the way back from 0x97CD to カ is in Patch_Common_Error,
    // which wants katakana on both sides.
    case 0x834A: // カ
        if (neither)
            PushCh(&c, -1, 0x97CD);
        break;
    case 0x8CFB: // 口
        if (!neither)
            PushCh(&c, -1, 0x838D);
        break;
    case 0x838D: // ロ
        if (neither)
            PushCh(&c, -1, 0x8CFB);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" {

int32_t Unmark_common_pattern(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& p, POSTLIST& c, POSTLIST& n) {
        // Read before lookAlikes may change the middle character. The later tests on `cc` still
        // see the old code, while kanji(c) and kana(c) read the character afresh.
        const uint16_t pc = firstCode(p.ch), cc = firstCode(c.ch), nc = firstCode(n.ch);
        if (excluded(pc) || excluded(cc) || excluded(nc))
            return;
        if (isMarked(c.ch))
            lookAlikes(p, c, n, cc);
        // The rules from here on are independent tests, so several of them can fire on one triple.
        if (pc == 0x82CC && nc == 0x82CC && kanji(c))
            unmark({&p, &c, &n});
        if (cc == 0x82D6 && nc == 0x82CC && kanji(p))
            unmark({&p, &c, &n});
        if (cc == 0x82A9 && nc == 0x82E7 && kanji(p))
            unmark({&p, &c, &n});
        // Confirms a kanji and its particle only when the kanji is not preceded by another kanji.
        // For two kanji before a particle, neither branch applies.
        if (particle(nc) && kanji(c) && !kanji(p))
            unmark({&c, &n}); // and the next row is skipped
        else if (particle(nc) && kana(p) && kana(c))
            unmark({&n});
        const bool suffix = among(nc, {0x8EAE, 0x9468, 0x8C6E, 0x9094, 0x8E59, 0x90BB, 0x9399, 0x97DE});
        if (suffix && katakanaLooking(p) && katakanaLooking(c))
            unmark({&n});
        // Adds hiragana and mixed pairs to the katakana-looking pairs tested above.
        if (suffix && kana(p) && kana(c))
            unmark({&n});
        if (nc == 0x82C8 && katakanaLooking(p) && katakanaLooking(c))
            unmark({&n});
        if (nc == 0x82C8 && kanji(p) && kanji(c))
            unmark({&n});
        if ((nc == 0x914F || nc == 0x8FE3) && kanji(c))
            unmark({&n});
        if ((pc == 0x91E5 || pc == 0x9056) && kanji(c) && kanji(n))
            unmark({&p});
        // IsAlphabet is asked only about characters that have a code; a mix of one katakana and
        // one letter confirms nothing.
        if (pc == 0x95C4 && ((katakanaLooking(c) && katakanaLooking(n)) ||
                             (cc && nc && IsAlphabet(cc) && IsAlphabet(nc))))
            unmark({&p});
    });
    return 1;
}

int32_t Unmark_common_pattern1(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& p, POSTLIST& c, POSTLIST& n) {
        const uint16_t pc = firstCode(p.ch), cc = firstCode(c.ch), nc = firstCode(n.ch);
        if (excluded(pc) || excluded(cc) || excluded(nc))
            return;
        // A snapshot taken before the rules run. A mark cleared by one rule does not help the next
        // rule on the same triple, so the order of the rules does not matter for these tests.
        const bool pm = isMarked(p.ch), cm = isMarked(c.ch), nm = isMarked(n.ch);
        if (pc == 0x8141 && cc == 0x82C6 && !nm)
            unmark({&p, &c});
        if (cc == 0x82C6 && !pm && !nm)
            unmark({&c});
        if (cc == 0x82D6 && nc == 0x82CC && !pm)
            unmark({&c, &n});
        if (cc == 0x82D6 && !pm && !nm && kanji(p) && !katakanaLooking(n))
            unmark({&c});
        if (cc == 0x82C6 && nc == 0x8141 && !pm)
            unmark({&c, &n});
        if (cc == 0x82C8 && nc == 0x82C7 && kanji(p))
            unmark({&p, &c, &n});
        if (cc == 0x8B79 && nc == 0x82D1 && kanji(p))
            unmark({&p, &c, &n});
        const bool link = among(cc, {0x82CC, 0x82CD, 0x82E0, 0x82F0, 0x82E2});
        // Between two kanji it is enough that one of them is confirmed; the rule then clears all
        // three.
        if (link && kanji(p) && kanji(n) && !(pm && nm))
            unmark({&p, &c, &n});
        // Between confirmed neighbours the middle character needs no kanji beside it.
        if (link && !pm && !nm)
            unmark({&p, &c, &n});
        // The suffix list holds no entry for 0x9310, which is no Shift_JIS
        // character and could never match.
        if ((particle(nc) || among(nc, {0x9770, 0x8AD4, 0x9399, 0x8C5E, 0x90AB, 0x985F, 0x9594, 0x96CA, 0x95D1,
                                        0x8AB4, 0x89BB, 0x8C6E, 0x9468, 0x8CE3, 0x9349, 0x8ED2, 0x97A6})) &&
            !pm && !cm)
            unmark({&n});
        const auto katakanaOrBar = [](const POSTLIST& x) { return isKatakanaOrBar(firstIndex(x.ch)); };
        // The prefix is confirmed only by two confirmed characters of one kind, both kanji or both
        // katakana. One of each leaves it in doubt.
        if (among(pc, {0x8A65, 0x8F94, 0x82A8, 0x92B4, 0x94F1, 0x9573, 0x918D, 0x8CB3, 0x93AF, 0x9153}) && !cm && !nm &&
            ((kanji(c) && kanji(n)) || (katakanaOrBar(c) && katakanaOrBar(n))))
            unmark({&p});
    });
    return 1;
}

// Confirms a kanji followed by ちゃん, using copies of the last three entries besides the current
// one. The three kana keep whatever marks they have.
int32_t Unmark_common_pattern2(POSTLIST* cursor)
{
    POSTLIST a{}, b{}, c{};
    int seen = 0;
    walkCharacters(cursor, [&](POSTLIST& d) {
        // The count comes first, so it advances for every character and keeps the still empty
        // copies from being read. With exactly four characters the test runs once, on the fourth.
        if (++seen >= 4 && firstCode(b.ch) == 0x82BF && firstCode(c.ch) == 0x82E1 && firstCode(d.ch) == 0x82F1 &&
            kanji(a))
            setMark(a.ch, 0);
        // Shifts from the oldest to the newest; in another order an entry would be overwritten
        // before it was copied.
        a = b;
        b = c;
        c = d;
        return true;
    });
    return 1;
}

int32_t Unmark_AuxVerb(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& p, POSTLIST& c, POSTLIST&) {
        if (!isMarked(p.ch) && particle(firstCode(c.ch)))
            setMark(c.ch, 0);
    });
    return 1;
}

int32_t Unmark_AuxVerb_1(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& p, POSTLIST& c, POSTLIST&) {
        // Differs from Unmark_AuxVerb in its list: 0x82C8 is added, and 0x82CD and 0x82E0 are left
        // out.
        if (!isMarked(p.ch) && among(firstCode(c.ch), {0x82C9, 0x82AA, 0x82F0, 0x82CC, 0x82C8, 0x82C5}))
            setMark(c.ch, 0);
    });
    return 1;
}

int32_t UnmarkCompoundSingle(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& a, POSTLIST& b, POSTLIST& c) {
        const std::initializer_list<uint16_t> around = {0x82AA, 0x82F0, 0x82CC, 0x82C5, 0x82C9, 0x82CD, 0x82E0, 0x82E2};
        // A single doubtful kanji between two confirmed characters of the list. This rule needs
        // the third character confirmed and the next rule needs it marked, so the two cannot both
        // fire on one triple.
        if (!isMarked(a.ch) && isMarked(b.ch) && !isMarked(c.ch) && kanji(b) && among(firstCode(a.ch), around) &&
            among(firstCode(c.ch), around))
            setMark(b.ch, 0);
        if (!isMarked(a.ch) && !isMarked(b.ch) && isMarked(c.ch) &&
            among(firstCode(c.ch), {0x8AB4, 0x8C6E, 0x9378, 0x90AB, 0x8E70, 0x9862, 0x9358, 0x8DDB}))
            setMark(c.ch, 0);
    });
    return 1;
}

// Works in three walks: it counts the two comma codes, confirms the one that clearly dominates the
// text, and then confirms doubtful symbols.
int32_t Unmark_symbol_single(POSTLIST* cursor)
{
    unsigned a = 0, b = 0;
    walkCharacters(cursor, [&](POSTLIST& c) {
        const uint16_t code = firstCode(c.ch);
        a += code == 0x8141;
        b += code == 0x8143;
        return true;
    });
    uint16_t comma = 0;
    // Integer division, so the quotient must reach 6, and the added 1 avoids a division by zero.
    // With a = 0, b = 6 is enough; with a = 1, b must be 11, since 12 / 2 = 6 but 11 / 2 = 5. When
    // neither code dominates, `comma` stays 0 and the next walk clears nothing.
    if ((a + b) / (a + 1) > 5)
        comma = 0x8143;
    else if ((a + b) / (b + 1) > 5)
        comma = 0x8141;
    walkCharacters(cursor, [&](POSTLIST& c) {
        if (comma && firstCode(c.ch) == comma)
            setMark(c.ch, 0);
        return true;
    });
    walkCharacters(cursor, [](POSTLIST& c) {
        const uint16_t code = firstCode(c.ch);
        // 0x40 is what the reject code reads as, so an unread character stays doubtful. 0x31 is
        // held back in the same way.
        if (isMarked(c.ch) && code && code != 0x40 && code != 0x31 && IsSymb(code))
            setMark(c.ch, 0);
        return true;
    });
    return 1;
}

int32_t Patch_Common_Error(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& p, POSTLIST& c, POSTLIST& n) {
        const bool pk = isKatakanaOrBar(firstIndex(p.ch)), nk = isKatakanaOrBar(firstIndex(n.ch));
        const uint16_t code = firstCode(c.ch);
        // Acts on confirmed characters too, unlike lookAlikes, which is called only for marked
        // ones. Both neighbours must agree; with katakana on one side only, the character stays as
        // it is.
        if (!pk && !nk && code == 0x834A)
            PushIndex(&c, 1, CodeToIndex(0x97CD));
        else if (pk && nk && code == 0x97CD)
            PushIndex(&c, 1, CodeToIndex(0x834A));
    });
    return 1;
}

} // extern "C"
