// The kernel's Latin entries on any small page and record tree: the input
// gives the page (up to 300 x 300 pixels, its resolution), the language,
// the layout style, a turn angle, line regions and tables with cells, which
// may be reversed or lie off the page. Every entry runs on it; after each
// the engine is stopped again and every kernel record pool holds no live
// record once the page's records are freed.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"

#include <cstdlib>
#include <vector>

namespace {

using glyphonfuzz::signedWord;
using glyphonfuzz::word;

// Past the end it yields 0 without moving p, so a short input still fills each parameter and the
// reads need no length check of their own.
uint8_t byte(const uint8_t*& p, const uint8_t* end) { return p < end ? *p++ : 0; }

OCR_COORDINATE rectFrom(const uint8_t*& p, const uint8_t* end)
{
    // Braces evaluate their items from left to right, so the four words come off the input in a
    // fixed order; the same calls as plain function arguments would have no set order.
    return {signedWord(p, end), signedWord(p, end), signedWord(p, end), signedWord(p, end)};
}

// Clearing the list head at the end matters because info is used again for the next entry: a stale
// head would have its blocks freed a second time.
void freeBlocks(PAGEINFO& info)
{
    for (OCR_BLOCK* b = info.lpBlock; b && !OCR_ALLOC_FAILED(b);) {
        // The link is read before the record is given back, since b may not be touched afterwards.
        OCR_BLOCK* next = b->lpNext;
        block_free(b);
        b = next;
    }
    info.lpBlock = nullptr;
}

// Ends the run of one entry. Blocks hanging on info must go first, because they would otherwise
// count as live records in the pools; a record held anywhere else has to be freed by the caller
// before this.
void check(PAGEINFO& info)
{
    freeBlocks(info);
    if (ocn::engineStarted() || !glyphonfuzz::poolsEmpty())
        std::abort();
}

bool started = false;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set up once per process, as the pools outlive a single input; later inputs start from the
    // pools that check() found empty.
    if (!started) {
        mem_init_bank();
        ResetMemoryManagementSystem();
        SetDUVADDbsPath("/nonexistent/common/");
        started = true;
    }
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // Both sizes lie in 0..300. Zero is kept in the page header below, while the bitmap itself is
    // made at least 1 x 1, so the entries also meet a page without extent.
    const int width = word(p, end) % 301, height = word(p, end) % 301;
    static constexpr int kDpi[] = {0, 74, 300, 1200};
    const int dpi = kDpi[byte(p, end) % 4];
    const int language = byte(p, end);
    const int style = byte(p, end) % 6;
    static constexpr int kAngles[] = {0, 90, 180, 270, 45};
    const int angle = kAngles[byte(p, end) % 5];
    std::vector<OCR_COORDINATE> regions(byte(p, end) % 4);
    for (auto& r : regions)
        r = rectFrom(p, end);
    std::vector<std::vector<OCR_COORDINATE>> cells(byte(p, end) % 3);
    std::vector<OCR_TABLE_INFO> tables(cells.size());
    for (size_t t = 0; t < cells.size(); ++t) {
        cells[t].resize(byte(p, end) % 5);
        for (auto& c : cells[t])
            c = rectFrom(p, end);
        // The table keeps a bare pointer into cells[t], so that vector must not be resized after
        // this and must outlive the calls. The table's own rectangle is read last, after its
        // cells.
        tables[t] = {cells[t].empty() ? nullptr : cells[t].data(), static_cast<int32_t>(cells[t].size()),
                     rectFrom(p, end)};
    }
    glyphonfuzz::Page page(p, end, std::max(width, 1), std::max(height, 1), dpi, "FuzzBridge");
    if (!page.bound())
        return 0;
    PAGEINFO info{};
    PAGEIMG& k = info.PageImg;
    k.nImageKind = 4;
    k.nBinHandle = page.handle;
    k.wWidth = static_cast<uint16_t>(width);
    k.wHeight = static_cast<uint16_t>(height);
    // One bit a pixel, rounded up to whole bytes: a width of 10 gives 17 / 8 = 2, and a width of 0
    // still gives 1, matching the bitmap's least width.
    k.wWidthByte = static_cast<uint16_t>((std::max(width, 1) + 7) / 8);
    k.bFlag = 1;
    k.bFiBit = 1;
    k.wXReso = k.wYReso = static_cast<uint16_t>(dpi);

    DcDuvadRecogEngPage(&info, language, tables.empty() ? nullptr : tables.data(), static_cast<int>(tables.size()));
    check(info);

    auto styled = [&](uint8_t* attri) { set_attribute(OCR_ATTR_LAYOUT_STYLE, attri, style); };
    OCR_BLOCK* block = block_alloc();
    if (!OCR_ALLOC_FAILED(block)) {
        styled(block->attri);
        // Corners are inclusive, so the whole page ends at width - 1; a page of width 0 gives a
        // right edge of -1, left of its left edge.
        block->ori_coord = regions.empty() ? OCR_COORDINATE{0, 0, width - 1, height - 1} : regions[0];
        info.lpBlock = block;
        DcDuvadRecogEngTableBlock(&info, block, 0, 0, 0, 0, language);
        check(info);
    }
    OCR_SUBBLOCK* sblk = subblock_alloc();
    if (!OCR_ALLOC_FAILED(sblk)) {
        styled(sblk->attri);
        sblk->ori_coord = regions.empty() ? OCR_COORDINATE{0, 0, width - 1, height - 1} : regions.back();
        DcDuvadRecogEngSubBlock(&info, sblk, nullptr, language);
        DcDuvadRecogEngLineRegions(&info, sblk, sblk, regions.empty() ? nullptr : regions.data(),
                                   static_cast<int>(regions.size()), 0, angle, 0, language);
        // This sub-block is not linked into info, so check() would not find it and would count it
        // as a leak; it is freed by hand first.
        subblock_free(sblk);
        check(info);
    }
    if (!regions.empty()) {
        int count = 0, done = 0;
        OCR_CHAR* buffer = nullptr;
        DcDuvadRecogEngOneRegion(&info, &regions[0], &count, &buffer, &done, angle, language);
        OCR_free(buffer);
        check(info);
    }
    // The earlier block was freed by check(), so its pointer is stale and a new record is needed.
    block = block_alloc();
    if (!OCR_ALLOC_FAILED(block)) {
        styled(block->attri);
        block->ori_coord = {0, 0, width - 1, height - 1};
        info.lpBlock = block;
        DcDuvadSegmentEngPage(&info);
        check(info);
    }
    return 0;
}
