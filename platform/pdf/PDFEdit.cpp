#include "platform/pdf/PDFEdit.h"
#include "platform/pdf/PdfFileLayout.h"
#include "platform/pdf/FontSubset.h"
#include "platform/pdf/PendingFile.h"


#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace suite::pdf {

using detail::fail;
using detail::PendingFile;

namespace {

// The samples of a bitmap laid on white: one byte a pixel when `grey`,
// else three.
std::string samplesOf(const Bitmap& img, bool grey) {
  std::string out;
  out.resize(img.pixels.size() * (grey ? 1 : 3));
  for (std::size_t k = 0; k < img.pixels.size(); ++k) {
    const std::uint32_t px = img.pixels[k];
    const unsigned a = px >> 24;
    const auto over = [a](unsigned c) { return static_cast<char>((c * a + 255 * (255 - a) + 127) / 255); };
    if (grey) {
      out[k] = over(px & 0xff);
    } else {
      out[3 * k] = over((px >> 16) & 0xff);
      out[3 * k + 1] = over((px >> 8) & 0xff);
      out[3 * k + 2] = over(px & 0xff);
    }
  }
  return out;
}

// True when every pixel is opaque grey, so one channel keeps it whole.
bool isGrey(const Bitmap& img) {
  for (std::uint32_t px : img.pixels) {
    const unsigned r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
    if ((px >> 24) != 0xff || r != g || g != b) return false;
  }
  return true;
}

bool deflate(const std::string& in, std::string* out) {
  uLongf packedSize = compressBound(static_cast<uLong>(in.size()));
  out->assign(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out->data()), &packedSize, reinterpret_cast<const Bytef*>(in.data()),
                static_cast<uLong>(in.size()), Z_BEST_SPEED) != Z_OK)
    return false;
  out->resize(packedSize);
  return true;
}

// A TIFF held in memory, for libtiff's client interface.
struct MemoryTiff {
  std::string data;
  std::size_t pos = 0;

  static tsize_t read(thandle_t h, tdata_t buf, tsize_t n) {
    auto* m = static_cast<MemoryTiff*>(h);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), m->data.size() - std::min(m->pos, m->data.size()));
    std::memcpy(buf, m->data.data() + m->pos, count);
    m->pos += count;
    return static_cast<tsize_t>(count);
  }
  static tsize_t write(thandle_t h, tdata_t buf, tsize_t n) {
    auto* m = static_cast<MemoryTiff*>(h);
    const auto count = static_cast<std::size_t>(n);
    if (m->pos + count > m->data.size()) m->data.resize(m->pos + count);
    std::memcpy(m->data.data() + m->pos, buf, count);
    m->pos += count;
    return n;
  }
  static toff_t seek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<MemoryTiff*>(h);
    const std::size_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->data.size() : 0;
    m->pos = base + static_cast<std::size_t>(off);
    return m->pos;
  }
  static int close(thandle_t) { return 0; }
  static toff_t size(thandle_t h) { return static_cast<MemoryTiff*>(h)->data.size(); }
  static int map(thandle_t, tdata_t*, toff_t*) { return 0; }
  static void unmap(thandle_t, tdata_t, toff_t) {}

  TIFF* open(const char* mode) {
    pos = 0;
    return TIFFClientOpen("memory", mode, this, read, write, seek, close, size, map, unmap);
  }
};

// True when every pixel is opaque black or white: a scan of one bit a pixel.
bool isBilevel(const Bitmap& img) {
  for (std::uint32_t px : img.pixels)
    if (px != 0xff000000u && px != 0xffffffffu) return false;
  return true;
}

