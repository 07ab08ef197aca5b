/*
 * Takes a menu choice through a project's run to its delivery. start() fills the shared Utility,
 * SWCapabilityFilter, DriverManager and SWProject objects with callbacks that lead back here, so
 * setView must come first: some view functions are copied at that point. statusBarAction picks the
 * project through scanIndex_, and later callbacks find the same project with curProject(). A run
 * may then wait for the recognition helper (handOffPending_) or for a file being written
 * (savePending_); while either flag is up, setMenuItemStatus keeps the menu off so that no second
 * run moves scanIndex_.
 */
#include "apps/trigly/core/AppController.h"

#include "apps/trigly/core/DriverManager.h"
#include "apps/trigly/core/SWCapabilityFilter.h"
#include "apps/trigly/core/SWServices.h"
#include "apps/trigly/core/SettingsWriter.h"
#include "apps/trigly/core/Utility.h"
#include "platform/events/Log.h"
#include "platform/events/Send.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <system_error>

namespace ev = suite::events;
namespace files = suite::files;

namespace {

constexpr const char* kAppProgram = "Trigly";
// The menu's fixed items before the projects.
constexpr int kFirstProjectPosition = 2;

std::string text(const char* key) { return suite::ui::localizedString(key, kAppProgram); }

// True only for a direct child: with folder "/s", "/s/a.pdf" passes and "/s/x/a.pdf" does not. An
// empty folder matches nothing.
bool insideFolder(const std::string& path, const std::string& folder) {
  return !folder.empty() && files::parentPath(path) == files::normalizePath(folder);
}

}  // namespace

AppController& AppController::shared() {
  static AppController controller;
  return controller;
}

// ---- life ----

void AppController::applicationWillFinishLaunching(ev::EventServer& events) {
  // The projects and hooks are in place before an answer can be handled.
  start();
  events.installHandler(kAnswerEvent, kAnswerEvent, [this](const ev::AppleEvent& event, ev::AppleEvent&) {
    return handleAppleEventFromocrrunner(event);
  });
}

