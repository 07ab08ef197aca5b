/*
 * Carries out the settings window's row and button rules and keeps the autostart entry for start
 * at login. Opening the window deep-copies the application's projects, and show() moves to a row
 * and loads its working copy into the tabs. storeWorkingCopy puts that copy back into the list and
 * on disk, and handToApplication then passes on fresh copies. selectedRow_ is the highlighted row
 * and curRow_ the one the tabs hold; they differ between a click and the decision in
 * switchToProject. The capability filter is shared and has its own curRow, which is set here
 * before the filter is asked to change a project's size position.
 */
#include "apps/trigly/core/SWScanSettingController.h"

#include "apps/trigly/core/SWCapabilityFilter.h"
#include "apps/trigly/core/Utility.h"
#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace files = suite::files;

namespace {

// Serves as the bundle name for finding the program, as the entry's file name and as its Name
// value.
constexpr const char* kAutostartName = "Trigly";
constexpr const char* kDesktopExtension = ".desktop";

// Copies the projects themselves, so the window's list and the application's never share one. The
// entries must not be null.
SWScanSettingController::Projects copies(const SWScanSettingController::Projects& list) {
  SWScanSettingController::Projects out;
  for (const auto& p : list) out.push_back(std::make_unique<SWProject>(*p));
  return out;
}

// The program an autostart entry's Exec line starts (its first word,
// quotes and escapes undone); empty without one.
std::string execProgram(const std::string& entryText) {
  std::istringstream lines(entryText);
  bool inEntry = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Exec lines in other groups of the entry do not count, since inEntry turns false at the next
    // group header.
    if (line.rfind('[', 0) == 0) inEntry = line == "[Desktop Entry]";
    if (!inEntry || line.rfind("Exec=", 0) != 0) continue;
    // The entry's own escapes first, then the Exec quoting.
    std::string value, raw = line.substr(5);
    // Only a doubled backslash is folded here; other escapes stay as written. The file's
    // "/opt/a\\$b" becomes "/opt/a\$b", and the quoted branch below then yields /opt/a$b.
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') ++i;
      value += raw[i];
    }
    std::string program;
    if (!value.empty() && value.front() == '"') {
      for (std::size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        program += value[i];
      }
    } else {
      // Without a space, find gives npos and the whole value is the program.
      program = value.substr(0, value.find(' '));
    }
    return program;
  }
  return {};
}

// The Exec value that starts `program`: quoted and escaped when it needs it,
// then escaped as a desktop entry's string.
std::string execValue(const std::string& program) {
  // A path with one of these characters has to be quoted, or its Exec line would not read back as
  // one word.
  const bool plain = program.find_first_of(" \t\"'\\$`;&|<>()*?#~=%") == std::string::npos;
  std::string v;
  if (plain) {
    v = program;
  } else {
    v = "\"";
    for (char c : program) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') v += '\\';
      v += c;
    }
    v += "\"";
  }
  // Second layer of escaping: each backslash from the quoting is doubled. /opt/a$b is first quoted
  // as "/opt/a\$b" and written as "/opt/a\\$b", which execProgram undoes in reverse order.
  std::string out;
  for (char c : v) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Finds entries by the program they start and not by file name, so a renamed entry still counts.
