// The canvas's renderings for output: the page at its own resolution with
// what was drawn on it burnt in (eraser strokes, selections and, as the save
// mode and settings say, the annotations), the page fitted to a PDF page,
// and a selection written for recognition. Everything is placed as the
// screen shows it, at zoom 1: a stroke keeps its own colour, a turned page
// keeps its pixels.
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"
#include "apps/vistrel/core/canvas/VtImageView.h"
#include "apps/vistrel/core/canvas/VtPlacedAnnotations.h"
#include "apps/vistrel/core/canvas/VtTextMeasure.h"
#include "apps/vistrel/core/canvas/VtSelectObject.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/filters/Affine.h"
#include "platform/quickdraw/Text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using suite::imageio::Bitmap;

namespace {

constexpr double kOutputHighlightAlpha = 0.4;
constexpr float kOutputEraserWidth = 5;
// PDF pages: a landscape page is this wide, any other this high (points).
constexpr double kPDFLandscapeWidth = 595;
constexpr double kPDFPortraitHeight = 770;
constexpr double kPointsPerInch = 72;

// Takes a 0 to 1 colour part to 0 to 255. NaN and both infinities become 0, so an infinite value
// gives black, not full colour; 0.5 gives 127.5, which rounds to 128.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 255)); }

// A rectangle (rows from the top) washed with a colour at an alpha.
void blendRect(Bitmap& b, const VtRect& r, const VtColor& c, double alpha) {
  // Written as a negated test so that a NaN width or height is turned away as well as zero and
  // negative ones.
  if (!(r.width > 0) || !(r.height > 0)) return;
  // Both edges are rounded, not the width, so rectangles that share an edge meet without gap or
  // overlap: x 10.4 with width 5.2 covers columns 10 to 15. The clipping keeps the pixel index in
  // range; a rectangle wholly outside leaves an empty loop.
  const int x0 = std::max(0, static_cast<int>(std::lround(r.x))), x1 = std::min(b.width, static_cast<int>(std::lround(r.x + r.width)));
  const int y0 = std::max(0, static_cast<int>(std::lround(r.y))), y1 = std::min(b.height, static_cast<int>(std::lround(r.y + r.height)));
  const int cr = channel(c.red), cg = channel(c.green), cb = channel(c.blue);
  auto mix = [alpha](int under, int over) { return static_cast<std::uint32_t>(std::lround(over * alpha + under * (1 - alpha))); };
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      std::uint32_t& p = b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)];
      // The top byte of the pixel stays as it was; red, green and blue are mixed one by one. At
      // alpha 0.4 a black wash takes a white 255 to 153, and a white wash takes black to 102.
      p = (p & 0xFF000000u) | mix((p >> 16) & 0xFF, cr) << 16 | mix((p >> 8) & 0xFF, cg) << 8 | mix(p & 0xFF, cb);
    }
}

