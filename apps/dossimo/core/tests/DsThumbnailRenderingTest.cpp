// Thumbnails through the desktop's cache: written at once, or, while a
// deferral lives on the thread, only when its outermost scope ends, and then
// only for a file that has not changed meanwhile.
#include "apps/dossimo/core/DsThumbnailRendering.h"
#include "platform/imageio/ImageIO.h"
#include "platform/thumbnails/ThumbnailCache.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>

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
