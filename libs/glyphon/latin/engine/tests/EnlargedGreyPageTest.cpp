// The engine's page of a coarse grey or colour scan: the grey enlarged to the
// recognisers' resolution and binarized there, only for the scans that need
// it, with rectangles mapped between the two frames.
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/LayoutAdjust.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

struct Rect {
    int left, top, right, bottom; // inclusive
    bool contains(double x, double y) const { return x >= left && x <= right + 1 && y >= top && y <= bottom + 1; }
};

// A page of paper 235 with ink 25 in the given rectangles, held as a scan of
// `bits` (8 or 24) at the given resolutions, in the page record's banks; with
// `bits` 1, the ink as the black of a one-bit scan in its binary bank. A grey
// or colour scan's binary bank holds the ink too, as the one-bit image its
// load makes of it.
class GreyScan {
public:
    GreyScan(int width, int height, int bits, int xDpi, int yDpi, const std::vector<Rect>& ink)
    {
        const int bytes = bits / 8;
        rowBytes_ = (width * bytes + 3) / 4 * 4;
        raw_.assign(static_cast<size_t>(rowBytes_) * height, kPaper);
        for (const Rect& r : ink)
            for (int y = r.top; y <= r.bottom; ++y)
                std::memset(raw_.data() + static_cast<size_t>(y) * rowBytes_ + static_cast<size_t>(r.left) * bytes,
                            kInk, static_cast<size_t>(r.right - r.left + 1) * bytes);
        holdPage(width, height, bits, xDpi, yDpi);
        PAGEIMG& k = page_.PageImg;
        {
            const int binaryBytes = k.wWidthByte;
            std::vector<uint8_t> bitRows(static_cast<size_t>(binaryBytes) * height, 0);
            for (const Rect& r : ink)
                for (int y = r.top; y <= r.bottom; ++y)
                    for (int x = r.left; x <= r.right; ++x)
                        bitRows[static_cast<size_t>(y) * binaryBytes + static_cast<size_t>(x) / 8] |=
                            static_cast<uint8_t>(0x80 >> (x % 8));
            k.nBinHandle = mem_create_bank("greyscanbin", binaryBytes, height);
            EXPECT_GT(k.nBinHandle, 0);
            for (int y = 0; y < height && k.nBinHandle > 0; ++y)
                mem_store_bank(k.nBinHandle, y, bitRows.data() + static_cast<size_t>(y) * binaryBytes, 1);
        }
        if (bits > 1)
            holdRaw(height);
    }
    // An 8-bit scan of the given grey rows (0 black), width bytes each.
    GreyScan(int width, int height, int dpi, const std::vector<uint8_t>& grey)
    {
        rowBytes_ = (width + 3) / 4 * 4;
        raw_.assign(static_cast<size_t>(rowBytes_) * height, 255);
        for (int y = 0; y < height; ++y)
            std::memcpy(raw_.data() + static_cast<size_t>(y) * rowBytes_, grey.data() + static_cast<size_t>(y) * width,
                        static_cast<size_t>(width));
        holdPage(width, height, 8, dpi, dpi);
        holdRaw(height);
    }
    ~GreyScan()
    {
        if (page_.PageImg.nRawHandle > 0)
            mem_free_bank(page_.PageImg.nRawHandle);
        if (page_.PageImg.nBinHandle > 0)
            mem_free_bank(page_.PageImg.nBinHandle);
    }
    GreyScan(const GreyScan&) = delete;
    GreyScan& operator=(const GreyScan&) = delete;
    const PAGEINFO* page() const { return &page_; }
    // The page held as an image of this resolution, as the load of a page
    // scanned finer than the recognisers read holds it.
    void holdAt(int dpi)
    {
        page_.PageImg.wXReso = page_.PageImg.wYReso = static_cast<uint16_t>(dpi);
    }
    // The page's binary bank, made for a grey or colour scan (its load
    // makes one for every page).
    int binaryBank()
    {
        PAGEIMG& k = page_.PageImg;
        if (k.nBinHandle <= 0)
            k.nBinHandle = mem_create_bank("greyscanbin", k.wWidthByte, k.wHeight);
        return k.nBinHandle;
    }

private:
    void holdPage(int width, int height, int bits, int xDpi, int yDpi)
    {
        std::memset(&page_, 0, sizeof page_);
        PAGEIMG& k = page_.PageImg;
        k.nImageKind = 4;
        k.wWidth = static_cast<uint16_t>(width);
        k.wHeight = static_cast<uint16_t>(height);
        k.wWidthByte = static_cast<uint16_t>((width + 7) / 8);
        k.bFiBit = static_cast<uint8_t>(bits);
        k.wXReso = k.wYReso = 300;
        k.wScanXReso = static_cast<uint16_t>(xDpi);
        k.wScanYReso = static_cast<uint16_t>(yDpi);
    }
    void holdRaw(int height)
    {
        int raw = 0;
        EXPECT_EQ(TransferImageBufferToBank(raw_.data(), "greyscanraw", static_cast<uint16_t>(rowBytes_),
                                            static_cast<uint16_t>(height), &raw),
                  1);
        page_.PageImg.nRawHandle = raw;
    }
    static constexpr uint8_t kPaper = 235, kInk = 25;
    int rowBytes_ = 0;
    std::vector<uint8_t> raw_;
    PAGEINFO page_{};
};

class EnlargedGreyPageTest : public ocntest::EngineTest {
protected:
    void SetUp() override
    {
        ocntest::EngineTest::SetUp();
        mem_init_bank();
    }
    void TearDown() override
    {
        mem_close_bank();
        ocntest::EngineTest::TearDown();
    }
};

