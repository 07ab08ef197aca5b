/*
 * Checks how candidates are promoted within a character's list, and how codes, kana classes and
 * neighbour relations are read from such lists. A test selects its code page first, because the
 * functions under test work from shared tables and not from a page argument. All but one use
 * Shift-JIS; the relation test uses page 0 and loads a small connection table into the shared
 * Post_SimCnct, which it closes again. The records live on the stack and start zeroed, so slots
 * that are not set read as index 0.
 */
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostChg.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/Post/PostIs.h"
#include "libs/glyphon/Kernel/Post/tests/PostFiles.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void useJapanese()
{
    SetCodeParameter(2, 2);
    PostInit("/nonexistent/", 2);
    SetLanguage(nullptr, 2); // the width and case tables, as PostLoad sets them
}

// A pair on which the two call forms differ: with kHo in front, the record form puts kKi first
// while the cursor form puts it second.
constexpr int32_t kHo = 7064, kKi = 2970;

// Cursor goes through a POSTLIST to PushIndex, Record hands the OCR_CHAR straight to
// PushIndexOcrChar.
enum class Form { Cursor, Record };

struct PushCase {
    const char* what;
    std::vector<int32_t> codes; // slots from 0
    // Kept apart from the number of codes, so that a row can have stale slots (count 0 with a code
    // present) or a count above the ten slots.
    int32_t count;
    uint8_t lock;
    int8_t mark;
    Form form;
    // The wanted slot. 0 means first, subject to the lock and the kana guard; -1 goes first even
    // on a locked record; -2 goes first without the guard.
    int order;
    int32_t index;
    int32_t result;
    std::vector<int32_t> after; // slots from 0 afterwards
    int32_t countAfter;
    int8_t markAfter;
    // Bit 0 of the flags, which these rows expect to be set just when another candidate has become
    // first.
    int changedAfter;
};

