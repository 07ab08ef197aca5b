// What the bridge asks of the engine for a kernel record, the turned page and
// rectangles of sideways lines, and the engine's results as kernel records.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/latin/LatinGlue.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/KernelBridge.h"
#include "libs/glyphon/latin/engine/PendingServices.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <iterator>
#include <tuple>
#include <utility>

namespace {

using namespace ocntest;
using kerneltest::closeAllPools;

class KernelBridgeTest : public suite::test::SandboxTest {
 protected:
    void SetUp() override
    {
        mem_init_bank();
        ResetMemoryManagementSystem();
        startEngine();
    }
    void TearDown() override
    {
        stopEngine();
        closeAllPools();
    }
};

TEST(KernelBridge, LanguagesAndAttributesBecomeMasksAndFlags)
{
    const std::pair<int, unsigned> languages[] = {{20, 4u},   {99, 1u}, {13, 256u}, {15, 1u}, {56, 1024u},
                                                  {38, 4096u}, {0, 1u},  {255, 1u}};
    for (const auto& [code, mask] : languages)
        EXPECT_EQ(XferLanuageToDUVAD(code), mask) << code;
    // Layout style -> flags: the table analysis bit is never passed on.
    const std::pair<int, int> styles[] = {{0, 0x10100}, {1, 0x100}, {2, 0x10100},
                                          {3, 0x10100}, {4, 0x100}, {5, 0x10100}};
    for (const auto& [style, flags] : styles) {
        uint8_t attri[OCR_ATTRI_SIZE] = {};
        ASSERT_EQ(set_attribute(OCR_ATTR_LAYOUT_STYLE, attri, style), style);
        uint32_t a0 = 7, a1 = 7, a2 = 7;
        XferDCAttributeToDUVAD(attri, &a0, &a1, &a2);
        EXPECT_EQ(a1, 0x100u);
        EXPECT_EQ(a2, 0u);
        EXPECT_EQ(DuvadProcessFlags(a0, a1, a2), flags) << "style " << style;
    }
}

// A page of W x H with the given rectangles filled, as the engine holds it.
struct TurnPage {
    OCN_IMAGE img{};
    TurnPage(int w, int h, const std::vector<OCN_RECT>& filled)
    {
        img.width = static_cast<uint16_t>(w);
        img.height = static_cast<uint16_t>(h);
        img.row_bytes = static_cast<uint16_t>((w + 7) / 8);
        img.bits = 1;
        img.pixels = static_cast<uint8_t*>(DUVAD_malloc(img.row_bytes * h + 32));
        std::fill(img.pixels, img.pixels + img.row_bytes * h + 32, 0);
        for (const OCN_RECT& r : filled)
            for (int y = r.top; y <= r.bottom; ++y)
                for (int x = r.left; x <= r.right; ++x)
                    img.pixels[y * img.row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    ~TurnPage() { DUVAD_free(img.pixels); }
    bool at(int x, int y) const { return img.pixels[y * img.row_bytes + x / 8] & (0x80 >> (x % 8)); }
    OCN_RECT ink() const
    {
        OCN_RECT r = ocn::emptyRect();
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (at(x, y))
                    ocn::unite(r, {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x),
                                   static_cast<int16_t>(y)});
        return r;
    }
};

int turn(OCN_IMAGE* img, int angle)
{
    return angle == 90 ? Rotate90(img) : angle == 180 ? Rotate180(img) : Rotate270(img);
}

TEST_F(KernelBridgeTest, APageTurnsAndItsRectanglesTurnWithItAndBack)
{
    {
        TurnPage p(100, 40, {{99, 0, 99, 0}});
        ASSERT_EQ(Rotate90(&p.img), 1);
        EXPECT_EQ(p.img.width, 40);
        EXPECT_EQ(p.img.height, 100);
        EXPECT_EQ(p.img.row_bytes, 8);
        EXPECT_TRUE(p.at(0, 0));
    }
    // Regions at the edges and inside, turned with the pixels: the turned
    // rectangle is the turned ink's box, and the kernel's back turn gives the
    // region again.
    const OCN_RECT regions[] = {{0, 0, 9, 9}, {90, 30, 99, 39}, {0, 35, 99, 39}, {37, 5, 61, 22}};
    for (int angle : {90, 180, 270})
        for (const OCN_RECT& r : regions) {
            SCOPED_TRACE(testing::Message() << angle << " degrees, " << r.left << "," << r.top << "," << r.right
                                            << "," << r.bottom);
            TurnPage p(100, 40, {r});
            ASSERT_EQ(turn(&p.img, angle), 1);
            OCN_RECT box = r;
            RotateDUVADCoordinate(&box, p.img.width, p.img.height, angle);
            const OCN_RECT ink = p.ink();
            EXPECT_EQ(box.left, ink.left);
            EXPECT_EQ(box.top, ink.top);
            EXPECT_EQ(box.right, ink.right);
            EXPECT_EQ(box.bottom, ink.bottom);
            EXPECT_LT(box.right, p.img.width);
            EXPECT_LT(box.bottom, p.img.height);
            OCR_COORDINATE back{box.left, box.top, box.right, box.bottom};
            RotateDCCoordinate(&back, p.img.width, p.img.height, 360 - angle);
            EXPECT_EQ(back.left, r.left);
            EXPECT_EQ(back.top, r.top);
            EXPECT_EQ(back.right, r.right);
            EXPECT_EQ(back.bottom, r.bottom);
        }
    OCR_COORDINATE same{1, 2, 3, 4};
    RotateDCCoordinate(&same, 100, 40, 45);
    EXPECT_EQ(same.right, 3);
}

OCN_CHAR* engineChar(int left, int right, uint16_t code, int fontSize = 10, int confidence = 2)
{
    OCN_CHAR* c = ocn_char_alloc();
    c->box = c->deskew_box = {static_cast<int16_t>(left), 100, static_cast<int16_t>(right), 130};
    c->codes[0] = code;
    c->font_size = static_cast<uint16_t>(fontSize);
    c->confidence = static_cast<int16_t>(confidence);
    return c;
}

std::vector<int> codesOf(const OCR_LINE* l)
{
    std::vector<int> v;
    for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
        v.push_back(c->nCandidate > 0 ? c->Code[0] : 0);
    return v;
}

TEST_F(KernelBridgeTest, AnEngineLineBecomesAKernelLineWithSpacesWhereTheGapsAreWide)
{
    // Character height 30: gaps over 15 get a space.
    OCN_LINE* line = ocn_line_alloc();
    line->char_height = 30;
    line->box = line->deskew_box = {10, 100, 200, 130};
    OCN_CHAR* a = engineChar(10, 30, 'a', 10, 1);
    OCN_CHAR* b = engineChar(40, 60, 183, 10, 0);
    OCN_CHAR* c = engineChar(80, 100, 0, 10);
    a->next = b;
    b->next = c;
    line->char_list = a;
    OCR_LINE* k = line_alloc();
    ASSERT_FALSE(OCR_ALLOC_FAILED(k));
    XferOCNLineToDC(line, k);
    EXPECT_EQ(codesOf(k), (std::vector<int>{CodeToIndex('a'), OCR_CODE_TAB, OCR_CODE_BLANK, OCR_CODE_REJECT}));
    EXPECT_EQ(k->nCharCount, 4);
    EXPECT_EQ(k->nFontSize, 7);
    EXPECT_EQ(k->nDirection, OCR_DIR_HORIZONTAL);
    EXPECT_EQ(k->ori_coord.right, 200);
    EXPECT_EQ(get_attribute(OCR_ATTR_DOUBTFUL, k->lpChar->attri, nullptr), 1);
    EXPECT_EQ(get_attribute(OCR_ATTR_DOUBTFUL, k->lpChar->lpNext->attri, nullptr), 0);
    const OCR_CHAR* last = k->lpChar->lpNext->lpNext->lpNext;
    EXPECT_EQ(last->nCandidate, 1);
    EXPECT_EQ(last->nWidth, 21);
    EXPECT_EQ(last->nHeight, 31);
    line_free(k);
    ocn_line_free(line);

    // A space the engine put into a wide gap is that gap's space: no second
    // blank beside it, whichever half of the gap is wider than the limit.
    line = ocn_line_alloc();
    line->char_height = 30;
    line->box = line->deskew_box = {10, 100, 200, 130};
    a = engineChar(10, 30, 'a');
    b = engineChar(60, 61, ' ');
    c = engineChar(100, 120, 'b');
    a->next = b;
    b->next = c;
    line->char_list = a;
    k = line_alloc();
    ASSERT_FALSE(OCR_ALLOC_FAILED(k));
    XferOCNLineToDC(line, k);
    EXPECT_EQ(codesOf(k), (std::vector<int>{CodeToIndex('a'), CodeToIndex(' '), CodeToIndex('b')}));
    line_free(k);
    ocn_line_free(line);

    // In a line the engine spaced, a closing mark after a wide gap (a 1's
    // side bearing before a full stop) gets no blank before it; nor does a
    // digit after a digit; a letter does.
    line = ocn_line_alloc();
    line->char_height = 30;
    line->box = line->deskew_box = {10, 100, 400, 130};
    OCN_CHAR* chars[] = {engineChar(10, 30, 'a'), engineChar(40, 41, ' '), engineChar(60, 70, '8'),
                         engineChar(90, 95, '1'),  engineChar(115, 120, '.'), engineChar(140, 160, 'b'),
                         engineChar(180, 190, ')')};
    for (size_t i = 0; i + 1 < std::size(chars); ++i)
        chars[i]->next = chars[i + 1];
    line->char_list = chars[0];
    k = line_alloc();
    ASSERT_FALSE(OCR_ALLOC_FAILED(k));
    XferOCNLineToDC(line, k);
    EXPECT_EQ(codesOf(k), (std::vector<int>{CodeToIndex('a'), CodeToIndex(' '), CodeToIndex('8'), CodeToIndex('1'),
                                            CodeToIndex('.'), OCR_CODE_BLANK, CodeToIndex('b'), CodeToIndex(')')}));
    line_free(k);
    ocn_line_free(line);
}

OCR_LINE* kernelLine(int left, int top, int right, int bottom, std::initializer_list<int> codes)
{
    OCR_LINE* l = line_alloc();
    l->coord = l->ori_coord = {left, top, right, bottom};
    OCR_CHAR** tail = &l->lpChar;
    for (int code : codes) {
        OCR_CHAR* c = char_alloc();
        c->nCandidate = 1;
        c->Code[0] = code;
        *tail = c;
        tail = &c->lpNext;
        ++l->nCharCount;
    }
    return l;
}

TEST_F(KernelBridgeTest, OverlappingLinesOfOneTextLineAreJoinedLeftFirst)
{
    // Entry 29 is 40: lines overlapping by more than 20 px and closer than 40 px join.
    struct Case {
        const char* name;
        OCR_COORDINATE second;
        bool joined;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"to the right", {230, 105, 300, 135}, true, {-1, -2, OCR_CODE_BLANK, -3}},
        {"to the left", {0, 105, 70, 135}, true, {-3, OCR_CODE_BLANK, -1, -2}},
        {"too far", {245, 105, 300, 135}, false, {-1, -2}},
        {"a line below", {100, 125, 200, 160}, false, {-1, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OCR_SUBBLOCK* s = subblock_alloc();
        s->PageParam.entry[29] = 40;
        OCR_LINE* first = kernelLine(100, 100, 200, 130, {-1, -2});
        OCR_LINE* second = kernelLine(c.second.left, c.second.top, c.second.right, c.second.bottom, {-3});
        OCR_LINE* empty = kernelLine(0, 300, 10, 310, {});
        first->lpNext = second;
        second->lpNext = empty;
        s->lpLine = first;
        POSTOCNSubBlock4DC(s);
        ASSERT_EQ(s->lpLine, first);
        EXPECT_EQ(codesOf(first), c.codes);
        EXPECT_EQ(first->nCharCount, static_cast<int>(c.codes.size()));
        if (c.joined) {
            EXPECT_EQ(first->lpNext, nullptr);
            EXPECT_EQ(first->coord.left, std::min(100, c.second.left));
            EXPECT_EQ(first->ori_coord.right, std::max(200, c.second.right));
        } else {
            EXPECT_EQ(first->lpNext, second);
            EXPECT_EQ(second->lpNext, nullptr);
        }
        subblock_free(s);
    }
}

// A kernel line of characters at the given columns (left, right, code);
// the code of a blank is OCR_CODE_BLANK.
OCR_LINE* placedLine(int top, int bottom, std::initializer_list<std::tuple<int, int, int>> chars)
{
    OCR_LINE* l = line_alloc();
    l->nPresentHigh = bottom - top;
    OCR_CHAR** tail = &l->lpChar;
    int left = 32767, right = -32768;
    for (const auto& [a, b, code] : chars) {
        OCR_CHAR* c = char_alloc();
        c->nCandidate = 1;
        c->Code[0] = code;
        c->coord = c->ori_coord = {a, top, b, bottom};
        left = std::min(left, a);
        right = std::max(right, b);
        *tail = c;
        tail = &c->lpNext;
        ++l->nCharCount;
    }
    l->coord = l->ori_coord = {left, top, right, bottom};
    return l;
}

TEST_F(KernelBridgeTest, ALineLyingAcrossAnotherIsJoinedWhereItStands)
{
    constexpr int B = OCR_CODE_BLANK;
    // "ab cd" and "ef" with two blanks in the wide gap between them, where
    // the second line's word stands (letter gaps 5, line 30 high: a gap of
    // 15 or more is a word gap).
    auto first = [&] {
        return placedLine(100, 130, {{100, 110, -1}, {115, 125, -2}, {140, 141, B}, {160, 170, -3}, {175, 185, -4},
                                     {200, 201, B}, {230, 231, B}, {260, 270, -5}, {275, 285, -6}});
    };
    struct Case {
        const char* name;
        std::initializer_list<std::tuple<int, int, int>> second;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"a word in the gap", {{205, 215, -7}, {220, 230, -8}}, {-1, -2, B, -3, -4, B, -7, -8, B, -5, -6}},
        {"a piece close after a word", {{187, 190, -7}}, {-1, -2, B, -3, -4, -7, B, -5, -6}},
        {"a word across the first line's start", {{60, 70, -7}, {105, 108, -8}},
         {-7, B, -1, -8, -2, B, -3, -4, B, B, -5, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OCR_SUBBLOCK* s = subblock_alloc();
        s->PageParam.entry[29] = 40;
        OCR_LINE* one = first();
        OCR_LINE* two = placedLine(104, 134, c.second);
        one->lpNext = two;
        s->lpLine = one;
        POSTOCNSubBlock4DC(s);
        ASSERT_EQ(s->lpLine, one);
        EXPECT_EQ(one->lpNext, nullptr);
        EXPECT_EQ(codesOf(one), c.codes);
        EXPECT_EQ(one->nCharCount, static_cast<int>(c.codes.size()));
        EXPECT_EQ(one->coord.bottom, 134);
        subblock_free(s);
    }
}

TEST_F(KernelBridgeTest, AnEngineBlockReplacesTheKernelBlocksSubBlocks)
{
    OCN_BLOCK* block = ocn_block_alloc();
    block->box = block->deskew_box = {0, 0, 999, 999};
    OCN_SUBBLOCK* text = ocn_subblock_alloc();
    OCN_SUBBLOCK* picture = ocn_subblock_alloc();
    text->type = 1;
    picture->type = 4;
    text->next = picture;
    block->sblk_list = text;
    OCN_LINE* line = ocn_line_alloc();
    line->char_height = 30;
    line->char_list = engineChar(10, 30, 'H');
    text->line_list = line;
    text->param[17] = 40;

    OCR_BLOCK* k = block_alloc();
    ASSERT_FALSE(OCR_ALLOC_FAILED(k));
    set_attribute(OCR_ATTR_DATA_TYPE, k->attri, 7);
    k->PageParam.entry[5] = 123;
    k->lpSubBlock = subblock_alloc(); // a former list, freed on the way
    XferOCNBlockToDC(block, k);
    ASSERT_NE(k->lpSubBlock, nullptr);
    OCR_SUBBLOCK* s = k->lpSubBlock;
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, s->attri, nullptr), 3);
    EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, s->attri, nullptr), 7);
    EXPECT_EQ(s->nKind, OCR_DIR_HORIZONTAL);
    EXPECT_EQ(s->PageParam.entry[5], 123);
    ASSERT_NE(s->lpLine, nullptr);
    EXPECT_EQ(codesOf(s->lpLine), std::vector<int>{CodeToIndex('H')});
    ASSERT_NE(s->lpNext, nullptr);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, s->lpNext->attri, nullptr), 4);
    EXPECT_EQ(s->lpNext->lpNext, nullptr);
    block_free(k);
    ocn_block_free(block);
}

