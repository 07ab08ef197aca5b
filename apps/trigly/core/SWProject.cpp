/*
 * Runs a project from scan to delivery and builds projects from their settings folders. runProject
 * checks the save folder and starts the scan, scanEnded judges the result, and routeOutput sends
 * the pages to the recognition helper, the PDF saver or directly to the project's action. job_
 * holds the run's temporary folder throughout and must be finished on each path that keeps the
 * pages here, or handed on with them. The callbacks in events() are shared by all projects.
 */
#include "apps/trigly/core/SWProject.h"

#include "apps/trigly/core/DriverManager.h"
#include "libs/scanhost/ScanFailureAlert.h"
#include "apps/trigly/core/SWServices.h"
#include "apps/trigly/core/Utility.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace files = suite::files;
namespace plist = suite::plist;

namespace {

constexpr const char* kInfoFile = "ProjectInfo.plist";
constexpr const char* kScanFile = "ScanSetting.plist";
constexpr const char* kOCRFile = "OCRSetting.plist";
constexpr const char* kActionFile = "ActionSetting.plist";
constexpr const char* kCopyName = "add";
// The last save format that is a picture; 5 is PDF, above are recognised documents.
constexpr int kLastImageFormat = 4;
constexpr int kPDFFormat = 5;

std::optional<plist::Dict> readProjectDict(const std::string& path) {
  plist::Value v;
  // A file that reads well but does not hold a dictionary counts as unreadable too.
  if (plist::readFile(path, v) != plist::Status::ok || !v.get<plist::Dict>()) return std::nullopt;
  return *v.get<plist::Dict>();
}

void alert(const char* key) {
  if (auto& s = SWServices::shared(); s.alert) s.alert(key);
}

bool writableFolder(const std::string& folder) {
  // Creating a file in a folder takes search permission as well as write permission.
  return files::isDirectory(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

// The highest index met so far, raised by loading and by copying. A copy's index is therefore new
// only among the projects already loaded.
int SWProjectFactory::maxProjectNumber = 0;

SWProject::Events& SWProject::events() {
  static Events e;
  return e;
}

// The action is cloned, so the two projects never share one. The running job and the lifetime
// token are left out: a copy does not own the original's pages.
SWProject::SWProject(const SWProject& o)
    : scanRace(o.scanRace),
      pdfSaver(o.pdfSaver),
      ocr(o.ocr),
      theAction(o.theAction ? o.theAction->clone() : nullptr),
      projectPath(o.projectPath),
      projectIndex(o.projectIndex),
      projectName(o.projectName),
      tabIndex(o.tabIndex) {}

SWProject& SWProject::operator=(const SWProject& o) {
  if (this != &o) {
    // The full copy is made first, so an exception while cloning leaves this project unchanged. A
    // job of this project's own stays with it.
    SWProject copy(o);
    scanRace = copy.scanRace;
    pdfSaver = copy.pdfSaver;
    ocr = copy.ocr;
    theAction = std::move(copy.theAction);
    projectPath = copy.projectPath;
    projectIndex = copy.projectIndex;
    projectName = copy.projectName;
    tabIndex = copy.tabIndex;
  }
  return *this;
}

// ---- saving ----

void SWProject::makeInfoSetting(plist::Dict& d) const {
  d.set("ProjectIndex", projectIndex);
  d.set("ProjectName", projectName);
  d.set("TabIndex", tabIndex);
}

bool SWProject::saveSettingToFile(const std::string& path) const {
  plist::Dict d;
  makeInfoSetting(d);
  return plist::writeFile(path, plist::Value(d)) == noErr;
}

bool SWProject::saveProjectToFile(const SWProject& p) const {
  if (!files::isDirectory(p.projectPath) && files::makeFolders(p.projectPath) != noErr) return false;
  // Each list replaces the old one whole (written beside it, then renamed).
  bool ok = p.saveSettingToFile(files::joinPath(p.projectPath, kInfoFile));
  // The write stands before "&& ok" so that each file is still attempted after an earlier one
  // failed.
  ok = p.scanRace.writeScanSettingToFile(files::joinPath(p.projectPath, kScanFile)) && ok;
  ok = p.ocr.saveSettingToFile(files::joinPath(p.projectPath, kOCRFile)) && ok;
  if (p.theAction) ok = p.theAction->saveSettingToFile(files::joinPath(p.projectPath, kActionFile)) && ok;
  return ok;
}

bool SWProject::saveProjectNameToFile(const SWProject& p) const {
  if (!files::isDirectory(p.projectPath) && files::makeFolders(p.projectPath) != noErr) return false;
  return p.saveSettingToFile(files::joinPath(p.projectPath, kInfoFile));
}

bool SWProject::saveProjectScanSizeToFile(const SWProject& p, int) {
  if (!files::isDirectory(p.projectPath) && files::makeFolders(p.projectPath) != noErr) return false;
  // Stored at each run's start on the main thread: written behind it.
  p.scanRace.storeScanSettingBehind(files::joinPath(p.projectPath, kScanFile));
  // True means the write was handed over, not that it has succeeded.
  return true;
}

// ---- running ----

void SWProject::copyScanSettingsToOCR() {
  // These paths name the user's save folder even when the pages wait in a job folder: the helper
  // reads from one and writes to the other.
  ocr.saveFilePath = scanRace.savePath;
  ocr.prefixName = scanRace.prefixName;
  ocr.prefixNumber = scanRace.prefixNumber;
  ocr.deskew = scanRace.isDeskew;
  ocr.saveType = scanRace.saveFormat;
  ocr.fileDPI = scanRace.scanResolution;
}

std::int16_t SWProject::runProject() {
  const int type = actionType();
  // A project without a usable action has nowhere to send its pages, so it does not scan.
  if (type < 0) return kStopped;
  const std::string& save = scanRace.savePath;
  // Application and folder projects get a message of their own for a missing folder; for other
  // types the next check reports it as not writable.
  if ((type == 0 || type == 1) && !files::exists(save)) {
    alert("Alert_FolderNotFind_Err");
    return kStopped;
  }
  if (!writableFolder(save)) {
    alert("NoWritePermissionMsgForAction");
    return kStopped;
  }
  // Pages that are printed, converted or recognised wait in a folder of the
  // run's own inside the save folder: what the run cannot use is put beside
  // the user's files from there, by a rename that needs no space.
  ScanRace race = scanRace;
  // The job folder's path goes into a copy of the settings, so the project's own save folder is
  // untouched. A JPEG project for an application, without deskew, skips this and scans straight
  // into the save folder.
  if (type == 3 || race.saveFormat > kLastImageFormat || race.isDeskew != 0) {
    scanhost::ScanJobFolder::keepAbandoned(save);
    int err = 0;
    scanhost::ScanJobFolder job = scanhost::ScanJobFolder::make(save, &err);
    if (job.empty()) {
      scanhost::alertScanFailure("scan into", save, scanhost::reasonForErrno(err), 0, {});
      return kStopped;
    }
    job_ = std::make_shared<scanhost::ScanJobFolder>(std::move(job));
    race.savePath = job_->folder();
  }
  DriverManager& driver = DriverManager::defaultDriverManager();
  const int result = driver.scanWithList(0, race);
  // The job stays in job_ while the scan goes on, for scanEnded to use.
  if (result == kScanning) return kScanning;
  return scanEnded(result);
}

std::int16_t SWProject::scanEnded(int result) {
  DriverManager& driver = DriverManager::defaultDriverManager();
  // A run the user stopped goes on with the pages scanned before it.
  const bool stopped = result == scanhost::kCancelled && !driver.scanFileArray().empty();
  if (result != 0 && !stopped) {
    // Pages saved before a fault are put beside the user's files first, then
    // the alert says where they are.
    finishJob();
    // A run that left no fault, such as one cancelled without pages, ends without an alert.
    if (const auto fault = driver.takeFault())
      scanhost::alertScanFailure(fault->action, {}, fault->reason, fault->keptPages, saveFolder());
    return kStopped;
  }
  const std::vector<std::string> scans = driver.scanFileArray();
  if (!scans.empty()) routeOutput(scans);
  else finishJob();
  return kDone;
}

std::vector<std::string> SWProject::finishJob() {
  // Clearing job_ makes a second call do nothing. The same holds once the PDF branch has taken the
  // folder over.
  if (!job_) return {};
  std::vector<std::string> kept = job_->finish();
  job_.reset();
  return kept;
}

void SWProject::scanFinisthWithRelsut(const std::vector<std::string>& scans) {
  if (scans.empty()) {
    finishJob();
    return;
  }
  // The save folder may have gone since the scan began; it is made again before anything is
  // written there.
  if (!files::isDirectory(scanRace.savePath)) files::makeFolders(scanRace.savePath);
  routeOutput(scans);
}

void SWProject::routeOutput(const std::vector<std::string>& scans) {
  // The stored recognition settings win over the held ones: changes not yet saved to the file do
  // not affect this run.
  ocr.setOCRSetting(files::joinPath(projectPath, kOCRFile));
  copyScanSettingsToOCR();
  const int f = scanRace.saveFormat;
  const bool deskew = scanRace.isDeskew != 0;
  Events& e = events();
  // Deskew sends even a plain picture to the helper. A PDF goes there only with option 1 or 2;
  // with option 0 and no deskew it is written here.
  if (deskew || (f == kPDFFormat && ocr.OCROptions > 0) || f > kPDFFormat) {
    // The callback holds its own copy of the paths and not the project, since the failure can
    // arrive after the project is gone.
    const bool sent = ocr.sendToOCR(scans, [scans](OSErr) {
      if (events().handOffFailed) events().handOffFailed(scans);
    });
    if (!sent) {
      // With a handler set, the job folder stays open and the scans are the handler's to place;
      // without one they are put into the save folder here.
      if (e.handOffFailed) e.handOffFailed(scans);
      else finishJob();
      return;
    }
    // The job is not finished at this point: the helper still has to read the pages from where
    // they are.
    if (e.handedOff) e.handedOff(scans);
    return;
  }
  // Printer projects loaded by the factory have no PDF saver, so their pages pass on to the action
  // even in this format.
  if (f == kPDFFormat && pdfSaver) {
    pdfSaver->fileDPI = scanRace.scanResolution;
    pdfSaver->prefixName = scanRace.prefixName;
    pdfSaver->prefixNumber = scanRace.prefixNumber;
    pdfSaver->saveDocType = ocr.saveDocType;
    pdfSaver->saveDocSize = ocr.saveDocSize;
    pdfSaver->saveFilePath = scanRace.savePath;
    // The writing has a saver of its own and the run's job folder: the
    // project may run again, or go, before it ends.
    auto saver = std::make_shared<SWPDFSaver>(*pdfSaver);
    auto pdfs = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<scanhost::ScanJobFolder> job = std::exchange(job_, nullptr);
    // Touches nothing of the project, so it can run on another thread. The shared list carries the
    // written paths to the second step, which must run after this one.
    auto write = [saver, pdfs, scans] { *pdfs = saver->savePDF(scans); };
    auto done = [this, alive = std::weak_ptr<bool>(alive_), saver, pdfs, job] {
      // The job folder is settled even if the project is gone. Pages it kept and pages the saver
      // kept are counted together: two and one are reported as three.
      std::vector<std::string> kept = job ? job->finish() : std::vector<std::string>{};
      kept.insert(kept.end(), saver->kept.begin(), saver->kept.end());
      if (!kept.empty())
        scanhost::alertScanFailure("save", saver->destination, scanhost::reasonForErrno(saver->failureErrno),
                                   kept.size(), saver->saveFilePath);
      // Nothing of the project may be used before this test. It holds only if this step runs on
      // the thread that destroys projects.
      if (alive.expired()) {
        if (!pdfs->empty())
          suite::events::logLine("Trigly: the project went while its PDF was written; it stays in " +
                                 saver->saveFilePath);
        return;
      }
      // Brings the destination, the kept scans and the error number back to the project.
      pdfSaver = *saver;
      executeOCRResult(*pdfs);
    };
    if (e.saveApart) {
      e.saveApart(std::move(write), std::move(done));
    } else {
      // Without a way to write apart, both steps run here in the same order.
      write();
      done();
    }
    return;
  }
  // Pictures go as they were saved (a printer project prints its scans).
  executeOCRResult(scans);
  // Comes after the action has used the pages; finishing earlier would move them away from the
  // paths it was given.
  finishJob();
}

void SWProject::executeOCRResult(const std::vector<std::string>& paths) {
  if (paths.empty() || !theAction) return;
  auto* printer = dynamic_cast<SWPrinterAction*>(theAction.get());
  // The printer needs the project's page setup before it executes.
  if (printer) printer->setPageSetting(projectPath);
  const int result = theAction->execute(paths);
  if (printer) {
    // Printed pages go; anything not printed is kept in the save folder.
    if (result > 0) {
      for (const std::string& p : paths) files::removeAll(p);
    } else {
      suite::events::logLine("Trigly: printing failed; the scans are kept in " + scanRace.savePath);
      scanhost::moveIntoFolder(paths, scanRace.savePath);
    }
  }
  // Sent last, so for a printer project the listed files have already been deleted or moved from
  // these paths.
  if (events().delivered) events().delivered(paths, result);
}

// ---- the factory ----

SWProjectFactory& SWProjectFactory::defaultSWProjectFactory() {
  static SWProjectFactory factory;
  return factory;
}

std::unique_ptr<SWProject> SWProjectFactory::createSWProjectWithSettingFile(const std::string& folder) const {
  const auto info = readProjectDict(files::joinPath(folder, kInfoFile));
  // Only the project information and the scan settings are required here; the recognition and
  // action files are not tested.
  if (!info || !files::isRegularFile(files::joinPath(folder, kScanFile))) {
    suite::events::logLine("Trigly: a project folder without its settings is skipped: " + folder);
    return nullptr;
  }
  auto p = std::make_unique<SWProject>();
  p->projectPath = folder;
  // The upper limit leaves room for the next index: 2147483646 + 1 still fits an int when such a
  // project is copied.
  p->projectIndex = static_cast<int>(std::clamp<std::int64_t>(info->integer("ProjectIndex", 0), 0, INT32_MAX - 1));
  maxProjectNumber = std::max(maxProjectNumber, p->projectIndex);
  p->projectName = info->string("ProjectName");
  p->tabIndex = static_cast<int>(std::clamp<std::int64_t>(info->integer("TabIndex", 0), 0, INT32_MAX));
  p->scanRace = ScanRace(files::joinPath(folder, kScanFile));
  p->theAction = SWActionFactory::shareActionFactory().createActionWithFile(files::joinPath(folder, kActionFile));
  p->ocr = SWOCR(files::joinPath(folder, kOCRFile));
  // Has to follow the assignments of both the scan and the recognition settings, because replacing
  // ocr drops the values copied into it.
  p->copyScanSettingsToOCR();
  // routeOutput refreshes these values before each save; what counts is that only non-printer
  // projects have a saver at all.
  if (p->actionType() != 3) {
    SWPDFSaver s;
    s.fileDPI = p->scanRace.scanResolution;
    s.prefixName = p->scanRace.prefixName;
    s.prefixNumber = p->scanRace.prefixNumber;
    s.saveFilePath = p->scanRace.savePath;
    s.saveDocType = p->ocr.saveDocType;
    s.saveDocSize = p->ocr.saveDocSize;
    p->pdfSaver = s;
  }
  return p;
}

std::unique_ptr<SWProject> SWProjectFactory::copyProject(const SWProject& source) {
  const std::string parent = files::parentPath(source.projectPath);
  // Tries "add", then "add1", "add2" and so on beside the source. The folder is only named here;
  // saving the copy creates it.
  const std::string folder = files::firstUnusedPath([&](int n) {
    return files::joinPath(parent, n == 0 ? std::string(kCopyName) : kCopyName + std::to_string(n));
  });
  // Settings come from the source's files, so its unsaved edits are not copied, apart from the
  // name and the tab taken over below.
  auto copy = defaultSWProjectFactory().createSWProjectWithSettingFile(source.projectPath);
  // A folder removed behind our back: the copy is made from the project as held.
  if (!copy) copy = std::make_unique<SWProject>(source);
  copy->projectPath = folder;
  copy->projectName = source.projectName;
  copy->tabIndex = source.tabIndex;
  copy->projectIndex = maxProjectNumber + 1;
  // Two copies before a save must not share an index.
  maxProjectNumber = copy->projectIndex;
  return copy;
}

std::unique_ptr<SWProject> SWProjectFactory::replaceProject(const std::string& folder) {
  std::string path = folder;
  // Only the user's own home is expanded: "~/Scans" becomes the home folder plus "/Scans", while
  // "~other/Scans" stays as written.
  if (path == "~" || path.rfind("~/", 0) == 0) path = files::homeFolder() + path.substr(1);
  return defaultSWProjectFactory().createSWProjectWithSettingFile(path);
}

bool isEqualtoProject(const SWProject& a, const SWProject& b) {
  // Index, folder and tab are left out, so a fresh copy equals its source while the settings
  // match.
  if (a.projectName != b.projectName || !a.scanRace.isEqualtoScanRace(b.scanRace) || !a.ocr.isEqualtoOCR(b.ocr))
    return false;
  // Two projects without an action are equal in this respect; if just one lacks it, they differ.
  if (!a.theAction || !b.theAction) return !a.theAction && !b.theAction;
  return a.theAction->isEqualtoAction(*b.theAction);
}
