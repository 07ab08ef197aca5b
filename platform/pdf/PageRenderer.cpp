// Pages of an editable document drawn through poppler's Qt binding. Each
// page is handed to poppler as a one-page document, kept while the page is
// unchanged.
#include "platform/pdf/EditableDocument.h"

#include <poppler-qt6.h>

#include <QByteArray>
#include <QImage>

#include <cmath>
#include <algorithm>
#include <map>
#include <mutex>

namespace suite::pdf {

namespace {
// PDF page sizes are in points, 72 to the inch, so at scale 1 a point becomes one pixel. Scale 2
// asks poppler for 144 dpi and a side of 300 points becomes 600 pixels.
constexpr double kPointsPerInch = 72.0;
// Pages kept by poppler at most (the others are read again when drawn).
constexpr std::size_t kKeptPages = 16;
// One mutex for the whole process, shared by all renderers, not one per renderer. It is not
// recursive, so a method holding it must not call another that takes it. The silent error handler
// is installed on the first call, before the caller reaches poppler.
std::mutex& popplerLock() {
  static std::mutex m;
  // Damaged files are drawn as far as they go; poppler's complaints about
  // them are not the user's business.
  static const bool quiet = [] {
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
    return true;
  }();
  (void)quiet;
  return m;
}
}  // namespace

struct PageRenderer::Impl {
  // Held by reference, so the document must outlive the renderer.
  const EditableDocument& document;
  struct Kept {
    std::uint64_t revision = 0;
    // Value of `clock` at the last request; the smallest one marks the page to drop first.
    std::uint64_t used = 0;
    QByteArray bytes;
    std::unique_ptr<Poppler::Document> poppler;
    // Poppler's own annotations of the page, moved in place by replay().
    std::unique_ptr<Poppler::Page> page;
    // Declared after `page` and `poppler` so that it is destroyed before them: annotations first,
    // then the page, then the document they came from.
    std::vector<std::unique_ptr<Poppler::Annotation>> annotations;
  };

  // A page rectangle as poppler's normalised boundary: shares of the page
  // as shown (its crop box turned), from the top left.
  static QRectF normalised(const Rect& r, const Rect& box, int rotation) {
    const double W = box.width, H = box.height;
    double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
    // Two opposite corners are enough, since quarter turns keep the sides parallel to the axes. A
    // turn can swap which corner is the smaller, hence the minimum and maximum below.
    for (const auto& [x, y] : {std::pair{r.x, r.y}, std::pair{r.x + r.width, r.y + r.height}}) {
      const double px = x - box.x, py = y - box.y;
      double u, v;
      switch (rotation) {
        case 90: u = py / H, v = px / W; break;
        case 180: u = (W - px) / W, v = py / H; break;
        case 270: u = (H - py) / H, v = 1 - px / W; break;
        // For a box of 400 by 300 and a rectangle at 100, 80 of 150 by 90, u runs from 0.25 to
        // 0.625 and v from 0.433 to 0.733, as v counts downward.
        default: u = px / W, v = 1 - py / H; break;
      }
      u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
    }
    return {u0, v0, u1 - u0, v1 - v0};
  }

  // Annotations moved whole since the kept copy was made, moved on it too;
  // false when one cannot be found there by its name.
  bool replay(Kept& k, int index) {
    if (!k.page) {
      k.page = k.poppler->page(0);
      if (!k.page) return false;
      k.annotations = k.page->annotations();
    }
    const Rect box = document.cropBox(index);
    const int rotation = document.rotation(index);
    // Each move carries the annotation's resulting rectangle, not an offset, so it is set
    // outright.
    for (const EditableDocument::AnnotationMove& m : document.movesSince(index, k.revision)) {
      Poppler::Annotation* found = nullptr;
      int matches = 0;
      for (auto& a : k.annotations)
        if (a->uniqueName() == QString::fromStdString(m.uniqueName)) {
          found = a.get();
          ++matches;
        }
      // A missing or shared name leaves it unclear what to move. Earlier moves of the loop may
      // already be applied by then, so after false the caller must discard this copy, as
      // pageDocument() does.
      if (matches != 1) return false;
      found->setBoundary(normalised(m.rect, box, rotation));
    }
    return true;
  }
  std::map<std::int64_t, Kept> kept;
  std::uint64_t clock = 0;

