// A deskewed page keeps its paper: the engine turns a tilted scan onto a
// canvas wide enough for the turned corners, which would make a Letter scan
// a page larger than Letter. The turned image is cut back, centred, to the
// scan's own pixels (its sides swapped when the page was turned a quarter),
// so the page it becomes measures the paper at the scan's resolution.
#pragma once

#include <string>

namespace ocrrunner {

// Cuts `deskewed` in place to the size of `scan`; true when it already had
// that size or was cut and written whole, false (the file as it was) when it
// cannot be read or written or is smaller than the scan.
bool keepPaperSize(const std::string& scan, const std::string& deskewed);

}  // namespace ocrrunner
