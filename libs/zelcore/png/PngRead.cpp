// Reading PNG files: information, whole images and thumbnails. libpng's
// transformations bring every row into the record's stored form: 16-bit
// samples stripped to 8, samples under 8 bits (but bilevel rows) one a byte,
// RGB with a leading filler byte, RGB with alpha as alpha first, grey with
// alpha without it.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxPng.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/file/Zoom.h"
#include "libs/zelcore/jpeg/RowProgress.h"
#include "libs/zelcore/util/FilePath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <png.h>

namespace {

// The decoding helpers return this one code for every failure, so the cause is not passed on.
constexpr int16_t kFailed = 1;
// The largest whole-image buffer an interlaced file may need.
constexpr size_t kMaxInterlacedBytes = size_t{1} << 30;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen needs no special
// case.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// An empty path and a file that cannot be opened both give a null File, which callers test once.
File openForReading(const FSSpec* spec) {
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return nullptr;
  return File(std::fopen(path.c_str(), "rb"));
}

// What the header says and what the record becomes.
struct Layout {
  png_uint_32 width, height;
  int depth, colorType, interlace;
  // This and infoMode can differ for one file, because the record's mode follows the transformed
  // rows.
  int16_t mode;        // of the record made
  int16_t infoMode;    // reported by the information reader
  int32_t xdpi, ydpi;
};

// Everything one read needs, kept outside the setjmp frame.
struct Decode {
  // libpng reports errors with longjmp, which runs no destructors and leaves changed locals of the
  // setjmp function indeterminate. So resources are raw pointers stored here as soon as they
  // exist, and freeDecode can find them after a jump. Callers create the struct with make_unique,
  // which sets every pointer to null.
  png_structp png;
  png_infop info;
  png_infop endInfo;
  Layout layout;
  // Owned here until handOver passes it to the caller.
  QX_ZEL_TAG* record;
  // Borrowed from the record's maskLink, so freeDecode does not release it separately.
  QX_ZEL_TAG* mask;  // the record's linked mask while it is filled
  uint8_t* row;      // one transformed row
  uint8_t* whole;    // an interlaced image, all rows
  uint8_t* line;     // a thumbnail row
  uint8_t* maskLine;
  uint8_t* thumbMask;
  png_bytepp rowTable;  // an interlaced image's row pointers
  zel::file::x_zoom* columns;
  zel::file::x_zoom* rows;
};

// Can be called at any stage and more than once, since each owned pointer is set to null after it
// is freed. The entry points depend on this: after a success they call it again behind handOver.
void freeDecode(Decode* d) {
  if (d->png) png_destroy_read_struct(&d->png, &d->info, &d->endInfo);
  d->png = nullptr;
  qxZelRelease(d->record);
  d->record = nullptr;
  std::free(d->row);
  std::free(d->whole);
  std::free(d->line);
  std::free(d->maskLine);
  std::free(d->thumbMask);
  std::free(d->rowTable);
  d->row = d->whole = d->line = d->maskLine = d->thumbMask = nullptr;
  d->rowTable = nullptr;
  zel::file::xzoom_del(d->columns);
  zel::file::xzoom_del(d->rows);
  d->columns = d->rows = nullptr;
}

int16_t recordMode(int colorType, int depth) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return QX_MODE_RGB;
    case PNG_COLOR_TYPE_RGB_ALPHA: return QX_MODE_ARGB;
    case PNG_COLOR_TYPE_PALETTE:
      // Two-bit indexes are unpacked to one a byte and so fall under the 256-colour mode, while
      // 4-bit ones take the 16-colour mode.
      return depth == 1 ? QX_MODE_BILEVEL : depth == 4 ? QX_MODE_PAL16 : QX_MODE_PAL256;
    default:  // grey, grey with alpha
      // Sixteen-bit grey ends up in the 256-level mode because its samples are stripped to 8 bits;
      // 2-bit grey joins the 16-level mode.
      return depth == 1 ? QX_MODE_BILEVEL : depth <= 4 ? QX_MODE_GRAY16LEVEL : QX_MODE_GRAY256;
  }
}

// Differs from recordMode in two cases: RGB with alpha is reported as plain RGB, and each palette
// depth below 8 as 16 colours, even where the record becomes bilevel or 256-colour.
int16_t reportedMode(int colorType, int depth) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA: return QX_MODE_RGB;
    case PNG_COLOR_TYPE_PALETTE: return depth == 8 ? QX_MODE_PAL256 : QX_MODE_PAL16;
    default: return depth == 1 ? QX_MODE_BILEVEL : depth <= 4 ? QX_MODE_GRAY16LEVEL : QX_MODE_GRAY256;
  }
}

