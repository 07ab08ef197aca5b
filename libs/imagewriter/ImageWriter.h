// Writing one decoded picture in a format named by its uniform type
// identifier, with its resolution and, for the lossy formats, a quality: the
// imaging library's own writers where it has one for the format (they keep
// 1-bit and grey pictures as they are), the system's image library for
// JPEG 2000, OpenEXR, Photoshop, SGI and TGA and for colour GIF, and PDF
// image pages for PDF. Shared by the programs that save pictures.
#pragma once

#include "libs/zelcore/ZelCore.h"
#include "platform/imageio/ImageIO.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace suite::imagewriter {

// The types written; any other identifier is written as JPEG.
inline constexpr std::string_view kJPEG = "public.jpeg";
inline constexpr std::string_view kTIFF = "public.tiff";
inline constexpr std::string_view kPICT = "com.apple.pict";
inline constexpr std::string_view kBMP = "com.microsoft.bmp";
inline constexpr std::string_view kPNG = "public.png";
inline constexpr std::string_view kPDF = "com.adobe.pdf";
inline constexpr std::string_view kGIF = "com.compuserve.gif";
inline constexpr std::string_view kJPEG2000 = "public.jpeg-2000";
inline constexpr std::string_view kOpenEXR = "com.ilm.openexr-image";
inline constexpr std::string_view kTGA = "com.truevision.tga-image";
inline constexpr std::string_view kSGI = "com.sgi.sgi-image";
inline constexpr std::string_view kPhotoshop = "com.adobe.photoshop-image";

// The JPEG quality the programs save with unless told another.
inline constexpr double kDefaultQuality = 0.85;

struct SaveOptions {
  // The horizontal and vertical resolution written into the file.
  double dpiWidth = 72;
  double dpiHeight = 72;
  // 0..1; the lossy formats carry it only when given.
  std::optional<double> quality;
};

// Writes the picture at the path (an absolute path of a file, never a
// folder) in the format of the type. The file is written whole under a
// hidden name beside the path and renamed over it. True when it is there
// whole; on false nothing new is left at the path.
bool writePicture(QX_ZEL_TAG* image, std::string_view uniformType, const std::string& path,
                  const SaveOptions& options);
bool writePicture(const suite::imageio::Bitmap& image, std::string_view uniformType, const std::string& path,
                  const SaveOptions& options);

// An RGB picture (ARGB when some pixel is not opaque) of the imaging
// library from decoded pixels, at the resolution given; nothing when it
// cannot be made.
struct ReleaseRecord {
  void operator()(QX_ZEL_TAG* image) const { qxZelRelease(image); }
};
using Record = std::unique_ptr<QX_ZEL_TAG, ReleaseRecord>;
Record recordFromBitmap(const suite::imageio::Bitmap& image, int dpi);

}  // namespace suite::imagewriter
