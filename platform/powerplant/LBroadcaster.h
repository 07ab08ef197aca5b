// Messages between panes and their owners: a broadcaster sends a message
// number and a parameter to each of its listeners, in the order they were
// added. Either side may go away first; the other forgets it.
#pragma once

#include "platform/powerplant/PPTypes.h"

#include <vector>

class LListener;

class LBroadcaster {
 public:
  LBroadcaster() = default;
  virtual ~LBroadcaster();
  LBroadcaster(const LBroadcaster&) = delete;
  LBroadcaster& operator=(const LBroadcaster&) = delete;

  void AddListener(LListener* listener);
  void RemoveListener(LListener* listener);
  bool HasListener(const LListener* listener) const;
  void StartBroadcasting() { broadcasting_ = true; }
  void StopBroadcasting() { broadcasting_ = false; }
  bool IsBroadcasting() const { return broadcasting_; }

  // Sends to every listener that listens now; a listener removed or deleted
  // during the round is skipped.
  void BroadcastMessage(MessageT message, void* param = nullptr);

 private:
  friend class LListener;
  std::vector<LListener*> listeners_;
  bool broadcasting_ = true;
};

class LListener {
 public:
  LListener() = default;
  virtual ~LListener();
  LListener(const LListener&) = delete;
  LListener& operator=(const LListener&) = delete;

  virtual void ListenToMessage(MessageT message, void* param) = 0;
  bool HasBroadcaster(const LBroadcaster* b) const;
  void StartListening() { listening_ = true; }
  void StopListening() { listening_ = false; }
  bool IsListening() const { return listening_; }

 private:
  friend class LBroadcaster;
  std::vector<LBroadcaster*> broadcasters_;
  bool listening_ = true;
};
