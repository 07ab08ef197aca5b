/*
 * Paints stored annotation records into the pixels of a page image. SaveDBAnnoToZEL walks a list
 * from its last item to its first, copies each record into an ImgAnnoInfo and hands it to the
 * drawing function for its kind. Text is measured and broken into lines with Qt but drawn by the
 * imaging library, so the two must be given matching sizes. Stamps, highlighter marks and notes
 * are built as temporary images, copied onto the page and released by the function that drew them.
 * A part that cannot be made is left out and the remaining annotations are still drawn.
 */
#include "apps/importer/burn/AnnoBurnIn.h"

#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/import/Ds9AnnoInfo.h"
#include "apps/importer/import/VtExport.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxMask.h"
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QTextLayout>

#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <thread>

namespace importer {

namespace {

// Whole-number division gives 166 ms.
constexpr std::chrono::milliseconds kBatchPause{1000 / 6};  // 10 ticks
constexpr std::int16_t kMaskMode = 4;
constexpr std::uint8_t kHalfStrength = 128;
// Added to the frame's width before horizontal text is broken, so a frame 100 wide breaks its
// lines at 105.
constexpr int kTextWiden = 5;
constexpr std::uint32_t kVertical = 11;
constexpr std::size_t kTextObjectMax = 255;

// Keeps the high byte of a 16-bit colour channel, as the imaging library takes 8 bits: 0x80FF
// becomes 0x80.
std::uint8_t hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }

// The text of an annotation's bytes (UTF-8, else the old script).
QString textOf(const ImgAnnoInfo& info) {
  Ds9AnnoInfo convert;
  convert.convertAnnoStrData(info.data);
  return QString::fromStdString(convert.AnnoStrData);
}

// This font serves for measuring only; drawText passes the raw font number and style bits to the
// imaging library. The bits add up, so a textFace of 3 is bold and italic. Qt does not accept a
// pixel size below 1, hence the floor.
QFont fontOf(const ImgAnnoInfo& info, int size) {
  QFont font(QString::fromStdString(FontFamilyForNumber(info.textFont)));
  font.setPixelSize(std::max(1, size));
  font.setBold(info.textFace & 1);
  font.setItalic(info.textFace & 2);
  font.setUnderline(info.textFace & 4);
  return font;
}

// A piece of text as the imaging library's text object takes it (Mac Roman,
// at most 255 bytes; characters it lacks become '?').
std::string macRoman(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::string out;
  iconv_t cd = ::iconv_open("MACINTOSH//TRANSLIT", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8.toStdString();
  // Transliteration can turn one character into several, so the buffer gets twice the input plus a
  // little.
  out.resize(static_cast<std::size_t>(utf8.size()) * 2 + 8);
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = static_cast<std::size_t>(utf8.size());
  char* to = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0 && outLeft > 0) {
    // iconv moves all four positions as it goes. Success means the rest was converted in one call;
    // a refused character stops it with `in` at that character, and the loop resumes behind it.
    if (::iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    *to++ = '?';
    --outLeft;
    // Past the whole character the converter refused.
    do {
      // Bytes of the form 10xxxxxx continue a UTF-8 character. Skipping them makes a refused
      // three-byte character give one '?' and not three.
      ++in;
      --inLeft;
    } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
  }
  ::iconv_close(cd);
  out.resize(static_cast<std::size_t>(to - out.data()));
  if (out.size() > kTextObjectMax) out.resize(kTextObjectMax);
  return out;
}

// Draws one line or one character. The size is passed apart from the record because callers adjust
// it: text stamps draw one smaller, other texts at no less than 1. The text object is created,
// drawn and released within the call.
void drawText(const QString& text, const ImgAnnoInfo& info, int size, QX_ZEL_TAG* image, std::int32_t x, std::int32_t y) {
  // A text object is a picture of the whole line at its size: one of a size
  // past kMaxTextSize (a damaged record; a line of it would take gigabytes)
  // cannot be made, and is left out like any part that cannot be made.
  constexpr int kMaxTextSize = 256;
  if (size > kMaxTextSize) return;
  const std::string bytes = macRoman(text);
  if (bytes.empty()) return;
  QX_TEXT_TAG* t = qxTextCreate(bytes.data(), static_cast<std::int16_t>(bytes.size()), info.textFont,
                                static_cast<std::int16_t>(info.textFace), 0, static_cast<std::int16_t>(size),
                                hi(info.textColor.red), hi(info.textColor.green), hi(info.textColor.blue));
  if (!t) return;
  qxTextDraw(t, image, x, y);
  qxTextRelease(t);
}

// One laid-out line, without its separator. A width of 0 marks a blank line, which callers do not
// draw but still leave room for.
struct Line {
  QString text;
  double width = 0;
};

// The text broken at `width` as a text edit field breaks it.
std::vector<Line> layOut(const QString& text, const QFont& font, double width, double& lineHeight) {
  std::vector<Line> lines;
  const QFontMetricsF metrics(font);
  // Handed back through the reference as the distance between lines: ascent 12, descent 3 and
  // leading 1 give 16.
  lineHeight = metrics.ascent() + metrics.descent() + metrics.leading();
  QString normalised = text;
  // QTextLayout works on a single paragraph and breaks at the line separator character, so the
  // stored line ends are turned into that first.
  normalised.replace(QChar('\r'), QChar::LineSeparator);
  normalised.replace(QChar('\n'), QChar::LineSeparator);
  QTextLayout layout(normalised, font);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The floor of 1 lets a frame with no width, or a negative one, still be laid out.
    line.setLineWidth(std::max(1.0, width));
    QString piece = normalised.mid(line.textStart(), line.textLength());
    // The separator counts as part of the line it ends. It is taken out so that it is neither
    // measured nor drawn.
    piece.remove(QChar::LineSeparator);
    lines.push_back({piece, metrics.horizontalAdvance(piece)});
  }
  layout.endLayout();
  return lines;
}

// Gives an image the caller must release, or null when a side is not positive or the library
// cannot create it. Frames with reversed corners end here as null.
QX_ZEL_TAG* newImage(std::int16_t mode, std::int32_t w, std::int32_t h, std::int32_t xdpi, std::int32_t ydpi,
                     QX_PALETTE_TAG* palette) {
  QX_ZEL_TAG* out = nullptr;
  if (w <= 0 || h <= 0 || qxZelCreate(&out, mode, w, h, xdpi, ydpi, palette) != 0) return nullptr;
  return out;
}

// Copies the whole source with its top left corner at x, y. A null mask makes it a plain copy that
// covers what was there.
void copyInto(QX_ZEL_TAG* image, QX_ZEL_TAG* source, std::int32_t x, std::int32_t y, QX_ZEL_TAG* mask) {
  tagPOINT at{x, y};
  tagRECT from{0, 0, source->width, source->height};
  qxZelCopyMask(image, source, &at, &from, mask, nullptr, 0, 0, nullptr);
}

// The caller releases the pen; null means the line is not to be drawn.
QX_PEN_TAG* linePen(const ImgAnnoInfo& info) {
  // The width is half again the stored size. A size whose pen would leave
  // the pen's 16-bit range is damaged: such a line is not drawn (a pen that
  // wide would take minutes to draw over nothing but the whole page). The
  // pen's nib is a square picture of its width, so a pen wider than
  // kMaxPenWidth (a megapixel of nib, filled for every line) is one that
  // cannot be made either, a damaged record like the one above: its line
  // is left out, the other annotations still drawn.
  constexpr double kPenWidthPerSize = 1.5;
  constexpr double kMaxPenWidth = 1024;
  const double width = info.size * kPenWidthPerSize;
  // Size 682 gives 1023 and passes, 683 gives 1024.5 and is refused. The check comes before the
  // cast below, so the value always fits in 16 bits.
  if (width < -kMaxPenWidth || width > kMaxPenWidth) return nullptr;
  // The cast drops the fraction: size 3 gives 4.5 and a pen of width 4.
  return qxPenCreate(static_cast<std::int16_t>(width), 0, 0, hi(info.textColor.red), hi(info.textColor.green),
                     hi(info.textColor.blue));
}

}  // namespace

