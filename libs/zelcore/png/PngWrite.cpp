// Writing PNG files: the colour type and depth follow the record's mode;
// pHYs carries the resolution in pixels per metre.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxPng.h"
#include "libs/zelcore/file/NewFile.h"
#include "libs/zelcore/jpeg/RowProgress.h"
#include "libs/zelcore/util/FilePath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <png.h>

namespace {

constexpr int16_t kPngWriteFailed = 1;
constexpr OSType kPngType = 0x504E4766;      // 'PNGf'
constexpr OSType kAnyCreator = 0x3F3F3F3F;   // '????'

struct PngEncode {
  png_structp png;
  png_infop info;
  FILE* file;
  uint8_t* out;       // one file row
  uint8_t* row;       // one stored row
  uint8_t* maskRow;   // the linked mask's row
};

void freePngEncode(PngEncode* e) {
  if (e->png) png_destroy_write_struct(&e->png, &e->info);
  e->png = nullptr;
  if (e->file) std::fclose(e->file);
  e->file = nullptr;
  std::free(e->out);
  std::free(e->row);
  std::free(e->maskRow);
  e->out = e->row = e->maskRow = nullptr;
}

// How a 1-bit record goes into a file whose grey value 0 is black: as it is
// when its palette is black then white (or it has none), with every bit
// complemented when it is white then black (a min-is-white page), through a
// two-entry palette for any other pair of colours. Copying the bits of a
// white-then-black record would store the page's negative.
enum class BilevelForm { Grey, InvertedGrey, Palette };

BilevelForm bilevelForm(const QX_PALETTE_TAG* palette) {
  if (!palette || !palette->colors || palette->count < 2) return BilevelForm::Grey;
  const uint8_t* e = palette->colors;
  auto is = [&](int i, uint8_t v) { return e[3 * i] == v && e[3 * i + 1] == v && e[3 * i + 2] == v; };
  if (is(0, 0) && is(1, 255)) return BilevelForm::Grey;
  if (is(0, 255) && is(1, 0)) return BilevelForm::InvertedGrey;
  return BilevelForm::Palette;
}

png_uint_32 perMetre(int32_t dpi) {
  const float v = static_cast<float>(dpi) * 39.37f;
  return v < 0.0f ? 0 : static_cast<png_uint_32>(v);
}

int16_t encodePng(PngEncode* e, const char* path, QX_ZEL_TAG* image, zel::file::RowProgress* progress) {
  e->file = std::fopen(path, "wb");
  if (!e->file) return kPngWriteFailed;
  e->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!e->png) return kPngWriteFailed;
  e->info = png_create_info_struct(e->png);
  if (!e->info) return kPngWriteFailed;
  if (setjmp(png_jmpbuf(e->png))) return kPngWriteFailed;
  png_init_io(e->png, e->file);

