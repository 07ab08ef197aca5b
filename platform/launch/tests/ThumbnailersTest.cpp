/*
 * Builds small data folders in a sandbox and checks what is found in them: which thumbnailer
 * entries count, which one serves a content type, how its command line is filled in, and which
 * theme icon file is picked for a size. The fixture points XDG_DATA_DIRS at sys1 and then sys2,
 * with the user's own folder under home ahead of both. Each test writes its entries first and then
 * asks, so the lookups see the folders as they are at that moment.
 */
#include "platform/launch/Thumbnailers.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace launch = suite::launch;

namespace {

class ThumbnailersTest : public suite::test::SandboxTest {
 protected:
  ThumbnailersTest() {
    const char* old = std::getenv("XDG_DATA_DIRS");
    if (old) saved_ = old;
    // Unset and empty are told apart, so that the destructor can restore either state exactly.
    hadDirs_ = old != nullptr;
    ::setenv("XDG_DATA_DIRS", (sandbox.path("sys1") + ":" + sandbox.path("sys2")).c_str(), 1);
  }
  ~ThumbnailersTest() override {
    if (hadDirs_) ::setenv("XDG_DATA_DIRS", saved_.c_str(), 1);
    else ::unsetenv("XDG_DATA_DIRS");
  }
  std::string entry(const std::string& folder, const std::string& name, const std::string& body) {
    return sandbox.write(folder + "/thumbnailers/" + name + ".thumbnailer", "[Thumbnailer Entry]\n" + body);
  }

 private:
  std::string saved_;
  bool hadDirs_ = false;
};

TEST_F(ThumbnailersTest, EarlierFoldersHideLaterOnesAndUnusableEntriesAreLeftOut) {
  entry("home/.local/share", "pics", "Exec=/bin/true %i %o\nMimeType=image/png;\n");
  entry("sys1", "pics", "Exec=/bin/false\nMimeType=image/png;image/gif;\n");  // hidden by the user's
  entry("sys1", "svg", "Exec=/bin/true -s %s %u %o\nMimeType=image/svg+xml;\n");
  entry("sys2", "missing", "TryExec=/nonexistent/thumbnailer\nExec=/nonexistent/thumbnailer %i %o\nMimeType=text/plain;\n");
  entry("sys2", "noexec", "MimeType=text/plain;\n");
  entry("sys2", "notypes", "Exec=/bin/true\n");
  entry("sys2", "plain", "Exec=/bin/true %i %o\nMimeType=text/plain;\n");
  // Has a usable type and command but not the `.thumbnailer` ending, so it must not be counted or
  // win text/x-csrc below.
  sandbox.write("sys2/thumbnailers/other.txt", "[Thumbnailer Entry]\nExec=/bin/true\nMimeType=text/x-csrc;\n");
  const auto all = launch::installedThumbnailers();
  // The three left are pics from the user's folder, svg from sys1 and plain from sys2, in folder
  // order. Hiding goes by file name and hides the whole entry, which is why image/gif, listed only
  // in the hidden pics, finds nothing.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].file, sandbox.path("home/.local/share/thumbnailers/pics.thumbnailer"));
  EXPECT_EQ(all[1].exec, (std::vector<std::string>{"/bin/true", "-s", "%s", "%u", "%o"}));
  EXPECT_EQ(launch::thumbnailerForContentType("image/png")->file, all[0].file);
  EXPECT_FALSE(launch::thumbnailerForContentType("image/gif"));
  EXPECT_FALSE(launch::thumbnailerForContentType("application/x-unknown"));
  // A type that belongs to a listed one (every text type is plain text).
  EXPECT_EQ(launch::thumbnailerForContentType("text/x-csrc")->file, all[2].file);
}

TEST_F(ThumbnailersTest, FieldCodesAreFilledIntoArgumentsNeverSplittingThem) {
  entry("sys1", "q", "Exec=\"/opt/my thumb\" --in=%i \"--uri %u\" %o -s %s 100%%\nMimeType=a/b;\n");
  const auto t = launch::thumbnailerForContentType("a/b");
  ASSERT_TRUE(t);
  // The %u inside the file name must come through as it is: text put in for a code is not searched
  // for codes again.
  const std::string input = "/x/a b; rm -rf / $(id) \"q\" %u.png";
  const std::string output = sandbox.path("o.png");  // only named, never written
  const auto argv = launch::thumbnailerArguments(*t, input, "file:///x/a%20b", output, 256);
  ASSERT_TRUE(argv);
  EXPECT_EQ(*argv, (std::vector<std::string>{"/opt/my thumb", "--in=" + input, "--uri file:///x/a%20b", output,
                                             "-s", "256", "100%"}));
  const std::pair<const char*, bool> lines[] = {
      {"Exec=/bin/t %f %o", false},        // a code thumbnailers do not have
      {"Exec=/bin/t %", false},            // cut short
      {"Exec=\"/bin/t %i", false},         // quote left open
      {"Exec=/bin/t \"a\\\"b\" %o", true},
  };
  for (auto [line, ok] : lines) {
    entry("sys1", "q", std::string(line) + "\nMimeType=a/b;\n");
    const auto tt = launch::thumbnailerForContentType("a/b");
    // A bad line may be refused at the lookup or when the arguments are made; either counts as not
    // made.
    const bool made = tt && launch::thumbnailerArguments(*tt, "/i", "file:///i", "/o", 128);
    EXPECT_EQ(made, ok) << line;
  }
}

TEST_F(ThumbnailersTest, ThemeIconsComeAtTheSmallestSizeNotUnderTheOneAsked) {
  for (const char* size : {"16x16", "48x48", "256x256"})
    sandbox.write(std::string("sys1/icons/hicolor/") + size + "/mimetypes/image-x-generic.png", "png");
  sandbox.write("sys2/icons/Adwaita/32x32/mimetypes/text-x-generic.png", "png");
  const std::string base = sandbox.path("sys1/icons/hicolor/");
  // No file is called image-png, so the second name is used. Of 16, 48 and 256, the smallest not
  // under 40 is 48; for 1000 none is large enough and the largest, 256, is taken.
  EXPECT_EQ(launch::themeIconFile({"image-png", "image-x-generic"}, 40), base + "48x48/mimetypes/image-x-generic.png");
  EXPECT_EQ(launch::themeIconFile({"image-x-generic"}, 16), base + "16x16/mimetypes/image-x-generic.png");
  EXPECT_EQ(launch::themeIconFile({"image-x-generic"}, 1000), base + "256x256/mimetypes/image-x-generic.png");
  EXPECT_EQ(launch::themeIconFile({"text-x-generic"}, 256),
            sandbox.path("sys2/icons/Adwaita/32x32/mimetypes/text-x-generic.png"));
  // A name with path parts in it must not lead to a file, and when no name matches the answer is
  // an empty string.
  EXPECT_EQ(launch::themeIconFile({"../hicolor/16x16/mimetypes/image-x-generic", "none"}, 16), "");
}

}  // namespace