// A metre has 39.37 inches and the half rounds to nearest: 2835 pixels per metre give 72.01 and so
// 72, 11811 give 300.
int32_t dpiOfPerMetre(png_uint_32 perMetre) {
  return static_cast<int32_t>(static_cast<float>(perMetre) / 39.37f + 0.5f);
}

// Creates the read structures and reads the header. Must be called inside a
// setjmp frame.
void readLayout(Decode* d, FILE* file) {
  // The read and info structures must exist already. An error in any call here jumps to the setjmp
  // of the calling function, which must still be running.
  png_init_io(d->png, file);
  png_read_info(d->png, d->info);
  Layout& l = d->layout;
  png_get_IHDR(d->png, d->info, &l.width, &l.height, &l.depth, &l.colorType, &l.interlace, nullptr, nullptr);
  l.mode = recordMode(l.colorType, l.depth);
  l.infoMode = reportedMode(l.colorType, l.depth);
  // 72 dpi stands unless the file gives a density per metre. A pHYs chunk with an unknown unit
  // states only the pixel's aspect ratio and is ignored.
  l.xdpi = l.ydpi = 72;
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  if (png_get_pHYs(d->png, d->info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
    l.xdpi = dpiOfPerMetre(x);
    l.ydpi = dpiOfPerMetre(y);
  }
}

// The transformations that give stored rows, then the updated header.
void setTransforms(Decode* d) {
  // Has to run after the header is read and before the first row. The depth and colour type in the
  // layout remain those of the file, which finishRow relies on.
  const Layout& l = d->layout;
  if (l.depth == 16) png_set_strip_16(d->png);
  // Depth 1 is left out on purpose: bilevel rows stay at eight pixels a byte.
  if (l.depth == 2 || l.depth == 4) png_set_packing(d->png);
  switch (l.colorType) {
    // Both RGB forms end at four bytes a pixel with colour at offsets 1 to 3; offset 0 holds the
    // filler or the alpha.
    case PNG_COLOR_TYPE_RGB: png_set_filler(d->png, 0, PNG_FILLER_BEFORE); break;
    case PNG_COLOR_TYPE_RGB_ALPHA: png_set_swap_alpha(d->png); break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: png_set_strip_alpha(d->png); break;
    default: break;
  }
  png_set_interlace_handling(d->png);
  // From here on png_get_rowbytes gives the transformed row size, so row buffers must be sized
  // after this call.
  png_read_update_info(d->png, d->info);
}

// The file's palette for the palette modes; grey files keep the record's own.
void takePalette(Decode* d, QX_ZEL_TAG* record) {
  png_colorp colors = nullptr;
  int count = 0;
  if (!record->palette || d->layout.colorType != PNG_COLOR_TYPE_PALETTE) return;
  if (!png_get_PLTE(d->png, d->info, &colors, &count) || count < 1) return;
  // The cap keeps the copy within 256 entries of three bytes.
  if (count > 256) count = 256;
  record->palette->count = static_cast<int16_t>(count);
  for (int i = 0; i < count; ++i) {
    record->palette->colors[3 * i] = colors[i].red;
    record->palette->colors[3 * i + 1] = colors[i].green;
    record->palette->colors[3 * i + 2] = colors[i].blue;
  }
}

// Makes the record (and the mask of an RGBA file) at a size.
bool makeRecord(Decode* d, int32_t width, int32_t height) {
  const Layout& l = d->layout;
  // The record is made at 72 dpi, and the file's own resolution is set once creation has
  // succeeded.
  if (qxZelCreate(&d->record, l.mode, width, height, 72, 72, nullptr) != QX_OK) {
    d->record = nullptr;
    return false;
  }
  if (l.colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
    // The mask hangs on the record from the start. If it cannot be made, the record stays in d for
    // freeDecode to release.
    if (qxZelCreate(&d->record->maskLink, QX_MODE_GRAY256, width, height, 72, 72, nullptr) != QX_OK) {
      d->record->maskLink = nullptr;
      return false;
    }
  }
  // Null unless the file is RGB with alpha; the readers use this as their test for a mask.
  d->mask = d->record->maskLink;
  takePalette(d, d->record);
  d->record->xResolution = l.xdpi;
  d->record->yResolution = l.ydpi;
  d->record->sourceFormat = QX_FILE_PNG;
  return true;
}

// Finishes a transformed row in place: 2-bit grey spread over 16 levels;
// fills the mask row of an RGBA file (255 - alpha).
void finishRow(const Decode* d, uint8_t* row, uint8_t* maskRow, int32_t width) {
  const Layout& l = d->layout;
  // Multiplying by 5 maps 0, 1, 2, 3 to 0, 5, 10, 15, so white stays the top level of the 16-level
  // mode.
  if (l.depth == 2 && (l.colorType == PNG_COLOR_TYPE_GRAY || l.colorType == PNG_COLOR_TYPE_GRAY_ALPHA))
    for (int32_t x = 0; x < width; ++x) row[x] = static_cast<uint8_t>(row[x] * 5);
  // Alpha is the first byte of each pixel after the swap. The mask is its inverse: opaque 255
  // gives 0, transparent 0 gives 255. The colour row itself is not changed.
  if (maskRow)
    for (int32_t x = 0; x < width; ++x) maskRow[x] = static_cast<uint8_t>(255 - row[4 * x]);
}

// The row of the image at y: from the whole buffer of an interlaced file, or
// the next row libpng gives.
uint8_t* nextRow(Decode* d, int32_t y) {
  // Without the whole buffer y is ignored and rows simply follow one another, so callers must ask
  // for 0, 1, 2 and so on, once each. The shared row is overwritten by the next call.
  if (d->whole) return d->whole + size_t(y) * png_get_rowbytes(d->png, d->info);
  png_read_row(d->png, d->row, nullptr);
  return d->row;
}

// Reads an interlaced file whole (libpng combines the passes).
void readInterlaced(Decode* d) {
  const size_t rowBytes = png_get_rowbytes(d->png, d->info);
  const size_t total = rowBytes * d->layout.height;
  // Dividing back detects a product that wrapped around. png_error does not return; it jumps to
  // the setjmp in readWhole, so no code after it runs.
  if (total / d->layout.height != rowBytes || total > kMaxInterlacedBytes) png_error(d->png, "image too large");
  d->whole = static_cast<uint8_t*>(std::malloc(total));
  if (!d->whole) png_error(d->png, "out of memory");
  d->rowTable = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * d->layout.height));
  if (!d->rowTable) png_error(d->png, "out of memory");
  // The table lets libpng revisit rows in each pass; pixels of a row are complete only after the
  // last pass.
  for (png_uint_32 y = 0; y < d->layout.height; ++y) d->rowTable[y] = d->whole + y * rowBytes;
  png_read_image(d->png, d->rowTable);
}

