// Word splitting and word repairs over a line's word check list: words split
// at leading, trailing and inner punctuation, at currency signs and at
// capitals inside them; specks that break a dictionary word merged away;
// look-alike letters beside numbers made digits; 'l' made 'I' where that
// makes a dictionary word.
#include "libs/glyphon/latin/post/WordPost.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/post/PostKit.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <vector>

using namespace glyphon::latin::post;

namespace {

// These tests take null as "no", so the walks below can pass the neighbour past either end of a
// chain.
bool punct(const OCN_CHAR* c) { return c && ispunc(code(c)); }
// Only the unaccented A to Z count, so an accented capital never starts a new piece.
bool upper(const OCN_CHAR* c) { return c && code(c) >= 'A' && code(c) <= 'Z'; }
bool currency(const OCN_CHAR* c) { return c && (code(c) == '$' || code(c) == 0x20AC); }
bool digitLike(const OCN_CHAR* c) { return c && is1lI2Z5S0O(code(c)); }
bool digitish(const OCN_CHAR* c) { return c && (isDigit(code(c)) || digitLike(c)); }

// The results are read in two strengths here: CombineSmallChar accepts anything but 0 as a word,
// while change_l_to_I insists on 2.
int checkCodes(const std::vector<uint16_t>& w)
{
    // The checker takes a zero-terminated string, so the terminator goes on a copy and the
    // caller's vector can still be extended.
    std::vector<uint16_t> z(w);
    z.push_back(0);
    return QX_CheckWord(z.data());
}

// Splits the entry's chain between `before` and `chosen`: a new entry with
// the given mark right after `piece`; null (and nothing changed) when no
// entry can be had.
OCN_WORD_CHECK* split(OCN_WORD_CHECK* piece, OCN_CHAR* before, OCN_CHAR* chosen, uint16_t mark)
{
    auto* e = static_cast<OCN_WORD_CHECK*>(DUVAD_malloc(sizeof(OCN_WORD_CHECK)));
    if (!e)
        return nullptr;
    // The chain is cut only once the new entry exists; cutting earlier would lose the tail when
    // the allocation fails.
    before->next = nullptr;
    e->char_list = chosen;
    e->process_mark = mark;
    // After the cut the two characters no longer reach each other, so each side keeps the code of
    // its neighbour across it.
    e->prev_code = code(before);
    piece->next_code = code(chosen);
    // Linking directly behind the piece keeps the list in reading order, which lets callers go on
    // from the last piece they made.
    e->next = piece->next;
    piece->next = e;
    return e;
}

// The amount run after a currency sign: its last character (the sign when
// the run is empty) and its length.
OCN_CHAR* amountRun(OCN_CHAR* sign, int& length)
{
    length = 0;
    OCN_CHAR* last = sign;
    for (OCN_CHAR* c = sign->next; c; c = c->next) {
        // Punctuation belongs to the amount only between two digit-like characters. For "$1,250."
        // the run takes 1 , 2 5 0 and stops at the full stop, which has nothing after it: length
        // 5, last character 0. For "$,5" it stops at once with length 0, because the sign before
        // the comma is not digit-like.
        const bool take = digitish(c) || (punct(c) && c->next && digitish(last) && digitish(c->next));
        if (!take)
            break;
        last = c;
        ++length;
    }
    return last;
}

// The punctuation run from c, stopping before a non-punctuation character
// or a currency sign.
OCN_CHAR* punctRun(OCN_CHAR* c)
{
    // c itself is taken untested, so the caller must pass a punctuation character. Stopping at a
    // currency sign leaves the sign at the head of the next piece, where amountRun can start from
    // it.
    OCN_CHAR* last = c;
    while (last->next && punct(last->next) && !currency(last->next))
        last = last->next;
    return last;
}

bool allPunctFrom(const OCN_CHAR* c)
{
    // An empty rest counts as all punctuation. The splitters use this test to tell trailing marks
    // from inner ones.
    for (; c; c = c->next)
        if (!punct(c))
            return false;
    return true;
}

// The capital test of both capital pretreatments: whether c may start a
// new piece.
bool capitalSplits(const OCN_CHAR* c, int p, int d, int n)
{
    // p counts the piece's characters up to and including c, d the digit-like ones among them, and
    // n the non-capitals after the piece's first character. With n at 0 there is no split, so
    // "iPhone" stays whole, and a last character never becomes a piece of its own.
    if (!upper(c) || n <= 0 || !c->next)
        return false;
    // After only one such non-capital the test is stricter and wants two non-capitals behind the
    // capital: "McDonald" splits before D, "McDo" does not. From n = 2 on one is enough, so
    // "NewYo" splits before Y.
    const bool room = n == 1 ? (c->next->next && !upper(c->next) && !upper(c->next->next)) : !upper(c->next);
    // When everything so far, c included, is digit-like, a look-alike capital is taken as part of
    // a number and not as the start of a word.
    return room && !(d == p && digitLike(c));
}

// One capital walk over the entry: splits before capitals (all of them, or
// the first only); the last piece made.
OCN_WORD_CHECK* capitalWalk(OCN_WORD_CHECK* e, bool firstOnly)
{
    OCN_WORD_CHECK* piece = e;
    int p = 0, d = 0, n = 0;
    OCN_CHAR* prev = nullptr;
    for (OCN_CHAR* c = piece->char_list; c; prev = c, c = c->next) {
        // c is counted before the test, because capitalSplits compares d with p for a piece that
        // already includes c.
        ++p;
        if (digitish(c))
            ++d;
        if (prev && capitalSplits(c, p, d, n)) {
            OCN_WORD_CHECK* np = split(piece, prev, c, 0);
            if (!np)
                return piece;
            if (firstOnly) {
                // Pretreat_midCh_Upper has set the mark to 1; putting it back to 0 sends the front
                // piece through the next checking pass together with the new one.
                piece->process_mark = 0;
                return np;
            }
            piece = np;
            // c is already the first character of the new piece, so the counts restart with it
            // included and the loop goes on behind it.
            p = 1;
            d = digitish(c) ? 1 : 0;
            n = 0;
            continue;
        }
        if (p > 1 && !upper(c))
            ++n;
    }
    return piece;
}

OCN_CHAR* lastOf(OCN_WORD_CHECK* e)
{
    OCN_CHAR* c = e->char_list;
    while (c && c->next)
        c = c->next;
    return c;
}

int charsOf(const OCN_WORD_CHECK* e)
{
    int n = 0;
    for (const OCN_CHAR* c = e->char_list; c; c = c->next)
        ++n;
    return n;
}

} // namespace

