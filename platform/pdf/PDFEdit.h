// Making new PDF files: pages of existing documents appended into one,
// single pages taken out, and pages made from pictures.
//
// Every file is written whole to a temporary file beside the destination and
// renamed over it only when complete, so a failure leaves the destination as
// it was and no half-written file behind. Sources are opened only when they
// are regular files.
#pragma once

#include "platform/pdf/PDF.h"
#include "platform/pdf/PDFDocuments.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace suite::pdf {

// One picture per page; the page measures the picture at its resolution
// (72 dots per inch when a value is not above 0). Transparent parts are
// laid on white. Each picture keeps its depth: black and white as CCITT
// Group 4, grey as grey, anything else RGB.
struct ImagePage {
  Bitmap image;
  double dpiWidth = 72;
  double dpiHeight = 72;
};
bool writeImagePages(const std::string& dest, std::span<const ImagePage> pages, Error* error = nullptr);

}  // namespace suite::pdf

namespace suite::pdf {

// A rectangle in pixels of the page image: origin at its top left, y downward.
struct PixelRect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// One recognised character: its text (UTF-8, usually one character) and its box.
struct PageChar {
  std::string text;
  PixelRect box;
};

// A page made from a scan and the characters found on it.
//
// The image goes in once at its own pixels, scaled only by the page matrix:
// `jpegData`, when set, is the image file itself (passed through, `image`
// then only gives its size); otherwise `image` is written grey when every
// pixel is grey, else as colour.
//
// `textMode`: 0 the image alone; 1 the characters filled black with the
// picture regions of the image beside them; 2 the characters invisible
// under the whole image, so the page shows the scan and its words are found.
// `sizeOption`: 0 a page of the image's size, a pixel per point; 1 the image
// scaled into a 595 x 770 page; any other value the 595 x 770 page unscaled.
// The drawing is fitted inside 10-point margins and centred on the paper,
// except that a scan on a page of its own size (size option 0, text mode 0
// or 2) fills its page edge to edge at its own resolution.
struct SearchablePage {
  Bitmap image;
  std::string jpegData;
  int jpegComponents = 3;
  int textMode = 2;
  int sizeOption = 0;
  // The image's resolution in dots per inch; 0 or less where the file
  // states none, which counts as 72. Outside size option 1 the image is
  // laid out at its own size, 72 points to the inch.
  double dpiWidth = 0;
  double dpiHeight = 0;
  std::vector<PageChar> chars;
  std::vector<PixelRect> pictures;
  // The face (a fontconfig pattern) whose glyphs the text layer embeds as a
  // subset; without a TrueType face the text keeps a font that is not embedded.
  std::string fontFamily = "DejaVu Sans";
};

// The scale the image is drawn at under a size option.
double pageZoomScale(int sizeOption, int imageWidth, int imageHeight);

// Writes a one-page document. Characters with an empty text, a text outside
// the basic multilingual plane, or an inverted box are left out and counted
// in `skippedChars`; boxes reaching outside the image are kept as they are
// drawn. Fails on an image without pixels.
bool writeSearchablePage(const std::string& dest, const SearchablePage& page, std::size_t* skippedChars = nullptr,
                         Error* error = nullptr);

}  // namespace suite::pdf
