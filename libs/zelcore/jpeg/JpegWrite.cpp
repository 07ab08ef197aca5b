// Writing JPEG files: mode 4 as one grey component, mode 8 as colour, with a
// JFIF header in dots per inch.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxJpeg.h"
#include "libs/zelcore/file/NewFile.h"
#include "libs/zelcore/jpeg/JpegCodec.h"
#include "libs/zelcore/jpeg/RowProgress.h"
#include "libs/zelcore/util/FilePath.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr OSType kJpegType = 0x4A504547;  // 'JPEG'
// Also covers a row buffer that cannot be had, a failed row read and a failed close, not just
// errors libjpeg finds itself.
constexpr int16_t kLibjpegWriteError = 4014;

struct JpegEncode {
  jpeg_compress_struct cinfo;
  zel::jpeg::ErrorRecord error;
  FILE* file;
  // Kept here rather than in a local so that it can still be freed after an error jump.
  uint8_t* row;
};

// Clamps to the 16 bits a JFIF density field holds: -5 becomes 0 and 70000 becomes 65535.
uint16_t density(int32_t dpi) { return static_cast<uint16_t>(dpi < 0 ? 0 : dpi > 65535 ? 65535 : dpi); }

// Kept free of objects with destructors: a libjpeg error jumps back here.
int16_t encodeJpeg(JpegEncode* e, const char* path, QX_ZEL_TAG* image, int quality, zel::file::RowProgress* progress) {
  // Set before jpeg_create_compress, which can itself report an error through it.
  e->cinfo.err = zel::jpeg::useErrorRecord(&e->error);
  if (setjmp(e->error.jump)) {
    // Works at whatever stage the error came: the struct starts zeroed, and a null file means
    // there is nothing to close.
    jpeg_destroy_compress(&e->cinfo);
    if (e->file) std::fclose(e->file);
    e->file = nullptr;
    std::remove(path);
    return kLibjpegWriteError;
  }
  jpeg_create_compress(&e->cinfo);
  e->file = std::fopen(path, "wb");
  if (!e->file) {
    jpeg_destroy_compress(&e->cinfo);
    return QX_FILE_ERR_CANNOT_OPEN;
  }
  jpeg_stdio_dest(&e->cinfo, e->file);
  e->cinfo.image_width = static_cast<JDIMENSION>(image->width);
  e->cinfo.image_height = static_cast<JDIMENSION>(image->height);
  if (image->mode == QX_MODE_GRAY256) {
    e->cinfo.input_components = 1;
    e->cinfo.in_color_space = JCS_GRAYSCALE;
  } else {
    // The stored row (unused byte, R, G, B) goes in as it is.
    e->cinfo.input_components = 4;
    e->cinfo.in_color_space = JCS_EXT_XRGB;
  }
  // Needs in_color_space to pick the file's colour space and resets the density fields, so it
  // stands after the one and before the others.
  jpeg_set_defaults(&e->cinfo);
  jpeg_set_quality(&e->cinfo, quality, TRUE);
  e->cinfo.density_unit = 1;
  e->cinfo.X_density = density(image->xResolution);
  e->cinfo.Y_density = density(image->yResolution);
  jpeg_start_compress(&e->cinfo, TRUE);
  e->row = static_cast<uint8_t*>(std::calloc(size_t(image->rowBytes), 1));
  if (!e->row) ERREXIT(&e->cinfo, JERR_OUT_OF_MEMORY);
  progress->begin(image->height);
  for (int32_t y = 0; y < image->height && e->cinfo.next_scanline < e->cinfo.image_height; ++y) {
    if (qxZelGetHorLine(image, 0, image->width - 1, y, e->row) != QX_OK) ERREXIT(&e->cinfo, JERR_FILE_READ);
    JSAMPROW rows[1] = {e->row};
    jpeg_write_scanlines(&e->cinfo, rows, 1);
    progress->row();
  }
  progress->finish();
  jpeg_finish_compress(&e->cinfo);
  // Buffered bytes may reach the disk only now, so a full disk can first show here; the file is
  // then removed as after a libjpeg error.
  const bool closed = std::fclose(e->file) == 0;
  e->file = nullptr;
  jpeg_destroy_compress(&e->cinfo);
  if (!closed) {
    std::remove(path);
    return kLibjpegWriteError;
  }
  return QX_OK;
}

}  // namespace

// The image and its mode are checked before the file is created, so a refused image leaves an
// existing file as it was.
QX_API int16_t qxSaveJPGFile(FSSpec* spec, QX_ZEL_TAG* image, QX_SAVE_OPTION_TAG* options,
                                        QX_PROGRESS_PROC proc, int32_t start, int32_t end, char* userData) {
  if (!image) return QX_FILE_ERR_BAD_IMAGE;
  if (image->mode != QX_MODE_GRAY256 && image->mode != QX_MODE_RGB) return QX_FILE_ERR_BAD_MODE;
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return QX_FILE_ERR_CANNOT_OPEN;
  // The new file's creation may fail; the open below decides.
  if (zel::file::createNewFile(spec, kJpegType, options) == QX_FILE_ERR_DELETE) return QX_FILE_ERR_DELETE;
  image->sourceFormat = QX_FILE_JPEG;
  const int quality = options ? options->option : 75;
  auto e = std::make_unique<JpegEncode>();
  // The three zeros are step, position and last, which begin() sets.
  zel::file::RowProgress progress{proc, start, end, userData, 0.0f, 0.0f, 0};
  const int16_t status = encodeJpeg(e.get(), path.c_str(), image, quality, &progress);
  // Both the normal and the error exit leave the row to be freed here; it is still null when the
  // failure came before its allocation.
  std::free(e->row);
  return status;
}
