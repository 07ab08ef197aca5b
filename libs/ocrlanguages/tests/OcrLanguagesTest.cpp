// The recognition languages: which are offered, and which one the user's
// preferred language selects.
#include "libs/ocrlanguages/OcrLanguages.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

namespace ol = suite::ocrlanguages;

// Sets the locale variables of one case and puts the old ones back.
class LocaleEnv {
 public:
  // Only variables that are set get an entry, so a name absent from the map means it was unset
  // before the test.
  LocaleEnv() {
    for (const char* n : kNames)
      if (const char* v = std::getenv(n)) saved_[n] = v;
  }
  // Runs on an early return from a failed assertion too, so later tests see the environment as it
  // was.
  ~LocaleEnv() {
    for (const char* n : kNames) {
      if (auto it = saved_.find(n); it != saved_.end()) ::setenv(n, it->second.c_str(), 1);
      else ::unsetenv(n);
    }
  }
  // Unsets the whole list first, LC_MESSAGES included, so neither the machine's locale nor the
  // previous case leaks into this one. A null argument leaves its variable unset.
  void set(const char* language, const char* lcAll, const char* lang) {
    for (const char* n : kNames) ::unsetenv(n);
    if (language) ::setenv("LANGUAGE", language, 1);
    if (lcAll) ::setenv("LC_ALL", lcAll, 1);
    if (lang) ::setenv("LANG", lang, 1);
  }

 private:
  // Must name each variable that firstPreferredLanguage reads; one left out would be neither
  // cleared nor restored.
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::string> saved_;
};

TEST(OcrLanguagesTest, ThePreferredLanguageSelectsItsRowEvenUnderTheCLocale) {
  LocaleEnv env;
  const struct {
    const char* language;
    const char* lcAll;
    const char* lang;
    const char* tag;
    int id;
  } cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", "en-US", 2},
      {"zh-Hans", nullptr, nullptr, "zh-Hans", 11},
      {"zh-Hant:en", nullptr, "ja_JP.UTF-8", "zh-Hant", 10},
      {"ja", "C", nullptr, "ja", 9},          // a language chosen on a machine in the C locale
      {"ko", nullptr, "POSIX", "ko", 12},
      {"sv", "C.UTF-8", "C.UTF-8", "sv", 8},
      {nullptr, "C.UTF-8", "de_DE.UTF-8", "en", 2},
      {nullptr, nullptr, "POSIX", "en", 2},
      {nullptr, nullptr, nullptr, "en", 2},
      {"fi", nullptr, nullptr, "fi", 2},       // Finnish has no row
      {nullptr, "de_DE@euro", nullptr, "de-DE", 2},  // codes are matched exactly
  };
  for (const auto& c : cases) {
    // Labels a failure with its three variables, a dash standing for an unset one.
    SCOPED_TRACE(std::string(c.language ? c.language : "-") + "/" + (c.lcAll ? c.lcAll : "-") + "/" +
                 (c.lang ? c.lang : "-"));
    env.set(c.language, c.lcAll, c.lang);
    EXPECT_EQ(ol::firstPreferredLanguage(), c.tag);
    // Tags with a region match no row, so "en-US" and "de-DE" both end at English, id 2.
    EXPECT_EQ(ol::currentSystemLanguageID(), c.id);
  }
}

TEST(OcrLanguagesTest, OnlyLanguagesWithTheirDataAreOfferedInIdOrder) {
  suite::test::Sandbox sandbox;
  const std::string data = sandbox.path("glyphon");
  // Japanese looks for the folder dbase/pjcr, which exists once a file is written inside it;
  // English looks for a plain file. Both kinds of data are covered.
  sandbox.write("glyphon/dbase/pjcr/dbsinfo.ini", "x");
  sandbox.write("glyphon/wordlist/English", "x");
  auto rows = ol::installedLanguages(data);
  // Stops the test here on a wrong size, since the next lines index the vector.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->id, 2);
  EXPECT_EQ(rows[1]->id, 9);
  EXPECT_TRUE(ol::installedLanguages(sandbox.path("nothing")).empty());
}

TEST(OcrLanguagesTest, EveryIdHasOneRowAndNothingOutsideTheTable) {
  for (int id = 0; id < ol::kLanguageCount; ++id) {
    // A null row must end the test before the next line dereferences it.
    ASSERT_NE(ol::language(id), nullptr);
    EXPECT_EQ(ol::language(id)->id, id);
  }
  // The nearest ids on either side of the valid range.
  EXPECT_EQ(ol::language(-1), nullptr);
  EXPECT_EQ(ol::language(13), nullptr);
  EXPECT_EQ(ol::language(12)->name, "Korean");
  EXPECT_EQ(ol::language(12)->viewerName, "Korea");
}

}  // namespace
