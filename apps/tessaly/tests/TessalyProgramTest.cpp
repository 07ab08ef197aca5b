// The program as a whole, offscreen in a private home: started by the library
// browser's "Print Photos with Tessaly" and on its own, driven through its
// test hooks.
#include "apps/dossimo/core/AppController.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/Grab.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Starts the built programs as separate processes and drives them with Apple events, then checks
// the JSON state they report, a window grab and the PDF files they print. A test first prepares
// the files to be read at start, spawns a program, waits until its signature is served and sends
// "idle" before other commands. "ran" answers a command that was carried out; "queued" answers one
// that stores a reply for a dialog, so it must come before the click that opens the dialog.
// TearDown ends what is still running, so that the next test does not reach an old copy under the
// same signature.
extern char** environ;

namespace ev = suite::events;
using namespace std::chrono_literals;
using namespace tessaly::test;

namespace {

// An upper limit for waiting, not a delay: the polling loops below return as soon as their
// condition holds.
constexpr auto kGenerous = std::chrono::seconds(60);
constexpr int kThumbBox = 84 - 2;  // a picture pane's inner width

class TessalyProgramTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() {
    suite::test::ensureApplication<QGuiApplication>();
  }
  // The variables are set in the test's own environment before anything is started, because
  // spawn() passes that environment on to the programs.
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("TESSALY_TEST_HOOKS", "1", 1);
    ::setenv("DOSSIMO_TEST_HOOKS", "1", 1);
    ::setenv("DOSSIMO_ALERT_SCRIPT", sandbox.write("alerts", "").c_str(), 1);
  }
  void TearDown() override {
    // The test for a positive pid matters: kill() with -1 would signal every process the user may
    // signal. The waitpid() after it collects the ended child, which would otherwise stay as a
    // zombie.
    for (pid_t* p : {&tessaly_, &dossimo_})
      if (*p > 0) {
        ::kill(*p, SIGKILL);
        ::waitpid(*p, nullptr, 0);
      }
    // A copy started by the browser is the browser's child: end it by name.
    for (const auto& running : suite::process::runningProcesses())
      if (running.name == "Tessaly" && running.pid > 0) ::kill(running.pid, SIGKILL);
    // A copy that the browser started is not a child of this process, so waitpid() cannot wait for
    // it; its signature is watched instead.
    suite::process::waitUntilGone(CTessalyApp::kSignature, 10s);
    ::unsetenv("TESSALY_TEST_HOOKS");
    ::unsetenv("DOSSIMO_TEST_HOOKS");
    ::unsetenv("DOSSIMO_ALERT_SCRIPT");
  }

  // posix_spawn() takes non-const argument strings but does not change them, hence the cast. A
  // failed start is recorded by the EXPECT and the test goes on, to stop at its own wait for the
  // signature.
  pid_t spawn(const std::string& name) {
    const std::string program = suite::test::buildDir() + "/bin/" + name;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
  }
  // Sends a command as a list of texts and waits for the reply. The code's array type admits only
  // literals of four characters and the closing zero. The timeout is in ticks of a sixtieth of a
  // second, so 60 * 60 is one minute. An error, or a reply without a direct object, gives an empty
  // string, which then fails the caller's comparison with "ran" or "idle".
  std::string hook(OSType signature, const char (&code)[5], const std::vector<std::string>& command) {
    ev::AppleEvent reply;
    const OSErr err = ev::sendEvent(ev::AppleEvent::make(ev::fourCC(code), signature, ev::textList(command)),
                                    ev::kAEWaitReply, 60 * 60, &reply);
    if (err != noErr || !reply.directObject()) return {};
    return reply.directObject()->asText().value_or("");
  }
  std::string tessaly(const std::vector<std::string>& command) {
    return hook(CTessalyApp::kSignature, "TsTH", command);
  }
  // Every call is a new round trip and gives a snapshot; a saved copy does not follow later
  // commands. If no reply comes, the object is empty and its lists read as empty.
  QJsonObject state() { return QJsonDocument::fromJson(QByteArray::fromStdString(tessaly({"state"}))).object(); }
  // A pane that is not found gives an empty object, which reads as text "", number 0 and false.
  static QJsonObject paneOf(const QJsonObject& window, int id) {
    for (const auto& p : window["panes"].toArray())
      if (p.toObject()["id"].toInt() == id) return p.toObject();
    return {};
  }
  // Whether the print list holds `size` pictures within a generous time.
  bool printListReaches(qsizetype size) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    // The list grows in the other process, so each pass asks for a new state. The size must match
    // exactly; a longer list keeps the loop waiting until the deadline.
    while (state()["printList"].toArray().size() != size) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  // Returns the exit status, or -1 when the program was ended by a signal or is still running at
  // the deadline. Once the child is collected its pid is set to -1 in the caller's variable,
  // because the system may give the number to another process and TearDown would then kill that
  // one. After a timeout the pid is kept, so TearDown can still end the child.
  int waitForExit(pid_t& pid) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

  // -1 means there is no child to end.
  pid_t tessaly_ = -1, dossimo_ = -1;
};

}  // namespace

