// PDF documents through poppler: page count, page sizes and pages drawn into
// bitmaps.
//
// Only regular files are opened, by our own descriptor, so a path never
// blocks on a pipe and nothing in it is interpreted. All calls into poppler
// are serialised by one lock, so documents may be used from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace suite::pdf {

enum class ErrorCode {
  none = 0,
  notFound,      // no file at the path
  unreadable,    // cannot be opened or read (a folder, no permission, not a regular file)
  damaged,       // not a PDF, or one that cannot be parsed
  locked,        // encrypted with a password we do not have
  badIndex,      // no page at that index
  renderFailed,  // the page could not be drawn (or the size asked for is out of range)
  writeFailed,   // the new document could not be made or written
};

struct Error {
  ErrorCode code = ErrorCode::none;
  std::string message;
  // The system's error number of a failed write (ENOSPC for a full disk),
  // 0 when the failure had none.
  int errnoValue = 0;
  explicit operator bool() const { return code != ErrorCode::none; }
};

// Pixels row by row from the top, each 0xAARRGGBB, not premultiplied.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Points (1/72 inch), as the page is shown: its rotation applied.
struct PageSize {
  double width = 0;
  double height = 0;
};

// The largest side in pixels renderPage draws.
inline constexpr int kMaxRenderPixels = 16384;

class Document {
 public:
  static std::unique_ptr<Document> open(const std::string& path, Error* error = nullptr);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  int pageCount() const;
  std::optional<PageSize> pageSize(int index, Error* error = nullptr) const;
  // The page (its crop box, rotated as shown) drawn on white, with its
  // proportions and its longer side maxPixelSize pixels (1..kMaxRenderPixels).
  std::optional<Bitmap> renderPage(int index, int maxPixelSize, Error* error = nullptr) const;
  // The page's text in reading order, UTF-8.
  std::optional<std::string> pageText(int index, Error* error = nullptr) const;

 private:
  struct Impl;
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace suite::pdf
