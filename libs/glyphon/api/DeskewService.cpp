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
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/PageMemory.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/EngineFolders.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/PageTurn.h"
#include "libs/glyphon/api/ProfileSkew.h"
#include "libs/glyphon/api/RecognitionDriver.h"
#include "libs/glyphon/api/RecognitionState.h"

#include "platform/files/Files.h"
#include "platform/files/PendingFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>
#include <string>
#include <unistd.h>

extern "C" {
int g_CodePage = 0;
char CommPath[OCR_PATH_SIZE] = {};
}

namespace {

constexpr int kWorkingDpi = 600;
constexpr double kPi = 3.14;  // the service's own value of pi, kept for its angles
constexpr int16_t kEnglish = 3;
// The measuring operations hand out radians as degrees / 57.296.
constexpr float kDegreesPerRadian = 57.296f;

OCR_DESKEW_DETECTORS linkedDetectors()
{
    return {CalRegionSkewAngle, InitOrientationAndCodePageSystem, CalOrientationAndCodePageOfImage,
            TermOrientationAndCodePageSystem, OCR_RefineSkewByProfile};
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
        // The kernel measures as for English (the language of its start):
        // a grey or colour page is binarized as an English page is, never
        // as the language of whatever recognition ran before in the process.
        const int16_t recognised = mRecognizeLanguage;
        mRecognizeLanguage = kEnglish;
        AccLoadImageFile(image);
        mRecognizeLanguage = recognised;
        copyPath(page->szImageFile, sizeof page->szImageFile, OCR_CurrentRecognition()->imagePath);
        vzInitialPageInfoCommand();
        page->bForeignLanguage = 15;
        set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, MaxDataType);
        OCR_TakeSelectionAttributes(page);
        measure(page);
    }
    return true;
}

// Where the words gave no angle, the profile is searched around these tilts
// in turn, the nearest to level first, each as far as the profile search
// reaches: together they hold every tilt a scan comes with and more.
constexpr double kProfileSearchCentres[] = {0.0, 3.0, -3.0, 6.0, -6.0};
// A search around a centre is taken only for an angle this far inside its
// reach: one at its edge is the slope of a peak lying beyond it.
constexpr double kProfileSearchEdge = 0.5;
// The glance that orders the searches looks as far as the outermost
// centre's answers reach.
constexpr double kMostGlanceDegrees = [] {
    double most = 0;
    for (double centre : kProfileSearchCentres)
        most = std::max(most, centre < 0 ? -centre : centre);
    return most + OCR_PROFILE_SKEW_REACH_DEGREES - kProfileSearchEdge;
}();

// The profile keeps the edges of the page it searched for the next search
// around another tilt; they go when the page's skew is measured.
struct ProfileEdgesKept {
    ProfileEdgesKept() = default;
    ~ProfileEdgesKept() { OCR_ReleaseProfileEdges(); }
    ProfileEdgesKept(const ProfileEdgesKept&) = delete;
    ProfileEdgesKept& operator=(const ProfileEdgesKept&) = delete;
};

