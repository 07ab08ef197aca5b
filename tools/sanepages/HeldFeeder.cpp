#include "tools/sanepages/HeldFeeder.h"

#include <filesystem>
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
  x.grab("panel-" + tag);
  const bool pressed = pressScanCancel(x, panel, click);
  std::this_thread::sleep_for(kCancelReachesLibrary);
  x.grab("stopping-" + tag);
  release();
  return x.waitForNoWindow(suite::test::windowNamed("^Scanning$"), kPanelEnds) && pressed;
}

std::map<std::string, std::string> HeldFeeder::environment() const {
  return {{"LD_LIBRARY_PATH", suite::test::buildDir() + "/sanepages"}};
}

bool pressScanCancel(const suite::test::X11Session& x, const std::string& panel, bool click) {
  if (click) {
    const suite::test::WindowGeometry g = x.geometry(panel);
    return x.clickIn(panel, g.width - kCancelFromRight, g.height - kCancelFromBottom);
  }
  return x.activate(panel) && x.key("Escape");
}

}  // namespace sanepages
