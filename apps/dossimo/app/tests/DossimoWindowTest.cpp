// The main window of the real program, under the offscreen platform with a
// 1600 x 1000 screen: driven and inspected through the test event, checked
// on its pictures.
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "platform/files/Files.h"
#include "platform/events/Events.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/Grab.h"
#include "tools/testkit/Sandbox.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

extern char** environ;

namespace ev = suite::events;
namespace plist = suite::plist;
using suite::test::longestRun;

namespace {

const QColor kPane(0xff, 0xff, 0xff);
const QColor kGrid(79, 79, 79);  // the thumbnail grid's background
const QColor kPalette(0x5a, 0x6e, 0x82);
constexpr int kPaletteColumn = 1598;  // 2 pixels from the right edge of a 1600-pixel window

class DossimoWindowTest : public suite::test::SandboxTest {
 protected:
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();

  static void SetUpTestSuite() {
    suite::test::ensureApplication<QGuiApplication>();
  }
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", suite::test::offscreenPlatformWithScreen(sandbox, 1600, 1000).c_str(), 1);
    ::setenv("DOSSIMO_TEST_HOOKS", "1", 1);
    ::setenv("DOSSIMO_ALERT_SCRIPT", sandbox.write("alerts", "").c_str(), 1);
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("DOSSIMO_TEST_HOOKS");
    ::unsetenv("DOSSIMO_ALERT_SCRIPT");
  }

  void start() {
    const std::string program = suite::test::buildDir() + "/bin/Dossimo";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ASSERT_EQ(::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(suite::process::waitUntilServing(AppController::kSignature, std::chrono::seconds(60)));
    ASSERT_EQ(hook({"idle"}), "idle");
  }
  // Runs a test command in the program; its answer ("" when refused).
  std::string hook(const std::vector<std::string>& command) {
    ev::AppleEvent reply;
    const OSErr err = ev::sendEvent(ev::AppleEvent::make(ev::fourCC("DsTH"), AppController::kSignature,
                                                         ev::textList(command)),
                                    ev::kAEWaitReply, 60 * 60, &reply);
    if (err != noErr || !reply.directObject()) return {};
    return reply.directObject()->asText().value_or("");
  }
  QJsonObject state() { return QJsonDocument::fromJson(QByteArray::fromStdString(hook({"state"}))).object(); }
  QImage grab(const std::string& name) {
    const std::string path = sandbox.path(name);
    EXPECT_EQ(hook({"grab", path}), "ran");
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
  }
  int quit() {
    EXPECT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("aevt"), ev::fourCC("quit"), AppController::kSignature,
                                                 ev::Descriptor::list())),
              noErr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // After quit: the folder's documents as the library database keeps them,
  // each by its file's name, a stack's pages beside it (none for a single
  // document), and the full path of its audio memo ("" for none).
  struct StoredItem {
    std::string name;
    std::vector<std::string> pages;
    std::string audio;
  };
  std::vector<StoredItem> storedItems(const std::string& folder) {
    DsDBManager& db = DsDBManager::defaultDBManager();
    db.setItemFactory(DsSourceItemFactory::sharedFactory());
    std::vector<StoredItem> out;
    EXPECT_EQ(db.openDatabase(env.dataBaseFile()), 0);
    if (const auto stored = db.createItemListWithPath(folder))
      for (const auto& item : *stored) {
        StoredItem s{suite::files::fileName(item->path()), {}, item->audioFile()};
        if (item->isStack())
          for (const auto& m : item->items()) s.pages.push_back(suite::files::fileName(m->path()));
        out.push_back(std::move(s));
      }
    db.closeDataBase();
    db.setItemFactory(nullptr);
    return out;
  }

  pid_t pid_ = -1;
};

// The folder tree's sideways scroll bar as the program reports it: its rows
// in window coordinates, none when it is hidden.
struct ScrollBarRows {
  int top = 0;
  int height = 0;
};
ScrollBarRows treeScrollBar(const QJsonObject& state) {
  const QJsonObject bar = state["treeScrollBar"].toObject();
  if (!bar["visible"].toBool()) return {};
  return {bar["y"].toInt(), bar["height"].toInt()};
}

// The tree column's panes along a column of the grab: white runs, top down.
// The column lies near the tree column's right edge, where the rows' names
// do not reach; a selected row's highlight belongs to its pane, and so does
// the folder pane's sideways scroll bar when a name wider than the column
// shows it (the sandbox's home lies deeper than a user's).
std::vector<suite::test::Run> treePanes(const QImage& g, ScrollBarRows bar) {
  constexpr int x = 210;
  auto inPane = [&](int y) {
    if (y >= bar.top && y < bar.top + bar.height) return true;
    const QColor c = g.pixelColor(x, y);
    const bool white = std::abs(c.red() - kPane.red()) <= 4 && std::abs(c.green() - kPane.green()) <= 4 &&
                       std::abs(c.blue() - kPane.blue()) <= 4;
    return white || c.hsvSaturationF() > 0.35;
  };
  // A row's name may reach the sampled column: its glyphs (shorter than a
  // row) do not split a pane, the 18-pixel dividers do.
  constexpr int kLongestGlyph = 14;
  std::vector<suite::test::Run> runs;
  int start = -1;
  for (int y = 0; y <= g.height(); ++y) {
    const bool in = y < g.height() && inPane(y);
    if (in && start < 0) start = y;
    if (!in && start >= 0) {
      if (!runs.empty() && start - (runs.back().start + runs.back().length) <= kLongestGlyph)
        runs.back().length = y - runs.back().start;
      else
        runs.push_back({start, y - start});
      start = -1;
    }
  }
  std::vector<suite::test::Run> panes;
  for (const auto& r : runs)
    if (r.length > 20) panes.push_back(r);
  return panes;
}

