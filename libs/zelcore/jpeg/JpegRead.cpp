// Reading JPEG files: information, whole images and thumbnails.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxJpeg.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/Record.h"
#include "libs/zelcore/file/Zoom.h"
#include "libs/zelcore/jpeg/JpegCodec.h"
#include "libs/zelcore/jpeg/JpegResolution.h"
#include "libs/zelcore/jpeg/RowProgress.h"
#include "libs/zelcore/util/FilePath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace zel::jpeg {

// libjpeg requires that this routine never return. The jump lands in readHeader, decodeWhole or
// decodeThumbnail, whichever called setjmp on this record, and that function destroys the
// decompressor. ERREXIT in this code takes the same way.
void my_error_exit(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  std::longjmp(reinterpret_cast<ErrorRecord*>(cinfo->err)->jump, 1);
}

namespace {

// Stands in for libjpeg's emit_message, which receives level -1 for warnings about damaged data
// and 0 or more for trace messages.
void noteEndOfData(j_common_ptr cinfo, int level) {
  auto* record = reinterpret_cast<ErrorRecord*>(cinfo->err);
  // A scan that runs into a marker early has no more data either, unless
  // restart markers let the decoder pick up again further on.
  if (level < 0 && cinfo->is_decompressor) {
    // libjpeg stores the message code before it calls emit_message, so it already names the
    // current warning.
    const int code = cinfo->err->msg_code;
    const bool restarts = reinterpret_cast<j_decompress_ptr>(cinfo)->restart_interval != 0;
    if (code == JWRN_JPEG_EOF || (code == JWRN_HIT_MARKER && !restarts)) record->dataEnded = true;
  }
  // The standard routine still has to run: it counts the warnings and decides whether to print
  // them.
  record->defaultEmit(cinfo, level);
}

}  // namespace

// jpeg_std_error fills in the whole manager, so it must come before the replacements; the standard
// emit_message is saved before it is overwritten, because noteEndOfData calls it.
jpeg_error_mgr* useErrorRecord(ErrorRecord* record) {
  jpeg_error_mgr* manager = jpeg_std_error(&record->manager);
  manager->error_exit = my_error_exit;
  record->dataEnded = false;
  record->defaultEmit = manager->emit_message;
  manager->emit_message = noteEndOfData;
  return manager;
}

bool nothingMoreToRead(const jpeg_decompress_struct& cinfo, const ErrorRecord& record) {
  if (!record.dataEnded) return false;
  // The height in rows of one band of coded blocks: a vertical sampling factor of 2 with 8-row
  // blocks gives 16.
  const auto band = static_cast<JDIMENSION>(cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size);
  // Rows of the current band may still hold real data. With a band of 16, row count 40 leaves 8
  // over and reading goes on; at 48 it can stop.
  return band == 0 || cinfo.output_scanline % band == 0;
}

void jfifResolution(const jpeg_decompress_struct* cinfo, int32_t* x, int32_t* y) {
  auto dpi = [&](unsigned density) -> int32_t {
    if (density < 2) return 72;
    // The unit 2 means dots per centimetre: 118 becomes 299.72 and rounds to 300. Densities 0 and
    // 1 were caught above, whatever the unit.
    if (cinfo->density_unit == 2) return static_cast<int32_t>(std::lround(density * 2.54));
    return static_cast<int32_t>(density);
  };
  *x = dpi(cinfo->X_density);
  *y = dpi(cinfo->Y_density);
}

}  // namespace zel::jpeg

