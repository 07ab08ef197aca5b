// Reading PCX pages: information, whole pages (from a PCX file or out of a
// DCX file), thumbnails, and the DCX page count.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Owned.h"
#include "libs/zelcore/file/Zoom.h"
#include "libs/zelcore/pcx/Pcx.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace zel::pcx {

namespace {

// Turns pages of PCX and DCX files into image records and answers questions about them from the
// header or the page table alone. A full page goes through xReadImagePage, with the DCX entry
// point first finding the page's offset and the end of its palette, while the thumbnail reader
// walks the scan lines itself. The functions share the reader's file position, so the order is
// fixed: header, scan lines from top to bottom, then the jump to the palette. Readers, records and
// zoom tables sit in owners that free them on early returns, and a caller's image pointer is set
// only on success.
struct CloseFio {
  void operator()(QX_FASTFIO_REF_TAG* f) const { qxFastFioClose(f); }
};
using Fio = std::unique_ptr<QX_FASTFIO_REF_TAG, CloseFio>;

using Zel = zel::OwnedImage;

struct DeleteZoom {
  void operator()(file::x_zoom* z) const { file::xzoom_del(z); }
};
using Zoom = std::unique_ptr<file::x_zoom, DeleteZoom>;

// Progress as the rows go by: start, then whenever the integer part of the
// running position has grown, then end.
class RowProgress {
 public:
  // The step is the number of progress values divided by the rows: 0 to 9 over 20 rows gives 0.5,
  // so the callback runs on every second row. The 64-bit difference cannot overflow, and a page
  // without rows does not divide by zero.
  RowProgress(QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* user, int32_t rows)
      : proc_(proc), start_(start), end_(end), user_(user), position_(static_cast<float>(start)), last_(start),
        step_(static_cast<float>(int64_t{end} - start + 1) / static_cast<float>(std::max(rows, 1))) {}
  void begin() {
    if (proc_) proc_(start_, start_, end_, user_);
  }
  void row() {
    position_ += step_;
    if (proc_ && static_cast<int32_t>(position_) > last_) {
      last_ = static_cast<int32_t>(position_);
      proc_(last_, start_, end_, user_);
    }
  }
  void finish() {
    if (proc_) proc_(end_, start_, end_, user_);
  }

