// One page (directory) of an open TIFF file: how it maps onto an image
// record, and its rows in the stored layout, top to bottom.
#pragma once

#include "libs/zelcore/QxFile.h"

#include <cstdint>
#include <string>
#include <tiffio.h>
#include <vector>

namespace zel::tiff {

enum class Path {
  Rows,   // libtiff's samples, converted row by row (strips, tiles, planes)
  YCbCr,  // subsampled YCbCr data units, through TifYCbCr2RGB
  Rgba,   // libtiff's RGBA reading (layouts without a direct path)
};

struct Layout {
  uint32_t width = 0, height = 0;
  uint16_t photometric = 0, bits = 1, samples = 1, compression = 1, planar = 1, unit = 2;
  bool tiled = false;
  uint32_t tileWidth = 0, tileLength = 0, rowsPerStrip = 0;
  int16_t mode = 0;
  uint32_t xdpi = 72, ydpi = 72;
  std::vector<uint8_t> palette;  // 3 x count colour bytes for photometric 3
  int16_t paletteCount = 0;
  Path path = Path::Rows;
  bool invert = false;  // photometric 0 in modes 1, 2, 4
};

// Reads the current directory's tags into `layout`, decides the mode and
// checks the compression. Sets the pseudo-tags the decoding needs. 0, or
// 4013 for a layout or compression the reader refuses (the size and
// resolution are filled either way).
int16_t describePage(TIFF* tif, Layout* layout, bool forInfo = false);

// The page's rows in order, each in the stored layout of its mode.
class RowSource {
 public:
  RowSource(TIFF* tif, const Layout& layout) : tif_(tif), l_(layout) {}
  RowSource(const RowSource&) = delete;
  RowSource& operator=(const RowSource&) = delete;
  ~RowSource();
  // Buffers; 0 or 1002.
  int16_t start();
  // Row y (always the next one); with `convert` false the row is only
  // decoded. 0, or 4009 when libtiff cannot decode it.
  int16_t next(uint32_t y, uint8_t* stored, bool convert = true);
  uint64_t storedRowBytes() const;

 private:
  int16_t loadBand(uint32_t y);
  void convertRow(uint8_t* fileRow, uint8_t* stored);

  TIFF* tif_;
  Layout l_;
  uint64_t fileRowBytes_ = 0;              // one contiguous row of samples
  std::vector<uint8_t> fileRow_;           // + margin for the widest conversion
  std::vector<uint8_t> band_;              // rows bandFirst_ .. bandFirst_ + bandRows_ - 1
  std::vector<uint8_t> work_;              // one strip or tile of one plane
  uint32_t bandFirst_ = 0, bandRows_ = 0, bandCapacity_ = 0;
  uint64_t bandStride_ = 0;
  bool banded_ = false;                    // rows come from band_
  bool bandHoldsStored_ = false;           // band_ rows are stored pixels already
  TIFFRGBAImage* rgba_ = nullptr;
  std::vector<uint32_t> raster_;
};

// Status of a decoded page: what next() reported, and libtiff's messages.
constexpr int16_t kDecodeError = QX_FILE_ERR_READ;

}  // namespace zel::tiff
