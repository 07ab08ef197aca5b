// The thumbnail library as the browser loads it, over the desktop's real
// thumbnailers (pictures, SVG) and over thumbnailer doubles in a private data
// folder that count their runs, hang, crash or write nonsense.
#include "apps/dossimo/browser/DsRuntimeFrameworks.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsSpecialSourceItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "frameworks/thumbsmith/QuickLook.h"
#include "frameworks/thumbsmith/ThumbnailFactory.h"
#include "platform/thumbnails/ThumbnailCache.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>

namespace tn = suite::thumbnails;
using suite::test::readAll;
using suite::test::runProgram;

namespace {

constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kGio = "/usr/bin/gio";

tn::Bitmap pattern(int w, int h) {
  // Smooth colour ramps with a few hard edges: something a reduction can get wrong.
  tn::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t r = static_cast<std::uint32_t>(255 * x / w);
      const std::uint32_t g = static_cast<std::uint32_t>(255 * y / h);
      const std::uint32_t bl = ((x / (w / 8)) + (y / (h / 4))) % 2 ? 220u : 30u;
      b.pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | (r << 16) | (g << 8) | bl;
    }
  return b;
}

double luminance(std::uint32_t p) {
  return 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
}

double correlation(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += luminance(a[i]), mb += luminance(b[i]);
  ma /= static_cast<double>(a.size()), mb /= static_cast<double>(b.size());
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double da = luminance(a[i]) - ma, db = luminance(b[i]) - mb;
    sab += da * db, saa += da * da, sbb += db * db;
  }
  return sab / std::sqrt(saa * sbb);
}

void bumpMtime(const std::string& path) {
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const timeval t[2] = {{st.st_mtim.tv_sec + 5, 0}, {st.st_mtim.tv_sec + 5, 0}};
  ASSERT_EQ(::utimes(path.c_str(), t), 0);
}

class ThumbsmithTest : public suite::test::SandboxTest {
 protected:
  ThumbsmithTest() {
    if (const char* old = std::getenv("XDG_DATA_DIRS")) saved_ = old, hadDirs_ = true;
  }
  ~ThumbsmithTest() override {
    if (hadDirs_) ::setenv("XDG_DATA_DIRS", saved_.c_str(), 1);
    else ::unsetenv("XDG_DATA_DIRS");
  }

  std::shared_ptr<DsRuntimeFramework> load() {
    auto library = DsRuntimeFramework::load(THUMBSMITH_LIBRARY, "thumbsmithController");
    EXPECT_TRUE(library);
    return library;
  }
  static DsThumbsmithController* controllerOf(const std::shared_ptr<DsRuntimeFramework>& library) {
    return library ? static_cast<DsThumbsmithController*>(library->controller()) : nullptr;
  }