 private:
  QX_PROGRESS_PROC proc_;
  int32_t start_, end_;
  char* user_;
  float position_;
  int32_t last_;
  float step_;
};

// The header at the reader's position: 4019 unless it starts with 10 and
// describes a page the readers can take.
int16_t readHeader(QX_FASTFIO_REF_TAG* file, Header* header) {
  uint8_t bytes[kHeaderSize] = {};
  int32_t one = 1;
  // The first byte is read alone, so an empty file or one of another kind is refused at once. The
  // buffer starts as zeros, so a header cut short leaves its remaining fields 0; with 0 planes
  // modeOf then refuses it.
  if (!qxFastFioRead(file, &one, bytes) || bytes[0] != 10) return QX_PCX_ERR_NOT_PCX;
  int32_t rest = kHeaderSize - 1;
  qxFastFioRead(file, &rest, bytes + 1);
  parseHeader(bytes, header);
  return checkHeader(*header);
}

int16_t makeRecord(const Header& h, int16_t mode, int32_t width, int32_t height, QX_ZEL_TAG** out) {
  QX_ZEL_TAG* image = nullptr;
  if (int16_t st = qxZelCreate(&image, mode, width, height, h.xResolution(), h.yResolution(), nullptr)) return st;
  image->sourceFormat = QX_FILE_PCX;
  // The 16 colours of modes 2 and 3 come from the header. The larger palette of modes 4 and 5 lies
  // behind the scan lines and is read later by readPalette.
  if ((mode == 2 || mode == 3) && image->palette && image->palette->colors) {
    image->palette->count = 16;
    std::copy(h.palette16, h.palette16 + 48, image->palette->colors);
  }
  *out = image;
  return QX_OK;
}

// The 256-colour palette that ends at paletteEnd, for modes 4 and 5.
void readPalette(QX_FASTFIO_REF_TAG* file, QX_ZEL_TAG* image, int64_t paletteEnd) {
  if ((image->mode != 4 && image->mode != 5) || !image->palette || !image->palette->colors) return;
  // A smaller end would place the palette before the start of the file, and a larger one does not
  // fit the 32-bit position. The page then keeps the palette its record was created with.
  if (paletteEnd < 768 || paletteEnd > INT32_MAX) return;
  // The palette is found from its end: with an end of 5000 it starts at 4232.
  if (!qxFastFioSetFPos(file, 1, static_cast<int32_t>(paletteEnd - 768))) return;
  uint8_t colours[768];
  int32_t count = 768;
  qxFastFioRead(file, &count, colours);
  image->palette->count = 256;
  std::copy(colours, colours + 768, image->palette->colors);
}

struct Buffers {
  std::vector<uint8_t> scan;
  std::vector<uint8_t> row;
};

// Needs a header that passed checkHeader: its limit makes the scan line fit the scan buffer, and
// xMax not below xMin keeps the size positive. The row buffer also has to hold a whole stored row,
// hence the larger of the two sizes.
bool allocate(const Header& h, const QX_ZEL_TAG* image, Buffers* b) {
  try {
    b->scan.assign(static_cast<size_t>(h.bufferSize()), 0);
    b->row.assign(static_cast<size_t>(std::max<int64_t>(h.bufferSize(), image->rowBytes)), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

// Expects the reader to stand on the page's first header byte. The record belongs to the local
// owner until the palette is in, so a failure on the way frees it and leaves out untouched. With a
// null out the page is read in full and then dropped.
int16_t xReadImagePage(QX_FASTFIO_REF_TAG* file, QX_ZEL_TAG** out, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                       char* userData, int64_t paletteEnd) {
  Header h;
  if (int16_t st = readHeader(file, &h)) return st;
  const int16_t mode = modeOf(h, false);
  if (!mode) return QX_PCX_ERR_NOT_PCX;
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = makeRecord(h, mode, h.width(), h.height(), &made)) return st;
  Zel image(made);
  Buffers buffers;
  if (!allocate(h, made, &buffers)) return QX_FILE_ERR_BUFFER;

  // At most 255 planes of 65535 bytes, about 16.7 million, so the value fits 32 bits.
  const auto scanSize = static_cast<int32_t>(h.scanLine());
  RowProgress progress(proc, start, end, userData, made->height);
  progress.begin();
  for (int32_t y = 0; y < made->height; ++y) {
    // Coded lines have no fixed length in the file, so a row can only be found by decoding the
    // ones before it.
    xDecodeRLL8(file, buffers.scan.data(), scanSize);
    combineScanLine(h, buffers.scan.data(), scanSize, made->width, mode, buffers.row.data());
    if (int16_t st = qxZelPutHorLine(made, 0, made->width - 1, y, buffers.row.data())) return st;
    progress.row();
  }
  // Comes after the rows because it moves the file position away from the scan lines.
  readPalette(file, made, paletteEnd);
  progress.finish();
  if (out)
    *out = image.release();
  return QX_OK;
}

int16_t xCheckupDCX(int16_t refNum, int16_t& pages) {
  pages = 0;
  // The table starts as zeros, so after a short read the entries that were not filled end the page
  // list or fail the magic number test.
  std::vector<uint8_t> table(kDcxTableSize, 0);
  qxUtilReadFile(refNum, 0, kDcxTableSize, table.data());
  auto entry = [&](int i) {
    const uint8_t* p = table.data() + 4 * i;
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  };
  // Entry 0 is the magic number and page n, counted from 0, is entry n + 1. The table holds 1025
  // entries, so the count below may look as far as entry 1024.
  if (entry(0) != kDcxMagic) return QX_PCX_ERR_DCX_MAGIC;
  while (pages < kDcxEntries && entry(pages + 1) != 0) ++pages;
  // The count is already in pages when the table is reported full, so a caller can still use it.
  return pages < kDcxMaxPages ? int16_t{QX_OK} : int16_t{QX_PCX_ERR_DCX_FULL};
}

}  // namespace zel::pcx

using namespace zel::pcx;

QX_API int16_t qxGetPcxInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) {
  if (!spec) return QX_PCX_ERR_NULL_SPEC;
  Fio file(qxFastFioOpen(spec, 1));
  if (!file) return QX_FILE_ERR_CANNOT_OPEN;
  Header h;
  if (int16_t st = readHeader(file.get(), &h)) return st;
  const int16_t mode = modeOf(h, true);
  if (!mode) return QX_PCX_ERR_NOT_PCX;
  // A null info still has the header checked, which tells whether the file can be read.
  if (info) {
    info->mode = static_cast<uint16_t>(mode);
    info->width = static_cast<uint16_t>(h.width());
    info->height = static_cast<uint16_t>(h.height());
    info->xResolution = static_cast<uint32_t>(h.xResolution());
    info->yResolution = static_cast<uint32_t>(h.yResolution());
  }
  return QX_OK;
}

QX_API int16_t qxOpenPcxFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                             char* userData) {
  if (!spec) return QX_PCX_ERR_NULL_SPEC;
  Fio file(qxFastFioOpen(spec, 1));
  if (!file) return QX_FILE_ERR_CANNOT_OPEN;
  QX_ZEL_TAG* made = nullptr;
  // The file holds a single page, so its palette ends with the file.
  const int16_t st = xReadImagePage(file.get(), &made, proc, start, end, userData, file->fileLength);
  if (st) return st;
  if (image)
    *image = made;
  else
    qxZelRelease(made);
  return QX_OK;
}