extern "C" {

// The digit itself counts as similar to its letter, so is_SimilarWord has to demand separately
// that something is left to change.
int is_SimilarChar(uint16_t c, uint16_t letter)
{
    switch (letter) {
    case 'l':
    case 'I': return c == '1' || c == 'l' || c == 'I';
    case 'O': return c == 'O' || c == '0';
    case 'S': return c == 'S' || c == '5';
    case 'Z': return c == 'Z' || c == '2';
    default: return 0;
    }
}

int is_smallwpunct(uint16_t c) { return c == 39 || c == ',' || c == '.' || c == '`' || c == 0xB7; }

int is_inside(const OCN_RECT* a, const OCN_RECT* b)
{
    return a && b && a->left >= b->left && a->top >= b->top && a->right <= b->right && a->bottom <= b->bottom;
}

// Punctuation is allowed but is not enough by itself: "1,250" passes, "--" and "12a" do not.
int Is_digit_word(const OCN_WORD_CHECK* e)
{
    if (!e || !e->char_list)
        return 0;
    bool some = false;
    for (const OCN_CHAR* c = e->char_list; c; c = c->next) {
        if (!isDigit(code(c)) && !punct(c))
            return 0;
        some = some || !punct(c);
    }
    return some ? 1 : 0;
}

// Cuts marks off both ends of each word not yet spelled. Mark 2 keeps pure punctuation out of the
// checking passes and of CombineSmallChar; mark 0 lets a piece be checked. "($5)" becomes "(" with
// 2, "$5" with 0 and ")" with 2.
int Pretreat_SidePunc(OCN_WORD_CHECK* first)
{
    for (OCN_WORD_CHECK* e = first; e;) {
        OCN_WORD_CHECK* piece = e;
        if (e->spelled_ok != 1) {
            OCN_CHAR* prev = nullptr;
            for (OCN_CHAR* c = piece->char_list; c;) {
                const bool firstOfPiece = !prev;
                // A null prev means c heads its piece. A '/' whose second code is 'l' is not cut
                // off, as it may be a letter of the word.
                if (firstOfPiece && punct(c) && !(code(c) == '/' && c->codes[1] == 'l')) {
                    OCN_CHAR* last = nullptr;
                    if (currency(c)) {
                        int len = 0;
                        last = amountRun(c, len);
                        // A sign with an amount behind it is checked as one word; a sign alone is
                        // treated like other punctuation.
                        piece->process_mark = len >= 1 ? 0 : 2;
                    } else {
                        last = punctRun(c);
                        piece->process_mark = 2;
                    }
                    if (!last->next)
                        break;
                    OCN_WORD_CHECK* np = split(piece, last, last->next, 0);
                    if (!np)
                        break;
                    piece = np;
                    prev = nullptr;
                    c = np->char_list;
                    continue;
                }
                // Only the start of the trailing run qualifies: "word.)" gives "word" and ".)",
                // while the apostrophe in "don't" has a letter behind it and is walked over.
                if (!firstOfPiece && punct(c) && !punct(prev) && allPunctFrom(c)) {
                    OCN_WORD_CHECK* np = split(piece, prev, c, 2);
                    if (!np)
                        break;
                    piece = np;
                    // every currency sign of the trailing punctuation a piece of its own
                    OCN_CHAR* before = nullptr;
                    // A trailing ".$," ends as three pieces: one cut before the sign and one
                    // behind it. before is null at the head of a piece, so no empty piece is made
                    // when the sign comes first.
                    for (OCN_CHAR* q = np->char_list; q;) {
                        if (currency(q)) {
                            if (before) {
                                OCN_WORD_CHECK* sp = split(piece, before, q, 2);
                                if (!sp)
                                    break;
                                piece = sp;
                            }
                            if (q->next) {
                                OCN_WORD_CHECK* sp = split(piece, q, q->next, 2);
                                if (!sp)
                                    break;
                                piece = sp;
                                before = nullptr;
                                q = sp->char_list;
                                continue;
                            }
                        }
                        before = q;
                        q = q->next;
                    }
                    break;
                }
                prev = c;
                c = c->next;
            }
        }
        // The walk resumes behind the last piece made, so pieces cut here are not walked a second
        // time.
        e = piece->next;
    }
    return 1;
}

// Handles words that start with a capital and splits at each capital that qualifies:
// "SmithJonesBrown" becomes three pieces. Other words are left to Pretreat_midCh_Upper.
int Pretreat_firstmidCh_Upper(OCN_WORD_CHECK* first)
{
    for (OCN_WORD_CHECK* e = first; e;) {
        OCN_WORD_CHECK* last = e;
        if (e->spelled_ok != 1 && upper(e->char_list))
            last = capitalWalk(e, false);
        e = last->next;
    }
    return 1;
}

int Pretreat_midCh_Upper(OCN_WORD_CHECK* first)
{
    for (OCN_WORD_CHECK* e = first; e;) {
        // Each entry is first taken out of the coming pass; only the two pieces of a word split
        // here get 0 again. "helloWorld" gives "hello" and "World", both checked, and words
        // without a split are not checked again.
        e->process_mark = 1;
        OCN_WORD_CHECK* last = e;
        if (e->spelled_ok != 1 && e->char_list && !upper(e->char_list))
            last = capitalWalk(e, true);
        e = last->next;
    }
    return 1;
}

// Holds words with inner punctuation back from the first checking pass, since they are split only
// later by Pretreat_MidPunc. "and/or" gets mark 1; "1,250" keeps its mark because the comma stands
// between digits.
int MarkMidPuncWord(OCN_WORD_CHECK* first)
{
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        if (e->spelled_ok == 1 || !e->char_list)
            continue;
        OCN_CHAR* prev = e->char_list;
        for (OCN_CHAR* c = prev->next; c; prev = c, c = c->next) {
            if (!punct(c) || punct(prev) || allPunctFrom(c))
                continue;
            if (currency(c) || !digitish(prev) || !digitish(c->next)) {
                e->process_mark = 1;
                break;
            }
        }
    }
    return 1;
}

