/*
 * Builds, reads and prints values tagged with a four-character type. A scalar keeps its payload in
 * data_; lists and records keep children in items_, and a record pairs each child with the entry
 * at the same position in keywords_. The static makers set type and payload together, and the
 * readers depend on that agreement: they test type_ first, then decode. Calls that don't fit the
 * type change nothing or return an empty result instead of throwing. Indexed reads go through
 * item() and then the same coercions as a standalone value, while describe() recurses through the
 * children.
 */
#include "platform/events/Descriptor.h"

#include <charconv>
#include <cstdio>

namespace suite::events {

std::optional<OSType> parseFourCC(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  OSType code = 0;
  // The first character ends up in the top byte, so "long" becomes 0x6c6f6e67. The cast keeps
  // bytes from 0x80 up from being sign-extended over the characters already packed.
  for (char c : text) code = (code << 8) | std::uint8_t(c);
  return code;
}

std::string fourCCString(OSType code) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    auto c = std::uint8_t(code >> shift);
    // The backslash is escaped as well, so one in the output always starts an escape: bytes 54 45
    // 00 5c give TE\x00\x5c.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += char(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

Descriptor Descriptor::int32(std::int32_t value) {
  Descriptor d;
  d.type_ = typeSInt32;
  auto u = std::uint32_t(value);
  // Shifting the unsigned copy fixes the byte order whatever the host uses; -2 is stored as fe ff
  // ff ff.
  d.data_ = {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)};
  return d;
}

Descriptor Descriptor::boolean(bool value) {
  Descriptor d;
  d.type_ = typeBoolean;
  d.data_ = {std::uint8_t(value ? 1 : 0)};
  return d;
}

Descriptor Descriptor::text(std::string_view utf8) {
  Descriptor d;
  d.type_ = typeUTF8Text;
  d.data_.assign(utf8.begin(), utf8.end());
  return d;
}

Descriptor Descriptor::path(std::string_view path) {
  Descriptor d;
  d.type_ = typePath;
  d.data_.assign(path.begin(), path.end());
  return d;
}

Descriptor Descriptor::list(std::vector<Descriptor> items) {
  Descriptor d;
  d.type_ = typeAEList;
  d.items_ = std::move(items);
  return d;
}

Descriptor Descriptor::record() {
  Descriptor d;
  d.type_ = typeAERecord;
  return d;
}

Descriptor Descriptor::raw(OSType type, std::span<const std::uint8_t> bytes) {
  // Containers keep their content in items_, so bytes alone cannot make one.
  if (type == typeAEList || type == typeAERecord) return {};
  // asText() and describe() dereference asInt32() unchecked, which holds only while an integer has
  // exactly four bytes.
  if (type == typeSInt32 && bytes.size() != 4) return {};
  // Allowing just 0 and 1 gives each truth value a single stored form, which the bytewise
  // operator== needs.
  if (type == typeBoolean && (bytes.size() != 1 || bytes[0] > 1)) return {};
  if (type == typeNull && !bytes.empty()) return {};
  Descriptor d;
  d.type_ = type;
  d.data_.assign(bytes.begin(), bytes.end());
  return d;
}

const Descriptor* Descriptor::item(std::size_t index) const {
  // Zero is rejected before the subtraction, which would otherwise wrap around.
  if (type_ != typeAEList || index < 1 || index > items_.size()) return nullptr;
  return &items_[index - 1];
}

Descriptor& Descriptor::append(Descriptor item) {
  // Growing the vector may move its elements, so pointers obtained earlier from item() must not be
  // kept across an append.
  if (type_ == typeAEList) items_.push_back(std::move(item));
  return *this;
}

const Descriptor* Descriptor::param(OSType keyword) const {
  if (type_ != typeAERecord) return nullptr;
  for (std::size_t i = 0; i < keywords_.size(); ++i)
    if (keywords_[i] == keyword) return &items_[i];
  return nullptr;
}

Descriptor& Descriptor::set(OSType keyword, Descriptor value) {
  if (type_ != typeAERecord) return *this;
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    if (keywords_[i] == keyword) {
      // Replacing keeps the original position: setting a, b, then a again leaves the order a, b.
      // Order counts, since operator== compares the vectors element by element.
      items_[i] = std::move(value);
      return *this;
    }
  }
  // Both vectors grow together; param(), remove() and describe() use one index for the two.
  keywords_.push_back(keyword);
  items_.push_back(std::move(value));
  return *this;
}

const Descriptor* Descriptor::item(std::size_t index, OSType* keyword) const {
  // On failure the caller's keyword is left untouched; a null keyword pointer is accepted on
  // success.
  if (type_ != typeAERecord || index < 1 || index > items_.size()) return nullptr;
  if (keyword) *keyword = keywords_[index - 1];
  return &items_[index - 1];
}

bool Descriptor::remove(OSType keyword) {
  if (type_ != typeAERecord) return false;
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    if (keywords_[i] == keyword) {
      // Later entries move down by one in both vectors, so a caller walking by index meets the
      // next item at the same index.
      keywords_.erase(keywords_.begin() + std::ptrdiff_t(i));
      items_.erase(items_.begin() + std::ptrdiff_t(i));
      return true;
    }
  }
  return false;
}

