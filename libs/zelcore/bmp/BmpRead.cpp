// Reading bitmap files: whole images, thumbnails and the information record.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxBmp.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/bmp/BmpHeader.h"
#include "libs/zelcore/file/Zoom.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace zel::bmp {

namespace {

using zel::file::x_zoom;

struct CloseBmpFio {
  void operator()(QX_FASTFIO_REF_TAG* ref) const { qxFastFioClose(ref); }
};
using BmpFio = std::unique_ptr<QX_FASTFIO_REF_TAG, CloseBmpFio>;

struct FreeZoom {
  void operator()(x_zoom* z) const { zel::file::xzoom_del(z); }
};
using Zoom = std::unique_ptr<x_zoom, FreeZoom>;

// The header of an open file, owning its palette.
struct Header {
  QX_BMP_INFO_TAG info{};
  ~Header() { qxZelReleasePal(info.palette); }
  bool topDown() const { return info.height < 0; }
  int32_t rows() const { return info.height < 0 ? -info.height : info.height; }
  bool rle() const { return info.compressionField == 1 || info.compressionField == 2; }
};

int16_t openHeader(FSSpec* spec, BmpFio* fio, Header* header) {
  fio->reset(qxFastFioOpen(spec, 1));
  if (!*fio) return QX_FILE_ERR_CANNOT_OPEN;
  return xGetBMPInfo(fio->get(), &header->info);
}

// Progress of the reader: start first, then by row in steps of
// (end - start + 1) / rows, end last. The callback's answer is ignored.
class RowProgress {
 public:
  RowProgress(QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* user, int32_t rows)
      : proc_(proc), start_(start), end_(end), user_(user),
        step_(static_cast<float>(int64_t{end} - start + 1) / static_cast<float>(rows)), position_(start),
        last_(start) {
    if (proc_) proc_(start_, start_, end_, user_);
  }
  void row() {
    position_ += step_;
    const auto now = static_cast<int32_t>(position_);
    if (proc_ && now > last_) {
      last_ = now;
      proc_(now, start_, end_, user_);
    }
  }
  void finish() {
    if (proc_) proc_(end_, start_, end_, user_);
  }

 private:
  QX_PROGRESS_PROC proc_;
  int32_t start_, end_;
  char* user_;
  float step_;
  float position_;
  int32_t last_;
};

// Receives rows in file order: the file row number, the record row it
// belongs to, its pixels in stored form and how many of them the file filled.
// A non-zero answer stops reading (kStop: done, no failure).
constexpr int16_t kStop = -1;
using RowSink = std::function<int16_t(int32_t fileRow, int32_t recordRow, const uint8_t* pixels, int32_t filled)>;

int32_t recordRowOf(const Header& h, int32_t fileRow) { return h.topDown() ? fileRow : h.rows() - 1 - fileRow; }

// Uncompressed rows. With `wanted`, rows it turns down are skipped unread.
int16_t readPlainRows(QX_FASTFIO_REF_TAG* ref, const Header& h, const RowSink& sink,
                      const std::function<bool(int32_t)>& wanted) {
  const int64_t rowBytes = fileRowBytes(h.info);
  if (int64_t{h.info.pixelOffset} + rowBytes * h.rows() > h.info.fileLength) return QX_FILE_ERR_READ;
  std::vector<uint8_t> fileRow, recordRow;
  try {
    fileRow.resize(static_cast<size_t>(rowBytes) + 1024);
    recordRow.resize(static_cast<size_t>(h.info.width) * 6 + 1024);
  } catch (const std::bad_alloc&) {
    return QX_FILE_ERR_BUFFER;
  }
  if (!qxFastFioSetFPos(ref, 1, static_cast<int32_t>(h.info.pixelOffset))) return QX_FILE_ERR_READ;
  for (int32_t k = 0; k < h.rows(); ++k) {
    if (wanted && !wanted(k)) {
      if (!qxFastFioSetFPos(ref, 3, static_cast<int32_t>(rowBytes))) return QX_FILE_ERR_READ;
      continue;
    }
    auto count = static_cast<int32_t>(rowBytes);
    if (!qxFastFioRead(ref, &count, fileRow.data())) return QX_FILE_ERR_READ;
    xConvertToZelData(fileRow.data(), recordRow.data(), h.info.mode, h.info.width, h.info.masks, h.info.bits);
    if (int16_t st = sink(k, recordRowOf(h, k), recordRow.data(), h.info.width)) return st == kStop ? int16_t{QX_OK} : st;
  }
  return QX_OK;
}

// Run-length rows (RLE8, RLE4): one byte a pixel, rows of rowPixels pixels
// (the width rounded up to 4 or 8) of which the first `width` are kept.
class RleDecoder {
 public:
  RleDecoder(QX_FASTFIO_REF_TAG* ref, const Header& h, const RowSink& sink)
      : ref_(ref), h_(h), sink_(sink), rle4_(h.info.compressionField == 2) {
    const int64_t unit = rle4_ ? 8 : 4;
    rowPixels_ = (int64_t{h.info.width} + unit - 1) / unit * unit;
  }

