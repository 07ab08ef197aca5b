// One project of the status menu: scan settings, PDF output, recognition
// settings and a delivery action, kept in a folder of its own. It checks
// its save folder, has the scanner driver scan, routes the scans to PDF, to
// the recognition helper or straight to its action, and delivers.
#pragma once

#include "apps/trigly/core/SWAction.h"
#include "apps/trigly/core/SWOCR.h"
#include "apps/trigly/core/SWPDFSaver.h"
#include "apps/trigly/core/ScanRace.h"
#include "libs/scanhost/ScanJobFolder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SWProject {
 public:
  static constexpr std::int16_t kStopped = 1;
  static constexpr std::int16_t kDone = 0;
  static constexpr std::int16_t kScanning = 21000;

  // What a run tells the program besides its status.
  struct Events {
    // The scans went to the recognition helper (the panel opens).
    std::function<void(const std::vector<std::string>& scans)> handedOff;
    // The hand-off failed after it was made (any thread).
    std::function<void(const std::vector<std::string>& scans)> handOffFailed;
    // Files were delivered through the action.
    std::function<void(const std::vector<std::string>& files, int result)> delivered;
    // Runs `work` (the PDF's writing: page decodes, the write, its check)
    // off the window thread, then `done` on it. Without it the PDF is
    // written before the run ends.
    std::function<void(std::function<void()> work, std::function<void()> done)> saveApart;
  };

  SWProject() = default;
  SWProject(const SWProject& other);
  SWProject& operator=(const SWProject& other);

  // Writes its three keys, atomically.
  bool saveSettingToFile(const std::string& path) const;
  void makeInfoSetting(suite::plist::Dict& d) const;
  // The folder and its four lists (a printer project's print settings stay).
  bool saveProjectToFile(const SWProject& project) const;
  bool saveProjectNameToFile(const SWProject& project) const;
  // The project's size position stored behind the main thread (SettingsWriter):
  // false only when its folder cannot be made.
  bool saveProjectScanSizeToFile(const SWProject& project, int sizeIndex);

  std::int16_t runProject();
  // The rest of a run once the scanner library has answered `result`
  // (scanWithList's): the scans routed, or the fault told. kDone or kStopped.
  std::int16_t scanEnded(int result);
  void scanFinisthWithRelsut(const std::vector<std::string>& scans);
  void executeOCRResult(const std::vector<std::string>& files);
  // Ends the run's job folder: the scans still in it are moved into the save
  // folder. The pages so kept (none without a job).
  std::vector<std::string> finishJob();
  // The folder the current run scans into ("" between runs, or when the
  // run scans straight into the save folder).
  std::string jobFolder() const { return job_ ? job_->folder() : std::string(); }

  // The action type, or -1 without an action (the project is shown greyed).
  int actionType() const { return theAction ? theAction->typeID() : -1; }
  // The folder the user's files go to (the scan settings' save folder).
  const std::string& saveFolder() const { return scanRace.savePath; }

  ScanRace scanRace;
  std::optional<SWPDFSaver> pdfSaver;
  SWOCR ocr;
  std::unique_ptr<SWAction> theAction;
  std::string projectPath;
  int projectIndex = 0;
  std::string projectName;
  int tabIndex = 0;

  static Events& events();
  // The recognition settings take the save folder, prefix, deskew, format and resolution.
  void copyScanSettingsToOCR();

 private:
  void routeOutput(const std::vector<std::string>& scans);
  // The run's own folder inside the save folder, while its scans wait for
  // the PDF, the helper or the printer; never shared with a copy.
  std::shared_ptr<scanhost::ScanJobFolder> job_;
  // Goes with the project: a PDF written apart delivers through the
  // project only if it is still there (each project, copies too, its own).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class SWProjectFactory {
 public:
  static SWProjectFactory& defaultSWProjectFactory();
  // Nothing when the folder lacks its lists (logged).
  std::unique_ptr<SWProject> createSWProjectWithSettingFile(const std::string& projectFolder) const;
  // An unsaved copy in the first free folder "add", "add1", ... beside the source.
  static std::unique_ptr<SWProject> copyProject(const SWProject& project);
  static std::unique_ptr<SWProject> replaceProject(const std::string& projectFolder);
  // The largest "ProjectIndex" read so far.
  static int maxProjectNumber;
};

// Same name, scan settings, recognition settings and action.
bool isEqualtoProject(const SWProject& a, const SWProject& b);
