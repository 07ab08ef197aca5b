// Thumbnails through the desktop's cache: written at once, or, while a
// deferral lives on the thread, only when its outermost scope ends, and then
// only for a file that has not changed meanwhile.
#include "apps/dossimo/core/DsThumbnailRendering.h"
#include "platform/imageio/ImageIO.h"
#include "platform/thumbnails/ThumbnailCache.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/time.h>
#include <fcntl.h>

namespace io = suite::imageio;
namespace th = suite::thumbnails;
namespace fs = std::filesystem;

namespace {

class DsThumbnailRenderingTest : public suite::test::SandboxTest {
 protected:
  std::string picture(const std::string& name) {
    const std::string path = sandbox.path(name);
    io::Bitmap b{300, 200, std::vector<std::uint32_t>(300u * 200u, 0xff336699u)};
    EXPECT_TRUE(io::writeImage(path, b, {}));
    return path;
  }
  // Where the cache keeps the thumbnail of `path` for a 128-pixel cell.
  static std::string cached(const std::string& path) {
    return th::thumbnailPath(th::sizeCovering(kSide), th::fileUri(fs::canonical(path).string()));
  }
  static constexpr int kSide = 128;
  static DsImageRendering render(const std::string& path) { return DsRenderImageFile(path, 0, DsSize{kSide, kSide}); }
};

}  // namespace

TEST_F(DsThumbnailRenderingTest, AThumbnailIsStoredAtOnceOrWhenTheOutermostDeferralEnds) {
  const std::string now = picture("now.jpg");
  ASSERT_NE(render(now).thumbnail, nullptr);
  EXPECT_TRUE(fs::exists(cached(now)));

  const std::string later = picture("later.jpg");
  {
    DsThumbnailStoreDeferral outer;
    {
      DsThumbnailStoreDeferral inner;
      const DsImageRendering r = render(later);
      ASSERT_NE(r.thumbnail, nullptr);  // shown before it is stored
      EXPECT_EQ(r.thumbnail->width, kSide);
    }
    EXPECT_FALSE(fs::exists(cached(later)));  // an inner scope writes nothing
  }
  EXPECT_TRUE(fs::exists(cached(later)));
  // What was stored is a valid thumbnail of the file as it is.
  const auto source = th::sourceOf(fs::canonical(later).string());
  ASSERT_TRUE(source);
  EXPECT_TRUE(th::isValidFor(cached(later), *source));
  // Read back through the cache, the same picture comes.
  EXPECT_EQ(render(later).thumbnail->width, kSide);
}

TEST_F(DsThumbnailRenderingTest, AFileChangedBeforeTheDeferredStoreIsNotStored) {
  const std::string path = picture("changing.jpg");
  {
    DsThumbnailStoreDeferral defer;
    ASSERT_NE(render(path).thumbnail, nullptr);
    // The file changes after it was read: its old picture must not be kept
    // under its new facts.
    struct timeval times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
  }
  EXPECT_FALSE(fs::exists(cached(path)));
}

// Another program saves over the picture in place while its thumbnail waits
// to be stored: the new picture has the old one's length and its time falls
// in the same second, which is all the cache records of a file. The old
// picture must not be stored for it, or every later look-up shows it.
TEST_F(DsThumbnailRenderingTest, APictureSavedOverWithinTheSecondAtItsLengthIsNotStoredForTheNewOne) {
  constexpr std::uint32_t kBlue = 0xff0000ffu, kRed = 0xffff0000u;
  constexpr int kPictureSide = 32;
  const auto bytesOf = [&](std::uint32_t colour) {
    const std::string made = sandbox.path("made.png");
    const std::size_t count = static_cast<std::size_t>(kPictureSide) * kPictureSide;
    EXPECT_TRUE(io::writeImage(made, io::Bitmap{kPictureSide, kPictureSide, std::vector<std::uint32_t>(count, colour)}));
    std::ifstream in(made, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto middle = [](const DsImageRendering& r) -> std::uint32_t {
    return r.thumbnail && !r.thumbnail->pixels.empty() ? r.thumbnail->pixels[r.thumbnail->pixels.size() / 2] : 0u;
  };
  // Both saves within one second, apart by a few nanoseconds.
  constexpr time_t kSecond = 1'500'000'000;
  const auto stampAt = [&](const std::string& path, long nanoseconds) {
    const struct timespec times[2] = {{kSecond, nanoseconds}, {kSecond, nanoseconds}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
  };
  const std::string blue = bytesOf(kBlue), red = bytesOf(kRed);
  ASSERT_EQ(blue.size(), red.size()) << "the two pictures must have one length";
  const std::string path = sandbox.path("shown.png");
  {
    std::ofstream(path, std::ios::binary) << blue;
  }
  ASSERT_TRUE(stampAt(path, 100));
  {
    DsThumbnailStoreDeferral defer;
    EXPECT_EQ(middle(render(path)), kBlue);
    {
      std::ofstream over(path, std::ios::binary | std::ios::trunc);
      over << red;
    }
    ASSERT_TRUE(stampAt(path, 200));
  }
  EXPECT_EQ(middle(render(path)), kRed) << "the old picture was stored for the new file";
}
