// The XML property-list reader and writer. The reader is our own so that its
// behaviour on damaged files is ours to guarantee: bounded nesting, no reads
// past the input, a clear reason for every refusal.
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace suite::plist {

namespace detail {
// The header does not declare this function, so the signature here must stay in step with the
// definition in Binary.cpp.
Status parseBinary(std::span<const std::uint8_t> bytes, Value& out, std::string* why);
}

namespace {

// Limits the recursion of readValue so that deep nesting cannot exhaust the stack. The root counts
// as 0, so an element at depth 256 is still read and one at 257 is refused.
constexpr int kMaxDepth = 256;

// Seconds between 1970-01-01 and 2001-01-01.
constexpr double kEpochOffset = 978307200.0;

// A recursive-descent reader for a single run. Its methods share the cursor pos_ and the message
// error_; a method that returns false has recorded a reason, and callers just pass the false
// upwards. The text is viewed, not copied, so it must outlive the reader.
class XmlReader {
 public:
  explicit XmlReader(std::string_view text) : s_(text) {}

  // Reads one value, with or without a <plist> wrapper around it. The out value can already be
  // filled when a missing </plist> or trailing content is found, so callers must look at the
  // status before using it.
  Status run(Value& out, std::string* why) {
    skipMisc();
    bool wrapped = false;
    if (lookingAt("<plist")) {
      Tag t;
      if (!readTag(t)) return fail(why);
      if (!t.selfClosing) wrapped = true;
      else {
        // <plist/> holds no value, so the result is an empty Value and still ok.
        out = Value();
        return Status::ok;
      }
      skipMisc();
    }
    if (!readValue(out, 0)) return fail(why);
    skipMisc();
    if (wrapped) {
      if (!expectClose("plist")) return fail(why);
      skipMisc();
    }
    // Only whitespace, comments and the like may follow the value; a second value ends up here as
    // an error.
    if (pos_ != s_.size()) {
      error_ = "trailing content";
      return fail(why);
    }
    return Status::ok;
  }

 private:
  struct Tag {
    std::string name;
    bool closing = false;
    bool selfClosing = false;
  };

  // The offset is where the cursor stands now, which is often just past the tag that caused the
  // error.
  Status fail(std::string* why) {
    if (why) *why = error_.empty() ? "malformed XML" : error_ + " at byte " + std::to_string(pos_);
    return Status::malformed;
  }

  // Compares without moving the cursor. pos_ must not exceed s_.size(), or substr would throw;
  // close to the end substr gives a shorter view, which simply compares unequal.
  bool lookingAt(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }

  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }

  // Whitespace, comments, the XML declaration, processing instructions and the DOCTYPE.
  void skipMisc() {
    // Loops because these constructs may follow one another in any order and number. An
    // unterminated one moves the cursor to the end of the input, never past it, and leaves the
    // error to the next read.
    for (;;) {
      skipSpace();
      if (lookingAt("<?")) {
        auto e = s_.find("?>", pos_ + 2);
        pos_ = e == std::string_view::npos ? s_.size() : e + 2;
      } else if (lookingAt("<!--")) {
        // The search starts after the four opening characters, so the dashes of <!--> are not also
        // taken as the closing ones.
        auto e = s_.find("-->", pos_ + 4);
        pos_ = e == std::string_view::npos ? s_.size() : e + 3;
      } else if (lookingAt("<!DOCTYPE")) {
        auto e = s_.find('>', pos_);
        pos_ = e == std::string_view::npos ? s_.size() : e + 1;
      } else {
        return;
      }
    }
  }

  // Reads one tag and leaves the cursor just after its '>'. The name ends at the first character
  // that is not a letter, digit or underscore, so <true/> gives the name "true" and the slash is
  // left to the loop below.
  bool readTag(Tag& t) {
    t = Tag{};
    if (pos_ >= s_.size() || s_[pos_] != '<') return err("expected a tag");
    ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '/') {
      t.closing = true;
      ++pos_;
    }
    size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
    t.name = std::string(s_.substr(start, pos_ - start));
    if (t.name.empty()) return err("empty tag name");
    // Attributes are skipped (only <plist version="1.0"> has any), honouring quotes.
    char quote = 0;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      // Inside quotes a '>' does not end the tag, and only the same kind of quote closes the
      // string.
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        // The character just before '>' decides: <array/> is self-closing, <array> is not.
        t.selfClosing = pos_ > 0 && s_[pos_ - 1] == '/';
        ++pos_;
        return true;
      }
      ++pos_;
    }
    return err("unterminated tag");
  }

  bool expectClose(std::string_view name) {
    Tag t;
    if (!readTag(t)) return false;
    if (!t.closing || t.name != name) return err("expected </" + std::string(name) + ">");
    return true;
  }

  // Keeps the first message, since that one is nearest the cause, and returns false so that
  // callers can write return err(...).
  bool err(std::string m) {
    if (error_.empty()) error_ = std::move(m);
    return false;
  }

  // Encodes a code point in one to four bytes: the lead byte carries the length and the top bits,
  // each further byte six bits. U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC. The caller has
  // already refused surrogates and values above 0x10FFFF.
  static void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Text up to the next '<', with entities and CDATA sections decoded.
  bool readText(std::string& out) {
    out.clear();
    while (pos_ < s_.size()) {
      if (lookingAt("<![CDATA[")) {
        auto e = s_.find("]]>", pos_ + 9);
        if (e == std::string_view::npos) return err("unterminated CDATA");
        // CDATA content is copied as it is, so '<' and '&' in it have no special meaning. The 9 is
        // the length of the opening marker.
        out.append(s_.substr(pos_ + 9, e - pos_ - 9));
        pos_ = e + 3;
        continue;
      }
      char c = s_[pos_];
      if (c == '<') return true;
      if (c != '&') {
        out += c;
        ++pos_;
        continue;
      }
      auto semi = s_.find(';', pos_);
      // The length limit stops a stray '&' from pairing with a semicolon far away. The longest
      // useful forms, such as &#x10FFFF;, fit well within it.
      if (semi == std::string_view::npos || semi - pos_ > 12) return err("bad entity");
      std::string_view ent = s_.substr(pos_ + 1, semi - pos_ - 1);
      pos_ = semi + 1;
      if (ent == "lt") out += '<';
      else if (ent == "gt") out += '>';
      else if (ent == "amp") out += '&';
      else if (ent == "quot") out += '"';
      else if (ent == "apos") out += '\'';
      else if (!ent.empty() && ent[0] == '#') {
        std::uint32_t cp = 0;
        const char* b = ent.data() + 1;
        const char* e = ent.data() + ent.size();
        int base = 10;
        if (b < e && (*b == 'x' || *b == 'X')) {
          ++b;
          base = 16;
        }
        // The number must fill the whole reference, so &#65; and &#x41; both give 'A' while &#65z;
        // is refused. Zero, surrogates and values beyond Unicode are refused too.
        auto r = std::from_chars(b, e, cp, base);
        if (r.ec != std::errc() || r.ptr != e || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
          return err("bad character reference");
        appendUtf8(out, cp);
      } else {
        return err("unknown entity");
      }
    }
    return err("unexpected end of file");
  }

  // Reads the text and closing tag of an element without children. A self-closing one counts as
  // empty text, so <string/> is an empty string while <integer/> later fails as a bad integer.
  bool readLeaf(const Tag& open, std::string& text) {
    if (open.selfClosing) {
      text.clear();
      return true;
    }
    if (!readText(text)) return false;
    return expectClose(open.name);
  }

  static std::string_view trim(std::string_view v) {
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    return v;
  }

  // Reads one element of any kind, calling itself for the contents of dict and array. The caller
  // skips whitespace and comments first, since the cursor must stand on the '<'.
  bool readValue(Value& out, int depth) {
    if (depth > kMaxDepth) return err("nesting too deep");
    Tag t;
    if (!readTag(t)) return false;
    if (t.closing) return err("unexpected </" + t.name + ">");
    std::string text;
    if (t.name == "dict") {
      Dict d;
      if (!t.selfClosing) {
        for (;;) {
          skipMisc();
          // Remembered so that a wrong element is reported at its own start and not after it.
          size_t save = pos_;
          Tag k;
          if (!readTag(k)) return false;
          if (k.closing) {
            if (k.name != "dict") return err("expected </dict>");
            break;
          }
          if (k.name != "key") {
            pos_ = save;
            return err("expected <key>");
          }
          std::string key;
          if (!readLeaf(k, key)) return false;
          skipMisc();
          Value v;
          if (!readValue(v, depth + 1)) return false;
          // A repeated key replaces the earlier value but keeps the earlier position.
          d.set(key, std::move(v));
        }
      }
      out = Value(std::move(d));
      return true;
    }
    if (t.name == "array") {
      Array a;
      if (!t.selfClosing) {
        for (;;) {
          skipMisc();
          // Peeks before reading, because readValue treats a closing tag as an error.
          if (lookingAt("</")) {
            if (!expectClose("array")) return false;
            break;
          }
          Value v;
          if (!readValue(v, depth + 1)) return false;
          a.push_back(std::move(v));
        }
      }
      out = Value(std::move(a));
      return true;
    }
    if (t.name == "true" || t.name == "false") {
      // The long form <true></true> is accepted as well, but without anything between the tags.
      if (!t.selfClosing && !expectClose(t.name)) return false;
      out = Value(t.name == "true");
      return true;
    }
    // From here on the elements hold text only; each branch below interprets it.
    if (!readLeaf(t, text)) return false;
    if (t.name == "string") {
      out = Value(std::move(text));
      return true;
    }
    if (t.name == "integer") {
      std::string_view v = trim(text);
      std::int64_t i = 0;
      const char* b = v.data();
      const char* e = v.data() + v.size();
      // from_chars does not accept a leading plus, so it is stepped over here.
      if (b < e && *b == '+') ++b;
      std::from_chars_result r;
      // Hexadecimal needs at least one digit after the prefix: 0xFF gives 255, while a bare 0x
      // falls to the decimal branch and fails on the x.
      if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        std::uint64_t u = 0;
        r = std::from_chars(b + 2, e, u, 16);
        i = static_cast<std::int64_t>(u);
      } else if (b < e && *b != '-') {
        // Unsigned values above the signed range are kept as their bit pattern.
        std::uint64_t u = 0;
        r = std::from_chars(b, e, u);
        i = static_cast<std::int64_t>(u);
      } else {
        r = std::from_chars(b, e, i);
      }
      // Refuses empty text, a lone plus, numbers too large for 64 bits and anything left over
      // after the digits.
      if (b == e || r.ec != std::errc() || r.ptr != e) return err("bad integer");
      out = Value(i);
      return true;
    }
    if (t.name == "real") {
      std::string_view v = trim(text);
      double d = 0;
      if (v == "nan") d = NAN;
      else if (v == "+infinity" || v == "inf" || v == "infinity") d = INFINITY;
      else if (v == "-infinity" || v == "-inf") d = -INFINITY;
      else {
        const char* b = v.data();
        if (!v.empty() && *b == '+') ++b;
        auto r = std::from_chars(b, v.data() + v.size(), d);
        // The whole text must be consumed, so "1.5x" is refused, as is a number outside the range
        // of a double.
        if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size()) return err("bad real");
      }
      out = Value(d);
      return true;
    }
    if (t.name == "date") {
      std::string_view v = trim(text);
      int Y, M, D, h = 0, m = 0, s = 0;
      char z = 0;
      std::string tmp(v);
      int n = std::sscanf(tmp.c_str(), "%d-%d-%dT%d:%d:%d%c", &Y, &M, &D, &h, &m, &s, &z);
      // The count is tested first because Y, M and D have no value unless three fields were read.
      // A date without a time is taken as midnight. Second 60 allows for a leap second.
      if (n < 3 || M < 1 || M > 12 || D < 1 || D > 31 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 60)
        return err("bad date");
      std::tm tm{};
      tm.tm_year = Y - 1900;
      tm.tm_mon = M - 1;
      tm.tm_mday = D;
      tm.tm_hour = h;
      tm.tm_min = m;
      tm.tm_sec = s;
      // timegm reads the fields as UTC, whatever the local time zone, and carries surplus days
      // over, so 2023-02-31 becomes 3 March. 2001-01-02T00:00:00Z gives 86400.
      out = Value(Date{static_cast<double>(::timegm(&tm)) - kEpochOffset});
      return true;
    }
    if (t.name == "data") {
      Data d;
      std::uint32_t acc = 0;
      int bits = 0;
      // Each character adds six bits to acc, and a byte is taken off the top whenever eight are
      // waiting. QUI= gives 16, 20 and 8: after the second, 1044 >> 4 is 65, after the third,
      // 66824 >> 2 ends in 66, and the two bits left are dropped. Old bits shifted out of acc do
      // no harm, as those bytes were already stored.
      for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=' || std::isspace(static_cast<unsigned char>(c))) continue;
        else return err("bad base64");
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
          bits -= 8;
          d.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
      }
      out = Value(std::move(d));
      return true;
    }
    return err("unknown element <" + t.name + ">");
  }

  std::string_view s_;
  // A byte offset into s_ that stays between 0 and s_.size(); lookingAt depends on this.
  size_t pos_ = 0;
  std::string error_;
};

