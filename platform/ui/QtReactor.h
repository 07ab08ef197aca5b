// The event bus on Qt's event loop: descriptors and timers of the event
// server become socket notifiers and timers of the GUI thread, so event
// handlers run on the program's main thread between other GUI work (and
// also while a modal panel runs its own loop).
#pragma once

#include "platform/events/Reactor.h"

#include <QObject>
#include <map>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace suite::ui {

class QtReactor : public events::Reactor {
 public:
  QtReactor();
  ~QtReactor() override;

  Id watchReadable(int fd, std::function<void()> onReadable) override;
  void unwatch(Id id) override;
  Id addTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> onTimer) override;
  void cancelTimer(Id id) override;

 private:
  Id next_ = 1;
  std::map<Id, QSocketNotifier*> watches_;
  std::map<Id, QTimer*> timers_;
};

// Runs `work` on the GUI thread at its next turn; safe from any thread.
void postToMainThread(std::function<void()> work);

}  // namespace suite::ui
