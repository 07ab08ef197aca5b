#include "libs/glyphon/api/DeferredJob.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/api/StoredFileInternal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t kChunk = 16384;

struct FileCloser {
    void operator()(FILE* f) const { OCR_fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openFile(const char* path, const char* mode) { return File(path ? OCR_fopen(path, mode) : nullptr); }

bool putU32(FILE* f, uint32_t v)
{
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    return OCR_fwrite(b, 1, 4, f) == 4;
}

bool getU32(FILE* f, uint32_t* v)
{
    uint8_t b[4];
    if (OCR_fread(b, 1, 4, f) != 4)
        return false;
    *v = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
}

using glyphon_api_internal::bytesLeft;

bool copyBytes(FILE* from, FILE* to, long length)
{
    std::array<uint8_t, kChunk> buffer{};
    while (length > 0) {
        const size_t n = static_cast<size_t>(std::min<long>(length, static_cast<long>(kChunk)));
        if (OCR_fread(buffer.data(), 1, n, from) != n || (to && OCR_fwrite(buffer.data(), 1, n, to) != n))
            return false;
        length -= static_cast<long>(n);
    }
    return true;
}

bool validRecord(const OCR_DOCUMENT& doc)
{
    return doc.wPageCount <= OCR_JOB_MAX_PAGES && doc.bStage <= 4 && doc.bCodePage <= 5 && doc.bDataType <= 5;
}

std::string pageFile(OCR_DOCUMENT* document, int index, const char* extension)
{
    std::array<char, OCR_PATH_SIZE> path{};
    return Get_Temp_File_Name(path.data(), document, index, extension) ? std::string(path.data()) : std::string();
}

} // namespace

long GetFileLength(const char* path)
{
    File f = openFile(path, "rb");
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0)
        return 0;
    const long n = std::ftell(f.get());
    return n > 0 ? n : 0;
}

int copy_file(const char* source, const char* destination)
{
    File to = openFile(destination, "wb");
    if (!to)
        return 0;
    File from = openFile(source, "rb");
    if (from)
        copyBytes(from.get(), to.get(), GetFileLength(source));
    return 1;
}

int copy_temp_file_to_defer(const char* path, FILE* job)
{
    if (!job)
        return 0;
    File from = openFile(path, "rb");
    const long length = from ? GetFileLength(path) : 0;
    if (length > 0xFFFFFFFFL) {
        putU32(job, 0);
        return 0;
    }
    if (!putU32(job, static_cast<uint32_t>(length)))
        return 0;
    if (!from)
        return 0;
    return copyBytes(from.get(), job, length) ? 1 : 0;
}

int get_temp_file_from_defer(const char* path, FILE* job)
{
    uint32_t length = 0;
    // An embedded length beyond the end of the job is damage, not data.
    if (!job || !getU32(job, &length) || static_cast<long>(length) > bytesLeft(job))
        return 0;
    File to = openFile(path, "wb");
    if (!to) {
        std::fseek(job, static_cast<long>(length), SEEK_CUR);
        return 0;
    }
    return copyBytes(job, to.get(), static_cast<long>(length)) ? 1 : 0;
}

int IncorrectDeferJogFile(const char* job)
{
    File f = openFile(job, "rb");
    if (!f || std::fgetc(f.get()) != OCR_TAG_JOB || std::fgetc(f.get()) != OCR_TAG_DOCUMENT)
        return 1;
    auto doc = std::make_unique<OCR_DOCUMENT>();
    if (OCR_fread(doc.get(), 1, sizeof *doc, f.get()) != sizeof *doc)
        return 1;
    return validRecord(*doc) ? 0 : 1;
}

int SaveDeferJob(const char* job, OCR_DOCUMENT* document, PAGEINFO* page)
{
    if (!document || !page)
        return 0;
    File f = openFile(job, "wb");
    if (!f)
        return 0;
    Save_Page(document, document->wCurPage, page);
    FILE* fp = f.get();
    save_rec_type(OCR_TAG_JOB, fp);
    save_rec_type(OCR_TAG_DOCUMENT, fp);
    if (OCR_fwrite(document, 1, sizeof *document, fp) != sizeof *document)
        return 0;
    auto header = std::make_unique<PAGEINFO>();
    for (int i = 0; i < document->wPageCount; ++i) {
        const bool haveHeader = Read_PageInfo(document, i, header.get()) == 1;
        save_rec_type(OCR_TAG_JOB_PAGE, fp);
        copy_temp_file_to_defer(pageFile(document, i, ".IFO").c_str(), fp);
        save_rec_type(OCR_TAG_JOB_IMAGE, fp);
        const std::string image =
            haveHeader && header->bImageSaved ? pageFile(document, i, ".TIF") : std::string(header->szImageFile);
        copy_temp_file_to_defer(haveHeader ? image.c_str() : nullptr, fp);
    }
    return std::fflush(fp) == 0 ? 1 : 0;
}

int ReadDeferJob(const char* job, OCR_DOCUMENT* document, PAGEINFO* page)
{
    if (!document || !page || IncorrectDeferJogFile(job))
        return 0;
    File f = openFile(job, "rb");
    if (!f)
        return 0;
    if (document->bStage != 0 || document->wPageCount != 0) {
        DiscardPreviousWork(document, page);
        Reset_Document(document, OCR_STAGE_DONOTHING, page);
    }
    FILE* fp = f.get();
    auto kept = std::make_unique<OCR_DOCUMENT>(*document);
    std::fgetc(fp);
    std::fgetc(fp);
    if (OCR_fread(document, 1, sizeof *document, fp) != sizeof *document) {
        *document = *kept;
        return 0;
    }
    std::memcpy(document->szFolder, kept->szFolder, sizeof document->szFolder);
    std::memcpy(document->szPath2, kept->szPath2, sizeof document->szPath2);
    std::memcpy(document->szPath3, kept->szPath3, sizeof document->szPath3);
    const int stored = document->wPageCount;
    // Names come fresh from this folder; the stored ones are not used.
    std::memset(document->szPageName, 0, sizeof document->szPageName);
    document->wPageCount = 0;
    auto header = std::make_unique<PAGEINFO>();
    for (int i = 0; i < stored; ++i) {
        char name[OCR_PAGE_NAME_SIZE] = {};
        if (!Get_PageInterName(document, name))
            break;
        std::memcpy(document->szPageName[i], name, OCR_PAGE_NAME_SIZE);
        const std::string ifo = pageFile(document, i, ".IFO");
        if (!right_rec_type(OCR_TAG_JOB_PAGE, fp) || !get_temp_file_from_defer(ifo.c_str(), fp) ||
            !Read_PageInfo(document, i, header.get())) {
            std::remove(ifo.c_str());
            std::memset(document->szPageName[i], 0, OCR_PAGE_NAME_SIZE);
            break;
        }
        header->bImageSaved = 1;
        header->PageImg.nBinHandle = 0;
        Save_PageInfo(document, i, header.get());
        const std::string tif = pageFile(document, i, ".TIF");
        const bool imageOk = right_rec_type(OCR_TAG_JOB_IMAGE, fp) && get_temp_file_from_defer(tif.c_str(), fp);
        document->wPageCount = static_cast<uint16_t>(i + 1);
        if (!imageOk)
            break;
    }
    document->wCurPage = 0;
    return 1;
}
