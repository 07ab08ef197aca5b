/*
 * Cuts a deskewed image file back to the scan's pixel size around its centre. The properties of
 * both files are compared first, so pixels are decoded only when a cut is needed. The cut then
 * replaces the deskewed file, written with that file's own format, resolution and compression.
 */
#include "apps/ocrrunner/core/OCRPaperSize.h"

#include "apps/ocrrunner/core/OCRLog.h"
#include "platform/imageio/ImageIO.h"

#include <algorithm>
#include <cstddef>

namespace io = suite::imageio;

namespace ocrrunner {

namespace {

// The samples a one-bit image stores.
constexpr int kOneBit = 1;

io::WriteOptions::Colour colourOf(const io::ImageProperties& p) {
  if (p.bitsPerSample == kOneBit) return io::WriteOptions::Colour::bilevel;
  return p.grey ? io::WriteOptions::Colour::grey : io::WriteOptions::Colour::asGiven;
}

}  // namespace

bool keepPaperSize(const std::string& scan, const std::string& deskewed) {
  const auto scanSource = io::ImageSource::open(scan);
  const auto turnedSource = io::ImageSource::open(deskewed);
  const auto paper = scanSource ? scanSource->properties(0) : std::nullopt;
  const auto turned = turnedSource ? turnedSource->properties(0) : std::nullopt;
  if (!paper || !turned) return false;
  // A scan of 2550x3300 whose turned image is 3400x2700 gives a target of 3300x2550. A square
  // counts as upright here.
  int width = paper->pixelWidth, height = paper->pixelHeight;
  // A quarter turn swaps the paper's sides.
  if ((width > height) != (turned->pixelWidth > turned->pixelHeight)) std::swap(width, height);
  if (turned->pixelWidth == width && turned->pixelHeight == height) return true;
  // One side too small is enough to give up: the cut never pads.
  if (turned->pixelWidth < width || turned->pixelHeight < height) return false;
  auto image = turnedSource->image(0);
  // The offsets below rest on the decoded size, so it must match the size the properties gave.
  if (!image || image->width != turned->pixelWidth || image->height != turned->pixelHeight) return false;
  // From 2700x3420 to 2550x3300, left is 75 and top is 60; an odd surplus leaves its extra pixel
  // at the right or bottom.
  const int left = (image->width - width) / 2, top = (image->height - height) / 2;
  io::Bitmap cut{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    const auto from = image->pixels.begin() + static_cast<std::ptrdiff_t>(y + top) * image->width + left;
    std::copy(from, from + width, cut.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  io::WriteOptions o;
  o.format = turnedSource->format();
  o.dpiWidth = turned->dpiWidth;
  o.dpiHeight = turned->dpiHeight;
  o.quality = turned->quality;
  o.colour = colourOf(*turned);
  o.compression = turned->compression;
  io::Error error;
  // Only the cut is needed from here on, so the full-size pixels are freed before the write.
  image.reset();
  if (!io::writeImage(deskewed, cut, o, &error)) {
    ocrLog("The deskewed " + deskewed + " keeps its turned size: " + error.message);
    return false;
  }
  return true;
}

}  // namespace ocrrunner
