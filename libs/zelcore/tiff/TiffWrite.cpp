// One-page TIFF files and pages appended to a multi-page file.
#include "libs/zelcore/QxTiff.h"

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/core/Record.h"
#include "libs/zelcore/tiff/TiffHandle.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace zel::tiff;

namespace {

constexpr OSType kTiffWriteType = 0x54494646;  // 'TIFF'

struct Choice {
  OSType creator = 0;
  uint16_t compression = COMPRESSION_NONE;
  const char* order = "";
};

Choice choiceOf(const QX_SAVE_OPTION_TAG* options) {
  Choice c;
  if (options) {
    c.creator = options->creator;
    uint16_t code;  // the code sits in the field's first two bytes
    std::memcpy(&code, &options->compression, sizeof code);
    c.compression = code;
    c.order = options->option == 1 ? "l" : options->option == 2 ? "b" : "";
  } else {
    tifUtilGetApCreater(&c.creator);
  }
  return c;
}

bool compressionAllowed(uint16_t compression, int16_t mode) {
  return compression == COMPRESSION_NONE || (compression == COMPRESSION_CCITTFAX4 && mode == QX_MODE_BILEVEL);
}

bool usableImage(const QX_ZEL_TAG* image) {
  return image && image->width > 0 && image->height > 0 && image->mode >= QX_MODE_FIRST && image->mode <= QX_MODE_LAST &&
         image->blockTable;
}

// Photometric of a one-sample grey mode: 1 when palette entry 0 has red 0.
uint16_t greyPhotometric(const QX_ZEL_TAG* image) {
  const QX_PALETTE_TAG* p = image->palette;
  return p && p->colors && p->count > 0 && p->colors[0] != 0 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
}

void put16(uint8_t* dst, const uint8_t* storedSample) {  // high byte first -> host order
  const uint16_t v = static_cast<uint16_t>(storedSample[0] << 8 | storedSample[1]);
  std::memcpy(dst, &v, 2);
}

// Tags and rows of one page into an open handle. 0, 1002 for buffers, or
// `rowFailure` when a row cannot be written or read.
int16_t writePage(TIFF* tif, QX_ZEL_TAG* image, uint16_t compression, int16_t rowFailure) {
  const int16_t mode = image->mode;
  const uint32_t w = static_cast<uint32_t>(image->width), h = static_cast<uint32_t>(image->height);
  uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK;
  bool colorMap = false;
  switch (mode) {
    case QX_MODE_BILEVEL: {
      bits = 1;
      // Entry 0 black or white: a grey page; any other colour keeps the palette.
      const QX_PALETTE_TAG* p = image->palette;
      const uint8_t* e = p && p->colors ? p->colors : nullptr;
      if (!e || (e[0] == 0 && e[1] == 0 && e[2] == 0)) photometric = PHOTOMETRIC_MINISBLACK;
      else if (e[0] == 255 && e[1] == 255 && e[2] == 255) photometric = PHOTOMETRIC_MINISWHITE;
      else colorMap = true;
      break;
    }
    case QX_MODE_GRAY16LEVEL:
    case QX_MODE_PAL16: bits = 4; colorMap = true; break;
    case QX_MODE_GRAY256: photometric = greyPhotometric(image) == PHOTOMETRIC_MINISWHITE ? 0 : 1; break;
    case QX_MODE_PAL256: colorMap = true; break;
    case QX_MODE_RGB555:
    case QX_MODE_RGB565:
    case QX_MODE_RGB: samples = 3; photometric = PHOTOMETRIC_RGB; break;
    case QX_MODE_ARGB: samples = 4; photometric = PHOTOMETRIC_RGB; break;
    case QX_MODE_RGB48: bits = 16; samples = 3; photometric = PHOTOMETRIC_RGB; break;
    case QX_MODE_GRAY16BIT: bits = 16; photometric = greyPhotometric(image) == PHOTOMETRIC_MINISWHITE ? 0 : 1; break;
    default: return QX_FILE_ERR_BAD_IMAGE;
  }
  if (colorMap) photometric = PHOTOMETRIC_PALETTE;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  if (mode == QX_MODE_ARGB) {
    // The fourth sample is the record's alpha byte; without this tag readers
    // have to guess what it is.
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t{1}, extra);
  }
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(image->xResolution));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(image->yResolution));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, UINT32_MAX));
  std::vector<uint16_t> map;
  if (colorMap) {
    const size_t n = size_t{1} << bits;
    map.assign(3 * n, 0);
    const QX_PALETTE_TAG* p = image->palette;
    const int count = p && p->colors ? std::min<int>(p->count, static_cast<int>(n)) : 0;
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c) map[c * n + i] = static_cast<uint16_t>(p->colors[3 * i + c] * 257);  // 255 -> 65535
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  // Rows of 8-bit samples, uncompressed, go to the file as whole strips of
  // the rows made in place: the very bytes a strip of scanlines holds,
  // without the library's copy of each (it alters rows of 16-bit samples to
  // the file's byte order, which is left to it).
  const bool rawStrips = compression == COMPRESSION_NONE && bits <= 8;
  const tmsize_t scanline = TIFFScanlineSize(tif);
  uint32_t rowsPerStrip = 0;
  TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, h);
  std::vector<uint8_t> stored, line;
  try {
    stored.assign(uint64_t{w} * 6 + 16, 0);
    // A strip of rows, the last one's room as long as a made row may be.
    line.assign((rawStrips ? static_cast<uint64_t>(scanline) * (rowsPerStrip - 1) : 0) + uint64_t{w} * 6 + 16, 0);
  } catch (const std::bad_alloc&) {
    return QX_MEM_ERR_NO_MEMORY;
  }
  // A record's row of whole bytes is read where it is stored.
  const bool inPlace = zel::bitsPerPixel(mode) >= 8;
  int16_t status = QX_OK;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* s = stored.data();
    uint8_t* storedRow = nullptr;
    if (inPlace ? zel::rowAddress(image, static_cast<int32_t>(y), false, &storedRow) != QX_OK
                : qxZelGetHorLine(image, 0, image->width - 1, static_cast<int32_t>(y), stored.data()) != QX_OK) {
      status = rowFailure;
      break;
    }
    if (inPlace) s = storedRow;
    const uint32_t inStrip = rawStrips ? y % rowsPerStrip : 0;
    uint8_t* d = line.data() + static_cast<size_t>(inStrip) * static_cast<size_t>(scanline);
    switch (mode) {
      case QX_MODE_GRAY16LEVEL:
      case QX_MODE_PAL16: zel::xCopyLine8To4(s, d, image->width); break;
      case QX_MODE_RGB555:
      case QX_MODE_RGB565:
      case QX_MODE_RGB: zel::xPackRecordsTo24(s, d, w); break;
      case QX_MODE_ARGB:
        for (uint32_t x = 0; x < w; ++x) {
          std::memcpy(d + 4 * x, s + 4 * x + 1, 3);
          d[4 * x + 3] = s[4 * x];
        }
        break;
      case QX_MODE_RGB48:
        for (uint32_t i = 0; i < 3 * w; ++i) put16(d + 2 * i, s + 2 * i);
        break;
      case QX_MODE_GRAY16BIT:
        for (uint32_t i = 0; i < w; ++i) put16(d + 2 * i, s + 2 * i);
        break;
      default:  // 1, 4, 5: the stored row as it is
        if (rawStrips) {
          std::memcpy(d, s, static_cast<size_t>(scanline));
        } else {
          if (inPlace) std::memcpy(stored.data(), s, static_cast<size_t>(scanline));
          d = stored.data();
        }
    }
    if (!rawStrips) {
      if (TIFFWriteScanline(tif, d, y, 0) < 0) {
        status = rowFailure;
        break;
      }
    } else if (inStrip + 1 == rowsPerStrip || y + 1 == h) {
      if (TIFFWriteRawStrip(tif, y / rowsPerStrip, line.data(), static_cast<tmsize_t>(inStrip + 1) * scanline) < 0) {
        status = rowFailure;
        break;
      }
    }
  }
  return status;
}

}  // namespace

