// The shown folder in the real Dossimo on a private X server follows what
// other programs do to its files: a picture saved over in place shows its
// new picture in the grid with no command.
#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Grab.h"
#include "tools/testkit/X11Session.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using namespace suite::test;
namespace fs = std::filesystem;
namespace io = suite::imageio;

namespace {

// The grid's first cell in the main window, where the only item shows.
const QRect kFirstCell{230, 75, 150, 170};
// A picture large enough to fill most of its cell's thumbnail.
constexpr int kSide = 200;
// How far one channel of the cell's mean colour must lead the other for
// the cell to count as that colour (the grey frame and name pull both).
constexpr int kLead = 40;
// A bound against a picture that never changes, not a speed goal.
constexpr auto kShownBound = std::chrono::seconds(30);

std::string pngOf(const Sandbox& sandbox, std::uint32_t colour) {
  const std::string made = sandbox.path("made.png");
  if (!io::writeImage(made, io::Bitmap{kSide, kSide, std::vector<std::uint32_t>(kSide * kSide, colour)})) return {};
  return readAll(made);
}

class DossimoFolderX11Test : public SandboxTest {};

}  // namespace

TEST_F(DossimoFolderX11Test, APictureSavedOverInPlaceShowsItsNewPicture) {
  const std::string library = DsEnvironment::defaultDsEnvironment().myDossimoFolder();
  fs::create_directories(library);
  const std::string blue = pngOf(sandbox, 0xff0000ffu), red = pngOf(sandbox, 0xffff0000u);
  ASSERT_FALSE(blue.empty());
  ASSERT_FALSE(red.empty());
  const std::string picture = library + "/picture.png";
  std::ofstream(picture, std::ios::binary) << blue;

  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  const pid_t dossimo = x.launch("Dossimo");
  ASSERT_NE(dossimo, 0);
  const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
  ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
  ASSERT_TRUE(x.activate(window));
  const auto cellIs = [&](const char* name, auto leads) {
    return waitUntil(
        [&] {
          const QImage now(QString::fromStdString(x.grab(name, window)));
          return !now.isNull() && leads(meanColour(now, kFirstCell));
        },
        kShownBound, 100ms);
  };
  ASSERT_TRUE(cellIs("blue", [](const QColor& c) { return c.blue() > c.red() + kLead; })) << "the picture never shows blue";

  struct stat before{};
  ASSERT_EQ(::stat(picture.c_str(), &before), 0);
  const auto savedAt = std::chrono::steady_clock::now();
  std::ofstream(picture, std::ios::binary | std::ios::trunc) << red;
  struct stat after{};
  ASSERT_EQ(::stat(picture.c_str(), &after), 0);
  ASSERT_EQ(after.st_ino, before.st_ino) << "the picture must be saved over, not replaced";
  EXPECT_TRUE(cellIs("red", [](const QColor& c) { return c.red() > c.blue() + kLead; })) << "the cell stays blue";
  const auto shownMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - savedAt);
  RecordProperty("savedToShownMs", std::to_string(shownMs.count()));
  std::printf("%lld ms from the save to the red cell\n", static_cast<long long>(shownMs.count()));
  ::kill(dossimo, SIGTERM);
  EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
}
