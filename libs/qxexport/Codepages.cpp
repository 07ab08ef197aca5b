// Character-set tables and conversions through iconv.
#include "libs/qxexport/Codepages.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <utility>

namespace qxexport {

// Translates character-set numbers into encoding numbers, iconv names and code pages through fixed
// tables, and converts character codes and byte strings to Unicode. A single code enters through
// toUnicode, which sends packed UTF-8 to a hand-written unpacker, native codes to iconv, and
// checks values that are Unicode already. Single native codes and whole strings share toUtf32,
// whose iconv descriptors come from a per-thread cache that resets them on each request. Failure
// shows as 0 for a single code, while decode puts U+FFFD in the text and carries on.
int32_t textEncodingOf(int32_t cs) {
  switch (cs) {
    case 0: return 1280;
    case 128: return 1056;
    case 129: return 1058;
    case 134: return 1057;
    case 136: return 1059;
    case 161: return 1283;
    case 162: return 1044;
    case 238: return 1281;
    case 255: return 259;
    case 256: return -1;
    case 932: return 1056;
    case 936: return 1057;
    case 949: return 1058;
    case 950: return 1059;
    case 1250: return 1281;
    case 1251: return 1282;
    case 1252: return 1280;
    case 1253: return 1283;
    case 1254: return 1044;
    default: break;
  }
  if (cs >= 242 && cs <= 251) return 1280;
  if (cs >= 252 && cs <= 254) return 1281;
  return -2;
}

// Going through textEncodingOf lets a native set and its Unicode twin share one entry: 128 and 932
// both give 1056 and so CP932. Sets 255 and 256 yield 259 and -1, which match no case, so callers
// get nullptr and must handle it.
const char* iconvNameOf(int32_t cs) {
  // Character set 162 is the Windows Turkish set: its codes are Windows-1254
  // (the DOS Turkish page would garble every letter above 0x7F).
  switch (textEncodingOf(cs)) {
    case 1280: return "CP1252";
    case 1281: return "CP1250";
    case 1282: return "CP1251";
    case 1283: return "CP1253";
    case 1044: return "CP1254";
    case 1056: return "CP932";
    case 1057: return "CP936";
    case 1058: return "CP949";
    case 1059: return "CP950";
    default: return nullptr;
  }
}

// Every result is 256 or above, which toUnicode reads as "already Unicode". EM_Encode1 relies on
// this when it stores the result as the set of a phrase it has just turned into Unicode values.
int32_t codePageOf(int32_t cs) {
  switch (cs) {
    case 0: return 1252;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    default: break;
  }
  if (cs >= 242 && cs <= 251) return 1252;
  if (cs >= 252 && cs <= 254) return 1250;
  if (cs == 932 || cs == 936 || cs == 949 || cs == 950 || (cs >= 1250 && cs <= 1254)) return cs;
  return 256;
}

bool isCjkCharSet(int32_t cs) {
  switch (cs) {
    case 128: case 129: case 134: case 136:
    case 932: case 936: case 949: case 950:
      return true;
    default:
      return false;
  }
}

std::string codeBytes(uint32_t code) {
  std::string out;
  bool started = false;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto byte = static_cast<char>((code >> shift) & 0xFF);
    // Only leading zero bytes are dropped: 0x8100 gives 81 00, and code 0 gives an empty string.
    if (!started && byte == 0) continue;
    started = true;
    out.push_back(byte);
  }
  return out;
}

