/*
 * Pins the byte layout in which the kernel's records are stored. One parameterised test sends
 * random bytes through unpack and pack for eight record types and expects them back unchanged,
 * which shows that no byte is lost or stored twice. The offset tests then pack records with known
 * fields and look at fixed positions, because a round trip alone would not notice two fields that
 * had changed places in both directions. Links are stored only as set or not set and come back as
 * null, so their slots are left out of the round trip.
 */
#include "libs/glyphon/Kernel/RecordLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

int32_t at32(const std::vector<uint8_t>& b, int offset)
{
    // The bytes are joined lowest first, whatever the alignment of the offset. The top byte is
    // widened to unsigned before the shift, since 0x80 << 24 does not fit a signed int.
    return static_cast<int32_t>(b[offset] | (b[offset + 1] << 8) | (b[offset + 2] << 16) |
                                (static_cast<uint32_t>(b[offset + 3]) << 24));
}

// Stored bytes -> record -> stored bytes is the identity once the pointer
// slots (which come back null) are cleared: every other byte has exactly one
// place in the record.
struct RoundTrip {
    const char* name;
    int size;
    // Byte offsets of the four-byte slots that hold links. A link left out of this list would fail
    // the round trip, because its random bytes do not come back.
    std::vector<int> pointerSlots;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> cycle;
};

// Wraps a typed unpack and pack pair in one bytes-to-bytes function, so that records of different
// types fit in the same test table.
template <typename T>
std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> cycleOf(void (*unpack)(const uint8_t*, T*),
                                                                          void (*pack)(const T*, uint8_t*), int size)
{
    return [=](const std::vector<uint8_t>& in) {
        T rec;
        // The two fill patterns make omissions visible: a field that unpack skips keeps 0xCC and a
        // byte that pack skips keeps 0xEE, and neither matches the random input except by chance.
        std::memset(static_cast<void*>(&rec), 0xCC, sizeof rec);
        unpack(in.data(), &rec);
        std::vector<uint8_t> out(static_cast<size_t>(size), 0xEE);
        pack(&rec, out.data());
        return out;
    };
}

class KernelLayout : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(KernelLayout, EveryByteHasOnePlace)
{
    const RoundTrip& c = GetParam();
    std::mt19937 rng(42);
    std::vector<uint8_t> stored(static_cast<size_t>(c.size));
    for (auto& b : stored)
        b = static_cast<uint8_t>(rng());
    for (int slot : c.pointerSlots)
        std::memset(&stored[slot], 0, 4);
    if (c.size == PAGEINFO_STORED_SIZE) {
        // Paths always end inside their fields.
        stored[20 + 4095] = 0;
        stored[4116 + 4095] = 0;
    }
    EXPECT_EQ(c.cycle(stored), stored);
}

