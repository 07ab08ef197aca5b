// A TIFF page's mode and its rows in the stored layout.
#include "libs/zelcore/tiff/TiffPage.h"

#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/tiff/TiffColor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace zel::tiff {

namespace {

// Stored 16-bit samples have their high byte first, so host-order samples need swapping exactly
// when this is true.
constexpr bool kLittleHost = std::endian::native == std::endian::little;

// Compressions the reader takes (and libtiff has a codec for).
bool compressionAccepted(uint16_t c) {
  switch (c) {
    case COMPRESSION_NONE: case COMPRESSION_CCITTRLE: case COMPRESSION_CCITTFAX3: case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW: case COMPRESSION_OJPEG: case COMPRESSION_JPEG: case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_NEXT: case COMPRESSION_PACKBITS: case COMPRESSION_THUNDERSCAN: case COMPRESSION_PIXARLOG:
    case COMPRESSION_SGILOG: case COMPRESSION_SGILOG24:
      // libtiff can know a compression's number yet be built without its codec, so the list alone
      // does not decide.
      return TIFFIsCODECConfigured(c) != 0;
    default:
      return false;
  }
}

// The mode table; 0 for a refused combination.
int16_t modeFor(uint16_t ph, uint16_t bits, uint16_t spp, bool tiled) {
  // The mode fixes the stored layout and the branch convertRow takes, so a new combination here
  // needs a matching case there. It also depends on the layout of the file: 8-bit L*a*b* with
  // other than 3 samples is accepted only when tiled, 16-bit only in strips.
  switch (ph) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      if (spp != 1) return 0;
      return bits == 1 ? 1 : bits == 4 ? 2 : bits == 8 ? 4 : bits == 16 ? 11 : 0;
    case PHOTOMETRIC_RGB:
      if (bits == 5 && spp == 3) return 6;
      if (bits == 8 && spp == 3) return 8;
      if (bits == 8 && spp == 4) return 9;
      if (bits == 16 && spp == 3) return 10;
      return 0;
    case PHOTOMETRIC_PALETTE:
      if (spp != 1) return 0;
      return bits == 1 ? 1 : bits == 4 ? 3 : bits == 8 ? 5 : bits == 16 ? 11 : 0;
    case PHOTOMETRIC_SEPARATED:
      if (bits == 5) return 6;
      if (bits == 8 && spp == 3) return 8;
      if (bits == 8 && spp == 4) return 9;
      if (bits == 16) return 10;
      return 0;
    case PHOTOMETRIC_YCBCR:
      return bits == 8 ? 9 : 0;
    case PHOTOMETRIC_CIELAB:
      if (bits == 8 && (spp == 3 || tiled)) return 8;
      if (bits == 16 && !tiled) return 10;
      return 0;
    case PHOTOMETRIC_LOGL:
      // The file's samples are 16 bits, but describePage asks the codec for 8-bit output, so LogL
      // is stored as 8-bit grey and LogLuv as 8-bit RGB.
      return bits == 16 && spp == 1 ? 4 : 0;
    case PHOTOMETRIC_LOGLUV:
      return bits == 16 && spp == 3 ? 8 : 0;
    default:
      return 0;
  }
}

// Whole dots per inch of a resolution tag's value.
uint32_t dotsPerInch(float value, uint16_t unit) {
  double v = value;
  // The fraction is dropped before the factor is applied: 118.11 dots per centimetre becomes 118 *
  // 2.54 = 299.72, reported as 299. The range check sends negative, huge and NaN values to 0.
  if (unit == RESUNIT_CENTIMETER) v = (v >= 0 && v < 4294967296.0 ? std::trunc(v) : 0) * 2.54;
  // Written as a negated comparison so that NaN also ends at 72, as does a missing tag, which
  // arrives as 0. The upper bound keeps the cast within 32 bits.
  if (!(v >= 1.0) || v >= 4294967296.0) return 72;
  return static_cast<uint32_t>(v);
}

