/*
 * Turns a project's stored setting into an action and carries that action out on the finished
 * files. The factory picks the class from TypeID; the application and folder constructors fall
 * back to a default when the stored path does not exist, and makeSetting gives back the keys a
 * constructor reads. The application and mail actions hand files over only when isDesktopEntry
 * accepts their program. Opening, showing and mailing run through the hooks of SWServices, and an
 * unset hook is passed over, so the answer is then still 1.
 */
#include "apps/trigly/core/SWAction.h"

#include "apps/trigly/core/SWServices.h"
#include "apps/trigly/core/ScanRace.h"
#include "apps/trigly/core/Utility.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"

namespace files = suite::files;
namespace plist = suite::plist;

namespace {

constexpr const char* kDesktopEntryExtension = ".desktop";

// Only a lone "~" or a leading "~/" is replaced: "~/Scans" becomes the home folder plus "/Scans",
// while "~name/Scans" stays as it is.
std::string expanded(const std::string& path) {
  if (path == "~" || path.rfind("~/", 0) == 0) return files::homeFolder() + path.substr(1);
  return path;
}

std::string defaultPictures() { return files::joinPath(files::homeFolder(), "Pictures"); }

}  // namespace

bool isDesktopEntry(const std::string& path) {
  // The length test comes first so that front() is never called on an empty string. A relative
  // path is refused, and so is a folder whose name ends in the extension.
  return path.size() > std::char_traits<char>::length(kDesktopEntryExtension) && path.front() == '/' &&
         path.ends_with(kDesktopEntryExtension) && files::isRegularFile(path);
}

bool SWAction::saveSettingToFile(const std::string& path) const {
  plist::Dict d;
  makeSetting(d);
  return plist::writeFile(path, plist::Value(d)) == noErr;
}

// ---- application ----

SWAppAction::SWAppAction() : appPath_(Utility::defaultUtility().defaultImageApplication()) {}

SWAppAction::SWAppAction(const plist::Dict& d) {
  const std::string stored = d.string("AppPath");
  appPath_ = files::exists(stored) ? expanded(stored) : Utility::defaultUtility().defaultImageApplication();
}

// Takes the path exactly as stored, with neither the existence check nor the "~" expansion of the
// constructor. A file that cannot be read leaves the current path alone.
void SWAppAction::setSetting(const std::string& file) {
  plist::Value v;
  if (plist::readFile(file, v) == plist::Status::ok)
    if (const auto* d = v.get<plist::Dict>()) appPath_ = d->string("AppPath");
}

// The answer tells whether the application was usable, not whether each file opened: a file it
// refuses is logged and the remaining ones are still tried.
int SWAppAction::execute(const std::vector<std::string>& paths) {
  auto& s = SWServices::shared();
  if (!isDesktopEntry(appPath_)) {
    // Logged only when something is at the path, which tells a program of the wrong kind from one
    // that is gone; the alert is the same for both.
    if (files::exists(appPath_)) suite::events::logLine("Trigly: not a desktop entry, not started: " + appPath_);
    if (s.alert) s.alert("Alert_AppNotFind_Err");
    return 0;
  }
  for (const std::string& p : paths)
    if (s.openWithApplication && !s.openWithApplication(p, appPath_))
      suite::events::logLine("Trigly: " + appPath_ + " did not open " + p);
  return 1;
}

void SWAppAction::makeSetting(plist::Dict& d) const {
  d.set("TypeID", typeID());
  d.set("AppPath", appPath_);
}

bool SWAppAction::isEqualtoAction(const SWAction& o) const {
  const auto* a = dynamic_cast<const SWAppAction*>(&o);
  return a && a->appPath_ == appPath_;
}

// ---- folder ----

SWFolderAction::SWFolderAction() : folderPath_(defaultPictures()) {}

SWFolderAction::SWFolderAction(const plist::Dict& d) {
  const std::string stored = d.string("FolderPath");
  folderPath_ = stored.empty() || !files::exists(stored) ? defaultPictures() : expanded(stored);
  isOpenFolder_ = static_cast<int>(d.integer("IsOpenFolder", 0));
}

void SWFolderAction::setSetting(const std::string& file) {
  plist::Value v;
  if (plist::readFile(file, v) != plist::Status::ok) return;
  if (const auto* d = v.get<plist::Dict>()) {
    folderPath_ = d->string("FolderPath");
    isOpenFolder_ = static_cast<int>(d->integer("IsOpenFolder", 0));
  }
}

// The stored folder only decides whether anything is shown; what is shown is the first delivered
// file, wherever it lies. front() needs a non-empty list.
int SWFolderAction::execute(const std::vector<std::string>& paths) {
  if (!files::exists(folderPath_)) return 0;
  auto& s = SWServices::shared();
  if (s.reveal && !s.reveal(paths.front())) suite::events::logLine("Trigly: the file manager did not show " + paths.front());
  return 1;
}

