// The windowed programs carry none of their test hooks: those are in modules
// of their own, which nothing installs.
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Hooked {
  const char* program;
  const char* module;
  const char* entry;
};
constexpr Hooked kHooked[] = {
    {"Vistrel", "VistrelTestHooks", "installVtTestHooks"},
    {"Dossimo", "DossimoTestHooks", "installDsTestHooks"},
    {"Trigly", "TriglyTestHooks", "installTriglyTestHooks"},
    {"Tessaly", "TessalyTestHooks", "installTessalyTestHooks"},
    {"ImportDsOldData", "ImporterTestHooks", "applyImporterTestWaits"},
    {"PpcDbImporter", "ImporterTestHooks", "applyImporterTestWaits"},
};

// The names of the symbols `file` defines, demangled; `dynamic`: those it exports.
std::string definedSymbols(const std::string& file, bool dynamic) {
  std::vector<std::string> args = {"--demangle", "--defined-only"};
  if (dynamic) args.push_back("--dynamic");
  args.push_back(file);
  const auto r = suite::test::runProgram("/usr/bin/nm", args);
  EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
  return r.out;
}

TEST(HookModules, TheProgramsCarryNoHookCodeAndTheirModulesOfferItsEntries) {
  const std::string build = suite::test::buildDir();
  for (const Hooked& h : kHooked) {
    SCOPED_TRACE(h.program);
    // Every symbol, local ones too: no hook was linked in.
    const std::string program = definedSymbols(build + "/bin/" + h.program, false);
    ASSERT_FALSE(program.empty());
    for (const char* name : {"suite::testhooks::", "suiteHookAlertScript", h.entry})
      EXPECT_EQ(program.find(name), std::string::npos) << name;
    const std::string module = definedSymbols(build + "/lib/lib" + std::string(h.module) + ".so", true);
    for (const char* name : {"suiteHookAlertScript", h.entry}) EXPECT_NE(module.find(name), std::string::npos) << name;
  }
}

TEST(HookModules, NothingInstallsThem) {
  // The install rules CMake wrote for the whole tree.
  int scripts = 0;
  for (const auto& e : fs::recursive_directory_iterator(suite::test::buildDir())) {
    if (e.path().filename() != "cmake_install.cmake") continue;
    ++scripts;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    for (const Hooked& h : kHooked)
      EXPECT_EQ(text.str().find("lib" + std::string(h.module) + ".so"), std::string::npos) << e.path();
  }
  EXPECT_GT(scripts, 0);
}

}  // namespace
