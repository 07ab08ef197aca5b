#include "libs/glyphon/api/Deskew.h"
#include "libs/glyphon/api/DeskewService.h"
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/PageTurn.h"
#include "libs/glyphon/api/ProfileSkew.h"
#include "libs/glyphon/api/RecognitionState.h"
#include "libs/glyphon/api/tests/FileBytes.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The measuring hands out radians as degrees / 57.296, and a fine turn
// undoes them by the same factor.
constexpr float kMeasuredDegreesPerRadian = 57.296f;

// What the fake detectors answer and what they were shown.
struct Measured {
    float skew = 0.0f;
    int orientation = 0;
    int skewCalls = 0;
    int orientationCalls = 0;
    int pageWidth = 0;
    int pageHeight = 0;
};
Measured measured;

int fakeSkew(PAGEINFO* page, const OCR_COORDINATE* rect, float* angle, int)
{
    ++measured.skewCalls;
    measured.pageWidth = rect->right;
    measured.pageHeight = rect->bottom;
    EXPECT_EQ(page->PageImg.wWidth, rect->right);
    *angle = measured.skew;
    return 1;
}
int fakeInit(int, const char*) { return 1; }
int fakeOrientation(PAGEINFO*, int, int* orientation, int* codePage)
{
    ++measured.orientationCalls;
    *orientation = measured.orientation;
    *codePage = 0;
    return 1;
}
int fakeTerm(void) { return 1; }

class DeskewService : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        measured = Measured{};
        const OCR_DESKEW_DETECTORS fakes{fakeSkew, fakeInit, fakeOrientation, fakeTerm, nullptr};
        OCR_SetDeskewDetectors(&fakes);
        // The engine's resources folder without databases: measuring still runs.
        fs::create_directories(sandbox.path("prefix/share/glyphon"));
        ::setenv("SUITE_PREFIX", sandbox.path("prefix").c_str(), 1);
        ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
        fs::create_directories(sandbox.path("scans"));
    }
    void TearDown() override
    {
        ACC_qxZelTerm();
        OCR_SetDeskewDetectors(nullptr);
        ::unsetenv("SUITE_PREFIX");
        EXPECT_EQ(lpDocu, nullptr);
        EXPECT_EQ(lpPageInfo, nullptr);
    }

    // A colour page with a dark bar, so that turns show in the pixels.
    QX_ZEL_TAG* page(int width, int height, int xDpi, int yDpi)
    {
        QX_ZEL_TAG* image = nullptr;
        EXPECT_EQ(ACC_qxZelCreate(&image, 8, width, height, xDpi, yDpi, nullptr), 0);
        std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool ink = y > height / 3 && y < height / 2 && x > width / 5;
                uint8_t* px = &row[static_cast<size_t>(x) * 4];
                px[0] = 0;
                px[1] = ink ? 0 : 255;
                px[2] = ink ? 0 : 255;
                px[3] = ink ? 0 : 255;
            }
            ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data());
        }
        return image;
    }
    std::string writePage(const std::string& name, int format = 5, int dpi = 300)
    {
        QX_ZEL_TAG* image = page(120, 80, dpi, dpi);
        FSSpec spec;
        FSPathMakeSpec(sandbox.path("scans/" + name).c_str(), &spec);
        EXPECT_EQ(ACC_qxSaveFile(&spec, image, format, nullptr, nullptr, 0, 100, nullptr), 0);
        ACC_qxZelRelease(image);
        return spec.path;
    }
    int deskew(const std::string& path, int savedType, FSRef* result)
    {
        FSRef source{};
        std::snprintf(source.path, sizeof source.path, "%s", path.c_str());
        testing::internal::CaptureStdout();
        const int status = deskewImage(source, result, 3, savedType);
        testing::internal::GetCapturedStdout();
        return status;
    }
    // RotateScanImage for English between a start and a stop of the service,
    // its printing kept out of the test log.
    QX_ZEL_TAG* rotate(QX_ZEL_TAG* image, int workingCopy = 0)
    {
        testing::internal::CaptureStdout();
        DUDOInit(3);
        QX_ZEL_TAG* turned = RotateScanImage(image, 3, 1, 1, workingCopy);
        DUDOTerm();
        testing::internal::GetCapturedStdout();
        return turned;
    }
    std::set<std::string> folderNames()
    {
        std::set<std::string> names;
        for (const auto& item : fs::directory_iterator(sandbox.path("scans")))
            names.insert(item.path().filename().string());
        return names;
    }
};

bool samePixels(QX_ZEL_TAG* a, QX_ZEL_TAG* b)
{
    if (!a || !b || a->width != b->width || a->height != b->height || a->mode != b->mode)
        return false;
    std::vector<uint8_t> ra(static_cast<size_t>(a->width) * 4), rb(ra.size());
    for (int y = 0; y < a->height; ++y) {
        ACC_qxZelGetHorLine(a, 0, a->width - 1, y, ra.data());
        ACC_qxZelGetHorLine(b, 0, b->width - 1, y, rb.data());
        if (ra != rb)
            return false;
    }
    return true;
}

QX_ZEL_TAG* copyOf(QX_ZEL_TAG* image)
{
    QX_ZEL_TAG* copy = nullptr;
    EXPECT_EQ(ACC_qxZelGenerate(image, &copy, nullptr), 0);
    return copy;
}

TEST_F(DeskewService, SavedFileTakesTheSourceNameWithTheTypesExtension)
{
    struct Case {
        std::string source;
        int savedType;
        std::string saved;
    };
    const Case cases[] = {
        {"scan.tif", 0, "scan.jpg"}, {"scan.tif", 1, "scan.tiff"}, {"page.1.tif", 4, "page.png"},
        {"scan", 0, "scan.jpg"},     {"scan.tif", 9, "scan.jpg"},  {"scan.tif", 3, "scan.bmp"},
    };
    for (const Case& c : cases) {
        fs::remove_all(sandbox.path("scans"));
        fs::create_directories(sandbox.path("scans"));
        const std::string source = writePage(c.source);
        FSRef result{};
        ASSERT_EQ(deskew(source, c.savedType, &result), 0) << c.source << " " << c.savedType;
        EXPECT_EQ(std::string(result.path), sandbox.path("scans/" + c.saved));
        EXPECT_EQ(folderNames(), (std::set<std::string>{c.source, c.saved})) << "nothing else is left";
        FSSpec saved;
        FSPathMakeSpec(result.path, &saved);
        QX_ZEL_TAG* image = nullptr;
        ASSERT_EQ(ACC_qxOpenFile(&saved, &image, nullptr, 0, 0, nullptr), 0) << c.saved;
        EXPECT_EQ(image->width, 120);
        EXPECT_EQ(image->height, 80);
        ACC_qxZelRelease(image);
    }
    EXPECT_GT(measured.skewCalls, 0);
    EXPECT_GT(measured.orientationCalls, 0);
}

