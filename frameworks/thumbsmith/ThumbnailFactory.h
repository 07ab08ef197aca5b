// Where thumbsmith's pictures come from: the desktop's thumbnail cache, and
// when it holds none for the file as it is now, the thumbnailer installed for
// the file's type, whose picture then goes into the cache for every program.
//
// Any thread may ask at any time; nothing here waits for another thread.
// Two threads asking for the same file at once may both run the thumbnailer:
// the cache takes whichever finishes last, whole.
#pragma once

#include "platform/thumbnails/ThumbnailCache.h"

#include <chrono>
#include <optional>
#include <string>

namespace thumbsmith {

// What the cache calls us: the program name in Software and the folder of our
// failure records (thumbnails/fail/thumbsmith/).
inline constexpr const char* kSoftware = "thumbsmith";
// How long a thumbnailer may run before it is killed and its file counted as failed.
inline constexpr std::chrono::milliseconds kThumbnailerTimeout{std::chrono::seconds(20)};

struct ThumbnailRequest {
  std::string path;
  // The longest side wanted; the cache folder that covers it is used.
  int side = 0;
  std::chrono::milliseconds timeout = kThumbnailerTimeout;
};

// The file's thumbnail from the smallest cache folder that covers the side
// (made by the thumbnailer when no valid one is there); nothing for a missing
// file, a file without a thumbnailer, a failure recorded for the file as it
// is now, or a thumbnailer that fails (which records the failure).
std::optional<suite::thumbnails::Bitmap> thumbnailImageCreate(const ThumbnailRequest& request);

}  // namespace thumbsmith