// ---------------------------------------------------------------------------
// Requests through the bridge, with a stand-in driver that reads every
// character as 'e' (and cuts a line it is handed whole into one character).

namespace requests {

int driverCalls = 0, lineCalls = 0, wordCheckCalls = 0;

const ocn::NeighbourServices kDriver{
    nullptr,
    nullptr,
    nullptr,
    [](int, OCN_IMAGE*, OCN_BLOCK* blocks) {
        ++driverCalls;
        for (OCN_BLOCK* b = blocks; b; b = b->next)
            for (OCN_SUBBLOCK* s = b->sblk_list; s; s = s->next)
                for (OCN_LINE* l = s->line_list; l; l = l->next)
                    for (OCN_CHAR* c = l->char_list; c; c = c->next) {
                        c->codes[0] = 'e';
                        c->font_size = 12;
                    }
        return 1;
    },
    [](int mode, OCN_IMAGE*, OCN_LINE* line, OCN_LINE*, uint16_t*, uint16_t*, uint16_t*) {
        ++lineCalls;
        EXPECT_EQ(mode, 0);
        OCN_CHAR* c = ocn_char_alloc();
        c->box = c->deskew_box = line->box;
        c->codes[0] = 'e';
        line->char_list = c;
        return 1;
    },
    nullptr,
    [](int mode, OCN_BLOCK*, unsigned) {
        wordCheckCalls += mode == 0;
        return 1;
    },
    nullptr,
    nullptr,
};

class BridgeRequestTest : public suite::test::SandboxTest {
 protected:
    void SetUp() override
    {
        mem_init_bank();
        ResetMemoryManagementSystem();
        driverCalls = lineCalls = wordCheckCalls = 0;
        ocn::setNeighbourServices(&kDriver);
        ocn::bridge::setDbsPath(sandbox.path("common/").c_str());
    }
    void TearDown() override
    {
        ocn::setNeighbourServices(nullptr);
        closeAllPools();
    }
};

glyphon::testkit::TextPage englishPage()
{
    glyphon::testkit::TextOptions o;
    o.font = glyphon::testkit::Font::LiberationSans;
    o.pointSize = 12.0;
    o.width = 1400;
    o.height = 400;
    o.margin = 60;
    auto page = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(24), o);
    EXPECT_TRUE(page) << "font not installed (scripts/deps.sh installs it)";
    return page ? std::move(*page) : glyphon::testkit::TextPage{};
}