TEST_F(DeskewService, SourceWithTheSameNameIsReplacedByACompleteFile)
{
    const std::string source = writePage("scan.jpg", 2);
    const auto before = fs::last_write_time(source);
    measured.orientation = 1;
    FSRef result{};
    ASSERT_EQ(deskew(source, 0, &result), 0);
    EXPECT_EQ(std::string(result.path), source);
    EXPECT_EQ(folderNames(), (std::set<std::string>{"scan.jpg"}));
    FSSpec spec;
    FSPathMakeSpec(source.c_str(), &spec);
    QX_ZEL_TAG* image = nullptr;
    ASSERT_EQ(ACC_qxOpenFile(&spec, &image, nullptr, 0, 0, nullptr), 0);
    EXPECT_EQ(image->width, 80) << "turned a quarter";
    EXPECT_EQ(image->height, 120);
    ACC_qxZelRelease(image);
    (void)before;
}

TEST_F(DeskewService, AnOpenRecognitionKeepsItsDocument)
{
    OCR_DOCUMENT* doc = nullptr;
    PAGEINFO* info = nullptr;
    ASSERT_EQ(Create_Document(&doc, &info), 1);
    doc->wPageCount = 1;
    lpDocu = doc;
    lpPageInfo = info;
    const std::string source = writePage("open.tif");
    FSRef result{};
    EXPECT_EQ(deskew(source, 2, &result), OCR_DESKEW_ERR_RECOGNITION_OPEN);
    EXPECT_EQ(lpDocu, doc) << "the recognition's document is still the engine's";
    EXPECT_EQ(lpPageInfo, info);
    EXPECT_EQ(doc->wPageCount, 1);
    EXPECT_EQ(measured.skewCalls, 0);
    EXPECT_EQ(folderNames(), (std::set<std::string>{"open.tif"})) << "nothing saved";
    Delete_Document(doc, info);
    lpDocu = nullptr;
    lpPageInfo = nullptr;
}

TEST_F(DeskewService, MissingOrUnreadableSourceReportsAndLeavesTheResult)
{
    FSRef result{};
    std::snprintf(result.path, sizeof result.path, "/kept");
    EXPECT_NE(deskew(sandbox.path("scans/none.tif"), 0, &result), 0);
    EXPECT_STREQ(result.path, "/kept");
    const std::string junk = sandbox.write("scans/junk.tif", "not an image");
    EXPECT_NE(deskew(junk, 0, &result), 0);
    EXPECT_STREQ(result.path, "/kept");
    EXPECT_EQ(folderNames(), (std::set<std::string>{"junk.tif"}));
}

// A one-bit page (mode 1, value 1 white) with a bar of the given thickness
// rising `degrees` to the right (negative: falling) across most of its width.
QX_ZEL_TAG* barPage(int width, int height, double degrees, int thickness = 3)
{
    QX_ZEL_TAG* image = nullptr;
    uint8_t colours[] = {0, 0, 0, 255, 255, 255};
    QX_PALETTE_TAG palette{2, colours};
    EXPECT_EQ(ACC_qxZelCreate(&image, 1, width, height, 300, 300, &palette), 0);
    const double slope = std::tan(degrees * M_PI / 180.0);
    std::vector<uint8_t> row(static_cast<size_t>(width + 7) / 8 + 16);
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), uint8_t{0xFF});
        for (int x = width / 10; x < width - width / 10; ++x) {
            const double centre = height / 2.0 - (x - width / 2.0) * slope;
            if (std::abs(y - centre) < thickness / 2.0)
                row[static_cast<size_t>(x) / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        }
        ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data());
    }
    return image;
}

// Rows holding black pixels of a one-bit image.
int inkRows(QX_ZEL_TAG* image)
{
    const QX_PALETTE_TAG* p = image->palette;
    const bool zeroIsBlack = !p || !p->colors || p->count < 2 || p->colors[0] < p->colors[3];
    int rows = 0;
    std::vector<uint8_t> row(static_cast<size_t>(image->width + 7) / 8 + 16);
    for (int y = 0; y < image->height; ++y) {
        ACC_qxZelGetHorLine(image, 0, image->width - 1, y, row.data());
        bool ink = false;
        for (int x = 0; x < image->width && !ink; ++x)
            ink = ((row[static_cast<size_t>(x) / 8] & (0x80 >> (x % 8))) != 0) != zeroIsBlack;
        rows += ink;
    }
    return rows;
}

// The measured skew is applied in fractions of a degree, in the page's own
// depth: a bar tilted by 0.5, 1.146 or -2.6 degrees comes out level (a
// whole-degree turn would leave 0.5 degree untouched and 0.146 of 1.146).
TEST_F(DeskewService, SkewTurnsThePageByTheMeasuredAngle)
{
    for (double degrees : {0.5, 0.02 * 180 / 3.14, -2.6}) {
        SCOPED_TRACE(degrees);
        // The kernel measures a page whose lines rise to the right as a
        // negative skew; the service turns by minus the skew.
        measured.skew = static_cast<float>(-degrees / kMeasuredDegreesPerRadian);
        QX_ZEL_TAG* image = barPage(1200, 300, degrees);
        const int before = inkRows(image);
        QX_ZEL_TAG* turned = rotate(image);
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->mode, 1) << "a one-bit page stays one bit";
        EXPECT_GT(before, 8);
        EXPECT_LE(inkRows(turned), 4) << "the bar is level";
        ACC_qxZelRelease(turned);
    }
    // Below a tenth of a degree nothing is turned.
    measured.skew = 0.001f;
    QX_ZEL_TAG* image = barPage(1200, 300, 0.0);
    QX_ZEL_TAG* unturned = copyOf(image);
    QX_ZEL_TAG* turned = rotate(image);
    EXPECT_TRUE(samePixels(turned, unturned));
    ACC_qxZelRelease(turned);
    ACC_qxZelRelease(unturned);

    // Orientation and skew together: the quarter turn, then the skew.
    measured.skew = 0.02f;
    measured.orientation = 1;
    turned = rotate(page(120, 80, 300, 300));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->mode, 8);
    EXPECT_NEAR(turned->width, 80 + 120 * std::sin(1.146 * M_PI / 180), 2) << "turned a quarter";
    EXPECT_NEAR(turned->height, 120 + 80 * std::sin(1.146 * M_PI / 180), 2);
    ACC_qxZelRelease(turned);
}

