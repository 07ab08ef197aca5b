/*
 * Turns a project's output settings into the values a settings tab shows and writes each edit
 * straight back into that project. switchView comes first: it binds the project that the edit
 * actions change, then updateSettingUI rebuilds the shown state from nothing. That pass also
 * repairs the project, replacing paths that no longer exist, so merely showing a project can
 * change it. The later actions keep the project and the shown state in step, and the number
 * stepper's last value is held beside them because its direction is read from the difference.
 */
#include "apps/trigly/core/SWDestinationTabController.h"

#include "apps/trigly/core/Utility.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/ui/Localizable.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace files = suite::files;

namespace {

// Save formats here, action types on the next line: the two numberings are unrelated although
// their values overlap. Format 0 is JPEG and has no name of its own.
constexpr int kTIFF = 1, kLastPicture = 4, kPDF = 5;
constexpr int kPrinter = 3, kFolder = 1, kEmail = 2;

// The localized word doubles as the stored path of a mail action without a program, so comparisons
// have to go through this same function.
std::string none() { return suite::ui::localizedString("None", "Trigly"); }

}  // namespace

// E-mail projects share the application view, as does any type not named here.
std::string SWDestinationTabController::viewForType(int type) {
  if (type == kPrinter) return "PrintDestinationView";
  if (type == kFolder) return "FolderDestinationView";
  return "AppDestinationView";
}

// Formats 2 to 4 have no options of their own: 0 gives the quality slider, 1 the compression
// choice, 5 the PDF box, and 6 upwards text recognition.
SWDestinationTabController::Box SWDestinationTabController::boxForFormat(int f) {
  if (f == 0) return Box::jpegQuality;
  if (f == kTIFF) return Box::tiffCompression;
  if (f > kTIFF && f <= kLastPicture) return Box::none;
  if (f == kPDF) return Box::pdf;
  return Box::textRecognition;
}

// Pads to three digits and never cuts: "7" becomes "007", "1234" stays as it is.
std::string SWDestinationTabController::changeToDefaultLengthString(std::string s) {
  while (s.size() < 3) s.insert(s.begin(), '0');
  return s;
}

std::string SWDestinationTabController::setStringValue(const std::string& s) {
  return s.size() > 2 ? s : changeToDefaultLengthString(s);
}

std::string SWDestinationTabController::adjustPrefixNumber(int n) { return changeToDefaultLengthString(std::to_string(n)); }

// A negative stored language means the system's. It is resolved only for showing; the project
// keeps its negative value.
int SWDestinationTabController::languageID() const {
  const int id = project_->ocr.OCRLanguage;
  return id < 0 ? Utility::defaultUtility().currentSystemLanguageID() : id;
}

// Keeps a pointer, so the project must outlive its time in the tab. The stepper value is cleared
// first because a printer project leaves updateSettingUI before it is set again.
void SWDestinationTabController::switchView(SWProject& project) {
  project_ = &project;
  curNumberStepperValue_ = 0;
  updateSettingUI();
}

