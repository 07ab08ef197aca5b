#include "libs/glyphon/api/PageLoader.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/api/Binarizer.h"
#include "libs/glyphon/api/BmpReader.h"
#include "libs/glyphon/api/EngineEntry.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The source rows behind a page's raw bank. They are released only after
// that bank is freed, so the bank never reads freed memory.
struct PageRows {
    PAGEINFO* page = nullptr;
    int rawHandle = 0;
    std::vector<uint8_t> rows;
};
PageRows heldRows;

uint16_t pageResolution(int dpi) { return static_cast<uint16_t>(dpi <= 300 ? 300 : dpi); }

} // namespace

void vzReleasePageRows(PAGEINFO* page)
{
    if (!page || heldRows.page != page)
        return;
    if (heldRows.rawHandle > 0 && page->PageImg.nRawHandle == heldRows.rawHandle) {
        mem_free_bank(heldRows.rawHandle);
        page->PageImg.nRawHandle = 0;
    }
    heldRows = PageRows{};
}

int vzLoadImageFile(const char* path)
{
    PAGEINFO* page = lpPageInfo;
    if (!page || !path)
        return 0;
    int width = 0, height = 0, rowBytes = 0;
    uint16_t bits = 0, dpi = 0, invert = 0;
    const long size = GetImageInfo(path, &width, &height, &rowBytes, &bits, &dpi, nullptr, &invert);
    if (size <= 0 || static_cast<long>(rowBytes) * height != size)
        return 0;
    std::vector<uint8_t> rows;
    try {
        rows.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    PAGEIMG image{};
    image.nImageKind = 4;
    image.wWidth = static_cast<uint16_t>(width);
    image.wHeight = static_cast<uint16_t>(height);
    image.bFiBit = static_cast<uint8_t>(bits);
    image.wXReso = image.wYReso = pageResolution(dpi);
    image.swAutoThreshold = 1;
    image.wScale = 1;
    uint8_t* palette = nullptr;
    if (!GetImageData(path, rows.data(), &palette)) {
        OCR_free(palette);
        return 0;
    }
    image.lpWorkBuf = palette;
    std::snprintf(page->szImageFile, OCR_PATH_SIZE, "%s", path);

    // The page's previous image goes first: its rows, its banks, its tree.
    vzReleasePageRows(page);
    if (page->PageImg.nBinHandle > 0)
        mem_free_bank(page->PageImg.nBinHandle);
    page->PageImg.nBinHandle = 0;
    OCR_free(page->PageImg.lpWorkBuf);
    page->PageImg.lpWorkBuf = nullptr;

    if (bits == 1) {
        image.wWidthByte = static_cast<uint16_t>(rowBytes);
        if (invert)
            for (uint8_t& b : rows)
                b = static_cast<uint8_t>(~b);
        image.nBinHandle = mem_create_bank("binimg", rowBytes, height);
        if (image.nBinHandle < 0) {
            OCR_free(image.lpWorkBuf);
            return 0;
        }
        for (int y = 0; y < height; ++y)
            mem_store_bank(image.nBinHandle, y, rows.data() + static_cast<size_t>(y) * rowBytes, 1);
        rows.clear();
    } else {
        image.wWidthByte = static_cast<uint16_t>((width + 7) / 8);
        image.nBinHandle = mem_create_bank("binimg", image.wWidthByte, height);
        int raw = 0;
        if (image.nBinHandle < 0 ||
            !TransferImageBufferToBank(rows.data(), "rawimage", static_cast<uint16_t>(rowBytes),
                                       static_cast<uint16_t>(height), &raw)) {
            if (image.nBinHandle > 0)
                mem_free_bank(image.nBinHandle);
            OCR_free(image.lpWorkBuf);
            return 0;
        }
        image.nRawHandle = raw;
        TF_PARAM param{};
        param.nSolid = 1;
        ImgCalculateBinaryImage(&image, 2050, 1, &param);
        heldRows.page = page;
        heldRows.rawHandle = raw;
        heldRows.rows = std::move(rows);
    }
    page->PageImg = image;
    page->bStage = OCR_STAGE_FILELOADED;
    return 1;
}
