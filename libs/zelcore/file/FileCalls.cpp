// The file calls: sniff, route through the format table, stamp the format.

#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/file/Dispatch.h"
#include "libs/zelcore/file/Sniff.h"

namespace zel::file {

namespace {

// Off until qxEnableGIFSupport turns it on. While it is off, activeRow hides a row marked
// needsGifSwitch, but findRow still returns it.
bool gSupportGIF = false;

// The row of a format when the library itself handles it right now.
const FormatRow* activeRow(int16_t code) {
  const FormatRow* row = findRow(code);
  // Null stands for an unknown code and for a switched-off format alike, so callers need one test
  // for both.
  if (row && row->needsGifSwitch && !gSupportGIF) return nullptr;
  return row;
}

}  // namespace

const FormatRow* findRow(int16_t code) {
  for (const FormatRow& row : formatRows())
    if (row.code == code) return &row;
  return nullptr;
}

bool gifSupported() { return gSupportGIF; }

void previewSize(const QX_ZEL_TAG* image, int32_t* width, int32_t* height) {
  // The longer side becomes 201 and the other keeps the proportion, truncated: 800 x 600 gives 201
  // x 150 (150.75 cut).
  if (image->height <= image->width) {
    *width = 201;
    *height = static_cast<int32_t>(201.0 / image->width * image->height);
  } else {
    *height = 201;
    *width = static_cast<int32_t>(201.0 / image->height * image->width);
  }
}

void setGifSupport(bool on) { gSupportGIF = on; }

}  // namespace zel::file

using namespace zel::file;

QX_API int16_t qxEnableGIFSupport(uint8_t enable) {
  setGifSupport(enable != 0);
  return QX_OK;
}

QX_API int16_t qxGetFileInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) {
  if (!spec || !info) return QX_FILE_ERR_NULL_ARG;
  const int16_t format = xWhatFormat(spec);
  // Stored before the support test, so the caller learns the sniffed format even when the answer
  // is unsupported.
  info->format = format;
  const FormatRow* row = activeRow(format);
  if (!row || !row->info) return QX_FILE_ERR_UNSUPPORTED;
  return row->info(spec, info);
}

QX_API int16_t qxOpenFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                          char* userData) {
  if (!spec || !image) return QX_FILE_ERR_NULL_ARG;
  const int16_t format = xWhatFormat(spec);
  const SystemBridge& bridge = systemBridge();
  // findRow, not activeRow: a switched-off format with a reader passes this test, is skipped by
  // the activeRow test below and still reaches the bridge.
  const FormatRow* row = findRow(format);
  if (!row || !row->open) {
    // Formats the library does not read itself (DCX included: its pages are
    // read with qxOpenFileIndexPage).
    return bridge.open ? bridge.open(spec, image, proc, start, end, userData) : int16_t{QX_FILE_ERR_UNSUPPORTED};
  }

  int16_t status = QX_FILE_ERR_UNSUPPORTED;
  if (activeRow(format)) {
    status = row->open(spec, image, proc, start, end, userData);
    if (status == QX_OK) {
      // Only the own reader's image is stamped here; one from the bridge is returned as the bridge
      // left it.
      if (*image) (*image)->sourceFormat = format;
      return QX_OK;
    }
  }
  if (!bridge.open) return status;
  // A reader may leave a partly read record beside its failure; it stays the
  // caller's answer unless the bridge reads the file.
  QX_ZEL_TAG* partial = *image;
  *image = nullptr;
  if (bridge.open(spec, image, proc, start, end, userData) == QX_OK) {
    // *image holds the bridge's record by now, so nothing else would free the partial one.
    qxZelRelease(partial);
    return QX_OK;
  }
  *image = partial;
  // The bridge's error code is dropped: the answer is the own reader's status, or unsupported when
  // that reader never ran.
  return status;
}

QX_API int16_t qxGetThumbnailFromFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height) {
  if (!spec) return QX_FILE_ERR_NULL_ARG;
  const int16_t format = xWhatFormat(spec);
  const FormatRow* row = activeRow(format);
  if (!row || !row->thumbnail) return QX_FILE_ERR_UNSUPPORTED;
  const int16_t status = row->thumbnail(spec, image, width, height);
  // A null image is not refused by this call: it is handed on to the routine as it is, and only
  // the stamp is skipped.
  if (status == QX_OK && image && *image) (*image)->sourceFormat = format;
  return status;
}

QX_API int16_t qxSaveFile(FSSpec* spec, QX_ZEL_TAG* image, int16_t format, QX_SAVE_OPTION_TAG* options,
                          QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData) {
  if (!spec || !image) return QX_FILE_ERR_NULL_ARG;
  const FormatRow* row = findRow(format);
  // Tested here instead of through activeRow, whose null would look like a format without a row
  // and send the image to the bridge's writer.
  if (row && row->needsGifSwitch && !gSupportGIF) return QX_FILE_ERR_UNSUPPORTED;
  Writer writer = row && row->save ? row->save : systemBridge().save;
  if (!writer) return QX_FILE_ERR_UNSUPPORTED;
  const int16_t status = writer(spec, image, options, proc, start, end, userData);
  if (status != QX_OK) return status;
  if (PreviewAdder add = previewAdder()) {
    int32_t w = 0, h = 0;
    previewSize(image, &w, &h);
    // The type is 0 when the bridge wrote the file. Whatever the adder does, the save still
    // answers QX_OK.
    add(spec, image, row && row->save ? row->fileType : 0, w, h);
  }
  return QX_OK;
}

QX_API int16_t qxGetFilePageNum(FSSpec* spec, uint16_t* pageCount) {
  if (!spec) return QX_FILE_ERR_NULL_ARG;
  const FormatRow* row = activeRow(xWhatFormat(spec));
  if (!row || !row->pageCount) return QX_FILE_ERR_UNSUPPORTED;
  return row->pageCount(spec, pageCount);
}

QX_API int16_t qxOpenFileIndexPage(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start,
                                   int32_t end, char* userData, int16_t pageIndex) {
  if (!spec || !image) return QX_FILE_ERR_NULL_ARG;
  const FormatRow* row = activeRow(xWhatFormat(spec));
  if (!row || !row->openPage) return QX_FILE_ERR_UNSUPPORTED;
  const int16_t status = row->openPage(spec, image, proc, start, end, userData, pageIndex);
  // The page format can differ from the sniffed one: a page of a DCX file is stamped QX_FILE_PCX.
  if (status == QX_OK && *image) (*image)->sourceFormat = row->pageFormat;
  return status;
}

QX_API int16_t qxAppendFile(FSSpec* spec, QX_ZEL_TAG* image, int16_t format, QX_SAVE_OPTION_TAG* options,
                            QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData) {
  if (!spec || !image) return QX_FILE_ERR_NULL_ARG;
  // The row follows the caller's format code; the file's content is not sniffed, and there is no
  // fallback to the bridge.
  const FormatRow* row = activeRow(format);
  if (!row || !row->append) return QX_FILE_ERR_UNSUPPORTED;
  return row->append(spec, image, options, proc, start, end, userData);
}
