// Shared ground of the engine's page fuzz targets: big-endian words taken
// from the input, a one-bit page bound to the kernel's banks for one run,
// and the check that every record pool got all its records back.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace glyphonfuzz {

// The next two bytes as a big-endian word (0 past the end).
inline uint16_t word(const uint8_t*& p, const uint8_t* end)
{
    uint16_t v = 0;
    for (int i = 0; i < 2; ++i)
        v = static_cast<uint16_t>(v << 8 | (p < end ? *p++ : 0));
    return v;
}

// The same word read as signed, for coordinates that may be negative.
inline int16_t signedWord(const uint8_t*& p, const uint8_t* end) { return static_cast<int16_t>(word(p, end)); }

// Whether the pools from blocks up to `last` got every record back; the
// first that did not is named on stderr.
inline bool poolsEmpty(int last = OCR_POOL_WORD)
{
    static constexpr int kPerBank[] = {1000, 1000, 1000, 4000, 10000, 2000, 400, 400, 400};
    for (int kind = OCR_POOL_BLOCK; kind <= last; ++kind) {
        const int live = OCR_PoolBankCount(kind) * kPerBank[kind] - OCR_PoolFreeCount(kind);
        if (live != 0) {
            std::fprintf(stderr, "pool %d: %d records live\n", kind, live);
            return false;
        }
    }
    return true;
}

// A page of width x height pixels from the rest of the input (white where
// the input runs out), bound to a bank for the life of the object.
struct Page {
    OCR_PAGE_IMAGE image{};
    std::vector<uint8_t> pixels;
    int handle = -1;

    Page(const uint8_t* p, const uint8_t* end, int width, int height, int dpi, const char* bankName)
    {
        const int rowBytes = (width + 7) / 8;
        pixels.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
        std::memcpy(pixels.data(), p, std::min<size_t>(pixels.size(), static_cast<size_t>(end - p)));
        TransferImageBufferToBank(pixels.data(), bankName, static_cast<uint16_t>(rowBytes),
                                  static_cast<uint16_t>(height), &handle);
        image.nBinHandle = handle;
        image.nWidthByte = rowBytes;
        image.nHeight = height;
        image.nResolution = dpi;
    }
    ~Page()
    {
        if (handle >= 0)
            mem_free_bank(handle);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    bool bound() const { return handle >= 0; }
};

} // namespace glyphonfuzz
