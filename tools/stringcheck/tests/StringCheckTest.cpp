// The string check over the programs' real sources and tables, and over
// planted sources: a key a program can show and its table lacks fails it.
#include "tools/stringcheck/StringCheck.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace suite::stringcheck;
using suite::test::readAll;
using suite::test::sourceDir;

namespace {

// The name is compared exactly, case included, against the program a lookup names, so a row must
// spell it just as the sources do ("uninstaller" is lower case, "Trigly" is not).
struct Program {
  const char* folder;  // its code, under the source tree
  const char* name;    // its name, as localizedString(key, name) gives it
  // Keys looked up that are never shown as text: an address or a folder
  // name that falls back to nothing, a menu bar's own title.
  std::set<std::string, std::less<>> neverShown;
};

// The order matters to APlantedMissingKeyFailsTheCheck, which takes element 1 as Vistrel: a new
// row belongs after that one.
const Program kPrograms[] = {
    {"apps/dossimo", "Dossimo", {"WebSite"}},
    {"apps/vistrel", "Vistrel", {"MainMenu"}},
    {"apps/trigly", "Trigly", {}},
    {"apps/tessaly", "Tessaly", {}},
    {"apps/uninstaller", "uninstaller", {}},
    {"apps/importer", "ImportDsOldData", {}},
};

// Where each program's table lives in the source tree.
std::string tablePath(const std::string& name) {
  for (const Program& p : kPrograms)
    if (name == p.name) return sourceDir() + "/" + p.folder + "/resources/Localizable.strings";
  // A name outside kPrograms, such as a misspelt second argument in a source, ends here with an
  // empty path for table() to read.
  return {};
}

// EXPECT_EQ, not ASSERT_EQ, because ASSERT macros need a function returning void. After a failed
// read the test is marked failed and the check goes on with whatever t holds.
suite::ui::StringsTable table(const std::string& name) {
  suite::ui::StringsTable t;
  EXPECT_EQ(suite::ui::readStrings(tablePath(name), t), noErr) << name;
  return t;
}

std::vector<KeyUse> usesIn(const std::vector<std::string>& files) {
  std::vector<KeyUse> uses;
  for (const std::string& f : files) {
    auto found = keysUsedIn(readAll(f), f);
    uses.insert(uses.end(), found.begin(), found.end());
  }
  return uses;
}

// The program's missing keys: each use checked against the table it reads.
std::vector<KeyUse> missingIn(const Program& p, const std::vector<std::string>& files) {
  std::map<std::string, std::vector<KeyUse>> byTable;
  // Grouping comes first because one source may read several tables: in Vistrel's code,
  // localizedString("None", "Trigly") is filed under "Trigly", while a lookup without a program is
  // filed under "Vistrel".
  for (KeyUse& u : usesIn(files)) byTable[u.program.empty() ? p.name : u.program].push_back(u);
  std::vector<KeyUse> missing;
  for (const auto& [name, uses] : byTable) {
    // The neverShown keys excuse only lookups in the program's own table; for another program's
    // table the set is empty.
    const auto m = missingKeys(uses, table(name), name == p.name ? p.neverShown : decltype(p.neverShown){});
    missing.insert(missing.end(), m.begin(), m.end());
  }
  return missing;
}

std::string describe(const std::vector<KeyUse>& uses) {
  std::ostringstream out;
  for (const KeyUse& u : uses)
    out << u.file << ":" << u.line << ": " << (u.translate ? "tr() of " : "") << "\"" << u.key << "\""
        << (u.prefix ? " (prefix)" : "") << "\n";
  return out.str();
}

}  // namespace

