/*
 * Reads .strings files and answers key lookups from them. Bytes are decoded to UTF-8, parsed into
 * a table and cached under the file's path, so a file is read at its first lookup and not again
 * until the cache is cleared. The cache, the current program name and the record of missing keys
 * share one mutex. That mutex is not recursive, so code holding it must not call programName() or
 * another function that locks it.
 */
#include "platform/ui/Localizable.h"

#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace suite::ui {

namespace {

// The leading byte's high bits give the sequence length and each later byte carries six bits:
// U+20AC becomes E2 82 AC. Callers replace lone surrogates first, and a surrogate pair reaches at
// most U+10FFFF, so four bytes suffice.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string fromUtf16(std::string_view b, bool bigEndian) {
  std::string out;
  auto unit = [&](std::size_t i) -> char16_t {
    auto hi = std::uint8_t(b[i]), lo = std::uint8_t(b[i + 1]);
    return bigEndian ? char16_t((hi << 8) | lo) : char16_t((lo << 8) | hi);
  };
  // Stops when fewer than two bytes remain, so an odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < b.size()) {
      char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i skips the
        // low half.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        // Here i is not moved on, so the unit after a lone high surrogate is still decoded as a
        // character of its own.
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::string decode(std::string_view bytes) {
  // The byte order mark picks the encoding and is removed. Without one the bytes are taken as
  // UTF-8 and not checked.
  if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xFE)
    return fromUtf16(bytes.substr(2), false);
  if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFE && std::uint8_t(bytes[1]) == 0xFF)
    return fromUtf16(bytes.substr(2), true);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  return std::string(bytes);
}

// A one-pass parser over text it does not own: the decoded string must outlive it. pos_ only moves
// forward and never passes the end, and on failure it is the offset reported.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  OSErr run(StringsTable& table, std::size_t* errorOffset) {
    for (;;) {
      if (!skipBlank()) return fail(errorOffset);
      // The end of the text is accepted only here, between entries; anywhere later an entry is
      // incomplete.
      if (pos_ >= s_.size()) return noErr;
      std::string key, value;
      if (!token(key)) return fail(errorOffset);
      if (!skipBlank()) return fail(errorOffset);
      if (pos_ < s_.size() && s_[pos_] == '=') {
        ++pos_;
        if (!skipBlank() || !token(value)) return fail(errorOffset);
        if (!skipBlank()) return fail(errorOffset);
      } else {
        value = key;  // "key"; stands for "key" = "key";
      }
      if (pos_ >= s_.size() || s_[pos_] != ';') return fail(errorOffset);
      ++pos_;
      // Stored only after the semicolon, so a malformed entry adds nothing while those before it
      // stay in the table. A repeated key takes its last value.
      table[key] = value;
    }
  }

 private:
  OSErr fail(std::size_t* errorOffset) {
    if (errorOffset) *errorOffset = pos_;
    return paramErr;
  }

  // Blanks and comments; false for an unterminated comment.
  bool skipBlank() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (s_.substr(pos_, 2) == "/*") {
        auto end = s_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) return false;
        pos_ = end + 2;
      } else if (s_.substr(pos_, 2) == "//") {
        auto end = s_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? s_.size() : end + 1;
      } else {
        break;
      }
    }
    return true;
  }

  static bool bare(char c) {
    // A slash may be part of an unquoted word. Comments are recognised only before a token, so
    // a//b is one word, while //b at the start of a token is a comment.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '$' || c == ':' || c == '/' || c == '-';
  }

  bool hex(std::size_t n, char32_t& v) {
    // Needs exactly n digits. pos_ moves only when all are valid, so an error offset points at the
    // first digit.
    if (s_.size() - pos_ < n) return false;
    v = 0;
    for (std::size_t i = 0; i < n; ++i) {
      char c = s_[pos_ + i];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + char32_t(d);
    }
    pos_ += n;
    return true;
  }

  bool token(std::string& out) {
    if (pos_ >= s_.size()) return false;
    if (s_[pos_] != '"') {
      std::size_t start = pos_;
      while (pos_ < s_.size() && bare(s_[pos_])) ++pos_;
      out.assign(s_.substr(start, pos_ - start));
      // An unquoted word needs at least one character, whereas the quoted form below may be empty.
      return pos_ > start;
    }
    ++pos_;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) return false;
      char e = s_[pos_++];
      char32_t v;
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case 'U':
        case 'u':
          if (!hex(4, v)) return false;
          // A high surrogate takes the following \U escape with it: \UD83D\UDE00 becomes U+1F600.
          // If that second escape is no low surrogate, both are replaced by one U+FFFD.
          if (v >= 0xD800 && v < 0xDC00 && s_.substr(pos_, 2) == "\\U") {
            pos_ += 2;
            char32_t low;
            if (!hex(4, low)) return false;
            v = (low >= 0xDC00 && low < 0xE000) ? 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
          } else if (v >= 0xD800 && v < 0xE000) {
            v = 0xFFFD;
          }
          appendUtf8(out, v);
          break;
        default:
          // Takes up to three octal digits and treats the value as a code point, not a raw byte:
          // \351 is 3*64 + 5*8 + 1 = 233, U+00E9, written as C3 A9. Masking keeps larger values
          // within one byte.
          if (e >= '0' && e <= '7') {
            unsigned o = unsigned(e - '0');
            for (int i = 0; i < 2 && pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '7'; ++i)
              o = o * 8 + unsigned(s_[pos_++] - '0');
            appendUtf8(out, char32_t(o & 0xFF));
          } else {
            out += e;  // \" \\ \' and anything else stand for themselves
          }
      }
    }
    return false;  // unterminated
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

