/*
 * Sets up, resets and releases a page record together with the buffers it owns. Create_PageInfo
 * resets a new record before giving it working arrays, and Delete_PageInfo undoes this by closing
 * the blocks, then freeing the arrays, the image buffers and finally the record. In between,
 * reset_working_space takes a page back to its file-loaded stage while leaving those arrays in
 * place. GetImageResolution stands apart and only reads the image.
 */
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <algorithm>
#include <cstring>

const char szStage[OCR_STAGE_COUNT][OCR_STAGE_NAME_SIZE] = {
    "DONOTHING", "FILELOADED", "SEGMENTED", "RECOGNIZED", "CHECKED", "FIDTAGGED"};

namespace {

template <typename T>
T* allocArray(int count)
{
    return static_cast<T*>(OCR_malloc(count * static_cast<int>(sizeof(T))));
}

template <typename T>
void freeAndNull(T*& p)
{
    OCR_free(p);
    // Taking the pointer by reference clears the owner's own field, so a repeated release passes
    // null to OCR_free, not a stale address.
    p = nullptr;
}

} // namespace

// Pointers are overwritten here, not freed, so blocks and the erased-region array of a used page
// must be released beforehand. The working arrays keep their pointers. Returns -1 for a null page,
// otherwise what set_attribute answers.
int Reset_PageInfo(uint8_t stage, PAGEINFO* page)
{
    if (!page)
        return -1;
    page->lpBlock = nullptr;
    page->lpCurLine = nullptr;
    page->lpTopLine = nullptr;
    page->lpCurChar = nullptr;
    page->nCurRegion = -1;
    page->wLineCount = 0;
    page->wCharIndex = 0;
    page->bStage = stage;
    page->bTextLayout = 0;
    page->wTotalChars = 0;
    page->wMarkedChars = 0;
    page->reserved8226[0] = 0;
    page->reserved8226[1] = 0;
    page->nSelRgn = 0;
    page->nSegRgn = 0;
    page->bResultSaved = 0;
    page->bImageSaved = 0;
    page->bImageDirty = 0;
    page->bEditDone = 0;
    page->reserved8264 = 0;
    page->swSpellingCheck = 1;
    page->swInlineEnglish = 1;
    std::memset(page->command, 0, sizeof page->command);
    // Create_PageInfo allocates no such array, yet free_working_buffer_in_PageInfo frees this
    // field, so it has to start as null.
    page->lpErasedRgn = nullptr;
    page->nErasedRgn = 0;
    page->reserved8348 = 0;
    page->swEntirePage = 1;
    int result = set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, nDudoLanguage == DUDO_CODEPAGE_JIS ? 119 : 71);
    page->nSelBlk = 0;
    page->nSegBlk = 0;
    // At any other stage the page keeps its file names.
    if (stage == OCR_STAGE_DONOTHING) {
        page->szImageFile[0] = '\0';
        page->szAuxFile[0] = '\0';
    }
    return result;
}

int Create_PageInfo(PAGEINFO** out)
{
    if (!out)
        return 0;
    auto* page = static_cast<PAGEINFO*>(OCR_malloc(static_cast<int>(sizeof(PAGEINFO))));
    if (!page)
        return 0;
    Reset_PageInfo(OCR_STAGE_DONOTHING, page);
    page->lpSelRgn = allocArray<OCR_RECTANGLE>(OCR_PAGE_ARRAY_STEP);
    page->lpSegRgn = allocArray<OCR_RECTANGLE>(OCR_PAGE_ARRAY_STEP);
    page->lpWorkArray = allocArray<int32_t>(OCR_PAGE_ARRAY_STEP);
    page->lpExtra = allocArray<uint8_t>(OCR_PAGE_EXTRA_SIZE);
    page->lpSelBlk = allocArray<OCR_COORDINATE>(OCR_PAGE_ARRAY_STEP);
    page->lpSegBlk = allocArray<OCR_COORDINATE>(OCR_PAGE_ARRAY_STEP);
    // Holds one record of OCR_ATTRI_SIZE bytes for each entry the block array has room for.
    page->lpSelBlkAttri = allocArray<uint8_t>(int{OCR_PAGE_ARRAY_STEP} * int{OCR_ATTRI_SIZE});
    page->lpSegBlkAttri = allocArray<uint8_t>(int{OCR_PAGE_ARRAY_STEP} * int{OCR_ATTRI_SIZE});
    *out = page;
    return 1;
}

int free_working_buffer_in_PageInfo(PAGEINFO* page)
{
    if (!page)
        return 1;
    freeAndNull(page->lpSelRgn);
    freeAndNull(page->lpSegRgn);
    freeAndNull(page->lpSelBlk);
    freeAndNull(page->lpSegBlk);
    freeAndNull(page->lpSelBlkAttri);
    freeAndNull(page->lpSegBlkAttri);
    freeAndNull(page->lpWorkArray);
    freeAndNull(page->lpExtra);
    freeAndNull(page->lpErasedRgn);
    return 1;
}

int free_working_buffer_in_PageImage(PAGEIMG* image)
{
    if (!image)
        return 1;
    // Only a positive handle names a bank to give back; zero marks none held.
    if (image->nBinHandle > 0)
        mem_free_bank(image->nBinHandle);
    image->nBinHandle = 0;
    freeAndNull(image->lpWorkBuf);
    return 1;
}

int reset_working_space(PAGEINFO* page)
{
    if (!page)
        return 1;
    if (!OCR_ALLOC_FAILED(page->lpBlock))
        close_blocking_per_image(page->lpBlock);
    // Cleared so that a later Delete_PageInfo does not close the same blocks again.
    page->lpBlock = nullptr;
    page->bStage = OCR_STAGE_FILELOADED;
    page->reserved8348 = 0;
    page->nCurRegion = -1;
    page->nSegBlk = 0;
    page->nSegRgn = 0;
    page->bResultSaved = 0;
    page->bEditDone = 0;
    return 1;
}

int Delete_PageInfo(PAGEINFO* page)
{
    if (!page)
        return 1;
    reset_working_space(page);
    free_working_buffer_in_PageInfo(page);
    free_working_buffer_in_PageImage(&page->PageImg);
    // Must come last, since PageImg lies inside the record. The caller's pointer is not cleared.
    OCR_free(page);
    return 1;
}

int GetImageResolution(const PAGEIMG* image)
{
    if (!image)
        return 300;
    // The lower axis decides: 200 by 300 gives 200, while 72 by 300 gives 72, which is below 100
    // and becomes 300. Both 100 and 800 are accepted.
    int resolution = std::min(image->wXReso, image->wYReso);
    return resolution < 100 || resolution > 800 ? 300 : resolution;
}
