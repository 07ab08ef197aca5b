// The deskew service.
//
// Measuring runs on a kernel document made for the occasion, on a working
// copy of at most 600 dpi; the turn is applied to that copy, or for a page
// above 600 dpi only the orientation turn to the image itself. The result is
// written beside the source through a temporary file and a rename, so the
// source (when the new name equals it) is only ever replaced by a complete
// file.
#include "libs/glyphon/api/DeskewService.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/EngineFolders.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/KernelServices.h"
#include "libs/glyphon/api/PageInfo.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/RecognitionDriver.h"

#include "platform/files/Files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

// The orientation and code-page detector belongs to page segmentation; the
// service works without it (the orientation then stays undecided).
extern "C" {
__attribute__((weak, visibility("hidden"))) int InitOrientationAndCodePageSystem(int codePageMask,
                                                                                 const char* folder);
__attribute__((weak, visibility("hidden"))) int CalOrientationAndCodePageOfImage(PAGEINFO* page, int mode,
                                                                                 int* orientation, int* codePage);
__attribute__((weak, visibility("hidden"))) int TermOrientationAndCodePageSystem(void);
}

extern "C" {
int g_CodePage = 0;
char CommPath[OCR_PATH_SIZE] = {};
}

namespace {

constexpr int kWorkingDpi = 600;
constexpr double kPi = 3.14;  // the service's own value of pi, kept for its angles
constexpr int16_t kEnglish = 3;

OCR_DESKEW_DETECTORS linkedDetectors()
{
    return {CalRegionSkewAngle, InitOrientationAndCodePageSystem, CalOrientationAndCodePageOfImage,
            TermOrientationAndCodePageSystem};
}

OCR_DESKEW_DETECTORS& detectors()
{
    static OCR_DESKEW_DETECTORS table = linkedDetectors();
    return table;
}

OCR_DOCUMENT* document() { return static_cast<OCR_DOCUMENT*>(lpDocu); }

void copyPath(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

int codePageMaskOf(int language)
{
    switch (language) {
    case 10:
        return 4;
    case 11:
        return 1;
    case 12:
        return 2;
    case 13:
        return 8;  // the detector's Korean set
    default:
        return 16;
    }
}

void releasePage(PAGEINFO* page)
{
    if (!page)
        return;
    vzReleasePageRows(page);
    Delete_PageInfo(page);
}

// The page set-up shared by the measuring operations: a fresh page record
// added to the kernel document, each page read and loaded with `image`.
// `measure` runs on every page. false when there is no document.
template <class Measure>
bool forEachPreparedPage(QX_ZEL_TAG* image, Measure measure)
{
    OCR_DOCUMENT* doc = document();
    if (!doc || doc->wPageCount >= OCR_DOC_MAX_PAGES)
        return false;
    PAGEINFO* page = nullptr;
    if (Create_PageInfo(&page) != 1 || !page)
        return false;
    releasePage(lpPageInfo);
    lpPageInfo = page;
    doc->wCurPage = doc->wPageCount;
    ++doc->wPageCount;
    if (const auto update = OCR_KernelServices()->UpdateErasedRegion)
        update(page);
    for (int i = 0; i < doc->wPageCount; ++i) {
        doc->wCurPage = static_cast<uint16_t>(i);
        Read_Page(doc, i, page);
        AccLoadImageFile(image);
        copyPath(page->szImageFile, sizeof page->szImageFile, OutPath);
        vzInitialPageInfoCommand();
        page->bForeignLanguage = 15;
        set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, MaxDataType);
        OCR_TakeSelectionAttributes(page);
        measure(page);
    }
    return true;
}

void measureSkew(PAGEINFO* page, float* skew)
{
    float angle = 0.0f;
    const OCR_COORDINATE whole{0, 0, page->PageImg.wWidth, page->PageImg.wHeight};
    if (detectors().CalRegionSkewAngle)
        detectors().CalRegionSkewAngle(page, &whole, &angle, get_attribute(OCR_ATTR_DIRECTION, page->Attri, nullptr));
    *skew = std::isfinite(angle) ? angle : 0.0f;
}

void measureOrientation(PAGEINFO* page, int* orientation)
{
    const OCR_DESKEW_DETECTORS& d = detectors();
    int found = -1;
    int codePage = 0;
    if (d.InitOrientationAndCodePageSystem && d.CalOrientationAndCodePageOfImage) {
        d.InitOrientationAndCodePageSystem(g_CodePage, CommPath);
        d.CalOrientationAndCodePageOfImage(page, 1, &found, &codePage);
        if (d.TermOrientationAndCodePageSystem)
            d.TermOrientationAndCodePageSystem();
    }
    *orientation = found;
}

QX_ZEL_TAG* workingCopyOf(QX_ZEL_TAG* image)
{
    if (image->xResolution <= kWorkingDpi && image->yResolution <= kWorkingDpi)
        return image;
    const int64_t width = static_cast<int64_t>(image->width) * kWorkingDpi / std::max(image->xResolution, 1);
    const int64_t height = static_cast<int64_t>(image->height) * kWorkingDpi / std::max(image->yResolution, 1);
    QX_ZEL_TAG* copy = OCR_ResampledImage(image, static_cast<int32_t>(std::max<int64_t>(width, 1)),
                                          static_cast<int32_t>(std::max<int64_t>(height, 1)), kWorkingDpi,
                                          kWorkingDpi);
    if (!copy)
        return nullptr;
    const int mode = copy->mode;
    if (mode != 1 && mode != 4 && mode != 5 && mode != 8) {
        QX_ZEL_TAG* colour = nullptr;
        const int status = OCR_ColourCopy(copy, &colour);
        ACC_qxZelRelease(copy);
        if (status != 0)
            return nullptr;
        copy = colour;
    }
    return copy;
}

struct SavedType {
    const char* extension;
    int format;
};

SavedType savedTypeOf(int savedType)
{
    switch (savedType) {
    case 1:
        return {".tiff", 5};
    case 2:
        return {".pict", 6};
    case 3:
        return {".bmp", 1};
    case 4:
        return {".png", 4};
    default:
        return {".jpg", 2};
    }
}

// Converted to 24-bit colour with square pixels and saved; the save's status.
int saveColourImage(FSSpec* file, QX_ZEL_TAG* image, int format)
{
    QX_ZEL_TAG* colour = image;
    if (image->mode != 8) {
        colour = nullptr;
        int status = ACC_qxZelCreate(&colour, 8, image->width, image->height, image->xResolution,
                                     image->yResolution, nullptr);
        if (status != 0 || !colour)
            return status != 0 ? status : memFullErr;
        status = ACC_qxTcmConvertImg(colour, image, 0, 0, nullptr, 0, 100, nullptr);
        if (status != 0) {
            ACC_qxZelRelease(colour);
            return status;
        }
    }
    QX_ZEL_TAG* square = XEqualY_DPI(colour);
    const int status = ACC_qxSaveFile(file, square ? square : colour, format, nullptr, nullptr, 0, 0, nullptr);
    if (square)
        ACC_qxZelRelease(square);
    if (colour != image)
        ACC_qxZelRelease(colour);
    return status;
}

}  // namespace