// The ink of each column of a one-bit image: its rows from top to bottom.
std::vector<std::vector<int>> inkByColumn(QX_ZEL_TAG* image)
{
    const QX_PALETTE_TAG* p = image->palette;
    const bool zeroIsBlack = !p || !p->colors || p->count < 2 || p->colors[0] < p->colors[3];
    std::vector<std::vector<int>> columns(static_cast<size_t>(image->width));
    std::vector<uint8_t> row(static_cast<size_t>(image->width + 7) / 8 + 16);
    for (int y = 0; y < image->height; ++y) {
        ACC_qxZelGetHorLine(image, 0, image->width - 1, y, row.data());
        for (int x = 0; x < image->width; ++x)
            if (((row[static_cast<size_t>(x) / 8] & (0x80 >> (x % 8))) != 0) != zeroIsBlack)
                columns[static_cast<size_t>(x)].push_back(y);
    }
    return columns;
}

// A one-bit stroke one pixel wide, as a tilted page's hairlines come from a
// one-bit scanner (a staircase of one pixel a column), comes out of the turn
// level and whole: a column of it taken back to the point it came from often
// falls between two rows of the staircase, and the nearest pixel alone then
// left a gap in it, which cuts the thin strokes of small serif type.
TEST_F(DeskewService, OneBitHairlineIsTurnedLevelAndWhole)
{
    // At most this many rows of ink in a column of the turned hairline.
    constexpr size_t kMostThickness = 2;
    for (double degrees : {0.5, -1.0, 3.0, -4.0, 5.0}) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        measured.skew = static_cast<float>(-degrees / kMeasuredDegreesPerRadian);
        QX_ZEL_TAG* turned = rotate(barPage(1000, 300, degrees, 1));
        ASSERT_NE(turned, nullptr);
        EXPECT_EQ(turned->mode, 1);
        EXPECT_LE(inkRows(turned), 3) << "the hairline is level";
        const auto columns = inkByColumn(turned);
        int gaps = 0, thick = 0;
        // The hairline's middle, clear of its ends' turned corners.
        for (size_t x = columns.size() / 4; x < 3 * columns.size() / 4; ++x) {
            gaps += columns[x].empty();
            thick += columns[x].size() > kMostThickness;
        }
        EXPECT_EQ(gaps, 0) << "columns the hairline lost";
        EXPECT_EQ(thick, 0) << "columns where it grew";
        ACC_qxZelRelease(turned);
    }
}

// A grey (mode 4) or colour (mode 8) page of a thick bar rising `degrees`
// to the right, its edges a ramp of grey two pixels wide, as a scanner's
// grey mode gives the edge of a stroke.
QX_ZEL_TAG* greyBarPage(int mode, int width, int height, double degrees, double thickness)
{
    constexpr double kRampPixels = 2.0;
    QX_ZEL_TAG* image = nullptr;
    EXPECT_EQ(ACC_qxZelCreate(&image, mode, width, height, 300, 300, nullptr), 0);
    const double slope = std::tan(degrees * M_PI / 180.0);
    const int bytes = mode == 8 ? 4 : 1;
    std::vector<uint8_t> row(static_cast<size_t>(width) * bytes);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double centre = height / 2.0 - (x - width / 2.0) * slope;
            const double ink = std::clamp((thickness / 2 - std::abs(y - centre)) / kRampPixels + 0.5, 0.0, 1.0);
            const auto grey = static_cast<uint8_t>(std::lround(255 * (1 - ink)));
            uint8_t* px = &row[static_cast<size_t>(x) * bytes];
            if (bytes == 1) {
                px[0] = grey;
            } else {
                px[0] = 0;
                px[1] = px[2] = px[3] = grey;
            }
        }
        ACC_qxZelPutHorLine(image, 0, width - 1, y, row.data());
    }
    return image;
}

// Where each column's top edge crosses mid-grey, in rows (between the two
// pixels around the crossing), over the middle third of the image's columns.
std::vector<double> topEdges(QX_ZEL_TAG* image)
{
    constexpr double kMidGrey = 127.5;
    const int bytes = image->mode == 8 ? 4 : 1;
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(image->height));
    for (int y = 0; y < image->height; ++y) {
        rows[static_cast<size_t>(y)].resize(static_cast<size_t>(image->width) * bytes);
        ACC_qxZelGetHorLine(image, 0, image->width - 1, y, rows[static_cast<size_t>(y)].data());
    }
    // The last channel: grey itself, or blue of a colour pixel.
    auto grey = [&](int x, int y) {
        return static_cast<double>(rows[static_cast<size_t>(y)][static_cast<size_t>(x) * bytes + bytes - 1]);
    };
    std::vector<double> edges;
    for (int x = image->width / 3; x < 2 * image->width / 3; ++x)
        for (int y = 1; y < image->height; ++y)
            if (grey(x, y) < kMidGrey) {
                const double above = grey(x, y - 1), here = grey(x, y);
                edges.push_back(y - 1 + (above - kMidGrey) / std::max(above - here, 1.0));
                break;
            }
    return edges;
}

