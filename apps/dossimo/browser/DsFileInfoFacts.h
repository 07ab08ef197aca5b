// The facts the properties dialogs show: a picture's width and height in
// the chosen unit, a file's size and a folder's size, as text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace DsFileInfoFacts {

enum Unit { pixels = 0, inches = 1, centimetres = 2 };

// Width and height in the unit; a resolution that is not above 0 (a file
// that states none) counts as 72 dpi, the utility's rule.
std::pair<std::string, std::string> dimensionText(double width, double height, double xDpi, double yDpi, int unit);
// A file's size: whole kilobytes (the fraction dropped) and " KB".
std::string fileSizeText(double bytes);
// A folder's or volume's size: "%.2f" megabytes and " MB", above 1024 MB gigabytes and " GB".
std::string folderSizeText(double bytes);

}  // namespace DsFileInfoFacts
