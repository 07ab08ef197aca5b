// Typed values carried by the suite's events: 32-bit integers, Booleans,
// UTF-8 text, file paths, lists (read by 1-based index) and records (read by
// four-character keyword). Any other four-character type carries raw bytes
// (for example a packed file specification under 'TEXT').
//
// Reading coerces the way the receivers expect: a text item holding a decimal
// number reads as an integer, an integer 0 or 1 reads as a Boolean, a path
// reads as text and text as a path.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace suite::events {

// A four-character code from a literal: fourCC("OCRU").
constexpr OSType fourCC(const char (&s)[5]) {
  return (OSType(std::uint8_t(s[0])) << 24) | (OSType(std::uint8_t(s[1])) << 16) |
         (OSType(std::uint8_t(s[2])) << 8) | OSType(std::uint8_t(s[3]));
}
// From text of exactly four bytes; nothing otherwise.
std::optional<OSType> parseFourCC(std::string_view text);
// The four characters as they stand ("OCRU"); bytes outside printable ASCII as \xNN.
std::string fourCCString(OSType code);

// Descriptor types.
inline constexpr OSType typeSInt32 = fourCC("long");
inline constexpr OSType typeBoolean = fourCC("bool");
inline constexpr OSType typeUTF8Text = fourCC("utf8");
inline constexpr OSType typePath = fourCC("fsrf");
inline constexpr OSType typeAEList = fourCC("list");
inline constexpr OSType typeAERecord = fourCC("reco");
inline constexpr OSType typeNull = fourCC("null");

// Keywords.
inline constexpr OSType keyDirectObject = fourCC("----");
inline constexpr OSType keyErrorNumber = fourCC("errn");

// The event manager's own error codes.
enum : OSErr {
  errAECoercionFail = -1700,
  errAEDescNotFound = -1701,
  errAECorruptData = -1702,
  errAEWrongDataType = -1703,
  errAEEventNotHandled = -1708,
  errAEUnknownSendMode = -1710,
  errAETimeout = -1712,
  errAEHandlerNotFound = -1717,
  errAEIllegalIndex = -1719,
  connectionInvalid = -609,
};

class Descriptor {
 public:
  // A null descriptor (type 'null', no data).
  Descriptor() = default;

  static Descriptor int32(std::int32_t value);
  static Descriptor boolean(bool value);
  static Descriptor text(std::string_view utf8);
  static Descriptor path(std::string_view path);
  static Descriptor list(std::vector<Descriptor> items = {});
  static Descriptor record();
  // Any other type with its bytes as they are. A scalar type above given here
  // is checked: bad bytes give a null descriptor.
  static Descriptor raw(OSType type, std::span<const std::uint8_t> bytes);

  OSType type() const { return type_; }
  bool isNull() const { return type_ == typeNull; }
  bool isList() const { return type_ == typeAEList; }
  bool isRecord() const { return type_ == typeAERecord; }
  // The stored bytes of a scalar (int32 little-endian, bool one byte, text and
  // paths UTF-8); empty for lists and records.
  const std::vector<std::uint8_t>& bytes() const { return data_; }

  // Lists and records: number of items (0 for anything else).
  std::size_t count() const { return items_.size(); }
  // List item by 1-based index; nullptr outside 1..count() or on a non-list.
  const Descriptor* item(std::size_t index) const;
  // Appends to a list (ignored on anything else); returns *this for chaining.
  Descriptor& append(Descriptor item);

  // Record parameter by keyword; nullptr when absent.
  const Descriptor* param(OSType keyword) const;
  // Sets or replaces a record parameter (ignored on anything but a record).
  Descriptor& set(OSType keyword, Descriptor value);
  // Record item by 1-based index with its keyword.
  const Descriptor* item(std::size_t index, OSType* keyword) const;
  bool remove(OSType keyword);

  // Coercing reads; nothing when the value cannot be read as asked.
  std::optional<std::int32_t> asInt32() const;
  std::optional<bool> asBool() const;
  std::optional<std::string> asText() const;
  std::optional<std::string> asPath() const;

  // The same reads of a list item by 1-based index.
  std::optional<std::int32_t> int32At(std::size_t index) const;
  std::optional<bool> boolAt(std::size_t index) const;
  std::optional<std::string> textAt(std::size_t index) const;
  std::optional<std::string> pathAt(std::size_t index) const;
  // A list of strings (each item read as text); nothing when this is no
  // list or an item is not text.
  std::optional<std::vector<std::string>> textList() const;

  // A readable one-line form, e.g. [1, true, "a", path:"/x", ['TEXT' 0a0b]]
  std::string describe() const;

  bool operator==(const Descriptor& other) const = default;

 private:
  friend struct DescriptorCodec;
  OSType type_ = typeNull;
  std::vector<std::uint8_t> data_;
  std::vector<Descriptor> items_;     // list items or record values
  std::vector<OSType> keywords_;      // record keywords, parallel to items_
};

// A list of text items from strings (paths travel as text between programs).
Descriptor textList(const std::vector<std::string>& strings);

}  // namespace suite::events