  // A private data folder first (with a thumbnailer for text/plain whose body
  // is `script`), the system's after it for the file types.
  void textThumbnailer(const std::string& script) {
    const std::string program = sandbox.write("data/bin/thumb", "#!/bin/sh\n" + script);
    ::chmod(program.c_str(), 0755);
    sandbox.write("data/thumbnailers/text.thumbnailer",
                  "[Thumbnailer Entry]\nTryExec=" + program + "\nExec=" + program + " -s %s %i %o\nMimeType=text/plain;\n");
    ::setenv("XDG_DATA_DIRS", (sandbox.path("data") + ":/usr/local/share:/usr/share").c_str(), 1);
  }
  // A thumbnailer that counts its runs and copies a 300 × 150 picture.
  void countingThumbnailer() {
    const auto png = tn::encodePng(pattern(300, 150), {});
    sandbox.write("data/picture.png", std::string(png.begin(), png.end()));
    textThumbnailer("echo run >> '" + sandbox.path("runs") + "'\ncp '" + sandbox.path("data/picture.png") + "' \"$4\"\n");
  }
  int runs() const {
    const std::string text = readAll(sandbox.path("runs"));
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

 private:
  std::string saved_;
  bool hadDirs_ = false;
};

TEST_F(ThumbsmithTest, ALargeJpegComesBackAtItsOwnProportionsLikeItsReduction) {
  ASSERT_EQ(::access(kConvert, X_OK), 0) << "ImageMagick is missing: run scripts/deps.sh";
  const auto source = tn::encodePng(pattern(2000, 1000), {});
  const std::string png = sandbox.write("src.png", std::string(source.begin(), source.end()));
  const std::string jpeg = sandbox.path("docs/photo.jpg");
  sandbox.write("docs/.keep", "");
  ASSERT_EQ(runProgram(kConvert, {png, "-quality", "92", jpeg}).exitCode, 0);
  const std::string ref = sandbox.path("ref.png");
  ASSERT_EQ(runProgram(kConvert, {jpeg, "-resize", "256x128!", ref}).exitCode, 0);

  auto library = load();
  DsThumbsmithController* c = controllerOf(library);
  ASSERT_TRUE(c);
  DsImagePtr image = c->thumbnailUseQuickLook(jpeg, {256, 256});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 256);
  EXPECT_EQ(image->height, 128);
  auto reference = tn::decodePng(ref);
  ASSERT_TRUE(reference);
  const double r = correlation(image->pixels, reference->pixels);
  EXPECT_GE(r, 0.98) << r;
  // Asked smaller, it is reduced again, keeping its proportions.
  DsImagePtr small = c->thumbnailUseQuickLook(jpeg, {100, 80});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 100);
  EXPECT_EQ(small->height, 50);
}

TEST_F(ThumbsmithTest, PicturesAndSvgGetPreviewsGioCallsValid) {
  ASSERT_TRUE(::access(kConvert, X_OK) == 0 && ::access(kGio, X_OK) == 0) << "ImageMagick or gio is missing: run scripts/deps.sh";
  const auto pic = tn::encodePng(pattern(400, 300), {});
  const std::string png = sandbox.write("docs/a picture \xC3\xA9.png", std::string(pic.begin(), pic.end()));
  const std::string jpeg = sandbox.path("docs/b #1 100%.jpg");
  ASSERT_EQ(runProgram(kConvert, {png, jpeg}).exitCode, 0);
  const std::string svg = sandbox.write(
      "docs/c drawing.svg",
      "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'><rect width='200' height='100' fill='#c03'/>"
      "<circle cx='100' cy='50' r='40' fill='#fff'/></svg>");
  auto library = load();
  DsThumbsmithController* c = controllerOf(library);
  ASSERT_TRUE(c);
  for (const std::string& file : {png, jpeg, svg}) {
    DsImagePtr image = c->thumbnailUseQuickLook(file, {128, 128});
    ASSERT_TRUE(image) << file;
    EXPECT_EQ(std::max(image->width, image->height), 128) << file;
    const auto r = runProgram(kGio, {"info", "-a", "thumbnail::", file});
    EXPECT_NE(r.out.find("thumbnail::path: " + tn::thumbnailPath(tn::CacheSize::normal, tn::fileUri(file))),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("thumbnail::is-valid: TRUE"), std::string::npos) << file << "\n" << r.out;
  }
  // The SVG's red shows.
  DsImagePtr drawing = c->thumbnailUseQuickLook(svg, {128, 128});
  ASSERT_TRUE(drawing);
  EXPECT_EQ(drawing->pixels[0] & 0x00FFFFFFu, 0x00CC0033u);
}

