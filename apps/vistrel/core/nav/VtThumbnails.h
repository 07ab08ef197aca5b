// Thumbnails for the navigation bar's strips, made away from the main
// thread: one picture per page of a file (or its first page only), fitted
// into a square. Text documents and PDF files without pages give an icon.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Pixels row by row from the top, 0xAARRGGBB, not premultiplied. An icon
// carries no pixels but the names of the icon it stands for (the view looks
// them up in the icon theme) and its side.
struct VtImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  bool icon = false;
  std::vector<std::string> iconNames;
};
using VtImagePtr = std::shared_ptr<const VtImage>;

// The side of a text document's icon and of a PDF file's that shows no page.
inline constexpr int kVtTextIconSide = 512;
inline constexpr int kVtEmptyPDFIconSide = 56;

// The thumbnails of `path` whose longer side is at most `side` pixels: every
// page, or page 0 only with `firstPageOnly`. A file that cannot be read gives
// none.
std::vector<VtImagePtr> createThumbnailAtPath(const std::string& path, int side, bool firstPageOnly);

// One worker thread that makes thumbnails in the order asked and hands each
// result to `toMain` (which runs it on the main thread). Work still queued
// when the queue goes is dropped; a result whose requester has gone is not
// delivered (the requester checks its own generation).
class VtThumbnailQueue {
 public:
  using Make = std::function<std::vector<VtImagePtr>()>;
  using Done = std::function<void(std::vector<VtImagePtr>)>;
  explicit VtThumbnailQueue(std::function<void(std::function<void()>)> toMain);
  ~VtThumbnailQueue();
  VtThumbnailQueue(const VtThumbnailQueue&) = delete;
  VtThumbnailQueue& operator=(const VtThumbnailQueue&) = delete;

  void request(Make make, Done done);
  // Drops every request not yet started.
  void cancelPending();
  // True while requests are queued or being made (the test hooks' "idle").
  bool busy() const;

 private:
  void run();
  struct Job {
    Make make;
    Done done;
  };
  std::function<void(std::function<void()>)> toMain_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool working_ = false;
  bool stop_ = false;
  std::shared_ptr<std::atomic<int>> inFlight_ = std::make_shared<std::atomic<int>>(0);
  std::thread worker_;
};
