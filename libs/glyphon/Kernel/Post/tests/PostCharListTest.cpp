/*
 * Edits linked lists of OCR_CHAR records and checks each edit by reading the list back as a
 * string. chain turns a text into records, text turns records into a string again, and nth finds
 * the record at a place. The first test works on one list from start to end, so each expected
 * string builds on the step before. The second does the same with a line record, first merging two
 * of its characters and then splitting the line.
 */
#include "libs/glyphon/Kernel/Post/PostChg.h"
#include "libs/glyphon/Kernel/Post/PostGeo.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PostCharList : public kerneltest::PoolsTest {
protected:
    // A chain of records whose first candidates spell the text.
    static OCR_CHAR* chain(const std::string& text)
    {
        OCR_CHAR* head = nullptr;
        // tail is the link to fill next: head itself at first, then the lpNext of the newest
        // record. An empty text therefore returns null.
        OCR_CHAR** tail = &head;
        for (char c : text) {
            // The letter is stored negated, 'a' as -97, and text negates it back.
            OCR_CHAR* ch = makeChar(0, 0, 10, 10, -c);
            *tail = ch;
            tail = &ch->lpNext;
        }
        return head;
    }
    static std::string text(const OCR_CHAR* ch)
    {
        std::string out;
        for (; ch; ch = ch->lpNext)
            out += static_cast<char>(-ch->Code[0]);
        return out;
    }
    static OCR_CHAR* nth(OCR_CHAR* ch, int n)
    {
        // There is no check for the end. On four records n = 4 still gives null, but n = 5 would
        // read through that null.
        while (n-- > 0)
            ch = ch->lpNext;
        return ch;
    }
};

TEST_F(PostCharList, EditsRuns)
{
    OCR_CHAR* head = chain("abcd");
    EXPECT_EQ(CountOcrCharNum(head), 4);
    EXPECT_EQ(CountOcrCharNum(nullptr), 0);

    struct Copy {
        const char* what;
        int n;        // DuplicateOcrChar count; -1: copy up to `stop`
        int stop;     // place of the stop record; -1 none, 9 a record of another chain
        int32_t result;
        const char* copied;
    } const copies[] = {
        {"first two", 2, 0, 1, "ab"},   {"the whole chain", 4, 0, 1, "abcd"}, {"more than there are", 5, 0, 0, ""},
        {"none", 0, 0, 0, ""},          {"up to c", -1, 2, 1, "ab"},         {"to the end", -1, -1, 1, "abcd"},
        {"stop is first", -1, 0, 0, ""}, {"stop elsewhere", -1, 9, 0, ""},
    };
    OCR_CHAR* other = chain("z");
    for (const Copy& c : copies) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* copy = nullptr;
        const OCR_CHAR* stop = c.stop == 9 ? other : c.stop < 0 ? nullptr : nth(head, c.stop);
        // A count of 0 or more tests the counting copy, and -1 the copy that ends before the stop
        // record. Rows with result 0 also expect no copy at all, so "more than there are" must not
        // leave a partial one.
        const int32_t result = c.n >= 0 ? DuplicateOcrChar(head, &copy, c.n) : DuplicateOcrChar2(head, stop, &copy);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(text(copy), c.copied);
        // The call keeps the record it is given and drops those behind it, so one record is left
        // for char_free.
        DeleteOcrCharToTail(&copy, copy);
        if (copy)
            char_free(copy);
    }

    ASSERT_EQ(InsertNextOcrChar(nth(head, 1), chain("xy")), 1);
    EXPECT_EQ(text(head), "abxycd");
    ASSERT_EQ(DeleteNextOcrChar(nth(head, 1)), 1);
    EXPECT_EQ(text(head), "abycd");
    // Place 4 is the d of "abycd"; nothing follows it, so nothing is deleted.
    EXPECT_EQ(DeleteNextOcrChar(nth(head, 4)), 0);
    // The head goes in by address because replacing the first record changes where the list
    // begins.
    ASSERT_EQ(OverlappedOcrChar(&head, head, chain("z")), 1);
    EXPECT_EQ(text(head), "zbycd");
    EXPECT_EQ(OverlappedOcrChar(&head, other, chain("q")), 0);
    ASSERT_EQ(OverlappedNextOcrChar(nth(head, 1), chain("w")), 1);
    EXPECT_EQ(text(head), "zbwcd");
    EXPECT_EQ(DeleteOcrCharToTail(&head, nth(head, 2)), 1);
    EXPECT_EQ(text(head), "zbw");
    // A record of another list deletes nothing, yet the result is 1, so the result alone does not
    // tell that records were removed.
    EXPECT_EQ(DeleteOcrCharToTail(&head, other), 1);
    EXPECT_EQ(text(head), "zbw");
    EXPECT_EQ(AppendOcrToTail(head, chain("q")), 1);
    EXPECT_EQ(text(head), "zbwq");

    OCR_LINE line{};
    EXPECT_EQ(InsertOcrCharInOneLine(&line, other), 0);
    line.lpChar = head;
    EXPECT_EQ(CountOcrLineCharNum(&line), 4);
    OCR_CHAR* copy = nullptr;
    ASSERT_EQ(DuplicateToEndOfLine(&line, &copy), 1);
    EXPECT_EQ(text(copy), "zbwq");
    EXPECT_NE(copy, head);
    EXPECT_EQ(InsertOcrCharInOneLine(&line, copy), 1);
    EXPECT_EQ(CountOcrLineCharNum(&line), 8);
}