TEST_F(DossimoWindowTest, AFreshHomeShowsTheStoredLayoutAndARestartReproducesIt) {
  start();
  QJsonObject s = state();
  // Stored width 0: the window covers the screen.
  EXPECT_NEAR(s["frame"].toObject()["width"].toDouble(), 1600, 2);
  EXPECT_NEAR(s["frame"].toObject()["height"].toDouble(), 1000, 2);

  // The sideways scroll bar shows exactly when a row is wider than the pane.
  const QJsonObject bar = s["treeScrollBar"].toObject();
  EXPECT_EQ(bar["visible"].toBool(), bar["column"].toInt() > bar["viewport"].toInt())
      << bar["column"].toInt() << " " << bar["viewport"].toInt();
  const ScrollBarRows barRows = treeScrollBar(s);

  const QImage g = grab("first.png");
  ASSERT_FALSE(g.isNull());
  // The tree column: 220 white pixels from the left edge, then the 3-point divider and the content area.
  const std::vector<suite::test::Run> panes = treePanes(g, barRows);
  ASSERT_EQ(panes.size(), 3u);
  // A row below the tree's rows, above its scroll bar.
  const int row = panes[1].start + panes[1].length - barRows.height - 4;
  const auto column = longestRun(g, Qt::Horizontal, row, kPane, 4);
  EXPECT_EQ(column.start, 0);
  EXPECT_NEAR(column.length, 220, 2);
  EXPECT_EQ(QColor(g.pixel(column.length, row)), QColor(Qt::black));  // the divider's edge line
  EXPECT_TRUE(suite::test::regionIs(g, QRect(column.length + 20, row - 20, 200, 40), kGrid, 4));
  // The panes at their stored heights, with 18-pixel dividers between them.
  EXPECT_NEAR(panes[0].length, 140, 2);
  EXPECT_NEAR(panes[1].length, 300, 2);
  EXPECT_EQ(panes[1].start - (panes[0].start + panes[0].length), 18);
  EXPECT_EQ(panes[2].start - (panes[1].start + panes[1].length), 18);
  // The first divider carries its title in the program's bold 12-pixel font.
  QFont font = QGuiApplication::font();
  font.setBold(true);
  font.setPixelSize(12);
  const QImage title = suite::test::renderText("Folders", font, Qt::black, QColor(0xdc, 0xdc, 0xdc));
  const int divider = panes[0].start + panes[0].length;
  EXPECT_GT(suite::test::bestCorrelation(g, title, QRect(0, divider - 2, 20, 20)), 0.8);
  // The palette band: 170 pixels of its colour under the content area, in
  // the margin right of the palette's buttons (the strip itself is grey).
  EXPECT_NEAR(longestRun(g, Qt::Vertical, kPaletteColumn, kPalette, 4).length, 170, 2);

  // Hiding the palette removes the band.
  ASSERT_EQ(hook({"click", "docPalletControl"}), "ran");
  EXPECT_EQ(longestRun(grab("hidden.png"), Qt::Vertical, kPaletteColumn, kPalette, 4).length, 0);
  EXPECT_TRUE(state()["palette"].toObject()["hidden"].toBool());
  // A double click on the first divider closes the folder pane into the quick links; a second opens it again.
  ASSERT_EQ(hook({"doubleclick", "leftSplitView", "0"}), "ran");
  EXPECT_EQ(state()["tree"].toObject()["folder"].toDouble(), 0);
  EXPECT_NEAR(state()["tree"].toObject()["quickLinks"].toDouble(), 440, 2);
  ASSERT_EQ(hook({"doubleclick", "leftSplitView", "0"}), "ran");
  EXPECT_NEAR(state()["tree"].toObject()["folder"].toDouble(), 300, 2);
  // Menu commands run as the menu lets them.
  EXPECT_EQ(hook({"menu", "stack:"}), "disabled");
  EXPECT_EQ(hook({"menu", "switchToTileView:"}), "ran");
  EXPECT_EQ(state()["view"].toInt(), 2);
  EXPECT_EQ(hook({"menu", "switchToThumbnaillView:"}), "ran");
  EXPECT_EQ(hook({"no such command"}), "");
  const QJsonObject before = state();
  EXPECT_EQ(quit(), 0);

  // The settings file holds the frame, the hidden palette and the pane sizes.
  plist::Value v;
  ASSERT_EQ(plist::readFile(env.dsUIPrefsFile(), v), plist::Status::ok);
  const plist::Dict& d = *v.get<plist::Dict>();
  EXPECT_EQ(d.integer("palletHide"), 1);
  ASSERT_NE(d.dict("mainWindowPosition"), nullptr);
  EXPECT_NEAR(d.dict("mainWindowPosition")->real("width"), 1600, 2);
  EXPECT_NEAR(d.real("spliterTreeView"), 220, 2);
  EXPECT_NEAR(d.real("spliterQuickLinkTree"), 140, 2);
  EXPECT_NEAR(d.real("spliterFolderTree"), 300, 2);

  // A restart reproduces the layout.
  start();
  const QJsonObject after = state();
  for (const char* key : {"width", "quickLinks", "folder", "filter"})
    EXPECT_NEAR(after["tree"].toObject()[key].toDouble(), before["tree"].toObject()[key].toDouble(), 2) << key;
  for (const char* key : {"x", "y", "width", "height"})
    EXPECT_NEAR(after["frame"].toObject()[key].toDouble(), before["frame"].toObject()[key].toDouble(), 2) << key;
  EXPECT_TRUE(after["palette"].toObject()["hidden"].toBool());
  const QImage again = grab("again.png");
  EXPECT_EQ(longestRun(again, Qt::Vertical, kPaletteColumn, kPalette, 4).length, 0);
  const std::vector<suite::test::Run> panesAgain = treePanes(again, treeScrollBar(after));
  ASSERT_EQ(panesAgain.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(panesAgain[i].length, panes[i].length, 2);
  EXPECT_EQ(quit(), 0);
}

TEST_F(DossimoWindowTest, SearchThenSortBySizeShowsAndStoresTheOrder) {
  // Twelve documents of four kinds; the four with "b" in their names differ in size.
  const std::string lib = env.myDossimoFolder();
  const std::vector<std::pair<std::string, int>> files = {
      {"a1.jpg", 1500}, {"b1.jpg", 5000}, {"c1.jpg", 1600}, {"b2.pdf", 2000}, {"d2.pdf", 1700}, {"e2.pdf", 1800},
      {"b3.txt", 8000}, {"f3.txt", 1900}, {"g3.txt", 2100}, {"b4.tif", 3000}, {"h4.tif", 2200}, {"i4.tif", 2300}};
  for (const auto& [name, size] : files) sandbox.write(lib.substr(sandbox.root().size() + 1) + "/" + name, std::string(size, 'x'));
  start();
  ASSERT_EQ(state()["items"].toArray().size(), 12);
  EXPECT_EQ(state()["contentPage"].toString(), "ThumbnailView");

  ASSERT_EQ(hook({"search", "b"}), "queued");
  // The search is delivered after its quiet second; wait for it without timing it.
  QJsonObject s;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    s = state();
  } while (s["items"].toArray().size() != 4 && std::chrono::steady_clock::now() < deadline);
  ASSERT_EQ(s["items"].toArray().size(), 4);
  ASSERT_EQ(hook({"idle"}), "idle");
  ASSERT_EQ(hook({"menu", "sort:", "2"}), "ran");
  s = state();
  std::vector<std::string> shown;
  for (const auto& v : s["items"].toArray()) shown.push_back(suite::files::fileName(v.toString().toStdString()));
  const std::vector<std::string> bySize = {"b2.pdf", "b4.tif", "b1.jpg", "b3.txt"};
  EXPECT_EQ(shown, bySize);

  // The status line counts the matches and shows its text in the label's font.
  // It also tells the disk's free space, which other programs change at any
  // moment: the picture is compared with a text the line held both before and
  // after it was taken.
  constexpr int kMostStatusGrabs = 5;
  QImage g = grab("status.png");
  for (int grabs = 1; grabs < kMostStatusGrabs; ++grabs) {
    const QJsonObject after = state();
    if (after["status"] == s["status"]) break;
    s = after;
    g = grab("status.png");
  }
  const QString status = s["status"].toString();
  EXPECT_TRUE(status.startsWith("4 items")) << status.toStdString();
  const QJsonObject r = s["statusRect"].toObject();
  const QRect rect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
  QFont font;
  ASSERT_TRUE(font.fromString(s["statusFont"].toString()));
  const QColor background = g.pixelColor(rect.x() + 1, rect.y() + 1);
  const QColor ink(s["statusColour"].toString());
  const QImage text = suite::test::renderText(status, font, ink, background);
  // The line centres its text: how many free gigabytes it tells moves the
  // text's start by half a pixel, so the text is tried at every phase.
  const double match = suite::test::bestTextCorrelation(g, status, font, ink, background,
                                                        rect.adjusted(0, 0, -text.width() / 2, -text.height() / 2));
  EXPECT_GE(match, 0.9);
  RecordProperty("statusCorrelation", std::to_string(match));

  // The list shows the same documents on the other page.
  EXPECT_EQ(hook({"menu", "switchToTileView:"}), "ran");
  EXPECT_EQ(state()["contentPage"].toString(), "TileView");
  EXPECT_EQ(state()["items"].toArray().size(), 4);
  EXPECT_EQ(hook({"menu", "switchToThumbnaillView:"}), "ran");

  const std::string folder = s["folder"].toString().toStdString();
  EXPECT_EQ(quit(), 0);
  // The library database holds the sorted order, the hidden documents behind it.
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  ASSERT_EQ(db.openDatabase(env.dataBaseFile()), 0);
  const auto stored = db.createItemListWithPath(folder);
  ASSERT_TRUE(stored);
  std::vector<std::string> order;
  for (const auto& item : *stored) order.push_back(suite::files::fileName(item->path()));
  db.closeDataBase();
  db.setItemFactory(nullptr);
  ASSERT_EQ(order.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4), bySize);
}

