// What the bridge asks of the engine for a kernel record, the turned page and
// rectangles of sideways lines, and the engine's results as kernel records.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/latin/engine/KernelBridge.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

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

} // namespace
