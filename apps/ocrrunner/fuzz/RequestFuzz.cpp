// Arbitrary bytes decoded as an event and handed to each of the helper's
// eleven handlers, with the engine absent and nothing sent or opened: the
// requests' readers must take any tree of items without harm.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/ocrrunnerController.h"
#include "platform/events/Codec.h"
#include "platform/events/RunLoop.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

suite::events::RunLoop* loop = nullptr;
ocrrunnerController* controller = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Everything the handlers write stays in a private home.
  std::string home = "/tmp/ocrrunner-fuzz-XXXXXX";
  if (!::mkdtemp(home.data())) std::abort();
  static const std::string made = home;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  });
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
  ocrrunner::setOCRLogSink([](std::string_view) {});
  static auto theLoop = std::make_unique<suite::events::RunLoop>();
  static auto theController = std::make_unique<ocrrunnerController>(*theLoop, [] {});
  loop = theLoop.get();
  controller = theController.get();
  OCRQXController& qx = *controller->tempQXController;
  qx.engine.setPath(home + "/no-engine.so");
  qx.sendAnswer = [](const suite::events::AppleEvent&) { return OSErr(noErr); };
  qx.openWith = [](const std::string&, const std::string&) { return true; };
  controller->openWorkflow = [](const suite::events::Descriptor& request) { (void)request.describe(); };
  controller->clientRuns = [] { return true; };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!controller) LLVMFuzzerInitialize(nullptr, nullptr);
  suite::events::Frame frame;
  if (suite::events::Codec::decodeBody({data, size}, frame) != noErr) return 0;
  const suite::events::AppleEvent& event = frame.event;
  ocrrunnerController& c = *controller;
  c.handleAppleEventFromVistrelToOCR(event);
  c.handleAppleEventToDeSkew(event);
  c.handleAppleEventFromTriglyToOCR(event);
  c.handleAppleEventFromDsToOCR(event);
  c.handleAppleEventFromVistrelToOCRForSaveAsPDF(event);
  c.handleAppleEventFromDsToOCRAndOpenWithSpecifiedApp(event);
  c.handleAppleEventFromVtToOCRAndOpenWithSpecifiedApp(event);
  c.handleAppleEventFromDsScanAndSave(event);
  c.handleAppleEventFromDsMergeToPDF(event);
  // 'OCRQ' and 'OPEN' only schedule their work: one turn of the loop runs it.
  c.handleAppleEventFromVistrelToQuit(event);
  c.handleAppleEventFromTriglyToDeskewOCRAndOpenWithSpecifiedApp(event);
  loop->runOnce(std::chrono::milliseconds(0));
  return 0;
}
