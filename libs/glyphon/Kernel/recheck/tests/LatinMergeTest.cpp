/*
 * Tests how Latin results are merged into a run of kernel characters hanging from a dummy head.
 * Each case lays out characters and results along one axis, calls compare_recognition_result, and
 * walks the changed list to check codes, types and components. A single result over a character
 * goes into its candidate list, several over one character replace it, and a result in a gap
 * becomes a character of its own. The list is changed in place, so the tests hold on to the head
 * and free what hangs from it afterwards.
 */
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rechecktest::PageTest;

// A Latin result along the axis.
struct Result {
    // Both ends are inclusive pixel positions, columns in a horizontal line and rows in a vertical
    // one.
    int start, end, code;
};

class LatinMerge : public PageTest {
protected:
    // The line after the dummy head: first codes, '*' marking merged ones.
    static std::vector<int> firstCodes(const OCR_CHAR* head)
    {
        // Starts behind the head, which is only an anchor and never part of the text.
        std::vector<int> out;
        for (const OCR_CHAR* c = head->lpNext; c; c = c->lpNext)
            out.push_back(c->Code[0]);
        return out;
    }
    static std::vector<OCR_CHAR> results(const std::vector<Result>& rs, bool vertical)
    {
        std::vector<OCR_CHAR> out;
        for (const Result& r : rs) {
            // Value initialisation leaves the links and the component pointer null, so a result
            // brings no component along and the merge has to supply one.
            OCR_CHAR c{};
            c.ori_coord = c.coord = vertical ? OCR_COORDINATE{0, r.start, 19, r.end} : OCR_COORDINATE{r.start, 0, r.end, 19};
            c.Code[0] = r.code;
            c.Distance[0] = 300;
            c.nCandidate = 1;
            c.nType = 4;
            out.push_back(c);
        }
        return out;
    }
};

TEST_F(LatinMerge, ResultsOverlapReplaceOrFillGaps)
{
    constexpr int A = 500, B = 501, C = 502;
    // The characters cover 0-19, 30-49 and 60-79. A result at 2-18 merges into the first, one at
    // 22-27 falls in the gap and is inserted, and one at 100-120 is dropped. The result at 5-35
    // touches the first two, but the first uses it up and B stays as it was.
    struct Case {
        const char* what;
        int codePage;
        // Code 2958 keeps its reading on code page 3 but is merged like the others on 0. The
        // blank, -32, is not merged either: the result is inserted behind it.
        int firstCode; // first kernel character's code
        std::vector<Result> latin;
        std::vector<int> after;
        std::vector<int> merged; // 1 where char_type became 10 and confirm_index 32
    } const cases[] = {
        {"none", 0, A, {}, {A, B, C}, {0, 0, 0}},
        {"one overlapping", 0, A, {{2, 18, -65}}, {-65, B, C}, {1, 0, 0}},
        {"one overlapping, same code", 0, -65, {{2, 18, -65}}, {-65, B, C}, {1, 0, 0}},
        {"one overlapping, unread", 0, A, {{2, 18, -64}}, {A, B, C}, {0, 0, 0}},
        {"several replace", 0, A, {{0, 8, -97}, {10, 19, -98}}, {-97, -98, B, C}, {0, 0, 0, 0}},
        {"several, all unread", 0, A, {{0, 8, -64}, {10, 19, -64}}, {A, B, C}, {0, 0, 0}},
        {"several, one read", 0, A, {{0, 8, -64}, {10, 19, -98}}, {-64, -98, B, C}, {0, 0, 0, 0}},
        {"between characters", 0, A, {{22, 27, -46}}, {A, -46, B, C}, {0, 0, 0, 0}},
        {"used up by the first", 0, A, {{5, 35, -77}}, {-77, B, C}, {1, 0, 0}},
        {"each its own", 0, A, {{0, 19, -65}, {30, 49, -66}, {60, 79, -67}}, {-65, -66, -67}, {1, 1, 1}},
        {"gap result, then one overlapping", 0, A, {{22, 27, -46}, {32, 47, -66}}, {A, -46, -66, C}, {0, 0, 1, 0}},
        {"past the run", 0, A, {{100, 120, -65}}, {A, B, C}, {0, 0, 0}},
        {"kept hangul", 3, 2958, {{2, 18, -65}}, {2958, B, C}, {0, 0, 0}},
        {"hangul elsewhere merged", 0, 2958, {{2, 18, -65}}, {-65, B, C}, {1, 0, 0}},
        {"blank skipped, result kept beside it", 0, -32, {{2, 18, -65}}, {-32, -65, B, C}, {0, 0, 0, 0}},
        {"kept hangul after a gap result", 3, 2958, {{-10, -5, -46}, {2, 18, -65}}, {-46, 2958, B, C}, {0, 0, 0, 0}},
    };
    // Every case runs along both axes with the same numbers, so a mix-up of rows and columns shows
    // in one of the two runs.
    for (bool vertical : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (vertical ? " (vertical)" : ""));
            nDudoLanguage = static_cast<uint8_t>(c.codePage);
            OCR_CHAR* head = makeChar(0, 0, 0, 0, 0);
            OCR_CHAR** tail = &head->lpNext;
            const int codes[] = {c.firstCode, B, C};
            for (int i = 0; i < 3; ++i) {
                const int s = 30 * i;
                OCR_CHAR* ch = vertical ? makeChar(0, s, 19, s + 19, codes[i]) : makeChar(s, 0, s + 19, 19, codes[i]);
                ch->nType = 1;
                // Starts at 16, so a later 32 can only come from the merge.
                ch->cMark = 16;
                ch->lpCpnt = vertical ? makeCpnt(0, s, 19, s + 19) : makeCpnt(s, 0, s + 19, 19);
                *tail = ch;
                tail = &ch->lpNext;
            }
            std::vector<OCR_CHAR> latin = results(c.latin, vertical);
            EXPECT_EQ(compare_recognition_result(head, nullptr, 3, static_cast<int>(latin.size()), latin.data(), 0,
                                                 vertical ? 1 : 0),
                      1);
            EXPECT_EQ(firstCodes(head), c.after);
            std::vector<int> merged;
            int components = 0;
            for (const OCR_CHAR* ch = head->lpNext; ch; ch = ch->lpNext) {
                // Both marks are required. Characters that replace or are inserted keep the
                // results' type 4 and so count as 0.
                merged.push_back(ch->nType == 10 && ch->cMark == 32);
                EXPECT_NE(ch->lpCpnt, nullptr) << "every character has a component";
                for (const seg_component* p = ch->lpCpnt; p; p = p->lpNext) {
                    ++components;
                    // The component must begin where its character begins, so a result inserted at
                    // 22 cannot have been given its neighbour's component, which starts at 0 or
                    // 30.
                    EXPECT_EQ(vertical ? p->oy1 : p->ox1, vertical ? ch->ori_coord.top : ch->ori_coord.left);
                }
                if (ch->nType == 10 || ch->nType == 4) {
                    EXPECT_EQ(ch->rotated, vertical ? 1 : 0) << "merged and inserted characters";
                }
            }
            EXPECT_EQ(merged, c.merged);
            // Together with the null check above, an equal total means exactly one component for
            // each character.
            EXPECT_EQ(components, static_cast<int>(c.after.size())) << "one component each, none lost or shared";
            // The caller's array must stay without components, since the test frees only the list.
            for (const OCR_CHAR& r : latin)
                EXPECT_EQ(r.lpCpnt, nullptr);
            // Begins at the head so that it is freed too; the next pointer is saved before the
            // link is cut.
            OCR_CHAR* ch = head;
            while (ch) {
                OCR_CHAR* next = ch->lpNext;
                ch->lpNext = nullptr;
                char_free(ch);
                ch = next;
            }
        }
}

