/*
 * Turns descriptor watches and timers into heap-made Qt objects, each kept in a map under the id
 * its caller gets back. Both maps draw on one counter, so a watch and a timer of the same reactor
 * do not share an id. Removal drops the map entry at once but leaves the deletion to the event
 * loop, since a callback may remove its own entry.
 */
#include "platform/ui/QtReactor.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

namespace suite::ui {

QtReactor::QtReactor() = default;

QtReactor::~QtReactor() {
  for (auto& [id, n] : watches_) delete n;
  for (auto& [id, t] : timers_) delete t;
}

events::Reactor::Id QtReactor::watchReadable(int fd, std::function<void()> onReadable) {
  Id id = next_++;
  auto* n = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(n, &QSocketNotifier::activated, n, [fn = std::move(onReadable)] { fn(); });
  watches_[id] = n;
  return id;
}

void QtReactor::unwatch(Id id) {
  auto it = watches_.find(id);
  if (it == watches_.end()) return;
  // The call may come from the notifier's own signal: delete it later.
  it->second->setEnabled(false);
  it->second->deleteLater();
  watches_.erase(it);
}

events::Reactor::Id QtReactor::addTimer(std::chrono::milliseconds interval, bool repeating,
                                        std::function<void()> onTimer) {
  Id id = next_++;
  auto* t = new QTimer();
  t->setSingleShot(!repeating);
  // A negative interval counts as 0, so -5 ms fires as soon as the loop gets to it.
  t->setInterval(int(std::max<long long>(0, interval.count())));
  QObject::connect(t, &QTimer::timeout, t, [this, id, repeating, fn = std::move(onTimer)] {
    auto keep = fn;  // the timer (and this lambda) may go away while it runs
    // A one-shot entry goes before its callback runs, so a callback that cancels this id finds
    // nothing and changes nothing.
    if (!repeating) cancelTimer(id);
    keep();
  });
  timers_[id] = t;
  t->start();
  return id;
}

void QtReactor::cancelTimer(Id id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

void postToMainThread(std::function<void()> work) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

}  // namespace suite::ui
