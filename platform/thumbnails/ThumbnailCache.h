// The desktop's shared thumbnail cache, as every freedesktop program keeps it:
// $XDG_CACHE_HOME/thumbnails/{normal,large,x-large,xx-large}/<md5 of the
// file's URI>.png, each PNG carrying the URI and the modification time of the
// file it stands for (tEXt "Thumb::URI", "Thumb::MTime"). A thumbnail counts
// only while both still match the file; other programs (file managers, GIO)
// read what we write and we read theirs. Failed attempts are remembered per
// program in thumbnails/fail/<program>/ until the file changes.
//
// Plain C++ with no window system: any thread may call anything here at any
// time. Writes go through a temporary name in the same folder and a rename,
// so a reader never sees half a file; folders are made 0700, files 0600.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite::thumbnails {

// Pixels row by row from the top, each 0xAARRGGBB, not premultiplied.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The cache's folders, by the longest side their thumbnails may have.
enum class CacheSize : int { normal = 128, large = 256, xLarge = 512, xxLarge = 1024 };
inline constexpr std::array<CacheSize, 4> kCacheSizes{CacheSize::normal, CacheSize::large, CacheSize::xLarge,
                                                      CacheSize::xxLarge};
inline constexpr int pixelsOf(CacheSize size) { return static_cast<int>(size); }
std::string_view folderName(CacheSize size);  // "normal", "large", "x-large", "xx-large"
// The smallest folder whose side is at least `side` (xx-large when none is).
CacheSize sizeCovering(int side);

// $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails.
std::string cacheFolder();

// The file's URI as the desktop spells it ("file:///a%20b.png": every byte
// outside the URI path set is written %XX), the key of its thumbnail.
// Empty for a relative path.
std::string fileUri(std::string_view absolutePath);
// <md5 of the URI in lowercase hex>.png
std::string thumbnailFileName(std::string_view uri);
std::string thumbnailPath(CacheSize size, std::string_view uri);
// thumbnails/fail/<program>/<md5>.png
std::string failurePath(std::string_view program, std::string_view uri);

// What a thumbnail is checked against: the file as it is now.
struct Source {
  std::string path;
  std::string uri;
  std::int64_t mtime = 0;   // seconds
  std::uint64_t size = 0;   // bytes
};
// The regular file at the absolute path (links followed); nothing for a
// missing file, a folder or a relative path.
std::optional<Source> sourceOf(const std::string& path);

// Whether the PNG at `pngPath` is a thumbnail of the file as it is now:
// its Thumb::URI and Thumb::MTime match, and Thumb::Size too when present.
bool isValidFor(const std::string& pngPath, const Source& source);

// The valid thumbnail of the smallest folder that covers `side`, then of each
// larger folder; nothing when none is there (or none can be decoded).
std::optional<Bitmap> lookup(const Source& source, int side);

struct StoreInfo {
  std::string mime;      // Thumb::Mime, left out when empty
  std::string software;  // Software, left out when empty
};
// Writes the bitmap (reduced first when it is larger than the folder's side)
// as the file's thumbnail in that folder. False when it cannot be written.
bool store(CacheSize size, const Source& source, const Bitmap& bitmap, const StoreInfo& info);

// A failure recorded by `program` for the file as it is now.
bool hasFailed(std::string_view program, const Source& source);
bool recordFailure(std::string_view program, const Source& source, std::string_view software = {});

// ---- pixels ----

// The largest side a PNG may have to be decoded at all (its pixels would not
// fit in memory sensibly otherwise).
inline constexpr int kMaxDecodedSide = 8192;
// Decodes a PNG file; nothing for anything else, a damaged file, or a side
// over `maxSide`.
std::optional<Bitmap> decodePng(const std::string& path, int maxSide = kMaxDecodedSide);
// Encodes a PNG with tEXt chunks (key, value) before the pixels; empty on failure.
std::vector<unsigned char> encodePng(const Bitmap& bitmap,
                                     const std::vector<std::pair<std::string, std::string>>& text);
// The tEXt chunks of a PNG file in order; nothing when it is no PNG.
std::optional<std::vector<std::pair<std::string, std::string>>> pngText(const std::string& path);

// The bitmap reduced to fit in maxWidth × maxHeight with its proportions
// (each side at least 1), by averaging the pixels each new pixel covers; the
// bitmap itself when it already fits. Never enlarges.
Bitmap scaleToFit(const Bitmap& bitmap, int maxWidth, int maxHeight);

}  // namespace suite::thumbnails