// Splits at inner punctuation. "and/or" becomes "and" with mark 0, "/" with 2 and "or" with 0, so
// the next pass checks the two words. A word left whole keeps mark 1 and is not checked again.
int Pretreat_MidPunc(OCN_WORD_CHECK* first)
{
    for (OCN_WORD_CHECK* e = first; e;) {
        e->process_mark = 1;
        OCN_WORD_CHECK* piece = e;
        if (e->spelled_ok != 1) {
            // F says that the current piece was just cut off and starts with punctuation, as when
            // punctRun stopped before a currency sign. Such a mark has no prev, so without F it
            // would be walked over.
            bool F = false;
            OCN_CHAR* prev = nullptr;
            for (OCN_CHAR* c = piece->char_list; c;) {
                const bool examined =
                    punct(c) && ((prev && !punct(prev)) || F) && !allPunctFrom(c);
                if (!examined) {
                    F = false;
                    prev = c;
                    c = c->next;
                    continue;
                }
                OCN_WORD_CHECK* target = piece;
                OCN_CHAR* last = nullptr;
                if (F) {
                    if (currency(c)) {
                        int len = 0;
                        last = amountRun(c, len);
                        piece->process_mark = len >= 1 ? 0 : 2;
                    } else {
                        last = punctRun(c);
                        piece->process_mark = 2;
                    }
                } else if (currency(c)) {
                    // The sign opens the new piece and takes its amount along: "US$50" leaves
                    // "$50" as a piece with mark 0.
                    OCN_WORD_CHECK* np = split(piece, prev, c, 0);
                    if (!np)
                        break;
                    int len = 0;
                    last = amountRun(c, len);
                    np->process_mark = len >= 1 ? 0 : 2;
                    target = np;
                } else if (digitish(prev) && digitish(c->next)) {
                    F = false;
                    prev = c;
                    c = c->next;
                    continue;
                } else {
                    OCN_WORD_CHECK* np = split(piece, prev, c, 2);
                    if (!np)
                        break;
                    piece->process_mark = 0;
                    last = punctRun(c);
                    target = np;
                }
                piece = target;
                if (!last->next)
                    break;
                OCN_WORD_CHECK* np = split(piece, last, last->next, 0);
                if (!np)
                    break;
                piece = np;
                F = punct(np->char_list);
                prev = nullptr;
                c = np->char_list;
            }
        }
        e = piece->next;
    }
    return 1;
}

