#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rechecktest::EnginePageTest;

std::string expertCalls;

// Stand-ins: the experts note their mode and read a 'C' request as 's'; the
// Latin reader answers the byte the test stored in eval_status; the symbol
// reader answers -21.
int experts(OCR_PAGE_IMAGE*, OCR_CHAR* ch, int vertical, int mode, int)
{
    expertCalls += static_cast<char>(mode);
    expertCalls += vertical ? 'v' : 'h';
    if (mode == 'C')
        ch->Code[0] = -'s';
    return 1;
}
int latinReader(OCR_PAGE_IMAGE*, OCR_CHAR* ch, int, int) { return ch->eval_status ? ch->eval_status : 64; }
int symbolReader(OCR_PAGE_IMAGE*, OCR_CHAR* ch)
{
    ch->Code[0] = -21;
    return 1;
}

class AlphaNumeric : public EnginePageTest {
protected:
    void useEngines(RECOG_ENGINES& engines) override
    {
        engines.recognize_english_by_experts = experts;
        engines.recognize_english_character = latinReader;
        engines.recognize_symbol_character = symbolReader;
    }
    void SetUp() override
    {
        EnginePageTest::SetUp();
        expertCalls.clear();
    }
    // A settled line spelling the text ('#' an ideograph), 20 px pitch, 30 high.
    static OCR_LINE* text(const std::string& s, int direction = OCR_DIR_HORIZONTAL)
    {
        OCR_LINE* l = makeLine({}, direction);
        OCR_CHAR** tail = &l->lpChar;
        int x = 0;
        for (char ch : s) {
            OCR_CHAR* c = makeChar(x, 10, x + 15, 39, ch == '#' ? 600 : -ch);
            c->nType = ch == '#' ? 1 : 4;
            c->cMark = 32;
            *tail = c;
            tail = &c->lpNext;
            x += 20;
        }
        l->nPresentHigh = 30;
        return l;
    }
    static std::string spelled(const OCR_LINE* l)
    {
        std::string out;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            out += c->Code[0] > 0 ? '#' : c->Code[0] >= -127 ? static_cast<char>(-c->Code[0]) : '?';
        return out;
    }
    OCR_SUBBLOCK* run(OCR_LINE* l, int threshold = 25)
    {
        OCR_SUBBLOCK* s = subBlock({l}, 0x47);
        s->cap_threshold = threshold;
        s->nCharSize = 30;
        EXPECT_EQ(process_alpha_numeric_per_sblk(&image_, s), 1);
        return s;
    }
    OCR_PAGE_IMAGE image_{};
};