// CIE 1976 colour difference of two sRGB colours.
double deltaE(const QColor& a, const QColor& b) {
  auto lab = [](const QColor& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = lin(c.redF()), g = lin(c.greenF()), bl = lin(c.blueF());
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
  };
  const auto p = lab(a), q = lab(b);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Writes `count` pictures of solid colours into the library; picture i is
// named c<1000 + i>.png and has colours[i % colours.size()].
std::vector<QColor> writePictures(suite::test::Sandbox& sandbox, const std::string& lib, int count) {
  std::vector<QColor> colours;
  for (int i = 0; i < 24; ++i) colours.push_back(QColor::fromHsv(i * 15, 200, 90 + (i % 3) * 70));
  for (int i = 0; i < count; ++i) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colours[i % colours.size()]);
    const std::string rel = lib + "/c" + std::to_string(1000 + i) + ".png";
    sandbox.write(rel, "");
    EXPECT_TRUE(picture.save(QString::fromStdString(sandbox.path(rel)), "PNG"));
  }
  return colours;
}

TEST_F(DossimoWindowTest, TwoDeletedDocumentsComeBackWithUndoFromTheMenu) {
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  writePictures(sandbox, lib, 4);
  start();
  const QJsonArray items = state()["items"].toArray();
  ASSERT_EQ(items.size(), 4);
  std::map<std::string, std::string> bytes;
  for (const auto& i : items) bytes[i.toString().toStdString()] = suite::test::readAll(i.toString().toStdString());
  ASSERT_EQ(hook({"cellclick", "1"}), "ran");
  ASSERT_EQ(hook({"cellclick", "2", "shift"}), "ran");
  // The status line's text and its picture in the window, the count first.
  const QJsonObject before = state();
  const QString count = before["status"].toString().section(',', 0, 0);
  EXPECT_EQ(count, "2 of 4 selected");
  const QJsonObject r = before["statusRect"].toObject();
  const QRect status(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
  const QImage shownBefore = grab("before.png").copy(status);

  ASSERT_EQ(hook({"menu", "deleteFiles:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  const QJsonObject deleted = state();
  EXPECT_EQ(deleted["items"].toArray().size(), 2);
  for (int i : {1, 2}) EXPECT_FALSE(suite::files::exists(items[i].toString().toStdString()));
  EXPECT_NE(deleted["status"].toString().section(',', 0, 0), count);
  EXPECT_NE(grab("deleted.png").copy(status), shownBefore);

  // Undo from the menu: both back on disk, byte for byte, listed and selected again.
  ASSERT_EQ(hook({"menu", "undo:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  const QJsonObject undone = state();
  std::vector<std::string> listed;
  for (const auto& i : undone["items"].toArray()) listed.push_back(i.toString().toStdString());
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> wanted;
  for (const auto& [path, b] : bytes) wanted.push_back(path);
  EXPECT_EQ(listed, wanted);
  for (const auto& [path, b] : bytes) EXPECT_EQ(suite::test::readAll(path), b) << path;
  EXPECT_EQ(undone["status"].toString().section(',', 0, 0), count);
  // The line is drawn as before whenever its free-space part is the same
  // (other programs may write to the disk meanwhile).
  if (undone["status"].toString() == before["status"].toString()) {
    EXPECT_EQ(grab("undone.png").copy(status), shownBefore);
  }
  EXPECT_TRUE(undone["enabledActions"].toArray().contains("redo:"));
  EXPECT_EQ(quit(), 0);
}

TEST_F(DossimoWindowTest, BatchRenameFromTheDialogRenamesOnDisk) {
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  writePictures(sandbox, lib, 3);
  start();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(hook({"cellclick", std::to_string(i), i ? "shift" : ""}), "ran");
  // The dialog's fields typed in, then OK.
  ASSERT_EQ(hook({"dialog", "prefixField=photo", "startNumberField=1", "okButton"}), "queued");
  ASSERT_EQ(hook({"menu", "betchRename:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");  // the renames run under the progress sheet
  const std::string folder = sandbox.path(lib);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(suite::files::exists(folder + "/photo" + std::to_string(i + 1) + ".png")) << i;
    EXPECT_FALSE(suite::files::exists(folder + "/c" + std::to_string(1000 + i) + ".png")) << i;
  }
  std::vector<std::string> listed;
  for (const auto& i : state()["items"].toArray()) listed.push_back(suite::files::fileName(i.toString().toStdString()));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"photo1.png", "photo2.png", "photo3.png"}));
  EXPECT_EQ(quit(), 0);
}

// Whether every pixel of the rectangle has one colour.
bool uniform(const QImage& g, const QRect& r) {
  const QRect in = r.intersected(g.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x)
      if (g.pixel(x, y) != g.pixel(in.left(), in.top())) return false;
  return true;
}

TEST_F(DossimoWindowTest, TheListShowsStripesThumbnailsAndAStacksArrowsAndSortsBySize) {
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  // Three pages for a stack, in solid colours; three documents of clearly
  // different sizes (noise does not compress), the smallest in solid red.
  const auto save = [&](const std::string& name, const QImage& picture) {
    sandbox.write(lib + "/" + name, "");
    ASSERT_TRUE(picture.save(QString::fromStdString(sandbox.path(lib + "/" + name)), "PNG"));
  };
  const QColor pages[] = {QColor(30, 60, 200), QColor(30, 180, 60), QColor(200, 180, 30)};
  for (int i = 0; i < 3; ++i) {
    QImage page(60, 80, QImage::Format_RGB32);
    page.fill(pages[i]);
    save("s" + std::to_string(i + 1) + ".png", page);
  }
  QImage red(40, 30, QImage::Format_RGB32);
  red.fill(QColor(220, 30, 30));
  save("x.png", red);
  std::uint32_t seed = 7;
  for (const auto& [name, side] : {std::pair<std::string, int>{"y.png", 90}, {"z.png", 240}}) {
    QImage noise(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    save(name, noise);
  }
  start();
  ASSERT_EQ(hook({"menu", "sort:", "0"}), "ran");  // by name: s1, s2, s3, x, y, z
  // Shift-clicks add single cells.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(hook({"cellclick", std::to_string(i), i ? "shift" : ""}), "ran");
  ASSERT_EQ(hook({"menu", "stack:"}), "ran");
  ASSERT_EQ(hook({"menu", "switchToTileView:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  QJsonObject list = state()["list"].toObject();
  QJsonArray rows = list["rows"].toArray();
  ASSERT_EQ(rows.size(), 4) << QJsonDocument(list).toJson().toStdString();
  auto rowNamed = [&](const QJsonArray& rs, const QString& name) {
    for (int i = 0; i < rs.size(); ++i)
      if (rs[i].toObject()["name"].toString() == name) return i;
    return -1;
  };
  const int stackRow = rowNamed(rows, "s1.png"), redRow = rowNamed(rows, "x.png");
  ASSERT_GE(stackRow, 0);
  ASSERT_GE(redRow, 0);
  const auto rect = [](const QJsonObject& o) {
    return QRect(o["x"].toInt(), o["y"].toInt(), o["width"].toInt(), o["height"].toInt());
  };
  const QImage g = grab("list.png");
  // The page arrows (13 x 13 at row height 70, scaled with the row) at the
  // name cell's right end: on the stack's row only.
  const auto arrows = [&](const QRect& cell) {
    const int s = static_cast<int>(cell.height() / 70.0 * 13);
    return QRect(cell.x() + cell.width() - 20, cell.y() + (cell.height() - 2 * s) / 3 + 2, s,
                 (2 * cell.height() - s) / 3 - 2 + s - ((cell.height() - 2 * s) / 3 + 2));
  };
  for (int i = 0; i < rows.size(); ++i)
    EXPECT_EQ(uniform(g, arrows(rect(rows[i].toObject()))), i != stackRow) << i;
  // Thumbnails in the name column's picture area: the stack's current page, the red document.
  const auto pictureHas = [&](const QRect& cell, const QColor& c) {
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x < cell.left() + 65; ++x)
        if (deltaE(g.pixelColor(x, y), c) < 6) return true;
    return false;
  };
  EXPECT_TRUE(pictureHas(rect(rows[stackRow].toObject()), pages[0]));
  EXPECT_TRUE(pictureHas(rect(rows[redRow].toObject()), QColor(220, 30, 30)));
  // Stripes: the rows' bands alternate right of the name column.
  const auto band = [&](int i) {
    const QRect cell = rect(rows[i].toObject());
    return g.pixelColor(cell.right() + 40, cell.center().y());
  };
  // (The stack's row, the first, is selected: its band is the highlight.)
  ASSERT_EQ(stackRow, 0);
  EXPECT_NE(band(1), band(2));
  EXPECT_EQ(band(1), band(3));

  // The lower arrow turns the stack to its next page.
  {
    const QRect cell = rect(rows[stackRow].toObject());
    const double s = cell.height() / 70.0 * 13;
    ASSERT_EQ(hook({"listclick", std::to_string(stackRow), std::to_string(cell.width() - 20 + s / 2),
                    std::to_string((2 * cell.height() - s) / 3 - 2 + s / 2)}),
              "ran");
  }
  rows = state()["list"].toObject()["rows"].toArray();
  EXPECT_EQ(rows[stackRow].toObject()["name"].toString(), "s2.png");

  // The Size header clicked twice: its arrow, the rows by size from the largest.
  int sizeColumn = -1;
  QRect sizeHeader, nameHeader;
  for (const auto& h : list["header"].toArray()) {
    const QJsonObject o = h.toObject();
    if (o["title"].toString() == "Size") {
      sizeColumn = o["column"].toInt();
      sizeHeader = rect(o);
    }
    if (o["title"].toString() == "Name") nameHeader = rect(o);
  }
  ASSERT_GE(sizeColumn, 0) << QJsonDocument(list).toJson().toStdString();
  ASSERT_EQ(hook({"headerclick", std::to_string(sizeColumn)}), "ran");
  ASSERT_EQ(hook({"headerclick", std::to_string(sizeColumn)}), "ran");
  const QJsonObject sorted = state();
  rows = sorted["list"].toObject()["rows"].toArray();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_LT(rowNamed(rows, "z.png"), rowNamed(rows, "y.png"));
  EXPECT_LT(rowNamed(rows, "y.png"), rowNamed(rows, "x.png"));
  const QImage h = grab("sorted.png");
  const QRect arrowAt(sizeHeader.right() - 14, sizeHeader.y() + 4, 10, 8);
  EXPECT_FALSE(uniform(h, arrowAt));
  EXPECT_TRUE(uniform(h, QRect(nameHeader.right() - 14, nameHeader.y() + 4, 10, 8)));
  // The rows as shown: a stack by its current page.
  std::vector<std::string> shown;
  for (const auto& v : rows) shown.push_back(v.toObject()["name"].toString().toStdString());

  const std::string folder = sorted["folder"].toString().toStdString();
  EXPECT_EQ(quit(), 0);
  // The database holds the order shown and the stack turned to its second page.
  std::vector<std::string> order, members;
  for (const auto& item : storedItems(folder)) {
    order.push_back(item.name);
    members.insert(members.end(), item.pages.begin(), item.pages.end());
  }
  EXPECT_EQ(order, shown);
  EXPECT_EQ(members, (std::vector<std::string>{"s2.png", "s3.png", "s1.png"}));
}

TEST_F(DossimoWindowTest, TheGridScrolledToTheEndShowsTheLastPictures) {
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  const int count = 300;  // more than a screen of cells
  const std::vector<QColor> colours = writePictures(sandbox, lib, count);
  start();
  ASSERT_EQ(hook({"scroll", "end"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  const QJsonObject s = state();
  const QJsonArray items = s["items"].toArray();
  const QJsonArray cells = s["cells"].toArray();
  ASSERT_EQ(cells.size(), count);
  const QImage g = grab("end.png");
  // The first cell has left the screen; the last five show their pictures.
  const QJsonObject first = cells[0].toObject()["cell"].toObject();
  EXPECT_LT(first["y"].toInt() + first["height"].toInt(), 0);
  for (int i = count - 5; i < count; ++i) {
    const int colour = (std::atoi(suite::files::fileName(items[i].toString().toStdString()).c_str() + 1) - 1000) % 24;
    const QJsonObject pic = cells[i].toObject()["picture"].toObject();
    const QPoint centre(pic["x"].toInt() + pic["width"].toInt() / 2, pic["y"].toInt() + pic["height"].toInt() / 2);
    ASSERT_TRUE(g.rect().contains(centre)) << i;
    EXPECT_LE(deltaE(g.pixelColor(centre), colours[colour]), 6.0) << i;
  }
  EXPECT_EQ(quit(), 0);
}

TEST_F(DossimoWindowTest, ClickedCellsShowTheGreyHighlightAndStack) {
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  writePictures(sandbox, lib, 6);
  start();
  // A click selects the third cell; a shift-click adds the fifth.
  ASSERT_EQ(hook({"cellclick", "2"}), "ran");
  ASSERT_EQ(hook({"cellclick", "4", "shift"}), "ran");
  const QJsonArray cells = state()["cells"].toArray();
  ASSERT_EQ(cells.size(), 6);
  const QImage g = grab("selected.png");
  auto besidePicture = [&](int i) {
    const QJsonObject c = cells[i].toObject()["cell"].toObject();
    return g.pixelColor(c["x"].toInt() + 6, c["y"].toInt() + c["height"].toInt() / 2);
  };
  const QColor highlight(111, 111, 111), background(79, 79, 79);
  for (int i = 0; i < 6; ++i) {
    const QColor want = (i == 2 || i == 4) ? highlight : background;
    EXPECT_LE(deltaE(besidePicture(i), want), 2.0) << i;
  }
  // The two selected documents become one stack in place of the first.
  const QJsonArray names = state()["items"].toArray();
  ASSERT_EQ(hook({"menu", "stack:"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  const QJsonObject after = state();
  const QJsonArray stacked = after["cells"].toArray();
  ASSERT_EQ(stacked.size(), 5);
  // The stack's cell, where the third was, draws the edges of the cards
  // behind its picture, 3 and 6 points below it; a plain cell does not.
  const QImage s = grab("stacked.png");
  auto edgeBelow = [&](int cell, int d) {
    const QJsonObject p = stacked[cell].toObject()["picture"].toObject();
    const int x = p["x"].toInt() + p["width"].toInt() / 2, bottom = p["y"].toInt() + p["height"].toInt();
    double most = 0;
    for (int y = bottom + d - 1; y <= bottom + d + 1; ++y) most = std::max(most, deltaE(s.pixelColor(x, y), background));
    return most;
  };
  for (int d : {3, 6}) {
    EXPECT_GT(edgeBelow(2, d), 5.0) << d;
    EXPECT_LT(edgeBelow(1, d), 2.0) << d;
  }
  const std::string folder = after["folder"].toString().toStdString();
  EXPECT_EQ(quit(), 0);

  // After quit the library database holds the stack in the third place, its
  // pages in the order they were picked.
  const auto stored = storedItems(folder);
  std::vector<std::string> order, members;
  bool isStack = false;
  for (const auto& item : stored) order.push_back(item.name);
  if (stored.size() == 5) {
    isStack = !stored[2].pages.empty();
    members = stored[2].pages;
  }
  ASSERT_EQ(order.size(), 5u);
  EXPECT_TRUE(isStack);
  auto name = [&](int i) { return suite::files::fileName(names[i].toString().toStdString()); };
  EXPECT_EQ(members, (std::vector<std::string>{name(2), name(4)}));
  EXPECT_EQ(order[0], name(0));
  EXPECT_EQ(order[1], name(1));
  EXPECT_EQ(order[3], name(3));
  EXPECT_EQ(order[4], name(5));
}

TEST_F(DossimoWindowTest, TheGridShowsEachPictureInItsCellInOrder) {
  // 24 pictures of distinct solid colours; the name carries the colour's number.
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  std::vector<QColor> colours;
  for (int i = 0; i < 24; ++i) {
    colours.push_back(QColor::fromHsv(i * 15, 200, 90 + (i % 3) * 70));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colours.back());
    const std::string path = sandbox.path(lib + "/c" + std::to_string(100 + i) + ".png");
    sandbox.write(lib + "/c" + std::to_string(100 + i) + ".png", "");
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
  }
  start();
  ASSERT_EQ(hook({"idle"}), "idle");
  const QJsonObject s = state();
  const QJsonArray items = s["items"].toArray();
  const QJsonArray cells = s["cells"].toArray();
  ASSERT_EQ(items.size(), 24);
  ASSERT_EQ(cells.size(), 24);
  const QImage g = grab("grid.png");
  double worst = 0;
  int previousTop = -1, previousLeft = -1;
  for (int i = 0; i < 24; ++i) {
    const std::string name = suite::files::fileName(items[i].toString().toStdString());
    const int colour = std::atoi(name.c_str() + 1) - 100;
    ASSERT_TRUE(colour >= 0 && colour < 24) << name;
    const QJsonObject pic = cells[i].toObject()["picture"].toObject();
    const QJsonObject cell = cells[i].toObject()["cell"].toObject();
    // Grid order: left to right, then the next row down.
    const int top = cell["y"].toInt(), left = cell["x"].toInt();
    EXPECT_TRUE(top > previousTop || (top == previousTop && left > previousLeft)) << i;
    previousTop = top;
    previousLeft = left;
    const QPoint centre(pic["x"].toInt() + pic["width"].toInt() / 2, pic["y"].toInt() + pic["height"].toInt() / 2);
    ASSERT_TRUE(g.rect().contains(centre)) << i;
    const double d = deltaE(g.pixelColor(centre), colours[colour]);
    EXPECT_LE(d, 6.0) << name;
    worst = std::max(worst, d);
  }
  RecordProperty("worstDeltaE", std::to_string(worst));
  EXPECT_EQ(quit(), 0);
}

TEST_F(DossimoWindowTest, OCRFromTheMenuHandsTheItemToTheViewerAndTheWindowComesBack) {
  // A private prefix whose bin/ holds a stand-in viewer (a listener of its
  // signature in its own process); share/ and lib/ are the build's.
  const std::string prefix = sandbox.path("prefix");
  suite::files::makeFolders(prefix + "/bin");
  ASSERT_EQ(::symlink((suite::test::buildDir() + "/share").c_str(), (prefix + "/share").c_str()), 0);
  ASSERT_EQ(::symlink((suite::test::buildDir() + "/lib").c_str(), (prefix + "/lib").c_str()), 0);
  const std::string log = sandbox.path("viewer.log");
  sandbox.write("prefix/bin/Vistrel", "#!/bin/sh\nexec '" + suite::test::buildDir() +
                                          "/bin/aelisten' --count 2 --seconds 60 vTrL > '" + log + "'\n");
  ::chmod((prefix + "/bin/Vistrel").c_str(), 0755);
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 40));
  sandbox.write(lib + "/page.png", "");
  const std::string page = sandbox.path(lib + "/page.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(page), "PNG"));
  ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  start();
  ::unsetenv("SUITE_PREFIX");
  ASSERT_EQ(hook({"idle"}), "idle");
  ASSERT_EQ(hook({"cellclick", "0"}), "ran");
  const QImage before = grab("before.png");
  const QJsonObject frame = state()["frame"].toObject();
  ASSERT_EQ(hook({"menu", "performeOCR:"}), "ran");

  // The window hides once the launched viewer serves; the viewer has the page with YES.
  const auto waitFor = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
  };
  ASSERT_TRUE(waitFor([&] { return !state()["visible"].toBool(); }));
  ASSERT_TRUE(waitFor([&] { return suite::test::readAll(log).find("'vTrL'/'vTrL'") != std::string::npos; }));
  const std::string got = suite::test::readAll(log);
  EXPECT_NE(got.find("\"" + page + "\""), std::string::npos) << got;
  EXPECT_NE(got.find("true"), std::string::npos) << got;
  plist::Value status;
  ASSERT_EQ(plist::readFile(env.dsCurrentWindowStatusFile(), status), plist::Status::ok);
  EXPECT_EQ(status.get<plist::Dict>()->real("Width"), frame["width"].toDouble());
  EXPECT_EQ(status.get<plist::Dict>()->real("Height"), frame["height"].toDouble());

  // The viewer ends (its second event); the poller shows the window again.
  EXPECT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("vTrL"), ev::fourCC("vTrL"), ev::Descriptor::list())), noErr);
  ASSERT_TRUE(suite::process::waitUntilGone(ev::fourCC("vTrL"), std::chrono::seconds(20)));
  const auto gone = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return state()["visible"].toBool(); }));
  RecordProperty("shownAfterViewerExitMs",
                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gone).count()));
  const QImage after = grab("after.png");
  ASSERT_EQ(after.size(), before.size());
  int differing = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) differing += after.pixel(x, y) != before.pixel(x, y);
  EXPECT_LE(differing, after.width() * after.height() / 1000) << differing;
  EXPECT_EQ(quit(), 0);
}

TEST_F(DossimoWindowTest, ThreeFilesDroppedIntoThePaletteAreSentToTheTargetFolder) {
  const std::string target = sandbox.path("outbox");
  suite::files::makeFolders(target);
  plist::Dict settings;
  settings.set("folderPath", target);
  settings.set("sendType", 0);
  settings.set("convertPDF", 0);
  suite::files::makeFolders(suite::files::parentPath(env.dsPalletSettingFile()));
  ASSERT_EQ(plist::writeFile(env.dsPalletSettingFile(), plist::Value(settings)), noErr);
  std::vector<std::string> sources;
  const QColor colours[] = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220)};
  for (int i = 0; i < 3; ++i) {
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(colours[i]);
    sandbox.write("elsewhere/p" + std::to_string(i) + ".png", "");
    sources.push_back(sandbox.path("elsewhere/p" + std::to_string(i) + ".png"));
    ASSERT_TRUE(picture.save(QString::fromStdString(sources.back()), "PNG"));
  }
  start();
  std::vector<std::string> drop{"palettedrop"};
  drop.insert(drop.end(), sources.begin(), sources.end());
  ASSERT_EQ(hook(drop), "ran");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (state()["palette"].toObject()["thumbnails"].toInt() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(state()["palette"].toObject()["cells"].toInt(), 3);
  // The palette band: each cell's picture in its colour, left to right.
  const QImage before = grab("palette-before.png");
  const int band = before.height() - 170 / 2 - 30;  // the middle of the strip, above the status line
  const auto hasColour = [&](const QImage& g, const QColor& c) {
    for (int x = 0; x < g.width() / 2; ++x)
      if (std::abs(QColor(g.pixel(x, band)).red() - c.red()) < 8 && std::abs(QColor(g.pixel(x, band)).green() - c.green()) < 8 &&
          std::abs(QColor(g.pixel(x, band)).blue() - c.blue()) < 8)
        return x;
    return -1;
  };
  int previous = -1;
  for (const QColor& c : colours) {
    const int at = hasColour(before, c);
    EXPECT_GT(at, previous) << c.name().toStdString();
    previous = at;
  }
  ASSERT_EQ(hook({"click", "sendButton"}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");  // the copies run under the progress sheet
  EXPECT_EQ(state()["palette"].toObject()["cells"].toInt(), 0);
  const QImage after = grab("palette-after.png");
  for (const QColor& c : colours) EXPECT_EQ(hasColour(after, c), -1) << c.name().toStdString();
  // The browser shows the target, which holds three byte-identical copies; the originals stay.
  EXPECT_EQ(state()["folder"].toString().toStdString(), suite::files::normalizePath(target));
  for (const std::string& s : sources) {
    EXPECT_TRUE(suite::files::exists(s));
    EXPECT_EQ(suite::test::readAll(suite::files::joinPath(target, suite::files::fileName(s))), suite::test::readAll(s));
  }
  EXPECT_EQ(quit(), 0);
}

// How well a label's text drawn here in the label's font matches the dialog's
// picture of it: the overlap of the dark pixels (best of one-pixel shifts).
double renderedTextMatch(const QImage& dialog, const QJsonObject& label, const QString& text) {
  const QRect frame(label["x"].toInt(), label["y"].toInt(), label["width"].toInt(), label["height"].toInt());
  QImage drawn(frame.size(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter p(&drawn);
    QFont font(label["family"].toString());
    font.setPixelSize(label["pixelSize"].toInt());
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(QPoint(0, 0), frame.size()), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  double best = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int both = 0, either = 0;
      for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
          const QPoint at = frame.topLeft() + QPoint(x + dx, y + dy);
          const bool here = qGray(drawn.pixel(x, y)) < 128;
          const bool there = dialog.rect().contains(at) && qGray(dialog.pixel(at)) < 128;
          both += here && there;
          either += here || there;
        }
      if (either > 0) best = std::max(best, static_cast<double>(both) / either);
    }
  return best;
}

// A picture's properties: the dialog shows its size and resolution, a typed
// comment and the read-only box are on disk after OK, and a 5-second memo
// recorded in the dialog (from the hooks' tone) is a WAV in the Sounds folder
// that the library database names after quit.
TEST_F(DossimoWindowTest, PropertiesStoreCommentLockAndAFiveSecondMemo) {
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  QImage picture(600, 300, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  picture.setDotsPerMeterX(static_cast<int>(std::lround(300 / 0.0254)));
  picture.setDotsPerMeterY(static_cast<int>(std::lround(300 / 0.0254)));
  const std::string path = sandbox.write(lib + "/scan.png", "");
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
  start();
  ASSERT_EQ(hook({"cellclick", "0"}), "ran");
  const std::string folder = state()["folder"].toString().toStdString();
  const std::string shot = sandbox.path("properties.png");
  // The properties dialog: comment and lock, its picture, the record dialog, OK.
  ASSERT_EQ(hook({"dialog", "commentField=Receipt for March", "readOnlyButton=1",
                  "grab:" + shot + ",showRecordAudioBt,okButton"}),
            "queued");
  // The record dialog: Record, five seconds, Stop, OK.
  ASSERT_EQ(hook({"dialog", "recorderRecordBt,wait:5000,stopRecordBt,OKRecordBt"}), "queued");
  ASSERT_EQ(hook({"menu", "properties:"}), "ran");

  // Before OK the dialog showed the picture's facts, drawn as text.
  const QImage dialog = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(dialog.isNull());
  QFile json(QString::fromStdString(shot + ".json"));
  ASSERT_TRUE(json.open(QIODevice::ReadOnly));
  const QJsonObject labels = QJsonDocument::fromJson(json.readAll()).object();
  const std::pair<const char*, const char*> facts[] = {
      {"widthField", "600"}, {"heightField", "300"}, {"resolutionField", "300 x 300"}};
  for (const auto& [name, text] : facts) {
    SCOPED_TRACE(name);
    const QJsonObject label = labels[name].toObject();
    EXPECT_EQ(label["text"].toString(), text);
    const double match = renderedTextMatch(dialog, label, text);
    EXPECT_GE(match, 0.7);
    EXPECT_LT(renderedTextMatch(dialog, label, "8 1 4"), match);
    RecordProperty(std::string(name) + "Match", std::to_string(match));
  }

  // After OK: the comment in its attribute, the owner may no longer write.
  char comment[256] = {};
  const ssize_t n = ::getxattr(path.c_str(), "user.xdg.comment", comment, sizeof comment - 1);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(comment, static_cast<std::size_t>(n)), "Receipt for March");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & S_IWUSR, 0u);

  // The memo: a RIFF/WAVE file of 44,100 Hz, 16 bits, 2 channels, about 5 s, in Sounds.
  const std::string memo = suite::files::joinPath(env.SoundsFolder(), "sound.WAV");
  const std::string b = suite::test::readAll(memo);
  ASSERT_GE(b.size(), 44u) << memo;
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  auto le = [&b](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
  };
  EXPECT_EQ(le(22, 2), 2u);
  EXPECT_EQ(le(24, 4), 44100u);
  EXPECT_EQ(le(34, 2), 16u);
  EXPECT_EQ(le(40, 4), b.size() - 44);
  const double seconds = (b.size() - 44) / (4.0 * 44100);
  EXPECT_NEAR(seconds, 5, 0.5);
  RecordProperty("memoSeconds", std::to_string(seconds));
  EXPECT_EQ(quit(), 0);

  // After quit the library database names the memo for the picture.
  const auto stored = storedItems(folder);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front().audio, memo);
}

}  // namespace

