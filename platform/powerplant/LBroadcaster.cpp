#include "platform/powerplant/LBroadcaster.h"

#include <algorithm>

LBroadcaster::~LBroadcaster() {
  for (LListener* l : listeners_) std::erase(l->broadcasters_, this);
}

void LBroadcaster::AddListener(LListener* listener) {
  if (!listener || HasListener(listener)) return;
  listeners_.push_back(listener);
  listener->broadcasters_.push_back(this);
}

void LBroadcaster::RemoveListener(LListener* listener) {
  if (!listener) return;
  std::erase(listeners_, listener);
  std::erase(listener->broadcasters_, this);
}

bool LBroadcaster::HasListener(const LListener* listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void LBroadcaster::BroadcastMessage(MessageT message, void* param) {
  if (!broadcasting_) return;
  // Listeners may come and go during the round (a listener deleted leaves the
  // list in its destructor): a copy is walked and each one rechecked. Windows
  // are deleted only between events, so the broadcaster outlives the round.
  const std::vector<LListener*> round = listeners_;
  for (LListener* l : round) {
    if (!HasListener(l)) continue;
    if (l->listening_) l->ListenToMessage(message, param);
  }
}

LListener::~LListener() {
  for (LBroadcaster* b : broadcasters_) std::erase(b->listeners_, this);
}

bool LListener::HasBroadcaster(const LBroadcaster* b) const {
  return std::find(broadcasters_.begin(), broadcasters_.end(), b) != broadcasters_.end();
}