  explicit Impl(const EditableDocument& d) : document(d) {}

  // Answers from the kept copy if its revision matches, else by replaying moves onto it, else by
  // reading the page again. The caller must hold popplerLock(). The pointer belongs to `kept` and
  // is good until that entry is replaced, evicted or cleared.
  Poppler::Document* pageDocument(int index, Error* error) {
    if (!document.validPage(index)) {
      if (error) *error = {ErrorCode::badIndex, "no page at that index"};
      return nullptr;
    }
    const std::int64_t key = document.pageKey(index);
    const std::uint64_t revision = document.pageRevision(index);
    // Inserts an empty entry for a page not seen before, which is why the failure paths below
    // erase the key again.
    Kept& k = kept[key];
    k.used = ++clock;
    if (k.poppler && k.revision == revision) return k.poppler.get();
    // Replaying will do only if the page's structure has not changed since the copy was made;
    // otherwise the copy lacks more than moves.
    if (k.poppler && document.pageStructureRevision(index) <= k.revision && replay(k, index)) {
      // Without this the same moves would be replayed at the next request.
      k.revision = revision;
      return k.poppler.get();
    }
    // Released from the dependent objects down to the document, the reverse of how they were
    // obtained.
    k.annotations.clear();
    k.page.reset();
    k.poppler.reset();
    const std::string bytes = document.pageBytes(index, error);
    if (bytes.empty()) {
      kept.erase(key);
      return nullptr;
    }
    k.bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    k.poppler = Poppler::Document::loadFromData(k.bytes);
    if (!k.poppler || k.poppler->isLocked() || k.poppler->numPages() < 1) {
      kept.erase(key);
      if (error) *error = {ErrorCode::damaged, "the page cannot be read"};
      return nullptr;
    }
    k.revision = revision;
    // The entry just requested has the highest `used`, so it is never the one evicted, and erasing
    // another map entry leaves the reference `k` valid.
    while (kept.size() > kKeptPages) {
      auto oldest = kept.begin();
      for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->second.used < oldest->second.used) oldest = it;
      kept.erase(oldest);
    }
    return k.poppler.get();
  }
};

PageRenderer::PageRenderer(const EditableDocument& document) : impl_(std::make_unique<Impl>(document)) {}
PageRenderer::~PageRenderer() {
  std::lock_guard lock(popplerLock());
  // Reset by hand while the lock is held; left to the member's own destructor, the poppler objects
  // would go after the lock was released.
  impl_.reset();
}

void PageRenderer::clear() {
  std::lock_guard lock(popplerLock());
  impl_->kept.clear();
}

// Takes no lock itself, because renderPart() takes it and the mutex is not recursive.
std::optional<Bitmap> PageRenderer::render(int index, double scale, bool withAnnotations, Error* error) {
  const Rect box = impl_->document.cropBox(index);
  const double w = box.width * scale, h = box.height * scale;
  // Written as a negation so that a NaN scale is refused too. The longer side decides, which makes
  // the check independent of the page's turn.
  if (!(scale > 0) || !std::isfinite(w) || !std::isfinite(h) || std::ceil(std::max(w, h)) > kMaxRenderPixels ||
      std::max(w, h) < 1) {
    if (error) *error = {ErrorCode::renderFailed, "the size asked for is out of range"};
    return std::nullopt;
  }
  // A width of -1 asks for the whole drawing. The pixel limit had to be checked above, since
  // renderPart() applies it only to parts.
  return renderPart(index, scale, 0, 0, -1, -1, withAnnotations, error);
}