TEST_F(TessalyProgramTest, TheBrowserHandsSevenPicturesOver) {
  // The browser's library folder.
  const std::string library = suite::files::joinPath(suite::files::documentsFolder(), "My Dossimo");
  std::vector<QImage> pictures;
  for (int i = 0; i < 7; ++i) {
    const std::string path = library + "/c" + std::to_string(1000 + i) + ".png";
    // The file and the picture kept in memory are made from the same size and colour, so
    // pictures[n] can later stand for what the program read from c<1000 + n>.png.
    writePicture(path, 120, 90, colourFor(i));
    pictures.push_back(picture(120, 90, colourFor(i)));
  }
  dossimo_ = spawn("Dossimo");
  ASSERT_TRUE(suite::process::waitUntilServing(AppController::kSignature, kGenerous));
  ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"idle"}), "idle");
  // The first cell is clicked plainly and the others with shift, so that all seven are selected
  // when the menu command runs.
  ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"cellclick", "0"}), "ran");
  for (int i = 1; i < 7; ++i)
    ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"cellclick", std::to_string(i), "shift"}), "ran");
  ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"menu", "tessaly:"}), "ran");

  // The browser started bin/Tessaly, which read the hand-off.
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  const QJsonObject s = state();
  ASSERT_EQ(s["printList"].toArray().size(), 7);
  const QJsonObject window = s["windows"].toArray().at(0).toObject();
  EXPECT_EQ(window["view"].toInt(), 128);
  // The window has fifteen copies fields, 500 to 514. Those with a picture start at one copy; the
  // rest are off and show 0. Pane 103 shows the sum, here 7.
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject field = paneOf(window, 500 + i);
    EXPECT_EQ(field["enabled"].toBool(), i < 7);
    EXPECT_EQ(field["text"].toString(), i < 7 ? "1" : "0");
  }
  EXPECT_EQ(paneOf(window, 103)["text"].toString(), "7");

  const std::string shot = sandbox.path("copies.png");
  ASSERT_EQ(tessaly({"grab", shot}), "ran");
  const QImage grab = QImage(QString::fromStdString(shot)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(grab.isNull());
  const QJsonArray listed = s["printList"].toArray();
  // The grab holds the menu bar above the panes.
  const int below = grab.height() - window["height"].toInt();
  double lowest = 1;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    // The picture in slot i, by its name c<1000 + n>.png.
    const QString path = listed.at(i).toObject()["path"].toString();
    // The order of the list is not taken for granted: "c1003.png" gives "1003" and so n = 3. A
    // name without a number gives 0, so n = -1000 fails the next line before it can be used as an
    // index.
    const int n = path.section('/', -1).mid(1, 4).toInt() - 1000;
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 7);
    // The thumbnail fills its pane's inner width, centred in the inner box.
    const int x = 106 + 105 * (i % 5) - 67 + 1, y = below + 178 + 138 * (i / 5) - 95 + 1;
    // Slot 6 is column 1 of row 1, so x = 106 + 105 - 67 + 1 = 145 and y = below + 178 + 138 - 95
    // + 1 = below + 222. The height in whole pixels is 90 * 82 / 120 = 61.
    const int h = 90 * kThumbBox / 120;
    const QImage expected = pictures[n].scaled(kThumbBox, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Places to try for the thumbnail's top left corner: two pixels to each side of the computed
    // one. With h = 61 the centring adds (88 - 61) / 2 = 13 to y.
    const QRect search(x - 2, y + (88 - h) / 2 - 2, 5, 5);
    const double r = suite::test::bestCorrelation(grab, expected, search);
    EXPECT_GE(r, 0.9);
    lowest = std::min(lowest, r);
  }
  std::printf("lowest thumbnail correlation %.3f\n", lowest);

  // The close box ends the program.
  ASSERT_EQ(tessaly({"close"}), "ran");
  EXPECT_TRUE(suite::process::waitUntilGone(CTessalyApp::kSignature, kGenerous));
}

