// A worn one-bit office page scanned at 200 dpi, loaded as the engine loads
// a file and read from the page the Latin engine enlarges it to: its letters
// counted as the components of that page find them.
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/preprocess/BitPageWear.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/tests/EnginePage.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "libs/zelaccel/ZelAccel.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

class CoarseScanEnlargement : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
        pagetest::openPage(page_);
    }
    void TearDown() override
    {
        pagetest::closePage(page_);
        ACC_qxZelTerm();
    }
    PAGEINFO* page_ = nullptr;
};

bool black(const OCN_PAGE_IMAGE& img, int x, int y)
{
    return (img.pixels[static_cast<size_t>(y) * img.row_bytes + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

// The letters of a page as its components find them: a letter broken has
// more pieces than its own (the dot of an i, the two of a colon), a letter
// joined shares a component with a neighbour. A piece is kLeastPiece
// pixels or more (less is a speck); a component holds a letter when at
// least kLetterShare of it lies in the letter's box.
struct LetterPieces {
    int letters = 0, broken = 0, joined = 0;
};
constexpr int kLeastPiece = 6;
constexpr double kLetterShare = 0.2;
int piecesOf(char32_t c)
{
    constexpr std::u32string_view kTwoPieces = U"ij;:!?=\"", kThreePieces = U"%";
    return kThreePieces.find(c) != std::u32string_view::npos   ? 3
           : kTwoPieces.find(c) != std::u32string_view::npos ? 2
                                                              : 1;
}
LetterPieces letterPiecesOf(const OCN_PAGE_IMAGE& img, const std::vector<glyphon::testkit::GlyphBox>& letters,
                            double scale)
{
    const int W = static_cast<int>(img.width), H = static_cast<int>(img.height);
    // Each pixel's letter: the first whose box, scaled to the page, holds it.
    std::vector<int> letterAt(static_cast<size_t>(W) * H, -1);
    for (size_t i = 0; i < letters.size(); ++i) {
        const auto& b = letters[i];
        const int left = static_cast<int>(b.left * scale), top = static_cast<int>(b.top * scale);
        const int right = std::min(W, static_cast<int>((b.right + 1) * scale));
        const int bottom = std::min(H, static_cast<int>((b.bottom + 1) * scale));
        for (int y = std::max(0, top); y < bottom; ++y)
            for (int x = std::max(0, left); x < right; ++x)
                if (letterAt[static_cast<size_t>(y) * W + x] < 0)
                    letterAt[static_cast<size_t>(y) * W + x] = static_cast<int>(i);
    }
    std::vector<int> pieces(letters.size(), 0);
    std::vector<bool> shared(letters.size(), false), seen(static_cast<size_t>(W) * H, false);
    std::vector<std::pair<int, int>> todo;
    for (int y0 = 0; y0 < H; ++y0)
        for (int x0 = 0; x0 < W; ++x0) {
            if (!black(img, x0, y0) || seen[static_cast<size_t>(y0) * W + x0])
                continue;
            // One component, eight-connected: its pixels in each letter.
            std::vector<int> inLetter(letters.size(), 0);
            int size = 0;
            todo.assign(1, {x0, y0});
            seen[static_cast<size_t>(y0) * W + x0] = true;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                ++size;
                if (const int l = letterAt[static_cast<size_t>(y) * W + x]; l >= 0)
                    ++inLetter[static_cast<size_t>(l)];
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H || seen[static_cast<size_t>(ny) * W + nx] ||
                            !black(img, nx, ny))
                            continue;
                        seen[static_cast<size_t>(ny) * W + nx] = true;
                        todo.push_back({nx, ny});
                    }
            }
            if (size < kLeastPiece)
                continue;
            const auto most = std::max_element(inLetter.begin(), inLetter.end());
            if (*most > 0)
                ++pieces[static_cast<size_t>(most - inLetter.begin())];
            std::vector<size_t> holds;
            for (size_t i = 0; i < letters.size(); ++i)
                if (inLetter[i] >= kLeastPiece && inLetter[i] >= kLetterShare * size)
                    holds.push_back(i);
            if (holds.size() >= 2)
                for (size_t i : holds)
                    shared[i] = true;
        }
    LetterPieces out;
    for (size_t i = 0; i < letters.size(); ++i) {
        ++out.letters;
        out.broken += pieces[i] > piecesOf(letters[i].code);
        out.joined += shared[i];
    }
    return out;
}

// Loads the one-bit page as an image record scanned at dpi.
void loadBits(const glyphon::testkit::BitPage& page, int dpi)
{
    QX_ZEL_TAG* image = nullptr;
    uint8_t colours[] = {255, 255, 255, 0, 0, 0};  // 1 is black
    QX_PALETTE_TAG palette{2, colours};
    constexpr int kBitonalMode = 1;
    ASSERT_EQ(ACC_qxZelCreate(&image, kBitonalMode, page.width, page.height, dpi, dpi, &palette), 0);
    std::vector<uint8_t> row(static_cast<size_t>(page.rowBytes) + 4, 0);
    for (int y = 0; y < page.height; ++y) {
        std::copy_n(page.bits.data() + static_cast<size_t>(y) * page.rowBytes, page.rowBytes, row.begin());
        ASSERT_EQ(ACC_qxZelPutHorLine(image, 0, page.width - 1, y, row.data()), 0);
    }
    ASSERT_EQ(AccLoadImageFile(image), 1);
    ACC_qxZelRelease(image);
}