TEST_F(ThumbsmithTest, TheCacheAnswersASecondRequestUntilTheFileChanges) {
  countingThumbnailer();
  const std::string file = sandbox.write("docs/notes.txt", "hello");
  auto first = thumbsmith::imageWithPreviewOfFileAtPathForThumbnail(file, {256, 256}, false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 256);
  EXPECT_EQ(first->height, 128);
  EXPECT_EQ(runs(), 1);
  const std::string stored = tn::thumbnailPath(tn::CacheSize::large, tn::fileUri(file));
  auto keys = tn::pngText(stored);
  ASSERT_TRUE(keys);
  std::map<std::string, std::string> text(keys->begin(), keys->end());
  EXPECT_EQ(text["Thumb::Mime"], "text/plain");
  EXPECT_EQ(text["Software"], "thumbsmith");
  EXPECT_EQ(text["Thumb::Size"], "5");

  EXPECT_TRUE(thumbsmith::imageWithPreviewOfFileAtPathForThumbnail(file, {256, 256}, false));
  // A smaller request is answered from the larger picture.
  DsImagePtr small = thumbsmith::imageWithPreviewOfFileAtPathForThumbnail(file, {64, 64}, false);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->width, 64);
  EXPECT_EQ(runs(), 1);

  bumpMtime(file);
  EXPECT_TRUE(thumbsmith::imageWithPreviewOfFileAtPathForThumbnail(file, {256, 256}, false));
  EXPECT_EQ(runs(), 2);
}

TEST_F(ThumbsmithTest, FailingThumbnailersGiveNothingAndAreNotAskedAgainUntilTheFileChanges) {
  // A header claiming 50,000 × 50,000 pixels.
  auto huge = tn::encodePng(pattern(16, 16), {});
  const unsigned char side[4] = {0x00, 0x00, 0xC3, 0x50};
  std::copy(side, side + 4, huge.begin() + 16);
  std::copy(side, side + 4, huge.begin() + 20);
  sandbox.write("data/huge.png", std::string(huge.begin(), huge.end()));
  const std::string count = "echo run >> '" + sandbox.path("runs") + "'\n";
  const std::pair<const char*, std::string> cases[] = {
      {"hangs", count + "sleep 60\n"},
      {"crashes", count + "kill -SEGV $$\n"},
      {"writes nothing", count + "exit 0\n"},
      {"fails", count + "echo no > \"$4\"; exit 3\n"},
      {"writes no PNG", count + "echo 'GIF89a' > \"$4\"\n"},
      {"writes 50,000 px", count + "cp '" + sandbox.path("data/huge.png") + "' \"$4\"\n"},
  };
  int n = 0;
  for (const auto& [what, script] : cases) {
    SCOPED_TRACE(what);
    textThumbnailer(script);
    const std::string file = sandbox.write("docs/f" + std::to_string(n++) + ".txt", "text");
    const int before = runs();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(thumbsmith::thumbnailImageCreate({file, 128, std::chrono::seconds(2)}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(50));
    EXPECT_EQ(runs(), before + 1);
    const auto source = tn::sourceOf(file);
    EXPECT_TRUE(tn::hasFailed("thumbsmith", *source));
    EXPECT_FALSE(tn::lookup(*source, 128));
    // Not asked again while the file stays as it is.
    EXPECT_FALSE(thumbsmith::thumbnailImageCreate({file, 128, std::chrono::seconds(2)}));
    EXPECT_EQ(runs(), before + 1);
  }
  // A changed file is tried again, and a good thumbnailer then succeeds.
  countingThumbnailer();
  const std::string last = sandbox.path("docs/f0.txt");
  bumpMtime(last);
  EXPECT_TRUE(thumbsmith::thumbnailImageCreate({last, 128}));
}

TEST_F(ThumbsmithTest, OddNamesGetCorrectEntries) {
  countingThumbnailer();
  for (const std::string name : {"a b.txt", "#hash.txt", "100%.txt", "raw\xFF\xFE.txt", "quote'\"$(x).txt"}) {
    const std::string file = sandbox.write("docs/" + name, "x");
    ASSERT_TRUE(thumbsmith::imageWithPreviewOfFileAtPathForThumbnail(file, {100, 100}, false)) << name;
    const auto source = tn::sourceOf(file);
    EXPECT_TRUE(tn::isValidFor(tn::thumbnailPath(tn::CacheSize::normal, source->uri), *source)) << name;
  }
  if (::access(kGio, X_OK) != 0) return;
  const std::string raw = sandbox.path("docs/raw\xFF\xFE.txt");
  const auto r = runProgram(kGio, {"info", "-a", "thumbnail::", raw});
  EXPECT_NE(r.out.find("thumbnail::is-valid: TRUE"), std::string::npos) << r.out;
}

TEST_F(ThumbsmithTest, NothingForEmptyMissingOrUnknownAndOnlyTheIconVariantFallsBack) {
  countingThumbnailer();
  auto library = load();
  DsThumbsmithController* c = controllerOf(library);
  ASSERT_TRUE(c);
  const std::string dat = sandbox.write("docs/blob.unknownext", std::string("\x01\x02\x03\x00", 4));
  sandbox.write("data/icons/hicolor/64x64/mimetypes/application-octet-stream.png", [] {
    const auto png = tn::encodePng(tn::Bitmap{64, 64, std::vector<std::uint32_t>(64 * 64, 0xFF0000FFu)}, {});
    return std::string(png.begin(), png.end());
  }());
  struct Case {
    std::string path;
    DsSize size;
  } cases[] = {{"", {128, 128}},
               {sandbox.path("docs/missing.txt"), {128, 128}},
               {sandbox.path("docs"), {128, 128}},
               {"docs/notes.txt", {128, 128}},
               {sandbox.write("docs/ok.txt", "x"), {0, 0}},
               {sandbox.path("docs/ok.txt"), {NAN, 10}},
               {dat, {128, 128}}};
  for (const auto& k : cases) EXPECT_FALSE(c->thumbnailUseQuickLook(k.path, k.size)) << k.path;
  EXPECT_EQ(runs(), 0);
  for (bool asIcon : {false, true}) {
    EXPECT_FALSE(thumbsmith::imageWithPreviewOfFileAtPathForThumbnail(dat, {48, 48}, asIcon));
    DsImagePtr icon = thumbsmith::imageWithPreviewOfFileAtPath(dat, {48, 48}, asIcon);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 48);
    EXPECT_EQ(icon->pixels[0], 0xFF0000FFu);
  }
  EXPECT_FALSE(thumbsmith::imageWithPreviewOfFileAtPath("", {48, 48}, true));
}