TEST(PostPromotion, PushIndex)
{
    useJapanese();
    const std::vector<int32_t> ten = {300, 301, 302, 303, 304, 305, 306, 307, 308, 309};
    // Moving a candidate shifts the ones before it down by one: 304 taken from slot 4 to slot 0
    // gives 304, 300, 301, 302, 303 and the count stays 5. A new code in a full list pushes the
    // last one out, here 309, and the count stays 10. The mark becomes 24 when the pushed code
    // ends up first, except that the record form keeps a 32 on a code that was first already; a
    // code that lands further down leaves the mark alone.
    const PushCase cases[] = {
        {"last of five to first", {300, 301, 302, 303, 304}, 5, 0, 16, Form::Cursor, 0, 304, 1,
         {304, 300, 301, 302, 303}, 5, 24, 1},
        {"new into a full list", ten, 10, 0, 16, Form::Cursor, 0, 400, 1,
         {400, 300, 301, 302, 303, 304, 305, 306, 307, 308}, 10, 24, 1},
        {"already first", {300, 301}, 2, 0, 32, Form::Cursor, 0, 300, 1, {300, 301}, 2, 24, 0},
        {"already first, record keeps a certain mark", {300, 301}, 2, 0, 32, Form::Record, 0, 300, 1, {300, 301},
         2, 32, 0},
        {"ki displaces ho in the record form", {kHo, 300}, 2, 0, 16, Form::Record, 0, kKi, 1, {kKi, kHo, 300}, 3,
         24, 1},
        {"kana guard sends ki second", {kHo, 300}, 2, 0, 16, Form::Cursor, 0, kKi, 1, {kHo, kKi, 300}, 3, 16, 0},
        {"order -2 skips the guard", {kHo, 300}, 2, 0, 16, Form::Cursor, -2, kKi, 1, {kKi, kHo, 300}, 3, 24, 1},
        {"guard keeps a single-byte first", {-'a'}, 1, 0, 16, Form::Record, 0, 300, 1, {-'a', 300}, 2, 16, 0},
        {"locked, order 0", {300, 301}, 2, 1, 16, Form::Cursor, 0, 301, 0, {300, 301}, 2, 16, 0},
        {"locked, order -1", {300, 301}, 2, 1, 16, Form::Cursor, -1, 301, 1, {301, 300}, 2, 24, 1},
        {"already before the wanted place", {300, 301, 302}, 3, 0, 16, Form::Cursor, 1, 301, 1, {300, 301, 302}, 3,
         16, 0},
        {"behind the list: only the count grows", {300, 301}, 2, 0, 16, Form::Cursor, 5, 400, 1, {300, 301, 0}, 3,
         16, 0},
        {"order past the list is refused", {300}, 1, 0, 16, Form::Cursor, 10, 400, 0, {300, 0}, 1, 16, 0},
        {"a stale slot is not a candidate", {300}, 0, 0, 16, Form::Cursor, 0, 300, 1, {300, 0}, 1, 24, 1},
        {"a count over ten reads as ten", ten, 12, 0, 16, Form::Cursor, 0, 309, 1,
         {309, 300, 301, 302, 303, 304, 305, 306, 307, 308}, 12, 24, 1},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR ch{};
        for (size_t i = 0; i < c.codes.size(); ++i)
            ch.Code[i] = c.codes[i];
        ch.nCandidate = c.count;
        ch.fixed_mark = c.lock;
        ch.cMark = c.mark;
        POSTLIST cursor{};
        cursor.ch = &ch;
        const int32_t result =
            c.form == Form::Cursor ? PushIndex(&cursor, c.order, c.index) : PushIndexOcrChar(&ch, c.order, c.index);
        EXPECT_EQ(result, c.result);
        // Slots beyond the listed ones are not compared, so a row that cares about a stale or
        // empty slot has to list it, as the trailing 0 in some rows does.
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(ch.Code[i], c.after[i]) << "slot " << i;
        EXPECT_EQ(ch.nCandidate, c.countAfter);
        EXPECT_EQ(ch.cMark, c.markAfter);
        EXPECT_EQ(ch.flags & 1, c.changedAfter);
    }
    POSTLIST empty{};
    // With no record to change, both forms report 1, the same as for a push that was done.
    EXPECT_EQ(PushIndex(&empty, 0, 300), 1);
    EXPECT_EQ(PushIndexOcrChar(nullptr, 0, 300), 1);
}

TEST(PostPromotion, CollectCodes)
{
    useJapanese();
    OCR_CHAR chars[4]{};
    POSTLIST cursors[4]{};
    for (int i = 0; i < 4; ++i)
        cursors[i].ch = &chars[i];
    // A Latin letter goes full width; a negative ordinal also folds it.
    chars[0].nCandidate = 1, chars[0].Code[0] = -'A';
    chars[1].nCandidate = 2, chars[1].Code[0] = 300, chars[1].Code[1] = -'B';
    // The first number is the length, then comes one candidate slot for each character. A negative
    // slot -n means slot n with the letter folded to lower case: -1 picks the B in slot 1, full
    // width 0x8261, folded to 0x8282.
    int32_t pattern[] = {2, 0, -1};
    // Two bytes for each character and two more for the closing zeros.
    uint8_t word[2 * (MAX_WRD + 1)];
    uint16_t codes[MAX_WRD];
    int32_t indexes[MAX_WRD];
    ASSERT_EQ(CollectCodes(cursors, pattern, word, codes, indexes, nullptr, nullptr), 2);
    EXPECT_EQ(codes[0], 0x8260);
    EXPECT_EQ(codes[1], 0x8282);
    // The index is that of the candidate as it stands in the list, before widening and folding.
    EXPECT_EQ(indexes[1], -'B');
    // The call drops the sign in the caller's array, so using the same pattern again would no
    // longer fold.
    EXPECT_EQ(pattern[2], 1);
    const uint8_t key[] = {0x82, 0x60, 0x82, 0x82, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(word, word + 6), std::vector<uint8_t>(key, key + 6));

    // The iteration mark repeats the code before it.
    const int32_t kan = SJIS_to_index(0x8ABF), mark = SJIS_to_index(0x8158);
    chars[0].Code[0] = kan;
    chars[1].nCandidate = 1, chars[1].Code[0] = mark;
    int32_t plain[] = {2, 0, 0};
    ASSERT_EQ(CollectCodes(cursors, plain, word, codes, indexes, nullptr, nullptr), 2);
    EXPECT_EQ(codes[1], 0x8ABF);
    // Only the code is replaced by the repeated one; the index still names the mark itself.
    EXPECT_EQ(indexes[1], mark);

    // Runs stop at a character with too few candidates, at index 0, and at
    // a missing character; a pattern over the word limit collects nothing.
    int32_t second[] = {2, 0, 1};
    EXPECT_EQ(CollectCodes(cursors, second, word, codes, indexes, nullptr, nullptr), 1);
    // The word is closed after the part that was collected, so the second character of the earlier
    // run does not show through.
    EXPECT_EQ(word[2], 0);
    EXPECT_EQ(word[3], 0);
    chars[1].Code[0] = 0;
    EXPECT_EQ(CollectCodes(cursors, plain, word, codes, indexes, nullptr, nullptr), 1);
    EXPECT_EQ(indexes[1], 0);
    cursors[1].ch = nullptr;
    EXPECT_EQ(CollectCodes(cursors, plain, word, codes, indexes, nullptr, nullptr), 1);
    // Only the length is set; it is one over the limit, and the call must refuse it before it
    // fills buffers sized for MAX_WRD.
    int32_t tooLong[MAX_WRD + 2] = {MAX_WRD + 1};
    EXPECT_EQ(CollectCodes(cursors, tooLong, word, codes, indexes, nullptr, nullptr), 0);
}

