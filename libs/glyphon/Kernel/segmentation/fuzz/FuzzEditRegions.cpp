// Rebuilding a segmented page from edit rectangles the host made up: a fixed
// page of character-like blobs in three regions is segmented and recorded,
// then the input supplies the array handed back (0 to 5,000 records with any
// rectangle, inverted, off-page and zero-area ones included; any attribute
// bytes, so any data type and block number; any state). The page's data is
// released afterwards and every record pool must hold no live record.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/layout/BlockAnalysis.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using glyphonfuzz::poolsEmpty;
using glyphonfuzz::signedWord;

constexpr int kWidth = 512;
constexpr int kHeight = 400;
constexpr int kRowBytes = kWidth / 8;

uint8_t byte(const uint8_t*& p, const uint8_t* end) { return p < end ? *p++ : 0; }

// Rows of 24 x 32 blobs, some with a notch so they are not all alike.
std::vector<uint8_t> fixturePage()
{
    std::vector<uint8_t> bits(static_cast<size_t>(kRowBytes) * kHeight, 0);
    auto set = [&](int x, int y) { bits[static_cast<size_t>(y) * kRowBytes + x / 8] |= 0x80 >> (x % 8); };
    for (int top = 20; top + 32 < kHeight; top += 56)
        for (int left = 16; left + 24 < kWidth; left += 36)
            for (int y = top; y < top + 32; ++y)
                for (int x = left; x < left + 24; ++x)
                    if (!((left / 36 + top / 56) % 3 == 0 && x > left + 8 && x < left + 16 && y < top + 20))
                        set(x, y);
    return bits;
}

bool started = false;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<uint8_t> pixels = fixturePage();
    if (!started) {
        mem_init_bank();
        init_blocking_system();
        init_lining_system();
        started = true;
    }
    int handle = -1;
    TransferImageBufferToBank(pixels.data(), "FuzzEditPage", kRowBytes, kHeight, &handle);
    if (handle < 0)
        return 0;
    OCR_PAGE_IMAGE image{};
    image.nBinHandle = handle;
    image.nWidthByte = kRowBytes;
    image.nHeight = kHeight;
    image.nResolution = 300;
    OCR_PAGE_PARAM param{};
    InitBlockParam(300, kWidth, kHeight, &param);
    OCR_RECTANGLE regions[3]{};
    regions[0].coord = {0, 0, 255, 199};
    regions[1].coord = {256, 0, 511, 199};
    regions[2].coord = {0, 200, 511, 399};
    const int dataTypes[] = {9, 9, 1};
    for (int i = 0; i < 3; ++i) {
        set_attribute(OCR_ATTR_TYPE, regions[i].attri, 1);
        set_attribute(OCR_ATTR_DIRECTION, regions[i].attri, 1);
        set_attribute(OCR_ATTR_DATA_TYPE, regions[i].attri, dataTypes[i]);
    }
    OCR_BLOCK* head = nullptr;
    OCR_SEG_RECT* records = nullptr;
    int count = 0;
    if (CreateBlockHead(3, regions, &head, nullptr, &param) == 1) {
        seg_image_to_block(&image, &head, 1);
        init_edit_block(head, &records, &count);
        const uint8_t* p = data;
        const uint8_t* end = data + size;
        const int wanted = static_cast<uint16_t>(signedWord(p, end)) % 5001;
        // The recorded rectangles come first, changed by the input; then new ones.
        std::vector<OCR_SEG_RECT> edited(static_cast<size_t>(wanted));
        for (int i = 0; i < wanted; ++i) {
            OCR_SEG_RECT& r = edited[static_cast<size_t>(i)];
            if (i < count)
                r = records[i];
            const uint8_t how = byte(p, end);
            if (how & 1)
                r.ori_coord = {signedWord(p, end), signedWord(p, end), signedWord(p, end), signedWord(p, end)};
            if (how & 2)
                for (uint8_t& a : r.attri)
                    a = byte(p, end);
            if (how & 4)
                r.nState = signedWord(p, end);
            if (how & 8)
                r.attri[0] = byte(p, end); // the data type alone
        }
        end_edit_block(&image, &head, edited.data(), wanted);
        // The rebuilt page goes on to line cutting, as in recognition.
        for (OCR_BLOCK* b = head; b && !OCR_ALLOC_FAILED(b); b = b->lpNext)
            for (OCR_SUBBLOCK* s = b->lpSubBlock; s && !OCR_ALLOC_FAILED(s); s = s->lpNext) {
                OCR_LINE* first = nullptr;
                if (seg_cut_line(&image, s, &first) == -1)
                    break;
            }
        close_blocking_per_image(head);
    }
    OCR_free(records);
    mem_free_bank(handle);
    if (!poolsEmpty(OCR_POOL_WORD))
        std::abort();
    return 0;
}
