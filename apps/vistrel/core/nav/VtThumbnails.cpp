/*
 * Turns files into strip pictures and runs that work on one background thread.
 * createThumbnailAtPath picks icon, PDF or image handling by file kind and returns pictures in
 * page order. VtThumbnailQueue takes jobs from any thread under its mutex, makes them one at a
 * time, and passes each result to toMain_ for delivery. Its state moves from queued to working to
 * in flight, and busy() covers all three.
 */
#include "apps/vistrel/core/nav/VtThumbnails.h"

#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/VtWindowController.h"
#include "platform/imageio/ImageIO.h"
#include "platform/launch/Applications.h"
#include "platform/pdf/PDF.h"

namespace {

VtImagePtr iconFor(const std::string& path, int side, const char* fallback) {
  auto icon = std::make_shared<VtImage>();
  icon->icon = true;
  icon->width = icon->height = side;
  icon->iconNames = suite::launch::contentTypeIconNames(suite::launch::contentTypeOfFile(path));
  // The fallback goes last, after the more specific names for the file's type.
  icon->iconNames.emplace_back(fallback);
  return icon;
}

template <class B>
VtImagePtr picture(B&& bitmap) {
  auto image = std::make_shared<VtImage>();
  image->width = bitmap.width;
  image->height = bitmap.height;
  // The pixels are moved, not copied, so the bitmap passed in is spent afterwards.
  image->pixels = std::move(bitmap.pixels);
  return image;
}

}  // namespace

std::vector<VtImagePtr> createThumbnailAtPath(const std::string& path, int side, bool firstPageOnly) {
  std::vector<VtImagePtr> out;
  if (side < 1) return out;
  const int kind = VtUtility::fileKind(path);
  if (kind == kVtKindText) {
    out.push_back(iconFor(path, kVtTextIconSide, "text-x-generic"));
    return out;
  }
  if (kind == kVtKindPDF) {
    auto doc = suite::pdf::Document::open(path);
    const int pages = doc ? doc->pageCount() : 0;
    // A PDF that does not open counts as one with 0 pages, so it gives an icon where an unreadable
    // image gives an empty list.
    if (pages <= 0) {
      out.push_back(iconFor(path, kVtEmptyPDFIconSide, "application-pdf"));
      return out;
    }
    for (int i = 0; i < (firstPageOnly ? 1 : pages); ++i) {
      auto page = doc->renderPage(i, side);
      // A page that does not draw keeps its place with an empty picture.
      out.push_back(page ? picture(std::move(*page)) : std::make_shared<VtImage>());
    }
    return out;
  }
  auto source = suite::imageio::ImageSource::open(path);
  if (!source) return out;
  for (int i = 0; i < (firstPageOnly ? 1 : source->count()); ++i) {
    auto thumb = source->thumbnail(i, side);
    out.push_back(thumb ? picture(std::move(*thumb)) : std::make_shared<VtImage>());
  }
  return out;
}

VtThumbnailQueue::VtThumbnailQueue(std::function<void(std::function<void()>)> toMain) : toMain_(std::move(toMain)) {
  // The thread starts in the body, once every member that run() uses has been constructed.
  worker_ = std::thread([this] { run(); });
}

VtThumbnailQueue::~VtThumbnailQueue() {
  {
    std::lock_guard lock(mutex_);
    // The flag is set under the mutex, so the worker cannot miss it between testing its condition
    // and going to sleep. The join then waits for a thumbnail already being made.
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void VtThumbnailQueue::request(Make make, Done done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(make), std::move(done)});
  }
  wake_.notify_one();
}

void VtThumbnailQueue::cancelPending() {
  std::lock_guard lock(mutex_);
  jobs_.clear();
}

bool VtThumbnailQueue::busy() const {
  std::lock_guard lock(mutex_);
  return working_ || !jobs_.empty() || inFlight_->load() > 0;
}

void VtThumbnailQueue::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      working_ = true;
    }
    // The slow work runs without the lock, so request, cancelPending and busy do not wait for it.
    std::vector<VtImagePtr> result = job.make();
    // The in-flight count rises before working_ falls; the other way round, busy() could report
    // idle with a result still undelivered.
    ++*inFlight_;
    {
      std::lock_guard lock(mutex_);
      working_ = false;
    }
    // The count goes down on the main thread, once the result is delivered.
    toMain_([done = std::move(job.done), result = std::move(result), inFlight = inFlight_]() mutable {
      done(std::move(result));
      --*inFlight;
    });
  }
}
