#include "apps/dossimo/core/DsQueue.h"

#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "platform/ui/NotificationCenter.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 5000;   // one wait for changes
constexpr int kPauseNapMs = 200;  // one nap while paused

constexpr std::uint32_t kEntryChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

std::uint32_t kernelMask(unsigned vnodeMask) {
  std::uint32_t m = 0;
  if (vnodeMask & DsVnodeDelete) m |= IN_DELETE_SELF;
  if (vnodeMask & DsVnodeWrite) m |= IN_MODIFY | kEntryChanges;
  if (vnodeMask & DsVnodeExtend) m |= IN_MODIFY;
  if (vnodeMask & DsVnodeAttrib) m |= IN_ATTRIB;
  if (vnodeMask & DsVnodeLink) m |= IN_CREATE | IN_DELETE;
  if (vnodeMask & DsVnodeRename) m |= IN_MOVE_SELF;
  if (vnodeMask & DsVnodeEntryWrite) m |= IN_CLOSE_WRITE;
  return m;
}

// What one kernel event means for the watched entry itself. Events about the
// entries of a watched folder count when an entry came or went (a write of
// the folder) or, for those who ask, when a file in it was written and
// closed; other changes of their contents or attributes do not.
unsigned vnodeBits(const inotify_event& e) {
  unsigned bits = 0;
  if (e.len > 0) {
    if (e.mask & kEntryChanges) bits |= DsVnodeWrite;
    if (e.mask & IN_CLOSE_WRITE) bits |= DsVnodeEntryWrite;
    return bits;
  }
  if (e.mask & IN_MODIFY) bits |= DsVnodeWrite | DsVnodeExtend;
  if (e.mask & IN_ATTRIB) bits |= DsVnodeAttrib;
  if (e.mask & IN_DELETE_SELF) bits |= DsVnodeDelete;
  if (e.mask & IN_MOVE_SELF) bits |= DsVnodeRename;
  return bits;
}

}  // namespace

struct DsQueue::State : std::enable_shared_from_this<DsQueue::State> {
  struct Watch {
    std::string path;
    int wd;  // -1 once the kernel dropped the watch (the entry went away)
    unsigned mask;
    dev_t device;
    ino_t inode;
  };

  State(int q, int w) : queueFD(q), wakeFD(w) {}
  ~State() {
    ::close(queueFD);
    ::close(wakeFD);
  }

  const int queueFD;
  const int wakeFD;
  mutable std::mutex lock;  // guards watches
  std::vector<Watch> watches;

  std::atomic<DsFileMonitorDelegate*> delegate{nullptr};
  std::atomic<bool> alwaysNotify{false};
  std::atomic<bool> paused{false};
  std::atomic<bool> delivering{false};  // a report is being handled on the main thread

  std::mutex callLock;  // guards the three below
  bool keepThreadRunning = true;
  DsQueue* owner = nullptr;
  std::shared_ptr<DsMainThreadCall> pending;

  bool running() {
    std::lock_guard g(callLock);
    return keepThreadRunning;
  }