bool black(const OCN_PAGE_IMAGE& img, int x, int y)
{
    return (img.pixels[static_cast<size_t>(y) * img.row_bytes + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

// Which scans are read enlarged, and by how much: coarse grey, colour and
// one-bit ones; scans at the recognisers' resolution or near it, and pages
// coarser one way only are read as they lie.
TEST_F(EnlargedGreyPageTest, OnlyCoarseScansAreEnlarged)
{
    struct Case {
        const char* name;
        int bits, xDpi, yDpi;
        bool made;
        int width, height; // of the enlarged page
    };
    const Case cases[] = {
        {"grey at 200 dpi", 8, 200, 200, true, 240, 180},
        {"colour at 200 dpi", 24, 200, 200, true, 240, 180},
        {"grey at 150 dpi", 8, 150, 150, true, 320, 240},
        {"grey at 240 dpi", 8, 240, 240, true, 200, 150},
        {"grey at 250 dpi", 8, 250, 250, false, 0, 0},
        {"grey at 300 dpi", 8, 300, 300, false, 0, 0},
        {"grey at 200 x 300 dpi", 8, 200, 300, false, 0, 0},
        {"grey of no stated resolution", 8, 0, 0, false, 0, 0},
        {"grey at 72 dpi", 8, 72, 72, false, 0, 0},
        {"one bit at 200 dpi", 1, 200, 200, true, 240, 180},
        {"one bit at 150 dpi", 1, 150, 150, true, 320, 240},
        {"one bit at 300 dpi", 1, 300, 300, false, 0, 0},
        {"one bit at 250 dpi", 1, 250, 250, false, 0, 0},
        {"one bit at 200 x 300 dpi", 1, 200, 300, false, 0, 0},
        {"one bit of no stated resolution", 1, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        GreyScan scan(160, 120, c.bits, c.xDpi, c.yDpi, {{40, 30, 49, 89}});
        ocn::EnlargedGreyPage enlarged;
        EXPECT_EQ(enlarged.make(scan.page()), c.made) << c.name;
        EXPECT_EQ(enlarged.made(), c.made) << c.name;
        if (!c.made)
            continue;
        const OCN_PAGE_IMAGE view = enlarged.view();
        EXPECT_EQ(static_cast<int>(view.width), c.width) << c.name;
        EXPECT_EQ(static_cast<int>(view.height), c.height) << c.name;
        EXPECT_EQ(view.x_dpi, 300) << c.name;
        EXPECT_EQ(view.y_dpi, 300) << c.name;
        EXPECT_NEAR(enlarged.across(), 160.0 / c.width, 1e-9) << c.name;
        EXPECT_NEAR(enlarged.down(), 120.0 / c.height, 1e-9) << c.name;
    }
}

// A coarse grey page whose load found the one-bit page under its enlarged
// grey (a one-bit scan resampled coarser) is read as that page, pixel for
// pixel, instead of its grey binarized; a page noted at another size, or for
// another page's bank, is not taken.
TEST_F(EnlargedGreyPageTest, AOneBitPageFoundUnderTheEnlargedGreyIsTheEnlargedPage)
{
    constexpr int kWidth = 160, kHeight = 120, kEnlargedWidth = 240, kEnlargedHeight = 180;
    // A one-bit page unlike the grey's ink (diagonal stripes), so that its
    // pixels show which page was taken.
    const size_t rowBytes = (kEnlargedWidth + 7) / 8;
    std::vector<uint8_t> found(rowBytes * kEnlargedHeight, 0);
    for (int y = 0; y < kEnlargedHeight; ++y)
        for (int x = 0; x < kEnlargedWidth; ++x)
            if ((x + 2 * y) % 37 < 5)
                found[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 8] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
    struct Case {
        const char* name;
        int notedWidth;
        bool otherBank, taken;
    };
    const Case cases[] = {{"noted for the page at its enlarged size", kEnlargedWidth, false, true},
                          {"noted at another size", kEnlargedWidth - 8, false, false},
                          {"noted for another page", kEnlargedWidth, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GreyScan scan(kWidth, kHeight, 8, 200, 200, {{40, 30, 49, 89}});
        const int bank = scan.binaryBank();
        ASSERT_GT(bank, 0);
        NoteGreyPageEnlargedOneBit(c.otherBank ? bank + 1 : bank, found.data(), c.notedWidth, kEnlargedHeight);
        ocn::EnlargedGreyPage enlarged;
        ASSERT_TRUE(enlarged.make(scan.page()));
        EXPECT_FALSE(enlarged.worn());
        OCN_PAGE_IMAGE view = enlarged.view();
        ASSERT_EQ(static_cast<int>(view.width), kEnlargedWidth);
        ASSERT_EQ(static_cast<int>(view.height), kEnlargedHeight);
        int differing = 0;
        for (int y = 0; y < kEnlargedHeight; ++y)
            for (int x = 0; x < kEnlargedWidth; ++x) {
                const uint8_t byte = found[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 8];
                differing += black(view, x, y) != ((byte >> (7 - x % 8) & 1) != 0);
            }
        EXPECT_EQ(differing == 0, c.taken) << differing << " pixels differ from the page noted";
        NoteBitPageNotches(0, 0);
    }
}

// The enlarged page's ink is the scan's ink at the larger scale, stroke
// widths kept: a stroke 10 pixels wide on a 200-dpi scan is 15 wide, and
// nothing else is black.
TEST_F(EnlargedGreyPageTest, InkKeepsItsPlaceAndWidth)
{
    const std::vector<Rect> ink = {{40, 30, 49, 89}, {70, 40, 129, 44}, {100, 60, 101, 99}};
    for (int bits : {8, 24, 1}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        GreyScan scan(160, 120, bits, 200, 200, ink);
        ocn::EnlargedGreyPage enlarged;
        ASSERT_TRUE(enlarged.make(scan.page()));
        const OCN_PAGE_IMAGE view = enlarged.view();
        // Each enlarged pixel by its centre on the scan: a pixel a scan pixel
        // or more inside a stroke is black, one a scan pixel or more off
        // every stroke white; those on a stroke's edge may fall either way.
        long wrong = 0;
        for (int y = 0; y < static_cast<int>(view.height); ++y)
            for (int x = 0; x < static_cast<int>(view.width); ++x) {
                const double sx = (x + 0.5) / 1.5, sy = (y + 0.5) / 1.5;
                bool deep = false, near = false;
                for (const Rect& r : ink) {
                    deep = deep || Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}.contains(sx, sy);
                    near = near || Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}.contains(sx, sy);
                }
                const bool b = black(view, x, y);
                wrong += (deep && !b) || (!near && b);
            }
        EXPECT_EQ(wrong, 0);
        // The two-pixel stroke is three wide across its middle.
        int across = 0;
        for (int x = 140; x < 160; ++x)
            across += black(view, x, 120);
        EXPECT_EQ(across, 3);
    }
}

// Whether the enlarged pixels at `from` and `to` are black and joined by
// black pixels, neighbours across, down or on a diagonal.
bool joined(const OCN_PAGE_IMAGE& img, std::pair<int, int> from, std::pair<int, int> to)
{
    const int W = static_cast<int>(img.width), H = static_cast<int>(img.height);
    if (!black(img, from.first, from.second) || !black(img, to.first, to.second))
        return false;
    std::vector<bool> seen(static_cast<size_t>(W) * H, false);
    std::vector<std::pair<int, int>> todo{from};
    seen[static_cast<size_t>(from.second) * W + from.first] = true;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (std::pair{x, y} == to)
            return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= W || ny >= H || seen[static_cast<size_t>(ny) * W + nx] ||
                    !black(img, nx, ny))
                    continue;
                seen[static_cast<size_t>(ny) * W + nx] = true;
                todo.emplace_back(nx, ny);
            }
    }
    return false;
}