void AppController::start() {
  Utility& u = Utility::defaultUtility();
  // The present hooks are copied, changed and set back, so members not assigned here keep their
  // values.
  Utility::Hooks uh = u.hooks();
  uh.alert = [](const std::string& key) { suite::ui::runAlertPanel("", key, "OK_BUTTON"); };
  uh.bringToFront = [this] {
    // view_ is read when the hook runs, so a view set later is followed here.
    if (view_.bringToFront) view_.bringToFront();
  };
  u.setHooks(std::move(uh));
  u.checkScanSettingPlistFile();
  createProjectWithFile(u.projectsFolder());

  SWCapabilityFilter& filter = SWCapabilityFilter::defaultCapFilter();
  filter.setCapFile(u.scanCapFile());
  filter.setCheckLanguage([&u] { return u.checkLanguage(); });
  filter.setProjects({[this] { return static_cast<int>(projects_.size()); },
                      [this](int row, int position) {
                        // The row comes from the filter and projects_ can be replaced at run time,
                        // so a row out of range is dropped.
                        if (row < 0 || static_cast<std::size_t>(row) >= projects_.size()) return;
                        SWProject& p = *projects_[static_cast<std::size_t>(row)];
                        // The position goes both into the loaded project, which the next run
                        // reads, and into its file, so the two agree.
                        p.scanRace.scanSizeIndex = position;
                        p.saveProjectScanSizeToFile(p, position);
                      }});

  DriverManager::Hooks h;
  // The library override is looked up at each call and wins over the loaded library.
  h.library = [this, &u] { return library ? library() : u.feedcore(); };
  h.load = [&u] { u.loadFeedcoreLib(); };
  // The scanner is asked where the library is used; its answer is filtered,
  // and the projects' positions stored, on the main thread.
  h.askForSizes = [&filter](const scanhost::FKEntryPoints& fk) -> std::function<DriverManager::OfferedSizes()> {
    // The capture calls askDevice at once, while the library is in use; only the filtering waits
    // for the returned function to be called.
    return [&filter, answer = SWCapabilityFilter::askDevice(fk)] {
      DriverManager::OfferedSizes o;
      for (const SWScanSize& s : filter.filterScanSizeList(answer, o.ok))
        o.sizes.push_back({static_cast<std::int16_t>(s.height), static_cast<std::int16_t>(s.width)});
      o.range = filter.range();
      return o;
    };
  };
  h.alert = [](const std::string& title, const std::string& key) { suite::ui::runAlertPanel(title, key, "OK_BUTTON"); };
  h.projectFinished = [this](const std::vector<std::string>& paths, std::int16_t) {
    // The run that ended belongs to the project at scanIndex_. The menu has been off since it
    // began, and chooseItem refuses a disabled item, so the index still points to it.
    if (SWProject* p = curProject()) p->scanFinisthWithRelsut(paths);
  };
  h.setMenuItemStatus = [this](bool on) { setMenuItemStatus(on); };
  h.bringToFront = [this] {
    if (view_.bringToFront) view_.bringToFront();
  };
  h.chooseSource = [this](const std::vector<std::string>& names, const std::string& current) {
    return view_.chooseSource ? view_.chooseSource(names, current) : -1;
  };
  h.post = [this](std::chrono::milliseconds delay, std::function<void()> work) {
    if (view_.post) view_.post(delay, std::move(work));
  };
  // Copied by value, unlike the lambdas above that look into view_ at each call: a view set after
  // start() would not reach the driver with these two.
  h.toMainThread = view_.toMainThread;
  h.progress = view_.scanProgress;
  // The end of a run that statusBarAction left with kScanning. scanEnded goes first: if it begins
  // a save, savePending_ is up by the time the menu is asked for, and the menu stays off.
  h.runEnded = [this](int result) {
    if (SWProject* p = curProject()) p->scanEnded(result);
    setMenuItemStatus(true);
  };
  DriverManager::defaultDriverManager().setHooks(std::move(h));

  SWProject::Events& e = SWProject::events();
  e.handedOff = [this](const std::vector<std::string>& scans) { handedOff(scans); };
  e.handOffFailed = [this](const std::vector<std::string>& scans) {
    // A start or send that fails later reports from another thread.
    post([this, scans] { handOffFailed(scans); });
  };
  e.delivered = [this](const std::vector<std::string>& files, int result) {
    lastDelivery_ = files;
    lastDeliveryResult_ = result;
  };
  e.saveApart = [this](std::function<void()> work, std::function<void()> done) {
    saveApart(std::move(work), std::move(done));
  };

  // A helperRunning set before start() is kept.
  if (!helperRunning) helperRunning = [] { return suite::process::isRunning(SWOCR::kHelperSignature); };
}

void AppController::applicationDidFinishLaunching() {
  // A library that cannot be loaded is told; the menu is built anyway.
  Utility::defaultUtility().loadFeedcoreLib();
  changed();
}

void AppController::applicationWillTerminate() {
  // The quit event carries a list holding one true value. It is sent without waiting for a reply,
  // and a failure is only logged, so quitting goes on either way.
  ev::Descriptor list = ev::Descriptor::list();
  list.append(ev::Descriptor::boolean(true));
  if (ev::sendEvent(ev::AppleEvent::make(kQuitHelperEvent, SWOCR::kHelperSignature, std::move(list)), ev::kAENoReply) !=
      noErr)
    ev::logLine("Send AppleEvent to OCR application failed for Quit OCR function!");
  // A scan still reading stops after its page in hand before its library
  // goes; a PDF being written is finished (its scans go only once it is).
  DriverManager::defaultDriverManager().stopReading();
  waitForSaving();
  // The settings stored last reach the disk before the program ends.
  SettingsWriter::shared().settle();
  // Last, because the reading thread uses the library until stopReading has ended it.
  Utility::defaultUtility().releaseFeedcore();
}

// ---- projects ----