// Each row gives the record's name, its stored size, its link slots and its conversion pair. In
// the page record, 8292 + 20 = 8312 lies between the PageImg fields that the page test finds at
// 8304 and 8324.
INSTANTIATE_TEST_SUITE_P(
    Records, KernelLayout,
    ::testing::Values(
        RoundTrip{"block", OCR_BLOCK_STORED_SIZE, {24, 28, 52, 56, 60, 64, 68, 72, 76, 80},
                  cycleOf<OCR_BLOCK>(OCR_UnpackBlock, OCR_PackBlock, OCR_BLOCK_STORED_SIZE)},
        RoundTrip{"subblock", OCR_SUBBLOCK_STORED_SIZE, {28, 32, 80, 84, 88, 272},
                  cycleOf<OCR_SUBBLOCK>(OCR_UnpackSubBlock, OCR_PackSubBlock, OCR_SUBBLOCK_STORED_SIZE)},
        RoundTrip{"line", OCR_LINE_STORED_SIZE, {28, 32, 92},
                  cycleOf<OCR_LINE>(OCR_UnpackLine, OCR_PackLine, OCR_LINE_STORED_SIZE)},
        RoundTrip{"char", OCR_CHAR_STORED_SIZE, {120, 152},
                  cycleOf<OCR_CHAR>(OCR_UnpackChar, OCR_PackChar, OCR_CHAR_STORED_SIZE)},
        RoundTrip{"component", SEG_COMPONENT_STORED_SIZE, {48, 52},
                  cycleOf<seg_component>(OCR_UnpackComponent, OCR_PackComponent, SEG_COMPONENT_STORED_SIZE)},
        RoundTrip{"word", SEG_WORD_STORED_SIZE, {52, 56},
                  cycleOf<seg_Word>(OCR_UnpackWord, OCR_PackWord, SEG_WORD_STORED_SIZE)},
        RoundTrip{"rectangle", OCR_RECTANGLE_STORED_SIZE, {},
                  cycleOf<OCR_RECTANGLE>(OCR_UnpackRectangle, OCR_PackRectangle, OCR_RECTANGLE_STORED_SIZE)},
        RoundTrip{"pageinfo",
                  PAGEINFO_STORED_SIZE,
                  {4, 8, 12, 16, 8240, 8244, 8292 + 20, 8340, 8352, 8376, 8400, 8404, 8408, 8412},
                  cycleOf<PAGEINFO>(OCR_UnpackPageInfo, OCR_PackPageInfo, PAGEINFO_STORED_SIZE)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KernelLayoutOffsets, CharFieldsSitAtTheirOffsets)
{
    OCR_CHAR c{};
    c.nCandidate = 3;
    c.Distance[0] = 100;
    c.Code[0] = -32;
    c.Code[9] = 1234;
    // The target of the link does not matter, only that it is not null, so the record can simply
    // point to itself.
    c.lpNext = &c;
    c.nType = 9;
    c.coord.left = 77;
    c.cMark = 32;
    c.cWall = -5;
    c.bStyle = 0x0102;
    c.cFontFace = 127;
    c.eval_status = -9;
    c.flag_word = 0x80000000u;
    c.flags = 1;
    std::vector<uint8_t> b(OCR_CHAR_STORED_SIZE);
    OCR_PackChar(&c, b.data());
    EXPECT_EQ(at32(b, 24), 3);
    EXPECT_EQ(at32(b, 28), 100);
    // Ten distances of four bytes start at 28, so the codes begin at 28 + 40 = 68 and Code[9] sits
    // at 68 + 36 = 104.
    EXPECT_EQ(at32(b, 68), -32);
    EXPECT_EQ(at32(b, 104), 1234);
    EXPECT_EQ(OCR_StoredLinkSet(b.data(), OCR_CHAR_NEXT_AT), 1);
    // The second link was never set, which shows that the two link slots are told apart.
    EXPECT_EQ(OCR_StoredLinkSet(b.data(), 152), 0);
    EXPECT_EQ(at32(b, 124), 9);
    EXPECT_EQ(at32(b, 136), 77);
    EXPECT_EQ(b[156], 32);
    EXPECT_EQ(static_cast<int8_t>(b[157]), -5);
    // A 16-bit field is stored low byte first: 0x0102 becomes 0x02, then 0x01.
    EXPECT_EQ(b[158], 0x02);
    EXPECT_EQ(b[159], 0x01);
    EXPECT_EQ(b[160], 127);
    EXPECT_EQ(at32(b, 168), -9);
    EXPECT_EQ(static_cast<uint32_t>(at32(b, 208)), 0x80000000u);
    EXPECT_EQ(b[212], 1);
}

TEST(KernelLayoutOffsets, TreeRecords)
{
    OCR_SUBBLOCK s{};
    s.nState = 5;
    s.nKind = 104;
    s.AvgPara.avg_width = 31;
    s.PageParam.present_high = 29;
    seg_component k{};
    s.lpCpnt = &k;
    std::vector<uint8_t> b(OCR_SUBBLOCK_STORED_SIZE);
    OCR_PackSubBlock(&s, b.data());
    EXPECT_EQ(at32(b, 56), 5);
    EXPECT_EQ(at32(b, 72), 104);
    EXPECT_EQ(at32(b, 92), 31);
    // The sub-block's page parameters start at 144 as four-byte entries, so the one with index 29
    // is at 144 + 116 = 260.
    EXPECT_EQ(at32(b, 144 + 29 * 4), 29);
    EXPECT_EQ(OCR_StoredLinkSet(b.data(), 272), 1);

    OCR_BLOCK blk{};
    blk.lpCpnt[OCR_BLK_IMAGE_CPNT] = &k;
    blk.PageParam.entry[0] = 9000;
    std::vector<uint8_t> bb(OCR_BLOCK_STORED_SIZE);
    OCR_PackBlock(&blk, bb.data());
    // The image component list uses the block's last link slot, at 80; the page parameters follow
    // directly at 84.
    EXPECT_EQ(OCR_StoredLinkSet(bb.data(), 80), 1);
    EXPECT_EQ(at32(bb, 84), 9000);

    OCR_LINE l{};
    l.nLineType = 7;
    l.lpCpnt = &k;
    std::vector<uint8_t> lb(OCR_LINE_STORED_SIZE);
    OCR_PackLine(&l, lb.data());
    EXPECT_EQ(at32(lb, 76), 7);
    EXPECT_EQ(OCR_StoredLinkSet(lb.data(), 92), 1);

    k.nPixel = 44;
    k.lpNext2 = &k;
    std::vector<uint8_t> kb(SEG_COMPONENT_STORED_SIZE);
    OCR_PackComponent(&k, kb.data());
    EXPECT_EQ(at32(kb, 44), 44);
    // Only the second link is set, so its slot at 52 must read 1 while the slot of the first link
    // stays 0.
    EXPECT_EQ(OCR_StoredLinkSet(kb.data(), 52), 1);
    EXPECT_EQ(OCR_StoredLinkSet(kb.data(), SEG_COMPONENT_NEXT_AT), 0);
}

TEST(KernelLayoutOffsets, PageRecord)
{
    auto page = std::make_unique<PAGEINFO>();
    // Clearing the whole record gives the fields not set below a known value before it is packed.
    std::memset(page.get(), 0, sizeof *page);
    std::strcpy(page->szImageFile, "/tmp/page.tif");
    page->nCurRegion = -1;
    page->bStage = 3;
    page->PageImg.nBinHandle = 65;
    page->PageImg.wWidthByte = 320;
    page->PageImg.fSkewAngle = 1.5f;
    page->Attri[0] = 119;
    page->bRecogLanguage = 10;
    page->nSegBlk = 4;
    std::vector<uint8_t> b(PAGEINFO_STORED_SIZE);
    OCR_PackPageInfo(page.get(), b.data());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[20])), "/tmp/page.tif");
    EXPECT_EQ(at32(b, 8212), -1);
    EXPECT_EQ(b[8220], 3);
    EXPECT_EQ(at32(b, 8296), 65);
    // The width is a 16-bit field: 320 = 0x0140 is stored as 0x40, 0x01.
    EXPECT_EQ(b[8304] | (b[8305] << 8), 320);
    uint32_t skew = static_cast<uint32_t>(at32(b, 8324));
    float f;
    // The angle is stored as the bit pattern of a float, so the bits are copied over; converting
    // the integer would give another number.
    std::memcpy(&f, &skew, 4);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(b[8364], 119);
    EXPECT_EQ(b[8384], 10);
    EXPECT_EQ(at32(b, 8396), 4);

    // An unterminated stored path is cut at the end of its field.
    std::memset(&b[20], 'x', 4096);
    PAGEINFO back{};
    OCR_UnpackPageInfo(b.data(), &back);
    EXPECT_EQ(std::strlen(back.szImageFile), 4095u);
    EXPECT_EQ(back.lpBlock, nullptr);
}

} // namespace
