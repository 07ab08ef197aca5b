// Property lists: a value tree read from XML or binary files and written as
// XML, always atomically.
//
// A missing file or key reads as nothing. A malformed file gives an error and
// is left as it is: nothing here ever writes a file as a side effect of
// reading one.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace suite::plist {

class Value;

// Seconds since 2001-01-01 00:00:00 UTC, the property-list epoch.
struct Date {
  double seconds = 0;
  bool operator==(const Date&) const = default;
};

using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

// A dictionary keeps its keys in the order they were read or set, so a file
// written back keeps the layout a person or another program gave it.
class Dict {
 public:
  using Item = std::pair<std::string, Value>;

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Sets or replaces; a new key goes to the end.
  Value& set(std::string_view key, Value v);
  bool erase(std::string_view key);

  // Defined below Value: a pair holding a Value needs Value complete, and
  // clang instantiates the vector's members where they are first named.
  using const_iterator = std::vector<Item>::const_iterator;
  using iterator = std::vector<Item>::iterator;
  size_t size() const;
  bool empty() const;
  const_iterator begin() const;
  const_iterator end() const;
  iterator begin();
  iterator end();

  // Typed reads that answer `fallback` when the key is missing or of another type.
  std::string string(std::string_view key, std::string_view fallback = {}) const;
  std::int64_t integer(std::string_view key, std::int64_t fallback = 0) const;  // reals are truncated
  double real(std::string_view key, double fallback = 0) const;                 // integers are widened
  bool boolean(std::string_view key, bool fallback = false) const;              // integers: non-zero
  const Dict* dict(std::string_view key) const;
  const Array* array(std::string_view key) const;

  bool operator==(const Dict& o) const;

 private:
  std::vector<Item> items_;
};

class Value {
 public:
  using Storage = std::variant<std::monostate, Dict, Array, std::string, std::int64_t, double, bool, Date, Data>;

  Value() = default;
  Value(Dict d) : v_(std::move(d)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(std::int64_t i) : v_(i) {}
  Value(int i) : v_(std::int64_t{i}) {}
  Value(double d) : v_(d) {}
  Value(bool b) : v_(b) {}
  Value(Date d) : v_(d) {}
  Value(Data d) : v_(std::move(d)) {}

  bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
  template <class T> bool is() const { return std::holds_alternative<T>(v_); }
  template <class T> const T* get() const { return std::get_if<T>(&v_); }
  template <class T> T* get() { return std::get_if<T>(&v_); }

  const Storage& storage() const { return v_; }
  bool operator==(const Value& o) const { return v_ == o.v_; }

 private:
  Storage v_;
};

inline size_t Dict::size() const { return items_.size(); }
inline bool Dict::empty() const { return items_.empty(); }
inline Dict::const_iterator Dict::begin() const { return items_.begin(); }
inline Dict::const_iterator Dict::end() const { return items_.end(); }
inline Dict::iterator Dict::begin() { return items_.begin(); }
inline Dict::iterator Dict::end() { return items_.end(); }

enum class Status {
  ok = 0,
  missing,    // no such file
  malformed,  // not a property list we can read; the file is untouched
  ioError,    // the file exists but could not be read
};

// Parses XML or binary bytes.
Status parse(std::span<const std::uint8_t> bytes, Value& out, std::string* why = nullptr);
Status parse(std::string_view bytes, Value& out, std::string* why = nullptr);

// Reads a file; `out` is left empty unless the result is ok.
Status readFile(std::string_view path, Value& out, std::string* why = nullptr);

// The XML text of a value, in the usual layout (tab indents, LF line ends).
// Writing the same tree always gives the same bytes.
std::string toXml(const Value& root);

// Writes XML to a temporary file beside `path` and renames it into place.
OSErr writeFile(std::string_view path, const Value& root);

}  // namespace suite::plist