  void wake() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFD, &one, sizeof one);
  }
  void drainWake() const {
    std::uint64_t count;
    [[maybe_unused]] auto n = ::read(wakeFD, &count, sizeof count);
  }

  bool wdInUse(int wd) const {
    return std::any_of(watches.begin(), watches.end(), [wd](const Watch& w) { return w.wd == wd; });
  }

  // The watcher thread.
  void run() {
    while (running()) {
      if (paused.load()) {
        // Nothing is read: changes wait in the kernel queue.
        pollfd p{wakeFD, POLLIN, 0};
        if (::poll(&p, 1, kPauseNapMs) > 0) drainWake();
        continue;
      }
      pollfd fds[2] = {{queueFD, POLLIN, 0}, {wakeFD, POLLIN, 0}};
      int ready = ::poll(fds, 2, kWaitMs);
      if (ready <= 0) continue;  // a time-out or an interrupted wait
      if (fds[1].revents) drainWake();
      if (!(fds[0].revents & POLLIN) || paused.load()) continue;
      try {
        deliver(readEvents());
      } catch (...) {
        // A failing report must not end the watching.
      }
    }
  }

  // Everything the kernel has queued, folded per watched path (in the order
  // the paths first appear) into the union of their changes.
  std::vector<std::pair<std::string, unsigned>> readEvents() {
    std::vector<std::pair<std::string, unsigned>> folded;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      ssize_t n = ::read(queueFD, buffer, sizeof buffer);
      if (n <= 0) break;  // EAGAIN: all read
      std::lock_guard g(lock);
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto& e = *reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e.len);
        const unsigned bits = vnodeBits(e);
        for (auto& w : watches) {
          if (w.wd != e.wd) continue;
          if (e.mask & IN_IGNORED) {
            w.wd = -1;  // the entry is gone; the path stays until its owner removes or re-adds it
            continue;
          }
          unsigned reported = bits & w.mask;
          if (reported & DsVnodeEntryWrite) reported = (reported & ~DsVnodeEntryWrite) | DsVnodeWrite;
          if (!reported) continue;
          auto it = std::find_if(folded.begin(), folded.end(), [&](const auto& f) { return f.first == w.path; });
          if (it == folded.end()) folded.emplace_back(w.path, reported);
          else it->second |= reported;
        }
      }
    }
    return folded;
  }

  void deliver(const std::vector<std::pair<std::string, unsigned>>& changes) {
    static const std::pair<unsigned, const char*> order[] = {
        {DsVnodeRename, DsFileMonitorRenameNotification},
        {DsVnodeWrite, DsFileMonitorWriteNotification},
        {DsVnodeDelete, DsFileMonitorDeleteNotification},
        {DsVnodeAttrib, DsFileMonitorAttributeChangeNotification},
    };
    for (const auto& [path, bits] : changes)
      for (const auto& [bit, name] : order)
        if ((bits & bit) && !postNotification(name, path)) return;
  }

  // Reports one change on the main thread and waits until it was handled;
  // false when the queue is ending.
  bool postNotification(const std::string& name, const std::string& path) {
    auto self = shared_from_this();
    auto call = std::make_shared<DsMainThreadCall>([self, name, path] { self->handleOnMainThread(name, path); });
    {
      std::lock_guard g(callLock);
      if (!keepThreadRunning) return false;
      pending = call;
    }
    // A program ending (no main thread any more) refuses the hand-over: the
    // report is dropped, never run here.
    if (DsMainThread::post([call] { call->run(); })->isCancelled()) call->cancel();
    bool handled = false;
    try {
      handled = call->wait();
    } catch (...) {
      handled = true;  // the delegate failed; the watching goes on
    }
    std::lock_guard g(callLock);
    pending.reset();
    return handled && keepThreadRunning;
  }

  void handleOnMainThread(const std::string& name, const std::string& path) {
    DsQueue* queue;
    {
      std::lock_guard g(callLock);
      queue = owner;
    }
    if (!queue) return;
    DsFileMonitorDelegate* target = delegate.load();
    if (target) {
      delivering.store(true);
      struct Reset {
        std::atomic<bool>& flag;
        ~Reset() { flag.store(false); }
      } reset{delivering};
      target->watcher(*queue, name, path);
      if (!alwaysNotify.load()) return;
      std::lock_guard g(callLock);
      if (!owner) return;  // the delegate ended the queue
    }
    suite::plist::Dict info;
    info.set("path", path);
    suite::ui::NotificationCenter::workspaceCenter().post(name, queue, std::move(info));
  }
};

// ---- DsQueue ----

std::unique_ptr<DsQueue> DsQueue::create() {
  int queueFD = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (queueFD < 0) return nullptr;
  int wakeFD = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFD < 0) {
    ::close(queueFD);
    return nullptr;
  }
  return std::unique_ptr<DsQueue>(new DsQueue(std::make_shared<State>(queueFD, wakeFD)));
}

DsQueue::DsQueue(std::shared_ptr<State> state) : state_(std::move(state)) {
  state_->owner = this;
  thread_ = std::thread([state = state_] { state->run(); });
  DsQueueManager::sharedQueueManager().addQueue(this);
}

DsQueue::~DsQueue() {
  DsQueueManager::sharedQueueManager().removeQueue(this);
  {
    std::lock_guard g(state_->callLock);
    state_->keepThreadRunning = false;
    state_->owner = nullptr;
    if (state_->pending) state_->pending->cancel();
  }
  state_->wake();
  // Ended from inside one of its own reports, the watcher is still waiting
  // for that report: it ends by itself once the report returns.
  const bool insideReport = state_->delivering.load() || thread_.get_id() == std::this_thread::get_id();
  if (insideReport) thread_.detach();
  else thread_.join();
}

