// Free turns of a grey or colour page image that keep its strokes: each
// turned pixel is interpolated between the four source pixels around the
// point it came from. Taking the nearest pixel instead leaves every slanted
// edge a staircase of half-pixel steps, which the binarizer that reads the
// page next turns into notches and cut thin strokes.
#pragma once

#include "libs/glyphon/api/PageLoader.h"
#include "libs/zelaccel/ZelAccel.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// `image` turned by `degrees` (positive: clockwise as displayed, as the
// imaging library turns) about its centre, onto a canvas that holds the
// whole turned page, the uncovered corners white, in the image's own mode
// and resolutions. Null for a mode other than 8-bit grey (mode 4, its
// palette none or the plain grey ramp) and 24-bit colour (mode 8), which
// the caller turns by the nearest pixel; null too for an image above
// `mostBytes` of working memory or a record that cannot be made.
QX_ZEL_TAG* OCR_SmoothlyTurnedImage(QX_ZEL_TAG* image, double degrees, size_t mostBytes);

// A one-bit page (mode 1) turned as OCR_SmoothlyTurnedImage turns a grey
// one, and one bit again: its specks cleared and its cut strokes closed first
// as the page loader does to a one-bit page, then each turned pixel inked by
// the share of ink interpolated around the point it came from. A page whose
// edges are as rough as a worn scan's is turned onto a canvas whose centre
// falls on a pixel's centre as the page's does (a pixel wider or taller than
// OCR_SmoothlyTurnedImage's where that one's centre would fall between two),
// and each of its pixels is carried to the turned pixel nearest to where it
// goes, in place of the interpolated ink there, so that its rough edges come
// back as they were. Null for another mode, an image above `mostBytes` of
// working memory or a record that cannot be made.
QX_ZEL_TAG* OCR_SmoothlyTurnedBitImage(QX_ZEL_TAG* image, double degrees, size_t mostBytes);

// 1 when OCR_SmoothlyTurnedBitImage carries the pixels of the one-bit page
// `image` (mode 1) back to where they go, its edges as rough as a worn
// scan's; 0 when it interpolates them (or for another mode, or when memory
// runs out).
int OCR_TurnCarriesBitsBack(QX_ZEL_TAG* image);

// An 8-bit grey page (mode 4, its palette none or the plain grey ramp) that
// the page loader reads as a blurred one-bit page, turned as that one-bit
// page is by OCR_SmoothlyTurnedBitImage and blurred again as it was, grey in
// the image's own mode: the loader reads it as the turned one-bit page. A
// 24-bit colour page (mode 8) whose grey, as the loader makes it, is such a
// page is turned so by that grey and written in colour, between its own
// paper's and ink's colours, blurred at most as much as the loader reads
// without deblurring (OCR_SharpOneBitBlur). Null for another page, an image
// above `mostBytes` of working memory or a record that cannot be made.
QX_ZEL_TAG* OCR_TurnedBlurredBitImage(QX_ZEL_TAG* image, double degrees, size_t mostBytes);

// The same page as OCR_TurnedBlurredBitImage makes of `image`, from the
// one-bit page the page loader found under its blur and mended when it
// loaded it (OCR_KeptBlurredOneBit: `ink` packed, 1 for ink, (width + 7) / 8
// bytes a row, `asFound` the same page before it was mended, in the same
// rows; `found` its levels and blur), without finding or mending it again.
// Null as OCR_TurnedBlurredBitImage is for a page it does not turn.
QX_ZEL_TAG* OCR_TurnedKeptBlurredBitImage(QX_ZEL_TAG* image, double degrees, size_t mostBytes, const uint8_t* ink,
                                          const uint8_t* asFound, const OCR_BLURRED_ONE_BIT* found);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <array>
#include <cstdint>
#include <span>