// A grey or colour page is turned level with its edges straight and as
// sharp as they came: each turned pixel is interpolated between the four
// source pixels around the point it came from. The nearest source pixel
// instead moves the edge by up to half a pixel from column to column, in
// steps where the source's rows fall, and the binarizer that reads the page
// next cuts a notch at every step.
TEST_F(DeskewService, GreyPageIsTurnedWithStraightEdges)
{
    // The spread of the edge's rows along the turned bar, and how far its
    // thickness may change.
    constexpr double kMostEdgeSpread = 0.1;
    constexpr double kMostThicknessChange = 0.5;
    constexpr double kThickness = 12;
    const int modes[] = {4, 8};
    for (int mode : modes)
        for (double degrees : {1.7, -3.4}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << degrees << " degrees");
            measured.skew = static_cast<float>(-degrees / kMeasuredDegreesPerRadian);
            QX_ZEL_TAG* turned = rotate(greyBarPage(mode, 900, 240, degrees, kThickness));
            ASSERT_NE(turned, nullptr);
            EXPECT_EQ(turned->mode, mode);
            const std::vector<double> edges = topEdges(turned);
            ASSERT_GT(edges.size(), 250u);
            double sum = 0, squares = 0;
            for (double e : edges) {
                sum += e;
                squares += e * e;
            }
            const double mean = sum / static_cast<double>(edges.size());
            const double spread = std::sqrt(std::max(squares / static_cast<double>(edges.size()) - mean * mean, 0.0));
            EXPECT_LT(spread, kMostEdgeSpread) << "the edge is a staircase";
            // The bottom edge, found the same way on the page upside down.
            QX_ZEL_TAG* flipped = nullptr;
            ASSERT_EQ(ACC_qxLpmRotateImage(turned, &flipped, turned->width / 2.0f, turned->height / 2.0f, 180, 255,
                                           255, 255, nullptr, 0, 100, nullptr),
                      0);
            const std::vector<double> bottoms = topEdges(flipped);
            ASSERT_FALSE(bottoms.empty());
            double bottomSum = 0;
            for (double e : bottoms)
                bottomSum += e;
            const double thickness = turned->height - 1 - bottomSum / static_cast<double>(bottoms.size()) - mean;
            EXPECT_NEAR(thickness, kThickness, kMostThicknessChange) << "the bar keeps its thickness";
            ACC_qxZelRelease(flipped);
            ACC_qxZelRelease(turned);
        }
}

// An upright one-bit page comes back one bit with the same pixels in the
// lossless types; as JPEG it comes back grey with the same ink.
TEST_F(DeskewService, UprightOneBitPageKeepsItsDepthAndPixels)
{
    const std::pair<int, int> cases[] = {{1, 1}, {4, 1}, {3, 1}, {0, 4}};  // saved type, mode read back
    for (auto [savedType, mode] : cases) {
        SCOPED_TRACE(savedType);
        QX_ZEL_TAG* upright = barPage(400, 120, 0.0);
        FSSpec spec;
        FSPathMakeSpec(sandbox.path("scans/upright.pbm.bmp").c_str(), &spec);
        ASSERT_EQ(ACC_qxSaveFile(&spec, upright, 1, nullptr, nullptr, 0, 100, nullptr), 0);
        FSRef result{};
        ASSERT_EQ(deskew(spec.path, savedType, &result), 0);
        FSSpec saved;
        FSPathMakeSpec(result.path, &saved);
        QX_ZEL_TAG* back = nullptr;
        ASSERT_EQ(ACC_qxOpenFile(&saved, &back, nullptr, 0, 0, nullptr), 0);
        EXPECT_EQ(back->mode, mode);
        if (mode == 1)
            EXPECT_EQ(inkRows(back), inkRows(upright));
        else
            EXPECT_EQ(back->width, 400);
        ACC_qxZelRelease(back);
        ACC_qxZelRelease(upright);
        fs::remove(result.path);
    }
}

TEST_F(DeskewService, EachLanguageStartsItsDetectionSet)
{
    const std::pair<int16_t, int> cases[] = {{10, 4}, {11, 1}, {12, 2}, {13, 8}, {3, 16}};
    for (auto [language, set] : cases) {
        g_CodePage = -1;
        testing::internal::CaptureStdout();
        DUDOInit(language);
        const int started = g_CodePage;
        DUDOTerm();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(started, set) << language;
    }
}

// Black pixels of the page the measuring was shown.
long measuredBlack = -1;
int countingSkew(PAGEINFO* page, const OCR_COORDINATE*, float* angle, int)
{
    measuredBlack = 0;
    const PAGEIMG& img = page->PageImg;
    for (int y = 0; y < img.wHeight; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(img.nBinHandle, y, nullptr, 1));
        for (int b = 0; row && b < img.wWidthByte; ++b)
            measuredBlack += std::popcount(static_cast<unsigned>(row[b]));
    }
    *angle = 0.0f;
    return 1;
}

// The measuring binarizes a grey page as for English whatever language the
// recognition before it read: a soft-edged page, whose edges a Japanese
// reading cuts nearer the ink than an English one, is shown to the
// detectors the same after each (and after none).
TEST_F(DeskewService, GreyPageIsMeasuredAsEnglishWhateverWasRecognisedBefore)
{
    const OCR_DESKEW_DETECTORS counting{countingSkew, fakeInit, fakeOrientation, fakeTerm, nullptr};
    OCR_SetDeskewDetectors(&counting);
    // Dark bars whose edges fade to the paper over six pixels.
    const int width = 400, height = 240;
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height, 240);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int inBar = x % 40 < 20 && y > 40 && y < 200 ? std::min({x % 40, 19 - x % 40, y - 41, 199 - y}) : -1;
            if (inBar >= 0)
                grey[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(40 + 200 * std::max(0, 5 - inBar) / 6);
        }
    const auto blackAfter = [&](int16_t recognised) {
        QX_ZEL_TAG* image = nullptr;
        EXPECT_EQ(ACC_qxZelCreate(&image, 4, width, height, 300, 300, nullptr), 0);
        for (int y = 0; y < height; ++y)
            ACC_qxZelPutHorLine(image, 0, width - 1, y, grey.data() + static_cast<size_t>(y) * width);
        // As a recognition of that language leaves the engine.
        const int latin = OCR_CurrentRecognition()->latinLanguage;
        OCR_RecognitionLanguageChanged(recognised, latin);
        measuredBlack = -1;
        ACC_qxZelRelease(rotate(image));
        EXPECT_EQ(mRecognizeLanguage, recognised) << "the recognition's language is left as it was";
        OCR_RecognitionLanguageChanged(0, latin);
        return measuredBlack;
    };
    const long english = blackAfter(3);
    ASSERT_GT(english, 1000);
    EXPECT_EQ(blackAfter(0), english) << "after no recognition";
    EXPECT_EQ(blackAfter(10), english) << "after a Japanese one";
}

TEST_F(DeskewService, OrientationTable)
{
    const std::pair<int, int> turns[] = {{0, 0}, {1, -90}, {2, 180}, {3, 90}, {-1, 0}};
    for (auto [orientation, degrees] : turns) {
        measured.orientation = orientation;
        QX_ZEL_TAG* image = page(120, 80, 300, 300);
        QX_ZEL_TAG* expected = nullptr;
        ASSERT_EQ(ACC_qxLpmRotateImage(image, &expected, 60.0f, 40.0f, degrees, 255, 255, 255, nullptr, 0, 100,
                                       nullptr),
                  0);
        QX_ZEL_TAG* turned = rotate(image);
        EXPECT_TRUE(samePixels(turned, expected)) << orientation;
        ACC_qxZelRelease(turned);
        ACC_qxZelRelease(expected);
    }
}

