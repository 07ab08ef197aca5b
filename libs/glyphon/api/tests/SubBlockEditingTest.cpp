/*
 * Drives the editing of single sub-blocks: splitting, merging, creating, recognising, restoring
 * and regrouping them. The kernel steps are replaced by a recording service table, which adds each
 * call's name to the shared trace and returns what neighbours::results holds, so tests can check
 * which steps ran and in what order. Components, words, lines and sub-blocks come from the record
 * pools and go back through DoDeleteSblk. Where a stage is passed, 2 stands for a page that is
 * only segmented and 3 for one where recognition follows the edit. The trace keeps growing within
 * a test, so it is cleared before a new count.
 */
#include "libs/glyphon/api/SubBlockEditing.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/PagePipeline.h"
#include "libs/glyphon/api/tests/RecordingNeighbours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using neighbours::trace;

// The labeller's holder handed out by the fake labelling.
seg_component holder{};

class SubBlockEditing : public kerneltest::PoolsTest {
protected:
    // The pools must be ready before Create_PageInfo and the component helpers draw on them, and
    // the trace is emptied before the recording table goes in.
    void SetUp() override
    {
        PoolsTest::SetUp();
        neighbours::reset();
        services_ = neighbours::recording();
        OCR_SetKernelServices(&services_);
        ASSERT_EQ(Create_PageInfo(&page), 1);
        page->PageImg.wWidth = 400;
        page->PageImg.wHeight = 400;
        // 400 pixels at one bit each fill 50 bytes a row.
        page->PageImg.wWidthByte = 50;
    }
    // The page is given back before the base class takes the pools down. The holder is global, so
    // without the reset its links would carry over into the next test.
    void TearDown() override
    {
        Delete_PageInfo(page);
        OCR_SetKernelServices(nullptr);
        holder = seg_component{};
        PoolsTest::TearDown();
    }
    // Registers the member copy rather than the argument, so the table lives as long as the
    // fixture even when the caller passes a local.
    void use(const OCR_KERNEL_SERVICES& s)
    {
        services_ = s;
        OCR_SetKernelServices(&services_);
    }