TEST(PostPromotion, KanaOfTheCursor)
{
    useJapanese();
    struct Case {
        uint16_t code;
        // twoSize is 2 for the small form of a pair, 1 for the big form and 0 for kana outside the
        // pairs, among which ヵ counts although it is written small.
        int32_t kana, twoSize, small, big;
    } const cases[] = {
        {0x82C1, 1, 2, 1, 0}, // っ
        {0x82C2, 1, 1, 0, 1}, // つ
        {0x8395, 1, 0, 0, 0}, // ヵ
        {0x815B, 1, 0, 0, 0}, // ー
        {0x8340, 1, 2, 1, 0}, // ァ
        {0x8341, 1, 1, 0, 1}, // ア
        {0x8ABF, 0, 0, 0, 0}, // 漢
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        OCR_CHAR ch{};
        ch.nCandidate = 1;
        ch.Code[0] = SJIS_to_index(c.code);
        POSTLIST cursor{};
        cursor.ch = &ch;
        EXPECT_EQ(IsKana(&cursor), c.kana);
        EXPECT_EQ(IsTwoSizeKana(&cursor), c.twoSize);
        EXPECT_EQ(IsSmallKana(&cursor), c.small);
        EXPECT_EQ(IsBigKana(&cursor), c.big);
    }
    // A bar reads as katakana-like only in a vertical line.
    OCR_CHAR bar{};
    bar.nCandidate = 1;
    bar.Code[0] = SJIS_to_index(0x8162);
    OCR_LINE line{};
    POSTLIST cursor{};
    cursor.ch = &bar;
    cursor.line = &line;
    // The direction is read through the cursor's line, so the same bar gives both answers without
    // a change to the record.
    line.nDirection = 'v';
    EXPECT_EQ(LikeKatakana(&cursor), 1);
    line.nDirection = 'h';
    EXPECT_EQ(LikeKatakana(&cursor), 0);
    POSTLIST none{};
    EXPECT_EQ(IsKana(&none), 0);
    EXPECT_EQ(LikeKatakana(&none), 0);
}