// A worn office page of small type scanned at 200 dpi in one bit is read
// from its enlargement: its letters come out apart from their neighbours,
// as a 300-dpi scan of the page has them, and no more than half of them
// broken. The enlargement that cut the darkened grey with the binarizer's
// threshold, over the two-pixel gaps the load had closed, joined more than
// a third of them to a neighbour.
TEST_F(CoarseScanEnlargement, AWornPageAt200DpiKeepsItsLettersApart)
{
    constexpr int kScanDpi = 200;
    glyphon::testkit::TextOptions o;
    o.font = glyphon::testkit::Font::DejaVuSerif;
    o.pointSize = 8;
    o.dpi = kScanDpi;
    o.width = 900;
    o.height = 240;
    o.margin = 20;
    auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(60, 6), o);
    ASSERT_TRUE(text) << "DejaVu Serif is not installed (scripts/deps.sh installs it)";
    // Worn and rough as an office scan.
    constexpr unsigned kWearSeed = 31;
    glyphon::testkit::wearAsOfficeScan(text->page, kWearSeed);
    loadBits(text->page, kScanDpi);
    ocn::EnlargedGreyPage enlarged;
    ASSERT_TRUE(enlarged.make(page_));
    ASSERT_TRUE(enlarged.worn()) << BitPageNotchesOf(page_->PageImg.nBinHandle);
    const LetterPieces p = letterPiecesOf(enlarged.view(), text->glyphs, 1.0 / enlarged.across());
    ASSERT_GT(p.letters, 0);
    // Of the page's 362 letters the enlargement over the closed gaps joined
    // 136 and broke 148; kept apart, 69 are joined and 180 broken.
    constexpr int kLettersPerJoined = 4, kLettersPerBroken = 2;
    EXPECT_LE(p.joined * kLettersPerJoined, p.letters) << p.joined << " of " << p.letters << " letters joined";
    EXPECT_LE(p.broken * kLettersPerBroken, p.letters) << p.broken << " of " << p.letters << " letters broken";
}

// The page's pixels as the enlargement made them.
std::vector<uint8_t> pixelsOf(const OCN_PAGE_IMAGE& img)
{
    return {img.pixels, img.pixels + static_cast<size_t>(img.height) * img.row_bytes};
}

// The enlargement reads the rows the load noted for it only while they are
// the page's own, mended alike but for the gaps the load closed: rows noted
// with ink the page lacks (a page turned or made since, in the same bank)
// are passed over for the page's, as when no rows were noted.
TEST_F(CoarseScanEnlargement, RowsNotedForAnotherPageAreNotRead)
{
    constexpr int kScanDpi = 200;
    glyphon::testkit::TextOptions o;
    o.font = glyphon::testkit::Font::DejaVuSerif;
    o.pointSize = 8;
    o.dpi = kScanDpi;
    o.width = 600;
    o.height = 120;
    o.margin = 20;
    auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(20, 6), o);
    ASSERT_TRUE(text) << "DejaVu Serif is not installed (scripts/deps.sh installs it)";
    constexpr unsigned kWearSeed = 31;
    glyphon::testkit::wearAsOfficeScan(text->page, kWearSeed);
    loadBits(text->page, kScanDpi);
    const int handle = page_->PageImg.nBinHandle, rowBytes = page_->PageImg.wWidthByte;
    const int height = page_->PageImg.wHeight;
    ASSERT_NE(BitPageRowForEnlargementOf(handle, 0, rowBytes), nullptr);
    auto enlargedNow = [&] {
        ocn::EnlargedGreyPage enlarged;
        EXPECT_TRUE(enlarged.make(page_));
        EXPECT_TRUE(enlarged.worn());
        return enlarged.made() ? pixelsOf(enlarged.view()) : std::vector<uint8_t>{};
    };
    const std::vector<uint8_t> fromNoted = enlargedNow();
    // The page's own rows noted afresh read as the page.
    std::vector<uint8_t> own(static_cast<size_t>(rowBytes) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(static_cast<const uint8_t*>(mem_get_bank(handle, y, nullptr, 1)), rowBytes,
                    own.begin() + static_cast<std::ptrdiff_t>(y) * rowBytes);
    const double notches = BitPageNotchesOf(handle);
    NoteBitPageRowsForEnlargement(handle, own.data(), rowBytes, height);
    const std::vector<uint8_t> fromPage = enlargedNow();
    EXPECT_NE(fromNoted, fromPage) << "the noted rows keep gaps the page closed";
    // Rows of another page: ink everywhere.
    const std::vector<uint8_t> other(own.size(), 0xFF);
    NoteBitPageRowsForEnlargement(handle, other.data(), rowBytes, height);
    EXPECT_EQ(enlargedNow(), fromPage);
    // Rows of another width.
    NoteBitPageRowsForEnlargement(handle, own.data(), rowBytes - 1, height);
    EXPECT_EQ(enlargedNow(), fromPage);
    EXPECT_EQ(BitPageNotchesOf(handle), notches);
}

} // namespace
