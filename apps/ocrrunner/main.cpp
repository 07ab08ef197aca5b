// The faceless recognition helper: one instance per user, serving 'OCRU'
// on a plain main loop until a quit request finds no client running.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/ocrrunnerController.h"
#include "libs/zelcore/QxZel.h"
#include "platform/events/Events.h"
#include "platform/events/Log.h"
#include "platform/process/Process.h"

#include <syslog.h>

int main() {
  using namespace suite;
  // The log goes to standard error too only when a developer asks for the
  // suite's notes: the programs that start us hand our stderr to the user's
  // terminal or session log, which stays quiet otherwise.
  openlog(nullptr, LOG_PID | (events::debugLogWanted() ? LOG_PERROR : 0), LOG_USER);
  const OSType signature = events::fourCC("OCRU");
  // The lock comes before the work folder: a second instance must not touch it.
  OSErr err = noErr;
  const auto lock = process::registerProcess(signature, "ocrrunner", &err);
  if (!lock) {
    ocrrunner::ocrLog(err == fBsyErr ? "another instance runs; this one ends" : "cannot take the program's lock");
    return 0;
  }
  qxZelInit(nullptr);
  int status = 0;
  {
    events::RunLoop loop;
    ocrrunnerController controller(loop, [&loop] { loop.stop(); });
    events::EventServer server(signature, loop, "ocrrunner");
    if (server.start() != noErr) {
      ocrrunner::ocrLog("cannot serve the program's events");
      status = 1;
    } else {
      controller.removeLeftoverWork();
      controller.applicationWillFinishLaunching(server);
      loop.run();
      server.stop();
    }
  }
  qxZelTerm();
  return status;
}