namespace {

// One converter per (from, to) pair, opened on first use and kept.
class Converters {
 public:
  ~Converters() {
    for (auto& [key, cd] : map_)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  // The cache keeps ownership, so callers must not close the result. Asking again for the same
  // pair returns the same descriptor, reset.
  iconv_t get(const char* from, const char* to) {
    auto key = std::make_pair(std::string(from), std::string(to));
    auto it = map_.find(key);
    // iconv_open takes the target first, the reverse of this key. Failures are cached as well, so
    // an unsupported pair is tried once per thread.
    if (it == map_.end()) it = map_.emplace(key, iconv_open(to, from)).first;
    iconv_t cd = it->second;
    // Clears any shift state left by an earlier conversion that stopped midway.
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> map_;
};

Converters& converters() {
  // A descriptor carries conversion state, so two threads must not use one at the same time.
  thread_local Converters c;
  return c;
}

char32_t fromLe32(const unsigned char* p) {
  // The top byte is widened first because shifting an int of 0x80 or more by 24 would overflow
  // into the sign bit.
  return static_cast<char32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
}

// Converts all of `in` to UTF-32; false when any byte cannot be converted.
bool toUtf32(const char* from, const std::string& in, std::u32string& out) {
  // Naming the byte order keeps iconv from writing a byte order mark, which would count as an
  // extra character.
  iconv_t cd = converters().get(from, "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  std::string buf(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = buf.data();
  size_t dstLeft = buf.size();
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  // A call without input flushes whatever the converter still holds back.
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  const size_t produced = buf.size() - dstLeft;
  for (size_t i = 0; i + 4 <= produced; i += 4) {
    out.push_back(fromLe32(reinterpret_cast<const unsigned char*>(buf.data() + i)));
  }
  return true;
}

}  // namespace

uint32_t unicodeFromNative(uint32_t code, int32_t cs) {
  if (code == 0) return 0;
  // ASCII is answered before the set is looked up, so it passes even for a set without an iconv
  // name.
  if (code < 0x80) return code;
  const char* name = iconvNameOf(cs);
  if (!name) return 0;
  std::string bytes = codeBytes(code & 0xFFFFFF);
  std::u32string out;
  // The bytes must form exactly one character. With set 128, 0x82A0 becomes 82 A0 and gives
  // U+3042, but 0x4142 decodes to two letters and returns 0.
  if (!toUtf32(name, bytes, out) || out.size() != 1) return 0;
  return isScalarValue(out[0]) ? out[0] : 0;
}

uint32_t unicodeFromPackedUtf8(uint32_t packed) {
  if (packed < 0x80) return packed;
  const std::string b = codeBytes(packed);
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  const unsigned char lead = byte(0);
  size_t len = 0;
  uint32_t cp = 0;
  // Leads C0 and C1 could only start overlong forms, and leads above F4 would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) { len = 2; cp = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) { len = 3; cp = lead & 0x0F; }
  else if (lead >= 0xF0 && lead <= 0xF4) { len = 4; cp = lead & 0x07; }
  else return 0;
  if (b.size() != len) return 0;
  // Each continuation byte adds six bits: for 0xE38182, cp goes from 3 to 0xC1 to 0x3042.
  for (size_t i = 1; i < len; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // Smallest value allowed for each length, indexed by len. 0xE08180 unpacks to 0x40, below 0x800,
  // and is refused as overlong.
  static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || !isScalarValue(cp)) return 0;
  return cp;
}

uint32_t toUnicode(uint32_t code, int32_t cs) {
  if (cs == 255) return unicodeFromPackedUtf8(code);
  if (cs > 255) return isScalarValue(code) ? code : 0;
  return unicodeFromNative(code, cs);
}

bool isScalarValue(uint32_t ucs) { return ucs <= 0x10FFFF && (ucs < 0xD800 || ucs > 0xDFFF); }

void appendUtf8(std::string& out, uint32_t ucs) {
  if (!isScalarValue(ucs)) ucs = 0xFFFD;
  if (ucs < 0x80) {
    out.push_back(static_cast<char>(ucs));
  } else if (ucs < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ucs >> 6)));
    out.push_back(static_cast<char>(0x80 | (ucs & 0x3F)));
  } else if (ucs < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ucs >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ucs >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ucs & 0x3F)));
  } else {
    // U+1F600 comes out as F0 9F 98 80.
    out.push_back(static_cast<char>(0xF0 | (ucs >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ucs >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ucs >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ucs & 0x3F)));
  }
}

std::u32string decode(const std::string& bytes, int32_t cs) {
  std::u32string out;
  const char* name = cs == 255 ? "UTF-8" : iconvNameOf(cs);
  if (!name) name = "CP1252";
  if (toUtf32(name, bytes, out)) return out;
  // Some byte is not valid in the page: decode piece by piece, replacing it.
  out.clear();
  // Fetching the descriptor again resets it after the failed attempt above.
  iconv_t cd = converters().get(name, "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char* src = const_cast<char*>(bytes.data());
  size_t srcLeft = bytes.size();
  while (srcLeft > 0) {
    char32_t unit[8];
    char* dst = reinterpret_cast<char*>(unit);
    size_t dstLeft = sizeof(unit);
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Values converted before an error are kept. A full buffer (E2BIG) is no error here; the loop
    // just goes round again.
    for (auto* p = reinterpret_cast<const unsigned char*>(unit);
         p + 4 <= reinterpret_cast<const unsigned char*>(dst); p += 4)
      out.push_back(fromLe32(p));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out.push_back(U'\uFFFD');
      // Some converters report a bad sequence after taking all of it.
      if (srcLeft == 0) break;
      // Skipping one byte guarantees progress: 41 FF 42 read as UTF-8 gives A, U+FFFD, B.
      ++src;
      --srcLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace qxexport