TEST_F(DeskewService, HighResolutionPageIsTurnedOnlyByItsOrientation)
{
    measured.skew = 0.02f;
    measured.orientation = 1;
    QX_ZEL_TAG* image = page(240, 160, 1200, 1200);
    QX_ZEL_TAG* expected = nullptr;
    ASSERT_EQ(ACC_qxLpmRotateImage(image, &expected, 120.0f, 80.0f, -90, 255, 255, 255, nullptr, 0, 100, nullptr), 0);
    QX_ZEL_TAG* turned = rotate(image);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(measured.pageWidth, 120) << "measured on a 600-dpi copy";
    EXPECT_EQ(measured.pageHeight, 80);
    EXPECT_EQ(turned->xResolution, 1200);
    EXPECT_EQ(turned->width, 160);
    EXPECT_EQ(turned->height, 240);
    EXPECT_TRUE(samePixels(turned, expected)) << "no skew turn at full resolution";
    ACC_qxZelRelease(turned);
    ACC_qxZelRelease(expected);

    // With the working-copy flag the 600-dpi copy is turned, skew included.
    image = page(240, 160, 1200, 1200);
    turned = rotate(image, 1);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->xResolution, 600);
    ACC_qxZelRelease(turned);
}

TEST_F(DeskewService, PageAbove600DpiInOneDirectionIsSavedAsTheTurnedCopy)
{
    QX_ZEL_TAG* image = page(120, 480, 300, 1200);
    QX_ZEL_TAG* turned = rotate(image);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->xResolution, 600);
    EXPECT_EQ(turned->yResolution, 600);
    EXPECT_EQ(turned->width, 240);
    EXPECT_EQ(turned->height, 240);
    ACC_qxZelRelease(turned);
}

TEST_F(DeskewService, NothingMeasuredLeavesTheImageItself)
{
    QX_ZEL_TAG* image = page(20, 20, 300, 300);
    EXPECT_EQ(RotateScanImage(image, 3, 0, 0, 0), image);
    ACC_qxZelRelease(image);
    EXPECT_EQ(measured.skewCalls, 0);
}

// Quarter turns of a one-bit page and of its glyph boxes, clockwise.
glyphon::testkit::BitPage turnClockwise(const glyphon::testkit::BitPage& page, int quarters)
{
    const bool swap = quarters % 2 == 1;
    glyphon::testkit::BitPage out(swap ? page.height : page.width, swap ? page.width : page.height);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (!(page.bits[static_cast<size_t>(y) * page.rowBytes + x / 8] & (0x80 >> (x % 8))))
                continue;
            if (quarters == 1)
                out.set(page.height - 1 - y, x);
            else if (quarters == 2)
                out.set(page.width - 1 - x, page.height - 1 - y);
            else
                out.set(y, page.width - 1 - x);
        }
    return out;
}

OCR_COORDINATE turnBox(const glyphon::testkit::GlyphBox& g, int width, int height, int quarters)
{
    if (quarters == 1)
        return {height - 1 - g.bottom, g.left, height - 1 - g.top, g.right};
    if (quarters == 2)
        return {width - 1 - g.right, height - 1 - g.bottom, width - 1 - g.left, height - 1 - g.top};
    return {g.top, width - 1 - g.right, g.bottom, width - 1 - g.left};
}

// The detection engine stand-in: a component lying within a glyph of the
// page's truth reads upright in `upright`, anything else reads nowhere.
struct Truth {
    std::vector<OCR_COORDINATE> glyphs;
    int upright = 0;
    int matched = 0;
};
Truth truth;

int truthRead(OCR_PAGE_IMAGE*, seg_component* c, int* t, int* r, int* b, int* l, int* codePage, int*)
{
    int* scores[] = {t, r, b, l};
    for (int* s : scores)
        *s = 0;
    *codePage = 0;
    for (const OCR_COORDINATE& g : truth.glyphs)
        if (c->ox1 >= g.left - 2 && c->ox2 <= g.right + 2 && c->oy1 >= g.top - 2 && c->oy2 <= g.bottom + 2) {
            *scores[truth.upright] = 10;
            *codePage = 16;
            ++truth.matched;
            return 1;
        }
    return 0;
}
int truthInit(int, const char*) { return 1; }
int truthTerm() { return 1; }

QX_ZEL_TAG* colourOf(const glyphon::testkit::BitPage& page)
{
    QX_ZEL_TAG* image = nullptr;
    EXPECT_EQ(ACC_qxZelCreate(&image, 8, page.width, page.height, 300, 300, nullptr), 0);
    std::vector<uint8_t> row(static_cast<size_t>(page.width) * 4);
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const bool ink = page.bits[static_cast<size_t>(y) * page.rowBytes + x / 8] & (0x80 >> (x % 8));
            uint8_t* px = &row[static_cast<size_t>(x) * 4];
            px[0] = 0;
            px[1] = px[2] = px[3] = ink ? 0 : 255;
        }
        ACC_qxZelPutHorLine(image, 0, page.width - 1, y, row.data());
    }
    return image;
}

// Share of the upright page's ink found at the same place in the image
// (best of shifts up to 2 pixels), in percent; 0 when the sizes differ.
double sameInk(const glyphon::testkit::BitPage& page, QX_ZEL_TAG* image)
{
    if (!image || image->width != page.width || image->height != page.height)
        return 0;
    std::vector<std::vector<bool>> dark(static_cast<size_t>(page.height));
    std::vector<uint8_t> row(static_cast<size_t>(page.width) * 4);
    for (int y = 0; y < page.height; ++y) {
        ACC_qxZelGetHorLine(image, 0, page.width - 1, y, row.data());
        dark[static_cast<size_t>(y)].resize(static_cast<size_t>(page.width));
        for (int x = 0; x < page.width; ++x)
            dark[static_cast<size_t>(y)][static_cast<size_t>(x)] = row[static_cast<size_t>(x) * 4 + 2] < 128;
    }
    double best = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            long long ink = 0, found = 0;
            for (int y = 0; y < page.height; ++y)
                for (int x = 0; x < page.width; ++x) {
                    if (!(page.bits[static_cast<size_t>(y) * page.rowBytes + x / 8] & (0x80 >> (x % 8))))
                        continue;
                    ++ink;
                    const int u = x + dx, v = y + dy;
                    found += u >= 0 && v >= 0 && u < page.width && v < page.height &&
                             dark[static_cast<size_t>(v)][static_cast<size_t>(u)];
                }
            best = std::max(best, ink ? 100.0 * static_cast<double>(found) / static_cast<double>(ink) : 0.0);
        }
    return best;
}