TEST_F(TessalyProgramTest, CloseBoxEndsWithStatusZeroAndASecondStartEndsAtOnce) {
  // The hand-off has to be in place before the program starts, since it is read during the start.
  writeHandOff(handOffPath(), std::vector<std::string>{writePicture(sandbox.path("p.png"), 30, 20, Qt::red)});
  tessaly_ = spawn("Tessaly");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  // The second copy must find the first one running and leave with status 0. It has no fixture
  // member; if it did not end, TearDown would still find it by name. The state read afterwards
  // comes from the first copy, which must still have just its one window.
  pid_t second = spawn("Tessaly");
  EXPECT_EQ(waitForExit(second), 0);
  EXPECT_EQ(state()["windows"].toArray().size(), 1);
  ASSERT_EQ(tessaly({"close"}), "ran");
  EXPECT_EQ(waitForExit(tessaly_), 0);
}

TEST_F(TessalyProgramTest, WithoutAHandOffTheWindowIsEmpty) {
  tessaly_ = spawn("Tessaly");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  const QJsonObject s = state();
  // Starting without a hand-off is a normal start: the window opens with an empty list, a total of
  // 0 and its first field off.
  EXPECT_TRUE(s["printList"].toArray().isEmpty());
  const QJsonObject window = s["windows"].toArray().at(0).toObject();
  EXPECT_EQ(paneOf(window, 103)["text"].toString(), "0");
  EXPECT_FALSE(paneOf(window, 500)["enabled"].toBool());
  // Set all through its dialog, then Cancel: the program ends.
  ASSERT_EQ(tessaly({"pclick", "102"}), "ran");
  EXPECT_EQ(waitForExit(tessaly_), 0);
}

TEST_F(TessalyProgramTest, ADamagedLayoutIsLoggedAndEndsTheProgramWithoutACrash) {
  // A prefix like the build's, but with a damaged layout of the copies window.
  const std::string build = suite::test::buildDir(), prefix = sandbox.path("prefix");
  suite::files::makeFolders(prefix + "/share/Tessaly/Views");
  for (const char* dir : {"bin", "lib"}) ::symlink((build + "/" + dir).c_str(), (prefix + "/" + dir).c_str());
  // The share folder is rebuilt link by link with Tessaly left out, and the same is done inside
  // Tessaly for Views. These two must be real folders of the sandbox: through a link, the damaged
  // layout would be written into the build itself.
  for (const auto& entry : std::filesystem::directory_iterator(build + "/share"))
    if (entry.path().filename() != "Tessaly")
      ::symlink(entry.path().c_str(), (prefix + "/share/" + entry.path().filename().string()).c_str());
  for (const auto& entry : std::filesystem::directory_iterator(build + "/share/Tessaly"))
    if (entry.path().filename() != "Views")
      ::symlink(entry.path().c_str(), (prefix + "/share/Tessaly/" + entry.path().filename().string()).c_str());
  // The window line is cut short, with four numbers where a window line normally has five.
  sandbox.write("prefix/share/Tessaly/Views/128.layout", "WDsl 0 0 0 740\n");
  // The log goes to standard error when asked for.
  const auto run =
      suite::test::runProgram(build + "/bin/Tessaly", {}, {{"SUITE_PREFIX", prefix}, {"SUITE_DEBUG", "1"}}, kGenerous);
  // Signal 0 means that no signal ended the program, so the bad layout was handled and not run
  // into. The log must also name the view, so that the cause can be found.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.err.find("view 128"), std::string::npos) << run.err;
}

TEST_F(TessalyProgramTest, TheStyleChooserOpensThroughTheHooks) {
  tessaly_ = spawn("Tessaly");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  // Opens the chooser directly, without going through the copies window first.
  ASSERT_EQ(tessaly({"open", "138"}), "ran");
  QJsonObject chooser;
  for (const auto& w : state()["windows"].toArray())
    if (w.toObject()["view"].toInt() == 138) chooser = w.toObject();
  ASSERT_FALSE(chooser.isEmpty());
  // Category 1 of the shipped list: eleven layouts, the first chosen.
  EXPECT_EQ(paneOf(chooser, 1004)["max"].toInt(), 8);
  EXPECT_EQ(paneOf(chooser, 1020)["text"].toString(), "A4 1-up\r1x1");
  EXPECT_TRUE(paneOf(chooser, 1001)["enabled"].toBool());
  // Only the chooser goes away. The program must still be running, since the next line asks it for
  // its state.
  ASSERT_EQ(tessaly({"pclick", "1002"}), "ran");  // Cancel closes it
  for (const auto& w : state()["windows"].toArray()) EXPECT_NE(w.toObject()["view"].toInt(), 138);
}

