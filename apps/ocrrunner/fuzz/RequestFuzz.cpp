// Arbitrary bytes decoded as an event and handed to each of the helper's
// eleven handlers, with the engine absent and nothing sent or opened: the
// requests' readers must take any tree of items without harm. The viewer's
// request deletes only in the viewer's own folder; the others reach only
// events whose paths all lie in a private home.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/ocrrunnerController.h"
#include "platform/events/Codec.h"
#include "platform/events/RunLoop.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

suite::events::RunLoop* loop = nullptr;
ocrrunnerController* controller = nullptr;
std::string privateHome;

// The scan workflows copy, move and delete the files a request names: an
// event naming any absolute path outside the private home is not handed
// to the handlers that touch files, so no run harms the machine's own.
bool staysAtHome(const suite::events::Descriptor& d) {
  if (d.isList() || d.isRecord()) {
    for (std::size_t i = 1; i <= d.count(); ++i) {
      OSType keyword = 0;
      const suite::events::Descriptor* item = d.isList() ? d.item(i) : d.item(i, &keyword);
      if (item && !staysAtHome(*item)) return false;
    }
    return true;
  }
  const std::optional<std::string> text = d.asText();
  if (!text || text->find('/') == std::string::npos) return true;
  const std::string& t = *text;
  return t.rfind(privateHome + "/", 0) == 0 && t.find("/..") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Everything the handlers write stays in a private home.
  std::string home = "/tmp/ocrrunner-fuzz-XXXXXX";
  if (!::mkdtemp(home.data())) std::abort();
  static const std::string made = home;
  privateHome = home;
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
  if (staysAtHome(event.params)) {
    c.handleAppleEventToDeSkew(event);
    c.handleAppleEventFromTriglyToOCR(event);
    c.handleAppleEventFromDsToOCR(event);
    c.handleAppleEventFromVistrelToOCRForSaveAsPDF(event);
    c.handleAppleEventFromDsToOCRAndOpenWithSpecifiedApp(event);
    c.handleAppleEventFromVtToOCRAndOpenWithSpecifiedApp(event);
    c.handleAppleEventFromDsScanAndSave(event);
    c.handleAppleEventFromDsMergeToPDF(event);
  }
  // 'OCRQ' and 'OPEN' only schedule their work: one turn of the loop runs it.
  c.handleAppleEventFromVistrelToQuit(event);
  c.handleAppleEventFromTriglyToDeskewOCRAndOpenWithSpecifiedApp(event);
  loop->runOnce(std::chrono::milliseconds(0));
  return 0;
}