// Pages turned by quarter turns: the vote over the page's own components,
// read by a stand-in that knows the kit's truth, makes the service turn each
// page back upright.
TEST_F(DeskewService, TurnedPagesAreTurnedBack)
{
    using namespace glyphon::testkit;
    TextOptions o;
    o.font = Font::LiberationSerif;
    o.pointSize = 12;
    o.width = 700;
    o.height = 500;
    o.margin = 40;
    auto upright = renderText(sampleParagraph(60, 5), o);
    ASSERT_TRUE(upright) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    const OCR_DESKEW_DETECTORS real{CalRegionSkewAngle, InitOrientationAndCodePageSystem,
                                    CalOrientationAndCodePageOfImage, TermOrientationAndCodePageSystem,
                                    OCR_RefineSkewByProfile};
    OCR_SetDeskewDetectors(&real);
    const SEG_LD_ENGINE stand{truthInit, truthTerm, nullptr, nullptr, truthRead};
    SegSetLanguageDetector(&stand);
    // The orientation in which each turned page reads upright: as many
    // quarter turns counter-clockwise as the page was turned clockwise.
    const std::pair<int, int> turns[] = {{1, 1}, {2, 2}, {3, 3}};
    for (auto [quarters, orientation] : turns) {
        SCOPED_TRACE(quarters);
        truth = Truth{};
        truth.upright = orientation;
        for (const GlyphBox& g : upright->glyphs)
            truth.glyphs.push_back(turnBox(g, upright->page.width, upright->page.height, quarters));
        testing::internal::CaptureStdout();
        DUDOInit(3);
        QX_ZEL_TAG* turnedBack = RotateScanImage(colourOf(turnClockwise(upright->page, quarters)), 3, 0, 1, 0);
        DUDOTerm();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(turnedBack, nullptr);
        EXPECT_GT(truth.matched, 50);
        EXPECT_GT(sameInk(upright->page, turnedBack), 95.0);
        ACC_qxZelRelease(turnedBack);
    }
    SegSetLanguageDetector(nullptr);
}

// A one-bit image (value 1 white) of the page.
QX_ZEL_TAG* oneBitOf(const glyphon::testkit::BitPage& page)
{
    QX_ZEL_TAG* image = nullptr;
    uint8_t colours[] = {0, 0, 0, 255, 255, 255};
    QX_PALETTE_TAG palette{2, colours};
    EXPECT_EQ(ACC_qxZelCreate(&image, 1, page.width, page.height, 300, 300, &palette), 0);
    std::vector<uint8_t> row(static_cast<size_t>(page.width + 7) / 8 + 16);
    for (int y = 0; y < page.height; ++y) {
        for (size_t b = 0; b < row.size(); ++b)
            row[b] = static_cast<uint8_t>(
                b < static_cast<size_t>(page.rowBytes) ? ~page.bits[static_cast<size_t>(y) * page.rowBytes + b] : 0xFF);
        ACC_qxZelPutHorLine(image, 0, page.width - 1, y, row.data());
    }
    return image;
}

// The skew the page's own detectors measure on an image, in degrees.
double measuredDegrees(QX_ZEL_TAG* image)
{
    DUDOInit(3);
    float skew = 99.0f;
    testing::internal::CaptureStdout();
    GetImageRotaAngel(3, image, &skew);
    testing::internal::GetCapturedStdout();
    DUDOTerm();
    return skew * kMeasuredDegreesPerRadian;
}

// A page of 10 pt text (serif unless told) for measuring skew on.
std::optional<glyphon::testkit::TextPage> skewTextPage(
    unsigned seed, glyphon::testkit::Font font = glyphon::testkit::Font::LiberationSerif)
{
    glyphon::testkit::TextOptions o;
    o.font = font;
    o.pointSize = 10;
    o.width = 1400;
    o.height = 1000;
    o.margin = 60;
    return glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(400, seed), o);
}

// With the page's own skew detectors: an upright one-bit page comes back
// one bit with the very same pixels (the words' vote alone puts such a page
// half a degree off in some faces, and the turn cost letters), and a page
// tilted by 1.3 degrees comes back level.
TEST_F(DeskewService, MeasuredSkewOfATextPageIsItsTilt)
{
    using namespace glyphon::testkit;
    auto upright = skewTextPage(7);
    ASSERT_TRUE(upright) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    const OCR_DESKEW_DETECTORS real{CalRegionSkewAngle, fakeInit, fakeOrientation, fakeTerm, OCR_RefineSkewByProfile};
    OCR_SetDeskewDetectors(&real);
    for (double tilt : {0.0, 1.3}) {
        SCOPED_TRACE(tilt);
        const BitPage page = tilt == 0 ? upright->page : rotatePage(upright->page, tilt);
        const std::string path = sandbox.path("scans/page.bmp");
        {
            QX_ZEL_TAG* oneBit = oneBitOf(page);
            FSSpec file;
            FSPathMakeSpec(path.c_str(), &file);
            ASSERT_EQ(ACC_qxSaveFile(&file, oneBit, 1, nullptr, nullptr, 0, 100, nullptr), 0);
            ACC_qxZelRelease(oneBit);
        }
        FSSpec spec;
        FSPathMakeSpec(path.c_str(), &spec);
        QX_ZEL_TAG* image = nullptr;
        ASSERT_EQ(ACC_qxOpenFile(&spec, &image, nullptr, 0, 0, nullptr), 0);
        EXPECT_NEAR(measuredDegrees(image), tilt, 0.05);
        ACC_qxZelRelease(image);
        FSRef result{};
        ASSERT_EQ(deskew(path, 1, &result), 0);
        FSSpec saved;
        FSPathMakeSpec(result.path, &saved);
        QX_ZEL_TAG* back = nullptr;
        ASSERT_EQ(ACC_qxOpenFile(&saved, &back, nullptr, 0, 0, nullptr), 0);
        EXPECT_EQ(back->mode, 1);
        if (tilt == 0) {
            QX_ZEL_TAG* original = nullptr;
            ASSERT_EQ(ACC_qxOpenFile(&spec, &original, nullptr, 0, 0, nullptr), 0);
            EXPECT_EQ(back->width, original->width);
            EXPECT_EQ(back->height, original->height);
            EXPECT_EQ(inkRows(back), inkRows(original));
            ACC_qxZelRelease(original);
        } else {
            EXPECT_GT(back->width, page.width) << "turned by the tilt";
        }
        ACC_qxZelRelease(back);
        fs::remove(result.path);
    }
}

