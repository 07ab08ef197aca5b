#include "platform/imageio/TiffPages.h"

#include "platform/imageio/TiffOpen.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace suite::imageio {

namespace {

// Samples this wide or narrower read the same in either byte order.
constexpr std::uint16_t kByteBits = 8;

using detail::openTiff;
using detail::TiffHandle;

bool fail(Error* error, ErrorCode code, const std::string& message) {
  if (error) {
    error->code = code;
    error->message = message;
  }
  return false;
}

// The tags of the current directory of `in` that say how its stored data
// are to be read and what the page is, set on `out`'s current directory.
// The compression goes first: the codec's own tags (predictor, JPEG tables)
// exist only once it is set.
void copyTags(TIFF* in, TIFF* out) {
  auto copy16 = [&](ttag_t tag) {
    std::uint16_t v = 0;
    if (TIFFGetField(in, tag, &v)) TIFFSetField(out, tag, v);
  };
  auto copy32 = [&](ttag_t tag) {
    std::uint32_t v = 0;
    if (TIFFGetField(in, tag, &v)) TIFFSetField(out, tag, v);
  };
  auto copyFloat = [&](ttag_t tag) {
    float v = 0;
    if (TIFFGetField(in, tag, &v)) TIFFSetField(out, tag, static_cast<double>(v));
  };
  auto copyPair = [&](ttag_t tag) {
    std::uint16_t a = 0, b = 0;
    if (TIFFGetField(in, tag, &a, &b)) TIFFSetField(out, tag, a, b);
  };
  auto copyText = [&](ttag_t tag) {
    const char* v = nullptr;
    if (TIFFGetField(in, tag, &v) && v) TIFFSetField(out, tag, v);
  };
  auto copyBytes = [&](ttag_t tag) {
    std::uint32_t count = 0;
    const void* v = nullptr;
    if (TIFFGetField(in, tag, &count, &v) && v) TIFFSetField(out, tag, count, v);
  };
  for (ttag_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH}) copy32(tag);
  for (ttag_t tag : {TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_COMPRESSION, TIFFTAG_PHOTOMETRIC,
                     TIFFTAG_PLANARCONFIG, TIFFTAG_FILLORDER, TIFFTAG_ORIENTATION, TIFFTAG_RESOLUTIONUNIT,
                     TIFFTAG_THRESHHOLDING, TIFFTAG_MINSAMPLEVALUE, TIFFTAG_MAXSAMPLEVALUE, TIFFTAG_SAMPLEFORMAT,
                     TIFFTAG_PREDICTOR, TIFFTAG_YCBCRPOSITIONING, TIFFTAG_INKSET})
    copy16(tag);
  if (TIFFIsTiled(in)) {
    for (ttag_t tag : {TIFFTAG_TILEWIDTH, TIFFTAG_TILELENGTH}) copy32(tag);
  } else {
    copy32(TIFFTAG_ROWSPERSTRIP);
  }
  for (ttag_t tag : {TIFFTAG_SUBFILETYPE, TIFFTAG_GROUP3OPTIONS, TIFFTAG_GROUP4OPTIONS}) copy32(tag);
  for (ttag_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION, TIFFTAG_XPOSITION, TIFFTAG_YPOSITION}) copyFloat(tag);
  for (ttag_t tag : {TIFFTAG_PAGENUMBER, TIFFTAG_YCBCRSUBSAMPLING, TIFFTAG_HALFTONEHINTS}) copyPair(tag);
  for (ttag_t tag : {TIFFTAG_ARTIST, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE, TIFFTAG_MODEL, TIFFTAG_SOFTWARE,
                     TIFFTAG_DATETIME, TIFFTAG_HOSTCOMPUTER, TIFFTAG_PAGENAME, TIFFTAG_DOCUMENTNAME, TIFFTAG_COPYRIGHT})
    copyText(tag);
  for (ttag_t tag : {TIFFTAG_JPEGTABLES, TIFFTAG_ICCPROFILE, TIFFTAG_XMLPACKET, TIFFTAG_PHOTOSHOP}) copyBytes(tag);
  {
    std::uint16_t count = 0;
    const std::uint16_t* types = nullptr;
    if (TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &count, &types) && types) TIFFSetField(out, TIFFTAG_EXTRASAMPLES, count, types);
  }
  {
    const float* values = nullptr;
    if (TIFFGetField(in, TIFFTAG_REFERENCEBLACKWHITE, &values) && values)
      TIFFSetField(out, TIFFTAG_REFERENCEBLACKWHITE, values);
  }
  {
    const std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue)
      TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue);
  }
}