namespace {

using zel::jpeg::ErrorRecord;

// Returned after every jump from my_error_exit, including the out-of-memory errors raised here
// with ERREXIT.
constexpr int16_t kLibjpegError = 4014;

// The resolution of the file the information call read last.
int32_t g_lXRES = 0;
// Both values are set by readHeader, replaced by qxGetJPGInfo when EXIF has resolutions, and read
// by decodeWhole for the new record.
int32_t g_lYRES = 0;

struct JpegFileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using JpegFile = std::unique_ptr<FILE, JpegFileCloser>;

// Null for an empty path as well as for a failed open; callers report both as
// QX_FILE_ERR_CANNOT_OPEN.
JpegFile openJpegForReading(const FSSpec* spec) {
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return nullptr;
  return JpegFile(std::fopen(path.c_str(), "rb"));
}

// Everything one decompression needs, kept outside the setjmp frame.
struct JpegDecode {
  // These live on the heap because a plain local changed after setjmp has no dependable value
  // after longjmp. The callers create the struct with make_unique, which zeroes it, so pointers
  // not yet set are null when an early error frees them.
  jpeg_decompress_struct cinfo;
  ErrorRecord error;
  QX_ZEL_TAG* record;
  uint8_t* row;
  zel::file::x_zoom* columns;
  zel::file::x_zoom* rows;
  uint8_t* line;
};

// Clears every pointer it releases, since after an error jump the decoder calls this and the
// exported function calls it again. The decompressor is not covered and has to be destroyed
// separately.
void freeJpegDecode(JpegDecode* d) {
  qxZelRelease(d->record);
  d->record = nullptr;
  std::free(d->row);
  std::free(d->line);
  d->row = d->line = nullptr;
  zel::file::xzoom_del(d->columns);
  zel::file::xzoom_del(d->rows);
  d->columns = d->rows = nullptr;
}

// Has to run before chooseOutput, whose JCS_EXT_XRGB would fail this test. CMYK files are refused,
// as libjpeg does not offer RGB output for them by default.
bool acceptedSpace(const jpeg_decompress_struct& cinfo) {
  return cinfo.out_color_space == JCS_GRAYSCALE || cinfo.out_color_space == JCS_RGB;
}

// Grey rows come as they are; colour rows as 0xFF, R, G, B: the stored form
// of mode 8, whose first byte a reader leaves as a new record has it.
void chooseOutput(jpeg_decompress_struct& cinfo) {
  if (cinfo.out_color_space == JCS_RGB) cinfo.out_color_space = JCS_EXT_XRGB;
}

// Header, colour space and size. Kept free of objects with destructors: a
// libjpeg error jumps back here.
int16_t readHeader(JpegDecode* d, FILE* file, QX_IMAGE_INFO_TAG* info) {
  d->cinfo.err = zel::jpeg::useErrorRecord(&d->error);
  // Set before the first libjpeg call, because any of them may fail. setjmp returns 0 here and 1
  // when my_error_exit jumps back.
  if (setjmp(d->error.jump)) {
    jpeg_destroy_decompress(&d->cinfo);
    return kLibjpegError;
  }
  jpeg_create_decompress(&d->cinfo);
  jpeg_stdio_src(&d->cinfo, file);
  jpeg_read_header(&d->cinfo, TRUE);
  if (!acceptedSpace(d->cinfo)) {
    jpeg_destroy_decompress(&d->cinfo);
    return QX_FILE_ERR_UNSUPPORTED;
  }
  // Works out the output size and component count without starting decompression, so no pixel is
  // decoded for an information call.
  jpeg_calc_output_dimensions(&d->cinfo);
  if (info) {
    info->mode = d->cinfo.output_components == 1 ? QX_MODE_GRAY256 : QX_MODE_RGB;
    info->width = static_cast<uint16_t>(d->cinfo.output_width);
    info->height = static_cast<uint16_t>(d->cinfo.output_height);
  }
  int32_t x = 0, y = 0;
  zel::jpeg::jfifResolution(&d->cinfo, &x, &y);
  g_lXRES = x;
  g_lYRES = y;
  jpeg_destroy_decompress(&d->cinfo);
  return QX_OK;
}

// Header, colour space and the start of decompression. A libjpeg error
// jumps back to the caller's setjmp point; nothing here has a destructor.
int16_t startDecoding(JpegDecode* d, FILE* file) {
  jpeg_create_decompress(&d->cinfo);
  jpeg_stdio_src(&d->cinfo, file);
  jpeg_read_header(&d->cinfo, TRUE);
  if (!acceptedSpace(d->cinfo)) {
    jpeg_destroy_decompress(&d->cinfo);
    return QX_FILE_ERR_UNSUPPORTED;
  }
  chooseOutput(d->cinfo);
  jpeg_start_decompress(&d->cinfo);
  return QX_OK;
}

// Decodes the picture at full size into d->record, which stays with the context until handOverJpeg
// passes it on.
int16_t decodeWhole(JpegDecode* d, FILE* file, zel::file::RowProgress* progress) {
  d->cinfo.err = zel::jpeg::useErrorRecord(&d->error);
  if (setjmp(d->error.jump)) {
    jpeg_destroy_decompress(&d->cinfo);
    freeJpegDecode(d);
    return kLibjpegError;
  }
  // On a refusal startDecoding has already destroyed the decompressor and nothing else has been
  // allocated, so a plain return is enough.
  if (const int16_t status = startDecoding(d, file); status != QX_OK) return status;
  {
    const int16_t mode = d->cinfo.output_components == 1 ? QX_MODE_GRAY256 : QX_MODE_RGB;
    const int16_t status = qxZelCreate(&d->record, mode, static_cast<int32_t>(d->cinfo.output_width),
                                       static_cast<int32_t>(d->cinfo.output_height), g_lXRES, g_lYRES, nullptr);
    if (status != QX_OK) {
      // Keeps the caller's freeJpegDecode from releasing a record that was not made.
      d->record = nullptr;
      jpeg_destroy_decompress(&d->cinfo);
      return status;
    }
  }
  d->record->sourceFormat = QX_FILE_JPEG;
  d->row = static_cast<uint8_t*>(std::calloc(size_t{d->cinfo.output_width} * 4, 1));
  // ERREXIT does not return: it jumps to the setjmp branch above, which also releases the record
  // made just before.
  if (!d->row) ERREXIT(&d->cinfo, JERR_OUT_OF_MEMORY);
  progress->begin(static_cast<int32_t>(d->cinfo.output_height));
  // Each row is decoded where the record keeps it, in the record's own form
  // (see chooseOutput), instead of into a row of its own copied there; a
  // row whose place cannot be had goes the copy's way.
  const size_t rowSpan = size_t{d->cinfo.output_width} * size_t(d->cinfo.output_components == 1 ? 1 : 4);
  // Rows after the end of a cut-short file stay white.
  bool ended = false;
  for (int32_t y = 0; y < d->record->height; ++y) {
    uint8_t* stored = nullptr;
    const bool inPlace =
        zel::rowAddressToWrite(d->record, y, 0, static_cast<int64_t>(rowSpan), &stored) == QX_OK && stored;
    JSAMPROW rows[1] = {inPlace ? stored : d->row};
    if (!ended) {
      jpeg_read_scanlines(&d->cinfo, rows, 1);
      // Once this is true no further rows are requested, so a header announcing a huge height does
      // not make libjpeg invent the rest of the picture.
      ended = zel::jpeg::nothingMoreToRead(d->cinfo, d->error);
    } else {
      // Bytes of 0xFF are white in both forms, one grey byte or four colour bytes.
      std::memset(rows[0], 0xFF, rowSpan);
    }
    if (!inPlace) qxZelPutHorLine(d->record, 0, d->record->width - 1, y, d->row);
    progress->row();
  }
  progress->finish();
  // jpeg_finish_decompress raises an error if rows are still unread, which would throw away the
  // picture. A decode that stopped early therefore goes straight to the destroy call.
  if (d->cinfo.output_scanline >= d->cinfo.output_height) jpeg_finish_decompress(&d->cinfo);
  jpeg_destroy_decompress(&d->cinfo);
  return QX_OK;
}

// Shrinks while decoding: only one full-width source row is held at a time, and the rows and
// columns to keep are picked through two zoom tables.
int16_t decodeThumbnail(JpegDecode* d, FILE* file, int32_t width, int32_t height) {
  d->cinfo.err = zel::jpeg::useErrorRecord(&d->error);
  if (setjmp(d->error.jump)) {
    jpeg_destroy_decompress(&d->cinfo);
    freeJpegDecode(d);
    return kLibjpegError;
  }
  if (const int16_t status = startDecoding(d, file); status != QX_OK) return status;
  {
    const auto W = static_cast<int32_t>(d->cinfo.output_width);
    const auto H = static_cast<int32_t>(d->cinfo.output_height);
    const int32_t askW = width < 1 ? 1 : width;
    const int32_t askH = height < 1 ? 1 : height;
    // Each request is capped at the picture's own side, so thumbnails are never enlarged, and the
    // smaller ratio keeps the proportions. A 4000 by 2000 picture asked for at 1000 by 1000 has
    // ratios 0.25 and 0.5 and becomes 1000 by 500.
    const float sx = static_cast<float>(askW < W ? askW : W) / static_cast<float>(W);
    const float sy = static_cast<float>(askH < H ? askH : H) / static_cast<float>(H);
    const float s = sx < sy ? sx : sy;
    int32_t tw = static_cast<int32_t>(static_cast<float>(W) * s);
    int32_t th = static_cast<int32_t>(static_cast<float>(H) * s);
    // A very flat picture can round down to nothing: 5000 by 10 asked for at 100 by 100 scales by
    // 0.02, and its height of 0.2 is raised to 1.
    if (tw < 1) tw = 1;
    if (th < 1) th = 1;
    if (tw > W) tw = W;
    if (th > H) th = H;
    d->columns = zel::file::xzoom_new(W, tw);
    d->rows = zel::file::xzoom_new(H, th);
    if (!d->columns || !d->rows) ERREXIT(&d->cinfo, JERR_OUT_OF_MEMORY);
    zel::file::xzoom_init(d->columns);
    zel::file::xzoom_init(d->rows);
    int32_t xdpi = 72, ydpi = 72;
    zel::jpeg::jfifResolution(&d->cinfo, &xdpi, &ydpi);
    const int16_t mode = d->cinfo.output_components == 1 ? QX_MODE_GRAY256 : QX_MODE_RGB;
    if (qxZelCreate(&d->record, mode, tw, th, xdpi, ydpi, nullptr) != QX_OK) {
      d->record = nullptr;
      // Raised as a libjpeg error so that the setjmp branch frees the zoom tables and the
      // decompressor; the caller gets kLibjpegError, not the creation's own status.
      ERREXIT(&d->cinfo, JERR_OUT_OF_MEMORY);
    }
  }
  d->record->sourceFormat = QX_FILE_JPEG;
  {
    const size_t pixel = d->cinfo.output_components == 1 ? 1 : 4;
    d->row = static_cast<uint8_t*>(std::calloc(size_t{d->cinfo.output_width} * pixel, 1));
    d->line = static_cast<uint8_t*>(std::calloc(size_t(d->record->width) * pixel, 1));
    if (!d->row || !d->line) ERREXIT(&d->cinfo, JERR_OUT_OF_MEMORY);
    int32_t k = 0;
    bool ended = false;
    // libjpeg delivers rows strictly in order, so unwanted ones are decoded as well; y is the
    // source row just read and k the next thumbnail row to fill.
    for (int32_t y = 0; !ended && d->cinfo.output_scanline < d->cinfo.output_height; ++y) {
      JSAMPROW rows[1] = {d->row};
      jpeg_read_scanlines(&d->cinfo, rows, 1);
      ended = zel::jpeg::nothingMoreToRead(d->cinfo, d->error);
      // At most one thumbnail row is filled per source row, so the table's source rows must rise
      // with k. If they were 0, 4 and 8, rows 1 to 3 would be decoded and dropped.
      if (k < d->record->height && y == zel::file::xzoom_get(d->rows, k)) {
        for (int32_t i = 0; i < d->record->width; ++i) {
          const auto from = static_cast<size_t>(zel::file::xzoom_get(d->columns, i));
          std::memcpy(d->line + size_t(i) * pixel, d->row + from * pixel, pixel);
        }
        qxZelPutHorLine(d->record, 0, d->record->width - 1, k, d->line);
        ++k;
      }
    }
    // A cut-short file leaves the rows it never reached white.
    std::memset(d->line, 0xFF, size_t(d->record->width) * pixel);
    // Continues from the first unfilled k, so a complete file normally has nothing left to do
    // here.
    for (; k < d->record->height; ++k) qxZelPutHorLine(d->record, 0, d->record->width - 1, k, d->line);
  }
  if (d->cinfo.output_scanline >= d->cinfo.output_height) jpeg_finish_decompress(&d->cinfo);
  jpeg_destroy_decompress(&d->cinfo);
  return QX_OK;
}

// Hands the record over (or releases it for a null destination) and frees the rest.
void handOverJpeg(JpegDecode* d, QX_ZEL_TAG** image) {
  // Clearing d->record passes ownership to the caller; without that, freeJpegDecode would release
  // the record just handed out.
  if (image) {
    *image = d->record;
    d->record = nullptr;
  }
  freeJpegDecode(d);
}

}  // namespace

