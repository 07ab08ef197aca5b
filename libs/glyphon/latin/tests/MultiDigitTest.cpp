/*
 * Checks how groups of upright digits in a vertical line are recognised and split, from the cell
 * geometry test through the gate on results up to the pass over a whole line. Both engines are
 * scripted: the experts stub answers from a shared map keyed by a part's left edge, and the
 * fixture's Latin engine answers through a callback set before the call. A test therefore fills
 * the map and callback first, builds pooled records, runs the code and frees the records. The two
 * line tests end by requiring the pools to be empty, so a record lost during a split shows up
 * there.
 */
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/LatinWrapper.h"

#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace {

using rechecktest::latinResult;

// Byte the English experts read for a part, by the part's left edge.
std::map<int, int> expertReads;

int experts(OCR_PAGE_IMAGE*, OCR_CHAR* c, int, int, int)
{
    const auto it = expertReads.find(c->coord.left);
    // A part with no entry and a part listed as 64 end alike: 64 is returned and Code[0] is not
    // written.
    if (it == expertReads.end() || it->second == 64)
        return 64;
    // Codes are stored negated, so '1' (49) becomes -49, the same form the scripted Latin results
    // use.
    c->Code[0] = -it->second;
    return 1;
}

class MultiDigit : public rechecktest::LatinPageTest {
protected:
    void useEngines(RECOG_ENGINES& e) override { e.recognize_english_by_experts = experts; }
    void TearDown() override
    {
        // The map is global to the tests, so entries left here would answer for parts at the same
        // left edge in the next test.
        expertReads.clear();
        LatinPageTest::TearDown();
    }
    // A 40 x 40 cell at x 100 with tall parts [left, right] (height 36).
    OCR_CHAR* cell(std::initializer_list<std::pair<int, int>> parts, int error = 3000)
    {
        // Code 700 marks the untouched cell: finding it in the line afterwards means that no split
        // took place.
        OCR_CHAR* c = makeChar(100, 200, 139, 239, 700);
        c->nType = 1;
        c->Distance[0] = error;
        // Holds the address of the link to fill, so parts are appended in the order given and the
        // first needs no special case.
        seg_component** next = &c->lpCpnt;
        for (auto [l, r] : parts) {
            *next = makeCpnt(l, 202, r, 237);
            next = &(*next)->lpNext;
        }
        return c;
    }
    // The cell's two halves as the Latin engine reads them.
    void readTwo(int h1 = 36, int h2 = 36, int confirm = 32)
    {
        // Captures by copy because the callback runs after readTwo has returned, when its
        // parameters are gone. For a region spanning columns 100 to 139 the halves are 100 to 116
        // and 122 to 139.
        latin.read = [=](const OCR_COORDINATE& r) {
            return std::vector<OCR_CHAR>{latinResult(-49, {r.left, r.top, r.left + 16, r.bottom}, confirm, h1),
                                         latinResult(-50, {r.left + 22, r.top, r.right, r.bottom}, confirm, h2)};
        };
    }
};