// The pixels of a black-and-white bitmap coded as CCITT Group 4 (one strip,
// 1 for black), by libtiff.
bool g4Encode(const Bitmap& img, std::string* out) {
  MemoryTiff file;
  {
    TIFF* tif = file.open("w");
    if (!tif) return false;
    const std::unique_ptr<TIFF, void (*)(TIFF*)> closer(tif, TIFFClose);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(img.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(img.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(img.height));
    std::vector<unsigned char> row((static_cast<std::size_t>(img.width) + 7) / 8);
    for (int y = 0; y < img.height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      const std::uint32_t* px = img.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width);
      for (int x = 0; x < img.width; ++x)
        if (px[x] == 0xff000000u) row[static_cast<std::size_t>(x) / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      if (TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
    }
    if (!TIFFWriteDirectory(tif)) return false;
  }
  TIFF* tif = file.open("r");
  if (!tif) return false;
  const std::unique_ptr<TIFF, void (*)(TIFF*)> closer(tif, TIFFClose);
  if (TIFFNumberOfStrips(tif) != 1) return false;
  const tmsize_t length = static_cast<tmsize_t>(TIFFRawStripSize(tif, 0));
  if (length <= 0) return false;
  out->assign(static_cast<std::size_t>(length), '\0');
  return TIFFReadRawStrip(tif, 0, out->data(), length) == length;
}

// The image XObject of a bitmap in its own depth: black-and-white as CCITT
// Group 4, grey as one 8-bit channel, anything else as RGB, both Flate.
// Empty when it cannot be coded.
std::string imageObjectOf(const Bitmap& img) {
  const std::string head =
      "<< /Type /XObject /Subtype /Image /Width " + std::to_string(img.width) + " /Height " + std::to_string(img.height);
  std::string packed;
  if (isBilevel(img) && g4Encode(img, &packed))
    return head + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns " +
           std::to_string(img.width) + " /Rows " + std::to_string(img.height) + " /BlackIs1 false >> /Length " +
           std::to_string(packed.size()) + " >>\nstream\n" + packed + "\nendstream";
  const bool grey = isGrey(img);
  if (!deflate(samplesOf(img, grey), &packed)) return {};
  return head + " /ColorSpace " + (grey ? "/DeviceGray" : "/DeviceRGB") +
         " /BitsPerComponent 8 /Filter /FlateDecode /Length " + std::to_string(packed.size()) + " >>\nstream\n" +
         packed + "\nendstream";
}

bool hasPixels(const Bitmap& img) {
  return img.width >= 1 && img.height >= 1 &&
         img.pixels.size() == static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
}

// The file on disk holds every byte handed to it.
PendingFile::Verifier sizeIs(std::size_t bytes) {
  return [bytes](const std::string& temporary, std::string* why) {
    struct stat st{};
    if (::stat(temporary.c_str(), &st) != 0 || static_cast<std::size_t>(st.st_size) != bytes) {
      *why = "fewer bytes on disk than written";
      return false;
    }
    return true;
  };
}

bool writeWhole(const std::string& dest, const std::string& out, Error* error) {
  PendingFile pending(dest);
  if (!pending.file()) {
    fail(error, ErrorCode::writeFailed, "cannot create a file beside " + dest + ": " + pending.error(),
         pending.errorNumber());
    return false;
  }
  if (std::fwrite(out.data(), 1, out.size(), pending.file()) != out.size()) {
    fail(error, ErrorCode::writeFailed, "cannot write " + dest + ": " + std::strerror(errno), errno);
    return false;
  }
  if (!pending.commit(sizeIs(out.size()))) {
    fail(error, ErrorCode::writeFailed, "cannot write " + dest + ": " + pending.error(), pending.errorNumber());
    return false;
  }
  return true;
}

}  // namespace

bool writeImagePages(const std::string& dest, std::span<const ImagePage> pages, Error* error) {
  if (pages.empty()) {
    fail(error, ErrorCode::writeFailed, "no pages to write");
    return false;
  }
  // Objects: 1 catalog, 2 page tree, then per page: page, contents, image.
  std::vector<std::string> objects(2 + 3 * pages.size());
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int pageObj = static_cast<int>(3 + 3 * i);
    kids += std::to_string(pageObj) + " 0 R ";
    const ImagePage& p = pages[i];
    const Bitmap& img = p.image;
    if (img.width < 1 || img.height < 1 ||
        img.pixels.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height)) {
      fail(error, ErrorCode::writeFailed, "a picture has no pixels");
      return false;
    }
    std::string image = imageObjectOf(img);
    if (image.empty()) {
      fail(error, ErrorCode::writeFailed, "the picture could not be compressed");
      return false;
    }
    const double dx = p.dpiWidth > 0 ? p.dpiWidth : 72.0;
    const double dy = p.dpiHeight > 0 ? p.dpiHeight : 72.0;
    char size[96];
    std::snprintf(size, sizeof size, "%.4f %.4f", img.width * 72.0 / dx, img.height * 72.0 / dy);
    char content[160];
    std::snprintf(content, sizeof content, "q %.4f 0 0 %.4f 0 0 cm /Im0 Do Q\n", img.width * 72.0 / dx,
                  img.height * 72.0 / dy);
    objects[2 + 3 * i] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::string(size) +
                         "] /Resources << /XObject << /Im0 " + std::to_string(pageObj + 2) + " 0 R >> >> /Contents " +
                         std::to_string(pageObj + 1) + " 0 R >>";
    objects[3 + 3 * i] = "<< /Length " + std::to_string(std::strlen(content)) + " >>\nstream\n" + content + "endstream";
    objects[4 + 3 * i] = std::move(image);
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";

  return writeWhole(dest, layOutPdfFile(objects, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"), error);
}

namespace {

constexpr double kFixedPageWidth = 595;
constexpr double kFixedPageHeight = 770;
constexpr double kMargin = 10;
constexpr double kPointsPerInch = 72;

double resolutionOrDefault(double dpi) { return std::isfinite(dpi) && dpi > 0 ? dpi : kPointsPerInch; }
// The hidden font's ascent and descent, per 1000 units; with them a glyph's
// line height equals its font size.
constexpr int kAscent = 800;
constexpr int kDescent = -200;

// The code points of a UTF-8 string, none when it is malformed or holds a
// character outside the basic multilingual plane (the font's codes are 16-bit).
std::vector<std::uint16_t> bmpCodes(std::string_view s) {
  std::vector<std::uint16_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = 0;
    int more = 0;
    if (c < 0x80) cp = c;
    else if ((c & 0xe0) == 0xc0) cp = c & 0x1f, more = 1;
    else if ((c & 0xf0) == 0xe0) cp = c & 0x0f, more = 2;
    else return {};
    if (i + static_cast<std::size_t>(more) >= s.size()) return {};
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xc0) != 0x80) return {};
      cp = (cp << 6) | (d & 0x3f);
    }
    if (cp == 0 || (cp >= 0xd800 && cp <= 0xdfff)) return {};
    out.push_back(static_cast<std::uint16_t>(cp));
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
}