// A worn one-bit page at 200 dpi has lost the thin strokes of its letters:
// an o is its two arcs, with stubs of its top and bottom two pixels apart.
// Read from a page its load found worn, the arcs meet again on the enlarged
// page, and no ink comes out more than two scan pixels off the page's own;
// a page of smooth edges, or one whose note is of another page, keeps the
// gaps as they are.
TEST_F(EnlargedGreyPageTest, AWornPagesCutStrokesMeetAgain)
{
    // Two arcs 10 rows high, each with a stub of the top and of the bottom
    // reaching towards the other, two pixels apart.
    const std::vector<Rect> ink = {{40, 30, 41, 39}, {46, 30, 47, 39}, {42, 30, 42, 30},
                                   {45, 30, 45, 30}, {42, 39, 42, 39}, {45, 39, 45, 39}};
    struct Case {
        const char* name;
        double notches;    // noted by the page's load
        bool forThisPage;  // the note is of this page's bank
        bool meet;
    };
    const Case cases[] = {
        {"worn page", 0.06, true, true},
        {"least worn page", 0.04, true, true},
        {"rough page", 0.03, true, false},
        {"smooth page", 0.01, true, false},
        {"page never noted", 0, true, false},
        {"note of another page", 0.06, false, false},
    };
    // The arcs' middles on the enlarged page (scan pixel times 1.5).
    const std::pair<int, int> leftArc{61, 52}, rightArc{70, 52};
    for (const Case& c : cases) {
        GreyScan scan(160, 120, 1, 200, 200, ink);
        const int bank = scan.page()->PageImg.nBinHandle;
        NoteBitPageNotches(c.forThisPage ? bank : bank + 1, c.notches);
        ocn::EnlargedGreyPage enlarged;
        const bool made = enlarged.make(scan.page());
        NoteBitPageNotches(0, 0);
        ASSERT_TRUE(made) << c.name;
        const OCN_PAGE_IMAGE view = enlarged.view();
        EXPECT_EQ(joined(view, leftArc, rightArc), c.meet) << c.name;
        long astray = 0;
        for (int y = 0; y < static_cast<int>(view.height); ++y)
            for (int x = 0; x < static_cast<int>(view.width); ++x) {
                const double sx = (x + 0.5) / 1.5, sy = (y + 0.5) / 1.5;
                bool near = false;
                for (const Rect& r : ink)
                    near = near || Rect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}.contains(sx, sy);
                astray += black(view, x, y) && !near;
            }
        EXPECT_EQ(astray, 0) << c.name;
    }
}

// A worn page keeps its scan, where the gaps between its letters are
// measured as the scan has them (the darkening of its enlargement narrows
// them), in scan pixels from rectangles of the enlargement.
TEST_F(EnlargedGreyPageTest, AWornPagesGapsAreMeasuredOnItsScan)
{
    for (const int gap : {1, 2, 4, 6}) {
        // Two bars, `gap` scan pixels of paper apart.
        const int second = 42 + gap;
        GreyScan scan(160, 120, 1, 200, 200, {{40, 30, 41, 39}, {second, 30, second + 1, 39}});
        NoteBitPageNotches(scan.page()->PageImg.nBinHandle, 0.06);
        ocn::EnlargedGreyPage enlarged;
        const bool made = enlarged.make(scan.page());
        NoteBitPageNotches(0, 0);
        ASSERT_TRUE(made) << gap;
        const ocn::WornScan worn = enlarged.scan();
        EXPECT_EQ(worn.width, 160u);
        EXPECT_EQ(worn.height, 120u);
        const OCN_RECT left = enlarged.enlarged({36, 28, 41, 41});
        const OCN_RECT right = enlarged.enlarged({static_cast<int16_t>(second), 28, 60, 41});
        EXPECT_EQ(ocn::wornScanGap(left, right), ocn::kNoScanGap) << "no scan read";
        {
            ocn::WornScanScope read(worn);
            EXPECT_EQ(ocn::wornScanGap(left, right), gap);
            // From the ink so far: a box reaching over the gap.
            const OCN_RECT wide = enlarged.enlarged({36, 28, static_cast<int16_t>(second - 1), 41});
            EXPECT_EQ(ocn::wornScanGap(wide, right), gap);
            EXPECT_EQ(ocn::wornScanGap(left, enlarged.enlarged({70, 28, 90, 41})), ocn::kNoScanGap) << "no ink";
        }
        EXPECT_EQ(ocn::wornScanGap(left, right), ocn::kNoScanGap) << "the scope is gone";
    }
    // A page not worn keeps none.
    GreyScan smooth(160, 120, 1, 200, 200, {{40, 30, 41, 39}, {46, 30, 47, 39}});
    ocn::EnlargedGreyPage plain;
    ASSERT_TRUE(plain.make(smooth.page()));
    EXPECT_TRUE(plain.scan().bits.empty());
    EXPECT_EQ(ocn::scanGapOf(plain.scan(), {0, 0, 10, 10}, {20, 0, 30, 10}), ocn::kNoScanGap);
}

// The gap on a scan is the plain rule's: the scan columns under each
// rectangle (each enlarged pixel on the scan pixel its centre falls on)
// looked at one by one, pixel by pixel down its rows, the last inked one
// of the left rectangle and the first of the right. Scans of sparse and
// dense ink whose widths end inside a byte (with ink in the bits past the
// width), rows wider than the scan, and rectangles that reach past the
// scan's sides, lie in one byte, start past their end or hold no row.
TEST(WornScanGaps, TheGapOnTheScanIsThePlainColumnRule)
{
    struct Scan {
        size_t width, height, rowBytes;
        double across, down, ink; // the chance of ink in each pixel
    };
    const Scan scans[] = {
        {61, 40, 8, 0.667, 0.667, 0.02}, {61, 40, 8, 0.667, 0.667, 0.3}, {100, 33, 16, 0.5, 0.75, 0.05},
        {17, 12, 3, 1.0, 1.0, 0.1},      {64, 20, 8, 0.33, 0.33, 0.03},
    };
    std::mt19937 random(7);
    for (const Scan& s : scans) {
        std::vector<uint8_t> bits(s.rowBytes * s.height);
        std::bernoulli_distribution inked(s.ink);
        for (size_t i = 0; i < bits.size() * 8; ++i)
            if (inked(random))
                bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | 0x80u >> (i % 8));
        const ocn::WornScan scan{bits, s.rowBytes, s.width, s.height, s.across, s.down};
        auto scanOf = [](double scale, int at, size_t size) {
            return std::clamp<long>(static_cast<long>(std::floor((at + 0.5) * scale)), 0, static_cast<long>(size) - 1);
        };
        auto columnInked = [&](long x, const OCN_RECT& r) {
            for (long y = scanOf(s.down, r.top, s.height); y <= scanOf(s.down, r.bottom, s.height); ++y)
                if (bits[static_cast<size_t>(y) * s.rowBytes + static_cast<size_t>(x) / 8] >> (7 - x % 8) & 1)
                    return true;
            return false;
        };
        auto plainGap = [&](const OCN_RECT& left, const OCN_RECT& right) {
            long last = -1, first = -1;
            for (long x = scanOf(s.across, left.right, s.width); x >= scanOf(s.across, left.left, s.width) && last < 0;
                 --x)
                if (columnInked(x, left))
                    last = x;
            for (long x = scanOf(s.across, right.left, s.width);
                 x <= scanOf(s.across, right.right, s.width) && first < 0; ++x)
                if (columnInked(x, right))
                    first = x;
            return last < 0 || first < 0 ? ocn::kNoScanGap : static_cast<int>(first - last - 1);
        };
        const int enlargedWidth = static_cast<int>(static_cast<double>(s.width) / s.across);
        const int enlargedHeight = static_cast<int>(static_cast<double>(s.height) / s.down);
        std::uniform_int_distribution<int> column(-4, enlargedWidth + 4), row(-4, enlargedHeight + 4);
        std::uniform_int_distribution<int> span(-2, 40);
        int gaps = 0;
        for (int trial = 0; trial < 400; ++trial) {
            OCN_RECT left{}, right{};
            for (OCN_RECT* r : {&left, &right}) {
                r->left = static_cast<int16_t>(column(random));
                r->right = static_cast<int16_t>(r->left + span(random));
                r->top = static_cast<int16_t>(row(random));
                r->bottom = static_cast<int16_t>(r->top + span(random) / 2);
            }
            const int want = plainGap(left, right);
            gaps += want != ocn::kNoScanGap;
            ASSERT_EQ(ocn::scanGapOf(scan, left, right), want)
                << s.width << "x" << s.height << " ink " << s.ink << " trial " << trial << ": " << left.left << ","
                << left.top << "-" << left.right << "," << left.bottom << " to " << right.left << "," << right.top
                << "-" << right.right << "," << right.bottom;
        }
        EXPECT_GT(gaps, 20) << s.width << "x" << s.height << " ink " << s.ink << ": the cases measure gaps";
    }
}

