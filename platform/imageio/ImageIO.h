// Reading and writing image files through the system's image library
// (ImageMagick's MagickCore): the image count of a file, the pixel size,
// resolution and orientation of each image, upright thumbnails bounded by a
// maximum pixel size, whole images, and writing images in a chosen format.
//
// Only the raster formats listed by supportedFormats() are read or written;
// anything else (vector, script or text formats the library could also
// interpret) is refused with ErrorCode::unsupportedFormat. The format is taken
// from the file's first bytes, and from the name's extension only when the
// bytes tell nothing. Paths are used as plain file names: nothing in them is
// interpreted by the image library.
//
// Memory and size limits are set in code (setResourceLimits); an image over a
// limit gives ErrorCode::tooLarge. Everything here may be called from any
// thread; separate sources may be used on separate threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace suite::imageio {

enum class ErrorCode {
  none = 0,
  notFound,           // no file at the path
  unreadable,         // the file cannot be opened or read (a folder, no permission)
  unsupportedFormat,  // not one of the supported raster formats
  corrupt,            // the data cannot be decoded
  tooLarge,           // over a resource limit
  badIndex,           // no image at that index
  writeFailed,        // the file cannot be encoded or written
};

struct Error {
  ErrorCode code = ErrorCode::none;
  std::string message;
  // The file system's error (an OSErr) when writing the file itself failed;
  // 0 otherwise.
  int fileSystemError = 0;
  explicit operator bool() const { return code != ErrorCode::none; }
};

// Pixels row by row from the top, each 0xAARRGGBB, not premultiplied.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// How an image's samples are stored (TIFF; JPEG for every JPEG file).
// asDefault: unknown, or the format's only way.
enum class Compression { asDefault, none, lzw, packBits, group3, group4, jpeg, deflate };

struct ImageProperties {
  // As stored in the file, before the orientation is applied.
  int pixelWidth = 0;
  int pixelHeight = 0;
  // Dots per inch; nothing when the file states no resolution with a unit.
  std::optional<double> dpiWidth;
  std::optional<double> dpiHeight;
  // The Exif/TIFF orientation 1..8 (1: upright).
  int orientation = 1;
  bool hasAlpha = false;
  // Bits of each sample as stored (1, 8, 16, ...).
  int bitsPerSample = 0;
  // Whether the file stores grey levels (one colour sample per pixel).
  bool grey = false;
  Compression compression = Compression::asDefault;
  // The quality 1..100 a lossy image was encoded at, as its quantisation
  // tables tell (JPEG); 0 when unknown or lossless.
  int quality = 0;
};

// Resource limits of the image library. A value of 0 leaves that limit as the
// system's configuration sets it; the system configuration may also cap a
// value set here.
struct ResourceLimits {
  std::uint64_t memoryBytes = 256ull << 20;
  std::uint64_t mapBytes = 512ull << 20;
  std::uint64_t diskBytes = 1ull << 30;
  std::uint64_t areaPixels = 128ull << 20;  // width x height of one image
  std::uint64_t width = 16384;
  std::uint64_t height = 16384;
  std::uint64_t listLength = 10000;  // images in one file
  // Threads one decode may use. Callers already decode on their own threads.
  std::uint64_t threads = 1;
};

// The defaults above are in force before the first call of anything here.
void setResourceLimits(const ResourceLimits& limits);
ResourceLimits resourceLimits();

// The format names read and written ("JPEG", "PNG", "TIFF", ...).
std::vector<std::string> supportedFormats();

// Whether a format name (any case) is one of JPEG's: a format taken from a
// path's extension is "JPG" (or "JPE", ...) where the file's contents say
// "JPEG".
bool isJpegFormat(const std::string& format);

// An opened image file: its format, image count and properties are read
// (without decoding pixels) when it is opened; pixels are decoded on request
// from the same file, even if its path has been replaced since.
class ImageSource {
 public:
  static std::unique_ptr<ImageSource> open(const std::string& path, Error* error = nullptr);
  ~ImageSource();
  ImageSource(const ImageSource&) = delete;
  ImageSource& operator=(const ImageSource&) = delete;

