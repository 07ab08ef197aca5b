// codetables: makes the OCR kernel's character-code tables.
//
//   codetables <output-folder> [--st STCharacters.txt --ts TSCharacters.txt]
//
// Always written, from the C library's iconv converters:
//   sjis.bin, gb.bin, ksc.bin, big5.bin  the Unicode tables of the Windows code
//       pages 932, 936, 949 and 950: pairs of little-endian 16-bit values
//       {national code, Unicode} in rising code order (single bytes first, a
//       double-byte code as lead * 256 + trail), ended by the pair {0xFFFF, 0}.
//   SingleByteTables.inc  the same pairs for the Windows code pages 1250 to
//       1253 as C array bodies, compiled into the kernel.
//   HongKong.inc  the engine's 800 Hong Kong Big5 codes (indexes 13081 to
//       13880): for each index of the Big5 user area 0xFA41..0xFEFE, where
//       Hong Kong's supplementary characters live, its code when BIG5-HKSCS
//       defines a character there, else 0. Their Unicode values (those inside
//       16 bits) join big5.bin, whose code page 950 has nothing there.
// With the two character lists of a traditional/simplified converter (text
// form: a character, a tab, its variants separated by blanks, most usual
// first), also:
//   ChineseMaps.inc  the Big5-to-GB2312 map (one entry per Big5 position of
//       the lead bytes 0xA1..0xF9) and the GB2312-to-Big5 map (one entry per
//       GB2312 position, a Big5 code or the start of a zero-ended list of up to
//       8 Big5 alternatives behind the 94 x 94 positions).
//
// The Big5 side of the maps is code page 950 and the GB side the GB2312 area
// of code page 936, the same converters the Unicode tables come from, so that
// a code and its mapped code always name the same or a variant character.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Pair = std::pair<uint16_t, uint16_t>;  // national code, Unicode

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`; nothing when the converter refuses any of it.
  std::optional<std::string> run(const std::string& in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
      return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

uint32_t utf32le(const std::string& s, size_t i) {
  return static_cast<uint8_t>(s[i]) | static_cast<uint8_t>(s[i + 1]) << 8 |
         static_cast<uint8_t>(s[i + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[i + 3])) << 24;
}

// The one character that `bytes` encode in the code page, or nothing.
std::optional<uint32_t> decodeOne(Converter& toUnicode, const std::string& bytes) {
  auto out = toUnicode.run(bytes);
  if (!out || out->size() != 4) return std::nullopt;
  return utf32le(*out, 0);
}

// Every code of a code page with its Unicode value, in rising code order.
// A double-byte code counts only when its lead byte alone is no character.
std::vector<Pair> codePagePairs(const char* codePage, bool doubleByte) {
  Converter toUnicode("UTF-32LE", codePage);
  if (!toUnicode.ok()) {
    std::cerr << "codetables: no converter for " << codePage << "\n";
    std::exit(1);
  }
  std::vector<Pair> pairs;
  std::vector<bool> single(256, false);
  for (int b = 0; b < 256; ++b) {
    auto u = decodeOne(toUnicode, std::string(1, static_cast<char>(b)));
    if (!u || *u > 0xFFFF) continue;
    single[b] = true;
    pairs.emplace_back(static_cast<uint16_t>(b), static_cast<uint16_t>(*u));
  }
  if (doubleByte) {
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      if (single[lead]) continue;
      for (int trail = 0x30; trail <= 0xFF; ++trail) {
        if (lead == 0xFF && trail == 0xFF) continue;  // the table's end mark
        std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
        auto u = decodeOne(toUnicode, bytes);
        if (!u || *u > 0xFFFF) continue;
        pairs.emplace_back(static_cast<uint16_t>(lead << 8 | trail), static_cast<uint16_t>(*u));
      }
    }
  }
  return pairs;
}

void writeOrDie(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
  if (!f.flush()) {
    std::cerr << "codetables: cannot write " << path << "\n";
    std::exit(1);
  }
}

void writeBinaryTable(const std::string& path, const std::vector<Pair>& pairs) {
  std::string bytes;
  auto put = [&bytes](uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
  };
  for (const Pair& p : pairs) {
    put(p.first);
    put(p.second);
  }
  put(0xFFFF);
  put(0);
  writeOrDie(path, bytes);
}

std::string hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04X", v & 0xFFFF);
  return buf;
}

void writeArray(std::ostringstream& out, const std::string& declaration, const std::vector<uint16_t>& values) {
  out << declaration << " = {\n";
  // Zeros (no mapping) are frequent: written short, so the table stays small.
  for (size_t i = 0; i < values.size(); ++i) {
    out << (values[i] ? hex4(values[i]) : "0") << ',';
    if (i % 16 == 15 || i + 1 == values.size()) out << '\n';
  }
  out << "};\n";
}

std::string singleByteTables() {
  std::ostringstream out;
  out << "// The Windows code pages 1250 to 1253: pairs {byte, Unicode} for every byte\n"
      << "// the code page defines, ended by {0xFFFF, 0}.\n"
      << "// Generated by tools/codetables from the C library's iconv; do not edit.\n";
  for (int cp : {1250, 1251, 1252, 1253}) {
    std::string name = "CP" + std::to_string(cp);
    std::vector<uint16_t> flat;
    for (const Pair& p : codePagePairs(name.c_str(), false)) {
      flat.push_back(p.first);
      flat.push_back(p.second);
    }
    flat.push_back(0xFFFF);
    flat.push_back(0);
    writeArray(out, "static const uint16_t kCp" + std::to_string(cp) + "Pairs[" + std::to_string(flat.size()) + "]",
               flat);
  }
  return out.str();
}

// --- Big5 and GB2312 -------------------------------------------------------

using Variants = std::map<uint32_t, std::vector<uint32_t>>;

std::vector<uint32_t> utf8Decode(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<uint8_t>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) v = v << 6 | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    out.push_back(v);
    i += n;
  }
  return out;
}

// Reads "character<TAB>variant variant ..." lines; keys and variants of more
// than one character (phrases) are skipped.
Variants readVariants(const std::string& path) {
  std::ifstream f(path);
  if (!f) {
    std::cerr << "codetables: cannot read " << path << "\n";
    std::exit(1);
  }
  Variants map;
  std::string line;
  while (std::getline(f, line)) {
    auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    auto key = utf8Decode(line.substr(0, tab));
    if (key.size() != 1) continue;
    std::istringstream rest(line.substr(tab + 1));
    std::string word;
    while (rest >> word) {
      auto v = utf8Decode(word);
      if (v.size() == 1) map[key[0]].push_back(v[0]);
    }
  }
  return map;
}

// Unicode -> national code of a double-byte code page, limited to one area.
class Encoder {
 public:
  explicit Encoder(const std::vector<Pair>& pairs, bool (*inArea)(uint16_t)) {
    for (const Pair& p : pairs)
      if (inArea(p.first) && !codeOf_.count(p.second)) codeOf_[p.second] = p.first;
  }
  std::optional<uint16_t> code(uint32_t u) const {
    auto it = codeOf_.find(u);
    if (it == codeOf_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<uint32_t, uint16_t> codeOf_;
};

bool big5Area(uint16_t c) {
  int lead = c >> 8, trail = c & 0xFF;
  return lead >= 0xA1 && lead <= 0xF9 && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
}

bool gbArea(uint16_t c) {
  int lead = c >> 8, trail = c & 0xFF;
  return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

int big5Slot(uint16_t c) {
  int lead = c >> 8, trail = c & 0xFF;
  return (lead - 0xA1) * 157 + (trail < 0xA1 ? trail - 0x40 : trail - 0x62);
}

int gbSlot(uint16_t c) { return ((c >> 8) - 0xA1) * 94 + ((c & 0xFF) - 0xA1); }

constexpr int kBig5Slots = (0xF9 - 0xA1 + 1) * 157;  // 13,973
constexpr int kGbSlots = 94 * 94;                     // 8,836
constexpr size_t kMaxAlternatives = 8;

std::string chineseMaps(const std::vector<Pair>& big5, const std::vector<Pair>& gb, const Variants& toSimplified,
                        const Variants& toTraditional) {
  Encoder big5Code(big5, big5Area);
  Encoder gbCode(gb, gbArea);

  // Big5 -> GB2312: the first simplified variant that GB2312 has, else the
  // same character when GB2312 has it (GB2312 holds some traditional forms
  // too, such as 後, whose simplified form 后 is still the better reading).
  std::vector<uint16_t> big5ToGb(kBig5Slots, 0);
  for (const Pair& p : big5) {
    if (!big5Area(p.first)) continue;
    std::vector<uint32_t> candidates;
    if (auto it = toSimplified.find(p.second); it != toSimplified.end()) candidates = it->second;
    candidates.push_back(p.second);
    for (uint32_t u : candidates)
      if (auto c = gbCode.code(u)) {
        big5ToGb[big5Slot(p.first)] = *c;
        break;
      }
  }

  // GB2312 -> Big5: the traditional variants in the converter's order, then
  // the character itself, each one Big5 has, at most 8.
  std::vector<uint16_t> gbToBig5(kGbSlots, 0);
  for (const Pair& p : gb) {
    if (!gbArea(p.first)) continue;
    std::vector<uint32_t> candidates;
    if (auto it = toTraditional.find(p.second); it != toTraditional.end()) candidates = it->second;
    candidates.push_back(p.second);
    std::vector<uint16_t> codes;
    for (uint32_t u : candidates) {
      auto c = big5Code.code(u);
      if (c && std::find(codes.begin(), codes.end(), *c) == codes.end() && codes.size() < kMaxAlternatives)
        codes.push_back(*c);
    }
    int slot = gbSlot(p.first);
    if (codes.size() == 1) {
      gbToBig5[slot] = codes[0];  // every Big5 code of the area is 0xA140 or more
    } else if (codes.size() > 1) {
      gbToBig5[slot] = static_cast<uint16_t>(gbToBig5.size());
      gbToBig5.insert(gbToBig5.end(), codes.begin(), codes.end());
      gbToBig5.push_back(0);
    }
  }
  if (gbToBig5.size() >= 0xA100) {
    std::cerr << "codetables: the alternative lists overflow the GB-to-Big5 map\n";
    std::exit(1);
  }

  std::ostringstream out;
  out << "// Big5 <-> GB2312 maps of the OCR kernel.\n"
      << "// kBig5ToGb: entry (lead - 0xA1) * 157 + t (t = trail - 0x40 below 0xA1, else\n"
      << "// trail - 0x62) is the GB2312 code of that Big5 character, 0 when none.\n"
      << "// kGbToBig5: entry (lead - 0xA1) * 94 + (trail - 0xA1) is 0 (none), a Big5 code\n"
      << "// (0xA100 or more), or the entry where a zero-ended list of Big5 alternatives starts.\n"
      << "// Generated by tools/codetables from the C library's iconv (code pages 950 and 936)\n"
      << "// and the traditional/simplified character lists of OpenCC; do not edit.\n";
  writeArray(out, "static const uint16_t kBig5ToGb[" + std::to_string(big5ToGb.size()) + "]", big5ToGb);
  writeArray(out, "static const uint16_t kGbToBig5[" + std::to_string(gbToBig5.size()) + "]", gbToBig5);
  return out.str();
}

constexpr int kHongKongFirstIndex = 13081;
constexpr size_t kHongKongEntries = 800;
constexpr size_t kHongKongEmpty = 15;

// The Big5 code the engine's index arithmetic gives a level-2 index
// (5402..13879): the table's entries stay in step with it.
uint16_t big5OfLevel2Index(int index) {
  const int v = index + 5903;
  const int lead = (v - 1) / 157 + 0x81, t = (v - 1) % 157;
  const int trail = t + 0x40 > 0x7E ? t + 0x62 : t + 0x40;
  return static_cast<uint16_t>(lead << 8 | trail);
}

// The Hong Kong table, and the Unicode pairs of its codes that fit 16 bits.
std::string hongKongTable(std::vector<Pair>* unicodePairs) {
  Converter toUnicode("UTF-32LE", "BIG5-HKSCS");
  if (!toUnicode.ok()) {
    std::cerr << "codetables: no converter for BIG5-HKSCS\n";
    std::exit(1);
  }
  std::vector<uint16_t> table(kHongKongEntries, 0);
  for (size_t e = kHongKongEmpty; e < kHongKongEntries; ++e) {
    const int index = kHongKongFirstIndex + static_cast<int>(e);
    if (index > 13879) break;  // 13880 on is the arithmetic's 0xC6A1 range
    const uint16_t code = big5OfLevel2Index(index);
    if (code < 0xFA40) continue;  // only the user area holds Hong Kong characters
    const std::string bytes{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    auto u = decodeOne(toUnicode, bytes);
    if (!u) continue;
    table[e] = code;
    if (*u <= 0xFFFF) unicodePairs->emplace_back(code, static_cast<uint16_t>(*u));
  }
  std::ostringstream out;
  out << "// The Hong Kong characters of the Big5 index (13081 + entry): the Big5 code\n"
      << "// of each index of the user area 0xFA41..0xFEFE where BIG5-HKSCS defines a\n"
      << "// character, else 0 (the first 15 entries and the last are always 0).\n"
      << "// Generated by tools/codetables from the C library's iconv; do not edit.\n";
  writeArray(out, "static const uint16_t kHongKongCodes[" + std::to_string(kHongKongEntries) + "]", table);
  return out.str();
}

int usage() {
  std::cerr << "usage: codetables <output-folder> [--st STCharacters.txt --ts TSCharacters.txt]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string folder = argv[1];
  std::string st, ts;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--st" && i + 1 < argc)
      st = argv[++i];
    else if (a == "--ts" && i + 1 < argc)
      ts = argv[++i];
    else
      return usage();
  }
  if (st.empty() != ts.empty()) return usage();

  struct Table {
    const char* codePage;
    const char* file;
  };
  std::map<std::string, std::vector<Pair>> pairs;
  std::vector<Pair> hongKongPairs;
  writeOrDie(folder + "/HongKong.inc", hongKongTable(&hongKongPairs));
  for (Table t : {Table{"CP932", "sjis.bin"}, Table{"CP936", "gb.bin"}, Table{"CP949", "ksc.bin"},
                  Table{"CP950", "big5.bin"}}) {
    pairs[t.codePage] = codePagePairs(t.codePage, true);
    std::vector<Pair> table = pairs[t.codePage];
    if (std::string(t.codePage) == "CP950") {
      // Code page 950 defines nothing in the Hong Kong area, so the pairs only add.
      table.insert(table.end(), hongKongPairs.begin(), hongKongPairs.end());
      std::sort(table.begin(), table.end());
    }
    writeBinaryTable(folder + "/" + t.file, table);
  }
  writeOrDie(folder + "/SingleByteTables.inc", singleByteTables());
  if (!st.empty())
    writeOrDie(folder + "/ChineseMaps.inc",
               chineseMaps(pairs["CP950"], pairs["CP936"], readVariants(ts), readVariants(st)));
  return 0;
}