TEST_F(LatinMerge, OneResultGoesInFrontOfTheCandidates)
{
    // The count is brought into range before one is added and never passes 10: -3 is taken as 0
    // and gives 1, 9 gives 10, and both 10 and 50 give 10.
    struct Case {
        int count;
        int after;
    } const cases[] = {{0, 1}, {1, 2}, {9, 10}, {10, 10}, {-3, 1}, {50, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        nDudoLanguage = DUDO_CODEPAGE_GB;
        OCR_CHAR* head = makeChar(0, 0, 0, 0, 0);
        OCR_CHAR* ch = makeChar(0, 0, 19, 19, 500);
        // All ten slots are filled whatever the count says, so the shift is visible throughout:
        // 500-509 becomes 3000 followed by 500-508.
        for (int i = 0; i < 10; ++i)
            ch->Code[i] = 500 + i;
        ch->nCandidate = c.count;
        head->lpNext = ch;
        OCR_CHAR r{};
        r.ori_coord = OCR_COORDINATE{0, 0, 19, 19};
        r.Code[0] = 3000;
        EXPECT_EQ(compare_recognition_result(head, nullptr, 1, 1, &r, 0, 0), 1);
        EXPECT_EQ(ch->Code[0], 3000);
        EXPECT_EQ(ch->Code[1], 500);
        EXPECT_EQ(ch->Code[9], 508) << "the tenth drops";
        EXPECT_EQ(ch->nCandidate, c.after);
        char_free(head);
        char_free(ch);
    }
    // A thousand results over one character: it becomes the first, the rest follow.
    OCR_CHAR* head = makeChar(0, 0, 0, 0, 0);
    head->lpNext = makeChar(0, 0, 19, 19, 500);
    // All thousand results lie over the single character at 0-19, so the list must end up with
    // 1000 entries, not 1001.
    std::vector<Result> thousand(999, Result{0, 18, -65});
    thousand.push_back(Result{0, 19, -66});
    std::vector<OCR_CHAR> many = results(thousand, false);
    EXPECT_EQ(compare_recognition_result(head, nullptr, 1, 1000, many.data(), 0, 0), 1);
    EXPECT_EQ(count(head->lpNext), 1000);
    // Each character is unhooked from the head before it is freed, so the head always points at
    // the rest of the list.
    while (OCR_CHAR* ch = head->lpNext) {
        head->lpNext = ch->lpNext;
        ch->lpNext = nullptr;
        char_free(ch);
    }
    char_free(head);
    // A null head is accepted even though the counts claim three characters and one result.
    EXPECT_EQ(compare_recognition_result(nullptr, nullptr, 3, 1, nullptr, 0, 0), 1);
    EXPECT_EQ(CreateNewComponent(nullptr), 1);
}

} // namespace