  int16_t run() {
    try {
      line_.assign(static_cast<size_t>(h_.info.width), 0);
    } catch (const std::bad_alloc&) {
      return QX_FILE_ERR_BUFFER;
    }
    if (!qxFastFioSetFPos(ref_, 1, static_cast<int32_t>(h_.info.pixelOffset))) return QX_FILE_ERR_READ;
    while (!stop_) {
      uint8_t pair[2];
      if (!read(pair, 2)) break;
      const uint8_t n = pair[0], v = pair[1];
      if (n > 0) {
        for (int i = 0; i < n && !stop_; ++i) put(rle4_ ? ((i & 1) ? v & 0x0F : v >> 4) : v);
      } else if (v == 0) {
        fillRow();
      } else if (v == 1) {
        fillRow();
        break;
      } else if (v == 2) {
        uint8_t d[2];
        if (!read(d, 2)) break;
        putZeros(int64_t{d[1]} * rowPixels_ + d[0]);
      } else {
        const int bytes = rle4_ ? (v + 1) / 2 : v;
        uint8_t data[256];
        if (!read(data, bytes)) break;
        for (int i = 0; i < v && !stop_; ++i) put(rle4_ ? ((i & 1) ? data[i / 2] & 0x0F : data[i / 2] >> 4) : data[i]);
        if (bytes & 1) {
          uint8_t pad;
          if (!read(&pad, 1)) break;
        }
      }
    }
    // The row the stream ended in keeps what it delivered.
    if (!stop_ && x_ > 0) flush(static_cast<int32_t>(std::min<int64_t>(x_, h_.info.width)));
    return status_;
  }

 private:
  bool read(uint8_t* out, int32_t count) { return qxFastFioRead(ref_, &count, out) != 0; }

  void put(uint8_t value) {
    if (x_ == rowPixels_) {
      flush(h_.info.width);
      if (stop_) return;
      x_ = 0;
    }
    if (x_ < h_.info.width) line_[static_cast<size_t>(x_)] = value;
    ++x_;
  }
  void fillRow() { putZeros(rowPixels_ - x_); }
  // `count` pixels of index 0, a row segment at a time.
  void putZeros(int64_t count) {
    while (count > 0 && !stop_) {
      if (x_ == rowPixels_) {
        flush(h_.info.width);
        if (stop_) return;
        x_ = 0;
      }
      const int64_t n = std::min(count, rowPixels_ - x_);
      const int64_t to = std::min<int64_t>(x_ + n, h_.info.width);
      if (to > x_) std::fill(line_.begin() + x_, line_.begin() + to, 0);
      x_ += n;
      count -= n;
    }
  }
  void flush(int32_t filled) {
    if (int16_t st = sink_(row_, recordRowOf(h_, row_), line_.data(), filled)) {
      stop_ = true;
      if (st != kStop) status_ = st;
    }
    if (++row_ >= h_.rows()) stop_ = true;
  }

  QX_FASTFIO_REF_TAG* ref_;
  const Header& h_;
  const RowSink& sink_;
  bool rle4_;
  int64_t rowPixels_ = 0;
  std::vector<uint8_t> line_;
  int64_t x_ = 0;
  int32_t row_ = 0;
  bool stop_ = false;
  int16_t status_ = QX_OK;
};

int16_t readRows(QX_FASTFIO_REF_TAG* ref, const Header& h, const RowSink& sink,
                 const std::function<bool(int32_t)>& wanted = {}) {
  if (h.rle()) return RleDecoder(ref, h, sink).run();
  return readPlainRows(ref, h, sink, wanted);
}

}  // namespace

}  // namespace zel::bmp

using namespace zel::bmp;

