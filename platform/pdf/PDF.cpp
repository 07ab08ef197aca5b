/*
 * Opens PDF files through poppler and answers page count, page size, a bitmap or the text of a
 * page. Opening checks the file and the parsed document before a Document is built, so the other
 * methods use the poppler document without testing it for null. Each of them takes one
 * process-wide lock, fetches its page afresh and lets it go before unlocking. Failures come back
 * as an empty result, with the reason in the optional error.
 */
#include "platform/pdf/PDF.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace suite::pdf {

namespace {

// poppler keeps shared state (caches, its error hook); one lock for every call.
std::mutex& popplerMutex() {
  // Not recursive: code that already holds it must not call a method that locks, which is why
  // openPage asks the poppler document for its page count directly.
  static std::mutex m;
  return m;
}

// poppler's complaints about damaged files go nowhere; the caller gets our error.
void quiet(const std::string&, void*) {}

// Callers may pass null to ignore the reason; on success their error object is left untouched.
void fail(Error* error, ErrorCode code, std::string message) {
  if (error) *error = Error{code, std::move(message)};
}

// Page `index` of the document, or null with the error set (badIndex for an
// index outside the document, damaged for a page poppler cannot read). The
// caller holds the poppler lock.
std::unique_ptr<poppler::page> openPage(const poppler::document& doc, int index, Error* error) {
  if (index < 0 || index >= doc.pages()) {
    fail(error, ErrorCode::badIndex, "no page at that index");
    return nullptr;
  }
  std::unique_ptr<poppler::page> page(doc.create_page(index));
  if (!page) fail(error, ErrorCode::damaged, "the page cannot be read");
  return page;
}

bool quarterTurned(const poppler::page& page) {
  const auto o = page.orientation();
  return o == poppler::page::landscape || o == poppler::page::seascape;
}

}  // namespace