void SWDestinationTabController::updateSettingUI() {
  SWProject& p = *project_;
  const int type = p.actionType();
  shown_ = {};
  shown_.view = viewForType(type);
  shown_.languagePosition = Utility::defaultUtility().indexWithLanguageID(languageID());
  // A printer project shows neither file options nor a folder, so the rest stays at the defaults
  // just assigned.
  if (type == kPrinter) return;
  ScanRace& r = p.scanRace;
  if (auto* mail = dynamic_cast<SWEmailAction*>(p.theAction.get())) {
    // The desktop's one mail program stands for both of the original's.
    const std::string program = Utility::defaultUtility().currentSystemDefaultMail();
    if (!program.empty()) shown_.mailItems.push_back(files::splitExtension(files::fileName(program)).first);
    // "None" is appended after the program, if there is one, so its position is the last: 1 with a
    // program, 0 without.
    if (mail->appPath() == none() || mail->appPath() == Utility::kNoApplication) {
      shown_.mailItems.push_back(none());
      shown_.mailSelected = static_cast<int>(shown_.mailItems.size()) - 1;
    } else if (!program.empty() && mail->appPath() == program) {
      shown_.mailSelected = 0;
    } else if (!program.empty()) {
      // The stored program is not the current default one: the project is moved to the default,
      // since that is the only program the list offers.
      shown_.mailSelected = 0;
      mail->setAppPath(program);
    } else {
      shown_.mailItems.insert(shown_.mailItems.begin(), none());
      shown_.mailSelected = 0;
      mail->setAppPath(none());
    }
    shown_.appPath = mail->appPath();
  } else if (auto* app = dynamic_cast<SWAppAction*>(p.theAction.get())) {
    if (!files::exists(app->appPath())) app->setAppPath(Utility::defaultUtility().defaultImageApplication());
    shown_.appPath = app->appPath();
  }
  shown_.prefixName = r.prefixName;
  shown_.prefixNumber = r.prefixNumber;
  // The stepper starts from the number itself ("007" gives 7), so the first press differs from it
  // in the right direction.
  curNumberStepperValue_ = std::atoi(r.prefixNumber.c_str());
  // A folder project has its own target folder checked; for the other types it is the save folder
  // that is replaced when missing.
  if (auto* folder = dynamic_cast<SWFolderAction*>(p.theAction.get())) {
    if (!files::exists(folder->folderPath())) folder->setFolderPath(files::documentsFolder());
  } else if (!files::exists(r.savePath)) {
    r.savePath = Utility::defaultSaveFolder();
  }
  shown_.savePath = r.savePath;
  showBoxes();
}

void SWDestinationTabController::showBoxes() {
  const SWProject& p = *project_;
  shown_.box = boxForFormat(p.scanRace.saveFormat);
  // The stored 8 is shown as 0.8.
  if (shown_.box == Box::jpegQuality) shown_.jpegQuality = p.scanRace.compValue / kQualityScale;
  // Option 0 writes a PDF without recognition, where a language has no effect.
  if (shown_.box == Box::pdf) shown_.languageEnabled = p.ocr.OCROptions > 0;
  if (shown_.box == Box::textRecognition) shown_.languageEnabled = true;
}

void SWDestinationTabController::fileFormatChangedAction(int f) {
  ScanRace& r = project_->scanRace;
  f = std::clamp(f, 0, ScanRace::kSaveFormatMax);
  // compValue serves both as JPEG quality and as compression choice, so it is reset when the
  // format changes: otherwise a quality of 8 would be read as a compression index. PDF and the
  // formats above it leave it alone.
  if (f == 0) r.compValue = kDefaultJPEGQuality;
  else if (f <= kLastPicture) r.compValue = 0;
  r.saveFormat = f;
  showBoxes();
}

void SWDestinationTabController::jpegQualityChangedAction(double slider) {
  // The fraction is cut, not rounded: 0.85 is stored as 8. The shown value keeps the slider's own
  // position, so the knob does not jump.
  project_->scanRace.compValue = static_cast<int>(std::clamp(slider, 0.0, 1.0) * kQualityScale);
  shown_.jpegQuality = slider;
}

// A negative index, as from a menu without a selection, is stored as 0 here and in the next two
// actions.
void SWDestinationTabController::otherCompChangedAction(int index) { project_->scanRace.compValue = std::max(index, 0); }
void SWDestinationTabController::saveDocumentAsChangedAction(int index) { project_->ocr.saveDocType = std::max(index, 0); }
void SWDestinationTabController::documentSizeChangedAction(int index) { project_->ocr.saveDocSize = std::max(index, 0); }

void SWDestinationTabController::OCROptionChangedAction(int index) {
  project_->ocr.OCROptions = std::max(index, 0);
  shown_.languageEnabled = index != 0;
}

void SWDestinationTabController::OCRLanguageChangedAction(int position) {
  // Menu positions and language IDs are separate numberings; only the ID is stored.
  project_->ocr.OCRLanguage = Utility::defaultUtility().LanguageIDWithIndex(position);
  shown_.languagePosition = position;
}

void SWDestinationTabController::openFolderCheckBoxAction(int on) {
  if (auto* folder = dynamic_cast<SWFolderAction*>(project_->theAction.get())) folder->setOpenFolder(on ? 1 : 0);
}