QX_API int16_t qxGetThumbnailFromPcxFile(FSSpec* spec, QX_ZEL_TAG** out, int32_t width, int32_t height) {
  if (!spec) return QX_PCX_ERR_NULL_SPEC;
  Fio file(qxFastFioOpen(spec, 1));
  if (!file) return QX_FILE_ERR_CANNOT_OPEN;
  Header h;
  if (int16_t st = readHeader(file.get(), &h)) return st;
  const int16_t mode = modeOf(h, false);
  if (!mode) return QX_PCX_ERR_NOT_PCX;
  const int32_t w = h.width(), ht = h.height();
  if (w < 1 || ht < 1) return QX_PCX_ERR_NOT_PCX;
  // Neither side is taken larger than the page, so a thumbnail never enlarges. A page of 400 x 200
  // asked for in 100 x 100 gets the scale 0.25 and becomes 100 x 50.
  const float tw0 = static_cast<float>(std::min(width, w)), th0 = static_cast<float>(std::min(height, ht));
  const float scale = std::min(tw0 / static_cast<float>(w), th0 / static_cast<float>(ht));
  const auto tw = static_cast<int32_t>(static_cast<float>(w) * scale);
  const auto th = static_cast<int32_t>(static_cast<float>(ht) * scale);

  Zoom columns(zel::file::xzoom_new(w, tw)), rows(zel::file::xzoom_new(ht, th));
  if (!columns || !rows) return QX_FILE_ERR_BUFFER;
  zel::file::xzoom_init(columns.get());
  zel::file::xzoom_init(rows.get());
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = makeRecord(h, mode, tw, th, &made)) return st;
  Zel image(made);
  Buffers buffers;
  if (!allocate(h, made, &buffers)) return QX_FILE_ERR_BUFFER;
  // Holds a whole source row at up to four bytes per pixel, because combineScanLine unpacks the
  // full width before the columns are picked.
  std::vector<uint8_t> full(static_cast<size_t>(int64_t{w} * 4 + 8), 0);

  const auto scanSize = static_cast<int32_t>(h.scanLine());
  int32_t next = 0;  // the next thumbnail row
  for (int32_t y = 0; y < ht && next < th; ++y) {
    // A source row that the next thumbnail row does not come from is passed over without
    // unpacking. It still has to be read to reach the line after it. The loop ends once the last
    // thumbnail row is made.
    if (zel::file::xzoom_get(rows.get(), next) != y) {
      xDecodeRLL8Ex(file.get(), scanSize);
      continue;
    }
    xDecodeRLL8(file.get(), buffers.scan.data(), scanSize);
    combineScanLine(h, buffers.scan.data(), scanSize, w, mode, full.data());
    // Several thumbnail rows may come from the same source row.
    while (next < th && zel::file::xzoom_get(rows.get(), next) == y) {
      for (int32_t x = 0; x < tw; ++x) {
        const int32_t sx = zel::file::xzoom_get(columns.get(), x);
        uint8_t pixel[4] = {};
        // Mode 1 rows are packed eight pixels to a byte with the leftmost in the top bit, so
        // column 10 is bit 0x20 of byte 1. Modes up to 5 have one byte per pixel, the others four.
        if (mode == 1) {
          pixel[0] = (full[sx / 8] & (0x80 >> (sx & 7))) ? 1 : 0;
        } else if (mode <= 5) {
          pixel[0] = full[sx];
        } else {
          std::copy(full.data() + 4 * sx, full.data() + 4 * sx + 4, pixel);
        }
        if (int16_t st = qxZelPutPixel(made, x, next, pixel)) return st;
      }
      ++next;
    }
  }
  // The palette is placed from the end of the file, so it does not matter that the scan lines
  // after the last one needed were left unread.
  readPalette(file.get(), made, file->fileLength);
  if (out)
    *out = image.release();
  return QX_OK;
}