// The columns of paper a worn scan keeps under a rectangle of its
// enlargement: three bars, two and one scan pixels apart, and a speck under
// the gap between the first two.
TEST_F(EnlargedGreyPageTest, AWornScansPaperColumnsUnderABoxAreFoundOnTheScan)
{
    GreyScan scan(160, 120, 1, 200, 200, {{40, 30, 41, 39}, {44, 30, 45, 39}, {47, 30, 48, 39}, {43, 42, 43, 42}});
    NoteBitPageNotches(scan.page()->PageImg.nBinHandle, 0.06);
    ocn::EnlargedGreyPage enlarged;
    const bool made = enlarged.make(scan.page());
    NoteBitPageNotches(0, 0);
    ASSERT_TRUE(made);
    const ocn::WornScan worn = enlarged.scan();
    // The enlarged columns of scan columns first to last.
    auto columns = [&](int16_t first, int16_t last) {
        const OCN_RECT r = enlarged.enlarged({first, 30, last, 30});
        return std::pair<int, int>(r.left, r.right);
    };
    using Runs = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        OCN_RECT scanBox; // in scan pixels
        Runs want;
    };
    const Case cases[] = {
        {"all three bars", {36, 28, 52, 41}, {columns(42, 43), columns(46, 46)}},
        {"the speck's row too", {36, 28, 52, 43}, {columns(42, 42), columns(46, 46)}},
        {"from inside the first bar", {41, 28, 52, 41}, {columns(42, 43), columns(46, 46)}},
        {"paper on one side only", {36, 28, 43, 41}, {}},
        {"one bar", {43, 28, 46, 41}, {}},
        {"rows of no ink", {36, 50, 52, 60}, {}},
    };
    EXPECT_TRUE(ocn::wornScanPaperColumns(enlarged.enlarged({36, 28, 52, 41})).empty()) << "no scan read";
    ocn::WornScanScope read(worn);
    for (const Case& c : cases) {
        Runs got;
        for (const ocn::ColumnRun& r : ocn::wornScanPaperColumns(enlarged.enlarged(c.scanBox)))
            got.emplace_back(r.first, r.last);
        EXPECT_EQ(got, c.want) << c.name;
    }
    EXPECT_TRUE(ocn::scanPaperColumnsOf({}, enlarged.enlarged({36, 28, 52, 41})).empty()) << "no scan";
    ocn::WornScan cut = worn;
    cut.height = worn.height * 2;
    EXPECT_TRUE(ocn::scanPaperColumnsOf(cut, enlarged.enlarged({36, 28, 52, 41})).empty())
        << "fewer rows than the scan says";
}

// Which pages are cut again at their own scale when their first reading
// comes back in pieces: a one-bit scan its load found worn, and any grey or
// colour scan (its one-bit image's notches, filled by the blur before its
// binarization, tell nothing of its wear), each from 250 up to below 450
// dpi. A grey or colour page's is made from its one-bit image as a worn
// one-bit scan's own page is, pixel for pixel: an o's two arcs, the stubs of
// its top and bottom two pixels apart, meet again.
TEST_F(EnlargedGreyPageTest, WornPagesAboutTheReadingResolutionAreCutAgainAtTheirOwnScale)
{
    const std::vector<Rect> ink = {{40, 30, 41, 39}, {46, 30, 47, 39}, {42, 30, 42, 30},
                                   {45, 30, 45, 30}, {42, 39, 42, 39}, {45, 39, 45, 39}};
    constexpr double kWornNotches = 0.06, kSmoothNotches = 0.01;
    struct Case {
        const char* name;
        int bits, xDpi, yDpi;
        double notches;  // noted by the page's load for its binary bank
        bool made;
    };
    const Case cases[] = {
        {"worn one bit at 300 dpi", 1, 300, 300, kWornNotches, true},
        {"smooth one bit at 300 dpi", 1, 300, 300, kSmoothNotches, false},
        {"one bit never noted", 1, 300, 300, 0, false},
        {"worn one bit at 450 dpi", 1, 450, 450, kWornNotches, false},
        {"grey at 300 dpi", 8, 300, 300, 0, true},
        {"grey at 300 dpi, its one-bit image smooth", 8, 300, 300, kSmoothNotches, true},
        {"colour at 300 dpi", 24, 300, 300, 0, true},
        {"grey at 250 dpi", 8, 250, 250, 0, true},
        {"grey at 400 dpi", 8, 400, 400, 0, true},
        {"grey at 450 dpi", 8, 450, 450, 0, false},
        {"grey at 240 dpi", 8, 240, 240, 0, false},
        {"grey at 300 x 600 dpi", 8, 300, 600, 0, false},
        {"grey of no stated resolution", 8, 0, 0, 0, false},
    };
    // The worn one-bit scan's own page, which a grey page's is to match.
    std::vector<uint8_t> oneBitPage;
    {
        GreyScan scan(160, 120, 1, 300, 300, ink);
        NoteBitPageNotches(scan.page()->PageImg.nBinHandle, kWornNotches);
        ocn::EnlargedGreyPage own;
        const bool made = own.makeWornAtOwnScale(scan.page());
        NoteBitPageNotches(0, 0);
        ASSERT_TRUE(made);
        const OCN_PAGE_IMAGE view = own.view();
        oneBitPage.assign(view.pixels, view.pixels + static_cast<size_t>(view.height) * view.row_bytes);
        EXPECT_TRUE(joined(view, {40, 34}, {47, 34})) << "the arcs meet";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GreyScan scan(160, 120, c.bits, c.xDpi, c.yDpi, ink);
        NoteBitPageNotches(scan.page()->PageImg.nBinHandle, c.notches);
        ocn::EnlargedGreyPage own;
        const bool made = own.makeWornAtOwnScale(scan.page());
        NoteBitPageNotches(0, 0);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(own.worn(), c.made);
        if (!made)
            continue;
        const OCN_PAGE_IMAGE view = own.view();
        ASSERT_EQ(view.width, 160u);
        ASSERT_EQ(view.height, 120u);
        EXPECT_EQ(own.across(), 1.0);
        EXPECT_TRUE(std::equal(oneBitPage.begin(), oneBitPage.end(), view.pixels)) << "as the one-bit scan's";
    }
}

