#include "frameworks/thumbsmith/ThumbnailFactory.h"

#include "platform/launch/Applications.h"
#include "platform/launch/Helper.h"
#include "platform/launch/Thumbnailers.h"

#include <cstdlib>
#include <filesystem>

namespace thumbsmith {

namespace tn = suite::thumbnails;

namespace {

// A folder of our own for one thumbnailer run, removed with whatever the
// program left in it.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/thumbsmith-XXXXXX";
    if (::mkdtemp(tmpl.data())) path_ = tmpl;  // mode 0700
  }
  ~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs the thumbnailer for the file into a private folder and answers its
// picture, checked; nothing when it cannot be had.
std::optional<tn::Bitmap> runThumbnailer(const suite::launch::Thumbnailer& thumbnailer, const tn::Source& source,
                                         tn::CacheSize size, std::chrono::milliseconds timeout) {
  PrivateFolder folder;
  if (folder.path().empty()) return std::nullopt;
  const std::string out = folder.path() + "/thumbnail.png";
  const auto argv =
      suite::launch::thumbnailerArguments(thumbnailer, source.path, source.uri, out, tn::pixelsOf(size));
  if (!argv) return std::nullopt;
  const auto run = suite::launch::runHelper(*argv, timeout);
  if (!run.started || run.timedOut || run.exitCode != 0) return std::nullopt;
  // Whatever it wrote is read only as a PNG of a sane size.
  return tn::decodePng(out, tn::kMaxDecodedSide);
}

}  // namespace

std::optional<tn::Bitmap> thumbnailImageCreate(const ThumbnailRequest& request) {
  if (request.path.empty() || request.side < 1) return std::nullopt;
  const auto source = tn::sourceOf(request.path);
  if (!source) return std::nullopt;
  if (auto cached = tn::lookup(*source, request.side)) return cached;
  if (tn::hasFailed(kSoftware, *source)) return std::nullopt;

  const std::string contentType = suite::launch::contentTypeOfFile(source->path);
  // Only types someone makes thumbnails of can fail; others are simply not ours.
  const auto thumbnailer = suite::launch::thumbnailerForContentType(contentType);
  if (!thumbnailer) return std::nullopt;
  const tn::CacheSize size = tn::sizeCovering(request.side);
  auto made = runThumbnailer(*thumbnailer, *source, size, request.timeout);
  // The file changed while the thumbnailer read it: its picture and its
  // failure belong to the old file.
  const auto after = tn::sourceOf(request.path);
  const bool unchanged = after && after->mtime == source->mtime && after->size == source->size;
  if (!made) {
    if (unchanged) tn::recordFailure(kSoftware, *source, kSoftware);
    return std::nullopt;
  }
  tn::Bitmap fitted = tn::scaleToFit(*made, tn::pixelsOf(size), tn::pixelsOf(size));
  if (unchanged) tn::store(size, *source, fitted, {contentType, kSoftware});
  return fitted;
}

}  // namespace thumbsmith
