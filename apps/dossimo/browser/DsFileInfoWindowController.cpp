#include "apps/dossimo/browser/DsFileInfoWindowController.h"

#include "apps/dossimo/browser/DsFileInfoFacts.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsUtility.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <utility>

namespace plist = suite::plist;

namespace {

plist::Dict resetEntry() {
  plist::Dict e;
  e.set("allowInbox", 0);
  e.set("allowSetInboxPath", 0);
  e.set("inboxPath", "");
  e.set("lastQuitInboxPath", "");
  return e;
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string DsFileInfoWindowController::alertMessage(Alert alert) {
  switch (alert) {
    case Alert::emptyMonitor: return "EmptyMonitorMsg";
    case Alert::folderUsed: return "The folder have already been used for inbox,please reset!";
    case Alert::sourceUsed: return "This folder have already been used for inbox,please reset!";
    case Alert::systemFolder: return "IsSystemDiskMsg";
    case Alert::inboxAlert: return "AlertInbox";
    case Alert::samePath: return "AlertInboxSamePath";
    case Alert::none: break;
  }
  return {};
}

namespace {

DsFileInfoWindowController::Presenter& filePresenter() {
  static DsFileInfoWindowController::Presenter p;
  return p;
}

DsFileInfoWindowController::Presenter& folderPresenter() {
  static DsFileInfoWindowController::Presenter p;
  return p;
}

}  // namespace

DsFileInfoWindowController::Presenter DsFileInfoWindowController::setFilePresenter(Presenter presenter) {
  return std::exchange(filePresenter(), std::move(presenter));
}

DsFileInfoWindowController::Presenter DsFileInfoWindowController::setFolderPresenter(Presenter presenter) {
  return std::exchange(folderPresenter(), std::move(presenter));
}

bool DsFileInfoWindowController::showFileInfoDialog() {
  if (!filePresenter() || !item_) return false;
  setFileInfoValues();
  filePresenter()(*this);
  return true;
}

bool DsFileInfoWindowController::showFolderInfoDialog() {
  if (!folderPresenter() || folderPath_.empty()) return false;
  setFolderInfoValues();
  folderPresenter()(*this);
  return true;
}

DsFileInfoWindowController::DsFileInfoWindowController() { awakeFromNib(); }

DsFileInfoWindowController::~DsFileInfoWindowController() {
  // The count stops at its next entry; the thread is joined by its member.
  if (sizeCount_) sizeCount_->stop = true;
}

void DsFileInfoWindowController::awakeFromNib() {
  plist::Value root;
  dlgSettingDict_ = {};
  if (plist::readFile(DsEnvironment::defaultDsEnvironment().dsDialogSettingFile(), root) != plist::Status::ok) return;
  if (const auto* d = root.get<plist::Dict>()) dlgSettingDict_ = *d;
}

namespace {

std::string dateText(std::time_t t) {
  char b[32];
  std::tm tm{};
  ::localtime_r(&t, &tm);
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
  return b;
}

}  // namespace

double DsFileInfoWindowController::folderByteCount(const std::string& path, const std::atomic<bool>& stop) {
  namespace fs = std::filesystem;
  double total = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end && !stop.load(std::memory_order_relaxed); it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += static_cast<double>(st.st_size);
  }
  return total;
}

std::string DsFileInfoWindowController::folderSize() const {
  if (!sizeCount_ || !sizeCount_->done) return {};
  return DsFileInfoFacts::folderSizeText(sizeCount_->bytes);
}

void DsFileInfoWindowController::setFolderInfoValues() {
  struct stat st {};
  if (::stat(folderPath_.c_str(), &st) == 0) {
    folderCreateDate = dateText(DsUtility().creationTime(folderPath_).value_or(st.st_mtime));
    folderModifyDate = dateText(st.st_mtime);
  }
  if (sizeCount_) sizeCount_->stop = true;
  sizeCount_ = std::make_shared<SizeCount>();
  struct statvfs vfs {};
  if (DsUtility().isSystemDiskDirectory(folderPath_) && ::statvfs(folderPath_.c_str(), &vfs) == 0) {
    sizeCount_->bytes = static_cast<double>(vfs.f_blocks) * static_cast<double>(vfs.f_frsize);
    sizeCount_->done = true;
  } else {
    sizeThread_ = std::jthread([count = sizeCount_, path = folderPath_] {
      count->bytes = folderByteCount(path, count->stop);
      count->done = true;
    });
  }
  folderComment = DsFileComment::spotlightCommentAtPath(folderPath_);
  folderReadOnly = isLocked(folderPath_);
  const auto entry = currentInBoxSetting();
  inboxCheckBoxEnabled = entry.has_value();
  inboxCheckBox = entry && !folderPath_.empty() && entry->string("lastQuitInboxPath") == folderPath_;
}

std::optional<plist::Dict> DsFileInfoWindowController::currentInBoxSetting() const {
  const plist::Dict* free = nullptr;
  for (const auto& [key, value] : dlgSettingDict_) {
    const auto* e = value.get<plist::Dict>();
    if (!e) continue;
    if (!folderPath_.empty() && e->string("lastQuitInboxPath") == folderPath_) return *e;
    if (!free && e->integer("allowInbox") == 0) free = e;
  }
  if (free) return *free;
  if (dlgSettingDict_.size() >= static_cast<size_t>(kInboxCount)) return std::nullopt;
  return resetEntry();
}

std::string DsFileInfoWindowController::keyValueWithDictionary(const plist::Dict& entry) const {
  for (const auto& [key, value] : dlgSettingDict_)
    if (const auto* e = value.get<plist::Dict>(); e && *e == entry) return key;
  // A new entry is numbered by the count of entries; a foreign value already
  // under that name is not overwritten, the next free number is taken.
  for (size_t n = dlgSettingDict_.size();; ++n) {
    std::string key = kKey + std::to_string(n);
    if (!dlgSettingDict_.contains(key)) return key;
  }
}

bool DsFileInfoWindowController::isValidPath(const std::string& path) const {
  return std::none_of(dlgSettingDict_.begin(), dlgSettingDict_.end(), [&](const auto& kv) {
    const auto* e = kv.second.template get<plist::Dict>();
    return e && (e->string("inboxPath") == path || e->string("lastQuitInboxPath") == path);
  });
}

void DsFileInfoWindowController::store(const std::string& key, const plist::Dict& entry) {
  dlgSettingDict_.set(key, entry);
  plist::writeFile(DsEnvironment::defaultDsEnvironment().dsDialogSettingFile(), plist::Value(dlgSettingDict_));
}

DsFileInfoWindowController::Alert DsFileInfoWindowController::folderInfoOK() {
  // Failures of the comment and the lock close the dialog as usual.
  (void)DsFileComment::changeFileSpotlightComment(folderComment, folderPath_);
  (void)setLocked(folderPath_, folderReadOnly);
  auto entry = currentInBoxSetting();
  bool on = inboxCheckBox && inboxCheckBoxEnabled;
  if (entry) {
    const std::string key = keyValueWithDictionary(*entry);
    if (on) {
      if (entry->string("inboxPath").empty()) return Alert::emptyMonitor;
      if (entry->string("lastQuitInboxPath") != folderPath_ && !isValidPath(folderPath_)) return Alert::folderUsed;
      entry->set("allowInbox", 1);
      entry->set("lastQuitInboxPath", folderPath_);
    } else {
      entry = resetEntry();
    }
    store(key, *entry);
    if (on && setupInboxOptions) setupInboxOptions(key);
  }
  isInboxFolder_ = true;
  isInboxFolderIcon_ = on;
  return Alert::none;
}

void DsFileInfoWindowController::inboxSettingAction() {
  const auto entry = currentInBoxSetting();
  inboxSrcPath = entry ? entry->string("inboxPath") : std::string();
  inboxSelectCheckBox = !inboxSrcPath.empty();
}

DsFileInfoWindowController::Alert DsFileInfoWindowController::inboxSettingOK() {
  if (!inboxSelectCheckBox || inboxSrcPath.empty()) return Alert::inboxAlert;
  if (inboxSrcPath == folderPath_) return Alert::samePath;
  if (!isFolder(inboxSrcPath) || ::access(inboxSrcPath.c_str(), W_OK) != 0) return Alert::inboxAlert;
  if (DsUtility().isSystemDirectory(inboxSrcPath)) return Alert::systemFolder;
  auto entry = currentInBoxSetting();
  if (!entry) return Alert::inboxAlert;
  if (inboxSrcPath != entry->string("inboxPath") && !isValidPath(inboxSrcPath)) return Alert::sourceUsed;
  const std::string key = keyValueWithDictionary(*entry);
  entry->set("allowSetInboxPath", 1);
  entry->set("inboxPath", inboxSrcPath);
  store(key, *entry);
  return Alert::none;
}

bool DsFileInfoWindowController::textDidChange(std::string& text) {
  const auto n = std::erase(text, '\n');
  return n > 0;
}

bool DsFileInfoWindowController::isLocked(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool DsFileInfoWindowController::setLocked(const std::string& path, bool locked) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const mode_t mode = locked ? (st.st_mode & ~S_IWUSR) : (st.st_mode | S_IWUSR);
  return ::chmod(path.c_str(), mode & 07777) == 0;
}