// Turns host-order samples into high byte first; the byte count is twice `samples`. Both bytes are
// read before either is written, so src and dst may be the same buffer.
void swap16(const uint8_t* src, uint8_t* dst, uint64_t samples) {
  if (!kLittleHost) {
    std::memmove(dst, src, samples * 2);
    return;
  }
  for (uint64_t i = 0; i < samples; ++i) {
    const uint8_t a = src[2 * i], b = src[2 * i + 1];
    dst[2 * i] = b;
    dst[2 * i + 1] = a;
  }
}

// Reads through memcpy because a row buffer gives no alignment promise for 16-bit access.
uint16_t hostWord(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

// 16-bit host words (5-5-5) into 4-byte pixels 0, R, G, B.
int16_t xCopyLine16To32(const void* src, void* dst, long count) {
  if (!src || !dst) return 0;
  const auto* s = static_cast<const uint8_t*>(src);
  auto* d = static_cast<uint8_t*>(dst);
  for (long i = 0; i < count; ++i) {
    const uint16_t p = hostWord(s + 2 * i);
    d[4 * i] = 0;
    // Each shift brings a 5-bit field to the top of its byte: 0x7C00, full red, becomes 248, 0, 0.
    d[4 * i + 1] = static_cast<uint8_t>((p >> 7) & 255);
    d[4 * i + 2] = static_cast<uint8_t>((p >> 2) & 255);
    d[4 * i + 3] = static_cast<uint8_t>((p << 3) & 255);
  }
  return 1;
}

// Works in order: tags, mode, path, palette, then the codec settings. The layout is copied to
// `out` before the first refusal, so a caller can see the size and tags of a page that is turned
// down. With `forInfo` the handle's decoding settings are left alone.
int16_t describePage(TIFF* tif, Layout* out, bool forInfo) {
  Layout l;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &l.compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &l.unit);
  // Photometric is read without a default, and a page that lacks it gets mode 0 and is refused
  // below.
  const bool hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric) != 0;
  float xres = 0, yres = 0;
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
  l.xdpi = dotsPerInch(xres, l.unit);
  l.ydpi = dotsPerInch(yres, l.unit);
  l.tiled = TIFFIsTiled(tif) != 0;
  if (l.tiled) {
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &l.tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &l.tileLength);
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &l.rowsPerStrip);
    // The tag's default is the largest 32-bit number, meaning one strip for the whole page, which
    // is cut to the height here. The lower limit of 1 protects the division by this value in
    // loadBand, and the inner max keeps the clamp's bounds in order for a height of 0.
    l.rowsPerStrip = std::clamp<uint32_t>(l.rowsPerStrip, 1, std::max<uint32_t>(l.height, 1));
  }
  l.mode = hasPhotometric ? modeFor(l.photometric, l.bits, l.samples, l.tiled) : 0;
  *out = l;
  if (l.mode == 0 || !compressionAccepted(l.compression)) return QX_FILE_ERR_UNSUPPORTED;
  // loadBand divides by the tile length and steps across by the tile width, so neither may be 0.
  if (l.tiled && (l.tileWidth == 0 || l.tileLength == 0)) return QX_FILE_ERR_UNSUPPORTED;
  const bool log = l.photometric == PHOTOMETRIC_LOGL || l.photometric == PHOTOMETRIC_LOGLUV;
  // LogL/LogLuv samples are only 8-bit grey or RGB through their own codec.
  if (log && l.compression != COMPRESSION_SGILOG && l.compression != COMPRESSION_SGILOG24) return QX_FILE_ERR_UNSUPPORTED;

  // Which way the samples reach the record.
  const bool contiguous = l.planar == PLANARCONFIG_CONTIG || l.samples == 1;
  // Rows means file samples that convertRow can handle, YCbCr means subsampled data units for
  // TifYCbCr2RGB, and Rgba leaves decoding to libtiff's RGBA reader. JPEG pages in YCbCr can go by
  // Rows because the codec is told below to deliver RGB.
  switch (l.photometric) {
    case PHOTOMETRIC_YCBCR:
      if (l.compression == COMPRESSION_JPEG && contiguous) l.path = Path::Rows;
      else if (contiguous && l.compression != COMPRESSION_OJPEG) l.path = Path::YCbCr;
      else l.path = Path::Rgba;
      break;
    case PHOTOMETRIC_SEPARATED:
      // The CMYK converters need C, M, Y and K side by side. At 16 bits more than four samples are
      // fine, since convertRow passes the sample count as the stride.
      l.path = contiguous && ((l.bits == 8 && l.samples == 4) || (l.bits == 16 && l.samples >= 4)) ? Path::Rows : Path::Rgba;
      break;
    case PHOTOMETRIC_CIELAB:
      // The 8-bit conversion walks the row in steps of 3 bytes, so it needs exactly three samples.
      // The 16-bit branch of convertRow packs the first three together and can skip extras.
      l.path = contiguous && l.samples >= 3 && (l.bits == 16 || l.samples == 3) ? Path::Rows : Path::Rgba;
      break;
    case PHOTOMETRIC_LOGLUV:
    case PHOTOMETRIC_RGB:
      // Separate planes are interleaved in whole bytes by loadBand, so 5-bit samples in separate
      // planes cannot take the Rows path.
      l.path = contiguous || l.bits == 8 || l.bits == 16 ? Path::Rows : Path::Rgba;
      if (l.photometric == PHOTOMETRIC_LOGLUV && !contiguous) l.path = Path::Rgba;
      break;
    default:
      l.path = Path::Rows;
  }
  if (l.photometric == PHOTOMETRIC_PALETTE) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return QX_FILE_ERR_UNSUPPORTED;
    // 16-bit palette pages keep only the first 256 entries of their colour map.
    l.paletteCount = l.bits == 1 ? 2 : l.bits == 4 ? 16 : 256;
    // Room for 256 colours whatever the count, with unused entries black. Colour map entries are
    // 16 bits wide and their high byte is kept, so 0xFFFF becomes 255.
    l.palette.assign(256 * 3, 0);
    for (int i = 0; i < l.paletteCount; ++i) {
      l.palette[3 * i] = static_cast<uint8_t>(r[i] >> 8);
      l.palette[3 * i + 1] = static_cast<uint8_t>(g[i] >> 8);
      l.palette[3 * i + 2] = static_cast<uint8_t>(b[i] >> 8);
    }
  }
  // Only a flag: convertRow does not look at it and delivers the samples uninverted. 16-bit pages,
  // mode 11, are not flagged.
  l.invert = l.photometric == PHOTOMETRIC_MINISWHITE && (l.mode == 1 || l.mode == 2 || l.mode == 4);
  if (l.path == Path::Rgba) {
    // No direct path: libtiff's RGBA reading decodes it, or nothing does.
    char message[1024] = {};
    // A trial set-up, because the tag check alone can pass where Begin fails. End is called only
    // after a Begin that succeeded.
    TIFFRGBAImage probe{};
    const bool usable = TIFFRGBAImageOK(tif, message) && TIFFRGBAImageBegin(&probe, tif, 1, message);
    if (usable) TIFFRGBAImageEnd(&probe);
    // These four are the modes loadBand can fill from RGBA pixels; mode 6, for one, has no such
    // conversion and is refused.
    if (!usable || (l.mode != 4 && l.mode != 8 && l.mode != 9 && l.mode != 10)) {
      *out = l;
      return QX_FILE_ERR_UNSUPPORTED;
    }
  }
  // These settings change the size of what libtiff decodes, so they must be in place before
  // start() asks for scanline, strip and tile sizes. They are skipped when only information is
  // wanted.
  if (!forInfo) {
    if (log) TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_8BIT);
    if (l.photometric == PHOTOMETRIC_YCBCR && l.compression == COMPRESSION_JPEG && l.path == Path::Rows)
      TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  *out = l;
  return QX_OK;
}

