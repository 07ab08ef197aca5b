// Kana trigram rules and the prolonged sound mark repair.
#include "libs/glyphon/Kernel/Post/PostTrigram.h"

#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostChg.h"
#include "libs/glyphon/Kernel/Post/PostGeo.h"
#include "libs/glyphon/Kernel/Post/PostIs.h"
#include "libs/glyphon/Kernel/Post/PostRule.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <cstdio>
#include <initializer_list>

namespace {

using namespace post;

constexpr uint16_t kChoon = 0x815B;

// The mask of a triple of classes: 0 when the file holds no such trigram.
int32_t queryClasses(int32_t t1, int32_t t2, int32_t t3)
{
    if (t1 < 0 || t2 < 0 || t3 < 0 || !fTri)
        return 0;
    // The file is a cube of bits with 181 classes a side (181 * 181 = 32761), lowest bit of a byte
    // first. Classes 0, 1, 2 give 181 + 65522 = 65703, which is bit 7 of byte 8212.
    const long bit = t1 + 181L * t2 + 32761L * t3;
    uint8_t byte = 0;
    if (std::fseek(fTri, bit / 8, SEEK_SET) != 0 || std::fread(&byte, 1, 1, fTri) != 1)
        return 0;
    if (!(byte & (1u << (bit % 8))))
        return 0;
    // Bit 0 stands for the first character, bit 2 for the third. All ideographs share one class,
    // so a hit says nothing about which one was read and its bit is cleared. An ideograph followed
    // by two kana gives 6; three ideographs give 0, the same as no trigram.
    int32_t mask = 7;
    if (t1 == TRIGRAM_KANJI)
        mask &= ~1;
    if (t2 == TRIGRAM_KANJI)
        mask &= ~2;
    if (t3 == TRIGRAM_KANJI)
        mask &= ~4;
    return mask;
}

// Takes the characters in the order of the mask bits, lowest bit first. Marks are only cleared
// here, never set.
void unmarkByMask(int32_t mask, std::initializer_list<OCR_CHAR*> chars)
{
    int bit = 0;
    for (OCR_CHAR* c : chars) {
        if (mask & (1 << bit))
            setMark(c, 0);
        ++bit;
    }
}

bool katakanaClass(const OCR_CHAR* c)
{
    return isKatakanaOrBar(firstIndex(c)) || firstCode(c) == kChoon;
}

// Readings that may stand for the prolonged sound mark in a horizontal line. The mark itself is
// included, so a correct reading can also be confirmed by a trigram.
bool dashCode(uint16_t code)
{
    return code == 0x2D || code == 0x88EA || code == kChoon || code == 0x8151 || code == 0x815C || code == 0x815D;
}

// The counterpart for lines that are not horizontal, where the mark is an upright stroke.
bool barCode(uint16_t code)
{
    return code == 0x7C || code == 0x8162 || code == 0x6C || code == 0x31 || code == 0x49 || code == 0x8250;
}

// What the walk remembers of a character when it first reached it.
struct Seen {
    POSTLIST at{};
    // These values are not updated when a rule changes the character, while firstIndex(at.ch)
    // gives the present reading. A dash turned into the sound mark therefore still has `katakana`
    // false and its old code.
    bool exists = false, katakana = false;
    uint16_t code = 0;
};

} // namespace

extern "C" {

// Hiragana take classes 0 to 82, katakana 83 to 168, the sound mark 169. A code without a class
// gives -1, for which the queries answer 0.
int32_t GetTrigramIndex(uint16_t c)
{
    switch (c) {
    case 0x815B: return 169;
    case 0x8141: case 0x8143: return 170;
    case 0x8142: return 171;
    case 0x28: case 0x8159: case 0x815D: case 0x8175: case 0x8179: return 177;
    case 0x29: case 0x815A: case 0x815C: case 0x815E: case 0x8176: case 0x817A: return 178;
    case 0x8145: return 179;
    default: break;
    }
    if ((c >= 0x824F && c <= 0x8258) || (c < 128 && isAsciiDigit(c)))
        return 173;
    if (c > 0x889E)
        return TRIGRAM_KANJI;
    if ((c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A) || (c < 128 && IsAlphabet(c)))
        return 176;
    if (c >= 0x829F && c <= 0x82F1)
        return c - 0x829F;
    // Code 0x837F is not used between the two katakana ranges, hence the offsets that differ by
    // one: 0x837E gives 145 and 0x8380 gives 146.
    if (c >= 0x8340 && c <= 0x837E)
        return c - 0x82ED;
    if (c >= 0x8380 && c <= 0x8396)
        return c - 0x82EE;
    return -1;
}

// Asks the file directly, without the exceptions that Trigram_kana makes.
int32_t Trigram_kana_index(int32_t first, int32_t second, int32_t third)
{
    return queryClasses(GetTrigramIndex(Index_to_code(first)), GetTrigramIndex(Index_to_code(second)),
                        GetTrigramIndex(Index_to_code(third)));
}

int32_t Trigram_kana(const POSTLIST* first, const POSTLIST* second, const POSTLIST* third)
{
    if (!first || !second || !third || !first->ch || !second->ch || !third->ch)
        return 0;
    const uint16_t a = firstCode(first->ch), b = firstCode(second->ch), c = firstCode(third->ch);
    const int32_t t1 = GetTrigramIndex(a), t2 = GetTrigramIndex(b), t3 = GetTrigramIndex(c);
    if (t1 < 0 || t2 < 0 || t3 < 0)
        return 0;
    // These endings count as no trigram whatever the file says, so they never clear a mark.
    if (c == 0x82EB || (a == 0x82CB && b == 0x82E8 && c == 0x82C9))
        return 0;
    return queryClasses(t1, t2, t3);
}

int32_t Unmark_trigram_kana(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& a, POSTLIST& b, POSTLIST& c) {
        unmarkByMask(Trigram_kana(&a, &b, &c), {a.ch, b.ch, c.ch});
    });
    return 1;
}

