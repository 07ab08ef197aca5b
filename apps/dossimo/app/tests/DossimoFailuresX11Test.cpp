// What a user meets in the real Dossimo under a private X server when a
// command cannot do its work, and where the files a delete throws away end
// up. Keys and clicks are real; each alert is grabbed for a person to look
// at, and its words are read from the program's log, where every alert
// shown is noted when SUITE_DEBUG asks for the log.
//
// - Save as PDF onto a full disk: the program runs under a file-size limit,
//   so every write past it fails as on a full disk. The alert names the
//   PDF and the reason; the old PDF of that name stays as it was.
// - Move to Trash in a read-only folder: the alert names the file and the
//   reason; the file stays, and neither the program's undo store nor the
//   desktop Trash gets a copy of it.
// - A delete, then a quit: the desktop Trash lists the file under its own
//   folder and the time of the delete, not of the quit. The same when the
//   program was killed after the delete and started again.
#include "tools/realkeys/RealKeys.h"

#include "tools/testkit/Grab.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

namespace realkeys {
namespace {

namespace fs = std::filesystem;
using suite::test::windowNamed;
using suite::test::windowOf;

// The file-size limit of the full-disk run, and a picture whose PDF cannot
// fit under it (a noisy photograph, which no encoder shrinks much).
constexpr std::uintmax_t kFileSizeLimit = 1u << 20;
constexpr int kBigPhotoWidth = 2400, kBigPhotoHeight = 1800;
// A plain band down the picture's left side, for the test to find its cell.
constexpr int kBandWidth = 600;
const QColor kBand(40, 180, 60);
// How long a loaded machine may take to show an alert, take a key or quit.
constexpr auto kAlertWait = 60s;
constexpr auto kKeyTaken = 5s;
constexpr auto kReadyWait = 20s;
constexpr auto kQuitWait = 30s;
// How long the test waits between the delete and the quit (or the kill), so
// that a date taken then is told apart from the delete's.
constexpr auto kDeleteToQuit = 4s;
// How the log notes an alert of a failure.
constexpr std::string_view kAlertNoted = "alert: ";

bool writeBigPhoto(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  QImage image(kBigPhotoWidth, kBigPhotoHeight, QImage::Format_RGB32);
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> noise(0, 255);
  for (int y = 0; y < kBigPhotoHeight; ++y)
    for (int x = 0; x < kBigPhotoWidth; ++x)
      image.setPixel(x, y, x < kBandWidth ? kBand.rgb() : qRgb(noise(rng), noise(rng), noise(rng)));
  return image.save(QString::fromStdString(path), "JPEG", 95);
}

// The entries of a folder, hidden ones too ("" when it is missing).
std::set<std::string> entries(const std::string& folder) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) out.insert(e.path().filename().string());
  return out;
}

// The entries of a folder that stand for files the user had: the undo
// store keeps its own record of where they came from beside them.
std::set<std::string> keptFiles(const std::string& folder) {
  std::set<std::string> out = entries(folder);
  out.erase(".ds9origins.plist");
  return out;
}

// %XX escapes undone, as the Trash's Path key is written.
std::string percentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A desktop Trash entry's facts, read from its info file as a file manager
// reads them.
struct TrashFacts {
  bool found = false;
  std::string path;
  std::string dateText;
  std::time_t deletedAt = 0;
};

TrashFacts trashFacts(const std::string& info) {
  TrashFacts facts;
  std::istringstream in(suite::test::readAll(info));
  std::string line;
  if (!std::getline(in, line) || line != "[Trash Info]") return facts;
  while (std::getline(in, line)) {
    if (line.rfind("Path=", 0) == 0) facts.path = percentDecoded(line.substr(5));
    if (line.rfind("DeletionDate=", 0) == 0) facts.dateText = line.substr(13);
  }
  std::tm local{};
  local.tm_isdst = -1;
  if (::strptime(facts.dateText.c_str(), "%Y-%m-%dT%H:%M:%S", &local) == nullptr) return facts;
  facts.deletedAt = std::mktime(&local);
  facts.found = !facts.path.empty();
  return facts;
}