// A worn one-bit page is turned back pixel for pixel, so a hundredth of a
// degree of error in its measured tilt joins its letters again: small tilts
// of a worn page turned pixel by pixel, either way, measured through the
// entry with the page's own detectors, come out within a few thousandths of
// a degree. The sharpest hundredth alone lay 0.01 to 0.02 degree off on
// every one of them (the lines' feet come together or part on the turn's
// staircase from one step to the next).
TEST_F(DeskewService, SmallTiltOfAOneBitPageIsMeasuredToAFewThousandths)
{
    using namespace glyphon::testkit;
    constexpr double kMostErrorDegrees = 0.005;
    const OCR_DESKEW_DETECTORS real{CalRegionSkewAngle, fakeInit, fakeOrientation, fakeTerm, OCR_RefineSkewByProfile};
    OCR_SetDeskewDetectors(&real);
    const unsigned seeds[] = {7, 11, 29};
    for (unsigned seed : seeds) {
        TextOptions o;
        o.font = Font::LiberationSerif;
        o.pointSize = 10;
        o.width = 2000;
        o.height = 1000;
        const std::optional<TextPage> upright = renderText(sampleParagraph(200, seed), o);
        ASSERT_TRUE(upright) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
        BitPage worn = upright->page;
        wearAsOfficeScan(worn, seed);
        for (double tilt : {0.5, -0.5, 1.0, -1.0}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", tilt " << tilt);
            QX_ZEL_TAG* image = oneBitOf(rotatePage(worn, tilt));
            EXPECT_NEAR(measuredDegrees(image), tilt, kMostErrorDegrees);
            ACC_qxZelRelease(image);
        }
    }
}

// The words' vote failing (as it does on some grey pages of small type):
// the profile alone finds the tilt, searched around level first and then
// further out, so a page tilted by up to five degrees either way still
// comes back level, and the upright page is saved byte for byte.
int noVote(PAGEINFO*, const OCR_COORDINATE*, float*, int) { return -2; }

TEST_F(DeskewService, WithoutTheWordsVoteTheProfileFindsTheTilt)
{
    using namespace glyphon::testkit;
    constexpr double kMostResidualDegrees = 0.1;
    constexpr int kSavedAsBitmap = 3;
    auto upright = skewTextPage(13);
    ASSERT_TRUE(upright) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    const OCR_DESKEW_DETECTORS profileOnly{noVote, fakeInit, fakeOrientation, fakeTerm, OCR_RefineSkewByProfile};
    const OCR_DESKEW_DETECTORS real{CalRegionSkewAngle, fakeInit, fakeOrientation, fakeTerm, OCR_RefineSkewByProfile};
    for (double tilt : {-5.0, -4.5, -3.0, -1.0, 0.0, 0.5, 2.5, 4.0, 5.0}) {
        SCOPED_TRACE(testing::Message() << "tilt " << tilt);
        const BitPage page = tilt == 0 ? upright->page : rotatePage(upright->page, tilt);
        const std::string path = sandbox.path("scans/page.bmp");
        {
            QX_ZEL_TAG* oneBit = oneBitOf(page);
            FSSpec file;
            FSPathMakeSpec(path.c_str(), &file);
            ASSERT_EQ(ACC_qxSaveFile(&file, oneBit, 1, nullptr, nullptr, 0, 100, nullptr), 0);
            ACC_qxZelRelease(oneBit);
        }
        const std::vector<uint8_t> source = glyphon_api_test::readAll(path);
        OCR_SetDeskewDetectors(&profileOnly);
        FSRef result{};
        ASSERT_EQ(deskew(path, kSavedAsBitmap, &result), 0);
        // Measured with the words' vote as well: the saved page is level.
        OCR_SetDeskewDetectors(&real);
        FSSpec saved;
        FSPathMakeSpec(result.path, &saved);
        QX_ZEL_TAG* back = nullptr;
        ASSERT_EQ(ACC_qxOpenFile(&saved, &back, nullptr, 0, 0, nullptr), 0);
        EXPECT_NEAR(measuredDegrees(back), 0.0, kMostResidualDegrees);
        ACC_qxZelRelease(back);
        if (tilt == 0) {
            EXPECT_EQ(glyphon_api_test::readAll(result.path), source) << "the upright page was changed";
        }
        fs::remove(result.path);
    }
}

// The page as a grey (imaging mode 4) or colour (mode 8) scan of it: black
// ink on white paper softened by a Gaussian of sigma 0.7 px, as a scanner's
// grey or colour mode gives a page.
QX_ZEL_TAG* softImageOf(const glyphon::testkit::BitPage& page, int mode)
{
    constexpr double kSigma = 0.7;
    constexpr int kRadius = 2;
    double weights[2 * kRadius + 1];
    double sum = 0;
    for (int i = -kRadius; i <= kRadius; ++i)
        sum += weights[i + kRadius] = std::exp(-i * i / (2 * kSigma * kSigma));
    const int w = page.width, h = page.height;
    std::vector<double> across(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double covered = 0;
            for (int k = -kRadius; k <= kRadius; ++k)
                covered += weights[k + kRadius] * page.get(x + k, y);
            across[static_cast<size_t>(y) * w + x] = covered / sum;
        }
    QX_ZEL_TAG* image = nullptr;
    EXPECT_EQ(ACC_qxZelCreate(&image, mode, w, h, 300, 300, nullptr), 0);
    const int bytes = mode == 8 ? 4 : 1;
    std::vector<uint8_t> row(static_cast<size_t>(w) * bytes);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double covered = 0;
            for (int k = -kRadius; k <= kRadius; ++k)
                covered += weights[k + kRadius] * across[static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * w + x];
            const auto grey = static_cast<uint8_t>(std::lround(255.0 * (1.0 - covered / sum)));
            uint8_t* px = &row[static_cast<size_t>(x) * bytes];
            if (bytes == 1) {
                px[0] = grey;
            } else {
                px[0] = 0;
                px[1] = px[2] = px[3] = grey;
            }
        }
        ACC_qxZelPutHorLine(image, 0, w - 1, y, row.data());
    }
    return image;
}