extern "C" {

// With a null info it still refreshes the shared resolutions, which is what qxOpenJPGFile calls it
// for. On success only five fields of info are written; on failure none are.
QX_API int16_t qxGetJPGInfo(FSSpec* spec, QX_IMAGE_INFO_TAG* info) {
  if (!spec) return QX_FILE_ERR_NULL_SPEC;
  int32_t exifX = 0, exifY = 0;
  const bool exif = zel::jpeg::exifResolution(spec, &exifX, &exifY);
  JpegFile file = openJpegForReading(spec);
  if (!file) return QX_FILE_ERR_CANNOT_OPEN;
  auto d = std::make_unique<JpegDecode>();
  QX_IMAGE_INFO_TAG found{};
  const int16_t status = readHeader(d.get(), file.get(), &found);
  if (status != QX_OK) return status;
  // Comes after readHeader, which has just stored the JFIF values, so that EXIF resolutions win
  // when the file has both.
  if (exif) {
    g_lXRES = exifX;
    g_lYRES = exifY;
  }
  if (info) {
    info->mode = found.mode;
    info->width = found.width;
    info->height = found.height;
    info->xResolution = static_cast<uint32_t>(g_lXRES);
    info->yResolution = static_cast<uint32_t>(g_lYRES);
  }
  return QX_OK;
}

QX_API int16_t qxOpenJPGFile(FSSpec* spec, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                             char* userData) {
  if (!spec) return QX_FILE_ERR_NULL_SPEC;
  // Must come before decoding, which takes its resolutions from the globals set here. The status
  // is not needed: a file that cannot be read fails again below with its own code.
  qxGetJPGInfo(spec, nullptr);
  JpegFile file = openJpegForReading(spec);
  if (!file) return QX_FILE_ERR_CANNOT_OPEN;
  return qxOpenJPGFile1(file.get(), image, proc, start, end, userData);
}

// Reads from the stream's current position and leaves closing it to the caller. A null image still
// decodes, and the record is then released.
QX_API int16_t qxOpenJPGFile1(FILE* file, QX_ZEL_TAG** image, QX_PROGRESS_PROC proc, int32_t start, int32_t end,
                              char* userData) {
  if (!file) return QX_FILE_ERR_NULL_SPEC;
  auto d = std::make_unique<JpegDecode>();
  zel::file::RowProgress progress{proc, start, end, userData, 0.0f, 0.0f, 0};
  const int16_t status = decodeWhole(d.get(), file, &progress);
  if (status == QX_OK) handOverJpeg(d.get(), image);
  freeJpegDecode(d.get());
  return status;
}

// Takes its resolution from the file's own JFIF header and leaves the shared values alone, so no
// information call is needed first.
QX_API int16_t qxGetThumbnailFromJpgFile(FSSpec* spec, QX_ZEL_TAG** image, int32_t width, int32_t height) {
  JpegFile file = openJpegForReading(spec);
  if (!file) return QX_FILE_ERR_CANNOT_OPEN;
  auto d = std::make_unique<JpegDecode>();
  const int16_t status = decodeThumbnail(d.get(), file.get(), width, height);
  if (status == QX_OK) handOverJpeg(d.get(), image);
  // Needed for refusals that return without a jump; after a handover or an error jump the pointers
  // are already null.
  freeJpegDecode(d.get());
  return status;
}

}  // extern "C"
