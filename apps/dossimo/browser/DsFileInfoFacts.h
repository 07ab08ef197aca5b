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
// A file's, a folder's or a volume's size, in the desktop's units (dsByteSizeText).
std::string fileSizeText(double bytes);
std::string folderSizeText(double bytes);

}  // namespace DsFileInfoFacts