// Through the deskew entry the scan workflows call: three text pages (a
// serif, a sans and another serif face) tilted by -5 ... +5 degrees in
// half-degree steps, in one bit, in grey and in colour, come back level
// within a tenth of a degree (the detectors, which find each tilt within
// that on the scan, measured again on the saved page); an upright page is
// saved byte for byte as it came.
TEST_F(DeskewService, TiltTableComesBackLevel)
{
    using namespace glyphon::testkit;
    // Within this much of level, as the detectors measure the saved page.
    constexpr double kMostResidualDegrees = 0.1;
    constexpr double kStepDegrees = 0.5;
    constexpr int kSteps = 10;
    // Saved in the source's own type (BMP), so an untouched page can be
    // compared byte for byte.
    constexpr int kSavedAsBitmap = 3;
    constexpr int kGreyMode = 4, kColourMode = 8;
    struct Page {
        const char* name;
        std::optional<TextPage> upright;
    };
    const Page pages[] = {{"Liberation Serif", skewTextPage(11)},
                          {"Liberation Sans", skewTextPage(17, Font::LiberationSans)},
                          {"DejaVu Serif", skewTextPage(23, Font::DejaVuSerif)}};
    for (const Page& p : pages)
        ASSERT_TRUE(p.upright) << p.name << " is not installed (scripts/deps.sh installs it)";
    const OCR_DESKEW_DETECTORS real{CalRegionSkewAngle, fakeInit, fakeOrientation, fakeTerm, OCR_RefineSkewByProfile};
    OCR_SetDeskewDetectors(&real);
    constexpr int kOneBitMode = 1;
    struct Depth {
        const char* name;
        int mode;
        std::function<QX_ZEL_TAG*(const BitPage&)> image;
    };
    const Depth depths[] = {{"one bit", kOneBitMode, oneBitOf},
                            {"grey", kGreyMode, [](const BitPage& p) { return softImageOf(p, kGreyMode); }},
                            {"colour", kColourMode, [](const BitPage& p) { return softImageOf(p, kColourMode); }}};
    for (const Page& p : pages)
        for (const Depth& depth : depths)
            for (int step = -kSteps; step <= kSteps; ++step) {
                const double tilt = step * kStepDegrees;
                SCOPED_TRACE(testing::Message() << p.name << ", " << depth.name << ", tilt " << tilt);
                const BitPage page = step == 0 ? p.upright->page : rotatePage(p.upright->page, tilt);
                QX_ZEL_TAG* image = depth.image(page);
                EXPECT_NEAR(measuredDegrees(image), tilt, kMostResidualDegrees) << "the tilt measured on the scan";
                const std::string path = sandbox.path("scans/page.bmp");
                FSSpec file;
                FSPathMakeSpec(path.c_str(), &file);
                ASSERT_EQ(ACC_qxSaveFile(&file, image, 1, nullptr, nullptr, 0, 100, nullptr), 0);
                ACC_qxZelRelease(image);
                const std::vector<uint8_t> source = glyphon_api_test::readAll(path);
                FSRef result{};
                ASSERT_EQ(deskew(path, kSavedAsBitmap, &result), 0);
                FSSpec saved;
                FSPathMakeSpec(result.path, &saved);
                QX_ZEL_TAG* back = nullptr;
                ASSERT_EQ(ACC_qxOpenFile(&saved, &back, nullptr, 0, 0, nullptr), 0);
                EXPECT_EQ(back->mode, depth.mode) << "the page keeps its depth";
                EXPECT_NEAR(measuredDegrees(back), 0.0, kMostResidualDegrees);
                ACC_qxZelRelease(back);
                if (step == 0) {
                    EXPECT_EQ(glyphon_api_test::readAll(result.path), source) << "the upright page was changed";
                }
                fs::remove(result.path);
            }
}

// A grey page of a blurred one-bit scan is turned from the one-bit page the
// measuring found under its blur, and comes out as the turn that finds that
// page afresh makes it: upright, and after a quarter turn of a square page
// (whose quarter turn has the sizes of the page measured, but not its
// pixels). A colour page of the same scan is turned so by its grey, and
// stays a colour page.
TEST_F(DeskewService, BlurredGreyPageIsTurnedAsTheTurnFindingItAfreshTurnsIt)
{
    using namespace glyphon::testkit;
    constexpr int kGreyMode = 4, kColourMode = 8, kSide = 700;
    constexpr size_t kTurnMemory = size_t{256} << 20;
    TextOptions o;
    o.font = Font::LiberationSerif;
    o.pointSize = 10;
    o.width = o.height = kSide;
    o.margin = 100;
    const std::optional<TextPage> text = renderText(sampleParagraph(60, 31), o);
    ASSERT_TRUE(text) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
    struct Case {
        double tilt;
        int orientation;
        int quarterDegrees;
    };
    const Case cases[] = {{3.0, 0, 0}, {-4.5, 0, 0}, {2.0, 1, -90}, {-1.5, 3, 90}};
    for (const int mode : {kGreyMode, kColourMode})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (mode == kColourMode ? "colour" : "grey") << ", tilt " << c.tilt
                                            << ", orientation " << c.orientation);
            QX_ZEL_TAG* image = softImageOf(rotatePage(text->page, c.tilt), mode);
            ASSERT_NE(image, nullptr);
            measured.skew = static_cast<float>(c.tilt / kMeasuredDegreesPerRadian);
            measured.orientation = c.orientation;
            const double turn = -(static_cast<double>(measured.skew) * static_cast<double>(kMeasuredDegreesPerRadian));
            QX_ZEL_TAG* quartered = nullptr;
            if (c.quarterDegrees != 0) {
                ASSERT_EQ(ACC_qxLpmRotateImage(image, &quartered, image->width / 2.0f, image->height / 2.0f,
                                               c.quarterDegrees, 255, 255, 255, nullptr, 0, 100, nullptr),
                          0);
            }
            QX_ZEL_TAG* afresh = OCR_TurnedBlurredBitImage(quartered ? quartered : image, turn, kTurnMemory);
            ASSERT_NE(afresh, nullptr) << "not read as a blurred one-bit page";
            QX_ZEL_TAG* turned = rotate(copyOf(image));
            ASSERT_NE(turned, nullptr);
            EXPECT_EQ(turned->mode, mode);
            EXPECT_TRUE(samePixels(turned, afresh));
            ACC_qxZelRelease(turned);
            ACC_qxZelRelease(afresh);
            if (quartered)
                ACC_qxZelRelease(quartered);
            ACC_qxZelRelease(image);
        }
}

}  // namespace
