// Drawing a run of text to find its ink.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <cstdint>
#include <string>

namespace qxexport {

// The bounds of the set pixels: left and top inclusive, right and bottom
// exclusive.
struct InkBox {
  bool empty = true;
  int left = 0, top = 0, right = 0, bottom = 0;
  void add(int x, int y);
};

// Draws `text` in one-bit pixels into an image of the given size, pen at
// (10, ascent), with the font family, pixel size and style bits (1 bold,
// 2 italic, 4 underline), and returns the ink's bounds.
InkBox drawRun(const std::u32string& text, const std::string& utf8Family, uint32_t size,
               uint32_t style, const char* language, int imageWidth, int imageHeight);

// The text of the characters from `first` that make up `bytes` (their byte
// string), each read in its own character set.
std::u32string runText(EM_Char* first, const std::string& bytes);

}  // namespace qxexport
