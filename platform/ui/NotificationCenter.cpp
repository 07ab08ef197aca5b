#include "platform/ui/NotificationCenter.h"

#include <algorithm>

namespace suite::ui {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter c;
  return c;
}

NotificationCenter& NotificationCenter::workspaceCenter() {
  static NotificationCenter c;
  return c;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string_view name, const void* object,
                                                          Observer observer) {
  std::lock_guard g(mutex_);
  Token t = next_++;
  entries_.push_back(Entry{t, std::string(name), object, std::make_shared<Observer>(std::move(observer))});
  return t;
}

void NotificationCenter::removeObserver(Token token) {
  std::lock_guard g(mutex_);
  std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(std::string_view name, const void* object, plist::Dict userInfo) {
  Notification n{std::string(name), object, std::move(userInfo)};
  std::vector<std::pair<Token, std::shared_ptr<Observer>>> targets;
  {
    std::lock_guard g(mutex_);
    for (auto& e : entries_)
      if ((e.name.empty() || e.name == name) && (!e.object || e.object == object)) targets.emplace_back(e.token, e.observer);
  }
  for (auto& [token, observer] : targets) {
    // An observer removed by an earlier one in this post is skipped.
    bool still;
    {
      std::lock_guard g(mutex_);
      still = std::any_of(entries_.begin(), entries_.end(), [t = token](const Entry& e) { return e.token == t; });
    }
    if (still) (*observer)(n);
  }
}

}  // namespace suite::ui