  const int16_t mode = image->mode;
  const bool alpha = mode == QX_MODE_ARGB && image->maskLink && image->maskLink->mode == QX_MODE_GRAY256 &&
                     image->maskLink->width == image->width && image->maskLink->height == image->height;
  int colorType = PNG_COLOR_TYPE_RGB, depth = 8, entries = 0;
  const BilevelForm bilevel = mode == QX_MODE_BILEVEL ? bilevelForm(image->palette) : BilevelForm::Grey;
  switch (mode) {
    case QX_MODE_BILEVEL:
      colorType = bilevel == BilevelForm::Palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
      depth = 1;
      entries = bilevel == BilevelForm::Palette ? 2 : 0;
      break;
    case QX_MODE_GRAY16LEVEL:
    case QX_MODE_PAL16: colorType = PNG_COLOR_TYPE_PALETTE; depth = 4; entries = 16; break;
    case QX_MODE_GRAY256:
    case QX_MODE_PAL256: colorType = PNG_COLOR_TYPE_PALETTE; entries = 256; break;
    case QX_MODE_RGB48: depth = 16; break;
    case QX_MODE_GRAY16BIT: colorType = PNG_COLOR_TYPE_GRAY; depth = 16; break;
    default: colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB; break;
  }
  png_set_IHDR(e->png, e->info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), depth,
               colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (entries) {
    png_color palette[256] = {};
    for (int i = 0; i < entries; ++i) {
      if (image->palette && i < image->palette->count) {
        palette[i].red = image->palette->colors[3 * i];
        palette[i].green = image->palette->colors[3 * i + 1];
        palette[i].blue = image->palette->colors[3 * i + 2];
      } else if (!image->palette) {
        const auto v = static_cast<png_byte>(entries == 16 ? i * 17 : i);
        palette[i].red = palette[i].green = palette[i].blue = v;
      }
    }
    png_set_PLTE(e->png, e->info, palette, entries);
  }
  png_set_pHYs(e->png, e->info, perMetre(image->xResolution), perMetre(image->yResolution), PNG_RESOLUTION_METER);
  png_write_info(e->png, e->info);
  // Stored rows go in as they are: the filler byte before R, G, B is dropped,
  // pixels of 4-bit modes (one a byte) are packed two a byte.
  if (colorType == PNG_COLOR_TYPE_RGB && depth == 8) png_set_filler(e->png, 0, PNG_FILLER_BEFORE);
  if (depth == 4) png_set_packing(e->png);

  e->out = static_cast<uint8_t*>(std::malloc(size_t(image->width) * 6 + 8));
  e->row = static_cast<uint8_t*>(std::malloc(size_t(image->rowBytes)));
  e->maskRow = static_cast<uint8_t*>(std::malloc(size_t(image->rowBytes)));
  if (!e->out || !e->row || !e->maskRow) return kPngWriteFailed;
  progress->begin(image->height);
  for (int32_t y = 0; y < image->height; ++y) {
    if (qxZelGetHorLine(image, 0, image->width - 1, y, e->row) != QX_OK) png_error(e->png, "row cannot be read");
    png_bytep data = e->row;
    if (bilevel == BilevelForm::InvertedGrey) {
      for (int32_t i = 0; i < (image->width + 7) / 8; ++i) e->out[i] = static_cast<uint8_t>(~e->row[i]);
      data = e->out;
    }
    if (alpha) {
      if (qxZelGetHorLine(image->maskLink, 0, image->width - 1, y, e->maskRow) != QX_OK)
        png_error(e->png, "mask row cannot be read");
      for (int32_t x = 0; x < image->width; ++x) {
        std::memcpy(e->out + 4 * x, e->row + 4 * x + 1, 3);
        e->out[4 * x + 3] = static_cast<uint8_t>(255 - e->maskRow[x]);
      }
      data = e->out;
    }
    png_write_row(e->png, data);
    progress->row();
  }
  png_write_end(e->png, e->info);
  progress->finish();
  png_destroy_write_struct(&e->png, &e->info);
  e->png = nullptr;
  const bool closed = std::fclose(e->file) == 0;
  e->file = nullptr;
  return closed ? int16_t{QX_OK} : kPngWriteFailed;
}

}  // namespace

QX_API int16_t qxSavePNGFile(FSSpec* spec, QX_ZEL_TAG* image, QX_PROGRESS_PROC proc, int32_t start,
                                        int32_t end, char* userData) {
  if (!image || image->mode < QX_MODE_FIRST || image->mode > QX_MODE_GRAY16BIT) return kPngWriteFailed;
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return kPngWriteFailed;
  QX_SAVE_OPTION_TAG options{};
  options.creator = kAnyCreator;
  if (zel::file::createNewFile(spec, kPngType, &options) == QX_FILE_ERR_DELETE) return QX_FILE_ERR_DELETE;
  auto e = std::make_unique<PngEncode>();
  zel::file::RowProgress progress{proc, start, end, userData, 0.0f, 0.0f, 0};
  const int16_t status = encodePng(e.get(), path.c_str(), image, &progress);
  freePngEncode(e.get());
  if (status != QX_OK) std::remove(path.c_str());
  return status;
}