int16_t readInfo(Decode* d, FILE* file, QX_IMAGE_INFO_TAG* info) {
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!d->png) return kFailed;
  d->info = png_create_info_struct(d->png);
  d->endInfo = png_create_info_struct(d->png);
  if (!d->info || !d->endInfo) return kFailed;
  // This must follow the creation of the structures, since the jump buffer lives inside the read
  // structure, and precede the first call that reads.
  if (setjmp(png_jmpbuf(d->png))) return kFailed;
  readLayout(d, file);
  // With a null info the header is still read, so the status tells whether it is a readable PNG.
  if (info) {
    info->mode = static_cast<uint16_t>(d->layout.infoMode);
    info->width = static_cast<uint16_t>(d->layout.width);
    info->height = static_cast<uint16_t>(d->layout.height);
    info->xResolution = static_cast<uint32_t>(d->layout.xdpi);
    info->yResolution = static_cast<uint32_t>(d->layout.ydpi);
  }
  return QX_OK;
}

int16_t readWhole(Decode* d, FILE* file, zel::file::RowProgress* progress) {
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!d->png) return kFailed;
  d->info = png_create_info_struct(d->png);
  d->endInfo = png_create_info_struct(d->png);
  if (!d->info || !d->endInfo) return kFailed;
  if (setjmp(png_jmpbuf(d->png))) return kFailed;
  readLayout(d, file);
  // Checked before the record and the row buffers are allocated.
  if (d->layout.width > QX_MAX_WIDTH) return kFailed;
  setTransforms(d);
  if (!makeRecord(d, static_cast<int32_t>(d->layout.width), static_cast<int32_t>(d->layout.height))) return kFailed;
  // The size comes after the transformations: an RGB row of 100 pixels needs 400 bytes, not the
  // 300 it has in the file.
  d->row = static_cast<uint8_t*>(std::malloc(png_get_rowbytes(d->png, d->info)));
  d->maskLine = d->mask ? static_cast<uint8_t*>(std::malloc(d->layout.width + 1024)) : nullptr;
  if (!d->row || (d->mask && !d->maskLine)) return kFailed;
  // An interlaced image is decoded completely at this point, before progress begins; the loop then
  // only copies its rows.
  if (d->layout.interlace != PNG_INTERLACE_NONE) readInterlaced(d);
  const int32_t width = d->record->width;
  progress->begin(d->record->height);
  for (int32_t y = 0; y < d->record->height; ++y) {
    uint8_t* row = nextRow(d, y);
    finishRow(d, row, d->maskLine, width);
    if (d->mask) qxZelPutHorLine(d->mask, 0, width - 1, y, d->maskLine);
    qxZelPutHorLine(d->record, 0, width - 1, y, row);
    progress->row();
  }
  progress->finish();
  // Reads the chunks behind the image data. An error here still fails the call, although all rows
  // are stored by then.
  png_read_end(d->png, d->endInfo);
  return QX_OK;
}

