/*
 * Tests the thumbnail cache from file URIs and folder choice to storing, lookup, failure marks,
 * PNG decoding and scaling. The cache tests write a file into a sandbox, take its Source, store a
 * bitmap and look it up again or read the PNG itself. A Source is a snapshot, so a test that
 * changes the file's time calls sourceOf again to see the change.
 */
#include "platform/thumbnails/ThumbnailCache.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/time.h>

namespace tn = suite::thumbnails;

namespace {

tn::Bitmap filled(int w, int h, std::uint32_t argb) {
  return {w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb)};
}

// A failing ASSERT_EQ leaves only this helper; the calling test is marked failed but runs on.
void setMtime(const std::string& path, long seconds) {
  const timeval times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

// The mask drops the file type, so results compare directly with 0600 or 0700. A path that cannot
// be read gives 0, which fails those comparisons.
mode_t modeOf(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class ThumbnailCacheTest : public suite::test::SandboxTest {
 protected:
  // EXPECT_TRUE is used because an ASSERT cannot leave a function that returns a value. The
  // default content is four bytes long, which the Thumb::Size check relies on.
  tn::Source source(const std::string& rel, const std::string& bytes = "data") {
    const std::string p = sandbox.write(rel, bytes);
    auto s = tn::sourceOf(p);
    EXPECT_TRUE(s.has_value()) << p;
    return s.value_or(tn::Source{});
  }
};

TEST(ThumbnailKeys, UrisAreEscapedAsTheDesktopSpellsThem) {
  // Escaping works byte by byte: é is the two UTF-8 bytes C3 A9 and becomes %C3%A9, and a lone FF,
  // which is not valid UTF-8, still becomes %FF. A relative path has no URI and gives an empty
  // string.
  struct Case {
    std::string path, uri;
  } cases[] = {
      {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
      {"/a b/c#d%e?.png", "file:///a%20b/c%23d%25e%3F.png"},
      {"/x/\xC3\xA9t\xC3\xA9.jpg", "file:///x/%C3%A9t%C3%A9.jpg"},
      {"/x/raw\xFF.png", "file:///x/raw%FF.png"},
      {"/x/keep-_.!~*'()&=:@+$,.png", "file:///x/keep-_.!~*'()&=:@+$,.png"},
      {"relative/name.png", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(tn::fileUri(c.path), c.uri) << c.path;
  // The example of the thumbnail standard itself.
  EXPECT_EQ(tn::thumbnailFileName("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697.png");
}

TEST(ThumbnailKeys, TheSmallestFolderCoveringASideIsChosen) {
  // Sides of 128 and 256 still belong to the smaller folder, while 129 already needs the next. A
  // side beyond the largest folder, such as 5000, gets xxLarge rather than an error.
  const std::pair<int, tn::CacheSize> cases[] = {{1, tn::CacheSize::normal},    {128, tn::CacheSize::normal},
                                                 {129, tn::CacheSize::large},   {256, tn::CacheSize::large},
                                                 {300, tn::CacheSize::xLarge},  {1024, tn::CacheSize::xxLarge},
                                                 {5000, tn::CacheSize::xxLarge}};
  for (auto [side, size] : cases) EXPECT_EQ(tn::sizeCovering(side), size) << side;
}

TEST_F(ThumbnailCacheTest, AStoredThumbnailIsFoundUntilTheFileChanges) {
  tn::Source s = source("docs/a b.txt");
  EXPECT_EQ(tn::cacheFolder(), sandbox.path("home/.cache/thumbnails"));
  ASSERT_TRUE(tn::store(tn::CacheSize::large, s, filled(200, 100, 0xFF336699u), {"text/plain", "test"}));
  const std::string png = tn::thumbnailPath(tn::CacheSize::large, s.uri);
  EXPECT_EQ(modeOf(png), 0600u);
  EXPECT_EQ(modeOf(sandbox.path("home/.cache/thumbnails/large")), 0700u);
  auto text = tn::pngText(png);
  ASSERT_TRUE(text);
  std::map<std::string, std::string> keys(text->begin(), text->end());
  EXPECT_EQ(keys["Thumb::URI"], s.uri);
  EXPECT_EQ(keys["Thumb::MTime"], std::to_string(s.mtime));
  EXPECT_EQ(keys["Thumb::Size"], "4");
  EXPECT_EQ(keys["Thumb::Mime"], "text/plain");
  EXPECT_EQ(keys["Software"], "test");

  auto found = tn::lookup(s, 256);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->width, 200);
  EXPECT_EQ(found->height, 100);
  EXPECT_EQ(found->pixels[0], 0xFF336699u);

  // s keeps the old time, so the lookup below needs a fresh Source, while the copy made from s
  // differs from the stored keys in its size alone.
  setMtime(s.path, s.mtime + 10);
  EXPECT_FALSE(tn::lookup(*tn::sourceOf(s.path), 256));
  // The same time but another length: a stated Thumb::Size must match too.
  tn::Source grown = s;
  grown.size = 5;
  EXPECT_FALSE(tn::isValidFor(png, grown));
}

TEST_F(ThumbnailCacheTest, TheSmallestCoveringFolderAnswersFirstAndSmallerOnesNever) {
  tn::Source s = source("p.dat");
  // The last digit of each colour marks its folder, so the pixel found tells which one answered.
  ASSERT_TRUE(tn::store(tn::CacheSize::normal, s, filled(128, 64, 0xFF000001u), {}));
  ASSERT_TRUE(tn::store(tn::CacheSize::xLarge, s, filled(512, 256, 0xFF000003u), {}));
  EXPECT_EQ(tn::lookup(s, 100)->pixels[0], 0xFF000001u);
  EXPECT_EQ(tn::lookup(s, 200)->pixels[0], 0xFF000003u);  // no large one: the next that covers
  EXPECT_FALSE(tn::lookup(s, 600));                        // only smaller ones exist
  ASSERT_TRUE(tn::store(tn::CacheSize::large, s, filled(256, 128, 0xFF000002u), {}));
  EXPECT_EQ(tn::lookup(s, 200)->pixels[0], 0xFF000002u);
}

TEST_F(ThumbnailCacheTest, StoringReducesToTheFolderSide) {
  tn::Source s = source("big.dat");
  ASSERT_TRUE(tn::store(tn::CacheSize::normal, s, filled(1000, 500, 0xFF808080u), {}));
  auto b = tn::decodePng(tn::thumbnailPath(tn::CacheSize::normal, s.uri));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width, 128);
  EXPECT_EQ(b->height, 64);
}

TEST_F(ThumbnailCacheTest, FailuresLastUntilTheFileChanges) {
  tn::Source s = source("broken.xyz");
  EXPECT_FALSE(tn::hasFailed("prog", s));
  ASSERT_TRUE(tn::recordFailure("prog", s, "prog 1"));
  EXPECT_TRUE(tn::hasFailed("prog", s));
  EXPECT_FALSE(tn::hasFailed("other", s));
  EXPECT_EQ(modeOf(sandbox.path("home/.cache/thumbnails/fail/prog")), 0700u);
  // Moving the time back must end the mark too: the times have to be equal, not merely no newer.
  setMtime(s.path, s.mtime - 100);
  EXPECT_FALSE(tn::hasFailed("prog", *tn::sourceOf(s.path)));
}

TEST_F(ThumbnailCacheTest, MissingFilesFoldersAndRelativePathsHaveNoSource) {
  EXPECT_FALSE(tn::sourceOf(sandbox.path("none")));
  EXPECT_FALSE(tn::sourceOf(sandbox.root()));
  EXPECT_FALSE(tn::sourceOf("rel.png"));
  EXPECT_FALSE(tn::sourceOf(""));
}

TEST_F(ThumbnailCacheTest, DamagedAndForeignFilesAreNoThumbnails) {
  tn::Source s = source("f.dat");
  const std::string png = tn::thumbnailPath(tn::CacheSize::normal, s.uri);
  // Thumb::Size is left out on purpose of the check at the end: the whole file must be accepted
  // without it, so a missing size is no mismatch.
  const auto good = tn::encodePng(filled(4, 4, 0xFFFFFFFFu), {{"Thumb::URI", s.uri}, {"Thumb::MTime", std::to_string(s.mtime)}});
  ASSERT_FALSE(good.empty());
  // The last case drops 20 bytes: the closing IEND chunk takes 12, so 8 more are missing from the
  // chunk before it.
  const std::string cases[] = {
      "",
      "not a png at all",
      std::string(reinterpret_cast<const char*>(good.data()), 60),  // cut inside
      std::string(reinterpret_cast<const char*>(good.data()), good.size() - 20),
  };
  for (const auto& bytes : cases) {
    sandbox.write("home/.cache/thumbnails/normal/" + tn::thumbnailFileName(s.uri), bytes);
    EXPECT_FALSE(tn::lookup(s, 100)) << bytes.size();
  }
  sandbox.write("home/.cache/thumbnails/normal/" + tn::thumbnailFileName(s.uri),
                std::string(reinterpret_cast<const char*>(good.data()), good.size()));
  EXPECT_TRUE(tn::lookup(s, 100));
  (void)png;
}

TEST_F(ThumbnailCacheTest, OversizedPngsAreNotDecoded) {
  // A header claiming 50,000 × 50,000 pixels with almost no data.
  const auto small = tn::encodePng(filled(2, 2, 0xFF000000u), {});
  std::vector<unsigned char> huge = small;
  const unsigned char side[4] = {0x00, 0x00, 0xC3, 0x50};  // 50000
  // A PNG starts with 8 signature bytes, then the header chunk's length and type at 4 bytes each,
  // so the width lies at offset 16 and the height at 20, both big-endian.
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  const std::string p = sandbox.write("huge.png", std::string(huge.begin(), huge.end()));
  EXPECT_FALSE(tn::decodePng(p));
  EXPECT_TRUE(tn::decodePng(sandbox.write("small.png", std::string(small.begin(), small.end()))));
}

TEST(ThumbnailPixels, ReductionKeepsProportionsAndAverages) {
  // Left half black, right half white, 2000 × 1000: 256 × 128, halves kept.
  tn::Bitmap b = filled(2000, 1000, 0xFF000000u);
  for (int y = 0; y < 1000; ++y)
    for (int x = 1000; x < 2000; ++x) b.pixels[static_cast<std::size_t>(y) * 2000 + x] = 0xFFFFFFFFu;
  // Both sides shrink by 256 / 2000 = 0.128. The edge between the halves, at column 1000, lands
  // exactly on column 128, so no averaged block spans both colours.
  tn::Bitmap r = tn::scaleToFit(b, 256, 256);
  ASSERT_EQ(r.width, 256);
  ASSERT_EQ(r.height, 128);
  EXPECT_EQ(r.pixels[0], 0xFF000000u);
  EXPECT_EQ(r.pixels[255], 0xFFFFFFFFu);
  // Transparent pixels add no colour: half-transparent red stays red.
  tn::Bitmap t = filled(4, 4, 0x00000000u);
  // Eight of the sixteen pixels are opaque red, so the mean alpha is 8 * 255 / 16 = 127.5, hence
  // 128 give or take 1. The colour has to be weighted by alpha: a plain mean would halve the red.
  for (int i = 0; i < 16; i += 2) t.pixels[static_cast<std::size_t>(i)] = 0xFFFF0000u;
  tn::Bitmap tr = tn::scaleToFit(t, 1, 1);
  ASSERT_EQ(tr.pixels.size(), 1u);
  EXPECT_EQ(tr.pixels[0] & 0x00FFFFFFu, 0x00FF0000u);
  EXPECT_NEAR(static_cast<int>(tr.pixels[0] >> 24), 128, 1);
  // Never enlarged; a thin strip keeps one row.
  EXPECT_EQ(tn::scaleToFit(filled(10, 10, 1u), 50, 50).width, 10);
  // 2 * 100 / 5000 is 0.04, which would round to no row at all.
  EXPECT_EQ(tn::scaleToFit(filled(5000, 2, 1u), 100, 100).height, 1);
}

// GLib reads the same cache: it must find what we wrote and call it valid,
// for a name with a space and a non-ASCII letter too.
TEST_F(ThumbnailCacheTest, GioFindsOurThumbnailsValid) {
  ASSERT_EQ(::access("/usr/bin/gio", X_OK), 0) << "gio (libglib2.0-bin) is missing: run scripts/deps.sh";
  // The cache file name is derived from the URI, so gio finds the file only if both sides escape
  // the space, the é, # and % alike.
  for (const std::string name : {"plain.txt", "with space \xC3\xA9.txt", "hash#percent%.txt"}) {
    tn::Source s = source("docs/" + name);
    ASSERT_TRUE(tn::store(tn::CacheSize::large, s, filled(64, 64, 0xFF00FF00u), {"text/plain", "test"}));
    auto r = suite::test::runProgram("/usr/bin/gio", {"info", "-a", "thumbnail::", s.path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("thumbnail::path: " + tn::thumbnailPath(tn::CacheSize::large, s.uri)), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("thumbnail::is-valid: TRUE"), std::string::npos) << r.out;
    // The path stays the same, so gio still finds the thumbnail but must now call it stale; one
    // second of difference is enough.
    setMtime(s.path, s.mtime + 1);
    r = suite::test::runProgram("/usr/bin/gio", {"info", "-a", "thumbnail::", s.path});
    EXPECT_NE(r.out.find("thumbnail::is-valid: FALSE"), std::string::npos) << r.out;
  }
}

}  // namespace