// Quotes need no escaping because the result is used only as element text, not inside attributes.
void escape(std::string& out, std::string_view s) {
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
}

// Writes one value on its own line or lines, indented by depth tabs and ending in a newline.
// Containers therefore add no newline after a child.
void writeValue(std::string& out, const Value& v, int depth) {
  std::string indent(static_cast<size_t>(depth), '\t');
  out += indent;
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out += "<string></string>";  // nothing has no XML form; an empty string is the closest
        } else if constexpr (std::is_same_v<T, Dict>) {
          if (x.empty()) {
            out += "<dict/>";
            // This leaves only the lambda, so the newline at the end of writeValue is still added.
            return;
          }
          out += "<dict>\n";
          for (auto& [k, val] : x) {
            out += indent + "\t<key>";
            escape(out, k);
            out += "</key>\n";
            writeValue(out, val, depth + 1);
          }
          out += indent + "</dict>";
        } else if constexpr (std::is_same_v<T, Array>) {
          if (x.empty()) {
            out += "<array/>";
            return;
          }
          out += "<array>\n";
          for (auto& val : x) writeValue(out, val, depth + 1);
          out += indent + "</array>";
        } else if constexpr (std::is_same_v<T, std::string>) {
          out += "<string>";
          escape(out, x);
          out += "</string>";
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          out += "<integer>" + std::to_string(x) + "</integer>";
        } else if constexpr (std::is_same_v<T, double>) {
          out += "<real>";
          if (std::isnan(x)) out += "nan";
          else if (std::isinf(x)) out += x > 0 ? "+infinity" : "-infinity";
          else {
            char buf[64];
            // Gives the shortest digits that read back as the same double, independent of locale.
            // 1.0 is written as 1 and stays a real because of its element.
            auto r = std::to_chars(buf, buf + sizeof buf, x);
            out.append(buf, r.ptr);
          }
          out += "</real>";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += x ? "<true/>" : "<false/>";
        } else if constexpr (std::is_same_v<T, Date>) {
          // Whole seconds are written, rounded down also before the epoch: 0.75 becomes
          // 2001-01-01T00:00:00Z and -0.5 becomes 2000-12-31T23:59:59Z.
          std::time_t t = static_cast<std::time_t>(std::floor(x.seconds + kEpochOffset));
          std::tm tm{};
          ::gmtime_r(&t, &tm);
          char buf[32];
          std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
          out += "<date>";
          out += buf;
          out += "</date>";
        } else if constexpr (std::is_same_v<T, Data>) {
          static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
          out += "<data>";
          size_t i = 0;
          // Three bytes become four characters. The test adds to i instead of subtracting from
          // size(), which is unsigned and would wrap for fewer than two bytes.
          for (; i + 2 < x.size(); i += 3) {
            std::uint32_t n = (x[i] << 16) | (x[i + 1] << 8) | x[i + 2];
            out += k[n >> 18];
            out += k[(n >> 12) & 63];
            out += k[(n >> 6) & 63];
            out += k[n & 63];
          }
          // One byte left gives two characters and two pads; the byte 65 becomes QQ==.
          if (i + 1 == x.size()) {
            std::uint32_t n = x[i] << 16;
            out += k[n >> 18];
            out += k[(n >> 12) & 63];
            out += "==";
          } else if (i + 2 == x.size()) {
            // Two bytes left give three characters and one pad: 65 and 66 become QUI=, the reverse
            // of the reader's steps.
            std::uint32_t n = (x[i] << 16) | (x[i + 1] << 8);
            out += k[n >> 18];
            out += k[(n >> 12) & 63];
            out += k[(n >> 6) & 63];
            out += '=';
          }
          out += "</data>";
        }
      },
      v.storage());
  out += '\n';
}

}  // namespace

