// Thumbnails of 200 mixed pictures (JPEG, PNG, TIFF) made by an item pool's
// background parser, beside the same pictures thumbnailed by ImageMagick's
// `convert -thumbnail` in the same run.
//
//   dossimo_thumbnails_bench [folder]
//
// The pictures are made once in the folder (default: a temporary folder,
// removed afterwards). Printed: items per second of the pool as it runs (with
// its 0.02 s pause before each item), of the same items' thumbnail work on one
// thread without the pause, and of convert, one process per picture.
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
namespace io = suite::imageio;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPictures = 200;
constexpr double kThumbnail = 250;

// A photograph-like picture: smooth gradients with some noise, so that the
// encoders and decoders have real work.
io::Bitmap picture(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  io::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  const int phase = static_cast<int>(seed % 97);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
      const std::uint32_t r = clamp(x * 255 / w + noise(rng));
      const std::uint32_t g = clamp(y * 255 / h + noise(rng));
      const std::uint32_t bl = clamp(((x + y + phase) % 256) + noise(rng));
      b.pixels[static_cast<std::size_t>(y) * w + x] = 0xff000000u | (r << 16) | (g << 8) | bl;
    }
  return b;
}

std::vector<std::string> makePictures(const std::string& folder) {
  std::vector<std::string> paths;
  struct Kind {
    const char* ext;
    int w, h;
  };
  const Kind kinds[] = {{"jpg", 1600, 1200}, {"png", 1024, 768}, {"tif", 1200, 900}};
  for (int i = 0; i < kPictures; ++i) {
    const Kind& k = kinds[i % 3];
    char name[64];
    std::snprintf(name, sizeof name, "picture-%03d.%s", i, k.ext);
    const std::string path = suite::files::joinPath(folder, name);
    paths.push_back(path);
    if (fs::exists(path)) continue;
    io::WriteOptions options;
    options.quality = 85;
    io::Error error;
    if (!io::writeImage(path, picture(k.w + (i % 7) * 16, k.h + (i % 5) * 16, static_cast<unsigned>(i)), options,
                        &error)) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.message.c_str());
      std::exit(1);
    }
  }
  return paths;
}

// Counts the parsed items; no main thread is declared, so the parser calls
// it on its own thread.
class Counter : public DsSourceItemPoolDelegate {
 public:
  void thumbnailParseContinue(int) override {
    std::lock_guard g(mutex);
    ++parsed;
    done.notify_all();
  }
  void waitFor(int n) {
    std::unique_lock g(mutex);
    done.wait(g, [&] { return parsed >= n; });
  }
  std::mutex mutex;
  std::condition_variable done;
  int parsed = 0;
};

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

int spawnAndWait(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool own = argc < 2;
  const std::string folder = own ? suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "thumbs-")
                                 : suite::files::normalizePath(argv[1]);
  fs::create_directories(folder);
  std::printf("pictures in %s\n", folder.c_str());
  const auto made = Clock::now();
  const std::vector<std::string> paths = makePictures(folder);
  std::printf("%d pictures ready in %.1f s (JPEG 1600x1200, PNG 1024x768, TIFF 1200x900, a third each)\n",
              kPictures, seconds(made));

  // 1. The pool as the content area runs it.
  double poolSeconds = 0;
  {
    DsSourceItemPool pool(folder);
    Counter counter;
    pool.setDelegate(&counter);
    pool.setThumbnailSize({kThumbnail, kThumbnail});
    const auto start = Clock::now();
    pool.startThumbnailParser();
    counter.waitFor(static_cast<int>(pool.notHiddenItemList().size()));
    poolSeconds = seconds(start);
    pool.stopThumbnailParser();
    int rendered = 0;
    for (auto& item : pool.itemList())
      if (item->thumbnail() && !item->thumbnailWantsBackground()) ++rendered;
    std::printf("pool parser:        %6.1f items/s  (%d items in %.2f s, %d rendered, 0.02 s pause each)\n",
                pool.itemCount() / poolSeconds, static_cast<int>(pool.itemCount()), poolSeconds, rendered);
  }

  // 2. The same thumbnail work without the pause, on one thread.
  {
    DsSourceItemPool pool(folder);
    const auto start = Clock::now();
    for (auto& item : pool.itemList()) {
      item->parseItemInfo();
      item->parseThumbnailWithSize({kThumbnail, kThumbnail});
    }
    const double s = seconds(start);
    std::printf("items, no pause:    %6.1f items/s  (%.2f s)\n", pool.itemCount() / s, s);
  }

  // 3. ImageMagick's convert, one process per picture.
  {
    const std::string out = suite::files::joinPath(folder, "convert-out.png");
    const auto start = Clock::now();
    int failed = 0;
    for (const std::string& path : paths)
      if (spawnAndWait({"convert", path, "-thumbnail", "250x250", out}) != 0) ++failed;
    const double s = seconds(start);
    std::printf("convert -thumbnail: %6.1f items/s  (%.2f s%s)\n", kPictures / s, s,
                failed ? ", some failed" : "");
    fs::remove(out);
  }
  if (own) fs::remove_all(folder);
  return 0;
}