bool SWDestinationTabController::prefixNameTyped(const std::string& text) {
  // A slash would turn part of the file name into a folder. On refusal the shown text returns to
  // the project's last accepted name.
  if (text.find('/') != std::string::npos) {
    if (alert) alert(" ", "WrongFileNameAlertMessage2");
    shown_.prefixName = project_->scanRace.prefixName;
    return false;
  }
  project_->scanRace.prefixName = shown_.prefixName = text;
  return true;
}

void SWDestinationTabController::setNumber(int n) {
  shown_.prefixNumber = adjustPrefixNumber(n);
  curNumberStepperValue_ = n;
  project_->scanRace.prefixNumber = shown_.prefixNumber;
}

// Reads leading digits only, then limits the result: "12abc" gives 12, "abc" gives 0, "-4" gives 0
// and "5000" gives 999.
void SWDestinationTabController::prefixNumberTyped(const std::string& text) {
  const long long typed = std::strtoll(text.c_str(), nullptr, 10);
  const int n = static_cast<int>(std::clamp<long long>(typed, 0, kMaxNumber));
  shown_.prefixNumber = setStringValue(std::to_string(n));
  curNumberStepperValue_ = n;
  project_->scanRace.prefixNumber = shown_.prefixNumber;
}

// Only the direction of the stepper counts: the number moves by one however far the stepper went.
// With a last value of 999, a new value of 1 differs by -998 and is ignored as a wrap.
void SWDestinationTabController::prefixNumberStepperAction(int s) {
  int n = std::atoi(shown_.prefixNumber.c_str());
  const int v = curNumberStepperValue_;
  if (s - v == kStepperWrap || s - v == -kStepperWrap) return;  // wrapped at an end: nothing changes
  if (s > v) {
    if (n == kMaxNumber) return;
    ++n;
  } else if (s < v) {
    if (n == 0) return;
    --n;
  } else {
    return;
  }
  setNumber(n);
}

bool SWDestinationTabController::saveFolderChosen(const std::string& folder) {
  // A missing folder is tested first so that it gets its own message instead of the one about
  // permissions.
  if (!files::isDirectory(folder)) {
    if (alert) alert("", "MSG.CreateFolder.Erorr");
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    if (alert) alert("", "FileHaveNoWritePermissionMsg");
    return false;
  }
  project_->scanRace.savePath = shown_.savePath = folder;
  return true;
}

bool SWDestinationTabController::appChosen(const std::string& path) {
  // The cast yields null both without a bound project and for a project of another action type,
  // and both are refused.
  auto* app = dynamic_cast<SWAppAction*>(project_ ? project_->theAction.get() : nullptr);
  if (!app || path.empty() || path.front() != '/' || !path.ends_with(".desktop") || !files::isRegularFile(path))
    return false;
  app->setAppPath(path);
  shown_.appPath = path;
  return true;
}

void SWDestinationTabController::mailSystemChangedAction(int item) {
  auto* mail = dynamic_cast<SWEmailAction*>(project_->theAction.get());
  if (!mail || item < 0 || static_cast<std::size_t>(item) >= shown_.mailItems.size()) return;
  // The default program is asked for again at the moment of choice; if there is none by now,
  // "None" is stored whatever item was picked.
  const std::string program = Utility::defaultUtility().currentSystemDefaultMail();
  const bool isProgram = shown_.mailItems[static_cast<std::size_t>(item)] != none() && !program.empty();
  mail->setAppPath(isProgram ? program : none());
  shown_.appPath = mail->appPath();
  shown_.mailSelected = item;
}

bool SWDestinationTabController::pageSettingAction() {
  const std::string setting = project_->projectPath + "/PrinterSetting.plist";
  Utility& u = Utility::defaultUtility();
  bool written = false;
  if (u.loadPrinterFramework() && u.printFramework()) {
    const SWPrintFramework& f = *u.printFramework();
    // The job handle is released whether the dialog was confirmed or cancelled, and before the
    // framework that made it is unloaded. True is returned only when both the dialog and the write
    // report 1.
    if (void* job = f.initWithContentsOfFile(setting.c_str())) {
      if (f.doPageSetup(job) == 1) written = f.writeDsPrintInfoOfFile(job, setting.c_str()) == 1;
      f.release(job);
    }
  } else {
    suite::events::logLine("Could not load print.framework");
  }
  u.unloadPrinterFramework();
  return written;
}
