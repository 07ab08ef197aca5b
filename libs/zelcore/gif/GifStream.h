// The block structure of a GIF file up to its first image, shared by the
// information reader and the decoder.
#pragma once

#include "libs/zelcore/QxFile.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace zel::gif {

struct CloseFile {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, CloseFile>;

// Opens the FSSpec's file for reading; null when it cannot be.
File openForReading(FSSpec* spec);

struct FirstImage {
  bool found = false;      // an image descriptor came before the trailer
  int32_t width = 0;
  int32_t height = 0;
  bool interlaced = false;
  int32_t tableSize = 0;   // entries of the table that applies (local, else global)
  uint8_t table[256 * 3] = {};
  int32_t minCodeSize = 0; // the byte after the descriptor and its table
};

// Reads the header and the blocks up to the first image's code size byte (or
// the trailer, or the end of the file). 4008 when the file does not start
// with "GIF".
int16_t scanToFirstImage(FILE* file, FirstImage* out);

// Image mode of a colour table: 1 for 2 entries, else 5.
inline int16_t modeOfTable(int32_t entries) { return entries == 2 ? 1 : 5; }

}  // namespace zel::gif