// The paths must match exactly.
std::vector<std::string> entriesNamingProgram() {
  std::vector<std::string> out;
  const std::string program = suite::bundle::programPath(kAutostartName);
  std::error_code ec;
  // With the error code, a missing autostart folder gives an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(SWScanSettingController::autostartFolder(), ec)) {
    const std::string path = e.path().string();
    if (!path.ends_with(kDesktopExtension) || !e.is_regular_file(ec)) continue;
    std::string text;
    if (files::readFile(path, text) == noErr && execProgram(text) == program) out.push_back(path);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// ---- the window ----

SWScanSettingController::SWScanSettingController(Hooks hooks) : hooks_(std::move(hooks)) {}

int SWScanSettingController::alert(const std::string& title, const std::string& key, const std::string& ok,
                                   const std::string& alternate, const std::string& other) {
  if (hooks_.alert) return hooks_.alert(title, key, ok, alternate, other);
  return suite::ui::runAlertPanel(title, key, ok, alternate, other);
}

bool SWScanSettingController::isValidName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from turning negative and being taken
    // for control characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

void SWScanSettingController::showSettingWindow(const Projects& projects) {
  projectList_ = copies(projects);
  open_ = true;
  startupChecked_ = isLoginItem();
  tabs_.setSizeMenu(hooks_.library ? hooks_.library() : std::nullopt,
                    [this](const std::string& key) { alert("", key, "OK_BUTTON"); });
  selectedRow_ = 0;
  SWCapabilityFilter::defaultCapFilter().curRow = curRow_ = 0;
  // No question is asked here, because the list has just been replaced and there are no edits of
  // this opening to keep.
  if (!projectList_.empty()) switchToProject(0, false);
  buttonRule();
}

void SWScanSettingController::show(int row) {
  SWCapabilityFilter::defaultCapFilter().curRow = curRow_ = row;
  selectedRow_ = row;
  // Loading replaces the working copy, so unsaved edits are gone after this. A row outside the
  // list leaves the old copy in the tabs.
  if (row >= 0 && static_cast<std::size_t>(row) < projectList_.size()) tabs_.setProject(*projectList_[static_cast<std::size_t>(row)]);
}

bool SWScanSettingController::prefixRefused() {
  const std::string& prefix = tabs_.project().scanRace.prefixName;
  if (!prefix.empty() && prefix.front() != '.') return false;
  alert(" ", "WrongFileNameAlertMessage", "OK_BUTTON");
  return true;
}

bool SWScanSettingController::workingCopyChanged() const {
  if (curRow_ < 0 || static_cast<std::size_t>(curRow_) >= projectList_.size()) return false;
  return !isEqualtoProject(*projectList_[static_cast<std::size_t>(curRow_)], tabs_.project());
}

// Needs curRow_ to be a valid row, as the index is not checked. The list gets a copy of the
// working project, so later edits in the tabs do not reach the entry.
void SWScanSettingController::storeWorkingCopy() {
  SWCapabilityFilter& filter = SWCapabilityFilter::defaultCapFilter();
  filter.curRow = curRow_;
  filter.saveCurProjectSizeToCapSetting(tabs_.project().scanRace.scanSizeIndex);
  auto entry = std::make_unique<SWProject>(tabs_.project());
  entry->saveProjectToFile(*entry);
  projectList_[static_cast<std::size_t>(curRow_)] = std::move(entry);
}

void SWScanSettingController::handToApplication() {
  if (hooks_.setProjectArray) hooks_.setProjectArray(copies(projectList_));
  if (hooks_.updateMenuIcon) hooks_.updateMenuIcon();
  if (hooks_.setMenuItemStatus) hooks_.setMenuItemStatus(false);
}

void SWScanSettingController::buttonRule() {
  // With six default rows, row 5 can be restored but not deleted, and row 6 the reverse. Copying
  // stops at twelve projects.
  deleteEnabled_ = curRow_ >= kDefaultRows;
  restoreEnabled_ = curRow_ < kDefaultRows;
  copyEnabled_ = projectList_.size() < static_cast<std::size_t>(maxProjectCount);
}

void SWScanSettingController::switchToProject(int row, bool showMessage) {
  if (row < 0 || static_cast<std::size_t>(row) >= projectList_.size()) return;
  // The silent switch drops edits and also reloads when the row is already the current one.
  if (!showMessage) {
    show(row);
    buttonRule();
    return;
  }
  if (row == curRow_) return;
  if (prefixRefused()) {
    // The click has already moved the selection, so it is put back on the row the tabs still show.
    selectedRow_ = curRow_;
  } else if (!workingCopyChanged()) {
    show(row);
  } else {
    switch (alert("", "SaveChangedMsg", "OK_BUTTON", "NOTSAVE_BUTTON", "CANCEL_BUTTON")) {
      case kSave:
        // Storing must come before show(), which changes curRow_ and would make the edits land in
        // the new row.
        storeWorkingCopy();
        handToApplication();
        show(row);
        break;
      case kDontSave: show(row); break;
      default: selectedRow_ = curRow_; break;
    }
  }
  buttonRule();
}

void SWScanSettingController::copyAction() {
  if (!copyEnabled_) return;
  const int source = selectedRow_;
  // A refused prefix or a cancelled question leaves the window and the
  // working copy as they are (no edit is dropped by reloading it).
  if (prefixRefused()) {
    selectedRow_ = curRow_;
    return;
  }
  if (workingCopyChanged()) {
    const int answer = alert("", "SaveChangedMsg", "OK_BUTTON", "NOTSAVE_BUTTON", "CANCEL_BUTTON");
    if (answer != kSave && answer != kDontSave) {
      selectedRow_ = curRow_;
      return;
    }
    if (answer == kSave) storeWorkingCopy();
  }
  if (source < 0 || static_cast<std::size_t>(source) >= projectList_.size()) return;
  // The source is the list entry, not the working copy: after "don't save" the copy has the values
  // last stored.
  auto made = SWProjectFactory::copyProject(*projectList_[static_cast<std::size_t>(source)]);
  // The copy must be on disk before show() below, which loads the working copy from the project's
  // folder.
  made->saveProjectToFile(*made);
  projectList_.push_back(std::move(made));
  SWCapabilityFilter& filter = SWCapabilityFilter::defaultCapFilter();
  filter.curRow = curRow_;
  filter.duplicateProjectSizeIndex();
  curRow_ = static_cast<int>(projectList_.size()) - 1;
  handToApplication();
  show(curRow_);
  buttonRule();
}

// The default rows are refused here as well, whatever the button's state. A folder that cannot be
// removed is logged and the row still leaves the list.
void SWScanSettingController::deleteAction() {
  const int r = selectedRow_;
  if (r < kDefaultRows || static_cast<std::size_t>(r) >= projectList_.size()) return;
  const std::string folder = projectList_[static_cast<std::size_t>(r)]->projectPath;
  if (files::isDirectory(folder) && files::removeAll(folder) != noErr)
    suite::events::logLine("Trigly: the project folder could not be removed: " + folder);
  SWCapabilityFilter& filter = SWCapabilityFilter::defaultCapFilter();
  // The filter is told while r still names the deleted project; after the erase, the next project
  // has that number.
  filter.curRow = r;
  filter.deleteProjectSizeIndex();
  projectList_.erase(projectList_.begin() + r);
  handToApplication();
  // Moves to the row above: deleting row 6 shows row 5.
  show(std::max(r - 1, 0));
  buttonRule();
}

void SWScanSettingController::setDefaultAction() {
  const int r = selectedRow_;
  if (r < 0 || r >= kDefaultRows || static_cast<std::size_t>(r) >= projectList_.size()) return;
  const std::string folder =
      files::joinPath(Utility::defaultUtility().defaultsFolder(), "Projects/" + std::to_string(r));
  auto restored = SWProjectFactory::replaceProject(folder);
  if (!restored) {
    suite::events::logLine("Trigly: no default project in " + folder);
    return;
  }
  // A reference into the list, valid only until the entry is replaced below, so everything kept
  // from it is copied first.
  const SWProject& old = *projectList_[static_cast<std::size_t>(r)];
  restored->projectName = old.projectName;
  // Keeps the restored project tied to the user's folder instead of the folder of defaults it was
  // read from.
  restored->projectPath = old.projectPath;
  restored->tabIndex = old.tabIndex;
  SWCapabilityFilter& filter = SWCapabilityFilter::defaultCapFilter();
  filter.curRow = r;
  restored->scanRace.scanSizeIndex = filter.setDefaultProjectSizeIndex();
  restored->saveProjectToFile(*restored);
  projectList_[static_cast<std::size_t>(r)] = std::move(restored);
  handToApplication();
  show(r);
  buttonRule();
}

void SWScanSettingController::ApplyAction() {
  // A refused prefix stores nothing and hands nothing over, but the menu item's status is still
  // reset.
  if (prefixRefused()) {
    if (hooks_.setMenuItemStatus) hooks_.setMenuItemStatus(false);
    return;
  }
  storeWorkingCopy();
  handToApplication();
  // Later edits go to a fresh working copy, never to the list entry the
  // status menu runs.
  show(curRow_);
  buttonRule();
}

void SWScanSettingController::OKAction() {
  // On refusal the window stays open, with the edits still in the tabs.
  if (prefixRefused()) {
    if (hooks_.setMenuItemStatus) hooks_.setMenuItemStatus(false);
    return;
  }
  open_ = false;
  storeWorkingCopy();
  if (hooks_.setProjectArray) hooks_.setProjectArray(copies(projectList_));
  if (hooks_.updateMenuIcon) hooks_.updateMenuIcon();
  if (hooks_.close) hooks_.close();
}

// Drops only the working copy. What Apply, a copy, a deletion, a restore or a rename has already
// written stays.
void SWScanSettingController::CancelAction() {
  open_ = false;
  if (hooks_.close) hooks_.close();
}

bool SWScanSettingController::controlTextDidChange(const std::string& name) {
  if (!isValidName(name)) {
    alert(" ", "WrongFileNameAlertMessage", "OK_BUTTON");
    return false;
  }
  SWProject& working = tabs_.project();
  working.projectName = name;
  // The list entry takes the name too, so a rename alone does not count as an unsaved change when
  // switching rows. The name is written at once, without waiting for Apply.
  if (selectedRow_ >= 0 && static_cast<std::size_t>(selectedRow_) < projectList_.size())
    projectList_[static_cast<std::size_t>(selectedRow_)]->projectName = name;
  working.saveProjectNameToFile(working);
  return true;
}

void SWScanSettingController::startupAction(bool on) {
  registerLoginItem(on);
  // Read back from the folder, so the box shows the real state even when the change failed.
  startupChecked_ = isLoginItem();
}

// ---- start at login ----

std::string SWScanSettingController::autostartFolder() {
  return files::joinPath(files::preferencesFolder(), "autostart");
}

bool SWScanSettingController::isLoginItem() { return !entriesNamingProgram().empty(); }

bool SWScanSettingController::registerLoginItem(bool add) {
  const auto entries = entriesNamingProgram();
  if (!add) {
    bool ok = true;
    // removeAll stands before ok in the condition, so the remaining entries are still removed
    // after one fails.
    for (const std::string& e : entries) ok = files::removeAll(e) == noErr && ok;
    return ok;
  }
  // An entry that already starts this program is enough; no second one is written.
  if (!entries.empty()) return true;
  const std::string folder = autostartFolder();
  if (!files::isDirectory(folder) && files::makeFolders(folder, 0700) != noErr) return false;
  // Tries Trigly.desktop for 0 and Trigly-1.desktop for 1, so an entry of that name that starts
  // something else is not overwritten.
  const std::string path = files::firstUnusedPath([&](int n) {
    return files::joinPath(folder, std::string(kAutostartName) + (n == 0 ? "" : "-" + std::to_string(n)) + kDesktopExtension);
  });
  if (path.empty()) return false;
  // isLoginItem finds this entry again only because execProgram turns the Exec value back into the
  // same path.
  const std::string text = std::string("[Desktop Entry]\nType=Application\nName=") + kAutostartName +
                           "\nExec=" + execValue(suite::bundle::programPath(kAutostartName)) +
                           "\nX-GNOME-Autostart-enabled=true\n";
  return files::writeFileAtomically(path, text) == noErr;
}