void measureSkew(PAGEINFO* page, float* skew)
{
    const ProfileEdgesKept edges;
    float angle = 0.0f;
    const OCR_COORDINATE whole{0, 0, page->PageImg.wWidth, page->PageImg.wHeight};
    int voted = 0;
    if (detectors().CalRegionSkewAngle)
        voted = detectors().CalRegionSkewAngle(page, &whole, &angle,
                                               get_attribute(OCR_ATTR_DIRECTION, page->Attri, nullptr));
    if (!std::isfinite(angle))
        angle = 0.0f;
    // The words' vote is good to a degree or so (short words fitted through
    // their letters' centres scatter widely): the profile of the page's
    // stroke edges places the angle to a few hundredths of a degree.
    const auto refine = detectors().RefineSkewByProfile;
    float refined = 0.0f;
    if (!refine) {
        *skew = angle;
        return;
    }
    if (voted == 1) {
        if (refine(&page->PageImg, angle * kDegreesPerRadian, &refined) == 1)
            angle = refined / kDegreesPerRadian;
        *skew = angle;
        return;
    }
    // No vote (it fails on some grey pages of small type): the profile
    // alone, which a page of text shows sharp at its tilt and a picture at
    // none.
    constexpr double kMostOffset = OCR_PROFILE_SKEW_REACH_DEGREES - kProfileSearchEdge;
    // The linked search is told how far an answer is taken: around a tilt
    // the page is not near it stops after its coarse steps.
    const bool linked = refine == OCR_RefineSkewByProfile;
    std::array<double, std::size(kProfileSearchCentres)> centres;
    std::copy(std::begin(kProfileSearchCentres), std::end(kProfileSearchCentres), centres.begin());
    // The searches cost most where they find nothing: a glance over every
    // centre's reach tells the centre whose answers hold the page's tilt,
    // which is searched first; the others follow in their order when it
    // answers nothing, each search answering as it would in its turn.
    float glanced = 0.0f;
    if (linked && OCR_GlanceSkewByProfile(&page->PageImg, static_cast<float>(kMostGlanceDegrees), &glanced) == 1) {
        const auto first = std::find_if(centres.begin(), centres.end(),
                                        [&](double centre) { return std::abs(glanced - centre) <= kMostOffset; });
        if (first != centres.end())
            std::rotate(centres.begin(), first, first + 1);
    }
    for (double centre : centres)
        if ((linked ? OCR_RefineSkewByProfileWithin(&page->PageImg, static_cast<float>(centre),
                                                    static_cast<float>(kMostOffset), &refined)
                    : refine(&page->PageImg, static_cast<float>(centre), &refined)) == 1 &&
            std::abs(refined - centre) <= kMostOffset) {
            angle = refined / kDegreesPerRadian;
            break;
        }
    *skew = angle;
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

// Skews below this many degrees are left alone: a turn that small moves no
// pixel of a page's text by more than a fraction of a stroke.
constexpr double kLeastSkewDegrees = 0.1;
// A fine turn holds the whole source in memory; larger images are turned by
// whole degrees through the imaging library, which works in bands.
constexpr size_t kFineTurnBytes = size_t{256} << 20;

// Bytes one pixel takes in a row of the imaging library's records; 0 for a
// one-bit row (packed, leftmost pixel in the most significant bit).
int pixelBytesOf(int mode)
{
    switch (mode) {
    case 1:
        return 0;
    case 6:
    case 7:
    case 8:
    case 9:
        return 4;
    case 10:
        return 6;
    case 11:
        return 2;
    default:
        return 1;
    }
}

// The stored value of a white pixel in the image's mode: the palette's
// lightest entry for palette and grey modes, full intensity otherwise.
std::vector<uint8_t> whitePixelOf(const QX_ZEL_TAG* image)
{
    const QX_PALETTE_TAG* palette = image->palette;
    const bool hasPalette = palette && palette->colors && palette->count > 0;
    switch (image->mode) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        if (!hasPalette)
            return {static_cast<uint8_t>(image->mode == 1 ? 1 : image->mode <= 3 ? 15 : 255)};
        int best = 0, lightest = -1;
        for (int i = 0; i < palette->count; ++i) {
            const uint8_t* c = palette->colors + 3 * i;
            const int light = c[0] + c[1] + c[2];
            if (light > lightest) {
                lightest = light;
                best = i;
            }
        }
        return {static_cast<uint8_t>(best)};
    }
    case 11:
        return hasPalette && palette->colors[0] != 0 ? std::vector<uint8_t>{0, 0} : std::vector<uint8_t>{255, 255};
    case 9:
        return {255, 255, 255, 255};
    case 10:
        return std::vector<uint8_t>(6, 255);
    default:
        return {0, 255, 255, 255};
    }
}