struct Document::Impl {
  int fd = -1;
  std::unique_ptr<poppler::document> doc;
  // The document is destroyed under the lock and before the descriptor it was loaded through is
  // closed.
  ~Impl() {
    {
      std::lock_guard g(popplerMutex());
      doc.reset();
    }
    if (fd >= 0) ::close(fd);
  }
};

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::open(const std::string& path, Error* error) {
  // Must be declared before the lock guard below: on a failed return the guard is released first,
  // and only then does this destructor take the same lock. The other order would deadlock.
  auto impl = std::make_unique<Impl>();
  // O_NONBLOCK keeps a FIFO without a writer from hanging the open, and O_NOCTTY keeps a terminal
  // from becoming the controlling one; the fstat check then turns both away.
  impl->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (impl->fd < 0) {
    fail(error, errno == ENOENT || errno == ENOTDIR ? ErrorCode::notFound : ErrorCode::unreadable,
         std::string("cannot open: ") + std::strerror(errno));
    return nullptr;
  }
  struct stat st{};
  if (::fstat(impl->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    fail(error, ErrorCode::unreadable, "not a regular file");
    return nullptr;
  }
  std::lock_guard g(popplerMutex());
  poppler::set_debug_error_function(quiet, nullptr);
  // Our own descriptor's name: the same file, whatever happens to the path.
  impl->doc.reset(poppler::document::load_from_file("/proc/self/fd/" + std::to_string(impl->fd)));
  if (!impl->doc) {
    fail(error, ErrorCode::damaged, "not a readable PDF document");
    return nullptr;
  }
  // Tested before the page count, so a file that needs a password is reported as locked rather
  // than damaged.
  if (impl->doc->is_locked()) {
    fail(error, ErrorCode::locked, "the document is locked by a password");
    return nullptr;
  }
  if (impl->doc->pages() < 1) {
    fail(error, ErrorCode::damaged, "the document has no pages");
    return nullptr;
  }
  return std::unique_ptr<Document>(new Document(std::move(impl)));
}

int Document::pageCount() const {
  std::lock_guard g(popplerMutex());
  return impl_->doc->pages();
}

std::optional<PageSize> Document::pageSize(int index, Error* error) const {
  std::lock_guard g(popplerMutex());
  const std::unique_ptr<poppler::page> page = openPage(*impl_->doc, index, error);
  if (!page) return std::nullopt;
  const poppler::rectf box = page->page_rect(poppler::crop_box);
  PageSize size{box.width(), box.height()};
  // The box is stated before rotation: a 612 x 792 page turned by 90 degrees is reported as 792 x
  // 612.
  if (quarterTurned(*page)) std::swap(size.width, size.height);
  return size;
}

std::optional<Bitmap> Document::renderPage(int index, int maxPixelSize, Error* error) const {
  // Also keeps the clamps below valid, since their upper bound must not fall under 1.
  if (maxPixelSize < 1 || maxPixelSize > kMaxRenderPixels) {
    fail(error, ErrorCode::renderFailed, "the size asked for is out of range");
    return std::nullopt;
  }
  std::lock_guard g(popplerMutex());
  const std::unique_ptr<poppler::page> page = openPage(*impl_->doc, index, error);
  if (!page) return std::nullopt;
  const poppler::rectf box = page->page_rect(poppler::crop_box);
  double pw = box.width(), ph = box.height();
  if (quarterTurned(*page)) std::swap(pw, ph);
  // Written as a negation so that NaN is refused too, before the division.
  if (!(pw > 0) || !(ph > 0)) {
    fail(error, ErrorCode::damaged, "the page has no size");
    return std::nullopt;
  }
  // The longer side gets maxPixelSize: 612 x 792 at 396 gives scale 0.5, 306 x 396 pixels and 36
  // dpi. The clamps keep a very thin page at least one pixel wide, where rounding would give 0.
  const double scale = maxPixelSize / std::max(pw, ph);
  const int w = std::clamp(static_cast<int>(std::lround(pw * scale)), 1, maxPixelSize);
  const int h = std::clamp(static_cast<int>(std::lround(ph * scale)), 1, maxPixelSize);

  poppler::page_renderer renderer;
  renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
  renderer.set_image_format(poppler::image::format_argb32);
  const poppler::image image = renderer.render_page(page.get(), 72.0 * scale, 72.0 * scale, 0, 0, w, h);
  // The loop below reads four bytes per pixel, so another format must not get through.
  if (!image.is_valid() || image.width() < 1 || image.height() < 1 || image.format() != poppler::image::format_argb32) {
    fail(error, ErrorCode::renderFailed, "the page could not be drawn");
    return std::nullopt;
  }
  Bitmap out;
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  const char* data = image.const_data();
  for (int y = 0; y < out.height; ++y) {
    // Rows are stepped by the image's own stride, which may be larger than width * 4.
    const char* row = data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_row();
    for (int x = 0; x < out.width; ++x) {
      std::uint32_t px;
      std::memcpy(&px, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      // Drawn premultiplied; the paper is opaque, so this only matters for
      // partly covered pixels of a page without paper.
      const std::uint32_t a = px >> 24;
      if (a != 0xff) {
        if (a == 0) px = 0;
        else {
          // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128 =
          // 128. The cap stops a channel larger than its alpha from spilling into the next one.
          const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
          px = (a << 24) | (un((px >> 16) & 0xff) << 16) | (un((px >> 8) & 0xff) << 8) | un(px & 0xff);
        }
      }
      out.pixels[static_cast<std::size_t>(y) * out.width + x] = px;
    }
  }
  return out;
}

std::optional<std::string> Document::pageText(int index, Error* error) const {
  std::lock_guard g(popplerMutex());
  const std::unique_ptr<poppler::page> page = openPage(*impl_->doc, index, error);
  if (!page) return std::nullopt;
  // A page without text gives an empty string, not an empty optional, which is kept for failures.
  const poppler::byte_array utf8 = page->text().to_utf8();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace suite::pdf