    static seg_component* component(int left, int top, int right, int bottom, int pixels)
    {
        seg_component* c = makeCpnt(left, top, right, bottom);
        // Set apart from the box and need not match its area; the tests use it to see how pixels
        // are shared and to recognise a component in a list.
        c->nPixel = pixels;
        return c;
    }
    // Starts with equal page and working outlines, text type and horizontal direction. The outline
    // is taken as given, not fitted to the components, so a test can see an operation tighten it.
    // An empty component list is allowed.
    static OCR_SUBBLOCK* subBlock(OCR_COORDINATE r, std::initializer_list<seg_component*> components)
    {
        OCR_SUBBLOCK* s = subblock_alloc();
        s->ori_coord = s->coord = r;
        s->nKind = OCR_DIR_HORIZONTAL;
        s->PageParam.entry[29] = 20;
        set_attribute(OCR_ATTR_TYPE, s->attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
        kerneltest::chain(s->lpCpnt, components);
        return s;
    }
    // "page left-right/working left-right:pixels" of each component, in list order.
    static std::vector<std::string> describe(const seg_component* c, bool vertical = true)
    {
        // With vertical false the same pattern shows top-bottom pairs instead. A component over
        // columns 100..149 with 500 pixels reads "100-149/100-149:500".
        std::vector<std::string> out;
        for (; c; c = c->lpNext)
            out.push_back(vertical ? std::to_string(c->ox1) + "-" + std::to_string(c->ox2) + "/" + std::to_string(c->x1) +
                                         "-" + std::to_string(c->x2) + ":" + std::to_string(c->nPixel)
                                   : std::to_string(c->oy1) + "-" + std::to_string(c->oy2) + "/" + std::to_string(c->y1) +
                                         "-" + std::to_string(c->y2) + ":" + std::to_string(c->nPixel));
        return out;
    }
    // Matches whole entries only, so "analysis_style_of_window_method" is not counted as
    // "analysis_style_of_window".
    int count(const std::string& entry) const { return static_cast<int>(std::count(trace.begin(), trace.end(), entry)); }

    PAGEINFO* page = nullptr;
    OCR_KERNEL_SERVICES services_{};
};

TEST_F(SubBlockEditing, SplitAcrossALargeComponentDependsOnWhereTheCutFalls)
{
    // Parameter 29 is 20: a component larger than 30 pixels is large. The large
    // one spans columns 100..199; the small one lies right of every cut.
    const struct {
        // The column of a vertical cut. As the large component is 100 columns wide from 100,
        // column 150 marks half of it, leaving 500 of its 1000 pixels on either side.
        int at;
        std::vector<std::string> kept;
        std::vector<std::string> moved;
    } cases[] = {
        // 10 %: moves whole; the emptied side keeps one component of its own box.
        {110, {"0-110/0-110:0"}, {"100-199/100-199:1000", "300-305/300-305:36"}},
        // 50 %: divided, pixels shared.
        {150, {"100-149/100-149:500"}, {"150-199/150-199:500", "300-305/300-305:36"}},
        // 90 %: stays whole.
        {190, {"100-199/100-199:1000"}, {"300-305/300-305:36"}},
    };
    for (const auto& c : cases) {
        OCR_SUBBLOCK* s =
            subBlock({0, 0, 399, 99}, {component(100, 10, 199, 89, 1000), component(300, 50, 305, 55, 36)});
        // Both end points share the column, so the cut is exactly vertical; stage 2 keeps
        // recognition out.
        OCR_SUBBLOCK* first = DoSplitSblk(page, s, c.at, 0, c.at, 99, 2);
        // The old record keeps the left side and stays at the head, while the new one is linked
        // behind it.
        ASSERT_EQ(first, s) << c.at;
        OCR_SUBBLOCK* second = s->lpNext;
        ASSERT_NE(second, nullptr) << c.at;
        EXPECT_EQ(second->lpNext, nullptr);
        EXPECT_EQ(describe(s->lpCpnt), c.kept) << c.at;
        EXPECT_EQ(describe(second->lpCpnt), c.moved) << c.at;
        // Both outlines follow their components.
        EXPECT_EQ(second->ori_coord.right, 305) << c.at;
        EXPECT_EQ(count("seg_cut_line"), 0) << "a segmented page is not recognised";
        DoDeleteSblk(first);
        trace.clear();
    }
}

TEST_F(SubBlockEditing, HorizontalSplitJudgesComponentsByTheirHeight)
{
    // The cut at row 150 halves the large component, which spans rows 100..199, so its 800 pixels
    // become 400 and 400. The small one at rows 20..25 lies wholly above.
    OCR_SUBBLOCK* s = subBlock({0, 0, 99, 399}, {component(10, 100, 89, 199, 800), component(40, 20, 45, 25, 9)});
    OCR_SUBBLOCK* first = DoSplitSblk(page, s, 0, 150, 99, 150, 2);
    ASSERT_EQ(first, s);
    EXPECT_EQ(describe(s->lpCpnt, false), (std::vector<std::string>{"100-149/100-149:400", "20-25/20-25:9"}));
    EXPECT_EQ(describe(s->lpNext->lpCpnt, false), (std::vector<std::string>{"150-199/150-199:400"}));
    // The outline began at row 0 and now starts at its topmost component.
    EXPECT_EQ(s->ori_coord.top, 20);
    EXPECT_EQ(s->lpNext->ori_coord.top, 150);
    DoDeleteSblk(first);
}

TEST_F(SubBlockEditing, SplitWithEqualPointsChangesNothing)
{
    OCR_SUBBLOCK* other = subblock_alloc();
    OCR_SUBBLOCK* s = subBlock({0, 0, 399, 99}, {component(100, 10, 199, 89, 1000)});
    s->lpNext = other;
    // Taken after both sub-blocks were allocated, so equality below means that the split drew no
    // further record from the pool.
    const int freeBefore = OCR_PoolFreeCount(OCR_POOL_SUBBLOCK);
    // Both points are (150, 40), which gives no line to cut along. The sub-block comes back
    // untouched, and even stage 3 starts no recognition.
    EXPECT_EQ(DoSplitSblk(page, s, 150, 40, 150, 40, 3), s);
    EXPECT_EQ(s->lpNext, other);
    EXPECT_EQ(s->ori_coord.right, 399);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_SUBBLOCK), freeBefore);
    EXPECT_TRUE(trace.empty());
    DoDeleteSblk(s);
}

