/*
 * Writes a page record out for inspection: a binary copy, a readable report and the page's text,
 * all named after the page's image file. The entry point first asks a switch that is decided once
 * and then remembered for the process, and returns early when it is off. The report is built from
 * small printers that share one open file, which is closed before the block list is dumped to the
 * same path. At program start the entry point is also handed to the kernel as a hook.
 */
#include "libs/glyphon/api/PageDump.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/KernelSdk.h"

#include <algorithm>
#include <cstring>
#include <string>

const char szPageInfoDebugFolder[] = "/_PageInfo/";

namespace {

// Both are set by the first call with a folder: later calls return bDumpInfo without looking at
// the disk or at the folder they pass. A null folder leaves the decision open.
int bFirstTime = 1;
int bDumpInfo = 0;

} // namespace

int BeDumpPageInfo(const char* folder)
{
    if (!folder)
        return 0;
    if (bFirstTime) {
        bFirstTime = 0;
        // No separator is added, so the folder must end in one: "/_PageInfo/" gives
        // "/_PageInfo/PageInfo.flg". Opening for writing fails when the folder does not exist,
        // which is what turns the dump off.
        const std::string flag = std::string(folder) + "PageInfo.flg";
        FILE* f = OCR_fopen(flag.c_str(), "wb");
        bDumpInfo = f ? 1 : 0;
        if (f)
            OCR_fclose(f);
    }
    return bDumpInfo;
}

int ExtractFileName(const char* path, char* out)
{
    if (!path || !*path || !out)
        return 0;
    // A backslash counts as a separator only when the path has no forward slash.
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        slash = std::strrchr(path, '\\');
    const char* start = slash ? slash + 1 : path;
    // The dot is searched from the name on, so one in a folder is ignored: "/v1.2/page" gives
    // "page", and "/a/b.tar.gz" gives "b.tar". A name such as ".bmp" gives an empty result and
    // still answers 1.
    const char* dot = std::strrchr(start, '.');
    const size_t length = dot ? static_cast<size_t>(dot - start) : std::strlen(start);
    // One byte is kept for the terminating zero; a longer name is cut.
    const size_t n = std::min<size_t>(length, OCR_PATH_SIZE - 1);
    std::memcpy(out, start, n);
    out[n] = '\0';
    return 1;
}

int DumpAttributeInformation(FILE* file, const char* label, const uint8_t* attri)
{
    if (!file || !attri)
        return 0;
    // Without a label the bytes continue the current line, as the region rows need.
    if (label)
        std::fprintf(file, "\n%20s", label);
    std::fprintf(file, " --> ");
    // The byte is widened with its sign, so 0x7f prints as 7f but 0x80 as ffffff80.
    for (int i = 0; i < OCR_ATTRI_SIZE; ++i)
        std::fprintf(file, " %02x", static_cast<unsigned>(static_cast<int>(static_cast<int8_t>(attri[i]))));
    return 1;
}

int DumpRegionInformation(FILE* file, const char* label, int count, const OCR_RECTANGLE* regions)
{
    if (!file || !label || !regions)
        return 0;
    std::fprintf(file, "\n\n%20s Count = %3d", label, count);
    for (int i = 0; i < count; ++i) {
        const OCR_COORDINATE& c = regions[i].coord;
        std::fprintf(file, "\n   %3d : (%5d, %5d)  (%5d, %5d) ", i, c.left, c.top, c.right, c.bottom);
        DumpAttributeInformation(file, nullptr, regions[i].attri);
    }
    std::fprintf(file, "\n\n");
    return 1;
}

int DumpSwitchInformation(FILE* file, const char* label, int value)
{
    if (!file || !label)
        return 0;
    // Tests for non-zero, so callers can pass a masked bit such as command[3] &
    // OCR_CMD_INSERT_SPACE as it is.
    std::fprintf(file, "\n%20s : %s", label, value ? "ON" : "off");
    return 1;
}

