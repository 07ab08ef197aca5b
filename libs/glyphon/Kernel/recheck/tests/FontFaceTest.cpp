/*
 * Checks how the font faces reported for characters are voted up to lines, sub-blocks and blocks,
 * and which arguments reach the line-size service. The detector entry returns the face kept in
 * eval_status, so a test dictates the vote through its characters and then reads the stored
 * attributes. Two families of calls differ where no face was reported: the page call stores 127,
 * the sub-block and line calls store 1. The size test installs its own service table and records
 * the calls made to it.
 */
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rechecktest::EnginePageTest;

// The detector stand-in reports the face the test stored in eval_status.
int8_t reportedFace(OCR_PAGE_IMAGE*, OCR_CHAR* ch) { return static_cast<int8_t>(ch->eval_status); }

class FontFace : public EnginePageTest {
protected:
    void useEngines(RECOG_ENGINES& engines) override
    {
        engines.get_font_face_ID = reportedFace;
    }
    void TearDown() override
    {
        OCR_SetKernelServices(nullptr);
        EnginePageTest::TearDown();
    }
    // A line whose characters report these faces.
    static OCR_LINE* faces(std::initializer_list<int> reported)
    {
        OCR_LINE* l = makeLine({});
        OCR_CHAR** tail = &l->lpChar;
        for (int f : reported) {
            OCR_CHAR* c = makeChar(0, 0, 19, 19, 600);
            c->eval_status = f;
            *tail = c;
            tail = &c->lpNext;
        }
        return l;
    }
    static int face(const uint8_t* attri) { return get_attribute(OCR_ATTR_FONT_FACE, attri, nullptr); }

    OCR_PAGE_IMAGE view_{};
};