QX_API int16_t qxGetDCXPageNum(FSSpec* spec, uint16_t* pageCount) {
  if (!spec) return QX_PCX_ERR_NULL_SPEC;
  int16_t ref = 0;
  if (!qxUtilOpen(spec, 1, &ref)) return QX_FILE_ERR_OPEN_WRITE;
  int16_t pages = 0;
  const int16_t st = xCheckupDCX(ref, pages);
  // Closed before the status is looked at, so both returns below leave no open file.
  qxUtilClose(ref);
  // Only a wrong magic number is an error here. A full table also has a status of its own, but its
  // count is valid and is answered.
  if (st == QX_PCX_ERR_DCX_MAGIC) return st;
  if (pageCount) *pageCount = static_cast<uint16_t>(pages);
  return QX_OK;
}

QX_API int16_t qxGetIndexDCXPage(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                                 char* userData, int16_t pageIndex) {
  // Pages count from 0, so 1022 is the last index. This keeps the look at entry pageIndex + 2
  // further down within the table.
  if (!spec || pageIndex < 0 || pageIndex > kDcxMaxPages - 1) return QX_PCX_ERR_PAGE_INDEX;
  Fio file(qxFastFioOpen(spec, 1));
  if (!file) return QX_FILE_ERR_OPEN_WRITE;
  std::vector<uint8_t> table(kDcxTableSize, 0);
  int32_t count = kDcxTableSize;
  qxFastFioRead(file.get(), &count, table.data());
  auto entry = [&](int i) {
    const uint8_t* p = table.data() + 4 * i;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24));
  };
  if (static_cast<uint32_t>(entry(0)) != kDcxMagic) return QX_PCX_ERR_DCX_MAGIC;
  // Only the leading non-zero entries are pages, and a page must lie inside
  // the file.
  for (int i = 0; i <= pageIndex; ++i)
    if (entry(i + 1) == 0) return QX_PCX_ERR_NO_PAGE;
  const int32_t offset = entry(pageIndex + 1);
  const int64_t length = file->fileLength;
  // The whole header must lie inside the file. An offset with its top bit set has become negative
  // in entry and is refused here, and the 64-bit sum cannot overflow.
  if (offset <= 0 || int64_t{offset} + kHeaderSize > length) return QX_PCX_ERR_NO_PAGE;
  const int32_t following = entry(pageIndex + 2);
  // A page's palette ends where the next page begins. With pages at 5000 and 9000 the first ends
  // at 9000. The last page has 0 as its following entry and takes the file's end, as does a page
  // whose successor lies before it or past the file.
  const int64_t paletteEnd = following > offset && following <= length ? following : length;
  if (!qxFastFioSetFPos(file.get(), 1, offset)) return QX_PCX_ERR_NO_PAGE;
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = xReadImagePage(file.get(), &made, proc, start, end, userData, paletteEnd)) return st;
  made->sourceFormat = QX_FILE_PCX;
  if (image)
    *image = made;
  else
    qxZelRelease(made);
  return QX_OK;
}