QX_API int16_t qxSaveTiffFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options) {
  if (!usableImage(image)) return QX_FILE_ERR_BAD_IMAGE;
  const Choice c = choiceOf(options);
  qxUtilDelete(spec);
  if (!qxUtilCreate(spec, c.creator, kTiffWriteType)) return QX_FILE_ERR_CREATE;
  TiffFile file = qxTiffOpenSpec(spec, (std::string("w") + c.order).c_str());
  if (!file) {
    qxUtilDelete(spec);
    return QX_FILE_ERR_CREATE;
  }
  if (!compressionAllowed(c.compression, image->mode)) {
    file.close();
    qxUtilDelete(spec);
    return QX_MEM_ERR_FILE_GROW;
  }
  int16_t status = writePage(file.get(), image, c.compression, QX_MEM_ERR_FILE_GROW);
  if (status == QX_OK && !TIFFWriteDirectory(file.get())) status = QX_MEM_ERR_FILE_GROW;
  if (!file.close() && status == QX_OK) status = QX_MEM_ERR_FILE_GROW;
  if (status != QX_OK) qxUtilDelete(spec);
  return status;
}

QX_API int16_t qxAppendTiffFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options) {
  if (!usableImage(image)) return QX_FILE_ERR_BAD_IMAGE;
  const Choice c = choiceOf(options);
  if (!compressionAllowed(c.compression, image->mode)) return QX_FILE_ERR_UNSUPPORTED;
  char path[1024] = {};
  if (tifUtilGetFullPathFromFSSpec_OSX(spec, path) != 0) return QX_FILE_ERR_CREATE;
  struct stat st{};
  const bool exists = ::stat(path, &st) == 0;
  if (!exists && !qxUtilCreate(spec, c.creator, kTiffWriteType)) return QX_FILE_ERR_CREATE;
  // "a" adds a directory after the existing ones (a new file gets a header).
  TiffFile file = qxTiffOpenSpec(spec, (std::string("a") + c.order).c_str());
  if (!file) return QX_FILE_ERR_OPEN_WRITE;
  int16_t status = writePage(file.get(), image, c.compression, QX_FILE_ERR_WRITE);
  if (status == QX_OK && !TIFFWriteDirectory(file.get())) status = QX_FILE_ERR_WRITE;
  if (!file.close() && status == QX_OK) status = QX_FILE_ERR_WRITE;
  return status;
}