  // The format name, one of supportedFormats().
  const std::string& format() const { return format_; }
  // Number of images (pages, frames) in the file; at least 1.
  int count() const { return static_cast<int>(properties_.size()); }
  std::optional<ImageProperties> properties(int index, Error* error = nullptr) const;

  // The image as stored (orientation not applied).
  std::optional<Bitmap> image(int index, Error* error = nullptr) const;
  // The image as stored, reduced by whole blocks of factor x factor pixels:
  // ceil(width / factor) x ceil(height / factor) pixels, each the mean of its
  // block (fewer pixels at the right and bottom edges). A factor below 2
  // gives image(). For showing a large picture at a fraction of its size
  // without ever holding its full pixels: the common TIFF pages are reduced
  // as their rows are decoded, and the common JPEGs decoded by libjpeg at a
  // fraction of their size and averaged to the same size (near the exact
  // means, not always equal to them); other files are decoded whole first.
  std::optional<Bitmap> reducedImage(int index, int factor, Error* error = nullptr) const;
  // The image turned upright by its orientation, as it is to be shown and
  // printed (width and height swapped for orientations 5 to 8).
  std::optional<Bitmap> uprightImage(int index, Error* error = nullptr) const;
  // A thumbnail made from the full image, turned upright by its orientation,
  // with the image's proportions and its longer side equal to maxPixelSize
  // (never larger than the image itself). A size below 1 gives badIndex.
  std::optional<Bitmap> thumbnail(int index, int maxPixelSize, Error* error = nullptr) const;
  // The upright image resampled to exactly width x height (its upright
  // sides): areas averaged where it shrinks, Lanczos where it grows. A JPEG
  // at least that large is decoded by libjpeg at the smallest of its reduced
  // scales that still covers the size, so printing a photo into a cell costs
  // a fraction of its whole decode; anything else is decoded whole. A size
  // below 1 gives badIndex.
  std::optional<Bitmap> sizedImage(int index, int width, int height, Error* error = nullptr) const;

 private:
  ImageSource(int fd, std::string path, std::string format, std::vector<ImageProperties> properties);
  int fd_;
  std::string path_;
  std::string format_;
  std::vector<ImageProperties> properties_;
};

struct WriteOptions {
  // A name of supportedFormats(); empty: from the path's extension.
  std::string format;
  // Stored as pixels per inch when given.
  std::optional<double> dpiWidth;
  std::optional<double> dpiHeight;
  // 1..100 for the lossy formats; 0: the library's default.
  int quality = 0;
  // JPEG: colour kept at every pixel instead of at every other one across and
  // down, so that thin coloured strokes keep their edges (the file grows).
  bool fullChroma = false;
  // The Exif/TIFF orientation 1..8 recorded with each image (where the format
  // keeps one); the pixels are written as given.
  int orientation = 1;
  // How the pixels are stored. asGiven: as the library finds best for them;
  // rgb: three 8-bit samples even where all pixels are grey; grey: one 8-bit
  // sample from the red channel; bilevel: one bit, white where the red
  // channel is 128 or more. A format without one-bit images (JPEG) stores
  // the black and white pixels as 8-bit grey.
  enum class Colour { asGiven, rgb, grey, bilevel };
  Colour colour = Colour::asGiven;
  // TIFF compression; the others ignore it. group3 and group4 store the
  // image as one bit.
  using Compression = suite::imageio::Compression;
  Compression compression = Compression::asDefault;
  // Per image (a TIFF's pages): where given, over `colour` and `compression`.
  std::vector<Colour> colours;
  std::vector<Compression> compressions;
};

// Writes the images to the path (several only where the format holds several
// images, e.g. TIFF, GIF). The file is written whole to a temporary file and
// renamed over the path.
bool writeImages(const std::string& path, std::span<const Bitmap> images, const WriteOptions& options = {},
                 Error* error = nullptr);
bool writeImage(const std::string& path, const Bitmap& image, const WriteOptions& options = {},
                Error* error = nullptr);

}  // namespace suite::imageio