int DumpPageInformationToTextFile(PAGEINFO* page, const char* path)
{
    if (!page || !path)
        return 0;
    FILE* f = OCR_fopen(path, "w+");
    if (!f)
        return 0;
    const PAGEIMG& img = page->PageImg;
    std::fprintf(f, "%s", ""); // the kernel module has no version text
    // A stage number beyond the table prints as nothing instead of indexing past szStage.
    std::fprintf(f, "\n\n Status : %s", page->bStage < OCR_STAGE_COUNT ? szStage[page->bStage] : "");
    std::fprintf(f, "\n\n Database Path : ");
    {
        // The folders the classifier reports (empty when no classifier is in the program).
        std::string recog(OCR_DBS_PATH_SIZE, '\0');
        // Both buffers start zero-filled and are printed up to their first zero, so without a
        // query function the two paths come out empty.
        std::string common(OCR_DBS_PATH_SIZE, '\0');
        if (const auto query = OCR_KernelServices()->get_path_of_current_database)
            query(recog.data(), common.data());
        std::fprintf(f, "\n dbs:  %s \n comm: %s", recog.c_str(), common.c_str());
    }
    std::fprintf(f, "\n\n Image parameter : ");
    std::fprintf(f, "\n Width: %5d    Height: %5d    WidthByte: %5d", img.wWidth, img.wHeight, img.wWidthByte);
    std::fprintf(f, "\n fiBit: %5d    X_Reso: %5d    Y_Reso: %5d", img.bFiBit, img.wXReso, img.wYReso);
    std::fprintf(f, "\n Bin hd: %5d   Raw hd: %5d    Scale: %5d", img.nBinHandle, img.nRawHandle, img.wScale);
    std::fprintf(f, "\n\n");
    DumpAttributeInformation(f, "Page Attri", page->Attri);
    // Stands in for a missing region list: DumpRegionInformation refuses a null pointer, and with
    // a count of 0 it prints the heading without reading this rectangle.
    const OCR_RECTANGLE none{};
    DumpRegionInformation(f, "Selected Region", page->lpSelRgn ? page->nSelRgn : 0,
                          page->lpSelRgn ? page->lpSelRgn : &none);
    DumpRegionInformation(f, "Segmented Region", page->lpSegRgn ? page->nSegRgn : 0,
                          page->lpSegRgn ? page->lpSegRgn : &none);
    DumpSwitchInformation(f, "User Trained DB", page->swUserTrainedDB);
    DumpSwitchInformation(f, "Hong Kong Font", page->swHongKongFont);
    DumpSwitchInformation(f, "Spelling Check", page->swSpellingCheck);
    DumpSwitchInformation(f, "Inline English", page->swInlineEnglish);
    DumpSwitchInformation(f, "AutoThreshold", img.swAutoThreshold);
    DumpSwitchInformation(f, "Entire Page", page->swEntirePage);
    DumpSwitchInformation(f, "Be Table", page->swTable);
    std::fprintf(f, "\n\n%20s : 0x%04x", "command[3]", page->command[3]);
    DumpSwitchInformation(f, "Insert Space", page->command[3] & OCR_CMD_INSERT_SPACE);
    DumpSwitchInformation(f, "Merge Subblock", page->command[3] & OCR_CMD_MERGE_SUBBLOCK);
    DumpSwitchInformation(f, "Neural Engine", page->command[3] & OCR_CMD_NEURAL_ENGINE);
    DumpSwitchInformation(f, "Original Inline", page->command[3] & OCR_CMD_ORIGINAL_INLINE);
    std::fprintf(f, "\n");
    std::fprintf(f, "\n%20s : %5d", "Recog Language", page->bRecogLanguage);
    std::fprintf(f, "\n%20s : %5d", "Display Code", page->bDisplayCode);
    std::fprintf(f, "\n%20s : %5d", "Foreign Language", page->bForeignLanguage);
    std::fprintf(f, "\n");
    std::fprintf(f, "\n%20s : %2x", "DataType (attri)", get_attribute(OCR_ATTR_DATA_TYPE, page->Attri, nullptr));
    std::fprintf(f, "\n\n %s \n", std::string(78, '*').c_str());
    // Closed first because the block list dump is given the path, not this handle; the report's
    // buffered text has to be in the file by then.
    OCR_fclose(f);
    DumpBlockListInformationToFile(page->lpBlock, path);
    return 1;
}

int DumpPageInfoToDiskForDebugging(PAGEINFO* page)
{
    if (!page)
        return 0;
    // A dump that is switched off counts as success; 0 is answered only for a null page.
    if (!BeDumpPageInfo(szPageInfoDebugFolder))
        return 1;
    char base[OCR_PATH_SIZE];
    if (!ExtractFileName(page->szImageFile, base))
        base[0] = '\0';
    // An image "/scans/page1.bmp" leaves page1.ifo, page1_ifo.txt and page1.txt in the folder.
    // Images that share a base name share these files too, and a page without a file name uses the
    // bare suffixes.
    const std::string stem = std::string(szPageInfoDebugFolder) + base;
    Backup_Page_Information((stem + ".ifo").c_str(), page);
    DumpPageInformationToTextFile(page, (stem + "_ifo.txt").c_str());
    DudoSaveCurrentPage(page, (stem + ".txt").c_str(), OCR_EXPORT_TEXT, 1);
    return 1;
}

namespace {

// The Latin glue, below the front, dumps its scratch page through the kernel.
[[maybe_unused]] const bool offeredToKernel = [] {
    // Runs while the program's static objects are initialised, so no caller has to register the
    // hook; the constant exists just to give this call a place to run.
    OCR_OfferPageDump(DumpPageInfoToDiskForDebugging);
    return true;
}();

} // namespace