int16_t readDecimated(Decode* d, int32_t targetWidth, int32_t targetHeight) {
  // A new jump target is needed because the frame that thumbnailHeader set has ended with that
  // function, and jumping into a finished function is undefined.
  if (setjmp(png_jmpbuf(d->png))) return kFailed;
  setTransforms(d);
  const auto W = static_cast<int32_t>(d->layout.width);
  const auto H = static_cast<int32_t>(d->layout.height);
  // These map a thumbnail column or row to the source position it is taken from.
  d->columns = zel::file::xzoom_new(W, targetWidth);
  d->rows = zel::file::xzoom_new(H, targetHeight);
  if (!d->columns || !d->rows) return kFailed;
  zel::file::xzoom_init(d->columns);
  zel::file::xzoom_init(d->rows);
  if (!makeRecord(d, targetWidth, targetHeight)) return kFailed;
  d->row = static_cast<uint8_t*>(std::malloc(png_get_rowbytes(d->png, d->info) + 8));
  d->line = static_cast<uint8_t*>(std::calloc(size_t(d->record->rowBytes), 1));
  // Allocated even without a mask, because the column loop indexes it for every pixel.
  d->maskLine = static_cast<uint8_t*>(std::malloc(size_t(W) + 1024));
  d->thumbMask = static_cast<uint8_t*>(std::malloc(size_t(targetWidth) + 1024));
  if (!d->row || !d->line || !d->maskLine || !d->thumbMask) return kFailed;
  uint8_t* thumbMask = d->thumbMask;
  int32_t t = 0;
  for (int32_t y = 0; y < H; ++y) {
    png_read_row(d->png, d->row, nullptr);
    // Rows can only be decoded in sequence, so each one is read and the unwanted ones dropped. If
    // thumbnail row 1 comes from source row 4, rows 1 to 3 are read and skipped.
    if (t >= targetHeight || y != zel::file::xzoom_get(d->rows, t)) continue;
    finishRow(d, d->row, d->mask ? d->maskLine : nullptr, W);
    for (int32_t x = 0; x < targetWidth; ++x) {
      const int32_t from = zel::file::xzoom_get(d->columns, x);
      uint8_t pixel[8] = {};
      // One source pixel is copied for each thumbnail pixel, with no averaging of its neighbours.
      // Both calls use the record's mode, as source row and thumbnail line share one layout.
      zel::xGetLinePixel(d->record->mode, d->row, from, pixel);
      zel::xSetLinePixel(d->record->mode, d->line, x, pixel);
      thumbMask[x] = d->maskLine[from];
    }
    if (d->mask) qxZelPutHorLine(d->mask, 0, targetWidth - 1, t, thumbMask);
    qxZelPutHorLine(d->record, 0, targetWidth - 1, t, d->line);
    ++t;
  }
  png_read_end(d->png, d->endInfo);
  return QX_OK;
}

void handOver(Decode* d, QX_ZEL_TAG** image) {
  // A caller that passes no image pointer gets only the status; the record then stays in d and is
  // released below.
  if (image) {
    *image = d->record;
    // Without this, freeDecode would release the record the caller has just been given.
    d->record = nullptr;
  }
  freeDecode(d);
}

// The header of a thumbnail's file: kept apart so that the decision between a
// whole read and a decimated one is made before any row is read.
int16_t thumbnailHeader(Decode* d, FILE* file) {
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!d->png) return kFailed;
  d->info = png_create_info_struct(d->png);
  d->endInfo = png_create_info_struct(d->png);
  if (!d->info || !d->endInfo) return kFailed;
  // This frame covers the header only. The caller continues with the same read structure and file
  // position in readDecimated, which sets its own.
  if (setjmp(png_jmpbuf(d->png))) return kFailed;
  readLayout(d, file);
  if (d->layout.width > QX_MAX_WIDTH) return kFailed;
  return QX_OK;
}

}  // namespace

