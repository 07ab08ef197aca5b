/*
 * Passes kernel requests on to the Latin engine through the kernel service table, testing each
 * engine entry first so that an absent one gives a fixed answer instead of a call through null.
 * The recognition requests carry ICR_Language, which Set_LatinLanguage derives from the code it is
 * given, so a language has to be set before the requests it should affect. Whole-page recognition
 * does more: it segments a scratch copy of the page, turns the table blocks found there into a
 * list of rectangles, hands that list to the engine and frees it after the call.
 */
#include "libs/glyphon/latin/LatinGlue.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {

int LatinLanguage = 0;
int ICR_Language = OCR_LATIN_DEFAULT_LANGUAGE;
int UnrecognizedCode = 0x40;

}  // extern "C"

namespace {

const OCR_KERNEL_SERVICES& services() { return *OCR_KernelServices(); }

uint8_t unrecognizedByte()
{
    uint8_t first = 0;
    // Takes the byte at the lowest address of the int. On a little-endian machine that is the low
    // byte: 0x40 at start, and 0x0141 would give 0x41.
    std::memcpy(&first, &UnrecognizedCode, 1);
    return first;
}

// A copy of a page's working array with room for its elements (in the
// page record's steps), or null when the page has none.
template <class T>
T* duplicateArray(const T* source, int count, int itemsPerElement = 1)
{
    if (!source)
        return nullptr;
    // A negative count is taken as zero; cast to size_t below it would turn into a huge copy
    // length.
    const int elements = std::max(count, 0);
    constexpr int step = OCR_PAGE_ARRAY_STEP;
    // Rounds up to whole steps with at least one: a count of 0 still gets one step, a count of
    // step + 1 gets two. A null result for a non-null source therefore means failed allocation,
    // which makeScratchPage relies on.
    const int capacity = std::max(step, (elements + step - 1) / step * step);
    auto* copy = static_cast<T*>(OCR_malloc(capacity * itemsPerElement * static_cast<int>(sizeof(T))));
    if (!copy)
        return nullptr;
    // Clears the spare elements beyond the copied ones as well, so the unused room holds zeros and
    // not heap leftovers.
    std::memset(copy, 0, static_cast<size_t>(capacity) * itemsPerElement * sizeof(T));
    std::memcpy(copy, source, static_cast<size_t>(elements) * itemsPerElement * sizeof(T));
    return copy;
}

// A scratch page for segmentation: the page's values and image (the image's
// banks stay the page's), its own working arrays and no block tree. Released
// with releaseScratchPage, which never touches the image.
bool makeScratchPage(const PAGEINFO& page, PAGEINFO& copy)
{
    // The plain copy leaves every pointer aimed at the page's own memory. Each working pointer has
    // to be cleared or replaced below before releaseScratchPage may run, or the release would free
    // arrays the page still uses.
    copy = page;
    copy.lpBlock = nullptr;
    copy.lpCurLine = nullptr;
    copy.lpTopLine = nullptr;
    copy.lpCurChar = nullptr;
    copy.lpErasedRgn = nullptr;
    copy.nErasedRgn = 0;
    copy.lpSelRgn = duplicateArray(page.lpSelRgn, page.nSelRgn);
    copy.lpSegRgn = duplicateArray(page.lpSegRgn, page.nSegRgn);
    // Sized by nSelBlk, the count it shares with lpSelBlk and lpSelBlkAttri.
    copy.lpWorkArray = duplicateArray(page.lpWorkArray, page.nSelBlk);
    copy.lpSelBlk = duplicateArray(page.lpSelBlk, page.nSelBlk);
    copy.lpSegBlk = duplicateArray(page.lpSegBlk, page.nSegBlk);
    // Each block has OCR_ATTRI_SIZE attribute items, so the count stays in blocks and the helper
    // scales both the allocation and the copy.
    copy.lpSelBlkAttri = duplicateArray(page.lpSelBlkAttri, page.nSelBlk, OCR_ATTRI_SIZE);
    copy.lpSegBlkAttri = duplicateArray(page.lpSegBlkAttri, page.nSegBlk, OCR_ATTRI_SIZE);
    copy.lpExtra = nullptr;
    if (page.lpExtra) {
        // Allocates eight bytes more than the recorded size, and at least OCR_PAGE_EXTRA_SIZE;
        // just nExtraSize bytes are copied and the rest stays zero.
        const int size = std::max(page.nExtraSize, 0) + 8;
        copy.lpExtra = static_cast<uint8_t*>(OCR_malloc(std::max(size, int{OCR_PAGE_EXTRA_SIZE})));
        if (copy.lpExtra) {
            std::memset(copy.lpExtra, 0, static_cast<size_t>(std::max(size, int{OCR_PAGE_EXTRA_SIZE})));
            std::memcpy(copy.lpExtra, page.lpExtra, static_cast<size_t>(std::max(page.nExtraSize, 0)));
        }
    }
    // A null copy counts as a failure only where the page has that array. The test waits until
    // every pointer has been set, so the caller can release the copy on failure just as on
    // success.
    const bool complete = (!page.lpSelRgn || copy.lpSelRgn) && (!page.lpSegRgn || copy.lpSegRgn) &&
                          (!page.lpWorkArray || copy.lpWorkArray) && (!page.lpSelBlk || copy.lpSelBlk) &&
                          (!page.lpSegBlk || copy.lpSegBlk) && (!page.lpSelBlkAttri || copy.lpSelBlkAttri) &&
                          (!page.lpSegBlkAttri || copy.lpSegBlkAttri) && (!page.lpExtra || copy.lpExtra);
    return complete;
}

void releaseScratchPage(PAGEINFO& copy)
{
    // The block tree exists only once segmentation has built one on the copy. It is closed first
    // and its pointer cleared, so no dangling tree is left when the working buffers are freed.
    if (copy.lpBlock)
        close_blocking_per_image(copy.lpBlock);
    copy.lpBlock = nullptr;
    free_working_buffer_in_PageInfo(&copy);
}

int tableAttribute(const uint8_t* attri)
{
    int value = 0;
    get_attribute(OCR_ATTR_TABLE, attri, &value);
    return value;
}

}  // namespace

