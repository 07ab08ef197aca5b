// Watching library folders and files for changes made by other programs.
// A DsQueue owns a kernel watch (inotify) and a thread that waits for
// changes and reports each one, on the main thread, to the queue's delegate,
// or posts it on the workspace notification centre. The shared manager knows
// every live queue so that the application can pause all watching while it
// writes many files itself (a scan) and resume it afterwards.
//
// Owners create, change and destroy queues on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Notification names; also what the delegate is told.
inline constexpr const char* DsFileMonitorRenameNotification = "DsQueueFileRenamedNotification";
inline constexpr const char* DsFileMonitorWriteNotification = "DsQueueFileWrittenToNotification";
inline constexpr const char* DsFileMonitorDeleteNotification = "DsQueueFileDeletedNotification";
inline constexpr const char* DsFileMonitorAttributeChangeNotification = "DsQueueFileAttributesChangedNotification";

// The change kinds, as event-mask bits.
enum : unsigned {
  DsVnodeDelete = 0x01,
  DsVnodeWrite = 0x02,  // of a folder: an entry in it was created, deleted or renamed
  DsVnodeExtend = 0x04,
  DsVnodeAttrib = 0x08,
  DsVnodeLink = 0x10,
  DsVnodeRename = 0x20,
  // Of a folder: a file in it was written and closed (another program saved
  // over it in place). Reported as a write of the folder; asked for apart,
  // since most watchers care only for entries coming and going.
  DsVnodeEntryWrite = 0x40,
  DsVnodeDefaultMask = DsVnodeDelete | DsVnodeWrite | DsVnodeAttrib | DsVnodeRename,  // 0x2B
};

class DsQueue;

// Told of every change, on the main thread.
class DsFileMonitorDelegate {
 public:
  virtual ~DsFileMonitorDelegate() = default;
  virtual void watcher(DsQueue& queue, const std::string& notification, const std::string& path) = 0;
};

// What owners of a watcher use.
class DsFileMonitor {
 public:
  virtual ~DsFileMonitor() = default;
  virtual void addPath(const std::string& path) = 0;
  virtual void removePath(const std::string& path) = 0;
  virtual DsFileMonitorDelegate* delegate() const = 0;
  virtual void setDelegate(DsFileMonitorDelegate* delegate) = 0;
  virtual void removeAllPathsFromQueue() = 0;
};

class DsQueue : public DsFileMonitor {
 public:
  // A new queue with its watcher thread running, known to the manager;
  // nothing when no kernel watch can be made.
  static std::unique_ptr<DsQueue> create();
  // Stops the thread and closes every watch.
  ~DsQueue() override;
  DsQueue(const DsQueue&) = delete;
  DsQueue& operator=(const DsQueue&) = delete;

  // Watches for delete, write, attribute change and rename. A path already
  // watched is left as it is, unless the entry watched there is gone or was
  // replaced (deleted and made again): then the new entry is watched. A path
  // that cannot be watched (missing, no permission) is ignored.
  void addPath(const std::string& path) override { addPathToQueue(path, DsVnodeDefaultMask); }
  void addPathToQueue(const std::string& path) { addPathToQueue(path, DsVnodeDefaultMask); }
  void addPathToQueue(const std::string& path, unsigned notifyingAbout);
  void removePath(const std::string& path) override { removePathFromQueue(path); }
  void removePathFromQueue(const std::string& path);
  void removeAllPathsFromQueue() override;
  std::vector<std::string> watchedPaths() const;

  // Not owned; clear it before the delegate goes.
  DsFileMonitorDelegate* delegate() const override;
  void setDelegate(DsFileMonitorDelegate* delegate) override;
  // Also post the notification when a delegate was told.
  bool alwaysNotify() const;
  void setAlwaysNotify(bool always);
  // While paused nothing is read: changes wait in the kernel and are reported,
  // folded, after the resume.
  void setPause(bool pause);
  bool isPaused() const;

  int queueFD() const;
  std::string description() const;

 private:
  struct State;
  explicit DsQueue(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;  // shared with the watcher thread
  std::thread thread_;
};

class DsQueueManager {
 public:
  static DsQueueManager& sharedQueueManager();

  // The list does not keep a queue alive: queues add and remove themselves.
  void addQueue(DsQueue* queue);
  void removeQueue(DsQueue* queue);
  // Pauses or resumes every live queue.
  void setPause(bool pause);
  std::size_t count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<DsQueue*> queueList_;
};
