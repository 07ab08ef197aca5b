// Font lookup through fontconfig.
#include "libs/qxexport/Fonts.h"

#include "libs/qxexport/Codepages.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace qxexport::fonts {

namespace {

// Answers questions about installed fonts by querying fontconfig: which families exist, which
// languages they cover, which are preferred and which file draws a face. The queries share one
// configuration, loaded on first use. A family-to-languages table, the system font name and the
// resolved files are kept for the life of the process, so fonts installed later do not show up in
// them. Names are compared as UTF-8, which is why record names go through nameToUtf8 first. The
// deleters let unique_ptr release fontconfig's objects on each return path.
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct LangSetDeleter {
  void operator()(FcLangSet* s) const { FcLangSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using LangSet = std::unique_ptr<FcLangSet, LangSetDeleter>;
using FamilyTable = std::map<std::string, std::vector<LangSet>>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

// Loading reads the configuration and scans the fonts, which is slow, so it happens once; the
// pointer is kept and not destroyed.
FcConfig* config() {
  static FcConfig* cfg = FcInitLoadConfigAndFonts();
  return cfg;
}

// Strict on purpose, since nameToUtf8 decodes whatever fails here from a code page. A Shift-JIS
// name with a character starting 0x81 fails because no UTF-8 sequence starts with that byte. An
// empty string passes.
bool validUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses values written in more bytes than they need: E0 80 80 decodes to 0, below the 0x800
    // that three bytes must reach.
    if (cp < kMin[len] || !isScalarValue(cp)) return false;
    i += len;
  }
  return true;
}

// The text belongs to the pattern, so it is copied into a string that outlives it. Only the first
// name of the font is read; a font without one gives an empty string.
std::string familyOf(FcPattern* p) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch || !family) return {};
  return reinterpret_cast<const char*>(family);
}

// Every installed family with the languages of each of its faces.
const FamilyTable& familyLanguages() {
  static const FamilyTable table = [] {
    FamilyTable t;
    // An empty pattern restricts nothing, so the list has every font, reduced to the two
    // properties asked for.
    Pattern pattern(FcPatternCreate());
    ObjectSet objects(FcObjectSetBuild(FC_FAMILY, FC_LANG, nullptr));
    FontSet list(FcFontList(config(), pattern.get(), objects.get()));
    if (!list) return t;
    for (int i = 0; i < list->nfont; ++i) {
      FcPattern* font = list->fonts[i];
      FcLangSet* langs = nullptr;
      FcPatternGetLangSet(font, FC_LANG, 0, &langs);
      // A font can carry several family names, for example in different languages, and each
      // becomes a key so that it is found under any of them.
      for (int k = 0;; ++k) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, k, &family) != FcResultMatch) break;
        auto& entry = t[reinterpret_cast<const char*>(family)];
        // The language set belongs to the font list, which is freed when this function ends, hence
        // the copy. A font without languages still gets its family entry: isInstalled finds it,
        // while familyCovers gets nothing from that face.
        if (langs) entry.emplace_back(FcLangSetCopy(langs));
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string nameToUtf8(const char* name, size_t maxLen, int32_t charSet) {
  if (!name) return {};
  std::string raw(name, strnlen(name, maxLen));
  if (validUtf8(raw)) return raw;
  std::string out;
  for (char32_t c : decode(raw, iconvNameOf(charSet) ? charSet : 0)) appendUtf8(out, c);
  return out;
}

// The map compares case exactly, so a direct lookup is tried first and only a miss costs the scan
// over all families.
bool isInstalled(const std::string& utf8Family) {
  if (utf8Family.empty()) return false;
  const auto& all = familyLanguages();
  if (all.count(utf8Family)) return true;
  for (const auto& [family, langs] : all)
    if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(family.c_str()),
                           reinterpret_cast<const FcChar8*>(utf8Family.c_str())) == 0)
      return true;
  return false;
}