extern "C" {

int Set_LatinLanguage(int language)
{
    // Keeps the code as given, even an unknown one: 60 leaves LatinLanguage at 60 and ICR_Language
    // at 15, while 101 sets both to 101.
    LatinLanguage = language;
    const bool known = (language >= 1 && language <= 57) || (language >= 101 && language <= 112);
    ICR_Language = known ? language : OCR_LATIN_DEFAULT_LANGUAGE;
    return 1;
}

int Get_LatinEngine(void) { return OCR_LATIN_ENGINE_SELECTOR; }

// An absent start entry answers 0, but an absent stop entry below answers 1, so shutting down
// without an engine does not look like a failure.
int Init_LatinEngine(void) { return services().Init_DUVAD ? services().Init_DUVAD() : 0; }

int Term_LatinEngine(void) { return services().Term_DUVAD ? services().Term_DUVAD() : 1; }

int Term_LatinEngine_Session(void) { return 1; }

int Set_LatinDatabaseInformation(OCR_DBS_CTRL* ctrl)
{
    if (!ctrl)
        return 0;
    return services().SetDUVADDbsPath ? services().SetDUVADDbsPath(ctrl->szCommonPath) : 0;
}

int RecogEngTableBlock(PAGEINFO* page, OCR_BLOCK* block, int left, int top, int right, int bottom)
{
    if (!services().DcDuvadRecogEngTableBlock)
        return 0;
    return services().DcDuvadRecogEngTableBlock(page, block, left, top, right, bottom, ICR_Language);
}

int RecogEngSubBlock(PAGEINFO* page, OCR_SUBBLOCK* subBlock, OCR_COORDINATE* region)
{
    if (!services().DcDuvadRecogEngSubBlock)
        return 0;
    return services().DcDuvadRecogEngSubBlock(page, subBlock, region, ICR_Language);
}

int RecogEngLineRegions(PAGEINFO* page, OCR_SUBBLOCK* holder, OCR_SUBBLOCK* target, OCR_COORDINATE* regions,
                        int count, int reserved, int angle)
{
    if (!services().DcDuvadRecogEngLineRegions)
        return 0;
    // The code for unreadable characters is read at each call, so a change to UnrecognizedCode
    // takes effect with the next request.
    return services().DcDuvadRecogEngLineRegions(page, holder, target, regions, count, reserved, angle,
                                                 unrecognizedByte(), ICR_Language);
}

int RecogEngOneRegion(PAGEINFO* page, OCR_COORDINATE* region, int* count, OCR_CHAR** characters, int* done,
                      int reserved)
{
    // Without the engine the counters are zeroed but characters is left as it was, so a caller has
    // to go by count before using it.
    if (!services().DcDuvadRecogEngOneRegion) {
        if (count)
            *count = 0;
        if (done)
            *done = 0;
        return 0;
    }
    return services().DcDuvadRecogEngOneRegion(page, region, count, characters, done, reserved, ICR_Language);
}

int RecogEngPage(PAGEINFO* page)
{
    OCR_TABLE_INFO* tables = nullptr;
    int count = 0;
    // The result is not tested: when no list can be built, tables stays null and count 0, and the
    // page is still recognised, just without table information. The initial values above matter
    // because a null page makes the call return before it writes either output.
    PrepareTableInfoForDuvad(page, &tables, &count);
    const int result =
        services().DcDuvadRecogEngPage ? services().DcDuvadRecogEngPage(page, ICR_Language, tables, count) : 0;
    FreeTableInfoForDuvad(tables, count);
    return result;
}

int SegmentEngPage(PAGEINFO* page)
{
    return services().DcDuvadSegmentEngPage ? services().DcDuvadSegmentEngPage(page) : 0;
}

int PrepareTableInfoForDuvad(PAGEINFO* page, OCR_TABLE_INFO** tables, int* count)
{
    // Tested before the outputs are cleared, so after this early return they still hold whatever
    // the caller put there.
    if (Get_LatinEngine() != OCR_LATIN_ENGINE_SELECTOR || !page || !tables || !count)
        return 0;
    *tables = nullptr;
    *count = 0;
    PAGEINFO copy;
    if (!makeScratchPage(*page, copy)) {
        releaseScratchPage(copy);
        return 0;
    }
    // A CJK data type, so that the kernel's own segmentation runs (it finds the tables).
    set_attribute(OCR_ATTR_DATA_TYPE, copy.Attri, 119);
    if (!services().SegmentPage || !services().SegmentPage(&copy)) {
        releaseScratchPage(copy);
        return 0;
    }
    OCR_DumpPageForDebugging(&copy);

    // These pointers lead into the scratch page's block tree, so the list must be finished before
    // releaseScratchPage closes that tree. The rectangles are copied by value and outlive it.
    std::vector<OCR_BLOCK*> tableBlocks;
    for (OCR_BLOCK* block = copy.lpBlock; !OCR_ALLOC_FAILED(block); block = block->lpNext)
        if (tableAttribute(block->attri) == 1)
            tableBlocks.push_back(block);
    // A page without tables is a success: the answer is 1 with a null list and a count of 0.
    int result = 1;
    if (!tableBlocks.empty()) {
        const int n = static_cast<int>(tableBlocks.size());
        auto* list = static_cast<OCR_TABLE_INFO*>(OCR_malloc(n * static_cast<int>(sizeof(OCR_TABLE_INFO))));
        if (!list) {
            result = 0;
        } else {
            // Zeroing sets every lpCell to null, so a half-filled list can be freed as a whole. If
            // the cells of entry 2 out of 4 cannot be allocated, entries 0 and 1 own arrays and 2
            // and 3 hold null.
            std::memset(list, 0, static_cast<size_t>(n) * sizeof(OCR_TABLE_INFO));
            for (int i = 0; i < n && result; ++i) {
                const OCR_BLOCK* block = tableBlocks[static_cast<size_t>(i)];
                list[i].rect = block->coord;
                int cells = 0;
                // Counts the cells to size the array; the filling walk below must keep the same
                // stop condition or it would write past the end.
                for (const OCR_SUBBLOCK* s = block->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
                    ++cells;
                // A table without sub-blocks stays in the list with its rectangle, a null lpCell
                // and a cell count of 0.
                if (cells == 0)
                    continue;
                list[i].lpCell =
                    static_cast<OCR_COORDINATE*>(OCR_malloc(cells * static_cast<int>(sizeof(OCR_COORDINATE))));
                if (!list[i].lpCell) {
                    result = 0;
                    break;
                }
                list[i].nCellCount = cells;
                int k = 0;
                for (const OCR_SUBBLOCK* s = block->lpSubBlock; !OCR_ALLOC_FAILED(s); s = s->lpNext)
                    list[i].lpCell[k++] = s->coord;
            }
            // The outputs are set only for a complete list, which then belongs to the caller; a
            // partial one is freed here and the outputs stay null and 0.
            if (result) {
                *tables = list;
                *count = n;
            } else {
                FreeTableInfoForDuvad(list, n);
            }
        }
    }
    releaseScratchPage(copy);
    return result;
}

void FreeTableInfoForDuvad(OCR_TABLE_INFO* tables, int count)
{
    if (!tables)
        return;
    // The cell arrays go first because their pointers live in the list itself. The count must be
    // the one delivered with the list.
    for (int i = 0; i < count; ++i)
        OCR_free(tables[i].lpCell);
    OCR_free(tables);
}

int RegisterLatinPercentCallbackFunc(OCR_PERCENT_CALLBACK callback)
{
    return services().RegisterDcDuvadPercentCallbackFunc ? services().RegisterDcDuvadPercentCallbackFunc(callback)
                                                         : 1;
}

int DisableLatinPercentCallbackFunc(void)
{
    return services().DisableDcDuvadPercentCallbackFunc ? services().DisableDcDuvadPercentCallbackFunc() : 1;
}

int EnableLatinPercentCallbackFunc(void)
{
    return services().EnableDcDuvadPercentCallbackFunc ? services().EnableDcDuvadPercentCallbackFunc() : 1;
}

int Select_Source(void*, void*) { return 1; }
int peekRecogFunction(void*) { return 1; }
int Scan_To_ImageFile(void*, void*) { return 1; }
int Save_To_ImageFile(void*, void*, void*) { return 1; }
int Despeckle_Image(void*, void*) { return 1; }
int Flip_Image(void*, void*, void*) { return 1; }

}  // extern "C"
