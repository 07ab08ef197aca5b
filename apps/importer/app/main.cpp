// ImportDsOldData: carries the library of an earlier version of the
// document manager into today's library and quits. Started with --helper
// (or as PpcDbImporter) it is the helper instead: it waits for one request,
// carries it out and quits.
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/HelperRequest.h"
#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/app/ImporterTestHooks.h"
#include "apps/importer/import/CAppearanceApp.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/powerplant/qt/PPQtBackEnd.h"
#include "platform/ui/Application.h"
#include "platform/valentina/Valentina.h"

#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace ev = suite::events;
using importer::CAppearanceApp;

namespace {

// The events a helper answers, by their internal numbers.
struct EventNumber {
  // The class and ID pair is what an incoming event is matched on; the number is what
  // HandleAppleEvent is given to tell the requests apart.
  OSType eventClass, eventID;
  long number;
};
constexpr EventNumber kHelperEvents[] = {
    {importer::kRequestClass, importer::kPPCRequestID, importer::ae_ImportPPCDB},
    {importer::kRequestClass, importer::kUBRequestID, importer::ae_ImportUBDB},
};

// Joins the application shell to the importer: it installs the event handlers before launch ends,
// starts the work once the event loop turns, and winds the importer down on quitting. It holds
// references only, so both objects must outlive it.
class Delegate : public suite::ui::ApplicationDelegate {
 public:
  Delegate(suite::ui::Application& shell, CAppearanceApp& app) : shell_(shell), app_(app) {}

  void applicationWillFinishLaunching() override {
    for (const EventNumber& e : kHelperEvents) {
      // Copied so that the handler carries its own number when it runs, long after this loop has
      // ended.
      const long number = e.number;
      shell_.eventManager().installHandler(e.eventClass, e.eventID,
                                           [this, number](const ev::AppleEvent& event, ev::AppleEvent& reply) {
                                             // The handlers are installed in both modes, so an
                                             // ordinary importer has to turn the request down
                                             // here.
                                             if (!app_.IsHelper()) return OSErr(ev::errAEEventNotHandled);
                                             // The work folder the importer made for this request.
                                             if (const ev::Descriptor* work = event.param(importer::kWorkFolderKeyword))
                                               if (auto path = work->asPath(); path && !path->empty()) {
                                                 // The folder must be set before HandleAppleEvent
                                                 // starts the work that uses it. A request with no
                                                 // folder, or an empty path, goes on without either
                                                 // of these two calls.
                                                 importer::SetDs8PreferencesFolder(*path);
                                                 app_.SetAnswersToImporter(true);
                                               }
                                             return app_.HandleAppleEvent(event, reply, number);
                                           });
    }
  }
  void applicationDidFinishLaunching() override {
    // The zero timer lets this callback return first, so Run starts from inside the event loop.
    QTimer::singleShot(0, [this] {
      try {
        app_.Run();
      } catch (const std::exception& e) {
        // The exception stops here instead of passing through Qt's event loop, and the terminate
        // call below is still reached, so a failed run also quits.
        ev::logLine(std::string("ImportDsOldData: ") + e.what());
      }
      shell_.terminate();
    });
  }
  bool applicationShouldTerminate() override {
    // A quit can come while Run is still at work, for instance from a termination signal; the
    // check keeps TerminateApp from being called again when the importer is already quitting.
    if (!app_.IsQuitting()) app_.TerminateApp();
    return true;
  }

 private:
  suite::ui::Application& shell_;
  CAppearanceApp& app_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string self = suite::files::fileName(argc > 0 ? argv[0] : "");
  // Being started under the helper's own name is enough. That name also wins over --helper when
  // the signature and process name are chosen below.
  const bool ppcHelper = self == CAppearanceApp::kPPCHelperName;
  bool helper = ppcHelper;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--helper") == 0) helper = true;
  const OSType signature = ppcHelper ? importer::kPPCHelperSignature
                           : helper  ? importer::kUBHelperSignature
                                     : CAppearanceApp::kImporterSignature;
  const char* processName = ppcHelper ? CAppearanceApp::kPPCHelperName : CAppearanceApp::kImporterName;

  suite::ui::Application shell(argc, argv, CAppearanceApp::kImporterName, signature, processName);
  // One run at a time: a second importer, or a second helper, ends at once.
  if (shell.registerInstance() != noErr) return 0;
  // This comes after the instance check, so a second run ends without setting folder rules or
  // starting the database engine.
  importer::SetHelperFolderRules(helper);
  fbl::ValentinaInit(importer::kEngineCacheBytes);
  const auto hooks = suite::ui::HookModule::open(kImporterTestHooksModule,
                                                {"IMPORTDSOLDDATA_ALERT_SCRIPT", "IMPORTDSOLDDATA_HELPER_WAITS"});
  // Declared after hooks and so destroyed before it: the script never outlives the module it came
  // from.
  const auto alertScript = hooks ? hooks->alertScript("IMPORTDSOLDDATA_ALERT_SCRIPT") : nullptr;
  PPQt::Install();
  {
    // The inner block destroys the delegate and the importer before PPQt::Uninstall takes away the
    // back end installed above.
    CAppearanceApp app(helper);
    // Without the hook module there is nothing to apply and the normal waits stay; with it they
    // are changed before run() starts the work.
    if (auto* apply = SUITE_HOOK(hooks.get(), applyImporterTestWaits)) apply(app);
    shell.quitOnTerminationSignals();
    Delegate delegate(shell, app);
    shell.run(delegate);
  }
  PPQt::Uninstall();
  return 0;
}