// Text drawn into a picture from the top left of `box` (rows from the top),
// one line under the other in the font at its size in pixels, anti-aliased
// and blended in the colour; clipped to the picture.
void paintText(Bitmap& b, const VtRect& box, const std::string& text, const VtFont& font, const VtColor& colour) {
  if (text.empty() || b.width <= 0 || !std::isfinite(box.x) || !std::isfinite(box.y)) return;
  constexpr double kLargestSize = 2048;
  const double size = std::isfinite(font.size) && font.size > 0 ? std::min(font.size, kLargestSize) : kVtSystemFontSize;
  const VtFont f{font.name.empty() ? kVtSystemFontName : font.name, size};
  const VtSize extent = vtTextSize(text, f);
  // The scratch world is never larger than the picture, which bounds its memory however long the
  // text is. A picture of no height is caught by the test on h below.
  const int w = std::min(static_cast<int>(std::ceil(extent.width)) + 2, b.width);
  const int h = std::min(static_cast<int>(std::ceil(extent.height)) + 2, b.height);
  if (w <= 0 || h <= 0) return;
  auto world = qd::GWorld::create(w, h);
  if (!world) return;
  // The text is drawn black on white first and its darkness then read as coverage, so the
  // anti-aliased edges can be blended over whatever the picture holds.
  world->fillRect(world->bounds(), qd::RGBColor{0xFFFF, 0xFFFF, 0xFFFF});
  qd::TextStyle style;
  style.font = qd::GetFNum(f.name);
  style.size = static_cast<int16_t>(std::clamp(static_cast<int>(std::lround(size)), 1, static_cast<int>(kLargestSize)));
  const qd::FontInfo info = qd::fontInfo(style);
  const double lineHeight = vtLineHeight(f);
  int line = 0;
  for (const std::string& l : vtTextLines(text)) {
    world->foreColor = qd::RGBColor{0, 0, 0};
    // The y given is the baseline: the first line sits one ascent below the top, so its letters
    // start at the top of the box, and each further line is one line height lower.
    qd::drawText(*world, style, 0, static_cast<int32_t>(std::lround(info.ascent + line * lineHeight)), l);
    ++line;
  }
  const int x0 = static_cast<int>(std::lround(box.x)), y0 = static_cast<int>(std::lround(box.y));
  const int cr = channel(colour.red), cg = channel(colour.green), cb = channel(colour.blue);
  for (int y = 0; y < h; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= b.height) continue;
    for (int x = 0; x < w; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= b.width) continue;
      const std::uint32_t p = world->pixel(x, y);
      // White gives 0 and is skipped, black gives 1 and takes the full text colour. A grey of 128
      // gives 1 - 384/765, about 0.5, an even mix with the picture.
      const double cover = 1.0 - (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / (3.0 * 255);
      if (cover <= 0) continue;
      std::uint32_t& q = b.pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(tx)];
      auto mix = [cover](int under, int over) { return static_cast<std::uint32_t>(std::lround(over * cover + under * (1 - cover))); };
      q = (q & 0xFF000000u) | mix((q >> 16) & 0xFF, cr) << 16 | mix((q >> 8) & 0xFF, cg) << 8 | mix(q & 0xFF, cb);
    }
  }
}

}  // namespace

// While it lives the canvas places geometry as at zoom 1 over the page's
// own size, so the placing rules of the screen serve the full-size output.
class VtImageView::FullSizePlacement {
 public:
  // The old zoom and size are stored by the initialisers, before the body overwrites them. Mapping
  // calls that should work in page pixels must run while this object is in scope; the destructor
  // puts the values back on early returns too.
  explicit FullSizePlacement(VtImageView& v) : v_(v), zoom_(v.vtZoomValue_), size_(v.vtCurrentImageSize_) {
    v_.vtCurrentImageSize_ = v.fullPageSize();
    v_.vtZoomValue_ = 1;
  }
  ~FullSizePlacement() {
    v_.vtZoomValue_ = zoom_;
    v_.vtCurrentImageSize_ = size_;
  }
  // A copy would restore the canvas a second time, perhaps after its state had moved on.
  FullSizePlacement(const FullSizePlacement&) = delete;
  FullSizePlacement& operator=(const FullSizePlacement&) = delete;

 private:
  VtImageView& v_;
  double zoom_;
  VtSize size_;
};

// Only the extent that pageTransform reports is used here; the transform itself is dropped. The
// size comes from the original size, turn and mirroring, not from the zoom, and is rounded to
// whole pixels. Without an image it is zero by zero, which the callers read as nothing to render.
VtSize VtImageView::fullPageSize() const {
  if (!hasImage()) return {};
  suite::filters::FRect extent;
  VtImageRenderer::pageTransform(vtOriginalImageSize_.width, vtOriginalImageSize_.height, 1.0, builtAdjustments_.rotation,
                                 builtAdjustments_.hFlip, builtAdjustments_.vFlip, &extent);
  return {std::round(extent.width), std::round(extent.height)};
}

Bitmap VtImageView::currentCGImageRef() {
  // Scaled by 1 / zoom in both directions: a turned page keeps its pixels.
  const VtSize s = fullPageSize();
  if (s.width < 1 || s.height < 1) return {};
  return renderer_.render(builtAdjustments_, 1.0, {0, 0, s.width, s.height});
}