TEST_F(MultiDigit, TheCellTestWantsAGapBetweenTallParts)
{
    // Tall parts cover rows 202 to 237, 36 of the cell's 40 rows. A gap counts only between two of
    // them: 117 to 121 in the first case, whereas blank columns on either side of a single part
    // give 0.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> tall;
        bool shortInGap;
        int result;
    } const cases[] = {
        {"two parts with a gap", {{102, 116}, {122, 137}}, false, 1},
        {"a solid shape", {{100, 139}}, false, 0},
        {"overlapping parts across the width", {{100, 125}, {120, 139}}, false, 0},
        {"a gap only outside the tall part", {{110, 128}}, false, 0},
        {"a short part in the gap does not close it", {{102, 116}, {122, 137}}, true, 1},
        {"no tall part", {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* ch = makeChar(100, 200, 139, 239);
        seg_component** next = &ch->lpCpnt;
        for (auto [l, r] : c.tall) {
            *next = makeCpnt(l, 202, r, 237);
            next = &(*next)->lpNext;
        }
        // The short part has 11 rows and spans columns 110 to 125, right across the gap. The link
        // it fills is the one after the last tall part, or the head of the list when there is
        // none.
        if (c.shortInGap)
            *next = makeCpnt(110, 220, 125, 230);
        EXPECT_EQ(multi_digit_hor(ch), c.result);
        char_free(ch);
    }
}

TEST_F(MultiDigit, AStemRunningPastTheRestIsNoUprightGroup)
{
    // Parts as {left, top, right, bottom} in a 40 x 40 cell at (100, 200).
    struct Case {
        const char* what;
        std::vector<std::array<int, 4>> parts;
        int result;
    } const cases[] = {
        {"consonant beside a vowel stem (니)", {{101, 206, 124, 232}, {132, 200, 134, 239}}, 0},
        {"consonant and a two-stem vowel (해)", {{101, 210, 115, 226}, {118, 201, 122, 238}, {132, 200, 134, 239}}, 0},
        {"a 1 beside a 0 that overshoots it", {{104, 203, 111, 236}, {120, 202, 137, 237}}, 1},
        {"1 and 1 of one height", {{104, 203, 111, 236}, {124, 203, 131, 236}}, 1},
        {"a stem level with its consonant at the top (니)", {{101, 200, 124, 237}, {132, 200, 134, 239}}, 0},
        {"a 1 as tall as a 7", {{104, 203, 111, 236}, {120, 203, 137, 236}}, 1},
        {"a 1 overreached at one end only", {{104, 203, 111, 236}, {120, 203, 137, 237}}, 1},
        {"a wide part running past the rest", {{101, 206, 118, 232}, {124, 200, 139, 239}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* ch = makeChar(100, 200, 139, 239);
        seg_component** next = &ch->lpCpnt;
        for (const auto& [l, t, r, b] : c.parts) {
            *next = makeCpnt(l, t, r, b);
            next = &(*next)->lpNext;
        }
        EXPECT_EQ(multi_digit_hor(ch), c.result);
        char_free(ch);
    }
}

TEST_F(MultiDigit, ResultsMustBeConfidentAndEven)
{
    // Pairs on either side of each limit: against a height of 20, 18 passes and 17 fails; a
    // confirm value of 16 passes and 15 fails. Heights of zero or below fail even when they are
    // equal.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> heightAndConfirm;
        int result;
    } const cases[] = {
        {"20 and 18", {{20, 32}, {18, 32}}, 1},
        {"20 and 17", {{20, 32}, {17, 32}}, 0},
        {"one at 15", {{20, 32}, {20, 15}}, 0},
        {"at 16", {{20, 16}, {20, 16}}, 1},
        {"no height at all", {{0, 32}, {0, 32}}, 0},
        {"one without height", {{20, 32}, {0, 32}}, 0},
        {"negative heights", {{-20, 32}, {-20, 32}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<OCR_CHAR> results;
        for (auto [h, confirm] : c.heightAndConfirm)
            results.push_back(latinResult(-49, {0, 0, 10, 20}, confirm, h));
        EXPECT_EQ(BeVaildResultForMultiDigit(results.data(), static_cast<int>(results.size())), c.result);
    }
    // A null array must be refused even though the count claims two results.
    EXPECT_EQ(BeVaildResultForMultiDigit(nullptr, 2), 0);

    // The sweep starts and ends one step outside the ASCII range, so -1 and 128 must be refused as
    // well.
    for (int b = -1; b <= 128; ++b) {
        const bool composing = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                               b == '(' || b == ')' || b == '<' || b == '>' || b == '[' || b == ']';
        EXPECT_EQ(ValidComposition(b), composing ? 1 : 0) << b;
    }
}

TEST_F(MultiDigit, UprightGroupsOfAVerticalLineBecomeTheirDigits)
{
    // The cases separate the two points where a group can be turned down: two bad parts stop it
    // before the Latin engine is asked, while uneven heights stop it after the answer. In both,
    // code 700 stays in the line.
    struct Case {
        const char* what;
        int error;                 // the cell's error (threshold 2000)
        std::map<int, int> reads;  // experts' byte per part (64 rejects)
        int h2;                    // second result's height (first 20)
        bool asked;                // the Latin engine was asked
        std::vector<int> codes;    // first codes of the line afterwards
    } const cases[] = {
        {"two digits", 3000, {{102, '1'}, {122, '2'}}, 20, true, {500, -49, -50, 501}},
        {"one part rejected is still sent", 3000, {{102, 64}, {122, '2'}}, 20, true, {500, -49, -50, 501}},
        {"one part not composing is still sent", 3000, {{102, '%'}, {122, '2'}}, 20, true, {500, -49, -50, 501}},
        {"two bad parts are not sent", 3000, {{102, 64}, {122, '%'}}, 20, false, {500, 700, 501}},
        {"uneven results leave the cell", 3000, {{102, '1'}, {122, '2'}}, 17, true, {500, 700, 501}},
        {"an error at the threshold is never examined", 2000, {{102, '1'}, {122, '2'}}, 20, false, {500, 700, 501}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expertReads = c.reads;
        readTwo(20, c.h2);
        // Requests pile up in this list, so it is emptied to let the count below speak for one
        // case alone.
        latin.oneRegions.clear();
        // The neighbours carry codes 500 and 501 to show that a split keeps them, and keeps the
        // new digits between them.
        OCR_CHAR* before = makeChar(100, 150, 139, 189, 500);
        OCR_CHAR* after = makeChar(100, 250, 139, 289, 501);
        OCR_CHAR* group = cell({{102, 116}, {122, 137}}, c.error);
        OCR_LINE* l = makeLine({before, group, after}, OCR_DIR_VERTICAL);
        l->error_level = 0;
        PAGEINFO page{};
        OCR_PAGE_IMAGE image{};
        // The return value is 1 whether or not the cell was split, so the codes have to be
        // compared as well.
        EXPECT_EQ(process_multiple_digit_in_VerLine(l, &page, &image, 1500, 500), 1);
        EXPECT_EQ(latin.oneRegions.size(), c.asked ? 1u : 0u);
        std::vector<int> codes;
        for (OCR_CHAR* ch = l->lpChar; ch; ch = ch->lpNext)
            codes.push_back(ch->Code[0]);
        EXPECT_EQ(codes, c.codes);
        line_free(l);
    }
    EXPECT_TRUE(glyphonfuzz::poolsEmpty());
}

TEST_F(MultiDigit, AnyLatinAnswerLeavesTheLineWhole)
{
    // Answers a Latin wrapper may give: none, one, ten thousand, off the
    // cell, all unread, no heights, a failed request.
    struct Case {
        const char* what;
        int count;
        int status;
        int dx;      // results moved off the cell
        int code;
        int height;
    } const cases[] = {
        {"none", 0, 1, 0, -49, 20},    {"one", 1, 1, 0, -49, 20},          {"ten thousand", 10000, 1, 0, -49, 20},
        {"off the cell", 5, 1, 5000, -49, 20}, {"all unread", 4, 1, 0, -64, 20}, {"heights 0", 3, 1, 0, -49, 0},
        {"status 0", 3, 0, 0, -49, 20},
    };
    expertReads = {{102, '1'}, {122, '2'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        latin.status = c.status;
        // The callback refers to the current case, so it is valid for this pass of the loop only;
        // the next pass installs its own before the line is processed.
        latin.read = [&](const OCR_COORDINATE& r) {
            std::vector<OCR_CHAR> out;
            for (int i = 0; i < c.count; ++i) {
                // Left edges wrap within the 40 columns, so ten thousand results land 250 deep on
                // each column.
                const int x = r.left + c.dx + i % 40;
                out.push_back(latinResult(c.code, {x, r.top, x + 3, r.bottom}, 32, c.height));
            }
            return out;
        };
        OCR_LINE* l = makeLine({makeChar(100, 150, 139, 189, 500), cell({{102, 116}, {122, 137}})}, OCR_DIR_VERTICAL);
        PAGEINFO page{};
        OCR_PAGE_IMAGE image{};
        process_multiple_digit_in_VerLine(l, &page, &image, 0, 0);
        int n = 0;
        for (OCR_CHAR* ch = l->lpChar; ch; ch = ch->lpNext)
            ++n;
        // The line began with two records; a split may add to them, but no answer may leave fewer.
        EXPECT_GE(n, 2);
        line_free(l);
    }
    EXPECT_TRUE(glyphonfuzz::poolsEmpty());
}

} // namespace