// `rgba_` is non-null here only when TIFFRGBAImageBegin succeeded; start() clears it after a
// failure, so End is not run on a half-made image.
RowSource::~RowSource() {
  if (rgba_) {
    TIFFRGBAImageEnd(rgba_);
    delete rgba_;
  }
}

uint64_t RowSource::storedRowBytes() const {
  const int bpp = zel::bytesPerPixel(l_.mode);
  // A zero from bytesPerPixel stands for packed 1-bit rows, rounded up to whole bytes: 10 pixels
  // take 2. The 64-bit product cannot overflow for a 32-bit width.
  return bpp ? uint64_t{l_.width} * bpp : (uint64_t{l_.width} + 7) / 8;
}

// Sizes the buffers for the path describePage chose and must return QX_OK before next() is called.
// It leaves one of three set-ups: scanlines read directly, bands of file samples, or bands already
// in the stored layout.
int16_t RowSource::start() {
  const uint64_t w = l_.width;
  // The widest row any conversion touches: 8 bytes a pixel, or 2 a sample.
  uint64_t margin = w * std::max<uint64_t>(8, uint64_t{l_.samples} * 2) + 16;
  // Buffers beyond this come only from damaged headers (libtiff refuses
  // single allocations of that size as well).
  constexpr uint64_t kMaxBuffer = uint64_t{512} << 20;
  const uint64_t unitRows = l_.tiled ? l_.tileLength : l_.rowsPerStrip;
  const bool banded = l_.path == Path::YCbCr ||
                     (l_.path == Path::Rows && (l_.tiled || (l_.planar == PLANARCONFIG_SEPARATE && l_.samples > 1)));
  const uint64_t unitBytes = !banded ? 0
                             : l_.tiled ? static_cast<uint64_t>(TIFFTileSize64(tif_))
                                        : static_cast<uint64_t>(TIFFStripSize64(tif_));
  // Checked before anything is allocated. Capping the rows at 2^20 keeps the product within 64
  // bits: a width below 2^32 times 8 times 2^20 stays below 2^55.
  if (margin > kMaxBuffer || unitBytes > kMaxBuffer ||
      (banded && w * 8 * std::min<uint64_t>(unitRows, 1u << 20) > kMaxBuffer))
    return QX_MEM_ERR_NO_MEMORY;
  try {
    if (l_.path == Path::Rows) {
      const bool contiguous = l_.planar == PLANARCONFIG_CONTIG || l_.samples == 1;
      // For separate planes libtiff's scanline covers one plane only, so the interleaved size is
      // worked out here: 100 pixels of three 8-bit samples take 300 bytes.
      fileRowBytes_ = contiguous ? TIFFScanlineSize64(tif_) : (w * l_.samples * l_.bits + 7) / 8;
      if (fileRowBytes_ == 0) return QX_FILE_ERR_UNSUPPORTED;
      fileRow_.assign(std::max(fileRowBytes_, margin), 0);
      // Contiguous strips need no band, as next() reads them by scanline. Tiles and separate
      // planes are decoded one unit at a time into `work_` and put together as full rows in
      // `band_`.
      if (l_.tiled || !contiguous) {
        banded_ = true;
        bandStride_ = fileRowBytes_;
        bandCapacity_ = l_.tiled ? l_.tileLength : l_.rowsPerStrip;
        const uint64_t unit = l_.tiled ? static_cast<uint64_t>(TIFFTileSize64(tif_)) : static_cast<uint64_t>(TIFFStripSize64(tif_));
        if (unit == 0) return QX_FILE_ERR_UNSUPPORTED;
        work_.assign(unit, 0);
        band_.assign(bandStride_ * bandCapacity_, 0);
      }
    } else if (l_.path == Path::YCbCr) {
      // TifYCbCr2RGB already produces stored pixels, so next() copies these rows and skips
      // convertRow.
      banded_ = bandHoldsStored_ = true;
      bandStride_ = w * 4;
      bandCapacity_ = l_.tiled ? l_.tileLength : l_.rowsPerStrip;
      const uint64_t unit = l_.tiled ? static_cast<uint64_t>(TIFFTileSize64(tif_)) : static_cast<uint64_t>(TIFFStripSize64(tif_));
      if (unit == 0) return QX_FILE_ERR_UNSUPPORTED;
      work_.assign(unit, 0);
      band_.assign(bandStride_ * bandCapacity_, 255);
      // A converted tile has rows of tileWidth pixels, not of the page's width, so it needs its
      // own raster before its part is copied to the band. Strips are converted straight into the
      // band.
      if (l_.tiled) raster_.assign(uint64_t{l_.tileWidth} * l_.tileLength, 0);
    } else {
      char message[1024] = {};
      if (!TIFFRGBAImageOK(tif_, message)) return QX_FILE_ERR_UNSUPPORTED;
      rgba_ = new TIFFRGBAImage{};
      if (!TIFFRGBAImageBegin(rgba_, tif_, 1, message)) {
        delete rgba_;
        rgba_ = nullptr;
        return QX_FILE_ERR_UNSUPPORTED;
      }
      // Must follow Begin, which sets libtiff's own bottom-up default; loadBand relies on the
      // first raster row being the topmost.
      rgba_->req_orientation = ORIENTATION_TOPLEFT;
      banded_ = bandHoldsStored_ = true;
      bandStride_ = storedRowBytes();
      const uint32_t natural = l_.tiled ? l_.tileLength : l_.rowsPerStrip;
      const uint64_t cap = std::max<uint64_t>(1, (uint64_t{32} << 20) / (w * 4));
      bandCapacity_ = static_cast<uint32_t>(std::clamp<uint64_t>(natural, 16, cap));
      raster_.assign(w * bandCapacity_, 0);
      band_.assign(bandStride_ * bandCapacity_, 255);
    }
  } catch (const std::bad_alloc&) {
    return QX_MEM_ERR_NO_MEMORY;
  } catch (const std::length_error&) {
    // A vector asked for more than its maximum size throws length_error instead of bad_alloc; to
    // the caller both are a lack of memory.
    return QX_MEM_ERR_NO_MEMORY;
  }
  return QX_OK;
}