// More than a rendering: the last step may write the annotations to the database instead of
// drawing them, depending on the save mode. An empty page returns before that, so nothing is saved
// for it.
Bitmap VtImageView::currentNSImage() {
  Bitmap out = currentCGImageRef();
  if (out.width <= 0) return out;
  {
    FullSizePlacement full(*this);
    const double H = out.height;
    // Canvas y counts upward, bitmap rows downward. On a page 1000 high a point at y 700 lands on
    // row 300, and a rectangle at y 100 with height 50 starts at row 850, since its top edge is
    // what counts.
    auto row = [H](VtPoint p) { return vtPoint(p.x, H - p.y); };
    auto rows = [H](VtRect r) { return VtRect{r.x, H - r.y - r.height, r.width, r.height}; };
    // Eraser strokes, in the colour they are shown in.
    for (const auto& item : list(VtListKind::eraser).items)
      if (auto e = std::dynamic_pointer_cast<EraserObject>(item)) {
        std::vector<VtPoint> pts;
        for (VtPoint p : e->eraser()) pts.push_back(row(mapPoint(*e, p)));
        paintStroke(out, pts, kOutputEraserWidth, e->eraserColor());
      }
    // Selections: white where cut, their picture where they lie.
    for (const auto& item : list(VtListKind::select).items)
      if (auto s = std::dynamic_pointer_cast<SelectObject>(item)) {
        // The white must come before the picture: a selection moved only a little still overlaps
        // the place it was cut from, and the reverse order would wipe part of it out.
        fillRect(out, rows(mapRect(s->flipH(), s->flipV(), s->rotation(), s->originalObjectRect())), kVtWhite);
        if (auto picture = s->cachedProcessedImage(); picture && picture->width > 0)
          drawScaled(out, *picture, rows(mapRect(s->flipH(), s->flipV(), s->rotation(), s->rotateAndFlipRect())));
      }
  }
  saveAnnotationsAccordingToSaveMode(out);
  return out;
}

// Annotations do not count as a change here. The paths are compared as files, not as strings, so
// two names of one file match; if the comparison fails, for instance because the target does not
// exist yet, the answer is true.
bool VtImageView::pixelsChanged(const std::string& path) const {
  if (adjustments() != VtPageAdjustments{} || !list(VtListKind::eraser).items.empty() ||
      !list(VtListKind::select).items.empty())
    return true;
  std::error_code ec;
  return !std::filesystem::equivalent(vtOriginImagePath_, path, ec);
}

// Copies the turn and mirroring into otherwise default adjustments and compares: any other setting
// that differs from its default makes it false. An untouched page also passes. A failed file
// comparison gives false, the opposite of pixelsChanged.
bool VtImageView::onlyTurnedOrMirrored(const std::string& path) const {
  VtPageAdjustments turnsOnly;
  const VtPageAdjustments a = adjustments();
  turnsOnly.rotation = a.rotation;
  turnsOnly.hFlip = a.hFlip;
  turnsOnly.vFlip = a.vFlip;
  if (a != turnsOnly || !list(VtListKind::eraser).items.empty() || !list(VtListKind::select).items.empty()) return false;
  std::error_code ec;
  return std::filesystem::equivalent(vtOriginImagePath_, path, ec);
}

// Draws into the image, writes to the database or does neither. For an image file, setting 0
// draws, 1 writes to the database and any other value leaves the annotations out; for a PDF, 0
// draws and the rest leave them out; a print always draws. The result can be false only where the
// database is used, as drawing reports nothing.
bool VtImageView::saveAnnotationsAccordingToSaveMode(Bitmap& image) {
  switch (saveOrSaveAs_) {
    case kSaveInPlace: return saveAnnotationsToDB();
    case kSaveAsImage: {
      const int forImage = saveAnnoSetting("forImage");
      if (forImage == 0) saveAnnotationsToFile(image);
      else if (forImage == 1) return saveAnnotationsToDB();
      return true;
    }
    case kSaveAsPDF:
      if (saveAnnoSetting("forPDF") == 0) saveAnnotationsToFile(image);
      return true;
    case kPrintCopy: saveAnnotationsToFile(image); return true;
    default: return true;
  }
}