TEST_F(BridgeRequestTest, TheEngineIsStartedAndStoppedAroundEveryRequest)
{
    EXPECT_EQ(ocn::bridge::dbsPath(), sandbox.path("common/") + "../../");
    EXPECT_EQ(ocn::bridge::init(), 1);
    EXPECT_EQ(ocn::bridge::init(), 2);
    EXPECT_EQ(ocn::bridge::term(), 1);
    EXPECT_EQ(ocn::bridge::term(), 1);
    EXPECT_FALSE(ocn::engineStarted());
    EXPECT_EQ(ocn::bridge::setDbsPath(nullptr), 0);
    EXPECT_EQ(ocn::bridge::dbsPath(), sandbox.path("common/") + "../../");
}

TEST_F(BridgeRequestTest, APageIsReadIntoKernelSubBlocksWithItsTablesInFront)
{
    auto text = englishPage();
    glyphon::testkit::BoundPage bound(text.page, 300);
    PAGEINFO* page = bound.info.get();
    const OCR_COORDINATE cells[] = {{1000, 300, 1099, 349}, {1100, 300, 1199, 349}};
    const OCR_TABLE_INFO table{const_cast<OCR_COORDINATE*>(cells), 2, {1000, 300, 1199, 349}};
    ASSERT_EQ(ocn::bridge::recogEngPage(page, 20, &table, 1), 1);
    EXPECT_FALSE(ocn::engineStarted());
    // The tables' cells are read first, then the page with the filled cells
    // cleared; both through the word check.
    EXPECT_EQ(driverCalls, 2);
    EXPECT_EQ(wordCheckCalls, 2);
    // The table's block first, its cells as sub-blocks in order.
    OCR_BLOCK* tableBlock = page->lpBlock;
    ASSERT_NE(tableBlock, nullptr);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, tableBlock->attri, nullptr), 8);
    EXPECT_EQ(tableBlock->ori_coord.left, 1000);
    ASSERT_NE(tableBlock->lpSubBlock, nullptr);
    EXPECT_EQ(tableBlock->lpSubBlock->ori_coord.left, 1000);
    EXPECT_EQ(tableBlock->lpSubBlock->lpNext->ori_coord.left, 1100);
    // Then the page's block, read: every glyph in one kernel character of a line.
    OCR_BLOCK* text1 = tableBlock->lpNext;
    ASSERT_NE(text1, nullptr);
    EXPECT_LT(text1->ori_coord.right, text.page.width);
    int characters = 0, blanks = 0, lines = 0;
    for (OCR_SUBBLOCK* s = text1->lpSubBlock; s; s = s->lpNext)
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
            ++lines;
            for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
                if (c->Code[0] == OCR_CODE_BLANK)
                    ++blanks;
                else if (c->Code[0] == CodeToIndex('e'))
                    ++characters;
            }
        }
    std::printf("page: %zu glyphs in %d text lines -> %d kernel lines, %d characters, %d spaces (%d words)\n",
                text.glyphs.size(), text.lines, lines, characters, blanks, text.words);
    EXPECT_EQ(lines, text.lines);
    EXPECT_GE(characters, static_cast<int>(text.glyphs.size()) * 9 / 10);
    EXPECT_LE(characters, static_cast<int>(text.glyphs.size()));
    EXPECT_GE(blanks, text.words - text.lines - 2);
}

