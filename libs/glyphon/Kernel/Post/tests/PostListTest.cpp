#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/PostList.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

// A page built from a description: blocks split by '/', sub-blocks by ';',
// each sub-block "k:" (h, v or p for a picture) then lines split by '|'.
// Each character is a letter whose first candidate is its single-byte index.
class Page {
public:
    explicit Page(const std::string& text)
    {
        OCR_BLOCK** nextBlock = &head_;
        size_t start = 0;
        for (;;) {
            const size_t end = text.find('/', start);
            OCR_BLOCK& block = blocks_.emplace_back();
            *nextBlock = &block;
            nextBlock = &block.lpNext;
            addSubBlocks(block, text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    OCR_BLOCK* first() const { return head_; }

    // A cursor standing on the character of the letter.
    POSTLIST at(char letter) const
    {
        POSTLIST c{};
        c.first = head_;
        for (OCR_BLOCK* b = head_; b; b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                    for (OCR_CHAR* ch = l->lpChar; ch; ch = ch->lpNext)
                        if (ch->Code[0] == -letter) {
                            c.block = b, c.subblock = s, c.line = l, c.ch = ch;
                            return c;
                        }
        return c;
    }

private:
    void addSubBlocks(OCR_BLOCK& block, const std::string& text)
    {
        OCR_SUBBLOCK** next = &block.lpSubBlock;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(';', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string part = text.substr(start, end - start);
            OCR_SUBBLOCK& sb = subblocks_.emplace_back();
            sb.nKind = part[0] == 'p' ? 0 : part[0];
            *next = &sb;
            next = &sb.lpNext;
            OCR_LINE** nextLine = &sb.lpLine;
            size_t ls = 2;
            while (ls <= part.size()) {
                size_t le = part.find('|', ls);
                if (le == std::string::npos)
                    le = part.size();
                OCR_LINE& line = lines_.emplace_back();
                line.nDirection = sb.nKind;
                *nextLine = &line;
                nextLine = &line.lpNext;
                OCR_CHAR** nextCh = &line.lpChar;
                for (size_t i = ls; i < le; ++i) {
                    OCR_CHAR& ch = chars_.emplace_back();
                    ch.nCandidate = 1;
                    ch.Code[0] = -part[i];
                    *nextCh = &ch;
                    nextCh = &ch.lpNext;
                }
                ls = le + 1;
            }
            start = end + 1;
        }
    }

    OCR_BLOCK* head_ = nullptr;
    std::deque<OCR_BLOCK> blocks_;
    std::deque<OCR_SUBBLOCK> subblocks_;
    std::deque<OCR_LINE> lines_;
    std::deque<OCR_CHAR> chars_;
};

char letterOf(const POSTLIST& c)
{
    return c.ch ? static_cast<char>(-c.ch->Code[0]) : '$';
}

std::string forward(const Page& page)
{
    POSTLIST c{};
    InitPostList(&c, page.first());
    std::string out;
    for (int guard = 0; PickCh_(&c) == 1 && guard < 100; ++guard) {
        out += letterOf(c);
        c.ch = c.ch->lpNext;
    }
    return out;
}

std::string forwardWithEol(const Page& page)
{
    POSTLIST c{};
    InitPostList(&c, page.first());
    std::string out;
    for (int guard = 0; PickChWithEOL(&c, &c) == 1 && guard < 100; ++guard) {
        out += letterOf(c);
        MoveToNextChWithEOL(&c);
    }
    return out;
}

std::string backward(const Page& page, char from, bool withEol)
{
    POSTLIST c = page.at(from);
    std::string out;
    for (int guard = 0; guard < 100; ++guard) {
        if ((withEol ? PickPrevChWithEOL(&c, &c) : PickPrevCh(&c, &c)) != 1)
            break;
        out += letterOf(c);
    }
    return out;
}

struct WalkCase {
    const char* page;
    const char* forward;
    const char* forwardEol;
    char from;
    const char* backward;
    const char* backwardEol;
};

TEST(PostCursor, Walks)
{
    const WalkCase cases[] = {
        // A first block without sub-blocks: the walk starts in the next one.
        {"/h:ab|c", "abc", "ab$c$", 'c', "ba", "$ba"},
        // A picture second sub-block ends its block's walk: "zy" is never visited.
        {"h:ab;p:x;h:zy/h:cd", "abcd", "ab$cd$", 'd', "c", "c"},
        // Empty lines give no position, not even an end of line.
        {"h:ab||c|", "abc", "ab$c$", 'c', "ba", "$ba"},
        {"v:a|b;h:c", "abc", "a$b$c$", 'c', "ba", "$b$a"},
        // Backward from a block's first character fails even with earlier blocks...
        {"h:ab/h:cd", "abcd", "ab$cd$", 'c', "", ""},
        // ...unless the block opens with a picture sub-block.
        {"h:ab/p:q;h:cd", "ab", "ab$", 'c', "ba", "$ba"},
        {"", "", "", 'a', "", ""},
        // The start position is read whatever its sub-block holds; the walk
        // then tests kinds as it moves on.
        {"p:x/h:", "x", "x$", 'x', "", ""},
    };
    for (const WalkCase& w : cases) {
        SCOPED_TRACE(w.page);
        const Page page(w.page);
        EXPECT_EQ(forward(page), w.forward);
        EXPECT_EQ(forwardWithEol(page), w.forwardEol);
        EXPECT_EQ(backward(page, w.from, false), w.backward);
        EXPECT_EQ(backward(page, w.from, true), w.backwardEol);
    }
}

TEST(PostCursor, PeeksAtNeighbours)
{
    SetCodeParameter(2, 2);
    const Page page("h:ab|c");
    POSTLIST dst{};
    // The last character of the page.
    const POSTLIST last = page.at('c');
    EXPECT_EQ(JustNextIndex(&last, &dst, 0), -13);
    EXPECT_EQ(dst.eol, 1);
    EXPECT_EQ(NextIndex(&last, &dst, 0), 0);
    EXPECT_EQ(JustNextCode(&last, &dst, 0), 0x8177);
    EXPECT_EQ(NextCode(&last, &dst, 0), 0);
    // Across a line end.
    const POSTLIST b = page.at('b');
    EXPECT_EQ(NextIndex(&b, &dst, 0), -'c');
    EXPECT_EQ(NextCode(&b, &dst, 0), 'c');
    EXPECT_EQ(JustNextIndex(&b, &dst, 0), -13);
    // Backwards from the first character of a second line.
    EXPECT_EQ(JustPrevIndex(&last, &dst, 0), -13);
    EXPECT_EQ(PrevIndex(&last, &dst, 0), -'b');
    EXPECT_EQ(PrevCode(&last, &dst, 0), 'b');
    EXPECT_EQ(NextIndex(&b, &dst, 12), 0); // an order past the list reads nothing
    // From the page's first character: 0 and the destination untouched.
    const POSTLIST a = page.at('a');
    POSTLIST untouched = b;
    EXPECT_EQ(PrevIndex(&a, &untouched, 0), 0);
    EXPECT_EQ(untouched.ch, b.ch);
    EXPECT_EQ(BackwardCh(&last, &dst, 2), 1);
    EXPECT_EQ(dst.ch, a.ch);
    EXPECT_EQ(BackwardCh(&last, &untouched, 3), -1);
    EXPECT_EQ(untouched.ch, b.ch);
    EXPECT_EQ(PostGetTailOcrChar(a.ch), b.ch);
    POSTLIST onB = b;
    PostGetFirstCh(&onB);
    EXPECT_EQ(onB.ch, a.ch);
}

TEST(PostCursor, SetCodeShiftsTheList)
{
    SetCodeParameter(2, 2);
    const Page page("h:a");
    POSTLIST c = page.at('a');
    OCR_CHAR& ch = *c.ch;
    ch.nCandidate = 3;
    ch.Code[0] = -'a', ch.Code[1] = -'b', ch.Code[2] = -'c';
    ASSERT_EQ(SetCode(&c, 'x', 0), 1);
    EXPECT_EQ(ch.nCandidate, 3);
    EXPECT_EQ(ch.Code[0], -'x');
    EXPECT_EQ(ch.Code[1], -'a');
    EXPECT_EQ(ch.Code[2], -'b');
    EXPECT_EQ(ch.Code[3], -'c'); // behind the count
    EXPECT_EQ(c.index, -'x');
    EXPECT_EQ(CheckIndex(&c, -'b'), 2);
    EXPECT_EQ(CheckIndex(&c, -'c'), -1);
    // The last slot is dropped; order 9 only replaces it.
    for (int i = 0; i < MAX_RESULT_CAND; ++i)
        ch.Code[i] = -('0' + i);
    ASSERT_EQ(SetCode(&c, 'y', 9), 1);
    EXPECT_EQ(ch.Code[8], -'8');
    EXPECT_EQ(ch.Code[9], -'y');
    EXPECT_EQ(c.index, -'x'); // only order 0 records the index
    // Out of range or off a character: nothing is written.
    EXPECT_EQ(SetCode(&c, 'z', 10), -1);
    EXPECT_EQ(SetCode(&c, 'z', -1), -1);
    EXPECT_EQ(ch.Code[9], -'y');
    POSTLIST eol = c;
    eol.ch = nullptr;
    eol.eol = 1;
    EXPECT_EQ(SetCode(&eol, 'z', 0), -1);
    EXPECT_EQ(PickCand(&eol, 0), -13);
    EXPECT_EQ(SetCodeOcrChar(nullptr, 'z', 0), -1);
}

} // namespace