// A worn scan finer than the recognisers' resolution, which the engine lays
// out and reads reduced to it, is cut again where the engine reads it: its
// one-bit page reduced by area to the recognisers' resolution, cut as a worn
// one-bit scan of that size is (pixel for pixel the 300-dpi scan's own page
// when the fine page is that scan's pixels made squares), in a frame whose
// pixels stand for the fine page's squares. A page finer than the engine
// reduces, and a smooth one-bit page, are not cut again.
TEST_F(EnlargedGreyPageTest, AFinePageIsCutAgainReducedAsTheEngineReadsIt)
{
    constexpr int kWidth = 160, kHeight = 120;
    const std::vector<Rect> ink = {{40, 30, 41, 39}, {46, 30, 47, 39}, {42, 30, 42, 30},
                                   {45, 30, 45, 30}, {42, 39, 42, 39}, {45, 39, 45, 39}};
    constexpr double kWornNotches = 0.06, kSmoothNotches = 0.01;
    std::vector<uint8_t> scanPage;
    {
        GreyScan scan(kWidth, kHeight, 1, 300, 300, ink);
        NoteBitPageNotches(scan.page()->PageImg.nBinHandle, kWornNotches);
        ocn::EnlargedGreyPage own;
        const bool made = own.makeWornAtOwnScale(scan.page());
        NoteBitPageNotches(0, 0);
        ASSERT_TRUE(made);
        const OCN_PAGE_IMAGE view = own.view();
        scanPage.assign(view.pixels, view.pixels + static_cast<size_t>(view.height) * view.row_bytes);
    }
    struct Case {
        const char* name;
        int bits, factor, dpi;
        double notches;
        bool made;
    };
    const Case cases[] = {
        {"grey at 600 dpi", 8, 2, 600, 0, true},
        {"colour at 600 dpi", 24, 2, 600, 0, true},
        {"grey at 1200 dpi", 8, 4, 1200, 0, true},
        {"worn one bit at 600 dpi", 1, 2, 600, kWornNotches, true},
        {"smooth one bit at 600 dpi", 1, 2, 600, kSmoothNotches, false},
        {"grey at 1500 dpi, read as it lies", 8, 5, 1500, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rect> fineInk;
        for (const Rect& r : ink)
            fineInk.push_back({r.left * c.factor, r.top * c.factor, (r.right + 1) * c.factor - 1,
                               (r.bottom + 1) * c.factor - 1});
        GreyScan scan(kWidth * c.factor, kHeight * c.factor, c.bits, c.dpi, c.dpi, fineInk);
        scan.holdAt(c.dpi);
        NoteBitPageNotches(scan.page()->PageImg.nBinHandle, c.notches);
        ocn::EnlargedGreyPage own;
        const bool made = own.makeWornAtOwnScale(scan.page());
        NoteBitPageNotches(0, 0);
        EXPECT_EQ(made, c.made);
        if (!made)
            continue;
        EXPECT_TRUE(own.worn());
        const OCN_PAGE_IMAGE view = own.view();
        ASSERT_EQ(static_cast<int>(view.width), kWidth);
        ASSERT_EQ(static_cast<int>(view.height), kHeight);
        EXPECT_DOUBLE_EQ(own.across(), c.factor);
        EXPECT_DOUBLE_EQ(own.down(), c.factor);
        EXPECT_TRUE(std::equal(scanPage.begin(), scanPage.end(), view.pixels)) << "as the 300-dpi scan's";
        // A box of the fine page lands on the squares it covers, and back.
        const OCN_RECT r = own.enlarged({static_cast<int16_t>(40 * c.factor), static_cast<int16_t>(30 * c.factor),
                                         static_cast<int16_t>(48 * c.factor - 1),
                                         static_cast<int16_t>(40 * c.factor - 1)});
        EXPECT_EQ(r.left, 40);
        EXPECT_EQ(r.top, 30);
        EXPECT_EQ(r.right, 47);
        EXPECT_EQ(r.bottom, 39);
    }
}

// A coarse grey page whose load found the one-bit page under its enlarged
// grey (a worn one-bit scan resampled coarser, its grey kept) was read from
// that page at the recognisers' resolution; when that reading comes back in
// pieces, its own-scale page is that page cut as a worn one-bit scan of its
// size is, pixel for pixel (an o's two arcs meet again), in the enlarged
// frame. A page noted at another size or for another page's bank, and a
// coarse page of which nothing was found, are not cut again.
TEST_F(EnlargedGreyPageTest, AOneBitPageFoundUnderACoarseGreyPageIsCutAgainAsAWornScan)
{
    constexpr int kWidth = 160, kHeight = 120, kEnlargedWidth = 240, kEnlargedHeight = 180;
    // The o of two arcs at the enlarged size, the stubs of its top and
    // bottom two pixels apart.
    const std::vector<Rect> ink = {{60, 45, 61, 54}, {66, 45, 67, 54}, {62, 45, 62, 45},
                                   {65, 45, 65, 45}, {62, 54, 62, 54}, {65, 54, 65, 54}};
    constexpr double kWornNotches = 0.06;
    // The worn one-bit scan of that size, at 300 dpi, and its own page.
    std::vector<uint8_t> found, wornScanPage;
    {
        GreyScan scan(kEnlargedWidth, kEnlargedHeight, 1, 300, 300, ink);
        const PAGEIMG& k = scan.page()->PageImg;
        for (int y = 0; y < kEnlargedHeight; ++y) {
            const auto* row = static_cast<const uint8_t*>(mem_get_bank(k.nBinHandle, y, nullptr, 1));
            ASSERT_NE(row, nullptr);
            found.insert(found.end(), row, row + k.wWidthByte);
        }
        NoteBitPageNotches(k.nBinHandle, kWornNotches);
        ocn::EnlargedGreyPage own;
        const bool made = own.makeWornAtOwnScale(scan.page());
        NoteBitPageNotches(0, 0);
        ASSERT_TRUE(made);
        const OCN_PAGE_IMAGE view = own.view();
        wornScanPage.assign(view.pixels, view.pixels + static_cast<size_t>(view.height) * view.row_bytes);
    }
    struct Case {
        const char* name;
        int bits, dpi;
        bool noted;
        int notedWidth;
        bool otherBank, made;
    };
    const Case cases[] = {
        {"grey at 200 dpi, noted at its enlarged size", 8, 200, true, kEnlargedWidth, false, true},
        {"grey at 200 dpi, noted at another size", 8, 200, true, kEnlargedWidth - 8, false, false},
        {"grey at 200 dpi, noted for another page", 8, 200, true, kEnlargedWidth, true, false},
        {"grey at 200 dpi, nothing found", 8, 200, false, 0, false, false},
        {"one bit at 200 dpi", 1, 200, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GreyScan scan(kWidth, kHeight, c.bits, c.dpi, c.dpi, {{40, 30, 49, 89}});
        const int bank = scan.binaryBank();
        ASSERT_GT(bank, 0);
        if (c.noted)
            NoteGreyPageEnlargedOneBit(c.otherBank ? bank + 1 : bank, found.data(), c.notedWidth, kEnlargedHeight);
        ocn::EnlargedGreyPage own;
        const bool made = own.makeWornAtOwnScale(scan.page());
        NoteBitPageNotches(0, 0);
        EXPECT_EQ(made, c.made);
        if (!made)
            continue;
        EXPECT_TRUE(own.worn());
        const OCN_PAGE_IMAGE view = own.view();
        ASSERT_EQ(static_cast<int>(view.width), kEnlargedWidth);
        ASSERT_EQ(static_cast<int>(view.height), kEnlargedHeight);
        EXPECT_NEAR(own.across(), static_cast<double>(kWidth) / kEnlargedWidth, 1e-9);
        EXPECT_NEAR(own.down(), static_cast<double>(kHeight) / kEnlargedHeight, 1e-9);
        EXPECT_TRUE(joined(view, {60, 49}, {67, 49})) << "the arcs meet";
        EXPECT_TRUE(std::equal(wornScanPage.begin(), wornScanPage.end(), view.pixels)) << "as the worn scan's";
    }
}

// A one-bit page at 300 dpi (true ink) made grey as a scanner's grey mode
// blurs it (a Gaussian of 0.5 px, black ink on white paper) and resampled
// to 200 dpi, bilinear, as a user resamples a scan: its 200-dpi grey rows.
constexpr int kOneBitDpi = 300, kResampledDpi = 200;
std::vector<uint8_t> resampledGreyOf(const std::vector<std::vector<bool>>& ink, int& width, int& height)
{
    constexpr double kScannerBlur = 0.5;
    constexpr int kRadius = 3;
    const int h = static_cast<int>(ink.size()), w = static_cast<int>(ink[0].size());
    std::vector<double> taps(2 * kRadius + 1);
    double sum = 0;
    for (int k = -kRadius; k <= kRadius; ++k)
        sum += taps[static_cast<size_t>(k + kRadius)] = std::exp(-k * k / (2 * kScannerBlur * kScannerBlur));
    for (double& t : taps)
        t /= sum;
    auto inkAt = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && ink[y][x] ? 1.0 : 0.0; };
    std::vector<double> across(static_cast<size_t>(w) * h), paper(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = -kRadius; k <= kRadius; ++k)
                across[static_cast<size_t>(y) * w + x] += taps[static_cast<size_t>(k + kRadius)] * inkAt(x + k, y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = 0;
            for (int k = -kRadius; k <= kRadius; ++k)
                if (y + k >= 0 && y + k < h)
                    d += taps[static_cast<size_t>(k + kRadius)] * across[static_cast<size_t>(y + k) * w + x];
            paper[static_cast<size_t>(y) * w + x] = 255 * (1 - d);
        }
    const double scale = static_cast<double>(kResampledDpi) / kOneBitDpi;
    width = static_cast<int>(std::lround(w * scale));
    height = static_cast<int>(std::lround(h * scale));
    auto at = [&](int x, int y) {
        return paper[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    };
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const double sy = (y + 0.5) / scale - 0.5;
        const int y0 = static_cast<int>(std::floor(sy));
        const double fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const double sx = (x + 0.5) / scale - 0.5;
            const int x0 = static_cast<int>(std::floor(sx));
            const double fx = sx - x0;
            const double g = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                             fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
            grey[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::lround(g));
        }
    }
    return grey;
}

