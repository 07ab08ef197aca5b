// Making new PDF files: pages of existing documents appended into one,
// single pages taken out, and pages made from pictures.
//
// Every file is written whole to a temporary file beside the destination and
// renamed over it only when complete, so a failure leaves the destination as
// it was and no half-written file behind. Sources are opened only when they
// are regular files.
#pragma once

#include "platform/pdf/PDF.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace suite::pdf {

// The number of pages of a PDF file, read with the document editor (0 with
// an error when it does not open).
int editorPageCount(const std::string& path, Error* error = nullptr);

// Appends the pages of every source, in order, into one document written to
// dest. The first source is the base and must open; a later source that does
// not open as a PDF is skipped and its index added to `skipped`.
bool mergeFiles(const std::vector<std::string>& sources, const std::string& dest,
                std::vector<std::size_t>* skipped = nullptr, Error* error = nullptr);

// Writes each page of the source as a one-page document. `destFor(i)` names
// the file of page i at the moment it is written (so it may look at what is
// already on disk); an empty name stops the split. Answers the names written,
// in page order; a page that cannot be written is reported in `error` and
// left out, and the split goes on with the next page.
std::vector<std::string> splitPages(const std::string& source, const std::function<std::string(int)>& destFor,
                                    Error* error = nullptr);

// Writes page `index` of the source as a one-page document.
bool extractPage(const std::string& source, int index, const std::string& dest, Error* error = nullptr);

// One picture per page; the page measures the picture at its resolution
// (72 dots per inch when a value is not above 0). Transparent parts are
// laid on white.
struct ImagePage {
  Bitmap image;
  double dpiWidth = 72;
  double dpiHeight = 72;
};
bool writeImagePages(const std::string& dest, std::span<const ImagePage> pages, Error* error = nullptr);

}  // namespace suite::pdf