// The image turned by `degrees` (positive: clockwise as displayed, as the
// imaging library turns) about its centre, onto a canvas holding the whole
// turned page, uncovered corners white; nearest pixel, in the image's own
// mode and resolution, so a one-bit page stays one bit. Null when the image
// is too large for a turn in memory or a record cannot be made.
QX_ZEL_TAG* finelyTurned(QX_ZEL_TAG* image, double degrees)
{
    const int width = image->width, height = image->height;
    const int bytes = pixelBytesOf(image->mode);
    const size_t rowSize = bytes == 0 ? (static_cast<size_t>(width) + 7) / 8 : static_cast<size_t>(width) * bytes;
    const size_t readSize = std::max<size_t>(rowSize, static_cast<size_t>(std::max(image->rowBytes, 0))) + 16;
    if (width < 1 || height < 1 || readSize * static_cast<size_t>(height) > kFineTurnBytes)
        return nullptr;
    const double radians = degrees * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const int outWidth = static_cast<int>(std::ceil(std::abs(width * c) + std::abs(height * s)));
    const int outHeight = static_cast<int>(std::ceil(std::abs(width * s) + std::abs(height * c)));
    QX_ZEL_TAG* out = nullptr;
    if (ACC_qxZelCreate(&out, image->mode, outWidth, outHeight, image->xResolution, image->yResolution,
                        image->palette) != 0 ||
        !out)
        return nullptr;
    // The whole source page: every row is read into it whole, so it is not
    // cleared first, and it comes from the page blocks the next page of the
    // same size finds mapped already.
    std::vector<uint8_t, glyphon::PageRowAllocator<uint8_t>> source;
    try {
        source.resize(readSize * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        ACC_qxZelRelease(out);
        return nullptr;
    }
    for (int y = 0; y < height; ++y)
        ACC_qxZelGetHorLine(image, 0, width - 1, y, source.data() + readSize * static_cast<size_t>(y));
    const std::vector<uint8_t> white = whitePixelOf(image);
    const size_t outRowSize =
        bytes == 0 ? (static_cast<size_t>(outWidth) + 7) / 8 : static_cast<size_t>(outWidth) * bytes;
    std::vector<uint8_t> row(std::max<size_t>(outRowSize, static_cast<size_t>(out->rowBytes)) + 16);
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    const double ox = (outWidth - 1) / 2.0, oy = (outHeight - 1) / 2.0;
    // Source positions are stepped along each row and kept shifted well
    // above zero, so that truncation rounds them to the nearest pixel.
    constexpr double kShift = double(1 << 20) + 0.5;
    // One output row; the pixel's byte count a constant of each
    // instantiation, so that the copy of a pixel is a move, not a call.
    auto turnRow = [&]<int kBytes>(int y, int pixelBytes) {
        std::fill(row.begin(), row.end(), uint8_t{0});
        const size_t n = kBytes > 0 ? static_cast<size_t>(kBytes) : static_cast<size_t>(pixelBytes);
        const double dy = y - oy;
        double fx = cx - ox * c + dy * s + kShift, fy = cy + ox * s + dy * c + kShift;
        for (int x = 0; x < outWidth; ++x, fx += c, fy -= s) {
            // The source pixel this one came from: the turn undone.
            const long sx = static_cast<long>(fx) - (1L << 20);
            const long sy = static_cast<long>(fy) - (1L << 20);
            const bool inside = sx >= 0 && sy >= 0 && sx < width && sy < height;
            const uint8_t* from = inside ? source.data() + readSize * static_cast<size_t>(sy) : nullptr;
            if (pixelBytes == 0) {
                const bool set = inside ? (from[sx / 8] >> (7 - sx % 8) & 1) != 0 : white[0] != 0;
                if (set)
                    row[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                std::memcpy(row.data() + static_cast<size_t>(x) * n, inside ? from + static_cast<size_t>(sx) * n : white.data(),
                            n);
            }
        }
        ACC_qxZelPutHorLine(out, 0, outWidth - 1, y, row.data());
    };
    for (int y = 0; y < outHeight; ++y) {
        if (bytes == 1)
            turnRow.operator()<1>(y, bytes);
        else if (bytes == 4)
            turnRow.operator()<4>(y, bytes);
        else
            turnRow.operator()<0>(y, bytes);
    }
    return out;
}

// The fine turn that undoes a measured skew (radians as the measuring hands
// them out), in the measuring's own degrees per radian: the service's pi of
// 3.14 would turn every page 0.05 % too far (0.002 degree at 4, enough to
// join the letters of a worn page's small type that a pixel-exact turn keeps
// apart).
double fineTurnDegreesOf(float skew) { return -(static_cast<double>(skew) * static_cast<double>(kDegreesPerRadian)); }

// `tilted` turned by `degrees` in fractions of a degree: a grey or colour
// page made from a one-bit page is turned as that one-bit page, other grey
// and colour pages interpolated, one-bit pages by their interpolated ink
// (PageTurn.h), the others by the nearest pixel. `mayTakeKept`: the one-bit
// page the loader kept of `tilted` (OCR_KeptBlurredOneBit) is its own, found
// already when it was measured (finding it again would cost the page's
// deblur twice). Null when the page is too large to turn in memory or a
// record cannot be made.
QX_ZEL_TAG* finelyTurnedPage(QX_ZEL_TAG* tilted, double degrees, bool mayTakeKept)
{
    OCR_BLURRED_ONE_BIT found{};
    const uint8_t* asFound = nullptr;
    const uint8_t* kept =
        mayTakeKept ? OCR_KeptBlurredOneBit(tilted->width, tilted->height, &found, &asFound) : nullptr;
    QX_ZEL_TAG* rotated =
        kept ? OCR_TurnedKeptBlurredBitImage(tilted, degrees, kFineTurnBytes, kept, asFound, &found) : nullptr;
    if (!rotated)
        rotated = OCR_TurnedBlurredBitImage(tilted, degrees, kFineTurnBytes);
    if (!rotated)
        rotated = OCR_SmoothlyTurnedImage(tilted, degrees, kFineTurnBytes);
    if (!rotated)
        rotated = OCR_SmoothlyTurnedBitImage(tilted, degrees, kFineTurnBytes);
    if (!rotated)
        rotated = finelyTurned(tilted, degrees);
    return rotated;
}

// Turns the working copy by the orientation's quarter turns (exact, through
// the imaging library) and then by the measured skew (radians as the
// measuring hands them out), in fractions of a degree: a page tilted 0.8
// degree is levelled too. 0, or the imaging library's status.
int turnUpright(QX_ZEL_TAG* working, double quarterDegrees, float skew, QX_ZEL_TAG** rotated)
{
    const float cx = static_cast<float>(working->width) / 2.0f;
    const float cy = static_cast<float>(working->height) / 2.0f;
    // The whole-degree turn keeps the service's own angle.
    const double skewDegrees = fineTurnDegreesOf(skew);
    const double wholeSkewDegrees = -(static_cast<double>(skew) * 180.0 / kPi);
    if (std::abs(skewDegrees) < kLeastSkewDegrees)
        return ACC_qxLpmRotateImage(working, rotated, cx, cy, static_cast<int>(quarterDegrees), 255, 255, 255,
                                    nullptr, 0, 100, nullptr);
    // An upright page is turned finely from the working copy itself: a
    // quarter turn of none would only copy it, a whole page more to fill.
    QX_ZEL_TAG* quartered = nullptr;
    if (quarterDegrees != 0.0) {
        const int status = ACC_qxLpmRotateImage(working, &quartered, cx, cy, static_cast<int>(quarterDegrees), 255,
                                                255, 255, nullptr, 0, 100, nullptr);
        if (status != 0) {
            ACC_qxZelRelease(quartered);
            return status;
        }
    }
    // The measuring found the one-bit page under an upright grey or colour
    // page's blur already, not that of its quarter turn.
    *rotated = finelyTurnedPage(quartered ? quartered : working, skewDegrees, !quartered);
    if (quartered)
        ACC_qxZelRelease(quartered);
    if (*rotated)
        return 0;
    // Too large to turn in memory: whole degrees, as the imaging library turns.
    return ACC_qxLpmRotateImage(working, rotated, cx, cy, static_cast<int>(std::trunc(quarterDegrees + wholeSkewDegrees)),
                                255, 255, 255, nullptr, 0, 100, nullptr);
}

// The loader keeps the one-bit page it finds under a grey page's blur while
// the page is measured and turned.
struct BlurredOneBitKept {
    BlurredOneBitKept() { OCR_KeepBlurredOneBit(1); }
    ~BlurredOneBitKept() { OCR_KeepBlurredOneBit(0); }
    BlurredOneBitKept(const BlurredOneBitKept&) = delete;
    BlurredOneBitKept& operator=(const BlurredOneBitKept&) = delete;
};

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

// The mode a page is saved in: its own depth where the format holds it (a
// one-bit or grey page comes back one-bit or grey, so that recognition reads
// the turned page as it would have read the scan), else 24-bit colour; a
// one-bit page saved as JPEG becomes grey, the least a JPEG holds.
int savedModeOf(const QX_ZEL_TAG* image, int format)
{
    constexpr int kJpegFormat = 2;
    if (image->mode == 1)
        return format == kJpegFormat ? 4 : 1;
    if (image->mode == 2 || image->mode == 4 || image->mode == 11)
        return 4;
    return 8;
}

// Converted to its saved mode with square pixels and saved; the save's status.
int saveImage(FSSpec* file, QX_ZEL_TAG* image, int format)
{
    QX_ZEL_TAG* converted = image;
    const int mode = savedModeOf(image, format);
    if (image->mode != mode) {
        converted = nullptr;
        int status = ACC_qxZelCreate(&converted, mode, image->width, image->height, image->xResolution,
                                     image->yResolution, nullptr);
        if (status != 0 || !converted)
            return status != 0 ? status : memFullErr;
        status = ACC_qxTcmConvertImg(converted, image, 0, 0, nullptr, 0, 100, nullptr);
        if (status != 0) {
            ACC_qxZelRelease(converted);
            return status;
        }
    }
    QX_ZEL_TAG* square = XEqualY_DPI(converted);
    const int status = ACC_qxSaveFile(file, square ? square : converted, format, nullptr, nullptr, 0, 0, nullptr);
    if (square)
        ACC_qxZelRelease(square);
    if (converted != image)
        ACC_qxZelRelease(converted);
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

float OCR_MeasurePageSkew(PAGEINFO* page)
{
    float skew = 0.0f;
    if (page)
        measureSkew(page, &skew);
    return skew;
}

QX_ZEL_TAG* OCR_LevelledScanImage(QX_ZEL_TAG* image, float skew, double* degrees)
{
    const double turn = fineTurnDegreesOf(skew);
    if (degrees)
        *degrees = turn;
    return image && image->width > 0 && image->height > 0 ? finelyTurnedPage(image, turn, true) : nullptr;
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
    const BlurredOneBitKept kept;
    float skew = 0.0f;
    int orientation = 0;
    if (measureSkewFlag && measureOrientationFlag)
        GetImageAndTextRotaAngle(language, working, &skew, &orientation);
    else if (measureSkewFlag)
        GetImageRotaAngel(language, working, &skew);
    else
        GetTextRotaAngle(language, working, &orientation);

    // The orientation is the number of quarter turns counter-clockwise after
    // which the detector read the page upright (its "right" is a page whose
    // text tops point right): the page goes back by as many quarter turns
    // counter-clockwise, and the imaging library turns clockwise for
    // positive angles. Turning orientation 1 by +90 took a page lying on its
    // right side on to upside down.
    double turn = 0.0;
    if (measureOrientationFlag) {
        if (orientation == 1)
            turn = -90.0;
        else if (orientation == 3)
            turn = 90.0;
        else if (orientation == 2)
            turn = 180.0;
    }
    QX_ZEL_TAG* rotated = nullptr;
    int status;
    if (image->xResolution <= kWorkingDpi || rotateWorkingCopy) {
        status = turnUpright(working, turn, skew, &rotated);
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

    // Written under a free temporary name beside the target first, then
    // renamed over it: the target (the source itself when the names agree)
    // is never left half written. The image writer makes the file.
    suite::files::PendingFileOptions options;
    options.suffix = savedTypeOf(savedType).extension;
    options.make = suite::files::PendingFileOptions::Make::nothing;
    suite::files::PendingFile pending(target, options);
    if (!pending.isOpen())
        return OSErrFromErrno(pending.errorNumber() ? pending.errorNumber() : EACCES);
    FSSpec file;
    int status = FSPathMakeSpec(pending.temporaryPath().c_str(), &file);
    if (status == fnfErr)
        status = noErr;
    if (status == noErr)
        status = saveImage(&file, image, savedTypeOf(savedType).format);
    if (status == noErr && !pending.commit())
        status = OSErrFromErrno(pending.errorNumber() ? pending.errorNumber() : EIO);
    if (status != noErr)
        return status;
    FSRef made;
    status = FSPathMakeRef(target.c_str(), &made, nullptr);
    if (status == noErr && result)
        *result = made;
    return status;
}

}  // extern "C"