TEST_F(PostCharList, MergesAndSplitsLines)
{
    OCR_LINE* line = line_alloc();
    ASSERT_FALSE(OCR_ALLOC_FAILED(line));
    line->lpChar = chain("abcde");
    OCR_CHAR* a = line->lpChar;
    // The second box reaches further right (40 against 10) and higher (-5 against 0) than the
    // first, so the merged box must take both edges from it.
    a->lpNext->coord = a->lpNext->ori_coord = OCR_COORDINATE{20, -5, 40, 8};
    GEO_merge_with_next_characters(a, 2, 0);
    EXPECT_EQ(text(line->lpChar), "acde");
    EXPECT_EQ(a->coord.right, 40);
    EXPECT_EQ(a->coord.top, -5);
    EXPECT_EQ(a->ori_coord.right, 40);
    EXPECT_EQ(a->nType, 2);
    GEO_merge_with_next_characters(nth(a, 3), 1, 0); // the last: nothing
    EXPECT_EQ(text(line->lpChar), "acde");

    struct Split {
        int after, upTo; // places; -1 none
        int32_t result;
        const char* old;
        const char* moved;
    } const splits[] = {
        {-1, 0, 0, "acde", ""}, // up to without after
        {1, 2, 1, "ace", "d"},  // a c | d | e
        {0, -1, 1, "a", "ce"},
        {-1, -1, 1, "", "a"},
    };
    // The rows share one line and count places in what the row before left: "acde" becomes "ace",
    // then "a", then "".
    for (const Split& s : splits) {
        SCOPED_TRACE(s.old);
        OCR_CHAR* after = s.after < 0 ? nullptr : nth(line->lpChar, s.after);
        OCR_CHAR* upTo = s.upTo < 0 ? nullptr : nth(line->lpChar, s.upTo);
        const std::string before = text(line->lpChar);
        // The split-off part goes directly behind the line, so the former next line must end up
        // one step further on.
        OCR_LINE* oldNext = line->lpNext;
        ASSERT_EQ(PostSplitLine(line, after, upTo), s.result);
        if (s.result == 1) {
            EXPECT_EQ(text(line->lpChar), s.old);
            EXPECT_EQ(text(line->lpNext->lpChar), s.moved);
            EXPECT_EQ(line->lpNext->lpNext, oldNext);
        } else {
            EXPECT_EQ(text(line->lpChar), before);
        }
    }
    OCR_CHAR* stranger = chain("z");
    line->lpChar = chain("xy");
    EXPECT_EQ(PostSplitLine(line, stranger, nullptr), 0);
    EXPECT_EQ(PostSplitLine(nullptr, nullptr, nullptr), 0);
}

} // namespace