// Folder edits in the tree of the real program, through its context menu:
// make, rename, delete, Undo, delete again, make another, quit. Each grab
// shows the expected rows by name (rendered text matched at the row); the
// deleted folder ends in the freedesktop Trash; the links, the filter and
// the folder are stored at quit.
TEST_F(DossimoWindowTest, TreeEditsShowInTheGrabsAndTheDeletedFolderEndsInTheTrash) {
  const std::string desktop = sandbox.home() + "/Desktop";
  const std::string projects = desktop + "/Projects";
  ASSERT_EQ(suite::files::makeFolders(projects + "/Old"), noErr);
  sandbox.write("home/Desktop/Projects/photo.jpg", "x");
  sandbox.write("home/Desktop/Projects/notes.txt", "some text");
  start();
  // Tall enough that the tree shows every row it opens, the way home included.
  ASSERT_EQ(hook({"resize", "1600", "1400"}), "ran");
  // The tree's rows by name; each name shown in the grab within its row.
  auto rowsShow = [&](const std::string& step, const std::vector<std::string>& present,
                      const std::vector<std::string>& absent) {
    SCOPED_TRACE(step);
    ASSERT_EQ(hook({"treerow", desktop}), "ran");  // the selection away from the rows checked
    const QJsonObject s = state();
    QFont font;
    ASSERT_TRUE(font.fromString(s["treeFont"].toString()));
    const QImage g = grab(step + ".png");
    std::map<std::string, QJsonObject> rows;
    for (const auto& v : s["treeRows"].toArray()) rows[v.toObject()["path"].toString().toStdString()] = v.toObject();
    for (const std::string& name : present) {
      const auto it = rows.find(projects + "/" + name);
      ASSERT_NE(it, rows.end()) << name;
      const QJsonObject& r = it->second;
      EXPECT_EQ(r["name"].toString().toStdString(), name);
      const QRect rect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
      const QColor background = g.pixelColor(rect.right() - 2, rect.center().y());
      const QImage text = suite::test::renderText(QString::fromStdString(name), font, Qt::black, background);
      const QRect search(rect.x(), rect.y() - 2, std::max(1, rect.width() - text.width()), std::max(1, rect.height() - text.height() + 4));
      const double match = suite::test::bestCorrelation(g, text, search);
      EXPECT_GE(match, 0.8) << name;
      RecordProperty(step + ": " + name, std::to_string(match));
    }
    // A name gone is in no row, and drawn nowhere in the tree's rows.
    QRect tree;
    for (const auto& [path, r] : rows) tree |= QRect(r["x"].toInt(), r["y"].toInt(), r["width"].toInt(), r["height"].toInt());
    for (const std::string& name : absent) {
      EXPECT_EQ(rows.count(projects + "/" + name), 0u) << name;
      const QImage text = suite::test::renderText(QString::fromStdString(name), font, Qt::black, Qt::white);
      const double match = suite::test::bestCorrelation(
          g, text, QRect(tree.x(), tree.y(), std::max(1, tree.width() - text.width()), std::max(1, tree.height() - text.height())));
      EXPECT_LT(match, 0.8) << name;
      RecordProperty(step + ": no " + name, std::to_string(match));
    }
  };

  ASSERT_EQ(hook({"treerow", projects}), "ran");
  ASSERT_EQ(hook({"quicklink", projects}), "ran");
  ASSERT_EQ(hook({"treemenu", "newFolder"}), "ran");
  // The new folder's name editor is open; Return keeps the name offered.
  ASSERT_EQ(hook({"treeedit", "New Folder"}), "ran");
  rowsShow("made", {"Old", "New Folder"}, {});
  EXPECT_TRUE(suite::files::isDirectory(projects + "/New Folder"));

  ASSERT_EQ(hook({"treerow", projects + "/New Folder"}), "ran");
  ASSERT_EQ(hook({"treemenu", "doRename"}), "ran");
  ASSERT_EQ(hook({"treeedit", "Letters"}), "ran");
  rowsShow("renamed", {"Old", "Letters"}, {"New Folder"});
  sandbox.write("home/Desktop/Projects/Letters/letter.txt", "Dear reader");

  ASSERT_EQ(hook({"treerow", projects + "/Letters"}), "ran");
  ASSERT_EQ(hook({"treemenu", "doDelete"}), "ran");
  rowsShow("deleted", {"Old"}, {"Letters"});
  EXPECT_FALSE(suite::files::exists(projects + "/Letters"));

  ASSERT_EQ(hook({"menu", "undo:"}), "ran");
  rowsShow("undone", {"Old", "Letters"}, {});
  EXPECT_EQ(suite::test::readAll(projects + "/Letters/letter.txt"), "Dear reader");

  ASSERT_EQ(hook({"treerow", projects + "/Letters"}), "ran");
  ASSERT_EQ(hook({"treemenu", "doDelete"}), "ran");
  rowsShow("deleted again", {"Old"}, {"Letters"});

  ASSERT_EQ(hook({"treerow", projects}), "ran");
  ASSERT_EQ(hook({"treemenu", "newFolder"}), "ran");
  ASSERT_EQ(hook({"treeedit", "New Folder"}), "ran");
  rowsShow("made another", {"Old", "New Folder"}, {"Letters"});
  // The new command's start emptied the undo trash into the desktop's Trash.
  const std::string trash = suite::files::dataFolder() + "/Trash";
  EXPECT_EQ(suite::test::readAll(trash + "/files/Letters/letter.txt"), "Dear reader");
  EXPECT_NE(suite::test::readAll(trash + "/info/Letters.trashinfo").find("Path=" + projects + "/Letters"),
            std::string::npos);

  // The filter's rows follow the folder shown: JPEG ticked of JPEG and TEXT in Projects.
  ASSERT_EQ(hook({"treerow", projects}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  ASSERT_EQ(hook({"filter", "JPEG Image"}), "ran");
  EXPECT_EQ(state()["filter"].toString(), "ynnnnnnnnnn");
  EXPECT_EQ(quit(), 0);
  plist::Value prefs;
  ASSERT_EQ(plist::readFile(env.dsUIPrefsFile(), prefs), plist::Status::ok);
  const plist::Dict* d = prefs.get<plist::Dict>();
  ASSERT_NE(d, nullptr);
  const plist::Array* links = d->array("customQuickLinks");
  ASSERT_NE(links, nullptr);
  std::vector<std::string> stored;
  for (const auto& v : *links)
    if (const auto* p = v.get<std::string>()) stored.push_back(*p);
  EXPECT_NE(std::find(stored.begin(), stored.end(), projects), stored.end());
  EXPECT_EQ(d->string("filterValue"), "ynnnnnnnnnn");
  EXPECT_EQ(d->string("currentFolder"), projects);
}

// The preview library loaded by the program from lib/: the space bar's call
// shows the two selected pictures in its window, the first one's picture at
// its own proportions, and closes it again; the program quits cleanly.
TEST_F(DossimoWindowTest, ThePreviewWindowShowsTheSelectedPictures) {
  const std::string lib = env.myDossimoFolder().substr(sandbox.root().size() + 1);
  writePictures(sandbox, lib, 3);
  start();
  const QJsonArray items = state()["items"].toArray();  // in cell order
  ASSERT_EQ(items.size(), 3);
  ASSERT_EQ(hook({"cellclick", "0"}), "ran");
  ASSERT_EQ(hook({"cellclick", "1", "shift"}), "ran");
  ASSERT_EQ(hook({"preview"}), "ran");
  const QJsonObject preview = state()["preview"].toObject();
  ASSERT_TRUE(preview["shown"].toBool()) << "no preview library in lib/?";
  const QJsonArray paths = preview["paths"].toArray();
  ASSERT_EQ(paths.size(), 2);
  EXPECT_EQ(paths[0].toString(), items[0].toString());
  EXPECT_EQ(paths[1].toString(), items[1].toString());
  EXPECT_EQ(preview["index"].toInt(), 0);
  const QJsonObject picture = preview["picture"].toObject();
  ASSERT_GT(picture["height"].toInt(), 0);
  EXPECT_NEAR(double(picture["width"].toInt()) / picture["height"].toInt(), 64.0 / 48.0, 0.03);
  ASSERT_EQ(hook({"preview"}), "ran");
  EXPECT_FALSE(state()["preview"].toObject()["shown"].toBool());
  EXPECT_EQ(quit(), 0);
}

// Where the user acted decides what the Edit menu's and the context menu's
// commands act on: after a click in the folder tree or on a quick link, a
// click in the grid makes them act on the grid's selection; the tree's own
// context menu acts on its folder, and deleting a folder asks first (here
// once cancelled, once confirmed).
TEST_F(DossimoWindowTest, CommandsActOnTheGridsSelectionOnceTheGridIsUsed) {
  // A folder of the tree (under the desktop), not the one shown at start.
  const std::string rel = "home/Desktop/Library";
  const std::string lib = sandbox.path(rel);
  writePictures(sandbox, rel, 4);
  sandbox.write(rel + "/Sub/inner.txt", "kept with its folder");
  sandbox.write("alerts", "0\n1\n");
  start();
  ASSERT_EQ(hook({"treeclick", lib}), "ran");
  const std::string sub = lib + "/Sub";
  const auto exists = [](const std::string& p) { return suite::files::exists(p); };
  const auto firstShown = [&] { return state()["items"].toArray().first().toString().toStdString(); };
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> steps;  // each answers "ran"
    std::function<void(const std::string& first)> check;  // given the first cell's file before the steps
  };
  const Case cases[] = {
      {"tree click, grid click, Edit > Delete",
       {{"treeclick", lib}, {"cellclick", "0"}, {"menu", "deleteFiles:"}},
       [&](const std::string& first) { EXPECT_FALSE(exists(first)); }},
      {"tree click, grid click, Edit > Rename",
       {{"treeclick", lib}, {"cellclick", "0"}, {"menu", "rename:"}, {"gridedit", "renamed.png"}},
       [&](const std::string& first) {
         EXPECT_FALSE(exists(first));
         EXPECT_TRUE(exists(lib + "/renamed.png"));
       }},
      {"tree click, grid click, File > Properties",
       {{"treeclick", lib}, {"cellclick", "0"}, {"dialog", "commentField=from the grid", "okButton"}, {"menu", "properties:"}},
       [&](const std::string& first) {
         EXPECT_EQ(DsFileComment::spotlightCommentAtPath(first), "from the grid");
         EXPECT_EQ(DsFileComment::spotlightCommentAtPath(lib), "");
       }},
      {"tree click, the cell's context menu > Delete",
       {{"treeclick", lib}, {"cellmenu", "0", "deleteFiles:"}},
       [&](const std::string& first) { EXPECT_FALSE(exists(first)); }},
      {"quick link click, grid click, Edit > Delete",
       {{"quicklink", lib}, {"linkclick", "LIB"}, {"cellclick", "0"}, {"menu", "deleteFiles:"}},
       [&](const std::string& first) { EXPECT_FALSE(exists(first)); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(hook({"idle"}), "idle");
    const std::string first = firstShown();
    ASSERT_FALSE(first.empty());
    for (std::vector<std::string> step : k.steps) {
      if (step[0] == "linkclick") {
        const QJsonArray links = state()["quickLinks"].toArray();
        for (qsizetype i = 0; i < links.size(); ++i)
          if (links[i].toString().toStdString() == lib) step[1] = std::to_string(i);
      }
      const std::string answer = hook(step);
      EXPECT_TRUE(answer == "ran" || answer == "queued") << step[0] << ": " << answer;
    }
    ASSERT_EQ(hook({"idle"}), "idle");
    k.check(first);
    EXPECT_EQ(state()["folder"].toString().toStdString(), lib);
    EXPECT_TRUE(exists(lib)) << "the folder shown stays";
    EXPECT_TRUE(exists(sub + "/inner.txt")) << "the folder beside the documents stays";
  }
  // The tree's own context menu acts on its folder; the delete asks first.
  ASSERT_EQ(hook({"treerow", sub}), "ran");
  ASSERT_EQ(hook({"treemenu", "doDelete"}), "ran");
  EXPECT_TRUE(exists(sub + "/inner.txt")) << "cancelled";
  ASSERT_EQ(hook({"treerow", sub}), "ran");
  ASSERT_EQ(hook({"treemenu", "doDelete"}), "ran");
  EXPECT_FALSE(exists(sub));
  EXPECT_EQ(suite::test::readAll(sandbox.path("alerts.log")),
            " |DeleteFolderConfirmMessage\n |DeleteFolderConfirmMessage\n");
  EXPECT_EQ(quit(), 0);
}

// A folder shown empty lists the files added to it by another program, of a
// format it did not hold, without any command (the folder watch), and
// forgets a removed one; File > Refresh reads it again.
TEST_F(DossimoWindowTest, AnEmptyShownFolderListsFilesAddedLater) {
  const std::string lib = env.myDossimoFolder();
  suite::files::makeFolders(lib);
  start();
  ASSERT_EQ(state()["folder"].toString().toStdString(), lib);
  ASSERT_TRUE(state()["items"].toArray().isEmpty());
  const auto listedWithin = [&](std::size_t count, std::chrono::seconds limit) {
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < limit) {
      if (static_cast<std::size_t>(state()["items"].toArray().size()) == count)
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1.0;
  };
  writePictures(sandbox, lib.substr(sandbox.root().size() + 1), 1);
  const double added = listedWithin(1, std::chrono::seconds(30));
  EXPECT_GE(added, 0) << "the new picture is never listed";
  RecordProperty("listed after (s)", std::to_string(added));
  sandbox.write(lib.substr(sandbox.root().size() + 1) + "/note.txt", "a second format");
  EXPECT_GE(listedWithin(2, std::chrono::seconds(30)), 0) << "a file of another format is never listed";
  std::remove((lib + "/note.txt").c_str());
  EXPECT_GE(listedWithin(1, std::chrono::seconds(30)), 0) << "a removed file stays listed";
  ASSERT_EQ(hook({"menu", "refresh:"}), "ran");
  EXPECT_EQ(state()["items"].toArray().size(), 1);
  EXPECT_EQ(quit(), 0);
}

// The folder tree selects the folder the content area shows, also when the
// home lies below hidden folders (the test's home is under the temporary
// folder, which the tree hides at the top of "/"): at start, after a quick
// link, and after a change on disk in a folder the tree has open, which
// leaves the shown folder where it is.
TEST_F(DossimoWindowTest, TheTreeFollowsTheShownFolderBelowHiddenFolders) {
  const std::string pictures = sandbox.path("home/Pictures");
  suite::files::makeFolders(pictures);
  start();
  const auto selectedRows = [&] {
    std::vector<std::string> out;
    for (const QJsonValue& row : state()["treeRows"].toArray())
      if (row.toObject()["selected"].toBool()) out.push_back(row.toObject()["path"].toString().toStdString());
    return out;
  };
  const std::string myDossimo = env.myDossimoFolder();
  EXPECT_EQ(state()["folder"].toString().toStdString(), myDossimo);
  EXPECT_EQ(selectedRows(), std::vector<std::string>{myDossimo});

  int row = -1;
  const QJsonArray links = state()["quickLinks"].toArray();
  for (qsizetype i = 0; i < links.size(); ++i)
    if (links[i].toString().toStdString() == pictures) row = static_cast<int>(i);
  ASSERT_GE(row, 0) << "no quick link to the pictures folder";
  ASSERT_EQ(hook({"linkclick", std::to_string(row)}), "ran");
  ASSERT_EQ(hook({"idle"}), "idle");
  EXPECT_EQ(state()["folder"].toString().toStdString(), pictures);
  EXPECT_EQ(selectedRows(), std::vector<std::string>{pictures});

  // A folder made beside it: the tree reads its open folder again, and the
  // content area stays on the folder shown.
  suite::files::makeFolders(sandbox.path("home/Made Later"));
  const auto t0 = std::chrono::steady_clock::now();
  bool listed = false;
  while (!listed && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(30)) {
    for (const QJsonValue& r : state()["treeRows"].toArray())
      listed = listed || r.toObject()["path"].toString().toStdString() == sandbox.path("home/Made Later");
    if (!listed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(listed) << "the new folder never shows in the open tree";
  ASSERT_EQ(hook({"idle"}), "idle");
  EXPECT_EQ(state()["folder"].toString().toStdString(), pictures);
  EXPECT_EQ(selectedRows(), std::vector<std::string>{pictures});
  EXPECT_EQ(quit(), 0);
}

// The recognition panel's indicator moves while the helper reads, yet is
// redrawn only once a step: the toolkit's own busy bar is redrawn every
// frame (a trip to the display server each time, on the window thread, for
// as long as the recognition runs).
TEST_F(DossimoWindowTest, TheRecognitionPanelsIndicatorIsRedrawnOnceAStepNotEveryFrame) {
  // The indicator's step, and the steps watched: long enough to tell a bar
  // redrawn 30 to 60 times a second from one redrawn twice a second.
  constexpr int kStepMs = 500;
  constexpr int kStepsWatched = 4;
  // The show's own late paints (expose, layout) beside one a step.
  constexpr int kShowPaints = 3;
  start();
  ASSERT_EQ(hook({"ocrpanel"}), "ran");
  const std::string paints = hook({"paints", "OCRIndicator", std::to_string(kStepMs * kStepsWatched)});
  ASSERT_FALSE(paints.empty()) << "no indicator in the panel";
  const int count = std::stoi(paints);
  RecordProperty("indicatorPaints", paints);
  EXPECT_GE(count, 1) << "the indicator does not move";
  EXPECT_LE(count, kStepsWatched + kShowPaints) << "redrawn more often than it steps";
}