TEST_F(ThumbsmithTest, ManyThreadsAskAtOnce) {
  countingThumbnailer();
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) files.push_back(sandbox.write("docs/t" + std::to_string(i) + ".txt", "x"));
  auto library = load();
  DsThumbsmithController* c = controllerOf(library);
  ASSERT_TRUE(c);
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (const auto& f : files)
        if (DsImagePtr i = c->thumbnailUseQuickLook(f, {128, 128}); i && i->width == 128) ++good;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 24);
}

TEST(ThumbsmithLibrary, ExportsOnlyItsTwoEntryPoints) {
  ASSERT_EQ(::access("/usr/bin/nm", X_OK), 0) << "nm (binutils) is missing: run scripts/deps.sh";
  const auto r = runProgram("/usr/bin/nm", {"-D", "--defined-only", THUMBSMITH_LIBRARY});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::set<std::string> functions;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream w(line);
    std::string addr, kind, name;
    w >> addr >> kind >> name;
    if (kind == "T") functions.insert(name);
  }
  EXPECT_EQ(functions, (std::set<std::string>{"DsPluginCreate", "DsPluginInterfaceVersion"}));
}

}  // namespace

namespace {

// A file type of the test's own (".suitefixture") in the sandbox's private
// data folder, with a thumbnailer entry whose script is `script`.
std::string fixtureType(const suite::test::Sandbox& sandbox, const std::string& script) {
  const std::string data = std::getenv("XDG_DATA_HOME");
  sandbox.write(data.substr(sandbox.path("").size()) + "/mime/packages/suite-fixture.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                "  <mime-type type=\"application/x-suite-fixture\"><comment>Fixture</comment>"
                "<glob pattern=\"*.suitefixture\"/></mime-type>\n</mime-info>\n");
  const auto built = runProgram("/usr/bin/update-mime-database", {data + "/mime"}, {}, std::chrono::seconds(60));
  EXPECT_EQ(built.exitCode, 0) << built.err;
  const std::string program = sandbox.write("fixture-bin/draw", "#!/bin/sh\n" + script);
  ::chmod(program.c_str(), 0755);
  sandbox.write(data.substr(sandbox.path("").size()) + "/thumbnailers/suite-fixture.thumbnailer",
                "[Thumbnailer Entry]\nTryExec=" + program + "\nExec=" + program +
                    " %s %i %o\nMimeType=application/x-suite-fixture;\n");
  return data;
}

}  // namespace