extern "C" {

const OCR_DESKEW_DETECTORS* OCR_DeskewDetectors(void) { return &detectors(); }

void OCR_SetDeskewDetectors(const OCR_DESKEW_DETECTORS* table)
{
    detectors() = table ? *table : linkedDetectors();
}

int DUDOInit(int16_t language)
{
    const OCR_LANGUAGE_ROW row = OCR_LanguageRow(language);
    OCR_DOCUMENT* created = OCR_StartDocument(row);
    if (!created)
        return 0;
    g_CodePage = codePageMaskOf(language);
    created->wCurPage = 65535;
    return OCR_LoadDocumentDatabases(created, row.databaseKind, CommPath) == 1 ? 1 : 0;
}

int DUDOTerm(void)
{
    OCR_ReleaseDocument();
    lpDocu = nullptr;
    lpPageInfo = nullptr;
    DUDO_free_database_and_working_buffer();
    return 1;
}

int GetImageRotaAngel(int16_t, QX_ZEL_TAG* image, float* skew)
{
    float angle = 0.0f;
    forEachPreparedPage(image, [&](PAGEINFO* page) { measureSkew(page, &angle); });
    if (skew)
        *skew = angle;
    return 0;
}

int GetTextRotaAngle(int16_t, QX_ZEL_TAG* image, int* orientation)
{
    int found = 0;
    forEachPreparedPage(image, [&](PAGEINFO* page) { measureOrientation(page, &found); });
    if (orientation)
        *orientation = found;
    return 0;
}

int GetImageAndTextRotaAngle(int16_t, QX_ZEL_TAG* image, float* skew, int* orientation)
{
    float angle = 0.0f;
    int found = 0;
    forEachPreparedPage(image, [&](PAGEINFO* page) {
        measureSkew(page, &angle);
        measureOrientation(page, &found);
    });
    if (skew)
        *skew = angle;
    if (orientation)
        *orientation = found;
    return 0;
}

QX_ZEL_TAG* RotateScanImage(QX_ZEL_TAG* image, int16_t language, uint8_t measureSkewFlag,
                            uint8_t measureOrientationFlag, uint8_t rotateWorkingCopy)
{
    if (!image || (!measureSkewFlag && !measureOrientationFlag))
        return image;
    QX_ZEL_TAG* working = workingCopyOf(image);
    if (!working) {
        ACC_qxZelRelease(image);
        return nullptr;
    }
    float skew = 0.0f;
    int orientation = 0;
    if (measureSkewFlag && measureOrientationFlag)
        GetImageAndTextRotaAngle(language, working, &skew, &orientation);
    else if (measureSkewFlag)
        GetImageRotaAngel(language, working, &skew);
    else
        GetTextRotaAngle(language, working, &orientation);

    double turn = 0.0;
    if (measureOrientationFlag) {
        if (orientation == 3)
            turn = -90.0;
        else if (orientation == 1)
            turn = 90.0;
        else if (orientation == 2)
            turn = 180.0;
    }
    QX_ZEL_TAG* rotated = nullptr;
    int status;
    if (image->xResolution <= kWorkingDpi || rotateWorkingCopy) {
        turn += -(static_cast<double>(skew) * 180.0 / kPi);
        const float cx = static_cast<float>(working->width) / 2.0f;
        const float cy = static_cast<float>(working->height) / 2.0f;
        status = ACC_qxLpmRotateImage(working, &rotated, cx, cy, static_cast<int>(std::trunc(turn)), 255, 255, 255,
                                      nullptr, 0, 100, nullptr);
    } else {
        const float cx = static_cast<float>(image->width) / 2.0f;
        const float cy = static_cast<float>(image->height) / 2.0f;
        status = ACC_qxLpmRotateImage(image, &rotated, cx, cy, static_cast<int>(turn), 255, 255, 255, nullptr, 0,
                                      100, nullptr);
    }
    if (working != image)
        ACC_qxZelRelease(working);
    ACC_qxZelRelease(image);
    if (status != 0) {
        ACC_qxZelRelease(rotated);
        return nullptr;
    }
    return rotated;
}

int SaveScanImageToFile(FSSpec source, QX_ZEL_TAG* image, int savedType, FSRef* result)
{
    if (!image)
        return 4021;  // the imaging library's "no image" status
    const std::string sourcePath = source.path;
    const size_t slash = sourcePath.rfind('/');
    if (slash == std::string::npos)
        return bdNamErr;
    const std::string folder = sourcePath.substr(0, slash);
    std::string name = sourcePath.substr(slash + 1);
    name = name.substr(0, name.find('.')) + savedTypeOf(savedType).extension;
    const std::string target = suite::files::joinPath(folder.empty() ? "/" : folder, name);

    // Written into a private folder beside the target first, then renamed
    // over it: the target (the source itself when the names agree) is never
    // left half written.
    const std::string scratch = suite::files::makeTemporaryFolder(folder.empty() ? "/" : folder, ".deskew-");
    if (scratch.empty())
        return OSErrFromErrno(errno ? errno : EACCES);
    const std::string temporary = suite::files::joinPath(scratch, name);
    FSSpec file;
    int status = FSPathMakeSpec(temporary.c_str(), &file);
    if (status == fnfErr)
        status = noErr;
    if (status == noErr)
        status = saveColourImage(&file, image, savedTypeOf(savedType).format);
    if (status == noErr && ::rename(temporary.c_str(), target.c_str()) != 0)
        status = OSErrFromErrno(errno);
    ::unlink(temporary.c_str());
    ::rmdir(scratch.c_str());
    if (status != noErr)
        return status;
    FSRef made;
    status = FSPathMakeRef(target.c_str(), &made, nullptr);
    if (status == noErr && result)
        *result = made;
    return status;
}

int deskewImage(FSRef source, FSRef* result, int, int savedType)
{
    if (lpDocu)
        return OCR_DESKEW_ERR_RECOGNITION_OPEN;
    FSSpec spec;
    int status = FSPathMakeSpec(source.path, &spec);
    if (status != noErr)
        return status;
    DUDOInit(kEnglish);
    FSSpec zelTemp = GetDsZELTempFolder();
    const bool started = ACC_qxZelInit(zelTemp.path[0] ? &zelTemp : nullptr) == 0;
    QX_ZEL_TAG* image = nullptr;
    status = ACC_qxOpenFile(&spec, &image, nullptr, 0, 0, nullptr);
    if (status == 0 && image) {
        image = RotateScanImage(image, kEnglish, 1, 1, 0);
        status = image ? SaveScanImageToFile(spec, image, savedType, result) : memFullErr;
        ACC_qxZelRelease(image);
    } else if (status == 0) {
        status = 4021;
    }
    DUDOTerm();
    // The imaging library is stopped only when this call started it.
    if (started)
        ACC_qxZelTerm();
    return status;
}

}  // extern "C"
