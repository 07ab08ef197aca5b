// The engine's page of a scan made well below the recognisers' resolution:
// the scan's grey rows (a one-bit scan's pixels taken as grey) enlarged to
// that resolution and binarized there. A stroke a 200-dpi page renders as
// one or two grey pixels keeps its width and its edge when the grey is
// enlarged first; the same page binarized at its own resolution and then
// enlarged has lost them. A worn one-bit scan at 200 dpi, its letters cut
// and joined at the scale of its pixels, reads at the recognisers' scale with
// the edges the binarizer gives a grey page's strokes; one its load found
// worn is blurred and darkened first, so that the stubs of the thin strokes
// its coarse pixels lost meet again, and cut at one level with the gaps
// between its letters kept as the scan has them.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace ocn {

// The scale of the enlargement for a page scanned at that resolution: the
// recognisers' resolution over it for pages from kLeastEnlargedResolution up
// to below kEnlargedBelowResolution, else 1 (read as the page lies).
double greyEnlargementOf(int scanDpi);
// The grey rows `from` (w x h, w bytes each) enlarged bilinearly to W x H
// into `to` (W bytes a row), as the page's enlargement enlarges a grey
// page: each pixel the grey at its centre on the rows, from the four pixels
// around it, rounded half up.
void enlargeGrey(std::span<const uint8_t> from, int w, int h, std::span<uint8_t> to, int W, int H);

// The one-bit pixels of a worn scan (rows of rowBytes, the first pixel in
// the top bit) and the scan pixels per pixel of its enlargement.
struct WornScan {
    std::span<const uint8_t> bits;
    size_t rowBytes = 0, width = 0, height = 0;
    double across = 1.0, down = 1.0;
};

class EnlargedGreyPage {
public:
    // Builds the page when the kernel page holds grey or colour rows, or a
    // one-bit image, of a scan that is enlarged (greyEnlargementOf); false,
    // nothing built, when it is not, or when memory or the binarizer fail.
    // A grey page whose load found the one-bit page under its enlarged
    // grey (GreyPageEnlargedOneBitRowOf) is that page.
    bool make(const PAGEINFO* page);
    // Builds the page of a worn one-bit scan made about the recognisers'
    // resolution (kLeastOwnScaleResolution up to below
    // kOwnScaleBelowResolution), at its own scale: blurred, darkened and cut
    // as a worn coarse scan is, so that the stubs of the hairlines its wear
    // cut meet again. A grey or colour scan of that resolution is built so
    // from the one-bit image its load made of it, however worn its load
    // found that image; a coarse grey scan whose load found the one-bit page
    // under its enlarged grey (a one-bit scan resampled coarser), from that
    // page, at the enlargement's size; a scan from kOwnScaleBelowResolution
    // that the engine reads reduced (ReadReductionOf), from its one-bit page
    // reduced so, at the reduced size. false, nothing built, for any other
    // page.
    bool makeWornAtOwnScale(const PAGEINFO* page);
    bool made() const { return !pixels_.empty(); }
    // Whether the page was made from a worn one-bit scan, or a one-bit
    // image of a grey page at its own scale (blurred and darkened before it
    // was enlarged).
    bool worn() const { return made() && worn_; }
    OCN_PAGE_IMAGE view();
    // The page's pixels per pixel of the enlarged page, across and down
    // (below 1; above 1 for the own-scale page of a page the engine reads
    // reduced).
    double across() const { return across_; }
    double down() const { return down_; }
    // A rectangle of the page in the enlarged page's pixels.
    OCN_RECT enlarged(const OCN_RECT& r) const;
    // The one-bit scan the page was made from when it is worn (empty bits
    // for any other page).
    WornScan scan() const;

private:
    bool build(const PAGEINFO* page, bool ownScale);
    // The one-bit page the load of the grey page k found under its grey
    // enlarged to W x H, as this page; false, nothing taken, when it found
    // none of that size or memory runs out.
    bool takeEnlargedOneBit(const PAGEIMG& k, int W, int H);
    // Takes the size of the W x H page made of k, its pixels already set.
    void takeSize(const PAGEIMG& k, int W, int H, bool worn);
    std::vector<uint8_t> pixels_;
    // A worn page's scan, its rows as its cut read them.
    std::vector<uint8_t> scanBits_;
    size_t scanWidth_ = 0, scanHeight_ = 0;
    int width_ = 0, height_ = 0, rowBytes_ = 0;
    double across_ = 1.0, down_ = 1.0;
    bool worn_ = false;
};