// Fills `band_` with rows that include y and records their range for next(). An Rgba band starts
// at y itself, while the other paths start at the tile or strip boundary at or above y.
int16_t RowSource::loadBand(uint32_t y) {
  const uint64_t w = l_.width;
  if (l_.path == Path::Rgba) {
    const uint32_t n = std::min(bandCapacity_, l_.height - y);
    rgba_->row_offset = static_cast<int>(y);
    rgba_->col_offset = 0;
    if (!TIFFRGBAImageGet(rgba_, raster_.data(), l_.width, n)) return kDecodeError;
    for (uint32_t r = 0; r < n; ++r) {
      uint8_t* out = band_.data() + r * bandStride_;
      const uint32_t* px = raster_.data() + r * w;
      for (uint64_t x = 0; x < w; ++x) {
        // The raster packs a pixel into one 32-bit number, so the channels are taken out with
        // libtiff's macros and not by byte position.
        const uint32_t p = px[x];
        const uint8_t R = static_cast<uint8_t>(TIFFGetR(p)), G = static_cast<uint8_t>(TIFFGetG(p)),
                      B = static_cast<uint8_t>(TIFFGetB(p)), A = static_cast<uint8_t>(TIFFGetA(p));
        switch (l_.mode) {
          // Grey pages come back with equal channels, so one is enough. In mode 10 the 8-bit value
          // is doubled, 0x80 giving 0x8080, and in mode 8 the unused first byte is set to 255.
          case 4: out[x] = R; break;
          case 10:
            out[6 * x] = out[6 * x + 1] = R;
            out[6 * x + 2] = out[6 * x + 3] = G;
            out[6 * x + 4] = out[6 * x + 5] = B;
            break;
          default:  // 8, 9
            out[4 * x] = l_.mode == 9 ? A : 255;
            out[4 * x + 1] = R;
            out[4 * x + 2] = G;
            out[4 * x + 3] = B;
        }
      }
    }
    bandFirst_ = y;
    bandRows_ = n;
    return QX_OK;
  }
  const uint32_t unitRows = bandCapacity_;
  // Rounds down to the unit's first row. With 64 rows a unit, y = 130 gives 128, and a page of 150
  // rows leaves n = 22 for that last band.
  const uint32_t first = y / unitRows * unitRows;
  const uint32_t n = std::min(unitRows, l_.height - first);
  const bool separate = l_.planar == PLANARCONFIG_SEPARATE && l_.samples > 1;
  const uint32_t planes = separate ? l_.samples : 1;
  const uint64_t sampleBytes = l_.bits / 8;  // separate planes: 8- or 16-bit samples only
  if (l_.tiled) {
    for (uint32_t x0 = 0; x0 < l_.width; x0 += l_.tileWidth) {
      // Trims the last tile to the page: at width 300 with tiles 128 wide, the tile at x0 = 256
      // contributes 44 columns.
      const uint64_t cols = std::min<uint64_t>(l_.tileWidth, w - x0);
      for (uint32_t p = 0; p < planes; ++p) {
        if (TIFFReadTile(tif_, work_.data(), x0, first, 0, static_cast<uint16_t>(p)) < 0) return kDecodeError;
        if (l_.path == Path::YCbCr) {
          // The raster is reused from tile to tile; refilling it with white keeps pixels of the
          // previous tile from showing where the conversion writes nothing.
          std::fill(raster_.begin(), raster_.end(), 0xFFFFFFFFu);
          if (!TifYCbCr2RGB(tif_, work_.data(), work_.size(), reinterpret_cast<uint8_t*>(raster_.data()), l_.tileWidth,
                            l_.tileLength))
            return kDecodeError;
          for (uint32_t r = 0; r < n; ++r)
            std::memcpy(band_.data() + r * bandStride_ + uint64_t{x0} * 4, raster_.data() + uint64_t{r} * l_.tileWidth,
                        cols * 4);
          continue;
        }
        if (!separate) {
          const uint64_t tileRow = TIFFTileRowSize64(tif_);
          const uint64_t offset = uint64_t{x0} * l_.samples * l_.bits / 8;
          // The last tile's padding must not run past the row. For 8-bit RGB 300 pixels wide the
          // stride is 900; the tile at x0 = 256 starts at byte 768 and is cut from 384 bytes to
          // 132.
          const uint64_t bytes = std::min(tileRow, bandStride_ - offset);
          for (uint32_t r = 0; r < n; ++r)
            std::memcpy(band_.data() + r * bandStride_ + offset, work_.data() + r * tileRow, bytes);
        } else {
          // Each tile holds a single sample per pixel here, which is spread out to its place among
          // the others: for 8-bit RGB, plane 2 of column 10 goes to byte 10 * 3 + 2 = 32.
          const uint64_t tileRow = uint64_t{l_.tileWidth} * sampleBytes;
          for (uint32_t r = 0; r < n; ++r) {
            uint8_t* out = band_.data() + r * bandStride_;
            const uint8_t* in = work_.data() + r * tileRow;
            for (uint64_t c = 0; c < cols; ++c)
              std::memcpy(out + ((x0 + c) * l_.samples + p) * sampleBytes, in + c * sampleBytes, sampleBytes);
          }
        }
      }
    }
  } else {
    const uint32_t strip = first / unitRows;
    // With separate planes the file numbers the strips of the first plane, then those of the next.
    // At 10 strips a plane, strip 3 of plane 2 is number 23.
    const uint32_t stripsPerPlane = TIFFNumberOfStrips(tif_) / planes;
    for (uint32_t p = 0; p < planes; ++p) {
      const tmsize_t got = TIFFReadEncodedStrip(tif_, strip + p * stripsPerPlane, work_.data(),
                                                static_cast<tmsize_t>(work_.size()));
      if (got < 0) return kDecodeError;
      if (l_.path == Path::YCbCr) {
        // Passes the decoded length, not the buffer's size, so a short strip converts only the
        // units it holds.
        if (!TifYCbCr2RGB(tif_, work_.data(), static_cast<uint64_t>(got), band_.data(), l_.width, n)) return kDecodeError;
        continue;
      }
      const uint64_t planeRow = w * sampleBytes;
      for (uint32_t r = 0; r < n; ++r) {
        uint8_t* out = band_.data() + r * bandStride_;
        const uint8_t* in = work_.data() + r * planeRow;
        // Unlike YCbCr units, a plane that ends before the rows it should cover is an error,
        // tested before each row is copied.
        if (static_cast<uint64_t>(got) < (r + 1) * planeRow) return kDecodeError;
        for (uint64_t c = 0; c < w; ++c)
          std::memcpy(out + (c * l_.samples + p) * sampleBytes, in + c * sampleBytes, sampleBytes);
      }
    }
  }
  bandFirst_ = first;
  bandRows_ = n;
  return QX_OK;
}