TEST_F(FontFace, PageFacesByMajority)
{
    struct Case {
        const char* what;
        bool table;
        std::vector<std::vector<int>> lines; // faces per line of one text sub-block
        bool picture;                        // a picture sub-block follows
        std::vector<int> lineFaces;
        int subBlockFace;
        int blockFace;
        int pictureFace;
    } const cases[] = {
        {"bits 2 and 8 tied", false, {{2, 8, 8, 2}}, false, {2}, 2, 2, 0},
        {"several bits count the lowest", false, {{6, 6, 8, 0, -4}}, false, {2}, 2, 2, 0},
        {"no face anywhere", false, {{0, 0}, {}}, true, {127, 127}, 127, 127, 127},
        {"picture takes the block's face", false, {{16}}, true, {16}, 16, 16, 16},
        {"table line of 3 takes its sub-block's", true, {{4, 4, 4}, {1, 1, 1, 1, 1}}, false, {1, 1}, 1, 1, 0},
        {"table sub-block of 3 takes the block's", true, {{4, 4, 4}}, false, {4}, 4, 4, 0},
        {"text line of one face", false, {{64}, {32, 32}}, false, {64, 32}, 32, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_SUBBLOCK* s = subBlock({});
        OCR_LINE** tail = &s->lpLine;
        for (const std::vector<int>& l : c.lines) {
            OCR_LINE* line = faces({});
            OCR_CHAR** ct = &line->lpChar;
            for (int f : l) {
                OCR_CHAR* ch = makeChar(0, 0, 19, 19, 600);
                ch->eval_status = f;
                *ct = ch;
                ct = &ch->lpNext;
            }
            *tail = line;
            tail = &line->lpNext;
        }
        // The picture's characters report 8 twice. Next to a text line with a single 16 the block
        // still gets 16, which shows that the picture casts no vote.
        OCR_SUBBLOCK* picture = c.picture ? subBlock({faces({8, 8})}, 119, 4, 0) : nullptr;
        s->lpNext = picture;
        PAGEINFO page{};
        page.lpBlock = block({s}, c.table);
        page.lpBlock->lpSubBlock->lpNext = picture;
        EXPECT_EQ(calculate_fone_face_id(&page, &view_), 1);
        std::vector<int> lineFaces;
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            lineFaces.push_back(face(l->attri));
        EXPECT_EQ(lineFaces, c.lineFaces);
        EXPECT_EQ(face(s->attri), c.subBlockFace);
        EXPECT_EQ(face(page.lpBlock->attri), c.blockFace);
        if (picture) {
            EXPECT_EQ(face(picture->attri), c.pictureFace);
            EXPECT_EQ(face(picture->lpLine->attri), -1) << "a picture's lines are not counted";
        }
        block_free(page.lpBlock);
    }
    EXPECT_EQ(calculate_fone_face_id(nullptr, &view_), 1);
}

TEST_F(FontFace, SubBlockAndLineFormsNeverStoreNoFace)
{
    // A line without a reported face stores 1 but does not vote with it: for 64 and a silent line
    // the sub-block gets 64, where a counted 1 would have won the tie as the lower bit.
    struct Case {
        const char* what;
        std::vector<int> first, second;
        int firstFace, secondFace, subBlockFace;
    } const cases[] = {
        {"nothing reported", {0, -1}, {}, 1, 1, 1},
        {"one face each", {8}, {2, 2}, 8, 2, 2},
        {"tie across lines", {8}, {2}, 8, 2, 2},
        {"a single character suffices", {64}, {0}, 64, 1, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_LINE* first = faces({});
        for (int f : c.first) {
            OCR_CHAR* ch = makeChar(0, 0, 19, 19, 600);
            ch->eval_status = f;
            // Characters are put in front, so the list is reversed; the vote does not depend on
            // their order.
            ch->lpNext = first->lpChar;
            first->lpChar = ch;
        }
        OCR_LINE* second = faces({});
        for (int f : c.second) {
            OCR_CHAR* ch = makeChar(0, 0, 19, 19, 600);
            ch->eval_status = f;
            ch->lpNext = second->lpChar;
            second->lpChar = ch;
        }
        OCR_SUBBLOCK* s = subBlock({first, second});
        EXPECT_EQ(calculate_fone_face_id_per_sblk(s, &view_), 1);
        EXPECT_EQ(face(first->attri), c.firstFace);
        EXPECT_EQ(face(second->attri), c.secondFace);
        EXPECT_EQ(face(s->attri), c.subBlockFace);
        // The sub-block call has already stored the expected face here. Overwriting it with 127
        // makes the check below prove that the line call wrote it anew.
        set_attribute(OCR_ATTR_FONT_FACE, second->attri, 127);
        EXPECT_EQ(calculate_fone_face_id_per_line(second, &view_), 1);
        EXPECT_EQ(face(second->attri), c.secondFace);
        subblock_free(s);
    }
    // Without a detector every character reports nothing.
    engines_.get_font_face_ID = nullptr;
    OCR_SUBBLOCK* s = subBlock({faces({8, 8})});
    // The change to engines_ takes effect without installing the set again: the characters still
    // hold 8, yet the sub-block falls back to 1.
    calculate_fone_face_id_per_sblk(s, &view_);
    EXPECT_EQ(face(s->attri), 1);
    PAGEINFO page{};
    page.lpBlock = block({s});
    calculate_fone_face_id(&page, &view_);
    EXPECT_EQ(face(s->lpLine->attri), 127);
    block_free(page.lpBlock);
    EXPECT_EQ(calculate_fone_face_id_per_sblk(nullptr, &view_), 1);
    EXPECT_EQ(calculate_fone_face_id_per_line(nullptr, &view_), 1);
}

// Kept outside the test because the lambda stored in the service table captures nothing and so
// cannot reach a local list.
std::vector<std::string> sizeCalls;

TEST_F(FontFace, SizesOfEverySubBlocksLines)
{
    OCR_KERNEL_SERVICES services = OCR_LinkedKernelServices();
    services.Get_Line_Fontsize = [](OCR_SUBBLOCK* s, int resolution, int limit) {
        sizeCalls.push_back(std::to_string(s->nKind) + " " + std::to_string(resolution) + " " + std::to_string(limit));
        return 1;
    };
    OCR_SetKernelServices(&services);
    sizeCalls.clear();
    OCR_SUBBLOCK* a = subBlock({faces({1})});
    a->PageParam.len_1_75in = 525;
    OCR_SUBBLOCK* b = subBlock({}, 119, 4, 0);
    // 525 is 1.75 times the resolution 300, but the 300 here is not, so the recorded limits show
    // that the length stored in the sub-block is passed on and not computed.
    b->PageParam.len_1_75in = 300;
    PAGEINFO page{};
    page.lpBlock = block({a, b});
    page.lpBlock->lpNext = block({subBlock({}, 119, 1, OCR_DIR_VERTICAL)});
    view_.nResolution = 300;
    EXPECT_EQ(calculate_fone_size(&page, &view_), 1);
    // The calls follow the page: both sub-blocks of the first block, then the one in the next. The
    // second call is made although that sub-block has no lines.
    EXPECT_EQ(sizeCalls, (std::vector<std::string>{"104 300 525", "0 300 300", "118 300 0"}));
    EXPECT_EQ(calculate_fone_size(nullptr, &view_), -1);
    EXPECT_EQ(calculate_fone_size(&page, nullptr), -1);
    services.Get_Line_Fontsize = nullptr;
    OCR_SetKernelServices(&services);
    EXPECT_EQ(calculate_fone_size(&page, &view_), 1);
    EXPECT_EQ(sizeCalls.size(), 3u);
    // The second block is freed first and its link cleared, so the first one never points at a
    // released block when it is freed.
    block_free(page.lpBlock->lpNext);
    page.lpBlock->lpNext = nullptr;
    block_free(page.lpBlock);
}

} // namespace
