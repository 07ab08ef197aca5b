#include "apps/dossimo/browser/DsInboxController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace files = suite::files;
namespace plist = suite::plist;

namespace {

plist::Dict readInboxSettings() {
  plist::Value v;
  if (plist::readFile(DsEnvironment::defaultDsEnvironment().dsDialogSettingFile(), v) != plist::Status::ok) return {};
  const auto* d = v.get<plist::Dict>();
  return d ? *d : plist::Dict{};
}

bool writableFolder(const std::string& path) {
  return !path.empty() && files::isDirectory(path) && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

DsInboxController::DsInboxController(suite::events::Reactor& loop) : loop_(loop) {}

DsInboxController::~DsInboxController() { inboxRelease(); }

std::optional<std::string> DsInboxController::seekInBoxSettingNameByKey(const plist::Dict& settings,
                                                                        const std::string& value,
                                                                        const std::string& key) {
  for (const auto& [name, entry] : settings) {
    const auto* e = entry.get<plist::Dict>();
    if (e && e->string(key) == value) return name;
  }
  return std::nullopt;
}

void DsInboxController::initInboxOptions() {
  for (const auto& [name, entry] : readInboxSettings()) setupInboxOptions(name);
}

void DsInboxController::setupInboxOptions(const std::string& name) {
  plist::Dict settings = readInboxSettings();
  plist::Value* value = settings.find(name);
  plist::Dict* entry = value ? value->get<plist::Dict>() : nullptr;
  if (!entry || entry->integer("allowInbox") != 1) return;
  const std::string inbox = entry->string("inboxPath");
  const std::string library = entry->string("lastQuitInboxPath");
  // Only absolute folders count: a relative path names nothing we could watch.
  const bool usable = !inbox.empty() && inbox[0] == '/' && !library.empty() && library[0] == '/';
  if (usable && files::isDirectory(inbox) && files::isDirectory(library)) {
    addWatcherForInbox(inbox);
    moveContentOfDstfolderToInbox(inbox);
    return;
  }
  removeWatcherForInbox(inbox);
  entry->set("allowInbox", 0);
  entry->set("allowSetInboxPath", 0);
  entry->set("inboxPath", "");
  entry->set("lastQuitInboxPath", "");
  plist::writeFile(DsEnvironment::defaultDsEnvironment().dsDialogSettingFile(), plist::Value(settings));
}

void DsInboxController::addWatcherForInbox(const std::string& path) {
  if (fd_ < 0) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    fdWatch_ = loop_.watchReadable(fd_, [this] { readEvents(); });
  }
  const int wd = ::inotify_add_watch(fd_, path.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_ONLYDIR);
  if (wd >= 0) watches_[wd] = path;
}

void DsInboxController::removeWatcherForInbox(const std::string& path) {
  if (fd_ < 0) return;
  for (auto it = watches_.begin(); it != watches_.end(); ++it) {
    if (it->second != path) continue;
    ::inotify_rm_watch(fd_, it->first);
    watches_.erase(it);
    break;
  }
}

void DsInboxController::inboxRelease() {
  for (auto& [folder, id] : settleTimers_) loop_.cancelTimer(id);
  settleTimers_.clear();
  settling_.clear();
  if (fd_ >= 0) {
    if (fdWatch_) loop_.unwatch(fdWatch_);
    ::close(fd_);
  }
  fd_ = -1;
  fdWatch_ = 0;
  watches_.clear();
}

std::vector<std::string> DsInboxController::watchedPaths() const {
  std::vector<std::string> out;
  for (const auto& [wd, path] : watches_) out.push_back(path);
  return out;
}

void DsInboxController::readEvents() {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      const ssize_t next = at + static_cast<ssize_t>(sizeof(inotify_event)) + event.len;
      if (next > n) return;
      const auto watched = watches_.find(event.wd);
      if (watched != watches_.end() && event.len > 0) {
        const std::string name(buffer + at + sizeof(inotify_event), strnlen(buffer + at + sizeof(inotify_event), event.len));
        const std::string full = files::joinPath(watched->second, name);
        struct stat st{};
        const bool isLink = ::lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        // A created file is still being written; a link is whole when made.
        if ((event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) || ((event.mask & IN_CREATE) && isLink))
          moveOneFile(watched->second, name);
      }
      at = next;
    }
  }
}

void DsInboxController::moveContentOfDstfolderToInbox(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return;
  auto& pending = settling_[path];
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat st{};
    if (::lstat(files::joinPath(path, name).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    pending[name] = {static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                                                                 st.st_mtim.tv_nsec};
  }
  if (pending.empty()) {
    settling_.erase(path);
    return;
  }
  if (!settleTimers_.count(path))
    settleTimers_[path] = loop_.addTimer(kSettleTime, false, [this, path] {
      settleTimers_.erase(path);
      checkSettled(path);
    });
}

void DsInboxController::checkSettled(const std::string& folder) {
  auto found = settling_.find(folder);
  if (found == settling_.end()) return;
  std::map<std::string, Pending> still;
  for (const auto& [name, seen] : found->second) {
    struct stat st{};
    if (::lstat(files::joinPath(folder, name).c_str(), &st) != 0) continue;  // gone meanwhile
    const Pending now{static_cast<std::int64_t>(st.st_size),
                      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    if (now.size == seen.size && now.mtime == seen.mtime)
      moveOneFile(folder, name);
    else
      still[name] = now;  // still growing: looked at again after another wait
  }
  settling_.erase(found);
  if (still.empty()) return;
  settling_[folder] = std::move(still);
  settleTimers_[folder] = loop_.addTimer(kSettleTime, false, [this, folder] {
    settleTimers_.erase(folder);
    checkSettled(folder);
  });
}

bool DsInboxController::moveOneFile(const std::string& watchedFolder, const std::string& name) {
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) return false;
  if (files::splitExtension(name).second == "app") return false;
  const plist::Dict settings = readInboxSettings();
  const auto setting = seekInBoxSettingNameByKey(settings, watchedFolder, "inboxPath");
  if (!setting) return false;  // no inbox names this folder any more
  const auto* entry = settings.dict(*setting);
  const std::string target = entry ? entry->string("lastQuitInboxPath") : std::string();
  if (!entry || entry->integer("allowInbox") != 1 || target.empty() || target[0] != '/' || !writableFolder(target) ||
      !writableFolder(watchedFolder))
    return false;
  const std::string from = files::joinPath(watchedFolder, name);
  struct stat st{};
  if (::lstat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  const bool isLink = S_ISLNK(st.st_mode);
  // A locked file (its owner may not write it) is unlocked first.
  if (!isLink && (st.st_mode & S_IWUSR) == 0 && ::access(from.c_str(), R_OK) == 0)
    ::chmod(from.c_str(), (st.st_mode & 07777) | S_IWUSR);
  std::string to = files::joinPath(target, name);
  if (files::exists(to)) to = DsUtility().getUniqueName(to);
  const OSErr err = move_ ? move_(from, to) : files::moveWithProgress(from, to, {});
  // The move removes the source only once the file stands whole at its new
  // place; a failed move leaves it for the next event.
  return err == noErr;
}
