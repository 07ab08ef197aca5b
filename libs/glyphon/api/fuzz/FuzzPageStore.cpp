// The page store's reader on any bytes: a valid page file (a page record, its
// selected and segmented regions and a small block tree) lies in a private
// document folder; the first input byte says how the rest changes it
// (replaces it, is written over it at an offset given by the next two bytes,
// or cuts it there). The page is read; a page that reads must save and read
// again, and a refused one must leave no record of the tree behind.
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/fuzz/FuzzFiles.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/api/DocumentStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

OCR_DOCUMENT* doc = nullptr;
PAGEINFO* page = nullptr;
std::string pageFile;
std::vector<uint8_t> validBytes;

using glyphonfuzz::readFile;
using glyphonfuzz::writeFile;

seg_component* components(int n, int seed)
{
    seg_component* head = nullptr;
    for (int i = n - 1; i >= 0; --i) {
        seg_component* c = cpnt_alloc();
        c->x1 = static_cast<int16_t>(seed + i);
        c->nPixel = 1000 + seed + i;
        c->lpNext = head;
        c->lpNext2 = head; // the kernel keeps the second link equal to the first
        head = c;
    }
    return head;
}

seg_Word* words(int n, int seed)
{
    seg_Word* head = nullptr;
    for (int i = n - 1; i >= 0; --i) {
        seg_Word* w = word_alloc();
        w->x1 = static_cast<int16_t>(seed + i);
        w->nState = 1;
        w->lpNext = head;
        head = w;
    }
    return head;
}

// One block with a word list and components, a sub-block of two lines of
// characters with components; regions selected and segmented.
void fillPage()
{
    page->bStage = OCR_STAGE_RECOGNIZED;
    page->nExtraSize = 3;
    std::memcpy(page->lpExtra, "\x01\x02\x03", 3);
    page->nSelRgn = 1;
    page->lpSelRgn[0].coord = {1, 2, 3, 4};
    page->nSelBlk = 1;
    page->lpSelBlk[0] = {5, 6, 7, 8};
    page->nSegRgn = 1;
    page->lpSegRgn[0].coord = {9, 10, 11, 12};
    page->nSegBlk = 1;
    page->lpSegBlk[0] = {13, 14, 15, 16};
    OCR_BLOCK* block = block_alloc();
    block->ori_coord = {10, 20, 300, 400};
    block->lpWord = words(2, 7);
    block->lpCpnt[OCR_BLK_CPNT] = components(3, 2);
    OCR_SUBBLOCK* sub = subblock_alloc();
    sub->lpWord = words(1, 40);
    sub->lpCpnt = components(2, 70);
    OCR_LINE** lineTail = &sub->lpLine;
    for (int l = 0; l < 2; ++l) {
        OCR_LINE* line = line_alloc();
        line->nCharCount = 2;
        OCR_CHAR** charTail = &line->lpChar;
        for (int c = 0; c < 2; ++c) {
            OCR_CHAR* ch = char_alloc();
            ch->nCandidate = 1;
            ch->Code[0] = static_cast<uint16_t>(0x4E00 + c + 10 * l);
            ch->lpCpnt = components(c + 1, 80 + c);
            *charTail = ch;
            charTail = &ch->lpNext;
        }
        *lineTail = line;
        lineTail = &line->lpNext;
    }
    block->lpSubBlock = sub;
    page->lpBlock = block;
    page->lpCurLine = sub->lpLine;
    page->lpTopLine = sub->lpLine;
    page->lpCurChar = sub->lpLine->lpChar;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string made = glyphonfuzz::scratchFolder("pagestorefuzz");
    mem_init_bank();
    ResetMemoryManagementSystem();
    nDudoLanguage = 255;
    if (Create_Document(&doc, &page) != 1)
        std::abort();
    std::snprintf(doc->szFolder, sizeof doc->szFolder, "%s/", made.c_str());
    if (Create_Page(doc, 0, "/scans/page.tif", page) != 1)
        std::abort();
    doc->wPageCount = 1;
    fillPage();
    if (Save_Page(doc, 0, page) != 1)
        std::abort();
    char path[OCR_PATH_SIZE];
    Get_Temp_File_Name(path, doc, 0, ".IFO");
    pageFile = path;
    validBytes = readFile(pageFile);
    if (Read_Page(doc, 0, page) != 1 || !page->lpBlock)
        std::abort(); // the valid page must read
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const size_t at = (data[1] | (data[2] << 8)) % (validBytes.size() + 1);
    std::vector<uint8_t> bytes;
    switch (data[0] % 3) {
    case 0:
        bytes.assign(data + 3, data + size);
        break;
    case 1:
        bytes = validBytes;
        if (bytes.size() < at + (size - 3))
            bytes.resize(at + (size - 3));
        std::copy(data + 3, data + size, bytes.begin() + static_cast<long>(at));
        break;
    default:
        bytes.assign(validBytes.begin(), validBytes.begin() + static_cast<long>(at));
        break;
    }
    writeFile(pageFile, bytes.data(), bytes.size());

    auto header = std::make_unique<PAGEINFO>();
    Read_PageInfo(doc, 0, header.get());
    if (Read_Page(doc, 0, page) == 1) {
        // What was read is a page like any other: it saves and reads again.
        if (Save_Page(doc, 0, page) != 1 || Read_Page(doc, 0, page) != 1)
            std::abort();
    } else if (page->lpBlock || word_cnt != 0) {
        std::abort(); // a refused page keeps nothing of its tree
    }
    Reset_Page(doc, 0, OCR_STAGE_DONOTHING, page);
    if (word_cnt != 0)
        std::abort(); // every word of the tree went back to its pool
    return 0;
}