namespace glyphon {

// Where point (x, y) of a page of `width` x `height` pixels turned by
// `degrees` onto a canvas of `turnedWidth` x `turnedHeight` (centre on
// centre, as every turn here and the deskew entry's turn make it) lies on
// the page before the turn: {x, y} there, in pixels.
std::array<double, 2> pointBeforeTurn(int width, int height, int turnedWidth, int turnedHeight, double degrees,
                                      double x, double y);

// The colours of a colour page's paper and ink summed over sampled rows.
struct PaperAndInkSums {
    std::array<uint64_t, 3> paper{}, ink{};  // red, green, blue
    uint64_t paperCount = 0, inkCount = 0;
};

// Adds to `sums` the red, green and blue of the `width` colour records (pad,
// red, green, blue) of a row whose grey (`grey`, a byte a pixel) is
// `paperLevel` (the paper's), and apart, of those at most `inkLevel` (the ink's).
void addPaperAndInkColours(const uint8_t* records, const uint8_t* grey, size_t width, int paperLevel, int inkLevel,
                           PaperAndInkSums& sums);

// A one-bit page's ink (1 ink, leftmost pixel in the top bit, `rowBytes` a
// row, the bits past `width` paper) one byte a pixel, 255 ink and 0 paper,
// framed by a border of paper one pixel wide: `grid`, (width + 2) x
// (height + 2) bytes, every one written. `firstInk` and `lastInk` (height + 2
// each) receive each grid row's first and last column of ink on the page
// (width and -1 on a row of paper, the border's rows too). Nothing is written
// where the sizes do not hold the page.
void inkGridOf(std::span<const uint8_t> ink, size_t rowBytes, int width, int height, std::span<uint8_t> grid,
               std::span<int> firstInk, std::span<int> lastInk);

// A turn's canvas and its map from turned pixels back to the source's:
// source (u, v) of turned pixel (x, y) is (u0 + x c + y s, v0 - x s + y c).
struct TurnGeometry {
    int width = 0, height = 0;
    double c = 1, s = 0, u0 = 0, v0 = 0;
};

// Each pixel of a one-bit page (`ink`: 1 ink, leftmost pixel in the top bit,
// `rowBytes` a row, the bits past `width` paper) that lies within one pixel
// of ink, the eight around it included, carried through the turn `turn` to
// the turned pixel nearest its place: its bit is set in `byInk` when the
// pixel is ink, in `byPaper` when it is paper (packed rows of
// (turn.width + 7) / 8 bytes, turn.height of them; bits already set stay).
// A pixel carried off the canvas sets none. The place is stepped along each
// row in 32-bit fixed point from the row's start, rounded to nearest.
// Nothing is written where the sizes do not hold the page.
void carryNearInkPixels(std::span<const uint8_t> ink, size_t rowBytes, int width, int height, const TurnGeometry& turn,
                        std::span<uint8_t> byInk, std::span<uint8_t> byPaper);

// Where turned row's pixel x comes from: source point (u + x du, v + x dv)
// in 16-bit fixed point, the whole pixel above the fraction.
struct TurnedRowSteps {
    int64_t u = 0, v = 0, du = 0, dv = 0;
};

// The ink shares (0 paper to 255 ink) of one turned row of a one-bit page
// (`grid`, `firstInk` and `lastInk` as inkGridOf makes them for a page of
// `width` x `height`): each pixel's share is the mean of the four grid bytes
// around its source point weighed by the top eight bits of its fraction,
// rounded to nearest; a point more than a pixel off the page is paper.
// `shares`, a byte a turned pixel, is written whole. Nothing is written
// where the sizes do not hold the page.
void inkSharesOfTurnedRow(std::span<const uint8_t> grid, int width, int height, std::span<const int> firstInk,
                          std::span<const int> lastInk, const TurnedRowSteps& steps, std::span<uint8_t> shares);

// The ink shares (0 paper to 255 ink) of five turned rows of a one-bit page,
// two above the row to two below it.
using TurnedShareRows = std::array<const uint8_t*, 5>;

// Turned row `rows[2]` of a one-bit page, `width` pixels, one bit again
// (`packed`, its (width + 7) / 8 bytes, 1 for ink, written whole): ink
// where half the share is, and where a quarter is on a stroke one pixel
// thick along the rows (OCR_SmoothlyTurnedBitImage).
void inkOfTurnedRow(const TurnedShareRows& rows, size_t width, std::span<uint8_t> packed);

}  // namespace glyphon
#endif
