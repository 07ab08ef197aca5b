#include "apps/trigly/core/SettingsWriter.h"

#include "platform/events/Log.h"
#include "platform/files/Files.h"

#include <algorithm>

SettingsWriter& SettingsWriter::shared() {
  static SettingsWriter writer;
  return writer;
}

SettingsWriter::~SettingsWriter() {
  settle();
  {
    const std::lock_guard hold(lock_);
    ending_ = true;
  }
  asked_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SettingsWriter::write(const std::string& path, std::string bytes) {
  {
    const std::lock_guard hold(lock_);
    // The file keeps its place in the order while its write has not begun:
    // that one write puts the latest content there.
    if (std::find(order_.begin(), order_.end(), path) == order_.end()) order_.push_back(path);
    coming_[path] = std::move(bytes);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  asked_.notify_all();
}

std::optional<std::string> SettingsWriter::coming(const std::string& path) const {
  const std::lock_guard hold(lock_);
  const auto at = coming_.find(path);
  if (at == coming_.end()) return std::nullopt;
  return at->second;
}

void SettingsWriter::settle() {
  std::unique_lock hold(lock_);
  done_.wait(hold, [this] { return order_.empty() && !writing_; });
}

void SettingsWriter::run() {
  std::unique_lock hold(lock_);
  for (;;) {
    asked_.wait(hold, [this] { return ending_ || !order_.empty(); });
    if (order_.empty()) return;
    const std::string path = order_.front();
    order_.pop_front();
    const std::string bytes = coming_[path];
    writing_ = true;
    hold.unlock();
    const OSErr err = suite::files::writeFileAtomically(path, bytes);
    if (err != noErr)
      suite::events::logLine("Trigly: could not store the settings in " + path + " (error " + std::to_string(err) + ")");
    hold.lock();
    writing_ = false;
    // Until the write is on the disk the content stays coming, so a reader
    // that does not settle still learns of it; a newer content asked for
    // meanwhile stays for its own write.
    if (const auto at = coming_.find(path); at != coming_.end() && at->second == bytes &&
                                            std::find(order_.begin(), order_.end(), path) == order_.end())
      coming_.erase(at);
    if (order_.empty()) done_.notify_all();
  }
}