namespace {

// The bounding box (pixels) of the pixels near `colour` inside `within`.
QRect colourBox(const QImage& page, const QColor& colour, const QRect& within) {
  // These start values lie outside any picture, so the first matching pixel sets all four edges,
  // and right stays -1 if none matches.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  // Clipped to the page, because a search area around a cell may reach over the paper's edge,
  // where there is no pixel to read.
  const QRect area = within.intersected(page.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = page.pixelColor(x, y);
      // The three channel differences are added up and may reach 40. For (220, 30, 30) a pixel
      // (230, 40, 35) differs by 25 and counts; one blended halfway into white differs by more
      // than 200 and does not.
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) > 40)
        continue;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  // The two corners are both inside the rectangle, so its right and bottom are the last matching
  // pixels. Without a match the result is a null rectangle, which callers test for.
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

// A new user's road: the browser hands five pictures over; picture 1 gets two
// copies; the chooser opens and A4 2 x 2 is picked; a title, a sixth picture
// from the chooser, the third removed; Print to a PDF file. Every picture of
// the page preview's pages prints within 0.5 mm of where the engine puts it.
TEST_F(TessalyProgramTest, FromTheBrowserToPrintedPages) {
  const std::string library = suite::files::joinPath(suite::files::documentsFolder(), "My Dossimo");
  // The colours are at least 150 apart when the channel differences are summed, so with
  // colourBox's limit of 40 no pixel can match two of them.
  const QColor colours[6] = {QColor(220, 30, 30), QColor(30, 160, 40), QColor(30, 60, 210),
                             QColor(230, 200, 20), QColor(200, 40, 200), QColor(20, 190, 200)};
  std::map<std::string, QColor> colourOf;
  // Writes a picture of one colour and notes the colour under its path, since the reported cells
  // name their picture by path.
  auto solid = [&](const std::string& path, int i) {
    suite::files::makeFolders(suite::files::parentPath(path));
    QImage img(120, 90, QImage::Format_RGB32);
    img.fill(colours[i]);
    EXPECT_TRUE(img.save(QString::fromStdString(path)));
    colourOf[path] = colours[i];
  };
  for (int i = 0; i < 5; ++i) solid(library + "/c" + std::to_string(1000 + i) + ".png", i);
  const std::string sixth = sandbox.path("more/sixth.png");
  solid(sixth, 5);

  dossimo_ = spawn("Dossimo");
  ASSERT_TRUE(suite::process::waitUntilServing(AppController::kSignature, kGenerous));
  ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"idle"}), "idle");
  ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"cellclick", "0"}), "ran");
  for (int i = 1; i < 5; ++i)
    ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"cellclick", std::to_string(i), "shift"}), "ran");
  ASSERT_EQ(hook(AppController::kSignature, "DsTH", {"menu", "tessaly:"}), "ran");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  ASSERT_EQ(state()["printList"].toArray().size(), 5);

  // Copies: two of the first picture, then OK.
  ASSERT_EQ(tessaly({"ptype", "500", "2"}), "ran");
  ASSERT_EQ(tessaly({"pclick", "100"}), "ran");
  // The chooser is open at once: the third layout of category 1 is A4 2 x 2.
  QJsonObject s = state();
  QJsonObject front;
  for (const auto& w : s["windows"].toArray())
    if (w.toObject()["visible"].toBool()) front = w.toObject();
  ASSERT_EQ(front["view"].toInt(), 138);
  // The slots are 1010 to 1012, so this is the third.
  ASSERT_EQ(tessaly({"pclick", "1012"}), "ran");
  ASSERT_EQ(tessaly({"pclick", "1001"}), "ran");
  s = state();
  ASSERT_TRUE(s.contains("layout"));
  EXPECT_EQ(s["layout"].toObject()["name"].toString(), "A4 4-up");
  QJsonObject window;
  for (const auto& w : s["windows"].toArray())
    if (w.toObject()["view"].toInt() == 131) window = w.toObject();
  ASSERT_TRUE(window["visible"].toBool());
  // The first picture twice and four others once make six cells; at four to a page that is two
  // pages.
  EXPECT_EQ(paneOf(window, 2004)["text"].toString(), "1/2");

  // A title, a sixth picture from the chooser, the third removed.
  ASSERT_EQ(tessaly({"pdialog", "type:10001=Holiday,click:900"}), "queued");
  ASSERT_EQ(tessaly({"pclick", "150"}), "ran");
  ASSERT_EQ(tessaly({"panel", "ok", sixth}), "queued");
  ASSERT_EQ(tessaly({"pclick", "2000"}), "ran");
  // The added picture is opened on a worker thread and joins the list when
  // it is ready.
  ASSERT_TRUE(printListReaches(6));
  // The picture panes count from 200, so 202 selects the third picture, which 2001 then removes.
  ASSERT_EQ(tessaly({"pclick", "202"}), "ran");
  ASSERT_EQ(tessaly({"pclick", "2001"}), "ran");
  // Taken after the last change to the list, this state supplies the expected cells for the
  // printed pages.
  s = state();
  ASSERT_EQ(s["printList"].toArray().size(), 5);
  EXPECT_EQ(s["layout"].toObject()["title"].toString(), "Holiday");

  // Print, the print dialog answered with a PDF file.
  const std::string pdf = sandbox.path("photos.pdf");
  ASSERT_EQ(tessaly({"printto", pdf}), "queued");
  ASSERT_EQ(tessaly({"pclick", "151"}), "ran");
  ASSERT_TRUE(suite::files::isRegularFile(pdf));
  const QJsonObject layout = s["layout"].toObject();
  const int pages = layout["totalPages"].toInt();
  const auto info = suite::test::runProgram("/usr/bin/pdfinfo", {pdf});
  // The label is six characters long; atoi() skips the spaces between it and the number.
  const auto at = info.out.find("Pages:");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::atoi(info.out.c_str() + at + 6), pages);

  // Cells are given in points, 72 to the inch. At 150 dpi a point is about 2.08 pixels, and a
  // millimetre is about 2.83 points.
  constexpr double kDpi = 150, kPxPerPt = kDpi / 72, kMM = 72 / 25.4;
  int checked = 0;
  double worst = 0;
  for (int page = 0; page < pages; ++page) {
    const std::string stem = sandbox.path("render" + std::to_string(page));
    // pdftoppm counts pages from 1 and the cells from 0, hence page + 1. With -singlefile the
    // output is named stem.png, without a page number added.
    const auto render = suite::test::runProgram(
        "/usr/bin/pdftoppm", {"-r", "150", "-f", std::to_string(page + 1), "-l", std::to_string(page + 1), "-png",
                              "-singlefile", pdf, stem});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    const QImage shot = QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    for (const auto& c : layout["cells"].toArray()) {
      const QJsonObject cell = c.toObject();
      if (cell["page"].toInt() != page || cell["path"].toString().isEmpty()) continue;
      SCOPED_TRACE(cell["path"].toString().toStdString());
      const QJsonArray r = cell["rect"].toArray();
      const double L = r[0].toDouble(), T = r[1].toDouble(), R = r[2].toDouble(), B = r[3].toDouble();
      // Fitted and centred, turned a quarter when the engine turns it.
      double w = cell["width"].toDouble(), h = cell["height"].toDouble();
      // The rotation counts quarter turns, so an odd number lays a 120 x 90 picture out as 90 x
      // 120.
      if (cell["rotation"].toInt() % 2) std::swap(w, h);
      // The smaller ratio keeps the whole picture inside the cell. In a cell of 400 x 260 points a
      // 120 x 90 picture gets min(3.33, 2.89), becomes about 347 x 260 and starts 26.7 points from
      // the left edge.
      const double scale = std::min((R - L) / w, (B - T) / h);
      const double bw = w * scale, bh = h * scale;
      const double bl = L + (R - L - bw) / 2, bt = T + (B - T - bh) / 2;
      // Searches 3 mm beyond the cell on each side, so that a picture printed slightly out of
      // place is measured there and not cut off at the cell's edge.
      const QRect search(static_cast<int>((L - 3 * kMM) * kPxPerPt), static_cast<int>((T - 3 * kMM) * kPxPerPt),
                         static_cast<int>((R - L + 6 * kMM) * kPxPerPt), static_cast<int>((B - T + 6 * kMM) * kPxPerPt));
      const auto colour = colourOf.find(cell["path"].toString().toStdString());
      ASSERT_NE(colour, colourOf.end());
      const QRect box = colourBox(shot, colour->second, search);
      ASSERT_FALSE(box.isNull());
      // Pairs of measured and expected edges, in points. The box's right and bottom are the last
      // pixels inside, so one is added to reach the outer edge: pixels 100 to 109 end at 110.
      const double edges[4][2] = {{box.left() / kPxPerPt, bl},
                                  {box.top() / kPxPerPt, bt},
                                  {(box.right() + 1) / kPxPerPt, bl + bw},
                                  {(box.bottom() + 1) / kPxPerPt, bt + bh}};
      for (const auto& e : edges) {
        EXPECT_NEAR(e[0], e[1], 0.5 * kMM);
        worst = std::max(worst, std::abs(e[0] - e[1]) / kMM);
      }
      ++checked;
    }
  }
  // Five pictures, the first with two copies, fill six cells. Without this check an empty cell
  // list would pass, as the loop would have measured nothing.
  EXPECT_GE(checked, 6);
  std::printf("%d cells on %d pages, largest edge distance %.2f mm\n", checked, pages, worst);
  ASSERT_EQ(tessaly({"close"}), "ran");
  EXPECT_TRUE(suite::process::waitUntilGone(CTessalyApp::kSignature, kGenerous));
}

