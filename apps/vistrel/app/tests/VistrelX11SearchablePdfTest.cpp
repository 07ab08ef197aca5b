// A searchable PDF made as a user makes it, on a private X server with real
// clicks and keys and the real recognition engine: File › Save As PDF…, the
// panel's PDF Options, "Text under the Image", a name, Save. The PDF shows
// the scan (its one picture) on an A4 page and pdftotext reads its words.
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/X11Session.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <regex>

using namespace suite::test;

namespace {

// An A4 page at 300 dpi.
constexpr int kPageWidth = 2480, kPageHeight = 3508, kDotsPerMetre = 11811;
constexpr int kTextPixels = 90;
const char* const kLines[] = {"A harbour of quiet ships", "under an evening sky."};
// Where things are, from the window's or the dialog's corner (the suite's
// fonts and the window manager of the test kit): the menu bar's File menu;
// the save panel's PDF Options button from its bottom right and its name
// field from its bottom left; the options dialog's recognition pop-up.
constexpr int kFileMenuX = 73, kMenuY = 8;
constexpr int kOptionsFromRight = 60, kOptionsFromBottom = 22;
constexpr int kNameFieldX = 260, kNameFromBottom = 82;
constexpr int kRecognitionX = 240, kRecognitionY = 77;
// The menu's last items from its end: Print, then Save As PDF…
constexpr int kSaveAsPdfFromEnd = 2;
// The recognition choice's title, as far as it tells it from the others.
constexpr const char* kTextUnderImage = "Text under";

std::string writePage(const std::string& path) {
  QImage page(kPageWidth, kPageHeight, QImage::Format_Grayscale8);
  page.fill(Qt::white);
  page.setDotsPerMeterX(kDotsPerMetre);
  page.setDotsPerMeterY(kDotsPerMetre);
  QPainter p(&page);
  QFont font("DejaVu Sans");
  font.setPixelSize(kTextPixels);
  p.setFont(font);
  p.setPen(Qt::black);
  int y = 400;
  for (const char* line : kLines) {
    p.drawText(200, y, line);
    y += 2 * kTextPixels;
  }
  p.end();
  return page.save(QString::fromStdString(path)) ? path : std::string();
}

class VistrelX11SearchablePdfTest : public SandboxTest {
 protected:
  // The page is drawn with the toolkit's fonts, off any screen.
  static void SetUpTestSuite() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ensureApplication<QGuiApplication>();
  }
  // The newest window of the viewer's not among `before`, shown as a window of its
  // own: the menu that asked for a panel may still be up, closing, when the
  // panel is looked for, and gone by the time it would be measured.
  std::string newWindow(const std::vector<std::string>& before) {
    std::string found;
    waitUntil(
        [&] {
          for (const std::string& w : session->windows(windowOf(viewer)))
            if (std::find(before.begin(), before.end(), w) == before.end() && session->isShownWindow(w)) found = w;
          return !found.empty();
        },
        20s);
    return found;
  }
  std::unique_ptr<X11Session> session;
  pid_t viewer = 0;
};

}  // namespace

TEST_F(VistrelX11SearchablePdfTest, SaveAsPdfWithTextUnderTheImageGivesASearchableA4Scan) {
  const std::string page = writePage(sandbox.path("harbour.png"));
  ASSERT_FALSE(page.empty());
  const std::string target = sandbox.path("harbour-searchable.pdf");
  session = std::make_unique<X11Session>(sandbox);
  ASSERT_TRUE(session->started()) << session->error();
  viewer = session->launch("Vistrel", {page});
  const std::string main = session->waitForWindow(windowNamed("Vistrel"));
  ASSERT_FALSE(main.empty()) << session->errorOutput(viewer);
  ASSERT_TRUE(session->activate(main));
  ASSERT_TRUE(waitUntil([&] { return session->windows(windowOf(viewer)).size() == 1; }, 10s));

  // File › Save As PDF…: the panel comes.
  const WindowGeometry w = session->geometry(main);
  ASSERT_TRUE(session->click(w.x + kFileMenuX, w.y + kMenuY));
  for (int i = 0; i < kSaveAsPdfFromEnd; ++i) ASSERT_TRUE(session->key("Up"));
  ASSERT_TRUE(session->key("Return"));
  const std::string panel = newWindow({main});
  ASSERT_FALSE(panel.empty()) << session->errorOutput(viewer);
  session->grab("panel", panel);

  // PDF Options: the recognition pop-up set to the text under the image, OK.
  const WindowGeometry p = session->geometry(panel);
  ASSERT_TRUE(session->click(p.x + p.width - kOptionsFromRight, p.y + p.height - kOptionsFromBottom));
  const std::string options = newWindow({main, panel});
  ASSERT_FALSE(options.empty()) << session->errorOutput(viewer);
  const WindowGeometry o = session->geometry(options);
  ASSERT_TRUE(session->click(o.x + kRecognitionX, o.y + kRecognitionY));
  // Chosen by its title as typed into the open pop-up, wherever it stands.
  ASSERT_TRUE(session->type(kTextUnderImage));
  ASSERT_TRUE(session->key("Return"));
  session->grab("options", options);
  ASSERT_TRUE(session->key("Return"));
  ASSERT_TRUE(session->waitForNoWindow(windowNamed("^ $")));

  // The name typed into the panel's field, Save: the helper writes the page.
  ASSERT_TRUE(session->click(p.x + kNameFieldX, p.y + p.height - kNameFromBottom));
  ASSERT_TRUE(session->key("ctrl+a"));
  ASSERT_TRUE(session->type(target));
  ASSERT_TRUE(session->key("Return"));
  const auto text = [&] { return runProgram("/usr/bin/pdftotext", {target, "-"}).out; };
  EXPECT_TRUE(waitUntil([&] { return text().find("quiet ships") != std::string::npos; }, 90s))
      << text() << session->errorOutput(viewer);
  EXPECT_NE(text().find("evening sky"), std::string::npos) << text();
  // The scan is drawn, once, over the words, on the A4 page its resolution gives (within a point).
  const std::string images = runProgram("/usr/bin/pdfimages", {"-list", target}).out;
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 3) << images;  // two heading lines and the scan
  EXPECT_TRUE(std::regex_search(runProgram("/usr/bin/pdfinfo", {target}).out, std::regex("Page size: +59[45](\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")))
      << runProgram("/usr/bin/pdfinfo", {target}).out;
}