TEST_F(SubBlockEditing, ObliqueSplitSidesFollowTheSlope)
{
    // A steep line through (150, 0) and (160, 99): the new sub-block takes the right side.
    OCR_SUBBLOCK* s = subBlock({0, 0, 399, 99}, {component(20, 40, 25, 45, 9), component(300, 40, 305, 45, 9)});
    // At the height of the components, rows 40..45, this line passes near column 156, so columns
    // 20..25 lie clearly to its left and 300..305 to its right.
    OCR_SUBBLOCK* first = DoSplitSblk(page, s, 150, 99, 160, 0, 2);
    ASSERT_EQ(first, s);
    EXPECT_EQ(describe(s->lpCpnt), (std::vector<std::string>{"20-25/20-25:9"}));
    EXPECT_EQ(describe(s->lpNext->lpCpnt), (std::vector<std::string>{"300-305/300-305:9"}));
    DoDeleteSblk(first);

    // The mirrored slope puts the new sub-block first, on the left.
    s = subBlock({0, 0, 399, 99}, {component(20, 40, 25, 45, 9), component(300, 40, 305, 45, 9)});
    // The new record now takes the left part and goes in front, so the old pointer no longer heads
    // the list: a caller must carry on with the returned one.
    first = DoSplitSblk(page, s, 150, 0, 160, 99, 2);
    ASSERT_NE(first, s);
    ASSERT_EQ(first->lpNext, s);
    EXPECT_EQ(describe(first->lpCpnt), (std::vector<std::string>{"20-25/20-25:9"}));
    EXPECT_EQ(describe(s->lpCpnt), (std::vector<std::string>{"300-305/300-305:9"}));
    DoDeleteSblk(first);
}

TEST_F(SubBlockEditing, MergingIntoAPictureNeverRecognisesAgain)
{
    // Four runs: the merged attributes ask for a picture or for text, at either stage. The second
    // sub-block is a picture in all of them.
    for (int type : {4, 1})
        for (int stage : {2, 3}) {
            trace.clear();
            OCR_SUBBLOCK* a = subBlock({0, 0, 99, 99}, {component(10, 10, 20, 20, 5)});
            OCR_SUBBLOCK* b = subBlock({200, 0, 299, 99}, {component(250, 30, 260, 90, 7)});
            set_attribute(OCR_ATTR_TYPE, b->attri, 4);
            a->lpNext = b;
            uint8_t attri[OCR_ATTRI_SIZE] = {};
            set_attribute(OCR_ATTR_TYPE, attri, type);
            set_attribute(OCR_ATTR_DIRECTION, attri, type == 4 ? 4 : 1);
            set_attribute(OCR_ATTR_DATA_TYPE, attri, 119);
            // The type comes from attri, not from the parts: a text result is possible although
            // one part is a picture.
            OCR_SUBBLOCK* merged = DoMergeSblk(page, a, attri, stage);
            ASSERT_EQ(merged, a);
            EXPECT_EQ(merged->lpNext, nullptr);
            // The first sub-block's components come before those of the second.
            EXPECT_EQ(describe(merged->lpCpnt), (std::vector<std::string>{"10-20/10-20:5", "250-260/250-260:7"}));
            // The new outline is the union of the component boxes, columns 10..260, and not of the
            // old outlines, which reached from 0 to 299.
            EXPECT_EQ(merged->ori_coord.left, 10);
            EXPECT_EQ(merged->ori_coord.right, 260);
            EXPECT_EQ(merged->ori_coord.bottom, 90);
            // True for one run of the four, type 1 at stage 3; the others must leave these steps
            // uncalled.
            const bool recognised = type < 4 && stage > 2;
            for (const char* step : {"seg_cut_line", "cut_char_of_subblock", "Get_Line_Fontsize"})
                EXPECT_EQ(count(step), recognised ? 1 : 0) << step << " type " << type << " stage " << stage;
            DoDeleteSblk(merged);
        }
}