TEST(PostPromotion, RelationFromNeighbours)
{
    const suite::test::Sandbox box;
    SetCodeParameter(0, 0);
    PostInit((box.root() + "/").c_str(), 0);
    // Rows and their entries count from 0 while indexes count from 1: row 0 belongs to index 1,
    // and its entry 2 means index 3.
    std::vector<std::vector<uint16_t>> rows(8);
    rows[0] = {1, 2}; // index 1 is followed by 2 and 3
    rows[2] = {4};    // 3 and 4 are followed by 5
    rows[3] = {4};
    // Set before the load and equal to the eight rows written. Index 8 is thus the last one, with
    // an empty row, and 9 is the first outside the table.
    Post_SimCnct.nRows = 8;
    ASSERT_EQ(CnctTblLoad(box.write("sim.tbl", posttest::connectionTable(rows)).c_str(), &Post_SimCnct), 1);

    auto single = [](int32_t index) {
        OCR_CHAR ch{};
        ch.nCandidate = 1;
        ch.Code[0] = index;
        return ch;
    };
    OCR_CHAR own{};
    own.nCandidate = 2;
    // 3 is also a follower of index 1 and 7 is not, so adding these to {2, 3} must give {2, 3, 7}.
    own.Code[0] = 3, own.Code[1] = 7;
    struct Case {
        const char* what;
        int32_t previous, next; // first candidates; 0: no neighbour given
        int addOwn;
        int32_t result;
        std::vector<int16_t> list;
    } const cases[] = {
        {"followers of the previous", 1, 0, 0, 1, {2, 3}},
        {"rows that lead to the next", 0, 5, 0, 1, {3, 4}},
        {"own candidates after, repeats dropped", 1, 0, 1, 1, {2, 3, 7}},
        {"no followers", 8, 0, 1, 1, {}},
        {"a neighbour outside the table", 9, 0, 0, 1, {}},
        {"a single-byte neighbour", -40, 0, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OCR_CHAR previous = single(c.previous), next = single(c.next);
        // The list comes from OCR_malloc and is passed by address, so the call can put another
        // block in its place. Whatever pointer comes back is the one to release.
        auto* list = static_cast<int16_t*>(OCR_malloc(8));
        int32_t count = -1;
        EXPECT_EQ(GetRelationFromNeighborhood(c.previous ? &previous : nullptr, c.next ? &next : nullptr, &own,
                                              nullptr, &count, &list, c.addOwn),
                  c.result);
        ASSERT_NE(list, nullptr);
        // A count still at its starting -1 would make an invalid range; it is read as an empty
        // list.
        EXPECT_EQ(std::vector<int16_t>(list, list + std::max(count, 0)), c.list);
        OCR_free(list);
    }
    int16_t* list = static_cast<int16_t*>(OCR_malloc(8));
    int32_t count = -1;
    const OCR_CHAR previous = single(1);
    // Without the character itself the call fails, and it still resets the count to 0.
    EXPECT_EQ(GetRelationFromNeighborhood(&previous, nullptr, nullptr, nullptr, &count, &list, 0), 0);
    EXPECT_EQ(count, 0);
    CnctTblClose(&Post_SimCnct);
    // The same call with a character given fails too once the table is closed.
    EXPECT_EQ(GetRelationFromNeighborhood(&previous, nullptr, &own, nullptr, &count, &list, 0), 0);
    OCR_free(list);
}

TEST(PostPromotion, CodesToIndexs)
{
    useJapanese();
    // Room for four: "abcd" just fits and "abcde" gives 0, not a shortened result. A lead byte
    // without its second byte also gives 0, as does a text of line breaks alone, so 0 covers both
    // refused and empty input.
    int32_t indexes[4];
    const struct {
        const char* text;
        int capacity;
        int32_t result;
    } cases[] = {
        {"\x8A\xBF\nA", 4, 2}, {"\x8A\xBF\x8A", 4, 0}, {"abcde", 4, 0}, {"abcd", 4, 4}, {"\n\n", 4, 0}, {"", 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodesToIndexs(c.text, indexes, c.capacity), c.result) << c.text;
    // Converted once more because the loop has overwritten the array. The line break takes no
    // slot, so A comes second.
    ASSERT_EQ(CodesToIndexs("\x8A\xBF\nA", indexes, 4), 2);
    EXPECT_EQ(indexes[0], SJIS_to_index(0x8ABF));
    EXPECT_EQ(indexes[1], Code_to_index_for_train('A'));
}

} // namespace
