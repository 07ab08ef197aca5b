/*
 * Reduces a TIFF page while decoding it, with one strip in memory at a time. The page's layout is
 * checked first; then each strip is decoded and its rows go from top to bottom, as 8-bit samples,
 * into a BlockReduction. An error message kept from libtiff counts as failure even where the call
 * itself succeeded. The result is handed over only once the reduction is complete.
 */
#include "platform/imageio/TiffReduced.h"

#include "platform/imageio/BlockReduction.h"
#include "platform/imageio/TiffOpen.h"

#include <cstdint>
#include <vector>

namespace suite::imageio::detail {

namespace {

constexpr std::uint16_t kByteSample = 8, kBitSample = 1;
constexpr std::uint16_t kGreySamples = 1, kRgbSamples = 3;
constexpr std::uint8_t kWhite = 0xFF;
constexpr int kBitsPerByte = 8;

// How the page's samples are stored, when it is a kind read here.
struct Layout {
  std::uint32_t width = 0, height = 0, rowsPerStrip = 0;
  std::uint16_t bits = 0, samples = 0, photometric = 0;
};

// Fills `l` from the current directory, so the directory must be set first. On false, `l` may be
// partly filled and is not to be used.
bool readableLayout(TIFF* tiff, Layout& l) {
  std::uint16_t planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE;
  std::uint32_t iccLength = 0;
  const void* icc = nullptr;
  // These three tags have no default, so a page without one of them is refused; the tags read
  // below fall back to libtiff's defaults.
  if (TIFFIsTiled(tiff) || !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height) || !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l.photometric))
    return false;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &l.rowsPerStrip);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  // A colour profile asks for the conversion the image library's path makes.
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccLength, &icc) && iccLength > 0) return false;
  if (planar != PLANARCONFIG_CONTIG || format != SAMPLEFORMAT_UINT || compression == COMPRESSION_OJPEG) return false;
  // The default is the largest 32-bit number, meaning one strip for the whole page. Cut to the
  // height, the value is a real row count for the size check and the strip loop.
  if (l.rowsPerStrip == 0 || l.rowsPerStrip > l.height) l.rowsPerStrip = l.height;
  const bool grey = (l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE) &&
                    l.samples == kGreySamples && (l.bits == kByteSample || l.bits == kBitSample);
  const bool rgb = l.photometric == PHOTOMETRIC_RGB && l.samples == kRgbSamples && l.bits == kByteSample;
  return grey || rgb;
}

// One stored row as 8-bit samples: bits spread to black and white, and
// grey turned so that 0 is black.
void toSamples(const Layout& l, const std::uint8_t* stored, std::vector<std::uint8_t>& row) {
  const bool inverted = l.photometric == PHOTOMETRIC_MINISWHITE;
  if (l.bits == kBitSample) {
    for (std::uint32_t x = 0; x < l.width; ++x) {
      // The leftmost pixel is a byte's highest bit: x = 10 is in byte 1, shifted down by 5.
      const bool set = (stored[x / kBitsPerByte] >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1u;
      // With black as 0 a set bit is white; with white as 0 a set bit is black.
      row[x] = set != inverted ? kWhite : 0;
    }
  } else if (inverted) {
    for (std::uint32_t x = 0; x < l.width; ++x) row[x] = static_cast<std::uint8_t>(kWhite - stored[x]);
  }
}

}  // namespace

bool tiffReducedImage(int fd, int index, int width, int height, int factor, Bitmap& out) {
  // Declared before the handle and so destroyed after it, because libtiff may still report to it
  // while closing.
  std::string message;
  TiffOnDescriptor file = openTiffDescriptor(fd, message);
  TIFF* tiff = file.tiff.get();
  Layout l;
  if (!tiff || index < 0 || !TIFFSetDirectory(tiff, static_cast<tdir_t>(index)) || !readableLayout(tiff, l) ||
      l.width != static_cast<std::uint32_t>(width) || l.height != static_cast<std::uint32_t>(height) || !message.empty())
    return false;
  const tmsize_t rowBytes = TIFFScanlineSize(tiff);
  const tmsize_t stripBytes = TIFFStripSize(tiff);
  // A strip buffer smaller than its rows would let the row pointers below run past its end.
  if (rowBytes <= 0 || stripBytes < rowBytes * static_cast<tmsize_t>(l.rowsPerStrip)) return false;
  const int channels = l.samples;
  // Such rows already have the form the reduction takes, so they are passed on from the strip
  // without a copy.
  const bool direct = l.bits == kByteSample && l.photometric != PHOTOMETRIC_MINISWHITE;
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripBytes));
  std::vector<std::uint8_t> row(direct ? 0 : l.width);
  BlockReduction reduction(width, height, factor);
  for (std::uint32_t y = 0; y < l.height; y += l.rowsPerStrip) {
    // The last strip may be shorter: with 100 rows at 16 to a strip, the one starting at row 96
    // holds 4.
    const std::uint32_t rows = std::min(l.rowsPerStrip, l.height - y);
    const tmsize_t wanted = rowBytes * static_cast<tmsize_t>(rows);
    if (TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, y, 0), strip.data(), wanted) != wanted || !message.empty())
      return false;
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint8_t* stored = strip.data() + static_cast<std::size_t>(rowBytes) * r;
      if (direct) {
        reduction.addSamples({stored, static_cast<std::size_t>(rowBytes)}, channels);
      } else {
        toSamples(l, stored, row);
        reduction.addSamples(row, channels);
      }
    }
  }
  if (!reduction.complete()) return false;
  out = reduction.take();
  return true;
}

}  // namespace suite::imageio::detail