std::mutex& cacheMutex() {
  // A local static is built on first use, so lookups work even while other files' globals are
  // being initialised. The two accessors below do the same.
  static std::mutex m;
  return m;
}
std::map<std::string, StringsTable>& cache() {
  static std::map<std::string, StringsTable> c;
  return c;
}
std::string& currentProgram() {
  static std::string p;
  return p;
}

// With SUITE_MISSING_STRINGS naming a file, each key a program looks up
// that its table lacks is added to it once ("program<TAB>key"), so a run
// of the program tells which raw keys it could have shown. Called with the
// cache's lock held.
void noteMissing(std::string_view program, std::string_view key) {
  const char* file = std::getenv("SUITE_MISSING_STRINGS");
  if (!file || !*file || key.find_first_not_of(' ') == std::string_view::npos) return;
  // Remembers what was written during this run, per program and output file, so a key looked up
  // repeatedly gives one line. A key of spaces only, or an empty one, is not noted.
  static std::set<std::pair<std::string, std::string>> noted;
  if (!noted.emplace(std::string(program) + "\t" + file, std::string(key)).second) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%.*s\t%.*s\n", static_cast<int>(program.size()), program.data(), static_cast<int>(key.size()),
                 key.data());
    std::fclose(f);
  }
}

}  // namespace

OSErr parseStrings(std::string_view bytes, StringsTable& table, std::size_t* errorOffset) {
  std::string text = decode(bytes);
  // The error offset counts bytes of the decoded text, after any byte order mark. The parser's
  // view of text stays valid because text lives until the return.
  return Parser(text).run(table, errorOffset);
}

OSErr readStrings(const std::string& path, StringsTable& table) {
  std::string bytes;
  // A read error is returned without a message; only malformed text is reported on stderr.
  if (OSErr err = files::readFile(path, bytes)) return err;
  std::size_t at = 0;
  OSErr err = parseStrings(bytes, table, &at);
  if (err != noErr) std::fprintf(stderr, "ui: %s: malformed at offset %zu\n", path.c_str(), at);
  return err;
}

void setProgramName(std::string_view program) {
  std::lock_guard g(cacheMutex());
  currentProgram() = program;
}

std::string programName() {
  std::lock_guard g(cacheMutex());
  return currentProgram();
}

// programName() has released the lock by the time the other overload takes it.
std::string localizedString(std::string_view key) { return localizedString(key, programName()); }

namespace {
// The entry of `key` in `program`'s table, read once.
std::optional<std::string> lookUp(std::string_view key, std::string_view program) {
  // The path is the cache key, so each program's file has its own table.
  std::string path = bundle::resourcePath(program, "Localizable.strings");
  std::lock_guard g(cacheMutex());
  auto it = cache().find(path);
  if (it == cache().end()) {
    StringsTable t;
    readStrings(path, t);  // a missing or bad file leaves the keys as they are
    // A table is stored even when reading failed, so a missing file is not tried again at each
    // lookup.
    it = cache().emplace(path, std::move(t)).first;
  }
  auto e = it->second.find(key);
  // Returns a copy, which stays valid if the cache is cleared after the lock is released.
  if (e != it->second.end()) return e->second;
  return std::nullopt;
}
}  // namespace

std::string localizedString(std::string_view key, std::string_view program) {
  if (program.empty()) return std::string(key);
  if (auto text = lookUp(key, program)) return *text;
  {
    // lookUp() has let go of the lock, so it is taken again for the record of missing keys.
    std::lock_guard g(cacheMutex());
    noteMissing(program, key);
  }
  return std::string(key);
}

std::string localizedStringOr(std::string_view key, std::string_view fallback) {
  const std::string program = programName();
  if (program.empty()) return std::string(fallback);
  // Unlike localizedString(), a miss here is not noted, since the caller supplies its own text.
  return lookUp(key, program).value_or(std::string(fallback));
}

void clearLocalizedStrings() {
  std::lock_guard g(cacheMutex());
  // The next lookup reads the files again, including those that were missing before. The program
  // name is kept.
  cache().clear();
}

}  // namespace suite::ui