// Works on part of what Unmark_trigram_kana covers: all three characters must be katakana or the
// bar.
int32_t Unmark_trigram_katakana(POSTLIST* cursor)
{
    walkTriples(cursor, [](POSTLIST& a, POSTLIST& b, POSTLIST& c) {
        if (isKatakanaOrBar(firstIndex(a.ch)) && isKatakanaOrBar(firstIndex(b.ch)) && isKatakanaOrBar(firstIndex(c.ch)))
            unmarkByMask(Trigram_kana(&a, &b, &c), {a.ch, b.ch, c.ch});
    });
    return 1;
}

int32_t Unmark_and_Change_digits_alphabet(POSTLIST* cursor)
{
    const int32_t choon = CodeToIndex(kChoon);
    Seen pp, p;
    walkCharacters(cursor, [&](POSTLIST& at) {
        Seen c{at, true, katakanaClass(at.ch), firstCode(at.ch)};
        if (c.code && IsAlphabet(c.code))
            setMark(c.at.ch, 0);
        // Without line information the character is treated as part of a vertical line.
        const bool horizontal = at.line && at.line->nDirection == OCR_DIR_HORIZONTAL;
        auto middle = horizontal ? dashCode : barCode;
        if (pp.exists && pp.katakana && p.exists && middle(p.code) && (c.katakana || (c.code && IsSymb(c.code)))) {
            // Cases A and C: the middle character between katakana.
            if (const int32_t mask = Trigram_kana_index(firstIndex(pp.at.ch), choon, firstIndex(c.at.ch))) {
                // A marked character gets the sound mark as its first candidate and the trigram
                // clears the marks. An unmarked one keeps its first reading, and the sound mark
                // goes in as the second candidate.
                if (isMarked(p.at.ch)) {
                    PushIndex(&p.at, 0, choon);
                    unmarkByMask(mask, {pp.at.ch, p.at.ch, c.at.ch});
                } else {
                    PushIndex(&p.at, 1, choon);
                }
            }
        } else if (pp.exists && (pp.katakana || middle(pp.code)) && p.exists && p.katakana && middle(c.code)) {
            // Cases B and D: the bar after katakana.
            if (const int32_t mask = Trigram_kana_index(firstIndex(pp.at.ch), firstIndex(p.at.ch), choon)) {
                // In a line that is not horizontal the sound mark goes first even if the character
                // was unmarked.
                if (!horizontal || isMarked(c.at.ch)) {
                    PushIndex(&c.at, 0, choon);
                    unmarkByMask(mask, {pp.at.ch, p.at.ch, c.at.ch});
                } else {
                    PushIndex(&c.at, 1, choon);
                }
            }
        }
        // The shift comes after the changes and in this order; the other way round `pp` and `p`
        // would be the same character.
        pp = p;
        p = c;
        return true;
    });
    return 1;
}

int32_t ReUnmark_and_Change_digits_alphabet(POSTLIST* cursor, PAGEINFO* page)
{
    OCR_PAGE_IMAGE image;
    PreparePageImg(&image, page);
    const auto digitOrLetter = [](uint16_t code) {
        const int32_t type = code ? IsDig(code, nullptr) : 0;
        return type == POST_DIGIT_WIDE || type == POST_DIGIT_ASCII || (code && IsAlphabet(code));
    };
    Seen pp, p;
    walkCharacters(cursor, [&](POSTLIST& at) {
        Seen c{at, true, katakanaClass(at.ch), firstCode(at.ch)};
        // The middle character is judged once its successor is known, so the last one of the walk
        // is not recognized again. A missing `pp` has code 0, which is neither digit nor letter.
        if (p.exists && isMarked(p.at.ch) && page && (digitOrLetter(c.code) || digitOrLetter(pp.code))) {
            OCR_CHAR* ch = p.at.ch;
            bool qualifies = false;
            // One digit or letter among the candidates is enough to try again.
            for (int32_t i = 0; i < candidateCount(ch) && !qualifies; ++i)
                qualifies = digitOrLetter(IndexToCode(ch->Code[i]));
            if (qualifies) {
                OCR_CHAR copy = *ch;
                // The recognizer gets a copy cut off from the list, so its result reaches the real
                // character only through PushIndex.
                copy.lpNext = nullptr;
                recognize_kana_character(&image, &copy, 0, 15, 0);
                if (copy.nCandidate > 0)
                    PushIndex(&p.at, 0, IndexPatch(nMyRecogLanguage, copy.Code[0]));
                // The mark stays set even after a new reading, and also when the recognizer gave
                // no candidate.
                setMark(ch, 1);
            }
        }
        // The code is read afresh since the step above may have changed it. Coming last, this
        // clears the mark just set when 0x82AA stands between katakana and something else.
        if (pp.exists && pp.katakana && p.exists && firstCode(p.at.ch) == 0x82AA && !c.katakana)
            setMark(p.at.ch, 0);
        pp = p;
        p = c;
        return true;
    });
    return 1;
}

} // extern "C"