int CombineSmallChar(OCN_WORD_CHECK* first)
{
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        if (e->process_mark == 2 || !e->char_list)
            continue;
        // Holds the letters since the last digit or punctuation mark, the part of the word that a
        // speck could have cut off from the rest.
        std::vector<uint16_t> before;
        OCN_CHAR* prev = e->char_list;
        auto addBefore = [&](const OCN_CHAR* c) {
            if (isDigit(code(c)) || punct(c)) {
                before.clear();
                return;
            }
            if (before.size() >= 20)
                before.clear();
            else
                before.push_back(code(c));
        };
        addBefore(prev);
        for (OCN_CHAR* m = prev->next; m;) {
            const OCN_RECT& o = m->deskew_box;
            // A candidate is either less than 6 wide and less than 6 high, or read as one of these
            // small marks whatever its size.
            const bool small = (o.right - o.left < 6 && o.bottom - o.top < 6) || code(m) == '.' || code(m) == ',' ||
                               code(m) == 39 || code(m) == '`' || code(m) == 0xB7;
            if (!small || before.empty()) {
                addBefore(m);
                prev = m;
                m = m->next;
                continue;
            }
            std::vector<uint16_t> after;
            const OCN_CHAR* a = m->next;
            for (; a && after.size() < 19 && !isDigit(code(a)) && !punct(a) && code(a) != 0; a = a->next)
                after.push_back(code(a));
            const bool reachedEnd = !a;
            const bool beforeOk = before.size() >= 2 && checkCodes(before) != 0;
            const bool afterOk = after.size() <= 1 || checkCodes(after) != 0;
            // When both sides are words by themselves the mark may be real, so it stays. Fewer
            // than three letters in all are too little evidence for a merge.
            bool merge = before.size() + after.size() >= 3 && !(beforeOk && afterOk);
            if (merge && code(m) != 0) {
                std::vector<uint16_t> with(before);
                with.push_back(code(m));
                // A word the checker knows with the mark in it, as "don't" may be, keeps the mark.
                with.insert(with.end(), after.begin(), after.end());
                merge = checkCodes(with) == 0;
            }
            if (merge) {
                std::vector<uint16_t> joined(before);
                joined.insert(joined.end(), after.begin(), after.end());
                // The deciding test: for "wo.rd" the speck goes only if "word" is known.
                merge = checkCodes(joined) != 0;
            }
            OCN_CHAR* next = m->next;
            if (merge) {
                // The speck's box goes to the nearer neighbour: with a gap of 3 on the left and 2
                // on the right it joins the next character. A tie also goes to the next one.
                const bool intoNext =
                    next && m->deskew_box.left - prev->deskew_box.right >= next->deskew_box.left - m->deskew_box.right;
                OCN_CHAR* into = intoNext ? next : prev;
                unite(into->box, m->box);
                unite(into->deskew_box, m->deskew_box);
                // The record is unlinked before it is freed, so the chain never holds a freed
                // character.
                prev->next = next;
                m->next = nullptr;
                ocn_char_free(m);
                if (reachedEnd)
                    return 1;
                if (next) {
                    addBefore(next);
                    prev = next;
                    m = next->next;
                }
                continue;
            }
            if (reachedEnd)
                return 1;
            addBefore(m);
            prev = m;
            m = next;
        }
    }
    return 1;
}