class DossimoFailures : public RealKeysTest {
 protected:
  std::string folder() const { return sandbox.home() + "/Documents/My Dossimo"; }
  std::string undoStore() const { return sandbox.home() + "/.config/Ds9Trash"; }
  std::string desktopTrash() const { return sandbox.home() + "/.local/share/Trash"; }
  std::string dossimo() const { return suite::test::buildDir() + "/bin/Dossimo"; }

  void TearDown() override {
    // The sandbox is removed as a whole: its folders must be open again.
    std::error_code ec;
    fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, ec);
    RealKeysTest::TearDown();
  }

  // Starts the program (with `args` before it, a program that runs it) and
  // answers an alert about the last run having ended abnormally, which a
  // restart after a kill shows before the window; the main window's id.
  std::string startDossimo(const std::string& via, const std::vector<std::string>& args) {
    program = session->launch(via, args, {{"SUITE_DEBUG", "1"}});
    if (!program) return {};
    suite::test::waitUntil(
        [&] {
          if (!session->windows(windowNamed("^Dossimo$")).empty()) return true;
          for (const std::string& w : session->windows(windowOf(program)))
            if (session->isShownWindow(w) && session->windowName(w) != "Dossimo") {
              session->activate(w);
              session->key("Return");
            }
          return false;
        },
        kAlertWait, 200ms);
    window = session->waitForWindow(windowNamed("^Dossimo$"), kReadyWait);
    if (window.empty() || !session->activate(window)) return {};
    return window;
  }
  std::string startPlain() { return startDossimo(dossimo(), {}); }

  // The program under the file-size limit, its writes past the limit failing
  // rather than ending it (the signal they raise is ignored, as a shell's
  // ulimit leaves it).
  std::string startUnderSizeLimit() {
    return startDossimo("/bin/sh", {"-c",
                                    "trap '' XFSZ; exec prlimit --fsize=" + std::to_string(kFileSizeLimit) +
                                        " -- \"$0\"",
                                    dossimo()});
  }

  // The program bound by the folders' modes as an ordinary user is. The
  // super-user passes every permission check through three capabilities
  // (overriding the modes, reading any folder, acting as any file's owner);
  // run as root, the program gets none of them and, owning the sandbox,
  // meets the modes the owner's bits give. Any other user meets them anyway.
  std::string startBoundByModes() {
    if (::geteuid() != 0) return startPlain();
    return startDossimo("/usr/bin/setpriv",
                        {"--bounding-set=-dac_override,-dac_read_search,-fowner", "--", dossimo()});
  }

  // The alert of a failure ("Could not …"), grabbed, its words as the log
  // noted them, then closed with Return. Its words, or what went wrong.
  std::string failureAlert(const std::string& grabName) {
    const std::string alert = session->waitForWindow(windowNamed("^Could not "), kAlertWait);
    if (alert.empty()) {
      std::string shown;
      for (const std::string& w : session->windows(windowOf(program))) shown += " \"" + session->windowName(w) + "\"";
      return "no alert; the windows:" + shown;
    }
    grab(grabName);
    std::string text;
    suite::test::waitUntil(
        [&] {
          const std::string log = session->errorOutput(program);
          const std::size_t at = log.find(kAlertNoted);
          if (at == std::string::npos) return false;
          text = log.substr(at + kAlertNoted.size(), log.find('\n', at) - at - kAlertNoted.size());
          return true;
        },
        kReadyWait, 200ms);
    const bool closed = suite::test::waitUntil(
        [&] {
          session->activate(alert);
          session->key("Return");
          return suite::test::waitUntil(
              [&] {
                const auto left = session->windows(windowOf(program));
                return std::find(left.begin(), left.end(), alert) == left.end();
              },
              kKeyTaken, 200ms);
        },
        kReadyWait, 0ms);
    if (!closed) return "the alert stayed: " + text;
    return text;
  }

  void quit() {
    session->activate(window);
    press("ctrl+q");
    ASSERT_TRUE(session->waitForExit(program, kQuitWait).has_value()) << "the program did not quit";
  }

  // Selects the cell whose picture is of `colour` and presses Delete; the
  // moment of the key.
  std::chrono::system_clock::time_point deleteCellOf(const QColor& colour) {
    const QRect cell = waitForColour(colour);
    EXPECT_FALSE(cell.isEmpty()) << "the picture never showed";
    clickAt(cell);
    const auto at = std::chrono::system_clock::now();
    press("Delete");
    return at;
  }

  // The desktop Trash holds `name` (with these bytes), listed under
  // `original` and dated within the delete: from the second the key was
  // pressed in (the date is written to the second) to that of the moment
  // the test saw the file go.
  void expectInTheTrash(const std::string& name, const std::string& bytes, const std::string& original,
                        std::chrono::system_clock::time_point pressedAt, std::chrono::system_clock::time_point goneAt) {
    const std::string info = desktopTrash() + "/info/" + name + ".trashinfo";
    ASSERT_TRUE(suite::test::waitUntil([&] { return fs::exists(info); }, kReadyWait))
        << "not in the Trash; its entries: " << entries(desktopTrash() + "/files").size();
    EXPECT_EQ(suite::test::readAll(desktopTrash() + "/files/" + name), bytes);
    const TrashFacts facts = trashFacts(info);
    ASSERT_TRUE(facts.found) << suite::test::readAll(info);
    EXPECT_EQ(facts.path, original);
    const auto at = std::chrono::system_clock::from_time_t(facts.deletedAt);
    const auto pressedSecond = std::chrono::floor<std::chrono::seconds>(pressedAt);
    const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    // The program dates its record a moment after the file moved.
    const auto goneSecond = std::chrono::ceil<std::chrono::seconds>(goneAt);
    EXPECT_TRUE(at >= pressedSecond && at <= goneSecond)
        << "DeletionDate=" << facts.dateText << ": " << ms(at - pressedAt) << " ms from the key, the file gone "
        << ms(goneAt - pressedAt) << " ms after it";
  }
};