std::string fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string t(buf);
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

std::string hex4(std::uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

std::string toUnicodeCMap(const std::set<std::uint16_t>& codes) {
  std::string m =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::uint16_t> list(codes.begin(), codes.end());
  for (std::size_t i = 0; i < list.size(); i += 100) {
    const std::size_t n = std::min<std::size_t>(100, list.size() - i);
    m += std::to_string(n) + " beginbfchar\n";
    for (std::size_t k = i; k < i + n; ++k) m += "<" + hex4(list[k]) + "> <" + hex4(list[k]) + ">\n";
    m += "endbfchar\n";
  }
  m += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return m;
}

std::string streamObject(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

}  // namespace

double pageZoomScale(int sizeOption, int imageWidth, int imageHeight) {
  if (sizeOption != 1 || imageWidth < 1 || imageHeight < 1) return 1.0;
  return imageWidth > imageHeight ? kFixedPageWidth / imageWidth : kFixedPageHeight / imageHeight;
}

bool writeSearchablePage(const std::string& dest, const SearchablePage& page, std::size_t* skippedChars,
                         Error* error) {
  if (skippedChars) *skippedChars = 0;
  const Bitmap& img = page.image;
  const bool passJpeg = !page.jpegData.empty();
  if (passJpeg ? (img.width < 1 || img.height < 1 || (page.jpegComponents != 1 && page.jpegComponents != 3))
               : !hasPixels(img)) {
    fail(error, ErrorCode::writeFailed, "the page image has no pixels");
    return false;
  }
  // The view the page is drawn in, flipped: origin top left, y downward.
  // Size option 1 fits the image into the fixed view; any other lays it out
  // at its own size, its pixels measured by its resolution.
  const double fitted = pageZoomScale(page.sizeOption, img.width, img.height);
  const double zoomX = page.sizeOption == 1 ? fitted : kPointsPerInch / resolutionOrDefault(page.dpiWidth);
  const double zoomY = page.sizeOption == 1 ? fitted : kPointsPerInch / resolutionOrDefault(page.dpiHeight);
  const double viewW = page.sizeOption == 0 ? img.width * zoomX : kFixedPageWidth;
  const double viewH = page.sizeOption == 0 ? img.height * zoomY : kFixedPageHeight;
  // The paper is the view's size; the view is fitted inside the margins and
  // centred. A scan on a page of its own size is the page itself, edge to
  // edge, so it keeps its resolution (a 300-dpi Letter scan stays a Letter
  // page of 300-dpi pixels); typeset text keeps its margins.
  const double paperW = viewW, paperH = viewH;
  const double margin = page.sizeOption == 0 && page.textMode != 1 ? 0 : kMargin;
  const double fit = std::min((paperW - 2 * margin) / viewW, (paperH - 2 * margin) / viewH);
  const double scale = fit > 0 ? fit : 1.0;
  const double offX = (paperW - scale * viewW) / 2;
  const double offY = (paperH - scale * viewH) / 2;

  // Page content in view units with y upward: (x, viewH - y) of the view.
  std::string content = "q " + fmt(scale) + " 0 0 " + fmt(scale) + " " + fmt(offX) + " " + fmt(offY) + " cm\n";
  const std::string imageMatrix = fmt(img.width * zoomX) + " 0 0 " + fmt(img.height * zoomY) + " 0 " +
                                  fmt(viewH - img.height * zoomY) + " cm";

  std::set<std::uint16_t> used;
  std::size_t skipped = 0;
  if (page.textMode == 1 || page.textMode == 2) {
    std::string text = page.textMode == 2 ? "BT 3 Tr\n" : "BT 0 Tr 0 g\n";
    bool any = false;
    for (std::size_t i = 0; i < page.chars.size(); ++i) {
      const PageChar& ch = page.chars[i];
      const PixelRect& r = ch.box;
      const std::vector<std::uint16_t> codes = bmpCodes(ch.text);
      if (codes.empty() || r.bottom <= r.top || r.right <= r.left) {
        ++skipped;
        continue;
      }
      // A character's run reaches the next one of its line across a gap
      // narrower than a word space (a quarter of the line's height: about
      // the narrowest word space, a quarter em, less nothing for the side
      // bearings), so a word's run covers the word's box and only the gaps
      // between words come out as spaces.
      int right = r.right;
      if (i + 1 < page.chars.size()) {
        const PixelRect& n = page.chars[i + 1].box;
        if (n.top == r.top && n.bottom == r.bottom && n.left >= r.right &&
            (n.left - r.right) * 4 < r.bottom - r.top)
          right = n.left;
      }
      const double size = (r.bottom - r.top) * zoomY;
      const double width = (right - r.left) * zoomX;
      // Each glyph advances 1000 units, so the run of the character's codes
      // is stretched to cover its box exactly.
      const double stretch = 100.0 * width / (size * static_cast<double>(codes.size()));
      const double baseline = viewH - r.bottom * zoomY - kDescent / 1000.0 * size;
      text += "/F1 " + fmt(size) + " Tf " + fmt(stretch) + " Tz 1 0 0 1 " + fmt(r.left * zoomX) + " " +
              fmt(baseline) + " Tm <";
      for (std::uint16_t c : codes) {
        text += hex4(c);
        used.insert(c);
      }
      text += "> Tj\n";
      any = true;
    }
    text += "ET\n";
    if (any) content += text;
  }
  if (page.textMode == 1) {
    for (const PixelRect& r : page.pictures) {
      if (r.bottom <= r.top || r.right <= r.left) continue;
      content += "q " + fmt(r.left * zoomX) + " " + fmt(viewH - r.bottom * zoomY) + " " +
                 fmt((r.right - r.left) * zoomX) + " " + fmt((r.bottom - r.top) * zoomY) + " re W n " + imageMatrix +
                 " /Im0 Do Q\n";
    }
  } else {
    content += "q " + imageMatrix + " /Im0 Do Q\n";
  }
  content += "Q\n";

  std::string imageObj;
  if (passJpeg) {
    imageObj = streamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(img.width) + " /Height " +
                                std::to_string(img.height) + " /ColorSpace " +
                                (page.jpegComponents == 1 ? "/DeviceGray" : "/DeviceRGB") +
                                " /BitsPerComponent 8 /Filter /DCTDecode",
                            page.jpegData);
  } else {
    imageObj = imageObjectOf(img);
    if (imageObj.empty()) {
      fail(error, ErrorCode::writeFailed, "the picture could not be compressed");
      return false;
    }
  }

  // Objects: 1 catalog, 2 pages, 3 page, 4 contents, 5 image, then the font:
  // 6 Type0, 7 CID font, 8 descriptor, 9 ToUnicode and, with the face
  // embedded, 10 the map of codes to its glyphs and 11 the subset itself.
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  const bool withFont = !used.empty();
  objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + fmt(paperW) + " " + fmt(paperH) +
                    "] /Resources << /XObject << /Im0 5 0 R >>" + (withFont ? " /Font << /F1 6 0 R >>" : "") +
                    " >> /Contents 4 0 R >>");
  objects.push_back(streamObject("", content));
  objects.push_back(std::move(imageObj));
  if (withFont) {
    // Codes are code points; each glyph advances 1000 units whatever the
    // face, so the runs keep the boxes the content stream stretched them to.
    const std::optional<FontSubset> face = subsetFont(page.fontFamily, used);
    std::string packedMap, packedFont;
    const bool embed = face && deflate(face->cidToGid, &packedMap) && deflate(face->program, &packedFont);
    const std::string name = "/" + (embed ? face->baseFont : std::string("SuiteHiddenText"));
    objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                      " /Encoding /Identity-H /DescendantFonts [7 0 R] /ToUnicode 9 0 R >>");
    objects.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                      "/FontDescriptor 8 0 R /DW 1000 /CIDToGIDMap " +
                      (embed ? "10 0 R" : "/Identity") + " >>");
    objects.push_back("<< /Type /FontDescriptor /FontName " + name + " /Flags 4 /FontBBox [0 " +
                      std::to_string(kDescent) + " 1000 " + std::to_string(kAscent) + "] /ItalicAngle 0 /Ascent " +
                      std::to_string(kAscent) + " /Descent " + std::to_string(kDescent) + " /CapHeight 700 /StemV 80" +
                      (embed ? " /FontFile2 11 0 R" : "") + " >>");
    objects.push_back(streamObject("", toUnicodeCMap(used)));
    if (embed) {
      objects.push_back(streamObject("/Filter /FlateDecode", packedMap));
      objects.push_back(streamObject("/Length1 " + std::to_string(face->program.size()) + " /Filter /FlateDecode",
                                     packedFont));
    }
  }
  if (skippedChars) *skippedChars = skipped;
  return writeWhole(dest, layOutPdfFile(objects, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"), error);
}

}  // namespace suite::pdf
