// Named notifications inside a program: observers register for a name (and
// optionally one sender object) and are called, on the posting thread and in
// the order they registered, for every matching post.
#pragma once

#include "platform/plist/Plist.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace suite::ui {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the sender, compared by identity
  plist::Dict userInfo;
};

class NotificationCenter {
 public:
  using Observer = std::function<void(const Notification&)>;
  using Token = std::uint64_t;

  // The program's default centre, and the workspace centre (notifications
  // the Parts post "on the shared workspace's notification centre").
  static NotificationCenter& defaultCenter();
  static NotificationCenter& workspaceCenter();

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // An empty name observes every name; a null object every sender.
  Token addObserver(std::string_view name, const void* object, Observer observer);
  // Safe at any time, also from inside an observer (it is not called again).
  void removeObserver(Token token);
  void post(std::string_view name, const void* object = nullptr, plist::Dict userInfo = {});

 private:
  struct Entry {
    Token token;
    std::string name;
    const void* object;
    std::shared_ptr<Observer> observer;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
  Token next_ = 1;
};

// Removes its observer when it goes away.
class ObserverRegistration {
 public:
  ObserverRegistration() = default;
  ObserverRegistration(NotificationCenter& center, NotificationCenter::Token token) : center_(&center), token_(token) {}
  ~ObserverRegistration() { reset(); }
  ObserverRegistration(ObserverRegistration&& o) noexcept : center_(o.center_), token_(o.token_) { o.center_ = nullptr; }
  ObserverRegistration& operator=(ObserverRegistration&& o) noexcept {
    if (this != &o) {
      reset();
      center_ = o.center_;
      token_ = o.token_;
      o.center_ = nullptr;
    }
    return *this;
  }
  void reset() {
    if (center_) center_->removeObserver(token_);
    center_ = nullptr;
  }

 private:
  NotificationCenter* center_ = nullptr;
  NotificationCenter::Token token_ = 0;
};

}  // namespace suite::ui