TEST_F(DossimoFailures, SaveAsPDFOntoAFullDiskShowsItsAlertAndKeepsTheOldPDF) {
  const std::string photo = folder() + "/beach.jpg";
  ASSERT_TRUE(writeBigPhoto(photo));
  ASSERT_GT(fs::file_size(photo), 2 * kFileSizeLimit) << "the picture's PDF could fit";
  const std::string pdf = sandbox.write("home/Documents/My Dossimo/beach.pdf", "OLD");
  const auto before = entries(folder());
  ASSERT_FALSE(startUnderSizeLimit().empty()) << session->errorOutput(program);
  const QRect cell = waitForColour(kBand, 60s);
  ASSERT_FALSE(cell.isEmpty()) << "the picture never showed";
  ASSERT_TRUE(clickAt(cell));
  // File: New Folder, Properties, Save As, Save as PDF.
  openMenu(1);
  for (int i = 0; i < 3; ++i) press("Down");
  press("Return");
  const std::string panel = session->waitForWindow(windowNamed("^Save"), 30s);
  ASSERT_FALSE(panel.empty()) << "no save panel";
  press("ctrl+a");
  ASSERT_TRUE(session->type("beach.pdf"));
  press("Return");
  // The panel asks whether the old PDF is to be replaced: Yes.
  ASSERT_TRUE(suite::test::waitUntil(
      [&] {
        for (const std::string& w : session->windows(windowOf(program)))
          if (w != panel && w != window && session->isShownWindow(w) &&
              session->windowName(w).rfind("Could not ", 0) != 0) {
            session->activate(w);
            session->key("y");
          }
        return session->windows(windowNamed("^Save")).empty() ||
               !session->windows(windowNamed("^Could not ")).empty();
      },
      kReadyWait, 300ms))
      << "the panel stayed";
  const std::string text = failureAlert("full-disk-alert");
  EXPECT_NE(text.find("Could not save \u201cbeach.pdf\u201d as PDF."), std::string::npos) << text;
  // The reason the system gives for a write past the limit.
  EXPECT_NE(text.find(std::strerror(EFBIG)), std::string::npos) << text;
  EXPECT_EQ(suite::test::readAll(pdf), "OLD");
  EXPECT_EQ(entries(folder()), before) << "a half-written file was left";
  quit();
  EXPECT_TRUE(keptFiles(undoStore()).empty());
}

