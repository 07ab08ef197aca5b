/*
 * Writes folders of picture files that a scanner backend can serve as pages. One function repeats
 * a single flat grey bitmap as PNG or TIFF, the other makes one noise page whose content depends
 * only on its side. Both make the folder first and do not look at that step's error, so a failure
 * is reported only through writeImage's result.
 */
#include "tools/sanepages/ServedPages.h"

#include "libs/scanhost/UniqueName.h"
#include "platform/imageio/ImageIO.h"

#include <filesystem>
#include <vector>

namespace sanepages {

bool writeGreyPages(const std::string& folder, const GreyPages& pages) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::size_t pixels = static_cast<std::size_t>(pages.width) * static_cast<std::size_t>(pages.height);
  const suite::imageio::Bitmap page{pages.width, pages.height, std::vector<std::uint32_t>(pixels, pages.argb)};
  suite::imageio::WriteOptions o;
  const bool tiff = pages.format == GreyPages::Format::tiff;
  o.format = tiff ? "TIFF" : "PNG";
  // One grey sample per pixel, uncompressed: a default 300 by 400 page holds 120,000 bytes of
  // pixels.
  if (tiff) {
    o.colour = suite::imageio::WriteOptions::Colour::grey;
    o.compression = suite::imageio::Compression::none;
  }
  o.dpiWidth = o.dpiHeight = pages.dotsPerInch;
  for (int i = 0; i < pages.count; ++i)
    if (!suite::imageio::writeImage(folder + "/p" + scanhost::paddedNumber(i) + (tiff ? ".tif" : ".png"), page, o))
      return false;
  return true;
}

bool writeNoisePage(const std::string& folder, int index, int side) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A fixed sequence: the same page for every run.
  constexpr std::uint32_t kMultiplier = 1664525u, kIncrement = 1013904223u;
  constexpr int kGreyShift = 24;
  const std::size_t pixels = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  suite::imageio::Bitmap page{side, side, std::vector<std::uint32_t>(pixels)};
  std::uint32_t seed = 1;
  for (std::uint32_t& p : page.pixels) {
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. The top byte is used
    // because the low bits of such a sequence repeat quickly. The first step gives 1015568748, so
    // grey 60 and pixel 0xFF3C3C3C.
    seed = seed * kMultiplier + kIncrement;
    const std::uint32_t grey = seed >> kGreyShift;
    p = 0xFF000000u | grey << 16 | grey << 8 | grey;
  }
  suite::imageio::WriteOptions o;
  o.format = "PNG";
  return suite::imageio::writeImage(folder + "/p" + scanhost::paddedNumber(index) + ".png", page, o);
}

}  // namespace sanepages
