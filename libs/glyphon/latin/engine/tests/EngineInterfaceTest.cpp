// The engine's front: folders, start and stop, which layout, driver and
// post-processing modes a call's flags select, the services every call opens
// and closes (and runs on without), tables handed in as forms, and small
// print read at twice the size and handed back in the page's frame.
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/LayoutAdjust.h"
#include "libs/glyphon/latin/engine/PendingServices.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>

namespace {

using namespace ocntest;

// What the fake services saw during a call. Only spellingOpens is an input: it decides whether the
// fake spelling service agrees to open.
struct Calls {
    bool spellingOpens = true;
    int spellingOpened = 0, spellingClosed = 0, spaces = 0, spaceDpi = 0;
    std::vector<int> recog, recogLine, post, postLine;
    unsigned lang = 0;
};
// The fakes are lambdas without captures, so they share this global. It keeps adding up until a
// test assigns a fresh Calls, which the loops below do for each case they count.
Calls calls;

// The entries are matched by position, so their order has to follow the members of
// NeighbourServices.
const ocn::NeighbourServices kFakes{
    [](const char*, unsigned lang) {
        calls.lang = lang;
        // A refused opening adds 0, so opened and closed can be compared directly even when the
        // service does not open.
        calls.spellingOpened += calls.spellingOpens;
        return calls.spellingOpens ? 1 : 0;
    },
    [] { return ++calls.spellingClosed; },
    [](OCN_BLOCK*, int dpi) {
        ++calls.spaces;
        calls.spaceDpi = dpi;
        return 1;
    },
    [](int mode, OCN_IMAGE*, OCN_BLOCK*) {
        calls.recog.push_back(mode);
        return 1;
    },
    [](int mode, OCN_IMAGE*, OCN_LINE*, OCN_LINE* prev, uint16_t* a, uint16_t* b, uint16_t* c) {
        // A line recognised on its own has no previous line, and its three counters start at zero.
        EXPECT_EQ(prev, nullptr);
        EXPECT_EQ(*a + *b + *c, 0);
        calls.recogLine.push_back(mode);
        return 1;
    },
    [](ocn::PercentCallback) { return 1; },
    [](int mode, OCN_BLOCK*, unsigned) {
        calls.post.push_back(mode);
        return 1;
    },
    [](int mode, OCN_LINE*, unsigned) {
        calls.postLine.push_back(mode);
        return 1;
    },
    [](ocn::PostprocCallback) { return 1; },
};

// Derives from the plain sandbox test instead of EngineTest, because QX_InitialDUVADSystem is
// itself under test here and opens the pools that the tests allocate from.
class EngineInterfaceTest : public suite::test::SandboxTest {
 protected:
    void SetUp() override
    {
        calls = Calls{};
        ocn::setNeighbourServices(&kFakes);
        ASSERT_EQ(QX_InitialDUVADSystem(55, sandbox.path("dbs/").c_str()), 1);
        page = glyphon::testkit::BitPage(240, 120);
        // The image points into the bits of page, so page must be assigned first and not replaced
        // while image is in use.
        image = {static_cast<uint32_t>(page.width), static_cast<uint32_t>(page.height),
                 static_cast<uint32_t>(page.rowBytes), 1, 300, 300, page.bits.data()};
    }
    void TearDown() override
    {
        // The engine is stopped while the fakes are still installed, and they are withdrawn
        // afterwards.
        QX_TerminateDUVADSystem();
        ocn::setNeighbourServices(nullptr);
    }
    glyphon::testkit::BitPage page;
    OCN_PAGE_IMAGE image{};
};

// Pins how flag bits turn into modes. Where two bits of a group are set, one wins and the service
// runs once: 0x300 gives recognition mode 1, not also 0, and 0x6 gives post-processing mode 1, not
// also 2. The spelling service opens and closes once even when no flag is set.
TEST_F(EngineInterfaceTest, FlagsSelectTheDriverAndPostProcessingModes)
{
    struct Case {
        int flags;
        std::vector<int> recog, post;
    };
    const Case cases[] = {
        {0x10000 | 0x100 | 0x1, {1}, {0}},
        {0x300, {1}, {}},
        {0x200, {0}, {}},
        {0x6, {}, {1}},
        {0x4, {}, {2}},
        {0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        // SetUp runs once per test, not per row, so the record is cleared here.
        calls = Calls{};
        OCN_BLOCK* block = ocn_block_alloc();
        block->box = {0, 0, static_cast<int16_t>(page.width - 1), static_cast<int16_t>(page.height - 1)};
        EXPECT_EQ(OCN_ProcessBlock(c.flags, &image, block, OCN_LANG_ENGLISH), 1);
        EXPECT_EQ(calls.recog, c.recog);
        EXPECT_EQ(calls.post, c.post);
        EXPECT_EQ(calls.spellingOpened, 1);
        EXPECT_EQ(calls.spellingClosed, 1);
        EXPECT_EQ(block->lang_mask, OCN_LANG_ENGLISH);
        ocn_block_free(block);
    }
}

// Neither a missing spelling service nor a missing template database stops a
// call; whatever opened is closed on every way out.
TEST_F(EngineInterfaceTest, CallsRunOnWithoutLexiconsOrTemplatesAndCloseWhatOpened)
{
    // The second pass makes the spelling service refuse. Recognition and post-processing must
    // still run in the same modes and the call still returns 1.
    for (bool spelling : {true, false}) {
        calls = Calls{};
        calls.spellingOpens = spelling;
        OCN_BLOCK* block = ocn_block_alloc();
        EXPECT_EQ(OCN_ProcessBlock(0x100 | 0x1, &image, block, OCN_LANG_FRENCH), 1);
        EXPECT_EQ(calls.recog, std::vector<int>{1});
        EXPECT_EQ(calls.post, std::vector<int>{0});
        EXPECT_EQ(calls.lang, unsigned{OCN_LANG_FRENCH});
        // The close is expected only after a successful open; closing a service that refused would
        // show up as 1 here.
        EXPECT_EQ(calls.spellingClosed, spelling ? 1 : 0);
        ocn_block_free(block);
    }
}

// Even with no work flags the language is written to the line and to its characters, and the
// line's box is left as it was. The second call then takes the same flag bits as a block call but
// reaches the line versions of the services.
TEST_F(EngineInterfaceTest, ALineCallWithNoFlagsOnlyOpensClosesAndSetsTheLanguage)
{
    OCN_LINE* line = ocn_line_alloc();
    line->box = {10, 10, 80, 30};
    OCN_CHAR* ch = ocn_char_alloc();
    ch->box = {10, 10, 20, 30};
    line->char_list = ch;
    EXPECT_EQ(OCN_ProcessLine(0, &image, line, OCN_LANG_GERMAN), 1);
    EXPECT_EQ(calls.spellingOpened, 1);
    EXPECT_EQ(calls.spellingClosed, 1);
    EXPECT_TRUE(calls.recogLine.empty());
    EXPECT_TRUE(calls.postLine.empty());
    EXPECT_EQ(line->lang_mask, unsigned{OCN_LANG_GERMAN});
    EXPECT_EQ(ch->lang_mask, unsigned{OCN_LANG_GERMAN});
    EXPECT_EQ(line->box.right, 80);

    // Bit 0x200 alone selects recognition mode 0 and bit 0x4 alone post-processing mode 2, the
    // same modes as in the block table above.
    EXPECT_EQ(OCN_ProcessLine(0x200 | 0x4, &image, line, OCN_LANG_GERMAN), 1);
    EXPECT_EQ(calls.recogLine, std::vector<int>{0});
    EXPECT_EQ(calls.postLine, std::vector<int>{2});
    ocn_line_free(line);
}

// The call takes the whole chain that starts at the given sub-block: both get the language, while
// recognition and post-processing run once for the two together. The chain must come back linked
// as it was, since the caller still owns it.
TEST_F(EngineInterfaceTest, ASubBlockIsRecognisedUnderATemporaryBlockAndTidied)
{
    // Taken before the allocations, so the comparison at the end also shows that the temporary
    // block went back to its pool.
    const Live before = live();
    OCN_SUBBLOCK* first = ocn_subblock_alloc();
    OCN_SUBBLOCK* second = ocn_subblock_alloc();
    first->next = second;
    first->type = second->type = 1;
    first->box = first->deskew_box = {10, 10, 100, 40};
    second->box = second->deskew_box = {10, 50, 100, 80};
    EXPECT_EQ(OCN_ProcessSubBlock(0x100 | 0x2, &image, first, OCN_LANG_SPANISH), 1);
    EXPECT_EQ(calls.recog, std::vector<int>{1});
    EXPECT_EQ(calls.post, std::vector<int>{1});
    // The word spaces are put in once, with the resolution of the image handed in.
    EXPECT_EQ(calls.spaces, 1);
    EXPECT_EQ(calls.spaceDpi, 300);
    EXPECT_EQ(first->lang_mask, unsigned{OCN_LANG_SPANISH});
    EXPECT_EQ(second->lang_mask, unsigned{OCN_LANG_SPANISH});
    EXPECT_EQ(first->next, second);
    // Two spelling sessions: the call's own and the tidying's.
    EXPECT_EQ(calls.spellingOpened, calls.spellingClosed);
    ocn_subblock_free(second);
    ocn_subblock_free(first);
    EXPECT_EQ(live(), before);
}

// Two kinds of refusal are told apart: 0 for a bad image or a null record while the engine runs,
// and -1 once it has been stopped, which takes precedence over the null record.
TEST_F(EngineInterfaceTest, BadCallsChangeNothing)
{
    OCN_BLOCK* block = ocn_block_alloc();
    // Each copy breaks one rule: 8 bits a pixel instead of 1, rows of 2 bytes that hold 16 of the
    // 240 columns, a width above the 65535 that the 16-bit working image can store, and no rows at
    // all.
    OCN_PAGE_IMAGE deep = image;
    deep.bits = 8;
    OCN_PAGE_IMAGE narrow = image;
    narrow.row_bytes = 2;
    OCN_PAGE_IMAGE huge = image;
    huge.width = 70000;
    OCN_PAGE_IMAGE empty = image;
    empty.height = 0;
    for (OCN_PAGE_IMAGE* p : {static_cast<OCN_PAGE_IMAGE*>(nullptr), &deep, &narrow, &huge, &empty}) {
        EXPECT_EQ(OCN_PreProcess(0x10000, p, block), 0);
        EXPECT_EQ(OCN_ProcessBlock(0x10000 | 0x100, p, block, 1), 0);
    }
    EXPECT_EQ(OCN_ProcessBlock(0x100, &image, nullptr, 1), 0);
    EXPECT_EQ(OCN_ProcessSubBlock(0x100, &image, nullptr, 1), 0);
    EXPECT_EQ(OCN_ProcessLine(0x100, &image, nullptr, 1), 0);
    EXPECT_TRUE(calls.recog.empty());
    ocn_block_free(block);

    ASSERT_EQ(QX_TerminateDUVADSystem(), 1);
    // A second stop reports that nothing was running.
    EXPECT_EQ(QX_TerminateDUVADSystem(), -1);
    EXPECT_EQ(OCN_PreProcess(0x10000, &image, nullptr), -1);
    EXPECT_EQ(OCN_ProcessBlock(0x100, &image, nullptr, 1), -1);
    EXPECT_EQ(OCN_ProcessSubBlock(0x100, &image, nullptr, 1), -1);
    EXPECT_EQ(OCN_ProcessLine(0x100, &image, nullptr, 1), -1);
    // None of the refused calls got as far as opening the spelling service, so there was nothing
    // to close.
    EXPECT_EQ(calls.spellingOpened, 0);
    // Started again so that TearDown has a running engine to stop.
    ASSERT_EQ(QX_InitialDUVADSystem(55, "/x"), 1);
}

// Without lexicons the tidying still brings the rectangles back and puts in
// the word spaces; it only reports that the spelling service did not open.
TEST_F(EngineInterfaceTest, TidyingRunsWholeWithOrWithoutTheSpellingService)
{
    for (bool spelling : {true, false}) {
        SCOPED_TRACE(spelling ? "with spelling" : "without");
        calls = Calls{};
        calls.spellingOpens = spelling;
        OCN_BLOCK* block = ocn_block_alloc();
        OCN_SUBBLOCK* sblk = ocn_subblock_alloc();
        OCN_LINE* line = ocn_line_alloc();
        OCN_CHAR* ch = ocn_char_alloc();
        // Builds the smallest full tree, one record per level, so the return to the page's scale
        // can be followed down to the character. Freeing the block later frees the whole tree.
        block->sblk_list = sblk;
        sblk->type = 1;
        sblk->line_list = line;
        line->char_list = ch;
        line->char_count = 1;
        // At scale 2 the edges are halved in whole numbers: left 10 becomes 5 and bottom 41
        // becomes 20.
        for (auto* r : {&block->box, &block->deskew_box, &sblk->box, &sblk->deskew_box, &line->box,
                        &line->deskew_box, &ch->box, &ch->deskew_box})
            *r = {10, 20, 31, 41};
        block->scale = sblk->scale = line->scale = 2;
        block->lang_mask = OCN_LANG_DUTCH;
        // The result is -2 when the spelling service refuses, but the checks below are the same
        // for both passes: the rectangles are halved and the spaces put in.
        EXPECT_EQ(AdjustDocumentLayout(block), spelling ? 1 : -2);
        EXPECT_EQ(calls.lang, unsigned{OCN_LANG_DUTCH});
        EXPECT_EQ(calls.spaces, 1);
        EXPECT_EQ(calls.spellingClosed, spelling ? 1 : 0);
        EXPECT_EQ(ch->box.left, 5);
        EXPECT_EQ(ch->box.bottom, 20);
        EXPECT_EQ(block->scale, 1);
        ocn_block_free(block);
    }
    EXPECT_EQ(AdjustDocumentLayout(nullptr), 0);
}

// Runs without the engine, since the folders are plain stored strings. A path with a slash gets a
// closing slash unless it has one, a path with a colon and no slash gets a colon, and a bare name
// gets nothing, so "dbs" leads to "dbsPENG/". A null folder is stored as empty and reported with
// 2.
TEST(EngineFolders, SeparatorsAreAppendedAndAnyLengthKept)
{
    struct Case {
        const char* folder;
        int result;
        std::string stored, peng;
    };
    // Far longer than usual path limits, so a fixed-size buffer would cut it and fail the
    // comparison.
    const std::string longFolder = "/" + std::string(5000, 'd');
    const Case cases[] = {
        {"/x/dbs", 1, "/x/dbs/", "/x/dbs/PENG/"},
        {"/a/b/", 1, "/a/b/", "/a/b/PENG/"},
        {"HD:dbs", 1, "HD:dbs:", "HD:dbs:PENG:/"},
        {"dbs", 1, "dbs", "dbsPENG/"},
        {longFolder.c_str(), 1, longFolder + "/", longFolder + "/PENG/"},
        {nullptr, 2, "", "PENG/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder ? c.folder : "(null)");
        // Both setters get the same folder and must return the same code, but the second stores
        // the PENG folder below it.
        EXPECT_EQ(QX_SetDictPath(c.folder), c.result);
        EXPECT_EQ(QX_SetPengDBPath(c.folder), c.result);
        EXPECT_EQ(ocn::dictPath(), c.stored);
        EXPECT_EQ(ocn::pengDatabaseFolder(), c.peng);
    }
}

// A form turns a picture (type 4) into type 0 when it reaches far enough into it. With the picture
// on columns 100 to 199, a form starting at 190 covers 10 columns and leaves it alone, while one
// starting at 166 covers 34 and demotes it. A small form wholly inside demotes it too, so covered
// area is not the measure.
TEST_F(EngineInterfaceTest, TablesBecomeFormsAndDemoteThePicturesTheyCover)
{
    // A picture 100 px wide (a fifth is 19 px); forms by where they lie.
    struct Case {
        const char* name;
        OCR_COORDINATE form;
        bool demoted;
    };
    const Case cases[] = {
        {"small, wholly inside", {150, 150, 160, 160}, true},
        {"wholly beside", {300, 100, 400, 199}, false},
        {"in from the right by a tenth", {190, 100, 300, 199}, false},
        {"in from the right by a third", {166, 100, 300, 199}, true},
        {"in from above by a tenth", {100, 40, 199, 109}, false},
        {"covering it", {50, 50, 250, 250}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OCN_BLOCK* block = ocn_block_alloc();
        OCN_SUBBLOCK* picture = ocn_subblock_alloc();
        picture->type = 4;
        picture->box = {100, 100, 199, 199};
        block->sblk_list = picture;
        // The second cell starts two columns to the right of the first, which lets the check on
        // cell_list->next show that the cells keep their order.
        const OCR_COORDINATE cells[] = {{c.form.left, c.form.top, c.form.left + 1, c.form.top + 1},
                                        {c.form.left + 2, c.form.top, c.form.right, c.form.bottom}};
        // The second table claims 5 cells but has no cell array; it must still become a form, with
        // an empty cell list.
        const OCR_TABLE_INFO tables[] = {{const_cast<OCR_COORDINATE*>(cells), 2, c.form},
                                         {nullptr, 5, {0, 0, 1, 1}}};
        ASSERT_EQ(OCN_ProcessFormToDuvad(tables, 2, block), 1);
        EXPECT_EQ(picture->type, c.demoted ? 0 : 4);
        ASSERT_NE(block->form_list, nullptr);
        EXPECT_EQ(block->form_list->box.right, c.form.right);
        ASSERT_NE(block->form_list->cell_list, nullptr);
        EXPECT_EQ(block->form_list->cell_list->next->box.left, c.form.left + 2);
        ASSERT_NE(block->form_list->next, nullptr);
        EXPECT_EQ(block->form_list->next->cell_list, nullptr);
        // Handing tables again replaces the forms.
        ASSERT_EQ(OCN_ProcessFormToDuvad(tables, 0, block), 1);
        EXPECT_EQ(block->form_list, nullptr);
        ocn_block_free(block);
    }
    EXPECT_EQ(OCN_ProcessFormToDuvad(nullptr, 1, nullptr), 0);
}

// The scale turns to 2 when more than 60 in 100 text lines are small: 61 of 100 is enough and 60
// is not. A block without text lines gets 1, so the share is never taken of zero lines.
TEST_F(EngineInterfaceTest, SmallPrintMakesTheScaleTwoAtSixtyOnePercent)
{
    struct Case {
        int small, all;
        int scale;
    };
    for (const Case& c : {Case{61, 100, 2}, Case{60, 100, 1}, Case{0, 0, 1}, Case{3, 3, 2}}) {
        OCN_BLOCK* block = ocn_block_alloc();
        OCN_SUBBLOCK* text = ocn_subblock_alloc();
        OCN_SUBBLOCK* picture = ocn_subblock_alloc();
        text->type = 1;
        picture->type = 4;
        text->next = picture;
        block->sblk_list = text;
        // A value the function would not choose, so the check also fails if the scale is left
        // unwritten when it should be 1.
        block->scale = 7;
        for (int k = 0; k < c.all; ++k) {
            OCN_LINE* l = ocn_line_alloc();
            const bool small = k < c.small;
            // A line of 14 x 15 counts as small and one of 15 x 12 does not, although it is lower,
            // so the width has its own limit.
            l->char_width = small ? 14 : 15;
            l->char_height = small ? 15 : 12;
            l->char_count = 3;
            l->next = text->line_list;
            text->line_list = l;
        }
        // Small lines of a picture do not count.
        for (int k = 0; k < 50; ++k) {
            // If these counted, 60 of 100 would become 110 of 150, about 73 percent, and the scale
            // would wrongly be 2.
            OCN_LINE* l = ocn_line_alloc();
            l->char_width = l->char_height = 5;
            l->char_count = 9;
            l->next = picture->line_list;
            picture->line_list = l;
        }
        EXPECT_EQ(DecideEnlargeScale(block), 1);
        EXPECT_EQ(block->scale, c.scale) << c.small << " of " << c.all;
        ocn_block_free(block);
    }
}

// A layout the caller gave is kept even when it is all small print: only
// the full analysis is run again on an enlarged page.
TEST_F(EngineInterfaceTest, AGivenLayoutOfSmallPrintIsKept)
{
    // None of these flags includes 0x10000, the bit with which the other tests ask for the full
    // analysis.
    for (int flags : {0x20000, 0x100000, 0}) {
        SCOPED_TRACE(flags);
        OCN_BLOCK* block = ocn_block_alloc();
        block->box = {0, 0, static_cast<int16_t>(page.width - 1), static_cast<int16_t>(page.height - 1)};
        OCN_SUBBLOCK* s = ocn_subblock_alloc();
        s->type = 1;
        block->sblk_list = s;
        // All five lines are 10 x 12 and so small print; by their share alone the block would
        // qualify for scale 2.
        for (int k = 0; k < 5; ++k) {
            OCN_LINE* l = ocn_line_alloc();
            l->char_width = 10;
            l->char_height = 12;
            l->char_count = 5;
            l->box = l->deskew_box = {10, static_cast<int16_t>(10 + 20 * k), 200, static_cast<int16_t>(22 + 20 * k)};
            l->next = s->line_list;
            s->line_list = l;
        }
        ASSERT_EQ(OCN_PreProcess(flags, &image, block), 1);
        // The same record must still be there, not an equal one built anew; the ASSERT also guards
        // the reads through s below.
        ASSERT_EQ(block->sblk_list, s);
        EXPECT_EQ(linesOf(s->line_list).size(), 5u);
        EXPECT_EQ(block->scale, 1);
        EXPECT_EQ(s->line_list->box.right, 200);
        ocn_block_free(block);
    }
}

// The small print of a 6-pt page is laid out at twice the size and comes
// back in the page's frame: every line's box within a pixel of its text's ink.
TEST_F(EngineInterfaceTest, SmallPrintIsLaidOutAtTwiceTheSizeAndHandedBackInThePageFrame)
{
    glyphon::testkit::TextOptions o;
    o.font = glyphon::testkit::Font::LiberationSans;
    o.pointSize = 6.0;
    o.width = 1200;
    o.height = 500;
    o.margin = 60;
    auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(60), o);
    ASSERT_TRUE(text) << "font not installed (scripts/deps.sh installs it)";
    OCN_PAGE_IMAGE small{static_cast<uint32_t>(text->page.width), static_cast<uint32_t>(text->page.height),
                         static_cast<uint32_t>(text->page.rowBytes), 1, 300, 300, text->page.bits.data()};
    // At the page's own size the layout asks for the enlargement.
    OCN_IMAGE plain{static_cast<uint16_t>(small.width), static_cast<uint16_t>(small.height),
                    static_cast<uint16_t>(small.row_bytes), 1, 300, 300, small.pixels};
    // A separate block for the layout at the page's own size. It shows that this page really
    // triggers the enlargement; without that, the checks further down could pass with no enlarging
    // at all.
    OCN_BLOCK* probe = ocn_block_alloc();
    probe->box = {0, 0, static_cast<int16_t>(small.width - 1), static_cast<int16_t>(small.height - 1)};
    ASSERT_EQ(PerformPreProcess(0, &plain, probe), 1);
    DecideEnlargeScale(probe);
    EXPECT_EQ(probe->scale, 2);
    ocn_block_free(probe);

    OCN_BLOCK* block = ocn_block_alloc();
    block->box = {0, 0, static_cast<int16_t>(small.width - 1), static_cast<int16_t>(small.height - 1)};
    ASSERT_EQ(OCN_PreProcess(0x10000, &small, block), 1);
    // The expected box of each text line, keyed by line number: the first glyph of a line creates
    // the entry and later ones widen it.
    std::map<int, OCN_RECT> truth;
    for (const auto& g : text->glyphs) {
        auto [it, added] = truth.try_emplace(g.line, OCN_RECT{static_cast<int16_t>(g.left),
                                                               static_cast<int16_t>(g.top),
                                                               static_cast<int16_t>(g.right),
                                                               static_cast<int16_t>(g.bottom)});
        if (!added)
            ocn::unite(it->second, {static_cast<int16_t>(g.left), static_cast<int16_t>(g.top),
                                    static_cast<int16_t>(g.right), static_cast<int16_t>(g.bottom)});
    }
    int lines = 0, matched = 0;
    EXPECT_EQ(block->scale, 1);
    // A block box left in the enlarged frame would reach about twice the page's width and height.
    EXPECT_LT(block->box.right, small.width);
    EXPECT_LT(block->box.bottom, small.height);
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        for (OCN_LINE* l = s->line_list; l; l = l->next) {
            ++lines;
            EXPECT_EQ(l->scale, 1);
            // Compares each line laid out with all expected boxes instead of by position, so the
            // order of the lines and their split into sub-blocks do not matter.
            for (const auto& [n, r] : truth)
                if (std::abs(l->box.left - r.left) <= 1 && std::abs(l->box.right - r.right) <= 1 &&
                    std::abs(l->box.top - r.top) <= 1 && std::abs(l->box.bottom - r.bottom) <= 1)
                    ++matched;
        }
    std::printf("6 pt: %d text lines, %d lines laid out, %d within 1 px of their text's ink\n",
                static_cast<int>(truth.size()), lines, matched);
    // Both counts are needed: the first catches split, joined or extra lines, the second catches
    // lines whose boxes are off.
    EXPECT_EQ(lines, static_cast<int>(truth.size()));
    EXPECT_EQ(matched, static_cast<int>(truth.size()));
    ocn_block_free(block);
}

// Large print is read reduced to at most 30 pixels a line: the factor from
// the median character height of the text lines of three characters and
// more, pictures and short lines left out.
TEST_F(EngineInterfaceTest, LargePrintIsReducedByItsMedianLineHeight)
{
    struct Case {
        std::vector<int> heights;
        int factor;
    };
    // A median of 45 is still read as it is, while 46 is halved to 23. A height of 81 needs 3,
    // since half of it is 40.5 and a third is 27; 113 needs 4, giving about 28. In the third row
    // the single line of 120 does not sway the result, and the last text height of 22 shows that
    // the heights may come unsorted. No lines give 1.
    const Case cases[] = {{{22, 22, 31}, 1}, {{44, 45, 45}, 1}, {{46, 46, 120}, 2}, {{54, 54, 75}, 2},
                          {{81, 81, 113}, 3}, {{113, 120, 22}, 4}, {{}, 1}};
    for (const Case& c : cases) {
        OCN_BLOCK* block = ocn_block_alloc();
        OCN_SUBBLOCK* text = ocn_subblock_alloc();
        OCN_SUBBLOCK* picture = ocn_subblock_alloc();
        text->type = 1;
        picture->type = 4;
        text->next = picture;
        block->sblk_list = text;
        auto add = [](OCN_SUBBLOCK* s, int height, int count) {
            OCN_LINE* l = ocn_line_alloc();
            l->char_height = static_cast<int16_t>(height);
            l->char_count = static_cast<int16_t>(count);
            l->next = s->line_list;
            s->line_list = l;
        };
        for (int h : c.heights)
            add(text, h, 9);
        // These ten lines outnumber the three real ones, so counting either kind would move the
        // median to 300. The two-character lines sit in the text sub-block and can be told apart
        // by their count alone.
        for (int k = 0; k < 5; ++k) {
            add(picture, 300, 9);  // lines of a picture
            add(text, 300, 2);     // a drop capital, a page number
        }
        EXPECT_EQ(DecideReduceScale(block), c.factor) << c.heights.size();
        ocn_block_free(block);
    }
    // Without a block the answer is the neutral factor 1, not an error code.
    EXPECT_EQ(DecideReduceScale(nullptr), 1);
}

// A page of 28-pt print is read reduced and comes back in the page's frame:
// every line's box within the reduction's pixels of its text's ink, with
// its sizes in the page's pixels too.
TEST_F(EngineInterfaceTest, LargePrintIsLaidOutReducedAndHandedBackInThePageFrame)
{
    glyphon::testkit::TextOptions o;
    o.font = glyphon::testkit::Font::LiberationSerif;
    o.pointSize = 28.0;
    o.width = 2000;
    o.height = 900;
    o.margin = 60;
    auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(40, 3), o);
    ASSERT_TRUE(text) << "font not installed (scripts/deps.sh installs it)";
    OCN_PAGE_IMAGE large{static_cast<uint32_t>(text->page.width), static_cast<uint32_t>(text->page.height),
                         static_cast<uint32_t>(text->page.rowBytes), 1, 300, 300, text->page.bits.data()};
    OCN_IMAGE plain{static_cast<uint16_t>(large.width), static_cast<uint16_t>(large.height),
                    static_cast<uint16_t>(large.row_bytes), 1, 300, 300, large.pixels};
    // The probe is laid out at full size and supplies two things for the later checks: the
    // reduction factor, which is also the tolerance, and the character height to expect in page
    // pixels.
    OCN_BLOCK* probe = ocn_block_alloc();
    probe->box = {0, 0, static_cast<int16_t>(large.width - 1), static_cast<int16_t>(large.height - 1)};
    ASSERT_EQ(PerformPreProcess(0, &plain, probe), 1);
    const int factor = DecideReduceScale(probe);
    EXPECT_GE(factor, 2);
    // The largest height among the lines of the first sub-block; it stays 0 if the layout found no
    // sub-block.
    int heightAtFullSize = 0;
    for (OCN_LINE* l = probe->sblk_list ? probe->sblk_list->line_list : nullptr; l; l = l->next)
        heightAtFullSize = std::max<int>(heightAtFullSize, l->char_height);
    ocn_block_free(probe);

    OCN_BLOCK* block = ocn_block_alloc();
    block->box = {0, 0, static_cast<int16_t>(large.width - 1), static_cast<int16_t>(large.height - 1)};
    ASSERT_EQ(OCN_PreProcess(0x10000, &large, block), 1);
    std::map<int, OCN_RECT> truth;
    for (const auto& g : text->glyphs) {
        const OCN_RECT r{static_cast<int16_t>(g.left), static_cast<int16_t>(g.top), static_cast<int16_t>(g.right),
                         static_cast<int16_t>(g.bottom)};
        auto [it, added] = truth.try_emplace(g.line, r);
        if (!added)
            ocn::unite(it->second, r);
    }
    int lines = 0, matched = 0;
    EXPECT_EQ(block->scale, 1);
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        for (OCN_LINE* l = s->line_list; l; l = l->next) {
            ++lines;
            // Heights left in the reduced frame would be half of the expected value or less, well
            // outside a tolerance of one reduced pixel plus one.
            EXPECT_NEAR(l->char_height, heightAtFullSize, factor + 1) << "sizes in the page's pixels";
            // One pixel of the reduced page covers factor pixels of the original, so an edge
            // cannot be placed more finely than that.
            for (const auto& [n, r] : truth)
                if (std::abs(l->box.left - r.left) <= factor && std::abs(l->box.right - r.right) <= factor &&
                    std::abs(l->box.top - r.top) <= factor && std::abs(l->box.bottom - r.bottom) <= factor)
                    ++matched;
        }
    EXPECT_EQ(lines, static_cast<int>(truth.size()));
    EXPECT_EQ(matched, static_cast<int>(truth.size()));
    ocn_block_free(block);
}

// A page scanned finer than the recognisers read is laid out reduced to
// their resolution and comes back in the page's frame: every line's box
// within the reduction's pixels of its text's ink, its sizes in the page's
// pixels (the lines' character height the same share of their ink's height
// as on the page of the same type at 300 dpi, which lays out as it lies).
TEST_F(EngineInterfaceTest, FineScansAreLaidOutAtTheReadResolutionAndHandedBackInThePageFrame)
{
    // Set by the 300 dpi row and read by the two finer ones, so that row has to stay first in the
    // list.
    double heightShare = 0;  // of the 300-dpi page's lines
    struct Case {
        int dpi;
        double factor;  // the page's pixels per pixel of the reduced page
    };
    for (const Case& c : {Case{300, 1.0}, Case{400, 4.0 / 3}, Case{600, 2.0}}) {
        glyphon::testkit::TextOptions o;
        o.font = glyphon::testkit::Font::LiberationSerif;
        o.pointSize = 10.0;
        o.dpi = c.dpi;
        // The page and its margin grow with the resolution, so the three pages show the same
        // sheet: 1500 x 500 pixels at 300 dpi, 2000 x 666 at 400 and 3000 x 1000 at 600.
        o.width = 1500 * c.dpi / 300;
        o.height = 500 * c.dpi / 300;
        o.margin = 40 * c.dpi / 300;
        auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(40, 3), o);
        ASSERT_TRUE(text) << "font not installed (scripts/deps.sh installs it)";
        OCN_PAGE_IMAGE page{static_cast<uint32_t>(text->page.width),
                            static_cast<uint32_t>(text->page.height),
                            static_cast<uint32_t>(text->page.rowBytes),
                            1,
                            static_cast<uint16_t>(c.dpi),
                            static_cast<uint16_t>(c.dpi),
                            text->page.bits.data()};
        OCN_BLOCK* block = ocn_block_alloc();
        block->box = {0, 0, static_cast<int16_t>(page.width - 1), static_cast<int16_t>(page.height - 1)};
        ASSERT_EQ(OCN_PreProcess(0x10000, &page, block), 1);
        std::map<int, OCN_RECT> truth;
        for (const auto& g : text->glyphs) {
            const OCN_RECT r{static_cast<int16_t>(g.left), static_cast<int16_t>(g.top),
                             static_cast<int16_t>(g.right), static_cast<int16_t>(g.bottom)};
            auto [it, added] = truth.try_emplace(g.line, r);
            if (!added)
                ocn::unite(it->second, r);
        }
        // One reduced pixel rounded up, plus one for rounding: 2 pixels at 300 dpi and 3 at both
        // 400 and 600.
        const int slack = static_cast<int>(std::ceil(c.factor)) + 1;
        int lines = 0, matched = 0;
        std::vector<double> shares;
        for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
            for (OCN_LINE* l = s->line_list; l; l = l->next) {
                ++lines;
                for (const auto& [n, r] : truth)
                    if (std::abs(l->box.left - r.left) <= slack && std::abs(l->box.right - r.right) <= slack &&
                        std::abs(l->box.top - r.top) <= slack && std::abs(l->box.bottom - r.bottom) <= slack) {
                        ++matched;
                        const int inkHeight = r.bottom - r.top + 1;
                        // The 300 dpi page gathers the ratio of character height to ink height;
                        // the finer pages must show the same ratio within a tenth of the ink
                        // height. A height left in the reduced frame would be a quarter too low at
                        // 400 dpi and half too low at 600.
                        if (c.dpi == 300)
                            shares.push_back(static_cast<double>(l->char_height) / inkHeight);
                        else
                            EXPECT_NEAR(l->char_height, heightShare * inkHeight, inkHeight / 10.0)
                                << c.dpi << " dpi: sizes in the page's pixels";
                    }
            }
        if (c.dpi == 300 && !shares.empty())
            heightShare = std::accumulate(shares.begin(), shares.end(), 0.0) / static_cast<double>(shares.size());
        EXPECT_EQ(lines, static_cast<int>(truth.size())) << c.dpi << " dpi";
        EXPECT_EQ(matched, static_cast<int>(truth.size())) << c.dpi << " dpi";
        // Stays 0 if no line of the 300 dpi page matched, which would make the comparisons for the
        // finer pages meaningless.
        EXPECT_GT(heightShare, 0.0);
        ocn_block_free(block);
    }
}

// The engine's core reaches its driver only through the entries the driver
// part fills as it is loaded; linking the part must bring it in, though
// nothing in this program names the driver.
TEST(EngineServices, TheDriverIsInPlaceWhereItsPartIsLinked)
{
    for (const char* name :
         {"PerformRecog", "PerformRecogLine", "RegisterRecognPercentCallbackFunc", "BLK_insert_space"}) {
        // Starts false, so a name that is absent from the table fails just like one whose service
        // is not filled in.
        bool present = false;
        for (const ocn::PendingService& s : ocn::pendingServices())
            if (std::string(s.name) == name)
                present = s.present;
        EXPECT_TRUE(present) << name;
    }
}

// Missing services are printed but do not fail the test; what is checked is the size of the table,
// so a service added or removed there needs the number changed here.
TEST(EngineServices, TheTableNamesEveryNeighbourService)
{
    std::vector<std::string> missing;
    for (const ocn::PendingService& s : ocn::pendingServices())
        if (!s.present)
            missing.push_back(s.name);
    std::string list;
    for (const std::string& m : missing)
        list += " " + m;
    std::printf("neighbour services still missing:%s\n", list.empty() ? " none" : list.c_str());
    EXPECT_EQ(ocn::pendingServices().size(), 17u);
}

} // namespace
