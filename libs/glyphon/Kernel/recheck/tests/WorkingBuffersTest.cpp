/*
 * Builds small pages by hand, runs the recheck helpers on them and compares the lists and records
 * that come out. Characters hang from lines through lpNext, lines from a sub-block, and the
 * helpers edit or read those lists in place. Blank insertion and removal change the lists, while a
 * recording pass copies them into a buffer that has to be prepared first. Some tests set the
 * global nDudoLanguage before they call a helper. Smaller tables pin down the code classes and the
 * typical error.
 */
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/recheck/WorkingBuffers.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rechecktest::PageTest;

class WorkingBuffers : public PageTest {
protected:
    // A line of 20-px ideographs (type 1) starting at each of the lefts.
    static OCR_LINE* lineAt(int top, std::initializer_list<int> lefts)
    {
        OCR_LINE* l = makeLine({});
        // The tail points at the link to fill next, so the first character lands in lpChar and
        // later ones in lpNext without a special case.
        OCR_CHAR** tail = &l->lpChar;
        for (int left : lefts) {
            OCR_CHAR* c = makeChar(left, top, left + 19, top + 19, 500);
            c->nType = 1;
            *tail = c;
            tail = &c->lpNext;
        }
        return l;
    }
    // The line as text: '_' a temporary blank, '#' any other character.
    static std::string shape(const OCR_LINE* l)
    {
        std::string out;
        // Both conditions are needed for '_': a character with code -32 but another work_mark is
        // drawn as '#', so only inserted blanks show up.
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            out += c->work_mark == 1 && c->Code[0] == -32 ? '_' : '#';
        return out;
    }
};

TEST_F(WorkingBuffers, TemporaryBlanksHeadEveryLineAndFillWideGaps)
{
    nDudoLanguage = DUDO_CODEPAGE_GB;
    // Lefts step by 25 px; the tenth character ends at 235 + 19 = 254 and the next starts at 600,
    // which leaves the one wide gap.
    OCR_LINE* first = lineAt(0, {10, 35, 60, 85, 110, 135, 160, 185, 210, 235, 600, 625});
    OCR_LINE* second = lineAt(40, {700, 725, 750, 775, 800, 825, 850, 875});
    OCR_SUBBLOCK* s = subBlock({first, second}, 0x40);
    ASSERT_EQ(AddBlankCharacterForSpellingCheck(s), 1);
    // The expected shapes hold only while this limit lies between the normal spacing and the wide
    // gap, so the assertions check it before the shapes are compared.
    const int limit = 5 * s->AvgPara.avg_pitch;
    ASSERT_GT(limit, 0);
    ASSERT_LT(limit, 600 - 254) << "the wide gap must exceed the limit";
    EXPECT_EQ(shape(first), "_##########_##");
    EXPECT_EQ(shape(second), "__########") << "a line starting past the limit gets a second blank";
    // 12 characters and 2 blanks on the first line, 8 and 2 on the second: 14 + 10 = 24.
    EXPECT_EQ(GetNumberOfCharacterInSubblock(s), 24);

    // A replaced character goes with the blanks; the others keep their order.
    first->lpChar->lpNext->lpNext->nType = 8;
    // The inserted blank still heads the line here, so the first real character is one link
    // further on, and the one given type 8 is the second.
    OCR_CHAR* kept = first->lpChar->lpNext;
    EXPECT_EQ(RemoveBlankCharacterForSpellingCheck(s), 1);
    // Taking out the blanks leaves the type 8 character in place, so all 12 remain until the next
    // call drops it.
    EXPECT_EQ(shape(first), "############");
    EXPECT_EQ(RemoveRedundantResult(s), 1);
    EXPECT_EQ(shape(first), "###########");
    EXPECT_EQ(first->lpChar, kept);
    // 11 characters are left on the first line and 8 on the second.
    EXPECT_EQ(GetNumberOfCharacterInSubblock(s), 19);
    EXPECT_EQ(AddBlankCharacterForSpellingCheck(nullptr), 1);
    EXPECT_EQ(RemoveBlankCharacterForSpellingCheck(nullptr), 0);
    EXPECT_EQ(RemoveRedundantResult(nullptr), 0);
    subblock_free(s);
}

