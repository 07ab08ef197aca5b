// Thumbnails of a TIFF file's first page: every row is decoded in order, and
// only the rows and columns that the decimators select are kept.
#include "libs/zelcore/QxTiff.h"

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/file/Zoom.h"
#include "libs/zelcore/tiff/TiffHandle.h"
#include "libs/zelcore/tiff/TiffRead.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace zel::tiff;

namespace {

// Builds a reduced record of a page by picking pixels, without averaging neighbours. One scale for
// both sides gives the target size, one x_zoom per axis tells which source columns and rows to
// keep, and a RowSource delivers the rows in order. Each kept row is thinned into a line buffer
// and put into the small record, which is inverted at the end if the layout asks for it.
struct ZoomDeleter {
  void operator()(zel::file::x_zoom* z) const { zel::file::xzoom_del(z); }
};
using Zoom = std::unique_ptr<zel::file::x_zoom, ZoomDeleter>;

// The reduced side: the page side times the scale, cut, at least 1.
int32_t reduced(uint32_t side, float scale) {
  const float v = static_cast<float>(side) * scale;
  return std::max<int32_t>(1, static_cast<int32_t>(std::min(v, 2147483647.0F)));
}

int16_t thumbnail(TIFF* tif, QX_ZEL_TAG** image, int32_t width, int32_t height) {
  Layout l;
  if (int16_t st = describePage(tif, &l)) return st;
  // Both sides are divisors in the scale below, so zero has to be ruled out first.
  if (l.width == 0 || l.height == 0) return QX_ZEL_ERR_OUTSIDE;
  const float W = static_cast<float>(l.width), H = static_cast<float>(l.height);
  // Requests are held between 1 and the page side, so a thumbnail is never enlarged. A 400 x 200
  // page asked for 100 x 100 gives 0.25 and 0.5; the smaller wins and the result is 100 x 50.
  const float sw = std::min(static_cast<float>(std::max(width, 1)), W) / W;
  const float sh = std::min(static_cast<float>(std::max(height, 1)), H) / H;
  const float s = std::min(sw, sh);
  // Float rounding can overshoot a large side: 16777219 becomes 16777220 at scale 1, and the outer
  // min brings it back.
  const int32_t tw = std::min<int32_t>(reduced(l.width, s), static_cast<int32_t>(std::min<uint32_t>(l.width, INT32_MAX)));
  const int32_t th = std::min<int32_t>(reduced(l.height, s), static_cast<int32_t>(std::min<uint32_t>(l.height, INT32_MAX)));
  if (l.width > INT32_MAX || l.height > INT32_MAX) return QX_ZEL_ERR_TOO_WIDE;
  Zoom cols(zel::file::xzoom_new(static_cast<int32_t>(l.width), tw));
  Zoom rowsZoom(zel::file::xzoom_new(static_cast<int32_t>(l.height), th));
  if (!cols || !rowsZoom) return QX_MEM_ERR_NO_MEMORY;
  zel::file::xzoom_init(cols.get());
  zel::file::xzoom_init(rowsZoom.get());
  QX_ZEL_TAG* record = nullptr;
  if (int16_t st = createRecord(l, static_cast<uint32_t>(tw), static_cast<uint32_t>(th), &record)) return st;
  RowSource rows(tif, l);
  int16_t status = rows.start();
  try {
    // The row size is asked for only after start() succeeded; otherwise the buffer stays empty and
    // the loop never runs.
    std::vector<uint8_t> stored(status == QX_OK ? rows.storedRowBytes() + 8 : 0, 0xFF);
    std::vector<uint8_t> target(static_cast<size_t>(record->rowBytes) + 8, 0);
    int32_t k = 0;
    uint8_t pixel[8];
    // Ends as soon as th rows are stored, so rows below the last selected one are not decoded.
    for (uint32_t y = 0; status == QX_OK && k < th && y < l.height; ++y) {
      // k moves on only after a match, so the selected row numbers must rise strictly; a row
      // already passed is not revisited.
      const bool selected = zel::file::xzoom_get(rowsZoom.get(), k) == static_cast<int32_t>(y);
      status = rows.next(y, stored.data(), selected);
      if (status != QX_OK || !selected) continue;
      for (int32_t i = 0; i < tw; ++i) {
        zel::xGetLinePixel(l.mode, stored.data(), zel::file::xzoom_get(cols.get(), i), pixel);
        zel::xSetLinePixel(l.mode, target.data(), i, pixel);
      }
      status = qxZelPutHorLine(record, 0, tw - 1, k, target.data());
      ++k;
    }
  } catch (const std::bad_alloc&) {
    status = QX_MEM_ERR_NO_MEMORY;
  }
  if (status == QX_OK) status = invertIfNeeded(l, &record);
  if (status != QX_OK) {
    qxZelRelease(record);
    return status;
  }
  if (image) *image = record;
  else qxZelRelease(record);
  return QX_OK;
}

}  // namespace

QX_API int16_t qxGetThumbnailFromTIFFFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height) {
  if (image) *image = nullptr;
  TiffFile file = qxTiffOpenSpec(spec, "r");
  if (!file) return QX_FILE_ERR_OPEN_WRITE;
  return thumbnail(file.get(), image, width, height);
}
