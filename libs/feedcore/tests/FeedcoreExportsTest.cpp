// The built library: it loads by path, answers through dlsym, and exports
// exactly the names of its interface.
#include "tools/testkit/Sandbox.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::string libraryPath() { return suite::test::buildDir() + "/lib/libfeedcore.so"; }

std::set<std::string> mapNames() {
  std::ifstream in(suite::test::sourceDir() + "/libs/feedcore/feedcore.map");
  std::set<std::string> names;
  std::string line;
  const std::regex entry(R"(^\s+(\w+);\s*$)");
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_match(line, m, entry)) names.insert(m[1]);
  return names;
}

}  // namespace

class FeedcoreExportsTest : public suite::test::SandboxTest {};

TEST_F(FeedcoreExportsTest, TheLibraryExportsExactlyItsInterface) {
  const auto r = suite::test::runProgram("/usr/bin/nm", {"-D", "--defined-only", libraryPath()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::set<std::string> exported;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream f(line);
    std::string addr, kind, name;
    if (f >> addr >> kind >> name) exported.insert(name);
  }
  const auto expected = mapNames();
  EXPECT_GT(expected.size(), 60u);
  EXPECT_EQ(exported, expected);
  EXPECT_TRUE(exported.count("FKIntialize"));
  EXPECT_FALSE(exported.count("DSM_Entry"));
  EXPECT_FALSE(exported.count("sane_init"));
}

TEST_F(FeedcoreExportsTest, TheLoadedLibraryAnswersThroughDlsym) {
  void* lib = ::dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  auto init = reinterpret_cast<int16_t (*)()>(::dlsym(lib, "FKIntialize"));
  auto term = reinterpret_cast<void (*)()>(::dlsym(lib, "FKTerminate"));
  auto bright = reinterpret_cast<int16_t (*)(int16_t)>(::dlsym(lib, "FKSetBrightness"));
  ASSERT_TRUE(init && term && bright);
  EXPECT_EQ(bright(3), 10002);
  EXPECT_EQ(init(), 0);  // the sandbox's test backend
  EXPECT_EQ(bright(3), 0);
  term();
  ::dlclose(lib);
}