// The order of the loops is the stacking order: highlights wash over lines, stamps lie over
// highlights, and texts and notes come on top. Moving a loop changes what covers what.
void VtImageView::saveAnnotationsToFile(Bitmap& image) {
  if (image.width <= 0) return;
  FullSizePlacement full(*this);
  const double H = image.height;
  auto row = [H](VtPoint p) { return vtPoint(p.x, H - p.y); };
  auto rows = [H](VtRect r) { return VtRect{r.x, H - r.y - r.height, r.width, r.height}; };
  for (const auto& item : list(VtListKind::curveLine).items)
    if (auto l = std::dynamic_pointer_cast<AnnotationLineObject>(item)) {
      std::vector<VtPoint> pts;
      // The stored points do not include the line's own shift, so it is added before the mapping.
      // Added afterwards, it would not follow the page's turn or mirroring.
      for (VtPoint p : l->linePointList()) pts.push_back(row(mapPoint(*l, vtPoint(p.x + l->deltaX(), p.y + l->deltaY()))));
      paintStroke(image, pts, l->objLineWidth(), l->lineColor());
    }
  for (const auto& item : list(VtListKind::sLine).items)
    if (auto l = std::dynamic_pointer_cast<AnnotationLineObject>(item))
      paintStroke(image, {row(mapPoint(*l, l->pointOfSLineObject(0))), row(mapPoint(*l, l->pointOfSLineObject(1)))},
                  l->objLineWidth(), l->lineColor());
  for (const auto& item : list(VtListKind::highlight).items)
    if (auto h = std::dynamic_pointer_cast<AnnotationHighlightTool>(item))
      blendRect(image, rows(mapRect(*h, h->currentObjectRect())), h->highlightColor(), kOutputHighlightAlpha);
  for (const auto& item : list(VtListKind::stamp).items)
    if (auto st = std::dynamic_pointer_cast<AnnotationStampObject>(item)) {
      const VtRect r = rows(mapRect(*st, st->currentStampRect()));
      // A stamp of type 0 is a picture scaled to fill the rectangle, and is skipped if it has
      // none; any other type is text, placed by the rectangle's top left corner.
      if (st->stampType() != 0) paintText(image, r, st->stampText(), st->stampTextFont(), st->stampTextColor());
      else if (auto picture = st->stampImage()) drawScaled(image, *picture, r);
    }
  // Texts and notes keep their place whatever the page's orientation.
  auto placed = [H](const VtRect& r) { return VtRect{r.x, H - r.y - r.height, r.width, r.height}; };
  for (const auto& item : list(VtListKind::text).items)
    if (auto t = std::dynamic_pointer_cast<AnnotationTextObject>(item))
      paintText(image, placed(t->currentTextObjRect()), t->objTextContent(), t->textFont(), t->textColor());
  for (const auto& item : list(VtListKind::stickyNote).items)
    if (auto n = std::dynamic_pointer_cast<AnnotationStickyNoteObject>(item)) {
      const VtRect r = placed(n->currentStickyNoteRect());
      fillRect(image, r, n->bgColor());
      paintText(image, r, n->currentObjNoteContent(), n->textFont(), n->textColor());
    }
}

// The second value is the resolution to use, 0 for an empty page. A stated one is passed on;
// otherwise it is worked out from the page's longer side, a square page counting as portrait.
std::pair<Bitmap, double> VtImageView::fitToPageSizeCGImageRef() {
  Bitmap page = currentNSImage();
  if (page.width <= 0 || page.height <= 0) return {std::move(page), 0};
  if (dpiStated_) return {std::move(page), vtOriginalDPI_};
  // The page's pixels stay; its resolution makes it the PDF page's size.
  const double points = page.width > page.height ? kPDFLandscapeWidth : kPDFPortraitHeight;
  // Read before the page is moved into the result. A landscape page 1190 pixels wide gives 1190 /
  // 595 * 72 = 144 per inch, and so does a portrait one 1540 high.
  const double pixels = page.width > page.height ? page.width : page.height;
  return {std::move(page), pixels / points * kPointsPerInch};
}