TEST(StringCheck, TheLookupsOfASourceGiveTheirKeys) {
  // The planted text also holds what must give no key: text() without an argument,
  // localizedString(key) with a variable, and the blank title of runAlertPanel. "Split" "Joined"
  // must come out as one key, as the compiler joins adjacent literals.
  const std::string source = R"(
    QString a = dsLocalized("Menu.File");
    std::string b = suite::ui::localizedString("SizeList." + std::to_string(n));
    auto c = suite::ui::localizedString("None", "Trigly");
    runAlertPanel(" ", "RotationMsg", "RotationDocumentButton", "RotationCancelButton");
    s.item = item(l, "RotateLeft", "rotateFile", 0);
    QString d = field->text();
    QString e = tr("OK_BUTTON");
    f(text("Split" "Joined"));
    localizedString(key);
  )";
  const auto uses = keysUsedIn(source, "planted.cpp");
  const std::vector<std::string> expected{"Menu.File", "SizeList.", "None", "RotationMsg", "RotationDocumentButton",
                                          "RotationCancelButton", "RotateLeft", "OK_BUTTON", "SplitJoined"};
  // Stops the test here on a wrong count, since the lines below index uses by position.
  ASSERT_EQ(uses.size(), expected.size()) << describe(uses);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(uses[i].key, expected[i]);
  EXPECT_TRUE(uses[1].prefix);
  EXPECT_EQ(uses[2].program, "Trigly");
  EXPECT_TRUE(uses[7].translate);
  EXPECT_EQ(uses[3].line, 5);
}

TEST(StringCheck, EveryKeyAProgramCanShowIsInItsTable) {
  for (const Program& p : kPrograms) {
    const auto files = programSources(sourceDir() + "/" + p.folder);
    // Without this, a wrong folder would give no files, hence no missing keys, and the check would
    // pass having read nothing.
    EXPECT_FALSE(files.empty()) << p.folder;
    const auto missing = missingIn(p, files);
    EXPECT_TRUE(missing.empty()) << p.name << " shows keys its table lacks:\n" << describe(missing);
  }
}

TEST(StringCheck, APlantedMissingKeyFailsTheCheck) {
  suite::test::Sandbox sandbox;
  const Program& vistrel = kPrograms[1];
  auto files = programSources(sourceDir() + "/" + vistrel.folder);
  // The cases below count exactly one missing key, which holds only if the real sources add none.
  ASSERT_TRUE(missingIn(vistrel, files).empty());

  struct Case {
    const char* source;
    const char* missingKey;  // what the check reports; empty when it passes
  };
  // The tr() case is reported whatever the table holds, and the "Trigly" case is checked against
  // that program's table. The last case uses two keys that must be found, so that a check
  // reporting everything would fail too.
  const Case cases[] = {
      {"void ask() { suite::ui::runAlertPanel(\" \", \"PlantedMsg\", \"RotationCancelButton\"); }\n", "PlantedMsg"},
      {"class D : public QDialog { void f() { new QPushButton(tr(\"OK_BUTTON\"), this); } };\n", "OK_BUTTON"},
      {"std::string n(int i) { return suite::ui::localizedString(\"NoSuchList.\" + std::to_string(i)); }\n",
       "NoSuchList."},
      {"std::string n() { return suite::ui::localizedString(\"PlantedElsewhere\", \"Trigly\"); }\n", "PlantedElsewhere"},
      {"void ask() { suite::ui::runAlertPanel(\" \", \"RotationMsg\", \"RotationCancelButton\"); }\n", ""},
  };
  for (const Case& c : cases) {
    // A fresh copy of the real list for each case, so that no file planted earlier is counted
    // twice.
    auto planted = files;
    planted.push_back(sandbox.write("apps/vistrel/Planted.cpp", c.source));
    const auto missing = missingIn(vistrel, planted);
    if (*c.missingKey == '\0') {
      EXPECT_TRUE(missing.empty()) << describe(missing);
      continue;
    }
    ASSERT_EQ(missing.size(), 1u) << c.source << describe(missing);
    EXPECT_EQ(missing[0].key, c.missingKey);
    EXPECT_EQ(missing[0].line, 1);
  }
}