std::optional<Bitmap> PageRenderer::renderPart(int index, double scale, int x, int y, int width, int height,
                                              bool withAnnotations, Error* error) {
  std::lock_guard lock(popplerLock());
  const Rect box = impl_->document.cropBox(index);
  const int turn = impl_->document.rotation(index);
  // A quarter turn swaps the sides: 300 by 200 points turned by 90 at scale 2 is 400 pixels wide
  // and 600 high.
  const double fullW = (turn % 180 ? box.height : box.width) * scale, fullH = (turn % 180 ? box.width : box.height) * scale;
  if (!(scale > 0) || !std::isfinite(fullW) || !std::isfinite(fullH) || fullW < 1 || fullH < 1) {
    if (error) *error = {ErrorCode::renderFailed, "the size asked for is out of range"};
    return std::nullopt;
  }
  // The whole drawing (width < 0), else the part held inside it.
  const bool whole = width < 0;
  if (!whole) {
    // The far edges are taken before x and y are raised to 0, so a part starting at -20 with width
    // 100 keeps 80 columns. In a drawing 400 wide, x 350 with width 100 leaves 50, and x 500
    // leaves a negative width, refused below.
    const int right = std::min<double>(x + static_cast<double>(width), std::floor(fullW));
    const int bottom = std::min<double>(y + static_cast<double>(height), std::floor(fullH));
    x = std::max(0, x), y = std::max(0, y);
    width = right - x, height = bottom - y;
    if (width < 1 || height < 1 || std::max(width, height) > kMaxRenderPixels) {
      if (error) *error = {ErrorCode::renderFailed, "the part asked for is out of range"};
      return std::nullopt;
    }
  }
  Poppler::Document* doc = impl_->pageDocument(index, error);
  if (!doc) return std::nullopt;
  doc->setRenderHint(Poppler::Document::Antialiasing, true);
  doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
  // Set on each drawing, as the kept document still has the hints of the previous one.
  doc->setRenderHint(Poppler::Document::HideAnnotations, !withAnnotations);
  doc->setPaperColor(Qt::white);
  Impl::Kept& k = impl_->kept[impl_->document.pageKey(index)];
  // The page and its annotations are always fetched together: replay() fetches annotations only
  // when `page` is null, so a page stored alone would leave it nothing to move.
  if (!k.page) {
    k.page = doc->page(0);
    if (k.page) k.annotations = k.page->annotations();
  }
  QImage image = k.page ? (whole ? k.page->renderToImage(kPointsPerInch * scale, kPointsPerInch * scale)
                                 : k.page->renderToImage(kPointsPerInch * scale, kPointsPerInch * scale, x, y, width,
                                                         height))
                        : QImage();
  if (image.isNull()) {
    if (error) *error = {ErrorCode::renderFailed, "the page could not be drawn"};
    return std::nullopt;
  }
  // This format holds a pixel as one 32-bit word, 0xAARRGGBB, which lets the rows be copied as
  // words.
  image = image.convertToFormat(QImage::Format_ARGB32);
  Bitmap out;
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int row = 0; row < out.height; ++row) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(row));
    std::copy(line, line + out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
  }
  return out;
}

std::optional<std::string> PageRenderer::text(int index, Error* error) {
  std::lock_guard lock(popplerLock());
  Poppler::Document* doc = impl_->pageDocument(index, error);
  if (!doc) return std::nullopt;
  // A page object of its own, so the one kept for drawing and its annotations are not touched.
  std::unique_ptr<Poppler::Page> page = doc->page(0);
  if (!page) return std::nullopt;
  // The whole page: an empty rectangle asks for the crop box's, which misses
  // text on a page whose crop box does not start at the origin.
  constexpr double kEverywhere = 1e7;
  return page->text(QRectF(-kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere)).toStdString();
}

}  // namespace suite::pdf