// A worn one-bit scan of small type, a page of it at 300 dpi, resampled to
// 200 dpi as grey, is read from its grey enlarged back: its letters come
// out with no more than a fifth of their ink again beside their strokes,
// and no more than a tenth of it lost. The binarizer's own edges, placed
// for a grey scan's, gave them a pixel more all round in places, more than
// a quarter more ink, which joined neighbouring letters and filled their
// eyes. The same page on paper with a level or two of grain is no one-bit
// page and keeps the binarizer's edges, a fifth more ink and more.
TEST_F(EnlargedGreyPageTest, AOneBitScanResampledCoarserKeepsItsStrokesWidths)
{
    glyphon::testkit::TextOptions o;
    o.font = glyphon::testkit::Font::DejaVuSerif;
    o.pointSize = 8;
    // Most of the page bare, as a letter's, at sizes (multiples of three)
    // that the resampling and the enlargement back give back to the pixel.
    o.width = 1800;
    o.height = 2400;
    o.margin = 12;
    auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(80, 3), o);
    ASSERT_TRUE(text) << "DejaVu Serif is not installed (scripts/deps.sh installs it)";
    // Worn and rough as an office scan.
    constexpr unsigned kWearSeed = 11;
    glyphon::testkit::wearAsOfficeScan(text->page, kWearSeed);
    const glyphon::testkit::BitPage& page = text->page;
    const int W = page.width, H = page.height;
    std::vector<std::vector<bool>> ink(H, std::vector<bool>(W));
    long scanInk = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (page.get(x, y)) {
                ink[y][x] = true;
                ++scanInk;
            }
    int width = 0, height = 0;
    const std::vector<uint8_t> grey = resampledGreyOf(ink, width, height);
    // The grain of a grey scan's paper: a level or two darker here and there.
    constexpr int kGrainLevels = 3;
    constexpr size_t kGrainStep = 7919;
    std::vector<uint8_t> grainy = grey;
    for (size_t i = 0; i < grainy.size(); ++i)
        grainy[i] = static_cast<uint8_t>(std::max(0, grainy[i] - static_cast<int>(i * kGrainStep % kGrainLevels)));
    constexpr long kInkPerExtraPixel = 5, kInkPerLostPixel = 10;
    for (const bool withGrain : {false, true}) {
        SCOPED_TRACE(withGrain ? "paper with grain" : "flat paper");
        GreyScan scan(width, height, kResampledDpi, withGrain ? grainy : grey);
        ocn::EnlargedGreyPage enlarged;
        ASSERT_TRUE(enlarged.make(scan.page()));
        const OCN_PAGE_IMAGE view = enlarged.view();
        ASSERT_EQ(static_cast<int>(view.width), W);
        ASSERT_EQ(static_cast<int>(view.height), H);
        long extra = 0, lost = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                extra += black(view, x, y) && !ink[y][x];
                lost += !black(view, x, y) && ink[y][x];
            }
        if (withGrain) {
            EXPECT_GE(extra * kInkPerExtraPixel, scanInk) << extra << " more than the scan's " << scanInk;
            continue;
        }
        EXPECT_LE(extra * kInkPerExtraPixel, scanInk) << extra << " more than the scan's " << scanInk;
        EXPECT_LE(lost * kInkPerLostPixel, scanInk) << lost << " of " << scanInk;
    }
}