// Works on a copy and leaves the given image alone. The colour status is the newest on the undo
// stack, or the default when the stack is empty; the other adjustments are those last built.
Bitmap VtImageView::processedImageThroughTheWholeImageFilters(const Bitmap& image, int flipH, int flipV) {
  Bitmap out = image;
  if (out.width <= 0) return out;
  VtPageAdjustments a = builtAdjustments_;
  a.status = imageProcessUndoStack_.empty() ? VtImageProcessStatus{} : imageProcessUndoStack_.back();
  VtImageRenderer::applyColourChain(out, a);
  // Two mirrorings in the same direction cancel out: a page flipped across with flipH set gives 0.
  // With no turn or flip left the picture returns at once, without being resampled.
  const int hf = (a.hFlip != 0) != (flipH != 0), vf = (a.vFlip != 0) != (flipV != 0);
  if (a.rotation == 0 && !hf && !vf) return out;
  suite::filters::FRect extent;
  const suite::filters::Affine t =
      VtImageRenderer::pageTransform(out.width, out.height, 1.0, a.rotation, hf, vf, &extent);
  return suite::filters::renderAffine(out, t, {0, 0, std::round(extent.width), std::round(extent.height)});
}

// Returns the target path whether or not the file was written; a failure shows only in the log.
std::string VtImageView::saveSelectedImageToOCR(const std::string& pagePath, const std::string& folder) {
  const std::string target =
      suite::files::uniqueName(folder + "/" + std::filesystem::path(pagePath).stem().string() + "-selectionOCR.jpg");
  // The page as read from the file, not through the filters.
  Bitmap crop;
  suite::imageio::Error error;
  if (auto source = suite::imageio::ImageSource::open(pagePath, &error))
    if (auto page = source->image(vtMultiTiffIndex_, &error)) {
      // Selection coordinates are in zoomed canvas units and are divided back to page pixels; a
      // zoom of zero or less counts as 1.
      const double z = vtZoomValue_ > 0 ? vtZoomValue_ : 1;
      const VtRect r = vtCurrentSelectionRect_;
      // Canvas y counts upward; the picture's rows from the top.
      const int x = std::clamp(static_cast<int>(std::lround(r.x / z)), 0, page->width);
      // Limited by what is left to the right of x, so the start must be clamped first; the copy
      // below relies on x + w and yTop + h staying within the page.
      const int w = std::clamp(static_cast<int>(std::lround(r.width / z)), 0, page->width - x);
      // The top edge is y plus height. With a page 1000 high, zoom 2, y 400 and height 200, the
      // top row is 1000 - 600 / 2 = 700, and 100 rows follow.
      const int yTop = std::clamp(static_cast<int>(std::lround(page->height - (r.y + r.height) / z)), 0, page->height);
      const int h = std::clamp(static_cast<int>(std::lround(r.height / z)), 0, page->height - yTop);
      if (w > 0 && h > 0) {
        crop = Bitmap{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h))};
        // Copied row by row because the two pixel arrays have different row lengths, the page's
        // width and w.
        for (int yy = 0; yy < h; ++yy)
          std::copy_n(page->pixels.begin() + static_cast<std::ptrdiff_t>(yTop + yy) * page->width + x, w,
                      crop.pixels.begin() + static_cast<std::ptrdiff_t>(yy) * w);
      }
    }
  suite::imageio::WriteOptions o;
  o.format = "JPEG";
  o.dpiWidth = o.dpiHeight = vtOriginalDPI_;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // An unreadable page or an empty selection leaves crop empty, and the test on its width then
  // skips the write; both end in the same log line as a failed write.
  if (crop.width <= 0 || !suite::imageio::writeImage(target, crop, o)) suite::events::logLine("Save temp selected image failure");
  return target;
}