TEST_F(AlphaNumeric, LettersAgainstDigitsByContext)
{
    struct Case {
        const char* in;
        const char* out;
    } const cases[] = {
        {"a0b", "a0b"},         // three characters are left alone
        {"a0bc", "aObc"},       {"ab5c", "ab5c"},       {"1234S", "12345"},     {"l234", "1234"},
        {"lnfo", "lnfo"},       {"g999", "9999"},       {"No5#", "No5#"},       {"12O4", "1204"},
        {"x1yz", "xlyz"},       {"I234", "1234"},       {"2Z34", "2234"},       {"Zabc", "Zabc"},
        {"##o##", "##0##"},     {"s1234", "51234"},     {"z1234", "21234"},    {"s123", "s123"},       {"ABgD", "ABgD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        OCR_LINE* l = text(c.in);
        OCR_SUBBLOCK* s = run(l);
        EXPECT_EQ(spelled(l), c.out);
        subblock_free(s);
    }
    EXPECT_EQ(process_alpha_numeric_per_sblk(&image_, nullptr), 1);
}

TEST_F(AlphaNumeric, PunctuationByPositionInHorizontalLines)
{
    // Neighbours 'A' and 'B' (or ideographs) 10..39; band thirds at 19 and 29.
    struct Case {
        const char* what;
        int code;
        int top, bottom, width;
        char neighbours; // 'A' letters, '#' ideographs, 's' short letters, '-' none after
        int direction;
        int type;
        std::vector<int> codes;
    } const cases[] = {
        {"stop high: apostrophe", -8, 12, 16, 5, 'A', OCR_DIR_HORIZONTAL, 2, {-39, -8}},
        {"stop low between letters", -8, 33, 37, 5, 'A', OCR_DIR_HORIZONTAL, 2, {-46, -24, -8}},
        {"stop low, far ideographs", -8, 33, 37, 5, 'W', OCR_DIR_HORIZONTAL, 2, {-24, -46, -8}},
        {"stop low and tall: comma", -8, 30, 38, 4, 'A', OCR_DIR_HORIZONTAL, 2, {-3, -24, -8}},
        {"stop in the middle", -8, 20, 26, 5, 'A', OCR_DIR_HORIZONTAL, 2, {-8, -24, -39}},
        {"ideographic stop high: degree", -1, 10, 15, 6, 'A', OCR_DIR_HORIZONTAL, 2, {-25, -1}},
        {"ideographic stop low", -1, 33, 38, 6, '#', OCR_DIR_HORIZONTAL, 2, {-1, -25, -111}},
        {"comma between letters", -3, 33, 38, 5, 'A', OCR_DIR_HORIZONTAL, 2, {-44, -3, -39}},
        {"comma between ideographs", -3, 33, 38, 5, '#', OCR_DIR_HORIZONTAL, 2, {-3, -44, -39}},
        {"comma at the line end", -3, 33, 38, 5, '-', OCR_DIR_HORIZONTAL, 2, {-3}},
        {"short neighbours: no band", -8, 12, 16, 5, 's', OCR_DIR_HORIZONTAL, 2, {-8}},
        {"vertical line untouched", -8, 12, 16, 5, 'A', OCR_DIR_VERTICAL, 2, {-8}},
        {"not a symbol", -8, 12, 16, 5, 'A', OCR_DIR_HORIZONTAL, 1, {-8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool ideographs = c.neighbours == '#' || c.neighbours == 'W';
        const int gap = c.neighbours == 'W' ? 60 : 0;
        OCR_CHAR* prev = makeChar(0, 10, 29, 39, ideographs ? 600 : -'A');
        OCR_CHAR* mark = makeChar(32 + gap / 2, c.top, 32 + gap / 2 + c.width - 1, c.bottom, c.code);
        mark->nType = c.type;
        mark->cMark = 32;
        prev->lpNext = mark;
        if (c.neighbours == 's') {
            prev->coord.top = 25;
            prev->nHeight = 15;
        }
        if (c.neighbours != '-') {
            OCR_CHAR* next = makeChar(40 + gap, c.neighbours == 's' ? 25 : 10, 69 + gap, 39, ideographs ? 601 : -'B');
            mark->lpNext = next;
        }
        OCR_LINE* l = makeLine({prev}, c.direction);
        l->nPresentHigh = 30;
        OCR_SUBBLOCK* s = run(l);
        EXPECT_EQ(codes(mark), c.codes);
        subblock_free(s);
    }
}

TEST_F(AlphaNumeric, LatinRereadsStrokesAndIsolatedMarks)
{
    // Experts: every unsettled Latin reading ('E'), an ideograph with a Latin
    // candidate between two Latin readings ('C', its answer upper-cased).
    OCR_LINE* l = text("a#b");
    OCR_CHAR* mid = l->lpChar->lpNext;
    mid->Code[1] = -'s';
    mid->nCandidate = 2;
    for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
        c->cMark = 16;
    OCR_SUBBLOCK* s = run(l);
    EXPECT_EQ(expertCalls, "EhChEh");
    EXPECT_EQ(mid->Code[0], -'S');
    subblock_free(s);

    // A blank between Latin readings is never re-read: the one a repair puts
    // after a word has the word's last rectangle, and its re-read came back
    // as that letter again ("FAT T"). It still counts as Latin context: the
    // ideograph between it and a letter is re-read.
    expertCalls.clear();
    l = text("ab #c");
    for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
        c->cMark = 16;
        c->nCandidate = 2;
        c->Code[1] = -'s';
    }
    s = run(l);
    EXPECT_EQ(expertCalls, "EhEhChEh");
    EXPECT_EQ(spelled(l), "ab Sc");
    subblock_free(s);

    // Settled characters are not re-read.
    expertCalls.clear();
    s = run(text("a#b"));
    EXPECT_EQ(expertCalls, "");
    subblock_free(s);

    // A column-like letter read again as another column-like letter.
    l = text("#l#");
    l->lpChar->lpNext->eval_status = 'I';
    s = run(l);
    EXPECT_EQ(codes(l->lpChar->lpNext), (std::vector<int>{-'I', -'l'}));
    subblock_free(s);
    l = text("#l#");
    l->lpChar->lpNext->eval_status = 'a';
    s = run(l);
    EXPECT_EQ(codes(l->lpChar->lpNext), (std::vector<int>{-'l'}));
    subblock_free(s);

    // A wide 'l' between ideographs in a vertical line is a horizontal stroke.
    l = text("#l#", OCR_DIR_VERTICAL);
    OCR_CHAR* bar = l->lpChar->lpNext;
    bar->coord = OCR_COORDINATE{0, 50, 40, 55};
    s = run(l);
    EXPECT_EQ(codes(bar), (std::vector<int>{-7, -7, -9, -'l'}));
    EXPECT_EQ(std::vector<int>(bar->Distance, bar->Distance + 4), (std::vector<int>{2000, 2010, 2030, 2040}));
    subblock_free(s);

    // An isolated narrow '@' right of its successor in a vertical line goes to
    // the symbol reader and is marked Latin.
    l = text("#@#", OCR_DIR_VERTICAL);
    OCR_CHAR* at = l->lpChar->lpNext;
    at->coord = OCR_COORDINATE{50, 40, 55, 45};
    l->lpChar->lpNext->lpNext->coord.left = 0;
    s = run(l);
    EXPECT_EQ(at->Code[0], -21);
    EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, at->attri, nullptr), 7);
    subblock_free(s);
}

} // namespace
