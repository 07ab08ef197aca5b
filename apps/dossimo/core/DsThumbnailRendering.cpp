#include "apps/dossimo/core/DsThumbnailRendering.h"

#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/files/Files.h"
#include "platform/thumbnails/ThumbnailCache.h"

#include <algorithm>
#include <exception>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace th = suite::thumbnails;

namespace {

// The name this program's failures are recorded under in the desktop's cache.
constexpr const char* kCacheProgram = "Dossimo";

// The stores a deferral on this thread holds back, and how deep it is.
thread_local std::vector<std::function<void()>> tPendingStores;
thread_local int tDeferralDepth = 0;

void storeLater(std::function<void()> store) {
  if (tDeferralDepth > 0)
    tPendingStores.push_back(std::move(store));
  else
    store();
}

// A file's facts to the nanosecond. The cache records a file's modification
// time in whole seconds, so a picture saved over in place within the second
// and at the same length passes its check; these tell whether the file a
// picture was rendered from is still the file there.
struct FineStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtimeSeconds = 0, mtimeNanoseconds = 0;
  std::int64_t ctimeSeconds = 0, ctimeNanoseconds = 0;
  bool operator==(const FineStamp&) const = default;
};

std::optional<FineStamp> fineStampOf(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FineStamp{st.st_dev,
                   st.st_ino,
                   st.st_size,
                   static_cast<std::int64_t>(st.st_mtim.tv_sec),
                   static_cast<std::int64_t>(st.st_mtim.tv_nsec),
                   static_cast<std::int64_t>(st.st_ctim.tv_sec),
                   static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

template <class Bitmap>
DsImagePtr toImage(Bitmap&& bitmap) {
  auto image = std::make_shared<DsImage>();
  image->width = bitmap.width;
  image->height = bitmap.height;
  image->pixels = std::move(bitmap.pixels);
  return image;
}

DsImagePtr fromCache(const suite::thumbnails::Bitmap& bitmap, int maxPixels) {
  return toImage(th::scaleToFit(bitmap, maxPixels, maxPixels));
}

// The thumbnail of a file's first image or page through the desktop's shared
// cache: a stored picture of a size that covers `maxPixels`, made from the
// file as it is now, else one rendered by `render` at the cache size that
// covers it (and stored for every program; a file that renders nothing is
// recorded as failed and not tried again until it changes); reduced to
// `maxPixels`. `opened` is the file's stamp taken before its decoder opened
// it: the picture is stored only for the file it was rendered from.
template <class Render>
DsImagePtr thumbnailThroughCache(const std::string& path, const std::optional<FineStamp>& opened, int maxPixels,
                                 Render render) {
  const auto source = th::sourceOf(suite::files::normalizePath(path));
  if (!source) return nullptr;
  if (auto stored = th::lookup(*source, maxPixels)) return fromCache(std::move(*stored), maxPixels);
  if (th::hasFailed(kCacheProgram, *source)) return nullptr;
  const th::CacheSize size = th::sizeCovering(maxPixels);
  auto rendered = render(th::pixelsOf(size));
  if (!rendered) {
    th::recordFailure(kCacheProgram, *source, kCacheProgram);
    return nullptr;
  }
  th::Bitmap picture{rendered->width, rendered->height, std::move(rendered->pixels)};
  DsImagePtr shown = fromCache(picture, maxPixels);
  if (!opened) return shown;
  storeLater([size, source = *source, stamp = *opened, picture = std::move(picture)] {
    // A file that changed since it was opened is not stored under its new
    // facts: with the second and the length alike, every later look-up would
    // hand out the old picture for the new file.
    if (fineStampOf(source.path) != stamp) return;
    th::store(size, source, picture, {{}, kCacheProgram});
    // A save that came during the store may have had its cache entries
    // forgotten before this one was written: the entry goes again.
    if (fineStampOf(source.path) != stamp) ::unlink(th::thumbnailPath(size, source.uri).c_str());
  });
  return shown;
}

// Only what fits the cache's largest size goes through it.
bool cacheable(int index, int maxPixels) {
  return index == 0 && maxPixels > 0 && maxPixels <= th::pixelsOf(th::CacheSize::xxLarge);
}

}  // namespace

int DsThumbnailMaxPixelSize(DsSize size) {
  const double longer = std::max(size.width, size.height);
  if (!(longer >= 1)) return 0;  // also NaN
  return longer >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(longer);
}

DsImageRendering DsRenderImageFile(const std::string& path, int index, DsSize size) {
  DsImageRendering out;
  const auto opened = fineStampOf(path);
  auto source = suite::imageio::ImageSource::open(path);
  if (!source) return out;
  out.opened = true;
  out.imageCount = source->count();
  const int maxPixels = DsThumbnailMaxPixelSize(size);
  if (cacheable(index, maxPixels))
    out.thumbnail = thumbnailThroughCache(path, opened, maxPixels, [&](int edge) { return source->thumbnail(index, edge); });
  else if (maxPixels > 0)
    if (auto bitmap = source->thumbnail(index, maxPixels)) out.thumbnail = toImage(std::move(*bitmap));
  if (auto p = source->properties(index)) {
    out.pixelSize = DsSize{static_cast<double>(p->pixelWidth), static_cast<double>(p->pixelHeight)};
    if (p->dpiWidth && p->dpiHeight) out.dpi = DsSize{*p->dpiWidth, *p->dpiHeight};
  }
  return out;
}

DsImageRendering DsRenderPDFPage(const std::string& path, int index, DsSize size) {
  DsImageRendering out;
  const auto opened = fineStampOf(path);
  auto doc = suite::pdf::Document::open(path);
  if (!doc) return out;
  out.opened = true;
  out.imageCount = doc->pageCount();
  const int maxPixels = std::min(DsThumbnailMaxPixelSize(size), suite::pdf::kMaxRenderPixels);
  if (cacheable(index, maxPixels))
    out.thumbnail = thumbnailThroughCache(
        path, opened, maxPixels, [&](int edge) { return doc->renderPage(index, std::min(edge, suite::pdf::kMaxRenderPixels)); });
  else if (maxPixels > 0)
    if (auto bitmap = doc->renderPage(index, maxPixels)) out.thumbnail = toImage(std::move(*bitmap));
  return out;
}

DsThumbnailStoreDeferral::DsThumbnailStoreDeferral() { ++tDeferralDepth; }

DsThumbnailStoreDeferral::~DsThumbnailStoreDeferral() {
  if (--tDeferralDepth > 0) return;
  try {
    flush();
  } catch (const std::exception&) {
    // A cache write that cannot be made is no loss: the file is still there.
    tPendingStores.clear();
  }
}

void DsThumbnailStoreDeferral::flush() {
  // Taken out first: a store never adds another, but the list must not be
  // walked while it could change.
  auto pending = std::move(tPendingStores);
  tPendingStores.clear();
  for (auto& store : pending) store();
}

void DsForgetCachedThumbnails(const std::string& path) {
  const std::string uri = th::fileUri(suite::files::normalizePath(path));
  if (uri.empty()) return;
  for (const th::CacheSize size : th::kCacheSizes) ::unlink(th::thumbnailPath(size, uri).c_str());
  ::unlink(th::failurePath(kCacheProgram, uri).c_str());
}