TEST_F(WorkingBuffers, RecordsCarryTheEvidenceOfEachReading)
{
    nDudoLanguage = DUDO_CODEPAGE_BIG5;
    struct Case {
        const char* what;
        int dataType;
        // Codes from -33 to -126 are the negated ASCII value, so -97 reads as 'a'; positive codes
        // are ideographs.
        int code;
        int confirm;
        int fixedMark;
        int neighbourCode; // code of both neighbours; 0 none
        int doubtful;
        // Goes into part_count. In these rows the flag appears when both hex digits are equal and
        // not zero (0x22, 0xFF), and not for 0x23 or 0xF0.
        int mergeCounts;
        int distance;
        uint32_t flags;
        // Differs from code only in the '*' row, where the record gets -94 while the character
        // itself keeps -42.
        int recordCode;
        char ascii;
    } const cases[] = {
        {"Latin '*' rejected as '^'", 7, -42, 0, 0, 0, 0, 0, 0, WCF_REJECTED, -94, '^'},
        {"Latin '^' rejected", 7, -94, 0, 0, 0, 0, 0, 0, WCF_REJECTED, -94, '^'},
        {"Latin letter", 7, -97, 0, 0, 0, 0, 0, 0, 0, -97, 'a'},
        {"settled Latin-like ideograph", 0x40, 3, 32, 0, 0, 0, 0, 0, WCF_LATIN_LIKE | WCF_CHINGLISH, 3, ' '},
        {"settled ideograph", 0x40, 5000, 32, 0, 0, 1, 0, 5000, WCF_CJK_FIRM, 5000, ' '},
        {"fixed between ideographs", 0x40, 5000, 0, 1, 600, 1, 0, 5000, WCF_CJK_FIRM, 5000, ' '},
        {"fixed beside a letter", 0x40, 5000, 0, 1, -65, 1, 0, 5000, 0, 5000, ' '},
        {"fixed beside blanks", 0x40, 5000, 0, 1, -32, 1, 0, 5000, WCF_CJK_FIRM, 5000, ' '},
        {"unmarked, close", 0x40, 5000, 0, 0, 0, 0, 0, 100, WCF_UNMARKED | WCF_LOW_DISTANCE, 5000, ' '},
        {"merge counts 0x23", 0x40, 5000, 0, 0, 0, 1, 0x23, 5000, 0, 5000, ' '},
        {"merge counts 0x22", 0x40, 5000, 0, 0, 0, 1, 0x22, 5000, WCF_LATIN_PIECES, 5000, ' '},
        {"merge counts 0xFF", 0x40, 5000, 0, 0, 0, 1, 0xFF, 5000, WCF_LATIN_PIECES, 5000, ' '},
        {"merge counts 0xF0", 0x40, 5000, 0, 0, 0, 1, 0xF0, 5000, 0, 5000, ' '},
        {"blank is a symbol", 0x40, -32, 0, 0, 0, 0, 0, 0, WCF_SYMBOL, -32, ' '},
        {"ideographic comma", 0x40, -2, 0, 0, 0, 0, 0, 0, WCF_SYMBOL, -2, '.'},
        {"kernel symbol -12", 0x40, -12, 0, 0, 0, 0, 0, 0, WCF_CHINGLISH, -12, ' '},
        {"'#' is no symbol", 0x40, -35, 0, 0, 0, 0, 0, 0, 0, -35, '#'},
        {"code -127 has no entry", 0x40, -127, 0, 0, 0, 0, 0, 0, 0, -127, ' '},
        {"code -300", 0x40, -300, 0, 0, 0, 0, 0, 0, 0, -300, ' '},
        {"code 0", 0x40, 0, 0, 0, 0, 0, 0, 0, WCF_SYMBOL, 0, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* ch = makeChar(30, 0, 49, 19, c.code);
        ch->nType = 1;
        ch->cMark = static_cast<int8_t>(c.confirm);
        ch->fixed_mark = static_cast<uint8_t>(c.fixedMark);
        ch->part_count = static_cast<uint8_t>(c.mergeCounts);
        ch->Distance[0] = c.distance;
        set_attribute(OCR_ATTR_DOUBTFUL, ch->attri, c.doubtful);
        OCR_LINE* line = makeLine({ch});
        // With neighbours the line becomes before, ch, after, which moves the record of ch from
        // index 0 to index 1.
        if (c.neighbourCode != 0) {
            OCR_CHAR* before = makeChar(0, 0, 19, 19, c.neighbourCode);
            before->lpNext = ch;
            line->lpChar = before;
            ch->lpNext = makeChar(60, 0, 79, 19, c.neighbourCode);
        }
        // Four more ideographs make the typical error 1000.
        OCR_LINE* other = makeLine({});
        for (int i = 0; i < 4; ++i) {
            OCR_CHAR* o = makeChar(30 * i, 40, 30 * i + 19, 59, 700);
            o->nType = 1;
            // A distance of 5000 is left out of the typical error, so rows with that value do not
            // pull the mean away from these four.
            o->Distance[0] = 1000;
            o->lpNext = other->lpChar;
            other->lpChar = o;
        }
        line->lpNext = other;
        OCR_SUBBLOCK* s = subBlock({line}, c.dataType);
        WORK_CHAR* chars = nullptr;
        WORK_WORD* words = nullptr;
        // Recording writes into the buffer allocated here, so this call has to come first and
        // succeed.
        ASSERT_EQ(PrepareWorkingBufferForRecognitionResult(s, &chars, &words), 1);
        ASSERT_NE(chars, nullptr);
        ASSERT_NE(words, nullptr);
        int count = -1;
        ASSERT_EQ(RecordRecognitionResultToWorkingBuffer(s, chars, &count), 1);
        EXPECT_EQ(count, GetNumberOfCharacterInSubblock(s));
        const WORK_CHAR& w = chars[c.neighbourCode != 0 ? 1 : 0];
        EXPECT_EQ(w.char_, ch);
        EXPECT_EQ(w.flags, c.flags);
        EXPECT_EQ(w.code, c.recordCode);
        EXPECT_EQ(w.ascii, c.ascii);
        EXPECT_EQ(ch->Code[0], c.code) << "the character keeps its code";
        EXPECT_EQ(w.rect[0], 30);
        EXPECT_EQ(w.rect[3], 19);
        EXPECT_EQ(w.link, -1);
        EXPECT_EQ(w.word_no, -1);
        // There are 5 characters without neighbours and 7 with them, so this reads an entry that
        // exists but was not filled, and it must still be null.
        EXPECT_EQ(chars[count].char_, nullptr) << "nothing past the last record";
        // The records point at characters of the sub-block, so they are checked and released
        // before the sub-block goes.
        OCR_free(chars);
        OCR_free(words);
        subblock_free(s);
    }
    int count = 0;
    WORK_CHAR one{};
    EXPECT_EQ(RecordRecognitionResultToWorkingBuffer(nullptr, &one, &count), 0);
    EXPECT_EQ(PrepareWorkingBufferForRecognitionResult(nullptr, nullptr, nullptr), 0);
}

TEST_F(WorkingBuffers, ABufferIsNeverFilledPastItsEnd)
{
    nDudoLanguage = DUDO_CODEPAGE_GB;
    // 40 empty lines: room for 32 records, then every line gets a blank.
    OCR_SUBBLOCK* s = subBlock({});
    OCR_LINE** tail = &s->lpLine;
    for (int i = 0; i < 40; ++i) {
        *tail = makeLine({});
        tail = &(*tail)->lpNext;
    }
    WORK_CHAR* chars = nullptr;
    // A null third argument asks for the character buffer alone.
    ASSERT_EQ(PrepareWorkingBufferForRecognitionResult(s, &chars, nullptr), 1);
    ASSERT_NE(chars, nullptr);
    // Blanks are added after the buffer was sized on purpose: the list then holds more characters
    // than there is room for.
    AddBlankCharacterForSpellingCheck(s);
    EXPECT_EQ(GetNumberOfCharacterInSubblock(s), 40);
    int count = 0;
    EXPECT_EQ(RecordRecognitionResultToWorkingBuffer(s, chars, &count), 1);
    // The count tells how many records were written, not how many characters exist: 8 of the 40
    // are left out and the call still returns 1.
    EXPECT_EQ(count, 32);
    OCR_free(chars);
    subblock_free(s);
}

TEST_F(WorkingBuffers, CodeClasses)
{
    struct Ascii {
        int code;
        char ascii;
    } const asciis[] = {{-126, '~'}, {-33, '!'}, {-32, ' '}, {-127, ' '}, {-2, '.'}, {-3, '.'}, {-8, '.'},
                        {-10, '.'},  {-24, '.'}, {-4, ' '},  {0, ' '},    {500, ' '}};
    for (const Ascii& a : asciis)
        EXPECT_EQ(GetValidAsciiCode(a.code), a.ascii) << a.code;

    const std::string thin = "!'(),-.1:;I[]^_fijlrt{|}~`";
    // The argument is a plain ASCII value here, not a negated code. The loop runs past both ends
    // of the ASCII range, where the answer must be 0.
    for (int b = -5; b < 140; ++b)
        EXPECT_EQ(BeThinEnglish(b), b > 0 && b < 128 && thin.find(static_cast<char>(b)) != std::string::npos) << b;

    // The same code can change class with the code page: 3 is in both classes on page 0 and in
    // neither on page 3. The two classes are also independent, as 6787 and 114 on their pages
    // show.
    struct Class {
        int code;
        int codePage;
        int englishLike;
        int chinglish;
    } const classes[] = {
        {3, 0, 1, 1},      {19365, 0, 1, 0},  {19367, 0, 0, 0},  {6787, 1, 1, 0},   {565, 1, 1, 1},
        {564, 1, 0, 0},    {7800, 2, 1, 0},   {134, 2, 1, 1},    {114, 2, 0, 1},    {2136, 2, 0, 1},
        {8442, 3, 1, 1},   {3, 3, 0, 0},      {-11, 0, 0, 1},    {-14, 2, 0, 1},    {-15, 1, 0, 0},
        {-12, 7, 0, 0},    {3, 255, 0, 0},
    };
    for (const Class& c : classes) {
        SCOPED_TRACE(::testing::Message() << c.code << " on " << c.codePage);
        EXPECT_EQ(BeEnglishLike(c.code, c.codePage), c.englishLike);
        EXPECT_EQ(BeChinglish(c.code, c.codePage), c.chinglish);
    }
}

TEST_F(WorkingBuffers, TypicalErrorOfASubBlock)
{
    struct Case {
        const char* what;
        std::vector<int> errors;
        // Fewer than three usable errors give 0, and three to eight give the mean, such as 1600 /
        // 8 = 200. With nine, five values from 1000 to 1190 share the fullest bin and the result
        // is 1000, not their mean of 1090.
        int typical;
    } const cases[] = {
        {"two", {100, 300}, 0},
        {"three: the mean", {100, 300, 500}, 300},
        {"eight: the mean", {100, 100, 100, 100, 100, 100, 100, 900}, 200},
        {"nine: the densest bin", {1000, 1010, 1100, 1150, 1190, 200, 4000, 4100, 300}, 1000},
        {"settled, other types, 5000 and negative skipped", {100, 300, 500, -1000, 5000}, 300},
        {"ties: the last bin", {400, 400, 400, 400, 400, 1400, 1400, 1400, 1400, 1400}, 1400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_LINE* line = makeLine({});
        OCR_CHAR** tail = &line->lpChar;
        for (int e : c.errors) {
            OCR_CHAR* ch = makeChar(0, 0, 19, 19, 600);
            ch->nType = 1;
            ch->Distance[0] = e;
            *tail = ch;
            tail = &ch->lpNext;
        }
        // This character and the Latin one below must not count. If they did, the first case would
        // have four errors and a mean of 2100 instead of 0.
        OCR_CHAR* settled = makeChar(0, 0, 19, 19, 600);
        settled->nType = 1;
        settled->cMark = 32;
        settled->Distance[0] = 4000;
        OCR_CHAR* latin = makeChar(0, 0, 19, 19, -65);
        latin->nType = 4;
        latin->Distance[0] = 4000;
        settled->lpNext = latin;
        *tail = settled;
        OCR_SUBBLOCK* s = subBlock({line}, 0x40);
        int typical = -1;
        EXPECT_EQ(get_average_error_count_per_sblk(s, &typical), 1);
        EXPECT_EQ(typical, c.typical);
        OCR_BLOCK* b = block({s});
        // Reset so that a call which leaves the output alone cannot pass on the value from the
        // sub-block.
        typical = -1;
        EXPECT_EQ(get_average_error_count_per_block(b, &typical), 1);
        EXPECT_EQ(typical, c.typical);
        block_free(b);
    }
}

} // namespace