void SWFolderAction::makeSetting(plist::Dict& d) const {
  d.set("TypeID", typeID());
  d.set("FolderPath", folderPath_);
  d.set("IsOpenFolder", isOpenFolder_);
}

bool SWFolderAction::isEqualtoAction(const SWAction& o) const {
  const auto* a = dynamic_cast<const SWFolderAction*>(&o);
  return a && a->folderPath_ == folderPath_ && a->isOpenFolder_ == isOpenFolder_;
}

// ---- e-mail ----

SWEmailAction::SWEmailAction() : appPath_(Utility::defaultUtility().currentSystemDefaultMail()) {
  // Keeps the path from being empty when the desktop names no mail program.
  if (appPath_.empty()) appPath_ = Utility::kNoApplication;
}

// The stored program is not checked here; execute tests it each time and answers 0 if it is no
// desktop entry.
SWEmailAction::SWEmailAction(const plist::Dict& d) : appPath_(expanded(d.string("AppPath"))) {}

int SWEmailAction::execute(const std::vector<std::string>& paths) {
  // Only a mail program of the desktop is handed the files; anything else does nothing.
  if (!isDesktopEntry(appPath_)) {
    suite::events::logLine("Trigly: no mail program for the message: " + appPath_);
    return 0;
  }
  auto& s = SWServices::shared();
  if (s.composeMail && !s.composeMail(paths)) {
    suite::events::logLine("Trigly: the mail program could not be started");
    return 0;
  }
  return 1;
}

void SWEmailAction::makeSetting(plist::Dict& d) const {
  d.set("TypeID", typeID());
  d.set("AppPath", appPath_);
}

bool SWEmailAction::isEqualtoAction(const SWAction& o) const {
  const auto* a = dynamic_cast<const SWEmailAction*>(&o);
  return a && a->appPath_ == appPath_;
}

// ---- printer ----

int SWPrinterAction::execute(const std::vector<std::string>& paths) {
  const std::string setting = pageSettingPath_ + "/" + kSettingName;
  Utility& u = Utility::defaultUtility();
  if (!u.loadPrinterFramework() || !u.printFramework()) {
    suite::events::logLine("Could not load print.framework");
    return -1;
  }
  const SWPrintFramework& f = *u.printFramework();
  // The job belongs to this method from here on and has to reach release below on every later
  // path.
  void* job = f.initWithContentsOfFile(setting.c_str());
  if (!job) return -1;
  // Holds borrowed pointers into the strings of paths, so the list is good only while paths is
  // unchanged, which covers the print call.
  std::vector<const char*> list;
  for (const std::string& p : paths) list.push_back(p.c_str());
  const int printed = f.doPrintController(job, list.data(), static_cast<int>(list.size()));
  // The job's settings go back to the project's file only after at least one page was printed, so
  // a cancelled or failed job leaves the file as it was. This has to precede release, since it
  // reads the job.
  if (printed > 0) f.writeDsPrintInfoOfFile(job, setting.c_str());
  f.release(job);
  return printed;
}

// Neither the printer name nor the settings folder is stored. An action from the factory therefore
// needs setPageSetting before execute can find the project's print settings.
void SWPrinterAction::makeSetting(plist::Dict& d) const { d.set("TypeID", typeID()); }

// ---- factory ----

SWActionFactory& SWActionFactory::shareActionFactory() {
  static SWActionFactory factory;
  return factory;
}

std::unique_ptr<SWAction> SWActionFactory::createActionWithFile(const std::string& file) const {
  plist::Value v;
  if (plist::readFile(file, v) != plist::Status::ok || !v.get<plist::Dict>()) return nullptr;
  const plist::Dict& d = *v.get<plist::Dict>();
  // A missing TypeID reads as -1 and ends in the default case, so it gives no action rather than
  // type 0.
  switch (d.integer("TypeID", -1)) {
    case 0: return std::make_unique<SWAppAction>(d);
    case 1: return std::make_unique<SWFolderAction>(d);
    case 2: return std::make_unique<SWEmailAction>(d);
    case 3: return std::make_unique<SWPrinterAction>();
    default: return nullptr;
  }
}

std::unique_ptr<SWAction> SWActionFactory::createActionWithType(int type) const {
  switch (type) {
    case 0: return std::make_unique<SWAppAction>();
    case 1: return std::make_unique<SWFolderAction>();
    case 2: return std::make_unique<SWEmailAction>();
    case 3: return std::make_unique<SWPrinterAction>();
    default: return nullptr;
  }
}