int AppController::createProjectWithFile(const std::string& projectsFolder) {
  // Destroys the loaded projects, so pointers taken earlier from curProject() or projectArray()
  // must not be used afterwards.
  projects_.clear();
  const auto folders = Utility::projectFolders(projectsFolder);
  for (const std::string& f : folders)
    if (auto p = SWProjectFactory::defaultSWProjectFactory().createSWProjectWithSettingFile(f)) projects_.push_back(std::move(p));
  // Projects with the same projectIndex keep the order in which their folders were listed.
  std::stable_sort(projects_.begin(), projects_.end(),
                   [](const auto& a, const auto& b) { return a->projectIndex < b->projectIndex; });
  // Counts the folders found, not the projects loaded: five folders of which one yields no project
  // give 5, while projects_ holds four.
  return static_cast<int>(folders.size());
}

void AppController::setProjectArray(std::vector<std::unique_ptr<SWProject>> projects) {
  projects_ = std::move(projects);
  changed();
}

// Null when scanIndex_ points past the projects, as after the array has shrunk or when it is
// empty; callers must check.
SWProject* AppController::curProject() const {
  if (scanIndex_ < 0 || static_cast<std::size_t>(scanIndex_) >= projects_.size()) return nullptr;
  return projects_[static_cast<std::size_t>(scanIndex_)].get();
}

// ---- the menu ----

std::string AppController::menuTitle(const std::string& name) {
  // Counted in characters (UTF-8 lead bytes), cut in the middle.
  std::vector<std::size_t> starts;
  // Continuation bytes have the form 10xxxxxx. The other bytes begin a character, so starts[i] is
  // the byte offset of character i.
  for (std::size_t i = 0; i < name.size(); ++i)
    if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
  if (starts.size() <= kMaxMenuTitle) return name;
  // (60 - 3) / 2 gives 28, so a name of 61 characters becomes 28 + 3 + 28 = 59. Both cuts fall on
  // character starts, so no UTF-8 sequence is split.
  const std::size_t keep = (kMaxMenuTitle - 3) / 2;
  return name.substr(0, starts[keep]) + "..." + name.substr(starts[starts.size() - keep]);
}

// The order is a contract: chooseItem takes positions in this list and statusBarAction subtracts
// kFirstProjectPosition. With three projects they sit at 2, 3 and 4, Preferences at 6 and Quit at
// 8. An item added before the projects means changing that constant too.
std::vector<AppController::MenuItem> AppController::menuItems() const {
  std::vector<MenuItem> items;
  items.push_back({MenuItem::selectSource, text("SelectSource"), menuEnabled_, {}});
  items.push_back({MenuItem::separator, {}, menuEnabled_, {}});
  for (const auto& p : projects_) {
    // A project with a negative action type is still listed, so later positions do not shift, but
    // it cannot be chosen.
    MenuItem m{MenuItem::project, menuTitle(p->projectName), menuEnabled_ && p->actionType() >= 0, {}};
    if (auto* a = dynamic_cast<const SWAppAction*>(p->theAction.get())) m.icon = a->appPath();
    else if (auto* m2 = dynamic_cast<const SWEmailAction*>(p->theAction.get())) m.icon = m2->appPath();
    else if (p->actionType() == 1) m.icon = "folder";
    else if (p->actionType() == 3) m.icon = "printer";
    items.push_back(std::move(m));
  }
  items.push_back({MenuItem::separator, {}, menuEnabled_, {}});
  items.push_back({MenuItem::preferences, text("Open Tarvo! Trigly Preferences..."), menuEnabled_, {}});
  items.push_back({MenuItem::separator, {}, menuEnabled_, {}});
  items.push_back({MenuItem::quit, text("Quit"), menuEnabled_, {}});
  return items;
}

// Destroying a std::thread that is still joinable ends the program, so the writer is joined first.
AppController::~AppController() { waitForSaving(); }

// Waits for the writing itself, not for the completion it posts to the main thread.
void AppController::waitForSaving() {
  if (saver_.joinable()) saver_.join();
}