// A rectangle of the scan goes to the enlarged pixels whose centres lie on
// it, and a reading's rectangle there comes back covering every scan pixel
// its enlarged pixels touch: the scan rectangle it came from, at most a
// pixel more each way.
TEST_F(EnlargedGreyPageTest, RectanglesGoToTheEnlargedPageAndBack)
{
    GreyScan scan(160, 120, 8, 200, 200, {{40, 30, 49, 89}});
    ocn::EnlargedGreyPage enlarged;
    ASSERT_TRUE(enlarged.make(scan.page()));
    struct Case {
        OCN_RECT page, onEnlarged;
    };
    const Case cases[] = {
        {{0, 0, 159, 119}, {0, 0, 239, 179}},
        {{40, 30, 49, 89}, {60, 45, 74, 134}},
        {{1, 1, 1, 1}, {1, 1, 2, 2}},
        {{2, 2, 3, 3}, {3, 3, 5, 5}},
    };
    for (const Case& c : cases) {
        const OCN_RECT e = enlarged.enlarged(c.page);
        EXPECT_EQ(e.left, c.onEnlarged.left);
        EXPECT_EQ(e.top, c.onEnlarged.top);
        EXPECT_EQ(e.right, c.onEnlarged.right);
        EXPECT_EQ(e.bottom, c.onEnlarged.bottom);
        OCN_BLOCK* b = ocn_block_alloc();
        ASSERT_NE(b, nullptr);
        b->box = b->deskew_box = e;
        ASSERT_EQ(ReduceCoordBy(b, enlarged.across(), enlarged.down()), 1);
        EXPECT_LE(b->box.left, c.page.left);
        EXPECT_LE(b->box.top, c.page.top);
        EXPECT_GE(b->box.right, c.page.right);
        EXPECT_GE(b->box.bottom, c.page.bottom);
        EXPECT_GE(b->box.left, c.page.left - 1);
        EXPECT_GE(b->box.top, c.page.top - 1);
        EXPECT_LE(b->box.right, c.page.right + 1);
        EXPECT_LE(b->box.bottom, c.page.bottom + 1);
        ocn_block_free(b);
    }
}

