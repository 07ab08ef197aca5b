// A temporary root with the suite installed in it by `cmake --install`, the
// way a machine has it, and helpers to look at what is left.
#pragma once

#include "apps/uninstaller/helper/RemovalSteps.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace uninstaller::test {

// The uninstaller's own component (small and quick); WholeInstalledSuite has
// everything the build installs.
class InstalledSuite : public suite::test::SandboxTest {
 protected:
  virtual bool wholeSuite() const { return false; }

  void SetUp() override {
    root = sandbox.path("root");
    std::vector<std::string> args{"--install", SUITE_BUILD_DIR, "--prefix", root};
    if (!wholeSuite()) args.insert(args.end(), {"--component", "uninstaller"});
    const auto r = suite::test::runProgram("/usr/bin/cmake", args, {}, std::chrono::minutes(5));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    helper = root + "/" + std::string(kHelperFolder) + "/" + std::string(kHelperName);
    manifestPath = root + "/" + std::string(kHelperFolder) + "/" + std::string(kManifestName);
    ASSERT_EQ(::access(helper.c_str(), X_OK), 0);
    std::string why;
    auto m = parseManifest(suite::test::readAll(manifestPath), &why);
    ASSERT_TRUE(m) << why;
    manifest = *m;
  }

  // Every path below the root, relative to it (links not followed).
  std::set<std::string> tree() const {
    std::set<std::string> out;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      out.insert(it->path().lexically_relative(root).string());
    return out;
  }

  // Runs the helper with the test root, as the pkexec double does.
  suite::test::RunResult step(const std::string& s, const std::map<std::string, std::string>& env = {}) const {
    return suite::test::runProgram(helper, {"--test-root", root, s}, env);
  }

  std::string root, helper, manifestPath;
  Manifest manifest;
};

class WholeInstalledSuite : public InstalledSuite {
 protected:
  bool wholeSuite() const override { return true; }
};

}  // namespace uninstaller::test
