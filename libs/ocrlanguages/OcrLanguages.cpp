/*
 * Keeps a constant table of recognition languages and answers from it which ones have their engine
 * data on disk and which one the user's environment selects. The system choice goes from the
 * environment variables to a tag, and from the tag to a row id. Rows are handed out as pointers
 * into the table, so callers must not free them. Lookup by id indexes the table directly, which
 * holds only while row n carries id n.
 */
#include "libs/ocrlanguages/OcrLanguages.h"

#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>

namespace suite::ocrlanguages {

namespace {

// The CJK databases are looked for under the folder names the engine itself
// loads them from (lower case): a language is offered only when the engine
// can find its database.
constexpr std::array<LanguageRow, kLanguageCount> kLanguages{{
    {0, "Danish", "Danish", "/wordlist/Danish", "da"},
    {1, "Dutch", "Dutch", "/wordlist/Dutch", "nl"},
    {2, "English", "English", "/wordlist/English", "en"},
    {3, "French", "French", "/wordlist/French", "fr"},
    {4, "German", "German", "/wordlist/German", "de"},
    {5, "Italian", "Italian", "/wordlist/Italian", "it"},
    {6, "Portuguese", "Portuguese", "/wordlist/Portuguese", "pt"},
    {7, "Spanish", "Spanish", "/wordlist/Spanish", "es"},
    {8, "Swedish", "Swedish", "/wordlist/Swedish", "sv"},
    {9, "Japanese", "Japanese", "/dbase/pjcr", "ja"},
    {10, "Traditional Chinese", "Traditional Chinese", "/dbase/dudo", "zh-Hant"},
    {11, "Simplified Chinese", "Simplified Chinese", "/dbase/pscr", "zh-Hans"},
    {12, "Korean", "Korea", "/dbase/pkcr", "ko"},
}};

// The codeset and modifier are cut before the comparison, so "C.UTF-8" counts as "C".
bool isCLocale(std::string_view value) {
  const std::string_view name = value.substr(0, value.find_first_of(".@"));
  return name == "C" || name == "POSIX";
}

}  // namespace

std::span<const LanguageRow> languages() { return kLanguages; }

const LanguageRow* language(int id) {
  if (id < 0 || id >= kLanguageCount) return nullptr;
  return &kLanguages[static_cast<std::size_t>(id)];
}

std::string dataFolder() { return files::joinPath(bundle::shareFolder(), "glyphon"); }

std::vector<const LanguageRow*> installedLanguages(std::string_view folder) {
  std::vector<const LanguageRow*> rows;
  // Each data path starts with a slash and is appended as it stands: folder "/x" looks for
  // "/x/wordlist/Danish".
  for (const LanguageRow& row : kLanguages)
    if (files::exists(std::string(folder) + std::string(row.data))) rows.push_back(&row);
  return rows;
}

std::string firstPreferredLanguage() {
  std::string value;
  if (const char* l = std::getenv("LANGUAGE"); l && *l) {
    value = l;
    // "zh-Hant:en" gives "zh-Hant". A value such as ":en" leaves an empty first entry, and the
    // locale variables are then tried.
    value = value.substr(0, value.find(':'));
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first non-empty value wins; a variable set to the empty string counts as unset.
    if (!value.empty()) break;
    if (const char* v = std::getenv(name); v && *v) value = v;
  }
  // ll_CC.codeset@modifier -> ll-CC
  value = value.substr(0, value.find_first_of(".@"));
  if (value.empty() || isCLocale(value)) return "en";
  std::replace(value.begin(), value.end(), '_', '-');
  return value;
}

int languageIDForTag(std::string_view tag) {
  for (const LanguageRow& row : kLanguages)
    if (tag == row.systemCode) return row.id;
  return kEnglish;
}

int currentSystemLanguageID() { return languageIDForTag(firstPreferredLanguage()); }

}  // namespace suite::ocrlanguages
