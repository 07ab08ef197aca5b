#include "tools/realkeys/RealKeys.h"

#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace realkeys {

namespace {
// Time for a program to act on a key before the test looks.
constexpr auto kSettle = 300ms;
}  // namespace

bool writePicture(const std::string& path, const QColor& colour, int width, int height) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(QString::fromStdString(path));
}

QRect findColour(const QImage& image, const QColor& colour, int tolerance) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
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
  session = std::make_unique<X11Session>(sandbox, options);
  ASSERT_TRUE(session->started()) << session->error();
}

void RealKeysTest::TearDown() {
  if (program && HasFailure()) {
    grab("at-failure");
    std::fprintf(stderr, "program's standard error:\n%s\n", session->errorOutput(program).c_str());
  }
  session.reset();
}

std::string RealKeysTest::start(const std::string& name, const std::string& windowName, const std::vector<std::string>& args) {
  program = session->launch(name, args);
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
    std::filesystem::copy_file(png, std::string(keep) + "/" + test->test_suite_name() + "." + test->name() + "." + name + ".png",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  QImage image(QString::fromStdString(png));
  return image.convertToFormat(QImage::Format_RGB32);
}

QRect RealKeysTest::waitForColour(const QColor& colour, std::chrono::milliseconds timeout) {
  QRect box;
  suite::test::waitUntil(
      [&] {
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
  for (int i = 0; i < index; ++i) press("Right");
  press("Down");
}

std::string RealKeysTest::missingStrings() const {
  std::string all;
  for (const std::string& line : session->missingStrings(program)) all += line + "\n";
  return all;
}

}  // namespace realkeys
