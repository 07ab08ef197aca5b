// TIFF information, page count and pages.
#include "libs/zelcore/QxTiff.h"

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Progress.h"
#include "libs/zelcore/core/Record.h"
#include "libs/zelcore/tiff/TiffHandle.h"
#include "libs/zelcore/tiff/TiffPage.h"
#include "libs/zelcore/tiff/TiffRead.h"

#include <vector>

namespace zel::tiff {

// Turns one page of a TIFF file into an image record, and answers queries about size and page
// count. The exported calls open the file and hand it to readPage, which picks the directory, has
// describePage fill a Layout, creates the record from it and pulls the rows through a RowSource
// from top to bottom. Inversion comes last, once all rows are in place. Errors travel as int16_t
// codes, and a page that fails part way is released rather than returned.
int16_t createRecord(const Layout& l, uint32_t width, uint32_t height, QX_ZEL_TAG** out) {
  if (width > INT32_MAX || height > INT32_MAX) return QX_ZEL_ERR_TOO_WIDE;
  QX_PALETTE_TAG palette{l.paletteCount, const_cast<uint8_t*>(l.palette.data())};
  int16_t st = qxZelCreate(out, l.mode, static_cast<int32_t>(width), static_cast<int32_t>(height),
                           static_cast<int32_t>(std::min<uint32_t>(l.xdpi, INT32_MAX)),
                           static_cast<int32_t>(std::min<uint32_t>(l.ydpi, INT32_MAX)), l.paletteCount ? &palette : nullptr);
  // The stamp is set here because qxZelCreate gets no source format among its arguments.
  if (st == QX_OK) (*out)->sourceFormat = QX_FILE_TIFF;
  return st;
}

int16_t invertIfNeeded(const Layout& l, QX_ZEL_TAG** record) {
  // For most layouts this is a no-op that leaves the caller's record untouched.
  if (!l.invert) return QX_OK;
  QX_ZEL_TAG* inverted = nullptr;
  const int16_t st = qxLpmInvert(*record, &inverted, 0, nullptr, 0, 0, nullptr);
  // The source goes whether or not the inversion worked, so the caller's pointer never keeps a
  // released record.
  qxZelRelease(*record);
  *record = inverted;
  // The negative is a separate record, so the format set by createRecord has to be set again.
  if (inverted) inverted->sourceFormat = QX_FILE_TIFF;
  return st;
}

int16_t readPage(TIFF* tif, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData,
                 int32_t pageIndex) {
  if (!tif) return QX_FILE_ERR_OPEN_WRITE;
  if (pageIndex >= 0) {
    // With three pages, 0 to 2 are accepted and 3 is refused; below zero only -1 passes, and it
    // leaves the handle's current directory alone.
    if (pageIndex >= static_cast<int32_t>(TIFFNumberOfDirectories(tif))) return QX_TIFF_ERR_NO_PAGE;
    if (!TIFFSetDirectory(tif, static_cast<tdir_t>(pageIndex))) return QX_TIFF_ERR_NO_PAGE;
  } else if (pageIndex != -1) {
    return QX_TIFF_ERR_NO_PAGE;
  }
  Layout l;
  if (int16_t st = describePage(tif, &l)) return st;
  QX_ZEL_TAG* record = nullptr;
  if (int16_t st = createRecord(l, l.width, l.height, &record)) return st;
  RowSource rows(tif, l);
  int16_t status = rows.start();
  // Progress reaches the caller only for pages whose samples lie in separate planes; for others
  // the Progress object gets a null callback.
  const bool planes = l.planar == PLANARCONFIG_SEPARATE && l.samples > 1;
  if (status == QX_OK) {
    try {
      std::vector<uint8_t> stored(rows.storedRowBytes() + 8, 0xFF);
      zel::Progress progress(planes ? proc : nullptr, start, end, userData, static_cast<int32_t>(l.height));
      progress.begin();
      // A row of 8-bit grey, palette or colour records is made where the
      // record keeps it: the rows make exactly its bytes and read none.
      const bool inPlace = l.mode == QX_MODE_GRAY256 || l.mode == QX_MODE_PAL256 || l.mode == QX_MODE_RGB;
      const auto storedBytes = static_cast<int64_t>(rows.storedRowBytes());
      // RowSource expects consecutive rows, so y must not skip or repeat. The first failure ends
      // the loop and its code survives to the cleanup below.
      for (uint32_t y = 0; y < l.height && status == QX_OK; ++y) {
        if (inPlace) {
          uint8_t* row = nullptr;
          status = zel::rowAddressToWrite(record, static_cast<int32_t>(y), 0, storedBytes, &row);
          if (status == QX_OK) status = rows.next(y, row);
        } else {
          status = rows.next(y, stored.data());
          // The last column is inclusive, hence width - 1.
          if (status == QX_OK)
            status = qxZelPutHorLine(record, 0, record->width - 1, static_cast<int32_t>(y), stored.data());
        }
        progress.step();
      }
      progress.finish();
    } catch (const std::bad_alloc&) {
      status = QX_MEM_ERR_NO_MEMORY;
    }
  }
  if (status == QX_OK) status = invertIfNeeded(l, &record);
  if (status != QX_OK) {
    qxZelRelease(record);
    return status;
  }
  // Ownership passes to the caller only here, after every step succeeded. With a null image the
  // page is still decoded in full, then dropped.
  if (image) *image = record;
  else qxZelRelease(record);
  return QX_OK;
}

}  // namespace zel::tiff

using namespace zel::tiff;

QX_API int16_t qxGetTiffInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) {
  TiffFile file = qxTiffOpenSpec(spec, "r");
  if (!file) return QX_FILE_ERR_OPEN_WRITE;
  Layout l;
  const int16_t st = describePage(file.get(), &l, true);
  // Filled before the status is returned, since describePage reports size and resolution even for
  // a page it refuses.
  if (info) {
    info->mode = static_cast<uint16_t>(l.mode);
    info->width = static_cast<uint16_t>(l.width);
    info->height = static_cast<uint16_t>(l.height);
    info->xResolution = l.xdpi;
    info->yResolution = l.ydpi;
  }
  return st;
}

QX_API int16_t qxTiffGetPageNumber(FSSpec* spec, uint16_t* pageCount) {
  TiffFile file = qxTiffOpenSpec(spec, "r");
  if (!file) return QX_FILE_ERR_OPEN_WRITE;
  if (pageCount) *pageCount = static_cast<uint16_t>(TIFFNumberOfDirectories(file.get()));
  return QX_OK;
}

QX_API int16_t qxOpenTiffFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                              char* userData) {
  return qxTiffGetIndexPage(spec, image, proc, start, end, userData, -1);
}

QX_API int16_t qxTiffGetIndexPage(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start,
                                  int32_t end, char* userData, int16_t pageIndex) {
  // Cleared first, so a failed open or decode leaves null and not a stale pointer.
  if (image) *image = nullptr;
  TiffFile file = qxTiffOpenSpec(spec, "r");
  if (!file) return QX_FILE_ERR_OPEN_WRITE;
  return readPage(file.get(), image, proc, start, end, userData, pageIndex);
}
