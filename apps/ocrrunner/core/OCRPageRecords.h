// The first page of the engine's result records as the characters and
// pictures of a searchable page.
#pragma once

#include "platform/pdf/PDFEdit.h"

#include <cstddef>

struct RESULTINFOREC;

namespace ocrrunner {

struct RecordsRead {
  bool cyclic = false;         // a chain came back on itself and was cut there
  std::size_t undecoded = 0;   // characters whose codes do not decode
};

// Appends the characters (decoded in the language's encoding) and the
// picture rectangles of the first page to `page`. Counts only decide whether
// a list is looked at; chains are followed through their links.
RecordsRead readPageRecords(const RESULTINFOREC& resultInfo, int language, suite::pdf::SearchablePage& page);

}  // namespace ocrrunner
