// A phone photo as a camera stores it: the pixels turned a quarter, with
// Exif (or TIFF) orientation 6 saying how to show them. Its upright picture
// is red on the left and blue on the right, wider than tall, so that a
// result can be told upright from sideways by its shape and colours.
#pragma once

#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/Orientation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace suite::imageio::test {

inline constexpr int kPhotoWidth = 48;   // upright
inline constexpr int kPhotoHeight = 32;  // upright
inline constexpr int kCameraTurn = 6;    // shown turned a quarter clockwise
// The orientation that undoes kCameraTurn: the upright picture turned by it
// is what the camera stores.
inline constexpr int kCameraTurnUndone = 8;

inline Bitmap uprightPhoto() {
  Bitmap b{kPhotoWidth, kPhotoHeight, std::vector<std::uint32_t>(std::size_t(kPhotoWidth) * kPhotoHeight)};
  for (int y = 0; y < kPhotoHeight; ++y)
    for (int x = 0; x < kPhotoWidth; ++x)
      b.pixels[std::size_t(y) * kPhotoWidth + x] = x < kPhotoWidth / 2 ? 0xffd02020u : 0xff2020d0u;
  return b;
}

// Writes the photo as stored with orientation 6 (JPEG or TIFF, by the name's
// extension), one image for every page asked.
inline std::string writeTurnedPhoto(const std::string& path, int pages = 1) {
  files::makeFolders(files::parentPath(path));
  const std::vector<Bitmap> stored(static_cast<std::size_t>(pages), turnUpright(uprightPhoto(), kCameraTurnUndone));
  WriteOptions write;
  write.orientation = kCameraTurn;
  write.quality = 95;
  return writeImages(path, stored, write) ? path : std::string();
}

// Whether a picture shows the photo upright: its shape, red on the left and
// blue on the right (within what a lossy format changes).
inline bool showsPhotoUpright(const Bitmap& b) {
  if (b.width < 2 || b.height < 2 || b.width <= b.height) return false;
  const auto at = [&](int x, int y) { return b.pixels[std::size_t(y) * b.width + x]; };
  const auto red = [](std::uint32_t p) { return int((p >> 16) & 0xff) - int(p & 0xff) > 100; };
  const auto blue = [](std::uint32_t p) { return int(p & 0xff) - int((p >> 16) & 0xff) > 100; };
  return red(at(b.width / 8, b.height / 2)) && blue(at(b.width * 7 / 8, b.height / 2));
}

// Whether an image of a written file shows the photo upright, turned as
// the file says.
inline bool fileShowsPhotoUpright(const std::string& path, int index = 0) {
  auto source = ImageSource::open(path);
  auto shown = source ? source->uprightImage(index) : std::nullopt;
  return shown && showsPhotoUpright(*shown);
}

}  // namespace suite::imageio::test