TEST_F(ThumbsmithTest, TheBrowserShowsWhatADesktopThumbnailerDrawsForATypeOfItsOwn) {
  // The browser's way: the library loaded, its controller behind the items'
  // thumbnails; an item of a type the suite draws nothing of itself.
  auto library = load();
  ASSERT_TRUE(library);
  DsThumbsmithController* controller = controllerOf(library);
  DsUtility::setQuickLookThumbnailer(
      [controller](const std::string& path, DsSize size) { return controller->thumbnailUseQuickLook(path, size); });
  const auto png = tn::encodePng(pattern(300, 150), {});
  sandbox.write("picture.png", std::string(png.begin(), png.end()));
  fixtureType(sandbox, "echo $$ > '" + sandbox.path("pid") + "'\ncase \"$2\" in *hang*) sleep 600;; esac\ncp '" +
                           sandbox.path("picture.png") + "' \"$3\"\n");

  const std::string drawn = sandbox.write("docs/scan one.suitefixture", "fixture bytes");
  DsSourceItemPtr item = DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(drawn);
  ASSERT_TRUE(std::dynamic_pointer_cast<DsSpecialSourceItem>(item)) << "the type is not drawn through the library";
  // A type no thumbnailer draws stays a plain file with its icon.
  EXPECT_FALSE(std::dynamic_pointer_cast<DsSpecialSourceItem>(
      DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(sandbox.write("docs/notes.nothumbnailer", "x"))));
  item->parseThumbnailWithSize({128, 128});
  const DsImagePtr picture = item->thumbnail();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 128);
  EXPECT_EQ(picture->height, 64);
  const tn::Bitmap expected = tn::scaleToFit(pattern(300, 150), 128, 128);
  EXPECT_GT(correlation(picture->pixels, expected.pixels), 0.95);

  // One that hangs is ended after its limit, and the item shows its icon.
  const std::string hung = sandbox.write("docs/hang.suitefixture", "fixture bytes");
  DsSourceItemPtr other = DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(hung);
  const auto started = std::chrono::steady_clock::now();
  other->parseThumbnailWithSize({128, 128});
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, thumbsmith::kThumbnailerTimeout);
  EXPECT_LT(took, thumbsmith::kThumbnailerTimeout * 3);
  const DsImagePtr icon = other->thumbnail();
  ASSERT_TRUE(icon);
  EXPECT_LE(std::max(icon->width, icon->height), static_cast<int>(Ds_ITEM_THEMNAIL_ICON_SIZE.width));
  const std::string pid = readAll(sandbox.path("pid"));
  EXPECT_FALSE(std::filesystem::exists("/proc/" + pid.substr(0, pid.find('\n')) + "/cmdline") &&
               readAll("/proc/" + pid.substr(0, pid.find('\n')) + "/stat").find(") Z") == std::string::npos)
      << "the thumbnailer still runs";
  DsUtility::setQuickLookThumbnailer({});
}
