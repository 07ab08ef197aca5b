/*
 * Runs a program in an X session of its own, feeds it real clicks and keys, and judges the result
 * from screen grabs and the program's missing strings. SetUp creates the session, and launching
 * fills in the process id that the failure report and the key check depend on. Colour searches
 * poll fresh grabs until a matching box appears, and that box can then be clicked. Input is
 * followed by a fixed pause, so a check made right after it sees the program's reaction.
 */
#include "tools/realkeys/RealKeys.h"

#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace realkeys {

namespace {
// Time for a program to act on a key before the test looks.
constexpr auto kSettle = 300ms;
// The test scanner's pages, in pixels.
constexpr int kScanPageWidth = 300, kScanPageHeight = 400;
}  // namespace

bool writePicture(const std::string& path, const QColor& colour, int width, int height) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(QString::fromStdString(path));
}

QRect findColour(const QImage& image, const QColor& colour, int tolerance) {
  // The edges start inverted, so the first match sets all four: a lone match at (5, 7) gives left
  // = right = 5 and top = bottom = 7. With no match, or a null image, right stays -1.
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    // Reading pixels as QRgb needs a 32-bit format, which is why grab() converts its picture.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      // The tolerance is inclusive and per channel: at 12, a red of 192 accepts 180 to 204.
      if (std::abs(qRed(p) - colour.red()) > tolerance || std::abs(qGreen(p) - colour.green()) > tolerance ||
          std::abs(qBlue(p) - colour.blue()) > tolerance)
        continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

void RealKeysTest::SetUp() {
  X11Session::Options options;
  options.width = kScreenWidth;
  options.height = kScreenHeight;
  options.tray = wantsTray();
  session = std::make_unique<X11Session>(sandbox, options);
  ASSERT_TRUE(session->started()) << session->error();
}

void RealKeysTest::TearDown() {
  // Both the grab and the error output go through the session, so they come before the reset.
  if (program && HasFailure()) {
    grab("at-failure");
    std::fprintf(stderr, "program's standard error:\n%s\n", session->errorOutput(program).c_str());
  }
  session.reset();
}

std::map<std::string, std::string> RealKeysTest::testScanner(int pages) {
  const std::string folder = sandbox.path("scanner");
  for (int i = 0; i < pages; ++i)
    EXPECT_TRUE(writePicture(folder + "/p" + std::to_string(i) + ".png", QColor(208, 208, 208), kScanPageWidth, kScanPageHeight));
  // The sandbox points SANE_CONFIG_DIR at its sane/ folder.
  sandbox.write("sane/dll.conf", "suitepages\n");
  sandbox.write("sane/suitepages.conf", "folder " + folder + "\n");
  return {{"LD_LIBRARY_PATH", suite::test::buildDir() + "/sanepages"}};
}

std::string RealKeysTest::start(const std::string& name, const std::string& windowName, const std::vector<std::string>& args,
                                const std::map<std::string, std::string>& env) {
  // The id is stored before the window is awaited, so a caller that gets "" back can still print
  // the program's error output.
  program = session->launch(name, args, env);
  if (!program) return {};
  window = session->waitForWindow(suite::test::windowNamed(windowName), 30s);
  if (window.empty()) return {};
  if (!session->activate(window)) return {};
  return window;
}

QImage RealKeysTest::grab(const std::string& name) {
  const std::string png = session->grab(name);
  if (png.empty()) return {};
  if (const char* keep = std::getenv("SUITE_KEEP_GRABS"); keep && *keep) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::create_directories(keep);
    std::error_code ec;
    // A parameterised test's names hold slashes.
    std::string kept = std::string(test->test_suite_name()) + "." + test->name() + "." + name + ".png";
    // A slash would name a folder that does not exist: "CloseAndQuit/UninstallerKeys" becomes
    // "CloseAndQuit_UninstallerKeys".
    std::replace(kept.begin(), kept.end(), '/', '_');
    // A failed copy only sets ec and does not fail the test. Repeated grabs of one name, as while
    // waiting for a colour, leave the last one.
    std::filesystem::copy_file(png, std::string(keep) + "/" + kept, std::filesystem::copy_options::overwrite_existing, ec);
  }
  QImage image(QString::fromStdString(png));
  return image.convertToFormat(QImage::Format_RGB32);
}

QRect RealKeysTest::waitForColour(const QColor& colour, std::chrono::milliseconds timeout) {
  QRect box;
  suite::test::waitUntil(
      [&] {
        // A failed grab is a null image, which gives an empty box and so another try; after the
        // timeout the empty box is returned.
        box = findColour(grab("waiting"), colour);
        return !box.isEmpty();
      },
      timeout, 200ms);
  return box;
}

bool RealKeysTest::clickAt(const QRect& box) {
  const bool ok = session->click(box.center().x(), box.center().y());
  std::this_thread::sleep_for(kSettle);
  return ok;
}

void RealKeysTest::press(const std::string& keys) {
  EXPECT_TRUE(session->key(keys)) << keys;
  std::this_thread::sleep_for(kSettle);
}

void RealKeysTest::openMenu(int index) {
  // Alt alone puts the menu bar in keyboard mode on its first menu.
  press("alt");
  // Every press includes the pause, so index 4 takes six presses and at least 1.8 seconds.
  for (int i = 0; i < index; ++i) press("Right");
  press("Down");
}

bool looksLikeKey(const std::string& text) {
  // A space settles it first, so "Save as..." is words despite its dots.
  if (text.find(' ') != std::string::npos) return false;
  if (text.find_first_of("_.:") != std::string::npos) return true;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (std::islower(static_cast<unsigned char>(text[i - 1])) && std::isupper(static_cast<unsigned char>(text[i])))
      return true;
  return false;
}

std::string RealKeysTest::rawKeys() const {
  std::string raw;
  for (const std::string& line : session->missingStrings(program)) {
    const auto tab = line.find('\t');
    // Only the text after the first tab is judged, but the whole line is kept for the failure
    // message.
    if (tab != std::string::npos && looksLikeKey(line.substr(tab + 1))) raw += line + "\n";
  }
  return raw;
}

}  // namespace realkeys
