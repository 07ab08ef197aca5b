// Trigly's only user of the scanner library: the source choice of the status
// menu, and a project's acquisition with its scan settings and the paper size
// the size filter offers for the current scanner. The sequence is scanhost's;
// the pages go straight into the project's save folder.
#pragma once

#include "apps/trigly/core/ScanRace.h"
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
    std::function<OfferedSizes(const scanhost::FKEntryPoints&)> filterScanSizeList;
    // An alert: title ("" or " ") and message key, one "OK_BUTTON".
    std::function<void(const std::string& title, const std::string& key)> alert;
    // The asynchronous end: the current project's own end, then the menu enabled again.
    std::function<void(const std::vector<std::string>& paths, std::int16_t status)> projectFinished;
    std::function<void(bool)> setMenuItemStatus;
    std::function<void()> bringToFront;
    // The scanner chooser: the names, the current one; the position chosen or -1.
    scanhost::SourceChooser chooseSource;
    scanhost::ScanClient::Poster post;
  };

  static DriverManager& defaultDriverManager();
  void setHooks(Hooks hooks);

  void selectSource();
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
  std::unique_ptr<scanhost::ScanClient> client_;
  int fileNumber_ = 0;
  std::vector<std::string> scanFileArray_;
  std::optional<scanhost::ScanFault> fault_;
};