// The glyphs of the page whose middle lies in a kernel character read as
// the glyph's code; the page read at `scale` times the text's size.
int glyphsReadRight(const PAGEINFO* page, const glyphon::testkit::TextPage& text, double scale = 1.0)
{
    int right = 0;
    for (const auto& g : text.glyphs) {
        const auto cx = static_cast<int>((g.left + g.right) / 2 * scale);
        const auto cy = static_cast<int>((g.top + g.bottom) / 2 * scale);
        for (OCR_BLOCK* b = page->lpBlock; b; b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                    for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
                        if (c->ori_coord.left <= cx && cx <= c->ori_coord.right && c->ori_coord.top <= cy &&
                            cy <= c->ori_coord.bottom)
                            right += c->nCandidate > 0 && c->Code[0] == CodeToIndex(static_cast<uint16_t>(g.code));
    }
    return right;
}

// With the engine's own driver: the page's text comes back as kernel codes.
TEST_F(BridgeRequestTest, AnEnglishPageComesBackAsKernelCodes)
{
    ocn::setNeighbourServices(nullptr);
    auto text = englishPage();
    glyphon::testkit::BoundPage bound(text.page, 300);
    PAGEINFO* page = bound.info.get();
    ASSERT_EQ(ocn::bridge::recogEngPage(page, 15, nullptr, 0), 1);
    const int right = glyphsReadRight(page, text);
    std::printf("kernel codes: %d of %zu glyphs read right\n", right, text.glyphs.size());
    EXPECT_GE(right * 100, static_cast<int>(text.glyphs.size()) * 98);
}


// A worn one-bit office page of a light old-style face at 300 dpi: the wear
// cut its hairlines, so that an o is two arcs, an n a stem and a hook, an m
// an n and a stem, each piece read alone. The page is read again from its
// pixels blurred and darkened, where the stubs of the hairlines meet, and
// that reading is kept. A page the load did not find worn is read as it
// lies (its pieces stay). The same page scanned in grey, its one-bit image
// the load's, is read again from that image, whatever its load measured of
// its edges, as the one-bit scan is; and so is the page resampled to 200
// dpi with its grey kept, read from the one-bit page its load found under
// its grey enlarged back.
TEST_F(BridgeRequestTest, AWornPageCutAtItsHairlinesIsReadAgainWithItsLettersWhole)
{
    ocn::setNeighbourServices(nullptr);
    glyphon::testkit::TextOptions o;
    o.font = glyphon::testkit::Font::Cardo;
    o.pointSize = 9.0;
    o.width = 1400;
    o.height = 420;
    o.margin = 60;
    constexpr unsigned kWearSeed = 302;
    // The share of notches the load notes on the edges of a rough office
    // scan, and on a smooth one.
    constexpr double kRoughScanNotches = 0.06, kSmoothScanNotches = 0.0;
    constexpr int kScanDpi = 300, kResampledDpi = 200;
    struct Case {
        const char* name;
        int bits;
        double notches;
        int dpi;
    };
    const Case cases[] = {{"smooth one bit", 1, kSmoothScanNotches, kScanDpi},
                          {"rough one bit", 1, kRoughScanNotches, kScanDpi},
                          {"grey", 8, kSmoothScanNotches, kScanDpi},
                          {"grey resampled to 200 dpi", 8, kSmoothScanNotches, kResampledDpi}};
    int read[std::size(cases)] = {};
    size_t glyphs = 0;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(60), o);
        ASSERT_TRUE(text) << "font not installed (scripts/deps.sh installs it): Cardo";
        glyphon::testkit::wearAsOfficeScan(text->page, kWearSeed);
        // The resampled page's own one-bit image, which its layout reads:
        // the scan's pixel under each of its pixels' centres.
        const double scale = static_cast<double>(c.dpi) / kScanDpi;
        glyphon::testkit::BitPage scanned = text->page;
        if (c.dpi != kScanDpi) {
            scanned = glyphon::testkit::BitPage(static_cast<int>(text->page.width * scale),
                                                static_cast<int>(text->page.height * scale));
            for (int y = 0; y < scanned.height; ++y)
                for (int x = 0; x < scanned.width; ++x)
                    scanned.set(x, y, text->page.get(static_cast<int>((x + 0.5) / scale),
                                                     static_cast<int>((y + 0.5) / scale)));
        }
        glyphon::testkit::BoundPage bound(scanned, kScanDpi);
        PAGEINFO* page = bound.info.get();
        // as the load hands the page on: its scan's resolution, how rough
        // its edges were, a grey page's grey beside its one-bit image
        page->PageImg.wScanXReso = page->PageImg.wScanYReso = static_cast<uint16_t>(c.dpi);
        std::vector<uint8_t> grey;
        int raw = 0;
        if (c.bits == 8) {
            const glyphon::testkit::BitPage& ink = scanned;
            constexpr uint8_t kInk = 0, kPaper = 255;
            grey.assign(static_cast<size_t>(ink.width) * ink.height, kPaper);
            for (int y = 0; y < ink.height; ++y)
                for (int x = 0; x < ink.width; ++x)
                    if (ink.bits[static_cast<size_t>(y) * ink.rowBytes + x / 8] >> (7 - x % 8) & 1)
                        grey[static_cast<size_t>(y) * ink.width + x] = kInk;
            ASSERT_EQ(TransferImageBufferToBank(grey.data(), "wornpagegrey", static_cast<uint16_t>(ink.width),
                                                static_cast<uint16_t>(ink.height), &raw),
                      1);
            page->PageImg.nRawHandle = raw;
            page->PageImg.bFiBit = 8;
        }
        NoteBitPageNotches(bound.handle, c.notches);
        // the one-bit page its load found under the resampled grey enlarged
        // back: the worn scan's
        if (c.dpi != kScanDpi) {
            const glyphon::testkit::BitPage& found = text->page;
            const size_t foundRowBytes = (static_cast<size_t>(found.width) + 7) / 8;
            std::vector<uint8_t> rows;
            for (int y = 0; y < found.height; ++y)
                rows.insert(rows.end(), found.bits.begin() + static_cast<std::ptrdiff_t>(y) * found.rowBytes,
                            found.bits.begin() + static_cast<std::ptrdiff_t>(y) * found.rowBytes +
                                static_cast<std::ptrdiff_t>(foundRowBytes));
            NoteGreyPageEnlargedOneBit(bound.handle, rows.data(), found.width, found.height);
        }
        const int answer = ocn::bridge::recogEngPage(page, 15, nullptr, 0);
        NoteBitPageNotches(0, 0);
        if (raw > 0)
            mem_free_bank(raw);
        ASSERT_EQ(answer, 1);
        read[k] = glyphsReadRight(page, *text, scale);
        glyphs = text->glyphs.size();
    }
    std::printf("worn Cardo at 300 dpi: %d of %zu glyphs read right as it lies, %d read again, %d in grey, "
                "%d resampled to 200 dpi\n",
                read[0], glyphs, read[1], read[2], read[3]);
    // (90 of 309 as it lies, 133 read again; the two read alike before the
    // page was read again, and so did the resampled page)
    ASSERT_GT(glyphs, 0u);
    EXPECT_GE(read[1] - read[0], static_cast<int>(glyphs) / 10);
    EXPECT_EQ(read[2], read[1]);
    EXPECT_EQ(read[3], read[1]);
}