TEST_F(SubBlockEditing, RecognisingOneSubBlockRunsItsFixUpsInOrder)
{
    // Both settings are in force for this run, whose trace includes the class II removal and the
    // insertion of spaces.
    page->swClassIIFilter = 1;
    page->command[3] = OCR_CMD_INSERT_SPACE;
    OCR_SUBBLOCK* s = subBlock({0, 0, 99, 99}, {component(10, 10, 20, 20, 5)});
    EXPECT_EQ(DoModifySblk(page, s, 3), s);
    const std::vector<std::string> expected = {
        "seg_cut_line", "cut_char_of_subblock", "check_similar_character_by_size_per_sblk",
        "remove_Class_II_character_per_sblk", "DisableHongKongFont_per_sblk", "process_similar_kana_per_sblk",
        "recheck_pure_english_per_sblk", "process_similar_character_per_sblk", "patch_index_for_AP_per_sblk",
        "remove_invalid_candidate_per_sblk", "calculate_fone_face_id_per_sblk", "InsertSpaceBetweenCharactersPerSblk",
        "Get_Line_Fontsize"};
    // Compares the complete list of thirteen steps, so an extra, missing or moved step fails.
    EXPECT_EQ(trace, expected);
    DoDeleteSblk(s);
}

TEST_F(SubBlockEditing, RecognitionOfOneSubBlockKeepsEachCharactersMethod)
{
    OCR_CHAR* ch = makeChar(10, 10, 20, 20);
    ch->recog_method = 2;
    // A 5 by 5 cell against a character size of 40 counts as small, and its type 4 is expected to
    // turn into 2.
    ch->nType = 4;
    ch->nWidth = ch->nHeight = 5;
    OCR_SUBBLOCK* s = subBlock({0, 0, 99, 99}, {});
    // The line is already there, so recognition must work on it instead of cutting the sub-block
    // again.
    s->lpLine = makeLine({ch});
    s->nCharSize = 40;
    set_attribute(OCR_ATTR_DATA_TYPE, s->attri, 113);
    OCR_PAGE_IMAGE image{};
    EXPECT_EQ(DoSblkRecognition(&image, s, 0), 1);
    EXPECT_EQ(count("seg_cut_line"), 0) << "lines kept";
    EXPECT_EQ(count("recognize_one_character"), 1);
    // The character was recognised once more, yet the method it came with must remain.
    EXPECT_EQ(ch->recog_method, 2);
    EXPECT_EQ(ch->nType, 2) << "a small cell is remapped as in page recognition";
    EXPECT_EQ(s->lpLine->nCharCount, 1);
    DoDeleteSblk(s);
}

TEST_F(SubBlockEditing, PureEnglishSubBlocksGoToTheLatinEngine)
{
    uint8_t attri[OCR_ATTRI_SIZE] = {};
    set_attribute(OCR_ATTR_DATA_TYPE, attri, 1);
    OCR_PAGE_PARAM param{};
    // The order is left, top, right, bottom, unlike the top-first order of result rectangles.
    const OCR_COORDINATE r{10, 20, 300, 200};
    // Only segmented: the outline is stored and nothing else happens.
    OCR_SUBBLOCK* s = DoCreateSblk(page, &r, 2, attri, &param);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(s->ori_coord.right, 300);
    // No components are labelled for this kind of sub-block; it consists of its outline alone.
    EXPECT_EQ(s->lpCpnt, nullptr);
    DoDeleteSblk(s);
    // Recognised: read by the Latin engine, then its invalid candidates removed.
    s = DoCreateSblk(page, &r, 3, attri, &param);
    EXPECT_EQ(trace, (std::vector<std::string>{"DcDuvadRecogEngSubBlock", "remove_invalid_candidate_per_sblk"}));
    // The same sub-block is used again, and the creation steps would otherwise stand in front of
    // those of the modification.
    trace.clear();
    EXPECT_EQ(DoModifySblk(page, s, 3), s);
    // Recognising an existing sub-block first determines its boundary again, a step that creation
    // does not have.
    EXPECT_EQ(trace, (std::vector<std::string>{"GetBoundaryOfEnglishSubBlock", "DcDuvadRecogEngSubBlock",
                                               "remove_invalid_candidate_per_sblk"}));
    DoDeleteSblk(s);
}