const std::string& systemFontName() {
  static const std::string name = [] {
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
    // Both substitutions must precede the match: they apply the user's aliases and fill in missing
    // properties, on which FcFontMatch relies.
    FcConfigSubstitute(config(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result;
    Pattern match(FcFontMatch(config(), pattern.get(), &result));
    std::string family = match ? familyOf(match.get()) : std::string();
    // Falls back to the generic name, which keeps the result non-empty even when no font matches.
    return family.empty() ? std::string("sans-serif") : family;
  }();
  return name;
}

// Each script value that encodingOf in the font table can return has a case here; a value added
// there needs one here too.
const char* languageOfScript(int32_t script) {
  switch (script) {
    case 0: return "en";
    case 1: return "ja";
    case 2: return "zh-tw";
    case 3: return "ko";
    case 4: return "ar";
    case 5: return "he";
    case 6: return "el";
    case 21: return "th";
    case 25: return "zh-cn";
    case 29: return "cs";
    case 30: return "vi";
    case 35: return "tr";
    default: return nullptr;
  }
}

// Goes through the code page, so sets that share a page share a language.
const char* languageOfCharSet(int32_t charSet) {
  switch (codePageOf(charSet)) {
    case 932: return "ja";
    case 936: return "zh-cn";
    case 949: return "ko";
    case 950: return "zh-tw";
    case 1250: return "cs";
    case 1251: return "ru";
    case 1253: return "el";
    case 1254: return "tr";
    default: return nullptr;
  }
}

std::vector<std::string> familiesByPreference(const char* language) {
  std::vector<std::string> out;
  Pattern pattern(FcPatternCreate());
  if (language) FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
  FcConfigSubstitute(config(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  // FcFalse turns trimming off, so fonts that add no new characters to those before them stay in
  // the list.
  FontSet sorted(FcFontSort(config(), pattern.get(), FcFalse, nullptr, &result));
  if (!sorted) return out;
  std::set<std::string> seen;
  for (int i = 0; i < sorted->nfont; ++i) {
    std::string family = familyOf(sorted->fonts[i]);
    // The sorted list has an entry per face, so a family comes up several times. Only its first,
    // best-ranked place is kept.
    if (!family.empty() && seen.insert(family).second) out.push_back(family);
  }
  return out;
}

// The name must match a key exactly, including case. One face with the language is enough.
bool familyCovers(const std::string& family, const char* language) {
  if (!language) return false;
  const auto& all = familyLanguages();
  auto it = all.find(family);
  if (it == all.end()) return false;
  for (const LangSet& langs : it->second)
    if (FcLangSetHasLang(langs.get(), reinterpret_cast<const FcChar8*>(language)) == FcLangEqual) return true;
  return false;
}

FontFile resolve(const std::string& utf8Family, bool bold, bool italic, const char* language) {
  using Key = std::tuple<std::string, bool, bool, std::string>;
  static std::map<Key, FontFile> cache;
  // A null language and an empty one share a key. A lookup that found nothing is cached as well,
  // with an empty path.
  Key key{utf8Family, bold, italic, language ? language : ""};
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  FontFile file;
  Pattern pattern(FcPatternCreate());
  if (!utf8Family.empty())
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8Family.c_str()));
  if (language) FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  Pattern match(FcFontMatch(config(), pattern.get(), &result));
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) == FcResultMatch && path)
      file.path = reinterpret_cast<const char*>(path);
    // A collection file holds several faces, and the index tells which of them to open.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &file.index);
    // These defaults stand when the matched font states no weight or slant: it then counts as
    // regular and upright, so a bold or italic request is synthesised.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
    // The match may be the nearest face, not the one asked for. A demibold file (180) is heavy
    // enough for a bold request, a medium one (100) is emboldened. An oblique file likewise serves
    // an italic request without an added slant.
    file.embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
    file.slant = italic && slant == FC_SLANT_ROMAN;
  }
  cache.emplace(key, file);
  return file;
}

}  // namespace qxexport::fonts