TEST_F(DossimoFailures, MoveToTrashInAReadOnlyFolderShowsItsAlertAndLeavesNoCopy) {
  ASSERT_TRUE(writePicture(folder() + "/beach.png", kBand));
  const std::string bytes = suite::test::readAll(folder() + "/beach.png");
  ASSERT_EQ(::chmod(folder().c_str(), 0555), 0);
  ASSERT_FALSE(startBoundByModes().empty()) << session->errorOutput(program);
  deleteCellOf(kBand);
  const std::string text = failureAlert("read-only-alert");
  EXPECT_NE(text.find("Could not move \u201cbeach.png\u201d to the Trash."), std::string::npos) << text;
  EXPECT_NE(text.find("You do not have permission to use this file or folder."), std::string::npos) << text;
  EXPECT_EQ(suite::test::readAll(folder() + "/beach.png"), bytes);
  EXPECT_TRUE(keptFiles(undoStore()).empty()) << "a copy waits in the undo store";
  quit();
  EXPECT_EQ(suite::test::readAll(folder() + "/beach.png"), bytes);
  EXPECT_TRUE(keptFiles(undoStore()).empty());
  EXPECT_TRUE(entries(desktopTrash() + "/files").empty()) << "a copy reached the Trash";
}

TEST_F(DossimoFailures, ADeleteReachesTheTrashWithItsFolderAndTimeAtTheQuit) {
  ASSERT_TRUE(writePicture(folder() + "/beach.png", kBand));
  const std::string bytes = suite::test::readAll(folder() + "/beach.png");
  ASSERT_FALSE(startPlain().empty()) << session->errorOutput(program);
  const auto pressedAt = deleteCellOf(kBand);
  ASSERT_TRUE(suite::test::waitUntil([&] { return !fs::exists(folder() + "/beach.png"); }, kReadyWait));
  const auto goneAt = std::chrono::system_clock::now();
  std::this_thread::sleep_for(kDeleteToQuit);
  quit();
  expectInTheTrash("beach.png", bytes, folder() + "/beach.png", pressedAt, goneAt);
  EXPECT_TRUE(keptFiles(undoStore()).empty());
}

TEST_F(DossimoFailures, ADeleteBeforeAKillReachesTheTrashWithTheSameFactsAtTheNextStart) {
  ASSERT_TRUE(writePicture(folder() + "/beach.png", kBand));
  const std::string bytes = suite::test::readAll(folder() + "/beach.png");
  ASSERT_FALSE(startPlain().empty()) << session->errorOutput(program);
  const auto pressedAt = deleteCellOf(kBand);
  ASSERT_TRUE(suite::test::waitUntil([&] { return keptFiles(undoStore()) == std::set<std::string>{"beach.png"}; },
                                     kReadyWait))
      << "the undo store holds " << keptFiles(undoStore()).size() << " entries";
  const auto goneAt = std::chrono::system_clock::now();
  std::this_thread::sleep_for(kDeleteToQuit);
  ASSERT_EQ(::kill(program, SIGKILL), 0);
  ASSERT_TRUE(session->waitForExit(program, kQuitWait).has_value());
  EXPECT_FALSE(fs::exists(desktopTrash() + "/info/beach.png.trashinfo"));
  ASSERT_FALSE(startPlain().empty()) << session->errorOutput(program);
  expectInTheTrash("beach.png", bytes, folder() + "/beach.png", pressedAt, goneAt);
  EXPECT_FALSE(fs::exists(folder() + "/beach.png"));
  quit();
  EXPECT_TRUE(keptFiles(undoStore()).empty());
}

}  // namespace
}  // namespace realkeys