TEST_F(SubBlockEditing, CreatedTextSubBlockTakesTheLabelledComponents)
{
    // Copies the recording table and replaces three entries, so the remaining steps still leave
    // their names in the trace.
    OCR_KERNEL_SERVICES k = services_;
    // A lambda without captures can serve as a plain function pointer, which is why the results
    // travel through the global trace and holder.
    k.adjacent = [](const OCR_PAGE_IMAGE*, int x1, int, int x2, int, const OCR_PAGE_PARAM*, int flag, int) {
        trace.push_back("adjacent " + std::to_string(x1) + " " + std::to_string(x2) + " " + std::to_string(flag));
        // This initialiser goes left, right, top, bottom, unlike component(): the big one covers
        // columns 40..90 and rows 50..80, the small one columns 20..22 and rows 30..33.
        seg_component* big = cpnt_alloc();
        *big = seg_component{40, 90, 50, 80, 40, 90, 50, 80, 0, 0, 1, 100, nullptr, nullptr};
        seg_component* small = cpnt_alloc();
        *small = seg_component{20, 22, 30, 33, 20, 22, 30, 33, 0, 0, 1, 4, nullptr, nullptr};
        big->lpNext = small;
        holder.lpNext = big;
        return &holder;
    };
    // The head is only a holder, so the big component is head->lpNext and the small one follows
    // it. Cutting the link between them gives two separate lists.
    k.cpnt_splite_small = [](seg_component* head, const OCR_PAGE_PARAM*) {
        seg_component* small = head->lpNext->lpNext;
        head->lpNext->lpNext = nullptr;
        return small;
    };
    k.get_present_high = [](const seg_component*, const OCR_PAGE_PARAM*) { return 17; };
    use(k);
    uint8_t attri[OCR_ATTRI_SIZE] = {};
    set_attribute(OCR_ATTR_DATA_TYPE, attri, 119);
    set_attribute(OCR_ATTR_LAYOUT_STYLE, attri, 1);
    OCR_PAGE_PARAM param{};
    const OCR_COORDINATE r{10, 10, 100, 100};
    OCR_SUBBLOCK* s = DoCreateSblk(page, &r, 2, attri, &param);
    ASSERT_NE(s, nullptr);
    // Labelling comes first and gets 107 as its right edge for the requested 100, while the left
    // edge stays 10.
    EXPECT_EQ(trace.front(), "adjacent 10 107 0");
    // Left 20 and top 30 come from the small component, right 90 and bottom 80 from the big one,
    // so the outline covers both lists although they are stored apart.
    EXPECT_EQ(s->ori_coord.left, 20);
    EXPECT_EQ(s->ori_coord.top, 30);
    EXPECT_EQ(s->ori_coord.right, 90);
    EXPECT_EQ(s->ori_coord.bottom, 80);
    EXPECT_EQ(describe(s->lpCpnt), (std::vector<std::string>{"40-90/40-90:100"}));
    EXPECT_EQ(describe(s->lpSmallCpnt), (std::vector<std::string>{"20-22/20-22:4"}));
    EXPECT_EQ(s->nCharSize, 17);
    EXPECT_EQ(s->nState, OCR_SBLK_STATE_CREATED);
    // The sub-block now owns these components and frees them; a link left in the holder would
    // point at released records.
    EXPECT_EQ(holder.lpNext, nullptr) << "the components were taken off the labeller";
    EXPECT_EQ(count("seg_cut_line"), 0);
    DoDeleteSblk(s);
}

TEST_F(SubBlockEditing, RestoreGathersComponentsOfWordsAndCharacters)
{
    // The pixel counts 1 to 4 act as labels: 1 lies in the sub-block itself, 2 and 3 in a word, 4
    // in a character.
    OCR_SUBBLOCK* s = subBlock({0, 0, 99, 99}, {component(1, 1, 2, 2, 1)});
    seg_Word* w = word_alloc();
    w->lpCpnt = component(10, 10, 12, 12, 2);
    w->lpCpnt->lpNext = component(14, 10, 16, 12, 3);
    s->lpWord = w;
    OCR_CHAR* ch = makeChar(30, 30, 40, 40);
    ch->lpCpnt = component(30, 30, 40, 40, 4);
    s->lpLine = makeLine({ch});
    const int wordsBefore = word_cnt;
    EXPECT_EQ(RestoreSblk(nullptr, s), 1);
    EXPECT_EQ(s->lpWord, nullptr);
    EXPECT_EQ(s->lpLine, nullptr);
    EXPECT_EQ(word_cnt, wordsBefore - 1);
    std::vector<int> pixels;
    for (seg_component* c = s->lpCpnt; c; c = c->lpNext) {
        pixels.push_back(c->nPixel);
        // The second link must follow the first in the gathered list, so a walk over either visits
        // the same components.
        EXPECT_EQ(c->lpNext2, c->lpNext);
    }
    // Components of words come first, then those of characters, and the sub-block's own list goes
    // last.
    EXPECT_EQ(pixels, (std::vector<int>{2, 3, 4, 1}));
    // Labelling again is left for a sub-block with nothing to gather; here the existing components
    // are enough.
    EXPECT_EQ(count("adjacent"), 0);

    // Nothing to gather: the area is labelled afresh.
    ResetSblk(s);
    EXPECT_EQ(s->lpCpnt, nullptr);
    EXPECT_EQ(RestoreSblk(nullptr, s), 1);
    EXPECT_EQ(count("adjacent"), 1);
    DoDeleteSblk(s);
}

