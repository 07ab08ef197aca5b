// Generated form pages for the forms engine's proofs and benchmarks: ruled
// tables with varied rows and columns, check boxes, frames, labels and
// filled-in text, drawn at any resolution and optionally turned, scaled,
// shifted, salted with noise, with broken ruling or upside down. Pages come
// out as packed 1-bit rows (1 = ink) and as 1-bit TIFF files with their dpi.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formpages {

struct FormSpec {
  int dpi = 300;
  double widthMm = 210, heightMm = 297;  // A4
  int rows = 12, columns = 5;
  int checkBoxes = 6;
  int frames = 2;
  bool labels = true;
  bool filledText = true;
  int textLines = 0;               // lines of running text below the title
  int variant = 0;                 // varies row heights, column widths and texts
  double rotationDegrees = 0;      // positive turns clockwise on the page
  double scale = 1;
  double shiftXmm = 0, shiftYmm = 0;
  double saltNoise = 0;            // share of pixels turned to ink at random
  bool brokenRuling = false;       // small gaps along every ruling line
  bool halfTurn = false;
  unsigned seed = 1;
};

struct FormPage {
  int width = 0, height = 0, rowBytes = 0, dpi = 0;
  std::vector<uint8_t> bits;  // rows of rowBytes bytes, most significant bit first, 1 = ink
  // What was drawn. The table's border is a frame of its own.
  int horizontalRules = 0, verticalRules = 0, checkBoxes = 0, frames = 0;
};

FormPage renderFormPage(const FormSpec& spec);

// A photograph-like A4 page at `dpi`: a grey field of soft blobs and grain
// made black and white at mid-grey, so most of it is large patches of ink
// and none of it ruling.
FormPage renderPhotoPage(unsigned seed, int dpi);

// A bilevel TIFF (1 = black) with the page's resolution; false when it cannot be written.
bool writeTiff(const FormPage& page, const std::string& path);
// Reads such a TIFF back into packed rows (1 = ink); false when it cannot be read.
bool readTiff(const std::string& path, FormPage& page);

}  // namespace formpages