QX_API int16_t qxGetBmpInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) {
  if (!spec || !info) return QX_FILE_ERR_NULL_SPEC;
  BmpFio fio;
  Header h;
  if (int16_t st = openHeader(spec, &fio, &h)) return st;
  if (h.info.compressionField == 2 || h.info.compressionField > 3) return QX_FILE_ERR_UNSUPPORTED;
  info->mode = static_cast<uint16_t>(h.info.mode);
  info->width = static_cast<uint16_t>(h.info.width);
  info->height = static_cast<uint16_t>(h.rows());
  info->xResolution = static_cast<uint32_t>(h.info.xDpi);
  info->yResolution = static_cast<uint32_t>(h.info.yDpi);
  return QX_OK;
}

QX_API int16_t qxOpenBMPFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                             char* userData) {
  if (!spec || !image) return QX_FILE_ERR_NULL_SPEC;
  BmpFio fio;
  Header h;
  if (int16_t st = openHeader(spec, &fio, &h)) return st;
  QX_ZEL_TAG* record = nullptr;
  if (int16_t st = qxZelCreate(&record, h.info.mode, h.info.width, h.rows(), h.info.xDpi, h.info.yDpi, h.info.palette))
    return st;
  record->sourceFormat = QX_FILE_BMP;
  *image = record;

  RowProgress progress(proc, start, end, userData, h.rows());
  const RowSink store = [&](int32_t, int32_t y, const uint8_t* pixels, int32_t filled) -> int16_t {
    int16_t st = filled > 0 ? qxZelPutHorLine(record, 0, filled - 1, y, const_cast<uint8_t*>(pixels)) : int16_t{QX_OK};
    progress.row();
    return st;
  };
  const int16_t status = readRows(fio.get(), h, store);
  if (status == QX_OK) progress.finish();
  return status;
}

QX_API int16_t qxGetThumbnailFromBMPFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height) {
  if (!spec || !image) return QX_FILE_ERR_NULL_SPEC;
  BmpFio fio;
  Header h;
  if (int16_t st = openHeader(spec, &fio, &h)) return st;
  const int32_t rows = h.rows();
  const int32_t fileWidth = h.info.width;  // the header is packed: no references into it
  width = std::min(width, fileWidth);
  height = std::min(height, rows);
  const float scale = std::min(static_cast<float>(width) / static_cast<float>(fileWidth),
                               static_cast<float>(height) / static_cast<float>(rows));
  const auto tw = static_cast<int32_t>(static_cast<float>(fileWidth) * scale);
  const auto th = static_cast<int32_t>(static_cast<float>(rows) * scale);
  QX_ZEL_TAG* thumb = nullptr;
  if (int16_t st = qxZelCreate(&thumb, h.info.mode, tw, th, h.info.xDpi, h.info.yDpi, h.info.palette)) return st;
  thumb->sourceFormat = QX_FILE_BMP;

  Zoom columns(zel::file::xzoom_new(h.info.width, tw)), rowMap(zel::file::xzoom_new(rows, th));
  zel::file::xzoom_init(columns.get());
  zel::file::xzoom_init(rowMap.get());
  if (!columns || !rowMap || !columns->table || !rowMap->table) {
    qxZelRelease(thumb);
    return QX_FILE_ERR_BUFFER;
  }
  int16_t status = QX_OK;
  if (h.info.compressionField <= 3) {
    std::vector<uint8_t> out(static_cast<size_t>(tw) * 6 + 16);
    int32_t next = 0;  // the next thumbnail row, counted in file order
    const RowSink sample = [&](int32_t k, int32_t, const uint8_t* pixels, int32_t filled) -> int16_t {
      if (next >= th) return kStop;
      if (k != zel::file::xzoom_get(rowMap.get(), next)) return QX_OK;
      std::fill(out.begin(), out.end(), 0xFF);
      for (int32_t i = 0; i < tw; ++i) {
        const int32_t sx = zel::file::xzoom_get(columns.get(), i);
        if (sx >= filled) continue;
        uint8_t pixel[6] = {};
        zel::xGetLinePixel(h.info.mode, pixels, sx, pixel);
        zel::xSetLinePixel(h.info.mode, out.data(), i, pixel);
      }
      const int32_t y = h.topDown() ? next : th - 1 - next;
      ++next;
      int16_t st = qxZelPutHorLine(thumb, 0, tw - 1, y, out.data());
      return st ? st : (next >= th ? kStop : int16_t{QX_OK});
    };
    const std::function<bool(int32_t)> wanted = [&](int32_t k) {
      return next < th && k == zel::file::xzoom_get(rowMap.get(), next);
    };
    status = readRows(fio.get(), h, sample, wanted);
  }
  if (status != QX_OK) {
    qxZelRelease(thumb);
    return status;
  }
  *image = thumb;
  return QX_OK;
}