int is_SimilarWord(const OCN_WORD_CHECK* e, uint16_t L, uint16_t D)
{
    if (!e || !e->char_list)
        return 0;
    bool lookAlike = false;
    for (const OCN_CHAR* c = e->char_list; c; c = c->next) {
        // A character with no second code is not taken as a look-alike, so it fails the word
        // unless it is punctuation or already the digit.
        const bool alike = c->codes[1] != 0 && is_SimilarChar(code(c), L);
        if (!alike && !punct(c) && code(c) != D)
            return 0;
        lookAlike = lookAlike || (alike && code(c) != D);
    }
    // Words of several characters are accepted only for 0 and 1: "II" may be 11, but "SS" is not
    // taken for 55, while a single "S" may be 5. "11" is refused because nothing in it needs
    // changing.
    return lookAlike && (D == '0' || D == '1' || charsOf(e) == 1) ? 1 : 0;
}

int IsAlNumSimilarWord(const OCN_WORD_CHECK* e, uint16_t* letter, uint16_t* digit)
{
    // The first pair that fits wins. A lower-case 'l' is found through the 'I' pair, as
    // is_SimilarChar treats the two alike.
    const std::pair<uint16_t, uint16_t> pairs[] = {{'I', '1'}, {'O', '0'}, {'S', '5'}, {'Z', '2'}};
    for (auto [L, D] : pairs)
        if (is_SimilarWord(e, L, D)) {
            if (letter)
                *letter = L;
            if (digit)
                *digit = D;
            return 1;
        }
    return 0;
}

int PostCheckAlNumSimilarWord(OCN_WORD_CHECK* first, OCN_LINE* line)
{
    if (!line)
        return 1;
    // The line's first gap value is the yardstick for nearness: at 20, a number 30 away still
    // counts as a neighbour and one 40 away does not.
    const int space = line->gap_table[0];
    const OCN_WORD_CHECK* reference = nullptr;
    int counter = 0;
    for (OCN_WORD_CHECK* w = first; w; w = w->next) {
        uint16_t L = 0, D = 0;
        if (w->char_list && IsAlNumSimilarWord(w, &L, &D)) {
            auto convert = [&]() {
                for (OCN_CHAR* c = w->char_list; c; c = c->next)
                    if (is_SimilarChar(code(c), L))
                        c->codes[0] = D;
            };
            const OCN_WORD_CHECK* next = w->next;
            // One single punctuation mark may stand between the word and the number: in "l", "-",
            // "20" the test looks at "20" and can make the 'l' a 1.
            if (next && next->char_list && !next->char_list->next && punct(next->char_list))
                next = next->next;
            if (next && next->char_list && Is_digit_word(next) &&
                next->char_list->deskew_box.left - lastOf(w)->deskew_box.right < 2 * space)
                convert();
            // The number before is tried only if the first character is not yet the digit, and it
            // must have more than one character: a lone digit is too weak a hint.
            if (code(w->char_list) != D && reference && charsOf(reference) > 1 && Is_digit_word(reference) &&
                w->char_list->deskew_box.left - lastOf(const_cast<OCN_WORD_CHECK*>(reference))->deskew_box.right <
                    2 * space)
                convert();
        }
        if (w->char_list && !w->char_list->next && punct(w->char_list))
            ++counter;
        if (counter != 1) {
            reference = w;
            counter = 0;
        }
    }
    return 1;
}