// Rows are best asked for from top to bottom, since leaving the current band decodes another one.
// With `convert` false the row is still decoded, so errors are reported, but `stored` is not
// written; otherwise it must have room for storedRowBytes() bytes.
int16_t RowSource::next(uint32_t y, uint8_t* stored, bool convert) {
  if (!banded_) {
    if (TIFFReadScanline(tif_, fileRow_.data(), y, 0) < 0) return kDecodeError;
  } else {
    // A row count of 0 means no band is loaded yet.
    if (bandRows_ == 0 || y < bandFirst_ || y >= bandFirst_ + bandRows_) {
      if (int16_t st = loadBand(y)) return st;
    }
    const uint8_t* row = band_.data() + (y - bandFirst_) * bandStride_;
    if (bandHoldsStored_) {
      if (convert) std::memcpy(stored, row, storedRowBytes());
      return QX_OK;
    }
    // Copied because convertRow may change its input, and the band's row has to stay as decoded in
    // case it is asked for again.
    if (convert) std::memcpy(fileRow_.data(), row, bandStride_);
  }
  if (convert) convertRow(fileRow_.data(), stored);
  return QX_OK;
}

// Turns one row of file samples into the layout of the mode. `in` serves as scratch space: the
// L*a*b* branches convert within it, so its contents are not to be used afterwards.
void RowSource::convertRow(uint8_t* in, uint8_t* out) {
  const uint64_t w = l_.width;
  const uint32_t spp = l_.samples;
  switch (l_.mode) {
    case 1:
    case 4:
    case 5:
      std::memcpy(out, in, storedRowBytes());
      break;
    case 2:
    case 3:
      zel::xCopyLine4To8(in, out, static_cast<int32_t>(w));
      break;
    case 6:
      xCopyLine16To32(in, out, static_cast<long>(w));
      break;
    case 11:
      swap16(in, out, w);
      break;
    case 8:
      // The conversion leaves RGB in the same three bytes, so L*a*b* rows then unpack exactly like
      // RGB ones.
      if (l_.photometric == PHOTOMETRIC_CIELAB) Tif24bitCIELab2RGB(tif_, in, static_cast<unsigned long>(w));
      zel::xUnpack24ToRecords(in, out, static_cast<int64_t>(w), 255);
      break;
    case 9:
      if (l_.photometric == PHOTOMETRIC_SEPARATED) {
        // xCvtCMYK32ToARGB does not write byte 0 of a pixel, so it is set here.
        for (uint64_t x = 0; x < w; ++x) out[4 * x] = 255;
        xCvtCMYK32ToARGB(in, out, static_cast<unsigned long>(w), static_cast<int>(spp));
      } else if (l_.photometric == PHOTOMETRIC_YCBCR) {  // JPEG data delivered as RGB
        // Three bytes a pixel, although the mode is the one used for four-sample RGB, so this
        // cannot share the branch below.
        zel::xUnpack24ToRecords(in, out, static_cast<int64_t>(w), 255);
      } else {
        for (uint64_t x = 0; x < w; ++x) {
          // The fourth sample moves to the front: 10, 20, 30, 128 is stored as 128, 10, 20, 30.
          out[4 * x] = in[4 * x + 3];
          std::memcpy(out + 4 * x + 1, in + 4 * x, 3);
        }
      }
      break;
    case 10:
      if (l_.photometric == PHOTOMETRIC_SEPARATED) {
        xCvtCMYK64ToRGB48(in, out, static_cast<unsigned long>(w), static_cast<int>(spp));
        break;
      }
      // The first three samples of each pixel, high byte first.
      for (uint64_t x = 0; x < w; ++x) swap16(in + x * spp * 2, out + 6 * x, 3);
      // For L*a*b* the swapped samples just written are replaced. Packing the pixels to 6 bytes in
      // rising order is sound because each moves to the same or a lower address. The converted row
      // needs no swap, as both bytes of each sample are equal.
      if (l_.photometric == PHOTOMETRIC_CIELAB) {
        // The conversion reads host-order samples: put them back first.
        for (uint64_t x = 0; x < w; ++x) std::memmove(in + 6 * x, in + x * spp * 2, 6);
        Tif48bitCIELab2RGB(tif_, in, static_cast<unsigned long>(w));
        std::memcpy(out, in, w * 6);
      }
      break;
    default:
      break;
  }
}

}  // namespace zel::tiff