void DsQueue::addPathToQueue(const std::string& path, unsigned notifyingAbout) {
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return;
  State& s = *state_;
  std::lock_guard g(s.lock);
  auto it = std::find_if(s.watches.begin(), s.watches.end(), [&](const State::Watch& w) { return w.path == path; });
  if (it != s.watches.end()) {
    if (it->wd >= 0 && it->device == st.st_dev && it->inode == st.st_ino) return;  // already watched
    // The entry watched there went away or was replaced: watch the one there now.
    const int old = it->wd;
    it->wd = -1;
    if (old >= 0 && !s.wdInUse(old)) ::inotify_rm_watch(s.queueFD, old);
    int wd = ::inotify_add_watch(s.queueFD, path.c_str(), kernelMask(it->mask) | IN_MASK_ADD);
    if (wd < 0) return;
    it->wd = wd;
    it->device = st.st_dev;
    it->inode = st.st_ino;
    return;
  }
  int wd = ::inotify_add_watch(s.queueFD, path.c_str(), kernelMask(notifyingAbout) | IN_MASK_ADD);
  if (wd < 0) return;
  s.watches.push_back({path, wd, notifyingAbout, st.st_dev, st.st_ino});
}

void DsQueue::removePathFromQueue(const std::string& path) {
  State& s = *state_;
  std::lock_guard g(s.lock);
  auto it = std::find_if(s.watches.begin(), s.watches.end(), [&](const State::Watch& w) { return w.path == path; });
  if (it == s.watches.end()) return;
  const int wd = it->wd;
  s.watches.erase(it);
  if (wd >= 0 && !s.wdInUse(wd)) ::inotify_rm_watch(s.queueFD, wd);
}

void DsQueue::removeAllPathsFromQueue() {
  State& s = *state_;
  std::lock_guard g(s.lock);
  for (const auto& w : s.watches)
    if (w.wd >= 0) ::inotify_rm_watch(s.queueFD, w.wd);
  s.watches.clear();
}

std::vector<std::string> DsQueue::watchedPaths() const {
  std::lock_guard g(state_->lock);
  std::vector<std::string> out;
  for (const auto& w : state_->watches) out.push_back(w.path);
  return out;
}

DsFileMonitorDelegate* DsQueue::delegate() const { return state_->delegate.load(); }
void DsQueue::setDelegate(DsFileMonitorDelegate* delegate) { state_->delegate.store(delegate); }
bool DsQueue::alwaysNotify() const { return state_->alwaysNotify.load(); }
void DsQueue::setAlwaysNotify(bool always) { state_->alwaysNotify.store(always); }
bool DsQueue::isPaused() const { return state_->paused.load(); }
int DsQueue::queueFD() const { return state_->queueFD; }

void DsQueue::setPause(bool pause) {
  state_->paused.store(pause);
  state_->wake();
}

std::string DsQueue::description() const {
  std::string paths;
  for (const auto& p : watchedPaths()) paths += (paths.empty() ? "" : ", ") + p;
  return "DsQueue { watchedPaths = (" + paths + "), alwaysNotify = " + (alwaysNotify() ? "YES" : "NO") + " }";
}

// ---- DsQueueManager ----

DsQueueManager& DsQueueManager::sharedQueueManager() {
  static DsQueueManager manager;
  return manager;
}

void DsQueueManager::addQueue(DsQueue* queue) {
  std::lock_guard g(mutex_);
  if (std::find(queueList_.begin(), queueList_.end(), queue) == queueList_.end()) queueList_.push_back(queue);
}

void DsQueueManager::removeQueue(DsQueue* queue) {
  std::lock_guard g(mutex_);
  std::erase(queueList_, queue);
}

void DsQueueManager::setPause(bool pause) {
  std::lock_guard g(mutex_);
  for (DsQueue* queue : queueList_) queue->setPause(pause);
}

std::size_t DsQueueManager::count() const {
  std::lock_guard g(mutex_);
  return queueList_.size();
}
