/*
 * Checks the path rules in two ways. The in-process tests set SUITE_PREFIX to a fixed "/p" and
 * compare strings, so no such folder has to exist. The last test runs the separate bundle_probe
 * program, because finding the prefix from /proc/self/exe depends on where the running executable
 * lies.
 */
#include "platform/bundle/Bundle.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace suite::bundle;
using suite::test::SandboxTest;

TEST(Bundle, PrefixIsTheFolderAboveTheProgramsFolder) {
  EXPECT_EQ(prefixForExecutable("/opt/suite/bin/Dossimo"), "/opt/suite");
  EXPECT_EQ(prefixForExecutable("/work/build/tests/x"), "/work/build");
}

// The first string is the bundle path to resolve, the second the expected result.
class BundlePaths : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BundlePaths, MapsOntoThePrefix) {
  ::setenv("SUITE_PREFIX", "/p", 1);
  // EXPECT rather than ASSERT: a mismatch must not leave the test before the variable is removed,
  // or later tests in this process would inherit "/p".
  EXPECT_EQ(resolveBundlePath(GetParam().first), GetParam().second);
  ::unsetenv("SUITE_PREFIX");
}

// Rows with two bundles in one path pin down that the inner one wins; the two .dylib rows show
// that "lib" appears once in the result, with or without it in the input.
INSTANTIATE_TEST_SUITE_P(
    Table, BundlePaths,
    ::testing::Values(
        std::pair{"Utilities/ocrrunner.app", "/p/bin/ocrrunner"},
        std::pair{"ocrrunner.app", "/p/bin/ocrrunner"},
        std::pair{"Dossimo.app/Contents/MacOS/Dossimo", "/p/bin/Dossimo"},
        std::pair{"Dossimo.app/Contents/Resources/preDef/DsGeneral.plist", "/p/share/Dossimo/preDef/DsGeneral.plist"},
        std::pair{"Dossimo.app/Contents/Resources", "/p/share/Dossimo"},
        std::pair{"Dossimo.app/Contents/Frameworks/thumbsmith.framework", "/p/lib/libthumbsmith.so"},
        std::pair{"ocrrunner.app/Contents/Resources/glyphon.bundle", "/p/lib/libglyphon.so"},
        std::pair{"glyphon.bundle/Contents/Resources/dbsinfo.ini", "/p/share/glyphon/dbsinfo.ini"},
        std::pair{"thumbsmith.framework/Versions/A/Resources/icon.png", "/p/share/thumbsmith/icon.png"},
        std::pair{"libzelcore.dylib", "/p/lib/libzelcore.so"},
        std::pair{"feedcore.dylib", "/p/lib/libfeedcore.so"}));

TEST(Bundle, LibraryAndProgramPaths) {
  ::setenv("SUITE_PREFIX", "/p", 1);
  EXPECT_EQ(libraryPath("glyphon"), "/p/lib/libglyphon.so");
  EXPECT_EQ(libraryPath("libfeedcore"), "/p/lib/libfeedcore.so");
  EXPECT_EQ(programPath("Vistrel"), "/p/bin/Vistrel");
  EXPECT_EQ(resourcePath("glyphon", "/db/x.dat"), "/p/share/glyphon/db/x.dat");
  ::unsetenv("SUITE_PREFIX");
}

TEST_F(SandboxTest, ProbeFindsShareFromTheBuildTreeAndFromAnInstalledPrefix) {
  const std::string probe = suite::test::buildDir() + "/tests/bundle_probe";
  auto inBuild = suite::test::runProgram(probe, {}, {{"SUITE_PREFIX", ""}});
  ASSERT_EQ(inBuild.exitCode, 0) << inBuild.err;
  // The link behind /proc/self/exe has its symbolic links resolved, so the expected folder must be
  // made canonical too.
  EXPECT_EQ(inBuild.out, fs::canonical(suite::test::buildDir()).string() + "\n" +
                             fs::canonical(suite::test::buildDir()).string() + "/share/Dossimo\n");

  // The same program copied into a prefix of its own finds that prefix.
  const std::string prefix = sandbox.path("opt/suite");
  fs::create_directories(prefix + "/bin");
  // A real copy is needed: a symbolic link would resolve back to the build tree.
  fs::copy_file(probe, prefix + "/bin/bundle_probe");
  auto installed = suite::test::runProgram(prefix + "/bin/bundle_probe", {}, {{"SUITE_PREFIX", ""}});
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  EXPECT_EQ(installed.out, prefix + "\n" + prefix + "/share/Dossimo\n");
}