// The worn page's cut and its letter gaps, each against its rule pixel by
// pixel, on pages narrower and wider than a byte or a word, rows ending
// mid-byte, all paper, all ink, and strokes a few pixels apart that drift
// down the page (gaps of one to five pixels, some going on four rows).
struct PlainWornCut {
    static bool bit(const uint8_t* row, size_t x) { return (row[x >> 3] >> (7 - (x & 7)) & 1) != 0; }
    static void cut(const std::vector<uint8_t>& grey, int W, int H, int level, std::vector<uint8_t>& bits, int rowBytes)
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (grey[static_cast<size_t>(y) * W + x] < level)
                    bits[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    static void gaps(const std::vector<uint8_t>& page, size_t pageRowBytes, size_t w, size_t h,
                     std::vector<uint8_t>& bits, int rowBytes, int W, int H)
    {
        constexpr size_t kWidest = 3;
        constexpr int kRows = 4;
        std::vector<int> narrow(w * h, 0), above(w * h, 0), below(w * h, 0);
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w;) {
                if (bit(&page[y * pageRowBytes], x)) {
                    ++x;
                    continue;
                }
                size_t end = x;
                while (end < w && !bit(&page[y * pageRowBytes], end))
                    ++end;
                if (x > 0 && end < w && end - x <= kWidest)
                    for (size_t i = x; i < end; ++i)
                        narrow[y * w + i] = 1;
                x = end;
            }
        // Rows of narrow runs reaching each pixel, counted up to kRows.
        auto reach = [&](std::vector<int>& rows, size_t y, size_t from) {
            for (size_t x = 0; x < w; ++x) {
                if (!narrow[y * w + x])
                    continue;
                int most = 0;
                for (size_t n = x == 0 ? 0 : x - 1; n <= std::min(w - 1, x + 1); ++n)
                    most = std::max(most, rows[from * w + n]);
                rows[y * w + x] = std::min(most + 1, kRows);
            }
        };
        for (size_t x = 0; x < w; ++x) {
            above[x] = narrow[x];
            below[(h - 1) * w + x] = narrow[(h - 1) * w + x];
        }
        for (size_t y = 1; y < h; ++y)
            reach(above, y, y - 1);
        for (size_t y = h - 1; y-- > 0;)
            reach(below, y, y + 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const size_t sy = std::min(h - 1, static_cast<size_t>((y + 0.5) * static_cast<double>(h) / H));
                const size_t sx = std::min(w - 1, static_cast<size_t>((x + 0.5) * static_cast<double>(w) / W));
                const int a = above[sy * w + sx], b = below[sy * w + sx];
                if (a && a + b - 1 >= kRows)
                    bits[static_cast<size_t>(y) * rowBytes + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
            }
    }
};

TEST(WornPageCut, CutAndLetterGapsAreTheirRulesOnEveryPage)
{
    struct Case {
        size_t w, h;
        enum Kind { Paper, Ink, Strokes, Noise } kind;
    };
    const Case cases[] = {
        {1, 1, Case::Ink},      {1, 1, Case::Paper},    {7, 5, Case::Strokes},   {8, 8, Case::Strokes},
        {9, 6, Case::Noise},    {16, 9, Case::Strokes}, {63, 12, Case::Strokes}, {64, 7, Case::Noise},
        {65, 11, Case::Strokes}, {70, 9, Case::Paper},  {70, 9, Case::Ink},      {131, 40, Case::Strokes},
        {203, 33, Case::Noise},  {203, 33, Case::Strokes},
    };
    std::mt19937 random(20261229);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " kind " << c.kind);
        const size_t pageRowBytes = (c.w + 7) / 8 + (c.w % 3 == 0 ? 2 : 0);  // rows longer than their pixels too
        std::vector<uint8_t> page(pageRowBytes * c.h, 0);
        int drift = 0;
        for (size_t y = 0; y < c.h; ++y) {
            if (random() % 3 == 0)
                drift += static_cast<int>(random() % 3) - 1;
            for (size_t x = 0; x < c.w; ++x) {
                bool ink = false;
                switch (c.kind) {
                case Case::Paper: break;
                case Case::Ink: ink = true; break;
                case Case::Noise: ink = random() % 2 == 0; break;
                case Case::Strokes: {
                    // Strokes two pixels wide every seven, their gaps one to
                    // five pixels by the column block, specks here and there.
                    const int period = 3 + static_cast<int>((x / 23) % 5);
                    const int at = static_cast<int>(x) + drift + 64;
                    ink = at % period < 2 || random() % 29 == 0;
                    break;
                }
                }
                if (ink)
                    page[y * pageRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
            // Bits past the row's pixels are not its ink.
            for (size_t b = c.w; b < 8 * pageRowBytes; ++b)
                if (random() % 2 == 0)
                    page[y * pageRowBytes + b / 8] |= static_cast<uint8_t>(0x80 >> (b % 8));
        }
        for (const double scale : {1.0, 1.5, 2.0}) {
            const int W = static_cast<int>(std::lround(static_cast<double>(c.w) * scale));
            const int H = static_cast<int>(std::lround(static_cast<double>(c.h) * scale));
            const int rowBytes = (W + 7) / 8;
            std::vector<uint8_t> grey(static_cast<size_t>(W) * H);
            for (uint8_t& g : grey)
                g = static_cast<uint8_t>(random() % 4 == 0 ? 199 + random() % 3 : random() % 256);
            std::vector<uint8_t> start(static_cast<size_t>(rowBytes) * H);
            for (uint8_t& b : start)
                b = static_cast<uint8_t>(random() % 4 == 0 ? random() % 256 : 0);
            for (const int level : {0, 1, 200, 255, 256}) {
                std::vector<uint8_t> mine = start, plain = start;
                ocn::cutBelowLevel(grey, W, H, level, mine, rowBytes);
                PlainWornCut::cut(grey, W, H, level, plain, rowBytes);
                ASSERT_EQ(mine, plain) << "cut at " << level << ", scale " << scale;
            }
            std::vector<uint8_t> mine(static_cast<size_t>(rowBytes) * H, 0xFF), plain = mine;
            ASSERT_TRUE(ocn::keepLetterGaps(page, pageRowBytes, c.w, c.h, mine, rowBytes, W, H));
            PlainWornCut::gaps(page, pageRowBytes, c.w, c.h, plain, rowBytes, W, H);
            ASSERT_EQ(mine, plain) << "gaps, scale " << scale;
        }
    }
    std::vector<uint8_t> bits(1, 0xFF);
    EXPECT_FALSE(ocn::keepLetterGaps(std::vector<uint8_t>(1, 0), 1, 9, 1, bits, 1, 1, 1));
}

// The plain bilinear enlargement: each enlarged pixel the grey at its centre
// on the rows, from the four pixels around it, rounded half up.
std::vector<uint8_t> plainEnlargement(const std::vector<uint8_t>& grey, int w, int h, int W, int H)
{
    const double sx = static_cast<double>(w) / W, sy = static_cast<double>(h) / H;
    std::vector<uint8_t> big(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y) {
        const double ay = std::clamp((y + 0.5) * sy - 0.5, 0.0, static_cast<double>(h - 1));
        const int y0 = static_cast<int>(ay), y1 = std::min(y0 + 1, h - 1);
        for (int x = 0; x < W; ++x) {
            const double ax = std::clamp((x + 0.5) * sx - 0.5, 0.0, static_cast<double>(w - 1));
            const int x0 = static_cast<int>(ax), x1 = std::min(x0 + 1, w - 1);
            auto at = [&](int row, int col) { return static_cast<double>(grey[static_cast<size_t>(row) * w + col]); };
            const double t = at(y0, x0) + (ax - x0) * (at(y0, x1) - at(y0, x0));
            const double b = at(y1, x0) + (ax - x0) * (at(y1, x1) - at(y1, x0));
            big[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(t + (ay - y0) * (b - t) + 0.5);
        }
    }
    return big;
}

TEST(WornPageCut, EnlargedCutIsTheCutOfTheWholeEnlargement)
{
    struct Case {
        int w, h, W, H;
        int extraRowBytes;
    };
    // 300 over 200 dpi and other scales; widths about the eight pixels the
    // enlargement makes at once and the 64 of a word of the cut; rows of the
    // cut longer than their pixels.
    const Case cases[] = {
        {1, 1, 1, 1, 0},     {1, 1, 2, 2, 0},     {2, 2, 3, 3, 1},     {5, 3, 8, 5, 0},    {6, 4, 9, 6, 0},
        {7, 7, 10, 11, 2},   {11, 5, 16, 8, 0},   {42, 9, 63, 14, 0},  {43, 9, 64, 13, 1}, {44, 10, 66, 15, 0},
        {86, 20, 129, 30, 3}, {100, 7, 150, 10, 0}, {131, 40, 197, 60, 0}, {64, 16, 128, 32, 0}, {30, 30, 30, 30, 0},
    };
    std::mt19937 random(20261230);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " to " << c.W << " x " << c.H);
        std::vector<uint8_t> grey(static_cast<size_t>(c.w) * c.h);
        for (size_t i = 0; i < grey.size(); ++i) {
            // rows and stretches of paper (one paper row alone too), levels
            // about the worn cut, and any level
            const size_t x = i % static_cast<size_t>(c.w), y = i / static_cast<size_t>(c.w);
            const bool paper = y % 7 < 3 || y % 11 == 5 || x % 17 < 6;
            grey[i] = static_cast<uint8_t>(paper               ? 255
                                           : random() % 3 == 0 ? 198 + random() % 5
                                                               : random() % 256);
        }
        const std::vector<uint8_t> big = plainEnlargement(grey, c.w, c.h, c.W, c.H);
        const int rowBytes = (c.W + 7) / 8 + c.extraRowBytes;
        std::vector<uint8_t> start(static_cast<size_t>(rowBytes) * c.H);
        for (uint8_t& b : start)
            b = static_cast<uint8_t>(random() % 4 == 0 ? random() % 256 : 0);
        for (const int level : {0, 1, 200, 255, 256}) {
            std::vector<uint8_t> mine = start, plain = start;
            ASSERT_TRUE(ocn::cutEnlargedBelowLevel(grey, c.w, c.h, c.W, c.H, level, mine, rowBytes));
            PlainWornCut::cut(big, c.W, c.H, level, plain, rowBytes);
            ASSERT_EQ(mine, plain) << "cut at " << level;
        }
    }
}

} // namespace