// Searches for a reading in which the chain is one dictionary word, or a word followed by a
// readable rest, by trying 'I' for 'l' in place. With "lt", the 'l' has no letters before it,
// becomes 'I', and the nested call finds "It" and returns 1.
int change_l_to_I(OCN_CHAR* F, OCN_CHAR* M, int depth)
{
    // Each 'l' can branch into several nested calls; the depth limit keeps a word with many of
    // them from costing too much.
    if (depth > 4 || !F)
        return 0;
    std::vector<OCN_CHAR*> chars;
    OCN_CHAR* S = nullptr;
    bool afterMark = M == nullptr;
    for (OCN_CHAR* c = F; c && chars.size() < 512; c = c->next) {
        const uint16_t k = code(c);
        if (isDigit(k) || ispunc(k) || k == 0)
            return 0;
        // M is passed before afterMark is set, so a nested call moves on to a later 'l' and never
        // picks the same one again.
        if (!S && afterMark && k == 'l' && c != M)
            S = c;
        if (c == M)
            afterMark = true;
        chars.push_back(c);
    }
    if (chars.size() < 2)
        return 0;
    bool allIlO = true;
    for (const OCN_CHAR* c : chars)
        allIlO = allIlO && (code(c) == 'l' || code(c) == 'I' || code(c) == 'O');
    if (allIlO)
        return 0;
    auto codesOf = [&](size_t from, size_t to) {
        std::vector<uint16_t> w;
        for (size_t i = from; i < to; ++i)
            w.push_back(code(chars[i]));
        return w;
    };
    if (checkCodes(codesOf(0, chars.size())) == 2)
        return 1;
    if (!S)
        return 0;
    size_t s = 0;
    while (chars[s] != S)
        ++s;
    // A is the part before the 'l'. If it is a word of two or more letters, the two may have run
    // together, and the rest is tried by itself: "andlt" can be settled as "and" plus "It".
    const std::vector<uint16_t> A = codesOf(0, s);
    if (A.empty() || A.size() == 1 || checkCodes(A) != 2) {
        // Later letters are tried with this 'l' unchanged before it is made 'I', so the present
        // reading is preferred where both would do.
        if (!change_l_to_I(F, S, depth + 1)) {
            S->codes[0] = 'I';
            if (!change_l_to_I(F, S, depth + 1)) {
                // A failed trial must put the 'l' back, since the codes are changed in the line's
                // own records.
                S->codes[0] = 'l';
                return 0;
            }
            if (A.empty())
                return 1;
        } else if (A.empty()) {
            return 1;
        }
    }
    if (chars.size() - s < 2)
        return 0;
    S->codes[0] = 'I';
    if (checkCodes(codesOf(s, chars.size())) == 2)
        return 1;
    if (change_l_to_I(S, nullptr, depth + 1))
        return 1;
    // The trial with 'I' failed for the rest as well, so the letter goes back before the later
    // ones are tried, first in the rest alone and then in the whole chain.
    S->codes[0] = 'l';
    if (change_l_to_I(S, S, depth + 1))
        return 1;
    return change_l_to_I(F, S, depth + 1);
}

// Runs the same loop that PerformPostProcessLine ends its repairs with; an entry without
// characters is passed over because change_l_to_I returns 0 on null.
int PostCheckIl(OCN_WORD_CHECK* first)
{
    for (OCN_WORD_CHECK* e = first; e; e = e->next)
        change_l_to_I(e->char_list, nullptr, 0);
    return 1;
}

} // extern "C"