TEST_F(SubBlockEditing, StyleAnalysisSetsDirectionAndType)
{
    // Results 1 to 3 give that direction with type 1, and 4 to 6 give the direction less 3 with
    // type 2, so 5 means direction 2. An 8 hands the decision to the fallback, read by the same
    // rule. An 8 from both, a 9 or a 0 gives direction 4 and type 4.
    const struct {
        int method, fallback, direction, type;
    } cases[] = {{1, 0, 1, 1}, {2, 0, 2, 1}, {3, 0, 3, 1}, {4, 0, 1, 2}, {5, 0, 2, 2},
                 {6, 0, 3, 2}, {8, 5, 2, 2}, {8, 8, 4, 4}, {9, 0, 4, 4}, {0, 0, 4, 4}};
    OCR_SUBBLOCK* s = subBlock({0, 0, 9, 9}, {});
    for (const auto& c : cases) {
        neighbours::results["analysis_style_of_window_method"] = c.method;
        neighbours::results["analysis_style_of_window"] = c.fallback;
        trace.clear();
        EXPECT_EQ(DoSetSblkAttri(s), 1);
        EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, s->attri, nullptr), c.direction) << c.method << "/" << c.fallback;
        EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, s->attri, nullptr), c.type) << c.method << "/" << c.fallback;
        // The second analysis runs only when the first answers 8.
        EXPECT_EQ(count("analysis_style_of_window"), c.method == 8 ? 1 : 0);
    }
    DoDeleteSblk(s);
}

TEST_F(SubBlockEditing, WordsFromComponents)
{
    // Nothing accepts: one word per component, then the words are merged.
    neighbours::results["cpnt_check_in"] = -1;
    seg_component* list = component(0, 0, 5, 5, 1);
    list->lpNext = component(10, 0, 15, 5, 1);
    list->lpNext->lpNext = component(20, 0, 25, 5, 1);
    seg_Word* words = nullptr;
    OCR_PAGE_PARAM param{};
    EXPECT_EQ(GetWordByCpnt(list, &words, &param), 1);
    int n = 0;
    for (seg_Word* w = words; w; w = w->lpNext, ++n) {
        ASSERT_NE(w->lpCpnt, nullptr);
        EXPECT_EQ(w->lpCpnt->lpNext, nullptr);
        // The words keep the order of the components, starting at columns 0, 10 and 20.
        EXPECT_EQ(w->ox1, n * 10);
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(trace.back(), "cpnt_merge_word");
    OCR_SUBBLOCK* s = subBlock({0, 0, 9, 9}, {});
    // Hands the words over to a sub-block, so deleting it releases them together with their
    // components.
    s->lpWord = words;
    DoDeleteSblk(s);

    // A failed merge gives the components back as the list they were.
    trace.clear();
    neighbours::results["cpnt_merge_word"] = -1;
    list = component(0, 0, 5, 5, 1);
    list->lpNext = component(10, 0, 15, 5, 2);
    list->lpNext->lpNext = component(20, 0, 25, 5, 3);
    const int wordsBefore = word_cnt;
    // A non-null start value shows that the failing call clears the pointer instead of leaving it
    // alone.
    words = reinterpret_cast<seg_Word*>(&param);
    EXPECT_EQ(GetWordByCpnt(list, &words, &param), -1);
    EXPECT_EQ(words, nullptr);
    // The words made before the failure have gone back to the pool.
    EXPECT_EQ(word_cnt, wordsBefore);
    std::vector<int> pixels;
    for (seg_component* c = list; c; c = c->lpNext)
        pixels.push_back(c->nPixel);
    // The links cut while forming words are restored in the original order, so the caller still
    // owns one complete list.
    EXPECT_EQ(pixels, (std::vector<int>{1, 2, 3}));
    s = subBlock({0, 0, 9, 9}, {});
    s->lpCpnt = list;
    DoDeleteSblk(s);
    // Without this the last part below would still meet the failing merge.
    neighbours::results.erase("cpnt_merge_word");

    // The word of the previous component accepts the next one.
    trace.clear();
    // Replaces the refusal set at the start, so the second component finds a word to join and no
    // second word is made.
    neighbours::results["cpnt_check_in"] = 1;
    list = component(0, 0, 5, 5, 1);
    list->lpNext = component(6, 0, 9, 5, 1);
    words = nullptr;
    EXPECT_EQ(GetWordByCpnt(list, &words, &param), 1);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->lpNext, nullptr);
    EXPECT_EQ(count("cpnt_adjust_word"), 1);
    s = subBlock({0, 0, 9, 9}, {});
    s->lpWord = words;
    s->lpCpnt = list->lpNext; // the recording check-in did not link it
    // The word holds the first component and the sub-block the second; with the link left in
    // place, the second would be reached and freed twice.
    list->lpNext = nullptr;
    DoDeleteSblk(s);
}