// The kernel's Latin entries, as the Latin glue calls them.
TEST_F(BridgeRequestTest, TheKernelsLatinEntriesReachTheEngine)
{
    ocn::setNeighbourServices(nullptr);
    ASSERT_EQ(SetDUVADDbsPath(sandbox.path("common/").c_str()), 1);
    EXPECT_EQ(Init_DUVAD(), 1);
    EXPECT_EQ(Init_DUVAD(), 2);
    EXPECT_EQ(Term_DUVAD(), 1);
    EXPECT_EQ(Term_DUVAD(), 1);
    auto text = englishPage();
    glyphon::testkit::BoundPage bound(text.page, 300);
    PAGEINFO* page = bound.info.get();
    Set_LatinLanguage(15);
    ASSERT_EQ(RecogEngPage(page), 1);
    int read = 0;
    for (OCR_BLOCK* b = page->lpBlock; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
                    read += c->nCandidate > 0 && c->Code[0] != OCR_CODE_BLANK && c->Code[0] != OCR_CODE_REJECT;
    EXPECT_EQ(read, static_cast<int>(text.glyphs.size()));
    EXPECT_FALSE(ocn::engineStarted());
}

TEST_F(BridgeRequestTest, ABlockWithoutLayoutKeepsNoSubBlocks)
{
    auto text = englishPage();
    glyphon::testkit::BoundPage bound(text.page, 300);
    OCR_BLOCK* block = block_alloc();
    block->ori_coord = {0, 0, text.page.width - 1, text.page.height - 1};
    set_attribute(OCR_ATTR_LAYOUT_STYLE, block->attri, 1);
    block->lpSubBlock = subblock_alloc();
    ASSERT_EQ(ocn::bridge::recogEngTableBlock(bound.info.get(), block, 15), 1);
    EXPECT_EQ(block->lpSubBlock, nullptr);
    EXPECT_EQ(driverCalls, 1);
    block_free(block);
}

// A line lying sideways is read on the turned page and handed back where it
// lies on the kernel's page, whichever way it is turned.
TEST_F(BridgeRequestTest, SidewaysLinesComeBackWhereTheyLie)
{
    auto text = englishPage();
    glyphon::testkit::BoundPage bound(text.page, 300);
    const OCR_COORDINATE regions[] = {{60, 40, 99, 339}, {1300, 0, 1399, 399}};
    for (int angle : {90, 180, 270}) {
        SCOPED_TRACE(angle);
        OCR_SUBBLOCK* s = subblock_alloc();
        OCR_LINE* existing = line_alloc();
        existing->ori_coord = existing->coord = {200, 200, 260, 230};
        s->lpLine = existing;
        ASSERT_EQ(ocn::bridge::recogEngLineRegions(bound.info.get(), s, regions, 2, angle), 1);
        std::vector<OCR_LINE*> lines;
        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
            lines.push_back(l);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], existing);
        for (size_t k = 0; k < 2; ++k) {
            ASSERT_NE(lines[k]->lpChar, nullptr);
            const OCR_COORDINATE& c = lines[k]->lpChar->ori_coord;
            EXPECT_EQ(c.left, regions[k].left);
            EXPECT_EQ(c.top, regions[k].top);
            EXPECT_EQ(c.right, regions[k].right);
            EXPECT_EQ(c.bottom, regions[k].bottom);
            EXPECT_EQ(lines[k]->ori_coord.bottom, regions[k].bottom);
        }
        subblock_free(s);
    }
    EXPECT_EQ(lineCalls, 9);
}

