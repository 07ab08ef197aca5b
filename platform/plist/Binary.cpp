// Binary property lists are decoded by libplist and copied into our tree.
#include "platform/plist/Plist.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace suite::plist::detail {

namespace {

// Frees a whole libplist tree from its root. The nodes convert walks belong to that tree and are
// not freed one by one.
struct PlistFree {
  void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};

// Copies one node and, by recursion, its children. The out value is assigned just before a
// successful return, so a null node, too deep a nesting or an unsupported type leaves it
// unchanged.
bool convert(plist_t node, Value& out, int depth) {
  if (!node || depth > 256) return false;
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      out = Value(b != 0);
      return true;
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      // Values above the signed range keep their bit pattern: 18446744073709551615 becomes -1.
      out = Value(static_cast<std::int64_t>(u));
      return true;
    }
    case PLIST_UID: {
      uint64_t u = 0;
      plist_get_uid_val(node, &u);
      // The tree has no type for a UID, so it becomes a plain integer.
      out = Value(static_cast<std::int64_t>(u));
      return true;
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      out = Value(d);
      return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      char* s = nullptr;
      plist_get_string_val(node, &s);
      out = Value(std::string(s ? s : ""));
      // libplist hands out an allocated copy, which must be released here once the std::string
      // holds the text.
      std::free(s);
      return true;
    }
    case PLIST_DATE: {
      int32_t sec = 0, usec = 0;
      plist_get_date_val(node, &sec, &usec);
      // Microseconds become a fraction: 10 s and 500000 us give 10.5.
      out = Value(Date{sec + usec / 1e6});
      return true;
    }
    case PLIST_DATA: {
      char* d = nullptr;
      uint64_t len = 0;
      plist_get_data_val(node, &d, &len);
      Data data(reinterpret_cast<std::uint8_t*>(d), reinterpret_cast<std::uint8_t*>(d) + (d ? len : 0));
      std::free(d);
      out = Value(std::move(data));
      return true;
    }
    case PLIST_ARRAY: {
      Array a;
      plist_array_iter it = nullptr;
      plist_array_new_iter(node, &it);
      for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, it, &item);
        // A null item marks the end of the array.
        if (!item) break;
        Value v;
        if (!convert(item, v, depth + 1)) {
          std::free(it);
          return false;
        }
        a.push_back(std::move(v));
      }
      std::free(it);
      out = Value(std::move(a));
      return true;
    }
    case PLIST_DICT: {
      Dict d;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        Value v;
        bool ok = convert(item, v, depth + 1);
        // set copies the key, so it has to run before the key is freed.
        if (ok) d.set(key ? key : "", std::move(v));
        std::free(key);
        // One bad child fails the whole tree; the iterator is freed on this path too.
        if (!ok) {
          std::free(it);
          return false;
        }
      }
      std::free(it);
      out = Value(std::move(d));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

Status parseBinary(std::span<const std::uint8_t> bytes, Value& out, std::string* why) {
  // The trailer alone is 32 bytes; libplist reads it unconditionally.
  if (bytes.size() < 8 + 32 || bytes.size() > 0x7FFFFFFF) {
    if (why) *why = "truncated binary property list";
    return Status::malformed;
  }
  plist_t raw = nullptr;
  plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &raw);
  // Takes ownership before the checks, so each return below releases the tree.
  std::unique_ptr<void, PlistFree> root(raw);
  if (!raw) {
    if (why) *why = "damaged binary property list";
    return Status::malformed;
  }
  Value v;
  if (!convert(raw, v, 0)) {
    if (why) *why = "unsupported value in binary property list";
    return Status::malformed;
  }
  out = std::move(v);
  return Status::ok;
}

}  // namespace suite::plist::detail
