/*
 * Lookup, editing and typed reads for Dict, whose items sit in a vector in the order their keys
 * arrived. The typed reads go through find, a linear scan, and then ask the Value which type it
 * holds. Pointers and references handed out point into that vector, so adding a key or erasing one
 * can invalidate them.
 */
#include "platform/plist/Plist.h"

namespace suite::plist {

const Value* Dict::find(std::string_view key) const {
  for (auto& [k, v] : items_)
    if (k == key) return &v;
  return nullptr;
}

Value* Dict::find(std::string_view key) {
  for (auto& [k, v] : items_)
    if (k == key) return &v;
  return nullptr;
}

Value& Dict::set(std::string_view key, Value v) {
  if (Value* old = find(key)) {
    *old = std::move(v);
    return *old;
  }
  items_.emplace_back(std::string(key), std::move(v));
  return items_.back().second;
}

bool Dict::erase(std::string_view key) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->first == key) {
      items_.erase(it);
      return true;
    }
  return false;
}

std::string Dict::string(std::string_view key, std::string_view fallback) const {
  const Value* v = find(key);
  if (v)
    if (auto s = v->get<std::string>()) return *s;
  return std::string(fallback);
}

std::int64_t Dict::integer(std::string_view key, std::int64_t fallback) const {
  const Value* v = find(key);
  if (!v) return fallback;
  if (auto i = v->get<std::int64_t>()) return *i;
  if (auto d = v->get<double>()) {
    // NaN is the one value unequal to itself. Casting it, or a real beyond the int64 range of
    // about 9.22e18, would be undefined, so these give the fallback; -2.7 gives -2.
    if (*d != *d || *d >= 9.2e18 || *d <= -9.2e18) return fallback;
    return static_cast<std::int64_t>(*d);
  }
  if (auto b = v->get<bool>()) return *b ? 1 : 0;
  return fallback;
}

double Dict::real(std::string_view key, double fallback) const {
  const Value* v = find(key);
  if (!v) return fallback;
  if (auto d = v->get<double>()) return *d;
  if (auto i = v->get<std::int64_t>()) return static_cast<double>(*i);
  return fallback;
}

bool Dict::boolean(std::string_view key, bool fallback) const {
  const Value* v = find(key);
  if (!v) return fallback;
  if (auto b = v->get<bool>()) return *b;
  if (auto i = v->get<std::int64_t>()) return *i != 0;
  return fallback;
}

const Dict* Dict::dict(std::string_view key) const {
  const Value* v = find(key);
  return v ? v->get<Dict>() : nullptr;
}

const Array* Dict::array(std::string_view key) const {
  const Value* v = find(key);
  return v ? v->get<Array>() : nullptr;
}

// Order counts: the same pairs in another order compare unequal.
bool Dict::operator==(const Dict& o) const { return items_ == o.items_; }

}  // namespace suite::plist