TEST_F(BridgeRequestTest, ARegionIsReadIntoTheCallersBuffer)
{
    auto text = englishPage();
    glyphon::testkit::BoundPage bound(text.page, 300);
    const OCR_COORDINATE region{60, 60, 400, 110};
    OCR_CHAR* buffer = static_cast<OCR_CHAR*>(OCR_malloc(sizeof(OCR_CHAR)));
    int count = -1, done = -1;
    ASSERT_EQ(ocn::bridge::recogEngOneRegion(bound.info.get(), &region, &count, &buffer, &done, 0), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(buffer[0].Code[0], CodeToIndex('e'));
    EXPECT_EQ(buffer[0].ori_coord.right, 400);
    EXPECT_EQ(buffer[0].lpNext, nullptr);
    OCR_free(buffer);
}

TEST_F(BridgeRequestTest, WithoutAFolderOrAPageNothingIsDone)
{
    auto text = englishPage();
    glyphon::testkit::BoundPage bound(text.page, 300);
    EXPECT_EQ(ocn::bridge::recogEngSubBlock(nullptr, nullptr), 0);
    int count = 5, done = 5;
    OCR_CHAR* buffer = nullptr;
    EXPECT_EQ(ocn::bridge::recogEngOneRegion(bound.info.get(), nullptr, &count, &buffer, &done, 0), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(done, 0);
    // A page without an image: the sub-block request answers 0.
    PAGEINFO blank{};
    OCR_SUBBLOCK* s = subblock_alloc();
    EXPECT_EQ(ocn::bridge::recogEngSubBlock(&blank, s), 0);
    EXPECT_FALSE(ocn::engineStarted());
    subblock_free(s);
    // The page request reports the failed reading, and still hands the
    // tables back as blocks.
    const OCR_TABLE_INFO table{nullptr, 0, {10, 10, 50, 50}};
    EXPECT_EQ(ocn::bridge::recogEngPage(&blank, 15, &table, 1), 0);
    ASSERT_NE(blank.lpBlock, nullptr);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, blank.lpBlock->attri, nullptr), 8);
    EXPECT_EQ(blank.lpBlock->ori_coord.right, 50);
    EXPECT_EQ(ocn::bridge::segmentEngPage(&blank), 0);
}

TEST_F(BridgeRequestTest, LayoutOnlyGivesABlankBlockOneSubBlock)
{
    glyphon::testkit::BitPage blankPage(400, 300);
    glyphon::testkit::BoundPage bound(blankPage, 300);
    PAGEINFO* page = bound.info.get();
    OCR_BLOCK* block = block_alloc();
    block->ori_coord = {0, 0, 399, 299};
    page->lpBlock = block;
    ASSERT_EQ(ocn::bridge::segmentEngPage(page), 1);
    ASSERT_NE(block->lpSubBlock, nullptr);
    EXPECT_EQ(block->ori_coord.right, 399);
    EXPECT_EQ(block->lpSubBlock->ori_coord.right, 399);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, block->lpSubBlock->attri, nullptr), 3);
    EXPECT_EQ(driverCalls, 0);
}

} // namespace requests

} // namespace