void SaveDBAnnoToZEL(AnnoList* list, QX_ZEL_TAG* image) {
  if (!list) return;
  // Later painting covers earlier painting, so going backwards is what leaves the first item on
  // top.
  for (auto it = list->rbegin(); it != list->rend(); ++it) {
    ImgAnnoInfo info;
    info.top = it->frameTop;
    info.left = it->frameLeft;
    info.bottom = it->frameBottom;
    info.right = it->frameRight;
    info.textColor = {it->textColorR, it->textColorG, it->textColorB};
    info.annoColor = {it->annoColorR, it->annoColorG, it->annoColorB};
    info.size = it->size;
    info.textFace = it->textFace;
    info.style = it->style;
    info.textFont = it->textFont;
    info.stamp = it->stamp;
    // A copy, because the item's own data is let go below. An item without data leaves the vector
    // empty.
    if (it->data) info.data = *it->data;
    switch (it->annoKind) {
      case kAnnoText: TextFieldAnno_DrawToImage(&info, image); break;
      case kAnnoStamp: StampAnno_DrawToImage(&info, image); break;
      case kAnnoHighlighter: HighlighterAnno_DrawToImage(&info, image); break;
      case kAnnoFreehand: CurviLineAnno_DrawToImage(&info, image); break;
      case kAnnoLine: StraightLineAnno_DrawToImage(&info, image); break;
      case kAnnoNote: StickyNoteAnno_DrawToImage(&info, image); break;
      // An unknown kind draws nothing, but its data is still released below.
      default: break;
    }
    // After this the list cannot be burnt in again in full: texts and freehand points are gone.
    it->data.reset();
  }
  // One pause for each call, not for each annotation; an empty list waits too, a null list does
  // not.
  std::this_thread::sleep_for(kBatchPause);
}

void TextFieldAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!info || !image) return;
  // For text annotations the stamp field holds the writing direction; only for stamps does it name
  // a stamp.
  if (info->stamp == kVertical)
    DrawVTextToImage(info, image);
  else
    DrawHTextToImage(info, image);
}

void DrawHTextToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!info || !image) return;
  const int size = std::max<int>(1, info->size);
  double lineHeight = 0;
  const auto lines = layOut(textOf(*info), fontOf(*info, size), info->right - info->left + kTextWiden, lineHeight);
  // Kept as a double so that fractions add up: a line height of 15.6 puts lines at 0, 15, 31 and
  // 46, where a rounded-down step would drift to 45. Nothing stops at the frame's bottom, so long
  // text runs on below it.
  double y = info->top;
  for (const Line& line : lines) {
    if (line.width != 0) drawText(line.text, *info, size, image, info->left, static_cast<std::int32_t>(y));
    y += lineHeight;
  }
}

void DrawVTextToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!info || !image) return;
  const int size = std::max<int>(1, info->size);
  const QFontMetricsF metrics(fontOf(*info, size));
  // Columns stand two pixels further apart than the font's own line spacing.
  const auto columnStep = static_cast<std::int32_t>(metrics.ascent() + metrics.descent() + metrics.leading() + 2);
  const auto rowStep = static_cast<std::int32_t>(metrics.ascent() + metrics.descent());
  // Whole characters only: a lead byte at the very end has nothing after it
  // and ends the text.
  const QString text = textOf(*info);
  std::int32_t column = 0, row = 0;
  for (const QChar c : text) {
    if (c == QChar('\r') || c == QChar('\n')) {
      // A line end starts the next column, to the right of the last, again from the top.
      ++column;
      row = 0;
      continue;
    }
    // The replacement character stands for bytes that could not be decoded; the text ends there,
    // later columns included.
    if (c == QChar(0xFFFD)) break;
    // The first character sits one row below the frame's top. With a row step of 15 and a column
    // step of 17, the third character of the second column in a frame at left 50, top 100 goes to
    // x 67, y 145.
    drawText(QString(c), *info, size, image, info->left + column * columnStep, info->top + (row + 1) * rowStep);
    ++row;
  }
}

void StampAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!info || !image) return;
  if (IsTextStamp(static_cast<std::uint16_t>(info->style))) {
    // A text stamp is one line with no breaking. At size 12 it is drawn at 11 and starts 4 pixels
    // above the frame's top.
    drawText(textOf(*info), *info, info->size - 1, image, info->left, info->top - info->size / 3);
    return;
  }
  // Picture stamps live in the database, so without an open manager they are skipped; text stamps
  // above do not need it.
  if (!IsPictureStamp(static_cast<std::uint16_t>(info->style)) || !g_DBManager) return;
  const std::int32_t w = info->right - info->left, h = info->bottom - info->top;
  DsStampInfo stamp;
  g_DBManager->GetOneStamp(info->stamp, &stamp, true);
  // The picture and mask stay owned by `stamp` and go with it; only the scaled copies made here
  // are released by hand.
  QX_ZEL_TAG* picture = stamp.picture.get();
  if (!picture) return;
  // Scaling is done in the picture's own mode and palette, before any conversion to the page's.
  QX_ZEL_TAG* scaled = newImage(picture->mode, w, h, picture->xResolution, picture->yResolution, picture->palette);
  if (!scaled) return;
  qxLpmRescaleImage(picture, scaled, nullptr, 0, 0, nullptr);
  if (picture->mode != image->mode) {
    // Converted to the page's mode before it is copied.
    QX_ZEL_TAG* converted = newImage(image->mode, w, h, image->xResolution, image->yResolution, image->palette);
    if (converted) qxTcmConvertImg(converted, scaled, QX_CVT_METHOD(7, 1), 0, nullptr, 0, 100, nullptr);
    qxZelRelease(scaled);
    // If the conversion image could not be made this is null, and the unconverted copy is already
    // released, so returning leaks nothing.
    scaled = converted;
    if (!scaled) return;
  }
  QX_ZEL_TAG* mask = nullptr;
  if (QX_ZEL_TAG* m = stamp.mask.get()) {
    // The mask is scaled to the same w and h so that it lies exactly over the picture. If it
    // cannot be made, the stamp is copied without one.
    mask = newImage(m->mode, w, h, m->xResolution, m->yResolution, m->palette);
    if (mask) qxLpmRescaleImage(m, mask, nullptr, 0, 0, nullptr);
  }
  copyInto(image, scaled, info->left, info->top, mask);
  if (mask) qxZelRelease(mask);
  qxZelRelease(scaled);
}

// The caller releases the result. The bottom row is counted in, so top 10 and bottom 19 make 10
// rows. An empty or reversed frame becomes a single pixel instead of nothing.
QX_ZEL_TAG* CreatHightLightImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!info || !image) return nullptr;
  std::int32_t w = info->right - info->left, h = info->bottom - info->top + 1;
  if (w <= 0 || h <= 0) w = h = 1;
  QX_ZEL_TAG* out = newImage(image->mode, w, h, image->xResolution, image->yResolution, nullptr);
  if (out) qxZelFill(out, hi(info->textColor.red), hi(info->textColor.green), hi(info->textColor.blue), nullptr);
  return out;
}

void HighlighterAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!info || !image) return;
  // Only the part of the frame on the page can show: the mark is made that
  // size and put there (the same pixels; a frame of 16-bit corners would
  // otherwise make a mark of up to four gigapixels for a small page).
  ImgAnnoInfo onPage = *info;
  // A frame with no area skips the clipping and keeps its one-pixel mark.
  if (info->right - info->left > 0 && info->bottom - info->top + 1 > 0) {
    const std::int32_t left = std::max<std::int32_t>(info->left, 0);
    const std::int32_t top = std::max<std::int32_t>(info->top, 0);
    const std::int32_t right = std::min<std::int32_t>(info->right, image->width);
    // The bottom is an included row, so its limit is height - 1, while the right edge is limited
    // to the width. On a 100 x 100 page, left -20, top 90, right 50, bottom 140 becomes 0, 90, 50,
    // 99: a mark of 50 x 10.
    const std::int32_t bottom = std::min<std::int32_t>(info->bottom, image->height - 1);
    if (right - left <= 0 || bottom - top + 1 <= 0) return;  // wholly off the page
    // The casts lose nothing: each value is either the original 16-bit corner or lies between 0
    // and it.
    onPage.left = static_cast<std::int16_t>(left);
    onPage.top = static_cast<std::int16_t>(top);
    onPage.right = static_cast<std::int16_t>(right);
    onPage.bottom = static_cast<std::int16_t>(bottom);
    // From here on the clipped copy is used; the caller's record is left as it was.
    info = &onPage;
  }
  QX_ZEL_TAG* mark = CreatHightLightImage(info, image);
  if (!mark) return;
  QX_ZEL_TAG* mask = newImage(kMaskMode, mark->width, mark->height, mark->yResolution, mark->yResolution, nullptr);
  if (mask) {
    // An even 128 out of 255 over the mask lets about half of the mark's colour through, so the
    // page stays readable below. Without a mask nothing is copied, since a plain copy would cover
    // the page.
    qxZelFill(mask, kHalfStrength, kHalfStrength, kHalfStrength, nullptr);
    copyInto(image, mark, info->left, info->top, mask);
    qxZelRelease(mask);
  }
  qxZelRelease(mark);
}

void CurviLineAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!info || !image) return;
  QX_PEN_TAG* pen = linePen(*info);
  if (!pen) return;
  // Each point takes 4 bytes, two 16-bit numbers in the machine's byte order. Leftover bytes are
  // ignored: 10 bytes give 2 points.
  const std::size_t points = info->data.size() / 4;
  for (std::size_t i = 0; i < points; ++i) {
    std::int16_t pair[2];
    // Copied out because the byte vector need not be aligned for 16-bit reads. The vertical
    // position is stored first, which is why pair[1] is passed as x.
    std::memcpy(pair, info->data.data() + i * 4, sizeof pair);
    // The first point only places the pen, so a record with a single point draws nothing.
    if (i == 0)
      qxPenMoveTo(pen, pair[1], pair[0]);
    else
      qxPenLineTo(pen, image, pair[1], pair[0]);
  }
  qxPenRelease(pen);
}

void StraightLineAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!info || !image) return;
  QX_PEN_TAG* pen = linePen(*info);
  if (!pen) return;
  qxPenMoveTo(pen, info->left, info->top);
  qxPenLineTo(pen, image, info->right, info->bottom);
  // The heads use the line's pen, and so its width and colour; the pen is released only after
  // them.
  DrawArrowToImage(pen, info, image);
  qxPenRelease(pen);
}

std::vector<ArrowHead> ArrowHeads(const ImgAnnoInfo& info) {
  std::vector<ArrowHead> heads;
  const std::int32_t x1 = info.left, y1 = info.top, x2 = info.right, y2 = info.bottom, s = info.size;
  // Style 1 asks for a head at the start, 2 at the end, 3 at both; other values give none.
  const bool start = info.style == 1 || info.style == 3, end = info.style == 2 || info.style == 3;
  if (!start && !end) return heads;
  // A nearly upright line gets a head pointing straight up or down. With s = 4, a line from
  // (50,10) to (52,90) and style 2, the tip is at (52,94) and the corners at (48,82) and (56,82).
  if (s + 2 >= std::abs(x1 - x2)) {
    if (start)
      heads.push_back(y1 < y2 ? ArrowHead{x1, y1 - s, x1 - s, y1 + 2 * s, x1 + s, y1 + 2 * s}
                              : ArrowHead{x1, y1 + s, x1 - s, y1 - 2 * s, x1 + s, y1 - 2 * s});
    if (end)
      heads.push_back(y2 < y1 ? ArrowHead{x2, y2 - s, x2 - s, y2 + 2 * s, x2 + s, y2 + 2 * s}
                              : ArrowHead{x2, y2 + s, x2 - s, y2 - 2 * s, x2 + s, y2 - 2 * s});
    return heads;
  }
  // The same for a nearly level line, with heads pointing straight left or right. For sizes of
  // zero or more, these two cases also keep zero out of the divisions below.
  if (s + 2 >= std::abs(y1 - y2)) {
    if (start)
      heads.push_back(x1 < x2 ? ArrowHead{x1 - s, y1, x1 + 2 * s, y1 - s, x1 + 2 * s, y1 + s}
                              : ArrowHead{x1 + s, y1, x1 - 2 * s, y1 - s, x1 - 2 * s, y1 + s});
    if (end)
      heads.push_back(x2 < x1 ? ArrowHead{x2 - s, y2, x2 + 2 * s, y2 - s, x2 + 2 * s, y2 + s}
                              : ArrowHead{x2 + s, y2, x2 - 2 * s, y2 - s, x2 - 2 * s, y2 + s});
    return heads;
  }
  // theta is the line's angle and phi the angle across it. atan gives angles between -90 and 90
  // degrees only, so ux never points left; the sign passed to head() supplies the direction.
  const float theta = std::atan(static_cast<float>(y1 - y2) / static_cast<float>(x1 - x2));
  const float phi = std::atan(-static_cast<float>(x1 - x2) / static_cast<float>(y1 - y2));
  const float ux = std::cos(theta), uy = std::sin(theta), nx = std::cos(phi), ny = std::sin(phi);
  const auto fs = static_cast<float>(s);
  // The tip lies s beyond the line's end, the base 2s behind it, and the corners s to each side.
  // For (0,0) to (30,40) with s = 5, the end's tip is about (33,44), the base (24,32) and the
  // corners (28,29) and (20,35).
  auto head = [&](float px, float py, float sign) {
    const float tx = px + sign * fs * ux, ty = py + sign * fs * uy;
    const float bx = px - sign * 2 * fs * ux, by = py - sign * 2 * fs * uy;
    return ArrowHead{static_cast<std::int32_t>(tx), static_cast<std::int32_t>(ty),
                     static_cast<std::int32_t>(bx + fs * nx), static_cast<std::int32_t>(by + fs * ny),
                     static_cast<std::int32_t>(bx - fs * nx), static_cast<std::int32_t>(by - fs * ny)};
  };
  // The sign is positive when this end is the right-hand one, so that the tip points away from the
  // line.
  if (start) heads.push_back(head(static_cast<float>(x1), static_cast<float>(y1), x2 < x1 ? 1.0f : -1.0f));
  if (end) heads.push_back(head(static_cast<float>(x2), static_cast<float>(y2), x1 < x2 ? 1.0f : -1.0f));
  return heads;
}