// Chooses the format from the first eight bytes. The out value is cleared first, so after a
// failure it holds nothing, not an earlier result.
Status parse(std::span<const std::uint8_t> bytes, Value& out, std::string* why) {
  out = Value();
  static constexpr std::uint8_t kBinaryMagic[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kBinaryMagic, 8) == 0) return detail::parseBinary(bytes, out, why);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A UTF-8 byte-order mark may precede the declaration.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.find('<') == std::string_view::npos) {
    if (why) *why = "not a property list";
    return Status::malformed;
  }
  // The reader can fill its value and still fail on what follows, so it works on a local one that
  // is moved out only on success.
  Value v;
  Status s = XmlReader(text).run(v, why);
  if (s == Status::ok) out = std::move(v);
  return s;
}

Status parse(std::string_view bytes, Value& out, std::string* why) {
  // Views the same bytes under another type without copying them.
  return parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), out, why);
}

Status readFile(std::string_view path, Value& out, std::string* why) {
  out = Value();
  std::string bytes;
  OSErr err = suite::files::readFile(path, bytes);
  // An absent file or folder has its own status, so a caller can treat it differently from a file
  // that exists but cannot be read.
  if (err == fnfErr || err == dirNFErr) {
    if (why) *why = "no such file";
    return Status::missing;
  }
  if (err != noErr) {
    if (why) *why = "cannot read (error " + std::to_string(err) + ")";
    return Status::ioError;
  }
  return parse(bytes, out, why);
}

std::string toXml(const Value& root) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  // The root starts at depth 0, so it is not indented inside <plist>, and it brings its own
  // newline.
  writeValue(out, root, 0);
  out += "</plist>\n";
  return out;
}

OSErr writeFile(std::string_view path, const Value& root) {
  // The full text is built in memory before the file layer is called, and that layer's error code
  // is returned unchanged.
  return suite::files::writeFileAtomically(path, toXml(root));
}

}  // namespace suite::plist