TEST_F(SubBlockEditing, RegroupingARecognisedPage)
{
    auto block = [](int type, std::initializer_list<OCR_SUBBLOCK*> subs) {
        OCR_BLOCK* b = block_alloc();
        set_attribute(OCR_ATTR_TYPE, b->attri, type);
        kerneltest::chain(b->lpSubBlock, subs);
        return b;
    };
    OCR_SUBBLOCK* text1 = subBlock({0, 0, 50, 50}, {});
    OCR_SUBBLOCK* picture = subBlock({60, 0, 90, 50}, {});
    set_attribute(OCR_ATTR_TYPE, picture->attri, 4);
    // Its own type is 1 like that of text1, so what keeps it out of the text group is the type 5
    // of its block.
    OCR_SUBBLOCK* special = subBlock({0, 100, 50, 150}, {});
    OCR_SUBBLOCK* text2 = subBlock({0, 200, 80, 250}, {});
    set_attribute(OCR_ATTR_TYPE, text2->attri, 2);
    OCR_BLOCK* b1 = block(1, {text1, picture});
    OCR_BLOCK* b2 = block(5, {special});
    OCR_BLOCK* b3 = block(3, {text2});
    b1->lpNext = b2;
    b2->lpNext = b3;
    OCR_BLOCK* first = b1;
    const int blocksFree = OCR_PoolFreeCount(OCR_POOL_BLOCK);
    // Takes the address of the head, since the block that was first is dissolved and another takes
    // its place.
    ASSERT_EQ(ClassifySblkAfterRecogn(&first), 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lpSubBlock, text1);
    // Types 1 and 2 both count as text and are joined in page order, although they came from
    // different blocks.
    EXPECT_EQ(text1->lpNext, text2);
    EXPECT_EQ(text2->lpNext, nullptr);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, first->attri, nullptr), 1);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, first->attri, nullptr), 4);
    // Spans the two text sub-blocks, so the right edge is 80; the picture reaching to 90 no longer
    // counts.
    EXPECT_EQ(first->ori_coord.right, 80);
    EXPECT_EQ(first->ori_coord.bottom, 250);
    // The special block is kept as the same record and stands between the new text block and the
    // new picture block.
    ASSERT_EQ(first->lpNext, b2);
    EXPECT_EQ(b2->lpSubBlock, special);
    ASSERT_NE(b2->lpNext, nullptr);
    OCR_BLOCK* pictures = b2->lpNext;
    EXPECT_EQ(pictures->lpSubBlock, picture);
    EXPECT_EQ(picture->lpNext, nullptr);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, pictures->attri, nullptr), 4);
    EXPECT_EQ(pictures->lpNext, nullptr);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_BLOCK), blocksFree) << "two emptied blocks freed, two new ones";
    for (OCR_BLOCK* b = first; b;) {
        // The link is read before the record goes back to the pool, after which it must not be
        // touched.
        OCR_BLOCK* next = b->lpNext;
        block_free(b);
        b = next;
    }
    OCR_BLOCK* none = nullptr;
    // An empty list is reported with -2 instead of a made-up block.
    EXPECT_EQ(ClassifySblkAfterRecogn(&none), -2);
}

}  // namespace