// Draws each head as an unfilled outline, coming back to the tip to close it. The pen stays the
// caller's.
void DrawArrowToImage(QX_PEN_TAG* pen, const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!pen || !info || !image) return;
  for (const ArrowHead& h : ArrowHeads(*info)) {
    qxPenMoveTo(pen, h.tipX, h.tipY);
    qxPenLineTo(pen, image, h.aX, h.aY);
    qxPenLineTo(pen, image, h.bX, h.bY);
    qxPenLineTo(pen, image, h.tipX, h.tipY);
  }
}

// Builds the note as an image of its own, filled with annoColor and lettered in textColor. The
// caller releases it.
QX_ZEL_TAG* CreatNoteImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  if (!info || !image) return nullptr;
  const std::int32_t w = info->right - info->left, h = info->bottom - info->top;
  QX_ZEL_TAG* note = newImage(image->mode, w, h, image->xResolution, image->yResolution, nullptr);
  if (!note) return nullptr;
  qxZelFill(note, hi(info->annoColor.red), hi(info->annoColor.green), hi(info->annoColor.blue), nullptr);
  const int size = std::max<int>(1, info->size);
  double lineHeight = 0;
  const auto lines = layOut(textOf(*info), fontOf(*info, size), w, lineHeight);
  // Must come before the division by the number of lines; the plain coloured note is returned.
  if (lines.empty()) return note;
  // Lines are spread evenly over the note's height instead of using the font's line height: 3
  // lines in 100 pixels start at 0, 33 and 66.
  const std::int32_t step = h / static_cast<std::int32_t>(lines.size());
  std::int32_t y = 0;
  for (const Line& line : lines) {
    if (line.width != 0) drawText(line.text, *info, size, note, 0, y);
    y += step;
  }
  return note;
}

void StickyNoteAnno_DrawToImage(const ImgAnnoInfo* info, QX_ZEL_TAG* image) {
  QX_ZEL_TAG* note = CreatNoteImage(info, image);
  // Null arguments are covered here too, because CreatNoteImage returns null for them before info
  // is read below.
  if (!note) return;
  copyInto(image, note, info->left, info->top, nullptr);
  qxZelRelease(note);
}

}  // namespace importer
