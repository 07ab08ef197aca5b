// What the main window asks of the capture side (scanning and form
// dispatching), which lives in its own controllers. The window holds these
// calls; an empty call means the controller is not there, and the command
// that needs it stays disabled or does nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct DsScanControllerCalls {
  std::function<bool()> isScanning;
  std::function<void(bool)> setScanning;
  // Starts a scan; 21000 when it goes on asynchronously (scanDidFinish comes later).
  std::function<int()> doScan;
  std::function<void()> showSelectSourctTW;
  // Whether the scanner library found a scanner (false while it is still asked).
  std::function<bool()> scannerPresent;
  // The scanner library is loaded: it is asked, off the window's thread, whether it finds one.
  std::function<void()> askForScanner;
  // The recognition panel closed (answered, cancelled, or the helper gone).
  std::function<void()> ocrPanelClosed;
  // The panel's Cancel: the helper is asked to stop before its next page.
  std::function<void()> cancelRecognition;
  // The helper answered a scan, naming the pages it made no result of.
  std::function<void(const std::vector<std::string>& unfinished)> recognitionAnswered;
};

struct DsFormDispatchCalls {
  // The dispatch manager's dialog.
  std::function<void()> showFormDispatchDialog;
  // The template a file matches (-1: none); may be asked off the main thread.
  // `cancelled` answers true once the user cancelled: the page's
  // identification then stops.
  std::function<bool(const std::string& path, int& templateID, const std::function<bool()>& cancelled)>
      findDispatchImageTemplateID;
  // Moves the file to that template's form folder; whether it moved. Main thread.
  std::function<bool(const std::string& path, int templateIndex)> moveFileToDestFormFolder;
  std::function<void(const std::vector<int>& flags, const std::vector<std::string>& files)> showDispatchStatus;
};