void AppController::saveApart(std::function<void()> work, std::function<void()> done) {
  // With no way back to the main thread, both steps run here in order and the caller returns with
  // the file written.
  if (!view_.toMainThread) {
    work();
    done();
    return;
  }
  // Decoding the pages and writing and checking the PDF held the window for
  // as long: it goes on while the window answers, and the menu stays off
  // until the PDF is there (no run begins on a name still being written).
  savePending_ = true;
  setMenuItemStatus(false);
  waitForSaving();  // the last one has posted its end already
  // The thread gets its own copy and so does not read view_ while the main thread may change it.
  auto back = view_.toMainThread;
  try {
    saver_ = std::thread([this, back, work = std::move(work), done = std::move(done)]() mutable {
      work();
      back([this, done = std::move(done)] {
        savePending_ = false;
        done();
        setMenuItemStatus(true);
      });
    });
  } catch (const std::system_error&) {
    // No thread to be had: written here.
    savePending_ = false;
    work();
    done();
  }
}

void AppController::changed() {
  if (view_.menuChanged) view_.menuChanged();
}

void AppController::updateMenuIcon() { changed(); }

// Passing true is a request, not an order: it has no effect while a hand-off or a save is pending.
// Whoever clears one of those flags must call this again afterwards, or the menu stays off.
void AppController::setMenuItemStatus(bool enabled) {
  // While the helper works, or a PDF is written, the menu stays off whatever the scan says.
  menuEnabled_ = enabled && !handOffPending_ && !savePending_;
  changed();
}

void AppController::chooseItem(int position) {
  // Built afresh, so the enabled state tested below is the present one even if the view still
  // shows an older menu.
  const auto items = menuItems();
  if (position < 0 || static_cast<std::size_t>(position) >= items.size()) return;
  const MenuItem& item = items[static_cast<std::size_t>(position)];
  if (!item.enabled) return;
  switch (item.kind) {
    case MenuItem::selectSource: selectSourceAction(); break;
    case MenuItem::project: statusBarAction(position); break;
    case MenuItem::preferences: scanSettingAction(); break;
    // Quit is disabled with the other items, so it cannot be chosen from the menu during a run.
    case MenuItem::quit:
      if (view_.quit) view_.quit();
      break;
    default: break;
  }
}

void AppController::selectSourceAction() {
  Utility::defaultUtility().setTriglyToFront();
  setMenuItemStatus(false);
  DriverManager::defaultDriverManager().selectSource();
  setMenuItemStatus(true);
}

void AppController::statusBarAction(int position) {
  Utility::defaultUtility().setTriglyToFront();
  setMenuItemStatus(false);
  // Position 4 gives index 2, the third project.
  scanIndex_ = position - kFirstProjectPosition;
  SWProject* p = curProject();
  const std::int16_t result = p ? p->runProject() : SWProject::kStopped;
  // With kScanning the run goes on after this returns, and the driver's hooks turn the menu on at
  // its end. Any other result means no scan is left to wait for.
  if (result != SWProject::kScanning) setMenuItemStatus(true);
}

void AppController::scanSettingAction() {
  Utility::defaultUtility().setTriglyToFront();
  setMenuItemStatus(false);
  SWCapabilityFilter::defaultCapFilter().curRow = 0;
  // The window shows and changes the files as the program last stored them.
  SettingsWriter::shared().settle();
  if (view_.showSettings) view_.showSettings();
  setMenuItemStatus(true);
}

// ---- the recognition helper ----

void AppController::post(std::function<void()> work) {
  // A zero delay still queues the work, which takes a failure reported from another thread to the
  // main one. Without a view it runs at once on the calling thread.
  if (view_.post) view_.post(std::chrono::milliseconds(0), std::move(work));
  else work();
}

void AppController::handedOff(const std::vector<std::string>& scans) {
  // Starts the wait that an answer or a failure ends. The counters are reset so that a helper seen
  // in an earlier run does not count for this one.
  handOffPending_ = true;
  pendingScans_ = scans;
  helperSeen_ = false;
  pollsWithoutHelper_ = 0;
  // Set directly, since showOCRProcessingPanel announces the menu change.
  menuEnabled_ = false;
  showOCRProcessingPanel();
}