extern "C" {

QX_API int16_t qxGetPNGInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) {
  File file = openForReading(spec);
  if (!file) return kFailed;
  // Value-initialised, so freeDecode finds null in whatever the read did not reach.
  auto d = std::make_unique<Decode>();
  const int16_t status = readInfo(d.get(), file.get(), info);
  freeDecode(d.get());
  return status;
}

QX_API int16_t qxOpenPNGFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                             char* userData) {
  File file = openForReading(spec);
  if (!file) return kFailed;
  auto d = std::make_unique<Decode>();
  zel::file::RowProgress progress{proc, start, end, userData, 0.0f, 0.0f, 0};
  const int16_t status = readWhole(d.get(), file.get(), &progress);
  if (status == QX_OK) handOver(d.get(), image);
  // Does the cleaning up after a failure; after a success handOver has already emptied d.
  freeDecode(d.get());
  return status;
}

QX_API int16_t qxGetThumbnailFromPNGFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height) {
  File file = openForReading(spec);
  if (!file) return kFailed;
  auto d = std::make_unique<Decode>();
  int16_t status = thumbnailHeader(d.get(), file.get());
  if (status != QX_OK) {
    freeDecode(d.get());
    return status;
  }
  // Copied because the interlaced path frees the decoder before it is finished with the file.
  const Layout layout = d->layout;
  const float sx = static_cast<float>(width) / static_cast<float>(layout.width);
  const float sy = static_cast<float>(height) / static_cast<float>(layout.height);
  // The smaller factor keeps the proportions inside the requested box: 800 by 600 into 100 by 100
  // gives 0.125 and a thumbnail of 100 by 75.
  const float scale = sx < sy ? sx : sy;
  if (scale > 1.0f) {
    // Smaller than asked: the whole file.
    freeDecode(d.get());
    // The file is closed first because qxOpenPNGFile opens it again from the start.
    file.reset();
    QX_ZEL_TAG* whole = nullptr;
    status = qxOpenPNGFile(spec, &whole, nullptr, 0, 100, nullptr);
    if (status != QX_OK) return status;
    if (image) *image = whole;
    else qxZelRelease(whole);
    return QX_OK;
  }
  auto side = [](png_uint_32 n, float s) {
    // Sides are cut down to whole pixels but never to zero: 1000 by 2 at a scale of 0.1 gives 100
    // by 1.
    const auto v = static_cast<int32_t>(static_cast<float>(n) * s);
    return v < 1 ? 1 : v;
  };
  const int32_t tw = side(layout.width, scale), th = side(layout.height, scale);
  // Only a file that is not interlaced delivers finished rows from top to bottom, which picking
  // single rows depends on.
  if (layout.interlace == PNG_INTERLACE_NONE) {
    status = readDecimated(d.get(), tw, th);
    if (status == QX_OK) handOver(d.get(), image);
    freeDecode(d.get());
    return status;
  }
  // Interlaced: the whole image, rescaled smoothly into the thumbnail.
  freeDecode(d.get());
  file.reset();
  QX_ZEL_TAG* whole = nullptr;
  status = qxOpenPNGFile(spec, &whole, nullptr, 0, 100, nullptr);
  if (status != QX_OK) return status;
  QX_ZEL_TAG* thumb = nullptr;
  status = qxZelCreate(&thumb, whole->mode, tw, th, whole->xResolution, whole->yResolution, whole->palette);
  if (status == QX_OK && whole->maskLink) {
    // The mask needs its own target at thumbnail size, since image and mask are rescaled by
    // separate calls.
    status = qxZelCreate(&thumb->maskLink, QX_MODE_GRAY256, tw, th, 72, 72, nullptr);
    if (status != QX_OK) thumb->maskLink = nullptr;
  }
  if (status == QX_OK) status = _qxLpmRescaleImage(whole, thumb, 2, nullptr, 0, 0, nullptr);
  if (status == QX_OK && whole->maskLink) status = _qxLpmRescaleImage(whole->maskLink, thumb->maskLink, 2, nullptr, 0, 0, nullptr);
  // The thumbnail takes over the file's colours and their count, three bytes an entry.
  if (status == QX_OK && thumb->palette && whole->palette) {
    thumb->palette->count = whole->palette->count;
    std::memcpy(thumb->palette->colors, whole->palette->colors, size_t(whole->palette->count) * 3);
  }
  // The full image is no longer needed whatever the status, so it is released before the error
  // check.
  qxZelRelease(whole);
  if (status != QX_OK) {
    qxZelRelease(thumb);
    return status;
  }
  thumb->sourceFormat = QX_FILE_PNG;
  if (image) *image = thumb;
  else qxZelRelease(thumb);
  return QX_OK;
}

}  // extern "C"
