#include "tools/sanepages/HeldFeeder.h"

#include "tools/sanepages/TextPages.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

namespace sanepages {

namespace {

// The Cancel button sits at the panel's bottom right.
constexpr int kCancelFromRight = 60;
constexpr int kCancelFromBottom = 25;
// Long enough for the cancel request to reach the library before the held
// page goes on, so that the page in hand is the last.
constexpr std::chrono::milliseconds kCancelReachesLibrary{500};
constexpr std::chrono::seconds kPanelEnds{60};

}  // namespace

HeldFeeder::HeldFeeder(const suite::test::Sandbox& sandbox, const GreyPages& pages) : sandbox_(sandbox) {
  ready_ = writeGreyPages(sandbox_.path("pages"), pages);
  sandbox_.write("sane/dll.conf", "suitepages\n");
}

void HeldFeeder::holdAt(int during, std::chrono::milliseconds pace) {
  // A gate of its own for every run, so that one run's leftovers open none.
  gate_ = "gate" + std::to_string(++runs_);
  std::string config = "folder " + sandbox_.path("pages") + "\nhold " + std::to_string(during) + " " +
                       sandbox_.path(gate_) + "\n";
  if (pace.count() > 0) config += "pace " + std::to_string(pace.count()) + "\n";
  sandbox_.write("sane/suitepages.conf", config);
}

bool HeldFeeder::waitUntilHeld(std::chrono::milliseconds timeout) const {
  return suite::test::waitUntil([&] { return std::filesystem::exists(sandbox_.path(gate_ + ".held")); }, timeout);
}

void HeldFeeder::release() const { sandbox_.write(gate_, "go"); }

bool HeldFeeder::cancelHeldPage(const suite::test::X11Session& x, const std::string& panel, bool click,
                                const std::string& tag) const {
  // The panel alone: a picture of the whole screen holds the X server, and
  // the window's answers the test times, for as long as it is copied out.
  x.grab("panel-" + tag, panel);
  const bool pressed = pressScanCancel(x, panel, click);
  std::this_thread::sleep_for(kCancelReachesLibrary);
  x.grab("stopping-" + tag, panel);
  release();
  return x.waitForNoWindow(suite::test::windowNamed("^Scanning$"), kPanelEnds) && pressed;
}

std::map<std::string, std::string> HeldFeeder::environment() const {
  return {{"LD_LIBRARY_PATH", suite::test::buildDir() + "/sanepages"}};
}

pid_t launchOnAFullDisk(suite::test::X11Session& x, const std::string& program, std::uintmax_t bytes,
                        const std::map<std::string, std::string>& env) {
  // The program's path goes as the shell's $0, never into the command's text.
  return x.launch("/bin/sh",
                  {"-c", "trap '' XFSZ; exec prlimit --fsize=" + std::to_string(bytes) + " -- \"$0\"",
                   suite::test::buildDir() + "/bin/" + program},
                  env);
}

pid_t processOfProgramInHome(const std::string& program, const std::string& home) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string want = "HOME=" + home;
  const fs::path exe = fs::weakly_canonical(program, ec);
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code linkError;
    if (fs::read_symlink(e.path() / "exe", linkError) != exe) continue;
    const std::string environment = suite::test::readAll((e.path() / "environ").string());
    for (std::size_t at = 0; at < environment.size();) {
      const std::size_t end = std::min(environment.find('\0', at), environment.size());
      if (environment.compare(at, end - at, want) == 0) return static_cast<pid_t>(std::stol(name));
      at = end + 1;
    }
  }
  return 0;
}

SearchablePdf readSearchablePdf(const std::string& pdf, int pages, const std::vector<std::string>& expected) {
  SearchablePdf out;
  std::istringstream images(suite::test::runProgram("/usr/bin/pdfimages", {"-list", pdf}).out);
  std::string line;
  // pdfimages -list: two header lines, then page ... x-ppi y-ppi size ratio.
  constexpr int kHeaderLines = 2;
  constexpr std::size_t kColumns = 14, kPage = 0, kXPpi = 12, kYPpi = 13;
  for (int n = 0; std::getline(images, line); ++n) {
    std::istringstream f(line);
    std::vector<std::string> cols;
    for (std::string c; f >> c;) cols.push_back(c);
    if (n >= kHeaderLines && cols.size() >= kColumns) out.pictures.push_back(cols[kPage] + ":" + cols[kXPpi] + "x" + cols[kYPpi]);
  }
  const std::string info = suite::test::runProgram("/usr/bin/pdfinfo", {"-f", "1", "-l", std::to_string(pages), pdf}).out;
  for (std::size_t at = info.find("612 x 792 pts"); at != std::string::npos; at = info.find("612 x 792 pts", at + 1))
    ++out.letterPages;
  out.wordsInOrder = wordsInOrder(expected, wordsOf(suite::test::runProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"}).out));
  return out;
}

std::vector<std::string> onePictureAt300PerPage(int pages) {
  std::vector<std::string> out;
  for (int p = 1; p <= pages; ++p) out.push_back(std::to_string(p) + ":300x300");
  return out;
}

bool pressScanCancel(const suite::test::X11Session& x, const std::string& panel, bool click) {
  if (click) {
    const suite::test::WindowGeometry g = x.geometry(panel);
    return x.clickIn(panel, g.width - kCancelFromRight, g.height - kCancelFromBottom);
  }
  return x.activate(panel) && x.key("Escape");
}

}  // namespace sanepages