TEST_F(TessalyProgramTest, CancellingTheFirstLayoutChooserEndsWithStatusZero) {
  writeHandOff(handOffPath(), std::vector<std::string>{writePicture(sandbox.path("p.png"), 30, 20, Qt::red)});
  tessaly_ = spawn("Tessaly");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  ASSERT_EQ(tessaly({"pclick", "100"}), "ran");  // copies OK: the layout window and its chooser
  bool chooserShown = false;
  // The chooser has to be visible, not merely present in the window list.
  for (const auto& w : state()["windows"].toArray())
    chooserShown = chooserShown || (w.toObject()["view"].toInt() == 138 && w.toObject()["visible"].toBool());
  ASSERT_TRUE(chooserShown);
  ASSERT_EQ(tessaly({"pclick", "1002"}), "ran");
  // No layout has been chosen yet, so there is nothing to go back to and Cancel here ends the
  // whole program.
  EXPECT_EQ(waitForExit(tessaly_), 0);
}

// A new user's options: the second picture turned three quarters, in the
// bottom-right corner of its cells, its name below; Cancel first changes
// nothing; then the same for every picture.
TEST_F(TessalyProgramTest, OptionsForOnePictureAndForAll) {
  const QColor colours[3] = {QColor(220, 30, 30), QColor(30, 160, 40), QColor(30, 60, 210)};
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    const std::string path = sandbox.path("pictures/pic" + std::to_string(i) + ".png");
    suite::files::makeFolders(suite::files::parentPath(path));
    QImage img(120, 90, QImage::Format_RGB32);
    img.fill(colours[i]);
    ASSERT_TRUE(img.save(QString::fromStdString(path)));
    paths.push_back(path);
  }
  writeHandOff(handOffPath(), paths);
  tessaly_ = spawn("Tessaly");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  ASSERT_EQ(tessaly({"pclick", "100"}), "ran");
  ASSERT_EQ(tessaly({"pclick", "1012"}), "ran");  // A4 4-up
  ASSERT_EQ(tessaly({"pclick", "1001"}), "ran");
  ASSERT_EQ(tessaly({"pclick", "201"}), "ran");  // the second picture
  // Joins the print list and the layout's cells into one text, so that a single comparison covers
  // every field. QJsonObject keeps its keys sorted, so equal content gives equal text.
  auto listOf = [&] {
    const QJsonObject s = state();
    return QJsonDocument(QJsonObject{{"list", s["printList"]}, {"cells", s["layout"].toObject()["cells"]}}).toJson();
  };
  const QByteArray before = listOf();
  // The picture may already be turned when the options open, so the expected rotation is counted
  // from this value and not from 0.
  const int rotation0 = state()["printList"].toArray().at(1).toObject()["rotation"].toInt();

  // Cancel: the print list as it was.
  ASSERT_EQ(tessaly({"pclick", "153"}), "ran");
  // Three quarter turns made in the options window, which 102 then discards.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(tessaly({"pclick", "214"}), "ran");
  ASSERT_EQ(tessaly({"pclick", "102"}), "ran");
  EXPECT_EQ(listOf(), before);

  // This picture.
  ASSERT_EQ(tessaly({"pclick", "153"}), "ran");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(tessaly({"pclick", "214"}), "ran");
  // The alignment buttons run from 250, for value 1 at the top left, to 258, for value 9 at the
  // bottom right; the centre is 5.
  ASSERT_EQ(tessaly({"pclick", "258"}), "ran");
  ASSERT_EQ(tessaly({"pclick", "10202"}), "ran");
  // OK asks whether the options go to one picture or to all: 10232 stands for this picture and
  // 10233 for all. The answer is queued before the OK click that opens the question.
  ASSERT_EQ(tessaly({"pdialog", "click:10232,click:900"}), "queued");
  ASSERT_EQ(tessaly({"pclick", "100"}), "ran");
  QJsonObject s = state();
  const QJsonArray list = s["printList"].toArray();
  // Quarter turns wrap at four: from 0 three turns give 3, from 1 they give 0.
  const int turned = (rotation0 + 3) % 4;
  EXPECT_EQ(list.at(1).toObject()["rotation"].toInt(), turned);
  EXPECT_EQ(list.at(1).toObject()["alignment"].toInt(), 9);
  EXPECT_EQ(list.at(1).toObject()["showName"].toInt(), 1);
  // The first picture still has the centre alignment, which shows that the options went to the
  // second one alone.
  EXPECT_EQ(list.at(0).toObject()["alignment"].toInt(), 5);
  EXPECT_FALSE(s["layout"].toObject()["autoRotation"].toBool());

  // Printed: the second picture in the bottom-right corner of its cell,
  // turned, its name below; the first still centred.
  const std::string pdf = sandbox.path("options.pdf");
  ASSERT_EQ(tessaly({"printto", pdf}), "queued");
  ASSERT_EQ(tessaly({"pclick", "151"}), "ran");
  const auto render = suite::test::runProgram("/usr/bin/pdftoppm", {"-r", "150", "-f", "1", "-l", "1", "-png", "-singlefile",
                                                                    pdf, sandbox.path("options")});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const QImage shot = QImage(QString::fromStdString(sandbox.path("options.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  constexpr double kPxPerPt = 150.0 / 72, kMM = 72 / 25.4;
  // Each picture has one copy, so cells 0 and 1 belong to the first and second picture. Their
  // rectangles come from the state read before printing.
  const QJsonArray cells = s["layout"].toObject()["cells"].toArray();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject cell = cells.at(i).toObject();
    const QJsonArray r = cell["rect"].toArray();
    const double L = r[0].toDouble(), T = r[1].toDouble(), R = r[2].toDouble(), B = r[3].toDouble();
    double w = 120, h = 90;
    if (cell["rotation"].toInt() % 2) std::swap(w, h);
    const double scale = std::min((R - L) / w, (B - T) / h), bw = w * scale, bh = h * scale;
    const QRect search(static_cast<int>((L - 3 * kMM) * kPxPerPt), static_cast<int>((T - 3 * kMM) * kPxPerPt),
                       static_cast<int>((R - L + 6 * kMM) * kPxPerPt), static_cast<int>((B - T + 6 * kMM) * kPxPerPt));
    const QRect box = colourBox(shot, colours[i], search);
    ASSERT_FALSE(box.isNull());
    // The second picture touches the right and bottom edges of its cell, so its corner is R - bw
    // and B - bh; the first keeps half of the spare room on each side. The name below the second
    // does not push it up from the cell's bottom.
    const double left = i == 1 ? R - bw : L + (R - L - bw) / 2, top = i == 1 ? B - bh : T + (B - T - bh) / 2;
    EXPECT_NEAR(box.left() / kPxPerPt, left, 0.5 * kMM);
    EXPECT_NEAR(box.top() / kPxPerPt, top, 0.5 * kMM);
    EXPECT_NEAR((box.right() + 1) / kPxPerPt, left + bw, 0.5 * kMM);
    EXPECT_NEAR((box.bottom() + 1) / kPxPerPt, top + bh, 0.5 * kMM);
  }
  EXPECT_EQ(cells.at(1).toObject()["rotation"].toInt(), turned);
  // The names are printed as text, so pdftotext can find them; "-" sends its output to standard
  // output. Only the second picture's name may appear.
  const auto words = suite::test::runProgram("/usr/bin/pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
  EXPECT_NE(words.out.find("pic1.png"), std::string::npos) << words.out;
  EXPECT_EQ(words.out.find("pic0.png"), std::string::npos);

  // All pictures: top left.
  ASSERT_EQ(tessaly({"pclick", "153"}), "ran");
  ASSERT_EQ(tessaly({"pclick", "250"}), "ran");
  ASSERT_EQ(tessaly({"pdialog", "click:10233,click:900"}), "queued");
  ASSERT_EQ(tessaly({"pclick", "100"}), "ran");
  // The second picture is included: its own alignment of 9 is replaced as well.
  for (const auto& p : state()["printList"].toArray()) EXPECT_EQ(p.toObject()["alignment"].toInt(), 1);
}

// The layout chooser opened on its own in the running program, on a layout
// list of its own: five layouts in category 1, three in category 0, none in
// category 2.
TEST_F(TessalyProgramTest, TheStyleChooserScrollsAndChangesCategory) {
  // One record for each layout, ended by a carriage return. It starts with the category and the
  // name, and the tests below rely on these two.
  std::string list;
  for (const char* name : {"L1", "L2", "L3", "L4", "L5"})
    list += std::string("1,") + name + ", 297, 210, 10, 10, 2, 2, 136, 92.5, 5, 5, 0, 0, 0\r";
  for (const char* name : {"S1", "S2", "S3"})
    list += std::string("0,") + name + ", 297, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r";
  // The list must be in the program's settings folder before the start. XDG_CONFIG_HOME, set next,
  // makes the sandbox's folder that place for the spawned program.
  sandbox.write("home/.config/TessalyUB Setting/INI Files/PAPER.LST", list);
  ::setenv("XDG_CONFIG_HOME", sandbox.path("home/.config").c_str(), 1);
  tessaly_ = spawn("Tessaly");
  ASSERT_TRUE(suite::process::waitUntilServing(CTessalyApp::kSignature, kGenerous));
  ASSERT_EQ(tessaly({"idle"}), "idle");
  ASSERT_EQ(tessaly({"open", "138"}), "ran");
  // Asks for the state on every call, so the checks see the window as it is after the latest
  // command. An empty object means that the chooser is not open.
  auto chooser = [&] {
    for (const auto& w : state()["windows"].toArray())
      if (w.toObject()["view"].toInt() == 138) return w.toObject();
    return QJsonObject();
  };
  // The label is the name, a carriage return and the grid; only the name is kept, so "L2\r2x2"
  // gives "L2".
  auto label = [&](int slot) { return paneOf(chooser(), 1020 + slot)["text"].toString().section('\r', 0, 0); };
  // Gives the first slot marked as selected, or -1 when none is.
  auto selected = [&] {
    for (int slot = 0; slot < 3; ++slot)
      if (paneOf(chooser(), 1010 + slot)["selected"].toBool()) return slot;
    return -1;
  };
  ASSERT_FALSE(chooser().isEmpty());
  // Five layouts with three in view leave two steps to scroll.
  EXPECT_EQ(paneOf(chooser(), 1004)["max"].toInt(), 2);
  // The second thumbnail selected, one step down: the same layout, now first.
  ASSERT_EQ(tessaly({"pclick", "1011"}), "ran");
  EXPECT_EQ(selected(), 1);
  ASSERT_EQ(tessaly({"part", "1004", "21"}), "ran");
  // The first index went from 0 to 1, so L2 moved from slot 1 to slot 0 and took the selection
  // with it.
  EXPECT_EQ(label(0), "L2");
  EXPECT_EQ(selected(), 0);
  // Category 0 (pop-up item 2): its first three, the first selected; three
  // layouts do not scroll.
  ASSERT_EQ(tessaly({"pvalue", "1003", "2"}), "ran");
  EXPECT_EQ(label(0), "S1");
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(paneOf(chooser(), 1004)["min"].toInt(), 0);
  EXPECT_EQ(paneOf(chooser(), 1004)["max"].toInt(), 0);
  ASSERT_EQ(tessaly({"part", "1004", "21"}), "ran");
  EXPECT_EQ(label(0), "S1");
  // An empty category (item 3): OK stays off.
  ASSERT_EQ(tessaly({"pvalue", "1003", "3"}), "ran");
  EXPECT_FALSE(paneOf(chooser(), 1001)["enabled"].toBool());
  EXPECT_EQ(label(0), "");
  // Back to category 0, Cancel: closed; reopened at the last category shown.
  ASSERT_EQ(tessaly({"pvalue", "1003", "2"}), "ran");
  ASSERT_EQ(tessaly({"pclick", "1002"}), "ran");
  EXPECT_TRUE(chooser().isEmpty());
  ASSERT_EQ(tessaly({"open", "138"}), "ran");
  // The category outlives the closed window: the new chooser starts at item 2 and not at the first
  // item.
  EXPECT_EQ(paneOf(chooser(), 1003)["value"].toInt(), 2);
  EXPECT_EQ(label(0), "S1");
}