// The scans are taken by value because pollHelper passes pendingScans_ itself, which is cleared
// below before the loop reads them.
void AppController::handOffFailed(std::vector<std::string> scans) {
  closeOCRProcessingPanel();
  handOffPending_ = false;
  pendingScans_.clear();
  if (SWProject* p = curProject()) {
    std::vector<std::string> left;
    for (const std::string& s : scans)
      if (files::exists(s)) left.push_back(s);
    scanhost::moveIntoFolder(left, p->saveFolder());
    p->finishJob();
  }
  // The flag is already down here, so a poll that fires while the alert is up does not fail the
  // same hand-off again.
  if (auto& s = SWServices::shared(); s.alert) s.alert("Alert_OCRHandOff_Err");
  setMenuItemStatus(true);
}

void AppController::showOCRProcessingPanel() {
  isOCRProgressbarShown_ = true;
  if (view_.panelChanged) view_.panelChanged(true);
  changed();
}

void AppController::closeOCRProcessingPanel() {
  // Makes a second close harmless: the view is told once for each time the panel was shown.
  if (!isOCRProgressbarShown_) return;
  isOCRProgressbarShown_ = false;
  if (view_.panelChanged) view_.panelChanged(false);
  changed();
}

void AppController::pollHelper() {
  if (!handOffPending_) return;
  if (helperRunning && helperRunning()) {
    helperSeen_ = true;
    pollsWithoutHelper_ = 0;
    return;
  }
  // A helper seen running that has gone, or one that never came.
  if (helperSeen_ || ++pollsWithoutHelper_ >= kHelperStartPolls) {
    ev::logLine("Trigly: the recognition helper has gone without an answer");
    handOffFailed(pendingScans_);
  }
}

OSErr AppController::handleAppleEventFromocrrunner(const ev::AppleEvent& event) {
  // An answer that comes after pollHelper has given up lands here; its scans have already been
  // moved.
  if (!handOffPending_) {
    ev::logLine("Trigly: an answer nobody waits for is ignored");
    return noErr;
  }
  closeOCRProcessingPanel();
  handOffPending_ = false;
  SWProject* p = curProject();
  std::vector<std::string> answer;
  const ev::Descriptor* direct = event.directObject();
  // The paths are nested one level down: item 1 of the direct object is itself the list.
  // Descriptor items count from 1.
  const ev::Descriptor* list = direct && direct->isList() ? direct->item(1) : nullptr;
  if (!list || !list->isList()) ev::logLine("Trigly: the helper's answer holds no list");
  const std::size_t count = list && list->isList() ? list->count() : 0;
  if (count > kMaxAnswerPaths) ev::logLine("Trigly: the helper's answer names too many files; the rest are ignored");
  // A list of 2000 names is read from 1 to 1024. With no list the count is 0 and the run still
  // ends normally, with an empty answer.
  for (std::size_t i = 1; i <= std::min(count, kMaxAnswerPaths); ++i) {
    // A path must be absolute, free of line breaks and a regular file directly in the save folder.
    // A rejected item is skipped and the rest go on; with no current project all are rejected.
    const auto path = list->textAt(i);
    // Only existing files inside the project's save folder are delivered.
    if (!path || path->find_first_of("\r\n") != std::string::npos || path->empty() || path->front() != '/' ||
        !files::isRegularFile(*path) || !p || !insideFolder(*path, p->saveFolder())) {
      ev::logLine("Trigly: an answered item is not one of the project's files; ignored");
      continue;
    }
    answer.push_back(*path);
  }
  // Scans the helper left behind are kept with the project's files.
  if (p) {
    // Scans already in the save folder are left where they are.
    std::vector<std::string> left;
    for (const std::string& s : pendingScans_)
      if (files::exists(s) && !insideFolder(s, p->saveFolder())) left.push_back(s);
    scanhost::moveIntoFolder(left, p->saveFolder());
    p->finishJob();
  }
  pendingScans_.clear();
  // Runs before the menu is asked for, so a save begun by the delivery keeps it off.
  if (p) p->executeOCRResult(answer);
  setMenuItemStatus(true);
  return noErr;
}
