// Texts: a coverage image painted into records in the text's colour.
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/paint/Paint.h"

// Draws a text by filling a temporary record, made in the target's mode and palette, with the
// text's colour and copying it into the target through the coverage image, which the text owns
// until its release.
QX_API void qxTextRelease(QX_TEXT_TAG* text) {
  if (!text) return;
  if (text->coverage) qxZelRelease(text->coverage);
  delete text;
}

QX_API int16_t qxTextDraw(QX_TEXT_TAG* text, QX_ZEL_TAG* image, int32_t x, int32_t y) {
  if (!text || !text->coverage) return QX_PAINT_ERR_NO_TEXT;
  if (!image || image->blockCount <= 0 || !image->blockTable) return QX_PAINT_ERR_NO_IMAGE;
  QX_ZEL_TAG* colour = nullptr;
  if (int16_t st = qxZelCreate(&colour, image->mode, text->coverage->width, text->coverage->height, 72, 72,
                               image->palette))
    return st;
  qxZelFill(colour, text->red, text->green, text->blue, nullptr);
  tagPOINT at{x, y};
  const int16_t st = qxZelCopyMask(image, colour, &at, nullptr, text->coverage, nullptr, 0, 0, nullptr);
  // The temporary colour record goes before the status is answered, whether the copy worked or
  // not.
  qxZelRelease(colour);
  return st;
}
