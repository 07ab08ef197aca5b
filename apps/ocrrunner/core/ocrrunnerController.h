// The helper's shell: the work folder, the one driver, the eleven event
// handlers and the rule by which the program quits.
#pragma once

#include "apps/ocrrunner/core/OCRQXController.h"
#include "platform/events/EventServer.h"
#include "platform/events/Reactor.h"

#include <functional>
#include <memory>
#include <vector>

class ocrrunnerController {
 public:
  // `loop` runs the timers; `terminate` ends the program's loop.
  ocrrunnerController(suite::events::Reactor& loop, std::function<void()> terminate);
  ~ocrrunnerController();
  ocrrunnerController(const ocrrunnerController&) = delete;
  ocrrunnerController& operator=(const ocrrunnerController&) = delete;

  // Null once the driver is released by a clean quit.
  std::unique_ptr<OCRQXController> tempQXController;

  // True while a client of the helper runs; by default the signature locks
  // of the main application, the viewer and the scanning application.
  std::function<bool()> clientRuns;

  // Creates the settings root and the work folder where nothing is yet.
  void initOCRWorkDir() const;
  // What a run that ended without a clean quit (killed, crashed) left: the
  // work folder's contents and the per-file PDFs of 'OPDF'. Only the one
  // running instance calls this, when it starts.
  void removeLeftoverWork() const;
  // Runs one request with its working files in a folder of its own inside
  // the work folder, removed when the request's work is done: working files
  // never pile up from one request to the next, and what a killed run
  // leaves goes at the next start (removeLeftoverWork).
  OSErr runInJobFolder(const std::function<OSErr()>& job);
  // The eleven handlers, in order, on `server`.
  void applicationWillFinishLaunching(suite::events::EventServer& server);

  // One handler per request; each returns when its work and answer are done
  // ('OPEN' only schedules its work, 'OCRQ' its quit test).
  OSErr handleAppleEventFromVistrelToOCR(const suite::events::AppleEvent& event);
  OSErr handleAppleEventFromVistrelToQuit(const suite::events::AppleEvent& event);
  OSErr handleAppleEventToDeSkew(const suite::events::AppleEvent& event);
  OSErr handleAppleEventFromTriglyToOCR(const suite::events::AppleEvent& event);
  OSErr handleAppleEventFromDsToOCR(const suite::events::AppleEvent& event);
  OSErr handleAppleEventFromVistrelToOCRForSaveAsPDF(const suite::events::AppleEvent& event);
  OSErr handleAppleEventFromTriglyToDeskewOCRAndOpenWithSpecifiedApp(const suite::events::AppleEvent& event);
  OSErr handleAppleEventFromDsToOCRAndOpenWithSpecifiedApp(const suite::events::AppleEvent& event);
  OSErr handleAppleEventFromVtToOCRAndOpenWithSpecifiedApp(const suite::events::AppleEvent& event);
  OSErr handleAppleEventFromDsScanAndSave(const suite::events::AppleEvent& event);
  OSErr handleAppleEventFromDsMergeToPDF(const suite::events::AppleEvent& event);

  // The quit test: false while a client runs.
  bool whetherToQuitocrrunner() const;
  // Releases the driver, removes the work folder and ends the program.
  void releaseAllObjects();

  // The work of an 'OPEN' request, run by its timer while the driver is
  // idle; replaceable until that workflow is built.
  std::function<void(const suite::events::Descriptor&)> openWorkflow;

 private:
  void stepTimer(suite::events::Reactor::Id timer, const suite::events::Descriptor& request);

  suite::events::Reactor& loop_;
  std::function<void()> terminate_;
  std::string workDirPath_;
  std::vector<suite::events::Reactor::Id> timers_;
};