// While alive, the engine reads a page enlarged from a worn one-bit scan
// (when `worn` is set): the recognisers may then read its letters with the
// references made for such pages.
class WornEnlargementScope {
public:
    // ownScale: the worn page is read at its own scale (a worn page read at
    // 250 to 449 dpi read again blurred and darkened), not enlarged from a
    // coarse scan.
    explicit WornEnlargementScope(bool worn, bool ownScale = false);
    ~WornEnlargementScope();
    WornEnlargementScope(const WornEnlargementScope&) = delete;
    WornEnlargementScope& operator=(const WornEnlargementScope&) = delete;

private:
    bool before_, ownScaleBefore_;
};
bool readingWornEnlargement();

// While alive, the word gaps of the lines read are measured on the worn
// scan given (wornScanGap): the darkening of a worn coarse scan grows each
// stroke by about a scan pixel, which narrows the gaps between words by two
// while the gaps between letters are kept as the scan has them
// (keepLetterGaps), so that on the enlargement a narrow word space of small
// type can be narrower than a letter gap; on the scan the two lie apart.
class WornScanScope {
public:
    explicit WornScanScope(const WornScan& scan);
    ~WornScanScope();
    WornScanScope(const WornScanScope&) = delete;
    WornScanScope& operator=(const WornScanScope&) = delete;

private:
    const WornScan* before_;
};
// What wornScanGap answers when there is no gap to measure.
constexpr int kNoScanGap = std::numeric_limits<int>::min();
// The columns of paper on the worn scan being read (WornScanScope) between
// the last inked column of the scan's ink within `left` and the first of
// its ink within `right` (rectangles of the enlargement, `left` before
// `right`; each enlarged pixel is the scan pixel its centre falls on);
// below 0 where the two overlap. kNoScanGap when no worn scan is being read
// or either rectangle holds none of its ink.
int wornScanGap(const OCN_RECT& left, const OCN_RECT& right);
// The same on the scan given.
int scanGapOf(const WornScan& scan, const OCN_RECT& left, const OCN_RECT& right);
// The scan pixels per pixel of the enlargement across, of the worn scan
// being read (WornScanScope); 0 when none is.
double wornScanAcross();
// A run of columns of the enlargement, first to last.
struct ColumnRun {
    int first = 0, last = -1;
};
// The runs of columns of `box` (a rectangle of the enlargement) that fall
// on columns of the worn scan being read (WornScanScope) holding none of its
// ink within the box's rows, each between columns that hold some: where
// the scan parts letters the enlargement's darkening joined. None when no
// worn scan is being read.
std::vector<ColumnRun> wornScanPaperColumns(const OCN_RECT& box);
// The same on the scan given.
std::vector<ColumnRun> scanPaperColumnsOf(const WornScan& scan, const OCN_RECT& box);
// While a WornEnlargementScope of a worn page read at its own scale is alive.
bool readingWornPageAtOwnScale();

// The steps of a worn page's cut, each the plain rule below:
// Sets the bit (rows of rowBytes, the first pixel in the top bit) of each
// pixel of the grey rows (W x H, W bytes each) below level; other bits stay.
void cutBelowLevel(std::span<const uint8_t> grey, int W, int H, int level, std::span<uint8_t> bits, int rowBytes);
// Sets the bit of each pixel below level of the grey rows (w x h, w bytes
// each) enlarged bilinearly to W x H (each pixel the grey at its centre on
// the rows, from the four pixels around it, rounded half up), as cutting
// the whole enlarged page would; other bits stay. false when memory runs out.
bool cutEnlargedBelowLevel(std::span<const uint8_t> grey, int w, int h, int W, int H, int level,
                           std::span<uint8_t> bits, int rowBytes);
// Clears the bits of the enlarged page (W x H, rows of rowBytes) that lie on
// a gap between the letters of the one-bit page (w x h, rows of
// pageRowBytes): a white run of up to three pixels across a row between ink
// on both sides, going on down four rows or more (a pixel left or right
// from one row to the next); each enlarged pixel is the page pixel its
// centre falls on. false when the page is smaller than its size says or
// memory runs out.
bool keepLetterGaps(std::span<const uint8_t> page, size_t pageRowBytes, size_t w, size_t h, std::span<uint8_t> bits,
                    int rowBytes, int W, int H);

} // namespace ocn
