// The library exports exactly the names of its export list.
#include "libs/zelcore/tests/ZelTestSupport.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Compares three views of the library's interface: the names in zelcore.map, the dynamic symbols
// nm finds in the built library, and the QX_API declarations in the headers. listedNames()
// supplies the first to both tests, taking the identifiers that end in a semicolon between
// "global:" and "local:" once block comments are stripped.
std::set<std::string> listedNames() {
  std::ifstream in(suite::test::fixture("libs/zelcore/zelcore.map"));
  std::stringstream text;
  text << in.rdbuf();
  std::string s = std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), "");
  s = s.substr(s.find("global:") + 7);
  s = s.substr(0, s.find("local:"));
  std::set<std::string> names;
  std::regex name(R"(([A-Za-z_][A-Za-z0-9_]*)\s*;)");
  for (std::sregex_iterator it(s.begin(), s.end(), name), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

TEST(ZelExports, OnlyTheListedEntryPointsLeaveTheLibrary) {
  auto run = suite::test::runProgram("/usr/bin/nm", {"-D", "--defined-only", "--format=posix", ZELCORE_LIBRARY_FILE});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::set<std::string> exported;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string symbol, type;
    fields >> symbol >> type;
    if (type == "A") continue;  // version nodes
    // nm may append a version after '@'. A name without one is kept whole, since find then gives
    // npos.
    exported.insert(symbol.substr(0, symbol.find('@')));
  }
  auto listed = listedNames();
  // Guards against a map that parsed to almost nothing.
  EXPECT_GT(listed.size(), 50u);
  EXPECT_EQ(exported, listed);
}

// Every entry point a public header declares is on the export list.
TEST(ZelExports, EveryDeclaredEntryPointIsListed) {
  auto listed = listedNames();
  std::regex declaration(R"(^QX_API\s+[A-Za-z_][A-Za-z0-9_\s\*]*?\b([A-Za-z_][A-Za-z0-9_]*)\s*\()",
                         std::regex::ECMAScript | std::regex::multiline);
  size_t declared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(suite::test::fixture("libs/zelcore"))) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), declaration), end; it != end; ++it) {
      ++declared;
      EXPECT_TRUE(listed.count((*it)[1])) << (*it)[1] << " in " << entry.path().filename() << " is not in zelcore.map";
    }
  }
  // Since the loop finds each declared name on the list, equal counts mean no listed name lacks a
  // declaration, provided no header declares one twice.
  EXPECT_EQ(declared, listed.size());
}

}  // namespace