// The stored strips (or tiles) of `in`'s current directory written to `out`'s, byte for byte.
bool copyData(TIFF* in, TIFF* out, std::uintmax_t sourceSize) {
  const bool tiled = TIFFIsTiled(in);
  const std::uint32_t count = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
  std::vector<unsigned char> buffer;
  for (std::uint32_t i = 0; i < count; ++i) {
    int error = 0;
    const std::uint64_t size = TIFFGetStrileByteCountWithErr(in, i, &error);
    // A count past the file's end is a damaged directory, never data to read.
    if (error || size > sourceSize) return false;
    buffer.resize(static_cast<std::size_t>(size));
    const tmsize_t n = static_cast<tmsize_t>(size);
    if (n > 0) {
      const tmsize_t read = tiled ? TIFFReadRawTile(in, i, buffer.data(), n) : TIFFReadRawStrip(in, i, buffer.data(), n);
      if (read != n) return false;
    }
    const tmsize_t written = tiled ? TIFFWriteRawTile(out, i, buffer.data(), n) : TIFFWriteRawStrip(out, i, buffer.data(), n);
    if (written != n) return false;
  }
  return true;
}

struct Source {
  TiffHandle tiff;
  std::string message;
  std::uintmax_t size = 0;
};

}  // namespace

bool copyTiffPages(const std::string& target, std::span<const TiffPage> pages, Error* error) {
  if (pages.empty()) return fail(error, ErrorCode::writeFailed, "no pages to write");
  // Each source opened once, whatever number of its pages is copied.
  std::map<std::string, Source> sources;
  bool bigTiff = false;
  for (const TiffPage& page : pages) {
    if (sources.contains(page.path)) continue;
    Source& s = sources[page.path];
    std::error_code ec;
    s.size = std::filesystem::file_size(page.path, ec);
    s.tiff = openTiff(page.path, "r", s.message);
    if (ec || !s.tiff) return fail(error, ec ? ErrorCode::notFound : ErrorCode::corrupt, page.path + ": " + s.message);
    bigTiff = bigTiff || TIFFIsBigTIFF(s.tiff.get());
  }
  TIFF* first = sources.at(pages.front().path).tiff.get();
  const bool bigEndian = TIFFIsBigEndian(first);
  std::string outMessage;
  const std::string mode = std::string("w") + (bigEndian ? "b" : "l") + (bigTiff ? "8" : "");
  TiffHandle out = openTiff(target, mode.c_str(), outMessage);
  if (!out) return fail(error, ErrorCode::writeFailed, target + ": " + outMessage);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const TiffPage& page = pages[i];
    Source& s = sources.at(page.path);
    TIFF* in = s.tiff.get();
    if (page.directory < 0 || !TIFFSetDirectory(in, static_cast<tdir_t>(page.directory)))
      return fail(error, ErrorCode::badIndex, page.path + ": no page " + std::to_string(page.directory + 1));
    std::uint16_t compression = COMPRESSION_NONE, bits = 1;
    TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(in, TIFFTAG_BITSPERSAMPLE, &bits);
    // An old-style JPEG page keeps its data where tags of its own point; its
    // strips alone are no whole page.
    if (compression == COMPRESSION_OJPEG)
      return fail(error, ErrorCode::unsupportedFormat, page.path + ": an old-style JPEG page is not copied as stored");
    if (bits > kByteBits && TIFFIsBigEndian(in) != bigEndian)
      return fail(error, ErrorCode::unsupportedFormat, page.path + ": its samples are stored in the other byte order");
    copyTags(in, out.get());
    // A page that tells its number is told its new place.
    if (std::uint16_t number = 0, total = 0; TIFFGetField(in, TIFFTAG_PAGENUMBER, &number, &total))
      TIFFSetField(out.get(), TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(pages.size()));
    if (!copyData(in, out.get(), s.size))
      return fail(error, ErrorCode::corrupt, page.path + ": page " + std::to_string(page.directory + 1) + ": " +
                                                 (s.message.empty() ? "damaged data" : s.message));
    if (!TIFFWriteDirectory(out.get())) return fail(error, ErrorCode::writeFailed, target + ": " + outMessage);
  }
  // Closing writes what is still buffered: only then is the file whole.
  TIFF* done = out.release();
  TIFFFlush(done);
  const bool flushed = outMessage.empty();
  TIFFClose(done);
  return flushed || fail(error, ErrorCode::writeFailed, target + ": " + outMessage);
}

}  // namespace suite::imageio
