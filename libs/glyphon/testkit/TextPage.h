// Test kit of the recognition engine: text rendered with FreeType into a
// one-bit page (1 = black, most significant bit leftmost, rows padded to whole
// bytes) at a chosen resolution, size, rotation and noise, with the ground
// truth of every glyph box; PBM reading and writing; and the binding of a page
// to the kernel's memory banks.
//
// Link glyphon_testkit (and glyphon_engine for the bank helpers).
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/MemBank.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphon::testkit {

// A one-bit page.
struct BitPage {
    int width = 0;
    int height = 0;
    int rowBytes = 0; // (width + 7) / 8 unless padded wider
    std::vector<uint8_t> bits;

    BitPage() = default;
    BitPage(int w, int h, int padTo = 1);
    bool get(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height &&
               (bits[static_cast<size_t>(y) * rowBytes + x / 8] & (0x80 >> (x % 8)));
    }
    void set(int x, int y, bool black = true);
    void fill(int left, int top, int right, int bottom); // inclusive
    long long blackCount() const;
    uint8_t* row(int y) { return bits.data() + static_cast<size_t>(y) * rowBytes; }
};

// Inclusive ink box of one rendered glyph.
struct GlyphBox {
    char32_t code = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int line = 0; // text line (or column for vertical text), from 0
    int word = 0; // word index over the page, from 0
};

enum class Font {
    DejaVuSans,
    DejaVuSerif,
    LiberationSerif,
    LiberationSans,
    WenQuanYiZenHei,
    DroidSansFallback,
    VLGothic,
    HanaMinA,
    UnBatang,
    UnDotum,
    // Faces the recognition databases are built from: for trying a change on
    // pages no accuracy figure is taken from.
    FreeSerif,
    FreeSans,
    NimbusRoman,
    NimbusSans,
    // Korean faces for choosing the Korean passes' measures: two the KSC
    // database is built from and two that no database or proof uses.
    NanumGothic,
    NanumMyeongjo,
    NanumBarunGothic,
    UnGraphic,
    // Latin faces no database, template or proof page uses: for choosing the
    // Latin passes' measures on faces the tools never saw.
    C059,
    P052,
    URWBookman,
    URWGothic,
    // More serif faces no database, template or proof uses: a second set to
    // choose on, wider in weight, contrast and serif shape than the first.
    Caladea,
    Gentium,
    LinuxLibertine,
    RobotoSlab,
    // Wide serif faces with a large x-height and heavy serifs, set for small
    // type, that no database, template or proof uses: a third set to choose on.
    CharisSIL,
    PTSerif,
    PTSerifCaption,
    // Light old-style serif faces (small x-height, thin hairlines, the kind
    // worn scans break first) that no database, template or proof uses: a
    // fourth set to choose on.
    EBGaramond,
    Cardo,
    OldStandard,
    GoudyBookletter,
    // Korean and Traditional Chinese faces no database, template or other
    // bench uses, for the held-out running-text figures.
    BaekmukBatang,
    BaekmukGulim,
    NanumSquare,
    UnDinaru,
    TWSung,
    TWKai,
    MingtiBig5,
    // A brush (Kai) face the Traditional database is built from: the one Kai
    // face a Traditional pass's measures can be chosen on, the held-out Kai
    // being the proof's.
    UKai
};

// Path of the installed font file, or empty when it is not installed.
std::string fontPath(Font font);

struct TextOptions {
    Font font = Font::LiberationSerif;
    int dpi = 300;
    double pointSize = 12.0;
    double rotationDegrees = 0.0; // positive turns the text clockwise on screen (a positive kernel skew)
    double noise = 0.0;           // probability of flipping each pixel
    unsigned seed = 1;            // for the noise
    bool vertical = false;        // top-to-bottom columns, right to left
    int width = 0;                // page size in pixels; 0: A4 at dpi
    int height = 0;
    int margin = -1;              // pixels; -1: half an inch
    double lineSpacing = 1.5;     // baseline distance in ems
    int tracking = 0;             // pixels added to every advance (negative: glyphs closer)
    std::optional<Font> fallback; // face of the characters the font lacks
};

struct TextPage {
    BitPage page;
    std::vector<GlyphBox> glyphs; // inked glyphs only (no spaces)
    int words = 0;                // words placed on the page
    int lines = 0;                // lines (columns) used
    int capHeight = 0;            // pixels of 'H' (or of the em box for CJK fonts)
    int emPixels = 0;             // pixels per em
    std::size_t charsPlaced = 0;  // characters of the text that fitted
};

// Renders UTF-8 text, wrapping at spaces (Latin) or anywhere (vertical/CJK);
// stops at the bottom of the page. Null when the font is missing.
std::optional<TextPage> renderText(std::string_view utf8, const TextOptions& options);

// Rotates about the page centre (positive: clockwise on screen, the sense in
// which the kernel measures a positive skew),
// nearest neighbour; the page keeps its size.
BitPage rotatePage(const BitPage& page, double degrees);
// Turns a box the same way as rotatePage turns the page of that size.
GlyphBox rotateBox(const GlyphBox& box, int width, int height, double degrees);
// Flips round(probability x pixels) randomly chosen pixels.
void addNoise(BitPage& page, double probability, unsigned seed);
// Flips each pixel on an ink edge (one of its four neighbours differs) with
// the given probability: the mild noise of a clean scan.
void addEdgeNoise(BitPage& page, double probability, unsigned seed);
// The page as grey values (0 ink, 1 paper, row by row) blurred by a
// Gaussian of the given sigma in pixels (taps out to three pixels, the
// page's edge repeated): how a scanner's optics soften printed strokes.
std::vector<float> blurredGrey(const BitPage& page, double sigma);

// A photocopy: the page taken as grey, blurred (Gaussian, sigma 1 px),
// thresholded at 50 %, then 0.05 % of its pixels flipped at random.
void photocopyDegrade(BitPage& page, unsigned seed);

// Share of edge pixels an office page's one-bit scan flips.
constexpr double kOfficeScanEdgeRoughness = 0.08;
// A worn office page as a one-bit scanner delivers it: photocopied
// (photocopyDegrade, `seed`), then its edges roughened by
// kOfficeScanEdgeRoughness (addEdgeNoise, `seed` + 1).
void wearAsOfficeScan(BitPage& page, unsigned seed);

// Non-text ink drawn on a page below its text, with the boxes drawn
// (inclusive): one horizontal and one vertical rule, a filled patch and a few
// specks of at most 3 x 3 pixels.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct LayoutExtras {
    InkBox hrule, vrule, patch;
    std::vector<InkBox> specks;
};
// Draws them from row `top` on, scaled to the resolution (sizes given at 300
// dpi); null when the page has no room below `top`.
std::optional<LayoutExtras> drawLayoutExtras(BitPage& page, int top, int dpi = 300);

