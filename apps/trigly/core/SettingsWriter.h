// The settings files a run's start stores (each project's ScanSetting.plist,
// the scanners' ScanCap.plist), written behind the main thread: each write
// and its syncs to the disk took the window from the user for as long, a
// first run in a new home a dozen of them. The content is decided where the
// write is asked for; a thread of the writer's own puts it on the disk, in
// the order asked, atomically as any settings file. Whatever reads or writes
// these files in the program settles the writer first, so it finds on the
// disk what the program last stored; quitting settles it too.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class SettingsWriter {
 public:
  static SettingsWriter& shared();

  SettingsWriter() = default;
  // Settles, then ends the writing thread.
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  // `bytes` become the file's content on the writer's thread. A write of the
  // same file asked for again before it began is replaced by the later one.
  void write(const std::string& path, std::string bytes);
  // The content a write asked for and not yet on the disk gives the file.
  std::optional<std::string> coming(const std::string& path) const;
  // Returns once every write asked for so far is on the disk (or failed, which
  // is logged with the file's name).
  void settle();

 private:
  void run();

  mutable std::mutex lock_;
  std::condition_variable asked_, done_;
  std::deque<std::string> order_;
  std::map<std::string, std::string> coming_;
  bool writing_ = false;
  bool ending_ = false;
  std::thread thread_;
};
