// Whole PDF documents edited: pages appended into one, single pages taken
// out. Every file is written whole beside its destination and renamed over
// it only when complete. (C++17 so that it builds wherever the editing
// library's headers do.)
#pragma once

#include "platform/pdf/PDF.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace suite::pdf {

// The number of pages of a PDF file, read with the document editor (0 with
// an error when it does not open).
int editorPageCount(const std::string& path, Error* error = nullptr);

// Whether the file is a sound PDF of exactly `pages` pages: it parses
// without repair and every object reads (what `qpdf --check` asks). A file
// that holds scanned pages is trusted only after this, before the pages go.
bool verifyDocument(const std::string& path, std::size_t pages, Error* error = nullptr);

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

// Writes the document with the appearance of each annotation that prints
// drawn into its page's content (for a printer, which draws no annotations),
// its text and pictures as they are.
bool writeFlattenedCopy(const std::string& source, const std::string& dest, Error* error = nullptr);

}  // namespace suite::pdf
