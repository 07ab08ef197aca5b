// Trigly's only user of the scanner library: the source choice of the status
// menu, and a project's acquisition with its scan settings and the paper size
// the size filter offers for the current scanner. The sequence is scanhost's;
// the pages go straight into the project's save folder.
#pragma once

#include "apps/trigly/core/ScanRace.h"
#include "libs/scanhost/BackgroundScan.h"
#include "libs/scanhost/FKEntryPoints.h"
#include "libs/scanhost/ScanClient.h"
#include "libs/scanhost/ScanSequence.h"
#include "libs/scanhost/ScanSource.h"
#include "libs/scanhost/ScanTables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DriverManager {
 public:
  // What the size filter answers for the current scanner (the library open):
  // whether the device answered, the offered sizes in order, its range.
  struct OfferedSizes {
    bool ok = false;
    std::vector<scanhost::PaperSize> sizes;
    scanhost::ScanRange range = scanhost::kDefaultScanRange;
  };
  struct Hooks {
    // The library's entry points; nothing while none is loaded (after `load` was tried).
    std::function<std::optional<scanhost::FKEntryPoints>()> library;
    // Loads the library (the handle was empty).
    std::function<void()> load;
    // The size filter in two steps: the scanner asked for what its sizes
    // depend on, where the library is used (a background scan's reading
    // thread), giving the filter of that answer, which runs on the main thread.
    std::function<std::function<OfferedSizes()>(const scanhost::FKEntryPoints&)> askForSizes;
    // An alert: title ("" or " ") and message key, one "OK_BUTTON".
    std::function<void(const std::string& title, const std::string& key)> alert;
    // The asynchronous end: the current project's own end, then the menu enabled again.
    std::function<void(const std::vector<std::string>& paths, std::int16_t status)> projectFinished;
    std::function<void(bool)> setMenuItemStatus;
    std::function<void()> bringToFront;
    // The scanner chooser: the names, the current one; the position chosen or -1.
    scanhost::SourceChooser chooseSource;
    scanhost::ScanClient::Poster post;
    // Hands work to the main thread from any thread. With it the pages are
    // read on a thread of their own under the panel in `progress`, and
    // `runEnded` tells the run's result (scanWithList's) once they are
    // saved; without it scanWithList reads them before it returns.
    scanhost::BackgroundScan::MainThreadPoster toMainThread;
    scanhost::ScanProgressView progress;
    std::function<void(int result)> runEnded;
  };

  static DriverManager& defaultDriverManager();
  void setHooks(Hooks hooks);

  void selectSource();
  // The panel's Cancel: the run stops after the page in hand.
  void cancelScan();
  // Stops a run still reading after its page in hand and waits for it (the
  // program ends); its end is not told.
  void stopReading() { background_.reset(); }
  bool readingPages() const { return background_ && background_->running(); }
  // The library's result, 21000 for an asynchronous run, -1 when the size filter failed.
  int scanWithList(std::int16_t imgNum, const ScanRace& race);
  const std::vector<std::string>& scanFileArray() const { return scanFileArray_; }
  int scannedFileNumber() const { return fileNumber_; }
  // The fault that stopped the last run after it began saving (a full disk,
  // a scanner gone), not yet told; the run's caller tells it once the pages
  // are where the alert says.
  std::optional<scanhost::ScanFault> takeFault() { return std::exchange(fault_, std::nullopt); }

  void scanFinisthWithRelsut(const std::vector<std::string>& paths, std::int16_t status);
  void showAlertMessage();
  void scanFinisthAndTerminate();

  // The type identifier of a save format: 0 JPEG, 2 PNG, 3 PICT, 4 BMP, any other TIFF.
  static std::string savedImageType(int saveFormat);

 private:
  Hooks hooks_;
  // The run's result once the library is closed (scanWithList's answer).
  int runResult(const scanhost::ScanOutcome& out);

  std::unique_ptr<scanhost::ScanClient> client_;
  std::unique_ptr<scanhost::BackgroundScan> background_;
  int fileNumber_ = 0;
  std::vector<std::string> scanFileArray_;
  std::optional<scanhost::ScanFault> fault_;
};