// A deterministic English-like paragraph of the given number of words.
std::string sampleParagraph(int words, unsigned seed = 7);
// A deterministic run of common Japanese characters (kana and kanji).
std::string sampleJapanese(int characters, unsigned seed = 7);

// Binary PBM (P4) files.
bool writePbm(const std::string& path, const BitPage& page);
std::optional<BitPage> readPbm(const std::string& path);

// A page bound to a kernel special bank: the region record, and a page record
// for the services that take PAGEINFO. The page must outlive the binding and
// the banks must have been initialised (mem_init_bank).
struct BoundPage {
    OCR_PAGE_IMAGE image{};
    std::unique_ptr<PAGEINFO> info;
    int handle = -1;

    BoundPage(BitPage& page, int dpi, const char* bankName = "BinaryImage")
        : info(std::make_unique<PAGEINFO>())
    {
        TransferImageBufferToBank(page.bits.data(), bankName, static_cast<uint16_t>(page.rowBytes),
                                  static_cast<uint16_t>(page.height), &handle);
        image.nBinHandle = handle;
        image.nWidthByte = page.rowBytes;
        image.nHeight = page.height;
        image.nResolution = dpi;
        PAGEIMG& p = info->PageImg;
        p.nImageKind = 4;
        p.nBinHandle = handle;
        p.wWidth = static_cast<uint16_t>(page.width);
        p.wHeight = static_cast<uint16_t>(page.height);
        p.wWidthByte = static_cast<uint16_t>(page.rowBytes);
        p.bFlag = 1;
        p.bFiBit = 1;
        p.wXReso = p.wYReso = static_cast<uint16_t>(dpi);
    }
    ~BoundPage()
    {
        if (handle > 0)
            mem_free_bank(handle);
    }
    BoundPage(const BoundPage&) = delete;
    BoundPage& operator=(const BoundPage&) = delete;
};

} // namespace glyphon::testkit