std::optional<std::int32_t> Descriptor::asInt32() const {
  if (type_ == typeSInt32 && data_.size() == 4) {
    // Each byte is widened to unsigned before shifting, because a promoted signed int could
    // overflow when the top byte is 0x80 or more.
    return std::int32_t(std::uint32_t(data_[0]) | (std::uint32_t(data_[1]) << 8) |
                        (std::uint32_t(data_[2]) << 16) | (std::uint32_t(data_[3]) << 24));
  }
  if (type_ == typeBoolean && data_.size() == 1) return std::int32_t(data_[0] ? 1 : 0);
  if (type_ == typeUTF8Text) {
    // Decimal text, with optional surrounding blanks and sign, as a coercion reads it.
    std::string_view s(reinterpret_cast<const char*>(data_.data()), data_.size());
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole remainder must be consumed: " +42 " reads as 42, while "12abc", "1.5" and the
    // out-of-range "3000000000" give nothing.
    if (ec == std::errc() && p == s.data() + s.size() && !s.empty()) return v;
  }
  return std::nullopt;
}

std::optional<bool> Descriptor::asBool() const {
  if (type_ == typeBoolean && data_.size() == 1) return data_[0] != 0;
  if (type_ == typeSInt32) {
    auto v = asInt32();
    // Integers other than 0 and 1 are refused instead of counting as true.
    if (v && (*v == 0 || *v == 1)) return *v == 1;
  }
  return std::nullopt;
}

std::optional<std::string> Descriptor::asText() const {
  if (type_ == typeUTF8Text || type_ == typePath) return std::string(data_.begin(), data_.end());
  // Integers convert to text, but Booleans fall through to nothing.
  if (type_ == typeSInt32) return std::to_string(*asInt32());
  return std::nullopt;
}

std::optional<std::string> Descriptor::asPath() const {
  if (type_ == typeUTF8Text || type_ == typePath) return std::string(data_.begin(), data_.end());
  return std::nullopt;
}

std::optional<std::int32_t> Descriptor::int32At(std::size_t index) const {
  // This overload of item() accepts lists only, so a record yields nothing; a bad index and a
  // failed coercion look the same to the caller.
  auto* d = item(index);
  return d ? d->asInt32() : std::nullopt;
}
std::optional<bool> Descriptor::boolAt(std::size_t index) const {
  auto* d = item(index);
  return d ? d->asBool() : std::nullopt;
}
std::optional<std::string> Descriptor::textAt(std::size_t index) const {
  auto* d = item(index);
  return d ? d->asText() : std::nullopt;
}
std::optional<std::string> Descriptor::pathAt(std::size_t index) const {
  auto* d = item(index);
  return d ? d->asPath() : std::nullopt;
}

std::optional<std::vector<std::string>> Descriptor::textList() const {
  if (type_ != typeAEList) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(items_.size());
  for (auto& d : items_) {
    auto s = d.asText();
    // One unreadable item discards the whole result, so positions always match the list. An empty
    // list still gives an empty vector.
    if (!s) return std::nullopt;
    out.push_back(std::move(*s));
  }
  return out;
}

namespace {
std::string quoted(const std::vector<std::uint8_t>& bytes) {
  std::string out = "\"";
  for (auto b : bytes) {
    if (b == '"' || b == '\\') {
      out += '\\';
      out += char(b);
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", b);
      out += buf;
    } else {
      // Bytes from 0x80 up pass unchanged, which keeps multibyte UTF-8 characters intact.
      out += char(b);
    }
  }
  return out + "\"";
}
}  // namespace

std::string Descriptor::describe() const {
  if (type_ == typeSInt32) return std::to_string(*asInt32());
  if (type_ == typeBoolean) return data_[0] ? "true" : "false";
  if (type_ == typeUTF8Text) return quoted(data_);
  if (type_ == typePath) return "path:" + quoted(data_);
  if (type_ == typeNull) return "null";
  if (type_ == typeAEList) {
    std::string out = "[";
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (i) out += ", ";
      out += items_[i].describe();
    }
    return out + "]";
  }
  if (type_ == typeAERecord) {
    std::string out = "{";
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (i) out += ", ";
      out += "'" + fourCCString(keywords_[i]) + "': " + items_[i].describe();
    }
    return out + "}";
  }
  std::string out = "'" + fourCCString(type_) + "'(";
  static const char* hex = "0123456789abcdef";
  for (auto b : data_) {
    // High nibble first, so 0x0a prints as 0a and two such bytes under 'TEXT' as 'TEXT'(0a0a).
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out + ")";
}

Descriptor textList(const std::vector<std::string>& strings) {
  Descriptor list = Descriptor::list();
  // Each string becomes one text item in order, so the member textList() returns the same strings.
  for (auto& s : strings) list.append(Descriptor::text(s));
  return list;
}

}  // namespace suite::events
