// The recognition languages, by the language id every request carries
// (0 Danish ... 12 Korean), shared by every program that offers them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace suite::ocrlanguages {

struct LanguageRow {
  int id;
  std::string_view name;        // the English name, also the localisation key
  std::string_view viewerName;  // the viewer's localisation key for the same language
  std::string_view data;        // engine data that must exist, relative to the data folder
  std::string_view systemCode;  // the preferred-language code that selects it
};

inline constexpr int kEnglish = 2;
inline constexpr int kLanguageCount = 13;

std::span<const LanguageRow> languages();
// The row of an id; nothing for an id outside 0..12.
const LanguageRow* language(int id);

// Where the engine's data is installed (share/glyphon of the prefix).
std::string dataFolder();

// The rows whose data exists under `folder` (a file or a folder there), in
// id order.
std::vector<const LanguageRow*> installedLanguages(std::string_view folder);
inline std::vector<const LanguageRow*> installedLanguages() { return installedLanguages(dataFolder()); }

// The user's first preferred language as a tag ("en-US", "ja", "fr-CA"): the
// first entry of LANGUAGE, else LC_ALL, LC_MESSAGES or LANG, in that order.
// LANGUAGE counts under every locale, the C and POSIX ones included (so a
// language chosen for the suite holds on a machine left in the C locale);
// the C or POSIX locale alone, or nothing set, is "en".
std::string firstPreferredLanguage();

// The id whose code is exactly the tag; English for any other tag.
int languageIDForTag(std::string_view tag);

// languageIDForTag(firstPreferredLanguage()).
int currentSystemLanguageID();

}  // namespace suite::ocrlanguages
